/*
 * Lists what customers owe on their invoices up to an as-of date and pays the ticked ones in one
 * run. One SQL statement returns a row per invoice with its sums, and the list adds these up into
 * one row per billed customer. The user's ticks and reduced amounts live in those rows, which must
 * be listed before anything can be paid. Paying reads the open invoices again and hands each
 * customer's amount to a payer function, which by default books it through the payment book.
 */
#include "finance/engine/payments/massreceivable.h"

#include "app/helpers.h"
#include "dataentry/engine/idlist.h"
#include "finance/engine/payments/payments.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"

#include <algorithm>
#include <map>

namespace {

QString L(const char *t) { return QString::fromLatin1(t); }

// Rows whose amount is this or less are never paid.
constexpr double smallest = 0.00001;

// The sum of the rows of `table` referring to the invoice and dated up to
// the as-of date (before the day after it).
QString sum(const QString &expression, const char *table, const char *datecondition, const QString &extra = {})
{
    // A correlated subquery, evaluated per invoice a of the outer statement. It yields null when
    // no row matches, which the list reads as 0.
    return QStringLiteral("(select sum(") + expression + QStringLiteral(") from ") + L(table) +
           QStringLiteral(" z where z.salesidref=a.salesid and ") + L(datecondition) + extra + u')';
}

// An amount of a row converted by its own rates (1 without a rate of use).
QString converted(const char *amount)
{
    // A row of 100 with a default rate of 3 and a used rate of 2 counts as 150.
    return QStringLiteral("(") + L(amount) + QStringLiteral(")*if(z.rateused>0,z.ratedefault/z.rateused,1)");
}

} // namespace

const QStringList &massoperators()
{
    static const QStringList ops{QString(), L("="), L(">"), L(">="), L("<"), L("<="), L("<>")};
    return ops;
}

// Runs parallel to massoperators: the key at an index names the operator at the same index, so
// both lists must be changed together.
const QStringList &massoperatorkeys()
{
    static const QStringList keys{L("str_all"),  L("str_equal"),     L("str_greater"), L("str_greaterequal"),
                                  L("str_less"), L("str_lessequal"), L("str_notequal")};
    return keys;
}

