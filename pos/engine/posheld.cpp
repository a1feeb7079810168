/*
 * Parks the lines of a new sale in a theldsale and later enters them again. holdsale copies the
 * stored fields, while recallsale replays them through the module's own entry methods, so product,
 * stock and price rules run again rather than rows being written back. Both work on the module's
 * current header and detail datasets and refuse unless a new sale is in entry. Both empty the
 * detail through droplines, which also brings the summary up to date.
 */
#include "pos/engine/posheld.h"

#include "kit/db/dataset.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "pos/engine/posmode.h"
#include "sales/engine/fieldvalues.h"

using namespace salesfields;

namespace {

bool newsaleinentry(tsalesposmodule &m)
{
    return m.sqlsales->active() && m.sqlsales->state() == kit::DataSetState::Insert && !m.editingsaved();
}

void droplines(tsalesposmodule &m)
{
    kit::DataSet *d = m.sqlsalesdetail;
    // An open line is cancelled first, so that the loop below meets only posted rows.
    if (d->editing())
        d->cancel();
    while (!d->isEmpty()) {
        d->first();
        d->remove();
    }
    m.getsummary();
}

} // namespace

bool holdsale(tsalesposmodule &m, theldsale &slot)
{
    if (!newsaleinentry(m))
        return false;
    kit::DataSet *h = m.sqlsales, *d = m.sqlsalesdetail;
    // the line being typed belongs to the sale when it is complete
    if (d->editing() && !str(d, "productid").isEmpty() && num(d, "salesqty") > 0)
        m.postline();
    // A line still open here, incomplete or refused by postline, is not held.
    if (d->editing())
        d->cancel();
    slot.clear();
    slot.customerid = str(h, "customerid");
    slot.billto = str(h, "billto");
    slot.salesmanid = str(h, "salesmanid");
    slot.shipment = h->fieldByName(QStringLiteral("shipment"))->isNull()
                        ? -1
                        : h->fieldByName(QStringLiteral("shipment"))->asInteger();
    // With no lines the header fields are in the slot, but its empty() is true, so recallsale will
    // not take it. The sale on screen keeps its customer and presets.
    if (d->isEmpty())
        return true;
    for (d->first(); !d->eof(); d->next()) {
        theldline l;
        l.productid = str(d, "productid");
        l.snproduct = str(d, "snproduct");
        l.expireddate = d->fieldByName(QStringLiteral("expireddate"))->asDate();
        l.salesqty = num(d, "salesqty");
        l.unit = str(d, "unit");
        l.price = num(d, "price");
        l.taxid = static_cast<int>(num(d, "taxid"));
        l.percentdisc = str(d, "percentdisc");
        l.valuedisc = num(d, "valuedisc");
        l.memo = str(d, "memo");
        l.departement = str(d, "departement");
        l.servicedoerid = str(d, "servicedoerid");
        slot.lines.push_back(std::move(l));
    }
    droplines(m);
    m.setdefaultvalue();
    m.entercustomer();
    return true;
}

bool recallsale(tsalesposmodule &m, theldsale &slot, QStringList *cut)
{
    if (!newsaleinentry(m) || slot.empty())
        return false;
    kit::DataSet *h = m.sqlsales, *d = m.sqlsalesdetail;
    setfield(h, "customerid", slot.customerid);
    m.entercustomer();
    // The remaining header fields are written after entercustomer, so the held values have the
    // last word over anything it fills in.
    setfield(h, "salesmanid", slot.salesmanid);
    m.entersalesman();
    // -1 stands for a shipment that was null when held; the sale then keeps the one it has.
    if (slot.shipment >= 0)
        setfield(h, "shipment", slot.shipment);
    setfield(h, "billto", slot.billto);
    m.enterbillto();
    droplines(m);
    for (const theldline &l : slot.lines) {
        m.newline();
        QString code = l.productid;
        // A product that no longer passes is left out, and the other lines still come back.
        if (m.checkproduct(code) != tentry::ok || m.enterproduct(code) != tentry::ok) {
            d->cancel();
            continue;
        }
        if (!l.departement.isEmpty())
            setfield(d, "departement", l.departement);
        setfield(d, "servicedoerid", l.servicedoerid);
        if (!l.snproduct.isEmpty())
            m.entersn(l.snproduct);
        if (l.expireddate.isValid())
            setfield(d, "expireddate", l.expireddate);
        m.enterqty(l.salesqty, true);
        if (!l.unit.isEmpty() && l.unit != str(d, "unit"))
            m.enterunit(l.unit);
        // the stock there is now, not when the sale was held; cut before
        // the held price and discount go back, which a new quantity would
        // price again
        if (m.limitlinestock() && cut)
            cut->append(l.productid);
        m.enterprice(l.price);
        m.entertaxid(l.taxid);
        // the discount the line had when it was held, a removed default
        // discount too; an amount held without a text comes back without one
        m.enterdiscounttext(l.percentdisc);
        if (l.percentdisc.isEmpty())
            m.enterdiscountvalue(l.valuedisc);
        setfield(d, "memo", l.memo);
        // A quantity of 0, for instance after the stock cut, is not posted. The line is then
        // cancelled, so that the next newline does not start with this one open.
        if (num(d, "salesqty") <= 0 || !m.postline()) {
            if (d->editing())
                d->cancel();
        }
    }
    // The slot is emptied even if some lines were left out, so a sale can be recalled only once.
    slot.clear();
    m.getsummary();
    return true;
}
