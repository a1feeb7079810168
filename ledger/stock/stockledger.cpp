#include "ledger/stock/stockledger.h"

#include "ledger/stock/stocklots.h"
#include "kit/db/field.h"
#include "kit/db/mysqlapi.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/rowreader.h"
#include "kit/db/sqlquery.h"

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <optional>
#include <charconv>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

namespace {

// productid, division, departement, snproduct, supplier, reference, datereference
using tlotident = std::array<QString, 7>;

// The rows of one statement read straight from the client library: the lot
// reads of a save are many rows of few columns.
class rows : public kit::RowReader {
public:
    using kit::RowReader::RowReader;
    tlotident ident() const { return {text(0), text(1), text(2), text(3), text(4), text(5), text(6)}; }
};

// The company switches of a place, when its exclusion is built by
// stockexclusion(); false for any other condition.
bool switchesof(const QString &exclusion, bool &noorders, bool &noreceipts)
{
    noorders = noreceipts = false;
    if (exclusion.isEmpty())
        return true;
    for (const QString &term : exclusion.split(QStringLiteral(" and "))) {
        const QString t = term.trimmed();
        if (t == QLatin1String("transtype<>10"))
            noorders = true;
        else if (t == QLatin1String("transtype<>16"))
            noreceipts = true;
        else
            return false;
    }
    return true;
}

QByteArray number(double v) { return QByteArray::number(v, 'g', 17); }

// A column's value as the statement holds it, made again only when a row's
// value differs from the row's before: the rows of one document share most
// of theirs (number, place, stamp, user, supplier), so most are escaped once.
class tquoted {
public:
    void append(QByteArray &sql, const QString &value, const kit::tmysqlconnection &connection)
    {
        if (!made_ || value != last_) {
            last_ = value;
            text_.clear();
            connection.appendquoted(text_, value.toUtf8());
            made_ = true;
        }
        sql += text_;
    }

private:
    QString last_;
    QByteArray text_;
    bool made_ = false;
};

// The same for a number (told apart by its bits: 0 and -0 read differently).
class tnumbertext {
public:
    void append(QByteArray &sql, double value)
    {
        const auto bits = std::bit_cast<quint64>(value);
        if (!made_ || bits != last_) {
            last_ = bits;
            text_ = number(value);
            made_ = true;
        }
        sql += text_;
    }

private:
    quint64 last_ = 0;
    QByteArray text_;
    bool made_ = false;
};

QString text(kit::DataSet &ds, const char *name) { return ds.fieldByName(QString::fromLatin1(name))->asString(); }
double real(kit::DataSet &ds, const char *name) { return ds.fieldByName(QString::fromLatin1(name))->asFloat(); }

// The date cut: rows up to the document's second (the same rows as a text
// compare of "yyyy/mm/ddhhnnss", without formatting every row).
QString cutoff(const QDateTime &at) { return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// Whether two moments read the same on the clock and in the ledger (the
// same date, time and kind of time): a text or second made for one serves
// the other.
bool sameclock(const QDateTime &a, const QDateTime &b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    const Qt::TimeSpec zone = a.timeSpec();
    return zone == b.timeSpec() && (zone == Qt::LocalTime || zone == Qt::UTC) && a.date() == b.date() &&
           a.time() == b.time();
}

// Whether a row counts in its lot's `drawn`: taken out (or given back) by
// a document other than the one that brought the lot in, the consignment
// receipt and return of the layer left out.
bool drawsfrom(const QString &transid, const QString &reference, int transtype)
{
    return transid != reference && transtype != stockcode::consignin && transtype != stockcode::consignreturn;
}

// A column's text made again only when a row's bytes differ from the row's
// before (the same text shared otherwise).
class tsametext {
public:
    const QString &of(QByteArrayView bytes)
    {
        if (!made_ || std::string_view(bytes.data(), static_cast<size_t>(bytes.size())) != last_) {
            last_.assign(bytes.data(), static_cast<size_t>(bytes.size())); // (its room kept)
            text_ = QString::fromUtf8(bytes);
            made_ = true;
        }
        return text_;
    }

private:
    std::string last_;
    QString text_;
    bool made_ = false;
};

// A row that takes goods out of a lot.
bool takesout(const tstockrow &r) { return r.invout > 0 && r.invin == 0; }

tlotident identof(const tstockrow &r)
{
    return {r.productid, r.division, r.departement, r.snproduct, r.supplier, r.reference, r.datereference};
}

// The expiry a row is written with: its own, or for an outgoing row that
// names none, its lot's (of `expiries`, by lot).
QDate expiryof(const tstockrow &r, const std::map<tlotident, QDate> &expiries)
{
    if (r.expireddate.isValid() || !takesout(r))
        return r.expireddate;
    const auto e = expiries.find(identof(r));
    return e != expiries.end() ? e->second : QDate();
}

// Whether a row written with its expiry (`written`) is the row `r` would be
// written as, with `expiry`.
bool samerow(const tstockrow &written, const tstockrow &r, const QDate &expiry)
{
    return written.transid == r.transid && written.transdate == r.transdate && written.division == r.division &&
           written.departement == r.departement && written.supplier == r.supplier &&
           written.productid == r.productid && written.snproduct == r.snproduct && written.expireddate == expiry &&
           std::bit_cast<quint64>(written.invin) == std::bit_cast<quint64>(r.invin) &&
           std::bit_cast<quint64>(written.invout) == std::bit_cast<quint64>(r.invout) &&
           std::bit_cast<quint64>(written.invvalue) == std::bit_cast<quint64>(r.invvalue) &&
           written.reference == r.reference && written.datereference == r.datereference &&
           written.transtype == r.transtype && written.memo.left(200) == r.memo.left(200) &&
           written.usercreate == r.usercreate && written.useredit == r.useredit && written.isempty == r.isempty;
}

QByteArray when(const QDateTime &at)
{
    return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1() : QByteArray();
}

} // namespace

// What a change of rows gives one lot.
struct tstockledger::tlotdelta {
    double balance = 0, ordered = 0, received = 0;
    int consigned = 0, rows = 0;
    double drawn = 0;          // what other documents took out
    double invvalue = 0;       // of the earliest row written
    QDateTime first, last;     // of the rows written
    QDateTime removedfirst;    // the earliest row removed
    // of the rows written: the expiry and value of the first, and whether
    // another differs from it
    QDate expiry;
    double rowvalue = 0;
    bool mixed = false;
};

// The lots a figure for a document reads, each with its departement.
struct tstockledger::tlotsread {
    std::vector<tlot> lots;
    std::vector<QString> departements;
};

QString stockexclusion(bool salesordertoinventory, bool protectbeforepurchase)
{
    QStringList terms;
    if (!salesordertoinventory)
        terms << QStringLiteral("transtype<>10");
    if (protectbeforepurchase)
        terms << QStringLiteral("transtype<>16");
    return terms.join(QStringLiteral(" and "));
}

QString stockdatekey(const QDateTime &at) { return at.toString(QStringLiteral("yyyy/MM/ddHHmmss")); }

QString lotdatereference(const QDateTime &at)
{
    return at.date().toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral("%1").arg(at.time().msecsSinceStartOfDay(), 8, 10, QLatin1Char('0'));
}

QByteArray tstockledger::q(const QString &value) const { return conn_.quotestatement(value.toUtf8()); }

void tstockledger::qa(QByteArray &sql, const QString &value) const { conn_.appendquoted(sql, value.toUtf8()); }

QByteArray tstockledger::where(const tstockplace &p) const
{
    QByteArray w = "productid=" + q(p.productid) + " and division=" + q(p.division) + " and departement=" +
                   q(p.departement) + " and transdate<=" + q(cutoff(p.at)) +
                   " and transid<>" + q(p.owntransid) + " and isempty=0";
    // the exclusion is built from the company switches, never from input
    if (!p.exclusion.isEmpty())
        w += " and " + p.exclusion.toUtf8();
    return w;
}

double tstockledger::ledgeronhand(const tstockplace &place) const
{
    kit::SqlQuery s(QStringLiteral("sqlonhand"), &conn_);
    s.setSql(QString::fromUtf8("select coalesce(sum(balance),0) as balance from (select sum(invin-invout) as balance "
                               "from inventory where " +
                               where(place) +
                               " group by snproduct,supplier,reference,datereference having balance>0.0001) as lots"));
    s.open();
    return real(s, "balance");
}

double tstockledger::rowsum(const tstockplace &place) const
{
    kit::SqlQuery s(QStringLiteral("sqlrowsum"), &conn_);
    s.setSql(QString::fromUtf8("select coalesce(sum(invin-invout),0) as balance from inventory where " + where(place)));
    s.open();
    return real(s, "balance");
}

std::vector<tlot> tstockledger::shortlots(const tstockplace &place, const QString &snproduct) const
{
    kit::SqlQuery s(QStringLiteral("sqlshortlots"), &conn_);
    s.setSql(QString::fromUtf8(
        "select productid,snproduct,supplier,reference,datereference,sum(invin-invout) as balance,"
        "substring_index(group_concat(invvalue order by transdate,id separator ';'),';',1)+0 as invvalue "
        "from inventory force index (productid) where " +
        where(place) + " and snproduct=" + q(snproduct) +
        " group by productid,snproduct,supplier,reference,datereference having balance<-0.0001 "
        "order by datereference,snproduct,supplier,reference"));
    s.open();
    std::vector<tlot> out;
    for (s.first(); !s.eof(); s.next()) {
        tlot l;
        l.productid = text(s, "productid");
        l.snproduct = text(s, "snproduct");
        l.supplier = text(s, "supplier");
        l.reference = text(s, "reference");
        l.datereference = text(s, "datereference");
        l.invvalue = real(s, "invvalue");
        l.balance = real(s, "balance");
        out.push_back(std::move(l));
    }
    return out;
}

std::vector<tlot> tstockledger::ledgerlots(const tstockplace &place, const QString &snproduct) const
{
    const bool lock = false;
    kit::SqlQuery s(QStringLiteral("sqlfifo"), &conn_);
    s.setSql(QString::fromUtf8(
        "select productid,snproduct,supplier,reference,datereference,invvalue,sum(invin-invout) as balance,"
        "max(transtype=19) as consigned from inventory force index (productid) where " +
        where(place) + " and snproduct=" + q(snproduct) +
        " group by productid,snproduct,supplier,reference,datereference having balance>0.0001 "
        "order by datereference,snproduct,supplier,reference" +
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

std::map<tstockledger::tlotskey, std::vector<tlot>> tstockledger::ledgerlotsof(const QStringList &productids,
                                                                             const tstockplace &place) const
{
    const bool lock = false;
    std::map<tlotskey, std::vector<tlot>> out;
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
        "order by productid,departement,datereference,snproduct,supplier,reference" +
        (lock ? QByteArray(" for update") : QByteArray())));
    s.open();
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
        out[{l.productid, fd->asString(), l.snproduct}].push_back(std::move(l));
    }
    return out;
}

QStringList tstockledger::ledgerserials(const tstockplace &place) const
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

QStringList tstockledger::lockproducts(QStringList ids) const
{
    QStringList found;
    if (const auto s = lockproductrows(std::move(ids), QStringLiteral("id")))
        for (s->first(); !s->eof(); s->next())
            found << text(*s, "id");
    return found;
}

std::unique_ptr<kit::SqlQuery> tstockledger::lockproductrows(QStringList ids, const QString &columns) const
{
    ids.removeDuplicates();
    ids.removeAll(QString());
    std::sort(ids.begin(), ids.end());
    if (ids.isEmpty())
        return {};
    QByteArray in;
    for (const QString &id : ids)
        in += (in.isEmpty() ? "" : ",") + q(id);
    auto s = std::make_unique<kit::SqlQuery>(QStringLiteral("sqllockproduct"), &conn_);
    s->setSql(QStringLiteral("select ") + columns + QString::fromUtf8(" from product where id in (" + in +
                                                                       ") order by id for update"));
    s->open();
    return s;
}

qint64 tstockledger::removedocument(const QString &transid, const std::vector<int> &types) const
{
    return removedocuments({transid}, types);
}

qint64 tstockledger::removedocuments(const QStringList &transids, const std::vector<int> &types) const
{
    if (transids.isEmpty())
        return 0;
    QByteArray in;
    for (const QString &id : transids)
        in += (in.isEmpty() ? "" : ",") + q(id);
    if (!types.empty()) {
        QByteArray codes;
        for (int t : types)
            codes += (codes.isEmpty() ? "" : ",") + QByteArray::number(t);
        in += ") and transtype in (" + codes;
    }
    // What the rows gave their lots, taken back from the lot table (rows
    // marked empty or without a date gave them nothing). Documents without
    // a row (a first save) are not sent a delete that finds nothing.
    std::map<tlotident, tlotdelta> deltas;
    bool any = false;
    {
        const QByteArray k = "(isempty=0 and transdate is not null)";
        const QByteArray drawing = "transid<>reference and transtype not in (19,20)";
        rows r(conn_, "select productid,division,departement,snproduct,supplier,reference,datereference,sum(if(" + k +
                          ",invin-invout,0)),sum(if(" + k + " and transtype=10,invin-invout,0)),sum(if(" + k +
                          " and transtype=16,invin-invout,0)),sum(" + k + " and transtype=19),sum(" + k +
                          "),min(if(" + k + ",transdate,null)),sum(if(" + k + " and " + drawing +
                          ",invout-invin,0)) from inventory where transid in (" + in +
                          ") group by productid,division,departement,snproduct,supplier,reference,datereference");
        while (r.next()) {
            any = true;
            if (r.real(11) == 0)
                continue;
            tlotdelta &d = deltas[r.ident()];
            d.balance -= r.real(7);
            d.ordered -= r.real(8);
            d.received -= r.real(9);
            d.consigned -= static_cast<int>(r.real(10));
            d.rows -= static_cast<int>(r.real(11));
            d.drawn -= r.real(13);
            const QDateTime first = r.datetime(12);
            if (!d.removedfirst.isValid() || first < d.removedfirst)
                d.removedfirst = first;
        }
    }
    if (!any)
        return 0;
    locked_.clear();
    const qint64 n = conn_.execute("delete from inventory where transid in (" + in + ')').affectedrows;
    applylots(deltas, true);
    return n;
}

std::vector<tstockledger::tlayerdraw> tstockledger::drawnfrom(const QString &reference, const std::vector<int> &own,
                                                               const QString &except, bool lock) const
{
    QByteArray codes;
    for (int t : own)
        codes += (codes.isEmpty() ? "" : ",") + QByteArray::number(t);
    std::vector<tlayerdraw> out;
    rows r(conn_, "select productid,division,departement,snproduct,datereference,sum(invout-invin) from inventory "
                  "where reference=" +
                      q(reference) + " and transid<>" + q(reference) +
                      (except.isEmpty() ? QByteArray() : " and transid<>" + q(except)) +
                      (codes.isEmpty() ? QByteArray() : " and transtype not in (" + codes + ')') +
                      " and isempty=0 group by productid,division,departement,snproduct,datereference" +
                      (lock ? " for update" : ""));
    while (r.next())
        out.push_back({r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), r.real(5)});
    return out;
}

