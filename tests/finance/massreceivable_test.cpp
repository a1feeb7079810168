// The collective receivable payment: the list of what each bill-to
// customer owed as of a date, its filters and amounts, and the run that
// pays the ticked rows through the payment book, never paying an invoice
// twice.
#include "journalassert.h"

#include "app/companyconnection.h"
#include "finance/engine/payments/massreceivable.h"
#include "finance/engine/payments/payments.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqltransaction.h"
#include "support/templatedb.h"

#include <thread>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString L(const char *t) { return QString::fromLatin1(t); }

class MassReceivable : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        ztest::opencompany(conn, dbname());
        trans = std::make_unique<kit::SqlTransaction>(&conn);
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into customer (id,name,address,creditlimit,isactive,receivableacc,downpaymentacc,"
                   "customergroup) values ('C1','Toko Maju','Jl. Satu',5000000,1,'12.001','21.003','G1'),"
                   "('C2','Toko Baru','Jl. Dua',0,1,'12.001','21.003','G2'),"
                   "('C3','Toko Lain','Jl. Tiga',0,1,'12.001','21.003','G3')");
        raw().exec("update division set salespaymentidno=0, frmsalespaymentid='RP-%0:4.4d' where id='HO'");
        // C1: 2 x 100,000 with 20,000 tax, a return of one with 10,000 tax,
        // a payment of 50,000 and a USD invoice of 20 at 15000/1
        header("INV1", "C1", "2026-03-01");
        line("INV1", "INV1", "2026-03-01", 2, 0, 100000, 20000, 0);
        header("RET1", "C1", "2026-03-03", 1, "INV1");
        line("RET1", "INV1", "2026-03-03", 0, 1, 100000, 0, 10000);
        payment("INV1", 50000, "2026-03-04");
        header("INV2", "C1", "2026-03-02", 0, nullptr, "USD", 15000, 1);
        line("INV2", "INV2", "2026-03-02", 1, 0, 20, 0, 0);
        // C2: an opening invoice, one expense row of 80,000
        header("OB1", "C2", "2026-01-01", 2);
        raw().exec("insert into salesexpensesdetail (salesid,salesidref,transdate,salesexpid,debit,credit,ratedefault,"
                   "rateused,kind) values ('OB1','OB1','2026-01-01',1,80000,0,1,1,0)");
    }
    void TearDown() override
    {
        trans.reset();
        conn.close();
        CompanyDbTest::TearDown();
    }
    void header(const char *id, const char *party, const char *date, int kind = 0, const char *ref = nullptr,
                const char *currency = "IDR", double ratedefault = 1, double rateused = 1)
    {
        char sql[1024];
        std::snprintf(sql, sizeof sql,
                      "insert into sales (salesid,salesidref,kind,customerid,billto,division,salesdate,salestime,"
                      "currtrans,ratedefault,rateused,duedays,salesmanid) values ('%s','%s',%d,'%s','%s','HO','%s',"
                      "'08:00:00','%s',%.17g,%.17g,30,'S1')",
                      id, ref ? ref : id, kind, party, party, date, currency, ratedefault, rateused);
        raw().exec(sql);
    }
    void line(const char *id, const char *ref, const char *date, double qty, double returnqty, double price,
              double tax, double returntax)
    {
        char sql[1024];
        std::snprintf(sql, sizeof sql,
                      "insert into salesdetail (salesid,salesidref,transdate,salesqty,returnqty,price,valuedisc,"
                      "salestax,returntax) values ('%s','%s','%s 08:00:00',%.17g,%.17g,%.17g,0,%.17g,%.17g)",
                      id, ref, date, qty, returnqty, price, tax, returntax);
        raw().exec(sql);
    }
    void payment(const char *invoice, double amount, const char *date)
    {
        raw().exec(std::string("insert into salespayments (salesid,salesidref,transdate,debit,credit,accepted,"
                               "paymenttype,kind,ratedefault,rateused) values ('PAYX','") +
                   invoice + "','" + date + " 09:00:00'," + std::to_string(amount) + ",0,1,1,0,1,1)");
    }
    tpaymentcontext context()
    {
        tpaymentcontext c;
        c.userid = L("tester");
        c.right = [](const QString &) { return QVariant(); };
        c.formatreal = [](double v) { return QString::number(v, 'f', 2); };
        return c;
    }
    tmassfilter filter() const
    {
        tmassfilter f;
        f.asof = QDate(2026, 3, 10);
        f.division = L("HO");
        return f;
    }
    static std::string listed(const tmassreceivable &m)
    {
        std::string out;
        for (const tmassrow &r : m.rows())
            out += s(r.customerid) + " " + s(QString::number(r.sales, 'f', 0)) + "/" +
                   s(QString::number(r.salesreturn, 'f', 0)) + "/" + s(QString::number(r.others, 'f', 0)) + "/" +
                   s(QString::number(r.payment, 'f', 0)) + "=" + s(QString::number(r.balance, 'f', 0)) + ";";
        return out;
    }
    QDateTime now() const { return QDateTime(QDate(2026, 3, 20), QTime(10, 0)); }

    kit::tmysqlconnection conn;
    std::unique_ptr<kit::SqlTransaction> trans;
};

