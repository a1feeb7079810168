// Saving sales returns on a company database: the goods go back into the
// lots the invoice took at their cost, the journal balances, the invoice's
// open balance falls and it is paid in full by its last return; a return
// never gives back more than the invoice sold, refused with nothing saved,
// even when two clerks save at once.
#include "finance/journalassert.h"
#include "salesfixture.h"
#include "support/customercopies.h"

#include "app/dmcustomerbalance.h"
#include "app/keptbalances.h"
#include "app/companyconnection.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/statementhook.h"

#include <atomic>
#include <functional>
#include <thread>

namespace {

using ztest::balancedentry;
using ztest::s;

QString L(const char *t) { return QString::fromLatin1(t); }

class SalesReturnSave : public ztest::SalesDbTest {
protected:
    void SetUp() override
    {
        ztest::SalesDbTest::SetUp();
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into taxes (id,name,description,percent,inclusive,tax_code) values "
                   "(9,'VAT10','Added 10',10,0,'01')");
        raw().exec("update product set netpurchase=50,costprice=120,supplier='S1',inventoryacc='13.001',cogsacc='51.001',"
                   "salesacc='41.001',salesdiscacc='41.003',taxacc='21.002',salesreturnacc='41.006',"
                   "consignrevenueacc='41.005'");
        raw().exec("update customer set receivableacc='12.001',salesdiscacc='41.004',downpaymentacc='21.003',"
                   "rewardacc='52.001',creditlimit=1000000000,creditlimittype=0 where id='C1'");
        raw().exec("insert into customer (id,name,isactive,creditlimit,creditlimittype,taxable,pricelevel,"
                   "receivableacc) values ('C2','Other',1,1000000000,0,1,1,'12.001')");
        raw().exec("set foreign_key_checks=1");
        lotin("PO1", "2026010100000001", 4, 100);
        lotin("PO2", "2026020100000001", 10, 130);
    }
    void lotin(const char *ref, const char *dateref, double qty, double value)
    {
        raw().exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                               "snproduct,invin,invout,invvalue,reference,datereference,transtype) values ('") +
                   ref + "',now()-interval 2 day,'HO','WH','S1','P1',''," + std::to_string(qty) + ",0," +
                   std::to_string(value) + ",'" + ref + "','" + dateref + "',1)");
    }
    static std::map<QString, QVariant> numbering()
    {
        return {{L("053018"), true}, {L("054013"), true}, {L("053022"), true}};
    }
    // A line of `qty` at 200 with an added 10 % tax on the current module.
    void priceline(tsalesdocmodule &d, const char *qtycolumn, const char *taxcolumn, double qty,
                   const char *product = "P1", const char *unit = "PCS")
    {
        kit::DataSet *l = d.sqlsalesdetail;
        l->fieldByName(L("unit"))->setValue(L(unit));
        l->fieldByName(L(qtycolumn))->setValue(qty);
        l->fieldByName(L("price"))->setValue(200.0);
        l->fieldByName(L("grossamount"))->setValue(200.0 * qty);
        l->fieldByName(L("valuedisc"))->setValue(0.0);
        l->fieldByName(L("taxid"))->setValue(9);
        l->fieldByName(L(taxcolumn))->setValue(20.0 * qty);
        l->fieldByName(L("netamount"))->setValue(220.0 * qty);
        l->fieldByName(L("productid"))->setValue(L(product));
        l->fieldByName(L("departement"))->setValue(L("WH"));
    }
    std::string sell(double qty, const char *customer = "C1")
    {
        tsalesdocmodule &d = open(1, false, numbering());
        startdocument(customer);
        addline("P1", qty);
        d.sqlsalesdetail->edit();
        priceline(d, "salesqty", "salestax", qty);
        d.sqlsalesdetail->post();
        d.getsummary();
        EXPECT_TRUE(d.save()) << s(d.message()) << s(d.error());
        return s(d.sqlsales->fieldByName(L("salesid"))->asString());
    }
    // A return module of its own (a clerk's) on `connection`.
    std::unique_ptr<tsalesdocmodule> clerk(kit::tmysqlconnection &connection, kit::SqlTransaction *transaction)
    {
        if (!doc)
            open(1, false, numbering()); // the context with the units
        tsalescontext c = doc->context();
        c.right = [](const QString &id) { return numbering().count(id) ? QVariant(true) : QVariant(); };
        auto r = std::make_unique<tsalesdocmodule>(salesreturnmode(), &connection, transaction, c);
        r->openlists();
        r->openlist();
        return r;
    }
    // A new return of `customer` against `invoice` with one line per entry.
    void startreturn(tsalesdocmodule &r, const std::string &invoice,
                     std::vector<std::pair<const char *, double>> lines, const char *customer = "C1")
    {
        r.newdocument();
        r.choosedivision(L("HO"));
        r.sqlsales->fieldByName(L("customerid"))->setAsString(L(customer));
        r.entercustomer();
        r.sqlsales->fieldByName(L("salesidref"))->setAsString(QString::fromStdString(invoice));
        for (const auto &[product, qty] : lines) {
            r.newline();
            r.sqlsalesdetail->fieldByName(L("snproduct"))->setAsString(QString());
            priceline(r, "returnqty", "returntax", qty, product);
            r.sqlsalesdetail->fieldByName(L("percentdisc"))->setValue(QString());
            r.sqlsalesdetail->post();
        }
        r.getsummary();
    }
    std::string rid(tsalesdocmodule &r) { return s(r.sqlsales->fieldByName(L("salesid"))->asString()); }
    double stockvalue()
    {
        return std::stod(raw().value("select coalesce(sum((invin-invout)*invvalue),0) from inventory where "
                                     "productid='P1'"));
    }
    double net(const std::string &jtid, const char *account)
    {
        return std::stod(raw().value("select coalesce(sum(debit-credit),0) from journaltrans where jtid='" + jtid +
                                     "' and accountid='" + account + "'"));
    }
    double openof(const std::string &invoice)
    {
        tdmcustomerbalancemo b(&conn, trans.get());
        return b.balance(QString(), QString::fromStdString(invoice), QString(), QString(), QString(), nullptr, false, 1,
                         L("IDR"));
    }
    std::string instock(const std::string &transid)
    {
        return raw().value("select group_concat(concat(reference,':',invin,'@',invvalue,':',transtype) order by id) "
                           "from inventory where transid='" + transid + "'");
    }
};

