/*
 * Handles two kinds of purchasing document that precede the purchase itself, the requisition and
 * the goods receipt, with isreceipt() choosing between them throughout. A receipt can take over a
 * purchase order: the order is read, what earlier receipts took is subtracted, and the rest
 * becomes document lines. Saving runs on one shared record, run_, which beforesave fills from the
 * header, savelines extends with the lines, and savestock and savepostings read. While the save
 * rewrites rows, stamping_ silences the dataset handlers that serve typing. Prices depend on two
 * rates, and the checks before a save refuse rates that would make goods worth nothing.
 */
#include "purchasing/engine/prepurchasedocmodule.h"
#include "dataentry/engine/stockdocfields.h"
#include "purchasing/engine/purchasefields.h"

#include "app/productquery.h"
#include "dataentry/engine/idlist.h"
#include "ledger/stock/fifostock.h"
#include "ledger/stock/stockledger.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "purchasing/engine/purchasechecks.h"
#include "purchasing/engine/receiptstock.h"

#include <map>

namespace {

using namespace purchasefields;

} // namespace

// Reads an order's header, lines and reward lines, then lets remaininglines take off what receipts
// already brought in. An unknown id returns before found is set, which takeoverorder answers as
// notfound.
torderreceipt orderstillopen(kit::tmysqlconnection &conn, const UnitList &units, const QString &orderid)
{
    torderreceipt r;
    kit::SqlQuery h(QStringLiteral("sqlorder"), &conn);
    h.setSql(QStringLiteral("select supplierid,division,memo,shipment,currtrans,kind from purchaseorder where "
                            "purchaseid=:pid"));
    h.setParam(QStringLiteral("pid"), orderid);
    h.open();
    if (h.isEmpty())
        return r;
    r.found = true;
    // Any kind other than 0 marks the order as closed; savepostings writes the 1.
    r.used = integer(&h, "kind") != 0;
    r.supplierid = str(&h, "supplierid");
    r.division = str(&h, "division");
    r.memo = str(&h, "memo");
    r.shipment = integer(&h, "shipment");
    r.currtrans = str(&h, "currtrans");

    // One reader serves both detail tables. The reward select has no discount columns, so those
    // two fields are read for ordinary lines only.
    auto read = [&](const QString &sql, bool reward) {
        std::vector<tsourceline> out;
        kit::SqlQuery d(QStringLiteral("sqlorderdetail"), &conn);
        d.setSql(sql);
        d.setParam(QStringLiteral("pid"), orderid);
        d.open();
        for (d.first(); !d.eof(); d.next()) {
            tsourceline l;
            l.order = orderid;
            l.productid = str(&d, "productid");
            l.name = str(&d, "name");
            l.snproduct = str(&d, "snproduct");
            l.expireddate = d.fieldByName(QStringLiteral("expireddate"))->value();
            l.qty = num(&d, "purchaseqty");
            l.unit = str(&d, "unit");
            l.memo = str(&d, "memo");
            l.departement = str(&d, "departement");
            l.price = num(&d, "price");
            l.taxid = integer(&d, "taxid");
            if (!reward) {
                l.percentdisc = str(&d, "percentdisc");
                l.valuedisc = num(&d, "valuedisc");
            }
            const QString defunit = str(&d, "defunit");
            // The factor from the line's unit to the product's default unit. A result of 0 or less
            // is replaced by 1, so later multiplications never wipe out a quantity.
            const double ratio = l.unit == defunit ? 1 : unitRatio(units, l.unit, defunit);
            l.ratio = ratio > 0 ? ratio : 1;
            out.push_back(l);
        }
        return out;
    };
    const std::vector<tsourceline> lines = read(
        QStringLiteral("select a.productid,p.name,p.defunit,a.snproduct,a.expireddate,a.purchaseqty,a.unit,a.memo,"
                       "a.departement,a.price,a.taxid,a.percentdisc,a.valuedisc from purchaseorderdetail a left join "
                       "product p on p.id=a.productid where a.purchaseid=:pid order by a.transid"),
        false);
    // Reward lines are handed over just as the order has them: the receipts summed below are only
    // those with reward=0, so nothing is subtracted here.
    r.rewards = read(
        QStringLiteral("select a.productid,p.name,p.defunit,a.snproduct,a.expireddate,a.purchaseqty,a.unit,a.memo,"
                       "a.departement,a.price,a.taxid from purchaseorderrewarddetail a left join product p on "
                       "p.id=a.productid where a.purchaseid=:pid order by a.transid"),
        true);
    // Counted before the subtraction, so that takeoverorder can tell an order whose goods all came
    // in from one that had no ordinary lines at all.
    r.orderedlines = static_cast<int>(lines.size());

    // What the receipts made from the order received of its goods, in
    // default units; a serial the order does not name counts against the
    // product's first line.
    std::map<QString, QString> firstserial;
    // emplace keeps the first entry, and the lines come in transid order, so a product ordered as
    // S1 and then S2 is remembered with S1.
    for (const tsourceline &l : lines)
        firstserial.emplace(l.productid, l.snproduct);
    kit::SqlQuery g(QStringLiteral("sqlgr"), &conn);
    // Grouped by unit as well as by serial, since each sum has to be converted with its own unit's
    // factor.
    g.setSql(QStringLiteral("select a.productid,a.snproduct,a.unit,p.defunit,sum(a.purchaseqty) as qty from "
                            "goodsreceiptdetail a join goodsreceipt b on b.purchaseid=a.purchaseid left join product p "
                            "on p.id=a.productid where b.orderid=:pid and a.reward=0 group by a.productid,"
                            "a.snproduct,a.unit,p.defunit"));
    g.setParam(QStringLiteral("pid"), orderid);
    g.open();
    tqtymap received;
    for (g.first(); !g.eof(); g.next()) {
        const QString product = str(&g, "productid");
        QString serial = str(&g, "snproduct");
        bool named = false;
        for (const tsourceline &l : lines)
            named = named || (l.productid == product && l.snproduct == serial);
        // A receipt of serial S9, where the order names S1 and S2 for that product, is booked on
        // S1. A product the order does not have at all keeps its own serial.
        if (!named && firstserial.count(product))
            serial = firstserial[product];
        const QString unit = str(&g, "unit"), defunit = str(&g, "defunit");
        const double ratio = unit == defunit ? 1 : unitRatio(units, unit, defunit);
        // Added up rather than assigned, because several groups can meet on one key: 2 boxes of 12
        // and 5 loose pieces of the same serial make 24 + 5 = 29.
        received[{product, serial}] += num(&g, "qty") * (ratio > 0 ? ratio : 1);
    }
    r.lines = remaininglines(lines, {{orderid, received}});
    return r;
}

