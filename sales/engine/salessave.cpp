// Saving and deleting a sales document: the document's datasets, its stock
// rows taken first in, first out, its journal entry, its giro and
// down-payment rows and the orders it took over, all in one transaction
// under the save guard. Whatever refuses or fails rolls the whole attempt
// back; the datasets keep the user's changes for another attempt.
#include "sales/engine/fieldvalues.h"
#include "dataentry/engine/idlist.h"
#include "sales/engine/salesdocmodule.h"
#include "sales/engine/salespayments.h"

#include "app/dmcustomerbalance.h"
#include "app/keptbalances.h"
#include "app/keptcounts.h"
#include "app/langtexts.h"
#include "app/logtransactions.h"
#include "ledger/journal/journallines.h"
#include "ledger/stock/fifostock.h"
#include "ledger/stock/placedstock.h"
#include "ledger/stock/stockledger.h"
#include "kit/db/field.h"
#include "kit/db/laterwrites.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"

#include <QDateTime>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <optional>

namespace {

using namespace salesfields;

struct tcomponent {
    QString productid;
    double qty = 0;
    QString defunit;
    QVariantMap accounts;
};

struct tproductrow {
    int category = 0;
    QString defunit;
    double costprice = 0;
    QVariantMap accounts; // inventoryacc, cogsacc, consignrevenueacc, salesacc, salesdiscacc, taxacc
    std::vector<tcomponent> components;
};

enum { linekind = 0, rewardkind = 1, orderlinekind = 2, orderrewardkind = 3, deliverykind = 4 };

int stocktranstype(int kind)
{
    switch (kind) {
    case linekind:
        return stockcode::sales;
    case rewardkind:
        return stockcode::salesreward;
    case orderlinekind:
        return stockcode::salesorder;
    case deliverykind:
        return stockcode::deliveryorder;
    default:
        return stockcode::salesorderreward;
    }
}

} // namespace

struct tsaverun {
    QString id;
    QString oldid;   // the number the saved document had, when it was typed anew
    QString invoice; // a return's invoice, locked
    QDateTime stamp; // the document's date and time with the clock's milliseconds
    QString memo;
    QString usercreate, useredit;
    bool keeporders = false; // the user chose to leave the taken-over orders open
    bool keepquotes = false; // and the quotes taken over into an order
    std::map<QString, tproductrow> products;
    std::map<QString, QString> payables; // supplier -> payable account
    tfifolots taken;
    std::vector<tstockrow> stock;
    std::vector<tstockrow> replaced; // a return's rows of its last save
    tpostdocument post;
    std::unique_ptr<tstockledger> ledger;
    // the lots of the document's stock products, read once and locked
    std::map<tstockledger::tlotskey, std::vector<tlot>> lots;
    bool lotsread = false;
    // what placements at customers hold of those products, read with the
    // lots: (productid, departement)
    std::map<std::pair<QString, QString>, double> held;
    bool heldread = false;
    tstockplace lotplace;
    QStringList lotproducts, componentproducts;
    // An invoice taking nothing over writes its own rows first and locks
    // its products only for its stock: the lots, the ledger, the journal
    // and the commit.
    bool latestock = false;
    bool applied = false; // the datasets are written
    QStringList lockids;  // the products (and components) to lock then
    // What such an invoice does before the lock so that its locked part is
    // short: its own stock rows of a last save gone (a new document's: there
    // are none), the period of its journal checked, the division's salesman
    // switch read.
    bool ownrowsgone = false;
    bool periodchecked = false;
    int salesmantocustomer = -1; // -1: not read yet
    // A new invoice's lines go out with their cost as the lots stand before
    // the lock (worked out with `estimating` on: nothing refused, nothing
    // kept); under the lock only the lines whose cost then differs are
    // written again.
    bool estimating = false;
    std::vector<double> estimated;
    // and its stock rows as those lots give them, written before the lock
    // (the ledger writes again under it only the rows that then differ)
    std::vector<tstockrow> ahead;
    // Its journal too, when those lots covered every line and reward (their
    // lots kept in `post` till the lock): under the lock only the amounts
    // that then differ are written again.
    bool estimatedall = false;
    std::optional<std::vector<tjournalline>> journalahead;
    // the saved header's kind and division as stored, read before the
    // datasets write it: its count moves when they change
    keptcounts::tcounts counted;
};

void tsalesdocmodule::tsaverunend::operator()(tsaverun *run) const { delete run; }

bool tsalesdocmodule::save()
{
    // the lines' scroll rule loads nothing while the save goes through them
    const QScopedValueRollback<bool> applying(applyingsave_, true);
    lastjournal_.clear();
    const bool saved = tdocmodule::save();
    stamping_ = false;
    run_.reset();
    return saved;
}

bool tsalesdocmodule::beforesave()
{
    // A document without a number is never written (a refused draw leaves
    // none); the number stays drawn for the user to keep.
    if (str(sqlsales, "salesid").trimmed().isEmpty())
        return refuse(QStringLiteral("str_transid"), QStringLiteral("str_notblank"));
    if (sqlsales->editing())
        sqlsales->post();
    if (sqlsalesdetail->editing())
        sqlsalesdetail->post();
    // A row of another page started and left incomplete (the first row a
    // page opens for typing) is none of the document's: its own check
    // refuses it, and it goes rather than stopping the save unsaid.
    for (kit::DataSet *ds : std::initializer_list<kit::DataSet *>{sqlRewardDetail, sqlexpensesdetail, sqlextratax})
        if (ds->active() && ds->editing()) {
            try {
                ds->post();
            } catch (const kit::SilentAbort &) {
                ds->cancel();
            }
        }
    if (linesoutsidedivision_)
        keeplinesindivision();
    getsummary();
    // Paid in full or not as the payments now stand, whoever saves: a
    // document saved without the window's checks is marked as they would.
    if (!mode_.isreturn && !mode_.isdelivery && sqlsales->findField(QStringLiteral("paidinfull"))) {
        // not an edit of the user's: a new document stays edited by nobody
        struct marking {
            bool &flag;
            explicit marking(bool &f) : flag(f) { flag = true; }
            ~marking() { flag = false; }
        } mark(markingpaid_);
        preparepaid();
        if (sqlsales->editing())
            sqlsales->post();
    }

    // A try the server ended runs again with the answers given to the first.
    const bool retrying = run_ != nullptr;
    const bool keeporders = retrying && run_->keeporders, keepquotes = retrying && run_->keepquotes;
    run_.reset(new tsaverun);
    tsaverun &run = *run_;
    run.id = str(sqlsales, "salesid");
    run.stamp = QDateTime(documentdate(), documenttime());
    run.stamp = run.stamp.addMSecs(QTime::currentTime().msec() - run.stamp.time().msec());
    if (editingsaved()) {
        run.usercreate = str(sqlsales, "usercreate");
        run.useredit = ctx_.userid;
        run.oldid = savednumber();
    } else {
        run.usercreate = ctx_.userid;
    }
    // The one question of a save is asked before its transaction opens.
    if (retrying) {
        run.keeporders = keeporders;
        run.keepquotes = keepquotes;
    } else {
        // (a rent's charge closes the rent orders it bills: one left open
        // would be billed again at the customer's next check-out)
        if (mode_.isinvoice && !mode_.consignsold && !mode_.chargesrent &&
            !splitidlist(str(sqlsales, "orderid")).isEmpty() && !editingsaved() && !ctx_.locksalesorder && ctx_.ask)
            run.keeporders = ctx_.ask(QStringLiteral("str_reuseorder"));
        if (mode_.isorder && !splitidlist(str(sqlsales, "orderid")).isEmpty())
            run.keepquotes = editingsaved() || (ctx_.ask && ctx_.ask(QStringLiteral("str_reusesalesquote")));
        if (mode_.isdelivery && ctx_.ask) {
            // asked for a sales order this delivery order has not taken yet
            const QStringList stored = editingsaved() ? storedreferences("orderid") : QStringList();
            const QStringList orders = splitidlist(str(sqlsales, "orderid"));
            if (std::any_of(orders.begin(), orders.end(), [&](const QString &o) { return !stored.contains(o); }))
                run.keeporders = ctx_.ask(QStringLiteral("str_reuseorder"));
        }
    }
    if (!sqlcustomer->active() || sqlcustomer->isEmpty() ||
        str(sqlcustomer, "id") != str(sqlsales, "customerid"))
        entercustomer(true);
    clearresult();
    // an overpayment or a payment the journal cannot take
    return checkpayments();
}

// The products first: a save that takes stock holds their rows from here
// on, so two saves of the same goods run one after the other.
bool tsalesdocmodule::savechecks()
{
    run_->ledger = std::make_unique<tstockledger>(*conn_);
    // Returns, payments and expenses that refer to a saved document do so by
    // its number: numbered anew, it would leave them pointing at nothing
    // (its balance no longer lowered by them).
    if (!run_->oldid.isEmpty() && run_->oldid != run_->id) {
        const tlinkedtransactions linked = linkedtransactions(run_->oldid);
        if (!linked.empty())
            return refuse(QStringLiteral("str_renumberlinked"),
                          (linked.returns + linked.payments + linked.expenses).join(QStringLiteral(", ")));
    }
    if (mode_.isreturn && !lockreturnedinvoice(*run_))
        return false;
    if (mode_.isdelivery) {
        // A delivery order a sales document has taken over is not saved
        // again: its goods would leave twice. The row stays locked, so an
        // invoice taking it meanwhile waits for this save or is waited for.
        kit::SqlQuery q(QStringLiteral("sqldeliveryused"), conn_);
        q.setSql(QStringLiteral("select kind from deliveryorder where salesid=:pid for update"));
        q.setParam(QStringLiteral("pid"), run_->id);
        q.open();
        if (!q.isEmpty() && num(&q, "kind") != 0)
            return refuse(QStringLiteral("str_documentused"), run_->id);
    }
    return mode_.isquote || loadproducts(*run_);
}

