/*
 * Turns a kind of document and a request into one select over the headers and their summed detail
 * tables, and judges the amounts of a row in the program. The flags in sides pick the table
 * family, and columns() gives the select list that both docsummarysql and docsummarycolumns use,
 * so names and values keep the same order. docsummarysql adds the joins whose aliases those
 * expressions rely on. summarykeeps then works on amounts already read and fills in the net, which
 * the statement does not deliver, while summaryfields describes the local dataset of each kind.
 */
#include "reports/engine/docsummary.h"

#include "app/helpers.h"
#include "dataentry/engine/docfamily.h"

namespace reports {

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// Indexed by the numeric value of tsummarykind, so the rows must stand in the order of the
// enumerators.
const tsummaryside sides[] = {
    {tsummarykind::sales, false, false},
    {tsummarykind::salesreturn, false, true},
    {tsummarykind::purchase, true, false},
    {tsummarykind::purchasereturn, true, true},
};

const tdocfamily &familyof(const tsummaryside &s)
{
    if (s.purchase)
        return s.returns ? purchasereturnfamily : purchasefamily;
    return s.returns ? salesreturnfamily : salesfamily;
}

// One detail table summed per document: "left join (select <id> as id,
// <sums> from <table> group by <id>) <alias> on <alias>.id=a.<id>".
QString summed(const QString &table, const QString &idcolumn, const QString &sums, const QString &alias,
               const QString &where = {})
{
    // Grouping inside the derived table leaves at most one row per id, so several of these can be
    // joined to a header without multiplying it. The condition in where is applied before the
    // summing. The join takes the part of idcolumn after its last dot, so a qualified name such as
    // t.salesid would be matched with a.salesid.
    return QStringLiteral(" left join (select ") + idcolumn + QStringLiteral(" as id,") + sums +
           QStringLiteral(" from ") + table + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where) +
           QStringLiteral(" group by ") + idcolumn + QStringLiteral(") ") + alias + QStringLiteral(" on ") + alias +
           QStringLiteral(".id=a.") + idcolumn.section(QLatin1Char('.'), -1);
}

