#pragma once
// The selection dialogs of suppliers, salesmen, customers, service doers,
// products and employees: the user searches the list, adds rows to the id
// list `wselected` and, on the second tab, adds whole groups (every
// supplier of a group, or the "GROUP=" form for the others). One dialog
// class serves the six kinds through a table of what differs.
#include "dataentry/finddialog.h"
#include "dataentry/selectionbox.h"

#include <vector>

class QMenu;
class QTabWidget;

enum class tselectkind { supplier, salesman, customer, servicedoer, product, employee };

struct tselectmasterkind {
    tselectkind kind;
    const char *classname;
    const char *unit;
    const char *captionkey;
    const char *itemtabkey;  // null: no tabs (employees)
    const char *grouptabkey;
    const char *itemsql;     // the item list's base query
    const char *itemname;    // "sqlcustomer"
    const char *thirdcolumn; // "address" or "description"
    const char *thirdkey;
    const char *groupsql;    // null: no group tab
    const char *groupname;   // "sqlcustomergroup"
    const char *groupcolumn; // the group's text column: "description" or "name"
    const char *memberssql;  // adding a group adds these ids (suppliers); null: group form
};

const std::vector<tselectmasterkind> &selectmasterkinds();
const tselectmasterkind &selectmasterkind(tselectkind kind);

class tfrmselectmasterfo : public tfinddialog {
    Q_OBJECT
public:
    explicit tfrmselectmasterfo(tselectkind kind, QWidget *parent = nullptr);
    ~tfrmselectmasterfo() override;

    const tselectmasterkind &kind() const { return kind_; }

    QTabWidget *ttabwidget1 = nullptr;
    QWidget *ttabpage1 = nullptr, *ttabpage2 = nullptr;
    QTableView *wgrid = nullptr;
    QTableView *wgrid2 = nullptr;
    QLineEdit *wfind2 = nullptr;
    QPushButton *btnselect = nullptr;
    QPushButton *btnselect2 = nullptr;
    // One line; the product dialog's is a multi-line box.
    tselectionbox *wselected = nullptr;
    QMenu *tpopupmenu1 = nullptr;
    kit::SqlQuery *sqlitems = nullptr;  // named as the kind says (sqlcustomer ...)
    kit::SqlQuery *sqlgroups = nullptr; // (sqlcustomergroup ...)
    kit::SqlQuery *sqlid = nullptr;     // the suppliers of a group

    void dofind(const QString &findtext) override;
    void dofind2(const QString &findtext);
    void updatelang() override;
    void addselection();
    void btnselect2_onexecute();
    void ttabwidget1_onactivapagechanged();
    // Salesmen: several ids (selection box and context menu) or one.
    void setmulti(bool multi);
    void wfind2_ontextedited(const QString &text);
    void wfind2_ondataentered();

    // The protocol of a list field: true on OK with text replaced.
    bool selectids(QString &text);

protected:
    int listrowcount() const override { return 1; } // no close query: OK is never refused
    void onshow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const tselectmasterkind &kind_;
};

// The process-wide instance of a kind, created on first use.
tfrmselectmasterfo *selectmaster(tselectkind kind);
void destroyselectmasters();