namespace {

// What a save of document `id` writes besides the datasets and wrote last
// time: its journal, its open giros (accepted ones stay) and its use of down
// payments.
void clearpayments(kit::tmysqlconnection &conn, const QString &id)
{
    removejournal(conn, id);
    kit::SqlQuery q(QStringLiteral("sqlgiro"), &conn);
    q.setSql(QStringLiteral("delete from customergiro where transid=:pid and accepted=0"));
    q.setParam(QStringLiteral("pid"), id);
    q.execSql();
    q.setSql(QStringLiteral("delete from customerdp where id=:pid and kind=1"));
    q.setParam(QStringLiteral("pid"), id);
    q.execSql();
}

} // namespace

// A re-save replaces what the last save wrote besides the datasets: its
// journal, its open giros (accepted ones stay) and its use of down
// payments, so a payment taken out of the document no longer lowers the
// customer's down payment.
bool tsalesdocmodule::saveheader()
{
    // A saved document typed a new number keeps nothing under its old one:
    // its stock rows and journal go (the save writes them anew under the
    // new number), its open giros and its use of down payments too, and
    // the giros accepted meanwhile follow it.
    if (const QString &old = run_->oldid; !old.isEmpty()) {
        if (!mode_.isquote) {
            if (mode_.isreturn)
                run_->replaced = run_->ledger->documentrows(old);
            run_->ledger->removedocument(old);
        }
        if (!mode_.isquote && !mode_.isdelivery) {
            clearpayments(*conn_, old);
            kit::SqlQuery q(QStringLiteral("sqlgiro"), conn_);
            q.setSql(QStringLiteral("update customergiro set transid=:pid,transidref=:pid where transid=:pold"));
            q.setParam(QStringLiteral("pid"), run_->id);
            q.setParam(QStringLiteral("pold"), old);
            q.execSql();
        }
    }
    if (mode_.isquote || mode_.isdelivery)
        return true;
    clearpayments(*conn_, run_->id);
    return true;
}

// The lines with their stock taken out and their postings gathered.
bool tsalesdocmodule::savelines()
{
    if (mode_.isquote) {
        savequote(*run_);
        return true;
    }
    if (mode_.isreturn)
        return savereturn(*run_);
    if (mode_.isdelivery)
        return savedelivery(*run_);
    return mode_.isinvoice ? saveinvoice(*run_) : saveorder(*run_);
}

bool tsalesdocmodule::savepostings()
{
    if (mode_.isquote || mode_.isdelivery) // a delivery order posts nothing
        return true;
    tsaverun &run = *run_;
    if (!postsatsave())
        return true; // posted by the posting run
    writepostings(run);
    return true;
}

tjournalheader tsalesdocmodule::journalheader(const tsaverun &run)
{
    tjournalheader h;
    h.jtid = run.id;
    h.jtdate = run.stamp;
    h.memo = run.memo;
    h.division = str(sqlsales, "division");
    h.reftransaction = getstr(QString::fromLatin1(mode_.isreturn ? "str_salesreturn" : "str_sales")) +
                       QStringLiteral(": ") + run.id;
    h.usercreate = run.usercreate;
    h.useredit = run.useredit;
    h.periodchecked = run.periodchecked;
    return h;
}

void tsalesdocmodule::writepostings(tsaverun &run)
{
    step("journal");
    const tpostresult posted = salespostings(run.post);
    lastjournal_ = posted.journal.lines();
    if (run.journalahead) {
        rewritejournal(*conn_, journalheader(run), *run.journalahead, lastjournal_);
        run.journalahead.reset();
    } else {
        writejournal(*conn_, journalheader(run), lastjournal_);
    }
    if (mode_.isreturn)
        markreturnedinvoice(run, posted.receivable / (run.post.factor > 0 ? run.post.factor : 1));
}

bool tsalesdocmodule::savestock()
{
    if (mode_.isquote)
        return true;
    if (!postsatsave())
        return true;
    if (run_->latestock && !takeinvoicestock(*run_))
        return false;
    step("stock");
    run_->ledger->write(run_->stock);
    if (!mode_.isreturn)
        return true;
    const QString below = lotbelowzero(conn_, run_->replaced);
    return below.isEmpty() || refuse(QStringLiteral("str_stockshortage"), below);
}

// The datasets: the header, then the lines and the sub-tables.
bool tsalesdocmodule::saveothers()
{
    if (!run_->applied)
        applydatasets();
    updatedefaultsalesman(run_->salesmantocustomer);
    // Last, so that the count's row is held only till the commit.
    keptcounts::change(*conn_, L(mode_.family->headertable), run_->counted,
                       {{{static_cast<int>(num(sqlsales, "kind")), str(sqlsales, "division")}, 1}});
    return true;
}

void tsalesdocmodule::applydatasets()
{
    step("apply");
    if (editingsaved())
        run_->counted = keptcounts::stored(*conn_, L(mode_.family->headertable), L(mode_.family->idcolumn),
                                           {run_->oldid.isEmpty() ? run_->id : run_->oldid});
    stamping_ = true;
    sqlsalesdetail->setParam(QStringLiteral("psalesid"), run_->id);
    sqlsales->applyUpdates();
    for (kit::SqlQuery *q : {sqlsalesdetail, sqlextratax, sqlexpensesdetail, sqlpaymentdetail, sqlRewardDetail, sqlpoint})
        if (q->active())
            q->applyUpdates();
    stamping_ = false;
    if (!run_->oldid.isEmpty()) {
        // rows the save does not stamp (down payments taken over) follow
        // the document to its new number
        const tdocfamily &f = *mode_.family;
        for (const char *table : {f.detailtable, f.rewardtable, f.extrataxtable, f.paymenttable, f.pointtable,
                                  f.expensetable})
            if (table) {
                kit::SqlQuery q(QStringLiteral("sqlrenumber"), conn_);
                const QString column = QString::fromLatin1(f.detailidcolumn);
                q.setSql(QStringLiteral("update ") + QString::fromLatin1(table) + QStringLiteral(" set ") + column +
                         QStringLiteral("=:pid where ") + column + QStringLiteral("=:pold"));
                q.setParam(QStringLiteral("pid"), run_->id);
                q.setParam(QStringLiteral("pold"), run_->oldid);
                q.execSql();
            }
    }
    if (!keepnewinvoice())
        keptbalances::keep(*conn_, keptbalances::tside::sales,
                           run_->oldid.isEmpty() ? QStringList{run_->id} : QStringList{run_->id, run_->oldid});
    run_->applied = true;
}

// A new invoice's kept amounts from the rows it has just written: no other
// document's rows refer to it yet, and its own name it alone. False (nothing
// written) for any other document, which keep() works out from the rows.
bool tsalesdocmodule::keepnewinvoice()
{
    if (!mode_.isinvoice || mode_.family != &salesfamily || editingsaved() || !run_->oldid.isEmpty())
        return false;
    const QString &id = run_->id;
    if (str(sqlsales, "salesidref") != id)
        return false;
    keptbalances::tdocumentamounts a;
    const auto date = [](kit::DataSet *ds) { return ds->fieldByName(QStringLiteral("transdate"))->asDateTime(); };
    // every row of the document's, each naming it
    const auto each = [&](kit::DataSet *ds, const auto &add) {
        if (!ds->active())
            return true;
        for (ds->first(); !ds->eof(); ds->next()) {
            if (str(ds, "salesidref") != id || str(ds, "salesid") != id)
                return false;
            add(ds);
        }
        return true;
    };
    const bool own =
        each(sqlsalesdetail,
             [&](kit::DataSet *l) {
                 a.addline(date(l), num(l, "salesqty"), num(l, "price"), num(l, "valuedisc"), num(l, "salestax"),
                           num(l, "returnqty"), num(l, "returntax"));
             }) &&
        each(sqlRewardDetail, [&](kit::DataSet *w) { a.addtax(date(w), num(w, "salestax"), num(w, "returntax")); }) &&
        each(sqlextratax, [&](kit::DataSet *x) { a.addtax(date(x), num(x, "salestax"), num(x, "returntax")); }) &&
        each(sqlexpensesdetail,
             [&](kit::DataSet *e) {
                 a.addexpense(date(e), num(e, "debit"), num(e, "credit"), num(e, "ratedefault"), num(e, "rateused"));
             }) &&
        each(sqlpaymentdetail, [&](kit::DataSet *p) {
            a.addpayment(date(p), num(p, "accepted") != 0, num(p, "debit"), num(p, "credit"), num(p, "ratedefault"),
                         num(p, "rateused"));
        });
    if (!own)
        return false;
    a.write(*conn_, keptbalances::tside::sales, id, static_cast<int>(num(sqlsales, "kind")),
            num(sqlsales, "salesvaluedisc"), num(sqlsales, "returnvaluedisc"), num(sqlsales, "ratedefault"),
            num(sqlsales, "rateused"));
    return true;
}

// A refused save is rolled back as a failing one is: a cancel then gives
// back the number of the new document.
void tsalesdocmodule::afterfailedsave()
{
    stamping_ = false;
    lastjournal_.clear();
}

// A committed save is over: the next one asks its questions again, also
// when a window runs the engine's save without this module's own.
void tsalesdocmodule::aftersave() { run_.reset(); }

