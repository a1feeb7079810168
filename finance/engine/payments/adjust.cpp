/*
 * Books a correction of what one invoice of a customer or supplier still has open, takes such a
 * correction back, and marks it as printed. One set of methods serves both sides, because table
 * names, columns, text keys and the right prefix come from the two tadjustside constants below. A
 * save locks the invoice, clears out what an edited document wrote before, then writes header,
 * line, kept balances, journal and paid marks in that order, since the marks are judged on the new
 * line. A removal undoes the same things under one guard. Refusals return false and leave their
 * reason in result_.
 */
#include "finance/engine/payments/adjust.h"

#include "finance/engine/payments/bookstatements.h"
#include "app/dmcustomerbalance.h"
#include "app/dmsupplierbalance.h"
#include "app/keptbalances.h"
#include "app/logtransactions.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/saveretry.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"

#include <cmath>
#include <memory>

// The values are matched to the members of tadjustside by position alone, so a member added or
// moved there must be moved here and in payableadjusts too. The table and column names go straight
// into the SQL text, so they must be spelled as the database has them.
const tadjustside receivableadjusts = {
    "receivable adjustment",
    true,
    "receivableadjust",
    "customerid",
    "salesexpensesdetail",
    "salesid",
    "salesidref",
    "salesexpid",
    "salesexpenses",
    "salesexpacc",
    "str_receivableadjust",
    "056",
    logkind::receivableadjust,
    "tfrmreceivableadjustfo",
    "receivableadjustidno",
    &receivablepayments,
};

// Same order of values as receivableadjusts. The false in second place is what turns the journal
// sides round in adjustlines and selects the supplier and purchase branches in tadjustbook.
const tadjustside payableadjusts = {
    "payable adjustment", false,           "payableadjust",        "supplierid",          "purchaseexpensesdetail",
    "purchaseid",         "purchaseidref", "purchaseexpid",        "purchaseexpenses",    "purchaseexpacc",
    "str_payableadjust",  "036",           logkind::payableadjust, "tfrmpayableadjustfo", "payableadjustidno",
    &payablepayments,
};

namespace {

using namespace paymentbooks;

} // namespace

// Builds the journal entry from two amounts and two accounts. Both amounts go once to the party's
// account and once to the type's account on the opposite side, so debits and credits are equal
// whatever was typed.
std::vector<tjournalline> adjustlines(const tadjustside &side, const tadjustment &a, const QString &typeaccount,
                                      const QString &partyaccount)
{
    // One factor scales all four postings; a different factor for either account would leave the
    // entry out of balance.
    const double f = a.factor();
    // one line per account with its net: an increase and a decrease typed
    // together post their difference, and a type booked on the party's own
    // account posts nothing
    tjournalbuilder b;
    // the increase raises what the party owes (receivable) or is owed (payable)
    const tside up = side.receivable ? tside::debit : tside::credit;
    const tside down = side.receivable ? tside::credit : tside::debit;
    // Worked through with factor 1, debit 100 and credit 30: a receivable party gets debit 100 and
    // credit 30, net debit 70, and the type account nets to credit 70. For a payable the same
    // figures give the party credit 70 and the type account debit 70.
    b.add(partyaccount, up, a.debit * f);
    b.add(partyaccount, down, a.credit * f);
    b.add(typeaccount, down, a.debit * f);
    b.add(typeaccount, up, a.credit * f);
    return b.lines();
}

tadjustbook::tadjustbook(const tadjustside &side, kit::tmysqlconnection &connection, kit::SqlTransaction &transaction,
                         tpaymentcontext context)
    : side_(side), conn_(connection), trans_(transaction), ctx_(std::move(context))
{
}

// Returns false so that a check can record its reason and leave in one statement. The previous
// keys and detail are overwritten, so the last refusal is the one the caller reads.
bool tadjustbook::refuse(const QStringList &keys, const QString &detail)
{
    result_.keys = keys;
    result_.detail = detail;
    return false;
}

// Tells the optional savestep hook which phase comes next. The calls in save and remove happen
// while the transaction is open, so whatever the hook does runs with the locks held.
void tadjustbook::step(const char *name)
{
    if (savestep)
        savestep(name);
}

QString tadjustbook::partyname(const QString &party) const
{
    // Names of tables and columns cannot be bound as parameters, so they are put in from the
    // side's constants, while values such as the id are bound. The other statements here follow
    // the same rule.
    tstatement s(conn_, QStringLiteral("select name from %1 where id=:pid").arg(L(side_.payments->partytable)));
    kit::SqlQuery &q = s.bind("pid", party).open();
    return q.isEmpty() ? QString() : str(q, "name");
}

