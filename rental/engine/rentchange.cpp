// The rental desk's changes to a running rent: edit, cancel and move, and
// the execution of a reservation into a rent. Each is one save guard with
// the item claimed (locked, its state and order checked) before anything is
// written; the order goes through the start-rent sales module; commands of
// the items run after the commit.
#include "rental/engine/deskrules.h"
#include "rental/engine/rentdesk.h"
#include "rental/engine/reservation.h"

#include "ledger/journal/journallines.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/saveretry.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "sales/engine/fieldvalues.h"

#include <cmath>

namespace rental {

namespace {

using salesfields::num;
using salesfields::setfield;
using salesfields::str;

QString L(const char *s) { return QString::fromLatin1(s); }

// Returns what execSql reports, which the claiming updates compare with 1 to learn whether they
// got their row. preparemove passes no transaction, since it writes before a save guard exists;
// the callers inside a guard pass trans_.
qint64 exec(kit::tmysqlconnection *c, kit::SqlTransaction *t, const QString &sql, const QVariantMap &binds)
{
    kit::SqlQuery q(QStringLiteral("sqlrentwrite"), c, t);
    q.setSql(sql);
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.setParam(it.key(), it.value());
    return q.execSql();
}

QString memotext(const QDateTime &start, const QDateTime &end)
{
    const QString f = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    return QStringLiteral("Start: ") + start.toString(f) + QStringLiteral(" End: ") + end.toString(f);
}

// An invalid moment becomes an empty QVariant, so that an item without a start, end or due date is
// written without one instead of with a malformed date.
QVariant dtvalue(const QDateTime &d) { return d.isValid() ? QVariant(d) : QVariant(); }
QVariant dvalue(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); }

// A number as the dialog's fields show it in the audit text.
QString numtext(double v) { return QString::number(v, 'g', 15); }

// The rent's running line in its order (rentorderlinepricesql): its key,
// price, percent text and value discount per unit.
struct tline {
    // When false, the other members keep their zeros and empty text. prepareedit and preparemove
    // test it before copying the price; cancelrent logs the zeros as they are.
    bool found = false;
    qint64 transid = 0;
    double price = 0, valuedisc = 0;
    QString percentdisc;
};

tline orderline(kit::tmysqlconnection *c, kit::SqlTransaction *t, const QString &salesid, const QString &productid)
{
    kit::SqlQuery q(QStringLiteral("sqlsalesdetail"), c, t);
    q.setSql(rentorderlinepricesql());
    q.setParam(QStringLiteral("pid"), salesid);
    q.setParam(QStringLiteral("pproductid"), productid);
    q.open();
    tline l;
    if (q.isEmpty())
        return l;
    l.found = true;
    l.transid = q.fieldByName(L("transid"))->asLargeInt();
    l.price = q.fieldByName(L("price"))->asFloat();
    l.percentdisc = q.fieldByName(L("percentdisc"))->asString();
    const double qty = q.fieldByName(L("salesqty"))->asFloat();
    const double valuedisc = q.fieldByName(L("valuedisc"))->asFloat();
    // The order line stores the discount for its whole quantity, while the dialogs work per unit:
    // 30 on a quantity of 3 gives 10. With no quantity the stored value is kept, which avoids
    // dividing by zero.
    l.valuedisc = qty > 0 ? valuedisc / qty : valuedisc;
    return l;
}

// Moves the order's lines to the rent's running line; false when it has none.
bool locaterunning(kit::DataSet *lines, const tline &running)
{
    // Testing found first matters: without it, a missing line would be searched as transid 0.
    return running.found && lines->locate(QStringLiteral("transid"), running.transid);
}

// The item's row locked; false when it is no longer the running rent read.
bool lockrunning(kit::tmysqlconnection *c, kit::SqlTransaction *t, const trentitem &read)
{
    kit::SqlQuery lock(QStringLiteral("sqllockitem"), c, t);
    lock.setSql(QStringLiteral("select status,salesid from rentproduct where id=:pid for update"));
    lock.setParam(QStringLiteral("pid"), read.id);
    lock.open();
    // Status alone is not enough. Between the first read and this lock the item may have been
    // given back and rented again, which is status 1 once more but under another order number. The
    // row lock then lasts until the transaction ends, so the later updates can name the row by id
    // only.
    return !lock.isEmpty() && lock.field(0)->asInteger() == 1 && lock.field(1)->asString() == read.salesid;
}

// Rounds halves to the even number under the default rounding mode: 10.5 gives 10 and 11.5 gives
// 12.
double roundeven(double v) { return std::nearbyint(v); }

} // namespace

// ---- edit ----------------------------------------------------------------