// Products of every line, reward and extra-tax row, with their package
// components; the products whose stock the save takes are locked so that
// two saves never take the same lot.
bool tsalesdocmodule::loadproducts(tsaverun &run)
{
    QStringList ids;
    for (kit::DataSet *ds : {static_cast<kit::DataSet *>(sqlsalesdetail), static_cast<kit::DataSet *>(sqlRewardDetail),
                             static_cast<kit::DataSet *>(sqlextratax)}) {
        if (!ds->active())
            continue;
        for (ds->first(); !ds->eof(); ds->next())
            if (!str(ds, "productid").isEmpty())
                ids << str(ds, "productid");
    }
    ids.removeDuplicates();
    if (ids.isEmpty())
        return true;
    // The first statement of the save: its snapshot is taken after the lock,
    // so it sees what the save before it committed. A save that takes
    // stock reads its products in the statement that locks them.
    const bool takesstock = mode_.isinvoice || mode_.isdelivery || ctx_.salesordertoinventory;
    // What an invoice takes over (orders, delivery orders, a consignment)
    // is read from its stored header: such an invoice locks its products
    // first and writes its rows last.
    run.latestock = mode_.isinvoice && postsatsave() && !mode_.consignsold &&
                    splitidlist(str(sqlsales, "orderid")).isEmpty() &&
                    splitidlist(str(sqlsales, "deliveryorderid")).isEmpty();
    QByteArray in;
    for (const QString &id : ids)
        in += (in.isEmpty() ? "" : ",") + conn_->quotestatement(id.toUtf8());
    const char *accounts[] = {"inventoryacc", "cogsacc",      "consignrevenueacc", "salesacc",
                              "salesdiscacc", "taxacc",       "salesreturnacc",    "supplier"};
    const QString columns = QStringLiteral("id,category,defunit,costprice,inventoryacc,cogsacc,consignrevenueacc,"
                                           "salesacc,salesdiscacc,taxacc,salesreturnacc,supplier");
    std::unique_ptr<kit::SqlQuery> read;
    if (takesstock && !run.latestock) {
        read = run.ledger->lockproductrows(ids, columns);
    } else {
        read = std::make_unique<kit::SqlQuery>(QStringLiteral("sqlsaveproduct"), conn_);
        read->setSql(QStringLiteral("select ") + columns + QString::fromUtf8(" from product where id in (" + in + ')'));
        read->open();
    }
    kit::SqlQuery &p = *read;
    bool packages = false;
    for (p.first(); !p.eof(); p.next()) {
        tproductrow r;
        r.category = static_cast<int>(num(&p, "category"));
        r.defunit = str(&p, "defunit");
        r.costprice = num(&p, "costprice");
        for (const char *a : accounts)
            r.accounts.insert(L(a), str(&p, a));
        packages = packages || r.category == 2;
        run.products[str(&p, "id")] = std::move(r);
    }
    // a product another user deleted meanwhile
    for (const QString &id : ids)
        if (!run.products.count(id))
            return refuse(QStringLiteral("str_productnotfound"), id);
    // the components of the packages among them
    QStringList stocked;
    if (packages) {
        kit::SqlQuery c(QStringLiteral("sqlpackagedetail"), conn_);
        c.setSql(QString::fromUtf8("select a.packageid,a.productid,a.qty,b.defunit,b.inventoryacc,b.cogsacc,"
                                   "b.consignrevenueacc from productpackage a join product b on b.id=a.productid "
                                   "where a.packageid in (" +
                                   in + ") order by a.packageid,a.transid"));
        c.open();
        for (c.first(); !c.eof(); c.next()) {
            tcomponent k;
            k.productid = str(&c, "productid");
            k.qty = num(&c, "qty");
            k.defunit = str(&c, "defunit");
            for (const char *a : {"inventoryacc", "cogsacc", "consignrevenueacc"})
                k.accounts.insert(L(a), str(&c, a));
            auto it = run.products.find(str(&c, "packageid"));
            if (it != run.products.end() && it->second.category == 2) {
                stocked << k.productid;
                it->second.components.push_back(std::move(k));
            }
        }
    }
    if (takesstock) {
        // components sold only inside packages: locked now, their lots read
        // locked (the snapshot is older than this lock)
        stocked.removeDuplicates();
        for (const QString &id : ids)
            stocked.removeAll(id);
        if (run.latestock)
            run.lockids = ids + stocked;
        else
            run.ledger->lockproducts(stocked);
        run.componentproducts = stocked;
        stocked.clear();
        for (const auto &[id, r] : run.products)
            if (r.category == 0)
                stocked << id;
        tstockplace place;
        place.division = str(sqlsales, "division");
        place.at = run.stamp;
        place.owntransid = run.id;
        place.exclusion = stockexclusion(ctx_.salesordertoinventory, ctx_.protectbeforepurchase);
        place.taking = true;
        run.lotsread = false;
        run.heldread = false;
        run.lotplace = place;
        run.lotproducts = stocked;
    }
    return true;
}

bool tsalesdocmodule::stockoutneed(tsaverun &run, int kind, const QString &product, const QString &sn,
                                   const QDate &expiry, const QString &departement, double qty, const QString &unit,
                                   const QString &defunit, const QVariantMap &accounts, double &linecost,
                                   std::vector<tpostlot> &lots)
{
    tfifoneed need;
    need.place.productid = product;
    need.place.division = str(sqlsales, "division");
    need.place.departement = departement;
    need.place.at = run.stamp;
    need.place.owntransid = run.id;
    need.place.exclusion = stockexclusion(ctx_.salesordertoinventory, ctx_.protectbeforepurchase);
    need.snproduct = sn;
    need.unit = unit;
    need.defunit = defunit;
    need.qty = qty;
    need.lock = true;
    // goods placed at customers stay there; only their own sale takes them
    if (!mode_.consignsold && sn.isEmpty() && !run.estimating) {
        const QStringList stocked = run.lotproducts + run.componentproducts;
        if (!run.heldread) {
            run.held = placedheldof(*conn_, need.place.division, stocked);
            run.heldread = true;
        }
        const auto held = run.held.find({product, departement});
        if (held != run.held.end())
            need.held = held->second;
        else if (!stocked.contains(product))
            need.held = placedheld(*conn_, need.place.division, departement, product);
    }
    // Read when the first line needs them: after the document's own rows
    // and the reserved stock of the orders it takes over are gone.
    if (!run.lotsread) {
        run.lots = run.ledger->lotsof(run.lotproducts, run.lotplace, false);
        for (auto &[key, lots] : run.ledger->lotsof(run.componentproducts, run.lotplace, true))
            run.lots[key] = std::move(lots);
        run.lotsread = true;
    }
    static const std::vector<tlot> none;
    const auto found = run.lots.find({product, departement, sn});
    const tfifoout out = fifostockout(found == run.lots.end() ? none : found->second, run.taken, need, ctx_.units);
    if (!out.ok() && run.estimating)
        return false;
    if (out.status == tfifostatus::unitnotfound)
        return refuse(QStringLiteral("str_unitnotfound"), unit + QStringLiteral(" (") + product + QStringLiteral(")"));
    if (out.status == tfifostatus::shortage) {
        // pieces of the product held under serial numbers are named: the
        // line takes them by choosing one
        QStringList serials;
        if (sn.isEmpty())
            for (const auto &[key, held] : run.lots)
                if (key.productid == product && key.departement == departement && !key.snproduct.isEmpty()) {
                    double balance = 0;
                    for (const tlot &l : held)
                        balance += l.balance;
                    if (balance > 0.0001)
                        serials << key.snproduct;
                }
        return refuse(QStringLiteral("str_stockshortage"),
                      product + QStringLiteral(": ") + QString::number(out.missing, 'g', 12) + u' ' + defunit +
                          (serials.isEmpty() ? QString() : QStringLiteral(" (") + serials.join(QStringLiteral(", ")) + u')'));
    }
    tstockrow row;
    row.transid = run.id;
    row.transdate = run.stamp;
    row.division = need.place.division;
    row.departement = departement;
    row.productid = product;
    row.snproduct = sn;
    row.expireddate = expiry;
    row.transtype = stocktranstype(kind);
    row.memo = run.memo;
    row.usercreate = run.usercreate;
    row.useredit = run.useredit;
    appendstockrows(out, row, run.stock);
    linecost += out.cost;
    if (kind == orderlinekind || kind == orderrewardkind)
        return true; // reserved stock posts no cost
    for (const tlotuse &u : out.uses) {
        tpostlot l;
        l.qty = u.qty;
        l.cost = u.cost;
        l.consigned = u.lot.consigned;
        l.inventoryacc = accounts.value(QStringLiteral("inventoryacc")).toString();
        l.cogsacc = accounts.value(QStringLiteral("cogsacc")).toString();
        l.consignrevenueacc = accounts.value(QStringLiteral("consignrevenueacc")).toString();
        if (l.consigned) {
            auto it = run.payables.find(u.lot.supplier);
            if (it == run.payables.end()) {
                kit::SqlQuery s(QStringLiteral("sqlconsignsupplier"), conn_);
                s.setSql(QStringLiteral("select payableacc from supplier where id=:pid"));
                s.setParam(QStringLiteral("pid"), u.lot.supplier);
                s.open();
                it = run.payables.emplace(u.lot.supplier, s.isEmpty() ? QString() : str(&s, "payableacc")).first;
            }
            l.payableacc = it->second;
        }
        lots.push_back(std::move(l));
    }
    return true;
}

// The stock out of the current row of a line or reward dataset, by the
// category of its product.
bool tsalesdocmodule::stockout(tsaverun &run, int kind, kit::DataSet *row, double &linecost,
                               std::vector<tpostlot> &lots)
{
    // a document kept for the posting run takes no stock now
    if (!postsatsave())
        return true;
    const QString productid = str(row, "productid");
    const tproductrow &p = run.products.at(productid);
    const double qty = num(row, "salesqty");
    const QString unit = str(row, "unit");
    const QString dep = str(row, "departement");
    if (p.category == 0)
        return stockoutneed(run, kind, productid, str(row, "snproduct"),
                            row->fieldByName(QStringLiteral("expireddate"))->asDate(), dep, qty, unit, p.defunit,
                            p.accounts, linecost, lots);
    if (p.category != 2 || p.components.empty())
        return true;
    // without a default unit the components' quantities are not known
    if (p.defunit.isEmpty())
        return !run.estimating && refuse(QStringLiteral("str_unitnotfound"), unit + QStringLiteral(" (") + productid + QStringLiteral(")"));
    // A package sold in another unit takes its components in proportion,
    // in orders as in invoices.
    double factor = 1;
    if (unit != p.defunit && !todefaultunit(ctx_.units, unit, p.defunit, 1, factor))
        return !run.estimating && refuse(QStringLiteral("str_unitnotfound"),
                      (unit.isEmpty() || p.defunit.isEmpty() ? p.defunit : unit) + QStringLiteral(" (") + productid +
                          QStringLiteral(")"));
    for (const tcomponent &k : p.components)
        if (!stockoutneed(run, kind, k.productid, QString(), QDate(), dep, k.qty * qty * factor, k.defunit, k.defunit,
                          k.accounts, linecost, lots))
            return false;
    return true;
}

