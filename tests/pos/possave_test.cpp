// The cashier's save over a company database: the checks before it, the
// amount tendered and its change, the stock taken by lots, the journal of
// the sale (every entry balanced), the paid-in-full state, a re-save, and
// two registers selling the same goods at once.
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "pos/engine/posheld.h"
#include "posfixture.h"
#include "support/customercopies.h"

#include "app/companyconnection.h"
#include "kit/db/mysqlconnection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <mutex>
#include <random>
#include <set>
#include <thread>

namespace {

using ztest::ps;

// The fixture of these tests. SetUp fills the company with two customers, four products, three
// payment types and a consignor; lot() adds stock, and sale(), line() and payment() make the
// cashier's entries on a real module. A test then saves and reads the tables back through raw(),
// so what is checked is what was stored and not what the module says of itself.
class PosSave : public ztest::PosDbTest {
protected:
    // The base's SetUp runs first, since the rights and the rows below need its database. The
    // rights are set before a test opens a module through sale().
    void SetUp() override
    {
        PosDbTest::SetUp();
        setright("053018", true);
        // This right names the default payment type: tender() makes its row with type 71, the cash
        // type inserted below, and refuses an amount when the right is empty.
        setright("009002", QStringLiteral("71"));
        setright("005001", QStringLiteral("IDR"));
        // The rows below name accounts and other records that need not exist for these tests, so
        // the checks are off while they go in. The setting belongs to the session, so it holds for
        // this connection and is turned on again at the end.
        raw().exec("set foreign_key_checks=0");
        // A limit of 1,000,000,000 with type 0 is a limit by amount, high enough that a sale left
        // unpaid passes the credit check unless a test lowers it. What a customer owes goes to
        // 12.001.
        raw().exec("update customer set receivableacc='12.001',salesdiscacc='41.004',downpaymentacc='21.003',"
                   "rewardacc='52.001',creditlimit=1000000000,creditlimittype=0 where id in ('C1','C2')");
        // Tax 90 is the one product PI refers to. With inclusive=1 the 10% lies inside the price:
        // 110 is 100 of revenue and 10 of tax.
        raw().exec("replace into taxes (id,name,percent,inclusive) values (90,'VAT in',10,1)");
        // P1, P2 stock items; SV a service; PI a stock item with the tax in its price
        raw().exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,taxtype,"
                   "costprice,inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc,consignrevenueacc) values "
                   "('P1','Soap','PCS','PCS',1,0,1000,600,0,600,'13.001','51.001','41.001','41.003','21.002','41.005'),"
                   "('P2','Rice','PCS','PCS',1,0,1000,600,0,600,'13.001','51.001','41.001','41.003','21.002','41.005'),"
                   "('SV','Repair','PCS','PCS',1,1,100,0,0,0,'13.001','51.001','41.101','41.103','21.002','41.005'),"
                   "('PI','Tea','PCS','PCS',1,0,110,50,90,50,'13.001','51.001','41.201','41.203','21.202','41.005')");
        // Cash posts to 11.001 and has no account for a discount or a charge; the card has one for
        // each, 61.001 and 42.001. The down payment has no account here, and what is left of it is
        // counted from customerdp.
        raw().exec("replace into paymenttype (id,name,kind,paymentacc,cashdiscacc,expenseacc,defexpense) values "
                   "(71,'Cash',0,'11.001','','',0),(72,'Card',2,'11.003','61.001','42.001',0),"
                   "(74,'Down payment',4,'','','',0)");
        raw().exec("replace into supplier (id,name,payableacc,rewardacc,isactive) values ('SUP','Consignor','22.001','',1)");
        raw().exec("set foreign_key_checks=1");
    }
    // Writes one receipt of stock straight into the inventory table, in the store WH of division
    // HO. value is the value of one piece, not of the lot: 10 pieces at 600 are worth 6,000. The
    // reference also serves as the row's transid, so a test can find or exclude the lot by either.
    void lot(const char *product, double qty, double value, const char *reference, int days, int transtype = 1,
             const char *supplier = "")
    {
        raw().exec("set foreign_key_checks=0");
        // datereference is the receipt's time as digits from year to second with 00 after it, so
        // an older lot sorts before a newer one. Lots that must leave in a known order need a
        // different number of days.
        raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
                   "invout,invvalue,reference,datereference,transtype) values ('" + std::string(reference) +
                   "',now()-interval " + std::to_string(days) + " day,'HO','WH','" + supplier + "','" + product +
                   "',''," + std::to_string(qty) + ",0," + std::to_string(value) + ",'" + reference +
                   "',date_format(now()-interval " + std::to_string(days) + " day,'%Y%m%d%H%i%s00')," +
                   std::to_string(transtype) + ")");
        raw().exec("set foreign_key_checks=1");
    }
    // The presets of a register: division HO, customer C1, salesman S1. With posted false a save
    // stores the sale but no stock, journal or use of a down payment.
    tposdefaults defaults(bool posted = true)
    {
        tposdefaults d;
        d.division = QStringLiteral("HO");
        d.customerid = QStringLiteral("C1");
        d.salesmanid = QStringLiteral("S1");
        d.posted = posted;
        return d;
    }
    // Opens a module, begins a sale and enters the preset customer, as the lines and payments
    // need. Tests keep the references of two sales at once to play two registers.
    tsalesposmodule &sale(const tposdefaults &d)
    {
        tsalesposmodule &m = open(d);
        // EXPECT and not ASSERT: GoogleTest's ASSERT returns without a value, which a function
        // with a result does not allow.
        EXPECT_TRUE(m.newsale()) << ps(m.message());
        m.entercustomer();
        return m;
    }
    tsalesposmodule &sale(bool posted = true) { return sale(defaults(posted)); }
    // Enters and posts one line in the order a cashier does: new line, product, quantity, then the
    // price. A negative price, the default, leaves the product's own price; 0 or more is typed
    // over it. An ASSERT that fails here ends this helper, not the test that called it.
    static void line(tsalesposmodule &m, const char *product, double qty, double price = -1)
    {
        m.newline();
        // The code is kept in a variable because the same one goes through the check and then the
        // entry.
        QString code = QString::fromLatin1(product);
        ASSERT_EQ(m.checkproduct(code), tentry::ok) << product;
        ASSERT_EQ(m.enterproduct(code), tentry::ok) << product;
        m.enterqty(qty, true);
        if (price >= 0)
            m.enterprice(price);
        ASSERT_TRUE(m.postline()) << ps(m.message());
    }
    // false: the row was not stored (no amount left for it)
    static bool payment(tsalesposmodule &m, int type, double debit, double disc = 0, double charge = 0)
    {
        m.newpayment();
        kit::DataSet *p = m.sqlpaymentdetail;
        p->fieldByName(QStringLiteral("paymenttype"))->setValue(type);
        m.enterpaymenttype();
        // The amount is cut as the dialog does it, after the type has been entered, because the
        // limit depends on the type: 50 asked of a down payment with 30 left is stored as 30.
        p->fieldByName(QStringLiteral("debit"))->setValue(m.allowedpayment(debit));
        m.enterpayment();
        p->fieldByName(QStringLiteral("discountvalue"))->setValue(disc);
        p->fieldByName(QStringLiteral("expensevalue"))->setValue(charge);
        try {
            // A row refused at the post raises SilentAbort and is cancelled, so the dataset is not
            // left in the middle of an insert. An exception of another kind is not caught and
            // fails the test.
            p->post();
            return true;
        } catch (const kit::SilentAbort &) {
            p->cancel();
            return false;
        }
    }
    // the sale's journal net (debit less credit) on an account
    double net(const std::string &id, const char *account)
    {
        return std::stod(raw().value("select coalesce(sum(debit)-sum(credit),0) from journaltrans where jtid='" + id +
                                     "' and accountid='" + account + "'"));
    }
    // The count comes back as text, so it is compared with "0" or "1". A condition of "1" is true
    // for each row and counts the whole table.
    std::string count(const std::string &table, const std::string &where)
    {
        return raw().value("select count(*) from " + table + " where " + where);
    }
};

// The tendered box: one payment row of at most the sale's total, the change
// what was tendered beyond it (less what the cashier is owed, a credit);
// half a unit is money tendered too.
TEST_F(PosSave, TheAmountTenderedMakesOnePaymentRowAndTheChange)
{
    struct tcase {
        // row is the amount stored in the payment row, change what goes back to the buyer,
        // receivable what stays on the customer.
        double tendered, row, change, receivable;
    };
    // The sale is one SV at 100. Of 150 tendered the row keeps 100 and 50 is change; of 60 the row
    // keeps 60, the change is 60-100=-40 and the same 40 is the receivable.
    const tcase cases[] = {{150, 100, 50, 0}, {60, 60, -40, 40}, {100, 100, 0, 0}, {0.5, 0.5, -99.5, 99.5}};
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.tendered);
        tsalesposmodule &m = sale();
        line(m, "SV", 1);
        ASSERT_TRUE(m.tender(c.tendered)) << ps(m.message());
        // typed again: the one row follows, no second row
        ASSERT_TRUE(m.tender(c.tendered));
        ASSERT_EQ(m.sqlpaymentdetail->recordCount(), 1);
        EXPECT_DOUBLE_EQ(m.sqlpaymentdetail->fieldByName(QStringLiteral("debit"))->asFloat(), c.row);
        // Type 71 comes from the right set in SetUp, since the tendered box itself names no type.
        EXPECT_EQ(m.sqlpaymentdetail->fieldByName(QStringLiteral("paymenttype"))->asInteger(), 71);
        EXPECT_DOUBLE_EQ(m.change(c.tendered), c.change);
        EXPECT_DOUBLE_EQ(m.totals().receivables, c.receivable);
    }
}