TEST_F(SalesReturnSave, ReturnsRefillTheSoldLotsLowerTheBalanceAndPayTheInvoice)
{
    const std::string inv = sell(10);
    EXPECT_NEAR(net(inv, "51.001"), 1180, 1e-6);
    EXPECT_NEAR(stockvalue(), 520, 1e-6);
    EXPECT_NEAR(openof(inv), 2200, 1e-6);

    auto r = clerk(conn, trans.get());
    struct Step {
        double qty;
        const char *rows;
        double cost, stock, open;
    } steps[] = {{3, "PO2:3@130:4", 390, 910, 1540},
                 {5, "PO2:3@130:4,PO1:2@100:4", 590, 1500, 440},
                 {2, "PO1:2@100:4", 200, 1700, 0}};
    std::string last;
    for (const Step &st : steps) {
        SCOPED_TRACE(st.qty);
        startreturn(*r, inv, {{"P1", st.qty}});
        ASSERT_TRUE(r->save()) << s(r->message()) << s(r->error());
        last = rid(*r);
        EXPECT_EQ(instock(last), st.rows);
        EXPECT_TRUE(balancedentry(raw(), last));
        EXPECT_NEAR(net(last, "41.006"), 200 * st.qty, 1e-6);
        EXPECT_NEAR(net(last, "21.002"), 20 * st.qty, 1e-6);
        EXPECT_NEAR(net(last, "13.001"), st.cost, 1e-6);
        EXPECT_NEAR(net(last, "51.001"), -st.cost, 1e-6);
        EXPECT_NEAR(net(last, "12.001"), -220 * st.qty, 1e-6);
        EXPECT_EQ(raw().value("select cogs from salesdetail where salesid='" + last + "'"),
                  std::to_string(static_cast<int>(st.cost)));
        EXPECT_NEAR(stockvalue(), st.stock, 1e-6);
        EXPECT_NEAR(openof(inv), st.open, 1e-6);
        EXPECT_EQ(raw().value("select salesidref from salesdetail where salesid='" + last + "'"), inv);
    }
    EXPECT_EQ(raw().value("select concat(paidinfull,':',paidinfullref) from sales where salesid='" + inv + "'"),
              "1:" + last);

    // nothing is left to return: one more piece is refused, nothing saved
    const std::string before = raw().value("select count(*) from inventory");
    startreturn(*r, inv, {{"P1", 1}});
    EXPECT_FALSE(r->save());
    EXPECT_EQ(s(r->message()), "str_returnexceeds");
    EXPECT_EQ(s(r->error()), "P1: 1 PCS");
    EXPECT_EQ(raw().value("select count(*) from inventory"), before);
}

TEST_F(SalesReturnSave, AReturnWithoutInvoiceIsANewLotAtCostPrice)
{
    auto r = clerk(conn, trans.get());
    startreturn(*r, "", {{"P1", 2}});
    ASSERT_TRUE(r->save()) << s(r->message()) << s(r->error());
    const std::string id = rid(*r);
    EXPECT_EQ(instock(id), id + ":2@120:4");
    EXPECT_EQ(raw().value("select supplier from inventory where transid='" + id + "'"), "S1");
    EXPECT_TRUE(balancedentry(raw(), id));
    EXPECT_NEAR(net(id, "13.001"), 240, 1e-6);
    EXPECT_NEAR(net(id, "51.001"), -240, 1e-6);
    EXPECT_EQ(raw().value("select count(*) from sales where paidinfull=1"), "0");
}

// A return without invoice in another currency (its rate half the
// company's): the goods come back at the cost price, 2 x 120 = 240 in the
// company's currency on the stock account, and the line's cost is stored
// in the return's currency, 240 x 0.5 = 120.
TEST_F(SalesReturnSave, AForeignReturnStoresItsLineCostInItsCurrency)
{
    auto r = clerk(conn, trans.get());
    startreturn(*r, "", {{"P1", 2}});
    r->sqlsales->edit();
    r->sqlsales->fieldByName(L("currtrans"))->setAsString(L("USD"));
    r->sqlsales->fieldByName(L("ratedefault"))->setValue(2);
    r->sqlsales->fieldByName(L("rateused"))->setValue(1);
    r->enterrates();
    ASSERT_DOUBLE_EQ(r->currencyfactor(), 0.5);
    ASSERT_TRUE(r->save()) << s(r->message()) << s(r->error());
    const std::string id = rid(*r);
    EXPECT_EQ(instock(id), id + ":2@120:4");
    EXPECT_TRUE(balancedentry(raw(), id));
    EXPECT_NEAR(net(id, "13.001"), 240, 1e-6);
    EXPECT_EQ(raw().value("select round(cogs,2) from salesdetail where salesid='" + id + "'"), "120.00");
}

// A refund of a payment type no list knows is refused by the save itself,
// nothing of the return written.
TEST_F(SalesReturnSave, ARefundOfAnUnknownPaymentTypeIsRefused)
{
    const std::string inv = sell(10);
    auto r = clerk(conn, trans.get());
    startreturn(*r, inv, {{"P1", 1}});
    kit::DataSet *p = r->sqlpaymentdetail;
    p->append();
    for (const auto &[f, v] : std::initializer_list<std::pair<const char *, QVariant>>{
             {"paymenttype", 99}, {"credit", 100.0}, {"accepted", 1}, {"kind", 0}, {"discountvalue", 0.0},
             {"discountpercent", 0.0}, {"expensepercent", 0.0}, {"expensevalue", 0.0}, {"refpayment", QString()},
             {"currtrans", L("IDR")}, {"ratedefault", 1}, {"rateused", 1},
             {"duedate", QDate::currentDate().addDays(30)}})
        p->fieldByName(L(f))->setValue(v);
    p->post();
    r->getsummary();
    const std::string stock = raw().value("select count(*) from inventory");
    EXPECT_FALSE(r->save());
    EXPECT_EQ(s(r->message()), "str_notfound");
    EXPECT_EQ(s(r->error()), "99");
    EXPECT_EQ(raw().value("select count(*) from inventory"), stock);
    EXPECT_EQ(raw().value("select count(*) from sales where kind=1"), "0");
}


