#include "templatedb.h"

#include "kit/db/mysqlapi.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

namespace ztest {
namespace {

// Walks a script, reporting for every character whether it lies in code
// (outside quotes and comments). `onCode(i)` is called for code characters,
// `onOther(i)` for characters in quotes and comments; each returns how many
// characters it consumed (at least 1).
template <typename Code, typename Other>
void walkScript(const std::string &s, Code onCode, Other onOther)
{
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const char ch = s[i];
        if (ch == '\'' || ch == '"') {
            size_t j = i + 1;
            while (j < n && s[j] != ch) {
                if (s[j] == '\\' && j + 1 < n)
                    ++j;
                ++j;
            }
            j = std::min(n, j + 1);
            for (size_t k = i; k < j; ++k)
                onOther(k);
            i = j;
        } else if (ch == '-' && i + 1 < n && s[i + 1] == '-') {
            size_t j = s.find('\n', i);
            j = j == std::string::npos ? n : j;
            for (size_t k = i; k < j; ++k)
                onOther(k);
            i = j;
        } else if (ch == '/' && i + 1 < n && s[i + 1] == '*') {
            size_t j = s.find("*/", i + 2);
            j = j == std::string::npos ? n : j + 2;
            for (size_t k = i; k < j; ++k)
                onOther(k);
            i = j;
        } else {
            i += onCode(i);
        }
    }
}

bool isIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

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
    size_t start = 0;
    bool content = false;
    walkScript(
        script,
        [&](size_t i) -> size_t {
            const char c = script[i];
            if (c == ';') {
                if (content)
                    out.push_back(script.substr(start, i - start));
                start = i + 1;
                content = false;
            } else if (!std::isspace(static_cast<unsigned char>(c))) {
                content = true;
            }
            return 1;
        },
        [&](size_t i) {
            // Quoted text is content; comments are not.
            const char c = script[i];
            if (c == '\'' || c == '"')
                content = true;
        });
    return out;
}

std::string bindScriptParams(const std::string &script, const std::map<std::string, std::string> &literals)
{
    std::string out;
    out.reserve(script.size());
    walkScript(
        script,
        [&](size_t i) -> size_t {
            if (script[i] == ':' && i + 1 < script.size() && isIdentStart(script[i + 1])) {
                size_t j = i + 1;
                while (j < script.size() && isIdentChar(script[j]))
                    ++j;
                const std::string name = script.substr(i + 1, j - i - 1);
                auto it = literals.find(name);
                if (it == literals.end())
                    throw std::runtime_error("script parameter without value: " + name);
                out += it->second;
                return j - i;
            }
            out += script[i];
            return 1;
        },
        [&](size_t i) { out += script[i]; });
    return out;
}

std::string sqlLiteral(RawConnection &c, const std::string &value)
{
    std::string buf(value.size() * 2 + 1, '\0');
    const unsigned long len =
        kit::mysqlapi().mysql_real_escape_string(c.handle(), buf.data(), value.data(), value.size());
    buf.resize(len);
    return "'" + buf + "'";
}

std::string templateDir() { return std::string(ZOMREL_STAGED_DATA_DIR) + "/db/template"; }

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

} // namespace ztest