// Fills the adjustment from its header row, then looks up the invoice in the line table, since the
// header has no column for it here. Without a header it returns false and leaves the caller's
// struct as it was.
bool tadjustbook::load(const QString &transid, tadjustment &a) const
{
    tstatement s(conn_, QStringLiteral("select * from %1 where transid=:pid").arg(L(side_.header)));
    kit::SqlQuery &q = s.bind("pid", transid).open();
    if (q.isEmpty())
        return false;
    // Cleared only once the header is found, so no value of an earlier document survives, for
    // instance an invoice when the new one has no line.
    a = {};
    a.transid = transid;
    a.party = str(q, side_.party);
    a.division = str(q, "division");
    a.date = q.fieldByName(QStringLiteral("transdate"))->asDate();
    a.time = q.fieldByName(QStringLiteral("transtime"))->asTime();
    a.currtrans = str(q, "currtrans");
    a.ratedefault = num(q, "ratedefault");
    a.rateused = num(q, "rateused");
    a.expensestype = q.fieldByName(QStringLiteral("expensestype"))->asInteger();
    a.debit = num(q, "debit");
    a.credit = num(q, "credit");
    a.memo = str(q, "memo");
    a.memoedit = str(q, "memoedit");
    a.usercreate = str(q, "usercreate");
    // In the line table transid is the line's own key, and the document number is in the lineid
    // column. A save leaves one line per document; should there be more, the lowest key decides.
    // With no line, invoice stays empty and load still returns true.
    tstatement l(conn_, QStringLiteral("select %1 as invoice from %2 where %3=:pid order by transid limit 1")
                            .arg(L(side_.lineref), L(side_.lines), L(side_.lineid)));
    kit::SqlQuery &lq = l.bind("pid", transid).open();
    if (!lq.isEmpty())
        a.invoice = str(lq, "invoice");
    return true;
}

// Works out what the invoice would have open with this adjustment as typed, without writing
// anything. An increase adds and a decrease subtracts on both sides: 500 open with a credit of 120
// gives 380. The result can go below zero.
double tadjustbook::leftafter(const tadjustment &a) const
{
    // The document's own number is passed so that its stored line is left out; otherwise an edit
    // would count the old amounts and the new ones together.
    const topeninvoices open =
        openinvoices(*side_.payments, conn_, a.party, a.transid, {}, a.reversefactor(), a.currtrans);
    const topeninvoice *inv = findinvoice(open, a.invoice);
    // An invoice that is not in the open list counts as 0, so a debit of 50 on it gives 50.
    return (inv ? inv->balance : 0.0) + a.debit - a.credit;
}

