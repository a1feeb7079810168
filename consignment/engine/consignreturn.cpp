// The consignment purchase return: the purchase it goes back against, what
// is still open of it, the lines' limits, the save and delete.
#include "consignment/engine/consigndocmodule.h"

#include "dataentry/engine/stockdocfields.h"
#include "kit/db/dataset.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlparams.h"
#include "kit/db/sqlquery.h"
#include "ledger/stock/placedstock.h"

#include <algorithm>
#include <cmath>
#include <tuple>

using namespace stockdoc;

namespace {

// A layer of the purchase: product, departement, serial.
using tlayerkey = std::tuple<QString, QString, QString>;

} // namespace

// What one save carries from step to step: beforesave() fills the header values, savechecks() adds
// a stock row per returned line, and savestock() writes those rows. beforesave() starts a fresh
// one and a failed save drops it, so rows of an earlier attempt cannot reach the ledger.
struct tconsignreturnmodule::tsaverun {
    QString id, purchase, division, supplier, memo, usercreate, useredit;
    QDateTime stamp;
    std::vector<tstockrow> stock;
};

tconsignreturnmodule::tconsignreturnmodule(const tdocmode &mode, kit::tmysqlconnection *connection,
                                           kit::SqlTransaction *transaction, tdoccontext context,
                                           tconsignsettings settings, QObject *parent)
    : tconsigndocmodule(mode, 1, connection, transaction, std::move(context), std::move(settings), parent)
{
}

// What can still go back, per product, serial, expiry, unit, price, tax and place. The lines
// naming the purchase are summed as received less returned, then what other documents drew is
// taken off. For 10 received, 3 returned elsewhere and 2 sold, the group stays open for 5. An
// empty number gives an empty list.
std::vector<tconsignreturnmodule::tgroup> tconsignreturnmodule::groups(const QString &purchase) const
{
    std::vector<tgroup> out;
    if (purchase.isEmpty())
        return out;
    kit::SqlQuery q(QStringLiteral("sqlreturndetail"), conn_, trans_);
    q.setSql(QStringLiteral(
        "select a.productid,a.snproduct,a.expireddate,sum(a.purchaseqty-a.returnqty) as qtybal,a.unit,a.price,"
        "a.taxid,min(a.memo) as memo,a.departement,b.defunit from purchaseconsigndetail a left join product b on "
        "b.id=a.productid where a.purchaseidref=:ppurchaseid and a.purchaseid<>:pexcept group by a.productid,"
        "a.snproduct,a.expireddate,a.unit,a.price,a.taxid,a.departement,b.defunit order by a.productid,"
        "min(a.transid)"));
    q.setParam(QStringLiteral("ppurchaseid"), purchase);
    // The return being edited is left out, so its own saved quantities don't count against it and
    // can be entered again.
    q.setParam(QStringLiteral("pexcept"), transid());
    q.open();
    std::map<QString, QString> defunits;
    for (q.first(); !q.eof(); q.next()) {
        tgroup g;
        g.productid = str(&q, "productid");
        g.snproduct = str(&q, "snproduct");
        g.expireddate = q.fieldByName(QStringLiteral("expireddate"))->asDate();
        g.unit = str(&q, "unit");
        g.price = num(&q, "price");
        g.taxid = static_cast<int>(num(&q, "taxid"));
        g.memo = str(&q, "memo");
        g.departement = str(&q, "departement");
        g.open = num(&q, "qtybal");
        defunits[g.productid] = str(&q, "defunit");
        out.push_back(g);
    }
    // what others drew from the purchase's layers (sold, not returned: the
    // returns are in the lines), taken off the groups of each layer in turn
    const QString division = str(sqlpurchase, "division");
    for (const tstockledger::tlayerdraw &w :
         tstockledger(*conn_).drawnfrom(purchase, {stockcode::consignin, stockcode::consignreturn})) {
        // One draw may cover several groups. With 18 pieces drawn, a group of 1 box of 12 gives up
        // its box (6 left over) and a next group of 20 pieces falls to 14.
        double left = w.qty; // default units
        for (tgroup &g : out) {
            if (left <= emptylot)
                break;
            if (g.productid != w.productid || g.departement != w.departement || g.snproduct != w.snproduct)
                continue;
            const QString defunit = defunits[g.productid];
            const double u = g.unit == defunit ? 1 : unitRatio(ctx_.units, g.unit, defunit);
            // A unit without a ratio to the default one can't be converted; its group keeps its
            // quantity and the draw moves on to the next group.
            if (!(u > 0))
                continue;
            const double take = std::min(g.open, left / u);
            g.open -= take;
            left -= take * u;
        }
        (void)division;
    }
    // Groups used up are dropped after the draws, so callers can take a group's presence to mean
    // that something is still open.
    std::erase_if(out, [](const tgroup &g) { return g.open <= emptylot; });
    return out;
}

