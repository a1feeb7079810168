/*
 * Executes or cancels a giro row and its bookkeeping in one database transaction, and builds the
 * SQL that lists giros. Customer and supplier giros share the same code; a constant table of names
 * per side supplies the tables, columns and accounts. Execute and cancel both enter one routine,
 * which locks and reads the giro, checks it, changes the payment rows, writes or removes the
 * journal, corrects the invoice's paid mark, refreshes the kept balances and commits. That order
 * matters, because the invoice balance is read back after the payment rows have changed. A failed
 * attempt gives its journal number back before it is retried or refused.
 */
#include "finance/engine/payments/giro.h"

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

#include <cmath>
#include <memory>
#include <stdexcept>

// The values are positional and follow the member order of tgiroside, so a member added there must
// be added at the same place in both tables. For a customer the main direction is giroin.
const tgiroside customergiros = {
    "customer giro", true, "customergiro", "customerid", "customer", "receivableacc", "giroin", "giroout",
    "salespayments", "salesid", "salesidref", "salesorderpayments", "receivablepayment", "sales", "salesid",
    logkind::receivablepayment, &receivablepayments,
};

// The mirror of the customer table: here giroout comes first as the main amount, since paying a
// supplier is the main direction.
const tgiroside suppliergiros = {
    "supplier giro", false, "suppliergiro", "supplierid", "supplier", "payableacc", "giroout", "giroin",
    "purchasepayments", "purchaseid", "purchaseidref", "purchaseorderpayments", "payablepayment", "purchase",
    "purchaseid", logkind::payablepayment, &payablepayments,
};

namespace {

using namespace paymentbooks;

// Which way a giro goes for its side: the main direction takes every kind,
// the other one sales-payment lines only.
enum class tdirection { none, main, other };

// Turns the two amount columns into a direction relative to the side. A customer giro with giroin
// 100 is main, while a supplier giro with giroin 100 is other. Zero or negative amounts in both
// columns give none, which run refuses.
tdirection direction(const tgiroside &side, const tgirorecord &g)
{
    // incoming is tested first
    const bool in = g.giroin > 0, out = !in && g.giroout > 0;
    if (!in && !out)
        return tdirection::none;
    return (side.customer ? in : out) ? tdirection::main : tdirection::other;
}

// A number drawn for a save that did not go through goes back (unless
// another station drew after it).
void givebackquietly(tdocnumbering &numbering)
{
    // Called from inside catch handlers, where a second exception would leave run and replace the
    // refusal the caller is waiting for.
    try {
        numbering.giveback();
    } catch (const std::exception &) {
        // the number stays used, as a gap
    }
}

} // namespace

