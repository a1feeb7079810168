/*
 * Runs the entry of a sales document: a header set, a line set and side sets for rewards, extra
 * tax, expenses, payments and points, opened together by the document's number. A value entered
 * goes into the line, grosschanged and calctax derive discount, gross, tax and net from it,
 * posting fires the hooks that keep the summaries and the extra-tax base, and getsummary rebuilds
 * the totals from the lines. The product, place and serial lookups are shared state that has to
 * stand on the current line; followline brings them there before the entry rules read them.
 * Several kinds of document use the same code, with table and column names taken from mode_.family
 * and the differences from the flags of mode_. An entry begins with newdocument or startedit,
 * which clear what the last document left behind, and a cancelled one ends in aftercancel.
 */
#include "sales/engine/salesdocmodule.h"
#include "sales/engine/stockcheck.h"

#include "app/dmcustomerbalance.h"
#include "app/keptcounts.h"
#include "app/logtransactions.h"
#include "app/productquery.h"
#include "app/texthelpers.h"
#include "dataentry/engine/unsaved.h"
#include "dataentry/engine/divisioncounter.h"
#include "ledger/stock/serialstock.h"
#include "ledger/stock/stockledger.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "sales/engine/fieldvalues.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace {

using namespace salesfields;

const char *const customercolumns =
    "id,name,customergroup,address,shipto,telephone,faximile,mobilephone,category,contactperson,religion,birthdate,"
    "sex,email,website,country,creditlimit,creditlimittype,registerdate,activeuntil,taxid,taxiddate,taxable,"
    "termofpayment,isactive,defsalesmanid,salesdiscrules,salesproductrewardrules,salespointrewardrules,"
    "paymentdiscrules,receivableacc,salesdiscacc,rewardacc,downpaymentacc,point,pricelevel";

// The customer statement's columns, the picture last when pictures are shown.
QString customerselect(bool picture)
{
    return QString::fromLatin1(customercolumns) + (picture ? QStringLiteral(",image") : QString());
}

// A code matches a product by its id or by its alias, so the row found may carry another id than
// the one typed; checkproduct and enterproduct go on with the row's id. A statement from
// ctx_.productsql takes the place of this one and has to keep the :pid parameter, which
// lookupproduct sets.
const char *const defaultproductsql =
    "select a.* from product a where a.isactive=1 and (a.id=:pid or a.aliasid=:pid)";

// A ";"-separated list right as "in" list parameters :<prefix>0, :<prefix>1 ...
QString inlist(const QString &column, const QString &list, const QString &prefix, QVariantMap &binds)
{
    // With column "id", list "A; B" and prefix "pdiv" the result is "id in (:pdiv0,:pdiv1)", with
    // pdiv0 bound to "A" and pdiv1 to "B", the blank trimmed off. The ids travel as parameters and
    // do not enter the statement's text.
    const QStringList ids = list.split(u';', Qt::SkipEmptyParts);
    // An empty list means no restriction, not an empty result: the caller gets an empty text and
    // must leave the whole condition out, the "and" before it included.
    if (ids.isEmpty())
        return {};
    QStringList names;
    for (int i = 0; i < ids.size(); ++i) {
        const QString p = prefix + QString::number(i);
        names << QStringLiteral(":") + p;
        binds.insert(p, ids.at(i).trimmed());
    }
    return column + QStringLiteral(" in (") + names.join(u',') + QStringLiteral(")");
}

// Parameters go in by name. Lists that share one statement need different prefixes, as the second
// would otherwise overwrite the first one's entries in the map.
void bindall(kit::SqlQuery &q, const QVariantMap &binds)
{
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.setParam(it.key(), it.value());
}

} // namespace

// The queries share one connection and one transaction, so what a save writes through them stands
// or falls together. The context is moved into an object the base class holds; ctx_ is a reference
// to that same object, so there is no second copy to keep in step.
tsalesdocmodule::tsalesdocmodule(const tsalesmode &mode, kit::tmysqlconnection *connection,
                                 kit::SqlTransaction *transaction, tsalescontext context, QObject *parent)
    : tdocmodule(mode, connection, transaction, std::make_shared<tsalescontext>(std::move(context)), parent),
      sqlsales(new kit::SqlQuery(QStringLiteral("sqlsales"), connection, transaction, this)),
      sqlsalescount(new kit::SqlQuery(QStringLiteral("sqlsalescount"), connection, transaction, this)),
      sqlsalesdetail(new kit::SqlQuery(QStringLiteral("sqlsalesdetail"), connection, transaction, this)),
      sqlRewardDetail(new kit::SqlQuery(QStringLiteral("sqlRewardDetail"), connection, transaction, this)),
      sqlextratax(new kit::SqlQuery(QStringLiteral("sqlextratax"), connection, transaction, this)),
      sqlexpensesdetail(new kit::SqlQuery(QStringLiteral("sqlexpensesdetail"), connection, transaction, this)),
      sqlpaymentdetail(new kit::SqlQuery(QStringLiteral("sqlpaymentdetail"), connection, transaction, this)),
      sqlpoint(new kit::SqlQuery(QStringLiteral("sqlpoint"), connection, transaction, this)),
      sqlinvoiceno(new kit::SqlQuery(QStringLiteral("sqlinvoiceno"), connection, transaction, this)),
      sqldivision(new kit::SqlQuery(QStringLiteral("sqldivision"), connection, transaction, this)),
      sqldepartement(new kit::SqlQuery(QStringLiteral("sqldepartement"), connection, transaction, this)),
      sqlcustomer(new kit::SqlQuery(QStringLiteral("sqlcustomer"), connection, transaction, this)),
      sqlSerialNumber(new kit::SqlQuery(QStringLiteral("sqlSerialNumber"), connection, transaction, this)),
      sqlsalesman(new kit::SqlQuery(QStringLiteral("sqlsalesman"), connection, transaction, this)),
      sqlBillTo(new kit::SqlQuery(QStringLiteral("sqlBillTo"), connection, transaction, this)),
      sqlguide(new kit::SqlQuery(QStringLiteral("sqlguide"), connection, transaction, this)),
      sqlfindproduct(new kit::SqlQuery(QStringLiteral("sqlfindproduct"), connection, transaction, this)),
      sqlcheckstock(new kit::SqlQuery(QStringLiteral("sqlcheckstock"), connection, transaction, this)),
      sqltaxes(new kit::SqlQuery(QStringLiteral("sqltaxes"), connection, transaction, this)),
      sqlcurrency(new kit::SqlQuery(QStringLiteral("sqlcurrency"), connection, transaction, this)),
      sqlsalesgroup(new kit::SqlQuery(QStringLiteral("sqlsalesgroup"), connection, transaction, this)),
      sqlSalesGroupSN(new kit::SqlQuery(QStringLiteral("sqlSalesGroupSN"), connection, transaction, this)),
      sqllistinv(new kit::DataSet(QStringLiteral("sqllistinv"), this)),
      sqlpayments(new kit::SqlQuery(QStringLiteral("sqlpayments"), connection, transaction, this)),
      sqlexpenses(new kit::SqlQuery(QStringLiteral("sqlexpenses"), connection, transaction, this)),
      sqlDP(new kit::SqlQuery(QStringLiteral("sqlDP"), connection, transaction, this)),
      sqlfindproduct2(new kit::SqlQuery(QStringLiteral("sqlfindproduct2"), connection, transaction, this)),
      sqlcheckstock2(new kit::SqlQuery(QStringLiteral("sqlcheckstock2"), connection, transaction, this)), mode_(mode),
      ctx_(static_cast<tsalescontext &>(tdocmodule::context()))
{
    const tdocfamily &f = *mode_.family;
    // The header and line sets wait in their caches for the save.
    sqlsales->setSql(listsql());
    // The table and key tell the header set which row a changed header is written back to; both
    // differ by document family, so neither may be written out as a fixed name here.
    sqlsales->setUpdateTable(L(f.headertable));
    sqlsales->setKeyFields(L(f.idcolumn));
    // A delivery order's save writes what it changed: its used mark is the
    // sales document's that takes it, never this one's.
    sqlsales->setUpdateChangedOnly(mode_.isdelivery);
    // The lines write back through their own insert, update and delete statements, while the
    // reward and extra-tax sets name a table and the key transid. A column added to the lines
    // therefore has to be added to the family's statements as well.
    sqlsalesdetail->setSql(salesdetailsql(f));
    sqlsalesdetail->setInsertSql(salesdetailinsertsql(f));
    sqlsalesdetail->setBatchInserts(true); // a document's new lines in one statement
    sqlsalesdetail->setUpdateSql(salesdetailupdatesql(f));
    sqlsalesdetail->setDeleteSql(salesdetaildeletesql(f));
    sqlRewardDetail->setSql(salesrewardsql(f));
    sqlRewardDetail->setUpdateTable(L(f.rewardtable));
    sqlRewardDetail->setKeyFields(QStringLiteral("transid"));
    sqlextratax->setSql(salesextrataxsql(f));
    sqlextratax->setUpdateTable(L(f.extrataxtable));
    sqlextratax->setKeyFields(QStringLiteral("transid"));
    sqlexpensesdetail->setSql(salesexpensessql(f));
    sqlpaymentdetail->setSql(salespaymentssql(f));
    sqlpoint->setSql(salespointsql(f));
    sqlinvoiceno->setSql(salesinvoicenosql(f));
    sqlsalesgroup->setSql(salesgroupsql(f));
    sqlSalesGroupSN->setSql(salesgroupsnsql(f));
    // This statement holds before any customer is entered. entercustomer replaces it with one that
    // also limits the customer groups to those the user may see, and binds the group list with it.
    sqlcustomer->setSql(QStringLiteral("select ") + customerselect(ctx_.showpicture) +
                        QStringLiteral(" from customer where id=:pid and isactive=1"));
    sqlsalesman->setSql(QStringLiteral("select * from salesman where id=:pid and isactive=1"));
    {
        // The two switches are built into the statement's text once, so a switch changed while
        // this object lives does not reach the list. The parameters are bound in opensnlist, which
        // gives a return a different set of them than the other kinds.
        const QString exclusion = stockexclusion(ctx_.salesordertoinventory, ctx_.protectbeforepurchase);
        sqlSerialNumber->setSql(serialstocksql(exclusion, tserialgroup::expiryvalue));
        sqlSerialNumber->setReadOnly(true);
    }
    // Unlike the customer lookup this one does not ask for isactive=1, so the bill-to of a stored
    // document is still found after that customer was made inactive.
    sqlBillTo->setSql(QStringLiteral("select ") + L(customercolumns) +
                      QStringLiteral(",image from customer where id=:pid"));
    sqlguide->setSql(
        QStringLiteral("select id,name,description from customerguide where customerid=:pid order by id"));
    sqlfindproduct->setSql(ctx_.productsql.isEmpty() ? L(defaultproductsql) : ctx_.productsql);
    // The row of a product at one division and departement. When there is one, its prices and
    // discounts go before those of the product row; see pricesourceset.
    sqlcheckstock->setSql(QStringLiteral("select * from productmanagement where productid=:pproductid and "
                                         "divisionid=:pdivisionid and departementid=:pdepartementid"));
    // The percent as the database writes it: "12.5" whole, not cut to a width.
    sqltaxes->setSql(QStringLiteral("select id,concat(name,' (',cast(percent as char),'%)') as name1,percent,"
                                    "inclusive from taxes order by id"));
    sqlcurrency->setSql(QStringLiteral("select * from currencies where isactive=1 order by id"));
    sqldepartement->setSql(
        QStringLiteral("select id,name from departement where (isactive=1) and division=:pdivision order by id"));

    // An in-memory set without a statement. entercustomer hands it to the balance count when the
    // customer's limit is a number of invoices, and then reads how many rows it received.
    for (const char *name : {"salesid", "currtrans"})
        sqllistinv->addField(L(name), kit::FieldType::String, 30);
    sqllistinv->addField(QStringLiteral("salesdate"), kit::FieldType::Date);
    sqllistinv->addField(QStringLiteral("duedate"), kit::FieldType::Date);
    for (const char *name : {"earlydiscdays", "duedays"})
        sqllistinv->addField(L(name), kit::FieldType::Integer);
    for (const char *name : {"earlydiscvalue", "brutto", "tax", "balance", "ratedefault", "rateused"})
        sqllistinv->addField(L(name), kit::FieldType::Float);

    sqlsales->BeforePost = [this](kit::DataSet &ds) {
        // a return's reference is the invoice it returns
        // a return's reference is the invoice it returns, or its own number
        if (!mode_.isreturn || !perinvoice_)
            setfield(&ds, "salesidref", ds.fieldByName(QStringLiteral("salesid"))->value());
        // A reference nobody filled in is stored as empty text instead of null, so that having no
        // order or delivery order has one form in the table. The lookup by findField allows for
        // families whose header lacks the column.
        for (const char *c : {"shipto", "orderid", "deliveryorderid"})
            if (kit::Field *fl = ds.findField(L(c)); fl && fl->isNull())
                fl->setAsString(QString());
        // a return without an invoice bills its customer
        if (mode_.isreturn && (!perinvoice_ || str(&ds, "billto").isEmpty()))
            setfield(&ds, "billto", str(&ds, "customerid"));
        stampuser(ds);
    };
    sqlpayments->setSql(QStringLiteral("select id,name,kind,paymentacc,cashdiscacc,expenseacc,defexpense from paymenttype "
                                       "order by id"));
    sqlexpenses->setSql(QStringLiteral("select id,name,salesexpacc from salesexpenses order by id"));
    sqlsalesdetail->BeforePost = [this](kit::DataSet &ds) {
        if (stamping_)
            return; // the save stamps lines it has already accepted
        // A line without a product or with quantity 0 is dropped without a message: postline
        // catches the silent abort and returns false. The test also has to stand before the cost
        // check, which divides by the quantity.
        if (str(&ds, "productid").isEmpty() || num(&ds, mode_.family->qtycolumn) == 0)
            kit::abortAction();
        // The cost check reads the product and place lookups through pricesource, and these may
        // still stand on another line when the post comes from the grid.
        followline();
        if (mode_.belowcostright && !righton(L(mode_.belowcostright))) {
            // Cost and selling price compared alike, both without tax.
            const double qty = num(&ds, mode_.family->qtycolumn);
            const QVariantMap source = pricesource();
            const double cost =
                salescostbound(source.value(QStringLiteral("netpurchase")).toDouble(), currencyfactor_,
                               getunitratio(ctx_.units, str(&ds, "unit"), str(sqlfindproduct, "defunit")));
            // The price compared is the one per unit after the line's discount. With a gross of
            // 200, a discount of 20 and a quantity of 2 it is 90, so a cost bound of 95 refuses
            // the line and one of 90 lets it pass.
            const double price = (num(&ds, "grossamount") - num(&ds, "valuedisc")) / qty;
            if (cost > price) {
                setmessage(QStringLiteral("str_belowcostprice"));
                kit::abortAction();
            }
        }
        // The line carries the date and time of the document, not the moment it was typed, so a
        // line added later to an older document is dated with that document.
        ds.fieldByName(QStringLiteral("transdate"))->setAsDateTime(QDateTime(documentdate(), documenttime()));
        stampuser(ds);
    };
    hooklinedelete();
    hooklinesteps();
    hookextratax();
    setuppayments();
    setuprewards();
    if (mode_.isreturn)
        setupreturns();
    // Without a connection there is no tax counter, and the methods that use it test for that:
    // formattaxnumber returns an empty text, givebacktaxnumber returns false and drawtaxnumber
    // throws.
    if (conn_) {
        taxcounter_ = std::make_unique<tdivisioncounter>(*conn_);
        taxcounter_->setchangelog(ctx_.generallog);
    }
    balances_ = std::make_unique<tdmcustomerbalancemo>(conn_, trans_);
}

