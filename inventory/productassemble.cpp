// The assembly document's entry side: its datasets, the header with its
// numbering, the finished product with the auto-fill from the newest
// earlier assembly, the component lines with the stock check and the
// entry-time costs, the totals and the selling-price check.
#include "inventory/productassemble.h"

#include "app/logtransactions.h"
#include "dataentry/dbsave.h"
#include "dataentry/engine/divisioncounter.h"
#include "inventory/engine/serialstock.h"
#include "kit/db/field.h"
#include "kit/format.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"

#include <QDateTime>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// Gives an empty text for a closed dataset, an unknown field and a null alike, so callers can test
// a value without checking these cases first.
QString str(kit::DataSet *ds, const char *name)
{
    kit::Field *f = ds->active() ? ds->findField(L(name)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

// The number counterpart of str: a closed dataset or an unknown field reads as 0.
double num(kit::DataSet *ds, const char *name)
{
    kit::Field *f = ds->active() ? ds->findField(L(name)) : nullptr;
    return f ? f->asFloat() : 0;
}

// A field name the dataset does not have is passed over without an error, so a misspelt name shows
// up only as a value that stays unchanged. The callers put the dataset into editing first.
void setf(kit::DataSet *ds, const char *name, const QVariant &value)
{
    if (kit::Field *f = ds->findField(L(name)))
        f->setValue(value);
}

bool hasrow(kit::DataSet *ds) { return ds->active() && !ds->isEmpty(); }

// Used when the context brings no product text of its own. A text from the context must keep the
// parameter pid, because lookup binds it and reads it back.
const char *const defaultproductsql =
    "select a.* from product a where a.isactive=1 and (a.id=:pid or a.aliasid=:pid)";

// The left join keeps a line visible when its product row is missing; the name is then null. The
// name belongs to product, not to the table the lines are saved to.
const char *const detailsql = "select productassembledetail.id,productassembledetail.transid,"
                              "productassembledetail.transdate,productassembledetail.productid,"
                              "productassembledetail.snproduct,productassembledetail.expireddate,"
                              "productassembledetail.unit,productassembledetail.qty,productassembledetail.cogs,"
                              "productassembledetail.subtotal,productassembledetail.memo,"
                              "productassembledetail.usercreate,productassembledetail.useredit,"
                              "product.name as productname\n"
                              "from productassembledetail left join product on "
                              "product.id=productassembledetail.productid\n"
                              "where productassembledetail.transid=:pid\n"
                              "order by productassembledetail.id";

// A ";"-separated list right as "in" list parameters :<prefix>0, :<prefix>1 ...
QString inlist(const QString &column, const QString &list, const QString &prefix, QVariantMap &binds)
{
    // The list "A; ;B" on column id with prefix pdiv gives "id in (:pdiv0,:pdiv1)" with A and B
    // bound; blank entries take no number. A list without entries gives an empty text, which the
    // callers take as no restriction.
    const QStringList ids = list.split(u';', Qt::SkipEmptyParts);
    QStringList names;
    for (const QString &id : ids) {
        if (id.trimmed().isEmpty())
            continue;
        const QString p = prefix + QString::number(names.size());
        names << QStringLiteral(":") + p;
        binds.insert(p, id.trimmed());
    }
    if (names.isEmpty())
        return {};
    return column + QStringLiteral(" in (") + names.join(u',') + QStringLiteral(")");
}

void bindall(kit::SqlQuery &q, const QVariantMap &binds)
{
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.setParam(it.key(), it.value());
}

} // namespace

namespace {
tdocmodule *makeproductassemblemode(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tdoccontext context)
{
    return new tproductassemblemodule(connection, transaction, std::move(context));
}
} // namespace

// The two select texts must end without a where or an order, because listtexts appends both.
const tdocmode productassemblemode{
    "product assembly", 0, &productassemblefamily,
    {"020", "014", "010", "003", "004", "005", "006"},
    "inventoryidno", logkind::assembling, "tfrmproductassemblefo", "tfrmproductassemblefo",
    "frmproductassemblefo", "cap_productassemble", "transaction/ProductAssemble", nullptr,
    "./config/frmproductassemble.sta",
    "select count(*) as total from productassemble", "select * from productassemble",
    true, false, false, makeproductassemblemode, nullptr, true, "008003"};

// The queries have this module as their parent object. Some texts set here are only a start:
// openlist and opendepartements replace theirs before opening, since the number of parameters
// follows the user's rights, and sqldivision gets its text in openlists.
tproductassemblemodule::tproductassemblemodule(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                                               tdoccontext context, QObject *parent)
    : tdocmodule(productassemblemode, connection, transaction, std::move(context), parent),
      sqlproductassemble(new kit::SqlQuery(QStringLiteral("sqlproductassemble"), connection, transaction, this)),
      sqlproductassemblecount(
          new kit::SqlQuery(QStringLiteral("sqlproductassemblecount"), connection, transaction, this)),
      sqlassembledetail(new kit::SqlQuery(QStringLiteral("sqlassembledetail"), connection, transaction, this)),
      sqldivision(new kit::SqlQuery(QStringLiteral("sqldivision"), connection, transaction, this)),
      sqldepartement(new kit::SqlQuery(QStringLiteral("sqldepartement"), connection, transaction, this)),
      sqlfindproduct(new kit::SqlQuery(QStringLiteral("sqlfindproduct"), connection, transaction, this)),
      sqlfindproduct2(new kit::SqlQuery(QStringLiteral("sqlfindproduct2"), connection, transaction, this)),
      sqlinvoiceno(new kit::SqlQuery(QStringLiteral("sqlinvoiceno"), connection, transaction, this)),
      sqlSerialNumber(new kit::SqlQuery(QStringLiteral("sqlSerialNumber"), connection, transaction, this)),
      sqlgroup(new kit::SqlQuery(QStringLiteral("sqlgroup"), connection, transaction, this)),
      sqldetail(new kit::SqlQuery(QStringLiteral("sqldetail"), connection, transaction, this))
{
    // The header and the lines wait in their caches for the save.
    sqlproductassemble->setSql(listtexts().headersql);
    sqlproductassemble->setUpdateTable(QStringLiteral("productassemble"));
    sqlproductassemble->setKeyFields(QStringLiteral("id"));
    sqlassembledetail->setSql(L(detailsql));
    sqlassembledetail->setUpdateTable(QStringLiteral("productassembledetail"));
    sqlassembledetail->setKeyFields(QStringLiteral("id"));
    sqldepartement->setSql(
        QStringLiteral("select id,name from departement where (isactive=1) and division=:pdivision order by id"));
    // Reads ctx_ and not the constructor's argument, which was handed on to the base class with
    // std::move.
    const QString productsql = ctx_.productsql.isEmpty() ? L(defaultproductsql) : ctx_.productsql;
    // Two queries with the same text: sqlfindproduct follows the component lines and
    // sqlfindproduct2 holds the finished product, so moving through the lines does not lose the
    // latter.
    sqlfindproduct->setSql(productsql);
    sqlfindproduct2->setSql(productsql);
    sqlinvoiceno->setSql(QStringLiteral("select id from productassemble where id=:pid"));
    // Built from the same two settings as in place, so that the serial list and the ledger apply
    // the same exclusion.
    const QString exclusion = stockexclusion(ctx_.salesordertoinventory, ctx_.protectbeforepurchase);
    sqlSerialNumber->setSql(serialstocksql(exclusion, tserialgroup::expiryvalue));
    // Newest first, because canautofill stops at the first row that is another document and
    // autofill takes that row as its model.
    sqlgroup->setSql(QStringLiteral("select id,qty,unit\nfrom productassemble\nwhere productid=:pid\norder by "
                                    "transdate desc, transtime desc"));
    sqldetail->setSql(QStringLiteral("select\ntransid,\nproductid,\nunit,\nqty\nfrom productassembledetail\nwhere "
                                     "transid=:pid\norder by id"));

    // A new header gets its creator and an empty editor, a changed one gets its editor and keeps
    // the creator. While stamping_ is set neither is touched.
    sqlproductassemble->BeforePost = [this](kit::DataSet &ds) {
        if (stamping_)
            return;
        if (ds.state() == kit::DataSetState::Edit) {
            setf(&ds, "useredit", ctx_.userid);
        } else {
            setf(&ds, "usercreate", ctx_.userid);
            setf(&ds, "useredit", QString());
        }
    };
    sqlassembledetail->BeforePost = [this](kit::DataSet &ds) {
        if (stamping_)
            return; // the save stamps lines it has already accepted
        // Covers posts that do not come through postline, which tests for a missing product before
        // it posts.
        if (str(&ds, "productid").trimmed().isEmpty())
            kit::abortAction();
        if (ds.state() == kit::DataSetState::Edit) {
            setf(&ds, "useredit", ctx_.userid);
        } else {
            setf(&ds, "usercreate", ctx_.userid);
            setf(&ds, "useredit", QString());
        }
    };
    // Without a connection ledger_ stays null, so code that uses it has to test it first, as
    // entercomponent and checkstock do.
    if (conn_)
        ledger_ = std::make_unique<tstockledger>(*conn_);
}

tproductassemblemodule::~tproductassemblemodule() = default;

kit::SqlQuery *tproductassemblemodule::header() const { return sqlproductassemble; }
std::vector<kit::DataSet *> tproductassemblemodule::details() const { return {sqlassembledetail}; }

void tproductassemblemodule::notify(const QString &key)
{
    notice(key);
}


// Offers the divisions that are not groups, narrowed to those named in the user's right; with none
// named, all of them. The parameters are bound after the new text is set, because their names come
// from that text.
void tproductassemblemodule::openlists()
{
    QVariantMap binds;
    const QString in = inlist(QStringLiteral("id"), listright(L(docright::divisions)), QStringLiteral("pdiv"), binds);
    sqldivision->close();
    sqldivision->setSql(QStringLiteral("select id,description,frmsalesquoteid,salesquoteidno,frminventoryid,"
                                       "inventoryidno from division where (isgroup=0)") +
                        (in.isEmpty() ? QString() : QStringLiteral(" and (") + in + u')') +
                        QStringLiteral(" order by id"));
    bindall(*sqldivision, binds);
    sqldivision->open();
}

tdoclist tproductassemblemodule::doclist() const
{
    const tlisttexts t = listtexts();
    return {t.countsql, t.headersql, t.binds};
}

// The order is finished product, number of lines, total quantity, total cost. The figures are
// those of the last getsummary, so it must have run for the document that is being logged.
QStringList tproductassemblemodule::auditvalues()
{
    const QString cost = ctx_.formatreal ? ctx_.formatreal(totals_.sumcogs)
                                         : kit::formatFloat(totals_.sumcogs, QStringLiteral("#,##0.00"));
    return {str(sqlproductassemble, "productid"), QString::number(totals_.amtitem),
            kit::formatFloat(totals_.sumqty, QStringLiteral("#,##0.#####")), cost};
}

// Builds one condition for both the count and the rows, so that the two agree. With the lock on
// and the divisions A;B it reads "where division in (:plistdiv0,:plistdiv1)"; without the lock, or
// with no division named, both texts stay unrestricted.
tproductassemblemodule::tlisttexts tproductassemblemodule::listtexts() const
{
    tlisttexts t;
    QString where;
    if (righton(L(docright::divisionlocked))) {
        const QString in =
            inlist(QStringLiteral("division"), listright(L(docright::defaultdivision)), QStringLiteral("plistdiv"), t.binds);
        if (!in.isEmpty())
            where = QStringLiteral(" where ") + in + u' ';
    }
    t.countsql = L(mode().countsql) + where;
    // The condition ends with its own blank, which is why the order can be joined straight on.
    t.headersql = L(mode().listsql) + u' ' + where + QStringLiteral("order by transdate,transtime");
    return t;
}

void tproductassemblemodule::openlist()
{
    const tlisttexts t = listtexts();
    sqlproductassemble->close();
    sqlproductassemble->setSql(t.headersql);
    bindall(*sqlproductassemble, t.binds);
    sqlproductassemble->open();
}

QString tproductassemblemodule::transid() const { return str(sqlproductassemble, family().idcolumn); }

// A closed header or an empty date gives today, so the stock queries have a valid date to work
// with.
QDate tproductassemblemodule::documentdate() const
{
    const QDate d = sqlproductassemble->active() ? sqlproductassemble->fieldByName(QStringLiteral("transdate"))->asDate()
                                                 : QDate();
    return d.isValid() ? d : QDate::currentDate();
}

// A missing time counts as midnight, which puts the stock queries at the start of the document's
// day.
QTime tproductassemblemodule::documenttime() const
{
    const QTime t = sqlproductassemble->active()
                        ? sqlproductassemble->fieldByName(QStringLiteral("transtime"))->value().toTime()
                        : QTime();
    return t.isValid() ? t : QTime(0, 0);
}

// The order matters: flags, totals and the remembered number are cleared, leftovers of an earlier
// document are discarded, and only then is the header appended and filled. The lines are opened
// last, because showdetail binds the id that was emptied just before.
void tproductassemblemodule::newdocument()
{
    seteditingsaved(false);
    forgetnumber();
    setsavefailed(false);
    priceupdate_ = 0;
    clearresult();
    totals_ = {};
    if (!sqlproductassemble->active())
        openlist();
    // What a refused or failed save left in the caches was rolled back in
    // the database; the next save writes this document only.
    discardunsaved(sqlproductassemble, {sqlassembledetail});
    // The window's button bar appends the header itself before this runs.
    if (sqlproductassemble->state() != kit::DataSetState::Insert)
        sqlproductassemble->append();
    kit::DataSet *h = sqlproductassemble;
    // The working date counts only when the user has that right and the date is valid; otherwise
    // the computer's date is taken.
    const QDate date = righton(L(docright::workingdate)) && ctx_.currentdate.isValid() ? ctx_.currentdate
                                                                                             : QDate::currentDate();
    setf(h, family().datecolumn, QDateTime(date, QTime(0, 0)));
    const QTime now = QTime::currentTime();
    // Milliseconds are dropped, so 14:05:09.730 is entered as 14:05:09.
    setf(h, family().timecolumn, QTime(now.hour(), now.minute(), now.second()));
    setf(h, family().idcolumn, QString());
    // The right may name several divisions; a document has one, so "A;B" proposes A.
    setf(h, "division", listright(L(docright::defaultdivision)).section(u';', 0, 0).trimmed());
    setf(h, "departement", QString());
    setf(h, "productid", QString());
    setf(h, "snproduct", QString());
    setf(h, "unit", QString());
    setf(h, "qty", 0);
    setf(h, "cogs", 0);
    setf(h, "memo", QString());
    // Closing it makes finishedname empty, so the new document does not show the product of the
    // one before.
    sqlfindproduct2->close();
    // The proposed division only opens its departements here; drawing a number is left to
    // choosedivision.
    const QString division = str(h, "division");
    if (!division.isEmpty())
        opendepartements(division);
    showdetail();
}

void tproductassemblemodule::opendepartements(const QString &division)
{
    // the departements the user may use (none listed: all)
    QVariantMap binds;
    const QString in =
        inlist(QStringLiteral("id"), listright(L(docright::departements)), QStringLiteral("pdep"), binds);
    sqldepartement->close();
    sqldepartement->setSql(QStringLiteral("select id,name from departement where (isactive=1) and "
                                          "(division=:pdivision)") +
                           (in.isEmpty() ? QString() : QStringLiteral(" and (") + in + u')') +
                           QStringLiteral(" order by id"));
    bindall(*sqldepartement, binds);
    // Bound separately from the list parameters pdep0, pdep1 and so on. headerscrolled reads this
    // value back to learn which division's departements are loaded.
    sqldepartement->setParam(QStringLiteral("pdivision"), division);
    sqldepartement->open();
}

// The old number goes back before the header is touched, so a failure there leaves division and
// number as they were. Then follow the division, its departements with the first one preset, and
// last a new number, which only a header still being inserted gets.
tdocentry tproductassemblemodule::choosedivision(const QString &division)
{
    clearresult();
    kit::DataSet *h = sqlproductassemble;
    // The number drawn for the division chosen before is not this
    // document's any more, given back or not.
    try {
        givebacknumber();
    } catch (const std::exception &e) {
        refuse(QString::fromUtf8(e.what()));
        return tdocentry::refused; // the document keeps its division and number
    }
    if (!h->editing())
        return tdocentry::refused;
    setf(h, "division", division);
    if (division.isEmpty())
        return tdocentry::ok;
    opendepartements(division);
    // The lot cost and the stock check need a departement, so the first one is preset instead of
    // waiting for a choice.
    if (!sqldepartement->isEmpty()) {
        sqldepartement->first();
        setf(h, "departement", str(sqldepartement, "id"));
    }
    // gettransid: automatic numbering of a new document
    if (!autonumbered() || h->state() != kit::DataSetState::Insert || !conn_)
        return tdocentry::ok;
    if (!drawnumber(division)) {
        refuse(result().detail); // the counter's own text
        return tdocentry::refused;
    }
    // The division rows include inventoryidno, so they are read again after a draw to keep the
    // open list from showing old values.
    if (sqldivision->active())
        sqldivision->refresh();
    showdetail();
    return tdocentry::ok;
}

// Adds to the base method: the division list is read again, but only when the base reports true.
void tproductassemblemodule::givebacknumber()
{
    if (tdocmodule::givebacknumber() && sqldivision->active())
        sqldivision->refresh();
}

// After a failed save the mark for editing a saved document keeps its value, because the document
// being continued may be a new one. That is why savefailed is read before it is cleared.
void tproductassemblemodule::startedit()
{
    if (!savefailed())
        seteditingsaved(true);
    setsavefailed(false);
    getsummary();
}

// The line being typed is cancelled first, then the cached changes of the other lines are dropped.
// The header's own cache is not touched here.
void tproductassemblemodule::aftercancel()
{
    if (sqlassembledetail->active()) {
        if (sqlassembledetail->editing())
            sqlassembledetail->cancel();
        sqlassembledetail->cancelUpdates();
    }
    seteditingsaved(false);
    setsavefailed(false);
    priceupdate_ = 0;
    forgetnumber();
}

void tproductassemblemodule::showdetail()
{
    // A new document shows the empty set of its lines, so that they can
    // be entered before it has a number.
    sqlassembledetail->close();
    // The editing test covers a header that is being appended to a list without rows, where hasrow
    // alone might not be enough.
    sqlassembledetail->setParam(QStringLiteral("pid"), hasrow(sqlproductassemble) || sqlproductassemble->editing()
                                                           ? transid()
                                                           : QString());
    sqlassembledetail->open();
    getsummary();
}

// Does nothing while the header is being edited, because showdetail would close a line set that
// may hold unsaved entries. Otherwise departements, finished product and lines are brought to the
// new header, and followline comes last because it reads the line that showdetail opened.
void tproductassemblemodule::headerscrolled()
{
    kit::DataSet *h = sqlproductassemble;
    if (!h->active() || h->editing())
        return;
    const QString division = str(h, "division");
    // Scrolling through documents of one division keeps the loaded departements and saves a query
    // for each step.
    if (!sqldepartement->active() || sqldepartement->paramValue(QStringLiteral("pdivision")).toString() != division)
        opendepartements(division);
    lookup(sqlfindproduct2, str(h, "productid"));
    showdetail();
    followline();
}

// Skips the query when the same code is already loaded, also when that code found nothing. A
// product changed in the database meanwhile is therefore seen only after another code or after the
// query was closed. Codes are compared as entered, so an alias and the id of one product count as
// different.
void tproductassemblemodule::lookup(kit::SqlQuery *q, const QString &code)
{
    if (q->active() && q->paramValue(QStringLiteral("pid")).toString() == code)
        return;
    q->close();
    q->setParam(QStringLiteral("pid"), code);
    q->open();
}

QString tproductassemblemodule::finishedname() const
{
    return hasrow(sqlfindproduct2) ? str(sqlfindproduct2, "name") : QString();
}

tdocentry tproductassemblemodule::enterfinished(const QString &code)
{
    clearresult();
    kit::DataSet *h = sqlproductassemble;
    if (!h->editing())
        return tdocentry::refused;
    const QString id = code.trimmed();
    if (!id.isEmpty())
        lookup(sqlfindproduct2, id);
    if (id.isEmpty() || !hasrow(sqlfindproduct2)) {
        // Closing empties finishedname and makes the next lookup of the same code ask the database
        // again.
        sqlfindproduct2->close();
        setf(h, "unit", QString());
        setf(h, "qty", 0);
        refuse(QStringLiteral("str_notfound"));
        return tdocentry::notfound;
    }
    setf(h, "productid", str(sqlfindproduct2, "id"));
    setf(h, "unit", str(sqlfindproduct2, "defunit"));
    // A new finished product starts at 0, so the quantity has to be entered or auto-filled
    // afterwards; checkbeforesave stops a document with 0. The getsummary that follows sets the
    // unit cost to 0 as well.
    setf(h, "qty", 0);
    getsummary();
    return tdocentry::ok;
}

// Besides answering, it leaves sqlgroup standing on the newest other assembly of the same product,
// and autofill reads its model from there. The method is const, but the query's position still
// changes.
bool tproductassemblemodule::canautofill() const
{
    const QString code = str(sqlproductassemble, "productid");
    if (code.isEmpty())
        return false;
    sqlgroup->close();
    sqlgroup->setParam(QStringLiteral("pid"), code);
    sqlgroup->open();
    // the document itself is not its own model
    for (sqlgroup->first(); !sqlgroup->eof(); sqlgroup->next())
        if (str(sqlgroup, "id") != transid())
            return true;
    return false;
}

// Returns the number of lines added. The header must be in editing and the quantity above 0, else
// nothing changes. A model whose own quantity is not above 0 cannot be scaled: the header still
// gets the new quantity, but no lines follow.
int tproductassemblemodule::autofill(double qty)
{
    if (qty <= 0 || !canautofill() || !sqlproductassemble->editing())
        return 0;
    // the newest earlier assembly (sqlgroup stands on it)
    const QString model = str(sqlgroup, "id");
    const double q0 = num(sqlgroup, "qty");
    setf(sqlproductassemble, "qty", qty);
    if (q0 <= 0)
        return 0;
    sqldetail->close();
    sqldetail->setParam(QStringLiteral("pid"), model);
    sqldetail->open();
    struct tmodel {
        QString productid, unit;
        double qty;
    };
    // Copied out first, so the entry of lines below does not depend on the position of sqldetail.
    std::vector<tmodel> lines;
    for (sqldetail->first(); !sqldetail->eof(); sqldetail->next())
        lines.push_back({str(sqldetail, "productid"), str(sqldetail, "unit"), num(sqldetail, "qty")});
    // A line still being typed is kept if it can be posted and dropped if not. The filled lines
    // are added to those already there, which are not removed.
    if (sqlassembledetail->editing() && !postline())
        cancelline();
    int added = 0;
    for (const tmodel &m : lines) {
        newline();
        // A component that the product lookup does not find is left out, and the filling goes on
        // with the next one.
        if (entercomponent(m.productid) != tdocentry::ok) {
            cancelline();
            continue;
        }
        // If the model made 10 pieces from 25 screws, 4 pieces need 25 / 10 * 4 = 10 screws.
        const double scaled = m.qty / q0 * qty;
        // A component of category 1 is taken in full, others up to the stock: 10 needed with 6 on
        // hand adds a line of 6, and with none on hand the line is dropped.
        const double allowed = componentcategory() == 1 ? scaled : checkstock(scaled);
        if (allowed <= 0) {
            cancelline();
            continue;
        }
        setf(sqlassembledetail, family().qtycolumn, allowed);
        // The model's unit replaces the default unit that entercomponent has just set.
        if (!m.unit.isEmpty())
            setf(sqlassembledetail, "unit", m.unit);
        // The quantity was set directly, without enterqty, so the sub-total must be renewed before
        // the line is posted.
        setsubtotal();
        if (postline())
            ++added;
    }
    getsummary();
    return added;
}

// Reads the header at the moment of the call, so division, departement, date and time should be
// settled before components are entered: a later change does not alter costs already taken over.
tstockplace tproductassemblemodule::place(const QString &productid) const
{
    tstockplace p;
    p.productid = productid;
    p.division = str(sqlproductassemble, "division");
    p.departement = str(sqlproductassemble, "departement");
    p.at = QDateTime(documentdate(), documenttime());
    p.owntransid = transid();
    p.exclusion = stockexclusion(ctx_.salesordertoinventory, ctx_.protectbeforepurchase);
    return p;
}

// A line that is already being inserted is used again instead of appending a second one, and its
// figures go back to 0.
void tproductassemblemodule::newline()
{
    kit::DataSet *d = sqlassembledetail;
    if (!d->active())
        showdetail();
    if (d->state() != kit::DataSetState::Insert)
        d->append();
    linedefaults(*d);
}

// Works only on the component lines and only during an insert, so calling it for another dataset
// or for an existing line changes nothing.
void tproductassemblemodule::linedefaults(kit::DataSet &lines)
{
    kit::DataSet *d = sqlassembledetail;
    if (&lines != d || d->state() != kit::DataSetState::Insert)
        return;
    setf(d, family().qtycolumn, 0);
    setf(d, "cogs", 0);
    setf(d, "subtotal", 0);
}

// Returns -1 when no product is loaded, which matches neither 0, costed from lots, nor 1, costed
// at a selling price and free of the stock check.
int tproductassemblemodule::componentcategory() const
{
    return hasrow(sqlfindproduct) ? static_cast<int>(num(sqlfindproduct, "category")) : -1;
}

// Checks a code without writing to the line. An empty code is accepted, so the cell can be left
// blank; otherwise the caller's text is trimmed and replaced by the product id.
tdocentry tproductassemblemodule::checkcomponent(QString &code)
{
    clearresult();
    code = code.trimmed();
    if (code.isEmpty())
        return tdocentry::ok;
    lookup(sqlfindproduct, code);
    if (!hasrow(sqlfindproduct)) {
        refuse(QStringLiteral("str_productnotfound"));
        return tdocentry::notfound;
    }
    code = str(sqlfindproduct, "id"); // an alias becomes the product's id
    return tdocentry::ok;
}

// Fills the line from the product and sets the quantity back to 0, so the quantity must be entered
// after the component. The division, departement and date of the header should be there first,
// because the serial list and the lot cost are asked for that place and moment.
tdocentry tproductassemblemodule::entercomponent(const QString &code)
{
    clearresult();
    kit::DataSet *d = sqlassembledetail;
    if (!d->editing())
        d->edit();
    const QString id = code.trimmed();
    if (!id.isEmpty())
        lookup(sqlfindproduct, id);
    if (id.isEmpty() || !hasrow(sqlfindproduct)) {
        setf(d, "productname", QString());
        setf(d, "unit", QString());
        setf(d, family().qtycolumn, 0);
        setsubtotal();
        refuse(QStringLiteral("str_productnotfound"));
        return tdocentry::notfound;
    }
    setf(d, "productid", str(sqlfindproduct, "id"));
    const int category = componentcategory();
    if (category == 1) {
        setf(d, "productname", str(sqlfindproduct, "name"));
        setf(d, "unit", str(sqlfindproduct, "defunit"));
        setf(d, family().qtycolumn, 0);
        setf(d, "snproduct", QString());
        // Category 1 is not costed from lots, so its first selling price stands in as unit cost.
        setf(d, "cogs", num(sqlfindproduct, "salesprice1"));
    } else if (category == 0) {
        setf(d, "productname", str(sqlfindproduct, "name"));
        setf(d, "unit", str(sqlfindproduct, "defunit"));
        setf(d, family().qtycolumn, 0);
        // Needs the product id already written to the line, because showsnlist reads it from
        // there.
        showsnlist();
        if (ctx_.usesnproduct && hasrow(sqlSerialNumber)) {
            // The first serial number of the list is proposed together with its expiry date;
            // entersn can replace both.
            sqlSerialNumber->first();
            setf(d, "snproduct", str(sqlSerialNumber, "snproduct"));
            setf(d, "expireddate", sqlSerialNumber->fieldByName(QStringLiteral("expireddate"))->value());
        } else {
            setf(d, "snproduct", QString());
        }
        // the unit cost of the lot the stock out would take first
        double cogs = 0;
        // Without a departement there is no place to ask lots for, and the cost stays 0, as it
        // does when no lot is found. The serial number set just above narrows the lots asked for.
        if (ledger_ && !str(sqlproductassemble, "departement").isEmpty()) {
            const std::vector<tlot> lots = ledger_->lots(place(id), str(d, "snproduct"));
            if (!lots.empty())
                cogs = lots.front().invvalue;
        }
        setf(d, "cogs", cogs);
    }
    setsubtotal();
    return tdocentry::ok;
}

// Leaves the query closed when serial numbers are not in use or the line has no product. Callers
// test with hasrow, which is false for a closed query.
void tproductassemblemodule::showsnlist()
{
    kit::DataSet *d = sqlassembledetail;
    sqlSerialNumber->close();
    if (!ctx_.usesnproduct || !d->active() || str(d, "productid").isEmpty())
        return;
    sqlSerialNumber->setParam(QStringLiteral("pproductid"), str(d, "productid"));
    sqlSerialNumber->setParam(QStringLiteral("pdivisionid"), str(sqlproductassemble, "division"));
    sqlSerialNumber->setParam(QStringLiteral("pdepartementid"), str(sqlproductassemble, "departement"));
    // The same date and time that place gives the ledger, so both look at the stock at one moment.
    sqlSerialNumber->setParam(QStringLiteral("pdate"), stockdatekey(QDateTime(documentdate(), documenttime())));
    sqlSerialNumber->setParam(QStringLiteral("ptransid"), transid());
    sqlSerialNumber->open();
    sqlSerialNumber->first();
}

// Returns how much of the wanted quantity may be used and gives a notice when it is less. Category
// 1 passes through as it is; a line with a serial number is held against that number's balance,
// any other line against the stock of the product at the header's place.
double tproductassemblemodule::checkstock(double qty)
{
    kit::DataSet *d = sqlassembledetail;
    const QString productid = str(d, "productid");
    // sqlfindproduct may still hold the product of another line, and the category test below
    // depends on it.
    if (!productid.isEmpty())
        lookup(sqlfindproduct, productid);
    if (componentcategory() == 1)
        return qty;
    double allowed = qty;
    const QString sn = str(d, "snproduct");
    if (ctx_.usesnproduct && !sn.isEmpty()) {
        showsnlist();
        if (hasrow(sqlSerialNumber) && sqlSerialNumber->locate(QStringLiteral("snproduct"), sn)) {
            // With a balance of 5 for this serial number, 8 wanted is cut to 5.
            const double balance = num(sqlSerialNumber, "balance");
            if (qty > balance) {
                notify(QStringLiteral("str_qtyadjusted"));
                allowed = balance;
            }
        }
    } else if (productid.isEmpty() || str(sqlproductassemble, "departement").isEmpty() || !ledger_) {
        // no location to measure the stock at
        notify(QStringLiteral("str_qtyadjusted"));
        allowed = 0;
    } else {
        // The stock at the place: 5 wanted with 3 on hand gives -2, so 3 is allowed.
        const double balance = ledger_->onhand(place(productid));
        if (balance - qty < 0) {
            notify(QStringLiteral("str_qtyadjusted"));
            allowed = balance;
        }
    }
    // A stock of -2 would otherwise become the quantity of the line; it ends as 0.
    return allowed > 0 ? allowed : 0;
}

// Only a negative quantity gives false and leaves the line as it was. A quantity cut down by the
// stock check still gives true, so the caller has to show what the field holds now, not what was
// typed.
bool tproductassemblemodule::enterqty(double qty)
{
    clearresult();
    if (qty < 0) {
        refuse(QStringLiteral("str_qtynegative"));
        return false;
    }
    kit::DataSet *d = sqlassembledetail;
    if (!d->editing())
        d->edit();
    setf(d, family().qtycolumn, checkstock(qty));
    setsubtotal();
    return true;
}

// A negative cost is entered as 0, without a message.
void tproductassemblemodule::entercogs(double cogs)
{
    kit::DataSet *d = sqlassembledetail;
    if (!d->editing())
        d->edit();
    setf(d, "cogs", cogs < 0 ? 0 : cogs);
    setsubtotal();
}

// The list is opened again because it depends on the line. Only a number found in it brings its
// expiry date and unit cost along.
void tproductassemblemodule::entersn(const QString &sn)
{
    kit::DataSet *d = sqlassembledetail;
    if (!d->editing())
        d->edit();
    setf(d, "snproduct", sn);
    showsnlist();
    if (hasrow(sqlSerialNumber) && sqlSerialNumber->locate(QStringLiteral("snproduct"), sn)) {
        setf(d, "expireddate", sqlSerialNumber->fieldByName(QStringLiteral("expireddate"))->value());
        setf(d, "cogs", num(sqlSerialNumber, "invvalue"));
    }
    setsubtotal();
}

// Has to be called after each change of quantity or unit cost, because getsummary adds up the
// stored sub-totals and does not multiply again. 4 pieces at 2.5 give 10.
void tproductassemblemodule::setsubtotal()
{
    kit::DataSet *d = sqlassembledetail;
    if (d->editing())
        setf(d, "subtotal", num(d, "cogs") * num(d, family().qtycolumn));
}

// True means that no line is left open, which includes the case that none was being edited. A line
// without a product is cancelled and gives false, while a negative quantity gives false and leaves
// the line in editing, so callers that must go on follow with cancelline.
bool tproductassemblemodule::postline()
{
    kit::DataSet *d = sqlassembledetail;
    if (!d->active() || !d->editing())
        return true;
    if (str(d, "productid").trimmed().isEmpty()) {
        d->cancel();
        return false;
    }
    if (num(d, family().qtycolumn) < 0) {
        refuse(QStringLiteral("str_qtynegative"));
        return false;
    }
    // Only the silent abort becomes false; any other error of the post reaches the caller.
    try {
        d->post();
    } catch (const kit::SilentAbort &) {
        return false;
    }
    getsummary();
    return true;
}

// May also be called when postline has already cancelled the line; then just the totals are
// renewed.
void tproductassemblemodule::cancelline()
{
    if (sqlassembledetail->active() && sqlassembledetail->editing())
        sqlassembledetail->cancel();
    getsummary();
}

// Brings the product and the serial list to the current line, because componentcategory reads
// whatever is loaded. A line without a product leaves both as they were.
void tproductassemblemodule::followline()
{
    kit::DataSet *d = sqlassembledetail;
    const QString code = str(d, "productid");
    if (code.isEmpty())
        return;
    lookup(sqlfindproduct, code);
    showsnlist();
}

// Counts from zero each time and reads the displayed values by row number, so the current line
// does not move and an edit in progress is not disturbed.
void tproductassemblemodule::getsummary()
{
    totals_ = {};
    kit::DataSet *d = sqlassembledetail;
    if (d->active()) {
        // the rows as the grid shows them, the line being typed included
        // once it names a product
        const int fp = d->fieldByName(QStringLiteral("productid"))->index();
        const int fq = d->fieldByName(QStringLiteral("qty"))->index();
        const int fs = d->fieldByName(QStringLiteral("subtotal"))->index();
        for (int row = 0; row < d->displayRowCount(); ++row) {
            if (d->isInsertRow(row) && d->displayValue(row, fp).toString().trimmed().isEmpty())
                continue;
            ++totals_.amtitem;
            totals_.sumqty += d->displayValue(row, fq).toDouble();
            totals_.sumcogs += d->displayValue(row, fs).toDouble();
        }
    }
    kit::DataSet *h = sqlproductassemble;
    // This also runs while documents are merely looked at, and then the header must not change.
    if (h->active() && h->editing() && !stamping_) {
        const double qty = num(h, "qty");
        // The header holds the cost of one finished piece: components of 120 for 8 pieces give 15.
        // Without a quantity it is 0, which avoids a division by zero.
        setf(h, "cogs", qty > 0 ? totals_.sumcogs / qty : 0);
    }
}

// Returns the message key of the first rule broken and names the field to go to in focusfield_; an
// empty text lets the save go on. An open line is settled first, so that the totals taken at the
// end include it.
QString tproductassemblemodule::checkbeforesave()
{
    focusfield_.clear();
    if (sqlassembledetail->active() && sqlassembledetail->editing()) {
        if (str(sqlassembledetail, "productid").trimmed().isEmpty())
            sqlassembledetail->cancel();
        else if (!postline()) {
            focusfield_ = QStringLiteral("qty");
            // postline can fail without a message, and passing on an empty text would let the save
            // through, so a key is put in its place.
            return message().isEmpty() ? QStringLiteral("str_qtynegative") : message();
        }
    }
    kit::DataSet *h = sqlproductassemble;
    if (transid().trimmed().isEmpty()) {
        focusfield_ = QStringLiteral("id");
        return QStringLiteral("str_transid");
    }
    if (str(h, "productid").trimmed().isEmpty()) {
        focusfield_ = QStringLiteral("productid");
        return QStringLiteral("str_productnotblank");
    }
    const double qty = num(h, "qty");
    if (qty == 0) {
        focusfield_ = QStringLiteral("qty");
        return QStringLiteral("str_notzero");
    }
    if (qty < 0) {
        focusfield_ = QStringLiteral("qty");
        return QStringLiteral("str_qtynotpositive");
    }
    // When only lines were changed the header is not in editing, and getsummary would not write
    // the new unit cost to it.
    if (!h->editing())
        h->edit();
    getsummary();
    return {};
}

// Sets the finished product's first selling price against the sum of its components' first selling
// prices times their quantities. It posts or cancels an open line on the way, so it is more than a
// read.
tassembleprice tproductassemblemodule::pricecheck()
{
    tassembleprice p;
    const QString finished = str(sqlproductassemble, "productid");
    if (!finished.isEmpty())
        lookup(sqlfindproduct2, finished);
    p.currprice = hasrow(sqlfindproduct2) ? num(sqlfindproduct2, "salesprice1") : 0;
    kit::DataSet *d = sqlassembledetail;
    // The loops below move through the lines, so a line in editing has to be settled before them.
    if (d->active() && d->editing() && !postline())
        cancelline();
    if (d->active() && !d->isEmpty()) {
        // the prices of the line products, read once
        QStringList ids;
        for (d->first(); !d->eof(); d->next())
            ids << str(d, "productid");
        ids.removeDuplicates();
        ids.removeAll(QString());
        std::map<QString, double> prices;
        // With no ids left the text would end in "in ()", which is not valid SQL.
        if (!ids.isEmpty()) {
            QStringList quoted;
            // The ids become part of the SQL text instead of parameters, so each one goes through
            // the connection's quoting first.
            for (const QString &id : ids)
                quoted << QString::fromUtf8(conn_->quotestatement(id.toUtf8()));
            kit::SqlQuery q(QStringLiteral("sqlprices"), conn_, trans_);
            q.setSql(QStringLiteral("select id,salesprice1 from product where id in (") + quoted.join(u',') +
                     u')');
            q.open();
            for (q.first(); !q.eof(); q.next())
                prices[str(&q, "id")] = num(&q, "salesprice1");
        }
        for (d->first(); !d->eof(); d->next()) {
            // A line whose product has no row in the price query adds nothing to the sum.
            const auto it = prices.find(str(d, "productid"));
            if (it != prices.end())
                p.assmprice += it->second * num(d, family().qtycolumn);
        }
        // The loop ended behind the last line, so the position returns to the first one and the
        // product and serial list follow it.
        d->first();
        followline();
    }
    // A finished price of 100 against components of 2 x 30 + 1 x 25 = 85 gives a difference of 15,
    // and 85 is proposed as the new price. A negative difference means the components sell for
    // more.
    p.deltaprice = p.currprice - p.assmprice;
    p.pricechange = p.assmprice;
    return p;
}

// Writes nothing and returns false after a failed save, without a current document or without a
// connection.
bool tproductassemblemodule::writeeditlog(const QStringList &fields)
{
    if (savefailed() || !hasrow(sqlproductassemble) || !conn_)
        return false;
    // The audit row stays whether the edit is saved or cancelled.
    writelogrow(LogAction::Edit, fields);
    // The commit covers everything already sent in this transaction, not just the audit row;
    // changes still waiting in the caches are not part of it.
    if (trans_)
        trans_->commitRetaining();
    return true;
}