// What one save carries from step to step. It exists from beforesave until aftersave or
// afterfailedsave drops it, so the steps between may use run_ without testing it, and nothing
// outside a save may.
struct tprepurchasedocmodule::tsaverun {
    QString id, division, supplier, memo, usercreate, useredit, orderid;
    QDateTime stamp;
    bool closeorder = false;
    bool used = false; // a receipt whose goods its purchase holds
    std::vector<treceiptline> lines;
};

// Sets the SQL of the header, line and lookup queries and hangs the entry rules on the dataset
// events. The handlers test stamping_, so that the posts made by the save itself do not run the
// rules meant for typed rows.
tprepurchasedocmodule::tprepurchasedocmodule(const tdocmode &mode, kit::tmysqlconnection *connection,
                                             kit::SqlTransaction *transaction, tdoccontext context, QObject *parent)
    : tpurchaseheadermodule(mode, connection, transaction, std::move(context), {}, parent)
{
    const tdocfamily &f = family();
    const tdoclist l = doclist();
    sqlpurchase->setSql(l.headersql);
    sqlpurchasecount->setSql(l.countsql);
    sqlpurchase->BeforePost = [this](kit::DataSet &ds) {
        if (!stamping_)
            stampuser(ds);
    };

    // Prices, tax, discounts and the reward mark are selected for receipts only; the requisition's
    // lines are read without them.
    const QString receiptcols = isreceipt() ? QStringLiteral(",a.reward,a.price,a.taxid,a.percentdisc,a.valuedisc")
                                            : QString();
    sqlpurchasedetail->setSql(QStringLiteral("select a.transid,a.transdate,a.purchaseid,a.productid,product.name as "
                                             "productname,a.snproduct,a.expireddate,a.purchaseqty,a.unit,a.memo,"
                                             "a.departement,a.usercreate,a.useredit") +
                              receiptcols + QStringLiteral(" from ") + L(f.detailtable) +
                              QStringLiteral(" as a left join product on product.id=a.productid where "
                                             "a.purchaseid=:ppurchaseid order by a.transid"));
    sqlpurchasedetail->setUpdateTable(L(f.detailtable));
    sqlpurchasedetail->setKeyFields(QStringLiteral("transid"));
    // productname comes from the joined product table, not from the detail table that is updated,
    // so it has to stay out of the written columns.
    sqlpurchasedetail->AfterOpen = [](kit::DataSet &ds) { notinupdate(ds, {"productname"}); };
    sqlpurchasedetail->AfterInsert = [this](kit::DataSet &ds) {
        setfield(&ds, "purchaseid", str(sqlpurchase, "purchaseid"));
        setfield(&ds, "purchaseqty", 1.0);
        for (const char *c : {"productid", "snproduct", "unit", "memo", "percentdisc", "departement"})
            setfield(&ds, c, QString());
        setfield(&ds, "reward", 0);
        setfield(&ds, "price", 0.0);
        setfield(&ds, "taxid", 0);
        setfield(&ds, "valuedisc", 0.0);
        // the user's own departement when the division has it, else the one
        // shown last
        const QString own = listright(QStringLiteral("004002"));
        // When the departement list is closed or empty there is nothing to check against, and the
        // user's own one is taken as it is.
        QString dep = own;
        if (sqldepartement->active() && !sqldepartement->isEmpty() &&
            !sqldepartement->locate(QStringLiteral("id"), own))
            dep = str(sqldepartement, "id");
        setfield(&ds, "departement", dep);
    };
    sqlpurchasedetail->BeforePost = [this](kit::DataSet &ds) {
        if (stamping_)
            return;
        // Written as not above 0, so that a quantity that is no number fails too. The abort ends
        // the post, and postline turns it into false.
        if (str(&ds, "productid").isEmpty() || !(num(&ds, "purchaseqty") > 0))
            kit::abortAction();
        // A provisional date while typing; savelines gives all the lines the one stamp of the
        // save.
        setfield(&ds, "transdate", documentmoment());
        stampuser(ds);
    };
    // Remembers the product for continuelastline. The loop in savelines posts every row and must
    // not change it.
    sqlpurchasedetail->AfterPost = [this](kit::DataSet &ds) {
        if (!stamping_)
            lastproduct_ = str(&ds, "productid");
    };
    // Moving to an existing row makes its product the last one. A row being edited is left out, so
    // a new blank line does not overwrite the remembered product.
    sqlpurchasedetail->AfterScroll = [this](kit::DataSet &ds) {
        if (!stamping_ && !ds.editing() && hasrow(&ds))
            lastproduct_ = str(&ds, "productid");
    };

    // Only active suppliers are found, and the right 022001 can narrow them to certain supplier
    // groups. A supplier outside these limits leaves the query empty.
    sqlsupplier->setSql(QStringLiteral("select id,name,suppliergroup,address,telephone,taxid,activeuntil,isactive from "
                                       "supplier where id=:pid and isactive=1") +
                        stockdoc::listcondition(conn_, QStringLiteral("suppliergroup"), listright(QStringLiteral("022001"))));
    sqlcurrency->setSql(QStringLiteral("select id,name,symbol,rate from currencies where isactive=1 order by id"));
    sqlshipments->setSql(QStringLiteral("select id,name,description from shipments order by id"));
}

