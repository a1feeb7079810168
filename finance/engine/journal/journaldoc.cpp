/*
 * Enters, saves, approves and deletes journals and closing journals, with one module whose
 * tjournalkind switches the differences on and off. A document is a header row and a buffer of
 * lines sharing its jtid. On a save, beforesave checks the document and copies the lines to
 * lines_, saveheader writes the header and savepostings replaces the stored lines from that copy
 * through the journal writer; aftersave then reloads them. The approval list drives a module of
 * its own, and the closing journal adds the computation of its lines and a second check of them
 * inside the save.
 */
#include "finance/engine/journal/journaldoc.h"

#include "app/logtransactions.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"

#include <cmath>
#include <map>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// A closed dataset, a missing field and a null all read as empty, so callers need no checks of
// their own; num does the same with 0.
QString str(const kit::DataSet *ds, const char *name)
{
    kit::Field *f = ds->active() ? ds->findField(L(name)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

double num(const kit::DataSet *ds, const char *name)
{
    kit::Field *f = ds->active() ? ds->findField(L(name)) : nullptr;
    return f && !f->isNull() ? f->asFloat() : 0;
}

// A field the dataset lacks is skipped without an error, so a mistyped name loses its value
// silently.
void setf(kit::DataSet *ds, const char *name, const QVariant &value)
{
    if (kit::Field *f = ds->findField(L(name)))
        f->setValue(value);
}

bool hasrow(const kit::DataSet *ds) { return ds->active() && !ds->isEmpty(); }

// A ";"-separated list right as "in" list parameters :<prefix>0, :<prefix>1 ...
QString inlist(const QString &column, const QString &list, const QString &prefix, QVariantMap &binds)
{
    // "10; 20" with the prefix pdiv gives "in (:pdiv0,:pdiv1)". A list without ids gives an empty
    // text, which the callers take as no restriction.
    QStringList names;
    for (const QString &raw : list.split(u';', Qt::SkipEmptyParts)) {
        const QString id = raw.trimmed();
        if (id.isEmpty())
            continue;
        const QString p = prefix + QString::number(names.size());
        names << QStringLiteral(":") + p;
        binds.insert(p, id);
    }
    if (names.isEmpty())
        return {};
    return column + QStringLiteral(" in (") + names.join(u',') + u')';
}

void bindall(kit::SqlQuery &q, const QVariantMap &binds)
{
    // Values whose placeholder does not occur in the statement are passed over, so one map may
    // hold more than a statement uses.
    for (auto it = binds.begin(); it != binds.end(); ++it)
        if (q.sql().contains(u':' + it.key()))
            q.setParam(it.key(), it.value());
}

// The left join keeps a line whose account is unknown, with an empty accountname. The id settles
// the order of lines stored with the same timestamp.
const char *const detailsql =
    "select journaltrans.id,journaltrans.jtid,journaltrans.jtdate,journaltrans.memo,journaltrans.division,"
    "journaltrans.reftransaction,journaltrans.approved,journaltrans.accountid,journaltrans.debit,"
    "journaltrans.credit,journaltrans.usercreate,journaltrans.useredit,journaltrans.updatetimestamp,"
    "account.name as accountname\n"
    "from journaltrans left outer join account on account.id=journaltrans.accountid\n"
    "where journaltrans.jtid=:pjournalid\n"
    "order by journaltrans.updatetimestamp,journaltrans.id";

// No parent is passed, so the caller takes over the new module.
tdocmodule *makejournal(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tdoccontext context)
{
    return new tjournalmodule(journalkind, connection, transaction, std::move(context));
}

tdocmodule *makejournalclose(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                             tdoccontext context)
{
    return new tjournalclosemodule(connection, transaction, std::move(context));
}

constexpr double amountepsilon = 0.005; // balances compared to a cent's half

} // namespace

// The values are given by position and must follow the member order of tdocmode. The count and
// list statements end without where or order by, because listtexts appends both.
const tdocmode journalmode{
    "journal", 0, &journalfamily,
    {"100", "003", "013", "008", "009", "010", "011", "005", "007", "012"},
    "journalentryidno", logkind::journal, "tfrmjournalfo", "tfrmjournalfo", "frmjournalfo", "cap_journal",
    "transaction/JournalEntry", nullptr, "./config/frmjournal.sta",
    "select count(*) as total from journal",
    "select jtid,jtdate,jttime,memo,memoedit,division,printed,approved,usercreate,useredit from journal",
    true, false, false, makejournal};

// The list reads accountid where the journal's reads approved; the flags of journalclosekind have
// to agree with these columns.
const tdocmode journalclosemode{
    "closing journal", 0, &journalclosefamily,
    {"100", "003", "013", "008", "009", "010", "011", "005", "007", "012"},
    "journalentryidno", logkind::journal, "tfrmjournalclosefo", "tfrmjournalclosefo", "frmjournalclosefo",
    "cap_journalclose", "transaction/JournalEntry", nullptr, "./config/frmjournalclose.sta",
    "select count(*) as total from journalclose",
    "select jtid,jtdate,jttime,accountid,memo,memoedit,division,printed,usercreate,useredit from journalclose",
    true, false, false, makejournalclose};

// A journal has an approval column, limits accounts to the user's groups and shows debit minus
// credit. A closing has neither of the first two, carries an account in its header and shows
// credit minus debit.
const tjournalkind journalkind{&journalmode, true, 1, true, false, " order by jtdate,jttime"};
const tjournalkind journalclosekind{&journalclosemode, false, -1, false, true, " order by jtdate"};

// The sum 0.1 + 0.2 - 0.3 leaves about 5.5e-17 in binary, which rounds to 0 and passes. A real
// difference of 0.0001 is refused, one of 0.00009 is not.
bool journalbalanced(double balance)
{
    // sums of decimal amounts carry binary noise: a balance is compared as
    // the amounts were typed, to eight places
    const double b = std::round(balance * 1e8) / 1e8;
    return b > -0.0001 && b < 0.0001;
}

tjournalmodule::tjournalmodule(const tjournalkind &kind, kit::tmysqlconnection *connection,
                               kit::SqlTransaction *transaction, tdoccontext context, QObject *parent)
    : tdocmodule(*kind.mode, connection, transaction, std::move(context), parent),
      sqljournal(new kit::SqlQuery(QStringLiteral("sqljournal"), connection, transaction, this)),
      sqljournalcount(new kit::SqlQuery(QStringLiteral("sqljournalcount"), connection, transaction, this)),
      sqljournaldetail(new kit::SqlQuery(QStringLiteral("sqljournaldetail"), connection, transaction, this)),
      sqldivision(new kit::SqlQuery(QStringLiteral("sqldivision"), connection, transaction, this)),
      sqlfindaccount(new kit::SqlQuery(QStringLiteral("sqlfindaccount"), connection, transaction, this)),
      kind_(kind)
{
    // Only the text is set here; openlist builds it again from the rights and binds its values
    // before it opens the query.
    sqljournal->setSql(listtexts().headersql);
    sqljournal->setUpdateTable(L(kind.mode->family->headertable));
    sqljournal->setKeyFields(QStringLiteral("jtid"));
    sqljournaldetail->setSql(L(detailsql));
    // Account look-up, restricted to the user's account groups for a
    // manual journal.
    QVariantMap binds;
    const QString groups = kind.accountgroups ? inlist(QStringLiteral("accountgroup"),
                                                       listright(L(journalright::accountgroups)),
                                                       QStringLiteral("pgroup"), binds)
                                              : QString();
    sqlfindaccount->setSql(QStringLiteral("select * from account where id=:pid") +
                           (groups.isEmpty() ? QString() : QStringLiteral(" and ") + groups));
    bindall(*sqlfindaccount, binds);

    // The user stamps are set as a row is posted, so no path that posts the header has to remember
    // them.
    sqljournal->BeforePost = [this](kit::DataSet &ds) { stamp(ds); };
    sqljournaldetail->BeforePost = [this](kit::DataSet &ds) {
        // beforesave posts the lines again just to give them the number and moment. Without this
        // exit stamp would name the current user as editor of lines nobody touched.
        if (stamping_)
            return;
        // a line carries an account and an amount
        if (str(&ds, "accountid").trimmed().isEmpty() || (num(&ds, "debit") == 0 && num(&ds, "credit") == 0))
            kit::abortAction();
        setf(&ds, "reftransaction", transid());
        setf(&ds, "jtdate", linemoment());
        stamp(ds);
    };
}

tjournalmodule::~tjournalmodule() = default;

std::vector<kit::DataSet *> tjournalmodule::details() const { return {sqljournaldetail}; }

// An edit leaves usercreate alone, since own() compares it to choose between the rights for own
// and for others' journals.
void tjournalmodule::stamp(kit::DataSet &ds)
{
    if (ds.state() == kit::DataSetState::Edit) {
        setf(&ds, "useredit", ctx_.userid);
    } else if (ds.state() == kit::DataSetState::Insert) {
        setf(&ds, "usercreate", ctx_.userid);
        setf(&ds, "useredit", QString());
    }
}

// Offers the divisions of the user's list right, without group divisions; an empty list offers
// them all.
void tjournalmodule::openlists()
{
    QVariantMap binds;
    const QString in = inlist(QStringLiteral("id"), listright(L(docright::divisions)), QStringLiteral("pdiv"), binds);
    sqldivision->close();
    sqldivision->setSql(QStringLiteral("select id,description,frmjournalentryid,journalentryidno from division where "
                                       "isgroup=0") +
                        (in.isEmpty() ? QString() : QStringLiteral(" and ") + in) + QStringLiteral(" order by id"));
    bindall(*sqldivision, binds);
    sqldivision->open();
}

// The count and the list get the same where clause, so the total matches the rows. The brackets
// round the user term keep its "or" from escaping the division term: where (usercreate=... or
// useredit=...) and (division in (...)).
tjournalmodule::tlisttexts tjournalmodule::listtexts() const
{
    tlisttexts t;
    QStringList terms;
    if (!righton(L(journalright::seeothers))) {
        terms << QStringLiteral("(usercreate=:plistuser or useredit=:plistuser)");
        t.binds.insert(QStringLiteral("plistuser"), ctx_.userid);
    }
    // With this right on, the default divisions act as a filter on the list; when none is set,
    // nothing is filtered.
    if (righton(L(docright::divisionlocked))) {
        const QString in = inlist(QStringLiteral("division"), listright(L(docright::defaultdivision)),
                                  QStringLiteral("plistdiv"), t.binds);
        if (!in.isEmpty())
            terms << QStringLiteral("(") + in + u')';
    }
    const QString where = terms.isEmpty() ? QString() : QStringLiteral(" where ") + terms.join(QStringLiteral(" and "));
    t.countsql = L(mode().countsql) + where;
    t.headersql = L(mode().listsql) + where + L(kind_.orderby);
    return t;
}

void tjournalmodule::openlist()
{
    const tlisttexts t = listtexts();
    sqljournal->close();
    sqljournal->setSql(t.headersql);
    bindall(*sqljournal, t.binds);
    sqljournal->open();
    // The list is in ascending date order, so the last row is the latest journal, and its lines
    // are the ones showdetail then loads.
    if (!sqljournal->isEmpty())
        sqljournal->last();
    showdetail();
}

QString tjournalmodule::transid() const { return str(sqljournal, "jtid"); }

QDate tjournalmodule::documentdate() const
{
    const QDate d = sqljournal->active() ? sqljournal->fieldByName(QStringLiteral("jtdate"))->asDate() : QDate();
    return d.isValid() ? d : QDate::currentDate();
}

QTime tjournalmodule::documenttime() const
{
    const QTime t = sqljournal->active() ? sqljournal->fieldByName(QStringLiteral("jttime"))->value().toTime() : QTime();
    return t.isValid() ? t : QTime(0, 0);
}

// The milliseconds come from the clock at the call: 10:15:30 becomes for instance 10:15:30.427.
// Two calls can therefore differ, so a caller that needs one moment for several lines must keep
// the result.
QDateTime tjournalmodule::linemoment() const
{
    const QTime t = documenttime();
    return QDateTime(documentdate(), QTime(t.hour(), t.minute(), t.second(), QTime::currentTime().msec()));
}

// The answer belongs to the current header row, and so do editright and deleteright, which build
// on it; ask again after moving to another journal.
bool tjournalmodule::own() const { return str(sqljournal, "usercreate") == ctx_.userid; }
QString tjournalmodule::editright() const { return L(own() ? journalright::editown : journalright::editothers); }
QString tjournalmodule::deleteright() const
{
    return L(own() ? journalright::deleteown : journalright::deleteothers);
}

// Text and not a number: documentlines compares it with "0", linedefaults converts it.
QString tjournalmodule::lineapproval() const
{
    return righton(L(journalright::needsapproval)) ? QStringLiteral("0") : QStringLiteral("1");
}

void tjournalmodule::newdocument()
{
    seteditingsaved(false);
    forgetnumber();
    setsavefailed(false);
    clearresult();
    editnumber_.clear();
    loadedapproved_ = QVariant();
    if (!sqljournal->active())
        openlist();
    // A pending line and unsaved changes of the previous document are dropped before the header
    // changes, so they cannot end up in the new journal.
    if (sqljournaldetail->active()) {
        if (sqljournaldetail->editing())
            sqljournaldetail->cancel();
        sqljournaldetail->cancelUpdates();
    }
    if (sqljournal->editing() && sqljournal->state() != kit::DataSetState::Insert)
        sqljournal->cancel();
    // A header already being inserted is used again and filled afresh, so calling this twice does
    // not leave an empty extra row.
    if (sqljournal->state() != kit::DataSetState::Insert)
        sqljournal->append();
    kit::DataSet *h = sqljournal;
    // The working date counts only when the right is on and the date is valid; otherwise it is
    // today.
    const QDate date = righton(L(docright::workingdate)) && ctx_.currentdate.isValid() ? ctx_.currentdate
                                                                                       : QDate::currentDate();
    setf(h, "jtdate", date);
    const QTime now = QTime::currentTime();
    setf(h, "jttime", QTime(now.hour(), now.minute(), now.second()));
    setf(h, "jtid", QString());
    // A list such as "10;20" proposes its first division, 10.
    setf(h, "division", listright(L(docright::defaultdivision)).section(u';', 0, 0).trimmed());
    setf(h, "printed", 0);
    if (kind_.approvalcolumn)
        setf(h, "approved", righton(L(journalright::needsapproval)) ? 0 : 1);
    setf(h, "memo", QString());
    setf(h, "memoedit", QString());
    if (kind_.headeraccount)
        setf(h, "accountid", QString());
    showdetail();
}

// The drawn number belongs to the old division's counter, so it goes back before a new one is
// drawn. If giving it back throws, the header keeps its division. A number is drawn just for a new
// journal with automatic numbering and a division chosen.
tdocentry tjournalmodule::choosedivision(const QString &division)
{
    clearresult();
    kit::DataSet *h = sqljournal;
    try {
        givebacknumber();
    } catch (const std::exception &e) {
        refuse(QStringLiteral("str_transid"), QString::fromUtf8(e.what()));
        return tdocentry::refused;
    }
    if (!h->editing())
        return tdocentry::refused;
    setf(h, "division", division);
    if (division.isEmpty() || !autonumbered() || h->state() != kit::DataSetState::Insert || !conn_)
        return tdocentry::ok;
    if (!drawnumber(division))
        return tdocentry::refused;
    // The division list shows journalentryidno, which the draw has just changed.
    if (sqldivision->active())
        sqldivision->refresh();
    return tdocentry::ok;
}

void tjournalmodule::givebacknumber()
{
    // The list is read again only when the base class did give a number back.
    if (tdocmodule::givebacknumber() && sqldivision->active())
        sqldivision->refresh();
}

// A number is used when a journal, a closing journal (one series per
// division) or any posting's lines hold it: new lines under it would mix
// with theirs.
bool tjournalmodule::numberused(const QString &number) const
{
    kit::SqlQuery q(QStringLiteral("sqlinvoiceno"), conn_, trans_);
    // The brackets bind the limit to the line search alone, where one hit among a journal's many
    // lines is enough.
    q.setSql(QStringLiteral("select jtid from journal where jtid=:pjournalid union all "
                            "select jtid from journalclose where jtid=:pjournalid union all "
                            "(select jtid from journaltrans where jtid=:pjournalid limit 1)"));
    q.setParam(QStringLiteral("pjournalid"), number);
    q.open();
    return !q.isEmpty();
}

// A blank entry leaves the number as it is and is not refused. A number found free here can be
// taken by another workstation before the save, which is why savechecks looks again.
tdocentry tjournalmodule::enternumber(const QString &number)
{
    clearresult();
    kit::DataSet *h = sqljournal;
    const QString typed = number.trimmed();
    if (typed.isEmpty() || typed == transid() || !h->editing())
        return tdocentry::ok;
    // a saved journal being edited keeps its number: its lines are stored
    // under it (a new one back from a failed save was never stored)
    if (editingsaved() || numberused(typed)) {
        refuse(QStringLiteral("str_transidexists"), typed, QStringLiteral("jtid"));
        tell(QStringLiteral("str_transidexists"), typed);
        return tdocentry::refused;
    }
    setf(h, "jtid", typed);
    return tdocentry::ok;
}

void tjournalmodule::startedit()
{
    // After a failed save the flag stays as it was, so a journal that was never stored is still
    // treated as new and its number is checked for duplicates.
    if (!savefailed())
        seteditingsaved(true);
    setsavefailed(false);
    // the number its stored lines go by; none for a new journal back from a
    // failed save, whose number may still be put right
    editnumber_ = editingsaved() ? transid() : QString();
    getsummary();
}

// The header's changes are undone before showdetail runs, because that loads the lines of whatever
// number the header then holds.
void tjournalmodule::aftercancel()
{
    if (sqljournaldetail->active()) {
        if (sqljournaldetail->editing())
            sqljournaldetail->cancel();
        sqljournaldetail->cancelUpdates();
    }
    if (sqljournal->active() && sqljournal->updatesPending())
        sqljournal->cancelUpdates();
    seteditingsaved(false);
    setsavefailed(false);
    editnumber_.clear();
    forgetnumber();
    showdetail();
}

// Lines

void tjournalmodule::showdetail()
{
    // The parameter is changed while the query is closed, and an empty number is bound when there
    // is no header row.
    sqljournaldetail->close();
    sqljournaldetail->setParam(QStringLiteral("pjournalid"),
                               hasrow(sqljournal) || sqljournal->editing() ? transid() : QString());
    sqljournaldetail->open();
    // Remembers the approval state the user is looking at; deletedocument compares it with the
    // stored one to notice a change made meanwhile. It stays invalid for a kind without the
    // column.
    loadedapproved_ = hasrow(sqljournal) && kind_.approvalcolumn
                          ? sqljournal->fieldByName(QStringLiteral("approved"))->value()
                          : QVariant();
    getsummary();
}

void tjournalmodule::setline(const char *field, const QVariant &value) { setf(sqljournaldetail, field, value); }

void tjournalmodule::newline()
{
    kit::DataSet *d = sqljournaldetail;
    if (!d->active())
        showdetail();
    // A line already being inserted is reused, and its defaults are set again over what it held.
    if (d->state() != kit::DataSetState::Insert)
        d->append();
    linedefaults(*d);
}

void tjournalmodule::linedefaults(kit::DataSet &lines)
{
    // Another dataset, or a line that is merely being edited, is left alone, so defaults never
    // overwrite stored amounts.
    if (&lines != sqljournaldetail || lines.state() != kit::DataSetState::Insert)
        return;
    setline("jtid", transid());
    setline("debit", 0.0);
    setline("credit", 0.0);
    setline("division", str(sqljournal, "division"));
    setline("memo", str(sqljournal, "memo"));
    setline("approved", kind_.approvalcolumn ? lineapproval().toInt() : 1);
}

// Leaves sqlfindaccount open on the account found. The callers read the id and name from there
// right after the call, before another look-up moves it. For a manual journal an account outside
// the user's groups counts as not found, at the save too.
bool tjournalmodule::accountexists(const QString &account) const
{
    if (account.trimmed().isEmpty())
        return false;
    sqlfindaccount->close();
    sqlfindaccount->setParam(QStringLiteral("pid"), account.trimmed());
    sqlfindaccount->open();
    return !sqlfindaccount->isEmpty();
}

tdocentry tjournalmodule::enteraccount(const QString &account)
{
    clearresult();
    kit::DataSet *d = sqljournaldetail;
    if (!d->editing())
        return tdocentry::refused;
    const QString id = account.trimmed();
    if (id.isEmpty())
        return tdocentry::empty;
    tdocentry entry = tdocentry::ok;
    // The stored spelling of the id replaces the typed one. An unknown id stays in the line
    // without a name so that the user can correct it; savechecks refuses it if it is still there.
    if (accountexists(id)) {
        setline("accountid", str(sqlfindaccount, "id"));
        setline("accountname", str(sqlfindaccount, "name"));
    } else {
        setline("accountid", id);
        setline("accountname", QString());
        refuse(QStringLiteral("str_notfound"), id, QStringLiteral("accountid"));
        tell(QStringLiteral("str_notfound"), id);
        entry = tdocentry::notfound;
    }
    // typing an account starts the line's amounts again
    setline("debit", 0.0);
    setline("credit", 0.0);
    return entry;
}

// Checks the line and completes it but does not post it, so the caller can still cancel a refused
// line. A negative amount on either side is refused, and so is a line with 0 on both.
bool tjournalmodule::importline()
{
    clearresult();
    kit::DataSet *d = sqljournaldetail;
    if (!d->active() || !d->editing())
        return false;
    const QString id = str(d, "accountid").trimmed();
    if (id.isEmpty())
        return refuse(QStringLiteral("str_accountnotblank"), {}, QStringLiteral("accountid"));
    if (!accountexists(id))
        return refuse(QStringLiteral("str_notfound"), id, QStringLiteral("accountid"));
    setline("accountid", str(sqlfindaccount, "id"));
    setline("accountname", str(sqlfindaccount, "name"));
    const double debit = num(d, "debit"), credit = num(d, "credit");
    if (debit < 0 || credit < 0 || (debit == 0 && credit == 0))
        return refuse(QStringLiteral("str_invalidnumber"), id, QStringLiteral("debit"));
    return true;
}

bool tjournalmodule::postline()
{
    kit::DataSet *d = sqljournaldetail;
    if (!d->active() || !d->editing())
        return false;
    // A line without an account or without an amount above 0 is cancelled, not refused, so the
    // empty row at the end of a grid does not stop a save.
    const bool keep = !str(d, "accountid").trimmed().isEmpty() && (num(d, "debit") > 0 || num(d, "credit") > 0);
    if (!keep) {
        d->cancel();
        getsummary();
        return false;
    }
    d->post();
    getsummary();
    // Still editing after the post means that BeforePost turned the line down.
    return !d->editing();
}

void tjournalmodule::getsummary()
{
    kit::DataSet *d = sqljournaldetail;
    if (d->active() && d->editing())
        return; // the totals follow once the pending line is posted
    totals_ = {};
    if (d->active() && !d->isEmpty()) {
        // The loop moves the cursor, so the user's row is marked and restored afterwards.
        const kit::Bookmark at = d->bookmark();
        for (d->first(); !d->eof(); d->next()) {
            totals_.debit += num(d, "debit");
            totals_.credit += num(d, "credit");
            ++totals_.count;
        }
        d->gotoBookmark(at);
    }
    // Debits of 100 and credits of 80 show as 20 in a journal and as -20 in a closing.
    totals_.balance = kind_.balancesign * (totals_.debit - totals_.credit);
    emit totalschanged();
}

std::vector<tjournalline> tjournalmodule::documentlines() const
{
    // The cursor is left behind the last line, so callers start again with first().
    std::vector<tjournalline> lines;
    kit::DataSet *d = sqljournaldetail;
    if (!d->active())
        return lines;
    // A line without a memo takes the header's memo in a new journal, but the header's edit note
    // when a saved one is changed.
    const QString headermemo = str(sqljournal, "memo");
    const QString editnote = str(sqljournal, "memoedit");
    const QString approved = kind_.approvalcolumn ? lineapproval() : QStringLiteral("1");
    const int headerapproved = kind_.approvalcolumn ? static_cast<int>(num(sqljournal, "approved")) : 1;
    for (d->first(); !d->eof(); d->next()) {
        tjournalline l;
        l.accountid = str(d, "accountid");
        l.debit = num(d, "debit");
        l.credit = num(d, "credit");
        l.own = true;
        l.memo = str(d, "memo");
        if (l.memo.isEmpty())
            l.memo = editingsaved() ? editnote : headermemo;
        // the lines carry the header's state; a user whose journals need
        // approval stores them all unapproved
        l.approved = approved == QStringLiteral("0") ? 0 : headerapproved;
        l.usercreate = str(d, "usercreate");
        l.useredit = str(d, "useredit");
        lines.push_back(l);
    }
    return lines;
}

// Formats the totals as they stand, so getsummary must have run for the document being logged.
QStringList tjournalmodule::logvalues() const
{
    auto f = [this](double v) { return ctx_.formatreal ? ctx_.formatreal(v) : QString::number(v, 'f', 2); };
    return {f(totals_.debit), f(totals_.credit), f(totals_.balance)};
}

// Save

bool tjournalmodule::beforesave()
{
    // The order matters below: the pending line is posted before the totals are taken, and the
    // header is complete before the lines are copied. The header row itself reaches the database
    // in saveheader.
    lines_.clear();
    kit::DataSet *h = sqljournal;
    kit::DataSet *d = sqljournaldetail;
    if (!h->active() || (h->isEmpty() && !h->editing()))
        return refuse(QStringList{QStringLiteral("str_transid"), QStringLiteral("str_notblank")});
    postline();
    // A header that was not touched is put into edit too, so that the fields below can be set and
    // the post stamps the user.
    if (!h->editing())
        h->edit();
    // an edited journal keeps its number
    if (h->state() == kit::DataSetState::Edit && !editnumber_.isEmpty())
        setf(h, "jtid", editnumber_);
    // A new journal takes the time of its save, not the time at which it was begun.
    if (h->state() == kit::DataSetState::Insert) {
        const QTime now = QTime::currentTime();
        setf(h, "jttime", QTime(now.hour(), now.minute(), now.second()));
    }
    getsummary();
    if (transid().trimmed().isEmpty())
        return refuse(QStringList{QStringLiteral("str_transid"), QStringLiteral("str_notblank")}, {},
                      QStringLiteral("jtid"));
    if (!balanced())
        return refuse(QStringLiteral("str_notbalance"));
    // An empty journal has a balance of 0 and passes the check above, so the missing lines are
    // caught here.
    if (totals_.count == 0)
        return refuse(QStringList{QStringLiteral("str_product"), QStringLiteral("str_notblank")});
    // The balance cannot reveal a wrong sign: a debit of -50 against a credit of -50 gives 0. Each
    // amount is therefore checked by itself, which also stops values that are not numbers.
    for (d->first(); !d->eof(); d->next()) {
        const double debit = num(d, "debit"), credit = num(d, "credit");
        if (!std::isfinite(debit) || !std::isfinite(credit) || debit < 0 || credit < 0)
            return refuse(QStringLiteral("str_invalidnumber"), str(d, "accountid"), QStringLiteral("debit"));
    }
    // Has to come before documentlines, which reads the header's state for the lines.
    if (kind_.approvalcolumn && righton(L(journalright::needsapproval)))
        setf(h, "approved", 0);
    lines_ = documentlines();
    // the lines take the number and moment of the header
    stamping_ = true;
    // Taken once, so that all lines share a single moment; a call for each line could give them
    // different milliseconds.
    const QDateTime moment = linemoment();
    for (d->first(); !d->eof(); d->next()) {
        d->edit();
        setf(d, "jtid", transid());
        setf(d, "jtdate", moment);
        d->post();
    }
    stamping_ = false;
    return true;
}

// The journal writer reports a closed period by throwing; the callers turn that into an ordinary
// refusal with its text.
bool tjournalmodule::refuseclosed(const tclosedbooks &e)
{
    return refuse(QStringLiteral("str_booksclosed"), QString::fromUtf8(e.what()));
}

bool tjournalmodule::savechecks()
{
    const QString id = transid().trimmed();
    // A saved journal is exempt, since its own rows would be found under its number. For a new one
    // this repeats the check of enternumber at the moment of the save.
    if (!editingsaved() && numberused(id))
        return refuse(QStringLiteral("str_transidexists"), id, QStringLiteral("jtid"));
    for (const tjournalline &l : lines_)
        if (!accountexists(l.accountid))
            return refuse(QStringLiteral("str_notfound"), l.accountid, QStringLiteral("accountid"));
    return true;
}

bool tjournalmodule::saveheader()
{
    step("header");
    kit::DataSet *h = sqljournal;
    // The post ends the editing and applyUpdates writes the row. Both come before closingchecks,
    // which counts on the header being stored already.
    if (h->editing())
        h->post();
    h->applyUpdates();
    return closingchecks();
}

bool tjournalmodule::savepostings()
{
    step("journal");
    const QString id = transid().trimmed();
    try {
        // the stored lines go, even when the document was renumbered
        removejournal(*conn_, editnumber_.isEmpty() ? id : editnumber_);
        // Lines under the document's current number go as well, so the lines written below are the
        // only ones under it.
        if (!editnumber_.isEmpty() && editnumber_ != id)
            removejournal(*conn_, id);
        tjournalheader jh;
        jh.jtid = id;
        jh.jtdate = linemoment();
        jh.memo = str(sqljournal, "memo");
        jh.division = str(sqljournal, "division");
        jh.reftransaction = id;
        // The header names the user who saves; each entry of lines_ brings its own creator and
        // editor.
        jh.usercreate = ctx_.userid;
        writejournal(*conn_, jh, lines_);
    } catch (const tclosedbooks &e) {
        return refuseclosed(e);
    }
    return true;
}

void tjournalmodule::afterfailedsave()
{
    // An exception inside beforesave's loop would leave the flag set, and from then on BeforePost
    // would let lines through without account, amount or stamp.
    stamping_ = false;
    lines_.clear();
}

void tjournalmodule::aftersave()
{
    // The typed lines are still pending changes in the buffer. They are dropped and not applied,
    // because savepostings has already written them from lines_.
    stamping_ = false;
    lines_.clear();
    editnumber_.clear();
    // the stored lines are the document's now
    sqljournaldetail->cancelUpdates();
    showdetail();
}

void tjournalmodule::clearlines()
{
    kit::DataSet *d = sqljournaldetail;
    if (!d->active())
        showdetail();
    // A line being typed is not yet part of the rows, so it is cancelled before the loop removes
    // the rest from the end.
    if (d->editing())
        d->cancel();
    d->last();
    while (!d->isEmpty())
        d->remove();
}

// Used for computed lines: unlike enteraccount it shows no message for an unknown account, it just
// leaves the name empty. At least one amount must differ from 0, or BeforePost aborts the post.
void tjournalmodule::appendline(const QString &account, double debit, double credit)
{
    newline();
    setline("accountid", account);
    if (accountexists(account))
        setline("accountname", str(sqlfindaccount, "name"));
    setline("debit", debit);
    setline("credit", credit);
    sqljournaldetail->post();
}

bool tjournalmodule::deletedocument(const QStringList &values)
{
    clearresult();
    kit::DataSet *h = sqljournal;
    if (!hasrow(h) || h->editing())
        return false;
    const QString id = transid();
    const tdocfamily &f = *mode().family;
    bool deleted = false;
    try {
        // Reading the lock, logging, deleting and committing share one guard. The commit is
        // reached just on the path where the journal is unchanged.
        kit::SaveGuard guard(*trans_);
        step("start");
        // the journal as this user saw it, held until the delete is done
        kit::SqlQuery held(QStringLiteral("sqlheld"), conn_, trans_);
        held.setSql(QStringLiteral("select * from ") + L(f.headertable) +
                    QStringLiteral(" where jtid=:pid for update"));
        held.setParam(QStringLiteral("pid"), id);
        held.open();
        // The row is gone, or its approval differs from the one loaded: a journal shown as waiting
        // (0) that another user has approved (1) is refused.
        const bool changed = held.isEmpty() || (kind_.approvalcolumn && loadedapproved_.isValid() &&
                                                num(&held, "approved") != loadedapproved_.toDouble());
        if (changed) {
            refuse(QStringLiteral("str_journalchanged"), id);
        } else {
            writelogrow(LogAction::Delete, values);
            // The lines go before the header, through the journal writer, so a closed period stops
            // the deletion with an exception before the header is touched.
            removejournal(*conn_, id);
            kit::SqlQuery del(QStringLiteral("sqldelete"), conn_, trans_);
            del.setSql(QStringLiteral("delete from ") + L(f.headertable) + QStringLiteral(" where jtid=:pid"));
            del.setParam(QStringLiteral("pid"), id);
            del.execSql();
            step("commit");
            guard.commit();
            deleted = true;
        }
    } catch (const tclosedbooks &e) {
        refuseclosed(e);
    } catch (const kit::DatabaseError &e) {
        refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(e.what()));
    }
    if (!deleted)
        return false;
    seteditingsaved(false);
    // Runs after the guard has ended, so the list no longer holds the deleted journal.
    openlist();
    return true;
}

