#include "admin/receiveproduct.h"

#include "app/langtexts.h"
#include "app/version.h"
#include "ledger/journal/journallines.h"
#include "ledger/stock/stockledger.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlite.h"
#include "kit/db/sqlquery.h"

#include <QFile>

#include <array>
#include <cmath>
#include <map>
#include <set>

namespace {

QString text(const kit::SqliteStatement &st, int col) { return QString::fromStdString(st.columnText(col)); }

double number(const kit::SqliteStatement &st, int col) { return st.isNull(col) ? 0.0 : st.columnDouble(col); }

} // namespace

tshipmentrefusal::tshipmentrefusal(const QString &message) : std::runtime_error(message.toStdString()), message_(message)
{
}

tshipmentrefusal::tshipmentrefusal(const char *key, const QString &what)
    : tshipmentrefusal(getstr(QString::fromLatin1(key)) + what)
{
    key_ = QString::fromLatin1(key);
}

namespace {

// The journals of a shipment, the lines of one jtid in the order of the
// file: the first that does not balance, as "jtid (debit / credit)"; empty
// when all do.
QString unbalancedjournal(const std::vector<tshipmentjournal> &journal)
{
    std::vector<QString> order;
    std::map<QString, std::pair<double, double>> sums;
    for (const tshipmentjournal &r : journal) {
        auto [it, fresh] = sums.try_emplace(r.jtid, 0.0, 0.0);
        if (fresh)
            order.push_back(r.jtid);
        it->second.first += r.debit;
        it->second.second += r.credit;
    }
    for (const QString &jtid : order) {
        const auto &[debit, credit] = sums[jtid];
        if (!(std::fabs(debit - credit) < 0.005))
            return jtid + QStringLiteral(" (") + QString::number(debit, 'f', 2) + QStringLiteral(" / ") +
                   QString::number(credit, 'f', 2) + u')';
    }
    return {};
}

} // namespace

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

// An amount the sender writes at zero or above: a lot's value, a debit, a
// credit.
double amount(const kit::SqliteStatement &st, int col, const char *table, int row, const char *column)
{
    const double v = quantity(st, col, table, row, column);
    if (v < 0)
        badvalue(table, row, column);
    return v;
}

// A text as wide as the receiving column holds at most; a document number
// is never empty.
QString textof(const kit::SqliteStatement &st, int col, const char *table, int row, const char *column, int width,
               bool required = false)
{
    const QString v = text(st, col);
    if (v.size() > width || (required && v.trimmed().isEmpty()))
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
            const char *inv = "inventory";
            r.transid = textof(st, 0, inv, row, "transid", 30, true);
            r.transdate = daytime(st, 1, inv, row, "transdate");
            r.departement = textof(st, 2, inv, row, "departement", 10);
            r.division = textof(st, 3, inv, row, "division", 10);
            r.supplier = textof(st, 4, inv, row, "supplier", 30);
            r.productid = textof(st, 5, inv, row, "productid", 30);
            r.productname = text(st, 6);
            r.snproduct = textof(st, 7, inv, row, "snproduct", 100);
            if (!st.isNull(8))
                r.expireddate = daytime(st, 8, inv, row, "expireddate").date();
            r.invin = quantity(st, 9, inv, row, "invin");
            r.invout = quantity(st, 10, inv, row, "invout");
            r.invvalue = amount(st, 11, inv, row, "invvalue");
            r.reference = textof(st, 12, inv, row, "reference", 30);
            r.datereference = textof(st, 13, inv, row, "datereference", 16);
            // Stock moved between places: another code would count the rows
            // as ordered, received ahead or consigned goods.
            if (st.isNull(14) || st.columnInt64(14) != stockcode::moving)
                badvalue(inv, row, "transtype");
            r.transtype = stockcode::moving;
            r.memo = text(st, 15);
            const qint64 isempty = st.columnInt64(16);
            if (isempty != 0 && isempty != 1)
                badvalue(inv, row, "isempty");
            r.isempty = static_cast<int>(isempty);
            r.usercreate = textof(st, 17, inv, row, "usercreate", 16);
            r.useredit = textof(st, 18, inv, row, "useredit", 16);
            s.stock.push_back(r);
        }
        kit::SqliteStatement j = db.prepare("select jtid,jtdate,memo,accountid,debit,credit,division,reftransaction,"
                                            "usercreate,useredit from journaltrans order by id");
        row = 0;
        while (j.step()) {
            ++row;
            tshipmentjournal r;
            const char *jt = "journaltrans";
            r.jtid = textof(j, 0, jt, row, "jtid", 30, true);
            r.jtdate = daytime(j, 1, jt, row, "jtdate");
            r.memo = text(j, 2);
            r.accountid = textof(j, 3, jt, row, "accountid", 30);
            r.debit = amount(j, 4, jt, row, "debit");
            r.credit = amount(j, 5, jt, row, "credit");
            r.division = textof(j, 6, jt, row, "division", 10);
            r.reftransaction = text(j, 7);
            r.usercreate = textof(j, 8, jt, row, "usercreate", 16);
            r.useredit = textof(j, 9, jt, row, "useredit", 16);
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
    const QString unbalanced = unbalancedjournal(s.journal);
    if (!unbalanced.isEmpty())
        throw tshipmentrefusal("str_shipmentunbalanced", unbalanced);
    return s;
}