TEST_F(SalesReturnSave, BadReturnsAreRefusedWithNothingSaved)
{
    const std::string inv = sell(10);
    auto r = clerk(conn, trans.get());
    struct Case {
        const char *what;
        std::string invoice;
        std::vector<std::pair<const char *, double>> lines;
        const char *customer;
        const char *message;
    } cases[] = {
        {"a product the invoice did not sell", inv, {{"P2", 1}}, "C1", "str_returnexceeds"},
        {"more than sold over two lines", inv, {{"P1", 6}, {"P1", 5}}, "C1", "str_returnexceeds"},
        {"no such invoice", "NOPE", {{"P1", 1}}, "C1", "str_invoicenotreturnable"},
        {"another customer's invoice", inv, {{"P1", 1}}, "C2", "str_invoicenotreturnable"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string stock = raw().value("select count(*) from inventory"),
                          journal = raw().value("select count(*) from journaltrans"),
                          lines = raw().value("select count(*) from salesdetail");
        startreturn(*r, c.invoice, c.lines, c.customer);
        EXPECT_FALSE(r->save());
        EXPECT_EQ(s(r->message()), c.message);
        EXPECT_EQ(raw().value("select count(*) from inventory"), stock);
        EXPECT_EQ(raw().value("select count(*) from journaltrans"), journal);
        EXPECT_EQ(raw().value("select count(*) from salesdetail"), lines);
    }
    // a unit no list knows
    const std::string stock = raw().value("select count(*) from inventory");
    startreturn(*r, inv, {{"P1", 1}});
    r->sqlsalesdetail->first();
    r->sqlsalesdetail->edit();
    r->sqlsalesdetail->fieldByName(L("unit"))->setAsString(L("XX"));
    r->sqlsalesdetail->post();
    EXPECT_FALSE(r->save());
    EXPECT_EQ(s(r->message()), "str_unitnotfound");
    EXPECT_EQ(raw().value("select count(*) from inventory"), stock);
    EXPECT_EQ(raw().value("select count(*) from sales where kind=1"), "0");
}

TEST_F(SalesReturnSave, ReturnableQuantityLeavesOutTheReturnsOwnLines)
{
    const std::string inv = sell(10);
    auto r = clerk(conn, trans.get());
    startreturn(*r, inv, {{"P1", 4}});
    ASSERT_TRUE(r->save()) << s(r->message()) << s(r->error());
    auto other = clerk(conn, trans.get());
    startreturn(*other, inv, {});
    EXPECT_DOUBLE_EQ(other->returnableqty(L("P1"), L("PCS")), 6);
    EXPECT_DOUBLE_EQ(other->returnableqty(L("P1"), L("BOX")), 0.5);
    EXPECT_DOUBLE_EQ(other->returnableqty(L("P2"), L("PCS")), 0);
    // the saved return opened again: its own 4 count as open
    EXPECT_EQ(r->returnablequantities(QString::fromStdString(inv), QString::fromStdString(rid(*r)), false)[L("P1")],
              10);
}

TEST_F(SalesReturnSave, RefundsArePaidOutUpToTheReturnAndNoMore)
{
    const std::string inv = sell(10);
    auto r = clerk(conn, trans.get());
    const auto refund = [&](double credit, bool accepted, double discount) {
        kit::DataSet *p = r->sqlpaymentdetail;
        p->append();
        for (const auto &[f, v] : std::initializer_list<std::pair<const char *, QVariant>>{
                 {"paymenttype", 1}, {"credit", credit}, {"accepted", accepted ? 1 : 0}, {"kind", 0},
                 {"discountvalue", discount}, {"discountpercent", 0.0}, {"expensepercent", 0.0},
                 {"expensevalue", 0.0}, {"refpayment", QString()}, {"currtrans", L("IDR")}, {"ratedefault", 1},
                 {"rateused", 1}, {"duedate", QDate::currentDate().addDays(30)}})
            p->fieldByName(L(f))->setValue(v);
        p->post();
        r->getsummary();
    };
    // more than the return gives back: refused, naming the excess
    startreturn(*r, inv, {{"P1", 3}});
    refund(700, true, 0);
    EXPECT_FALSE(r->save());
    EXPECT_EQ(s(r->message()), "str_overpayment");
    EXPECT_EQ(s(r->error()), "700.00 > 660.00");
    EXPECT_EQ(raw().value("select count(*) from salespayments"), "0");
    // a giro handed over: its discount posted at once, the giro its amount less it
    startreturn(*r, inv, {{"P1", 3}});
    refund(500, false, 20);
    ASSERT_TRUE(r->save()) << s(r->message()) << s(r->error());
    const std::string id = rid(*r);
    EXPECT_TRUE(balancedentry(raw(), id));
    EXPECT_EQ(raw().value("select concat(giroout,':',giroin,':',transidref) from customergiro where transid='" + id + "'"),
              "480:0:" + inv);
    EXPECT_NEAR(net(id, "41.002"), -20, 1e-6);
    EXPECT_NEAR(net(id, "12.001"), -(660 - 20), 1e-6);
    EXPECT_NEAR(net(id, "11.001"), 0, 1e-6);
}

// Each statement of a return's save failing in turn: nothing of the return
// is left in the database, its lines stay for another attempt, which saves.
TEST_F(SalesReturnSave, AStatementFailingInTurnLeavesAllOrNone)
{
    lotin("PO3", "2026030100000001", 100, 130);
    const std::string inv = sell(60);
    auto r = clerk(conn, trans.get());
    std::vector<QByteArray> statements;
    kit::setstatementhook([&](const kit::tmysqlconnection &c, const QByteArray &sql) {
        if (&c == &conn)
            statements.push_back(sql.simplified());
    });
    startreturn(*r, inv, {{"P1", 1}});
    const size_t before = statements.size();
    ASSERT_TRUE(r->save()) << s(r->message()) << s(r->error());
    kit::setstatementhook(nullptr);
    const int count = static_cast<int>(statements.size() - before);
    ASSERT_GT(count, 10);
    const auto state = [&] {
        return raw().value("select concat_ws('/',(select count(*) from sales),(select count(*) from salesdetail),"
                           "(select count(*) from inventory),(select count(*) from journaltrans),"
                           "(select paidinfull from sales where salesid='" + inv + "'))");
    };
    int saved = 1;
    for (int nth = 1; nth <= count; ++nth) {
        SCOPED_TRACE(nth);
        startreturn(*r, inv, {{"P1", 1}});
        const std::string was = state();
        auto sent = std::make_shared<int>(0);
        kit::setstatementhook([&, sent, nth](const kit::tmysqlconnection &c, const QByteArray &) {
            if (&c == &conn && ++*sent == nth)
                throw kit::DatabaseError(QStringLiteral("failed on purpose"));
        });
        bool ok = false;
        EXPECT_NO_THROW(ok = r->save());
        kit::setstatementhook(nullptr);
        if (ok) {
            ++saved;
            continue;
        }
        EXPECT_EQ(state(), was);
        ASSERT_EQ(r->sqlsalesdetail->recordCount(), 1); // the entries were kept
    }
    EXPECT_LT(saved, count / 2); // the statements before the commit refused the save
    EXPECT_EQ(raw().value("select sum(returnqty) from salesdetail where salesidref='" + inv + "' and salesid<>'" + inv +
                          "'"),
              std::to_string(saved));
}

TEST_F(SalesReturnSave, SavedAgainWithLessOnlyWhileTheLotsStillHoldTheGoods)
{
    const std::string inv = sell(10);
    auto r = clerk(conn, trans.get());
    startreturn(*r, inv, {{"P1", 3}});
    ASSERT_TRUE(r->save()) << s(r->message()) << s(r->error());
    const auto lessen = [&](double qty) {
        r->startedit();
        r->sqlsales->edit();
        r->sqlsalesdetail->first();
        r->sqlsalesdetail->edit();
        priceline(*r, "returnqty", "returntax", qty);
        r->sqlsalesdetail->post();
        r->getsummary();
        return r->save();
    };
    // while the goods are still there a return may give back less
    ASSERT_TRUE(lessen(2)) << s(r->message()) << s(r->error());
    EXPECT_EQ(instock(rid(*r)), "PO2:2@130:4");
    EXPECT_NEAR(openof(inv), 2200 - 440, 1e-6);
    // the goods sold again: the lot would fall below nothing
    sell(6);
    EXPECT_FALSE(lessen(1));
    EXPECT_EQ(s(r->message()), "str_stockshortage");
    EXPECT_EQ(instock(rid(*r)), "PO2:2@130:4");
}

TEST(SalesReturnRules, RefundAndPaidInFull)
{
    EXPECT_DOUBLE_EQ(returnrefund(600, 1000), 0);
    EXPECT_DOUBLE_EQ(returnrefund(1200, 1000), 200);
    EXPECT_TRUE(returnsettles(1000, 1000));
    EXPECT_TRUE(returnsettles(1000, 600 + 400));
    EXPECT_FALSE(returnsettles(1000, 999.99));
    EXPECT_FALSE(returnsettles(0, 500)); // an invoice no longer open keeps its mark
}

// Two clerks returning an invoice's last 5 pieces at once: one return goes
// through, the other is refused; never more back than sold. Each round's
// invoice is for a customer of its own with C1's credit limit (an entry
// reads the customer's open invoices: one customer's would grow with every
// round), and both saves start together once both clerks are ready.
TEST_F(SalesReturnSave, TwoClerksNeverGiveBackMoreThanSold)
{
    lotin("PO3", "2026030100000001", 5000, 130);
    kit::tmysqlconnection c1, c2;
    ztest::opencompany(c1, dbname());
    ztest::opencompany(c2, dbname());
    kit::SqlTransaction t1(&c1), t2(&c2);
    auto a = clerk(c1, &t1), b = clerk(c2, &t2);
    const int rounds = 200;
    ztest::copycustomers(raw(), "C1", "R", rounds);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        const std::string buyer = "R" + std::to_string(round);
        const std::string inv = sell(10, buyer.c_str());
        {
            auto first = clerk(conn, trans.get());
            startreturn(*first, inv, {{"P1", 5}}, buyer.c_str());
            ASSERT_TRUE(first->save()) << s(first->message()) << s(first->error());
        }
        startreturn(*a, inv, {{"P1", 5}}, buyer.c_str());
        startreturn(*b, inv, {{"P1", 5}}, buyer.c_str());
        std::atomic<int> saved{0}, ready{0};
        // each thread waits for the other before its save
        const auto race = [&](tsalesdocmodule &clerk) {
            ++ready;
            while (ready.load() < 2)
                std::this_thread::yield();
            saved += clerk.save() ? 1 : 0;
        };
        std::thread ta(race, std::ref(*a));
        std::thread tb(race, std::ref(*b));
        ta.join();
        tb.join();
        ASSERT_EQ(saved.load(), 1);
        for (tsalesdocmodule *loser : {a.get(), b.get()})
            if (!loser->message().isEmpty())
                EXPECT_EQ(s(loser->message()), "str_returnexceeds");
        ASSERT_EQ(raw().value("select sum(returnqty) from salesdetail where salesidref='" + inv + "' and salesid<>'" +
                              inv + "'"),
                  "10");
    }
}