// Takes the journal to have been seen in the opposite state: approving expects it waiting,
// withdrawing expects it approved.
bool tjournalmodule::approve(const QString &jtid, bool approved, const QString &remark)
{
    return approve(jtid, approved, remark, !approved);
}

bool tjournalmodule::approve(const QString &jtid, bool approved, const QString &remark, bool seen)
{
    clearresult();
    bool done = false;
    try {
        kit::SaveGuard guard(*trans_);
        step("start");
        kit::SqlQuery q(QStringLiteral("sqlauthority"), conn_, trans_);
        // The state the user saw is part of the condition. When two users approve the same waiting
        // journal, the first changes approved from 0 to 1 and the second matches no row, which is
        // reported as changed.
        q.setSql(QStringLiteral("update journal set approved=:papproved,memoedit=:pmemoedit,useredit=:puserid "
                                "where jtid=:pjtid and approved=:pwas"));
        q.setParam(QStringLiteral("papproved"), approved ? 1 : 0);
        // The remark is cut to 100 characters.
        q.setParam(QStringLiteral("pmemoedit"), remark.left(100));
        q.setParam(QStringLiteral("puserid"), ctx_.userid);
        q.setParam(QStringLiteral("pjtid"), jtid);
        q.setParam(QStringLiteral("pwas"), seen ? 1 : 0);
        step("header");
        if (q.execSql() != 1) {
            refuse(QStringLiteral("str_journalchanged"), jtid);
        } else {
            step("journal");
            // The lines have an approval state of their own, which the queries over journaltrans
            // go by, so they change within the same guard as the header.
            approvejournal(*conn_, jtid, approved, ctx_.userid);
            step("commit");
            guard.commit();
            done = true;
        }
    } catch (const tclosedbooks &e) {
        refuseclosed(e);
    } catch (const kit::DatabaseError &e) {
        refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(e.what()));
    }
    return done;
}

