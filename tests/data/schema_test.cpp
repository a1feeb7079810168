// The shipped company templates: each one loads into an empty database and
// yields the whole 4.5.23 schema (every table and column of the schema map
// with a compatible type), an empty version table, the rights catalogue and
// a first user who holds every right.
#include "support/templatedb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include "support/testpaths.h"

namespace {

using ztest::RawConnection;

// Expected shape of a table. Columns keep the order of the map line, and each type is a class as
// typeClass() returns it, such as "int", not a MySQL type. A column can therefore go from smallint
// to bigint without a change to the map.
struct MapTable {
    std::string name;
    std::vector<std::pair<std::string, std::string>> columns; // column, type class
};

// tests/data/schema_map.txt: one line per table in backup order, the table
// name followed by column:typeclass words.
std::vector<MapTable> readSchemaMap()
{
    // A map that can't be opened yields no lines and so an empty vector. The caller's check on the
    // number of tables turns that into a failure.
    std::ifstream in(zomreltest::sourceDir() + "/tests/data/schema_map.txt");
    std::vector<MapTable> out;
    std::string line;
    while (std::getline(in, line)) {
        // Only a # in the first position marks a comment line; after a leading space it would be
        // read as a table name.
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        MapTable t;
        words >> t.name;
        std::string w;
        while (words >> w) {
            // The first colon splits the word: "id:text" becomes {"id", "text"}. Without a colon,
            // find() gives npos and npos + 1 wraps to 0, so the whole word lands in both halves.
            auto colon = w.find(':');
            t.columns.emplace_back(w.substr(0, colon), w.substr(colon + 1));
        }
        out.push_back(std::move(t));
    }
    return out;
}

// Folds a MySQL data type into the class used by the schema map. An unknown type keeps its name
// behind a prefix, for example "json" becomes "unsupported:json", so it matches no class in the
// table below and the failure message shows what was found.
std::string typeClass(const std::string &dataType)
{
    // Built once, on the first call. The keys are bare names because information_schema's
    // data_type carries no length: char(30) arrives as "char". The classes are deliberately
    // coarse: decimal counts as double, and timestamp as datetime.
    static const std::map<std::string, std::string> classes = {
        {"char", "text"},       {"varchar", "text"},   {"text", "text"},       {"tinytext", "text"},
        {"mediumtext", "text"}, {"longtext", "text"},  {"tinyint", "int"},     {"smallint", "int"},
        {"mediumint", "int"},   {"int", "int"},        {"bigint", "int"},      {"double", "double"},
        {"float", "double"},    {"decimal", "double"}, {"date", "date"},       {"datetime", "datetime"},
        {"timestamp", "datetime"}, {"time", "time"},   {"blob", "blob"},       {"mediumblob", "blob"},
        {"longblob", "blob"}};
    auto it = classes.find(dataType);
    return it == classes.end() ? "unsupported:" + dataType : it->second;
}

// table -> column -> data type, of the database `db`.
std::map<std::string, std::map<std::string, std::string>> columnsOf(RawConnection &c, const std::string &db)
{
    std::map<std::string, std::map<std::string, std::string>> out;
    // The three values travel as one text per row and are split again on white space below, which
    // relies on table and column names without spaces. No ordering is needed because the nested
    // maps sort by name.
    auto rows = c.column("select concat(table_name,' ',column_name,' ',data_type) from information_schema.columns "
                         "where table_schema=" + ztest::sqlLiteral(c, db));
    for (const auto &r : rows) {
        // For example "sales salesid char" is stored as out["sales"]["salesid"] = "char".
        std::istringstream w(r);
        std::string t, col, type;
        w >> t >> col >> type;
        out[t][col] = type;
    }
    return out;
}

// Returns the line without its newline, or an empty string when the file is missing or empty. A
// template must therefore carry its description comment on the very first line.
std::string firstLine(const std::string &path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// ---------------------------------------------------------------- splitter

TEST(SqlScript, BindsParametersOutsideQuotesAndComments)
{
    // Puts a colon word in each place that has to stay untouched: single quotes, double quotes, a
    // line comment and a block comment. The number format '%0:6.6d' also has a colon inside
    // quotes. Only :puser and :ppassword stand outside. The values passed in are complete SQL
    // literals with their own quotes, so binding adds none.
    const std::string script = "insert into t values (:puser,':puser',\"x:y\") -- :nope\n/* :nope */;select '%0:6.6d',:ppassword;";
    EXPECT_EQ(ztest::bindScriptParams(script, {{"puser", "'u'"}, {"ppassword", "'p'"}}),
              "insert into t values ('u',':puser',\"x:y\") -- :nope\n/* :nope */;select '%0:6.6d','p';");
    // A parameter without a value must raise an error instead of reaching the server as text.
    EXPECT_THROW(ztest::bindScriptParams("select :other", {{"puser", "'u'"}}), std::runtime_error);
}

// ---------------------------------------------------------------- templates

class TemplateTest : public ztest::DbTest, public ::testing::WithParamInterface<std::string> {};

TEST(Templates, BothCompanyTemplatesShipWithADescription)
{
    // Looking up an absent file name with [] inserts an empty string, so a missing template shows
    // up as a plain mismatch below. Further templates in the directory don't disturb the test.
    std::map<std::string, std::string> found;
    for (const auto &f : ztest::templateFiles())
        found[std::filesystem::path(f).filename().string()] = firstLine(f);
    EXPECT_EQ(found["empty.sql"], "/* Empty company */");
    EXPECT_EQ(found["demo.sql"], "/* Demo company */");
}

// Compares in both directions. Each mapped column must exist with the right class, and then the
// two sets of table names must be equal. A column found only in the database is checked just for a
// supported type, so adding one to a template doesn't fail here until the map lists it.
TEST_P(TemplateTest, CreatesEveryTableAndColumnOfTheSchemaMap)
{
    // A user name with a quote proves the parameters are bound, not pasted.
    const std::string user = "o'hara";
    // Passed through as it is: the check on the users table below expects exactly this text in
    // userpassword, so loading must not transform it again.
    const std::string password = "6f2768617261"; // a stored (scrambled) form
    ztest::loadTemplate(raw(), ztest::templateDir() + "/" + GetParam(), user, password);

    const auto map = readSchemaMap();
    // An ASSERT, because the loop below would pass over an empty map without checking a column.
    // The checks after it are mostly EXPECTs, so one run lists all the differences they find.
    ASSERT_EQ(map.size(), 161u) << "the backup list holds 161 tables";
    const auto db = columnsOf(raw(), dbname());
    std::set<std::string> mapTables;
    for (const auto &t : map) {
        mapTables.insert(t.name);
        auto it = db.find(t.name);
        if (it == db.end()) {
            // The iterator is end() here and must not be dereferenced, so the column loop is
            // skipped and the next table is tried.
            ADD_FAILURE() << "missing table " << t.name;
            continue;
        }
        for (const auto &[col, cls] : t.columns) {
            auto c = it->second.find(col);
            if (c == it->second.end())
                ADD_FAILURE() << "missing column " << t.name << "." << col;
            else
                EXPECT_EQ(typeClass(c->second), cls) << t.name << "." << col << " is " << c->second;
        }
    }
    std::set<std::string> dbTables;
    for (const auto &[t, cols] : db) {
        dbTables.insert(t);
        // rfind(text, 0) can match only at position 0, which makes it a "starts with" test: 0
        // means the prefix is there, npos that it isn't.
        for (const auto &[col, type] : cols)
            EXPECT_NE(typeClass(type).rfind("unsupported", 0), 0u) << t << "." << col << " has type " << type;
    }
    // The accounts the company's routines made are the server's, not the
    // company's data: the one table a backup leaves out.
    EXPECT_EQ(dbTables.erase("companyaccounts"), 1u);
    // Needs the erase above to have run first, since the schema map has no line for
    // companyaccounts. Set equality reports a surplus table as well as a missing one.
    EXPECT_EQ(dbTables, mapTables) << "exactly the tables of the backup list";

    // Storage: InnoDB with utf8mb4 everywhere, the statement log too (its
    // rows go with the work they copy).
    for (const auto &r : raw().column("select concat(table_name,' ',engine,' ',table_collation) from "
                                      "information_schema.tables where table_schema=" +
                                      ztest::sqlLiteral(raw(), dbname()))) {
        std::istringstream w(r);
        std::string t, engine, collation;
        w >> t >> engine >> collation;
        EXPECT_EQ(engine, "InnoDB") << t;
        // Only the character set is fixed; utf8mb4_general_ci and utf8mb4_unicode_ci would both
        // pass.
        EXPECT_EQ(collation.rfind("utf8mb4", 0), 0u) << t << " " << collation;
    }

    // CompanyCopyTest further down reads 4.5.23 from this same table. A row already present in the
    // template would stand beside the one written at creation.
    EXPECT_EQ(raw().value("select count(*) from version"), "0") << "database creation writes the version row";

    // A primary key on every table: a cluster refuses writes to a table without one.
    EXPECT_EQ(raw().value("select group_concat(t.table_name order by t.table_name) from information_schema.tables t "
                          "where t.table_schema=database() and not exists (select 1 from "
                          "information_schema.table_constraints c where c.table_schema=t.table_schema and "
                          "c.table_name=t.table_name and c.constraint_type='PRIMARY KEY')"),
              "");

    // The first user and a value for every right.
    EXPECT_EQ(raw().value("select concat(userpassword,'/',isactive) from users where id='o\\'hara'"), password + "/1");
    // Kept as text because value() results are compared as strings; only the size check converts
    // it. The count of the user's rows must equal it, and the unique key on user and right keeps a
    // duplicate row from making up for a missing one.
    const std::string rules = raw().value("select count(*) from userconfigrules");
    EXPECT_GT(std::stoi(rules), 400);
    EXPECT_EQ(raw().value("select count(*) from usersconfig where userid='o\\'hara'"), rules);
    // Value type 0 marks a switch, stored as the words True and False. The join finds the type of
    // each granted right, and a count of 0 means no switch holds anything else.
    EXPECT_EQ(raw().value("select count(*) from usersconfig as g join userconfigrules as r on r.id=g.userconfigrulesid "
                          "where g.userid='o\\'hara' and r.valuetype=0 and g.configvalues not in ('True','False')"),
              "0");
    // Holding every right means having a row for each one, not having each switch on: 100025 and
    // 001001 are present with False, and 003002 holds a text value.
    struct Grant {
        const char *right, *value;
    } grants[] = {{"002002", "True"},  // edit users and rights
                  {"053004", "True"},  // edit other users' sales
                  {"100025", "False"}, // journals need approval: off
                  {"001001", "False"}, // document dates locked: off
                  {"003002", "HO"},    // default division
                  {"103034", "True"}};
    for (const auto &g : grants)
        EXPECT_EQ(raw().value(std::string("select configvalues from usersconfig where userid='o\\'hara' and "
                                          "userconfigrulesid='") + g.right + "'"),
                  g.value)
            << g.right;
    // The unique key on user and right makes a repeated grant a no-op.
    raw().exec("insert ignore into usersconfig (userid,userconfigrulesid,configvalues) values ('o\\'hara','002002','True')");
    // Without the unique key the insert above would have added a row and the count would be one
    // higher than the catalogue.
    EXPECT_EQ(raw().value("select count(*) from usersconfig where userid='o\\'hara'"), rules);
}

TEST_P(TemplateTest, HoldsTheRightsCatalogueAndReferenceRows)
{
    // The user name given here also reaches the reference rows: the customernotes check below
    // expects "admin" as the creator.
    ztest::loadTemplate(raw(), ztest::templateDir() + "/" + GetParam(), "admin", "61646d696e");
    // Rights catalogue: six-digit ids, known value types, switch defaults.
    EXPECT_EQ(raw().value("select count(*) from userconfigrules where id not regexp '^[0-9]{6}$' or valuetype not in (0,1,2)"
                          " or (valuetype=0 and defaultvalue not in ('True','False')) or section='' or description=''"),
              "0");
    // Expected rows are section, description, value type and default joined by bars. An empty
    // default leaves a trailing bar, as in 100023. concat_ws skips NULL, so a NULL default would
    // lose that bar and fail the comparison.
    struct Rule {
        const char *id, *row;
    } rules[] = {{"100021", "Finance|Closing Book|0|True"},
                 {"037004", "Purchase Down Payment|Edit another user transaction|0|False"},
                 {"100023", "Finance|Displayed account group (emptied to show all)|1|"},
                 {"053024", "Sales|Enable to sell below sales price level 1|0|False"},
                 {"001002", "System|Menu entry run after login|1|"}};
    for (const auto &r : rules)
        EXPECT_EQ(raw().value(std::string("select concat_ws('|',section,description,valuetype,defaultvalue) from "
                                          "userconfigrules where id='") + r.id + "'"),
                  r.row)
            << r.id;

    // The salary types of payroll, with their accounts.
    EXPECT_EQ(raw().value("select group_concat(concat(id,':',account,':',kind) order by id) from salaries"),
              "0:21.001:0,1:514.001:1,2:514.001:2,3:514.001:3");
    EXPECT_EQ(raw().value("select concat(name,'/',usercreate) from customernotes where id='001'"), "General/admin");
    // The order inside group_concat fixes the text; without it the server could return the ids in
    // another sequence.
    EXPECT_EQ(raw().value("select group_concat(id order by id) from rentproductstatus"), "0,1,2");
    // Every division numbers each document kind.
    EXPECT_EQ(raw().value("select count(*) from division where frmsalesid='' or frmpurchaseid='' or frmpayrollid=''"
                          " or frmsupplierdpid='' or frmcustomerdpid='' or frminventoryid='' or frmjournalentryid=''"),
              "0");
    // The colon in the stored number format must survive loading, which depends on parameter
    // binding leaving quoted text alone, as the SqlScript test checks.
    EXPECT_EQ(raw().value("select frmpayrollid from division where id='HO'"), "I/PY-%0:6.6d");
    EXPECT_EQ(raw().value("select defcurrency from company"), "IDR");
    // a rate is how many units of a currency one unit of the reference (the US dollar) is worth
    EXPECT_EQ(raw().value("select group_concat(concat(id,'=',rate) order by id) from currencies"),
              "IDR=15500,SGD=1.35,USD=1");

    // Posting accounts stored anywhere point at real accounts.
    struct Ref {
        // An empty or NULL reference means no account is set and is not counted, because the <>''
        // condition isn't true for either. Any other value must exist as an id in the target
        // table.
        const char *table, *column;
    } refs[] = {{"division", "retainedearningacc"}, {"division", "exchangerateacc"}, {"paymenttype", "paymentacc"},
                {"paymenttype", "cashdiscacc"},     {"paymenttype", "expenseacc"},   {"productgroup", "inventoryacc"},
                {"productgroup", "cogsacc"},        {"productgroup", "salesacc"},    {"product", "inventoryacc"},
                {"product", "cogsacc"},             {"product", "salesacc"},         {"product", "taxacc"},
                {"customergroup", "receivableacc"}, {"customer", "receivableacc"},   {"customer", "downpaymentacc"},
                {"suppliergroup", "payableacc"},    {"supplier", "payableacc"},      {"supplier", "rewardacc"},
                {"salesman", "payablecommacc"},     {"salesmangroup", "expensecommacc"},
                {"fixedassetgroup", "fixedassetacc"}, {"purchaseexpenses", "purchaseexpacc"},
                {"salesexpenses", "salesexpacc"},   {"account", "accountgroup"}};
    for (const auto &r : refs) {
        // account.accountgroup is the one pair that points to the accountgroup table; the others
        // are looked up in account.
        const std::string target = std::string(r.column) == "accountgroup" ? "accountgroup" : "account";
        EXPECT_EQ(raw().value(std::string("select count(*) from ") + r.table + " where " + r.column + "<>'' and " +
                              r.column + " not in (select id from " + target + ")"),
                  "0")
            << r.table << "." << r.column;
    }
}

TEST_P(TemplateTest, CarriesTheKeysTheUpgradeNames)
{
    ztest::loadTemplate(raw(), ztest::templateDir() + "/" + GetParam(), "admin", "61646d696e");
    const auto names = raw().column("select constraint_name from information_schema.referential_constraints where "
                                    "constraint_schema=" + ztest::sqlLiteral(raw(), dbname()));
    // Keys are matched by exact name, including case. A foreign key on the same columns under
    // another name still fails, since what matters here is that it can be addressed by name.
    const std::set<std::string> have(names.begin(), names.end());
    for (const char *fk : {"customer_ibfk_7", "customergroup_ibfk_6", "supplier_ibfk_6", "suppliergroup_ibfk_5",
                           "inventorymoving_ibfk_5", "FK_division_2", "productcounterreserv_ibfk_2", "salaries_ibfk_1",
                           "journalclose_ibfk_2", "customernote_ibfk_3", "salesmancommperiod_ibfk_2",
                           "salesmanrecorddetail_ibfk_2", "employeesalaries_ibfk_2", "customerpoint_ibfk_3",
                           "servicedoercommperiod_ibfk_1", "salarypayments_ibfk_4", "salaryperiod_ibfk_2",
                           "supplierdp_ibfk_2", "customerdp_ibfk_3", "fixedassetgroup_ibfk_4", "fixedasset_ibfk_3",
                           "depreciationrecords_ibfk_1"})
        EXPECT_TRUE(have.count(fk)) << fk;
    // The index that the 4.3.5 step dropped must not come back.
    EXPECT_EQ(raw().value("select count(*) from information_schema.statistics where table_schema=" +
                          ztest::sqlLiteral(raw(), dbname()) + " and table_name='suppliergroup' and index_name='suppliergroup'"),
              "0");
    // Document sub-table rows are numbered by the database.
    for (const char *t : {"salesdetail", "purchasepayments", "inventory", "journaltrans", "customergiro", "customerdp"})
        EXPECT_EQ(raw().value(std::string("select count(*) from information_schema.columns where table_schema=") +
                              ztest::sqlLiteral(raw(), dbname()) + " and table_name='" + t +
                              "' and extra like '%auto_increment%'"),
                  "1")
            << t;
    // Widened identifiers are char(30) NOT NULL DEFAULT ''; the documented exceptions hold.
    struct Col {
        // def is column type, nullability and default joined by bars. MariaDB reports a literal
        // default with its quotes, so '' is an empty string and '01' a text. A column without a
        // default gives SQL NULL, which ifnull turns into the word NULL: "NO|NULL" means a value
        // must be supplied.
        const char *table, *column, *def;
    } cols[] = {{"sales", "salesid", "char(30)|NO|''"},
                {"supplier", "rewardacc", "char(30)|NO|NULL"},
                {"productgroup", "cogsacc", "char(30)|YES|''"},
                {"productmanagement", "productid", "char(30)|NO|NULL"},
                {"customerdp", "customerid", "char(30)|YES|NULL"},
                {"taxes", "tax_code", "varchar(10)|NO|'01'"}};
    for (const auto &c : cols)
        EXPECT_EQ(raw().value("select concat_ws('|',column_type,is_nullable,ifnull(column_default,'NULL')) from "
                              "information_schema.columns where table_schema=" +
                              ztest::sqlLiteral(raw(), dbname()) + " and table_name='" + c.table +
                              "' and column_name='" + c.column + "'"),
                  c.def)
            << c.table << "." << c.column;
}

// Runs each TEST_P above once per file; a new template is covered only after its name is added
// here. The lambda cuts at the dot, "empty.sql" to "empty", because GoogleTest allows no dots in
// parameter names.
INSTANTIATE_TEST_SUITE_P(Shipped, TemplateTest, ::testing::Values("empty.sql", "demo.sql"),
                         [](const auto &info) { return info.param.substr(0, info.param.find('.')); });

// Takes no parameter, because its tests rely on rows of the demo template or on a script they
// write themselves.
class DemoTemplateTest : public ztest::DbTest {};

// Stock is the sum of invin minus invout. A stock product without inventory rows at HO and WH sums
// to NULL, which ifnull turns into 0, so it is counted as lacking stock.
TEST_F(DemoTemplateTest, HoldsWhatANewcomerNeedsToSellAndPurchase)
{
    ztest::loadTemplate(raw(), ztest::templateDir() + "/demo.sql", "admin", "61646d696e");
    // The counts are lower limits, so the demo data can grow without a change here. The opening
    // stock checks further down compare exact results and do react to new documents.
    struct Count {
        const char *what, *sql;
        int atLeast;
    } counts[] = {
        {"divisions", "select count(*) from division where isgroup=0", 2},
        {"departements", "select count(*) from departement", 2},
        {"stock products", "select count(*) from product where category=0 and isactive=1", 5},
        {"services", "select count(*) from product where category=1", 1},
        {"priced products", "select count(*) from product where salesprice1>0", 6},
        {"customers", "select count(*) from customer where isactive=1", 2},
        {"suppliers", "select count(*) from supplier where isactive=1", 2},
        {"salesmen", "select count(*) from salesman", 1},
        {"payment types", "select count(*) from paymenttype", 2},
        {"units", "select count(*) from units", 3},
        {"currencies", "select count(*) from currencies", 2},
        {"product locations", "select count(*) from productmanagement", 10},
    };
    for (const auto &c : counts)
        EXPECT_GE(std::stoi(raw().value(c.sql)), c.atLeast) << c.what;
    // Every stock product has stock at the head office store.
    EXPECT_EQ(raw().value("select count(*) from product as p where p.category=0 and (select ifnull(sum(invin-invout),0) "
                          "from inventory as i where i.productid=p.id and i.division='HO' and i.departement='WH')<=0.0001"),
              "0");
    // Opening stock is booked: each document's journal balances and equals its stock value.
    EXPECT_EQ(raw().value("select count(*) from (select jtid,sum(debit)-sum(credit) as d from journaltrans group by jtid) "
                          "as j where abs(d)>0.005"),
              "0");
    // Both sums are rounded to whole units before they are compared as text, so 1000.2 and 1000.0
    // agree. Only debits are summed, which fits as long as the demo's inventory rows are all
    // receipts booked to this account.
    EXPECT_EQ(raw().value("select round(sum(invin*invvalue)) from inventory"),
              raw().value("select round(sum(debit)) from journaltrans where accountid='13.001'"));
    // The counters continue after the opening stock documents.
    EXPECT_EQ(raw().value("select group_concat(inventoryidno order by id) from division"), "1,1");
    EXPECT_EQ(raw().value("select configvalues from usersconfig where userid='admin' and userconfigrulesid='023002'"),
              "C0001");
}

TEST_F(DemoTemplateTest, ABrokenStatementStopsTheLoad)
{
    // The database name in the file name keeps tests that run at the same time on different
    // databases from overwriting each other's script.
    const std::string broken =
        (std::filesystem::temp_directory_path() / ("zomrel-broken-" + dbname() + ".sql")).string();
    {
        // The enclosing block closes the stream, so the script is fully written before
        // loadTemplate() reads it.
        std::ofstream out(broken);
        out << "/* Broken */\ncreate table a (id int);\ncreate tabel b (id int);\ncreate table c (id int);\n";
    }
    EXPECT_THROW(ztest::loadTemplate(raw(), broken, "admin", "x"), std::runtime_error);
    // EXPECT_THROW doesn't end the test when it fails, so the temporary file is removed in that
    // case too.
    std::filesystem::remove(broken);
    // MySQL commits each create table at once, so table a remains after the error in the second
    // statement, and c is absent because the load never got that far. A failed load is not rolled
    // back.
    EXPECT_EQ(raw().value("select group_concat(table_name) from information_schema.tables where table_schema=" +
                          ztest::sqlLiteral(raw(), dbname())),
              "a");
}

// ------------------------------------------------------- template copies

class CompanyCopyTest : public ztest::CompanyDbTest {};

TEST_F(CompanyCopyTest, EachTestGetsAFullCopyOfTheTemplate)
{
    const auto &tpl = ztest::TemplateDatabase::instance().name();
    // A second connection beside raw(). Its queries spell out the database name, so it can read
    // the copy and the template side by side.
    RawConnection c;
    // Compares row counts, not contents.
    for (const char *t : {"userconfigrules", "usersconfig", "account", "division", "salaries", "version"})
        EXPECT_EQ(c.value("select count(*) from `" + dbname() + "`." + t), c.value("select count(*) from `" + tpl + "`." + t))
            << t;
    EXPECT_EQ(raw().value("select version from version"), "4.5.23");
    EXPECT_EQ(c.value("select count(*) from information_schema.referential_constraints where constraint_schema='" +
                      dbname() + "'"),
              c.value("select count(*) from information_schema.referential_constraints where constraint_schema='" + tpl +
                      "'"));
    // Foreign keys are enforced on the copy.
    EXPECT_THROW(raw().exec("insert into customer (id,gainlossreceivableacc) values ('X','no-such-account')"),
                 std::runtime_error);
    // Changes stay in this test's copy.
    raw().exec("delete from usersconfig");
    // The template is shared through instance(), so if the delete had reached it, later copies in
    // this process would start without any rights.
    EXPECT_NE(c.value("select count(*) from `" + tpl + "`.usersconfig"), "0");
}

TEST_F(CompanyCopyTest, ACopyIsCheap)
{
    // Measures one more copy so the cost shows in the test log.
    const auto started = std::chrono::steady_clock::now();
    // Declared before the connection because locals are destroyed in reverse order: the connection
    // closes before its database object goes. The time measured includes creating the database and
    // connecting, not only the copy.
    ztest::TestDatabase extra;
    RawConnection c(extra.name());
    ztest::TemplateDatabase::instance().copyTo(c, extra.name());
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    std::cout << "[ copy    ] one company database copy took " << ms << " ms\n";
    EXPECT_EQ(c.value("select count(*) from users"), "1");
    // A wide ceiling of 20 seconds that catches a copy gone badly wrong, not a small slowdown; the
    // line printed above gives the actual figure.
    EXPECT_LT(ms, 20000);
}

} // namespace
