// The serial numbers a document may pick from, read over the lots that
// hold stock: the same groups as every ledger row of the location summed
// by serial number and expiry date, as of the document's moment, without
// its own rows and the rows the switches leave out; those a purchase
// return may send back, as of the end of its day.
#include "ledger/stock/serialstock.h"
#include "ledger/stock/stockledger.h"
#include "inventory/engine/inventoryadjust.h"
#include "inventory/engine/inventorymoving.h"
#include "inventory/engine/inventoryout.h"
#include "inventory/engine/productassemble.h"
#include "inventory/engine/productdisassemble.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "tests/inventory/planreads.h"
#include "support/ledgerchecks.h"
#include "tests/inventory/stockdocfixture.h"

#include <regex>

namespace {

QString Q(const char *t) { return QString::fromLatin1(t); }

struct tplace {
    const char *at;  // the document's moment
    const char *own; // its number
    bool noorders;   // sales orders do not take stock
};

class SerialStock : public ztest::StockDocDb {
protected:
    // One ledger row of product A; the lot is the row's reference.
    void row(const char *transid, const char *at, const char *sn, const char *expiry, double in, double out,
             double value, const char *ref, int code, const char *departement = "WH", int empty = 0)
    {
        raw().exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                               "snproduct,expireddate,invin,invout,invvalue,reference,datereference,transtype,memo,"
                               "usercreate,useredit,isempty) values ('") +
                   transid + "','" + at + "','HO','" + departement + "','S1','A','" + sn + "'," +
                   (expiry ? std::string("'") + expiry + "'" : std::string("null")) + "," + std::to_string(in) + "," +
                   std::to_string(out) + "," + std::to_string(value) + ",'" + ref + "','" + ref + "01'," +
                   std::to_string(code) + ",'','t',''," + std::to_string(empty) + ")");
    }
    void setplace(kit::SqlQuery &q, const tplace &p, const char *sn = nullptr)
    {
        q.setParam(Q("pproductid"), Q("A"));
        q.setParam(Q("pdivisionid"), Q("HO"));
        q.setParam(Q("pdepartementid"), Q("WH"));
        q.setParam(Q("pdate"), stockdatekey(QDateTime::fromString(Q(p.at), Q("yyyy-MM-dd HH:mm:ss"))));
        q.setParam(Q("ptransid"), Q(p.own));
        if (sn)
            q.setParam(Q("psn"), Q(sn));
    }
    static QString exclusion(const tplace &p) { return stockexclusion(!p.noorders, false); }
    std::string read(const QString &sql, const tplace &p, const char *sn = nullptr)
    {
        kit::SqlQuery q(Q("sqlSerialNumber"), &conn);
        q.setSql(sql);
        setplace(q, p, sn);
        q.open();
        std::string out;
        for (q.first(); !q.eof(); q.next()) {
            for (kit::Field *f : q.fields()) {
                const QString v = f->isNull()                     ? Q("-")
                                  : f->name() == Q("expireddate") ? f->asDate().toString(Q("yyyyMMdd"))
                                  : f->name() == Q("snproduct")   ? f->asString()
                                                                  : QString::number(f->asFloat());
                out += v.toStdString() + (f == q.fields().back() ? "" : "/");
            }
            out += " ";
        }
        return out;
    }
    // Every ledger row of the location summed, as the lists read it before.
    QString ledgersql(const tplace &p, bool value)
    {
        const QString x = exclusion(p);
        return Q("select snproduct,expireddate,") + (value ? Q("invvalue,") : QString()) +
               Q("sum(invin-invout) as balance from inventory where productid=:pproductid and snproduct<>'' and "
                 "division=:pdivisionid and departement=:pdepartementid and "
                 "date_format(transdate,'%Y/%m/%d%H%i%s')<=:pdate and transid<>:ptransid and isempty=0 ") +
               (x.isEmpty() ? QString() : Q(" and ") + x) + Q(" group by snproduct,expireddate") +
               (value ? Q(",invvalue") : QString()) + Q(" having balance>0.0001 order by expireddate,snproduct") +
               (value ? Q(",invvalue") : QString());
    }
    void SetUp() override
    {
        StockDocDb::SetUp();
        // SN1: 3 in, 1 out, 2 out after the document: closed now, 2 at its moment
        row("PUR1", "2026-05-01 08:00:00", "SN1", "2027-01-01", 3, 0, 5, "PUR1", 1);
        row("SAL1", "2026-05-03 08:00:00", "SN1", "2027-01-01", 0, 1, 5, "PUR1", 3);
        row("SAL3", "2026-05-20 08:00:00", "SN1", "2027-01-01", 0, 2, 5, "PUR1", 3);
        // SN2: sold out, then bought again with a later expiry
        row("PUR2", "2026-05-02 08:00:00", "SN2", "2026-12-01", 2, 0, 6, "PUR2", 1);
        row("SAL2", "2026-05-04 08:00:00", "SN2", "2026-12-01", 0, 2, 6, "PUR2", 3);
        row("PUR3", "2026-05-05 08:00:00", "SN2", "2027-03-01", 1, 0, 7, "PUR3", 1);
        // SN3: drawn to nothing by the document itself
        row("PUR4", "2026-05-06 08:00:00", "SN3", nullptr, 1, 0, 4, "PUR4", 1);
        row("OWN", "2026-05-07 08:00:00", "SN3", nullptr, 0, 1, 4, "PUR4", 21);
        // SN4: one of two held by a sales order
        row("PUR5", "2026-05-08 08:00:00", "SN4", "2027-02-01", 2, 0, 5, "PUR5", 1);
        row("ORD1", "2026-05-08 09:00:00", "SN4", "2027-02-01", 0, 1, 5, "PUR5", 10);
        // SN5: bought after the document; SN6 marked empty; SN7 at another departement
        row("PUR6", "2026-05-20 08:00:00", "SN5", nullptr, 1, 0, 5, "PUR6", 1);
        row("PUR7", "2026-05-02 08:00:00", "SN6", nullptr, 5, 0, 5, "PUR7", 1, "WH", 1);
        row("PUR8", "2026-05-02 08:00:00", "SN7", nullptr, 5, 0, 5, "PUR8", 1, "SHOP");
        // SN8: two lots of one expiry at two values
        row("PUR9", "2026-05-02 08:00:00", "SN8", "2027-04-01", 1, 0, 5, "PUR9", 1);
        row("PURA", "2026-05-03 08:00:00", "SN8", "2027-04-01", 1, 0, 8, "PURA", 1);
        // goods without a serial number are no part of the lists
        lot("A", "PURB", "2026050100000009", 10, 5);
    }
};

