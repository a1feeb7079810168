/*
 * Builds the SQL text of the payment and adjustment listings for suppliers and customers alike,
 * with the flag `payable` choosing the tables and column names. The two range listings collect
 * their conditions in a treportsql, first the shared ones and then those on the amounts, and its
 * `statement` joins them to the select and the order. The other statements are fixed text with a
 * named placeholder that the caller has to bind.
 */
#include "reports/engine/partyreports.h"

namespace reports {

namespace {

// The conditions both kinds share: the day range, the divisions, the
// party (customers also by "GROUP="), the users, the currency, the type:
// the chosen one, or with none chosen the types the user's right allows.
void partyconditions(treportsql &q, bool payable, const treportrequest &r, const QString &typecolumn)
{
    // The alias t1 is fixed here, so a statement that uses these conditions must give its document
    // table that name.
    treportcolumns c;
    c.date = "t1.transdate";
    c.division = "t1.division";
    if (payable)
        c.supplier = "t1.supplierid";
    else
        c.customer = "t1.customerid";
    c.usercreate = "t1.usercreate";
    c.useredit = "t1.useredit";
    c.currency = "t1.currtrans";
    addfilterconditions(q, r, c);
    // The allowed types are read only when no type is chosen; with both empty the type is not
    // tested.
    if (!r.type.isEmpty())
        q.where(typecolumn + QLatin1Char('=') + q.bind(r.type));
    else if (!r.allowedtypes.isEmpty())
        q.where(q.inlist(typecolumn, r.allowedtypes));
}

QString partycolumn(bool payable) { return payable ? QStringLiteral("supplierid") : QStringLiteral("customerid"); }

} // namespace

tsqlandparams partypaymentsql(bool payable, const treportrequest &r)
{
    const QString party = partycolumn(payable);
    treportsql q;
    partyconditions(q, payable, r, QStringLiteral("t1.paymenttype"));
    // Indexed by condition kind: only the payment condition has an expression to test here, the
    // other slots stay empty.
    std::array<QString, ck_count> amount;
    amount[ck_payment] = QStringLiteral("t1.amount");
    addlineconditions(q, r, amount);
    // The left joins keep a payment whose type or division has no record, with those names null.
    // The empty second argument means no grouping.
    return q.statement(QStringLiteral("SELECT t1.transid, t1.transdate, t1.transtime, t1.") + party +
                           QStringLiteral(", t1.currtrans, t1.ratedefault, t1.rateused, t1.paymenttype, t2.name as "
                                          "paymentname, t2.description as paymentdescription, t1.amount, "
                                          "t1.refpayment, t1.memo, t1.memoedit, t1.division, t3.description as "
                                          "divisionname, t1.printed, t1.usercreate, t1.useredit FROM ((") +
                           (payable ? QStringLiteral("payablepayment") : QStringLiteral("receivablepayment")) +
                           QStringLiteral(" as t1 left join paymenttype as t2 on t1.paymenttype=t2.id) left join "
                                          "division as t3 on t1.division=t3.id)"),
                       {}, QStringLiteral("t1.division,t1.") + party + QStringLiteral(",t1.transdate, t1.transtime"));
}

QString partypaymentdetailsql(bool payable)
{
    if (payable)
        return QStringLiteral("SELECT * from purchasepayments where purchaseid=:ptransid order by updatetimestamp");
    // In an allocation row `salesid` is the payment and `salesidref` the invoice it pays, so the
    // join to sales goes through the latter.
    return QStringLiteral("SELECT a.*, b.salesdate,b.salestime,b.division,b.memo,b.memoedit,b.duedays from "
                          "salespayments as a left join sales as b on b.salesid=a.salesidref where "
                          "a.salesid=:ptransid order by a.updatetimestamp");
}

tsqlandparams partyadjustsql(bool payable, const treportrequest &r)
{
    const QString party = partycolumn(payable);
    treportsql q;
    partyconditions(q, payable, r, QStringLiteral("t1.expensestype"));
    std::array<QString, ck_count> sides;
    // Debit is the incoming side and credit the outgoing one, for suppliers and customers alike.
    sides[ck_adjustin] = QStringLiteral("t1.debit");
    sides[ck_adjustout] = QStringLiteral("t1.credit");
    addlineconditions(q, r, sides);
    // The prefix completes several names at once: "sales" gives salesexpenses,
    // salesexpensesdetail, t3.salesidref and t3.salesid.
    const QString side = payable ? QStringLiteral("purchase") : QStringLiteral("sales");
    // Debit and credit come from the document, not from the detail line. An adjustment with a
    // debit of 100 and three lines gives three rows that each show 100, so adding up the rows
    // would count it three times.
    return q.statement(QStringLiteral("SELECT t1.transid, t1.transdate, t1.transtime, t1.") + party +
                           QStringLiteral(", t1.currtrans, t1.ratedefault, t1.rateused, t1.expensestype, t2.name as "
                                          "adjustname, t2.description as adjustdescription, t1.debit,t1.credit, "
                                          "t1.memo, t1.memoedit, t1.division, t3.") +
                           side + QStringLiteral("idref, t1.printed, t1.usercreate, t1.useredit FROM ((") +
                           (payable ? QStringLiteral("payableadjust") : QStringLiteral("receivableadjust")) +
                           QStringLiteral(" as t1 left join ") + side +
                           QStringLiteral("expenses as t2 on t1.expensestype=t2.id) left join ") + side +
                           QStringLiteral("expensesdetail as t3 on t1.transid=t3.") + side + QStringLiteral("id)"),
                       {}, QStringLiteral("t1.division,t1.") + party + QStringLiteral(",t1.transdate, t1.transtime"));
}

QString partyrecordsql(bool payable)
{
    // Only the group column and the table differ between the sides; the group keeps its own column
    // name in the result.
    return QStringLiteral("select id,name,") + (payable ? QStringLiteral("suppliergroup") : QStringLiteral("customergroup")) +
           QStringLiteral(",address,telephone,faximile,mobilephone,category,contactperson,religion,birthdate,sex,email,"
                          "website,country,creditlimit,registerdate,activeuntil,taxid,image from ") +
           (payable ? QStringLiteral("supplier") : QStringLiteral("customer")) + QStringLiteral(" where id=:pid");
}

// The test on isgroup means that the id of a division group finds no row.
QString partydivisionsql() { return QStringLiteral("select id,description from division where isgroup=0 and id=:pid"); }

} // namespace reports
