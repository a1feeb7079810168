#include "reports/engine/openbalance.h"

#include "app/helpers.h"
#include "app/keptbalances.h"

#include <cmath>

namespace reports {

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

struct tnames {
    QString header, id, date, time, detail, reward, extratax, expense, payment, giro, party, qty, tax;
};

tnames namesof(tbalancekind kind)
{
    if (kind == tbalancekind::supplier)
        return {L("purchase"), L("purchaseid"), L("purchasedate"), L("purchasetime"), L("purchasedetail"),
                L("purchaserewarddetail"), L("purchaseextratax"), L("purchaseexpensesdetail"), L("purchasepayments"),
                L("suppliergiro"), L("supplierid"), L("purchaseqty"), L("purchasetax")};
    return {L("sales"), L("salesid"), L("salesdate"), L("salestime"), L("salesdetail"), L("salesrewarddetail"),
            L("salesextratax"), L("salesexpensesdetail"), L("salespayments"), L("customergiro"), L("customerid"),
            L("salesqty"), L("salestax")};
}

std::vector<std::pair<QString, QString>> columns(tbalancekind kind, const QString &kept = {})
{
    const tnames n = namesof(kind);
    std::vector<std::pair<QString, QString>> v;
    auto col = [&v](const QString &expr, const QString &name) { v.emplace_back(expr, name); };
    auto own = [&col](const QString &name) { col(QStringLiteral("a.") + name, name); };
    own(n.id);
    own(n.date);
    own(n.party);
    const bool supplier = kind == tbalancekind::supplier;
    col(QStringLiteral("b.name"), supplier ? L("suppliername") : L("customername"));
    col(QStringLiteral("b.address"), supplier ? L("supplieraddrress") : L("customeraddrress"));
    col(QStringLiteral("b.creditlimit"), supplier ? L("suppliercreditlimit") : L("customercreditlimit"));
    if (supplier) {
        own(L("purchaser"));
        col(QStringLiteral("c.name"), L("purchasername"));
        col(QStringLiteral("c.address"), L("purchaseraddress"));
        col(QStringLiteral("c.creditlimit"), L("purchasercreditlimit"));
    } else {
        for (const char *f : {"shipto", "telephone", "faximile", "mobilephone", "category", "contactperson", "religion",
                              "birthdate", "sex", "email", "website", "country", "registerdate", "activeuntil", "taxid",
                              "taxiddate", "taxable", "termofpayment", "point", "pricelevel"})
            col(QStringLiteral("b.") + L(f), L(f));
        col(QStringLiteral("a.salesmanid"), L("salesman"));
        col(QStringLiteral("c.name"), L("salesmanname"));
        col(QStringLiteral("c.address"), L("salesmanaddress"));
        col(QStringLiteral("c.creditlimit"), L("salesmancreditlimit"));
    }
    own(L("division"));
    col(QStringLiteral("v.description"), L("divisionname"));
    if (!supplier) {
        own(L("billto"));
        col(QStringLiteral("d.name"), L("billtoname"));
        col(QStringLiteral("d.address"), L("billtoaddress"));
    }
    own(L("duedays"));
    col(QStringLiteral("date_add(a.") + n.date + QStringLiteral(",interval a.duedays day)"), L("duedate"));
    own(L("currtrans"));
    own(L("ratedefault"));
    own(L("rateused"));
    for (const char *f : {"usercreate", "useredit", "memo", "memoedit"})
        own(L(f));
    if (!kept.isEmpty()) {
        for (const char *sum : {"sumsold", "sumreturned", "sumothers", "sumpayment"})
            col(kept + u'.' + L(sum), L(sum));
        return v;
    }
    const QString f = ratefactor(QStringLiteral("a"));
    // the document's own header discount when it refers to itself, as its
    // returns' do to it
    const QString ownrow = QStringLiteral("if(a.") + n.id + QStringLiteral("ref=a.") + n.id + QStringLiteral(",a.");
    const QString valuedisc = supplier ? L("purchasevaluedisc") : L("salesvaluedisc");
    col(QStringLiteral("(coalesce(l.s,0)-coalesce(h.s,0)-") + ownrow + valuedisc +
            QStringLiteral(",0)+coalesce(w.s,0)+coalesce(x.s,0))*") + f,
        L("sumsold"));
    col(QStringLiteral("(coalesce(l.r,0)-coalesce(h.r,0)-") + ownrow +
            QStringLiteral("returnvaluedisc,0)+coalesce(w.r,0)+coalesce(x.r,0))*") + f,
        L("sumreturned"));
    col(QStringLiteral("coalesce(e.v,0)"), L("sumothers"));
    col(QStringLiteral("coalesce(p.v,0)"), L("sumpayment"));
    return v;
}

} // namespace

