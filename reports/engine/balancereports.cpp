/*
 * Builds the SQL text and bound values of the party reports: down payment balances, customer
 * notes, open balances per party, and a party's history. It sends nothing to the database. One set
 * of functions serves customers and suppliers: a tpartyreportside supplies the id column and
 * tables, and its customer flag picks the words and rules that differ. Typed values go into a
 * treportsql through bind() and its list helpers while the text is put together. The text given
 * back by one bind() is often inserted in several places, or in another order than it was bound,
 * so the code relies on placeholders that can be repeated and are not matched by position.
 */
#include "reports/engine/balancereports.h"

#include "app/keptbalances.h"
#include "app/langtexts.h"
#include "dataentry/engine/idlist.h"

namespace reports {

// The values are positional: customer flag, id column in the documents, party table, group column
// inside the party table, down payment table. The fourth is named grouptable, but partyfilter()
// uses it as a column name.
const tpartyreportside customerreports{true, "customerid", "customer", "customergroup", "customerdp"};
// The null group entry makes partyfilter() ask for plain ids, so no group subselect is meant for
// suppliers.
const tpartyreportside supplierreports{false, "supplierid", "supplier", nullptr, "supplierdp"};

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// The day after the as-of day: rows dated before it count.
QDateTime dayafter(const QDate &d) { return QDateTime(d.addDays(1), QTime(0, 0)); }

// The party filter of a side: ids, or "GROUP=" and groups where the side has them.
void partyfilter(treportsql &q, const QString &column, const QString &text, const tpartyreportside &side)
{
    // An empty text means no restriction, so no condition is added.
    if (text.isEmpty())
        return;
    // The second argument tells the reader whether this side knows groups at all.
    const treportlist l = readreportlist(text, side.grouptable != nullptr);
    if (!l.group) {
        q.where(q.inlist(column, l.items));
        return;
    }
    // Groups are resolved by the database through the party table, so a party moved to another
    // group is found under the new one at the next run. For customers the result reads
    // "a.customerid in (select id from customer where ...)" with the list applied to
    // customergroup.
    q.where(column + QStringLiteral(" in (select id from ") + L(side.partytable) + QStringLiteral(" where ") +
            q.inlist(L(side.grouptable), l.items) + u')');
}

// A row amount converted by its own rates, 1 without a rate of use.
QString rowfactor(const QString &alias)
{
    // With rateused 2 and ratedefault 1 an amount of 100 counts as 50. With rateused 0 the if()
    // takes 1, which also keeps the division from meeting a zero. The alias decides whose rates
    // apply: the document's or those of a single detail row.
    return QStringLiteral("if(") + alias + QStringLiteral(".rateused>0,") + alias + QStringLiteral(".ratedefault/") +
           alias + QStringLiteral(".rateused,1)");
}

} // namespace

