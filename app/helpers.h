#pragma once
// Shared business helpers: discount texts, selling price by level and
// quantity, payment-terms texts, quantities through a family of units,
// comparing by an operator text and the ancestors of groups. They work on
// plain values so that the data layer only has to hand them its rows.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

// Total discount of a line: the cascading discount text (terms joined by
// "+", "$<amount>" or "<percent>%") applied to price, times quantity.
// A term that is not a number throws ConversionError.
double getdiscountvalue(const QString &discount, double price, double quantity);

// An amount or a quantity a document's field holds: a finite number below
// 10^15 either way (what the grids and the fixed-point fields take).
constexpr double amountbound = 1e15;
inline bool withinamount(double v) { return v > -amountbound && v < amountbound; }

// A product row as the price rule sees it: the floating-point value of a
// column ("salesprice1" .. "salesprice7", "salesdiscqty1" .. "salesdiscqty3",
// "salesdiscprice1" .. "salesdiscprice3").
using ProductPriceRow = std::function<double(const QString &column)>;

// Selling price for a price level and a quantity: for level 2 or more the
// first positive level price from that level down to 2; otherwise (or when
// none is positive) the highest quantity break reached, else salesprice1.
double getsalesprice(const ProductPriceRow &row, int level, double quantity);
// The same on a row given as column name -> value; a missing or
// non-numeric column counts as 0.
double getsalesprice(const QVariantMap &row, int level, double quantity);

// "2/10 N/30": the discount part only when discountdays > 0, the net part
// only when netdays > 0, a blank between them.
QString formatpaymentterms(double discountpercent, int discountdays, int netdays);

struct PaymentTerms {
    double discountpercent = 0;
    int discountdays = 0;
    int netdays = 0;
};
// Reads a payment-terms text; a piece that is not a number throws
// ConversionError and nothing is returned.
PaymentTerms parsepaymentterms(const QString &text);
// The same with the three outputs of the original routine; they are set to
// 0 first and stay 0 when the text cannot be read.
void parsepaymentterms(const QString &text, double &discountpercent, int &discountdays,
                       int &netdays);

// "=", "<>", ">=", "<=", ">", "<" (blanks around ignored); an empty operator
// is true, any other text false.
bool comparevalues(const QString &op, double first, double second);

// One row of table units: how many of the family's base unit (qtyfrom) one
// unit holds.
struct UnitOfMeasure {
    QString unit;
    double quantity = 0;
    QString qtyfrom;
    QString description;
};
using UnitList = QList<UnitOfMeasure>;

// Factor from one unit to another: 1 for the same code; otherwise
// quantity(from) / quantity(to), or 0 when either unit is missing or has a
// quantity of 0 (codes compared exactly).
double unitRatio(const UnitList &units, const QString &fromunit, const QString &tounit);

// A quantity given in currentunit, shown through its family's units from the
// largest that fits down to defaultunit: "2 Carton 1 Box 1 Pieces". Empty for
// 0 or less, or when the quantity cannot be converted (a missing unit).
QString qtytounitstext(const UnitList &units, const QString &defaultunit,
                       const QString &currentunit, double value);

// The same quantity in defaultunit followed by that unit's description.
QString qtytounittext(const UnitList &units, const QString &defaultunit,
                      const QString &currentunit, double value);

// Parents of a set of group ids: given ids (unquoted), returns the distinct
// non-empty parent ids of those groups.
using ParentLookup = std::function<QStringList(const QStringList &ids)>;
// Writes one id as an SQL text literal (quoted and escaped).
using IdQuote = std::function<QString(const QString &id)>;

// ids: ";"-separated group ids. Result: the given ids and all their
// ancestors, level by level, each written by quote and joined by ",". An id
// already collected is not followed again, so a cycle in the parent column
// ends the walk.
QString getparentgroups(const QString &ids, const ParentLookup &parentsof, const IdQuote &quote);

// Index (from 0) of the first value equal to value when both are compared
// in upper case; -1 when none is.
int findlookupindex(const QStringList &values, const QString &value);

// 9999-12-31 00:00:00, the open end of a validity period.
QDateTime maxdate();