TEST_F(SerialStock, TheListsGiveWhatEveryLedgerRowOfTheLocationSums)
{
    const tplace places[] = {
        {"2026-05-10 12:00:00", "OWN", false}, // the document's rows left out: SN3 is there again
        {"2026-05-10 12:00:00", "OTHER", false}, {"2026-05-10 12:00:00", "OWN", true}, // the order's piece is back
        {"2026-05-30 12:00:00", "", false},                                            // after every row
        {"2026-05-03 08:00:00", "", false},                                            // to the second: SAL1 counts
        {"2026-04-01 00:00:00", "", false},                                            // before every row
    };
    for (const tplace &p : places) {
        SCOPED_TRACE(std::string(p.at) + " " + p.own + (p.noorders ? " without orders" : ""));
        for (bool value : {false, true}) {
            const std::string lots =
                read(serialstocksql(exclusion(p), value ? tserialgroup::expiryvalue : tserialgroup::expiry), p);
            EXPECT_EQ(lots, read(ledgersql(p, value), p)) << value;
        }
    }
    // what the first place lists
    EXPECT_EQ(read(serialstocksql({}, tserialgroup::expiryvalue), places[0]),
              "SN3/-/4/1 SN1/20270101/5/2 SN4/20270201/5/1 SN2/20270301/7/1 SN8/20270401/5/1 SN8/20270401/8/1 ");
    EXPECT_EQ(read(serialstocksql({}, tserialgroup::expiry), places[0]),
              "SN3/-/1 SN1/20270101/2 SN4/20270201/1 SN2/20270301/1 SN8/20270401/2 ");
}

