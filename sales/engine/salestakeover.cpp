// Taking earlier documents over into a sales document (see salestakeover.h).
#include "sales/engine/salestakeover.h"

#include "app/keptcounts.h"
#include "app/productquery.h"
#include "dataentry/engine/idlist.h"
#include "ledger/stock/stockledger.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "sales/engine/fieldvalues.h"
#include "sales/engine/salesdocmodule.h"
#include "sales/engine/stockcheck.h"

#include <QDateTime>

#include <algorithm>
#include <tuple>

using namespace salesfields;

namespace {

// Smallest amount that still makes a payment row when payments are taken over. What is left after
// subtracting the part already used can be a rounding remainder rather than an exact zero, and
// such a remainder must not become a payment of its own.
constexpr double tiny = 1e-9;

// Splits a stored reference list into its ids, keeping their order. Dropping duplicates matters to
// the callers that test ids.size() == 1: "A;A" counts as one document, so its lines are copied
// singly with their memos instead of being merged.
QStringList splitids(const QString &text)
{
    QStringList ids = splitidlist(text);
    ids.removeDuplicates();
    return ids;
}

// Ids as bound values: "(:p0,:p1)" and its values.
struct tidlist {
    QString in;    // "(:pid0,:pid1)"
    QString order; // ":pid0,:pid1" for field()
    QVariantMap binds;
};

// Builds one placeholder per id, so ids never enter the SQL text. With prefix "pid" and two ids,
// order becomes ":pid0,:pid1", in becomes the same in brackets, and binds holds pid0 and pid1. One
// statement can use both strings, since each name is bound once. The ids must not be empty,
// because "()" is not a valid list in SQL; the callers return early or test for that first.
tidlist bindids(const QStringList &ids, const QString &prefix)
{
    tidlist l;
    QStringList names;
    for (int i = 0; i < ids.size(); ++i) {
        const QString n = prefix + QString::number(i);
        names << QStringLiteral(":") + n;
        l.binds.insert(n, ids.at(i));
    }
    l.order = names.join(u',');
    l.in = QStringLiteral("(") + l.order + QStringLiteral(")");
    return l;
}

// Sets the collected values on the query. It has to run after setSql() and before open() or
// execSql(), and the keys carry no colon, unlike the placeholders in the text.
void bind(kit::SqlQuery &q, const QVariantMap &binds)
{
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.setParam(it.key(), it.value());
}

// A document whose ";"-separated order list names one of the ids: one
// "like" per id, the id bound with its wildcards escaped.
QString namesorder(const QString &column, const QStringList &ids, QVariantMap &binds)
{
    // Wrapping both the column and the id in semicolons makes the match whole: "A1;A20" is
    // compared as ";A1;A20;", which contains ";A20;" but not ";A2;". The backslash is escaped
    // first, otherwise it would double the ones added for "%" and "_". The values are added to the
    // caller's map, so the caller can put its own parameters beside them and bind them together.
    QStringList terms;
    for (int i = 0; i < ids.size(); ++i) {
        QString id = ids.at(i);
        id.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
        const QString n = QStringLiteral("plike") + QString::number(i);
        binds.insert(n, QStringLiteral("%;") + id + QStringLiteral(";%"));
        terms << QStringLiteral("concat(';',") + column + QStringLiteral(",';') like :") + n;
    }
    return QStringLiteral("(") + terms.join(QStringLiteral(" or ")) + QStringLiteral(")");
}

// Empties a detail set row by row before taken rows replace its content. A row still being edited
// is cancelled first, so that it is neither posted nor in the way of the removal. A set that is
// not open is left as it is.
void clearrows(kit::DataSet *ds)
{
    if (!ds->active())
        return;
    if (ds->editing())
        ds->cancel();
    while (!ds->isEmpty()) {
        ds->first();
        ds->remove();
    }
}

} // namespace

// The rows of a source table for the ids, one by one in document and line
// order (reward tables have no discount or service columns).
std::vector<tsourceline> tsalesdocmodule::sourcelines(const QString &table, const QStringList &ids, bool reward,
                                                      const QString &extra)
{
    // The same placeholders serve the "in" filter and the field() sort, so lines come out in the
    // order the ids were listed: "B;A" gives B's lines first, then A's, each by transid. The
    // product is joined with a left join, so a line whose product record is gone is still
    // returned. extra is appended to the where clause as plain SQL and has to begin with " and".
    const tidlist l = bindids(ids, QStringLiteral("pid"));
    kit::SqlQuery q(QStringLiteral("sqlorderdetail"), conn_);
    // The table name decides the column list. For delivery order lines the gross amount is worked
    // out from quantity and price, the net amount is that less valuedisc, and the tax is 0. The
    // aliases are the same in each variant, so the reading loop below needs no cases.
    const bool delivery = table.startsWith(QLatin1String("deliveryorder"));
    q.setSql(QStringLiteral("select a.salesid,a.productid,p.name,p.defunit,a.snproduct,a.expireddate,a.salesqty,"
                            "a.unit,a.price,a.taxid,a.departement,a.memo,") +
             (delivery ? QStringLiteral("a.salesqty*a.price as grossamount,0 as salestax,")
                       : QStringLiteral("a.grossamount,a.salestax,")) +
             (reward ? QStringLiteral("a.netamount,'' as percentdisc,0 as valuedisc,'' as servicedoerid")
                     : (delivery ? QStringLiteral("a.salesqty*a.price-a.valuedisc as netamount,a.percentdisc,"
                                                  "a.valuedisc,'' as servicedoerid")
                                 : QStringLiteral("a.netamount,a.percentdisc,a.valuedisc,a.servicedoerid"))) +
             QStringLiteral(" from ") + table + QStringLiteral(" a left join product p on p.id=a.productid where a.salesid in ") +
             l.in + extra + QStringLiteral(" order by field(a.salesid,") + l.order + QStringLiteral("),a.transid"));
    bind(q, l.binds);
    q.open();
    std::vector<tsourceline> out;
    for (q.first(); !q.eof(); q.next()) {
        tsourceline s;
        s.order = str(&q, "salesid");
        s.productid = str(&q, "productid");
        s.name = str(&q, "name");
        s.snproduct = str(&q, "snproduct");
        s.expireddate = q.fieldByName(QStringLiteral("expireddate"))->value();
        s.qty = num(&q, "salesqty");
        s.unit = str(&q, "unit");
        s.price = num(&q, "price");
        s.taxid = static_cast<int>(num(&q, "taxid"));
        s.departement = str(&q, "departement");
        s.memo = str(&q, "memo");
        s.grossamount = num(&q, "grossamount");
        s.salestax = num(&q, "salestax");
        s.netamount = num(&q, "netamount");
        s.percentdisc = str(&q, "percentdisc");
        s.valuedisc = num(&q, "valuedisc");
        s.servicedoerid = str(&q, "servicedoerid");
        const QString defunit = str(&q, "defunit");
        // Number of default units in one unit of the line, so qty * ratio is the quantity in
        // default units: 3 boxes at a ratio of 12 are 36. A ratio that is zero or negative falls
        // back to 1, which counts the quantity as it stands instead of making it vanish or change
        // sign.
        s.ratio = s.unit == defunit ? 1 : getunitratio(ctx_.units, s.unit, defunit);
        if (s.ratio <= 0)
            s.ratio = 1;
        out.push_back(std::move(s));
    }
    return out;
}

