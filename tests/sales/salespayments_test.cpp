// Payment and expense rows of sales documents on a company database: the
// defaults of a new row, the limits of an amount (what is left to pay, the
// customer's down payment less the document's other rows of it), the rows
// a taken-over invoice may not change, the checks before the save and the
// down-payment movements and journal the save writes.
#include "finance/journalassert.h"
#include "salesrulesfixture.h"

#include "kit/db/field.h"

namespace {

using ztest::balancedentry;
using ztest::s;

// Each test types rows into the document that doc points to and then reads the tables through
// raw(), so a check covers both the limits applied while typing and what the save wrote. The
// arithmetic stays simple because P2 sells at 1000 untaxed: an invoice of one unit owes exactly
// 1000.
class SalesPayments : public ztest::SalesRulesTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the statements after it update rows that must already
        // exist: product P2, customer C1 and payment type 2.
        SalesRulesTest::SetUp();
        // With the checks off, the account numbers and ids written here need no parent row. The
        // setting belongs to the connection, so it is switched on again at the end of the setup.
        raw().exec("set foreign_key_checks=0");
        // P2 at 1000 without tax; the accounts every posting needs
        raw().exec("update product set salesprice1=1000,taxtype=0,costprice=600,netpurchase=600,inventoryacc='13.001',"
                   "cogsacc='51.001',salesacc='41.001',salesdiscacc='41.003',taxacc='21.002' where id='P2'");
        raw().exec("update customer set receivableacc='12.001',salesdiscacc='41.004',downpaymentacc='21.003',"
                   "rewardacc='52.001' where id='C1'");
        // The stock is dated two days back, so that it lies before any document a test starts now
        // and the sale has units to take.
        raw().exec("insert into inventory (transid,transdate,division,departement,productid,snproduct,invin,invout,"
                   "invvalue,reference,datereference,transtype) values ('PUR1',now()-interval 2 day,'HO','WH','P2','',"
                   "100,0,600,'PUR1','2026010100000001',1)");
        // This gives type 2 a default charge of 2 percent, which later tests count on: 500 carries
        // a charge of 10, and 600 one of 12.
        raw().exec("update paymenttype set defexpense=2 where id=2");
        raw().exec("set foreign_key_checks=1");
    }
    // The customer's down payment of a type, paid before the document.
    void downpayment(int type, double amount, const char *id = "DP1")
    {
        // Money paid in is a debit row of kind 0; its use by a document is a credit row of kind 1.
        // What the customer has left of a type is therefore the sum of debit less credit.
        raw().exec(std::string("insert into customerdp (id,division,customerid,transdate,paymenttype,kind,debit,credit) "
                               "values ('") + id + "','HO','C1',now()-interval 1 day," + std::to_string(type) +
                   ",0," + std::to_string(amount) + ",0)");
    }
    // Mode 1 opens an invoice and mode 0 an order. A call starts a new document, so loops call
    // this once per case and carry no payment rows over; the total is qty times 1000.
    tsalesdocmodule &invoice(double qty = 1)
    {
        open(1, false, {{QStringLiteral("053018"), true}, {QStringLiteral("009002"), 1}});
        startdocument();
        addline("P2", qty);
        return *doc;
    }
    // Looked up through doc at each call instead of being kept, so that it follows the document
    // opened last.
    kit::DataSet *pay() { return doc->sqlpaymentdetail; }
    // A payment row entered as the grid does: type, then amount (limited), posted.
    double enterpayment(int type, double amount, bool post = true)
    {
        doc->newpayment();
        pay()->fieldByName(QStringLiteral("paymenttype"))->setValue(type);
        // The type has to be in the row before the amount is limited, because a down payment (type
        // 5) is held to what the customer has left as well as to what the document still owes.
        doc->enterpaymenttype();
        const double allowed = doc->allowedpayment(amount);
        pay()->fieldByName(QStringLiteral("debit"))->setValue(allowed);
        // Works out the values that depend on the amount, such as the charge in percent, so it has
        // to run after debit is set and before the row is posted.
        doc->enterpayment();
        if (post)
            pay()->post();
        doc->getsummary();
        return allowed;
    }
    // The saved document's number is also the key of its journal entry (jtid) and of its
    // down-payment movement (customerdp.id), which is how the checks find both.
    std::string sid() { return s(doc->sqlsales->fieldByName(QStringLiteral("salesid"))->asString()); }
};

