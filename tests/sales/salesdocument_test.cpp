// The sales document module on a company database, without a window:
// numbers drawn and given back, the customer's credit limit and terms, the
// line rules and the totals.
#include "salesfixture.h"

#include "kit/db/mysqlconnection.h"

#include <cmath>

namespace {

using ztest::s;

// Totals and taxes

TEST(SalesTotals, LineTaxAndNet)
{
    // The first member is the percentage, the second tells whether the price already contains the
    // tax. Zero is a listed rate of 0 percent, which is a different case from having no rate at
    // all.
    const ttaxrate exclusive{10, false}, inclusive{10, true}, zero{0, false};
    struct Case {
        const char *what;
        const ttaxrate *tax;
        // `before` is the tax the line already carries. It matters when `tax` is null: linetax()
        // then hands it back unchanged, so 123 stays 123 and the net is 10000 - 500 + 123 = 9623.
        double gross, discount, before, tax_, net;
    } cases[] = {
        {"exclusive tax on gross less discount", &exclusive, 10000, 500, 0, 950, 10450},
        {"inclusive tax adds nothing", &inclusive, 10000, 500, 0, 0, 9500},
        {"a tax of 0 percent", &zero, 10000, 0, 0, 0, 10000},
        {"a tax not listed keeps the amount", nullptr, 10000, 500, 123, 123, 9623},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The discount comes off before the tax is taken. For the exclusive rate that is 10
        // percent of 10000 - 500, so 950, and linenet() adds it to 9500 to give 10450. With the
        // inclusive rate the tax is 0, so the net stays at 9500.
        const double tax = linetax(c.gross, c.discount, c.tax, c.before);
        EXPECT_DOUBLE_EQ(tax, c.tax_);
        EXPECT_DOUBLE_EQ(linenet(c.gross, c.discount, tax), c.net);
    }
}

TEST(SalesTotals, DocumentTotalsChain)
{
    // The arguments are the percent, the gross amount and the discount already given on the lines.
    // The percent applies to what the lines leave: 5 percent of 10000 - 1000 is 450.
    EXPECT_DOUBLE_EQ(documentdiscount(5, 10000, 1000), 450);
    EXPECT_DOUBLE_EQ(documentdiscount(0, 10000, 1000), 0);
    // The inverse of the call above: 450 of the remaining 9000 is 5 percent.
    EXPECT_DOUBLE_EQ(documentdiscountpercent(450, 10000, 1000), 5);
    EXPECT_DOUBLE_EQ(documentdiscountpercent(450, 1000, 1000), 0); // no base: no division by zero

    struct Case {
        const char *what;
        double valuedisc2, extratax2, expenses, rewardtax, payment, balance;
        // The three results build on each other. salesnet is the sum of the line nets less the
        // document discount plus extra tax, expenses and reward tax; receivables is salesnet less
        // the payment; curbalance is receivables plus the balance from before. In the last case
        // this gives 12650, then 7650, then 8650.
        double salesnet, receivables, curbalance;
    } cases[] = {
        {"lines only", 0, 0, 0, 0, 0, 0, 10450 + 2200, 12650, 12650},
        {"document discount is taken off", 450, 0, 0, 0, 0, 0, 12200, 12200, 12200},
        {"expenses, extra and reward taxes are added", 450, 100, 300, 55, 0, 0, 12200 + 100 + 300 + 55, 12655,
         12655},
        {"payments leave the receivable", 0, 0, 0, 0, 5000, 0, 12650, 7650, 7650},
        {"the customer's balance before", 0, 0, 0, 0, 5000, 1000, 12650, 7650, 8650},
    };
    // Each line holds quantity, gross, discount, tax and net in that order. Both lines are the
    // same in every case, so their sums stay 12, 12000, 500, 1150 and 12650 and differences come
    // from the header amounts alone.
    const std::vector<tsalesline> lines{{10, 10000, 500, 950, 10450}, {2, 2000, 0, 200, 2200}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh struct for each case, because sumtotals() reads the header amounts from the same
        // object it writes the sums to. They have to be set before the call.
        tsalestotals t;
        t.valuedisc2 = c.valuedisc2;
        t.extratax2 = c.extratax2;
        t.amtexpenses = c.expenses;
        t.sumtax = c.rewardtax;
        t.amtpayment = c.payment;
        t.balance = c.balance;
        sumtotals(t, lines);
        EXPECT_DOUBLE_EQ(t.amtitem, 12);
        EXPECT_DOUBLE_EQ(t.amtbrutto, 12000);
        EXPECT_DOUBLE_EQ(t.amtdisc, 500);
        EXPECT_DOUBLE_EQ(t.amtalldisc, 500 + c.valuedisc2);
        EXPECT_DOUBLE_EQ(t.amttax, 1150);
        // amtnetto takes in the extra tax but not the document discount, the expenses or the
        // reward tax. In the third case it is 12750, while salesnet is 12655.
        EXPECT_DOUBLE_EQ(t.amtnetto, 12650 + c.extratax2);
        EXPECT_DOUBLE_EQ(t.salesnet, c.salesnet);
        EXPECT_DOUBLE_EQ(t.receivables, c.receivables);
        EXPECT_DOUBLE_EQ(t.curbalance, c.curbalance);
    }
}

// Adds a second division BR to the base fixture's data, puts stock in both divisions, and gives
// the tests two helpers that go to the database through raw() instead of through the module under
// test. What a test reads with counter() is therefore what is stored, not what the module
// remembers.
class SalesDocument : public ztest::SalesDbTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since raw() and the tables used below depend on it.
        ztest::SalesDbTest::SetUp();
        // The branch row has empty account columns. With foreign key checks off they need no
        // matching account rows. The setting holds for this connection until it is turned on again
        // below.
        raw().exec("set foreign_key_checks=0");
        // The branch counters start at different values, so a number drawn from the wrong column
        // or division shows at once. The next invoice number is BR-0008 (7 + 1) and the next tax
        // number TX-0042 (41 + 1).
        raw().exec("insert into division (id,description,isgroup,frmsalesid,salesidno,frmsalesorderid,salesorderidno,"
                   "frmtaxid,taxidno,retainedearningacc,exchangerateacc) values ('BR','Branch',0,'BR-%0:4.4d',7,"
                   "'BO-%0:4.4d',0,'TX-%0:4.4d',41,'','')");
        raw().exec("set foreign_key_checks=1");
        // goods in stock for the invoices saved here
        raw().exec("insert into inventory (transid,transdate,division,departement,productid,invin,invvalue,reference,"
                   "datereference,transtype) values ('PUR',now()-interval 1 day,'HO','WH','P1',100,600,'PUR',"
                   "'2026010100000000',1),('PUR',now()-interval 1 day,'BR','','P1',100,600,'PUR','2026010100000000',1),"
                   "('PUR',now()-interval 1 day,'HO','WH','P2',100,2000,'PUR','2026010100000000',1)");
    }
    std::string counter(const char *division, const char *column = "salesidno")
    {
        // Both arguments go into the statement as they are, so pass plain literals. The value
        // comes back as text, which is why the tests compare it with "0" or "41".
        return raw().value(std::string("select ") + column + " from division where id='" + division + "'");
    }
    // A saved, unpaid invoice of `customer` from yesterday worth 100.
    void openinvoice(const char *id, const char *customer)
    {
        // The helper writes the invoice with few columns and without the related rows a normal
        // save would need, so foreign key checks are off for both inserts.
        raw().exec("set foreign_key_checks=0");
        // usercreate is 'tester', the user the module itself records on a save, so these invoices
        // count as the user's own. Yesterday's date puts them before a document made today. The
        // division counter is left alone, even when `id` looks like a drawn number.
        raw().exec(std::string("insert into sales (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,"
                               "ratedefault,rateused,division,paidinfull,accepted,usercreate,billto) values ('") +
                   id + "','" + id + "',curdate()-interval 1 day,'10:00:00',0,'" + customer +
                   "','IDR',1,1,'HO',0,1,'tester','" + customer + "')");
        // The header names no amount. The 100 the invoice is worth stands in this one untaxed line
        // of 1 x 100.
        raw().exec(std::string("insert into salesdetail (transdate,salesid,salesidref,productid,salesqty,returnqty,"
                               "unit,price,grossamount,taxid,salestax,returntax,valuedisc,netamount) values "
                               "(now()-interval 1 day,'") +
                   id + "','" + id + "','P1',1,0,'PCS',100,100,0,0,0,0,100)");
        raw().exec("set foreign_key_checks=1");
    }
};

