// Units of measure. Conversions everywhere read the shared unit list, so it
// is read again as soon as a change is written. A unit's quantity is what
// every stored quantity in that unit means: changing it while products or
// lines use the unit asks first and says what it changes.
#include "masterdata/units.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "kit/db/sqlquery.h"

namespace {

using K = tcolkind;

tmastercolumn qtyfrom()
{
    tmastercolumn c{"qtyfrom", "str_qtyfrom", K::lookup};
    c.list = "sqllistunit";
    return c;
}

tmastercolumn quantity()
{
    tmastercolumn c{"quantity", "str_quantity", K::real, 0, 0, 1e9};
    c.defaultvalue = "1";
    return c;
}

const tmasterdef units{
    "tfrmunitsfo", "frmunits", "cap_listofunits", "report/ListOfUnits", "printusers", "sqlunits_AfterPost", nullptr,
    false, true,
    {"sqlunits", "units", "unit",
     "select unit,quantity,qtyfrom,description,usercreate,useredit from units order by unit", "str_listofunits",
     {{"unit", "str_unit", K::text, 10}, quantity(), qtyfrom(), {"description", "str_displayname", K::text, 50}}},
    nullptr,
    {{"sqllistunit", "select unit,description from units where quantity=1 order by unit"}},
    {},
    []() -> tmasterframefo * { return new tfrmunitsfo; }};

// The tables whose rows name a unit in a column of that name, and the
// product's own unit columns.
const char *const linetables[] = {"purchasedetail", "purchaserewarddetail", "purchaserequisitiondetail",
                                  "goodsreceiptdetail", "salesdetail", "salesrewarddetail", "deliveryorderdetail",
                                  "inventoryadjustdetail", "inventorymovingdetail", "productassemble",
                                  "productassembledetail", "purchaseconsigndetail", "salesconsigndetail",
                                  "inventoryoutdetail"};

qint64 count(const QString &sql, const QString &unit)
{
    kit::SqlQuery q(QStringLiteral("sqlunituse"), &frmoptionsfo->wmysql, frmoptionsfo->wtrans);
    q.setSql(sql);
    q.setParam(QStringLiteral("punit"), unit);
    q.open();
    return q.field(0)->value().toLongLong();
}

} // namespace

const tmasterdef &unitsdef() { return units; }

tunituse unituse(const QString &unit)
{
    tunituse use;
    if (!frmoptionsfo || !frmoptionsfo->wmysql.connected())
        return use;
    use.products = count(QStringLiteral("select count(*) from product where defunit=:punit or groupunit=:punit"), unit);
    QStringList parts;
    for (const char *t : linetables)
        parts << QStringLiteral("(select count(*) from %1 where unit=:punit)").arg(QString::fromLatin1(t));
    use.lines = count(QStringLiteral("select ") + parts.join(QLatin1Char('+')), unit);
    return use;
}

tfrmunitsfo::tfrmunitsfo(QWidget *parent) : tmasterframefo(units, parent) {}

bool unitchaincycles(const UnitList &units, const QString &unit, const QString &qtyfrom)
{
    QString at = qtyfrom.trimmed();
    QStringList seen;
    while (!at.isEmpty() && at != unit && !seen.contains(at)) {
        seen << at;
        QString next;
        for (const UnitOfMeasure &u : units)
            if (u.unit == at)
                next = u.qtyfrom == at ? QString() : u.qtyfrom.trimmed();
        at = next;
    }
    return !at.isEmpty();
}

void tfrmunitsfo::checkbeforepost(kit::DataSet &ds)
{
    // A unit of no base units turns every quantity in it into nothing.
    if (kit::Field *q = ds.fieldByName(QStringLiteral("quantity")); q->isNull() || !(q->asFloat() > 0)) {
        showmessagesound(getstr(QStringLiteral("str_unitquantitypositive")), getcaption(QStringLiteral("cap_warning")), 1);
        kit::abortAction(); // nothing saved; the row keeps what was typed
    }
    if (frmoptionsfo) {
        const QString unit = ds.fieldByName(QStringLiteral("unit"))->asString().trimmed();
        const QString from = ds.fieldByName(QStringLiteral("qtyfrom"))->asString();
        if (!unit.isEmpty() && unitchaincycles(frmoptionsfo->units(), unit, from)) {
            showmessagesound(getstr(QStringLiteral("str_unitcycle")), getcaption(QStringLiteral("cap_warning")), 1);
            kit::abortAction(); // nothing saved; the row keeps what was typed
        }
    }
    if (ds.state() != kit::DataSetState::Edit)
        return;
    kit::Field *q = ds.fieldByName(QStringLiteral("quantity"));
    const QVariant was = q->oldValue();
    if (was.isNull() || q->isNull() || qFuzzyCompare(was.toDouble() + 1.0, q->asFloat() + 1.0))
        return;
    kit::Field *code = ds.fieldByName(QStringLiteral("unit"));
    const QString unit = code->oldValue().toString();
    const tunituse use = unituse(unit);
    if (use.products == 0 && use.lines == 0)
        return;
    const QString text = getstr(QStringLiteral("str_unitquantityinuse"))
                             .arg(unit)
                             .arg(use.products)
                             .arg(use.lines)
                             .arg(was.toDouble())
                             .arg(q->asFloat());
    if (!askyesnosound(text, getcaption(QStringLiteral("cap_confirmation")), QMessageBox::No))
        kit::abortAction(); // the row stays as typed, in edit
}

void tfrmunitsfo::afterapply(kit::DataSet &)
{
    if (frmoptionsfo && frmoptionsfo->sqlunits)
        frmoptionsfo->readunits();
}
