// The header rules every consignment document shares.
#include "consignment/engine/consignheader.h"

#include "app/langtexts.h"
#include "dataentry/engine/stockdocfields.h"
#include "dataentry/engine/unsaved.h"
#include "kit/db/dataset.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/saveretry.h"
#include "kit/db/sqlparams.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "kit/text/format.h"

#include <algorithm>
#include <utility>

// Format for a document's total in messages and logs: thousands grouped, at most two decimals.
QString consigntotaltext(double amount) { return kit::formatFloat(amount, QStringLiteral("#,##0.##")); }

using namespace stockdoc;

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// Used when the context brings no product query of its own. It matches the alias as well as the
// id, so the row found can carry another id than the code that was typed.
const char *const defaultproductsql =
    "select a.* from product a where a.isactive=1 and (a.id=:pid or a.aliasid=:pid)";

} // namespace

// The side supplies the table, key and column names, so one class serves every party side. The
// queries have this module as their QObject parent and are freed with it.
tconsignheadermodule::tconsignheadermodule(const tconsignside &side, const tdocmode &mode, int kind,
                                           kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                                           tdoccontext context, tconsignsettings settings, QObject *parent)
    : tdocmodule(mode, connection, transaction, std::move(context), parent), side_(side),
      headerq_(new kit::SqlQuery(L(side.headername), connection, transaction, this)),
      detailq_(new kit::SqlQuery(L(side.detailname), connection, transaction, this)),
      sqldivision(new kit::SqlQuery(QStringLiteral("sqldivision"), connection, transaction, this)),
      sqldepartement(new kit::SqlQuery(QStringLiteral("sqldepartement"), connection, transaction, this)),
      sqlparty(new kit::SqlQuery(L(side.partyname), connection, transaction, this)),
      sqlfindproduct(new kit::SqlQuery(QStringLiteral("sqlfindproduct"), connection, transaction, this)),
      sqlcurrency(new kit::SqlQuery(QStringLiteral("sqlcurrency"), connection, transaction, this)), kind_(kind),
      settings_(std::move(settings))
{
    // A virtual call made during construction runs this class's doclist(), not a subclass's, and
    // it reads side_, kind_ and ctx_, which are set by then. Only the SQL text is taken here;
    // openlist() binds its parameters.
    headerq_->setSql(doclist().headersql);
    headerq_->setUpdateTable(L(side_.table));
    headerq_->setKeyFields(L(side_.key));
    detailq_->setSql(L(side_.detailsql));
    detailq_->setUpdateTable(L(side_.detailtable));
    detailq_->setKeyFields(QStringLiteral("transid"));
    sqlfindproduct->setSql(ctx_.productsql.isEmpty() ? L(defaultproductsql) : ctx_.productsql);
    sqlcurrency->setSql(QStringLiteral("select id,name,symbol,rate from currencies where isactive=1 order by id"));
    // Copied into both handlers below. An edited row gets only its editor; an inserted one gets
    // its creator and a blank editor.
    auto stamp = [this](kit::DataSet &ds) {
        if (ds.state() == kit::DataSetState::Edit) {
            setf(&ds, "useredit", ctx_.userid);
        } else {
            setf(&ds, "usercreate", ctx_.userid);
            setf(&ds, "useredit", QString());
        }
    };
    // stamping_ is on while a save writes its own changes, so that those posts don't run the rules
    // for typed input again.
    headerq_->BeforePost = [this, stamp](kit::DataSet &ds) {
        if (stamping_)
            return;
        setf(&ds, "kind", kind_);
        // A purchase refers to itself: number P1 is stored with reference P1, so its own rows and
        // the returns made against it are found under one reference.
        if (kind_ == 0)
            setf(&ds, side_.ref, str(&ds, side_.key));
        stampheader(ds);
        stamp(ds);
    };
    // A line without a product, or with a quantity that is null or not above 0, is not posted.
    // Writing the test as !(q > 0) rejects a NaN too.
    detailq_->BeforePost = [this, stamp](kit::DataSet &ds) {
        if (stamping_)
            return;
        const kit::Field *q = ds.findField(QLatin1String(qtycolumn()));
        if (str(&ds, "productid").trimmed().isEmpty() || !q || q->isNull() || !(q->asFloat() > 0))
            kit::abortAction();
        setf(&ds, "transdate", QDateTime(documentdate(), documenttime()));
        setf(&ds, side_.ref, reference());
        stamp(ds);
    };
}

