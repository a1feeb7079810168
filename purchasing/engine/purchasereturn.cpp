// The return side of the purchase module: the invoice a return sends goods
// back from (its take-over and the checks on it) and the save's steps of a
// return: goods out of that invoice's lots, the reversing journal, the
// refunds left open as giros and the invoice's paid-in-full mark.
#include "app/dmsupplierbalance.h"
#include "purchasing/engine/purchasefields.h"
#include "ledger/stock/fifostock.h"
#include "ledger/stock/placedstock.h"
#include "ledger/stock/stockledger.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "purchasing/engine/purchasesaverun.h"

#include <map>
#include <optional>
#include <tuple>

namespace {

using namespace purchasefields;

// Ten significant digits without trailing zeros: 2.5 gives "2.5", while 12345678901 turns into
// exponent form, "1.23456789e+10". The texts go into the messages about missing or exceeding
// quantities, not into stored amounts.
QString amounttext(double v) { return QString::number(v, 'g', 10); }

} // namespace

// Switches between a return against one invoice and a free return. The mode changes even when the
// header is not being edited, but then no field is touched. A reference to another document
// already in the header stays when the mode goes on, and nothing is read for it here: loadinvoice
// does that.
void tpurchasedocmodule::setperinvoice(bool on)
{
    perinvoice_ = on;
    kit::SqlQuery *h = sqlpurchase;
    if (!h->editing())
        return;
    if (!on) {
        // a return without an invoice references itself
        setfield(h, "purchaseidref", str(h, "purchaseid"));
        // What loadinvoice had read belongs to the invoice just dropped, so balance, terms and
        // returnable lines go together with the reference.
        invoicebalance_ = 0;
        invoiceterms_ = {};
        returnable_.clear();
    } else if (str(h, "purchaseidref") == str(h, "purchaseid")) {
        // The return's own number names no invoice: left there, the lines
        // would be open to products no invoice holds and the save would
        // find no lots of it. The box is emptied and the lines wait for the
        // invoice chosen.
        setfield(h, "purchaseidref", QString());
    }
}

// Reads afresh what the return needs of its invoice: open balance, payment terms and the lines
// that can still go back. All three are cleared first, so an early exit leaves them empty instead
// of showing the previous invoice's. It works from the header's reference, supplier, division and
// currency, which must be set before the call.
void tpurchasedocmodule::loadinvoice()
{
    invoicebalance_ = 0;
    invoiceterms_ = {};
    returnable_.clear();
    const QString ref = str(sqlpurchase, "purchaseidref");
    const QString id = str(sqlpurchase, "purchaseid");
    if (!pkind_.isreturn || ref.isEmpty() || (ref == id && !perinvoice_))
        return;
    const QString supplier = str(sqlpurchase, "supplierid");
    // Without a supplier the balance and the terms stay cleared, but the returnable lines further
    // down are still read.
    if (!supplier.isEmpty()) {
        // the open balance of that invoice alone, this return left out
        tdmsupplierbalancemo balances(conn_, trans_);
        invoicebalance_ =
            balances.getsupplierbalance(supplier, ref, id, {}, {}, nullptr, false, 1, str(sqlpurchase, "currtrans"));
        // and its terms: a return has none of its own
        kit::SqlQuery terms(QStringLiteral("sqlinvoiceterms"), conn_, trans_);
        // Supplier and kind are part of the condition, so a number that belongs to another
        // supplier or to another kind of document yields no row and the terms stay cleared.
        terms.setSql(QStringLiteral("select earlydiscvalue,earlydiscdays,duedays from purchase where "
                                    "purchaseid=:ppurchaseid and supplierid=:psupplierid and kind=0"));
        terms.setParam(QStringLiteral("ppurchaseid"), ref);
        terms.setParam(QStringLiteral("psupplierid"), supplier);
        terms.open();
        if (!terms.isEmpty())
            invoiceterms_ = {num(&terms, "earlydiscvalue"), static_cast<int>(num(&terms, "earlydiscdays")),
                             static_cast<int>(num(&terms, "duedays"))};
    }
    returnable_ = returnablelines(*conn_, trans_, ref, id, str(sqlpurchase, "division"), documentmoment(), ctx_.units);
}