QString tmassreceivable::listsql(const tmassfilter &filter, QVariantMap &binds)
{
    // Comparing with midnight of the next day keeps rows that carry a time: with an as-of date of
    // 31 March, a row at 17:00 that day still counts.
    const char *lines = "z.transdate<:pnext";
    // The alias customeraddrress is read back under exactly this spelling in list, so both places
    // must change together.
    QString sql = QStringLiteral(
        "select a.salesid,a.salesdate,a.billto,b.name as customername,b.address as customeraddrress,"
        "b.creditlimit as customercreditlimit,a.currtrans,a.ratedefault,a.rateused");
    sql += u',' + sum(L("z.salesqty*z.price-z.valuedisc+z.salestax"), "salesdetail", lines, L(" and z.salesqty>0")) +
           QStringLiteral(" as zsales");
    sql += u',' + sum(L("z.returnqty*z.price-z.valuedisc+z.returntax"), "salesdetail", lines, L(" and z.returnqty>0")) +
           QStringLiteral(" as zreturn");
    sql += u',' + sum(L("z.salesvaluedisc"), "sales", "z.salesdate<=:pdate") + QStringLiteral(" as zdisc");
    sql += u',' + sum(L("z.returnvaluedisc"), "sales", "z.salesdate<=:pdate") + QStringLiteral(" as zreturndisc");
    sql += u',' + sum(L("z.salestax"), "salesrewarddetail", lines) + QStringLiteral(" as zreward");
    sql += u',' + sum(L("z.returntax"), "salesrewarddetail", lines) + QStringLiteral(" as zrewardreturn");
    sql += u',' + sum(L("z.salestax"), "salesextratax", lines) + QStringLiteral(" as zextratax");
    sql += u',' + sum(L("z.returntax"), "salesextratax", lines) + QStringLiteral(" as zextrareturn");
    sql += u',' + sum(converted("z.debit-z.credit"), "salesexpensesdetail", lines) + QStringLiteral(" as zexpenses");
    // Payments not accepted yet, such as a giro waiting for its due date, do not lower the
    // balance.
    sql += u',' + sum(converted("z.debit-z.credit"), "salespayments", lines, L(" and z.accepted=1")) +
           QStringLiteral(" as zpayments");
    sql += QStringLiteral(" from sales a join customer b on b.id=a.billto where a.kind in (0,2,3) and "
                          "(a.paidinfull=0 or (a.paidinfull=1 and a.paidinfulldate<=:pdate)) and "
                          "a.salesdate<=:pdate and a.division=:pdivision");
    binds.insert(QStringLiteral("pdate"), filter.asof);
    binds.insert(QStringLiteral("pnext"), QDateTime(filter.asof.addDays(1), QTime(0, 0)));
    binds.insert(QStringLiteral("pdivision"), filter.division);
    // A blank filter adds no condition. idlistcondition gets the bind map to add its own
    // parameters, each call under its own prefix so that the names stay apart. Customer and
    // salesman also take groups, the billed party only ids.
    if (!splitidlist(filter.customer).isEmpty() || isgroupidlist(filter.customer))
        sql += QStringLiteral(" and ") + idlistcondition(QStringLiteral("a.customerid"), filter.customer,
                                                         QStringLiteral("pcust"), binds, {"customer", "customergroup"});
    if (!splitidlist(filter.billto).isEmpty())
        sql += QStringLiteral(" and ") +
               idlistcondition(QStringLiteral("a.billto"), filter.billto, QStringLiteral("pbill"), binds);
    if (!splitidlist(filter.salesman).isEmpty() || isgroupidlist(filter.salesman))
        sql += QStringLiteral(" and ") + idlistcondition(QStringLiteral("a.salesmanid"), filter.salesman,
                                                         QStringLiteral("psman"), binds, {"salesman", "salesmangroup"});
    // the operator only as one of the box's own
    if (!filter.dueop.isEmpty() && massoperators().contains(filter.dueop)) {
        // The due date is the invoice date plus its days of credit. The operator becomes part of
        // the SQL text, which is why one outside the list drops the condition.
        sql += QStringLiteral(" and date_add(a.salesdate,interval a.duedays day)") + filter.dueop +
               QStringLiteral(":pdue");
        binds.insert(QStringLiteral("pdue"), filter.duedate);
    }
    return sql + QStringLiteral(" order by a.customerid,a.salesdate,a.salesid");
}

// Replaces the earlier rows, and with them the ticks and changed amounts.
void tmassreceivable::list(kit::tmysqlconnection &connection, const tmassfilter &filter)
{
    rows_.clear();
    QVariantMap binds;
    kit::SqlQuery q(QStringLiteral("sqlinvoices"), &connection);
    q.setSql(listsql(filter, binds));
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    auto number = [&q](const char *name) {
        const kit::Field *f = q.fieldByName(L(name));
        return f->isNull() ? 0.0 : f->asFloat();
    };
    // Maps a billed customer to an index and not to a pointer, since push_back may move the rows.
    // The map also lets one customer's invoices arrive scattered, as the statement sorts by
    // customerid and not by billto.
    std::map<QString, size_t> at;
    for (q.first(); !q.eof(); q.next()) {
        const QString billto = q.fieldByName(QStringLiteral("billto"))->asString();
        auto found = at.find(billto);
        if (found == at.end()) {
            tmassrow r;
            r.customerid = billto;
            r.customername = q.fieldByName(QStringLiteral("customername"))->asString();
            r.customeraddrress = q.fieldByName(QStringLiteral("customeraddrress"))->asString();
            r.customercreditlimit = number("customercreditlimit");
            rows_.push_back(r);
            found = at.emplace(billto, rows_.size() - 1).first;
        }
        tmassrow &r = rows_[found->second];
        const double rateused = number("rateused");
        // The invoice's own rates apply to its sales and returns only. Expenses and payments were
        // already converted row by row in the SQL and would be converted twice here.
        const double f = rateused > 0 ? number("ratedefault") / rateused : 1.0;
        r.sales += f * (number("zsales") - number("zdisc") + number("zreward") + number("zextratax"));
        r.salesreturn += f * (number("zreturn") - number("zreturndisc") + number("zrewardreturn") + number("zextrareturn"));
        r.others += number("zexpenses");
        r.payment += number("zpayments");
        // Worked out again from the running totals after each invoice: sales 200, returns 50,
        // others 10 and payments 60 give 100. maxbalance keeps this figure as the ceiling for
        // setbalance.
        r.balance = r.maxbalance = r.sales - r.salesreturn + r.others - r.payment;
        r.invoices << q.fieldByName(QStringLiteral("salesid"))->asString();
    }
    // Filters after the grouping, because the condition is on the customer's whole balance and not
    // on single invoices.
    if (!filter.balanceop.isEmpty()) {
        const QString op = massoperators().contains(filter.balanceop) ? filter.balanceop : QStringLiteral("?");
        rows_.erase(std::remove_if(rows_.begin(), rows_.end(),
                                   [&](const tmassrow &r) { return !comparevalues(op, r.balance, filter.balancevalue); }),
                    rows_.end());
    }
}

