// Saving and deleting an assembly: the components taken out of their lots
// first in, first out (a lot is never consumed twice in one document), the
// finished quantity put into stock as one lot at the rolled-up unit cost,
// the transfer between the inventory accounts, the finished product's new
// cost price and a selling price asked for, the header and the lines, all
// in one transaction. Whatever refuses or fails rolls the whole attempt
// back; the datasets keep the user's changes for another attempt.
#include "inventory/engine/productassemble.h"

#include "app/langtexts.h"
#include "app/logtransactions.h"
#include "dataentry/engine/stockdocfields.h"
#include "ledger/stock/fifostock.h"
#include "ledger/stock/placedstock.h"
#include "ledger/stock/lotkeep.h"
#include "ledger/stock/stockreprice.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"

#include <QDateTime>

#include <cmath>
#include <map>

using namespace stockdoc;

namespace {

struct tproduct {
    int category = 0;
    QString name, defunit, supplier, inventoryacc;
};

constexpr double fifoepsilon = 0.000001;

} // namespace

struct tproductassemblemodule::tsaverun {
    QString id, division, departement, finished, memo;
    QString oldid; // the number the saved document had, when it was typed anew
    QDateTime stamp;   // the document's date and time with the clock's milliseconds
    QString lotkey;    // the finished lot's entry moment
    QString lotsupplier;
    // the finished lot as the previous save left it, when it is kept
    bool lotkept = false;
    QString keptsn;
    double keptvalue = 0;
    QString usercreate, useredit;
    double qty = 0;    // finished quantity
    double cost = 0;   // C, the total cost of the components
    std::map<QString, tproduct> products;
    tfifolots taken;
    std::vector<tstockrow> stock;
    tjournalbuilder gathered;
    double unitcost = 0; // of the finished product
};

bool tproductassemblemodule::beforesave()
{
    lastjournal_.clear();
    run_.reset();
    // a refusal leaves the document in edit as a failed save does
    auto failed = [this](const QString &key, const QString &detail = {}) { return refuse(key, detail); };
    kit::DataSet *h = sqlproductassemble;
    kit::DataSet *d = sqlassembledetail;
    if (!h->active() || (h->isEmpty() && !h->editing()))
        return failed(QStringLiteral("str_transid"));
    if (d->active() && d->editing() && !postline()) {
        if (str(d, "productid").trimmed().isEmpty())
            cancelline();
        else
            return failed(message().isEmpty() ? QStringLiteral("str_qtynegative") : message());
    }
    if (h->editing())
        h->post();
    if (!d->active())
        showdetail();

    run_ = std::make_shared<tsaverun>();
    tsaverun &run = *run_;
    run.id = transid().trimmed();
    run.division = str(h, "division");
    run.departement = str(h, "departement");
    run.finished = str(h, "productid");
    run.memo = str(h, "memo");
    run.qty = num(h, "qty");
    run.stamp = QDateTime(documentdate(), documenttime());
    run.stamp = run.stamp.addMSecs(QTime::currentTime().msec());
    if (editingsaved()) {
        run.oldid = savednumber();
        run.usercreate = str(h, "usercreate");
        run.useredit = ctx_.userid;
    } else {
        run.usercreate = ctx_.userid;
    }
    // What needs no database is refused before the transaction opens.
    if (run.id.isEmpty())
        return failed(QStringLiteral("str_transid"));
    if (run.finished.isEmpty())
        return failed(QStringLiteral("str_productnotblank"));
    if (!std::isfinite(run.qty) || run.qty <= 0)
        return failed(QStringLiteral("str_qtynotpositive"));
    for (d->first(); !d->eof(); d->next())
        if (!std::isfinite(num(d, family().qtycolumn)) || num(d, family().qtycolumn) < 0)
            return failed(QStringLiteral("str_qtynegative"), str(d, "productid"));
    return true;
}

void tproductassemblemodule::afterfailedsave()
{
    stamping_ = false;
    lastjournal_.clear();
    run_.reset();
}

