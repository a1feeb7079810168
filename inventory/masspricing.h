#pragma once
// Mass pricing without a window: the rows a user may reprice (the product
// list, or the product management rows of the user's divisions and
// departments), a formula in the expression language evaluated on every
// row into one price column, and the save of what changed in one guarded
// step. Nothing reaches the database before the save: applying a formula
// only changes the rows held by the query, and sends no statement at all.
#include <QString>
#include <QVariantMap>

namespace kit {
class DataSet;
class SqlQuery;
class SqlTransaction;
}

// The price table the rows come from.
enum class tpricetable { product, management };

struct tmasspricefilter {
    tpricetable table = tpricetable::product;
    QString division, departement, productgroup, purchaseid; // empty: all
    // The user's division and department rights (";"-separated ids, empty:
    // no restriction); they limit the product management rows.
    QString alloweddivisions, alloweddepartements;
};

struct tsqlandparams {
    QString sql;
    QVariantMap params; // every value from an edit or a right, bound
};
// The row statement of the filter: the same field names and order for both
// tables (id, productid, productname, the purchase figures, the fourteen
// price columns, salesdisc, the user stamps, then the product attributes).
tsqlandparams masspricingsql(const tmasspricefilter &filter);
// The table a save writes ("product" or "productmanagement").
QString masspricingtable(tpricetable table);
// Sets the query's statement, parameters, update table and key; its
// updates write only the columns whose values changed.
void preparemasspricing(kit::SqlQuery &query, const tmasspricefilter &filter);

// The division list of the filters: an "all" entry (empty id, the text of
// `all`) and the non-group divisions, limited to the allowed ids.
tsqlandparams divisionlistsql(const QString &alloweddivisions, const QString &all);
// The department list: an "all" entry and the departments of the division
// (none chosen: the active ones), limited to the allowed ids.
tsqlandparams departementlistsql(const QString &division, const QString &alloweddepartements, const QString &all);

// The column a target index writes: 0-6 salesprice1-7, 7 salesdiscqty1,
// 8 salesdiscprice1, 9 salesdiscqty2, 10 salesdiscprice2, 11 salesdiscqty3,
// 12 salesdiscprice3, 13 salesdisc (the value as text); empty for any other
// index (nothing chosen).
QString masspricetarget(int index);
constexpr int masspricetargetcount = 14;
// The formula a new window starts with.
inline const char *defaultmassformula() { return "IIF(costprice>0,costprice*1.1,salesprice1)"; }

struct tmassapplyresult {
    bool ok = true;
    int rows = 0;     // rows written
    QString failedid; // the row whose evaluation failed
    QString error;    // the evaluator's text
};
// Evaluates the formula on every row of the open dataset (its fields by
// their plain names) and writes the value into the target column, stamping
// useredit with the user. All or nothing: when the formula fails on a row
// (a syntax error, an unknown field or variable) no row is changed and the
// result names the row and the error. A price column takes numbers only: a
// value that is no number fails its row the same way. An empty formula is
// refused before any row (ok false, no row named).
tmassapplyresult applymassformula(kit::DataSet &rows, const QString &formula, int target, const QString &userid);
// The value of the formula on the current row (the window's test button).
QString testmassformula(kit::DataSet &rows, const QString &formula);

// Writes the changed rows under one save guard and commits: every row or
// none. Raises the database error after the guard rolled back (the rows
// keep their changes for another attempt).
void savemassprices(kit::SqlTransaction &transaction, kit::SqlQuery &rows);
