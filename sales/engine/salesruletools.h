#pragma once
// Business rules of a sales document without any window: the rows of a rule
// table, formulas run on the shared evaluators, named in ";"-separated
// lists of rule ids on products and customers. The helpers read the lists
// and combine the results; the sales document module and the rental
// pricing run them.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>

namespace kit {
class tmysqlconnection;
}
namespace rules {
class tkelvoevaluator;
}

// The evaluator a rule runs on.
enum class truleset { salesdisc, paymentdisc, productreward, pointreward };

// The ids of a rule list: trimmed of blanks, empty ones left out.
QStringList ruleids(const QString &list);
// Whether a rule id is one of a list's ids, whole: "1" is not in "12". The
// list may be the stored form ("1;12") or the quoted one ("\"1\";\"12\"").
bool ruleinlist(const QString &id, const QString &list);

struct tsalesrule {
    int category = 0; // 0 line rule, 1 document rule (payment rules: none)
    int kind = 0;
    QString formula;
    QString productid, unit, departement; // product reward rules
};

// One rule table read into memory.
class truletable {
public:
    void load(kit::tmysqlconnection *connection, const QString &sql);
    bool loaded() const { return loaded_; }
    void clear() { rules_.clear(); loaded_ = false; }
    // The rule of an id text; nullptr for an id that is no number or not in the table.
    const tsalesrule *find(const QString &id) const;
    void add(int id, tsalesrule rule) { rules_[id] = std::move(rule); loaded_ = true; }

private:
    std::map<int, tsalesrule> rules_;
    bool loaded_ = false;
};

// The running result of a product's line rules.
struct tlinerules {
    double price = 0;  // per default unit
    double discount = 0; // amount per default unit
    QString text;        // discount text
    bool applied = false;
};
// Adds one applying line rule's result: kind 0 a price, kind 1 a discount
// text, kind 2 a discount amount; with `accumulate` texts join with "+" and
// amounts add up, else the last one wins.
void addlinerule(tlinerules &r, int kind, const QVariant &result, bool accumulate);

// The cash discount of a payment from its rules' percent and amount: the
// percent of the payment plus the amounts.
inline double paymentdiscount(double percent, double amount, double payment) { return percent / 100.0 * payment + amount; }

// A formula's value on an evaluator as the rule runs read it: a text, a
// number, or invalid for no value. A formula the evaluator cannot read
// raises its error.
QVariant evaluateformula(rules::tkelvoevaluator &evaluator, const QString &formula);
// Sets a variable; a name the evaluator does not declare is ignored.
void setformulavariable(rules::tkelvoevaluator &evaluator, const QString &name, const QVariant &value);
