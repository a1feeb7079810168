/*
 * Runs one purchase document, be it an order, a purchase or a return, from its lists and typed
 * lines through the checks, the save and the deletion; the flags in pkind_ decide which of these
 * steps apply. Typed values go straight into the open datasets, where calcdisc, calctax,
 * calcextratax and calcreward keep the line amounts in step and totals() adds them up on demand. A
 * save hands its data on through run_: beforesave builds it, savechecks fills it, and the header,
 * lines, stock and postings steps read it, so they depend on that order. While stamping_ is set
 * the datasets' own post handlers stand aside and the save writes numbers, moments and users
 * itself. Earlier documents are taken over by copying them into the same datasets, so they are
 * checked and posted like typed lines.
 */
#include "purchasing/engine/purchasedocmodule.h"
#include "dataentry/engine/stockdocfields.h"
#include "purchasing/engine/purchasefields.h"

#include "app/dmsupplierbalance.h"
#include "app/keptbalances.h"
#include "purchasing/engine/purchasesaverun.h"
#include "purchasing/engine/receiptstock.h"
#include "purchasing/engine/purchasetakeover.h"
#include "dataentry/engine/idlist.h"

#include "app/helpers.h"
#include "ledger/stock/fifostock.h"
#include "ledger/stock/serialstock.h"
#include "ledger/stock/stockledger.h"
#include "ledger/stock/stockreprice.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <map>
#include <set>

namespace {

using namespace purchasefields;

// The ratio of a unit to the product's default unit when the unit is of the
// product's chain (its default unit, or a unit of its group), else 0.
template <class Units>
double chainratio(const Units &units, const QString &unit, const QString &defunit, const QString &group)
{
    bool inchain = unit == defunit;
    for (const auto &u : units)
        if (u.unit == unit && (u.qtyfrom == group || u.unit == group) && u.quantity > 0)
            inchain = true;
    // A unit that no row ties to the product's group ends up as 0 even if unitRatio finds a figure
    // for it, and callers refuse a unit on 0. The default unit gives 1 without looking at the
    // list, so a product with no group can still be bought in it.
    const double ratio = unit == defunit ? 1 : unitRatio(units, unit, defunit);
    return inchain && ratio > 0 ? ratio : 0;
}

} // namespace

// Fixes the SQL, the update tables and the handlers of the datasets once, for as long as the
// module lives. The column names kept in qty_, tax_, amount_, hvalue_, hpercent_ and point_ let
// one set of handlers serve each document family. The handlers read those members when they fire,
// not when they are set up here, and they lean on stamping_ and sqlpurchase in the same way.
tpurchasedocmodule::tpurchasedocmodule(const tdocmode &mode, const tpurchasekind &kind,
                                       kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                                       tdoccontext context, tpurchasesettings settings, QObject *parent)
    : tpurchaseheadermodule(mode, connection, transaction, std::move(context), std::move(settings), parent),
      sqlRewardDetail(new kit::SqlQuery(QStringLiteral("sqlRewardDetail"), connection, transaction, this)),
      sqlextratax(new kit::SqlQuery(QStringLiteral("sqlextratax"), connection, transaction, this)),
      sqlexpensesdetail(new kit::SqlQuery(QStringLiteral("sqlexpensesdetail"), connection, transaction, this)),
      sqlpaymentdetail(new kit::SqlQuery(QStringLiteral("sqlpaymentdetail"), connection, transaction, this)),
      sqlpoint(new kit::SqlQuery(QStringLiteral("sqlpoint"), connection, transaction, this)),
      sqltaxes(new kit::SqlQuery(QStringLiteral("sqltaxes"), connection, transaction, this)),
      sqlpayments(new kit::SqlQuery(QStringLiteral("sqlpayments"), connection, transaction, this)),
      sqlexpenses(new kit::SqlQuery(QStringLiteral("sqlexpenses"), connection, transaction, this)),
      sqlPurchaseGroup(new kit::SqlQuery(QStringLiteral("sqlPurchaseGroup"), connection, transaction, this)),
      sqlPurchaseGroupSN(new kit::SqlQuery(QStringLiteral("sqlPurchaseGroupSN"), connection, transaction, this)),
      sqlfindproduct2(new kit::SqlQuery(QStringLiteral("sqlfindproduct2"), connection, transaction, this)),
      sqlextrataxdata(new kit::DataSet(QStringLiteral("sqlextrataxdata"), this)),
      pkind_(kind)
{
    sqlfindproduct2->setSql(sqlfindproduct->sql());
    // the products of the goods lines for the extra-tax page, as long as
    // the module lives
    sqlextrataxdata->addField(QStringLiteral("id"), kit::FieldType::String, 30);
    sqlextrataxdata->addField(QStringLiteral("name"), kit::FieldType::String, 100);
    sqlextrataxdata->addField(QStringLiteral("qty"), kit::FieldType::Float);
    sqlextrataxdata->addField(QStringLiteral("unit"), kit::FieldType::String, 10);
    sqlextrataxdata->addField(QStringLiteral("taxbase"), kit::FieldType::Float);
    sqlextrataxdata->open();
    {
        // The quantity and tax columns have no fallback, so a family must name both. The other
        // columns fall back to the names a plain purchase uses; a family that keeps its amounts in
        // another column than debit has to say so here, because payments, expenses and totals() go
        // through amount_.
        const tdocfamily &fm = *mode.family;
        qty_ = fm.qtycolumn;
        tax_ = fm.taxcolumn;
        amount_ = fm.amountcolumn ? fm.amountcolumn : "debit";
        hvalue_ = fm.headervaluecolumn ? fm.headervaluecolumn : "purchasevaluedisc";
        hpercent_ = fm.headerpercentcolumn ? fm.headerpercentcolumn : "purchasepercentdisc";
        point_ = fm.pointcolumn ? fm.pointcolumn : "qtyin";
    }
    const tdocfamily &f = *mode.family;
    const tlisttexts l = listtexts();
    sqlpurchase->setSql(l.headersql);
    sqlpurchasecount->setSql(l.countsql);

    struct tlinetable {
        kit::SqlQuery *q;
        const char *table;
        bool named; // joined with the product for its name
    };
    // Goods, reward and extra-tax lines are joined with the product for its name. The join is a
    // left one, so a line whose product is gone from the product table still shows, with an empty
    // name, instead of dropping out of the document and its totals. Ordering by transid keeps the
    // rows in one fixed sequence each time they are opened.
    for (const tlinetable &t : {tlinetable{sqlpurchasedetail, f.detailtable, true},
                                tlinetable{sqlRewardDetail, f.rewardtable, true},
                                tlinetable{sqlextratax, f.extrataxtable, true},
                                tlinetable{sqlexpensesdetail, f.expensetable, false},
                                tlinetable{sqlpaymentdetail, f.paymenttable, false},
                                tlinetable{sqlpoint, f.pointtable, false}}) {
        const QString table = L(t.table);
        t.q->setSql(t.named ? QStringLiteral("select a.*,b.name as productname from ") + table +
                                  QStringLiteral(" a left join product b on b.id=a.productid where "
                                                 "a.purchaseid=:ppurchaseid order by a.transid")
                            : QStringLiteral("select * from ") + table +
                                  QStringLiteral(" where purchaseid=:ppurchaseid order by transid"));
        t.q->setUpdateTable(table);
        t.q->setKeyFields(QStringLiteral("transid"));
        // productname comes from the joined product table and is no column of the table being
        // updated, so it is marked to stay out of the statements that applyUpdates writes.
        t.q->AfterOpen = [](kit::DataSet &ds) { notinupdate(ds, {"productname", "updatetimestamp"}); };
    }
    // A document that is no return refers to itself, while a return keeps the reference it was
    // given, since that may be the invoice it sends goods back against. Null source lists become
    // empty text. During the save stamping_ skips all this, because saveheader sets these fields
    // itself.
    sqlpurchase->BeforePost = [this](kit::DataSet &ds) {
        if (stamping_)
            return;
        if (!pkind_.isreturn)
            setfield(&ds, "purchaseidref", str(&ds, "purchaseid"));
        for (const char *c : {"orderid", "goodreceiptid"})
            if (kit::Field *fl = ds.findField(L(c)); fl && fl->isNull())
                fl->setAsString(QString());
        stampuser(ds);
    };
    for (kit::SqlQuery *q : {sqlpurchasedetail, sqlRewardDetail}) {
        q->AfterInsert = [this](kit::DataSet &ds) {
            setfield(&ds, "purchaseid", str(sqlpurchase, "purchaseid"));
            for (const char *c : {"productid", "snproduct", "unit", "percentdisc", "departement"})
                setfield(&ds, c, QString());
            for (const char *c : {"price", "valuedisc", "purchasetax", "returntax", "grossamount", "netamount"})
                setfield(&ds, c, 0.0);
            setfield(&ds, "purchaseqty", 0.0);
            setfield(&ds, "returnqty", 0.0);
            setfield(&ds, "taxid", 0);
            // Comes after both quantity columns were set to 0, so that just the one this family
            // uses starts at 1. With qty_ naming returnqty, a new line has purchaseqty 0 and
            // returnqty 1; the other order would wipe the default again.
            setfield(&ds, qty_, 1.0);
            setfield(&ds, "purchaseidref", str(sqlpurchase, "purchaseidref"));
            setfield(&ds, "memo", QStringLiteral("-"));
            if (!sqldepartement->isEmpty())
                setfield(&ds, "departement", str(sqldepartement, "id"));
        };
    }
    for (kit::SqlQuery *q : {sqlpurchasedetail, sqlRewardDetail, sqlextratax, sqlexpensesdetail, sqlpaymentdetail,
                             sqlpoint}) {
        // Goods need a quantity other than 0, reward goods a gross above 0, and goods, reward and
        // extra-tax lines a product. The moment written here is the header's at the time of
        // posting and is provisional: stamp() writes the save's own moment later, with stamping_
        // set so that this handler does not put the earlier one back.
        q->BeforePost = [this, q](kit::DataSet &ds) {
            if (stamping_)
                return;
            // a line without its product, quantity or (reward goods) value
            // is not posted; it stays open
            const bool goods = q == sqlpurchasedetail, reward = q == sqlRewardDetail;
            if ((goods || reward || q == sqlextratax) && str(&ds, "productid").isEmpty())
                kit::abortAction();
            if ((goods && !(num(&ds, qty_) != 0)) || (reward && !(num(&ds, "grossamount") > 0)))
                kit::abortAction();
            if (q == sqlpoint && !(num(&ds, point_) != 0))
                kit::abortAction(); // a point row without points
            setfield(&ds, "transdate", documentmoment());
            stampuser(ds);
        };
    }
    sqlpurchasedetail->AfterPost = [this](kit::DataSet &ds) {
        if (stamping_)
            return;
        // Remembers the line just posted for continuelastline(). The values are given by position,
        // so their order has to match the fields of tlastline. Posts made while stamping are left
        // out, or a save would replace the last typed line with the last stored row.
        lastline_ = {str(&ds, "departement"), str(&ds, "productid"),  str(&ds, "productname"),
                     str(&ds, "unit"),        str(&ds, "percentdisc"), num(&ds, "price"),
                     num(&ds, "valuedisc"),   num(&ds, tax_),          integer(&ds, "taxid")};
    };
    // a new extra tax: one of no product yet, on a base of 0, under the tax
    // of nothing until one is chosen; both numbers are the document's own
    sqlextratax->AfterInsert = [this](kit::DataSet &ds) {
        setfield(&ds, "purchaseid", str(sqlpurchase, "purchaseid"));
        setfield(&ds, "purchaseidref", str(sqlpurchase, "purchaseid"));
        setfield(&ds, qty_, 1.0);
        setfield(&ds, "grossamount", 0.0);
        setfield(&ds, "taxid", 0);
        setfield(&ds, tax_, 0.0);
    };
    sqlRewardDetail->AfterPost = [this](kit::DataSet &ds) {
        if (stamping_)
            return;
        // Department, discount text and discount amount are left blank or 0 because a reward line
        // has no use for them when continuelastreward() copies it. The positions are those of the
        // goods line above.
        lastreward_ = {QString(), str(&ds, "productid"), str(&ds, "productname"), str(&ds, "unit"), QString(),
                       num(&ds, "price"), 0, num(&ds, tax_), integer(&ds, "taxid")};
    };
    sqlpaymentdetail->AfterInsert = [this](kit::DataSet &ds) {
        setfield(&ds, "purchaseid", str(sqlpurchase, "purchaseid"));
        // Payments and expenses of a return refer to the invoice, those of other documents to the
        // document itself. deletechecks() later searches by this reference to find what other
        // documents have entered against a purchase.
        setfield(&ds, "purchaseidref", str(sqlpurchase, pkind_.isreturn ? "purchaseidref" : "purchaseid"));
        for (const char *c : {"debit", "credit", "discountpercent", "discountvalue"})
            setfield(&ds, c, 0.0);
        setfield(&ds, "accepted", 1);
        // a payment made with an order is a down payment its purchase takes over
        setfield(&ds, "kind", !pkind_.receivesgoods && !pkind_.isreturn ? 2 : 0);
        setfield(&ds, "refpayment", QString());
        // Currency and rates are copied from the header at the moment the row is added. A later
        // change of the header's currency does not reach existing rows by itself;
        // convertcurrency() rewrites them.
        setfield(&ds, "currtrans", str(sqlpurchase, "currtrans"));
        setfield(&ds, "ratedefault", num(sqlpurchase, "ratedefault"));
        setfield(&ds, "rateused", num(sqlpurchase, "rateused"));
        setfield(&ds, "duedate", documentdate());
    };
    // A down payment an order carried into a purchase stays as the order
    // made it: the user neither changes nor deletes it here (the module's
    // own steps do, as the currency, a new take-over and the save ask).
    auto keepdownpayment = [this](kit::DataSet &ds) {
        // Inserting goes through neither handler, so takepayments can add carried rows freely. For
        // editing and deleting, mayeditpayment() decides, and it lets the module's own steps pass
        // by the flags they set.
        if (!mayeditpayment(ds)) {
            if (ctx_.notify)
                ctx_.notify(QStringLiteral("str_dontmodifydownpayment"));
            kit::abortAction();
        }
    };
    sqlpaymentdetail->BeforeEdit = keepdownpayment;
    sqlpaymentdetail->BeforeDelete = keepdownpayment;
    sqlexpensesdetail->AfterInsert = [this](kit::DataSet &ds) {
        setfield(&ds, "purchaseid", str(sqlpurchase, "purchaseid"));
        setfield(&ds, "purchaseidref", str(sqlpurchase, pkind_.isreturn ? "purchaseidref" : "purchaseid"));
        setfield(&ds, "kind", 0);
        setfield(&ds, "debit", 0.0);
        setfield(&ds, "credit", 0.0);
        setfield(&ds, "memo", QStringLiteral("-"));
        setfield(&ds, "currtrans", str(sqlpurchase, "currtrans"));
        setfield(&ds, "ratedefault", num(sqlpurchase, "ratedefault"));
        setfield(&ds, "rateused", num(sqlpurchase, "rateused"));
    };

    sqlsupplier->setSql(QStringLiteral(
        "select id,name,suppliergroup,address,telephone,creditlimit,taxid,activeuntil,isactive,payableacc,downpaymentacc,"
        "rewardacc,purchasediscacc,termofpayment from supplier where id=:pid and isactive=1") +
        stockdoc::listcondition(conn_, QStringLiteral("suppliergroup"), listright(QStringLiteral("022001"))));
    sqltaxes->setSql(QStringLiteral("select id,concat(name,' (',cast(percent as char(3)),'%)') as name1,percent,"
                                    "inclusive from taxes order by id"));
    sqlcurrency->setSql(QStringLiteral("select id,name,rate from currencies where isactive=1 order by id"));
    sqldepartement->setSql(
        QStringLiteral("select id,name from departement where (isactive=1) and division=:pdivision order by id"));
}

tpurchasedocmodule::~tpurchasedocmodule() = default;

// Callers cast these datasets back to kit::SqlQuery without a check, so an entry of another type
// must not be added; sqlextrataxdata, which is held in memory, stays out for that reason as well
// as because it is not stored. showdetail, beforesave and savelines walk this list, so a detail
// table missing from it would be neither shown nor saved.
std::vector<kit::DataSet *> tpurchasedocmodule::details() const
{
    return {sqlpurchasedetail, sqlexpensesdetail, sqlpaymentdetail, sqlRewardDetail, sqlpoint, sqlextratax};
}

// Lists

