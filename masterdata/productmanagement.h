#pragma once
// The product management grid: per product and stock location (division
// and departement) the location's copy of the product's purchase figures,
// price levels, quantity breaks, discount text and stock limits. Rows are
// found and written by the three columns that make the location and the
// product, never by the joined id text alone (two combinations such as
// "D1"+"01" and "D10"+"1" give the same text).
#include "masterdata/masterframe.h"

class QComboBox;
class QLineEdit;
class QPushButton;
namespace kit {
class SqlQuery;
class tmysqlconnection;
}

const tmasterdef &productmanagementdef();

// The id column's text of a row: division and departement each filled out
// to their column's width of 10, then the product, so no two locations and
// products can ever share one text ("D1"+"01" and "D10"+"1" stay apart).
QString productmanagementid(const QString &division, const QString &departement, const QString &product);

struct tproductfilter {
    QString division, departement, productgroup; // empty: all
};
// Sets the grid query's statement and parameters for the filters (values
// bound, never written into the text).
void setproductmanagementfilter(kit::SqlQuery &query, const tproductfilter &filter);

struct tsyncresult {
    qint64 added = 0;
    // Products left out because their id text is already held by another
    // location's row.
    QStringList collisions;
};
// Copies every active product (of the group when set; of the selection
// text when set: ";"-separated ids, or "GROUP=" and group ids) into the
// location, leaving rows that exist as they are. Nothing is committed.
tsyncresult synchroniseproducts(kit::tmysqlconnection &connection, const QString &division,
                                const QString &departement, const QString &productgroup, const QString &selection,
                                const QString &userid);

class tfrmproductmanagementfo : public tmasterframefo {
    Q_OBJECT
public:
    explicit tfrmproductmanagementfo(QWidget *parent = nullptr);
    void updatelang() override;

    QComboBox *wdivision = nullptr, *wdepartement = nullptr, *wproductgroup = nullptr;
    QLineEdit *wproduct = nullptr;
    QPushButton *btnsynchron = nullptr, *btnrefresh = nullptr;
    kit::SqlQuery *sqldivision = nullptr, *sqldepartement = nullptr, *sqlproductgroup = nullptr;

    void wdivision_onchange();
    void btnrefresh_onexecute();
    // False (with the message shown) when no location is chosen.
    bool btnsynchron_onexecute();
    // The product multi-select dialog over the selection text; OK takes
    // its text.
    void wproduct_onexecute();
    tproductfilter filter() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void preparewindow() override;
    void reportvariables(kelvo::TKelvo &report) override;
    void checkbeforepost(kit::DataSet &ds) override;

private:
    void fillcombo(QComboBox *combo, kit::SqlQuery *list, const QString &keep);
    QString departementsql_;
};