void tproductassemblemodule::aftersave()
{
    stamping_ = false;
    run_.reset();
    priceupdate_ = 0;
    getsummary();
}

// The products, the previous rows going, the lines out of stock first in,
// first out and the finished lot: everything that can refuse the save.
bool tproductassemblemodule::savechecks()
{
    tsaverun &run = *run_;
    kit::SqlQuery *h = sqlproductassemble;
    kit::SqlQuery *d = sqlassembledetail;

    // The products first: their rows are held from here on, so two saves
    // taking the same goods run one after the other.
    QStringList ids{run.finished};
    for (d->first(); !d->eof(); d->next())
        if (!str(d, "productid").isEmpty())
            ids << str(d, "productid");
    ids.removeDuplicates();
    step("lock");
    ledger_->lockproducts(ids);
    {
        QStringList quoted;
        for (const QString &id : ids)
            quoted << QString::fromUtf8(conn_->quotestatement(id.toUtf8()));
        kit::SqlQuery p(QStringLiteral("sqlsaveproduct"), conn_);
        p.setSql(QStringLiteral("select id,name,category,defunit,supplier,inventoryacc from product where id in (") +
                 quoted.join(u',') + u')');
        p.open();
        for (p.first(); !p.eof(); p.next())
            run.products[str(&p, "id")] = {static_cast<int>(num(&p, "category")), str(&p, "name"),
                                           str(&p, "defunit").trimmed(), str(&p, "supplier"),
                                           str(&p, "inventoryacc")};
    }
    for (const QString &id : ids) {
        const auto it = run.products.find(id);
        if (it == run.products.end())
            return refuse(QStringLiteral("str_productnotfound"), id); // deleted meanwhile
        if (it->second.defunit.isEmpty() && (id == run.finished || it->second.category == 0))
            return refuse(QStringLiteral("str_productnounit"), id);
    }
    const tproduct &finished = run.products.at(run.finished);

    // The previous rows of the document go; the finished lot keeps its
    // identity (entry moment and supplier) across saves, so the rows that
    // other documents took out of it still belong to it.
    step("stock");
    run.lotkey = lotdatereference(run.stamp);
    run.lotsupplier = finished.supplier;
    for (const tstockrow &old : ledger_->documentrows(run.id))
        if (old.invin > 0 && old.productid == run.finished && old.division == run.division &&
            old.departement == run.departement && old.reference == run.id) {
            run.lotkey = old.datereference;
            run.lotsupplier = old.supplier;
            run.lotkept = true;
            run.keptsn = old.snproduct;
            run.keptvalue = old.invvalue;
            break;
        }
    // The rows other documents took out of the finished lot must still
    // find it after the save; a document numbered anew leaves nothing
    // under its old number.
    QStringList owned{run.id};
    if (!run.oldid.isEmpty())
        owned << run.oldid;
    const tlotkeeper keeper(*conn_, owned);
    for (const QString &id : owned) {
        ledger_->removedocument(id);
        removejournal(*conn_, id);
    }

    // The components, in line order.
    step("lines");
    const QString exclusion = stockexclusion(ctx_.salesordertoinventory, ctx_.protectbeforepurchase);
    stamping_ = true;
    for (d->first(); !d->eof(); d->next()) {
        const QString productid = str(d, "productid");
        const double qty = num(d, family().qtycolumn);
        double linecost = 0;
        const auto it = run.products.find(productid);
        if (!productid.isEmpty() && qty > 0 && it != run.products.end()) {
            const tproduct &p = it->second;
            if (p.category == 0) {
                tfifoneed need;
                need.place = {productid, run.division, run.departement, run.stamp, run.id, exclusion};
                need.snproduct = str(d, "snproduct");
                need.defunit = p.defunit;
                need.unit = str(d, "unit").isEmpty() ? p.defunit : str(d, "unit");
                need.qty = qty;
                need.lock = true;
                // goods placed at customers stay there
                if (need.snproduct.isEmpty())
                    need.held = placedheld(*conn_, need.place.division, need.place.departement, need.place.productid);
                const tfifoout out = fifostockout(*ledger_, run.taken, need, ctx_.units);
                if (out.status == tfifostatus::unitnotfound)
                    return refuse(QStringLiteral("str_unitnotfound"),
                                  need.unit + QStringLiteral(" (") + productid + u')');
                if (out.status == tfifostatus::shortage)
                    return refuse(QStringLiteral("str_stockshortage"),
                                  productid + QStringLiteral(": ") + QString::number(out.missing, 'g', 12) + u' ' +
                                      p.defunit);
                tstockrow row;
                row.transid = run.id;
                row.transdate = run.stamp;
                row.division = run.division;
                row.departement = run.departement;
                row.productid = productid;
                row.snproduct = need.snproduct;
                row.expireddate = d->fieldByName(QStringLiteral("expireddate"))->asDate();
                row.transtype = stockcode::assembly;
                row.memo = str(d, "memo");
                row.usercreate = run.usercreate;
                row.useredit = run.useredit;
                appendstockrows(out, row, run.stock);
                linecost = out.cost;
            } else if (p.category == 1) {
                linecost = qty * num(d, "cogs");
            }
            if (p.category == 0 || p.category == 1) {
                run.cost += linecost;
                run.gathered.credit(p.inventoryacc, linecost);
            }
        }
        d->edit();
        setf(d, "transid", run.id);
        setf(d, "transdate", run.stamp);
        // a line of quantity 0 keeps a unit cost of 0
        setf(d, "cogs", qty > 0 ? linecost / qty : 0.0);
        setf(d, "subtotal", linecost);
        d->post();
    }

    // The finished product comes in as one lot at the rolled-up unit cost.
    const double unitcost = run.cost / run.qty;
    run.unitcost = unitcost;
    tstockrow in;
    in.transid = run.id;
    in.transdate = run.stamp;
    in.division = run.division;
    in.departement = run.departement;
    in.supplier = run.lotsupplier;
    in.productid = run.finished;
    in.snproduct = str(h, "snproduct");
    in.expireddate = h->fieldByName(QStringLiteral("expireddate"))->asDate();
    in.invin = run.qty;
    in.invvalue = unitcost;
    in.reference = run.id;
    in.datereference = run.lotkey;
    in.transtype = stockcode::assembly;
    in.memo = run.memo;
    in.usercreate = run.usercreate;
    in.useredit = run.useredit;
    run.stock.push_back(in);
    run.gathered.debit(finished.inventoryacc, run.cost);

    const QStringList drawn = keeper.leftshort(run.stock);
    if (!drawn.isEmpty())
        return refuse(QStringLiteral("str_lotsdrawn"), drawn.join(QStringLiteral(", ")));
    return true;
}