// The approval list

tjournalapprovals::tjournalapprovals(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                                     tdoccontext context, QObject *parent)
    : QObject(parent),
      sqlauthority(new kit::SqlQuery(QStringLiteral("sqlauthority"), connection, transaction, this)),
      sqlcount(new kit::SqlQuery(QStringLiteral("sqlcount"), connection, transaction, this)),
      sqljournaldetail(new kit::SqlQuery(QStringLiteral("sqljournaldetail"), connection, transaction, this)),
      journals_(std::make_unique<tjournalmodule>(journalkind, connection, transaction, std::move(context)))
{
    sqlauthority->setSql(listsql());
    sqlcount->setSql(countsql());
    sqljournaldetail->setSql(L(detailsql));
}

tjournalapprovals::~tjournalapprovals() = default;

// The condition is that of listsql, so the total agrees with the rows shown; a change to one needs
// the same change in the other.
QString tjournalapprovals::countsql() { return QStringLiteral("SELECT count(*) as total FROM journal where approved=0"); }

QString tjournalapprovals::listsql()
{
    // The left join keeps a journal whose creator is no longer among the users, with an empty
    // creatorname.
    return QStringLiteral("select journal.jtid,journal.jtdate,journal.jttime,journal.approved,journal.printed,"
                          "journal.usercreate,journal.memo,journal.memoedit,users.name as creatorname from journal "
                          "left join users on users.id=journal.usercreate where journal.approved=0 "
                          "order by journal.approved,journal.jtdate,journal.jttime,journal.usercreate");
}

