/*
 * Keeps one row of summed amounts per document in step with that document's rows. keep() widens
 * the given ids through documentsof(), deletes the kept rows of the result and inserts them again
 * from a select over the rows, while tdocumentamounts builds such a row from sums gathered in
 * memory and stores it with write(). differing() lists what disagrees, and repair() rebuilds a
 * whole side, amounts before marks. Table and column names come from tablesof(side) and are joined
 * into the SQL text; ids are bound as parameters. No transaction is started or committed here.
 */
#include "app/keptbalances.h"

#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"

#include <QSet>

namespace keptbalances {

namespace {

// "in (:k0,:k1,...)" for the values, bound on q afterwards by bindall.
QByteArray placeholders(const QStringList &values)
{
    // An empty list would give "in ()", which MySQL rejects, so the callers return before they get
    // here with one.
    QByteArray s = "in (";
    for (int i = 0; i < values.size(); ++i)
        s += (i ? ",:k" : ":k") + QByteArray::number(i);
    return s + ')';
}

// Needs the list placeholders() was given, in the same order: value i goes to the name k followed
// by i. Queries that share the text still need a call each.
void bindall(kit::SqlQuery &q, const QStringList &values)
{
    for (int i = 0; i < values.size(); ++i)
        q.setParam(QStringLiteral("k") + QString::number(i), values.at(i));
}

// Trims each id and keeps the first of equal ones, in their order: " A1", "A1" and "" become the
// one id "A1".
QStringList cleaned(const QStringList &ids)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString &id : ids) {
        const QString t = id.trimmed();
        if (!t.isEmpty() && !seen.contains(t)) {
            seen.insert(t);
            out << t;
        }
    }
    return out;
}

} // namespace

QStringList documentsof(kit::tmysqlconnection &connection, tside side, const QStringList &transactions)
{
    const QStringList ids = cleaned(transactions);
    if (ids.isEmpty())
        return {};
    const tsidetables &t = tablesof(side);
    const QByteArray in = placeholders(ids);
    QByteArray sql;
    // All six selects use the same names k0, k1 and so on, so one bindall() sets the values for
    // the whole union.
    for (const char *table : {t.header, t.detail, t.reward, t.extratax, t.expense, t.payment})
        sql += QByteArray(sql.isEmpty() ? "" : " union ") + "select " + t.idref + " from " + table + " where " + t.id +
               ' ' + in;
    kit::SqlQuery q(QStringLiteral("sqlkeptdocuments"), &connection);
    q.setSql(QString::fromLatin1(sql));
    bindall(q, ids);
    q.open();
    // The given ids go in first, so one with no rows left is still returned and keep() can drop
    // its kept row. A document that refers to itself then appears twice; the closing cleaned()
    // removes that and blank references.
    QStringList out = ids;
    for (q.first(); !q.eof(); q.next())
        out << q.field(0)->asString();
    q.close();
    return cleaned(out);
}

// Deletes before it fills because the select yields nothing for a document that is gone or is of a
// kind without a balance; an upsert alone would leave its old row standing. The caller's own row
// changes must come first, since the select reads them.
void keep(kit::tmysqlconnection &connection, tside side, const QStringList &ids)
{
    const QStringList documents = documentsof(connection, side, ids);
    if (documents.isEmpty())
        return;
    const tsidetables &t = tablesof(side);
    const QByteArray in = placeholders(documents);
    kit::SqlQuery remove(QStringLiteral("sqlkeptremove"), &connection);
    remove.setSql(QString::fromLatin1(QByteArray("delete from ") + t.kept + " where " + t.id + ' ' + in));
    bindall(remove, documents);
    remove.execSql();
    kit::SqlQuery fill(QStringLiteral("sqlkeptfill"), &connection);
    // (a document a second save writes at the same moment takes the amounts
    // of the one that comes last)
    fill.setSql(QString::fromLatin1(fillsql(side, in) +
                                    " on duplicate key update sumsold=values(sumsold),sumreturned=values(sumreturned),"
                                    "sumothers=values(sumothers),sumpayment=values(sumpayment),"
                                    "lastdate=values(lastdate)"));
    bindall(fill, documents);
    fill.execSql();
}