std::optional<trentedit> trentdesk::prepareedit(const QString &itemid)
{
    // Only reads: nothing is locked while the dialog is open. applyedit therefore reads the item
    // again and checks it under a lock before it writes.
    message_.clear();
    error_.clear();
    const tsalescontext &c = orders_->context();
    // An unset right function counts as no right, so a context without one refuses the edit.
    if (!(c.right && c.right(QStringLiteral("057006")).toBool())) {
        refuse(QStringLiteral("str_accessdenied"));
        return std::nullopt;
    }
    const auto item = readrentitem(conn_, itemid);
    if (!item || item->status != 1) {
        refuse(QStringLiteral("str_rentitemtaken"), itemid);
        return std::nullopt;
    }
    const trentgroup group = readrentgroup(conn_, item->groupid);
    trentedit e;
    trentstart &s = e.rent;
    s.itemid = item->id;
    s.division = division;
    s.transid = item->salesid;
    s.customerid = item->customerid;
    s.customerguide = item->customerguide;
    s.salesmanid = item->salesmanid;
    s.starttime = item->starttime;
    s.endtime = item->endtime;
    // The duration is worked out from the stored start and end, not taken from the item's
    // delaytime column, so the dialog agrees with the times it shows.
    const tbilledtime d = delayfromtimes(group.mainunit, item->starttime, item->endtime);
    s.delay = d.delaytime;
    s.remain = d.remainingtime;
    s.unlimited = item->unlimited;
    s.downpayment = item->downpayment;
    s.paymenttype = item->paymenttype;
    s.duedate = item->paymentduedate;
    s.accepted = item->paymentaccepted;
    s.refpayment = item->refpayment;
    s.person = item->person;
    {
        // The currency and rates belong to the rent's order, so an edit keeps the rates the rent
        // was made with. Only when the order gives no row does the default currency stand in, and
        // then the rates keep their initial values.
        kit::SqlQuery q(QStringLiteral("sqlcheckprice2"), conn_);
        q.setSql(rentordercurrencysql());
        q.setParam(QStringLiteral("pid"), item->salesid);
        q.open();
        if (!q.isEmpty()) {
            s.currency = q.fieldByName(L("currtrans"))->asString();
            s.ratedefault = q.fieldByName(L("ratedefault"))->asFloat();
            s.rateused = q.fieldByName(L("rateused"))->asFloat();
        } else {
            s.currency = c.defcurrency;
        }
    }
    const tline l = orderline(conn_, nullptr, item->salesid, item->productid);
    if (l.found) {
        s.price = l.price;
        s.percentdisc = l.percentdisc;
        s.valuedisc = l.valuedisc;
    }
    // The old values are turned into text now, before the dialog changes e.rent. applyedit logs
    // this copy, so the audit row tells what the rent was before the edit.
    e.before = {s.transid, item->id, s.customerid, numtext(s.delay), numtext(s.remain), numtext(s.price),
                s.percentdisc, numtext(s.valuedisc), numtext(s.downpayment), QString::number(s.paymenttype)};
    return e;
}

std::optional<treservedinterval> trentdesk::editconflict(const trentedit &e)
{
    // Compares the edited times with the reservations held for the same item. applyedit doesn't
    // make this comparison, so the caller has to ask here before saving.
    return reservedconflict(reservedtext(e.rent.starttime), reservedtext(e.rent.endtime),
                            reservedintervals(conn_, e.rent.itemid), townrows{0, true});
}