TEST_F(SalesDocument, NumberDrawnOnDivisionChoiceAndGivenBackOnSwitch)
{
    // The first argument of open() is the kind of document: 0 an order, 1 an invoice, 2 a quote.
    // The second selects the consignment window and the third gives the user's rights. Here 053018
    // lets a number be drawn and 003002 presets the division.
    tsalesdocmodule &d = open(1, false, {{QStringLiteral("053018"), true}, {QStringLiteral("003002"), QStringLiteral("HO")}});
    d.newdocument();
    // the preset division draws nothing
    EXPECT_EQ(t(d.sqlsales, "division"), "HO");
    EXPECT_EQ(t(d.sqlsales, "salesid"), "");
    EXPECT_EQ(counter("HO"), "0");

    // Choosing the division is the step that draws, even when it is the one already preset. The
    // counter of HO goes from 0 to 1, and 1 is formatted as I/SI-000001.
    ASSERT_EQ(d.choosedivision(QStringLiteral("HO")), tentry::ok);
    EXPECT_EQ(t(d.sqlsales, "salesid"), "I/SI-000001");
    EXPECT_EQ(counter("HO"), "1");
    EXPECT_EQ(variables["TransactionNumber"].toInt(), 1);

    // another division: the number goes back, the next of the branch is drawn
    ASSERT_EQ(d.choosedivision(QStringLiteral("BR")), tentry::ok);
    EXPECT_EQ(counter("HO"), "0");
    EXPECT_EQ(t(d.sqlsales, "salesid"), "BR-0008");
    // and the branch's invoice counter is the one a rule reads, not another kind's
    EXPECT_EQ(variables["TransactionNumber"].toInt(), 8);

    // someone else draws meanwhile: cancelling leaves the counter
    raw().exec("update division set salesidno=salesidno+1 where id='BR'");
    // The document holds 8 but the counter now stands at 9. Stepping it back to 8 would hand out
    // number 9 a second time, so the cancel leaves it and number 8 becomes a gap.
    d.beforecancel();
    EXPECT_EQ(counter("BR"), "9");
}

TEST_F(SalesDocument, LinesFollowTheDivisionChosenAfterThem)
{
    // Two departements for the branch, so that the test can tell "the first one" (SH) from "one
    // that already fits" (SX).
    raw().exec("insert into departement (id,name,division) values ('SH','Shop','BR'),('SX','Store','BR')");
    tsalesdocmodule &d = open(1);
    d.newdocument();
    ASSERT_EQ(d.choosedivision(QStringLiteral("HO")), tentry::ok);
    for (const char *p : {"P1", "P2"}) {
        // The order matters: a line is opened, the product fills it, the quantity is entered, and
        // postline() puts it into the document.
        d.newline();
        ASSERT_EQ(d.enterproduct(QString::fromLatin1(p)), tentry::ok);
        d.enterqty(1);
        ASSERT_TRUE(d.postline());
    }
    d.newline(); // the line being typed moves too
    ASSERT_EQ(d.enterproduct(QStringLiteral("P1")), tentry::ok);
    // Before the switch the typed line has the departement of HO. Without this check the move to
    // SH below would prove nothing.
    ASSERT_EQ(t(d.sqlsalesdetail, "departement"), "WH");
    ASSERT_EQ(d.choosedivision(QStringLiteral("BR")), tentry::ok);
    // The line still in edit follows the division at once. The two posted lines are looked at
    // after this one has been posted too.
    EXPECT_EQ(t(d.sqlsalesdetail, "departement"), "SH");
    d.enterqty(1);
    ASSERT_TRUE(d.postline());
    // the posted lines take the branch's first departement once the typed
    // one is posted, and a line already in one of its departements keeps it
    std::string deps;
    for (d.sqlsalesdetail->first(); !d.sqlsalesdetail->eof(); d.sqlsalesdetail->next())
        deps += t(d.sqlsalesdetail, "departement") + " ";
    EXPECT_EQ(deps, "SH SH SH ");
    d.sqlsalesdetail->first();
    d.sqlsalesdetail->edit();
    // The field is set on the dataset itself, with no entry method in between, to get a line whose
    // departement belongs to BR but is not its first.
    d.sqlsalesdetail->fieldByName(QStringLiteral("departement"))->setAsString(QStringLiteral("SX"));
    d.sqlsalesdetail->post();
    // Choosing the same division again runs the adjustment once more. SX belongs to BR, so it must
    // survive; moving every line blindly would turn it back to SH.
    ASSERT_EQ(d.choosedivision(QStringLiteral("BR")), tentry::ok);
    d.sqlsalesdetail->first();
    EXPECT_EQ(t(d.sqlsalesdetail, "departement"), "SX");
}

