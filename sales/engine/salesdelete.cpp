// Deleting saved sales documents and removing lines (see salesdelete.h).
#include "sales/engine/salesdelete.h"

#include "app/dmcustomerbalance.h"
#include "app/keptbalances.h"
#include "app/keptcounts.h"
#include "app/logtransactions.h"
#include "app/productquery.h"
#include "ledger/stock/fifostock.h"
#include "ledger/stock/stockledger.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "sales/engine/fieldvalues.h"
#include "sales/engine/salesdocmodule.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <iterator>
#include <map>
#include <tuple>

using namespace salesfields;

namespace {

QStringList ids(const QString &text)
{
    QStringList out;
    for (const QString &id : text.split(u';', Qt::SkipEmptyParts))
        if (!id.trimmed().isEmpty())
            out << id.trimmed();
    out.removeDuplicates();
    return out;
}

// "(:p0,:p1)" with the values bound on q.
QString inlist(const QStringList &values, const QString &prefix)
{
    QStringList names;
    for (int i = 0; i < values.size(); ++i)
        names << QStringLiteral(":") + prefix + QString::number(i);
    return QStringLiteral("(") + names.join(u',') + QStringLiteral(")");
}

void bindlist(kit::SqlQuery &q, const QStringList &values, const QString &prefix)
{
    for (int i = 0; i < values.size(); ++i)
        q.setParam(prefix + QString::number(i), values.at(i));
}

QStringList column(kit::SqlQuery &q, const char *name)
{
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << str(&q, name);
    out.removeDuplicates();
    return out;
}

} // namespace

QString tsalesdocmodule::deleterightneeded() const
{
    const bool own = str(sqlsales, "usercreate") == ctx_.userid;
    const QString r = salesright(mode_, own ? "005" : "006");
    return righton(r) ? QString() : r;
}

tlinkedtransactions tsalesdocmodule::linkedtransactions() const
{
    if (!sqlsales->active() || sqlsales->isEmpty())
        return {};
    return linkedtransactions(str(sqlsales, "salesid"));
}

tlinkedtransactions tsalesdocmodule::linkedtransactions(const QString &id) const
{
    tlinkedtransactions l;
    // the window lists them for invoices, quotes and rental payments only
    if (mode_.isorder || mode_.isdelivery)
        return l;
    const tdocfamily &f = *mode_.family;
    kit::SqlQuery q(QStringLiteral("sqlsalesreturn"), conn_);
    q.setSql(QStringLiteral("select salesid from ") + L(f.headertable) +
             QStringLiteral(" where salesidref=:pid and salesid<>:pid and kind=1 order by salesid"));
    q.setParam(QStringLiteral("pid"), id);
    q.open();
    l.returns = column(q, "salesid");
    q.close();
    q.setSql(QStringLiteral("select salesid from ") + L(f.paymenttable) +
             QStringLiteral(" where salesidref=:pid and salesid<>:pid order by salesid"));
    q.setParam(QStringLiteral("pid"), id);
    q.open();
    l.payments = column(q, "salesid");
    q.close();
    q.setSql(QStringLiteral("select salesid from ") + L(f.expensetable) +
             QStringLiteral(" where salesidref=:pid and salesid<>:pid order by salesid"));
    q.setParam(QStringLiteral("pid"), id);
    q.open();
    l.expenses = column(q, "salesid");
    return l;
}

