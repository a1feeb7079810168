/*
 * Runs the customer and supplier down-payment windows over one module class, with the side's table
 * and column names chosen from the mode. openlists fills the choices, and newdocument presets a
 * row in the header dataset from them. The enter methods then keep party, rate, amounts and the
 * balance before in step with that row. On a save the row is copied into a plain tdownpayment and
 * handed to a tdownpaymentbook, whose key for it leads the reread back to the stored row. Refusals
 * of the book are copied into the module's own result.
 */
#include "finance/engine/payments/downpaymentdoc.h"

#include "app/logtransactions.h"
#include "dataentry/engine/idlist.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// A column the dataset lacks is skipped silently, so a misspelt name here shows up as a value that
// is not stored rather than as an error.
void setf(kit::DataSet *ds, const char *name, const QVariant &value)
{
    if (kit::Field *f = ds->findField(L(name)))
        f->setValue(value);
}

// The editing test lets a row just appended to an empty list be read; without it the first
// document of a table could read as blank while it is entered.
bool hasrow(const kit::DataSet *ds) { return ds->active() && (!ds->isEmpty() || ds->editing()); }

// Sets just the parameters whose names occur in the statement, so the query's SQL must be set
// before this is called.
void bindall(kit::SqlQuery &q, const QVariantMap &binds)
{
    for (auto it = binds.begin(); it != binds.end(); ++it)
        if (q.sql().contains(u':' + it.key()))
            q.setParam(it.key(), it.value());
}

// The comparison is by address, not by content: a copy of supplierdpmode would be taken for the
// customer side. Modules must be built on the global mode objects themselves.
const tdownpaymentside &sideof(const tdocmode &mode)
{
    return &mode == &supplierdpmode ? supplierdownpayments : customerdownpayments;
}

// Matches the factory signature the mode table stores. The module is created without a QObject
// parent, so no parent deletes it.
tdocmodule *makecustomerdp(kit::tmysqlconnection *c, kit::SqlTransaction *t, tdoccontext x)
{
    return new tdownpaymentdocmodule(customerdpmode, c, t, std::move(x));
}
tdocmodule *makesupplierdp(kit::tmysqlconnection *c, kit::SqlTransaction *t, tdoccontext x)
{
    return new tdownpaymentdocmodule(supplierdpmode, c, t, std::move(x));
}

} // namespace

// The values are positional and must follow the member order of tdocfamily. The names given are
// the table and its number, date and party columns.
const tdocfamily customerdpfamily{"customerdp", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "id",
                                  nullptr, "transdate", nullptr, "customerid", nullptr, nullptr, nullptr};
const tdocfamily supplierdpfamily{"supplierdp", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "id",
                                  nullptr, "transdate", nullptr, "supplierid", nullptr, nullptr, nullptr};

// Both statements filter on kind=0, which keeps the uses of a down payment out of the list and the
// count alike; a change to one condition belongs in the other too, or the count no longer matches
// the rows.
const tdocmode customerdpmode{
    "customer down payment", 0, &customerdpfamily,
    {"048", "003", "013", "008", "009", "010", "011", "005", "007", "012"},
    "customerdpidno", logkind::customerdp, "tfrmcustomerdpfo", "tfrmcustomerdpfo", "frmcustomerdpfo",
    "cap_customerdp", "transaction/CustomerDP", nullptr, "./config/frmcustomerdp.sta",
    "select count(*) as total from customerdp where kind=0", "select * from (select * from customerdp where kind=0) as dp", true, false,
    false, makecustomerdp};
const tdocmode supplierdpmode{
    "supplier down payment", 0, &supplierdpfamily,
    {"037", "003", "013", "008", "009", "010", "011", "005", "007", "012"},
    "supplierdpidno", logkind::supplierdp, "tfrmsupplierdpfo", "tfrmsupplierdpfo", "frmsupplierdpfo",
    "cap_supplierdp", "transaction/SupplierDP", nullptr, "./config/frmsupplierdp.sta",
    "select count(*) as total from supplierdp where kind=0", "select * from (select * from supplierdp where kind=0) as dp", true, false,
    false, makesupplierdp};

