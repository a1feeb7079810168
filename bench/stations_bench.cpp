// Several workstations saving invoices at once. Each station is a process
// of its own with its own connection, as a shop's registers are; stations
// are spread round-robin over the servers given (one plain server, or the
// nodes of a cluster, see bench/cluster).
//
//   scripts/mariadb start DIR
//   ZOMREL_TEST_DB_DIR=DIR build/bench/stations_bench [--stations 1,2,5,10,20]
//       [--seconds 20] [--nodes DIR1,DIR2,...] [--shared 4] [--pool 500 --lines 50]
//
// Per stage (a number of stations) a fresh company database is made on the
// first server; every station saves 5-line invoices for the given time: 3
// lines of products of its own, 2 of products every station sells. With
// --pool, every stage runs twice: the invoices' lines (--lines of them,
// 50 by default) drawn from one pool of that many products every station
// sells ("shared"), then the same number of stations each selling products
// of its own ("own"); a line after the pair gives the shared goods' rate as
// a share of the own goods' rate. The stage prints saves a second, the
// median and 95th percentile of a save, the saves that failed for the user
// (with their messages), the tries the server ended and that were run
// again, the saves given up after their last try (and the most tries one
// save ran again), the server's row lock waits (their number and summed
// time in the stage, the longest since the server started, the deadlocks,
// their share of the stations' time, and the locks the saves waited for,
// sampled while they run: table, index and mode), and checks what must
// hold whatever the load: document numbers distinct, every journal
// balanced, no lot below zero and, with several servers, equal checksums
// of the tables on every one. The exit status is 1 when a check fails.
#include "app/companyconnection.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveretry.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "kit/db/statementhook.h"
#include "sales/engine/salesdocmodule.h"
#include "support/templatedb.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kOwnLines = 3;
constexpr int kSharedLines = 2;

struct Options {
    std::vector<int> stations{1, 2, 5, 10, 20};
    int seconds = 20;
    int shared = 4;
    int pool = 0;   // a shared pool instead of the mix of own and shared lines
    int lines = 50; // with a pool
    std::vector<std::string> nodes;
};

// What a station's invoices hold.
struct Goods {
    std::string kind = "mix"; // "mix", "shared" (from the pool) or "own"
    int lines = kOwnLines + kSharedLines;
    int shared = 4; // the mix's shared products, or the pool's size
};

std::vector<std::string> splitList(const std::string &s)
{
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string item;
    while (std::getline(in, item, ','))
        if (!item.empty())
            out.push_back(item);
    return out;
}

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

std::string ownProduct(int station, int i) { return "W" + std::to_string(station) + "_" + std::to_string(i); }
std::string sharedProduct(int i) { return "S" + std::to_string(i); }

// ---- one station -----------------------------------------------------------

// A save's statements as the station sent them: when each went and what it
// was (its first words), so that the stage can tell the time before the
// products' lock, waiting for it, and holding it.
struct tsent {
    double at = 0;
    std::string what;
    bool lock = false; // the statement that locks the invoice's products (the last such)
};

std::string statementlabel(const QByteArray &sql)
{
    // the verb and the table it names first
    const QList<QByteArray> words = sql.simplified().split(' ');
    std::string label = words.value(0).toLower().toStdString();
    for (int i = 1; i < words.size(); ++i) {
        const QByteArray w = words.at(i).toLower();
        if (w == "from" || w == "into" || w == "update" || (label == "update" && i == 1) ||
            (label == "delete" && w == "from")) {
            const QByteArray t = label == "update" && i == 1 ? w : words.value(i + 1).toLower();
            label += ' ' + t.left(t.indexOf('(') < 0 ? t.size() : t.indexOf('(')).toStdString();
            break;
        }
    }
    return label;
}

// The products of one invoice of a station.
std::vector<std::string> invoicecodes(const Goods &g, int station, std::mt19937 &rnd)
{
    std::vector<std::string> codes;
    if (g.kind == "own") {
        for (int i = 0; i < g.lines; ++i)
            codes.push_back(ownProduct(station, i));
        return codes;
    }
    if (g.kind == "shared") {
        // distinct products of the pool, in the order drawn
        std::vector<int> pool(static_cast<size_t>(g.shared));
        for (int i = 0; i < g.shared; ++i)
            pool[static_cast<size_t>(i)] = i;
        const int n = std::min(g.lines, g.shared);
        for (int i = 0; i < n; ++i) {
            const int j = i + static_cast<int>(rnd() % static_cast<unsigned>(g.shared - i));
            std::swap(pool[static_cast<size_t>(i)], pool[static_cast<size_t>(j)]);
            codes.push_back(sharedProduct(pool[static_cast<size_t>(i)]));
        }
        return codes;
    }
    for (int i = 0; i < kOwnLines; ++i)
        codes.push_back(ownProduct(station, i));
    // distinct shared products (a code twice on one invoice asks first)
    const int first = static_cast<int>(rnd() % static_cast<unsigned>(g.shared));
    for (int i = 0; i < std::min(kSharedLines, g.shared); ++i)
        codes.push_back(sharedProduct((first + i) % g.shared));
    return codes;
}

