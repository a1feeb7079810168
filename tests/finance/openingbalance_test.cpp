// Opening receivables and payables on a company database: the opening
// invoices with their expense rows, the journal in the company's currency,
// due days, Synchron, the balance module's view of them, the invoices
// others use, numbers that are not the balance's own, removed rows, a save
// cut at every statement, and two stations saving one invoice number.
#include "journalassert.h"

#include "app/companyconnection.h"
#include "app/dmcustomerbalance.h"
#include "finance/engine/opening/openingbalance.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "support/failtriggers.h"
#include "support/templatedb.h"

#include <atomic>
#include <map>
#include <memory>
#include <thread>

namespace {

using ztest::balancedentry;
std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromUtf8(t); }

// Fixture for the tests of opening balances. The code under test works on conn, while raw()
// prepares rows and reads back what was stored. Both look at the database dbname() names, so a
// check with raw() sees what the code has committed and not what it merely holds in memory.
class OpeningBalance : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        ztest::opencompany(conn, dbname());
        trans = std::make_unique<kit::SqlTransaction>(&conn);
        // The customers and suppliers name accounts and groups, so the key checks are off in this
        // session just while these rows go in. They are on again before a test adds rows of its
        // own.
        raw().exec("set foreign_key_checks=0");
        // Synchron depends on this mix: C1 to C3 are active in GENERAL, C4 is in another group and
        // C5 is inactive. C3 also has a receivable account of its own.
        raw().exec("insert into customer (id,name,customergroup,isactive,receivableacc) values "
                   "('C1','Ann','GENERAL',1,'12.001'),('C2','Bob','GENERAL',1,'12.001'),"
                   "('C3','Cid','GENERAL',1,'12.002'),('C4','Dee','OTHER',1,'12.001'),('C5','Old','GENERAL',0,'12.001')");
        raw().exec("insert into supplier (id,name,suppliergroup,isactive,payableacc,downpaymentacc,rewardacc,"
                   "purchasediscacc,gainlosspayableacc) values ('S1','Sam','GENERAL',1,'21.002','14.002','42.003',"
                   "'42.002','42.004')");
        raw().exec("set foreign_key_checks=1");
        rights[Q("029004")] = 2;
        rights[Q("028004")] = 3;
        rights[Q("010001")] = 1;
        rights[Q("003002")] = Q("HO");
    }
    void TearDown() override
    {
        // The documents were built with pointers to conn and trans, and trans with a pointer to
        // conn, so they are released in that order before the connection closes.
        docs.clear();
        trans.reset();
        conn.close();
        CompanyDbTest::TearDown();
    }
    tdoccontext context(const char *user = "tester")
    {
        tdoccontext c;
        c.userid = Q(user);
        // Looks into the map at the time of the call, so a test can still change a right after
        // SetUp. An id that is not in the map gives an invalid QVariant.
        c.right = [this](const QString &id) { return rights.count(id) ? rights.at(id) : QVariant(); };
        // Returns the key in place of a translated text, so expected messages do not depend on a
        // language.
        c.text = [](const QString &key) { return key; };
        c.formatreal = [](double v) { return QString::number(v, 'g', 12); };
        return c;
    }
    // Builds a document with its lists open and a contra account set, but with no balance in it
    // yet: the test goes on with newbalance() or openbalance(). The fixture owns the document, and
    // the reference holds until docs is cleared.
    topeningbalance &open(const topeningside &side = receivablesside, kit::tmysqlconnection *c = nullptr,
                          kit::SqlTransaction *t = nullptr, const char *user = "tester")
    {
        docs.push_back(std::make_unique<topeningbalance>(side, c ? c : &conn, t ? t : trans.get(), context(user)));
        topeningbalance &m = *docs.back();
        m.companycurrency = Q("IDR");
        m.openlists();
        m.accountid = Q("31.001");
        return m;
    }
    // Keys joined by commas, then a blank, then the detail. With no detail the blank stays at the
    // end, which is why some expected texts end in one.
    std::string why(const topeningbalance &m) { return s(m.result().keys.join(u',')) + " " + s(m.result().detail); }
    std::string value(const std::string &sql) { return raw().value(sql); }
    // The lines of one journal transaction in the order of their ids, such as "12.001 D200 C0,
    // 31.001 D0 C200", so a test checks accounts, sides and order in one comparison.
    std::string journal(const std::string &jtid)
    {
        std::string out;
        for (const std::string &row : raw().column("select concat(accountid,' D',debit+0,' C',credit+0) from "
                                                   "journaltrans where jtid='" +
                                                   jtid + "' order by id"))
            out += (out.empty() ? "" : ", ") + row;
        return out;
    }

    kit::tmysqlconnection conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    // Held by pointer so that references handed out by open() stay valid when a further open()
    // makes the vector grow.
    std::vector<std::unique_ptr<topeningbalance>> docs;
    std::map<QString, QVariant> rights;
};