void tsalesdocmodule::stamp(tsaverun &run, kit::DataSet *ds, bool all)
{
    Q_UNUSED(all);
    ds->edit();
    setfield(ds, "transdate", run.stamp);
    setfield(ds, "salesid", run.id);
    setfield(ds, "salesidref", run.id);
    // a row written for the first time is the current user's; a saved one
    // was edited by them
    if (kit::Field *created = ds->findField(QStringLiteral("usercreate")); created && created->asString().isEmpty()) {
        created->setAsString(ctx_.userid);
        setfield(ds, "useredit", QString());
    } else if (ds->findField(QStringLiteral("useredit")) && editingsaved()) {
        setfield(ds, "useredit", ctx_.userid);
    }
    if (kit::Field *edited = ds->findField(QStringLiteral("useredit")); edited && edited->isNull())
        edited->setAsString(QString());
}

namespace {

std::optional<ttaxrate> taxof(kit::SqlQuery *taxes, int id)
{
    if (!taxes->active())
        taxes->open();
    if (!taxes->locate(QStringLiteral("id"), id))
        return std::nullopt;
    return ttaxrate{num(taxes, "percent"), num(taxes, "inclusive") != 0};
}

} // namespace

// A giro of the payment row `pay` not accepted yet, waiting to be cleared.
void tsalesdocmodule::writecustomergiro(tsaverun &run, kit::DataSet *pay, int kind, double amount)
{
    kit::SqlQuery q(QStringLiteral("sqlgiro"), conn_);
    q.setSql(
        QStringLiteral("insert into customergiro (transid,transidref,transdate,duedate,accepteddate,customerid,"
                       "paymenttype,kind,giroout,giroin,paymentref,currtrans,ratedefault,rateused,division,accepted,"
                       "usercreate,useredit) values (:pid,:pidref,:pdate,:pdue,null,:pcustomer,:ptype,:pkind,0,:pin,"
                       ":pref,:pcurr,:pratedefault,:prateused,:pdivision,0,:pusercreate,:puseredit)"));
    q.setParam(QStringLiteral("pid"), run.id);
    q.setParam(QStringLiteral("pidref"), run.id);
    q.setParam(QStringLiteral("pdate"), run.stamp);
    q.setParam(QStringLiteral("pdue"), pay->fieldByName(QStringLiteral("duedate"))->value());
    q.setParam(QStringLiteral("pcustomer"), str(sqlsales, "customerid"));
    q.setParam(QStringLiteral("ptype"), pay->fieldByName(QStringLiteral("paymenttype"))->value());
    q.setParam(QStringLiteral("pkind"), kind);
    q.setParam(QStringLiteral("pin"), amount);
    q.setParam(QStringLiteral("pref"), str(pay, "refpayment"));
    q.setParam(QStringLiteral("pcurr"), str(pay, "currtrans"));
    q.setParam(QStringLiteral("pratedefault"), num(pay, "ratedefault"));
    q.setParam(QStringLiteral("prateused"), num(pay, "rateused"));
    q.setParam(QStringLiteral("pdivision"), str(sqlsales, "division"));
    q.setParam(QStringLiteral("pusercreate"), str(pay, "usercreate"));
    q.setParam(QStringLiteral("puseredit"), str(pay, "useredit"));
    q.execSql();
}

bool tsalesdocmodule::saveinvoice(tsaverun &run)
{
    run.memo = editingsaved() ? str(sqlsales, "memoedit") : str(sqlsales, "memo");
    if (run.memo == QStringLiteral("-"))
        run.memo = getstr(QStringLiteral("str_sales")) + QStringLiteral(": ") + str(sqlcustomer, "name");
    run.memo = run.memo.left(100);
    // Orders and delivery orders taken over: their reserved stock goes, and
    // they are used up unless the user chose to keep the orders open.
    if (!run.latestock && !releaseinvoicestock(run))
        return false;

    tpostdocument &d = run.post;
    d.branch = tpostbranch::invoice;
    d.factor = defaultcurrencyfactor_;
    d.salesdiscacc = str(sqlcustomer, "salesdiscacc");
    d.rewardacc = str(sqlcustomer, "rewardacc");
    d.downpaymentacc = str(sqlcustomer, "downpaymentacc");
    d.valuedisc2 = num(sqlsales, "salesvaluedisc");
    d.salesnet = totals_.salesnet;
    {
        kit::SqlQuery b(QStringLiteral("sqlBillTo"), conn_);
        b.setSql(QStringLiteral("select receivableacc from customer where id=:pid"));
        const QString billto = str(sqlsales, "billto");
        b.setParam(QStringLiteral("pid"), billto.isEmpty() ? str(sqlsales, "customerid") : billto);
        b.open();
        d.receivableacc = b.isEmpty() ? QString() : str(&b, "receivableacc");
    }

    kit::DataSet *lines = sqlsalesdetail;
    for (lines->first(); !lines->eof(); lines->next()) {
        const tproductrow &p = run.products.at(str(lines, "productid"));
        tpostline l;
        double linecost = 0;
        if (!run.latestock && !stockout(run, linekind, lines, linecost, l.lots))
            return false;
        l.salesacc = p.accounts.value(QStringLiteral("salesacc")).toString();
        l.salesdiscacc = p.accounts.value(QStringLiteral("salesdiscacc")).toString();
        l.taxacc = p.accounts.value(QStringLiteral("taxacc")).toString();
        l.consignrevenueacc = p.accounts.value(QStringLiteral("consignrevenueacc")).toString();
        l.grossamount = num(lines, "grossamount");
        l.valuedisc = num(lines, "valuedisc");
        l.salestax = num(lines, "salestax");
        l.tax = taxof(sqltaxes, static_cast<int>(num(lines, "taxid")));
        d.lines.push_back(std::move(l));
        stamping_ = true;
        stamp(run, lines);
        if (!run.latestock)
            setfield(lines, "cogs", linecost * currencyfactor_);
        lines->post();
        stamping_ = false;
    }

    if (mode_.consignsold && !str(sqlsales, "orderid").trimmed().isEmpty() &&
        !writeconsignment(run.stamp, run.usercreate, run.useredit))
        return false;

    kit::DataSet *rewards = sqlRewardDetail;
    if (rewards->active()) {
        for (rewards->first(); !rewards->eof(); rewards->next()) {
            stamp(run, rewards);
            rewards->post();
            const QString productid = str(rewards, "productid");
            if (productid.isEmpty())
                continue;
            const tproductrow &p = run.products.at(productid);
            tpostreward w;
            w.taxacc = p.accounts.value(QStringLiteral("taxacc")).toString();
            w.grossamount = num(rewards, "grossamount");
            w.salestax = num(rewards, "salestax");
            w.tax = taxof(sqltaxes, static_cast<int>(num(rewards, "taxid")));
            double cost = 0;
            if (!run.latestock && !stockout(run, rewardkind, rewards, cost, w.lots))
                return false;
            d.rewards.push_back(std::move(w));
        }
    }

    if (sqlexpensesdetail->active()) {
        if (!sqlexpenses->active())
            sqlexpenses->open();
        for (sqlexpensesdetail->first(); !sqlexpensesdetail->eof(); sqlexpensesdetail->next()) {
            stamp(run, sqlexpensesdetail);
            sqlexpensesdetail->post();
            const double debit = num(sqlexpensesdetail, "debit");
            if (debit == 0)
                continue;
            // an expense type gone from the list would leave the entry unbalanced
            if (!sqlexpenses->locate(QStringLiteral("id"), sqlexpensesdetail->fieldByName(QStringLiteral("salesexpid"))->value()))
                return refuse(QStringLiteral("str_notfound"), str(sqlexpensesdetail, "salesexpid"));
            d.expenses.push_back({str(sqlexpenses, "salesexpacc"), debit});
        }
    }

    if (sqlpaymentdetail->active()) {
        if (!sqlpayments->active())
            sqlpayments->open();
        tdownpaymentuse dpuse;
        dpuse.id = run.id;
        dpuse.division = str(sqlsales, "division");
        dpuse.customerid = str(sqlsales, "customerid");
        dpuse.transdate = run.stamp.date();
        dpuse.memo = run.memo;
        dpuse.currtrans = str(sqlsales, "currtrans");
        dpuse.ratedefault = num(sqlsales, "ratedefault");
        dpuse.rateused = num(sqlsales, "rateused");
        dpuse.usercreate = run.usercreate;
        dpuse.useredit = run.useredit;
        kit::DataSet *pay = sqlpaymentdetail;
        for (pay->first(); !pay->eof(); pay->next()) {
            const int rowkind = static_cast<int>(num(pay, "kind"));
            if (rowkind != 2) {
                stamp(run, pay);
                pay->post();
            }
            tpostpayment p;
            p.accepted = num(pay, "accepted") != 0;
            p.rowkind = rowkind;
            p.debit = num(pay, "debit");
            p.discountvalue = num(pay, "discountvalue");
            p.expensevalue = num(pay, "expensevalue");
            const bool found = sqlpayments->locate(QStringLiteral("id"), pay->fieldByName(QStringLiteral("paymenttype"))->value());
            if (!found && (p.debit != 0 || p.discountvalue != 0))
                return refuse(QStringLiteral("str_notfound"), str(pay, "paymenttype"));
            if (found) {
                p.typekind = static_cast<int>(num(sqlpayments, "kind"));
                p.paymentacc = str(sqlpayments, "paymentacc");
                p.cashdiscacc = str(sqlpayments, "cashdiscacc");
                p.expenseacc = str(sqlpayments, "expenseacc");
            }
            if (p.accepted && p.debit > 0 && p.typekind == 4) {
                // the use of the customer's down payment, one movement per
                // type: two rows of one type add up, so all that was paid
                // from it is used
                dpuse.credit[static_cast<int>(num(pay, "paymenttype"))] += p.debit;
            } else if (!p.accepted && rowkind == 0) {
                writecustomergiro(run, pay, rowkind, p.debit - p.discountvalue);
            }
            d.payments.push_back(std::move(p));
        }
        // a sale kept for the posting run uses its down payments when posted
        if (postsatsave())
            writedownpaymentuse(conn_, dpuse);
    }

    if (sqlextratax->active()) {
        for (sqlextratax->first(); !sqlextratax->eof(); sqlextratax->next()) {
            stamping_ = true; // rows already accepted at their entry
            stamp(run, sqlextratax);
            sqlextratax->post();
            stamping_ = false;
            const QString productid = str(sqlextratax, "productid");
            if (productid.isEmpty())
                continue;
            const tproductrow &p = run.products.at(productid);
            tpostextratax x;
            x.salesacc = p.accounts.value(QStringLiteral("salesacc")).toString();
            x.taxacc = p.accounts.value(QStringLiteral("taxacc")).toString();
            x.grossamount = num(sqlextratax, "grossamount");
            x.salestax = num(sqlextratax, "salestax");
            x.tax = taxof(sqltaxes, static_cast<int>(num(sqlextratax, "taxid")));
            d.extrataxes.push_back(std::move(x));
        }
    }
    if (sqlpoint->active() && !sqlpoint->isEmpty()) {
        stamp(run, sqlpoint);
        sqlpoint->post();
    }
    if (run.latestock) {
        run.estimated.clear();
        if (!editingsaved())
            estimatelinecosts(run);
        applydatasets();
        // A new document has no stock rows of its own: its number is the
        // header's just written, which no other save of the number passes,
        // so nothing is looked for; its rows as the lots stood go out now,
        // other saves waiting for none of them. An edited one gives its rows
        // back under the lock, before its lots are read.
        if (!editingsaved()) {
            run.ownrowsgone = true;
            run.ledger->writeahead(run.ahead);
            run.ahead.clear();
        }
        checkopenperiod(*conn_, str(sqlsales, "division"), run.stamp.date(), run.id);
        run.periodchecked = true;
        run.salesmantocustomer = salesmantocustomer() ? 1 : 0;
        // the journal as those lots give it, the period checked
        run.journalahead.reset();
        if (run.estimatedall) {
            std::vector<tjournalline> lines = salespostings(run.post).journal.lines();
            writejournal(*conn_, journalheader(run), lines);
            run.journalahead = std::move(lines);
        }
    }
    return true;
}