// Defined here, where the types of the owned counter and balance objects are complete.
tsalesdocmodule::~tsalesdocmodule() = default;

QString tsalesdocmodule::listright(const QString &id) const { return right(id).toString().trimmed(); }

// These six sets are also named in newdocument, showdetail and aftercancel. A sub-table added to
// the document has to be added in all four places, or rows of the last document stay in its cache.
std::vector<kit::DataSet *> tsalesdocmodule::details() const
{
    return {sqlsalesdetail, sqlRewardDetail, sqlextratax, sqlexpensesdetail, sqlpaymentdetail, sqlpoint};
}

void tsalesdocmodule::setmessage(const QString &key)
{
    tdocresult &r = resultref();
    // The key is copied into the list before the detail is cleared, and the order matters:
    // choosedivision passes the result's own detail text as the key, and clearing first could
    // empty it.
    r.keys = key.isEmpty() ? QStringList() : QStringList{key};
    r.detail.clear();
    r.focus.clear();
}

void tsalesdocmodule::setvariable(const QString &name, const QVariant &value)
{
    if (ctx_.setvariable)
        ctx_.setvariable(name, value);
}

// Builds the lists the window chooses from, with the user's rights worked into the statements.
// Calling it again picks up changed rights. The departement set gets its new statement here but
// stays closed; choosedivision opens it once a division is known.
void tsalesdocmodule::openlists()
{
    QVariantMap binds;
    QString where = inlist(QStringLiteral("id"), listright(QStringLiteral("003001")), QStringLiteral("pdiv"), binds);
    sqldivision->close();
    sqldivision->setSql(QStringLiteral("select id,description,frmsalesid,frmtaxid,salesidno,taxidno,frmsalesorderid,"
                                       "salesorderidno,frmsalesquoteid,salesquoteidno,acumsalesdisc,"
                                       "updlastsalesmanidtocust from division where isgroup=0") +
                        (where.isEmpty() ? QString() : QStringLiteral(" and ") + where) +
                        QStringLiteral(" order by id"));
    bindall(*sqldivision, binds);
    sqldivision->open();
    // the departements of a division are those the user may use (right
    // "004001"; empty: all of them)
    QVariantMap depbinds;
    const QString deps =
        inlist(QStringLiteral("id"), listright(QStringLiteral("004001")), QStringLiteral("pdep"), depbinds);
    // The division is read before the statement is replaced and bound again afterwards, so the
    // departement list does not lose the division it belonged to.
    const QVariant division = sqldepartement->paramValue(QStringLiteral("pdivision"));
    sqldepartement->close();
    sqldepartement->setSql(QStringLiteral("select id,name from departement where (isactive=1) and "
                                          "(division=:pdivision)") +
                           (deps.isEmpty() ? QString() : QStringLiteral(" and (") + deps + u')') +
                           QStringLiteral(" order by id"));
    bindall(*sqldepartement, depbinds);
    sqldepartement->setParam(QStringLiteral("pdivision"), division);
    sqltaxes->close();
    sqltaxes->open();
    sqlcurrency->close();
    sqlcurrency->open();
    sqltaxesextra->close();
    sqltaxesextra->open();
}

// The one source of the list's conditions, used for the rows and for their count so that both
// speak of the same documents. For kind 3, own documents and two divisions the text is " where
// kind=3 and (usercreate=:puser or useredit=:puser) and division in (:pdivision0,:pdivision1)".
// Without any condition it stays empty.
tsalesdocmodule::tlistconditions tsalesdocmodule::listconditions() const
{
    tlistconditions c;
    QStringList terms;
    // The kind is left open where the mode lists used documents and the user holds the right to
    // them. c.kind then keeps its starting value, and countsql reads a value below 0 as every
    // kind.
    if (!(mode_.listsused && righton(salesright(mode_, mode_.usedlistitem)))) {
        c.kind = mode_.listkind;
        terms << QStringLiteral("kind=%1").arg(mode_.listkind);
    }
    if (!righton(salesright(mode_, "002"))) {
        c.ownonly = true;
        terms << QStringLiteral("(usercreate=:puser or useredit=:puser)");
        c.binds.insert(QStringLiteral("puser"), ctx_.userid);
    }
    // The division filter needs both this right and a non-empty list under "003002"; with either
    // one missing, documents of all divisions are listed. The first entry of that same list is
    // what newdocument presets as the division.
    if (righton(QStringLiteral("003003"))) {
        c.divisions = inlist(QStringLiteral("division"), listright(QStringLiteral("003002")),
                             QStringLiteral("pdivision"), c.binds);
        if (!c.divisions.isEmpty())
            terms << c.divisions;
    }
    if (!terms.isEmpty())
        c.where = QStringLiteral(" where ") + terms.join(QStringLiteral(" and "));
    return c;
}

// A list of every user's documents of one kind (or of every kind, where all
// are kept) reads the count kept with the documents; the user's own
// documents are counted.
QString tsalesdocmodule::countsql() const
{
    const tlistconditions c = listconditions();
    const QString table = L(mode_.family->headertable);
    // The kept count is used only when ownonly is off, and then c.binds holds no :puser either. So
    // the one map that doclist returns fits both the count and the list statement.
    if (!c.ownonly && (c.kind >= 0 ? keptcounts::kept(table, c.kind) : keptcounts::everykind(table)))
        return keptcounts::countsql(table, c.kind, c.divisions);
    return QStringLiteral("select count(*) as total from ") + table + c.where;
}

QString tsalesdocmodule::listsql() const
{
    const tdocfamily &f = *mode_.family;
    // Date and time put the newest document last; the id settles the order of documents with the
    // same date and time, so their rows do not change places between two openings.
    return L(mode_.listsql) + listconditions().where + QStringLiteral(" order by ") + L(f.datecolumn) + u',' +
           L(f.timecolumn) + u',' + L(f.idcolumn);
}

void tsalesdocmodule::openlist()
{
    const tlistconditions c = listconditions();
    sqlsales->close();
    sqlsales->setSql(listsql());
    bindall(*sqlsales, c.binds);
    sqlsales->open();
}

// Falls back to today when no header is open or its date is not valid, so callers can stamp lines
// and bind parameters without a test of their own.
QDate tsalesdocmodule::documentdate() const
{
    const QDate d = sqlsales->active() ? sqlsales->fieldByName(QStringLiteral("salesdate"))->asDate() : QDate();
    return d.isValid() ? d : QDate::currentDate();
}

// Only an invalid time falls back to the present one. Midnight is a valid time and stays as
// stored.
QTime tsalesdocmodule::documenttime() const
{
    const QTime t = sqlsales->active() ? sqlsales->fieldByName(QStringLiteral("salestime"))->value().toTime() : QTime();
    return t.isValid() ? t : QTime::currentTime();
}

void tsalesdocmodule::datechanged()
{
    // what the rule formulas know of the document's date and time
    setvariable(QStringLiteral("TransactionDate"), documentdate());
    setvariable(QStringLiteral("TransactionTime"), documenttime());
}