// The checks on the typed values come first and need no database. Everything that depends on
// stored rows is checked inside the guarded body, under the locks. `editing` says whether the
// number must already exist.
bool tadjustbook::save(const tadjustment &a, bool editing)
{
    result_ = {};
    const tpaymentside &ps = *side_.payments;
    const char *partykey = side_.receivable ? "str_customer" : "str_supplier";
    if (a.transid.trimmed().isEmpty())
        return refuse({QStringLiteral("str_transid"), QStringLiteral("str_notblank")});
    if (a.party.trimmed().isEmpty())
        return refuse({L(partykey), QStringLiteral("str_notblank")});
    // an adjustment of no invoice would post what no invoice's balance
    // shows
    if (a.invoice.trimmed().isEmpty())
        return refuse({L(side_.receivable ? "str_sales" : "str_purchase"), QStringLiteral("str_notblank")});
    // One amount may be 0 but not both. The isfinite tests are needed for NaN, which passes every
    // comparison before them: it is neither equal to 0 nor below it.
    if ((a.debit == 0 && a.credit == 0) || a.debit < 0 || a.credit < 0 || !std::isfinite(a.debit) ||
        !std::isfinite(a.credit))
        return refuse({QStringLiteral("str_invalidnumber")});
    // A negative id stands for no type chosen. 0 passes here and is then looked up in the types
    // table like any other id.
    if (a.expensestype < 0)
        return refuse({QStringLiteral("str_adjusttype"), QStringLiteral("str_notblank")});
    return guardedsave(
        conn_, trans_, [this](const QStringList &keys, const QString &detail) { return refuse(keys, detail); },
        [&]() -> bool {
            // Cleared again inside the body, so that a run of it does not start with the refusal
            // of an earlier run.
            result_ = {};
            step("lock");
            {
                // Locks the invoice row until the transaction ends, so two saves on one invoice
                // cannot both judge its balance and set its mark at once. The party is part of the
                // condition, so another party's invoice is refused like an unknown one.
                tstatement s(conn_, QStringLiteral("select %1 from %2 where %1=:pid and %3=:pparty for update")
                                        .arg(L(ps.invoiceid), L(ps.invoices), L(ps.invoiceparty)));
                if (s.bind("pid", a.invoice).bind("pparty", a.party).open().isEmpty())
                    return refuse({QStringLiteral("str_invoicenotopen")}, a.invoice);
            }
            {
                tstatement s(
                    conn_, QStringLiteral("select transid from %1 where transid=:pid for update").arg(L(side_.header)));
                const bool stored = !s.bind("pid", a.transid).open().isEmpty();
                // A new document whose number is stored is refused as existing; an edited one
                // whose header is gone is refused as not found. Only the two matching cases go on.
                if (stored != editing)
                    return refuse({stored ? QStringLiteral("str_transidexists") : QStringLiteral("str_notfound")},
                                  a.transid);
            }
            step("checks");
            QString typeaccount, partyaccount;
            {
                tstatement s(
                    conn_,
                    QStringLiteral("select %1 as acc from %2 where id=:pid").arg(L(side_.typeaccount), L(side_.types)));
                kit::SqlQuery &q = s.bind("pid", a.expensestype).open();
                if (q.isEmpty())
                    return refuse({QStringLiteral("str_notfound")}, QString::number(a.expensestype));
                typeaccount = str(q, "acc");
            }
            {
                tstatement s(
                    conn_,
                    QStringLiteral("select %1 as acc from %2 where id=:pid").arg(L(ps.partyaccount), L(ps.partytable)));
                kit::SqlQuery &q = s.bind("pid", a.party).open();
                if (q.isEmpty())
                    return refuse({L(partykey), QStringLiteral("str_notfound")}, a.party);
                partyaccount = str(q, "acc");
            }
            const auto module = balances(side_, conn_);
            // the document keeps the time typed on it at every save, on both
            // sides (a save does not move it among the party's documents)
            const QDateTime D(a.date, a.time.isValid() ? a.time : QTime(0, 0));
            const QString user = ctx_.userid;
            // The line and the journal are written anew on an edit, so the creator has to be
            // carried over from `a`. The caller must therefore pass the adjustment with usercreate
            // as loaded.
            const QString usercreate = editing ? a.usercreate : user;
            const QString useredit = editing ? user : QString();
            const keptbalances::tside kept =
                side_.receivable ? keptbalances::tside::sales : keptbalances::tside::purchase;
            QStringList touched{a.transid};
            std::map<QString, tpaidmark> lifted;
            if (editing) {
                // a later document's mark on the invoice is lifted: what the
                // edited adjustment leaves of it is seen
                tadjustment stored;
                // Read before the header and line are changed, because the edit may move the
                // adjustment to another invoice. Both the former invoice and the new one then have
                // their marks lifted and judged again.
                load(a.transid, stored);
                lifted = liftpaidmarks(ps, conn_, {stored.invoice, a.invoice}, a.transid);
                // Takes off the mark this document set itself. The update at the end sets it again
                // if the invoice is still settled.
                module->cancelpaidinfull(a.transid);
                // Collected while the old line still ties the document to its former invoice;
                // after the delete below that link is gone.
                touched = keptbalances::documentsof(conn_, kept, touched);
                tstatement(conn_, QStringLiteral("delete from %1 where %2=:pid").arg(L(side_.lines), L(side_.lineid)))
                    .bind("pid", a.transid)
                    .exec();
                removejournal(conn_, a.transid);
                // usercreate and printed are not in the list, so an edit leaves both as they were.
                tstatement(conn_, QStringLiteral("update %1 set transdate=:pdate, transtime=:ptime, %2=:pparty, "
                                                 "currtrans=:pcurr, ratedefault=:prd, rateused=:pru, "
                                                 "expensestype=:ptype, debit=:pdebit, credit=:pcredit, memo=:pmemo, "
                                                 "memoedit=:pmemoedit, division=:pdivision, useredit=:pedit "
                                                 "where transid=:pid")
                                      .arg(L(side_.header), L(side_.party)))
                    .bind("pid", a.transid)
                    .bind("pdate", a.date)
                    .bind("ptime", D.time())
                    .bind("pparty", a.party)
                    .bind("pcurr", a.currtrans)
                    .bind("prd", a.ratedefault)
                    .bind("pru", a.rateused)
                    .bind("ptype", a.expensestype)
                    .bind("pdebit", a.debit)
                    .bind("pcredit", a.credit)
                    .bind("pmemo", a.memo)
                    .bind("pmemoedit", a.memoedit)
                    .bind("pdivision", a.division)
                    .bind("pedit", user)
                    .exec();
            } else {
                tstatement(conn_, QStringLiteral("insert into %1 (transid,transdate,transtime,%2,currtrans,ratedefault,"
                                                 "rateused,expensestype,debit,credit,memo,memoedit,division,printed,"
                                                 "usercreate,useredit) values (:pid,:pdate,:ptime,:pparty,:pcurr,"
                                                 ":prd,:pru,:ptype,:pdebit,:pcredit,:pmemo,:pmemoedit,:pdivision,0,"
                                                 ":pcreate,'')")
                                      .arg(L(side_.header), L(side_.party)))
                    .bind("pid", a.transid)
                    .bind("pdate", a.date)
                    .bind("ptime", D.time())
                    .bind("pparty", a.party)
                    .bind("pcurr", a.currtrans)
                    .bind("prd", a.ratedefault)
                    .bind("pru", a.rateused)
                    .bind("ptype", a.expensestype)
                    .bind("pdebit", a.debit)
                    .bind("pcredit", a.credit)
                    .bind("pmemo", a.memo)
                    .bind("pmemoedit", a.memoedit)
                    .bind("pdivision", a.division)
                    .bind("pcreate", user)
                    .exec();
            }
            step("lines");
            // The first memo and the memo of later edits are separate columns of the header; the
            // line and journal texts follow the one that belongs to this kind of save.
            const QString typed = editing ? a.memoedit : a.memo;
            // Without a text lookup in the context the key itself is used as the heading.
            const QString head = ctx_.text ? ctx_.text(L(side_.memokey)) : L(side_.memokey);
            const QString defaultmemo = head + QStringLiteral(": ") + partyname(a.party);
            // the receivable line keeps the typed memo and the journal the
            // default text; the payable side has one memo for both
            const QString linememo = side_.receivable || !typed.isEmpty() ? typed : defaultmemo;
            // With nothing typed, a receivable line is stored with an empty memo while its journal
            // gets heading and party name; a payable puts that default in both.
            const QString journalmemo = side_.receivable || typed.isEmpty() ? defaultmemo : typed;
            // Both amounts are stored as typed, with the rates beside them. Netting and the factor
            // apply to the journal only.
            tstatement(conn_, QStringLiteral("insert into %1 (transdate,kind,%2,%3,%4,debit,credit,memo,currtrans,"
                                             "ratedefault,rateused,usercreate,useredit) values (:pdate,1,:pid,:pref,"
                                             ":ptype,:pdebit,:pcredit,:pmemo,:pcurr,:prd,:pru,:pcreate,:pedit)")
                                  .arg(L(side_.lines), L(side_.lineid), L(side_.lineref), L(side_.linetype)))
                .bind("pdate", D)
                .bind("pid", a.transid)
                .bind("pref", a.invoice)
                .bind("ptype", a.expensestype)
                .bind("pdebit", a.debit)
                .bind("pcredit", a.credit)
                .bind("pmemo", linememo)
                .bind("pcurr", a.currtrans)
                .bind("prd", a.ratedefault)
                .bind("pru", a.rateused)
                .bind("pcreate", usercreate)
                .bind("pedit", useredit)
                .exec();
            // Has to wait until the old line is gone and the new one is in, as it works on the
            // documents that either of them touches.
            keptbalances::keep(conn_, kept, touched);
            step("journal");
            tjournalheader h;
            // The journal bears the document's own number, which is how removejournal finds it at
            // the next edit or removal.
            h.jtid = a.transid;
            h.jtdate = D;
            h.memo = journalmemo;
            h.division = a.division;
            h.reftransaction = head + QStringLiteral(": ") + a.invoice;
            h.usercreate = usercreate;
            h.useredit = useredit;
            writejournal(conn_, h, adjustlines(side_, a, typeaccount, partyaccount));
            step("marks");
            // what is left counts accepted payments only, this adjustment's
            // new line included
            const topeninvoices open = openinvoices(ps, conn_, a.party, {}, {}, a.reversefactor(), a.currtrans);
            const topeninvoice *inv = findinvoice(open, a.invoice);
            // a lifted mark comes back where nothing is left open
            putbackpaidmarks(ps, conn_, lifted, open);
            // An invoice missing from the open list counts as settled. With 120 open and a credit
            // of 120 nothing is left, so it is marked with this document's date and number.
            if (!inv || nothingleft(inv->balance)) {
                // The condition paidinfull=0 keeps a mark that was just put back: the invoice goes
                // on naming the document that set it, not this one.
                tstatement(conn_,
                           QStringLiteral("update %1 set paidinfull=1, paidinfulldate=:pdate, paidinfullref=:pref "
                                          "where %2=:pid and paidinfull=0")
                               .arg(L(ps.invoices), L(ps.invoiceid)))
                    .bind("pdate", a.date)
                    .bind("pref", a.transid)
                    .bind("pid", a.invoice)
                    .exec();
            }
            step("commit");
            return true;
        });
}