// Goods of a consigned lot go back to their supplier as the sale posted
// them: the consignor's payable and the consignment revenue, not the
// company's stock and cost of sales.
TEST_F(SalesReturnSave, AConsignedLotComesBackAsTheSalePostedIt)
{
    raw().exec("set foreign_key_checks=0");
    raw().exec("delete from inventory");
    raw().exec("insert into supplier (id,name,payableacc,rewardacc,isactive) values ('S9','Consignor','21.001','',1)");
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
               "invout,invvalue,reference,datereference,transtype) values ('CON1',now()-interval 2 day,'HO','WH',"
               "'S9','P1','',5,0,100,'CON1','2026010100000001',19)");
    raw().exec("set foreign_key_checks=1");
    const std::string inv = sell(2);
    EXPECT_NEAR(net(inv, "21.001"), -200, 1e-6); // the consignor is owed the lot's cost
    auto r = clerk(conn, trans.get());
    startreturn(*r, inv, {{"P1", 1}});
    ASSERT_TRUE(r->save()) << s(r->message()) << s(r->error());
    const std::string id = rid(*r);
    EXPECT_EQ(instock(id), "CON1:1@100:4");
    EXPECT_TRUE(balancedentry(raw(), id));
    EXPECT_NEAR(net(id, "21.001"), 100, 1e-6);        // owed no more for the piece back
    EXPECT_NEAR(net(id, "41.005"), 200 - 100, 1e-6);  // its revenue and cost out of the consignment's
    EXPECT_NEAR(net(id, "13.001"), 0, 1e-6);          // none of it the company's own stock
    EXPECT_NEAR(net(id, "51.001"), 0, 1e-6);
    EXPECT_NEAR(net(id, "12.001"), -220, 1e-6);
}