QString ratefactor(const QString &alias)
{
    return QString::fromLatin1(keptbalances::ratefactor(alias.toLatin1()));
}

QStringList openbalancecolumns(tbalancekind kind)
{
    QStringList names;
    for (const auto &c : columns(kind))
        names << c.second;
    return names;
}

tsqlandparams openbalancesql(tbalancekind kind, const treportrequest &r)
{
    const tnames n = namesof(kind);
    const bool supplier = kind == tbalancekind::supplier;
    const QDate day = r.asof.date();
    treportsql q;
    // "on or before the day" for a moment: before the next day begins; plain
    // dates, so that the date columns' indexes serve
    auto next = [&q, &day] { return q.bind(day.addDays(1)); };

    // The documents whose rows all count from the day or earlier take the
    // amounts kept with them; the others (a report of a past day, a row
    // dated ahead) are worked out from their rows. Every document of a
    // kind with a balance has its kept row (keptbalances::keep).
    const keptbalances::tsidetables &t =
        keptbalances::tablesof(supplier ? keptbalances::tside::purchase : keptbalances::tside::sales);
    const QString keptday = q.bind(day);
    // Each branch reads the documents' ids, the columns the report is
    // ordered by and their sums alone; the other columns are joined once
    // the rows are sorted, so that the server sorts narrow rows.
    //
    // The report's order: the division, the purchaser, the salesman or the
    // customer billed unless the report groups by the customer alone, the
    // party, the day and time, the document's own number (documents of one
    // customer, day and time otherwise come in whatever order the server
    // meets them, and the same report printed twice would list them
    // differently). Only these columns go into the sorted rows.
    QString grouper;
    if (supplier)
        grouper = QStringLiteral("purchaser");
    else if (kind == tbalancekind::billto)
        grouper = QStringLiteral("billto");
    else if (r.groupby != 1)
        grouper = QStringLiteral("salesmanid");
    const QString party = supplier ? QStringLiteral("supplierid") : QStringLiteral("customerid");
    QStringList order{QStringLiteral("division")};
    if (!grouper.isEmpty())
        order << grouper;
    order << party << n.date << n.time << n.id;
    auto head = [&](bool kept) {
        QString select = QStringLiteral("select ");
        for (qsizetype i = 0; i < order.size(); ++i)
            select += (i ? QStringLiteral(",a.") : QStringLiteral("a.")) + order[i] + QStringLiteral(" as ") + order[i];
        if (kept)
            for (const char *sum : {"sumsold", "sumreturned", "sumothers", "sumpayment"})
                select += QStringLiteral(",k.") + L(sum) + QStringLiteral(" as ") + L(sum);
        else {
            const auto cols = columns(kind);
            for (size_t i = cols.size() - 4; i < cols.size(); ++i)
                select += u',' + cols[i].first + QStringLiteral(" as ") + cols[i].second;
        }
        select += QStringLiteral(" from ");
        // the open documents from the paid-in-full index (which holds the
        // columns the branch reads of them); those with a row
        // dated after the day from the kept rows' day index, few for a
        // day of today
        if (kept)
            select += n.header + QStringLiteral(" a force index (paidinfull) join ") + L(t.kept) +
                      QStringLiteral(" k on k.") + n.id + QStringLiteral("=a.") + n.id +
                      QStringLiteral(" and k.lastdate<=") + keptday;
        else
            select += L(t.kept) + QStringLiteral(" k straight_join ") + n.header + QStringLiteral(" a on a.") + n.id +
                      QStringLiteral("=k.") + n.id;
        return select;
    };
    const QString keptselect = head(true);
    QString select = head(false);
    const QString ref = n.id + QStringLiteral("ref");
    const QString qty = n.qty, tax = n.tax;
    const QString kinds = supplier ? QStringLiteral("(0,2)") : QStringLiteral("(0,2,3)");
    // Each table summed per document and joined by its reference: the open
    // documents come from the paid-in-full index, few beside the whole
    // table, and the server then sums each table for them alone, reading
    // it by the reference's index.
    auto summed = [&](const QString &table, const QString &sums, const QString &where, const QString &alias) {
        select += QStringLiteral(" left join (select ") + ref + QStringLiteral(" as id,") + sums +
                  QStringLiteral(" from ") + table + QStringLiteral(" q where ") + where + QStringLiteral(" group by ") +
                  ref + QStringLiteral(") ") + alias + QStringLiteral(" on ") + alias + QStringLiteral(".id=a.") + n.id;
    };
    summed(n.detail,
           QStringLiteral("sum(if(") + qty + QStringLiteral(">0,") + qty + QStringLiteral("*price-valuedisc+") + tax +
               QStringLiteral(",0)) as s,sum(if(returnqty>0,returnqty*price-valuedisc+returntax,0)) as r"),
           QStringLiteral("transdate<") + next(), QStringLiteral("l"));
    summed(n.reward, QStringLiteral("sum(") + tax + QStringLiteral(") as s,sum(returntax) as r"),
           QStringLiteral("transdate<") + next(), QStringLiteral("w"));
    summed(n.extratax, QStringLiteral("sum(") + tax + QStringLiteral(") as s,sum(returntax) as r"),
           QStringLiteral("transdate<") + next(), QStringLiteral("x"));
    // the header discounts of the document's returns (its own are on the
    // document row): the reference's index tells them from the document
    // itself without reading its row
    summed(n.header,
           supplier ? QStringLiteral("sum(purchasevaluedisc) as s,sum(returnvaluedisc) as r")
                    : QStringLiteral("sum(salesvaluedisc) as s,sum(returnvaluedisc) as r"),
           n.id + QStringLiteral("<>") + ref + QStringLiteral(" and ") + n.date + QStringLiteral("<=") + q.bind(day),
           QStringLiteral("h"));
    summed(n.expense, QStringLiteral("sum((debit-credit)*") + ratefactor(QStringLiteral("q")) + QStringLiteral(") as v"),
           QStringLiteral("transdate<") + next(), QStringLiteral("e"));
    // a giro's payment counts from the day the giro was accepted
    summed(n.payment, QStringLiteral("sum((debit-credit)*") + ratefactor(QStringLiteral("q")) + QStringLiteral(") as v"),
           QStringLiteral("accepted=1 and transdate<") + next() + QStringLiteral(" and ") + n.id +
               QStringLiteral(" not in (select transid from ") + n.giro + QStringLiteral(" where accepteddate>=") +
               q.bind(day.addDays(1)) + QLatin1Char(')'),
           QStringLiteral("p"));

    q.where(QStringLiteral("(a.paidinfull=0 or (a.paidinfull=1 and a.paidinfulldate>=") + next() +
            QStringLiteral("))"));
    q.where(QStringLiteral("a.") + n.date + QStringLiteral("<=") + q.bind(day));
    if (kind == tbalancekind::billto)
        q.where(QStringLiteral("a.billto<>a.customerid"));
    treportcolumns c;
    c.division = "a.division";
    if (supplier) {
        c.supplier = "a.supplierid";
        c.purchaser = "a.purchaser";
    } else {
        c.customer = "a.customerid";
        c.salesman = "a.salesmanid";
    }
    addfilterconditions(q, r, c);
    if (!supplier && !r.billto.isEmpty())
        q.where(q.inlist(QStringLiteral("a.billto"), readreportlist(r.billto, false).items));
    if (isreportoperator(r.dateop))
        q.where(QStringLiteral("date_add(a.") + n.date + QStringLiteral(",interval a.duedays day)") +
                reportoperators().at(reportoperators().indexOf(r.dateop)) + q.bind(r.datevalue));

    // Sorted once the documents have their sums (sorted before, the server
    // would read every table in the report's order instead of the
    // documents' own), and before the wide columns are joined: the sort
    // then holds the narrow rows alone, in memory.
    //
    // The kind is checked on the document's row: the kept branch reads
    // the open documents from the paid-in-full index alone, which leaves
    // it out, and its rows of other kinds go once the rows are fetched.
    const QString where = QStringLiteral(" where ") + q.takewhere().join(QStringLiteral(" and "));
    const QString ofkind = QStringLiteral("a.kind in ") + kinds;
    tsqlandparams s = q.statement(keptselect + where + QStringLiteral(" union all ") + select + where +
                                      QStringLiteral(" and ") + ofkind + QStringLiteral(" and k.lastdate>") + keptday,
                                  {}, {});
    QString outer = QStringLiteral("select ");
    const auto wide = columns(kind, QStringLiteral("z"));
    for (size_t i = 0; i < wide.size(); ++i)
        outer += (i ? QStringLiteral(",") : QString()) + wide[i].first + QStringLiteral(" as ") + wide[i].second;
    outer += QStringLiteral(" from (") + s.sql + QStringLiteral(") z straight_join ") + n.header +
             QStringLiteral(" a on a.") + n.id + QStringLiteral("=z.") + n.id;
    if (supplier)
        outer += QStringLiteral(" left join supplier b on a.supplierid=b.id left join employee c on a.purchaser=c.id");
    else
        outer += QStringLiteral(" left join customer b on a.customerid=b.id left join salesman c on "
                                "a.salesmanid=c.id left join customer d on a.billto=d.id");
    outer += QStringLiteral(" left join division v on a.division=v.id where ") + ofkind +
             QStringLiteral(" order by z.") + order.join(QStringLiteral(",z."));
    s.sql = outer;
    return s;
}