// What documents other than this one (invoices, or the mode's takers:
// delivery orders) already took of the orders, per order, in default units.
// A delivery order's take counts per product, its reward goods apart.
std::map<QString, tqtymap> tsalesdocmodule::invoicedoforders(const QStringList &ids)
{
    // Works in two passes: the takers are read and grouped per document, then the ordered
    // quantities of the orders they name are loaded, and invoicedperorder() gets both to assign
    // the takes to orders. The document being edited is excluded through pself, so its own stored
    // lines do not reduce what it may take again.
    QVariantMap binds;
    const QString names = namesorder(QStringLiteral("a.orderid"), ids, binds);
    binds.insert(QStringLiteral("pself"), str(sqlsales, "salesid"));
    const tdocfamily &taker = mode_.takenby ? *mode_.takenby : salesfamily;
    // For a delivery order the serial part of the key is left empty, so lines of one product with
    // different serials add up. The same flag must shape the keys of both the taken and the
    // ordered quantities; otherwise they would not meet in the maps.
    const bool byproduct = mode_.isdelivery;
    kit::SqlQuery q(QStringLiteral("sqlordered"), conn_);
    q.setSql(QStringLiteral("select a.salesid,a.orderid,b.productid,b.snproduct,b.") + L(taker.qtycolumn) +
             QStringLiteral(" as salesqty,b.unit,p.defunit from ") + L(taker.headertable) +
             QStringLiteral(" a join ") + L(taker.detailtable) +
             QStringLiteral(" b on b.salesid=a.salesid left join product p on p.id=b.productid "
                            "where a.salesid<>:pself and ") +
             names + (taker.rewardflagcolumn ? QStringLiteral(" and b.") + L(taker.rewardflagcolumn) + QStringLiteral("=0")
                                             : QString()) +
             QStringLiteral(" order by a.salesdate,a.salestime,a.salesid,b.transid"));
    bind(q, binds);
    q.open();
    std::vector<tinvoiced> invoices;
    QString current;
    QStringList named;
    for (q.first(); !q.eof(); q.next()) {
        // The rows are sorted so that one document's lines stand together, and a new entry starts
        // when salesid changes. The empty() test covers the first row: without it a blank salesid
        // would equal the initial value of current, and back() would be called on an empty vector.
        if (invoices.empty() || str(&q, "salesid") != current) {
            current = str(&q, "salesid");
            invoices.push_back({splitids(str(&q, "orderid")), {}});
            named += invoices.back().orders;
        }
        const QString unit = str(&q, "unit"), defunit = str(&q, "defunit");
        double ratio = unit == defunit ? 1 : getunitratio(ctx_.units, unit, defunit);
        if (ratio <= 0)
            ratio = 1;
        // Lines with the same product and serial add up in default units, so a taker may use
        // another unit than the order did. 1 box of 12 and 6 pieces of one product give 18.
        invoices.back().qty[{str(&q, "productid"), byproduct ? QString() : str(&q, "snproduct")}] +=
            num(&q, "salesqty") * ratio;
    }
    if (invoices.empty())
        return {};
    // named can hold more orders than were asked for. When a document took orders A and B together
    // and only A is wanted, B's ordered quantities are needed as well, or B's share of that
    // document would be missing from the division.
    named.removeDuplicates();
    std::map<QString, tqtymap> ordered;
    for (const tsourceline &l : sourcelines(QStringLiteral("salesorderdetail"), named, false))
        ordered[l.order][{l.productid, byproduct ? QString() : l.snproduct}] += l.qty * l.ratio;
    return invoicedperorder(invoices, ordered);
}

void tsalesdocmodule::appendcopiedline(const tsourceline &l, bool withmemo, int reward)
{
    // newline() starts the row, and the values of the source are then written over whatever it
    // set. Department and service doer are written only when the source has them, so an empty one
    // leaves the new row's value alone. The reward flag is written only for a document family that
    // has such a column. Amounts are not copied: grosschanged() works them out from quantity,
    // price and discount, so these fields must be set before it.
    newline();
    kit::DataSet *d = sqlsalesdetail;
    if (mode_.family->rewardflagcolumn)
        setfield(d, mode_.family->rewardflagcolumn, reward);
    setfield(d, "productid", l.productid);
    setfield(d, "productname", l.name);
    if (!l.departement.isEmpty())
        setfield(d, "departement", l.departement);
    setfield(d, "snproduct", l.snproduct);
    setfield(d, "expireddate", l.expireddate);
    setfield(d, "taxid", l.taxid);
    setfield(d, "salesqty", l.qty);
    setfield(d, "unit", l.unit);
    if (!l.servicedoerid.isEmpty())
        setfield(d, "servicedoerid", l.servicedoerid);
    setfield(d, "price", l.price);
    setfield(d, "percentdisc", l.percentdisc);
    setfield(d, "valuedisc", l.valuedisc);
    setfield(d, "memo", withmemo && !l.memo.isEmpty() ? l.memo : QStringLiteral("-"));
    // the price rule of the line: gross, the discount from its text, tax, net
    grosschanged();
    // the source document accepted the line; the save stamps it
    stamping_ = true;
    // stamping_ is on only while the row is posted and has to go off on both ways out, or later
    // rows entered by hand would be posted under it too. When the post fails, the half-filled row
    // is cancelled and the exception passed on, so the takeover stops there.
    try {
        d->post();
    } catch (...) {
        stamping_ = false;
        d->cancel();
        throw;
    }
    stamping_ = false;
}

void tsalesdocmodule::appendcopiedreward(const tsourceline &l, bool withmemo)
{
    // Unlike appendcopiedline(), this copies the amounts as they stand and runs no price rule. The
    // caller therefore has to fill in gross, tax and net before the call, as
    // takeoverdeliveryorders() does when it changes the price.
    kit::DataSet *r = sqlRewardDetail;
    r->append();
    setfield(r, "salesid", str(sqlsales, "salesid"));
    setfield(r, "salesidref", str(sqlsales, "salesid"));
    setfield(r, "productid", l.productid);
    setfield(r, "productname", l.name);
    setfield(r, "snproduct", l.snproduct);
    if (!l.expireddate.isNull())
        setfield(r, "expireddate", l.expireddate);
    setfield(r, "salesqty", l.qty);
    setfield(r, "unit", l.unit);
    setfield(r, "price", l.price);
    setfield(r, "grossamount", l.grossamount);
    setfield(r, "taxid", l.taxid);
    setfield(r, "salestax", l.salestax);
    setfield(r, "netamount", l.netamount);
    setfield(r, "departement", l.departement);
    setfield(r, "memo", withmemo && !l.memo.isEmpty() ? l.memo : QStringLiteral("-"));
    r->post();
}