void tjournalapprovals::openlist()
{
    sqlauthority->close();
    sqlauthority->open();
    showdetail();
}

void tjournalapprovals::showdetail() { showlines(hasrow(sqlauthority) ? str(sqlauthority, "jtid") : QString()); }

void tjournalapprovals::showlines(const QString &jtid)
{
    sqljournaldetail->close();
    sqljournaldetail->setParam(QStringLiteral("pjournalid"), jtid);
    sqljournaldetail->open();
}

// The list is not read again here, so the row stays visible until openlist is called.
bool tjournalapprovals::approve(bool approved, const QString &remark)
{
    if (!hasrow(sqlauthority))
        return false;
    return journals_->approve(str(sqlauthority, "jtid"), approved, remark);
}

bool tjournalapprovals::deletejournal()
{
    return hasrow(sqlauthority) && deletejournal(str(sqlauthority, "jtid"));
}

bool tjournalapprovals::deletejournal(const QString &jtid)
{
    // Loads the journal into the list's own module, which reads its present state and lines.
    // deletedocument then compares that state once more with the row it has locked.
    tjournalmodule &j = *journals_;
    // gone, or approved since the list showed it waiting
    if (!j.opendocument(jtid) || num(j.sqljournal, "approved") != 0) {
        j.refuse(QStringLiteral("str_journalchanged"), jtid);
        return false;
    }
    // The totals for the log row are taken from the lines just loaded.
    j.getsummary();
    return j.deletedocument(j.logvalues());
}