std::map<QString, std::vector<tstockledger::tlayerdraw>>
tstockledger::drawnfrom(const QStringList &references, const std::vector<int> &own) const
{
    std::map<QString, std::vector<tlayerdraw>> out;
    if (references.isEmpty())
        return out;
    QByteArray codes, in;
    for (int t : own)
        codes += (codes.isEmpty() ? "" : ",") + QByteArray::number(t);
    for (const QString &r : references)
        in += (in.isEmpty() ? "" : ",") + q(r);
    // The rows as they stand, summed here: over many documents a grouping
    // in the server sorts a temporary table many times the rows' size.
    rows r(conn_, "select reference,productid,division,departement,snproduct,datereference,invout-invin from "
                  "inventory where reference in (" +
                      in + ") and transid<>reference" +
                      (codes.isEmpty() ? QByteArray() : " and transtype not in (" + codes + ')') + " and isempty=0");
    // each group's columns joined by a separator no id holds, as one key
    std::unordered_map<QByteArray, size_t> at;
    std::vector<std::pair<QByteArray, double>> sums;
    QByteArray key;
    while (r.next()) {
        key.clear();
        for (int i = 0; i < 6; ++i) {
            if (i)
                key += '\x1f';
            key.append(r.view(i));
        }
        const auto [it, added] = at.try_emplace(key, sums.size());
        if (added)
            sums.emplace_back(key, 0.0);
        sums[it->second].second += r.real(6);
    }
    for (const auto &[joined, qty] : sums) {
        const QList<QByteArray> c = joined.split('\x1f');
        out[QString::fromUtf8(c.value(0))].push_back({QString::fromUtf8(c.value(1)), QString::fromUtf8(c.value(2)),
                                                      QString::fromUtf8(c.value(3)), QString::fromUtf8(c.value(4)),
                                                      QString::fromUtf8(c.value(5)), qty});
    }
    return out;
}