// Fills the return from an invoice: header first, then goods, rewards, expenses and points, since
// the lines are computed with the header's currency and rates. Goods, reward and expense lines
// already entered are cleared even when autofill is false; they are then simply not filled again.
// An empty number or a document that is no return gives empty, and an invoice that does not fit
// gives notfound before any field is changed.
tdocentry tpurchasedocmodule::takeoverinvoice(const QString &invoice, bool autofill)
{
    clearresult();
    const QString ref = invoice.trimmed();
    if (!pkind_.isreturn || ref.isEmpty())
        return tdocentry::empty;
    kit::SqlQuery *h = sqlpurchase;
    kit::SqlQuery src(QStringLiteral("sqlreturn"), conn_, trans_);
    src.setSql(QStringLiteral("select purchaseid,kind,supplierid,division,currtrans,ratedefault,rateused,purchaser,"
                              "purchasepercentdisc,purchasevaluedisc,shipment from purchase where "
                              "purchaseid=:ppurchaseid"));
    src.setParam(QStringLiteral("ppurchaseid"), ref);
    src.open();
    // Kept from before the take-over: an empty supplier accepts an invoice of whichever supplier,
    // and the header then receives that supplier below.
    const QString supplier = str(h, "supplierid");
    // No invoice of this supplier: refused, and what the return holds is kept.
    if (src.isEmpty() || integer(&src, "kind") != 0 ||
        (!supplier.isEmpty() && str(&src, "supplierid") != supplier)) {
        refuse(QStringLiteral("str_purchaseinvoicenotfound"), ref, QStringLiteral("purchaseidref"));
        return tdocentry::notfound;
    }
    // Set directly and not through setperinvoice, because the reference is written right after and
    // needs no emptying. From here on limitreturnqty measures against the invoice's returnable
    // lines instead of the stock.
    perinvoice_ = true;
    setfield(h, "purchaseidref", ref);
    const QString division = str(&src, "division");
    if (division != str(h, "division"))
        choosedivision(division);
    if (str(&src, "supplierid") != supplier)
        entersupplier(str(&src, "supplierid"));
    if (str(&src, "currtrans") != str(h, "currtrans"))
        entercurrency(str(&src, "currtrans"));
    // the goods go back at the rates they were bought at, so the refund is
    // what the invoice owes for them
    if (str(&src, "currtrans") == str(h, "currtrans") && num(&src, "ratedefault") > 0 &&
        num(&src, "rateused") > 0) {
        setfield(h, "ratedefault", num(&src, "ratedefault"));
        setfield(h, "rateused", num(&src, "rateused"));
        convertcurrency();
    }
    // Written after the supplier and the currency were entered, so the invoice's own purchaser,
    // discounts and shipment are the values that stand.
    setfield(h, "purchaser", str(&src, "purchaser"));
    setfield(h, hpercent_, num(&src, "purchasepercentdisc"));
    setfield(h, hvalue_, num(&src, "purchasevaluedisc"));
    setfield(h, "shipment", integer(&src, "shipment"));
    // Has to follow the supplier, division and currency above, which it reads from the header, and
    // come before the goods loop, which runs over the returnable lines it fills.
    loadinvoice();

    kit::SqlQuery *d = sqlpurchasedetail;
    clearrows(d);
    if (autofill)
        for (const treturnableline &l : returnable_) {
            if (!(l.qty > 0))
                continue; // nothing of it is held any more
            d->append();
            setfield(d, "departement", l.departement);
            setfield(d, "productid", l.productid);
            // Puts sqlfindproduct on this product; the name on the next line is read from there,
            // so the two belong together.
            lookupproduct(l.productid);
            setfield(d, "productname", str(sqlfindproduct, "name"));
            setfield(d, "snproduct", l.snproduct);
            setfield(d, "expireddate", l.expireddate.isValid() ? QVariant(l.expireddate) : QVariant());
            setfield(d, "unit", l.unit);
            setfield(d, qty_, l.qty);
            setfield(d, "price", l.price);
            setfield(d, "percentdisc", l.percentdisc);
            setfield(d, "taxid", l.taxid);
            setfield(d, "memo", l.memo.isEmpty() ? QStringLiteral("-") : l.memo);
            calcdisc(); // the discount from its text, for the quantity going back
            // With no percent text there is nothing to work the discount out from, so the
            // returnable line's amount is put in its place. This must happen before calctax,
            // because tax is counted on gross less discount: 2 x 100 less 20 at 10 percent gives
            // 18, not 20.
            if (l.percentdisc.isEmpty() && l.qtybal > 0)
                setfield(d, "valuedisc", l.valuedisc);
            calctax();
            d->post();
        }

    kit::SqlQuery *rw = sqlRewardDetail;
    clearrows(rw);
    if (autofill) {
        kit::SqlQuery q(QStringLiteral("sqlreturnreward"), conn_, trans_);
        // The invoice and the returns against it share one purchaseidref, so the sums give what is
        // left: 10 received and 4 sent back by another return leave 6. This return's own rows are
        // excluded, otherwise opening it again would count its quantities as already gone.
        q.setSql(QStringLiteral(
            "select a.productid,a.snproduct,a.expireddate,a.unit,a.price,a.taxid,a.memo,a.departement,"
            "max(b.name) as productname,sum(a.purchaseqty-a.returnqty) as qtybal,"
            "sum(a.purchasetax-a.returntax) as taxbal from purchaserewarddetail a left join product b on "
            "b.id=a.productid where a.purchaseidref=:ppurchaseid and a.purchaseid<>:pexcept group by a.productid,"
            "a.snproduct,a.expireddate,a.unit,a.price,a.taxid,a.memo,a.departement having qtybal>0 "
            "order by min(a.transid)"));
        q.setParam(QStringLiteral("ppurchaseid"), ref);
        q.setParam(QStringLiteral("pexcept"), str(h, "purchaseid"));
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            rw->append();
            for (const char *c : {"departement", "productid", "productname", "snproduct", "unit", "memo"})
                setfield(rw, c, str(&q, c));
            setfield(rw, "expireddate", q.fieldByName(QStringLiteral("expireddate"))->value());
            const double qty = num(&q, "qtybal");
            setfield(rw, qty_, qty);
            setfield(rw, "price", num(&q, "price"));
            // Gross and net are computed from the remaining quantity, but the tax is the balance
            // of the tax amounts and is not worked out again from a percent: 6 left at 5 with 3 of
            // tax left gives gross 30 and net 33.
            setfield(rw, "grossamount", num(&q, "price") * qty);
            setfield(rw, "taxid", integer(&q, "taxid"));
            setfield(rw, tax_, num(&q, "taxbal"));
            setfield(rw, "netamount", num(&q, "price") * qty + num(&q, "taxbal"));
            postorcancel(rw); // refused: nothing of value to send back
        }
    }

    kit::SqlQuery *ex = sqlexpensesdetail;
    clearrows(ex);
    if (autofill) {
        kit::SqlQuery q(QStringLiteral("sqlreturnexpenses"), conn_, trans_);
        // Balance per expense kind over the invoice and the other returns against it: 50 charged
        // and 20 credited earlier puts 30 on the line. Kinds credited in full drop out through the
        // having clause.
        q.setSql(QStringLiteral("select purchaseexpid,sum(debit-credit) as balance from purchaseexpensesdetail where "
                                "purchaseidref=:ppurchaseid and purchaseid<>:pexcept group by purchaseexpid "
                                "having balance>0 order by purchaseexpid"));
        q.setParam(QStringLiteral("ppurchaseid"), ref);
        q.setParam(QStringLiteral("pexcept"), str(h, "purchaseid"));
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            ex->append();
            setfield(ex, "purchaseexpid", integer(&q, "purchaseexpid"));
            setfield(ex, amount_, num(&q, "balance"));
            ex->post();
        }
        kit::SqlQuery pt(QStringLiteral("sqlreturnpoint"), conn_, trans_);
        pt.setSql(QStringLiteral("select sum(qtyin-qtyout) as balance from purchasepoint where "
                                 "purchaseidref=:ppurchaseid and purchaseid<>:pexcept"));
        pt.setParam(QStringLiteral("ppurchaseid"), ref);
        pt.setParam(QStringLiteral("pexcept"), str(h, "purchaseid"));
        pt.open();
        kit::SqlQuery *po = sqlpoint;
        clearrows(po);
        // A sum without group by gives one row even when no points exist, so the amount is tested
        // and not whether the query is empty. The points row gets 0 as qtyin, and the balance goes
        // out through the point_ field.
        if (po->active() && num(&pt, "balance") > 0) {
            po->append();
            setfield(po, "purchaseid", str(h, "purchaseid"));
            setfield(po, "purchaseidref", ref);
            setfield(po, "supplier", str(h, "supplierid"));
            setfield(po, "qtyin", 0.0);
            setfield(po, point_, num(&pt, "balance"));
            po->post();
        }
    }
    // Comes after the lines are in place and before totalschanged, so whoever listens reads totals
    // with the extra tax of the new lines.
    rebuildextratax();
    emit totalschanged();
    return tdocentry::ok;
}

