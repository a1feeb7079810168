#pragma once
// Commission periods of salesmen and of service doers without their window.
//
// A period (salesmancommperiod or servicedoercommperiod) fixes a span of
// dates and times, a division, a currency and the switches that say which
// sales count; it holds its people with their targets and results, a
// per-product breakdown of each, the period's custom formula variables and
// what goes to payroll. The two sides differ only in the names and the few
// rules listed in tcommissiontables; tcommissionmodule is the one module
// over either side's row.
//
// Each action is one transaction of its own, whole or none:
// - a new period is written at once with its number (the highest plus 1),
//   its payroll reference drawn from the division's counter (never given
//   back) and a copy of the master list of custom variables at value 0;
// - the calculation stores the period's settings and the typed targets,
//   clears the period's computed figures (targets stay), runs the sales
//   pass and, for salesmen, the receivable pass; a rule that fails rolls
//   all of it back, naming the person and the rule;
// - Prepare writes the salary rows of the linked employees, Save to
//   payroll the two journal lines and the posted mark, Take back removes
//   the lines and the mark; the delete removes the period with its rows,
//   its salary rows and its journal lines.
// Messages are not shown here: a window listens to refused() and reads
// result().
#include "dataentry/engine/docmodule.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariantMap>

#include <map>
#include <memory>
#include <vector>

namespace rules {
class tkelvoevaluator;
class tkelvodatasources;
} // namespace rules
class tdatasetsource;

// The names and rules of one side.
struct tcommissiontables {
    const char *period;       // "salesmancommperiod"
    const char *records;      // "salesmanrecords"
    const char *detail;       // "salesmanrecorddetail"
    const char *variables;    // "salesmancommvar", the master list
    const char *varrecords;   // "salesmancommvarrecords", a period's copy
    const char *person;       // "salesman"
    const char *personcolumn; // "salesmanid"
    const char *groupcolumn;  // "salesmangroup"
    const char *rules;        // "salesmancommrules", the rule table
    const char *productrules; // the product's rule list column: "salesmancommrules"
    const char *evaluator;    // "wsalesmancommrules": the shared evaluator's variables
    const char *prefix;       // "Salesman": the person variables' prefix
    const char *groupkind;    // the groups dialog's kind: "salesmangroup"
    int salarykind;           // the salary types offered: 2 salesman, 3 service doer
    const char *journalkey;   // "str_salesmancommision"
    const char *amountcolumn; // what goes to payroll without formula: "commissionpaid"
    const char *recordsname;  // the formulas' datasource of the people row: "dsSalesmanRecords"
    const char *personname;   // and of the person: "dsSalesman"
    // The salesman side: the paid and receivable switches and columns, the
    // invoice discounts, the kind of a detail row, the header's salesman and
    // date; the service-doer side takes the line's own service doer, date and
    // departement, and only products with rules.
    bool salesside;
};

extern const tcommissiontables salesmancommtables;
extern const tcommissiontables servicedoercommtables;

// One per-product row of a person.
struct tcommdetail {
    qint64 transid = 0; // 0: not stored yet
    QString productid;
    int kind = 0;
    double targetqty = 0, targetvalue = 0;
    double realqty = 0, realvalue = 0;
    double percentqty = 0, percentvalue = 0;
    double profit = 0, commission = 0;
};

// One person's row of a period.
struct tcommperson {
    qint64 id = 0;
    QString personid;
    double salestarget = 0, salesreal = 0, salespaid = 0, salespaymentaccepted = 0;
    double receivable = 0, percent = 0, profit = 0;
    double commission = 0, productcommission = 0, receivablecommission = 0;
    double totalcommission = 0, commissionpaid = 0;
};

// The footer under a product grid.
struct tdetailfooter {
    int count = 0;
    double targetqty = 0, realqty = 0, percentqty = 0;
    double targetvalue = 0, realvalue = 0, percentvalue = 0;
    double profit = 0, commission = 0;
};
tdetailfooter detailfooter(const std::vector<tcommdetail> &rows);

