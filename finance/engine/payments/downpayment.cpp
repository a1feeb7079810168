/*
 * Keeps the down payments of customers and suppliers: a document row, its journal lines and the
 * balance a party holds per payment type. Save and remove follow one path inside guardedsave: lock
 * the party, check, measure the lowest running balance, write row and journal, then measure again.
 * If the change leaves later credits without cover, it is refused and the whole transaction rolls
 * back. A constant per side supplies table names, keys, rights and posting direction, so the same
 * code serves both. Only rows with kind=0 are documents here, while the running balance counts
 * rows of every kind.
 */
#include "finance/engine/payments/downpayment.h"

#include "app/balancemodule.h"
#include "finance/engine/payments/bookstatements.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/saveretry.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"

#include <cmath>

// Values are matched by position, so their order must follow the members of the struct. The last
// one is the side the payment account takes when a debit raises the balance: money from a customer
// debits it.
const tdownpaymentside customerdownpayments = {
    "customer down payment",
    true,
    "customerdp",
    "customerid",
    "customer",
    "str_customer",
    "str_customerdp",
    "048",
    logkind::customerdp,
    "customerdpidno",
    "cap_customerdp",
    "transaction/CustomerDP",
    "tfrmcustomerdpfo",
    "frmcustomerdp",
    "customergroup",
    "023001",
    "023002",
    "023003",
    tside::debit,
};

// The mirror of the customer side: a debit here is money paid out, so the payment account is
// credited and the down payment account debited.
const tdownpaymentside supplierdownpayments = {
    "supplier down payment",
    false,
    "supplierdp",
    "supplierid",
    "supplier",
    "str_supplier",
    "str_supplierdp",
    "037",
    logkind::supplierdp,
    "supplierdpidno",
    "cap_supplierdp",
    "transaction/SupplierDP",
    "tfrmsupplierdpfo",
    "frmsupplierdp",
    "suppliergroup",
    "022001",
    "022002",
    "022003",
    tside::credit,
};

namespace {

using namespace paymentbooks;

// Amounts within this of 0 count as 0.
constexpr double tolerance = 0.0001;

tside other(tside s) { return s == tside::debit ? tside::credit : tside::debit; }

} // namespace

// The balance of one party and payment type up to a moment, without the document named by
// leaveout, which save fills with the document's number (id), not its transid. The moment is bound
// as text with no gap between day and hour: 5 March 2024 14:30:00 becomes 2024/03/05143000.
double downpaymentbalance(kit::tmysqlconnection &connection, const tdownpaymentside &side, const QString &party,
                          int paymenttype, const QDateTime &moment, const QString &leaveout)
{
    tstatement s(connection, downpaymentbalancesql(side.table, side.party));
    // past every stored moment: the whole balance
    const QString at =
        moment.isValid() ? moment.toString(QStringLiteral("yyyy/MM/ddHHmmss")) : QStringLiteral("9999/12/31235959");
    kit::SqlQuery &q =
        s.bind("pid", party).bind("pdate", at).bind("ptransid", leaveout).bind("ppayment", paymenttype).open();
    kit::Field *f = q.isEmpty() ? nullptr : q.fieldByName(QStringLiteral("balance"));
    // No row and a null sum both read as a balance of 0.
    return f && !f->isNull() ? f->asFloat() : 0.0;
}

// Each amount above 0 gives two lines with the same converted value on opposite sides, so the
// entry balances. A customer debit of 100 at factor 2 debits the payment account 200 and credits
// the down payment account 200.
std::vector<tjournalline> downpaymentlines(const tdownpaymentside &side, const tdownpayment &d,
                                           const QString &paymentaccount, const QString &downpaymentaccount)
{
    const double f = d.factor();
    std::vector<tjournalline> lines;
    auto pair = [&](double amount, tside paymentside) {
        // Written as a negation so that NaN is skipped along with 0 and negative amounts.
        if (!(amount > 0))
            return;
        const double v = amount * f;
        const tside dpside = other(paymentside);
        lines.push_back(
            {paymentaccount, paymentside == tside::debit ? v : 0.0, paymentside == tside::credit ? v : 0.0});
        lines.push_back({downpaymentaccount, dpside == tside::debit ? v : 0.0, dpside == tside::credit ? v : 0.0});
    };
    pair(d.debit, side.paymentin);
    // A credit gives money back or uses it, so the payment account takes the side opposite to the
    // one it has for a debit.
    pair(d.credit, other(side.paymentin));
    return lines;
}

