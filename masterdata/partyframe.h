#pragma once
// The windows of the people a company deals with (customers, suppliers,
// salesmen, service doers, employees): a group tree over its members on the
// two-level master frame. What they share lives here: the groups a user may
// see (a ";" id list in a text right, widened with the header groups above
// them), the values a new member starts with, the pickers of their cells
// (terms of payment, rule lists, the default salesman) and the audit row
// written when a member is deleted.
#include "masterdata/masterframe.h"

#include <map>

class tfrmselectrulesfo;
class tfrmtopdialogfo;

struct tpartyrules {
    // Text right holding the ";"-separated group ids the user may see
    // (empty: every group), or nullptr.
    const char *groupright;
    // Names the member kind in the audit row ("CUSTOMER").
    const char *auditname;
};

class tpartyframefo : public tmasterframefo {
    Q_OBJECT
public:
    tpartyframefo(const tmasterdef &def, const tpartyrules &rules, QWidget *parent = nullptr);
    ~tpartyframefo() override;

    const tpartyrules &rules() const { return rules_; }

    // The rule picker of the class ("tfrmselectsalesdiscrulesfo"), the
    // window's own; its list is read again with sql before every use, so a
    // rule added meanwhile is offered. On OK with a changed selection value
    // takes it and true is returned.
    bool pickrules(const char *classname, const char *sql, QString &value);
    tfrmselectrulesfo *rulepicker(const char *classname);
    // The terms-of-payment dialog of the window.
    tfrmtopdialogfo *termsdialog();

    // The rule lists a party cell can hold: the picker class and the list
    // it offers.
    enum rulelist { salesdisc, productreward, pointreward, paymentdisc, salesmancomm, servicedoercomm };
    struct rulelistdef {
        const char *classname;
        const char *sql;
    };
    static const rulelistdef rulelists[];
    // The cell button of a rule list.
    template <rulelist R>
    static void rulebutton(tmasterframefo &window, QString &value, bool &accepted)
    {
        if (auto *p = qobject_cast<tpartyframefo *>(&window))
            accepted = p->pickrules(rulelists[R].classname, rulelists[R].sql, value);
    }

    // Cell buttons shared by the windows.
    static void termsofpayment(tmasterframefo &window, QString &value, bool &accepted);
    static void defaultsalesman(tmasterframefo &window, QString &value, bool &accepted);
    // The web-site cell's button: opens the address with the program the
    // desktop has for it; the cell's text stays as it is.
    static void website(tmasterframefo &window, QString &value, bool &accepted);

    // The audit summary of a deleted member.
    static QString deletesummary(const char *auditname, const QString &id, const QString &name);

protected:
    void preparewindow() override;
    void checkbeforepost(kit::DataSet &ds) override;
    void newdetaildefaults(kit::DataSet &ds) override;
    void afterapply(kit::DataSet &ds) override;

private:
    const tpartyrules &rules_;
    std::map<QString, tfrmselectrulesfo *> pickers_;
    tfrmtopdialogfo *terms_ = nullptr;
    QString deleting_, deletingname_; // the member being deleted, until it is written
};

// Column helpers of the party windows.
namespace partycols {
tmastercolumn text(const char *field, const char *key, int maxlength);
tmastercolumn number(const char *field, const char *key, tcolkind kind = tcolkind::real);
tmastercolumn check(const char *field, const char *key);
tmastercolumn date(const char *field, const char *key);
tmastercolumn choice(const char *field, const char *key, const char *list, bool showtext = true);
tmastercolumn account(const char *field, const char *key);
tmastercolumn button(const char *field, const char *key, int maxlength,
                     void (*run)(tmasterframefo &, QString &, bool &));
tmastercolumn image();
// The drop-down lists and choice lists every party window offers.
// headersql: the header groups (parents); groupsql: the groups that hold
// members; then the active countries and the religions.
std::vector<tmasterlist> lists(const char *headersql, const char *groupsql);
std::vector<tmasterchoices> choices();
} // namespace partycols