// Saves the edited rent in one transaction: the item is locked, its order rewritten through the
// sales module, then the item row, the guide and the audit row follow, and commit comes last. The
// early returns inside the loop all leave before commit. The order goes first because the sales
// module may refuse a customer, salesman or product, and then the item row has not been touched.
bool trentdesk::applyedit(const trentedit &e)
{
    message_.clear();
    error_.clear();
    const trentstart &s = e.rent;
    // Read once, outside the loop. Each attempt compares the locked row with this copy, so a retry
    // can't carry on with a rent that has meanwhile become a different one.
    const auto read = readrentitem(conn_, s.itemid);
    if (!read || read->status != 1)
        return refuse(QStringLiteral("str_rentitemtaken"), s.itemid);
    const trentgroup group = readrentgroup(conn_, read->groupid);
    const double qty = getqty(group.mainunit, s.delay, s.remain);
    kit::SaveRetry retry(*conn_);
    // One turn is one complete attempt. The messages are cleared at the top so that the text of a
    // failed attempt does not survive into one that succeeds.
    for (;;) {
        message_.clear();
        error_.clear();
        retry.begin();
        try {
            kit::SaveGuard guard(*trans_);
            if (!lockrunning(conn_, trans_, *read))
                return refuse(QStringLiteral("str_rentitemtaken"), read->id);
            tsalesdocmodule &o = *orders_;
            // the order keeps its number: the rent's, not a typed one
            if (!o.opendocument(read->salesid))
                return refuse(QStringLiteral("str_notfound"), read->salesid);
            o.startedit();
            kit::DataSet *h = o.sqlsales;
            h->edit();
            setfield(h, "salesdate", s.starttime.date());
            setfield(h, "salestime", s.starttime.time());
            // Division, customer and salesman go through the module's own entry methods, not just
            // setfield, so that its checks can refuse them. The field is set first where the
            // method takes no value, as entercustomer and entersalesman then have only the header
            // to work on.
            if (o.choosedivision(division) != tentry::ok)
                return refuse(o.message());
            setfield(h, "currtrans", s.currency);
            o.setrates(s.ratedefault, s.rateused);
            setfield(h, "customerid", s.customerid);
            if (o.entercustomer() != tentry::ok)
                return refuse(o.message().isEmpty() ? QStringLiteral("str_notfound") : o.message(), s.customerid);
            setfield(h, "salesmanid", s.salesmanid);
            if (o.entersalesman() != tentry::ok)
                return refuse(QStringLiteral("str_notfound"), s.salesmanid);
            kit::DataSet *d = o.sqlsalesdetail;
            // The rent's existing line is changed in place, and its product is left alone because
            // an edit never changes the item. Only when the order has no such line is a new one
            // made, and that one needs its product checked and entered first.
            if (locaterunning(d, orderline(conn_, trans_, read->salesid, read->productid))) {
                d->edit();
            } else {
                o.newline();
                QString code = read->productid;
                if (o.checkproduct(code) != tentry::ok || o.enterproduct(code) != tentry::ok)
                    return refuse(QStringLiteral("str_productnotfound"), read->productid);
            }
            if (!read->productmainunit.isEmpty())
                o.enterunit(read->productmainunit);
            // The discount is turned back from per unit to the whole line, the reverse of
            // orderline: 3 units at 10 off pass 30.
            o.enterrentamounts(qty, s.price, s.percentdisc, qty * s.valuedisc);
            setfield(d, "memo", memotext(s.starttime, s.endtime));
            if (!o.postline())
                return refuse(o.message().isEmpty() ? QStringLiteral("str_product") : o.message());
            kit::DataSet *p = o.sqlpaymentdetail;
            // An existing payment is edited even when the down payment is now 0, otherwise the old
            // amount would stay on the order. A new payment row is made only for an amount above
            // 0. Only the first payment row is touched.
            const bool haspayment = p->active() && !p->isEmpty();
            if (haspayment || s.downpayment > 0) {
                if (haspayment) {
                    p->first();
                    p->edit();
                } else {
                    o.newpayment();
                }
                setfield(p, "paymenttype", s.paymenttype);
                o.enterpaymenttype();
                setfield(p, "debit", s.downpayment);
                setfield(p, "accepted", s.accepted ? 1 : 0);
                setfield(p, "refpayment", s.refpayment);
                setfield(p, "duedate", dvalue(s.duedate));
                p->post();
            }
            // No refuse here: the message stays as saveorder left it.
            if (!saveorder())
                return false;
            // The order number is not among the columns, as the rent stays on its order. The id
            // alone is enough in the condition, since lockrunning holds the row and has confirmed
            // its state.
            exec(conn_, trans_,
                 QStringLiteral("update rentproduct set status=1,customerid=:pcustomerid,customerguide=:pguide,"
                                "salesmanid=:psalesman,starttime=:pstart,endtime=:pend,delaytime=:pdelay,"
                                "remainingtime=:premain,downpayment=:pdp,paymenttype=:ppaytype,unlimited=:punlimited,"
                                "paymentduedate=:pduedate,paymentaccepted=:paccepted,refpayment=:pref,"
                                "person=:pperson where id=:pid"),
                 {{L("pcustomerid"), s.customerid}, {L("pguide"), s.customerguide}, {L("psalesman"), s.salesmanid},
                  {L("pstart"), dtvalue(s.starttime)}, {L("pend"), dtvalue(s.endtime)}, {L("pdelay"), s.delay},
                  {L("premain"), s.remain}, {L("pdp"), s.downpayment}, {L("ppaytype"), s.paymenttype},
                  {L("punlimited"), s.unlimited ? 1 : 0}, {L("pduedate"), dvalue(s.duedate)},
                  {L("paccepted"), s.accepted ? 1 : 0}, {L("pref"), s.refpayment}, {L("pperson"), s.person},
                  {L("pid"), read->id}});
            if (!s.customerguide.isEmpty())
                exec(conn_, trans_, QStringLiteral("update customerguide set customerid=:pcustomerid where id=:pid"),
                     {{L("pcustomerid"), s.customerid}, {L("pid"), s.customerguide}});
            // Written through the same transaction as the change, so neither can be stored without
            // the other.
            writeLogRow(makeLogRow(userid_, rentLogSummary(LogAction::Edit, e.before), logkind::rental), conn_,
                        trans_);
            guard.commit();
            return true;
        } catch (const kit::DatabaseError &ex) {
            // Only database errors may be worth another attempt, and the retry object decides
            // that. When it agrees, the whole save starts over, including the lock; otherwise the
            // error text goes into the refusal. Other exceptions in the handler below are never
            // retried.
            if (retry.again(ex))
                continue;
            return refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(ex.what()));
        } catch (const std::exception &ex) {
            return refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(ex.what()));
        }
    }
}

// ---- cancel --------------------------------------------------------------