// Checks a reward product typed into a return per invoice: it passes if the invoice, less the
// other returns, still has some of it. Only the product is compared, not serial or departement,
// and no quantity is limited here; the lots decide that in savereturnstock. An empty code or a
// free return passes unchecked.
tdocentry tpurchasedocmodule::acceptrewardproduct(const QString &code)
{
    clearresult();
    const QString ref = str(sqlpurchase, "purchaseidref");
    if (!pkind_.isreturn || !perinvoice_ || code.isEmpty())
        return tdocentry::ok;
    kit::SqlQuery q(QStringLiteral("sqlreturnreward"), conn_, trans_);
    q.setSql(QStringLiteral("select productid from purchaserewarddetail where purchaseidref=:ppurchaseid and "
                            "purchaseid<>:pexcept and productid=:pproduct group by productid "
                            "having sum(purchaseqty-returnqty)>0"));
    q.setParam(QStringLiteral("ppurchaseid"), ref);
    q.setParam(QStringLiteral("pexcept"), str(sqlpurchase, "purchaseid"));
    q.setParam(QStringLiteral("pproduct"), code);
    q.open();
    if (ref.isEmpty() || q.isEmpty()) {
        refuse(QStringLiteral("str_productnotmatch"), code);
        return tdocentry::refused;
    }
    return tdocentry::ok;
}