// Collects the statement text and its parameters side by side. Values travel as binds; only names
// from the side table and operators from a fixed list are written into the text itself.
tgirolist girolistquery(const tgiroside &side, const tgirofilter &f)
{
    tgirolist out;
    const QString g = L(side.giro), party = L(side.party), pt = L(side.partytable);
    // QString::arg replaces only a percent sign followed by a digit, so the %Y/%m/%d of
    // date_format survives. Formatting the due date drops its time, so a giro due at 15:00 on the
    // last day is still inside the range. The alias %3name becomes customername or suppliername.
    QString sql = QStringLiteral("select %1.id,%1.transid,%1.transidref,%1.%2,%3.name as %3name,%1.paymenttype,"
                                 "paymenttype.name as paymentname,%1.giroin,%1.giroout,%1.duedate,%1.accepted,"
                                 "%1.accepteddate,%1.currtrans,%1.ratedefault,%1.rateused,%1.paymentref,%1.kind,"
                                 "%1.jtid,%1.division from %1 left outer join %3 on %1.%2=%3.id left outer join "
                                 "paymenttype on %1.paymenttype=paymenttype.id where "
                                 "date_format(%1.duedate,'%Y/%m/%d') between :pfrom and :pto")
                      .arg(g, party, pt);
    out.binds.insert(QStringLiteral("pfrom"), f.from.toString(QStringLiteral("yyyy/MM/dd")));
    out.binds.insert(QStringLiteral("pto"), f.to.toString(QStringLiteral("yyyy/MM/dd")));
    // The counter runs on through all lists of the statement, so parameter names never collide:
    // two divisions take pl0 and pl1, and the first party then takes pl2.
    int n = 0;
    // one parameter per list item
    const auto inlist = [&](const QString &column, const QStringList &ids) {
        QString marks;
        for (const QString &id : ids) {
            const QString name = QStringLiteral("pl") + QString::number(n++);
            marks += (marks.isEmpty() ? QStringLiteral(":") : QStringLiteral(",:")) + name;
            out.binds.insert(name, id);
        }
        // An empty list matches nothing rather than everything. With no divisions in the filter
        // the whole list is therefore empty.
        return marks.isEmpty() ? QStringLiteral(" and 1=0") : QStringLiteral(" and %1 in (%2)").arg(column, marks);
    };
    // Blank parts are dropped and the rest trimmed, so "A1; B2;;" gives A1 and B2.
    const auto ids = [](const QString &text) {
        QStringList l;
        for (const QString &part : text.split(u';'))
            if (!part.trimmed().isEmpty())
                l << part.trimmed();
        return l;
    };
    // Equal flags, both set or both clear, add no condition on accepted.
    const bool both = f.executed == f.open;
    if (!both)
        sql += f.executed ? QStringLiteral(" and %1.accepted=1").arg(g) : QStringLiteral(" and %1.accepted=0").arg(g);
    sql += inlist(g + QStringLiteral(".division"), f.divisions);
    // For a group the list is built with an empty column name, which yields " and  in (...)"; the
    // replace removes the "and" so that it continues the group column. The two spaces in the
    // search text are needed for the match. When no group id follows, the text is " and 1=0"
    // instead, the replace finds nothing and the subquery selects no party. A filter of only ";"
    // is not blank either, and selects no rows.
    if (!f.parties.trimmed().isEmpty()) {
        // "GROUP=" names the groups of the party, on either side (the
        // supplier picker writes ids, but a typed supplier group is taken)
        if (f.parties.left(6).toUpper() == QStringLiteral("GROUP="))
            sql += QStringLiteral(" and %1.%2 in (select id from %3 where %4group").arg(g, party, pt, pt) +
                   inlist(QString(), ids(f.parties.mid(6))).replace(QStringLiteral(" and  in"), QStringLiteral(" in")) +
                   QStringLiteral(")");
        else
            sql += inlist(g + u'.' + party, ids(f.parties));
    }
    if (!f.usercreate.trimmed().isEmpty())
        sql += inlist(g + QStringLiteral(".usercreate"), ids(f.usercreate));
    if (!f.useredit.trimmed().isEmpty())
        sql += inlist(g + QStringLiteral(".useredit"), ids(f.useredit));
    sql += QStringLiteral(" and %1.currtrans=:pcurrency").arg(g);
    out.binds.insert(QStringLiteral("pcurrency"), f.currency);
    if (!f.paymenttype.isEmpty()) {
        sql += QStringLiteral(" and %1.paymenttype=:ptype").arg(g);
        out.binds.insert(QStringLiteral("ptype"), f.paymenttype);
    }
    // An operator cannot be bound as a parameter and goes into the SQL as text, so it has to be
    // one of these exact strings.
    static const QStringList operators{QStringLiteral("="),  QStringLiteral(">"),  QStringLiteral(">="),
                                       QStringLiteral("<"),  QStringLiteral("<="), QStringLiteral("<>")};
    // An operator outside the list clears valid and leaves its condition out, yet the statement is
    // still returned, so valid has to be read before the SQL is used. An amount that does not
    // parse, such as "1234,56", is bound as null; comparing with null is never true and the list
    // comes back empty.
    const auto amount = [&](const char *column, const QString &op, const QString &value, const char *param) {
        if (op.isEmpty())
            return;
        if (!operators.contains(op)) {
            out.valid = false;
            return;
        }
        sql += QStringLiteral(" and %1.%2%3:%4").arg(g, L(column), op, L(param));
        bool ok = false;
        const double v = value.trimmed().toDouble(&ok);
        out.binds.insert(L(param), ok ? QVariant(v) : QVariant());
    };
    amount("giroout", f.girooutop, f.girooutvalue, "pgiroout");
    amount("giroin", f.giroinop, f.giroinvalue, "pgiroin");
    sql += QStringLiteral(" order by %1.duedate").arg(g);
    out.sql = sql;
    return out;
}

