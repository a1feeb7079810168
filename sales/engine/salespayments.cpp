// Payment and expense rows of the sales document: the defaults of a new
// row, the payment type and amount rules with the down-payment limit, the
// checks of the rows before the save and the down-payment movements the
// save writes.
#include "sales/engine/salespayments.h"

#include "sales/engine/fieldvalues.h"
#include "sales/engine/salesdocmodule.h"

#include "app/balancemodule.h"
#include "app/langtexts.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"

#include <QDateTime>

#include <cmath>

namespace {

using namespace salesfields;

// Amounts within half a cent are equal.
constexpr double cent = 0.005;

// Splits a semicolon list, trims the pieces and drops the blank ones, so "A1; ;B2;" gives A1 and
// B2. Text without an id gives an empty list, which remainingdownpayment tests for.
QStringList ids(const QString &text)
{
    QStringList out;
    for (const QString &id : text.split(u';'))
        if (!id.trimmed().isEmpty())
            out << id.trimmed();
    return out;
}

// The sum of a column over the rows of `ds` other than the current one,
// where `keep` holds for the row.
template <class Keep>
double othersum(kit::DataSet *ds, const char *column, Keep keep)
{
    // A closed dataset has no rows to add, so the sum is 0 and the column is not looked up.
    if (!ds->active())
        return 0;
    const int c = ds->fieldByName(QString::fromLatin1(column))->index();
    // The current row is left out because the callers weigh its amount against the rest. Reading
    // by display row leaves the cursor where it is, so a row being typed is not posted or lost by
    // the sum.
    const int here = ds->currentDisplayRow();
    double sum = 0;
    for (int row = 0; row < ds->displayRowCount(); ++row)
        if (row != here && keep(row))
            sum += ds->displayValue(row, c).toDouble();
    return sum;
}

} // namespace

void writedownpaymentuse(kit::tmysqlconnection *connection, const tdownpaymentuse &u)
{
    // Each payment type is replaced on its own, delete first and then insert, so saving the same
    // document again does not count its use twice. An empty map writes nothing.
    for (const auto &[type, credit] : u.credit) {
        kit::SqlQuery d(QStringLiteral("sqlcustomerdp"), connection);
        d.setSql(QStringLiteral("delete from customerdp where id=:pid and paymenttype=:ptype and kind=1"));
        d.setParam(QStringLiteral("pid"), u.id);
        d.setParam(QStringLiteral("ptype"), type);
        d.execSql();
        kit::SqlQuery q(QStringLiteral("sqlcustomerdp"), connection);
        // The used amount goes into credit and debit is fixed at 0. The literal kind 1 here and in
        // the delete above belong together: if one changed alone, a second save would leave the
        // old movement beside the new one.
        q.setSql(QStringLiteral(
            "insert into customerdp (id,division,customerid,transdate,paymenttype,kind,debit,credit,memo,printed,"
            "currtrans,ratedefault,rateused,usercreate,useredit) values (:pid,:pdivision,:pcustomer,:pdate,:ptype,1,"
            "0,:pcredit,:pmemo,1,:pcurr,:pratedefault,:prateused,:pusercreate,:puseredit)"));
        q.setParam(QStringLiteral("pid"), u.id);
        q.setParam(QStringLiteral("pdivision"), u.division);
        q.setParam(QStringLiteral("pcustomer"), u.customerid);
        q.setParam(QStringLiteral("pdate"), u.transdate);
        q.setParam(QStringLiteral("ptype"), type);
        q.setParam(QStringLiteral("pcredit"), credit);
        q.setParam(QStringLiteral("pmemo"), u.memo);
        q.setParam(QStringLiteral("pcurr"), u.currtrans);
        q.setParam(QStringLiteral("pratedefault"), u.ratedefault);
        q.setParam(QStringLiteral("prateused"), u.rateused);
        q.setParam(QStringLiteral("pusercreate"), u.usercreate);
        q.setParam(QStringLiteral("puseredit"), u.useredit);
        q.execSql();
    }
}