TEST_F(SalesDocument, NoNumberWithoutTheRightOrForAnInvoiceFromAnOrder)
{
    {
        // No rights are passed, so choosing the division leaves the number empty.
        tsalesdocmodule &d = open(1);
        d.newdocument();
        d.choosedivision(QStringLiteral("HO"));
        EXPECT_EQ(t(d.sqlsales, "salesid"), "");
    }
    tsalesdocmodule &d = open(1, false, {{QStringLiteral("053018"), true}});
    d.newdocument();
    // The order id has to be in the header before the division is chosen, because that is the
    // moment the number would be drawn. The right 053018 is held here, so the order id alone holds
    // the number back.
    d.sqlsales->fieldByName(QStringLiteral("orderid"))->setAsString(QStringLiteral("I/SO-000001"));
    d.choosedivision(QStringLiteral("HO"));
    EXPECT_EQ(t(d.sqlsales, "salesid"), "");
    // One check serves both halves: they share the database, so a number drawn in either would
    // have left the counter above 0.
    EXPECT_EQ(counter("HO"), "0");
}

TEST_F(SalesDocument, FailedSaveGivesBackOnlyTheNumberOfANewDocument)
{
    tsalesdocmodule &d = open(1, false, {{QStringLiteral("053018"), true}, {QStringLiteral("053002"), true}});
    // a new document whose save fails: the cancel gives its number back
    startdocument();
    ASSERT_EQ(t(d.sqlsales, "salesid"), "I/SI-000001");
    addline("P1", 2);
    // The row goes in behind the module's back under the number the open document already holds,
    // so saving runs into an id that exists.
    openinvoice("I/SI-000001", "C1"); // the number is taken meanwhile: the save fails
    EXPECT_FALSE(d.save());
    EXPECT_EQ(s(d.message()), "str_rollbackmsg");
    EXPECT_FALSE(d.error().isEmpty());
    EXPECT_TRUE(d.savefailed());
    // The helper's invoice has the same id but a line of quantity 1. Asking for quantity 2 finds
    // the document's own line, which must be gone after the rollback.
    EXPECT_EQ(raw().value("select count(*) from salesdetail where salesid='I/SI-000001' and salesqty=2"), "0");
    // The number was drawn for a document that was not stored, and the counter still stands at the
    // 1 it drew, so it can go back to 0.
    d.beforecancel();
    EXPECT_EQ(counter("HO"), "0");

}

TEST_F(SalesDocument, FailedSaveOfAnEditedDocumentKeepsItsNumber)
{
    // Gives the later edit an id to collide with.
    openinvoice("TAKEN", "C1");
    tsalesdocmodule &d = open(1, false, {{QStringLiteral("053018"), true}, {QStringLiteral("053002"), true}});
    startdocument();
    addline("P1", 1);
    ASSERT_TRUE(d.save()) << s(d.error());
    EXPECT_EQ(raw().value("select usercreate from sales where salesid='I/SI-000001'"), "tester");
    // One P1 at 1000 plus 11 percent tax is 1110.
    EXPECT_EQ(raw().value("select netamount from salesdetail where salesid='I/SI-000001'"), "1110");
    d.sqlsales->edit();
    // startedit() follows the dataset's edit() and comes before the change of id, so the module
    // meets the new id as an edit of a saved document.
    d.startedit();
    d.sqlsales->fieldByName(QStringLiteral("salesid"))->setAsString(QStringLiteral("TAKEN"));
    EXPECT_FALSE(d.save());
    // The number belongs to the invoice stored above. Giving it back here would let the next
    // document draw I/SI-000001 again, so the counter must stay at 1 although the save failed.
    d.beforecancel();
    EXPECT_EQ(counter("HO"), "1");
}

TEST_F(SalesDocument, CreditLimitByCountRefusesAnInvoiceButNotAQuoteNorAScroll)
{
    // creditlimittype 1 makes the limit a number of open invoices, here 3. The other type, an
    // amount of money, is tested further down.
    nofk("insert into customer (id,name,isactive,creditlimit,creditlimittype,taxable,pricelevel) values "
               "('C2','Warung',1,3,1,0,1)");
    openinvoice("OLD-1", "C2");
    openinvoice("OLD-2", "C2");
    struct Case {
        int mode;
        // The count of unpaid invoices before the new one. With 2 the third may still be made;
        // with 3 the limit is reached and a fourth is refused.
        int open;
        tentry entry;
    } cases[] = {
        {1, 2, tentry::ok},
        {1, 3, tentry::overcreditlimit},
        {2, 3, tentry::ok},                  // quotes are never refused
        {0, 3, tentry::ok},                  // orders only with the company switch
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode * 10 + c.open);
        // The cases share one database. The third invoice is added when the first case needs it,
        // and the query keeps the later cases from inserting the same id again.
        if (c.open == 3 && raw().value("select count(*) from sales where salesid='OLD-3'") == "0")
            openinvoice("OLD-3", "C2");
        tsalesdocmodule &d = open(c.mode);
        d.newdocument();
        // entercustomer() takes the customer from the header field, so the field is set first.
        d.sqlsales->fieldByName(QStringLiteral("customerid"))->setAsString(QStringLiteral("C2"));
        EXPECT_EQ(d.entercustomer(), c.entry);
        EXPECT_EQ(d.openinvoices(), c.open);
        // A limit by count is handed out as it stands, and the refusal does not clear it.
        EXPECT_DOUBLE_EQ(d.creditlimit(), 3);
        if (c.entry == tentry::overcreditlimit) {
            EXPECT_EQ(s(d.message()), "str_overcreditlimit");
        }
    }
    // a saved invoice scrolled to shows the count and is left alone
    openinvoice("OLD-4", "C2");
    // Dated at the end of today, the invoice is later than the other three, so they all lie before
    // it.
    raw().exec("update sales set salesdate=curdate(),salestime='23:59:59' where salesid='OLD-4'");
    tsalesdocmodule &d = open(1, false, {{QStringLiteral("053002"), true}});
    d.sqlsales->locate(QStringLiteral("salesid"), QStringLiteral("OLD-4"));
    // With true the customer is loaded for a document scrolled to, not typed in. Three other
    // invoices are open, which would refuse a new invoice, yet the saved one is accepted.
    EXPECT_EQ(d.entercustomer(true), tentry::ok);
    EXPECT_EQ(d.openinvoices(), 3); // the document itself is left out
}

// A company that holds sales orders to the credit limit refuses an order
// past a count limit as it refuses an invoice; a quote stays free of it.
class SalesDocumentOrderCredit : public SalesDocument {
protected:
    // This flag is the one difference from the base fixture. It turns the order with 3 open
    // invoices from ok into overcreditlimit.
    void configure(tsalescontext &c) override { c.salesordercredit = true; }
};

