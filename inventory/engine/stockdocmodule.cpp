// What the stock documents at one location share: their datasets, the
// divisions, departements and list the user may see, the division chosen
// and its number, the date and time, the line entry and the audit row.
#include "inventory/engine/stockdocmodule.h"

#include "dataentry/engine/stockdocfields.h"
#include "dataentry/engine/unsaved.h"
#include "ledger/stock/serialstock.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"

#include <QDateTime>

using namespace stockdoc;

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// Finds an active product by its own id or by its alias; lookup() binds the code once and it
// serves both places.
const char *const defaultproductsql =
    "select a.* from product a where a.isactive=1 and (a.id=:pid or a.aliasid=:pid)";

} // namespace

// The queries are children of this object, so Qt deletes them with it and the raw pointers need no
// clean-up.
tstockdocmodule::tstockdocmodule(const tdocmode &mode, const tstockdocsets &sets, kit::tmysqlconnection *connection,
                                 kit::SqlTransaction *transaction, tdoccontext context, QObject *parent)
    : tdocmodule(mode, connection, transaction, std::move(context), parent),
      head_(new kit::SqlQuery(L(sets.header), connection, transaction, this)),
      count_(new kit::SqlQuery(L(sets.count), connection, transaction, this)),
      lines_(new kit::SqlQuery(L(sets.lines), connection, transaction, this)),
      sqldivision(new kit::SqlQuery(QStringLiteral("sqldivision"), connection, transaction, this)),
      sqldepartement(new kit::SqlQuery(QStringLiteral("sqldepartement"), connection, transaction, this)),
      sqlfindproduct(new kit::SqlQuery(QStringLiteral("sqlfindproduct"), connection, transaction, this)),
      sqlSerialNumber(new kit::SqlQuery(QStringLiteral("sqlSerialNumber"), connection, transaction, this))
{
    // The header and the lines wait in their caches for the save.
    head_->setSql(listtexts().headersql);
    // The update table and the key tell the dataset where its cached rows go when the save applies
    // them: by id, into the tables the document's family names.
    head_->setUpdateTable(L(family().headertable));
    head_->setKeyFields(QStringLiteral("id"));
    lines_->setSql(L(sets.linessql));
    lines_->setUpdateTable(L(family().detailtable));
    lines_->setKeyFields(QStringLiteral("id"));
    // A first text without the user's rights; opendepartements() replaces it with the restricted
    // one before opening the set.
    sqldepartement->setSql(
        QStringLiteral("select id,name from departement where (isactive=1) and division=:pdivision order by id"));
    sqlfindproduct->setSql(productsql());
    const QString exclusion = stockexclusion(ctx_.salesordertoinventory, ctx_.protectbeforepurchase);
    sqlSerialNumber->setSql(serialstocksql(exclusion, tserialgroup::expiryvalue));

    // An edited row changes only its useredit, so its creator is kept. Any other post is treated
    // as a new row: usercreate is the current user and useredit is blank.
    auto stamp = [this](kit::DataSet &ds) {
        if (ds.state() == kit::DataSetState::Edit) {
            setf(&ds, "useredit", ctx_.userid);
        } else {
            setf(&ds, "usercreate", ctx_.userid);
            setf(&ds, "useredit", QString());
        }
    };
    head_->BeforePost = [this, stamp](kit::DataSet &ds) {
        if (!stamping_)
            stamp(ds);
    };
    // Runs for a line posted by the user. The order matters: a line without a product is refused
    // first, then the document's own rules may refuse or complete it, and only an accepted line is
    // stamped. While the save applies the caches, stamping_ skips all of it, since those lines
    // have passed here before.
    lines_->BeforePost = [this, stamp](kit::DataSet &ds) {
        if (stamping_)
            return;
        if (str(&ds, "productid").trimmed().isEmpty())
            kit::abortAction();
        beforelinepost(ds);
        stamp(ds);
    };
    // Without a connection ledger_ stays null, so code that uses it has to allow for that.
    if (conn_)
        ledger_ = std::make_unique<tstockledger>(*conn_);
}

tstockdocmodule::~tstockdocmodule() = default;

kit::SqlQuery *tstockdocmodule::header() const { return head_; }
std::vector<kit::DataSet *> tstockdocmodule::details() const { return {lines_}; }

QString tstockdocmodule::productsql() const
{
    // A statement supplied by the context must also take its code as :pid, because lookup() sets
    // that parameter.
    return ctx_.productsql.isEmpty() ? L(defaultproductsql) : ctx_.productsql;
}