bool tproductassemblemodule::savepostings()
{
    tsaverun &run = *run_;
    const tproduct &finished = run.products.at(run.finished);
    // Journal: per account its gathered debit and credit, each on a line of
    // its own; an account whose sides match writes nothing.
    step("journal");
    for (const auto &[account, sums] : run.gathered.sums()) {
        if (std::fabs(sums.debit - sums.credit) <= fifoepsilon)
            continue;
        if (sums.debit > fifoepsilon)
            lastjournal_.push_back({account, sums.debit, 0});
        if (sums.credit > fifoepsilon)
            lastjournal_.push_back({account, 0, sums.credit});
    }
    tjournalheader jh;
    jh.jtid = run.id;
    jh.jtdate = QDateTime(documentdate(), QTime(0, 0));
    jh.division = run.division;
    jh.reftransaction = getstr(QStringLiteral("str_productassemble")) + QStringLiteral(": ") + run.id;
    jh.memo = !run.memo.trimmed().isEmpty()
                  ? run.memo
                  : getstr(QStringLiteral("str_productassemble")) + QStringLiteral(": ") + finished.name;
    jh.usercreate = ctx_.userid;
    writejournal(*conn_, jh, lastjournal_);

    // The finished lot kept at another unit cost: what other documents
    // took out of it follows, their cost with it.
    if (run.lotkept && run.keptsn == str(sqlproductassemble, "snproduct") &&
        std::fabs(run.unitcost - run.keptvalue) > fifoepsilon) {
        step("reprice");
        trepricer by;
        by.transid = run.id;
        by.jtdate = jh.jtdate;
        by.reftransaction = jh.reftransaction;
        by.memo = jh.reftransaction;
        by.usercreate = ctx_.userid;
        repricelots(*conn_, {{run.finished, run.keptsn, run.lotsupplier, run.id, run.lotkey, {}, run.unitcost}}, by);
    }
    return true;
}

