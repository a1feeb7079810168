#pragma once
// The report-window frame: a filter panel on the left (dates and times,
// list filters with their pickers, currency, terms of payment, the numeric
// conditions), the report panel on the right in which the preview and the
// designer open, and the process button that builds the window's
// statement from the filters, opens it and runs the report. A report
// window is a row of `treportdef`; the frame does everything they share.
#include "app/childform.h"
#include "kit/db/fieldtype.h"
#include "kit/widgets/dateedit.h"
#include "reports/engine/reportsql.h"

#include <any>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <tuple>
#include <vector>

namespace kit {
class tmysqlconnection;
}

class QCheckBox;
class QDateTimeEdit;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSplitter;
class QTimeEdit;

namespace kelvo {
class TKelvo;
class tkelvodatasource;
class tkelvolookupbuffers;
} // namespace kelvo
namespace rules {
class tkelvodatasources;
}
namespace kit {
class DataSet;
class DockPanel;
class FieldParamLink;
class LookupBuffer;
class SqlQuery;
class StatFile;
} // namespace kit

// The filters a report window may offer; a row lists its own, in the order
// they stand on its panel.
enum class treportfilter {
    date1, time1, date2, time2, division, departement, currency, customer, product, serial, salesman,
    servicedoer, termofpayment, supplier, usercreate, useredit,
    takenover, // the two boxes: documents still open, documents taken over
    shipment,  // one shipment of the list, or none (-1); not kept
    brand,     // one brand, or the first row: all brands
    rentgroup, // one rentable-item group, or the first row: all groups
    status,    // a row of the window's status list
    groupby,   // a row of the window's group-by list; row 0 at every opening
    purchaser, // employee ids, picked in the employee list
    ticklist,  // the rows of the window's tick list, all ticked at every opening
    transid,   // one document id, matched exactly
    asof,      // one moment: a date with its time, the whole day when typed without one
    accounts,  // the account chain: category, type, group, account, and the buttons that walk the accounts
    memo,      // a memo, matched exactly; not kept
    sort,      // the box that orders the rows by party within the division
    type,      // a type of the row's type table (payment or adjustment), or the first row: all allowed
    billto,    // the customers billed, picked in the customer list
    datecondition, // an operator and a date (the value shows while an operator is chosen): a condition on a date
    customergroup, // customer group ids, picked among the groups the user may see; not kept
    sngroup        // the box that joins a product's serial numbers in one row; clear at every opening
};

// A lookup buffer the template reads a row's code through: its statement
// and the columns it keeps, the key first.
struct treportbuffer {
    const char *name;
    reports::tsqlandparams (*sql)();
    QStringList fields;
};

// A lookup re-opened for the current row of the main query: its statement
// (with the parameter "pid"), the datasource name a template names it by,
// and the main row's field that feeds it.
struct treportlookup {
    const char *query;
    const char *datasource;
    const char *keyfield;
    QString (*sql)();
    const char *param = "pid";
};

// What a row's own steps of a run see: the request, a reader of
// statements on the window's connection (each row's values as texts), and
// the report variables they add (a number, a text or a moment).
struct treportrun {
    reports::treportrequest &request;
    std::function<QList<QStringList>(const reports::tsqlandparams &)> read;
    std::vector<std::pair<QString, QVariant>> variables;
    // The connection the statements run on (null where there is none).
    kit::tmysqlconnection *connection = nullptr;
    // What one step read or worked out for the later ones of the same run,
    // by name.
    std::map<QString, std::any> kept = {};
    // The filter box a step that stopped the run puts the cursor into
    // (the one it asked for), if any.
    std::optional<treportfilter> focus = {};
};

// A query besides the main one, rebuilt on every run; a detail among them
// keeps its parameter "pid" for the template to bind from its master.
struct treportextra {
    const char *query, *datasource;
    reports::tsqlandparams (*sql)(treportrun &);
};