// The journal amount is the typed amount times ratedefault / rateused: 100 at 2 / 1 gives 200. At
// a rateused of 0 the factor is 1 and 100 stays 100. Receivables debit the customer's account and
// credit the contra account; payables go the other way round.
TEST_F(OpeningBalance, InvoicesKeepTheTypedAmountAndTheJournalCarriesItInTheCompanysCurrency)
{
    struct Case {
        const char *what;
        const topeningside *side;
        double ratedefault, rateused;
        const char *journal;
        // Left out by the cases that use 100. The last one gives 0.5, to show that a fraction is
        // not rounded away.
        double amount = 100;
    } cases[] = {
        {"receivables at 2 / 1", &receivablesside, 2, 1, "12.001 D200 C0, 31.001 D0 C200"},
        {"receivables at rate 0", &receivablesside, 2, 0, "12.001 D100 C0, 31.001 D0 C100"},
        {"payables at 2 / 1", &payablesside, 2, 1, "21.002 D0 C200, 31.001 D200 C0"},
        {"half a unit", &receivablesside, 1, 1, "12.001 D0.5 C0, 31.001 D0 C0.5", 0.5},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string id = "OB" + std::to_string(++n), inv = "INV" + std::to_string(n);
        topeningbalance &m = open(*c.side);
        ASSERT_TRUE(m.newbalance(QString::fromStdString(id))) << why(m);
        // Typed after newbalance(), because that call fills in a currency and its rates itself and
        // would overwrite these.
        m.currency = Q("USD");
        m.ratedefault = c.ratedefault;
        m.rateused = c.rateused;
        ASSERT_TRUE(m.addrow(Q(c.side == &payablesside ? "S1" : "C1"), QString::fromStdString(inv), c.amount));
        ASSERT_TRUE(m.save()) << why(m);
        EXPECT_EQ(journal(id), c.journal);
        EXPECT_TRUE(balancedentry(raw(), id));
        const std::string table = c.side->invoicetable, key = c.side->invoiceid;
        // The rates are stored as typed: the case with a rateused of 0 keeps 0 on the invoice,
        // although its journal was computed with a factor of 1.
        EXPECT_EQ(value("select concat(kind,'|',currtrans,'|',ratedefault+0,'|',rateused+0,'|',paidinfull,'|',"
                        "accepted,'|',printed) from " +
                        table + " where " + key + "='" + inv + "'"),
                  "2|USD|" + QString::number(c.ratedefault).toStdString() + "|" +
                      QString::number(c.rateused).toStdString() + "|0|1|1");
        // The expense row holds the amount in the invoice's own currency, 100 where the journal
        // has 200, and holds it as a debit for payables too.
        EXPECT_EQ(value(std::string("select concat(debit+0,'|',kind) from ") + c.side->expensetable + " where " + key +
                        "='" + inv + "'"),
                  QString::number(c.amount).toStdString() + "|2");
        EXPECT_EQ(value(std::string("select ") + c.side->idlist + " from " + c.side->headertable +
                        " where transid='" + id + "'"),
                  inv);
    }
    // INV1 comes from the first case. Its row named just one party, and that one is stored as the
    // bill-to customer as well.
    EXPECT_EQ(value("select billto from sales where salesid='INV1'"), "C1");
}