int runStation(const std::string &db, int station, int seconds, const Goods &goods, const std::string &out)
{
    kit::tmysqlconnection conn(QStringLiteral("wmysql"));
    ztest::opencompany(conn, db);
    // the isolation level the program runs in
    conn.executeDirect(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"));
    kit::SqlTransaction trans(&conn);
    tsalescontext c;
    c.userid = QStringLiteral("station%1").arg(station);
    c.right = [](const QString &id) { return id == QStringLiteral("053018") ? QVariant(true) : QVariant(); };
    c.defcurrency = QStringLiteral("IDR");
    c.units = {{QStringLiteral("PCS"), 1, {}, {}}};
    tsalesdocmodule doc(*salestransmode(1), &conn, &trans, c);
    doc.openlists();
    doc.sqlsales->setSql(doc.sqlsales->sql() + QStringLiteral(" limit 0"));
    doc.openlist();

    std::mt19937 rnd(static_cast<unsigned>(station * 7919 + 17));
    std::vector<double> took;
    std::map<std::string, int> errors;
    int failed = 0;
    quint64 most = 0; // the most tries one save ran again
    std::vector<tsent> sent;
    bool recording = false;
    kit::setstatementhook([&](const kit::tmysqlconnection &c, const QByteArray &sql) {
        if (!recording || &c != &conn)
            return;
        tsent t;
        t.at = now();
        t.what = statementlabel(sql);
        // the products locked alone, or with their lots in one statement
        t.lock = sql.contains(" for update") &&
                 (sql.contains(" from product where id in (") ||
                  sql.contains(" from product force index (primary) where product.id in ("));
        sent.push_back(std::move(t));
    });
    std::ofstream f(out);
    const double end = now() + seconds;
    while (now() < end) {
        doc.newdocument();
        if (doc.choosedivision(QStringLiteral("HO")) == tentry::refused)
            ++errors["number draw: " + (doc.message() + u' ' + doc.error()).simplified().left(150).toStdString()];
        doc.sqlsales->fieldByName(QStringLiteral("customerid"))->setAsString(QStringLiteral("C1"));
        doc.entercustomer();
        for (const std::string &code : invoicecodes(goods, station, rnd)) {
            doc.newline();
            QString q = QString::fromStdString(code);
            doc.checkproduct(q);
            doc.enterproduct(q);
            doc.enterqty(1, true);
            if (!doc.postline())
                throw std::runtime_error("line refused: " + code + " " + doc.message().toStdString());
        }
        sent.clear();
        recording = true;
        const double t0 = now();
        const quint64 retriedbefore = kit::saveretries();
        const bool ok = doc.save();
        const double t1 = now();
        recording = false;
        took.push_back(t1 - t0);
        // the last try's lock: before it, waiting for it, holding it
        size_t lock = sent.size();
        for (size_t i = 0; i < sent.size(); ++i)
            if (sent[i].lock)
                lock = i;
        if (ok && lock + 1 < sent.size()) {
            size_t first = lock;
            while (first > 0 && sent[first - 1].what != "start")
                --first;
            f << "phase " << sent[lock].at - (first > 0 ? sent[first - 1].at : t0) << ' '
              << sent[lock + 1].at - sent[lock].at << ' ' << t1 - sent[lock + 1].at << ' ' << sent.size() - lock - 1
              << "\n";
            for (size_t i = lock + 1; i < sent.size(); ++i)
                f << "held " << (i + 1 < sent.size() ? sent[i + 1].at : t1) - sent[i].at << ' ' << sent[i].what
                  << "\n";
        }
        most = std::max(most, kit::saveretries() - retriedbefore);
        if (!ok) {
            ++failed;
            ++errors[doc.error().simplified().left(160).toStdString()];
        }
    }
    kit::setstatementhook(nullptr);
    f << "failed " << failed << "\n";
    f << "retried " << kit::saveretries() << "\n";
    f << "givenup " << kit::savesgivenup() << "\n";
    f << "most " << most << "\n";
    for (const auto &[text, n] : errors)
        f << "error " << n << " " << text << "\n";
    for (double t : took)
        f << "took " << t << "\n";
    return 0;
}

// ---- the stages ------------------------------------------------------------

// The products in a few statements of many rows each, so the seed's time
// follows the number of products.
void seed(ztest::RawConnection &raw, int stations, const Goods &g)
{
    raw.exec("set foreign_key_checks=0");
    raw.exec("insert into customer (id,name,isactive,creditlimit,creditlimittype,taxable,pricelevel,receivableacc) "
             "values ('C1','Toko Maju',1,0,0,1,1,'12.001')");
    std::vector<std::string> codes;
    if (g.kind != "own")
        for (int i = 0; i < g.shared; ++i)
            codes.push_back(sharedProduct(i));
    if (g.kind != "shared")
        for (int s = 0; s < stations; ++s)
            for (int i = 0; i < (g.kind == "own" ? g.lines : kOwnLines); ++i)
                codes.push_back(ownProduct(s, i));
    constexpr size_t batch = 1000;
    for (size_t from = 0; from < codes.size(); from += batch) {
        std::string products = "insert into product (id,name,defunit,isactive,category,salesprice1,netpurchase,"
                               "taxtype,inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc) values ";
        std::string stock = "insert into inventory (transid,transdate,division,departement,productid,invin,invvalue,"
                            "reference,datereference,transtype) values ";
        for (size_t i = from; i < std::min(codes.size(), from + batch); ++i) {
            const std::string &p = codes[i];
            const char *comma = i > from ? "," : "";
            products += comma + ("('" + p + "','Product " + p +
                                 "','PCS',1,0,1000,600,1,'13.001','51.001','41.001','41.003','21.002')");
            stock += comma + ("('OPEN','2026-01-01','HO','WH','" + p + "',1000000,600,'OPEN','2026010100000000',99)");
        }
        raw.exec(products);
        raw.exec(stock);
    }
    raw.exec("set foreign_key_checks=1");
}

// The server's row lock figures since it started.
struct LockWaits {
    double waits = 0, time = 0, longest = 0, deadlocks = 0;
};

LockWaits lockwaits(ztest::RawConnection &raw)
{
    auto status = [&](const char *name) {
        return std::stod("0" + raw.value(std::string("select variable_value from information_schema.global_status "
                                                     "where variable_name='") +
                                         name + "'"));
    };
    LockWaits w;
    w.waits = status("INNODB_ROW_LOCK_WAITS");
    w.time = status("INNODB_ROW_LOCK_TIME");
    w.longest = status("INNODB_ROW_LOCK_TIME_MAX");
    w.deadlocks = status("INNODB_DEADLOCKS");
    return w;
}

struct StageResult {
    int saved = 0;
    int failed = 0;
    quint64 retried = 0, givenup = 0, most = 0;
    double p50 = 0, p95 = 0;
    std::map<std::string, int> errors;
    // the saves' time before the products' lock, waiting for it and holding
    // it; the statements sent while holding it, per save
    std::vector<double> before, wait, held;
    double heldstatements = 0;
    std::map<std::string, std::pair<double, int>> heldby; // label -> summed time, count
};

double percentile(std::vector<double> v, int p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * static_cast<size_t>(p) / 100)];
}

