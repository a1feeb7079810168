#include "app/balancemodule.h"

#include "app/keptbalances.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"

#include <QDate>
#include <QHash>
#include <QTime>

#include <algorithm>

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

QString downpaymentbalancesql(const char *table, const char *partycolumn)
{
    return QStringLiteral("select sum(debit-credit) as balance from ") + QLatin1String(table) +
           QStringLiteral(" where ") + QLatin1String(partycolumn) +
           QStringLiteral("=:pid and date_format(transdate,'%Y/%m/%d%H%i%s')<=:pdate and id<>:ptransid and "
                          "paymenttype=:ppayment");
}

QString partydownpaymentaccountsql()
{
    return QStringLiteral("select (select count(*) from customer where downpaymentacc=:pacc)+(select count(*) from "
                          "customergroup where downpaymentacc=:pacc)+(select count(*) from supplier where "
                          "downpaymentacc=:pacc)+(select count(*) from suppliergroup where downpaymentacc=:pacc) "
                          "as total");
}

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

namespace {

// The statements of a balance: the open documents, and the sums of one
// document's rows (":pdocument"), each an expression and the rows it sums.
struct tbalancesum {
    QString expression, rows; // "SUM(...)", " from <table> where ..."
};
struct tbalancetexts {
    QString documents; // select ... from <header> where ... (no order)
    QString order;
    tbalancesum gross, detailtax, disc, extratax, rewardtax, expenses, payments;
};

// The date condition on a header's date and time columns (prefixed by the
// header's alias, when it has one), and on a row's transdate.
QString headerdatecondition(const tbalancetables &t, bool bydate, bool bytime, const QString &alias = {},
                            bool plain = false)
{
    if (plain)
        return QStringLiteral(" and %1%2<=:pday").arg(alias, n(t.date));
    if (bytime)
        return QStringLiteral(" and concat(date_format(%1%2,'%Y/%m/%d'),date_format(%1%3,'%H%i%s'))<=:pasofdatetime")
            .arg(alias, n(t.date), n(t.time));
    if (bydate)
        return QStringLiteral(" and date_format(%1%2,'%Y/%m/%d')<=:pasofdate").arg(alias, n(t.date));
    return {};
}
QString transdatecondition(bool bydate, bool bytime, const QString &alias = {})
{
    if (bytime)
        return QStringLiteral(" and date_format(%1transdate,'%Y/%m/%d%H%i%s')<=:pasofdatetime").arg(alias);
    if (bydate)
        return QStringLiteral(" and date_format(%1transdate,'%Y/%m/%d')<=:pasofdate").arg(alias);
    return {};
}

// The sums of a document's lines, their columns prefixed by the lines'
// alias when they have one.
tbalancesum linegross(const tbalancetables &t, const QString &a)
{
    return {QStringLiteral("SUM(IF(%1%2>0,((%1%2*%1price)-%1valuedisc),0)-IF(%1returnqty>0,(("
                           "%1returnqty*%1price)-%1valuedisc),0))")
                .arg(a, n(t.qty)),
            {}};
}
tbalancesum linetax(const tbalancetables &t, const QString &a)
{
    return {QStringLiteral("SUM(%1%2-%1returntax)").arg(a, n(t.tax)), {}};
}

// The open documents (their columns prefixed by the header's alias, when
// it has one), without order; plain: the day compared as a date (:pday).
QString documentssql(const tbalancetables &t, bool bydate, bool bytime, const QString &leaveout, const QString &party,
                     const QString &invoice, const QString &h = {}, bool plain = false)
{
    QString sql = QStringLiteral("select %4%1, %4ratedefault, %4rateused, %4%2, "
                                 "%4earlydiscdays, %4earlydiscvalue, %4duedays, "
                                 "%4currtrans from %3 where (%4paidinfull=0")
                      .arg(n(t.id), n(t.date), n(t.header), h);
    if (plain)
        sql += QStringLiteral(" or (%1paidinfull=1 and %1paidinfulldate>=:pday)").arg(h);
    else if (bydate)
        sql += QStringLiteral(" or (%1paidinfull=1 and "
                              "date_format(%1paidinfulldate,'%Y/%m/%d')>=:pasofdate)")
                   .arg(h);
    if (!leaveout.isEmpty())
        sql += QStringLiteral(" or (%1paidinfull=1 and %1paidinfullref=:pleaveout)").arg(h);
    sql += QStringLiteral(") and %2kind in (%1)").arg(n(t.kinds), h);
    if (!party.isEmpty())
        sql += QStringLiteral(" and %2%1=:pparty").arg(n(t.party), h);
    sql += headerdatecondition(t, bydate, bytime, h, plain);
    if (!invoice.isEmpty())
        sql += QStringLiteral(" and %2%1=:pinvoice").arg(n(t.id), h);
    return sql;
}

// A documents statement of documentssql over alias h with more columns
// and joins.
QString withcolumns(const tbalancetables &t, QString select, const QString &columns, const QString &joins)
{
    const QString from = QStringLiteral(" from ") + n(t.header) + QStringLiteral(" where ");
    const int at = select.indexOf(from);
    select.replace(at, from.size(), columns + QStringLiteral(" from ") + n(t.header) + QStringLiteral(" h") + joins +
                                        QStringLiteral(" where "));
    return select;
}

keptbalances::tside sideof(const tbalancetables &t)
{
    return qstrcmp(t.header, "sales") == 0 ? keptbalances::tside::sales : keptbalances::tside::purchase;
}

// The open documents with what is kept of each (keptbalances): zkept is 1
// for a document whose rows all count by the moment (all dated before the
// day after it, or before the day itself when a time of day is given) and
// none of whose rows the transaction left out writes, with a factor of its
// own rates as the kept amounts have it. Its lines' taxes where the kept
// amounts leave them out (those of a quantity not above 0) come in
// zkeptodd; with `taxes`, all its taxes in zkepttax. The other columns are
// 0 or null where zkept is 0.
QString keptdocumentssql(const tbalancetables &t, bool bytime, const QString &leaveout, const QString &party,
                         const QString &invoice, const QStringList &leftout, bool taxes,
                         QHash<QString, QVariant> &values, const QDate &day)
{
    const keptbalances::tsidetables &k = keptbalances::tablesof(sideof(t));
    QString kept = QStringLiteral("k.%1 is not null and k.lastdate<:pkeptbefore and (h.ratedefault>0 or "
                                  "h.rateused<=0)")
                       .arg(n(t.id));
    values.insert(QStringLiteral("pkeptbefore"), bytime ? day : day.addDays(1));
    if (!leftout.isEmpty()) {
        QStringList names;
        for (int i = 0; i < leftout.size(); ++i) {
            names << QStringLiteral(":pkeptout") + QString::number(i);
            values.insert(names.last().mid(1), leftout.at(i));
        }
        kept += QStringLiteral(" and h.%1 not in (%2)").arg(n(t.id), names.join(u','));
    }
    // one document's dated rows of a table, summed
    auto rows = [&](const char *table, const QString &sum) {
        return QStringLiteral("coalesce((select sum(%1) from %2 z where z.%3=h.%4 and z.transdate is not null),0)")
            .arg(sum, n(table), n(t.idref), n(t.id));
    };
    QString columns = QStringLiteral(",coalesce(%1,0) as zkept,if(%1,k.sumsold-k.sumreturned,0) as zkeptsold,"
                                     "if(%1,k.sumothers,0) as zkeptothers,if(%1,k.sumpayment,0) as zkeptpaid,"
                                     "if(%1,%2,0) as zkeptodd")
                          .arg(kept, rows(t.detail, QStringLiteral("if(z.%1>0,0,z.%2)-if(z.returnqty>0,0,z.returntax)")
                                                     .arg(n(t.qty), n(t.tax))));
    if (taxes) {
        const QString tax = QStringLiteral("z.%1-z.returntax").arg(n(t.tax));
        columns += QStringLiteral(",if(%1,%2+%3+%4,0) as zkepttax")
                       .arg(kept, rows(t.detail, tax), rows(t.extratax, tax), rows(t.reward, tax));
    }
    return withcolumns(t, documentssql(t, true, bytime, leaveout, party, invoice, QStringLiteral("h.")), columns,
                       QStringLiteral(" left join %1 k on k.%2=h.%2").arg(QLatin1String(k.kept), n(t.id))) +
           QStringLiteral(" order by h.%1, h.%2, h.%3").arg(n(t.date), n(t.time), n(t.id));
}

tbalancetexts balancetexts(const tbalancetables &t, const QString &asofdate, const QString &asoftime,
                           const QString &leaveout, const QString &party, const QString &invoice, bool acceptedonly)
{
    const bool bydate = !asofdate.isEmpty();
    const bool bytime = bydate && !asoftime.isEmpty();
    const QString headerdate = headerdatecondition(t, bydate, bytime);
    const QString notleftout = leaveout.isEmpty() ? QString() : QStringLiteral(" and %1<>:pleaveout").arg(n(t.id));
    // The rows of one document that count: the lines, taxes, expenses and
    // payments.
    const QString rowsof = QStringLiteral(" where %1=:pdocument").arg(n(t.idref)) +
                           transdatecondition(bydate, bytime) + notleftout;

    tbalancetexts x;
    x.documents = documentssql(t, bydate, bytime, leaveout, party, invoice);
    // Documents of one moment in the order of their numbers.
    x.order = QStringLiteral(" order by %1, %2, %3").arg(n(t.date), n(t.time), n(t.id));

    const QString detailrows = QStringLiteral(" from %1").arg(n(t.detail)) + rowsof;
    x.gross = {linegross(t, {}).expression, detailrows};
    x.detailtax = {linetax(t, {}).expression, detailrows};
    x.disc = {QStringLiteral("sum(%1-returnvaluedisc)").arg(n(t.valuedisc)),
              QStringLiteral(" from %1 where %2=:pdocument").arg(n(t.header), n(t.idref)) + notleftout + headerdate};
    x.extratax = {QStringLiteral("SUM(%1-returntax)").arg(n(t.tax)), QStringLiteral(" from %1").arg(n(t.extratax)) + rowsof};
    x.rewardtax = {QStringLiteral("SUM(%1-returntax)").arg(n(t.tax)), QStringLiteral(" from %1").arg(n(t.reward)) + rowsof};
    // A row without a rate of use counts in its own amount (factor 1), as
    // the document does: a division by 0 would make it NULL and drop it.
    const QString rowamount = QStringLiteral("SUM((debit-credit)*IF(rateused>0,ratedefault/rateused,1))");
    x.expenses = {rowamount, QStringLiteral(" from %1").arg(n(t.expenses)) + rowsof};
    x.payments = {rowamount, QStringLiteral(" from %1").arg(n(t.payments)) + rowsof +
                                 (acceptedonly ? QStringLiteral(" and accepted=1") : QString())};
    return x;
}

// The sums of one document's rows, each 0 when there is none.
struct tdocumentsums {
    double gross = 0, detailtax = 0, disc = 0, extratax = 0, rewardtax = 0, expenses = 0, payments = 0;
};

// A document's own factor: 1 in the caller's currency or without a rate of use.
double documentfactor(bool samecurrency, double ratedefault, double rateused)
{
    return samecurrency || rateused <= 0 ? 1.0 : ratedefault / rateused;
}

// What takes a home-currency amount into a document's own currency: the
// reverse of its own rates, 1 without them.
double ownfactor(double ratedefault, double rateused)
{
    return ratedefault > 0 && rateused > 0 ? rateused / ratedefault : 1.0;
}

// One document's brutto B and tax T from its sums, its own rates and the
// caller's rate; false when the document adds nothing. Every amount is in
// one currency before it is summed: the expenses and payments come in home
// currency (each row by its own rates); a document kept in the caller's
// currency counts its lines as they are and takes those rows back into its
// currency by its own rates, any other document goes into home currency by
// its own rates and then, rows and all, by the caller's rate.
bool documentamounts(const tbalancetables &t, const tdocumentsums &s, bool samecurrency, double ratedefault,
                     double rateused, double rate, double &B, double &T)
{
    const double F = documentfactor(samecurrency, ratedefault, rateused);
    const double rows = samecurrency ? ownfactor(ratedefault, rateused) : rate;
    double N = 0;
    T = 0;
    if (s.gross != 0)
        N += s.gross * F;
    if (s.detailtax != 0)
        T += s.detailtax * F;
    if (s.disc != 0)
        N -= s.disc * F;
    if (s.extratax != 0)
        T += s.extratax * F;
    if (s.rewardtax != 0)
        T += s.rewardtax * F;
    const double X = s.expenses * rows;
    const double P = s.payments * rows;
    if (!(N + X + T - (t.paymentsinskiptest ? P : 0) > 0))
        return false;
    if (!samecurrency) {
        N *= rate;
        T *= rate;
    }
    B = N + X - P;
    return true;
}

// The same from a document's kept amounts (keptdocumentssql): sold less
// returned, its other charges and its payments through its own factor, its
// lines' taxes the kept amounts leave out and, for a list, all its taxes,
// in its own currency.
bool keptamounts(const tbalancetables &t, double sold, double others, double paid, double odd, double taxes,
                 bool samecurrency, double ratedefault, double rateused, double rate, double &B, double &T)
{
    const double own = ratedefault > 0 && rateused > 0 ? ratedefault / rateused : 1.0;
    const double F = documentfactor(samecurrency, ratedefault, rateused);
    // the document's own amounts (with all their taxes) and its rows'
    const double NT = (samecurrency ? sold / own : sold) + odd * F;
    const double rows = samecurrency ? 1 / own : rate;
    const double X = others * rows, P = paid * rows;
    if (!(NT + X - (t.paymentsinskiptest ? P : 0) > 0))
        return false;
    T = taxes * F * (samecurrency ? 1 : rate);
    B = NT * (samecurrency ? 1 : rate) - T + X - P;
    return true;
}

} // namespace