tpurchasedocmodule::tlisttexts tpurchasedocmodule::listtexts() const
{
    tlisttexts l;
    QStringList where;
    // orders a purchase used are listed only with the right to see used ones
    const int kind = pkind_.listkind >= 0 ? pkind_.listkind : righton(moderight("013")) ? -1 : 0;
    // kind is the family's fixed list kind when that is 0 or more. Otherwise the right to see used
    // documents gives -1, meaning no filter, and lacking it gives 0, so just the open ones are
    // listed. The bound values are collected beside the text, because the count and the list query
    // need the same ones.
    if (kind >= 0) {
        where << QStringLiteral("kind=:pkind");
        l.binds.insert(QStringLiteral("pkind"), kind);
    }
    // without the right to see other users' documents, the ones the user
    // made or edited last
    if (!righton(moderight("002"))) {
        where << QStringLiteral("(usercreate=:puser or useredit=:puser)");
        l.binds.insert(QStringLiteral("puser"), ctx_.userid);
    }
    // a user kept to his divisions sees their documents only
    if (righton(L(docright::divisionlocked))) {
        const QString in = inlist(QStringLiteral("division"), listright(L(docright::defaultdivision)),
                                  QStringLiteral("pdiv"), l.binds);
        if (!in.isEmpty())
            where << in;
    }
    const tdoclist o = orderedlist(where, {{}, {}, l.binds});
    return {o.countsql, o.headersql, o.binds};
}

void tpurchasedocmodule::openlists()
{
    opendivisions("frmpurchaseid,purchaseidno,frmpurchaseorderid,purchaseorderidno,frmpurchasereturnid,"
                  "purchasereturnidno");
    sqltaxes->close();
    sqltaxes->open();
    sqlcurrency->close();
    sqlcurrency->open();

    // The condition and its bound values are built together before the query is closed and given
    // its new text; bindall must come after setSql, since the names it binds belong to that text.
    // The user's list of allowed payment types may be empty, in which case no condition on the id
    // is added.
    QVariantMap pb;
    QString pw = inlist(QStringLiteral("id"), listright(QStringLiteral("009001")), QStringLiteral("ppay"), pb);
    // Types of kind 4 draw on the down payments the supplier already holds, see limitpayment().
    // They are taken off the list for documents that may not use them, whether or not a list of
    // allowed types narrows it as well.
    if (!pkind_.downpaymenttypes)
        pw = pw.isEmpty() ? QStringLiteral("kind<>4") : pw + QStringLiteral(" and kind<>4");
    sqlpayments->close();
    sqlpayments->setSql(QStringLiteral("select id,name,paymentacc,cashdiscacc,kind from paymenttype") +
                        (pw.isEmpty() ? QString() : QStringLiteral(" where ") + pw) + QStringLiteral(" order by id"));
    bindall(*sqlpayments, pb);
    sqlpayments->open();

    QVariantMap eb;
    const QString ew = inlist(QStringLiteral("id"), listright(QStringLiteral("028003")), QStringLiteral("pexp"), eb);
    sqlexpenses->close();
    sqlexpenses->setSql(QStringLiteral("select id,name,purchaseexpacc from purchaseexpenses") +
                        (ew.isEmpty() ? QString() : QStringLiteral(" where ") + ew) + QStringLiteral(" order by id"));
    bindall(*sqlexpenses, eb);
    sqlexpenses->open();

    sqlshipments->close();
    sqlshipments->setSql(QStringLiteral("select id,name from shipments order by id"));
    sqlshipments->open();
}

// An empty number (a new document draws its own at the save) opens them
// empty rather than leaving them closed: its lines, expenses and payments are
// typed before it has one.
void tpurchasedocmodule::showdetail()
{
    const QString id = hasrow(sqlpurchase) ? str(sqlpurchase, "purchaseid") : QString();
    for (kit::DataSet *ds : details()) {
        auto *q = static_cast<kit::SqlQuery *>(ds);
        // A row still being typed is thrown away, not posted: the rows about to be shown may
        // belong to another document, and posting would stamp the old row with the header that is
        // current now.
        if (q->active() && q->editing())
            q->cancel();
        q->close();
        q->setParam(QStringLiteral("ppurchaseid"), id);
        q->open();
    }
    if (hasrow(sqlpurchase)) {
        const QString division = str(sqlpurchase, "division");
        if (!division.isEmpty())
            opendepartements(division);
        followrates();
    }
    // How a return was made is not stored as such but read off its reference. A return numbered R1
    // that refers to P9 was made against invoice P9; one that refers to R1 itself was made without
    // an invoice. While the header is being edited the choice belongs to the user, so it is not
    // worked out again here.
    if (pkind_.isreturn && !sqlpurchase->editing()) {
        // a saved return per invoice names another document
        perinvoice_ = !hasrow(sqlpurchase) || str(sqlpurchase, "purchaseidref") != str(sqlpurchase, "purchaseid");
        loadinvoice();
    }
}

// Header

void tpurchasedocmodule::newdocument()
{
    const QDate day = appendheader();
    kit::DataSet *h = sqlpurchase;
    // kind, shipment and memo are first cleared with the others and then given their real start
    // values further down, so those later lines have to stay behind these loops.
    for (const char *c : {"purchasetype", "earlydiscdays", "duedays", "paidinfull", "printed", "kind", "shipment"})
        setfield(h, c, 0);
    setfield(h, "kind", pkind_.headerkind);
    // These three belong to the module and not to the header row, so they would otherwise carry
    // the invoice, its balance and its returnable lines from the document shown before into the
    // new one.
    perinvoice_ = true;
    invoicebalance_ = 0;
    returnable_.clear();
    for (const char *c : {"earlydiscvalue", "purchasepercentdisc", "purchasevaluedisc"})
        setfield(h, c, 0.0);
    // the return's columns of the invoice table are written back as they stand
    for (const char *c : {"returnpercentdisc", "returnvaluedisc"})
        if (h->findField(L(c)))
            setfield(h, c, 0.0);
    setfield(h, "paidinfulldate", QVariant());
    for (const char *c : {"paidinfullref", "memo", "memoedit", "orderid", "goodreceiptid", "purchaseidref"})
        setfield(h, c, QString());
    setfield(h, "memo", QStringLiteral("-"));
    // the shipment the user's right names (none readable: the first)
    if (!pkind_.isreturn) {
        bool ok = false;
        const int shipment = right(QStringLiteral("010001")).toString().toInt(&ok);
        if (ok)
            setfield(h, "shipment", shipment);
    }
    setfield(h, "accepted", pkind_.newaccepted);
    // A document that starts out accepted is accepted on its own day at midnight; one that does
    // not gets no date at all, not an empty one.
    setfield(h, "dateaccepted", pkind_.newaccepted ? QVariant(QDateTime(day, QTime(0, 0))) : QVariant());
    // presets from the user's rights
    const QString currency = presetparty();
    setfield(h, "purchaser", listright(QStringLiteral("024002")));
    finishnewdocument(currency, true);
}

// True just for a return that already has a number. Purchases and orders answer false even when
// they carry one.
bool tpurchasedocmodule::keepsnumber() const
{
    return pkind_.isreturn && !str(sqlpurchase, "purchaseid").isEmpty();
}

// A return made against an invoice keeps the invoice in purchaseidref when its own number is
// drawn. Other documents refer to themselves, and as they had no number until now, the reference
// has to follow it here. drawpresetnumber() applies the same rule for a number drawn at the save.
void tpurchasedocmodule::numberdrawn()
{
    if (!pkind_.isreturn || !perinvoice_)
        setfield(sqlpurchase, "purchaseidref", str(sqlpurchase, "purchaseid"));
}

// A return logs one value more than the other documents, the invoice it refers to, placed between
// supplier and total. auditvalues() and deletedocument() use the same order, so a change to one
// has to be made in all three.
bool tpurchasedocmodule::writeeditlog(const QString &total)
{
    if (!hasrow(sqlpurchase))
        return false;
    if (pkind_.isreturn)
        return tdocmodule::writeeditlog({str(sqlpurchase, "supplierid"), str(sqlpurchase, "purchaseidref"), total});
    return tdocmodule::writeeditlog({str(sqlpurchase, "supplierid"), total});
}

QStringList tpurchasedocmodule::auditvalues()
{
    if (!hasrow(sqlpurchase))
        return {};
    const double total = totals().total;
    const QString text = ctx_.formatreal ? ctx_.formatreal(total) : QString::number(total);
    if (pkind_.isreturn)
        return {str(sqlpurchase, "supplierid"), str(sqlpurchase, "purchaseidref"), text};
    return {str(sqlpurchase, "supplierid"), text};
}

tdoclist tpurchasedocmodule::doclist() const
{
    const tlisttexts l = listtexts();
    return {l.countsql, l.headersql, l.binds};
}

// Takes the supplier first and copies his payment terms only if that succeeded and the header is
// open for editing; a header that is merely shown keeps the terms it was saved with. Due days
// above 0 turn the purchase type into 2, while terms without due days leave the type as it stands.
// The discount days, the percent and the due days are written in either case.
tdocentry tpurchasedocmodule::entersupplier(const QString &id)
{
    // goods go back to a supplier whatever his time: a return takes one no
    // longer active
    const tdocentry e = takesupplier(id, !pkind_.isreturn);
    if (e != tdocentry::ok)
        return e;
    if (sqlpurchase->editing()) {
        int discdays = 0, duedays = 0;
        double discpercent = 0;
        parsepaymentterms(str(sqlsupplier, "termofpayment"), discpercent, discdays, duedays);
        if (duedays > 0)
            setfield(sqlpurchase, "purchasetype", 2);
        setfield(sqlpurchase, "earlydiscdays", discdays);
        setfield(sqlpurchase, "earlydiscvalue", discpercent);
        setfield(sqlpurchase, "duedays", duedays);
    }
    return tdocentry::ok;
}

// Answers false for one case: an existing row of kind 2 in a purchase that receives goods, touched
// by the user. A row still being inserted may be edited, as may any row of an order or a return.
// stamping_ covers the save and rewritingpayments_ the steps that replace or convert payments,
// which have to reach those rows too.
bool tpurchasedocmodule::mayeditpayment(kit::DataSet &ds) const
{
    if (stamping_ || rewritingpayments_ || !pkind_.receivesgoods || pkind_.isreturn || !ds.active() || ds.isEmpty() ||
        ds.state() == kit::DataSetState::Insert)
        return true;
    return integer(&ds, "kind") != 2;
}

// Brings the expense and payment rows to the header's currency and rates; their amounts are left
// as they are. The flag is restored when the method is left, also by an exception, so carried down
// payments do not stay open to editing.
void tpurchasedocmodule::convertcurrency()
{
    followrates();
    const QScopedValueRollback<bool> rewriting(rewritingpayments_, true);
    const double rd = num(sqlpurchase, "ratedefault"), ru = num(sqlpurchase, "rateused");
    // Every expense and payment line follows the document's currency and
    // rates, the down payments of an order taken over included.
    const QString cur = str(sqlpurchase, "currtrans");
    for (kit::SqlQuery *q : {sqlexpensesdetail, sqlpaymentdetail}) {
        if (!q->active() || q->isEmpty())
            continue;
        // An open row is posted before the walk, because the loop moves the cursor and edits rows
        // of its own.
        if (q->editing())
            q->post();
        for (q->first(); !q->eof(); q->next()) {
            // Rows that already agree are passed over, so they are not marked as changed and
            // written again at the save.
            if (str(q, "currtrans") == cur && num(q, "ratedefault") == rd && num(q, "rateused") == ru)
                continue;
            q->edit();
            setfield(q, "currtrans", cur);
            setfield(q, "ratedefault", rd);
            setfield(q, "rateused", ru);
            q->post();
        }
    }
}

// Lines

void tpurchasedocmodule::newline()
{
    kit::DataSet *d = sqlpurchasedetail;
    if (!d->editing())
        d->append();
}

// The comparison is made on the product id as it stands in returnable_. With an empty list, as
// newdocument() leaves it until an invoice is loaded, a return per invoice refuses each product.
// Purchases, orders and returns without an invoice accept what reaches this point.
tdocentry tpurchasedocmodule::acceptproduct(const QString &code)
{
    if (pkind_.isreturn && perinvoice_) {
        // a return per invoice sends back what the invoice brought
        bool onit = false;
        for (const treturnableline &l : returnable_)
            onit = onit || l.productid == code;
        if (!onit) {
            // the code after the text, as every refusal here names its
            // subject: the text ends in a colon that leads to it
            refuse(QStringLiteral("str_productnotmatch"), code);
            return tdocentry::refused;
        }
    }
    return tdocentry::ok;
}

// Looks the product up through findlineproduct(), which leaves it in sqlfindproduct, and fills the
// line from that row: name, default unit, tax and price. On failure the price is set to 0 and the
// reason is passed on. The price has to be set before calcdisc(), which derives discount, gross,
// tax and net from price and quantity. At a cost of 100 and a ratetoused_ of 0.5 the line starts
// at 50.
tdocentry tpurchasedocmodule::enterproduct(const QString &code)
{
    clearresult();
    kit::DataSet *d = sqlpurchasedetail;
    tdocentry refused = tdocentry::ok;
    if (!findlineproduct(code, qty_, refused)) {
        setfield(d, "price", 0.0);
        return refused;
    }
    if (str(d, "productid") != str(sqlfindproduct, "id"))
        setfield(d, "productid", str(sqlfindproduct, "id"));
    setfield(d, "productname", str(sqlfindproduct, "name"));
    setfield(d, "unit", str(sqlfindproduct, "defunit"));
    setfield(d, "taxid", integer(sqlfindproduct, "taxtype"));
    if (num(d, qty_) <= 0)
        setfield(d, qty_, 1.0);
    // the cost price in the document's currency; goods going back against
    // an invoice at the price, unit and tax they were bought at there
    setfield(d, "price", referencecost() * ratetoused_);
    if (pkind_.isreturn && perinvoice_)
        for (const treturnableline &l : returnable_)
            if (l.productid == str(sqlfindproduct, "id")) {
                setfield(d, "unit", l.unit);
                setfield(d, "taxid", l.taxid);
                setfield(d, "price", l.price);
                // The first returnable line of the product wins. If the invoice brought the
                // product on two lines, the unit, tax and price offered are those of the line that
                // stands first.
                break;
            }
    calcdisc();
    calctax();
    return tdocentry::ok;
}

// Reprices the line for another unit of the same product. The lookup may still hold the product of
// another line, so it is repeated when the ids differ. If a box holds 12 of the default unit and
// that unit costs 5, choosing the box gives 12 * 5 = 60 at a rate of 1. A unit outside the
// product's chain is refused before anything on the line changes.
tdocentry tpurchasedocmodule::enterunit(const QString &unit)
{
    clearresult();
    kit::DataSet *d = sqlpurchasedetail;
    if (!hasrow(sqlfindproduct) || str(sqlfindproduct, "id") != str(d, "productid"))
        lookupproduct(str(d, "productid"));
    if (sqlfindproduct->isEmpty())
        return tdocentry::notfound;
    const QString defunit = str(sqlfindproduct, "defunit");
    const double ratio = chainratio(ctx_.units, unit, defunit, str(sqlfindproduct, "groupunit"));
    if (ratio == 0) {
        refuse(QStringLiteral("str_unitnotfound"), unit);
        return tdocentry::refused;
    }
    setfield(d, "unit", unit);
    if (pkind_.isreturn && perinvoice_) {
        // goods going back against an invoice at the price they were bought
        // at there (in its currency), for the unit chosen
        for (const treturnableline &l : returnable_)
            if (l.productid == str(d, "productid")) {
                // The invoice's price belongs to the invoice's unit, not to the default one, so
                // the ratio is taken between those two. Bought at 60 a box of 12 and returned by
                // the piece, r is 1/12 and the price 5. Without a ratio the price stays as it is,
                // while the unit has already changed.
                const double r = unit == l.unit ? 1 : unitRatio(ctx_.units, unit, l.unit);
                if (r > 0)
                    setfield(d, "price", r * l.price);
                break;
            }
    } else {
        setfield(d, "price", ratio * referencecost() * ratetoused_);
    }
    calcdisc();
    calctax();
    return tdocentry::ok;
}

// Lists the serial numbers that can still go back for the current line, with their expiry and
// balance. It answers empty unless this is a return, serials are in use, and the line has both
// product and department; a return per invoice needs its invoice number too. Nothing is kept
// between calls, so the list follows the line's present department and the document's date.
std::vector<tpurchasedocmodule::tserialstock> tpurchasedocmodule::returnserials(bool reward) const
{
    std::vector<tserialstock> out;
    kit::DataSet *d = reward ? sqlRewardDetail : sqlpurchasedetail;
    if (!pkind_.isreturn || !ctx_.usesnproduct || !hasrow(d))
        return out;
    const QString product = str(d, "productid"), departement = str(d, "departement");
    const QString ref = str(sqlpurchase, "purchaseidref");
    if (product.isEmpty() || departement.isEmpty() || (perinvoice_ && ref.isEmpty()))
        return out;
    kit::SqlQuery q(QStringLiteral("sqlSerialNumber"), conn_, trans_);
    q.setSql(serialreturnsql(perinvoice_));
    q.setParam(QStringLiteral("pproductid"), product);
    q.setParam(QStringLiteral("pdivisionid"), str(sqlpurchase, "division"));
    q.setParam(QStringLiteral("pdepartementid"), departement);
    q.setParam(QStringLiteral("pdate"), documentdate().toString(QStringLiteral("yyyy/MM/dd")));
    q.setParam(QStringLiteral("ptransid"), str(sqlpurchase, "purchaseid"));
    if (perinvoice_)
        q.setParam(QStringLiteral("pref"), ref);
    q.open();
    for (q.first(); !q.eof(); q.next())
        out.push_back({str(&q, "snproduct"), q.fieldByName(QStringLiteral("expireddate"))->asDate(),
                       num(&q, "balance")});
    return out;
}