void tsalesdocmodule::appendtakenpayment(int type, double amount, const QVariant &duedate, const QString &ref)
{
    // Adds one payment row that is accepted from the start, since the callers read only accepted
    // payments of the source. Kind 2 is what the "sqlpaymentused" query in takeoverorders() looks
    // for when it sums what other sales already used, so the two must stay in step. Currency and
    // rates come from the header, which must therefore be filled first.
    kit::DataSet *p = sqlpaymentdetail;
    p->append();
    setfield(p, "salesid", str(sqlsales, "salesid"));
    setfield(p, "salesidref", str(sqlsales, "salesid"));
    setfield(p, "paymenttype", type);
    setfield(p, "debit", amount);
    setfield(p, "accepted", 1);
    setfield(p, "kind", 2);
    setfield(p, "duedate", duedate);
    setfield(p, "refpayment", ref);
    for (const char *c : {"discountpercent", "discountvalue", "expensepercent", "expensevalue"})
        setfield(p, c, 0.0);
    setfield(p, "currtrans", str(sqlsales, "currtrans"));
    setfield(p, "ratedefault", num(sqlsales, "ratedefault"));
    setfield(p, "rateused", num(sqlsales, "rateused"));
    p->post();
}

ttakeoverstatus tsalesdocmodule::takeoverorders(bool copy, bool accumulated)
{
    // Takes orders into a sale, or quotes into an order; a delivery order is handed on to
    // takeoverfordelivery(). The checks come before the header is put into edit mode, so a status
    // of notfound or notaccepted leaves the fields untouched. Header and points are taken in any
    // case, while lines, rewards, extra tax, expenses and payments follow only with copy. Without
    // copy the rows already in the document stay.
    clearresult();
    const QStringList ids = splitids(str(sqlsales, "orderid"));
    if (ids.isEmpty() || mode_.consignsold)
        return ttakeoverstatus::notfound;
    if (mode_.isdelivery)
        return takeoverfordelivery(ids);
    const bool fromquotes = mode_.isorder;
    const tdocfamily &src = fromquotes ? salesquotefamily : salesorderfamily;
    // When true, lines are not merged and each keeps its own memo. Merged lines get "-" instead,
    // since one line made of several has no single memo.
    const bool onebyone = ids.size() == 1 || mode_.chargesrent; // rental payments keep every line
    // Quotes are taken whole: what other documents took is not subtracted for them.
    if (fromquotes)
        accumulated = false;
    const tidlist l = bindids(ids, QStringLiteral("pid"));
    const QString header = L(src.headertable);

    kit::SqlQuery h(QStringLiteral("sqlorder"), conn_);
    // The field() sort puts the first listed document that exists on the first row, and the header
    // values below are read from that row alone. With "B;A" the customer, currency and terms are
    // B's, even if A is older.
    h.setSql(QStringLiteral("select * from ") + header + QStringLiteral(" where salesid in ") + l.in +
             QStringLiteral(" order by field(salesid,") + l.order + QStringLiteral(")"));
    bind(h, l.binds);
    h.open();
    if (h.isEmpty())
        return ttakeoverstatus::notfound;
    {
        // A single payment not yet accepted on any of the listed documents stops the whole
        // takeover. The count gives one row even when nothing matches, so it can be read without
        // testing for an empty result.
        kit::SqlQuery p(QStringLiteral("sqlorderpayment"), conn_);
        p.setSql(QStringLiteral("select count(*) as n from ") + L(src.paymenttable) +
                 QStringLiteral(" where accepted=0 and salesid in ") + l.in);
        bind(p, l.binds);
        p.open();
        if (num(&p, "n") > 0) {
            setmessage(QStringLiteral("str_dpnotaccepted"));
            return ttakeoverstatus::notaccepted;
        }
    }

    if (!sqlsales->editing())
        sqlsales->edit();
    kit::DataSet *d = sqlsales;
    // The customer is set and entered first, and the remaining header fields after it, so that the
    // source document's currency, rates, addresses and terms stand last over anything
    // entercustomer() may fill in. clearresult() further down then drops a message these steps may
    // have left, which would otherwise be shown as the result of the takeover.
    setfield(d, "customerid", str(&h, "customerid"));
    entercustomer();
    setfield(d, "currtrans", str(&h, "currtrans"));
    setrates(num(&h, "ratedefault"), num(&h, "rateused"));
    if (!fromquotes) {
        setfield(d, "shipto", str(&h, "shipto"));
        setfield(d, "billto", str(&h, "billto"));
    }
    setfield(d, "shipment", num(&h, "shipment"));
    setfield(d, "memo", str(&h, "memo"));
    for (const char *c : {"salestype", "earlydiscdays", "earlydiscvalue", "duedays", "salespercentdisc", "salesvaluedisc"})
        setfield(d, c, num(&h, c));
    // a percent taken over follows the lines taken
    discountfollows_ = num(&h, "salespercentdisc") != 0;
    discountextra_ = 0;
    setfield(d, "salesmanid", str(&h, "salesmanid"));
    clearresult();

    if (copy) {
        // The rows are read from the source before the document's own are cleared. Subtracting has
        // to come before merging, because invoicedoforders() answers per order and a merged line
        // can stand for several orders.
        std::vector<tsourceline> lines = sourcelines(L(src.detailtable), ids, false);
        if (accumulated)
            lines = remaininglines(lines, invoicedoforders(ids));
        if (!onebyone)
            lines = mergelines(lines);
        clearrows(sqlsalesdetail);
        for (const tsourceline &s : lines)
            appendcopiedline(s, onebyone);

        // Rewards are copied at their full quantity, also when accumulated is set. They are merged
        // whenever more than one document is taken, including the rental case in which the
        // ordinary lines stay separate.
        std::vector<tsourceline> rewards = sourcelines(L(src.rewardtable), ids, true);
        if (ids.size() > 1)
            rewards = mergelines(rewards);
        clearrows(sqlRewardDetail);
        for (const tsourceline &s : rewards)
            appendcopiedreward(s, ids.size() == 1);

        {
            kit::SqlQuery x(QStringLiteral("sqlextratax"), conn_);
            // Rows alike in product, unit, gross amount and tax are folded into one. The gross
            // amount is part of the grouping and so cannot be summed there; it is multiplied by
            // the number of rows instead. Two rows with gross 50 and tax 5 each give n = 2, gross
            // 100 and tax 10.
            x.setSql(QStringLiteral("select a.productid,p.name,sum(a.salesqty) as salesqty,a.unit,a.grossamount,"
                                    "a.taxid,sum(a.salestax) as salestax,count(*) as n from ") +
                     L(src.extrataxtable) + QStringLiteral(" a left join product p on p.id=a.productid where a.salesid in ") +
                     l.in + QStringLiteral(" group by a.productid,p.name,a.unit,a.grossamount,a.taxid order by a.productid"));
            bind(x, l.binds);
            x.open();
            clearrows(sqlextratax);
            for (x.first(); !x.eof(); x.next()) {
                sqlextratax->append();
                setfield(sqlextratax, "salesid", str(sqlsales, "salesid"));
                setfield(sqlextratax, "salesidref", str(sqlsales, "salesid"));
                setfield(sqlextratax, "productid", str(&x, "productid"));
                setfield(sqlextratax, "productname", str(&x, "name"));
                setfield(sqlextratax, "salesqty", num(&x, "salesqty"));
                setfield(sqlextratax, "unit", str(&x, "unit"));
                setfield(sqlextratax, "grossamount", num(&x, "grossamount") * num(&x, "n"));
                setfield(sqlextratax, "taxid", num(&x, "taxid"));
                setfield(sqlextratax, "salestax", num(&x, "salestax"));
                stamping_ = true; // the source document accepted the row; the save stamps it
                sqlextratax->post();
                stamping_ = false;
            }
        }
        {
            kit::SqlQuery e(QStringLiteral("sqlorderexpenses"), conn_);
            // With one document, transid in the grouping keeps each expense row and its memo. With
            // several, the amounts are summed per salesexpid and the memo is left blank, which the
            // loop below turns into "-".
            e.setSql(QStringLiteral("select salesexpid,sum(debit) as debit,") +
                     (ids.size() == 1 ? QStringLiteral("max(memo)") : QStringLiteral("''")) +
                     QStringLiteral(" as memo from ") + L(src.expensetable) + QStringLiteral(" where salesid in ") +
                     l.in + QStringLiteral(" group by salesexpid") +
                     (ids.size() == 1 ? QStringLiteral(",transid order by transid") : QStringLiteral(" order by salesexpid")));
            bind(e, l.binds);
            e.open();
            clearrows(sqlexpensesdetail);
            for (e.first(); !e.eof(); e.next()) {
                sqlexpensesdetail->append();
                setfield(sqlexpensesdetail, "salesid", str(sqlsales, "salesid"));
                setfield(sqlexpensesdetail, "salesidref", str(sqlsales, "salesid"));
                setfield(sqlexpensesdetail, "kind", 0);
                setfield(sqlexpensesdetail, "salesexpid", num(&e, "salesexpid"));
                setfield(sqlexpensesdetail, "debit", num(&e, "debit"));
                setfield(sqlexpensesdetail, "memo", str(&e, "memo").isEmpty() ? QStringLiteral("-") : str(&e, "memo"));
                setfield(sqlexpensesdetail, "currtrans", str(sqlsales, "currtrans"));
                setfield(sqlexpensesdetail, "ratedefault", num(sqlsales, "ratedefault"));
                setfield(sqlexpensesdetail, "rateused", num(sqlsales, "rateused"));
                sqlexpensesdetail->post();
            }
        }
        if (sqlpaymentdetail->active()) {
            kit::SqlQuery p(QStringLiteral("sqlorderpayment"), conn_);
            // One document keeps its payments row by row. With several, payments of the same type,
            // reference, due date and discount percent become one row, so different due dates or
            // references are not mixed.
            p.setSql(QStringLiteral("select paymenttype,sum(debit) as debit,refpayment,duedate from ") +
                     L(src.paymenttable) + QStringLiteral(" where accepted=1 and salesid in ") + l.in +
                     (ids.size() == 1 ? QStringLiteral(" group by transid,paymenttype,refpayment,duedate order by transid")
                                      : QStringLiteral(" group by paymenttype,refpayment,duedate,discountpercent order "
                                                       "by paymenttype")));
            bind(p, l.binds);
            p.open();
            // What other sales have already used, per payment type. It stays empty unless
            // accumulated is set; looking up a type that is not there gives 0, so the full amount
            // is then taken.
            std::map<int, double> used;
            if (accumulated) {
                QVariantMap binds;
                const QString names = namesorder(QStringLiteral("a.orderid"), ids, binds);
                binds.insert(QStringLiteral("pself"), str(sqlsales, "salesid"));
                kit::SqlQuery u(QStringLiteral("sqlpaymentused"), conn_);
                u.setSql(QStringLiteral("select b.paymenttype,sum(b.debit) as debit from sales a join salespayments b on "
                                        "b.salesid=a.salesid where b.kind=2 and a.salesid<>:pself and ") +
                         names + QStringLiteral(" group by b.paymenttype"));
                bind(u, binds);
                u.open();
                for (u.first(); !u.eof(); u.next())
                    used[static_cast<int>(num(&u, "paymenttype"))] = num(&u, "debit");
            }
            clearrows(sqlpaymentdetail);
            for (p.first(); !p.eof(); p.next()) {
                const int type = static_cast<int>(num(&p, "paymenttype"));
                double amount = num(&p, "debit");
                // A reference into the map, so the used amount runs down across the rows of a type
                // instead of being subtracted from each. With 100 used and rows of 60 and 80, the
                // first row is used up and skipped, and the second is taken with 40.
                double &spent = used[type];
                const double take = std::min(spent, amount);
                spent -= take;
                amount -= take;
                if (amount > tiny)
                    appendtakenpayment(type, amount, p.fieldByName(QStringLiteral("duedate"))->value(),
                                       str(&p, "refpayment"));
            }
        }
    }

    // the points do not wait for the copy mark
    {
        kit::SqlQuery pt(QStringLiteral("sqlorderpoint"), conn_);
        // A sum without grouping returns one row even when no points exist, with a null value. The
        // null test below therefore tells "no points" from points that add up to 0: the first
        // clears the row, the second writes 0.
        pt.setSql(QStringLiteral("select sum(qtyin) as qtyin from ") + L(src.pointtable) +
                  QStringLiteral(" where salesid in ") + l.in);
        bind(pt, l.binds);
        pt.open();
        if (sqlpoint->active()) {
            if (pt.isEmpty() || pt.fieldByName(QStringLiteral("qtyin"))->isNull()) {
                clearrows(sqlpoint);
            } else {
                // The document carries its points in one row. An existing row is edited rather
                // than a second one added, so repeating the takeover overwrites qtyin instead of
                // doubling it.
                if (sqlpoint->isEmpty()) {
                    sqlpoint->append();
                    setfield(sqlpoint, "salesid", str(sqlsales, "salesid"));
                    setfield(sqlpoint, "salesidref", str(sqlsales, "salesid"));
                    setfield(sqlpoint, "customer", str(sqlsales, "customerid"));
                } else {
                    sqlpoint->first();
                    sqlpoint->edit();
                }
                setfield(sqlpoint, "qtyin", num(&pt, "qtyin"));
                sqlpoint->post();
            }
        }
    }
    // The totals are worked out last, when the lines, expenses and payments they may draw on are
    // in place. The other takeovers end in the same way.
    getsummary();
    return ttakeoverstatus::done;
}

