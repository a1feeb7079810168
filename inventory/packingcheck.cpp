/*
 * Turns scanned texts into packing progress for one sales invoice at a time. A scan is read as an
 * invoice number until one is accepted; its detail lines are then copied into memory, and later
 * scans raise their packed counts there. The sales row is written once, when the last line becomes
 * complete, and that write is committed at once. Afterwards the state is cleared and the next scan
 * is an invoice number again, whether or not the update changed a row.
 */
#include "inventory/packingcheck.h"

#include "kit/db/saveguard.h"
#include "kit/db/sqlquery.h"

QString packingsoundfile(tpackingsound sound)
{
    switch (sound) {
    case tpackingsound::invoiceaccepted: return QStringLiteral("audio/success2.wav");
    case tpackingsound::unitcounted: return QStringLiteral("audio/success.wav");
    case tpackingsound::refused: return QStringLiteral("audio/fail.wav");
    case tpackingsound::finished: return QStringLiteral("audio/finish.wav");
    }
    return {};
}

tpackingcheck::tpackingcheck(kit::tmysqlconnection &connection, kit::SqlTransaction &transaction)
    : connection_(connection), transaction_(transaction)
{
}

tpackingsound tpackingcheck::scan(const QString &text)
{
    return mode_ == tmode::invoice ? scaninvoice(text.trimmed()) : scanunit(text.trimmed());
}

tpackingsound tpackingcheck::scaninvoice(const QString &text)
{
    kit::SqlQuery sales(QStringLiteral("sqlsales"), &connection_, &transaction_);
    sales.setSql(QStringLiteral("select salesid,customerid from sales where packed=0 and salesid=:salesid"));
    sales.setParam(QStringLiteral("salesid"), text);
    sales.setReadOnly(true);
    sales.open();
    // An empty scan is refused even if the query should return a row for it.
    if (text.isEmpty() || sales.isEmpty())
        return tpackingsound::refused; // unknown, or packed already
    // The number is kept as the database holds it, since the scanned text may differ from it, for
    // example in letter case.
    salesid_ = sales.field(0)->asString();
    customerid_ = sales.field(1)->asString();
    kit::SqlQuery detail(QStringLiteral("sqlsalesdetail"), &connection_, &transaction_);
    detail.setSql(QStringLiteral("select salesdetail.productid,product.name as productname,salesdetail.snproduct,"
                                 "salesdetail.expireddate,salesdetail.salesqty,salesdetail.unit from salesdetail "
                                 "left join product on product.id=salesdetail.productid "
                                 "where salesdetail.salesid=:psalesid order by salesdetail.transid"));
    detail.setParam(QStringLiteral("psalesid"), salesid_);
    detail.setReadOnly(true);
    detail.open();
    lines_.clear();
    for (detail.first(); !detail.eof(); detail.next())
        lines_.push_back({detail.field(0)->asString(), detail.field(1)->asString(), detail.field(2)->asString(),
                          detail.field(3)->asDate(), detail.field(4)->asFloat(), 0, detail.field(5)->asString()});
    // Lines are counted from 0; -1 means that no line is current.
    current_ = lines_.empty() ? -1 : 0;
    mode_ = tmode::product;
    return tpackingsound::invoiceaccepted;
}

tpackingsound tpackingcheck::scanunit(const QString &text)
{
    // The first line of the product with a whole unit left, else the first
    // such line of the serial number.
    int at = -1;
    for (const bool byserial : {false, true}) {
        for (size_t i = 0; i < lines_.size() && at < 0; ++i) {
            const QString &key = byserial ? lines_[i].snproduct : lines_[i].productid;
            if (!key.isEmpty() && key.compare(text, Qt::CaseInsensitive) == 0 && !lines_[i].complete())
                at = static_cast<int>(i);
        }
        if (at >= 0)
            break;
    }
    if (at < 0)
        return tpackingsound::refused; // no such line, or all of them complete
    current_ = at;
    // With 2.5 sold, the second scan leaves 0.5, which is less than a unit, so the line is
    // complete after two scans.
    lines_[static_cast<size_t>(at)].packed += 1;
    for (const tpackingline &l : lines_)
        if (!l.complete())
            return tpackingsound::unitcounted;
    const bool marked = markpacked();
    // Comes after markpacked, which still needs salesid_ for its update.
    reset();
    return marked ? tpackingsound::finished : tpackingsound::refused;
}

bool tpackingcheck::markpacked()
{
    kit::SaveGuard save(transaction_);
    kit::SqlQuery q(QStringLiteral("sqlpack"), &connection_, &transaction_);
    // Only where still unpacked: a second station finishing the same
    // invoice changes nothing.
    q.setSql(QStringLiteral("update sales set packed=1 where salesid=:psalesid and packed=0"));
    q.setParam(QStringLiteral("psalesid"), salesid_);
    const qint64 rows = q.execSql();
    save.commit();
    // One changed row means this call did the marking; with none, scanunit answers refused
    // although every line is complete.
    return rows == 1;
}

void tpackingcheck::reset()
{
    mode_ = tmode::invoice;
    salesid_.clear();
    customerid_.clear();
    lines_.clear();
    current_ = -1;
}

int tpackingcheck::countinvoices(kit::tmysqlconnection &connection, kit::SqlTransaction *transaction, bool packed)
{
    kit::SqlQuery q(QStringLiteral("sqlcount"), &connection, transaction);
    q.setSql(QStringLiteral("select count(*) as fcount from sales where packed=:ppacked"));
    q.setParam(QStringLiteral("ppacked"), packed ? 1 : 0);
    q.setReadOnly(true);
    q.open();
    return q.isEmpty() ? 0 : q.field(0)->asInteger();
}