std::map<QString, std::vector<tstockledger::tlayerdraw>>
tstockledger::drawnkept(const QStringList &references) const
{
    std::map<QString, std::vector<tlayerdraw>> out;
    if (references.isEmpty())
        return out;
    const QByteArray in = quotedlist(references);
    // the lots of one layer and place under several suppliers summed here
    // (read in the index's order, unsorted: a document's few lots searched)
    rows r(conn_, "select reference,productid,division,departement,snproduct,datereference,drawn from stocklot "
                  "where reference in (" +
                      in + ") and drawn<>0");
    std::vector<tlayerdraw> *at = nullptr;
    QByteArray lastref;
    while (r.next()) {
        if (!at || r.view(0) != QByteArrayView(lastref)) {
            lastref = r.raw(0);
            at = &out[r.text(0)];
        }
        const QString product = r.text(1), division = r.text(2), departement = r.text(3), serial = r.text(4),
                      date = r.text(5);
        const auto same = std::find_if(at->begin(), at->end(), [&](const tlayerdraw &w) {
            return w.productid == product && w.division == division && w.departement == departement &&
                   w.snproduct == serial && w.datereference == date;
        });
        if (same != at->end())
            same->qty += r.real(6);
        else
            at->push_back({product, division, departement, serial, date, r.real(6)});
    }
    return out;
}

QByteArray tstockledger::quotedlist(const QStringList &values) const
{
    QByteArray in;
    for (const QString &v : values) {
        if (!in.isEmpty())
            in += ',';
        qa(in, v);
    }
    return in;
}

QStringList tstockledger::changedreferences(const QStringList &references) const
{
    QStringList out;
    if (references.isEmpty())
        return out;
    rows r(conn_, "select reference from stockunread where reference in (" + quotedlist(references) + ')');
    while (r.next())
        out << r.text(0);
    return out;
}

void tstockledger::markread(const QStringList &references) const
{
    if (!references.isEmpty())
        conn_.execute("delete from stockunread where reference in (" + quotedlist(references) + ')');
}

std::vector<tstockledger::tdrawndiff> tstockledger::verifydrawn(bool repair) const
{
    std::vector<tdrawndiff> out;
    {
        rows r(conn_, stocklots::drawndifferingsql());
        while (r.next())
            out.push_back({r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5), r.text(6), r.real(7),
                           r.real(8)});
    }
    if (repair && !out.empty()) {
        conn_.execute(stocklots::drawnrepairsql());
        conn_.execute(stocklots::markunreadsql());
    }
    return out;
}

bool tstockledger::hasdocument(const QString &transid) const
{
    kit::SqlQuery s(QStringLiteral("sqlstockdocument"), &conn_);
    s.setSql(QStringLiteral("select count(*) from inventory where transid=:pid"));
    s.setParam(QStringLiteral("pid"), transid);
    s.open();
    return s.field(0)->asFloat() > 0;
}

void tstockledger::releaseout(const QString &transid, std::map<tproductplace, double> &quantities) const
{
    constexpr double tiny = 1e-9;
    struct tout {
        QByteArray id;
        tlotident lot;
        double out = 0;
        int code = 0;
        bool counted = false;
        QDateTime at;
    };
    std::vector<tout> outs;
    {
        // read whole first: the rows are changed one by one after
        rows r(conn_, "select id,productid,division,departement,snproduct,supplier,reference,datereference,invout,"
                      "transtype,isempty,transdate from inventory where transid=" +
                          q(transid) + " and invout>0 order by datereference desc,id desc for update");
        while (r.next())
            outs.push_back({r.raw(0), {r.text(1), r.text(2), r.text(3), r.text(4), r.text(5), r.text(6), r.text(7)},
                            r.real(8), static_cast<int>(r.integer(9)), r.integer(10) == 0 && !r.null(11),
                            r.datetime(11)});
    }
    locked_.clear();
    std::map<tlotident, tlotdelta> deltas;
    for (const tout &o : outs) {
        auto it = quantities.find({o.lot[0], o.lot[2]});
        if (it == quantities.end() || it->second <= tiny)
            continue;
        const double take = std::min(o.out, it->second);
        it->second -= take;
        const bool gone = o.out - take <= tiny;
        if (gone)
            conn_.execute("delete from inventory where id=" + o.id);
        else
            conn_.execute("update inventory set invout=" + number(o.out - take) + " where id=" + o.id);
        if (!o.counted)
            continue; // a row no figure counts
        tlotdelta &d = deltas[o.lot];
        d.balance += take;
        if (o.code == stockcode::salesorder)
            d.ordered += take;
        if (o.code == stockcode::goodsreceipt)
            d.received += take;
        if (drawsfrom(transid, o.lot[5], o.code))
            d.drawn -= take;
        if (gone) {
            d.rows -= 1;
            d.consigned -= o.code == stockcode::consignin ? 1 : 0;
            if (!d.removedfirst.isValid() || o.at < d.removedfirst)
                d.removedfirst = o.at;
        }
    }
    applylots(deltas, true);
}