// The side, connection and transaction are kept as references and must outlive this object; the
// context is its own copy.
tgirobook::tgirobook(const tgiroside &side, kit::tmysqlconnection &connection, kit::SqlTransaction &transaction,
                     tpaymentcontext context)
    : side_(side), conn_(connection), trans_(transaction), ctx_(std::move(context))
{
}

// Always returns false, so that a check can record its reason and leave with a single return
// statement. The caller reads the reason through result().
bool tgirobook::refuse(const QStringList &keys, const QString &detail)
{
    result_.keys = keys;
    result_.detail = detail;
    return false;
}

// Reports progress to the optional savestep callback. In run the names come in the order lock,
// checks, rows, journal, marks, commit, and an exception derived from std::runtime_error thrown by
// the callback ends in the handlers there like any other.
void tgirobook::step(const char *name)
{
    if (savestep)
        savestep(name);
}

// Reads the row without locking it; run takes the lock first with a statement of its own. When the
// id does not exist, g keeps whatever it held before.
bool tgirobook::load(qint64 id, tgirorecord &g) const
{
    tstatement s(conn_, QStringLiteral("select * from %1 where id=:pid").arg(L(side_.giro)));
    kit::SqlQuery &q = s.bind("pid", id).open();
    if (q.isEmpty())
        return false;
    g = {};
    g.id = id;
    g.transid = str(q, "transid");
    g.transidref = str(q, "transidref");
    g.party = str(q, side_.party);
    g.paymentref = str(q, "paymentref");
    g.currtrans = str(q, "currtrans");
    g.division = str(q, "division");
    g.jtid = str(q, "jtid");
    g.duedate = q.fieldByName(QStringLiteral("duedate"))->asDateTime();
    g.accepteddate = q.fieldByName(QStringLiteral("accepteddate"))->asDateTime().date();
    g.giroin = num(q, "giroin");
    g.giroout = num(q, "giroout");
    g.ratedefault = num(q, "ratedefault");
    g.rateused = num(q, "rateused");
    g.paymenttype = q.fieldByName(QStringLiteral("paymenttype"))->asInteger();
    g.kind = q.fieldByName(QStringLiteral("kind"))->asInteger();
    g.accepted = q.fieldByName(QStringLiteral("accepted"))->asInteger() != 0;
    return true;
}

// The payment rows a giro stands for: its document, invoice, payment type,
// reference and kind, and its amount (the row's amount less its discount)
// within the tolerance, never by float equality.
static QString matchrows(const tgiroside &side, bool main)
{
    // The column names fill %1 to %3 in one call and the tolerance then fills %4. A row of 100
    // with a discount of 2 matches a giro of 98, since 100-2-98 is 0. The main direction compares
    // the debit column, the other one credit.
    return QStringLiteral(" where %1=:ptransid and %2=:ptransidref and paymenttype=:ptype and refpayment=:pref "
                          "and kind=:pkind and abs(%3-discountvalue-:pamount)<%4")
        .arg(L(side.lineid), L(side.lineref), main ? QStringLiteral("debit") : QStringLiteral("credit"))
        .arg(paymenttolerance);
}

// Binds every parameter matchrows names, so the two must change together.
static void bindmatch(tstatement &s, const tgirorecord &g, bool main, const tgiroside &side)
{
    const bool mainin = side.customer;
    // The comparison gives giroin for a customer's main and a supplier's other direction, and
    // giroout for the remaining two.
    const double amount = main == mainin ? g.giroin : g.giroout;
    s.bind("ptransid", g.transid)
        .bind("ptransidref", g.transidref)
        .bind("ptype", g.paymenttype)
        .bind("pref", g.paymentref)
        .bind("pkind", g.kind)
        .bind("pamount", amount);
}