tconsignheadermodule::~tconsignheadermodule() = default;

std::vector<kit::DataSet *> tconsignheadermodule::details() const { return {detailq_}; }

// A valid moment in the settings replaces the clock for every date and time taken through here; it
// is read at each call, not once.
QDateTime tconsignheadermodule::now() const
{
    return settings_.now.isValid() ? settings_.now : QDateTime::currentDateTime();
}

void tconsignheadermodule::openlists()
{
    // the counter's format column: "purchaseidno" is formatted by "frmpurchaseid"
    const QString counter = L(mode().countercolumn);
    const QString format = QStringLiteral("frm") + counter.left(counter.size() - 2);
    sqldivision->close();
    // Group divisions are left out, and the user's division right narrows the rest. The SQL is
    // built anew at each opening, so it follows the rights and the mode's counter column.
    sqldivision->setSql(QStringLiteral("select id,description,") + format + u',' + counter +
                        QStringLiteral(" from division where isgroup=0") +
                        listcondition(conn_, QStringLiteral("id"), listright(L(docright::divisions))) +
                        QStringLiteral(" order by id"));
    sqldivision->open();
    sqlcurrency->close();
    sqlcurrency->open();
}

tdoclist tconsignheadermodule::doclist() const
{
    tdoclist t;
    // Both statements below share this condition, so the count and the list cover the same
    // documents, and both need the binds returned with them.
    QString where = QStringLiteral(" where kind=") + QString::number(kind_);
    // Without this right a user sees just the documents they created or last edited. The one bind
    // serves both places where :puser stands.
    if (!righton(moderight("002"))) {
        where += QStringLiteral(" and (usercreate=:puser or useredit=:puser)");
        t.binds.insert(QStringLiteral("puser"), ctx_.userid);
    }
    if (side_.listbydivision && righton(L(docright::divisionlocked)))
        where += listcondition(conn_, QStringLiteral("division"), listright(L(docright::defaultdivision)));
    t.countsql = QStringLiteral("select count(*) as total from ") + L(side_.table) + where;
    t.headersql = QStringLiteral("select ") + L(side_.columns) + QStringLiteral(" from ") + L(side_.table) + where +
                  QStringLiteral(" order by ") + L(side_.datefield) + u',' + L(side_.timefield);
    return t;
}

// The list is ordered by date and time, so last() lands on the latest document; headermoved() then
// loads what belongs to it.
void tconsignheadermodule::openlist()
{
    const tdoclist l = doclist();
    headerq_->close();
    headerq_->setSql(l.headersql);
    for (auto it = l.binds.begin(); it != l.binds.end(); ++it)
        headerq_->setParam(it.key(), it.value());
    headerq_->open();
    headerq_->last();
    headermoved();
}

void tconsignheadermodule::showdetail()
{
    detailq_->close();
    // The parameter is "p" plus the key column, so a key purchaseid needs :ppurchaseid in the
    // side's line query. While a new header is being entered there may be no stored row yet, hence
    // the second test.
    detailq_->setParam(QStringLiteral("p") + L(side_.key),
                       hasrow(headerq_) || headerq_->editing() ? transid() : QString());
    detailq_->open();
    emit totalschanged();
}

void tconsignheadermodule::headermoved()
{
    kit::DataSet *h = headerq_;
    // During editing nothing is reloaded, since reopening the lines would drop those not yet
    // saved.
    if (!h->active() || h->editing())
        return;
    sqlparty->close();
    sqlparty->setParam(QStringLiteral("pid"), str(h, side_.party));
    sqlparty->open();
    opendepartements(str(h, "division"));
    // The factors come before the lines, because showdetail() announces the totals and listeners
    // should find the rates of this document, not of the one before.
    convertcurrency();
    showdetail();
}

void tconsignheadermodule::opendepartements(const QString &division)
{
    sqldepartement->close();
    sqldepartement->setSql(
        QStringLiteral("select id,name from departement where (isactive=1) and division=:pdivision") +
        listcondition(conn_, QStringLiteral("id"), listright(L(docright::departements))) +
        QStringLiteral(" order by id"));
    sqldepartement->setParam(QStringLiteral("pdivision"), division);
    sqldepartement->open();
}

