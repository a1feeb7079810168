#pragma once
// The list of open salaries without its window: every active employee whose
// ledger rows up to an as-of date add up to more than 0.0001, of all salary
// types and references, optionally of some employee groups; the rows carry
// a tick each, and paying pays every ticked employee his whole listed
// balance through the salary payment module's entry, one numbered payment
// each, stopping at the first one refused (its tick kept).
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace kit {
class SqlQuery;
class SqlTransaction;
class tmysqlconnection;
} // namespace kit
class tsalarypaymentmodule;

class tmasspayroll : public QObject {
    Q_OBJECT
public:
    tmasspayroll(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, QObject *parent = nullptr);
    ~tmasspayroll() override;

    // The groups the user may pay (ids of "024001"; empty: all). A listing
    // of no groups lists these; groups outside them list nothing.
    void setallowedgroups(const QString &ids) { allowed_ = ids; }
    const QString &allowedgroups() const { return allowed_; }
    // The statement of the list ("select ... having balance>0.0001 ...").
    static QString listsql(int groups);
    // Lists the employees; every tick off. The list counts every row of
    // the as-of date: its moment is the end of that day.
    void list(const QDate &asof, const QString &groups);
    QDateTime moment() const { return moment_; }
    int count() const;
    double sumbalance() const;
    // Ticks, and the total of the ticked balances.
    void settick(int row, bool on);
    bool ticked(int row) const;
    void tickall(bool on);
    double tickedtotal() const;
    QString employeeid(int row) const;
    double balance(int row) const;

    // Pays the ticked rows in order; false at the first payment refused
    // (the payment module's result() tells why). Paid rows are unticked.
    // Each payment is dated the list's moment, so that it reads the
    // balance the list showed (a run posted late on that day included).
    bool pay(tsalarypaymentmodule &payments, const QString &division, unsigned salaryid, unsigned paymenttype,
             const QString &refpayment);
    int paidcount() const { return paid_; }

    kit::SqlQuery *const sqlemployeebalance;

signals:
    void tickschanged();

private:
    QString allowed_;
    QDateTime moment_;
    std::vector<bool> ticks_;
    int paid_ = 0;
};