// Proposes a serial for a return line. A reward line that is open takes the first one listed,
// replacing what it had; a goods line takes it just when its serial is blank, and loses its serial
// when nothing can be returned. The row is opened for editing after a real difference is found, so
// merely visiting a line does not mark it as changed.
void tpurchasedocmodule::fillreturnserial(bool reward)
{
    kit::DataSet *d = reward ? sqlRewardDetail : sqlpurchasedetail;
    if (!pkind_.isreturn || !ctx_.usesnproduct || !hasrow(d))
        return;
    const std::vector<tserialstock> list = returnserials(reward);
    const QString current = str(d, "snproduct");
    QString serial = current;
    if (reward) {
        if (!list.empty() && d->editing())
            serial = list.front().snproduct;
    } else if (list.empty()) {
        serial.clear();
    } else if (current.isEmpty()) {
        serial = list.front().snproduct;
    }
    if (serial == current)
        return;
    if (!d->editing())
        d->edit();
    setfield(d, "snproduct", serial);
}

// Holds a reward return to what its serial number still has. The line's unit is first turned into
// its ratio to the default unit; without a usable ratio, or without a serial, the quantity passes
// as typed.
double tpurchasedocmodule::limitrewardreturnqty(double qty)
{
    kit::DataSet *d = sqlRewardDetail;
    const QString serial = hasrow(d) ? str(d, "snproduct") : QString();
    if (!pkind_.isreturn || !ctx_.usesnproduct || serial.isEmpty())
        return qty;
    kit::SqlQuery p(QStringLiteral("sqlcheckstock2"), conn_, trans_);
    p.setSql(QStringLiteral("select defunit from product where id=:pid"));
    p.setParam(QStringLiteral("pid"), str(d, "productid"));
    p.open();
    double ratio = 0;
    if (p.isEmpty() || !todefaultunit(ctx_.units, str(d, "unit"), str(&p, "defunit"), 1, ratio) || !(ratio > 0))
        return qty;
    // Stays unset when the serial is not listed at all, which is something else than being listed
    // with 0 left; returnrewardserialqty() is handed that difference. The same serial may come on
    // several rows, and their balances are added: rows of 2 and 3 give 5.
    std::optional<double> balance;
    for (const tserialstock &s : returnserials(true))
        if (s.snproduct == serial)
            balance = balance.value_or(0) + s.balance;
    return returnrewardserialqty(qty, ratio, balance);
}

// Opens the summaries of the lines, by product group and by product, and closes the one not asked
// for. Both read the stored table by document number, so lines typed but not yet saved are not in
// them. Table and column names come from the family and are placed in the text, while the number
// is bound. The second summary splits a product by unit, tax and department, since quantities in
// different units cannot be added.
void tpurchasedocmodule::opengroups(bool groupdetail, bool groupsn)
{
    const QString table = L(family().detailtable), qty = L(qty_), tax = L(tax_);
    const QString id = str(sqlpurchase, "purchaseid");
    if (!groupdetail)
        sqlPurchaseGroup->close();
    if (!groupsn)
        sqlPurchaseGroupSN->close();
    if (groupdetail) {
        kit::SqlQuery *g = sqlPurchaseGroup;
        g->close();
        g->setSql(QStringLiteral("select c.id,max(c.name) as productname,sum(a.grossamount) as sumgross,sum(a.") + tax +
                  QStringLiteral(") as sumtax,sum(a.valuedisc) as sumdisc,sum(a.netamount) as sumnet from ") + table +
                  QStringLiteral(" a join product b on b.id=a.productid join productgroup c on c.id=b.productgroup "
                                 "where a.purchaseid=:pid group by c.id order by c.id"));
        g->setParam(QStringLiteral("pid"), id);
        g->open();
    }
    if (groupsn) {
        kit::SqlQuery *g = sqlPurchaseGroupSN;
        g->close();
        g->setSql(QStringLiteral("select a.productid,max(b.name) as productname,group_concat(nullif(a.snproduct,'') separator ',') "
                                 "as serialnumber,group_concat(date_format(a.expireddate,'%Y/%m/%d%') separator ',') "
                                 "as expdate,sum(a.") +
                  qty + QStringLiteral(") as sumqty,a.unit,avg(a.price) as avgprice,sum(a.grossamount) as sumgross,"
                                       "a.taxid,sum(a.") +
                  tax + QStringLiteral(") as sumtax,avg(a.percentdisc) as avgdisc,sum(a.valuedisc) as sumdisc,"
                                       "sum(a.netamount) as sumnet,a.departement from ") +
                  table + QStringLiteral(" a left join product b on b.id=a.productid where a.purchaseid=:pid group by "
                                         "a.productid,a.unit,a.taxid,a.departement order by a.productid"));
        g->setParam(QStringLiteral("pid"), id);
        g->open();
    }
}

// The supplier's points up to the end of the document's day, this document's own row left out. The
// limit is the next day's midnight, exclusive: for a document of the 5th all rows before the 6th
// at 00:00 count, also those entered later that same day.
double tpurchasedocmodule::pointsbefore() const
{
    const QString supplier = str(sqlpurchase, "supplierid");
    if (supplier.isEmpty())
        return 0;
    kit::SqlQuery q(QStringLiteral("sqlpointsum"), conn_, trans_);
    q.setSql(QStringLiteral("select sum(qtyin-qtyout) as balance from purchasepoint where supplier=:psupplier and "
                            "transdate<:pnext and purchaseid<>:ppurchaseid"));
    q.setParam(QStringLiteral("psupplier"), supplier);
    q.setParam(QStringLiteral("pnext"), QDateTime(documentdate().addDays(1), QTime(0, 0)));
    q.setParam(QStringLiteral("ppurchaseid"), str(sqlpurchase, "purchaseid"));
    q.open();
    return num(&q, "balance");
}

double tpurchasedocmodule::points() const
{
    return sqlpoint->active() && (!sqlpoint->isEmpty() || sqlpoint->editing()) ? num(sqlpoint, point_) : 0;
}

// Points of a return are typed as a positive figure but lower the balance: 100 before and 30 on
// the return leave 70, while the same 30 on a purchase make 130.
double tpurchasedocmodule::pointsafter() const
{
    return pointsbefore() + (pkind_.isreturn ? -points() : points());
}

// Sets the document's points and returns what was really kept. A return per invoice can take back
// no more than the invoice still has: 100 given and 30 taken back by other returns leave at most
// 70, this return's own row being left out of the sum. A result of 0 or less removes the row
// instead of storing an empty one, as BeforePost would refuse a row without points anyway.
double tpurchasedocmodule::enterpoints(double points)
{
    kit::SqlQuery *po = sqlpoint;
    if (!po->active())
        return 0;
    const QString ref = str(sqlpurchase, "purchaseidref");
    if (pkind_.isreturn && points > 0 && perinvoice_ && !ref.isEmpty()) {
        kit::SqlQuery pt(QStringLiteral("sqlreturnpoint"), conn_, trans_);
        pt.setSql(QStringLiteral("select sum(qtyin-qtyout) as balance from purchasepoint where "
                                 "purchaseidref=:ppurchaseid and purchaseid<>:pexcept"));
        pt.setParam(QStringLiteral("ppurchaseid"), ref);
        pt.setParam(QStringLiteral("pexcept"), str(sqlpurchase, "purchaseid"));
        pt.open();
        points = std::min(points, std::max(0.0, num(&pt, "balance")));
    }
    if (po->editing())
        po->cancel();
    if (!(points > 0)) {
        while (!po->isEmpty()) {
            po->first();
            po->remove();
        }
        return 0;
    }
    if (po->isEmpty()) {
        po->append();
        setfield(po, "purchaseid", str(sqlpurchase, "purchaseid"));
        setfield(po, "purchaseidref", pkind_.isreturn ? ref : str(sqlpurchase, "purchaseid"));
        // Both directions are set to 0 before point_ writes one of them, since the balances
        // elsewhere are sums of qtyin-qtyout and need both columns filled.
        setfield(po, "qtyin", 0.0);
        setfield(po, "qtyout", 0.0);
    } else {
        po->first();
        po->edit();
    }
    setfield(po, "supplier", str(sqlpurchase, "supplierid"));
    setfield(po, point_, points);
    po->post();
    return points;
}

// The cost of the looked-up product per default unit, in the company's currency; callers multiply
// by ratetoused_. A row for the product at the line's division and department takes precedence
// over the product's own cost, even if it holds 0. Returns use the product's own cost. The product
// has to be in sqlfindproduct already.
double tpurchasedocmodule::referencecost() const
{
    const double own = num(sqlfindproduct, "costprice");
    if (pkind_.isreturn || !hasrow(sqlfindproduct))
        return own;
    // the cost the product has at the line's place, where it has one
    kit::DataSet *d = sqlpurchasedetail;
    kit::SqlQuery pm(QStringLiteral("sqlcheckstock"), conn_, trans_);
    pm.setSql(QStringLiteral("select costprice from productmanagement where productid=:pproductid and "
                             "divisionid=:pdivisionid and departementid=:pdepartementid"));
    pm.setParam(QStringLiteral("pproductid"), str(sqlfindproduct, "id"));
    pm.setParam(QStringLiteral("pdivisionid"), str(sqlpurchase, "division"));
    pm.setParam(QStringLiteral("pdepartementid"), hasrow(d) ? str(d, "departement") : QString());
    pm.open();
    return pm.isEmpty() ? own : num(&pm, "costprice");
}

// The cost expressed in the line's unit and the document's currency, the figure a typed price is
// measured against. A unit without a ratio counts as the default unit: with a cost of 5, a box of
// 12 gives 60, an unknown unit 5. An unknown product gives 0, which checkprice() tells apart by
// looking at sqlfindproduct afterwards.
double tpurchasedocmodule::referenceprice()
{
    kit::DataSet *d = sqlpurchasedetail;
    const QString product = hasrow(d) ? str(d, "productid") : QString();
    if (product.isEmpty())
        return 0;
    if (!hasrow(sqlfindproduct) || str(sqlfindproduct, "id") != product)
        lookupproduct(product);
    if (sqlfindproduct->isEmpty())
        return 0;
    const QString unit = str(d, "unit"), defunit = str(sqlfindproduct, "defunit");
    const double ratio = unit.isEmpty() || unit == defunit ? 1 : unitRatio(ctx_.units, unit, defunit);
    return (ratio > 0 ? ratio : 1) * referencecost() * ratetoused_;
}

// Asks before a price above the reference is accepted and returns the price to use. At a reference
// of 100 a typed 90 passes without a question; 110 is kept if the user agrees and becomes 100 if
// not. Where no ask callback is set, the higher price is not accepted either. Returns are not
// measured.
double tpurchasedocmodule::checkprice(double typed)
{
    kit::DataSet *d = sqlpurchasedetail;
    if (pkind_.isreturn || !hasrow(d) || str(d, "productid").isEmpty())
        return typed;
    const double reference = referenceprice();
    if (sqlfindproduct->isEmpty())
        return typed; // no product to measure against: the line says so when posted
    if (!(typed > reference) || (ctx_.ask && ctx_.ask(QStringLiteral("str_priceup"))))
        return typed;
    return reference;
}

// Holds a quantity to the maximum stock set for the product at its place. Lines of a purchase made
// from goods receipts are exempt, because those goods are in stock already. Maximum and balance
// are in the default unit, so purchasestockqty() gets the ratio to convert by. A product without a
// maximum there, or a unit without a ratio, leaves the quantity as typed, and a result below 0
// becomes 0.
double tpurchasedocmodule::limitqty(double qty, bool ask)
{
    kit::SqlQuery *d = sqlpurchasedetail;
    const QString product = hasrow(d) ? str(d, "productid") : QString();
    if (product.isEmpty() || !str(sqlpurchase, "goodreceiptid").isEmpty())
        return qty;
    const QString division = str(sqlpurchase, "division"), departement = str(d, "departement");
    const tproductmaximum m = productmaximum(product, division, departement);
    if (!m.found)
        return qty;
    double ratio = 0;
    if (!todefaultunit(ctx_.units, str(d, "unit"), m.defunit, 1, ratio))
        return qty; // a unit outside the list leaves the quantity as typed
    const std::optional<double> balance = heldat(product, division, departement, documentmoment());
    // Passed as a function so that the question can be put when the limit is really exceeded. With
    // ask false, or no ask callback, the answer is no and the maximum holds.
    const std::function<bool()> allowover = [this, ask] {
        return ask && ctx_.ask && ctx_.ask(QStringLiteral("str_overmaxinventory"));
    };
    const double r = purchasestockqty(qty, ratio, m.maximum, balance, allowover);
    return r > 0 ? r : 0;
}

// Works the line out again from price, quantity and discount text. Discount and gross are written
// first because calctax() reads both from the row: 3 at a price of 100 put 300 into grossamount
// before the tax is looked at. It works on the current row of sqlpurchasedetail, which must be
// open for editing.
void tpurchasedocmodule::calcdisc()
{
    kit::DataSet *d = sqlpurchasedetail;
    const double qty = num(d, qty_), price = num(d, "price");
    setfield(d, "valuedisc", getdiscountvalue(str(d, "percentdisc"), price, qty));
    setfield(d, "grossamount", price * qty);
    calctax();
}

// Derives tax and net from the gross and discount already on the row. A tax id that is not in the
// list leaves the tax amount as it stands, so a line keeps what it was given. The net follows in
// either case: gross 300, discount 30 and tax 27 make 297. The record t is declared outside the
// branch because tax points to it after the branch is left.
void tpurchasedocmodule::calctax()
{
    kit::DataSet *d = sqlpurchasedetail;
    const tpurchasetax *tax = nullptr;
    tpurchasetax t;
    if (sqltaxes->active() && sqltaxes->locate(QStringLiteral("id"), integer(d, "taxid"))) {
        t.percent = num(sqltaxes, "percent");
        t.inclusive = integer(sqltaxes, "inclusive") != 0;
        tax = &t;
    }
    const double gross = num(d, "grossamount"), disc = num(d, "valuedisc");
    const double current = num(d, tax_);
    const double amount = tax ? purchaselineamounts(1, gross, disc, tax, current).tax : current;
    setfield(d, tax_, amount);
    setfield(d, "netamount", gross - disc + amount);
}

// Turns a typed discount amount into its percent and keeps both. The amount is written as typed
// and calcdisc() is deliberately not used: it would work the amount out again from the percent
// text, which may be rounded. 10 off a line of 30 reads as 33.33 percent, and 33.33 percent of 30
// is 9.999.
void tpurchasedocmodule::typediscountvalue(double amount)
{
    kit::DataSet *d = sqlpurchasedetail;
    bool valid = false;
    const double percent = purchasediscountpercent(amount, num(d, qty_), num(d, "price"), valid);
    if (!valid)
        return; // a quantity or price of 0 has no percent
    setfield(d, "percentdisc", ctx_.formatreal ? ctx_.formatreal(percent) : QString::number(percent, 'g', 12));
    setfield(d, "valuedisc", amount);
    calctax();
}

// Posts the open goods line and tells whether the document may go on. No open line counts as
// success. A line without product or quantity returns false without a message, the same line
// BeforePost would hold back, while a negative price or an amount out of range is refused with
// one. totalschanged is emitted after the post, so listeners read the finished row.
bool tpurchasedocmodule::postline()
{
    clearresult();
    kit::DataSet *d = sqlpurchasedetail;
    if (!d->editing())
        return true;
    if (str(d, "productid").isEmpty() || !(num(d, qty_) != 0))
        return false;
    // a price of 0 is a free line; below it the goods would come in at a
    // negative cost that later sales draw first
    if (num(d, "price") < 0)
        return refuse(QStringLiteral("str_pricenegative"), str(d, "productid"), QStringLiteral("price"));
    // The gross is checked as well as its factors, as two figures that are each within range can
    // have a product that is not.
    if (!withinamount(num(d, "price")) || !withinamount(num(d, qty_)) || !withinamount(num(d, "grossamount")))
        return refuse(QStringLiteral("str_amounttoolarge"), str(d, "productid"), QStringLiteral("price"));
    d->post();
    emit totalschanged();
    return true;
}