void tsalesdocmodule::setuppayments()
{
    sqlDP->setSql(downpaymentbalancesql("customerdp", "customerid"));
    sqlpaymentdetail->BeforePost = [this](kit::DataSet &ds) {
        // The save stamps the rows it keeps itself while the header waits
        // posted; a new row is never kept without its type and amount.
        const bool saving = !sqlsales->active() || !sqlsales->editing();
        if (saving && ds.state() == kit::DataSetState::Edit)
            return;
        kit::Field *type = ds.fieldByName(QStringLiteral("paymenttype"));
        kit::Field *debit =
            ds.fieldByName(QString::fromLatin1(amountcol()));
        // Zero or null is refused, but a negative amount passes. The abort keeps the row from
        // being written; checkpayments and keeprowsincurrency catch kit::SilentAbort around their
        // first post and cancel the row.
        if (type->isNull() || type->asString().trimmed().isEmpty() || debit->isNull() || debit->asFloat() == 0)
            kit::abortAction();
        // A row inserted while the header is out of edit has passed the check above, but gets no
        // date or user stamp from this handler.
        if (saving)
            return;
        // The time goes through HHmmss text and back, which cuts it to whole seconds. This
        // replaces the midnight value that newpayment put into the row.
        setfield(&ds, "transdate", QDateTime(documentdate(), QTime::fromString(documenttime().toString(
                                                                   QStringLiteral("HHmmss")),
                                                               QStringLiteral("HHmmss"))));
        stampuser(ds);
    };
    sqlexpensesdetail->BeforePost = [this](kit::DataSet &ds) {
        // Expense rows are handled only while the header is being edited. Outside of that the
        // handler returns before the type and amount check too, unlike the payment handler, which
        // still checks inserted rows.
        if (!sqlsales->active() || !sqlsales->editing())
            return;
        kit::Field *type = ds.fieldByName(QStringLiteral("salesexpid"));
        kit::Field *debit =
            ds.fieldByName(QString::fromLatin1(amountcol()));
        if (type->isNull() || type->asString().trimmed().isEmpty() || debit->isNull() || debit->asFloat() == 0)
            kit::abortAction();
        setfield(&ds, "transdate", QDateTime(documentdate(), QTime::fromString(documenttime().toString(
                                                                   QStringLiteral("HHmmss")),
                                                               QStringLiteral("HHmmss"))));
        setfield(&ds, "kind", 0);
        stampuser(ds);
    };
}

// Fills a fresh payment row from the header and the user's default type. The amounts and rates are
// set before the type, because enterpaymenttype at the end works from the row's amount.
void tsalesdocmodule::newpayment()
{
    clearresult();
    kit::DataSet *p = sqlpaymentdetail;
    // A row already in insert state is reused, so calling this twice in a row does not add a
    // second blank row.
    if (p->state() != kit::DataSetState::Insert)
        p->append();
    const QString id = str(sqlsales, "salesid");
    setfield(p, "salesid", id);
    setfield(p, "salesidref", id);
    for (const char *c : {amountcol(), "discountpercent", "discountvalue", "expensepercent", "expensevalue"})
        setfield(p, c, 0.0);
    // every row of an order is a down payment the invoice will take over
    setfield(p, "kind", mode_.isorder ? 2 : 0);
    setfield(p, "transdate", QDateTime(documentdate(), QTime(0, 0)));
    setfield(p, "duedate", documentdate());
    setfield(p, "accepted", 1);
    setfield(p, "refpayment", QString());
    // The default type comes from the value of this right. Without one the type stays null, and
    // the BeforePost check refuses the row until a type is chosen.
    const QVariant type = right(QStringLiteral("009002"));
    setfield(p, "paymenttype", type.isValid() && !type.toString().isEmpty() ? QVariant(type.toInt()) : QVariant());
    setfield(p, "currtrans", str(sqlsales, "currtrans"));
    setfield(p, "ratedefault", num(sqlsales, "ratedefault"));
    setfield(p, "rateused", num(sqlsales, "rateused"));
    if (!str(p, "paymenttype").isEmpty())
        enterpaymenttype();
}

