/*
 * Stock is kept as movements in the inventory table, and a quantity is worked out by summing invin
 * minus invout for each lot. A lot is one combination of product, serial number, supplier,
 * reference and datereference within a departement, and it counts while its balance is above
 * 0.0001. The reading methods share one idea of which rows count: same division, up to the
 * document's moment, without the document's own rows. A document's rows are tied together by
 * transid, through which they are written, read back, reduced or deleted. No transaction is opened
 * here, so row locks and batches belong to the transaction the caller holds.
 */
#include "inventory/engine/stockledger.h"

#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"

#include <algorithm>

namespace {

// Seventeen significant digits let a double come back from its text unchanged; 0.1 is written as
// 0.10000000000000001. The decimal sign is a point whatever the locale, as SQL needs.
QByteArray number(double v) { return QByteArray::number(v, 'g', 17); }

// The name must be a column of the open query, because the field is used without a null test.
QString text(kit::DataSet &ds, const char *name) { return ds.fieldByName(QString::fromLatin1(name))->asString(); }
double real(kit::DataSet &ds, const char *name) { return ds.fieldByName(QString::fromLatin1(name))->asFloat(); }

// The date cut: rows up to the document's second (the same rows as a text
// compare of "yyyy/mm/ddhhnnss", without formatting every row).
QString cutoff(const QDateTime &at) { return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

} // namespace

// Builds the extra condition that where() and lotsof() append. With the first switch off and the
// second on it gives "transtype<>10 and transtype<>16"; with the first on and the second off it is
// empty, and the callers then add no "and".
QString stockexclusion(bool salesordertoinventory, bool protectbeforepurchase)
{
    QStringList terms;
    if (!salesordertoinventory)
        terms << QStringLiteral("transtype<>10");
    if (protectbeforepurchase)
        terms << QStringLiteral("transtype<>16");
    return terms.join(QStringLiteral(" and "));
}

// Fixed width with the largest unit first, so comparing two keys as text compares their times: 5
// March 2024, 14:07:09 gives "2024/03/05140709".
QString stockdatekey(const QDateTime &at) { return at.toString(QStringLiteral("yyyy/MM/ddHHmmss")); }

// The date followed by the milliseconds since midnight, padded to eight digits: 1.5 seconds past
// midnight on 5 March 2024 gives "2024030500001500". A day's last millisecond, 86399999, still
// fits the eight digits, so text order is time order. The lot queries rely on that when they sort
// by datereference to get the oldest lot first.
QString lotdatereference(const QDateTime &at)
{
    return at.date().toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral("%1").arg(at.time().msecsSinceStartOfDay(), 8, 10, QLatin1Char('0'));
}

// The quoted text brings its own quotation marks, so the statements put none around it.
QByteArray tstockledger::q(const QString &value) const { return conn_.quotestatement(value.toUtf8()); }

QByteArray tstockledger::where(const tstockplace &p) const
{
    // Leaving out owntransid lets a document that is saved again see the stock as if its earlier
    // rows were not there; otherwise it would count its own movements. Rows with isempty set are
    // no stock and are left out too.
    QByteArray w = "productid=" + q(p.productid) + " and division=" + q(p.division) + " and departement=" +
                   q(p.departement) + " and transdate<=" + q(cutoff(p.at)) +
                   " and transid<>" + q(p.owntransid) + " and isempty=0";
    // the exclusion is built from the company switches, never from input
    if (!p.exclusion.isEmpty())
        w += " and " + p.exclusion.toUtf8();
    return w;
}

// The inner query balances each lot and drops those not above 0.0001 before the outer one adds
// them up. An overdrawn lot therefore does not reduce the others: lots of 5, -2 and 0.00005 give
// 5, not 3. With no lot left the sum is null, which coalesce turns into 0, so there is a row to
// read in either case.
double tstockledger::onhand(const tstockplace &place) const
{
    kit::SqlQuery s(QStringLiteral("sqlonhand"), &conn_);
    s.setSql(QString::fromUtf8("select coalesce(sum(balance),0) as balance from (select sum(invin-invout) as balance "
                               "from inventory where " +
                               where(place) +
                               " group by snproduct,supplier,reference,datereference having balance>0.0001) as lots"));
    s.open();
    return real(s, "balance");
}

// Returns the lots of one serial number, oldest first, ready to be used up in that order. The
// comparison transtype=19 yields 0 or 1 in MySQL, so its maximum marks a lot as consigned as soon
// as one of its rows has that type. With lock set the rows stay locked until the caller's
// transaction ends, so the balances cannot change between reading and writing. The forced index
// must exist under that name or the statement fails.
std::vector<tlot> tstockledger::lots(const tstockplace &place, const QString &snproduct, bool lock) const
{
    kit::SqlQuery s(QStringLiteral("sqlfifo"), &conn_);
    s.setSql(QString::fromUtf8(
        "select productid,snproduct,supplier,reference,datereference,invvalue,sum(invin-invout) as balance,"
        "max(transtype=19) as consigned from inventory force index (productid) where " +
        where(place) + " and snproduct=" + q(snproduct) +
        " group by productid,snproduct,supplier,reference,datereference having balance>0.0001 "
        "order by datereference,snproduct,supplier" +
        (lock ? QByteArray(" for update") : QByteArray())));
    s.open();
    std::vector<tlot> out;
    out.reserve(static_cast<size_t>(s.recordCount()));
    for (s.first(); !s.eof(); s.next()) {
        tlot l;
        l.productid = text(s, "productid");
        l.snproduct = text(s, "snproduct");
        l.supplier = text(s, "supplier");
        l.reference = text(s, "reference");
        l.datereference = text(s, "datereference");
        l.invvalue = real(s, "invvalue");
        l.balance = real(s, "balance");
        l.consigned = real(s, "consigned") != 0;
        out.push_back(std::move(l));
    }
    return out;
}

// The same reading as lots() for many products in one statement. It spans the departements of the
// division: place.productid and place.departement are not used here. A combination without stock
// has no entry in the map.
std::map<tstockledger::tlotskey, std::vector<tlot>> tstockledger::lotsof(const QStringList &productids,
                                                                       const tstockplace &place, bool lock) const
{
    std::map<tlotskey, std::vector<tlot>> out;
    // An empty list would produce "in ()", which MySQL rejects.
    if (productids.isEmpty())
        return out;
    QByteArray in;
    for (const QString &id : productids)
        in += (in.isEmpty() ? "" : ",") + q(id);
    QByteArray w = "productid in (" + in + ") and division=" + q(place.division) +
                   " and transdate<=" + q(cutoff(place.at)) + " and transid<>" +
                   q(place.owntransid) + " and isempty=0";
    if (!place.exclusion.isEmpty())
        w += " and " + place.exclusion.toUtf8();
    kit::SqlQuery s(QStringLiteral("sqlfifo"), &conn_);
    s.setSql(QString::fromUtf8(
        "select productid,departement,snproduct,supplier,reference,datereference,invvalue,sum(invin-invout) as "
        "balance,max(transtype=19) as consigned from inventory force index (productid) where " +
        w +
        " group by productid,departement,snproduct,supplier,reference,datereference having balance>0.0001 "
        "order by productid,departement,datereference,snproduct,supplier" +
        (lock ? QByteArray(" for update") : QByteArray())));
    s.open();
    // The fields are looked up once, not by name for every row; the pointers are used while this
    // query stays open.
    kit::Field *fp = s.fieldByName(QStringLiteral("productid")), *fd = s.fieldByName(QStringLiteral("departement")),
               *fs = s.fieldByName(QStringLiteral("snproduct")), *fu = s.fieldByName(QStringLiteral("supplier")),
               *fr = s.fieldByName(QStringLiteral("reference")), *fe = s.fieldByName(QStringLiteral("datereference")),
               *fv = s.fieldByName(QStringLiteral("invvalue")), *fb = s.fieldByName(QStringLiteral("balance")),
               *fc = s.fieldByName(QStringLiteral("consigned"));
    for (s.first(); !s.eof(); s.next()) {
        tlot l;
        l.productid = fp->asString();
        l.snproduct = fs->asString();
        l.supplier = fu->asString();
        l.reference = fr->asString();
        l.datereference = fe->asString();
        l.invvalue = fv->asFloat();
        l.balance = fb->asFloat();
        l.consigned = fc->asFloat() != 0;
        // The key copies its strings before push_back moves the lot. Rows arrive sorted by
        // datereference within product and departement, so every list keeps its oldest lot first
        // even when serial numbers alternate.
        out[{l.productid, fd->asString(), l.snproduct}].push_back(std::move(l));
    }
    return out;
}

// Lists the serial numbers in stock, the one with the oldest remaining lot first. The outer
// grouping names a serial number once even if it lies in several lots; used up lots are dropped
// before min() and do not affect the order.
QStringList tstockledger::serials(const tstockplace &place) const
{
    kit::SqlQuery s(QStringLiteral("sqlsn"), &conn_);
    s.setSql(QString::fromUtf8("select snproduct,min(datereference) as firstin from (select snproduct,datereference,"
                               "supplier,sum(invin-invout) as balance from inventory where " +
                               where(place) +
                               " and snproduct<>'' group by snproduct,supplier,reference,datereference having "
                               "balance>0.0001) as lots group by snproduct order by firstin,snproduct"));
    s.open();
    QStringList out;
    for (s.first(); !s.eof(); s.next())
        out << text(s, "snproduct");
    return out;
}

// Locks the product rows in sorted order, so two transactions that need the same products wait for
// each other instead of each holding what the other wants. The result holds the ids that exist; an
// id asked for but not returned has no product row.
QStringList tstockledger::lockproducts(QStringList ids) const
{
    ids.removeDuplicates();
    // A null QString equals an empty one, so this removes both kinds.
    ids.removeAll(QString());
    std::sort(ids.begin(), ids.end());
    if (ids.isEmpty())
        return {};
    QByteArray in;
    for (const QString &id : ids)
        in += (in.isEmpty() ? "" : ",") + q(id);
    kit::SqlQuery s(QStringLiteral("sqllockproduct"), &conn_);
    s.setSql(QString::fromUtf8("select id from product where id in (" + in + ") order by id for update"));
    s.open();
    QStringList found;
    for (s.first(); !s.eof(); s.next())
        found << text(s, "id");
    return found;
}

qint64 tstockledger::removedocument(const QString &transid) const
{
    return conn_.execute("delete from inventory where transid=" + q(transid)).affectedrows;
}

qint64 tstockledger::removedocuments(const QStringList &transids) const
{
    // Without this test the statement would end in "in ()" and fail.
    if (transids.isEmpty())
        return 0;
    QByteArray in;
    for (const QString &id : transids)
        in += (in.isEmpty() ? "" : ",") + q(id);
    return conn_.execute("delete from inventory where transid in (" + in + ')').affectedrows;
}

bool tstockledger::hasdocument(const QString &transid) const
{
    kit::SqlQuery s(QStringLiteral("sqlstockdocument"), &conn_);
    s.setSql(QStringLiteral("select count(*) from inventory where transid=:pid"));
    s.setParam(QStringLiteral("pid"), transid);
    s.open();
    return s.field(0)->asFloat() > 0;
}

// Gives back outgoing quantities of a document, the newest lots first, and lowers the caller's map
// by what was released. What is still in the map afterwards found no row to come from. Example: 7
// to release from rows of 4 and then 6 deletes the first row, sets the second to 3 and leaves 0.
void tstockledger::releaseout(const QString &transid, std::map<tproductplace, double> &quantities) const
{
    constexpr double tiny = 1e-9;
    kit::SqlQuery r(QStringLiteral("sqlreserved"), &conn_);
    r.setSql(QStringLiteral("select id,productid,departement,invout from inventory where transid=:pid and "
                            "invout>0 order by datereference desc,id desc for update"));
    r.setParam(QStringLiteral("pid"), transid);
    r.open();
    for (r.first(); !r.eof(); r.next()) {
        auto it = quantities.find({text(r, "productid"), text(r, "departement")});
        // Places that were not asked for, or are already satisfied, keep their rows.
        if (it == quantities.end() || it->second <= tiny)
            continue;
        const double out = real(r, "invout");
        const double take = std::min(out, it->second);
        it->second -= take;
        kit::SqlQuery w(QStringLiteral("sqlrelease"), &conn_);
        // Subtracting doubles can leave a tiny remainder, so a row this close to zero is deleted
        // instead of being kept with almost nothing in it.
        if (out - take <= tiny) {
            w.setSql(QStringLiteral("delete from inventory where id=:pid"));
        } else {
            w.setSql(QStringLiteral("update inventory set invout=:pout where id=:pid"));
            w.setParam(QStringLiteral("pout"), out - take);
        }
        w.setParam(QStringLiteral("pid"), r.fieldByName(QStringLiteral("id"))->value());
        w.execSql();
    }
}

void tstockledger::write(const std::vector<tstockrow> &rows) const
{
    // Rows go in batches: one statement per few hundred rows.
    constexpr size_t batch = 500;
    // 1200 rows become statements of 500, 500 and 200; an empty list sends none. Each batch is a
    // statement of its own, so all or nothing holds only inside the caller's transaction.
    for (size_t from = 0; from < rows.size(); from += batch) {
        QByteArray sql = "insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,"
                         "expireddate,invin,invout,invvalue,reference,datereference,transtype,memo,usercreate,"
                         "useredit,isempty) values ";
        const size_t to = std::min(rows.size(), from + batch);
        for (size_t i = from; i < to; ++i) {
            const tstockrow &r = rows[i];
            if (i > from)
                sql += ',';
            // The values follow the column list above one by one; a column added there needs its
            // value at the same position here. An invalid date becomes an unquoted null, and the
            // memo is cut to 200 characters.
            sql += '(' + q(r.transid) + ',' +
                   (r.transdate.isValid() ? q(r.transdate.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : "null") +
                   ',' + q(r.division) + ',' + q(r.departement) + ',' + q(r.supplier) + ',' + q(r.productid) + ',' +
                   q(r.snproduct) + ',' +
                   (r.expireddate.isValid() ? q(r.expireddate.toString(QStringLiteral("yyyy-MM-dd"))) : "null") +
                   ',' + number(r.invin) + ',' + number(r.invout) + ',' + number(r.invvalue) + ',' + q(r.reference) +
                   ',' + q(r.datereference) + ',' + QByteArray::number(r.transtype) + ',' + q(r.memo.left(200)) +
                   ',' + q(r.usercreate) + ',' + q(r.useredit) + ',' + QByteArray::number(r.isempty) + ')';
        }
        conn_.execute(sql);
    }
}

// Reads a document's rows back into the structure write() takes. Unlike the stock queries it
// applies no filter on isempty, so marked rows come along with their mark.
std::vector<tstockrow> tstockledger::documentrows(const QString &transid) const
{
    kit::SqlQuery s(QStringLiteral("sqlstock"), &conn_);
    s.setSql(QString::fromUtf8("select * from inventory where transid=" + q(transid) +
                               " order by updatetimestamp,id"));
    s.open();
    std::vector<tstockrow> out;
    for (s.first(); !s.eof(); s.next()) {
        tstockrow r;
        r.transid = text(s, "transid");
        r.transdate = s.fieldByName(QStringLiteral("transdate"))->asDateTime();
        r.division = text(s, "division");
        r.departement = text(s, "departement");
        r.supplier = text(s, "supplier");
        r.productid = text(s, "productid");
        r.snproduct = text(s, "snproduct");
        r.expireddate = s.fieldByName(QStringLiteral("expireddate"))->asDate();
        r.invin = real(s, "invin");
        r.invout = real(s, "invout");
        r.invvalue = real(s, "invvalue");
        r.reference = text(s, "reference");
        r.datereference = text(s, "datereference");
        r.transtype = static_cast<int>(real(s, "transtype"));
        r.memo = text(s, "memo");
        r.usercreate = text(s, "usercreate");
        r.useredit = text(s, "useredit");
        r.isempty = static_cast<int>(real(s, "isempty"));
        out.push_back(std::move(r));
    }
    return out;
}