// Lets the user enter a run of serial numbers without naming the product again: a line that has a
// serial but no product takes the rest from the line posted last. The quantity stays the new
// line's own, so calcdisc() at the end replaces the copied discount and works out the tax. It
// returns false, with nothing changed, if there is no line to follow or the product is already
// named.
bool tpurchasedocmodule::continuelastline()
{
    kit::DataSet *d = sqlpurchasedetail;
    if (!d->editing() || !str(d, "productid").isEmpty() || lastline_.productid.isEmpty() ||
        str(d, "snproduct").isEmpty())
        return false;
    const tlastline &l = lastline_;
    setfield(d, "departement", l.departement);
    setfield(d, "productid", l.productid);
    setfield(d, "productname", l.productname);
    setfield(d, "price", l.price);
    setfield(d, "percentdisc", l.percentdisc);
    setfield(d, "valuedisc", l.valuedisc);
    setfield(d, tax_, l.tax);
    // Without its unit and tax the line would come into stock at no unit
    // and book no tax, and its gross and net would stay 0: they follow the
    // line before, and the amounts are worked out for this line's quantity.
    setfield(d, "unit", l.unit);
    setfield(d, "taxid", l.taxid);
    calcdisc();
    return true;
}

// Makes the same checks as the dataset's BeforePost handler, but beforehand and with a message, as
// that handler would just break off the post without saying why.
bool tpurchasedocmodule::postreward()
{
    clearresult();
    kit::DataSet *d = sqlRewardDetail;
    if (!d->editing())
        return true;
    // named as a field left empty: the column's title, "may not be blank"
    if (str(d, "productid").isEmpty())
        return refuse(QStringList{QStringLiteral("str_productid"), QStringLiteral("str_notblank")});
    if (!(num(d, "grossamount") > 0))
        return refuse(QStringList{QStringLiteral("str_gross"), QStringLiteral("str_notblank")});
    d->post();
    emit totalschanged();
    return true;
}

bool tpurchasedocmodule::continuelastreward()
{
    kit::DataSet *r = sqlRewardDetail;
    if (!r->editing() || !str(r, "productid").isEmpty() || lastreward_.productid.isEmpty() ||
        str(r, "snproduct").isEmpty())
        return false;
    const tlastline &l = lastreward_;
    setfield(r, "productid", l.productid);
    setfield(r, "productname", l.productname);
    setfield(r, "price", l.price);
    // As on a goods line continued so: without its unit and tax the reward
    // would come into stock at no unit, and its gross of 0 would never post.
    setfield(r, "unit", l.unit);
    setfield(r, "taxid", l.taxid);
    calcreward();
    return true;
}

// Builds one row per product from the goods lines, with summed quantity and tax base, and then
// carries the new bases into the extra taxes already entered. The base is the gross less the line
// discount: lines of 100 less 10 and 50 less 0 give 140. The header's discount is not taken off.
// sqlextrataxdata is emptied first, so products that left the lines do not linger in it.
void tpurchasedocmodule::rebuildextratax()
{
    kit::DataSet *b = sqlextrataxdata;
    while (!b->isEmpty()) {
        b->first();
        b->remove();
    }
    kit::SqlQuery *d = sqlpurchasedetail;
    if (d->active()) {
        // read in place: a line still being entered counts once it is posted
        kit::Field *product = d->findField(QStringLiteral("productid"));
        kit::Field *name = d->findField(QStringLiteral("productname"));
        kit::Field *qty = d->findField(L(qty_));
        kit::Field *unit = d->findField(QStringLiteral("unit"));
        kit::Field *gross = d->findField(QStringLiteral("grossamount"));
        kit::Field *disc = d->findField(QStringLiteral("valuedisc"));
        // The rows are read through their display positions and not by moving the cursor, because
        // the user may be in the middle of a line and moving would post or drop it. The row being
        // inserted is left out.
        for (int r = 0; product && r < d->displayRowCount(); ++r) {
            if (d->isInsertRow(r))
                continue;
            const QString p = d->displayValue(r, product->index()).toString();
            if (p.isEmpty())
                continue;
            const double q = d->displayValue(r, qty->index()).toDouble();
            const double base = d->displayValue(r, gross->index()).toDouble() - d->displayValue(r, disc->index()).toDouble();
            if (b->locate(QStringLiteral("id"), p)) {
                b->edit();
                setfield(b, "qty", num(b, "qty") + q);
                setfield(b, "taxbase", num(b, "taxbase") + base);
            } else {
                b->append();
                setfield(b, "id", p);
                setfield(b, "name", name ? d->displayValue(r, name->index()).toString() : QString());
                setfield(b, "qty", q);
                setfield(b, "unit", d->displayValue(r, unit->index()).toString());
                setfield(b, "taxbase", base);
            }
            b->post();
        }
    }
    // The extra taxes entered follow their product's base; none is added
    // here. So they do after a goods line is deleted (the page shown again
    // makes the bases anew): no tax stays on goods gone from the lines. An
    // extra tax whose product has no line left is kept as it is.
    kit::SqlQuery *x = sqlextratax;
    if (!x->active() || x->isEmpty())
        return;
    if (x->editing())
        postorcancel(x);
    for (x->first(); !x->eof(); x->next()) {
        if (!b->locate(QStringLiteral("id"), str(x, "productid")))
            continue;
        // Extra taxes whose base has not moved are passed over. Beyond saving a write, this keeps
        // a tax amount that was entered by hand, since calcextratax() would replace it.
        if (num(x, qty_) == num(b, "qty") && num(x, "grossamount") == num(b, "taxbase"))
            continue;
        x->edit();
        setfield(x, qty_, num(b, "qty"));
        setfield(x, "grossamount", num(b, "taxbase"));
        calcextratax();
        x->post();
    }
}

// Accepts a product just when it is on the goods lines, that is, in the rows rebuildextratax()
// made, so that method has to have run since the lines last changed. Quantity, unit and base come
// from there and the tax follows from the base. False leaves the row untouched.
bool tpurchasedocmodule::enterextraproduct(const QString &id)
{
    kit::DataSet *b = sqlextrataxdata;
    kit::DataSet *x = sqlextratax;
    if (id.isEmpty() || !b->locate(QStringLiteral("id"), id))
        return false;
    if (!x->editing())
        x->edit();
    setfield(x, "productid", id);
    setfield(x, "productname", str(b, "name"));
    setfield(x, qty_, num(b, "qty"));
    setfield(x, "unit", str(b, "unit"));
    setfield(x, "grossamount", num(b, "taxbase"));
    calcextratax();
    return true;
}

// The discount is passed as 0 because the base has the line discounts taken off already; giving it
// again would subtract it twice.
void tpurchasedocmodule::calcextratax()
{
    kit::DataSet *x = sqlextratax;
    if (!sqltaxes->active() || !sqltaxes->locate(QStringLiteral("id"), integer(x, "taxid")))
        return; // a tax not listed leaves the amount
    tpurchasetax t;
    t.percent = num(sqltaxes, "percent");
    t.inclusive = integer(sqltaxes, "inclusive") != 0;
    setfield(x, tax_, purchaselineamounts(1, num(x, "grossamount"), 0, &t, 0).tax);
}

// The reward line's counterpart of referencecost(): the cost at the line's division and department
// where a row exists, else the product's own. It reads sqlfindproduct2, so that looking up a
// reward product does not disturb the lookup the goods line relies on. Without a product found it
// gives 0.
double tpurchasedocmodule::rewardcost() const
{
    kit::DataSet *r = sqlRewardDetail;
    const double own = num(sqlfindproduct2, "costprice");
    if (!hasrow(sqlfindproduct2))
        return 0;
    kit::SqlQuery pm(QStringLiteral("sqlcheckstock2"), conn_, trans_);
    pm.setSql(QStringLiteral("select costprice from productmanagement where productid=:pproductid and "
                             "divisionid=:pdivisionid and departementid=:pdepartementid"));
    pm.setParam(QStringLiteral("pproductid"), str(sqlfindproduct2, "id"));
    pm.setParam(QStringLiteral("pdivisionid"), str(sqlpurchase, "division"));
    pm.setParam(QStringLiteral("pdepartementid"), hasrow(r) ? str(r, "departement") : QString());
    pm.open();
    return pm.isEmpty() ? own : num(&pm, "costprice");
}

// Checks a typed code before it is put on the line. The argument is changed in place: it is
// trimmed, and on success replaced with the id as the product table spells it, which may differ
// from what was typed. The product stays in sqlfindproduct2, where enterrewardproduct() finds it
// without asking again. Products of category 1 are refused as services.
tdocentry tpurchasedocmodule::checkrewardproduct(QString &code)
{
    clearresult();
    code = code.trimmed();
    if (code.isEmpty())
        return tdocentry::empty;
    sqlfindproduct2->close();
    sqlfindproduct2->setParam(QStringLiteral("pid"), code);
    sqlfindproduct2->open();
    if (sqlfindproduct2->isEmpty()) {
        // a code of no product is named at once, as on a goods line, not
        // only once the cell is left
        refuse(QStringLiteral("str_productnotfound"), code);
        return tdocentry::notfound;
    }
    if (integer(sqlfindproduct2, "category") == 1) {
        refuse(QStringLiteral("str_servicecantpurchased"), code);
        return tdocentry::refused;
    }
    code = str(sqlfindproduct2, "id");
    return tdocentry::ok;
}

// Fills the reward line from its product, looking it up again if sqlfindproduct2 holds another
// one, so it does not depend on checkrewardproduct() having run. A quantity of 0 or less becomes
// 1, and the price is the cost in the document's currency. The price is there to value the goods;
// totals() counts just the tax of reward lines.
tdocentry tpurchasedocmodule::enterrewardproduct(const QString &code)
{
    clearresult();
    kit::DataSet *r = sqlRewardDetail;
    if (!code.isEmpty() && (str(sqlfindproduct2, "id") != code || !hasrow(sqlfindproduct2))) {
        sqlfindproduct2->close();
        sqlfindproduct2->setParam(QStringLiteral("pid"), code);
        sqlfindproduct2->open();
    }
    const bool found = !code.isEmpty() && hasrow(sqlfindproduct2);
    if (!found || integer(sqlfindproduct2, "category") == 1) {
        if (!code.isEmpty())
            refuse(found ? QStringLiteral("str_servicecantpurchased") : QStringLiteral("str_productnotfound"), code);
        // Clears what came from the earlier product. With quantity and price at 0, calcreward()
        // brings the gross to 0 and BeforePost then holds the line back, so a wrong code cannot be
        // stored with the figures of the product before it.
        setfield(r, "productname", QString());
        setfield(r, qty_, 0.0);
        setfield(r, "price", 0.0);
        setfield(r, "unit", QString());
        calcreward();
        return code.isEmpty() ? tdocentry::empty : found ? tdocentry::refused : tdocentry::notfound;
    }
    if (str(r, "productid") != str(sqlfindproduct2, "id"))
        setfield(r, "productid", str(sqlfindproduct2, "id"));
    setfield(r, "productname", str(sqlfindproduct2, "name"));
    setfield(r, "unit", str(sqlfindproduct2, "defunit"));
    setfield(r, "taxid", integer(sqlfindproduct2, "taxtype"));
    if (!(num(r, qty_) > 0))
        setfield(r, qty_, 1.0);
    setfield(r, "price", rewardcost() * ratetoused_);
    calcreward();
    return tdocentry::ok;
}

// Reprices the reward line for another unit, in the way enterunit() does for goods. A refused unit
// is answered differently, though: the line is set to the default unit, where a goods line keeps
// the unit it had. A return also starts from the cost here and not from the invoice's price.
tdocentry tpurchasedocmodule::enterrewardunit(const QString &unit)
{
    clearresult();
    kit::DataSet *r = sqlRewardDetail;
    const QString product = str(r, "productid");
    if (product.isEmpty())
        return tdocentry::empty;
    if (str(sqlfindproduct2, "id") != product || !hasrow(sqlfindproduct2)) {
        sqlfindproduct2->close();
        sqlfindproduct2->setParam(QStringLiteral("pid"), product);
        sqlfindproduct2->open();
    }
    if (!hasrow(sqlfindproduct2))
        return tdocentry::notfound;
    const QString defunit = str(sqlfindproduct2, "defunit");
    const double ratio = chainratio(ctx_.units, unit, defunit, str(sqlfindproduct2, "groupunit"));
    if (ratio == 0) {
        refuse(QStringLiteral("str_unitnotfound"), unit);
        setfield(r, "unit", defunit);
        return tdocentry::refused;
    }
    setfield(r, "unit", unit);
    setfield(r, "price", ratio * rewardcost() * ratetoused_);
    calcreward();
    return tdocentry::ok;
}

// A quantity of 0 or less becomes 1 with a notice, because a reward line without a gross above 0
// could not be posted.
double tpurchasedocmodule::limitrewardqty(double qty)
{
    if (qty > 0)
        return qty;
    if (ctx_.notify)
        ctx_.notify(QStringLiteral("str_notzero"));
    return 1;
}

// Works out gross, tax and net of a reward line, which has no discount. A tax id that is not
// listed keeps the tax amount already on the row. The net is written last, from the tax just
// found: price 20, quantity 2 and tax 4 give gross 40 and net 44.
void tpurchasedocmodule::calcreward()
{
    kit::DataSet *r = sqlRewardDetail;
    const double gross = num(r, "price") * num(r, qty_);
    setfield(r, "grossamount", gross);
    double tax = num(r, tax_);
    if (sqltaxes->active() && sqltaxes->locate(QStringLiteral("id"), integer(r, "taxid"))) {
        tpurchasetax t;
        t.percent = num(sqltaxes, "percent");
        t.inclusive = integer(sqltaxes, "inclusive") != 0;
        tax = purchaselineamounts(1, gross, 0, &t, 0).tax;
    }
    setfield(r, tax_, tax);
    setfield(r, "netamount", gross + tax);
}

// Turns the header's percent into an amount, based on the lines' gross and their discounts. An
// empty percent leaves the amount alone, so a discount typed as an amount is not lost when no
// percent was ever given.
void tpurchasedocmodule::enterheaderpercent()
{
    kit::DataSet *h = sqlpurchase;
    if (!h->editing())
        return;
    kit::Field *p = h->fieldByName(L(hpercent_));
    if (p->isNull())
        return;
    const tpurchasetotals t = totals();
    setfield(h, hvalue_, purchaseheaderdiscount(p->asFloat(), t.gross, t.discount));
}

// The reverse of enterheaderpercent(): the percent follows a typed amount. When gross less line
// discounts is 0 there is nothing to take a percent of, and the old percent stays rather than
// becoming the result of a division by 0.
void tpurchasedocmodule::enterheadervalue()
{
    kit::DataSet *h = sqlpurchase;
    if (!h->editing())
        return;
    const tpurchasetotals t = totals();
    if (t.gross - t.discount != 0)
        setfield(h, hpercent_, purchaseheaderpercent(num(h, hvalue_), t.gross, t.discount));
}

// Called to keep the header's discount in step when the lines change. A percent of 0 means the
// discount, if there is one, was given as an amount, and that amount has to survive the change.
void tpurchasedocmodule::followheaderpercent()
{
    kit::DataSet *h = sqlpurchase;
    if (h->editing() && num(h, hpercent_) != 0)
        enterheaderpercent();
}

// Just the net follows a tax typed by hand. Calling calcreward() here would work the tax out again
// from its percent and overwrite what was typed.
void tpurchasedocmodule::rewardtaxtyped()
{
    kit::DataSet *r = sqlRewardDetail;
    setfield(r, "netamount", num(r, "grossamount") + num(r, tax_));
}

// What is left of the supplier's down payments of this type as of the document's moment, 0 when no
// balance comes back. The document's own number is passed along with it, since an edited purchase
// may already have drawn on that balance.
double tpurchasedocmodule::downpaymentleft(int paymenttype) const
{
    kit::SqlQuery q(QStringLiteral("sqlDP"), conn_, trans_);
    q.setSql(downpaymentbalancesql("supplierdp", "supplierid"));
    q.setParam(QStringLiteral("pid"), str(sqlpurchase, "supplierid"));
    q.setParam(QStringLiteral("pdate"), documentmoment().toString(QStringLiteral("yyyy/MM/ddHHmmss")));
    q.setParam(QStringLiteral("ptransid"), str(sqlpurchase, "purchaseid"));
    q.setParam(QStringLiteral("ppayment"), paymenttype);
    q.open();
    return q.isEmpty() ? 0 : num(&q, "balance");
}