TEST_F(OpeningBalance, NewPutsTheCurrencysRateIntoTheRateUsed)
{
    // an id another document's journal lines bear, or a balance's, is taken
    raw().exec("insert into journaltrans (jtid,jtdate,accountid,debit,credit,division) values "
               "('JE1','2024-01-01','11.001',1,0,'HO')");
    // A header with nothing but its id is enough to make the number taken, just as the single
    // journal line above is for JE1.
    raw().exec("insert into beginbalsales (transid) values ('OBX')");
    for (const char *taken : {"JE1", "OBX"}) {
        topeningbalance &t = open();
        EXPECT_FALSE(t.newbalance(Q(taken)));
        EXPECT_EQ(why(t), std::string("str_transidexists ") + taken);
    }
    // newbalance() starts the balance in the currency this right names, here SGD instead of the
    // company's IDR.
    rights[Q("005001")] = Q("SGD");
    topeningbalance &m = open();
    ASSERT_TRUE(m.newbalance(Q("OB1")));
    EXPECT_EQ(s(m.currency), "SGD");
    // The test inserts no rates, so 1.35 and 15500 are what the company database already holds for
    // SGD. One SGD would go into the journal as 15500 / 1.35, about 11481.
    EXPECT_DOUBLE_EQ(m.rateused, 1.35);
    EXPECT_DOUBLE_EQ(m.ratedefault, 15500);
    // A rateused of 0 or less cannot be divided by and gives 1. Otherwise the factor is the
    // quotient, 3 / 1.5 = 2.
    EXPECT_DOUBLE_EQ(openingfactor(2, 0), 1);
    EXPECT_DOUBLE_EQ(openingfactor(2, -1), 1);
    EXPECT_DOUBLE_EQ(openingfactor(3, 1.5), 2);
}

TEST_F(OpeningBalance, DueDaysComeFromTheDueDateAndOpenShowsItAgain)
{
    {
        topeningbalance &m = open();
        ASSERT_TRUE(m.newbalance(Q("OB1")));
        // From 1 March to 31 March is 30 days. The invoice stores that count, and opening the
        // balance works the due date out again from it. The last argument is the memo, which is
        // looked for again below.
        ASSERT_TRUE(m.addrow(Q("C1"), Q("INV1"), 100, QDate(2024, 3, 1), QDate(2024, 3, 31), {}, Q("first")));
        ASSERT_TRUE(m.save()) << why(m);
    }
    EXPECT_EQ(value("select duedays from sales where salesid='INV1'"), "30");
    topeningbalance &m = open();
    // a blank number or one not saved opens nothing
    EXPECT_FALSE(m.openbalance(Q("  ")));
    EXPECT_EQ(why(m), "str_transid,str_notblank ");
    EXPECT_FALSE(m.openbalance(Q("OB9")));
    ASSERT_TRUE(m.openbalance(Q("OB1")));
    m.sqlrows->first();
    EXPECT_EQ(m.sqlrows->fieldByName(Q("duedate"))->asDate(), QDate(2024, 3, 31));
    EXPECT_EQ(s(m.sqlrows->fieldByName(Q("customername"))->asString()), "Ann");
    EXPECT_DOUBLE_EQ(m.sqlrows->fieldByName(Q("balance"))->asFloat(), 100);
    // The newest log row after the opening describes the balance as it was read, one row with a
    // total of 100.
    EXPECT_EQ(value("select concat(fromtransaction,'|',summary) from logtransactions order by id desc limit 1"),
              "27|EDIT TRANSACTION => ID:OB1; ITEM COUNT:1; TOTAL:100");
    // saved again by another user: the creator stays, memoedit repeats the memo
    docs.push_back(std::make_unique<topeningbalance>(receivablesside, &conn, trans.get(), context("editor")));
    // Built by hand under another user's context. The balance is then opened and saved without a
    // change, so any difference in the rows comes from the save itself.
    topeningbalance &e = *docs.back();
    e.accountid = Q("31.001");
    ASSERT_TRUE(e.openbalance(Q("OB1")));
    ASSERT_TRUE(e.save()) << why(e);
    EXPECT_EQ(value("select concat(usercreate,'|',useredit,'|',memoedit) from sales where salesid='INV1'"),
              "tester|editor|first");
    EXPECT_EQ(value("select concat(usercreate,'|',useredit) from beginbalsales where transid='OB1'"), "tester|editor");
    // With distinct, a single pair comes back only if both journal lines bear the same creator and
    // editor. A line that lost its creator would add a second pair to the text.
    EXPECT_EQ(value("select group_concat(distinct concat(usercreate,'|',useredit)) from journaltrans where "
                    "jtid='OB1'"),
              "tester|editor");
}

