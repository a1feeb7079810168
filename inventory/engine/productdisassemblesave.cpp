// Saving and deleting a disassembly: the quantity taken apart out of its
// lots first in, first out, every component in as a lot of this document
// at its unit cost (lines of one product and serial make one lot at their
// average cost), the transfer between the inventory accounts, the
// components' cost prices and the re-costing of what other documents drew
// from this document's lots, the header and the lines, in one transaction.
#include "inventory/engine/productdisassemble.h"

#include "app/langtexts.h"
#include "dataentry/engine/stockdocfields.h"
#include "ledger/stock/fifostock.h"
#include "ledger/stock/lotkeep.h"
#include "ledger/stock/placedstock.h"
#include "ledger/stock/stockreprice.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"

#include <QDateTime>

#include <cmath>
#include <map>
#include <set>

using namespace stockdoc;

namespace {

constexpr double fifoepsilon = 0.000001;

struct tproduct {
    int category = 0;
    QString name, defunit, supplier, inventoryacc;
};

using tlotid = std::pair<QString, QString>; // productid, snproduct

struct tnewlot {
    double qty = 0, value = 0; // sum of quantities and of sub-totals
    QString datereference, supplier;
    bool kept = false; // the lot existed before this save
    double unitvalue() const { return qty > 0 ? value / qty : 0; }
};

} // namespace

struct tproductdisassemblemodule::tsaverun {
    QString id, division, departement, group, sn, memo, unit;
    QDateTime stamp;
    QString usercreate, useredit;
    double qty = 0;
    double cost = 0; // the value taken out
    std::map<QString, tproduct> products;
    std::map<tlotid, tnewlot> lots;
    std::vector<tstockrow> stock;
    tjournalbuilder gathered;
    std::vector<tlotreprice> reprices;
};

bool tproductdisassemblemodule::beforesave()
{
    lastjournal_.clear();
    lastcorrections_.clear();
    lastrepriced_ = 0;
    run_.reset();
    kit::DataSet *h = sqlproductdisassemble;
    kit::DataSet *d = sqldisassembledetail;
    if (!h->active() || (h->isEmpty() && !h->editing()))
        return refuse(QStringLiteral("str_transid"));
    if (d->active() && d->editing() && !postline() && !str(d, "productid").trimmed().isEmpty())
        return refuse(message().isEmpty() ? QStringLiteral("str_qtynegative") : message());
    if (h->editing())
        h->post();
    if (!d->active())
        showdetail();
    run_ = std::make_shared<tsaverun>();
    tsaverun &run = *run_;
    run.id = transid().trimmed();
    run.division = str(h, "division");
    run.departement = str(h, "departement");
    run.group = str(h, "productid");
    run.sn = str(h, "snproduct");
    run.unit = str(h, "unit");
    run.memo = str(h, "memo");
    run.qty = num(h, "qty");
    run.stamp = QDateTime(documentdate(), documenttime()).addMSecs(QTime::currentTime().msec());
    if (editingsaved()) {
        run.usercreate = str(h, "usercreate");
        run.useredit = ctx_.userid;
    } else {
        run.usercreate = ctx_.userid;
    }
    if (run.id.isEmpty())
        return refuse(QStringLiteral("str_transid"), {}, QStringLiteral("id"));
    if (run.group.isEmpty())
        return refuse(QStringLiteral("str_productnotblank"), {}, QStringLiteral("productid"));
    if (!std::isfinite(run.qty) || run.qty <= 0)
        return refuse(QStringLiteral("str_notzero"), {}, QStringLiteral("qty"));
    if (run.division.isEmpty() || run.departement.isEmpty())
        return refuse(QStringLiteral("str_departement"), {}, QStringLiteral("departement"));
    for (d->first(); !d->eof(); d->next())
        if (!std::isfinite(num(d, "qty")) || num(d, "qty") < 0 || !std::isfinite(num(d, "cogs")) ||
            num(d, "cogs") < 0)
            return refuse(QStringLiteral("str_qtynegative"), str(d, "productid"), QStringLiteral("qty"));
    return true;
}

void tproductdisassemblemodule::afterfailedsave()
{
    stamping_ = false;
    lastjournal_.clear();
    lastcorrections_.clear();
    run_.reset();
}