// Writes the stock rows of an opened document again: what its lines still
// need, first in, first out as of its own date; what the stock no longer
// holds stays out.
void tsalesdocmodule::restorestock(tstockledger &ledger, const QString &transid, const QDateTime &at,
                                   const QString &division, const std::vector<tsourceline> &lines, int code)
{
    tfifolots taken;
    std::vector<tstockrow> rows;
    auto take = [&](const QString &product, const QString &dep, const QString &sn, const QVariant &expiry,
                    double qty, const QString &defunit) {
        tfifoneed n;
        n.place.productid = product;
        n.place.division = division;
        n.place.departement = dep;
        n.place.at = at;
        n.place.owntransid = transid;
        n.place.exclusion = stockexclusion(ctx_.salesordertoinventory, ctx_.protectbeforepurchase);
        n.snproduct = sn;
        n.unit = defunit;
        n.defunit = defunit;
        n.qty = qty;
        n.lock = true;
        tfifoout out = fifostockout(ledger, taken, n, ctx_.units);
        if (out.status == tfifostatus::shortage && qty - out.missing > 0) {
            n.qty = qty - out.missing;
            out = fifostockout(ledger, taken, n, ctx_.units);
        }
        if (!out.ok())
            return;
        tstockrow row;
        row.transid = transid;
        row.transdate = at;
        row.division = division;
        row.departement = dep;
        row.productid = product;
        row.snproduct = sn;
        row.expireddate = expiry.toDate();
        row.transtype = code;
        row.usercreate = ctx_.userid;
        appendstockrows(out, row, rows);
    };
    for (const tsourceline &l : lines) {
        kit::SqlQuery p(QStringLiteral("sqlrestoreproduct"), conn_);
        p.setSql(QStringLiteral("select category,defunit from product where id=:pid"));
        p.setParam(QStringLiteral("pid"), l.productid);
        p.open();
        if (p.isEmpty() || l.qty <= 0)
            continue;
        const QString defunit = str(&p, "defunit");
        const int category = static_cast<int>(num(&p, "category"));
        if (category == 0) {
            take(l.productid, l.departement, l.snproduct, l.expireddate, l.qty * l.ratio, defunit);
        } else if (category == 2) {
            kit::SqlQuery c(QStringLiteral("sqlrestorepackage"), conn_);
            c.setSql(QStringLiteral("select a.productid,a.qty,b.defunit from productpackage a join product b on "
                                    "b.id=a.productid where a.packageid=:pid order by a.productid"));
            c.setParam(QStringLiteral("pid"), l.productid);
            c.open();
            for (c.first(); !c.eof(); c.next())
                take(str(&c, "productid"), l.departement, QString(), QVariant(), num(&c, "qty") * l.qty * l.ratio,
                     str(&c, "defunit"));
        }
    }
    ledger.write(rows);
}

// The documents this one consumed are open again, with their stock.
void tsalesdocmodule::reopenconsumed(tstockledger &ledger)
{
    const bool invoice = mode_.isinvoice;
    const QStringList taken = ids(str(sqlsales, "orderid"));
    kit::SqlQuery q(QStringLiteral("sqlreopen"), conn_);
    if (!invoice) {
        if (taken.isEmpty())
            return;
        keptcounts::setkind(*conn_, QStringLiteral("salesquote"), QStringLiteral("salesid"), taken, 0);
        return;
    }
    auto header = [this](const char *table, const QString &id, QDateTime &at, QString &division) {
        kit::SqlQuery h(QStringLiteral("sqlreopenheader"), conn_);
        h.setSql(QStringLiteral("select salesdate,salestime,division from ") + L(table) +
                 QStringLiteral(" where salesid=:pid"));
        h.setParam(QStringLiteral("pid"), id);
        h.open();
        if (h.isEmpty())
            return false;
        at = QDateTime(h.fieldByName(QStringLiteral("salesdate"))->asDate(),
                       h.fieldByName(QStringLiteral("salestime"))->value().toTime());
        division = str(&h, "division");
        return true;
    };
    if (!mode_.consignsold && !taken.isEmpty()) {
        keptcounts::setkind(*conn_, QStringLiteral("salesorder"), QStringLiteral("salesid"), taken, 0);
        if (ctx_.salesordertoinventory) {
            // goods of an order that left on a delivery order are the
            // delivery order's stock rows instead
            QStringList delivered;
            const QStringList dos = ids(str(sqlsales, "deliveryorderid"));
            if (!dos.isEmpty()) {
                kit::SqlQuery o(QStringLiteral("sqldeliveredorders"), conn_);
                o.setSql(QStringLiteral("select orderid from deliveryorder where salesid in ") +
                         inlist(dos, QStringLiteral("p")));
                bindlist(o, dos, QStringLiteral("p"));
                o.open();
                for (o.first(); !o.eof(); o.next())
                    delivered += ids(str(&o, "orderid"));
            }
            // what the orders still reserve: their lines less what the other
            // invoices of them took
            const std::map<QString, tqtymap> invoiced = invoicedoforders(taken);
            for (const QString &order : taken) {
                if (delivered.contains(order))
                    continue;
                QDateTime at;
                QString division;
                if (!header("salesorder", order, at, division))
                    continue;
                ledger.removedocument(order);
                restorestock(ledger, order, at, division,
                             remaininglines(sourcelines(QStringLiteral("salesorderdetail"), {order}, false), invoiced),
                             stockcode::salesorder);
                restorestock(ledger, order, at, division,
                             sourcelines(QStringLiteral("salesorderrewarddetail"), {order}, true),
                             stockcode::salesorderreward);
            }
        }
    }
    const QStringList dos = ids(str(sqlsales, "deliveryorderid"));
    if (!dos.isEmpty()) {
        q.setSql(QStringLiteral("update deliveryorder set kind=0 where salesid in ") + inlist(dos, QStringLiteral("p")));
        bindlist(q, dos, QStringLiteral("p"));
        q.execSql();
        for (const QString &d : dos) {
            QDateTime at;
            QString division;
            if (!header("deliveryorder", d, at, division))
                continue;
            ledger.removedocument(d);
            restorestock(ledger, d, at, division, sourcelines(QStringLiteral("deliveryorderdetail"), {d}, false),
                         stockcode::deliveryorder);
        }
    }
}

