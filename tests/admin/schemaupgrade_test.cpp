// The schema version gate and the upgrade runner against the test server:
// which steps run from which stored version, old databases built from the
// current template by taking away what later steps add, upgraded and then
// compared with a fresh database, and failing steps.
#include "admin/schemaupgrade.h"
#include "admin/upgradesteps.h"
#include "app/texthelpers.h"
#include "kit/db/mysqlapi.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlite.h"
#include "support/olddatabase.h"
#include "support/templatedb.h"

#include <cctype>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace {

using Outcome = zadmin::VersionGateResult::Outcome;

std::string s(const QString &q) { return q.toStdString(); }

std::unique_ptr<kit::tmysqlconnection> connectTo(const std::string &db)
{
    const auto &p = ztest::serverParams();
    auto c = std::make_unique<kit::tmysqlconnection>();
    c->HostName = QString::fromStdString(p.host);
    c->port = p.port;
    c->UserName = QString::fromStdString(p.user);
    c->Password = QString::fromStdString(p.password);
    c->DatabaseName = QString::fromStdString(db);
    c->CharSet = QStringLiteral("utf8");
    c->open();
    return c;
}

// The first column of the first row of a query on the connection under test.
std::string valueOn(kit::tmysqlconnection &c, const char *sql)
{
    const auto &api = kit::mysqlapi();
    kit::MysqlExecResult r = c.execute(QByteArray(sql), true);
    std::string v;
    if (MYSQL_ROW row = api.mysql_fetch_row(r.result))
        v = row[0] ? row[0] : "";
    while (api.mysql_fetch_row(r.result)) {
    }
    api.mysql_free_result(r.result);
    return v;
}

zadmin::UpgradeContext testerContext()
{
    zadmin::UpgradeContext ctx;
    ctx.userid = QString::fromLatin1(ztest::templateUser());
    ctx.langid = QStringLiteral("en");
    return ctx;
}

// ------------------------------------------------------------ no server

TEST(SchemaVersion, TextAndNumbers)
{
    EXPECT_EQ(s(zadmin::schemaversiontext(QStringLiteral(" 4.5.23 (patched by hand)"))), "4.5.23");
    EXPECT_EQ(s(zadmin::schemaversiontext(QStringLiteral("4.4.30\t"))), "4.4.30");
    const zadmin::SchemaVersion v = zadmin::parseschemaversion(QStringLiteral("10. 0 .7"));
    EXPECT_EQ(v, (zadmin::SchemaVersion{10, 0, 7}));

    struct Bad {
        const char *text, *message;
    } bad[] = {
        {"4.x.1", "\"x\" is an invalid integer"},
        {"4.5", "\"\" is an invalid integer"},
        {"4.5.2a", "\"2a\" is an invalid integer"},
    };
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.text);
        try {
            zadmin::parseschemaversion(QString::fromLatin1(b.text));
            ADD_FAILURE() << "no error";
        } catch (const ConversionError &e) {
            EXPECT_EQ(s(e.message()), b.message);
        }
    }
}

TEST(SchemaUpgradeSteps, SelectionByStoredVersion)
{
    const auto &steps = zadmin::upgradesteps();
    ASSERT_EQ(steps.size(), 63u);
    EXPECT_EQ(s(steps.front().versiontext()), "4.1.4");
    EXPECT_EQ(s(steps.back().versiontext()), "4.5.23");
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_LT((zadmin::SchemaVersion{steps[i - 1].major, steps[i - 1].minor, steps[i - 1].build}),
                  (zadmin::SchemaVersion{steps[i].major, steps[i].minor, steps[i].build}));

    struct Case {
        zadmin::SchemaVersion from;
        const char *first; // nullptr: nothing runs
        int count;
    } cases[] = {
        {{4, 5, 22}, "4.5.23", 1},
        {{4, 4, 30}, "4.4.44", 10},
        {{4, 1, 0}, "4.1.4", 63}, // a stored 4.0.90 after the gate's 4.0.x rule
        {{4, 1, 5}, "4.1.20", 61}, // an equal version does not run again
        {{4, 3, 30}, "4.3.53", 23},
        {{4, 5, 23}, nullptr, 0},
        {{4, 6, 0}, nullptr, 0},
        {{10, 0, 0}, nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from.major * 10000 + c.from.minor * 100 + c.from.build);
        const QStringList got = zadmin::selectedupgradesteps(c.from.major, c.from.minor, c.from.build);
        EXPECT_EQ(got.size(), c.count);
        if (c.first) {
            EXPECT_EQ(s(got.value(0)), c.first);
        }
    }
    EXPECT_FALSE(zadmin::selectedupgradesteps(4, 3, 30).contains(QStringLiteral("4.3.23")));
}