TEST_F(OpeningBalance, SynchronNumbersOneRowPerActiveCustomerOfTheGroup)
{
    topeningbalance &m = open();
    ASSERT_TRUE(m.newbalance(Q("OB1")));
    m.group = Q("GENERAL");
    // Returns the number of rows made: C1, C2 and C3, but not C4 of the other group or C5, who is
    // inactive.
    EXPECT_EQ(m.synchron(Q("OB")), 3);
    std::string rows;
    for (m.sqlrows->first(); !m.sqlrows->eof(); m.sqlrows->next())
        rows += s(m.sqlrows->fieldByName(Q("transid"))->asString()) + ":" +
                s(m.sqlrows->fieldByName(Q("customerid"))->asString()) + ":" +
                std::to_string(static_cast<int>(m.sqlrows->fieldByName(Q("balance"))->asFloat())) + " ";
    // The numbers are the prefix and a running count from 1. Each row starts with a balance of 1,
    // since a row of 0 would not be kept.
    EXPECT_EQ(rows, "OB1:C1:1 OB2:C2:1 OB3:C3:1 ");
    // Without a division no rows are made and the count is 0. key() joins the keys with a blank,
    // where why() puts a comma.
    m.division.clear();
    EXPECT_EQ(m.synchron(Q("X")), 0);
    EXPECT_EQ(s(m.result().key()), "str_division str_notblank");
}

TEST_F(OpeningBalance, TheBalanceModuleSeesTheOpeningInvoiceAndAPaymentBlocksItsDeleteAndItsChange)
{
    topeningbalance &m = open();
    ASSERT_TRUE(m.newbalance(Q("OB1")));
    m.currency = Q("IDR");
    m.ratedefault = 1;
    m.rateused = 0; // the company's currency without a rate
    ASSERT_TRUE(m.addrow(Q("C1"), Q("INV1"), 100));
    ASSERT_TRUE(m.addrow(Q("C2"), Q("INV2"), 50));
    ASSERT_TRUE(m.save()) << why(m);
    tdmcustomerbalancemo balances(&conn);
    // The missing rate counts as a factor of 1, so the module reports the 100 that was typed,
    // whether IDR or USD is passed in.
    EXPECT_DOUBLE_EQ(balances.getcustomerbalance(Q("C1"), {}, {}, {}, {}, nullptr, false, 1, Q("IDR")), 100);
    EXPECT_DOUBLE_EQ(balances.getcustomerbalance(Q("C1"), {}, {}, {}, {}, nullptr, false, 1, Q("USD")), 100);

    // a payment of 40
    raw().exec("insert into salespayments (salesid,salesidref,transdate,debit,credit,accepted) values "
               "('PAY1','INV1','2024-04-01',40,0,1)");
    // Marking INV2 as paid gives the later save a mark it could lose. The giro row makes INV2 an
    // invoice in use, as the payment does for INV1.
    raw().exec("update sales set paidinfull=1 where salesid='INV2'"); // settled by a giro
    raw().exec("insert into customergiro (transid,transidref,customerid,giroin) values ('GIRO1','INV2','C2',50)");
    // The payment is taken off the opening amount: 100 - 40 = 60.
    EXPECT_DOUBLE_EQ(balances.getcustomerbalance(Q("C1"), {}, {}, {}, {}, nullptr, false, 1, Q("IDR")), 60);
    EXPECT_FALSE(m.deletebalance());
    // The refusal names the documents that use the invoices, here one for INV2 and one for INV1,
    // so the user knows what stands in the way.
    EXPECT_EQ(why(m), "str_confirmlinkedtrans2 GIRO1, PAY1");
    // the used invoices keep their amount and mark
    m.sqlrows->first();
    m.sqlrows->edit();
    // INV1 has a payment, so its amount may not change from 100 to 90. The refusal names the
    // invoice and what uses it.
    m.sqlrows->fieldByName(Q("balance"))->setValue(90.0);
    m.sqlrows->post();
    EXPECT_FALSE(m.save());
    EXPECT_EQ(why(m), "str_confirmlinkedtrans2 INV1: PAY1");
    // The refused save left the cursor on INV1, so the row can be edited again without a first().
    // With its amount back at 100 the save goes through, although both invoices are still in use.
    m.sqlrows->edit();
    m.sqlrows->fieldByName(Q("balance"))->setValue(100.0);
    m.sqlrows->post();
    ASSERT_TRUE(m.save()) << why(m);
    // INV2 is still marked as paid: saving the balance again does not reset paidinfull to the 0 of
    // a new invoice.
    EXPECT_EQ(value("select group_concat(paidinfull order by salesid) from sales"), "0,1");
    EXPECT_EQ(value("select count(*) from beginbalsales"), "1");
}

