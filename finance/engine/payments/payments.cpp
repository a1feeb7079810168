/*
 * Turns a customer or supplier payment into table rows and takes those rows back again, with a
 * tpaymentside row supplying the table and column names so that one body of code serves both
 * sides. Free functions work out open invoices, spreading, discounts, totals and journal lines;
 * tpaymentbook calls them and does the writing inside guardedsave. An edit is a removal of the
 * stored rows followed by a fresh write, so each save computes open balances with the payment
 * itself left out. The paid-in-full marks on invoices tie the payments together: they are lifted
 * before balances are read and set again once the outcome is known. A refusal leaves its keys,
 * detail and focus field in result_ and travels up as false.
 */
#include "finance/engine/payments/payments.h"

#include "finance/engine/payments/bookstatements.h"
#include "app/dmcustomerbalance.h"
#include "app/dmsupplierbalance.h"
#include "app/keptbalances.h"
#include "app/logtransactions.h"
#include "kit/db/dataset.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/saveretry.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

// The values are positional, so they must stay in the order in which tpaymentside declares its
// members. Table and column names from here are pasted straight into SQL text through arg(), while
// values typed by users go in as bound parameters.
const tpaymentside receivablepayments = {
    "receivable payment",
    true,
    "receivablepayment",
    "customerid",
    "salespayments",
    "salesid",
    "salesidref",
    "sales",
    "salesid",
    "billto",
    "customer",
    "receivableacc",
    "customergiro",
    "customerdp",
    "str_receivablepayment",
    "055",
    logkind::receivablepayment,
    "tfrmreceivablepaymentfo",
    "salespaymentidno",
    "giroin",
    "giroout",
};

// Mirrors the receivable row member by member. The last two strings are swapped against that row:
// the giro's amount goes to the outgoing column here and zero to the incoming one.
const tpaymentside payablepayments = {
    "payable payment",
    false,
    "payablepayment",
    "supplierid",
    "purchasepayments",
    "purchaseid",
    "purchaseidref",
    "purchase",
    "purchaseid",
    "supplierid",
    "supplier",
    "payableacc",
    "suppliergiro",
    "supplierdp",
    "str_payablepayment",
    "035",
    logkind::payablepayment,
    "tfrmpayablepaymentfo",
    "purchasepaymentidno",
    "giroout",
    "giroin",
};

namespace {

using namespace paymentbooks;

// An invalid date is bound as SQL null instead of as an invalid QDate; a payment without a due
// date relies on this.
QVariant dateornull(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); }

// Keeps the order of the lines and any duplicates. The save joins two of these lists, so those who
// use the result must cope with the same invoice appearing twice.
QStringList invoicesof(const tpayment &p)
{
    QStringList out;
    for (const tpaymentline &l : p.lines)
        out << l.invoice;
    return out;
}

} // namespace

// Clears the mark of each listed invoice that another document marked as paid in full, and returns
// the date and reference so that it can be put back. Marks carrying transid itself are left alone,
// and an invoice without a foreign mark does not appear in the result. The caller must pass the
// result on to putbackpaidmarks, or invoices that are still fully paid stay unmarked.
std::map<QString, tpaidmark> liftpaidmarks(const tpaymentside &side, kit::tmysqlconnection &connection,
                                       const QStringList &invoices, const QString &transid)
{
    std::map<QString, tpaidmark> marks;
    for (const QString &invoice : invoices) {
        // The caller's list can name an invoice twice, for instance when it stands both on the
        // stored and on the edited payment. Its mark has been saved and cleared by then, so there
        // is nothing more to read.
        if (marks.count(invoice))
            continue;
        tstatement s(connection, QStringLiteral("select paidinfulldate, paidinfullref from %1 where %2=:pid and "
                                                "paidinfull=1 and paidinfullref<>:pref")
                                     .arg(L(side.invoices), L(side.invoiceid)));
        kit::SqlQuery &q = s.bind("pid", invoice).bind("pref", transid).open();
        if (q.isEmpty())
            continue;
        // The old date and reference are copied before the update below blanks them; this map is
        // then the one place that still holds them.
        marks[invoice] = {q.fieldByName(QStringLiteral("paidinfulldate"))->value(), str(q, "paidinfullref")};
        tstatement(connection, QStringLiteral("update %1 set paidinfull=0, paidinfulldate=null, paidinfullref='' "
                                              "where %2=:pid")
                                   .arg(L(side.invoices), L(side.invoiceid)))
            .bind("pid", invoice)
            .exec();
    }
    return marks;
}

// Serves two purposes: restoring a lifted mark with its old date and reference, and setting a new
// one with the date and number of the payment just saved.
void putbackpaidmark(const tpaymentside &side, kit::tmysqlconnection &connection, const QString &invoice,
                 const tpaidmark &mark)
{
    tstatement(connection, QStringLiteral("update %1 set paidinfull=1, paidinfulldate=:pdate, paidinfullref=:pref "
                                          "where %2=:pid")
                               .arg(L(side.invoices), L(side.invoiceid)))
        .bind("pdate", mark.date)
        .bind("pref", mark.ref)
        .bind("pid", invoice)
        .exec();
}

// Decides which lifted marks are still true. An invoice missing from the open list has nothing
// owing, because openinvoices drops balances of zero or less, so absence counts as paid. Invoices
// in except are skipped: the payment being saved pays them and sets their marks itself.
void putbackpaidmarks(const tpaymentside &side, kit::tmysqlconnection &connection,
                      const std::map<QString, tpaidmark> &lifted, const topeninvoices &open, const QStringList &except)
{
    for (const auto &[invoice, mark] : lifted) {
        const topeninvoice *i = findinvoice(open, invoice);
        if (!except.contains(invoice) && (!i || nothingleft(i->balance)))
            putbackpaidmark(side, connection, invoice, mark);
    }
}