// The cost of a new invoice's lines from its lots read without the lock,
// set on the lines before they are written: other saves between this read
// and the locked one change a line's cost only when they move it onto a lot
// of another value, and a line whose cost stands needs no second write.
// Nothing of it stays in the run but the figures (a line the lots do not
// cover gets none: under the lock it is refused, or written) and the stock
// rows those lots give, which go out before the lock in the same way.
void tsalesdocmodule::estimatelinecosts(tsaverun &run)
{
    if (!postsatsave())
        return;
    run.estimating = true;
    run.lots = run.ledger->lotsof(run.lotproducts, run.lotplace, false);
    for (auto &[key, lots] : run.ledger->lotsof(run.componentproducts, run.lotplace, false))
        run.lots[key] = std::move(lots);
    run.lotsread = true;
    bool all = true;
    size_t i = 0;
    kit::DataSet *lines = sqlsalesdetail;
    for (lines->first(); !lines->eof(); lines->next(), ++i) {
        double linecost = 0;
        std::vector<tpostlot> &lots = run.post.lines.at(i).lots;
        lots.clear();
        const double cost = stockout(run, linekind, lines, linecost, lots)
                                ? linecost * currencyfactor_
                                : std::numeric_limits<double>::quiet_NaN();
        run.estimated.push_back(cost);
        if (std::isnan(cost)) {
            all = false;
            continue;
        }
        stamping_ = true;
        lines->edit();
        setfield(lines, "cogs", cost);
        lines->post();
        stamping_ = false;
    }
    // the rewards after the lines, as under the lock
    kit::DataSet *rewards = sqlRewardDetail;
    if (all && rewards->active()) {
        size_t k = 0;
        for (rewards->first(); all && !rewards->eof(); rewards->next()) {
            if (str(rewards, "productid").isEmpty())
                continue;
            double cost = 0;
            std::vector<tpostlot> &lots = run.post.rewards.at(k++).lots;
            lots.clear();
            all = stockout(run, rewardkind, rewards, cost, lots);
        }
    }
    run.estimatedall = all;
    run.estimating = false;
    run.taken = tfifolots();
    run.ahead = std::move(run.stock);
    run.stock.clear();
    run.lots.clear();
    run.lotsread = false;
}

// The document's last stock rows gone, and the reserved stock of what it
// takes over.
bool tsalesdocmodule::releaseinvoicestock(tsaverun &run)
{
    run.ledger->removedocument(run.id);
    return releasetakenover(*run.ledger, run.keeporders, false);
}

// The stock of an invoice whose rows are written: its products locked in
// their order, then its lines and rewards taken out of the lots oldest
// first, in the order of an invoice saved in one go. The lines are stored
// by then: their cost goes to them in one statement (the datasets keep the
// figure they were entered with; the next save works it out again).
bool tsalesdocmodule::takeinvoicestock(tsaverun &run)
{
    if (run.ownrowsgone) {
        // Nothing to give back first (such an invoice takes no order or
        // delivery order over): the lock and the lots in one statement,
        // what placements hold of the products read in the same message
        // once they are locked.
        const QStringList stocked = run.lotproducts + run.componentproducts;
        const QByteArray held = placedheldsql(*conn_, str(sqlsales, "division"), stocked);
        run.held.clear();
        run.lots = run.ledger->locklotsof(run.lockids, stocked, run.lotplace, held,
                                          [&](kit::RowReader &r) { placedheldrows(r, run.held); });
        run.lotsread = true;
        run.heldread = !held.isEmpty();
    } else {
        run.ledger->lockproducts(run.lockids);
        run.ledger->removedocument(run.id);
    }
    // Other saves of these products wait from here to the commit: the
    // writes left go to the server with the read after them or with the
    // commit, not one message each (not inside a caller's unit of work,
    // whose own statements would carry them).
    if (trans_->level() == 1)
        kit::writeswithnextstatement(*conn_);
    if (!releasetakenover(*run.ledger, run.keeporders, false))
        return false;
    std::vector<double> cogs;
    if (!takeinvoicelines(run, cogs))
        return false;
    // every line whose cost was not written with it (a line of an edited
    // invoice: a try rolled back before may have left another figure)
    QByteArray cases, in;
    size_t i = 0;
    kit::DataSet *lines = sqlsalesdetail;
    for (lines->first(); !lines->eof(); lines->next(), ++i) {
        if (i < run.estimated.size() && run.estimated[i] == cogs.at(i))
            continue;
        const QByteArray id = QByteArray::number(str(lines, "transid").toLongLong());
        cases += " when " + id + " then " + QByteArray::number(cogs.at(i), 'g', 17);
        in += (in.isEmpty() ? "" : ",") + id;
    }
    if (!in.isEmpty())
        conn_->execute("update " + QByteArray(mode_.family->detailtable) + " set cogs=case transid" + cases +
                       " end where transid in (" + in + ')');
    return true;
}

// The lines and rewards of an invoice taken out of the lots read, oldest
// first, in the order of an invoice saved in one go; each line's cost in
// the document's currency.
bool tsalesdocmodule::takeinvoicelines(tsaverun &run, std::vector<double> &cogs)
{
    cogs.clear();
    size_t i = 0;
    kit::DataSet *lines = sqlsalesdetail;
    for (lines->first(); !lines->eof(); lines->next(), ++i) {
        double linecost = 0;
        std::vector<tpostlot> &lots = run.post.lines.at(i).lots;
        lots.clear();
        if (!stockout(run, linekind, lines, linecost, lots))
            return false;
        cogs.push_back(linecost * currencyfactor_);
    }
    kit::DataSet *rewards = sqlRewardDetail;
    if (rewards->active()) {
        size_t k = 0;
        for (rewards->first(); !rewards->eof(); rewards->next()) {
            if (str(rewards, "productid").isEmpty())
                continue;
            double cost = 0;
            std::vector<tpostlot> &lots = run.post.rewards.at(k++).lots;
            lots.clear();
            if (!stockout(run, rewardkind, rewards, cost, lots))
                return false;
        }
    }
    return true;
}