// Only a balance opened from the database can be deleted: its number
// typed into a new one deletes nothing. One whose time was lost opens at
// midnight of its day.
TEST_F(OpeningBalance, ADeleteNeedsTheBalanceOpened)
{
    topeningbalance &m = open();
    ASSERT_TRUE(m.newbalance(Q("OB1")));
    m.currency = Q("IDR");
    m.ratedefault = 1;
    m.rateused = 1;
    ASSERT_TRUE(m.addrow(Q("C1"), Q("INV1"), 100));
    ASSERT_TRUE(m.save()) << why(m);
    // opened again after its time was lost, it stands at midnight of its day
    raw().exec(std::string("update ") + receivablesside.headertable + " set " + receivablesside.headertime +
               "=null where transid='OB1'");
    topeningbalance &o = open();
    ASSERT_TRUE(o.openbalance(Q("OB1"))) << why(o);
    EXPECT_EQ(o.date.time(), QTime(0, 0));
    topeningbalance &n = open();
    // Typing the number alone does not load the balance, so the delete below is refused and the
    // header and both journal lines remain.
    n.transid = Q("OB1");
    EXPECT_FALSE(n.deletebalance());
    EXPECT_EQ(value("select count(*) from beginbalsales where transid='OB1'"), "1");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='OB1'"), "2");
}

