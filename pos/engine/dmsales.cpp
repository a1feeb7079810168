#include "pos/engine/dmsales.h"

#include "kit/db/dataset.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "sales/engine/fieldvalues.h"

using namespace salesfields;

namespace {

// The sum of a column over the rows a dataset holds (0 when it is closed
// or has no such column); the rows are read in place, nothing scrolls.
double columnsum(kit::DataSet *ds, const char *column)
{
    if (!ds->active())
        return 0;
    kit::Field *f = ds->findField(L(column));
    if (!f)
        return 0;
    const int index = f->index();
    double sum = 0;
    for (int row = 0; row < ds->displayRowCount(); ++row)
        if (!ds->isInsertRow(row))
            sum += ds->displayValue(row, index).toDouble();
    return sum;
}

void dropchanges(kit::DataSet *ds)
{
    if (!ds || !ds->active())
        return;
    if (ds->editing())
        ds->cancel();
    ds->cancelUpdates();
}

} // namespace

tdmsalesfo::tdmsalesfo(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tsalescontext context,
                       QObject *parent)
    : tsalesposmodule(connection, transaction, std::move(context), parent)
{
    tposdefaults d;
    d.posted = true; // the save takes the stock and writes the journal
    setdefaults(d);
    // Nobody types into a stored sale here: moving through its lines looks
    // no product up for the entry rules (the save reads its own).
    sqlsalesdetail->AfterScroll = nullptr;
    sqlRewardDetail->AfterScroll = nullptr;
    // The posted mark: set by a posting, kept by a re-save.
    auto before = sqlsales->BeforePost;
    sqlsales->BeforePost = [this, before](kit::DataSet &ds) {
        if (before)
            before(ds);
        setfield(&ds, "posted", markposted_ ? 1 : storedposted_);
    };
}

double tdmsalesfo::unpaid(const tsums &s)
{
    return s.gross - s.linedisc + s.linetax + s.extratax - s.headerdisc + s.expenses + s.rewardtax - s.payments;
}

bool tdmsalesfo::setid(const QString &id)
{
    clearresult();
    currentid_ = id;
    unpaid_ = 0;
    storedposted_ = 0;
    // whatever a failed posting of the last sale left in the caches goes
    for (kit::DataSet *d : details())
        dropchanges(d);
    dropchanges(sqlsales);
    setsavefailed(false);
    seteditingsaved(false);
    if (!opendocument(id))
        return false;
    setrates(num(sqlsales, "ratedefault"), num(sqlsales, "rateused"));
    storedposted_ = num(sqlsales, "posted") != 0 ? 1 : 0;
    tsums s;
    s.gross = columnsum(sqlsalesdetail, "grossamount");
    s.linedisc = columnsum(sqlsalesdetail, "valuedisc");
    s.linetax = columnsum(sqlsalesdetail, "salestax");
    s.extratax = columnsum(sqlextratax, "salestax");
    s.headerdisc = num(sqlsales, "salesvaluedisc");
    s.expenses = columnsum(sqlexpensesdetail, "debit");
    s.rewardtax = columnsum(sqlRewardDetail, "salestax");
    s.payments = columnsum(sqlpaymentdetail, "debit");
    unpaid_ = unpaid(s);
    return true;
}

bool tdmsalesfo::recordsave()
{
    clearresult();
    if (currentid_.isEmpty() || !sqlsales->active() || sqlsales->isEmpty())
        return refuse(QStringLiteral("str_saledeleted"), currentid_);
    startedit();
    sqlsales->edit();
    if (save())
        return true;
    // the stored sale stays as it is; the next setid reads the next one
    for (kit::DataSet *d : details())
        dropchanges(d);
    dropchanges(sqlsales);
    return false;
}

// After the products (every save that takes their stock waits for the one
// before it there), the sale's row, locked: a second station posting it
// waits for the first and then finds it posted; a sale deleted meanwhile
// is not written again.
bool tdmsalesfo::savechecks()
{
    if (!tsalesposmodule::savechecks())
        return false;
    kit::SqlQuery q(QStringLiteral("sqllocksale"), conn_);
    q.setSql(QStringLiteral("select salesid,posted from sales where salesid=:pid for update"));
    q.setParam(QStringLiteral("pid"), currentid_);
    q.open();
    if (q.isEmpty())
        return refuse(QStringLiteral("str_saledeleted"), currentid_);
    if (markposted_ && num(&q, "posted") != 0)
        return refuse(QStringLiteral("str_alreadyposted"), currentid_);
    return true;
}

// A line the lots cannot cover refuses the posting with the product and
// the quantity missing (the cashier's save names only the product).
bool tdmsalesfo::savelines() { return tsalesdocmodule::savelines(); }
bool tdmsalesfo::savestock() { return tsalesdocmodule::savestock(); }
