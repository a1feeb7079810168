#include "templatedb.h"
#include "ledgerchecks.h"

#include "kit/db/mysqlapi.h"
#include "kit/db/sqlparams.h"
#include "kit/db/sqlscript.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include <unistd.h>
#include "testpaths.h"

namespace ztest {
namespace {

std::string quoteIdent(const std::string &name)
{
    std::string out = "`";
    for (char c : name) {
        if (c == '`')
            out += '`';
        out += c;
    }
    return out + "`";
}

} // namespace

std::vector<std::string> splitSqlScript(const std::string &script)
{
    std::vector<std::string> out;
    for (const kit::SqlStatement &st : kit::splitSqlScript(script).statements)
        out.push_back(st.text);
    return out;
}

std::string bindScriptParams(const std::string &script, const std::map<std::string, std::string> &literals)
{
    // The program's own parameter reader finds the references.
    const kit::ParsedSql parsed = kit::parseSqlParams(QString::fromStdString(script));
    QString out = parsed.sql;
    for (auto it = parsed.refs.rbegin(); it != parsed.refs.rend(); ++it) {
        const auto found = literals.find(it->name.toStdString());
        if (found == literals.end())
            throw std::runtime_error("script parameter without value: " + it->name.toStdString());
        out.replace(it->pos, it->len, QString::fromStdString(found->second));
    }
    return out.toStdString();
}

std::string sqlLiteral(RawConnection &c, const std::string &value)
{
    std::string buf(value.size() * 2 + 1, '\0');
    const unsigned long len =
        kit::mysqlapi().mysql_real_escape_string(c.handle(), buf.data(), value.data(), value.size());
    buf.resize(len);
    return "'" + buf + "'";
}

std::string templateDir() { return zomreltest::stagedDataDir() + "/db/template"; }

std::vector<std::string> templateFiles()
{
    std::vector<std::string> out;
    for (const auto &e : std::filesystem::directory_iterator(templateDir()))
        if (e.is_regular_file() && e.path().extension() == ".sql")
            out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void loadTemplate(RawConnection &c, const std::string &path, const std::string &puser, const std::string &ppassword)
{
    const std::string script =
        bindScriptParams(readFile(path), {{"puser", sqlLiteral(c, puser)}, {"ppassword", sqlLiteral(c, ppassword)}});
    for (const auto &statement : splitSqlScript(script))
        c.exec(statement);
}

TemplateDatabase &TemplateDatabase::instance()
{
    static TemplateDatabase db;
    return db;
}

TemplateDatabase::TemplateDatabase()
{
    name_ = "zt_tpl_" + std::to_string(::getpid());
    {
        RawConnection admin;
        admin.exec("drop database if exists " + quoteIdent(name_));
        admin.exec("create database " + quoteIdent(name_) + " character set utf8mb4");
    }
    RawConnection c(name_);
    loadTemplate(c, templateDir() + "/empty.sql", templateUser(), templatePassword());
    // What database creation adds after the template.
    c.exec("insert into version (version) values('4.5.23')");

    for (const auto &table : c.column("select table_name from information_schema.tables where table_schema=" +
                                      sqlLiteral(c, name_) + " order by create_time, table_name")) {
        const auto &api = kit::mysqlapi();
        const std::string sql = "show create table " + quoteIdent(table);
        if (api.mysql_real_query(c.handle(), sql.data(), sql.size()) != 0)
            throw std::runtime_error("template table unreadable: " + std::string(api.mysql_error(c.handle())));
        MYSQL_RES *r = api.mysql_store_result(c.handle());
        MYSQL_ROW row = r ? api.mysql_fetch_row(r) : nullptr;
        if (!row) {
            if (r)
                api.mysql_free_result(r);
            throw std::runtime_error("no definition for template table " + table);
        }
        unsigned long *len = api.mysql_fetch_lengths(r);
        createStatements_.emplace_back(row[1], len[1]);
        api.mysql_free_result(r);
        if (c.value("select exists(select 1 from " + quoteIdent(table) + ")") == "1")
            seededTables_.push_back(table);
    }
}

TemplateDatabase::~TemplateDatabase()
{
    try {
        RawConnection admin;
        admin.exec("drop database if exists " + quoteIdent(name_));
    } catch (const std::exception &e) {
        std::cerr << "could not drop template database " << name_ << ": " << e.what() << '\n';
    }
}

void TemplateDatabase::copyTo(RawConnection &target, const std::string &targetDb) const
{
    target.exec("set foreign_key_checks=0");
    for (const auto &statement : createStatements_)
        target.exec(statement);
    for (const auto &table : seededTables_)
        target.exec("insert into " + quoteIdent(targetDb) + "." + quoteIdent(table) + " select * from " +
                    quoteIdent(name_) + "." + quoteIdent(table));
    target.exec("set foreign_key_checks=1");
}

void CompanyDbTest::SetUp()
{
    DbTest::SetUp();
    TemplateDatabase::instance().copyTo(raw(), dbname());
}

void CompanyDbTest::TearDown()
{
    std::vector<std::string> wrong;
    try {
        if (hasraw())
            wrong = stocklotsdiffering(raw());
    } catch (const std::exception &) {
        // a test that took its database away
    }
    EXPECT_TRUE(wrong.empty()) << "the lot table differs from the stock ledger's rows (key, then the table minus the "
                                  "rows: balance, ordered, received, consigned, rows):\n"
                               << [&] {
                                      std::string t;
                                      for (const std::string &w : wrong)
                                          t += w + '\n';
                                      return t;
                                  }();
    if (hasraw())
        checkledgers(raw());
    DbTest::TearDown();
}

std::vector<std::string> stocklotsdiffering(RawConnection &c)
{
    if (c.value("select count(*) from information_schema.tables where table_schema=database() and "
                "table_name='stocklot'") != "1")
        return {};
    const std::string key = "productid,division,departement,snproduct,supplier,reference,datereference";
    return c.column(
        "select concat_ws('/'," + key + ",round(b,6),round(o,6),round(r,6),n,k) from (select " + key +
        ",sum(b) b,sum(o) o,sum(r) r,sum(n) n,sum(k) k from (select " + key +
        ",balance b,ordered o,received r,consigned n,rowcount k from stocklot union all select " + key +
        ",-sum(invin-invout),-sum(if(transtype=10,invin-invout,0)),-sum(if(transtype=16,invin-invout,0)),"
        "-sum(transtype=19),-count(*) from inventory where isempty=0 and transdate is not null group by " +
        key + ") u group by " + key +
        " having abs(b)>1e-6 or abs(o)>1e-6 or abs(r)>1e-6 or n<>0 or k<>0) t limit 10");
}

} // namespace ztest
