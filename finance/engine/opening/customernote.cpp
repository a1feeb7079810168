/*
 * Keeps the list of customer notes, the history of one customer's notes, and the document kind
 * through which the document frame uses both. tcustomernotes holds the queries: openrecordset
 * counts the rows, notepage turns the count into limit values, and the list opens with them. A
 * new, edited or removed note is a pending change of that list until save or deletenote hands it
 * to apply, which writes it under a guard and retries. setcustomerquery must come before
 * showhistory if customer groups are to count, because it only stores the groups that showhistory
 * binds. tcustomernotemodule passes the frame's calls on and adds the division list.
 */
#include "finance/engine/opening/customernote.h"

#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/saveretry.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"

namespace {

// These are the columns of notecolumns further down, in the same order. A column added to one
// belongs in the other too, or the paged list and the list that doclist describes no longer match.
const char *const listsql = "select transid,transdate,transtime,customerid,customernoteid,notes,division,usercreate,"
                            "useredit from customernote order by transdate,transtime";

QString str(const kit::DataSet *ds, const char *name)
{
    // An inactive data set, an unknown field and a null value all give the empty string, so
    // callers need to test only for emptiness.
    kit::Field *f = ds->active() ? ds->findField(QString::fromLatin1(name)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

} // namespace

// Turns a row count into a page and its limit values. With 250 rows at 100 a page, (250 + 99) /
// 100 gives 3 pages; page 0 becomes page 3, limitstart is 200 and limitend 100, so the statement
// returns the last 50 rows. limitend is a number of rows, not the position of the last one.
tnotepage notepage(qint64 total, int rowperpage, int page)
{
    tnotepage p;
    // Unpaged lists keep the defaults of tnotepage. This also keeps the division below from
    // dividing by zero.
    if (rowperpage <= 0)
        return p;
    p.pagecount = total > 0 ? static_cast<int>((total + rowperpage - 1) / rowperpage) : 1;
    // A page past the end falls back to the last page, as 0 and negative pages do. This matters
    // when notes were deleted since the page count was last shown.
    p.page = page <= 0 || page > p.pagecount ? p.pagecount : page;
    p.limitstart = static_cast<qint64>(p.page - 1) * rowperpage;
    p.limitend = rowperpage;
    return p;
}

tcustomernotes::tcustomernotes(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                               tdoccontext context, QObject *parent)
    : QObject(parent),
      sqlcustomernote(new kit::SqlQuery(QStringLiteral("sqlcustomernote"), connection, transaction, this)),
      sqlcustomernotecount(new kit::SqlQuery(QStringLiteral("sqlcustomernotecount"), connection, transaction, this)),
      sqlcustomer(new kit::SqlQuery(QStringLiteral("sqlcustomer"), connection, transaction, this)),
      sqlcustomernotes(new kit::SqlQuery(QStringLiteral("sqlcustomernotes"), connection, transaction, this)),
      sqlhistory(new kit::SqlQuery(QStringLiteral("sqlhistory"), connection, transaction, this)),
      conn_(connection), trans_(transaction), ctx_(std::move(context))
{
    sqlcustomernote->setUpdateTable(QStringLiteral("customernote"));
    sqlcustomernote->setKeyFields(QStringLiteral("transid"));
    sqlcustomernotecount->setSql(QStringLiteral("select count(*) as total from customernote"));
    sqlcustomer->setSql(QStringLiteral("select id,name,address,taxid from customer where id=:pid and isactive=1"));
    sqlcustomernotes->setSql(QStringLiteral("select id,name from customernotes order by id"));
    // Stamps the user at the moment of posting, whichever way the row was changed. An inserted
    // note gets its creator and an empty useredit; a later edit sets useredit alone, so the
    // creator stays.
    sqlcustomernote->BeforePost = [this](kit::DataSet &ds) {
        if (ds.state() == kit::DataSetState::Insert) {
            ds.fieldByName(QStringLiteral("usercreate"))->setValue(ctx_.userid);
            ds.fieldByName(QStringLiteral("useredit"))->setValue(QString());
        } else {
            ds.fieldByName(QStringLiteral("useredit"))->setValue(ctx_.userid);
        }
    };
}

tcustomernotes::~tcustomernotes() = default;

void tcustomernotes::openrecordset()
{
    // The count is closed and reopened on each call, because an open query would still hold the
    // old total and the last page would be computed from it.
    sqlcustomernotecount->close();
    sqlcustomernotecount->open();
    page_ = notepage(sqlcustomernotecount->field(0)->asLargeInt(), rowperpage);
    sqlcustomernote->close();
    sqlcustomernote->setSql(QString::fromLatin1(listsql) +
                            (rowperpage > 0 ? QStringLiteral(" limit :plimitstart, :plimitend") : QString()));
    // The two parameters exist only when the limit clause was added above, so they are bound under
    // the same condition.
    if (rowperpage > 0) {
        sqlcustomernote->setParam(QStringLiteral("plimitstart"), page_.limitstart);
        sqlcustomernote->setParam(QStringLiteral("plimitend"), page_.limitend);
    }
    sqlcustomernote->open();
    if (!sqlcustomernotes->active())
        sqlcustomernotes->open();
}

void tcustomernotes::changelimit(int page)
{
    sqlcustomernotecount->close();
    sqlcustomernotecount->open();
    page_ = notepage(sqlcustomernotecount->field(0)->asLargeInt(), rowperpage, page);
    // The statement still has its limit clause from openrecordset, so new values and a reopen are
    // enough. For an unpaged or closed list only page_ changes.
    if (rowperpage > 0 && sqlcustomernote->active()) {
        sqlcustomernote->close();
        sqlcustomernote->setParam(QStringLiteral("plimitstart"), page_.limitstart);
        sqlcustomernote->setParam(QStringLiteral("plimitend"), page_.limitend);
        sqlcustomernote->open();
    }
}

void tcustomernotes::newnote()
{
    if (!sqlcustomernote->active())
        openrecordset();
    sqlcustomernote->append();
    // The working date is used only when the user holds that right and the context carries a valid
    // date. In the other cases the note gets today's date.
    const QDate day = right(QString::fromLatin1(docright::workingdate)).toBool() && ctx_.currentdate.isValid()
                          ? ctx_.currentdate
                          : QDate::currentDate();
    const QTime now = QTime::currentTime();
    sqlcustomernote->fieldByName(QStringLiteral("transdate"))->setValue(day);
    // The time is rebuilt from hour, minute and second to drop the milliseconds. showhistory
    // compares moments in whole seconds.
    sqlcustomernote->fieldByName(QStringLiteral("transtime"))->setValue(QTime(now.hour(), now.minute(), now.second()));
    sqlcustomernote->fieldByName(QStringLiteral("division"))
        ->setValue(right(QString::fromLatin1(docright::defaultdivision)).toString());
    sqlcustomernote->fieldByName(QStringLiteral("customerid"))->setValue(right(QStringLiteral("023002")).toString());
    if (!sqlcustomernotes->active())
        sqlcustomernotes->open();
    // The note type comes from the row on which sqlcustomernotes currently stands, and stays empty
    // when there are no types.
    sqlcustomernote->fieldByName(QStringLiteral("customernoteid"))
        ->setValue(sqlcustomernotes->isEmpty() ? QString() : str(sqlcustomernotes, "id"));
}

// Prepares the customer query that showhistory opens. The groups are kept in groups_ and appear in
// the statement only as numbered parameters: two groups give "customergroup in
// (:pgroup0,:pgroup1)". Blank entries are dropped first, so a list of blanks sets no restriction.
void tcustomernotes::setcustomerquery(bool pictures, const QStringList &groups)
{
    groups_.clear();
    for (const QString &g : groups)
        if (!g.trimmed().isEmpty())
            groups_ << g.trimmed();
    QString sql = QStringLiteral("select id,name,customergroup,address,telephone,faximile,mobilephone,category,"
                                 "contactperson,religion,birthdate,sex,email,website,country,creditlimit,"
                                 "registerdate,activeuntil,taxid,isactive,receivableacc,salesdiscacc,downpaymentacc,"
                                 "rewardacc") +
                  (pictures ? QStringLiteral(",image") : QString()) +
                  QStringLiteral(" from customer where id=:pid and isactive=1");
    if (!groups_.isEmpty()) {
        QStringList marks;
        for (int i = 0; i < groups_.size(); ++i)
            marks << QStringLiteral(":pgroup%1").arg(i);
        sql += QStringLiteral(" and customergroup in (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    sqlcustomer->close();
    sqlcustomer->setSql(sql);
}

// Date and time are joined into one text of fixed width, year first, so comparing texts compares
// moments: 5 March 2024, 14:07:09 becomes "2024/03/05140709". The "<=" keeps the note itself in
// its own history. The left joins keep notes whose type or division is no longer listed.
QString tcustomernotes::historysql(int limit)
{
    return QStringLiteral("select a.division,c.description as divisionname,a.transdate,a.transtime,a.customernoteid,"
                          "b.name as customernotename,a.notes from customernote a "
                          "left outer join customernotes b on b.id=a.customernoteid "
                          "left outer join division c on c.id=a.division "
                          "where a.customerid=:pcustomerid and "
                          "concat(date_format(transdate,'%Y/%m/%d'),time_format(transtime,'%H%i%s'))<=:pdatetime "
                          "order by a.transdate desc, a.transtime desc") +
           (limit > 0 ? QStringLiteral(" limit %1").arg(limit) : QString());
}

bool tcustomernotes::showhistory(int limit)
{
    const QString customer = str(sqlcustomernote, "customerid");
    // Closed before the first return, so that a note without a customer, or with one the query
    // does not find, does not keep showing the previous history.
    sqlhistory->close();
    if (customer.isEmpty())
        return false;
    sqlcustomer->close();
    sqlcustomer->setParam(QStringLiteral("pid"), customer);
    // The names must follow the numbering that setcustomerquery gave the marks, and groups_ must
    // still be the list the statement was built from.
    for (int i = 0; i < groups_.size(); ++i)
        sqlcustomer->setParam(QStringLiteral("pgroup%1").arg(i), groups_.at(i));
    sqlcustomer->open();
    if (sqlcustomer->isEmpty())
        return false;
    const QDate d = sqlcustomernote->fieldByName(QStringLiteral("transdate"))->asDate();
    const QTime t = sqlcustomernote->fieldByName(QStringLiteral("transtime"))->asTime();
    sqlhistory->setSql(historysql(limit));
    sqlhistory->setParam(QStringLiteral("pcustomerid"), customer);
    // The text must have exactly the form that historysql builds in the database, with slashes in
    // the date and no separators in the time.
    sqlhistory->setParam(QStringLiteral("pdatetime"),
                         d.toString(QStringLiteral("yyyy/MM/dd")) + t.toString(QStringLiteral("HHmmss")));
    sqlhistory->open();
    return true;
}

// Writes the pending changes of the list, starting again for as long as retry.again accepts the
// error. The guard is created inside the try block, so it is destroyed before the handler runs and
// each pass has its own. On final failure result_ carries the message key and the database's text.
bool tcustomernotes::apply()
{
    kit::SaveRetry retry(*conn_);
    for (;;) {
        retry.begin();
        try {
            kit::SaveGuard guard(*trans_);
            sqlcustomernote->applyUpdates();
            guard.commit();
        } catch (const kit::DatabaseError &e) {
            if (retry.again(e))
                continue;
            result_.keys = QStringList{QStringLiteral("str_rollbackmsg")};
            result_.detail = QString::fromUtf8(e.what());
            return false;
        }
        return true;
    }
}

bool tcustomernotes::save()
{
    result_ = {};
    // A list that is not being edited skips the checks and goes straight to apply, which lets a
    // second save write changes that an earlier failed one left pending.
    if (sqlcustomernote->editing()) {
        const QString customer = str(sqlcustomernote, "customerid").trimmed();
        if (customer.isEmpty()) {
            result_.keys = QStringList{QStringLiteral("str_customer"), QStringLiteral("str_notblank")};
            return false;
        }
        // an id naming no customer is told, not left to the database
        kit::SqlQuery c(QStringLiteral("sqlcheckcustomer"), conn_, trans_);
        c.setSql(QStringLiteral("select id from customer where id=:pid"));
        c.setParam(QStringLiteral("pid"), customer);
        c.open();
        if (c.isEmpty()) {
            result_.keys = QStringList{QStringLiteral("str_customer"), QStringLiteral("str_notfound")};
            result_.detail = customer;
            return false;
        }
        // Posted only after both checks, so a refused note stays in edit state and the user can
        // correct it.
        sqlcustomernote->post();
    }
    return apply();
}

// With no current note it returns false and leaves result_ empty, so a caller can tell this from a
// database error, which sets keys.
bool tcustomernotes::deletenote()
{
    result_ = {};
    if (!sqlcustomernote->active() || sqlcustomernote->isEmpty())
        return false;
    sqlcustomernote->remove();
    if (!apply()) {
        // A failed removal is taken back from the pending changes. Otherwise the next save would
        // try to delete the note again.
        sqlcustomernote->cancelUpdates();
        return false;
    }
    return true;
}

// The kind

namespace {

// The module is created without a parent, so it belongs to whoever called the function.
tdocmodule *makecustomernote(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                             tdoccontext context)
{
    return new tcustomernotemodule(connection, transaction, std::move(context));
}

// Has no order clause because customernotemode uses it as it stands, while doclist appends its own
// order.
const char *const notecolumns = "select transid,transdate,transtime,customerid,customernoteid,notes,division,"
                                "usercreate,useredit from customernote";

} // namespace

const tdocfamily customernotefamily{"customernote", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    "transid", nullptr, "transdate", "transtime", "customerid", nullptr, nullptr};

const tdocmode customernotemode{
    "customer note", 0, &customernotefamily,
    // "049003" creates and edits notes; the report rights are "021001" to "021004"
    {"0", "49003", "49003", "21001", "21002", "21003", "21004"},
    nullptr, 0, "tfrmcustomernotefo", "tfrmcustomernotefo", "frmcustomernotefo", "cap_customernote",
    "transaction/CustomerNote", nullptr, "./config/frmcustomernote.sta",
    "select count(*) as total from customernote", notecolumns,
    false, false, false, makecustomernote};

// The base class is initialised first and takes context while it is still whole; only then is it
// moved into notes_. notes_ also has this module as parent, but the unique_ptr destroys it before
// the parent's destructor looks for children, so it is deleted once.
tcustomernotemodule::tcustomernotemodule(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                                         tdoccontext context, QObject *parent)
    : tdocmodule(customernotemode, connection, transaction, context, parent),
      sqldivision(new kit::SqlQuery(QStringLiteral("sqldivision"), connection, transaction, this)),
      notes_(std::make_unique<tcustomernotes>(connection, transaction, std::move(context), this))
{
}

tcustomernotemodule::~tcustomernotemodule() = default;

// Lists the divisions that are not groups, narrowed to the ids in the user's right. A right of
// "01;02" gives "id in (:pdiv0,:pdiv1)"; an empty one leaves the condition out.
void tcustomernotemodule::openlists()
{
    const QStringList ids = right(QString::fromLatin1(docright::divisions))
                                .toString()
                                .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QString sql = QStringLiteral("select id,description from division where isgroup=0");
    if (!ids.isEmpty()) {
        QStringList marks;
        for (int i = 0; i < ids.size(); ++i)
            marks << QStringLiteral(":pdiv%1").arg(i);
        sql += QStringLiteral(" and id in (") + marks.join(QLatin1Char(',')) + QStringLiteral(")");
    }
    sqldivision->close();
    sqldivision->setSql(sql + QStringLiteral(" order by id"));
    for (int i = 0; i < ids.size(); ++i)
        sqldivision->setParam(QStringLiteral("pdiv%1").arg(i), ids.at(i).trimmed());
    sqldivision->open();
    if (!notes_->sqlcustomernotes->active())
        notes_->sqlcustomernotes->open();
}

void tcustomernotemodule::openlist() { notes_->openrecordset(); }

void tcustomernotemodule::showdetail()
{
    kit::SqlQuery *h = header();
    // A note being inserted counts even while the list reports itself empty, so the first note of
    // an empty table can show its customer too.
    customerfound = h->active() && (!h->isEmpty() || h->editing()) && notes_->showhistory(historylimit);
    if (!customerfound)
        notes_->sqlcustomer->close();
}

void tcustomernotemodule::newdocument() { notes_->newnote(); }

tdoclist tcustomernotemodule::doclist() const
{
    return {QString::fromLatin1(customernotemode.countsql),
            QString::fromLatin1(notecolumns) + QStringLiteral(" order by transdate,transtime"),
            {}};
}

bool tcustomernotemodule::savenote()
{
    const bool ok = notes_->save();
    // The failed mark is set or cleared on every save, whereas the editing mark is reset only
    // after success.
    setsavefailed(!ok);
    if (ok)
        seteditingsaved(false);
    return ok;
}

bool tcustomernotemodule::deletenote() { return notes_->deletenote(); }