// Defined here, where tsaverun is a complete type, because run_ owns one and must be able to
// delete it.
tprepurchasedocmodule::~tprepurchasedocmodule() = default;

std::vector<kit::DataSet *> tprepurchasedocmodule::details() const { return {sqlpurchasedetail}; }

// Lists

tdoclist tprepurchasedocmodule::doclist() const
{
    // Builds the header list from the user's rights, each missing right adding one condition.
    // Without 013 only documents of kind 0 are listed, and without 002 only those the user created
    // or edited.
    tdoclist l;
    QStringList where;
    if (!righton(moderight("013")))
        where << QStringLiteral("kind=0");
    if (!righton(moderight("002"))) {
        where << QStringLiteral("(usercreate=:puser or useredit=:puser)");
        l.binds.insert(QStringLiteral("puser"), ctx_.userid);
    }
    // The division list narrows the documents only when the division is locked as well; otherwise
    // it is merely a default. inlist also puts its values into the binds.
    const QString defaults = listright(L(docright::defaultdivision));
    if (!defaults.isEmpty() && righton(L(docright::divisionlocked))) {
        const QString in = inlist(QStringLiteral("division"), defaults, QStringLiteral("pdiv"), l.binds);
        if (!in.isEmpty())
            where << in;
    }
    return orderedlist(where, l);
}

void tprepurchasedocmodule::openlists()
{
    // The currency and shipment lists are closed first, so a repeated call reads their rows anew.
    opendivisions("frmpurchaserequisitionid,purchaserequisitionidno,frmgoodsreceiptid,goodsreceiptidno");
    sqlcurrency->close();
    sqlcurrency->open();
    sqlshipments->close();
    sqlshipments->open();
}

void tprepurchasedocmodule::showdetail()
{
    // Opens the lines of the header's current row, along with the departements of its division and
    // the currency conversion. The lines always follow the header, so this has to run after the
    // header row has changed.
    const QString id = hasrow(sqlpurchase) ? str(sqlpurchase, "purchaseid") : QString();
    // A half-typed line belongs to the document being left and is dropped, not posted.
    if (sqlpurchasedetail->active() && sqlpurchasedetail->editing())
        sqlpurchasedetail->cancel();
    sqlpurchasedetail->close();
    // Without an id the lines stay closed, unless the header is being edited: a new document may
    // have no number yet but needs an open, empty line set to append to.
    if (id.isEmpty() && !sqlpurchase->editing())
        return;
    sqlpurchasedetail->setParam(QStringLiteral("ppurchaseid"), id);
    sqlpurchasedetail->open();
    if (hasrow(sqlpurchase)) {
        const QString division = str(sqlpurchase, "division");
        if (!division.isEmpty())
            opendepartements(division);
        convertcurrency();
    }
}

// Header

