#pragma once
// The statements of the stock reports, each a pure function of the
// window's filters: the stock on hand as of a day (with serial numbers and
// cost, without serial numbers, without cost), the stock card of products
// (its products, their movements and their opening balance), the purchase
// analysis with its order suggestion, the assembly and disassembly
// documents with their lines, and the reward goods given out with sales.
#include "app/helpers.h"
#include "reports/engine/reportsql.h"

#include <functional>
#include <vector>

namespace kit {
class DataSet;
}

namespace reports {

// What the stock reports filter beyond the shared filters.
struct tstockrequest {
    treportrequest base;
    QString brand, factory, author; // ids of product brands, factories, authors
    QString serials;                // serial numbers, ";"-separated
    bool serialsused = true;        // the serial filter is in use (the company keeps serial numbers)
    QString transtypes;             // stock movement codes, ";"-separated
    QString product2;               // the assembled (or taken apart) product of a document
    QString memo;                   // a memo matched whole
    QString sn;                     // one serial number matched whole
    tcondition balance, expired, age;
    tcondition qtyin, qtyout, cogs;
    tcondition endbalance;          // the stock card's closing balance
    QString todivision, todepartement; // where a stock moving takes the goods
    QString transids;               // document ids, ";"-separated
    bool paidinfull = false, notpaidinfull = true; // which invoices: paid in full, not paid in full
    int groupby = -1, orderby = 0, sortmode = 0; // rows of the window's lists; -1 none chosen
    int salesrange = 1;
    double saleschange = 0;
    bool delempty = false;
};

// The members of the stock balance family: with serial numbers and cost,
// without serial numbers, without cost; per division without either, per
// location (inactive products too), and over all locations.
enum class tinventorymember { full, nosn, nocogs, perdivision, perlocation, global };
// A further grouping of a stock balance row.
enum class tinventorygroup { none, costprice, itemaging };

// The further groupings a member offers, in the order of its list.
const std::vector<tinventorygroup> &inventorygroups(tinventorymember m);
// The text keys of those rows.
QStringList inventorygroupkeys(tinventorymember m);
// The sort rows (text key, sort column) and the directions, the same in
// every member.
const std::vector<std::pair<const char *, const char *>> &inventorysortrows();
const QStringList &inventorysortmodekeys();
// The grouping of a row index of the member's list; an index outside it
// (none chosen, a damaged state file) is no further grouping.
tinventorygroup inventorygroupof(tinventorymember m, int row);

// What a member's window offers beside the shared filters.
enum class tinventoryoffer { places, serials, factoryauthor, sort };
bool inventoryoffers(tinventorymember m, tinventoryoffer what);

// Where the stock on hand is added up from: the lots the stock ledger
// keeps (less the rows later than the day), or every ledger row up to the
// day. Both give the same figures; the lots are read unless a movement-code
// filter asks for the rows.
enum class tinventoryread { lots, ledger };

// The stock on hand as of `base.asof` (its day), one row per division,
// departement, product (and serial number and expiry date where the member
// keeps them), split per unit cost or batch by the chosen grouping.
tsqlandparams inventorysql(const tstockrequest &r, tinventorymember m, tinventoryread read = tinventoryread::lots);

// The stock card's products: `productsql` (the shared product query in its
// joined form, alias "a", without a condition) for the listed products or
// product groups, stock items only, by id. Without the cost right the cost
// and purchase prices read 0.
tsqlandparams historyproductsql(const tstockrequest &r, const QString &productsql);
// The movements of one product (parameter "pid") in the day range, by
// moment and then ledger row.
tsqlandparams historymovementsql(const tstockrequest &r);
// The product's opening balance (parameter "pid"): quantity and value
// before the first day, narrowed by places and supplier only.
tsqlandparams historybalancesql(const tstockrequest &r);
// The condition that a ledger's kind column is one of the listed codes
// (";"-separated); a text that is no code matches nothing. Empty when the
// list is empty.
QString transtypecondition(treportsql &q, const QString &column, const QString &codes);
// The movement kinds: code and text.
std::vector<std::pair<int, QString>> transtypes(const std::function<QString(const QString &key)> &text);
// The legend of the movement kinds: "1=<text>; 2=<text>; ...; 99=<text>".
QString transtypelegend(const std::function<QString(const QString &key)> &text);
// The products a serial number belongs to (parameter "pid").
QString historyserialsql();

// The products of the chosen suppliers that the purchase analysis weighs,
// their sales per unit in the range and their stock at its end.
tsqlandparams analysisproductsql(const tstockrequest &r);
tsqlandparams analysissalessql(const tstockrequest &r);
tsqlandparams analysisstocksql(const tstockrequest &r);
// The whole days of the range (the 1st to the 31st is 30).
int analysisdays(const QDate &from, const QDate &to);

struct tanalysisrow {
    QString productid, unit;
    double sales = 0, salesavg = 0, currbalance = 0, salesrequirement = 0, purchaseqty = 0, purchaseqtyround = 0;
};
// Reads one statement's rows, each column as text.
using tstatementreader = std::function<QList<QStringList>(const tsqlandparams &)>;
// The analysis over its three statements: a row per product, sales in the
// product's unit rounded after each sales unit (halves to even), the daily
// average, the requirement raised by a positive change, the suggestion as
// a whole number never below 0; with `delempty` the rows suggesting 0 are
// left out.
std::vector<tanalysisrow> purchaseanalysis(const tstockrequest &r, const tstatementreader &read, const UnitList &units);
// The fields of the analysis's dataset, and the rows put into it.
const std::vector<std::pair<const char *, int>> &analysisfields(); // name, 0 text / 1 number
void fillanalysis(kit::DataSet &ds, const std::vector<tanalysisrow> &rows);

// The assembly (or disassembly) documents of the range and their lines
// (parameter "pid", the document).
tsqlandparams assemblyheadersql(const tstockrequest &r, bool disassembly);
tsqlandparams assemblylinesql(const tstockrequest &r, bool disassembly);

// The reward goods given out with sales in the day range, net of returns,
// per product, serial number, expiry date and unit.
tsqlandparams rewardoutsql(const tstockrequest &r);

// The unit texts of a quantity: through the chain of units largest first,
// or in the base unit with its description. A base unit that is not known
// (a product no longer found) is the row's own unit.
QString unitstext(const UnitList &units, const QString &baseunit, const QString &unit, double qty, bool big);

} // namespace reports
