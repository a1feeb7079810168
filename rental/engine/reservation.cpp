/*
 * Keeps an item's reservations: presets a new one, reads one, and saves or removes it together
 * with the journal lines of its down payment. A save locks the item's row, checks the span against
 * the item's other intervals, writes the journal and then the reservation row, all in one guarded
 * transaction that is repeated when the retry helper allows it. A reservation can be changed or
 * removed only while its done field is 0. Failures leave a message key and a detail in the object,
 * and both are cleared when the next save or remove begins.
 */
#include "rental/engine/reservation.h"

#include "dataentry/engine/divisioncounter.h"
#include "ledger/journal/journallines.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/saveretry.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "rental/engine/reserved.h"

namespace rental {

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// An unset date or time is bound as SQL null, not as an invalid value.
QVariant datevalue(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); }
QVariant timevalue(const QTime &t) { return t.isValid() ? QVariant(t) : QVariant(); }

// Shared by the plain read and the locking read in save, which appends its "for update" to this
// text, so the where clause has to stay last.
const char *const reservationsql =
    "select id,productrentid,customerid,customername,fordate,fortime,todate,totime,memo,downpayment,journalid,"
    "duedate,accepted,kind,paymenttype,refpayment,currtrans,ratedefault,rateused,usercreate,useredit,done "
    "from productrentreserv where id=:pid";

} // namespace

// Presets a span of one main unit from now. The end is computed as a whole moment before it is
// split, so the date carries over midnight: an hour unit at 23:30:15 ends at 00:30:16 the next
// day. An unknown unit leaves the reservation's span as it was.
void reservationdefaultspan(int mainunit, const QDateTime &now, treservation &r)
{
    const QDate d = now.date();
    // Milliseconds are dropped, so start and end fall on whole seconds.
    const QTime t = QTime(now.time().hour(), now.time().minute(), now.time().second());
    QDateTime end;
    switch (mainunit) {
    case unit_minute: end = QDateTime(d, t).addSecs(61); break;
    case unit_hour: end = QDateTime(d, t).addSecs(3601); break;
    case unit_day: end = QDateTime(d.addDays(1), t); break;
    case unit_month: end = QDateTime(d.addMonths(1), t); break; // a shorter month: its last day
    case unit_year: end = QDateTime(d.addYears(1), t); break;   // 29 February: the 28th
    default: return;
    }
    r.fordate = d;
    r.fortime = t;
    r.todate = end.date();
    r.totime = end.time();
}

std::optional<treservation> readreservation(kit::tmysqlconnection *connection, qint64 id)
{
    kit::SqlQuery q(QStringLiteral("sqlreservation"), connection);
    q.setSql(L(reservationsql));
    q.setParam(QStringLiteral("pid"), id);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    auto s = [&q](const char *n) { return q.fieldByName(L(n))->asString(); };
    auto f = [&q](const char *n) { return q.fieldByName(L(n)); };
    treservation r;
    r.id = f("id")->asLargeInt();
    r.productrentid = s("productrentid");
    r.customerid = s("customerid");
    r.customername = s("customername");
    r.fordate = f("fordate")->asDate();
    r.fortime = f("fortime")->value().toTime();
    r.todate = f("todate")->asDate();
    r.totime = f("totime")->value().toTime();
    r.memo = s("memo");
    r.downpayment = f("downpayment")->asFloat();
    r.journalid = s("journalid");
    // A null due date becomes an invalid date, which datevalue turns back into null on the next
    // save.
    r.duedate = f("duedate")->isNull() ? QDate() : f("duedate")->asDate();
    r.accepted = f("accepted")->asInteger() != 0;
    r.kind = f("kind")->asInteger();
    r.paymenttype = f("paymenttype")->asInteger();
    r.refpayment = s("refpayment");
    r.currtrans = s("currtrans");
    r.ratedefault = f("ratedefault")->asFloat();
    r.rateused = f("rateused")->asFloat();
    r.usercreate = s("usercreate");
    r.useredit = s("useredit");
    r.done = f("done")->asInteger();
    return r;
}