std::map<std::array<QString, 7>, QDate> tstockledger::lotexpiries(const std::vector<tstockrow> &written,
                                                                  bool ahead) const
{
    // The lots that outgoing rows without an expiry draw from; a lot that
    // came in with an expiry gives it to them (its earliest, should its
    // rows name more than one).
    std::map<tlotident, QDate> out;
    std::set<tlotident> wanted;
    for (const tstockrow &r : written)
        if (!r.expireddate.isValid() && takesout(r))
            wanted.insert(identof(r));
    if (wanted.empty())
        return out;
    // rows of this write bring lots in too (a document that makes goods
    // and takes from them)
    for (const tstockrow &r : written) {
        if (!r.expireddate.isValid() || takesout(r))
            continue;
        const tlotident k = identof(r);
        if (!wanted.count(k))
            continue;
        QDate &e = out[k];
        if (!e.isValid() || r.expireddate < e)
            e = r.expireddate;
    }
    // the others as the lots' read under the lock gave them (rows written
    // ahead: the unlocked read), else from the ledger, found by their
    // reference (indexed)
    const std::map<tlotident, tlockedlot> &known = ahead ? seen_ : locked_;
    std::set<std::pair<QString, QString>> references;
    for (const tlotident &k : wanted) {
        if (out.count(k))
            continue;
        const auto kept = known.find(k);
        if (kept != known.end() && !kept->second.mixed) {
            if (kept->second.expiry.isValid())
                out.emplace(k, kept->second.expiry);
            continue;
        }
        if (ahead && kept == known.end() && seenplaces_.count({k[0], k[1]}))
            continue; // read, without an expiry
        references.insert({k[5], k[6]});
    }
    constexpr size_t batch = 200;
    auto at = references.begin();
    while (at != references.end()) {
        QByteArray in;
        for (size_t n = 0; n < batch && at != references.end(); ++n, ++at)
            in += (in.isEmpty() ? "(" : " or (") + ("reference=" + q(at->first) + " and datereference=" +
                                                    q(at->second) + ')');
        rows r(conn_, "select productid,division,departement,snproduct,supplier,reference,datereference,"
                       "min(expireddate) from inventory where (" +
                           in +
                           ") and expireddate is not null group by productid,division,departement,snproduct,"
                           "supplier,reference,datereference");
        while (r.next()) {
            const tlotident k = r.ident();
            if (!wanted.count(k) || out.count(k))
                continue;
            const QDate e = QDate::fromString(QString::fromLatin1(r.raw(7)), QStringLiteral("yyyy-MM-dd"));
            if (e.isValid())
                out.emplace(k, e);
        }
    }
    return out;
}

void tstockledger::writeahead(const std::vector<tstockrow> &rows) const
{
    ahead_.reset();
    if (rows.empty())
        return;
    const std::map<tlotident, QDate> expiries = lotexpiries(rows, true);
    seen_.clear();
    seenplaces_.clear();
    insertrows(rows, 0, expiries, nullptr);
    tahead a;
    a.transid = rows.front().transid;
    a.rows = rows;
    for (tstockrow &r : a.rows)
        r.expireddate = expiryof(r, expiries);
    ahead_ = std::move(a);
}

void tstockledger::write(const std::vector<tstockrow> &rows) const
{
    const std::map<tlotident, QDate> expiries = lotexpiries(rows);
    // Rows written ahead stay as long as they are the rows given, in their
    // order; from the first that differs they go (the document's latest
    // rows: it has no others), and the rows from there on are written.
    size_t kept = 0;
    if (ahead_) {
        const std::vector<tstockrow> &early = ahead_->rows;
        while (kept < early.size() && kept < rows.size() &&
               samerow(early[kept], rows[kept], expiryof(rows[kept], expiries)))
            ++kept;
        if (kept < early.size())
            conn_.execute("delete from inventory where transid=" + q(ahead_->transid) + " order by id desc limit " +
                          QByteArray::number(static_cast<qulonglong>(early.size() - kept)));
        ahead_.reset();
    }
    std::map<tlotident, tlotdelta> deltas;
    insertrows(rows, kept, expiries, &deltas);
    applylots(deltas, false);
    locked_.clear(); // the rows written may change them
}