void tprepurchasedocmodule::newdocument()
{
    // The header row must be appended before any field is set. presetparty supplies the currency
    // that finishnewdocument receives at the end.
    appendheader();
    kit::DataSet *h = sqlpurchase;
    setfield(h, "kind", 0);
    setfield(h, "printed", 0);
    for (const char *c : {"memo", "memoedit", "orderid"})
        setfield(h, c, QString());
    const QString currency = presetparty();
    if (isreceipt()) {
        bool ok = false;
        // The default shipment comes from the right 010001. If that holds no whole number the
        // field becomes null, not 0, so that the save check still asks for a shipment.
        const int shipment = right(QStringLiteral("010001")).toString().toInt(&ok);
        setfield(h, "shipment", ok ? QVariant(shipment) : QVariant());
    }
    finishnewdocument(currency, false);
}

QStringList tprepurchasedocmodule::auditvalues()
{
    if (!hasrow(sqlpurchase))
        return {};
    const double total = totalqty();
    return {str(sqlpurchase, "supplierid"), ctx_.formatreal ? ctx_.formatreal(total) : QString::number(total)};
}

// The rates matter only when the document's currency differs from the default one; without a
// header row they are hidden.
bool tprepurchasedocmodule::showsrates() const
{
    return hasrow(sqlpurchase) && str(sqlpurchase, "currtrans") != settings_.defcurrency;
}

// Lines

void tprepurchasedocmodule::newline()
{
    // The lines must be open before one can be appended. A line already being edited is kept as
    // the new line, so calling this twice does not append two.
    if (!sqlpurchasedetail->active())
        showdetail();
    if (!sqlpurchasedetail->editing())
        sqlpurchasedetail->append();
}

// Fills the current line from the product found for the code. When findlineproduct fails, its
// reason is passed back and none of the fields below are set. Requisitions take only product, name
// and unit; receipts also get price and tax, with the discounts cleared.
tdocentry tprepurchasedocmodule::enterproduct(const QString &code)
{
    clearresult();
    kit::DataSet *d = sqlpurchasedetail;
    tdocentry refused = tdocentry::ok;
    if (!findlineproduct(code, "purchaseqty", refused))
        return refused;
    setfield(d, "productid", str(sqlfindproduct, "id"));
    setfield(d, "productname", str(sqlfindproduct, "name"));
    setfield(d, "unit", str(sqlfindproduct, "defunit"));
    if (isreceipt()) {
        kit::SqlQuery pm(QStringLiteral("sqlcheckstock"), conn_, trans_);
        pm.setSql(QStringLiteral("select costprice from productmanagement where productid=:pproductid and "
                                 "divisionid=:pdivisionid and departementid=:pdepartementid"));
        pm.setParam(QStringLiteral("pproductid"), str(sqlfindproduct, "id"));
        pm.setParam(QStringLiteral("pdivisionid"), str(sqlpurchase, "division"));
        pm.setParam(QStringLiteral("pdepartementid"), str(d, "departement"));
        pm.open();
        // The cost price kept for this product, division and departement goes before the product's
        // general one. For a receipt without an order, savelines works the price out again with
        // rate and unit.
        setfield(d, "price", pm.isEmpty() ? num(sqlfindproduct, "costprice") : num(&pm, "costprice"));
        setfield(d, "taxid", integer(sqlfindproduct, "taxtype"));
        setfield(d, "percentdisc", QString());
        setfield(d, "valuedisc", 0.0);
    }
    return tdocentry::ok;
}

// Lets a line with a serial but no product reuse the last product: after a line of P1, a line
// holding only the serial S2 gets P1 as well. It does nothing unless the line is being edited and
// a last product is known.
bool tprepurchasedocmodule::continuelastline()
{
    kit::DataSet *d = sqlpurchasedetail;
    if (!d->editing() || !str(d, "productid").isEmpty() || str(d, "snproduct").isEmpty() || lastproduct_.isEmpty())
        return false;
    return enterproduct(lastproduct_) == tdocentry::ok;
}

// Limits a quantity to what the product's stock maximum at this division and departement allows.
// With no product on the line or no maximum found, qty comes back unchanged; a negative result
// becomes 0.
double tprepurchasedocmodule::checkstock(double qty)
{
    kit::SqlQuery *d = sqlpurchasedetail;
    const QString product = hasrow(d) ? str(d, "productid") : QString();
    if (product.isEmpty())
        return qty;
    const QString division = str(sqlpurchase, "division"), departement = str(d, "departement");
    const tproductmaximum m = productmaximum(product, division, departement);
    if (!m.found)
        return qty;
    const QString unit = str(d, "unit");
    const double ratio = unit == m.defunit ? 1 : unitRatio(ctx_.units, unit, m.defunit);
    // The balance is asked for at the last second of the document's date, so the hour of the
    // document does not matter. It can be missing, hence the optional.
    const std::optional<double> balance =
        heldat(product, division, departement, QDateTime(documentdate(), QTime(23, 59, 59)));
    const double r = purchasestockqty(qty, ratio, m.maximum, balance);
    return r > 0 ? r : 0;
}

// Answers true when there is nothing to post, so callers may use it before any step. False means
// the line was refused by the rules in BeforePost; other exceptions pass on to the caller.
bool tprepurchasedocmodule::postline()
{
    kit::DataSet *d = sqlpurchasedetail;
    if (!d->editing())
        return true;
    try {
        d->post();
    } catch (const kit::SilentAbort &) {
        return false;
    }
    emit totalschanged();
    return true;
}

