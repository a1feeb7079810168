/*
 * Runs the header of a purchase document against shared query objects: the current row of
 * sqlpurchase is the document, the current row of sqlpurchasedetail the line being typed. A new
 * document goes through appendheader(), presetparty() and finishnewdocument() in that order, since
 * the last needs the currency the second returns and the division it stored. What the user then
 * enters passes through choosedivision(), takesupplier(), entercurrency() and checkproduct(),
 * which clear the last result first, write the header or hand back a code, and answer with a
 * tdocentry. Derived kinds steer these paths through virtual hooks such as keepsnumber(),
 * acceptproduct() and againstinvoice().
 */
#include "purchasing/engine/purchaseheader.h"
#include "purchasing/engine/purchasefields.h"

#include "ledger/stock/stockledger.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"

namespace {

using namespace purchasefields;

// The fallback when the context brings no productsql. A statement given instead has to take :pid
// and return id and category, because the line checks read both.
const char *const defaultproductsql =
    "select a.* from product a where a.isactive=1 and (a.id=:pid or a.aliasid=:pid)";

} // namespace

// The queries share one connection and transaction and have this module as parent. Here only
// sqlfindproduct gets its statement, which lookupproduct() then rebinds and reopens; sqlsupplier
// (with a :pid) and sqlcurrency need theirs set before takesupplier() or entercurrency() opens
// them.
tpurchaseheadermodule::tpurchaseheadermodule(const tdocmode &mode, kit::tmysqlconnection *connection,
                                             kit::SqlTransaction *transaction, tdoccontext context,
                                             tpurchaseheadersettings settings, QObject *parent)
    : tdocmodule(mode, connection, transaction, std::move(context), parent),
      sqlpurchase(new kit::SqlQuery(QStringLiteral("sqlpurchase"), connection, transaction, this)),
      sqlpurchasecount(new kit::SqlQuery(QStringLiteral("sqlpurchasecount"), connection, transaction, this)),
      sqlpurchasedetail(new kit::SqlQuery(QStringLiteral("sqlpurchasedetail"), connection, transaction, this)),
      sqldivision(new kit::SqlQuery(QStringLiteral("sqldivision"), connection, transaction, this)),
      sqldepartement(new kit::SqlQuery(QStringLiteral("sqldepartement"), connection, transaction, this)),
      sqlsupplier(new kit::SqlQuery(QStringLiteral("sqlsupplier"), connection, transaction, this)),
      sqlfindproduct(new kit::SqlQuery(QStringLiteral("sqlfindproduct"), connection, transaction, this)),
      sqlcurrency(new kit::SqlQuery(QStringLiteral("sqlcurrency"), connection, transaction, this)),
      sqlshipments(new kit::SqlQuery(QStringLiteral("sqlshipments"), connection, transaction, this)),
      settings_(std::move(settings))
{
    sqlpurchase->setUpdateTable(L(family().headertable));
    sqlpurchase->setKeyFields(QStringLiteral("purchaseid"));
    sqlpurchase->AfterOpen = [](kit::DataSet &ds) { notinupdate(ds, {"updatetimestamp"}); };
    sqlfindproduct->setSql(ctx_.productsql.isEmpty() ? L(defaultproductsql) : ctx_.productsql);
}

tpurchaseheadermodule::~tpurchaseheadermodule() = default;

QDateTime tpurchaseheadermodule::now() const
{
    return settings_.now.isValid() ? settings_.now : QDateTime::currentDateTime();
}

// Judged by the current header row, so the rights asked for change as the list moves: 003 and 005
// for the user's own document, 004 and 006 for another's.
bool tpurchaseheadermodule::own() const { return str(sqlpurchase, "usercreate") == ctx_.userid; }
QString tpurchaseheadermodule::editright() const { return moderight(own() ? "003" : "004"); }
QString tpurchaseheadermodule::deleteright() const { return moderight(own() ? "005" : "006"); }

void tpurchaseheadermodule::stampuser(kit::DataSet &ds) const
{
    // An edit leaves usercreate alone, which own() relies on to tell whose document it is. A row
    // in another state counts as new and starts with no editor.
    if (ds.state() == kit::DataSetState::Edit) {
        setfield(&ds, "useredit", ctx_.userid);
    } else {
        setfield(&ds, "usercreate", ctx_.userid);
        setfield(&ds, "useredit", QString());
    }
}

// Lists

