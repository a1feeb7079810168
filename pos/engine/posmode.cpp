/*
 * Defines the point-of-sale kind of sales document: its mode row, the factory registered with it
 * and the module that adds the register's own rules. A new sale runs newdocument(), which fills
 * the header from the defaults, and then startsale(), which checks the division and cancels the
 * header on a refusal. User rights narrow the expense, payment and division choices. Methods that
 * refuse leave the reason in the shared result, so steps that could overwrite it copy it first and
 * put it back.
 */
#include "pos/engine/posmode.h"

#include "app/logtransactions.h"
#include "dataentry/engine/idlist.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"

#include <QDateTime>

namespace {

// put() skips a column that is not selected here without any notice, so each header field written
// below has to stay in this list.
const char *const posheader =
    "select salesid,salesidref,orderid,deliveryorderid,salesdate,salestime,kind,salestype,earlydiscdays,"
    "earlydiscvalue,duedays,customerid,currtrans,ratedefault,rateused,salesmanid,shipto,billto,salespercentdisc,"
    "salesvaluedisc,memo,memoedit,division,printed,shipment,accepted,dateaccepted,paidinfull,paidinfulldate,"
    "paidinfullref,taxprint,taxprintid,usercreate,useredit,taxprinted,posted from sales";

tdocmodule *makeposmodule(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tdoccontext context)
{
    tsalescontext c;
    // Only the general part of the context is handed over; the members that tsalescontext adds
    // keep their defaults in a module made this way.
    static_cast<tdoccontext &>(c) = std::move(context);
    return new tsalesposmodule(connection, transaction, std::move(c));
}

void put(kit::DataSet *ds, const char *field, const QVariant &v)
{
    if (kit::Field *f = ds->findField(QString::fromLatin1(field)))
        f->setValue(v);
}

} // namespace

// Built at the first call and kept for the whole run, so the references handed out stay valid. The
// values are matched by position and must follow the member order of tsalesmode and its base.
const tsalesmode &salesposmode()
{
    // clang-format off
    static const tsalesmode row{
        {"point-of-sale sale", 5, &salesfamily, {"053", "003", "018", "008", "009", "010", "011", "005", "007"}, "salesidno",
         logkind::sales, "tfrmsalesposfo", "tfrmsalesposfo", "frmsalesposfo", "cap_salespos",
         "transaction/SalesPOSA", nullptr, "./config/frmsalespos.sta", "select count(*) as total from sales",
         posheader, true, false, false, makeposmodule, nullptr, false},
        false, true, false, false, false, false, "showsalespos", 0, false, "053022", true, "lbl_payment", true, true,
        true, true, true, true, tcreditcount::always, true, tstocklimit::unlessorderorstock, true, "lbl_salesorder"};
    // clang-format on
    return row;
}

void registerposmodes() { registerdocmode(salesposmode()); }

tsalesposmodule::tsalesposmodule(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                                 tsalescontext context, QObject *parent)
    : tsalesdocmodule(salesposmode(), connection, transaction, std::move(context), parent)
{
    auto before = sqlsales->BeforePost;
    // The earlier handler runs first, so the value set here wins. The default is read at each
    // post, so a later change of it still counts.
    sqlsales->BeforePost = [this, before](kit::DataSet &ds) {
        if (before)
            before(ds);
        // on: the save posts stock and journal at once; off: the sale waits
        // for the posting run
        put(&ds, "posted", defaults_.posted ? 1 : 0);
    };
    // The lists of expense kinds and payment types the user may use
    // (rights "029003" and "009001", ids separated by ";"; empty: all).
    QVariantMap binds;
    const QString expenses = right(QStringLiteral("029003")).toString().trimmed();
    if (!expenses.isEmpty()) {
        const QString in = idlistcondition(QStringLiteral("id"), expenses, QStringLiteral("pexp"), binds);
        sqlexpenses->setSql(QStringLiteral("select id,name,salesexpacc from salesexpenses where ") + in +
                            QStringLiteral(" order by id"));
    }
    const QString payments = right(QStringLiteral("009001")).toString().trimmed();
    if (!payments.isEmpty()) {
        const QString in = idlistcondition(QStringLiteral("id"), payments, QStringLiteral("ppay"), binds);
        sqlpayments->setSql(
            QStringLiteral("select id,name,kind,paymentacc,cashdiscacc,expenseacc,defexpense from paymenttype where ") +
            in + QStringLiteral(" order by id"));
    }
    // Both lists share one map of bound values and the name's prefix routes each one: "pexp" names
    // go to the expense query, the others to the payment query. The two prefixes must therefore
    // stay different.
    for (auto it = binds.cbegin(); it != binds.cend(); ++it) {
        kit::SqlQuery *q = it.key().startsWith(QLatin1String("pexp")) ? sqlexpenses : sqlpayments;
        q->setParam(it.key(), it.value());
    }
}

bool tsalesposmodule::divisionallowed(const QString &division) const
{
    const QString list = right(QStringLiteral("003001")).toString().trimmed();
    if (list.isEmpty())
        return true;
    // Whole ids are compared, with blanks around the list's entries ignored: "01; 02" allows "02"
    // but not "2".
    for (const QString &id : list.split(u';'))
        if (id.trimmed() == division)
            return true;
    return false;
}