// Passes the typed quantity to returnstockqty with two figures: how many default units one unit of
// the line holds, and how many default units may go back. For a line in boxes of 12 with 30 pieces
// held, these are 12 and 30. The second comes from the invoice's returnable lines or, for a free
// return, from the stock lots.
double tpurchasedocmodule::limitreturnqty(double qty)
{
    kit::SqlQuery *d = sqlpurchasedetail;
    const QString product = str(d, "productid");
    if (!pkind_.isreturn || product.isEmpty())
        return qty;
    kit::SqlQuery p(QStringLiteral("sqlcheckstock"), conn_, trans_);
    p.setSql(QStringLiteral("select defunit from product where id=:pid"));
    p.setParam(QStringLiteral("pid"), product);
    p.open();
    const QString defunit = str(&p, "defunit");
    double ratio = 0;
    if (p.isEmpty() || !todefaultunit(ctx_.units, str(d, "unit"), defunit, 1, ratio) || !(ratio > 0))
        return qty; // a unit outside the list: the save says so
    const QString sn = str(d, "snproduct"), departement = str(d, "departement");
    // Stays without a value when no returnable line matches, which is different from a match
    // holding 0. The stock branch sets it in either case, to 0 when there are no lots.
    std::optional<double> held;
    if (perinvoice_) {
        for (const treturnableline &l : returnable_) {
            double q = 0;
            // Unit and expiry are not compared, so several invoice lines of one product, serial
            // and departement add up in default units: 2 boxes of 12 and 5 loose pieces make 29.
            if (l.productid == product && l.snproduct == sn && l.departement == departement &&
                todefaultunit(ctx_.units, l.unit, defunit, l.qty, q))
                held = held.value_or(0) + q;
        }
    } else {
        tstockplace place;
        place.productid = product;
        place.division = str(sqlpurchase, "division");
        place.departement = departement;
        place.at = documentmoment();
        place.owntransid = documentid();
        place.taking = true;
        double sum = 0;
        for (const tlot &lot : tstockledger(*conn_).lots(place, sn))
            sum += lot.balance;
        held = sum;
    }
    return returnstockqty(qty, ratio, held);
}