void tstockledger::insertrows(const std::vector<tstockrow> &rows, size_t from,
                              const std::map<tlotident, QDate> &expiries,
                              std::map<tlotident, tlotdelta> *deltas) const
{
    // Rows go in batches: one statement per few hundred rows. The rows of a
    // document mostly share their moment: its text and its second are made
    // once for a run of rows alike, each value is escaped straight into
    // the statement.
    constexpr size_t batch = 500;
    QDateTime lastdate; // invalid: no row seen yet reads "null"
    QByteArray lastdatetext = "null";
    QDateTime lastat; // the ledger keeps seconds
    QDate lastexpiry;
    QByteArray lastexpirytext = "null";
    QByteArray sql;
    size_t inbatch = 0;
    tquoted transid, division, departement, supplier, productid, snproduct, reference, datereference, memo,
        usercreate, useredit;
    tnumbertext invin, invout, invvalue;
    for (size_t i = 0; i < rows.size(); ++i) {
        const tstockrow &r = rows[i];
        const QDate expiry = expiryof(r, expiries);
        if (!sameclock(r.transdate, lastdate)) {
            lastdate = r.transdate;
            lastdatetext = r.transdate.isValid() ? q(r.transdate.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                                                 : QByteArray("null");
            lastat = r.transdate;
            if (lastat.isValid())
                lastat.setTime(QTime(lastat.time().hour(), lastat.time().minute(), lastat.time().second()));
        }
        if (i >= from) {
            if (inbatch == 0) {
                sql = "insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,"
                      "expireddate,invin,invout,invvalue,reference,datereference,transtype,memo,usercreate,"
                      "useredit,isempty) values ";
                sql.reserve(sql.size() + static_cast<qsizetype>(std::min(batch, rows.size() - i)) * 256);
            }
            if (expiry != lastexpiry) {
                lastexpiry = expiry;
                lastexpirytext =
                    expiry.isValid() ? q(expiry.toString(QStringLiteral("yyyy-MM-dd"))) : QByteArray("null");
            }
            sql += inbatch > 0 ? ",(" : "(";
            transid.append(sql, r.transid, conn_);
            sql += ',';
            sql += lastdatetext;
            sql += ',';
            division.append(sql, r.division, conn_);
            sql += ',';
            departement.append(sql, r.departement, conn_);
            sql += ',';
            supplier.append(sql, r.supplier, conn_);
            sql += ',';
            productid.append(sql, r.productid, conn_);
            sql += ',';
            snproduct.append(sql, r.snproduct, conn_);
            sql += ',';
            sql += lastexpirytext;
            sql += ',';
            invin.append(sql, r.invin);
            sql += ',';
            invout.append(sql, r.invout);
            sql += ',';
            invvalue.append(sql, r.invvalue);
            sql += ',';
            reference.append(sql, r.reference, conn_);
            sql += ',';
            datereference.append(sql, r.datereference, conn_);
            sql += ',';
            sql += QByteArray::number(r.transtype);
            sql += ',';
            memo.append(sql, r.memo.left(200), conn_);
            sql += ',';
            usercreate.append(sql, r.usercreate, conn_);
            sql += ',';
            useredit.append(sql, r.useredit, conn_);
            sql += ',';
            sql += QByteArray::number(r.isempty);
            sql += ')';
            if (++inbatch == batch || i + 1 == rows.size()) {
                conn_.execute(sql);
                inbatch = 0;
            }
        }
        if (!deltas || r.isempty != 0 || !r.transdate.isValid())
            continue; // a row no figure counts
        tlotdelta &d =
            (*deltas)[{r.productid, r.division, r.departement, r.snproduct, r.supplier, r.reference, r.datereference}];
        const QDateTime &at = lastat;
        const double change = r.invin - r.invout;
        d.balance += change;
        if (r.transtype == stockcode::salesorder)
            d.ordered += change;
        if (r.transtype == stockcode::goodsreceipt)
            d.received += change;
        d.consigned += r.transtype == stockcode::consignin ? 1 : 0;
        if (drawsfrom(r.transid, r.reference, r.transtype))
            d.drawn -= change;
        if (d.rows == 0) {
            d.expiry = expiry;
            d.rowvalue = r.invvalue;
        } else if (expiry != d.expiry || r.invvalue != d.rowvalue) {
            d.mixed = true;
        }
        d.rows += 1;
        if (!d.first.isValid() || at < d.first) {
            d.first = at;
            d.invvalue = r.invvalue;
        }
        if (!d.last.isValid() || at > d.last)
            d.last = at;
    }
}

void tstockledger::applylots(std::map<tlotident, tlotdelta> &deltas, bool removal) const
{
    if (deltas.empty())
        return;
    auto open = [](const tlotdelta &d) {
        return d.balance + std::max(0.0, -d.ordered) + std::max(0.0, -d.received) > emptylot;
    };
    auto keyof = [this](const tlotident &k) {
        return "(productid=" + q(k[0]) + " and division=" + q(k[1]) + " and departement=" + q(k[2]) +
               " and snproduct=" + q(k[3]) + " and supplier=" + q(k[4]) + " and reference=" + q(k[5]) +
               " and datereference=" + q(k[6]) + ')';
    };
    // One statement per few hundred lots, in key order (two saves lock
    // shared lots in the same order).
    constexpr size_t batch = 500;
    // the lots of one save mostly share their dates: each text made once
    // for a run of lots alike
    struct tdatetext {
        QDateTime at;
        QByteArray text = "null";
        const QByteArray &of(const QDateTime &d, const tstockledger &ledger)
        {
            if (!sameclock(d, at)) {
                at = d;
                const QByteArray w = when(d);
                text = w.isEmpty() ? QByteArray("null") : ledger.q(QString::fromLatin1(w));
            }
            return text;
        }
    } firsttext, lasttext;
    auto it = deltas.begin();
    QByteArray sql;
    std::array<tquoted, 7> parts;
    tnumbertext balance, ordered, received, invvalue, drawn;
    while (it != deltas.end()) {
        // A lot read under the lock is named by its row, so the server finds
        // it by the primary key (an unnamed one is tried as a new row first);
        // not while the statements are logged for another database, whose
        // lots have rows of their own.
        sql = QByteArray("insert into stocklot (id,") + stocklots::columns() + ") values ";
        sql.reserve(sql.size() + static_cast<qsizetype>(std::min(batch, deltas.size())) * 240 + 1024);
        for (size_t n = 0; n < batch && it != deltas.end(); ++n, ++it) {
            const tlotident &k = it->first;
            const tlotdelta &d = it->second;
            sql += n > 0 ? ",(" : "(";
            const auto known = conn_.changeLog() ? locked_.end() : locked_.find(k);
            sql += known != locked_.end() ? QByteArray::number(known->second.id) : QByteArray("null");
            sql += ',';
            for (size_t p = 0; p < k.size(); ++p) {
                parts[p].append(sql, k[p], conn_);
                sql += ',';
            }
            balance.append(sql, d.balance);
            sql += ',';
            ordered.append(sql, d.ordered);
            sql += ',';
            received.append(sql, d.received);
            sql += ',';
            sql += QByteArray::number(d.consigned);
            sql += ',';
            sql += QByteArray::number(d.rows);
            sql += ',';
            invvalue.append(sql, d.invvalue);
            sql += ',';
            sql += firsttext.of(d.first, *this);
            sql += ',';
            sql += lasttext.of(d.last, *this);
            sql += open(d) ? ",1," : ",0,";
            drawn.append(sql, d.drawn);
            sql += ',';
            sql += d.expiry.isValid() ? q(d.expiry.toString(QStringLiteral("yyyy-MM-dd"))) : QByteArray("null");
            sql += d.mixed ? ",1)" : ",0)";
        }
        // The value and first date follow the earliest row; the assignments
        // run in order, each seeing the ones before it.
        // Rows added to a lot that holds rows make it mixed when they differ
        // from it (before its value follows a new earliest row); a lot
        // holding none takes theirs.
        sql += " on duplicate key update "
               "mixed=if(rowcount<=0,values(mixed),if(values(rowcount)>0 and (values(mixed)<>0 or not "
               "(expireddate<=>values(expireddate)) or invvalue<>values(invvalue)),1,mixed)),"
               "expireddate=if(rowcount<=0,values(expireddate),expireddate),"
               "invvalue=if(values(firstdate) is not null and (rowcount<=0 or firstdate is null or "
               "values(firstdate)<firstdate),values(invvalue),invvalue),"
               "firstdate=if(values(firstdate) is not null and (rowcount<=0 or firstdate is null or "
               "values(firstdate)<firstdate),values(firstdate),firstdate),"
               "lastdate=if(values(lastdate) is null,lastdate,if(rowcount<=0 or lastdate is null,values(lastdate),"
               "greatest(lastdate,values(lastdate)))),"
               "balance=balance+values(balance),ordered=ordered+values(ordered),received=received+values(received),"
               "consigned=consigned+values(consigned),rowcount=rowcount+values(rowcount),drawn=drawn+values(drawn),"
               "isopen=";
        sql += stocklots::isopensql();
        conn_.execute(sql);
    }
    // Their references marked changed, once each, in order (saves sharing
    // references lock their marks in the same order).
    {
        std::set<QString> references;
        for (const auto &[k, d] : deltas)
            if (!k[5].isEmpty())
                references.insert(k[5]);
        if (!references.empty()) {
            QByteArray marks = "insert ignore into stockunread (reference) values ";
            bool first = true;
            for (const QString &r : references) {
                marks += first ? "(" : ",(";
                first = false;
                qa(marks, r);
                marks += ')';
            }
            conn_.execute(marks);
        }
    }
    if (!removal)
        return;
    // Lots left without rows go; a lot whose earliest row went takes its
    // value from the earliest row left.
    QByteArray any;
    for (const auto &[k, d] : deltas)
        if (d.rows < 0)
            any += (any.isEmpty() ? "" : " or ") + keyof(k);
    if (any.isEmpty())
        return;
    QByteArray empty;
    std::vector<std::pair<QByteArray, tlotident>> refirst;
    {
        rows r(conn_, "select id,productid,division,departement,snproduct,supplier,reference,datereference,rowcount,"
                      "firstdate from stocklot where " +
                          any);
        while (r.next()) {
            const QByteArray id = r.raw(0);
            if (r.integer(8) <= 0) {
                empty += (empty.isEmpty() ? "" : ",") + id;
                continue;
            }
            const tlotident k{r.text(1), r.text(2), r.text(3), r.text(4), r.text(5), r.text(6), r.text(7)};
            const auto found = deltas.find(k);
            const QDateTime first = r.datetime(9);
            if (found != deltas.end() && found->second.removedfirst.isValid() &&
                (!first.isValid() || found->second.removedfirst <= first))
                refirst.emplace_back(id, k);
        }
    }
    if (!empty.isEmpty())
        conn_.execute("delete from stocklot where id in (" + empty + ')');
    for (const auto &[id, k] : refirst) {
        QByteArray value = "0", first = "null";
        {
            rows r(conn_, "select invvalue,transdate from inventory where reference=" + q(k[5]) +
                              " and datereference=" + q(k[6]) + " and productid=" + q(k[0]) + " and division=" +
                              q(k[1]) + " and departement=" + q(k[2]) + " and snproduct=" + q(k[3]) +
                              " and supplier=" + q(k[4]) +
                              " and isempty=0 and transdate is not null order by transdate,id limit 1");
            if (r.next()) {
                value = number(r.real(0));
                first = q(QString::fromLatin1(r.raw(1)));
            }
        }
        conn_.execute("update stocklot set invvalue=" + value + ",firstdate=" + first + " where id=" + id);
    }
}

tstockledger::tlotsread tstockledger::openlots(const QStringList &productids, const tstockplace &place,
                                                           bool onedepartement, const QString *snproduct,
                                                           bool withserial, bool lock,
                                                           const QStringList *lockids, const QByteArray &then,
                                                           const std::function<void(kit::RowReader &)> &readthen) const
{
    if (productids.isEmpty())
        return {};
    bool noorders = false, noreceipts = false;
    switchesof(place.exclusion, noorders, noreceipts);
    const QByteArray cut = q(cutoff(place.at));
    QByteArray in;
    for (const QString &id : productids)
        in += (in.isEmpty() ? "" : ",") + q(id);
    auto within = [&](const char *t) {
        const QByteArray a(t);
        QByteArray w = a + "productid in (" + in + ") and " + a + "division=" + q(place.division);
        if (onedepartement)
            w += " and " + a + "departement=" + q(place.departement);
        if (snproduct)
            w += " and " + a + "snproduct=" + q(*snproduct);
        if (withserial)
            w += " and " + a + "snproduct<>''";
        return w;
    };
    const QByteArray lockclause = lock ? " for update" : "";
    // (tables named in full: a plan names them so)
    const QByteArray columns =
        "stocklot.id as lotid,stocklot.productid as productid,stocklot.departement as departement,"
        "stocklot.snproduct as snproduct,stocklot.supplier as supplier,stocklot.reference as reference,"
        "stocklot.datereference as datereference,stocklot.balance,stocklot.ordered,stocklot.received,"
        "stocklot.consigned,stocklot.invvalue,stocklot.lastdate>" +
        cut + " as later,stocklot.firstdate";
    // Each lot's expiry while its rows are alike, and whether they differ
    // (the earliest their rows carry is read by lotexpiries(), for the lots
    // an outgoing row takes from).
    const QByteArray expiry = ",stocklot.expireddate as expiry,stocklot.mixed";
    // The open lots, the lots with rows after the date, and the lots of the
    // document's own rows: only these can have stock for the document.
    const QByteArray opencondition =
        " and (stocklot.isopen=1 or (stocklot.isopen=0 and stocklot.lastdate>" + cut + "))";
    // The lots of a document's products, in every department: each part
    // reads through the index named, and the server takes its row counts
    // from the indexes' statistics. Left to weigh each index of the lot and
    // stock tables against every product (two ranges each), the server
    // spends longer on the plan than on the rows, whatever the lots.
    const bool named = !onedepartement && !snproduct && !withserial;
    QByteArray sql = named ? "set statement eq_range_index_dive_limit=1 for " : "";
    if (lockids) {
        // The products first, locked in id order (the primary key's: read
        // through another index, the server would lock every product it
        // passes), each a row without a lot; then their lots. (The parts
        // run in turn: the lots are read once every product is held.)
        QByteArray locked;
        for (const QString &id : *lockids)
            locked += (locked.isEmpty() ? "" : ",") + q(id);
        sql += "(select null as lotid,product.id as productid,null as departement,null as snproduct,null as "
               "supplier,null as reference,null as datereference,null,null,null,null,null,null,null,0 as own,null "
               "as expiry,null as mixed from product force index (primary) where product.id in (" +
               locked + ") for update) union all ";
    }
    sql += "(select " + columns + ",0 as own" + expiry + " from stocklot" + (named ? " force index (open)" : "") +
           " where " + within("stocklot.") + opencondition + lockclause + ')';
    // (the document's rows first, each finding its lot by the lot key: a
    // plan that starts from the lots' reference makes the server lose the
    // rows it joins). The parts are joined as they stand: no row of one can
    // be a row of another (the products' rows have no lot id, the open lots
    // own 0, the document's lots own 1). A lot both open and named by the
    // document's rows comes once from each part, and a lot those rows name
    // more than once comes as often, its rows side by side (they sort by the
    // lot's key, unique within the division): the reader below takes the
    // first of them.
    // A document whose rows are written ahead has none in the lots yet.
    const bool ownrows = !place.owntransid.isEmpty() && !(ahead_ && ahead_->transid == place.owntransid);
    if (ownrows)
        sql += " union all (select " + columns + ",1" + expiry +
               " from inventory" + (named ? " force index (transid)" : "") + " straight_join stocklot" +
               (named ? " force index (lot)" : "") + " on stocklot.productid=inventory.productid and "
               "stocklot.division=inventory.division and stocklot.departement=inventory.departement and "
               "stocklot.snproduct=inventory.snproduct and stocklot.supplier=inventory.supplier and "
               "stocklot.reference=inventory.reference and stocklot.datereference=inventory.datereference where "
               "inventory.transid=" +
               q(place.owntransid) + " and inventory.isempty=0 and inventory.transdate is not null and " +
               within("inventory.") + lockclause + ')';
    // lots of one moment go in the order of their documents' numbers
    sql += " order by productid,departement,datereference,snproduct,supplier,reference";

    // The lots go straight into the list handed back, what the reading
    // needs beside them into a small record each: a list of 10,000 lots is
    // built once, not copied from one list into another.
    struct tfound {
        double balance = 0;
        int consigned = 0;
        bool later = false;
        bool ownfirst = false; // the document's own row may be the lot's first
        unsigned char firstlength = 0;
        std::array<char, 26> firstdate{}; // "yyyy-MM-dd hh:mm:ss[.ffffff]": text order is time order
        QByteArrayView first() const { return {firstdate.data(), firstlength}; }
    };
    tlotsread out;
    std::vector<tfound> found;
    // the rows after the date: (lot, transdate, id, change)
    std::vector<std::tuple<size_t, QByteArray, qint64, double>> after;
    qint64 lastid = 0;
    bool own = false, later = false;
    // the read sent with this one, its rows taken once these are read
    MYSQL_RES *lotrows = nullptr, *thenrows = nullptr;
    const bool together = !then.isEmpty() && conn_.readtwo(sql, then, lotrows, thenrows);
    std::optional<kit::RowReader> thenread;
    if (together)
        thenread.emplace(thenrows);
    {
        std::optional<rows> read;
        if (together)
            read.emplace(lotrows);
        else
            read.emplace(conn_, sql);
        rows &r = *read;
        // the lots of one product and place share most of their texts: each
        // made once for a run of rows alike
        std::array<tsametext, 6> texts;
        const bool owned = ownrows;
        if (lockids)
            locked_.clear();
        // a read to take stock, kept for rows written ahead of the lock (in
        // place of what an earlier read kept of its products)
        const bool seeing = !lockids && named && place.taking;
        if (seeing)
            for (const QString &id : productids) {
                seenplaces_.insert({id, place.division});
                auto kept = seen_.lower_bound({id, place.division, {}, {}, {}, {}, {}});
                while (kept != seen_.end() && kept->first[0] == id && kept->first[1] == place.division)
                    kept = seen_.erase(kept);
            }
        while (r.next()) {
            if (r.null(0))
                continue; // a locked product without lots
            const qint64 id = r.integer(0);
            const bool lotlater = r.integer(12) != 0;
            own = own || r.integer(14) != 0;
            later = later || lotlater;
            // A lot comes more than once only when the document's own rows
            // name it, and then its rows follow each other: within the
            // division the order is the lot's key.
            if (owned && id == lastid)
                continue;
            lastid = id;
            tfound &f = found.emplace_back();
            f.later = lotlater;
            if (owned) {
                const QByteArrayView date = r.view(13);
                f.firstlength = static_cast<unsigned char>(std::min<qsizetype>(date.size(), f.firstdate.size()));
                std::copy_n(date.data(), f.firstlength, f.firstdate.data());
            }
            tlot &l = out.lots.emplace_back();
            l.lotid = id;
            l.productid = texts[0].of(r.view(1));
            const QString &departement = out.departements.emplace_back(texts[1].of(r.view(2)));
            l.snproduct = texts[2].of(r.view(3));
            l.supplier = texts[3].of(r.view(4));
            l.reference = texts[4].of(r.view(5));
            l.datereference = texts[5].of(r.view(6));
            l.invvalue = r.real(11);
            f.balance = r.real(7) - (noorders ? r.real(8) : 0) - (noreceipts ? r.real(9) : 0);
            f.consigned = static_cast<int>(r.integer(10));
            if (lockids || (seeing && (!r.null(15) || r.integer(16) != 0)))
                (lockids ? locked_ : seen_)[{l.productid, place.division, departement, l.snproduct, l.supplier,
                                             l.reference, l.datereference}] = {
                    id,
                    r.null(15) ? QDate()
                               : QDate::fromString(QString::fromLatin1(r.raw(15)), QStringLiteral("yyyy-MM-dd")),
                    r.integer(16) != 0};
        }
    }
    if (together) {
        readthen(*thenread);
        thenread.reset();
    } else if (!then.isEmpty()) {
        kit::RowReader r(conn_, then);
        readthen(r);
    }
    if (own || later) {
        // What the document's own rows and the rows after its date gave the
        // lots: the figure leaves them out.
        std::map<std::array<QString, 6>, size_t> bykey;
        for (size_t i = 0; i < found.size(); ++i) {
            const tlot &l = out.lots[i];
            bykey[{l.productid, out.departements[i], l.snproduct, l.supplier, l.reference, l.datereference}] = i;
        }
        const QByteArray columns2 =
            "select productid,departement,snproduct,supplier,reference,datereference,transtype,invin-invout,"
            "transdate,transid,id from inventory where ";
        QByteArray sql2;
        if (own)
            sql2 = columns2 + "transid=" + q(place.owntransid) + " and isempty=0 and transdate is not null and " +
                   within("");
        if (later) {
            std::set<std::pair<QString, QString>> places;
            for (size_t i = 0; i < found.size(); ++i)
                if (found[i].later)
                    places.insert({out.lots[i].productid, out.departements[i]});
            QByteArray at;
            for (const auto &[product, departement] : places)
                at += (at.isEmpty() ? "" : " or ") + ("(productid=" + q(product) + " and departement=" + q(departement) +
                                                      ')');
            QByteArray part = columns2 + "division=" + q(place.division) + " and isempty=0 and transdate>" + cut +
                              " and transid<>" + q(place.owntransid) + " and (" + at + ')';
            if (snproduct)
                part += " and snproduct=" + q(*snproduct);
            sql2 += (sql2.isEmpty() ? "" : " union all ") + part;
        }
        rows r(conn_, sql2);
        while (r.next()) {
            const int code = static_cast<int>(r.integer(6));
            if ((noorders && code == stockcode::salesorder) || (noreceipts && code == stockcode::goodsreceipt))
                continue; // already left out with its kind
            const auto f = bykey.find({r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5)});
            if (f == bykey.end())
                continue;
            tfound &lot = found[f->second];
            lot.balance -= r.real(7);
            if (place.taking && r.text(9) != place.owntransid)
                after.emplace_back(f->second, QByteArray(r.raw(8)), r.integer(10), r.real(7));
            if (code == stockcode::consignin)
                lot.consigned -= 1;
            if (r.text(9) == place.owntransid && (lot.firstlength == 0 || r.view(8) <= lot.first()))
                lot.ownfirst = true;
        }
    }
    // A lot whose first row is the document's own takes its value from its
    // first row the figure counts, as a sum over the rows would.
    for (size_t i = 0; i < found.size(); ++i) {
        if (!found[i].ownfirst || found[i].balance <= emptylot)
            continue;
        tlot &l = out.lots[i];
        QByteArray sql3 = "select invvalue from inventory where reference=" + q(l.reference) +
                          " and datereference=" + q(l.datereference) + " and productid=" + q(l.productid) +
                          " and division=" + q(place.division) + " and departement=" + q(out.departements[i]) +
                          " and snproduct=" + q(l.snproduct) + " and supplier=" + q(l.supplier) +
                          " and isempty=0 and transdate<=" + cut + " and transid<>" + q(place.owntransid);
        if (!place.exclusion.isEmpty())
            sql3 += " and " + place.exclusion.toUtf8();
        rows r(conn_, sql3 + " order by transdate,id limit 1");
        if (r.next())
            l.invvalue = r.real(0);
    }
    // What a document can take: the least the lot holds from its date on.
    // A row after the date that took the lot's last pieces keeps them from
    // a document dated before it.
    if (!after.empty()) {
        std::sort(after.begin(), after.end());
        for (auto k = after.begin(); k != after.end();) {
            const size_t lot = std::get<0>(*k);
            tfound &f = found[lot];
            double held = f.balance, least = f.balance;
            for (; k != after.end() && std::get<0>(*k) == lot; ++k) {
                held += std::get<3>(*k);
                least = std::min(least, held);
            }
            f.balance = least;
        }
    }
    // the lots that hold something, in their order, in place
    size_t kept = 0;
    for (size_t i = 0; i < found.size(); ++i) {
        if (found[i].balance <= emptylot)
            continue;
        if (kept != i) {
            out.lots[kept] = std::move(out.lots[i]);
            out.departements[kept] = std::move(out.departements[i]);
        }
        out.lots[kept].balance = found[i].balance;
        out.lots[kept].consigned = found[i].consigned > 0;
        ++kept;
    }
    out.lots.resize(kept);
    out.departements.resize(kept);
    return out;
}

