/*
 * Reads purchase orders, goods receipts or requisitions into one set of sources for a new
 * document. The headers are checked first, then the down payments of the orders behind them, and
 * only when both pass are lines, rewards, extra taxes, expenses and points read. A refusal returns
 * early with its state and the number concerned. The queries share one bound list of ids, and a
 * single document is read row by row where several are summed or merged. Nothing is written or
 * locked here.
 */
#include "purchasing/engine/purchasetakeover.h"

#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"

#include <map>
#include <tuple>

namespace {

// An absent column reads like a null one, as empty text. The line reader depends on this, since
// its select leaves out discount and price columns for some kinds of source.
QString str(kit::DataSet &ds, const char *name)
{
    kit::Field *f = ds.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asString() : QString();
}

// Gives 0 for a null or absent column, so valuedisc is 0 for orders, whose select does not name
// it.
double num(kit::DataSet &ds, const char *name)
{
    kit::Field *f = ds.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asFloat() : 0;
}

int integer(kit::DataSet &ds, const char *name)
{
    kit::Field *f = ds.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asInteger() : 0;
}

// The ids bound: "(:psrc0,:psrc1)".
struct tbound {
    QString in;
    QVariantMap binds;
};

// The ids travel as parameters and only the generated names enter the SQL text. The list must not
// be empty, as "in ()" is not valid in MySQL; both callers return before this on an empty list.
tbound bindids(const QStringList &ids)
{
    tbound b;
    QStringList names;
    for (int i = 0; i < ids.size(); ++i) {
        const QString n = QStringLiteral("psrc") + QString::number(i);
        names << QStringLiteral(":") + n;
        // The key has no colon, unlike the placeholder in the SQL text.
        b.binds.insert(n, ids.at(i));
    }
    b.in = QStringLiteral("(") + names.join(u',') + QStringLiteral(")");
    return b;
}

void openwith(kit::SqlQuery &q, const QString &sql, const tbound &b)
{
    q.setSql(sql);
    for (auto it = b.binds.begin(); it != b.binds.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
}

// Table names cannot be bound as parameters, so they are joined into the SQL; they come only from
// the fixed names in tablesof. A null rewards means there is no separate reward table.
struct ttables {
    const char *header, *lines, *rewards;
};

ttables tablesof(tpurchasesourcekind kind)
{
    switch (kind) {
    case tpurchasesourcekind::orders:
        return {"purchaseorder", "purchaseorderdetail", "purchaseorderrewarddetail"};
    // Receipts keep goods and rewards in one table, told apart by its reward column, so rewards is
    // null here although receipts can have them.
    case tpurchasesourcekind::receipts:
        return {"goodsreceipt", "goodsreceiptdetail", nullptr};
    case tpurchasesourcekind::requisitions:
        break;
    }
    return {"purchaserequisition", "purchaserequisitiondetail", nullptr};
}

// The down payments of orders, accepted or not yet.
std::vector<tpurchasepaysource> payments(kit::tmysqlconnection &conn, const QStringList &orders, int accepted)
{
    std::vector<tpurchasepaysource> out;
    if (orders.isEmpty())
        return out;
    const tbound b = bindids(orders);
    kit::SqlQuery q(QStringLiteral("sqlorderpayment"), &conn);
    // One order gives its payments row by row in stored order. Several are grouped, and payments
    // alike in type, reference, due date and discount percent become one: debits of 100 and 50
    // come out as 150.
    openwith(q,
             orders.size() == 1
                 ? QStringLiteral("select duedate,accepted,paymenttype,refpayment,debit,discountpercent from "
                                  "purchaseorderpayments where purchaseid in ") +
                       b.in + QStringLiteral(" and accepted=") + QString::number(accepted) +
                       QStringLiteral(" order by transid")
                 : QStringLiteral("select duedate,accepted,paymenttype,refpayment,sum(debit) as debit,"
                                  "discountpercent from purchaseorderpayments where purchaseid in ") +
                       b.in + QStringLiteral(" and accepted=") + QString::number(accepted) +
                       QStringLiteral(" group by paymenttype,refpayment,duedate,accepted,discountpercent "
                                      "order by paymenttype"),
             b);
    for (q.first(); !q.eof(); q.next()) {
        tpurchasepaysource p;
        p.duedate = q.fieldByName(QStringLiteral("duedate"))->value();
        p.accepted = integer(q, "accepted");
        p.paymenttype = integer(q, "paymenttype");
        p.refpayment = str(q, "refpayment");
        p.debit = num(q, "debit");
        p.discountpercent = num(q, "discountpercent");
        out.push_back(p);
    }
    return out;
}

} // namespace

// The order of steps matters: the header checks fix the supplier and leave the cursor to be reset,
// the header gives the order behind a receipt, and that order decides which down payments are
// tested. On a refusal the lines are still empty, but the header may already be filled when a down
// payment is the cause.
tpurchasesources readpurchasesources(kit::tmysqlconnection &conn, tpurchasesourcekind kind, const QStringList &ids,
                                     const tpurchasetaker &taker)
{
    // The state starts as notfound, so the plain returns below, for an empty list or an unknown
    // number, report that without setting it.
    tpurchasesources r;
    if (ids.isEmpty())
        return r;
    const ttables t = tablesof(kind);
    const tbound b = bindids(ids);

    // The headers: every number a document, open (or this document's),
    // of one supplier and of the document's division.
    kit::SqlQuery h(QStringLiteral("sqlorder"), &conn);
    openwith(h, QStringLiteral("select * from ") + QLatin1String(t.header) + QStringLiteral(" where purchaseid in ") +
                    b.in,
             b);
    QString supplier = taker.supplier;
    // Ids are checked in the order given and the first that fails decides the result, even if
    // later ones would fail for another reason.
    for (const QString &id : ids) {
        if (!h.locate(QStringLiteral("purchaseid"), id))
            return r; // notfound
        // A kind other than 0 marks a source already taken. One that this document took itself
        // passes, or editing a saved document would refuse its own sources.
        if (integer(h, "kind") != 0 && !taker.ours.contains(id)) {
            r.state = tpurchasesources::tstate::used;
            r.refused = id;
            return r;
        }
        const QString s = str(h, "supplierid");
        // Without a supplier from the taker, the first source sets it for the rest: with S1, S1,
        // S2 the third is refused. An empty division in the taker skips the division check.
        if (supplier.isEmpty())
            supplier = s;
        if (s != supplier || (!taker.division.isEmpty() && str(h, "division") != taker.division)) {
            r.state = tpurchasesources::tstate::otherparty;
            r.refused = id;
            return r;
        }
    }
    // The loop left the cursor on the last id. It goes back to the first, because both the header
    // copy and the orderid read below use the current row.
    h.locate(QStringLiteral("purchaseid"), ids.first());
    for (int i = 0; i < h.fieldCount(); ++i) {
        kit::Field *f = h.fields().at(i);
        r.header.insert(f->name(), f->value());
    }

    // The orders whose down payments come along: those taken over, or the
    // order the first receipt came from.
    QStringList orders;
    if (kind == tpurchasesourcekind::orders)
        orders = ids;
    // Only the first receipt's order counts, even when several receipts are taken. A receipt
    // without an order brings no down payments.
    if (kind == tpurchasesourcekind::receipts) {
        r.orderid = str(h, "orderid");
        if (!r.orderid.isEmpty())
            orders << r.orderid;
    }
    if (!orders.isEmpty()) {
        // A single down payment not yet accepted refuses the whole take-over. The number reported
        // is that of the orders, also when receipts were asked for.
        if (!payments(conn, orders, 0).empty()) {
            r.state = tpurchasesources::tstate::notaccepted;
            r.refused = orders.join(u';');
            return r;
        }
        r.payments = payments(conn, orders, 1);
    }

    // Lines, one document's one by one with their memos, several merged.
    const bool one = ids.size() == 1;
    // Reads one table of lines for all ids; the filter splits receipts into goods and rewards. The
    // columns asked for depend on the kind: requisitions have no price or tax, rewards no
    // discount, and valuedisc is read for receipts' goods alone.
    auto readlines = [&](const char *table, const QString &filter, bool reward) {
        std::vector<tsourceline> out;
        if (!table)
            return out;
        const bool priced = kind != tpurchasesourcekind::requisitions;
        const bool discounted = priced && !reward;
        kit::SqlQuery q(QStringLiteral("sqlorderdetail"), &conn);
        // The left join keeps a line whose product no longer exists; its name and default unit are
        // then empty.
        openwith(q,
                 QStringLiteral("select a.purchaseid,a.productid,p.name,p.defunit,p.costprice,a.snproduct,"
                                "a.expireddate,a.purchaseqty,a.unit,a.memo,a.departement") +
                     (priced ? QStringLiteral(",a.price,a.taxid") : QString()) +
                     (discounted ? QStringLiteral(",a.percentdisc") : QString()) +
                     (discounted && kind == tpurchasesourcekind::receipts ? QStringLiteral(",a.valuedisc")
                                                                          : QString()) +
                     QStringLiteral(" from ") + QLatin1String(table) +
                     QStringLiteral(" a left join product p on p.id=a.productid where a.purchaseid in ") + b.in +
                     filter + QStringLiteral(" order by a.transid"),
                 b);
        for (q.first(); !q.eof(); q.next()) {
            tsourceline l;
            l.order = str(q, "purchaseid");
            l.productid = str(q, "productid");
            l.name = str(q, "name");
            l.snproduct = str(q, "snproduct");
            l.expireddate = q.fieldByName(QStringLiteral("expireddate"))->value();
            l.qty = num(q, "purchaseqty");
            l.unit = str(q, "unit");
            // Merged lines come from different documents, so no single memo would fit and it is
            // left empty.
            l.memo = one ? str(q, "memo") : QString();
            l.departement = str(q, "departement");
            const QString defunit = str(q, "defunit");
            const double ratio = l.unit == defunit ? 1 : unitRatio(taker.units, l.unit, defunit);
            // An unknown conversion counts as 1, so the ratio handed on is always above 0.
            l.ratio = ratio > 0 ? ratio : 1;
            if (priced) {
                l.price = num(q, "price");
                l.taxid = integer(q, "taxid");
                l.percentdisc = str(q, "percentdisc");
                l.valuedisc = num(q, "valuedisc");
            } else {
                // a requisition is priced at the product's cost, in the
                // document's currency and the line's unit
                l.price = num(q, "costprice") * taker.ratetoused * ratio;
            }
            // The gross amount is taken before any discount.
            l.grossamount = l.price * l.qty;
            out.push_back(l);
        }
        return one ? out : mergelines(out);
    };
    if (kind == tpurchasesourcekind::receipts) {
        r.lines = readlines(t.lines, QStringLiteral(" and a.reward=0"), false);
        r.rewards = readlines(t.lines, QStringLiteral(" and a.reward=1"), true);
    } else {
        r.lines = readlines(t.lines, QString(), false);
        r.rewards = readlines(t.rewards, QString(), true);
    }

    // Extra taxes, expenses and points are read for orders alone; for the other kinds these stay
    // empty and points unset.
    if (kind == tpurchasesourcekind::orders) {
        kit::SqlQuery x(QStringLiteral("sqlordertax"), &conn);
        openwith(x,
                 one ? QStringLiteral("select productid,purchaseqty,unit,grossamount,taxid,purchasetax from "
                                      "purchaseorderextratax where purchaseid in ") +
                           b.in + QStringLiteral(" order by transid")
                     : QStringLiteral("select productid,sum(purchaseqty) as purchaseqty,max(unit) as unit,"
                                      "sum(grossamount) as grossamount,taxid,sum(purchasetax) as purchasetax from "
                                      "purchaseorderextratax where purchaseid in ") +
                           b.in + QStringLiteral(" group by productid,grossamount,taxid order by productid"),
                 b);
        // The values follow the field order of tpurchaseextrasource, not the column order of the
        // select, so a change to the struct must be repeated here.
        for (x.first(); !x.eof(); x.next())
            r.extras.push_back({str(x, "productid"), str(x, "unit"), num(x, "purchaseqty"), num(x, "grossamount"),
                                num(x, "purchasetax"), integer(x, "taxid")});
        kit::SqlQuery e(QStringLiteral("sqlorderexpenses"), &conn);
        openwith(e,
                 one ? QStringLiteral("select purchaseexpid,debit,memo from purchaseorderexpensesdetail where "
                                      "purchaseid in ") +
                           b.in + QStringLiteral(" order by transid")
                     : QStringLiteral("select purchaseexpid,sum(debit) as debit,'' as memo from "
                                      "purchaseorderexpensesdetail where purchaseid in ") +
                           b.in + QStringLiteral(" group by purchaseexpid order by purchaseexpid"),
                 b);
        for (e.first(); !e.eof(); e.next())
            r.expenses.push_back({integer(e, "purchaseexpid"), num(e, "debit"), str(e, "memo")});
        kit::SqlQuery p(QStringLiteral("sqlorderpoint"), &conn);
        openwith(p, QStringLiteral("select sum(qtyin) as qtyin from purchaseorderpoint where purchaseid in ") + b.in,
                 b);
        // A sum over no rows still returns one row, holding null, so the null test is what tells
        // no points apart from a total of 0.
        if (!p.isEmpty() && !p.fieldByName(QStringLiteral("qtyin"))->isNull())
            r.points = num(p, "qtyin");
    }
    r.state = tpurchasesources::tstate::done;
    return r;
}