// Gathers the figures for checkreturnsave and hands back its answer. A refusal from the header
// values comes back at once, before the lines are counted or the invoice is read. For
// str_paidreturn it also writes the refund into the payments, and the answer is still returned for
// the caller to act on.
tpurchasecheck tpurchasedocmodule::checkreturnbeforesave()
{
    tpurchasecheckvalues v;
    tpurchasecheck refused;
    if (!headercheckvalues(v, refused))
        return refused;
    kit::SqlQuery *d = sqlpurchasedetail;
    if (d->active()) {
        kit::Field *p = d->findField(QStringLiteral("productid"));
        kit::Field *q = d->findField(L(qty_));
        for (int r = 0; p && q && r < d->displayRowCount(); ++r)
            if (!d->displayValue(r, p->index()).toString().isEmpty() && d->displayValue(r, q->index()).toDouble() > 0)
                ++v.lines;
    }
    // Read again although the take-over did so already: other documents may have changed the
    // invoice's balance in the meantime.
    loadinvoice();
    v.invoicebalance = invoicebalance_;
    const tpurchasetotals t = totals();
    v.payable = t.payable;
    v.total = t.total;
    v.payments = t.payments;
    tpurchasecheck c = checkreturnsave(v);
    if (c.key() == QLatin1String("str_paidreturn")) {
        // the refund goes on the current payment line (a new one when there is none)
        kit::SqlQuery *pq = sqlpaymentdetail;
        // A payment line still being typed is posted first, so that it counts as a row in the
        // isEmpty test and its amount is the one added to below.
        if (pq->editing())
            pq->post();
        if (pq->isEmpty()) {
            pq->append();
            if (sqlpayments->active() && !sqlpayments->isEmpty()) {
                sqlpayments->first();
                setfield(pq, "paymenttype", integer(sqlpayments, "id"));
            }
        } else {
            pq->edit();
        }
        // Added to what the line already holds, not put in its place: a line of 100 and a refund
        // of 25 becomes 125.
        setfield(pq, amount_, num(pq, amount_) + c.refund);
        pq->post();
        emit totalschanged();
    }
    return c;
}

// The save's steps of a return.

bool tpurchasedocmodule::savereturnchecks()
{
    tsaverun &run = *run_;
    const tpurchasedocument &doc = run.doc;
    int lines = 0;
    for (const tpurchasegoods &g : doc.goods)
        if (!g.productid.isEmpty() && g.qty > 0)
            ++lines;
    if (lines == 0)
        return refuse({QStringLiteral("str_product"), QStringLiteral("str_notblank")}, {}, QStringLiteral("productid"));
    // A free return has no invoice to be measured against, so having one goods line with a
    // quantity is enough here; a shortage of stock is found later, in savereturnstock.
    if (!run.perinvoice)
        return true;
    if (run.reference.isEmpty() || run.reference == run.id)
        return refuse({QStringLiteral("str_purchaseid"), QStringLiteral("str_notblank")}, {},
                      QStringLiteral("purchaseidref"));
    // The invoice held for this save: two returns against it are saved one
    // after the other, each seeing what the other sent back.
    kit::SqlQuery inv(QStringLiteral("sqlreturn"), conn_, trans_);
    // The row lock lasts until the transaction ends, so it must be taken before returnablelines is
    // read; read earlier, the quantities could be out of date by the time the lock is granted.
    inv.setSql(QStringLiteral("select purchaseid,kind,supplierid from purchase where purchaseid=:pid for update"));
    inv.setParam(QStringLiteral("pid"), run.reference);
    inv.open();
    if (inv.isEmpty() || integer(&inv, "kind") != 0 || str(&inv, "supplierid") != run.supplier)
        return refuse(QStringLiteral("str_purchaseinvoicenotfound"), run.reference, QStringLiteral("purchaseidref"));

    // What may still go back, per product, serial and place, in default units.
    using tkey = std::tuple<QString, QString, QString>;
    std::map<tkey, double> left;
    const std::vector<treturnableline> lines2 =
        returnablelines(*conn_, trans_, run.reference, run.id, run.division, documentmoment(), ctx_.units);
    auto defunit = [&doc](const QString &product) {
        auto it = doc.products.find(product);
        return it == doc.products.end() ? QString() : it->second.defunit;
    };
    for (const treturnableline &l : lines2) {
        double q = 0;
        // Different lines and units of the same key are added in default units. A line whose unit
        // cannot be converted adds nothing. Products the return does not name have no default unit
        // here, and they are not asked for below either.
        if (todefaultunit(ctx_.units, l.unit, defunit(l.productid), l.qtybal, q))
            left[{l.productid, l.snproduct, l.departement}] += q;
    }
    // lines of the invoice with nothing left to send back
    kit::SqlQuery bought(QStringLiteral("sqlreturndetail"), conn_, trans_);
    bought.setSql(QStringLiteral("select distinct productid,snproduct,departement from purchasedetail where "
                                 "purchaseid=:pid and purchaseidref=:pid"));
    bought.setParam(QStringLiteral("pid"), run.reference);
    bought.open();
    // try_emplace leaves quantities already summed alone and only adds missing keys with 0. A
    // product bought but wholly sent back is thus refused as exceeding, while one the invoice
    // never had is refused as not matching.
    for (bought.first(); !bought.eof(); bought.next())
        left.try_emplace({str(&bought, "productid"), str(&bought, "snproduct"), str(&bought, "departement")}, 0.0);
    // Summed per key before comparing, since lines could each fit and still be too much together:
    // two lines of 6 against 10 left make 12, and the message names the 2 in excess.
    std::map<tkey, double> wanted;
    for (const tpurchasegoods &g : doc.goods) {
        if (g.productid.isEmpty() || !(g.qty > 0))
            continue;
        double q = 0;
        if (!todefaultunit(ctx_.units, g.unit, defunit(g.productid), g.qty, q))
            return refuse(QStringLiteral("str_unitnotfound"), g.unit);
        const tkey k{g.productid, g.snproduct, g.departement};
        // Also guarantees that left.at in the final loop finds its key and cannot throw.
        if (!left.count(k))
            return refuse(QStringLiteral("str_productnotmatch"), g.productid, QStringLiteral("productid"));
        wanted[k] += q;
    }
    // The small tolerance absorbs rounding from the unit conversions, so returning exactly what is
    // left is not refused.
    for (const auto &[k, q] : wanted)
        if (q > left.at(k) + 0.000001)
            return refuse(QStringLiteral("str_purchasereturnexceeds"),
                          std::get<0>(k) + QStringLiteral(" ") + amounttext(q - left.at(k)),
                          QStringLiteral("productid"));
    return true;
}

