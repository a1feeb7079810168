// The stock ledger's figures for a document and the first-in first-out
// stock out, on a company database.
#include "app/companyconnection.h"
#include "app/helpers.h"
#include "ledger/stock/fifostock.h"
#include "ledger/stock/stockledger.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "support/ledgerchecks.h"
#include "support/templatedb.h"

namespace {

const QDateTime docat(QDate(2026, 5, 10), QTime(12, 0, 0));

class StockTest : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        ztest::opencompany(conn, dbname());
        ledger = std::make_unique<tstockledger>(conn);
        units = {{QStringLiteral("PCS"), 1, {}, {}}, {QStringLiteral("BOX"), 12, QStringLiteral("PCS"), {}},
                 {QStringLiteral("BAD"), 0, {}, {}}};
    }
    void TearDown() override
    {
        ledger.reset();
        conn.close();
        CompanyDbTest::TearDown();
    }
    // An incoming row opening a lot of P1 in HO/WH.
    tstockrow lot(const char *ref, const char *dateref, double qty, double value, const char *sn = "",
                  const char *supplier = "S1", int code = stockcode::purchase, QDateTime at = docat.addDays(-1))
    {
        tstockrow r;
        r.transid = QString::fromLatin1(ref);
        r.transdate = at;
        r.division = QStringLiteral("HO");
        r.departement = QStringLiteral("WH");
        r.supplier = QString::fromLatin1(supplier);
        r.productid = QStringLiteral("P1");
        r.snproduct = QString::fromLatin1(sn);
        r.invin = qty;
        r.invvalue = value;
        r.reference = QString::fromLatin1(ref);
        r.datereference = QString::fromLatin1(dateref);
        r.transtype = code;
        return r;
    }
    // The document's columns of its outgoing rows of P1 in HO/WH.
    tstockrow sale() const
    {
        tstockrow r;
        r.transid = QStringLiteral("DOC");
        r.transdate = docat;
        r.division = QStringLiteral("HO");
        r.departement = QStringLiteral("WH");
        r.productid = QStringLiteral("P1");
        r.transtype = stockcode::sales;
        return r;
    }
    tstockplace place(const QString &exclusion = {}) const
    {
        return {QStringLiteral("P1"), QStringLiteral("HO"), QStringLiteral("WH"), docat, QStringLiteral("DOC"),
                exclusion};
    }
    tfifoneed need(double qty, const char *unit = "PCS", const char *sn = "") const
    {
        tfifoneed n;
        n.place = place();
        n.snproduct = QString::fromLatin1(sn);
        n.unit = QString::fromLatin1(unit);
        n.defunit = QStringLiteral("PCS");
        n.qty = qty;
        return n;
    }
    kit::tmysqlconnection conn;
    std::unique_ptr<tstockledger> ledger;
    UnitList units;
};

TEST(StockLedgerTexts, ExclusionDateKeyAndLotReference)
{
    EXPECT_EQ(stockexclusion(true, false), QString());
    EXPECT_EQ(stockexclusion(false, false), QStringLiteral("transtype<>10"));
    EXPECT_EQ(stockexclusion(true, true), QStringLiteral("transtype<>16"));
    EXPECT_EQ(stockexclusion(false, true), QStringLiteral("transtype<>10 and transtype<>16"));
    EXPECT_EQ(stockdatekey(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))), QStringLiteral("2026/01/02030405"));
    EXPECT_EQ(lotdatereference(QDateTime(QDate(2026, 1, 2), QTime(0, 0, 1, 5))), QStringLiteral("2026010200001005"));
    // text order is time order
    EXPECT_LT(lotdatereference(QDateTime(QDate(2026, 1, 2), QTime(9, 0))),
              lotdatereference(QDateTime(QDate(2026, 1, 2), QTime(10, 0))));
}