// Tells whether a payment needs a reference such as a giro or transfer number. On a return each
// type of a kind other than 0 asks for one; elsewhere kinds 1 to 3 do. Kind 4, paid from a down
// payment balance, therefore asks on a return but not on a purchase. An unknown type does not ask.
bool tpurchasedocmodule::asksreference(int paymenttype) const
{
    kit::DataSet *p = sqlpaymentdetail;
    // a down payment an order carried into a purchase has its reference;
    // an order's own payments (kind 2 as well) ask for theirs
    if (pkind_.receivesgoods && !pkind_.isreturn && hasrow(p) && integer(p, "kind") == 2)
        return false;
    if (!sqlpayments->active() || !sqlpayments->locate(QStringLiteral("id"), paymenttype))
        return false;
    const int kind = integer(sqlpayments, "kind");
    return pkind_.isreturn ? kind != 0 : kind >= 1 && kind <= 3;
}

// Returns the largest amount a payment may take, up to the one typed. A type of kind 4 is first
// held to the down payments left, and is 0 when none are. previous is what the row already adds to
// the payments: with a total of 500, payments of 450 and a row that holds 100, the others make
// 350, so 200 typed becomes 150. Forgetting previous would count the row twice.
double tpurchasedocmodule::limitpayment(double amount, double previous, int paymenttype) const
{
    if (sqlpayments->active() && sqlpayments->locate(QStringLiteral("id"), paymenttype) &&
        integer(sqlpayments, "kind") == 4) {
        const double left = downpaymentleft(paymenttype);
        if (!(left > 0))
            return 0;
        amount = std::min(amount, left);
    }
    const tpurchasetotals t = totals();
    const double others = t.payments - previous;
    if (others + amount > t.total)
        amount = t.total - others;
    return amount;
}

// Choosing a type after the amount was typed can make the amount too large, so it is brought down
// here to the down payments left. Rows an order carried over are exempt: their amount was fixed
// there. The limit against the document's total is left to limitpayment().
void tpurchasedocmodule::downpaymenttypechosen()
{
    kit::DataSet *p = sqlpaymentdetail;
    if (pkind_.isreturn || !hasrow(p) || !p->editing())
        return;
    if (pkind_.receivesgoods && integer(p, "kind") == 2)
        return;
    const int type = integer(p, "paymenttype");
    if (!sqlpayments->active() || !sqlpayments->locate(QStringLiteral("id"), type) ||
        integer(sqlpayments, "kind") != 4)
        return;
    const double left = downpaymentleft(type);
    const double amount = num(p, amount_);
    if (!(left > 0))
        setfield(p, amount_, 0.0);
    else if (amount > left)
        setfield(p, amount_, left);
}

// 2 percent on a payment of 500 give a discount of 10. The row is opened for editing when needed;
// for a down payment an order carried over, the BeforeEdit handler breaks that off and nothing is
// changed. An empty list has no row to work on and is passed by.
void tpurchasedocmodule::enterpaymentpercent()
{
    kit::DataSet *p = sqlpaymentdetail;
    if (!p->active() || (!p->editing() && p->isEmpty()))
        return;
    if (!p->editing())
        p->edit();
    setfield(p, "discountvalue", num(p, "discountpercent") / 100.0 * num(p, amount_));
}

double tpurchasedocmodule::remainder() const
{
    const tpurchasetotals t = totals();
    return t.total - t.payments;
}

// Read from the supplier's row at the time of asking, and not from the lookup, which may have been
// opened long before and leaves out inactive suppliers. 0 stands for no limit, as
// checkbeforesave() treats it.
double tpurchasedocmodule::creditlimit() const
{
    const QString supplier = str(sqlpurchase, "supplierid");
    if (supplier.isEmpty())
        return 0;
    kit::SqlQuery sup(QStringLiteral("sqlcreditlimit"), conn_, trans_);
    sup.setSql(QStringLiteral("select creditlimit from supplier where id=:pid"));
    sup.setParam(QStringLiteral("pid"), supplier);
    sup.open();
    // the limit is kept in the company's currency
    return sup.isEmpty() ? 0 : num(&sup, "creditlimit") * ratetoused_;
}

double tpurchasedocmodule::supplierbalance() const
{
    const QString supplier = str(sqlpurchase, "supplierid");
    if (supplier.isEmpty())
        return 0;
    // in the document's currency: the supplier's documents in another one
    // come over at this document's rate, as the credit limit does
    tdmsupplierbalancemo balances(conn_, trans_);
    return balances.getsupplierbalance(supplier, {}, str(sqlpurchase, "purchaseid"), {}, {}, nullptr, false,
                                       ratetoused_, str(sqlpurchase, "currtrans"));
}

QString tpurchasedocmodule::purchasername() const { return purchaservalue("name"); }

QString tpurchasedocmodule::purchaseraddress() const { return purchaservalue("address"); }

// Reads from active employees, so an employee who has left shows no name or address on older
// documents either. The column has to be one of the two that the query selects.
QString tpurchasedocmodule::purchaservalue(const char *column) const
{
    const QString id = str(sqlpurchase, "purchaser");
    if (id.isEmpty())
        return {};
    kit::SqlQuery q(QStringLiteral("sqlemployee"), conn_, trans_);
    q.setSql(QStringLiteral("select name,address from employee where id=:pid and isactive=1"));
    q.setParam(QStringLiteral("pid"), id);
    q.open();
    return str(&q, column);
}

// purchasername() reads the header's purchaser, not the argument, so the header has to hold the id
// before this is called. An empty name alone does not prove the employee is missing, as he may be
// stored without one; the second query settles that by his id. An unknown id is cleared from the
// header, so it cannot be saved.
tdocentry tpurchasedocmodule::enterpurchaser(const QString &id)
{
    clearresult();
    if (id.trimmed().isEmpty())
        return tdocentry::empty;
    if (purchasername().isEmpty()) {
        kit::SqlQuery q(QStringLiteral("sqlemployee"), conn_, trans_);
        q.setSql(QStringLiteral("select id from employee where id=:pid and isactive=1"));
        q.setParam(QStringLiteral("pid"), id.trimmed());
        q.open();
        if (q.isEmpty()) {
            refuse(QStringLiteral("str_notfound"), id);
            setfield(sqlpurchase, "purchaser", QString());
            return tdocentry::notfound;
        }
    }
    return tdocentry::ok;
}

// Adds the rows up as they are shown, without moving a cursor, so it can be called while the user
// is typing. A dataset that is closed or lacks the column counts as 0. Nothing is cached: each
// call walks the rows again, and each caller sees the present figures.
tpurchasetotals tpurchasedocmodule::totals() const
{
    tpurchasetotals t;
    auto sum = [](kit::SqlQuery *q, const char *field) {
        double s = 0;
        if (!q->active())
            return s;
        kit::Field *f = q->findField(L(field));
        if (!f)
            return s;
        for (int r = 0; r < q->displayRowCount(); ++r)
            s += q->displayValue(r, f->index()).toDouble();
        return s;
    };
    t.qty = sum(sqlpurchasedetail, qty_);
    t.gross = sum(sqlpurchasedetail, "grossamount");
    t.discount = sum(sqlpurchasedetail, "valuedisc");
    t.tax = sum(sqlpurchasedetail, tax_);
    t.extratax = sum(sqlextratax, tax_);
    t.netto = sum(sqlpurchasedetail, "netamount") + t.extratax;
    t.headerdiscount = num(sqlpurchase, hvalue_);
    t.alldiscount = t.discount + t.headerdiscount;
    t.expenses = sum(sqlexpensesdetail, amount_);
    t.rewardqty = sum(sqlRewardDetail, qty_);
    t.rewardgross = sum(sqlRewardDetail, "grossamount");
    t.rewardtax = sum(sqlRewardDetail, tax_);
    t.rewardnet = sum(sqlRewardDetail, "netamount");
    // Of the reward goods just the tax is owed. With line nets of 1000 and extra tax of 50 the
    // netto is 1050; less a header discount of 30, plus expenses of 20 and reward tax of 5, the
    // total is 1045. Payments of 400 leave 645 payable. The discount on payments is reported but
    // does not lower what is payable.
    t.total = t.netto - t.headerdiscount + t.expenses + t.rewardtax;
    t.payments = sum(sqlpaymentdetail, amount_);
    t.paymentdiscount = sum(sqlpaymentdetail, "discountvalue");
    t.payable = t.total - t.payments;
    return t;
}

// Saving

bool tpurchasedocmodule::drawpresetnumber()
{
    // Draws a number for a new document that has none, when its division is known and numbers are
    // automatic. In all other cases it returns true with nothing done, so it can be called twice:
    // checkbeforesave() draws the number and beforesave() then finds it there. False means that
    // drawing failed, with the reason in result().
    kit::SqlQuery *h = sqlpurchase;
    const QString division = str(h, "division");
    if (!str(h, "purchaseid").trimmed().isEmpty() || division.isEmpty() || !autonumbered() ||
        h->state() != kit::DataSetState::Insert)
        return true;
    if (!drawnumber(division))
        return false;
    if (!pkind_.isreturn || !perinvoice_)
        setfield(h, "purchaseidref", str(h, "purchaseid"));
    if (sqldivision->active())
        sqldivision->refresh();
    return true;
}

// Collects the header's part of the check. If no number could be drawn, the reason is copied from
// result() into refused with the number field as focus, so the caller reports it in the same form
// as a failed check.
bool tpurchasedocmodule::headercheckvalues(tpurchasecheckvalues &v, tpurchasecheck &refused)
{
    if (!drawpresetnumber()) {
        refused.keys = result().keys;
        refused.focus = QStringLiteral("purchaseid");
        return false;
    }
    kit::SqlQuery *h = sqlpurchase;
    v.transid = str(h, "purchaseid");
    v.supplier = str(h, "supplierid");
    v.purchaser = str(h, "purchaser");
    v.currency = str(h, "currtrans");
    v.shipment = integer(h, "shipment");
    v.headerdiscount = num(h, hvalue_);
    v.ratedefault = num(h, "ratedefault");
    v.rateused = num(h, "rateused");
    return true;
}

// The credit limit matters just to documents that receive goods. This document's payable is set
// against it on top of the supplier's balance, which is asked with this document's number so that
// an edited purchase need not count double. The balance is the costly part and is read just when
// there is a limit above 0.
tpurchasecheck tpurchasedocmodule::checkbeforesave()
{
    tpurchasecheckvalues v;
    tpurchasecheck refused;
    if (!headercheckvalues(v, refused))
        return refused;
    const tpurchasetotals t = totals();
    v.payments = t.payments;
    v.total = t.total;
    v.creditchecked = pkind_.receivesgoods;
    if (v.creditchecked && !v.supplier.isEmpty()) {
        v.creditlimit = creditlimit();
        v.curbalance = t.payable;
        if (v.creditlimit > 0)
            v.curbalance += supplierbalance();
    }
    return checkpurchasesave(v);
}

// Gives a row the save's moment, number, reference and users. stamping_ must be set by the caller:
// otherwise BeforePost would write the header's moment over the one set here, and a carried down
// payment could not be edited at all. A row without a creator is taken as new and gets no editor;
// one with a creator gets the editor just when a saved document is being edited.
void tpurchasedocmodule::stamp(kit::DataSet *ds, bool keeptransdate)
{
    ds->edit();
    if (!keeptransdate)
        setfield(ds, "transdate", run_->stamp);
    setfield(ds, "purchaseid", run_->id);
    setfield(ds, "purchaseidref", run_->reference);
    if (str(ds, "usercreate").isEmpty()) {
        setfield(ds, "usercreate", ctx_.userid);
        setfield(ds, "useredit", QString());
    } else if (editingsaved()) {
        setfield(ds, "useredit", ctx_.userid);
    }
    ds->post();
}

// Closes what is open and gathers the header into a new run_. The number is drawn first because
// the run's id and reference depend on it, and the header is posted before its fields are read. A
// row left open is posted or dropped here, so that later steps, which move through the datasets,
// meet none in the middle of typing.
bool tpurchasedocmodule::beforesave()
{
    kit::SqlQuery *h = sqlpurchase;
    if (!drawpresetnumber())
        return false;
    if (h->editing())
        h->post();
    // an open line is posted when it is complete, else left out
    for (kit::DataSet *ds : details())
        if (ds->active() && ds->editing())
            postorcancel(ds);
    run_ = std::make_unique<tsaverun>();
    tsaverun &run = *run_;
    run.id = str(h, "purchaseid");
    run.perinvoice = pkind_.isreturn && perinvoice_;
    run.reference = run.perinvoice ? str(h, "purchaseidref") : run.id;
    run.division = str(h, "division");
    run.supplier = str(h, "supplierid");
    run.currtrans = str(h, "currtrans");
    run.ratedefault = num(h, "ratedefault");
    run.rateused = num(h, "rateused");
    const QDateTime moment = documentmoment();
    // The document's moment with the milliseconds of the present clock added: 10:15:30 saved at
    // .250 of a second becomes 10:15:30.250. Lines, stock, journal and cost all take this one
    // value, so they agree to the millisecond.
    run.stamp = moment.addMSecs(now().time().msec());
    if (editingsaved()) {
        run.usercreate = str(h, "usercreate");
        run.useredit = ctx_.userid;
    } else {
        run.usercreate = ctx_.userid;
    }
    // Asked before the transaction opens: nothing waits on the answer.
    run.orders = splitidlist(str(h, "orderid"));
    if (pkind_.hasgoodsreceipt)
        run.receipts = splitidlist(str(h, "goodreceiptid"));
    // The orders are closed unless the user answers that he wants to use them again. Without an
    // ask callback they are closed too. An empty list asks nothing.
    run.closeorders = !run.orders.isEmpty() && !(ctx_.ask && ctx_.ask(QStringLiteral("str_reuseorder")));
    return true;
}

