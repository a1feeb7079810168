// The tax-invoice export and the receivable schedule against the bare
// queries under them. Needs the test server: run through
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/analysis_bench
// - 20,000 sales lines (5,000 invoices of 4 lines): selection, rows and the
//   file written beside the bare selection fetched (aim: below 2);
// - 5,000 open invoices: the receivable tab (a balance per invoice, the
//   period rows) beside one grouped query of their balances (aim: below 3).
#include "app/companyconnection.h"
#include "app/dmcustomerbalance.h"
#include "dataentry/eximdata.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "reports/engine/efaktur.h"
#include "reports/finance/dmanalysis.h"
#include "reports/finance/repefaktur.h"
#include "support/templatedb.h"

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// The titles in main spell out 5,000 invoices and 20,000 lines as fixed text, so they have to
// change along with these two constants.
constexpr int kInvoices = 5000;
constexpr int kLinesPerInvoice = 4;

// Later members are built on earlier ones: the transaction on the connection, the module on both.
// main therefore releases them from the module back to the database.
struct Env {
    std::unique_ptr<ztest::TestDatabase> db;
    std::unique_ptr<ztest::RawConnection> raw;
    std::unique_ptr<kit::tmysqlconnection> conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    std::unique_ptr<tdmanalysismo> module;
    QTemporaryDir dir;
    reports::treportrequest request;
};

// Builds the company on the first call and hands out the same one afterwards. A set db pointer is
// the sign that it exists, so a call made after db has been released would build a new database.
Env &env()
{
    static Env e;
    if (e.db)
        return e;
    e.db = std::make_unique<ztest::TestDatabase>();
    e.raw = std::make_unique<ztest::RawConnection>(e.db->name());
    ztest::TemplateDatabase::instance().copyTo(*e.raw, e.db->name());
    auto &r = *e.raw;
    // The template's own rows are deleted and new ones put in without regard to the order foreign
    // keys would demand. The setting belongs to this session and is turned back on after the last
    // insert.
    r.exec("set foreign_key_checks=0");
    r.exec("delete from division");
    r.exec("delete from departement");
    r.exec("delete from taxes");
    r.exec("insert into division (id,isgroup) values ('HO',0)");
    r.exec("insert into departement (id,division,isactive) values ('WH','HO',1)");
    r.exec("insert into taxes (id,name,percent,inclusive,tax_code) values (1,'PPN',11,0,'01')");
    r.exec("insert into customer (id,name,address,taxid) select concat('C',seq),concat('Customer ',seq),"
           "'Jl. Raya 1, Jakarta','01.234.567.8-901.000' from seq_1_to_100");
    r.exec("insert into product (id,name,taxtype) select concat('P',seq),concat('Product ',seq),1 from seq_1_to_4");
    const std::string n = std::to_string(kInvoices);
    // The seq_1_to_N tables are MariaDB's sequence engine, which yields the numbers without a
    // stored table. seq%28 spreads the dates over 1 to 28 March 2026, inside the period requested
    // below, and the number is padded to six digits, as in S000001.
    r.exec("insert into sales (salesid,salesidref,kind,salestype,customerid,billto,salesdate,salestime,duedays,"
           "currtrans,ratedefault,rateused,division,taxprintid) select concat('S',lpad(seq,6,'0')),"
           "concat('S',lpad(seq,6,'0')),0,2,concat('C',1+seq%100),concat('C',1+seq%100),"
           "date_add('2026-03-01',interval seq%28 day),'10:00:00',30,'IDR',1,1,'HO',"
           "concat('010.000-26.',lpad(seq,8,'0')) from seq_1_to_" + n);
    r.exec("insert into salesdetail (salesid,salesidref,transdate,productid,unit,price,salesqty,valuedisc,departement)"
           " select s.salesid,s.salesid,s.salesdate,concat('P',p.seq),'PCS',1000+p.seq,1+p.seq,p.seq,'WH' "
           "from sales s join seq_1_to_" + std::to_string(kLinesPerInvoice) + " p");
    r.exec("set foreign_key_checks=1");
    e.conn = std::make_unique<kit::tmysqlconnection>(QStringLiteral("wmysql"));
    ztest::opencompany(*e.conn, e.db->name());
    e.trans = std::make_unique<kit::SqlTransaction>(e.conn.get());
    // A global plain pointer that nothing here owns; main deletes it by hand, before the
    // transaction and connection it was given.
    dmcustomerbalancemo = new tdmcustomerbalancemo(e.conn.get(), e.trans.get());
    e.module = std::make_unique<tdmanalysismo>(nullptr, e.conn.get(), e.trans.get());
    e.request.date1 = QDate(2026, 3, 1);
    e.request.date2 = QDate(2026, 3, 31);
    e.request.currency = QStringLiteral("IDR");
    return e;
}

// Runs the same statement as exportfile and steps through the rows without reading a field, so the
// ratio of the two shows what reading, computing and writing add.
int bareselection()
{
    Env &e = env();
    kit::SqlQuery q(QStringLiteral("sqlSales"), e.conn.get(), e.trans.get());
    const reports::tsqlandparams s = reports::efakturselectionsql(e.request, 1);
    q.setSql(s.sql);
    for (const auto &[name, value] : s.params)
        q.setParam(name, value);
    q.open();
    int n = 0;
    for (q.first(); !q.eof(); q.next())
        ++n;
    return n;
}