// First drops the state of the last document, then its cached rows, then appends the header and
// fills the presets. showdetail comes last: it opens the side sets by the still empty number,
// which clears the rows shown, and counts the totals anew.
void tsalesdocmodule::newdocument()
{
    seteditingsaved(false);
    perinvoice_ = true; // a new return is made against an invoice until the user says otherwise
    forgetnumber(); // a number drawn before is no longer this document's
    setsavefailed(false);
    clearresult();
    totals_ = tsalestotals{};
    if (rulebook_)
        rulebook_->clear(); // the rules as they are now
    handrewards_.clear();
    computedrewards_.clear();
    rewardsasked_ = rewardsfrozen_ = false;
    emptysummary();
    creditlimit_ = 0;
    openinvoices_ = 0;
    // What a refused or failed save left in the caches was rolled back in
    // the database; the next save writes this document only.
    discardunsaved(sqlsales, {sqlsalesdetail, sqlRewardDetail, sqlextratax, sqlexpensesdetail, sqlpaymentdetail,
                              sqlpoint});
    // The presets load nobody: the last document's customer, bill-to and
    // salesman no longer price the lines or show in the header.
    for (kit::SqlQuery *q : {sqlcustomer, sqlBillTo, sqlsalesman, sqlguide})
        q->close();
    // The window's button bar appends the header itself before this runs.
    if (sqlsales->state() != kit::DataSetState::Insert)
        sqlsales->append();
    kit::DataSet *h = sqlsales;
    // With the right "001003" and a valid working date in the context the document takes that
    // date, otherwise the computer's. The time is the present one in both cases.
    const QDate date = righton(QStringLiteral("001003")) && ctx_.currentdate.isValid() ? ctx_.currentdate
                                                                                       : QDate::currentDate();
    setfield(h, "salesdate", date);
    setfield(h, "salestime", QTime::currentTime());
    setfield(h, "salesid", QString());
    // Of a list such as "A;B" the first entry, A, becomes the preset. Setting the field draws no
    // number; that waits until keeppresetdivision or choosedivision runs.
    setfield(h, "division", listright(QStringLiteral("003002")).section(u';', 0, 0));
    setfield(h, "customerid", right(QStringLiteral("023002")).toString());
    setfield(h, "currtrans", right(QStringLiteral("005001")).toString());
    setfield(h, "salesmanid", right(QStringLiteral("027002")).toString());
    setfield(h, "kind", mode_.listkind);
    // Not every family's header has the paid columns, and the one looked up here stands for the
    // three written together.
    if (h->findField(QStringLiteral("paidinfull"))) {
        setfield(h, "paidinfull", 0);
        setfield(h, "paidinfulldate", QVariant());
        setfield(h, "paidinfullref", QString());
    }
    setfield(h, "printed", 0);
    for (const char *c : {"salestype", "salespercentdisc", "salesvaluedisc", "earlydiscdays", "earlydiscvalue",
                          "duedays"})
        setfield(h, c, 0);
    for (const char *c : {mode_.family->headerpercentcolumn, mode_.family->headervaluecolumn})
        if (c)
            setfield(h, c, 0);
    // A discount of 0 follows no percent until one is entered. Without this reset the new document
    // would go on adjusting its discount by the last document's rule.
    discountfollows_ = false;
    discountextra_ = 0;
    setfield(h, "shipment", right(QStringLiteral("010001")).toInt());
    double rate = 1;
    if (sqlcurrency->active() && sqlcurrency->locate(QStringLiteral("id"), ctx_.defcurrency))
        rate = num(sqlcurrency, "rate");
    // The preset currency comes with its own rate, as a currency entered
    // does; one not listed takes the company's (factor 1). Every document
    // so carries a rate of use.
    double used = rate;
    // The preset counts only when it is another currency than the company's, is listed and has a
    // rate above 0. In the other cases the rate of use equals the default rate and the factor
    // becomes 1.
    const QString preset = str(h, "currtrans");
    if (!preset.isEmpty() && preset != ctx_.defcurrency && sqlcurrency->active() &&
        sqlcurrency->locate(QStringLiteral("id"), preset) && num(sqlcurrency, "rate") > 0)
        used = num(sqlcurrency, "rate");
    setfield(h, "ratedefault", rate);
    setfield(h, "rateused", used);
    setrates(rate, used);
    setfield(h, "memo", QString());
    setfield(h, "memoedit", QString());
    setfield(h, "taxprint", 0);
    setfield(h, "taxprintid", QString());
    if (mode_.hastaxprinted)
        setfield(h, "taxprinted", 0);
    setfield(h, "orderid", QString());
    setfield(h, "deliveryorderid", QString());
    setfield(h, "accepted", mode_.acceptednew ? 1 : 0);
    if (mode_.acceptednew)
        setfield(h, "dateaccepted", QDateTime(date, QTime(0, 0)));
    showdetail();
}

// The steps build on each other. The old number goes back while the header still names the old
// division; then the new division is written, the departements are opened for it, the lines are
// checked against them, and a new number is drawn last.
tentry tsalesdocmodule::choosedivision(const QString &division)
{
    clearresult();
    // The number drawn for the division chosen before is not this
    // document's any more, given back or not.
    const bool hadnumber = numberdrawn();
    try {
        givebacknumber();
    } catch (const std::exception &e) {
        setmessage(QString::fromUtf8(e.what()));
        return tentry::refused; // the document keeps its division and number
    }
    if (hadnumber) {
        // The field is blanked together with the engine's memory of the number, so that the old
        // division's number cannot stay in the header if drawing the new one is refused below.
        setfield(sqlsales, "salesid", QString());
        forgetnumber();
    }
    setfield(sqlsales, "division", division);
    if (!division.isEmpty()) {
        sqldepartement->close();
        sqldepartement->setParam(QStringLiteral("pdivision"), division);
        sqldepartement->open();
        // Needs the departement list opened just above: the method does nothing unless that list
        // is bound to the header's division.
        keeplinesindivision();
    }
    // A document that names an order gets no number here, nor does one whose division was emptied.
    // The division and the departements of its lines have already been changed by then.
    if (!str(sqlsales, "orderid").isEmpty() || division.isEmpty())
        return tentry::ok;
    // A stored document keeps its number when its division changes; a number is drawn only while
    // the header is being inserted and the kind numbers itself.
    if (!autonumbered() || sqlsales->state() != kit::DataSetState::Insert)
        return tentry::ok;
    if (!drawnumber(division)) {
        // nothing was drawn: the document has no number; the counter's text
        setmessage(result().detail);
        return tentry::refused;
    }
    setvariable(QStringLiteral("TransactionID"), documentid());
    // the counter of this document's own kind
    setvariable(QStringLiteral("TransactionNumber"), numbering().counter());
    // The draw moved the counter in the database, so the copy in the division list is read again.
    if (sqldivision->active())
        sqldivision->refresh();
    return tentry::ok;
}

// Treats the preset division as if the user had chosen it, which is what gives a new document its
// number. It returns empty when there is no preset, so the caller can ask for a division.
tentry tsalesdocmodule::keeppresetdivision()
{
    clearresult();
    // Only a new document without a number of its own: a division chosen,
    // a number typed or one taken over stays as it is.
    if (sqlsales->state() != kit::DataSetState::Insert || numberdrawn() ||
        !str(sqlsales, "salesid").trimmed().isEmpty())
        return tentry::ok;
    const QString division = str(sqlsales, "division");
    if (division.isEmpty())
        return tentry::empty;
    return choosedivision(division);
}

// For a number that was typed, not drawn. The rule formulas get it along with the division's
// present counter, read afresh because others may have drawn since; with no such division in the
// list the counter is 0.
void tsalesdocmodule::entertransid()
{
    const QString division = str(sqlsales, "division");
    double counter = 0;
    if (sqldivision->active()) {
        sqldivision->refresh();
        if (sqldivision->locate(QStringLiteral("id"), division))
            counter = num(sqldivision, mode_.countercolumn);
    }
    setvariable(QStringLiteral("TransactionID"), str(sqlsales, "salesid"));
    // the counter of this document's own kind, as a drawn number gives it
    setvariable(QStringLiteral("TransactionNumber"), counter);
}

bool tsalesdocmodule::givebacknumber()
{
    // The engine's one rule: only the number this new document drew, while
    // no committed save has kept it; the counter itself goes back only when
    // nobody drew a later number.
    const bool held = tdocmodule::givebacknumber();
    if (held && sqldivision->active())
        sqldivision->refresh();
    return held;
}

// Runs while the header still holds the entry, because the number can be given back only as long
// as it is known. aftercancel then forgets it.
void tsalesdocmodule::beforecancel() { givebacknumber(); }

void tsalesdocmodule::setrates(double ratedefault, double rateused)
{
    // A rate of 0 in either box converts nothing, in the prices and in what
    // is posted alike (as the customer's balance counts the document).
    const bool converts = ratedefault > 0 && rateused > 0;
    // With a default rate of 1 and a rate of use of 0.25 the factor is 0.25, so a price of 100 is
    // entered as 25, and the other factor of 4 turns 25 back into 100. With either rate at 0 or
    // below both factors are 1, which also keeps the division from meeting a zero.
    currencyfactor_ = converts ? rateused / ratedefault : 1;
    defaultcurrencyfactor_ = converts ? ratedefault / rateused : 1;
    // The factors are set in any state, the header fields only while it is being edited. A stored
    // document can so be shown with its rates without being put into edit.
    if (sqlsales->editing()) {
        setfield(sqlsales, "ratedefault", ratedefault);
        setfield(sqlsales, "rateused", rateused);
    }
}

// Looks the customer up, tests expiry and credit, then fills the header's defaults and last the
// formula variables. Each early return leaves the later steps undone, so after a refusal the
// defaults and variables are still those from before. With byscroll set the count of open invoices
// refuses nothing.
tentry tsalesdocmodule::entercustomer(bool byscroll)
{
    clearresult();
    const QString id = str(sqlsales, "customerid");
    if (id.isEmpty())
        return tentry::empty;
    QVariantMap binds;
    // The groups the user may sell to are part of the lookup, so a customer of another group is
    // reported as not found, just like an inactive or unknown one.
    const QString groups = inlist(QStringLiteral("customergroup"), listright(QStringLiteral("023001")),
                                  QStringLiteral("pgroup"), binds);
    sqlcustomer->close();
    sqlcustomer->setSql(QStringLiteral("select ") + customerselect(ctx_.showpicture) +
                        QStringLiteral(" from customer where id=:pid and isactive=1") +
                        (groups.isEmpty() ? QString() : QStringLiteral(" and ") + groups));
    sqlcustomer->setParam(QStringLiteral("pid"), id);
    bindall(*sqlcustomer, binds);
    sqlcustomer->open();
    const bool editing = sqlsales->editing();
    if (sqlcustomer->isEmpty()) {
        creditlimit_ = 0;
        totals_.balance = 0;
        setmessage(QStringLiteral("str_notfound"));
        return tentry::notfound;
    }
    // No date: the customer never expires.
    const QDateTime until = sqlcustomer->fieldByName(QStringLiteral("activeuntil"))->asDateTime();
    // Only a document being inserted is refused; a stored one can still be edited after its
    // customer has expired. The comparison includes equality, so the customer is expired from the
    // very moment named in activeuntil.
    if (until.isValid() && until <= QDateTime::currentDateTime() &&
        sqlsales->state() == kit::DataSetState::Insert) {
        setmessage(QStringLiteral("str_customerexpired"));
        setfield(sqlsales, "customerid", QString());
        return tentry::expired;
    }
    creditlimittype_ = static_cast<int>(num(sqlcustomer, "creditlimittype"));
    const double limit = num(sqlcustomer, "creditlimit");
    // A limit of type 0 is an amount and is brought into the document's currency: 1000 at a factor
    // of 0.25 becomes 250. Any other type is a number of open invoices, which has no currency and
    // stays as it is.
    creditlimit_ = creditlimittype_ != 0 ? limit : limit * currencyfactor_;
    openinvoices_ = 0;
    totals_.balance = 0;
    // A limit of 0 means no limit. The balance is then not counted at all and stays 0, so a zero
    // balance here does not say that the customer owes nothing.
    if (creditlimit_ > 0) {
        totals_.balance = balances_->getcustomerbalance(
            id, QString(), str(sqlsales, "salesid"), documentdate().toString(QStringLiteral("yyyy/MM/dd")),
            documenttime().toString(QStringLiteral("HHmmss")), creditlimittype_ != 0 ? sqllistinv : nullptr, true,
            currencyfactor_, str(sqlsales, "currtrans"));
        if (creditlimittype_ != 0) {
            openinvoices_ = sqllistinv->recordCount();
            const bool applies = mode_.creditcount == tcreditcount::always ||
                                 (mode_.creditcount == tcreditcount::withorderswitch && ctx_.salesordercredit);
            // Only a document being entered is refused; scrolling through
            // saved ones shows the state and leaves them alone.
            if (applies && editing && !byscroll && openinvoices_ >= std::llround(creditlimit_)) {
                setmessage(QStringLiteral("str_overcreditlimit"));
                return tentry::overcreditlimit;
            }
        }
    }
    totals_.curbalance = totals_.receivables + totals_.balance;
    sqlguide->close();
    sqlguide->setParam(QStringLiteral("pid"), id);
    sqlguide->open();
    // a return keeps the invoice's bill-to and salesman and has no terms
    if (editing && !mode_.isreturn) {
        if (sqlsales->findField(QStringLiteral("billto"))) {
            setfield(sqlsales, "billto", id);
            enterbillto();
        }
        setfield(sqlsales, "taxprint", num(sqlcustomer, "taxable") != 0 ? 1 : 0);
        // A customer without a salesman or a ship-to of its own leaves what the header already
        // has, for example the preset salesman.
        if (const QString s = str(sqlcustomer, "defsalesmanid"); !s.isEmpty())
            setfield(sqlsales, "salesmanid", s);
        if (mode_.hasorderreference)
            if (const QString s = str(sqlcustomer, "shipto"); !s.isEmpty())
                setfield(sqlsales, "shipto", s);
        // The three values start at 0 and are written to the header even when they are 0, so that
        // the terms of a customer chosen before do not stay behind. Net days above 0 also set
        // salestype to 2.
        double percent = 0;
        int discdays = 0, netdays = 0;
        parsepaymentterms(str(sqlcustomer, "termofpayment"), percent, discdays, netdays);
        if (netdays > 0)
            setfield(sqlsales, "salestype", 2);
        setfield(sqlsales, "earlydiscdays", discdays);
        setfield(sqlsales, "earlydiscvalue", percent);
        setfield(sqlsales, "duedays", netdays);
    }
    setvariable(QStringLiteral("CustomerCreditLimit"), limit * currencyfactor_);
    setvariable(QStringLiteral("CustomerGroup"), str(sqlcustomer, "customergroup"));
    setvariable(QStringLiteral("CustomerType"), num(sqlcustomer, "category"));
    setvariable(QStringLiteral("CustomerPriceLevel"), num(sqlcustomer, "pricelevel"));
    setvariable(QStringLiteral("CustomerCountry"), str(sqlcustomer, "country"));
    setvariable(QStringLiteral("CustomerBirthDate"), sqlcustomer->fieldByName(QStringLiteral("birthdate"))->value());
    setvariable(QStringLiteral("CustomerRegisterDate"),
                sqlcustomer->fieldByName(QStringLiteral("registerdate"))->value());
    setvariable(QStringLiteral("CustomerReligion"), num(sqlcustomer, "religion"));
    setvariable(QStringLiteral("CustomerSex"), num(sqlcustomer, "sex"));
    setvariable(QStringLiteral("CustomerTaxable"), num(sqlcustomer, "taxable"));
    return tentry::ok;
}