// The query is closed and opened again on each call, so the balance is read anew and not taken
// from an earlier result. The date and time are joined as one text with no space between them. No
// result row means a balance of 0.
double tsalesdocmodule::dpbalance(int paymenttype)
{
    sqlDP->close();
    sqlDP->setParam(QStringLiteral("pid"), str(sqlsales, "customerid"));
    sqlDP->setParam(QStringLiteral("pdate"), documentdate().toString(QStringLiteral("yyyy/MM/dd")) +
                                                  documenttime().toString(QStringLiteral("HHmmss")));
    sqlDP->setParam(QStringLiteral("ptransid"), str(sqlsales, "salesid"));
    sqlDP->setParam(QStringLiteral("ppayment"), paymenttype);
    sqlDP->open();
    return sqlDP->isEmpty() ? 0 : num(sqlDP, "balance");
}

namespace {

// The kind of the payment type of the current payment row; -1 when the
// type is not in the list.
int typekind(kit::SqlQuery *types, kit::DataSet *pay)
{
    // On success the list stays on the row that was found. enterpaymenttype relies on this when it
    // reads defexpense straight after the call. An empty type gives -1 as well.
    if (!types->active())
        types->open();
    const QString type = str(pay, "paymenttype");
    if (type.isEmpty() || !types->locate(QStringLiteral("id"), type.toInt()))
        return -1;
    return static_cast<int>(num(types, "kind"));
}

} // namespace

// What is left of the customer's down payment of the current row's type
// for this row: the balance less the document's other rows of that type.
static double dpleft(tsalesdocmodule &m, kit::DataSet *pay)
{
    // With a balance of 100 and another row of 30 of the same type, 70 is left for this row. The
    // result can be zero or negative when the other rows use up the balance; both callers treat
    // that as nothing left.
    const int type = static_cast<int>(num(pay, "paymenttype"));
    const int typecolumn = pay->fieldByName(QStringLiteral("paymenttype"))->index();
    const tdocfamily &f = *m.mode().family;
    const double others = othersum(pay, f.amountcolumn ? f.amountcolumn : "debit", [pay, typecolumn, type](int row) {
        return pay->displayValue(row, typecolumn).toInt() == type;
    });
    return m.dpbalance(type) - others;
}

// Applies a newly chosen payment type to the current row: its default charge, the down-payment
// limit for kind 4, then the discount. The result is true when the type is of kind 1 to 3 and the
// mode has paymentref set. A type that is not in the list leaves the charge fields alone.
bool tsalesdocmodule::enterpaymenttype()
{
    clearresult();
    kit::DataSet *p = sqlpaymentdetail;
    const bool invoice = mode_.isinvoice;
    if (invoice && num(p, "kind") == 2)
        return false; // a down payment taken over stays as it came
    bool dialog = false;
    const int kind = typekind(sqlpayments, p);
    if (kind >= 0) {
        setfield(p, "expensepercent", num(sqlpayments, "defexpense"));
        setfield(p, "expensevalue", num(sqlpayments, "defexpense") / 100.0 * num(p, amountcol()));
        if (kind == 4) {
            const double left = dpleft(*this, p);
            if (left <= 0)
                setfield(p, amountcol(), 0.0);
            else if (num(p, amountcol()) > left)
                setfield(p, amountcol(), left);
            // The charge was worked out before the amount was cut, so it is worked out again. With
            // 2 percent, an amount of 500 first gives 10; if 300 is left, the amount becomes 300
            // and the charge 6.
            setfield(p, "expensevalue", num(p, "expensepercent") / 100.0 * num(p, amountcol()));
        } else if (kind >= 1 && kind <= 3) {
            dialog = mode_.paymentref;
        }
    }
    processpaymentdisc();
    return dialog;
}

// Returns the typed amount cut to what the row may hold, without writing it into the row. The down
// payment limits it first, then the document total. With 80 left and 100 typed it becomes 80; if
// the net is 200 and the other rows hold 150, the result is 50.
double tsalesdocmodule::allowedpayment(double typed)
{
    kit::DataSet *p = sqlpaymentdetail;
    double v = typed;
    if (typekind(sqlpayments, p) == 4) {
        const double left = dpleft(*this, p);
        if (left <= 0)
            return 0;
        if (v > left)
            v = left;
    }
    // totals_ is brought up to date before it is read. The max keeps the result at 0 when the
    // other rows already exceed the net amount.
    getsummary();
    const double others = othersum(p, amountcol(), [](int) { return true; });
    if (others + v > totals_.salesnet)
        v = std::max(0.0, totals_.salesnet - others);
    return v;
}