bool trentdesk::cancelrent(const QString &itemid)
{
    // Takes a running rent back as if it had not been made: the order is deleted, the item freed,
    // the guide released and the old rent logged, all in one transaction. The item's command
    // follows once that is committed.
    message_.clear();
    error_.clear();
    const tsalescontext &c = orders_->context();
    if (!(c.right && c.right(QStringLiteral("057007")).toBool()))
        return refuse(QStringLiteral("str_accessdenied"));
    const auto read = readrentitem(conn_, itemid);
    if (!read || read->status != 1)
        return refuse(QStringLiteral("str_rentitemtaken"), itemid);
    const trentgroup group = readrentgroup(conn_, read->groupid);
    // the log names the rent cancelled, as its order line and times hold it
    const tbilledtime d = delayfromtimes(group.mainunit, read->starttime, read->endtime);
    // Has to be read before the loop, because deleting the order removes the line that holds the
    // price and discount.
    const tline l = orderline(conn_, nullptr, read->salesid, read->productid);
    const RentLogEntry entry{read->salesid,   read->id,        read->customerid,       numtext(d.delaytime),
                             numtext(d.remainingtime), numtext(l.price), l.percentdisc, numtext(l.valuedisc),
                             numtext(read->downpayment), QString::number(read->paymenttype)};
    kit::SaveRetry retry(*conn_);
    for (;;) {
        message_.clear();
        error_.clear();
        retry.begin();
        try {
            kit::SaveGuard guard(*trans_);
            if (!lockrunning(conn_, trans_, *read))
                return refuse(QStringLiteral("str_rentitemtaken"), read->id);
            tsalesdocmodule &o = *orders_;
            // A rent whose order number is empty or whose order can't be opened is still
            // cancelled; there is just no document to delete. A refusal by the module to delete an
            // order that does exist stops the whole cancel, so the item stays rented.
            if (!read->salesid.isEmpty() && o.opendocument(read->salesid) && !o.sqlsales->isEmpty()) {
                if (!o.deletedocument(QString()))
                    return refuse(o.message().isEmpty() ? QStringLiteral("str_rollbackmsg") : o.message(),
                                  o.error());
            }
            exec(conn_, trans_,
                 QStringLiteral("update rentproduct set status=0,customerid='',salesmanid='',starttime=null,"
                                "endtime=null,delaytime=0,remainingtime=0,downpayment=0 where id=:pid"),
                 {{L("pid"), read->id}});
            // The guide was tied to this customer by the rent; clearing the customer makes the
            // guide available again.
            if (!read->customerguide.isEmpty())
                exec(conn_, trans_, QStringLiteral("update customerguide set customerid='' where id=:pid"),
                     {{L("pid"), read->customerguide}});
            writeLogRow(makeLogRow(userid_, rentLogSummary(LogAction::Delete, entry), logkind::rental), conn_,
                        trans_);
            guard.commit();
            break;
        } catch (const kit::DatabaseError &ex) {
            if (retry.again(ex))
                continue;
            return refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(ex.what()));
        } catch (const std::exception &ex) {
            return refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(ex.what()));
        }
    }
    // Runs after the loop because a started program can't be rolled back, and a repeated attempt
    // would start it again. It gets the item as read before the cancel, so the customer and times
    // of the ended rent are still there, with state 0 as the new one.
    runcommand(*read, 0, true);
    return true;
}

// ---- move ----------------------------------------------------------------

bool trentdesk::sameprice(double price1, double valuedisc1, double price2, double valuedisc2)
{
    // Compares whole amounts, so differences in the decimals don't count: 99.6 and 100.4 both
    // round to 100 and are the same price. applymove uses the answer to choose between turning the
    // order line over and splitting it in two.
    return roundeven(price1) == roundeven(price2) && roundeven(valuedisc1) == roundeven(valuedisc2);
}