// A deleted return takes back exactly what it did: its stock-in, journal,
// lines and header, with its audit row; the invoice opens again only where
// this return marked it paid; refused once the goods went out again.
TEST_F(SalesReturnSave, ADeletedReturnTakesBackWhatItDid)
{
    const std::string inv = sell(10);
    auto r = clerk(conn, trans.get());
    startreturn(*r, inv, {{"P1", 4}});
    ASSERT_TRUE(r->save()) << s(r->message()) << s(r->error());
    const std::string first = rid(*r);
    startreturn(*r, inv, {{"P1", 6}});
    ASSERT_TRUE(r->save()) << s(r->message()) << s(r->error());
    const std::string last = rid(*r);
    EXPECT_EQ(raw().value("select concat(paidinfull,':',paidinfullref) from sales where salesid='" + inv + "'"),
              "1:" + last);
    const double afterfirst = 520 + 4 * 130;

    // one's own return takes the right of one's own, another's the other
    ASSERT_TRUE(r->opendocument(QString::fromStdString(first)));
    EXPECT_EQ(s(r->deleteright()), "054005");
    raw().exec("update sales set usercreate='someone' where salesid='" + first + "'");
    ASSERT_TRUE(r->opendocument(QString::fromStdString(first)));
    EXPECT_EQ(s(r->deleteright()), "054006");

    // the return that settled the invoice: its mark goes with it
    ASSERT_TRUE(r->opendocument(QString::fromStdString(last)));
    ASSERT_TRUE(r->deletedocument(QStringLiteral("1,320"))) << s(r->message()) << s(r->error());
    for (const char *table : {"sales", "salesdetail", "inventory", "journaltrans"})
        EXPECT_EQ(raw().value(std::string("select count(*) from ") + table + " where " +
                              (std::string(table) == "inventory"     ? "transid"
                               : std::string(table) == "journaltrans" ? "jtid"
                                                                      : "salesid") +
                              "='" + last + "'"),
                  "0")
            << table;
    EXPECT_EQ(raw().value("select concat(paidinfull,':',paidinfullref) from sales where salesid='" + inv + "'"), "0:");
    EXPECT_NEAR(stockvalue(), afterfirst, 1e-6);
    EXPECT_NEAR(openof(inv), 2200 - 880, 1e-6);
    EXPECT_EQ(raw().value("select summary from logtransactions where fromtransaction=11 order by id desc limit 1"),
              "DELETE TRANSACTION => ID:" + last + "; CUSTOMER:C1; RETURNED ID:" + inv + "; TOTAL:1,320");

    // a mark another document set stays
    raw().exec("update sales set paidinfull=1,paidinfullref='PAY-1' where salesid='" + inv + "'");
    // the first return's goods sold again (all that is left): its delete is
    // refused, nothing changed
    sell(8);
    const std::string stock = raw().value("select count(*) from inventory");
    ASSERT_TRUE(r->opendocument(QString::fromStdString(first)));
    EXPECT_FALSE(r->deletedocument(QStringLiteral("880")));
    EXPECT_EQ(s(r->message()), "str_stockshortage");
    EXPECT_EQ(s(r->error()), "P1: 4");
    EXPECT_EQ(raw().value("select count(*) from inventory"), stock);
    EXPECT_EQ(raw().value("select count(*) from sales where salesid='" + first + "'"), "1");
    EXPECT_EQ(raw().value("select paidinfullref from sales where salesid='" + inv + "'"), "PAY-1");
}

// A return, then a receivable payment that settles the rest and marks the
// invoice paid in full; the return deleted opens the invoice again, and an
// open invoice is not paid in full, whoever marked it.
TEST_F(SalesReturnSave, ADeletedReturnThatReopensAnInvoiceAPaymentSettledTakesItsMarkOff)
{
    const std::string inv = sell(10);
    auto r = clerk(conn, trans.get());
    startreturn(*r, inv, {{"P1", 3}});
    ASSERT_TRUE(r->save()) << s(r->message()) << s(r->error());
    const std::string ret = rid(*r);
    const double rest = openof(inv);
    ASSERT_GT(rest, 0);
    EXPECT_EQ(raw().value("select paidinfull from sales where salesid='" + inv + "'"), "0");
    // the receivable payment of the rest, as the payment window writes it
    raw().exec("insert into salespayments (salesid,salesidref,transdate,debit,accepted,paymenttype,currtrans,"
               "ratedefault,rateused,kind) values ('PAY-1','" + inv + "',now(),'" + std::to_string(rest) +
               "',1,1,'IDR',1,1,1)");
    raw().exec("update sales set paidinfull=1,paidinfulldate=current_date,paidinfullref='PAY-1' where salesid='" + inv +
               "'");
    keptbalances::keep(conn, keptbalances::tside::sales, {QString::fromStdString(inv)}); // as every writer does
    EXPECT_NEAR(openof(inv), 0, 1e-6);
    ASSERT_TRUE(r->opendocument(QString::fromStdString(ret)));
    ASSERT_TRUE(r->deletedocument(QStringLiteral("660"))) << s(r->message()) << s(r->error());
    EXPECT_NEAR(openof(inv), 660, 1e-6); // the return's 3 at 220 open again
    EXPECT_EQ(raw().value("select concat(paidinfull,':',coalesce(paidinfulldate,'-'),':',paidinfullref) from sales "
                          "where salesid='" + inv + "'"),
              "0:-:");
}

// An invoice of 5 at 220 (1,100) with 660 received on it by a giro: a
// return of 2 (440) settles it only once the giro is cleared; before,
// 1,100 - 440 = 660 stays open and the invoice keeps unpaid.
TEST_F(SalesReturnSave, AGiroNotYetClearedLeavesTheInvoiceOpenAfterTheReturn)
{
    struct Case {
        int accepted;
        bool paid;
    } const cases[] = {{0, false}, {1, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.accepted);
        const std::string inv = sell(5);
        raw().exec("insert into salespayments (salesid,salesidref,transdate,debit,accepted,paymenttype,currtrans,"
                   "ratedefault,rateused,kind) values ('GIRO-" + std::to_string(c.accepted) + "','" + inv +
                   "',now(),660," + std::to_string(c.accepted) + ",1,'IDR',1,1,1)");
        keptbalances::keep(conn, keptbalances::tside::sales, {QString::fromStdString(inv)});
        auto r = clerk(conn, trans.get());
        startreturn(*r, inv, {{"P1", 2}});
        ASSERT_TRUE(r->save()) << s(r->message()) << s(r->error());
        EXPECT_NEAR(net(rid(*r), "12.001"), -440, 1e-6);
        EXPECT_EQ(raw().value("select concat(paidinfull,':',paidinfullref) from sales where salesid='" + inv + "'"),
                  c.paid ? "1:" + rid(*r) : std::string("0:"));
    }
}

// An invoice deleted with its returns: each return goes whole with it,
// and the stock is as before the sale.
TEST_F(SalesReturnSave, AnInvoiceDeletedTakesItsReturnsWhole)
{
    const std::string inv = sell(10);
    auto r = clerk(conn, trans.get());
    std::vector<std::string> returns;
    for (double qty : {3.0, 2.0}) {
        startreturn(*r, inv, {{"P1", qty}});
        ASSERT_TRUE(r->save()) << s(r->message()) << s(r->error());
        returns.push_back(rid(*r));
    }
    ASSERT_TRUE(doc->opendocument(QString::fromStdString(inv)));
    ASSERT_TRUE(doc->deletedocument(QStringLiteral("2,200"))) << s(doc->message()) << s(doc->error());
    EXPECT_NEAR(stockvalue(), 1700, 1e-6);
    for (const std::string &id : returns) {
        SCOPED_TRACE(id);
        for (const char *where : {"sales where salesid", "salesdetail where salesid", "inventory where transid",
                                  "journaltrans where jtid"})
            EXPECT_EQ(raw().value(std::string("select count(*) from ") + where + "='" + id + "'"), "0") << where;
    }
}