TEST_F(MassReceivable, OneRowPerBillToCustomerWithTheInvoicesConvertedByTheirRates)
{
    tmassreceivable m;
    m.list(conn, filter());
    EXPECT_EQ(listed(m), "C1 520000/110000/0/50000=360000;C2 0/0/80000/0=80000;");
    EXPECT_EQ(s(m.rows()[0].customername + u'|' + m.rows()[0].customeraddrress), "Toko Maju|Jl. Satu");
    EXPECT_DOUBLE_EQ(m.rows()[0].customercreditlimit, 5000000);
    EXPECT_EQ(s(m.rows()[0].invoices.join(u',')), "INV1,INV2");
    EXPECT_DOUBLE_EQ(m.sumbalance(), 440000);
    EXPECT_DOUBLE_EQ(m.tickedtotal(), 440000);
}

// A payment of the as-of day's last second counts; one of the first
// second after its midnight does not yet.
TEST_F(MassReceivable, APaymentCountsUpToTheEndOfTheAsOfDay)
{
    tmassreceivable m;
    m.list(conn, filter());
    const std::string before = listed(m);
    const auto pay = [this](const char *id, const char *at) {
        raw().exec(std::string("insert into salespayments (salesid,salesidref,transdate,debit,credit,accepted,"
                               "paymenttype,kind,ratedefault,rateused) values ('") +
                   id + "','INV1','" + at + "',1000,0,1,1,0,1,1)");
    };
    pay("PAYN", "2026-03-11 00:00:30");
    m.list(conn, filter());
    EXPECT_EQ(listed(m), before);
    pay("PAYL", "2026-03-10 23:59:59");
    m.list(conn, filter());
    EXPECT_NE(listed(m), before);
}

// The document discounts, reward taxes and extra taxes of an invoice and
// of a return against it count on their sides, at the invoice's rates.
TEST_F(MassReceivable, DiscountsRewardAndExtraTaxesCountOnTheirSidesAtTheInvoicesRates)
{
    // C3: 3 x 100,000 in a currency worth 2, 10,000 off the invoice, 5,000
    // reward tax and 2,000 extra tax; one back with 1,000 off, 500 reward
    // and 300 extra tax returned
    header("INV3", "C3", "2026-03-05", 0, nullptr, "SGD", 2, 1);
    line("INV3", "INV3", "2026-03-05", 3, 0, 100000, 0, 0);
    header("RET3", "C3", "2026-03-06", 1, "INV3", "SGD", 2, 1);
    line("RET3", "INV3", "2026-03-06", 0, 1, 100000, 0, 0);
    raw().exec("update sales set salesvaluedisc=10000 where salesid='INV3'");
    raw().exec("update sales set returnvaluedisc=1000 where salesid='RET3'");
    raw().exec("insert into salesrewarddetail (salesid,salesidref,transdate,salestax,returntax) values "
               "('INV3','INV3','2026-03-05 08:00:00',5000,0),('RET3','INV3','2026-03-06 08:00:00',0,500)");
    raw().exec("insert into salesextratax (salesid,salesidref,transdate,salestax,returntax) values "
               "('INV3','INV3','2026-03-05 08:00:00',2000,0),('RET3','INV3','2026-03-06 08:00:00',0,300)");
    tmassfilter f = filter();
    f.customer = L("C3");
    tmassreceivable m;
    m.list(conn, f);
    // sales 2 x (300,000 - 10,000 + 5,000 + 2,000) = 594,000; returns
    // 2 x (100,000 - 1,000 + 500 + 300) = 199,600; owed 394,400
    EXPECT_EQ(listed(m), "C3 594000/199600/0/0=394400;");
}