// Stamps the reference, the kind and the creating user on the header and sends it to the database.
// stamping_ is raised only around the edit and post, and is lowered before applyUpdates. A
// creating user already present is kept, so saving again does not change it.
bool tpurchasedocmodule::savereturnheader()
{
    tsaverun &run = *run_;
    kit::SqlQuery *h = sqlpurchase;
    step("header");
    stamping_ = true;
    h->edit();
    setfield(h, "purchaseidref", run.reference);
    setfield(h, "kind", pkind_.headerkind);
    for (const char *c : {"orderid", "goodreceiptid"})
        if (kit::Field *f = h->findField(L(c)); f && f->isNull())
            f->setAsString(QString());
    if (str(h, "usercreate").isEmpty())
        setfield(h, "usercreate", ctx_.userid);
    h->post();
    stamping_ = false;
    h->applyUpdates();
    return true;
}

// Takes the goods and rewards out of their lots and keeps each goods line's cost for the journal.
// The document's earlier rows are removed first, so on a second save the goods it had taken are
// available again. New rows are collected and written at the end, which is why a refusal in
// between returns before ledger.write.
bool tpurchasedocmodule::savereturnstock()
{
    tsaverun &run = *run_;
    step("stock");
    const tpurchasedocument &doc = run.doc;
    const tstockledger ledger(*conn_);
    ledger.removedocument(run.id);
    // Shared by every line, goods and rewards alike: the new rows are not in the ledger yet, so
    // this carries what earlier lines took from a lot and keeps a later line from taking it again.
    tfifolots taken;
    std::vector<tstockrow> rows;
    // One entry per goods line at the same index, as postpurchasereturn expects; lines that are
    // skipped keep a cost of 0.
    run.goodscost.assign(doc.goods.size(), 0);
    auto takeout = [&](const tpurchasegoods &g, int transtype, double *cost) {
        auto p = doc.products.find(g.productid);
        // Blank lines, unknown products and lines without a quantity are passed over with true,
        // since false would stop the save.
        if (g.productid.isEmpty() || p == doc.products.end() || !(g.qty > 0))
            return true;
        tfifoneed need;
        need.place.productid = g.productid;
        need.place.division = run.division;
        need.place.departement = g.departement;
        need.place.at = documentmoment();
        need.place.owntransid = run.id;
        need.place.taking = true;
        need.snproduct = g.snproduct;
        need.unit = g.unit;
        need.defunit = p->second.defunit;
        need.qty = g.qty;
        need.lock = true;
        // goods placed at customers stay there
        if (need.snproduct.isEmpty())
            need.held = placedheld(*conn_, need.place.division, need.place.departement, need.place.productid);
        // a return per invoice takes only the lots that invoice brought in
        need.reference = run.perinvoice ? run.reference : QString();
        const tfifoout out = fifostockout(ledger, taken, need, ctx_.units);
        if (out.status == tfifostatus::unitnotfound)
            return refuse(QStringLiteral("str_unitnotfound"), g.unit);
        if (out.status == tfifostatus::shortage)
            return refuse(QStringLiteral("str_stockshortage"), g.productid + QStringLiteral(" ") + amounttext(out.missing));
        // Carries the columns shared by all rows of this line; appendstockrows combines them with
        // the lots found in out.
        tstockrow row;
        row.transid = run.id;
        row.transdate = run.stamp;
        row.division = run.division;
        row.departement = g.departement;
        row.productid = g.productid;
        row.snproduct = g.snproduct;
        row.expireddate = g.expireddate;
        row.transtype = transtype;
        row.memo = run.memo;
        row.usercreate = run.usercreate;
        row.useredit = run.useredit;
        appendstockrows(out, row, rows);
        if (cost)
            *cost = out.cost;
        return true;
    };
    // Goods go before rewards, so when a product is on both sides the goods line draws on the lots
    // first. Rewards hand over no cost pointer, because the journal takes them at their value and
    // not at lot cost.
    for (std::size_t i = 0; i < doc.goods.size(); ++i)
        if (!takeout(doc.goods[i], stockcode::purchasereturn, &run.goodscost[i]))
            return false;
    for (const tpurchasegoods &g : doc.rewards)
        if (!takeout(g, stockcode::purchasereturnreward, nullptr))
            return false;
    ledger.write(rows);
    // Only possible now that the cost of every goods line is known. The result is kept in the run,
    // and savereturnpostings writes its journal and giros from there, so that step must come after
    // this one.
    run.returnposting = postpurchasereturn(doc, run.goodscost);
    return true;
}