bool balancekeeps(const treportrequest &r, double balance)
{
    const tcondition &c = r.conditions[ck_total];
    // the default rounding of the floating-point unit: a half to the even neighbour
    return !isreportoperator(c.op) || comparevalues(c.op, std::nearbyint(balance), c.value);
}

const std::vector<tbalancefield> &openbalancefields(tbalancekind kind)
{
    using T = kit::FieldType;
    static const std::vector<tbalancefield> customer{
        {"salesid", T::String},        {"salesdate", T::Date},           {"customerid", T::String},
        {"customername", T::String},   {"customeraddrress", T::String},  {"customercreditlimit", T::Float},
        {"shipto", T::Memo},           {"telephone", T::String},         {"faximile", T::String},
        {"mobilephone", T::String},    {"category", T::Integer},         {"contactperson", T::String},
        {"religion", T::Integer},      {"birthdate", T::Date},           {"sex", T::Integer},
        {"email", T::String},          {"website", T::String},           {"country", T::String},
        {"registerdate", T::DateTime}, {"activeuntil", T::DateTime},     {"taxid", T::String},
        {"taxiddate", T::Date},        {"taxable", T::Integer},          {"termofpayment", T::String},
        {"point", T::Float},           {"pricelevel", T::Integer},       {"salesman", T::String},
        {"salesmanname", T::String},   {"salesmanaddress", T::String},   {"salesmancreditlimit", T::Float},
        {"division", T::String},       {"divisionname", T::String},      {"billto", T::String},
        {"billtoname", T::String},     {"billtoaddress", T::String},     {"duedays", T::Integer},
        {"duedate", T::Date},          {"currtrans", T::String},         {"ratedefault", T::Float},
        {"rateused", T::Float},        {"sales", T::Float},              {"salesreturn", T::Float},
        {"others", T::Float},          {"payment", T::Float},            {"balance", T::Float},
        {"usercreate", T::String},     {"useredit", T::String},          {"memo", T::Memo},
        {"memoedit", T::Memo}};
    static const std::vector<tbalancefield> supplier{
        {"purchaseid", T::String},          {"purchasedate", T::Date},        {"supplierid", T::String},
        {"suppliername", T::String},        {"supplieraddrress", T::String},  {"suppliercreditlimit", T::Float},
        {"purchaser", T::String},           {"purchasername", T::String},     {"purchaseraddress", T::String},
        {"purchasercreditlimit", T::Float}, {"division", T::String},          {"divisionname", T::String},
        {"duedays", T::Integer},            {"duedate", T::Date},             {"currtrans", T::String},
        {"ratedefault", T::Float},          {"rateused", T::Float},           {"purchase", T::Float},
        {"purchasereturn", T::Float},       {"others", T::Float},             {"payment", T::Float},
        {"balance", T::Float},              {"usercreate", T::String},        {"useredit", T::String},
        {"memo", T::Memo},                  {"memoedit", T::Memo}};
    return kind == tbalancekind::supplier ? supplier : customer;
}

} // namespace reports