double tstockledger::onhand(const tstockplace &place) const
{
    bool noorders, noreceipts;
    if (!switchesof(place.exclusion, noorders, noreceipts))
        return ledgeronhand(place);
    double sum = 0;
    for (const tlot &l : openlots({place.productid}, place, true, nullptr, false, false).lots)
        sum += l.balance;
    return sum;
}

std::vector<tlot> tstockledger::lots(const tstockplace &place, const QString &snproduct, bool lock) const
{
    bool noorders, noreceipts;
    if (!switchesof(place.exclusion, noorders, noreceipts))
        return ledgerlots(place, snproduct);
    return openlots({place.productid}, place, true, &snproduct, false, lock).lots;
}

std::map<tstockledger::tlotskey, std::vector<tlot>> tstockledger::lotsof(const QStringList &productids,
                                                                       const tstockplace &place, bool lock) const
{
    bool noorders, noreceipts;
    if (!switchesof(place.exclusion, noorders, noreceipts))
        return ledgerlotsof(productids, place);
    std::map<tlotskey, std::vector<tlot>> out;
    tlotsread read = openlots(productids, place, false, nullptr, false, lock);
    for (size_t i = 0; i < read.lots.size(); ++i)
        out[{read.lots[i].productid, read.departements[i], read.lots[i].snproduct}].push_back(std::move(read.lots[i]));
    return out;
}