// Joins the side's prefix and the item into one right number, so prefix "055" with item "003"
// gives "055003".
QString paymentrightid(const tpaymentside &side, const char *item) { return L(side.rightprefix) + L(item); }

// A linear search that returns a pointer into the caller's vector. It is valid only while that
// vector lives unchanged; null means the invoice is not in the list.
const topeninvoice *findinvoice(const topeninvoices &invoices, const QString &id)
{
    for (const topeninvoice &i : invoices)
        if (i.id == id)
            return &i;
    return nullptr;
}

// Lists what the party still owes, leaving out the effect of the document named by leaveout. An
// invalid asof passes empty date and time strings instead of a moment. The result can be shorter
// than the set of documents behind total, because total also counts those that are settled or
// overpaid.
topeninvoices openinvoices(const tpaymentside &side, kit::tmysqlconnection &connection, const QString &party,
                           const QString &leaveout, const QDateTime &asof, double rate, const QString &currency,
                           double *total)
{
    const auto module = balances(side, connection);
    // every counted invoice in one statement; those still owing make the list
    const std::vector<tdocumentbalance> all = module->balances(
        party, {}, leaveout, asof.isValid() ? asof.date().toString(QStringLiteral("yyyy/MM/dd")) : QString(),
        asof.isValid() ? asof.time().toString(QStringLiteral("HHmmss")) : QString(), true, rate, currency);
    double sum = 0;
    topeninvoices out;
    for (const tdocumentbalance &d : all) {
        // Summed before the filter on purpose. With balances of 100, -30 and 50 the total is 120,
        // while the list holds just the first and the third.
        sum += d.balance;
        if (!(d.balance > 0))
            continue;
        topeninvoice i;
        i.id = d.id;
        i.date = d.date.toDateTime();
        i.earlydiscdays = d.earlydiscdays;
        i.earlydiscvalue = d.earlydiscvalue;
        i.duedays = d.duedays;
        i.currtrans = d.currtrans;
        i.brutto = d.brutto;
        i.tax = d.tax;
        i.balance = d.balance;
        i.ratedefault = d.ratedefault;
        i.rateused = d.rateused;
        out.push_back(i);
    }
    if (total)
        *total = sum;
    return out;
}

// Spreads amount over the invoices in the order given, so the caller's sorting decides who is paid
// first. An amount of 250 over balances of 100 and 200 adds lines of 100 and 150. Whatever exceeds
// the open balances is left unspread, and the new lines carry no discount.
int allocate(double amount, const topeninvoices &invoices, std::vector<tpaymentline> &lines, QString *stopped)
{
    int added = 0;
    double left = amount;
    for (const topeninvoice &inv : invoices) {
        // Written as a negated comparison so that a NaN amount ends the loop as well, instead of
        // producing lines.
        if (!(left > 0))
            break;
        if (!(inv.balance > 0))
            continue;
        // An invoice already on a line stops the whole run rather than being skipped. Lines added
        // before it stay, the count returned covers them, and stopped names the invoice that ended
        // it. The check also sees the lines added in this run, so a repeated invoice in the list
        // cannot be paid twice.
        for (const tpaymentline &l : lines)
            if (l.invoice == inv.id) {
                if (stopped)
                    *stopped = inv.id;
                return added;
            }
        tpaymentline line;
        line.invoice = inv.id;
        line.debit = inv.balance <= left ? inv.balance : left;
        left -= line.debit;
        lines.push_back(line);
        ++added;
    }
    return added;
}

// Without an invoice there is no limit, and the typed amount passes through unchanged.
double capamount(double typed, const topeninvoice *invoice)
{
    if (invoice && invoice->balance < typed)
        return invoice->balance;
    return typed;
}

// Grants the invoice's early discount when at most 1 of it stays unpaid and the payment date lies
// within the discount days. In every other case the percentage already on the line is returned, so
// one typed by hand survives. An invoice with 10 discount days paid after 8 gets its percentage;
// paid after 11 it keeps the current one.
double earlydiscount(const topeninvoice &invoice, double remaining, const QDate &paydate, double current)
{
    if (remaining > 1 || invoice.earlydiscdays <= 0 || !paydate.isValid() || !invoice.date.isValid())
        return current;
    const qint64 days = std::llabs(invoice.date.date().daysTo(paydate));
    return days <= invoice.earlydiscdays ? invoice.earlydiscvalue : current;
}

// The percentage applies to the invoice's gross amount, not to the amount being paid: 2 percent of
// an invoice of 500 is 10, even on a line that pays 300.
double discountvalue(const topeninvoice &invoice, double percent) { return invoice.brutto * percent / 100.0; }

// The order matters: the amount is capped first, because the early discount looks at what remains
// after the capped amount. Typing 600 on a balance of 500 gives a debit of 500 and a remainder of
// 0, so the discount can apply; its value is then worked out again from the resulting percentage.
// Without an invoice the discount fields are not touched.
void enteramount(tpaymentline &line, double typed, const topeninvoice *invoice, const QDate &paydate)
{
    line.debit = capamount(typed, invoice);
    if (!invoice)
        return;
    line.discountpercent = earlydiscount(*invoice, invoice->balance - line.debit, paydate, line.discountpercent);
    line.discountvalue = discountvalue(*invoice, line.discountpercent);
}

