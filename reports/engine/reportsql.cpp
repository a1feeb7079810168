/*
 * Turns the plain values of a treportrequest into SQL conditions with bound parameters. A builder
 * creates a treportsql, lets addfilterconditions and the condition functions add to it, and
 * finally calls statement, which joins the parts and copies the values. A null or empty column
 * switches its filter off. A piece of SQL that binds values must be built on the same treportsql
 * as the statement it ends up in, because the parameter names are numbered there.
 */
#include "reports/engine/reportsql.h"

namespace reports {

// Row order is shared with reportoperatorkeys: row 3 is >= here and str_greaterequal there, so a
// new operator must go into both lists at the same row.
const QStringList &reportoperators()
{
    static const QStringList ops{QString(),          QStringLiteral("="), QStringLiteral(">"), QStringLiteral(">="),
                                 QStringLiteral("<"), QStringLiteral("<="), QStringLiteral("<>")};
    return ops;
}

const QStringList &reportoperatorkeys()
{
    static const QStringList keys{QStringLiteral("str_all"),          QStringLiteral("str_equal"),
                                  QStringLiteral("str_greater"),      QStringLiteral("str_greaterequal"),
                                  QStringLiteral("str_less"),         QStringLiteral("str_lessequal"),
                                  QStringLiteral("str_notequal")};
    return keys;
}

// The empty text is row 0 of the list, so it has to be excluded by itself.
bool isreportoperator(const QString &op) { return !op.isEmpty() && reportoperators().contains(op); }

// Empty text gives no items at all, but a bare GROUP= gives one empty item. With grouptest,
// group=A;;B yields the group form with the items A, empty and B; without it the same text is
// three ids, the first being group=A.
treportlist readreportlist(const QString &text, bool grouptest)
{
    treportlist l;
    if (text.isEmpty())
        return l;
    QString list = text;
    if (grouptest && text.left(6).compare(QLatin1String("GROUP="), Qt::CaseInsensitive) == 0) {
        l.group = true;
        list = text.mid(6);
    }
    l.items = list.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    return l;
}

// Fixed widths and the order from year down to second make text order equal time order: 5 March
// 2024, 07:08:09 becomes 2024/03/05070809.
QString datetimebound(const QDate &date, const QTime &time)
{
    return date.toString(QStringLiteral("yyyy/MM/dd")) + time.toString(QStringLiteral("HHmmss"));
}

QString treportsql::bind(const QVariant &value)
{
    // The number comes from the count of values held, those added by bindas included: after two
    // such values the first bind gives :rp3. Values are not removed again, so a number is not
    // given out twice.
    const QString name = QStringLiteral("rp%1").arg(params_.size() + 1);
    params_ << qMakePair(name, value);
    return QLatin1Char(':') + name;
}

QString treportsql::bindlist(const QStringList &items)
{
    QStringList names;
    names.reserve(items.size());
    for (const QString &item : items)
        names << bind(item);
    return names.join(QLatin1Char(','));
}

QString treportsql::inlist(const QString &column, const QStringList &items)
{
    if (items.isEmpty())
        return QStringLiteral("1=0");
    return column + QStringLiteral(" in (") + bindlist(items) + QLatin1Char(')');
}

tsqlandparams treportsql::statement(const QString &selectfrom, const QString &groupby, const QString &orderby) const
{
    tsqlandparams s;
    s.sql = selectfrom;
    if (!where_.isEmpty())
        s.sql += QStringLiteral(" where ") + where_.join(QStringLiteral(" and "));
    if (!groupby.isEmpty())
        s.sql += QStringLiteral(" group by ") + groupby;
    if (!having_.isEmpty())
        s.sql += QStringLiteral(" having ") + having_.join(QStringLiteral(" and "));
    if (!orderby.isEmpty())
        s.sql += QStringLiteral(" order by ") + orderby;
    s.params = params_;
    return s;
}

namespace {

// The ids a right allows: its text split at ";", blanks trimmed, empty
// parts dropped (an empty right allows everything).
QStringList allowedids(const QString &righttext)
{
    QStringList ids;
    for (const QString &part : righttext.split(QLatin1Char(';')))
        if (!part.trimmed().isEmpty())
            ids << part.trimmed();
    return ids;
}

// A place filter (division, department): the typed or picked ids, or with
// none every place of `table` that `usable` admits; either way only the
// places the right allows, whatever the text's source.
// Every place of `table` that `usable` admits and the right allows.
QString usableplaces(treportsql &q, const QString &righttext, const char *table, const char *usable)
{
    const QStringList allowed = allowedids(righttext);
    QString sub = QStringLiteral("select id from ") + QLatin1String(table) + QStringLiteral(" where ") +
                  QLatin1String(usable);
    if (!allowed.isEmpty())
        sub += QStringLiteral(" and id in (") + q.bindlist(allowed) + QLatin1Char(')');
    return sub;
}

// With a text, the wanted ids and the allowed ids become two conditions that must both hold: text
// 01;09 under right 01;02 leaves 01. Without one, a list in read is used as it stands and the
// right is not applied again, so it must have been read under that right, as usabledivisionsql
// does. An empty list in read matches no row.
void placecondition(treportsql &q, const QString &column, const QString &text, const QString &righttext,
                    const char *table, const char *usable, const std::optional<QStringList> &read = {})
{
    const QStringList allowed = allowedids(righttext);
    if (text.isEmpty()) {
        // Ids read before the run are bound: the server then checks each
        // row against a list instead of joining the table to every row.
        if (read)
            q.where(q.inlist(column, *read));
        else
            q.where(column + QStringLiteral(" in (") + usableplaces(q, righttext, table, usable) + QLatin1Char(')'));
        return;
    }
    q.where(q.inlist(column, readreportlist(text, false).items));
    if (!allowed.isEmpty())
        q.where(q.inlist(column, allowed));
}

// A party filter: ids, or in group form every member of the listed groups.
void partycondition(treportsql &q, const char *column, const QString &text, const char *table,
                    const char *groupcolumn)
{
    if (!column || text.isEmpty())
        return;
    const treportlist l = readreportlist(text, true);
    const QString col = QLatin1String(column);
    if (!l.group) {
        q.where(q.inlist(col, l.items));
        return;
    }
    q.where(col + QStringLiteral(" in (select id from ") + QLatin1String(table) + QStringLiteral(" where ") +
            q.inlist(QLatin1String(groupcolumn), l.items) + QLatin1Char(')'));
}

// A party filter whose group form reads a table given by the window.
void groupedcondition(treportsql &q, const char *column, const QString &text, const char *table,
                      const char *groupcolumn)
{
    if (!column || text.isEmpty())
        return;
    if (groupcolumn) {
        partycondition(q, column, text, table, groupcolumn);
        return;
    }
    q.where(q.inlist(QLatin1String(column), readreportlist(text, false).items));
}

void plaincondition(treportsql &q, const char *column, const QString &text)
{
    if (column && !text.isEmpty())
        q.where(q.inlist(QLatin1String(column), readreportlist(text, false).items));
}

} // namespace

QString usabledivisionselect(treportsql &q, const treportrequest &r)
{
    return usableplaces(q, r.alloweddivisions, "division", "isgroup=0");
}

tsqlandparams usabledivisionsql(const treportrequest &r)
{
    // The select binds the allowed ids on q while the argument is worked out, before statement
    // copies the params, so they are included.
    treportsql q;
    return q.statement(usabledivisionselect(q, r), {}, QStringLiteral("id"));
}

// The conditions are joined by "and", and a filter whose column is null is skipped. Date,
// division, department, customer group and currency add a condition whenever their column is set,
// even if the request's text is empty; the others also need a value that limits something.
void addfilterconditions(treportsql &q, const treportrequest &r, const treportcolumns &c)
{
    if (c.date && !c.time)
        q.where(QLatin1String(c.date) + QStringLiteral(" between ") + q.bind(r.date1) + QStringLiteral(" and ") +
                q.bind(r.date2));
    if (c.date && c.time) {
        const QString date = QLatin1String(c.date), time = QLatin1String(c.time);
        // The day range first, so that an index on the date serves; the
        // text comparison then places the bounds to the second.
        q.where(date + QStringLiteral(" between ") + q.bind(r.date1) + QStringLiteral(" and ") + q.bind(r.date2));
        // For 1 March 22:00 to 2 March 06:00 the day range admits both whole days; this comparison
        // then drops a row of 1 March 21:59:59 and keeps one of 22:00:00. The format must give the
        // same layout as datetimebound.
        q.where(QStringLiteral("concat(date_format(") + date + QStringLiteral(",'%Y/%m/%d'),time_format(") + time +
                QStringLiteral(",'%H%i%s')) between ") + q.bind(datetimebound(r.date1, r.time1)) +
                QStringLiteral(" and ") + q.bind(datetimebound(r.date2, r.time2)));
    }
    if (c.division)
        placecondition(q, QLatin1String(c.division), r.division, r.alloweddivisions, "division", "isgroup=0",
                       r.usabledivisions);
    if (c.departement)
        placecondition(q, QLatin1String(c.departement), r.departement, r.alloweddepartements, "departement",
                       "isactive=1");
    if (c.shipment && r.shipment >= 0)
        q.where(QLatin1String(c.shipment) + QLatin1Char('=') + q.bind(r.shipment));
    if (c.customergroup)
        placecondition(q, QLatin1String(c.customergroup), r.customergroup, r.allowedcustomergroups, "customergroup",
                       "isgroup=0");
    partycondition(q, c.customer, r.customer, "customer", "customergroup");
    partycondition(q, c.salesman, r.salesman, "salesman", "salesmangroup");
    partycondition(q, c.servicedoer, r.servicedoer, "servicedoer", "servicedoergroup");
    groupedcondition(q, c.supplier, r.supplier, "supplier", c.suppliergroup);
    groupedcondition(q, c.purchaser, r.purchaser, "employee", c.purchasergroup);
    if (c.alloweddepartement) {
        const QStringList allowed = allowedids(r.alloweddepartements);
        if (!allowed.isEmpty())
            q.where(q.inlist(QLatin1String(c.alloweddepartement), allowed));
    }
    plaincondition(q, c.serial, r.serial);
    // Equal boxes limit nothing. With only takenover set the column must be 1, with only open set
    // it must be 0.
    if (c.takenover && r.open != r.takenover)
        q.where(QLatin1String(c.takenover) + (r.takenover ? QStringLiteral("=1") : QStringLiteral("=0")));
    // A supplier that is not compared with a document column limits the products instead. Both
    // texts then go into one subselect, so a product must meet both: products P1;P2 with supplier
    // S1 keep just those of the two whose own supplier is S1.
    const bool productsupplier = !c.supplier && !r.supplier.isEmpty();
    if (c.product && (!r.product.isEmpty() || productsupplier)) {
        QStringList parts;
        if (!r.product.isEmpty()) {
            const treportlist l = readreportlist(r.product, c.productgroups);
            parts << q.inlist(l.group ? QStringLiteral("productgroup") : QStringLiteral("id"), l.items);
        }
        if (productsupplier)
            parts << q.inlist(QStringLiteral("supplier"), readreportlist(r.supplier, false).items);
        q.where(QLatin1String(c.product) + QStringLiteral(" in (select id from product where ") +
                parts.join(QStringLiteral(" and ")) + QLatin1Char(')'));
    }
    plaincondition(q, c.usercreate, r.usercreate);
    plaincondition(q, c.useredit, r.useredit);
    if (c.currency)
        q.where(QLatin1String(c.currency) + QLatin1Char('=') + q.bind(r.currency));
    // The column counts from 0, while row 0 of the list stands for all: row 2 compares with 1.
    // Rows below 1 or above 3 set no condition.
    if (c.termofpayment && r.termofpayment > 0 && r.termofpayment <= 3)
        q.where(QLatin1String(c.termofpayment) + QLatin1Char('=') + q.bind(r.termofpayment - 1));
}

namespace {

// Without an order of its own a window gets the kinds by their enum value, 0 to ck_count - 1. A
// given order also selects: a kind left out of it adds no condition.
std::vector<tconditionkind> conditionorder(const std::vector<tconditionkind> &order)
{
    if (!order.empty())
        return order;
    std::vector<tconditionkind> all;
    for (int i = 0; i < ck_count; ++i)
        all.push_back(tconditionkind(i));
    return all;
}

// The term of one condition, or an empty text where it sets none. The
// operator comes from the fixed rows, never from the request's text.
QString conditionterm(treportsql &q, const tcondition &c, const QString &column)
{
    // A null column pointer arrives here as an empty text, so an array may name just its first
    // kinds and leave the rest null.
    if (column.isEmpty() || !isreportoperator(c.op))
        return {};
    return column + reportoperators().at(reportoperators().indexOf(c.op)) + q.bind(c.value);
}

} // namespace

// The terms go to having because the columns are sums, which exist only after grouping. A term
// names the sum by its select alias, as in sumqty>=:rp4.
void addconditions(treportsql &q, const treportrequest &r, const std::array<const char *, ck_count> &columns,
                   const std::vector<tconditionkind> &order)
{
    for (tconditionkind k : conditionorder(order)) {
        const QString term = conditionterm(q, r.conditions[k], QLatin1String(columns[k]));
        if (!term.isEmpty())
            q.having(term);
    }
}

void addlineconditions(treportsql &q, const treportrequest &r, const std::array<QString, ck_count> &expressions,
                       const std::vector<tconditionkind> &order)
{
    for (tconditionkind k : conditionorder(order)) {
        const QString term = conditionterm(q, r.conditions[k], expressions[k]);
        if (!term.isEmpty())
            q.where(term);
    }
}

QString costcolumn(const treportrequest &r, const QString &expression, const QString &name)
{
    // The column stays in the result under its name, so a reader that looks it up still finds it,
    // and a having condition on that name then compares with zero.
    return (r.costs ? expression : QStringLiteral("0e16")) + QStringLiteral(" as ") + name;
}

} // namespace reports