// Gives a usable date even with the list closed or the field blank: today, by now().
QDate tconsignheadermodule::documentdate() const
{
    const QDate d = headerq_->active() ? headerq_->fieldByName(L(side_.datefield))->asDate() : QDate();
    return d.isValid() ? d : now().date();
}

QTime tconsignheadermodule::documenttime() const
{
    const QTime t = headerq_->active() ? headerq_->fieldByName(L(side_.timefield))->value().toTime() : QTime();
    // Milliseconds are cut off. A missing time becomes midnight, not the current time, unlike the
    // date above.
    return t.isValid() ? QTime(t.hour(), t.minute(), t.second()) : QTime(0, 0);
}

QString tconsignheadermodule::partyid() const { return str(headerq_, side_.party).trimmed(); }

// The purchase that the lines count against. The lines take it from the header, so all lines of
// one return name the same purchase.
QString tconsignheadermodule::reference() const
{
    return kind_ == 0 ? transid() : str(headerq_, side_.ref).trimmed();
}

// Starts a blank document. The old edit state and the unsaved rows go first, then the fields are
// blanked, and the presets come last because they run the same entry methods as typing and need
// the header in insert state.
void tconsignheadermodule::newdocument()
{
    seteditingsaved(false);
    forgetnumber();
    setsavefailed(false);
    clearresult();
    if (!headerq_->active())
        openlist();
    discardunsaved(headerq_, {detailq_});
    if (headerq_->state() != kit::DataSetState::Insert)
        headerq_->append();
    kit::DataSet *h = headerq_;
    const QDate date =
        righton(L(docright::workingdate)) && ctx_.currentdate.isValid() ? ctx_.currentdate : now().date();
    setf(h, side_.datefield, date);
    const QTime t = now().time();
    setf(h, side_.timefield, QTime(t.hour(), t.minute(), t.second()));
    for (const char *f : {side_.key, side_.ref, "division", side_.party, "memo", "memoedit", "paidinfullref"})
        setf(h, f, QString());
    setf(h, "kind", kind_);
    setf(h, "printed", 0);
    setf(h, "paidinfull", 0);
    setf(h, "rateused", 0);
    // Stays 1 when the default currency isn't in the open list, so convertcurrency() has a divisor
    // above 0.
    double rate = 1;
    if (sqlcurrency->active() && sqlcurrency->locate(QStringLiteral("id"), settings_.defcurrency))
        rate = num(sqlcurrency, "rate");
    setf(h, "ratedefault", rate);
    sqlparty->close();
    goodsreset();
    showdetail();
    // the presets as entering them runs
    const QString division = listright(L(docright::defaultdivision)).section(u';', 0, 0).trimmed();
    if (!division.isEmpty())
        choosedivision(division);
    const QString party = listright(L(side_.partypreset)).trimmed();
    if (!party.isEmpty()) {
        // enterparty() only looks the code up and doesn't write the field, so it is set here.
        setf(h, side_.party, party);
        enterparty(party);
    }
    const QString currency = listright(QStringLiteral("005001")).trimmed();
    entercurrency(currency.isEmpty() ? settings_.defcurrency : currency);
    // Presets that were refused leave no message on a document the user has only just opened.
    clearresult();
}

tdocentry tconsignheadermodule::choosedivision(const QString &division)
{
    clearresult();
    kit::DataSet *h = headerq_;
    try {
        // The number held was drawn for the division chosen before, so it goes back before the
        // field changes. If that fails, the old division stays in place.
        givebacknumber();
    } catch (const std::exception &e) {
        refuse(QString::fromUtf8(e.what()));
        return tdocentry::refused;
    }
    if (!h->editing())
        return tdocentry::refused;
    setf(h, "division", division);
    opendepartements(division);
    // A number is drawn only for a new document that numbers itself; an edited one keeps its
    // number when its division changes.
    if (division.isEmpty() || !autonumbered() || h->state() != kit::DataSetState::Insert || !conn_)
        return tdocentry::ok;
    if (!drawnumber(division)) {
        refuse(result().keys, result().detail);
        return tdocentry::refused;
    }
    return tdocentry::ok;
}