// A minus sign in the tendered box, or more than the field holds, is
// refused and no payment row is made: a sale of 2,000 tendered -5,000
// would credit cash 5,000 and put 7,000 on the customer; what was
// tendered before stays.
TEST_F(PosSave, ANegativeOrImpossibleTenderIsRefused)
{
    // The smallest negative, -0.01, must be refused like -5,000, and infinity like 1e15: neither a
    // rounding nor a cut to the total may come before these checks.
    struct tcase {
        double tendered;
        const char *key;
    } cases[] = {{-5000, "str_paymentnegative"}, {-0.01, "str_paymentnegative"}, {1e15, "str_amounttoolarge"},
                 {std::numeric_limits<double>::infinity(), "str_amounttoolarge"}};
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.tendered);
        tsalesposmodule &m = sale();
        // 20 x 100 of a service: a total of 2,000 with no stock needed.
        line(m, "SV", 20);
        EXPECT_FALSE(m.tender(c.tendered));
        EXPECT_EQ(ps(m.message()), c.key);
        EXPECT_EQ(m.sqlpaymentdetail->recordCount(), 0);
    }
    // The same refusal with a row already there: 1,000 stays in cash, so the saved journal has
    // 1,000 on 11.001 and 1,000 on the customer's 12.001 against revenue of 2,000.
    tsalesposmodule &m = sale();
    line(m, "SV", 20);
    ASSERT_TRUE(m.tender(1000));
    EXPECT_FALSE(m.tender(-5000)); // the row tendered before stays as it was
    ASSERT_EQ(m.sqlpaymentdetail->recordCount(), 1);
    EXPECT_DOUBLE_EQ(m.sqlpaymentdetail->fieldByName(QStringLiteral("debit"))->asFloat(), 1000);
    const std::string id = ps(m.sqlsales->fieldByName(QStringLiteral("salesid"))->asString());
    ASSERT_TRUE(m.save()) << ps(m.message()) << ps(m.error());
    EXPECT_TRUE(ztest::balancedentry(raw(), id));
    EXPECT_NEAR(net(id, "11.001"), 1000, 1e-9);
    EXPECT_NEAR(net(id, "12.001"), 1000, 1e-9);
    EXPECT_NEAR(net(id, "41.101"), -2000, 1e-9);
}

TEST_F(PosSave, TwoPaymentRowsStayAsTheyAreAndATypeIsNeededForATenderedAmount)
{
    // Rows of 30 and 50 on a total of 100. With two rows tender() has no single row to follow, so
    // it answers true and changes nothing. The change for 200 is still counted from the total,
    // 200-100=100, not from the 80 in the rows.
    tsalesposmodule &m = sale();
    line(m, "SV", 1);
    payment(m, 71, 30);
    payment(m, 72, 50);
    EXPECT_TRUE(m.tender(200));
    EXPECT_EQ(m.sqlpaymentdetail->recordCount(), 2);
    EXPECT_DOUBLE_EQ(m.totals().amtpayment, 80);
    EXPECT_DOUBLE_EQ(m.change(200), 100);

    // without the user's default payment type the amount is refused, not
    // left on credit unseen
    setright("009002", QVariant());
    tsalesposmodule &n = sale();
    line(n, "SV", 1);
    EXPECT_FALSE(n.tender(100));
    EXPECT_EQ(ps(n.message()), "str_nodefaultpayment");
    EXPECT_EQ(n.sqlpaymentdetail->recordCount(), 0);
}

// The payment dialog's amounts: never past the total with the other rows,
// a down payment never past what the customer has left of it (this
// sale's other rows of the type counted).
TEST_F(PosSave, APaymentRowIsCutToTheTotalAndToTheDownPaymentLeft)
{
    // A down payment of 30, dated yesterday: what is left of it is the debit less the credit.
    raw().exec("insert into customerdp (id,division,customerid,transdate,paymenttype,kind,debit,credit) values "
               "('DP1','HO','C1',curdate()-interval 1 day,74,0,30,0)");
    tsalesposmodule &m = sale();
    line(m, "SV", 1);
    payment(m, 71, 80);
    m.sqlpaymentdetail->first();
    // allowedpayment() works on the row in edit, whose own 80 must not count against it: the other
    // rows hold nothing, so 120 is cut to 100 and 90 passes. Counting the row itself would leave
    // only 20.
    m.sqlpaymentdetail->edit();
    EXPECT_DOUBLE_EQ(m.allowedpayment(120), 100);
    EXPECT_DOUBLE_EQ(m.allowedpayment(90), 90);
    // Nothing was changed; the cancel just takes the row out of edit.
    m.sqlpaymentdetail->cancel();

    tsalesposmodule &d = sale();
    line(d, "SV", 1);
    ASSERT_TRUE(payment(d, 74, 50));
    EXPECT_DOUBLE_EQ(d.sqlpaymentdetail->fieldByName(QStringLiteral("debit"))->asFloat(), 30);
    // 70 of the total is still open, yet the second row gets 0, because the first row has used up
    // the 30 before anything is saved.
    EXPECT_FALSE(payment(d, 74, 20)); // the 30 is all taken by the first row
    // Adds the rows up again after the refused one was cancelled, before the totals are read.
    d.getsummary();
    EXPECT_DOUBLE_EQ(d.totals().amtpayment, 30);
    // the tendered box on that one row: cut to the 30 too
    ASSERT_TRUE(d.tender(100));
    // The row keeps its type 74, so the limit of 30 holds here as well although 100 was tendered.
    // The 70 missing is owed, and no change is given.
    EXPECT_DOUBLE_EQ(d.totals().amtpayment, 30);
    EXPECT_DOUBLE_EQ(d.change(100), 0);
}

// The cashier's checks, in their order and with their rounding.
TEST_F(PosSave, TheChecksBeforeTheSave)
{
    raw().exec("set foreign_key_checks=0");
    // Three unpaid invoices of yesterday for C2, each with a line of 10. The last part of the test
    // counts them against a limit by number.
    for (int i = 1; i <= 3; ++i) {
        const std::string id = "OPEN" + std::to_string(i);
        raw().exec("insert into sales (salesid,salesidref,kind,customerid,billto,salesdate,salestime,currtrans,"
                   "ratedefault,rateused,paidinfull,division) values ('" + id + "','" + id + "',0,'C2','C2',"
                   "curdate()-interval 1 day,'08:00:00','IDR',1,1,0,'HO')");
        raw().exec("insert into salesdetail (salesid,salesidref,transdate,salesqty,price,grossamount,netamount) values "
                   "('" + id + "','" + id + "',now()-interval 1 day,1,10,10,10)");
    }
    raw().exec("set foreign_key_checks=1");
    // setup changes the database before the sale is opened, change works on a sale that already
    // has one SV line of 100, and keys is the refusal expected from poscheck(), empty when the
    // sale passes.
    struct tcase {
        const char *name;
        std::function<void()> setup;
        std::function<void(tsalesposmodule &)> change;
        std::vector<std::string> keys;
    };
    const tcase cases[] = {
        {"fine", nullptr, [](tsalesposmodule &) {}, {}},
        {"no customer and no line: the customer first", nullptr,
         [](tsalesposmodule &m) {
             // Both the customer and the line are missing, and the expected keys name the customer
             // alone: the check stops at the first refusal. Swapping the checks would show the
             // product here.
             m.sqlsalesdetail->first();
             m.sqlsalesdetail->remove();
             m.sqlsales->fieldByName(QStringLiteral("customerid"))->setValue(QString());
         },
         {"str_customer", "str_notblank"}},
        {"no salesman", nullptr,
         [](tsalesposmodule &m) { m.sqlsales->fieldByName(QStringLiteral("salesmanid"))->setValue(QString()); },
         {"str_salesman", "str_notblank"}},
        {"no shipment", nullptr,
         [](tsalesposmodule &m) { m.sqlsales->fieldByName(QStringLiteral("shipment"))->setValue(-1); },
         {"str_shipment", "str_notblank"}},
        {"no line", nullptr,
         [](tsalesposmodule &m) {
             m.sqlsalesdetail->first();
             m.sqlsalesdetail->remove();
         },
         {"str_product", "str_notblank"}},
        {"credit 0.4 over the limit rounds to none",
         [this] { raw().exec("update customer set creditlimit=100 where id='C1'"); },
         [](tsalesposmodule &m) {
             // The unpaid total of 100.4 is compared as 100, which is not over the limit of 100.
             // The next case, 100.6, becomes 101 and is refused.
             m.sqlsalesdetail->first();
             m.sqlsalesdetail->edit();
             m.enterprice(100.4);
             m.postline();
         },
         {}},
        {"credit 0.6 over the limit",
         [this] { raw().exec("update customer set creditlimit=100 where id='C1'"); },
         [](tsalesposmodule &m) {
             m.sqlsalesdetail->first();
             m.sqlsalesdetail->edit();
             m.enterprice(100.6);
             m.postline();
         },
         {"str_overcreditlimit"}},
        {"a limit of 0 takes no credit",
         [this] { raw().exec("update customer set creditlimit=0 where id='C1'"); }, [](tsalesposmodule &) {},
         {"str_overcreditlimit"}},
        {"a limit of 0 and paid in full", [this] { raw().exec("update customer set creditlimit=0 where id='C1'"); },
         [](tsalesposmodule &m) { m.tender(100); }, {}},
        {"overpaid by less than a half", nullptr,
         [](tsalesposmodule &m) {
             // The helper cuts a payment to the total, so an overpayment cannot be made through
             // it. The row is stored with 100 and its amount then set directly, past
             // allowedpayment(): 100.4 rounds to 100 and passes, the 101 of the next case is
             // refused.
             payment(m, 71, 100);
             m.sqlpaymentdetail->edit();
             m.sqlpaymentdetail->fieldByName(QStringLiteral("debit"))->setValue(100.4);
             m.sqlpaymentdetail->post();
         },
         {}},
        {"overpaid by one", nullptr,
         [](tsalesposmodule &m) {
             payment(m, 71, 100);
             m.sqlpaymentdetail->edit();
             m.sqlpaymentdetail->fieldByName(QStringLiteral("debit"))->setValue(101);
             m.sqlpaymentdetail->post();
         },
         {"str_overpayment"}},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database and some lower C1's limit; without this the next case would
        // start with the limit of the one before.
        raw().exec("update customer set creditlimit=1000000000 where id='C1'");
        if (c.setup)
            c.setup();
        tsalesposmodule &m = sale();
        line(m, "SV", 1);
        c.change(m);
        // The keys are turned into std::string so that a mismatch prints readable text.
        std::vector<std::string> keys;
        for (const QString &k : m.poscheck().keys)
            keys.push_back(ps(k));
        EXPECT_EQ(keys, c.keys);
    }
    // by the number of open invoices: C2 has 3, a limit of 3 refuses, 4 passes
    for (int limit : {3, 4}) {
        SCOPED_TRACE(limit);
        // With type 1 the limit is a number of invoices, not an amount. The sale in entry counts
        // too: 3 open and this one make 4, over a limit of 3 and within a limit of 4.
        raw().exec("update customer set creditlimittype=1,creditlimit=" + std::to_string(limit) + " where id='C2'");
        tposdefaults d = defaults();
        d.customerid = QStringLiteral("C2");
        tsalesposmodule &m = sale(d);
        line(m, "SV", 1);
        EXPECT_EQ(m.openinvoices(), 3);
        const tsaverefusal r = m.poscheck();
        EXPECT_EQ(r.refused(), limit == 3);
    }
}

