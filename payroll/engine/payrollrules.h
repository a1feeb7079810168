#pragma once
// The payroll's own rules, without the database: the kinds of salary types,
// the sign a run writes by kind, the moments the ledger compares as text,
// and the allocation of a payment over an employee's open balances.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <vector>

namespace payroll {

// The kinds of table `salaries`, 0 to 7, with the text keys they are shown by.
enum salarykind {
    kindwithdrawal = 0, // the payment of salary; its account is the salary payable
    kindbasic = 1,
    kindsalesmancomm = 2,
    kindservicedoercomm = 3,
    kindallowance = 4,
    kindattendance = 5,
    kindaddition = 6,
    kinddeduction = 7, // computed with the sign reversed
};
const QStringList &salarykindkeys();
// -1 for a deduction, else 1.
int salarysign(int kind);

// A ledger moment as the payroll compares it: "yyyy/MM/dd" and "HHmmss".
QString ledgermoment(const QDate &date, const QTime &time);

// An employee's open balance of one salary type.
struct tbalancerow {
    unsigned salaryid = 0;
    QString name;
    double balance = 0;
};
double totalbalance(const std::vector<tbalancerow> &rows);

// One ledger row of a payment: a positive amount is written as credit,
// a negative one as debit.
struct tallocation {
    unsigned salaryid = 0;
    double amount = 0;
    double debit() const { return amount < 0 ? -amount : 0; }
    double credit() const { return amount > 0 ? amount : 0; }
};

// Spreads a payment of `amount` over `rows` (largest balance first, as the
// balance list orders them). The rows it returns add up to the amount:
// deductions (negative balances) are taken in full, so the positive rows
// carry the amount plus their size, each up to its balance, the first ones
// first; a positive row left with nothing gets a row of 0. Empty, with
// `refusal` set to "str_salariesnotblank", when the amount is not above 0,
// nothing is open, or the amount exceeds the open total.
std::vector<tallocation> allocatepayment(const std::vector<tbalancerow> &rows, double amount,
                                         QString *refusal = nullptr);

// Amounts closer than this count as equal.
inline constexpr double payrolltolerance = 0.000001;

} // namespace payroll
