// Recalculating running rents: 500 open-ended rents brought up to the clock
// by the rental desk (each its item locked and written, its order opened,
// its line repriced by time and saved through the sales module) beside the
// same 500 one-line orders opened and saved by the sales module alone with
// a new quantity. Needs the test server: run through
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/rentdesk_bench
// The last line prints the ratio (aim: below 1.5).
#include "app/companyconnection.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "rental/engine/rentdesk.h"
#include "support/templatedb.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr int kRents = 500;

double wallNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The fixture lives in locals of main, declared so that each comes after what it uses. They
    // are destroyed in reverse: the sales module and the desk first, then the transaction and the
    // connection, the database last.
    auto db = std::make_unique<ztest::TestDatabase>();
    auto raw = std::make_unique<ztest::RawConnection>(db->name());
    ztest::TemplateDatabase::instance().copyTo(*raw, db->name());
    // Lets the fixture rows go in without regard to their references. It applies to the raw
    // connection's session and is switched back on when the rows are in.
    raw->exec("set foreign_key_checks=0");
    raw->exec("update currencies set rate=1 where id='IDR'");
    raw->exec("insert into customer (id,name,isactive,creditlimit,creditlimittype,taxable,pricelevel,receivableacc) "
              "values ('C1','Budi',1,0,0,0,1,'12.001')");
    raw->exec("insert into salesman (id,name,isactive) values ('S1','Anton',1)");
    // An hour is 60 of the base unit. The same two units are given to the context in c.units
    // below, and both places have to agree.
    raw->exec("insert into units (unit,quantity,qtyfrom,description) values ('BMIN',1,'BMIN',''),('BHOUR',60,'BMIN','')");
    raw->exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,taxtype) values "
              "('SVC1','Table hour','BHOUR','BMIN',1,1,60000,0)");
    raw->exec("insert into rentproductgroup (id,name,mainunit,remainingunit,roundmethod,multiplier) values "
              "('G1','Tables',1,0,0,1)");
    // The ids are padded to four digits, T0001 to T0500; the loop that starts the rents builds
    // them in the same form.
    raw->exec("insert into rentproduct (id,name,groupid,status,productid,productmainunit,productremainingunit) "
              "select concat('T',lpad(seq,4,'0')),'Table','G1',0,'SVC1','BHOUR','BMIN' from seq_1_to_" +
              std::to_string(kRents));
    raw->exec("update division set frmsalesorderid='I/SO-%0:6.6d',salesorderidno=0 where id='HO'");
    raw->exec("set foreign_key_checks=1");
    kit::tmysqlconnection conn(QStringLiteral("wmysql"));
    ztest::opencompany(conn, db->name());
    kit::SqlTransaction trans(&conn);
    tsalescontext c;
    c.userid = QStringLiteral("bench");
    c.defcurrency = QStringLiteral("IDR");
    c.units = {{QStringLiteral("BMIN"), 1, QStringLiteral("BMIN"), {}}, {QStringLiteral("BHOUR"), 60, QStringLiteral("BMIN"), {}}};
    // The desks read this variable as their clock. It is captured by reference, so adding to it
    // moves their time on without any waiting, and it has to outlive them.
    QDateTime now(QDate(2026, 3, 5), QTime(8, 0));
    {
        // Starting the rents is preparation and is not timed. This desk ends with the block, and
        // the recalculation is measured on a new one.
        rental::trentdesk desk(&conn, &trans, c);
        desk.division = QStringLiteral("HO");
        desk.clock = [&now] { return now; };
        for (int i = 1; i <= kRents; ++i) {
            auto s = desk.preparestart(QStringLiteral("T%1").arg(i, 4, 10, QLatin1Char('0')));
            // An item that cannot be started ends the run, since the comparison needs all 500
            // rents.
            if (!s)
                throw std::runtime_error("no start");
            s->customerid = QStringLiteral("C1");
            s->salesmanid = QStringLiteral("S1");
            s->currency = QStringLiteral("IDR");
            // Marks the rent as open-ended; an end time one hour on is filled in all the same.
            s->unlimited = true;
            s->price = 60000;
            s->endtime = now.addSecs(3600);
            if (!desk.applystart(*s))
                throw std::runtime_error(desk.message().toStdString() + " " + desk.error().toStdString());
        }
    }
    rental::trentdesk desk(&conn, &trans, c);
    desk.division = QStringLiteral("HO");
    desk.clock = [&now] { return now; };
    // Works on the same connection and transaction object as the desk, so the two sides differ in
    // the work done and not in the session.
    tsalesdocmodule bare(*salestransmode(3), &conn, &trans, c);
    bare.openlists();
    // Read once before the timing, so the bare side does not pay for finding its orders. These are
    // the orders the rents above were started with.
    QStringList orders;
    {
        kit::SqlQuery q(QStringLiteral("q"), &conn);
        q.setSql(QStringLiteral("select salesid from salesorder order by salesid"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            orders << q.field(0)->asString();
    }
    const int rounds = 4;
    double recalc = 0, saves = 0;
    for (int k = 0; k < rounds; ++k)
        for (int side = 0; side < 2; ++side) {
            // The desk goes first in even rounds and second in odd ones.
            const bool rental = (side == 0) == (k % 2 == 0);
            // Moves on before each side's turn, so time has passed whenever the desk recalculates.
            // Its turns come at 9:00, 12:00, 13:00 and 16:00, and the eight steps stay within the
            // one day.
            now = now.addSecs(3600);
            const double t0 = wallNow();
            if (rental) {
                // The count is checked so that a round in which some rents were passed over cannot
                // be timed as a full one.
                if (desk.recalculate() != kRents)
                    throw std::runtime_error("not every rent was recalculated: " + desk.message().toStdString());
            } else {
                for (const QString &id : orders) {
                    // The document is opened and put into editing before its datasets are touched.
                    // Each order has a single line, so going to the first is enough, and the line
                    // is posted before the save.
                    bare.opendocument(id);
                    bare.startedit();
                    bare.sqlsales->edit();
                    kit::DataSet *d = bare.sqlsalesdetail;
                    d->first();
                    d->edit();
                    bare.enterrentamounts(k + 2 + side, 60000, QString(), 0);
                    bare.postline();
                    if (!bare.save())
                        throw std::runtime_error("a bare save failed: " + bare.message().toStdString());
                }
            }
            (rental ? recalc : saves) += wallNow() - t0;
        }
    // Both times are averages over the 4 rounds for all 500 rents together, not per rent. Missing
    // the aim adds a note to the line, and the program still returns 0.
    std::printf("%d rents: recalculated %.0f ms, bare one-line order saves %.0f ms; ratio %.2f (aim below 1.5)%s\n",
                kRents, recalc / rounds * 1e3, saves / rounds * 1e3, recalc / saves,
                recalc / saves < 1.5 ? "" : "  OVER THE AIM");
    return 0;
}