TEST_F(OpeningBalance, NumbersNotTheBalancesOwnAreRefusedAndRemovedRowsTakeTheirInvoiceAlong)
{
    // An ordinary sale, kind 0, whose number the balance must neither take over nor delete. It is
    // still there at the end of the test.
    raw().exec("insert into sales (salesid,salesidref,customerid,kind) values ('S1','S1','C1',0)");
    topeningbalance &m = open();
    ASSERT_TRUE(m.newbalance(Q("OB1")));
    EXPECT_EQ(m.enternumber(Q("S1")), tdocentry::refused);
    EXPECT_EQ(why(m), "str_transidexists S1");
    // addrow() does not look the number up, so the row goes in. The check in save() is the one
    // that stops it.
    ASSERT_TRUE(m.addrow(Q("C1"), Q("S1"), 10)); // as Synchron would
    EXPECT_FALSE(m.save());
    EXPECT_EQ(why(m), "str_transidexists S1");
    m.sqlrows->first();
    m.sqlrows->edit();
    m.sqlrows->fieldByName(Q("transid"))->setValue(Q("A1"));
    m.sqlrows->post();
    // Now two rows of the same balance share the number A1. Neither is stored yet, so this clash
    // lies within the rows and not in the database.
    ASSERT_TRUE(m.addrow(Q("C2"), Q("A1"), 20));
    EXPECT_FALSE(m.save());
    EXPECT_EQ(why(m), "str_transidexists A1");
    m.sqlrows->last();
    m.sqlrows->edit();
    m.sqlrows->fieldByName(Q("transid"))->setValue(Q("A2"));
    m.sqlrows->post();
    // No customer C9 exists. addrow() takes the row all the same, and save() refuses it and names
    // the party.
    ASSERT_TRUE(m.addrow(Q("C9"), Q("A3"), 5));
    EXPECT_FALSE(m.save());
    EXPECT_EQ(why(m), "str_notfound C9");
    m.sqlrows->last();
    m.sqlrows->remove();
    // The journal needs an account for its other side, so a save without one is refused even
    // though the rows are now in order.
    m.accountid.clear();
    EXPECT_FALSE(m.save());
    EXPECT_EQ(why(m), "str_acccontranotempty ");
    m.accountid = Q("31.001");
    ASSERT_TRUE(m.save()) << why(m);
    EXPECT_EQ(value("select count(*) from sales where kind=2"), "2");
    ASSERT_TRUE(m.addrow(Q("C1"), Q("A0"), 0) == false); // balance 0 cannot be posted
    // a row removed from the opened balance
    topeningbalance &o = open();
    ASSERT_TRUE(o.openbalance(Q("OB1")));
    o.sqlrows->first();
    // Removes A1 in the document only. The save then has to delete its invoice and expense row and
    // write the journal anew for the 20 that is left.
    o.sqlrows->remove();
    ASSERT_TRUE(o.save()) << why(o);
    EXPECT_EQ(value("select group_concat(salesid) from sales where kind=2"), "A2");
    EXPECT_EQ(value("select group_concat(salesid) from salesexpensesdetail"), "A2");
    EXPECT_EQ(value("select salesids from beginbalsales"), "A2");
    EXPECT_EQ(journal("OB1"), "12.001 D20 C0, 31.001 D0 C20");
    // and deleted
    ASSERT_TRUE(o.deletebalance()) << why(o);
    // The one left is the ordinary sale S1, which the balance never owned.
    EXPECT_EQ(value("select count(*) from sales"), "1");
    EXPECT_EQ(value("select count(*) from salesexpensesdetail"), "0");
    EXPECT_EQ(value("select count(*) from journaltrans"), "0");
    EXPECT_EQ(value("select summary from logtransactions order by id desc limit 1"),
              "DELETE TRANSACTION => ID:OB1; ITEM COUNT:1; TOTAL:20");
}

// Repeats one save, and then one delete, making it fail one statement later on every pass until it
// gets through. After a failure the tables must look just as they did before, which shows that the
// whole operation is one transaction.
TEST_F(OpeningBalance, ASaveOrDeleteCutAtAnyStatementLeavesEverythingAsItWas)
{
    {
        topeningbalance &m = open();
        ASSERT_TRUE(m.newbalance(Q("OB1")));
        ASSERT_TRUE(m.addrow(Q("C1"), Q("INV1"), 100));
        ASSERT_TRUE(m.addrow(Q("C2"), Q("INV2"), 50));
        ASSERT_TRUE(m.save()) << why(m);
    }
    const std::initializer_list<const char *> tables{"sales", "salesexpensesdetail", "journaltrans", "beginbalsales",
                                                     "logtransactions"};
    // Added after the first save, so that building the starting balance is not disturbed by them.
    ztest::addfailtriggers(raw(), tables);
    topeningbalance &m = open();
    ASSERT_TRUE(m.openbalance(Q("OB1")));
    // INV1 goes, INV2 stays and INV3 is new, so that a single save has to remove, keep and add
    // invoices.
    m.sqlrows->first();
    m.sqlrows->remove();
    ASSERT_TRUE(m.addrow(Q("C3"), Q("INV3"), 70));
    // Taken once the balance is open and its rows are changed in memory, so it is the state each
    // attempt starts from.
    const std::string before = ztest::tablesnapshot(raw(), tables);
    int failat = 1;
    for (;; ++failat) {
        SCOPED_TRACE(failat);
        // Ends the loop if the save never succeeds, which would otherwise run forever.
        ASSERT_LT(failat, 200);
        // User variables in MySQL belong to one connection, so they are set on conn, where the
        // save runs, and not through raw(). The counter starts at 0 again for each attempt.
        conn.executeDirect(QStringLiteral("set @zn=0, @zfailat=%1").arg(failat));
        if (m.save())
            break;
        EXPECT_EQ(s(m.result().key()), "str_rollbackmsg") << why(m);
        EXPECT_EQ(ztest::tablesnapshot(raw(), tables), before);
        // The document keeps its two rows, INV2 and INV3, after a rollback, so the same document
        // can simply be saved again on the next pass.
        EXPECT_EQ(m.summary().items, 2);
    }
    // At least eight attempts were cut before one went through. Without this check the test would
    // also pass if the triggers never fired.
    EXPECT_GT(failat, 8);
    EXPECT_TRUE(balancedentry(raw(), "OB1"));
    EXPECT_EQ(value("select group_concat(salesid order by salesid) from sales"), "INV2,INV3");
    // The successful save changed the tables, so the delete is compared with a new snapshot.
    const std::string saved = ztest::tablesnapshot(raw(), tables);
    for (failat = 1;; ++failat) {
        SCOPED_TRACE(failat);
        ASSERT_LT(failat, 200);
        conn.executeDirect(QStringLiteral("set @zn=0, @zfailat=%1").arg(failat));
        if (m.deletebalance())
            break;
        EXPECT_EQ(s(m.result().key()), "str_rollbackmsg") << why(m);
        EXPECT_EQ(ztest::tablesnapshot(raw(), tables), saved);
    }
    EXPECT_GT(failat, 5);
    EXPECT_EQ(value("select count(*) from sales"), "0");
}