// Opens the bill-to's row for display and checks that it exists. It clears the result first, so
// when entercustomer calls it, the message that remains is this lookup's.
tentry tsalesdocmodule::enterbillto()
{
    clearresult();
    if (!sqlsales->findField(QStringLiteral("billto")))
        return tentry::ok; // a quote bills nobody
    const QString id = str(sqlsales, "billto");
    if (id.isEmpty()) {
        // Closed, so that the name and address of the bill-to before are no longer shown beside an
        // empty code.
        sqlBillTo->close();
        return tentry::empty;
    }
    sqlBillTo->close();
    sqlBillTo->setParam(QStringLiteral("pid"), id);
    sqlBillTo->open();
    if (sqlBillTo->isEmpty()) {
        setmessage(QStringLiteral("str_notfound"));
        return tentry::notfound;
    }
    return tentry::ok;
}

tentry tsalesdocmodule::entersalesman()
{
    clearresult();
    const QString id = str(sqlsales, "salesmanid");
    if (id.isEmpty())
        return tentry::empty;
    sqlsalesman->close();
    // The statement asks for active salesmen, so one made inactive is reported as not found even
    // though the row exists.
    sqlsalesman->setParam(QStringLiteral("pid"), id);
    sqlsalesman->open();
    if (sqlsalesman->isEmpty()) {
        setmessage(QStringLiteral("str_notfound"));
        return tentry::notfound;
    }
    return tentry::ok;
}

// Judges a limit by amount; one that counts invoices was judged when the customer was entered.
// With a limit of 1000 and a balance of 700 a document of 300 is allowed, as the sum may reach the
// limit, and one of 301 is not.
bool tsalesdocmodule::creditamountallowed() const
{
    const bool applies = mode_.creditcount == tcreditcount::always ||
                         (mode_.creditcount == tcreditcount::withorderswitch && ctx_.salesordercredit);
    if (!applies || creditlimittype_ != 0 || creditlimit_ <= 0)
        return true;
    return totals_.balance + totals_.salesnet <= creditlimit_;
}

// A preview that draws nothing. The division is read again to see what others have drawn, but
// someone may still draw before this document does, so the number finally stored comes from
// drawtaxnumber and can be a later one. The result is empty when no division is chosen or listed.
QString tsalesdocmodule::nexttaxnumber() const
{
    const QString division = str(sqlsales, "division");
    if (division.isEmpty() || !sqldivision->active())
        return {};
    sqldivision->refresh();
    if (!sqldivision->locate(QStringLiteral("id"), division))
        return {};
    const qint64 next = static_cast<qint64>(num(sqldivision, "taxidno")) + 1;
    return formattaxnumber(division, next);
}

QString tsalesdocmodule::formattaxnumber(const QString &division, qint64 counter) const
{
    return taxcounter_ ? taxcounter_->format(division, *documentkind(QStringLiteral("taxidno")), counter)
                       : QString();
}

// Returns an empty text when the user may edit the document, otherwise the right that is missing,
// so a caller can name it or ask for it. Which right applies depends on whether the user created
// the document.
QString tsalesdocmodule::editrightneeded() const
{
    const bool own = str(sqlsales, "usercreate") == ctx_.userid;
    const QString r = salesright(mode_, own ? "003" : "004");
    return righton(r) ? QString() : r;
}

// The same choice between own and other users' documents as in editrightneeded, but returned
// whether or not the user holds the right.
QString tsalesdocmodule::editright() const
{
    return salesright(mode_, str(sqlsales, "usercreate") == ctx_.userid ? "003" : "004");
}

tdoclist tsalesdocmodule::doclist() const
{
    const tlistconditions c = listconditions();
    return {countsql(), listsql(), c.binds};
}

void tsalesdocmodule::startedit()
{
    // After a failed save the sets still hold what the user entered. Falling through to the resets
    // below would throw away the rewards set by hand in the middle of that entry.
    if (savefailed()) {
        getsummary(); // the entry goes on as it was
        return;
    }
    handrewards_.clear();
    computedrewards_.clear();
    rewardsasked_ = rewardsfrozen_ = false;
    seteditingsaved(true);
    setsavefailed(false);
    // the sales summaries hold the document's lines, read in place
    emptysummary();
    if (sqlsalesdetail->active()) {
        const int product = sqlsalesdetail->fieldByName(QStringLiteral("productid"))->index();
        const int net = sqlsalesdetail->fieldByName(QStringLiteral("netamount"))->index();
        // The rows are read by position, so the cursor does not move and the scroll hook does not
        // send its lookups for each line.
        for (int row = 0; row < sqlsalesdetail->displayRowCount(); ++row)
            summarize(sqlsalesdetail->displayValue(row, product).toString(),
                      sqlsalesdetail->displayValue(row, net).toDouble(), 1, true);
    }
    getsummary();
}

bool tsalesdocmodule::writeeditlog(const QString &total) { return tdocmodule::writeeditlog(auditvalues(total)); }

// The values the audit rows name after the id, as the window's labels
// have them: the customer, a return's invoice, the total.
QStringList tsalesdocmodule::auditvalues(const QString &total) const
{
    if (mode_.isdelivery) {
        // a delivery order's: its line count, its quantity total (units
        // mixed as entered) and the sales order it delivers
        const int lines = totals_.linecount;
        const double qty = totals_.amtitem;
        return {QString::number(lines), ctx_.formatreal ? ctx_.formatreal(qty) : QString::number(qty),
                str(sqlsales, "orderid")};
    }
    if (mode_.isreturn)
        return {str(sqlsales, "customerid"), str(sqlsales, "salesidref"), total};
    return {str(sqlsales, "customerid"), total};
}

QStringList tsalesdocmodule::auditvalues()
{
    const double net = totals_.salesnet;
    return auditvalues(ctx_.formatreal ? ctx_.formatreal(net) : QString::number(net));
}

// The choice follows who created the document. A sales kind without delete rights of its own falls
// back to the base class, while returns and delivery orders use this pair regardless of that flag.
QString tsalesdocmodule::deleteright() const
{
    // a kind with delete rights of its own: "005" own, "006" another user's
    if (!mode_.isreturn && !mode_.isdelivery && !mode_.rights.deletesaved)
        return tdocmodule::deleteright();
    const bool own = str(sqlsales, "usercreate") == ctx_.userid;
    return salesright(mode_, own ? "005" : "006");
}

// Marks a stored document as printed and returns true only when this call set the mark. It stays
// out while the header is being edited, because the post and the applied updates here would write
// the unfinished entry to the database.
bool tsalesdocmodule::markprinted()
{
    if (!sqlsales->active() || sqlsales->isEmpty() || sqlsales->editing() || !sqlsales->findField(QStringLiteral("printed")) ||
        num(sqlsales, "printed") != 0)
        return false;
    kit::SaveGuard guard(*trans_);
    sqlsales->edit();
    setfield(sqlsales, "printed", 1);
    sqlsales->post();
    sqlsales->applyUpdates();
    guard.commit();
    return true;
}

// An empty result means that nothing was done: the kind has no such mark, or the document already
// carries it. A document so does not use up a second number when its tax invoice is printed again.
QString tsalesdocmodule::marktaxprinted()
{
    if (!mode_.hastaxprinted || num(sqlsales, "taxprinted") != 0)
        return {};
    const tdrawnnumber drawn = drawtaxnumber(str(sqlsales, "division"));
    kit::SaveGuard guard(*trans_);
    sqlsales->edit();
    setfield(sqlsales, "taxprinted", 1);
    setfield(sqlsales, "taxprintid", drawn.number);
    sqlsales->post();
    sqlsales->applyUpdates();
    guard.commit();
    if (sqldivision->active())
        sqldivision->refresh();
    return drawn.number;
}

// Throws when there is no counter instead of returning an empty number, as marktaxprinted would
// otherwise store the empty text and mark the document as printed. The field's size is passed on
// to the draw as well.
tdrawnnumber tsalesdocmodule::drawtaxnumber(const QString &division)
{
    if (!taxcounter_)
        throw std::runtime_error("no connection to draw a number on");
    return taxcounter_->draw(division, *documentkind(QStringLiteral("taxidno")),
                          sqlsales->fieldByName(QStringLiteral("taxprintid"))->size());
}

bool tsalesdocmodule::givebacktaxnumber(const QString &division, qint64 counter)
{
    return taxcounter_ && taxcounter_->giveback(division, *documentkind(QStringLiteral("taxidno")), counter);
}

void tsalesdocmodule::showdetail()
{
    const QString id = sqlsales->active() ? str(sqlsales, "salesid") : QString();
    const tdocfamily &f = *mode_.family;
    const std::pair<kit::SqlQuery *, const char *> sets[] = {
        {sqlsalesdetail, f.detailtable},      {sqlRewardDetail, f.rewardtable},
        {sqlextratax, f.extrataxtable},       {sqlexpensesdetail, f.expensetable},
        {sqlpaymentdetail, f.paymenttable},   {sqlpoint, f.pointtable}};
    // Each set is closed before the test that may skip it, so a set the present family does not
    // use cannot keep showing rows of the document before.
    for (const auto &[q, table] : sets) {
        q->close();
        // a family without the table has no rows of it
        if ((!mode_.haspayments && q == sqlpaymentdetail) || !table)
            continue;
        q->setParam(QStringLiteral("psalesid"), id);
        q->open();
    }
    // Needs the line set opened above, since the extra-tax data are derived from the lines. The
    // totals come last because they read all of the sets.
    rebuildextrataxdata();
    datechanged();
    getsummary();
}

// Lines

void tsalesdocmodule::collectused(bool editing)
{
    // Gathers the serials and products of the posted lines in line order, an order showsnlist
    // relies on. The lists are as old as the last call: they are rebuilt when a line gets its
    // defaults and when an edit begins, not at every change.
    usedserials_.clear();
    usedproducts_.clear();
    if (!sqlsalesdetail->active())
        return;
    const kit::Bookmark here = sqlsalesdetail->bookmark();
    // The line being typed holds what it holds: its own serial is no
    // duplicate of itself.
    const int own = editing ? sqlsalesdetail->currentDisplayRow() : -1;
    for (int row = 0; row < sqlsalesdetail->displayRowCount(); ++row) {
        if (sqlsalesdetail->isInsertRow(row) || row == own)
            continue;
        const int sn = sqlsalesdetail->fieldByName(QStringLiteral("snproduct"))->index();
        const int pid = sqlsalesdetail->fieldByName(QStringLiteral("productid"))->index();
        const QString s = sqlsalesdetail->displayValue(row, sn).toString();
        if (!s.isEmpty())
            usedserials_ << s;
        usedproducts_ << sqlsalesdetail->displayValue(row, pid).toString();
    }
    Q_UNUSED(here);
}

QString tsalesdocmodule::defaultdepartement() const
{
    // The user's preset departement is taken if the division has it, otherwise the row the list
    // stands on. With the list closed or empty the preset is returned unchecked, as there is
    // nothing to compare it with.
    QString dep = right(QStringLiteral("004002")).toString();
    if (sqldepartement->active() && !sqldepartement->isEmpty() && !sqldepartement->locate(QStringLiteral("id"), dep))
        dep = str(sqldepartement, "id");
    return dep;
}