void tsalesdocmodule::reserveagain(const QString &id)
{
    const QStringList orders = ids(str(sqlsales, "orderid"));
    if (orders.isEmpty())
        return;
    tstockledger ledger(*conn_);
    const std::vector<tsourceline> delivered = sourcelines(QStringLiteral("deliveryorderdetail"), {id}, false);
    for (const QString &order : orders) {
        kit::SqlQuery h(QStringLiteral("sqlopenorder"), conn_);
        h.setSql(QStringLiteral("select salesdate,salestime,division from salesorder where salesid=:pid and kind=0 "
                                "for update"));
        h.setParam(QStringLiteral("pid"), order);
        h.open();
        if (h.isEmpty())
            continue;
        const QDateTime at(h.fieldByName(QStringLiteral("salesdate"))->asDate(),
                           h.fieldByName(QStringLiteral("salestime"))->value().toTime());
        const QString division = str(&h, "division");
        QStringList ordered;
        for (const tsourceline &l : sourcelines(QStringLiteral("salesorderdetail"), {order}, false))
            ordered << l.productid;
        // what the order's rows reserve now, per product, place and serial
        std::map<std::tuple<QString, QString, QString>, std::pair<double, QVariant>> reserved;
        for (const tstockrow &r : ledger.documentrows(order)) {
            if (r.transtype != stockcode::salesorder)
                continue;
            auto &[qty, expiry] = reserved[{r.productid, r.departement, r.snproduct}];
            qty += r.invout - r.invin;
            if (r.expireddate.isValid())
                expiry = r.expireddate;
        }
        std::vector<tsourceline> lines;
        for (const auto &[key, held] : reserved) {
            if (held.first <= 0)
                continue;
            tsourceline l;
            l.productid = std::get<0>(key);
            l.departement = std::get<1>(key);
            l.snproduct = std::get<2>(key);
            l.expireddate = held.second;
            l.qty = held.first;
            lines.push_back(l);
        }
        for (const tsourceline &l : delivered)
            if (ordered.contains(l.productid))
                lines.push_back(l);
        ledger.removedocument(order, {stockcode::salesorder});
        restorestock(ledger, order, at, division, lines, stockcode::salesorder);
    }
}

bool tsalesdocmodule::deletedocument(const QString &total)
{
    clearresult();
    if (!sqlsales->active() || sqlsales->isEmpty())
        return false;
    try {
        deleting_ = linkedtransactions();
    } catch (const kit::DatabaseError &e) {
        // the connection went before anything was deleted: told, and the
        // next attempt reconnects
        deleting_ = {};
        return refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(e.what()));
    }
    return tdocmodule::deletedocument(auditvalues(total));
}