namespace {

// The ids of `ids` that `table` has no row of (letter case aside), in the
// order given.
QStringList missingids(kit::tmysqlconnection &c, const char *table, const QStringList &ids)
{
    QStringList missing;
    constexpr qsizetype batch = 500;
    for (qsizetype from = 0; from < ids.size(); from += batch) {
        const QStringList part = ids.mid(from, batch);
        QByteArray in;
        for (const QString &id : part)
            in += (in.isEmpty() ? "" : ",") + c.quotestatement(id.toUtf8());
        kit::SqlQuery q(QStringLiteral("sqlshipmentids"), &c);
        q.setSql(QStringLiteral("select id from ") + QString::fromLatin1(table) + QStringLiteral(" where id in (") +
                 QString::fromUtf8(in) + u')');
        q.open();
        QStringList found;
        for (q.first(); !q.eof(); q.next())
            found << q.field(0)->asString();
        for (const QString &id : part)
            if (!found.contains(id, Qt::CaseInsensitive))
                missing << id;
    }
    return missing;
}

// One column of the file's rows, each value once, in the order of the file.
template <class Row> QStringList distinctof(const std::vector<Row> &rows, QString Row::*column)
{
    QStringList out;
    for (const Row &r : rows)
        out << r.*column;
    out.removeDuplicates();
    return out;
}

} // namespace

