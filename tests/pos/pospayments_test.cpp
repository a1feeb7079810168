// The cashier's payment rows as the payment dialog edits them, over a
// company database: the sums under the grid with what is left to pay (also
// while an amount is typed), the row left when the grid is left, the rest
// of the sale filled into a row (a down payment never past its balance, a
// down payment taken over never changed), and the tendered amount and the
// change the dialog leaves when it closes.
#include "kit/db/field.h"
#include "pos/engine/pospayments.h"
#include "posfixture.h"

#include <gtest/gtest.h>

namespace {

using ztest::ps;

class PosPayments : public ztest::PosDbTest {
protected:
    void SetUp() override
    {
        PosDbTest::SetUp();
        setright("053018", true);
        setright("009002", QStringLiteral("71"));
        raw().exec("set foreign_key_checks=0");
        raw().exec("update customer set receivableacc='12.001',salesdiscacc='41.004',downpaymentacc='21.003',"
                   "creditlimit=1000000000,creditlimittype=0 where id='C1'");
        // a service of 100: no stock needed
        raw().exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,taxtype,"
                   "salesacc,salesdiscacc,taxacc) values ('SV','Repair','PCS','PCS',1,1,100,0,0,'41.101','41.103',"
                   "'21.002')");
        raw().exec("replace into paymenttype (id,name,kind,paymentacc,cashdiscacc,expenseacc,defexpense) values "
                   "(71,'Cash',0,'11.001','','',0),(72,'Card',2,'11.003','61.001','42.001',1),"
                   "(74,'Down payment',4,'','','',0)");
        raw().exec("insert into customerdp (id,division,customerid,transdate,paymenttype,kind,debit,credit) values "
                   "('DP1','HO','C1',now()-interval 1 day,74,0,30,0)");
        raw().exec("set foreign_key_checks=1");
        tposdefaults d;
        d.division = QStringLiteral("HO");
        d.customerid = QStringLiteral("C1");
        d.salesmanid = QStringLiteral("S1");
        m = &open(d);
        ASSERT_TRUE(m->newsale()) << ps(m->message());
        m->entercustomer();
        m->newline();
        QString code = QStringLiteral("SV");
        ASSERT_EQ(m->checkproduct(code), tentry::ok);
        ASSERT_EQ(m->enterproduct(code), tentry::ok);
        ASSERT_TRUE(m->postline()) << ps(m->message());
        m->getsummary();
        ASSERT_DOUBLE_EQ(m->totals().salesnet, 100);
    }
    kit::DataSet *pay() { return m->sqlpaymentdetail; }
    // A row started as the grid starts it, with its type chosen and an
    // amount entered (left in entry).
    void row(int type, double debit)
    {
        m->newpayment();
        pay()->fieldByName(QStringLiteral("paymenttype"))->setValue(type);
        m->enterpaymenttype();
        pay()->fieldByName(QStringLiteral("debit"))->setValue(m->allowedpayment(debit));
        m->enterpayment();
    }
    double debit() { return pay()->fieldByName(QStringLiteral("debit"))->asFloat(); }
    tsalesposmodule *m = nullptr;
};

// The footer: the amounts, discounts and charges summed, the rest of the
// sale left to pay; while an amount is typed the row's old amount no
// longer counts.
TEST_F(PosPayments, TheSumsAndWhatIsLeftToPay)
{
    row(71, 30);
    pay()->fieldByName(QStringLiteral("discountvalue"))->setValue(2.0);
    ASSERT_TRUE(leavepaymentrow(*m));
    row(72, 50); // the card's default charge of 1%
    ASSERT_TRUE(leavepaymentrow(*m));
    const tpaymentsums s = paymentsums(*m);
    EXPECT_DOUBLE_EQ(s.payments, 80);
    EXPECT_DOUBLE_EQ(s.discounts, 2);
    EXPECT_DOUBLE_EQ(s.charges, 0.5);
    EXPECT_DOUBLE_EQ(s.remain, 20);

    pay()->first(); // the cash row of 30 taken into edit
    pay()->edit();
    const std::pair<const char *, double> typed[] = {{"60", 100 - 50 - 60}, {"10", 40}, {"", 50}, {"abc", 50}};
    for (const auto &[text, remain] : typed)
        EXPECT_DOUBLE_EQ(remainwhiletyping(*m, QString::fromLatin1(text)), remain) << text;
    pay()->cancel();
}

// Leaving the grid keeps a row with a type and an amount above 0 and drops
// any other.
TEST_F(PosPayments, LeavingTheGridKeepsOnlyACompleteRow)
{
    struct tcase {
        const char *name;
        QVariant type;
        double debit;
        bool kept;
    };
    const tcase cases[] = {
        {"cash 40", 71, 40, true},
        {"no type", QVariant(), 40, false},
        {"the grid's no-type value of -1", -1, 40, false},
        {"no amount", 72, 0, false},
        {"a negative amount", 71, -5, false},
    };
    int rows = 0;
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        m->newpayment();
        pay()->fieldByName(QStringLiteral("paymenttype"))->setValue(c.type);
        pay()->fieldByName(QStringLiteral("debit"))->setValue(c.debit);
        EXPECT_EQ(leavepaymentrow(*m), c.kept);
        EXPECT_FALSE(pay()->editing());
        rows += c.kept ? 1 : 0;
        EXPECT_EQ(pay()->recordCount(), rows);
    }
    EXPECT_FALSE(leavepaymentrow(*m)); // nothing in entry: nothing done
    EXPECT_DOUBLE_EQ(paymentsums(*m).payments, 40);
}