// The closing journal

tjournalclosemodule::tjournalclosemodule(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                                         tdoccontext context, QObject *parent)
    : tjournalmodule(journalclosekind, connection, transaction, std::move(context), parent)
{
}

tdocentry tjournalclosemodule::enterretainedaccount(const QString &account)
{
    clearresult();
    const QString id = account.trimmed();
    // Cleared first, so that an empty or unknown account does not keep the name of the previous
    // one. The id goes into the header even when it is unknown; closingchecks refuses it at the
    // save.
    retainedname_.clear();
    if (sqljournal->editing())
        setf(sqljournal, "accountid", id);
    if (id.isEmpty())
        return tdocentry::empty;
    if (!accountexists(id)) {
        refuse(QStringLiteral("str_notfound"), id, QStringLiteral("accountid"));
        tell(QStringLiteral("str_notfound"), id);
        return tdocentry::notfound;
    }
    retainedname_ = str(sqlfindaccount, "name");
    return tdocentry::ok;
}

namespace {

// The end is the first day outside the period, so comparisons use >= from and < to.
struct tperiod {
    QDate from, to;
};

// 30 June 2024 gives 1 January 2024 to 1 July 2024, which takes in all of the last day.
tperiod yeartodate(const QDate &date) { return {QDate(date.year(), 1, 1), date.addDays(1)}; }

} // namespace