TEST_F(OpeningBalance, TwoStationsSavingInvoicesOfOneNumberOneWinsTheOtherIsTold)
{
    kit::tmysqlconnection other;
    ztest::opencompany(other, dbname());
    kit::SqlTransaction othertrans(&other);
    // Which station comes first depends on the timing of the threads, so many rounds are run to
    // meet different orders.
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        const QString inv = QStringLiteral("INV%1").arg(round);
        topeningbalance &a = open(receivablesside);
        topeningbalance &b = open(receivablesside, &other, &othertrans);
        ASSERT_TRUE(a.newbalance(QStringLiteral("A%1").arg(round)));
        ASSERT_TRUE(b.newbalance(QStringLiteral("B%1").arg(round)));
        ASSERT_TRUE(a.addrow(Q("C1"), inv, 10));
        ASSERT_TRUE(b.addrow(Q("C2"), inv, 20));
        std::atomic<bool> bsaved{false};
        // Each thread saves its own document over its own connection. What they share is the
        // rights map, which nothing writes to while they run.
        std::thread t([&] { bsaved = b.save(); });
        const bool asaved = a.save();
        // The other save must be over before its result and the tables are read.
        t.join();
        // Exactly one save succeeds: two successes would mean a shared number, two failures that
        // nobody got it.
        EXPECT_NE(asaved, bsaved.load());
        const topeningbalance &loser = asaved ? b : a;
        EXPECT_EQ(why(loser), "str_transidexists " + s(inv));
        EXPECT_EQ(value("select count(*) from sales where salesid='" + s(inv) + "'"), "1");
        // Rounds add up in one database, so after round 0 there is one header and after round 1
        // there are two. One more would be left over from a losing save.
        EXPECT_EQ(value("select count(*) from beginbalsales"), std::to_string(round + 1));
        // One of the documents points to the connection and transaction local to this test, so the
        // documents are dropped here rather than left to TearDown.
        docs.clear();
    }
}


// A row is kept only with a party, an invoice number and a balance other
// than 0.
TEST_F(OpeningBalance, ARowNeedsAPartyANumberAndABalance)
{
    topeningbalance &m = open();
    ASSERT_TRUE(m.newbalance(Q("OB9"))) << why(m);
    const struct {
        const char *party, *number;
        double balance;
        bool kept;
    } cases[] = {{"C1", "INV1", 100, true}, {"", "INV2", 100, false}, {"C1", "", 100, false},
                 {"C1", "INV3", 0, false}};
    int rows = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.party) + "/" + c.number);
        EXPECT_EQ(m.addrow(Q(c.party), Q(c.number), c.balance), c.kept);
        // A kept row adds 1 and a refused one 0. The count then stays at 1, which shows that a
        // refusal leaves no half-filled row behind.
        rows += c.kept;
        EXPECT_EQ(m.sqlrows->recordCount(), rows);
    }
}

} // namespace
