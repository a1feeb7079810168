#pragma once
// The brand performance analysis without windows: its statements, each a
// pure function of the filters and the ticked brands, and its arithmetic
// (unit factors, shares, penetration, averages, the per-customer pivot and
// the per-brand table with its totals), pure functions over rows.
//
// Every share and average over a zero divisor is 0; no ticked brand gives
// statements without rows. The statements that read sales lines across
// divisions (total volume, pivot, per-brand sales) keep to the divisions
// the right "003001" allows when it holds ids.
#include "reports/engine/reportsql.h"

#include <QHash>

#include <functional>
#include <vector>

namespace reports {

// The factor from one unit to another (the units table's ratio; 0 for a
// unit it does not know).
using tunitratio = std::function<double(const QString &from, const QString &to)>;

// ---------------------------------------------------------------- statements

// Sold quantity (sold less returned) of the ticked brands per brand, line
// unit and the product's default unit, on invoices (kinds 0 and 3) of the
// range, divisions, departments and currency.
tsqlandparams brandquantitiessql(const treportrequest &r, const QStringList &brands);
// The products of the ticked brands, by brand and id.
tsqlandparams brandproductssql(const QStringList &brands);
// The registered active customers.
tsqlandparams customercountsql();
// The customers who bought (kinds 0 and 3) in the 30 days before the to
// date, up to the end of the range.
tsqlandparams activecustomerssql(const treportrequest &r);
// Sold quantity of the ticked brands per line unit, by the lines' own time.
tsqlandparams totalvolumesql(const treportrequest &r, const QStringList &brands);
// The customers who bought the product (kinds 0 and 3) in the range.
tsqlandparams productbuyerssql(const treportrequest &r, const QString &product);
// Sold quantity of the product per line unit, by the lines' own time.
tsqlandparams productvolumesql(const treportrequest &r, const QString &product);
// Registered active customers with their point balance.
tsqlandparams customerpointsql();
// Sold quantity per customer and product of the ticked brands in the range.
tsqlandparams productpivotsql(const treportrequest &r, const QStringList &brands);
// Stock per active product of the brand up to the to date, in the
// divisions and departments.
tsqlandparams brandstocksql(const treportrequest &r, const QString &brand);
// Sold quantity per active product of the brand and line unit, whole days.
tsqlandparams brandsalessql(const treportrequest &r, const QString &brand);
// The customers who bought the product, whole days.
tsqlandparams brandbuyerssql(const treportrequest &r, const QString &product);
// The sale lines of the range with customer and product, in the divisions
// and departments.
tsqlandparams brandtransactionssql(const treportrequest &r);

// ---------------------------------------------------------------- arithmetic

// part / whole x 100; 0 when the whole is 0.
double percentof(double part, double whole);
// total / count; 0 when the count is 0.
double averageof(double total, double count);

// The decimals a display format shows ("#,##0.0" 1, "#,##0" 0), and a
// number rounded to them (as a number: no text in between).
int formatdecimals(const QString &format);
double roundto(double value, int decimals);

struct tunittotal {
    QString unit;
    double total = 0;
};
// The sum of the totals converted into one unit.
double convertedtotal(const std::vector<tunittotal> &rows, const QString &tounit, const tunitratio &ratio);

// A row of the brand quantities, and a row of the market share table.
struct tbrandunitrow {
    QString brandid, brandname, unit, defunit;
    double total = 0;
};
struct tbrandshare {
    QString brandid, brandname, unit;
    double total = 0, marketshare = 0;
};
// One row per brand (rows come by brand): its quantities converted into the
// default unit and added, and its share of the sum of all of them.
std::vector<tbrandshare> brandshares(const std::vector<tbrandunitrow> &rows, const tunitratio &ratio);

// The product analysis: penetration among the customers, volume in the
// product's unit, average per buying customer, share of the total volume.
struct tproductfigures {
    double penetration = 0, volume = 0, average = 0, share = 0;
};
tproductfigures productfigures(int buyers, int customercount, const std::vector<tunittotal> &volume,
                               const QString &defunit, double totalvolume, const tunitratio &ratio);

// The per-customer pivot: one row per customer, one column per product, the
// summed quantity of each pair (0 where none); rows of customers or products
// not listed are passed over.
struct tpivotrow {
    QString customerid, productid;
    double total = 0;
};
struct tpivot {
    int products = 0;
    std::vector<double> cells; // row-major: customer x product
    double at(int customer, int product) const { return cells[size_t(customer) * size_t(products) + size_t(product)]; }
};
tpivot pivotcells(const QStringList &customers, const QStringList &products, const std::vector<tpivotrow> &rows);

// The per-brand table: a row per stocked product with its stock, and for
// its sales, converted per unit then added: sold quantity, share of the
// total volume, penetration (once per product), average per buyer and
// price; each figure rounded to the display format's decimals. The totals
// add the stock (unrounded) and the stored sales, shares and penetrations.
struct tstockrow {
    QString id, name, defunit;
    double balance = 0;
};
struct tbrandsalesrow {
    QString productid, unit, defunit;
    double price = 0, total = 0;
};
struct tbrandrow {
    QString id, name, unit;
    double balance = 0, sellingout = 0, som = 0, penetration = 0, avgsell = 0, salesprice = 0;
};
struct tbrandtable {
    std::vector<tbrandrow> rows;
    double stock = 0, sales = 0, share = 0, penetration = 0;
};
tbrandtable brandtable(const std::vector<tstockrow> &stock, const std::vector<tbrandsalesrow> &sales,
                       const QHash<QString, int> &buyers, double totalvolume, int customercount,
                       const tunitratio &ratio, int decimals);

} // namespace reports