// The queries are children of the module and share its connection and transaction. side_ is bound
// once from the mode and decides every table, party column and right used afterwards.
tdownpaymentdocmodule::tdownpaymentdocmodule(const tdocmode &mode, kit::tmysqlconnection *connection,
                                             kit::SqlTransaction *transaction, tdoccontext context, QObject *parent)
    : tdocmodule(mode, connection, transaction, std::move(context), parent),
      sqlheader(new kit::SqlQuery(QStringLiteral("sqlheader"), connection, transaction, this)),
      sqlcount(new kit::SqlQuery(QStringLiteral("sqlcount"), connection, transaction, this)),
      sqldivision(new kit::SqlQuery(QStringLiteral("sqldivision"), connection, transaction, this)),
      sqlcurrency(new kit::SqlQuery(QStringLiteral("sqlcurrency"), connection, transaction, this)),
      sqlparty(new kit::SqlQuery(QStringLiteral("sqlparty"), connection, transaction, this)),
      sqlpayment(new kit::SqlQuery(QStringLiteral("sqlpayment"), connection, transaction, this)), side_(sideof(mode))
{
    sqlheader->setSql(L(mode.listsql) + QStringLiteral(" order by id,transid"));
    // rows of one number belong to other documents too: the row is its key;
    // the list (a derived table of the documents) takes the conditions of a
    // lookup by number after it
    sqlheader->setKeyFields(QStringLiteral("transid"));
    sqlcount->setSql(L(mode.countsql));
}

tdownpaymentdocmodule::~tdownpaymentdocmodule() = default;