// A dataset of the window's own with no table behind it: its fields, and
// what fills it on every run (emptied first).
struct treportlocal {
    const char *name, *datasource;
    std::vector<std::pair<const char *, kit::FieldType>> fields;
    void (*fill)(treportrun &, kit::DataSet &) = nullptr;
    // Filled once when the window opens, not on every run.
    bool once = false;
    // A lookup buffer of this name over the set (its first field the key,
    // its second the text), so that a template cell shows a row's name.
    const char *buffer = nullptr;
};

// The report variables "BigUnit" and "SmallUnit": the current row of the
// report's main dataset, its quantity written through the product's units
// (the larger units first, and in the default unit), read by the template
// per row.
struct treportunits {
    const char *quantity = nullptr; // the row's quantity field; null: no such variables
    const char *unit = nullptr;     // the row's unit field; null: the default unit for both
    // The product's default unit: a field of this lookup (null: of the row).
    const char *defunitquery = nullptr;
    const char *defunit = "defunit";
    bool rowunitfirst = false; // the row's unit before the default unit
};

class treportframefo;

struct treportdef {
    const char *classname;      // "trepsalesproductscusttransactionfo"
    const char *unit;           // also the state file's name
    const char *captionkey;
    const char *reporttemplate; // "report/SalesCustomerDivisionProduct"; null: no report
    std::vector<treportfilter> filters;
    // The label key of each numeric condition the window offers, in the
    // order of reports::tconditionkind; null: not offered.
    std::array<const char *, reports::ck_count> conditions;
    reports::tsqlandparams (*buildsql)(const reports::treportrequest &);
    std::vector<treportlookup> lookups;
    // A lookup whose statement follows the filters (payments up to the end
    // of the range), fed like the others.
    const char *rangequery = nullptr, *rangesource = nullptr, *rangekey = nullptr;
    reports::tsqlandparams (*rangesql)(const reports::treportrequest &) = nullptr;
    // The salesman picker takes several salesmen at once.
    bool multisalesman = false;
    const char *mainquery = "sqlSales";
    const char *maindatasource = "dsSales";
    // A master list the template walks: the main query is then its detail,
    // bound by the parameter "pid" to the master row's id. With
    // `masteronce` the list is read on the first run only.
    const char *masterquery = nullptr, *masterdatasource = nullptr;
    reports::tsqlandparams (*mastersql)(const reports::treportrequest &) = nullptr;
    bool masteronce = false;
    // The text keys of the status and the group-by rows.
    std::vector<const char *> statuskeys = {}, groupbykeys = {};
    // Every request to close the window asks first, not only the close button.
    bool askonclose = false;
    // The main query's lookups re-open on every move, also for the same key.
    bool followalways = false;
    // The order in which the conditions' report variables are set; empty:
    // the order of reports::tconditionkind.
    std::vector<reports::tconditionkind> conditionorder = {};
    // The range lookup follows the main query's current row through a
    // field-to-parameter link, read again at once for a new key.
    bool rangelinked = false;
    // A list read before the statement is built (its first column, in the
    // order read), handed to it as the request's `readlist`.
    reports::tsqlandparams (*listsql)(const reports::treportrequest &) = nullptr;
    // The rows (id, name) of the tick list.
    const char *ticklistsql = nullptr;
    // Lookup buffers of the window's own, before the units of measure.
    std::vector<treportbuffer> buffers = {};
    // Queries besides the main one, opened after it in this order.
    std::vector<treportextra> extras = {};
    // Datasets of the window's own; with `localmain` the first is the
    // report's main dataset and the row has no main query (`buildsql` null).
    std::vector<treportlocal> locals = {};
    bool localmain = false;
    // Templates chosen by a drop-down ("wfilter"): each row's text key and
    // template; the report runs the chosen one.
    std::vector<std::pair<const char *, const char *>> templatechoices = {};
    // A step of the row's own before the statements are built: it may add
    // variables, or refuse the run (false) after telling the user why.
    bool (*beforerun)(treportrun &) = nullptr;
    // The report's buttons in the scroll box with the filters, the
    // process button named "btnok".
    bool buttonsinscroll = false;
    // Party pickers with a default-and-lock pair of rights (supplier
    // "022002"/"022003", customer "023...", purchaser "024...", salesman
    // "027..."): locked, the picker takes the default and is read-only;
    // unlocked it keeps what the state file restored.
    std::vector<treportfilter> lockedparties = {};
    // The close button first closes the previews and designers docked in
    // the report panel, the last docked first.
    bool closepreviews = false;
    // A window with filters and steps of its own: the class that serves the
    // row (null: the frame itself).
    treportframefo *(*create)(const treportdef &) = nullptr;
    treportunits units = {};
    // The sort box's label key (null: "lbl_sortbycustomer").
    const char *sortlabel = nullptr;
    // The type list: its table (id, name), the right naming the ids the
    // user may see (empty: all), its label key.
    const char *typetable = nullptr, *typeright = nullptr, *typelabel = nullptr;
    const char *typevariable = "TypeOfPayment"; // the chosen type's id, for the template
    // The template choices follow the group-by list's row (no template list).
    bool groupbytemplates = false;
    // The date condition's widget name and label key (null: "wpurchasedate",
    // "lbl_purchasedate").
    const char *datewidget = nullptr, *datelabel = nullptr;
};