// Discounts count as part of the payment but not as money moved. Lines of 100 with a discount of 2
// and 50 without one, against a party balance of 400, give payment 150, discount 2, real 148 and
// balance 250.
tpaymenttotals paymenttotals(const std::vector<tpaymentline> &lines, double partybalance)
{
    tpaymenttotals t;
    for (const tpaymentline &l : lines) {
        t.payment += l.debit;
        t.discount += l.discountvalue;
        ++t.count;
    }
    t.balance = partybalance - t.payment;
    t.real = t.payment - t.discount;
    return t;
}

// Drops the milliseconds, so 14:05:09.730 becomes 14:05:09, and takes midnight when no valid time
// is set. Lines, giro rows, down-payment use and journal all use this one value.
QDateTime tpayment::moment() const
{
    // whole seconds, as the lines are dated
    const QTime t = time.isValid() ? QTime(time.hour(), time.minute(), time.second()) : QTime(0, 0);
    return QDateTime(date, t);
}

// The difference between the debit at the invoice's rate and at the payment's rate. For a debit of
// 100 with factors of 15000 and 14900 it is 10000. It is positive when the payment's factor is the
// lower one; amounts below the tolerance become zero, so that rounding does not create journal
// lines.
double exchangedifference(double debit, double invoicefactor, double paymentfactor)
{
    const double x = debit * (invoicefactor - paymentfactor);
    // a tenth of a thousandth is posted, whatever rounding the factors carry
    return std::fabs(x) < paymenttolerance - 1e-9 ? 0.0 : x;
}

// Works out everything a save has to post without touching the database: journal lines, giro
// amounts, the invoices now paid in full and whether a down payment is used up. For an accepted
// receivable line of 100 with a discount of 2 at factor 1, the payment account is debited 98, the
// discount account 2, and the party credited 100.
tpaymentposting postpayment(const tpaymentside &side, const tpayment &payment, const tpaymentaccounts &accounts,
                            const topeninvoices &invoices)
{
    tpaymentposting p;
    const double f = payment.factor();
    // The receivable side takes the money in on the debit; the payable side
    // is the same posting mirrored.
    const tside in = side.receivable ? tside::debit : tside::credit;
    const tside out = side.receivable ? tside::credit : tside::debit;
    for (const tpaymentline &l : payment.lines) {
        const double d = l.debit, v = l.discountvalue;
        const topeninvoice *inv = findinvoice(invoices, l.invoice);
        // A payment not yet accepted moves no money: each line becomes a giro amount net of its
        // discount, and just the discount is posted against the party. Such a line also never
        // marks its invoice as paid in full.
        if (!payment.accepted) {
            p.giros.push_back({l.invoice, d - v});
            if (v > 0) {
                p.journal.add(accounts.cashdisc, in, v * f);
                p.journal.add(accounts.party, out, v * f);
            }
            continue;
        }
        if (d > 0) {
            // A down payment was received or paid earlier, so the posting draws on the party's
            // down-payment account instead of the account of the payment type.
            const bool dp = accounts.paymentkind == paymentkind::downpayment;
            if (dp)
                p.downpaymentuse = true;
            // The discount is taken off here and posted to its own account further down, while the
            // party line carries the full debit. The two halves, (d - v) and v, are what bring the
            // entry into balance.
            p.journal.add(dp ? accounts.downpayment : accounts.payment, in, (d - v) * f);
            p.journal.add(accounts.party, out, d * f);
            // Brings the party account to the invoice's own rate. A debit of 100 at factor 14900
            // credits a customer 1490000; the invoice was booked at 15000, so a further 10000 goes
            // to the party against the exchange account, 1500000 in all. With the rates the other
            // way round x is negative and both lines change sides, since journal amounts are
            // passed as positive numbers.
            if (f != 1 && inv) {
                const double x = exchangedifference(d, inv->factor(), f);
                if (x > 0) {
                    p.journal.add(accounts.exchange, in, x);
                    p.journal.add(accounts.party, out, x);
                } else if (x < 0) {
                    p.journal.add(accounts.exchange, out, -x);
                    p.journal.add(accounts.party, in, -x);
                }
            }
        }
        if (v > 0)
            p.journal.add(accounts.cashdisc, in, v * f);
        // Compares with the balance read before this payment, which is why the invoices handed in
        // must leave this payment out.
        if (inv && nothingleft(inv->balance - d))
            p.paidinfull << l.invoice;
    }
    return p;
}

tpaymentbook::tpaymentbook(const tpaymentside &side, kit::tmysqlconnection &connection,
                           kit::SqlTransaction &transaction, tpaymentcontext context)
    : side_(side), conn_(connection), trans_(transaction), ctx_(std::move(context))
{
}

// Returns false in every case, so a check can record its reason and leave in a single return
// statement.
bool tpaymentbook::refuse(const QStringList &keys, const QString &detail, const QString &focus)
{
    result_.keys = keys;
    result_.detail = detail;
    result_.focus = focus;
    return false;
}

// Announces a named point of the save or removal to savestep when one is set; otherwise it does
// nothing.
void tpaymentbook::step(const char *name)
{
    if (savestep)
        savestep(name);
}

// The choice rests on the creator stored in the payment, so the caller must fill usercreate, as
// load does, before asking.
QString tpaymentbook::editright(const tpayment &payment) const
{
    return paymentrightid(side_, payment.usercreate == ctx_.userid ? paymentright::editown : paymentright::editothers);
}

QString tpaymentbook::deleteright(const tpayment &payment) const
{
    return paymentrightid(side_,
                          payment.usercreate == ctx_.userid ? paymentright::deleteown : paymentright::deleteothers);
}

