/*
 * Carries a lot's new unit value into the inventory rows other documents hold on it, and books
 * what that changes in their cost. repricelots locks and reads the rows of each lot, gathers the
 * cost difference per document and product, then updates the rows and has tstockledger refill the
 * lot table. From the gathered differences it writes one correcting journal per document whose
 * accounts do not net to nothing. It opens no transaction of its own, so the row locks last only
 * as long as the caller's. lotdraws is a plain read, without locks, of what other documents took
 * from a reference's layers.
 */
#include "ledger/stock/stockreprice.h"

#include "ledger/stock/stockledger.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"

#include <cmath>
#include <set>
#include <tuple>

namespace {

// Amounts this close to 0, either way, book nothing: sums of doubles seldom cancel exactly.
constexpr double nochange = 0.000001;

QString text(kit::DataSet &ds, const char *name) { return ds.fieldByName(QString::fromLatin1(name))->asString(); }
double real(kit::DataSet &ds, const char *name) { return ds.fieldByName(QString::fromLatin1(name))->asFloat(); }
// 17 significant digits bring a double back unchanged from its text, so the value stored is the
// one the differences were worked out with.
QByteArray number(double v) { return QByteArray::number(v, 'g', 17); }

struct tdelta {
    int transtype = 0;
    QString division;
    double amount = 0; // cost added to the document
};

} // namespace