int tprepurchasedocmodule::linecount() const
{
    return sqlpurchasedetail->active() ? sqlpurchasedetail->displayRowCount() : 0;
}

// Sums the displayed rows instead of walking the dataset, so the cursor and a line being edited
// stay where they are. Units are not converted: 2 boxes and 3 pieces give 5.
double tprepurchasedocmodule::totalqty() const
{
    kit::SqlQuery *d = sqlpurchasedetail;
    kit::Field *f = d->active() ? d->findField(QStringLiteral("purchaseqty")) : nullptr;
    double sum = 0;
    if (f)
        for (int r = 0; r < d->displayRowCount(); ++r)
            sum += d->displayValue(r, f->index()).toDouble();
    return sum;
}

// Taking a purchase order over

void tprepurchasedocmodule::appendline(const tsourceline &l, bool reward)
{
    // Appends one order line. The append first runs AfterInsert, whose defaults (quantity 1, the
    // user's departement) are then replaced by the order's values, so the fields must be set after
    // it.
    kit::DataSet *d = sqlpurchasedetail;
    d->append();
    setfield(d, "productid", l.productid);
    setfield(d, "productname", l.name);
    setfield(d, "departement", l.departement);
    setfield(d, "snproduct", l.snproduct);
    // An ordinary line without a valid date gets an explicit null; a reward line without one
    // leaves the field untouched.
    if (!reward || l.expireddate.toDate().isValid())
        setfield(d, "expireddate", l.expireddate.toDate().isValid() ? l.expireddate : QVariant());
    setfield(d, "purchaseqty", l.qty);
    setfield(d, "unit", l.unit);
    setfield(d, "memo", l.memo);
    setfield(d, "price", l.price);
    setfield(d, "taxid", l.taxid);
    // Rewards carry no discount; the reader of the order did not fill these fields for them.
    setfield(d, "percentdisc", reward ? QString() : l.percentdisc);
    setfield(d, "valuedisc", reward ? 0.0 : l.valuedisc);
    setfield(d, "reward", reward ? 1 : 0);
    postorcancel(d);
}

// Fills a receipt from an order. All the tests come before the first field is set, so an unknown,
// closed or fully received order leaves the document as it was. A requisition answers empty, just
// like a blank id.
tdocentry tprepurchasedocmodule::takeoverorder(const QString &orderid)
{
    clearresult();
    const QString id = orderid.trimmed();
    if (id.isEmpty() || !isreceipt())
        return tdocentry::empty;
    const torderreceipt r = orderstillopen(*conn_, ctx_.units, id);
    if (!r.found)
        return tdocentry::notfound;
    if (r.used) {
        // the receipt being edited may name the order it closed itself
        bool ours = false;
        if (editingsaved()) {
            // The stored row is asked, because the orderid on screen may already have been changed
            // in this edit.
            kit::SqlQuery q(QStringLiteral("sqlstoredorder"), conn_, trans_);
            q.setSql(QStringLiteral("select orderid from goodsreceipt where purchaseid=:pid"));
            q.setParam(QStringLiteral("pid"), documentid());
            q.open();
            ours = !q.isEmpty() && str(&q, "orderid") == id;
        }
        if (!ours) {
            refuse(QStringLiteral("str_sourceused"), id, QStringLiteral("orderid"));
            return tdocentry::refused;
        }
    }
    // Refused only if there were ordinary lines and none is left. An order of nothing but rewards
    // passes on.
    if (r.orderedlines > 0 && r.lines.empty()) {
        refuse(QStringLiteral("str_orderreceived"), id, QStringLiteral("orderid"));
        return tdocentry::refused;
    }
    kit::DataSet *h = sqlpurchase;
    if (!h->editing())
        h->edit();
    setfield(h, "orderid", id);
    setfield(h, "supplierid", r.supplierid);
    setfield(h, "division", r.division);
    setfield(h, "memo", r.memo);
    setfield(h, "shipment", r.shipment);
    setfield(h, "currtrans", r.currtrans);
    if (!r.supplierid.isEmpty()) {
        // The supplier query finds one row by id and must be reopened for the order's supplier.
        sqlsupplier->close();
        sqlsupplier->setParam(QStringLiteral("pid"), r.supplierid);
        sqlsupplier->open();
    }
    if (!r.division.isEmpty())
        opendepartements(r.division);
    kit::DataSet *d = sqlpurchasedetail;
    if (!d->active())
        showdetail();
    // Lines already in the receipt are replaced only when the order has goods left. With rewards
    // alone, the existing lines stay and the rewards are added behind them.
    if (!r.lines.empty()) {
        clearrows(d);
        for (const tsourceline &l : r.lines)
            appendline(l, false);
    }
    for (const tsourceline &l : r.rewards)
        appendline(l, true);
    emit totalschanged();
    return tdocentry::ok;
}

// Saving

