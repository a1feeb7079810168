/*
 * Builds one template company database per test program and hands test cases copies of it, which
 * are restored between cases where possible. The template keeps its table definitions and the
 * names of its seeded tables, and new copies are made from those. The pool holds at most one
 * returned database: at the next take, write counts tell which tables to refill, and a fingerprint
 * of the definitions tells whether refilling is enough. The fixture draws its database from the
 * pool during set-up and checks stock lots and ledgers before the base tear-down, using the same
 * write counts.
 */
#include "templatedb.h"
#include "ledgerchecks.h"

#include "dbpool.h"

#include "ledger/stock/stocklots.h"
#include "kit/db/mysqlapi.h"
#include "kit/db/sqlparams.h"
#include "kit/db/sqlscript.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>
#include "testpaths.h"

namespace ztest {
namespace {

// A backtick inside the name is doubled, so the name a`b comes out as `a``b` and cannot end the
// quoting early.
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

// The literals go into the text exactly as given, so a caller passes them already quoted and
// escaped, as loadTemplate does through sqlLiteral. Entries the script does not refer to are
// ignored; a reference without an entry throws.
std::string bindScriptParams(const std::string &script, const std::map<std::string, std::string> &literals)
{
    // The program's own parameter reader finds the references.
    const kit::ParsedSql parsed = kit::parseSqlParams(QString::fromStdString(script));
    QString out = parsed.sql;
    // The references are replaced from last to first, because their positions belong to the text
    // before any replacement. With references at 10 and 30, changing the one at 30 first leaves 10
    // valid; the other way round, a literal of another length would shift the second.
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
    // Escaping can at most double each byte, and the client library also writes a closing zero
    // byte. For the three bytes a'b the buffer is 7 long, the returned length is 4 (a\'b), and the
    // resize cuts off the rest.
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
    // A directory iterator gives entries in no set order; sorting makes the list the same on every
    // run.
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

// Runs the script on whatever database `c` has selected. The parameters are bound before the
// script is split, so the splitter meets them as finished quoted literals.
void loadTemplate(RawConnection &c, const std::string &path, const std::string &puser, const std::string &ppassword)
{
    const std::string script =
        bindScriptParams(readFile(path), {{"puser", sqlLiteral(c, puser)}, {"ppassword", sqlLiteral(c, ppassword)}});
    for (const auto &statement : splitSqlScript(script))
        c.exec(statement);
}

TemplateDatabase &TemplateDatabase::instance()
{
    // Made on the first call and destroyed at program exit, which is when the template database is
    // dropped.
    static TemplateDatabase db;
    return db;
}

TemplateDatabase::TemplateDatabase()
{
    // The process id keeps test programs running side by side on one server apart. Ids come round
    // again, so a database of the same name left by an earlier run is dropped first.
    name_ = "zt_tpl_" + std::to_string(::getpid());
    {
        // This connection selects no database, since the template's does not exist yet; the one
        // that loads the tables is opened after the creation.
        RawConnection admin;
        admin.exec("drop database if exists " + quoteIdent(name_));
        admin.exec("create database " + quoteIdent(name_) + " character set utf8mb4");
    }
    RawConnection c(name_);
    loadTemplate(c, templateDir() + "/empty.sql", templateUser(), templatePassword());
    // What database creation adds after the template.
    c.exec("insert into version (version) values('4.5.23')");

    for (const auto &table : c.catalog("select table_name from information_schema.tables where table_schema=" +
                                           sqlLiteral(c, name_) + " order by create_time, table_name",
                                       "the tables of the template " + name_)) {
        // The definition is in the second column of the answer, so the query goes through the
        // client library directly. The lengths belong to the result, and the text is copied before
        // the result is freed.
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
        // Tables with no row are left out of the list, which spares copyTo an insert for each of
        // them. The version row inserted above puts `version` among the seeded ones.
        if (c.value("select exists(select 1 from " + quoteIdent(table) + ")") == "1")
            seededTables_.push_back(table);
    }
}

TemplateDatabase::~TemplateDatabase()
{
    // An exception leaving a destructor would end the program, so a failed connection or drop is
    // only reported and the database stays on the server.
    try {
        RawConnection admin;
        admin.exec("drop database if exists " + quoteIdent(name_));
    } catch (const std::exception &e) {
        std::cerr << "could not drop template database " << name_ << ": " << e.what() << '\n';
    }
}

// The stored definitions name no database, so `target` must have `targetDb` selected, and the
// tables must not exist there yet. The definitions also carry the template's auto-increment
// counters, which is why a new copy starts with the same ones.
void TemplateDatabase::copyTo(RawConnection &target, const std::string &targetDb) const
{
    // A table may refer to another that is created or filled later in the loops; with the checks
    // on, the server would refuse it.
    target.exec("set foreign_key_checks=0");
    for (const auto &statement : createStatements_)
        target.exec(statement);
    for (const auto &table : seededTables_)
        target.exec("insert into " + quoteIdent(targetDb) + "." + quoteIdent(table) + " select * from " +
                    quoteIdent(name_) + "." + quoteIdent(table));
    target.exec("set foreign_key_checks=1");
}

namespace {

// The company databases of this program kept between its tests.
class CompanyPool : public DbSource {
public:
    static CompanyPool &instance()
    {
        // The template (and the client library) outlive the pool, whose
        // last database is dropped when the program ends.
        TemplateDatabase::instance();
        static CompanyPool pool;
        return pool;
    }

    // Gives the spare database back when its definitions are unchanged, its rows can be refilled
    // and its counters then agree; otherwise a new copy is made. The baselines (fingerprint,
    // counters, write counts) are recorded just before a database is handed out, so the next call
    // compares against the state the case started from.
    std::unique_ptr<TestDatabase> take() override
    {
        const TemplateDatabase &tpl = TemplateDatabase::instance();
        // (a server started again after it ended has closed it)
        if (admin_ && kit::mysqlapi().mysql_ping(admin_->handle()) != 0)
            admin_.reset();
        if (spare_) {
            // The spare is moved into a local, so if the restore does not succeed it is destroyed
            // at the end of this block, before the new copy is made.
            std::unique_ptr<TestDatabase> db = std::move(spare_);
            const std::string used = usedby_;
            try {
                // Another database named after this one (a copy the last case
                // made and left) would meet the next case that makes it: this
                // case gets a new name, as every case had.
                if (admin().value("select count(*) from information_schema.schemata where left(schema_name," +
                                  std::to_string(db->name().size()) + ")=" + sqlLiteral(admin(), db->name())) == "1" &&
                    fingerprint(db->name()) == fingerprint_) {
                    // (a table the server stopped counting counts as written)
                    std::vector<std::string> written;
                    // The counts are compared as texts, for difference only. A table at 12 when
                    // handed out and 15 now was written; so was one that has appeared in the
                    // counts since, and one that has gone from them.
                    const std::map<std::string, std::string> now = writes(db->name());
                    for (const auto &[table, n] : now) {
                        const auto before = writes_.find(table);
                        if (before == writes_.end() || before->second != n)
                            written.push_back(table);
                    }
                    for (const auto &[table, n] : writes_)
                        if (!now.count(table))
                            written.push_back(table);
                    restore(db->name(), written);
                    if (counters(db->name()) == counters_) {
                        // (a counter set again rewrites its table's definition file)
                        fingerprint_ = fingerprint(db->name());
                        // The refill itself wrote rows, so the counts are read again after it;
                        // with the old ones, the next call and wrote() would take the refill for
                        // writes of the coming case.
                        writes_ = writes(db->name());
                        if (std::getenv("ZOMREL_TEST_CHECK_RESTORE"))
                            checkrestored(db->name(), used);
                        return db;
                    }
                    std::cerr << "test database " << db->name() << " of case " << used
                              << ": auto-increment counters differ after bringing it back; a new copy is made\n";
                }
            } catch (const std::exception &e) {
                const std::string m = e.what();
                // A lock timeout is not answered with a new copy: the session still holding the
                // lock would remain. The run is stopped with the name of the case that left it,
                // and the exception goes on to the caller.
                if (m.find("Lock wait timeout") != std::string::npos) {
                    stopshard("the database " + db->name() + " of case " + used +
                              " is still locked: a session of that case kept a lock or an open transaction (" + m +
                              ")");
                    throw;
                }
                std::cerr << "test database " << db->name() << " of case " << used
                          << " not brought back to the template (" << m << "); a new copy is made\n";
            }
            // changed in ways a restore does not undo: dropped, a new copy follows
        }
        auto db = std::make_unique<TestDatabase>();
        {
            RawConnection c(db->name());
            tpl.copyTo(c, db->name());
        }
        if (enabled()) {
            // A failure here only turns the keeping off. The copy is complete by now and is still
            // returned, and later calls to give() no longer store anything.
            try {
                fingerprint_ = fingerprint(db->name());
                counters_ = counters(db->name());
                writes_ = writes(db->name());
            } catch (const std::exception &e) {
                std::cerr << "test databases are not kept between cases: " << e.what() << '\n';
                enabled_ = 0;
            }
        }
        return db;
    }

    void give(std::unique_ptr<TestDatabase> db) override
    {
        // With keeping off, the database is not stored and its owner, the parameter, ends with
        // this call.
        if (!db || !enabled())
            return;
        spare_ = std::move(db);
        usedby_ = currentcase();
    }

private:
    // Decided on the first call and remembered. Keeping needs the server to count table writes, so
    // it stays off when performance_schema or the needed instrument or consumer is off, or when
    // the question fails. A ZOMREL_TEST_FRESH_DB that is neither empty nor "0" turns it off
    // without asking.
    bool enabled()
    {
        if (enabled_ < 0) {
            enabled_ = 0;
            const char *fresh = std::getenv("ZOMREL_TEST_FRESH_DB");
            if (!(fresh && *fresh && std::string(fresh) != "0")) {
                try {
                    enabled_ =
                        admin().value("select @@performance_schema and exists(select 1 from "
                                      "performance_schema.setup_instruments where name='wait/io/table/sql/handler' "
                                      "and enabled='YES') and exists(select 1 from performance_schema.setup_consumers "
                                      "where name='global_instrumentation' and enabled='YES')") == "1";
                } catch (const std::exception &) {
                }
            }
        }
        return enabled_ == 1;
    }

    RawConnection &admin()
    {
        if (!admin_) {
            admin_ = std::make_unique<RawConnection>();
            // The fingerprints and counters are long group_concat texts; cut at a smaller limit,
            // two of them could agree up to the cut and hide a difference after it. The lock
            // limits, in seconds, make a restore blocked by a leftover session fail instead of
            // waiting long.
            admin_->exec("set session group_concat_max_len=100000000, lock_wait_timeout=30, innodb_lock_wait_timeout=30");
        }
        return *admin_;
    }

    // Brings `db`, a copy of the template, back to the template's rows in
    // `tables` (with the tables whose rows go with theirs by a cascading
    // foreign key) and their auto-increment counters to the template's.
    void restore(const std::string &db, std::vector<std::string> tables)
    {
        RawConnection &admin = this->admin();
        const std::string name_ = TemplateDatabase::instance().name();
        if (own_.empty())
            learn(name_);
        // The list grows while it is walked, hence the index and the size read anew each round. If
        // A cascades to B and B to C, starting with A gives A, B, C. Tables already listed are not
        // added again, so a cycle of foreign keys ends too.
        for (std::size_t i = 0; i < tables.size(); ++i) {
            const auto children = cascades_.find(tables[i]);
            if (children != cascades_.end())
                for (const std::string &child : children->second)
                    if (std::find(tables.begin(), tables.end(), child) == tables.end())
                        tables.push_back(child);
        }
        // With the checks off, the tables can be emptied and refilled in any order, parents before
        // children or after.
        admin.exec("set foreign_key_checks=0");
        for (const std::string &table : tables) {
            // (the server counts the rows of its generated tables, seq_1_to_9, too)
            if (!own_.count(table))
                continue;
            const std::string target = quoteIdent(db) + "." + quoteIdent(table);
            // Deleting keeps the table's number in the storage engine, which is part of the
            // fingerprint; a truncate would give it a new one.
            admin.exec("delete from " + target);
            if (own_.at(table))
                admin.exec("insert into " + target + " select * from " + quoteIdent(name_) + "." + quoteIdent(table));
        }
        admin.exec("set foreign_key_checks=1");
        // The counters the template's tables have (as a copy's tables start with).
        for (const std::string &row :
             admin.column("select concat(d.table_name,' ',t.auto_increment) from information_schema.tables d join "
                          "information_schema.tables t on t.table_schema=" + sqlLiteral(admin, name_) +
                          " and t.table_name=d.table_name where d.table_schema=" + sqlLiteral(admin, db) +
                          " and d.auto_increment<>t.auto_increment")) {
            // Each row is a table name and the template's counter: "a 5" sets table a back to 5.
            // Tables without a counter have null there, so the comparison in the query does not
            // select them.
            const auto space = row.find(' ');
            admin.exec("alter table " + quoteIdent(db) + "." + quoteIdent(row.substr(0, space)) +
                       " auto_increment=" + row.substr(space + 1));
        }
    }

    // The template's tables, which of them hold rows, and the rows the server
    // changes itself when a parent row changes (its counters count them on
    // the parent only).
    void learn(const std::string &tpl)
    {
        // Runs once, at the first restore, since the template's tables and rows stay as the
        // constructor left them.
        const std::string s = sqlLiteral(admin(), tpl);
        for (const std::string &table :
             admin().catalog("select table_name from information_schema.tables where table_schema=" + s,
                             "the tables of the template " + tpl))
            own_[table] = false;
        for (auto &[table, seeded] : own_)
            seeded = admin().value("select exists(select 1 from " + quoteIdent(tpl) + "." + quoteIdent(table) + ")") == "1";
        // Both delete and update rules count, because either lets a write to the parent change the
        // child's rows. Each answer is the parent, a space and the child.
        for (const std::string &edge :
             admin().column("select concat(referenced_table_name,' ',table_name) from "
                            "information_schema.referential_constraints where constraint_schema=" + s +
                            " and (delete_rule not in ('RESTRICT','NO ACTION') or update_rule not in "
                            "('RESTRICT','NO ACTION'))")) {
            const auto space = edge.find(' ');
            cascades_[edge.substr(0, space)].push_back(edge.substr(space + 1));
        }
    }

    // ZOMREL_TEST_CHECK_RESTORE: every table's rows against the template's,
    // to try the restore itself on a run of the suite.
    void checkrestored(const std::string &db, const std::string &used)
    {
        const TemplateDatabase &tpl = TemplateDatabase::instance();
        for (const std::string &table :
             admin().catalog("select table_name from information_schema.tables where table_schema=" +
                                 sqlLiteral(admin(), tpl.name()),
                             "the tables of the template " + tpl.name())) {
            if (checksum(db, table) != checksum(tpl.name(), table))
                ADD_FAILURE() << "table " << table << " of " << db << " differs from the template after case " << used;
        }
    }

    std::string checksum(const std::string &db, const std::string &table)
    {
        // The answer's second column is the checksum. It is null for a table that does not exist,
        // and that becomes an empty text.
        const auto &api = kit::mysqlapi();
        const std::string sql = "checksum table " + quoteIdent(db) + "." + quoteIdent(table);
        if (api.mysql_real_query(admin().handle(), sql.data(), sql.size()) != 0)
            return "error";
        std::string out;
        if (MYSQL_RES *r = api.mysql_store_result(admin().handle())) {
            if (MYSQL_ROW row = api.mysql_fetch_row(r))
                out = row[1] ? row[1] : "";
            api.mysql_free_result(r);
        }
        return out;
    }

public:
    // Whether the case holding `db` wrote one of `tables` (as the server
    // counts the writes; true when the pool does not count them).
    bool wrote(const std::string &db, const std::vector<std::string> &tables)
    {
        if (writes_.empty())
            return true;
        try {
            const std::map<std::string, std::string> now = writes(db);
            for (const std::string &table : tables) {
                const auto a = now.find(table);
                const auto b = writes_.find(table);
                // Written means present in only one of the two counts, or present in both with
                // different numbers. A table absent from both was not touched.
                if ((a == now.end()) != (b == writes_.end()) || (a != now.end() && a->second != b->second))
                    return true;
            }
            return false;
        } catch (const std::exception &) {
            // When the counts cannot be read, the answer is that the tables were written, so a
            // caller never takes an unknown state for an unchanged one.
            return true;
        }
    }

private:
    // Rows written so far per table of `db`, as the server counts them.
    std::map<std::string, std::string> writes(const std::string &db)
    {
        std::map<std::string, std::string> out;
        for (const std::string &row :
             admin().column("select concat(object_name,' ',count_write) from "
                            "performance_schema.table_io_waits_summary_by_table where object_type='TABLE' and "
                            "object_schema=" + sqlLiteral(admin(), db))) {
            const auto space = row.find(' ');
            out[row.substr(0, space)] = row.substr(space + 1);
        }
        // When the server has no room for more instrumented tables it leaves some uncounted, and a
        // write to those would go unnoticed. Throwing makes take() give up restoring or keeping,
        // and makes wrote() answer true.
        if (admin().value("select sum(variable_value) from information_schema.global_status where variable_name in "
                          "('PERFORMANCE_SCHEMA_TABLE_INSTANCES_LOST','PERFORMANCE_SCHEMA_TABLE_HANDLES_LOST')") != "0")
            throw std::runtime_error("the server lost count of the writes of some tables");
        return out;
    }

    // What changes with the tables, their columns, keys, storage, triggers
    // and routines of `db`: the server's files of the database (each table's
    // definition, triggers), which are rewritten by every change of them,
    // read from its folder where the server runs beside the tests, with the
    // routines and the storage's own table numbers (new after an emptying
    // by truncate).
    std::string fingerprint(const std::string &db)
    {
        if (datadir_.empty())
            datadir_ = admin().value("select @@datadir");
        std::vector<std::string> files;
        // The error code form of the iterator does not throw when the folder is missing or
        // unreadable here; that case falls through to sqlfingerprint below.
        std::error_code ec;
        for (const auto &e : std::filesystem::directory_iterator(std::filesystem::path(datadir_) / db, ec)) {
            struct stat st;
            if (::lstat(e.path().c_str(), &st) != 0)
                continue;
            const std::string name = e.path().filename().string();
            // An entry reads like "a.frm 77 2048 100.5": name, inode, size and modification time.
            // For an .ibd file only name and inode are kept, so written rows leave it alone while
            // a data file replaced by a rebuilt table still shows.
            std::string f = name + ' ' + std::to_string(st.st_ino);
            // a table's own data file changes with its rows
            if (e.path().extension() != ".ibd")
                f += ' ' + std::to_string(st.st_size) + ' ' + std::to_string(st.st_mtim.tv_sec) + '.' +
                     std::to_string(st.st_mtim.tv_nsec);
            files.push_back(f);
        }
        if (ec || files.empty())
            return sqlfingerprint(db);
        // Sorted because the folder's order is not fixed, and the same files listed in another
        // order would look like a change.
        std::sort(files.begin(), files.end());
        std::string out;
        for (const std::string &f : files)
            out += f + ';';
        const std::string s = sqlLiteral(admin(), db);
        return out + admin().value("select concat_ws('#',(select count(*) from mysql.proc where db=" + s +
                                   "),(select count(*) from mysql.event where db=" + s +
                                   "),(select group_concat(concat_ws(',',name,table_id) order by name separator ';') "
                                   "from information_schema.innodb_sys_tables where name like " +
                                   sqlLiteral(admin(), db + "/%") + "))");
    }

    // The same read from the server's catalogue (slower), for a server
    // whose folder the tests cannot read.
    std::string sqlfingerprint(const std::string &db)
    {
        // One text of lists and counts joined by '#'. Each list is ordered inside its
        // group_concat, so two reads of an unchanged database give the same text whatever order
        // the server finds the rows in.
        const std::string s = sqlLiteral(admin(), db);
        return admin().value(
            "select concat_ws('#',"
            "(select group_concat(concat_ws(',',table_name,column_name,ordinal_position,column_default,is_nullable,"
            "column_type,collation_name,extra,column_key,generation_expression) order by table_name,ordinal_position "
            "separator ';') from information_schema.columns where table_schema=" + s + "),"
            "(select group_concat(concat_ws(',',table_name,index_name,seq_in_index,column_name,non_unique,sub_part,"
            "index_type) order by table_name,index_name,seq_in_index separator ';') from information_schema.statistics "
            "where table_schema=" + s + "),"
            "(select group_concat(concat_ws(',',table_name,table_type,engine,table_collation,create_options,"
            "table_comment) order by table_name separator ';') from information_schema.tables where table_schema=" + s +
            "),"
            "(select group_concat(concat_ws(',',name,table_id) order by name separator ';') from "
            "information_schema.innodb_sys_tables where name like " + sqlLiteral(admin(), db + "/%") + "),"
            "(select group_concat(concat_ws(',',constraint_name,table_name,referenced_table_name,update_rule,"
            "delete_rule) order by constraint_name separator ';') from information_schema.referential_constraints "
            "where constraint_schema=" + s + "),"
            "(select group_concat(concat_ws(',',table_name,constraint_name,check_clause) order by table_name,"
            "constraint_name separator ';') from information_schema.check_constraints where constraint_schema=" + s +
            "),"
            "(select count(*) from information_schema.triggers where trigger_schema=" + s + "),"
            "(select count(*) from information_schema.routines where routine_schema=" + s + "),"
            "(select count(*) from information_schema.events where event_schema=" + s + "),"
            "(select default_character_set_name from information_schema.schemata where schema_name=" + s + "))");
    }

    // The auto-increment counters of `db`'s tables.
    std::string counters(const std::string &db)
    {
        // Gives a text such as "a,5;b". concat_ws skips nulls, so a table without a counter, like
        // b, stands there by its name alone.
        return admin().value("select group_concat(concat_ws(',',table_name,auto_increment) order by table_name "
                             "separator ';') from information_schema.tables where table_schema=" +
                             sqlLiteral(admin(), db));
    }

    // -1 until enabled() has asked, then 0 for off or 1 for on.
    int enabled_ = -1;
    std::unique_ptr<RawConnection> admin_;
    // The database last given back, owned by the pool until the next take(); empty while a case
    // has it.
    std::unique_ptr<TestDatabase> spare_;
    std::string usedby_, datadir_;
    // These and writes_ describe the database as last handed out, not the spare as its case left
    // it.
    std::string fingerprint_, counters_;
    std::map<std::string, std::string> writes_;
    std::map<std::string, bool> own_; // the template's tables: seeded or not
    std::map<std::string, std::vector<std::string>> cascades_; // parent -> children changed with it
};

} // namespace

void CompanyDbTest::SetUp()
{
    // The pool is the source only while the base set-up runs; the pointer is null again before the
    // test body starts.
    dbsource() = &CompanyPool::instance();
    DbTest::SetUp();
    dbsource() = nullptr;
    clearhandwritten(); // what the set-up wrote is the template's
}

// The checks come before the base tear-down, while the connection is there and the pool's counts
// still belong to this case. A next take() would replace those counts and make wrote() compare
// with the wrong baseline.
void CompanyDbTest::TearDown()
{
    if (servergone()) { // nothing to check there
        DbTest::TearDown();
        return;
    }
    std::vector<std::string> wrong;
    try {
        if (hasraw())
            wrong = stocklotsdiffering(raw());
    } catch (const std::exception &e) {
        if (!databasegone(raw())) // (else a test that took its database away)
            ADD_FAILURE() << "the lot table's check at the end of the case failed: " << e.what();
    }
    // The list of lots is put together only when the expectation fails, as the streamed part is
    // not evaluated otherwise.
    EXPECT_TRUE(wrong.empty()) << "the lot table differs from the stock ledger's rows (key, then the table minus the "
                                  "rows: balance, ordered, received, consigned, rows, drawn):\n"
                               << [&] {
                                      std::string t;
                                      for (const std::string &w : wrong)
                                          t += w + '\n';
                                      return t;
                                  }();
    if (hasraw()) {
        checkledgers(raw());
        // Lets the checks below ask whether this case wrote any of the tables they name.
        const auto wrote = [this](const std::vector<std::string> &tables) {
            return CompanyPool::instance().wrote(dbname(), tables);
        };
        checkkeptbalances(raw(), wrote);
        checkjournalmonths(raw(), wrote);
        checkkeptcounts(raw(), wrote);
    }
    DbTest::TearDown();
}

// Gives one text for each differing lot, at most ten from the sums and ten from the unlike rows;
// empty when all agree or the database has no stocklot table.
std::vector<std::string> stocklotsdiffering(RawConnection &c)
{
    if (c.value("select count(*) from information_schema.tables where table_schema=database() and "
                "table_name='stocklot'") != "1")
        return {};
    const std::string key = "productid,division,departement,snproduct,supplier,reference,datereference";
    // a lot said to be alike holds a row of another expiry or value
    std::vector<std::string> unlike;
    // The query for unlike rows runs only where stocklot has the `mixed` column; older tables
    // without it are compared by their sums alone.
    if (c.value("select count(*) from information_schema.columns where table_schema=database() and "
                "table_name='stocklot' and column_name='mixed'") == "1")
        unlike = c.column("select concat_ws('/'," + key + ",'unlike row',id) from (" +
                          stocklots::shapedifferingsql().toStdString() + " limit 10) t");
    // The lot table's figures and the negated sums of the inventory rows are stacked and added up
    // per key, so a lot that agrees comes to zero. A balance of 5 against 8 in and 3 out gives 5 -
    // 5 = 0; against 8 in and 4 out it leaves 1 and is reported. Stacking instead of joining also
    // finds lots present on one side only. Quantities may differ by up to 1e-6 for rounding, while
    // the counts must match exactly.
    std::vector<std::string> wrong = c.column(
        "select concat_ws('/'," + key + ",round(b,6),round(o,6),round(r,6),n,k,round(d,6)) from (select " + key +
        ",sum(b) b,sum(o) o,sum(r) r,sum(n) n,sum(k) k,sum(d) d from (select " + key +
        ",balance b,ordered o,received r,consigned n,rowcount k,drawn d from stocklot union all select " + key +
        ",-sum(invin-invout),-sum(if(transtype=10,invin-invout,0)),-sum(if(transtype=16,invin-invout,0)),"
        "-sum(transtype=19),-count(*),-" + std::string(stocklots::drawnsumsql()) +
        " from inventory where isempty=0 and transdate is not null group by " + key + ") u group by " + key +
        " having abs(b)>1e-6 or abs(o)>1e-6 or abs(r)>1e-6 or n<>0 or k<>0 or abs(d)>1e-6) t limit 10");
    wrong.insert(wrong.end(), unlike.begin(), unlike.end());
    return wrong;
}

} // namespace ztest