// A lot that holds nothing adds nothing, even where its rows carry other
// expiry dates than its incoming row; one serial number's expiry dates
// come from the lots that hold it, so one bought again after it was sold
// out shows the expiry of the lot it is in.
TEST_F(SerialStock, ALotThatHoldsNothingListsNothing)
{
    // its sold rows are written as older databases hold them, without their lot's expiry
    ztest::allowoutgoingwithoutexpiry();
    row("PURC", "2026-05-02 08:00:00", "SN9", "2027-05-01", 2, 0, 5, "PURC", 1);
    row("SALC", "2026-05-03 08:00:00", "SN9", nullptr, 0, 2, 5, "PURC", 3);
    const tplace p{"2026-05-10 12:00:00", "", false};
    // summed over every row, SN9 seemed to hold 2 of its expiry
    EXPECT_NE(read(ledgersql(p, false), p).find("SN9/20270501/2"), std::string::npos);
    EXPECT_EQ(read(serialstocksql({}, tserialgroup::expiry), p).find("SN9"), std::string::npos);

    const struct {
        const char *sn;
        const char *own;
        std::string expect;
    } cases[] = {
        {"SN2", "", "20270301/1 "},
        {"SN1", "", "20270101/2 "},
        {"SN3", "", ""},
        {"SN3", "OWN", "-/1 "},
        {"SN8", "", "20270401/2 "},
        {"SN9", "", ""},
        {"SN6", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.sn) + " " + c.own);
        const tplace at{"2026-05-10 12:00:00", c.own, false};
        EXPECT_EQ(read(serialexpirysql({}), at, c.sn), c.expect);
    }
}

// With a long history of sold serial numbers the lists read the lots that
// hold stock through their indexes: no scan of the ledger or the lot table,
// no step reading a thousand rows.
TEST_F(SerialStock, AHistoryOfSoldSerialNumbersIsNotRead)
{
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,"
               "invin,invout,invvalue,reference,datereference,transtype,isempty) select concat('H',seq),"
               "'2026-01-01 08:00:00','HO','WH','S1','A',concat('OLD',(seq+1) div 2),if(seq%2,1,0),if(seq%2,0,1),5,"
               "concat('HP',(seq+1) div 2),'2026010100000001',if(seq%2,1,3),0 from seq_1_to_6000");
    raw().exec("analyze table inventory, stocklot");
    const tplace p{"2026-05-10 12:00:00", "OWN", false};
    EXPECT_EQ(read(serialstocksql({}, tserialgroup::expiry), p),
              "SN3/-/1 SN1/20270101/2 SN4/20270201/1 SN2/20270301/1 SN8/20270401/2 ");
    const std::pair<QString, const char *> sqls[] = {
        {serialstocksql(stockexclusion(false, true), tserialgroup::expiryvalue), nullptr},
        {serialexpirysql({}), "SN1"}};
    for (const auto &[sql, sn] : sqls) {
        kit::SqlQuery q(Q("sqlSerialNumber"), &conn);
        q.setSql(sql);
        setplace(q, p, sn);
        const std::string text = q.statementText().toStdString();
        SCOPED_TRACE(text);
        const std::vector<std::string> plan = raw().column("explain format=json " + text);
        ASSERT_EQ(plan.size(), 1u);
        int steps = 0;
        for (const char *table : {"inventory", "stocklot"}) {
            const std::regex step(std::string(R"re("table_name": ")re") + table +
                                  R"re("[^{}]*?"access_type": "(\w+)"[^{}]*?"rows": (\d+))re");
            for (auto it = std::sregex_iterator(plan[0].begin(), plan[0].end(), step); it != std::sregex_iterator();
                 ++it, ++steps) {
                EXPECT_NE((*it)[1], "ALL") << table;
                EXPECT_NE((*it)[1], "index") << table;
                EXPECT_LT(std::stol((*it)[2]), 1000) << table;
            }
        }
        EXPECT_GE(steps, 3);
        // those with a row filter too, which the pattern above passes over
        for (const ztest::tplanstep &s : ztest::planstepsof(plan[0])) {
            EXPECT_NE(s.access, "ALL") << s.table;
            EXPECT_NE(s.access, "index") << s.table;
            EXPECT_LT(s.rows, 1000) << s.table << " " << s.access;
        }
    }
}

