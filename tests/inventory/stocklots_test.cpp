// The stock ledger's lot table: after every kind of document the ledger
// writes, re-writes, removes or gives back, each lot's row holds what its
// ledger rows add up to, and the figures read through it (stock on hand,
// the lots FIFO takes, serial numbers) are the ones summed over every
// ledger row.
#include "admin/upgradesteps.h"
#include "app/companyconnection.h"
#include "app/helpers.h"
#include "ledger/stock/fifostock.h"
#include "ledger/stock/stocklots.h"
#include "ledger/stock/stockledger.h"
#include "kit/db/mysqlconnection.h"
#include "support/ledgerchecks.h"
#include "support/templatedb.h"

#include <cmath>
#include <functional>
#include <map>

namespace {

const QDateTime day0(QDate(2026, 5, 1), QTime(9, 0, 0));

std::string s(const QString &t) { return t.toStdString(); }

class StockLotsTest : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        ztest::opencompany(conn, dbname());
        ledger = std::make_unique<tstockledger>(conn);
        units = {{QStringLiteral("PCS"), 1, {}, {}}};
    }
    void TearDown() override
    {
        ledger.reset();
        conn.close();
        CompanyDbTest::TearDown();
    }

    static tstockrow row(const QString &doc, const QDateTime &at, const QString &division, const QString &dep,
                         const QString &product, int code)
    {
        tstockrow r;
        r.transid = doc;
        r.transdate = at;
        r.division = division;
        r.departement = dep;
        r.productid = product;
        r.transtype = code;
        return r;
    }
    // A lot coming in.
    tstockrow in(const QString &doc, const QDateTime &at, const QString &product, double qty, double value,
                 int code = stockcode::purchase, const QString &sn = {}, const QString &division = QStringLiteral("HO"),
                 const QString &dep = QStringLiteral("WH"))
    {
        tstockrow r = row(doc, at, division, dep, product, code);
        r.supplier = QStringLiteral("S1");
        r.snproduct = sn;
        r.invin = qty;
        r.invvalue = value;
        r.reference = doc;
        r.datereference = lotdatereference(at);
        return r;
    }
    // Goods out first in, first out, as a document saved at `at` takes
    // them (its own earlier rows left out).
    std::vector<tstockrow> out(const QString &doc, const QDateTime &at, const QString &product, double qty,
                               int code = stockcode::sales, const QString &division = QStringLiteral("HO"),
                               const QString &dep = QStringLiteral("WH"), const QString &sn = {},
                               tfifoout *used = nullptr)
    {
        tfifoneed n;
        n.place = {product, division, dep, at, doc, QString()};
        n.snproduct = sn;
        n.unit = n.defunit = QStringLiteral("PCS");
        n.qty = qty;
        n.lock = true;
        tfifolots taken;
        const tfifoout o = fifostockout(*ledger, taken, n, units);
        EXPECT_TRUE(o.ok()) << s(doc) << " " << s(product) << " " << qty;
        std::vector<tstockrow> rows;
        tstockrow base = row(doc, at, division, dep, product, code);
        base.snproduct = sn;
        appendstockrows(o, base, rows);
        if (used)
            *used = o;
        return rows;
    }
    void save(const QString &doc, const std::vector<tstockrow> &rows) { ledger->replace(doc, rows); }

    // The lot table against the lots summed from the ledger rows.
    void expecttableright()
    {
        using key = std::string;
        struct lotsum {
            double balance = 0, ordered = 0, received = 0, invvalue = 0, drawn = 0;
            long consigned = 0, rows = 0, isopen = 0, mixed = 0;
            std::string firstdate, lastdate, expireddate;
        };
        auto read = [this](const std::string &sql) {
            std::map<key, lotsum> m;
            for (const std::string &line : raw().column(sql)) {
                QStringList f = QString::fromStdString(line).split(u'|');
                lotsum l;
                l.balance = f[7].toDouble();
                l.ordered = f[8].toDouble();
                l.received = f[9].toDouble();
                l.consigned = f[10].toLong();
                l.rows = f[11].toLong();
                l.invvalue = f[12].toDouble();
                l.firstdate = s(f[13]);
                l.lastdate = s(f[14]);
                l.isopen = f[15].toLong();
                l.drawn = f[16].toDouble();
                l.expireddate = s(f[17]);
                l.mixed = f[18].toLong();
                m[s(f.mid(0, 7).join(u'/'))] = l;
            }
            return m;
        };
        const std::string cols = "concat_ws('|',productid,division,departement,snproduct,supplier,reference,"
                                 "datereference,balance,ordered,received,consigned,rowcount,invvalue,"
                                 "coalesce(firstdate,''),coalesce(lastdate,''),isopen,drawn,coalesce(expireddate,''),"
                                 "mixed)";
        const std::map<key, lotsum> table = read("select " + cols + " from stocklot");
        // the lots as the upgrade fills them from the rows
        raw().exec("create temporary table ledgerlots like stocklot");
        raw().exec(std::string("insert into ledgerlots (") + stocklots::columns() + ") " +
                   stocklots::fillselectsql().toStdString());
        const std::map<key, lotsum> ledgerlots = read("select " + cols + " from ledgerlots");
        raw().exec("drop temporary table ledgerlots");
        ASSERT_EQ(table.size(), ledgerlots.size());
        for (const auto &[k, want] : ledgerlots) {
            SCOPED_TRACE(k);
            const auto got = table.find(k);
            ASSERT_NE(got, table.end());
            EXPECT_NEAR(got->second.balance, want.balance, 1e-9);
            EXPECT_NEAR(got->second.ordered, want.ordered, 1e-9);
            EXPECT_NEAR(got->second.received, want.received, 1e-9);
            EXPECT_EQ(got->second.consigned, want.consigned);
            EXPECT_EQ(got->second.rows, want.rows);
            EXPECT_EQ(got->second.isopen, want.isopen);
            EXPECT_DOUBLE_EQ(got->second.invvalue, want.invvalue);
            EXPECT_EQ(got->second.firstdate, want.firstdate);
            EXPECT_GE(got->second.lastdate, want.lastdate);
            EXPECT_NEAR(got->second.drawn, want.drawn, 1e-9);
            // a lot stays mixed when the row that made it so goes; one kept
            // alike is alike in its rows and has their expiry
            EXPECT_GE(got->second.mixed, want.mixed);
            if (got->second.mixed == 0)
                EXPECT_EQ(got->second.expireddate, want.expireddate);
        }
        // what others drew from each document's layers, as kept and as
        // summed over the rows
        QStringList references;
        for (const std::string &r : raw().column("select distinct reference from inventory"))
            references << QString::fromStdString(r);
        EXPECT_EQ(drawntext(ledger->drawnkept(references)),
                  drawntext(ledger->drawnfrom(references, {stockcode::consignin, stockcode::consignreturn})));
        EXPECT_TRUE(ledger->verifydrawn().empty());
    }

    static std::string drawntext(const std::map<QString, std::vector<tstockledger::tlayerdraw>> &drawn)
    {
        std::map<std::string, double> sums;
        for (const auto &[reference, draws] : drawn)
            for (const tstockledger::tlayerdraw &w : draws)
                sums[s(reference + u'/' + w.productid + u'/' + w.division + u'/' + w.departement + u'/' +
                       w.snproduct + u'/' + w.datereference)] += w.qty;
        std::string t;
        for (const auto &[k, qty] : sums)
            if (std::abs(qty) > 1e-9)
                t += k + '=' + std::to_string(qty) + ';';
        return t;
    }

    static std::string lotstext(const std::vector<tlot> &lots)
    {
        std::string t;
        for (const tlot &l : lots)
            t += s(l.productid + u'/' + l.snproduct + u'/' + l.supplier + u'/' + l.reference + u'/' + l.datereference +
                   u'/' + QString::number(l.balance, 'g', 12) + u'/' + QString::number(l.invvalue, 'g', 12) + u'/' +
                   QString::number(l.consigned)) +
                 ";";
        return t;
    }

    // Every figure through the lot table against the same figure summed
    // over the ledger rows, at several moments, with and without a
    // document's own rows, under each choice of the company switches.
    void expectfiguresunchanged(const QStringList &owners)
    {
        const QStringList products{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")};
        const std::vector<std::pair<QString, QString>> places{
            {QStringLiteral("HO"), QStringLiteral("WH")}, {QStringLiteral("HO"), QStringLiteral("ST")},
            {QStringLiteral("BR"), QStringLiteral("WH")}};
        for (const QDateTime &at : {day0.addDays(2), day0.addDays(5), day0.addDays(30)})
            for (const QString &own : owners)
                for (int sw = 0; sw < 4; ++sw)
                    for (const auto &[division, dep] : places) {
                        tstockplace p{QString(), division, dep, at, own, stockexclusion(sw & 1, sw & 2)};
                        SCOPED_TRACE(s(division + u'/' + dep + u' ' + at.toString(Qt::ISODate) + QStringLiteral(" own ") + own +
                                       QStringLiteral(" switches ") + p.exclusion));
                        const auto got = ledger->lotsof(products, p);
                        const auto want = ledger->ledgerlotsof(products, p);
                        ASSERT_EQ(got.size(), want.size());
                        for (const auto &[k, lots] : want) {
                            const auto g = got.find(k);
                            ASSERT_NE(g, got.end()) << s(k.productid + u'/' + k.departement + u'/' + k.snproduct);
                            EXPECT_EQ(lotstext(g->second), lotstext(lots));
                        }
                        for (const QString &product : products) {
                            p.productid = product;
                            EXPECT_NEAR(ledger->onhand(p), ledger->ledgeronhand(p), 1e-9) << s(product);
                            EXPECT_EQ(lotstext(ledger->lots(p, QString())), lotstext(ledger->ledgerlots(p, QString())))
                                << s(product);
                            EXPECT_EQ(ledger->serials(p), ledger->ledgerserials(p)) << s(product);
                        }
                    }
    }

    kit::tmysqlconnection conn;
    std::unique_ptr<tstockledger> ledger;
    UnitList units;
};