// Inside the engine's delete, after the audit row and the document's own
// stock rows and journal lines: the later transactions' rows, the
// sub-tables, the down payments used, the giros, the consignment sold
// from, and the documents it consumed opened again.
void tsalesdocmodule::deletelines(const QString &id)
{
    const tdocfamily &f = *mode_.family;
    // the headers it deletes (its returns with it), for their counts
    deletingcounts_ =
        keptcounts::stored(*conn_, L(f.headertable), L(f.idcolumn), QStringList{id} + deleting_.returns);
    deletingdocuments_ = keptbalances::documentsof(
        *conn_, keptbalances::tside::sales,
        QStringList{id} + deleting_.returns + deleting_.payments + deleting_.expenses);
    if (mode_.isdelivery) {
        // A sales order it was taken from and that was left open reserves
        // again what this delivery order took of its reservation: the
        // order's stock rows are written anew for what they still reserve
        // and this delivery order's lines of the order's goods, first in
        // first out as of the order's date (what the stock no longer holds
        // stays out). An order marked used keeps its mark, without stock.
        if (ctx_.salesordertoinventory)
            reserveagain(id);
        // its lines
        kit::SqlQuery q(QStringLiteral("sqldelete"), conn_);
        q.setSql(QStringLiteral("delete from ") + L(f.detailtable) + QStringLiteral(" where salesid=:pid"));
        q.setParam(QStringLiteral("pid"), id);
        q.execSql();
        return;
    }
    const tlinkedtransactions &linked = deleting_;
    const QStringList a = QStringList{id} + linked.returns;
    const QStringList b = QStringList{id} + linked.payments;
    const QStringList c = QStringList{id} + linked.expenses;
    QStringList others = linked.returns + linked.payments + linked.expenses;
    others.removeDuplicates();
    others.removeAll(id);
    auto run = [this](const QString &sql, const QStringList &values) {
        kit::SqlQuery q(QStringLiteral("sqldelete"), conn_);
        q.setSql(sql + inlist(values, QStringLiteral("p")));
        bindlist(q, values, QStringLiteral("p"));
        q.execSql();
    };
    const QString where = QStringLiteral(" where ") + L(f.detailidcolumn) + QStringLiteral(" in ");
    tstockledger ledger(*conn_);
    if (!linked.returns.isEmpty())
        ledger.removedocuments(linked.returns);
    for (const char *table : {f.detailtable, f.extrataxtable, f.pointtable, f.rewardtable})
        run(QStringLiteral("delete from ") + L(table) + where, a);
    run(QStringLiteral("delete from ") + L(f.paymenttable) + where, b);
    run(QStringLiteral("delete from ") + L(f.expensetable) + where, c);
    if (!others.isEmpty())
        removejournals(*conn_, others);
    // Only the down payments the documents used (kind 1): a down payment
    // received (kind 0) is a document of its own, whatever its number.
    run(QStringLiteral("delete from customerdp where kind=1 and id in "), QStringList{id} + others);
    run(QStringLiteral("delete from customergiro where transid in "), {id});
    // the returns of the invoice go whole: their giros and headers too
    if (!linked.returns.isEmpty()) {
        run(QStringLiteral("delete from customergiro where transid in "), linked.returns);
        run(QStringLiteral("delete from ") + L(f.headertable) + QStringLiteral(" where kind=1 and ") +
                L(f.idcolumn) + QStringLiteral(" in "),
            linked.returns);
    }
    if (mode_.isreturn) {
        // the invoice is open again only where this return marked it paid
        const QString invoice = str(sqlsales, "salesidref").trimmed();
        if (!invoice.isEmpty() && invoice != id) {
            kit::SqlQuery q(QStringLiteral("sqlupdateinvoice"), conn_);
            q.setSql(QStringLiteral("update sales set paidinfull=0,paidinfulldate=null,paidinfullref='' where "
                                    "salesid=:pinvoice and paidinfullref=:pid"));
            q.setParam(QStringLiteral("pinvoice"), invoice);
            q.setParam(QStringLiteral("pid"), id);
            q.execSql();
            // Whatever marked it (a later payment too): the invoice this
            // return lowered is open again once the return goes, and an
            // open invoice is not paid in full.
            reopenifopen(invoice, id, 0);
        }
    }
    if (mode_.consignsold) {
        run(QStringLiteral("delete from salesconsigndetail where salesid in "), {id});
        run(QStringLiteral("delete from salesconsign where salesid in "), {id});
        const QString consign = str(sqlsales, "orderid").trimmed();
        if (!consign.isEmpty())
            run(QStringLiteral("update salesconsign set paidinfull=0,paidinfulldate=null,paidinfullref='' where "
                               "salesidref in "),
                {consign});
    }
    reopenconsumed(ledger);
}

