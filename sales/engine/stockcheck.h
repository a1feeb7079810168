#pragma once
// The stock checks of a sales document while its lines are entered: a
// sales or reward line's quantity is lowered to what the stock at the
// line's location still allows (never refused). What the document's other
// lines and reward lines already take of the same product at the same
// location counts as taken, in the product's default unit, packages by
// their components; the save takes the goods first in, first out and
// refuses what the stock does not cover after all.
//
// The rules are methods of tsalesdocmodule (sales/stockcheck.cpp); this
// header holds what they compute with.
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// One component of a package: its quantity in one default unit of the
// package and what is on hand of it for the line.
struct tpackagestock {
    QString productid;
    double qty = 0;       // per default unit of the package
    double available = 0; // on hand at the line's location, less what the document takes elsewhere
    bool found = true;    // the stock query gave a row
};

// The package quantity (in its default unit) the components allow, and
// whether it was lowered; 0 with `stopped` when a component has none.
struct tpackagelimit {
    double qty = 0;
    bool adjusted = false;
    bool stopped = false;
};
tpackagelimit limitpackage(double wanted, const std::vector<tpackagestock> &components);

// A refusal of the save's checks: the text keys to join, the widget to
// focus, or the payments page to show instead.
struct tsaverefusal {
    QStringList keys;
    QString focus;
    bool paytab = false;
    bool refused() const { return !keys.isEmpty(); }
};

// The lowest price a line of a sales document may have without the right
// to sell below cost: the net purchase price (company currency, default
// unit) in the document's currency and the line's unit.
inline double salescostbound(double netpurchase, double currencyfactor, double unitratio)
{
    return netpurchase * currencyfactor * unitratio;
}

namespace kit {
class SqlTransaction;
class tmysqlconnection;
} // namespace kit

// What is still open of a consignment placed at a customer, counted in the
// product's default unit per departement, product, serial number and
// expiry: placed less sold less returned over every line of any kind that
// draws on it (salesidref). A placement in boxes, a sale in pieces and a
// return in boxes thus meet in one group. The one routine the consignment
// windows, the consignment-sold input, their save guards and the reports
// count open goods with.
struct tconsigngood {
    QString departement, productid, snproduct;
    QDate expireddate;
    QString defunit;
    QString unit;        // the unit the goods were placed in
    double ratio = 1;    // of that unit to the default unit
    double price = 0;    // the placement's price per default unit (its currency)
    double placed = 0;   // default units
    double open = 0;     // default units
};
// The consignment `consign`'s goods, leaving out the lines of document
// `except` (empty: none); with `all` also the groups nothing is open of.
std::vector<tconsigngood> consignopengoods(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                                           const QString &consign, const QString &except = {}, bool all = false);
// The statement behind it: one row per group with departement, productid,
// snproduct, expireddate, unit (the default unit), placedunit, ratio,
// price, placed and balance, for :psalesid without the lines of :pid.
QString consignopensql(bool all);
// What the open consignments of a division hold of a product at a
// departement, in its default unit, leaving out consignment `except` and
// what draws on it.
double consignheld(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, const QString &division,
                   const QString &departement, const QString &productid, const QString &except = {});