TEST_F(StockLotsTest, TheLotTableFollowsEveryDocumentAndTheFiguresStayTheSame)
{
    // its documents take lots below nothing on purpose, to follow the table there
    ztest::allowlotsbelownothing();
    auto at = [](int days, int hours = 0) { return day0.addDays(days).addSecs(hours * 3600); };
    auto joined = [](std::vector<tstockrow> a, const std::vector<tstockrow> &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // What moving goods writes: out of one place, into the other with the
    // lots' identity and value.
    auto move = [this](const QString &doc, const QDateTime &when, const QString &product, double qty,
                       const QString &todivision, const QString &todep) {
        tfifoout used;
        std::vector<tstockrow> rows = out(doc, when, product, qty, stockcode::moving, QStringLiteral("HO"),
                                          QStringLiteral("WH"), {}, &used);
        for (const tlotuse &u : used.uses) {
            tstockrow r = row(doc, when, todivision, todep, product, stockcode::moving);
            r.supplier = u.lot.supplier;
            r.reference = u.lot.reference;
            r.datereference = u.lot.datereference;
            r.invvalue = u.lot.invvalue;
            r.invin = u.qty;
            rows.push_back(r);
        }
        return rows;
    };
    struct Step {
        const char *what;
        QStringList owners; // the documents whose own rows the figures leave out
        std::function<void()> run;
    };
    const std::vector<Step> steps = {
        {"purchases, one with serial numbers", {"", "PUR1"},
         [&] {
             save("PUR1", {in("PUR1", at(0), "P1", 10, 5), in("PUR1", at(0), "P2", 5, 7),
                           in("PUR1", at(0), "P3", 1, 50, stockcode::purchase, "SN-1"),
                           in("PUR1", at(0), "P3", 1, 50, stockcode::purchase, "SN-2")});
             save("PUR2", {in("PUR2", at(1), "P1", 6, 6), in("PUR2", at(1), "P2", 0.00005, 7)});
         }},
        {"an invoice across two lots", {"", "SAL1"}, [&] { save("SAL1", out("SAL1", at(2), "P1", 12)); }},
        {"the invoice saved again with less", {"", "SAL1"}, [&] { save("SAL1", out("SAL1", at(2), "P1", 4)); }},
        {"a serial number sold", {"SAL2"},
         [&] { save("SAL2", out("SAL2", at(2, 1), "P3", 1, stockcode::sales, "HO", "WH", "SN-2")); }},
        {"goods moved to the shop and to the branch", {"", "MOV1"},
         [&] {
             save("MOV1", joined(move("MOV1", at(3), "P1", 3, "HO", "ST"), move("MOV1", at(3), "P2", 2, "BR", "WH")));
         }},
        {"an assembly: components out, the product in at their cost", {"", "ASM1"},
         [&] {
             tfifoout used;
             std::vector<tstockrow> rows =
                 out("ASM1", at(3, 2), "P2", 1, stockcode::assembly, "HO", "WH", {}, &used);
             rows.push_back(in("ASM1", at(3, 2), "P1", 1, used.cost, stockcode::assembly));
             save("ASM1", rows);
         }},
        {"adjustments: counted more of one, less of another", {"", "ADJ1"},
         [&] {
             save("ADJ1", joined({in("ADJ1", at(4), "P2", 2, 7.5, stockcode::adjustin)},
                                 out("ADJ1", at(4), "P1", 1, stockcode::adjustout)));
         }},
        {"a sales order reserves stock, a goods receipt and a consignment come in", {"", "SO1"},
         [&] {
             save("SO1", out("SO1", at(4, 1), "P1", 2, stockcode::salesorder));
             save("GR1", {in("GR1", at(4, 2), "P2", 4, 8, stockcode::goodsreceipt)});
             save("CON1", {in("CON1", at(4, 3), "P3", 3, 20, stockcode::consignin)});
         }},
        {"the consignment layer sold from, partly sent back, and a sale of it returned", {"", "SAL4"},
         [&] {
             save("SAL4", out("SAL4", at(4, 4), "P3", 2, stockcode::sales, "HO", "WH"));
             save("CRT1", out("CRT1", at(4, 5), "P3", 0.5, stockcode::consignreturn, "HO", "WH"));
             tstockrow r = row("RET2", at(4, 6), "HO", "WH", "P3", stockcode::salesreturn);
             r.supplier = QStringLiteral("S1");
             r.reference = QStringLiteral("CON1");
             r.datereference = lotdatereference(at(4, 3));
             r.invvalue = 20;
             r.invin = 0.5;
             save("RET2", {r});
         }},
        {"the order taken over gives its stock back", {"", "SO1"},
         [&] {
             std::map<tstockledger::tproductplace, double> back{{{"P1", "WH"}, 1.5}};
             ledger->releaseout("SO1", back);
             EXPECT_NEAR(back.begin()->second, 0, 1e-12);
         }},
        {"a back-dated invoice, before the move and the adjustments", {"", "SAL3"},
         [&] { save("SAL3", out("SAL3", at(2, 3), "P2", 1)); }},
        {"a return of stock: goods back into their lot", {"", "RET1"},
         [&] {
             tstockrow r = row("RET1", at(5), "HO", "WH", "P1", stockcode::salesreturn);
             r.supplier = QStringLiteral("S1");
             r.reference = QStringLiteral("PUR2");
             r.datereference = lotdatereference(at(1));
             r.invvalue = 6;
             r.invin = 2;
             save("RET1", {r});
         }},
        {"the purchase saved again at a new price and less", {"", "PUR2"},
         [&] { save("PUR2", {in("PUR2", at(1), "P1", 5, 6.5)}); }},
        {"a delete, and several documents removed at once", {"", "MOV1"},
         [&] {
             ledger->removedocument("SAL3");
             ledger->removedocuments({"ADJ1", "CON1", "NOSUCH"});
         }},
        {"the first purchase deleted under its sales (the lots go below zero)", {"", "SAL1"},
         [&] { ledger->removedocument("PUR1"); }},
        {"the unit of a product changed: its rows rescaled, its lots filled again", {""},
         [&] {
             // (on the program's connection: a statement of the test's own would fill the table itself)
             conn.execute("update inventory set invin=invin*12,invout=invout*12,invvalue=invvalue/12 where "
                          "productid='P2'");
             ledger->rebuildlots({"P2"});
         }},
        {"a product without rows filled again: nothing written, nothing else moved", {""},
         [&] { ledger->rebuildlots({"NOSUCH"}); }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        expecttableright();
        expectfiguresunchanged(step.owners);
        if (HasFatalFailure())
            return;
    }
}

TEST_F(StockLotsTest, ALotTakenTwiceInOneDocumentIsSeenByItsId)
{
    ledger->write({in("PUR1", day0, "P1", 10, 5), in("PUR2", day0.addDays(1), "P1", 10, 6)});
    const tstockplace p{QStringLiteral("P1"), QStringLiteral("HO"), QStringLiteral("WH"), day0.addDays(2),
                        QStringLiteral("DOC"), QString()};
    const std::vector<tlot> lots = ledger->lots(p, QString());
    ASSERT_EQ(lots.size(), 2u);
    EXPECT_GT(lots[0].lotid, 0);
    tfifolots taken;
    tfifoneed n;
    n.place = p;
    n.unit = n.defunit = QStringLiteral("PCS");
    n.qty = 7;
    EXPECT_EQ(fifostockout(lots, taken, n, units).uses.size(), 1u);
    const tfifoout second = fifostockout(lots, taken, n, units);
    ASSERT_EQ(second.uses.size(), 2u);
    EXPECT_DOUBLE_EQ(second.uses[0].qty, 3);
    EXPECT_DOUBLE_EQ(second.cost, 3 * 5 + 4 * 6);
    // a lot given by hand (no id) is told apart by its identity
    tlot byhand = lots[1];
    byhand.lotid = 0;
    taken.take(p, byhand, 1);
    EXPECT_DOUBLE_EQ(taken.taken(p, byhand), 1);
    EXPECT_DOUBLE_EQ(taken.taken(p, lots[1]), 4);
}

// Two stations: the invoice dated later was saved first and took a lot's
// last pieces; the one dated before it takes from the next lot, never the
// same pieces again (which left the lot below zero).
TEST_F(StockLotsTest, ADocumentDatedBeforeASavedOneNeverTakesThePiecesItTook)
{
    ledger->write({in("PUR1", day0, "P1", 5, 5), in("PUR2", day0.addDays(1), "P1", 5, 6)});
    save(QStringLiteral("SAL2"), out("SAL2", day0.addDays(3), "P1", 5));
    tfifoout used;
    save(QStringLiteral("SAL1"), out("SAL1", day0.addDays(2), "P1", 3, stockcode::sales, QStringLiteral("HO"),
                                     QStringLiteral("WH"), QString(), &used));
    ASSERT_EQ(used.uses.size(), 1u);
    EXPECT_EQ(s(used.uses[0].lot.reference), "PUR2");
    EXPECT_DOUBLE_EQ(used.cost, 3 * 6);
    EXPECT_EQ(raw().value("select count(*) from (select reference,sum(invin-invout) as b from inventory "
                          "group by reference having b<-0.0001) as x"),
              "0");
    // the stock shown as of a date still counts what was there then
    const tstockplace at2{QStringLiteral("P1"), QStringLiteral("HO"), QStringLiteral("WH"), day0.addDays(2),
                          QStringLiteral("X"), QString()};
    EXPECT_DOUBLE_EQ(ledger->onhand(at2), 7);
    // a piece that came back after the date is not there to take before it
    ledger->write({in("RET1", day0.addDays(4), "P1", 1, 5, stockcode::salesreturn)});
    tfifoneed n;
    n.place = at2;
    n.unit = n.defunit = QStringLiteral("PCS");
    n.qty = 3;
    tfifolots taken;
    const tfifoout short1 = fifostockout(*ledger, taken, n, units);
    EXPECT_EQ(short1.status, tfifostatus::shortage);
    EXPECT_DOUBLE_EQ(short1.missing, 1);
    expecttableright();
}

// Two lots with rows after the date: each offers the least it held from the
// date on, worked from its own later rows alone.
TEST_F(StockLotsTest, EachLotOffersTheLeastItsOwnLaterRowsLeaveIt)
{
    ledger->write({in("PUR1", day0, "P1", 5, 5), in("PUR2", day0.addDays(1), "P1", 5, 6)});
    save(QStringLiteral("SAL3"), out("SAL3", day0.addDays(3), "P1", 4)); // PUR1 4
    save(QStringLiteral("SAL4"), out("SAL4", day0.addDays(4), "P1", 3)); // PUR1 1, PUR2 2
    // as of day 2: PUR1 held 5, then 1, then 0; PUR2 held 5, then 3
    const tstockplace at2{QStringLiteral("P1"), QStringLiteral("HO"), QStringLiteral("WH"), day0.addDays(2),
                          QStringLiteral("X"), QString()};
    EXPECT_DOUBLE_EQ(ledger->onhand(at2), 10);
    struct tcase {
        double qty;
        bool ok;
        double missing, cost;
    };
    for (const tcase &c : {tcase{3, true, 0, 3 * 6}, tcase{4, false, 1, 0}}) {
        tfifoneed n;
        n.place = at2;
        n.unit = n.defunit = QStringLiteral("PCS");
        n.qty = c.qty;
        tfifolots taken;
        const tfifoout o = fifostockout(*ledger, taken, n, units);
        EXPECT_EQ(o.ok(), c.ok) << c.qty;
        EXPECT_DOUBLE_EQ(o.missing, c.missing) << c.qty;
        if (c.ok) {
            ASSERT_EQ(o.uses.size(), 1u);
            EXPECT_EQ(s(o.uses[0].lot.reference), "PUR2");
            EXPECT_DOUBLE_EQ(o.uses[0].lot.balance, 3);
            EXPECT_DOUBLE_EQ(o.cost, c.cost);
        }
    }
    // a lot its later rows leave at the threshold is empty: not offered
    ledger->write({in("PUR3", day0, "P2", 0.0002, 5)});
    save(QStringLiteral("SAL5"), out("SAL5", day0.addDays(3), "P2", 0.0001));
    tstockplace p2 = at2;
    p2.productid = QStringLiteral("P2");
    p2.taking = true;
    EXPECT_TRUE(ledger->lots(p2, QString()).empty());
    expecttableright();
}

// A lot whose kept draw disagrees with its rows (an older version's table,
// or a hand's change) is named with both figures, and set from its rows.
TEST_F(StockLotsTest, TheVerifyNamesALotWhoseDrawDisagreesWithItsRowsAndSetsIt)
{
    ledger->write({in("CON1", day0, "P1", 10, 5, stockcode::consignin), in("PUR1", day0, "P2", 4, 7)});
    ledger->write(out("SAL1", day0.addDays(1), "P1", 3));
    ledger->write(out("SAL2", day0.addDays(1), "P2", 1));
    EXPECT_TRUE(ledger->verifydrawn().empty());
    conn.execute("update stocklot set drawn=drawn+2 where reference='CON1'");
    conn.execute("update stocklot set drawn=0 where reference='PUR1'");
    const auto wrong = ledger->verifydrawn(true);
    ASSERT_EQ(wrong.size(), 2u);
    EXPECT_EQ(s(wrong[0].reference + u'/' + wrong[0].productid + u'/' + wrong[0].departement), "CON1/P1/WH");
    EXPECT_DOUBLE_EQ(wrong[0].kept, 5);
    EXPECT_DOUBLE_EQ(wrong[0].rows, 3);
    EXPECT_EQ(s(wrong[1].reference + u'/' + wrong[1].productid), "PUR1/P2");
    EXPECT_DOUBLE_EQ(wrong[1].kept, 0);
    EXPECT_DOUBLE_EQ(wrong[1].rows, 1);
    // set from the rows: a second pass finds nothing
    EXPECT_TRUE(ledger->verifydrawn().empty());
    expecttableright();
}

TEST_F(StockLotsTest, AnEarlierDatabaseGetsItsLotsAtLogin)
{
    ledger->write({in("PUR1", day0, "P1", 10, 5), in("PUR2", day0.addDays(1), "P1", 10, 6)});
    ledger->write(out("SAL1", day0.addDays(2), "P1", 12));
    raw().exec("drop table stocklot");
    zadmin::addstocklots(conn);
    expecttableright();
    // and again: nothing changes where the lots are
    const std::string before = raw().value("select group_concat(id,balance order by id) from stocklot");
    zadmin::addstocklots(conn);
    EXPECT_EQ(raw().value("select group_concat(id,balance order by id) from stocklot"), before);
    // an empty table beside counted rows (a restore of an older backup) is filled
    raw().exec("delete from stocklot");
    zadmin::addstocklots(conn);
    expecttableright();
    EXPECT_EQ(raw().value("select count(*) from stocklot"), "2");
    // a table made before the lots kept what was drawn from them gets the
    // figure from the rows, and keeps it from then on
    raw().exec("alter table stocklot drop column drawn, drop key reference");
    zadmin::addstocklots(conn);
    EXPECT_EQ(raw().value("select group_concat(reference,'=',drawn+0 order by id) from stocklot"), "PUR1=10,PUR2=2");
    ledger->write(out("SAL2", day0.addDays(3), "P1", 1));
    expecttableright();
    // and before they kept their rows' expiry and likeness: both from the
    // rows (goods back into a lot at another value make it mixed)
    tstockrow back = in("RET1", day0.addDays(4), "P1", 1, 9, stockcode::salesreturn);
    back.reference = QStringLiteral("PUR2");
    back.datereference = lotdatereference(day0.addDays(1));
    ledger->write({back});
    EXPECT_EQ(raw().value("select group_concat(reference,'=',mixed order by id) from stocklot"), "PUR1=0,PUR2=1");
    raw().exec("alter table stocklot drop column expireddate, drop column mixed");
    zadmin::addstocklots(conn);
    EXPECT_EQ(raw().value("select group_concat(reference,'=',mixed order by id) from stocklot"), "PUR1=0,PUR2=1");
    expecttableright();
    // and before the references changed since last read were kept: every
    // one changed
    const char *const marks = "select group_concat(reference order by reference) from stockunread";
    EXPECT_EQ(raw().value(marks), "PUR1,PUR2");
    raw().exec("drop table stockunread");
    zadmin::addstocklots(conn);
    EXPECT_EQ(raw().value(marks), "PUR1,PUR2");
    // and while the lots held a mark each (in their reference index): the
    // references of the lots marked, and the column gone from both
    const char *const referenceindex =
        "select group_concat(column_name order by seq_in_index) from information_schema.statistics where "
        "table_schema=database() and table_name='stocklot' and index_name='reference'";
    EXPECT_EQ(raw().value(referenceindex), "reference");
    raw().exec("drop table stockunread");
    raw().exec("alter table stocklot add column unread int not null default 1, drop key reference, add key "
               "reference (reference, unread)");
    raw().exec("update stocklot set unread=(reference='PUR2')");
    zadmin::addstocklots(conn);
    EXPECT_EQ(raw().value(marks), "PUR2");
    EXPECT_EQ(raw().value(referenceindex), "reference");
    EXPECT_EQ(raw().value(stocklots::unreadcolumnsql()), "0");
    // a later login finds nothing to do
    raw().exec("delete from stockunread");
    zadmin::addstocklots(conn);
    EXPECT_EQ(raw().value("select count(*) from stockunread"), "0");
    expecttableright();
}

// A document's lots read and marked so stay so until a write or removal
// changes them: a draw, goods brought back at another place whose lot then
// goes, and the verify's repair.
TEST_F(StockLotsTest, TheLotsMarkedReadStaySoUntilTheyChange)
{
    const QStringList both{QStringLiteral("CON1"), QStringLiteral("CON2")};
    auto readall = [this, &both] {
        ledger->markread(both);
        return ledger->drawnkept(both).size();
    };
    ledger->write({in("CON1", day0, "P1", 10, 5, stockcode::consignin),
                   in("CON2", day0.addDays(1), "P1", 10, 5, stockcode::consignin)});
    EXPECT_EQ(ledger->changedreferences(both), both) << "new lots";
    EXPECT_EQ(readall(), 0u) << "nothing drawn yet";
    EXPECT_TRUE(ledger->changedreferences(both).isEmpty());
    ledger->write(out("SAL1", day0.addDays(2), "P1", 3));
    EXPECT_EQ(ledger->changedreferences(both), QStringList{QStringLiteral("CON1")}) << "a draw";
    readall();
    // goods of CON1 brought in at another place: a lot of its own, which
    // goes with the document, leaving CON1's first lot as it was
    tstockrow back = in("ADJ1", day0.addDays(3), "P1", 2, 5, stockcode::salesreturn, {}, QStringLiteral("HO"),
                        QStringLiteral("SH"));
    back.reference = QStringLiteral("CON1");
    back.datereference = lotdatereference(day0);
    ledger->write({back});
    EXPECT_EQ(ledger->changedreferences(both), QStringList{QStringLiteral("CON1")});
    EXPECT_EQ(readall(), 1u);
    ledger->removedocument(QStringLiteral("ADJ1"));
    EXPECT_EQ(raw().value("select count(*) from stocklot where reference='CON1'"), "1");
    EXPECT_EQ(ledger->changedreferences(both), QStringList{QStringLiteral("CON1")}) << "a lot gone";
    readall();
    conn.execute("update stocklot set drawn=4 where reference='CON2'");
    EXPECT_TRUE(ledger->changedreferences(both).isEmpty()) << "a hand's change is no change the ledger saw";
    ledger->verifydrawn(true);
    EXPECT_EQ(ledger->changedreferences(both), both) << "the repair";
    expecttableright();
    // Marked read by reference: a reference left out stays changed; the
    // lots made again from the rows mark theirs; lots of no reference
    // mark none.
    readall();
    ledger->write(out("SAL2", day0.addDays(4), "P1", 8)); // 7 from CON1, 1 from CON2
    EXPECT_EQ(ledger->changedreferences(both), both);
    ledger->markread({QStringLiteral("CON1")});
    EXPECT_EQ(ledger->changedreferences(both), QStringList{QStringLiteral("CON2")});
    readall();
    ledger->rebuildlots({QStringLiteral("P1")});
    EXPECT_EQ(ledger->changedreferences(both), both) << "lots made again";
    readall();
    ledger->markread({});
    tstockrow bare = in("ADJ2", day0.addDays(5), "P2", 1, 5, stockcode::salesreturn);
    bare.reference.clear();
    ledger->write({bare});
    EXPECT_EQ(raw().value("select count(*) from stocklot where productid='P2' and reference=''"), "1");
    EXPECT_EQ(raw().value("select count(*) from stockunread"), "0") << "a lot of no reference";
    EXPECT_TRUE(ledger->changedreferences(both).isEmpty());
    expecttableright();
}

// A save that drew from a document's lots and has not committed holds the
// document's mark: the reader's clearing of it waits for the save, so that
// what the reader then reads holds what the save wrote.
TEST_F(StockLotsTest, ClearingAMarkWaitsForTheSaveThatSetIt)
{
    const QStringList con1{QStringLiteral("CON1")};
    ledger->write({in("CON1", day0, "P1", 10, 5, stockcode::consignin)});
    ledger->markread(con1);
    const std::vector<tstockrow> sale = out("SAL1", day0.addDays(1), "P1", 3);
    kit::tmysqlconnection other;
    ztest::opencompany(other, dbname());
    other.executeDirect(QStringLiteral("START TRANSACTION"));
    tstockledger(other).write(sale);
    conn.executeDirect(QStringLiteral("SET SESSION innodb_lock_wait_timeout=1"));
    EXPECT_THROW(ledger->markread(con1), kit::DatabaseError);
    other.executeDirect(QStringLiteral("COMMIT"));
    EXPECT_EQ(ledger->changedreferences(con1), con1);
    ledger->markread(con1);
    const auto drawn = ledger->drawnkept(con1);
    ASSERT_EQ(drawn.count(QStringLiteral("CON1")), 1u);
    EXPECT_EQ(drawn.at(QStringLiteral("CON1")).at(0).qty, 3);
    EXPECT_TRUE(ledger->changedreferences(con1).isEmpty());
    other.close();
}

} // namespace
