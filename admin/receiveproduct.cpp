#include "admin/receiveproduct.h"

#include "app/version.h"
#include "finance/engine/journallines.h"
#include "inventory/engine/stockledger.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlite.h"
#include "kit/db/sqlquery.h"

#include <QFile>

#include <cmath>

namespace {

QString text(const kit::SqliteStatement &st, int col) { return QString::fromStdString(st.columnText(col)); }

double number(const kit::SqliteStatement &st, int col) { return st.isNull(col) ? 0.0 : st.columnDouble(col); }

} // namespace

tshipmentrefusal::tshipmentrefusal(const QString &message) : std::runtime_error(message.toStdString()), message_(message)
{
}

namespace {

// The dates a shipment may carry: those of the database's date columns.
const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
const double firstday = double(QDate(1899, 12, 30).daysTo(QDate(1000, 1, 1)));
const double pastlastday = double(QDate(1899, 12, 30).daysTo(QDate(9999, 12, 31)) + 1);

bool dayinrange(double days) { return std::isfinite(days) && days >= firstday && days < pastlastday; }

// A value of the file that can not be received: the message names where it is.
[[noreturn]] void badvalue(const char *table, int row, const char *column)
{
    throw tshipmentrefusal(QStringLiteral("The shipment file holds a value that can not be received: table %1, row %2, "
                                          "column %3")
                               .arg(QString::fromLatin1(table))
                               .arg(row)
                               .arg(QString::fromLatin1(column)));
}

QDateTime daytime(const kit::SqliteStatement &st, int col, const char *table, int row, const char *column)
{
    const double days = number(st, col);
    if (!dayinrange(days))
        badvalue(table, row, column);
    return shipmentdaytime(days);
}

double quantity(const kit::SqliteStatement &st, int col, const char *table, int row, const char *column)
{
    const double v = number(st, col);
    if (!std::isfinite(v))
        badvalue(table, row, column);
    return v;
}

} // namespace

QDateTime shipmentdaytime(double days)
{
    if (!dayinrange(days))
        return QDateTime();
    const double whole = std::floor(days);
    const qint64 ms = std::llround((days - whole) * 86400000.0);
    return epoch.addDays(static_cast<qint64>(whole)).addMSecs(ms);
}

tshipment readshipment(const QString &filename)
{
    if (filename.trimmed().isEmpty())
        throw tshipmentrefusal(QStringLiteral("Nama file tidak boleh kosong!"));
    if (!QFile::exists(filename))
        throw tshipmentrefusal(QStringLiteral("The file does not exist: ") + filename);
    tshipment s;
    try {
        kit::SqliteDatabase db(filename.toStdString(), kit::SqliteOpenMode::ReadOnly);
        kit::SqliteStatement v = db.prepare("select version,kind from version");
        if (!v.step())
            throw tshipmentrefusal(QStringLiteral("The file has no version row: ") + filename);
        s.version = text(v, 0);
        s.kind = static_cast<int>(v.columnInt64(1));
        if (s.version != schemaversion)
            throw tshipmentrefusal(QStringLiteral("Versi database yang diimport : ") + s.version +
                                   QStringLiteral(", dan versi database anda : ") + schemaversion +
                                   QStringLiteral("\nProses import tidak dapat dilanjutkan!"));
        if (s.kind != 2)
            throw tshipmentrefusal(
                QStringLiteral("File yang anda pilih bukan file pengiriman produk!\nProses import tidak dapat dilanjutkan!"));
        kit::SqliteStatement st = db.prepare(
            "select transid,transdate,departement,division,supplier,productid,productname,snproduct,expireddate,"
            "invin,invout,invvalue,reference,datereference,transtype,memo,isempty,usercreate,useredit "
            "from inventory order by id");
        int row = 0;
        while (st.step()) {
            ++row;
            tshipmentstock r;
            r.transid = text(st, 0);
            r.transdate = daytime(st, 1, "inventory", row, "transdate");
            r.departement = text(st, 2);
            r.division = text(st, 3);
            r.supplier = text(st, 4);
            r.productid = text(st, 5);
            r.productname = text(st, 6);
            r.snproduct = text(st, 7);
            if (!st.isNull(8))
                r.expireddate = daytime(st, 8, "inventory", row, "expireddate").date();
            r.invin = quantity(st, 9, "inventory", row, "invin");
            r.invout = quantity(st, 10, "inventory", row, "invout");
            r.invvalue = quantity(st, 11, "inventory", row, "invvalue");
            r.reference = text(st, 12);
            r.datereference = text(st, 13);
            r.transtype = static_cast<int>(st.columnInt64(14));
            r.memo = text(st, 15);
            r.isempty = static_cast<int>(st.columnInt64(16));
            r.usercreate = text(st, 17);
            r.useredit = text(st, 18);
            s.stock.push_back(r);
        }
        kit::SqliteStatement j = db.prepare("select jtid,jtdate,memo,accountid,debit,credit,division,reftransaction,"
                                            "usercreate,useredit from journaltrans order by id");
        row = 0;
        while (j.step()) {
            ++row;
            tshipmentjournal r;
            r.jtid = text(j, 0);
            r.jtdate = daytime(j, 1, "journaltrans", row, "jtdate");
            r.memo = text(j, 2);
            r.accountid = text(j, 3);
            r.debit = quantity(j, 4, "journaltrans", row, "debit");
            r.credit = quantity(j, 5, "journaltrans", row, "credit");
            r.division = text(j, 6);
            r.reftransaction = text(j, 7);
            r.usercreate = text(j, 8);
            r.useredit = text(j, 9);
            s.journal.push_back(r);
        }
        // A sender that writes a check row: the rows read must be the rows written.
        kit::SqliteStatement t = db.prepare("select count(*) from sqlite_master where type='table' and "
                                            "name='shipmentcheck'");
        if (t.step() && t.columnInt64(0) > 0) {
            kit::SqliteStatement c = db.prepare("select inventoryrows,journalrows,totalin,totaldebit from shipmentcheck");
            double totalin = 0, totaldebit = 0;
            for (const tshipmentstock &r : s.stock)
                totalin += r.invin;
            for (const tshipmentjournal &r : s.journal)
                totaldebit += r.debit;
            // Written so that a total that is no number fails the check too.
            const bool ok = c.step();
            if (ok) {
                quantity(c, 2, "shipmentcheck", 1, "totalin");
                quantity(c, 3, "shipmentcheck", 1, "totaldebit");
            }
            if (!ok || c.columnInt64(0) != static_cast<qint64>(s.stock.size()) ||
                c.columnInt64(1) != static_cast<qint64>(s.journal.size()) ||
                !(std::fabs(c.columnDouble(2) - totalin) <= 1e-6) || !(std::fabs(c.columnDouble(3) - totaldebit) <= 1e-6))
                throw tshipmentrefusal(QStringLiteral("The shipment file is incomplete: ") + filename);
        }
    } catch (const kit::SqliteError &e) {
        throw tshipmentrefusal(QStringLiteral("The file is no readable shipment file: ") + QString::fromUtf8(e.what()));
    }
    return s;
}