// Picks the group the current line belongs to: by product, place, serial and unit, else the
// product's first group, else null. The pointer goes into the caller's vector, which must outlive
// it and stay unchanged.
const tconsignreturnmodule::tgroup *tconsignreturnmodule::groupof(const std::vector<tgroup> &g,
                                                                  const QString &productid) const
{
    kit::DataSet *d = sqlpurchasedetail;
    const tgroup *first = nullptr;
    for (const tgroup &x : g) {
        if (x.productid != productid)
            continue;
        if (!first)
            first = &x;
        if (x.departement == str(d, "departement") && x.snproduct == str(d, "snproduct") && x.unit == str(d, "unit"))
            return &x;
    }
    return first;
}

// Ties the return to a purchase and starts its lines afresh. The header has to be in edit already.
// A purchase that is refused leaves the header and the lines as they were; an accepted one empties
// the lines even without autofill.
tdocentry tconsignreturnmodule::choosepurchase(const QString &purchase, bool autofill)
{
    clearresult();
    kit::DataSet *h = sqlpurchase;
    if (!h->editing())
        return tdocentry::refused;
    const QString ref = purchase.trimmed();
    kit::SqlQuery p(QStringLiteral("sqlfindpurchase"), conn_, trans_);
    p.setSql(QStringLiteral("select purchaseid from purchaseconsign where purchaseid=:pid and kind=0 and "
                            "supplierid=:psupplier and division=:pdivision and paidinfull=0"));
    p.setParam(QStringLiteral("pid"), ref);
    p.setParam(QStringLiteral("psupplier"), supplierid());
    p.setParam(QStringLiteral("pdivision"), str(h, "division"));
    p.open();
    if (ref.isEmpty() || p.isEmpty()) {
        refuse(QStringLiteral("str_consignnotpurchase"), ref, QStringLiteral("purchaseidref"));
        return tdocentry::notfound;
    }
    // Set before the lines are filled, because limitqty() reads the purchase from the header.
    setf(h, "purchaseidref", ref);
    kit::DataSet *d = sqlpurchasedetail;
    if (!d->active())
        showdetail();
    if (d->editing())
        d->cancel();
    d->first();
    while (!d->isEmpty())
        d->remove();
    if (autofill) {
        for (const tgroup &g : groups(ref)) {
            newline();
            setf(d, "departement", g.departement);
            setf(d, "productid", g.productid);
            lookupproduct(g.productid);
            setf(d, "productname", hasrow(sqlfindproduct) ? str(sqlfindproduct, "name") : QString());
            setf(d, "snproduct", g.snproduct);
            setf(d, "expireddate", g.expireddate.isValid() ? QVariant(g.expireddate) : QVariant());
            setf(d, "price", g.price);
            setf(d, "unit", g.unit);
            // limitqty() reads product, place, serial and unit from the line, so those are set
            // first. It may allow less than the group has open, as the stock at the place or the
            // lines already posted can be tighter; at 0 the line is cancelled instead of posted.
            const double qty = limitqty(g.open);
            if (qty > 0) {
                setf(d, "returnqty", qty);
                setf(d, "taxid", g.taxid);
                setf(d, "memo", g.memo);
                lineamounts(qty, g.price);
                d->post();
            } else {
                d->cancel();
            }
        }
    }
    emit totalschanged();
    return tdocentry::ok;
}

// What is still owed on the purchase: received less returned at the lines' prices, plus tax less
// returned tax, less payments. With 10 received at 5 and tax 5, 2 returned with tax 1, and 20
// paid: 8*5 + 4 - 20 = 24. The saved lines of this return count as well.
double tconsignreturnmodule::invoicebalance() const
{
    const QString ref = str(sqlpurchase, "purchaseidref");
    kit::SqlQuery t(QStringLiteral("sqltotal"), conn_, trans_);
    t.setSql(QStringLiteral("select sum(((purchaseqty-returnqty)*price)+(purchasetax-returntax)) as total from "
                            "purchaseconsigndetail where purchaseidref=:pid"));
    t.setParam(QStringLiteral("pid"), ref);
    t.open();
    kit::SqlQuery p(QStringLiteral("sqlpayments"), conn_, trans_);
    p.setSql(QStringLiteral("select sum(paymentvalue) as total from purchaseconsignpayments where "
                            "purchaseidref=:pid"));
    p.setParam(QStringLiteral("pid"), ref);
    p.open();
    return num(&t, "total") - num(&p, "total");
}