// The footer under the people grid.
struct tpersonfooter {
    int count = 0;
    double target = 0, real = 0, percent = 100, paid = 0, paidaccepted = 0, receivable = 0;
    double productcommission = 0, commission = 0, receivablecommission = 0, profit = 0;
    double commissionpaid = 0, totalcommission = 0;
};
tpersonfooter personfooter(const std::vector<tcommperson> &rows);

// Achievement in percent: actual of target, 100 without a positive target.
double achievement(double actual, double target);

// Whether `item` occurs in the rule list `list` as a whole id: not touching
// a letter, digit or "_" on either side ("1" in "1;2", not in "11;12" or "x1").
bool commissionruleinlist(const QString &item, const QString &list);

// The period's paid ratio and what is paid of the commissions.
struct tpaidswitches {
    bool onlypaidsales = false, onlyacceptedpaid = false, onlyproductpaid = false;
    bool any() const { return onlypaidsales || onlyacceptedpaid || onlyproductpaid; }
};
double paidratio(const tpaidswitches &s, double paid, double accepted, double salesreal);
double commissionpaid(const tpaidswitches &s, const tcommperson &row);

extern const tdocfamily salesmancommfamily;
extern const tdocfamily servicedoercommfamily;
extern const tdocmode processsalesmancommmode;
extern const tdocmode processservicedoercommmode;

class tcommissionmodule : public tdocmodule {
    Q_OBJECT
public:
    tcommissionmodule(const tcommissiontables &side, kit::tmysqlconnection *connection,
                      kit::SqlTransaction *transaction, tdoccontext context, QObject *parent = nullptr);
    ~tcommissionmodule() override;

    const tcommissiontables &side() const { return side_; }
    kit::SqlQuery *header() const override { return sqlperiod; }
    std::vector<kit::DataSet *> details() const override;

    // The divisions ("003001"), the currencies and the salary types offered.
    void openlists();
    // The period list as one page, ordered by first and last day, the
    // division filter of "003002" while "003003" binds the user to it; its
    // last period current.
    void openlist() override;
    // The people, custom variables and salary rows of the current period.
    void showdetail() override;
    // The product rows of the current person.
    void showperson();
    tdoclist doclist() const override;

    // A new period written at once and current, in edit state: `division`,
    // or the user's division ("003002") when that is exactly one division
    // the user may use; refused with "str_division" otherwise, and with the
    // counter's text when the reference could not be drawn (nothing written).
    bool newperiod(const QString &division = {});
    void newdocument() override { newperiod(); }
    // The bar's edit: refused with "str_confirmeditcomm" on a posted period.
    bool beginedit();
    // Deletes the current period with its rows, its salary rows and its
    // journal lines; a posted one only after "str_confirmdelcomm" is
    // answered Yes.
    bool deletedocument(const QStringList &values) override;

    // The calculation and Prepare leave a period that was being edited in
    // edit state again (a window whose button bar follows the header's
    // state turns it off and resumes the edit through the bar).
    bool resumeedit = true;
    // The calculation of the current period (see above); false with
    // result() telling why.
    bool calculate();
    // The salary rows of the linked employees (the period's formula or the
    // person's commission); false with result() telling why.
    bool prepare();
    // The total of the reference's salary rows to the journal and the
    // posted mark; refused with "str_salarytypecreate" before anything
    // changes when a type is missing.
    bool savetopayroll();
    // The journal lines go and the period is no longer posted; the salary
    // rows stay.
    bool takeback();
    // The total of the current period's salary rows.
    double payrolltotal() const;

    // Rows of the current period as stored.
    std::vector<tcommperson> people() const;
    std::vector<tcommdetail> productrows(const QString &person, int kind) const;
    // The current person's product rows of `kind` (0 the first grid, 1 the
    // receivable one) as the grid holds them: targets as typed.
    std::vector<tcommdetail> shownproductrows(int kind) const;
    // While the period is edited, a current person without a target (0 or
    // less) whose first grid's target values add up to more than 0 takes
    // that total as his target; the product rows keep their own. True when
    // his target changed (stored with the period's save or calculation).
    bool takeproducttargets();