// One row per party and payment type, and per division when asked, holding debit minus credit of
// the down payment rows up to the as-of day.
tsqlandparams downpaymentbalancesql(const treportrequest &r, const tpartyreportside &side)
{
    treportsql q;
    const QString party = QStringLiteral("a.") + L(side.party);
    // Comparing with the next midnight keeps rows that carry a time: for 31 March the bound is 1
    // April 00:00, so a row of 31 March 18:30 counts, which "<= 31 March" would drop.
    q.where(QStringLiteral("a.transdate<") + q.bind(dayafter(r.asof.date())));
    // The customer text wins if both are filled, whichever side is asked for.
    partyfilter(q, party, r.customer.isEmpty() ? r.supplier : r.customer, side);
    // the divisions the user may see, when his right names some
    const QStringList allowed = splitidlist(r.alloweddivisions);
    if (!allowed.isEmpty())
        q.where(q.inlist(QStringLiteral("a.division"), allowed));
    std::array<const char *, ck_count> columns{};
    columns[ck_total] = "sum(a.debit-a.credit)";
    addconditions(q, r, columns);
    // Without a condition of the user on the total, balances of zero or below are hidden: 500 in
    // and 500 used gives 0 and no row. A chosen operator replaces this default instead of adding
    // to it, so that a search for zero or negative balances can find something.
    if (!isreportoperator(r.conditions[ck_total].op))
        q.having(QStringLiteral("sum(a.debit-a.credit)>0"));
    const bool perdivision = r.groupby == 0;
    // Both forms yield the columns division and divisionname, so a reader of the result meets the
    // same layout. Without grouping by division, the id is blank and the name is the translated
    // text for all, bound as a value because it is language text and not SQL.
    const QString division = perdivision ? QStringLiteral("a.division,c.description as divisionname")
                                         : QStringLiteral("'' as division,") + q.bind(getstr(QStringLiteral("str_all"))) +
                                               QStringLiteral(" as divisionname");
    // The arguments of statement() are the select, the group columns and the order columns. The
    // left joins keep balances whose payment type or division has no row of its own; their names
    // are then null.
    return q.statement(QStringLiteral("select ") + division + u',' + party +
                           QStringLiteral(",a.paymenttype,b.name as paymentname,sum(a.debit-a.credit) as balance from ") +
                           L(side.downpayments) +
                           QStringLiteral(" a left join paymenttype b on b.id=a.paymenttype left join division c on "
                                          "c.id=a.division"),
                       (perdivision ? QStringLiteral("a.division,") : QString()) + party + QStringLiteral(",a.paymenttype"),
                       QStringLiteral("a.division,") + party + QStringLiteral(",a.paymenttype"));
}

namespace {

// Shared by the counted and the detailed list, so both select the same notes for the same request.
// Each of them must give customernote the alias a.
void notesconditions(treportsql &q, const treportrequest &r)
{
    treportcolumns c;
    c.date = "a.transdate";
    c.time = "a.transtime";
    c.division = "a.division";
    c.customer = "a.customerid";
    c.usercreate = "a.usercreate";
    c.useredit = "a.useredit";
    addfilterconditions(q, r, c);
}

} // namespace

// Counts notes per division and note type. count() on the id column skips nulls, so a group of
// notes without a type shows 0.
tsqlandparams customernotessql(const treportrequest &r)
{
    treportsql q;
    notesconditions(q, r);
    return q.statement(QStringLiteral("select a.division,c.description as divisionname,a.customernoteid,"
                                      "b.name as customernotename,count(a.customernoteid) as sumcustomernote from "
                                      "customernote a left join customernotes b on b.id=a.customernoteid left join "
                                      "division c on c.id=a.division"),
                       QStringLiteral("a.division,a.customernoteid"), QStringLiteral("a.division,a.customernoteid"));
}

// Grouping by all the listed note columns folds notes equal in division, customer, type, transdate
// and text into one row, although customernotessql() counts each of them. The columns of d.* come
// from the one customer joined by id.
tsqlandparams customernotesdetailsql(const treportrequest &r)
{
    treportsql q;
    notesconditions(q, r);
    return q.statement(QStringLiteral("select a.division,c.description as divisionname,a.customerid,d.*,"
                                      "a.customernoteid,b.name as customernotename,a.transdate,a.notes from "
                                      "customernote a left join customernotes b on b.id=a.customernoteid left join "
                                      "division c on c.id=a.division left join customer d on d.id=a.customerid"),
                       QStringLiteral("a.division,a.customerid,a.customernoteid,a.transdate,a.notes"),
                       QStringLiteral("a.division,a.customerid,a.customernoteid,a.transdate"));
}