tpurchasecheck checkprepurchasesave(const tprepurchasecheckvalues &v)
{
    // Builds a refusal from two text keys, the field's name and the "not blank" text, plus the
    // field to focus. The tests run in a fixed order and the first empty field ends them, so one
    // problem is reported at a time.
    auto blank = [](const char *key, const char *focus) {
        tpurchasecheck c;
        c.keys = QStringList{L(key), QStringLiteral("str_notblank")};
        c.focus = L(focus);
        return c;
    };
    if (v.transid.trimmed().isEmpty())
        return blank("str_transid", "purchaseid");
    if (v.supplier.trimmed().isEmpty())
        return blank("str_supplier", "supplierid");
    if (v.currency.trimmed().isEmpty())
        return blank("str_currency", "currtrans");
    if (v.receipt && !v.shipment)
        return blank("str_shipment", "shipment");
    if (v.division.trimmed().isEmpty())
        return blank("str_division", "division");
    if (v.lines <= 0)
        return blank("str_product", "productid");
    tpurchasecheck c;
    // Requisitions carry no prices, so the rates do not concern them.
    if (!v.receipt)
        return c;
    // The factors of the rates (each 1 where its divisor is not above 0):
    // a price in the document's currency is the cost price times the rate
    // used over the default one, unless the order gave it; a stock value is
    // the price times the default rate over the rate used. A factor of 0
    // is refused as one below zero: the goods would come in at nothing
    // (their prices, or their stock values, 0). Both rates at or below 0
    // make both factors 1, and the cost prices stand.
    const double todefault = v.rateused > 0 ? v.ratedefault / v.rateused : 1;
    // With a default rate of 2 and a used rate of 8, todefault is 0.25 and toused is 4: a cost of
    // 10 is priced at 40, and 40 x 0.25 returns to a stock value of 10.
    const double toused = v.ratedefault > 0 ? v.rateused / v.ratedefault : 1;
    // Reached when the used rate is above 0 but the default rate is not: 0 over 5 gives 0, while
    // toused falls back to 1. The default rate is therefore the field to correct.
    if (todefault <= 0) {
        c.keys = QStringList{QStringLiteral("str_ratenotpositive")};
        c.focus = QStringLiteral("ratedefault");
    } else if (!v.fromorder && toused <= 0) {
        // The opposite case, a default rate above 0 with a used rate at or below 0. A receipt from
        // an order passes, since savelines keeps the order's prices and never applies this factor.
        c.keys = QStringList{QStringLiteral("str_ratenotpositive")};
        c.focus = QStringLiteral("rateused");
    }
    return c;
}

bool tprepurchasedocmodule::drawpresetnumber()
{
    kit::SqlQuery *h = sqlpurchase;
    // The division preset on a new document drew no number: with automatic
    // numbering the document takes the next one now.
    if (str(h, "purchaseid").trimmed().isEmpty() && !str(h, "division").isEmpty() && autonumbered() &&
        !editingsaved()) {
        if (!h->editing())
            h->edit();
        if (!drawnumber(str(h, "division")))
            return false;
        // The division list was opened with its document number columns, so it is read again once
        // a number has been drawn.
        if (sqldivision->active())
            sqldivision->refresh();
    }
    return true;
}

tpurchasecheck tprepurchasedocmodule::checkbeforesave()
{
    // The line being typed is settled first, because the check counts the lines.
    if (sqlpurchasedetail->active() && sqlpurchasedetail->editing())
        postorcancel(sqlpurchasedetail);
    tpurchasecheck c;
    if (!drawpresetnumber()) {
        // The failed draw left its reason in result(), which is passed on with the focus on the
        // document number.
        c.keys = result().keys;
        c.focus = QStringLiteral("purchaseid");
        return c;
    }
    return checkprepurchasesave(checkvalues());
}

tprepurchasecheckvalues tprepurchasedocmodule::checkvalues()
{
    kit::SqlQuery *h = sqlpurchase;
    tprepurchasecheckvalues v;
    v.receipt = isreceipt();
    v.fromorder = v.receipt && !str(h, "orderid").isEmpty();
    v.transid = str(h, "purchaseid");
    v.supplier = str(h, "supplierid");
    v.currency = str(h, "currtrans");
    v.division = str(h, "division");
    // Judged by null and not by value, so a shipment with the id 0 counts as chosen.
    v.shipment = v.receipt && !isnull(h, "shipment");
    v.lines = linecount();
    v.ratedefault = num(h, "ratedefault");
    v.rateused = num(h, "rateused");
    return v;
}