bool tsalesdocmodule::saveorder(tsaverun &run)
{
    run.memo = getstr(QStringLiteral("str_salesorder")) + QStringLiteral(": ") + str(sqlcustomer, "name");
    tpostdocument &d = run.post;
    d.branch = tpostbranch::order;
    d.factor = defaultcurrencyfactor_;
    d.downpaymentacc = str(sqlcustomer, "downpaymentacc");
    if (!releasetakenover(*run.ledger, false, run.keepquotes))
        return false;

    if (sqlpaymentdetail->active()) {
        if (!sqlpayments->active())
            sqlpayments->open();
        kit::DataSet *pay = sqlpaymentdetail;
        for (pay->first(); !pay->eof(); pay->next()) {
            stamp(run, pay);
            pay->post();
            tpostpayment p;
            p.accepted = num(pay, "accepted") != 0;
            p.rowkind = static_cast<int>(num(pay, "kind"));
            p.debit = num(pay, "debit");
            p.discountvalue = num(pay, "discountvalue");
            p.expensevalue = num(pay, "expensevalue");
            const bool found = sqlpayments->locate(QStringLiteral("id"), pay->fieldByName(QStringLiteral("paymenttype"))->value());
            if (!found && p.accepted && (p.debit != 0 || p.discountvalue != 0 || p.expensevalue != 0))
                return refuse(QStringLiteral("str_notfound"), str(pay, "paymenttype"));
            if (found) {
                p.typekind = static_cast<int>(num(sqlpayments, "kind"));
                p.paymentacc = str(sqlpayments, "paymentacc");
                p.cashdiscacc = str(sqlpayments, "cashdiscacc");
                p.expenseacc = str(sqlpayments, "expenseacc");
            }
            if (!p.accepted && p.rowkind == 2) {
                writecustomergiro(run, pay, p.rowkind, p.debit - p.discountvalue);
            }
            d.payments.push_back(std::move(p));
        }
    }

    kit::DataSet *lines = sqlsalesdetail;
    if (ctx_.salesordertoinventory) {
        run.ledger->removedocument(run.id);
        for (lines->first(); !lines->eof(); lines->next()) {
            double linecost = 0;
            std::vector<tpostlot> lots;
            if (!stockout(run, orderlinekind, lines, linecost, lots))
                return false;
            stamping_ = true;
            stamp(run, lines);
            setfield(lines, "cogs", linecost * currencyfactor_);
            lines->post();
            stamping_ = false;
        }
        if (sqlRewardDetail->active()) {
            for (sqlRewardDetail->first(); !sqlRewardDetail->eof(); sqlRewardDetail->next()) {
                stamp(run, sqlRewardDetail);
                sqlRewardDetail->post();
                if (str(sqlRewardDetail, "productid").isEmpty() || num(sqlRewardDetail, "salesqty") <= 0)
                    continue;
                double cost = 0;
                std::vector<tpostlot> lots;
                if (!stockout(run, orderrewardkind, sqlRewardDetail, cost, lots))
                    return false;
            }
        }
        stamping_ = true; // rows already accepted at their entry
        for (kit::SqlQuery *q : {sqlexpensesdetail, sqlextratax}) {
            if (!q->active())
                continue;
            for (q->first(); !q->eof(); q->next()) {
                stamp(run, q);
                q->post();
            }
        }
        stamping_ = false;
        if (sqlpoint->active() && !sqlpoint->isEmpty()) {
            stamp(run, sqlpoint);
            sqlpoint->post();
        }
    } else {
        for (lines->first(); !lines->eof(); lines->next()) {
            const tproductrow &p = run.products.at(str(lines, "productid"));
            stamping_ = true;
            stamp(run, lines);
            setfield(lines, "cogs", p.costprice * num(lines, "salesqty") * currencyfactor_);
            lines->post();
            stamping_ = false;
        }
    }
    return true;
}

// A delivery order: the sales order's reservation freed and the order
// marked used as the user chose, the document's last stock rows replaced by
// its lines taken out of stock oldest lot first (code 17). No journal.
bool tsalesdocmodule::savedelivery(tsaverun &run)
{
    run.memo = getstr(QStringLiteral("str_deliveryorder")) + QStringLiteral(": ") + str(sqlcustomer, "name");
    if (!releasetakenover(*run.ledger, run.keeporders, false))
        return false;
    run.ledger->removedocument(run.id);
    kit::DataSet *lines = sqlsalesdetail;
    for (lines->first(); !lines->eof(); lines->next()) {
        stamping_ = true;
        stamp(run, lines);
        lines->post();
        stamping_ = false;
        // a line with nothing to deliver (an over-delivered order line) takes nothing
        if (str(lines, "productid").isEmpty() || num(lines, "salesqty") <= 0)
            continue;
        double cost = 0;
        std::vector<tpostlot> lots;
        if (!stockout(run, deliverykind, lines, cost, lots))
            return false;
    }
    return true;
}

void tsalesdocmodule::savequote(tsaverun &run)
{
    stamping_ = true;
    for (kit::SqlQuery *q : {sqlsalesdetail, sqlRewardDetail, sqlexpensesdetail, sqlextratax}) {
        if (!q->active())
            continue;
        for (q->first(); !q->eof(); q->next()) {
            stamp(run, q);
            q->post();
        }
    }
    stamping_ = false;
    if (sqlpoint->active() && !sqlpoint->isEmpty()) {
        stamp(run, sqlpoint);
        sqlpoint->post();
    }
}

// A sales return: the goods back into the lots its invoice took, at their
// cost; its postings the invoice's mirrored; its refunds paid or handed
// over as giros; the invoice marked paid in full when the return settles
// what stays open of it. Two clerks returning goods of one invoice at once
// save one after the other (the invoice row is locked first), and the save
// measures what is still returnable under that lock.
namespace {

// A quantity of a line in its product's default unit; false: a unit that is
// not in the units table.
bool indefault(const UnitList &units, const QString &unit, const QString &defunit, double qty, double &out)
{
    return todefaultunit(units, unit, defunit, qty, out);
}

} // namespace

bool tsalesdocmodule::lockreturnedinvoice(tsaverun &run)
{
    const QString invoice = str(sqlsales, "salesidref").trimmed();
    // a return without an invoice refers to itself
    if (invoice.isEmpty() || invoice == run.id)
        return true;
    // the first statement of the save: what it reads after comes after the
    // other clerk's commit
    kit::SqlQuery q(QStringLiteral("sqlreturn"), conn_);
    q.setSql(QStringLiteral("select salesid,kind,posted,customerid from sales where salesid=:pid for update"));
    q.setParam(QStringLiteral("pid"), invoice);
    q.open();
    const int kind = q.isEmpty() ? -1 : static_cast<int>(num(&q, "kind"));
    if (q.isEmpty() || (kind != 0 && kind != 3) || num(&q, "posted") == 0 ||
        str(&q, "customerid") != str(sqlsales, "customerid"))
        return refuse(QStringLiteral("str_invoicenotreturnable"), invoice);
    run.invoice = invoice;
    return true;
}

std::map<QString, double> tsalesdocmodule::returnablequantities(const QString &invoice, const QString &returnid,
                                                                bool insave, const char *table)
{
    // (`table`: the lines, or the reward goods, of the invoice and its returns)
    // sold by the invoice, less what other returns of it gave back, per
    // product in its default unit; read locked (inside a save the invoice
    // row is locked first)
    std::map<QString, double> open;
    if (invoice.isEmpty())
        return open;
    kit::SqlQuery q(QStringLiteral("sqlreturndetail"), conn_);
    q.setSql(QStringLiteral("select a.salesid,a.productid,a.unit,a.salesqty,a.returnqty,b.defunit from ") + L(table) +
             QStringLiteral(" a join product b on b.id=a.productid where (a.salesid=:pinvoice or "
                            "a.salesidref=:pinvoice) and a.salesid<>:preturn") +
             (insave ? QStringLiteral(" lock in share mode") : QString()));
    q.setParam(QStringLiteral("pinvoice"), invoice);
    q.setParam(QStringLiteral("preturn"), returnid);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const bool sold = str(&q, "salesid") == invoice;
        double qty = 0;
        if (!indefault(ctx_.units, str(&q, "unit"), str(&q, "defunit"), num(&q, sold ? "salesqty" : "returnqty"),
                       qty))
            continue;
        open[str(&q, "productid")] += sold ? qty : -qty;
    }
    return open;
}

double tsalesdocmodule::returnableqty(const QString &productid, const QString &unit)
{
    if (!sqlsales->active())
        return 0;
    const QString invoice = str(sqlsales, "salesidref").trimmed();
    std::map<QString, double> open = returnablequantities(invoice, str(sqlsales, "salesid"), false);
    double left = open.count(productid) ? open.at(productid) : 0;
    QString defunit;
    {
        kit::SqlQuery p(QStringLiteral("sqlreturnproduct"), conn_);
        p.setSql(QStringLiteral("select defunit from product where id=:pid"));
        p.setParam(QStringLiteral("pid"), productid);
        p.open();
        defunit = p.isEmpty() ? QString() : str(&p, "defunit");
    }
    // the return's other lines
    if (sqlsalesdetail->active()) {
        // the line being entered is the one asked about
        const int current = sqlsalesdetail->editing() ? sqlsalesdetail->currentDisplayRow() : -1;
        const int q = sqlsalesdetail->fieldByName(QStringLiteral("returnqty"))->index();
        const int u = sqlsalesdetail->fieldByName(QStringLiteral("unit"))->index();
        const int p = sqlsalesdetail->fieldByName(QStringLiteral("productid"))->index();
        for (int row = 0; row < sqlsalesdetail->displayRowCount(); ++row) {
            if (sqlsalesdetail->isInsertRow(row) || row == current)
                continue;
            if (sqlsalesdetail->displayValue(row, p).toString() != productid)
                continue;
            double qty = 0;
            if (indefault(ctx_.units, sqlsalesdetail->displayValue(row, u).toString(), defunit,
                          sqlsalesdetail->displayValue(row, q).toDouble(), qty))
                left -= qty;
        }
    }
    double ratio = 0;
    if (!indefault(ctx_.units, unit, defunit, 1, ratio) || ratio <= 0)
        return 0;
    return left > 0 ? left / ratio : 0;
}