tdoclist tpurchaseheadermodule::orderedlist(const QStringList &where, tdoclist list) const
{
    // Both statements get the same condition, so the count matches the rows listed. With "a=1" and
    // "b=2" it reads " where a=1 and b=2"; without conditions nothing is added and the whole table
    // is listed.
    const QString cond = where.isEmpty() ? QString() : QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    list.countsql = L(mode().countsql) + cond;
    // the number breaks ties, so that pages of documents of one moment
    // never overlap
    list.headersql = L(mode().listsql) + cond + QStringLiteral(" order by purchasedate,purchasetime,purchaseid");
    return list;
}

void tpurchaseheadermodule::opendivisions(const char *columns)
{
    // inlist() fills the binds under names starting with the prefix, and they have to be bound
    // again after setSql(). Empty text from it means no limit is added to the statement.
    QVariantMap binds;
    const QString where =
        inlist(QStringLiteral("id"), listright(L(docright::divisions)), QStringLiteral("pdiv"), binds);
    sqldivision->close();
    // The columns go into the text as they are, right after a comma: they have to be fixed names
    // from the code, at least one, and not something a user typed.
    sqldivision->setSql(QStringLiteral("select id,description,") + L(columns) +
                        QStringLiteral(" from division where isgroup=0") +
                        (where.isEmpty() ? QString() : QStringLiteral(" and ") + where) +
                        QStringLiteral(" order by id"));
    bindall(*sqldivision, binds);
    sqldivision->open();
}

void tpurchaseheadermodule::opendepartements(const QString &division)
{
    QVariantMap binds;
    const QString where =
        inlist(QStringLiteral("id"), listright(L(docright::departements)), QStringLiteral("pdep"), binds);
    sqldepartement->close();
    sqldepartement->setSql(QStringLiteral("select id,name from departement where (isactive=1) and division=:pdivision") +
                           (where.isEmpty() ? QString() : QStringLiteral(" and ") + where) +
                           QStringLiteral(" order by id"));
    // The division is bound apart from the binds of the rights, whose prefix pdep keeps the names
    // from clashing.
    sqldepartement->setParam(QStringLiteral("pdivision"), division);
    bindall(*sqldepartement, binds);
    sqldepartement->open();
}

void tpurchaseheadermodule::openlist()
{
    const tdoclist l = doclist();
    sqlpurchase->close();
    sqlpurchase->setSql(l.headersql);
    bindall(*sqlpurchase, l.binds);
    sqlpurchase->open();
    // The list is sorted by ascending moment, so its last row is the latest document. The move
    // comes before showdetail(), so that the lines shown belong to that row.
    if (!sqlpurchase->isEmpty())
        sqlpurchase->last();
    showdetail();
}

// Header

QDate tpurchaseheadermodule::documentdate() const
{
    // Without a row or a valid date the document counts as today's, while a missing time counts as
    // midnight. documentmoment() therefore gives today at 00:00 when there is no header at all.
    const QDate d = hasrow(sqlpurchase) ? sqlpurchase->fieldByName(QStringLiteral("purchasedate"))->asDate() : QDate();
    return d.isValid() ? d : now().date();
}

QTime tpurchaseheadermodule::documenttime() const
{
    const QTime t = hasrow(sqlpurchase) ? sqlpurchase->fieldByName(QStringLiteral("purchasetime"))->asTime() : QTime();
    // Milliseconds are dropped, as appendheader() does when it stores the time: 14:05:09.730
    // becomes 14:05:09.
    return t.isValid() ? QTime(t.hour(), t.minute(), t.second()) : QTime(0, 0);
}

QDateTime tpurchaseheadermodule::documentmoment() const { return QDateTime(documentdate(), documenttime()); }

// The order matters: the flags and the remembered number of the last document go first, then
// pending lines, then the pending header, and only then is the new row appended. Cancelling
// updates after append() would endanger the new row as well.
QDate tpurchaseheadermodule::appendheader()
{
    clearresult();
    seteditingsaved(false);
    setsavefailed(false);
    forgetnumber();
    // A row can be appended only to an open dataset, so the list is opened on first use.
    if (!sqlpurchase->active())
        openlist();
    // what a refused or failed save left in the caches was rolled back
    for (kit::DataSet *ds : details())
        if (ds->active()) {
            // An open edit is ended before the cached changes are dropped, so the row being typed
            // cannot stay behind as a change of its own.
            if (ds->editing())
                ds->cancel();
            ds->cancelUpdates();
        }
    if (sqlpurchase->editing())
        sqlpurchase->cancel();
    sqlpurchase->cancelUpdates();
    sqlpurchase->append();
    kit::DataSet *h = sqlpurchase;
    // The working date counts only when the user has the right and the date is valid; otherwise it
    // is today. The time comes from now() in both cases.
    const QDate day =
        righton(L(docright::workingdate)) && ctx_.currentdate.isValid() ? ctx_.currentdate : now().date();
    const QTime t = now().time();
    setfield(h, "purchasedate", day);
    setfield(h, "purchasetime", QTime(t.hour(), t.minute(), t.second()));
    setfield(h, "purchaseid", QString());
    return day;
}