// Reads header, supplier, products, taxes, payments and expenses into run.doc, refusing on the way
// what could not be posted. It writes no rows itself, so a refusal here leaves the stored document
// as it was. The later steps take their figures from run.doc, and a value needed there has to be
// read here. Messages name the field to go to, so that the form can lead the user there.
bool tpurchasedocmodule::savechecks()
{
    tsaverun &run = *run_;
    kit::SqlQuery *h = sqlpurchase;
    if (run.division.isEmpty())
        return refuse({QStringLiteral("str_division"), QStringLiteral("str_notblank")}, {}, QStringLiteral("division"));
    if (run.id.isEmpty())
        return refuse({QStringLiteral("str_transid"), QStringLiteral("str_notblank")}, {},
                      QStringLiteral("purchaseid"));
    if (run.supplier.isEmpty())
        return refuse({QStringLiteral("str_supplier"), QStringLiteral("str_notblank")}, {},
                      QStringLiteral("supplierid"));

    // The supplier and its accounts; a new purchase or order needs an
    // active one.
    kit::SqlQuery sup(QStringLiteral("sqlsavesupplier"), conn_, trans_);
    sup.setSql(QStringLiteral("select id,name,activeuntil,payableacc,downpaymentacc,rewardacc,purchasediscacc,"
                              "gainlosspayableacc from supplier where id=:pid and isactive=1"));
    sup.setParam(QStringLiteral("pid"), run.supplier);
    sup.open();
    if (sup.isEmpty())
        return refuse(QStringLiteral("str_notfound"), run.supplier, QStringLiteral("supplierid"));
    const QDateTime until = sup.fieldByName(QStringLiteral("activeuntil"))->asDateTime();
    if (!pkind_.isreturn && !editingsaved() && until.isValid() && until <= now())
        return refuse(QStringLiteral("str_supplierexpired"), run.supplier, QStringLiteral("supplierid"));

    // The source documents are locked before their state is judged. Checking first and locking
    // afterwards would let another station take the same order in between.
    if (!pkind_.isreturn && !locksources())
        return false;

    tpurchasedocument &doc = run.doc;
    doc.receivesgoods = pkind_.receivesgoods;
    // A factor from the document's currency to the company's: a ratedefault of 2 over a rateused
    // of 4 gives 0.5. A rate of 0 or less cannot be divided by and counts as 1.
    doc.rate = run.rateused > 0 ? run.ratedefault / run.rateused : 1;
    doc.payableacc = str(&sup, "payableacc");
    doc.downpaymentacc = str(&sup, "downpaymentacc");
    doc.rewardacc = str(&sup, "rewardacc");
    doc.purchasediscacc = str(&sup, "purchasediscacc");
    doc.gainlossacc = str(&sup, "gainlosspayableacc");
    doc.headerdiscount = num(h, hvalue_);
    doc.payable = totals().payable;
    doc.units = ctx_.units;
    // An edited document takes its text from memoedit, a new one from memo.
    const QString memo = editingsaved() ? str(h, "memoedit") : str(h, "memo");
    const QString supname = str(&sup, "name");
    const QString memokey = L(pkind_.memokey);
    const QString memotext = (ctx_.text ? ctx_.text(memokey) : memokey) + QStringLiteral(": ") + supname;
    // Orders get the made-up text, the document's title with the supplier's name, whatever was
    // typed; purchases and returns get it just when the memo is empty or still the dash set for a
    // new document. The text is cut to 100 characters, because it is written to several tables.
    run.memo = ((!pkind_.receivesgoods && !pkind_.isreturn) || memo == QLatin1String("-") || memo.isEmpty() ? memotext : memo).left(100);

    auto readgoods = [this](kit::SqlQuery *q, std::vector<tpurchasegoods> &out) {
        if (!q->active())
            return;
        for (q->first(); !q->eof(); q->next()) {
            tpurchasegoods g;
            g.productid = str(q, "productid");
            g.snproduct = str(q, "snproduct");
            g.unit = str(q, "unit");
            g.departement = str(q, "departement");
            g.expireddate = q->fieldByName(QStringLiteral("expireddate"))->asDate();
            g.qty = num(q, qty_);
            g.price = num(q, "price");
            g.gross = num(q, "grossamount");
            g.valuedisc = num(q, "valuedisc");
            g.tax = num(q, tax_);
            g.taxid = integer(q, "taxid");
            out.push_back(g);
        }
    };
    readgoods(sqlpurchasedetail, doc.goods);
    readgoods(sqlRewardDetail, doc.rewards);
    QStringList ids;
    for (const auto *list : {&doc.goods, &doc.rewards})
        for (const tpurchasegoods &g : *list)
            if (!g.productid.isEmpty())
                ids << g.productid;
    if (sqlextratax->active())
        for (sqlextratax->first(); !sqlextratax->eof(); sqlextratax->next()) {
            tpurchaseextra x;
            x.productid = str(sqlextratax, "productid");
            x.gross = num(sqlextratax, "grossamount");
            x.tax = num(sqlextratax, tax_);
            x.taxid = integer(sqlextratax, "taxid");
            doc.extras.push_back(x);
            if (!x.productid.isEmpty())
                ids << x.productid;
        }
    ids.removeDuplicates();

    // Saves of the same goods run one after the other: a return from here
    // on, a purchase from its stock on (its header and lines written first).
    tstockledger ledger(*conn_);
    if (pkind_.isreturn)
        ledger.lockproducts(ids);
    else if (pkind_.receivesgoods)
        run.lockids = ids;
    // Without this test a document with no products would ask for an empty list, which is no valid
    // SQL. The ids are put into the text and not bound, so each goes through the connection's
    // quoting.
    if (!ids.isEmpty()) {
        QByteArray in;
        for (const QString &id : ids)
            in += (in.isEmpty() ? "" : ",") + conn_->quotestatement(id.toUtf8());
        kit::SqlQuery p(QStringLiteral("sqlsaveproduct"), conn_, trans_);
        p.setSql(QString::fromUtf8(
            "select id,defunit,groupunit,category,inventoryacc,taxacc from product where id in (" + in + ")"));
        p.open();
        for (p.first(); !p.eof(); p.next()) {
            tpurchaseproduct r;
            r.defunit = str(&p, "defunit");
            r.groupunit = str(&p, "groupunit");
            r.inventoryacc = str(&p, "inventoryacc");
            r.taxacc = str(&p, "taxacc");
            r.category = integer(&p, "category");
            doc.products[str(&p, "id")] = r;
        }
    }
    for (const auto *list : {&doc.goods, &doc.rewards})
        for (const tpurchasegoods &g : *list) {
            // a line of value needs its product, and goods need their unit
            // to come in by: told what is missing, never an unbalanced entry
            if (g.productid.isEmpty()) {
                // A row with neither product nor figures is passed over, while one with a quantity
                // or a gross but no product stops the save.
                if (g.qty != 0 || g.gross != 0)
                    return refuse({QStringLiteral("str_product"), QStringLiteral("str_notblank")}, {},
                                  QString::fromLatin1(list == &doc.rewards ? "reward" : "productid"));
                continue;
            }
            if (g.unit.trimmed().isEmpty())
                return refuse({QStringLiteral("str_unit"), QStringLiteral("str_notblank")}, g.productid,
                              QString::fromLatin1(list == &doc.rewards ? "reward" : "productid"));
            auto it = doc.products.find(g.productid);
            if (it == doc.products.end())
                return refuse(QStringLiteral("str_productnotfound"), g.productid);
            if (it->second.category == 1)
                return refuse(QStringLiteral("str_servicecantpurchased"), g.productid);
            // Finiteness is tested ahead of the comparisons, because not-a-number is neither below
            // 0 nor above any limit and would slip past them.
            if (!std::isfinite(g.qty) || !std::isfinite(g.price) || g.qty < 0)
                return refuse(QStringLiteral("str_invalidnumber"), g.productid);
            if (g.price < 0)
                return refuse(QStringLiteral("str_pricenegative"), g.productid, QStringLiteral("price"));
            if (!withinamount(g.qty) || !withinamount(g.price) || !withinamount(g.gross))
                return refuse(QStringLiteral("str_amounttoolarge"), g.productid);
            // goods valued on no account of the chart would leave the entry
            // unbalanced (an order posts no goods)
            if (!pkind_.receivesgoods && !pkind_.isreturn)
                continue;
            if ((g.qty > 0 || g.gross != 0) && it->second.inventoryacc.trimmed().isEmpty())
                return refuse(QStringLiteral("str_noinventoryacc"), g.productid);
            if (g.tax != 0 && it->second.taxacc.trimmed().isEmpty())
                return refuse(QStringLiteral("str_notaxacc"), g.productid);
        }

    for (const tpurchaseextra &x : doc.extras) {
        if (x.productid.isEmpty()) {
            if (x.tax != 0 || x.gross != 0)
                return refuse({QStringLiteral("str_product"), QStringLiteral("str_notblank")}, {},
                              QStringLiteral("extratax"));
            continue;
        }
        auto it = doc.products.find(x.productid);
        if (it == doc.products.end())
            return refuse(QStringLiteral("str_productnotfound"), x.productid, QStringLiteral("extratax"));
        if ((pkind_.receivesgoods || pkind_.isreturn) && x.tax != 0 && it->second.taxacc.trimmed().isEmpty())
            return refuse(QStringLiteral("str_notaxacc"), x.productid, QStringLiteral("extratax"));
    }

    kit::SqlQuery tx(QStringLiteral("sqlsavetaxes"), conn_, trans_);
    tx.setSql(QStringLiteral("select id,percent,inclusive from taxes"));
    tx.open();
    for (tx.first(); !tx.eof(); tx.next())
        doc.taxes[integer(&tx, "id")] = {num(&tx, "percent"), integer(&tx, "inclusive") != 0};

    struct ttype {
        int kind = 0;
        QString paymentacc, cashdiscacc;
    };
    std::map<int, ttype> types;
    kit::SqlQuery pt(QStringLiteral("sqlsavepayments"), conn_, trans_);
    pt.setSql(QStringLiteral("select id,kind,paymentacc,cashdiscacc from paymenttype"));
    pt.open();
    for (pt.first(); !pt.eof(); pt.next())
        types[integer(&pt, "id")] = {integer(&pt, "kind"), str(&pt, "paymentacc"), str(&pt, "cashdiscacc")};
    kit::SqlQuery *pq = sqlpaymentdetail;
    if (pq->active())
        for (pq->first(); !pq->eof(); pq->next()) {
            tpurchasepayment p;
            p.kind = integer(pq, "kind");
            p.accepted = integer(pq, "accepted") != 0;
            p.debit = num(pq, amount_);
            p.discountvalue = num(pq, "discountvalue");
            auto it = types.find(integer(pq, "paymenttype"));
            p.typefound = it != types.end();
            // an amount paid by no known type would count as paid and post nothing
            if (!p.typefound && p.debit != 0)
                return refuse({QStringLiteral("str_paymenttype"), QStringLiteral("str_notfound")}, {},
                              QStringLiteral("payments"));
            if (p.typefound) {
                p.typekind = it->second.kind;
                p.paymentacc = it->second.paymentacc;
                p.cashdiscacc = it->second.cashdiscacc;
            }
            // Each payment row is added, also one of an unknown type with no amount. savelines()
            // fills run.pays from the same rows in the same order, and the posting refers to
            // payments by their position; skipping a row here would pair amounts with another
            // row's type and reference.
            doc.payments.push_back(p);
        }

    std::map<int, QString> expenseaccs;
    kit::SqlQuery ek(QStringLiteral("sqlsaveexpenses"), conn_, trans_);
    ek.setSql(QStringLiteral("select id,purchaseexpacc from purchaseexpenses"));
    ek.open();
    for (ek.first(); !ek.eof(); ek.next())
        expenseaccs[integer(&ek, "id")] = str(&ek, "purchaseexpacc");
    if (sqlexpensesdetail->active())
        for (sqlexpensesdetail->first(); !sqlexpensesdetail->eof(); sqlexpensesdetail->next()) {
            tpurchaseexpense e;
            const QString kind = str(sqlexpensesdetail, "purchaseexpid");
            auto it = expenseaccs.find(integer(sqlexpensesdetail, "purchaseexpid"));
            e.account = it == expenseaccs.end() ? QString() : it->second;
            e.debit = num(sqlexpensesdetail, amount_);
            // an amount of a kind gone, or of one that posts nowhere, would
            // count in the total and leave the entry unbalanced
            if (e.debit != 0 && (pkind_.receivesgoods || pkind_.isreturn)) {
                if (it == expenseaccs.end())
                    return refuse(QStringLiteral("str_expensekindnotfound"), kind, QStringLiteral("expenses"));
                if (e.account.trimmed().isEmpty())
                    return refuse(QStringLiteral("str_noexpenseacc"), kind, QStringLiteral("expenses"));
                if (!std::isfinite(e.debit) || !withinamount(e.debit))
                    return refuse(QStringLiteral("str_amounttoolarge"), kind, QStringLiteral("expenses"));
            }
            doc.expenses.push_back(e);
        }

    if (pkind_.isreturn)
        return savereturnchecks();
    // Works out stock rows, cost prices, journal, giros and down payments in memory, before
    // anything is written, so the following steps have little left to decide.
    run.posting = postpurchase(doc);
    // Null is what means that all units were found. An empty unit is not null and is still
    // reported, where a test for emptiness would let it pass.
    if (!run.posting.unitnotfound.isNull())
        return refuse(QStringLiteral("str_unitnotfound"), run.posting.unitnotfound);
    return true;
}

// Writes the header with its paid state. stamping_ is set around the edit and the post, so that
// the handler does not set the users by its own rule, and cleared again before the changes go to
// the database. The order lists are turned from null to empty here as well, since the handler that
// does it otherwise is off.
bool tpurchasedocmodule::saveheader()
{
    if (pkind_.isreturn)
        return savereturnheader();
    tsaverun &run = *run_;
    kit::SqlQuery *h = sqlpurchase;
    step("header");
    stamping_ = true;
    h->edit();
    setfield(h, "purchaseidref", run.id);
    for (const char *c : {"orderid", "goodreceiptid"})
        if (kit::Field *f = h->findField(L(c)); f && f->isNull())
            f->setAsString(QString());
    if (str(h, "usercreate").isEmpty())
        setfield(h, "usercreate", ctx_.userid);
    // paid in full once nothing is owed, unaccepted giros counting as owed;
    // an order keeps its kind (taken over or open): one a purchase took over
    // and saved again is not offered to be taken over a second time
    std::vector<tpaidline> paid;
    // Built from run.doc and not from the dataset, so the mark rests on the same payments and the
    // same payable as the posting. Whether a row is accepted travels with its amount, because an
    // open giro is counted as still owed.
    for (const tpurchasepayment &p : run.doc.payments)
        paid.push_back({p.accepted, p.kind, p.debit});
    const tpaidinfull mark = decidepaidinfull(paid, run.doc.payable, integer(h, "purchasetype"), documentdate(), run.id);
    setfield(h, "paidinfull", mark.paid ? 1 : 0);
    setfield(h, "paidinfulldate", mark.paid ? QVariant(mark.date) : QVariant());
    setfield(h, "paidinfullref", mark.reference);
    setfield(h, "purchasetype", mark.purchasetype);
    if (mark.clearterms) {
        setfield(h, "earlydiscdays", 0);
        setfield(h, "earlydiscvalue", 0.0);
        setfield(h, "duedays", 0);
    }
    h->post();
    stamping_ = false;
    h->applyUpdates();
    return true;
}

// Works in three passes: stamp the rows, read the payment rows for the giros, then send the
// changes of each table to the database. The second pass has to follow the first, as the giro rows
// take the number, moment and users that stamp() wrote.
bool tpurchasedocmodule::savelines()
{
    tsaverun &run = *run_;
    step("lines");
    stamping_ = true;
    // every line carries the document's moment and number; a down payment
    // an order carried over (kind 2) keeps its moment, and takes the number
    // too: it was taken over before a preset division drew one
    for (kit::DataSet *ds : details()) {
        if (!ds->active())
            continue;
        for (ds->first(); !ds->eof(); ds->next()) {
            if (ds == sqlpoint) {
                ds->edit(); // the row names the document's supplier as saved
                setfield(ds, "supplier", run.supplier);
            }
            stamp(ds, ds == sqlpaymentdetail && integer(ds, "kind") == 2);
        }
    }
    stamping_ = false;
    // the payment lines' columns a giro row takes
    kit::SqlQuery *pq = sqlpaymentdetail;
    // Keeps the order of savechecks(), on which the positions in run.posting.giros and
    // run.posting.downpayments rely.
    if (pq->active())
        for (pq->first(); !pq->eof(); pq->next()) {
            tsaverun::tpay p;
            p.paymenttype = integer(pq, "paymenttype");
            p.kind = integer(pq, "kind");
            p.transdate = pq->fieldByName(QStringLiteral("transdate"))->asDateTime();
            p.duedate = pq->fieldByName(QStringLiteral("duedate"))->asDate();
            p.refpayment = str(pq, "refpayment");
            p.currtrans = str(pq, "currtrans");
            p.ratedefault = num(pq, "ratedefault");
            p.rateused = num(pq, "rateused");
            p.usercreate = str(pq, "usercreate");
            p.useredit = str(pq, "useredit");
            p.purchaseid = str(pq, "purchaseid");
            p.purchaseidref = str(pq, "purchaseidref");
            run.pays.push_back(p);
        }
    for (kit::DataSet *ds : details())
        if (ds->active()) {
            // The queries may have been opened with an empty number, when the document had none
            // yet. Given the final one here, a later refresh finds the rows just saved.
            static_cast<kit::SqlQuery *>(ds)->setParam(QStringLiteral("ppurchaseid"), run.id);
            ds->applyUpdates();
        }
    return true;
}

// Puts the goods into stock; an order has none and is done at once. The products are locked before
// any stock row is read or changed, so that two saves of the same goods cannot both work from the
// same balance. Receipts, lots and cost prices follow in that order, and a refusal at the lots
// leaves the cost prices untouched.
bool tpurchasedocmodule::savestock()
{
    if (pkind_.isreturn)
        return savereturnstock();
    tsaverun &run = *run_;
    if (!pkind_.receivesgoods)
        return true;
    step("stock");
    tstockledger(*conn_).lockproducts(run.lockids);
    const QString dateref = lotdatereference(run.stamp);
    // A copy, so that run.posting stays as it was worked out. The rows are then given the save's
    // number, moment, division and users; reference is the purchase itself, by which
    // consumedlater() finds what was drawn from its lots.
    std::vector<tstockrow> rows = run.posting.stock;
    for (tstockrow &r : rows) {
        r.transid = run.id;
        r.transdate = run.stamp;
        r.division = run.division;
        r.supplier = run.supplier;
        r.reference = run.id;
        r.datereference = dateref;
        r.memo = run.memo;
        r.usercreate = run.usercreate;
        r.useredit = run.useredit;
    }
    // Receipts that this purchase held before and no longer names get their goods back first.
    // Their goods would otherwise be in stock nowhere once the purchase's own rows are replaced.
    if (!givebackreceipts(run.receiptsout))
        return false;
    // The purchase's lots as it left them last time, and those of the goods
    // receipts it takes in now: what other documents drew from them must
    // still be there, and takes the purchase's lots and cost.
    tlotreplace lots;
    lots.transid = run.id;
    lots.rows = rows;
    lots.ownbefore = editingsaved();
    lots.takenin = run.receiptsin;
    lots.by.transid = run.id;
    lots.by.jtdate = run.stamp;
    lots.by.reftransaction =
        (ctx_.text ? ctx_.text(L(pkind_.memokey)) : L(pkind_.memokey)) + QStringLiteral(": ") + run.id;
    lots.by.memo = run.memo;
    lots.by.usercreate = run.usercreate;
    const QStringList refused = replacelots(*conn_, lots);
    if (!refused.isEmpty())
        return refuse(QStringLiteral("str_lotsdrawn"), refused.join(QStringLiteral(", ")));

    step("costprice");
    writecostprices(run);
    return true;
}