    // The custom variables of the current period, declared in both
    // evaluators; one of an earlier period that this one lacks reads 0.
    void declarecustomvariables();

    // The evaluator of the commission rules (the shared one when given,
    // else the module's own with the side's variables declared) and of the
    // payroll-transfer formula.
    void setruleevaluator(rules::tkelvoevaluator *shared);
    rules::tkelvoevaluator *ruleevaluator() const { return rules_; }
    rules::tkelvoevaluator *payrollevaluator() const { return payroll_; }
    // The shared summaries by supplier, factory and brand the rule formulas
    // read (fields SupplierID/FactoryID/BrandID and SalesTotal); none when
    // not given.
    void setsummaries(kit::DataSet *supplier, kit::DataSet *factory, kit::DataSet *brand);
    // The window-level factor of the period's currency (used rate over
    // default rate, 1 without a default).
    double ratefactorused = 1;

    kit::SqlQuery *const sqlperiod;
    kit::SqlQuery *const sqlperiodcount;
    kit::SqlQuery *const sqlrecords;
    kit::SqlQuery *const sqldetail1;
    kit::SqlQuery *const sqldetail2;
    // Every product row of a period (:pperiod), by kind and product, read
    // only: what the printout lists.
    kit::SqlQuery *const sqldetailall;
    kit::SqlQuery *const sqlperson;
    kit::SqlQuery *const sqlcustomvariable;
    kit::SqlQuery *const sqldivision;
    kit::SqlQuery *const sqlcurrency;
    kit::SqlQuery *const sqlsalarytype;
    kit::SqlQuery *const sqlemployee;
    kit::SqlQuery *const sqlsalaries;

protected:
    bool beforesave() override;
    bool saveheader() override;
    bool savelines() override;
    void aftersave() override;

private:
    struct tsettings;
    struct trule {
        int category = 0;
        QString formula;
    };
    QString headerstr(const char *name) const;
    tsettings settings() const;
    void reopenat(qint64 id);
    void loadrules();
    void setvar(const QString &name, const QVariant &value);
    void setpersonvariables(const QVariantMap &person);
    void setproductvariables(const QVariantMap &product, const tcommdetail &row, bool dimensions);
    void resetproductvariables();
    double applyrules(const QString &list, int category, const QString &personrules, const QString &personid);
    void addsummary(const QVariantMap &product, double value);
    void emptysummary();
    qint64 ensureperson(const tsettings &s, const QString &personid);
    std::map<QString, std::map<QString, tcommdetail>> loaddetails(const tsettings &s, int kind);
    void storedetails(const tsettings &s, const QString &personid, const std::vector<tcommdetail *> &rows);
    void salespass(const tsettings &s);
    void todefaultunits(std::vector<QVariantMap> &rows);
    void receivablepass(const tsettings &s);
    void productcommissions(const tsettings &s, const QString &personid, const QString &personrules,
                            std::map<QString, tcommdetail> &rows, bool dimensions);

    const tcommissiontables &side_;
    std::map<int, trule> ruletable_;
    bool rulesloaded_ = false;
    bool accum_ = false;
    std::map<QString, QVariantMap> products_; // the products of a run, by id (empty: none active)
    std::map<QString, QString> defunits_;     // the default unit of each product sold in a run
    rules::tkelvoevaluator *rules_ = nullptr;
    rules::tkelvoevaluator *ownrules_ = nullptr;
    rules::tkelvoevaluator *payroll_;
    rules::tkelvodatasources *sources_;
    std::vector<std::unique_ptr<tdatasetsource>> sourceitems_;
    kit::DataSet *summaries_[3] = {nullptr, nullptr, nullptr};
    QSet<QString> customnames_;
    std::unique_ptr<tdivisioncounter> counter_;
};