// The order is fixed: number of lines, total paid, total after discounts. The party balance is
// passed as 0 because none of the three values depends on it.
QStringList tpaymentbook::auditvalues(const tpayment &payment) const
{
    const tpaymenttotals t = paymenttotals(payment.lines, 0);
    const auto fmt = [this](double v) { return ctx_.formatreal ? ctx_.formatreal(v) : QString::number(v, 'f', 2); };
    return {QString::number(t.count), fmt(t.payment), fmt(t.real)};
}

// Collects the accounts from the party, the payment type and the division. A missing party or
// division row simply leaves its accounts at their defaults; for the payment type paymentfound
// tells the difference, and save refuses when it is not set.
tpaymentaccounts tpaymentbook::accounts(const tpayment &payment) const
{
    tpaymentaccounts a;
    {
        tstatement s(conn_, QStringLiteral("select %1 as partyacc, downpaymentacc from %2 where id=:pid")
                                .arg(L(side_.partyaccount), L(side_.partytable)));
        kit::SqlQuery &q = s.bind("pid", payment.party).open();
        if (!q.isEmpty()) {
            a.party = str(q, "partyacc");
            a.downpayment = str(q, "downpaymentacc");
        }
    }
    {
        tstatement s(conn_, QStringLiteral("select paymentacc, cashdiscacc, kind from paymenttype where id=:pid"));
        kit::SqlQuery &q = s.bind("pid", payment.paymenttype).open();
        if (!q.isEmpty()) {
            a.paymentfound = true;
            a.payment = str(q, "paymentacc");
            a.cashdisc = str(q, "cashdiscacc");
            a.paymentkind = q.fieldByName(QStringLiteral("kind"))->asInteger();
        }
    }
    {
        tstatement s(conn_, QStringLiteral("select exchangerateacc from division where id=:pid"));
        kit::SqlQuery &q = s.bind("pid", payment.division).open();
        if (!q.isEmpty())
            a.exchange = str(q, "exchangerateacc");
    }
    return a;
}

bool tpaymentbook::exists(const QString &transid) const
{
    tstatement s(conn_, QStringLiteral("select count(*) from %1 where transid=:pid").arg(L(side_.header)));
    return s.bind("pid", transid).open().field(0)->asFloat() > 0;
}

// Fills p from the header and its lines. When the header does not exist it returns false and
// leaves p as it was, since p is cleared only after the row has been found.
bool tpaymentbook::load(const QString &transid, tpayment &p) const
{
    {
        tstatement s(conn_, QStringLiteral("select * from %1 where transid=:pid").arg(L(side_.header)));
        kit::SqlQuery &q = s.bind("pid", transid).open();
        if (q.isEmpty())
            return false;
        p = {};
        p.transid = transid;
        p.party = str(q, side_.party);
        p.division = str(q, "division");
        p.date = q.fieldByName(QStringLiteral("transdate"))->asDate();
        p.time = q.fieldByName(QStringLiteral("transtime"))->asTime();
        p.duedate = q.fieldByName(QStringLiteral("duedate"))->asDate();
        p.currtrans = str(q, "currtrans");
        p.ratedefault = num(q, "ratedefault");
        p.rateused = num(q, "rateused");
        p.paymenttype = q.fieldByName(QStringLiteral("paymenttype"))->asInteger();
        p.refpayment = str(q, "refpayment");
        p.amount = num(q, "amount");
        p.accepted = q.fieldByName(QStringLiteral("accepted"))->asInteger() != 0;
        p.memo = str(q, "memo");
        p.memoedit = str(q, "memoedit");
        p.usercreate = str(q, "usercreate");
    }
    // Here the payment's number is looked up in the side's line id column, not in transid as in
    // the header; transid serves only to order the lines.
    tstatement s(conn_, QStringLiteral("select %1 as invoice, debit, discountpercent, discountvalue from %2 "
                                       "where %3=:pid order by transid")
                            .arg(L(side_.lineref), L(side_.lines), L(side_.lineid)));
    kit::SqlQuery &q = s.bind("pid", transid).open();
    for (q.first(); !q.eof(); q.next())
        p.lines.push_back({str(q, "invoice"), num(q, "debit"), num(q, "discountpercent"), num(q, "discountvalue")});
    return true;
}

// A memo typed by the user wins: memoedit on an edit, memo on a new payment. Otherwise the text is
// the side's label, a colon and the party's name. Without a text function in the context, the
// label is the bare key, such as "str_receivablepayment". The result goes to the journal and the
// down-payment row; the header keeps the typed memos as they are.
QString tpaymentbook::memotext(const tpayment &payment, bool editing) const
{
    const QString own = editing ? payment.memoedit : payment.memo;
    if (!own.isEmpty())
        return own;
    QString name;
    tstatement s(conn_, QStringLiteral("select name from %1 where id=:pid").arg(L(side_.partytable)));
    kit::SqlQuery &q = s.bind("pid", payment.party).open();
    if (!q.isEmpty())
        name = str(q, "name");
    const QString head = ctx_.text ? ctx_.text(L(side_.memokey)) : L(side_.memokey);
    return head + QStringLiteral(": ") + name;
}

// Deletes everything a payment wrote except its header, which an edit updates in place and
// takeback deletes itself. It does not touch the marks on invoices; both callers deal with those.
// It must run inside their transaction.
void tpaymentbook::removerows(const QString &transid)
{
    const keptbalances::tside kept = side_.receivable ? keptbalances::tside::sales : keptbalances::tside::purchase;
    // The documents concerned are gathered while the payment's lines still exist; their kept
    // balances are brought up to date after the delete.
    const QStringList documents = keptbalances::documentsof(conn_, kept, {transid});
    tstatement(conn_, QStringLiteral("delete from %1 where %2=:pid").arg(L(side_.lines), L(side_.lineid)))
        .bind("pid", transid)
        .exec();
    keptbalances::keep(conn_, kept, documents);
    // its own use of a down payment: a down-payment document may bear the number too
    tstatement(conn_, QStringLiteral("delete from %1 where id=:pid and kind=2").arg(L(side_.downpayments)))
        .bind("pid", transid)
        .exec();
    removejournal(conn_, transid);
    // the payment's own giro rows (kind 1); a sales document's rows carry its own number
    tstatement(conn_, QStringLiteral("delete from %1 where transid=:pid and kind=1").arg(L(side_.giro)))
        .bind("pid", transid)
        .exec();
}