// A return's delete and an invoice's delete with its returns, cut at each
// statement in turn: the documents stay whole, their accepted giros, stock,
// journal and audit rows with them, until a delete goes through whole.
TEST_F(SalesReturnSave, DeletesCutAtEveryStatementAreWholeOrNone)
{
    lotin("PO3", "2026030100000001", 1000, 130);
    auto r = clerk(conn, trans.get());
    const auto giro = [&](const std::string &id) {
        raw().exec("insert into customergiro (transid,transidref,transdate,customerid,accepted,giroout,paymenttype) "
                   "values ('" + id + "','" + id + "',now(),'C1',1,50,1)");
    };
    const std::string invoice = sell(60);
    struct Case {
        const char *what;
        std::function<std::string()> prepare; // the document to delete, on the module returned by `module`
        std::function<tsalesdocmodule &()> module;
    } cases[] = {
        {"a return",
         [&] {
             startreturn(*r, invoice, {{"P1", 1}});
             EXPECT_TRUE(r->save()) << s(r->message()) << s(r->error());
             giro(rid(*r));
             EXPECT_TRUE(r->opendocument(QString::fromStdString(rid(*r))));
             return rid(*r);
         },
         [&]() -> tsalesdocmodule & { return *r; }},
        {"an invoice with two returns",
         [&] {
             const std::string inv = sell(10);
             for (double qty : {3.0, 2.0}) {
                 startreturn(*r, inv, {{"P1", qty}});
                 EXPECT_TRUE(r->save()) << s(r->message()) << s(r->error());
                 giro(rid(*r));
             }
             EXPECT_TRUE(doc->opendocument(QString::fromStdString(inv)));
             return inv;
         },
         [&]() -> tsalesdocmodule & { return *doc; }},
    };
    const auto state = [&] {
        return raw().value("select concat_ws('/',(select count(*) from sales),(select count(*) from salesdetail),"
                           "(select count(*) from inventory),(select coalesce(sum(invin-invout),0) from inventory),"
                           "(select count(*) from journaltrans),(select count(*) from customergiro),"
                           "(select count(*) from logtransactions),(select sum(paidinfull) from sales))");
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bool deleted = false;
        for (int nth = 1; !deleted && nth < 200; ++nth) {
            SCOPED_TRACE(nth);
            const std::string id = c.prepare();
            const std::string was = state();
            auto sent = std::make_shared<int>(0);
            kit::setstatementhook([&, sent, nth](const kit::tmysqlconnection &k, const QByteArray &) {
                if (&k == &conn && ++*sent == nth)
                    throw kit::DatabaseError(QStringLiteral("failed on purpose"));
            });
            EXPECT_NO_THROW(deleted = c.module().deletedocument(QStringLiteral("0")));
            kit::setstatementhook(nullptr);
            if (deleted)
                break;
            EXPECT_EQ(state(), was);
            EXPECT_EQ(raw().value("select count(*) from sales where salesid='" + id + "'"), "1");
            ASSERT_FALSE(HasFailure());
        }
        EXPECT_TRUE(deleted);
    }
    // no giro, line or stock row is left of a deleted document
    for (const char *orphans : {"customergiro where transid", "salesdetail where salesid", "inventory where transid"})
        EXPECT_EQ(raw().value(std::string("select count(*) from ") + orphans +
                              " not in (select salesid from sales) and " +
                              (std::string(orphans).rfind("inventory", 0) == 0 ? "transtype<>1" : "1")),
                  "0")
            << orphans;
}

// One station deleting a return while another sells the goods it put back,
// many times over: one of them goes through, the other is told the
// shortage; no lot ever goes below nothing.
TEST_F(SalesReturnSave, DeletingAReturnWhileItsGoodsAreSold)
{
    kit::tmysqlconnection c1, c2;
    ztest::opencompany(c1, dbname());
    ztest::opencompany(c2, dbname());
    kit::SqlTransaction t1(&c1), t2(&c2);
    auto deleter = clerk(c1, &t1);
    tsalescontext c = doc ? doc->context() : open(1, false, numbering()).context();
    c.right = [](const QString &id) { return numbering().count(id) ? QVariant(true) : QVariant(); };
    c.ask = [](const QString &) { return true; };
    c.setvariable = nullptr;
    auto seller = std::make_unique<tsalesdocmodule>(*salestransmode(1), &c2, &t2, c);
    seller->openlists();
    seller->openlist();
    int deletes = 0, sales = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        for (const char *t : {"inventory", "sales", "salesdetail", "journaltrans", "customergiro", "salespayments"})
            raw().exec(std::string("delete from ") + t);
        lotin("PO1", "2026010100000001", 10, 100);
        const std::string inv = sell(10);
        auto first = clerk(conn, trans.get());
        startreturn(*first, inv, {{"P1", 5}});
        ASSERT_TRUE(first->save()) << s(first->message()) << s(first->error());
        ASSERT_TRUE(deleter->opendocument(QString::fromStdString(rid(*first))));
        seller->newdocument();
        seller->choosedivision(L("HO"));
        seller->sqlsales->fieldByName(L("customerid"))->setAsString(L("C1"));
        seller->entercustomer();
        seller->newline();
        seller->sqlsalesdetail->fieldByName(L("snproduct"))->setAsString(QString());
        priceline(*seller, "salesqty", "salestax", 5);
        seller->sqlsalesdetail->post();
        seller->getsummary();
        bool deleted = false, sold = false;
        std::thread ta([&] { deleted = deleter->deletedocument(QStringLiteral("0")); });
        std::thread tb([&] { sold = seller->save(); });
        ta.join();
        tb.join();
        ASSERT_NE(deleted, sold) << "lots " << raw().value("select group_concat(concat(reference,':',balance)) from stocklot")
                                 << "; " << s(deleter->message()) << " " << s(deleter->error()) << " / "
                                 << s(seller->message()) << " " << s(seller->error());
        if (deleted) {
            ++deletes;
            EXPECT_EQ(s(seller->message()) + " " + s(seller->error()), "str_stockshortage P1: 5 PCS");
        } else {
            ++sales;
            EXPECT_EQ(s(deleter->message()) + " " + s(deleter->error()), "str_stockshortage P1: 5");
        }
        ASSERT_EQ(raw().value("select count(*) from (select sum(invin-invout) as b from inventory group by "
                              "productid,reference,datereference having b<-0.000001) x"),
                  "0");
        ASSERT_EQ(raw().value("select sum(invin-invout)+0 from inventory"), "0");
    }
    EXPECT_GT(deletes + sales, 0);
}