void tsalesdocmodule::reopenifopen(const QString &invoice, const QString &leaveout, double lowered)
{
    kit::SqlQuery m(QStringLiteral("sqlinvoicemark"), conn_);
    m.setSql(QStringLiteral("select paidinfull,paidinfulldate,paidinfullref from sales where salesid=:pid for update"));
    m.setParam(QStringLiteral("pid"), invoice);
    m.open();
    if (m.isEmpty() || m.field(0)->asInteger() == 0)
        return;
    const QVariant date = m.field(1)->value();
    const QString ref = m.field(2)->asString();
    m.close();
    // The balance counts open documents only: it is read with the mark off.
    auto mark = [&](int paid, const QVariant &day, const QString &by) {
        kit::SqlQuery u(QStringLiteral("sqlupdateinvoice"), conn_);
        u.setSql(QStringLiteral("update sales set paidinfull=:ppaid,paidinfulldate=:pdate,paidinfullref=:pref where "
                                "salesid=:pid"));
        u.setParam(QStringLiteral("ppaid"), paid);
        u.setParam(QStringLiteral("pdate"), day);
        u.setParam(QStringLiteral("pref"), by);
        u.setParam(QStringLiteral("pid"), invoice);
        u.execSql();
    };
    mark(0, QVariant(), QString());
    const double open = balances_->balance(QString(), invoice, leaveout, QString(), QString(), nullptr, false, 1,
                                           str(sqlsales, "currtrans"));
    if (open - lowered <= 0.0001)
        mark(1, date, ref); // settled still: the mark stays as it was
}

void tsalesdocmodule::deleteheader(const QString &id)
{
    tdocmodule::deleteheader(id);
    keptbalances::keep(*conn_, keptbalances::tside::sales, deletingdocuments_);
    keptcounts::change(*conn_, L(mode_.family->headertable), deletingcounts_, {});
}

bool tsalesdocmodule::deletechecks()
{
    deletingrows_.clear();
    if (!mode_.isreturn)
        return true;
    const QString id = str(sqlsales, "salesid");
    // the invoice first, as a save of a return against it does
    const QString invoice = str(sqlsales, "salesidref").trimmed();
    if (!invoice.isEmpty() && invoice != id) {
        kit::SqlQuery q(QStringLiteral("sqlreturn"), conn_);
        q.setSql(QStringLiteral("select salesid from sales where salesid=:pid for update"));
        q.setParam(QStringLiteral("pid"), invoice);
        q.open();
    }
    tstockledger ledger(*conn_);
    deletingrows_ = ledger.documentrows(id);
    // the goods it put back are taken out again: their products are locked
    // as a sale of them locks them, so neither reads the lots before the
    // other's change is committed
    QStringList products;
    for (const tstockrow &r : deletingrows_)
        products << r.productid;
    ledger.lockproducts(products);
    return true;
}

// The goods the return put back may have been sold since: no lot goes
// below nothing.
bool tsalesdocmodule::deletechecksafter()
{
    if (!mode_.isreturn)
        return true;
    const QString below = lotbelowzero(conn_, deletingrows_);
    deletingrows_.clear();
    return below.isEmpty() || refuse(QStringLiteral("str_stockshortage"), below);
}

void tsalesdocmodule::afterdelete(bool deleted)
{
    deleting_ = {};
    if (deleted)
        showdetail();
    else
        sqlsales->cancelUpdates(); // the document shows again as it is stored
}

void tsalesdocmodule::rebuildextrataxdata()
{
    kit::DataSet *x = sqlextrataxdata;
    // its grid shows the rows once they are all there
    struct tquiet {
        kit::DataSet *x;
        explicit tquiet(kit::DataSet *d) : x(d) { x->disableControls(); }
        ~tquiet() { x->enableControls(); }
    } quiet(x);
    while (!x->isEmpty()) {
        x->first();
        x->remove();
    }
    kit::DataSet *d = sqlsalesdetail;
    if (!d->active())
        return;
    const int product = d->fieldByName(QStringLiteral("productid"))->index();
    const int name = d->fieldByName(QStringLiteral("productname"))->index();
    const int qty = d->fieldByName(L(mode_.family->qtycolumn))->index();
    const int unit = d->fieldByName(QStringLiteral("unit"))->index();
    const int gross = d->fieldByName(QStringLiteral("grossamount"))->index();
    const int discount = d->fieldByName(QStringLiteral("valuedisc"))->index();
    // one row per product, in the order of its first line, summed here and
    // written once
    struct tproduct {
        QString id, name, unit;
        double qty, taxbase;
    };
    std::vector<tproduct> products;
    QHash<QString, size_t> at;
    // read in place: a line still being entered counts once it is posted
    for (int row = 0; row < d->displayRowCount(); ++row) {
        if (d->isInsertRow(row))
            continue;
        // a line taken into edit counts as it was until it is posted
        const bool editrow = d->state() == kit::DataSetState::Edit && row == d->currentDisplayRow();
        const QString id = editrow ? oldproduct_ : d->displayValue(row, product).toString();
        if (id.isEmpty())
            continue;
        // the tax base of a line is its gross less its discount, as its own tax
        const double base =
            editrow ? oldbase_ : d->displayValue(row, gross).toDouble() - d->displayValue(row, discount).toDouble();
        const double lineqty = editrow ? oldqty_ : d->displayValue(row, qty).toDouble();
        const auto found = at.constFind(id);
        if (found != at.cend()) {
            products[*found].qty += lineqty;
            products[*found].taxbase += base;
        } else {
            at.insert(id, products.size());
            products.push_back({id, d->displayValue(row, name).toString(), d->displayValue(row, unit).toString(),
                                lineqty, base});
        }
    }
    kit::Field *fid = x->fieldByName(QStringLiteral("id")), *fname = x->fieldByName(QStringLiteral("name")),
               *fqty = x->fieldByName(QStringLiteral("qty")), *funit = x->fieldByName(QStringLiteral("unit")),
               *fbase = x->fieldByName(QStringLiteral("taxbase"));
    for (const tproduct &p : products) {
        x->append();
        fid->setAsString(p.id);
        fname->setAsString(p.name);
        fqty->setAsFloat(p.qty);
        funit->setAsString(p.unit);
        fbase->setAsFloat(p.taxbase);
        x->post();
    }
    x->first();
}

