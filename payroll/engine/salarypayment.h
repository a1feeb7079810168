#pragma once
// Salary payments without their window: a payment (table salarypayments)
// pays an employee out of his open salary. Its save spreads the amount over
// his open balances per salary type (payroll::allocatepayment) as rows of
// the payroll ledger under the payment's number, and posts the salary
// payable against the payment type's account; the balances are read again
// inside the save, with the employee locked, so two stations never pay the
// same salary twice. Every payment is numbered from the division's payroll
// counter, drawn when its division is set.
#include "dataentry/engine/docmodule.h"
#include "payroll/engine/payrollrules.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QTime>

#include <functional>

extern const tdocfamily salarypaymentfamily;
extern const tdocmode paysalarymode;

class tsalarypaymentmodule : public tdocmodule {
    Q_OBJECT
public:
    tsalarypaymentmodule(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tdoccontext context,
                         QObject *parent = nullptr);
    ~tsalarypaymentmodule() override;

    kit::SqlQuery *header() const override { return sqlsalarypayments; }
    std::vector<kit::DataSet *> details() const override { return {}; }
    // Every payment, the last one current (the list as a window pages it
    // is doclist()).
    void openlist() override;
    // Reads the list again after a save or a delete: set by the window
    // whose bar pages it; without one, openlist().
    std::function<void()> relist;
    // The employee, his open balances and the payment's own ledger rows.
    void showdetail() override;
    // A new payment: the working date (or today) and the time, the user's
    // division (its number drawn), employee, first withdrawal type and
    // default payment type.
    void newdocument() override;
    void startedit() override;
    tdoclist doclist() const override;
    // The divisions ("003001"), the withdrawal types (kind 0) and the
    // payment types of kinds 0 to 2 the user may use ("009001").
    void openlists();
    // Employees are found only in these groups (empty: all).
    void setemployeegroups(const QStringList &groups) { groups_ = groups; }

    // A division entered: a new payment gives back a number it held and
    // draws one of that division.
    bool choosedivision(const QString &division);
    // An employee entered: his row and open balances up to the payment's
    // moment, without the payment's own rows; notfound for a code that
    // finds no employee.
    tdocentry chooseemployee(const QString &employee);
    // The open balances as loaded, and their total.
    std::vector<payroll::tbalancerow> balances() const;
    double balance() const;
    // What stays open after the payment's amount.
    double remaining() const;

    // A whole payment without the user: new, division, employee and his
    // balances, the values, save. False when a check or the save refused
    // (result() tells why; the payment is dropped and its number given back).
    // A valid `moment` dates the payment there instead of the defaults of a
    // new payment, so that it reads the balances of that moment.
    bool addpayment(const QString &division, const QString &employee, unsigned salaryid, double amount,
                    unsigned paymenttype, const QString &refpayment, const QDateTime &moment = {});
    bool entryrunning() const { return entry_; }

    // The payment, its ledger rows and journal lines in one committed
    // transaction.
    bool deletedocument(const QStringList &values) override;

    kit::SqlQuery *const sqlsalarypayments;
    kit::SqlQuery *const sqlsalarypaymentscount;
    kit::SqlQuery *const sqldivision;
    kit::SqlQuery *const sqlemployee;
    kit::SqlQuery *const sqlsalaries;       // open balances per salary type
    kit::SqlQuery *const sqlsalariesrecord; // the payment's own ledger rows
    kit::SqlQuery *const sqlsalarytype;
    kit::SqlQuery *const sqlpayment;

protected:
    bool beforesave() override;
    bool savechecks() override;
    bool saveheader() override;
    bool savelines() override;
    bool savepostings() override;
    void aftersave() override;
    void afterfailedsave() override;
    void afterdelete(bool deleted) override;

private:
    QString headerstr(const char *name) const;
    // The payment's date and time (to the second) as the balances read them.
    void setmoment(kit::SqlQuery &query) const;
    void loadbalances();
    // The names of the salary types the balances show, read once (and with
    // the lists) and again when a balance of a type not among them turns
    // up; an id that is no type then shows no name.
    void loadtypenames();
    QString typenameof(unsigned id);
    std::vector<payroll::tbalancerow> readbalances(bool locking);
    void reopenat(const QString &refid);
    QStringList groups_;
    std::vector<payroll::tallocation> allocation_;
    QString payableacc_, paymentacc_, employeename_;
    bool entry_ = false;
    QHash<unsigned, QString> typenames_;
    bool typenamesread_ = false, missingname_ = false, namesfresh_ = false;
};
