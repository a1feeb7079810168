/*
 * Sorts due amounts into periods and builds the SQL for due documents, financial ratios, sales
 * rankings and customer counts, along with a few factors, captions and chart flags. The statement
 * builders collect conditions and bound values in a treportsql and return text and parameters
 * together; nothing here runs a query. Names that reach the SQL as plain text come from fixed
 * tables, while dates are bound. The period length must be valid before a row is looked up,
 * because it is used as a divisor. The functions share no changing state, just constant tables.
 */
#include "reports/engine/analysis.h"

#include <algorithm>

namespace reports {

// Keeps the division in analysisperiodrow from meeting a zero length. That function does not check
// for itself, so its callers have to ask here first.
bool analysisperiodsvalid(const tanalysisperiods &p) { return p.length >= 1; }

// Returns an index into the rows that analysisschedule lays out: 0 for everything earlier, 1 +
// prior for the period around the working date, and prior + next + 2 for everything later.
// Negative values of prior and next count as 0.
int analysisperiodrow(const tanalysisperiods &p, const QDate &workingdate, const QDate &duedate)
{
    const int prior = std::max(0, p.prior), next = std::max(0, p.next);
    // Negative for a due date before the working date. QDate gives 0 when either date is invalid,
    // so an item without a due date lands in the row labelled 0.
    const qint64 days = workingdate.daysTo(duedate);
    // With a length of 30, all of -29 to 29 days fall in period 0, and -30 to -59 in period -1.
    // With prior and next both 2, an item due in 45 days has n = 1 and goes to row 4, one 95 days
    // overdue has n = -3 and goes to row 0, and one due in 90 days goes to row 6.
    const qint64 n = days / p.length; // truncated toward zero
    if (n < -prior)
        return 0;
    if (n > next)
        return prior + next + 2;
    return int(1 + prior + n);
}

// Builds the labelled rows first and then adds each item to its row. Without items, or with an
// invalid length, the result holds just the row labelled previous, so readers must not assume a
// fixed number of rows.
tschedule analysisschedule(const std::vector<tdueitem> &items, const QDate &workingdate, const tanalysisperiods &p,
                           int scale, const QString &previous, const QString &next)
{
    tschedule s;
    s.rows.push_back({previous, 0});
    if (items.empty() || !analysisperiodsvalid(p))
        return s;
    const int prior = std::max(0, p.prior), after = std::max(0, p.next);
    // The rows must be added in exactly this order, since analysisperiodrow computes their
    // positions. For a length of 30 with 2 periods on each side the labels between the two outer
    // rows are -60, -30, 0, 30 and 60. The product is formed in 64 bits so that large settings do
    // not overflow.
    for (int k = prior; k >= 1; --k)
        s.rows.push_back({QStringLiteral("-") + QString::number(qint64(k) * p.length), 0});
    s.rows.push_back({QStringLiteral("0"), 0});
    for (int k = 1; k <= after; ++k)
        s.rows.push_back({QString::number(qint64(k) * p.length), 0});
    s.rows.push_back({next, 0});
    for (const tdueitem &i : items) {
        // The index always lies within the rows, because both functions raise negative prior and
        // next to 0 in the same way.
        s.rows[size_t(analysisperiodrow(p, workingdate, i.duedate))].value += i.amount;
        s.total += i.amount;
        ++s.count;
    }
    // Only the rows are scaled; the total stays in full units. A scale of 1 or less changes
    // nothing, which also keeps a zero scale from being divided by.
    if (scale > 1)
        for (tperiodrow &r : s.rows)
            if (r.value != 0)
                r.value /= scale;
    return s;
}

QString analysisscaledcaption(const QString &text, const QString &in, int scale)
{
    // The limit is the same as in analysisschedule, so the caption mentions a scale exactly when
    // the rows were divided. "Amount" with "in" and 1000 gives "Amount (in 1000)".
    if (scale <= 1)
        return text;
    return text + QStringLiteral(" (") + in + QLatin1Char(' ') + QString::number(scale) + QLatin1Char(')');
}

// The inverse of analysiscompanyfactor when both rates are positive: a default rate of 2 and a
// used rate of 4 give 2 here and 0.5 there. A divisor rate that is zero or negative gives 1, which
// leaves amounts unchanged.
double analysisreversefactor(double rateused, double ratedefault) { return ratedefault > 0 ? rateused / ratedefault : 1; }

double analysiscompanyfactor(double ratedefault, double rateused) { return rateused > 0 ? ratedefault / rateused : 1; }

namespace {

// The last due date to include, as text in the same form as date_format with %Y/%m/%d. Year first
// and padded with zeros, such texts compare in date order.
QString horizon(const QDate &today, int daysahead)
{
    return today.addDays(daysahead).toString(QStringLiteral("yyyy/MM/dd"));
}

// Zero or a negative count means no limit. The text begins with a blank because it is appended
// directly to a finished statement.
QString limit(int count) { return count > 0 ? QStringLiteral(" limit ") + QString::number(count) : QString(); }

} // namespace

tsqlandparams analysisduesql(tanalysisside side, const QStringList &divisions, const QDate &today, int daysahead,
                             int count)
{
    treportsql q;
    tsqlandparams s;
    switch (side) {
    case tanalysisside::receivable:
    case tanalysisside::payable: {
        const bool sales = side == tanalysisside::receivable;
        // The two tables share the column names used in the conditions, so the table name serves
        // as their prefix.
        const QString t = sales ? QStringLiteral("sales") : QStringLiteral("purchase");
        q.where(t + QStringLiteral(".kind in (0,2)"));
        q.where(t + QStringLiteral(".paidinfull=0"));
        q.where(q.inlist(t + QStringLiteral(".division"), divisions));
        // The left joins keep a document in the list even when its customer, salesman or division
        // no longer has a row; the joined columns are then null.
        const QString select =
            sales ? QStringLiteral(
                        "select sales.salesid,sales.salesdate,sales.customerid,customer.name as customername,"
                        "customer.address as customeraddrress,sales.salesmanid,salesman.name as salesmanname,"
                        "salesman.address as salesmanaddress,sales.currtrans,sales.ratedefault,sales.rateused,"
                        "sales.division,division.description as divisionname,"
                        "date_add(sales.salesdate,interval sales.duedays day) as duedate from sales "
                        "left join customer on customer.id=sales.customerid "
                        "left join salesman on salesman.id=sales.salesmanid "
                        "left join division on division.id=sales.division")
                  : QStringLiteral(
                        "select purchase.purchaseid,purchase.purchasedate,purchase.supplierid,supplier.name as "
                        "suppliername,supplier.address as supplieraddrress,purchase.purchaser,employee.name as "
                        "purchasername,employee.address as purchaseraddress,purchase.currtrans,purchase.ratedefault,"
                        "purchase.rateused,purchase.division,division.description as divisionname,"
                        "date_add(purchase.purchasedate,interval purchase.duedays day) as duedate from purchase "
                        "left join supplier on supplier.id=purchase.supplierid "
                        "left join employee on employee.id=purchase.purchaser "
                        "left join division on division.id=purchase.division");
        // The due date is computed in the select list from the document date and its due days.
        // MySQL does not let a where condition use such an alias, so the test has to go into
        // having.
        q.having(QStringLiteral("date_format(duedate,'%Y/%m/%d')<=") + q.bind(horizon(today, daysahead)));
        s = q.statement(select, {}, QStringLiteral("duedate"));
        break;
    }
    case tanalysisside::chequeout:
    case tanalysisside::chequein: {
        const bool out = side == tanalysisside::chequeout;
        q.where(QStringLiteral("g.accepted=0"));
        // Here the due date is a stored column, so it can be tested in where, unlike in the branch
        // above.
        q.where(QStringLiteral("date_format(g.duedate,'%Y/%m/%d')<=") + q.bind(horizon(today, daysahead)));
        q.where(q.inlist(QStringLiteral("g.division"), divisions));
        const QString select =
            out ? QStringLiteral("select g.transid,g.transdate,g.transidref,g.supplierid,supplier.name as suppliername,"
                                 "g.paymenttype,paymenttype.name as paymentname,g.giroout,g.duedate,g.currtrans,"
                                 "g.ratedefault,g.rateused,g.paymentref,g.division from suppliergiro as g "
                                 "left join supplier on supplier.id=g.supplierid "
                                 "left join paymenttype on paymenttype.id=g.paymenttype")
                : QStringLiteral("select g.transid,g.transdate,g.transidref,g.customerid,customer.name as customername,"
                                 "g.paymenttype,paymenttype.name as paymentname,g.giroin,g.duedate,g.currtrans,"
                                 "g.ratedefault,g.rateused,g.paymentref,g.division from customergiro as g "
                                 "left join customer on customer.id=g.customerid "
                                 "left join paymenttype on paymenttype.id=g.paymenttype");
        s = q.statement(select, {}, QStringLiteral("g.duedate"));
        break;
    }
    }
    // The limit must come last, after the order by. As the rows are sorted by due date, it keeps
    // the documents that are due first.
    s.sql += limit(count);
    return s;
}

// Each entry holds the text keys and result names of one ratio, then the sums for numerator and
// denominator, then their captions. The table is built on the first call and lives until the
// program ends, so the returned reference may be kept.
const std::vector<tratiodef> &analysisratios()
{
    // Shared by the two ratios that measure total debt, so that both use the same account types.
    // It must stand before the table, which is filled from it.
    static const std::vector<int> debts{10, 11, 12, 14, 15, 16, 27, 28};
    // The flag in each sum chooses the side: true takes debit minus credit, false credit minus
    // debit. The current ratio thus divides the debit balance of types 1 to 7 by the credit
    // balance of type 10, and both are normally positive.
    static const std::vector<tratiodef> r{
        {"str_currentratio", "currentratiovalue", "currentrationdesc", "str_currentratiodesc",
         {true, {1, 2, 3, 4, 5, 6, 7}}, {false, {10}}, "str_currentassets", "str_currentliabilities"},
        {"str_cashratio", "cashratiovalue", "cashratiodesc", "str_cashratiodesc", {true, {1}}, {false, {10}},
         "str_cashbank", "str_currentliabilities"},
        {"str_quickratio", "quickratiovalue", "quickratiodesc", "str_quickratiodesc", {true, {1, 2}}, {false, {10}},
         "str_quickratio1", "str_currentliabilities"},
        {"str_debtequityratio", "debtequityratiovalue", "debtequityratiodesc", "str_debtequityratiodesc",
         {false, debts}, {false, {17}}, "str_liabilitytotal", "str_equitytotal"},
        {"str_debassetratio", "debtassetratiovalue", "debtassetratiodesc", "str_debassetratiodesc", {false, debts},
         {true, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, "str_liabilitytotal", "str_assettotal"},
        {"str_ltdebtequityratio", "ltdebtequityratiovalue", "ltdebtequityratiodesc", "str_ltdebequityratiodesc",
         {false, {27, 28}}, {false, {17}}, "str_ltliabilitytotal", "str_equitytotal"},
        {"str_tieratio", "tieratiovalue", "tieratiodesc", "str_tieratiodesc", {false, {18, 19, 20, 21, 22, 23, 24, 25}},
         {true, {26}}, "str_ebit", "str_interestexp"},
    };
    return r;
}

tsqlandparams analysisratiosql(const tratiosum &sum, const QStringList &divisions, const QDate &cutoff)
{
    treportsql q;
    QStringList types;
    // The types are integers from the ratio definition, so they can be written into the statement
    // without being bound. The list must not be empty, because MySQL rejects "in ()".
    for (int t : sum.types)
        types << QString::number(t);
    q.where(QStringLiteral("approved=1"));
    q.where(QStringLiteral("accountid in (select id from account where accounttype in (") + types.join(QLatin1Char(',')) +
            QStringLiteral("))"));
    // There is no lower bound: the balance covers every approved entry up to and including the
    // cutoff day.
    q.where(QStringLiteral("date_format(jtdate,'%Y/%m/%d')<=") + q.bind(cutoff.toString(QStringLiteral("yyyy/MM/dd"))));
    q.where(q.inlist(QStringLiteral("division"), divisions));
    // A sum over no rows is NULL in SQL and not 0, so the reader of the result has to expect a
    // null balance.
    return q.statement(sum.debit ? QStringLiteral("select sum(debit-credit) as balance from journaltrans")
                                 : QStringLiteral("select sum(credit-debit) as balance from journaltrans"),
                       {}, {});
}

// A denominator that is zero or negative gives 0, so a report shows 0 instead of infinity or a
// ratio with a misleading sign.
double analysisratio(double numerator, double denominator) { return denominator > 0 ? numerator / denominator : 0; }

namespace {

// This array and rankkeys run in parallel, and the position is the measure number from the sort
// key. The names must match the aliases in measures(), or the order by refers to an unknown
// column.
const char *const rankcolumns[] = {"sumqty", "sumgross", "sumdisc", "sumnet", "sumprofit", "sumtax", "sumtotal"};
const char *const rankkeys[] = {"str_qty", "str_gross", "str_disc", "str_net", "str_profit", "str_tax", "str_total"};

// Accepts exactly one digit from 0 to 6. The length test rejects forms that toInt would take, such
// as "03" or "+3"; everything else gives -1, and the caller picks its own default.
int measureindex(const QString &key)
{
    bool ok = false;
    const int i = key.toInt(&ok);
    return ok && key.size() == 1 && i >= 0 && i <= 6 ? i : -1;
}

// The measures of the lines b of the sales a. The extra tax of a line is
// what its sale recorded for its product, summed apart, so that a sale with
// several extra-tax rows counts each line once.
QString measures(bool qty)
{
    // Returned pieces are subtracted from the quantity, so a line that holds only returns has a
    // negative gross.
    const QString gross = QStringLiteral("(b.salesqty-b.returnqty)*b.price");
    // Discount and cost are stored without regard to direction, so their sign is set here to match
    // the gross. A line with 0 sold, 2 returned, a price of 50 and a discount of 10 has a gross of
    // -100, a discount of -10 and a net of -90.
    const QString disc = QStringLiteral("if(b.salesqty>0,b.valuedisc,-b.valuedisc)");
    const QString cogs = QStringLiteral("if(b.salesqty>0,b.cogs,-b.cogs)");
    // A product without extra tax has no rows in the subselect, and its sum is NULL. Without
    // coalesce that would make the whole tax, and with it the total, of the line NULL.
    const QString tax = QStringLiteral("(b.salestax-b.returntax)+coalesce((select sum(c.salestax-c.returntax) from "
                                       "salesextratax as c where c.salesid=b.salesid and c.productid=b.productid),0)");
    QString s;
    if (qty)
        s += QStringLiteral("sum(b.salesqty-b.returnqty) as sumqty,");
    // The expressions are repeated in full because a select list cannot refer to its own aliases.
    // With gross 100, discount 10, cost 60 and tax 9, the net is 90, the profit 30 and the total
    // 99.
    s += QStringLiteral("sum(") + gross + QStringLiteral(") as sumgross,sum(") + disc + QStringLiteral(") as sumdisc,") +
         QStringLiteral("sum(") + gross + QLatin1Char('-') + disc + QStringLiteral(") as sumnet,") +
         QStringLiteral("sum(") + gross + QLatin1Char('-') + disc + QLatin1Char('-') + cogs +
         QStringLiteral(") as sumprofit,") + QStringLiteral("sum(") + tax + QStringLiteral(") as sumtax,") +
         QStringLiteral("sum(") + gross + QLatin1Char('-') + disc + QLatin1Char('+') + tax +
         QStringLiteral(") as sumtotal");
    return s;
}

// Copies the filter fields into a general report request so that addfilterconditions can build the
// date, time, product and currency conditions. The statement that uses them must name the sales
// table a and the detail table b.
void salesconditions(treportsql &q, const tsalesanalysis &a)
{
    treportrequest r;
    r.date1 = a.date1;
    r.date2 = a.date2;
    r.time1 = a.time1;
    r.time2 = a.time2;
    r.product = a.product;
    r.currency = a.currency;
    treportcolumns c;
    c.date = "a.salesdate";
    c.time = "a.salestime";
    c.product = "b.productid";
    c.currency = "a.currtrans";
    addfilterconditions(q, r, c);
    // Divisions and departements as the select dialog resolved them; an
    // empty list limits nothing only where the right allows every place.
    if (!a.divisions.isEmpty() || a.divisionsrestricted)
        q.where(q.inlist(QStringLiteral("a.division"), a.divisions));
    if (!a.departements.isEmpty() || a.departementsrestricted)
        q.where(q.inlist(QStringLiteral("b.departement"), a.departements));
}

// Mode 0 sorts upward and any other value downward. The column goes into the SQL as it is, so it
// must come from the fixed tables, as it does in both callers.
QString order(const QString &column, int mode) { return column + (mode == 0 ? QStringLiteral(" asc") : QStringLiteral(" desc")); }

} // namespace

QString analysisrankcolumn(const QString &key)
{
    // An unknown key falls back to index 0, the quantity, so the text of the key itself never
    // reaches the statement. analysisrankkey does the same, which keeps caption and sort column in
    // step.
    const int i = measureindex(key);
    return QLatin1String(rankcolumns[i < 0 ? 0 : i]);
}

QString analysisrankkey(const QString &key)
{
    const int i = measureindex(key);
    return QLatin1String(rankkeys[i < 0 ? 0 : i]);
}

tsqlandparams analysisproductranksql(const tsalesanalysis &a)
{
    treportsql q;
    salesconditions(q, a);
    // The quantity is requested here because analysisrankcolumn can return sumqty, which must then
    // be among the selected columns.
    tsqlandparams s = q.statement(QStringLiteral("select b.productid as groupid,d.name as groupname,") + measures(true) +
                                      QStringLiteral(" from sales as a join salesdetail as b on b.salesid=a.salesid "
                                                     "left join product as d on d.id=b.productid"),
                                  QStringLiteral("b.productid"), order(analysisrankcolumn(a.sortkey), a.sortmode));
    // Added after the order by, so the limit cuts the sorted list and leaves the first products of
    // the chosen ranking.
    s.sql += limit(a.limit);
    return s;
}

const std::vector<tgroupbydef> &analysisgroupbys()
{
    // The position in this list is the value of groupby, so entries must keep their order. A new
    // entry also needs a higher upper bound in the clamp of analysissalesgroupsql.
    static const std::vector<tgroupbydef> g{
        {"str_division", "a.division", "division", "description", "str_salesdivision"},
        {"str_departement", "b.departement", "departement", "name", "str_salesdepartment"},
        {"str_salesman", "a.salesmanid", "salesman", "name", "str_salessalesman"},
        {"str_servicedoer", "b.servicedoerid", "servicedoer", "name", "str_salesservicedoer"},
        {"str_customer", "a.customerid", "customer", "name", "str_salescustomer"},
        {"str_user", "a.usercreate", "users", "name", "str_salesuser"},
    };
    return g;
}

tsqlandparams analysissalesgroupsql(const tsalesanalysis &a)
{
    // An index out of range is moved to the nearest entry: -1 becomes the division and 9 the user,
    // so at() does not throw.
    const tgroupbydef &g = analysisgroupbys().at(size_t(std::clamp(a.groupby, 0, 5)));
    const QString column = QLatin1String(g.column);
    treportsql q;
    salesconditions(q, a);
    const int i = measureindex(a.sortkey);
    // The quantity is not selected in this statement, so key 0 cannot be sorted by. It and unknown
    // keys sort by the group column instead.
    const QString by = i >= 1 ? QLatin1String(rankcolumns[i]) : column;
    tsqlandparams s = q.statement(
        QStringLiteral("select ") + column + QStringLiteral(" as groupid,d.") + QLatin1String(g.namecolumn) +
            QStringLiteral(" as groupname,") + measures(false) +
            QStringLiteral(" from sales as a join salesdetail as b on b.salesid=a.salesid left join ") +
            QLatin1String(g.table) + QStringLiteral(" as d on d.id=") + column,
        column, order(by, a.sortmode));
    s.sql += limit(a.limit);
    return s;
}

namespace {

// Both end days are included. Formatting the column drops its time of day, so a sale late on the
// last day still counts.
void period(treportsql &q, const QString &column, const QDate &date1, const QDate &date2)
{
    q.where(QStringLiteral("date_format(") + column + QStringLiteral(",'%Y/%m/%d') between ") +
            q.bind(date1.toString(QStringLiteral("yyyy/MM/dd"))) + QStringLiteral(" and ") +
            q.bind(date2.toString(QStringLiteral("yyyy/MM/dd"))));
}

} // namespace

// The ranges follow the tab's range box: width k = range + 1, a customer
// with v visits in k * (v div k) to that plus k - 1. The data module's own
// fixed ranges of 21 from the nearest multiple (round(v / 21), so that 11
// visits would fall in 21-41) are not used: the tab always sets this
// statement before it opens the query, so the box's width is what the
// user sees counted.
tsqlandparams analysisvisitsql(const QDate &date1, const QDate &date2, int range)
{
    treportsql inner;
    period(inner, QStringLiteral("salesdate"), date1, date2);
    // Raising range to at least 0 keeps the width at 1 or more, so the SQL never divides by zero.
    const QString k = QString::number(std::max(0, range) + 1);
    // The first number of visits in a range. With range 9 the width is 10, and 23 visits give 10 *
    // floor(2.3) = 20, labelled 20-29.
    const QString start = k + QStringLiteral("*floor(v/") + k + QLatin1Char(')');
    // The inner statement counts the sales of each customer in the period. Customers without a
    // sale do not appear in it, so they are missing from the lowest range too.
    tsqlandparams s = inner.statement(QStringLiteral("select customerid,count(*) as v from sales"),
                                      QStringLiteral("customerid"), {});
    // The inner statement is wrapped in place, so its bound values stay with it and the outer part
    // adds none. The alias is quoted because range is a reserved word in MySQL. Sorting by the
    // number and not the label keeps 20-29 ahead of 100-109.
    s.sql = QStringLiteral("select concat(") + start + QStringLiteral(",'-',") + start + QLatin1Char('+') + k +
            QStringLiteral("-1) as `range`,count(*) as numberofcustomers from (") + s.sql +
            QStringLiteral(") as t group by floor(v/") + k + QStringLiteral(") order by floor(v/") + k +
            QLatin1Char(')');
    return s;
}

// New customers are those registered within the tab's period, both ends
// included, not every one registered after a single date.
tsqlandparams analysisnewcustomersql(const QDate &date1, const QDate &date2)
{
    treportsql q;
    period(q, QStringLiteral("registerdate"), date1, date2);
    return q.statement(QStringLiteral("select count(*) as custcount from customer"), {}, {});
}

tsqlandparams analysisactivecustomersql(const QStringList &divisions, const QDate &date1, const QDate &date2)
{
    treportsql q;
    q.where(q.inlist(QStringLiteral("division"), divisions));
    period(q, QStringLiteral("salesdate"), date1, date2);
    // distinct counts a customer with several sales in the period once.
    return q.statement(QStringLiteral("select count(distinct customerid) as custcount from sales"), {}, {});
}

QString analysisallcustomersql() { return QStringLiteral("select count(*) as custcount from customer"); }

tchartoptions analysischartoptions(bool showvalue, bool showrealvalue, bool showpercent)
{
    tchartoptions o;
    // This follows showvalue alone, so it stays on even when neither kind of value is chosen and
    // the labels below are off.
    o.othersenabled = showvalue;
    o.showvalue = showvalue && (showrealvalue || showpercent);
    // The percent flags depend on what is shown beside them: percent together with the real value
    // sets chartpercent, percent alone adds chartpercentonly, and the real value alone or no
    // labels at all gives 0.
    if (!o.showvalue || !showpercent)
        o.percent = 0;
    else
        o.percent = showrealvalue ? unsigned(chartpercent) : unsigned(chartpercent | chartpercentonly);
    return o;
}

} // namespace reports