// Stock by lots, oldest first, at each lot's own value; a line the stock
// cannot cover refuses the whole sale, nothing written, the sale still
// there to be changed.
TEST_F(PosSave, TheStockLeavesByLotsAndAShortLineSavesNothing)
{
    // PUR1 is a day older than PUR2 and must be emptied first. The different values show which lot
    // each piece came from.
    lot("P1", 10, 600, "PUR1", 3);
    lot("P1", 10, 700, "PUR2", 2);
    tsalesposmodule &m = sale();
    line(m, "P1", 15);
    const std::string id = ps(m.sqlsales->fieldByName(QStringLiteral("salesid"))->asString());
    ASSERT_TRUE(m.save()) << ps(m.message()) << ps(m.error());
    // One row is written for each lot touched: the 15 pieces are 10 from PUR1 at 600 and 5 from
    // PUR2 at 700.
    EXPECT_EQ(raw().value("select group_concat(concat(reference,':',invout+0,'@',invvalue+0) order by reference) "
                          "from inventory where transid='" + id + "'"),
              "PUR1:10@600,PUR2:5@700");
    // The line's cost is the sum over its lots, 10 x 600 + 5 x 700 = 9,500, not 15 times the
    // product's cost price of 600, which would be 9,000. The journal moves the same 9,500 from
    // stock to cost of goods.
    EXPECT_EQ(raw().value("select cogs+0 from salesdetail where salesid='" + id + "'"), "9500");
    EXPECT_TRUE(ztest::balancedentry(raw(), id));
    EXPECT_DOUBLE_EQ(net(id, "51.001"), 9500);
    EXPECT_DOUBLE_EQ(net(id, "13.001"), -9500);

    // 5 left of P1, 4 of P2 for lines of 2 and 9: the sale is refused whole
    lot("P2", 4, 600, "PUR3", 1);
    // The line that can be covered comes first on purpose: P1 could already have been taken out
    // when P2 is found short, so the counts below show that this part is undone too.
    tsalesposmodule &n = sale();
    line(n, "P1", 2);
    line(n, "P2", 9);
    const std::string nid = ps(n.sqlsales->fieldByName(QStringLiteral("salesid"))->asString());
    EXPECT_FALSE(n.save());
    EXPECT_EQ(ps(n.message()), "str_failsave");
    // The error carries the code of the product that was short, beside the general message.
    EXPECT_EQ(ps(n.error()), "P2");
    EXPECT_EQ(count("sales", "salesid='" + nid + "'"), "0");
    EXPECT_EQ(count("inventory", "transid='" + nid + "'"), "0");
    EXPECT_EQ(count("journaltrans", "jtid='" + nid + "'"), "0");
    // The refusal keeps both lines and the sale's number, so the cashier can correct the entry and
    // save it under that same number.
    EXPECT_EQ(n.sqlsalesdetail->recordCount(), 2);
    EXPECT_EQ(ps(n.sqlsales->fieldByName(QStringLiteral("salesid"))->asString()), nid);
    // cut to what there is, it saves
    n.sqlsalesdetail->last();
    n.sqlsalesdetail->edit();
    n.enterqty(4, true);
    ASSERT_TRUE(n.postline());
    EXPECT_TRUE(n.save()) << ps(n.message()) << ps(n.error());
    // 20 pieces of P1 less 15 and 2 leave 3; the 4 of P2 are sold to the last one. The refused
    // attempt took nothing.
    EXPECT_EQ(raw().value("select sum(invin)-sum(invout) from inventory where productid='P1'"), "3");
    EXPECT_EQ(raw().value("select sum(invin)-sum(invout) from inventory where productid='P2'"), "0");
}

// The journal of a sale: revenue, discount, tax, consigned goods and the
// payments as the tables of the accounts say.
TEST_F(PosSave, TheJournalOfASale)
{
    // A lot received with type 19 and a supplier is consigned stock. It is P1's one lot in this
    // test, so each P1 sold here belongs to the consignor SUP.
    lot("P1", 10, 600, "CON1", 2, 19, "SUP");
    lot("PI", 10, 50, "PUR9", 2);
    // fill enters lines and payments on a fresh sale; nets lists the accounts to check after the
    // save, where an expected 0 says that the account must stay out of it; paidinfull is the state
    // stored in the header.
    struct tcase {
        const char *name;
        std::function<void(PosSave &, tsalesposmodule &)> fill;
        std::vector<std::pair<const char *, double>> nets; // account, debit less credit
        bool paidinfull;
    };
    const tcase cases[] = {
        {"consigned goods: revenue and cost to the consignment and the consignor",
         [](PosSave &, tsalesposmodule &m) {
             // 2 x 1,000 sold at a cost of 2 x 600: 1,200 is owed to the consignor on 22.001, and
             // the remaining 800 is the consignment revenue on 41.005. Own stock, cost and
             // ordinary revenue stay at 0.
             line(m, "P1", 2);
             m.tender(2000);
         },
         {{"41.005", -2000 + 1200}, {"22.001", -1200}, {"13.001", 0}, {"51.001", 0}, {"41.001", 0}, {"11.001", 2000}},
         true},
        {"a tax of 10% in a price of 110: revenue 100",
         [](PosSave &, tsalesposmodule &m) {
             // 110 holds 10% of tax: 110/1.1=100 is revenue and 10 is tax. The cost of 50 is the
             // lot's value.
             line(m, "PI", 1);
             m.tender(110);
         },
         {{"41.201", -100}, {"21.202", -10}, {"11.001", 110}, {"51.001", 50}, {"13.001", -50}},
         true},
        {"a card of 100 with a discount of 2 and a charge of 1",
         [](PosSave &, tsalesposmodule &m) {
             // The card account gets 100 plus the charge of 1 less the discount of 2, so 99. With
             // 2 on the discount account, -1 on the charge account and -100 of revenue the entry
             // adds up to 0, and the customer owes nothing.
             line(m, "SV", 1);
             payment(m, 72, 100, 2, 1);
         },
         {{"11.003", 101 - 2}, {"61.001", 2}, {"42.001", -1}, {"41.101", -100}, {"12.001", 0}},
         true},
        {"99.99995 of 100 paid is paid in full",
         [](PosSave &, tsalesposmodule &m) {
             line(m, "SV", 1);
             // 0.00005 short of the total: the sale counts as paid in full, while cash is posted
             // with what was tendered and not rounded up to 100.
             m.tender(99.99995);
         },
         {{"41.101", -100}, {"11.001", 99.99995}},
         true},
        {"60 of 100 paid: 40 owed",
         [](PosSave &, tsalesposmodule &m) {
             line(m, "SV", 1);
             m.tender(60);
         },
         {{"41.101", -100}, {"11.001", 60}, {"12.001", 40}},
         false},
        {"a line discount of 0.4 is posted",
         [](PosSave &, tsalesposmodule &m) {
             // The helper has already posted the line, so it is opened again for the discount. The
             // text 0.4 without a percent sign is an amount: revenue stays at the gross 100, 0.4
             // goes to the discount account, and the 200 tendered is cut to 99.6.
             line(m, "SV", 1);
             m.sqlsalesdetail->edit();
             m.enterdiscounttext(QStringLiteral("0.4"));
             m.postline();
             m.tender(200);
         },
         {{"41.101", -100}, {"41.103", 0.4}, {"11.001", 99.6}},
         true},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is a sale of its own in the same database. The checks go by its number, so the
        // entries of earlier cases do not disturb them.
        tsalesposmodule &m = sale();
        c.fill(*this, m);
        const std::string id = ps(m.sqlsales->fieldByName(QStringLiteral("salesid"))->asString());
        ASSERT_TRUE(m.save()) << ps(m.message()) << ps(m.error());
        EXPECT_TRUE(ztest::balancedentry(raw(), id));
        // The tolerance of 1e-6 has to stay below 0.00005, otherwise the case of 99.99995 could
        // not be told from 100.
        for (const auto &[account, value] : c.nets)
            EXPECT_NEAR(net(id, account), value, 1e-6) << account;
        EXPECT_EQ(raw().value("select paidinfull from sales where salesid='" + id + "'"), c.paidinfull ? "1" : "0");
        if (c.paidinfull) {
            // A sale paid by its own payments names itself as the document that settled it.
            EXPECT_EQ(raw().value("select paidinfullref from sales where salesid='" + id + "'"), id);
        }
    }
}

