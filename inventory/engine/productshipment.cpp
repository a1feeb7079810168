/*
 * Builds a shipment as a standalone SQLite file in two phases, so that a half-written file does
 * not appear under the chosen name. writepending() fills a neighbouring ".part" file inside one
 * transaction and then remembers both names; publish() renames it over the target. The member
 * temp_ carries the state between the calls: while it is set, a complete file waits on disk, and
 * discard() or the destructor removes that file if it is not published. Dates go into the file as
 * day numbers through the two shipmentdays() overloads.
 */
#include "inventory/engine/productshipment.h"

#include "app/version.h"
#include "kit/db/sqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <stdexcept>

namespace {

// Day zero of the numbering: 1 January 1900 becomes 2 and 1 January 2000 becomes 36526. Earlier
// dates come out negative.
const QDate dayzero(1899, 12, 30);

std::string utf8(const QString &s) { return s.toStdString(); }

} // namespace

// An invalid date gives 0, because daysTo() returns 0 for one, and 0 also stands for day zero
// itself. A caller with an optional date has to test it first.
double shipmentdays(const QDate &day) { return static_cast<double>(dayzero.daysTo(day)); }

double shipmentdays(const QDateTime &at)
{
    // A day has 86400000 milliseconds, so 18:00 (64800000) adds 0.75 and 1 January 2000 18:00
    // becomes 36526.75. The date and time are taken as the QDateTime holds them, without a change
    // of time zone.
    return shipmentdays(at.date()) + at.time().msecsSinceStartOfDay() / 86400000.0;
}

QString shipmentcreatescript()
{
    // The column names here and in the insert statements of writepending() must stay in step. The
    // schema version is joined into the SQL text unescaped, so it must not contain a single quote.
    return QStringLiteral(
               "create table version (version text, kind integer);"
               "create table inventory (id integer primary key autoincrement, transid varchar(30),transdate real,"
               "departement varchar(10),division varchar(10),supplier varchar(15),productid varchar(30),"
               "productname varchar(100),snproduct varchar(100),expireddate real,invin real,invout real,"
               "invvalue real,reference varchar(15),datereference varchar(16),transtype integer,memo varchar(200),"
               "isempty integer,usercreate varchar(16),useredit varchar(16));"
               "create table journaltrans (id integer primary key autoincrement,jtid varchar(30),jtdate real,"
               "memo varchar(100),accountid varchar(15),debit real,credit real,division varchar(10),"
               "reftransaction varchar(50),usercreate varchar(16),useredit varchar(16));"
               "insert into version (version,kind) values ('") +
           schemaversion + QStringLiteral("',2);");
}

tshipmentfile::~tshipmentfile() { discard(); }

QString tshipmentfile::checkwritable(const QString &filename)
{
    if (filename.trimmed().isEmpty())
        return QStringLiteral("no file name");
    const QFileInfo info(filename);
    if (info.isDir())
        return filename;
    const QDir dir = info.absoluteDir();
    if (!dir.exists())
        return dir.path();
    if (info.exists() && !info.isWritable())
        return filename;
    // Creating a real file tests the folder itself. This matters even when the target exists and
    // is writable, since the pending file is a new one beside it. QTemporaryFile removes the probe
    // when it goes out of scope.
    QTemporaryFile probe(dir.filePath(QStringLiteral(".zomrel-probe-XXXXXX")));
    if (!probe.open())
        return dir.path();
    return {};
}