// The account is trimmed before it is compared, and a blank one is answered with false without
// asking the database.
bool ispartydownpaymentaccount(kit::tmysqlconnection &connection, const QString &account)
{
    if (account.trimmed().isEmpty())
        return false;
    tstatement s(connection, partydownpaymentaccountsql());
    kit::SqlQuery &q = s.bind("pacc", account.trimmed()).open();
    return !q.isEmpty() && q.field(0)->asFloat() > 0;
}

// Keeps a document one-sided while amounts are entered: a debit of 50 beside a credit of 20 gives
// 50 and 0. A debit of 0 leaves the credit alone.
tdownpaymentamounts enterdebit(double debit, double credit)
{
    if (debit > 0)
        return {debit, 0};
    return {debit, credit};
}

// The credit wins over the debit and is capped at what the party held: 80 with 50 before gives 50,
// and a negative balance before gives 0. This only shapes the entry; save checks the credit again
// against a balance it reads under the lock.
tdownpaymentamounts entercredit(double debit, double credit, double before)
{
    if (credit > 0)
        return {0, std::min(credit, std::max(before, 0.0))};
    return {debit, credit};
}

tdownpaymentbook::tdownpaymentbook(const tdownpaymentside &side, kit::tmysqlconnection &connection,
                                   kit::SqlTransaction &transaction, tdownpaymentcontext context)
    : side_(side), conn_(connection), trans_(transaction), ctx_(std::move(context))
{
}

// Returns false so a check can refuse and leave in one statement. Inside guardedsave that false
// also means no commit, so what was written so far is rolled back.
bool tdownpaymentbook::refuse(const QStringList &keys, const QString &detail)
{
    result_.keys = keys;
    result_.detail = detail;
    return false;
}

// The hook is optional and runs inside the open transaction. A kit::DatabaseError thrown from it
// is handled like one from a statement.
void tdownpaymentbook::step(const char *name)
{
    if (savestep)
        savestep(name);
}

QString tdownpaymentbook::text(const char *key) const { return ctx_.text ? ctx_.text(L(key)) : L(key); }

// The right depends on whose document it is: with prefix 048, 048003 for the user's own and 048004
// for another user's.
QString tdownpaymentbook::editright(const QString &creator) const
{
    return L(side_.rightprefix) + L(creator == ctx_.userid ? "003" : "004");
}

QString tdownpaymentbook::deleteright(const QString &creator) const
{
    return L(side_.rightprefix) + L(creator == ctx_.userid ? "005" : "006");
}

// Takes no lock itself, so callers that go on to change the row lock it separately. When no
// document is found, d is left as it was.
bool tdownpaymentbook::load(qulonglong transid, tdownpayment &d) const
{
    tstatement s(conn_, QStringLiteral("select * from %1 where transid=:pid and kind=0").arg(L(side_.table)));
    kit::SqlQuery &q = s.bind("pid", transid).open();
    if (q.isEmpty())
        return false;
    d = {};
    d.transid = transid;
    d.id = str(q, "id");
    d.division = str(q, "division");
    d.party = str(q, side_.party);
    d.date = q.fieldByName(QStringLiteral("transdate"))->asDateTime();
    d.paymenttype = q.fieldByName(QStringLiteral("paymenttype"))->asInteger();
    d.debit = num(q, "debit");
    d.credit = num(q, "credit");
    d.memo = str(q, "memo");
    d.currtrans = str(q, "currtrans");
    d.ratedefault = num(q, "ratedefault");
    d.rateused = num(q, "rateused");
    d.usercreate = str(q, "usercreate");
    d.printed = q.fieldByName(QStringLiteral("printed"))->asInteger();
    return true;
}