// Entering a return: the invoice taken over with what is still open of it,
// and the lines held to what the invoice sold.
class SalesReturnEntry : public SalesReturnSave {
protected:
    // A new return naming `invoice`, taken over with or without its rows.
    std::unique_ptr<tsalesdocmodule> takeover(const std::string &invoice, bool copy, tentry expected = tentry::ok)
    {
        auto r = clerk(conn, trans.get());
        r->newdocument();
        r->choosedivision(L("HO"));
        r->sqlsales->fieldByName(L("salesidref"))->setAsString(QString::fromStdString(invoice));
        EXPECT_EQ(r->takeoverinvoice(copy), expected) << s(r->message());
        return r;
    }
    static std::string line(tsalesdocmodule &r)
    {
        kit::DataSet *d = r.sqlsalesdetail;
        auto v = [d](const char *f) { return s(d->fieldByName(L(f))->asString()); };
        return v("productid") + " " + v("returnqty") + " " + v("unit") + " @" + v("price") + " tax " + v("taxid") +
               ":" + v("returntax") + " net " + v("netamount") + " at " + v("departement") + " of " +
               v("salesidref");
    }
};

TEST_F(SalesReturnEntry, TakingOverAnInvoiceProposesWhatIsStillOpen)
{
    const std::string inv = sell(10);
    auto first = clerk(conn, trans.get());
    startreturn(*first, inv, {{"P1", 4}});
    ASSERT_TRUE(first->save()) << s(first->message()) << s(first->error());

    auto r = takeover(inv, true);
    EXPECT_EQ(s(r->sqlsales->fieldByName(L("customerid"))->asString()), "C1");
    EXPECT_EQ(s(r->sqlsales->fieldByName(L("division"))->asString()), "HO");
    ASSERT_EQ(r->sqlsalesdetail->recordCount(), 1);
    r->sqlsalesdetail->first();
    EXPECT_EQ(line(*r), "P1 6 PCS @200 tax 9:120 net 1320 at WH of " + inv);
    EXPECT_NEAR(r->invoicebalance(), 2200 - 880, 1e-6);
    EXPECT_NEAR(r->totals().salesnet, 1320, 1e-6);

    // an id that names no posted invoice is refused and the lines stay
    r->sqlsales->fieldByName(L("salesidref"))->setAsString(L("NOPE"));
    EXPECT_EQ(r->takeoverinvoice(true), tentry::refused);
    EXPECT_EQ(s(r->message()), "str_invoicenotreturnable");
    EXPECT_EQ(r->sqlsalesdetail->recordCount(), 1);
    // nor does an earlier return's number
    r->sqlsales->fieldByName(L("salesidref"))->setAsString(QString::fromStdString(rid(*first)));
    EXPECT_EQ(r->takeoverinvoice(true), tentry::refused);
    EXPECT_EQ(r->sqlsalesdetail->recordCount(), 1);

    // the invoice's expenses are offered less what earlier returns took back
    nofk("insert into salesexpensesdetail (salesid,salesidref,transdate,salesexpid,debit,credit) values ('" + inv +
         "','" + inv + "',now(),1,100,0),('" + rid(*first) + "','" + inv + "',now(),1,0,60)");
    auto again = takeover(inv, true);
    ASSERT_EQ(again->sqlexpensesdetail->recordCount(), 1);
    again->sqlexpensesdetail->first();
    EXPECT_DOUBLE_EQ(again->sqlexpensesdetail->fieldByName(L("credit"))->asFloat(), 40);

    // without the fill-in switch the header only
    auto bare = takeover(inv, false);
    EXPECT_EQ(bare->sqlsalesdetail->recordCount(), 0);
    EXPECT_EQ(s(bare->sqlsales->fieldByName(L("customerid"))->asString()), "C1");

    // the earlier return opened for editing: its own 4 are open again
    ASSERT_TRUE(first->opendocument(QString::fromStdString(rid(*first))));
    first->sqlsales->edit();
    first->startedit();
    first->activatereturndata();
    ASSERT_TRUE(first->sqlreturndetail->locate(L("productid"), L("P1")));
    EXPECT_DOUBLE_EQ(first->sqlreturndetail->fieldByName(L("qtybal"))->asFloat(), 10);

    // the taken-over return saves as one typed by hand
    r->sqlsales->fieldByName(L("salesidref"))->setAsString(QString::fromStdString(inv));
    ASSERT_EQ(r->takeoverinvoice(true), tentry::ok);
    ASSERT_TRUE(r->save()) << s(r->message()) << s(r->error());
    EXPECT_NEAR(openof(inv), 0, 1e-6);
}

TEST_F(SalesReturnEntry, LinesAgainstAnInvoiceKeepToWhatItSold)
{
    const std::string inv = sell(10);
    auto r = takeover(inv, false);
    std::vector<std::string> notices;
    QObject::connect(r.get(), &tdocmodule::noticed, [&](const QString &k) { notices.push_back(s(k)); });
    r->newline();
    QString code = L("P2");
    EXPECT_EQ(r->checkproduct(code), tentry::refused); // not sold by the invoice
    EXPECT_EQ(s(r->message()), "str_productnotmatch");
    code = L("8991001"); // the alias of the product sold
    ASSERT_EQ(r->checkproduct(code), tentry::ok);
    EXPECT_EQ(s(code), "P1");
    r->sqlsalesdetail->fieldByName(L("productid"))->setAsString(code);
    ASSERT_EQ(r->enterproduct(code), tentry::ok) << s(r->message());
    EXPECT_EQ(line(*r), "P1 1 PCS @200 tax 9:20 net 220 at WH of " + inv);
    struct Step {
        const char *what;
        double qty;
        const char *unit;
        double keeps, price;
    } steps[] = {
        {"more than open is cut", 25, "PCS", 10, 200},
        {"a box of 12 against 10 open", 2, "BOX", 10.0 / 12, 2400},
        {"back in pieces", 4, "PCS", 4, 200},
    };
    for (const Step &st : steps) {
        SCOPED_TRACE(st.what);
        r->enterunit(L(st.unit));
        r->enterqty(st.qty, true);
        EXPECT_NEAR(r->sqlsalesdetail->fieldByName(L("returnqty"))->asFloat(), st.keeps, 1e-9);
        EXPECT_NEAR(r->sqlsalesdetail->fieldByName(L("price"))->asFloat(), st.price, 1e-9);
    }
    // 0 typed: told, and 1 kept
    r->enterqty(0, true);
    EXPECT_EQ(notices, std::vector<std::string>{"str_notzero"});
    EXPECT_DOUBLE_EQ(r->sqlsalesdetail->fieldByName(L("returnqty"))->asFloat(), 1);
    ASSERT_TRUE(r->postline()) << s(r->message());
    // a second line may take only what the first left
    r->newline();
    code = L("P1");
    r->sqlsalesdetail->fieldByName(L("productid"))->setAsString(code);
    ASSERT_EQ(r->enterproduct(code), tentry::ok);
    r->enterqty(20, true);
    EXPECT_DOUBLE_EQ(r->sqlsalesdetail->fieldByName(L("returnqty"))->asFloat(), 9);
    ASSERT_TRUE(r->postline());
    ASSERT_TRUE(r->save()) << s(r->message()) << s(r->error());
    EXPECT_EQ(raw().value("select sum(returnqty) from salesdetail where salesid='" + rid(*r) + "'"), "10");
}