// A purchase return's list: every movement code counted up to the end of
// its day, goods without a serial number too, the document's own rows left
// out; of one invoice's lots or of every lot of the location.
class ReturnSerials : public SerialStock {
protected:
    struct tday {
        const char *day; // "yyyy/MM/dd"
        const char *own;
        const char *ref; // empty: every lot
    };
    std::string read(const QString &sql, const tday &d)
    {
        kit::SqlQuery q(Q("sqlSerialNumber"), &conn);
        q.setSql(sql);
        q.setParam(Q("pproductid"), Q("A"));
        q.setParam(Q("pdivisionid"), Q("HO"));
        q.setParam(Q("pdepartementid"), Q("WH"));
        q.setParam(Q("pdate"), Q(d.day));
        q.setParam(Q("ptransid"), Q(d.own));
        if (*d.ref)
            q.setParam(Q("pref"), Q(d.ref));
        q.open();
        std::string out;
        for (q.first(); !q.eof(); q.next())
            out += (q.fieldByName(Q("snproduct"))->asString() + u'/' +
                    q.fieldByName(Q("expireddate"))->asDate().toString(Q("yyyyMMdd")) + u'/' +
                    QString::number(q.fieldByName(Q("balance"))->asFloat()) + u' ')
                       .toStdString();
        return out;
    }
    // Every ledger row of the location summed, as the return read it before.
    static QString ledgersql(bool oneref)
    {
        return Q("SELECT snproduct, expireddate, sum(invin-invout) as balance FROM inventory where "
                 "productid=:pproductid and division=:pdivisionid and departement=:pdepartementid and "
                 "date_format(transdate,'%Y/%m/%d')<=:pdate and transid<>:ptransid") +
               (oneref ? Q(" and reference=:pref") : QString()) +
               Q(" and isempty=0 group by snproduct,expireddate having sum(invin-invout)>0 order by "
                 "expireddate, snproduct");
    }
    void SetUp() override
    {
        SerialStock::SetUp();
        // a lot below 0 takes its part off SN8's group; a lot bought later
        // in the day of the cut counts
        row("SALN", "2026-05-04 08:00:00", "SN8", "2027-04-01", 0, 1, 5, "NEG", 3);
        row("PURD", "2026-05-10 23:30:00", "SN1", "2027-01-01", 2, 0, 5, "PURD", 1);
    }
};

TEST_F(ReturnSerials, TheListGivesWhatEveryLedgerRowOfTheLocationSumsOnItsDay)
{
    // its sold rows are written as older databases hold them, without their lot's expiry
    ztest::allowoutgoingwithoutexpiry();
    const tday days[] = {
        {"2026/05/10", "OWN", ""}, {"2026/05/10", "", ""},   {"2026/05/03", "", ""}, {"2026/04/30", "", ""},
        {"2026/05/30", "", ""},    {"2026/05/10", "", "PUR1"}, {"2026/05/10", "OWN", "PUR4"},
        {"2026/05/10", "", "PURB"}, {"2026/05/10", "", "NEG"}, {"2026/05/19", "", "PUR1"},
    };
    for (const tday &d : days) {
        SCOPED_TRACE(std::string(d.day) + " own " + d.own + " lot " + d.ref);
        EXPECT_EQ(read(serialreturnsql(*d.ref), d), read(ledgersql(*d.ref), d));
    }
    // what the first lists: the return's own draw on SN3 is back, the
    // goods without a serial number and the order's piece are there
    EXPECT_EQ(read(serialreturnsql(false), days[0]),
              "//10 SN3//1 SN1/20270101/4 SN4/20270201/1 SN2/20270301/1 SN8/20270401/1 ");
    EXPECT_EQ(read(serialreturnsql(true), days[5]), "SN1/20270101/2 ");

    // a lot at 0 whose rows carry another expiry date than its incoming row
    // holds nothing (summed over every row it seemed to hold 2)
    row("PURC", "2026-05-02 08:00:00", "SN9", "2027-05-01", 2, 0, 5, "PURC", 1);
    row("SALC", "2026-05-03 08:00:00", "SN9", nullptr, 0, 2, 5, "PURC", 3);
    EXPECT_NE(read(ledgersql(false), days[1]).find("SN9"), std::string::npos);
    EXPECT_EQ(read(serialreturnsql(false), days[1]).find("SN9"), std::string::npos);
}