void tconsignheadermodule::givebacknumber()
{
    // Giving a number back changes the division's counter, so the open list is read again.
    if (tdocmodule::givebacknumber() && sqldivision->active())
        sqldivision->refresh();
}

// Looks the party up and leaves its row in sqlparty. A blank code closes the query and is no
// refusal; an unknown one is refused with the party field named.
tdocentry tconsignheadermodule::enterparty(const QString &id)
{
    clearresult();
    const QString code = id.trimmed();
    sqlparty->close();
    if (code.isEmpty())
        return tdocentry::empty;
    sqlparty->setParam(QStringLiteral("pid"), code);
    sqlparty->open();
    if (!hasrow(sqlparty)) {
        refuse(QStringLiteral("str_notfound"), code, L(side_.party));
        return tdocentry::notfound;
    }
    return tdocentry::ok;
}

tdocentry tconsignheadermodule::entercurrency(const QString &currency)
{
    kit::DataSet *h = headerq_;
    if (!h->editing())
        return tdocentry::refused;
    setf(h, "currtrans", currency);
    if (sqlcurrency->active() && sqlcurrency->locate(QStringLiteral("id"), currency))
        setf(h, "rateused", num(sqlcurrency, "rate"));
    convertcurrency();
    return tdocentry::ok;
}

// Works out the factors between the document's currency and the default one. With rateused 2 and
// ratedefault 1, ratetodefault_ is 0.5 and ratetoused_ is 2. A divisor of 0 gives 1 instead of a
// division by zero.
void tconsignheadermodule::convertcurrency()
{
    const double used = num(headerq_, "rateused"), def = num(headerq_, "ratedefault");
    ratetodefault_ = used > 0 ? def / used : 1;
    ratetoused_ = def > 0 ? used / def : 1;
}

// Runs the checks in order and stops at the first that finds a row. For a document's own number
// only those marked always run, since the others would find the document itself. Each statement
// must take :pid.
bool tconsignheadermodule::numberfreeof(const QString &id, bool own, std::initializer_list<tnumbercheck> checks)
{
    for (const tnumbercheck &c : checks) {
        if (own && !c.always)
            continue;
        kit::SqlQuery q(QStringLiteral("sqlinvoiceno"), conn_, trans_);
        q.setSql(L(c.sql));
        q.setParam(QStringLiteral("pid"), id);
        q.open();
        if (!q.isEmpty())
            return refuse(QStringLiteral("str_transidexists"), id, L(side_.key));
    }
    return true;
}

// Adds up the given columns, with the sums in the order of the columns. Rows are read by display
// position, so the current line stays where it is and a line still being inserted counts once it
// has a product. Quantities 2 and 3 give a sum of 5 and 2 items.
std::vector<double> tconsignheadermodule::linesums(std::initializer_list<const char *> columns, int &items) const
{
    std::vector<double> sums(columns.size(), 0.0);
    items = 0;
    kit::DataSet *d = detailq_;
    if (!d->active())
        return sums;
    const int fp = d->fieldByName(QStringLiteral("productid"))->index();
    std::vector<int> fields;
    for (const char *c : columns)
        fields.push_back(d->fieldByName(QLatin1String(c))->index());
    for (int row = 0; row < d->displayRowCount(); ++row) {
        if (d->isInsertRow(row) && d->displayValue(row, fp).toString().trimmed().isEmpty())
            continue;
        ++items;
        for (size_t i = 0; i < fields.size(); ++i)
            sums[i] += d->displayValue(row, fields[i]).toDouble();
    }
    return sums;
}

// Blank or unchanged input passes without a query. Any other number is tested as a foreign one, so
// every check runs.
tdocentry tconsignheadermodule::enternumber(const QString &number)
{
    clearresult();
    const QString id = number.trimmed();
    if (id.isEmpty() || id == transid())
        return tdocentry::ok;
    return numberfree(id, false) ? tdocentry::ok : tdocentry::refused;
}

