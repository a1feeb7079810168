#pragma once
// The master-data find dialogs: one dialog class serves the ten kinds
// (products, customers, suppliers, salesmen, service doers, employees,
// accounts, factories, brands, authors); a table of kinds says what each
// lists, shows, searches and how the user's rights restrict it. Each kind
// has one instance for the whole run, named as the kind's window variable
// (frmfindproductfo ...), reached through masterfinder().
//
// Calling protocol (findmaster): the caller hands the text of its id edit;
// the dialog searches when its list is not open (or a product kind switch
// changed), positions the list on the typed id, shows itself modally and
// on OK the text becomes the chosen id.
#include "dataentry/finddialog.h"

#include <QString>

#include <vector>

class QSplitter;
class QTabWidget;
class tqvgridtools;

enum class tmasterfind {
    product,
    customer,
    supplier,
    salesman,
    servicedoer,
    employee,
    account,
    factory,
    brand,
    author,
};

// What differs between the kinds.
struct tmasterfinderkind {
    tmasterfind kind;
    const char *classname;  // "tfrmfindproductfo"
    const char *unit;       // "frmfindproduct": state file, window variable
    const char *captionkey; // "cap_findproduct"
    const char *kindname;   // grid "grid" + kindname, query "sql" + kindname
    const char *basesql;    // the list's base query (the product list is built)
    const char *groupcolumn; // column restricted to the allowed groups, or null
    const char *right;       // right that restricts it, or null
    bool rightateachsearch;  // the right is read at every search (accounts)
    struct searchitem {
        const char *key;
        const char *column;
    };
    std::vector<searchitem> searchitems;
    std::vector<tfindgridcolumn> columns;
};

const std::vector<tmasterfinderkind> &masterfinderkinds();
const tmasterfinderkind &masterfinderkind(tmasterfind kind);

// What one search asks for.
struct tmasterfindrequest {
    QString findtext;
    int searchitem = 0; // item of wcolumns; -1: none chosen
    tfindoptions options;
    QString allowedgroups; // ids joined by ";", empty: all
    QString group;         // customer finder: the chosen group, empty: all
    bool showinventory = true, showservice = true, showpackage = true;
    bool costprice = false; // right "020002"
    QString categorycase;   // "WHEN 0 THEN '...' ..." of the product kinds
};

// The list query of a kind. The search pattern stays the parameter
// :pfindtext and the customer group :pgroup; the ids of the allowed groups
// are parameters too (:pallowed0, ...), their values added to `binds`.
QString buildmasterfindsql(const tmasterfinderkind &kind, const tmasterfindrequest &request,
                           const kit::tmysqlconnection *connection, QVariantMap &binds);
// The customer finder's group list (the "all" line :pall) and guide list.
QString buildcustomergroupsql(const QString &allgroupstext, const QString &allowedgroups, QVariantMap &binds);
QString buildcustomerguidesql(const tmasterfindrequest &request, QVariantMap &binds);
// The CASE branches of the product kinds list (fields id, name).
QString buildcategorycase(kit::DataSet *kinds, const kit::tmysqlconnection *connection);

class tfrmfindmasterfo : public tfinddialog {
    Q_OBJECT
public:
    explicit tfrmfindmasterfo(tmasterfind kind, QWidget *parent = nullptr);
    ~tfrmfindmasterfo() override;

    const tmasterfinderkind &kind() const { return kind_; }

    // Group ids the current user may see, joined by ";"; empty: all.
    QString allowedgroups() const { return allowedgroups_; }
    void setallowedgroups(const QString &groups);

    // Product kinds listed (product finder); a change makes the next
    // caller search again.
    bool showinventory() const { return showinventory_; }
    bool showservice() const { return showservice_; }
    bool showpackage() const { return showpackage_; }
    void setshowinventory(bool on);
    void setshowservice(bool on);
    void setshowpackage(bool on);
    QString categorycase() const { return categorycase_; }

    // Customer finder: the id OK chose.
    QString selectedid() const { return selectedid_; }

    kit::SqlQuery *sqllist() const { return sql_; }
    QTableView *grid() const { return grid_; }
    void dofind(const QString &findtext) override;
    void dofind2(const QString &findtext);
    void updatelang() override;

    // The id of the list's current row (customer finder on the guide tab:
    // the guide's customer).
    QString currentid() const;
    // The calling protocol of an id edit: true on OK with text replaced.
    bool findmaster(QString &text);

    // Product finder: the column chooser beside the grid, behind the
    // splitter (it starts with no width and opens by dragging).
    QSplitter *tsplitter1 = nullptr;
    tqvgridtools *tqvgridtools1 = nullptr;

    // Customer finder parts (null for the other kinds).
    QTabWidget *ttabwidget1 = nullptr;
    QWidget *tabcustomer = nullptr, *tabguide = nullptr;
    QComboBox *wgroup = nullptr;
    QLineEdit *wfind2 = nullptr;
    QComboBox *wcolumns2 = nullptr;
    QTableView *gridguide = nullptr;
    kit::SqlQuery *sqlguide = nullptr;
    kit::SqlQuery *sqlgroup = nullptr;

    void grid_oncellevent();
    void btnok_onexecute();
    void wgroup_ondataentered();
    void wfind2_ontextedited(const QString &text);
    void wfind2_ondataentered();
    // Rebuilds and reopens the customer finder's group list.
    void opengrouplist();

protected:
    int listrowcount() const override;
    void onshow() override;
    void done(int r) override;

private:
    tmasterfindrequest request(const QString &findtext) const;

    const tmasterfinderkind &kind_;
    kit::SqlQuery *sql_ = nullptr;
    QTableView *grid_ = nullptr;
    QString allowedgroups_;
    bool showinventory_ = true, showservice_ = true, showpackage_ = true;
    bool switchchanged_ = false;
    QString searchedrights_; // what the user's rights let the list on show hold (rightsof)
    QString categorycase_;
    QString selectedid_;
};

// The process-wide instance of a kind, created on first use. Its
// allowedgroups come from the current user's right when it is created and
// after every login.
tfrmfindmasterfo *masterfinder(tmasterfind kind);
// Creates the nine finders the shared data module owns (account, supplier,
// customer, salesman, service doer, factory, brand, product, employee),
// and receives the allowed-group lists after every login.
void createfinders();
// The author finder, created anew by the product editor.
tfrmfindmasterfo *createauthorfinder();
// Frees every finder (end of the run; their state files are written).
void destroyfinders();

inline tfrmfindmasterfo *frmfindproductfo() { return masterfinder(tmasterfind::product); }
inline tfrmfindmasterfo *frmfindcustomerfo() { return masterfinder(tmasterfind::customer); }
inline tfrmfindmasterfo *frmfindsupplierfo() { return masterfinder(tmasterfind::supplier); }
inline tfrmfindmasterfo *frmfindsalesmanfo() { return masterfinder(tmasterfind::salesman); }
inline tfrmfindmasterfo *frmfindservicedoerfo() { return masterfinder(tmasterfind::servicedoer); }
inline tfrmfindmasterfo *frmfindemployeefo() { return masterfinder(tmasterfind::employee); }
inline tfrmfindmasterfo *frmfindaccountfo() { return masterfinder(tmasterfind::account); }
inline tfrmfindmasterfo *frmfindfactoryfo() { return masterfinder(tmasterfind::factory); }
inline tfrmfindmasterfo *frmfindbrandfo() { return masterfinder(tmasterfind::brand); }
inline tfrmfindmasterfo *frmfindauthorfo() { return masterfinder(tmasterfind::author); }