bool tsalesdocmodule::savereturn(tsaverun &run)
{
    run.memo = editingsaved() ? str(sqlsales, "memoedit") : str(sqlsales, "memo");
    if (run.memo == QStringLiteral("-"))
        run.memo = getstr(QStringLiteral("str_salesreturn")) + QStringLiteral(": ") + str(sqlcustomer, "name");
    run.memo = run.memo.left(100);
    if (editingsaved()) {
        // (after the rows of its old number, when it was numbered anew)
        const std::vector<tstockrow> rows = run.ledger->documentrows(run.id);
        run.replaced.insert(run.replaced.end(), rows.begin(), rows.end());
    }
    run.ledger->removedocument(run.id);
    const QString division = str(sqlsales, "division");
    const QString batch = lotdatereference(run.stamp);

    // What the invoice sold and other returns gave back, read under the
    // invoice's lock; this return may give back what is left, no more.
    std::vector<tstockrow> sold, back;
    if (!run.invoice.isEmpty()) {
        // the rows' returned quantities per product in its default unit,
        // each product's no more than `open` holds of it
        auto withinopen = [this, &run](kit::DataSet *rows, const std::map<QString, double> &open,
                                       const QString &exceeds) {
            std::map<QString, double> wanted;
            if (rows->active())
                for (rows->first(); !rows->eof(); rows->next()) {
                    const QString productid = str(rows, "productid");
                    const tproductrow &p = run.products.at(productid);
                    double qty = 0;
                    if (!indefault(ctx_.units, str(rows, "unit"), p.defunit, num(rows, "returnqty"), qty))
                        return refuse(QStringLiteral("str_unitnotfound"),
                                      str(rows, "unit") + QStringLiteral(" (") + productid + QStringLiteral(")"));
                    wanted[productid] += qty;
                }
            for (const auto &[productid, qty] : wanted) {
                const double left = open.count(productid) ? open.at(productid) : 0;
                if (qty > left + 0.000001)
                    return refuse(exceeds, productid + QStringLiteral(": ") +
                                               QString::number(qty - std::max(left, 0.0), 'g', 12) + u' ' +
                                               run.products.at(productid).defunit);
            }
            return true;
        };
        if (!withinopen(sqlsalesdetail, returnablequantities(run.invoice, run.id, true),
                        QStringLiteral("str_returnexceeds")))
            return false;
        // the reward goods and points likewise: what the invoice gave less
        // what its other returns took back
        if (!withinopen(sqlRewardDetail, returnablequantities(run.invoice, run.id, true, "salesrewarddetail"),
                        QStringLiteral("str_returnrewardexceeds")))
            return false;
        if (sqlpoint->active() && !sqlpoint->isEmpty()) {
            kit::SqlQuery q(QStringLiteral("sqlreturnpoint"), conn_);
            q.setSql(QStringLiteral("select coalesce(sum(qtyin-qtyout),0) as balance from salespoint where "
                                    "salesidref=:pinvoice and salesid<>:preturn lock in share mode"));
            q.setParam(QStringLiteral("pinvoice"), run.invoice);
            q.setParam(QStringLiteral("preturn"), run.id);
            q.open();
            const double left = num(&q, "balance"), wanted = num(sqlpoint, "qtyout");
            if (wanted > left + 0.000001)
                return refuse(QStringLiteral("str_returnpointexceeds"),
                              QString::number(wanted - std::max(left, 0.0), 'g', 12));
        }
        sold = run.ledger->documentrows(run.invoice);
        kit::SqlQuery r(QStringLiteral("sqlreturns"), conn_);
        r.setSql(QStringLiteral("select distinct salesid from salesdetail where salesidref=:pinvoice and "
                                "salesid<>:pinvoice and salesid<>:preturn"));
        r.setParam(QStringLiteral("pinvoice"), run.invoice);
        r.setParam(QStringLiteral("preturn"), run.id);
        r.open();
        for (r.first(); !r.eof(); r.next())
            for (tstockrow &row : run.ledger->documentrows(str(&r, "salesid")))
                back.push_back(std::move(row));
    }

    tpostdocument &d = run.post;
    d.branch = tpostbranch::salesreturn;
    d.factor = defaultcurrencyfactor_;
    d.salesdiscacc = str(sqlcustomer, "salesdiscacc");
    d.rewardacc = str(sqlcustomer, "rewardacc");
    d.receivableacc = str(sqlcustomer, "receivableacc");
    d.valuedisc2 = num(sqlsales, "returnvaluedisc");
    d.salesnet = totals_.salesnet;

    // A lot the invoice sold that came in on consignment goes back to its
    // supplier as the sale posted it.
    // (read once for the invoice's lots: the consignment-in rows of its
    // products among the references it sold from)
    std::set<QString> consignedlots;
    const auto lotkey = [](const QString &product, const QString &sn, const QString &supplier, const QString &ref,
                           const QString &dateref) {
        return product + u'\x1f' + sn + u'\x1f' + supplier + u'\x1f' + ref + u'\x1f' + dateref;
    };
    if (!sold.empty()) {
        QStringList products, references;
        for (const tstockrow &row : sold) {
            products << row.productid;
            references << row.reference;
        }
        products.removeDuplicates();
        references.removeDuplicates();
        QStringList pn, rn;
        for (int k = 0; k < products.size(); ++k)
            pn << QStringLiteral(":pp%1").arg(k);
        for (int k = 0; k < references.size(); ++k)
            rn << QStringLiteral(":pr%1").arg(k);
        kit::SqlQuery c(QStringLiteral("sqlconsignedlot"), conn_);
        c.setSql(QStringLiteral("select distinct productid,snproduct,supplier,reference,datereference from inventory "
                                "where transtype=:pcode and productid in (") +
                 pn.join(u',') + QStringLiteral(") and reference in (") + rn.join(u',') + QStringLiteral(")"));
        c.setParam(QStringLiteral("pcode"), stockcode::consignin);
        for (int k = 0; k < products.size(); ++k)
            c.setParam(QStringLiteral("pp%1").arg(k), products.at(k));
        for (int k = 0; k < references.size(); ++k)
            c.setParam(QStringLiteral("pr%1").arg(k), references.at(k));
        c.open();
        for (c.first(); !c.eof(); c.next())
            consignedlots.insert(lotkey(str(&c, "productid"), str(&c, "snproduct"), str(&c, "supplier"),
                                        str(&c, "reference"), str(&c, "datereference")));
    }
    const auto consigned = [&](const tlot &lot) {
        return lot.reference != run.id &&
               consignedlots.count(lotkey(lot.productid, lot.snproduct, lot.supplier, lot.reference, lot.datereference));
    };
    const auto payableof = [&](const QString &supplier) {
        auto it = run.payables.find(supplier);
        if (it == run.payables.end()) {
            kit::SqlQuery q(QStringLiteral("sqlconsignsupplier"), conn_);
            q.setSql(QStringLiteral("select payableacc from supplier where id=:pid"));
            q.setParam(QStringLiteral("pid"), supplier);
            q.open();
            it = run.payables.emplace(supplier, q.isEmpty() ? QString() : str(&q, "payableacc")).first;
        }
        return it->second;
    };

    tfifolots given;
    // The goods of one row back into stock (its product's or package's
    // components), their lots' cost posted.
    const auto stockin = [&](kit::DataSet *row, int transtype, double &linecost, std::vector<tpostlot> &lots) {
        const QString productid = str(row, "productid");
        const tproductrow &p = run.products.at(productid);
        const double qty = num(row, "returnqty");
        if (qty <= 0 || (p.category != 0 && p.category != 2))
            return true;
        const QString unit = str(row, "unit");
        struct titem {
            QString productid, sn, unit, defunit;
            double qty;
            double costprice;
            const QVariantMap *accounts;
        };
        std::vector<titem> items;
        QDate expiry;
        if (p.category == 0) {
            items.push_back({productid, str(row, "snproduct"), unit, p.defunit, qty, p.costprice, &p.accounts});
            expiry = row->fieldByName(QStringLiteral("expireddate"))->asDate();
        } else {
            double factor = 1;
            if (unit != p.defunit && !todefaultunit(ctx_.units, unit, p.defunit, 1, factor))
                return refuse(QStringLiteral("str_unitnotfound"), unit + QStringLiteral(" (") + productid +
                                                                      QStringLiteral(")"));
            for (const tcomponent &k : p.components) {
                const auto c = run.products.find(k.productid);
                items.push_back({k.productid, QString(), k.defunit, k.defunit, k.qty * qty * factor,
                                 c == run.products.end() ? 0 : c->second.costprice, &k.accounts});
            }
        }
        for (const titem &i : items) {
            tstockbackneed need;
            need.productid = i.productid;
            need.snproduct = i.sn;
            need.unit = i.unit;
            need.defunit = i.defunit;
            need.qty = i.qty;
            need.supplier = p.accounts.value(QStringLiteral("supplier")).toString();
            need.reference = run.id;
            need.datereference = batch;
            need.costprice = i.costprice;
            const tfifoout in = fifostockback(sold, back, given, need, ctx_.units);
            if (in.status == tfifostatus::unitnotfound)
                return refuse(QStringLiteral("str_unitnotfound"),
                              i.unit + QStringLiteral(" (") + i.productid + QStringLiteral(")"));
            tstockrow r;
            r.transid = run.id;
            r.transdate = run.stamp;
            r.division = division;
            r.departement = str(row, "departement");
            r.productid = i.productid;
            r.snproduct = i.sn;
            r.expireddate = expiry;
            r.transtype = transtype;
            r.memo = run.memo;
            r.usercreate = run.usercreate;
            r.useredit = run.useredit;
            appendstockinrows(in, r, run.stock);
            linecost += in.cost;
            for (const tlotuse &u : in.uses) {
                tpostlot l;
                l.qty = u.qty;
                l.cost = u.cost;
                l.inventoryacc = i.accounts->value(QStringLiteral("inventoryacc")).toString();
                l.cogsacc = i.accounts->value(QStringLiteral("cogsacc")).toString();
                l.consignrevenueacc = i.accounts->value(QStringLiteral("consignrevenueacc")).toString();
                if (consigned(u.lot)) {
                    l.consigned = true;
                    l.payableacc = payableof(u.lot.supplier);
                }
                lots.push_back(std::move(l));
            }
        }
        return true;
    };

    kit::DataSet *lines = sqlsalesdetail;
    for (lines->first(); !lines->eof(); lines->next()) {
        const tproductrow &p = run.products.at(str(lines, "productid"));
        tpostline l;
        double linecost = 0;
        if (!stockin(lines, stockcode::salesreturn, linecost, l.lots))
            return false;
        l.salesreturnacc = p.accounts.value(QStringLiteral("salesreturnacc")).toString();
        l.salesdiscacc = p.accounts.value(QStringLiteral("salesdiscacc")).toString();
        l.taxacc = p.accounts.value(QStringLiteral("taxacc")).toString();
        l.consignrevenueacc = p.accounts.value(QStringLiteral("consignrevenueacc")).toString();
        l.grossamount = num(lines, "grossamount");
        l.valuedisc = num(lines, "valuedisc");
        l.salestax = num(lines, "returntax");
        l.tax = taxof(sqltaxes, static_cast<int>(num(lines, "taxid")));
        d.lines.push_back(std::move(l));
        stamping_ = true;
        stamp(run, lines);
        setfield(lines, "salesidref", run.invoice.isEmpty() ? run.id : run.invoice);
        setfield(lines, "cogs", linecost * currencyfactor_);
        lines->post();
        stamping_ = false;
    }

    kit::DataSet *rewards = sqlRewardDetail;
    if (rewards->active()) {
        for (rewards->first(); !rewards->eof(); rewards->next()) {
            stamp(run, rewards);
            setfield(rewards, "salesidref", run.invoice.isEmpty() ? run.id : run.invoice);
            rewards->post();
            const QString productid = str(rewards, "productid");
            if (productid.isEmpty())
                continue;
            const tproductrow &p = run.products.at(productid);
            tpostreward w;
            w.taxacc = p.accounts.value(QStringLiteral("taxacc")).toString();
            w.grossamount = num(rewards, "grossamount");
            w.salestax = num(rewards, "returntax");
            w.tax = taxof(sqltaxes, static_cast<int>(num(rewards, "taxid")));
            double cost = 0;
            if (!stockin(rewards, stockcode::salesreturnreward, cost, w.lots))
                return false;
            d.rewards.push_back(std::move(w));
        }
    }

    if (sqlexpensesdetail->active()) {
        if (!sqlexpenses->active())
            sqlexpenses->open();
        for (sqlexpensesdetail->first(); !sqlexpensesdetail->eof(); sqlexpensesdetail->next()) {
            stamp(run, sqlexpensesdetail);
            setfield(sqlexpensesdetail, "salesidref", run.invoice.isEmpty() ? run.id : run.invoice);
            sqlexpensesdetail->post();
            const double credit = num(sqlexpensesdetail, "credit");
            if (credit == 0)
                continue;
            if (!sqlexpenses->locate(QStringLiteral("id"),
                                     sqlexpensesdetail->fieldByName(QStringLiteral("salesexpid"))->value()))
                return refuse(QStringLiteral("str_notfound"), str(sqlexpensesdetail, "salesexpid"));
            d.expenses.push_back({str(sqlexpenses, "salesexpacc"), credit});
        }
    }

    if (sqlpaymentdetail->active()) {
        if (!sqlpayments->active())
            sqlpayments->open();
        double refunded = 0;
        kit::DataSet *pay = sqlpaymentdetail;
        for (pay->first(); !pay->eof(); pay->next()) {
            stamp(run, pay);
            setfield(pay, "salesidref", run.invoice.isEmpty() ? run.id : run.invoice);
            pay->post();
            tpostpayment p;
            p.accepted = num(pay, "accepted") != 0;
            p.rowkind = static_cast<int>(num(pay, "kind"));
            p.credit = num(pay, "credit");
            p.discountvalue = num(pay, "discountvalue");
            refunded += p.credit;
            const bool found =
                sqlpayments->locate(QStringLiteral("id"), pay->fieldByName(QStringLiteral("paymenttype"))->value());
            if (!found && p.credit != 0)
                return refuse(QStringLiteral("str_notfound"), str(pay, "paymenttype"));
            if (found) {
                p.paymentacc = str(sqlpayments, "paymentacc");
                p.cashdiscacc = str(sqlpayments, "cashdiscacc");
            }
            if (!p.accepted && p.rowkind == 0 && p.credit > 0)
                writereturngiro(run, pay, p.credit - p.discountvalue);
            d.payments.push_back(std::move(p));
        }
        // a refund is never more than the return gives back
        if (refunded > d.salesnet + 0.005)
            return refuse(QStringLiteral("str_overpayment"), QString::number(refunded - d.salesnet, 'f', 2));
    }

    if (sqlextratax->active()) {
        for (sqlextratax->first(); !sqlextratax->eof(); sqlextratax->next()) {
            stamping_ = true;
            stamp(run, sqlextratax);
            setfield(sqlextratax, "salesidref", run.invoice.isEmpty() ? run.id : run.invoice);
            sqlextratax->post();
            stamping_ = false;
            const QString productid = str(sqlextratax, "productid");
            if (productid.isEmpty())
                continue;
            const tproductrow &p = run.products.at(productid);
            tpostextratax x;
            x.salesreturnacc = p.accounts.value(QStringLiteral("salesreturnacc")).toString();
            x.taxacc = p.accounts.value(QStringLiteral("taxacc")).toString();
            x.grossamount = num(sqlextratax, "grossamount");
            x.salestax = num(sqlextratax, "returntax");
            x.tax = taxof(sqltaxes, static_cast<int>(num(sqlextratax, "taxid")));
            d.extrataxes.push_back(std::move(x));
        }
    }
    if (sqlpoint->active() && !sqlpoint->isEmpty()) {
        stamp(run, sqlpoint);
        setfield(sqlpoint, "salesidref", run.invoice.isEmpty() ? run.id : run.invoice);
        sqlpoint->post();
    }
    return true;
}