QString tpurchaseheadermodule::presetparty()
{
    kit::DataSet *h = sqlpurchase;
    // The right may name several divisions separated by semicolons, and the first is the preset:
    // "A1;B2" gives "A1". The division is only stored here; no number is drawn, which is left to
    // choosedivision().
    const QString division = listright(L(docright::defaultdivision)).section(u';', 0, 0).trimmed();
    setfield(h, "division", division);
    setfield(h, "supplierid", listright(QStringLiteral("022002")));
    QString currency = listright(QStringLiteral("005001"));
    if (currency.isEmpty())
        currency = settings_.defcurrency;
    setfield(h, "currtrans", currency);
    return currency;
}

void tpurchaseheadermodule::finishnewdocument(const QString &currency, bool unknownasdefault)
{
    kit::DataSet *h = sqlpurchase;
    if (!sqlcurrency->active())
        sqlcurrency->open();
    // 1 stands in when the company's currency is not in the list, so that the factors still have a
    // base.
    double ratedefault = 1;
    if (sqlcurrency->locate(QStringLiteral("id"), settings_.defcurrency))
        ratedefault = num(sqlcurrency, "rate");
    double rateused = unknownasdefault ? ratedefault : 0;
    if ((!unknownasdefault || currency != settings_.defcurrency) && sqlcurrency->locate(QStringLiteral("id"), currency))
        rateused = num(sqlcurrency, "rate");
    setfield(h, "ratedefault", ratedefault);
    setfield(h, "rateused", rateused);
    // Both rates have to stand in the header by now, because the factors are computed from its
    // fields.
    convertcurrency();
    // no division yet offers no departement: the last document's would
    // otherwise become a new line's
    opendepartements(str(h, "division"));
    showdetail();
}

tdocentry tpurchaseheadermodule::choosedivision(const QString &division)
{
    clearresult();
    try {
        releasenumber(); // the number of the division chosen before is not this document's any more
    } catch (const std::exception &e) {
        refuse(QStringLiteral("str_transid"), QString::fromUtf8(e.what()));
        return tdocentry::refused;
    }
    // Stored even when empty, so clearing the division clears the header too. The number was given
    // back before this, while the header still held the old division.
    setfield(sqlpurchase, "division", division);
    if (division.isEmpty())
        return tdocentry::empty;
    opendepartements(division);
    // A number is drawn only for a row being inserted, with automatic numbering on, no order taken
    // over and no number the kind wants kept. In the other cases the division and its departements
    // are all that changes.
    if (!autonumbered() || sqlpurchase->state() != kit::DataSetState::Insert ||
        !str(sqlpurchase, "orderid").isEmpty() || keepsnumber())
        return tdocentry::ok;
    // A failed draw refuses the entry, but the new division stays in the header and its
    // departements stay open.
    if (!drawnumber(division))
        return tdocentry::refused;
    numberdrawn();
    // The list may show the division's counters, which the draw has just moved on.
    if (sqldivision->active())
        sqldivision->refresh();
    return tdocentry::ok;
}

void tpurchaseheadermodule::releasenumber()
{
    // The division list is read again only when a number really went back and the list is open. An
    // exception passes through to the caller; choosedivision() turns it into a refusal.
    if (givebacknumber() && sqldivision->active())
        sqldivision->refresh();
}

void tpurchaseheadermodule::aftercancel()
{
    for (kit::DataSet *ds : details())
        if (ds->active()) {
            if (ds->editing())
                ds->cancel();
            ds->cancelUpdates();
        }
    // savefailed() has to be read before it is reset below: only after a failed save are the
    // header's cached changes dropped here.
    if (savefailed())
        sqlpurchase->cancelUpdates();
    seteditingsaved(false);
    setsavefailed(false);
    forgetnumber();
}