// The amount that would settle the document if put into the current row, whose own amount is
// therefore not counted. A net of 200 with 150 in the other rows gives 50; the result is negative
// when the others exceed the net.
double tsalesdocmodule::restpayment()
{
    getsummary();
    return totals_.salesnet - othersum(sqlpaymentdetail, amountcol(), [](int) { return true; });
}

void tsalesdocmodule::enterpayment()
{
    kit::DataSet *p = sqlpaymentdetail;
    const double debit = num(p, amountcol());
    // the charge and a typed discount percent follow the amount
    setfield(p, "expensevalue", num(p, "expensepercent") / 100.0 * debit);
    // A percent of 0 means the discount was not given as a percent, so a discount value in the row
    // is not overwritten here. With 1.5 percent and an amount of 200 the value becomes 3.
    if (num(p, "discountpercent") != 0)
        setfield(p, "discountvalue", num(p, "discountpercent") / 100.0 * debit);
    processpaymentdisc();
}

// The percent is stored as well as the value, so that enterpayment can work out the charge again
// when the amount changes. 2 percent of 150 gives 3.
void tsalesdocmodule::enterexpensepercent(double percent)
{
    kit::DataSet *p = sqlpaymentdetail;
    setfield(p, "expensepercent", percent);
    setfield(p, "expensevalue", percent / 100.0 * num(p, amountcol()));
}

bool tsalesdocmodule::mayeditpayment()
{
    clearresult();
    const bool invoice = mode_.isinvoice;
    // A row of kind 2 in an invoice is locked for the user. keeprowsincurrency raises
    // rewritingcurrency_ while it writes the header's currency into such rows, and this test lets
    // it through.
    if (invoice && !rewritingcurrency_ && sqlpaymentdetail->active() && !sqlpaymentdetail->isEmpty() &&
        num(sqlpaymentdetail, "kind") == 2) {
        setmessage(QStringLiteral("str_dontmodifydownpayment"));
        return false;
    }
    return true;
}

void tsalesdocmodule::newexpense()
{
    kit::DataSet *e = sqlexpensesdetail;
    // As in newpayment, a row already being inserted is filled again instead of adding another
    // one.
    if (e->state() != kit::DataSetState::Insert)
        e->append();
    const QString id = str(sqlsales, "salesid");
    setfield(e, "salesid", id);
    setfield(e, "salesidref", id);
    const QVariant type = right(QStringLiteral("029004"));
    setfield(e, "salesexpid", type.isValid() && !type.toString().isEmpty() ? QVariant(type.toInt()) : QVariant());
    setfield(e, amountcol(), 0.0);
    setfield(e, "kind", 0);
    setfield(e, "memo", QString());
    setfield(e, "currtrans", str(sqlsales, "currtrans"));
    setfield(e, "ratedefault", num(sqlsales, "ratedefault"));
    setfield(e, "rateused", num(sqlsales, "rateused"));
}

void tsalesdocmodule::entercurrency()
{
    const QString id = str(sqlsales, "currtrans");
    // The rate is taken from the currency list only while the header is in edit and the currency
    // is found there. Otherwise the header keeps its rate, and enterrates still runs with it.
    if (sqlsales->editing() && sqlcurrency->active() && sqlcurrency->locate(QStringLiteral("id"), id))
        setfield(sqlsales, "rateused", num(sqlcurrency, "rate"));
    enterrates();
}

void tsalesdocmodule::enterrates()
{
    // The rows are rewritten after setrates, because keeprowsincurrency reads the currency and
    // rates from the header itself.
    setrates(num(sqlsales, "ratedefault"), num(sqlsales, "rateused"));
    keeprowsincurrency();
}