TEST_F(SalesDocumentOrderCredit, CreditLimitByCountRefusesAnOrderToo)
{
    nofk("insert into customer (id,name,isactive,creditlimit,creditlimittype,taxable,pricelevel) values "
         "('C2','Warung',1,3,1,0,1)");
    for (const char *id : {"OLD-1", "OLD-2", "OLD-3"})
        openinvoice(id, "C2");
    struct Case {
        // The same customer with the same 3 open invoices is entered in each window, so the result
        // depends on the kind of document alone. The invoice row shows that the switch leaves
        // invoices as they were.
        int mode;
        tentry entry;
    } cases[] = {{0, tentry::overcreditlimit}, {1, tentry::overcreditlimit}, {2, tentry::ok}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        tsalesdocmodule &d = open(c.mode);
        d.newdocument();
        d.sqlsales->fieldByName(QStringLiteral("customerid"))->setAsString(QStringLiteral("C2"));
        EXPECT_EQ(d.entercustomer(), c.entry);
        EXPECT_EQ(d.openinvoices(), 3);
    }
}

TEST_F(SalesDocument, CreditLimitByAmountInTheDocumentCurrency)
{
    // creditlimittype 0 makes the limit an amount, 1000 in the company's currency. The customer is
    // not taxable, so the nets below are plain price times quantity.
    nofk("insert into customer (id,name,isactive,creditlimit,creditlimittype,taxable,pricelevel) values "
               "('C3','Toko Besar',1,1000,0,0,1)");
    openinvoice("OLD-1", "C3"); // owes 100
    tsalesdocmodule &d = open(1);
    d.newdocument();
    // The arguments are the default rate and the rate in use. currencyfactor() is 1 / 2 = 0.5 and
    // defaultcurrencyfactor() the inverse, 2. The limit becomes 1000 x 0.5 = 500 and the debt 100
    // x 0.5 = 50.
    d.setrates(2, 1); // a document in a currency worth half: the limit is 500 of it
    d.sqlsales->fieldByName(QStringLiteral("customerid"))->setAsString(QStringLiteral("C3"));
    ASSERT_EQ(d.entercustomer(), tentry::ok);
    EXPECT_DOUBLE_EQ(d.currencyfactor(), 0.5);
    EXPECT_DOUBLE_EQ(d.defaultcurrencyfactor(), 2);
    EXPECT_DOUBLE_EQ(d.creditlimit(), 500);
    EXPECT_DOUBLE_EQ(d.balance(), 50);
    addline("P2", 1); // 2,500 x 0.5 = 1,250
    EXPECT_DOUBLE_EQ(d.totals().salesnet, 1250);
    // The debt counts along with the document: 50 + 1250 = 1300 is over 500.
    EXPECT_FALSE(d.creditamountallowed());
    d.sqlsalesdetail->first();
    d.sqlsalesdetail->remove();
    // The line was removed on the dataset directly, so the totals are summed again before the
    // limit is checked. What is left is the old debt of 50, within 500.
    d.getsummary();
    EXPECT_TRUE(d.creditamountallowed());
}

// The user's preset currency comes with its rate, so the document and its
// payment rows carry a rate of use, as after choosing the currency.
TEST_F(SalesDocument, APresetCurrencyTakesItsRate)
{
    struct Case {
        const char *preset;
        // An empty preset and the unknown code XXX both fall back to the company's rate, so the
        // factors come out as 1 and there is no division by a rate of 0.
        double rateused;
    } const cases[] = {{"", 15500}, {"IDR", 15500}, {"USD", 1}, {"XXX", 15500}};
    // The shipped rates count units per reference: the company's rupiah 15500, the dollar 1.
    const double company = 15500;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.preset);
        tsalesdocmodule &d = open(1, false, {{QStringLiteral("005001"), QString::fromLatin1(c.preset)}});
        d.newdocument();
        // The preset code is kept in the header even when it is unknown; the fallback concerns the
        // rate alone.
        EXPECT_EQ(t(d.sqlsales, "currtrans"), c.preset);
        EXPECT_DOUBLE_EQ(f(d.sqlsales, "ratedefault"), company);
        EXPECT_DOUBLE_EQ(f(d.sqlsales, "rateused"), c.rateused);
        EXPECT_DOUBLE_EQ(d.defaultcurrencyfactor(), company / c.rateused);
        // For the dollar the factors are 15500 and 1 / 15500, for the other presets 1 and 1.
        EXPECT_DOUBLE_EQ(d.currencyfactor(), c.rateused / company);
        // Drops the unsaved header before the next case opens its window.
        d.sqlsales->cancel();
    }
}

TEST_F(SalesDocument, CustomerExpiryAndTerms)
{
    // The customer is active but its last valid day was yesterday, so a refusal can come from the
    // date and not from isactive.
    nofk("insert into customer (id,name,isactive,creditlimit,creditlimittype,taxable,pricelevel,activeuntil,"
               "termofpayment,defsalesmanid,shipto) values ('OLD','Gone',1,0,0,1,1,now()-interval 1 day,'','','')");
    tsalesdocmodule &d = open(1);
    // no date: never expires; terms "2/10 N/30" fill the header
    startdocument("C1");
    EXPECT_EQ(s(d.message()), "");
    EXPECT_EQ(t(d.sqlsales, "customerid"), "C1");
    // The terms read as 2 percent off when paid within 10 days, the full amount due in 30.
    EXPECT_EQ(f(d.sqlsales, "earlydiscdays"), 10);
    EXPECT_EQ(f(d.sqlsales, "earlydiscvalue"), 2);
    EXPECT_EQ(f(d.sqlsales, "duedays"), 30);
    EXPECT_EQ(f(d.sqlsales, "salestype"), 2);
    EXPECT_EQ(f(d.sqlsales, "taxprint"), 1);
    EXPECT_EQ(t(d.sqlsales, "billto"), "C1");

    d.sqlsales->fieldByName(QStringLiteral("customerid"))->setAsString(QStringLiteral("OLD"));
    EXPECT_EQ(d.entercustomer(), tentry::expired);
    // A refused customer is also taken out of the header, so the document cannot go on with it.
    EXPECT_EQ(t(d.sqlsales, "customerid"), "");
    d.sqlsales->fieldByName(QStringLiteral("customerid"))->setAsString(QStringLiteral("NOBODY"));
    EXPECT_EQ(d.entercustomer(), tentry::notfound);
    // The limit is reset as well and does not keep the value of a customer entered earlier.
    EXPECT_DOUBLE_EQ(d.creditlimit(), 0);
}