std::map<tstockledger::tlotskey, std::vector<tlot>>
tstockledger::locklotsof(const QStringList &lockids, const QStringList &productids, const tstockplace &place,
                         const QByteArray &then, const std::function<void(kit::RowReader &)> &readthen) const
{
    QStringList ids = lockids;
    ids.removeDuplicates();
    ids.removeAll(QString());
    std::sort(ids.begin(), ids.end());
    bool noorders, noreceipts;
    if (productids.isEmpty() || ids.isEmpty() || !switchesof(place.exclusion, noorders, noreceipts)) {
        lockproducts(ids);
        std::map<tlotskey, std::vector<tlot>> out = lotsof(productids, place, true);
        if (!then.isEmpty()) {
            kit::RowReader r(conn_, then);
            readthen(r);
        }
        return out;
    }
    std::map<tlotskey, std::vector<tlot>> out;
    tlotsread read = openlots(productids, place, false, nullptr, false, true, &ids, then, readthen);
    for (size_t i = 0; i < read.lots.size(); ++i)
        out[{read.lots[i].productid, read.departements[i], read.lots[i].snproduct}].push_back(std::move(read.lots[i]));
    return out;
}

QStringList tstockledger::serials(const tstockplace &place) const
{
    bool noorders, noreceipts;
    if (!switchesof(place.exclusion, noorders, noreceipts))
        return ledgerserials(place);
    std::map<QString, QString> firstin; // serial -> its earliest lot
    for (const tlot &l : openlots({place.productid}, place, true, nullptr, true, false).lots) {
        auto it = firstin.find(l.snproduct);
        if (it == firstin.end())
            firstin.emplace(l.snproduct, l.datereference);
        else if (l.datereference < it->second)
            it->second = l.datereference;
    }
    std::vector<std::pair<QString, QString>> order;
    for (const auto &[sn, first] : firstin)
        order.emplace_back(first, sn);
    std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) {
        if (a.first != b.first)
            return a.first < b.first;
        return a.second.compare(b.second, Qt::CaseInsensitive) < 0;
    });
    QStringList out;
    for (const auto &[first, sn] : order)
        out << sn;
    return out;
}