bool tconsignheadermodule::mayedit()
{
    clearresult();
    // the mark as stored: a payment or a return made in another window may
    // have settled the document since this list was read
    bool paid = num(headerq_, "paidinfull") != 0;
    // The stored mark wins in both directions: loaded as unpaid but stored as paid is refused,
    // loaded as paid but since reopened is allowed. The loaded value counts only when no stored
    // row is found.
    if (hasrow(headerq_) && conn_) {
        kit::SqlQuery q(QStringLiteral("sqlpaidinfull"), conn_, trans_);
        q.setSql(L("select paidinfull from ") + L(side_.table) + L(" where ") + L(side_.key) + L("=:pid"));
        q.setParam(QStringLiteral("pid"), str(headerq_, side_.key));
        q.open();
        if (!q.isEmpty())
            paid = num(&q, "paidinfull") != 0;
    }
    if (paid)
        return refuse(QStringLiteral("str_noeditpconsignfull"));
    return true;
}

// One right covers the user's own documents, another those created by someone else; deleteright()
// splits the same way.
QString tconsignheadermodule::editright() const
{
    return moderight(str(headerq_, "usercreate") == ctx_.userid ? "003" : "004");
}

QString tconsignheadermodule::deleteright() const
{
    return moderight(str(headerq_, "usercreate") == ctx_.userid ? "005" : "006");
}

void tconsignheadermodule::startedit()
{
    // After a failed save the user goes on with the same edit, so the flag keeps its value: a new
    // document that failed to save is still new and gets its time from the next save.
    if (!savefailed())
        seteditingsaved(true);
    setsavefailed(false);
    convertcurrency();
}

void tconsignheadermodule::aftercancel()
{
    if (detailq_->active()) {
        // The open line is cancelled first, then cancelUpdates() drops the line changes that were
        // posted but not applied.
        if (detailq_->editing())
            detailq_->cancel();
        detailq_->cancelUpdates();
    }
    seteditingsaved(false);
    setsavefailed(false);
    forgetnumber();
}

bool tconsignheadermodule::writeeditlog(const QString &total)
{
    // Resuming after a failed save is no new edit and gets no second log row. startedit() clears
    // that flag, so this must be called before it.
    if (savefailed() || !hasrow(headerq_) || !conn_)
        return false;
    writelogrow(LogAction::Edit, {partyid(), total});
    // The log row is committed at once, so it remains even if the edit is cancelled later.
    if (trans_)
        trans_->commitRetaining();
    return true;
}

bool tconsignheadermodule::markprinted() { return markheaderprinted(headerq_, stamping_); }

void tconsignheadermodule::lookupproduct(const QString &code)
{
    // The same code is not queried twice in a row, even if it found nothing. A product changed
    // meanwhile is seen only after another code was looked up or the query was closed.
    if (sqlfindproduct->active() && sqlfindproduct->paramValue(QStringLiteral("pid")).toString() == code)
        return;
    sqlfindproduct->close();
    sqlfindproduct->setParam(QStringLiteral("pid"), code);
    sqlfindproduct->open();
}

// Brings the header and the line being typed into a state that can be saved. It refuses a missing
// number, party or currency, naming the field, and a document without lines.
bool tconsignheadermodule::gatherheader(const char *partykey)
{
    kit::DataSet *h = headerq_;
    kit::DataSet *d = detailq_;
    if (!h->active() || (h->isEmpty() && !h->editing()))
        return refuse(QStringList{QStringLiteral("str_transid"), QStringLiteral("str_notblank")});
    // A line that postline() doesn't post stops the save only if it left a refusal; otherwise the
    // save goes on without it.
    if (d->active() && d->editing() && !postline() && !result().ok())
        return false;
    if (!d->active())
        showdetail();
    for (const auto &[field, key] : {std::pair{side_.key, "str_transid"}, std::pair{side_.party, partykey},
                                     std::pair{"currtrans", "str_currency"}})
        if (str(h, field).trimmed().isEmpty())
            return refuse(QStringList{L(key), QStringLiteral("str_notblank")}, {}, L(field));
    if (d->isEmpty())
        return refuse(QStringList{QStringLiteral("str_product"), QStringLiteral("str_notblank")});
    if (!h->editing())
        h->edit();
    if (!editingsaved()) {
        // a new document is timed by its save
        const QTime t = now().time();
        setf(h, side_.timefield, QTime(t.hour(), t.minute(), t.second()));
    }
    // This post runs the BeforePost handler, as stamping_ is still off, and so sets the kind, the
    // reference and the user.
    h->post();
    convertcurrency();
    return true;
}