// Looks only in the payment rows of kinds 0 and 1 and only at the main direction, and ignores
// whether the row found is accepted. run uses it to decide between marking a row and inserting
// one.
bool tgirobook::paymentrowexists(const tgirorecord &g) const
{
    tstatement s(conn_, QStringLiteral("select count(*) from %1").arg(L(side_.lines)) + matchrows(side_, true));
    bindmatch(s, g, true, side_);
    return s.open().field(0)->asFloat() > 0;
}

// Down payments are marked in the order payment rows, the other kinds in the ordinary ones. A giro
// of kind 1 also carries the flag on its payment document, found by transid alone.
qint64 tgirobook::markrows(const tgirorecord &g, bool main, bool accepted, const QDate &date)
{
    const char *table = g.kind == girokind::downpayment ? side_.orderlines : side_.lines;
    tstatement s(conn_, QStringLiteral("update %1 set accepted=%2").arg(L(table)).arg(accepted ? 1 : 0) +
                            matchrows(side_, main));
    bindmatch(s, g, main, side_);
    const qint64 n = s.exec();
    if (main && g.kind == girokind::payment) {
        if (accepted)
            tstatement(conn_, QStringLiteral("update %1 set accepted=1, accepteddate=:pdate where transid=:pid")
                                  .arg(L(side_.document)))
                .bind("pdate", date)
                .bind("pid", g.transid)
                .exec();
        else
            tstatement(conn_, QStringLiteral("update %1 set accepted=0 where transid=:pid").arg(L(side_.document)))
                .bind("pid", g.transid)
                .exec();
    }
    return n;
}

// Returns what is still open on the invoice the giro refers to. A result of 0 has two meanings, an
// invoice with nothing left or no such invoice for this party, and only found tells them apart.
double tgirobook::invoiceopen(const tgirorecord &g, bool *found) const
{
    // the invoice on the giro's own party: one of another party is never marked
    std::unique_ptr<tbalancemodule> module;
    // The balance module is created just for its names of the invoice table, its id and its party
    // column.
    if (side_.customer)
        module = std::make_unique<tdmcustomerbalancemo>(&conn_);
    else
        module = std::make_unique<tdmsupplierbalancemo>(&conn_);
    const tbalancetables &t = module->tables();
    tstatement s(conn_, QStringLiteral("select count(*) from %1 where %2=:pid and %3=:pparty")
                            .arg(L(t.header), L(t.id), L(t.party)));
    *found = s.bind("pid", g.transidref).bind("pparty", g.party).open().field(0)->asFloat() > 0;
    if (!*found)
        return 0;
    const topeninvoices open = openinvoices(*side_.payments, conn_, g.party, {}, {}, 1, {});
    const topeninvoice *inv = findinvoice(open, g.transidref);
    // An invoice that exists but is absent from the list of open ones counts as having nothing
    // left.
    return inv ? inv->balance : 0;
}

bool tgirobook::execute(qint64 id, const QDate &date, double ratedefault, double rateused)
{
    return run(id, true, date, ratedefault, rateused);
}

// The date and rates are placeholders here; run reads them only when executing.
bool tgirobook::cancel(qint64 id) { return run(id, false, {}, 0, 0); }