TEST_F(StockTest, OnHandCountsWhatTheDocumentMaySee)
{
    tstockrow own = lot("DOC", "2026050100000000", 1000, 1);
    own.invin = 0;
    own.invout = 5; // the document's own earlier row: not counted
    tstockrow later = lot("LATE", "2026051100000000", 7, 1, "", "S1", stockcode::purchase, docat.addSecs(1));
    tstockrow samesecond = lot("SAME", "2026051000000000", 3, 1, "", "S1", stockcode::purchase, docat);
    tstockrow empty = lot("EMPTY", "2026050100000001", 11, 1);
    tstockrow order = lot("SO1", "2026050100000000", 0, 1, "", "S1", stockcode::salesorder);
    order.reference = QStringLiteral("A"); // reserved out of lot A
    order.invout = 2;
    tstockrow receipt = lot("GR1", "2026050100000003", 4, 1, "", "S1", stockcode::goodsreceipt);
    tstockrow dust = lot("DUST", "2026050100000004", 0.0001, 1);
    ledger->write({lot("A", "2026050100000000", 10, 1), own, later, samesecond, empty, order, receipt, dust});
    raw().exec("update inventory set isempty=1 where transid='EMPTY'");

    struct Case {
        const char *what;
        bool ordertostock, protect;
        double onhand;
    } cases[] = {
        // 10 + 3 (same second) + 4 (receipt); dust, the later row, the own and the empty rows never count
        {"orders left out", false, false, 17},
        {"orders reserve stock", true, false, 15},
        {"receipts not yet invoiced are not sellable", false, true, 13},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(ledger->onhand(place(stockexclusion(c.ordertostock, c.protect))), c.onhand);
    }
}

// A document whose rows take from one lot more than once (two lines of one
// product): each lot comes once, with the document's own rows given back,
// in the plain read and in the read that locks the products.
TEST_F(StockTest, ALotTheDocumentTakesFromTwiceComesOnce)
{
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert ignore into product (id,name,defunit,isactive,category) values ('P1','One','PCS',1,0)");
    raw().exec("set foreign_key_checks=1");
    std::vector<tstockrow> rows{lot("A", "2026050100000000", 10, 1), lot("B", "2026050200000000", 5, 2)};
    for (const auto &[ref, dateref, qty] : {std::tuple{"A", "2026050100000000", 3.0}, {"A", "2026050100000000", 2.0},
                                            {"B", "2026050200000000", 1.0}}) {
        tstockrow out = sale();
        out.transdate = docat.addSecs(-60);
        out.supplier = QStringLiteral("S1");
        out.reference = QString::fromLatin1(ref);
        out.datereference = QString::fromLatin1(dateref);
        out.invout = qty;
        rows.push_back(out);
    }
    ledger->write(rows);
    ASSERT_EQ(raw().value("select group_concat(balance order by reference) from stocklot"), "5,4");

    auto expect = [](const char *what, const std::vector<tlot> &lots) {
        SCOPED_TRACE(what);
        ASSERT_EQ(lots.size(), 2u);
        EXPECT_EQ(lots[0].reference, QStringLiteral("A"));
        EXPECT_DOUBLE_EQ(lots[0].balance, 10);
        EXPECT_EQ(lots[1].reference, QStringLiteral("B"));
        EXPECT_DOUBLE_EQ(lots[1].balance, 5);
    };
    expect("plain read", ledger->lots(place(), QString()));
    conn.executeDirect(QStringLiteral("start transaction"));
    const auto locked = ledger->locklotsof({QStringLiteral("P1")}, {QStringLiteral("P1")}, place());
    ASSERT_EQ(locked.size(), 1u);
    expect("locked read", locked.begin()->second);
    conn.executeDirect(QStringLiteral("rollback"));
}

TEST_F(StockTest, LotsComeOldestFirstThenBySerialAndSupplier)
{
    ledger->write({lot("B", "2026050200000000", 5, 2, "", "S2"), lot("B", "2026050200000000", 5, 2, "", "S1"),
                   lot("A", "2026050100000000", 5, 1), lot("SN", "2026050100000000", 1, 9, "X2"),
                   lot("SN", "2026050100000000", 1, 9, "X1")});
    const std::vector<tlot> lots = ledger->lots(place(), QString());
    ASSERT_EQ(lots.size(), 3u);
    EXPECT_EQ(lots[0].reference, QStringLiteral("A"));
    EXPECT_EQ(lots[1].supplier, QStringLiteral("S1"));
    EXPECT_EQ(lots[2].supplier, QStringLiteral("S2"));
    EXPECT_EQ(ledger->serials(place()), (QStringList{QStringLiteral("X1"), QStringLiteral("X2")}));
    ASSERT_EQ(ledger->lots(place(), QStringLiteral("X2")).size(), 1u);
}