// Undoes all that a save wrote. It opens no guard of its own, so it must be called inside a
// transaction, or a failure halfway would leave the books partly undone.
void tadjustbook::takeback(const QString &transid)
{
    const tpaymentside &ps = *side_.payments;
    // a mark a later document set on the invoice goes with the adjustment's
    // line and comes back only where nothing is left open without it
    tadjustment a;
    // Party and invoice are needed after the line and header are deleted, so they are read first.
    load(transid, a);
    const std::map<QString, tpaidmark> lifted = liftpaidmarks(ps, conn_, {a.invoice}, transid);
    step("lines");
    const keptbalances::tside kept = side_.receivable ? keptbalances::tside::sales : keptbalances::tside::purchase;
    // As in save, the affected documents are listed before the line goes and brought up to date
    // after it.
    const QStringList documents = keptbalances::documentsof(conn_, kept, {transid});
    tstatement(conn_, QStringLiteral("delete from %1 where %2=:pid").arg(L(side_.lines), L(side_.lineid)))
        .bind("pid", transid)
        .exec();
    keptbalances::keep(conn_, kept, documents);
    step("journal");
    removejournal(conn_, transid);
    step("marks");
    // The document's own marks must be off before the lifted ones are weighed, and the open
    // invoices are only queried when there is a lifted mark to weigh.
    balances(side_, conn_)->cancelpaidinfull(transid);
    if (!lifted.empty())
        putbackpaidmarks(ps, conn_, lifted, openinvoices(ps, conn_, a.party, {}, {}, 1, {}));
    tstatement(conn_, QStringLiteral("delete from %1 where transid=:pid").arg(L(side_.header)))
        .bind("pid", transid)
        .exec();
}