bool tjournalclosemodule::hasunapproved(const QString &division, const QDate &date) const
{
    // One waiting line anywhere from 1 January to the closing date is enough. closinglines does
    // not look at approval, so its callers ask this first.
    const tperiod p = yeartodate(date);
    kit::SqlQuery q(QStringLiteral("sqlfill"), conn_, trans_);
    q.setSql(QStringLiteral("select id from journaltrans where approved=0 and division=:pdivision and "
                            "jtdate>=:pfrom and jtdate<:pto limit 1"));
    q.setParam(QStringLiteral("pdivision"), division);
    q.setParam(QStringLiteral("pfrom"), QDateTime(p.from, QTime(0, 0)));
    q.setParam(QStringLiteral("pto"), QDateTime(p.to, QTime(0, 0)));
    q.open();
    return !q.isEmpty();
}

std::vector<tjournalline> tjournalclosemodule::closinglines(const QString &division, const QDate &date,
                                                            const QString &retained, const QString &ownjtid,
                                                            bool lock) const
{
    std::vector<tjournalline> lines;
    const tperiod p = yeartodate(date);
    double balance = 0; // credits - debits of the lines so far
    // With income of 500 and expenses of 300, category 3 gives a debit of 500 and category 4 a
    // credit of 300. The running balance goes to -500 and then to -200, and the retained account
    // is credited with 200.
    for (int category : {3, 4}) {
        kit::SqlQuery q(QStringLiteral("sqlfill"), conn_, trans_);
        // Lines of an earlier closing in the same year are counted, so what it moved is not moved
        // twice: income of 500 with 300 closed in March leaves 200. The journal's own lines are
        // left out, since they would cancel the balances it has to close.
        q.setSql(QStringLiteral("select journaltrans.accountid,sum(") +
                 (category == 3 ? QStringLiteral("journaltrans.credit-journaltrans.debit")
                                : QStringLiteral("journaltrans.debit-journaltrans.credit")) +
                 QStringLiteral(") as balance from journaltrans inner join account on "
                                "account.id=journaltrans.accountid where account.accountcategory=:pcategory and "
                                "journaltrans.division=:pdivision and journaltrans.jtdate>=:pfrom and "
                                "journaltrans.jtdate<:pto and journaltrans.jtid<>:pown "
                                "group by journaltrans.accountid order by journaltrans.accountid") +
                 (lock ? QStringLiteral(" lock in share mode") : QString()));
        q.setParam(QStringLiteral("pcategory"), category);
        q.setParam(QStringLiteral("pdivision"), division);
        q.setParam(QStringLiteral("pfrom"), QDateTime(p.from, QTime(0, 0)));
        q.setParam(QStringLiteral("pto"), QDateTime(p.to, QTime(0, 0)));
        q.setParam(QStringLiteral("pown"), ownjtid);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const double b = num(&q, "balance");
            if (std::fabs(b) < 1e-9)
                continue; // an account that nets to 0 gets no line
            tjournalline l;
            l.accountid = str(&q, "accountid");
            // income: its credit balance is debited away; expense: credited away
            const bool debitside = category == 3 ? b >= 0 : b < 0;
            (debitside ? l.debit : l.credit) = std::fabs(b);
            balance += l.credit - l.debit;
            lines.push_back(l);
        }
    }
    // When income and expenses cancel out, the lines balance by themselves and the retained
    // account gets none.
    if (std::fabs(balance) >= 1e-9) {
        tjournalline l;
        l.accountid = retained;
        (balance >= 0 ? l.debit : l.credit) = std::fabs(balance);
        lines.push_back(l);
    }
    return lines;
}