// The cost prices the lines leave: the product's row at the line's place
// when the product has one there, else the product's own (with the
// supplier). A later line of the same product and place overrides what an
// earlier one set; a reward line sets the cost price only. One read of the
// places and one statement per table, whatever the number of lines.
void tpurchasedocmodule::writecostprices(const tsaverun &run)
{
    const std::vector<tpurchasecost> &costs = run.posting.costs;
    // Returns early since the statements below need at least one product id in their lists.
    if (costs.empty())
        return;
    auto quote = [this](const QString &v) { return conn_->quotestatement(v.toUtf8()); };
    QByteArray in;
    {
        QStringList ids;
        for (const tpurchasecost &c : costs)
            ids << c.productid;
        ids.removeDuplicates();
        for (const QString &id : ids)
            in += (in.isEmpty() ? "" : ",") + quote(id);
    }
    std::set<std::pair<QString, QString>> placed; // productid, departement
    {
        kit::SqlQuery at(QStringLiteral("sqlcheckstock"), conn_, trans_);
        at.setSql(QString::fromUtf8("select distinct productid,departementid from productmanagement where divisionid=" +
                                    quote(run.division) + " and productid in (" + in + ')'));
        at.open();
        for (at.first(); !at.eof(); at.next())
            placed.insert({str(&at, "productid"), str(&at, "departementid")});
    }
    // what each row gets, the four figures in order (NaN: left as it is)
    struct tset {
        // Not-a-number marks a figure that no line set, because 0 is a valid cost and could not
        // serve for that.
        double v[4] = {std::nan(""), std::nan(""), std::nan(""), std::nan("")};
    };
    std::map<std::pair<QString, QString>, tset> atplace;
    std::map<QString, tset> own;
    // The lines are walked in document order and write over each other. A goods line of a product
    // with cost 10, discount 1, tax 2 and net 11, followed by a reward line of it at cost 4 in the
    // same place, leaves 4, 1, 2 and 11. The product's own row is shared by the departments that
    // have no row of their own.
    for (const tpurchasecost &c : costs) {
        const bool isplaced = placed.count({c.productid, c.departement}) > 0;
        tset &t = isplaced ? atplace[{c.productid, c.departement}] : own[c.productid];
        t.v[0] = c.costprice;
        if (!c.reward) {
            t.v[1] = c.purchasedisc;
            t.v[2] = c.purchasetax;
            t.v[3] = c.netpurchase;
        }
    }
    static const char *columns[] = {"costprice", "purchasedisc", "purchasetax", "netpurchase"};
    // 17 digits are enough for a double to be read back as exactly the same value.
    auto number = [](double v) { return QByteArray::number(v, 'g', 17); };
    // "column=case when <key> then <value> ... else column end" for each
    // column some row sets
    auto assignments = [&](const auto &rows, auto keyof) {
        // For products A at 10 and B at 12 this gives costprice=case when id='A' then 10 when
        // id='B' then 12 else costprice end. The else part matters: a row that is in the where
        // list but sets no value for this column would otherwise get null. A column that no row
        // sets is left out altogether.
        QByteArray set;
        for (int k = 0; k < 4; ++k) {
            QByteArray whens;
            for (const auto &[key, t] : rows)
                if (!std::isnan(t.v[k]))
                    whens += " when " + keyof(key) + " then " + number(t.v[k]);
            if (whens.isEmpty())
                continue;
            set += QByteArray(set.isEmpty() ? "" : ",") + columns[k] + "=case" + whens + " else " + columns[k] +
                   " end";
        }
        return set;
    };
    if (!atplace.empty()) {
        QByteArray where;
        for (const auto &[key, t] : atplace)
            where += (where.isEmpty() ? "(" : " or (") + ("productid=" + quote(key.first) + " and departementid=" +
                                                         quote(key.second) + ')');
        const QByteArray set = assignments(atplace, [&](const std::pair<QString, QString> &key) {
            return "productid=" + quote(key.first) + " and departementid=" + quote(key.second);
        });
        conn_->execute("update productmanagement set " + set + " where divisionid=" + quote(run.division) +
                       " and (" + where + ')');
    }
    if (!own.empty()) {
        QByteArray ids;
        for (const auto &[id, t] : own)
            ids += (ids.isEmpty() ? "" : ",") + quote(id);
        const QByteArray set = assignments(own, [&](const QString &id) { return "id=" + quote(id); });
        // The text in front of the comma is not empty, because each line sets at least its cost
        // price. The supplier is written to all these products alike, without a case.
        conn_->execute("update product set " + set + ",supplier=" + quote(run.supplier) + " where id in (" + ids +
                       ')');
    }
}

// Removes the giros this document wrote at an earlier save, so that writing them again does not
// double them. Accepted ones stay, as they have been booked since.
void tpurchasedocmodule::dropopengiros()
{
    kit::SqlQuery q(QStringLiteral("sqlgiro"), conn_, trans_);
    q.setSql(QStringLiteral("delete from suppliergiro where transid=:pid and accepted=0"));
    q.setParam(QStringLiteral("pid"), run_->id);
    q.execSql();
}

// Replaces the journal of the document as a whole: the old one is removed by number before the new
// one is written under the same number, so a second save leaves one entry. The lines are kept in
// lastjournal_ after the save has dropped run_. The title comes from the text callback, or is the
// plain one given when there is none.
void tpurchasedocmodule::writedocjournal(const char *titlekey, const char *title, const tjournalbuilder &journal)
{
    tsaverun &run = *run_;
    removejournal(*conn_, run.id);
    tjournalheader jh;
    jh.jtid = run.id;
    jh.jtdate = run.stamp;
    jh.memo = run.memo;
    jh.division = run.division;
    jh.reftransaction = (ctx_.text ? ctx_.text(L(titlekey)) : L(title)) + QStringLiteral(": ") + run.id;
    jh.usercreate = run.usercreate;
    jh.useredit = run.useredit;
    lastjournal_ = journal.lines();
    writejournal(*conn_, jh, lastjournal_);
}

// giros holds positions that count for run.doc.payments and run.pays alike; at() makes a mismatch
// fail loudly instead of reading another row. Rows are written as not accepted, which is what lets
// dropopengiros() find them at the next save. in chooses the side: true fills giroin, false
// giroout.
void tpurchasedocmodule::writegiros(const std::vector<int> &giros, bool in)
{
    tsaverun &run = *run_;
    for (int i : giros) {
        const tpurchasepayment &p = run.doc.payments.at(i);
        const tsaverun::tpay &l = run.pays.at(i);
        // The giro carries what is really paid: 500 with a discount of 10 gives 490.
        const double amount = p.debit - p.discountvalue;
        kit::SqlQuery q(QStringLiteral("sqlgiro"), conn_, trans_);
        q.setSql(QStringLiteral(
            "insert into suppliergiro (transid,transidref,transdate,duedate,accepteddate,supplierid,paymenttype,kind,"
            "giroin,giroout,paymentref,currtrans,ratedefault,rateused,division,accepted,usercreate,useredit) values "
            "(:ptransid,:ptransidref,:ptransdate,:pduedate,null,:psupplier,:ppaymenttype,:pkind,:pgiroin,:pgiroout,"
            ":ppaymentref,:pcurrtrans,:pratedefault,:prateused,:pdivision,0,:pusercreate,:puseredit)"));
        q.setParam(QStringLiteral("ptransid"), l.purchaseid);
        q.setParam(QStringLiteral("ptransidref"), l.purchaseidref);
        q.setParam(QStringLiteral("ptransdate"), l.transdate);
        q.setParam(QStringLiteral("pduedate"), l.duedate.isValid() ? QVariant(QDateTime(l.duedate, QTime(0, 0)))
                                                                    : QVariant());
        q.setParam(QStringLiteral("psupplier"), run.supplier);
        q.setParam(QStringLiteral("ppaymenttype"), l.paymenttype);
        q.setParam(QStringLiteral("pkind"), l.kind);
        q.setParam(QStringLiteral("pgiroin"), in ? amount : 0.0);
        q.setParam(QStringLiteral("pgiroout"), in ? 0.0 : amount);
        q.setParam(QStringLiteral("ppaymentref"), l.refpayment);
        q.setParam(QStringLiteral("pcurrtrans"), l.currtrans);
        q.setParam(QStringLiteral("pratedefault"), l.ratedefault);
        q.setParam(QStringLiteral("prateused"), l.rateused);
        q.setParam(QStringLiteral("pdivision"), run.division);
        q.setParam(QStringLiteral("pusercreate"), l.usercreate);
        q.setParam(QStringLiteral("puseredit"), l.useredit);
        q.execSql();
    }
}

// Writes what follows from the amounts: journal, giros, down payments used, and the state of the
// source documents. The rows of an earlier save are removed first, the giros still open and the
// down payments of kind 1, since a new set is inserted below. Source documents come last, when the
// purchase itself stands.
bool tpurchasedocmodule::savepostings()
{
    if (pkind_.isreturn)
        return savereturnpostings();
    tsaverun &run = *run_;
    step("journal");
    dropopengiros();
    {
        kit::SqlQuery dp(QStringLiteral("sqlsupplierdp"), conn_, trans_);
        dp.setSql(QStringLiteral("delete from supplierdp where id=:pid and kind=1"));
        dp.setParam(QStringLiteral("pid"), run.id);
        dp.execSql();
    }
    writedocjournal("str_purchase", "Purchase", run.posting.journal);

    step("giro");
    writegiros(run.posting.giros, false);

    step("downpayment");
    // one row per payment type of the down payments used
    std::map<int, double> used;
    // Two payments of 100 and 50 of the same type become a single row with a credit of 150. The
    // first value of each pair is the payment's position, used to look its type up in run.pays.
    for (const auto &[i, amount] : run.posting.downpayments)
        used[run.pays.at(i).paymenttype] += amount;
    for (const auto &[type, amount] : used) {
        kit::SqlQuery q(QStringLiteral("sqlsupplierdp"), conn_, trans_);
        q.setSql(QStringLiteral(
            "insert into supplierdp (id,division,supplierid,transdate,paymenttype,kind,debit,credit,memo,printed,"
            "currtrans,ratedefault,rateused,usercreate,useredit) values (:pid,:pdivision,:psupplier,:ptransdate,"
            ":ppaymenttype,1,0,:pcredit,:pmemo,1,:pcurrtrans,:pratedefault,:prateused,:pusercreate,:puseredit)"));
        q.setParam(QStringLiteral("pid"), run.id);
        q.setParam(QStringLiteral("pdivision"), run.division);
        q.setParam(QStringLiteral("psupplier"), run.supplier);
        q.setParam(QStringLiteral("ptransdate"), QDateTime(run.stamp.date(), QTime(0, 0)));
        q.setParam(QStringLiteral("ppaymenttype"), type);
        q.setParam(QStringLiteral("pcredit"), amount);
        q.setParam(QStringLiteral("pmemo"), run.memo);
        q.setParam(QStringLiteral("pcurrtrans"), run.currtrans);
        q.setParam(QStringLiteral("pratedefault"), run.ratedefault);
        q.setParam(QStringLiteral("prateused"), run.rateused);
        q.setParam(QStringLiteral("pusercreate"), run.usercreate);
        q.setParam(QStringLiteral("puseredit"), run.useredit);
        q.execSql();
    }

    // the documents taken over, closed unless kept open for more
    if (run.closeorders) {
        // Kind 1 marks an order as used. locksources() then refuses it to other purchases, and
        // lists for users without the right to see used ones leave it out.
        for (const QString &order : run.orders) {
            kit::SqlQuery q(QStringLiteral("sqlupdate"), conn_, trans_);
            q.setSql(QStringLiteral("update ") + L(pkind_.orderstable) +
                     QStringLiteral(" set kind=1 where purchaseid=:pid"));
            q.setParam(QStringLiteral("pid"), order);
            q.execSql();
        }
    }
    // goods receipts are used once their purchase holds their goods
    for (const QString &receipt : run.receiptsin) {
        // Just the receipts new to this purchase are marked here. Those it held before are marked
        // already, and those it gave up were opened again by givebackreceipts().
        kit::SqlQuery q(QStringLiteral("sqlupdate"), conn_, trans_);
        q.setSql(QStringLiteral("update goodsreceipt set kind=1 where purchaseid=:pid"));
        q.setParam(QStringLiteral("pid"), receipt);
        q.execSql();
    }
    return true;
}

// Locks the orders or receipts this document takes over and checks that they are still free, of
// the same supplier and the same division. It also compares the receipts named now with those
// stored, which tells savestock() whose goods to take in and whose to give back. It needs an open
// transaction: the row locks end with it.
bool tpurchasedocmodule::locksources()
{
    tsaverun &run = *run_;
    QStringList storedorders, storedreceipts;
    // What the stored document already holds counts as its own. Its orders are marked as used, by
    // this very purchase, and without this list it could not be saved a second time. The stored
    // row is read because the header in memory may have been changed since.
    if (editingsaved()) {
        kit::SqlQuery q(QStringLiteral("sqlstoredref"), conn_, trans_);
        q.setSql(QStringLiteral("select * from ") + L(family().headertable) +
                 QStringLiteral(" where purchaseid=:pid"));
        q.setParam(QStringLiteral("pid"), run.id);
        q.open();
        storedorders = splitidlist(str(&q, "orderid"));
        if (pkind_.hasgoodsreceipt)
            storedreceipts = splitidlist(str(&q, "goodreceiptid"));
    }
    // held until the save ends: two stations never take one document
    auto lockopen = [&](const char *table, const QStringList &ids, const QStringList &ours) {
        // An empty list has nothing to lock and passes.
        if (ids.isEmpty())
            return true;
        QVariantMap binds;
        const QString in = inlist(QStringLiteral("purchaseid"), ids.join(u';'), QStringLiteral("psrc"), binds);
        kit::SqlQuery q(QStringLiteral("sqlsources"), conn_, trans_);
        q.setSql(QStringLiteral("select purchaseid,kind,supplierid,division from ") + L(table) +
                 QStringLiteral(" where ") + in + QStringLiteral(" for update"));
        bindall(q, binds);
        q.open();
        for (const QString &id : ids) {
            // A document that is gone is answered in the same way as one that is used. One that is
            // used passes just when this purchase held it before.
            if (!q.locate(QStringLiteral("purchaseid"), id) || (integer(&q, "kind") != 0 && !ours.contains(id)))
                return refuse(QStringLiteral("str_documentused"), id);
            if (str(&q, "supplierid") != run.supplier || str(&q, "division") != run.division)
                return refuse(QStringLiteral("str_sourcenotopen"), id);
        }
        return true;
    };
    // With goods receipts the order is the one they came from, named for
    // what it tells: a receipt may have closed it already.
    if (run.receipts.isEmpty() && !lockopen(pkind_.orderstable, run.orders, storedorders))
        return false;
    if (!pkind_.hasgoodsreceipt)
        return true;
    if (!lockopen("goodsreceipt", run.receipts, storedreceipts))
        return false;
    // With R1 and R2 stored and R2 and R3 named now, R3 is taken in, R1 is given back, and R2
    // appears in neither list, so its state is not touched.
    for (const QString &r : run.receipts)
        if (!storedreceipts.contains(r))
            run.receiptsin << r;
    for (const QString &r : storedreceipts)
        if (!run.receipts.contains(r))
            run.receiptsout << r;
    return true;
}

// Puts the goods of these receipts back under the receipts' own numbers and opens them again, from
// the lines stored with each receipt. It is used when a purchase drops a receipt and when the
// purchase is deleted. A unit that can no longer be converted stops it halfway, with earlier
// receipts already written, so a caller has to give up its transaction on false.
bool tpurchasedocmodule::givebackreceipts(const QStringList &receipts)
{
    tstockledger ledger(*conn_);
    for (const QString &receipt : receipts) {
        std::vector<tstockrow> rows;
        QString unit;
        if (!storedreceiptrows(*conn_, receipt, ctx_.units, rows, unit))
            return refuse(QStringLiteral("str_unitnotfound"), unit);
        // Stock rows that the receipt still has are removed before they are written again, so that
        // running this twice does not bring the goods in twice.
        ledger.removedocument(receipt, {stockcode::goodsreceipt});
        ledger.write(rows);
        kit::SqlQuery q(QStringLiteral("sqlupdate"), conn_, trans_);
        q.setSql(QStringLiteral("update goodsreceipt set kind=0 where purchaseid=:pid"));
        q.setParam(QStringLiteral("pid"), receipt);
        q.execSql();
    }
    return true;
}

// A step that broke off may have left stamping_ set. Left so, the handlers would skip their checks
// and user stamps for everything typed afterwards. The unfinished run is dropped with it, so the
// next save starts from a new one.
void tpurchasedocmodule::afterfailedsave()
{
    stamping_ = false;
    run_.reset();
}

void tpurchasedocmodule::aftersave()
{
    stamping_ = false;
    run_.reset();
}

// Renews the kept balances of this document once its rows are written. It reads run_, so it has to
// come before aftersave(), which lets go of it.
bool tpurchasedocmodule::saveothers()
{
    keptbalances::keep(*conn_, keptbalances::tside::purchase, {run_->id});
    return true;
}