TEST_F(MassReceivable, TheFiltersNarrowTheListAndBadInputListsNothing)
{
    // a payment, a return line and an invoice after the as-of date do not count
    payment("INV1", 7000, "2026-03-11");
    header("INV3", "C1", "2026-03-11");
    line("INV3", "INV3", "2026-03-11", 1, 0, 999, 0, 0);
    // settled after the as-of date: left out; settled before it: read
    header("INV4", "C3", "2026-02-01");
    line("INV4", "INV4", "2026-02-01", 1, 0, 40000, 0, 0);
    raw().exec("update sales set paidinfull=1, paidinfulldate='2026-03-15' where salesid='INV4'");
    header("INV5", "C3", "2026-02-01");
    line("INV5", "INV5", "2026-02-01", 1, 0, 30000, 0, 0);
    payment("INV5", 30000, "2026-02-05");
    raw().exec("update sales set paidinfull=1, paidinfulldate='2026-02-05' where salesid='INV5'");
    struct Case {
        const char *name;
        void (*set)(tmassfilter &);
        const char *rows;
    } cases[] = {
        {"all", [](tmassfilter &) {}, "C1 520000/110000/0/50000=360000;C2 0/0/80000/0=80000;C3 30000/0/0/30000=0;"},
        {"balance above 100,000", [](tmassfilter &f) { f.balanceop = L(">"); f.balancevalue = 100000; },
         "C1 520000/110000/0/50000=360000;"},
        {"balance above 0", [](tmassfilter &f) { f.balanceop = L(">"); f.balancevalue = 0; },
         "C1 520000/110000/0/50000=360000;C2 0/0/80000/0=80000;"},
        {"a damaged operator", [](tmassfilter &f) { f.balanceop = L("or 1=1"); }, ""},
        {"customer group", [](tmassfilter &f) { f.customer = L("group=G2;G3"); },
         "C2 0/0/80000/0=80000;C3 30000/0/0/30000=0;"},
        {"customers", [](tmassfilter &f) { f.customer = L("C2"); }, "C2 0/0/80000/0=80000;"},
        {"bill-to", [](tmassfilter &f) { f.billto = L("C1;C3"); },
         "C1 520000/110000/0/50000=360000;C3 30000/0/0/30000=0;"},
        {"salesman", [](tmassfilter &f) { f.salesman = L("S2"); }, ""},
        {"due before 5 March", [](tmassfilter &f) { f.dueop = L("<"); f.duedate = QDate(2026, 3, 5); },
         "C2 0/0/80000/0=80000;C3 30000/0/0/30000=0;"},
        {"no division", [](tmassfilter &f) { f.division.clear(); }, ""},
        {"an id with a quote", [](tmassfilter &f) { f.customer = L("C1'); delete from sales; --"); }, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tmassfilter f = filter();
        c.set(f);
        tmassreceivable m;
        m.list(conn, f);
        EXPECT_EQ(listed(m), c.rows);
    }
    EXPECT_EQ(raw().value("select count(*) from sales"), "7");
}

TEST_F(MassReceivable, AmountsAreCappedAndTheTicksKeepTheTotal)
{
    tmassreceivable m;
    m.list(conn, filter());
    EXPECT_DOUBLE_EQ(m.setbalance(0, 400000), 360000);
    EXPECT_DOUBLE_EQ(m.setbalance(0, 100000), 100000);
    EXPECT_DOUBLE_EQ(m.tickedtotal(), 180000);
    m.settick(1, false);
    EXPECT_DOUBLE_EQ(m.tickedtotal(), 100000);
    EXPECT_DOUBLE_EQ(m.setbalance(0, 9e9), 360000);
    m.tickall(false);
    EXPECT_DOUBLE_EQ(m.tickedtotal(), 0);
    m.tickall(true);
    EXPECT_DOUBLE_EQ(m.tickedtotal(), 440000);
}

TEST_F(MassReceivable, TheRunPaysEachTickedCustomerWhatIsLeftOnItsInvoicesOnce)
{
    tmassreceivable m, again;
    m.list(conn, filter());
    again.list(conn, filter());
    // paid after the as-of date: the run pays what is left
    payment("INV1", 60000, "2026-03-12");
    payment("INV2", 40000, "2026-03-12");
    // and a later invoice of the customer, not in the list: not paid by it
    header("INV9", "C1", "2026-03-15");
    line("INV9", "INV9", "2026-03-15", 1, 0, 500000, 0, 0);
    m.setbalance(1, 0.00001); // never paid
    tpaymentbook book(receivablepayments, conn, *trans, context());
    ASSERT_TRUE(m.pay(book, conn, L("HO"), 1, L("REF-7"), now(), L("IDR"))) << s(book.result().keys.join(u','));
    EXPECT_EQ(m.paidcount(), 1);
    ASSERT_EQ(m.payments().size(), 1);
    const std::string number = s(m.payments().at(0));
    EXPECT_EQ(number, "RP-0001");
    EXPECT_EQ(raw().value("select concat(customerid,' ',amount,' ',refpayment) from receivablepayment"),
              "C1 260000 REF-7");
    EXPECT_TRUE(ztest::balancedentry(raw(), number));
    EXPECT_FALSE(m.rows()[0].selected);
    EXPECT_TRUE(m.rows()[1].selected);
    // a second run over the same list finds nothing left to pay
    ASSERT_TRUE(again.pay(book, conn, L("HO"), 1, L("REF-8"), now(), L("IDR")));
    EXPECT_EQ(again.paidcount(), 1); // only C2
    EXPECT_FALSE(again.rows()[0].selected); // nothing was left of it
    EXPECT_EQ(raw().value("select group_concat(concat(customerid,' ',amount) order by transid) from receivablepayment"),
              "C1 260000,C2 80000");
    EXPECT_EQ(raw().value("select count(*) from sales where salesid in ('INV2','OB1') and paidinfull=1"), "2");
}

TEST_F(MassReceivable, AFailedPaymentStopsTheRunThereWithItsTickKept)
{
    tmassreceivable m;
    m.list(conn, filter());
    tpaymentbook book(receivablepayments, conn, *trans, context());
    EXPECT_FALSE(m.pay(book, conn, L("HO"), 77, {}, now(), L("IDR")));
    EXPECT_EQ(s(book.result().keys.join(u',')), "str_paymenttype,str_notfound");
    EXPECT_EQ(m.paidcount(), 0);
    EXPECT_TRUE(m.rows()[0].selected);
    EXPECT_TRUE(m.rows()[1].selected);
    EXPECT_EQ(raw().value("select count(*) from receivablepayment"), "0");
    EXPECT_EQ(raw().value("select salespaymentidno from division where id='HO'"), "0");
    // the run taken up again pays them
    EXPECT_TRUE(m.pay(book, conn, L("HO"), 1, {}, now(), L("IDR")));
    EXPECT_EQ(m.paidcount(), 2);
}

// Two stations run the same collective payment at once: what each pays is
// read again when its run reaches the customer and inside each save, so
// together they pay what was owed, once.
TEST_F(MassReceivable, TwoRunsAtOnceOverTheSameCustomersPayEachInvoiceOnce)
{
    tmassreceivable first, second;
    first.list(conn, filter());
    second.list(conn, filter());
    kit::tmysqlconnection other;
    ztest::opencompany(other, dbname());
    kit::SqlTransaction othertrans(&other);
    bool secondran = false;
    std::thread t([&] {
        tpaymentbook book(receivablepayments, other, othertrans, context());
        secondran = second.pay(book, other, L("HO"), 1, {}, now(), L("IDR"));
    });
    tpaymentbook book(receivablepayments, conn, *trans, context());
    const bool firstran = first.pay(book, conn, L("HO"), 1, {}, now(), L("IDR"));
    t.join();
    // a run refused by the other's payment stops; taken up again it finds nothing left
    if (!firstran)
        EXPECT_TRUE(first.pay(book, conn, L("HO"), 1, {}, now(), L("IDR")));
    if (!secondran) {
        tpaymentbook again(receivablepayments, other, othertrans, context());
        EXPECT_TRUE(second.pay(again, other, L("HO"), 1, {}, now(), L("IDR")));
    }
    EXPECT_EQ(raw().value("select round(sum(amount))*1 from receivablepayment"), "440000");
    EXPECT_EQ(raw().value("select count(*) from sales where salesid in ('INV2','OB1') and paidinfull=1"), "2");
    for (const topeninvoice &i : openinvoices(receivablepayments, conn, L("C1"), {}, {}, 1, L("IDR")))
        EXPECT_GE(i.balance, -0.0001) << s(i.id);
    other.close();
}

} // namespace