void tsalesdocmodule::keeprowsincurrency()
{
    if (!sqlsales->active() || !sqlsales->editing())
        return;
    const QString currency = str(sqlsales, "currtrans");
    const double ratedefault = num(sqlsales, "ratedefault"), rateused = num(sqlsales, "rateused");
    // a down payment taken over takes the currency too
    rewritingcurrency_ = true;
    // The destructor clears the flag on every way out, including an exception from a post. A flag
    // left on would let the user edit rows that mayeditpayment has to lock.
    struct Flag {
        bool &on;
        ~Flag() { on = false; }
    } flag{rewritingcurrency_};
    for (kit::DataSet *ds :
         {static_cast<kit::DataSet *>(sqlpaymentdetail), static_cast<kit::DataSet *>(sqlexpensesdetail)}) {
        if (!ds->active())
            continue;
        // A row still being typed is finished first, since the loop below moves through the
        // dataset. If it is incomplete the post aborts and the row's changes are dropped. The
        // bookmark is taken afterwards, so it marks the row that is current once this is settled.
        if (ds->editing()) {
            try {
                ds->post();
            } catch (const kit::SilentAbort &) {
                ds->cancel();
            }
        }
        const kit::Bookmark here = ds->bookmark();
        for (ds->first(); !ds->eof(); ds->next()) {
            // Rows that already match are skipped, so they are not posted and their date and user
            // stamps stay. The exact comparison of the rates works because the rows hold copies of
            // the header's values.
            if (str(ds, "currtrans") == currency && num(ds, "ratedefault") == ratedefault &&
                num(ds, "rateused") == rateused)
                continue;
            ds->edit();
            setfield(ds, "currtrans", currency);
            setfield(ds, "ratedefault", ratedefault);
            setfield(ds, "rateused", rateused);
            ds->post();
        }
        ds->gotoBookmark(here);
    }
}

// Checks the payment rows before the save and refuses with a message at the first problem:
// overpayment, unknown type, missing account, then too little down payment. A document without
// payments passes. The steps build on each other, as the row being typed must be settled before
// the totals are taken.
bool tsalesdocmodule::checkpayments()
{
    kit::DataSet *p = sqlpaymentdetail;
    if (!mode_.haspayments || !p->active())
        return true;
    if (p->editing()) {
        // the row being typed is part of the document when it is complete
        try {
            p->post();
        } catch (const kit::SilentAbort &) {
            p->cancel();
        }
    }
    if (p->isEmpty())
        return true;
    // The allowance absorbs rounding: against a net of 100.00, payments of 100.004 pass and 100.01
    // are refused.
    getsummary();
    // a start of a rent is paid before its charge is known
    if (!mode_.startsrent && totals_.amtpayment > totals_.salesnet + cent)
        return refuse(QStringLiteral("str_overpayment"), QString::number(totals_.amtpayment, 'f', 2) +
                                                             QStringLiteral(" > ") +
                                                             QString::number(totals_.salesnet, 'f', 2));
    // The list may have been open for a while, so it is read again before its accounts are
    // checked.
    if (!sqlpayments->active())
        sqlpayments->open();
    else
        sqlpayments->refresh();
    const bool order = mode_.isorder;
    // The down-payment account belongs to the customer, not to the payment type. Without a
    // customer row it is empty, and a row that needs it is refused below.
    const QString dpacc = sqlcustomer->active() && !sqlcustomer->isEmpty() ? str(sqlcustomer, "downpaymentacc") : QString();
    // Use is added up per type, because rows that fit the balance singly may exceed it together:
    // two rows of 60 against a balance of 100 make 120.
    std::map<int, double> dpused;
    const kit::Bookmark here = p->bookmark();
    bool ok = true;
    for (p->first(); ok && !p->eof(); p->next()) {
        const double debit = num(p, amountcol()), disc = num(p, "discountvalue"), charge = num(p, "expensevalue");
        const bool accepted = num(p, "accepted") != 0;
        const int rowkind = static_cast<int>(num(p, "kind"));
        const QString type = str(p, "paymenttype");
        if (!sqlpayments->locate(QStringLiteral("id"), type.toInt())) {
            // An unknown type is tolerated on a row whose amount, discount and charge are all
            // zero, as there is nothing to post for it.
            if (debit != 0 || disc != 0 || charge != 0)
                ok = refuse(QStringLiteral("str_notfound"), type);
            continue;
        }
        // Two kinds meet here: kind belongs to the payment type, rowkind to the row itself. Either
        // one can send an invoice row to the down-payment account.
        const int kind = static_cast<int>(num(sqlpayments, "kind"));
        const QString name = str(sqlpayments, "name");
        // the accounts the row's postings go to
        QStringList need;
        // An accepted invoice row of kind 4 with a discount, for example, needs downpaymentacc,
        // cashdiscacc and paymentacc. A column listed twice is merely checked twice.
        if (accepted && debit != 0) {
            if (order)
                need << QStringLiteral("paymentacc") << QStringLiteral("downpaymentacc");
            else if (kind == 4 || rowkind == 2)
                need << QStringLiteral("downpaymentacc");
            else
                need << QStringLiteral("paymentacc");
            if (disc != 0)
                need << QStringLiteral("cashdiscacc") << QStringLiteral("paymentacc");
            if (charge != 0)
                need << QStringLiteral("expenseacc") << QStringLiteral("paymentacc");
        } else if (!accepted && disc != 0 && (!order || rowkind == 2)) {
            need << QStringLiteral("cashdiscacc");
        }
        for (const QString &column : need) {
            const QString account = column == QLatin1String("downpaymentacc") ? dpacc : str(sqlpayments, column.toLatin1().constData());
            if (account.trimmed().isEmpty()) {
                ok = refuse(QStringLiteral("str_noaccount"), name + QStringLiteral(" (") + column + u')');
                break;
            }
        }
        if (!order && accepted && debit > 0 && kind == 4)
            dpused[type.toInt()] += debit;
    }
    // The cursor goes back before the result is looked at, so a refusal also leaves the user on
    // the row they were on.
    p->gotoBookmark(here);
    if (!ok)
        return false;
    // another station may have used the down payment meanwhile
    for (const auto &[type, used] : dpused) {
        const double balance = dpbalance(type);
        if (used > balance + cent) {
            // The loop above left the list on the type of the last row it checked, so the type is
            // located again to name the right one in the message.
            sqlpayments->locate(QStringLiteral("id"), type);
            return refuse(QStringLiteral("str_dpnotenough"), str(sqlpayments, "name") + QStringLiteral(": ") +
                                                                 QString::number(balance, 'f', 2));
        }
    }
    return true;
}