bool tproductassemblemodule::saveothers()
{
    tsaverun &run = *run_;
    const double unitcost = run.unitcost;
    step("cost");
    auto exec = [this](const QString &sql, const QVariantMap &binds) {
        kit::SqlQuery q(QStringLiteral("sqlcost"), conn_);
        q.setSql(sql);
        for (auto it = binds.begin(); it != binds.end(); ++it)
            if (sql.contains(u':' + it.key()))
                q.setParam(it.key(), it.value());
        return q.execSql();
    };
    const QVariantMap cost{{QStringLiteral("pcogs"), unitcost},
                           {QStringLiteral("pid"), run.finished},
                           {QStringLiteral("pdivision"), run.division},
                           {QStringLiteral("pdepartement"), run.departement}};
    exec(QStringLiteral("update product set costprice=:pcogs where id=:pid"), cost);
    kit::SqlQuery pm(QStringLiteral("sqlproductmanagement"), conn_);
    pm.setSql(QStringLiteral("select count(*) as total from productmanagement where productid=:pid and "
                             "divisionid=:pdivision and departementid=:pdepartement"));
    pm.setParam(QStringLiteral("pid"), run.finished);
    pm.setParam(QStringLiteral("pdivision"), run.division);
    pm.setParam(QStringLiteral("pdepartement"), run.departement);
    pm.open();
    if (num(&pm, "total") > 0)
        exec(QStringLiteral("update productmanagement set costprice=:pcogs,purchasedisc=0,purchasetax=0,"
                            "netpurchase=:pcogs where productid=:pid and divisionid=:pdivision and "
                            "departementid=:pdepartement"),
             cost);
    else
        exec(QStringLiteral("update product set costprice=:pcogs,purchasedisc=0,purchasetax=0,netpurchase=:pcogs "
                            "where id=:pid"),
             cost);
    // the selling price the user chose for the finished product
    if (priceupdate_ > 0)
        exec(QStringLiteral("update product set salesprice1=:pprice where id=:pid"),
             {{QStringLiteral("pprice"), priceupdate_}, {QStringLiteral("pid"), run.finished}});

    return true;
}

bool tproductassemblemodule::saveheader()
{
    // The header's unit cost (the finished product's cost price follows
    // with the save's other writes).
    kit::SqlQuery *h = sqlproductassemble;
    h->edit();
    setf(h, "cogs", run_->unitcost);
    h->post();
    return tstockdocmodule::saveheader();
}

bool tproductassemblemodule::savestock()
{
    ledger_->write(run_->stock);
    return true;
}

bool tproductassemblemodule::deletedocument(const QStringList &fields) { return tdocmodule::deletedocument(fields); }

bool tproductassemblemodule::deletechecks()
{
    // The rows other documents took out of the finished lot would be left
    // without it.
    const QStringList drawn = lotsleftshort(*conn_, {documentid()}, {});
    if (!drawn.isEmpty())
        return refuse(QStringLiteral("str_usedlater"), drawn.join(QStringLiteral(", ")));
    return true;
}

void tproductassemblemodule::afterdelete(bool deleted)
{
    // the document shows again as it is stored
    if (!deleted)
        sqlproductassemble->cancelUpdates();
    else
        headerscrolled();
}