// Works in two levels: the inner select adds up the documents of each party, the outer one joins
// the party's details and computes the balance. A document's amounts come either from its kept row
// or from subselects over its detail rows, limited to the as-of day.
tsqlandparams balancesummarysql(const treportrequest &r, const tpartyreportside &side)
{
    const bool c = side.customer;
    const QString doc = L(c ? "sales" : "purchase");
    const QString id = doc + QStringLiteral("id"), idref = doc + QStringLiteral("idref");
    const QString date = doc + QStringLiteral("date"), qty = doc + QStringLiteral("qty"), tax = doc + QStringLiteral("tax");
    treportsql q;
    // Two bounds for one day: document dates are compared with "<= asof", the transdate of rows
    // with "< next", so that a time of day does not push a row out.
    const QString asof = q.bind(r.asof.date()), next = q.bind(dayafter(r.asof.date()));
    // one document's rows dated up to the as-of day
    auto sum = [&](const QString &expression, const QString &table, const QString &extra = {}) {
        // Rows are tied by the reference column, not by their own document id, so rows entered
        // under another document that refers to this one count here too. The sum over no rows is
        // null, and one null would make the whole amount null; coalesce turns it into 0.
        return QStringLiteral("coalesce((select sum(") + expression + QStringLiteral(") from ") + table +
               QStringLiteral(" z where z.") + idref + QStringLiteral("=a.") + id +
               QStringLiteral(" and z.transdate<") + next + extra + QStringLiteral("),0)");
    };
    const QString detail = doc + QStringLiteral("detail"), reward = doc + QStringLiteral("rewarddetail"),
                  extra = doc + QStringLiteral("extratax");
    // Gross and returns are converted once, by the rates of the document itself.
    const QString f = rowfactor(QStringLiteral("a"));
    // Goods sold plus taxes, less the document discounts. With 2 pieces at 50, a line discount of
    // 10, tax of 9 and a document discount of 5, this is 2*50-10+9-5 = 94; a factor of 0.5 makes
    // it 47. The discount needs a subselect of its own because it stands in the document table and
    // is limited by the document's date, not by transdate.
    const QString gross =
        f + QStringLiteral("*(") +
        sum(QStringLiteral("z.") + qty + QStringLiteral("*z.price-z.valuedisc+z.") + tax, detail,
            QStringLiteral(" and z.") + qty + QStringLiteral(">0")) +
        QStringLiteral("-coalesce((select sum(z.") + doc + QStringLiteral("valuedisc) from ") + doc +
        QStringLiteral(" z where z.") + idref + QStringLiteral("=a.") + id + QStringLiteral(" and z.") + date +
        QStringLiteral("<=") + asof + QStringLiteral("),0)+") + sum(QStringLiteral("z.") + tax, reward) + u'+' +
        sum(QStringLiteral("z.") + tax, extra) + u')';
    // The same sum over the return columns. The result is positive and is subtracted later, in the
    // balance.
    const QString returns =
        f + QStringLiteral("*(") +
        sum(QStringLiteral("z.returnqty*z.price-z.valuedisc+z.returntax"), detail, QStringLiteral(" and z.returnqty>0")) +
        QStringLiteral("-coalesce((select sum(z.returnvaluedisc) from ") + doc + QStringLiteral(" z where z.") + idref +
        QStringLiteral("=a.") + id + QStringLiteral(" and z.") + date + QStringLiteral("<=") + asof +
        QStringLiteral("),0)+") + sum(QStringLiteral("z.returntax"), reward) + u'+' +
        sum(QStringLiteral("z.returntax"), extra) + u')';
    // Expense and payment rows carry their own rates, so the factor of z belongs inside the sum,
    // row by row; moved outside, it would no longer refer to a row.
    const QString others =
        sum(QStringLiteral("(z.debit-z.credit)*") + rowfactor(QStringLiteral("z")), doc + QStringLiteral("expensesdetail"));
    // Payments not yet accepted do not lower the balance.
    const QString payments = sum(QStringLiteral("(z.debit-z.credit)*") + rowfactor(QStringLiteral("z")),
                                 doc + QStringLiteral("payments"), QStringLiteral(" and z.accepted=1"));
    // the documents open on the as-of day: a receivable paid in full on
    // that day still counts, a payable does not
    const QString party = QStringLiteral("a.") + L(side.party);
    // Kind 1, which historysql() lists as returns, is no document of its own here: returned
    // quantities reach the balance through the document their rows refer to.
    q.where(QStringLiteral("a.kind in (0,2,3)"));
    // A document paid after the as-of day was still open on it, so a past day can be reported:
    // with 10 May asked for, one paid on 12 May is listed. The outer brackets are needed because
    // the conditions are joined with "and".
    q.where(QStringLiteral("(a.paidinfull=0 or (a.paidinfull=1 and a.paidinfulldate") + L(c ? ">=" : ">") + asof +
            QStringLiteral("))"));
    q.where(QStringLiteral("a.") + date + QStringLiteral("<=") + asof);
    treportcolumns cols;
    cols.division = "a.division";
    // Sales can also be narrowed by salesman and by the billed party, purchases by purchaser. The
    // billed party is read as customer ids or groups, like the customer itself.
    if (c) {
        cols.salesman = "a.salesmanid";
        addfilterconditions(q, r, cols);
        partyfilter(q, party, r.customer, side);
        partyfilter(q, QStringLiteral("a.billto"), r.billto, side);
    } else {
        cols.purchaser = "a.purchaser";
        addfilterconditions(q, r, cols);
        partyfilter(q, party, r.supplier, side);
    }
    // the due date: the document's date and its days of credit
    if (isreportoperator(r.dateop))
        q.where(QStringLiteral("date_add(a.") + date + QStringLiteral(",interval a.duedays day)") +
                reportoperators().at(reportoperators().indexOf(r.dateop)) + q.bind(r.datevalue));
    // Takes the conditions on alias a out of q for the inner select. This must happen before
    // addlineconditions() below, whose conditions speak of alias x and belong to the outer select;
    // the values bound so far stay in q.
    const QStringList where = q.takewhere();
    // A document whose rows all count by the day, with a factor of its own
    // rates, takes the amounts kept with it (keptbalances); the others,
    // and one without a kept row, sum their rows.
    const keptbalances::tsidetables &t =
        keptbalances::tablesof(c ? keptbalances::tside::sales : keptbalances::tside::purchase);
    // If the last counted row is of 3 May, a report for 10 May can use the kept sums, while one
    // for 1 May must add up the rows. Without a kept row the left join gives a null lastdate, the
    // test is not true, and if() falls to the rows. The rate test shuts out documents with
    // rateused above 0 but ratedefault not above 0.
    const QString kept = QStringLiteral("k.lastdate<=") + asof + QStringLiteral(" and (a.ratedefault>0 or a.rateused<=0)");
    // The same test guards all four amounts, so a document is taken wholly from its kept row or
    // wholly from its detail rows, never a mix of the two.
    auto either = [&kept](const char *column, const QString &rows) {
        return QStringLiteral("sum(if(") + kept + QStringLiteral(",k.") + L(column) + u',' + rows + QStringLiteral("))");
    };
    // summed per party inside, so that each document's sums are read once
    const QString inner = QStringLiteral("select ") + party + QStringLiteral(" as party,") + either("sumsold", gross) +
                          QStringLiteral(" as zgross,") + either("sumreturned", returns) + QStringLiteral(" as zreturn,") +
                          either("sumothers", others) + QStringLiteral(" as zothers,") + either("sumpayment", payments) +
                          QStringLiteral(" as zpayments from ") + doc + QStringLiteral(" a left join ") + L(t.kept) +
                          QStringLiteral(" k on k.") + id + QStringLiteral("=a.") + id + QStringLiteral(" where ") +
                          where.join(QStringLiteral(" and ")) + QStringLiteral(" group by ") + party;
    std::array<QString, ck_count> expressions{};
    // Repeats the arithmetic of the balance column in the head below; a change to one needs the
    // same change to the other. Sold 1000, returned 200, others 50 and paid 300 give 550.
    expressions[ck_total] = QStringLiteral("(x.zgross-x.zreturn+x.zothers-x.zpayments)");
    addlineconditions(q, r, expressions);
    const QString pfx = L(c ? "customer" : "supplier");
    // The outer select reads one row per party from x, so it needs no grouping. A party id without
    // a row in the party table still shows its amounts, with empty details.
    const QString head =
        QStringLiteral("select x.party as ") + L(side.party) + QStringLiteral(",b.name as ") + pfx +
        QStringLiteral("name,b.address as ") + pfx + QStringLiteral("addrress,b.creditlimit as ") + pfx +
        QStringLiteral("creditlimit,") +
        (c ? QStringLiteral("b.shipto,b.telephone,b.faximile,b.mobilephone,b.category,b.contactperson,b.religion,"
                            "b.birthdate,b.sex,b.email,b.website,b.country,b.registerdate,b.activeuntil,b.taxid,"
                            "b.taxiddate,b.taxable,b.termofpayment,b.point,b.pricelevel,")
           : QString()) +
        QStringLiteral("x.zgross as ") + doc + QStringLiteral(",x.zreturn as ") + doc +
        QStringLiteral("return,x.zothers as others,x.zpayments as payment,"
                       "x.zgross-x.zreturn+x.zothers-x.zpayments as balance from (") +
        inner + QStringLiteral(") as x left join ") + L(side.partytable) + QStringLiteral(" b on b.id=x.party");
    return q.statement(head, QString(), QStringLiteral("x.party"));
}