void tstockdocmodule::openlists()
{
    sqldivision->close();
    // The number columns are read along with the names, which is why the list is refreshed after a
    // number is drawn or given back.
    sqldivision->setSql(QStringLiteral("select id,description,frmsalesquoteid,salesquoteidno,frminventoryid,"
                                       "inventoryidno from division where (isgroup=0)") +
                        listcondition(conn_, QStringLiteral("id"), listright(L(docright::divisions))) +
                        QStringLiteral(" order by id"));
    sqldivision->open();
}

tstockdocmodule::tlisttexts tstockdocmodule::listtexts() const
{
    // The same condition goes into the count and the header statement, so the count matches the
    // rows listed. It brings its own "where", so the mode's two statements must not end in one
    // already.
    tlisttexts t;
    QString where;
    if (righton(L(docright::divisionlocked))) {
        // The text from listcondition() is made to follow an existing condition, as in
        // openlists(); "1=1" gives it one. An empty text means no restriction, and the whole
        // "where" is left out.
        const QString in = listcondition(conn_, QStringLiteral("division"), listright(L(docright::defaultdivision)));
        if (!in.isEmpty())
            where = QStringLiteral(" where 1=1") + in + u' ';
    }
    t.countsql = L(mode().countsql) + where;
    // The "order by" has no leading space: the blank comes from the end of the condition, or from
    // the separator before it when the condition is empty.
    t.headersql = L(mode().listsql) + u' ' + where + QStringLiteral("order by transdate,transtime");
    return t;
}

void tstockdocmodule::openlist()
{
    head_->close();
    head_->setSql(listtexts().headersql);
    head_->open();
}

QString tstockdocmodule::transid() const { return str(head_, family().idcolumn); }

QDate tstockdocmodule::documentdate() const
{
    // Today stands in when the list is closed or the date field is empty, so callers receive a
    // valid date.
    const QDate d = head_->active() ? head_->fieldByName(L(family().datecolumn))->asDate() : QDate();
    return d.isValid() ? d : QDate::currentDate();
}

QTime tstockdocmodule::documenttime() const
{
    // The fallback is midnight, not the present time, so a document without a time is placed at
    // the start of its day.
    const QTime t = head_->active() ? head_->fieldByName(L(family().timecolumn))->value().toTime() : QTime();
    return t.isValid() ? t : QTime(0, 0);
}

void tstockdocmodule::clearentry()
{
    seteditingsaved(false);
    forgetnumber();
    setsavefailed(false);
    clearresult();
}

void tstockdocmodule::appendheader()
{
    // The list must be open before a row can be appended, and the caches are emptied before the
    // append so that the new header is not discarded with them.
    if (!head_->active())
        openlist();
    // What a refused or failed save left in the caches was rolled back in
    // the database; the next save writes this document only.
    discardunsaved(head_, {lines_});
    // The window's button bar appends the header itself before this runs.
    if (head_->state() != kit::DataSetState::Insert)
        head_->append();
    // The working date counts only when the user has that right and the context holds a valid
    // date; otherwise today is used.
    const QDate date =
        righton(L(docright::workingdate)) && ctx_.currentdate.isValid() ? ctx_.currentdate : QDate::currentDate();
    setf(head_, family().datecolumn, QDateTime(date, QTime(0, 0)));
    const QTime now = QTime::currentTime();
    // Rebuilt without milliseconds: 14:05:09.730 is kept as 14:05:09.
    setf(head_, family().timecolumn, QTime(now.hour(), now.minute(), now.second()));
}

void tstockdocmodule::opendepartements(const QString &division)
{
    // the departements the user may use (none listed: all)
    sqldepartement->close();
    sqldepartement->setSql(
        QStringLiteral("select id,name from departement where (isactive=1) and (division=:pdivision)") +
        listcondition(conn_, QStringLiteral("id"), listright(L(docright::departements))) +
        QStringLiteral(" order by id"));
    sqldepartement->setParam(QStringLiteral("pdivision"), division);
    sqldepartement->open();
}

QString tstockdocmodule::userdivision() const
{
    // The right may list several divisions separated by semicolons; the first is the default, so
    // "A;B" gives "A" and an empty right gives an empty text.
    return listright(L(docright::defaultdivision)).section(u';', 0, 0).trimmed();
}