// What is left of an order's down payment after other documents took over their part. With a debit
// of 500 and 200 already used, 300 is left; a use above the debit gives 0.
double tsalesdocmodule::remainingdownpayment(const QString &orderids, int paymenttype, double debit)
{
    const QStringList orders = ids(orderids);
    // Without orders nothing can have been used, and the query below would end in an empty pair of
    // brackets.
    if (orders.isEmpty())
        return debit;
    QStringList terms;
    kit::SqlQuery q(QStringLiteral("sqlusedp"), conn_);
    // Both the stored list and the id are wrapped in semicolons, so order A1 matches "A1;B2" but
    // not "A10". The terms are joined with "or" in one query, so a payment whose sale names two of
    // the orders is counted once.
    for (int i = 0; i < orders.size(); ++i)
        terms << QStringLiteral("concat(';',replace(s.orderid,' ',''),';') like :pord%1").arg(i);
    q.setSql(QStringLiteral("select coalesce(sum(p.debit),0) as used from salespayments p join sales s on "
                            "s.salesid=p.salesid where p.kind=2 and p.paymenttype=:ptype and p.salesid<>:pself and (") +
             terms.join(QStringLiteral(" or ")) + u')');
    q.setParam(QStringLiteral("ptype"), paymenttype);
    // The document's own rows are left out, so saving it again does not count its own use against
    // it.
    q.setParam(QStringLiteral("pself"), str(sqlsales, "salesid"));
    for (int i = 0; i < orders.size(); ++i) {
        QString id = orders.at(i);
        // The wildcards in an id are escaped so that they match as plain characters. The backslash
        // has to come first, or the ones added for % and _ would be doubled.
        id.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
        q.setParam(QStringLiteral("pord%1").arg(i), QStringLiteral("%;") + id + QStringLiteral(";%"));
    }
    q.open();
    const double left = debit - num(&q, "used");
    return left > 0 ? left : 0;
}