// The head data for a history. The text is compared as a single id, not read as a list or as
// groups, matching the equality test in historysql().
tsqlandparams historypartysql(const treportrequest &r, const tpartyreportside &side)
{
    treportsql q;
    q.where(QStringLiteral("id=") + q.bind(side.customer ? r.customer : r.supplier));
    return q.statement(
        side.customer
            ? QStringLiteral("select id,name,customergroup,address,telephone,faximile,mobilephone,category,"
                             "contactperson,religion,birthdate,sex,email,website,country,creditlimit,registerdate,"
                             "activeuntil,taxid,taxiddate,taxable,termofpayment,isactive,defsalesmanid,salesdiscrules,"
                             "salesproductrewardrules,salespointrewardrules,paymentdiscrules,receivableacc,"
                             "salesdiscacc,rewardacc,downpaymentacc,point,shipto,pricelevel from customer")
            : QStringLiteral("select id,name,suppliergroup,address,telephone,faximile,mobilephone,category,"
                             "contactperson,religion,birthdate,sex,email,website,country,creditlimit,registerdate,"
                             "activeuntil,isactive from supplier"),
        QString(), QString());
}

// Lists a party's movements in one currency as debit and credit rows: documents, returns,
// payments, adjustments and, on request, down payments. Each kind is a select of the same shape,
// and all are joined by union all.
tsqlandparams historysql(const treportrequest &r, const tpartyreportside &side, bool downpayments)
{
    const bool c = side.customer;
    const QString doc = L(c ? "sales" : "purchase");
    const QString id = doc + QStringLiteral("id");
    const QString partycol = L(side.party);
    const QString partyid = c ? r.customer : r.supplier;
    treportsql q;
    // Bound once here; the texts are repeated in every select that conditions() serves.
    const QString from = q.bind(r.date1), to = q.bind(r.date2), party = q.bind(partyid), currency = q.bind(r.currency);
    // the divisions of the filter, else every one the user may see
    QStringList divisions = splitidlist(r.division);
    QString divisionterm;
    if (divisions.isEmpty()) {
        // With no division chosen, entries marked as groups are left out, and the user's allowed
        // divisions narrow the rest if there are some.
        divisionterm = QStringLiteral(" in (select id from division where isgroup=0") +
                       (splitidlist(r.alloweddivisions).isEmpty()
                            ? QString()
                            : QStringLiteral(" and ") + q.inlist(QStringLiteral("id"), splitidlist(r.alloweddivisions))) +
                       u')';
    } else {
        // A chosen division counts only if it is also allowed. Chosen A and B with B and C allowed
        // leaves B; an empty allowed list means no limit.
        const QStringList allowed = splitidlist(r.alloweddivisions);
        if (!allowed.isEmpty()) {
            QStringList kept;
            for (const QString &d : divisions)
                if (allowed.contains(d))
                    kept << d;
            divisions = kept;
        }
        // If nothing is left, the term must be false: dropping it would show every division, and
        // an empty "in ()" is not valid SQL. The text follows "t.division", hence the "is null"
        // before "1=0".
        divisionterm = divisions.isEmpty() ? QStringLiteral(" is null and 1=0")
                                           : QStringLiteral(" in (") + q.bindlist(divisions) + u')';
    }
    // the shared conditions of one select over alias t
    auto conditions = [&](const QString &t, const QString &partycolumn, const QString &datecolumn) {
        // Both end days are included: the upper bound is the day after `to`, exclusive, which also
        // suits columns holding a time.
        QString w = t + u'.' + partycolumn + u'=' + party + QStringLiteral(" and ") + t + u'.' + datecolumn +
                    QStringLiteral(">=") + from + QStringLiteral(" and ") + t + u'.' + datecolumn + u'<' +
                    QStringLiteral("date_add(") + to + QStringLiteral(",interval 1 day) and ") + t +
                    QStringLiteral(".division") + divisionterm + QStringLiteral(" and ") + t +
                    QStringLiteral(".currtrans=") + currency;
        // The user lists are bound anew at each call, so the number of parameters grows with each
        // select built.
        if (!r.usercreate.isEmpty())
            w += QStringLiteral(" and ") + q.inlist(t + QStringLiteral(".usercreate"), splitidlist(r.usercreate));
        if (!r.useredit.isEmpty())
            w += QStringLiteral(" and ") + q.inlist(t + QStringLiteral(".useredit"), splitidlist(r.useredit));
        return w;
    };
    const QString f = rowfactor(QStringLiteral("t"));
    auto s = [&](const QString &expression, const QString &table, const QString &extra = {}) {
        // Here rows are tied by the document's own id, unlike in balancesummarysql(), because a
        // return is listed as a row of its own and must not also change the document it refers to.
        return QStringLiteral("coalesce((select sum(") + expression + QStringLiteral(") from ") + table +
               QStringLiteral(" z where z.") + id + QStringLiteral("=t.") + id + extra + QStringLiteral("),0)");
    };
    const QString tax = doc + QStringLiteral("tax");
    const QString head = QStringLiteral("select ");
    auto columns = [&](const QString &type, const QString &transid, const QString &date, const QString &time,
                       const QString &debit, const QString &credit) {
        // A union matches columns by position, so every select gets its column list from here. The
        // aliases are also what the final "order by" refers to.
        return head + type + QStringLiteral(" as transtype,t.division,dv.description as divisionname,") + transid +
               QStringLiteral(" as transid,") + date + QStringLiteral(" as transdate,") + time +
               QStringLiteral(" as transtime,t.memo,t.usercreate,t.useredit,") + debit + QStringLiteral(" as debit,") +
               credit + QStringLiteral(" as credit");
    };
    const QString payments = doc + QStringLiteral("payments");
    // Sales count accepted payment rows only; for purchases all payment rows of the document
    // count.
    const QString accepted = c ? QStringLiteral(" and z.accepted=1") : QString();
    // A document puts its value in debit and its own payments in credit: a sale of 1000 with 400
    // paid on it shows 1000 and 400. A return is the mirror image, with the signs of payments and
    // expenses turned round. Both sides use the same columns, so a purchase also stands in debit.
    QStringList selects;
    // documents
    selects << columns(q.bind(getstr(L(c ? "str_sales" : "str_purchase"))), QStringLiteral("t.") + id,
                       QStringLiteral("t.") + doc + QStringLiteral("date"), QStringLiteral("t.") + doc + QStringLiteral("time"),
                       QStringLiteral("(") +
                           s(QStringLiteral("z.grossamount-z.valuedisc+z.") + tax, doc + QStringLiteral("detail")) + u'+' +
                           s(QStringLiteral("z.") + tax, doc + QStringLiteral("extratax")) + u'+' +
                           s(QStringLiteral("z.debit-z.credit"), doc + QStringLiteral("expensesdetail")) +
                           QStringLiteral("-t.") + doc + QStringLiteral("valuedisc)*") + f,
                       s(QStringLiteral("z.debit-z.credit"), payments, accepted) + u'*' + f) +
                   QStringLiteral(" from ") + doc + QStringLiteral(" t left join division dv on dv.id=t.division where t.kind in ") +
                   L(c ? "(0,2,3)" : "(0,2)") + QStringLiteral(" and ") +
                   conditions(QStringLiteral("t"), partycol, doc + QStringLiteral("date"));
    // returns
    selects << columns(q.bind(getstr(L(c ? "str_salesreturn" : "str_purchasereturn"))), QStringLiteral("t.") + id,
                       QStringLiteral("t.") + doc + QStringLiteral("date"), QStringLiteral("t.") + doc + QStringLiteral("time"),
                       s(QStringLiteral("z.credit-z.debit"), payments, accepted) + u'*' + f,
                       QStringLiteral("(") +
                           s(QStringLiteral("z.grossamount-z.valuedisc+z.returntax"), doc + QStringLiteral("detail")) + u'+' +
                           s(QStringLiteral("z.returntax"), doc + QStringLiteral("extratax")) + u'+' +
                           s(QStringLiteral("z.credit-z.debit"), doc + QStringLiteral("expensesdetail")) +
                           QStringLiteral("-t.returnvaluedisc)*") + f) +
                   QStringLiteral(" from ") + doc + QStringLiteral(" t left join division dv on dv.id=t.division where t.kind=1 and ") +
                   conditions(QStringLiteral("t"), partycol, doc + QStringLiteral("date"));
    // payments: the amount and the discounts of its lines
    const QString header = L(c ? "receivablepayment" : "payablepayment");
    // Dated by acceptance and limited to accepted payments. The discounts are found in the payment
    // rows whose document id column holds this payment's transid; 900 paid with 100 discount gives
    // a credit of 1000. 0e0 is a floating-point zero.
    selects << columns(q.bind(getstr(L(c ? "str_receivablepayment" : "str_payablepayment"))), QStringLiteral("t.transid"),
                       QStringLiteral("t.accepteddate"), QStringLiteral("t.transtime"), QStringLiteral("0e0"),
                       QStringLiteral("(t.amount+coalesce((select sum(z.discountvalue) from ") + payments +
                           QStringLiteral(" z where z.") + id + QStringLiteral("=t.transid),0))*") + f) +
                   QStringLiteral(" from ") + header +
                   QStringLiteral(" t left join division dv on dv.id=t.division where t.accepted=1 and ") +
                   conditions(QStringLiteral("t"), partycol, QStringLiteral("accepteddate"));
    // adjustments under the names of their types
    const QString adjust = L(c ? "receivableadjust" : "payableadjust");
    // The type's name stands where the other selects have a fixed text, and is null if the type
    // has no row. The adjustment's own rates convert both amounts.
    selects << columns(QStringLiteral("e.name"), QStringLiteral("t.transid"), QStringLiteral("t.transdate"),
                       QStringLiteral("t.transtime"), QStringLiteral("t.debit*") + f, QStringLiteral("t.credit*") + f) +
                   QStringLiteral(" from ") + adjust + QStringLiteral(" t left join ") +
                   L(c ? "salesexpenses" : "purchaseexpenses") +
                   QStringLiteral(" e on e.id=t.expensestype left join division dv on dv.id=t.division where ") +
                   conditions(QStringLiteral("t"), partycol, QStringLiteral("transdate"));
    // Here transdate holds day and time together, so it is split to fit the two columns of the
    // other selects and to sort among them.
    if (downpayments)
        selects << columns(q.bind(getstr(QStringLiteral("str_downpayment"))), QStringLiteral("t.id"),
                           QStringLiteral("date(t.transdate)"), QStringLiteral("time(t.transdate)"),
                           QStringLiteral("t.debit*") + f, QStringLiteral("t.credit*") + f) +
                       QStringLiteral(" from ") + L(side.downpayments) +
                       QStringLiteral(" t left join division dv on dv.id=t.division where ") +
                       conditions(QStringLiteral("t"), partycol, QStringLiteral("transdate"));
    // Put together by hand, with q serving as the store of bound values. The closing "order by"
    // sorts the whole union, not just its last select; rows equal in date and time have no fixed
    // order.
    tsqlandparams out;
    // every row kept: two equal uses of one document are two rows
    out.sql = selects.join(QStringLiteral(" union all ")) + QStringLiteral(" order by transdate,transtime");
    // Read last, since building the selects above still adds values.
    out.params = q.params();
    return out;
}

} // namespace reports