// Returns the number of lines written, 0 when there is nothing to close, or -1 when refused or
// declined. The checks, the computation and the question come before clearlines, so up to then the
// lines already entered are kept.
int tjournalclosemodule::fill()
{
    clearresult();
    kit::DataSet *h = sqljournal;
    if (!h->editing())
        return -1;
    const QString retained = str(h, "accountid").trimmed();
    if (retained.isEmpty()) {
        refuse(QStringLiteral("str_retainedearningempty"), {}, QStringLiteral("accountid"));
        tell(QStringLiteral("str_retainedearningempty"), {});
        return -1;
    }
    const QString division = str(h, "division");
    const QDate date = documentdate();
    if (hasunapproved(division, date)) {
        refuse(QStringLiteral("str_journalnotapproved"));
        tell(QStringLiteral("str_journalnotapproved"), {});
        return -1;
    }
    // the journal's own stored lines are not part of the period it closes
    const QString own = editingsaved() ? transid() : QString();
    // Read without a lock, because the user may keep the form open for long; closingchecks reads
    // the balances again with one.
    std::vector<tjournalline> lines = closinglines(division, date, retained, own, false);
    postline();
    if (sqljournaldetail->active() && !sqljournaldetail->isEmpty()) {
        // Without a way to ask, existing lines are not replaced.
        if (!ctx_.ask || !ctx_.ask(QStringLiteral("str_replacelines")))
            return -1;
    }
    clearlines();
    for (const tjournalline &l : lines)
        appendline(l.accountid, l.debit, l.credit);
    // Keeps the computed lines and what they were computed for; closingchecks measures the
    // balances at the save against them.
    snapshot_ = {division, retained, date, lines};
    getsummary();
    return static_cast<int>(lines.size());
}

