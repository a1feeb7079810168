/*
 * Builds the SQL text and the named bind values for finding sales and for summing one user's
 * payments of a day; nothing is run here. The search text travels as a bind, while the column name
 * and the limit, which go into the SQL itself, come from a fixed list and an integer.
 */
#include "pos/engine/findsale.h"

#include <QDate>

namespace {

// Ends inside its where clause, so further conditions are appended with "and". The left join keeps
// sales whose customer has no record, with a null name.
const char *const findcolumns =
    "select sales.salesid,sales.customerid,customer.name,sales.salesdate,sales.paidinfull from sales left join "
    "customer on customer.id=sales.customerid where sales.kind=0";

// Zero or a negative limit means all rows.
QString limited(int limit) { return limit > 0 ? QStringLiteral(" limit %1").arg(limit) : QString(); }

} // namespace

tposstatement findsalesql(const tfindsale &find)
{
    tposstatement s;
    s.sql = QString::fromLatin1(findcolumns);
    if (!find.text.isEmpty()) {
        static const char *const columns[] = {"sales.salesid", "sales.customerid", "customer.name"};
        // The index is clamped, so -1 searches the sale number and 7 the customer name.
        const char *column = columns[qBound(0, find.column, 2)];
        s.sql += QStringLiteral(" and ") + (find.casesensitive ? QStringLiteral("binary ") : QString()) +
                 QString::fromLatin1(column) + QStringLiteral(" like :ppattern");
        // For "ab" the pattern is "ab%" with partial and front, "%ab%" with partial alone, and
        // "ab" without partial, whatever front says.
        QString pattern = find.text;
        if (find.partial)
            pattern = find.front ? pattern + u'%' : u'%' + pattern + u'%';
        s.binds.insert(QStringLiteral("ppattern"), pattern);
    }
    s.sql += QStringLiteral(" order by sales.customerid,sales.salesid desc") + limited(find.limit);
    return s;
}

tposstatement findsalesbasesql(int limit)
{
    return {QString::fromLatin1(findcolumns) + QStringLiteral(" order by sales.customerid,sales.salesid") +
                limited(limit),
            {}};
}

// The day's text must match the date_format pattern: 5 March 2024 is compared as 2024/03/05. Kinds
// 0, 1 and 2 show the given captions; another kind gets a null paymentkind but still its own sums.
tposstatement salespaymentsummarysql(const QDate &day, const QString &userid, const QString &salespayment,
                                     const QString &receivablepayment, const QString &downpayment)
{
    tposstatement s;
    s.sql = QStringLiteral(
        "select salespayments.paymenttype,paymenttype.name as paymentname,CASE salespayments.kind WHEN 0 THEN "
        ":pkind0 WHEN 1 THEN :pkind1 WHEN 2 THEN :pkind2 END as paymentkind,sum(salespayments.debit) as sumdebet,"
        "sum(salespayments.credit) as sumcredit,sum(salespayments.discountvalue) as sumdiscount,"
        "sum(salespayments.expensevalue) as sumexpense "
        "from (salespayments left join sales on sales.salesid=salespayments.salesidref) "
        "left join paymenttype on paymenttype.id=salespayments.paymenttype "
        "WHERE (date_format(salespayments.transdate,'%Y/%m/%d')=:pdate) and salespayments.usercreate=:puser "
        "group by salespayments.paymenttype,salespayments.kind order by paymenttype,paymentkind");
    s.binds.insert(QStringLiteral("pkind0"), salespayment);
    s.binds.insert(QStringLiteral("pkind1"), receivablepayment);
    s.binds.insert(QStringLiteral("pkind2"), downpayment);
    s.binds.insert(QStringLiteral("pdate"), day.toString(QStringLiteral("yyyy/MM/dd")));
    s.binds.insert(QStringLiteral("puser"), userid);
    return s;
}