// The statement's columns, expression and name, in the order read.
std::vector<std::pair<QString, QString>> columns(const tsummaryside &s)
{
    // The expressions use aliases that docsummarysql has to join: a for the header, c for the
    // customer or supplier, m for the salesman or purchaser, v for the division, h for the
    // shipment, and d, x, w, e, p and p2 for the sums. h and p2 are joined for invoices only, so a
    // column that reads them has to stay out of the return kinds.
    const tdocfamily &f = familyof(s);
    const QString id = L(f.idcolumn), date = L(f.datecolumn), time = L(f.timecolumn), party = L(f.partycolumn);
    // The header carries a discount of its own, under a name that depends on the kind. It is added
    // to the discounts of the lines in sumdisc below.
    const QString headerdisc = s.returns ? QStringLiteral("returnvaluedisc")
                                         : (s.purchase ? QStringLiteral("purchasevaluedisc")
                                                       : QStringLiteral("salesvaluedisc"));
    std::vector<std::pair<QString, QString>> v;
    auto col = [&v](const QString &expr, const QString &name) { v.emplace_back(expr, name); };
    auto own = [&col](const QString &name) { col(QStringLiteral("a.") + name, name); };
    own(id);
    if (s.purchase && s.returns)
        own(QStringLiteral("purchaseidref"));
    if (!s.returns)
        own(QStringLiteral("orderid"));
    own(date);
    own(time);
    own(party);
    if (s.purchase) {
        col(QStringLiteral("c.name"), QStringLiteral("suppliername"));
        // The same spelling stands in summaryfields, so a rename has to cover both places.
        col(QStringLiteral("c.address"), QStringLiteral("supplieraddrress"));
        col(QStringLiteral("c.creditlimit"), QStringLiteral("suppliercreditlimit"));
        own(QStringLiteral("purchaser"));
        col(QStringLiteral("m.name"), QStringLiteral("purchasername"));
        col(QStringLiteral("m.address"), QStringLiteral("purchaseraddress"));
        col(QStringLiteral("m.creditlimit"), QStringLiteral("purchasercreditlimit"));
    } else {
        col(QStringLiteral("c.name"), QStringLiteral("customername"));
        if (!s.returns)
            col(QStringLiteral("c.customergroup"), QStringLiteral("customergroup"));
        col(QStringLiteral("c.address"), QStringLiteral("customeraddrress"));
        col(QStringLiteral("c.creditlimit"), QStringLiteral("customercreditlimit"));
        col(QStringLiteral("a.salesmanid"), QStringLiteral("salesman"));
        col(QStringLiteral("m.name"), QStringLiteral("salesmanname"));
        col(QStringLiteral("m.address"), QStringLiteral("salesmanaddress"));
        col(QStringLiteral("m.creditlimit"), QStringLiteral("salesmancreditlimit"));
    }
    own(QStringLiteral("division"));
    col(QStringLiteral("v.description"), QStringLiteral("divisionname"));
    own(QStringLiteral("duedays"));
    col(QStringLiteral("date_add(a.") + date + QStringLiteral(",interval a.duedays day)"), QStringLiteral("duedate"));
    own(QStringLiteral("currtrans"));
    own(QStringLiteral("ratedefault"));
    own(QStringLiteral("rateused"));
    if (!s.returns) {
        // An earlydiscvalue of 2, earlydiscdays of 10 and duedays of 30 read "2/10 n/30". Without
        // the discount " n/30" is left, with its leading blank, and with neither the text is
        // empty.
        col(QStringLiteral("concat(if(a.earlydiscvalue>0,concat(a.earlydiscvalue,'/',a.earlydiscdays),''),"
                           "if(a.duedays>0,concat(' n/',a.duedays),''))"),
            QStringLiteral("top"));
        own(QStringLiteral("paidinfull"));
    }
    for (const char *c : {"usercreate", "useredit", "memo", "memoedit"})
        own(L(c));
    if (!s.returns) {
        own(QStringLiteral("shipment"));
        col(QStringLiteral("h.name"), QStringLiteral("shipmentname"));
        col(QStringLiteral("h.description"), QStringLiteral("shipmentdescription"));
    }
    // A joined sum is null for a document without such rows, and one null operand makes a whole
    // addition null. Each part is therefore turned into 0 by itself: a document with no lines but
    // a header discount of 5 still shows a sumdisc of 5.
    col(QStringLiteral("coalesce(d.g,0)"), QStringLiteral("sumgross"));
    col(QStringLiteral("coalesce(d.dd,0)+coalesce(a.") + headerdisc + QStringLiteral(",0)"), QStringLiteral("sumdisc"));
    col(QStringLiteral("coalesce(d.t,0)+coalesce(x.t,0)"), QStringLiteral("sumtax"));
    col(QStringLiteral("coalesce(e.v,0)"), QStringLiteral("sumexpenses"));
    col(QStringLiteral("coalesce(w.g,0)"), QStringLiteral("sumreward"));
    col(s.returns ? QStringLiteral("coalesce(p.v,0)") : QStringLiteral("coalesce(p.v,0)+coalesce(p2.v,0)"),
        QStringLiteral("sumpayment"));
    col(QStringLiteral("coalesce(w.t,0)"), QStringLiteral("sumrewardtax"));
    return v;
}

} // namespace

const tsummaryside &summaryside(tsummarykind kind) { return sides[int(kind)]; }

QStringList docsummarycolumns(tsummarykind kind)
{
    QStringList names;
    // Taking the names from the list that also makes the select means a column added in columns()
    // shows up in both at the same position.
    for (const auto &c : columns(summaryside(kind)))
        names << c.second;
    return names;
}