// Posting off: the sale and its payments are stored, no stock, journal or
// use of a down payment; a re-save with posting off takes away what an
// earlier posted save wrote. A re-save keeps the tax invoice printed.
TEST_F(PosSave, PostingOffAndReSaves)
{
    // The one lot of 10 serves the whole test. The re-save below sells 10 and so needs all of it,
    // which works only if the unposted sale took nothing.
    lot("P1", 10, 600, "PUR1", 3);
    raw().exec("insert into customerdp (id,division,customerid,transdate,paymenttype,kind,debit,credit) values "
               "('DP1','HO','C1',curdate()-interval 1 day,74,0,5000,0)");
    tsalesposmodule &off = sale(false);
    // 2 x 1,000 settled in full by the down payment: with posting on, this sale would touch stock,
    // journal and customerdp.
    line(off, "P1", 2);
    ASSERT_TRUE(payment(off, 74, 2000));
    const std::string oid = ps(off.sqlsales->fieldByName(QStringLiteral("salesid"))->asString());
    ASSERT_TRUE(off.save()) << ps(off.message()) << ps(off.error());
    EXPECT_EQ(count("inventory", "transid='" + oid + "'"), "0");
    EXPECT_EQ(count("journaltrans", "jtid='" + oid + "'"), "0");
    EXPECT_EQ(count("customerdp", "id='" + oid + "'"), "0");
    EXPECT_EQ(count("salespayments", "salesid='" + oid + "'"), "1");
    // Without posting no lot is taken, so there is no cost to store on the line.
    EXPECT_EQ(raw().value("select cogs+0 from salesdetail where salesid='" + oid + "'"), "0");

    tposdefaults d = defaults(true);
    d.taxprint = true;
    tsalesposmodule &m = sale(d);
    // 3 x 1,000 paid with 1,000 of the down payment and 2,000 in cash. The down payment used shows
    // as a credit in customerdp under the sale's own number.
    line(m, "P1", 3);
    ASSERT_TRUE(payment(m, 74, 1000));
    ASSERT_TRUE(payment(m, 71, 2000));
    EXPECT_TRUE(m.tender(3000)); // two rows: left as they are
    const std::string id = ps(m.sqlsales->fieldByName(QStringLiteral("salesid"))->asString());
    ASSERT_TRUE(m.save()) << ps(m.message()) << ps(m.error());
    EXPECT_EQ(count("inventory", "transid='" + id + "'"), "1");
    EXPECT_EQ(raw().value("select credit+0 from customerdp where id='" + id + "' and paymenttype=74"), "1000");
    // The tax number is given after the save, to a stored sale; the re-save must then carry it
    // over and not draw another.
    const QString taxid = m.marktaxprinted();
    ASSERT_FALSE(taxid.isEmpty());

    // edited and saved again with posting on: the same lot, the same tax number
    m.startedit();
    m.sqlsales->edit();
    m.sqlsalesdetail->first();
    m.sqlsalesdetail->edit();
    // The lot held 10 and this sale already has 3 of them, so 7 are free. The 10 can be saved only
    // if the sale's earlier stock rows are given back first.
    m.enterqty(10, true);
    ASSERT_TRUE(m.postline());
    m.sqlpaymentdetail->last();
    m.sqlpaymentdetail->edit();
    // The cash row is raised from 2,000 to 9,000: with the 1,000 of the down payment that is the
    // new total of 10 x 1,000.
    m.sqlpaymentdetail->fieldByName(QStringLiteral("debit"))->setValue(9000);
    m.sqlpaymentdetail->post();
    ASSERT_TRUE(m.save()) << ps(m.message()) << ps(m.error());
    // 10 and not 13: the new stock rows replace those of the first save and are not added to them.
    EXPECT_EQ(raw().value("select sum(invout)+0 from inventory where transid='" + id + "'"), "10");
    EXPECT_TRUE(ztest::balancedentry(raw(), id));
    EXPECT_EQ(raw().value("select concat(taxprinted,'/',taxprintid) from sales where salesid='" + id + "'"),
              "1/" + ps(taxid));

    // and again with posting off: what the posted save wrote is gone
    m.setdefaults(defaults(false));
    m.startedit();
    m.sqlsales->edit();
    ASSERT_TRUE(m.save()) << ps(m.message()) << ps(m.error());
    EXPECT_EQ(count("inventory", "transid='" + id + "'"), "0");
    EXPECT_EQ(count("journaltrans", "jtid='" + id + "'"), "0");
    EXPECT_EQ(count("customerdp", "id='" + id + "'"), "0");
    // The header itself stays, now marked as not posted.
    EXPECT_EQ(raw().value("select posted from sales where salesid='" + id + "'"), "0");
}

// A sale deleted takes its returns (headers too), its later receivable
// payment and every row they wrote; the customer's down payment and the
// lot are as they were before the sale; the audit row names it.
TEST_F(PosSave, ADeletedSaleTakesItsReturnsAndPaymentsWithIt)
{
    // Both tests that call deletedocument() set this right first.
    setright("053005", true);
    lot("P1", 10, 600, "PUR1", 3);
    raw().exec("insert into customerdp (id,division,customerid,transdate,paymenttype,kind,debit,credit) values "
               "('DP1','HO','C1',curdate()-interval 1 day,74,0,5000,0)");
    tsalesposmodule &m = sale();
    // 3 x 1,000 with 1,000 of the down payment and 1,500 in cash leaves 500 owed, which the
    // payment PAY1 below settles.
    line(m, "P1", 3);
    ASSERT_TRUE(payment(m, 74, 1000));
    ASSERT_TRUE(payment(m, 71, 1500));
    const std::string id = ps(m.sqlsales->fieldByName(QStringLiteral("salesid"))->asString());
    ASSERT_TRUE(m.save()) << ps(m.message()) << ps(m.error());
    // The 5,000 paid in less the 1,000 this sale used.
    EXPECT_EQ(raw().value("select sum(debit-credit)+0 from customerdp where customerid='C1'"), "4000");
    raw().exec("set foreign_key_checks=0");
    // Two returns written by hand: headers of kind 1 with numbers of their own, tied to the sale
    // by salesidref. Their lines and stock rows carry the return's number and not the sale's, so a
    // delete by the sale's number alone would leave them behind.
    for (const char *rt : {"RT1", "RT2"}) {
        raw().exec(std::string("insert into sales (salesid,salesidref,salesdate,kind,customerid,division) values ('") +
                   rt + "','" + id + "',curdate(),1,'C1','HO')");
        raw().exec(std::string("insert into salesdetail (salesid,salesidref,productid,salesqty,unit) values ('") + rt +
                   "','" + rt + "','P1',1,'PCS')");
        raw().exec(std::string("insert into inventory (transid,transdate,division,departement,productid,invin,invout,"
                               "invvalue,reference,datereference,transtype) values ('") +
                   rt + "',now(),'HO','WH','P1',1,0,600,'" + rt + "','2026010500000001',4)");
    }
    // A later payment: its own number in salesid, the sale it pays in salesidref.
    raw().exec("insert into salespayments (salesid,salesidref,transdate,debit,accepted,paymenttype,kind) values "
               "('PAY1','" + id + "',now(),500,1,71,1)");
    // Each of the three gets a balanced entry of 1, so that a journal row left by the delete shows
    // up in the count.
    for (const char *jt : {"RT1", "RT2", "PAY1"})
        raw().exec(std::string("insert into journaltrans (jtid,accountid,debit,credit) values ('") + jt +
                   "','11.001',1,0),('" + jt + "','12.001',0,1)");
    raw().exec("set foreign_key_checks=1");
    // The module finds the linked documents itself, the returns apart from the payments.
    const tlinkedtransactions l = m.linkedtransactions();
    EXPECT_EQ(ps(l.returns.join(u',')), "RT1,RT2");
    EXPECT_EQ(ps(l.payments.join(u',')), "PAY1");

    // The text is the total as shown to the user; it goes unchanged into the audit row.
    ASSERT_TRUE(m.deletedocument(QStringLiteral("3,000"))) << ps(m.error());
    // This sale and its documents are the only rows in these tables, so after the delete each of
    // them must be empty. In inventory the received lot alone may remain.
    EXPECT_EQ(count("sales", "1"), "0");
    EXPECT_EQ(count("salesdetail", "1"), "0");
    EXPECT_EQ(count("salespayments", "1"), "0");
    EXPECT_EQ(count("journaltrans", "1"), "0");
    EXPECT_EQ(count("inventory", "transid<>'PUR1'"), "0");
    // The credit of 1,000 is gone and the whole down payment can be used again.
    EXPECT_EQ(raw().value("select sum(debit-credit)+0 from customerdp where customerid='C1'"), "5000");
    EXPECT_EQ(count("logtransactions", "fromtransaction=10 and summary like 'DELETE TRANSACTION => ID:" + id +
                                           "; CUSTOMER:C1; TOTAL:3,000'"),
              "1");
}

