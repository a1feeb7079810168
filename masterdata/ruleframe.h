#pragma once
// The rule window frame: a master-data window over one rule table whose
// formula cell opens the Expression Creator, with a sample panel below the
// grid. The sample fields hand their values to the window's own sample
// evaluator (masterdata/rulesample.h), on which the Expression Creator
// checks and tries formulas; a formula that does not check cannot be saved.
// A window is a row of truledef; a subclass adds only its own handlers.
#include "dataentry/frmfindmaster.h"
#include "masterdata/masterframe.h"
#include "masterdata/rulesample.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <vector>

class QTabWidget;
class QLabel;
class QFormLayout;
class QSplitter;
class trulewindowfo;
namespace rules {
class tkelvoevaldialog;
}

// What a sample field is and what it hands to its variable.
enum class tsamplekind {
    text,         // the text
    number,       // a number of 0 or more (an empty field counts 0)
    signednumber, // a number, negative allowed
    integer,      // a whole number
    date,         // a date that may be empty
    time,         // a time of day
    check,        // yes or no
    sex,          // "Laki-laki" 0, "Perempuan" 1
    persontype,   // "Perseorangan" 0, "Perusahaan" 1
    religion,     // key of the religion list
    country,      // key of the country list (text)
    finder,       // a text with a finder button (salesman, service doer)
};

struct tsamplefield {
    const char *name;       // "wprodgroup"
    const char *page;       // the page's name ("wproduct"), or "" for the lookup header
    const char *labelkey;   // caption key ("lbl_group"), or nullptr
    const char *fixedlabel; // a caption kept in every language, or nullptr
    tsamplekind kind;
    const char *variable;   // the variable it sets, nullptr: none
    int lookup = -1;        // the lookup whose fill sets it (index in truledef::lookups)
    const char *column = nullptr; // that lookup's column
    bool kept = false;      // kept in the state file
    double start = 0;       // start value of a number field
    tmasterfind finder = tmasterfind::product; // for tsamplekind::finder
};

// A lookup id field of the header: its finder and the query that fills the
// sample fields from the typed id.
struct tsamplelookup {
    const char *idfield;   // "wproductid"
    const char *namefield; // "wproductname"
    const char *idlabel, *namelabel;
    tmasterfind finder;
    const char *query;     // "sqlproduct"
    const char *sql;       // with the parameter :pid
    bool product;          // a product fill: a quantity of 0 becomes 1 first
    bool returnfinder;     // Return in the empty id opens the finder
};

struct tsamplepage {
    const char *name;     // "wproduct"
    const char *titlekey; // "str_product"
};

struct truledef {
    tmasterdef master;
    const char *evaluator;    // the family's evaluator on the shared data module
    bool withsummary;         // the three summary pages, and the formulas read them
    const char *kindlist;     // drop-down list of `kind`, or nullptr
    std::vector<tsamplepage> pages;
    std::vector<tsamplelookup> lookups;
    std::vector<tsamplefield> fields;
    const char *customtable = nullptr; // the commission windows' custom variables
    // Makes the window (a subclass with the window's own handlers).
    trulewindowfo *(*make)(const truledef &) = nullptr;
};

class trulewindowfo : public tmasterframefo {
    Q_OBJECT
public:
    explicit trulewindowfo(const truledef &def, QWidget *parent = nullptr);
    ~trulewindowfo() override;

    const truledef &ruledef() const { return ruledef_; }
    truleevaluator *sampler() const { return sampler_; }
    void updatelang() override;

    // The sample field of the row's name (a QLineEdit, QComboBox, kit::DateEdit,
    // QTimeEdit or QCheckBox), or none.
    QWidget *samplefield(const QString &name) const { return fields_.value(name); }
    QLabel *samplelabel(const QString &name) const { return labels_.value(name); }
    // The column of a page that took its last field.
    QFormLayout *pageform(const QString &page) const;
    // A lookup's id field, and its query.
    QWidget *lookupfield(int lookup) const;
    kit::SqlQuery *lookupquery(int lookup) const;
    // Fills the sample fields from the lookup's id field (its data-entered
    // handler).
    void filllookup(int lookup);
    // Puts a value into a sample field as the user would (its change
    // handler runs).
    void setsample(const QString &name, const QVariant &value);
    // The number a number sample field holds (0 when empty).
    double samplevalue(const QString &name) const;

    // The formula cell's button: the Expression Creator on the sample
    // evaluator; true when the text was changed.
    bool editformula(QString &formula);
    rules::tkelvoevaldialog *tkelvoevaldialog1 = nullptr;

    // How the finders are shown (tests put their own here).
    std::function<bool(tfrmfindmasterfo *, QString &)> runfinder;

    QTabWidget *ttabwidget1 = nullptr;
    QLabel *wsampledata = nullptr;
    kit::SqlQuery *sqlcustomvariable = nullptr;
    kit::DbGrid *wcustomvar = nullptr;
    kit::DbGrid *summarygrid(int i) const;

    void openrecordset(tqvdbbutton &bar) override;
    // Keys of the custom-variable grid: Insert (or Down past the last row)
    // adds a row, Ctrl+Delete deletes the selected rows. 0 adds, 1 deletes.
    void customvariablekey(int action);

protected:
    void preparewindow() override;
    void checkbeforepost(kit::DataSet &ds) override;
    void newdetaildefaults(kit::DataSet &ds) override;
    void onclose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Hooks of a rule window's own.
    virtual void preparecolumns(std::vector<kit::GridColumn> &) {}
    virtual void preparerulewindow() {}
    virtual void afterfill(int /*lookup*/, bool /*found*/) {}
    virtual void afterruleopen() {}
    // Shows a finder for an id text; true on OK with the text replaced.
    bool find(tmasterfind kind, QString &text);

private:
    void buildpanel();
    QWidget *makefield(const tsamplefield &f);
    void handover(const tsamplefield &f);
    void clearfield(const tsamplefield &f);
    void loadcustomvariables();
    void customvariablebeforepost(kit::DataSet &ds);

    const truledef &ruledef_;
    truleevaluator *sampler_ = nullptr;
    QHash<QString, QWidget *> fields_;
    QHash<QString, QLabel *> labels_;
    QHash<QString, QFormLayout *> pageforms_;
    std::vector<QWidget *> pages_;
    std::vector<kit::SqlQuery *> lookupqueries_;
    std::vector<kit::DbGrid *> summarygrids_;
    QWidget *custompage_ = nullptr;
    QLabel *customtitle_ = nullptr;
    bool filling_ = false;
};

// Every rule window row, in menu order.
const std::vector<const truledef *> &ruledefs();
// The rule row of a master row, or none.
const truledef *findruledef(const tmasterdef &master);
// Makes and creates the rule window of a row.
trulewindowfo *createrulewindow(const truledef &def);
// Registers the rule window classes with the main window.
void registerruleforms();