void tsalesposmodule::setdefaultvalue()
{
    kit::DataSet *h = sqlsales;
    // Defaults are written only while the header is being inserted or edited.
    if (!h->active() || h->state() == kit::DataSetState::Browse)
        return;
    const QDate date = h->fieldByName(QStringLiteral("salesdate"))->asDate();
    // The division is filled in only when the header has none; the fields below are overwritten
    // whatever they held.
    if (!defaults_.division.isEmpty() && h->fieldByName(QStringLiteral("division"))->asString().isEmpty())
        put(h, "division", defaults_.division);
    put(h, "customerid", defaults_.customerid);
    put(h, "billto", defaults_.customerid);
    put(h, "salesmanid", defaults_.salesmanid);
    // A negative default means none was set and the user's right decides; 0 is a real choice and
    // is kept.
    put(h, "shipment", defaults_.shipment >= 0 ? defaults_.shipment : right(QStringLiteral("010001")).toInt());
    put(h, "taxprint", defaults_.taxprint ? 1 : 0);
    put(h, "memo", QStringLiteral("-"));
    put(h, "memoedit", QStringLiteral("-"));
    put(h, "orderid", QString());
    put(h, "accepted", 1);
    // Midnight of the sale's date, or of today when the header has no valid date.
    put(h, "dateaccepted", QDateTime(date.isValid() ? date : QDate::currentDate(), QTime(0, 0)));
    put(h, "kind", 0);
    put(h, "printed", 0);
    put(h, "paidinfull", 0);
}

void tsalesposmodule::newdocument()
{
    if (!sqlsales->active())
        opendocument(QString()); // no sale shown: the header holds none
    tsalesdocmodule::newdocument();
    rewardsfor_.clear();
    // Blanked after the base class has run, because setdefaultvalue() leaves a division that is
    // already there alone.
    put(sqlsales, "division", QString());
    setdefaultvalue();
}

bool tsalesposmodule::newsale()
{
    // Fills the header that startsale() then checks; on false that header has already been
    // cancelled and result() holds the reason.
    newdocument();
    return startsale();
}

bool tsalesposmodule::startsale()
{
    clearresult();
    const QString division = defaults_.division;
    auto drop = [this] {
        // The reason is saved around the cancel, which could otherwise clear or replace it before
        // the caller reads it.
        const tdocresult why = result();
        sqlsales->cancel();
        resultref() = why;
        return false;
    };
    if (!division.isEmpty() && !divisionallowed(division)) {
        refuse(QStringLiteral("str_divisionnotallowed"), division, QStringLiteral("division"));
        return drop();
    }
    // Without a default division the sale starts with none, and neither the right nor the
    // numbering is consulted.
    if (division.isEmpty())
        return true;
    if (!autonumbered()) {
        put(sqlsales, "division", division);
        return true;
    }
    // With automatic numbers the division has to go through choosedivision(); any answer but ok
    // drops the sale with the reason that call left.
    if (choosedivision(division) != tentry::ok)
        return drop();
    return true;
}

// Returns true only when the quantity was cut, with the notice left in the result for the caller
// to show.
bool tsalesposmodule::limitdepartementstock()
{
    clearresult();
    kit::DataSet *d = sqlsalesdetail;
    // unlike a quantity or unit typed, not waived for delivery orders
    if (!postsatsave() || !d->active() || !d->editing() ||
        d->fieldByName(QStringLiteral("productid"))->asString().isEmpty())
        return false;
    const double qty = d->fieldByName(QStringLiteral("salesqty"))->asFloat();
    // Zero and negative quantities are not checked against the stock.
    if (qty <= 0)
        return false;
    double allowed = checkstock(qty);
    if (allowed >= qty)
        return false;
    // A negative allowance becomes 0. With 5 on the line, an allowance of 3 enters 3 and an
    // allowance of -2 enters 0.
    if (allowed < 0)
        allowed = 0;
    // The stock notice is kept aside because entering the new quantity may overwrite the result.
    const tdocresult cut = result();
    enterqty(allowed);
    resultref() = cut;
    return true;
}

tentry tsalesposmodule::entertypednumber(const QString &number)
{
    clearresult();
    const QString n = number.trimmed();
    if (n.isEmpty()) {
        refuse(QStringLiteral("str_transidempty"), {}, QStringLiteral("salesid"));
        return tentry::empty;
    }
    // longer than the header's number holds: told now, not by the save
    const kit::Field *id = sqlsales->findField(QStringLiteral("salesid"));
    // A size of 0 sets no limit. With a size of 20, a number of 20 characters passes and one of 21
    // is refused.
    if (id && id->size() > 0 && n.size() > id->size()) {
        refuse(QStringLiteral("str_formattoolong"), n, QStringLiteral("salesid"));
        return tentry::refused;
    }
    if (numberexists(n)) {
        refuse(QStringLiteral("str_transidexists"), n, QStringLiteral("salesid"));
        return tentry::duplicate;
    }
    // The header takes the number only after all checks have passed, so a refusal leaves it
    // unchanged. entertransid() takes no argument, so the number must be in place before it runs.
    put(sqlsales, "salesid", n);
    entertransid();
    return tentry::ok;
}

bool tsalesposmodule::savechecks()
{
    // A number typed here may have been saved by another register since.
    if (!editingsaved() && !numberdrawn()) {
        const QString id = documentid();
        if (!id.isEmpty() && numberexists(id))
            return refuse(QStringLiteral("str_transidexists"), id, QStringLiteral("salesid"));
    }
    return tsalesdocmodule::savechecks();
}

QStringList tsalesposmodule::auditvalues()
{
    const double net = totals().salesnet;
    // Without a formatter from the context the net falls back to two decimals: 12.5 becomes
    // "12.50".
    const QString total = context().formatreal ? context().formatreal(net) : QString::number(net, 'f', 2);
    return {sqlsales->fieldByName(QStringLiteral("customerid"))->asString(), total};
}

void tsalesposmodule::newexpense()
{
    tsalesdocmodule::newexpense();
    // Comes after the base call, so that the memo lands on the new expense row.
    put(sqlexpensesdetail, "memo", QStringLiteral("-"));
}