// Does both directions of the work, so that cancelling passes the same lock and checks as
// executing. Each pass of the loop is a complete attempt that ends in a return, or in another pass
// when the retry helper allows one after a database error.
bool tgirobook::run(qint64 id, bool execute, const QDate &date, double ratedefault, double rateused)
{
    result_ = {};
    jtid_.clear();
    if (execute && !date.isValid())
        return refuse({QStringLiteral("str_date"), QStringLiteral("str_notblank")});
    // Lives outside the loop because the handlers below need it to give a number back after the
    // attempt's own objects are gone.
    tdocnumbering numbering(&conn_, "journalentryidno", conn_.changeLog());
    kit::SaveRetry retry(conn_);
    for (;;) {
        // Cleared again for each attempt, so that nothing of a failed pass shows in the result of
        // the next one.
        result_ = {};
        retry.begin();
        try {
            // Declared inside the try block, so on an exception it is destroyed before a handler
            // runs: the number is given back after the guard has ended, not while it still holds
            // the attempt.
            kit::SaveGuard guard(trans_);
            step("lock");
            tgirorecord g;
            {
                // the row is held: a second station executing it waits here
                // and then finds it executed
                tstatement s(conn_, QStringLiteral("select id from %1 where id=:pid for update").arg(L(side_.giro)));
                if (s.bind("pid", id).open().isEmpty())
                    return refuse({QStringLiteral("str_notfound")}, QString::number(id));
            }
            // Read only after the lock is held, so accepted and jtid are what the last station
            // left. The row was just found and is locked, which is why the return value is not
            // looked at.
            load(id, g);
            step("checks");
            // One comparison serves both calls: executing refuses a giro already accepted,
            // cancelling refuses one that is not.
            if (g.accepted == execute)
                return refuse({QStringLiteral("str_girochanged")}, g.transid);
            const tdirection dir = direction(side_, g);
            // A giro with no amount, or going the way its kind does not
            // take (a payment or down payment of the other direction), would
            // be marked executed with nothing booked and no row accepted:
            // refused instead, so that it stays open and is seen.
            if (dir == tdirection::none || (dir == tdirection::other && g.kind != girokind::salespayment) ||
                g.kind < girokind::salespayment || g.kind > girokind::downpayment)
                return refuse({QStringLiteral("str_girocannotpost")}, g.transid);
            // From here a giro that is not main is always of kind 0. A customer giro with giroout
            // 50 passes as kind 0 and is refused above as kind 1.
            const bool main = dir == tdirection::main;
            QString paymentacc, paymentname;
            {
                tstatement s(conn_, QStringLiteral("select paymentacc, name from paymenttype where id=:pid"));
                kit::SqlQuery &q = s.bind("pid", g.paymenttype).open();
                // a payment type no longer there has no account to book
                // the money to: refused rather than executed without journal
                if (q.isEmpty())
                    return refuse({QStringLiteral("str_paymenttype"), QStringLiteral("str_notfound")},
                                  QString::number(g.paymenttype));
                paymentacc = str(q, "paymentacc");
                paymentname = str(q, "name");
            }
            // Down payments are booked to the party's down payment account, the other kinds to its
            // receivable or payable account.
            QString partyacc;
            {
                tstatement s(conn_, QStringLiteral("select %1 as partyacc, downpaymentacc from %2 where id=:pid")
                                        .arg(L(side_.partyaccount), L(side_.partytable)));
                kit::SqlQuery &q = s.bind("pid", g.party).open();
                if (q.isEmpty())
                    return refuse({L(side_.customer ? "str_customer" : "str_supplier"), QStringLiteral("str_notfound")},
                                  g.party);
                partyacc = g.kind == girokind::downpayment ? str(q, "downpaymentacc") : str(q, "partyacc");
            }
            // Prefers giroin, the same order direction uses; the two must agree or the amount
            // would belong to the wrong direction. As an example of the rate check below, 100 at a
            // default rate of 1 and a used rate of 50000 comes to 0.002 and is refused.
            const double amount = g.giroin > 0 ? g.giroin : g.giroout;
            // A rate typed so large that the giro comes to less than a cent
            // in the company's currency would accept its payment rows with
            // no money booked: refused. A rate of 0 takes the amount as it is.
            if (execute && std::abs(amount * (rateused > 0 ? ratedefault / rateused : 1.0)) < 0.005)
                return refuse({QStringLiteral("str_girorate")}, QString::number(rateused, 'g', 12));
            // Without a text function in the context the key itself is written to the log.
            const QString actiontext = ctx_.text ? ctx_.text(L(execute ? "str_notyet" : "str_already"))
                                                 : L(execute ? "str_notyet" : "str_already");
            // the audit row goes with the clearing it tells of: a refused
            // or failed one leaves none
            writeLogRow(makeLogRow(ctx_.userid,
                                   giroLogSummary(side_.customer ? GiroSide::Customer : GiroSide::Supplier, g.transid,
                                                  g.transidref, actiontext, g.party, paymentname,
                                                  QString::number(amount, 'f', 2)),
                                   side_.logcode),
                        &conn_, &trans_);
            step("rows");
            // Down payments and giros of the other direction leave the invoice's paid mark alone,
            // on execution and on cancelling alike.
            const bool marksinvoice = main && g.kind != girokind::downpayment;
            if (execute) {
                // The confirmed values replace the loaded ones in memory, because the inserted
                // payment row and the journal factor below read them from g.
                g.accepteddate = date;
                g.ratedefault = ratedefault;
                g.rateused = rateused;
                // A sales-payment giro may have no payment row yet, and then one is inserted
                // already accepted. It has no discount and takes its references, type, kind and
                // amount from the giro, so matchrows finds it again when the execution is
                // cancelled. Everything else has its existing rows marked.
                if (main && g.kind == girokind::salespayment && !paymentrowexists(g)) {
                    tstatement(conn_, QStringLiteral("insert into %1 (%2,%3,transdate,debit,discountpercent,"
                                                     "discountvalue,duedate,accepted,paymenttype,refpayment,currtrans,"
                                                     "ratedefault,rateused,usercreate,useredit,kind) values (:pid,"
                                                     ":pref,:pdate,:pamount,0,0,:pdue,1,:ptype,:ppayref,:pcurr,:prd,"
                                                     ":pru,:pcreate,'',:pkind)")
                                          .arg(L(side_.lines), L(side_.lineid), L(side_.lineref)))
                        .bind("pid", g.transid)
                        .bind("pref", g.transidref)
                        .bind("pdate", QDateTime(date, QTime(0, 0)))
                        .bind("pamount", amount)
                        .bind("pdue", g.duedate.isValid() ? QVariant(g.duedate.date()) : QVariant())
                        .bind("ptype", g.paymenttype)
                        .bind("ppayref", g.paymentref)
                        .bind("pcurr", g.currtrans)
                        .bind("prd", g.ratedefault)
                        .bind("pru", g.rateused)
                        .bind("pcreate", ctx_.userid)
                        .bind("pkind", g.kind)
                        .exec();
                } else {
                    markrows(g, main, true, date);
                }
                step("journal");
                // The money comes in on a customer's main direction and a
                // supplier's other one.
                const double f = g.rateused > 0 ? g.ratedefault / g.rateused : 1.0;
                const bool moneyin = main == side_.customer;
                tjournalbuilder b;
                // Both lines carry the same product, so the journal balances. A supplier giro with
                // giroout 100 credits the payment account and debits the payable account.
                b.add(paymentacc, moneyin ? tside::debit : tside::credit, amount * f);
                b.add(partyacc, moneyin ? tside::credit : tside::debit, amount * f);
                // Drawn after the checks and the payment rows, so a refusal up to here uses up no
                // number.
                const tdrawnnumber drawn = numbering.draw(g.division, 30);
                jtid_ = drawn.number;
                tjournalheader h;
                h.jtid = jtid_;
                // The journal takes the execution date with the present time of day, whereas the
                // giro row below stores midnight.
                h.jtdate = QDateTime(date, QTime::currentTime());
                const QString key = L(g.giroout > 0 ? "str_giroout" : "str_giroin");
                const QString head = ctx_.text ? ctx_.text(key) : key;
                h.memo = h.reftransaction = head + QStringLiteral(": ") + g.paymentref;
                h.division = g.division;
                h.usercreate = ctx_.userid;
                writejournal(conn_, h, b.lines());
                // Storing the journal number on the giro is what lets a later cancel find the
                // journal to remove.
                tstatement(conn_, QStringLiteral("update %1 set accepted=1, accepteddate=:pdate, ratedefault=:prd, "
                                                 "rateused=:pru, jtid=:pjtid where id=:pid")
                                      .arg(L(side_.giro)))
                    .bind("pdate", QDateTime(date, QTime(0, 0)))
                    .bind("prd", ratedefault)
                    .bind("pru", rateused)
                    .bind("pjtid", jtid_)
                    .bind("pid", id)
                    .exec();
                step("marks");
                if (marksinvoice) {
                    bool found = false;
                    // Read on the same connection after the payment rows were changed, so this
                    // giro's own payment is part of the balance. Moving it before the rows would
                    // judge the invoice by its old state.
                    const double open = invoiceopen(g, &found);
                    // found has to be tested as well, since an invoice that is not this party's
                    // also reports 0 open.
                    if (found && nothingleft(open))
                        tstatement(conn_, QStringLiteral("update %1 set paidinfull=1, paidinfulldate=:pdate, "
                                                         "paidinfullref=:pref where %2=:pid")
                                              .arg(L(side_.invoices), L(side_.invoiceid)))
                            .bind("pdate", date)
                            .bind("pref", g.transid)
                            .bind("pid", g.transidref)
                            .exec();
                }
            } else {
                // Uses the same match as the execution; the empty date is never read when accepted
                // is false.
                markrows(g, main, false, {});
                step("journal");
                // A giro accepted without a journal number has no journal to take away.
                if (!g.jtid.isEmpty())
                    removejournal(conn_, g.jtid);
                // Clearing jtid cuts the link to the removed journal, and a new execution draws a
                // new number. The rates stay on the row as last confirmed.
                tstatement(conn_, QStringLiteral("update %1 set accepted=0, accepteddate=null, jtid='' where id=:pid")
                                      .arg(L(side_.giro)))
                    .bind("pid", id)
                    .exec();
                step("marks");
                if (marksinvoice) {
                    // the mark goes only when the invoice is open again: it
                    // is taken off, the balance read, and put back when
                    // other payments still settle the invoice
                    tstatement mark(conn_, QStringLiteral("select paidinfull, paidinfulldate, paidinfullref from %1 "
                                                          "where %2=:pid")
                                               .arg(L(side_.invoices), L(side_.invoiceid)));
                    kit::SqlQuery &m = mark.bind("pid", g.transidref).open();
                    // An invoice that carries no paid mark needs no change, so the balance is not
                    // read for it.
                    if (!m.isEmpty() && m.fieldByName(QStringLiteral("paidinfull"))->asInteger() != 0) {
                        // Both old values are copied before the mark is cleared, so that putting
                        // it back restores the original date and reference. This date hides the
                        // parameter of the same name.
                        const QVariant date = m.fieldByName(QStringLiteral("paidinfulldate"))->value();
                        const QString ref = str(m, "paidinfullref");
                        const QString set = QStringLiteral("update %1 set paidinfull=:pfull, paidinfulldate=:pdate, "
                                                           "paidinfullref=:pref where %2=:pid")
                                                .arg(L(side_.invoices), L(side_.invoiceid));
                        tstatement(conn_, set)
                            .bind("pfull", 0)
                            .bind("pdate", QVariant())
                            .bind("pref", QString())
                            .bind("pid", g.transidref)
                            .exec();
                        bool found = false;
                        const double open = invoiceopen(g, &found);
                        // An invoice not found for this party also gets its mark back, because
                        // nothing was learned about it.
                        if (!found || nothingleft(open))
                            tstatement(conn_, set)
                                .bind("pfull", 1)
                                .bind("pdate", date)
                                .bind("pref", ref)
                                .bind("pid", g.transidref)
                                .exec();
                    }
                }
            }
            // Runs before the commit, so the kept balances change together with the payment
            // document and the invoice or not at all.
            keptbalances::keep(conn_, side_.customer ? keptbalances::tside::sales : keptbalances::tside::purchase,
                               {g.transid, g.transidref});
            step("commit");
            guard.commit();
            // Only after the commit is the number final. If the commit throws, the handlers below
            // can still give it back.
            numbering.kept();
            return true;
        } catch (const tclosedbooks &e) {
            // The journal number was set before the failure, so it is cleared to keep jtid() from
            // naming a journal that was not saved.
            jtid_.clear();
            givebackquietly(numbering);
            return refuse({QStringLiteral("str_booksclosed")}, e.text());
        } catch (const kit::DatabaseError &e) {
            jtid_.clear();
            // a number drawn for a save that did not go through goes back
            // (unless another station drew after it)
            givebackquietly(numbering);
            // Another pass starts over from the lock and reads the giro anew, so a change by
            // another station in between is caught by the checks.
            if (retry.again(e))
                continue;
            return refuse({QStringLiteral("str_rollbackmsg")}, QString::fromUtf8(e.what()));
        } catch (const std::runtime_error &e) {
            // the division's journal counter could not give a number
            jtid_.clear();
            return refuse({QStringLiteral("str_transid")}, QString::fromUtf8(e.what()));
        }
    }
}