// Gives an empty string for a closed or empty dataset, an unknown column and a null value alike,
// so callers test for "not entered" with isEmpty alone.
QString tdownpaymentdocmodule::str(const kit::DataSet *ds, const char *name) const
{
    kit::Field *f = hasrow(ds) ? ds->findField(L(name)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

// As str, with 0 in place of every missing value; a null amount therefore counts as no amount.
double tdownpaymentdocmodule::num(const kit::DataSet *ds, const char *name) const
{
    kit::Field *f = hasrow(ds) ? ds->findField(L(name)) : nullptr;
    return f && !f->isNull() ? f->asFloat() : 0;
}

tdownpaymentcontext tdownpaymentdocmodule::bookcontext() const
{
    tdownpaymentcontext c;
    c.userid = ctx_.userid;
    c.right = ctx_.right;
    c.text = ctx_.text;
    return c;
}

// Repeats the statement and order the constructor gives sqlheader; the two must stay the same for
// positions in this list to match the header's rows.
tdoclist tdownpaymentdocmodule::doclist() const
{
    tdoclist l;
    l.countsql = L(mode().countsql);
    l.headersql = L(mode().listsql) + QStringLiteral(" order by id,transid");
    return l;
}

// The user's own document asks for a different right than another user's: for the prefix "048",
// "048003" for one's own and "048004" for any other creator.
QString tdownpaymentdocmodule::editright() const
{
    return L(side_.rightprefix) + L(str(sqlheader, "usercreate") == ctx_.userid ? "003" : "004");
}

QString tdownpaymentdocmodule::deleteright() const
{
    return L(side_.rightprefix) + L(str(sqlheader, "usercreate") == ctx_.userid ? "005" : "006");
}

QStringList tdownpaymentdocmodule::auditvalues()
{
    const double debit = num(sqlheader, "debit"), credit = num(sqlheader, "credit");
    // Without a formatter from the context, amounts are written with two decimals: 1234.5 becomes
    // "1234.50".
    auto shown = [this](double v) { return ctx_.formatreal ? ctx_.formatreal(v) : QString::number(v, 'f', 2); };
    return {str(sqlheader, side_.party), logPositiveOrOther(debit, shown(debit), shown(credit))};
}

// Run this before newdocument, which takes the currency rate and the payment type from these
// lists. An empty id list in a right adds no condition, so every division or type is then offered.
bool tdownpaymentdocmodule::openlists()
{
    QVariantMap binds;
    const QString divisions = listright(L(docright::divisions));
    // The form column's name is derived from the counter column: "customerdpidno" becomes
    // "customerdpid", giving "frmcustomerdpid as frmid" beside customerdpidno itself.
    QString sql = QStringLiteral("select id,description,frm%1 as frmid,%2 from division where isgroup=0")
                      .arg(L(side_.countercolumn).replace(QStringLiteral("idno"), QStringLiteral("id")),
                           L(side_.countercolumn));
    if (!splitidlist(divisions).isEmpty())
        sql += QStringLiteral(" and ") + idlistcondition(QStringLiteral("id"), divisions, QStringLiteral("pdiv"), binds);
    sqldivision->close();
    sqldivision->setSql(sql + QStringLiteral(" order by id"));
    bindall(*sqldivision, binds);
    sqldivision->open();
    kit::SqlQuery company(QStringLiteral("sqlcompany"), conn_, trans_);
    company.setSql(QStringLiteral("select defcurrency from company limit 1"));
    company.open();
    defcurrency_ = company.isEmpty() ? QString() : str(&company, "defcurrency");
    sqlcurrency->close();
    sqlcurrency->setSql(QStringLiteral("select id,name,symbol,rate from currencies where isactive=1 order by id"));
    sqlcurrency->open();
    // The division parameters are dropped here, so that the map holds those of the payment-type
    // condition alone.
    binds.clear();
    const QString types = listright(QStringLiteral("009001"));
    sql = QStringLiteral("select id,name,description,paymentacc,cashdiscacc,kind from paymenttype where kind=4");
    if (!splitidlist(types).isEmpty())
        sql += QStringLiteral(" and ") + idlistcondition(QStringLiteral("id"), types, QStringLiteral("ptype"), binds);
    sqlpayment->close();
    sqlpayment->setSql(sql + QStringLiteral(" order by id"));
    bindall(*sqlpayment, binds);
    sqlpayment->open();
    return !sqlpayment->isEmpty();
}

// Reopening reads the rows afresh and stands on the last one in the order of number, then key. An
// empty list is left where it is.
void tdownpaymentdocmodule::openlist()
{
    sqlheader->close();
    sqlheader->open();
    if (!sqlheader->isEmpty())
        sqlheader->last();
}

// The balance is read inside enterparty from the header's own payment type, so it does not depend
// on where the payment-type list stands.
void tdownpaymentdocmodule::headermoved()
{
    enterparty();
    if (sqlpayment->active() && !str(sqlheader, "paymenttype").isEmpty())
        sqlpayment->locate(QStringLiteral("id"), sqlheader->fieldByName(QStringLiteral("paymenttype"))->asInteger());
}

// Can be called again on a document not yet saved: the presets are written over the same inserted
// row. If openlists has not run, the rate stays 1 and no payment type is set.
void tdownpaymentdocmodule::newdocument()
{
    seteditingsaved(false);
    forgetnumber();
    setsavefailed(false);
    clearresult();
    if (!sqlheader->active())
        openlist();
    // An edit of a stored row is abandoned first, while a row already being inserted is kept and
    // reused, so repeated calls do not pile up blank rows.
    if (sqlheader->editing() && sqlheader->state() != kit::DataSetState::Insert)
        sqlheader->cancel();
    if (sqlheader->state() != kit::DataSetState::Insert)
        sqlheader->append();
    kit::DataSet *h = sqlheader;
    const QDate date = righton(L(docright::workingdate)) && ctx_.currentdate.isValid() ? ctx_.currentdate
                                                                                       : QDate::currentDate();
    const QTime now = QTime::currentTime();
    // Built from hour, minute and second to drop the milliseconds: 14:05:09.873 is stored as
    // 14:05:09.
    setf(h, "transdate", QDateTime(date, QTime(now.hour(), now.minute(), now.second())));
    setf(h, "id", QString());
    setf(h, "kind", 0);
    setf(h, "debit", 0.0);
    setf(h, "credit", 0.0);
    setf(h, "memo", QStringLiteral("-"));
    setf(h, "printed", 0);
    // The first entry of a list is the preset, "01" of "01;02". It is set directly and not through
    // choosedivision, so no number is drawn yet.
    setf(h, "division", listright(L(docright::defaultdivision)).section(u';', 0, 0).trimmed());
    // the company's currency at its rate; a currency of the user's own at its own
    double rate = 1;
    if (sqlcurrency->active() && !defcurrency_.isEmpty() && sqlcurrency->locate(QStringLiteral("id"), defcurrency_))
        rate = num(sqlcurrency, "rate") > 0 ? num(sqlcurrency, "rate") : 1.0;
    QString currency = listright(QStringLiteral("005001")).trimmed();
    if (currency.isEmpty())
        currency = defcurrency_;
    setf(h, "currtrans", currency);
    // Both rates start equal, a factor of 1. entercurrency then replaces rateused when the
    // document's currency is in the list: with a company rate of 1 and a currency rate of 0.5 the
    // journal factor is 1 / 0.5 = 2.
    setf(h, "ratedefault", rate);
    setf(h, "rateused", rate);
    entercurrency();
    setf(h, side_.party, listright(L(side_.presetright)).trimmed());
    const QVariant type = right(QStringLiteral("009002"));
    if (sqlpayment->active() && !sqlpayment->isEmpty()) {
        // The preset type counts only if the list holds it; otherwise the first type by id is
        // taken.
        if (!(type.isValid() && !type.toString().isEmpty() && sqlpayment->locate(QStringLiteral("id"), type.toInt())))
            sqlpayment->first();
        setf(h, "paymenttype", sqlpayment->fieldByName(QStringLiteral("id"))->asInteger());
    }
    // Cleared here because without a preset party enterparty is not run, and the balance of the
    // previous document would remain.
    before_ = 0;
    if (!str(h, side_.party).isEmpty())
        enterparty();
}

tdocentry tdownpaymentdocmodule::choosedivision(const QString &division)
{
    clearresult();
    kit::DataSet *h = sqlheader;
    try {
        // A number drawn for the former division goes back before another is drawn. A failure
        // stops the change, and the header keeps its old division.
        givebacknumber();
    } catch (const std::exception &e) {
        refuse(QStringLiteral("str_transid"), QString::fromUtf8(e.what()));
        return tdocentry::refused;
    }
    if (!h->editing())
        return tdocentry::refused;
    setf(h, "division", division);
    // Only a new row under automatic numbering draws a number; a stored document keeps its own
    // when its division changes.
    if (division.isEmpty() || !autonumbered() || h->state() != kit::DataSetState::Insert || !conn_)
        return tdocentry::ok;
    return drawnumber(division) ? tdocentry::ok : tdocentry::refused;
}

// The balance is read again on every path, also when the party is empty (it becomes 0) or not
// found, so before_ follows the header's party and not the one entered earlier.
tdocentry tdownpaymentdocmodule::enterparty()
{
    partyfound_ = false;
    const QString id = str(sqlheader, side_.party).trimmed();
    sqlparty->close();
    if (id.isEmpty()) {
        readbalance();
        return tdocentry::empty;
    }
    QVariantMap binds;
    QString sql = QStringLiteral("select * from %1 where id=:pid").arg(L(side_.partytable));
    if (side_.customer)
        sql += QStringLiteral(" and isactive=1");
    const QString groups = listright(L(side_.groupright));
    if (!splitidlist(groups).isEmpty())
        sql += QStringLiteral(" and ") +
               idlistcondition(L(side_.grouptable), groups, QStringLiteral("pgroup"), binds);
    sqlparty->setSql(sql);
    sqlparty->setParam(QStringLiteral("pid"), id);
    bindall(*sqlparty, binds);
    sqlparty->open();
    partyfound_ = !sqlparty->isEmpty();
    readbalance();
    return partyfound_ ? tdocentry::ok : tdocentry::notfound;
}

// Changes rateused alone; ratedefault stays the company currency's rate. A currency missing from
// the active list leaves the former rate standing.
void tdownpaymentdocmodule::entercurrency()
{
    kit::DataSet *h = sqlheader;
    if (!h->editing())
        return;
    const QString c = str(h, "currtrans");
    if (!c.isEmpty() && sqlcurrency->active() && sqlcurrency->locate(QStringLiteral("id"), c))
        setf(h, "rateused", num(sqlcurrency, "rate"));
}

void tdownpaymentdocmodule::enterpaymenttype()
{
    if (sqlpayment->active() && !str(sqlheader, "paymenttype").isEmpty())
        sqlpayment->locate(QStringLiteral("id"), sqlheader->fieldByName(QStringLiteral("paymenttype"))->asInteger());
    readbalance();
}

void tdownpaymentdocmodule::readbalance()
{
    before_ = 0;
    const QString party = str(sqlheader, side_.party);
    if (party.isEmpty() || str(sqlheader, "paymenttype").isEmpty() || !conn_)
        return;
    // The document's own number is left out so its amounts are not counted twice. For a stored 40
    // out of 100 the balance before is 100 and after is 60; counting its own row would show 60 and
    // 20. Rows later than the document's date and time are not included.
    before_ = downpaymentbalance(*conn_, side_, party, sqlheader->fieldByName(QStringLiteral("paymenttype"))->asInteger(),
                                 sqlheader->fieldByName(QStringLiteral("transdate"))->asDateTime(),
                                 str(sqlheader, "id"));
}

void tdownpaymentdocmodule::enterdebit()
{
    if (!sqlheader->editing())
        return;
    // The leading :: picks the free function with the entry rule; without it the name would
    // resolve to this method.
    const tdownpaymentamounts a = ::enterdebit(num(sqlheader, "debit"), num(sqlheader, "credit"));
    setf(sqlheader, "credit", a.credit);
}

// Relies on before_, so party and payment type come first. With 100 before, an entry of 150 out is
// cut to 100 and the amount in is cleared, which leaves a balance after of 0.
void tdownpaymentdocmodule::entercredit()
{
    if (!sqlheader->editing())
        return;
    const tdownpaymentamounts a = ::entercredit(num(sqlheader, "debit"), num(sqlheader, "credit"), before_);
    setf(sqlheader, "debit", a.debit);
    setf(sqlheader, "credit", a.credit);
}

double tdownpaymentdocmodule::balanceafter() const
{
    return ::balanceafter(before_, num(sqlheader, "debit"), num(sqlheader, "credit"));
}

tdownpayment tdownpaymentdocmodule::document() const
{
    tdownpayment d;
    kit::DataSet *h = sqlheader;
    d.transid = str(h, "transid").toULongLong();
    d.id = str(h, "id").trimmed();
    d.division = str(h, "division");
    d.party = str(h, side_.party).trimmed();
    // the date entered, the time of the save
    const QTime now = QTime::currentTime();
    // The time is renewed on every call, so an edited document also moves to the time of its
    // latest save on the date entered.
    d.date = QDateTime(h->fieldByName(QStringLiteral("transdate"))->asDateTime().date(),
                       QTime(now.hour(), now.minute(), now.second()));
    // -1 marks a type not chosen, so that a blank is not mistaken for a type's id.
    d.paymenttype = str(h, "paymenttype").isEmpty() ? -1 : h->fieldByName(QStringLiteral("paymenttype"))->asInteger();
    d.debit = num(h, "debit");
    d.credit = num(h, "credit");
    d.memo = str(h, "memo");
    d.currtrans = str(h, "currtrans");
    d.ratedefault = num(h, "ratedefault");
    d.rateused = num(h, "rateused");
    d.usercreate = str(h, "usercreate");
    return d;
}

// Posting just ends the editing of the working copy; the database row is written in savepostings.
bool tdownpaymentdocmodule::saveheader()
{
    step("header");
    if (sqlheader->editing())
        sqlheader->post();
    return true;
}

bool tdownpaymentdocmodule::savepostings()
{
    step("downpayment");
    tdownpaymentbook book(side_, *conn_, *trans_, bookcontext());
    tdownpayment d = document();
    if (!book.save(d, editingsaved())) {
        // The book lives only in this call, so its refusal is copied out before it goes.
        resultref() = book.result();
        return false;
    }
    // The book put the key of a new document into the local copy d, not into the header; it is
    // kept here so that aftersave can find the row again.
    saved_ = d.transid;
    return true;
}

void tdownpaymentdocmodule::aftersave() { reread(saved_); }

// Pending changes of the working copy are dropped before the list is reopened from the database.
// Key 0 looks for no row and leaves the list on its last document, as after a delete; headermoved
// then renews the party and the balance.
void tdownpaymentdocmodule::reread(qulonglong transid)
{
    if (sqlheader->active())
        sqlheader->cancelUpdates();
    openlist();
    if (transid)
        sqlheader->locate(QStringLiteral("transid"), transid);
    headermoved();
}

bool tdownpaymentdocmodule::deletedocument(const QStringList &)
{
    clearresult();
    // A document still being entered or edited is not deleted here; it returns false with an empty
    // result, so the caller has no message to show.
    if (!sqlheader->active() || sqlheader->isEmpty() || sqlheader->editing())
        return false;
    tdownpaymentbook book(side_, *conn_, *trans_, bookcontext());
    // the window asked for the right or a supervisor's approval
    const bool deleted = book.remove(str(sqlheader, "transid").toULongLong(), true);
    if (!deleted)
        resultref() = book.result();
    else
        reread(0);
    return deleted;
}

bool tdownpaymentdocmodule::markprinted()
{
    if (!sqlheader->active() || sqlheader->isEmpty())
        return false;
    tdownpaymentbook book(side_, *conn_, *trans_, bookcontext());
    const qulonglong id = str(sqlheader, "transid").toULongLong();
    if (!book.markprinted(id)) {
        resultref() = book.result();
        return false;
    }
    // The list is read again to show the stored mark, and the key brings it back to the same
    // document instead of the last one.
    reread(id);
    return true;
}