trepriceresult repricelots(kit::tmysqlconnection &conn, const std::vector<tlotreprice> &lots, const trepricer &by)
{
    auto q = [&conn](const QString &v) { return conn.quotestatement(v.toUtf8()); };
    trepriceresult result;
    // document, product: what the change added to its cost
    std::map<std::pair<QString, QString>, tdelta> deltas;
    QStringList changed; // products whose rows were re-priced or re-pointed
    for (const tlotreprice &lot : lots) {
        // The lot's key as it stands before the change, shared by the select and the update so
        // that both meet the same rows. Division and departement are not in it: the lot is
        // re-priced at every location. Rows of by.transid itself are left out.
        const QByteArray where = "reference=" + q(lot.reference) + " and datereference=" + q(lot.datereference) +
                                 " and productid=" + q(lot.productid) + " and snproduct=" + q(lot.snproduct) +
                                 " and supplier=" + q(lot.supplier) + " and transid<>" + q(by.transid);
        kit::SqlQuery rows(QStringLiteral("sqlrepriced"), &conn);
        // The old invvalue has to be read before the update overwrites it; the lock keeps other
        // transactions from changing these rows in between.
        rows.setSql(QString::fromUtf8("select transid,transtype,division,invin,invout,invvalue from inventory "
                                      "force index (reference) where " +
                                      where + " for update"));
        rows.open();
        if (rows.isEmpty())
            continue;
        for (rows.first(); !rows.eof(); rows.next()) {
            const double change = lot.invvalue - real(rows, "invvalue");
            // Several lots of one product in the same document add up in one entry.
            tdelta &d = deltas[{text(rows, "transid"), lot.productid}];
            d.transtype = static_cast<int>(real(rows, "transtype"));
            if (d.division.isEmpty())
                d.division = text(rows, "division");
            // Outgoing counts positive, incoming negative. A row with invout 5 going from 1000 to
            // 1200 adds 5 * 200 = 1000 to the document's cost; one with invin 2 takes off 400.
            d.amount += (real(rows, "invout") - real(rows, "invin")) * change;
        }
        kit::SqlQuery upd(QStringLiteral("sqlreprice"), &conn);
        QByteArray set = "invvalue=" + number(lot.invvalue);
        // The key columns are set only when a new one is given and differs; otherwise the rows
        // stay in their lot.
        if (!lot.newdatereference.isEmpty() && lot.newdatereference != lot.datereference)
            set += ",datereference=" + q(lot.newdatereference);
        if (!by.newreference.isEmpty() && by.newreference != lot.reference)
            set += ",reference=" + q(by.newreference);
        upd.setSql(QString::fromUtf8("update inventory set " + set + " where " + where));
        result.rows += upd.execSql();
        if (!changed.contains(lot.productid))
            changed << lot.productid;
    }
    // The rows were changed by the statement above, not written through the
    // ledger: their lots follow them (a re-pointed row moves to another lot).
    if (!changed.isEmpty())
        tstockledger(conn).rebuildlots(changed);
    // Past this point there is at least one product, so the "in (...)" list below is never empty,
    // which MySQL would reject. The issues have a check of their own for the same reason.
    if (deltas.empty())
        return result;

    // The accounts: the products' inventory and cost accounts, a stock
    // issue's contra account.
    std::set<QString> products, issues;
    for (const auto &[key, d] : deltas) {
        products.insert(key.second);
        if (d.transtype == stockcode::inventoryout)
            issues.insert(key.first);
    }
    struct taccounts {
        QString inventory, cost;
    };
    std::map<QString, taccounts> accounts;
    {
        QByteArray in;
        for (const QString &p : products)
            in += (in.isEmpty() ? "" : ",") + q(p);
        kit::SqlQuery p(QStringLiteral("sqlrepriceproduct"), &conn);
        p.setSql(QString::fromUtf8("select id,inventoryacc,cogsacc from product where id in (" + in + ")"));
        p.open();
        for (p.first(); !p.eof(); p.next())
            accounts[text(p, "id")] = {text(p, "inventoryacc"), text(p, "cogsacc")};
    }
    std::map<QString, QString> contra;
    if (!issues.empty()) {
        QByteArray in;
        for (const QString &i : issues)
            in += (in.isEmpty() ? "" : ",") + q(i);
        kit::SqlQuery c(QStringLiteral("sqlrepricecontra"), &conn);
        c.setSql(QString::fromUtf8("select id,accountid from inventoryout where id in (" + in + ")"));
        c.open();
        for (c.first(); !c.eof(); c.next())
            contra[text(c, "id")] = text(c, "accountid");
    }

    std::map<QString, tjournalbuilder> perdocument;
    std::map<QString, QString> divisions;
    for (const auto &[key, d] : deltas) {
        if (std::fabs(d.amount) <= nochange)
            continue;
        const taccounts &a = accounts[key.second];
        QString cost = a.cost;
        // A stock issue books against the account on its own inventoryout row; without such a row
        // the product's cost account stays.
        if (d.transtype == stockcode::inventoryout) {
            const auto it = contra.find(key.first);
            if (it != contra.end())
                cost = it->second;
        }
        tjournalbuilder &j = perdocument[key.first];
        // The amount keeps its sign: 1000 is a debit to cost and a credit to inventory, a negative
        // amount the reverse.
        j.addsigned(cost, tside::debit, d.amount);
        j.addsigned(a.inventory, tside::credit, d.amount);
        // emplace keeps the first division met, so a document with several products takes that of
        // its first changed product in id order.
        divisions.emplace(key.first, d.division);
    }
    for (const auto &[transid, j] : perdocument) {
        std::vector<tjournalline> lines;
        // per account its net on one side; an account on both sides (cost
        // charged to inventory) nets to nothing
        for (const auto &[account, sums] : j.sums()) {
            // Debits of 1000 and credits of 400 on one account become a single debit line of 600.
            const double net = sums.debit - sums.credit;
            if (std::fabs(net) <= nochange)
                continue;
            lines.push_back({account, net > 0 ? net : 0, net < 0 ? -net : 0});
        }
        if (lines.empty())
            continue;
        tjournalheader h;
        // The correction bears the number of the document it corrects, but the date, user and
        // reference transaction given in `by`.
        h.jtid = transid;
        h.jtdate = by.jtdate;
        h.division = divisions[transid];
        h.reftransaction = by.reftransaction;
        h.memo = by.memo.isEmpty() ? by.reftransaction : by.memo;
        h.usercreate = by.usercreate;
        writejournal(conn, h, lines);
        // The lines are moved out here, so this has to follow writejournal. Documents without a
        // correction have no entry in the result.
        result.corrections[transid] = std::move(lines);
    }
    return result;
}

std::vector<tlotdraw> lotdraws(kit::tmysqlconnection &conn, const QString &reference, const QString &transid)
{
    kit::SqlQuery s(QStringLiteral("sqllotdraws"), &conn);
    // Net per group: 5 out and 2 back in give 3, and a group returned in full is still listed,
    // with 0. Supplier is not among the grouped columns, so lots differing only in it are summed
    // together.
    s.setSql(QString::fromUtf8("select transid,productid,snproduct,datereference,division,departement,"
                               "sum(invout-invin) as qty from inventory force index (reference) where reference=" +
                               conn.quotestatement(reference.toUtf8()) +
                               " and transid<>" + conn.quotestatement(transid.toUtf8()) +
                               " group by transid,productid,snproduct,datereference,division,departement "
                               "order by transid,productid"));
    s.open();
    std::vector<tlotdraw> out;
    for (s.first(); !s.eof(); s.next())
        out.push_back({text(s, "transid"), text(s, "productid"), text(s, "snproduct"), text(s, "datereference"),
                       text(s, "division"), text(s, "departement"), real(s, "qty")});
    return out;
}
