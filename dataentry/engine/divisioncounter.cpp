#include "dataentry/engine/divisioncounter.h"

#include "dataentry/engine/numberformat.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"

#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <stdexcept>

const std::vector<tdocumentkind> &documentkinds()
{
    static const std::vector<tdocumentkind> kinds{
        {"str_supplierdp", "frmsupplierdpid", "supplierdpidno", 20},
        {"str_purchaserequisition", "frmpurchaserequisitionid", "purchaserequisitionidno", 20},
        {"str_purchaseorder", "frmpurchaseorderid", "purchaseorderidno", 20},
        {"str_goodsreceipt", "frmgoodsreceiptid", "goodsreceiptidno", 20},
        {"str_purchase", "frmpurchaseid", "purchaseidno", 20},
        {"str_purchasereturn", "frmpurchasereturnid", "purchasereturnidno", 20},
        {"str_payablepayment", "frmpurchasepaymentid", "purchasepaymentidno", 20},
        {"str_payableadjust", "frmpayableadjustid", "payableadjustidno", 20},
        {"str_customerdp", "frmcustomerdpid", "customerdpidno", 20},
        {"str_salesquotation", "frmsalesquoteid", "salesquoteidno", 20},
        {"str_salesorder", "frmsalesorderid", "salesorderidno", 20},
        {"str_deliveryorder", "frmdeliveryorderid", "deliveryorderidno", 20},
        {"str_sales", "frmsalesid", "salesidno", 20},
        {"str_tax", "frmtaxid", "taxidno", 30},
        {"str_salesreturn", "frmsalesreturnid", "salesreturnidno", 20},
        {"str_receivablepayment", "frmsalespaymentid", "salespaymentidno", 20},
        {"str_receivableadjust", "frmreceivableadjustid", "receivableadjustidno", 20},
        {"str_inventory", "frminventoryid", "inventoryidno", 20},
        {"str_journaltransaction", "frmjournalentryid", "journalentryidno", 20},
        {"str_manufacture", "frmmanufactureid", "manufactureidno", 20},
        {"str_payroll", "frmpayrollid", "payrollidno", 20},
    };
    return kinds;
}

const tdocumentkind *documentkind(const QString &countercolumn)
{
    for (const tdocumentkind &k : documentkinds())
        if (countercolumn == QLatin1String(k.countercolumn))
            return &k;
    return nullptr;
}

namespace {

// The column names in statements come only from the kinds table above.
void checkkind(const tdocumentkind &kind)
{
    if (documentkind(QString::fromLatin1(kind.countercolumn)) != &kind)
        throw std::invalid_argument("not a document kind of table division");
}

// Counter and format of a division; false when the division does not exist.
bool readcounter(kit::tmysqlconnection &c, const QString &division, const tdocumentkind &kind, qint64 &counter,
                 QString &format)
{
    kit::SqlQuery q(QStringLiteral("sqlcounter"), &c);
    q.setSql(QStringLiteral("select ") + QLatin1String(kind.countercolumn) + QStringLiteral(" as counter, ") +
             QLatin1String(kind.formatcolumn) + QStringLiteral(" as format from division where id=:pid"));
    q.setParam(QStringLiteral("pid"), division);
    q.open();
    if (q.isEmpty())
        return false;
    counter = q.fieldByName(QStringLiteral("counter"))->asString().toLongLong();
    format = q.fieldByName(QStringLiteral("format"))->asString();
    return true;
}

} // namespace

