#include "app/balancemodule.h"

#include "kit/db/field.h"
#include "kit/db/sqlquery.h"

#include <QHash>

namespace {

QString n(const char *name)
{
    return QString::fromLatin1(name);
}

// Binds every parameter the statement names from values.
void bindparams(kit::SqlQuery &q, const QHash<QString, QVariant> &values)
{
    for (int i = 0; i < q.params().count(); ++i) {
        kit::SqlParam &p = q.params().at(i);
        p.setValue(values.value(p.name));
    }
}

// Reopens q with a new statement and the values it names.
void reopen(kit::SqlQuery &q, const QString &sql, const QHash<QString, QVariant> &values)
{
    q.close();
    q.setSql(sql);
    bindparams(q, values);
    q.open();
}

// A column of a one-row aggregate; 0 when it is NULL (no rows summed).
double sumof(const kit::SqlQuery &q, int column = 0)
{
    const kit::Field *f = q.field(column);
    return f->isNull() ? 0.0 : f->asFloat();
}

} // namespace

tbalancemodule::tbalancemodule(const tbalancetables &tables, kit::tmysqlconnection *connection,
                               kit::SqlTransaction *transaction, QObject *parent)
    : QObject(parent), tables_(tables)
{
    auto make = [&](const char *name) { return new kit::SqlQuery(n(name), connection, transaction, this); };
    sqldocuments = make(tables.documentsquery);
    sqlamtdetail = make("sqlamtdetail");
    sqldisc = make("sqldisc");
    sqltax = make("sqltax");
    sqlamtreward = make("sqlamtreward");
    sqlamtexpenses = make("sqlamtexpenses");
    sqlamtpayments = make("sqlamtpayments");
    sqlmarked = make(tables.markedquery);
    sqlcancel = make("sqlcancel");
    sqlmarked->setSql(
        QStringLiteral("select %1 from %2 where paidinfullref=:ptransid").arg(n(tables.id), n(tables.header)));
    sqlcancel->setSql(QStringLiteral("update %1 set paidinfull=0, paidinfulldate=null, "
                                     "paidinfullref='' where %2=:ptransid")
                          .arg(n(tables.header), n(tables.idref)));
}

tbalancemodule::~tbalancemodule() = default;