bool tprepurchasedocmodule::beforesave()
{
    // Repeated from checkbeforesave, as a save can also run without that call.
    if (sqlpurchasedetail->active() && sqlpurchasedetail->editing())
        postorcancel(sqlpurchasedetail);
    kit::SqlQuery *h = sqlpurchase;
    if (!drawpresetnumber())
        return false;
    // A requisition saved is open for an order to take over again, even one
    // an order used. A receipt a purchase took over keeps its mark: the
    // purchase holds its goods (their lot moved to it), and a receipt open
    // again would bring them into stock a second time.
    if (!isreceipt() && integer(h, "kind") != 0) {
        if (!h->editing())
            h->edit();
        setfield(h, "kind", 0);
    }
    // The header is posted before its fields are copied, so run_ holds the values its BeforePost
    // leaves behind.
    if (h->editing())
        h->post();
    run_ = std::make_unique<tsaverun>();
    tsaverun &run = *run_;
    run.id = str(h, "purchaseid");
    run.division = str(h, "division");
    run.supplier = str(h, "supplierid");
    run.orderid = isreceipt() ? str(h, "orderid") : QString();
    // A document saved before keeps its memo and gives memoedit as the text of this save.
    run.memo = editingsaved() ? str(h, "memoedit") : str(h, "memo");
    // One stamp for the whole save, with the clock's milliseconds added: a moment of 10:15:30.000
    // saved at .250 past the second becomes 10:15:30.250. Lines and lots share it.
    run.stamp = documentmoment().addMSecs(now().time().msec());
    if (editingsaved()) {
        run.usercreate = str(h, "usercreate");
        run.useredit = ctx_.userid;
    } else {
        run.usercreate = ctx_.userid;
    }
    // a receipt whose purchase took it over: the purchase holds its goods
    run.used = isreceipt() && integer(h, "kind") != 0;
    // Asked before the transaction opens: nothing waits on the answer. No
    // keeps the order open for further receipts.
    run.closeorder = !run.orderid.isEmpty() && !(ctx_.ask && ctx_.ask(QStringLiteral("str_reuseorder")));
    return true;
}

// Runs within the save's transaction, before anything is written, and repeats the order test of
// takeoverorder, since the order may have changed after it was taken over.
bool tprepurchasedocmodule::savechecks()
{
    tsaverun &run = *run_;
    // the window asked before the save; a save run without it is held to
    // the same checks (beforesave posted the line and drew the number)
    if (const tpurchasecheck c = checkprepurchasesave(checkvalues()); !c.ok())
        return refuse(c.keys, {}, c.focus);
    if (!run.orderid.isEmpty()) {
        // held until the save ends; an order another receipt closed meanwhile
        // is not received against
        kit::SqlQuery q(QStringLiteral("sqlorderlock"), conn_, trans_);
        q.setSql(QStringLiteral("select kind from purchaseorder where purchaseid=:pid for update"));
        q.setParam(QStringLiteral("pid"), run.orderid);
        q.open();
        bool ours = false;
        // Only a closed order met by a receipt saved earlier needs the stored row: that receipt
        // may have closed the order itself and must remain savable.
        if (!q.isEmpty() && integer(&q, "kind") != 0 && editingsaved()) {
            kit::SqlQuery s(QStringLiteral("sqlstoredorder"), conn_, trans_);
            s.setSql(QStringLiteral("select orderid from goodsreceipt where purchaseid=:pid"));
            s.setParam(QStringLiteral("pid"), run.id);
            s.open();
            ours = !s.isEmpty() && str(&s, "orderid") == run.orderid;
        }
        // An order deleted in the meantime is refused in the same way as one closed by another
        // receipt.
        if (q.isEmpty() || (integer(&q, "kind") != 0 && !ours))
            return refuse(QStringLiteral("str_documentused"), run.orderid, QStringLiteral("orderid"));
    }
    return true;
}

bool tprepurchasedocmodule::saveheader()
{
    kit::SqlQuery *h = sqlpurchase;
    step("header");
    // Keeps BeforePost from stamping the user again; run_ has already settled who created and who
    // edited the document.
    stamping_ = true;
    h->edit();
    if (str(h, "usercreate").isEmpty())
        setfield(h, "usercreate", ctx_.userid);
    // Null texts are stored as empty strings.
    for (const char *c : {"memo", "memoedit", "orderid"})
        if (kit::Field *f = h->findField(L(c)); f && f->isNull())
            f->setAsString(QString());
    h->post();
    stamping_ = false;
    h->applyUpdates();
    return true;
}