tshipmentreceipt::tshipmentreceipt(const kit::tmysqlconnection &shared)
    : conn_(kit::openconnectionlike(shared, QStringLiteral("receiveproduct")))
{
    conn_->setChangeLog(shared.changeLog());
}

tshipmentreceipt::~tshipmentreceipt()
{
    if (pending_)
        rollback();
}

void tshipmentreceipt::receive(const tshipment &s, const QString &duplicatemessage,
                               const std::function<void(int, int)> &progress)
{
    if (pending_)
        throw tshipmentrefusal(duplicatemessage);
    kit::tmysqlconnection &c = *conn_;
    c.executeDirect(QStringLiteral("START TRANSACTION"));
    pending_ = true;
    try {
        // Received before: a stock row of one of its documents, or a
        // journal line of one of its journals.
        tstockledger ledger(c);
        for (const tshipmentstock &r : s.stock)
            if (ledger.hasdocument(r.transid))
                throw tshipmentrefusal(duplicatemessage);
        for (const tshipmentjournal &r : s.journal)
            if (hasjournal(c, r.jtid))
                throw tshipmentrefusal(duplicatemessage);
        const int total = static_cast<int>(s.stock.size() + s.journal.size());
        int done = 0;
        for (const tshipmentstock &r : s.stock) {
            tstockrow row;
            row.transid = r.transid;
            row.transdate = r.transdate;
            row.division = r.division;
            row.departement = r.departement;
            row.supplier = r.supplier;
            row.productid = r.productid;
            row.snproduct = r.snproduct;
            row.expireddate = r.expireddate.toDate();
            row.invin = r.invin;
            row.invout = r.invout;
            row.invvalue = r.invvalue;
            row.reference = r.reference;
            row.datereference = r.datereference;
            row.transtype = r.transtype;
            row.memo = r.memo;
            row.usercreate = r.usercreate;
            row.useredit = r.useredit;
            row.isempty = r.isempty;
            ledger.write({row});
            if (progress)
                progress(++done, total);
        }
        // Each line as the sender wrote it: its own document, date and memo.
        for (const tshipmentjournal &r : s.journal) {
            const tjournalheader header{r.jtid, r.jtdate, r.memo, r.division, r.reftransaction, r.usercreate,
                                        r.useredit};
            writejournal(c, header, {tjournalline{r.accountid, r.debit, r.credit}}, tjournalcheck::asgiven);
            if (progress)
                progress(++done, total);
        }
    } catch (...) {
        rollback();
        throw;
    }
}

void tshipmentreceipt::commit()
{
    if (!pending_)
        return;
    conn_->executeDirect(QStringLiteral("COMMIT"));
    pending_ = false;
}

void tshipmentreceipt::rollback()
{
    pending_ = false;
    try {
        conn_->executeDirect(QStringLiteral("ROLLBACK"));
    } catch (const std::exception &) {
        // A lost session has rolled back on its own.
    }
}