// True as soon as one giro row of the payment is accepted. Both editing and removing stop on this,
// because removerows would delete that row too.
bool tpaymentbook::girosexecuted(const QString &transid) const
{
    tstatement s(conn_, QStringLiteral("select count(*) from %1 where transid=:pid and kind=1 and accepted=1")
                            .arg(L(side_.giro)));
    return s.bind("pid", transid).open().field(0)->asFloat() > 0;
}

QString tpaymentbook::amount(double v) const
{
    return ctx_.formatreal ? ctx_.formatreal(v) : QString::number(v, 'f', 2);
}

// Checks the lines one by one and stops at the first that fails. The invoices must have been read
// after the lock and without this payment's own rows, otherwise an edit would be measured against
// a balance it had already reduced.
bool tpaymentbook::checkpayment(const tpayment &p, const topeninvoices &invoices)
{
    std::set<QString> seen;
    for (const tpaymentline &l : p.lines) {
        if (l.invoice.isEmpty())
            return refuse({L(side_.receivable ? "str_sales" : "str_purchase"), QStringLiteral("str_notblank")});
        // The debit test is negated so that NaN is refused along with zero and negative amounts.
        // The discount may equal the debit but not exceed it, which keeps the money part, debit
        // minus discount, from going below zero.
        if (!(l.debit > 0) || l.discountvalue < 0 || l.discountvalue > l.debit)
            return refuse({QStringLiteral("str_invalidnumber")}, l.invoice);
        // insert reports false for an invoice seen before. Two lines for one invoice could each
        // fit its balance and together exceed it.
        if (!seen.insert(l.invoice).second)
            return refuse({QStringLiteral("str_duplicatekey")}, l.invoice);
        const topeninvoice *inv = findinvoice(invoices, l.invoice);
        if (!inv) {
            // the party's own invoice with nothing left, or no invoice of the party
            tstatement s(conn_, QStringLiteral("select count(*) from %1 where %2=:pid and %3=:pparty")
                                    .arg(L(side_.invoices), L(side_.invoiceid), L(side_.invoiceparty)));
            if (s.bind("pid", l.invoice).bind("pparty", p.party).open().field(0)->asFloat() > 0)
                return refuse({QStringLiteral("str_paymentexceeds")}, l.invoice + QStringLiteral(": ") + amount(0));
            return refuse({QStringLiteral("str_invoicenotopen")}, l.invoice);
        }
        // The tolerance lets through a debit that is above the balance by mere rounding. The
        // refusal shows the invoice with what is really open of it.
        if (l.debit > inv->balance + paymenttolerance)
            return refuse({QStringLiteral("str_paymentexceeds")},
                          l.invoice + QStringLiteral(": ") + amount(inv->balance));
    }
    return true;
}