TEST_F(StockTest, BoxesOutOfPieceLotsWithTheExactCost)
{
    ledger->write({lot("PI2", "2026050200000000", 30, 7.25), lot("PI1", "2026050100000000", 40, 5.5)});
    tfifolots taken;
    const tfifoout out = fifostockout(*ledger, taken, need(5, "BOX"), units);
    ASSERT_TRUE(out.ok());
    ASSERT_EQ(out.uses.size(), 2u);
    EXPECT_EQ(out.uses[0].lot.reference, QStringLiteral("PI1"));
    EXPECT_DOUBLE_EQ(out.uses[0].qty, 40);
    EXPECT_DOUBLE_EQ(out.uses[1].qty, 20);
    EXPECT_DOUBLE_EQ(out.cost, 40 * 5.5 + 20 * 7.25);

    // the rows carry the lots' identity and value
    std::vector<tstockrow> rows;
    appendstockrows(out, sale(), rows);
    ledger->write(rows);
    EXPECT_EQ(raw().value("select group_concat(concat(reference,':',invout,':',invvalue,':',datereference) order by id) "
                          "from inventory where transid='DOC'"),
              "PI1:40:5.5:2026050100000000,PI2:20:7.25:2026050200000000");

    // a second line of the same document sees what the first took
    const tfifoout second = fifostockout(*ledger, taken, need(10), units);
    ASSERT_TRUE(second.ok());
    ASSERT_EQ(second.uses.size(), 1u);
    EXPECT_EQ(second.uses[0].lot.reference, QStringLiteral("PI2"));
    EXPECT_DOUBLE_EQ(second.cost, 10 * 7.25);
    EXPECT_EQ(fifostockout(*ledger, taken, need(0.5), units).status, tfifostatus::shortage);
}