TEST_F(SalesDocument, ProductEntryPricesAndUnits)
{
    raw().exec("set foreign_key_checks=0");
    // Price level 3 without tax. P1 has no level 3 price, so the case using this customer ends on
    // the level 2 price of 900.
    nofk("insert into customer (id,name,isactive,taxable,pricelevel) values ('L3','Level three',1,0,3)");
    // A price of 2400 for P2 in HO and WH. It goes before the product's own 2500, which the other
    // tests get because they lack this row.
    raw().exec("insert into productmanagement (id,divisionid,departementid,productid,salesprice1,netpurchase) values "
               "('M1','HO','WH','P2',2400,1000)");
    raw().exec("set foreign_key_checks=1");
    tsalesdocmodule &d = open(1);
    struct Case {
        const char *what;
        const char *customer;
        const char *typed;
        double qty;
        const char *unit; // empty: the product's own
        const char *product;
        double price;
        int taxid;
    } cases[] = {
        {"the alias gives the code, level 1", "C1", "8991001", 1, "", "P1", 1000, 1},
        {"level 3 without its price takes level 2, no tax", "L3", "P1", 1, "", "P1", 900, 0},
        {"the quantity break of level 1", "C1", "P1", 10, "", "P1", 950, 1},
        {"a box of twelve reaches the break", "C1", "P1", 1, "BOX", "P1", 950 * 12, 1},
        {"the management row of the division is the price source", "C1", "P2", 1, "", "P2", 2400, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Ends the document of the previous case. In the first round nothing is open yet, and the
        // call has to go through all the same.
        d.sqlsales->cancel();
        startdocument(c.customer);
        d.newline();
        QString code = QString::fromLatin1(c.typed);
        // checkproduct() can rewrite its argument: the alias 8991001 comes back as P1.
        // enterproduct() must therefore be given the variable, not the text that was typed.
        ASSERT_EQ(d.checkproduct(code), tentry::ok);
        EXPECT_EQ(s(code), c.product);
        ASSERT_EQ(d.enterproduct(code), tentry::ok);
        if (*c.unit)
            d.enterunit(QString::fromLatin1(c.unit));
        d.enterqty(c.qty, true);
        EXPECT_EQ(t(d.sqlsalesdetail, "productid"), c.product);
        // The price is read after the quantity, since a break can replace the first one: P1 costs
        // 1000 for one piece and 950 for ten.
        EXPECT_DOUBLE_EQ(f(d.sqlsalesdetail, "price"), c.price);
        EXPECT_DOUBLE_EQ(f(d.sqlsalesdetail, "grossamount"), c.price * c.qty);
        EXPECT_EQ(f(d.sqlsalesdetail, "taxid"), c.taxid);
        d.sqlsalesdetail->cancel();
    }

    // an unknown code: refused, the line's product fields reset
    d.newline();
    QString code = QStringLiteral("NOPE");
    EXPECT_EQ(d.checkproduct(code), tentry::notfound);
    EXPECT_EQ(s(d.message()), "str_productnotfound");
    EXPECT_EQ(d.enterproduct(code), tentry::notfound);
    EXPECT_EQ(f(d.sqlsalesdetail, "salesqty"), 0);
    EXPECT_EQ(t(d.sqlsalesdetail, "unit"), "");
    EXPECT_FALSE(d.postline()); // a line without product stays unposted, silently
    EXPECT_EQ(s(d.message()), "");
}

TEST_F(SalesDocument, DiscountsTaxesAndTheBelowCostGuard)
{
    tsalesdocmodule &d = open(1, false, {{QStringLiteral("053024"), true}}); // no lower bound of the price
    startdocument();
    d.newline();
    QString code = QStringLiteral("P1");
    d.checkproduct(code);
    d.enterproduct(code);
    d.enterqty(3, true);
    d.enterprice(10000);
    // The percentages work one after the other, not as 15 percent: 10000 less 10 percent is 9000,
    // less 5 percent is 8550. That is 1450 a piece and 4350 for three, and the 11 percent tax is
    // taken on the remaining 25650.
    d.enterdiscounttext(QStringLiteral("10+5"));
    EXPECT_DOUBLE_EQ(f(d.sqlsalesdetail, "valuedisc"), 4350);
    EXPECT_DOUBLE_EQ(f(d.sqlsalesdetail, "salestax"), 0.11 * (30000 - 4350));
    d.typediscountvalue(QStringLiteral("1500"));
    EXPECT_DOUBLE_EQ(f(d.sqlsalesdetail, "valuedisc"), 1500);
    // A typed amount is also kept as discount text. Working that text out again for 3 pieces at
    // 10000 must give the same 1500, or the discount would change at the next recalculation.
    EXPECT_DOUBLE_EQ(getdiscountvalue(d.sqlsalesdetail->fieldByName(QStringLiteral("percentdisc"))->asString(),
                                      10000, 3),
                     1500);
    // no quantity: the amount is taken, the text left as it was
    const std::string before = t(d.sqlsalesdetail, "percentdisc");
    // With no quantity there is no gross amount to relate the discount to, so the text cannot be
    // derived and stays as it was.
    d.enterqty(0, true);
    d.typediscountvalue(QStringLiteral("100"));
    EXPECT_EQ(t(d.sqlsalesdetail, "percentdisc"), before);
    // Clears the discount and goes back to one piece, so that the cases below compare the bare
    // price with the cost.
    d.sqlsalesdetail->fieldByName(QStringLiteral("percentdisc"))->setAsString(QString());
    d.enterqty(1, true);
    d.typediscountvalue(QStringLiteral("0"));

    // cost 600 a piece, compared with the price without tax
    struct Case {
        double price;
        bool right;
        bool posted;
    } cases[] = {
        {620, false, true},
        {590, false, false}, // 654.90 with tax, below cost without it
        {590, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.price);
        // The right changes while the module stays open, so postline() has to look it up when it
        // is called. With 053022 a price below cost is accepted.
        setright("053022", c.right);
        // An accepted line has left edit mode and must be opened again. A refused one is still
        // being edited, as in the third case after the second.
        if (!d.sqlsalesdetail->editing())
            d.sqlsalesdetail->edit();
        d.enterprice(c.price);
        EXPECT_EQ(d.postline(), c.posted);
        // A successful post also clears the message, so an old refusal does not linger.
        EXPECT_EQ(s(d.message()), c.posted ? "" : "str_belowcostprice");
    }
    setright("053022", false);

    // a price under the level-1 price is refused without right 053024
    setright("053024", false);
    d.newline();
    code = QStringLiteral("P2");
    ASSERT_EQ(d.checkproduct(code), tentry::ok);
    d.enterproduct(code);
    EXPECT_DOUBLE_EQ(d.pricelowerbound(), 2500);
    EXPECT_FALSE(d.enterprice(2000));
    // The refused price is not written; the line keeps the 2500 it got from the product.
    EXPECT_DOUBLE_EQ(f(d.sqlsalesdetail, "price"), 2500);
    EXPECT_TRUE(d.enterprice(2600));
    d.sqlsalesdetail->cancel();
    // with it any price down to 0 is taken, a fraction of a rupiah too
    setright("053024", true);
    d.newline();
    code = QStringLiteral("P2");
    ASSERT_EQ(d.checkproduct(code), tentry::ok);
    d.enterproduct(code);
    EXPECT_DOUBLE_EQ(d.pricelowerbound(), 0);
    EXPECT_TRUE(d.enterprice(0.5));
    EXPECT_DOUBLE_EQ(f(d.sqlsalesdetail, "price"), 0.5);
    d.sqlsalesdetail->cancel();
    setright("053024", false);

    // the same product again (serial numbers off): asked, No empties it
    d.newline();
    code = QStringLiteral("P1");
    // The posted P1 line from above is still in the document, which makes this the second one. The
    // fixture answers No at this point, so the code is refused and emptied.
    EXPECT_EQ(d.checkproduct(code), tentry::refused);
    EXPECT_EQ(asked, std::vector<std::string>{"str_duplicateid"});
    EXPECT_EQ(s(code), "");
    answer = true;
    // The refusal emptied the variable, so the code has to be filled in again before the second
    // try.
    code = QStringLiteral("P1");
    EXPECT_EQ(d.checkproduct(code), tentry::ok);
}

TEST_F(SalesDocument, SerialNumbersComeFromTheStockOfTheLinesPlace)
{
    raw().exec("insert into inventory (transid,transdate,division,departement,productid,snproduct,expireddate,invin,"
               "invvalue,reference,datereference,transtype) values "
               "('PUR',now()-interval 1 day,'HO','WH','P1','SN-A','2030-01-01',1,600,'PUR','2026010100000000',1),"
               "('PUR',now()-interval 1 day,'HO','WH','P1','SN-B','2020-01-01',1,600,'PUR','2026010100000000',1),"
               "('PUR',now()-interval 1 day,'HO','WH','P1','SN-C','2031-01-01',1,600,'PUR','2026010100000000',1),"
               "('OUT',now()-interval 1 hour,'HO','WH','P1','SN-C','2031-01-01',0,600,'PUR','2026010100000000',2)");
    // The insert above has no invout column, so the outgoing quantity is set afterwards. SN-C then
    // has 1 in and 1 out.
    raw().exec("update inventory set invout=1 where transid='OUT'"); // SN-C is sold
    tsalesdocmodule &d = open(1);
    // Set on the open module and before the product is entered, because entering the product is
    // what opens the list of serial numbers.
    d.context().usesnproduct = true;
    startdocument();
    d.newline();
    ASSERT_EQ(d.enterproduct(QStringLiteral("P1")), tentry::ok);
    ASSERT_TRUE(d.sqlSerialNumber->active());
    std::string list;
    for (d.sqlSerialNumber->first(); !d.sqlSerialNumber->eof(); d.sqlSerialNumber->next())
        list += t(d.sqlSerialNumber, "snproduct") + " ";
    EXPECT_EQ(list, "SN-B SN-A "); // by expiry, the sold one left out
    EXPECT_EQ(t(d.sqlsalesdetail, "snproduct"), ""); // nothing offered to the first line

    // not in stock here; expired and not wanted; expired and wanted
    EXPECT_EQ(d.entersn(QStringLiteral("SN-C")), tentry::refused);
    answer = false;
    EXPECT_EQ(d.entersn(QStringLiteral("SN-B")), tentry::empty);
    EXPECT_EQ(t(d.sqlsalesdetail, "snproduct"), "");
    answer = true;
    EXPECT_EQ(d.entersn(QStringLiteral("SN-B")), tentry::ok);
    // Two questions in all, both for SN-B.
    EXPECT_EQ(asked, (std::vector<std::string>{"str_warningexpired", "str_warningexpired"}));
    // The line takes over the expiry date of the lot the serial number came from.
    EXPECT_EQ(d.sqlsalesdetail->fieldByName(QStringLiteral("expireddate"))->asDate(), QDate(2020, 1, 1));
    d.enterqty(1);
    ASSERT_TRUE(d.postline());

    // the next line is offered the first serial no line holds yet
    d.newline();
    ASSERT_EQ(d.enterproduct(QStringLiteral("P1")), tentry::ok);
    EXPECT_EQ(t(d.sqlsalesdetail, "snproduct"), "SN-A");
    d.sqlsales->cancel();
}

// The list sums the lots that hold stock: a serial number sold out by a row
// without its expiry date is not offered (a sum over every row kept its
// expiry's piece); one sold out and bought again shows the lot it is in.
TEST_F(SalesDocument, ASerialNumberSoldOutIsNotOfferedWhateverItsRowsCarry)
{
    // SN-D has 1 in and 1 out, but the outgoing row has no expiry date. SN-E was bought, sold, and
    // bought again in a lot with another date and value.
    raw().exec("insert into inventory (transid,transdate,division,departement,productid,snproduct,expireddate,invin,"
               "invout,invvalue,reference,datereference,transtype) values "
               "('PUR',now()-interval 3 day,'HO','WH','P1','SN-D','2029-01-01',1,0,600,'PUR','2026010100000000',1),"
               "('OUT',now()-interval 2 day,'HO','WH','P1','SN-D',null,0,1,600,'PUR','2026010100000000',3),"
               "('PUR',now()-interval 3 day,'HO','WH','P1','SN-E','2028-01-01',1,0,600,'PUR','2026010100000000',1),"
               "('OUT',now()-interval 2 day,'HO','WH','P1','SN-E','2028-01-01',0,1,600,'PUR','2026010100000000',3),"
               "('PU2',now()-interval 1 day,'HO','WH','P1','SN-E','2030-06-01',1,0,650,'PU2','2026010200000000',1)");
    tsalesdocmodule &d = open(1);
    d.context().usesnproduct = true;
    startdocument();
    d.newline();
    ASSERT_EQ(d.enterproduct(QStringLiteral("P1")), tentry::ok);
    ASSERT_TRUE(d.sqlSerialNumber->active());
    std::string list;
    for (d.sqlSerialNumber->first(); !d.sqlSerialNumber->eof(); d.sqlSerialNumber->next())
        list += t(d.sqlSerialNumber, "snproduct") + "/" + t(d.sqlSerialNumber, "expireddate") + "/" +
                t(d.sqlSerialNumber, "invvalue") + " ";
    // SN-D sums to 1 - 1 = 0 over its serial number and is left out. SN-E sums to 1 - 1 + 1 = 1
    // and appears once, with the date and value of the lot bought last.
    EXPECT_EQ(list, "SN-E/2030-06-01/650 ");
    d.sqlsales->cancel();
}

TEST_F(SalesDocument, DuplicateSerialNumbersRefusedWhenTheCompanyLooksForThem)
{
    // Five pieces under one serial number, so the second line cannot be refused for lack of stock.
    // What refuses it is the company's duplicate check.
    raw().exec("insert into inventory (transid,transdate,division,departement,productid,snproduct,invin,invvalue,"
               "reference,datereference,transtype) values ('PUR',now()-interval 1 day,'HO','WH','P1','SN-1',5,600,"
               "'PUR','2026010100000000',1)");
    for (bool lookfor : {false, true}) {
        SCOPED_TRACE(lookfor);
        const bool allowed = !lookfor;
        tsalesdocmodule &d = open(1);
        d.context().duplicatesn = lookfor;
        d.context().usesnproduct = true;
        startdocument();
        d.newline();
        QString code = QStringLiteral("P1");
        d.checkproduct(code);
        d.enterproduct(code);
        ASSERT_EQ(d.entersn(QStringLiteral("SN-1")), tentry::ok);
        ASSERT_TRUE(d.postline());
        d.newline();
        code = QStringLiteral("P1");
        d.checkproduct(code);
        d.enterproduct(code);
        // The first line is posted by now, so the same serial number is found on another line of
        // this document.
        EXPECT_EQ(d.entersn(QStringLiteral("SN-1")), allowed ? tentry::ok : tentry::refused);
        EXPECT_EQ(s(d.message()), allowed ? "" : "str_duplicatesn");
        // The document is dropped unsaved, so the second round starts with the same stock.
        d.sqlsales->cancel();
    }
}

TEST_F(SalesDocument, ListShowsTheUsersOwnDocumentsOfTheWindowsKind)
{
    openinvoice("MINE", "C1");
    openinvoice("THEIRS", "C1");
    openinvoice("CONSIGN", "C1");
    // The helper writes each invoice as the user's own and of kind 0, so the other owner and the
    // consignment kind are set afterwards.
    raw().exec("update sales set usercreate='other' where salesid='THEIRS'");
    raw().exec("update sales set kind=3 where salesid='CONSIGN'");
    struct Case {
        bool consign;
        bool everyone;
        const char *ids;
    } cases[] = {
        {false, false, "MINE"},
        {false, true, "MINE,THEIRS"},
        {true, true, "CONSIGN"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ids);
        // The two windows exclude each other: CONSIGN is missing from the invoice list even when
        // everyone's documents are shown, and the consignment window lists nothing else.
        tsalesdocmodule &d = open(1, c.consign, {{QStringLiteral("053002"), c.everyone}});
        QStringList ids;
        for (d.sqlsales->first(); !d.sqlsales->eof(); d.sqlsales->next())
            ids << d.sqlsales->fieldByName(QStringLiteral("salesid"))->asString();
        // Sorted so that the comparison does not depend on the order of the list.
        ids.sort();
        EXPECT_EQ(s(ids.join(u',')), c.ids);
    }
}

TEST_F(SalesDocument, TaxNumberShownIsTheNextWithoutDrawingIt)
{
    // Inserted before the module is opened, so the tax is there when its list is read.
    raw().exec("insert into taxes (id,name,percent,inclusive) values (7,'LUX',12.5,0)");
    tsalesdocmodule &d = open(1);
    d.newdocument();
    d.choosedivision(QStringLiteral("BR"));
    // The counter at 41 gives 42, formatted as TX-0042. This is a preview: two windows can show
    // the same number until one of them draws it.
    EXPECT_EQ(s(d.nexttaxnumber()), "TX-0042");
    EXPECT_EQ(counter("BR", "taxidno"), "41");
    // taxes show their percent whole
    ASSERT_TRUE(d.sqltaxes->locate(QStringLiteral("id"), 7));
    EXPECT_EQ(t(d.sqltaxes, "name1"), "LUX (12.5%)");
}

TEST_F(SalesDocument, TaxNumbersAreDrawnAndGivenBackThroughTheModule)
{
    // the print's tax-invoice run and the printed mark draw the same way
    tsalesdocmodule &d = open(1);
    d.newdocument();
    d.choosedivision(QStringLiteral("BR"));
    // The result holds the formatted number and the bare counter value behind it. The counter is
    // what has to be kept for giving the number back.
    const tdrawnnumber drawn = d.drawtaxnumber(QStringLiteral("BR"));
    EXPECT_EQ(s(drawn.number), "TX-0042");
    EXPECT_EQ(counter("BR", "taxidno"), "42");
    // Formats a given counter value and touches nothing: the stored counter is still 42, or the
    // return below would fail.
    EXPECT_EQ(s(d.formattaxnumber(QStringLiteral("BR"), 7)), "TX-0007");
    // The return succeeds because the stored counter still equals the drawn 42; it goes back to
    // 41.
    EXPECT_TRUE(d.givebacktaxnumber(QStringLiteral("BR"), drawn.counter));
    EXPECT_EQ(counter("BR", "taxidno"), "41");
    // drawn again, then another station draws: the number stays used
    const tdrawnnumber again = d.drawtaxnumber(QStringLiteral("BR"));
    raw().exec("update division set taxidno=taxidno+1 where id='BR'");
    // The caller holds 42 while the counter is at 43. Going back would give out 43 twice, so the
    // call returns false and changes nothing.
    EXPECT_FALSE(d.givebacktaxnumber(QStringLiteral("BR"), again.counter));
    EXPECT_EQ(counter("BR", "taxidno"), "43");
}

TEST_F(SalesDocument, TotalsFollowTheLinesAndTheDocumentDiscount)
{
    tsalesdocmodule &d = open(1);
    startdocument();
    addline("P1", 10); // 950 a piece by the break, 11 % tax
    addline("P2", 2);  // 2,500
    // A reference to the module's own totals: the checks after the discount see the new values
    // without another call. The name hides the helper t() in this test, so the header field at the
    // end is read with f().
    const tsalestotals &t = d.totals();
    EXPECT_DOUBLE_EQ(t.amtitem, 12);
    EXPECT_DOUBLE_EQ(t.amtbrutto, 9500 + 5000);
    EXPECT_DOUBLE_EQ(t.amttax, 0.11 * 14500);
    EXPECT_DOUBLE_EQ(t.salesnet, 14500 * 1.11);
    d.enterdocumentdiscountpercent(10);
    // The percent is taken of the amount before tax: 10 percent of 14500. The line tax of 1595 is
    // not worked out again, so salesnet is 16095 - 1450 = 14645.
    EXPECT_DOUBLE_EQ(t.valuedisc2, 1450);
    EXPECT_DOUBLE_EQ(t.salesnet, 14500 * 1.11 - 1450);
    d.typedocumentdiscount(725);
    // The typed amount is turned back into a percent for the header: 725 of 14500 is 5.
    EXPECT_DOUBLE_EQ(f(d.sqlsales, "salespercentdisc"), 5);
}

TEST_F(SalesDocument, EditAuditRowsAndTheTaxInvoiceNumber)
{
    struct Case {
        int mode;
        bool consign;
        const char *code; // fromtransaction, empty: no row
    } cases[] = {{1, false, "10"}, {1, true, "25"}, {0, false, "8"}, {2, false, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // Each case counts its own rows, so the log is emptied first.
        raw().exec("delete from logtransactions");
        tsalesdocmodule &d = open(c.mode, c.consign);
        startdocument();
        // Without the right 053018 no number is drawn, so the test gives each document its own id:
        // DOC-10, DOC-11, DOC-0 and DOC-20.
        d.sqlsales->fieldByName(QStringLiteral("salesid"))->setAsString(QStringLiteral("DOC-") +
                                                                      QString::number(c.mode * 10 + c.consign));
        // The total is passed as text and ends up in the summary unchanged. The result tells
        // whether a row was written, which is false for a quote.
        EXPECT_EQ(d.writeeditlog(QStringLiteral("1,110.0")), *c.code != 0);
        EXPECT_EQ(raw().value("select count(*) from logtransactions"), *c.code ? "1" : "0");
        if (*c.code) {
            EXPECT_EQ(raw().value("select fromtransaction from logtransactions"), c.code);
            EXPECT_EQ(raw().value("select summary from logtransactions"),
                      "EDIT TRANSACTION => ID:" + s(d.sqlsales->fieldByName(QStringLiteral("salesid"))->asString()) +
                          "; CUSTOMER:C1; TOTAL:1,110.0");
        }
        d.sqlsales->cancel();
    }

    // an invoice's tax number is drawn when it is printed, once; an order has no mark to keep it in
    tsalesdocmodule &d = open(1, false, {{QStringLiteral("053002"), true}});
    startdocument();
    d.choosedivision(QStringLiteral("BR"));
    // This user may not draw invoice numbers either, so the id is set by hand before saving.
    d.sqlsales->fieldByName(QStringLiteral("salesid"))->setAsString(QStringLiteral("TAXED"));
    addline("P1", 1);
    ASSERT_TRUE(d.save()) << s(d.error());
    // One call draws the number and stores it on the invoice together with the printed mark. That
    // mark is what makes the second call return an empty text and leave the counter at 42.
    EXPECT_EQ(s(d.marktaxprinted()), "TX-0042");
    EXPECT_EQ(counter("BR", "taxidno"), "42");
    EXPECT_EQ(raw().value("select concat(taxprinted,' ',taxprintid) from sales where salesid='TAXED'"), "1 TX-0042");
    EXPECT_EQ(s(d.marktaxprinted()), ""); // printed before: no second number
    EXPECT_EQ(counter("BR", "taxidno"), "42");
    tsalesdocmodule &o = open(0);
    // startdocument() takes no module and works on the window opened last, which is now the order.
    startdocument();
    EXPECT_EQ(s(o.marktaxprinted()), "");
    EXPECT_EQ(counter("BR", "taxidno"), "42");
}

// Which saved documents a window lists, by its kind and the user's rights:
// his own (made or last edited by him) unless he sees everyone's; orders and
// quotes used by a later document only with their right to see them; the
// divisions of 003002 only while 003003 holds; an invoice window never
// lists returns nor consignment-sold input. Its pages count the same.
TEST_F(SalesDocument, TheListHoldsWhatTheKindTheUserAndTheDivisionRightsLeaveOpen)
{
    raw().exec("set foreign_key_checks=0");
    // One helper fills three tables because they share these columns. `kind` means something else
    // in each: in sales 1 is a return and 3 consignment-sold input, while in orders and quotes 1
    // marks a document already used.
    const auto header = [this](const char *table, const char *id, int kind, const char *division, const char *made,
                               const char *edited) {
        raw().exec(std::string("insert into ") + table +
                   " (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,ratedefault,rateused,division,"
                   "usercreate,useredit) values ('" + id + "','" + id + "',curdate(),'10:00:00'," +
                   std::to_string(kind) + ",'C1','IDR',1,1,'" + division + "','" + made + "','" + edited + "')");
    };
    header("sales", "MINE", 0, "HO", "tester", "");
    // Made by another user and last edited by this one, and in the other division. It tests both
    // the ownership rule and the division filter.
    header("sales", "EDITED", 0, "BR", "other", "tester");
    header("sales", "THEIRS", 0, "HO", "other", "");
    header("sales", "RETURN", 1, "HO", "tester", "");
    header("sales", "CONSIGN", 3, "HO", "tester", "");
    // Orders and quotes get the same two ids, so an expected OPEN alone does not tell the tables
    // apart; the rights cases do that.
    for (const char *table : {"salesorder", "salesquote"}) {
        header(table, "OPEN", 0, "HO", "tester", "");
        header(table, "USED", 1, "HO", "tester", "");
    }
    raw().exec("set foreign_key_checks=1");
    const QVariant on = true;
    struct Case {
        const char *what;
        int mode;
        bool consign;
        // The rights differ from case to case. 003002 holds division ids separated by semicolons
        // and filters nothing until 003003 is on: with HO alone EDITED of BR is still listed, with
        // both it is gone.
        std::map<QString, QVariant> rights;
        const char *ids;
    } cases[] = {
        {"own invoices", 1, false, {}, "EDITED,MINE"},
        {"everyone's invoices", 1, false, {{"053002", on}}, "EDITED,MINE,THEIRS"},
        {"own of his division", 1, false, {{"003003", on}, {"003002", "HO"}}, "MINE"},
        {"divisions listed, not restricted", 1, false, {{"003002", "HO"}}, "EDITED,MINE"},
        {"everyone's of two divisions", 1, false, {{"053002", on}, {"003003", on}, {"003002", "HO;BR"}},
         "EDITED,MINE,THEIRS"},
        {"invoices: no used right", 1, false, {{"053002", on}, {"053017", on}}, "EDITED,MINE,THEIRS"},
        {"consignment-sold input", 1, true, {{"053002", on}}, "CONSIGN"},
        {"open orders", 0, false, {}, "OPEN"},
        {"orders used too", 0, false, {{"051017", on}}, "OPEN,USED"},
        {"orders: the quotes' right", 0, false, {{"050017", on}}, "OPEN"},
        {"open quotes", 2, false, {}, "OPEN"},
        {"quotes used too", 2, false, {{"050017", on}}, "OPEN,USED"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tsalesdocmodule &d = open(c.mode, c.consign, c.rights);
        QStringList ids;
        for (d.sqlsales->first(); !d.sqlsales->eof(); d.sqlsales->next())
            ids << d.sqlsales->fieldByName(QStringLiteral("salesid"))->asString();
        ids.sort();
        EXPECT_EQ(s(ids.join(u',')), c.ids);
        // the pages are counted of what the list holds
        const tsalesdocmodule::tlistconditions l = d.listconditions();
        kit::SqlQuery count(QStringLiteral("sqlcount"), &conn);
        count.setSql(d.countsql());
        // countsql() carries the conditions as named parameters, so each value has to be bound
        // before the query is opened. How many there are depends on the case.
        for (auto it = l.binds.begin(); it != l.binds.end(); ++it)
            count.setParam(it.key(), it.value());
        count.open();
        // The count must equal the rows the list really returned, not a number written down in the
        // test.
        EXPECT_EQ(s(count.fieldByName(QStringLiteral("total"))->asString()), std::to_string(ids.size()));
    }
}

} // namespace
