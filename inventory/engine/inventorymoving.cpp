/*
 * Moves goods from one division and departement to another, as a document with a header, lines and
 * a number of its own. While the clerk types, the entry methods propose serials and cut quantities
 * down to the stock at the source. A save first takes a snapshot of the header into run_, then
 * savechecks draws lots for the lines and fills run_ with the stock rows and values that the
 * posting, stock and file steps read, so it must come before them. In the mode that sends a file
 * the incoming half goes into a shipment file instead of this database, and that file is put in
 * place only after the commit.
 */
#include "inventory/engine/inventorymoving.h"

#include "app/logtransactions.h"
#include "dataentry/engine/unsaved.h"
#include "ledger/journal/journallines.h"
#include "ledger/stock/fifostock.h"
#include "ledger/stock/placedstock.h"
#include "ledger/stock/lotkeep.h"
#include "ledger/stock/serialstock.h"
#include "ledger/stock/stockledger.h"
#include "kit/db/field.h"
#include "kit/text/format.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/sqlite.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"

#include <QDateTime>

#include <cmath>
#include <map>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// A closed dataset, an unknown column and a null all read as an empty string, so callers test for
// emptiness only and cannot tell these cases apart.
QString str(const kit::DataSet *ds, const char *name)
{
    kit::Field *f = ds->active() ? ds->findField(L(name)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

// An open dataset without rows gives 0, unless a row is being typed into it; a missing column
// gives 0 too.
double num(const kit::DataSet *ds, const char *name)
{
    kit::Field *f = ds->active() && (!ds->isEmpty() || ds->editing()) ? ds->findField(L(name)) : nullptr;
    return f ? f->asFloat() : 0;
}

// A column the dataset does not have is skipped without an error, so a name must match the select
// text of the dataset it is written to.
void setfield(kit::DataSet *ds, const char *name, const QVariant &value)
{
    if (kit::Field *f = ds->findField(L(name)))
        f->setValue(value);
}

// A ";"-separated list right as "in" list parameters :<prefix>0, :<prefix>1 ...
QString inlist(const QString &column, const QString &list, const QString &prefix, QVariantMap &binds)
{
    // For the column "id", the prefix "pdiv" and the list "A; B;;" the result is "id in
    // (:pdiv0,:pdiv1)", with A and B trimmed and put into binds under pdiv0 and pdiv1.
    QStringList names;
    int i = 0;
    for (const QString &id : list.split(u';', Qt::SkipEmptyParts)) {
        if (id.trimmed().isEmpty())
            continue;
        // The counter moves on only for entries that are used, so blank ones leave no gap in the
        // parameter names.
        const QString p = prefix + QString::number(i++);
        names << QStringLiteral(":") + p;
        binds.insert(p, id.trimmed());
    }
    // No usable entry means no condition at all, not a condition that matches nothing: callers
    // read the empty text as "not restricted".
    if (names.isEmpty())
        return {};
    return column + QStringLiteral(" in (") + names.join(u',') + QStringLiteral(")");
}

void bindall(kit::SqlQuery &q, const QVariantMap &binds)
{
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.setParam(it.key(), it.value());
}

// One code is tried as the product's own id and as its alias. lookupproduct fills :pid, so a
// statement given in ctx_.productsql has to use the same parameter name.
const char *const defaultproductsql =
    "select a.* from product a where a.isactive=1 and (a.id=:pid or a.aliasid=:pid)";

// The text ends inside its where clause, because callers add " and ..." and the order directly
// behind it.
const char *const divisionsql = "select id,description,frminventoryid,inventoryidno from division where isgroup=0";

// One row of the serial stock query. The same serial can come in more than one row, and balance is
// compared with quantities already turned into the product's default unit.
struct tserial {
    QString sn;
    QDate expireddate;
    double balance = 0;
};

} // namespace

namespace {
// The factories fix the mode number: 0 here and 1 below must agree with the rows that name them
// and with inventorymovingmoderow.
tdocmodule *makeinventorymoving(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                                tdoccontext context)
{
    return new tinventorymovingmodule(0, connection, transaction, std::move(context));
}
tdocmodule *makesendproduct(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tdoccontext context)
{
    return new tinventorymovingmodule(1, connection, transaction, std::move(context));
}
} // namespace

// The mode's value is stored in the header's "kind" column and filters the list, which is how both
// modes share one table. The two select texts carry no where clause, since listtexts adds its own.
const tdocmode inventorymovingmode{
    "stock move", 0, &inventorymovingfamily,
    {"020", "009", "010", "003", "004", "005", "006"},
    "inventoryidno", logkind::inventorymoving, "tfrminventorymovingfo", "tfrminventorymovingfo",
    "frminventorymovingfo", "cap_inventorymoving", "transaction/InventoryMoving", nullptr,
    "./config/frminventorymoving.sta",
    "select count(*) as total from inventorymoving", "select * from inventorymoving", true, true,
    false, makeinventorymoving, "inventorymovingmode"};
// Both modes keep their layout in one state file, each in its own section.
const tdocmode sendproductmode{
    "product sent to another database", 1, &inventorymovingfamily,
    {"020", "009", "010", "003", "004", "005", "006"},
    "inventoryidno", logkind::inventorymoving, "tfrminventorymovingfo", "tfrminventorymovingfo",
    "frmsendproductfo", "cap_sendproduct", "transaction/InventoryMoving", nullptr,
    "./config/frminventorymoving.sta",
    "select count(*) as total from inventorymoving", "select * from inventorymoving",
    true, true, true, makesendproduct, "inventorymovingmode"};

// Every value but 1 gives the plain stock move.
const tdocmode &inventorymovingmoderow(int mode) { return mode == 1 ? sendproductmode : inventorymovingmode; }

// What one save works on. beforesave creates it, savechecks completes it, and aftersave or
// afterfailedsave drops it, so the save steps in between may use run_ without a test and nothing
// else may.
struct tinventorymovingmodule::tsaverun {
    std::vector<std::pair<QString, double>> lines; // product and quantity, for the checks
    QString id;
    QString oldid; // the number the saved document had, when it was typed anew
    // Date and time of the document, with milliseconds added from the clock; the stock rows and
    // the journals carry this one value.
    QDateTime stamp;
    QString memo, usercreate, useredit;
    // The account is the cross-entry account of the header. When the header has none, savechecks
    // puts in the inventory account of the first line that has one.
    QString fromdivision, fromdepartement, todivision, todepartement, account;
    struct tproduct {
        QString name, defunit, inventoryacc;
        int category = 0;
    };
    std::map<QString, tproduct> products;
    // Outgoing rows, and the incoming ones too unless the mode sends a file; then those are kept
    // in shipment.
    std::vector<tstockrow> stock;
    tshipmentcontent shipment;
    std::map<QString, double> values; // moved value per inventory account
};

tinventorymovingmodule::tinventorymovingmodule(int mode, kit::tmysqlconnection *connection,
                                               kit::SqlTransaction *transaction, tdoccontext context,
                                               QObject *parent)
    : tdocmodule(inventorymovingmoderow(mode), connection, transaction, std::move(context), parent),
      sqlinventorymoving(new kit::SqlQuery(QStringLiteral("sqlinventorymoving"), connection, transaction, this)),
      sqlinventorymovingcount(
          new kit::SqlQuery(QStringLiteral("sqlinventorymovingcount"), connection, transaction, this)),
      sqlinventorymovingdetail(
          new kit::SqlQuery(QStringLiteral("sqlinventorymovingdetail"), connection, transaction, this)),
      sqlfromdivision(new kit::SqlQuery(QStringLiteral("sqlfromdivision"), connection, transaction, this)),
      sqltodivision(new kit::SqlQuery(QStringLiteral("sqltodivision"), connection, transaction, this)),
      sqlfromdepartement(new kit::SqlQuery(QStringLiteral("sqlfromdepartement"), connection, transaction, this)),
      sqltodepartement(new kit::SqlQuery(QStringLiteral("sqltodepartement"), connection, transaction, this)),
      sqlfindproduct(new kit::SqlQuery(QStringLiteral("sqlfindproduct"), connection, transaction, this)),
      sqlinvoiceno(new kit::SqlQuery(QStringLiteral("sqlinvoiceno"), connection, transaction, this)),
      sqlfindaccount(new kit::SqlQuery(QStringLiteral("sqlfindaccount"), connection, transaction, this))
{
    // The texts set here let the queries stand ready, but the parameters of the list's filter are
    // bound in openlist, which builds the text again from the rights in force.
    const tlist l = listtexts();
    sqlinventorymoving->setSql(l.headersql);
    sqlinventorymoving->setUpdateTable(QStringLiteral("inventorymoving"));
    sqlinventorymoving->setKeyFields(QStringLiteral("id"));
    // The product name is joined in for the grid only. The AfterOpen handler below takes it out of
    // the updates, as it is no column of the table being written.
    sqlinventorymovingdetail->setSql(
        QStringLiteral("select a.id,a.transid,a.transdate,a.productid,b.name as productname,a.snproduct,"
                       "a.expireddate,a.unit,a.qty,a.memo,a.usercreate,a.useredit from inventorymovingdetail a "
                       "left join product b on b.id=a.productid where a.transid=:pid order by a.id"));
    sqlinventorymovingdetail->setUpdateTable(QStringLiteral("inventorymovingdetail"));
    sqlinventorymovingdetail->setKeyFields(QStringLiteral("id"));
    sqlfindproduct->setSql(ctx_.productsql.isEmpty() ? L(defaultproductsql) : ctx_.productsql);
    sqlinvoiceno->setSql(QStringLiteral("select id from inventorymoving where id=:pid"));
    sqlfindaccount->setSql(QStringLiteral("select * from account where id=:pid"));
    // Both sides have queries of their own, so choosing a place on one side leaves the list of the
    // other alone. openlists later narrows these texts to the divisions the user may see.
    for (kit::SqlQuery *q : {sqlfromdivision, sqltodivision})
        q->setSql(L(divisionsql) + QStringLiteral(" order by id"));
    for (kit::SqlQuery *q : {sqlfromdepartement, sqltodepartement})
        q->setSql(QStringLiteral("select id,name from departement where division=:pdivision order by id"));

    sqlinventorymoving->AfterOpen = [](kit::DataSet &ds) {
        // the database keeps the time of the last change itself
        if (kit::Field *f = ds.findField(QStringLiteral("updatetimestamp")))
            f->setInUpdate(false);
    };
    // Every post by the user records who did it: an edit sets useredit, while a new row sets
    // usercreate and empties useredit.
    sqlinventorymoving->BeforePost = [this](kit::DataSet &ds) {
        if (stamping_)
            return; // the save's own stamp keeps the users as they are
        if (ds.state() == kit::DataSetState::Edit) {
            setfield(&ds, "useredit", ctx_.userid);
        } else {
            setfield(&ds, "usercreate", ctx_.userid);
            setfield(&ds, "useredit", QString());
        }
    };
    sqlinventorymovingdetail->AfterOpen = [](kit::DataSet &ds) {
        if (kit::Field *f = ds.findField(QStringLiteral("productname")))
            f->setInUpdate(false);
    };
    // The header's number may still be blank when a line is added, or may change later. saveheader
    // therefore writes the final number into all lines again.
    sqlinventorymovingdetail->AfterInsert = [this](kit::DataSet &ds) {
        setfield(&ds, "transid", str(sqlinventorymoving, family().idcolumn));
        setfield(&ds, "qty", 1.0);
        setfield(&ds, "snproduct", QString());
        setfield(&ds, "memo", QString());
    };
    sqlinventorymovingdetail->BeforePost = [this](kit::DataSet &ds) {
        if (stamping_)
            return; // the save stamps lines it has already accepted
        // A line without a product is never posted. Code that may meet such a line cancels it
        // first, as postline and checkbeforesave do.
        if (str(&ds, "productid").isEmpty())
            kit::abortAction();
        // The line takes the moment of the header at the time of its post; a later change of the
        // header's date reaches it in saveheader.
        setfield(&ds, "transdate", documentmoment());
        if (kit::Field *sn = ds.findField(QStringLiteral("snproduct")); sn && sn->isNull())
            sn->setAsString(QString());
        if (ds.state() == kit::DataSetState::Edit) {
            setfield(&ds, "useredit", ctx_.userid);
        } else {
            setfield(&ds, "usercreate", ctx_.userid);
            setfield(&ds, "useredit", QString());
        }
    };
}

tinventorymovingmodule::~tinventorymovingmodule() = default;

kit::SqlQuery *tinventorymovingmodule::header() const { return sqlinventorymoving; }
std::vector<kit::DataSet *> tinventorymovingmodule::details() const { return {sqlinventorymovingdetail}; }

// The list

tdoclist tinventorymovingmodule::doclist() const
{
    const tlist l = listtexts();
    return {l.countsql, l.headersql, l.binds};
}

QStringList tinventorymovingmodule::auditvalues()
{
    return {QString::number(itemcount()), kit::formatFloat(totalqty(), QStringLiteral("#,##0.#####;(#,##0.#####)"))};
}

// The count and the list share one condition and one set of parameters, so the total always
// belongs to the rows that are listed.
tinventorymovingmodule::tlist tinventorymovingmodule::listtexts() const
{
    tlist l;
    QString where = QStringLiteral(" where kind=:pkind");
    l.binds.insert(QStringLiteral("pkind"), mode().value);
    // A user fixed to divisions sees the moves between them only.
    const QString divisions = listright(L(docright::defaultdivision));
    // Both conditions must hold: with the divisions "A;B" the text gains "and fromdivision in
    // (:pfrom0,:pfrom1) and todivision in (:pto0,:pto1)", so a move from A to C is left out.
    if (!divisions.isEmpty() && righton(L(docright::divisionlocked))) {
        const QString from = inlist(QStringLiteral("fromdivision"), divisions, QStringLiteral("pfrom"), l.binds);
        const QString to = inlist(QStringLiteral("todivision"), divisions, QStringLiteral("pto"), l.binds);
        // Both conditions come from the same list and are empty together, so testing one of them
        // is enough.
        if (!from.isEmpty())
            where += QStringLiteral(" and ") + from + QStringLiteral(" and ") + to;
    }
    l.countsql = L(mode().countsql) + where;
    // Oldest first, which is why openlist can go to the last row to show the newest document.
    l.headersql = L(mode().listsql) + where + QStringLiteral(" order by transdate,transtime");
    return l;
}

// Called again after a change of rights, it puts the new restriction into both lists; an empty
// right shows all divisions that are not groups.
void tinventorymovingmodule::openlists()
{
    QVariantMap binds;
    const QString where = inlist(QStringLiteral("id"), listright(L(docright::divisions)), QStringLiteral("pdiv"), binds);
    for (kit::SqlQuery *q : {sqlfromdivision, sqltodivision}) {
        q->close();
        q->setSql(L(divisionsql) + (where.isEmpty() ? QString() : QStringLiteral(" and ") + where) +
                  QStringLiteral(" order by id"));
        bindall(*q, binds);
        q->open();
    }
}

void tinventorymovingmodule::openlist()
{
    const tlist l = listtexts();
    sqlinventorymoving->close();
    sqlinventorymoving->setSql(l.headersql);
    bindall(*sqlinventorymoving, l.binds);
    sqlinventorymoving->open();
    if (!sqlinventorymoving->isEmpty())
        sqlinventorymoving->last();
    showdetail();
}

// Shows the departements of one division, cut down further to those the user's right names. An
// empty right adds no condition.
void tinventorymovingmodule::opendepartements(kit::SqlQuery *q, const QString &division)
{
    QVariantMap binds;
    const QString where =
        inlist(QStringLiteral("id"), listright(L(docright::departements)), QStringLiteral("pdep"), binds);
    q->close();
    q->setSql(QStringLiteral("select id,name from departement where division=:pdivision") +
              (where.isEmpty() ? QString() : QStringLiteral(" and ") + where) + QStringLiteral(" order by id"));
    q->setParam(QStringLiteral("pdivision"), division);
    bindall(*q, binds);
    q->open();
}

void tinventorymovingmodule::showdetail()
{
    kit::SqlQuery *d = sqlinventorymovingdetail;
    // A line still being typed is dropped, not posted: it belongs to the document shown until now,
    // and the query is about to be opened for another one.
    if (d->active() && d->editing())
        d->cancel();
    d->close();
    const QString id = sqlinventorymoving->active() && !sqlinventorymoving->isEmpty() ? str(sqlinventorymoving, family().idcolumn)
                                                                                      : QString();
    d->setParam(QStringLiteral("pid"), id);
    d->open(); // an empty document shows empty lines (and the grid its columns)
}

// The header

QDateTime tinventorymovingmodule::documentmoment() const
{
    // The fallbacks are today for a missing date and midnight for a missing time, each on its own,
    // so a header with a date and no time gives that date at 00:00:00.
    QDate d;
    QTime t;
    // A list without rows can still hold a header that is being typed, hence the test for editing.
    if (sqlinventorymoving->active() && (!sqlinventorymoving->isEmpty() || sqlinventorymoving->editing())) {
        d = sqlinventorymoving->fieldByName(QStringLiteral("transdate"))->asDate();
        t = sqlinventorymoving->fieldByName(QStringLiteral("transtime"))->asTime();
    }
    if (!d.isValid())
        d = QDate::currentDate();
    if (!t.isValid())
        t = QTime(0, 0);
    // Milliseconds are cut off: 14:05:09.730 becomes 14:05:09. beforesave adds its own when it
    // makes the stamp of the save.
    return QDateTime(d, QTime(t.hour(), t.minute(), t.second()));
}

// Starts an empty document and clears the flags and the number left from the one before. The
// caches must be emptied before the append, or the discard would take the new row with it.
void tinventorymovingmodule::newdocument()
{
    clearresult();
    seteditingsaved(false);
    setsavefailed(false);
    forgetnumber();
    if (!sqlinventorymoving->active())
        openlist();
    // What a refused or failed save left in the caches was rolled back in
    // the database; the next save writes this document only.
    discardunsaved(sqlinventorymoving, {sqlinventorymovingdetail});
    sqlinventorymoving->append();
    kit::DataSet *h = sqlinventorymoving;
    // The working date replaces today's only when the user has that right and the date given is a
    // valid one.
    const QDate day =
        righton(L(docright::workingdate)) && ctx_.currentdate.isValid() ? ctx_.currentdate : QDate::currentDate();
    const QTime now = QTime::currentTime();
    setfield(h, family().datecolumn, day);
    setfield(h, family().timecolumn, QTime(now.hour(), now.minute(), now.second()));
    // the same default on both sides; no number drawn by the preset. The
    // right may name several divisions (it also filters the list): the
    // first of them is the default.
    const QString division = listright(L(docright::defaultdivision)).section(u';', 0, 0).trimmed();
    setfield(h, "fromdivision", division);
    setfield(h, "todivision", division);
    // The number is left blank on purpose: checkbeforesave takes a blank number as the sign to
    // draw one when numbering is automatic.
    for (const char *c : {"id", "fromdepartement", "todepartement", "memo", "memoedit", "accountid"})
        setfield(h, c, QString());
    setfield(h, "kind", mode().value);
    // The departement lists are opened directly here, because going through choosedivision would
    // draw a number for a document that may never be saved.
    if (!division.isEmpty()) {
        opendepartements(sqlfromdepartement, division);
        opendepartements(sqltodepartement, division);
        // A clerk whose source departement is locked cannot choose it, and
        // with the division fixed too no choice of a division puts one in:
        // the preset division's first departement is his.
        if (righton(L(docright::departementlocked)) && !sqlfromdepartement->isEmpty())
            setfield(h, "fromdepartement", str(sqlfromdepartement, "id"));
    }
    // Comes last, when the header is the new row, so that the lines of the document shown before
    // leave the grid.
    showdetail();
}

// Sets the source division, opens its departements, presets the first of them and draws a number
// where that applies. The old number goes back before any field changes, so a failure there leaves
// the document as it was.
tdocentry tinventorymovingmodule::choosedivision(const QString &division)
{
    clearresult();
    kit::DataSet *h = sqlinventorymoving;
    // The number drawn for the division chosen before is not this
    // document's any more, given back or not.
    try {
        givebacknumber();
    } catch (const std::exception &e) {
        refuse({QStringLiteral("str_transid")}, QString::fromUtf8(e.what()));
        return tdocentry::refused; // the document keeps its division and number
    }
    setfield(h, "fromdivision", division);
    // With the division emptied no list is opened and no number drawn; the source departement
    // keeps its value.
    if (division.isEmpty())
        return tdocentry::empty;
    opendepartements(sqlfromdepartement, division);
    setfield(h, "fromdepartement", sqlfromdepartement->isEmpty() ? QString() : str(sqlfromdepartement, "id"));
    // Only a document not yet stored takes a number from the chosen division. One that is being
    // edited goes on without drawing.
    if (!autonumbered() || h->state() != kit::DataSetState::Insert)
        return tdocentry::ok;
    return drawnumber(division) ? tdocentry::ok : tdocentry::refused;
}

// Draws the number through the base class, then reads the division lists again, since they show
// the inventoryidno column and would otherwise keep the values from before the draw.
bool tinventorymovingmodule::drawnumber(const QString &division)
{
    if (!tdocmodule::drawnumber(division))
        return false; // "str_transid" with the counter's text
    for (kit::SqlQuery *q : {sqlfromdivision, sqltodivision})
        if (q->active())
            q->refresh();
    return true;
}

// The destination side of choosedivision. It draws no number, because numbers follow the source
// division only.
void tinventorymovingmodule::choosetodivision(const QString &division)
{
    kit::DataSet *h = sqlinventorymoving;
    setfield(h, "todivision", division);
    if (division.isEmpty())
        return;
    opendepartements(sqltodepartement, division);
    setfield(h, "todepartement", sqltodepartement->isEmpty() ? QString() : str(sqltodepartement, "id"));
}

void tinventorymovingmodule::givebacknumber()
{
    // The lists need reading again only when the base class reports that a number really went
    // back.
    if (!tdocmodule::givebacknumber())
        return;
    for (kit::SqlQuery *q : {sqlfromdivision, sqltodivision})
        if (q->active())
            q->refresh();
}

// The name alone cannot tell an unknown account from one stored without a name, so callers that
// must know pass found. An empty id counts as not found whatever the query returns.
QString tinventorymovingmodule::accountname(const QString &id, bool *found) const
{
    sqlfindaccount->close();
    sqlfindaccount->setParam(QStringLiteral("pid"), id);
    sqlfindaccount->open();
    const bool ok = !id.isEmpty() && !sqlfindaccount->isEmpty();
    if (found)
        *found = ok;
    return ok ? str(sqlfindaccount, "name") : QString();
}

// Decides whether a cross-entry account is demanded. Two empty divisions count as the same one, so
// checkbeforesave tests for blanks before it relies on this.
bool tinventorymovingmodule::crossdivision() const
{
    return str(sqlinventorymoving, "fromdivision") != str(sqlinventorymoving, "todivision");
}

void tinventorymovingmodule::startedit()
{
    // The flags stay as the failed save left them: a new document must still be saved as new and a
    // stored one as edited.
    if (savefailed())
        return; // the entry goes on after a failed save
    seteditingsaved(true);
    setsavefailed(false);
}

void tinventorymovingmodule::aftercancel()
{
    kit::SqlQuery *d = sqlinventorymovingdetail;
    // The open line is cancelled first and the cached changes after it, so neither the row being
    // typed nor the posted ones reach the next save.
    if (d->active()) {
        if (d->editing())
            d->cancel();
        d->cancelUpdates();
    }
    // beforesave had already posted the header into the cache when the save failed, so cancelling
    // the edit alone would leave that change waiting. The flag must be read before it is reset
    // below.
    if (savefailed())
        sqlinventorymoving->cancelUpdates();
    seteditingsaved(false);
    setsavefailed(false);
    forgetnumber();
}

bool tinventorymovingmodule::writeeditlog(const QString &itemcount, const QString &qty)
{
    // Without a document there is nothing to log, and the caller learns it from the false.
    if (!sqlinventorymoving->active() || sqlinventorymoving->isEmpty())
        return false;
    return tdocmodule::writeeditlog({itemcount, qty});
}

// The lines

QStringList tinventorymovingmodule::otherlines(const char *field) const
{
    // the lines as the grid shows them, the current one left out
    QStringList out;
    kit::SqlQuery *d = sqlinventorymovingdetail;
    if (!d->active())
        return out;
    kit::Field *f = d->findField(L(field));
    if (!f)
        return out;
    // Rows are read by their place in the grid instead of stepping through the dataset, so the
    // line being typed stays the current one.
    const int current = d->currentDisplayRow();
    for (int r = 0; r < d->displayRowCount(); ++r)
        if (r != current) {
            const QString v = d->displayValue(r, f->index()).toString();
            // Empty values are left out, so a blank serial or product never counts as a duplicate
            // of another blank one.
            if (!v.isEmpty())
                out << v;
        }
    return out;
}

// Asking again for the code looked up last costs no query, and so does not see a product changed
// in the meantime. The comparison is with the typed code: after an alias, asking for the product's
// own id runs the query once more.
void tinventorymovingmodule::lookupproduct(const QString &code)
{
    if (sqlfindproduct->active() && sqlfindproduct->paramValue(QStringLiteral("pid")).toString() == code)
        return;
    sqlfindproduct->close();
    sqlfindproduct->setParam(QStringLiteral("pid"), code);
    sqlfindproduct->open();
}

// Checks a typed or scanned code and replaces it by the product's own id. It writes nothing into
// the line; enterproduct does that.
tdocentry tinventorymovingmodule::checkproduct(QString &code)
{
    clearresult();
    code = code.trimmed();
    if (code.isEmpty())
        return tdocentry::empty;
    // With serial numbers in use the same product may stand on several lines, one for each serial,
    // so the duplicate test applies only without them.
    if (!ctx_.usesnproduct && otherlines("productid").contains(code)) {
        refuse(QStringLiteral("str_duplicateid"));
        // The clerk may accept the duplicate. Where no question can be asked, the code is cleared
        // and refused.
        if (!ctx_.ask || !ctx_.ask(QStringLiteral("str_duplicateid"))) {
            code.clear();
            return tdocentry::refused;
        }
        // The lookup can be left out here, as the code equals the product id that another line
        // already holds.
        return tdocentry::ok;
    }
    lookupproduct(code);
    if (sqlfindproduct->isEmpty()) {
        refuse(QStringLiteral("str_productnotfound"));
        return tdocentry::notfound;
    }
    code = str(sqlfindproduct, "id"); // an alias gives the product's own id
    return tdocentry::ok;
}

// Fills the line from the product: name, default unit and a quantity of 1, whatever the line held
// before. An unknown code clears these and sets the quantity to 0.
tdocentry tinventorymovingmodule::enterproduct(const QString &code)
{
    clearresult();
    kit::DataSet *d = sqlinventorymovingdetail;
    if (!code.isEmpty())
        lookupproduct(code);
    if (code.isEmpty() || sqlfindproduct->isEmpty()) {
        refuse(QStringLiteral("str_productnotfound"));
        setfield(d, "productname", QString());
        setfield(d, "unit", QString());
        setfield(d, family().qtycolumn, 0.0);
        return code.isEmpty() ? tdocentry::empty : tdocentry::notfound;
    }
    // Must come before the serials are read below, because serials() takes the product from the
    // line.
    if (str(d, "productid") != str(sqlfindproduct, "id"))
        setfield(d, "productid", str(sqlfindproduct, "id"));
    setfield(d, "productname", str(sqlfindproduct, "name"));
    setfield(d, family().qtycolumn, 1.0);
    setfield(d, "unit", str(sqlfindproduct, "defunit"));
    // The first serial in stock that no other line holds is proposed. A
    // serial the line holds already is kept when it is one of this
    // product's in stock (chosen or scanned for it); one of the product
    // the line had before is replaced, or emptied when every serial of
    // this one is held.
    const QStringList list = ctx_.usesnproduct ? serials() : QStringList();
    const QString current = str(d, "snproduct");
    if (!list.isEmpty() && (current.isEmpty() || !list.contains(current))) {
        // Serials on other lines matter only when duplicates are to be refused. With S1, S2 and S3
        // in stock and S1 on another line, S2 is proposed; without the duplicate check it would be
        // S1.
        const QStringList held = ctx_.duplicatesn ? otherlines("snproduct") : QStringList();
        setfield(d, "snproduct", QString());
        for (const QString &sn : list)
            if (!held.contains(sn)) {
                // entersn brings the expiry date of the serial into the line but does not store
                // the serial, so that is done right after it.
                entersn(sn);
                setfield(d, "snproduct", sn);
                break;
            }
        // The product stays on the line and the outcome is still ok; the text only tells the clerk
        // that a serial has to be found.
        if (str(d, "snproduct").isEmpty())
            refuse(QStringLiteral("str_duplicatesn"));
    }
    return tdocentry::ok;
}

namespace {

// Reads the serial stock of one product at one place and moment. The query runs on the connection
// directly, and the caller chooses the moment, the document's own number and the exclusions
// through place.
std::vector<tserial> serialrows(kit::tmysqlconnection *conn, const tstockplace &place)
{
    // the serial numbers with their expiry and balance at the source
    kit::SqlQuery q(QStringLiteral("sqlSerialNumber"), conn);
    q.setSql(serialstocksql(place.exclusion, tserialgroup::expiry));
    q.setParam(QStringLiteral("pproductid"), place.productid);
    q.setParam(QStringLiteral("pdivisionid"), place.division);
    q.setParam(QStringLiteral("pdepartementid"), place.departement);
    q.setParam(QStringLiteral("pdate"), stockdatekey(place.at));
    q.setParam(QStringLiteral("ptransid"), place.owntransid);
    q.open();
    std::vector<tserial> out;
    for (q.first(); !q.eof(); q.next()) {
        tserial s;
        s.sn = q.fieldByName(QStringLiteral("snproduct"))->asString();
        s.expireddate = q.fieldByName(QStringLiteral("expireddate"))->asDate();
        s.balance = q.fieldByName(QStringLiteral("balance"))->asFloat();
        out.push_back(s);
    }
    return out;
}

} // namespace

// Lists the serials the source place has for the product of the current line, each once. The
// result is empty when serials are not used or the line has no product yet.
QStringList tinventorymovingmodule::serials() const
{
    QStringList out;
    const QString product = str(sqlinventorymovingdetail, "productid");
    if (!ctx_.usesnproduct || product.isEmpty())
        return out;
    tstockplace place;
    place.productid = product;
    place.division = str(sqlinventorymoving, "fromdivision");
    place.departement = str(sqlinventorymoving, "fromdepartement");
    // The day is the document's but the time is the clock's, where the check of plain quantities
    // uses the document's own time.
    place.at = QDateTime(documentmoment().date(), QTime::currentTime());
    place.owntransid = str(sqlinventorymoving, family().idcolumn);
    place.exclusion = stockexclusion(ctx_.salesordertoinventory, ctx_.protectbeforepurchase);
    // A serial with several rows, such as one with two expiry dates, is offered only once.
    for (const tserial &s : serialrows(conn_, place))
        if (!out.contains(s.sn))
            out << s.sn;
    return out;
}

// Tests a serial against the other lines and copies its expiry date. A serial not found in stock
// is still accepted and leaves the expiry date as it was; the search for lots in the save has the
// last word.
tdocentry tinventorymovingmodule::entersn(const QString &sn)
{
    clearresult();
    kit::DataSet *d = sqlinventorymovingdetail;
    if (ctx_.duplicatesn && !sn.isEmpty() && otherlines("snproduct").contains(sn)) {
        refuse(QStringLiteral("str_duplicatesn"));
        return tdocentry::refused;
    }
    if (sn.isEmpty())
        return tdocentry::ok;
    tstockplace place;
    place.productid = str(d, "productid");
    place.division = str(sqlinventorymoving, "fromdivision");
    place.departement = str(sqlinventorymoving, "fromdepartement");
    place.at = QDateTime(documentmoment().date(), QTime::currentTime());
    place.owntransid = str(sqlinventorymoving, family().idcolumn);
    place.exclusion = stockexclusion(ctx_.salesordertoinventory, ctx_.protectbeforepurchase);
    for (const tserial &s : serialrows(conn_, place))
        if (s.sn == sn) {
            // A serial without an expiry date sets the column to null, so the date of the serial
            // entered before does not stay behind.
            setfield(d, "expireddate", s.expireddate.isValid() ? QVariant(s.expireddate) : QVariant());
            break;
        }
    return tdocentry::ok;
}

// Returns the quantity the line may have, in the line's own unit: the one asked for, or what is in
// stock, with a message when it was cut. It looks at this line alone; goods spread over several
// lines are checked together in savechecks, where lots already taken are not offered again.
double tinventorymovingmodule::checkstock(double qty)
{
    clearresult();
    kit::DataSet *d = sqlinventorymovingdetail;
    const QString product = str(d, "productid");
    if (product.isEmpty() || !d->active())
        return qty;
    lookupproduct(product);
    if (sqlfindproduct->isEmpty() || num(sqlfindproduct, "category") == 1)
        return qty; // services are not kept in stock
    // The factor is the number of default units in one unit of the line. With a box of 12 pieces,
    // 5 boxes want 60; a balance of 30 pieces gives back 30 / 12 = 2.5 boxes. A factor of 0 must
    // not get past the test, as the balance is divided by it.
    double factor = 0;
    if (!todefaultunit(ctx_.units, str(d, "unit"), str(sqlfindproduct, "defunit"), 1, factor) || factor == 0)
        return qty; // a unit without a factor is not checked here (the save refuses it)
    const double wanted = qty * factor;
    tstockplace place;
    place.productid = product;
    place.division = str(sqlinventorymoving, "fromdivision");
    place.departement = str(sqlinventorymoving, "fromdepartement");
    place.at = documentmoment();
    place.owntransid = str(sqlinventorymoving, family().idcolumn);
    place.exclusion = stockexclusion(ctx_.salesordertoinventory, ctx_.protectbeforepurchase);
    const QString sn = str(d, "snproduct");
    if (ctx_.usesnproduct && !sn.isEmpty()) {
        // The same day and clock time as in serials(), so a serial that was offered there is also
        // found here.
        place.at = QDateTime(place.at.date(), QTime::currentTime());
        for (const tserial &s : serialrows(conn_, place))
            if (s.sn == sn) {
                if (wanted > s.balance) {
                    refuse(QStringLiteral("str_qtyadjusted"));
                    return s.balance / factor;
                }
                break;
            }
        return qty;
    }
    // Stock is kept by departement, so without one there is nothing to take from and the quantity
    // becomes 0.
    if (place.departement.isEmpty()) {
        refuse(QStringLiteral("str_qtyadjusted"));
        return 0;
    }
    const double balance = tstockledger(*conn_).onhand(place);
    if (balance - wanted < 0) {
        refuse(QStringLiteral("str_qtyadjusted"));
        return balance / factor;
    }
    return qty;
}

// Zero, negative, infinite and not-a-number input all end as 0. The comparison is written so that
// not-a-number fails it.
void tinventorymovingmodule::enterqty(double qty)
{
    kit::DataSet *d = sqlinventorymovingdetail;
    const double allowed = qty > 0 && std::isfinite(qty) ? checkstock(qty) : 0;
    // checkstock clears the message of the previous entry itself; when it is not called, that has
    // to happen here.
    if (!(qty > 0))
        clearresult();
    setfield(d, family().qtycolumn, allowed);
}

void tinventorymovingmodule::enterunit(const QString &unit)
{
    kit::DataSet *d = sqlinventorymovingdetail;
    // The unit goes in first, because checkstock reads it from the line. The number stays and is
    // checked anew: 5 pieces changed to boxes of 12 now ask for 60.
    setfield(d, "unit", unit);
    setfield(d, family().qtycolumn, checkstock(num(d, family().qtycolumn)));
}

// True also when no line was being typed. False means that a line without a product was dropped
// and nothing was posted.
bool tinventorymovingmodule::postline()
{
    kit::DataSet *d = sqlinventorymovingdetail;
    if (!d->active() || !d->editing())
        return true;
    if (str(d, "productid").isEmpty()) {
        d->cancel();
        return false;
    }
    d->post();
    return true;
}

int tinventorymovingmodule::itemcount() const
{
    kit::SqlQuery *d = sqlinventorymovingdetail;
    return d->active() ? d->displayRowCount() : 0;
}

double tinventorymovingmodule::totalqty() const
{
    kit::SqlQuery *d = sqlinventorymovingdetail;
    if (!d->active())
        return 0;
    // Adds the numbers as they stand, each in its own unit, so the sum serves for display, the log
    // and the test for an empty document, not as a stock quantity.
    const int qty = d->fieldByName(QStringLiteral("qty"))->index();
    double sum = 0;
    for (int r = 0; r < d->displayRowCount(); ++r)
        sum += d->displayValue(r, qty).toDouble();
    return sum;
}

// Saving

bool tinventorymovingmodule::checkbeforesave()
{
    // The checks that need no lots and write no stock. Each refusal names its message and, where
    // one is to blame, the field; on success the header is left in edit, ready for beforesave to
    // post.
    clearresult();
    kit::SqlQuery *h = sqlinventorymoving;
    kit::SqlQuery *d = sqlinventorymovingdetail;
    if (!h->active() || (h->isEmpty() && !h->editing()))
        return refuse({QStringLiteral("str_transaction"), QStringLiteral("str_notblank")});
    // the line being typed is part of the document, or dropped when it has no product
    if (d->active() && d->editing()) {
        // Cancelled here, because posting it would be aborted by the BeforePost handler of the
        // lines.
        if (str(d, "productid").isEmpty())
            d->cancel();
        else
            d->post();
    }
    // The division preset on a new document drew no number: with automatic
    // numbering the document takes the next one now.
    if (str(h, family().idcolumn).trimmed().isEmpty() && autonumbered() &&
        h->state() == kit::DataSetState::Insert && !str(h, "fromdivision").isEmpty() &&
        !drawnumber(str(h, "fromdivision")))
        return false;
    // Reached with a blank number when numbering is by hand, the document is not new or it has no
    // source division.
    if (str(h, family().idcolumn).trimmed().isEmpty())
        return refuse({QStringLiteral("str_transid"), QStringLiteral("str_notblank")}, {}, QStringLiteral("id"));
    if (d->active()) {
        const int qty = d->fieldByName(QStringLiteral("qty"))->index();
        const int product = d->fieldByName(QStringLiteral("productid"))->index();
        const int unit = d->fieldByName(QStringLiteral("unit"))->index();
        for (int r = 0; r < d->displayRowCount(); ++r) {
            const QVariant q = d->displayValue(r, qty);
            bool isnumber = false;
            const double v = q.toDouble(&isnumber);
            const QString id = d->displayValue(r, product).toString();
            // An empty quantity passes and counts as 0, while text, infinite and negative values
            // are refused with the product's id in front, as in "P1: -3".
            if (!q.isNull() && (!isnumber || !std::isfinite(v) || v < 0))
                return refuse({QStringLiteral("str_invalidnumber")}, id + QStringLiteral(": ") + q.toString(),
                              QStringLiteral("qty"));
            if (d->displayValue(r, unit).toString().trimmed().isEmpty())
                return refuse({QStringLiteral("str_productnounit")}, id, QStringLiteral("unit"));
        }
    }
    // Single lines may be 0, but the document as a whole has to move something.
    if (!(totalqty() > 0))
        return refuse({QStringLiteral("str_transaction"), QStringLiteral("str_notblank")});
    const QString fromdep = str(h, "fromdepartement"), todep = str(h, "todepartement");
    if (str(h, "fromdivision").isEmpty() || fromdep.isEmpty())
        return refuse({QStringLiteral("str_fromdepartement"), QStringLiteral("str_notblank")}, {},
                      QStringLiteral("fromdepartement"));
    if (str(h, "todivision").isEmpty() || todep.isEmpty())
        return refuse({QStringLiteral("str_todepartement"), QStringLiteral("str_notblank")}, {},
                      QStringLiteral("todepartement"));
    // A departement belongs to one division (its id is the departement
    // table's key), so the same departement on both sides is always one
    // place; the division test only spares the comparison.
    if (!crossdivision() && fromdep == todep)
        return refuse({QStringLiteral("str_departementnotsame")}, {}, QStringLiteral("todepartement"));
    const QString account = str(h, "accountid");
    // A move between divisions is booked in both of them against this account, so it cannot be
    // left out. Inside one division no journal is written and savechecks finds an account by
    // itself.
    if (crossdivision() && account.isEmpty())
        return refuse({QStringLiteral("str_crossentryempty")}, {}, QStringLiteral("accountid"));
    // An account that was entered has to exist, even when the move stays inside one division.
    if (!account.isEmpty()) {
        bool found = false;
        accountname(account, &found);
        if (!found)
            return refuse({QStringLiteral("str_notfound")}, account, QStringLiteral("accountid"));
    }
    // The target is tested before the save starts, so a path that cannot be written is reported
    // without any work having to be undone.
    if (mode().sendsfile) {
        const QString why = tshipmentfile::checkwritable(shipmentname_);
        if (!why.isEmpty())
            return refuse({QStringLiteral("str_cannotwritefile")}, why);
    }
    if (!h->editing())
        h->edit();
    setfield(h, "kind", mode().value);
    return true;
}

// Closes all typing and takes the snapshot that the later steps use. The posts must come first, or
// the snapshot would miss what is still in the edit buffers.
bool tinventorymovingmodule::beforesave()
{
    // A pending file left by an earlier save must not be published with this one.
    shipment_.discard();
    kit::SqlQuery *h = sqlinventorymoving;
    kit::SqlQuery *d = sqlinventorymovingdetail;
    if (h->editing()) {
        setfield(h, "kind", mode().value);
        h->post();
    }
    if (d->active() && d->editing())
        postline();

    run_ = std::make_unique<tsaverun>();
    tsaverun &run = *run_;
    run.id = str(h, family().idcolumn);
    // Differs from id when a stored document was given another number; the rows under the old
    // number then have to go as well.
    run.oldid = savednumber();
    run.stamp = documentmoment();
    // documentmoment gives whole seconds, so 10:15:30 saved at a clock reading of .482 is stamped
    // 10:15:30.482.
    run.stamp = run.stamp.addMSecs(QTime::currentTime().msec());
    // An edited document carries the memo typed for the change into its stock rows and journals, a
    // new one its ordinary memo.
    run.memo = editingsaved() ? str(h, "memoedit") : str(h, "memo");
    // The rows of the document are removed and written anew, so the first user has to be carried
    // over from the header; the one who saves now becomes the editor.
    if (editingsaved()) {
        run.usercreate = str(h, "usercreate");
        run.useredit = ctx_.userid;
    } else {
        run.usercreate = ctx_.userid;
    }
    run.fromdivision = str(h, "fromdivision");
    run.fromdepartement = str(h, "fromdepartement");
    run.todivision = str(h, "todivision");
    run.todepartement = str(h, "todepartement");
    run.account = str(h, "accountid");
    return true;
}

void tinventorymovingmodule::aftercommit(bool joined)
{
    // When the save has joined a transaction of its caller, the file is left pending, and
    // publishshipment or discardshipment is called once that transaction has ended.
    if (!joined && !publishshipment()) {
        // the moves are saved; the file waits under its temporary name
        refuse(QStringLiteral("str_cannotwritefile"), shipment_.pendingname());
    }
}

QStringList tinventorymovingmodule::otherfailure(const std::exception &)
{
    // the file could not be written: nothing of the save stays
    return {QStringLiteral("str_cannotwritefile")};
}

void tinventorymovingmodule::afterfailedsave()
{
    // A failure in the middle of saveheader leaves the flag set; unless it is reset, the
    // BeforePost handlers would go on skipping their checks and user stamps.
    stamping_ = false;
    shipment_.discard();
    run_.reset();
}

void tinventorymovingmodule::aftersave()
{
    // Unlike after a failure, the shipment is not discarded here, as its file may still be waiting
    // to be published.
    stamping_ = false;
    run_.reset();
}

// The lines, their products and the lots they take: everything that can
// refuse the save comes before anything is written but the old rows going.
bool tinventorymovingmodule::savechecks()
{
    // Works in a fixed order: copy the lines, lock and read the products, check every line, remove
    // the old rows, take lots, and last test what other documents took. Later steps rely on the
    // stock rows, values and account left in run.
    tsaverun &run = *run_;
    kit::SqlQuery *d = sqlinventorymovingdetail;
    // A plain copy of a line, so the loops below do not have to step through the dataset again.
    struct tline {
        QString productid, snproduct, unit;
        QDate expireddate;
        double qty = 0;
    };
    std::vector<tline> lines;
    QStringList ids;
    if (d->active())
        for (d->first(); !d->eof(); d->next()) {
            tline l;
            l.productid = str(d, "productid");
            l.snproduct = str(d, "snproduct");
            l.unit = str(d, "unit");
            l.expireddate = d->fieldByName(QStringLiteral("expireddate"))->asDate();
            l.qty = num(d, family().qtycolumn);
            if (l.productid.isEmpty())
                continue;
            ids << l.productid;
            lines.push_back(std::move(l));
        }
    ids.removeDuplicates();
    tstockledger ledger(*conn_);
    // The products first: a save that takes their stock holds their rows
    // from here on, so two saves of the same goods run one after the other.
    ledger.lockproducts(ids);
    // Without lines the list would read "in ()", which is not valid SQL. The ids stand in the text
    // itself, so each is quoted by the connection.
    if (!ids.isEmpty()) {
        QByteArray in;
        for (const QString &id : ids)
            in += (in.isEmpty() ? "" : ",") + conn_->quotestatement(id.toUtf8());
        kit::SqlQuery p(QStringLiteral("sqlsaveproduct"), conn_);
        p.setSql(QString::fromUtf8("select id,name,defunit,category,inventoryacc from product where id in (" + in +
                                   ")"));
        p.open();
        for (p.first(); !p.eof(); p.next()) {
            tsaverun::tproduct r;
            r.name = str(&p, "name");
            r.defunit = str(&p, "defunit");
            r.inventoryacc = str(&p, "inventoryacc");
            r.category = static_cast<int>(num(&p, "category"));
            run.products[str(&p, "id")] = r;
        }
    }
    const bool cross = run.fromdivision != run.todivision;
    // All lines are checked before the first row is removed or lot taken. The map holds only
    // products that were found, which is what lets the later loops use at() without a test.
    for (const tline &l : lines) {
        auto it = run.products.find(l.productid);
        if (it == run.products.end())
            return refuse({QStringLiteral("str_productnotfound")}, l.productid);
        if (it->second.category != 0)
            return refuse({QStringLiteral("str_productnotinstock")}, l.productid);
        if (it->second.defunit.isEmpty() || l.unit.isEmpty())
            return refuse({QStringLiteral("str_productnounit")}, l.productid);
        // The inventory account is needed here only for the journals, and those are written only
        // between divisions.
        if (cross && it->second.inventoryacc.isEmpty())
            return refuse({QStringLiteral("str_noinventoryaccount")}, l.productid);
        // Written as a negated comparison so that not-a-number is refused too. Zero is allowed and
        // skipped when lots are taken.
        if (!(l.qty >= 0) || !std::isfinite(l.qty))
            return refuse({QStringLiteral("str_invalidnumber")}, l.productid);
    }
    // Without a cross-entry account (one division) the header names the
    // inventory account of its goods: the first line's that has one, where
    // the account of the product last entered could be empty while
    // another line's is not. The header's account must be one the books
    // know, so goods none of which has an inventory account are refused
    // by their codes (the account field is closed inside one division,
    // so a message asking for it would leave the clerk nothing to do).
    if (run.account.isEmpty()) {
        // Collects the codes for the message, each once; they are shown only when no line has an
        // account.
        QStringList without;
        for (const tline &l : lines) {
            const QString &acc = run.products.at(l.productid).inventoryacc;
            if (!acc.isEmpty()) {
                run.account = acc;
                break;
            }
            if (!without.contains(l.productid))
                without << l.productid;
        }
        if (run.account.isEmpty())
            return refuse({QStringLiteral("str_noinventoryaccount")}, without.join(QStringLiteral(", ")));
    }

    // The rows other documents took out of the lots this document brought
    // to its destination must still find them after the save.
    QStringList owned{run.id};
    if (!run.oldid.isEmpty())
        owned << run.oldid;
    // Must be made before the old rows are removed, and is asked again below when the new rows are
    // known.
    const tlotkeeper keeper(*conn_, owned);

    step("remove");
    // Removing the document's own rows first gives back the goods it took before, so saving it
    // again unchanged does not run into a shortage of its own making. With a changed number both
    // numbers are cleared.
    for (const QString &id : owned) {
        ledger.removedocument(id);
        removejournal(*conn_, id);
    }

    // Every line out of the source lots, first in, first out; the lots a
    // line took are not offered to the next line of the same goods.
    tfifolots taken;
    const QString exclusion = stockexclusion(ctx_.salesordertoinventory, ctx_.protectbeforepurchase);
    run.shipment.clear();
    for (const tline &l : lines) {
        const tsaverun::tproduct &p = run.products.at(l.productid);
        // A line of 0 stays in the document but moves no stock.
        if (l.qty <= 0)
            continue;
        tfifoneed need;
        need.place.productid = l.productid;
        need.place.division = run.fromdivision;
        need.place.departement = run.fromdepartement;
        // The lot search works with whole seconds, while the rows written carry the milliseconds
        // of the stamp.
        need.place.at = QDateTime(run.stamp.date(), QTime(run.stamp.time().hour(), run.stamp.time().minute(),
                                                         run.stamp.time().second()));
        need.place.owntransid = run.id;
        need.place.exclusion = exclusion;
        need.snproduct = l.snproduct;
        need.unit = l.unit;
        need.defunit = p.defunit;
        need.qty = l.qty;
        // Asks for the lots to be locked while they are read, since this save is about to take
        // from them.
        need.lock = true;
        // goods placed at customers stay there
        if (need.snproduct.isEmpty())
            need.held = placedheld(*conn_, need.place.division, need.place.departement, need.place.productid);
        const tfifoout out = fifostockout(ledger, taken, need, ctx_.units);
        if (out.status == tfifostatus::unitnotfound)
            return refuse({QStringLiteral("str_unitnotfound")},
                          l.unit + QStringLiteral(" (") + l.productid + QStringLiteral(")"));
        // The missing amount is given in the product's default unit, not in the unit of the line.
        if (out.status == tfifostatus::shortage)
            return refuse({QStringLiteral("str_stockshortage")},
                          l.productid + (l.snproduct.isEmpty() ? QString() : QStringLiteral(" ") + l.snproduct) +
                              QStringLiteral(": ") + QString::number(out.missing, 'g', 12) + u' ' + p.defunit);
        tstockrow row;
        row.transid = run.id;
        row.transdate = run.stamp;
        row.productid = l.productid;
        row.snproduct = l.snproduct;
        row.expireddate = l.expireddate;
        row.transtype = stockcode::moving;
        row.memo = run.memo;
        row.usercreate = run.usercreate;
        row.useredit = run.useredit;
        // A line can draw on several lots and gets one pair of rows for each. If 10 are wanted and
        // the oldest lot has 6, the next gives 4: two outgoing and two incoming rows, each with
        // the reference and value of its own lot.
        for (const tlotuse &u : out.uses) {
            tstockrow r = row;
            r.supplier = u.lot.supplier;
            r.reference = u.lot.reference;
            r.datereference = u.lot.datereference;
            r.invvalue = u.lot.invvalue;
            // Both rows come from the same copy, so the lot arrives with the supplier, reference,
            // date and value it had at the source, and only place and direction differ.
            tstockrow outgoing = r;
            outgoing.division = run.fromdivision;
            outgoing.departement = run.fromdepartement;
            outgoing.invout = u.qty;
            run.stock.push_back(outgoing);
            tstockrow incoming = r;
            incoming.division = run.todivision;
            incoming.departement = run.todepartement;
            incoming.invin = u.qty;
            // The destination's stock is not kept in this database in that mode; the row travels
            // in the file, together with the product's name.
            if (mode().sendsfile)
                run.shipment.stock.push_back({incoming, p.name});
            else
                run.stock.push_back(incoming);
            // Added up by inventory account, so products that share an account give one pair of
            // journal lines on each side.
            if (cross)
                run.values[p.inventoryacc] += u.cost;
        }
    }
    const QStringList drawn = keeper.leftshort(run.stock);
    // The old rows are already gone at this point, so this refusal, like one for a shortage,
    // counts on the save being rolled back.
    if (!drawn.isEmpty())
        return refuse({QStringLiteral("str_lotsdrawn")}, drawn.join(QStringLiteral(", ")));

    return true;
}

bool tinventorymovingmodule::savepostings()
{
    tsaverun &run = *run_;
    step("journal");
    // Inside one division the goods stay on the same inventory account, so there is nothing to
    // book.
    if (run.fromdivision != run.todivision) {
        tjournalheader src;
        src.jtid = run.id;
        src.jtdate = run.stamp;
        src.memo = run.memo;
        src.division = run.fromdivision;
        src.reftransaction =
            (ctx_.text ? ctx_.text(QStringLiteral("str_inventorymoving")) : QStringLiteral("Stock Transfer")) +
            QStringLiteral(": ") + run.id;
        src.usercreate = run.usercreate;
        src.useredit = run.useredit;
        // The destination's journal shares number, date, memo and users with the source's and
        // differs in its division.
        tjournalheader dst = src;
        dst.division = run.todivision;
        std::vector<tjournalline> out, in;
        // The two journals mirror each other. For goods worth 100 on account V and the cross-entry
        // account X, the source gets {X, 100, 0} and {V, 0, 100}, the destination {X, 0, 100} and
        // {V, 100, 0}. Each balances in itself, and X comes to zero over both.
        for (const auto &[account, value] : run.values) {
            // Goods without value still move in stock but give no journal lines.
            if (!(value > 0))
                continue;
            out.push_back({run.account, value, 0});
            out.push_back({account, 0, value});
            in.push_back({run.account, 0, value});
            in.push_back({account, value, 0});
        }
        writejournal(*conn_, src, out);
        // The destination's journal goes the same way as its stock rows: into the file when one is
        // sent, else into this database.
        if (mode().sendsfile) {
            run.shipment.journalheader = dst;
            run.shipment.journal = in;
        } else
            writejournal(*conn_, dst, in);
    }
    return true;
}

bool tinventorymovingmodule::savestock()
{
    step("stock");
    // Writes the rows savechecks prepared; in the mode that sends a file these are the outgoing
    // ones only.
    tstockledger(*conn_).write(run_->stock);
    return true;
}

bool tinventorymovingmodule::saveheader()
{
    tsaverun &run = *run_;
    kit::SqlQuery *h = sqlinventorymoving;
    kit::SqlQuery *d = sqlinventorymovingdetail;
    step("apply");
    // Keeps the BeforePost handlers from changing users and dates while the header and lines are
    // stamped; it must be off again before the user types anything.
    stamping_ = true;
    h->edit();
    // Stores the account savechecks found when the header named none, so the stored header matches
    // the save.
    setfield(h, "accountid", run.account);
    setfield(h, "kind", mode().value);
    h->post();
    if (d->active()) {
        const QDateTime whole = documentmoment();
        for (d->first(); !d->eof(); d->next()) {
            d->edit();
            setfield(d, "transdate", whole);
            // The number may have been drawn or changed after the line was entered, so every line
            // gets the final one here, before savelines writes them.
            setfield(d, "transid", run.id);
            // In a stored document the lines that already have a creator keep him and get the
            // present user as editor. A line without a creator gets the present user as such.
            if (editingsaved() && !str(d, "usercreate").isEmpty())
                setfield(d, "useredit", ctx_.userid);
            else if (str(d, "usercreate").isEmpty()) {
                setfield(d, "usercreate", ctx_.userid);
                setfield(d, "useredit", QString());
            }
            d->post();
        }
    }
    stamping_ = false;
    // Writes the header only. The lines stay in their cache until savelines.
    h->applyUpdates();
    return true;
}

bool tinventorymovingmodule::savelines()
{
    kit::SqlQuery *d = sqlinventorymovingdetail;
    if (d->active()) {
        // The lines were opened under the number the document had then, so the parameter follows
        // to the one it is saved under.
        d->setParam(QStringLiteral("pid"), run_->id);
        d->applyUpdates();
    }
    return true;
}

bool tinventorymovingmodule::saveothers()
{
    if (mode().sendsfile) {
        // The file is complete before the commit, and put in place after it.
        step("file");
        // Needs the stock rows from savechecks and the journal from savepostings, so it cannot run
        // before either of them.
        shipment_.writepending(shipmentname_, run_->shipment);
    }
    return true;
}

bool tinventorymovingmodule::publishshipment() { return shipment_.publish(); }

void tinventorymovingmodule::discardshipment() { shipment_.discard(); }

bool tinventorymovingmodule::deletedocument(const QString &itemcount, const QString &qty)
{
    return tdocmodule::deletedocument({itemcount, qty});
}

// Every statement of a delete goes through the connection as it is: with
// change logging on, the delete reaches the change log like any other
// change. Sent as text with values escaped by the client library: prepared
// statements do not pass the connection's change log.
LogStatementRunner tinventorymovingmodule::logrunner()
{
    // The runner keeps a pointer to this module, so it must not be called after the module is
    // gone.
    return [this](const QString &sql, const LogParams &params) { runastext(sql, params); };
}

// Puts the values into the statement's text and runs it. Without parameters :pid stands for the
// number of the current document, which is what deletelines relies on.
void tinventorymovingmodule::runastext(QString sql, const LogParams &params)
{
    LogParams values = params;
    if (values.isEmpty())
        values.append({QStringLiteral(":pid"), documentid()});
    // each name found in the statement's own text, filled from the last one back
    std::map<qsizetype, std::pair<qsizetype, QString>> at;
    for (const auto &[name, value] : values) {
        const QString token = name.startsWith(u':') ? name : QStringLiteral(":") + name;
        // All places are looked up before anything is replaced, so a value that happens to contain
        // ":pid" is not taken for a parameter. Only the first place of a name is filled, and a
        // name that does not occur is passed over.
        const qsizetype pos = sql.indexOf(token);
        if (pos < 0)
            continue;
        // Integers go in bare; every other type is turned into text and quoted by the connection.
        at[pos] = {token.size(), value.typeId() == QMetaType::Int
                                     ? QString::number(value.toInt())
                                     : QString::fromUtf8(conn_->quotestatement(value.toString().toUtf8()))};
    }
    // Going backwards keeps the earlier positions right. In "a=:x and b=:y" the names stand at 2
    // and 11; filling 11 first leaves 2 where it was, however long the value is.
    for (auto it = at.rbegin(); it != at.rend(); ++it)
        sql.replace(it->first, it->second.first, it->second.second);
    conn_->execute(sql.toUtf8());
}

bool tinventorymovingmodule::deletechecks()
{
    // The rows other documents took out of the lots this document brought
    // to its destination would be left without them.
    const QStringList drawn = lotsleftshort(*conn_, {documentid()}, {});
    if (!drawn.isEmpty())
        return refuse({QStringLiteral("str_usedlater")}, drawn.join(QStringLiteral(", ")));
    return true;
}

void tinventorymovingmodule::deletelines(const QString &)
{
    // The number handed in is not used: with no parameters given, runastext fills in the current
    // document's own.
    runastext(QStringLiteral("delete from inventorymovingdetail where transid=:pid"));
}

// The lines are read again in both cases, for the header that is current now or for the document
// that stayed.
void tinventorymovingmodule::afterdelete(bool deleted)
{
    if (!deleted)
        sqlinventorymoving->cancelUpdates(); // the document shows again as it is stored
    showdetail();
}