void tproductdisassemblemodule::aftersave()
{
    stamping_ = false;
    run_.reset();
    openlots();
    getsummary();
}

QString tproductdisassemblemodule::lotsdrawnby(const QString &id) const
{
    QStringList ids;
    for (const tlotdraw &d : lotdraws(*conn_, id, id))
        ids << d.transid;
    ids.removeDuplicates();
    return ids.join(QStringLiteral(", "));
}

bool tproductdisassemblemodule::savechecks()
{
    tsaverun &run = *run_;
    kit::SqlQuery *d = sqldisassembledetail;

    QStringList ids{run.group};
    for (d->first(); !d->eof(); d->next())
        if (!str(d, "productid").isEmpty())
            ids << str(d, "productid");
    ids.removeDuplicates();
    step("lock");
    ledger_->lockproducts(ids);
    {
        kit::SqlQuery p(QStringLiteral("sqlsaveproduct"), conn_);
        p.setSql(QStringLiteral("select id,name,category,defunit,supplier,inventoryacc from product where ") +
                 kit::sqlinlist(conn_, QStringLiteral("id"), ids));
        p.open();
        for (p.first(); !p.eof(); p.next())
            run.products[str(&p, "id")] = {static_cast<int>(num(&p, "category")), str(&p, "name"),
                                           str(&p, "defunit").trimmed(), str(&p, "supplier"),
                                           str(&p, "inventoryacc")};
    }
    for (const QString &id : ids)
        if (!run.products.count(id))
            return refuse(QStringLiteral("str_productnotfound"), id);
    const tproduct &group = run.products.at(run.group);
    if (group.defunit.isEmpty())
        return refuse(QStringLiteral("str_productnounit"), run.group);

    // The lots this document brought in before keep their key and supplier,
    // so that what other documents drew from them stays in them.
    step("stock");
    std::map<tlotid, std::pair<QString, QString>> oldlots; // key, supplier
    bool moved = false;
    for (const tstockrow &old : ledger_->documentrows(run.id))
        if (old.invin > 0 && old.reference == run.id) {
            oldlots.emplace(tlotid{old.productid, old.snproduct}, std::make_pair(old.datereference, old.supplier));
            if (old.division != run.division || old.departement != run.departement)
                moved = true;
        }
    const std::vector<tlotdraw> draws = lotdraws(*conn_, run.id, run.id);
    // what other documents took out of its lots, read before its rows go
    const tlotkeeper keeper(*conn_, {run.id});
    ledger_->removedocument(run.id);
    removejournal(*conn_, run.id);

    // The quantity taken apart, first in, first out.
    const QString exclusion = stockexclusion(ctx_.salesordertoinventory, ctx_.protectbeforepurchase);
    if (group.category == 0) {
        tfifolots taken;
        tfifoneed need;
        need.place = {run.group, run.division, run.departement, run.stamp, run.id, exclusion};
        need.snproduct = run.sn;
        need.defunit = group.defunit;
        need.unit = run.unit.isEmpty() ? group.defunit : run.unit;
        need.qty = run.qty;
        need.lock = true;
        // goods placed at customers stay there
        if (need.snproduct.isEmpty())
            need.held = placedheld(*conn_, need.place.division, need.place.departement, need.place.productid);
        const tfifoout out = fifostockout(*ledger_, taken, need, ctx_.units);
        if (out.status == tfifostatus::unitnotfound)
            return refuse(QStringLiteral("str_unitnotfound"), need.unit + QStringLiteral(" (") + run.group + u')');
        if (out.status == tfifostatus::shortage)
            return refuse(QStringLiteral("str_stockshortage"),
                          run.group + QStringLiteral(": ") + QString::number(out.missing, 'g', 12) + u' ' +
                              group.defunit);
        tstockrow row;
        row.transid = run.id;
        row.transdate = run.stamp;
        row.division = run.division;
        row.departement = run.departement;
        row.productid = run.group;
        row.snproduct = run.sn;
        row.expireddate = sqlproductdisassemble->fieldByName(QStringLiteral("expireddate"))->asDate();
        row.transtype = stockcode::disassembly;
        row.memo = run.memo;
        row.usercreate = run.usercreate;
        row.useredit = run.useredit;
        appendstockrows(out, row, run.stock);
        run.cost = out.cost;
    } else {
        // a service (or package) taken apart holds no lots: none leave, and
        // its value is the quantity at the unit cost the entry shows
        run.cost = run.qty * num(sqlproductdisassemble, "cogs");
    }

    // The lines' sub-totals against the value taken out now: more than
    // 0.01 apart (the lots changed since the entry) is refused; what is
    // left of a cent goes to the last line, so the entry balances.
    double sum = 0;
    int last = -1;
    for (d->first(); !d->eof(); d->next())
        if (!str(d, "productid").isEmpty() && num(d, "qty") > 0) {
            sum += num(d, "subtotal");
            last = d->recNo();
        }
    if (std::fabs(sum - run.cost) > 0.01 + 1e-9)
        return refuse(QStringLiteral("str_disassemblingnotmatch"), QString::number(run.cost, 'f', 2),
                      QStringLiteral("grid"));
    const double rest = run.cost - sum;

    const QString lotkey = lotdatereference(run.stamp);
    stamping_ = true;
    for (d->first(); !d->eof(); d->next()) {
        const QString productid = str(d, "productid");
        const double qty = num(d, "qty");
        d->edit();
        setf(d, "transid", run.id);
        setf(d, "transdate", run.stamp);
        if (!productid.isEmpty() && qty > 0) {
            double subtotal = num(d, "subtotal");
            if (d->recNo() == last && std::fabs(rest) > fifoepsilon) {
                subtotal += rest;
                setf(d, "subtotal", subtotal);
                setf(d, "cogs", subtotal / qty);
            }
            const tlotid lot{productid, str(d, "snproduct")};
            tnewlot &n = run.lots[lot];
            n.qty += qty;
            n.value += subtotal;
            if (n.datereference.isEmpty()) {
                const auto old = oldlots.find(lot);
                n.kept = old != oldlots.end();
                n.datereference = n.kept ? old->second.first : lotkey;
                n.supplier = n.kept ? old->second.second : group.supplier;
            }
            run.gathered.debit(run.products.at(productid).inventoryacc, subtotal);
        }
        d->post();
    }
    run.gathered.credit(group.inventoryacc, run.cost);

    // Lots other documents drew from stay, at least as large as drawn.
    QStringList refused;
    std::map<std::tuple<QString, QString, QString>, std::pair<double, QStringList>> drawn;
    for (const tlotdraw &dr : draws) {
        const tlotid lot{dr.productid, dr.snproduct};
        const auto it = run.lots.find(lot);
        if (moved || it == run.lots.end() || !it->second.kept || it->second.datereference != dr.datereference) {
            refused << dr.transid;
            continue;
        }
        if (dr.division == run.division && dr.departement == run.departement) {
            auto &[qty, by] = drawn[{dr.productid, dr.snproduct, dr.datereference}];
            qty += dr.qty;
            by << dr.transid;
        }
    }
    for (const auto &[key, use] : drawn) {
        const tnewlot &n = run.lots.at({std::get<0>(key), std::get<1>(key)});
        if (use.first > n.qty + fifoepsilon)
            refused << use.second;
    }
    refused.removeDuplicates();
    if (!refused.isEmpty())
        return refuse(QStringLiteral("str_lotsdrawn"), refused.join(QStringLiteral(", ")));

    // Stock in, one row per line.
    for (d->first(); !d->eof(); d->next()) {
        const QString productid = str(d, "productid");
        const double qty = num(d, "qty");
        if (productid.isEmpty() || qty <= 0)
            continue;
        const tnewlot &n = run.lots.at({productid, str(d, "snproduct")});
        tstockrow in;
        in.transid = run.id;
        in.transdate = run.stamp;
        in.division = run.division;
        in.departement = run.departement;
        in.supplier = n.supplier;
        in.productid = productid;
        in.snproduct = str(d, "snproduct");
        in.expireddate = d->fieldByName(QStringLiteral("expireddate"))->asDate();
        in.invin = qty;
        in.invvalue = n.unitvalue();
        in.reference = run.id;
        in.datereference = n.datereference;
        in.transtype = stockcode::disassembly;
        in.memo = str(d, "memo");
        in.usercreate = run.usercreate;
        in.useredit = run.useredit;
        run.stock.push_back(in);
    }
    // nor may they come in only after those documents took them out (the
    // document moved to a later time)
    const QStringList late = keeper.leftshort(run.stock);
    if (!late.isEmpty())
        return refuse(QStringLiteral("str_lotsdrawn"), late.join(QStringLiteral(", ")));
    for (const auto &[lot, n] : run.lots)
        if (n.kept)
            run.reprices.push_back({lot.first, lot.second, n.supplier, run.id, n.datereference, {}, n.unitvalue()});
    return true;
}

