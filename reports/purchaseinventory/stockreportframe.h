#pragma once
// The stock report windows: the report frame with the filters only they
// have (brand, factory and author lists, serial numbers through the
// window's own finder, movement kinds through the window's own kind
// dialog, conditions on balance, expiry, age and single movements, the
// grouping and sort lists) and the unit texts "BigUnit" and "SmallUnit",
// which follow the row being printed.
#include "reports/engine/stockreports.h"
#include "reports/reportframe.h"

#include <functional>
#include <tuple>

class QAbstractSpinBox;
class QLabel;
class QSpinBox;
class tfrmfinddocumentfo;
class tfrmselecttransfo;

class tstockreportfo : public treportframefo {
    Q_OBJECT
public:
    explicit tstockreportfo(const treportdef &def, QWidget *parent = nullptr);

    void updatelang() override;
    // The filters as they stand, the window's own with them.
    reports::tstockrequest stockrequest() const;

    // The window's own filters; null where the window has none.
    QLineEdit *wbrand = nullptr, *wfactory = nullptr, *wauthor = nullptr, *wsn = nullptr, *wfilter = nullptr,
              *wproduct2 = nullptr, *wmemo = nullptr;
    struct tcond {
        QComboBox *op = nullptr;
        QAbstractSpinBox *value = nullptr;
        const char *labelkey = nullptr, *suffix = nullptr;
        QLabel *label = nullptr;
    };
    tcond wamtstock, wexpired, wage, wqtyin, wqtyout, wcogs;
    QComboBox *wgroupby = nullptr, *worderby = nullptr, *wsortmode = nullptr;
    tfrmselecttransfo *transdialog = nullptr;
    tfrmfinddocumentfo *snfinder = nullptr;

    // The pickers of the window's own list filters.
    void wfilter_onexecute();
    void wsn_onexecute();

    // A line to hand over: the product and its quantity in the product's unit.
    using tline = std::pair<QString, double>;
    // Opens the target window by its menu row (a purchase order, or a stock
    // moving), starts a new document there and enters a line per product as
    // that window enters it, then the quantity; a product the window
    // refuses leaves no line. A purchase order takes the one supplier named
    // (none for several). Nothing is saved. Returns the lines entered, or
    // -1 when the window could not be opened.
    int transferlines(const char *handler, bool order, const QString &supplier, const std::vector<tline> &lines);

protected:
    // A list filter with its picker button (Return in it empty opens the
    // picker too), standing at `row` of the panel (-1: at the end).
    QLineEdit *addlist(const char *name, const char *labelkey, std::function<void(QLineEdit *)> pick, bool kept,
                       int row = -1, const char *fixedcaption = "Serial number");
    // A plain text filter.
    QLineEdit *addtext(const char *name, const char *labelkey, bool kept, int row = -1);
    // A condition: the operator list and its number (whole or real).
    void addcondition(tcond &c, const char *name, const char *labelkey, bool whole, int defaultrow,
                      const char *suffix = nullptr);
    QComboBox *addlist(const char *name, const char *labelkey, const QStringList &keys);
    // A box of the window's own under its label.
    void addwidget(QWidget *w, const char *labelkey);
    // Reads the state file again for the window's own boxes and applies the
    // presets once more.
    void readownstate();
    // Opens a statement on a query.
    static void openstatement(kit::SqlQuery *q, const reports::tsqlandparams &s, bool open = true);
    void setvar(const QString &name, const QVariant &value);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct townlabel {
        QLabel *label;
        const char *key;
    };
    std::vector<townlabel> labels_;
    std::vector<tcond *> conds_;
    std::vector<std::pair<QComboBox *, QStringList>> lists_;
    std::vector<std::pair<QLineEdit *, std::function<void(QLineEdit *)>>> pickers_;
};

// The row of a member of the stock balance family.
// Without `places` the row has no division and departement filters.
treportdef inventoryrow(const char *classname, const char *unit, const char *caption, const char *templ,
                        treportframefo *(*create)(const treportdef &), bool places = true);

// The stock balance family: one builder for its three members.
class trepinventoryfo : public tstockreportfo {
    Q_OBJECT
public:
    trepinventoryfo(const treportdef &def, reports::tinventorymember member, QWidget *parent = nullptr);
    void btnprocess_onexecute(bool run = true) override;
    reports::tinventorymember member() const { return member_; }

private:
    reports::tinventorymember member_;
};

// The stock card of products: its products, their movements and opening balance.
class trepproducthistoriesfo : public tstockreportfo {
    Q_OBJECT
public:
    explicit trepproducthistoriesfo(const treportdef &def, QWidget *parent = nullptr);
    void btnprocess_onexecute(bool run = true) override;
    // A serial number typed into an empty product filter brings its product.
    void wsn_ondataentered();
    kit::SqlQuery *sqlbalance = nullptr;
    kit::DataSet *sqlTransType = nullptr;
};

// The purchase analysis and its transfer into a new purchase order or stock moving.
class treppurchaseanalysfo : public tstockreportfo {
    Q_OBJECT
public:
    explicit treppurchaseanalysfo(const treportdef &def, QWidget *parent = nullptr);
    void updatelang() override;
    void btnprocess_onexecute(bool run = true) override;
    void btnorder_exec();
    void btninv_onexecute();
    QSpinBox *wsalesrange = nullptr;
    QDoubleSpinBox *wsaleschange = nullptr;
    QCheckBox *wdelempty = nullptr;
    QPushButton *btnorder = nullptr, *btninv = nullptr;
    kit::DataSet *sqlPurchaseAnalys = nullptr;
    kit::SqlQuery *sqlproduct = nullptr, *sqlSales = nullptr, *sqlSupplier = nullptr;

private:
    void transfer(const char *handler, bool order);
    bool building_ = false;
};

// The assembly and disassembly documents with their lines.
class trepproductassemblyfo : public tstockreportfo {
    Q_OBJECT
public:
    trepproductassemblyfo(const treportdef &def, bool disassembly, QWidget *parent = nullptr);
    void btnprocess_onexecute(bool run = true) override;
    kit::SqlQuery *sqldivision = nullptr, *sqlDepartement = nullptr, *sqlProduct = nullptr;

private:
    bool disassembly_;
};

// The reward goods given out with sales.
class treprewardoutfo : public tstockreportfo {
    Q_OBJECT
public:
    explicit treprewardoutfo(const treportdef &def, QWidget *parent = nullptr);
    void btnprocess_onexecute(bool run = true) override;
};