void tstockledger::clearemptymarks() const
{
    conn_.execute("update inventory set isempty=0 where isempty<>0");
    rebuildlots();
}

void tstockledger::rebuildlots(const QStringList &productids) const
{
    QByteArray in;
    for (const QString &id : productids)
        in += (in.isEmpty() ? "" : ",") + q(id);
    const QByteArray condition = in.isEmpty() ? QByteArray() : "productid in (" + in + ')';
    locked_.clear();
    // Read, then written as plain rows: the statements replay on a copy of
    // the database that has the same ledger rows.
    std::vector<QByteArray> values;
    {
        rows r(conn_, stocklots::fillselectsql(condition));
        while (r.next()) {
            QByteArray v = "(";
            for (int i = 0; i < 7; ++i)
                v += q(r.text(i)) + ',';
            v += number(r.real(7)) + ',' + number(r.real(8)) + ',' + number(r.real(9)) + ',' +
                 QByteArray::number(r.integer(10)) + ',' + QByteArray::number(r.integer(11)) + ',' +
                 number(r.real(12)) + ',' + (r.null(13) ? QByteArray("null") : q(QString::fromLatin1(r.raw(13)))) +
                 ',' + (r.null(14) ? QByteArray("null") : q(QString::fromLatin1(r.raw(14)))) + ',' +
                 QByteArray::number(r.integer(15)) + ',' + number(r.real(16)) + ',' +
                 (r.null(17) ? QByteArray("null") : q(QString::fromLatin1(r.raw(17)))) + ',' +
                 QByteArray::number(r.integer(18)) + ')';
            values.push_back(std::move(v));
        }
    }
    // the references of the lots made again, and of those that go, marked
    // changed
    conn_.execute(stocklots::markunreadsql(condition));
    conn_.execute(condition.isEmpty() ? QByteArray("delete from stocklot")
                                      : "delete from stocklot where " + condition);
    constexpr size_t batch = 500;
    for (size_t from = 0; from < values.size(); from += batch) {
        QByteArray sql = QByteArray("insert into stocklot (") + stocklots::columns() + ") values ";
        for (size_t i = from; i < std::min(values.size(), from + batch); ++i)
            sql += (i > from ? "," : "") + values[i];
        conn_.execute(sql);
    }
    conn_.execute(stocklots::markunreadsql(condition));
}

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