// F11: the row takes the rest of the sale; a down payment no more than the
// customer has left of it; a down payment taken over stays as it came.
TEST_F(PosPayments, TheRestOfTheSaleFilledIntoARow)
{
    EXPECT_FALSE(payrest(*m)); // no row at all: none to fill
    EXPECT_EQ(pay()->recordCount(), 0);
    row(71, 30);
    ASSERT_TRUE(leavepaymentrow(*m));
    row(72, 0);
    ASSERT_TRUE(payrest(*m));
    EXPECT_DOUBLE_EQ(debit(), 70);
    EXPECT_NEAR(pay()->fieldByName(QStringLiteral("expensevalue"))->asFloat(), 0.7, 1e-9); // the charge follows
    ASSERT_TRUE(leavepaymentrow(*m));
    EXPECT_DOUBLE_EQ(paymentsums(*m).remain, 0);

    // the card row lowered to 20: the down payment's 30 covers only 30 of
    // the 50 left, typed or filled in
    pay()->last();
    pay()->edit();
    pay()->fieldByName(QStringLiteral("debit"))->setValue(m->allowedpayment(20));
    ASSERT_TRUE(leavepaymentrow(*m));
    row(74, 50);
    EXPECT_DOUBLE_EQ(debit(), 30);
    pay()->fieldByName(QStringLiteral("debit"))->setValue(0.0);
    ASSERT_TRUE(payrest(*m));
    EXPECT_DOUBLE_EQ(debit(), 30);
    ASSERT_TRUE(leavepaymentrow(*m));
    // a second down-payment row finds nothing left: it is not kept
    row(74, 10);
    EXPECT_DOUBLE_EQ(debit(), 0);
    EXPECT_FALSE(leavepaymentrow(*m));
    EXPECT_DOUBLE_EQ(paymentsums(*m).remain, 20);

    // a down payment taken over from an order
    pay()->first();
    pay()->edit();
    pay()->fieldByName(QStringLiteral("kind"))->setValue(2);
    pay()->post();
    pay()->first();
    EXPECT_FALSE(payrest(*m));
    EXPECT_EQ(ps(m->message()), "str_dontmodifydownpayment");
    EXPECT_FALSE(pay()->editing());
    EXPECT_DOUBLE_EQ(debit(), 30);
}

// Closing the dialog: the row in entry settled, the payments' sum is the
// amount tendered and the change follows it with the rows' discounts and
// charges.
TEST_F(PosPayments, ClosingLeavesTheTenderedAmountAndTheChange)
{
    struct tcase {
        const char *name;
        std::function<void()> fill;
        double tendered, change;
    };
    const tcase cases[] = {
        {"nothing paid", [] {}, 0, -100},
        {"cash 60 left in entry", [this] { row(71, 60); }, 60, -40},
        {"cash 60 and a card of 40 with its charge",
         [this] {
             row(71, 60);
             leavepaymentrow(*m);
             row(72, 40);
         },
         100, -0.4},
        {"a row without an amount is dropped",
         [this] {
             row(71, 100);
             pay()->fieldByName(QStringLiteral("discountvalue"))->setValue(5.0);
             leavepaymentrow(*m);
             row(71, 0);
         },
         100, 5},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        while (pay()->editing())
            pay()->cancel();
        while (!pay()->isEmpty()) {
            pay()->first();
            pay()->remove();
        }
        c.fill();
        const tpaymentclose closed = closepayments(*m);
        EXPECT_FALSE(pay()->editing());
        EXPECT_NEAR(closed.tendered, c.tendered, 1e-9);
        EXPECT_NEAR(closed.change, c.change, 1e-9);
    }
}

// Reaching the tendered box opens the dialog only for a sale of sales
// orders that has payment rows already.
TEST_F(PosPayments, TheDialogIsDueForOrdersWithPayments)
{
    struct tcase {
        const char *orderid;
        bool rows, due;
    };
    const tcase cases[] = {{"", false, false}, {"", true, false}, {"SO1", false, false}, {"SO1;SO2", true, true},
                           {" ", true, false}};
    for (const tcase &c : cases) {
        SCOPED_TRACE(std::string(c.orderid) + (c.rows ? " with rows" : ""));
        while (!pay()->isEmpty()) {
            pay()->first();
            pay()->remove();
        }
        m->sqlsales->fieldByName(QStringLiteral("orderid"))->setValue(QString::fromLatin1(c.orderid));
        if (c.rows) {
            row(71, 40);
            ASSERT_TRUE(leavepaymentrow(*m));
        }
        EXPECT_EQ(paymentsdue(*m), c.due);
    }
    // a row still in entry is not one yet
    m->sqlsales->fieldByName(QStringLiteral("orderid"))->setValue(QStringLiteral("SO1"));
    while (!pay()->isEmpty()) {
        pay()->first();
        pay()->remove();
    }
    row(71, 40);
    EXPECT_FALSE(paymentsdue(*m));
    pay()->cancel();
}

} // namespace