std::optional<trentmove> trentdesk::preparemove(const QString &itemid)
{
    // Collects what the move dialog shows of the running rent. The target side is filled later by
    // pricemove, once an item has been chosen, and applymove takes the completed structure.
    message_.clear();
    error_.clear();
    const tsalescontext &c = orders_->context();
    if (!(c.right && c.right(QStringLiteral("057011")).toBool())) {
        refuse(QStringLiteral("str_accessdenied"));
        return std::nullopt;
    }
    auto item = readrentitem(conn_, itemid);
    if (!item || item->status != 1) {
        refuse(QStringLiteral("str_rentitemtaken"), itemid);
        return std::nullopt;
    }
    if (item->unlimited) {
        // an open-ended rent is shown up to now
        item->endtime = now();
        // Stored right away, without a transaction, so that reads of the item from here on see the
        // same end as this dialog. The status condition keeps the update off an item whose rent
        // has ended since it was read.
        exec(conn_, nullptr, QStringLiteral("update rentproduct set endtime=:pend where id=:pid and status=1"),
             {{L("pend"), item->endtime}, {L("pid"), item->id}});
    }
    const trentgroup group = readrentgroup(conn_, item->groupid);
    trentmove m;
    m.itemid = item->id;
    m.salesid = item->salesid;
    m.downpayment = item->downpayment;
    m.paymenttype = item->paymenttype;
    m.unlimited = item->unlimited;
    const tbilledtime d = delayfromtimes(group.mainunit, item->starttime, item->endtime);
    m.delay = d.delaytime;
    m.remain = d.remainingtime;
    {
        kit::SqlQuery q(QStringLiteral("sqlcheckprice2"), conn_);
        q.setSql(rentordercurrencysql());
        q.setParam(QStringLiteral("pid"), item->salesid);
        q.open();
        // As in prepareedit, the order's own currency and rates are used, so that the target is
        // priced on the same footing as the rent being moved.
        m.currency = q.isEmpty() ? c.defcurrency : q.fieldByName(L("currtrans"))->asString();
        if (!q.isEmpty()) {
            m.ratedefault = q.fieldByName(L("ratedefault"))->asFloat();
            m.rateused = q.fieldByName(L("rateused"))->asFloat();
        }
    }
    // Today's list price of the current item, for comparison in the dialog. What the rent is
    // really charged comes from the order line below.
    if (const auto p = pricenow(*item, pricefactorof(m.ratedefault, m.rateused)))
        m.origprice1 = p->origprice;
    const tline l = orderline(conn_, nullptr, item->salesid, item->productid);
    if (l.found) {
        m.price1 = l.price;
        m.percentdisc1 = l.percentdisc;
        m.valuedisc1 = l.valuedisc;
    }
    // The dialog starts with targets from the item's own group; pricemove sets the group of the
    // item finally chosen.
    m.targetgroup = item->groupid;
    return m;
}

QStringList trentdesk::freetargets(const QString &groupid, const QString &exceptitem)
{
    kit::SqlQuery q(QStringLiteral("sqlproduct2"), conn_);
    // The list is only a snapshot. A target may be taken while the dialog is open, which is why
    // applymove claims it again.
    q.setSql(QStringLiteral("select id from rentproduct where status=0 and id<>:pid and groupid=:pgroupid order by id"));
    q.setParam(QStringLiteral("pid"), exceptitem);
    q.setParam(QStringLiteral("pgroupid"), groupid);
    q.open();
    QStringList ids;
    for (q.first(); !q.eof(); q.next())
        ids << q.field(0)->asString();
    return ids;
}

// Fills the target half of m with the price the running customer would pay for the chosen item. It
// writes nothing to the database, and after a refusal m is unchanged.
bool trentdesk::pricemove(trentmove &m, const QString &targetid)
{
    const auto a = readrentitem(conn_, m.itemid);
    auto b = readrentitem(conn_, targetid);
    if (!a || !b || b->status != 0 || b->id == a->id)
        return refuse(QStringLiteral("str_rentitemtaken"), targetid);
    const trentgroup group = readrentgroup(conn_, b->groupid);
    // An open-ended rent has no booked duration, so it is priced as one unit. A booked one is
    // counted in the target group's main unit, which may differ from that of the current group.
    const double qty = m.unlimited ? getqty(group.mainunit, 1, m.remain) : getqty(group.mainunit, m.delay, m.remain);
    // A free item has no customer, so the running rent's customer, price level and discount rules
    // are lent to this local copy. Without them the price would ignore what the customer is
    // entitled to.
    b->customerid = a->customerid;
    b->pricelevel = a->pricelevel;
    b->salesdiscrules = a->salesdiscrules;
    const auto p = pricenow(*b, pricefactorof(m.ratedefault, m.rateused), qty, a->salesmanid);
    if (!p || !p->priced)
        return refuse(QStringLiteral("str_productnotfound"), b->productid);
    m.targetid = b->id;
    m.targetgroup = b->groupid;
    m.origprice = p->origprice;
    m.price = p->price;
    m.percentdisc = p->percentdisc;
    m.valuedisc = p->valuedisc;
    if (!b->defcustomerguide.isEmpty())
        m.targetguide = b->defcustomerguide;
    return true;
}