// On a long history of sold serial numbers the list reads the lots that
// count through the lot table's indexes and only their rows: no scan, no
// step over the ledger's or the lot table's history.
TEST_F(ReturnSerials, AHistoryOfSoldSerialNumbersIsNotRead)
{
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,"
               "invin,invout,invvalue,reference,datereference,transtype,isempty) select concat('H',seq),"
               "'2026-01-01 08:00:00','HO','WH','S1','A',concat('OLD',(seq+1) div 2),if(seq%2,1,0),if(seq%2,0,1),5,"
               "concat('HP',(seq+1) div 2),'2026010100000001',if(seq%2,1,3),0 from seq_1_to_6000");
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,"
               "invin,invout,invvalue,reference,datereference,transtype,isempty) select concat('O',seq),"
               "'2026-01-01 08:00:00','HO','WH','S1',concat('X',seq%500),'',1,0,5,concat('O',seq),"
               "'2026010100000001',1,0 from seq_1_to_30000");
    raw().exec("analyze table inventory, stocklot");
    for (bool oneref : {false, true}) {
        SCOPED_TRACE(oneref);
        const tday d{"2026/05/10", "OWN", oneref ? "PUR1" : ""};
        EXPECT_EQ(read(serialreturnsql(oneref), d), read(ledgersql(oneref), d));
        kit::SqlQuery q(Q("sqlSerialNumber"), &conn);
        q.setSql(serialreturnsql(oneref));
        q.setParam(Q("pproductid"), Q("A"));
        q.setParam(Q("pdivisionid"), Q("HO"));
        q.setParam(Q("pdepartementid"), Q("WH"));
        q.setParam(Q("pdate"), Q(d.day));
        q.setParam(Q("ptransid"), Q(d.own));
        if (oneref)
            q.setParam(Q("pref"), Q(d.ref));
        const std::string text = q.statementText().toStdString();
        SCOPED_TRACE(text);
        const std::vector<ztest::tplanstep> plan = ztest::stockplan(raw(), text);
        EXPECT_GE(plan.size(), 4u);
        for (const ztest::tplanstep &s : plan) {
            SCOPED_TRACE(s.table + " " + s.access);
            EXPECT_NE(s.access, "ALL");
            EXPECT_NE(s.access, "index");
            EXPECT_LT(s.rows, 1000);
        }
    }
}

// The stock documents' serial lists read the same reader: a serial number
// sold out by a row without its expiry date (SN9) is no longer offered,
// and the one bought again after it was sold out (SN2) shows the lot it
// is in.
class SerialLists : public SerialStock {
protected:
    void SetUp() override
    {
        ztest::StockDocDb::SetUp();
        usesnproduct = true;
        rights[Q("020010")] = true;
        row("PUR1", "2026-05-01 08:00:00", "SN1", "2027-01-01", 3, 0, 5, "PUR1", 1);
        row("PUR2", "2026-05-01 08:00:00", "SN2", "2026-10-01", 2, 0, 6, "PUR2", 1);
        row("SAL2", "2026-05-02 08:00:00", "SN2", "2026-10-01", 0, 2, 6, "PUR2", 3);
        row("PUR3", "2026-05-04 08:00:00", "SN2", "2027-03-01", 1, 0, 7, "PUR3", 1);
        row("PURC", "2026-05-02 08:00:00", "SN9", "2026-09-01", 2, 0, 5, "PURC", 1);
        row("SALC", "2026-05-03 08:00:00", "SN9", nullptr, 0, 2, 5, "PURC", 3);
    }
    static std::string list(kit::DataSet &q)
    {
        std::string out;
        for (q.first(); !q.eof(); q.next())
            out += q.fieldByName(Q("snproduct"))->asString().toStdString() + "/" +
                   q.fieldByName(Q("expireddate"))->asDate().toString(Q("yyyyMMdd")).toStdString() + "/" +
                   QString::number(q.fieldByName(Q("balance"))->asFloat()).toStdString() + " ";
        return out;
    }
    static std::string text(kit::DataSet *d, const char *f) { return d->fieldByName(Q(f))->asString().toStdString(); }
};