void tshipmentfile::writepending(const QString &filename, const tshipmentcontent &content)
{
    discard();
    const QString temp = filename + QStringLiteral(".part");
    // A ".part" file left by an interrupted run already has the tables, and "create table" would
    // fail on it.
    QFile::remove(temp);
    try {
        // The database objects live inside the try block, so they are destroyed before the handler
        // removes the file; some platforms refuse to delete an open file.
        kit::SqliteDatabase db(utf8(temp), kit::SqliteOpenMode::Create);
        kit::SqliteTransaction work(db);
        db.execute(utf8(shipmentcreatescript()));
        // The check the receiver compares with what it read.
        db.execute("create table shipmentcheck (inventoryrows integer, journalrows integer, totalin real, "
                   "totaldebit real)");
        kit::SqliteStatement st = db.prepare(
            "insert into inventory (transid,transdate,departement,division,supplier,productid,productname,"
            "snproduct,expireddate,invin,invout,invvalue,reference,datereference,transtype,memo,isempty,"
            "usercreate,useredit) values (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19)");
        double totalin = 0, totaldebit = 0;
        for (const tshipmentcontent::tstock &s : content.stock) {
            const tstockrow &r = s.row;
            // The statement is reused for the next row, and all 19 parameters are bound again, so
            // no value of the row before can carry over.
            st.reset();
            st.bindText(1, utf8(r.transid));
            st.bindDouble(2, shipmentdays(r.transdate));
            st.bindText(3, utf8(r.departement));
            st.bindText(4, utf8(r.division));
            st.bindText(5, utf8(r.supplier));
            st.bindText(6, utf8(r.productid));
            st.bindText(7, utf8(s.productname));
            st.bindText(8, utf8(r.snproduct));
            // Null keeps "no expiry" apart from a date; an invalid date would otherwise be stored
            // as 0, which reads as 30 December 1899.
            if (r.expireddate.isValid())
                st.bindDouble(9, shipmentdays(r.expireddate));
            else
                st.bindNull(9);
            st.bindDouble(10, r.invin);
            st.bindDouble(11, r.invout);
            st.bindDouble(12, r.invvalue);
            st.bindText(13, utf8(r.reference));
            st.bindText(14, utf8(r.datereference));
            st.bindInt64(15, r.transtype);
            // SQLite does not enforce the length in varchar(200), so the cut to the declared width
            // is made here.
            st.bindText(16, utf8(r.memo.left(200)));
            st.bindInt64(17, 0);
            st.bindText(18, utf8(r.usercreate));
            st.bindText(19, utf8(r.useredit));
            st.step();
            totalin += r.invin;
        }
        kit::SqliteStatement jt =
            db.prepare("insert into journaltrans (jtid,jtdate,memo,accountid,debit,credit,division,reftransaction,"
                       "usercreate,useredit) values (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10)");
        const tjournalheader &h = content.journalheader;
        for (const tjournalline &l : content.journal) {
            jt.reset();
            jt.bindText(1, utf8(h.jtid));
            jt.bindDouble(2, shipmentdays(h.jtdate));
            jt.bindText(3, utf8(h.memo.left(100)));
            jt.bindText(4, utf8(l.accountid));
            jt.bindDouble(5, l.debit);
            jt.bindDouble(6, l.credit);
            jt.bindText(7, utf8(h.division));
            jt.bindText(8, utf8(h.reftransaction.left(50)));
            jt.bindText(9, utf8(h.usercreate));
            jt.bindText(10, utf8(h.useredit));
            jt.step();
            totaldebit += l.debit;
        }
        // The check row is in the same transaction as the rows it counts. Without journal lines
        // its second and fourth values are 0.
        kit::SqliteStatement check = db.prepare("insert into shipmentcheck values (?1,?2,?3,?4)");
        check.bindInt64(1, static_cast<std::int64_t>(content.stock.size()));
        check.bindInt64(2, static_cast<std::int64_t>(content.journal.size()));
        check.bindDouble(3, totalin);
        check.bindDouble(4, totaldebit);
        check.step();
        work.commit();
        db.close();
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    // Set only after everything succeeded: on an exception temp_ is still empty from the discard()
    // above, and pending() answers false.
    target_ = filename;
    temp_ = temp;
}

bool tshipmentfile::publish()
{
    // With nothing pending there is nothing to do, which counts as success, so a save without a
    // shipment can call this too.
    if (temp_.isEmpty())
        return true;
    // rename() replaces an existing file of the name in one step
    if (std::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(target_).constData()) != 0)
        return false;
    temp_.clear();
    return true;
}

void tshipmentfile::discard()
{
    // Safe to repeat: the name is forgotten after the first call, and after a successful publish()
    // it is already empty, so the published file is not touched.
    if (!temp_.isEmpty())
        QFile::remove(temp_);
    temp_.clear();
}
