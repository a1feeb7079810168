#pragma once
// The output tax invoices in the tax office's import layout, without a
// window: the selection of the sales lines from the filters, the amounts
// of a line and the rows of the file (the twenty FK titles as the fields,
// an LT and an OF title row, then per invoice its FK row and one OF row
// per line). Amounts are whole numbers, written without separators.
#include "reports/engine/reportsql.h"

#include <QStringList>

#include <vector>

namespace reports {

// The twenty fields of a row, in file order; their names are the FK title line.
const QStringList &efakturfields();
// The LT and OF title rows, each twenty entries.
QStringList efakturlttitles();
QStringList efakturoftitles();

// The sales lines of the filters whose product has the tax type, ordered by
// sale and product. Beside the shared filters: lines with a quantity above
// 0 only; the quantity and discount comparisons test the line itself; the
// supplier box keeps the products of the listed suppliers.
tsqlandparams efakturselectionsql(const treportrequest &r, int taxtype);

// The chosen tax type.
struct tefakturtax {
    QString code = QStringLiteral("01"); // the transaction code of every FK row
    double percent = 0;
    int inclusive = 0; // 1: prices include the tax
};

// A whole number as the layout takes it: rounded to the nearest (an exact
// half away from zero, a value a hair off the half by binary arithmetic
// counted as the half), no separators, "-" in front when negative.
qint64 efakturwhole(double value);
QString efakturwholetext(double value);
// The digits of a text alone (a tax number or a tax invoice number as typed,
// with its dots and dashes).
QString efakturdigits(const QString &text);

struct tefakturamounts {
    qint64 ppn = 0, dpp = 0;
    double unitprice = 0, totalprice = 0; // unrounded
};
// The tax and tax base of one line of `qty` (above 0) at `price` with the
// line discount `disc`.
tefakturamounts efakturlineamounts(const tefakturtax &tax, double price, double qty, double disc);

// One selected line, as the selection yields it; a null text is empty.
struct tefakturline {
    QString salesid, salesdate; // "yyyy/MM/dd"
    QString taxprintid, customerid, customername, address, npwp;
    QString productid, productname;
    double price = 0, valuedisc = 0, salesqty = 0;
};

// How the tax invoice numbers are formed: the sale's own number (its "-"
// and "." removed) or the counter, raised by one per invoice and written
// after the prefix with at least `digits` digits.
struct tefakturnumbering {
    bool manual = false;
    QString prefix;
    qint64 start = 0;
    int digits = 5;
};

struct tefakturrows {
    std::vector<QStringList> rows; // every row twenty entries
    qint64 counter = 0;            // the counter after the last invoice
    int invoices = 0;              // FK rows
};
// The rows of the lines (in the selection's order). With no line the two
// title rows alone, the counter at its start.
tefakturrows efakturrows(const std::vector<tefakturline> &lines, const tefakturtax &tax,
                         const tefakturnumbering &numbering);

} // namespace reports