tdivisioncounter::tdivisioncounter(const kit::tmysqlconnection &shared)
    : owned_(std::make_unique<kit::tmysqlconnection>(QStringLiteral("numbering")))
{
    owned_->HostName = shared.HostName;
    owned_->port = shared.port;
    owned_->UserName = shared.UserName;
    owned_->Password = shared.Password;
    owned_->DatabaseName = shared.DatabaseName;
    owned_->CharSet = shared.CharSet;
    owned_->options = shared.options;
    owned_->ssl_key = shared.ssl_key;
    owned_->ssl_cert = shared.ssl_cert;
    owned_->ssl_ca = shared.ssl_ca;
    owned_->ssl_capath = shared.ssl_capath;
    owned_->ssl_cipher = shared.ssl_cipher;
    // Like every session of the program (and again after a reconnect).
    owned_->onafterconnect = [](kit::tmysqlconnection &c) {
        c.executeDirect(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"));
    };
    conn_ = owned_.get();
}

tdivisioncounter::tdivisioncounter(kit::tmysqlconnection *own) : conn_(own) {}

tdivisioncounter::~tdivisioncounter() = default;

kit::tmysqlconnection &tdivisioncounter::connection()
{
    if (!conn_->connected())
        conn_->open();
    conn_->setChangeLog(changelog_);
    return *conn_;
}

void tdivisioncounter::rollbackquietly()
{
    // The failure itself is what the caller reports; a failing rollback here
    // would only hide it.
    try {
        conn_->executeDirect(QStringLiteral("rollback"));
    } catch (...) {
    }
}

namespace {
// A draw whose own update is not what its transaction reads back: on the
// nodes of a cluster a transaction ended by another node's write can lose
// its statements without the client being told at once. Nothing was taken;
// the draw is tried again as after a conflict.
struct tdrawundone : kit::DatabaseError {
    using kit::DatabaseError::DatabaseError;
};
} // namespace

template <class Work>
auto tdivisioncounter::inshorttransaction(Work work) -> decltype(work(std::declval<kit::tmysqlconnection &>()))
{
    // A deadlock victim or a lock wait that timed out (another station
    // drawing from the same row, a certification conflict on a cluster,
    // which the server reports as a deadlock, also at commit) is tried again
    // from the start: until the commit went through nothing was taken.
    // So is, once, a try whose session was lost before its commit (the
    // server restarted since the last draw): the server ended the session
    // and its transaction with it, and the connection has opened a new one.
    bool reconnected = false;
    for (int attempt = 1;; ++attempt) {
        kit::tmysqlconnection &c = connection();
        bool committing = false;
        try {
            c.executeDirect(QStringLiteral("start transaction"));
            auto result = work(c);
            committing = true;
            c.executeDirect(QStringLiteral("commit"));
            return result;
        } catch (const kit::emysqlerror &e) {
            if (kit::isConnectionLost(e.error()) && !committing && !reconnected && c.connected()) {
                reconnected = true;
                --attempt;
                continue;
            }
            rollbackquietly();
            // a lock held elsewhere for the whole wait is not tried as
            // often as a conflict of two draws (1205: lock wait timeout)
            if (!kit::endsTransaction(e.error()) || attempt >= (e.error() == 1205 ? 3 : attempts_))
                throw;
            // growing, with jitter: two stations that ended each other's
            // draw do not meet again at the same moment
            const int base = std::min(5 * attempt * attempt, 250);
            QThread::msleep(static_cast<unsigned long>(base / 2 + QRandomGenerator::global()->bounded(base + 1)));
        } catch (const tdrawundone &) {
            rollbackquietly();
            if (attempt >= attempts_)
                throw;
            const int base = std::min(5 * attempt * attempt, 250);
            QThread::msleep(static_cast<unsigned long>(base / 2 + QRandomGenerator::global()->bounded(base + 1)));
        } catch (...) {
            rollbackquietly();
            throw;
        }
    }
}

namespace {
// The draw's statements inside its short transaction.
tdrawnnumber drawstatement(kit::tmysqlconnection &c, const QString &division, const tdocumentkind &kind,
                           int maxlength)
{
    // One statement takes the number: the counter goes up and the
    // session's last_insert_id() holds the value it went up to, however
    // many stations draw at once.
    kit::SqlQuery u(QStringLiteral("sqlcounter"), &c);
    u.setSql(QStringLiteral("update division set ") + QLatin1String(kind.countercolumn) +
             QStringLiteral("=last_insert_id(") + QLatin1String(kind.countercolumn) +
             QStringLiteral("+1) where id=:pid"));
    u.setParam(QStringLiteral("pid"), division);
    if (u.execSql() <= 0)
        throw std::runtime_error("division " + division.toStdString() + " does not exist");
    // The value comes with the update's own answer: a change-log row
    // written after it would have moved last_insert_id() on.
    tdrawnnumber drawn;
    drawn.counter = static_cast<qint64>(u.lastInsertId());
    QString format;
    qint64 counter = 0;
    if (!readcounter(c, division, kind, counter, format))
        throw std::runtime_error("division " + division.toStdString() + " does not exist");
    // The server still holds the draw's transaction open: on a cluster one
    // ended by another node's write may have lost the update silently.
    if (const MYSQL *h = c.handle(); h && !(h->server_status & SERVER_STATUS_IN_TRANS))
        throw tdrawundone(QStringLiteral("numbering: the draw of %1 in division %2 lost its transaction")
                              .arg(drawn.counter)
                              .arg(division));
    if (counter != drawn.counter)
        throw tdrawundone(QStringLiteral("numbering: the counter %1 of division %2 reads %3 after "
                                         "drawing %4")
                                     .arg(QLatin1String(kind.countercolumn), division)
                                     .arg(counter)
                                     .arg(drawn.counter));
    // A format without a number specifier would give every document
    // of the kind the same number.
    if (!format.contains(QLatin1Char('%')))
        throw NumberFormatError(QStringLiteral("The number format \"%1\" of division %2 has no \"%\": "
                                               "every document would get the same number")
                                    .arg(format, division));
    drawn.number = formatdocumentnumber(format, drawn.counter);
    if (drawn.number.isEmpty())
        throw NumberFormatError(QStringLiteral("The number format \"%1\" of division %2 gives an empty number")
                                    .arg(format, division));
    if (maxlength > 0 && drawn.number.size() > maxlength)
        throw NumberFormatError(QStringLiteral("The number %1 of format \"%2\" is longer than %3 characters")
                                    .arg(drawn.number, format)
                                    .arg(maxlength));
    return drawn;
}
} // namespace

tdrawnnumber tdivisioncounter::draw(const QString &division, const tdocumentkind &kind, int maxlength)
{
    checkkind(kind);
    // The commit went through: the counter, read again outside the draw's
    // transaction, has reached the number (or gone past it, by later
    // draws). Below it, a cluster undid the draw after all, and the number
    // is not ours: drawn again.
    auto drawonce = [&] {
        return inshorttransaction(
            [&](kit::tmysqlconnection &c) { return drawstatement(c, division, kind, maxlength); });
    };
    for (int attempt = 1;; ++attempt) {
        const tdrawnnumber drawn = drawonce();
        qint64 now = 0;
        QString format;
        if (!readcounter(connection(), division, kind, now, format) || now >= drawn.counter)
            return drawn;
        if (attempt >= attempts_)
            throw kit::DatabaseError(QStringLiteral("numbering: the counter %1 of division %2 reads %3 after "
                                                    "the draw of %4 was committed")
                                         .arg(QLatin1String(kind.countercolumn), division)
                                         .arg(now)
                                         .arg(drawn.counter));
    }
}

bool tdivisioncounter::giveback(const QString &division, const tdocumentkind &kind, qint64 counter)
{
    checkkind(kind);
    if (counter <= 0)
        return false;
    return inshorttransaction([&](kit::tmysqlconnection &c) {
        kit::SqlQuery u(QStringLiteral("sqlcounter"), &c);
        u.setSql(QStringLiteral("update division set ") + QLatin1String(kind.countercolumn) + QStringLiteral("=") +
                 QLatin1String(kind.countercolumn) + QStringLiteral("-1 where id=:pid and ") +
                 QLatin1String(kind.countercolumn) + QStringLiteral("=:pnumber"));
        u.setParam(QStringLiteral("pid"), division);
        u.setParam(QStringLiteral("pnumber"), counter);
        return u.execSql() > 0;
    });
}

QString tdivisioncounter::format(const QString &division, const tdocumentkind &kind, qint64 counter)
{
    checkkind(kind);
    QString fmt;
    qint64 current = 0;
    if (!readcounter(connection(), division, kind, current, fmt))
        throw std::runtime_error("division " + division.toStdString() + " does not exist");
    return formatdocumentnumber(fmt, counter);
}