TEST_F(StockTest, QuantitiesAtTheEdges)
{
    ledger->write({lot("A", "2026050100000000", 10.0001, 1), lot("B", "2026050200000000", 6, 2),
                   lot("S", "2026050300000000", 1, 50, "SN-1")});
    struct Case {
        const char *what;
        double qty;
        const char *unit;
        const char *sn;
        tfifostatus status;
        size_t lots;
        double cost, missing;
    } cases[] = {
        {"nothing wanted takes nothing", 0, "PCS", "", tfifostatus::ok, 0, 0, 0},
        {"a negative quantity takes nothing", -3, "PCS", "", tfifostatus::ok, 0, 0, 0},
        {"a lot equal to the rest is taken whole and ends it", 10.0001, "PCS", "", tfifostatus::ok, 1, 10.0001, 0},
        {"across lots", 12, "PCS", "", tfifostatus::ok, 2, 10.0001 + 1.9999 * 2, 0},
        {"a serial takes only its own lot", 1, "PCS", "SN-1", tfifostatus::ok, 1, 50, 0},
        {"no serial never takes a serial's lot", 16.0001, "PCS", "", tfifostatus::ok, 2, 10.0001 + 12, 0},
        {"a shortage is refused with what is missing", 17, "PCS", "", tfifostatus::shortage, 0, 0, 0.9999},
        {"a serial without stock is short", 1, "PCS", "SN-2", tfifostatus::shortage, 0, 0, 1},
        {"a unit of quantity 0", 1, "BAD", "", tfifostatus::unitnotfound, 0, 0, 0},
        {"a unit not in the table", 1, "CRATE", "", tfifostatus::unitnotfound, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tfifolots taken;
        const tfifoout out = fifostockout(*ledger, taken, need(c.qty, c.unit, c.sn), units);
        EXPECT_EQ(out.status, c.status);
        if (c.status != tfifostatus::ok) {
            EXPECT_TRUE(taken.empty()); // a refusal records nothing
            EXPECT_NEAR(out.missing, c.missing, 1e-9);
            continue;
        }
        EXPECT_EQ(out.uses.size(), c.lots);
        EXPECT_NEAR(out.cost, c.cost, 1e-9);
    }
}

// Goods placed at customers stay at the place: the lots cover a need only
// beyond what is held there, and a shortage names what is missing beyond
// the free stock.
TEST_F(StockTest, GoodsHeldAtThePlaceStayAndOnlyTheRestIsTaken)
{
    // 16 in stock: A 10 at 1, B 6 at 2
    ledger->write({lot("A", "2026050100000000", 10, 1), lot("B", "2026050200000000", 6, 2)});
    struct Case {
        const char *what;
        double qty, held;
        const char *reference;
        tfifostatus status;
        double cost, missing;
        double already = 0; // what the document's earlier lines took of A
    } cases[] = {
        // 16 - 4 held = 12 free: 10 x 1 + 2 x 2 = 14
        {"the 12 free, oldest first", 12, 4, "", tfifostatus::ok, 14, 0},
        {"one beyond the 12 free", 13, 4, "", tfifostatus::shortage, 0, 1},
        {"more held than in stock: the whole need is missing", 1, 20, "", tfifostatus::shortage, 0, 1},
        {"a single piece held stays too", 16, 1, "", tfifostatus::shortage, 0, 1},
        // B's 6 - 4 held = 2 free
        {"of lot B only", 3, 4, "B", tfifostatus::shortage, 0, 1},
        {"of lot B only, nothing held: 2 x 2", 2, 0, "B", tfifostatus::ok, 4, 0},
        // 8 of A taken by an earlier line: 2 + 6 - 4 held = 4 free, A's 2 at
        // 1 and 2 of B at 2
        {"after an earlier line's take", 4, 4, "", tfifostatus::ok, 6, 0, 8},
        {"one beyond what an earlier line's take leaves", 5, 4, "", tfifostatus::shortage, 0, 1, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tfifolots taken;
        if (c.already > 0)
            taken.take(place(), ledger->lots(place(), QString()).at(0), c.already);
        tfifoneed n = need(c.qty);
        n.held = c.held;
        n.reference = QString::fromLatin1(c.reference);
        const tfifoout out = fifostockout(*ledger, taken, n, units);
        EXPECT_EQ(out.status, c.status);
        EXPECT_NEAR(out.cost, c.cost, 1e-9);
        EXPECT_NEAR(out.missing, c.missing, 1e-9);
        EXPECT_EQ(taken.empty(), c.status != tfifostatus::ok && c.already == 0);
    }
}

TEST_F(StockTest, ABalanceOfTheThresholdIsEmpty)
{
    tstockrow out = lot("A", "2026050100000000", 0, 1);
    out.transid = QStringLiteral("OUT");
    out.invout = 9.9999;
    ledger->write({lot("A", "2026050100000000", 10, 1), out, lot("B", "2026050200000000", 0.00011, 3)});
    // A holds exactly 0.0001: neither offered nor consumed; B's 0.00011 is
    const std::vector<tlot> lots = ledger->lots(place(), QString());
    ASSERT_EQ(lots.size(), 1u);
    EXPECT_EQ(lots[0].reference, QStringLiteral("B"));
    tfifolots taken;
    EXPECT_EQ(fifostockout(*ledger, taken, need(0.0002), units).status, tfifostatus::shortage);
    // what a document already took down to the threshold is not offered again
    taken.take(place(), lots[0], 0.00001);
    EXPECT_EQ(fifostockout(*ledger, taken, need(0.00001), units).status, tfifostatus::shortage);
    // with goods held, a lot an earlier line left at the threshold is no
    // free stock either: 5 of B less 1 held leaves 4
    tlot a;
    a.lotid = 1;
    a.reference = QStringLiteral("A");
    a.datereference = QStringLiteral("2026050100000000");
    a.balance = 0.0002;
    a.invvalue = 1;
    tlot b = a;
    b.lotid = 2;
    b.reference = QStringLiteral("B");
    b.balance = 5;
    tfifolots earlier;
    earlier.take(place(), a, 0.0001);
    tfifoneed held = need(4.00005);
    held.held = 1;
    const tfifoout o = fifostockout(std::vector<tlot>{a, b}, earlier, held, units);
    EXPECT_EQ(o.status, tfifostatus::shortage);
    EXPECT_NEAR(o.missing, 0.00005, 1e-12);
}

TEST_F(StockTest, ConsignmentLotsAreMarked)
{
    ledger->write({lot("C1", "2026050100000000", 5, 4, "", "S9", stockcode::consignin),
                   lot("P", "2026050200000000", 5, 4)});
    const std::vector<tlot> lots = ledger->lots(place(), QString());
    ASSERT_EQ(lots.size(), 2u);
    EXPECT_TRUE(lots[0].consigned);
    EXPECT_FALSE(lots[1].consigned);
}

TEST_F(StockTest, ADocumentReplacesAndRemovesItsRows)
{
    tstockrow r = lot("DOC", "2026050100000000", 2, 1);
    ledger->write({r, r});
    r.invin = 5;
    ledger->replace(QStringLiteral("DOC"), {r});
    const auto rows = ledger->documentrows(QStringLiteral("DOC"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].invin, 5);
    EXPECT_EQ(ledger->removedocument(QStringLiteral("DOC")), 1);
    EXPECT_TRUE(ledger->documentrows(QStringLiteral("DOC")).empty());
}

TEST_F(StockTest, DocumentsGoTogetherAndKeepTheirEmptyMark)
{
    tstockrow r = lot("A'1", "2026050100000000", 2, 1);
    r.isempty = 1;
    ledger->write({r, lot("B2", "2026050100000001", 1, 1), lot("C3", "2026050100000002", 1, 1)});
    EXPECT_EQ(ledger->documentrows(QStringLiteral("A'1")).at(0).isempty, 1);
    EXPECT_TRUE(ledger->hasdocument(QStringLiteral("A'1")));
    EXPECT_FALSE(ledger->hasdocument(QStringLiteral("D4")));
    EXPECT_EQ(ledger->removedocuments({QStringLiteral("A'1"), QStringLiteral("C3")}), 2);
    EXPECT_EQ(ledger->removedocuments({}), 0);
    EXPECT_EQ(raw().value("select group_concat(transid) from inventory"), "B2");

    // a row without a date keeps none
    tstockrow n = lot("N1", "2026050100000003", 1, 1);
    n.transdate = QDateTime();
    ledger->write({n});
    EXPECT_EQ(raw().value("select ifnull(transdate,'null') from inventory where transid='N1'"), "null");
}

TEST_F(StockTest, ReleasingOutgoingRowsGivesBackFromTheLatestLot)
{
    // a reservation written without the lots it draws from, on purpose
    ztest::allowlotsbelownothing();
    // an order's reservation: three outgoing rows of P1 in WH, one of P2
    auto out = [&](const char *product, const char *dateref, double qty) {
        tstockrow r = lot("SO1", dateref, 0, 0);
        r.productid = QString::fromLatin1(product);
        r.invin = 0;
        r.invout = qty;
        r.transtype = stockcode::salesorder;
        return r;
    };
    ledger->write({out("P1", "2026050100000001", 3), out("P1", "2026050100000002", 2),
                   out("P1", "2026050100000003", 4), out("P2", "2026050100000001", 5)});
    std::map<tstockledger::tproductplace, double> take{{{QStringLiteral("P1"), QStringLiteral("WH")}, 5},
                                                       {{QStringLiteral("P3"), QStringLiteral("WH")}, 1}};
    ledger->releaseout(QStringLiteral("SO1"), take);
    // the latest row (4) goes, the one before keeps 1 of its 2, the first and P2 stay
    EXPECT_EQ(raw().value("select group_concat(concat(productid,':',datereference,':',invout) order by productid,"
                          "datereference) from inventory where transid='SO1'"),
              "P1:2026050100000001:3,P1:2026050100000002:1,P2:2026050100000001:5");
    EXPECT_NEAR((take[{QStringLiteral("P1"), QStringLiteral("WH")}]), 0, 1e-9);
    EXPECT_DOUBLE_EQ((take[{QStringLiteral("P3"), QStringLiteral("WH")}]), 1); // nothing of it reserved
}

// Goods that leave a lot which came in with an expiry, from a line that
// names none, leave it under the lot's expiry: 480 in, 24 out is 456 of
// 2027-06-30, not 480 beside -24 without a date. A line's own expiry is
// kept; a lot without one gives none.
TEST_F(StockTest, AnOutgoingRowWithoutAnExpiryTakesItsLots)
{
    const QDate june(2027, 6, 30), december(2027, 12, 31);
    struct Case {
        const char *name;
        std::vector<std::pair<double, QDate>> lots; // quantity and expiry, oldest first
        double out;
        QDate lineexpiry;
        bool samewrite; // the lots come in with the outgoing rows
        const char *rows;    // the outgoing rows: quantity:expiry
        const char *byexpiry; // the stock by expiry, as the reports sum it
    } const cases[] = {
        {"a dated lot", {{480, june}}, 24, {}, false, "24:2027-06-30", "2027-06-30:456"},
        {"the line's own expiry", {{480, june}}, 24, december, false, "24:2027-12-31",
         "2027-06-30:480,2027-12-31:-24"},
        {"a lot without an expiry", {{480, {}}}, 24, {}, false, "24:null", "null:456"},
        {"across a dated and an undated lot", {{10, june}, {20, {}}}, 24, {}, false, "10:2027-06-30,14:null",
         "null:6"},
        {"a lot that comes in with them", {{480, june}}, 24, {}, true, "24:2027-06-30", "2027-06-30:456"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        raw().exec("delete from inventory");
        raw().exec("delete from stocklot");
        std::vector<tstockrow> in;
        int n = 0;
        for (const auto &[qty, expiry] : c.lots) {
            ++n;
            const QByteArray ref = "PI" + QByteArray::number(n);
            const QByteArray dateref = "202605010000000" + QByteArray::number(n);
            tstockrow r = lot(ref.constData(), dateref.constData(), qty, 5);
            r.expireddate = expiry;
            in.push_back(r);
        }
        std::vector<tstockrow> rows;
        tfifoout out;
        out.qty = c.out;
        double left = c.out;
        for (const tstockrow &r : in) {
            tlot l;
            l.productid = r.productid;
            l.supplier = r.supplier;
            l.reference = r.reference;
            l.datereference = r.datereference;
            l.invvalue = r.invvalue;
            l.balance = r.invin;
            const double q = std::min(left, r.invin);
            if (q <= 0)
                break;
            out.uses.push_back({l, q, q * l.invvalue});
            left -= q;
        }
        if (!c.samewrite) {
            ledger->write(in);
            tfifolots taken;
            out = fifostockout(*ledger, taken, need(c.out), units);
            ASSERT_TRUE(out.ok());
        }
        tstockrow base = sale();
        base.expireddate = c.lineexpiry;
        if (c.samewrite)
            rows = in;
        appendstockrows(out, base, rows);
        ledger->write(rows);
        EXPECT_EQ(raw().value("select group_concat(concat(invout,':',ifnull(expireddate,'null')) order by id) from "
                              "inventory where transid='DOC' and invout>0"),
                  c.rows);
        EXPECT_EQ(raw().value("select group_concat(concat(e,':',b) order by e) from (select "
                              "ifnull(expireddate,'null') e,sum(invin-invout) b from inventory group by "
                              "expireddate having b<>0) t"),
                  c.byexpiry);
    }
}


// The save's read of its lots in the statement that locks its products: the
// same lots as the plain read, each with its expiry (a lot whose rows
// differ gives the earliest they carry) for the rows then written, which
// find their lots by their row; the lot table stays as its rows give it,
// and the products stay locked for the transaction.
TEST_F(StockTest, TheLockedReadOfTheLotsGivesTheirExpiryAndTheirRows)
{
    const QDate june(2027, 6, 30), december(2027, 12, 31);
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert ignore into product (id,name,defunit,isactive,category) values ('P1','One','PCS',1,0),"
               "('P9','Service','PCS',1,1)");
    raw().exec("set foreign_key_checks=1");
    tstockrow dated = lot("PI1", "2026050100000001", 480, 5);
    dated.expireddate = june;
    // an earlier sale of the dated lot that named its own expiry: the lot's rows differ
    tstockrow earlier = dated;
    earlier.transid = QStringLiteral("OLD");
    earlier.invin = 0;
    earlier.invout = 5;
    earlier.expireddate = december;
    earlier.transtype = stockcode::sales;
    ledger->write({dated, lot("PI2", "2026050100000002", 20, 7), earlier});
    ASSERT_EQ(raw().value("select group_concat(mixed order by reference) from stocklot"), "1,0");

    tstockplace p = place();
    p.taking = true;
    const auto plain = ledger->lots(p, QString());
    conn.executeDirect(QStringLiteral("start transaction"));
    // the statements the session has sent, this count among them
    auto sent = [this] {
        kit::SqlQuery q(QStringLiteral("sqlsent"), &conn);
        q.setSql(QStringLiteral("show session status like 'Questions'"));
        q.open();
        return q.field(1)->asFloat();
    };
    const double before = sent(), counted = sent();
    const auto read = ledger->locklotsof({QStringLiteral("P9"), QStringLiteral("P1")}, {QStringLiteral("P1")}, p);
    EXPECT_EQ(sent() - counted, (counted - before) + 1) << "the lock and the lots in one statement";
    ASSERT_EQ(read.size(), 1u);
    const std::vector<tlot> &lots = read.begin()->second;
    EXPECT_EQ(read.begin()->first.departement, QStringLiteral("WH"));
    ASSERT_EQ(lots.size(), plain.size());
    for (size_t i = 0; i < lots.size(); ++i) {
        EXPECT_EQ(lots[i].lotid, plain[i].lotid);
        EXPECT_DOUBLE_EQ(lots[i].balance, plain[i].balance);
        EXPECT_EQ(lots[i].reference, plain[i].reference);
    }
    {
        // both products are locked, the one without lots too
        ztest::RawConnection other(dbname());
        for (const char *id : {"P1", "P9"})
            EXPECT_ANY_THROW(other.exec(std::string("select id from product where id='") + id + "' for update nowait"))
                << id;
    }
    tfifolots taken;
    const tfifoout out = fifostockout(lots, taken, need(480), units);
    ASSERT_TRUE(out.ok());
    std::vector<tstockrow> rows;
    appendstockrows(out, sale(), rows);
    ledger->write(rows);
    conn.executeDirect(QStringLiteral("commit"));
    EXPECT_EQ(raw().value("select group_concat(concat(invout,':',ifnull(expireddate,'null')) order by id) from "
                          "inventory where transid='DOC'"),
              "475:2027-06-30,5:null");
    // the lot table as its rows give it
    const std::string lotsql = "select group_concat(concat_ws(':',reference,balance,rowcount,drawn,isopen,"
                               "ifnull(expireddate,'-'),mixed) order by reference) from stocklot";
    const std::string kept = raw().value(lotsql);
    EXPECT_EQ(kept, "PI1:0:3:480:0:2027-06-30:1,PI2:15:2:5:1:-:0");
    ledger->rebuildlots();
    EXPECT_EQ(raw().value(lotsql), kept);
}

// A lot whose first row names a later expiry than a row after it: the
// outgoing rows taken under the lock carry the earliest its rows name.
TEST_F(StockTest, TheLockedReadGivesALotWhoseRowsDifferTheEarliestExpiryTheyName)
{
    const QDate june(2027, 6, 30), december(2027, 12, 31);
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert ignore into product (id,name,defunit,isactive,category) values ('P1','One','PCS',1,0)");
    raw().exec("set foreign_key_checks=1");
    tstockrow dated = lot("PI1", "2026050100000001", 480, 5);
    dated.expireddate = december;
    tstockrow earlier = dated;
    earlier.transid = QStringLiteral("OLD");
    earlier.invin = 0;
    earlier.invout = 5;
    earlier.expireddate = june;
    earlier.transtype = stockcode::sales;
    ledger->write({dated, earlier});
    ASSERT_EQ(raw().value("select mixed from stocklot"), "1");
    tstockplace p = place();
    p.taking = true;
    conn.executeDirect(QStringLiteral("start transaction"));
    const auto read = ledger->locklotsof({QStringLiteral("P1")}, {QStringLiteral("P1")}, p);
    ASSERT_EQ(read.size(), 1u);
    tfifolots taken;
    const tfifoout out = fifostockout(read.begin()->second, taken, need(10), units);
    ASSERT_TRUE(out.ok());
    std::vector<tstockrow> rows;
    appendstockrows(out, sale(), rows);
    ledger->write(rows);
    conn.executeDirect(QStringLiteral("commit"));
    EXPECT_EQ(raw().value("select group_concat(concat(invout,':',ifnull(expireddate,'null')) order by id) from "
                          "inventory where transid='DOC'"),
              "10:2027-06-30");
}


// Rows written ahead of the lots (a new document's, before its products'
// lock) take the expiry of the lot they leave as the unlocked read of the
// lots gave it, without reading the lot's rows, unless those rows differ in
// it; the lots stay as they were, and the figures read meanwhile count none
// of the rows, till the write after keeps the lots from them (and writes
// a row more that it is given after them, as a reward taken under the
// lock). Rows written
// after an unlocked read without that step find their lot's expiry in the
// ledger, as before.
TEST_F(StockTest, RowsWrittenAheadTakeTheirLotsExpiryAsTheUnlockedReadGaveIt)
{
    const QDate june(2027, 6, 30), december(2027, 12, 31);
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert ignore into product (id,name,defunit,isactive,category) values ('P1','One','PCS',1,0)");
    raw().exec("set foreign_key_checks=1");
    const struct {
        const char *name;
        QDate lotexpiry;
        bool mixed;          // an earlier sale of the lot named December
        bool ahead;          // written ahead, then written
        int aheadstatements; // sent by the write ahead
        const char *expiry;  // of the rows taken
    } cases[] = {
        {"a dated lot", june, false, true, 1, "2027-06-30"},
        {"a dated lot whose rows differ in their expiry", june, true, true, 2, "2027-06-30"},
        {"an undated lot whose rows differ in their expiry", {}, true, true, 2, "2027-12-31"},
        {"an undated lot", {}, false, true, 1, "null"},
        {"written after an unlocked read alone", june, false, false, 0, "2027-06-30"},
    };
    auto sent = [this] {
        kit::SqlQuery q(QStringLiteral("sqlsent"), &conn);
        q.setSql(QStringLiteral("show session status like 'Questions'"));
        q.open();
        return q.field(1)->asFloat();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        raw().exec("delete from inventory");
        raw().exec("delete from stocklot");
        tstockrow dated = lot("PI1", "2026050100000001", 480, 5);
        dated.expireddate = c.lotexpiry;
        std::vector<tstockrow> in{dated};
        if (c.mixed) {
            tstockrow earlier = dated;
            earlier.transid = QStringLiteral("OLD");
            earlier.invin = 0;
            earlier.invout = 5;
            earlier.expireddate = december;
            earlier.transtype = stockcode::sales;
            in.push_back(earlier);
        }
        ledger->write(in);
        const double held = c.mixed ? 475 : 480;
        tstockplace p = place();
        p.taking = true;
        auto lotsheld = [&] {
            const auto read = ledger->lotsof({QStringLiteral("P1")}, p);
            return read.empty() ? 0.0 : read.begin()->second.at(0).balance;
        };
        const auto read = ledger->lotsof({QStringLiteral("P1")}, p);
        ASSERT_EQ(read.size(), 1u);
        tfifolots taken;
        const tfifoout out = fifostockout(read.begin()->second, taken, need(24), units);
        ASSERT_TRUE(out.ok());
        std::vector<tstockrow> rows;
        appendstockrows(out, sale(), rows);
        conn.executeDirect(QStringLiteral("start transaction"));
        if (c.ahead) {
            const double before = sent(), counted = sent();
            ledger->writeahead(rows);
            EXPECT_EQ(sent() - counted, (counted - before) + c.aheadstatements);
            EXPECT_EQ(raw().value("select count(*) from inventory where transid='DOC'"), "0")
                << "the transaction's own till it commits";
            EXPECT_DOUBLE_EQ(lotsheld(), held) << "the rows written ahead counted";
        }
        if (c.ahead) {
            tstockrow reward = rows.front();
            reward.invout = 1;
            reward.transtype = stockcode::salesreward;
            rows.push_back(reward);
        }
        ledger->write(rows);
        const double gone = c.ahead ? 25 : 24;
        EXPECT_DOUBLE_EQ(lotsheld(), held) << "the document's own rows left out";
        conn.executeDirect(QStringLiteral("commit"));
        EXPECT_EQ(raw().value("select group_concat(concat(invout,':',ifnull(expireddate,'null')) order by id) from "
                              "inventory where transid='DOC'"),
                  std::string("24:") + c.expiry + (c.ahead ? std::string(",1:") + c.expiry : std::string()));
        EXPECT_EQ(raw().value("select concat(round(balance),':',rowcount) from stocklot"),
                  QString::number(held - gone).toStdString() + ':' + std::to_string(in.size() + rows.size()));
    }
}

} // namespace
