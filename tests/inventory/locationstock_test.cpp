// The stock of a product per location read from the lot table: the same
// figures as the ledger's rows summed per location, written by the stock
// ledger's own routines as well as by hand.
#include "inventory/engine/locationstock.h"
#include "inventory/engine/stockledger.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "tests/inventory/stockdocfixture.h"

#include <cmath>

namespace {

QString Q(const char *t) { return QString::fromLatin1(t); }

class LocationStock : public ztest::StockDocDb {
protected:
    // What the ledger rows give per location, as the readers summed them.
    std::string ledgersums(const char *product)
    {
        std::string out;
        for (const std::string &r :
             raw().column(std::string("select concat(division,'/',departement,'=',round(sum(invin-invout),4)) from "
                                      "inventory where productid='") +
                          product +
                          "' and isempty=0 group by division,departement having abs(sum(invin-invout))>0.0001 "
                          "order by division,departement"))
            out += r + " ";
        return out;
    }
    std::string lotsums(const char *product)
    {
        std::string out;
        for (const tlocationstock &s : locationstock(conn, Q(product)))
            out += (s.division + u'/' + s.departement + u'=').toStdString() +
                   QString::number(std::round(s.balance * 10000) / 10000, 'f', 4).toStdString() + " ";
        return out;
    }
    tstockrow row(const char *transid, const char *division, const char *departement, double in, double out,
                  int empty = 0)
    {
        tstockrow r;
        r.transid = Q(transid);
        r.transdate = QDateTime(QDate(2026, 6, 1), QTime(9, 0));
        r.division = Q(division);
        r.departement = Q(departement);
        r.supplier = Q("S1");
        r.productid = Q("B");
        r.invin = in;
        r.invout = out;
        r.invvalue = 3;
        r.reference = Q(transid);
        r.datereference = Q("2026060100000001");
        r.transtype = in > 0 ? stockcode::purchase : stockcode::inventoryout;
        r.isempty = empty;
        return r;
    }
};

TEST_F(LocationStock, PerLocationAsTheLedgerRowsSumIt)
{
    // by hand: two lots at HO/WH, one at HO/SHOP drawn to nothing
    lot("A", "PUR1", "2026050100000001", 5, 5);
    lot("A", "PUR2", "2026050200000001", 2.5, 6);
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
               "invout,invvalue,reference,datereference,transtype,memo,usercreate,useredit,isempty) values "
               "('PUR3','2026-05-03 08:00:00','HO','SHOP','S1','A','',4,0,5,'PUR3','2026050300000001',1,'','t','',0),"
               "('OUT3','2026-05-04 08:00:00','HO','SHOP','S1','A','',0,4,5,'PUR3','2026050300000001',21,'','t','',0),"
               "('PUR4','2026-05-05 08:00:00','BR','WH','S1','A','',9,0,5,'PUR4','2026050500000001',1,'','t','',1)");
    // through the ledger: HO/WH +10 -3, BR/WH -2 (below 0), an empty-marked row left out
    tstockledger ledger(conn);
    ledger.write({row("IN1", "HO", "WH", 10, 0), row("OUT1", "HO", "WH", 0, 3), row("OUT2", "BR", "WH", 0, 2),
                  row("IN9", "BR", "WH", 50, 0, 1)});

    EXPECT_EQ(lotsums("A"), ledgersums("A"));
    EXPECT_EQ(lotsums("A"), "HO/WH=7.5000 ");
    EXPECT_EQ(lotsums("B"), ledgersums("B"));
    EXPECT_EQ(lotsums("B"), "BR/WH=-2.0000 HO/WH=7.0000 ");
    // what the product holds where it holds any
    EXPECT_DOUBLE_EQ(productonhand(conn, Q("A")), 7.5);
    EXPECT_DOUBLE_EQ(productonhand(conn, Q("B")), 7);
    EXPECT_DOUBLE_EQ(productonhand(conn, Q("SVC")), 0);

    // a document removed gives its rows back
    ledger.removedocument(Q("OUT1"));
    EXPECT_EQ(lotsums("B"), ledgersums("B"));
    EXPECT_DOUBLE_EQ(productonhand(conn, Q("B")), 10);

    // the grid's statement gives the same locations with their names
    kit::SqlQuery q(Q("sqlInventory"), &conn);
    q.setSql(QString::fromLatin1(locationstocksql()));
    q.setParam(Q("pid"), Q("B"));
    q.open();
    ASSERT_EQ(q.recordCount(), 1); // only where it holds stock
    EXPECT_EQ(q.fieldByName(Q("division"))->asString(), Q("HO"));
    EXPECT_EQ(q.fieldByName(Q("departement"))->asString(), Q("WH"));
    EXPECT_DOUBLE_EQ(q.fieldByName(Q("inventorybalance"))->asFloat(), 10);
    EXPECT_EQ(q.fieldByName(Q("defunit"))->asString(), Q("PCS"));
    for (const char *f : {"divisionname", "departementname"})
        EXPECT_NE(q.findField(Q(f)), nullptr) << f;
}

} // namespace
