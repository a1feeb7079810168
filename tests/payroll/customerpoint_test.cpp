// Reward-point redemptions on a company database: the balance and the
// figures an entry sees, the save's stock rows, journal lines and points
// taken oldest first, the give-back of an edit and of a delete, refusals
// that save nothing, every save and delete whole or not at all, and two
// stations numbering, spending the same points or the last pieces at once.
#include "app/companyconnection.h"
#include "ledger/journal/journallines.h"
#include "finance/journalassert.h"
#include "ledger/stock/stockledger.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "payroll/engine/customerpoint.h"
#include "support/failtriggers.h"
#include "support/templatedb.h"

#include <atomic>
#include <memory>
#include <set>
#include <thread>

namespace {

using ztest::balancedentry;
std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromUtf8(t); }

class CustomerPoint : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        ztest::opencompany(conn, dbname());
        trans = std::make_unique<kit::SqlTransaction>(&conn);
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into departement (id,name,division,isactive) values ('D1','Store','HO',1)");
        raw().exec("insert into customergroup (id,description,parent,isgroup) values ('G1','One','',0),"
                   "('G2','Two','',0)");
        raw().exec("insert into customer (id,name,customergroup,isactive,rewardacc) values ('C1','Ann','G1',1,"
                   "'21.009'),('C2','Bob','G2',1,'21.009'),('C3','Cid','G1',1,'')");
        raw().exec("insert into product (id,aliasid,name,defunit,category,isactive,inventoryacc) values "
                   "('P1','AL1','Mug','PCS',0,1,'13.001'),('P2','','Voucher','PCS',1,1,'13.001'),"
                   "('P3','','Old','PCS',0,0,'13.001'),('P4','','Service','PCS',2,1,'13.001'),"
                   "('P5','','Bare','PCS',0,1,'')");
        raw().exec("insert into paymenttype (id,name,kind,paymentacc) values (50,'Cash',0,'11.001'),"
                   "(51,'Nowhere',0,'')");
        raw().exec("set foreign_key_checks=1");
        rights[Q("003002")] = Q("HO");
    }
    void TearDown() override
    {
        docs.clear();
        trans.reset();
        conn.close();
        CompanyDbTest::TearDown();
    }
    tdoccontext context()
    {
        tdoccontext c;
        c.userid = Q("tester");
        c.right = [this](const QString &id) { return rights.count(id) ? rights.at(id) : QVariant(); };
        c.text = [](const QString &key) { return key; };
        c.notify = [this](const QString &key) { notices.push_back(s(key)); };
        c.formatreal = [](double v) { return QString::number(v, 'g', 12); };
        return c;
    }
    tcustomerpointmodule &make(kit::tmysqlconnection *c = nullptr, kit::SqlTransaction *t = nullptr)
    {
        auto m = std::make_unique<tcustomerpointmodule>(c ? c : &conn, t ? t : trans.get(), context());
        tcustomerpointmodule &r = *m;
        docs.push_back(std::move(m));
        r.openlists();
        r.openlist();
        return r;
    }
    static void set(kit::DataSet *ds, const char *f, const QVariant &v)
    {
        if (!ds->editing())
            ds->edit();
        ds->fieldByName(Q(f))->setValue(v);
    }
    // A new redemption of `customer` on 10 March in D1.
    tcustomerpointmodule &redeem(const char *customer, double points, kit::tmysqlconnection *c = nullptr,
                                 kit::SqlTransaction *t = nullptr)
    {
        tcustomerpointmodule &m = make(c, t);
        m.newdocument();
        set(m.sqlcustomerpoint, "transdate", QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
        set(m.sqlcustomerpoint, "departement", Q("D1"));
        set(m.sqlcustomerpoint, "paymenttype", 50);
        m.choosecustomer(Q(customer));
        set(m.sqlcustomerpoint, "pointvalue", points);
        return m;
    }
    void goods(tcustomerpointmodule &m, const char *product, double qty)
    {
        m.chooseproduct(Q(product));
        set(m.sqlcustomerpoint, "qty", qty);
    }
    void earn(const char *customer, const char *day, double in, double out = 0, const char *salesid = "S")
    {
        raw().exec(std::string("insert into salespoint (transdate,salesid,customer,qtyin,qtyout) values ('") + day +
                   " 09:00:00','" + salesid + "','" + customer + "'," + std::to_string(in) + "," +
                   std::to_string(out) + ")");
    }
    // A lot of `qty` of `product` in D1 entered on `day` at `value`.
    void stock(const char *product, double qty, double value, const QDate &day, const char *id = "PUR",
               const char *supplier = "SUP")
    {
        tstockrow r;
        r.transid = Q(id);
        r.transdate = QDateTime(day, QTime(8, 0));
        r.division = Q("HO");
        r.departement = Q("D1");
        r.productid = Q(product);
        r.supplier = Q(supplier);
        r.invin = qty;
        r.invvalue = value;
        r.reference = Q(id);
        r.datereference = lotdatereference(r.transdate);
        r.transtype = stockcode::purchase;
        kit::SaveGuard g(*trans);
        tstockledger(conn).write({r});
        g.commit();
    }
    std::string value(const std::string &sql) { return raw().value(sql); }
    std::string points(const char *customer)
    {
        return value(std::string("select group_concat(concat(salesid,':',qtyin+0,'/',qtyout+0) order by transdate,"
                                 "transid separator ' ') from salespoint where customer='") +
                     customer + "'");
    }
    std::string journal(const QString &jtid)
    {
        return value("select coalesce(group_concat(concat(accountid,' D',debit+0,' C',credit+0) order by id "
                     "separator ', '),'') from journaltrans where jtid='" + s(jtid) + "'");
    }
    std::string stockrows(const QString &transid)
    {
        return value("select coalesce(group_concat(concat(invout+0,'@',invvalue+0,':',supplier,':',transtype) order "
                     "by datereference separator ' '),'') from inventory where transid='" + s(transid) + "'");
    }
    std::string why(const tdocmodule &m) { return s(m.result().keys.join(u',')) + " " + s(m.result().detail); }

    kit::tmysqlconnection conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    std::map<QString, QVariant> rights;
    std::vector<std::unique_ptr<tdocmodule>> docs;
    std::vector<std::string> notices;
};