TEST_F(SalesPayments, ANewRowIsAPaymentInAnInvoiceAndADownPaymentInAnOrder)
{
    for (int mode : {1, 0}) {
        SCOPED_TRACE(mode);
        open(mode, false, {{QStringLiteral("009002"), 2}});
        startdocument();
        doc->newpayment();
        EXPECT_EQ(f(pay(), "kind"), mode == 0 ? 2 : 0);
        EXPECT_EQ(f(pay(), "paymenttype"), 2);
        EXPECT_EQ(f(pay(), "accepted"), 1);
        EXPECT_EQ(pay()->fieldByName(QStringLiteral("duedate"))->asDate(), doc->documentdate());
        // the type's default charge of 2 percent follows the amount
        EXPECT_EQ(f(pay(), "expensepercent"), 2);
        pay()->fieldByName(QStringLiteral("debit"))->setValue(500);
        doc->enterpayment();
        // 2 percent of 500 is 10. The percentage was filled in by newpayment() alone, without the
        // type being entered.
        EXPECT_DOUBLE_EQ(f(pay(), "expensevalue"), 10);
        pay()->cancel();
    }
}

TEST_F(SalesPayments, TheAmountTypedIsLimitedToWhatIsLeft)
{
    // The expected amount is the smaller of two rests: what the document of 1000 still owes and,
    // for type 5, what is left of the customer's down payment.
    struct Case {
        const char *what;
        std::function<void()> before;
        int type;
        double typed, allowed;
    } cases[] = {
        {"another row of 400: typing 700 gives 600", [this] { enterpayment(1, 400); }, 2, 700, 600},
        {"an amount within the rest stays", [this] { enterpayment(1, 400); }, 2, 550, 550},
        {"a down payment of 300: typing 500 gives 300", [this] { downpayment(5, 300); }, 5, 500,
         300},
        {"no down payment left: 0", [] {}, 5, 500, 0},
        {"no down payment left: a negative amount gives 0 too", [] {}, 5, -50, 0},
        {"half a unit of down payment left: typing 500 gives 0.5", [this] { downpayment(5, 0.5); }, 5, 500, 0.5},
        {"a down payment used up by another station's movement", [this] {
             // 300 paid in less 300 used under another document's id leaves 0, although the
             // original row still shows its full debit.
             downpayment(5, 300);
             raw().exec("insert into customerdp (id,division,customerid,transdate,paymenttype,kind,debit,credit) "
                          "values ('INV9','HO','C1',now()-interval 1 hour,5,1,0,300)");
         }, 5, 500, 0},
        {"the document's other row of the same down payment counts", [this] {
             // The first row takes 200 of the 300, so 100 is left. The document itself still owes
             // 800, so here the down payment sets the limit.
             downpayment(5, 300);
             enterpayment(5, 200);
         }, 5, 500, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Down payments left by the previous case would add to this one's and raise its limit.
        raw().exec("delete from customerdp");
        invoice(1);
        // Runs once the invoice is open, because some cases type a first payment row into it.
        c.before();
        // The row is left unposted, so that cancel() drops it before the next case opens its own
        // document.
        EXPECT_DOUBLE_EQ(enterpayment(c.type, c.typed, false), c.allowed);
        pay()->cancel();
    }
}

TEST_F(SalesPayments, EditingARowCountsOnlyTheOtherRowsAndF11FillsTheRest)
{
    invoice(1);
    enterpayment(1, 400);
    enterpayment(2, 400);
    // the second row edited from 400 to 700: the other row holds 400
    pay()->last();
    // Of the 1000, only the other row's 400 counts against the edited row, which leaves 600.
    // Counting the row's own stored 400 as well would allow just 200.
    pay()->edit();
    EXPECT_DOUBLE_EQ(doc->allowedpayment(700), 600);
    pay()->cancel();
    doc->newpayment();
    // For a new row both posted rows count: 1000 less 400 less 400 is 200. The cancelled edit has
    // left the second row at 400.
    EXPECT_DOUBLE_EQ(doc->restpayment(), 200);
    pay()->cancel();
}

TEST_F(SalesPayments, TwoRowsOfOneDownPaymentAreBothUsed)
{
    downpayment(5, 300);
    invoice(1);
    EXPECT_DOUBLE_EQ(enterpayment(5, 200), 200);
    // The first row already holds 200 of the 300, so 500 is cut to 100. The 700 in cash that
    // follows then closes the 1000.
    EXPECT_DOUBLE_EQ(enterpayment(5, 500), 100);
    enterpayment(1, 700);
    ASSERT_TRUE(doc->save()) << s(doc->message()) << s(doc->error());
    // The result reads as count:sum. The two rows of 200 and 100 share one movement of 300 under
    // the document's id.
    EXPECT_EQ(raw().value("select concat(count(*),':',sum(credit)) from customerdp where id='" + sid() + "'"), "1:300");
    EXPECT_TRUE(balancedentry(raw(), sid()));
    EXPECT_EQ(raw().value("select debit from journaltrans where jtid='" + sid() + "' and accountid='21.003'"), "300");
    // saved again: still one movement, and the down payment is used up
    doc->startedit();
    // A second save has to replace the first one's movement. If it added another, the check would
    // read 2:600 and the customer's balance would drop to -300.
    doc->sqlsales->edit();
    ASSERT_TRUE(doc->save()) << s(doc->message()) << s(doc->error());
    EXPECT_EQ(raw().value("select concat(count(*),':',sum(credit)) from customerdp where id='" + sid() + "'"), "1:300");
    EXPECT_EQ(raw().value("select sum(debit-credit) from customerdp where customerid='C1'"), "0");
}

TEST_F(SalesPayments, ASaveThePaymentsCannotTakeIsRefusedWithNothingWritten)
{
    struct Case {
        const char *what;
        std::function<void()> spoil;
        const char *message, *detail;
    } cases[] = {
        {"more paid than the document", [this] {
             // The row is first posted at 900, within the limit, and then changed directly in the
             // field. That passes by allowedpayment(), so only the check at save can see the 1200.
             enterpayment(1, 900);
             pay()->edit();
             pay()->fieldByName(QStringLiteral("debit"))->setValue(1200); // past the typing limit
             pay()->post();
         }, "str_overpayment", "1200.00 > 1000.00"},
        {"a payment type without its account", [this] {
             raw().exec("update paymenttype set paymentacc='' where id=2");
             enterpayment(2, 500);
         }, "str_noaccount", "Bank transfer (paymentacc)"},
        {"a charge without the type's charge account", [this] {
             // The charge here is 2 percent of 500, so 10 needs an expense account. The type's
             // payment account is still in place, which is why the detail names expenseacc.
             raw().exec("update paymenttype set expenseacc='' where id=2");
             enterpayment(2, 500);
         }, "str_noaccount", "Bank transfer (expenseacc)"},
        {"a down payment without the customer's account", [this] {
             downpayment(5, 300);
             raw().exec("update customer set downpaymentacc='' where id='C1'");
             // The customer is entered again after the update, so that the open document works
             // with the emptied account.
             doc->entercustomer();
             enterpayment(5, 300);
         }, "str_noaccount", "Down payment (downpaymentacc)"},
        {"a down payment another station used meanwhile", [this] {
             downpayment(5, 300);
             enterpayment(5, 300);
             // The movement arrives after the row was accepted at 300, so the limit while typing
             // could not catch it. The save counts again: 300 less 200 leaves 100, the figure in
             // the detail.
             raw().exec("insert into customerdp (id,division,customerid,transdate,paymenttype,kind,debit,credit) "
                          "values ('INV9','HO','C1',now()-interval 1 hour,5,1,0,200)");
         }, "str_dpnotenough", "Down payment: 100.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        raw().exec("delete from customerdp");
        // Puts back the accounts that an earlier case emptied; otherwise a later case would be
        // refused for the wrong reason.
        raw().exec("update paymenttype set paymentacc='11.002',expenseacc='52.004' where id=2");
        raw().exec("update customer set downpaymentacc='21.003' where id='C1'");
        invoice(1);
        c.spoil();
        // Counted after spoil(), since some cases insert customerdp rows themselves. Equal strings
        // before and after mean that the refused save left no row behind in these four tables.
        const std::string before = raw().value("select concat((select count(*) from sales),':',(select count(*) from "
                                               "journaltrans),':',(select count(*) from inventory),':',(select "
                                               "count(*) from customerdp))");
        EXPECT_FALSE(doc->save());
        EXPECT_EQ(s(doc->message()), c.message);
        EXPECT_EQ(s(doc->error()), c.detail);
        EXPECT_EQ(raw().value("select concat((select count(*) from sales),':',(select count(*) from journaltrans),':',"
                              "(select count(*) from inventory),':',(select count(*) from customerdp))"),
                  before);
    }
}

TEST_F(SalesPayments, ADownPaymentTakenIntoAnInvoiceStaysAsItCame)
{
    invoice(1);
    doc->newpayment();
    // Kind 2 in an invoice marks a row brought over from an order. It is set by hand here, as
    // newpayment() gives an invoice row kind 0.
    pay()->fieldByName(QStringLiteral("kind"))->setValue(2);
    pay()->fieldByName(QStringLiteral("paymenttype"))->setValue(1);
    pay()->fieldByName(QStringLiteral("debit"))->setValue(300);
    pay()->post();
    EXPECT_FALSE(doc->mayeditpayment());
    EXPECT_EQ(s(doc->message()), "str_dontmodifydownpayment");
    // its type entered again changes nothing
    raw().exec("update paymenttype set defexpense=5 where id=1");
    // The document's list of payment types has to hold the new 5 percent. With the old list the
    // charge could stay 0 for lack of a rate, and the check would prove nothing.
    doc->sqlpayments->refresh();
    pay()->edit();
    EXPECT_FALSE(doc->enterpaymenttype());
    // Had the type been applied again, 5 percent of 300 would have made this 15.
    EXPECT_EQ(f(pay(), "expensevalue"), 0);
    pay()->cancel();
    // a payment row of the invoice itself can be changed
    enterpayment(1, 100);
    EXPECT_TRUE(doc->mayeditpayment());
}

TEST_F(SalesPayments, ReferenceDialogForChequeTransferAndGiroOnly)
{
    for (const auto &[type, dialog] : std::vector<std::pair<int, bool>>{{1, false}, {2, true}, {3, true}, {4, true}, {5, false}}) {
        SCOPED_TRACE(type);
        invoice(1);
        doc->newpayment();
        pay()->fieldByName(QStringLiteral("paymenttype"))->setValue(type);
        // The return value tells the caller whether to ask for a reference; no window is involved
        // in this test.
        EXPECT_EQ(doc->enterpaymenttype(), dialog);
        pay()->cancel();
    }
}

// A row whose payment type was removed after it was typed cannot be posted
// anywhere: the save of an invoice, and of an order taking a down payment,
// is refused, naming the type, and writes nothing.
TEST_F(SalesPayments, ARowOfARemovedPaymentTypeIsRefusedAtSave)
{
    nofk("insert into paymenttype (id,name,paymentacc,kind) select 9,'Voucher',paymentacc,0 from paymenttype "
         "where id=1");
    for (int mode : {1, 0}) {
        SCOPED_TRACE(mode);
        open(mode, false, {{QStringLiteral("053018"), true}, {QStringLiteral("009002"), 1}});
        startdocument();
        if (mode == 0) // the fixture's division draws no order numbers
            doc->sqlsales->fieldByName(QStringLiteral("salesid"))->setAsString(QStringLiteral("SO9"));
        addline("P2", 1);
        // The type still exists while the row is typed, so entry succeeds; the refusal has to come
        // from the save.
        ASSERT_DOUBLE_EQ(enterpayment(9, 400), 400);
        raw().exec("delete from paymenttype where id=9");
        EXPECT_FALSE(doc->save());
        EXPECT_EQ(s(doc->message()), "str_notfound");
        EXPECT_EQ(raw().value("select count(*) from salespayments"), "0");
        EXPECT_EQ(raw().value("select count(*) from journaltrans"), "0");
        // Type 9 is put back for the next mode, whose row could not be entered without it.
        nofk("insert into paymenttype (id,name,paymentacc,kind) select 9,'Voucher',paymentacc,0 from paymenttype "
             "where id=1");
    }
}

// So is a charge of an expense type removed after it was typed: its
// amount is in the total the customer owes and has no account to go to.
TEST_F(SalesPayments, AChargeOfARemovedExpenseTypeIsRefusedAtSave)
{
    nofk("insert into salesexpenses (id,name,salesexpacc) values (9,'Delivery','41.009')");
    invoice(1);
    doc->newexpense();
    doc->sqlexpensesdetail->fieldByName(QStringLiteral("salesexpid"))->setValue(9);
    doc->sqlexpensesdetail->fieldByName(QStringLiteral("debit"))->setValue(100);
    doc->sqlexpensesdetail->post();
    // Removed only after the row was posted, so the document already counts the 100 when the save
    // looks for the type's account.
    raw().exec("delete from salesexpenses where id=9");
    EXPECT_FALSE(doc->save());
    EXPECT_EQ(s(doc->message()), "str_notfound");
    EXPECT_EQ(raw().value("select count(*) from journaltrans"), "0");
    EXPECT_EQ(raw().value("select count(*) from salesexpensesdetail"), "0");
}

TEST_F(SalesPayments, RowsWithoutTypeOrAmountAreNotPosted)
{
    invoice(1);
    doc->newpayment();
    pay()->fieldByName(QStringLiteral("debit"))->setValue(100);
    // newpayment() fills in a default type, so it has to be cleared to reach the refusal. The row
    // stays open after the exception and must be cancelled.
    pay()->fieldByName(QStringLiteral("paymenttype"))->setValue(QVariant());
    EXPECT_THROW(pay()->post(), kit::SilentAbort);
    pay()->cancel();
    doc->newexpense();
    kit::DataSet *e = doc->sqlexpensesdetail;
    e->fieldByName(QStringLiteral("salesexpid"))->setValue(1);
    EXPECT_THROW(e->post(), kit::SilentAbort); // no amount
    // The refused row is still being inserted, so giving it an amount is enough for a second
    // post() to succeed.
    e->fieldByName(QStringLiteral("debit"))->setValue(250);
    e->post();
    doc->getsummary();
    EXPECT_DOUBLE_EQ(doc->totals().amtexpenses, 250);
    EXPECT_EQ(t(e, "usercreate"), "tester");
    EXPECT_EQ(e->fieldByName(QStringLiteral("transdate"))->asDateTime().date(), doc->documentdate());
}

TEST_F(SalesPayments, PaymentsWithDiscountAndChargePostBalanced)
{
    nofk("insert into salesexpenses (id,name,salesexpacc) values (9,'Delivery','41.009')");
    paymentdiscrule(1, 0, "2");
    // Set before the invoice is opened, so that the document picks up the rule along with its
    // customer.
    raw().exec("update customer set paymentdiscrules='1' where id='C1'");
    invoice(2);
    doc->newexpense();
    doc->sqlexpensesdetail->fieldByName(QStringLiteral("salesexpid"))->setValue(9);
    doc->sqlexpensesdetail->fieldByName(QStringLiteral("debit"))->setValue(100);
    doc->sqlexpensesdetail->post();
    // Brings the 100 into the totals: two units at 1000 plus the charge make 2100 to pay.
    doc->getsummary();
    enterpayment(1, 1000); // cash with its rule's discount of 2 percent
    enterpayment(2, 600);  // a transfer with its charge of 2 percent
    // The rule's 2 percent applies to both rows: 20 on the 1000 in cash and 12 on the 600
    // transferred. The charge below comes from the transfer alone, as only type 2 was given one.
    EXPECT_DOUBLE_EQ(doc->totals().cashdisc, 20 + 12);
    EXPECT_DOUBLE_EQ(doc->totals().paymentcharge, 12);
    ASSERT_TRUE(doc->save()) << s(doc->message()) << s(doc->error());
    EXPECT_TRUE(balancedentry(raw(), sid()));
    // 2100 less 1600 paid: 500 still owed
    EXPECT_EQ(raw().value("select debit from journaltrans where jtid='" + sid() + "' and accountid='12.001'"), "500");
    EXPECT_EQ(raw().value("select credit from journaltrans where jtid='" + sid() + "' and accountid='41.009'"), "100");
}

TEST_F(SalesPayments, ADownPaymentOfOrdersTakenOverLessWhatInvoicesUsed)
{
    raw().exec("set foreign_key_checks=0");
    // INV2 names two orders in one field, separated by a semicolon, so an order has to be found as
    // an entry of that list.
    raw().exec("insert into sales (salesid,orderid,customerid,division,kind) values ('INV1','SO1','C1','HO',0),"
               "('INV2','SO7;SO2','C1','HO',0)");
    raw().exec("insert into salespayments (salesid,salesidref,debit,paymenttype,kind,accepted) values "
               "('INV1','SO1',60,1,2,1),('INV1','SO1',25,2,2,1),('INV2','SO2',30,1,2,1)");
    raw().exec("set foreign_key_checks=1");
    invoice(1);
    // Left is the debit less what invoices took for the same order and type. SO1 with type 1 gives
    // 100 - 60 = 40, and SO1;SO2 gives 100 - 60 - 30 = 10. The order SO must not match SO1 or SO2
    // by its first letters, so its 100 stays whole.
    struct Case {
        const char *orders;
        int type;
        double debit, left;
    } cases[] = {
        {"SO1", 1, 100, 40},  {"SO1", 2, 100, 75}, {"SO1", 1, 60, 0},  {"SO2", 1, 100, 70},
        {"SO1;SO2", 1, 100, 10}, {"SO9", 1, 100, 100}, {"SO", 1, 100, 100},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(doc->remainingdownpayment(QString::fromLatin1(c.orders), c.type, c.debit), c.left)
            << c.orders << " type " << c.type;
}

} // namespace

namespace {

TEST_F(SalesPayments, ARowLeftWithoutAnAmountIsNotSaved)
{
    invoice(1);
    enterpayment(1, 1000);
    // a row started when nothing is left to pay: its amount becomes 0
    EXPECT_DOUBLE_EQ(enterpayment(2, 500, false), 0);
    // Only the header is posted here. The payment row of 0 is still open when save() starts, and
    // the save has to drop it: one row is stored, not two.
    doc->sqlsales->post();
    ASSERT_TRUE(doc->save()) << s(doc->message()) << s(doc->error());
    EXPECT_EQ(raw().value("select count(*) from salespayments where salesid='" + sid() + "'"), "1");
    EXPECT_TRUE(balancedentry(raw(), sid()));
}

} // namespace
