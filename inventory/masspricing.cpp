/*
 * Builds the statement for the price rows a filter selects, runs a formula over the loaded rows
 * and writes the changed ones back. preparemasspricing puts the statement on a query that holds
 * its posts in memory; the caller opens it, applymassformula edits its rows, and savemassprices
 * sends the result in one transaction. Evaluation and writing are separate passes, so a row whose
 * formula fails leaves the others as they were. Filter values are bound as parameters, while
 * column and table names come from the fixed arrays and literals here.
 */
#include "inventory/masspricing.h"

#include "dataentry/engine/idlist.h"
#include "kit/db/saveguard.h"
#include "kit/db/sqlquery.h"
#include "reporting/engine/kelvodatasource.h"
#include "reporting/rules/kelvoevaluator.h"

#include <QStringList>

#include <cmath>

#include <vector>

namespace {

// The position is the target index applymassformula receives, so the order here is part of the
// interface. salesdisc has to stay last: the index masspricetargetcount - 1 is what makes a value
// go in as text instead of a number.
const char *const targets[masspricetargetcount] = {
    "salesprice1",   "salesprice2",     "salesprice3",   "salesprice4",     "salesprice5",
    "salesprice6",   "salesprice7",     "salesdiscqty1", "salesdiscprice1", "salesdiscqty2",
    "salesdiscprice2", "salesdiscqty3", "salesdiscprice3", "salesdisc"};

// The columns of the price table itself, after id and productid.
const char *const prices[] = {"costprice",     "purchasedisc",    "purchasetax",   "netpurchase",     "salesprice1",
                              "salesprice2",   "salesprice3",     "salesprice4",   "salesprice5",     "salesprice6",
                              "salesprice7",   "salesdiscqty1",   "salesdiscprice1", "salesdiscqty2", "salesdiscprice2",
                              "salesdiscqty3", "salesdiscprice3", "salesdisc",     "usercreate",      "useredit"};
// The product attributes formulas may use (read only).
const char *const attributes[] = {"aliasid",  "description", "productgroup",   "defunit",        "groupunit",
                                  "supplier", "category",    "factory",        "brand",          "usesn",
                                  "minimum",  "maximum",     "minimumreorder", "defaultreorder", "taxtype",
                                  "author",   "dwidth",      "dheight",        "dlength",        "weight"};

QString fieldtext(const kit::DataSet &ds, const QString &name)
{
    const kit::Field *f = ds.findField(name);
    return f && !f->isNull() ? f->asString() : QString();
}

} // namespace

QString masspricingtable(tpricetable table)
{
    return table == tpricetable::product ? QStringLiteral("product") : QStringLiteral("productmanagement");
}