StageResult collect(const std::vector<std::string> &files)
{
    StageResult r;
    std::vector<double> took;
    for (const std::string &name : files) {
        std::ifstream f(name);
        std::string word;
        while (f >> word) {
            if (word == "failed") {
                int n = 0;
                f >> n;
                r.failed += n;
            } else if (word == "retried" || word == "givenup") {
                quint64 n = 0;
                f >> n;
                (word == "retried" ? r.retried : r.givenup) += n;
            } else if (word == "most") {
                quint64 n = 0;
                f >> n;
                r.most = std::max(r.most, n);
            } else if (word == "error") {
                int n = 0;
                f >> n;
                std::string text;
                std::getline(f, text);
                r.errors[text] += n;
            } else if (word == "phase") {
                double b = 0, w = 0, h = 0, n = 0;
                f >> b >> w >> h >> n;
                r.before.push_back(b);
                r.wait.push_back(w);
                r.held.push_back(h);
                r.heldstatements += n;
            } else if (word == "held") {
                double t = 0;
                f >> t;
                std::string label;
                std::getline(f, label);
                auto &[sum, n] = r.heldby[label];
                sum += t;
                ++n;
            } else if (word == "took") {
                double t = 0;
                f >> t;
                took.push_back(t);
            }
        }
        std::remove(name.c_str());
    }
    std::sort(took.begin(), took.end());
    r.saved = static_cast<int>(took.size()) - r.failed;
    if (!took.empty()) {
        r.p50 = took[took.size() / 2];
        r.p95 = took[std::min(took.size() - 1, took.size() * 95 / 100)];
    }
    return r;
}

