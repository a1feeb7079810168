#include "ledger/stock/lotkeep.h"

#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"

#include <array>
#include <map>

namespace {

constexpr double lotepsilon = 0.000001;

// productid, division, departement, snproduct, supplier, reference, datereference
using tlotkey = std::array<QString, 7>;

tlotkey keyof(const tstockrow &r)
{
    return {r.productid, r.division, r.departement, r.snproduct, r.supplier, r.reference, r.datereference};
}

QDateTime seconds(const QDateTime &at) { return at.isValid() ? at.addMSecs(-at.time().msec()) : at; }

void earliest(QDateTime &at, const QDateTime &candidate)
{
    if (candidate.isValid() && (!at.isValid() || candidate < at))
        at = candidate;
}

} // namespace

struct tlotkeeper::tlot {
    tlotkey key;
    double others = 0;    // what the other documents' rows hold
    double old = 0;       // what the documents' own rows held
    QDateTime firstout;   // the others' first taking
    QDateTime oldfirstin; // the documents' own first bringing in
    QStringList takers;   // the other documents that take out of it
};

tlotkeeper::tlotkeeper(kit::tmysqlconnection &conn, const QStringList &documents)
{
    QStringList ids = documents;
    ids.removeDuplicates();
    ids.removeAll(QString());
    if (ids.isEmpty())
        return;
    QByteArray in;
    for (const QString &id : ids)
        in += (in.isEmpty() ? "" : ",") + conn.quotestatement(id.toUtf8());
    // per lot the documents' rows touch, per document: what its counted
    // rows hold there and when it first took out or brought in
    kit::SqlQuery s(QStringLiteral("sqllotskept"), &conn);
    s.setSql(QString::fromUtf8(
        "select i.productid,i.division,i.departement,i.snproduct,i.supplier,i.reference,i.datereference,i.transid,"
        "sum(i.invin-i.invout) as qty,min(if(i.invout>i.invin,i.transdate,null)) as firstout,"
        "min(if(i.invin>i.invout,i.transdate,null)) as firstin from inventory i join (select distinct productid,"
        "division,departement,snproduct,supplier,reference,datereference from inventory where transid in (" +
        in +
        ") and isempty=0 and transdate is not null) o on i.reference=o.reference and "
        "i.datereference=o.datereference and i.productid=o.productid and i.division=o.division and "
        "i.departement=o.departement and i.snproduct=o.snproduct and i.supplier=o.supplier where i.isempty=0 and "
        "i.transdate is not null group by i.productid,i.division,i.departement,i.snproduct,i.supplier,i.reference,"
        "i.datereference,i.transid order by i.transid"));
    s.open();
    std::map<tlotkey, tlot> lots;
    auto text = [&s](const char *name) { return s.fieldByName(QString::fromLatin1(name))->asString(); };
    auto when = [&s](const char *name) {
        kit::Field *f = s.fieldByName(QString::fromLatin1(name));
        return f->isNull() ? QDateTime() : seconds(f->asDateTime());
    };
    for (s.first(); !s.eof(); s.next()) {
        const tlotkey key{text("productid"), text("division"),  text("departement"), text("snproduct"),
                          text("supplier"),  text("reference"), text("datereference")};
        tlot &l = lots[key];
        l.key = key;
        const double qty = s.fieldByName(QStringLiteral("qty"))->asFloat();
        if (ids.contains(text("transid"))) {
            l.old += qty;
            earliest(l.oldfirstin, when("firstin"));
            continue;
        }
        l.others += qty;
        if (qty < -lotepsilon) {
            l.takers << text("transid");
            earliest(l.firstout, when("firstout"));
        }
    }
    for (auto &[key, l] : lots)
        if (l.others < -lotepsilon && !l.takers.isEmpty())
            lots_.push_back(std::move(l)); // only these lean on the documents' rows
}

tlotkeeper::~tlotkeeper() = default;

QStringList tlotkeeper::leftshort(const std::vector<tstockrow> &rows) const
{
    struct tnew {
        double qty = 0;
        QDateTime firstin;
    };
    std::map<tlotkey, tnew> news;
    for (const tstockrow &r : rows) {
        tnew &n = news[keyof(r)];
        n.qty += r.invin - r.invout;
        if (r.invin > r.invout)
            earliest(n.firstin, seconds(r.transdate));
    }
    QStringList refused;
    for (const tlot &l : lots_) {
        const auto n = news.find(l.key);
        const double brought = n == news.end() ? 0 : n->second.qty;
        const double after = l.others + brought, before = l.others + l.old;
        // less than nothing, and less than before (a lot already short
        // stays as short, not shorter)
        const bool shortened = after < -lotepsilon && after < before - lotepsilon;
        // the goods come in after they were taken, where they came before
        const bool late = n != news.end() && brought > lotepsilon && n->second.firstin.isValid() &&
                          l.firstout.isValid() && n->second.firstin > l.firstout &&
                          !(l.oldfirstin.isValid() && l.oldfirstin > l.firstout);
        if (shortened || late)
            refused << l.takers;
    }
    refused.removeDuplicates();
    return refused;
}

QStringList lotsleftshort(kit::tmysqlconnection &conn, const QStringList &removed, const std::vector<tstockrow> &rows)
{
    QStringList ids = removed;
    for (const tstockrow &r : rows)
        ids << r.transid;
    return tlotkeeper(conn, ids).leftshort(rows);
}
