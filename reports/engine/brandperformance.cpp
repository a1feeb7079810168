/*
 * Builds the SQL of the brand analysis and turns the rows it yields into shares, averages, a pivot
 * and a per-brand table. Statements with filters gather conditions in a local treportsql through
 * the small helpers, which assume the aliases "a" for sales and "b" for salesdetail, and then hand
 * over the select, grouping and ordering. The arithmetic further down takes plain rows, so running
 * the statements and carrying rows across is left to the caller. The two halves meet in row order
 * and grouping: brandshares relies on rows sorted by brand, and quantities stay split by unit
 * until a tunitratio has converted them. No state is kept between calls.
 */
#include "reports/engine/brandperformance.h"

#include <cmath>

namespace reports {
namespace {

// An aggregate over the alias "b", so a statement using it must join salesdetail under that name
// and group by its other columns.
const QString qty = QStringLiteral("sum(b.salesqty-b.returnqty)");

// The sale-period condition on the invoice "a".
void saleperiod(treportsql &q, const treportrequest &r)
{
    // Compares text, which works because the parts are zero-padded and run from year to second: 5
    // March 2024 14:07:09 becomes 2024/03/05140709. Both ends are included. A line without an
    // invoice has null here and drops out, even after a left join.
    q.where(QStringLiteral("concat(date_format(a.salesdate,'%Y/%m/%d'),time_format(a.salestime,'%H%i%s')) between ") +
            q.bind(datetimebound(r.date1, r.time1)) + QStringLiteral(" and ") +
            q.bind(datetimebound(r.date2, r.time2)));
}

// The line-period condition on the line "b", by its own date and time.
void lineperiod(treportsql &q, const treportrequest &r)
{
    // Needs no invoice, so it also serves statements that read salesdetail alone.
    q.where(QStringLiteral("date_format(b.transdate,'%Y/%m/%d%H%i%s') between ") +
            q.bind(datetimebound(r.date1, r.time1)) + QStringLiteral(" and ") +
            q.bind(datetimebound(r.date2, r.time2)));
}

// Whole days of the line's date.
void linedays(treportsql &q, const treportrequest &r)
{
    // The times of the request are ignored here: a line late on the last day still counts.
    q.where(QStringLiteral("date_format(b.transdate,'%Y/%m/%d') between ") +
            q.bind(r.date1.toString(QStringLiteral("yyyy/MM/dd"))) + QStringLiteral(" and ") +
            q.bind(r.date2.toString(QStringLiteral("yyyy/MM/dd"))));
}

void brandlist(treportsql &q, const QStringList &brands)
{
    // The subquery spares the statement a join to product, so this works wherever "b" is present.
    q.where(QStringLiteral("b.productid in (select id from product where ") +
            q.inlist(QStringLiteral("brand"), brands) + QLatin1Char(')'));
}

// Only the divisions the right allows, when it names any (the invoice "a").
void alloweddivisions(treportsql &q, const treportrequest &r)
{
    // Blank parts are skipped, so "01; 02;" gives the two ids 01 and 02.
    QStringList ids;
    for (const QString &part : r.alloweddivisions.split(QLatin1Char(';')))
        if (!part.trimmed().isEmpty())
            ids << part.trimmed();
    // With no ids no condition is added and every division stays in.
    if (!ids.isEmpty())
        q.where(q.inlist(QStringLiteral("a.division"), ids));
}

// The column names must use the aliases of the statement being built; a column passed as null
// stays null in treportcolumns.
void places(treportsql &q, const treportrequest &r, const char *division, const char *departement,
            const char *currency = nullptr)
{
    treportcolumns c;
    c.division = division;
    c.departement = departement;
    c.currency = currency;
    addfilterconditions(q, r, c);
}

} // namespace

tsqlandparams brandquantitiessql(const treportrequest &r, const QStringList &brands)
{
    treportsql q;
    q.where(QStringLiteral("a.kind in (0,3)"));
    saleperiod(q, r);
    places(q, r, "a.division", "b.departement");
    brandlist(q, brands);
    places(q, r, nullptr, nullptr, "a.currtrans");
    // The order by brand is what brandshares depends on; grouping by line unit as well keeps
    // quantities of different units apart until they are converted.
    return q.statement(QStringLiteral("select p.brand as brandid,pb.name as brandname,") + qty +
                           QStringLiteral(" as total,b.unit,p.defunit from salesdetail b left join sales a on "
                                          "a.salesid=b.salesid left join product p on p.id=b.productid left join "
                                          "productbrand pb on pb.id=p.brand"),
                       QStringLiteral("p.brand,b.unit,p.defunit"), QStringLiteral("brandid,b.unit"));
}

tsqlandparams brandproductssql(const QStringList &brands)
{
    treportsql q;
    q.where(q.inlist(QStringLiteral("p.brand"), brands));
    return q.statement(QStringLiteral("select p.id,p.name,p.brand,pb.name as brandname,p.salesprice1,p.defunit from "
                                      "product p left join productbrand pb on pb.id=p.brand"),
                       {}, QStringLiteral("p.brand,p.id"));
}

tsqlandparams customercountsql()
{
    return {QStringLiteral("select count(*) as total from customer where isactive=1"), {}};
}

tsqlandparams activecustomerssql(const treportrequest &r)
{
    treportsql q;
    q.where(QStringLiteral("a.kind in (0,3)"));
    // The window depends on the to date alone, not on date1: for 31 March it opens on 1 March at
    // midnight and closes at time2 on the 31st.
    q.where(QStringLiteral("concat(date_format(a.salesdate,'%Y/%m/%d'),time_format(a.salestime,'%H%i%s')) between ") +
            q.bind(datetimebound(r.date2.addDays(-30), QTime(0, 0, 0))) + QStringLiteral(" and ") +
            q.bind(datetimebound(r.date2, r.time2)));
    return q.statement(QStringLiteral("select a.customerid from sales a"), QStringLiteral("a.customerid"), {});
}

tsqlandparams totalvolumesql(const treportrequest &r, const QStringList &brands)
{
    treportsql q;
    lineperiod(q, r);
    brandlist(q, brands);
    alloweddivisions(q, r);
    // The join to sales is there for the division condition, which reads "a".
    return q.statement(QStringLiteral("select b.unit,") + qty +
                           QStringLiteral(" as total from salesdetail b left join sales a on a.salesid=b.salesid"),
                       QStringLiteral("b.unit"), {});
}

tsqlandparams productbuyerssql(const treportrequest &r, const QString &product)
{
    treportsql q;
    q.where(QStringLiteral("a.kind in (0,3)"));
    saleperiod(q, r);
    q.where(QStringLiteral("b.productid=") + q.bind(product));
    // Grouping gives one row per customer however many invoices match. The quantity is not looked
    // at, so a customer who returned everything is still listed.
    return q.statement(QStringLiteral("select a.customerid from sales a left join salesdetail b on b.salesid=a.salesid"),
                       QStringLiteral("a.customerid"), {});
}

tsqlandparams productvolumesql(const treportrequest &r, const QString &product)
{
    treportsql q;
    lineperiod(q, r);
    q.where(QStringLiteral("b.productid=") + q.bind(product));
    // Sales is not joined, so a condition on "a" cannot be added here without adding the join.
    return q.statement(QStringLiteral("select b.unit,") + qty + QStringLiteral(" as total from salesdetail b"),
                       QStringLiteral("b.unit"), {});
}

tsqlandparams customerpointsql()
{
    // The left join keeps customers without any points; their balance comes back as null, not 0.
    return {QStringLiteral("select a.id,a.name, a.address, a.registerdate, a.telephone, sum(b.qtyin-b.qtyout) as "
                           "balance from customer as a left join salespoint as b on b.customer=a.id where "
                           "a.isactive=1 group by a.id"),
            {}};
}

tsqlandparams productpivotsql(const treportrequest &r, const QStringList &brands)
{
    treportsql q;
    saleperiod(q, r);
    brandlist(q, brands);
    alloweddivisions(q, r);
    // A pair that was never sold yields no row; pivotcells supplies the 0 for it.
    return q.statement(QStringLiteral("select a.customerid,b.productid,") + qty +
                           QStringLiteral(" as total from salesdetail b left join sales a on a.salesid=b.salesid"),
                       QStringLiteral("a.customerid,b.productid"), {});
}

tsqlandparams brandstocksql(const treportrequest &r, const QString &brand)
{
    treportsql q;
    // Adds up all movements to the end of the to date, with no lower bound, since a stock balance
    // needs the whole history. The condition on "i" also removes products without any movement,
    // despite the left join.
    q.where(QStringLiteral("date_format(i.transdate,'%Y/%m/%d')<=") +
            q.bind(r.date2.toString(QStringLiteral("yyyy/MM/dd"))));
    q.where(QStringLiteral("p.isactive=1"));
    places(q, r, "i.division", "i.departement");
    q.where(QStringLiteral("p.brand=") + q.bind(brand));
    return q.statement(QStringLiteral("select p.id,p.name,p.defunit,sum(i.invin-i.invout) as balance from product p "
                                      "left join inventory i on i.productid=p.id"),
                       QStringLiteral("p.id"), QStringLiteral("p.id"));
}

tsqlandparams brandsalessql(const treportrequest &r, const QString &brand)
{
    treportsql q;
    linedays(q, r);
    q.where(QStringLiteral("p.isactive=1"));
    q.where(QStringLiteral("p.brand=") + q.bind(brand));
    alloweddivisions(q, r);
    // Per product and unit: each unit is converted before the units are added.
    return q.statement(QStringLiteral("select b.productid,p.name,b.unit,p.defunit,p.salesprice1,") + qty +
                           QStringLiteral(" as total from salesdetail b left join product p on p.id=b.productid left "
                                          "join sales a on a.salesid=b.salesid"),
                       QStringLiteral("b.productid,b.unit"), QStringLiteral("b.productid,b.unit"));
}

tsqlandparams brandbuyerssql(const treportrequest &r, const QString &product)
{
    treportsql q;
    q.where(QStringLiteral("b.productid=") + q.bind(product));
    linedays(q, r);
    return q.statement(QStringLiteral("select a.customerid from salesdetail b left join sales a on a.salesid=b.salesid"),
                       QStringLiteral("a.customerid"), {});
}

tsqlandparams brandtransactionssql(const treportrequest &r)
{
    treportsql q;
    saleperiod(q, r);
    places(q, r, "a.division", "b.departement");
    // Inner joins: a line lacking its invoice, customer or product is left out. Nothing is
    // grouped, so each row is one sale line with its net quantity and value.
    return q.statement(QStringLiteral("select a.customerid,c.name as customername,c.address,b.productid,p.name as "
                                      "productname,a.salesid,a.salesdate,(b.salesqty-b.returnqty) as qty,b.unit,"
                                      "(b.salesqty-b.returnqty)*b.price as subtotal from salesdetail b join sales a on "
                                      "a.salesid=b.salesid join customer c on c.id=a.customerid join product p on "
                                      "p.id=b.productid"),
                       {}, QStringLiteral("a.salesid,a.salesdate,a.salestime,a.customerid"));
}

double percentof(double part, double whole)
{
    // An infinite or NaN divisor gives 0 too, so it cannot spread into totals.
    if (whole == 0 || !std::isfinite(whole))
        return 0;
    return part / whole * 100;
}

double averageof(double total, double count) { return count == 0 ? 0 : total / count; }

int formatdecimals(const QString &format)
{
    const int point = format.indexOf(QLatin1Char('.'));
    if (point < 0)
        return 0;
    int n = 0;
    // Counts 0 and # after the point and stops at the first other character: "0.0# kg" gives 2.
    for (int i = point + 1; i < format.size() && (format[i] == QLatin1Char('0') || format[i] == QLatin1Char('#')); ++i)
        ++n;
    return n;
}

double roundto(double value, int decimals)
{
    const double f = std::pow(10.0, decimals);
    // Halves go away from zero: 2.25 to one decimal becomes 2.3, and -2.25 becomes -2.3.
    return std::round(value * f) / f;
}

double convertedtotal(const std::vector<tunittotal> &rows, const QString &tounit, const tunitratio &ratio)
{
    double sum = 0;
    // Equal units take the factor 1 without asking the ratio. With 12 pieces to a box, 5 boxes and
    // 3 pieces give 63 pieces.
    for (const tunittotal &row : rows)
        sum += (row.unit == tounit ? 1.0 : ratio(row.unit, tounit)) * row.total;
    return sum;
}

std::vector<tbrandshare> brandshares(const std::vector<tbrandunitrow> &rows, const tunitratio &ratio)
{
    std::vector<tbrandshare> shares;
    for (const tbrandunitrow &row : rows) {
        // A new entry opens whenever the brand differs from the previous row, so a brand whose
        // rows were not adjacent would appear twice.
        if (shares.empty() || shares.back().brandid != row.brandid)
            shares.push_back({row.brandid, row.brandname, row.defunit, 0, 0});
        // Taken after the push_back, which may move the elements.
        tbrandshare &s = shares.back();
        s.total += (row.unit == row.defunit ? 1.0 : ratio(row.unit, row.defunit)) * row.total;
        s.unit = row.defunit;
    }
    double sum = 0;
    for (const tbrandshare &s : shares)
        sum += s.total;
    // Needs a second pass because the sum is known only after all rows are added: totals of 30 and
    // 90 give 25 and 75.
    for (tbrandshare &s : shares)
        s.marketshare = percentof(s.total, sum);
    return shares;
}

tproductfigures productfigures(int buyers, int customercount, const std::vector<tunittotal> &volume,
                               const QString &defunit, double totalvolume, const tunitratio &ratio)
{
    tproductfigures f;
    f.penetration = percentof(buyers, customercount);
    // Must come before the average and share, which read it. With 20 buyers among 80 customers, a
    // volume of 60 and a total of 240, penetration is 25, the average 3 and the share 25.
    f.volume = convertedtotal(volume, defunit, ratio);
    f.average = averageof(f.volume, buyers);
    f.share = percentof(f.volume, totalvolume);
    return f;
}

tpivot pivotcells(const QStringList &customers, const QStringList &products, const std::vector<tpivotrow> &rows)
{
    QHash<QString, int> customer, product;
    customer.reserve(customers.size());
    product.reserve(products.size());
    // A repeated id keeps its last position, so its earlier row stays at 0.
    for (int i = 0; i < customers.size(); ++i)
        customer.insert(customers[i], i);
    for (int i = 0; i < products.size(); ++i)
        product.insert(products[i], i);
    tpivot p;
    p.products = int(products.size());
    // Widened before multiplying, so a large grid does not overflow int.
    p.cells.assign(size_t(customers.size()) * size_t(products.size()), 0.0);
    for (const tpivotrow &row : rows) {
        const auto c = customer.constFind(row.customerid);
        const auto pr = product.constFind(row.productid);
        if (c == customer.constEnd() || pr == product.constEnd())
            continue;
        // With 5 products, customer 2 and product 1 land in cell 2 * 5 + 1 = 11. Repeated pairs
        // add up.
        p.cells[size_t(*c) * size_t(p.products) + size_t(*pr)] += row.total;
    }
    return p;
}

tbrandtable brandtable(const std::vector<tstockrow> &stock, const std::vector<tbrandsalesrow> &sales,
                       const QHash<QString, int> &buyers, double totalvolume, int customercount,
                       const tunitratio &ratio, int decimals)
{
    tbrandtable t;
    QHash<QString, size_t> index;
    for (const tstockrow &s : stock) {
        index.insert(s.id, t.rows.size());
        tbrandrow row;
        row.id = s.id;
        row.name = s.name;
        row.unit = s.defunit;
        row.balance = roundto(s.balance, decimals);
        t.rows.push_back(row);
        // Two balances of 1.04 at one decimal show as 1.0 each, while the total holds 2.08.
        t.stock += s.balance;
    }
    // The sold quantity of each product in its unit, every line unit converted first.
    QHash<QString, double> sold;
    QHash<QString, double> price;
    for (const tbrandsalesrow &s : sales) {
        // Sales of a product without a stock row count neither in the rows nor in the totals.
        if (!index.contains(s.productid))
            continue;
        sold[s.productid] += (s.unit == s.defunit ? 1.0 : ratio(s.unit, s.defunit)) * s.total;
        // The last row of a product sets its price; brandsalessql reads it from the product, so it
        // is the same for each unit.
        price[s.productid] = s.price;
    }
    for (tbrandrow &row : t.rows) {
        const auto it = sold.constFind(row.id);
        // A product without sales keeps 0 in every sales figure, its price included.
        if (it == sold.constEnd())
            continue;
        // A product missing from the map has 0 buyers, which makes its penetration and average 0.
        const int b = buyers.value(row.id);
        row.sellingout = roundto(*it, decimals);
        // Share and average start from the unrounded quantity, so rounding happens once per
        // figure.
        row.som = roundto(percentof(*it, totalvolume), decimals);
        row.penetration = roundto(percentof(b, customercount), decimals);
        row.avgsell = roundto(averageof(*it, b), decimals);
        row.salesprice = roundto(price.value(row.id), decimals);
        // These totals add the rounded figures and so match the sum of the displayed rows. A
        // customer who bought two products counts in both, so the penetration total can pass 100.
        t.sales += row.sellingout;
        t.share += row.som;
        t.penetration += row.penetration;
    }
    return t;
}

} // namespace reports