// After another division was chosen, a line whose departement that division
// does not have takes the departement a new line would get, so that no
// line is sold out of a place the document's division lacks.
void tsalesdocmodule::keeplinesindivision()
{
    kit::DataSet *d = sqlsalesdetail;
    // The last condition makes sure that the departement list belongs to the header's division.
    // Measured against another division's list, good lines would be moved to a wrong departement.
    // With no departements listed the lines are left as they are.
    if (!d->active() || (d->isEmpty() && !d->editing()) || !sqldepartement->active() || sqldepartement->isEmpty() ||
        sqldepartement->paramValue(QStringLiteral("pdivision")).toString() != str(sqlsales, "division"))
        return;
    // Tells whether it changed the line, so that the loop below posts only those it put into edit.
    auto fix = [this, d] {
        if (!sqldepartement->locate(QStringLiteral("id"), str(d, "departement"))) {
            if (!d->editing())
                d->edit();
            setfield(d, "departement", defaultdepartement());
            return true;
        }
        return false;
    };
    // The loop would have to leave the line being typed and so post it early. Only that line is
    // put right now; the flag makes postline call this method again for the others.
    if (d->editing()) { // the line being typed; the others follow once it is posted
        fix();
        linesoutsidedivision_ = true;
        return;
    }
    linesoutsidedivision_ = false;
    // Each edit and post in the loop runs the line hooks. They take the line's net out of the
    // summaries and put the same amount back, so changing the departement alone leaves the
    // summaries and the extra-tax base as they were. The cursor returns to its row afterwards.
    const int at = d->recNo();
    for (d->first(); !d->eof(); d->next())
        if (fix())
            d->post();
    d->setRecNo(at);
}

void tsalesdocmodule::newline()
{
    // A grid appends the line itself when the cursor leaves the last row.
    if (sqlsalesdetail->state() != kit::DataSetState::Insert)
        sqlsalesdetail->append();
    linedefaults(*sqlsalesdetail);
}

void tsalesdocmodule::linedefaults(kit::DataSet &lines)
{
    // Only a line just inserted gets defaults. On a stored line the zeros below would wipe out its
    // price, quantity and amounts.
    if (&lines != sqlsalesdetail || lines.state() != kit::DataSetState::Insert)
        return;
    clearresult();
    collectused();
    kit::DataSet *d = sqlsalesdetail;
    setfield(d, "departement", defaultdepartement());
    setfield(d, "salesid", str(sqlsales, "salesid"));
    // a return's line names the invoice returned (the save stamps it again)
    setfield(d, "salesidref", str(sqlsales, mode_.isreturn ? "salesidref" : "salesid"));
    for (const char *c : {"cogs", "price", mode_.family->qtycolumn, "valuedisc", mode_.family->taxcolumn, "grossamount", "netamount"})
        setfield(d, c, 0.0);
    setfield(d, "taxid", 0);
    // Empty text and "0" both mean no percentage to grosschanged, which then leaves a discount
    // amount typed by hand alone.
    setfield(d, "percentdisc", QString());
    setfield(d, "snproduct", QString());
    setfield(d, "memo", QStringLiteral("-"));
    setfield(d, "servicedoerid", right(QStringLiteral("026002")).toString());
    if (mode_.family->rewardflagcolumn)
        setfield(d, mode_.family->rewardflagcolumn, 0); // a line entered by hand is no reward
}

void tsalesdocmodule::linerulesafterimport()
{
    kit::DataSet *d = sqlsalesdetail;
    // An inserted line arrives with the values of the row it was copied from. Those that belong to
    // that row are reset here: its key, its document, its cost and the users who wrote it. A line
    // that is only being edited keeps its own.
    if (d->state() == kit::DataSetState::Insert) {
        setfield(d, "transid", QVariant()); // the table numbers it
        setfield(d, "salesid", str(sqlsales, "salesid"));
        setfield(d, "salesidref", str(sqlsales, mode_.isreturn ? "salesidref" : "salesid"));
        setfield(d, "cogs", 0.0);
        setfield(d, "usercreate", QString()); // the save stamps who wrote it
        setfield(d, "useredit", QString());
    }
    // Run for inserted and edited lines alike, so that gross, discount, tax and net agree with the
    // imported price and quantity.
    grosschanged();
}

void tsalesdocmodule::lookupproduct(const QString &code)
{
    // The same code is not asked for twice in a row, and that holds for an unknown code too: the
    // empty result stands until another code comes. An alias and the id of one product are
    // different codes here, so going from one to the other queries again.
    if (sqlfindproduct->active() && sqlfindproduct->paramValue(QStringLiteral("pid")).toString() == code)
        return;
    sqlfindproduct->close();
    sqlfindproduct->setParam(QStringLiteral("pid"), code);
    sqlfindproduct->open();
}

// Reads the product's row at the document's division and the given departement. lookupproduct has
// to run first, as the price source falls back to the product row when the place has none.
void tsalesdocmodule::openlineplace(const QString &product, const QString &departement)
{
    sqlcheckstock->close();
    sqlcheckstock->setParam(QStringLiteral("pproductid"), product);
    sqlcheckstock->setParam(QStringLiteral("pdivisionid"), str(sqlsales, "division"));
    sqlcheckstock->setParam(QStringLiteral("pdepartementid"), departement);
    sqlcheckstock->open();
    // A price below the level-1 price of the line's price source is typed
    // only with the right.
    pricelowerbound_ = mode_.isreturn || righton(QStringLiteral("053024"))
                           ? 0
                           : pricesourcefield(QStringLiteral("salesprice1")).toDouble() * currencyfactor_;
}

// Brings the shared lookups to the current line and queries only where the bound parameters differ
// from the line's values, so it can be called at the start of each entry step. showsnlist passes
// false for serials because it opens that list itself right after.
void tsalesdocmodule::followline(bool serials)
{
    kit::DataSet *d = sqlsalesdetail;
    if (!d->active() || (d->isEmpty() && !d->editing()))
        return;
    // A line without product leaves them as the last line had them: a
    // serial typed into it is one of that product's.
    const QString product = str(d, "productid");
    if (product.isEmpty())
        return;
    lookupproduct(product);
    if (sqlfindproduct->isEmpty())
        return;
    const QString departement = str(d, "departement");
    auto param = [](kit::SqlQuery *q, const char *name) { return q->paramValue(L(name)).toString(); };
    if (!sqlcheckstock->active() || param(sqlcheckstock, "pproductid") != product ||
        param(sqlcheckstock, "pdivisionid") != str(sqlsales, "division") ||
        param(sqlcheckstock, "pdepartementid") != departement)
        openlineplace(product, departement);
    if (mode_.isreturn) {
        // the serials the invoice still has open of the product
        if (serials && ctx_.usesnproduct &&
            (!sqlSerialNumber->active() || param(sqlSerialNumber, "pproductid") != product))
            opensnlist(sqlSerialNumber, product, departement);
        return;
    }
    if (serials && ctx_.usesnproduct && !departement.isEmpty() &&
        (!sqlSerialNumber->active() || param(sqlSerialNumber, "pproductid") != product ||
         param(sqlSerialNumber, "pdivisionid") != str(sqlsales, "division") ||
         param(sqlSerialNumber, "pdepartementid") != departement))
        opensnlist(sqlSerialNumber, product, departement);
}

void tsalesdocmodule::linescrolled()
{
    kit::DataSet *d = sqlsalesdetail;
    // While a save is writing, the walk over the lines is not the user's, and the lookups for the
    // window would only cost queries.
    if (applyingsave_ || !d->active() || !sqlsales->active() || (d->isEmpty() && !d->editing()))
        return;
    // A line still being typed is not remembered: its unfinished values would replace those
    // serialentered copies into a line that starts with a serial number.
    if (!d->editing())
        rememberline(*d);
    const QString product = str(d, "productid");
    if (product.isEmpty())
        return;
    lookupproduct(product);
    const QString departement = str(d, "departement");
    openlineplace(product, departement);
    showsnlist();
    // Moves the departement list along, so that the row it stands on is the one of the line now
    // shown.
    if (sqldepartement->active() && !sqldepartement->isEmpty())
        sqldepartement->locate(QStringLiteral("id"), departement);
}

void tsalesdocmodule::rememberline(kit::DataSet &line)
{
    lastline_.productid = str(&line, "productid");
    lastline_.price = num(&line, "price");
    lastline_.percentdisc = str(&line, "percentdisc");
    lastline_.departement = str(&line, "departement");
    lastline_.valuedisc = num(&line, "valuedisc");
    lastline_.taxid = static_cast<int>(num(&line, "taxid"));
    lastline_.salestax = num(&line, mode_.family->taxcolumn);
}

// Lets a user scan one serial after another: a serial typed into a line without a product takes
// product, place, price, discount and tax from the line remembered last.
void tsalesdocmodule::serialentered()
{
    kit::DataSet *d = sqlsalesdetail;
    const QString sn = str(d, "snproduct");
    if (str(d, "productid").isEmpty() && !lastline_.productid.isEmpty()) {
        // Each value as if entered in turn; the later ones overwrite what
        // the product's entry gave the line.
        const tlastline last = lastline_;
        // The departement goes in before the product, because entering the product opens the stock
        // place and the prices of that departement.
        if (!last.departement.isEmpty())
            setfield(d, "departement", last.departement);
        if (enterproduct(last.productid) == tentry::ok) {
            setfield(d, "price", last.price);
            setfield(d, "percentdisc", last.percentdisc);
            // The order keeps the copied amounts. grosschanged works the discount out from its
            // text, so the remembered amount is written after it; calctax works out the tax, so
            // the remembered tax value is written last.
            grosschanged();
            setfield(d, "valuedisc", last.valuedisc);
            setfield(d, "taxid", last.taxid);
            calctax();
            entertaxvalue(last.salestax);
        }
        // the product's entry offers a serial of its own: the one typed stays
        setfield(d, "snproduct", sn);
        // Drops the messages left by the product's entry, such as a duplicate serial it offered,
        // since the serial typed has replaced that one.
        clearresult();
    }
    // The serial list must be that of the line's product before the typed number is looked up in
    // it, or the expiry date could come from the wrong list.
    followline();
    if (!sn.isEmpty() && sqlSerialNumber->active() && !sqlSerialNumber->isEmpty() &&
        sqlSerialNumber->locate(QStringLiteral("snproduct"), sn))
        setfield(d, "expireddate", sqlSerialNumber->fieldByName(QStringLiteral("expireddate"))->value());
}

namespace {
// The row a line's prices come from: the product's place, else the product.
kit::DataSet *pricesourceset(kit::SqlQuery *place, kit::SqlQuery *product)
{
    // The place's row goes before the product's as a whole; the two are not mixed field by field.
    // When neither has a row the callers return an empty map or an invalid value, and a number
    // read from those is 0.
    kit::DataSet *src = place->active() && !place->isEmpty() ? place : product;
    return src->active() && !src->isEmpty() ? src : nullptr;
}
} // namespace

QVariantMap tsalesdocmodule::pricesource() const
{
    QVariantMap row;
    if (kit::DataSet *src = pricesourceset(sqlcheckstock, sqlfindproduct))
        for (kit::Field *f : src->fields())
            row.insert(f->name(), f->value());
    return row;
}

QVariant tsalesdocmodule::pricesourcefield(const QString &name) const
{
    kit::DataSet *src = pricesourceset(sqlcheckstock, sqlfindproduct);
    if (!src)
        return {};
    // as the row's map has it: the last field of the name
    const std::vector<kit::Field *> &fields = src->fields();
    for (auto it = fields.rbegin(); it != fields.rend(); ++it)
        if ((*it)->name() == name)
            return (*it)->value();
    return {};
}

// The code goes in as typed and comes back as the product's id, so an alias is turned into the id
// it stands for. The line itself is not touched; enterproduct does that.
tentry tsalesdocmodule::checkproduct(QString &code)
{
    clearresult();
    if (code.isEmpty())
        return tentry::empty;
    if (mode_.isreturn && perinvoice_) {
        // against an invoice: a product the invoice sold (by its code or alias)
        lookupproduct(code);
        if (!sqlfindproduct->isEmpty())
            code = str(sqlfindproduct, "id");
        if (!returnrow(code, "productid")) {
            refuse(QStringLiteral("str_productnotmatch"), code);
            return tentry::refused;
        }
        return tentry::ok;
    }
    // Without serial numbers a product is normally on one line only, so a second line needs the
    // user's consent; with no way to ask, the answer counts as no and the code is emptied. The
    // list holds product ids, so a code found in it is an id already and needs no lookup. With
    // serial numbers the same product may fill many lines.
    if (!ctx_.usesnproduct && usedproducts_.contains(code)) {
        if (ctx_.ask && ctx_.ask(QStringLiteral("str_duplicateid")))
            return tentry::ok;
        code.clear();
        return tentry::refused;
    }
    lookupproduct(code);
    if (sqlfindproduct->isEmpty()) {
        setmessage(QStringLiteral("str_productnotfound"));
        return tentry::notfound;
    }
    code = str(sqlfindproduct, "id");
    return tentry::ok;
}