// A return saved again with less: the goods its last save put back may
// have been sold since, and a lot never falls below nothing.
QString lotbelowzero(kit::tmysqlconnection *conn, const std::vector<tstockrow> &replaced)
{
    kit::SqlQuery q(QStringLiteral("sqllotbalance"), conn);
    q.setSql(QStringLiteral("select balance from stocklot where productid=:pproduct and division=:pdivision and "
                            "departement=:pdepartement and snproduct=:psn and supplier=:psupplier and "
                            "reference=:preference and datereference=:pdatereference"));
    for (const tstockrow &r : replaced) {
        if (r.invin <= 0)
            continue;
        q.close();
        q.setParam(QStringLiteral("pproduct"), r.productid);
        q.setParam(QStringLiteral("pdivision"), r.division);
        q.setParam(QStringLiteral("pdepartement"), r.departement);
        q.setParam(QStringLiteral("psn"), r.snproduct);
        q.setParam(QStringLiteral("psupplier"), r.supplier);
        q.setParam(QStringLiteral("preference"), r.reference);
        q.setParam(QStringLiteral("pdatereference"), r.datereference);
        q.open();
        const double balance = q.isEmpty() ? 0 : num(&q, "balance");
        if (balance < -emptylot)
            return r.productid + QStringLiteral(": ") + QString::number(-balance, 'g', 12);
    }
    return QString();
}


// A refund handed over as a giro: the customer holds it until it is
// cleared.
void tsalesdocmodule::writereturngiro(tsaverun &run, kit::DataSet *pay, double amount)
{
    kit::SqlQuery q(QStringLiteral("sqlgiro"), conn_);
    q.setSql(
        QStringLiteral("insert into customergiro (transid,transidref,transdate,duedate,accepteddate,customerid,"
                       "paymenttype,kind,giroout,giroin,paymentref,currtrans,ratedefault,rateused,division,accepted,"
                       "usercreate,useredit) values (:pid,:pidref,:pdate,:pdue,null,:pcustomer,:ptype,:pkind,:pout,0,"
                       ":pref,:pcurr,:pratedefault,:prateused,:pdivision,0,:pusercreate,:puseredit)"));
    q.setParam(QStringLiteral("pid"), run.id);
    // the refund row's own reference (the invoice, or the return itself
    // when it has none): the giro's clearing finds the row by it
    q.setParam(QStringLiteral("pidref"), str(pay, "salesidref"));
    q.setParam(QStringLiteral("pdate"), run.stamp);
    q.setParam(QStringLiteral("pdue"), pay->fieldByName(QStringLiteral("duedate"))->value());
    q.setParam(QStringLiteral("pcustomer"), str(sqlsales, "customerid"));
    q.setParam(QStringLiteral("ptype"), pay->fieldByName(QStringLiteral("paymenttype"))->value());
    q.setParam(QStringLiteral("pkind"), static_cast<int>(num(pay, "kind")));
    q.setParam(QStringLiteral("pout"), amount);
    q.setParam(QStringLiteral("pref"), str(pay, "refpayment"));
    q.setParam(QStringLiteral("pcurr"), str(pay, "currtrans"));
    q.setParam(QStringLiteral("pratedefault"), num(pay, "ratedefault"));
    q.setParam(QStringLiteral("prateused"), num(pay, "rateused"));
    q.setParam(QStringLiteral("pdivision"), str(sqlsales, "division"));
    q.setParam(QStringLiteral("pusercreate"), str(pay, "usercreate"));
    q.setParam(QStringLiteral("puseredit"), str(pay, "useredit"));
    q.execSql();
}

// The invoice returned against is paid in full when what the return
// lowers the receivable by settles what stays open of it, counting only
// payments that are cleared (a giro still waiting may bounce), as the
// invoice's balance the window shows; an invoice no longer open keeps its
// mark and the document that set it.
void tsalesdocmodule::markreturnedinvoice(tsaverun &run, double lowered)
{
    if (run.invoice.isEmpty())
        return;
    const double open = balances_->balance(QString(), run.invoice, run.id, QString(), QString(), nullptr, true, 1,
                                           str(sqlsales, "currtrans"));
    if (!returnsettles(open, lowered)) {
        // An edited return that lowers less leaves the invoice open: its
        // mark, whoever set it, goes.
        reopenifopen(run.invoice, run.id, lowered);
        return;
    }
    kit::SqlQuery q(QStringLiteral("sqlupdateinvoice"), conn_);
    q.setSql(QStringLiteral("update sales set paidinfull=:ppaidinfull, paidinfulldate=:ppaidinfulldate, "
                            "paidinfullref=:pidref where salesid=:pid and paidinfull=0"));
    q.setParam(QStringLiteral("ppaidinfull"), 1);
    q.setParam(QStringLiteral("ppaidinfulldate"), run.stamp.date());
    q.setParam(QStringLiteral("pidref"), run.id);
    q.setParam(QStringLiteral("pid"), run.invoice);
    q.execSql();
}

bool returnsettles(double invoicebalance, double lowered)
{
    return invoicebalance > 0.0001 && invoicebalance - lowered <= 0.0001;
}

double returnrefund(double returnnet, double invoicebalance)
{
    return returnnet - invoicebalance > 0.0001 ? returnnet - invoicebalance : 0;
}