// A number is taken when another document bears it or the journal has lines under it. A new
// document passes 0 for except. An edit passes its own transid, and its own number then returns
// false before the journal is asked, since the lines found there would be its own.
bool tdownpaymentbook::numberused(const QString &id, qulonglong except) const
{
    {
        tstatement s(conn_,
                     QStringLiteral("select transid from %1 where id=:pid and kind=0 and transid<>:pexcept limit 1")
                         .arg(L(side_.table)));
        if (!s.bind("pid", id).bind("pexcept", except).open().isEmpty())
            return true;
    }
    // a stored document's own lines bear its number
    if (except) {
        tstatement s(conn_, QStringLiteral("select id from %1 where transid=:pid").arg(L(side_.table)));
        kit::SqlQuery &q = s.bind("pid", except).open();
        if (!q.isEmpty() && str(q, "id") == id)
            return false;
    }
    return hasjournal(conn_, id);
}

// The lock is on the party's own row, so it works even when the party has no down payments yet. It
// lasts until the transaction ends, so call it inside the transaction and before reading any
// balance the change depends on.
void tdownpaymentbook::lockparty(const QString &party)
{
    // every change of a party's balance waits here for the one before it
    tstatement(conn_, QStringLiteral("select id from %1 where id=:pid for update").arg(L(side_.partytable)))
        .bind("pid", party)
        .open();
}

// Starts from 0, so the result is never above 0. Rows of +100, -80, +50, -90 run 100, 20, 70, -20:
// the result is -20 and the last document is named. Rows of the same moment are taken in transid
// order.
double tdownpaymentbook::lowest(const QString &party, int paymenttype, QStringList *at) const
{
    // the running balance of the party's rows of the type, in time order;
    // a document's number where it is lowest and below 0
    tstatement s(conn_, QStringLiteral("select id,kind,debit,credit from %1 where %2=:pid and paymenttype=:ptype "
                                       "order by transdate,transid")
                            .arg(L(side_.table), L(side_.party)));
    kit::SqlQuery &q = s.bind("pid", party).bind("ptype", paymenttype).open();
    double running = 0, low = 0;
    for (q.first(); !q.eof(); q.next()) {
        running += num(q, "debit") - num(q, "credit");
        if (running < low)
            low = running;
        // Only rows with a credit are named, as they are the ones that use money. A debit entered
        // while the balance is still negative is passed over.
        if (at && running < -tolerance && num(q, "credit") > 0) {
            const QString id = str(q, "id");
            if (!at->contains(id))
                *at << id;
        }
    }
    return low;
}

// Call it after the change, with the lowest balance measured before it. From 0 to -80 names the
// documents; from -30 to -30 returns an empty list; from -30 to -50 names every credit that is
// short, including those short before.
QStringList tdownpaymentbook::uncovered(const QString &party, int paymenttype, double lowestbefore) const
{
    QStringList at;
    const double low = lowest(party, paymenttype, &at);
    // a balance already short before the change is not this change's doing
    if (low < -tolerance && low < lowestbefore - tolerance)
        return at;
    return {};
}

