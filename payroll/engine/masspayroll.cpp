/*
 * Lists the employees with a salary balance as of a day and pays the ticked ones their whole
 * balance. list() runs the query and starts a fresh set of ticks, one per row; ticks are then set
 * by row number, and pay() hands the ticked rows to the salary payment module one by one. Rows,
 * ticks and the payment moment all come from the last list(), so that call has to come first.
 */
#include "payroll/engine/masspayroll.h"

#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "payroll/engine/salarypayment.h"
#include "payroll/engine/salaryrun.h"

tmasspayroll::tmasspayroll(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, QObject *parent)
    : QObject(parent),
      sqlemployeebalance(new kit::SqlQuery(QStringLiteral("sqlemployeebalance"), connection, transaction, this))
{
}

tmasspayroll::~tmasspayroll() = default;

// Builds only the text; list() binds the values. With groups = 2 the filter reads "in
// (:pgroup0,:pgroup1)", with 0 it is left out. The 0.0001 limit drops settled employees whose sums
// leave a rounding remainder.
QString tmasspayroll::listsql(int groups)
{
    // summed per employee before the employees are joined
    QString sql = QStringLiteral(
        "select a.employeeid,a.balance,b.name,b.employeegroup,b.address,b.telephone,"
        "b.faximile,b.mobilephone,b.employeelevel,b.website,b.religion,b.birthdate,b.sex,b.email,b.creditlimit,"
        "b.registerdate,b.activeuntil,b.taxid,b.country,b.taxtype,b.occupation,b.bankaccount,b.bankname "
        "from (select employeeid,sum(debit-credit) as balance from salariesrecord where transdate<=:pdate "
        "group by employeeid having balance>0.0001) as a join employee as b on b.id=a.employeeid where b.isactive=1");
    if (groups > 0) {
        QStringList marks;
        for (int i = 0; i < groups; ++i)
            marks << QStringLiteral(":pgroup%1").arg(i);
        sql += QStringLiteral(" and b.employeegroup in (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return sql + QStringLiteral(" order by a.employeeid");
}

void tmasspayroll::list(const QDate &asof, const QString &groups)
{
    tidbinding chosen = bindidlist(QStringLiteral("b.employeegroup"), groups, QStringLiteral("pgroup"));
    const tidbinding allowed = bindidlist(QStringLiteral("b.employeegroup"), allowed_, QStringLiteral("pgroup"));
    QStringList ids = chosen.values;
    // Without allowed groups the request stands as it is; without a request the allowed groups
    // become the filter.
    if (!allowed.values.isEmpty()) {
        if (ids.isEmpty()) {
            ids = allowed.values;
        } else {
            // Both given: only the common groups stay, so a request for 1,2,3 with 2,3,5 allowed
            // lists 2 and 3.
            QStringList kept;
            for (const QString &g : ids)
                if (allowed.values.contains(g))
                    kept << g;
            // The list must not stay empty here, since zero groups would drop the condition and
            // list every active employee with a balance.
            ids = kept.isEmpty() ? QStringList{QString()} : kept; // none allowed: no group matches
        }
    }
    sqlemployeebalance->close();
    sqlemployeebalance->setSql(listsql(int(ids.size())));
    sqlemployeebalance->setParam(QStringLiteral("pdate"), asof);
    for (int i = 0; i < ids.size(); ++i)
        sqlemployeebalance->setParam(QStringLiteral("pgroup%1").arg(i), ids.at(i));
    sqlemployeebalance->open();
    // Payments from this list are stamped with the last second of its day, whenever pay() runs.
    moment_ = QDateTime(asof, QTime(23, 59, 59));
    ticks_.assign(static_cast<size_t>(sqlemployeebalance->recordCount()), false);
    emit tickschanged();
}

// Zero until the query is open, so the row checks in balance() and employeeid() then refuse any
// row.
int tmasspayroll::count() const { return sqlemployeebalance->active() ? sqlemployeebalance->displayRowCount() : 0; }

double tmasspayroll::balance(int row) const
{
    if (row < 0 || row >= count())
        return 0;
    return sqlemployeebalance->displayValue(row, sqlemployeebalance->fieldByName(QStringLiteral("balance"))->index())
        .toDouble();
}

QString tmasspayroll::employeeid(int row) const
{
    if (row < 0 || row >= count())
        return {};
    return sqlemployeebalance
        ->displayValue(row, sqlemployeebalance->fieldByName(QStringLiteral("employeeid"))->index())
        .toString();
}

double tmasspayroll::sumbalance() const
{
    double t = 0;
    for (int i = 0; i < count(); ++i)
        t += balance(i);
    return t;
}

void tmasspayroll::settick(int row, bool on)
{
    if (row < 0 || row >= int(ticks_.size()))
        return;
    ticks_[static_cast<size_t>(row)] = on;
    emit tickschanged();
}

bool tmasspayroll::ticked(int row) const
{
    return row >= 0 && row < int(ticks_.size()) && ticks_[static_cast<size_t>(row)];
}

void tmasspayroll::tickall(bool on)
{
    ticks_.assign(ticks_.size(), on);
    emit tickschanged();
}

double tmasspayroll::tickedtotal() const
{
    double t = 0;
    for (int i = 0; i < int(ticks_.size()); ++i)
        if (ticks_[static_cast<size_t>(i)])
            t += balance(i);
    return t;
}

bool tmasspayroll::pay(tsalarypaymentmodule &payments, const QString &division, unsigned salaryid,
                       unsigned paymenttype, const QString &refpayment)
{
    paid_ = 0;
    for (int i = 0; i < int(ticks_.size()); ++i) {
        // A row skipped for its balance keeps its tick and is not counted in paid_.
        if (!ticks_[static_cast<size_t>(i)] || !(balance(i) > 0.00001))
            continue;
        // A refusal ends the run but takes nothing back here. With rows 0, 2 and 5 ticked and row
        // 2 refused, paid_ is 1 and rows 2 and 5 stay ticked, so another call resumes there.
        if (!payments.addpayment(division, employeeid(i), salaryid, balance(i), paymenttype, refpayment, moment_)) {
            emit tickschanged();
            return false;
        }
        ticks_[static_cast<size_t>(i)] = false;
        ++paid_;
    }
    emit tickschanged();
    return true;
}