TEST(SchemaUpgradeSteps, CreditLimitTextsPerLanguageFile)
{
    struct Case {
        const char *name, *langid, *typetext; // langid nullptr: file skipped
    } cases[] = {
        {"english", "en", "Type of Credit Limit"},
        {"english-custom", "en", "Type of Credit Limit"},
        {"English", "id", "Jenis Batas Kredit"}, // the name part is compared with its case
        {"indonesia", "id", "Jenis Batas Kredit"},
        {"my-custom", "id", "Jenis Batas Kredit"},
        {"arabic-standard", "ar", "نوع حد الائتمان"},
        {"chineese", "cn", "信用限额类型"},
        {"", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList st = zadmin::creditlimitlanguagestatements(QString::fromUtf8(c.name));
        if (!c.langid) {
            EXPECT_TRUE(st.isEmpty());
            continue;
        }
        ASSERT_EQ(st.size(), 4);
        EXPECT_EQ(s(st[0]), std::string("update common set langid='") + c.langid + "'");
        EXPECT_EQ(s(st[1]), std::string("insert or ignore into strings (id, stringvalue) values "
                                        "('str_creditlimittype', '") +
                                c.typetext + "');");
        EXPECT_TRUE(st[3].contains(QStringLiteral("'str_creditlimitcount'")));
    }
}

TEST(SchemaUpgradeSteps, LanguageFolderGetsTheCreditLimitTexts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto make = [&](const char *name, bool withstrings) {
        kit::SqliteDatabase db((dir.path() + QLatin1Char('/') + QLatin1String(name)).toStdString(),
                               kit::SqliteOpenMode::Create);
        db.execute("create table common (langid text); insert into common values ('xx');");
        if (withstrings)
            db.execute("create table strings (id text primary key, stringvalue text);"
                       "insert into strings values ('str_creditlimittype','Own text');");
    };
    make("english.lang", true);
    make("my-custom.lang", true);
    auto read = [&](const char *name, const char *sql) {
        kit::SqliteDatabase db((dir.path() + QLatin1Char('/') + QLatin1String(name)).toStdString(),
                               kit::SqliteOpenMode::ReadOnly);
        kit::SqliteStatement st = db.prepare(sql);
        std::string out;
        while (st.step())
            out += (out.empty() ? "" : ",") + st.columnText(0);
        return out;
    };
    zadmin::updatelanguagefolder(dir.path(), zadmin::creditlimitlanguagestatements);
    EXPECT_EQ(read("english.lang", "select langid from common"), "en");
    EXPECT_EQ(read("my-custom.lang", "select langid from common"), "id");
    // A text the file has already is kept.
    EXPECT_EQ(read("english.lang", "select stringvalue from strings order by id"),
              "Invoice Count Limit,Value Limit,Own text");
    EXPECT_EQ(read("my-custom.lang", "select stringvalue from strings where id='str_creditlimitnominal'"),
              "Batas Nominal");

    make("broken.lang", false); // no strings table
    EXPECT_THROW(zadmin::updatelanguagefolder(dir.path(), zadmin::creditlimitlanguagestatements),
                 kit::SqliteError);
}

// ------------------------------------------------------------ with server

class SchemaUpgradeDb : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        ztest::CompanyDbTest::SetUp();
        conn = connectTo(dbname());
    }
    void setVersion(const std::string &v)
    {
        raw().exec("delete from version");
        raw().exec("insert into version (version) values (" + ztest::sqlLiteral(raw(), v) + ")");
    }
    std::string version() { return raw().value("select version from version"); }

    std::unique_ptr<kit::tmysqlconnection> conn;
};

