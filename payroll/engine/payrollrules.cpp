/*
 * Adds up open balances and splits a payment over them by plain arithmetic on the rows handed in,
 * beside small helpers for a kind's text key and sign and for ledger moments.
 */
#include "payroll/engine/payrollrules.h"

#include <algorithm>
#include <cmath>

namespace payroll {

const QStringList &salarykindkeys()
{
    // Indexed by kind, so the order must follow salarykind: entry 7 is the key of the deductions.
    static const QStringList keys{
        QStringLiteral("str_salaryintake"),     QStringLiteral("str_mainsalary"),
        QStringLiteral("str_salesmancommision"), QStringLiteral("str_servicedoercommision"),
        QStringLiteral("str_allowances"),        QStringLiteral("str_attendancesalary"),
        QStringLiteral("str_salaryadditions"),   QStringLiteral("str_salaryreductions")};
    return keys;
}

int salarysign(int kind) { return kind == kinddeduction ? -1 : 1; }

QString ledgermoment(const QDate &date, const QTime &time)
{
    return date.toString(QStringLiteral("yyyy/MM/dd")) + time.toString(QStringLiteral("HHmmss"));
}

double totalbalance(const std::vector<tbalancerow> &rows)
{
    double t = 0;
    for (const tbalancerow &r : rows)
        t += r.balance;
    return t;
}

std::vector<tallocation> allocatepayment(const std::vector<tbalancerow> &rows, double amount, QString *refusal)
{
    auto refuse = [&]() {
        if (refusal)
            *refusal = QStringLiteral("str_salariesnotblank");
        return std::vector<tallocation>{};
    };
    if (refusal)
        refusal->clear();
    const double total = totalbalance(rows);
    // Written as a negated comparison so that an amount that is not a number is refused too.
    if (!(amount > payrolltolerance) || rows.empty() || amount > total + payrolltolerance)
        return refuse();
    // The deductions are settled whole; the positive rows carry the rest.
    double remainder = amount;
    // Rows of 500, 200 and -100 with an amount of 550: the remainder becomes 650, the rows get
    // 500, 150 and -100, and these add up to 550.
    for (const tbalancerow &r : rows)
        if (r.balance < 0)
            remainder -= r.balance;
    std::vector<tallocation> out;
    out.reserve(rows.size());
    for (const tbalancerow &r : rows) {
        tallocation a{r.salaryid, 0};
        if (r.balance < 0) {
            a.amount = r.balance;
        } else {
            a.amount = std::min(r.balance, std::max(remainder, 0.0));
            // Rounding leftovers become a clean 0, so no row carries a meaningless fraction.
            if (std::fabs(a.amount) < payrolltolerance)
                a.amount = 0;
            remainder -= a.amount;
        }
        out.push_back(a);
    }
    if (std::fabs(remainder) > payrolltolerance)
        return refuse(); // cannot happen below the open total
    return out;
}

} // namespace payroll