// Opens a line with quantity 1 and zeroes in the other number fields. A line already being
// inserted is filled again instead of a second one being appended.
void tconsignreturnmodule::newline()
{
    kit::DataSet *d = sqlpurchasedetail;
    if (!d->active())
        showdetail();
    if (d->state() != kit::DataSetState::Insert)
        d->append();
    setf(d, "purchaseid", transid());
    setf(d, "returnqty", 1);
    for (const char *f : {"purchaseqty", "salesqty", "price", "salesprice", "salespercentdisc", "salesvaluedisc",
                          "grossamount", "taxid", "purchasetax", "returntax", "netamount"})
        setf(d, f, 0);
    setf(d, "memo", QStringLiteral("-"));
    setf(d, "snproduct", QStringLiteral("")); // as stored, so that an edit writes it back
    if (sqldepartement->active() && !sqldepartement->isEmpty())
        setf(d, "departement", str(sqldepartement, "id"));
}

// Puts a product on the line with the place, serial, unit and price of the group it was bought in,
// then limits the quantity. An unknown code gives notfound, a service refused; both clear name,
// quantity, unit and price.
tdocentry tconsignreturnmodule::enterproduct(const QString &code)
{
    clearresult();
    kit::DataSet *d = sqlpurchasedetail;
    if (!d->editing())
        d->edit();
    const QString id = code.trimmed();
    if (!id.isEmpty())
        lookupproduct(id);
    if (id.isEmpty() || !hasrow(sqlfindproduct) || num(sqlfindproduct, "category") == 1) {
        const QString key = id.isEmpty() || !hasrow(sqlfindproduct) ? QStringLiteral("str_productnotfound")
                                                                     : QStringLiteral("str_servicecantpurchased");
        setf(d, "productname", QString());
        setf(d, "returnqty", 0);
        setf(d, "unit", QString());
        setf(d, "price", 0);
        tell(key, id);
        refuse(key, id);
        return key == QLatin1String("str_productnotfound") ? tdocentry::notfound : tdocentry::refused;
    }
    setf(d, "productid", str(sqlfindproduct, "id"));
    setf(d, "productname", str(sqlfindproduct, "name"));
    setf(d, "taxid", num(sqlfindproduct, "taxtype"));
    // a line keeps its group: its place, serial, unit and price
    const std::vector<tgroup> g = groups(str(sqlpurchase, "purchaseidref"));
    // The line's present place, serial and unit are still on it here, so entering the same product
    // again finds the same group; without a match the product's first group is taken.
    const tgroup *group = groupof(g, str(d, "productid"));
    if (group) {
        setf(d, "departement", group->departement);
        setf(d, "snproduct", group->snproduct);
        setf(d, "unit", group->unit);
        setf(d, "price", group->price);
        setf(d, "taxid", group->taxid);
    } else {
        // Nothing of the product is open on the purchase. The line shows the default unit and the
        // cost price times the document's rate, but limitqty() finds no group either and sets the
        // quantity to 0.
        setf(d, "unit", str(sqlfindproduct, "defunit"));
        setf(d, "price", num(sqlfindproduct, "costprice") * ratetoused_);
    }
    const double qty = limitqty(num(d, "returnqty"));
    setf(d, "returnqty", qty);
    lineamounts(qty, num(d, "price"));
    return tdocentry::ok;
}