TEST_F(CustomerPoint, EntryFiguresBalancePointsQuantityAndProducts)
{
    earn("C1", "2026-03-01", 30);
    earn("C1", "2026-03-20", 100); // after the document's date
    tcustomerpointmodule &m = redeem("C1", 0);
    EXPECT_EQ(s(m.documentid()), "1");
    EXPECT_EQ(s(m.key()), "CUSTPOINT-1");
    EXPECT_DOUBLE_EQ(m.balance(), 30);
    EXPECT_DOUBLE_EQ(m.setpoints(50), 30);
    EXPECT_DOUBLE_EQ(m.currentbalance(), 0);

    // a code matches id or alias; only active goods of category 0 or 1
    EXPECT_EQ(m.chooseproduct(Q("AL1")), tdocentry::ok);
    EXPECT_EQ(m.sqlcustomerpoint->fieldByName(Q("productid"))->asString(), Q("P1"));
    for (const char *code : {"P3", "P4", "NOPE"})
        EXPECT_EQ(m.chooseproduct(Q(code)), tdocentry::notfound) << code;
    EXPECT_EQ(m.chooseproduct(Q("")), tdocentry::empty);
    EXPECT_EQ(m.chooseproduct(Q("P2")), tdocentry::ok);

    // no stock figure: 0; stock 5: 7 becomes 5
    ASSERT_EQ(m.chooseproduct(Q("P1")), tdocentry::ok);
    EXPECT_DOUBLE_EQ(m.setquantity(7), 0);
    stock("P1", 5, 100, QDate(2026, 3, 1));
    ASSERT_EQ(m.chooseproduct(Q("P1")), tdocentry::ok);
    EXPECT_DOUBLE_EQ(m.stockavailable(), 5);
    EXPECT_DOUBLE_EQ(m.setquantity(7), 5);
    EXPECT_DOUBLE_EQ(m.setquantity(3), 3);
    EXPECT_EQ(notices, (std::vector<std::string>{"str_qtyadjusted", "str_qtyadjusted"}));
    // goods without stock keep what is typed
    ASSERT_EQ(m.chooseproduct(Q("P2")), tdocentry::ok);
    EXPECT_DOUBLE_EQ(m.setquantity(9), 9);

    // customers of other groups are not found
    m.setcustomergroups({Q("G2")});
    EXPECT_EQ(m.choosecustomer(Q("C1")), tdocentry::notfound);
    EXPECT_EQ(m.choosecustomer(Q("x' or 1=1 -- ")), tdocentry::notfound);
}