bool tpurchasedocmodule::savereturnpostings()
{
    tsaverun &run = *run_;
    step("journal");
    dropopengiros();
    writedocjournal("str_purchasereturn", "Purchase Return", run.returnposting.journal);

    step("giro");
    writegiros(run.returnposting.giros, true);

    step("paidinfull");
    // The mark this return set before goes; the invoice is marked again
    // when what it still owes, read for that invoice alone, is settled.
    tdmsupplierbalancemo balances(conn_, trans_);
    balances.cancelpaidinfull(run.id);
    if (run.perinvoice) {
        // The balance is asked for without this return, whose own payable and giro sum are handed
        // to returnsettles separately; included in the balance, they would count twice.
        const double balance = balances.getsupplierbalance(run.supplier, run.reference, run.id, {}, {}, nullptr,
                                                           false, 1, run.currtrans);
        if (returnsettles(balance, run.doc.payable, run.returnposting.girosum)) {
            kit::SqlQuery q(QStringLiteral("sqlupdateinvoice"), conn_, trans_);
            // The invoice's row is updated, not the return's. paidinfullref holds this return's
            // id, which ties the mark to the document that set it, and the date is stored with its
            // time at midnight.
            q.setSql(QStringLiteral("update purchase set paidinfull=:ppaidinfull, paidinfulldate=:ppaidinfulldate, "
                                    "paidinfullref=:pidref where purchaseid=:pid"));
            q.setParam(QStringLiteral("ppaidinfull"), 1);
            q.setParam(QStringLiteral("ppaidinfulldate"), QDateTime(run.stamp.date(), QTime(0, 0)));
            q.setParam(QStringLiteral("pidref"), run.id);
            q.setParam(QStringLiteral("pid"), run.reference);
            q.execSql();
        }
    }
    return true;
}