int exportfile()
{
    Env &e = env();
    kit::SqlQuery q(QStringLiteral("sqlSales"), e.conn.get(), e.trans.get());
    const reports::tsqlandparams s = reports::efakturselectionsql(e.request, 1);
    q.setSql(s.sql);
    for (const auto &[name, value] : s.params)
        q.setParam(name, value);
    q.open();
    std::vector<reports::tefakturline> lines;
    // The order of the names is the order in which the loop below fills tefakturline: 0 to 8 are
    // read as text, 9 to 11 as numbers. A name moved here has to move there too.
    kit::Field *fs[12];
    const char *names[] = {"salesid", "sales_date", "taxprintid", "customerid", "customername", "address", "npwp",
                           "productid", "productname", "price", "valuedisc", "salesqty"};
    // Looked up once before the loop, so the search by name is not repeated for 20,000 rows.
    for (int i = 0; i < 12; ++i)
        fs[i] = q.fieldByName(QString::fromLatin1(names[i]));
    for (q.first(); !q.eof(); q.next())
        lines.push_back({fs[0]->asString(), fs[1]->asString(), fs[2]->asString(), fs[3]->asString(),
                         fs[4]->asString(), fs[5]->asString(), fs[6]->asString(), fs[7]->asString(),
                         fs[8]->asString(), fs[9]->asFloat(), fs[10]->asFloat(), fs[11]->asFloat()});
    reports::tefakturtax tax;
    tax.percent = 11;
    const reports::tefakturrows rows = reports::efakturrows(lines, tax, {});
    tefakturset ds(QStringLiteral("locEfaktur"));
    ds.load(rows.rows);
    std::vector<int> fields;
    // Picks all columns of the set, in their own order.
    for (int i = 0; i < ds.fieldCount(); ++i)
        fields.push_back(i);
    exportdelimited(ds, e.dir.filePath(QStringLiteral("efaktur.csv")), QLatin1Char(','), fields, eximrange::allrows);
    return int(rows.rows.size());
}

int receivabletab()
{
    Env &e = env();
    tdueoptions o;
    // Ten years in days, far beyond the 30 due days the invoices carry.
    o.daysahead = 3650;
    const QDate today = QDate::currentDate();
    return e.module->schedule(reports::tanalysisside::receivable, o, {QStringLiteral("HO")}, today, today).count;
}

int groupedbalances()
{
    Env &e = env();
    kit::SqlQuery q(QStringLiteral("sqlgrouped"), e.conn.get(), e.trans.get());
    // Does the sum on the server in one grouped statement; it is the bare side for both the
    // receivable tab and the balance module.
    q.setSql(QStringLiteral("select s.salesid,sum(d.salesqty*d.price-d.valuedisc+d.salestax) as balance from sales s "
                            "join salesdetail d on d.salesidref=s.salesid where s.kind in (0,2) and s.paidinfull=0 "
                            "and s.division='HO' group by s.salesid order by s.salesid"));
    q.open();
    int n = 0;
    for (q.first(); !q.eof(); q.next())
        ++n;
    return n;
}

// The balances of every open invoice through the module's grouped statement
// alone (what the receivable tab spends on balances).
int modulebalances()
{
    Env &e = env();
    QStringList ids;
    // Has to give the same ids as the lpad in env(): 1 becomes S000001. Other ids would match no
    // invoice.
    for (int i = 1; i <= kInvoices; ++i)
        ids << QStringLiteral("S%1").arg(i, 6, 10, QLatin1Char('0'));
    return int(dmcustomerbalancemo
                   ->balances({}, ids, {}, QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")), {}, true, 1, {})
                   .size());
}

// Seconds from the steady clock, which does not jump when the system time is set; only differences
// between two readings mean anything.
double wallNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Both sides return a row count, and a count of 0 or less throws, so a side that found no data
// cannot pass as a fast one. main does not catch it, so the program ends there.
void compare(const char *what, int (*mine)(), int (*bare)(), double aim, int rounds)
{
    double a = 0, b = 0;
    for (int k = 0; k < rounds; ++k)
        for (int side = 0; side < 2; ++side) {
            // The sides swap places each round: in round 0 mine runs first, in round 1 bare does.
            // Caches warmed by the first run thus do not favour the same side every time.
            const bool first = (side == 0) == (k % 2 == 0);
            const double t0 = wallNow();
            if ((first ? mine() : bare()) <= 0)
                throw std::runtime_error("a side found nothing");
            (first ? a : b) += wallNow() - t0;
        }
    // The ratio is that of the summed times. Missing the aim only adds a note; the exit code stays
    // 0.
    std::printf("%s: %.1f ms beside %.1f ms; ratio %.2f (aim below %.0f)%s\n", what, a / rounds * 1e3,
                b / rounds * 1e3, a / b, aim, a / b < aim ? "" : "  OVER THE AIM");
}

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before QApplication is made, which picks its platform then; with it no display
    // is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    env(); // the company is made before anything is timed
    compare("e-Faktur export of 20,000 lines", exportfile, bareselection, 2, 5);
    compare("receivable tab over 5,000 invoices", receivabletab, groupedbalances, 3, 3);
    compare("the balance module's grouped balances of 5,000 invoices", modulebalances, groupedbalances, 3, 3);
    // The module goes first, then the balance object, and the transaction before the connection it
    // works on.
    env().module.reset();
    delete dmcustomerbalancemo;
    dmcustomerbalancemo = nullptr;
    env().trans.reset();
    env().conn.reset();
    env().raw.reset();
    // Last, because env() takes an empty db as a call to build: released earlier, the next env()
    // here would set up a whole new company.
    env().db.reset();
    return 0;
}