tentry tsalesdocmodule::enterproduct(const QString &code)
{
    clearresult();
    kit::DataSet *d = sqlsalesdetail;
    if (!code.isEmpty())
        lookupproduct(code);
    // An unknown product leaves no trace of the one before: name, price, quantity and unit are
    // cleared, the lower price bound is dropped, and grosschanged brings the amounts down with
    // them.
    if (code.isEmpty() || sqlfindproduct->isEmpty()) {
        setmessage(QStringLiteral("str_productnotfound"));
        sqlcheckstock->close();
        setfield(d, "productname", QString());
        setfield(d, "price", 0.0);
        setfield(d, mode_.family->qtycolumn, 0.0);
        if (sqldepartement->active() && !sqldepartement->isEmpty())
            setfield(d, "departement", str(sqldepartement, "id"));
        setfield(d, "unit", QString());
        pricelowerbound_ = 0;
        grosschanged();
        return code.isEmpty() ? tentry::empty : tentry::notfound;
    }
    setfield(d, "productid", str(sqlfindproduct, "id"));
    // A return does not price the product anew; from here on its values come from its own method.
    // The id was set just before, so an alias has already been replaced.
    if (mode_.isreturn)
        return enterreturnproduct();
    // The new product starts with a quantity of 1. On a fresh line the unit is still empty, so
    // enterqty skips the repricing, which is done once by enterunit further down.
    enterqty(1);
    openlineplace(str(sqlfindproduct, "id"), str(d, "departement"));
    const QVariantMap source = pricesource();
    setfield(d, "productname", str(sqlfindproduct, "name"));
    // Without a customer the level-1 price applies. The price found is in the company's currency
    // and is brought into the document's by the factor.
    const int level = sqlcustomer->active() && !sqlcustomer->isEmpty() ? static_cast<int>(num(sqlcustomer, "pricelevel"))
                                                                      : 1;
    const double price = getsalesprice(source, level, 1) * currencyfactor_;
    setfield(d, "price", price);
    grosschanged();
    const bool taxable = sqlcustomer->active() && !sqlcustomer->isEmpty() && num(sqlcustomer, "taxable") != 0;
    // The product's tax counts only for a taxable customer; for others the line gets tax id 0. It
    // comes after grosschanged, so the tax is worked out on the new product's gross.
    entertaxid(taxable ? static_cast<int>(num(sqlfindproduct, "taxtype")) : 0);
    if (str(d, "departement").isEmpty() && sqldepartement->active() && !sqldepartement->isEmpty())
        setfield(d, "departement", str(sqldepartement, "id"));
    for (const char *v : {"ProductGroup", "ProductSupplier", "ProductFactory", "ProductAuthor"}) {
        static const QMap<QString, const char *> column{{QStringLiteral("ProductGroup"), "productgroup"},
                                                        {QStringLiteral("ProductSupplier"), "supplier"},
                                                        {QStringLiteral("ProductFactory"), "factory"},
                                                        {QStringLiteral("ProductAuthor"), "author"}};
        setvariable(L(v), str(sqlfindproduct, column.value(L(v))));
    }
    setvariable(QStringLiteral("ProductUnit"), str(d, "unit"));
    setvariable(QStringLiteral("ProductSalesPrice"), price);
    for (int n = 2; n <= 7; ++n)
        setvariable(QStringLiteral("ProductSalesPrice%1").arg(n),
                    source.value(QStringLiteral("salesprice%1").arg(n)).toDouble());
    for (int n = 1; n <= 3; ++n) {
        setvariable(QStringLiteral("SalesDiscQty%1").arg(n),
                    source.value(QStringLiteral("salesdiscqty%1").arg(n)).toDouble());
        setvariable(QStringLiteral("SalesDiscPrice%1").arg(n),
                    source.value(QStringLiteral("salesdiscprice%1").arg(n)).toDouble());
    }
    setvariable(QStringLiteral("ProductDiscount"), 0);
    // Comes after the price, the tax and the formula variables, so that the repricing it starts
    // finds the values of the new product and not those of the one before.
    enterunit(str(sqlfindproduct, "defunit"));
    showsnlist();
    return tentry::ok;
}

void tsalesdocmodule::showsnlist()
{
    followline(false); // a departement entered: the prices of the new place too
    kit::DataSet *d = sqlsalesdetail;
    if (!opensnlist(sqlSerialNumber, str(d, "productid"), str(d, "departement")))
        return;
    if (!d->editing())
        return;
    // No serial is in stock at this place, so one left from another product or departement must
    // not stay on the line.
    if (sqlSerialNumber->isEmpty()) {
        if (!str(d, "snproduct").isEmpty())
            setfield(d, "snproduct", QString());
        return;
    }
    // Walk the list past the serials the lines hold, in their order (with
    // none held, only a mode that offers the first serial gives it).
    if (str(d, "snproduct").isEmpty()) {
        sqlSerialNumber->first();
        if (offersfirstserial())
            setfield(d, "snproduct", str(sqlSerialNumber, "snproduct"));
    }
    // With S1, S2, S3 in stock and S1, S2 on other lines: the list stands on S1, which is held, so
    // it steps on and the line gets S2; S2 is the next one held, so it steps again and the line
    // ends with S3. The walk stops at the first serial that differs from the held one, or at the
    // end of the list.
    for (const QString &held : usedserials_) {
        const QString current = str(sqlSerialNumber, "snproduct");
        if (current != held) {
            setfield(d, "snproduct", current);
            break;
        }
        if (sqlSerialNumber->recNo() >= sqlSerialNumber->recordCount())
            break;
        sqlSerialNumber->next();
        // The next row may carry the same serial as the one just passed. The line is then left
        // without a serial and the user is told.
        if (str(sqlSerialNumber, "snproduct") == held) {
            setfield(d, "snproduct", QString());
            setmessage(QStringLiteral("str_duplicatesn"));
        } else {
            setfield(d, "snproduct", str(sqlSerialNumber, "snproduct"));
        }
    }
}

bool tsalesdocmodule::opensnlist(kit::SqlQuery *list, const QString &product, const QString &departement)
{
    // Closed before the tests, so a false result also means that the list is closed and cannot
    // show serials of another product. Callers rely on this and ask whether it is active.
    list->close();
    if (mode_.isreturn) {
        // the serial numbers the invoice still has open
        if (!ctx_.usesnproduct || product.isEmpty() || !perinvoice_ || returnedinvoice().isEmpty())
            return false;
        list->setParam(QStringLiteral("pproductid"), product);
        list->setParam(QStringLiteral("pref"), returnedinvoice());
        list->setParam(QStringLiteral("pdate"), documentdate().toString(QStringLiteral("yyyy/MM/dd")));
        list->setParam(QStringLiteral("ptransid"), str(sqlsales, "salesid"));
        list->open();
        return true;
    }
    if (!ctx_.usesnproduct || product.isEmpty() || departement.isEmpty())
        return false;
    list->setParam(QStringLiteral("pproductid"), product);
    list->setParam(QStringLiteral("pdivisionid"), str(sqlsales, "division"));
    list->setParam(QStringLiteral("pdepartementid"), departement);
    // The bound is the document's date followed by the present time of day, run together without a
    // space. The return's list above takes the date alone.
    list->setParam(QStringLiteral("pdate"), documentdate().toString(QStringLiteral("yyyy/MM/dd")) +
                                                QTime::currentTime().toString(QStringLiteral("HHmmss")));
    list->setParam(QStringLiteral("ptransid"), str(sqlsales, "salesid"));
    list->open();
    return true;
}

bool tsalesdocmodule::shouldcheckstock() const
{
    // A kind that does not post stock at its save has nothing to check, whatever its limit setting
    // says.
    if (!postsatsave())
        return false;
    switch (mode_.stocklimit) {
    case tstocklimit::never:
        return false;
    case tstocklimit::whenorderstock:
        return ctx_.salesordertoinventory;
    case tstocklimit::whenordernostock:
        return !ctx_.salesordertoinventory;
    case tstocklimit::unlessorderorstock:
        // A sale from a delivery order is not checked, since the delivery already took the goods
        // out. A sale from an order is checked only when orders do not reserve stock; where they
        // do, the goods are already held for it.
        return str(sqlsales, "deliveryorderid").isEmpty() &&
               (str(sqlsales, "orderid").isEmpty() || !ctx_.salesordertoinventory);
    }
    return false;
}

// typed tells a user's entry from a quantity set by the code. A negative quantity typed becomes 0,
// and a return holds a typed entry to at least 1, with a notice, while values from the code pass
// without these rules.
void tsalesdocmodule::enterqty(double qty, bool typed)
{
    if (typed && qty <= 0)
        qty = 0;
    followline();
    kit::DataSet *d = sqlsalesdetail;
    if (mode_.isreturn) {
        // held to what the invoice has open; nothing (or 0 typed) gives 1
        setfield(d, mode_.family->qtycolumn, qty);
        double r = returnlinestock(qty);
        if (typed && r <= 0) {
            notice(QStringLiteral("str_notzero"));
            r = 1;
        }
        setfield(d, mode_.family->qtycolumn, r);
        grosschanged();
        return;
    }
    setfield(d, mode_.family->qtycolumn, qty);
    // The price can depend on the quantity, so it is looked up again, but only when the product
    // and unit it depends on are known. grosschanged follows in any case, as the amounts depend on
    // the quantity too.
    if (sqlfindproduct->active() && !sqlfindproduct->isEmpty() && !str(d, "unit").isEmpty())
        processsalesprice();
    grosschanged();
}

void tsalesdocmodule::enterunit(const QString &typed)
{
    followline();
    kit::DataSet *d = sqlsalesdetail;
    // the line keeps the unit as the units table spells it: its ratios and
    // the save's stock out find it only so
    QString unit = typed;
    const UnitOfMeasure *other = nullptr;
    // An exact match wins and ends the search; otherwise the first unit that differs only in case
    // is taken. With "PCS" in the table, "pcs" typed becomes "PCS", but stays "pcs" if that is
    // listed as well. A unit not listed at all is kept as typed.
    for (const UnitOfMeasure &u : ctx_.units) {
        if (u.unit == typed) {
            other = nullptr;
            break;
        }
        if (!other && u.unit.compare(typed, Qt::CaseInsensitive) == 0)
            other = &u;
    }
    if (other)
        unit = other->unit;
    setfield(d, "unit", unit);
    if (!sqlfindproduct->active() || sqlfindproduct->isEmpty())
        return;
    if (mode_.isreturn) {
        // the quantity within the invoice in the new unit; its price as sold
        // times the units' ratio
        setfield(d, mode_.family->qtycolumn, returnlinestock(num(d, mode_.family->qtycolumn)));
        // The return's price starts from the invoice's price and unit, not from the line's present
        // price, so changing the unit back and forth does not multiply ratios on top of each
        // other.
        if (perinvoice_ && returnrow(str(d, "productid"), "price"))
            setfield(d, "price", returnrow(str(d, "productid"), "price")->asFloat() *
                                     getunitratio(ctx_.units, unit, returnrow(str(d, "productid"), "unit")->asString()));
        grosschanged();
        return;
    }
    setvariable(QStringLiteral("ProductUnit"), unit);
    processsalesprice();
    grosschanged();
}

bool tsalesdocmodule::enterprice(double price)
{
    followline();
    // Returns false and leaves the line as it was, so the caller can tell the user. With a bound
    // of 25 a price of 24.99 is refused and 25 is taken. The bound is that of the current line
    // because followline ran first.
    if (price < pricelowerbound_)
        return false;
    setfield(sqlsalesdetail, "price", price);
    grosschanged();
    return true;
}

// Gross from price and quantity, the discount amount from its text, then
// the tax and net: the order in which the cells' rules run.
void tsalesdocmodule::grosschanged()
{
    kit::DataSet *d = sqlsalesdetail;
    const double price = num(d, "price"), qty = num(d, mode_.family->qtycolumn);
    const QString text = str(d, "percentdisc");
    // A discount text is worked out again from the new price and quantity, while without one the
    // amount typed by hand stays. A text that cannot be read gives a discount of 0 here and no
    // message; enterdiscounttext is where a bad entry is reported.
    if (!text.isEmpty() && text != QStringLiteral("0")) {
        try {
            setfield(d, "valuedisc", getdiscountvalue(text, price, qty));
        } catch (const std::exception &) {
            setfield(d, "valuedisc", 0.0);
        }
    }
    setfield(d, "grossamount", price * qty);
    calctax();
}

