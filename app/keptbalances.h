#pragma once
// The amounts kept with each sales and purchase invoice (salesbalance,
// purchasebalance): one row per document of a kind that carries a balance
// (sales 0, 2, 3; purchases 0, 2), holding what the balance reports add for
// it over all its rows:
//   sumsold     its lines' amounts (with their taxes, the rewards' and the
//               extra taxes), less the header discounts of the document and
//               of its returns, through the document's rate factor,
//   sumreturned the same of the returned quantities,
//   sumothers   its expenses, each through its own rate factor,
//   sumpayment  its accepted payments, each through its own rate factor,
//   lastdate    the latest day any of those rows counts from (a line's or
//               a payment's date, a return's date, the day a giro of one of
//               its payments was accepted), '1000-01-01' when none.
// As of a day not before `lastdate` the kept amounts are what the rows give
// for that day; a report of an earlier day works the document out from its
// rows. Rows without a date never count.
//
// Every writer of a document's rows calls keep() in the transaction that
// writes them. The statements here are plain text so that the schema
// upgrade and the test support can use them without the engine.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace kit {
class tmysqlconnection;
}

namespace keptbalances {

enum class tside { sales, purchase };

struct tsidetables {
    const char *kept;      // "salesbalance"
    const char *header;    // "sales"
    const char *id;        // "salesid"
    const char *idref;     // "salesidref"
    const char *date;      // "salesdate"
    const char *kinds;     // "(0,2,3)"
    const char *valuedisc; // "salesvaluedisc"
    const char *detail, *qty, *tax, *reward, *extratax, *expense, *payment, *giro;
};

inline const tsidetables &tablesof(tside side)
{
    static const tsidetables sales{"salesbalance",    "sales",          "salesid",        "salesidref",
                                   "salesdate",       "(0,2,3)",        "salesvaluedisc", "salesdetail",
                                   "salesqty",        "salestax",       "salesrewarddetail", "salesextratax",
                                   "salesexpensesdetail", "salespayments", "customergiro"};
    static const tsidetables purchase{"purchasebalance", "purchase",          "purchaseid",     "purchaseidref",
                                      "purchasedate",    "(0,2)",             "purchasevaluedisc", "purchasedetail",
                                      "purchaseqty",     "purchasetax",       "purchaserewarddetail",
                                      "purchaseextratax", "purchaseexpensesdetail", "purchasepayments",
                                      "suppliergiro"};
    return side == tside::sales ? sales : purchase;
}

// The rate factor of a row: default over used, or 1 when either rate is not
// above 0 (an unknown rate converts nothing).
inline QByteArray ratefactor(const QByteArray &alias)
{
    const QByteArray d = alias + ".ratedefault", u = alias + ".rateused";
    return "if(" + d + ">0 and " + u + ">0," + d + '/' + u + ",1)";
}

inline QByteArray createsql(tside side)
{
    const tsidetables &t = tablesof(side);
    return QByteArray("CREATE TABLE IF NOT EXISTS ") + t.kept + " (\n  " + t.id +
           " char(30) NOT NULL DEFAULT '',\n"
           "  sumsold double NOT NULL DEFAULT 0,\n"
           "  sumreturned double NOT NULL DEFAULT 0,\n"
           "  sumothers double NOT NULL DEFAULT 0,\n"
           "  sumpayment double NOT NULL DEFAULT 0,\n"
           "  lastdate date NOT NULL DEFAULT '1000-01-01',\n"
           "  PRIMARY KEY (" +
           t.id + "),\n  KEY lastdate (lastdate)\n) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4";
}

inline const char *columns() { return "sumsold,sumreturned,sumothers,sumpayment,lastdate"; }

// The kept row of every document whose id matches `ids` (a condition on an
// id column such as "in (...)", or every document when empty), worked out
// from the rows: the id, then columns() (named id, c1 .. c5).
inline QByteArray fillselectsql(tside side, const QByteArray &ids = {})
{
    const tsidetables &t = tablesof(side);
    const QByteArray id = t.id, ref = t.idref, qty = t.qty, tax = t.tax;
    const QByteArray none = "'1000-01-01'";
    auto limit = [&ids](const QByteArray &column) {
        return ids.isEmpty() ? QByteArray() : " and " + column + ' ' + ids;
    };
    QByteArray from;
    auto summed = [&](const char *table, const QByteArray &sums, const QByteArray &where, const char *alias) {
        from += QByteArray(" left join (select ") + ref + " as id," + sums + " from " + table + " q where " + where +
                limit("q." + ref) + " group by " + ref + ") " + alias + " on " + alias + ".id=a." + id;
    };
    summed(t.detail,
           "sum(if(" + qty + ">0," + qty + "*price-valuedisc+" + tax +
               ",0)) as s,sum(if(returnqty>0,returnqty*price-valuedisc+returntax,0)) as r,max(transdate) as d",
           "transdate is not null", "l");
    summed(t.reward, "sum(" + tax + ") as s,sum(returntax) as r,max(transdate) as d", "transdate is not null", "w");
    summed(t.extratax, "sum(" + tax + ") as s,sum(returntax) as r,max(transdate) as d", "transdate is not null",
           "x");
    summed(t.header, "sum(" + QByteArray(t.valuedisc) + ") as s,sum(returnvaluedisc) as r,max(" + t.date + ") as d",
           id + "<>" + ref + " and " + t.date + " is not null", "h");
    summed(t.expense, "sum((debit-credit)*" + ratefactor("q") + ") as v,max(transdate) as d",
           "transdate is not null", "e");
    summed(t.payment, "sum((debit-credit)*" + ratefactor("q") + ") as v,max(transdate) as d",
           "accepted=1 and transdate is not null", "p");
    // a giro's payment counts from the day the giro was accepted
    from += QByteArray(" left join (select q.") + ref + " as id,max(g.accepteddate) as d from " + t.payment +
            " q join " + t.giro + " g on g.transid=q." + id + " where q.accepted=1 and q.transdate is not null" +
            limit("q." + ref) + " group by q." + ref + ") g on g.id=a." + id;
    const QByteArray f = ratefactor("a");
    const QByteArray own = "if(a." + ref + "=a." + id + ",a.";
    QByteArray last = "greatest(" + none;
    for (const char *alias : {"l", "w", "x", "h", "e", "p", "g"})
        last += QByteArray(",coalesce(") + alias + ".d," + none + ')';
    last += ')';
    return "select a." + id + " as id,(coalesce(l.s,0)-coalesce(h.s,0)-" + own + t.valuedisc +
           ",0)+coalesce(w.s,0)+coalesce(x.s,0))*" + f + " as c1,(coalesce(l.r,0)-coalesce(h.r,0)-" + own +
           "returnvaluedisc,0)+coalesce(w.r,0)+coalesce(x.r,0))*" + f +
           " as c2,coalesce(e.v,0) as c3,coalesce(p.v,0) as c4,cast(" + last + " as date) as c5 from " + t.header + " a" + from + " where a.kind in " + t.kinds + limit("a." + id);
}

// Fills the table for the documents matching `ids`: it holds none of them
// before.
inline QByteArray fillsql(tside side, const QByteArray &ids = {})
{
    const tsidetables &t = tablesof(side);
    return QByteArray("insert into ") + t.kept + " (" + t.id + ',' + columns() + ") " + fillselectsql(side, ids);
}

// Every document whose kept row differs from its rows, is missing, or has
// no document (at most `most`), as "id: kept / from the rows".
inline QByteArray differingsql(tside side, int most = 10)
{
    const tsidetables &t = tablesof(side);
    const QByteArray id = t.id;
    auto text = [](const QByteArray &a) {
        return "concat_ws(' '," + a + ".c1," + a + ".c2," + a + ".c3," + a + ".c4," + a + ".c5)";
    };
    const QByteArray kept = "select " + id + " as id,round(sumsold,4) as c1,round(sumreturned,4) as c2,round("
                            "sumothers,4) as c3,round(sumpayment,4) as c4,lastdate as c5 from " + t.kept;
    QByteArray rows = fillselectsql(side);
    // the rows' figures under the same names, rounded alike
    rows = "select r.id,round(r.c1,4) as c1,round(r.c2,4) as c2,round(r.c3,4) as c3,round(r.c4,4) as c4,r.c5 "
           "from (" + rows + ") r";
    return "select concat(coalesce(k.id,r.id),': ',coalesce(" + text("k") + ",'none'),' / ',coalesce(" + text("r") +
           ",'none')) from (" + kept + ") k left join (" + rows +
           ") r on r.id=k.id where r.id is null or abs(k.c1-r.c1)>0.0002 or abs(k.c2-r.c2)>0.0002 or "
           "abs(k.c3-r.c3)>0.0002 or abs(k.c4-r.c4)>0.0002 or k.c5<>r.c5 "
           "union all select concat(r.id,': none / '," + text("r") + ") from (" + rows + ") r left join " + t.kept +
           " k on k." + id + "=r.id where k." + id + " is null limit " + QByteArray::number(most);
}

// The paid-in-full mark the kept amounts give a document: paid in full
// when what is left of it (sold less returned, with its other charges,
// less its accepted payments), in its own currency, is at most 0.0001, on
// a day from its own date to the latest day a row of it counts from (the
// day it is marked on when that lies there, else that latest day); not
// paid in full with no day otherwise. Every document whose header holds
// another mark or day: its id (named id), its mark and day (m, md) and
// those the amounts give (p, d).
inline QByteArray marksselectsql(tside side)
{
    const tsidetables &t = tablesof(side);
    const QByteArray id = t.id, date = QByteArray("coalesce(a.") + t.date + ",k.lastdate)";
    const QByteArray paid = "((k.sumsold-k.sumreturned+k.sumothers-k.sumpayment)/" + ratefactor("a") + "<=0.0001)";
    const QByteArray latest = "greatest(k.lastdate," + date + ')';
    const QByteArray day = "if(" + paid + ",if(a.paidinfull=1 and a.paidinfulldate between " + date + " and " +
                           latest + ",a.paidinfulldate," + latest + "),null)";
    return "select a." + id + " as id,a.paidinfull as m,a.paidinfulldate as md," + paid + " as p," + day +
           " as d from " + t.header + " a join " + t.kept + " k on k." + id + "=a." + id + " where a.kind in " +
           t.kinds + " and not (a.paidinfull<=>" + paid + " and a.paidinfulldate<=>" + day + ')';
}

// The documents whose mark disagrees with their kept amounts (at most
// `most`), as "id: paid in full 1 2026-03-04 / 0 none".
inline QByteArray marksdifferingsql(tside side, int most = 10)
{
    return "select concat(x.id,': paid in full ',x.m,' ',coalesce(x.md,'none'),' / ',x.p,' ',coalesce(x.d,'none')) "
           "from (" + marksselectsql(side) + ") x limit " + QByteArray::number(most);
}

// The kept rows of the whole side made again from the rows.
inline std::vector<QByteArray> repairsql(tside side)
{
    return {QByteArray("delete from ") + tablesof(side).kept, fillsql(side)};
}

// The documents the rows of `transactions` belong to (its lines, returns,
// expenses, payments: each row's document reference), the transactions
// themselves among them.
QStringList documentsof(kit::tmysqlconnection &connection, tside side, const QStringList &transactions);

// Works out again the kept amounts of the documents `ids` and of those the
// rows of the transactions `ids` belong to (documentsof), from their rows:
// called by every writer after its writes, in their transaction. For rows
// removed, the caller passes the documents they belonged to (read before
// the removal).
void keep(kit::tmysqlconnection &connection, tside side, const QStringList &ids);

// Whether documents of `kind` keep a row.
bool keptkind(tside side, int kind);

// The kept row of one document worked out from its rows as its writer holds
// them, by the rules of fillselectsql: for a document no other document's
// rows refer to (no returns, payments or expenses of other documents), all
// of whose own rows name it. The rows are added as they are written (rows
// without a date count nothing), then write() stores the row in one
// statement, in place of keep().
class tdocumentamounts {
public:
    // a line (sold and returned quantities), a reward or an extra-tax row
    // (their taxes alone: give price 0 and no quantities)
    void addline(const QDateTime &date, double qty, double price, double valuedisc, double tax, double returnqty,
                 double returntax);
    void addtax(const QDateTime &date, double tax, double returntax);
    void addexpense(const QDateTime &date, double debit, double credit, double ratedefault, double rateused);
    void addpayment(const QDateTime &date, bool accepted, double debit, double credit, double ratedefault,
                    double rateused);
    // The header's kind, own discounts and rates: the row stored (replacing
    // one a save before this one kept); nothing for a kind without one.
    void write(kit::tmysqlconnection &connection, tside side, const QString &id, int kind, double valuedisc,
               double returnvaluedisc, double ratedefault, double rateused) const;

private:
    void dated(const QDateTime &date);
    double sold_ = 0, returned_ = 0, others_ = 0, payment_ = 0;
    QDate last_;
};

// The documents whose kept amounts the rows contradict (see differingsql),
// then those whose paid-in-full mark the kept amounts contradict (see
// marksdifferingsql).
std::vector<QString> differing(kit::tmysqlconnection &connection, tside side, int most = 10);

// The kept amounts of the whole side made again from the rows, then every
// paid-in-full mark they contradict set as they give it (a mark taken
// away loses the transaction that set it).
void repair(kit::tmysqlconnection &connection, tside side);

} // namespace keptbalances
