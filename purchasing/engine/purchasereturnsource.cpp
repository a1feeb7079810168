/*
 * Works out how much of a purchase invoice can still be sent back. One grouped query nets
 * purchases against returns, then the stock ledger is asked, line by line, how much of the
 * invoice's own lots is left at the line's departement. Both figures are brought to the line's
 * unit before they are compared, so a line can be open on paper and still come out at 0.
 */
#include "purchasing/engine/purchasereturnsource.h"

#include "ledger/stock/fifostock.h"
#include "ledger/stock/stockledger.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "purchasing/engine/purchasechecks.h"

std::vector<treturnableline> returnablelines(kit::tmysqlconnection &connection, kit::SqlTransaction *transaction,
                                             const QString &invoice, const QString &except, const QString &division,
                                             const QDateTime &at, const UnitList &units)
{
    std::vector<treturnableline> out;
    if (invoice.isEmpty())
        return out;
    kit::SqlQuery q(QStringLiteral("sqlreturndetail"), &connection, transaction);
    // The invoice and the returns against it are found by the same purchaseidref, so one sum nets
    // them: 10 bought and 4 returned by another document leave 6. The having clause drops groups
    // that were returned in full.
    q.setSql(QStringLiteral(
        "select a.productid,a.snproduct,a.expireddate,a.unit,a.departement,sum(a.purchaseqty-a.returnqty) as qtybal,"
        // the price, discount, tax and memo the goods were bought at: the
        // invoice's own row, never an earlier return's credit
        "max(case when a.purchaseqty>0 then a.percentdisc end) as percentdisc,"
        "max(case when a.purchaseqty>0 then a.valuedisc end) as valuedisc,"
        "max(case when a.purchaseqty>0 then a.price end) as price,max(case when a.purchaseqty>0 then a.taxid end) "
        "as taxid,max(case when a.purchaseqty>0 then a.memo end) as memo,max(b.defunit) as defunit "
        "from purchasedetail a left join product b on b.id=a.productid "
        "where a.purchaseidref=:ppurchaseid and a.purchaseid<>:pexcept "
        "group by a.productid,a.snproduct,a.expireddate,a.unit,a.departement "
        "having sum(a.purchaseqty-a.returnqty)>0 order by a.productid"));
    q.setParam(QStringLiteral("ppurchaseid"), invoice);
    q.setParam(QStringLiteral("pexcept"), except);
    q.open();
    const tstockledger ledger(connection);
    auto text = [&q](const char *name) {
        kit::Field *f = q.fieldByName(QString::fromLatin1(name));
        return f->isNull() ? QString() : f->asString();
    };
    for (q.first(); !q.eof(); q.next()) {
        treturnableline l;
        l.productid = text("productid");
        l.snproduct = text("snproduct");
        l.unit = text("unit");
        l.departement = text("departement");
        l.percentdisc = text("percentdisc");
        l.memo = text("memo");
        l.expireddate = q.fieldByName(QStringLiteral("expireddate"))->asDate();
        l.qtybal = q.fieldByName(QStringLiteral("qtybal"))->asFloat();
        l.price = q.fieldByName(QStringLiteral("price"))->asFloat();
        l.valuedisc = q.fieldByName(QStringLiteral("valuedisc"))->asFloat();
        l.taxid = q.fieldByName(QStringLiteral("taxid"))->asInteger();
        double ratio = 0;
        // Converting 1 of the line's unit gives the number of default units in it. If that fails,
        // held keeps its 0 and nothing of the line may go back.
        if (todefaultunit(units, l.unit, text("defunit"), 1, ratio) && ratio > 0) {
            tstockplace place;
            place.productid = l.productid;
            place.division = division;
            place.departement = l.departement;
            place.at = at;
            place.owntransid = except;
            // what the return can take: goods later documents drew from the
            // lot are no longer there to send back
            place.taking = true;
            double held = 0;
            // Lots of the same product from other invoices do not count. Balances are in the
            // default unit, hence the division below: 30 pieces at a ratio of 12 are 2.5 boxes.
            for (const tlot &lot : ledger.lots(place, l.snproduct))
                if (lot.reference == invoice)
                    held += lot.balance;
            l.held = held / ratio;
        }
        // A line that comes to 0 is still listed, with its qtybal and held showing which of the
        // two limits it.
        l.qty = returnableqty(l.qtybal, 0, l.held);
        out.push_back(std::move(l));
    }
    return out;
}
