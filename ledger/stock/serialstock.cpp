/*
 * Builds the text of three selects that list balances per expiry date for a product at one
 * location; nothing is run here, and the caller binds the parameters. Each select first collects
 * the identities of the lots that may matter, then joins inventory to them and sums invin less
 * invout up to the document's moment or day, without the document's own rows. serialstocksql and
 * serialexpirysql share candidatelots and rowsof, while serialreturnsql spells out its own lots
 * and its whole-day limit.
 */
#include "ledger/stock/serialstock.h"

namespace {

// The lots that may hold stock for the document, by their identity in the
// ledger; `sn` narrows them to one serial number.
QString candidatelots(bool onesn)
{
    // The test goes into both halves of the union below. Without a given serial number, goods that
    // have none are left out.
    const QString sn = onesn ? QStringLiteral("snproduct=:psn") : QStringLiteral("snproduct<>''");
    // Lots that are no longer open still matter in two cases: later rows may have emptied them, or
    // the document itself did. If it took all 5 of a lot, leaving its rows out of the sum brings
    // the 5 back. The union must drop duplicates: a lot found by both halves would otherwise be
    // joined twice and its balance doubled.
    return QStringLiteral("(select snproduct,supplier,reference,datereference from stocklot where "
                          "productid=:pproductid and division=:pdivisionid and departement=:pdepartementid and ") +
           sn +
           QStringLiteral(" and (isopen=1 or (isopen=0 and lastdate>str_to_date(:pdate,'%Y/%m/%d%H%i%s'))) "
                          "union select snproduct,supplier,reference,datereference from inventory where "
                          "transid=:ptransid and productid=:pproductid and division=:pdivisionid and "
                          "departement=:pdepartementid and ") +
           sn + QStringLiteral(") as lots");
}

// Their rows as the figure counts them.
QString rowsof(bool onesn, const QString &exclusion)
{
    // The lots carry only serial number, supplier, reference and datereference, so product and
    // location are tested again on the ledger rows. A row at exactly :pdate counts, and a later
    // one does not but makes its lot a candidate through lastdate; the two comparisons must stay
    // complementary. The exclusion is appended without parentheses, so one with an "or" at its top
    // level must bring its own.
    QString sql = QStringLiteral(" from ") + candidatelots(onesn) +
                  QStringLiteral(" join inventory on inventory.reference=lots.reference and "
                                 "inventory.datereference=lots.datereference and inventory.snproduct=lots.snproduct "
                                 "and inventory.supplier=lots.supplier where inventory.productid=:pproductid and "
                                 "inventory.division=:pdivisionid and inventory.departement=:pdepartementid and "
                                 "inventory.transdate<=str_to_date(:pdate,'%Y/%m/%d%H%i%s') and "
                                 "inventory.transid<>:ptransid and inventory.isempty=0");
    // the exclusion is built from the company switches, never from input
    if (!exclusion.isEmpty())
        sql += QStringLiteral(" and ") + exclusion;
    return sql;
}

} // namespace

QString serialstocksql(const QString &exclusion, tserialgroup group)
{
    // The value column has to enter the select list, the grouping and the order together. With 3
    // pieces valued at 10 and 2 at 12 under one expiry date, expiryvalue gives two rows and expiry
    // one row of 5.
    const bool value = group == tserialgroup::expiryvalue;
    return QStringLiteral("select inventory.snproduct as snproduct,inventory.expireddate as expireddate,") +
           (value ? QStringLiteral("inventory.invvalue as invvalue,") : QString()) +
           QStringLiteral("sum(inventory.invin-inventory.invout) as balance") + rowsof(false, exclusion) +
           QStringLiteral(" group by inventory.snproduct,inventory.expireddate") +
           (value ? QStringLiteral(",inventory.invvalue") : QString()) +
           QStringLiteral(" having balance>0.0001 order by expireddate,snproduct") +
           (value ? QStringLiteral(",invvalue") : QString());
}

QString serialexpirysql(const QString &exclusion)
{
    // The serial number is fixed by :psn, so the expiry date alone separates the groups. No having
    // clause follows: 4 in and 4 out under one date still return a row with balance 0, which the
    // caller must expect.
    return QStringLiteral("select inventory.expireddate as expireddate,sum(inventory.invin-inventory.invout) as "
                          "balance") +
           rowsof(true, exclusion) + QStringLiteral(" group by inventory.expireddate order by expireddate");
}

QString serialreturnsql(bool onereference)
{
    // The condition goes into each of the three lot selects; missing from one, it would let in
    // lots of other references. The column name needs no table there, as each select reads a
    // single table.
    const QString ref = onereference ? QStringLiteral(" and reference=:pref") : QString();
    // A lot within the empty threshold of 0 with no row after the day held
    // nothing on that day either; one below 0 takes its part off the group
    // it shares, as its rows do.
    return QStringLiteral("select inventory.snproduct as snproduct,inventory.expireddate as expireddate,"
                          "sum(inventory.invin-inventory.invout) as balance from (select snproduct,supplier,"
                          "reference,datereference from stocklot where productid=:pproductid and "
                          "division=:pdivisionid and departement=:pdepartementid and (balance<-0.0001 or "
                          "balance>0.0001)") +
           ref +
           QStringLiteral(" union select snproduct,supplier,reference,datereference from stocklot where "
                          "productid=:pproductid and division=:pdivisionid and isopen in (0,1) and "
                          "lastdate>=str_to_date(:pdate,'%Y/%m/%d') + interval 1 day and "
                          "departement=:pdepartementid") +
           ref +
           QStringLiteral(" union select snproduct,supplier,reference,datereference from inventory where "
                          "transid=:ptransid and productid=:pproductid and division=:pdivisionid and "
                          "departement=:pdepartementid") +
           ref +
           QStringLiteral(") as lots join inventory on inventory.reference=lots.reference and "
                          "inventory.datereference=lots.datereference and inventory.snproduct=lots.snproduct and "
                          "inventory.supplier=lots.supplier where inventory.productid=:pproductid and "
                          "inventory.division=:pdivisionid and inventory.departement=:pdepartementid and "
                          "date_format(inventory.transdate,'%Y/%m/%d')<=:pdate and inventory.transid<>:ptransid "
                          "and inventory.isempty=0 group by inventory.snproduct,inventory.expireddate having "
                          "balance>0 order by expireddate,snproduct");
}