// The connection and the transaction are borrowed, so both must outlive this object. Only the
// counter is owned.
treservations::treservations(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, QString userid)
    : conn_(connection), trans_(transaction), counter_(std::make_unique<tdivisioncounter>(*connection)),
      userid_(std::move(userid))
{
}

// Generated here, where the include makes tdivisioncounter a complete type, as deleting the
// counter requires.
treservations::~treservations() = default;

// Returns false so that a caller can refuse and leave in one statement. Inside the loop of save
// the result is dropped and a break follows instead.
bool treservations::refuse(const QString &key, const QString &detail)
{
    message_ = key;
    error_ = detail;
    return false;
}

QDateTime treservations::now() const { return clock ? clock() : QDateTime::currentDateTime(); }

// Builds the preset in memory only. The used rate starts equal to the default rate, so the
// currency factor is 1 until somebody changes it; a default rate of 0 makes both rates 1.
treservation treservations::newreservation(const QString &itemid, int mainunit, const QDateTime &at, int paymenttype,
                                           const QString &currency, double ratedefault) const
{
    treservation r;
    r.productrentid = itemid;
    reservationdefaultspan(mainunit, at, r);
    r.paymenttype = paymenttype;
    r.duedate = at.date();
    r.accepted = true;
    r.currtrans = currency;
    r.ratedefault = ratedefault > 0 ? ratedefault : 1;
    r.rateused = r.ratedefault;
    return r;
}

