// The stock of a product per location read from the lot table: the same
// figures as the ledger's rows summed per location, written by the stock
// ledger's own routines as well as by hand; the product search's stock per
// location, serial number and expiry date over the lots that hold any.
#include "dataentry/engine/idlist.h"
#include "ledger/stock/locationstock.h"
#include "ledger/stock/stockledger.h"
#include "inventory/productsearch.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "tests/inventory/planreads.h"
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

// The product search's stock of a product per location, serial number and
// expiry date: each row of its product A by hand (the lot is the
// reference).
class SerialLocationStock : public LocationStock {
protected:
    void row(const char *transid, const char *at, const char *division, const char *departement, const char *sn,
             const char *expiry, double in, double out, const char *ref, int code = 0, int empty = 0)
    {
        raw().exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                               "snproduct,expireddate,invin,invout,invvalue,reference,datereference,transtype,memo,"
                               "usercreate,useredit,isempty) values ('") +
                   transid + "','" + at + "','" + division + "','" + departement + "','S1','A','" + sn + "'," +
                   (expiry ? std::string("'") + expiry + "'" : std::string("null")) + "," + std::to_string(in) + "," +
                   std::to_string(out) + ",5,'" + ref + "','" + ref + "01'," +
                   std::to_string(code ? code : in > 0 ? stockcode::purchase : stockcode::sales) + ",'','t',''," +
                   std::to_string(empty) + ")");
    }
    void SetUp() override
    {
        LocationStock::SetUp();
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into division (id,description,isgroup) values ('BR','Branch',0) "
                   "on duplicate key update description=description");
        raw().exec("set foreign_key_checks=1");
        // HO/WH SN1: two lots of one expiry, one drawn on
        row("PUR1", "2026-05-01 08:00:00", "HO", "WH", "SN1", "2027-01-01", 3, 0, "PUR1");
        row("SAL1", "2026-05-02 08:00:00", "HO", "WH", "SN1", "2027-01-01", 0, 1, "PUR1");
        row("PUR2", "2026-05-03 08:00:00", "HO", "WH", "SN1", "2027-01-01", 2, 0, "PUR2");
        // HO/WH SN2: sold out, bought again with a later expiry
        row("PUR3", "2026-05-01 08:00:00", "HO", "WH", "SN2", "2026-12-01", 2, 0, "PUR3");
        row("SAL3", "2026-05-04 08:00:00", "HO", "WH", "SN2", "2026-12-01", 0, 2, "PUR3");
        row("PUR4", "2026-05-05 08:00:00", "HO", "WH", "SN2", "2027-03-01", 1, 0, "PUR4");
        // HO/SHOP without serial numbers: a sales order counts, and so does
        // a purchase dated later than today
        row("PUR5", "2026-05-01 08:00:00", "HO", "SHOP", "", nullptr, 5, 0, "PUR5");
        row("OUT5", "2026-05-02 08:00:00", "HO", "SHOP", "", nullptr, 0, 2, "PUR5", stockcode::inventoryout);
        row("ORD5", "2026-05-03 08:00:00", "HO", "SHOP", "", nullptr, 0, 1, "PUR5", stockcode::salesorder);
        row("PUR6", "2040-01-01 08:00:00", "HO", "SHOP", "", nullptr, 1, 0, "PUR6");
        // BR/WH: sold without stock, more than came in later
        row("SAL7", "2026-05-01 08:00:00", "BR", "WH", "", nullptr, 0, 2, "X7");
        row("PUR8", "2026-05-02 08:00:00", "BR", "WH", "", nullptr, 1, 0, "PUR8");
        // BR/WH SN3: a lot below 0 takes its part off the other lot's
        row("PUR9", "2026-05-01 08:00:00", "BR", "WH", "SN3", nullptr, 4, 0, "PUR9");
        row("SAL9", "2026-05-02 08:00:00", "BR", "WH", "SN3", nullptr, 0, 1, "Y9");
        // a row marked empty; half a piece at BR/SHOP
        row("PURA", "2026-05-01 08:00:00", "HO", "WH", "SN4", nullptr, 5, 0, "PURA", 0, 1);
        row("PURB", "2026-05-01 08:00:00", "BR", "SHOP", "SN5", "2028-01-01", 0.5, 0, "PURB");
    }
    // The rows of a statement over product A, one text each.
    std::string read(const QString &sql, const QVariantMap &params)
    {
        kit::SqlQuery q(Q("sqlstock"), &conn);
        q.setSql(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.setParam(it.key(), it.value());
        q.setParam(Q("pid"), Q("A"));
        q.open();
        std::string out;
        for (q.first(); !q.eof(); q.next())
            out += (q.fieldByName(Q("divisionname"))->asString() + u'/' +
                    q.fieldByName(Q("departementname"))->asString() + u'/' +
                    q.fieldByName(Q("snproduct"))->asString() + u'/' +
                    q.fieldByName(Q("expireddate"))->asDate().toString(Q("yyyyMMdd")) + u'=' +
                    QString::number(q.fieldByName(Q("balance"))->asFloat()) + u' ')
                       .toStdString();
        return out;
    }
    // Every ledger row of the product summed, as the search read it before.
    static QString ledgersql(const QString &divisions, QVariantMap &params)
    {
        QString sql = Q("select division.description as divisionname,departement.name as departementname,"
                        "inventory.snproduct,inventory.expireddate,sum(inventory.invin-inventory.invout) as balance "
                        "from inventory left join division on division.id=inventory.division "
                        "left join departement on departement.id=inventory.departement "
                        "where inventory.productid=:pid and inventory.isempty=0");
        if (!splitidlist(divisions).isEmpty())
            sql += Q(" and ") + idlistcondition(Q("inventory.division"), divisions, Q("pdiv"), params);
        return sql + Q(" group by inventory.division,inventory.departement,inventory.snproduct,"
                       "inventory.expireddate having sum(inventory.invin-inventory.invout)>0 order by "
                       "inventory.division,inventory.departement,inventory.snproduct,inventory.expireddate");
    }
};