// A delivery order takes over what is left to deliver of its sales order:
// the customer, division, memo, shipment method and currency, the lines
// less what the other delivery orders of the order delivered (in default
// units, shared out once over the order's lines of a product), and the
// reward goods at their full quantity as reward lines. A used order is
// refused unless it is this delivery order's own.
ttakeoverstatus tsalesdocmodule::takeoverfordelivery(const QStringList &ids)
{
    const tidlist l = bindids(ids, QStringLiteral("pid"));
    kit::SqlQuery h(QStringLiteral("sqlorder"), conn_);
    h.setSql(QStringLiteral("select salesid,customerid,currtrans,memo,division,shipment,kind from salesorder where "
                            "salesid in ") +
             l.in + QStringLiteral(" order by field(salesid,") + l.order + QStringLiteral(")"));
    bind(h, l.binds);
    h.open();
    if (h.isEmpty())
        return ttakeoverstatus::notfound;
    // The orders named by the stored version of this delivery order, not those typed in now. That
    // lets a saved delivery order take its own order again, although its own save may have marked
    // that order as used.
    const QStringList ours = storedreferences("orderid");
    // Each listed order is checked before the document is touched, so one used order refuses the
    // whole list and changes nothing. The loop moves the cursor, hence the return to the first row
    // before the header is read.
    for (h.first(); !h.eof(); h.next())
        if (num(&h, "kind") != 0 && !ours.contains(str(&h, "salesid"))) {
            resultref() = {{QStringLiteral("str_documentused")}, str(&h, "salesid"), QStringLiteral("worderid")};
            return ttakeoverstatus::used;
        }
    h.first();
    if (!sqlsales->editing())
        sqlsales->edit();
    kit::DataSet *d = sqlsales;
    setfield(d, "customerid", str(&h, "customerid"));
    entercustomer();
    const QString division = str(&h, "division");
    // The department query depends on the division, so it is reopened when the division changes.
    // This has to happen before the lines are appended, because they carry departments of the
    // order's division.
    if (!division.isEmpty() && division != str(d, "division")) {
        setfield(d, "division", division);
        sqldepartement->close();
        sqldepartement->setParam(QStringLiteral("pdivision"), division);
        sqldepartement->open();
    }
    setfield(d, "memo", str(&h, "memo"));
    setfield(d, "shipment", num(&h, "shipment"));
    setfield(d, "currtrans", str(&h, "currtrans"));
    clearresult();

    // Subtracting comes before merging here too, as the quantities taken are kept per order. The
    // last argument asks for the comparison by product alone, matching the keys without serials
    // that invoicedoforders() builds for a delivery order.
    std::vector<tsourceline> lines =
        remaininglines(sourcelines(QStringLiteral("salesorderdetail"), ids, false), invoicedoforders(ids), true);
    std::vector<tsourceline> rewards = sourcelines(QStringLiteral("salesorderrewarddetail"), ids, true);
    // With nothing left to deliver and no rewards, the lines already in the document stay, while
    // the header has been taken over. The status is still done, not notfound.
    if (lines.empty() && rewards.empty()) {
        getsummary();
        return ttakeoverstatus::done;
    }
    const bool onebyone = ids.size() == 1;
    if (!onebyone) {
        lines = mergelines(lines);
        rewards = mergelines(rewards);
    }
    // quantities set from the order: the document's stock check of the
    // lines entered by hand does not cut them (the save checks the stock)
    clearrows(sqlsalesdetail);
    for (const tsourceline &s : lines)
        appendcopiedline(s, true, 0);
    // Rewards go into the same detail set as the ordinary lines and are told apart by the flag 1.
    // The discount is emptied because appendcopiedline() works the amounts out again from the
    // discount fields.
    for (tsourceline s : rewards) {
        s.percentdisc.clear();
        s.valuedisc = 0;
        appendcopiedline(s, true, 1);
    }
    getsummary();
    return ttakeoverstatus::done;
}

