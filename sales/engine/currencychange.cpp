/*
 * Allows the change when the currency stays the same apart from outer spaces or when no line holds
 * a product, and refuses it at the first line that does.
 */
#include "sales/engine/currencychange.h"

#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "sales/engine/salesdocmodule.h"

bool maychangecurrency(tsalesdocmodule &doc, const QString &to)
{
    kit::DataSet *header = doc.sqlsales;
    if (!header->active())
        return true;
    const kit::Field *currency = header->findField(QStringLiteral("currtrans"));
    if (!currency || to.trimmed() == currency->asString().trimmed())
        return true;
    kit::DataSet *lines = doc.sqlsalesdetail;
    if (!lines->active())
        return true;
    auto priced = [lines] {
        const kit::Field *p = lines->findField(QStringLiteral("productid"));
        return p && !p->asString().trimmed().isEmpty();
    };
    // The row being typed is judged by its field value, because the loop below leaves insert rows
    // out. A new row without a product does not block the change.
    if (lines->editing() && priced())
        return false;
    // the rows are read in place: moving off a row being typed would post it
    const kit::Field *p = lines->findField(QStringLiteral("productid"));
    if (!p)
        return true;
    for (int row = 0; row < lines->displayRowCount(); ++row)
        if (!lines->isInsertRow(row) && !lines->displayValue(row, p->index()).toString().trimmed().isEmpty())
            return false;
    return true;
}