TEST_F(SerialLocationStock, TheSearchGivesWhatEveryLedgerRowOfTheProductSums)
{
    const struct {
        const char *divisions;
        std::string expect;
    } cases[] = {
        {"", "Branch//SN5/20280101=0.5 Branch/Main store/SN3/=3 Head office///=3 Head office/Main store/SN1/20270101=4 "
             "Head office/Main store/SN2/20270301=1 "},
        {"BR", "Branch//SN5/20280101=0.5 Branch/Main store/SN3/=3 "},
        {"HO;BR", ""}, // the same as every division
        {"XX", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.divisions);
        const tsqlandparams lots = productstocksql(Q(c.divisions));
        QVariantMap params;
        const QString ledger = ledgersql(Q(c.divisions), params);
        const std::string got = read(lots.sql, lots.params);
        EXPECT_EQ(got, read(ledger, params));
        if (!c.expect.empty()) {
            EXPECT_EQ(got, c.expect);
        }
    }
}

// With a long history of lots bought and sold out the search reads the lots
// that hold stock through the lot table's index and only their rows: no
// scan, no step over the ledger's or the lot table's history; the product
// window's stock per location reads the product's lots, not its rows.
TEST_F(SerialLocationStock, AHistoryOfSoldLotsIsNotRead)
{
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,"
               "invin,invout,invvalue,reference,datereference,transtype,isempty) select concat('H',seq),"
               "'2026-01-01 08:00:00','HO','WH','S1','A',concat('OLD',(seq+1) div 2),if(seq%2,1,0),if(seq%2,0,1),5,"
               "concat('HP',(seq+1) div 2),'2026010100000001',if(seq%2,1,3),0 from seq_1_to_4000");
    // and the other products' rows at both places: one product's lots are
    // a small part of the lot table, as in a shop's
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,"
               "invin,invout,invvalue,reference,datereference,transtype,isempty) select concat('O',seq),"
               "'2026-01-01 08:00:00',if(seq%3,'HO','BR'),'WH','S1',concat('X',seq%4000),'',1,0,5,concat('O',seq),"
               "'2026010100000001',1,0 from seq_1_to_40000");
    raw().exec("analyze table inventory, stocklot");
    const tsqlandparams lots = productstocksql(Q("HO;BR"));
    QVariantMap params;
    EXPECT_EQ(read(lots.sql, lots.params), read(ledgersql(Q("HO;BR"), params), params));
    // the search for some divisions and for every one; the product window's
    // grid of the stock per location sums the product's every lot
    const tsqlandparams every = productstocksql({});
    const struct {
        QString sql;
        QVariantMap binds;
        bool heldonly; // only the lots that hold something are read
    } sqls[] = {{lots.sql, lots.params, true}, {every.sql, every.params, true},
                {QString::fromLatin1(locationstocksql()), {}, false}};
    for (const auto &c : sqls) {
        kit::SqlQuery q(Q("sqlstock"), &conn);
        q.setSql(c.sql);
        for (auto it = c.binds.cbegin(); it != c.binds.cend(); ++it)
            q.setParam(it.key(), it.value());
        q.setParam(Q("pid"), Q("A"));
        const std::string text = q.statementText().toStdString();
        SCOPED_TRACE(text);
        const std::vector<ztest::tplanstep> plan = ztest::stockplan(raw(), text);
        EXPECT_GE(plan.size(), c.heldonly ? 2u : 1u);
        for (const ztest::tplanstep &s : plan) {
            SCOPED_TRACE(s.table + " " + s.access);
            EXPECT_NE(s.access, "ALL");
            EXPECT_NE(s.access, "index");
            if (c.heldonly || s.table == "inventory" || s.access == "rowid_filter") {
                EXPECT_LT(s.rows, 1000);
            }
        }
    }
}

} // namespace
