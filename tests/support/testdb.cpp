#include "testdb.h"

#include "dbpool.h"
#include "ledgerchecks.h"

#include "app/keptbalances.h"
#include "app/keptcounts.h"
#include "ledger/journal/journalmonths.h"
#include "ledger/stock/stocklots.h"
#include "kit/db/mysqlapi.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <map>
#include <regex>
#include <stdexcept>
#include <thread>

#include <unistd.h>

namespace ztest {
namespace {

ServerParams readParams()
{
    const char *dir = std::getenv("ZOMREL_TEST_DB_DIR");
    if (!dir || !*dir)
        throw std::runtime_error("ZOMREL_TEST_DB_DIR is not set: run the tests through scripts/test");
    std::ifstream in(std::string(dir) + "/admin.cnf");
    if (!in)
        throw std::runtime_error(std::string("cannot read ") + dir + "/admin.cnf");
    ServerParams p;
    std::string line;
    while (std::getline(in, line)) {
        auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string k = line.substr(0, eq), v = line.substr(eq + 1);
        if (k == "user")
            p.user = v;
        else if (k == "password")
            p.password = v;
        else if (k == "port")
            p.port = static_cast<unsigned>(std::stoul(v));
        else if (k == "socket")
            p.socket = v;
        else if (k == "host")
            p.host = v;
    }
    return p;
}

} // namespace

const ServerParams &serverParams()
{
    // kept to the very end: a database a static of a benchmark holds is
    // dropped while the program's statics go, and needs these to log in
    static const ServerParams *p = new ServerParams(readParams());
    return *p;
}

namespace {

bool &gone()
{
    static bool g = false;
    return g;
}

// The end of the server's error log: from the last report of a signal it
// got (its crash report), else its last lines.
std::string errorlogend(const std::string &dir)
{
    std::ifstream in(dir + "/error.log");
    if (!in)
        return "(no error log in " + dir + ")";
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::size_t from = lines.size() > 20 ? lines.size() - 20 : 0;
    for (std::size_t i = lines.size(); i-- > 0;)
        if (lines[i].find("got signal") != std::string::npos || lines[i].find("got exception") != std::string::npos) {
            from = i;
            break;
        }
    const std::size_t to = std::min(lines.size(), from + 80);
    std::string out;
    for (std::size_t i = from; i < to; ++i)
        out += "    " + lines[i] + "\n";
    return out;
}

} // namespace

bool servergone() { return gone(); }

RawConnection::RawConnection(const std::string &database)
{
    const auto &api = kit::mysqlapi();
    const auto &p = serverParams();
    const std::string dir = std::getenv("ZOMREL_TEST_DB_DIR");
    // A server the run starts again after it ended (scripts/test marks the
    // folder meanwhile) is waited for; one that does not answer at all is
    // tried for a few seconds.
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        m_ = api.mysql_init(nullptr);
        // The program's isolation level (as every tmysqlconnection sets it), so
        // that fixtures and benchmarks see and lock what the program would.
        api.mysql_options(m_, MYSQL_INIT_COMMAND, "SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED");
        // A server that does not answer is told at once, not waited for.
        const unsigned timeout = 20;
        api.mysql_options(m_, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
        if (api.mysql_real_connect(m_, p.host.c_str(), p.user.c_str(), p.password.c_str(),
                                   database.empty() ? nullptr : database.c_str(), p.port, nullptr,
                                   CLIENT_MULTI_RESULTS))
            break;
        const std::string e = api.mysql_error(m_);
        const unsigned err = api.mysql_errno(m_);
        api.mysql_close(m_);
        m_ = nullptr;
        // (client errors, 2000 and up: no answer; the server's own refusals fail as they are)
        const bool noanswer = err >= 2000 && err < 3000;
        if (noanswer && !gone()) {
            const auto waited = std::chrono::steady_clock::now() - start;
            const bool restarting = std::filesystem::exists(dir + "/restarting");
            if (waited < std::chrono::seconds(restarting ? 180 : 5)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
                continue;
            }
        }
        // Every later case would fail the same way, each after its wait: the
        // first one says so, with what the server logged as it ended.
        if (noanswer && !gone() && ::testing::UnitTest::GetInstance()->current_test_info()) {
            gone() = true;
            stopshard("case " + currentcase() + ": the test server in " + dir + " does not answer (" + e +
                      "); the end of its error log:\n" + errorlogend(dir));
        }
        throw std::runtime_error("test server connect failed: " + e);
    }
    api.mysql_set_character_set(m_, "utf8mb4");
}

RawConnection::~RawConnection()
{
    if (m_)
        kit::mysqlapi().mysql_close(m_);
}

namespace {

const std::string lotkey = "productid,division,departement,snproduct,supplier,reference,datereference";

// What a statement does to the ledger rows: nothing, only plain inserts, or
// anything else.
enum class LedgerWrite { none, inserts, other };

LedgerWrite ledgerwrite(const std::string &sql)
{
    static const std::regex ledger(R"(\b(insert\s+(ignore\s+)?into|update|delete\s+from|truncate(\s+table)?)\s+`?inventory\b)",
                                   std::regex::icase);
    static const std::regex upsert(R"(\bduplicate\s+key\b)", std::regex::icase);
    LedgerWrite w = LedgerWrite::none;
    for (auto it = std::sregex_iterator(sql.begin(), sql.end(), ledger); it != std::sregex_iterator(); ++it) {
        const char first = static_cast<char>(std::tolower(static_cast<unsigned char>(it->str(1)[0])));
        if (first != 'i')
            return LedgerWrite::other;
        w = LedgerWrite::inserts;
    }
    if (w == LedgerWrite::inserts && std::regex_search(sql, upsert))
        return LedgerWrite::other;
    return w;
}

} // namespace

namespace {
void refilllots(MYSQL *m_, const std::string &keys);

// A step of a helper below that failed: nothing to do when the server's
// error says only that the connection's database lacks the helper's own
// table (a test's schema of its own makes none) or that no database is
// chosen; any other error fails the case with the statement and the
// server's message.
void stepfailed(MYSQL *m, const std::string &step, std::initializer_list<const char *> own)
{
    const auto &api = kit::mysqlapi();
    const unsigned err = api.mysql_errno(m);
    const std::string message = api.mysql_error(m);
    if (err == 1146 || err == 1046) {
        const std::string sql = "select database()";
        if (api.mysql_real_query(m, sql.data(), sql.size()) == 0) {
            if (MYSQL_RES *r = api.mysql_store_result(m)) {
                MYSQL_ROW row = api.mysql_fetch_row(r);
                const bool chosen = row && row[0];
                const std::string db = chosen ? row[0] : "";
                api.mysql_free_result(r);
                if (err == 1046 && !chosen)
                    return;
                for (const char *table : own)
                    if (err == 1146 && chosen && message == "Table '" + db + "." + table + "' doesn't exist")
                        return;
            }
        }
    }
    throw std::runtime_error("test SQL failed: " + message + "\n" + step);
}


// The sides whose document rows a statement writes (bit 0 the sales, bit 1
// the purchases); a statement writing a kept table itself stands for
// amounts of the test's own making and counts for neither.
int documentwrites(const std::string &sql)
{
    static const std::regex write(R"(\b(insert\s+(ignore\s+)?into|replace\s+into|update|delete\s+from|truncate(\s+table)?)\s+`?(sales|salesdetail|salesrewarddetail|salesextratax|salesexpensesdetail|salespayments|customergiro|purchase|purchasedetail|purchaserewarddetail|purchaseextratax|purchaseexpensesdetail|purchasepayments|suppliergiro)`?\b)",
                                  std::regex::icase);
    static const std::regex kept(R"(\b(salesbalance|purchasebalance)\b)", std::regex::icase);
    int sides = 0;
    for (auto it = std::sregex_iterator(sql.begin(), sql.end(), write); it != std::sregex_iterator(); ++it) {
        std::string table = it->str(4);
        for (char &c : table)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const bool sales = table.rfind("sales", 0) == 0 || table == "customergiro";
        sides |= sales ? 1 : 2;
    }
    if (sides && std::regex_search(sql, kept))
        return 0;
    return sides;
}

// The kept amounts of the side's documents worked out again from the rows,
// as the writers keep them (where the database has the table).
void refillkept(MYSQL *m_, keptbalances::tside side)
{
    const auto &api = kit::mysqlapi();
    for (const QByteArray &step : keptbalances::repairsql(side)) {
        if (api.mysql_real_query(m_, step.constData(), static_cast<unsigned long>(step.size())) != 0) {
            stepfailed(m_, step.toStdString(), {keptbalances::tablesof(side).kept});
            return;
        }
        if (MYSQL_RES *r = api.mysql_store_result(m_))
            api.mysql_free_result(r);
    }
}
// Whether a statement writes sales, order or quote headers by hand; one
// that writes the kept counts as well stands for counts of the test's own
// making.
bool headerwrites(const std::string &sql)
{
    static const std::regex write(
        R"(\b(insert\s+(ignore\s+)?into|replace\s+into|update|delete\s+from|truncate(\s+table)?)\s+`?(sales|salesorder|salesquote)\b(?!\.))",
        std::regex::icase);
    static const std::regex counts(R"(\bdocumentcount\b)", std::regex::icase);
    return std::regex_search(sql, write) && !std::regex_search(sql, counts);
}

// The headers counted again, as their writers count them (where the
// database has the table).
void refillcounts(MYSQL *m_)
{
    const auto &api = kit::mysqlapi();
    for (const QByteArray &step : keptcounts::fillsql()) {
        if (api.mysql_real_query(m_, step.constData(), static_cast<unsigned long>(step.size())) != 0) {
            stepfailed(m_, step.toStdString(), {keptcounts::table()});
            return;
        }
    }
}
// Whether a statement writes journal lines by hand; one that writes the
// month sums as well stands for sums of the test's own making.
bool journalwrites(const std::string &sql)
{
    static const std::regex write(
        R"(\b(insert\s+(ignore\s+)?into|replace\s+into|update|delete\s+from|truncate(\s+table)?)\s+`?journaltrans\b)",
        std::regex::icase);
    static const std::regex sums(R"(\bjournalmonth)", std::regex::icase);
    return std::regex_search(sql, write) && !std::regex_search(sql, sums);
}

// The journal's month sums emptied, to be filled again by the next reads
// (where the database has them).
void clearmonths(MYSQL *m_)
{
    const auto &api = kit::mysqlapi();
    for (const QByteArray &step : journalmonths::clearsql()) {
        if (api.mysql_real_query(m_, step.constData(), static_cast<unsigned long>(step.size())) != 0) {
            stepfailed(m_, step.toStdString(), {"journalmonth", "journalmonthkept"});
            return;
        }
    }
}
} // namespace

// Rows added by plain inserts refill only the lots of their keys; any other
// change of the ledger refills the whole table.
void RawConnection::exec(const std::string &sql)
{
    const auto &api = kit::mysqlapi();
    const LedgerWrite write = ledgerwrite(sql);
    // Before plain inserts: the last ledger row and the row count, so that the
    // rows added are known afterwards.
    std::string lastid, rows;
    if (write == LedgerWrite::inserts) {
        try {
            const std::string both = value("select concat(coalesce(max(id),0),' ',count(*)) from inventory");
            const auto space = both.find(' ');
            lastid = both.substr(0, space);
            rows = both.substr(space + 1);
        } catch (const std::exception &e) {
            // no ledger table here: the statement says what is wrong
            if (std::string(e.what()).find(".inventory' doesn't exist") == std::string::npos)
                throw;
        }
    }
    if (api.mysql_real_query(m_, sql.data(), sql.size()) != 0)
        throw std::runtime_error("test SQL failed: " + std::string(api.mysql_error(m_)) + "\n" + sql);
    do {
        if (MYSQL_RES *r = api.mysql_store_result(m_))
            api.mysql_free_result(r);
    } while (api.mysql_next_result(m_) == 0);
    notehandwritten(sql);
    // Document rows written by hand stand for documents saved elsewhere,
    // whose writers kept their amounts: they are worked out again.
    if (const int sides = documentwrites(sql)) {
        if (sides & 1)
            refillkept(m_, keptbalances::tside::sales);
        if (sides & 2)
            refillkept(m_, keptbalances::tside::purchase);
    }
    // Headers written by hand are counted again.
    if (headerwrites(sql))
        refillcounts(m_);
    // Journal lines written by hand are summed again when next read.
    if (journalwrites(sql))
        clearmonths(m_);
    // Ledger rows written by hand stand for documents saved elsewhere, whose
    // stock ledger kept its lot table: the table is filled again from the
    // rows (where the database has one). When every row the statement
    // changed is a new one, only the lots of the new rows' keys.
    if (write == LedgerWrite::none)
        return;
    if (!lastid.empty() &&
        value("select (select count(*) from inventory)-" + rows + "=(select count(*) from inventory where id>" +
              lastid + ")") == "1") {
        // The keys as values (a condition on the ledger itself would be
        // evaluated per lot by the server).
        const std::vector<std::string> keys =
            column("select distinct concat_ws(char(0)," + lotkey + ") from inventory where id>" + lastid);
        if (keys.size() <= 200) {
            std::string condition;
            for (const std::string &key : keys) {
                static const char *const names[] = {"productid", "division",  "departement", "snproduct",
                                                    "supplier",  "reference", "datereference"};
                std::string one;
                std::size_t from = 0;
                for (const char *name : names) {
                    const std::size_t tab = key.find(static_cast<char>(0), from);
                    const std::string part = key.substr(from, tab == std::string::npos ? std::string::npos : tab - from);
                    from = tab == std::string::npos ? key.size() : tab + 1;
                    std::string buf(part.size() * 2 + 1, '\0');
                    buf.resize(api.mysql_real_escape_string(m_, buf.data(), part.data(), part.size()));
                    one += std::string(one.empty() ? "" : " and ") + name + "='" + buf + "'";
                }
                condition += (condition.empty() ? "(" : " or (") + one + ")";
            }
            if (!condition.empty())
                refilllots(m_, "(" + condition + ")");
            return;
        }
    }
    refillstocklots();
}

namespace {

// The lots of the ledger rows matching `keys` (a condition on the lot key's
// columns; every lot when empty) made right again.
void refilllots(MYSQL *m_, const std::string &keys)
{
    const auto &api = kit::mysqlapi();
    // Lots keep their rows (and ids), so that lots read before stay the same lots.
    const std::string where = keys.empty() ? std::string() : " and " + keys;
    const std::string fill =
        stocklots::fillsql(QByteArray::fromStdString(keys)).toStdString() +
        " on duplicate key update balance=values(balance),ordered=values(ordered),received=values(received),"
        "consigned=values(consigned),rowcount=values(rowcount),invvalue=values(invvalue),firstdate=values(firstdate),"
        "lastdate=values(lastdate),isopen=values(isopen),drawn=values(drawn),expireddate=values(expireddate),"
        "mixed=values(mixed)";
    // the lots' references marked changed, those of the lots that go too
    const std::string mark = stocklots::markunreadsql(QByteArray::fromStdString(keys)).toStdString();
    for (const std::string &step :
         {"update stocklot set balance=0,ordered=0,received=0,consigned=0,rowcount=0,isopen=0,drawn=0,mixed=0 where 1" +
              where,
          mark, fill, mark,
          "delete from stocklot where rowcount=0" + where}) {
        if (api.mysql_real_query(m_, step.data(), step.size()) != 0) {
            stepfailed(m_, step, {"stocklot"});
            return;
        }
        if (MYSQL_RES *r = api.mysql_store_result(m_))
            api.mysql_free_result(r);
    }
}

} // namespace

void RawConnection::refillstocklots() { refilllots(m_, {}); }

std::vector<std::string> RawConnection::column(const std::string &sql)
{
    const auto &api = kit::mysqlapi();
    if (api.mysql_real_query(m_, sql.data(), sql.size()) != 0)
        throw std::runtime_error("test SQL failed: " + std::string(api.mysql_error(m_)) + "\n" + sql);
    std::vector<std::string> out;
    MYSQL_RES *r = api.mysql_store_result(m_);
    if (!r)
        return out;
    while (MYSQL_ROW row = api.mysql_fetch_row(r)) {
        unsigned long *len = api.mysql_fetch_lengths(r);
        out.emplace_back(row[0] ? std::string(row[0], len[0]) : std::string());
    }
    api.mysql_free_result(r);
    return out;
}

std::vector<std::string> RawConnection::catalog(const std::string &sql, const std::string &what)
{
    std::vector<std::string> out = column(sql);
    if (out.empty())
        throw std::runtime_error("the server's catalogue lists nothing of " + what + ":\n" + sql);
    return out;
}

bool databasegone(RawConnection &c)
{
    try {
        return c.value("select database() is null or not exists(select 1 from information_schema.schemata where "
                       "schema_name=database())") != "0";
    } catch (const std::exception &) {
        return true;
    }
}

std::string RawConnection::value(const std::string &sql)
{
    auto c = column(sql);
    return c.empty() ? std::string() : c.front();
}

TestDatabase::TestDatabase()
{
    static std::atomic<int> counter{0};
    name_ = "zt_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    RawConnection c;
    c.exec("drop database if exists `" + name_ + "`");
    c.exec("create database `" + name_ + "` character set utf8mb4");
}

namespace {

// The names of the files in a folder (none when it is gone).
std::vector<std::string> filesin(const std::filesystem::path &dir)
{
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto &e : std::filesystem::directory_iterator(dir, ec))
        out.push_back(e.path().filename().string());
    return out;
}

std::string joined(const std::vector<std::string> &names)
{
    std::string out;
    for (const std::string &n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

} // namespace

// The server refuses to drop a database whose folder still holds a file it
// knows nothing of ("Directory not empty"), after it has dropped every table.
// Seen once on a loaded machine right after a test's sessions closed: the
// drop is tried again for a while, then what is left in the folder of this
// throw-away database is removed and the drop tried once more; the names go
// to stderr, so a leftover that keeps coming back is seen.
TestDatabase::~TestDatabase()
{
    if (gone())
        return; // the server does not answer: nothing to drop there
    try {
        RawConnection c;
        // A lock some session kept makes the drop fail after a while, with
        // the server's message, rather than wait as long as the run may take.
        c.exec("set session lock_wait_timeout=60");
        const auto &api = kit::mysqlapi();
        const std::string drop = "drop database if exists `" + name_ + "`";
        const int waits = 20; // of 250 ms
        std::filesystem::path dir;
        for (int attempt = 0;; ++attempt) {
            if (api.mysql_real_query(c.handle(), drop.data(), drop.size()) == 0)
                break;
            const std::string message = api.mysql_error(c.handle());
            if (api.mysql_errno(c.handle()) != 1010 || attempt > waits)
                throw std::runtime_error("test SQL failed: " + message + "\n" + drop);
            if (dir.empty())
                dir = std::filesystem::path(c.value("select @@datadir")) / name_;
            if (attempt == 0 || attempt == waits) {
                const std::vector<std::string> left = filesin(dir);
                std::cerr << "test database " << name_ << " not dropped yet (" << message << "); left: " << joined(left)
                          << (attempt == waits ? ", removed\n" : "\n");
                if (attempt == waits) {
                    std::error_code ec;
                    for (const std::string &f : left)
                        std::filesystem::remove_all(dir / f, ec);
                    continue;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        // The server keeps the grants on a database it drops: the accounts
        // that logged in to this one (kept across cases and programs) lose
        // them here, so that they do not pile up run after run.
        std::string pattern;
        for (const char ch : name_)
            pattern += ch == '_' ? std::string("\\\\_") : std::string(1, ch);
        int dropped = 0;
        for (const std::string &grants :
             {"delete from mysql.db where Db='" + pattern + "' or Db='" + name_ + "'",
              "delete from mysql.tables_priv where Db='" + name_ + "'",
              "delete from mysql.columns_priv where Db='" + name_ + "'",
              "delete from mysql.procs_priv where Db='" + name_ + "'"}) {
            c.exec(grants);
            dropped += std::stoi(c.value("select row_count()"));
        }
        if (dropped > 0)
            c.exec("flush privileges");
    } catch (const std::exception &e) {
        ADD_FAILURE() << "could not drop test database " << name_ << ": " << e.what();
    }
}

std::vector<std::string> opentransactions(RawConnection &c, const std::string &database)
{
    const std::string sql =
        "select concat('session ',p.id,' (',t.trx_state,' since ',t.trx_started,', ',t.trx_rows_locked,' rows locked, "
        "last statement: ',coalesce(p.info,'none'),')') from information_schema.innodb_trx t join "
        "information_schema.processlist p on p.id=t.trx_mysql_thread_id where p.id<>connection_id() and p.db='" +
        database + "'";
    std::vector<std::string> open = c.column(sql);
    // A session closed just now may still be rolling back on the server.
    for (int wait = 0; !open.empty() && wait < 20; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        open = c.column(sql);
    }
    return open;
}

std::string currentcase()
{
    const ::testing::TestInfo *t = ::testing::UnitTest::GetInstance()->current_test_info();
    return t ? std::string(t->test_suite_name()) + "." + t->name() : std::string();
}

namespace {

// Ends the shard once the running case has ended: GoogleTest puts its flags
// back as they were after each case, so the flag is set after that, and the
// failed case then skips every case after it.
class tshardstop : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo &) override { GTEST_FLAG_SET(fail_fast, true); }
};

} // namespace

void stopshard(const std::string &message)
{
    std::cerr << "\n*** " << message << "\n*** the cases after it in this shard are not run\n" << std::flush;
    ADD_FAILURE() << message;
    static bool listening = false;
    if (!listening) {
        listening = true;
        ::testing::UnitTest::GetInstance()->listeners().Append(new tshardstop);
    }
}

DbSource *&dbsource()
{
    static DbSource *source = nullptr;
    return source;
}

namespace {

// The fixtures whose database came from a source, and that source.
std::map<const DbTest *, DbSource *> &sourced()
{
    static std::map<const DbTest *, DbSource *> m;
    return m;
}

} // namespace

const std::string &DbTest::dbname() const
{
    if (!db_)
        throw std::runtime_error("this case has no database: its set-up did not make one");
    return db_->name();
}

RawConnection &DbTest::raw()
{
    if (!raw_)
        throw std::runtime_error("this case has no connection: its set-up did not make one");
    return *raw_;
}

void DbTest::SetUp()
{
    if (gone())
        throw std::runtime_error("the test server does not answer (see above)");
    if (DbSource *source = dbsource()) {
        db_ = source->take();
        sourced()[this] = source;
    } else {
        db_ = std::make_unique<TestDatabase>();
    }
    raw_ = std::make_unique<RawConnection>(db_->name());
}

// Before the database goes: no session may have left a transaction open in
// it (the shard stops when one did, rather than the drop or the next case
// waiting for it).
void DbTest::TearDown()
{
    raw_.reset();
    DbSource *source = nullptr;
    if (auto it = sourced().find(this); it != sourced().end()) {
        source = it->second;
        sourced().erase(it);
    }
    if (!db_)
        return;
    if (gone()) {
        db_.reset();
        return;
    }
    try {
        RawConnection c;
        const std::vector<std::string> open = opentransactions(c, db_->name());
        if (!open.empty()) {
            std::string which;
            for (const std::string &o : open)
                which += "\n    " + o;
            stopshard("case " + currentcase() + " left an open transaction in its database " + db_->name() + ":" +
                      which);
            // Ended here, so that the drop does not wait for them.
            for (const std::string &o : open)
                c.exec("kill connection " + o.substr(8, o.find(' ', 8) - 8));
            source = nullptr;
        }
    } catch (const std::exception &e) {
        if (!gone()) // (else said once already)
            ADD_FAILURE() << "could not look for open transactions in " << db_->name() << ": " << e.what();
        source = nullptr;
    }
    if (source)
        source->give(std::move(db_));
    db_.reset();
}

} // namespace ztest