tdocentry tpurchaseheadermodule::takesupplier(const QString &id, bool checkexpiry)
{
    clearresult();
    if (id.isEmpty())
        return tdocentry::empty;
    sqlsupplier->close();
    sqlsupplier->setParam(QStringLiteral("pid"), id);
    sqlsupplier->open();
    // An unknown supplier leaves the header's supplierid as it was, unlike an expired one, which
    // empties it.
    if (sqlsupplier->isEmpty()) {
        refuse(QStringLiteral("str_notfound"), id);
        return tdocentry::notfound;
    }
    const QDateTime until = sqlsupplier->fieldByName(QStringLiteral("activeuntil"))->asDateTime();
    // The limit itself counts as expired: active until 12:00 is refused at 12:00. A supplier
    // without a valid date does not expire, and documents already saved are not checked, so an old
    // one can still be edited.
    if (checkexpiry && sqlpurchase->state() == kit::DataSetState::Insert && until.isValid() && until <= now()) {
        refuse(QStringLiteral("str_supplierexpired"), id);
        setfield(sqlpurchase, "supplierid", QString());
        return tdocentry::expired;
    }
    // The id is taken from the row found rather than from the typed text, so the header holds it
    // as the supplier table spells it.
    setfield(sqlpurchase, "supplierid", str(sqlsupplier, "id"));
    return tdocentry::ok;
}

tdocentry tpurchaseheadermodule::entersupplier(const QString &id) { return takesupplier(id, true); }

tdocentry tpurchaseheadermodule::entercurrency(const QString &currency)
{
    clearresult();
    if (!sqlcurrency->active())
        sqlcurrency->open();
    // An unknown currency leaves both the currency and its rate untouched, so the two in the
    // header still belong together.
    if (!sqlcurrency->locate(QStringLiteral("id"), currency)) {
        refuse(QStringLiteral("str_notfound"), currency);
        return tdocentry::notfound;
    }
    setfield(sqlpurchase, "currtrans", currency);
    setfield(sqlpurchase, "rateused", num(sqlcurrency, "rate"));
    convertcurrency();
    return tdocentry::ok;
}

void tpurchaseheadermodule::followrates()
{
    // With a default rate of 1 and a used rate of 4, ratetodefault_ is 0.25 and ratetoused_ is 4.
    // Each division is guarded on its own: a used rate of 0 gives 1 and 0 instead of dividing by
    // zero.
    const double rd = num(sqlpurchase, "ratedefault"), ru = num(sqlpurchase, "rateused");
    ratetodefault_ = ru > 0 ? rd / ru : 1;
    ratetoused_ = rd > 0 ? ru / rd : 1;
}

void tpurchaseheadermodule::convertcurrency() { followrates(); }

// Lines

void tpurchaseheadermodule::lookupproduct(const QString &code)
{
    sqlfindproduct->close();
    sqlfindproduct->setParam(QStringLiteral("pid"), code);
    sqlfindproduct->open();
}

QStringList tpurchaseheadermodule::otherproducts() const
{
    QStringList out;
    kit::SqlQuery *d = sqlpurchasedetail;
    // The lines are read through their display rows, so the current row need not move while the
    // user is typing in it. Without open lines or a productid column there is nothing to compare
    // with.
    kit::Field *f = d->active() ? d->findField(QStringLiteral("productid")) : nullptr;
    if (!f)
        return out;
    // The line being typed is left out: its own product typed again is no
    // change of its cell and asks nothing, and another product typed over
    // it is measured against the other lines only.
    const int current = d->currentDisplayRow();
    for (int r = 0; r < d->displayRowCount(); ++r)
        if (r != current) {
            const QString v = d->displayValue(r, f->index()).toString();
            if (!v.isEmpty())
                out << v;
        }
    return out;
}

tdocentry tpurchaseheadermodule::checkproduct(QString &code)
{
    clearresult();
    code = code.trimmed();
    if (code.isEmpty())
        return tdocentry::empty;
    // Here the kind alone decides through acceptproduct(): a code that finds no product is passed
    // on as typed, and neither the duplicate question nor the service check applies.
    if (againstinvoice()) {
        // by its id or its alias; a code of no product, or of a service, is
        // not on the invoice either
        lookupproduct(code);
        if (!sqlfindproduct->isEmpty())
            code = str(sqlfindproduct, "id");
        return acceptproduct(code);
    }
    if (!ctx_.usesnproduct && !sendsback() && otherproducts().contains(code)) {
        // Without a callback to ask through, a duplicate is treated as if the user had said no:
        // the code is emptied and the entry refused.
        if (!ctx_.ask || !ctx_.ask(QStringLiteral("str_duplicateid"))) {
            refuse(QStringLiteral("str_duplicateid"), code);
            code.clear();
            return tdocentry::duplicate;
        }
        return tdocentry::ok;
    }
    lookupproduct(code);
    if (sqlfindproduct->isEmpty()) {
        refuse(QStringLiteral("str_productnotfound"), code);
        return tdocentry::notfound;
    }
    if (integer(sqlfindproduct, "category") == 1) {
        // told with the code typed after the text, as a code not found is
        refuse(QStringLiteral("str_servicecantpurchased"), code);
        return tdocentry::refused;
    }
    // From here on the code is the product's id, even if its alias was typed; the caller's string
    // changes with it.
    code = str(sqlfindproduct, "id");
    return acceptproduct(code);
}