// Saves a new reservation (id 0) or changes an open one. The caller's object is written only after
// the commit, so after a false return it still holds what was entered.
bool treservations::save(treservation &r)
{
    message_.clear();
    error_.clear();
    if (r.productrentid.trimmed().isEmpty())
        return refuse(QStringLiteral("str_notfound"));
    // The span is compared in the same text form that the conflict check below receives. A start
    // and an end that give the same text are refused as blank.
    const QString S = reservedtext(r.start()), E = reservedtext(r.end());
    // an end before the start is as empty a span as an equal one
    if (!r.start().isValid() || !r.end().isValid() || E <= S)
        return refuse(QStringLiteral("str_reservblank"));
    treservation w = r;
    kit::SaveRetry retry(*conn_);
    qint64 drawn = 0;
    bool saved = false;
    for (;;) {
        message_.clear();
        error_.clear();
        // Forgets the number of the try before, which its error handler has already tried to give
        // back, so it is not given back twice.
        drawn = 0;
        retry.begin();
        try {
            kit::SaveGuard guard(*trans_);
            // Each try starts again from the caller's values. Otherwise the id of an insert that
            // was rolled back would turn the next try into an update of a row that does not exist,
            // and a journal number already given back would be used again.
            w = r;
            auto one = [this](const char *name, const QString &sql, const QString &param, const QVariant &value) {
                auto q = std::make_unique<kit::SqlQuery>(L(name), conn_, trans_);
                q->setSql(sql);
                q->setParam(param, value);
                q->open();
                return q;
            };
            // Saves of one item wait for each other on the item's row.
            if (one("sqllockitem", QStringLiteral("select id from rentproduct where id=:pid for update"),
                    L("pid"), w.productrentid)
                    ->isEmpty()) {
                refuse(QStringLiteral("str_notfound"), w.productrentid);
                break;
            }
            std::optional<treservation> stored;
            if (w.id != 0) {
                // This query is run for its row lock. The fields are read after it, so they cannot
                // change under this save before it commits.
                auto q = one("sqlreservation", L(reservationsql) + QStringLiteral(" for update"), L("pid"), w.id);
                stored = readreservation(conn_, w.id);
                if (!stored || stored->done != 0) {
                    refuse(QStringLiteral("str_rentitemtaken"), QString::number(w.id));
                    break;
                }
                // The stored journal number and creator win over the caller's copy, which may be
                // older than the row.
                w.journalid = stored->journalid;
                w.usercreate = stored->usercreate;
            }
            // The check comes after the item lock, so two saves for the same item cannot both find
            // the span free and both write it.
            if (const auto c = reservedconflict(S, E, reservedintervals(conn_, w.productrentid),
                                                townrows{w.id, false})) {
                refuse(QStringLiteral("str_reservedtime"), c->begintime + QStringLiteral("-") + c->endtime);
                break;
            }
            {
                auto p = one("sqlpayments", QStringLiteral("select kind,paymentacc from paymenttype where id=:pid"),
                             L("pid"), w.paymenttype);
                // An unknown payment type matters only when money is taken. Without a down payment
                // the reservation is saved with kind 0.
                if (p->isEmpty() && w.downpayment > 0) {
                    refuse(QStringLiteral("str_notfound"), QString::number(w.paymenttype));
                    break;
                }
                w.kind = p->isEmpty() ? 0 : p->field(0)->asInteger();
                const QString payacc = p->isEmpty() ? QString() : p->field(1)->asString();
                if (w.id == 0) {
                    w.usercreate = userid_;
                    w.useredit.clear();
                } else {
                    w.useredit = userid_;
                }
                // A down payment needs two accounts, the payment type's and the customer's, and a
                // blank one refuses the save. An amount of 100 is written as 100 on one side of
                // the first account and 100 on the other side of the second, so the entry
                // balances.
                if (w.downpayment > 0) {
                    auto c = one("sqlcustomer2", QStringLiteral("select downpaymentacc from customer where id=:pid"),
                                 L("pid"), w.customerid);
                    const QString dpacc = c->isEmpty() ? QString() : c->field(0)->asString();
                    if (payacc.trimmed().isEmpty()) {
                        refuse(QStringLiteral("str_account"), QString::number(w.paymenttype));
                        break;
                    }
                    if (dpacc.trimmed().isEmpty()) {
                        refuse(QStringLiteral("str_account"), w.customerid);
                        break;
                    }
                    // A number is drawn only when the reservation has none yet, and only after
                    // both accounts are known, so a missing account uses up no number. Later saves
                    // keep writing under the same number.
                    if (w.journalid.isEmpty()) {
                        const tdrawnnumber n =
                            counter_->draw(division, *documentkind(QStringLiteral("journalentryidno")), 30);
                        drawn = n.counter;
                        w.journalid = n.number;
                    }
                    tjournalheader h;
                    h.jtid = w.journalid;
                    h.jtdate = now();
                    h.memo = dpmemo;
                    h.division = division;
                    h.usercreate = userid_;
                    // The old lines go first, so a changed amount replaces the entry under its
                    // number and does not add to it.
                    removejournal(*conn_, w.journalid);
                    writejournal(*conn_, h,
                                 {tjournalline{payacc, w.downpayment, 0}, tjournalline{dpacc, 0, w.downpayment}});
                } else if (!w.journalid.isEmpty()) {
                    // no down payment any more: its lines go, the number stays the reservation's
                    removejournal(*conn_, w.journalid);
                }
            }
            kit::SqlQuery q(QStringLiteral("sqlreservation"), conn_, trans_);
            const QString cols = QStringLiteral(
                "productrentid=:pitem,customerid=:pcustomer,customername=:pname,fordate=:pfordate,fortime=:pfortime,"
                "todate=:ptodate,totime=:ptotime,memo=:pmemo,downpayment=:pdp,journalid=:pjournal,duedate=:pdue,"
                "accepted=:paccepted,kind=:pkind,paymenttype=:ppaytype,refpayment=:pref,currtrans=:pcurr,"
                "ratedefault=:prated,rateused=:prateu,usercreate=:pucreate,useredit=:puedit");
            // The update repeats the condition on done, so the statement itself cannot touch a
            // reservation that has been executed.
            q.setSql(w.id == 0 ? QStringLiteral("insert into productrentreserv set ") + cols + QStringLiteral(",done=0")
                               : QStringLiteral("update productrentreserv set ") + cols +
                                     QStringLiteral(" where id=:pid and done=0"));
            const std::pair<const char *, QVariant> binds[] = {
                {"pitem", w.productrentid}, {"pcustomer", w.customerid}, {"pname", w.customername},
                {"pfordate", datevalue(w.fordate)}, {"pfortime", timevalue(w.fortime)},
                {"ptodate", datevalue(w.todate)}, {"ptotime", timevalue(w.totime)}, {"pmemo", w.memo},
                {"pdp", w.downpayment}, {"pjournal", w.journalid}, {"pdue", datevalue(w.duedate)},
                {"paccepted", w.accepted ? 1 : 0}, {"pkind", w.kind}, {"ppaytype", w.paymenttype},
                {"pref", w.refpayment}, {"pcurr", w.currtrans}, {"prated", w.ratedefault},
                {"prateu", w.rateused}, {"pucreate", w.usercreate}, {"puedit", w.useredit}};
            for (const auto &[name, value] : binds)
                q.setParam(L(name), value);
            // Only the update statement has this parameter.
            if (w.id != 0)
                q.setParam(QStringLiteral("pid"), w.id);
            q.execSql();
            // MySQL keeps the last insert id per connection, so it has to be read on this
            // connection right after the insert.
            if (w.id == 0) {
                kit::SqlQuery last(QStringLiteral("sqllastid"), conn_, trans_);
                last.setSql(QStringLiteral("select last_insert_id()"));
                last.open();
                w.id = last.field(0)->asLargeInt();
            }
            // The flag is set after the commit returns. A commit that throws goes to the handlers
            // below with the flag still false.
            guard.commit();
            saved = true;
        } catch (const kit::DatabaseError &e) {
            // The guard is already destroyed when this handler runs, so the number goes back after
            // the transaction has ended. An error while giving it back is swallowed, so that the
            // database error is the one retried or reported.
            if (drawn > 0)
                try {
                    counter_->giveback(division, *documentkind(QStringLiteral("journalentryidno")), drawn);
                } catch (const std::exception &) {
                }
            // Going on runs the whole save again, with the lock, the conflict check and the number
            // drawn afresh.
            if (retry.again(e))
                continue;
            return refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(e.what()));
        } catch (const std::exception &e) {
            // the journal number could not be drawn: nothing was written
            return refuse(QStringLiteral("str_transid"), QString::fromUtf8(e.what()));
        }
        break;
    }
    if (!saved) {
        if (drawn > 0)
            try {
                counter_->giveback(division, *documentkind(QStringLiteral("journalentryidno")), drawn);
            } catch (const std::exception &) {
            }
        return false;
    }
    // Hands the caller the new id, the journal number, the payment kind and the user names that
    // the save filled in.
    r = w;
    return true;
}