// Gives every line the final id and stamp, prices receipts made without an order, and collects the
// copies that savestock turns into stock rows. The rows are written together by applyUpdates after
// the loop.
bool tprepurchasedocmodule::savelines()
{
    tsaverun &run = *run_;
    kit::SqlQuery *d = sqlpurchasedetail;
    step("lines");
    stamping_ = true;
    // Prices taken from an order stand; only a receipt without one is priced from the cost prices.
    const bool reprice = isreceipt() && run.orderid.isEmpty();
    for (d->first(); !d->eof(); d->next()) {
        d->edit();
        setfield(d, "transdate", run.stamp);
        // The line took its id from the header when it was inserted, which may have been before
        // the number was drawn.
        setfield(d, "purchaseid", run.id);
        if (str(d, "usercreate").isEmpty())
            setfield(d, "usercreate", ctx_.userid);
        const QString product = str(d, "productid");
        QString defunit;
        if (isreceipt()) {
            kit::SqlQuery p(QStringLiteral("sqlfindproduct"), conn_, trans_);
            p.setSql(QStringLiteral("select defunit,costprice from product where id=:pid"));
            p.setParam(QStringLiteral("pid"), product);
            p.open();
            defunit = str(&p, "defunit");
            if (reprice) {
                // the cost price at the line's place, else the product's
                kit::SqlQuery pm(QStringLiteral("sqlcheckstock"), conn_, trans_);
                pm.setSql(QStringLiteral("select costprice from productmanagement where productid=:pproductid and "
                                         "divisionid=:pdivisionid and departementid=:pdepartementid"));
                pm.setParam(QStringLiteral("pproductid"), product);
                pm.setParam(QStringLiteral("pdivisionid"), run.division);
                pm.setParam(QStringLiteral("pdepartementid"), str(d, "departement"));
                pm.open();
                const double cost = pm.isEmpty() ? num(&p, "costprice") : num(&pm, "costprice");
                const QString unit = str(d, "unit");
                const double ratio = unit == defunit ? 1 : unitRatio(ctx_.units, unit, defunit);
                // Cost per default unit, brought into the document's currency and then to the
                // line's unit: a cost of 10, a rate factor of 4 and a box of 12 give 10 x 4 x 12 =
                // 480.
                setfield(d, "price", cost * ratetoused_ * ratio);
            }
        }
        d->post();
        treceiptline l;
        l.productid = product;
        l.snproduct = str(d, "snproduct");
        l.unit = str(d, "unit");
        l.defunit = defunit;
        l.departement = str(d, "departement");
        l.expireddate = d->fieldByName(QStringLiteral("expireddate"))->asDate();
        l.qty = num(d, "purchaseqty");
        l.price = num(d, "price");
        run.lines.push_back(l);
    }
    stamping_ = false;
    // The query may have been opened with a blank id, so it is pointed at the saved document
    // before the lines are written.
    d->setParam(QStringLiteral("ppurchaseid"), run.id);
    d->applyUpdates();
    return true;
}

// Turns the collected lines into lots. Requisitions bring no goods in, and a receipt already taken
// over by a purchase leaves the stock alone. It must follow savelines, which fills run.lines.
bool tprepurchasedocmodule::savestock()
{
    tsaverun &run = *run_;
    if (!isreceipt() || run.used)
        return true;
    step("stock");
    treceiptdoc doc;
    doc.id = run.id;
    doc.division = run.division;
    doc.supplier = run.supplier;
    doc.memo = run.memo;
    doc.usercreate = run.usercreate;
    doc.useredit = run.useredit;
    doc.stamp = run.stamp;
    doc.datereference = lotdatereference(run.stamp);
    // Takes prices in the document's currency back to the default one: with a factor of 0.25, a
    // box priced at 480 is valued at 120.
    doc.ratetodefault = ratetodefault_;
    tlotreplace lots;
    QString unit;
    // A unit of no quantity stops the save; the window tells it as it tells
    // every refusal inside a save, in one box under the rollback's text.
    if (!receiptstockrows(doc, run.lines, ctx_.units, lots.rows, unit))
        return refuse(QStringLiteral("str_unitnotfound"), unit);
    lots.transid = run.id;
    // Tells replacelots that this receipt was saved before and may have lots of its own to
    // replace.
    lots.ownbefore = editingsaved();
    lots.by.transid = run.id;
    lots.by.jtdate = run.stamp;
    lots.by.reftransaction =
        (ctx_.text ? ctx_.text(QStringLiteral("str_goodsreceipt")) : QStringLiteral("Goods Receipt")) +
        QStringLiteral(": ") + run.id;
    lots.by.memo = run.memo;
    lots.by.usercreate = run.usercreate;
    // Any entry returned stops the save, and the entries are listed in the message, separated by
    // commas.
    const QStringList refused = replacelots(*conn_, lots);
    if (!refused.isEmpty())
        return refuse(QStringLiteral("str_lotsdrawn"), refused.join(QStringLiteral(", ")));
    return true;
}

bool tprepurchasedocmodule::savepostings()
{
    tsaverun &run = *run_;
    // Set when the user declined to keep the order open, and also when the context has no ask
    // function, so an unattended save closes the order. The row is still locked by savechecks.
    if (run.closeorder) {
        step("order");
        kit::SqlQuery q(QStringLiteral("sqlorderused"), conn_, trans_);
        q.setSql(QStringLiteral("update purchaseorder set kind=1 where purchaseid=:pid"));
        q.setParam(QStringLiteral("pid"), run.orderid);
        q.execSql();
    }
    return true;
}

void tprepurchasedocmodule::afterfailedsave()
{
    // An exception in saveheader or savelines skips their own reset, and a flag left on would
    // switch off the entry rules for everything typed afterwards.
    stamping_ = false;
    run_.reset();
}

void tprepurchasedocmodule::aftersave()
{
    stamping_ = false;
    run_.reset();
}

// A requisition and a document without an id have no lots, so nothing stands against deleting
// them. For a receipt, nolotsdrawn decides.
bool tprepurchasedocmodule::deletechecks()
{
    const QString id = documentid();
    if (!isreceipt() || id.isEmpty())
        return true;
    // goods another document already drew from the receipt's lots
    return nolotsdrawn(id);
}