// Plain field checks come first, before a transaction is opened. On success d carries what was
// stored: the kept number and moment of an edit, the filled memo, or the transid of a new row.
bool tdownpaymentbook::save(tdownpayment &d, bool editing)
{
    result_ = {};
    const QString partykey = L(side_.partykey);
    if (!editing && d.id.trimmed().isEmpty())
        return refuse({QStringLiteral("str_transid"), QStringLiteral("str_notblank")});
    if (d.division.trimmed().isEmpty())
        return refuse({QStringLiteral("str_division"), QStringLiteral("str_notblank")});
    if (d.party.trimmed().isEmpty())
        return refuse({partykey, QStringLiteral("str_notblank")});
    // Exactly one amount must be above 0: 100 and 0 passes, 0 and 0 or 100 and 20 is refused. The
    // finite test is needed because NaN compares false, so NaN beside 5 would otherwise pass.
    if (!std::isfinite(d.debit) || !std::isfinite(d.credit) || d.debit < 0 || d.credit < 0 ||
        (d.debit > 0) == (d.credit > 0))
        return refuse({QStringLiteral("str_dpnotblank")});
    const QString user = ctx_.userid;
    QString usercreate; // the saved document's creator, set by the save
    // The body can run again from the top after a deadlock. The old document and the balances are
    // local to it, so a second try measures them afresh.
    if (!guardedsave(
            conn_, trans_, [this](const QStringList &keys, const QString &detail) { return refuse(keys, detail); },
            [&]() -> bool {
                result_ = {};
                step("lock");
                tdownpayment old;
                if (editing) {
                    {
                        // Locked before load reads it, so another edit of the same document waits
                        // and old holds exactly what this one replaces.
                        tstatement s(conn_,
                                     QStringLiteral("select transid from %1 where transid=:pid and kind=0 for update")
                                         .arg(L(side_.table)));
                        if (s.bind("pid", d.transid).open().isEmpty())
                            return refuse({QStringLiteral("str_notfound")}, d.id);
                    }
                    load(d.transid, old);
                    // the number of a stored document stays: its journal is found by it
                    d.id = old.id;
                    // an edit on the same date keeps the moment: a new time of day
                    // would move the money behind the documents that used it
                    if (old.date.date() == d.date.date())
                        d.date = old.date;
                    d.usercreate = old.usercreate;
                    // Moving a document to another party changes two balances, so both parties are
                    // locked before either is measured.
                    if (old.party != d.party)
                        lockparty(old.party);
                }
                lockparty(d.party);
                step("checks");
                if (numberused(d.id, editing ? d.transid : 0))
                    return refuse({QStringLiteral("str_transidexists")}, d.id);
                QString partyaccount;
                {
                    tstatement s(
                        conn_, QStringLiteral("select downpaymentacc from %1 where id=:pid").arg(L(side_.partytable)));
                    kit::SqlQuery &q = s.bind("pid", d.party).open();
                    if (q.isEmpty())
                        return refuse({partykey, QStringLiteral("str_notfound")}, d.party);
                    partyaccount = str(q, "downpaymentacc").trimmed();
                }
                QString paymentaccount;
                {
                    // The kind is part of the search, so a payment type meant for something else
                    // is refused as not found.
                    tstatement s(conn_,
                                 QStringLiteral("select paymentacc from paymenttype where id=:pid and kind=:pkind"));
                    kit::SqlQuery &q = s.bind("pid", d.paymenttype).bind("pkind", downpaymentkind).open();
                    if (q.isEmpty())
                        return refuse({QStringLiteral("str_paymenttype"), QStringLiteral("str_notfound")},
                                      QString::number(d.paymenttype));
                    paymentaccount = str(q, "paymentacc").trimmed();
                }
                if (paymentaccount.isEmpty())
                    return refuse({QStringLiteral("str_noaccount")}, QString::number(d.paymenttype));
                if (partyaccount.isEmpty())
                    return refuse({QStringLiteral("str_noaccount")}, d.party);
                // With the same account on both lines, a debit of 100 and a credit of 100 would
                // cancel out and the journal would show no movement.
                if (paymentaccount == partyaccount || ispartydownpaymentaccount(conn_, paymentaccount))
                    return refuse({QStringLiteral("str_dpaccountisparty")},
                                  QString::number(d.paymenttype) + QStringLiteral(" (") + paymentaccount +
                                      QLatin1Char(')'));
                // what the party held before this document, read under the lock
                if (d.credit > 0) {
                    // Measured at the document's own moment and without the document itself, so an
                    // edit does not count its stored credit against itself. With 50 held, a credit
                    // of 50.00005 passes within the tolerance and 50.01 is refused with 50.00 as
                    // detail.
                    const double before = downpaymentbalance(conn_, side_, d.party, d.paymenttype, d.date, d.id);
                    if (d.credit > before + tolerance)
                        return refuse({QStringLiteral("str_dpnotenough")},
                                      QString::number(std::max(before, 0.0), 'f', 2));
                }
                // Both figures must be taken before the row is written, while an edited document
                // still counts with its old amounts. They are what uncovered compares with
                // afterwards.
                const double lowestnew = lowest(d.party, d.paymenttype);
                const double lowestold = editing ? lowest(old.party, old.paymenttype) : 0.0;

                step("row");
                usercreate = editing ? d.usercreate : user;
                const QString useredit = editing ? user : QString();
                // A memo of "-" counts as blank and is replaced by the side's text and the party's
                // name.
                if (d.memo.trimmed().isEmpty() || d.memo == QStringLiteral("-")) {
                    tstatement s(conn_, QStringLiteral("select name from %1 where id=:pid").arg(L(side_.partytable)));
                    kit::SqlQuery &q = s.bind("pid", d.party).open();
                    d.memo = text(side_.memokey) + QStringLiteral(": ") + (q.isEmpty() ? QString() : str(q, "name"));
                }
                if (editing) {
                    // The number and the creator are not in the list, so they stay as stored. The
                    // printed mark is cleared because a print made earlier no longer matches.
                    tstatement(conn_, QStringLiteral("update %1 set division=:pdivision, %2=:pparty, transdate=:pdate, "
                                                     "paymenttype=:ptype, debit=:pdebit, credit=:pcredit, memo=:pmemo, "
                                                     "printed=0, currtrans=:pcurr, ratedefault=:prd, rateused=:pru, "
                                                     "useredit=:pedit where transid=:pid and kind=0")
                                          .arg(L(side_.table), L(side_.party)))
                        .bind("pid", d.transid)
                        .bind("pdivision", d.division)
                        .bind("pparty", d.party)
                        .bind("pdate", d.date)
                        .bind("ptype", d.paymenttype)
                        .bind("pdebit", d.debit)
                        .bind("pcredit", d.credit)
                        .bind("pmemo", d.memo)
                        .bind("pcurr", d.currtrans)
                        .bind("prd", d.ratedefault)
                        .bind("pru", d.rateused)
                        .bind("pedit", user)
                        .exec();
                } else {
                    tstatement s(conn_,
                                 QStringLiteral("insert into %1 (id,division,%2,transdate,paymenttype,kind,debit,"
                                                "credit,memo,printed,currtrans,ratedefault,rateused,usercreate,"
                                                "useredit) values (:pid,:pdivision,:pparty,:pdate,:ptype,0,:pdebit,"
                                                ":pcredit,:pmemo,0,:pcurr,:prd,:pru,:pcreate,'')")
                                     .arg(L(side_.table), L(side_.party)));
                    s.bind("pid", d.id)
                        .bind("pdivision", d.division)
                        .bind("pparty", d.party)
                        .bind("pdate", d.date)
                        .bind("ptype", d.paymenttype)
                        .bind("pdebit", d.debit)
                        .bind("pcredit", d.credit)
                        .bind("pmemo", d.memo)
                        .bind("pcurr", d.currtrans)
                        .bind("prd", d.ratedefault)
                        .bind("pru", d.rateused)
                        .bind("pcreate", user)
                        .exec();
                    d.transid = s.q.lastInsertId();
                }
                step("journal");
                // The journal is replaced as a whole, found by the document's number, so repeated
                // edits do not pile up lines.
                removejournal(conn_, d.id);
                tjournalheader h;
                h.jtid = d.id;
                h.jtdate = d.date;
                h.memo = d.memo;
                h.division = d.division;
                h.reftransaction = text(side_.memokey) + QStringLiteral(": ") + d.id;
                h.usercreate = usercreate;
                h.useredit = useredit;
                writejournal(conn_, h, downpaymentlines(side_, d, paymentaccount, partyaccount));
                step("uses");
                // Reads the rows just written in this transaction. If a debit of 100 is lowered to
                // 60 and a later credit used 80, the lowest balance falls from 0 to -20 and the
                // save is refused with that credit's number.
                QStringList short_ = uncovered(d.party, d.paymenttype, lowestnew);
                // A new party or payment type takes the money out of the old balance, which the
                // first test does not look at.
                if (editing && (old.party != d.party || old.paymenttype != d.paymenttype))
                    short_ += uncovered(old.party, old.paymenttype, lowestold);
                if (!short_.isEmpty())
                    return refuse({QStringLiteral("str_confirmlinkedtrans2")}, short_.join(QStringLiteral(", ")));
                step("commit");
                return true;
            }))
        return false;
    d.usercreate = usercreate;
    d.printed = 0;
    return true;
}