// Both branches list their columns in the same order, so callers can read either result alike. In
// the product table a row is its own product, so id is selected twice, the second time as
// productid; division, departement and the allowed lists are not used in that branch. Empty filter
// fields add no condition.
tsqlandparams masspricingsql(const tmasspricefilter &f)
{
    tsqlandparams r;
    QStringList cols, where;
    if (f.table == tpricetable::product) {
        cols << QStringLiteral("id") << QStringLiteral("id as productid") << QStringLiteral("name as productname");
        for (const char *c : prices)
            cols << QString::fromLatin1(c);
        for (const char *c : attributes)
            cols << QString::fromLatin1(c);
        if (!f.productgroup.isEmpty()) {
            where << QStringLiteral("productgroup=:pgroup");
            r.params[QStringLiteral("pgroup")] = f.productgroup;
        }
        if (!f.purchaseid.isEmpty()) {
            where << QStringLiteral("id in (select productid from purchasedetail where purchaseid=:ppurchase)");
            r.params[QStringLiteral("ppurchase")] = f.purchaseid;
        }
        r.sql = QStringLiteral("select ") + cols.join(QLatin1Char(',')) + QStringLiteral(" from product");
        if (!where.isEmpty())
            r.sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
        r.sql += QStringLiteral(" order by id");
        return r;
    }
    cols << QStringLiteral("a.id") << QStringLiteral("a.productid") << QStringLiteral("b.name as productname");
    for (const char *c : prices)
        cols << QStringLiteral("a.") + QString::fromLatin1(c);
    for (const char *c : attributes)
        cols << QStringLiteral("b.") + QString::fromLatin1(c);
    auto equal = [&](const QString &value, const char *column, const char *param) {
        if (value.isEmpty())
            return;
        where << QString::fromLatin1(column) + QStringLiteral("=:") + QString::fromLatin1(param);
        r.params[QString::fromLatin1(param)] = value;
    };
    equal(f.division, "a.divisionid", "pdivision");
    equal(f.departement, "a.departementid", "pdepartement");
    if (!f.productgroup.isEmpty()) {
        where << QStringLiteral("a.productid in (select id from product where productgroup=:pgroup)");
        r.params[QStringLiteral("pgroup")] = f.productgroup;
    }
    if (!f.purchaseid.isEmpty()) {
        where << QStringLiteral("a.productid in (select productid from purchasedetail where purchaseid=:ppurchase)");
        r.params[QStringLiteral("ppurchase")] = f.purchaseid;
    }
    // Only the rows of the divisions and departments the user may use.
    if (!splitidlist(f.alloweddivisions).isEmpty())
        where << idlistcondition(QStringLiteral("a.divisionid"), f.alloweddivisions, QStringLiteral("pdiv"), r.params);
    if (!splitidlist(f.alloweddepartements).isEmpty())
        where << idlistcondition(QStringLiteral("a.departementid"), f.alloweddepartements, QStringLiteral("pdep"),
                                 r.params);
    // The left join keeps a price row whose product no longer exists; its name and attributes then
    // come back null. A filter by product group leaves such a row out.
    r.sql = QStringLiteral("select ") + cols.join(QLatin1Char(',')) +
            QStringLiteral(" from productmanagement a left join product b on b.id=a.productid");
    if (!where.isEmpty())
        r.sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    r.sql += QStringLiteral(" order by a.id");
    return r;
}

void preparemasspricing(kit::SqlQuery &q, const tmasspricefilter &filter)
{
    const tsqlandparams s = masspricingsql(filter);
    q.close();
    q.setSql(s.sql);
    for (auto it = s.params.cbegin(); it != s.params.cend(); ++it)
        q.setParam(it.key(), it.value());
    // The select may join two tables, so the one to write is named along with its key; id is the
    // price row's own id in both statements. With auto apply off, a posted row stays in the query
    // until savemassprices.
    q.setUpdateTable(masspricingtable(filter.table));
    q.setKeyFields(QStringLiteral("id"));
    q.setUpdateChangedOnly(true);
    q.setAutoApply(false);
}

// The empty id of the first row sorts ahead of real ids under order by id, which keeps the "all"
// entry at the top.
tsqlandparams divisionlistsql(const QString &alloweddivisions, const QString &all)
{
    tsqlandparams r;
    r.sql = QStringLiteral("select '' as id, :pall as description union select id,description from division "
                           "where isgroup=0");
    if (!splitidlist(alloweddivisions).isEmpty())
        r.sql += QStringLiteral(" and ") + idlistcondition(QStringLiteral("id"), alloweddivisions, QStringLiteral("pdiv"),
                                                           r.params);
    r.sql += QStringLiteral(" order by id");
    r.params[QStringLiteral("pall")] = all;
    return r;
}

// One of the first two conditions is added in either case, so the text after where is never empty.
// With a division chosen, its inactive departments are listed too.
tsqlandparams departementlistsql(const QString &division, const QString &allowed, const QString &all)
{
    tsqlandparams r;
    QStringList where;
    if (!division.isEmpty()) {
        where << QStringLiteral("division=:pdivision");
        r.params[QStringLiteral("pdivision")] = division;
    } else
        where << QStringLiteral("isactive=1");
    if (!splitidlist(allowed).isEmpty())
        where << idlistcondition(QStringLiteral("id"), allowed, QStringLiteral("pdep"), r.params);
    r.sql = QStringLiteral("select '' as id, :pall as name union select id,name from departement where ") +
            where.join(QStringLiteral(" and ")) + QStringLiteral(" order by id");
    r.params[QStringLiteral("pall")] = all;
    return r;
}

QString masspricetarget(int index)
{
    return index >= 0 && index < masspricetargetcount ? QString::fromLatin1(targets[index]) : QString();
}