TEST_F(SerialLists, EachStockDocumentOffersTheSerialNumbersItsLotsHold)
{
    // its sold rows are written as older databases hold them, without their lot's expiry
    ztest::allowoutgoingwithoutexpiry();
    const std::string held = "SN1/20270101/3 SN2/20270301/1 ";
    {
        SCOPED_TRACE("stock issue");
        auto &m = open<tinventoryoutmodule>(inventoryoutmode);
        m.openlists();
        m.newdocument();
        ASSERT_EQ(m.choosedivision(Q("HO")), tdocentry::ok);
        m.newline();
        QString code = Q("A");
        ASSERT_EQ(m.checkproduct(code), tdocentry::ok);
        m.sqlinventoryoutdetail->fieldByName(Q("productid"))->setAsString(code);
        ASSERT_EQ(m.enterproduct(code), tdocentry::ok);
        EXPECT_EQ(text(m.sqlinventoryoutdetail, "snproduct"), "SN1");
        m.showsnlist();
        EXPECT_EQ(list(*m.sqlSerialNumber), held);
    }
    {
        SCOPED_TRACE("assembly");
        auto &m = open<tproductassemblemodule>(productassemblemode);
        m.openlists();
        m.newdocument();
        ASSERT_EQ(m.choosedivision(Q("HO")), tdocentry::ok);
        m.newline();
        QString code = Q("A");
        ASSERT_EQ(m.checkcomponent(code), tdocentry::ok);
        ASSERT_EQ(m.entercomponent(code), tdocentry::ok);
        EXPECT_EQ(text(m.sqlassembledetail, "snproduct"), "SN1");
        m.showsnlist();
        EXPECT_EQ(list(*m.sqlSerialNumber), held);
    }
    {
        SCOPED_TRACE("disassembly");
        auto &m = open<tproductdisassemblemodule>(productdisassemblemode);
        m.openlists();
        m.newdocument();
        ASSERT_EQ(m.choosedivision(Q("HO")), tdocentry::ok);
        ASSERT_EQ(m.entergroup(Q("A")), tdocentry::ok);
        EXPECT_EQ(text(m.sqlproductdisassemble, "snproduct"), "SN1");
        EXPECT_EQ(list(*m.sqlSerialNumber), held);
    }
    {
        SCOPED_TRACE("move");
        auto &m = open<tinventorymovingmodule>(inventorymovingmode);
        m.openlists();
        m.newdocument();
        ASSERT_EQ(m.choosedivision(Q("HO")), tdocentry::ok);
        m.sqlinventorymoving->fieldByName(Q("fromdepartement"))->setAsString(Q("WH"));
        kit::DataSet *d = m.sqlinventorymovingdetail;
        d->append();
        QString code = Q("A");
        ASSERT_EQ(m.checkproduct(code), tdocentry::ok);
        d->fieldByName(Q("productid"))->setAsString(code);
        ASSERT_EQ(m.enterproduct(code), tdocentry::ok);
        EXPECT_EQ(m.serials().join(u' ').toStdString(), "SN1 SN2");
        d->fieldByName(Q("snproduct"))->setAsString(Q("SN2"));
        ASSERT_EQ(m.entersn(Q("SN2")), tdocentry::ok);
        EXPECT_EQ(d->fieldByName(Q("expireddate"))->asDate(), QDate(2027, 3, 1));
    }
    {
        SCOPED_TRACE("adjustment");
        auto &m = open<tinventoryadjustmodule>(inventoryadjustmode);
        m.openlists();
        m.newdocument();
        ASSERT_TRUE(m.choosedivision(Q("HO")));
        m.choosedepartement(Q("WH"));
        kit::DataSet *d = m.sqlinventoryadjustdetail;
        d->append();
        ASSERT_TRUE(d->fieldByName(Q("productid"))->enterValue(Q("A")));
        // the emptied lot's earlier expiry counted 0 for SN2 before
        ASSERT_TRUE(d->fieldByName(Q("snproduct"))->enterValue(Q("SN2")));
        EXPECT_EQ(d->fieldByName(Q("recorded"))->asFloat(), 1);
        EXPECT_EQ(d->fieldByName(Q("expireddate"))->asDate(), QDate(2027, 3, 1));
        ASSERT_TRUE(d->fieldByName(Q("snproduct"))->enterValue(Q("SN9")));
        EXPECT_EQ(d->fieldByName(Q("recorded"))->asFloat(), 0);
    }
}

} // namespace