void tsalesdocmodule::enterdiscounttext(const QString &text)
{
    clearresult();
    kit::DataSet *d = sqlsalesdetail;
    double amount = 0;
    try {
        // Worked out before anything is written, so an invalid text leaves the line with its old
        // discount text and amount.
        amount = getdiscountvalue(text, num(d, "price"), num(d, mode_.family->qtycolumn));
    } catch (const std::exception &) {
        setmessage(QStringLiteral("str_invaliddiscount"));
        return;
    }
    setfield(d, "percentdisc", text);
    setfield(d, "valuedisc", amount);
    calctax();
}

// Takes an amount for the whole line and shows it as a percent. An amount of 30 on 3 pieces at 100
// gives 30 / 3 / 100 * 100 = 10. Text that is not a number changes nothing.
void tsalesdocmodule::typediscountvalue(const QString &text)
{
    kit::DataSet *d = sqlsalesdetail;
    double amount = 0;
    try {
        amount = strtofloatsafe(text);
    } catch (const std::exception &) {
        return;
    }
    const double base = num(d, mode_.family->qtycolumn) * num(d, "price");
    // Without an amount to take a percent of, the text stays as it is.
    if (base != 0) {
        const double percent = amount / num(d, mode_.family->qtycolumn) / num(d, "price") * 100.0;
        // The amount is written as typed and not worked out again from this percent, which may
        // have been rounded by the formatting. A later change of price or quantity does go by the
        // percent.
        setfield(d, "percentdisc", ctx_.formatreal ? ctx_.formatreal(percent) : floatToText(percent));
    }
    setfield(d, "valuedisc", amount);
    calctax();
}

// Unlike typediscountvalue this leaves the discount text alone, so where a text stands on the
// line, the next grosschanged works the amount out from it again.
void tsalesdocmodule::enterdiscountvalue(double amount)
{
    setfield(sqlsalesdetail, "valuedisc", amount);
    calctax();
}

void tsalesdocmodule::enterrentamounts(double qty, double price, const QString &percentdisc, double valuedisc)
{
    followline();
    kit::DataSet *d = sqlsalesdetail;
    setfield(d, mode_.family->qtycolumn, qty);
    setfield(d, "price", price);
    setfield(d, "percentdisc", percentdisc);
    setfield(d, "valuedisc", valuedisc);
    // A discount text other than empty or "0" decides the amount here and replaces valuedisc; the
    // amount passed in counts only without such a text.
    grosschanged();
}

// The pointer refers to a member that the next call overwrites, so it is to be used at once and
// not kept. It is null when the id is not listed. The call also moves the row the tax list stands
// on.
const ttaxrate *tsalesdocmodule::findtax(int id)
{
    if (!sqltaxes->active())
        sqltaxes->open();
    if (!sqltaxes->locate(QStringLiteral("id"), id))
        return nullptr;
    taxfound_.percent = num(sqltaxes, "percent");
    taxfound_.inclusive = num(sqltaxes, "inclusive") != 0;
    return &taxfound_;
}

void tsalesdocmodule::entertaxid(int taxid)
{
    setfield(sqlsalesdetail, "taxid", taxid);
    calctax();
}

// Needs the gross and the discount already on the line, so callers write those first. The net and
// the two formula variables follow from the same three figures and so agree with each other.
void tsalesdocmodule::calctax()
{
    kit::DataSet *d = sqlsalesdetail;
    const double gross = num(d, "grossamount"), disc = num(d, "valuedisc");
    const double tax = linetax(gross, disc, findtax(static_cast<int>(num(d, "taxid"))), num(d, mode_.family->taxcolumn));
    setfield(d, mode_.family->taxcolumn, tax);
    setfield(d, "netamount", linenet(gross, disc, tax));
    setvariable(QStringLiteral("ProductBrutto"), gross);
    setvariable(QStringLiteral("ProductNetto"), linenet(gross, disc, tax));
}

// For a tax amount set by hand. Only the net follows; calctax is left out because it would work
// the tax out from the tax id again.
void tsalesdocmodule::entertaxvalue(double tax)
{
    kit::DataSet *d = sqlsalesdetail;
    setfield(d, mode_.family->taxcolumn, tax);
    setfield(d, "netamount", linenet(num(d, "grossamount"), num(d, "valuedisc"), tax));
}

// A refusal leaves the line's serial as it was, while an expired one the user turns down empties
// it and returns empty. Serials are compared with usedserials_ as last collected, which leaves out
// the line being edited.
tentry tsalesdocmodule::entersn(const QString &sn)
{
    clearresult();
    // With the company's switch on, a serial number already on another line
    // of the document is refused.
    if (!sn.isEmpty() && ctx_.duplicatesn && usedserials_.contains(sn)) {
        setmessage(QStringLiteral("str_duplicatesn"));
        return tentry::refused;
    }
    // A serial number is one the place has in stock; one past its expiry
    // date is taken only when the user says so.
    followline();
    QString taken = sn;
    if (!sn.isEmpty() && ctx_.usesnproduct && sqlSerialNumber->active()) {
        if (!sqlSerialNumber->locate(QStringLiteral("snproduct"), sn)) {
            // told, not only refused: the box keeps what it had and the
            // user sees why
            setmessage(QStringLiteral("str_notfound"));
            return tentry::refused;
        }
        const QDate expiry = sqlSerialNumber->fieldByName(QStringLiteral("expireddate"))->asDate();
        // A serial that expires on the document's own date is still accepted without a question.
        // The date compared is the document's, not today's. With no way to ask, an expired serial
        // is not taken.
        if (expiry.isValid() && expiry < documentdate() &&
            !(ctx_.ask && ctx_.ask(QStringLiteral("str_warningexpired"))))
            taken.clear();
        if (!taken.isEmpty())
            setfield(sqlsalesdetail, "expireddate", sqlSerialNumber->fieldByName(QStringLiteral("expireddate"))->value());
    }
    setfield(sqlsalesdetail, "snproduct", taken);
    return taken == sn ? tentry::ok : tentry::empty;
}

bool tsalesdocmodule::postline()
{
    clearresult();
    try {
        // The hook's refusals arrive as a silent abort and become false; a message, if there is
        // one, was set by the hook after the result was cleared above. Other errors, such as one
        // from the database, pass through to the caller.
        sqlsalesdetail->post();
    } catch (const kit::SilentAbort &) {
        return false;
    }
    // The division was changed while this line was being typed, so the remaining lines could not
    // be checked then. They are now, before lineposted runs.
    if (linesoutsidedivision_)
        keeplinesindivision();
    lineposted();
    return true;
}

void tsalesdocmodule::cancelline()
{
    sqlsalesdetail->cancel();
    getsummary();
}

// Totals

namespace {
// A closed set or a missing column counts as 0, so the totals work for families that lack one of
// the tables. Rows are read by position and the cursor stays where it is.
double columnsum(kit::DataSet *ds, const char *field)
{
    if (!ds->active())
        return 0;
    kit::Field *f = ds->findField(QString::fromLatin1(field));
    if (!f)
        return 0;
    double sum = 0;
    for (int row = 0; row < ds->displayRowCount(); ++row)
        sum += ds->displayValue(row, f->index()).toDouble();
    return sum;
}
} // namespace

// A row posted by the user: who created it, or who edited it last.
void tsalesdocmodule::stampuser(kit::DataSet &ds) const
{
    // An edit of a stored document names the user as editor. While a save writes a new document
    // the editor is kept empty, and marking a document as paid leaves the editor as he was. An
    // inserted row gets its creator and an empty editor.
    if (ds.state() == kit::DataSetState::Edit) {
        // a new document written by its save is edited by nobody yet, also
        // when the save posts its header a second time
        if (editingsaved())
            setfield(&ds, "useredit", ctx_.userid);
        else if (applyingsave_)
            setfield(&ds, "useredit", QString());
        else if (!markingpaid_)
            setfield(&ds, "useredit", ctx_.userid);
    } else {
        setfield(&ds, "usercreate", ctx_.userid);
        setfield(&ds, "useredit", QString());
    }
}

// Counts everything anew from the rows instead of adding differences, so it can be called at any
// time and as often as needed. The lines are read by position, which keeps the cursor and the
// scroll hook out of it.
void tsalesdocmodule::getsummary()
{
    std::vector<tsalesline> lines;
    const tdocfamily &f = *mode_.family;
    if (sqlsalesdetail->active()) {
        const int q = sqlsalesdetail->fieldByName(L(f.qtycolumn))->index();
        const int g = sqlsalesdetail->fieldByName(QStringLiteral("grossamount"))->index();
        const int v = sqlsalesdetail->fieldByName(QStringLiteral("valuedisc"))->index();
        const int t = sqlsalesdetail->fieldByName(L(f.taxcolumn))->index();
        const int n = sqlsalesdetail->fieldByName(QStringLiteral("netamount"))->index();
        for (int row = 0; row < sqlsalesdetail->displayRowCount(); ++row) {
            // a line still being entered counts once it is posted
            if (sqlsalesdetail->isInsertRow(row))
                continue;
            lines.push_back({sqlsalesdetail->displayValue(row, q).toDouble(),
                             sqlsalesdetail->displayValue(row, g).toDouble(),
                             sqlsalesdetail->displayValue(row, v).toDouble(),
                             sqlsalesdetail->displayValue(row, t).toDouble(),
                             sqlsalesdetail->displayValue(row, n).toDouble()});
        }
    }
    const char *amount = f.amountcolumn ? f.amountcolumn : "debit";
    totals_.valuedisc2 =
        sqlsales->active() ? num(sqlsales, f.headervaluecolumn ? f.headervaluecolumn : "salesvaluedisc") : 0;
    totals_.percentdisc2 =
        sqlsales->active() ? num(sqlsales, f.headerpercentcolumn ? f.headerpercentcolumn : "salespercentdisc") : 0;
    // Has to stand between reading the header's discount and sumtotals: it may replace the
    // discount amount in totals_, and the sums must be made with the new one.
    followdocumentdiscount(lines);
    totals_.extratax2 = columnsum(sqlextratax, f.taxcolumn);
    totals_.amtexpenses = columnsum(sqlexpensesdetail, amount);
    totals_.sumtax = columnsum(sqlRewardDetail, f.taxcolumn);
    totals_.amtpayment = columnsum(sqlpaymentdetail, amount);
    totals_.cashdisc = columnsum(sqlpaymentdetail, "discountvalue");
    totals_.paymentcharge = columnsum(sqlpaymentdetail, "expensevalue");
    sumtotals(totals_, lines);
    setvariable(QStringLiteral("SalesBrutto"), totals_.amtnetto);
    setvariable(QStringLiteral("SalesNetto"), totals_.salesnet);
}

// The document discount of a document being entered follows its percent
// (entered, or set by a rule): when the lines' gross less their discounts
// moves, the amount becomes the percent's share of the new base, plus what
// a rule added on top of it. An amount typed by hand stays as typed. A
// stored document's discount follows when it is its percent's share.
void tsalesdocmodule::followdocumentdiscount(const std::vector<tsalesline> &lines)
{
    double gross = 0, linediscounts = 0;
    for (const tsalesline &l : lines) {
        gross += l.gross;
        linediscounts += l.discount;
    }
    const double base = gross - linediscounts;
    const double percent = totals_.percentdisc2;
    const double share = documentdiscount(percent, gross, linediscounts);
    // Outside an edit the stored figures are only judged. With a gross of 1000, line discounts of
    // 100 and 10 percent the share is 90: a stored 90 will follow later changes, a stored 85 was
    // set by hand and will not.
    if (!sqlsales->active() || !sqlsales->editing()) {
        // The tolerance grows with the amount: a share of 90 allows a difference of 0.00009, and a
        // share below 1 allows 0.000001.
        constexpr double slack = 1e-6; // sums of reals, not a business tolerance
        discountfollows_ =
            percent != 0 && std::fabs(totals_.valuedisc2 - share) <= slack * std::max(1.0, std::fabs(share));
        discountextra_ = 0;
        discountbase_ = base;
        return;
    }
    // The discount is touched only when the base has moved. Totals counted again with the same
    // lines leave the header alone.
    if (base == discountbase_)
        return;
    discountbase_ = base;
    if (!discountfollows_ || percent == 0)
        return;
    // If the base grows from 900 to 1000 at 10 percent, the amount goes from 90 to 100, and 5
    // added by a rule makes it 105.
    totals_.valuedisc2 = share + discountextra_;
    const tdocfamily &f = *mode_.family;
    setfield(sqlsales, f.headervaluecolumn ? f.headervaluecolumn : "salesvaluedisc", totals_.valuedisc2);
}