// Moves a running rent to a free item in one transaction. In order: claim the target, lock the
// source, close the source's order line if the price changes, empty the source row, fill the
// target row, then give the order its line for the target, log and commit. Expects m as
// preparemove and pricemove filled it.
bool trentdesk::applymove(const trentmove &m)
{
    message_.clear();
    error_.clear();
    if (m.targetid.trimmed().isEmpty())
        return refuse(QStringLiteral("str_notfound"));
    const auto read = readrentitem(conn_, m.itemid);
    // The order number must still be the one preparemove saw. If the item was given back and
    // rented to someone else while the dialog was open, the prices in m belong to another rent.
    if (!read || read->status != 1 || read->salesid != m.salesid)
        return refuse(QStringLiteral("str_rentitemtaken"), m.itemid);
    const auto target = readrentitem(conn_, m.targetid);
    if (!target)
        return refuse(QStringLiteral("str_notfound"), m.targetid);
    const trentgroup groupA = readrentgroup(conn_, read->groupid);
    const trentgroup groupB = readrentgroup(conn_, target->groupid);
    // True means one order line serves the whole rent and merely changes its product. False means
    // two lines, one per item, each with its own price.
    const bool same = sameprice(m.price1, m.valuedisc1, m.price, m.valuedisc);
    kit::SaveRetry retry(*conn_);
    std::vector<std::pair<trentitem, int>> commands;
    for (;;) {
        message_.clear();
        error_.clear();
        // Entries from an attempt that was rolled back must go, or the items' commands would be
        // run twice.
        commands.clear();
        retry.begin();
        try {
            kit::SaveGuard guard(*trans_);
            // the target first, while it is free: taken meanwhile, refused naming it
            const qint64 claimed =
                exec(conn_, trans_, QStringLiteral("update rentproduct set status=1 where id=:pid and status=0"),
                     {{L("pid"), m.targetid}});
            if (claimed != 1)
                return refuse(QStringLiteral("str_rentitemtaken"), m.targetid);
            if (!lockrunning(conn_, trans_, *read))
                return refuse(QStringLiteral("str_rentitemtaken"), read->id);
            // Taken once per attempt and used for both the end of the old line and the start of
            // the new one, so the two meet without a gap or overlap.
            const QDateTime at = now();
            trentitem a = *read;
            tsalesdocmodule &o = *orders_;
            QDateTime newstart, newend;
            // With an equal price there is nothing to split, so the target takes over the original
            // start and end and the rent looks as if it had run there from the beginning.
            if (same) {
                newstart = a.starttime;
                newend = a.endtime;
            } else if (a.unlimited) {
                // the open-ended rent's line takes its final charge now
                QString drawn;
                qint64 drawncounter = 0;
                if (updateinside(a, groupA, true, commands, drawn, drawncounter) == trentupdate::failed)
                    return false;
                // updateinside may have queued commands for the source; they are dropped because
                // the move queues its own pair after the commit.
                commands.clear();
                newstart = at;
                newend = at;
            } else {
                // A booked rent's line is closed at now: its time up to now
                // only, and never past its booked end (a rent whose end has
                // passed before the desk paused it leaves the target no time).
                const QDateTime upto = a.endtime.isValid() && a.endtime < at ? a.endtime : at;
                if (o.opendocument(a.salesid)) {
                    o.startedit();
                    o.sqlsales->edit();
                    kit::DataSet *d = o.sqlsalesdetail;
                    if (locaterunning(d, orderline(conn_, trans_, a.salesid, a.productid))) {
                        const tbilledtime used = delayfromtimes(groupA.mainunit, a.starttime, upto);
                        const double q = getqty(groupA.mainunit, used.delaytime, used.remainingtime);
                        d->edit();
                        // The line's price and percent text stay as they are; only the quantity
                        // changes. Its stored discount covers the old quantity, so it is first
                        // brought down to one unit and then multiplied up: 40 on 4 units becomes
                        // 20 on 2. A line without quantity gets no discount, which avoids a
                        // division by zero.
                        o.enterrentamounts(q, num(d, "price"), str(d, "percentdisc"),
                                           q * (num(d, "salesqty") > 0 ? num(d, "valuedisc") / num(d, "salesqty")
                                                                       : 0));
                        setfield(d, "memo", memotext(a.starttime, upto));
                        if (!o.postline())
                            return refuse(o.message().isEmpty() ? QStringLiteral("str_product") : o.message());
                        if (!saveorder())
                            return false;
                    }
                }
                // Continuing the example, the target gets 12:00 to 14:00. If the booked end has
                // passed, start and end are both the present moment, and that equality tells the
                // order step below that there is no time left to charge.
                newstart = at;
                newend = a.endtime.isValid() && a.endtime > at ? a.endtime : at;
            }
            // A leaves the rent, its guide released when B does not take it
            exec(conn_, trans_,
                 QStringLiteral("update rentproduct set salesid='',customerid='',customerguide='',salesmanid='',"
                                "downpayment=0,delaytime=0,remainingtime=0,starttime=null,endtime=null,"
                                "status=:pstatus,unlimited=0 where id=:pid"),
                 {{L("pstatus"), groupA.defcheckoutstatus}, {L("pid"), a.id}});
            // When both items share the same guide, clearing it here would only take it from the
            // customer who goes on with it.
            if (!a.customerguide.isEmpty() && a.customerguide != m.targetguide)
                exec(conn_, trans_, QStringLiteral("update customerguide set customerid='' where id=:pid"),
                     {{L("pid"), a.customerguide}});
            // The target row gets the source's order, customer, payment and duration; only the
            // times and the guide differ. It matches on id alone because the claim above already
            // holds the row.
            exec(conn_, trans_,
                 QStringLiteral("update rentproduct set salesid=:psalesid,customerid=:pcustomerid,salesmanid=:psalesman,"
                                "downpayment=:pdp,delaytime=:pdelay,remainingtime=:premain,unlimited=:punlimited,"
                                "starttime=:pstart,endtime=:pend,status=1,customerguide=:pguide,paymenttype=:ppaytype,"
                                "paymentduedate=:pduedate,paymentaccepted=:paccepted,refpayment=:pref,person=:pperson "
                                "where id=:pid"),
                 {{L("psalesid"), a.salesid}, {L("pcustomerid"), a.customerid}, {L("psalesman"), a.salesmanid},
                  {L("pdp"), a.downpayment}, {L("pdelay"), a.delaytime}, {L("premain"), a.remainingtime},
                  {L("punlimited"), a.unlimited ? 1 : 0}, {L("pstart"), dtvalue(newstart)},
                  {L("pend"), dtvalue(newend)}, {L("pguide"), m.targetguide}, {L("ppaytype"), a.paymenttype},
                  {L("pduedate"), dvalue(a.paymentduedate)}, {L("paccepted"), a.paymentaccepted ? 1 : 0},
                  {L("pref"), a.refpayment}, {L("pperson"), a.person}, {L("pid"), m.targetid}});
            if (!m.targetguide.isEmpty())
                exec(conn_, trans_, QStringLiteral("update customerguide set customerid=:pcustomerid where id=:pid"),
                     {{L("pcustomerid"), a.customerid}, {L("pid"), m.targetguide}});
            // the order: A's line turned over to B, or B's line from now to
            // A's end (none when no booked time is left)
            const bool targetline = same || a.unlimited || newend > newstart;
            // Opened here even if the old line was just closed, so that the work goes on from the
            // order as that step saved it.
            if (targetline && !o.opendocument(a.salesid))
                return refuse(QStringLiteral("str_notfound"), a.salesid);
            if (targetline) {
                o.startedit();
                o.sqlsales->edit();
                kit::DataSet *d = o.sqlsalesdetail;
                // Only the equal-price case reuses the source's line. In the other cases that line
                // has been closed with its own charge and must stay, so the target gets a new one.
                // If the expected line is not found, a new one is made as well.
                if (same && locaterunning(d, orderline(conn_, trans_, a.salesid, a.productid))) {
                    d->edit();
                } else {
                    o.newline();
                }
                // Done for a reused line too, since that one still names the source's product. The
                // code is passed as a copy because target is const and the entry methods take a
                // changeable string.
                QString code = target->productid;
                if (o.checkproduct(code) != tentry::ok || o.enterproduct(code) != tentry::ok)
                    return refuse(QStringLiteral("str_productnotfound"), target->productid);
                if (!target->productmainunit.isEmpty())
                    o.enterunit(target->productmainunit);
                // An open-ended rent begins with a quantity of 1. A booked one is measured from
                // its new start to its end in the target group's unit, so the quantity can differ
                // from what the source's group would give for the same time.
                double qty = 1;
                if (!a.unlimited) {
                    const tbilledtime span = delayfromtimes(groupB.mainunit, newstart, newend);
                    qty = getqty(groupB.mainunit, span.delaytime, span.remainingtime);
                }
                // Price and discount are those pricemove settled and the dialog showed, not worked
                // out again, so the customer is charged what was agreed.
                o.enterrentamounts(qty, m.price, m.percentdisc, qty * m.valuedisc);
                setfield(d, "memo", memotext(newstart, newend));
                if (!o.postline())
                    return refuse(o.message().isEmpty() ? QStringLiteral("str_product") : o.message());
                if (!saveorder())
                    return false;
            }
            // Records both items with the price and discount before and after, so the move can be
            // followed from the log although the source row has been emptied.
            const RentLogSwitch sw{a.salesid,
                                   a.id,
                                   m.targetid,
                                   numtext(m.delay),
                                   numtext(m.remain),
                                   numtext(m.price1),
                                   numtext(m.price),
                                   m.percentdisc1,
                                   m.percentdisc,
                                   numtext(m.valuedisc1),
                                   numtext(m.valuedisc),
                                   numtext(a.downpayment),
                                   QString::number(a.paymenttype)};
            writeLogRow(makeLogRow(userid_, rentSwitchSummary(sw), logkind::rental), conn_, trans_);
            guard.commit();
            // target was read before the move and is free there, so the customer's name and the
            // new end are added for its command. Both items get the same end. The source's command
            // is told state 0, whatever state its group gave the row.
            trentitem b = *target;
            b.customername = a.customername;
            b.endtime = newend;
            a.endtime = newend;
            commands.push_back({a, 0});
            commands.push_back({b, 1});
            break;
        } catch (const kit::DatabaseError &ex) {
            if (retry.again(ex))
                continue;
            return refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(ex.what()));
        } catch (const std::exception &ex) {
            return refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(ex.what()));
        }
    }
    // Reached only through the break after commit, source first and then target.
    for (const auto &[item, status] : commands)
        runcommand(item, status, true);
    return true;
}

