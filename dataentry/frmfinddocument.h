#pragma once
// The document find dialogs: one dialog class serves the fourteen kinds
// of earlier documents a document window points at (orders, quotes,
// delivery orders, requisitions, goods receipts, purchase orders, sales,
// purchases, consignments and serial numbers); a table of kinds says what
// each lists, how the caller's filter fields restrict it, its order and
// whether the user collects several ids into `wselected` or takes one.
// Unlike the master-data finders, each calling window makes and keeps its
// own instance.
#include "dataentry/finddialog.h"

#include <QString>

#include <vector>

class QCheckBox;
class QMenu;

enum class tdocfind {
    salesorder,
    deliveryorder,
    salesquote,
    purchasereq,
    goodsreceipt,
    purchaseorder,
    snproduct,
    purchaseorder2,
    salesorder2,
    salesconsign,
    purchaseconsign,
    sales,
    purchase,
    purchase2,
};

// A condition of the caller's filter fields.
struct tdocfilter {
    enum class when { always, nonempty, right003003 };
    const char *condition; // with its parameter, e.g. "a.division=:pdivisionid"
    const char *field;     // "divisionid", "customerid", "supplierid", "productid", "purchasekind"
    when applies;
};

struct tdocumentfinderkind {
    tdocfind kind;
    const char *classname;
    const char *unit;
    const char *captionkey;
    bool several;           // ids collected into wselected
    const char *gridname;   // "wgrid", "gridauthor", "gridsnproduct"
    const char *sqlname;    // "sqlid", "sqlsnproduct"
    const char *idfield;    // "salesid", "purchaseid", "snproduct"
    const char *select;     // select list and source
    const char *fixed;      // fixed condition, or null
    std::vector<tdocfilter> filters;
    struct searchitem {
        const char *key;
        const char *column;
    };
    std::vector<searchitem> searchitems; // one item without a key: no column choice
    std::vector<tfindgridcolumn> columns;
    const char *groupby; // after the where clause, or null
    const char *order;
    const char *autofillkey; // wautofill's caption key, or null
};

const std::vector<tdocumentfinderkind> &documentfinderkinds();
const tdocumentfinderkind &documentfinderkind(tdocfind kind);

// The values of the caller's filter fields by name.
using tdocfilterfields = std::function<QString(const QString &field)>;
// The list query of a kind; filter values and the search pattern are
// parameters (":pdivisionid", ":pfindtext", ...), never part of the text.
QString builddocumentfindsql(const tdocumentfinderkind &kind, const QString &findtext, int searchitem,
                             const tfindoptions &options, const tdocfilterfields &fields, bool right003003);

class tfrmfinddocumentfo : public tfinddialog {
    Q_OBJECT
public:
    explicit tfrmfinddocumentfo(tdocfind kind, QWidget *parent = nullptr);
    ~tfrmfinddocumentfo() override;

    const tdocumentfinderkind &kind() const { return kind_; }

    // The caller's filter fields.
    QString divisionid, supplierid, customerid, productid;
    QString purchasekind = QStringLiteral("0");

    QTableView *wgrid = nullptr;   // the list grid (named as the kind says)
    kit::SqlQuery *sqlid = nullptr; // the list query (named as the kind says)
    QPushButton *btnselect = nullptr;
    QLineEdit *wselected = nullptr;
    QPushButton *btnselectall = nullptr;
    QCheckBox *wacumulated = nullptr;
    QCheckBox *wautofill = nullptr;
    QMenu *tpopupmenu1 = nullptr;

    void dofind(const QString &findtext) override;
    void updatelang() override;
    void addselection();
    void btnselectall_onexecute();
    // The id of the list's current row.
    QString selectedid() const;

    // The several-documents protocol: the list of the division, shown
    // modally; on OK true and text replaced by the selection.
    bool findseveral(QString &text, const QString &division);
    // The one-document protocol: the whole list, positioned on `text`,
    // which the search box shows; true on OK, text replaced by the id of
    // the current row.
    bool findone(QString &text);

protected:
    int listrowcount() const override;
    void onshow() override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString fieldvalue(const QString &field) const;
    const tdocumentfinderkind &kind_;
};