namespace {

// The evaluator and the source list are handed addresses of members, so a run has to stay where it
// was constructed; source is declared first and thus outlives both on destruction.
struct tformularun {
    kelvo::tkelvodatasource source;
    rules::tkelvodatasources sources;
    rules::tkelvoevaluator evaluator;
    tformularun(kit::DataSet &rows, const QString &formula) : source(QStringLiteral("dsProduct"), &rows)
    {
        sources.adddatasource(&source);
        evaluator.setdatasource(&sources);
        evaluator.setexpression(formula);
    }
};

} // namespace

QString testmassformula(kit::DataSet &rows, const QString &formula)
{
    tformularun run(rows, formula);
    run.evaluator.evaluate();
    return rules::vartotext(run.evaluator.evalresult());
}

// Works in two passes, first computing a value per row, then writing them. With
// IIF(costprice>0,costprice*1.1,salesprice1) and target 1, a row with costprice 200 gets 220 in
// salesprice2, and one with costprice 0 gets its salesprice1 there. A closed or empty dataset
// returns ok with 0 rows.
tmassapplyresult applymassformula(kit::DataSet &rows, const QString &formula, int target, const QString &userid)
{
    tmassapplyresult r;
    if (!rows.active() || rows.isEmpty())
        return r;
    if (rows.editing())
        rows.post();
    // An empty formula has a value too (the evaluator's true, -1), which no
    // price should take.
    if (formula.trimmed().isEmpty()) {
        r.ok = false;
        return r;
    }
    const QString column = masspricetarget(target);
    const bool astext = target == masspricetargetcount - 1;
    // Targets 0 to 12 take numbers and 13 takes text. With no target chosen the column is empty
    // and both flags are false: the rows then only get their useredit stamp.
    const bool asnumber = !column.isEmpty() && !astext;
    tformularun run(rows, formula);
    // Every value first: a formula that fails on any row changes none. A
    // price takes a number only: a text that reads as none, or a value past
    // what a number holds, fails the row as the evaluator's own errors do.
    std::vector<std::pair<kit::Bookmark, rules::EvalValue>> values;
    const kit::Bookmark keep = rows.bookmark();
    rows.disableControls();
    // Returns the cursor to the starting row and switches the controls back on at every exit,
    // including the early return of a failed row and an exception from the second pass.
    struct Back {
        kit::DataSet &rows;
        kit::Bookmark keep;
        ~Back()
        {
            if (keep)
                rows.gotoBookmark(keep);
            rows.enableControls();
        }
    } back{rows, keep};
    for (rows.first(); !rows.eof(); rows.next()) {
        try {
            run.evaluator.evaluate();
            const rules::EvalValue &v = run.evaluator.evalresult();
            // Null and empty results pass, since the second pass clears a number column for them.
            // An infinite or NaN result throws here, so that the catch below reports it like any
            // other failure.
            if (asnumber && !v.isNull() && !v.isEmpty() && !std::isfinite(v.toDouble()))
                throw rules::EvalConversionError();
        } catch (const std::exception &e) {
            r.ok = false;
            r.failedid = fieldtext(rows, QStringLiteral("id"));
            r.error = QString::fromUtf8(e.what());
            return r;
        }
        values.emplace_back(rows.bookmark(), run.evaluator.evalresult());
    }
    // The rows in the order they were evaluated: a bookmark is looked for
    // only when the walk is not on its row already (a search per row would
    // make a large list take minutes).
    rows.first();
    for (const auto &[mark, value] : values) {
        if (rows.eof() || rows.bookmark() != mark)
            rows.gotoBookmark(mark);
        rows.edit();
        if (!column.isEmpty()) {
            kit::Field *f = rows.fieldByName(column);
            if (astext)
                f->setAsString(rules::vartotext(value));
            else if (value.isNull() || value.isEmpty())
                f->clear();
            else
                f->setValue(value.toDouble());
        }
        if (kit::Field *edit = rows.findField(QStringLiteral("useredit")))
            edit->setValue(userid);
        rows.post();
        ++r.rows;
        rows.next();
    }
    return r;
}

void savemassprices(kit::SqlTransaction &transaction, kit::SqlQuery &rows)
{
    // An open edit is posted first so that its values are among the updates sent. If applyUpdates
    // throws, commit is not reached and the guard rolls back.
    if (rows.editing())
        rows.post();
    kit::SaveGuard save(transaction);
    rows.applyUpdates();
    save.commit();
}