// ---- execution of a reservation ------------------------------------------

std::optional<trentstart> trentdesk::prepareexecution(qint64 reservationid)
{
    // Turns an open reservation into the values of the start dialog. A finished reservation or an
    // item that is not free gives nothing and sets no message, so the caller can tell it from a
    // refusal only by the empty message.
    message_.clear();
    error_.clear();
    const auto r = readreservation(conn_, reservationid);
    if (!r || r->done != 0)
        return std::nullopt;
    const auto item = readrentitem(conn_, r->productrentid);
    if (!item || item->status != 0)
        return std::nullopt; // in use: nothing happens
    // Builds the usual start first, then lays the reservation's values over it. What the
    // reservation does not hold keeps the start's own values.
    auto s = preparestart(r->productrentid);
    if (!s)
        return std::nullopt;
    const trentgroup group = readrentgroup(conn_, item->groupid);
    const ttimespan span = gettimespan(r->start(), r->end());
    // The reserved span is cut into whole main units and a rest in the next smaller one. A
    // reservation from 10:00 to 12:30 gives 150 and 0 in a minute group, but 2 and 30 in an hour
    // group.
    switch (group.mainunit) {
    case unit_minute: s->delay = static_cast<double>(span.totalminutes); s->remain = 0; break;
    case unit_hour: s->delay = static_cast<double>(span.totalhours); s->remain = span.minutes; break;
    case unit_day: s->delay = static_cast<double>(span.totaldays); s->remain = span.hours; break;
    case unit_month: s->delay = static_cast<double>(span.totalmonths); s->remain = span.days; break;
    case unit_year: s->delay = span.years; s->remain = span.months; break;
    default: break;
    }
    s->customerid = r->customerid;
    s->downpayment = r->downpayment;
    s->accepted = r->accepted;
    s->refpayment = r->refpayment;
    // A reservation without a due date must not wipe out the one preparestart proposed.
    if (r->duedate.isValid())
        s->duedate = r->duedate;
    s->paymenttype = r->paymenttype;
    // Counted from the actual start, not the reserved one: the customer keeps the full duration.
    // With hours as the main and minutes as the remaining unit, 2 and 30 started at 10:10 end at
    // 12:40.
    s->endtime = rentendtime(group, s->starttime, s->delay, s->remain);
    return s;
}