// Deletes an open reservation together with its journal lines. Only the reservation's own row is
// locked, since freeing a span cannot collide with another one. The journal number is not given
// back.
bool treservations::remove(qint64 id)
{
    message_.clear();
    error_.clear();
    kit::SaveRetry retry(*conn_);
    for (;;) {
        retry.begin();
        try {
            kit::SaveGuard guard(*trans_);
            kit::SqlQuery lock(QStringLiteral("sqlreservation"), conn_, trans_);
            lock.setSql(QStringLiteral("select journalid,done from productrentreserv where id=:pid for update"));
            lock.setParam(QStringLiteral("pid"), id);
            lock.open();
            // A row already deleted and one already done get the same refusal. Returning here
            // leaves the guard uncommitted.
            if (lock.isEmpty() || lock.field(1)->asInteger() != 0)
                return refuse(QStringLiteral("str_rentitemtaken"), QString::number(id));
            const QString journal = lock.field(0)->asString();
            // The number is empty when no down payment was ever saved, and then there is no entry
            // to remove.
            if (!journal.isEmpty())
                removejournal(*conn_, journal);
            kit::SqlQuery d(QStringLiteral("sqlreservation"), conn_, trans_);
            d.setSql(QStringLiteral("delete from productrentreserv where id=:id"));
            d.setParam(QStringLiteral("id"), id);
            d.execSql();
            guard.commit();
            return true;
        } catch (const kit::DatabaseError &e) {
            if (retry.again(e))
                continue;
            return refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(e.what()));
        }
    }
}

} // namespace rental
