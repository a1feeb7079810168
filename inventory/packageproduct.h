#pragma once
// Selling packages: a product of category 2 whose components are rows of
// productpackage (per package: product, quantity in one package, unit cost,
// sub-total). The package's cost price is the sum of its components'
// sub-totals; its net purchase price follows from it. These rules work on
// the company database without a window.
#include <QString>

#include <vector>

namespace kit {
class tmysqlconnection;
class SqlTransaction;
}

// The category of a selling package in product.category.
constexpr int packagecategory = 2;

// A component's sub-total: quantity x unit cost.
double componentsubtotal(double qty, double cogs);

struct tpackagecost {
    double costprice = 0;   // sum of the components' sub-totals
    double netpurchase = 0; // costprice - purchasedisc + purchasetax
};
// Recomputes and writes the package's cost price and net purchase price
// from the components it holds now (none: 0), stamping useredit. Nothing is
// committed. Raises when the package is unknown.
tpackagecost recomputepackagecost(kit::tmysqlconnection &connection, kit::SqlTransaction *transaction,
                                  const QString &packageid, const QString &userid);

struct tpackagecomponent {
    QString productid, name, defunit;
    double qty = 0, cogs = 0;
};
// The components of a package, in product order, with each component's
// name and default unit (what the sales side takes out of stock when a
// package is sold: qty per package).
std::vector<tpackagecomponent> packagecomponents(kit::tmysqlconnection &connection,
                                                 kit::SqlTransaction *transaction, const QString &packageid);