namespace {

// ratefactor(): default over used, or 1 when either is not above 0
double factorof(double ratedefault, double rateused)
{
    // The tests also keep a zero out of the division. With default 1 and used 2 the factor is 0.5;
    // with used 0 it is 1. The rule has to match the SQL of ratefactor(), or write() and keep()
    // would store different amounts.
    return ratedefault > 0 && rateused > 0 ? ratedefault / rateused : 1;
}

} // namespace

bool keptkind(tside side, int kind)
{
    const QByteArray kinds(tablesof(side).kinds); // "(0,2,3)"
    // mid() cuts the brackets: of the 7 characters of "(0,2,3)" the 5 from index 1 remain,
    // "0,2,3".
    for (const QByteArray &k : kinds.mid(1, kinds.size() - 2).split(','))
        if (k.trimmed().toInt() == kind)
            return true;
    return false;
}

// Compares days alone, the time of day dropped; while last_ is still invalid it takes whatever day
// comes first.
void tdocumentamounts::dated(const QDateTime &date)
{
    if (!last_.isValid() || date.date() > last_)
        last_ = date.date();
}

// The sold and returned parts are tested apart, and a part whose quantity is not above 0 adds
// nothing, not even its tax. Quantity 2 at price 100 with discount 10 and tax 19 adds 2 * 100 - 10
// + 19 = 209. The day counts even when neither part does.
void tdocumentamounts::addline(const QDateTime &date, double qty, double price, double valuedisc, double tax,
                               double returnqty, double returntax)
{
    if (date.isNull())
        return;
    if (qty > 0)
        sold_ += qty * price - valuedisc + tax;
    if (returnqty > 0)
        returned_ += returnqty * price - valuedisc + returntax;
    dated(date);
}

// The taxes are added without a look at quantities; addline() would drop the tax of a row whose
// quantity is 0.
void tdocumentamounts::addtax(const QDateTime &date, double tax, double returntax)
{
    if (date.isNull())
        return;
    sold_ += tax;
    returned_ += returntax;
    dated(date);
}

// Converted at once by the row's own rates, so write() must not apply the header's factor to this
// sum. Debit 100 and credit 20 with default 1 and used 2 add 80 * 0.5 = 40.
void tdocumentamounts::addexpense(const QDateTime &date, double debit, double credit, double ratedefault,
                                  double rateused)
{
    if (date.isNull())
        return;
    others_ += (debit - credit) * factorof(ratedefault, rateused);
    dated(date);
}

// A payment that is not accepted leaves both the sum and the last day untouched.
void tdocumentamounts::addpayment(const QDateTime &date, bool accepted, double debit, double credit,
                                  double ratedefault, double rateused)
{
    if (!accepted || date.isNull())
        return;
    payment_ += (debit - credit) * factorof(ratedefault, rateused);
    dated(date);
}

// The header discounts come off before the factor is applied: 209 sold less 9, with factor 0.5,
// stores 100. The sums are not reset afterwards, so one object serves one document.
void tdocumentamounts::write(kit::tmysqlconnection &connection, tside side, const QString &id, int kind, double valuedisc,
                             double returnvaluedisc, double ratedefault, double rateused) const
{
    const tsidetables &t = tablesof(side);
    if (!keptkind(side, kind))
        return;
    const double f = factorof(ratedefault, rateused);
    kit::SqlQuery q(QStringLiteral("sqlkeptwrite"), &connection);
    q.setSql(QString::fromLatin1(QByteArray("insert into ") + t.kept + " (" + t.id + ',' + columns() +
                                 ") values (:pid,:psold,:preturned,:pothers,:ppayment,:plast) on duplicate key update "
                                 "sumsold=values(sumsold),sumreturned=values(sumreturned),sumothers=values(sumothers),"
                                 "sumpayment=values(sumpayment),lastdate=values(lastdate)"));
    q.setParam(QStringLiteral("pid"), id);
    q.setParam(QStringLiteral("psold"), (sold_ - valuedisc) * f);
    q.setParam(QStringLiteral("preturned"), (returned_ - returnvaluedisc) * f);
    q.setParam(QStringLiteral("pothers"), others_);
    q.setParam(QStringLiteral("ppayment"), payment_);
    // Falls back to the day fillselectsql() gives a document without dated rows, which is also the
    // lowest it can give.
    q.setParam(QStringLiteral("plast"), last_.isValid() && last_ > QDate(1000, 1, 1) ? last_ : QDate(1000, 1, 1));
    q.execSql();
}