void tsalesdocmodule::linetakenout(kit::DataSet &line)
{
    const QString product = str(&line, "productid");
    // the extra-tax data no longer holds the line: its quantity and its tax
    // base, the gross less the discount a post added
    const double qty = num(&line, mode_.family->qtycolumn);
    const double base = num(&line, "grossamount") - num(&line, "valuedisc");
    kit::DataSet *x = sqlextrataxdata;
    if (!product.isEmpty() && x->locate(QStringLiteral("id"), product)) {
        constexpr double slack = 1e-9; // sums of reals, not a business tolerance
        if (num(x, "qty") <= qty + slack && num(x, "taxbase") <= base + slack) {
            x->remove();
            // no extra tax is charged (or, on a return, given back) on
            // goods the document no longer holds
            kit::DataSet *t = sqlextratax;
            if (t->active()) {
                if (t->editing())
                    t->cancel();
                while (t->locate(QStringLiteral("productid"), product))
                    t->remove();
            }
        } else {
            // the product's extra-tax row follows the lines left, as it
            // does after a line is posted, rather than keep the tax of
            // goods no longer sold
            adjustextrataxdata(product, line, -qty, -base, false);
        }
    }
    // nor do the sales summaries the rule formulas read: the line's net
    // leaves them at once (its rows stay, at 0), not only when the sums
    // are next built again, so no rule counts goods the sale has lost
    summarize(product, num(&line, "netamount"), -1, false);
}

void tsalesdocmodule::hooklinedelete()
{
    // the products of the lines for the extra-tax page, as long as the
    // module lives
    sqlextrataxdata = new kit::DataSet(QStringLiteral("sqlextrataxdata"), this);
    sqlextrataxdata->addField(QStringLiteral("id"), kit::FieldType::String, 30);
    sqlextrataxdata->addField(QStringLiteral("name"), kit::FieldType::String, 100);
    sqlextrataxdata->addField(QStringLiteral("qty"), kit::FieldType::Float);
    sqlextrataxdata->addField(QStringLiteral("unit"), kit::FieldType::String, 10);
    sqlextrataxdata->addField(QStringLiteral("taxbase"), kit::FieldType::Float);
    sqlextrataxdata->open();
    // every line taken out of the grid leaves its audit row at once, saved
    // document or not
    sqlsalesdetail->BeforeDelete = [this](kit::DataSet &ds) {
        if (quietdelete_) {
            linetakenout(ds);
            return;
        }
        auto shown = [this](double v) { return (ctx_.formatreal ? ctx_.formatreal(v) : QString::number(v, 'f', 2)).trimmed(); };
        const QString summary =
            deletedSalesLineSummary(str(sqlsales, "salesid"), str(&ds, "productid"), shown(num(&ds, mode_.family->qtycolumn)),
                                    str(&ds, "unit"), shown(num(&ds, "netamount")));
        // Committed here, so the row lasts whether the document is saved or not.
        kit::SaveGuard guard(*trans_);
        writeLogRow(makeLogRow(ctx_.userid, summary, logkind::deletesalesproduct), conn_, trans_);
        guard.commit();
        linetakenout(ds);
    };
}