ttakeoverstatus tsalesdocmodule::takeoverdeliveryorders()
{
    // Turns delivery orders into lines of a sale. The goods come from the delivery orders
    // themselves, while the payments come from the sales orders behind them, since a delivery
    // order line carries goods and prices but no payments.
    clearresult();
    const QStringList ids = splitids(str(sqlsales, "deliveryorderid"));
    if (ids.isEmpty() || !mode_.hasdeliveryorder)
        return ttakeoverstatus::notfound;
    const tidlist l = bindids(ids, QStringLiteral("pid"));
    kit::SqlQuery h(QStringLiteral("sqlorder"), conn_);
    h.setSql(QStringLiteral("select salesid,orderid,salesdate,salestime,kind,customerid,currtrans,ratedefault,rateused,"
                            "memo,memoedit,division,shipment,usercreate,useredit from deliveryorder where salesid in ") +
             l.in + QStringLiteral(" order by field(salesid,") + l.order + QStringLiteral(")"));
    bind(h, l.binds);
    h.open();
    if (h.isEmpty())
        return ttakeoverstatus::notfound;
    if (!sqlsales->editing())
        sqlsales->edit();
    setfield(sqlsales, "customerid", str(&h, "customerid"));
    entercustomer();
    setfield(sqlsales, "currtrans", str(&h, "currtrans"));
    setfield(sqlsales, "shipment", num(&h, "shipment"));
    setfield(sqlsales, "memo", str(&h, "memo"));
    clearresult();

    const QStringList orders = splitids(str(&h, "orderid"));
    if (!orders.isEmpty()) {
        // The sales orders are written into this document's own reference as well.
        // releasetakenover() reads that field at the save, and so deals with the orders together
        // with the delivery orders.
        setfield(sqlsales, "orderid", orders.join(u';'));
        const tidlist o = bindids(orders, QStringLiteral("pord"));
        kit::SqlQuery p(QStringLiteral("sqlorderpayment"), conn_);
        p.setSql(QStringLiteral("select count(*) as n from salesorderpayments where accepted=0 and salesid in ") + o.in);
        bind(p, o.binds);
        p.open();
        if (num(&p, "n") > 0) {
            setmessage(QStringLiteral("str_dpnotaccepted"));
            return ttakeoverstatus::notaccepted;
        }
        p.close();
        // The query object is used again with new text, so it is closed first and the ids are
        // bound anew. Existing payment rows are replaced only when the orders have accepted
        // payments; otherwise they stay.
        p.setSql(QStringLiteral("select paymenttype,debit,duedate,refpayment from salesorderpayments where accepted=1 "
                                "and salesid in ") +
                 o.in + QStringLiteral(" order by transid"));
        bind(p, o.binds);
        p.open();
        if (!p.isEmpty() && sqlpaymentdetail->active()) {
            clearrows(sqlpaymentdetail);
            for (p.first(); !p.eof(); p.next())
                appendtakenpayment(static_cast<int>(num(&p, "paymenttype")), num(&p, "debit"),
                                   p.fieldByName(QStringLiteral("duedate"))->value(), str(&p, "refpayment"));
        }
    }

    const bool onebyone = ids.size() == 1;
    // A delivery order keeps ordinary and reward lines in one table, separated by a flag; here
    // they part again into the lines and the reward rows. A pass that finds nothing leaves its set
    // as it is, so a delivery without rewards does not clear reward rows already there.
    for (int reward = 0; reward <= 1; ++reward) {
        std::vector<tsourceline> lines = sourcelines(QStringLiteral("deliveryorderdetail"), ids, false,
                                                     QStringLiteral(" and a.reward=") + QString::number(reward));
        if (lines.empty())
            continue;
        if (!onebyone)
            lines = mergelines(lines);
        if (reward == 0) {
            clearrows(sqlsalesdetail);
            for (const tsourceline &s : lines)
                appendcopiedline(s, onebyone);
            continue;
        }
        // reward goods at their own cost price
        clearrows(sqlRewardDetail);
        // The line is taken by value because its price and amounts are rewritten.
        // appendcopiedreward() copies amounts without working them out, so gross and net are set
        // here and the tax is zero. A product that is not found gets price 0.
        for (tsourceline s : lines) {
            kit::SqlQuery c(QStringLiteral("sqlfindproduct2"), conn_);
            c.setSql(QStringLiteral("select costprice from product where id=:pid"));
            c.setParam(QStringLiteral("pid"), s.productid);
            c.open();
            s.price = c.isEmpty() ? 0 : num(&c, "costprice");
            s.grossamount = s.price * s.qty;
            s.salestax = 0;
            s.netamount = s.grossamount;
            s.taxid = 0;
            appendcopiedreward(s, onebyone);
        }
    }
    getsummary();
    return ttakeoverstatus::done;
}