TEST_F(SalesReturnEntry, AReturnWithoutInvoiceIsPricedAsASaleAndRefersToItself)
{
    auto r = clerk(conn, trans.get());
    r->newdocument();
    r->choosedivision(L("HO"));
    r->sqlsales->fieldByName(L("customerid"))->setAsString(L("C1"));
    r->entercustomer();
    r->setperinvoice(false);
    r->newline();
    QString code = L("P2");
    ASSERT_EQ(r->checkproduct(code), tentry::ok);
    r->sqlsalesdetail->fieldByName(L("productid"))->setAsString(code);
    ASSERT_EQ(r->enterproduct(code), tentry::ok) << s(r->message());
    r->enterqty(50, true); // never cut
    EXPECT_DOUBLE_EQ(r->sqlsalesdetail->fieldByName(L("returnqty"))->asFloat(), 50);
    EXPECT_DOUBLE_EQ(r->sqlsalesdetail->fieldByName(L("price"))->asFloat(), 2500);
    ASSERT_TRUE(r->postline()) << s(r->message());
    ASSERT_TRUE(r->save()) << s(r->message()) << s(r->error());
    const std::string id = rid(*r);
    EXPECT_EQ(raw().value("select salesidref from sales where salesid='" + id + "'"), id);
    EXPECT_EQ(raw().value("select salesidref from salesdetail where salesid='" + id + "'"), id);
    EXPECT_EQ(instock(id), id + ":50@120:4");
    EXPECT_TRUE(balancedentry(raw(), id));
}

// The money of a return besides its goods: expense and payment rows start
// with the user's defaults, and no payment amount makes the refunds more
// than the return gives back.
TEST_F(SalesReturnEntry, ExpenseAndPaymentRowsStartWithTheUsersDefaultsAndKeepWithinTheNet)
{
    const std::string inv = sell(10);
    if (!doc)
        open(1, false, numbering());
    tsalescontext c = doc->context();
    c.right = [](const QString &id) {
        return id == L("029004") ? QVariant(3) : id == L("009002") ? QVariant(1)
               : numbering().count(id)                             ? QVariant(true)
                                                                   : QVariant();
    };
    auto r = std::make_unique<tsalesdocmodule>(salesreturnmode(), &conn, trans.get(), c);
    r->openlists();
    r->openlist();
    r->newdocument();
    r->choosedivision(L("HO"));
    r->sqlsales->fieldByName(L("salesidref"))->setAsString(QString::fromStdString(inv));
    ASSERT_EQ(r->takeoverinvoice(true), tentry::ok);
    ASSERT_NEAR(r->totals().salesnet, 2200, 1e-6);

    r->newexpense();
    kit::DataSet *e = r->sqlexpensesdetail;
    EXPECT_EQ(e->fieldByName(L("salesexpid"))->asInteger(), 3);
    EXPECT_DOUBLE_EQ(e->fieldByName(L("credit"))->asFloat(), 0);
    e->cancel();

    kit::DataSet *p = r->sqlpaymentdetail;
    r->newpayment();
    EXPECT_EQ(p->fieldByName(L("paymenttype"))->asInteger(), 1);
    EXPECT_EQ(p->fieldByName(L("accepted"))->asInteger(), 1);
    EXPECT_EQ(p->fieldByName(L("duedate"))->asDate(), r->documentdate());
    p->fieldByName(L("credit"))->setValue(600.0);
    p->post();
    r->newpayment();
    struct Case {
        const char *what;
        double typed, kept;
    } cases[] = {
        {"more than is left is cut to what is left", 1700, 1600},
        {"within the net it stays", 300, 300},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_DOUBLE_EQ(r->allowedpayment(k.typed), k.kept);
    }
    EXPECT_DOUBLE_EQ(r->restpayment(), 1600); // what F11 fills in
    p->fieldByName(L("credit"))->setValue(500.0);
    r->enterpaymentdiscpercent(10);
    EXPECT_DOUBLE_EQ(p->fieldByName(L("discountvalue"))->asFloat(), 50);
    p->post();
    r->getsummary();
    EXPECT_DOUBLE_EQ(r->totals().amtpayment, 1100);
    EXPECT_DOUBLE_EQ(r->totals().cashdisc, 50);
    // a payment type without its account: refused, nothing saved
    raw().exec("update paymenttype set paymentacc='' where id=1");
    EXPECT_FALSE(r->save());
    EXPECT_EQ(s(r->message()), "str_noaccount");
    EXPECT_EQ(raw().value("select count(*) from sales where kind=1"), "0");
    EXPECT_EQ(raw().value("select count(*) from salespayments where salesid<>'" + inv + "'"), "0");
}

TEST_F(SalesReturnEntry, WhatTheInvoiceCannotAbsorbIsPreparedAsARefund)
{
    const std::string inv = sell(10);
    auto first = clerk(conn, trans.get());
    startreturn(*first, inv, {{"P1", 4}});
    ASSERT_TRUE(first->save()) << s(first->message()) << s(first->error());
    // within what the invoice still owes: no refund
    auto r = takeover(inv, true);
    EXPECT_FALSE(r->preparerefund());
    // priced above it: the payment row grows by what the invoice cannot take
    r->sqlsalesdetail->first();
    r->sqlsalesdetail->edit();
    r->enterprice(230); // 6 x 230 + 10 % = 1518 against 1320 open
    ASSERT_TRUE(r->postline());
    kit::DataSet *p = r->sqlpaymentdetail;
    r->newpayment();
    p->fieldByName(L("paymenttype"))->setValue(1);
    p->fieldByName(L("credit"))->setValue(50.0);
    p->post();
    EXPECT_TRUE(r->preparerefund());
    EXPECT_NEAR(p->fieldByName(L("credit"))->asFloat(), 198, 1e-6);
    EXPECT_EQ(p->recordCount(), 1);
    EXPECT_FALSE(r->preparerefund()); // an existing refund never grows again
    // a customer without a credit limit owes nothing on the invoice: all is paid out
    raw().exec("update customer set creditlimit=0 where id='C1'");
    auto all = takeover(inv, true);
    EXPECT_DOUBLE_EQ(all->invoicebalance(), 0);
    EXPECT_TRUE(all->preparerefund());
    EXPECT_NEAR(all->sqlpaymentdetail->fieldByName(L("credit"))->asFloat(), 1320, 1e-6);
}

} // namespace