// The checks that hold under any load; returns the lines of what broke.
std::vector<std::string> invariants(ztest::RawConnection &raw)
{
    std::vector<std::string> broken;
    const std::string dup = raw.value("select count(*) from (select salesid from sales group by salesid "
                                      "having count(*)>1) d");
    if (dup != "0")
        broken.push_back(dup + " numbers given twice");
    const std::string empty = raw.value("select count(*) from sales where salesid=''");
    if (empty != "0")
        broken.push_back(empty + " documents without a number");
    const std::string unbalanced = raw.value(
        "select count(*) from (select jtid from journaltrans group by jtid "
        "having abs(sum(debit)-sum(credit))>0.005) j");
    if (unbalanced != "0")
        broken.push_back(unbalanced + " unbalanced journals");
    const std::string negative = raw.value(
        "select count(*) from (select productid from inventory group by productid,division,departement "
        "having sum(invin-invout)<-0.0001) n");
    if (negative != "0")
        broken.push_back(negative + " lots below zero");
    const std::string orphan = raw.value(
        "select count(*) from sales s where not exists (select 1 from salesdetail d where d.salesid=s.salesid)");
    if (orphan != "0")
        broken.push_back(orphan + " headers without lines");
    return broken;
}

std::string tablesums(const std::string &db)
{
    kit::tmysqlconnection conn(QStringLiteral("wmysql"));
    ztest::opencompany(conn, db);
    try {
        conn.executeDirect(QStringLiteral("SET SESSION wsrep_sync_wait=1")); // a node waits until it applied all
    } catch (const std::exception &) {
    }
    std::string all;
    for (const char *t : {"inventory", "journaltrans", "sales", "salesdetail", "division"}) {
        kit::SqlQuery q(QStringLiteral("sum"), &conn);
        q.setSql(QStringLiteral("checksum table %1 extended").arg(QString::fromLatin1(t)));
        q.open();
        // the table's name, then its sum
        all += std::string(t) + "=" + q.field(1)->asString().toStdString() + ";";
    }
    return all;
}

// The machine's load over the last minute (the run queue, /proc/loadavg),
// or -1 where it cannot be read.
double loadaverage()
{
    std::ifstream f("/proc/loadavg");
    double load = -1;
    return f >> load ? load : -1;
}