ttakeoverstatus tsalesdocmodule::takeoverconsignment(bool copy)
{
    // Fills a sale with the goods of one consignment that are still open. The reference is a
    // single id, so it is trimmed but not split. An unknown consignment returns before the header
    // is put into edit mode.
    clearresult();
    const QString id = str(sqlsales, "orderid").trimmed();
    if (!mode_.consignsold || id.isEmpty())
        return ttakeoverstatus::notfound;
    kit::SqlQuery h(QStringLiteral("sqlsalesconsign"), conn_);
    h.setSql(QStringLiteral("select customerid,memo from salesconsign where salesid=:pid"));
    h.setParam(QStringLiteral("pid"), id);
    h.open();
    if (h.isEmpty())
        return ttakeoverstatus::notfound;
    if (!sqlsales->editing())
        sqlsales->edit();
    setfield(sqlsales, "customerid", str(&h, "customerid"));
    entercustomer();
    setfield(sqlsales, "memo", str(&h, "memo"));
    clearresult();
    // The goods query is refreshed before it is read, so the balances belong to the current state
    // and not to an earlier opening. With no open goods, or without copy, only the customer and
    // memo are taken and the existing lines stay.
    kit::SqlQuery *goods = consigngoods();
    goods->refresh();
    if (goods->isEmpty() || !copy) {
        getsummary();
        return ttakeoverstatus::done;
    }
    std::vector<tsourceline> lines;
    for (goods->first(); !goods->eof(); goods->next()) {
        tsourceline s;
        s.productid = str(goods, "productid");
        s.departement = str(goods, "departement");
        s.snproduct = str(goods, "snproduct");
        s.expireddate = goods->fieldByName(QStringLiteral("expireddate"))->value();
        // The quantity offered is the open balance, not what was first consigned, so goods already
        // returned or sold are not offered twice.
        s.qty = num(goods, "balance");
        s.unit = str(goods, "unit");
        s.price = num(goods, "price");
        lines.push_back(std::move(s));
    }
    clearrows(sqlsalesdetail);
    for (tsourceline &s : lines) {
        kit::SqlQuery n(QStringLiteral("sqlfindproduct"), conn_);
        n.setSql(QStringLiteral("select name from product where id=:pid"));
        n.setParam(QStringLiteral("pid"), s.productid);
        n.open();
        s.name = n.isEmpty() ? QString() : str(&n, "name");
        appendcopiedline(s, false);
    }
    getsummary();
    return ttakeoverstatus::done;
}

// Releasing what a save consumed

namespace {

// The lines' and reward rows' stock needs per product and departement, in
// default units (packages by their components).
std::map<std::pair<QString, QString>, double> documentneeds(kit::tmysqlconnection *conn, const UnitList &units,
                                                           const std::vector<kit::DataSet *> &sets)
{
    // Lines and reward rows of one product and department add up under one key. Rows without a
    // product, with a quantity of zero or less, or with an unknown product need nothing. The walk
    // moves the cursor of the data sets and leaves them at their end, so a caller must not rely on
    // the current row afterwards.
    std::map<std::pair<QString, QString>, double> needs;
    for (kit::DataSet *ds : sets) {
        if (!ds->active())
            continue;
        for (ds->first(); !ds->eof(); ds->next()) {
            const QString product = str(ds, "productid");
            const double qty = num(ds, "salesqty");
            if (product.isEmpty() || qty <= 0)
                continue;
            kit::SqlQuery p(QStringLiteral("sqlreleaseproduct"), conn);
            p.setSql(QStringLiteral("select category,defunit from product where id=:pid"));
            p.setParam(QStringLiteral("pid"), product);
            p.open();
            if (p.isEmpty())
                continue;
            const QString unit = str(ds, "unit"), defunit = str(&p, "defunit");
            const double ratio = unit == defunit ? 1 : getunitratio(units, unit, defunit);
            const QString dep = str(ds, "departement");
            const int category = static_cast<int>(num(&p, "category"));
            // Category 0 counts as itself: 2 boxes at a ratio of 12 need 24. Category 2 counts
            // only through its components: 2 packages with 3 pieces of a component each need 6 of
            // that component and nothing under the package's own id. A component is not broken
            // down further, and the remaining categories reserve nothing.
            if (category == 0) {
                needs[{product, dep}] += qty * ratio;
            } else if (category == 2) {
                kit::SqlQuery c(QStringLiteral("sqlreleasepackage"), conn);
                c.setSql(QStringLiteral("select productid,qty from productpackage where packageid=:pid"));
                c.setParam(QStringLiteral("pid"), product);
                c.open();
                for (c.first(); !c.eof(); c.next())
                    needs[{str(&c, "productid"), dep}] += num(&c, "qty") * qty * ratio;
            }
        }
    }
    return needs;
}

} // namespace

bool tsalesdocmodule::lockunused(const char *table, const QStringList &ids, const QStringList &ours)
{
    // Locks the rows of the listed documents and checks that this save may use them. It has to run
    // inside the save's transaction, since "for update" holds the rows only until that ends.
    // Documents in ours pass even when marked as used, because this document used them itself at
    // an earlier save.
    if (ids.isEmpty())
        return true;
    const tidlist l = bindids(ids, QStringLiteral("pid"));
    kit::SqlQuery q(QStringLiteral("sqlconsumed"), conn_);
    // held until the save ends: two stations never consume one document
    q.setSql(QStringLiteral("select salesid,kind from ") + L(table) + QStringLiteral(" where salesid in ") + l.in +
             QStringLiteral(" for update"));
    bind(q, l.binds);
    q.open();
    // The loop goes over the ids, not the rows found, so a document that no longer exists is
    // refused just like a used one.
    for (const QString &id : ids) {
        if (!q.locate(QStringLiteral("salesid"), id))
            return refuse(QStringLiteral("str_documentused"), id);
        if (num(&q, "kind") != 0 && !ours.contains(id))
            return refuse(QStringLiteral("str_documentused"), id);
    }
    return true;
}

QStringList tsalesdocmodule::storedreferences(const char *column) const
{
    // Reads the reference from the stored header row, so it shows the state of the last save and
    // is empty for a new document. During a save it must be called before the header is written;
    // afterwards the stored list would equal the current one and no order would count as newly
    // taken.
    kit::SqlQuery q(QStringLiteral("sqlstoredref"), conn_);
    q.setSql(QStringLiteral("select ") + L(column) + QStringLiteral(" as ref from ") + L(mode_.family->headertable) +
             QStringLiteral(" where salesid=:pid"));
    q.setParam(QStringLiteral("pid"), str(sqlsales, "salesid"));
    q.open();
    return q.isEmpty() ? QStringList() : splitids(str(&q, "ref"));
}

void tsalesdocmodule::storedreferences(QStringList &orders, QStringList &deliveryorders) const
{
    // The same reading for both reference columns in one query. Both lists are assigned in any
    // case, so nothing the caller had in them survives.
    kit::SqlQuery q(QStringLiteral("sqlstoredref"), conn_);
    q.setSql(QStringLiteral("select orderid,deliveryorderid from ") + L(mode_.family->headertable) +
             QStringLiteral(" where salesid=:pid"));
    q.setParam(QStringLiteral("pid"), str(sqlsales, "salesid"));
    q.open();
    orders = q.isEmpty() ? QStringList() : splitids(str(&q, "orderid"));
    deliveryorders = q.isEmpty() ? QStringList() : splitids(str(&q, "deliveryorderid"));
}