bool tpurchaseheadermodule::findlineproduct(const QString &code, const char *qtycolumn, tdocentry &entry)
{
    kit::DataSet *d = sqlpurchasedetail;
    if (!code.isEmpty())
        lookupproduct(code);
    // An empty code skips the lookup, so sqlfindproduct may still hold the product of an earlier
    // line. Testing the code again keeps that row from being taken for this line's.
    const bool found = !code.isEmpty() && !sqlfindproduct->isEmpty();
    if (found && integer(sqlfindproduct, "category") != 1)
        return true;
    refuse(found ? QStringLiteral("str_servicecantpurchased") : QStringLiteral("str_productnotfound"), code);
    setfield(d, "productname", QString());
    setfield(d, qtycolumn, 0.0);
    setfield(d, "unit", QString());
    // The entry is written only on failure; when true is returned the caller's value is unchanged.
    entry = code.isEmpty() ? tdocentry::empty : found ? tdocentry::refused : tdocentry::notfound;
    return false;
}

tpurchaseheadermodule::tproductmaximum tpurchaseheadermodule::productmaximum(const QString &product,
                                                                              const QString &division,
                                                                              const QString &departement) const
{
    // Queries of its own, so the lookup does not disturb the row that stands in sqlfindproduct.
    kit::SqlQuery pm(QStringLiteral("sqlcheckstock"), conn_, trans_);
    pm.setSql(QStringLiteral("select maximum from productmanagement where productid=:pproductid and "
                             "divisionid=:pdivisionid and departementid=:pdepartementid"));
    pm.setParam(QStringLiteral("pproductid"), product);
    pm.setParam(QStringLiteral("pdivisionid"), division);
    pm.setParam(QStringLiteral("pdepartementid"), departement);
    pm.open();
    kit::SqlQuery p(QStringLiteral("sqlmaximum"), conn_, trans_);
    p.setSql(QStringLiteral("select defunit,maximum from product where id=:pid"));
    p.setParam(QStringLiteral("pid"), product);
    p.open();
    tproductmaximum m;
    if (p.isEmpty())
        return m;
    m.found = true;
    // A row for the place wins even when its maximum is 0; the product's own maximum is used only
    // when the place has no row.
    m.maximum = pm.isEmpty() ? num(&p, "maximum") : num(&pm, "maximum");
    m.defunit = str(&p, "defunit");
    return m;
}

std::optional<double> tpurchaseheadermodule::heldat(const QString &product, const QString &division,
                                                    const QString &departement, const QDateTime &at) const
{
    // No value means the place is not known yet, which a caller has to keep apart from a stock of
    // 0.
    if (departement.isEmpty() || division.isEmpty())
        return std::nullopt;
    tstockplace place;
    place.productid = product;
    place.division = division;
    place.departement = departement;
    place.at = at;
    // Leaves out this document's own rows, so that editing a saved document does not count its
    // goods twice.
    place.owntransid = documentid();
    return tstockledger(*conn_).onhand(place);
}

// Saving and deleting

bool tpurchaseheadermodule::nolotsdrawn(const QString &id)
{
    kit::SqlQuery q(QStringLiteral("sqlcheckdelete"), conn_, trans_);
    // A row of another document whose reference is this id has drawn on its lots. The document's
    // own rows are excluded, and one hit is enough to refuse and to name the document in the way.
    q.setSql(QStringLiteral("select transid from inventory where reference=:pid and transid<>:pid limit 1"));
    q.setParam(QStringLiteral("pid"), id);
    q.open();
    if (!q.isEmpty())
        return refuse(QStringLiteral("str_usedlater"), str(&q, "transid"));
    return true;
}

bool tpurchaseheadermodule::markprinted() { return markheaderprinted(sqlpurchase, stamping_); }

bool tpurchaseheadermodule::serialonotherline(const QString &serial) const
{
    kit::DataSet *d = sqlpurchasedetail;
    kit::Field *sn = d->active() ? d->findField(QStringLiteral("snproduct")) : nullptr;
    // An empty serial is no duplicate, otherwise two lines still without one would block each
    // other.
    if (!ctx_.duplicatesn || serial.isEmpty() || !sn)
        return false;
    const int current = d->currentDisplayRow();
    for (int r = 0; r < d->displayRowCount(); ++r)
        if (r != current && d->displayValue(r, sn->index()).toString() == serial)
            return true;
    return false;
}