// The balances are renewed after the header is gone, for the documents that deletelines() noted.
// That method therefore has to run first; otherwise the list would be that of an earlier deletion.
void tpurchasedocmodule::deleteheader(const QString &id)
{
    tdocmodule::deleteheader(id);
    keptbalances::keep(*conn_, keptbalances::tside::purchase, deletingdocuments_);
}

// The documents whose balances are touched are noted before the rows are deleted, while those rows
// can still be found. Then the giros not yet accepted and the down payment rows of kind 1 go, the
// same ones that a save writes; accepted giros stay.
void tpurchasedocmodule::deletelines(const QString &id)
{
    deletingdocuments_ = keptbalances::documentsof(*conn_, keptbalances::tside::purchase, {id});
    tdocmodule::deletelines(id);
    for (const char *sql : {"delete from suppliergiro where transid=:pid and accepted=0",
                            "delete from supplierdp where id=:pid and kind=1"}) {
        kit::SqlQuery q(QStringLiteral("sqldelete"), conn_, trans_);
        q.setSql(L(sql));
        q.setParam(QStringLiteral("pid"), id);
        q.execSql();
    }
    // the invoice this return settled is open again
    if (pkind_.isreturn)
        tdmsupplierbalancemo(conn_, trans_).cancelpaidinfull(id);
}

bool tpurchasedocmodule::deletechecksafter()
{
    // the goods receipts it was made from hold their goods again and are open
    return !pkind_.hasgoodsreceipt || givebackreceipts(splitidlist(str(sqlpurchase, "goodreceiptid")));
}

// Tells whether goods of this purchase may have been drawn at or after its moment. Lots taken over
// from goods receipts can still be named by the receipt's number in stock, so both the purchase's
// and the receipts' numbers are searched. Empty entries are taken out first, as they would match
// rows that have no reference.
bool tpurchasedocmodule::consumedlater() const
{
    if (!pkind_.receivesgoods || !hasrow(sqlpurchase))
        return false;
    QStringList refs{str(sqlpurchase, "purchaseid")};
    refs << splitidlist(str(sqlpurchase, "goodreceiptid"));
    refs.removeAll(QString());
    if (refs.isEmpty())
        return false;
    QVariantMap binds;
    const QString in = inlist(QStringLiteral("reference"), refs.join(u';'), QStringLiteral("pref"), binds);
    kit::SqlQuery q(QStringLiteral("sqlconsumed"), conn_, trans_);
    // Moments are compared as text down to the second, so a draw in the same second as the
    // purchase counts as later. One row is enough to answer.
    q.setSql(QStringLiteral("select transid from inventory where transtype=3 and ") + in +
             QStringLiteral(" and date_format(transdate,'%Y%m%d%H%i%s')>=:pdate limit 1"));
    bindall(q, binds);
    q.setParam(QStringLiteral("pdate"), documentmoment().toString(QStringLiteral("yyyyMMddHHmmss")));
    q.open();
    return !q.isEmpty();
}

// True as well for documents that bring in no lots and for one that has no number yet, since
// nothing can have been drawn from those.
bool tpurchasedocmodule::lotsuntouched()
{
    clearresult();
    if (!pkind_.receivesgoods || pkind_.isreturn || !hasrow(sqlpurchase))
        return true;
    const QString id = documentid();
    return id.isEmpty() || nolotsdrawn(id);
}

// Refuses a deletion that would pull the ground from under other documents. Drawn lots are looked
// at first and end the check; after that the documents that refer to this one are gathered from
// all tables and named together, so the user sees the whole list at once.
bool tpurchasedocmodule::deletechecks()
{
    const QString id = documentid();
    if (pkind_.isreturn)
        return true; // nothing stands on a return
    if (pkind_.receivesgoods && !id.isEmpty()) {
        // goods another document already drew from this purchase's lots
        if (!nolotsdrawn(id))
            return false;
    }
    if (id.isEmpty())
        return true;
    // Returns against it, and payments and expenses entered with other
    // documents, stand on it: they are named, never removed with it (a
    // payment document may pay other invoices as well).
    const tdocfamily &f = family();
    // A purchase's own rows carry its own number in purchaseidref, hence the second condition in
    // each query: without it a purchase would be found linked to itself and could not be deleted.
    // A family without a payment or expense table skips that query.
    QStringList sql;
    if (pkind_.receivesgoods)
        sql << QStringLiteral("select purchaseid from ") + L(f.headertable) +
                   QStringLiteral(" where purchaseidref=:pid and purchaseid<>:pid and kind=1");
    for (const char *table : {f.paymenttable, f.expensetable})
        if (table)
            sql << QStringLiteral("select purchaseid from ") + L(table) +
                       QStringLiteral(" where purchaseidref=:pid and purchaseid<>:pid");
    QStringList linked;
    for (const QString &text : sql) {
        kit::SqlQuery q(QStringLiteral("sqllinked"), conn_, trans_);
        q.setSql(text);
        q.setParam(QStringLiteral("pid"), id);
        q.open();
        for (q.first(); !q.eof(); q.next())
            linked << str(&q, "purchaseid");
    }
    linked.removeDuplicates();
    if (!linked.isEmpty())
        return refuse(QStringLiteral("str_linkedtrans"), linked.join(QStringLiteral(", ")));
    return true;
}

bool tpurchasedocmodule::deletedocument(const QString &total)
{
    clearresult();
    if (pkind_.isreturn)
        return tdocmodule::deletedocument(
            {str(sqlpurchase, "supplierid"), str(sqlpurchase, "purchaseidref"), total});
    return tdocmodule::deletedocument({str(sqlpurchase, "supplierid"), total});
}

// Taking earlier documents over

QStringList tpurchasedocmodule::storedsources(const char *column) const
{
    // Reads the list from the database and not from the header, which may have been changed on
    // screen. The takeover passes it on as the document's own, so that orders or receipts it
    // already holds are not refused as used. A new document holds none, and neither does a family
    // without such a column.
    if (!editingsaved() || !sqlpurchase->findField(L(column)))
        return {};
    kit::SqlQuery q(QStringLiteral("sqlstoredref"), conn_, trans_);
    q.setSql(QStringLiteral("select ") + L(column) + QStringLiteral(" as ref from ") + L(family().headertable) +
             QStringLiteral(" where purchaseid=:pid"));
    q.setParam(QStringLiteral("pid"), documentid());
    q.open();
    return q.isEmpty() ? QStringList() : splitidlist(str(&q, "ref"));
}

// Turns the outcome of reading a source into a message and an answer for the form. Not found is
// returned without a message here, which leaves it to the caller to tell the user.
tdocentry tpurchasedocmodule::refusesource(int state, const QString &id)
{
    using ts = tpurchasesources::tstate;
    switch (static_cast<ts>(state)) {
    case ts::used:
        refuse(QStringLiteral("str_sourceused"), id);
        return tdocentry::refused;
    case ts::otherparty:
        refuse(QStringLiteral("str_sourcenotopen"), id);
        return tdocentry::refused;
    case ts::notaccepted:
        refuse(QStringLiteral("str_dpnotaccepted"), id);
        return tdocentry::refused;
    case ts::notfound:
        return tdocentry::notfound;
    case ts::done:
        break;
    }
    return tdocentry::ok;
}

// Adds one line from an earlier document. append() fills the defaults of a new line first, and
// what the source has is written over them; an empty memo thus keeps the dash. With reward false,
// ds has to be sqlpurchasedetail, because calcdisc() works on that dataset whatever is passed
// here.
void tpurchasedocmodule::appendsourceline(kit::SqlQuery *ds, const tsourceline &l, bool reward)
{
    ds->append();
    setfield(ds, "productid", l.productid);
    setfield(ds, "productname", l.name);
    setfield(ds, "departement", l.departement);
    setfield(ds, "snproduct", l.snproduct);
    // An invalid date is not written, so the line's expiry stays empty instead of holding a date
    // that is none.
    if (l.expireddate.toDate().isValid())
        setfield(ds, "expireddate", l.expireddate);
    setfield(ds, "taxid", l.taxid);
    setfield(ds, qty_, l.qty);
    setfield(ds, "unit", l.unit);
    setfield(ds, "price", l.price);
    if (!l.memo.isEmpty())
        setfield(ds, "memo", l.memo);
    if (reward) {
        // reward goods come free; their tax is the document's
        const double gross = l.price * l.qty;
        setfield(ds, "grossamount", gross);
        double tax = 0;
        if (sqltaxes->active() && sqltaxes->locate(QStringLiteral("id"), l.taxid)) {
            tpurchasetax t;
            t.percent = num(sqltaxes, "percent");
            t.inclusive = integer(sqltaxes, "inclusive") != 0;
            tax = purchaselineamounts(1, gross, 0, &t, 0).tax;
        }
        setfield(ds, tax_, tax);
        setfield(ds, "netamount", gross + tax);
    } else {
        setfield(ds, "percentdisc", l.percentdisc);
        // Discount, tax and net are worked out anew from the source's price, quantity and discount
        // text, not copied, so the line agrees with the taxes as they are now. Product, quantity
        // and tax id must be on the row by then.
        calcdisc(); // discount amount and gross from the text, then tax and net
    }
    postorcancel(ds);
}

// Goods and rewards are each replaced as a whole, but just when the source has some. A source
// without reward lines leaves those already entered alone.
void tpurchasedocmodule::takelines(const tpurchasesources &src)
{
    if (!src.lines.empty()) {
        clearrows(sqlpurchasedetail);
        for (const tsourceline &l : src.lines)
            appendsourceline(sqlpurchasedetail, l, false);
    }
    if (!src.rewards.empty()) {
        clearrows(sqlRewardDetail);
        for (const tsourceline &l : src.rewards)
            appendsourceline(sqlRewardDetail, l, true);
    }
}

// Replaces the payments with the down payments of the source, marked as kind 2 so that the user
// cannot change them later. The flag is needed for clearrows(): an earlier takeover may have left
// rows of kind 2, which the BeforeDelete handler would otherwise protect. Currency and rates come
// from the header when a row is appended, so the header has to be filled before this runs.
void tpurchasedocmodule::takepayments(const tpurchasesources &src)
{
    const QScopedValueRollback<bool> rewriting(rewritingpayments_, true);
    if (!src.payments.empty()) {
        clearrows(sqlpaymentdetail);
        for (const tpurchasepaysource &p : src.payments) {
            sqlpaymentdetail->append();
            setfield(sqlpaymentdetail, "kind", 2);
            setfield(sqlpaymentdetail, "paymenttype", p.paymenttype);
            setfield(sqlpaymentdetail, amount_, p.debit);
            setfield(sqlpaymentdetail, "duedate", p.duedate);
            setfield(sqlpaymentdetail, "accepted", p.accepted);
            setfield(sqlpaymentdetail, "refpayment", p.refpayment);
            setfield(sqlpaymentdetail, "discountpercent", p.discountpercent);
            sqlpaymentdetail->post();
        }
    }
}

// Fills this document from one or more orders, or from requisitions when it is an order itself.
// Nothing is changed until all sources have been read and accepted, so a refusal leaves the screen
// as it was. The header goes first and the lines, taxes, expenses, payments and points follow,
// since new rows copy number, currency, rates and moment from it.
tdocentry tpurchasedocmodule::takeoverorders(const QString &text)
{
    clearresult();
    kit::SqlQuery *h = sqlpurchase;
    const QStringList ids = splitidlist(text);
    // Once goods receipts are named, orders are not taken over as well: the receipts already bring
    // the goods, and both together would enter them twice.
    if (ids.isEmpty() || pkind_.isreturn || (pkind_.hasgoodsreceipt && !str(h, "goodreceiptid").isEmpty()))
        return tdocentry::empty;
    const bool requisitions = !pkind_.receivesgoods;
    tpurchasetaker taker;
    taker.division = str(h, "division");
    taker.supplier = str(h, "supplierid");
    taker.ours = storedsources("orderid");
    taker.ratetoused = ratetoused_;
    taker.units = ctx_.units;
    const tpurchasesources src = readpurchasesources(
        *conn_, requisitions ? tpurchasesourcekind::requisitions : tpurchasesourcekind::orders, ids, taker);
    if (src.state != tpurchasesources::tstate::done)
        return refusesource(static_cast<int>(src.state), src.refused);
    if (!h->editing())
        h->edit();
    auto hv = [&src](const char *c) { return src.header.value(L(c)); };
    // The list is kept in one field, joined with semicolons, and splitidlist() takes it apart
    // again at the save and when the document is read back.
    setfield(h, "orderid", ids.join(u';'));
    setfield(h, "currtrans", hv("currtrans"));
    setfield(h, "supplierid", hv("supplierid"));
    setfield(h, "memo", hv("memo"));
    if (!requisitions) {
        for (const char *c : {"purchasetype", "earlydiscdays", "earlydiscvalue", "duedays", "purchaser", "shipment",
                              "ratedefault", "rateused"})
            setfield(h, c, hv(c));
        setfield(h, "purchasepercentdisc", hv("purchasepercentdisc"));
        setfield(h, "purchasevaluedisc", hv("purchasevaluedisc"));
        // Comes after the new rates and before the lines, so that rows which stay, such as
        // expenses the order has none of, also move to the order's currency.
        convertcurrency();
    }
    takelines(src);
    if (!src.extras.empty()) {
        clearrows(sqlextratax);
        for (const tpurchaseextrasource &x : src.extras) {
            sqlextratax->append();
            setfield(sqlextratax, "productid", x.productid);
            setfield(sqlextratax, qty_, x.qty);
            setfield(sqlextratax, "unit", x.unit);
            setfield(sqlextratax, "grossamount", x.gross);
            setfield(sqlextratax, "taxid", x.taxid);
            setfield(sqlextratax, tax_, x.tax);
            sqlextratax->post();
        }
    }
    if (!src.expenses.empty()) {
        clearrows(sqlexpensesdetail);
        for (const tpurchaseexpensesource &e : src.expenses) {
            sqlexpensesdetail->append();
            setfield(sqlexpensesdetail, "purchaseexpid", e.expenseid);
            setfield(sqlexpensesdetail, amount_, e.debit);
            if (!e.memo.isEmpty())
                setfield(sqlexpensesdetail, "memo", e.memo);
            sqlexpensesdetail->post();
        }
    }
    // Payments come after the lines and expenses here, when the total they are set against is
    // already that of the new document.
    takepayments(src);
    if (!requisitions) {
        // No points, or points of 0, clear the row, as BeforePost would break off the post of an
        // empty one. Otherwise the one existing row is reused, so the document does not end up
        // with two.
        if (!src.points || !(*src.points != 0)) { // no row without points
            clearrows(sqlpoint);
        } else {
            if (sqlpoint->isEmpty())
                sqlpoint->append();
            else
                sqlpoint->edit();
            setfield(sqlpoint, point_, *src.points);
            setfield(sqlpoint, "supplier", str(h, "supplierid"));
            sqlpoint->post();
        }
    }
    emit totalschanged();
    return tdocentry::ok;
}

// Fills a purchase from goods receipts whose goods are in stock already. As with orders, nothing
// changes before the sources are accepted. The receipts are recorded on the header just by number;
// it is the save that moves their stock over to the purchase and marks them as used.
tdocentry tpurchasedocmodule::takeoverreceipts(const QString &text)
{
    clearresult();
    kit::SqlQuery *h = sqlpurchase;
    const QStringList ids = splitidlist(text);
    if (ids.isEmpty() || !pkind_.hasgoodsreceipt)
        return tdocentry::empty;
    tpurchasetaker taker;
    taker.division = str(h, "division");
    taker.supplier = str(h, "supplierid");
    taker.ours = storedsources("goodreceiptid");
    taker.units = ctx_.units;
    const tpurchasesources src = readpurchasesources(*conn_, tpurchasesourcekind::receipts, ids, taker);
    if (src.state != tpurchasesources::tstate::done)
        return refusesource(static_cast<int>(src.state), src.refused);
    if (!h->editing())
        h->edit();
    auto hv = [&src](const char *c) { return src.header.value(L(c)); };
    setfield(h, "goodreceiptid", ids.join(u';'));
    setfield(h, "currtrans", hv("currtrans"));
    setfield(h, "supplierid", hv("supplierid"));
    setfield(h, "shipment", hv("shipment"));
    setfield(h, "memo", hv("memo"));
    // the goods came in with the receipt: the purchase takes its moment
    setfield(h, "purchasedate", hv("purchasedate"));
    // Set ahead of the payments and lines below, because their BeforePost handler stamps each row
    // with the header's moment as it then is.
    setfield(h, "purchasetime", hv("purchasetime"));
    if (!src.orderid.isEmpty())
        setfield(h, "orderid", src.orderid);
    takepayments(src);
    takelines(src);
    emit totalschanged();
    return tdocentry::ok;
}