bool tsalesdocmodule::releasetakenover(tstockledger &ledger, bool keeporders, bool keepquotes)
{
    // Deals with the source documents at the save, by kind of document: a delivery order uses
    // sales orders, an order uses quotes, and an invoice uses sales orders and delivery orders.
    // False means refused. For an invoice this can come after orders were already released, as
    // delivery orders are checked last, so a refusal has to undo the whole save.
    if (mode_.isdelivery) {
        // The sales order this delivery order takes for the first time: its
        // row locked, refused when another document used it meanwhile; its
        // reservation freed (kept open: only what this delivery order takes
        // of it); marked used unless kept open. One taken before by this
        // delivery order was dealt with by that save.
        const QStringList stored = storedreferences("orderid");
        QStringList fresh;
        for (const QString &o : splitids(str(sqlsales, "orderid")))
            if (!stored.contains(o))
                fresh << o;
        if (fresh.isEmpty())
            return true;
        // No document is exempted here, because fresh already leaves out the orders this delivery
        // order had stored.
        if (!lockunused("salesorder", fresh, {}))
            return false;
        // Reservations are freed only when sales orders are set to reserve stock. The marking
        // further down does not depend on that setting.
        if (ctx_.salesordertoinventory) {
            if (keeporders) {
                // Only the detail lines are counted, since a delivery order keeps its reward goods
                // among them. The invoice branch below passes its separate reward rows too.
                auto needs = documentneeds(conn_, ctx_.units, {sqlsalesdetail});
                for (const QString &order : fresh)
                    ledger.releaseout(order, needs);
            } else {
                for (const QString &order : fresh)
                    ledger.removedocument(order);
            }
        }
        if (!keeporders)
            keptcounts::setkind(*conn_, QStringLiteral("salesorder"), QStringLiteral("salesid"), fresh, 1, 0);
        return true;
    }
    const bool invoice = mode_.isinvoice;
    if (!invoice) {
        // quotes taken into an order
        const QStringList quotes = splitids(str(sqlsales, "orderid"));
        // The stored reference is read only when quotes are named, which saves a query for an
        // order entered directly. Quotes taken by the last save are exempted, so saving the order
        // again does not refuse its own quotes.
        if (!lockunused("salesquote", quotes, quotes.isEmpty() ? QStringList() : storedreferences("orderid")))
            return false;
        if (!keepquotes)
            keptcounts::setkind(*conn_, QStringLiteral("salesquote"), QStringLiteral("salesid"), quotes, 1);
        return true;
    }
    // what the last save took over, read only when the invoice takes any
    const QStringList orders = mode_.consignsold ? QStringList() : splitids(str(sqlsales, "orderid"));
    const QStringList dos = splitids(str(sqlsales, "deliveryorderid"));
    QStringList storedorders, storeddos;
    if (!orders.isEmpty() || !dos.isEmpty())
        storedreferences(storedorders, storeddos);
    // The order a delivery order came from may have been closed by that
    // delivery order's save: it does not refuse the invoice of the delivery
    // order (one still open is closed as the user chooses).
    QStringList deliveredorders = storedorders;
    // Example: delivery order D came from order O, and its save marked O as used. An invoice
    // naming both would be refused because of O, so the orders named by D are added to the
    // exempted ones. storedorders itself stays unchanged, so O still counts as fresh unless an
    // earlier save of this invoice took it.
    if (!orders.isEmpty() && !dos.isEmpty()) {
        const tidlist l = bindids(dos, QStringLiteral("pid"));
        kit::SqlQuery q(QStringLiteral("sqldoorders"), conn_);
        q.setSql(QStringLiteral("select orderid from deliveryorder where salesid in ") + l.in);
        bind(q, l.binds);
        q.open();
        for (q.first(); !q.eof(); q.next())
            deliveredorders << splitids(str(&q, "orderid"));
    }
    if (!mode_.consignsold) {
        if (!lockunused("salesorder", orders, deliveredorders))
            return false;
        // An order the last save took over was dealt with by that save, as
        // the user chose then: a re-save or the later posting of a stored
        // sale neither frees its reservation again nor closes it.
        QStringList fresh;
        for (const QString &o : orders)
            if (!storedorders.contains(o))
                fresh << o;
        if (keeporders) {
            // the orders stay open: only what this invoice takes of their
            // reservation comes free, the rest stays reserved
            auto needs = documentneeds(conn_, ctx_.units, {sqlsalesdetail, sqlRewardDetail});
            for (const QString &order : fresh)
                ledger.releaseout(order, needs);
        } else {
            for (const QString &order : fresh)
                ledger.removedocument(order);
            // an order closed otherwise keeps its own kind
            keptcounts::setkind(*conn_, QStringLiteral("salesorder"), QStringLiteral("salesid"), fresh, 1, 0);
        }
    }
    // delivery orders: their stock rows go, they are used
    if (!lockunused("deliveryorder", dos, storeddos))
        return false;
    // Unlike the orders, delivery orders are not filtered to new ones: their ledger rows are
    // removed at each save of the invoice. There is no partial release either; a delivery order is
    // used whole.
    for (const QString &d : dos)
        ledger.removedocument(d);
    if (!dos.isEmpty()) {
        const tidlist l = bindids(dos, QStringLiteral("pid"));
        kit::SqlQuery q(QStringLiteral("sqldoused"), conn_);
        // The condition kind=0 leaves a delivery order that already has another kind as it is, so
        // saving again does not overwrite that mark.
        q.setSql(QStringLiteral("update deliveryorder set kind=1 where kind=0 and salesid in ") + l.in);
        bind(q, l.binds);
        q.execSql();
    }
    return true;
}