// The document is loaded first to learn its party, then the party is locked, then the row. If
// another delete got there first, the locking select finds nothing and this one is refused.
bool tdownpaymentbook::remove(qulonglong transid, bool approved)
{
    result_ = {};
    return guardedsave(
        conn_, trans_, [this](const QStringList &keys, const QString &detail) { return refuse(keys, detail); },
        [&]() -> bool {
            result_ = {};
            step("lock");
            tdownpayment d;
            if (!load(transid, d))
                return refuse({QStringLiteral("str_notfound")}, QString::number(transid));
            lockparty(d.party);
            {
                tstatement s(conn_, QStringLiteral("select transid from %1 where transid=:pid and kind=0 for update")
                                        .arg(L(side_.table)));
                if (s.bind("pid", transid).open().isEmpty())
                    return refuse({QStringLiteral("str_notfound")}, d.id);
            }
            step("checks");
            const QString right = deleteright(d.usercreate);
            // An approval skips the question. Without one, a missing rights function counts as no
            // right, and the refusal's detail names the right that was needed.
            if (!approved && !(ctx_.right && ctx_.right(right).toBool()))
                return refuse({QStringLiteral("str_noauthority")}, right);
            const double lowestbefore = lowest(d.party, d.paymenttype);
            step("journal");
            removejournal(conn_, d.id);
            step("row");
            tstatement(conn_, QStringLiteral("delete from %1 where transid=:pid and kind=0").arg(L(side_.table)))
                .bind("pid", transid)
                .exec();
            step("uses");
            // Taking away a debit can strip cover from later credits: with a debit of 100 and a
            // later credit of 80, deleting the debit leaves -80. The refusal then brings back the
            // row and the journal lines already removed.
            const QStringList short_ = uncovered(d.party, d.paymenttype, lowestbefore);
            if (!short_.isEmpty())
                return refuse({QStringLiteral("str_confirmlinkedtrans2")}, short_.join(QStringLiteral(", ")));
            step("commit");
            return true;
        });
}

// Changes no amount, so it needs neither the party lock nor the balance test, and it does not
// retry. True means the update was committed, even if no row had that transid.
bool tdownpaymentbook::markprinted(qulonglong transid)
{
    result_ = {};
    try {
        kit::SaveGuard guard(trans_);
        // the row's own time stays: the stamp of the change is the database's
        tstatement(conn_, QStringLiteral("update %1 set printed=1 where transid=:pid and kind=0").arg(L(side_.table)))
            .bind("pid", transid)
            .exec();
        guard.commit();
        return true;
    } catch (const kit::DatabaseError &e) {
        return refuse({QStringLiteral("str_rollbackmsg")}, QString::fromUtf8(e.what()));
    }
}