namespace {

// Net per account (debits - credits), for comparing two sets of lines.
std::map<QString, double> nets(const std::vector<tjournalline> &lines)
{
    // Several lines of one account are added up, so how an amount was split or ordered does not
    // matter.
    std::map<QString, double> m;
    for (const tjournalline &l : lines)
        m[l.accountid] += l.debit - l.credit;
    return m;
}

bool samenets(const std::vector<tjournalline> &a, const std::vector<tjournalline> &b)
{
    const auto x = nets(a), y = nets(b);
    // Looks from one side only, so it is called both ways: with A:10 against A:10 and B:5 the
    // first pass finds no difference, the second finds B. A missing account counts as 0.
    auto far = [](const std::map<QString, double> &p, const std::map<QString, double> &q) {
        for (const auto &[account, net] : p) {
            const auto it = q.find(account);
            if (std::fabs(net - (it == q.end() ? 0 : it->second)) >= amountepsilon)
                return true;
        }
        return false;
    };
    return !far(x, y) && !far(y, x);
}

} // namespace

// Inside the save guard, after the header row is written: that row holds
// every later posting of the division back until the commit (the writer's
// closed-books check reads it with a lock), so what is read here is what
// the closing closes.
bool tjournalclosemodule::closingchecks()
{
    const QString id = transid().trimmed();
    const QString division = str(sqljournal, "division");
    const QDate date = documentdate();
    const QString retained = str(sqljournal, "accountid").trimmed();
    if (retained.isEmpty() || !accountexists(retained))
        return refuse(QStringLiteral("str_retainedearningempty"), retained, QStringLiteral("accountid"));
    // closings of a division follow each other; only the latest may change
    kit::SqlQuery q(QStringLiteral("sqlotherclosing"), conn_, trans_);
    // A closing of 31 March is refused while one of 30 June exists, and so is a second one on the
    // same date. The latest is named in the message, and the lock keeps the answer valid until the
    // save ends.
    q.setSql(QStringLiteral("select jtid,jtdate from journalclose where division=:pdivision and jtid<>:pid and "
                            "jtdate>=:pdate order by jtdate desc limit 1 lock in share mode"));
    q.setParam(QStringLiteral("pdivision"), division);
    q.setParam(QStringLiteral("pid"), id);
    q.setParam(QStringLiteral("pdate"), date);
    q.open();
    if (!q.isEmpty())
        return refuse(QStringLiteral("str_closingbeforelast"),
                      str(&q, "jtid") + QStringLiteral(" ") +
                          q.fieldByName(QStringLiteral("jtdate"))->asDate().toString(QStringLiteral("yyyy-MM-dd")),
                      QStringLiteral("jtdate"));
    // Asked again because a waiting line may have been added since the fill.
    if (hasunapproved(division, date))
        return refuse(QStringLiteral("str_journalnotapproved"));
    // the balances the fill read must still be the period's
    if (snapshot_.division == division && snapshot_.date == date && snapshot_.retained == retained) {
        // Compares with what the fill computed, not with the document's lines, so changes the user
        // made to them are not the reason for a refusal. If the division, date or account has
        // changed since the fill, or nothing was filled, this comparison does not take place.
        const std::vector<tjournalline> now =
            closinglines(division, date, retained, editingsaved() ? id : QString(), true);
        if (!samenets(now, snapshot_.lines))
            return refuse(QStringLiteral("str_closingchanged"));
    }
    return true;
}

void tjournalclosemodule::aftersave()
{
    // Forgotten once saved, so that a later edit without a new fill is not measured against old
    // balances.
    snapshot_ = {};
    tjournalmodule::aftersave();
}