// Writes the header and the lines. An edit updates the header and leaves its creator and printed
// flag alone; a new payment inserts it with the current user as creator. The lines are inserted in
// both cases, so on an edit removerows must have cleared the old ones first.
void tpaymentbook::writepayment(const tpayment &p, bool editing)
{
    const QDateTime D = p.moment();
    const QString user = ctx_.userid;
    // On an edit the rewritten lines keep the original creator, and the current user becomes the
    // editor. The right to edit or delete depends on the creator, so it must not change hands
    // here.
    const QString usercreate = editing ? p.usercreate : user;
    const QString useredit = editing ? user : QString();
    if (editing) {
        tstatement(conn_, QStringLiteral("update %1 set transdate=:pdate, transtime=:ptime, %2=:pparty, "
                                         "currtrans=:pcurr, ratedefault=:prd, rateused=:pru, paymenttype=:ptype, "
                                         "refpayment=:pref, amount=:pamount, memo=:pmemo, memoedit=:pmemoedit, "
                                         "division=:pdivision, accepted=:paccepted, duedate=:pdue, "
                                         "accepteddate=:paccdate, useredit=:puseredit where transid=:pid")
                              .arg(L(side_.header), L(side_.party)))
            .bind("pid", p.transid)
            .bind("pdate", p.date)
            .bind("ptime", D.time())
            .bind("pparty", p.party)
            .bind("pcurr", p.currtrans)
            .bind("prd", p.ratedefault)
            .bind("pru", p.rateused)
            .bind("ptype", p.paymenttype)
            .bind("pref", p.refpayment)
            .bind("pamount", p.amount)
            .bind("pmemo", p.memo)
            .bind("pmemoedit", p.memoedit)
            .bind("pdivision", p.division)
            .bind("paccepted", p.accepted ? 1 : 0)
            .bind("pdue", dateornull(p.duedate))
            .bind("paccdate", p.accepted ? QVariant(p.date) : QVariant())
            .bind("puseredit", user)
            .exec();
    } else {
        tstatement(conn_,
                   QStringLiteral("insert into %1 (transid,transdate,transtime,%2,currtrans,ratedefault,rateused,"
                                  "paymenttype,refpayment,amount,memo,memoedit,division,accepted,duedate,"
                                  "accepteddate,printed,usercreate,useredit) values (:pid,:pdate,:ptime,"
                                  ":pparty,:pcurr,:prd,:pru,:ptype,:pref,:pamount,:pmemo,:pmemoedit,"
                                  ":pdivision,:paccepted,:pdue,:paccdate,0,:pusercreate,'')")
                       .arg(L(side_.header), L(side_.party)))
            .bind("pid", p.transid)
            .bind("pdate", p.date)
            .bind("ptime", D.time())
            .bind("pparty", p.party)
            .bind("pcurr", p.currtrans)
            .bind("prd", p.ratedefault)
            .bind("pru", p.rateused)
            .bind("ptype", p.paymenttype)
            .bind("pref", p.refpayment)
            .bind("pamount", p.amount)
            .bind("pmemo", p.memo)
            .bind("pmemoedit", p.memoedit)
            .bind("pdivision", p.division)
            .bind("paccepted", p.accepted ? 1 : 0)
            .bind("pdue", dateornull(p.duedate))
            .bind("paccdate", p.accepted ? QVariant(p.date) : QVariant())
            .bind("pusercreate", user)
            .exec();
    }
    step("lines");
    for (const tpaymentline &l : p.lines) {
        // Each line repeats the header's due date, acceptance, payment type, currency and rates,
        // so a change to those in the header has to be written here as well.
        tstatement(conn_, QStringLiteral("insert into %1 (%2,%3,transdate,debit,discountpercent,discountvalue,"
                                         "duedate,accepted,paymenttype,refpayment,currtrans,ratedefault,rateused,"
                                         "usercreate,useredit,kind) values (:pid,:pref,:pdate,:pdebit,:ppercent,"
                                         ":pvalue,:pdue,:paccepted,:ptype,:prefpay,:pcurr,:prd,:pru,:pcreate,"
                                         ":pedit,1)")
                              .arg(L(side_.lines), L(side_.lineid), L(side_.lineref)))
            .bind("pid", p.transid)
            .bind("pref", l.invoice)
            .bind("pdate", D)
            .bind("pdebit", l.debit)
            .bind("ppercent", l.discountpercent)
            .bind("pvalue", l.discountvalue)
            .bind("pdue", dateornull(p.duedate))
            .bind("paccepted", p.accepted ? 1 : 0)
            .bind("ptype", p.paymenttype)
            .bind("prefpay", p.refpayment)
            .bind("pcurr", p.currtrans)
            .bind("prd", p.ratedefault)
            .bind("pru", p.rateused)
            .bind("pcreate", usercreate)
            .bind("pedit", useredit)
            .exec();
    }
    // Runs after the last line is in, so that the kept balances take in the complete payment.
    keptbalances::keep(conn_, side_.receivable ? keptbalances::tside::sales : keptbalances::tside::purchase,
                       {p.transid});
}

