// The cashier's reward goods and points at the payment: the rules run over
// the sale as it stands when the cashier reaches the amount tendered, and
// are not run again while nothing they read has changed, so the reward
// lines the cashier changed, added or deleted stay as the cashier left them.
#include "pos/engine/posmode.h"

#include "kit/db/field.h"
#include "kit/db/sqlquery.h"

namespace {

QString text(kit::DataSet *ds, const char *field)
{
    const kit::Field *f = ds->findField(QString::fromLatin1(field));
    return f ? f->asString() : QString();
}

// The rows of a dataset, some columns each, one text (the row in entry
// as it stands).
QString rowstext(const kit::DataSet *ds, std::initializer_list<const char *> columns, const char *product)
{
    QString out;
    if (!ds->active())
        return out;
    std::vector<int> at;
    for (const char *c : columns)
        if (const kit::Field *f = ds->findField(QString::fromLatin1(c)))
            at.push_back(f->index());
    const kit::Field *p = ds->findField(QString::fromLatin1(product));
    for (int row = 0; row < ds->displayRowCount(); ++row) {
        if (p && ds->displayValue(row, p->index()).toString().isEmpty())
            continue; // a row waiting for its product gives nothing
        for (const int c : at)
            out += ds->displayValue(row, c).toString() + QLatin1Char('|');
        out += QLatin1Char('\n');
    }
    return out;
}

} // namespace

void tsalesposmodule::startedit()
{
    rewardsfor_.clear();
    tsalesdocmodule::startedit();
}

bool tsalesposmodule::leavereward()
{
    kit::SqlQuery *r = sqlRewardDetail;
    if (!r->active() || !r->editing())
        return false;
    const bool complete = !text(r, "productid").trimmed().isEmpty() &&
                          r->fieldByName(QString::fromLatin1(mode().family->qtycolumn))->asFloat() > 0;
    if (complete && postreward() && !r->editing())
        return true;
    if (r->editing())
        r->cancel();
    getsummary();
    return false;
}

bool tsalesposmodule::rewardsatpayment()
{
    kit::SqlQuery *r = sqlRewardDetail;
    leavereward();
    getsummary();
    // What the rules read: the sale, its customer, its lines and the totals
    // without the reward goods' own tax.
    const tsalestotals &t = totals();
    const QString key = text(sqlsales, "salesid") + QLatin1Char('|') + QString::number(int(sqlsales->state())) +
                        QLatin1Char('|') + text(sqlsales, "customerid") + QLatin1Char('|') +
                        text(sqlsales, "division") + QLatin1Char('|') + QString::number(t.amtnetto, 'g', 17) +
                        QLatin1Char('|') + QString::number(t.salesnet - t.sumtax, 'g', 17) + QLatin1Char('\n') +
                        rowstext(sqlsalesdetail,
                                 {"productid", "unit", "departement", mode().family->qtycolumn, "price", "valuedisc",
                                  "grossamount", "netamount"},
                                 "productid");
    if (key == rewardsfor_)
        return false;
    calcreward();
    rewardsfor_ = key;
    return r->active() && !r->isEmpty();
}