// Starts the rent through applystart and hands it the reservation's part as a function, which
// writes through trans_. Its false return reports that the reservation could not be completed.
bool trentdesk::applyexecution(const trentstart &s, qint64 reservationid)
{
    const auto r = readreservation(conn_, reservationid);
    if (!r || r->done != 0) {
        // The start prepared for the dialog is given up before refusing, since applystart will not
        // be reached.
        cancelstart(s);
        return refuse(QStringLiteral("str_rentitemtaken"), QString::number(reservationid));
    }
    return applystart(s, [&]() {
        // The condition on done lets a reservation be used once only. If another desk has executed
        // it since the read above, no row changes and the count is not 1.
        const qint64 marked = exec(conn_, trans_,
                                   QStringLiteral("update productrentreserv set done=1 where id=:pid and done=0"),
                                   {{L("pid"), reservationid}});
        if (marked != 1)
            return refuse(QStringLiteral("str_rentitemtaken"), QString::number(reservationid));
        // Without an advance no money was booked, so marking the reservation is all there is to
        // do.
        if (r->downpayment <= 0)
            return true;
        // the reservation's advance is taken back off the customer's down
        // payment under the rent's order, mirror of the reservation's lines
        kit::SqlQuery c(QStringLiteral("sqlcustomer2"), conn_, trans_);
        c.setSql(QStringLiteral("select downpaymentacc from customer where id=:pid"));
        c.setParam(QStringLiteral("pid"), r->customerid);
        c.open();
        const QString dpacc = c.isEmpty() ? QString() : c.field(0)->asString();
        kit::SqlQuery p(QStringLiteral("sqlpayments"), conn_, trans_);
        p.setSql(QStringLiteral("select paymentacc from paymenttype where id=:pid"));
        p.setParam(QStringLiteral("pid"), s.paymenttype);
        p.open();
        const QString payacc = p.isEmpty() ? QString() : p.field(0)->asString();
        // Both accounts are required before anything is written to the journal. A missing one
        // names its source: the customer for the down payment account, the payment type for the
        // other.
        if (dpacc.trimmed().isEmpty())
            return refuse(QStringLiteral("str_account"), r->customerid);
        if (payacc.trimmed().isEmpty())
            return refuse(QStringLiteral("str_account"), QString::number(s.paymenttype));
        tjournalheader h;
        // The entry carries the new rent's order number, so it is found with that order. Amount
        // and customer account come from the reservation, the payment type from the start as
        // confirmed.
        h.jtid = s.transid;
        h.jtdate = now();
        h.memo = dpmemo;
        h.division = division;
        h.usercreate = userid_;
        // The same amount stands once in each column, so the entry balances: an advance of 50
        // gives 50 and 0 on the down payment account, 0 and 50 on the payment account.
        writejournal(*conn_, h, {tjournalline{dpacc, r->downpayment, 0}, tjournalline{payacc, 0, r->downpayment}});
        return true;
    });
}

} // namespace rental