// A held sale: its lines leave the sale and come back into a new one with
// its customer, each cut to the stock there is when it comes back.
TEST_F(PosSave, AHeldSaleComesBackCutToTheStockLeft)
{
    lot("P1", 3, 600, "PUR1", 3);
    lot("P2", 10, 600, "PUR2", 3);
    tposdefaults d = defaults();
    // The preset customer differs from the one entered below, so the test can tell the held
    // customer C1 from the register's preset C2, in both directions.
    d.customerid = QStringLiteral("C2");
    tsalesposmodule &a = sale(d);
    // begun a minute before the other register's sale below: the recall
    // still counts what that sale took
    if (QTime::currentTime() > QTime(0, 2))
        a.sqlsales->fieldByName(QStringLiteral("salestime"))->setValue(QTime::currentTime().addSecs(-60));
    // Entered over the preset, so that the hold has something to remember which the presets would
    // not bring back.
    a.sqlsales->fieldByName(QStringLiteral("customerid"))->setValue(QStringLiteral("C1"));
    a.entercustomer();
    line(a, "P1", 3);
    line(a, "P2", 2);
    theldsale slot;
    // holdsale() moves customer and lines into the slot and leaves the module with an empty sale
    // that can be used at once.
    ASSERT_TRUE(holdsale(a, slot));
    ASSERT_EQ(slot.lines.size(), 2u);
    EXPECT_EQ(ps(slot.customerid), "C1");
    EXPECT_EQ(a.sqlsalesdetail->recordCount(), 0);
    EXPECT_EQ(ps(a.sqlsales->fieldByName(QStringLiteral("customerid"))->asString()), "C2"); // the presets again
    a.getsummary();
    EXPECT_DOUBLE_EQ(a.totals().salesnet, 0);

    // the other register sells 2 of the last 3
    tsalesposmodule &b = sale();
    // Leaves 1 of the 3 pieces of P1 that the held sale had counted on; holding a sale reserves no
    // stock.
    line(b, "P1", 2);
    ASSERT_TRUE(b.save()) << ps(b.message()) << ps(b.error());

    // recalled into the sale in entry: its own lines make way
    line(a, "P2", 7);
    // Receives the products whose quantity was lowered. P1 goes from 3 to 1 and is named; P2 still
    // has 10 for its 2 and is not.
    QStringList cut;
    ASSERT_TRUE(recallsale(a, slot, &cut));
    EXPECT_TRUE(slot.empty());
    EXPECT_EQ(ps(cut.join(u',')), "P1");
    EXPECT_EQ(ps(a.sqlsales->fieldByName(QStringLiteral("customerid"))->asString()), "C1");
    std::vector<std::string> lines;
    for (a.sqlsalesdetail->first(); !a.sqlsalesdetail->eof(); a.sqlsalesdetail->next())
        lines.push_back(ps(a.sqlsalesdetail->fieldByName(QStringLiteral("productid"))->asString()) + ":" +
                        ps(QString::number(a.sqlsalesdetail->fieldByName(QStringLiteral("salesqty"))->asFloat())));
    // The 7 of P2 typed before the recall are gone: the held lines replace the sale in entry and
    // are not added to it.
    EXPECT_EQ(lines, (std::vector<std::string>{"P1:1", "P2:2"}));
    ASSERT_TRUE(a.save()) << ps(a.message()) << ps(a.error());
    EXPECT_EQ(raw().value("select sum(invin)-sum(invout) from inventory where productid='P1'"), "0");

    // a saved sale is never held; an empty slot recalls nothing
    EXPECT_FALSE(holdsale(a, slot));
    // The recall above emptied the slot and the refused hold put nothing into it, so there is
    // nothing to bring into this new sale.
    tsalesposmodule &c = sale();
    EXPECT_FALSE(recallsale(c, slot));
}

// A held sale keeps what each line carried: the serial of its unit, a
// discount typed as an amount, and the line still being typed (a product
// and a quantity of 1) goes with the others.
TEST_F(PosSave, AHeldLineKeepsItsSerialItsDiscountAmountAndTheLineBeingTyped)
{
    // Must be set before sale() opens the module, which then works with serial numbers.
    configure = [](tsalescontext &c) { c.usesnproduct = true; };
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,taxtype,"
               "usesn,salesacc,taxacc) values ('SNP','Phone','PCS','PCS',1,0,5000,3000,0,1,'41.001','21.002')");
    raw().exec("set foreign_key_checks=1");
    lot("P1", 10, 600, "PUR1", 3);
    lot("P2", 10, 600, "PUR2", 3);
    raw().exec("set foreign_key_checks=0");
    // Written by hand because lot() leaves the serial empty, and a product with usesn=1 is sold by
    // the serial of a unit in stock.
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
               "invout,invvalue,reference,datereference,transtype) values ('PUR3',now()-interval 3 day,'HO','WH','',"
               "'SNP','IMEI-1',1,0,3000,'PUR3',date_format(now()-interval 3 day,'%Y%m%d%H%i%s00'),1)");
    raw().exec("set foreign_key_checks=1");
    tsalesposmodule &m = sale();
    m.newline();
    QString code = QStringLiteral("SNP");
    ASSERT_EQ(m.checkproduct(code), tentry::ok);
    ASSERT_EQ(m.enterproduct(code), tentry::ok);
    // The serial comes after the product and before the quantity; it names a single unit, so the
    // quantity is 1.
    ASSERT_EQ(m.entersn(QStringLiteral("IMEI-1")), tentry::ok) << ps(m.message());
    m.enterqty(1, true);
    ASSERT_TRUE(m.postline()) << ps(m.message());
    line(m, "P2", 2);
    m.sqlsalesdetail->last();
    m.sqlsalesdetail->edit();
    // An amount of 150 and not a percentage. It has to come back as the same amount.
    m.typediscountvalue(QStringLiteral("150"));
    ASSERT_TRUE(m.postline());
    // P1 typed, not yet entered
    m.newline();
    code = QStringLiteral("P1");
    ASSERT_EQ(m.checkproduct(code), tentry::ok);
    ASSERT_EQ(m.enterproduct(code), tentry::ok);
    m.enterqty(1, true);
    theldsale slot;
    ASSERT_TRUE(holdsale(m, slot));
    ASSERT_EQ(slot.lines.size(), 3u);
    ASSERT_TRUE(recallsale(m, slot));
    std::vector<std::string> lines;
    kit::DataSet *d = m.sqlsalesdetail;
    for (d->first(); !d->eof(); d->next())
        lines.push_back(ps(d->fieldByName(QStringLiteral("productid"))->asString()) + ":" +
                        ps(d->fieldByName(QStringLiteral("snproduct"))->asString()) + ":" +
                        ps(QString::number(d->fieldByName(QStringLiteral("salesqty"))->asFloat())) + ":" +
                        ps(QString::number(d->fieldByName(QStringLiteral("valuedisc"))->asFloat())));
    // Product, serial, quantity and discount amount of each line, in the order typed; the empty
    // place after P2 and P1 is the missing serial.
    EXPECT_EQ(lines, (std::vector<std::string>{"SNP:IMEI-1:1:0", "P2::2:150", "P1::1:0"}));
}