// The quantity the line may return, in the line's unit: the smallest of what is asked, what the
// group has open and what the layer still holds, compared in default units. Asking 3 boxes of 12
// (36) with 24 open and 30 in stock gives 24 / 12 = 2.
double tconsignreturnmodule::limitqty(double qty)
{
    kit::DataSet *d = sqlpurchasedetail;
    if (!(qty > 0))
        return 0;
    const QString productid = str(d, "productid");
    lookupproduct(productid);
    const QString defunit = hasrow(sqlfindproduct) ? str(sqlfindproduct, "defunit") : QString();
    const QString unit = str(d, "unit");
    const double ratio = unit == defunit ? 1 : unitRatio(ctx_.units, unit, defunit);
    // Written as a negated test so that a NaN ratio is turned down as well; the division at the
    // end needs a ratio above zero.
    if (!(ratio > 0))
        return 0;
    const QString ref = str(sqlpurchase, "purchaseidref");
    const std::vector<tgroup> g = groups(ref);
    const tgroup *group = groupof(g, productid);
    if (!group)
        return 0;
    // The group may be in another unit than the line, as groupof() can fall back to the product's
    // first group.
    const double gu = group->unit == defunit ? 1 : unitRatio(ctx_.units, group->unit, defunit);
    double open = group->open * gu;
    // the stock still held from the purchase at the line's place
    const tlayerkey key{productid, str(d, "departement"), str(d, "snproduct")};
    // Unlike in groups(), returns count as draws here: this figure starts from the goods received,
    // with no return taken off yet. The document's own number is passed so that its saved rows are
    // left out.
    double stock = 0;
    for (const tstockrow &r : tstockledger(*conn_).documentrows(ref))
        if (r.transtype == stockcode::consignin && tlayerkey{r.productid, r.departement, r.snproduct} == key)
            stock += r.invin;
    for (const tstockledger::tlayerdraw &w : tstockledger(*conn_).drawnfrom(ref, {stockcode::consignin}, transid()))
        if (tlayerkey{w.productid, w.departement, w.snproduct} == key)
            stock -= w.qty;
    // the return's other lines of the same group and layer
    const int current = d->state() == kit::DataSetState::Insert ? -1 : d->recNo() - 1;
    const int fp = d->fieldByName(QStringLiteral("productid"))->index();
    const int fd = d->fieldByName(QStringLiteral("departement"))->index();
    const int fs = d->fieldByName(QStringLiteral("snproduct"))->index();
    const int fu = d->fieldByName(QStringLiteral("unit"))->index();
    const int fq = d->fieldByName(QStringLiteral("returnqty"))->index();
    for (int row = 0; row < d->displayRowCount(); ++row) {
        if (d->isInsertRow(row) || row == current)
            continue;
        if (d->displayValue(row, fp).toString() != productid || d->displayValue(row, fd).toString() != std::get<1>(key) ||
            d->displayValue(row, fs).toString() != std::get<2>(key))
            continue;
        const QString ou = d->displayValue(row, fu).toString();
        const double r = ou == defunit ? 1 : unitRatio(ctx_.units, ou, defunit);
        const double taken = d->displayValue(row, fq).toDouble() * r;
        // Other lines use up the layer's stock whatever their unit, but the group's open quantity
        // only when they are in the group's unit. With 24 pieces in stock, a line of 1 box of 12
        // leaves 12 for a line in pieces, while the open quantity of the pieces group stays as it
        // was.
        stock -= taken;
        if (ou == group->unit)
            open -= taken;
    }
    const double allowed = std::min({qty * ratio, open, stock});
    return allowed > 0 ? allowed / ratio : 0;
}

// Stores the quantity limitqty() lets through, even 0, and reworks the amounts; false tells the
// caller that nothing can be returned.
bool tconsignreturnmodule::enterqty(double qty)
{
    kit::DataSet *d = sqlpurchasedetail;
    if (!d->editing())
        d->edit();
    const double kept = limitqty(qty);
    setf(d, "returnqty", kept);
    lineamounts(kept, num(d, "price"));
    return kept > 0;
}

void tconsignreturnmodule::entertax(int taxid)
{
    kit::DataSet *d = sqlpurchasedetail;
    if (!d->editing())
        d->edit();
    setf(d, "taxid", taxid);
    lineamounts(num(d, "returnqty"), num(d, "price"));
}

// Gathers what the later steps need. savechecks() and savestock() read run_ without testing it, so
// this has to succeed first.
bool tconsignreturnmodule::beforesave()
{
    run_.reset();
    if (!gatherheader("str_supplier"))
        return false;
    kit::DataSet *h = sqlpurchase;
    run_ = std::make_shared<tsaverun>();
    tsaverun &run = *run_;
    run.id = transid().trimmed();
    run.purchase = str(h, "purchaseidref").trimmed();
    run.division = str(h, "division");
    run.supplier = supplierid();
    run.stamp = savemoment();
    // An edit keeps who created the return and names the present user as editor; a new return has
    // no editor.
    if (editingsaved()) {
        run.usercreate = str(h, "usercreate");
        run.useredit = ctx_.userid;
    } else {
        run.usercreate = ctx_.userid;
    }
    if (entersupplier(run.supplier) != tdocentry::ok)
        return refuse(QStringLiteral("str_notfound"), run.supplier, QStringLiteral("supplierid"));
    run.memo = stockmemo("str_consignpurchasereturn");
    return true;
}