// Stores a new payment or replaces a stored one. Blank or unusable input is refused before any
// transaction work; the rest runs in guardedsave in a strict order: lock, check, remove the old
// rows, read what is open, check the lines, write, mark. The open balances must be read after the
// lock and the removal, or they would be stale or include the payment itself.
bool tpaymentbook::save(const tpayment &payment, bool editing)
{
    result_ = {};
    const char *partykey = side_.receivable ? "str_customer" : "str_supplier";
    if (payment.transid.trimmed().isEmpty())
        return refuse({QStringLiteral("str_transid"), QStringLiteral("str_notblank")}, {}, QStringLiteral("transid"));
    if (payment.party.trimmed().isEmpty())
        return refuse({L(partykey), QStringLiteral("str_notblank")}, {}, L(side_.party));
    // Besides zero, NaN and infinity are refused here, before they can reach a bound parameter.
    if (payment.amount == 0 || !std::isfinite(payment.amount))
        return refuse({QStringLiteral("str_invalidnumber")}, {}, QStringLiteral("amount"));

    return guardedsave(
        conn_, trans_, [this](const QStringList &keys, const QString &detail) { return refuse(keys, detail); },
        [&]() -> bool {
            // Cleared again inside the body, so that each run of it starts without the refusal of
            // an earlier one.
            result_ = {};
            step("lock");
            // The invoices paid are locked first: a second station paying
            // one of them waits here and then reads what this one left.
            {
                QStringList ids;
                for (const tpaymentline &l : payment.lines)
                    ids << l.invoice;
                QString marks;
                // Builds one placeholder per line, so three lines give ":p0,:p1,:p2"; the loop
                // below binds them under the same numbers.
                for (int i = 0; i < ids.size(); ++i)
                    marks += (i ? QStringLiteral(",:p") : QStringLiteral(":p")) + QString::number(i);
                // Without lines the list would be empty, and "in ()" is not valid MySQL.
                if (!ids.isEmpty()) {
                    kit::SqlQuery q(QStringLiteral("sqllockinvoices"), &conn_);
                    // Sorting by invoice number makes two saves that share invoices ask for them
                    // in the same order, whatever the order of their lines, which lowers the risk
                    // of a deadlock.
                    q.setSql(QStringLiteral("select %1 from %2 where %1 in (%3) order by %1 for update")
                                 .arg(L(side_.invoiceid), L(side_.invoices), marks));
                    for (int i = 0; i < ids.size(); ++i)
                        q.setParam(QStringLiteral("p") + QString::number(i), ids.at(i));
                    q.open();
                }
                tstatement s(
                    conn_, QStringLiteral("select transid from %1 where transid=:pid for update").arg(L(side_.header)));
                const bool stored = !s.bind("pid", payment.transid).open().isEmpty();
                step("checks");
                // A new payment must not exist yet and an edited one must still exist. The row is
                // read for update, so the answer holds until the transaction ends.
                if (stored != editing) {
                    if (stored)
                        return refuse({QStringLiteral("str_transidexists")}, payment.transid,
                                      QStringLiteral("transid"));
                    return refuse({QStringLiteral("str_notfound")}, payment.transid);
                }
            }
            // a payment whose giro was executed is the giro list's: saved
            // again it would post its money beside the execution's journal
            if (editing && girosexecuted(payment.transid))
                return refuse({QStringLiteral("str_giroexecutedchange")}, payment.transid);
            const tpaymentaccounts acc = accounts(payment);
            if (!acc.paymentfound)
                return refuse({QStringLiteral("str_paymenttype"), QStringLiteral("str_notfound")},
                              QString::number(payment.paymenttype), QStringLiteral("paymenttype"));
            {
                tstatement s(conn_, QStringLiteral("select id from %1 where id=:pid").arg(L(side_.partytable)));
                if (s.bind("pid", payment.party).open().isEmpty())
                    return refuse({L(partykey), QStringLiteral("str_notfound")}, payment.party, L(side_.party));
            }
            const auto module = balances(side_, conn_);
            std::map<QString, tpaidmark> lifted;
            if (editing) {
                // the stored payment goes whole: a line taken out leaves its
                // invoice unmarked with this save; a later document's mark on
                // an invoice it paid is lifted too, so that what this payment
                // leaves of it is seen
                tpayment stored;
                load(payment.transid, stored);
                // Both the stored and the new invoices are needed: one may have been dropped by
                // the edit, another added by it. Marks set by this payment itself are not among
                // the lifted ones; cancelpaidinfull is called for those.
                lifted = liftpaidmarks(side_, conn_, invoicesof(stored) + invoicesof(payment), payment.transid);
                module->cancelpaidinfull(payment.transid);
                removerows(payment.transid);
            }
            // What is open now, read after the lock: every accepted payment
            // of the invoices counts, whatever its date.
            const topeninvoices invoices = openinvoices(side_, conn_, payment.party, payment.transid, {},
                                                        payment.reversefactor(), payment.currtrans);
            // On an edit the stored rows are already deleted at this point, so the refusal has to
            // reach guardedsave as false, and nothing on the way here may commit.
            if (!checkpayment(payment, invoices))
                return false;
            // a lifted mark stays on an invoice the payment no longer pays
            // when the others still pay all of it
            putbackpaidmarks(side_, conn_, lifted, invoices, invoicesof(payment));
            const tpaymentposting posting = postpayment(side_, payment, acc, invoices);
            // The last check before the new rows are written; it covers the journal as a whole,
            // not line by line.
            if (!posting.journal.balanced())
                return refuse({QStringLiteral("str_notbalance")});
            writepayment(payment, editing);
            const QDateTime D = payment.moment();
            const QString usercreate = editing ? payment.usercreate : ctx_.userid;
            const QString useredit = editing ? ctx_.userid : QString();
            // There are giro rows only when the payment is not accepted. They start as not
            // accepted, without an accepted date, and with kind 1, the kind that removerows and
            // girosexecuted look for.
            for (const tgirorow &g : posting.giros) {
                tstatement(conn_,
                           QStringLiteral("insert into %1 (transid,transidref,transdate,duedate,accepteddate,"
                                          "%2,paymenttype,kind,%3,%4,paymentref,currtrans,ratedefault,"
                                          "rateused,division,accepted,usercreate,useredit) values (:pid,"
                                          ":pref,:pdate,:pdue,null,:pparty,:ptype,1,:pamount,0,:ppayref,"
                                          ":pcurr,:prd,:pru,:pdivision,0,:pcreate,:pedit)")
                               .arg(L(side_.giro), L(side_.party), L(side_.giroamount), L(side_.girootheramount)))
                    .bind("pid", payment.transid)
                    .bind("pref", g.invoice)
                    .bind("pdate", D)
                    .bind("pdue", dateornull(payment.duedate))
                    .bind("pparty", payment.party)
                    .bind("ptype", payment.paymenttype)
                    .bind("pamount", g.amount)
                    .bind("ppayref", payment.refpayment)
                    .bind("pcurr", payment.currtrans)
                    .bind("prd", payment.ratedefault)
                    .bind("pru", payment.rateused)
                    .bind("pdivision", payment.division)
                    .bind("pcreate", usercreate)
                    .bind("pedit", useredit)
                    .exec();
            }
            const QString memo = memotext(payment, editing);
            // Records the use of the down payment as a credit under the payment's own number. Kind
            // 2 sets it apart from a down-payment document with the same number, and removerows
            // deletes by that kind.
            if (posting.downpaymentuse) {
                tstatement(conn_, QStringLiteral("insert into %1 (id,division,%2,transdate,paymenttype,kind,debit,"
                                                 "credit,memo,printed,currtrans,ratedefault,rateused,usercreate,"
                                                 "useredit) values (:pid,:pdivision,:pparty,:pdate,:ptype,2,0,"
                                                 ":pamount,:pmemo,1,:pcurr,:prd,:pru,:pcreate,:pedit)")
                                      .arg(L(side_.downpayments), L(side_.party)))
                    .bind("pid", payment.transid)
                    .bind("pdivision", payment.division)
                    .bind("pparty", payment.party)
                    .bind("pdate", D)
                    .bind("ptype", payment.paymenttype)
                    .bind("pamount", payment.amount)
                    .bind("pmemo", memo)
                    .bind("pcurr", payment.currtrans)
                    .bind("prd", payment.ratedefault)
                    .bind("pru", payment.rateused)
                    .bind("pcreate", usercreate)
                    .bind("pedit", useredit)
                    .exec();
            }
            step("journal");
            // The journal can be empty: a payment that is not accepted and has no discounts posts
            // nothing, and then no journal header is written either.
            if (!posting.journal.empty()) {
                tjournalheader h;
                h.jtid = payment.transid;
                h.jtdate = D;
                h.memo = memo;
                h.division = payment.division;
                // With several lines the reference names the invoice of the last one; without
                // lines just the label and colon remain.
                h.reftransaction = (ctx_.text ? ctx_.text(L(side_.memokey)) : L(side_.memokey)) + QStringLiteral(": ") +
                                   (payment.lines.empty() ? QString() : payment.lines.back().invoice);
                h.usercreate = usercreate;
                h.useredit = useredit;
                writejournal(conn_, h, posting.journal.lines());
            }
            step("marks");
            // The marks come last and carry this payment's number, which is how a later edit or
            // removal tells its own marks from those of other documents.
            for (const QString &invoice : posting.paidinfull)
                putbackpaidmark(side_, conn_, invoice, {payment.date, payment.transid});
            step("commit");
            return true;
        });
}