// Lock, rights, audit row and deletion share one guarded body, so the audit row and the removal
// stand or fall together.
bool tadjustbook::remove(const QString &transid, const QStringList &auditvalues, bool approved)
{
    result_ = {};
    return guardedsave(
        conn_, trans_, [this](const QStringList &keys, const QString &detail) { return refuse(keys, detail); },
        [&]() -> bool {
            result_ = {};
            step("lock");
            if (!lockforremove(conn_, side_, transid))
                return refuse({QStringLiteral("str_notfound")}, transid);
            tadjustment a;
            load(transid, a);
            step("checks");
            // The creator needs a different right from other users: for a receivable adjustment
            // 056005 for one's own document and 056006 for someone else's. A refusal gives this id
            // as its detail.
            const QString right = L(side_.rightprefix) + L(a.usercreate == ctx_.userid ? "005" : "006");
            // Comes before takeback, so a user without the right is turned away before anything is
            // deleted.
            if (!logremove(conn_, trans_, ctx_, side_, right, approved, transid, auditvalues))
                return refuse({QStringLiteral("str_noauthority")}, right);
            takeback(transid);
            step("commit");
            return true;
        });
}

// A single update under its own guard, which does not go through guardedsave. A database error
// leaves the block before the commit and is returned as a refusal with the server's text.
bool tadjustbook::markprinted(const QString &transid)
{
    result_ = {};
    try {
        kit::SaveGuard guard(trans_);
        // the printing user is its last editor
        tstatement(conn_,
                   QStringLiteral("update %1 set printed=1, useredit=:pedit where transid=:pid").arg(L(side_.header)))
            .bind("pid", transid)
            .bind("pedit", ctx_.userid)
            .exec();
        guard.commit();
        return true;
    } catch (const kit::DatabaseError &e) {
        return refuse({QStringLiteral("str_rollbackmsg")}, QString::fromUtf8(e.what()));
    }
}