void tstockdocmodule::placedivision(const QString &division)
{
    setf(head_, "division", division);
    if (division.isEmpty())
        return;
    opendepartements(division);
    // the division's first store; a division with none (or none the user
    // may use) keeps none, never the store of the division before
    if (!sqldepartement->isEmpty()) {
        sqldepartement->first();
        setf(head_, "departement", str(sqldepartement, "id"));
    } else {
        setf(head_, "departement", QString());
    }
}

// The steps depend on their order. The old number goes back while the header still names the old
// division, then the new division and its departement are set, and only then is a number drawn. An
// existing document, or one without automatic numbering, stops after the second step with ok.
tdocentry tstockdocmodule::choosedivision(const QString &division)
{
    clearresult();
    // The number drawn for the division chosen before is not this
    // document's any more, given back or not.
    try {
        givebacknumber();
    } catch (const std::exception &e) {
        refuse(QString::fromUtf8(e.what()));
        return tdocentry::refused; // the document keeps its division and number
    }
    if (!head_->editing())
        return tdocentry::refused;
    placedivision(division);
    if (division.isEmpty())
        return tdocentry::ok;
    // automatic numbering of a new document
    if (!autonumbered() || head_->state() != kit::DataSetState::Insert || !conn_)
        return tdocentry::ok;
    // The new division and departement are already in the header at this point, and they stay
    // there when the draw fails. This refusal therefore differs from the one above, which leaves
    // the header as it was.
    if (!drawnumber(division)) {
        refuse(result().detail); // the counter's own text
        return tdocentry::refused;
    }
    if (sqldivision->active())
        sqldivision->refresh();
    afterdraw();
    return tdocentry::ok;
}

void tstockdocmodule::givebacknumber()
{
    // The base class does the giving back; the list is reread only when it reports that a number
    // went back.
    if (tdocmodule::givebacknumber() && sqldivision->active())
        sqldivision->refresh();
}

void tstockdocmodule::startedit()
{
    // Read before the flag is cleared below. After a failed save the earlier setting stands, so a
    // new document that could not be saved is not taken for a saved one when its entry goes on.
    if (!savefailed())
        seteditingsaved(true);
    setsavefailed(false);
    getsummary();
}

void tstockdocmodule::aftercancel()
{
    // The line being typed is cancelled first, then the posted lines still in the cache are
    // dropped. The header is not undone here.
    if (lines_->active()) {
        if (lines_->editing())
            lines_->cancel();
        lines_->cancelUpdates();
    }
    seteditingsaved(false);
    setsavefailed(false);
    forgetnumber();
}

void tstockdocmodule::showdetail()
{
    // A new document shows the empty set of its lines, so that they can
    // be entered before it has a number.
    lines_->close();
    lines_->setParam(QStringLiteral("pid"), hasrow(head_) || head_->editing() ? transid() : QString());
    lines_->open();
    getsummary();
}

void tstockdocmodule::headerscrolled()
{
    // Rereading during an entry would replace the lines being entered, so a move is ignored until
    // the header is out of editing.
    if (!head_->active() || head_->editing())
        return;
    const QString division = str(head_, "division");
    // Moving between documents of one division keeps the open set and saves a query.
    if (!sqldepartement->active() || sqldepartement->paramValue(QStringLiteral("pdivision")).toString() != division)
        opendepartements(division);
    // The lines come before followline(), which reads the product of the current line.
    followheader();
    showdetail();
    followline();
}

bool tstockdocmodule::saveheader()
{
    step("apply");
    // Stays on until savelines() has applied the lines, so the two calls belong together in this
    // order. In between, the BeforePost handlers leave user stamps and line rules alone.
    stamping_ = true;
    head_->applyUpdates();
    return true;
}

bool tstockdocmodule::savelines()
{
    lines_->applyUpdates();
    stamping_ = false;
    return true;
}

// After a delete the next document shows (its reads fail alone: the
// delete is told done, the connection lost).
void tstockdocmodule::afterdelete(bool deleted)
{
    if (deleted)
        headerscrolled();
}

void tstockdocmodule::lookup(kit::SqlQuery *q, const QString &code) const
{
    // The set already holds this code, so nothing is read. A change made to the product meanwhile
    // shows only after another code has been looked up.
    if (q->active() && q->paramValue(QStringLiteral("pid")).toString() == code)
        return;
    q->close();
    q->setParam(QStringLiteral("pid"), code);
    q->open();
}