// Undoes a stored payment completely, header included. It expects p as loaded from the database,
// since its lines tell which invoices to look at, and it must run inside the caller's transaction.
void tpaymentbook::takeback(const tpayment &p)
{
    const auto module = balances(side_, conn_);
    step("marks");
    // an invoice this payment leaves open again loses its mark, also one a
    // later document set: the marks are lifted, the payment's rows go, and a
    // mark comes back where the other documents still pay all of the invoice
    const std::map<QString, tpaidmark> lifted = liftpaidmarks(side_, conn_, invoicesof(p), p.transid);
    step("lines");
    removerows(p.transid);
    step("journal");
    module->cancelpaidinfull(p.transid);
    // The payment's rows are gone by now, so no document has to be left out of the balances. With
    // nothing lifted, there is no mark to decide on and the reading is skipped.
    if (!lifted.empty())
        putbackpaidmarks(side_, conn_, lifted, openinvoices(side_, conn_, p.party, {}, {}, 1, {}));
    tstatement(conn_, QStringLiteral("delete from %1 where transid=:pid").arg(L(side_.header)))
        .bind("pid", p.transid)
        .exec();
}

// Removes a payment with its audit row in one transaction. The payment is locked and loaded first,
// because both the right needed and the rows to undo depend on its stored state, not on what a
// window shows.
bool tpaymentbook::remove(const QString &transid, const QStringList &auditvalues, bool approved)
{
    result_ = {};
    return guardedsave(
        conn_, trans_, [this](const QStringList &keys, const QString &detail) { return refuse(keys, detail); },
        [&]() -> bool {
            result_ = {};
            step("lock");
            if (!lockforremove(conn_, side_, transid))
                return refuse({QStringLiteral("str_notfound")}, transid);
            tpayment p;
            load(transid, p);
            step("checks");
            // the execution's journal would stay without its payment
            if (girosexecuted(transid))
                return refuse({QStringLiteral("str_giroexecuted")}, transid);
            const QString right = deleteright(p);
            // Comes before takeback, so that a missing right stops the removal while all the rows
            // are still in place. The refusal carries the number of the right that was lacking.
            if (!logremove(conn_, trans_, ctx_, side_, right, approved, transid, auditvalues))
                return refuse({QStringLiteral("str_noauthority")}, right);
            takeback(p);
            step("commit");
            return true;
        });
}

// Creates a payment without a window: it draws a number, spreads the amount over the party's open
// invoices and saves through the same checks as any other payment. It takes both rates as 1. The
// payment can end up smaller than asked: 500 against 300 open gives a payment of 300, and the rest
// is not reported.
bool tpaymentbook::addpayment(const QString &division, const QString &party, double amount, int paymenttype,
                              const QString &refpayment, const QDateTime &moment, const QString &currency,
                              QString *transid, const QStringList &invoices)
{
    result_ = {};
    tdocnumbering numbering(&conn_, side_.countercolumn, conn_.changeLog());
    tpayment p;
    try {
        p.transid = numbering.draw(division, 30).number;
    } catch (const std::exception &e) {
        // A failed draw ends here, before anything is written, and there is no number to give
        // back.
        return refuse({QStringLiteral("str_transid")}, QString::fromUtf8(e.what()));
    }
    p.party = party;
    p.division = division;
    p.date = moment.date();
    p.time = moment.time();
    p.currtrans = currency;
    p.ratedefault = p.rateused = 1;
    p.paymenttype = paymenttype;
    p.refpayment = refpayment;
    topeninvoices open = openinvoices(side_, conn_, party, p.transid, moment, 1, currency);
    // An empty list means no restriction. Otherwise the invoices not named are dropped before the
    // amount is spread; the order of the others stays as it was.
    if (!invoices.isEmpty())
        open.erase(std::remove_if(open.begin(), open.end(),
                                  [&invoices](const topeninvoice &i) { return !invoices.contains(i.id); }),
                   open.end());
    allocate(amount, open, p.lines);
    // The amount follows from the lines, not from the argument. When nothing is open there are no
    // lines, the amount is 0, and save refuses it as an invalid number.
    p.amount = paymenttotals(p.lines, 0).real;
    // On a refusal the drawn number is offered back, and result_ keeps the reason that save
    // recorded, also when the giving back fails.
    if (!save(p, false)) {
        try {
            numbering.giveback();
        } catch (const std::exception &) {
            // the number stays used, as a gap
        }
        return false;
    }
    // Settles the numbering only after the save has succeeded; up to here the number could still
    // be given back. The caller's transid is likewise filled only on success.
    numbering.kept();
    if (transid)
        *transid = p.transid;
    return true;
}
