#pragma once
// Salary runs without their window: a run (table salaryperiod) computes one
// salary type for the active employees of its groups over a period and
// keeps what each is owed in the payroll ledger (salariesrecord, by the
// run's reference); saving its payroll posts the run's total to the journal.
//
// The run's reference comes from the division's payroll counter, drawn as
// soon as a new run has its division (given back when the division changes
// or the entry is cancelled while it is still the counter's last number).
// Processing only fills the ledger rows' cache: nothing reaches the
// database until the run is saved (the bar's save: the period and its
// rows) or its payroll is saved (the period, its rows, the journal lines
// and the posted mark), each in one transaction; cancelling a processing
// drops the cached rows.
#include "dataentry/engine/docmodule.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <functional>
#include <memory>

namespace rules {
class tkelvoevaluator;
class tkelvodatasources;
} // namespace rules
class tdatasetsource;

extern const tdocfamily salaryperiodfamily;
extern const tdocmode processsalariesmode;

// A page of a list of `total` rows, `rowperpage` to a page (0: unpaged):
// the page count (at least 1) and the limit clause's values of `page`
// (0: the last page).
struct tpayrollpage {
    int pagecount = 1;
    int page = 1;
    qint64 limitstart = 0;
    qint64 limitend = 1073741823;
};
tpayrollpage payrollpage(qint64 total, int rowperpage, int page = 0);

// An id list of a right or an edit ("G1;G2") bound as values of an "in"
// list: " and <column> in (:p0,:p1)" (empty for an empty list) and the
// parameters to set.
struct tidbinding {
    QString condition;
    QStringList names, values;
};
tidbinding bindidlist(const QString &column, const QString &ids, const QString &prefix);
void setbindings(kit::SqlQuery &query, const tidbinding &binding);

class tsalaryrunmodule : public tdocmodule {
    Q_OBJECT
public:
    tsalaryrunmodule(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tdoccontext context,
                     QObject *parent = nullptr);
    ~tsalaryrunmodule() override;

    kit::SqlQuery *header() const override { return sqlperiod; }
    std::vector<kit::DataSet *> details() const override;
    // Every period, the last one current (the division filter of "003002"
    // while "003003" binds the user to it; doclist() is the list as a
    // window pages it).
    void openlist() override;
    // Reads the list again after a save or a delete: set by the window
    // whose bar pages it; without one, openlist().
    std::function<void()> relist;
    // The ledger rows of the current run.
    void showdetail() override;
    // A new run: the next run number, the period of the working date (or
    // today) from 00:00:00 to 23:59:59.999, a blank formula, the user's
    // division (its reference drawn) and currency, the first computable type.
    void newdocument() override;
    tdoclist doclist() const override;
    // The divisions ("003001"), currencies and computable salary types.
    void openlists();

    // A division entered: a new run gives back a reference it held and
    // draws one of that division; false when the counter failed.
    bool choosedivision(const QString &division);

    // Processes the run into the ledger rows' cache; false with result()
    // telling why (a missing reference, division or type, the evaluator's
    // message of a formula). The rows processed before an error stay cached.
    bool process();
    // Drops the processed rows that were not saved.
    void cancelprocess();
    // The run's total of the rows as cached.
    double total() const;
    // Saves the period with its rows, their journal lines and the posted
    // mark in one transaction; refused with "str_salarytypecreate" when the
    // run's type or a salary-payable type (kind 0) is missing.
    bool savepayroll();
    // Deletes the run, its ledger rows and journal lines in one committed
    // transaction.
    bool deletedocument(const QStringList &values) override;

    kit::SqlQuery *const sqlperiod;
    kit::SqlQuery *const sqlperiodcount;
    kit::SqlQuery *const sqlDivision;
    kit::SqlQuery *const sqlcurrency;
    kit::SqlQuery *const sqlsalarytype;
    kit::SqlQuery *const sqlemployee;
    kit::SqlQuery *const sqlsalarybalance;
    kit::SqlQuery *const sqlsalaries;
    kit::SqlQuery *const sqlpayrollacc;
    // The formula's evaluator over dsDivision, dsSalaryBalance, dsEmployee.
    rules::tkelvoevaluator *evaluator() const { return evaluator_; }
    rules::tkelvodatasources *datasources() const { return sources_; }

protected:
    bool beforesave() override;
    bool savechecks() override;
    bool saveheader() override;
    bool savelines() override;
    bool savepostings() override;
    void aftersave() override;
    void afterdelete(bool deleted) override;

private:
    QString headerstr(const char *name) const;
    void employeebalance();
    void reopenat(qint64 id);
    tidbinding divisionfilter() const;
    bool postpayroll_ = false;
    rules::tkelvoevaluator *evaluator_;
    rules::tkelvodatasources *sources_;
    std::vector<std::unique_ptr<tdatasetsource>> sourceitems_;
};