tsqlandparams docsummarysql(tsummarykind kind, const treportrequest &r)
{
    const tsummaryside &s = summaryside(kind);
    const tdocfamily &f = familyof(s);
    const QString id = L(f.idcolumn), idref = L(f.idrefcolumn);
    // Both return kinds use the same tax column name, while the invoices take theirs from the
    // family. The chosen column is read from the detail, extra tax and reward tables alike, so it
    // has to exist in all three.
    const QString tax = s.returns ? QStringLiteral("returntax") : L(f.taxcolumn);
    // the side a payment or an expense row counts on
    const QString amount = s.returns ? QStringLiteral("credit-debit") : QStringLiteral("debit-credit");
    const QString date = L(f.datecolumn), time = L(f.timecolumn), party = L(f.partycolumn);
    treportsql q;

    QString select = QStringLiteral("select ");
    const std::vector<std::pair<QString, QString>> cols = columns(s);
    for (size_t i = 0; i < cols.size(); ++i)
        select += (i ? QStringLiteral(",") : QString()) + cols[i].first + QStringLiteral(" as ") + cols[i].second;
    select += QStringLiteral(" from ") + L(f.headertable) + QStringLiteral(" a");
    if (s.purchase)
        select += QStringLiteral(" left join supplier c on a.supplierid=c.id left join employee m on a.purchaser=m.id");
    else
        select += QStringLiteral(" left join customer c on a.customerid=c.id left join salesman m on a.salesmanid=m.id");
    select += QStringLiteral(" left join division v on a.division=v.id");
    if (!s.returns)
        select += QStringLiteral(" left join shipments h on a.shipment=h.id");
    select += summed(L(f.detailtable), id,
                     QStringLiteral("sum(grossamount) as g,sum(valuedisc) as dd,sum(") + tax + QStringLiteral(") as t"),
                     QStringLiteral("d"));
    // The extra tax is joined as x, apart from the line tax in d, and the two meet in sumtax. The
    // tax on the reward goods in w stays a column of its own, because summarykeeps tests it
    // separately.
    select += summed(L(f.extrataxtable), id, QStringLiteral("sum(") + tax + QStringLiteral(") as t"), QStringLiteral("x"));
    select += summed(L(f.rewardtable), id,
                     QStringLiteral("sum(grossamount) as g,sum(") + tax + QStringLiteral(") as t"), QStringLiteral("w"));
    select += summed(L(f.expensetable), id, QStringLiteral("sum(") + amount + QStringLiteral(") as v"),
                     QStringLiteral("e"));
    if (s.returns) {
        // the return's own payment rows
        select += summed(L(f.paymenttable), id, QStringLiteral("sum(") + amount + QStringLiteral(") as v"),
                         QStringLiteral("p"));
    } else {
        // An invoice's payments as its balance counts them: accepted rows
        // only, a giro only when it was accepted by the end of the range;
        // its own rows, then the later payments naming it up to the end of
        // the range, without the refunds of its returns.
        const QString giro = s.purchase ? QStringLiteral("suppliergiro") : QStringLiteral("customergiro");
        // bind takes the value and hands back the text to put into the statement; this text is
        // used twice, for the invoice's own payments and for the later ones. It holds the day
        // alone, so a giro accepted at any hour of the last day counts.
        const QString cutday = q.bind(r.date2.toString(QStringLiteral("yyyy-MM-dd")));
        // row is the table name or alias the payment is read under, since the giro is looked up by
        // that row's own id. A payment without a giro row passes on its accepted flag alone; one
        // whose giro was accepted after the last day is left out.
        auto accepted = [&](const QString &row) {
            return row + QStringLiteral(".accepted=1 and not exists (select 1 from ") + giro +
                   QStringLiteral(" g where g.transid=") + row + QLatin1Char('.') + id +
                   QStringLiteral(" and date(g.accepteddate)>") + cutday + QLatin1Char(')');
        };
        select += summed(L(f.paymenttable), id, QStringLiteral("sum(") + amount + QStringLiteral(") as v"),
                         QStringLiteral("p"), accepted(L(f.paymenttable)));
        // Unlike the giro test, this cut includes the time of day, and a payment at exactly that
        // moment still counts. The comparison of the reference with the row's own id leaves out
        // rows that p has already summed, and the kind=1 test drops rows whose own document is a
        // return. Own payments of 100 and a later 40 naming the invoice give 100 in p and 40 in
        // p2, so a sumpayment of 140.
        const QString cut = q.bind(QDateTime(r.date2, r.time2).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        select += QStringLiteral(" left join (select q.") + idref + QStringLiteral(" as id,sum(q.debit-q.credit) as v from ") +
                  L(f.paymenttable) + QStringLiteral(" q where q.") + idref + QStringLiteral("<>q.") + id +
                  QStringLiteral(" and q.transdate<=") + cut + QStringLiteral(" and ") + accepted(QStringLiteral("q")) +
                  QStringLiteral(" and not exists (select 1 from ") + L(f.headertable) + QStringLiteral(" k where k.") +
                  id + QStringLiteral("=q.") + id + QStringLiteral(" and k.kind=1) group by q.") + idref +
                  QStringLiteral(") p2 on p2.id=a.") + id;
    }

    // Sales invoices take the kinds 0 and 3, purchase invoices 0 alone, and both returns 1, the
    // same value by which the payments of returns are told apart above.
    if (s.purchase)
        q.where(s.returns ? QStringLiteral("a.kind=1") : QStringLiteral("a.kind=0"));
    else
        q.where(s.returns ? QStringLiteral("a.kind=1") : QStringLiteral("a.kind in (0,3)"));
    treportcolumns c;
    c.date = s.purchase ? "a.purchasedate" : "a.salesdate";
    // the sales windows cut the first and the last day at their times
    c.time = s.purchase ? nullptr : "a.salestime";
    c.division = "a.division";
    if (s.purchase) {
        c.supplier = "a.supplierid";
        c.purchaser = "a.purchaser";
    } else {
        c.customer = "a.customerid";
        c.salesman = "a.salesmanid";
    }
    c.usercreate = "a.usercreate";
    c.useredit = "a.useredit";
    c.currency = "a.currtrans";
    if (!s.returns)
        c.termofpayment = s.purchase ? "a.purchasetype" : "a.salestype";
    addfilterconditions(q, r, c);

    // Returns are ordered by division and date alone. Invoices add the time, and with r.sort set
    // the customer or supplier comes before the date, so that one party's documents stand together
    // within a division.
    QString order = QStringLiteral("a.division,");
    if (s.returns)
        order += QStringLiteral("a.") + date;
    else
        order += (r.sort ? QStringLiteral("a.") + party + QLatin1Char(',') : QString()) + QStringLiteral("a.") + date +
                 QStringLiteral(",a.") + time;
    return q.statement(select, {}, order);
}

bool summarykeeps(const treportrequest &r, tsummaryamounts &a)
{
    // A condition whose operator is not a known one counts as not set and lets any value pass.
    auto passes = [&r](tconditionkind k, double value) {
        const tcondition &c = r.conditions[k];
        return !isreportoperator(c.op) || comparevalues(c.op, value, c.value);
    };
    // The net grows along with the tests but reaches a.net only after all the tests before its own
    // have passed: on an earlier false a.net keeps its old value, while a failed net condition
    // leaves the new one in place. Gross 100, discount 10, tax 9, expenses 5 and reward tax 1 make
    // 105.
    double net = a.gross;
    if (!passes(ck_gross, a.gross))
        return false;
    net -= a.discount;
    if (!passes(ck_disc, a.discount))
        return false;
    net += a.tax;
    if (!passes(ck_tax, a.tax))
        return false;
    net += a.expenses;
    if (!passes(ck_expenses, a.expenses) || !passes(ck_reward, a.reward) || !passes(ck_payment, a.payment))
        return false;
    net += a.rewardtax;
    if (!passes(ck_rewardtax, a.rewardtax))
        return false;
    a.net = net;
    return passes(ck_net, net);
}

// The lists are static and built once, on the first call, so the returned reference stays good for
// later use. They are built from top to bottom: both invoice lists copy amounts, and each return
// list is filtered from its invoice list, so a source has to stand above the list that reads it.
const std::vector<tsummaryfield> &summaryfields(tsummarykind kind)
{
    using T = kit::FieldType;
    // This is not the order of the sums in the statement, which has expenses before the reward and
    // no net at all, so values cannot be carried over by position.
    static const std::vector<tsummaryfield> amounts{{"gross", T::Float},    {"discount", T::Float},
                                                     {"tax", T::Float},      {"reward", T::Float},
                                                     {"rewardtax", T::Float}, {"expenses", T::Float},
                                                     {"net", T::Float},      {"payment", T::Float}};
    static const std::vector<tsummaryfield> sales = [] {
        std::vector<tsummaryfield> v{{"salesid", T::String},           {"orderid", T::Memo},
                                     {"salesdate", T::Date},           {"salestime", T::Time},
                                     {"customerid", T::String},        {"customername", T::String},
                                     {"customergroup", T::String},     {"customeraddrress", T::String},
                                     {"customercreditlimit", T::Float}, {"salesman", T::String},
                                     {"salesmanname", T::String},      {"salesmanaddress", T::String},
                                     {"salesmancreditlimit", T::Float}, {"division", T::String},
                                     {"divisionname", T::String},      {"duedays", T::Integer},
                                     {"duedate", T::Date},             {"currtrans", T::String},
                                     {"ratedefault", T::Float},        {"rateused", T::Float}};
        v.insert(v.end(), amounts.begin(), amounts.end());
        v.insert(v.end(), {{"top", T::String},
                           {"paidinfull", T::Boolean},
                           {"usercreate", T::String},
                           {"useredit", T::String},
                           {"memo", T::Memo},
                           {"memoedit", T::Memo},
                           {"shipment", T::Integer},
                           {"shipmentname", T::String},
                           {"shipmentdescription", T::String}});
        return v;
    }();
    static const std::vector<tsummaryfield> salesreturn = [] {
        std::vector<tsummaryfield> v;
        // A field added to sales reaches the returns as well unless its name is listed here. The
        // list holds QByteArray values, so names are compared by their text and not by the address
        // of a literal.
        for (const tsummaryfield &f : sales)
            if (!QByteArrayList{"orderid", "customergroup", "top", "paidinfull", "shipment", "shipmentname",
                                "shipmentdescription"}
                     .contains(f.name))
                v.push_back(f);
        return v;
    }();
    static const std::vector<tsummaryfield> purchase = [] {
        std::vector<tsummaryfield> v{{"purchaseid", T::String},         {"purchasedate", T::Date},
                                     {"purchasetime", T::Time},         {"orderid", T::Memo},
                                     {"supplierid", T::String},         {"suppliername", T::String},
                                     {"supplieraddrress", T::String},   {"suppliercreditlimit", T::Float},
                                     {"purchaser", T::String},          {"purchasername", T::String},
                                     {"purchaseraddress", T::String},   {"purchasercreditlimit", T::Float},
                                     {"division", T::String},           {"divisionname", T::String},
                                     {"duedays", T::Integer},           {"duedate", T::Date},
                                     {"currtrans", T::String},          {"ratedefault", T::Float},
                                     {"rateused", T::Float}};
        v.insert(v.end(), amounts.begin(), amounts.end());
        v.insert(v.end(), {{"top", T::String},
                           {"paidinfull", T::Boolean},
                           {"usercreate", T::String},
                           {"useredit", T::String},
                           {"memo", T::Memo},
                           {"memoedit", T::Memo},
                           {"shipment", T::Integer},
                           {"shipmentname", T::String},
                           {"shipmentdescription", T::String}});
        return v;
    }();
    static const std::vector<tsummaryfield> purchasereturn = [] {
        // purchaseidref has no counterpart in purchase, so the leading fields are written out with
        // it. The loop then has to skip the id, date and time as well as the invoice-only fields,
        // or those three would appear twice.
        std::vector<tsummaryfield> v{{"purchaseid", T::String}, {"purchasedate", T::Date}, {"purchasetime", T::Time},
                                     {"purchaseidref", T::String}};
        for (const tsummaryfield &f : purchase) {
            const QByteArray n = f.name;
            if (QByteArrayList{"purchaseid", "purchasedate", "purchasetime", "orderid", "top", "paidinfull",
                               "shipment", "shipmentname", "shipmentdescription"}
                    .contains(n))
                continue;
            v.push_back(f);
        }
        return v;
    }();
    switch (kind) {
    case tsummarykind::sales:
        return sales;
    case tsummarykind::salesreturn:
        return salesreturn;
    case tsummarykind::purchase:
        return purchase;
    case tsummarykind::purchasereturn:
        // Leaves the switch for the return below it, which also gives the function a result if
        // kind holds none of the four values.
        break;
    }
    return purchasereturn;
}

const std::vector<tconditionkind> &summaryvariableorder()
{
    // The net stands before the expenses and the payment here, unlike the order in which
    // summarykeeps tests, so neither order can be taken from the other.
    static const std::vector<tconditionkind> order{ck_gross, ck_disc, ck_tax, ck_net, ck_expenses, ck_payment};
    return order;
}

} // namespace reports