// A held sale comes back as it was typed: its shipment (0, not the
// register's preset 2) and a line's own price. P1 listed at 1,000, typed at
// 1,200: 2 x 1,200 = 2,400, stored so.
TEST_F(PosSave, AHeldSaleComesBackWithItsShipmentAndItsLinesPrices)
{
    lot("P1", 10, 600, "PUR1", 3);
    tposdefaults d = defaults();
    // The preset is 2 so that the typed 0 differs from it. A recall that took 0 for "not set"
    // would bring back 2.
    d.shipment = 2;
    tsalesposmodule &m = sale(d);
    ASSERT_EQ(m.sqlsales->fieldByName(QStringLiteral("shipment"))->asInteger(), 2);
    m.sqlsales->fieldByName(QStringLiteral("shipment"))->setValue(0);
    // A price above the list price of 1,000, so a recall that looked the price up again would
    // show.
    line(m, "P1", 2, 1200);
    m.sqlsalesdetail->first();
    ASSERT_DOUBLE_EQ(m.sqlsalesdetail->fieldByName(QStringLiteral("price"))->asFloat(), 1200);
    theldsale slot;
    ASSERT_TRUE(holdsale(m, slot));
    EXPECT_EQ(slot.shipment, 0);
    ASSERT_EQ(slot.lines.size(), 1u);
    EXPECT_DOUBLE_EQ(slot.lines[0].price, 1200);
    // The hold begins the next sale with the register's presets, while the slot keeps the 0 of the
    // held one.
    EXPECT_EQ(m.sqlsales->fieldByName(QStringLiteral("shipment"))->asInteger(), 2); // the presets again
    ASSERT_TRUE(recallsale(m, slot));
    EXPECT_EQ(m.sqlsales->fieldByName(QStringLiteral("shipment"))->asInteger(), 0);
    ASSERT_EQ(m.sqlsalesdetail->recordCount(), 1);
    m.sqlsalesdetail->first();
    EXPECT_DOUBLE_EQ(m.sqlsalesdetail->fieldByName(QStringLiteral("price"))->asFloat(), 1200);
    m.getsummary();
    EXPECT_DOUBLE_EQ(m.totals().salesnet, 2400);
    const std::string id = ps(m.sqlsales->fieldByName(QStringLiteral("salesid"))->asString());
    ASSERT_TRUE(m.save()) << ps(m.message()) << ps(m.error());
    // Header and line in one text: shipment 0, then 2 x 1,200 = 2,400, read from the tables after
    // the save.
    EXPECT_EQ(raw().value("select concat(shipment,' ',(select group_concat(concat(salesqty+0,'x',price+0,'=',"
                          "netamount+0)) from salesdetail where salesid='" + id + "')) from sales where salesid='" +
                          id + "'"),
              "0 2x1200=2400");
}

// A held line of the shop front (not the register's own store) comes back
// there and is sold from the shop front's stock.
TEST_F(PosSave, AHeldLineComesBackInItsOwnDepartement)
{
    // A second place of stock in the same division. lot() always writes to WH, so the stock of SH
    // is inserted by hand below with its own reference PURSH.
    raw().exec("insert into departement (id,name,division,isactive) values ('SH','Shop front','HO',1)");
    lot("P1", 10, 600, "PUR1", 3);
    lot("P2", 10, 600, "PUR2", 3);
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
               "invout,invvalue,reference,datereference,transtype) values ('PURSH',now()-interval 3 day,'HO','SH','',"
               "'P1','',5,0,700,'PURSH',date_format(now()-interval 3 day,'%Y%m%d%H%i%s00'),1)");
    raw().exec("set foreign_key_checks=1");
    tsalesposmodule &m = sale();
    m.newline();
    QString code = QStringLiteral("P1");
    ASSERT_EQ(m.checkproduct(code), tentry::ok);
    ASSERT_EQ(m.enterproduct(code), tentry::ok);
    // The place is changed on the line after the product is entered and before the quantity, so
    // the line is in SH when its quantity comes in.
    m.sqlsalesdetail->fieldByName(QStringLiteral("departement"))->setValue(QStringLiteral("SH"));
    m.enterqty(2, true);
    ASSERT_TRUE(m.postline()) << ps(m.message());
    // and a line of the store after it (a new line takes the last one's place)
    m.newline();
    code = QStringLiteral("P2");
    ASSERT_EQ(m.checkproduct(code), tentry::ok);
    ASSERT_EQ(m.enterproduct(code), tentry::ok);
    m.sqlsalesdetail->fieldByName(QStringLiteral("departement"))->setValue(QStringLiteral("WH"));
    m.enterqty(1, true);
    ASSERT_TRUE(m.postline()) << ps(m.message());
    theldsale slot;
    ASSERT_TRUE(holdsale(m, slot));
    ASSERT_EQ(slot.lines.size(), 2u);
    EXPECT_EQ(ps(slot.lines[0].departement), "SH");
    ASSERT_TRUE(recallsale(m, slot));
    std::vector<std::string> places;
    for (m.sqlsalesdetail->first(); !m.sqlsalesdetail->eof(); m.sqlsalesdetail->next())
        places.push_back(ps(m.sqlsalesdetail->fieldByName(QStringLiteral("departement"))->asString()));
    EXPECT_EQ(places, (std::vector<std::string>{"SH", "WH"}));
    const std::string id = ps(m.sqlsales->fieldByName(QStringLiteral("salesid"))->asString());
    ASSERT_TRUE(m.save()) << ps(m.message()) << ps(m.error());
    // Reference and place together show the source: P1 left the shop front's lot although WH holds
    // 10 of it, and P2 left the store's.
    EXPECT_EQ(raw().value("select group_concat(concat(departement,' ',reference,' ',invout+0) order by departement) "
                          "from inventory where transid='" + id + "'"),
              "SH PURSH 2,WH PUR2 1");
}

// A number typed at a register without a counter, still free at the save,
// is the sale's number: 1 x 100 of the service, paid in cash.
TEST_F(PosSave, ATypedNumberStillFreeAtTheSaveIsTheSalesNumber)
{
    // The right the other tests have on is turned off here, so that the sale's number can be typed
    // by hand.
    setright("053018", false);
    tsalesposmodule &m = sale();
    ASSERT_EQ(m.entertypednumber(QStringLiteral("POS-77")), tentry::ok);
    line(m, "SV", 1);
    EXPECT_TRUE(m.tender(100));
    ASSERT_TRUE(m.save()) << ps(m.message()) << ps(m.error());
    EXPECT_EQ(raw().value("select concat(customerid,' ',(select sum(netamount)+0 from salesdetail where "
                          "salesid='POS-77')) from sales where salesid='POS-77'"),
              "C1 100");
}