int runStages(const Options &o, const char *self)
{
    int status = 0;
    // a rate that does not grow with the stations is read against the cores
    // and what else kept them busy
    std::printf("cores online: %ld; load average at the start %.1f\n", ::sysconf(_SC_NPROCESSORS_ONLN),
                loadaverage());
    std::printf("%-9s %-6s %7s %9s %9s %9s %7s %8s %5s %8s %7s %9s %8s %5s  %s\n", "stations", "goods", "saves",
                "saves/s", "p50 ms", "p95 ms", "failed", "retried", "most", "givenup", "waits", "waited ms", "max ms",
                "dead", "checks");
    std::vector<Goods> kinds;
    if (o.pool > 0) {
        kinds.push_back({"shared", o.lines, o.pool});
        kinds.push_back({"own", o.lines, o.pool});
    } else {
        kinds.push_back({"mix", kOwnLines + kSharedLines, o.shared});
    }
    for (int n : o.stations) {
        std::map<std::string, double> rates;
        for (const Goods &goods : kinds) {
            ztest::TestDatabase db;
            {
                ztest::RawConnection raw(db.name());
                ztest::TemplateDatabase::instance().copyTo(raw, db.name());
                seed(raw, n, goods);
            }
            LockWaits before;
            {
                ztest::RawConnection raw(db.name());
                before = lockwaits(raw);
            }
            std::vector<pid_t> kids;
            std::vector<std::string> files;
            for (int s = 0; s < n; ++s) {
                const std::string file = "/tmp/zomrel-station-" + std::to_string(::getpid()) + "-" + std::to_string(s);
                files.push_back(file);
                const std::string node = o.nodes[static_cast<size_t>(s) % o.nodes.size()];
                const pid_t pid = ::fork();
                if (pid == 0) {
                    ::setenv("ZOMREL_TEST_DB_DIR", node.c_str(), 1);
                    const std::string st = std::to_string(s), secs = std::to_string(o.seconds),
                                      sh = std::to_string(goods.shared), li = std::to_string(goods.lines);
                    ::execl(self, self, "--worker", db.name().c_str(), st.c_str(), secs.c_str(), sh.c_str(),
                            file.c_str(), li.c_str(), goods.kind.c_str(), static_cast<char *>(nullptr));
                    std::_Exit(127);
                }
                kids.push_back(pid);
            }
            // While the stations run, the locks their saves wait for, a few
            // times a second: the table, index and mode of each lock asked
            // for and not granted yet.
            bool crashed = false;
            std::map<std::string, int> waitedon;
            int samples = 0;
            {
                ztest::RawConnection raw(db.name());
                const std::string ask =
                    "select concat(l.lock_table,' ',ifnull(l.lock_index,'-'),' ',l.lock_mode) from "
                    "information_schema.innodb_lock_waits w join information_schema.innodb_locks l on "
                    "l.lock_id=w.requested_lock_id where l.lock_table like '`" +
                    db.name() + "`.%'";
                size_t running = kids.size();
                std::vector<bool> done(kids.size(), false);
                while (running > 0) {
                    for (size_t k = 0; k < kids.size(); ++k) {
                        int ws = 0;
                        if (done[k] || ::waitpid(kids[k], &ws, WNOHANG) != kids[k])
                            continue;
                        done[k] = true;
                        --running;
                        if (!WIFEXITED(ws) || WEXITSTATUS(ws) != 0)
                            crashed = true;
                    }
                    if (running == 0)
                        break;
                    ++samples;
                    for (const std::string &lock : raw.column(ask))
                        ++waitedon[lock.substr(lock.find('.') + 1)];
                    ::usleep(200000);
                }
            }
            StageResult r = collect(files);
            std::vector<std::string> broken;
            LockWaits after;
            {
                ztest::RawConnection raw(db.name());
                after = lockwaits(raw);
                try {
                    raw.exec("set session wsrep_sync_wait=1");
                } catch (const std::exception &) {
                }
                broken = invariants(raw);
            }
            if (crashed)
                broken.push_back("a station stopped with an error");
            if (o.nodes.size() > 1) {
                std::string first;
                for (size_t k = 0; k < o.nodes.size(); ++k) {
                    ::setenv("ZOMREL_TEST_DB_DIR", o.nodes[k].c_str(), 1);
                    // serverParams() is read once per process: ask a child
                    int pipefd[2];
                    if (::pipe(pipefd) != 0)
                        throw std::runtime_error("pipe");
                    const pid_t pid = ::fork();
                    if (pid == 0) {
                        ::close(pipefd[0]);
                        ::dup2(pipefd[1], 1);
                        ::execl(self, self, "--checksum", db.name().c_str(), static_cast<char *>(nullptr));
                        std::_Exit(127);
                    }
                    ::close(pipefd[1]);
                    std::string sums;
                    char buf[512];
                    ssize_t got;
                    while ((got = ::read(pipefd[0], buf, sizeof buf)) > 0)
                        sums.append(buf, static_cast<size_t>(got));
                    ::close(pipefd[0]);
                    ::waitpid(pid, nullptr, 0);
                    if (k == 0)
                        first = sums;
                    else if (sums != first)
                        broken.push_back("node " + std::to_string(k + 1) + " differs: " + sums + " vs " + first);
                }
                ::setenv("ZOMREL_TEST_DB_DIR", o.nodes[0].c_str(), 1);
            }
            rates[goods.kind] = r.saved / double(o.seconds);
            // the longest wait is the server's since it started
            std::printf("%-9d %-6s %7d %9.1f %9.1f %9.1f %7d %8llu %5llu %8llu %7.0f %9.0f %8.0f %5.0f  %s\n", n,
                        goods.kind.c_str(), r.saved, r.saved / double(o.seconds), r.p50 * 1e3, r.p95 * 1e3, r.failed,
                        static_cast<unsigned long long>(r.retried), static_cast<unsigned long long>(r.most),
                        static_cast<unsigned long long>(r.givenup), after.waits - before.waits,
                        after.time - before.time, after.longest, after.deadlocks - before.deadlocks,
                        broken.empty() ? "ok" : "BROKEN");
            std::printf("          load average at the stage's end %.1f\n", loadaverage());
            // the stations' time spent waiting for row locks, and what for
            // (the stations waiting at a sample, on average, per lock)
            std::printf("          row lock waits: %.0f%% of the stations' time", (after.time - before.time) /
                                                                                    (10.0 * n * o.seconds));
            std::vector<std::pair<int, std::string>> on;
            for (const auto &[lock, k] : waitedon)
                on.emplace_back(k, lock);
            std::sort(on.rbegin(), on.rend());
            for (size_t k = 0; k < std::min<size_t>(on.size(), 4); ++k)
                std::printf("%s %s %.1f", k ? "," : "; waiting on", on[k].second.c_str(),
                            on[k].first / double(std::max(samples, 1)));
            std::printf("\n");
            for (const auto &[text, k] : r.errors)
                std::printf("          %d x%s\n", k, text.c_str());
            if (!r.held.empty()) {
                // where a save's time goes: before the lock, waiting, holding
                const double saves = static_cast<double>(r.held.size());
                std::printf("          p50/p95 ms: before the lock %.0f/%.0f, waiting for it %.0f/%.0f, holding it "
                            "%.1f/%.1f (%.1f statements)\n",
                            percentile(r.before, 50) * 1e3, percentile(r.before, 95) * 1e3,
                            percentile(r.wait, 50) * 1e3, percentile(r.wait, 95) * 1e3,
                            percentile(r.held, 50) * 1e3, percentile(r.held, 95) * 1e3, r.heldstatements / saves);
                std::vector<std::pair<double, std::string>> by;
                for (const auto &[label, v] : r.heldby)
                    by.emplace_back(v.first / saves, label);
                std::sort(by.rbegin(), by.rend());
                std::string top;
                for (size_t k = 0; k < std::min<size_t>(by.size(), 8); ++k) {
                    char part[160];
                    std::snprintf(part, sizeof part, "%s%s %.1f", k ? ", " : "", by[k].second.c_str(),
                                  by[k].first * 1e3);
                    top += part;
                }
                std::printf("          held, ms a save:%s\n", top.c_str());
            }
            for (const std::string &b : broken)
                std::printf("          %s\n", b.c_str());
            std::fflush(stdout);
            if (!broken.empty())
                status = 1;
        }
        if (rates.count("shared") && rates["own"] > 0)
            std::printf("%-9d shared goods at %.2f of the own goods' rate\n", n, rates["shared"] / rates["own"]);
        std::fflush(stdout);
    }
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 8 && args[0] == "--worker") {
            Goods g;
            g.shared = std::stoi(args[4]);
            g.lines = std::stoi(args[6]);
            g.kind = args[7];
            return runStation(args[1], std::stoi(args[2]), std::stoi(args[3]), g, args[5]);
        }
        if (args.size() == 2 && args[0] == "--checksum") {
            std::fputs(tablesums(args[1]).c_str(), stdout);
            return 0;
        }
        Options o;
        for (size_t i = 0; i + 1 < args.size(); i += 2) {
            if (args[i] == "--stations") {
                o.stations.clear();
                for (const std::string &s : splitList(args[i + 1]))
                    o.stations.push_back(std::stoi(s));
            } else if (args[i] == "--seconds") {
                o.seconds = std::stoi(args[i + 1]);
            } else if (args[i] == "--pool") {
                o.pool = std::max(0, std::stoi(args[i + 1]));
            } else if (args[i] == "--lines") {
                o.lines = std::max(1, std::stoi(args[i + 1]));
            } else if (args[i] == "--shared") {
                o.shared = std::max(1, std::stoi(args[i + 1]));
            } else if (args[i] == "--nodes") {
                o.nodes = splitList(args[i + 1]);
            } else {
                std::fprintf(stderr, "stations_bench: unknown option %s\n", args[i].c_str());
                return 2;
            }
        }
        if (o.nodes.empty()) {
            const char *dir = std::getenv("ZOMREL_TEST_DB_DIR");
            if (!dir) {
                std::fprintf(stderr, "stations_bench: set ZOMREL_TEST_DB_DIR or give --nodes\n");
                return 2;
            }
            o.nodes.push_back(dir);
        }
        ::setenv("ZOMREL_TEST_DB_DIR", o.nodes[0].c_str(), 1);
        return runStages(o, "/proc/self/exe");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "stations_bench: %s\n", e.what());
        return 1;
    }
}