// The product lookup of the report windows: one active product by id with
// its joined names; its cost price and net purchase price read 0 for a user
// who may not see costs (right "020002").
QString reportproductsql();

class treportframefo : public tdockform {
    Q_OBJECT
public:
    explicit treportframefo(const treportdef &def, QWidget *parent = nullptr);
    ~treportframefo() override;

    const treportdef &def() const { return def_; }
    void updatelang() override;

    // The filters as they stand, with the rights the statement obeys.
    reports::treportrequest request() const;
    // Builds the statement, opens it, sets the report variables; runs the
    // report unless `run` is false (tests read the rows). A window of its
    // own kind may run its rows otherwise.
    virtual void btnprocess_onexecute(bool run = true);
    // The picker of a list filter; true when its text changed.
    bool pick(treportfilter f);
    // Typed division ids: only the divisions the user may see remain.
    void wdivision_onsettext();
    // Typed departement ids: only those the user may see remain.
    void wdepartement_onsettext();
    void sqlmain_afterscroll();

    kit::SqlQuery *mainquery() const { return sqlmain_; }
    kit::SqlQuery *lookup(const QString &name) const;
    QLineEdit *listedit(treportfilter f) const;
    QComboBox *operatorlist(reports::tconditionkind k) const { return ops_[k]; }
    QDoubleSpinBox *valueedit(reports::tconditionkind k) const { return values_[k]; }
    kit::DateEdit *wdate1 = nullptr, *wdate2 = nullptr;
    QTimeEdit *wtime1 = nullptr, *wtime2 = nullptr;
    QComboBox *wcurrency = nullptr, *wtop = nullptr;
    QComboBox *wtype = nullptr;
    QComboBox *wshipment = nullptr, *wbrand = nullptr, *wgroup = nullptr, *wstatus = nullptr, *wgroupby = nullptr;
    kit::SqlQuery *masterquery() const { return sqlmaster_; }
    void closeform() override;
    QCheckBox *wunsold = nullptr, *wsold = nullptr, *wsort = nullptr, *wsngroup = nullptr;
    QListWidget *wticklist = nullptr;
    QLineEdit *wid = nullptr;               // the document id
    QLineEdit *wmemo = nullptr;             // the memo
    kit::DateEdit *wdate = nullptr;         // the as-of moment
    QComboBox *wfilter = nullptr;           // the template choice
    // The date condition: its operator and its date.
    QComboBox *wdateop = nullptr;
    kit::DateEdit *wdatevalue = nullptr;
    // The account chain.
    QComboBox *waccountcat = nullptr, *waccounttype = nullptr, *wgroup2 = nullptr, *waccount = nullptr;
    QLineEdit *wname = nullptr;
    QPushButton *btnfirst = nullptr, *btnprev = nullptr, *btnnext = nullptr, *btnlast = nullptr, *btnprint = nullptr;
    void waccountcat_onchange();
    void wgroup_onchange();
    void sqlaccount_afterscroll();
    void accountstep(void (kit::DataSet::*step)());
    // Runs the report for every account of the list, to the printer.
    void btnprint_onexecute();
    kit::SqlQuery *accountlist() const { return sqlaccount_; }
    // The dataset the report walks: the main query, or the first local set.
    kit::DataSet *maindataset() const;
    kit::DataSet *localset(const QString &name) const;
    kit::SqlQuery *extra(const QString &name) const;
    QPushButton *btnprocess = nullptr, *btncancel = nullptr;
    kit::DockPanel *tdockpanel1 = nullptr;
    QSplitter *tsplitter1 = nullptr;
    kelvo::TKelvo *TKelvo1 = nullptr;
    kit::StatFile *tstatfile1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool closequery(kit::ModalResult &result) override;
    // The presets that win over the state file (a window adding boxes of
    // its own reads the file again and then runs them again).
    void loaded();
    // The filter panel's rows, for a window that adds boxes of its own.
    QFormLayout *filterlayout() const { return filterform_; }
    // A dataset of the window's own that the template reaches by name.
    void adddatasource(const QString &name, kit::DataSet *ds);
    // The base unit, the unit and the quantity of the row being printed.
    using tunitreader = std::function<std::tuple<QString, QString, double>()>;
    // Declares "BigUnit" and "SmallUnit" with one getter over the unit texts
    // of what `read` gives (without it, what the row's `units` name); the
    // one way every report window hands them.
    void unitvariables(tunitreader read = {});

private:
    void buildpanel();
    void buildreport();
    void setvariables(const reports::treportrequest &r);
    // The base unit, the unit and the quantity of the main row, as the
    // row's `units` name them.
    std::tuple<QString, QString, double> rowunits() const;