bool tsalesdocmodule::writeconsignment(const QDateTime &stamp, const QString &usercreate, const QString &useredit)
{
    // Records the sale as a kind 2 document of the consignment under the sale's own id, with
    // salesidref pointing to the consignment. Then it checks what is left open and sets or clears
    // the settled marks. The check reads the rows written just before, so a refusal comes after
    // writing and the caller has to undo the save.
    const QString id = str(sqlsales, "salesid");
    const QString consign = str(sqlsales, "orderid").trimmed();
    kit::SqlQuery q(QStringLiteral("sqlsalesconsign2"), conn_);
    // One statement serves the first save and later ones. On a repeated save usercreate is not
    // among the updated columns, so the first creator stays while useredit changes. The settled
    // marks are reset here and set again at the end if they still apply.
    q.setSql(QStringLiteral(
        "insert into salesconsign (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,ratedefault,"
        "rateused,memo,memoedit,division,printed,paidinfull,paidinfulldate,paidinfullref,usercreate,useredit) values "
        "(:pid,:pref,:pdate,:ptime,2,:pcustomer,:pcurr,:pratedefault,:prateused,:pmemo,:pmemoedit,:pdivision,1,0,null,'',"
        ":pusercreate,:puseredit) on duplicate key update salesidref=values(salesidref),salesdate=values(salesdate),"
        "salestime=values(salestime),kind=2,customerid=values(customerid),currtrans=values(currtrans),"
        "ratedefault=values(ratedefault),rateused=values(rateused),memo=values(memo),memoedit=values(memoedit),"
        "division=values(division),printed=1,paidinfull=0,paidinfulldate=null,paidinfullref='',"
        "useredit=values(useredit)"));
    q.setParam(QStringLiteral("pid"), id);
    q.setParam(QStringLiteral("pref"), consign);
    q.setParam(QStringLiteral("pdate"), documentdate());
    q.setParam(QStringLiteral("ptime"), documenttime());
    q.setParam(QStringLiteral("pcustomer"), str(sqlsales, "customerid"));
    q.setParam(QStringLiteral("pcurr"), str(sqlsales, "currtrans"));
    q.setParam(QStringLiteral("pratedefault"), num(sqlsales, "ratedefault"));
    q.setParam(QStringLiteral("prateused"), num(sqlsales, "rateused"));
    q.setParam(QStringLiteral("pmemo"), str(sqlsales, "memo"));
    q.setParam(QStringLiteral("pmemoedit"), str(sqlsales, "memoedit"));
    q.setParam(QStringLiteral("pdivision"), str(sqlsales, "division"));
    q.setParam(QStringLiteral("pusercreate"), usercreate);
    q.setParam(QStringLiteral("puseredit"), useredit);
    q.execSql();
    // The detail rows are deleted and written anew, so lines removed or changed in an edit leave
    // nothing behind that would count as sold.
    q.setSql(QStringLiteral("delete from salesconsigndetail where salesid=:pid"));
    q.setParam(QStringLiteral("pid"), id);
    q.execSql();

    // what this document sells of the consignment, in default units at
    // the price per default unit
    for (sqlsalesdetail->first(); !sqlsalesdetail->eof(); sqlsalesdetail->next()) {
        const QString product = str(sqlsalesdetail, "productid");
        kit::SqlQuery p(QStringLiteral("sqlconsignproduct"), conn_);
        p.setSql(QStringLiteral("select defunit from product where id=:pid"));
        p.setParam(QStringLiteral("pid"), product);
        p.open();
        if (p.isEmpty())
            continue;
        const QString unit = str(sqlsalesdetail, "unit"), defunit = str(&p, "defunit");
        double ratio = unit == defunit ? 1 : getunitratio(ctx_.units, unit, defunit);
        // Written as a negated test so that a value that is not a number falls back to 1 as well.
        // The price is divided by the ratio further down, so zero must not get through.
        if (!(ratio > 0))
            ratio = 1;
        // Example: 2 boxes at 120 with 12 pieces each are stored as 24 pieces at 10. The gross
        // amount is copied unchanged at 240 less whatever the line's own rule took off, and the
        // unit stored is the default one.
        const double qty = num(sqlsalesdetail, "salesqty") * ratio;
        kit::SqlQuery d(QStringLiteral("sqlsalesconsigndetail2"), conn_);
        d.setSql(QStringLiteral("insert into salesconsigndetail (transdate,salesid,salesidref,productid,snproduct,"
                                "expireddate,salesconsignqty,returnqty,salesqty,unit,price,grossamount,memo,"
                                "departement,usercreate,useredit) values (:pdate,:pid,:pref,:pproduct,:psn,:pexpiry,0,0,"
                                ":pqty,:punit,:pprice,:pgross,:pmemo,:pdep,:pusercreate,:puseredit)"));
        d.setParam(QStringLiteral("pdate"), stamp);
        d.setParam(QStringLiteral("pid"), id);
        d.setParam(QStringLiteral("pref"), consign);
        d.setParam(QStringLiteral("pproduct"), product);
        d.setParam(QStringLiteral("psn"), str(sqlsalesdetail, "snproduct"));
        d.setParam(QStringLiteral("pexpiry"), sqlsalesdetail->fieldByName(QStringLiteral("expireddate"))->value());
        d.setParam(QStringLiteral("pqty"), qty);
        d.setParam(QStringLiteral("punit"), defunit);
        d.setParam(QStringLiteral("pprice"), num(sqlsalesdetail, "price") / ratio);
        d.setParam(QStringLiteral("pgross"), num(sqlsalesdetail, "grossamount"));
        d.setParam(QStringLiteral("pmemo"), str(sqlsalesdetail, "memo"));
        d.setParam(QStringLiteral("pdep"), str(sqlsalesdetail, "departement"));
        d.setParam(QStringLiteral("pusercreate"), usercreate);
        d.setParam(QStringLiteral("puseredit"), useredit);
        d.execSql();
    }

    // More sold than was open: the sale is refused whole.
    const std::vector<tconsigngood> goods = consignopengoods(conn_, nullptr, consign, QString(), true);
    bool open = false;
    // The open quantities are read after this sale's rows were stored, so they already include it.
    // With 10 consigned and 12 sold, open is -2 and the message names the product and 2. The
    // margin of 0.0001 on both sides keeps rounding from unit conversion from refusing a sale or
    // holding a consignment open.
    for (const tconsigngood &g : goods) {
        if (g.open < -0.0001)
            return refuse(QStringLiteral("str_consignoversold"),
                          g.productid + QStringLiteral(": ") + QString::number(-g.open, 'g', 12));
        open = open || g.open > 0.0001;
    }
    // Settled when nothing is left open; open again (an edit selling
    // less), no document of it is marked.
    if (open) {
        // Only rows still marked as settled are touched. This is the way back when an edited sale
        // gives up goods after the consignment had been closed.
        q.setSql(QStringLiteral("update salesconsign set paidinfull=0,paidinfulldate=null,paidinfullref='' where "
                                "salesidref=:pref and paidinfull<>0"));
        q.setParam(QStringLiteral("pref"), consign);
        q.execSql();
        return true;
    }
    // Marks this sale and the other documents sharing its salesidref together, with this sale as
    // the settling reference, so that they carry the same state.
    q.setSql(QStringLiteral("update salesconsign set paidinfull=1,paidinfulldate=:pdate,paidinfullref=:pid where "
                            "salesid=:pid or salesidref=:pref"));
    q.setParam(QStringLiteral("pdate"), stamp.date());
    q.setParam(QStringLiteral("pid"), id);
    q.setParam(QStringLiteral("pref"), consign);
    q.execSql();
    return true;
}

bool tsalesdocmodule::salesmantocustomer()
{
    // Tells whether the document's division passes the salesman on to the customer. A division
    // that is not found counts as no.
    kit::SqlQuery q(QStringLiteral("sqldivision"), conn_);
    q.setSql(QStringLiteral("select updlastsalesmanidtocust from division where id=:pid"));
    q.setParam(QStringLiteral("pid"), str(sqlsales, "division"));
    q.open();
    return !q.isEmpty() && num(&q, "updlastsalesmanidtocust") != 0;
}

void tsalesdocmodule::updatedefaultsalesman(int switchon)
{
    // A negative switchon asks the division's setting, 0 means no, and a positive value means yes
    // whatever the division says. A document without a salesman changes nothing, so the customer's
    // default is never overwritten with an empty one. The salesman is tested first, which spares
    // the division query in that case.
    if (str(sqlsales, "salesmanid").isEmpty() || !(switchon < 0 ? salesmantocustomer() : switchon != 0))
        return;
    kit::SqlQuery q(QStringLiteral("sqldivision"), conn_);
    q.setSql(QStringLiteral("update customer set defsalesmanid=:psalesman where id=:pid"));
    q.setParam(QStringLiteral("psalesman"), str(sqlsales, "salesmanid"));
    q.setParam(QStringLiteral("pid"), str(sqlsales, "customerid"));
    q.execSql();
}