// The whole shipment against the books before a row of it is written.
static void checkshipment(kit::tmysqlconnection &c, const tstockledger &ledger, const tshipment &s,
                          const QString &duplicatemessage)
{
    const QString unbalanced = unbalancedjournal(s.journal);
    if (!unbalanced.isEmpty())
        throw tshipmentrefusal("str_shipmentunbalanced", unbalanced);
    // Received before: a stock row of one of its documents, or a journal
    // line of one of its journals. A number of the file that another kind
    // of entry here bears is another document's.
    const QStringList stockids = distinctof(s.stock, &tshipmentstock::transid),
                      jtids = distinctof(s.journal, &tshipmentjournal::jtid);
    for (const QString &id : stockids)
        if (ledger.hasdocument(id))
            throw tshipmentrefusal(duplicatemessage);
    for (const QString &id : jtids)
        if (hasjournal(c, id))
            throw tshipmentrefusal(duplicatemessage);
    for (const QString &id : stockids)
        if (!jtids.contains(id) && hasjournal(c, id))
            throw tshipmentrefusal("str_shipmentnumberused", id);
    for (const QString &id : jtids)
        if (!stockids.contains(id) && ledger.hasdocument(id))
            throw tshipmentrefusal("str_shipmentnumberused", id);

    if (const QStringList m = missingids(c, "product", distinctof(s.stock, &tshipmentstock::productid)); !m.isEmpty())
        throw tshipmentrefusal("str_shipmentunknownproduct", m.first());
    if (const QStringList m = missingids(c, "account", distinctof(s.journal, &tshipmentjournal::accountid));
        !m.isEmpty())
        throw tshipmentrefusal("str_shipmentunknownaccount", m.first());
    // The places its rows name are this company's: stock or journal lines of
    // a division or departement it lacks would be seen by no figure.
    QStringList divisions = distinctof(s.stock, &tshipmentstock::division) +
                            distinctof(s.journal, &tshipmentjournal::division);
    divisions.removeDuplicates();
    if (const QStringList m = missingids(c, "division", divisions); !m.isEmpty())
        throw tshipmentrefusal("str_shipmentunknownplace", m.first());
    if (const QStringList m = missingids(c, "departement", distinctof(s.stock, &tshipmentstock::departement));
        !m.isEmpty())
        throw tshipmentrefusal("str_shipmentunknownplace", m.first());

    // What the outgoing rows take out of each lot: at most what the lot
    // holds here at the latest of its rows' moments, with what the file's
    // own rows bring into it.
    using tlotkey = std::array<QString, 7>; // product, division, departement, serial, supplier, reference, datereference
    struct tlotuse {
        double in = 0, out = 0;
        QDateTime at;
    };
    std::map<tlotkey, tlotuse> uses;
    for (const tshipmentstock &r : s.stock) {
        if (r.isempty != 0)
            continue; // a row no figure counts
        const tlotkey k{r.productid, r.division, r.departement, r.snproduct, r.supplier, r.reference, r.datereference};
        tlotuse &u = uses[k];
        u.in += r.invin;
        u.out += r.invout;
        if (!u.at.isValid() || r.transdate > u.at)
            u.at = r.transdate;
    }
    for (const auto &[k, u] : uses) {
        if (u.out - u.in <= emptylot)
            continue; // the file brings in at least what it takes (a negative incoming row takes too)
        tstockplace place;
        place.productid = k[0];
        place.division = k[1];
        place.departement = k[2];
        place.at = u.at;
        double held = 0;
        for (const tlot &l : ledger.lots(place, k[3]))
            if (l.supplier == k[4] && l.reference == k[5] && l.datereference == k[6])
                held += l.balance;
        const double missing = u.out - u.in - held;
        if (missing > emptylot)
            throw tshipmentrefusal("str_shipmentnostock", k[0] + QStringLiteral(" ") + QString::number(missing, 'g', 12));
    }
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
        checkshipment(c, ledger, s, duplicatemessage);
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
        // Each line as the sender wrote it: its own document, date and memo;
        // the lines of one journal that share them go to the journal writer
        // together.
        for (size_t i = 0; i < s.journal.size();) {
            const tshipmentjournal &r = s.journal[i];
            const tjournalheader header{r.jtid, r.jtdate, r.memo, r.division, r.reftransaction, r.usercreate,
                                        r.useredit};
            std::vector<tjournalline> lines;
            size_t j = i;
            for (; j < s.journal.size(); ++j) {
                const tshipmentjournal &o = s.journal[j];
                if (o.jtid != r.jtid || o.jtdate != r.jtdate || o.memo != r.memo || o.division != r.division ||
                    o.reftransaction != r.reftransaction || o.usercreate != r.usercreate || o.useredit != r.useredit)
                    break;
                lines.push_back(tjournalline{o.accountid, o.debit, o.credit});
            }
            // Each journal was found balanced when the file was read; its lines
            // are written as the sender grouped them.
            writejournal(c, header, lines, tjournalcheck::asgiven);
            for (; i < j; ++i)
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