    const treportdef &def_;
    std::map<treportfilter, QLineEdit *> edits_;
    std::array<QComboBox *, reports::ck_count> ops_{};
    std::array<QDoubleSpinBox *, reports::ck_count> values_{};
    std::map<treportfilter, QWidget *> labelled_;
    std::map<reports::tconditionkind, QWidget *> oplabels_;
    kit::SqlQuery *sqlmain_ = nullptr;
    kit::SqlQuery *sqlcurrency_ = nullptr;
    kit::SqlQuery *sqlrange_ = nullptr;
    kit::FieldParamLink *rangelink_ = nullptr;
    kit::SqlQuery *sqlmaster_ = nullptr, *sqlshipments_ = nullptr, *sqlpicklist_ = nullptr;
    kit::LookupBuffer *lbShipments_ = nullptr;
    void fillpicklist(QComboBox *box, const QString &sql);
    std::vector<kit::SqlQuery *> lookups_;
    rules::tkelvodatasources *sources_ = nullptr;
    kelvo::tkelvolookupbuffers *buffers_ = nullptr;
    std::vector<std::unique_ptr<kelvo::tkelvodatasource>> sourceitems_;
    QFormLayout *filterform_ = nullptr, *conditionform_ = nullptr;
    void buildaccountchain(QWidget *inner);
    void fillaccounttypes();
    std::vector<kit::SqlQuery *> extras_;
    std::vector<kit::DataSet *> locals_;
    std::vector<kit::LookupBuffer *> localbuffers_; // beside locals_, null without a buffer
    kit::SqlQuery *sqlgroup_ = nullptr, *sqlaccount_ = nullptr;
    kit::DataSet *sqlaccounttype_ = nullptr;
    bool walking_ = false;
};

// The report windows of the sales reports, registered with the main window.
const std::vector<const treportdef *> &reportdefs();
void registerreportforms();