std::vector<QString> differing(kit::tmysqlconnection &connection, tside side, int most)
{
    // a document once: a mark is judged by amounts that are right
    std::vector<QString> out;
    QSet<QString> named;
    // Twice `most` marks are asked for because some may name documents already listed. With most
    // 10 and 4 documents found by their amounts, at most 4 of 20 marks are skipped, which leaves
    // enough for the 6 free places.
    for (const QByteArray &sql : {differingsql(side, most), marksdifferingsql(side, 2 * most)}) {
        kit::SqlQuery q(QStringLiteral("sqlkeptdiffering"), &connection);
        q.setSql(QString::fromLatin1(sql));
        q.open();
        for (q.first(); !q.eof() && static_cast<int>(out.size()) < most; q.next()) {
            const QString text = q.field(0)->asString();
            // Both statements begin their text with the id and a colon, so "S12: none / 5 0 0 0
            // 2026-03-04" gives "S12".
            const QString id = text.left(text.indexOf(u':'));
            if (named.contains(id))
                continue;
            named.insert(id);
            out.push_back(text);
        }
        q.close();
    }
    return out;
}

void repair(kit::tmysqlconnection &connection, tside side)
{
    // The delete comes first in the list; the plain insert after it would fail on a duplicate key
    // if the old rows were still there.
    for (const QByteArray &sql : repairsql(side)) {
        kit::SqlQuery q(QStringLiteral("sqlkeptrepair"), &connection);
        q.setSql(QString::fromLatin1(sql));
        q.execSql();
    }
    // the marks, once the amounts are right
    const tsidetables &t = tablesof(side);
    kit::SqlQuery marks(QStringLiteral("sqlkeptmarks"), &connection);
    marks.setSql(QString::fromLatin1(marksselectsql(side)));
    marks.open();
    struct tmark {
        QString id;
        int paid;
        QVariant day;
    };
    // Read to the end and closed before the first update, since the updates change the very header
    // columns this select tests.
    std::vector<tmark> wrong;
    for (marks.first(); !marks.eof(); marks.next())
        wrong.push_back({marks.fieldByName(QStringLiteral("id"))->asString(),
                         static_cast<int>(marks.fieldByName(QStringLiteral("p"))->asInteger()),
                         marks.fieldByName(QStringLiteral("d"))->value()});
    marks.close();
    kit::SqlQuery set(QStringLiteral("sqlkeptsetmark"), &connection);
    set.setSql(QString::fromLatin1(QByteArray("update ") + t.header +
                                   " set paidinfull=:ppaid,paidinfulldate=:pday,paidinfullref=if(:pkeep=1,"
                                   "paidinfullref,'') where " + t.id + "=:pid"));
    // One statement serves all the marks, so each round sets all four parameters again. With paid
    // 0 the day is an empty QVariant and pkeep empties paidinfullref; with paid 1 the reference
    // stays.
    for (const tmark &m : wrong) {
        set.setParam(QStringLiteral("ppaid"), m.paid);
        set.setParam(QStringLiteral("pday"), m.paid ? m.day : QVariant());
        set.setParam(QStringLiteral("pkeep"), m.paid);
        set.setParam(QStringLiteral("pid"), m.id);
        set.execSql();
    }
}

} // namespace keptbalances