// What a line accepts while it is typed is what the save stores: a held
// line keeps the discount it had (its default taken off: 2 x 1,000 stays
// 2,000, not 1,800), the stock check counts only stock dated up to the
// sale's moment (what later documents brought or took is the save's to
// refuse too), and a
// unit typed in other letters is the units table's.
TEST_F(PosSave, WhatALineAcceptsTheSaveStores)
{
    // Gives P1 a default discount of 10%, which each new line takes by itself. The cases remove
    // it, and it must not return at a recall or a save.
    raw().exec("update product set salesdisc='10' where id='P1'");
    // enter is a plain function pointer, so its lambdas cannot capture the fixture; they get the
    // connection as an argument.
    struct Case {
        const char *name;
        void (*enter)(ztest::RawConnection &, tsalesposmodule &);
        const char *line;    // productid:salesqty:unit:valuedisc:netamount on screen and stored
        const char *stockout; // P1 taken out by the save
    } const cases[] = {
        {"a held line whose default discount was taken off",
         [](ztest::RawConnection &, tsalesposmodule &m) {
             m.newline();
             QString code = QStringLiteral("P1");
             ASSERT_EQ(m.checkproduct(code), tentry::ok);
             ASSERT_EQ(m.enterproduct(code), tentry::ok);
             m.enterqty(2, true);
             // Shows that the default was there before it is removed, otherwise the case would
             // prove nothing.
             ASSERT_EQ(ps(m.sqlsalesdetail->fieldByName(QStringLiteral("percentdisc"))->asString()), "10");
             // An empty text clears the discount. If the recall entered the product afresh, the
             // 10% would return and the line would be 1,800.
             m.enterdiscounttext(QString());
             ASSERT_TRUE(m.postline()) << ps(m.message());
             theldsale slot;
             ASSERT_TRUE(holdsale(m, slot));
             ASSERT_TRUE(recallsale(m, slot));
         },
         "P1:2:PCS:0:2000", "2"},
        {"stock dated after the sale's moment",
         [](ztest::RawConnection &db, tsalesposmodule &m) {
             // another register's sale at 13:00 took 3 of the 5, and 10
             // more pieces come in at 14:00: at noon 2 can be taken
             db.exec("set foreign_key_checks=0");
             // The other sale is copied from the lot's own row, so it draws on that lot by
             // reference and date. It names PURL2, the lot the loop below makes for the second
             // case.
             db.exec("insert into inventory (transid,transdate,division,departement,productid,invin,invout,invvalue,"
                     "reference,datereference,transtype) select 'OTHER',timestamp(curdate(),'13:00:00'),division,"
                     "departement,productid,0,3,invvalue,reference,datereference,3 from inventory where "
                     "transid='PURL2'");
             db.exec("insert into inventory (transid,transdate,division,departement,productid,invin,invvalue,"
                     "reference,datereference,transtype) values ('PUR9',timestamp(curdate(),'14:00:00'),'HO','WH',"
                     "'P1',10,600,'PUR9',date_format(curdate(),'%Y%m%d50400000'),1)");
             db.exec("set foreign_key_checks=1");
             m.newline();
             QString code = QStringLiteral("P1");
             ASSERT_EQ(m.checkproduct(code), tentry::ok);
             ASSERT_EQ(m.enterproduct(code), tentry::ok);
             // 12 is chosen with care: over all dates 5-3+10=12 pieces remain, so a check that
             // ignored the time would let it pass. At noon the receipt of 14:00 does not count,
             // but the 3 promised to the later sale are not free either, so 2 are left.
             m.enterqty(12, true);
             // True means that the quantity was lowered; the message tells the cashier so.
             EXPECT_TRUE(m.limitlinestock());
             EXPECT_EQ(ps(m.message()), "str_qtyadjusted");
             m.enterdiscounttext(QString());
             ASSERT_TRUE(m.postline()) << ps(m.message());
         },
         "P1:2:PCS:0:2000", "2"},
        {"a unit typed in small letters",
         [](ztest::RawConnection &, tsalesposmodule &m) {
             m.newline();
             QString code = QStringLiteral("P1");
             ASSERT_EQ(m.checkproduct(code), tentry::ok);
             ASSERT_EQ(m.enterproduct(code), tentry::ok);
             // Typed small, stored as DOZ, and a dozen takes 12 pieces from stock: the line's
             // quantity stays 1 while the save takes out 12.
             m.enterunit(QStringLiteral("doz"));
             m.enterprice(9000);
             m.enterdiscounttext(QString());
             // 12 pieces of the 20 in the lot: nothing to lower, so false.
             EXPECT_FALSE(m.limitlinestock());
             ASSERT_TRUE(m.postline()) << ps(m.message());
         },
         "P1:1:DOZ:0:9000", "12"},
        {"a held line of a dozen comes back a dozen",
         [](ztest::RawConnection &, tsalesposmodule &m) {
             m.newline();
             QString code = QStringLiteral("P1");
             ASSERT_EQ(m.checkproduct(code), tentry::ok);
             ASSERT_EQ(m.enterproduct(code), tentry::ok);
             m.enterunit(QStringLiteral("DOZ"));
             m.enterprice(9000);
             m.enterdiscounttext(QString());
             ASSERT_TRUE(m.postline()) << ps(m.message());
             // The slot has to keep the unit with the quantity. Coming back as 1 PCS, the line
             // would take 1 piece out and not 12.
             theldsale slot;
             ASSERT_TRUE(holdsale(m, slot));
             ASSERT_TRUE(recallsale(m, slot));
         },
         "P1:1:DOZ:0:9000", "12"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with one fresh lot, so what an earlier case left or took does not
        // change its limits.
        raw().exec("delete from inventory where productid='P1'");
        // The lot's name follows the position of the case: the stock case must stay second,
        // because both PURL2 in its insert and the noon time below depend on it.
        const std::string pur = "PURL" + std::to_string(++n);
        const bool noon = n == 2; // the stock case
        lot("P1", noon ? 5 : 20, 600, pur.c_str(), 3);
        tsalesposmodule &m = sale();
        if (noon) // a sale of today at noon
            m.sqlsales->fieldByName(QStringLiteral("salestime"))->setValue(QTime(12, 0));
        c.enter(raw(), m);
        // An ASSERT that fails inside a case returns from its lambda only; this stops the test
        // before it saves a half-entered sale.
        if (HasFatalFailure())
            return;
        // Writes the lines in the same form as the query after the save, so one expected text
        // serves for the screen and for the table.
        auto shown = [](kit::DataSet *ds) {
            std::string out;
            for (ds->first(); !ds->eof(); ds->next())
                out += (out.empty() ? "" : ",") + ps(ds->fieldByName(QStringLiteral("productid"))->asString()) + ":" +
                       ps(QString::number(ds->fieldByName(QStringLiteral("salesqty"))->asFloat())) + ":" +
                       ps(ds->fieldByName(QStringLiteral("unit"))->asString()) + ":" +
                       ps(QString::number(ds->fieldByName(QStringLiteral("valuedisc"))->asFloat())) + ":" +
                       ps(QString::number(ds->fieldByName(QStringLiteral("netamount"))->asFloat()));
            return out;
        };
        EXPECT_EQ(shown(m.sqlsalesdetail), c.line);
        const std::string id = ps(m.sqlsales->fieldByName(QStringLiteral("salesid"))->asString());
        ASSERT_TRUE(m.save()) << ps(m.message()) << ps(m.error());
        EXPECT_EQ(raw().value("select group_concat(concat(productid,':',salesqty+0,':',unit,':',valuedisc+0,':',"
                              "netamount+0)) from salesdetail where salesid='" + id + "'"),
                  c.line);
        EXPECT_EQ(raw().value("select sum(invout)+0 from inventory where transid='" + id + "'"), c.stockout);
        EXPECT_TRUE(ztest::balancedentry(raw(), id));
    }
}

// Every row the save and the delete write or remove counts; the one
// numbered @zfailat fails. Whichever it is, the database is as before and
// the sale still on screen with its entries.
TEST_F(PosSave, ASaveAndADeleteCutAtEveryRowLeaveAllOrNothing)
{
    setright("053005", true);
    lot("P1", 10, 600, "PUR1", 3);
    lot("P1", 10, 700, "PUR2", 2);
    raw().exec("insert into customerdp (id,division,customerid,transdate,paymenttype,kind,debit,credit) values "
               "('DP1','HO','C1',curdate()-interval 1 day,74,0,5000,0)");
    // A trigger before each insert, update and delete on the eight tables counts in @zn and raises
    // an error when the count meets @zfailat. These variables belong to a session: they are set on
    // the module's connection, while on raw(), where @zfailat is null, nothing fails.
    for (const char *table : {"sales", "salesdetail", "salespayments", "inventory", "journaltrans", "customergiro",
                              "customerdp", "logtransactions"})
        for (const char *event : {"insert", "update", "delete"})
            raw().exec(std::string("create trigger zfail_") + table + "_" + event + " before " + event + " on " +
                       table +
                       " for each row begin set @zn=coalesce(@zn,0)+1; if @zn=@zfailat then signal sqlstate '45000' "
                       "set message_text='injected failure'; end if; end");
    // A fingerprint of the eight tables: for each the number of rows and the sum of a checksum
    // over all columns of each row. A sum does not depend on the order in which the rows are read.
    auto snapshot = [this] {
        std::string all;
        for (const char *table : {"sales", "salesdetail", "salespayments", "inventory", "journaltrans", "customergiro",
                                  "customerdp", "logtransactions"})
        {
            const std::string cols = raw().value(
                std::string("select group_concat(column_name order by ordinal_position) from information_schema.columns "
                            "where table_schema=database() and table_name='") + table + "'");
            all += raw().value("select concat(count(*),':',coalesce(sum(crc32(concat_ws('|'," + cols + "))),0)) from " +
                               table) + " ";
        }
        return all;
    };
    tsalesposmodule &m = sale();
    // The count starts at 1, so 0 never matches and the entry goes undisturbed.
    m.connection()->executeDirect(QStringLiteral("set @zfailat=0"));
    // 15 pieces touch both lots and two payments of different kinds are made, so the save has many
    // rows at which it can be cut.
    line(m, "P1", 15);
    ASSERT_TRUE(payment(m, 74, 2000));
    ASSERT_TRUE(payment(m, 71, 5000));
    const std::string id = ps(m.sqlsales->fieldByName(QStringLiteral("salesid"))->asString());
    const std::string before = snapshot();
    int failat = 1;
    // Fails at the first row, then the second and so on. Once failat is past the last row the save
    // writes, no error is raised, the save succeeds and the loop ends.
    for (;; ++failat) {
        SCOPED_TRACE(failat);
        // An upper bound, so that a save which never succeeds ends the test and does not loop for
        // ever.
        ASSERT_LT(failat, 200);
        m.connection()->executeDirect(QStringLiteral("set @zn=0, @zfailat=%1").arg(failat));
        if (m.save())
            break;
        EXPECT_EQ(ps(m.message()), "str_rollbackmsg");
        EXPECT_NE(m.error().indexOf(QStringLiteral("injected failure")), -1) << ps(m.error());
        EXPECT_EQ(snapshot(), before);
        // The next round saves this same sale again, so the number, the line and both payments
        // must have survived the failure.
        ASSERT_EQ(ps(m.sqlsales->fieldByName(QStringLiteral("salesid"))->asString()), id);
        ASSERT_EQ(m.sqlsalesdetail->recordCount(), 1);
        ASSERT_EQ(m.sqlpaymentdetail->recordCount(), 2);
    }
    // Shows that the triggers did fire: had the first save passed, the loop would have proved
    // nothing.
    EXPECT_GT(failat, 5);
    EXPECT_TRUE(ztest::balancedentry(raw(), id));
    // The failed attempts add nothing to the one that passed: 15 pieces out and 2,000 of the down
    // payment used, once.
    EXPECT_EQ(raw().value("select sum(invout)+0 from inventory where transid='" + id + "'"), "15");
    EXPECT_EQ(raw().value("select credit+0 from customerdp where id='" + id + "'"), "2000");

    // From here the saved sale is the state to return to; the delete is cut row by row in the same
    // way.
    const std::string saved = snapshot();
    for (failat = 1;; ++failat) {
        SCOPED_TRACE(failat);
        ASSERT_LT(failat, 200);
        m.connection()->executeDirect(QStringLiteral("set @zn=0, @zfailat=%1").arg(failat));
        if (m.deletedocument(QStringLiteral("0")))
            break;
        EXPECT_EQ(snapshot(), saved);
        ASSERT_FALSE(m.sqlsales->isEmpty());
        EXPECT_EQ(ps(m.sqlsales->fieldByName(QStringLiteral("salesid"))->asString()), id);
    }
    EXPECT_GT(failat, 5);
    EXPECT_EQ(count("sales", "1"), "0");
    EXPECT_EQ(count("inventory", "transid='" + id + "'"), "0");
    EXPECT_EQ(count("customerdp", "id='" + id + "'"), "0");
}

// One sales order taken over by both registers: the first save uses it up,
// the second is refused with nothing written and its sale kept.
TEST_F(PosSave, AnOrderTakenOverByBothRegistersGoesToOne)
{
    lot("P1", 10, 600, "PUR1", 3);
    raw().exec("set foreign_key_checks=0");
    // An order of yesterday for C1 with one line, 2 pieces of P1 at 1,000. Its kind is 0 while it
    // is still open.
    raw().exec("insert into salesorder (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,ratedefault,"
               "rateused,division,shipment,memo,orderid,usercreate,shipto,billto,salesmanid) values ('SO1','SO1',"
               "curdate()-interval 1 day,'08:00:00',0,'C1','IDR',1,1,'HO',1,'memo','','tester','','C1','S1')");
    raw().exec("insert into salesorderdetail (transdate,salesid,salesidref,productid,snproduct,salesqty,unit,price,"
               "grossamount,taxid,salestax,percentdisc,valuedisc,netamount,memo,departement) values (now(),'SO1','SO1',"
               "'P1','',2,'PCS',1000,2000,0,0,'',0,2000,'','WH')");
    raw().exec("set foreign_key_checks=1");
    tsalesposmodule &a = sale();
    tsalesposmodule &b = sale();
    // Both take the order over before either one saves, so the second cannot learn at the takeover
    // that it will be used; its save has to find out.
    for (tsalesposmodule *m : {&a, &b}) {
        m->sqlsales->fieldByName(QStringLiteral("orderid"))->setAsString(QStringLiteral("SO1"));
        ASSERT_EQ(m->takeoverorders(true), ttakeoverstatus::done) << ps(m->message());
        ASSERT_EQ(m->sqlsalesdetail->recordCount(), 1);
    }
    ASSERT_TRUE(a.save()) << ps(a.message()) << ps(a.error());
    // The first save marks the order as used by changing its kind from 0 to 1.
    EXPECT_EQ(raw().value("select kind from salesorder where salesid='SO1'"), "1");
    const std::string bid = ps(b.sqlsales->fieldByName(QStringLiteral("salesid"))->asString());
    EXPECT_FALSE(b.save());
    EXPECT_EQ(ps(b.message()), "str_documentused");
    // The error names the order that is gone, and the sale keeps its line on screen.
    EXPECT_EQ(ps(b.error()), "SO1");
    EXPECT_EQ(count("sales", "salesid='" + bid + "'"), "0");
    EXPECT_EQ(count("inventory", "transid='" + bid + "'"), "0");
    EXPECT_EQ(b.sqlsalesdetail->recordCount(), 1);
    // 10 less the 2 of the first sale: the pieces left the stock once.
    EXPECT_EQ(raw().value("select sum(invin)-sum(invout) from inventory"), "8");
}

// Two registers selling the same three products at once, 500 sales each:
// no lot below zero, every piece sold once, no sale or tax number twice,
// a sale the stock could not cover left nothing behind. Every sale is for
// a customer of its own with C1's credit limit: the entry reads the
// customer's open invoices, and one customer's thousand sales of the day
// would make each entry read all before it.
TEST_F(PosSave, TwoRegistersSellTheSameGoodsAtOnce)
{
    constexpr int kSales = 500;
    const char *const products[] = {"P1", "P2", "SV"};
    // 400 pieces of P1 and 300 of P2 for 1,000 sales that each want at least 1 of both: the stock
    // is bound to run out. The lots differ in age and value, so sales run across from one lot to
    // the next.
    for (int l = 0; l < 20; ++l) {
        lot("P1", 20, 600 + l, ("L1_" + std::to_string(l)).c_str(), 30 - l);
        lot("P2", 15, 600 + l, ("L2_" + std::to_string(l)).c_str(), 30 - l);
    }
    // The names follow the prefix given to copycustomers() below, one set of customers for each
    // station.
    const auto buyer = [](int st, int i) { return "R" + std::to_string(st) + "_" + std::to_string(i); };
    for (int st : {1, 2})
        ztest::copycustomers(raw(), "C1", "R" + std::to_string(st) + "_", kSales);
    // Both stations build their modules from this context. ask is emptied, so no module calls back
    // from a thread to put a question.
    tsalescontext ctx = open(defaults()).context();
    ctx.ask = nullptr;
    const std::string db = dbname();
    // Raised from both threads, hence atomic; the list of failures is guarded by the mutex.
    std::atomic<int> saved{0}, short_{0};
    std::mutex mutex;
    std::vector<std::string> failures;
    // One register: a connection, a transaction and a module of its own, so the two meet in the
    // database alone. It reports by exceptions and the list, and catches at the end, because an
    // exception leaving a thread would end the whole program.
    auto station = [&](int st) {
        try {
            kit::tmysqlconnection c;
            ztest::opencompany(c, db);
            kit::SqlTransaction t(&c);
            tsalesposmodule m(&c, &t, ctx);
            tposdefaults d = defaults();
            d.taxprint = true;
            m.setdefaults(d);
            m.openlists();
            // A fixed seed for each station: the quantities are the same in each run and differ
            // between the two. How the threads interleave still varies.
            std::mt19937 rnd(static_cast<unsigned>(st * 7919 + 3));
            for (int i = 0; i < kSales; ++i) {
                if (!m.newsale())
                    throw std::runtime_error("no sale: " + ps(m.message()));
                m.sqlsales->fieldByName(QStringLiteral("customerid"))
                    ->setAsString(QString::fromStdString(buyer(st, i)));
                if (m.entercustomer() != tentry::ok)
                    throw std::runtime_error("customer refused: " + ps(m.message()));
                for (const char *p : products) {
                    m.newline();
                    QString code = QString::fromLatin1(p);
                    m.checkproduct(code);
                    m.enterproduct(code);
                    m.enterqty(1 + static_cast<int>(rnd() % 2), true);
                    m.postline();
                }
                // Far above the total and below what the tendered box refuses: the row is cut to
                // the total, so each sale is paid in full and the credit limit plays no part.
                m.tender(1e9);
                if (m.save()) {
                    ++saved;
                    if (m.marktaxprinted().isEmpty())
                        throw std::runtime_error("no tax number");
                    continue;
                }
                // Short stock is an expected end here and is counted, not reported. The number is
                // given back while the sale still holds it, and then the entry is dropped so that
                // the next sale can begin.
                if (m.message() == QLatin1String("str_failsave")) {
                    ++short_;
                    m.givebacknumber();
                    m.sqlsales->cancel();
                    continue;
                }
                // Another refusal is a failure of the test, but the station goes on, so one run
                // shows them all.
                std::lock_guard lock(mutex);
                failures.push_back(ps(m.message()) + " " + ps(m.error()));
                m.givebacknumber();
                m.sqlsales->cancel();
            }
            c.close();
        } catch (const std::exception &e) {
            std::lock_guard lock(mutex);
            failures.push_back(std::string("thrown: ") + e.what());
        }
    };
    std::thread a(station, 1), b(station, 2);
    // Both threads must have ended before the list and the counters are read; the list is read
    // without the lock from here on.
    a.join();
    b.join();
    std::string told;
    for (const std::string &f : failures)
        told += f + "\n";
    EXPECT_TRUE(failures.empty()) << told;
    // Each attempt ended in one of the two expected ways; a failure or a station that stopped
    // early leaves the sum below 1,000.
    EXPECT_EQ(saved + short_, 2 * kSales);
    EXPECT_GT(short_.load(), 0); // the stock ran out on the way
    // As many headers as saves that succeeded: a refused sale left none. The distinct counts then
    // show that neither sale numbers nor tax numbers were given twice.
    EXPECT_EQ(raw().value("select count(*) from sales"), std::to_string(saved.load()));
    EXPECT_EQ(raw().value("select count(distinct salesid) from sales"), std::to_string(saved.load()));
    EXPECT_EQ(raw().value("select count(distinct taxprintid) from sales where taxprinted=1"),
              std::to_string(saved.load()));
    // The balance of each lot, by reference and product: two registers taking the same last pieces
    // would push it below zero. The small margin allows for rounding.
    EXPECT_EQ(raw().value("select count(*) from (select reference,productid,sum(invin-invout) as b from inventory "
                          "group by reference,productid having b<-0.0001) as x"),
              "0");
    // Pieces taken from the lots equal pieces on the stored lines; the service SV is left out
    // because it takes no stock.
    EXPECT_EQ(raw().value("select coalesce(sum(invout),0)+0 from inventory"),
              raw().value("select coalesce(sum(salesqty),0)+0 from salesdetail where productid<>'SV'"));
    // No document may have debit and credit more than 0.005 apart, and the count after it shows
    // that each saved sale has its entry.
    EXPECT_EQ(raw().value("select count(*) from (select jtid from journaltrans group by jtid "
                          "having abs(sum(debit)-sum(credit))>0.005) j"),
              "0");
    EXPECT_EQ(raw().value("select count(distinct jtid) from journaltrans"), std::to_string(saved.load()));
}

} // namespace