// The product's default unit always passes, even without a row in the unit table. Another unit
// needs a row whose qtyfrom is the product's group: with group PCS, BOX passes if its row counts
// from PCS.
tdocentry tconsignheadermodule::checkunit(const QString &unit)
{
    lookupproduct(str(detailq_, "productid"));
    if (!hasrow(sqlfindproduct))
        return tdocentry::notfound;
    const QString group = str(sqlfindproduct, "groupunit"), defunit = str(sqlfindproduct, "defunit");
    const auto it = std::find_if(ctx_.units.begin(), ctx_.units.end(), [&](const UnitOfMeasure &u) {
        return u.unit == unit && (u.qtyfrom == group || unit == defunit);
    });
    if (unit != defunit && it == ctx_.units.end()) {
        refuse(QStringLiteral("str_unitnotfound"), unit);
        return tdocentry::refused;
    }
    return tdocentry::ok;
}

// Lines may have been posted before the final number, reference or moment was known, so all of
// them are written again here. stamping_ keeps the BeforePost handler from overwriting the moment,
// and it stays on when this returns.
void tconsignheadermodule::stamplines(const QDateTime &at)
{
    kit::DataSet *d = detailq_;
    stamping_ = true;
    for (d->first(); !d->eof(); d->next()) {
        d->edit();
        setf(d, "transdate", at);
        setf(d, side_.key, transid());
        setf(d, side_.ref, reference());
        if (editingsaved())
            setf(d, "useredit", ctx_.userid);
        else if (str(d, "usercreate").isEmpty())
            setf(d, "usercreate", ctx_.userid);
        d->post();
    }
}

// The header is applied before its lines. stamping_ stays on until savelines() has applied them.
bool tconsignheadermodule::saveheader()
{
    step("apply");
    stamping_ = true;
    headerq_->applyUpdates();
    return true;
}

bool tconsignheadermodule::savelines()
{
    detailq_->applyUpdates();
    stamping_ = false;
    return true;
}

// A save that breaks off never reaches the reset in savelines(). Left on, the flag would switch
// off the line checks and user stamps for further editing.
void tconsignheadermodule::afterfailedsave() { stamping_ = false; }

void tconsignheadermodule::aftersave()
{
    stamping_ = false;
    emit totalschanged();
}

bool tconsignheadermodule::deletedocument(const QStringList &values)
{
    clearresult();
    kit::DataSet *h = headerq_;
    if (!h->active() || h->isEmpty() || h->editing())
        return false;
    // Taken before the loop, so that each attempt deletes the same document.
    const QString id = transid();
    // the side's own table names, never typed text
    const QString lines = QStringLiteral("delete from ") + L(side_.detailtable) + QStringLiteral(" where ") +
                          L(side_.key) + QStringLiteral("=:pid");
    const QString head = QStringLiteral("delete from ") + L(side_.table) + QStringLiteral(" where ") +
                         L(side_.key) + QStringLiteral("=:pid");
    // A database error that allows another attempt repeats the whole block under a new guard; any
    // other ends in a refusal with the error's text.
    kit::SaveRetry retry(*conn_);
    for (;;) {
        retry.begin();
        try {
            kit::SaveGuard guard(*trans_);
            step("start");
            // A document still in use ends here, before anything is logged or deleted, and the
            // guard is left uncommitted.
            if (!deleteuses(id))
                return false;
            // Written inside the guard, so the log row and the deletion are committed together.
            writelogrow(LogAction::Delete, values);
            deleterows(id);
            // Lines go before the header they belong to.
            for (const QString &sql : {lines, head}) {
                kit::SqlQuery q(QStringLiteral("sqldelete"), conn_, trans_);
                q.setSql(sql);
                q.setParam(QStringLiteral("pid"), id);
                q.execSql();
            }
            afterdeleterows(id);
            step("commit");
            guard.commit();
        } catch (const kit::DatabaseError &e) {
            if (retry.again(e))
                continue;
            refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(e.what()));
            return false;
        }
        break;
    }
    seteditingsaved(false);
    openlist();
    return true;
}