void tconsignreturnmodule::afterfailedsave()
{
    tconsigndocmodule::afterfailedsave();
    run_.reset();
}

// Judges the lines again on locked data and builds the stock rows. The order matters: the purchase
// row is locked first, then the products, and the layers and groups are read after that, so that
// two saves cannot both spend the same remaining goods.
bool tconsignreturnmodule::savechecks()
{
    tsaverun &run = *run_;
    if (!numberfree(run.id, editingsaved()))
        return false;
    // the supplier's unpaid purchase in the division, locked against its payments
    kit::SqlQuery p(QStringLiteral("sqlfindpurchase"), conn_, trans_);
    p.setSql(QStringLiteral("select purchaseid from purchaseconsign where purchaseid=:pid and kind=0 and "
                            "supplierid=:psupplier and division=:pdivision and paidinfull=0 for update"));
    p.setParam(QStringLiteral("pid"), run.purchase);
    p.setParam(QStringLiteral("psupplier"), run.supplier);
    p.setParam(QStringLiteral("pdivision"), run.division);
    p.open();
    if (run.purchase.isEmpty() || p.isEmpty())
        return refuse(QStringLiteral("str_consignnotpurchase"), run.purchase, QStringLiteral("purchaseidref"));
    kit::SqlQuery *d = sqlpurchasedetail;
    QStringList ids;
    for (d->first(); !d->eof(); d->next())
        if (!str(d, "productid").isEmpty())
            ids << str(d, "productid");
    ids.removeDuplicates();
    tstockledger ledger(*conn_);
    step("lock");
    ledger.lockproducts(ids);
    std::map<QString, QString> defunits;
    if (!ids.isEmpty()) {
        kit::SqlQuery pr(QStringLiteral("sqlsaveproduct"), conn_, trans_);
        pr.setSql(QStringLiteral("select id,defunit from product where ") +
                  kit::sqlinlist(conn_, QStringLiteral("id"), ids));
        pr.open();
        for (pr.first(); !pr.eof(); pr.next())
            defunits[str(&pr, "id")] = str(&pr, "defunit").trimmed();
    }
    // the purchase's layers and what may still go back from each: what
    // came in less what others drew (sales and other returns), read under
    // the lock
    struct tlayer {
        // Copied from the receipt to the return's stock row, next to the purchase number, so that
        // the row refers to the layer it draws from.
        QString datereference;
        // left counts default units. Where several receipts share a key, left adds them up, while
        // value and date reference come from the last one read.
        double invvalue = 0, left = 0;
    };
    std::map<tlayerkey, tlayer> layers;
    for (const tstockrow &r : ledger.documentrows(run.purchase))
        if (r.transtype == stockcode::consignin && r.division == run.division) {
            tlayer &l = layers[{r.productid, r.departement, r.snproduct}];
            l.datereference = r.datereference;
            l.invvalue = r.invvalue;
            l.left += r.invin;
        }
    // A draw whose key has no receipt makes a layer below zero, which then refuses a line on it.
    for (const tstockledger::tlayerdraw &w : ledger.drawnfrom(run.purchase, {stockcode::consignin}, run.id, true))
        if (w.division == run.division)
            layers[{w.productid, w.departement, w.snproduct}].left -= w.qty;
    // goods placed at customers stay there: a layer gives back only what
    // its place holds beyond them
    for (auto &[key, l] : layers) {
        // The bound below is reckoned for a product at a place as a whole, so layers with a serial
        // aren't cut by it.
        if (!std::get<2>(key).isEmpty())
            continue;
        const double held = placedheld(*conn_, run.division, std::get<1>(key), std::get<0>(key));
        if (held <= emptylot)
            continue;
        tstockplace at;
        at.productid = std::get<0>(key);
        at.division = run.division;
        at.departement = std::get<1>(key);
        at.at = QDateTime(documentdate(), documenttime());
        at.owntransid = run.id;
        at.exclusion = stockexclusion(ctx_.salesordertoinventory, ctx_.protectbeforepurchase);
        // With 10 left in the layer, 12 on hand and 5 placed at customers, 12 - 5 = 7 may go back.
        // The layer's own rest stays the limit when it is the smaller.
        l.left = std::min(l.left, ledger.onhand(at) - held);
    }
    // the purchase's groups without this return: bought less other returns
    using tgroupkey = std::tuple<QString, QString, QString, QString>; // product, departement, serial, unit
    struct tgroupleft {
        double price = 0, left = 0;
    };
    // Counted in the line's unit and without the sales draws, which the layers already carry. The
    // price is the lowest where lines of one key differ.
    std::map<tgroupkey, tgroupleft> open;
    {
        kit::SqlQuery q(QStringLiteral("sqlreturndetail"), conn_, trans_);
        q.setSql(QStringLiteral("select productid,departement,snproduct,unit,min(price) as price,"
                                "sum(purchaseqty-returnqty) as qtybal from purchaseconsigndetail where "
                                "purchaseidref=:ppurchaseid and purchaseid<>:pexcept group by productid,departement,"
                                "snproduct,unit"));
        q.setParam(QStringLiteral("ppurchaseid"), run.purchase);
        q.setParam(QStringLiteral("pexcept"), run.id);
        q.open();
        for (q.first(); !q.eof(); q.next())
            open[{str(&q, "productid"), str(&q, "departement"), str(&q, "snproduct"), str(&q, "unit")}] = {
                num(&q, "price"), num(&q, "qtybal")};
    }
    for (d->first(); !d->eof(); d->next()) {
        const QString productid = str(d, "productid");
        const double qty = num(d, "returnqty");
        // Lines without a product or a positive quantity get no stock row. NaN stops here too, as
        // it fails the comparison; an infinite quantity passes it and is refused next.
        if (productid.isEmpty() || !(qty > 0))
            continue;
        if (!std::isfinite(qty))
            return refuse(QStringLiteral("str_qtynegative"), productid, QStringLiteral("returnqty"));
        const QString unit = str(d, "unit"), defunit = defunits[productid];
        const double u = unit == defunit ? 1 : unitRatio(ctx_.units, unit, defunit);
        if (unit.isEmpty() || !(u > 0))
            return refuse(QStringLiteral("str_unitnotfound"), unit, QStringLiteral("unit"));
        const tlayerkey lk{productid, str(d, "departement"), str(d, "snproduct")};
        auto l = layers.find(lk);
        auto g = open.find({productid, str(d, "departement"), str(d, "snproduct"), unit});
        const double out = qty * u;
        // Two limits in two units: the layer in default units, the group in the line's own, with
        // emptylot as the margin for rounding. A line without a receipt or a group is refused as
        // well. The message shows the layer's rest in the line's unit, not below 0.
        if (l == layers.end() || g == open.end() || out > l->second.left + emptylot || qty > g->second.left + emptylot)
            return refuse(QStringLiteral("str_consignoverstock"),
                          productid + QStringLiteral(": ") +
                              QString::number(std::max(0.0, l == layers.end() ? 0 : l->second.left / u), 'g', 12),
                          QStringLiteral("returnqty"));
        // Taken off at once so that later lines see the rest: with 10 left, a first line of 6
        // leaves 4 and a second of 6 is refused.
        l->second.left -= out;
        g->second.left -= qty;
        // the line keeps its group's price; its stock leaves at the layer's value
        if (num(d, "price") != g->second.price) {
            d->edit();
            setf(d, "price", g->second.price);
            lineamounts(qty, g->second.price);
            d->post();
        }
        tstockrow r;
        r.transid = run.id;
        r.transdate = run.stamp;
        r.division = run.division;
        r.departement = std::get<1>(lk);
        r.supplier = run.supplier;
        r.productid = productid;
        r.snproduct = std::get<2>(lk);
        r.expireddate = d->fieldByName(QStringLiteral("expireddate"))->asDate();
        r.invout = out;
        r.invvalue = l->second.invvalue;
        r.reference = run.purchase;
        r.datereference = l->second.datereference;
        r.transtype = stockcode::consignreturn;
        r.memo = run.memo;
        r.usercreate = run.usercreate;
        r.useredit = run.useredit;
        run.stock.push_back(r);
    }
    stamplines(QDateTime(documentdate(), documenttime()));
    return true;
}

// Replaces the document's return rows: those of an earlier save go out, then the rows built by
// savechecks() go in. Run without savechecks(), it would leave the document with no such rows.
bool tconsignreturnmodule::savestock()
{
    step("stock");
    tstockledger ledger(*conn_);
    ledger.removedocument(run_->id, {stockcode::consignreturn});
    ledger.write(run_->stock);
    return true;
}

void tconsignreturnmodule::deleterows(const QString &id)
{
    tstockledger(*conn_).removedocument(id, {stockcode::consignreturn});
}