double tmassreceivable::sumbalance() const
{
    double t = 0;
    for (const tmassrow &r : rows_)
        t += r.balance;
    return t;
}

double tmassreceivable::tickedtotal() const
{
    double t = 0;
    for (const tmassrow &r : rows_)
        if (r.selected)
            t += r.balance;
    return t;
}

void tmassreceivable::settick(int row, bool on)
{
    if (row >= 0 && row < count())
        rows_[size_t(row)].selected = on;
}

void tmassreceivable::tickall(bool on)
{
    for (tmassrow &r : rows_)
        r.selected = on;
}

// Caps the amount at the listed balance and returns what was stored: with 100 owed, 150 becomes
// 100 and 80 stays 80. There is no lower limit, but pay skips amounts of zero or less. A row out
// of range returns 0 and changes nothing.
double tmassreceivable::setbalance(int row, double amount)
{
    if (row < 0 || row >= count())
        return 0;
    tmassrow &r = rows_[size_t(row)];
    r.balance = std::min(amount, r.maxbalance);
    return r.balance;
}

// Wraps the payment book in a payer and gathers the document numbers. The numbers of payments
// already made are kept in saved_ even when a later one fails.
bool tmassreceivable::pay(tpaymentbook &book, kit::tmysqlconnection &connection, const QString &division,
                          int paymenttype, const QString &refpayment, const QDateTime &moment, const QString &currency)
{
    saved_.clear();
    QStringList numbers;
    const bool ok = pay(
        [&](const tmassrow &r, double amount) {
            QString number;
            if (!book.addpayment(division, r.customerid, amount, paymenttype, refpayment, moment, currency, &number,
                                 r.invoices))
                return false;
            numbers << number;
            return true;
        },
        connection, currency);
    saved_ = numbers;
    return ok;
}

// Stops at the first payment that fails. Rows done before it are already unticked, so calling
// again goes on with the failed row and does not repeat the earlier ones.
bool tmassreceivable::pay(const tpayer &payer, kit::tmysqlconnection &connection, const QString &currency)
{
    paid_ = 0;
    saved_.clear();
    for (tmassrow &r : rows_) {
        // Written as a negated comparison so that a balance that is not a number is skipped too.
        if (!r.selected || !(r.balance > smallest))
            continue;
        // what the listed invoices owe now: a payment entered after the
        // as-of date, or by another run, is not paid again
        double left = 0;
        // Only invoices listed for this row count, and an overpaid one does not reduce what the
        // others owe.
        for (const topeninvoice &i : openinvoices(receivablepayments, connection, r.customerid, {}, {}, 1, currency))
            if (r.invoices.contains(i.id) && i.balance > 0)
                left += i.balance;
        // With 100 in the row but only 70 still owed, 70 is paid.
        const double amount = std::min(r.balance, left);
        if (!(amount > smallest)) {
            // Nothing is owed any more, so the row is unticked without counting as paid.
            r.selected = false;
            continue;
        }
        if (!payer(r, amount))
            return false;
        r.selected = false;
        ++paid_;
    }
    return true;
}