TEST_F(CustomerPoint, StockFiguresLeaveOutTheRowsTheSwitchesExclude)
{
    stock("P1", 5, 100, QDate(2026, 3, 1));
    for (const auto &[code, id] : {std::pair{stockcode::salesorder, "SO1"}, std::pair{stockcode::goodsreceipt, "GR1"}}) {
        tstockrow r;
        r.transid = Q(id);
        r.transdate = QDateTime(QDate(2026, 3, 2), QTime(8, 0));
        r.division = Q("HO");
        r.departement = Q("D1");
        r.productid = Q("P1");
        r.supplier = Q("SUP");
        r.reference = Q("PUR");
        r.datereference = lotdatereference(QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
        r.invvalue = 100;
        r.invout = code == stockcode::salesorder ? 2 : 0;
        r.invin = code == stockcode::goodsreceipt ? 4 : 0;
        r.transtype = code;
        kit::SaveGuard g(*trans);
        tstockledger(conn).write({r});
        g.commit();
    }
    struct tcase {
        bool ordersout, protect;
        double onhand;
    } cases[] = {{true, false, 7}, {false, false, 9}, {false, true, 5}, {true, true, 3}};
    for (const tcase &c : cases) {
        SCOPED_TRACE(std::to_string(c.ordersout) + std::to_string(c.protect));
        tcustomerpointmodule &m = make();
        m.context().salesordertoinventory = c.ordersout;
        m.context().protectbeforepurchase = c.protect;
        m.newdocument();
        set(m.sqlcustomerpoint, "transdate", QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
        set(m.sqlcustomerpoint, "departement", Q("D1"));
        ASSERT_EQ(m.chooseproduct(Q("P1")), tdocentry::ok);
        EXPECT_DOUBLE_EQ(m.stockavailable(), c.onhand);
    }
}

TEST_F(CustomerPoint, PagesOpenOnTheLast)
{
    raw().exec("insert into customerpoint (id,transdate,division,customerid,departement,refpayment) select seq,"
               "'2026-03-01','HO','C1','D1','' from seq_1_to_250");
    tcustomerpointmodule &m = make();
    EXPECT_EQ(m.pagecount(), 3);
    EXPECT_EQ(m.currentpage(), 3);
    EXPECT_EQ(m.limitstart(), 200);
    EXPECT_EQ(m.sqlcustomerpoint->fieldByName(Q("id"))->asLargeInt(), 250);
    // one a page: the list opens on the 250th alone
    m.rowperpage = 1;
    m.openlist();
    EXPECT_EQ(m.pagecount(), 250);
    EXPECT_EQ(m.limitstart(), 249);
    ASSERT_EQ(m.sqlcustomerpoint->recordCount(), 1);
    EXPECT_EQ(m.sqlcustomerpoint->fieldByName(Q("id"))->asLargeInt(), 250);
    m.newdocument();
    EXPECT_EQ(s(m.documentid()), "251");
}

// An edit asked of an empty list starts no blank redemption.
TEST_F(CustomerPoint, AnEditOfAnEmptyListStartsNothing)
{
    tcustomerpointmodule &m = make();
    ASSERT_TRUE(m.sqlcustomerpoint->isEmpty());
    m.startedit();
    EXPECT_FALSE(m.sqlcustomerpoint->editing());
    EXPECT_TRUE(m.sqlcustomerpoint->isEmpty());
}

// Another page: 250 redemptions, 100 a page, page 2 holds 101..200; one a
// page, page 7 holds the seventh alone.
TEST_F(CustomerPoint, AnotherPageShowsItsOwnRows)
{
    raw().exec("insert into customerpoint (id,transdate,division,customerid,departement,refpayment) select seq,"
               "'2026-03-01','HO','C1','D1','' from seq_1_to_250");
    tcustomerpointmodule &m = make();
    m.changelimit(2);
    EXPECT_EQ(m.currentpage(), 2);
    EXPECT_EQ(m.limitstart(), 100);
    EXPECT_EQ(m.sqlcustomerpoint->recordCount(), 100);
    m.sqlcustomerpoint->first();
    EXPECT_EQ(m.sqlcustomerpoint->fieldByName(Q("id"))->asLargeInt(), 101);
    m.rowperpage = 1;
    m.changelimit(7);
    EXPECT_EQ(m.pagecount(), 250);
    EXPECT_EQ(m.limitstart(), 6);
    ASSERT_EQ(m.sqlcustomerpoint->recordCount(), 1);
    EXPECT_EQ(m.sqlcustomerpoint->fieldByName(Q("id"))->asLargeInt(), 7);
}

// A new redemption in a module whose list was never opened opens it
// itself; it is dated today, or the company's working date (10 March here)
// when the user's right says so.
TEST_F(CustomerPoint, ANewEntryIsDatedTodayOrOnTheWorkingDate)
{
    for (const bool working : {false, true}) {
        SCOPED_TRACE(working ? "working date" : "today");
        rights[Q("001003")] = working;
        tdoccontext c = context();
        c.currentdate = QDate(2026, 3, 10);
        auto made = std::make_unique<tcustomerpointmodule>(&conn, trans.get(), c);
        tcustomerpointmodule &m = *made;
        docs.push_back(std::move(made));
        m.newdocument();
        ASSERT_TRUE(m.sqlcustomerpoint->active());
        EXPECT_EQ(m.sqlcustomerpoint->state(), kit::DataSetState::Insert);
        EXPECT_EQ(s(m.documentid()), "1");
        EXPECT_EQ(m.sqlcustomerpoint->fieldByName(Q("transdate"))->asDateTime().date(),
                  working ? QDate(2026, 3, 10) : QDate::currentDate());
    }
}

TEST_F(CustomerPoint, SavesStockRowsJournalAndTakesPointsOldestFirst)
{
    // earning rows A (1 Mar) and B (5 Mar, 4 taken back), a return row R between
    earn("C1", "2026-03-01", 10, 0, "A");
    earn("C1", "2026-03-03", 0, 5, "R");
    earn("C1", "2026-03-05", 10, 4, "B");
    stock("P1", 3, 100, QDate(2026, 2, 1), "PUR1", "SUPA");
    stock("P1", 5, 120, QDate(2026, 2, 2), "PUR2", "SUPB");
    // what the rows still hold counts, though the return row lowers the balance to 11
    tcustomerpointmodule &m = redeem("C1", 12);
    goods(m, "P1", 4);
    set(m.sqlcustomerpoint, "paymentvalue", 50.0);
    ASSERT_TRUE(m.save()) << why(m);
    const QString key = customerpointkey(1);
    EXPECT_EQ(points("C1"), "A:10/10 R:0/5 B:10/6");
    EXPECT_EQ(stockrows(key), "3@100:SUPA:12 1@120:SUPB:12");
    EXPECT_EQ(journal(key), "13.001 D0 C420, 11.001 D0 C50, 21.009 D470 C0");
    EXPECT_TRUE(balancedentry(raw(), s(key)));
    EXPECT_EQ(value("select concat(reftransaction,'|',usercreate,'|',date_format(jtdate,'%Y-%m-%d')) from "
                    "journaltrans where jtid='CUSTPOINT-1' limit 1"),
              "str_customerpoint: 1|tester|2026-03-10");

    // money at another rate: 10 at ratedefault 1, rateused 0.5 is 20
    tcustomerpointmodule &n = redeem("C1", 1);
    set(n.sqlcustomerpoint, "ratedefault", 1.0);
    set(n.sqlcustomerpoint, "rateused", 0.5);
    set(n.sqlcustomerpoint, "paymentvalue", 10.0);
    ASSERT_TRUE(n.save()) << why(n);
    EXPECT_EQ(journal(customerpointkey(2)), "11.001 D0 C20, 21.009 D20 C0");
    EXPECT_EQ(stockrows(customerpointkey(2)), "");

    // goods without stock and no money: no rows, no lines, points taken
    tcustomerpointmodule &v = redeem("C1", 2);
    goods(v, "P2", 1);
    ASSERT_TRUE(v.save()) << why(v);
    EXPECT_EQ(journal(customerpointkey(3)), "");
    EXPECT_EQ(stockrows(customerpointkey(3)), "");
    EXPECT_EQ(value("select count(*) from customerpoint"), "3");
    EXPECT_EQ(points("C1"), "A:10/10 R:0/5 B:10/9");

    // amounts below one still post both sides: a pin of 0.25 and 0.5 in
    // cash; a customer without a reward account is refused even so
    earn("C1", "2026-03-08", 5, 0, "D");
    earn("C3", "2026-03-08", 5, 0, "E");
    raw().exec("insert into product (id,name,defunit,category,isactive,inventoryacc) values "
               "('P6','Pin','PCS',0,1,'13.001')");
    stock("P6", 1, 0.25, QDate(2026, 3, 9), "PUR3", "SUPA");
    tcustomerpointmodule &c3 = redeem("C3", 1);
    set(c3.sqlcustomerpoint, "paymentvalue", 0.5);
    EXPECT_FALSE(c3.save());
    EXPECT_EQ(s(c3.result().key()), "str_noaccount");
    c3.sqlcustomerpoint->cancel();
    tcustomerpointmodule &f = redeem("C1", 1);
    set(f.sqlcustomerpoint, "paymentvalue", 0.5);
    ASSERT_TRUE(f.save()) << why(f);
    EXPECT_EQ(journal(customerpointkey(4)), "11.001 D0 C0.5, 21.009 D0.5 C0");
    tcustomerpointmodule &g = redeem("C1", 0.5);
    goods(g, "P6", 1);
    ASSERT_TRUE(g.save()) << why(g);
    EXPECT_EQ(stockrows(customerpointkey(5)), "1@0.25:SUPA:12");
    EXPECT_EQ(journal(customerpointkey(5)), "13.001 D0 C0.25, 21.009 D0.25 C0");
    EXPECT_TRUE(balancedentry(raw(), s(customerpointkey(5))));
}

TEST_F(CustomerPoint, RefusalsSaveNothing)
{
    earn("C1", "2026-03-01", 10);
    earn("C3", "2026-03-01", 10);
    stock("P1", 2, 100, QDate(2026, 3, 1));
    stock("P5", 2, 100, QDate(2026, 3, 1));
    struct tcase {
        const char *name;
        std::function<void(tcustomerpointmodule &)> entry;
        std::string why;
    } cases[] = {
        {"no customer", [](tcustomerpointmodule &m) { set(m.sqlcustomerpoint, "customerid", QString()); },
         "str_customer,str_notblank "},
        {"no points", [](tcustomerpointmodule &m) { set(m.sqlcustomerpoint, "pointvalue", 0.0); }, "str_pointnotblank "},
        {"unknown customer", [](tcustomerpointmodule &m) { set(m.sqlcustomerpoint, "customerid", Q("C9")); },
         "str_notfound C9"},
        {"other group",
         [](tcustomerpointmodule &m) { m.setcustomergroups({Q("G2")}); },
         "str_notfound C1"},
        {"unknown product", [](tcustomerpointmodule &m) { set(m.sqlcustomerpoint, "productid", Q("P9")); },
         "str_notfound P9"},
        {"points missing", [](tcustomerpointmodule &m) { set(m.sqlcustomerpoint, "pointvalue", 14.0); },
         "str_pointshortage 4"},
        {"pieces missing",
         [this](tcustomerpointmodule &m) { goods(m, "P1", 5); },
         "str_stockshortage P1: 3 PCS"},
        {"no inventory account", [this](tcustomerpointmodule &m) { goods(m, "P5", 1); },
         "str_noaccount inventoryacc"},
        {"no payment account",
         [](tcustomerpointmodule &m) {
             set(m.sqlcustomerpoint, "paymenttype", 51);
             set(m.sqlcustomerpoint, "paymentvalue", 5.0);
         },
         "str_noaccount paymentacc"},
        {"no reward account",
         [](tcustomerpointmodule &m) {
             set(m.sqlcustomerpoint, "customerid", Q("C3"));
             set(m.sqlcustomerpoint, "paymentvalue", 5.0);
         },
         "str_noaccount rewardacc"},
    };
    const std::initializer_list<const char *> tables{"customerpoint", "inventory", "journaltrans", "salespoint"};
    const std::string before = ztest::tablesnapshot(raw(), tables);
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        tcustomerpointmodule &m = redeem("C1", 5);
        c.entry(m);
        EXPECT_FALSE(m.save());
        EXPECT_EQ(why(m), c.why);
        EXPECT_EQ(ztest::tablesnapshot(raw(), tables), before);
    }
}

TEST_F(CustomerPoint, AnEditGivesBackToTheStoredCustomerAndTheDeleteGivesBackWhatItTook)
{
    earn("C1", "2026-03-01", 10, 0, "A");
    earn("C1", "2026-03-03", 0, 5, "R");
    earn("C1", "2026-03-05", 10, 0, "B");
    stock("P1", 5, 100, QDate(2026, 2, 1));
    tcustomerpointmodule &m = redeem("C1", 8);
    goods(m, "P1", 2);
    ASSERT_TRUE(m.save()) << why(m);
    EXPECT_EQ(points("C1"), "A:10/8 R:0/5 B:10/0");

    // browsing: the stored 8 count as available to it
    tcustomerpointmodule &b = make();
    ASSERT_TRUE(b.opendocument(Q("1")));
    b.showdetail();
    EXPECT_DOUBLE_EQ(b.balance(), 7 + 8);
    EXPECT_DOUBLE_EQ(b.currentbalance(), 7);

    // edited to 5 without goods: the return row keeps its own 5
    m.startedit();
    set(m.sqlcustomerpoint, "pointvalue", 5.0);
    m.chooseproduct(Q(""));
    ASSERT_TRUE(m.save()) << why(m);
    EXPECT_EQ(points("C1"), "A:10/5 R:0/5 B:10/0");
    EXPECT_EQ(stockrows(customerpointkey(1)), "");
    EXPECT_EQ(journal(customerpointkey(1)), "");

    // the customer changed while editing: the 5 go back to C1
    earn("C2", "2026-03-02", 20, 0, "X");
    m.startedit();
    m.choosecustomer(Q("C2"));
    set(m.sqlcustomerpoint, "pointvalue", 6.0);
    set(m.sqlcustomerpoint, "paymentvalue", 3.0);
    ASSERT_TRUE(m.save()) << why(m);
    EXPECT_EQ(points("C1"), "A:10/0 R:0/5 B:10/0");
    EXPECT_EQ(points("C2"), "X:20/6");
    EXPECT_EQ(journal(customerpointkey(1)), "11.001 D0 C3, 21.009 D3 C0");

    ASSERT_TRUE(m.deletedocument({})) << why(m);
    EXPECT_EQ(points("C2"), "X:20/0");
    EXPECT_EQ(points("C1"), "A:10/0 R:0/5 B:10/0");
    EXPECT_EQ(value("select count(*) from customerpoint"), "0");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid like 'CUSTPOINT-%'"), "0");
    EXPECT_EQ(value("select count(*) from inventory where transid like 'CUSTPOINT-%'"), "0");
}

TEST_F(CustomerPoint, SaveAndDeleteAreWholeOrNone)
{
    earn("C1", "2026-03-01", 10, 0, "A");
    earn("C1", "2026-03-05", 10, 0, "B");
    stock("P1", 3, 100, QDate(2026, 2, 1), "PUR1");
    stock("P1", 5, 120, QDate(2026, 2, 2), "PUR2");
    const std::initializer_list<const char *> tables{"customerpoint", "inventory", "stocklot", "journaltrans",
                                                     "salespoint"};
    ztest::addfailtriggers(raw(), tables);
    tcustomerpointmodule &m = redeem("C1", 12);
    goods(m, "P1", 4);
    set(m.sqlcustomerpoint, "paymentvalue", 5.0);
    const std::string before = ztest::tablesnapshot(raw(), tables);
    int failat = 1;
    for (;; ++failat) {
        SCOPED_TRACE(failat);
        ASSERT_LT(failat, 100);
        conn.executeDirect(QStringLiteral("set @zn=0, @zfailat=%1").arg(failat));
        if (m.save())
            break;
        EXPECT_EQ(s(m.result().key()), "str_rollbackmsg") << why(m);
        EXPECT_EQ(ztest::tablesnapshot(raw(), tables), before);
        m.startedit();
    }
    EXPECT_GT(failat, 6);
    EXPECT_EQ(points("C1"), "A:10/10 B:10/2");
    EXPECT_TRUE(balancedentry(raw(), s(customerpointkey(1))));

    // an edit that fails at each step leaves the stored one as it was
    const std::string saved = ztest::tablesnapshot(raw(), tables);
    for (failat = 1;; ++failat) {
        SCOPED_TRACE(failat);
        ASSERT_LT(failat, 100);
        conn.executeDirect(QStringLiteral("set @zn=0, @zfailat=0"));
        m.startedit();
        set(m.sqlcustomerpoint, "pointvalue", 5.0);
        set(m.sqlcustomerpoint, "qty", 1.0);
        conn.executeDirect(QStringLiteral("set @zn=0, @zfailat=%1").arg(failat));
        if (m.save())
            break;
        EXPECT_EQ(s(m.result().key()), "str_rollbackmsg") << why(m);
        EXPECT_EQ(ztest::tablesnapshot(raw(), tables), saved);
        m.sqlcustomerpoint->cancelUpdates();
        m.openlist();
    }
    EXPECT_GT(failat, 6);
    EXPECT_EQ(points("C1"), "A:10/5 B:10/0");
    const std::string edited = ztest::tablesnapshot(raw(), tables);
    for (failat = 1;; ++failat) {
        SCOPED_TRACE(failat);
        ASSERT_LT(failat, 100);
        conn.executeDirect(QStringLiteral("set @zn=0, @zfailat=%1").arg(failat));
        if (m.deletedocument({}))
            break;
        EXPECT_EQ(s(m.result().key()), "str_rollbackmsg") << why(m);
        EXPECT_EQ(ztest::tablesnapshot(raw(), tables), edited);
    }
    EXPECT_GT(failat, 3);
    EXPECT_EQ(points("C1"), "A:10/0 B:10/0");
    EXPECT_EQ(value("select count(*) from customerpoint"), "0");
}

TEST_F(CustomerPoint, TwoStationsNumberSpendAndTakeTheLastPiecesOnce)
{
    kit::tmysqlconnection other;
    ztest::opencompany(other, dbname());
    kit::SqlTransaction othertrans(&other);
    std::set<std::string> numbers;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        const std::string a = "A" + std::to_string(round), b = "B" + std::to_string(round);
        const std::string p = "Q" + std::to_string(round);
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into customer (id,name,customergroup,isactive,rewardacc) values ('" + a + "','A','G1',1,"
                   "'21.009'),('" + b + "','B','G1',1,'21.009')");
        raw().exec("insert into product (id,name,defunit,category,isactive,inventoryacc) values ('" + p +
                   "','Q','PCS',0,1,'13.001')");
        raw().exec("set foreign_key_checks=1");
        earn(a.c_str(), "2026-03-01", 30);
        earn(b.c_str(), "2026-03-01", 30);
        stock(p.c_str(), 5, 10, QDate(2026, 2, 1));
        // different customers: both saved under distinct numbers; the
        // same last 5 pieces: one of them
        tcustomerpointmodule &x = redeem(a.c_str(), 10);
        tcustomerpointmodule &y = redeem(b.c_str(), 10, &other, &othertrans);
        goods(x, p.c_str(), 5);
        goods(y, p.c_str(), 5);
        set(y.sqlcustomerpoint, "qty", 0.0);
        set(y.sqlcustomerpoint, "productid", QString());
        if (round % 2)
            set(y.sqlcustomerpoint, "qty", 5.0), set(y.sqlcustomerpoint, "productid", Q(p.c_str()));
        std::atomic<bool> ysaved{false};
        std::thread t([&] { ysaved = y.save(); });
        const bool xsaved = x.save();
        t.join();
        if (round % 2) {
            ASSERT_NE(xsaved, ysaved.load()) << why(x) << why(y);
            EXPECT_EQ(why(xsaved ? y : x), "str_stockshortage " + p + ": 5 PCS");
        } else {
            ASSERT_TRUE(xsaved && ysaved) << why(x) << why(y);
        }
        EXPECT_EQ(value("select sum(invin-invout) from inventory where productid='" + p + "'"), "0");
        // the last 30 points of one customer
        tcustomerpointmodule &u = redeem(b.c_str(), 30);
        tcustomerpointmodule &w = redeem(b.c_str(), 30, &other, &othertrans);
        const double left = pointbalance(conn, Q(b.c_str()), QDate(2026, 3, 10));
        set(u.sqlcustomerpoint, "pointvalue", left);
        set(w.sqlcustomerpoint, "pointvalue", left);
        std::atomic<bool> wsaved{false};
        std::thread t2([&] { wsaved = w.save(); });
        const bool usaved = u.save();
        t2.join();
        ASSERT_NE(usaved, wsaved.load());
        EXPECT_EQ(s((usaved ? w : u).result().key()), "str_pointshortage");
        EXPECT_EQ(value("select sum(qtyin-qtyout) from salespoint where customer='" + b + "'"), "0");
        docs.clear();
    }
    const std::string total = value("select count(*) from customerpoint");
    EXPECT_EQ(value("select count(distinct id) from customerpoint"), total);
    EXPECT_EQ(total, std::to_string(200 * 2 + 200 - 100));
}

} // namespace