double tbalancemodule::balance(const QString &party, const QString &invoice, const QString &leaveout,
                               const QString &asofdate, const QString &asoftime, kit::DataSet *openlist,
                               bool acceptedonly, double rate, const QString &currency)
{
    const tbalancetables &t = tables_;
    const bool bydate = !asofdate.isEmpty();
    const bool bytime = bydate && !asoftime.isEmpty();

    if (openlist) {
        if (!openlist->active())
            openlist->open();
        while (!openlist->isEmpty()) {
            openlist->first();
            openlist->remove();
        }
    }

    // Every value of the caller is a bound parameter; the texts compare in
    // the fixed layouts "yyyy/mm/dd" and "yyyy/mm/ddhhnnss".
    QHash<QString, QVariant> values{
        {QStringLiteral("pparty"), party},
        {QStringLiteral("pinvoice"), invoice},
        {QStringLiteral("pleaveout"), leaveout},
        {QStringLiteral("pasofdate"), asofdate},
        {QStringLiteral("pasofdatetime"), asofdate + asoftime},
    };

    // The date condition on a header's date and time columns, and on a row's
    // transdate.
    QString headerdate, transdate;
    if (bytime) {
        headerdate = QStringLiteral(" and "
                                    "concat(date_format(%1,'%Y/%m/"
                                    "%d'),date_format(%2,'%H%i%s'))<=:pasofdatetime")
                         .arg(n(t.date), n(t.time));
        transdate = QStringLiteral(" and date_format(transdate,'%Y/%m/%d%H%i%s')<=:pasofdatetime");
    } else if (bydate) {
        headerdate = QStringLiteral(" and date_format(%1,'%Y/%m/%d')<=:pasofdate").arg(n(t.date));
        transdate = QStringLiteral(" and date_format(transdate,'%Y/%m/%d')<=:pasofdate");
    }
    const QString notleftout = leaveout.isEmpty() ? QString() : QStringLiteral(" and %1<>:pleaveout").arg(n(t.id));
    // The rows of one document that count: the lines, taxes, expenses and
    // payments.
    const QString rowsof = QStringLiteral(" where %1=:pdocument").arg(n(t.idref)) + transdate + notleftout;

    // 1. The open documents.
    QString sql = QStringLiteral("select %1, ratedefault, rateused, %2, "
                                 "earlydiscdays, earlydiscvalue, duedays, "
                                 "currtrans from %3 where (paidinfull=0")
                      .arg(n(t.id), n(t.date), n(t.header));
    if (bydate)
        sql += QStringLiteral(" or (paidinfull=1 and "
                              "date_format(paidinfulldate,'%Y/%m/%d')>=:pasofdate)");
    if (!leaveout.isEmpty())
        sql += QStringLiteral(" or (paidinfull=1 and paidinfullref=:pleaveout)");
    sql += QStringLiteral(") and kind in (%1)").arg(n(t.kinds));
    if (!party.isEmpty())
        sql += QStringLiteral(" and %1=:pparty").arg(n(t.party));
    sql += headerdate;
    if (!invoice.isEmpty())
        sql += QStringLiteral(" and %1=:pinvoice").arg(n(t.id));
    sql += QStringLiteral(" order by %1, %2").arg(n(t.date), n(t.time));
    reopen(*sqldocuments, sql, values);

    const QString detailsql = QStringLiteral("select "
                                             "SUM(IF(%1>0,((%1*price)-valuedisc),0)-IF(returnqty>0,(("
                                             "returnqty*price)-valuedisc),0)) "
                                             "as gross, SUM(%2-returntax) as tax from %3")
                                  .arg(n(t.qty), n(t.tax), n(t.detail)) +
                              rowsof;
    const QString discsql = QStringLiteral("select sum(%1-returnvaluedisc) as disc from %2 where %3=:pdocument")
                                .arg(n(t.valuedisc), n(t.header), n(t.idref)) +
                            notleftout + headerdate;
    const QString taxsql =
        QStringLiteral("select SUM(%1-returntax) as tax from %2").arg(n(t.tax), n(t.extratax)) + rowsof;
    const QString rewardsql =
        QStringLiteral("select SUM(%1-returntax) as tax from %2").arg(n(t.tax), n(t.reward)) + rowsof;
    // A row without a rate of use counts in its own amount (factor 1), as
    // the document does: a division by 0 would make it NULL and drop it.
    const QString rowamount =
        QStringLiteral("select SUM((debit-credit)*IF(rateused>0,ratedefault/rateused,1)) as amount from %1");
    const QString expensesql = rowamount.arg(n(t.expenses)) + rowsof;
    const QString paymentsql = rowamount.arg(n(t.payments)) + rowsof +
                               (acceptedonly ? QStringLiteral(" and accepted=1") : QString());

    const kit::Field *docid = sqldocuments->fieldByName(n(t.id));
    const kit::Field *docdate = sqldocuments->fieldByName(n(t.date));
    const kit::Field *ratedefault = sqldocuments->fieldByName(QStringLiteral("ratedefault"));
    const kit::Field *rateused = sqldocuments->fieldByName(QStringLiteral("rateused"));
    const kit::Field *currtrans = sqldocuments->fieldByName(QStringLiteral("currtrans"));
    const kit::Field *earlydiscdays = sqldocuments->fieldByName(QStringLiteral("earlydiscdays"));
    const kit::Field *earlydiscvalue = sqldocuments->fieldByName(QStringLiteral("earlydiscvalue"));
    const kit::Field *duedays = sqldocuments->fieldByName(QStringLiteral("duedays"));

    double total = 0;
    for (sqldocuments->first(); !sqldocuments->eof(); sqldocuments->next()) {
        values.insert(QStringLiteral("pdocument"), docid->asString());
        const bool samecurrency = currtrans->asString() == currency;
        // A document without its rate of use is taken in its own amounts.
        const double F = samecurrency || rateused->asFloat() <= 0 ? 1.0 : ratedefault->asFloat() / rateused->asFloat();
        double N = 0, T = 0, X = 0, P = 0;

        reopen(*sqlamtdetail, detailsql, values);
        if (const double gross = sumof(*sqlamtdetail, 0); gross != 0)
            N += gross * F;
        if (const double tax = sumof(*sqlamtdetail, 1); tax != 0)
            T += tax * F;
        reopen(*sqldisc, discsql, values);
        if (const double disc = sumof(*sqldisc); disc != 0)
            N -= disc * F;
        reopen(*sqltax, taxsql, values);
        if (const double tax = sumof(*sqltax); tax != 0)
            T += tax * F;
        reopen(*sqlamtreward, rewardsql, values);
        if (const double tax = sumof(*sqlamtreward); tax != 0)
            T += tax * F;
        reopen(*sqlamtexpenses, expensesql, values);
        X = sumof(*sqlamtexpenses) * rate;
        reopen(*sqlamtpayments, paymentsql, values);
        P = sumof(*sqlamtpayments) * rate;

        if (!(N + X + T - (t.paymentsinskiptest ? P : 0) > 0))
            continue;
        if (!samecurrency) {
            N *= rate;
            T *= rate;
        }
        const double B = N + X - P;
        total += B + T;
        if (openlist && B + T > 0) {
            openlist->append();
            openlist->fieldByName(n(t.id))->setAsString(docid->asString());
            openlist->fieldByName(n(t.date))->setValue(docdate->value());
            openlist->fieldByName(QStringLiteral("earlydiscdays"))->setAsInteger(earlydiscdays->asInteger());
            openlist->fieldByName(QStringLiteral("earlydiscvalue"))->setAsFloat(earlydiscvalue->asFloat());
            openlist->fieldByName(QStringLiteral("duedays"))->setAsInteger(duedays->asInteger());
            openlist->fieldByName(QStringLiteral("currtrans"))->setAsString(currtrans->asString());
            openlist->fieldByName(QStringLiteral("brutto"))->setAsFloat(B);
            openlist->fieldByName(QStringLiteral("tax"))->setAsFloat(T);
            openlist->fieldByName(QStringLiteral("balance"))->setAsFloat(B + T);
            openlist->fieldByName(QStringLiteral("ratedefault"))->setAsFloat(ratedefault->asFloat());
            openlist->fieldByName(QStringLiteral("rateused"))->setAsFloat(rateused->asFloat());
            if (t.listduedate) {
                const QDate date = docdate->asDate();
                openlist->fieldByName(QStringLiteral("duedate"))
                    ->setValue(date.isValid() ? QVariant(date.addDays(duedays->asInteger())) : QVariant());
            }
            openlist->post();
        }
    }

    for (kit::SqlQuery *q : {sqldocuments, sqlamtdetail, sqldisc, sqltax, sqlamtreward, sqlamtexpenses, sqlamtpayments})
        q->close();
    return total;
}

void tbalancemodule::cancelpaidinfull(const QString &transaction)
{
    // An empty id would match every document that was never marked.
    if (transaction.isEmpty())
        return;
    sqlmarked->close();
    sqlmarked->setParam(QStringLiteral("ptransid"), transaction);
    sqlmarked->open();
    // One payment may have settled several documents: each gets its mark back.
    QStringList documents;
    for (sqlmarked->first(); !sqlmarked->eof(); sqlmarked->next())
        documents << sqlmarked->field(0)->asString();
    for (const QString &document : std::as_const(documents)) {
        sqlcancel->setParam(QStringLiteral("ptransid"), document);
        sqlcancel->execSql();
    }
    sqlmarked->close();
}