bool tproductdisassemblemodule::saveheader()
{
    kit::SqlQuery *h = sqlproductdisassemble;
    h->edit();
    setf(h, "cogs", run_->cost / run_->qty);
    h->post();
    return tstockdocmodule::saveheader();
}

bool tproductdisassemblemodule::savestock()
{
    ledger_->write(run_->stock);
    return true;
}

bool tproductdisassemblemodule::savepostings()
{
    tsaverun &run = *run_;
    step("journal");
    // per account its debit and its credit, each on a line of its own (an
    // account that is both the bundle's and a component's keeps both sides
    // readable); an account whose two sums are equal posts nothing
    for (const auto &[account, sums] : run.gathered.sums()) {
        if (std::fabs(sums.debit - sums.credit) <= fifoepsilon)
            continue;
        if (sums.debit > fifoepsilon)
            lastjournal_.push_back({account, sums.debit, 0});
        if (sums.credit > fifoepsilon)
            lastjournal_.push_back({account, 0, sums.credit});
    }
    const QString ref = getstr(QStringLiteral("str_productdisassemble")) + QStringLiteral(": ") +
                        run.products.at(run.group).name;
    tjournalheader jh;
    jh.jtid = run.id;
    jh.jtdate = QDateTime(documentdate(), QTime(0, 0));
    jh.division = run.division;
    jh.reftransaction = ref;
    jh.memo = run.memo.trimmed().isEmpty() ? ref : run.memo;
    jh.usercreate = ctx_.userid;
    writejournal(*conn_, jh, lastjournal_);

    // What other documents drew from these lots takes the lots' values.
    step("reprice");
    trepricer by;
    by.transid = run.id;
    by.jtdate = jh.jtdate;
    by.reftransaction = getstr(QStringLiteral("str_productdisassemble")) + QStringLiteral(": ") + run.id;
    by.memo = by.reftransaction;
    by.usercreate = ctx_.userid;
    const trepriceresult r = repricelots(*conn_, run.reprices, by);
    lastrepriced_ = r.rows;
    lastcorrections_ = r.corrections;
    return true;
}