TEST_F(SchemaUpgradeDb, GateByStoredVersion)
{
    struct Case {
        const char *stored;
        Outcome outcome;
        const char *shown;    // version text for the login
        const char *afterwards; // stored version after the gate
    } cases[] = {
        {"4.5.23", Outcome::current, "4.5.23", "4.5.23"},
        {"4.5.23 (patched)", Outcome::current, "4.5.23", "4.5.23 (patched)"},
        {"4.6.0", Outcome::current, "4.6.0", "4.6.0"},
        {"10.0.0", Outcome::current, "10.0.0", "10.0.0"}, // newer, although below "4.0.70" as text
        {"3.9.99", Outcome::beforefinal, "3.9.99", "3.9.99"},
        {"4.0.8", Outcome::beforefinal, "4.0.8", "4.0.8"}, // older than 4.0.70 as a number
        {"4.5.22", Outcome::upgraded, "4.5.23", "4.5.23"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        setVersion(c.stored);
        raw().exec("insert into usersconfig (userid,userconfigrulesid,configvalues) values ('','001001','True')");
        const zadmin::VersionGateResult r = zadmin::versiongate(*conn, testerContext());
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(s(r.versiontext), c.shown);
        EXPECT_EQ(version(), c.afterwards);
        // The rights rows of no user go in every upgrade, and only there.
        EXPECT_EQ(raw().value("select count(*) from usersconfig where userid=''"),
                  c.outcome == Outcome::upgraded ? "0" : "1");
        raw().exec("delete from usersconfig where userid=''");
    }
}

TEST_F(SchemaUpgradeDb, LoginHookShowsTheOldVersionMessageOrUpgrades)
{
    QStringList shown;
    QString contextuser;
    const zadmin::LoginVersionGate gate = zadmin::makeloginversiongate(
        [&](const QString &userid) {
            contextuser = userid;
            zadmin::UpgradeContext ctx;
            ctx.langid = QStringLiteral("id");
            return ctx;
        },
        [&](const QString &v) { shown << v; });

    setVersion("3.9.99");
    EXPECT_EQ(s(gate(*conn, QStringLiteral("tester"), QStringLiteral("3.9.99"))), "3.9.99");
    EXPECT_EQ(shown, QStringList{QStringLiteral("3.9.99")});

    setVersion("4.5.22");
    raw().exec("delete from userconfigrules where id in ('103033','103034')");
    EXPECT_EQ(s(gate(*conn, QStringLiteral("tester"), QStringLiteral("4.5.22"))), "4.5.23");
    EXPECT_EQ(s(contextuser), "tester");
    EXPECT_EQ(raw().value("select description from userconfigrules where id='103033'"), "Hadiah Pelanggan");
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(SchemaUpgradeDb, TablesWithoutAPrimaryKeyGetOneAndTheVersionStays)
{
    const std::string keys = "select group_concat(concat(table_name,'.',column_name) order by table_name) from "
                             "information_schema.key_column_usage where table_schema=database() and "
                             "constraint_name='PRIMARY' and table_name in ('company','version')";
    const std::string companies = "select group_concat(name order by name) from company";
    EXPECT_EQ(raw().value(keys), "company.companykey,version.version");
    // a database made before the keys: a second company row, the version row twice
    raw().exec("ALTER TABLE company DROP PRIMARY KEY, DROP COLUMN companykey");
    raw().exec("ALTER TABLE version DROP PRIMARY KEY");
    raw().exec("insert into company (name, country, defcurrency) select concat(name, ' 2'), country, defcurrency "
               "from company");
    const std::string before = raw().value(companies);
    raw().exec("delete from version");
    raw().exec("insert into version values ('4.5.23'), ('4.5.23')");
    EXPECT_EQ(raw().value(keys), "");
    for (int run = 0; run < 2; ++run) { // a login later finds the keys in place
        SCOPED_TRACE(run);
        const zadmin::VersionGateResult r = zadmin::versiongate(*conn, testerContext());
        EXPECT_EQ(r.outcome, Outcome::current);
        EXPECT_EQ(s(r.versiontext), "4.5.23");
        EXPECT_EQ(raw().value(keys), "company.companykey,version.version");
        EXPECT_EQ(raw().value("select group_concat(version) from version"), "4.5.23");
        EXPECT_EQ(raw().value(companies), before);
        EXPECT_EQ(raw().value("select group_concat(companykey order by companykey) from company"), "1,2");
    }
    // the key does not show in "select *"
    EXPECT_EQ(raw().value("select count(*) from information_schema.columns where table_schema=database() and "
                          "table_name='company' and column_name='companykey' and extra like '%INVISIBLE%'"),
              "1");
}

TEST_F(SchemaUpgradeDb, GateWithoutVersionRowOrWithMalformedVersion)
{
    raw().exec("delete from version");
    EXPECT_EQ(zadmin::versiongate(*conn, testerContext()).outcome, Outcome::noversion);

    setVersion("4.5.x");
    EXPECT_THROW(zadmin::versiongate(*conn, testerContext()), ConversionError);
    EXPECT_EQ(version(), "4.5.x");
}

TEST_F(SchemaUpgradeDb, RightsRowsOfNoUserGoEvenWhenNoStepRuns)
{
    raw().exec("insert into usersconfig (userid,userconfigrulesid,configvalues) values ('','001001','True')");
    bool refreshed = false;
    zadmin::UpgradeContext ctx = testerContext();
    ctx.refreshuserconfig = [&] { refreshed = true; };
    zadmin::updaterevision(*conn, ctx, 4, 5, 23);
    EXPECT_EQ(raw().value("select count(*) from usersconfig where userid=''"), "0");
    EXPECT_TRUE(refreshed);
}

TEST_F(SchemaUpgradeDb, ChangeLogIsOffDuringTheUpgradeAndRestoredAfter)
{
    setVersion("4.5.22");
    raw().exec("delete from userconfigrules where id in ('103033','103034')");
    raw().exec("delete from usersconfig where userconfigrulesid in ('103033','103034')");
    conn->setChangeLog(true);
    EXPECT_EQ(zadmin::versiongate(*conn, testerContext()).outcome, Outcome::upgraded);
    EXPECT_TRUE(conn->changeLog());
    EXPECT_EQ(raw().value("select count(*) from general_log"), "0");
    EXPECT_EQ(raw().value("select count(*) from usersconfig where userid='tester' and "
                          "userconfigrulesid in ('103033','103034') and configvalues='True'"),
              "2");
}

TEST_F(SchemaUpgradeDb, UserIdIsWrittenAsAnEscapedLiteral)
{
    const std::string odd = "o'brien\\";
    raw().exec("delete from userconfigrules where id in ('103033','103034')");
    zadmin::UpgradeContext ctx = testerContext();
    ctx.userid = QString::fromStdString(odd);
    zadmin::updaterevision(*conn, ctx, 4, 5, 22);
    EXPECT_EQ(raw().value("select count(*) from usersconfig where userid=" + ztest::sqlLiteral(raw(), odd)), "2");
}

TEST_F(SchemaUpgradeDb, IndonesianTextsAndOtherLanguages)
{
    struct Case {
        const char *langid, *description;
    } cases[] = {
        {"id", "Hadiah Pelanggan"},
        {"en", "Customer Reward"},
        {"ar", "Customer Reward"}, // a language without texts of its own gets the English ones
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.langid);
        raw().exec("delete from userconfigrules where id in ('103033','103034')");
        zadmin::UpgradeContext ctx = testerContext();
        ctx.langid = QString::fromLatin1(c.langid);
        zadmin::updaterevision(*conn, ctx, 4, 5, 22);
        EXPECT_EQ(raw().value("select description from userconfigrules where id='103033'"), c.description);
    }
}

// ------------------------------------------------- old database fixtures

// The schema as rows "table|column|position|type|nullable|default", then
// keys and foreign keys.
std::vector<std::string> schemaOf(ztest::RawConnection &c, const std::string &db)
{
    const std::string lit = ztest::sqlLiteral(c, db);
    std::vector<std::string> rows = c.column(
        "select concat_ws('|','col',table_name,column_name,ordinal_position,column_type,is_nullable,"
        "coalesce(column_default,'<none>'),extra) from information_schema.columns where table_schema=" +
        lit + " order by table_name,ordinal_position");
    // Keys by their columns: the server names the index that a foreign key
    // added to an existing table brings along after the constraint.
    for (const std::string &r : c.column(
             "select concat_ws('|','key',table_name,if(index_name='PRIMARY','PRIMARY',''),non_unique,"
             "group_concat(column_name order by seq_in_index)) from information_schema.statistics where "
             "table_schema=" +
             lit + " group by table_name,index_name,non_unique"))
        rows.push_back(r);
    for (const std::string &r : c.column(
             "select concat_ws('|','fk',table_name,constraint_name,referenced_table_name,update_rule,delete_rule) "
             "from information_schema.referential_constraints where constraint_schema=" +
             lit + " order by table_name,constraint_name"))
        rows.push_back(r);
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::string differences(const std::vector<std::string> &upgraded, const std::vector<std::string> &fresh)
{
    std::vector<std::string> onlyUp, onlyFresh;
    std::set_difference(upgraded.begin(), upgraded.end(), fresh.begin(), fresh.end(), std::back_inserter(onlyUp));
    std::set_difference(fresh.begin(), fresh.end(), upgraded.begin(), upgraded.end(), std::back_inserter(onlyFresh));
    std::string out;
    for (const auto &r : onlyUp)
        out += "  upgraded only: " + r + "\n";
    for (const auto &r : onlyFresh)
        out += "  fresh only:    " + r + "\n";
    return out;
}

// The empty company template and the demo company (its documents, lines,
// stock, journals and balances), in utf8.
const std::string &utf8Template() { return ztest::utf8template("empty"); }
const std::string &utf8Demo() { return ztest::utf8template("demo"); }

class OldDatabase : public SchemaUpgradeDb {
protected:
    // An empty database loaded from the utf8 template (or another script).
    void freshUtf8Company(const std::string &script = utf8Template())
    {
        raw().exec("drop database `" + dbname() + "`");
        raw().exec("create database `" + dbname() + "` character set utf8");
        raw().exec("use `" + dbname() + "`");
        ztest::loadTemplate(raw(), script, ztest::templateUser(), ztest::templatePassword());
        conn = connectTo(dbname());
    }
    // Each table of the database with its rows: "table|column|count|digest"
    // for every column, the digest over the column's values row by row in
    // the order of the table's primary key as `order` keeps it (all its
    // columns when it has none), so that the same rows are read in the same
    // order after an upgrade. A column missing is left out.
    std::vector<std::string> tablerows(std::map<std::string, std::string> &order)
    {
        const std::string lit = ztest::sqlLiteral(raw(), dbname());
        raw().exec("set session group_concat_max_len = 1073741824");
        std::vector<std::string> out;
        for (const std::string &table :
             raw().column("select table_name from information_schema.tables where table_schema=" + lit +
                          " and table_type='BASE TABLE' order by table_name")) {
            const std::string of = " from information_schema.columns where table_schema=" + lit +
                                   " and table_name=" + ztest::sqlLiteral(raw(), table);
            std::string &by = order[table];
            if (by.empty())
                by = raw().value("select group_concat(concat('`',column_name,'`') order by seq_in_index) from "
                                 "information_schema.statistics where table_schema=" + lit +
                                 " and table_name=" + ztest::sqlLiteral(raw(), table) +
                                 " and index_name='PRIMARY'");
            if (by.empty())
                by = raw().value("select group_concat(concat('`',column_name,'`') order by ordinal_position)" + of);
            const std::string count = raw().value("select count(*) from `" + table + "`");
            for (const std::string &column : raw().column("select column_name" + of + " order by ordinal_position")) {
                std::string digest;
                try {
                    // one row needs no order (the company row, whose table had no key)
                    digest = raw().value("select coalesce(md5(group_concat(coalesce(`" + column + "`,'<null>')" +
                                         (count == "0" || count == "1" ? std::string() : " order by " + by) +
                                         " separator '~')),'') from `" + table + "`");
                } catch (const std::exception &) {
                    digest = "(its order is gone)";
                }
                out.push_back(table + "|" + column + "|" + count + "|" + digest);
            }
        }
        return out;
    }
    // Takes away what the steps after `at` added and stores `at`.
    void makeOld(const zadmin::SchemaVersion &at, const std::string &stored)
    {
        ztest::makeolddatabase(raw(), at, stored);
    }
};

// One old version per test, so the shards of the test program share them.
struct OldVersionCase {
    zadmin::SchemaVersion at;
    const char *stored;
    const char *extra; // besides the undone steps
};

class OldDatabaseUpgrade : public OldDatabase, public ::testing::WithParamInterface<OldVersionCase> {};

TEST_P(OldDatabaseUpgrade, UpgradedEqualsFreshDatabase)
{
    const OldVersionCase &c = GetParam();
    const std::vector<std::string> fresh = schemaOf(raw(), ztest::TemplateDatabase::instance().name());
    const std::string templ = ztest::TemplateDatabase::instance().name();
    {
        // Each case starts again from the template.
        freshUtf8Company();
        makeOld(c.at, c.stored);
        if (c.extra) {
            raw().exec("ALTER TABLE suppliergiro DROP COLUMN jtid");
            raw().exec("ALTER TABLE customergiro DROP COLUMN jtid");
        }
        const bool downpayments = !(c.at < zadmin::SchemaVersion{4, 2, 9});
        // A down payment of the old form keeps its document number.
        const std::string division = raw().value("select id from division order by id limit 1");
        if (downpayments)
            raw().exec("insert into customerdp (id,division,customerid,paymenttype,debit) values ('SD-000001'," +
                       ztest::sqlLiteral(raw(), division) + ",NULL,1,250)");

        QStringList languagefiles;
        zadmin::UpgradeContext ctx = testerContext();
        ctx.chooseexchangerateaccount = [] { return QStringLiteral("11.001"); };
        ctx.updatelanguagefiles = [&](const std::function<QStringList(const QString &)> &statementsfor) {
            for (const char *name : {"english-standard", "Indonesia"})
                languagefiles << statementsfor(QString::fromLatin1(name)).value(0);
        };
        const zadmin::VersionGateResult r = zadmin::versiongate(*conn, ctx);
        EXPECT_EQ(r.outcome, Outcome::upgraded);
        EXPECT_EQ(version(), "4.5.23");
        // A new company also gets an index on the salary records' payroll
        // reference, which no upgrade step adds.
        std::vector<std::string> expected = fresh;
        if (c.at < zadmin::SchemaVersion{4, 1, 32})
            std::erase(expected, "key|salariesrecord||1|refid");
        EXPECT_EQ(differences(schemaOf(raw(), dbname()), expected), "");

        // The rights taken away are back as the template has them, and granted.
        const std::string rules = "select concat_ws('|',id,section,description,valuetype,defaultvalue) from "
                                  "userconfigrules order by id";
        EXPECT_EQ(raw().column(rules), raw().column(
                                           "select concat_ws('|',id,section,description,valuetype,defaultvalue) "
                                           "from `" + templ + "`.userconfigrules order by id"));
        // The user has every right of the template but those the steps
        // only define.
        int defined = 0;
        for (const auto &st : zadmin::upgradesteps())
            if (c.at < zadmin::SchemaVersion{st.major, st.minor, st.build})
                for (const auto &item : st.items)
                    for (const auto &right : item.rights)
                        defined += right.granted ? 0 : 1;
        EXPECT_EQ(std::stoi(raw().value("select count(*) from usersconfig where userid='tester'")) + defined,
                  std::stoi(raw().value("select count(*) from `" + templ + "`.usersconfig where userid='tester'")));
        if (c.at < zadmin::SchemaVersion{4, 1, 32}) {
            EXPECT_EQ(raw().value("select group_concat(concat_ws('|',id,name,account,kind,usercreate) order by id) "
                                  "from salaries"),
                      "0|Penarikan gaji|21.001|0|tester,1|Gaji pokok|514.001|1|tester,2|Komisi salesman|514.001|2|"
                      "tester,3|Komisi pelaksana jasa|514.001|3|tester");
        }
        if (downpayments) {
            EXPECT_EQ(raw().value("select concat_ws('|',id,debit) from customerdp where transid>0"), "SD-000001|250");
        }
        if (c.at < zadmin::SchemaVersion{4, 4, 50})
            EXPECT_EQ(languagefiles, (QStringList{QStringLiteral("update common set langid='en'"),
                                                  QStringLiteral("update common set langid='id'")}));
        else
            EXPECT_TRUE(languagefiles.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Versions, OldDatabaseUpgrade,
    ::testing::Values(OldVersionCase{{4, 5, 6}, "4.5.6", nullptr}, OldVersionCase{{4, 4, 30}, "4.4.30", nullptr},
                      OldVersionCase{{4, 4, 9}, "4.4.9 (old copy)", nullptr},
                      OldVersionCase{{4, 2, 40}, "4.2.40", nullptr},
                      // 4.2.8 adds the giro journal reference where customergiro lacks it.
                      OldVersionCase{{4, 2, 4}, "4.2.4", "giro without jtid"},
                      OldVersionCase{{4, 1, 45}, "4.1.45", nullptr}, OldVersionCase{{4, 1, 37}, "4.1.37", nullptr},
                      // upgraded as 4.1.0: every step
                      OldVersionCase{{4, 1, 0}, "4.0.90", nullptr}),
    [](const ::testing::TestParamInfo<OldVersionCase> &info) {
        std::string n = info.param.stored;
        for (char &ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return "v" + n;
    });

// The demo company, with a row in every table it leaves empty (invoices,
// purchases, down payments, giros, stock lots ...), made as old as 4.0.90
// (every step to run): upgraded, every table it had keeps its rows, each
// with the values it held in every column the upgrade keeps, but for what
// the steps rewrite by design; and the schema ends as a new company's.
TEST_F(OldDatabase, AnOldCompanyWithItsDocumentsKeepsEveryRowThroughTheUpgrade)
{
    const std::vector<std::string> fresh = schemaOf(raw(), ztest::TemplateDatabase::instance().name());
    freshUtf8Company(utf8Demo());
    // Every table the demo leaves empty gets one row of values that are
    // not the defaults (1, 12.5, "k", 2026-03-04 ...), so that a step that
    // rewrote a value would show.
    const std::string lit = ztest::sqlLiteral(raw(), dbname());
    raw().exec("SET FOREIGN_KEY_CHECKS = 0");
    std::vector<std::string> filled;
    for (const std::string &table :
         raw().column("select table_name from information_schema.tables where table_schema=" + lit +
                      " and table_type='BASE TABLE' order by table_name")) {
        // a stock transfer of these versions has its journal lines, which
        // the upgrade takes its account from: none is made here
        if (table == "inventorymoving" || raw().value("select count(*) from `" + table + "`") != "0")
            continue;
        const std::string of = " from information_schema.columns where table_schema=" + lit +
                               " and table_name=" + ztest::sqlLiteral(raw(), table) +
                               " and extra not like '%GENERATED%' and extra not like '%auto_increment%'";
        const std::string values = raw().value(
            "select group_concat(case when data_type like '%int' then '1' when data_type in "
            "('double','decimal','float') then '12.5' when data_type='date' then '''2026-03-04''' when data_type "
            "in ('datetime','timestamp') then '''2026-03-04 10:00:00''' when data_type='time' then '''10:00:00''' "
            "when data_type like '%blob' then '''b''' else '''k''' end order by ordinal_position)" + of);
        const std::string names =
            raw().value("select group_concat(concat('`',column_name,'`') order by ordinal_position)" + of);
        try {
            raw().exec("insert into `" + table + "` (" + names + ") values (" + values + ")");
            filled.push_back(table);
        } catch (const std::exception &) {
            // a table whose columns take none of these values keeps no row
        }
    }
    raw().exec("SET FOREIGN_KEY_CHECKS = 1");
    for (const char *t : {"sales", "salesdetail", "purchase", "purchasedetail", "customerdp", "customergiro"})
        EXPECT_NE(std::find(filled.begin(), filled.end(), t), filled.end()) << t;
    makeOld({4, 1, 0}, "4.0.90");
    std::map<std::string, std::string> columns;
    const std::vector<std::string> before = tablerows(columns);

    zadmin::UpgradeContext ctx = testerContext();
    ctx.chooseexchangerateaccount = [] { return QStringLiteral("11.001"); };
    ctx.updatelanguagefiles = [](const std::function<QStringList(const QString &)> &) {};
    const zadmin::VersionGateResult r = zadmin::versiongate(*conn, ctx);
    ASSERT_EQ(r.outcome, Outcome::upgraded);
    EXPECT_EQ(version(), "4.5.23");
    std::vector<std::string> expected = fresh;
    std::erase(expected, "key|salariesrecord||1|refid");
    EXPECT_EQ(differences(schemaOf(raw(), dbname()), expected), "");

    // every column of the old tables that the upgrade keeps holds what it held
    std::set<std::string> after;
    for (const std::string &row : tablerows(columns))
        after.insert(row);
    std::set<std::string> kept;
    for (const std::string &row : after)
        kept.insert(row.substr(0, row.find('|', row.find('|') + 1)));
    // What the steps rewrite by design: the version, the rights, the salary
    // kinds (4.1.32 empties the salary records and writes the kinds anew),
    // the monthly totals (built again from the journal lines), the
    // documents' counts (counted again from the headers), the moment of a
    // row's last change, and an assembly's quantities (below).
    const std::set<std::string> rewritten{"version",        "userconfigrules", "usersconfig",      "salaries",
                                          "salariesrecord", "journalmonth",    "journalmonthkept", "documentcount"};
    const std::set<std::string> repaired{"productassemble|cogs", "productassembledetail|qty",
                                         "productassembledetail|subtotal"};
    int compared = 0;
    for (const std::string &row : before) {
        const std::string column = row.substr(0, row.find('|', row.find('|') + 1));
        const std::string table = row.substr(0, row.find('|'));
        if (!kept.count(column) || rewritten.count(table) || repaired.count(column) ||
            column.ends_with("|updatetimestamp"))
            continue; // a column or table the steps drop or rewrite
        ++compared;
        EXPECT_TRUE(after.count(row)) << row;
    }
    EXPECT_GT(compared, 1000);
    // 4.4.80: an assembly's lines hold the quantity of the whole assembly,
    // 12.5 per unit x 12.5 units = 156.25, at 12.5 each 1,953.125; its cost
    // per unit is 1,953.125 / 12.5 = 156.25
    EXPECT_EQ(raw().value("select concat_ws('|',qty,subtotal) from productassembledetail"), "156.25|1953.125");
    EXPECT_EQ(raw().value("select concat_ws('|',qty,cogs) from productassemble"), "12.5|156.25");
}

// The steps that rewrite stored values, each on rows made for it in a
// company as old as 4.1.44 (every later step to run), worked by hand:
// 4.1.45 gives each stock transfer the account of its own journal lines;
// 4.1.46 every division the exchange-rate account chosen; 4.1.71 every
// rental reservation the user's default payment type ("009002" = 2); 4.2.9
// numbers the down payments of every division from 0; 4.3.5 starts each
// party's and group's gain and loss account at its receivable or payable
// one; 4.3.23 accepts a purchase or sales payment only where an accepted
// giro of kind 1 matches its document, reference, type, amount less its
// discount, payment reference and kind, and a payable or receivable payment
// where an accepted giro of kind 1 names it; 4.4.10 keeps every journal and
// journal line approved.
TEST_F(OldDatabase, TheStepsThatRewriteStoredValuesWriteWhatIsWorkedByHand)
{
    freshUtf8Company(utf8Demo());
    makeOld({4, 1, 44}, "4.1.44");
    raw().exec("SET FOREIGN_KEY_CHECKS = 0");
    raw().exec("insert into inventorymoving (id,fromdivision,todivision) values ('MV-1','HO','HO'),('MV-2','HO','HO')");
    raw().exec("insert into journaltrans (jtid,accountid,debit,credit) values ('MV-1','13.001',100,0),"
               "('MV-1','13.001',0,100),('MV-2','11.002',5,0),('MV-2','11.002',0,5)");
    raw().exec("insert into productrentreserv (productrentid,customerid) values ('R1','C0001'),('R2','C0002')");
    raw().exec("update customer set receivableacc='11.002' where id='C0001'");
    raw().exec("update supplier set payableacc='11.002' where id='V0001'");
    // purchase payments: 1 settled by its giro; 2 its giro not accepted; 3 an
    // amount the giro does not hold (1,000 against 900); 4 a giro of kind 0
    for (const char *side : {"purchase", "sales"}) {
        const std::string doc = side, giro = doc == "purchase" ? "suppliergiro" : "customergiro";
        raw().exec("insert into " + doc + "payments (" + doc + "id," + doc +
                   "idref,paymenttype,debit,discountvalue,refpayment,kind,accepted) values "
                   "('G-1','G-1',4,1000,100,'R-1',1,0),('G-2','G-2',4,1000,100,'R-2',1,0),"
                   "('G-3','G-3',4,1000,0,'R-3',1,0),('G-4','G-4',4,1000,100,'R-4',0,0)");
        raw().exec("insert into " + giro +
                   " (transid,transidref,paymenttype,giroout,paymentref,kind,accepted) values "
                   "('G-1','G-1',4,900,'R-1',1,1),('G-2','G-2',4,900,'R-2',1,0),('G-3','G-3',4,900,'R-3',1,1),"
                   "('G-4','G-4',4,900,'R-4',0,1),('P-1','',4,50,'',1,1),('P-2','',4,50,'',1,0),"
                   "('P-3','',4,50,'',0,1)");
    }
    for (const char *t : {"payablepayment", "receivablepayment"})
        raw().exec(std::string("insert into ") + t +
                   " (transid,paymenttype,amount,accepted) values ('P-1',4,50,0),('P-2',4,50,0),('P-3',4,50,0)");
    raw().exec("SET FOREIGN_KEY_CHECKS = 1");

    zadmin::UpgradeContext ctx = testerContext();
    ctx.chooseexchangerateaccount = [] { return QStringLiteral("11.001"); };
    ctx.getuserconfig = [](const QString &id) { return id == QLatin1String("009002") ? QStringLiteral("2") : QString(); };
    ctx.updatelanguagefiles = [](const std::function<QStringList(const QString &)> &) {};
    ASSERT_EQ(zadmin::versiongate(*conn, ctx).outcome, Outcome::upgraded);
    EXPECT_EQ(version(), "4.5.23");

    struct Case {
        const char *step, *sql, *expected;
    } cases[] = {
        {"4.1.45", "select group_concat(id,':',accountid order by id) from inventorymoving", "MV-1:13.001,MV-2:11.002"},
        {"4.1.46", "select group_concat(distinct exchangerateacc) from division", "11.001"},
        {"4.1.71", "select group_concat(productrentid,':',paymenttype order by productrentid) from productrentreserv",
         "R1:2,R2:2"},
        {"4.2.9",
         "select group_concat(distinct concat_ws('|',frmsupplierdpid,frmcustomerdpid,supplierdpidno,customerdpidno))"
         " from division",
         "I/PD-%0:6.6d|I/SD-%0:6.6d|0|0"},
        {"4.3.5", "select concat(sum(gainlossreceivableacc<>receivableacc),' ',"
                  "max(if(id='C0001',gainlossreceivableacc,''))) from customer",
         "0 11.002"},
        {"4.3.5", "select concat(sum(gainlosspayableacc<>payableacc),' ',max(if(id='V0001',gainlosspayableacc,'')))"
                  " from supplier",
         "0 11.002"},
        {"4.3.5", "select sum(gainlossreceivableacc<>receivableacc) from customergroup", "0"},
        {"4.3.5", "select sum(gainlosspayableacc<>payableacc) from suppliergroup", "0"},
        {"4.3.23", "select group_concat(purchaseid,':',accepted order by purchaseid) from purchasepayments where "
                   "purchaseid like 'G-%'",
         "G-1:1,G-2:0,G-3:0,G-4:0"},
        {"4.3.23", "select group_concat(salesid,':',accepted order by salesid) from salespayments where "
                   "salesid like 'G-%'",
         "G-1:1,G-2:0,G-3:0,G-4:0"},
        {"4.3.23", "select group_concat(transid,':',accepted order by transid) from payablepayment", "P-1:1,P-2:0,P-3:0"},
        {"4.3.23", "select group_concat(transid,':',accepted order by transid) from receivablepayment",
         "P-1:1,P-2:0,P-3:0"},
        {"4.4.10", "select concat(count(*)>0,' ',sum(approved<>1)) from journaltrans", "1 0"},
        {"4.4.10", "select concat(count(*)>0,' ',sum(approved<>1)) from journal", "1 0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.step) + " " + c.sql);
        EXPECT_EQ(raw().value(c.sql), c.expected);
    }
}

TEST_F(OldDatabase, FailingStepStopsAtTheLastRecordedVersion)
{
    struct Case {
        const char *name;
        zadmin::SchemaVersion at;
        const char *stored;
        const char *sabotage[3]; // leaves the database as a failing step finds it
        const char *recorded;  // stored version afterwards
        const char *error;     // part of the error text
    } cases[] = {
        // 4.4.99 adds a column the database already has.
        {"duplicate column", {4, 4, 30}, "4.4.30",
         {"ALTER TABLE taxes ADD COLUMN tax_code varchar(10) NOT NULL DEFAULT '01'"},
         "4.4.97", "tax_code"},
        // The widening would change a column a skipped step never added:
        // it stops before changing anything.
        {"widening", {4, 4, 9}, "4.4.9",
         {"ALTER TABLE division DROP FOREIGN KEY FK_division_2", "ALTER TABLE division DROP COLUMN exchangerateacc"},
         "4.4.10", "lacks: division.exchangerateacc"},
        // Without the exchange-rate account the upgrade stops before 4.1.46
        // and asks again next time, rather than failing later for good.
        {"account not chosen", {4, 1, 45}, "4.1.45", {}, "4.1.45", "exchange-rate gain and loss account"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freshUtf8Company();
        makeOld(c.at, c.stored);
        for (const char *st : c.sabotage)
            if (st)
                raw().exec(st);
        try {
            zadmin::versiongate(*conn, testerContext());
            ADD_FAILURE() << "no error";
        } catch (const std::exception &e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        EXPECT_EQ(version(), c.recorded);
        EXPECT_EQ(valueOn(*conn, "select @@foreign_key_checks"), "1");
    }
}

} // namespace