void tsalesdocmodule::setdocumentdiscount(double percent, double value, bool follows, double extra)
{
    // (a return keeps its discount in its own columns)
    const tdocfamily &f = *mode_.family;
    setfield(sqlsales, f.headerpercentcolumn ? f.headerpercentcolumn : "salespercentdisc", percent);
    setfield(sqlsales, f.headervaluecolumn ? f.headervaluecolumn : "salesvaluedisc", value);
    discountfollows_ = follows;
    discountextra_ = extra;
    // Records the present base as already dealt with, so that getsummary on the next line keeps
    // the value just written. This relies on totals_ being up to date with the lines when the
    // method is called.
    discountbase_ = totals_.amtbrutto - totals_.amtdisc;
    getsummary();
}

void tsalesdocmodule::enterdocumentdiscountpercent(double percent)
{
    if (!sqlsales->editing())
        return;
    // 10 percent on a gross of 1000 with line discounts of 100 gives 90. The flag set to true
    // makes the amount follow later changes of the lines, and the extra from a rule is dropped.
    setdocumentdiscount(percent, documentdiscount(percent, totals_.amtbrutto, totals_.amtdisc), true, 0);
}

void tsalesdocmodule::typedocumentdiscount(double amount)
{
    if (!sqlsales->editing())
        return;
    // The percent is worked out from the amount for display only: passing false keeps the amount
    // fixed when lines are added later.
    setdocumentdiscount(documentdiscountpercent(amount, totals_.amtbrutto, totals_.amtdisc), amount, false, 0);
}

// window

void tsalesdocmodule::aftercancel()
{
    // For each set the row being typed is cancelled first and the cached changes after it, so
    // neither the open row nor posted but unsaved rows survive the cancelled entry.
    for (kit::SqlQuery *q : {sqlsalesdetail, sqlRewardDetail, sqlextratax, sqlexpensesdetail, sqlpaymentdetail, sqlpoint}) {
        if (!q || !q->active())
            continue;
        if (q->editing())
            q->cancel();
        q->cancelUpdates();
    }
    // The cancelled entry holds no number any more: it went back, or a later
    // one was drawn meanwhile and it stays with the counter.
    seteditingsaved(false);
    setsavefailed(false);
    forgetnumber();
}

// Sales summaries and the extra-tax data

// A line's supplier, factory and brand are read from its own product row,
// whatever product the window's product lookup happens to stand on.
void tsalesdocmodule::summarize(const QString &product, double net, double sign, bool append)
{
    // Adds or takes off a line's net in the three summaries. If a supplier stands at 500 and a
    // line of 200 is changed to 250, the start of the edit brings it to 300 and the post to 550.
    // append is false when taking off, so no row with a negative total is created.
    const std::pair<kit::DataSet *, std::pair<const char *, const char *>> summaries[] = {
        {ctx_.suppliersummary, {"SupplierID", "supplier"}},
        {ctx_.factorysummary, {"FactoryID", "factory"}},
        {ctx_.brandsummary, {"BrandID", "brand"}}};
    // The product is queried on each call, so the query is skipped when no summary is in use to
    // receive the result.
    if (product.isEmpty() || std::none_of(std::begin(summaries), std::end(summaries),
                                          [](const auto &s) { return s.first && s.first->active(); }))
        return;
    kit::SqlQuery p(QStringLiteral("sqlsummaryproduct"), conn_);
    p.setSql(QStringLiteral("select supplier,factory,brand from product where id=:pid"));
    p.setParam(QStringLiteral("pid"), product);
    p.open();
    if (p.isEmpty())
        return;
    for (const auto &[summary, keys] : summaries) {
        if (!summary || !summary->active())
            continue;
        const QString id = str(&p, keys.second);
        kit::Field *total = summary->fieldByName(QStringLiteral("SalesTotal"));
        if (summary->locate(QString::fromLatin1(keys.first), id)) {
            summary->edit();
            total->setAsFloat(total->asFloat() + sign * net);
        } else if (append) {
            summary->append();
            summary->fieldByName(QString::fromLatin1(keys.first))->setAsString(id);
            total->setAsFloat(sign * net);
        } else {
            continue; // a summary row not found is left alone
        }
        summary->post();
    }
}

// The reward working set is no part of this: each reward run builds its
// own from nothing.
void tsalesdocmodule::emptysummary()
{
    for (kit::DataSet *summary : {ctx_.suppliersummary, ctx_.factorysummary, ctx_.brandsummary}) {
        if (!summary || !summary->active())
            continue;
        // A row still being edited is cancelled first, so the loop removes stored rows only. The
        // sets are emptied and not closed, because summarize skips a closed one.
        if (summary->editing())
            summary->cancel();
        while (!summary->isEmpty()) {
            summary->first();
            summary->remove();
        }
    }
}

// To be called once the line is posted, with the cursor still on it; delsummary is its counterpart
// before the line changes. The two must stay paired, or the line counts twice or not at all.
void tsalesdocmodule::addsummary()
{
    summarize(str(sqlsalesdetail, "productid"), num(sqlsalesdetail, "netamount"), 1, true);
}

void tsalesdocmodule::delsummary()
{
    summarize(str(sqlsalesdetail, "productid"), num(sqlsalesdetail, "netamount"), -1, false);
}

void tsalesdocmodule::adjustextrataxdata(const QString &product, kit::DataSet &line, double dqty, double dbase,
                                         bool append)
{
    // A change that moves neither the quantity nor the base, such as another memo or departement,
    // leaves the data and the extra-tax row untouched.
    if (product.isEmpty() || (dqty == 0 && dbase == 0))
        return;
    kit::DataSet *x = sqlextrataxdata;
    if (x->locate(QStringLiteral("id"), product)) {
        x->edit();
        setfield(x, "qty", num(x, "qty") + dqty);
        setfield(x, "taxbase", num(x, "taxbase") + dbase);
        x->post();
        // an extra-tax row of the product follows with its tax
        kit::DataSet *t = sqlextratax;
        // A row of the extra-tax set that is being typed is not overwritten. Otherwise the
        // quantity and base are written first, as calcextratax reads the base from the row.
        if (t->active() && !t->editing() && t->locate(QStringLiteral("productid"), product)) {
            t->edit();
            setfield(t, mode_.family->qtycolumn, num(x, "qty"));
            setfield(t, "grossamount", num(x, "taxbase"));
            calcextratax();
            t->post();
        }
    } else if (append) {
        x->append();
        setfield(x, "id", product);
        setfield(x, "name", str(&line, "productname"));
        setfield(x, "qty", dqty);
        setfield(x, "taxbase", dbase);
        setfield(x, "unit", str(&line, "unit"));
        x->post();
    }
}

// A line posted moves its product's quantity and extra-tax base by what it
// changed. The base is the line's gross less its discount on both sides of
// the change, and a change of the price alone moves it too, so that the
// base always equals what a fresh count of the lines gives.
void tsalesdocmodule::keepextrataxdata(kit::DataSet &line)
{
    const QString product = str(&line, "productid");
    const double qty = num(&line, mode_.family->qtycolumn);
    const double base = num(&line, "grossamount") - num(&line, "valuedisc");
    // A line changed from 2 pieces worth 200 to 3 worth 300 adds 1 and 100. For a new line the old
    // product is empty and the old figures are 0, so the whole line is added. Moved from product A
    // to B, the line takes 2 and 200 off A and adds its own figures to B.
    if (product == oldproduct_ || oldproduct_.isEmpty()) {
        adjustextrataxdata(product, line, qty - oldqty_, base - oldbase_);
    } else {
        // a line moved to another product: the old one gives up what it had
        adjustextrataxdata(oldproduct_, line, -oldqty_, -oldbase_, false);
        adjustextrataxdata(product, line, qty, base);
    }
    oldproduct_.clear();
    oldqty_ = oldbase_ = 0;
}

void tsalesdocmodule::hooklinesteps()
{
    kit::SqlQuery *d = sqlsalesdetail;
    d->BeforeEdit = [this](kit::DataSet &ds) {
        // the save stamps lines as they are: they stay where they count
        stampededit_ = stamping_;
        if (stampededit_)
            return;
        delsummary();
        collectused(true);
        // The line's values before the edit are kept here; after the post they are gone, and
        // keepextrataxdata needs them for the difference.
        oldproduct_ = str(&ds, "productid");
        oldqty_ = num(&ds, mode_.family->qtycolumn);
        oldbase_ = num(&ds, "grossamount") - num(&ds, "valuedisc");
    };
    d->AfterInsert = [this](kit::DataSet &) {
        oldproduct_.clear();
        oldqty_ = oldbase_ = 0;
    };
    d->AfterPost = [this](kit::DataSet &ds) {
        // Reads the mark and clears it in one step, so that the next line's post is not taken for
        // a stamped one.
        if (std::exchange(stampededit_, false))
            return;
        rememberline(ds);
        addsummary();
        keepextrataxdata(ds);
    };
    d->AfterScroll = [this](kit::DataSet &) { linescrolled(); };
    // The state has to be noted before the cancel, as it is no longer known afterwards. Only a
    // cancelled edit counts again: a cancelled new line had not been added to the summaries.
    d->BeforeCancel = [this](kit::DataSet &ds) { cancellingedit_ = ds.state() == kit::DataSetState::Edit; };
    d->AfterCancel = [this](kit::DataSet &) {
        // the line is back as it was before the edit, and counts again
        if (cancellingedit_ && !stampededit_)
            addsummary();
        cancellingedit_ = stampededit_ = false;
        oldproduct_.clear();
        oldqty_ = oldbase_ = 0;
    };
}

void tsalesdocmodule::hookextratax()
{
    // A second set of the same taxes, so that looking up the tax of an extra-tax row does not move
    // the list the lines use. It copies the statement of sqltaxes, so this method must run after
    // the constructor has set that one.
    sqltaxesextra = new kit::SqlQuery(QStringLiteral("sqltaxesextra"), conn_, trans_, this);
    sqltaxesextra->setSql(sqltaxes->sql());
    sqltaxesextra->setReadOnly(true);
    kit::SqlQuery *t = sqlextratax;
    // A new row starts with a quantity of 1 and tax id 0, and names the document in both reference
    // columns. The product is still empty, so the row cannot be posted before one is chosen.
    t->AfterInsert = [this](kit::DataSet &ds) {
        const QString id = str(sqlsales, "salesid");
        setfield(&ds, "salesid", id);
        setfield(&ds, "salesidref", id);
        setfield(&ds, mode_.family->qtycolumn, 1.0);
        setfield(&ds, "grossamount", 0.0);
        setfield(&ds, "taxid", 0);
    };
    t->BeforePost = [this](kit::DataSet &ds) {
        if (stamping_)
            return; // the save and the take-over stamp rows already accepted
        kit::Field *qty = ds.fieldByName(L(mode_.family->qtycolumn));
        if (str(&ds, "productid").isEmpty() || qty->isNull() || qty->asFloat() == 0)
            kit::abortAction();
        // Dated like the document's lines, with the header's date and time.
        ds.fieldByName(QStringLiteral("transdate"))->setAsDateTime(QDateTime(documentdate(), documenttime()));
        stampuser(ds);
    };
}

bool tsalesdocmodule::enterextrataxproduct(const QString &id)
{
    kit::DataSet *x = sqlextrataxdata;
    // Extra tax can be entered only for a product on the document's lines, since sqlextrataxdata
    // holds just those. For any other id the row is left untouched and the result is false.
    if (id.isEmpty() || !x->locate(QStringLiteral("id"), id))
        return false;
    kit::DataSet *t = sqlextratax;
    if (!t->editing())
        t->edit();
    setfield(t, "productid", id);
    setfield(t, "productname", str(x, "name"));
    setfield(t, mode_.family->qtycolumn, num(x, "qty"));
    // The base is the sum over the product's lines, gross less discount. The tax amount is not
    // worked out here; calcextratax does that from this base and the row's tax id.
    setfield(t, "grossamount", num(x, "taxbase"));
    setfield(t, "unit", str(x, "unit"));
    return true;
}

void tsalesdocmodule::calcextratax()
{
    kit::DataSet *t = sqlextratax;
    if (!sqltaxesextra->active())
        sqltaxesextra->open();
    if (!sqltaxesextra->locate(QStringLiteral("id"), static_cast<int>(num(t, "taxid"))))
        return; // a tax not listed leaves the amount
    const double percent = num(sqltaxesextra, "percent");
    const bool inclusive = num(sqltaxesextra, "inclusive") != 0;
    // 10 percent on a base of 900 gives 90. An inclusive tax is already part of the price, so it
    // adds 0.
    setfield(t, mode_.family->taxcolumn, inclusive || percent == 0 ? 0.0 : percent / 100 * num(t, "grossamount"));
}