double tbalancemodule::balance(const QString &party, const QString &invoice, const QString &leaveout,
                               const QString &asofdate, const QString &asoftime, kit::DataSet *openlist,
                               bool acceptedonly, double rate, const QString &currency)
{
    const tbalancetables &t = tables_;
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
    const tbalancetexts x = balancetexts(t, asofdate, asoftime, leaveout, party, invoice, acceptedonly);

    // 1. The open documents. With accepted payments only and a day, those
    // whose rows all count by the moment come with the amounts kept with
    // them, which stand for their rows' sums.
    const QDate day = QDate::fromString(asofdate, QStringLiteral("yyyy/MM/dd"));
    const bool kept = acceptedonly && day.isValid() && day.toString(QStringLiteral("yyyy/MM/dd")) == asofdate;
    if (kept) {
        const QStringList leftout = leaveout.isEmpty()
                                        ? QStringList()
                                        : keptbalances::documentsof(*sqldocuments->connection(), sideof(t), {leaveout});
        reopen(*sqldocuments,
               keptdocumentssql(t, !asoftime.isEmpty(), leaveout, party, invoice, leftout, openlist != nullptr, values,
                                day),
               values);
    } else {
        reopen(*sqldocuments, x.documents + x.order, values);
    }

    auto one = [](const tbalancesum &sum, const char *as) {
        return QStringLiteral("select ") + sum.expression + QStringLiteral(" as ") + QLatin1String(as) + sum.rows;
    };
    const QString detailsql = QStringLiteral("select ") + x.gross.expression + QStringLiteral(" as gross, ") +
                              x.detailtax.expression + QStringLiteral(" as tax") + x.gross.rows;
    const QString discsql = one(x.disc, "disc");
    const QString taxsql = one(x.extratax, "tax");
    const QString rewardsql = one(x.rewardtax, "tax");
    const QString expensesql = one(x.expenses, "amount");
    const QString paymentsql = one(x.payments, "amount");

    const kit::Field *docid = sqldocuments->fieldByName(n(t.id));
    const kit::Field *docdate = sqldocuments->fieldByName(n(t.date));
    const kit::Field *ratedefault = sqldocuments->fieldByName(QStringLiteral("ratedefault"));
    const kit::Field *rateused = sqldocuments->fieldByName(QStringLiteral("rateused"));
    const kit::Field *currtrans = sqldocuments->fieldByName(QStringLiteral("currtrans"));
    const kit::Field *earlydiscdays = sqldocuments->fieldByName(QStringLiteral("earlydiscdays"));
    const kit::Field *earlydiscvalue = sqldocuments->fieldByName(QStringLiteral("earlydiscvalue"));
    const kit::Field *duedays = sqldocuments->fieldByName(QStringLiteral("duedays"));

    const kit::Field *fkept = kept ? sqldocuments->fieldByName(QStringLiteral("zkept")) : nullptr;
    const int keptat = fkept ? fkept->index() : -1;

    double total = 0;
    for (sqldocuments->first(); !sqldocuments->eof(); sqldocuments->next()) {
        values.insert(QStringLiteral("pdocument"), docid->asString());
        const bool samecurrency = currtrans->asString() == currency;
        double B = 0, T = 0;
        if (fkept && fkept->asInteger() != 0) {
            const kit::SqlQuery &q = *sqldocuments;
            if (!keptamounts(t, q.field(keptat + 1)->asFloat(), q.field(keptat + 2)->asFloat(),
                             q.field(keptat + 3)->asFloat(), q.field(keptat + 4)->asFloat(),
                             openlist ? q.field(keptat + 5)->asFloat() : 0, samecurrency, ratedefault->asFloat(),
                             rateused->asFloat(), rate, B, T))
                continue;
        } else {
            tdocumentsums s;
            reopen(*sqlamtdetail, detailsql, values);
            s.gross = sumof(*sqlamtdetail, 0);
            s.detailtax = sumof(*sqlamtdetail, 1);
            reopen(*sqldisc, discsql, values);
            s.disc = sumof(*sqldisc);
            reopen(*sqltax, taxsql, values);
            s.extratax = sumof(*sqltax);
            reopen(*sqlamtreward, rewardsql, values);
            s.rewardtax = sumof(*sqlamtreward);
            reopen(*sqlamtexpenses, expensesql, values);
            s.expenses = sumof(*sqlamtexpenses);
            reopen(*sqlamtpayments, paymentsql, values);
            s.payments = sumof(*sqlamtpayments);
            if (!documentamounts(t, s, samecurrency, ratedefault->asFloat(), rateused->asFloat(), rate, B, T))
                continue;
        }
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

std::vector<tdocumentbalance> tbalancemodule::balances(const QString &party, const QStringList &invoices,
                                                       const QString &leaveout, const QString &asofdate,
                                                       const QString &asoftime, bool acceptedonly, double rate,
                                                       const QString &currency)
{
    const tbalancetables &t = tables_;
    const bool bydate = !asofdate.isEmpty();
    const bool bytime = bydate && !asoftime.isEmpty();
    // A day alone is compared as a date, so that the dates' indexes serve
    // (the open documents come from the paid-in-full mark's); a moment, or
    // a day in another layout, as balance() compares it.
    const QDate day = QDate::fromString(asofdate, QStringLiteral("yyyy/MM/dd"));
    const bool plain = bydate && !bytime && day.isValid() && day.toString(QStringLiteral("yyyy/MM/dd")) == asofdate;
    const QString notleftout = leaveout.isEmpty() ? QString() : QStringLiteral(" and %1<>:pleaveout").arg(n(t.id));
    const QString rowdate = plain ? QStringLiteral(" and transdate<:pnextday") : transdatecondition(bydate, bytime);
    const QString headerdate = headerdatecondition(t, bydate, bytime, {}, plain);
    // Every open document at once: each table summed once per document in
    // a derived table of its own, joined by the document's id (the server
    // sums it for the open documents alone through the reference's index,
    // or the whole table at once when that is cheaper). A party's or a
    // list's few documents: their lines joined and summed by document, a
    // sub-select per document for each other table, which never read more
    // than their rows.
    const bool every = party.isEmpty() && invoices.isEmpty();
    QString columns, joins;
    struct tsum {
        QString expression; // "SUM(...)"
        const char *name;   // "zgross"
    };
    auto summed = [&](const QString &table, std::initializer_list<tsum> sums, const QString &where, const char *alias) {
        if (every) {
            QStringList list;
            for (const tsum &x : sums) {
                list << x.expression + QStringLiteral(" as ") + QLatin1String(x.name);
                columns += QStringLiteral(",%1.%2").arg(QLatin1String(alias), QLatin1String(x.name));
            }
            joins += QStringLiteral(" left join (select %1 as id,%2 from %3 where 1=1%4 group by %1) %5 on %5.id=h.%6")
                         .arg(n(t.idref), list.join(u','), table, where, QLatin1String(alias), n(t.id));
            return;
        }
        for (const tsum &x : sums)
            columns += QStringLiteral(",(select %1 from %2 where %3=h.%4%5) as %6")
                           .arg(x.expression, table, n(t.idref), n(t.id), where, QLatin1String(x.name));
    };
    const QString rows = rowdate + notleftout;
    if (every) {
        summed(n(t.detail), {{linegross(t, {}).expression, "zgross"}, {linetax(t, {}).expression, "zdetailtax"}}, rows,
               "l");
    } else {
        // the lines joined once and summed by document
        const QString d = QStringLiteral("d.");
        columns += u',' + linegross(t, d).expression + QStringLiteral(" as zgross,") + linetax(t, d).expression +
                   QStringLiteral(" as zdetailtax");
        joins += QStringLiteral(" left join %1 d on d.%2=h.%3").arg(n(t.detail), n(t.idref), n(t.id)) +
                 (plain ? QStringLiteral(" and d.transdate<:pnextday") : transdatecondition(bydate, bytime, d)) +
                 (leaveout.isEmpty() ? QString() : QStringLiteral(" and d.%1<>:pleaveout").arg(n(t.id)));
    }
    const QString disc = QStringLiteral("%1-returnvaluedisc").arg(n(t.valuedisc));
    if (every) {
        // the header discounts of the document's returns (its own are on
        // its row): the reference's index tells them from the document
        // itself without reading its row
        summed(n(t.header), {{QStringLiteral("sum(") + disc + u')', "zdisc"}},
               QStringLiteral(" and %1<>%2").arg(n(t.id), n(t.idref)) + notleftout + headerdate, "hd");
        columns.replace(QStringLiteral(",hd.zdisc"),
                        QStringLiteral(",coalesce(hd.zdisc,0)+if(h.%1=h.%2%3,%4,0) as zdisc")
                            .arg(n(t.idref), n(t.id),
                                 leaveout.isEmpty() ? QString() : QStringLiteral(" and h.%1<>:pleaveout").arg(n(t.id)),
                                 QStringLiteral("h.%1-h.returnvaluedisc").arg(n(t.valuedisc))));
    } else {
        summed(n(t.header), {{QStringLiteral("sum(") + disc + u')', "zdisc"}}, notleftout + headerdate, "hd");
    }
    const QString tax = QStringLiteral("SUM(%1-returntax)").arg(n(t.tax));
    summed(n(t.extratax), {{tax, "zextratax"}}, rows, "x");
    summed(n(t.reward), {{tax, "zrewardtax"}}, rows, "w");
    const QString rowamount = QStringLiteral("SUM((debit-credit)*IF(rateused>0,ratedefault/rateused,1))");
    summed(n(t.expenses), {{rowamount, "zexpenses"}}, rows, "e");
    summed(n(t.payments), {{rowamount, "zpayments"}}, rows + (acceptedonly ? QStringLiteral(" and accepted=1") : QString()),
           "p");
    columns += QStringLiteral(",h.") + n(t.party) + QStringLiteral(" as zparty,h.") + n(t.time) +
               QStringLiteral(" as ztime");
    const QString select =
        withcolumns(t, documentssql(t, bydate, bytime, leaveout, party, {}, QStringLiteral("h."), plain), columns, joins);
    const QString order = (every ? QString() : QStringLiteral(" group by h.") + n(t.id)) +
                          QStringLiteral(" order by h.%1, h.%2, h.%3").arg(n(t.date), n(t.time), n(t.id));

    QHash<QString, QVariant> values{
        {QStringLiteral("pparty"), party},
        {QStringLiteral("pleaveout"), leaveout},
        {QStringLiteral("pasofdate"), asofdate},
        {QStringLiteral("pasofdatetime"), asofdate + asoftime},
        {QStringLiteral("pday"), day},
        {QStringLiteral("pnextday"), day.addDays(1)},
    };
    // The ids, each bound, a few hundred to a statement (a statement's
    // parameters are looked up by name, so thousands in one cost more than
    // the round trips they save).
    std::vector<QString> statements;
    if (invoices.isEmpty())
        statements.push_back(select + order);
    constexpr int part = 100;
    for (int from = 0; from < invoices.size(); from += part) {
        QStringList names;
        for (int i = from; i < std::min<int>(from + part, invoices.size()); ++i) {
            const QString name = QStringLiteral("pinv") + QString::number(i);
            values.insert(name, invoices.at(i));
            names << u':' + name;
        }
        statements.push_back(select + QStringLiteral(" and h.") + n(t.id) + QStringLiteral(" in (") +
                             names.join(u',') + u')' + order);
    }
    std::vector<tdocumentbalance> out;
    std::vector<QTime> times; // beside out: the order of the one-by-one balance across the parts
    kit::SqlQuery &q = *sqldocuments;
    for (const QString &sql : statements) {
        reopen(q, sql, values);
        const kit::Field *fid = q.fieldByName(n(t.id));
        const kit::Field *fdate = q.fieldByName(n(t.date));
        const kit::Field *fratedefault = q.fieldByName(QStringLiteral("ratedefault"));
        const kit::Field *frateused = q.fieldByName(QStringLiteral("rateused"));
        const kit::Field *fcurr = q.fieldByName(QStringLiteral("currtrans"));
        const kit::Field *fdays = q.fieldByName(QStringLiteral("earlydiscdays"));
        const kit::Field *fvalue = q.fieldByName(QStringLiteral("earlydiscvalue"));
        const kit::Field *fdue = q.fieldByName(QStringLiteral("duedays"));
        const int first = q.fieldByName(QStringLiteral("zgross"))->index();
        for (q.first(); !q.eof(); q.next()) {
            tdocumentsums s;
            s.gross = sumof(q, first);
            s.detailtax = sumof(q, first + 1);
            s.disc = sumof(q, first + 2);
            s.extratax = sumof(q, first + 3);
            s.rewardtax = sumof(q, first + 4);
            s.expenses = sumof(q, first + 5);
            s.payments = sumof(q, first + 6);
            const bool samecurrency = fcurr->asString() == currency;
            double B = 0, T = 0;
            if (!documentamounts(t, s, samecurrency, fratedefault->asFloat(), frateused->asFloat(), rate, B, T))
                continue;
            tdocumentbalance d;
            d.id = fid->asString();
            d.party = q.field(first + 7)->asString();
            times.push_back(q.field(first + 8)->asTime());
            d.date = fdate->value();
            d.earlydiscdays = fdays->asInteger();
            d.earlydiscvalue = fvalue->asFloat();
            d.duedays = fdue->asInteger();
            d.currtrans = fcurr->asString();
            d.ratedefault = fratedefault->asFloat();
            d.rateused = frateused->asFloat();
            d.brutto = B;
            d.tax = T;
            d.balance = B + T;
            out.push_back(d);
        }
        q.close();
    }
    if (statements.size() > 1) {
        std::vector<size_t> order(out.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            const QDate da = out[a].date.toDate(), db = out[b].date.toDate();
            return da != db ? da < db : times[a] != times[b] ? times[a] < times[b]
                                              : out[a].id.compare(out[b].id, Qt::CaseInsensitive) < 0;
        });
        std::vector<tdocumentbalance> sorted;
        sorted.reserve(out.size());
        for (size_t i : order)
            sorted.push_back(std::move(out[i]));
        out = std::move(sorted);
    }
    return out;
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