tstockplace tstockdocmodule::place(const QString &productid) const
{
    tstockplace p;
    p.productid = productid;
    p.division = str(head_, "division");
    p.departement = str(head_, "departement");
    p.at = QDateTime(documentdate(), documenttime());
    p.owntransid = transid();
    // The same settings build the exclusion of the serial number query in the constructor, so
    // quantities and serials are read under one rule.
    p.exclusion = stockexclusion(ctx_.salesordertoinventory, ctx_.protectbeforepurchase);
    return p;
}

void tstockdocmodule::newline()
{
    if (!lines_->active())
        showdetail();
    // A line already being inserted, for instance one the grid appended, is used instead of adding
    // a second. It gets the defaults too.
    if (lines_->state() != kit::DataSetState::Insert)
        lines_->append();
    linedefaults(*lines_);
}

// True means that no line is left in the way, also when none was being edited. False means that
// the line was cancelled for want of a product, or that its post was refused. Other exceptions
// pass on to the caller.
bool tstockdocmodule::postline()
{
    if (!lines_->active() || !lines_->editing())
        return true;
    if (str(lines_, "productid").trimmed().isEmpty()) {
        lines_->cancel();
        return false;
    }
    try {
        lines_->post();
    } catch (const kit::SilentAbort &) {
        // A refused line is not cancelled here, so its values remain for correction; the totals
        // are left as they were.
        return false;
    }
    getsummary();
    return true;
}

void tstockdocmodule::cancelline()
{
    if (lines_->active() && lines_->editing())
        lines_->cancel();
    getsummary();
}

void tstockdocmodule::followline()
{
    const QString code = str(lines_, "productid");
    if (!code.isEmpty())
        lookup(sqlfindproduct, code);
}

void tstockdocmodule::showsnlist()
{
    opensnlist(lines_->active() ? str(lines_, "productid") : QString());
}

void tstockdocmodule::opensnlist(const QString &productid)
{
    // Closed before the tests, so that the serials of another product do not stay on show when the
    // list does not apply. Afterwards the set may be closed, and readers should check that it is
    // active.
    sqlSerialNumber->close();
    if (!ctx_.usesnproduct || !lines_->active() || productid.isEmpty())
        return;
    sqlSerialNumber->setParam(QStringLiteral("pproductid"), productid);
    sqlSerialNumber->setParam(QStringLiteral("pdivisionid"), str(head_, "division"));
    sqlSerialNumber->setParam(QStringLiteral("pdepartementid"), str(head_, "departement"));
    // Date and time are joined into one key, so the serials are those on hand at the document's
    // moment, not at the present one.
    sqlSerialNumber->setParam(QStringLiteral("pdate"), stockdatekey(QDateTime(documentdate(), documenttime())));
    sqlSerialNumber->setParam(QStringLiteral("ptransid"), transid());
    sqlSerialNumber->open();
    sqlSerialNumber->first();
}

tstockdocmodule::tlinesums tstockdocmodule::linesums(const char *sumcolumn) const
{
    tlinesums s;
    if (!lines_->active())
        return s;
    // The field positions are looked up once, ahead of the loop. Without a sum column fs is -1 and
    // the sum stays 0.
    const int fp = lines_->fieldByName(QStringLiteral("productid"))->index();
    const int fq = lines_->fieldByName(QStringLiteral("qty"))->index();
    const int fs = sumcolumn ? lines_->fieldByName(L(sumcolumn))->index() : -1;
    for (int row = 0; row < lines_->displayRowCount(); ++row) {
        // With posted quantities 3 and 5 and a new row of 1 without a product, the result is 2
        // lines and 8; once the product is typed it is 3 lines and 9.
        if (lines_->isInsertRow(row) && lines_->displayValue(row, fp).toString().trimmed().isEmpty())
            continue;
        ++s.count;
        s.qty += lines_->displayValue(row, fq).toDouble();
        if (fs >= 0)
            s.sum += lines_->displayValue(row, fs).toDouble();
    }
    return s;
}

bool tstockdocmodule::writeeditlog(const QStringList &fields)
{
    // startedit() clears the failed-save flag tested here, so this has to be called before it for
    // a failed save to be recognised.
    if (savefailed() || !hasrow(head_) || !conn_)
        return false;
    // The audit row stays whether the edit is saved or cancelled.
    writelogrow(LogAction::Edit, fields);
    // The commit takes in whatever the transaction holds at this moment, so the call belongs at
    // the start of an edit, before any of the document is written.
    if (trans_)
        trans_->commitRetaining();
    return true;
}