bool tproductdisassemblemodule::saveothers()
{
    step("cost");
    // each component's cost price: the value of its lot (the last line's)
    std::map<QString, double> prices;
    kit::SqlQuery *d = sqldisassembledetail;
    for (d->first(); !d->eof(); d->next()) {
        const QString productid = str(d, "productid");
        if (!productid.isEmpty() && num(d, "qty") > 0)
            prices[productid] = run_->lots.at({productid, str(d, "snproduct")}).unitvalue();
    }
    for (const auto &[id, price] : prices) {
        kit::SqlQuery q(QStringLiteral("sqlcostprice"), conn_);
        q.setSql(QStringLiteral("update product set costprice=:pcogs where id=:pid"));
        q.setParam(QStringLiteral("pcogs"), price);
        q.setParam(QStringLiteral("pid"), id);
        q.execSql();
    }
    return true;
}

bool tproductdisassemblemodule::deletechecks()
{
    // The rows other documents drew from this document's lots would be
    // left without their lot. (Read in the delete's transaction: a lost
    // connection is told as the delete's failure.)
    const QString by = lotsdrawnby(transid());
    if (!by.isEmpty())
        return refuse(QStringLiteral("str_lotsdrawn"), by);
    return true;
}

bool tproductdisassemblemodule::deletedocument(const QStringList &fields)
{
    clearresult();
    if (!hasrow(sqlproductdisassemble) || sqlproductdisassemble->editing())
        return false;
    const bool deleted = tdocmodule::deletedocument(fields);
    if (!deleted)
        sqlproductdisassemble->cancelUpdates();
    return deleted;
}
