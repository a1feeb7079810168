// Customer and supplier down payments: their journal lines, the entry rules
// of the amounts, the balance before a document, the save and the delete
// with their refusals and guards, the numbering, and two stations giving
// back one balance at once.
#include "journalassert.h"

#include "app/companyconnection.h"
#include "dataentry/engine/docmodule.h"
#include "finance/engine/payments/downpayment.h"
#include "finance/engine/payments/downpaymentdoc.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqltransaction.h"
#include "support/templatedb.h"

#include <chrono>
#include <thread>

namespace {

using ztest::balancedentry;

// Converts to a std::string, so that the checks compare with plain literals and a failure prints
// readable text.
std::string s(const QString &q) { return q.toStdString(); }
QString L(const char *t) { return QString::fromLatin1(t); }

// Calls downpaymentlines() with made-up account ids, so no database is needed. The customer and
// the supplier side mirror each other: money in debits the payment account for a customer and
// credits it for a supplier.
TEST(DownPaymentLines, EachAmountPostsThePaymentAccountAgainstTheDownPaymentAccount)
{
    // An amount reaches the journal as amount x ratedefault / rateused: 100 x 15000 / 1 =
    // 1,500,000. A rateused of 0 can't divide, so that case expects the plain 100, although
    // ratedefault is 15000. With neither amount filled in there are no lines at all, rather than
    // two lines of zero.
    struct Case {
        const char *name;
        const tdownpaymentside *side;
        double debit, credit, ratedefault, rateused;
        std::vector<tjournalline> lines;
    } cases[] = {
        {"customer in, foreign currency", &customerdownpayments, 100, 0, 15000, 1,
         {{L("PAY"), 1500000, 0}, {L("DP"), 0, 1500000}}},
        {"customer in, no rate of use", &customerdownpayments, 100, 0, 15000, 0, {{L("PAY"), 100, 0}, {L("DP"), 0, 100}}},
        {"customer out", &customerdownpayments, 0, 40, 1, 1, {{L("PAY"), 0, 40}, {L("DP"), 40, 0}}},
        {"supplier in", &supplierdownpayments, 100, 0, 1, 1, {{L("PAY"), 0, 100}, {L("DP"), 100, 0}}},
        {"supplier out", &supplierdownpayments, 0, 40, 1, 1, {{L("PAY"), 40, 0}, {L("DP"), 0, 40}}},
        {"nothing", &customerdownpayments, 0, 0, 1, 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tdownpayment d;
        d.debit = c.debit;
        d.credit = c.credit;
        d.ratedefault = c.ratedefault;
        d.rateused = c.rateused;
        const std::vector<tjournalline> lines = downpaymentlines(*c.side, d, L("PAY"), L("DP"));
        // Must stop the test on a mismatch: the loop below indexes both vectors by the size of the
        // first and would read past the end of the shorter one.
        ASSERT_EQ(lines.size(), c.lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(s(lines[i].accountid), s(c.lines[i].accountid));
            EXPECT_DOUBLE_EQ(lines[i].debit, c.lines[i].debit);
            EXPECT_DOUBLE_EQ(lines[i].credit, c.lines[i].credit);
        }
        // The case without an amount has no entry to balance.
        if (!lines.empty())
            EXPECT_TRUE(balancedentry(lines));
    }
}

// The rules applied while amounts are typed, as pure functions. enterdebit() takes the in and out
// amounts, entercredit() also takes the balance before the document. Both return the pair as it
// should stand, with at most one side filled.
TEST(DownPaymentEntry, OneAmountAtATimeAndNeverMoreOutThanTheBalanceBefore)
{
    // in 50 then out 20
    tdownpaymentamounts a = enterdebit(50, 0);
    // The 50 already entered goes in as the debit. Typing 20 out clears it, and 20 stays as it is
    // because it is within the balance of 430.
    a = entercredit(a.debit, 20, 430);
    EXPECT_DOUBLE_EQ(a.debit, 0);
    EXPECT_DOUBLE_EQ(a.credit, 20);
    // 600 out is lowered to the 430 held. With a balance of 0 or of -50 the result is 0, so an
    // overdrawn balance doesn't turn into a negative amount out.
    EXPECT_DOUBLE_EQ(entercredit(0, 600, 430).credit, 430);
    EXPECT_DOUBLE_EQ(entercredit(0, 600, 0).credit, 0);
    EXPECT_DOUBLE_EQ(entercredit(0, 600, -50).credit, 0);
    a = enterdebit(70, 20);
    EXPECT_DOUBLE_EQ(a.credit, 0);
    EXPECT_DOUBLE_EQ(enterdebit(0.5, 20).credit, 0); // cents in clear the out side too
    // Balance after = balance before + in - out: 430 + 0 - 20 = 410, and below 430 + 70 - 0 = 500.
    EXPECT_DOUBLE_EQ(balanceafter(430, 0, 20), 410);
    EXPECT_DOUBLE_EQ(balanceafter(430, 70, 0), 500);
    // nothing typed on one side leaves the other as it was; cents clear it
    const struct {
        // Picks the function under test: true sends the pair through entercredit() with a balance
        // of 430, false through enterdebit(). The kept pair is what should come back. An amount of
        // 0 is no entry, so (0, 20) passes enterdebit() unchanged, while 0.5 out is one and clears
        // the 50 in.
        bool out;
        double debit, credit, keptdebit, keptcredit;
    } typed[] = {{false, 0, 20, 0, 20}, {true, 50, 0, 50, 0}, {true, 50, 0.5, 0, 0.5}, {false, 1, 20, 1, 0}};
    for (const auto &c : typed) {
        SCOPED_TRACE(c.out ? "out" : "in");
        const tdownpaymentamounts t = c.out ? entercredit(c.debit, c.credit, 430) : enterdebit(c.debit, c.credit);
        EXPECT_DOUBLE_EQ(t.debit, c.keptdebit);
        EXPECT_DOUBLE_EQ(t.credit, c.keptcredit);
    }
}

// Opens the test's company database through conn, the connection the code under test uses, while
// raw() seeds rows and reads back what was stored. Expected values are thus read from the tables
// and not from the object that wrote them.
class DownPayments : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        // The order matters: the base class set-up first, then the connection to the database that
        // dbname() names, then the transaction object, which keeps a pointer to that connection.
        CompanyDbTest::SetUp();
        ztest::opencompany(conn, dbname());
        trans = std::make_unique<kit::SqlTransaction>(&conn);
        // MySQL then takes rows whose referenced rows are absent. The setting belongs to the
        // session that runs it, so other connections keep their own.
        raw().exec("set foreign_key_checks=0");
        // C1 is the customer that can be booked. C2 has a blank down-payment account and serves
        // the refusal of a party without one.
        raw().exec("insert into customer (id,name,isactive,receivableacc,downpaymentacc) values "
                   "('C1','Toko Maju',1,'12.001','21.003'),('C2','Toko Baru',1,'12.001','')");
        // The supplier has the same id, C1, as the customer, so document() can make a valid
        // document for either side. Its down-payment account is 14.002 against the customer's
        // 21.003, which shows in the journal which side was booked.
        raw().exec("insert into supplier (id,name,isactive,payableacc,downpaymentacc,rewardacc) values "
                   "('C1','Pabrik',1,'21.002','14.002','42.003')");
        // Type 9 is the usable one. Type 8 has no account, and types 7 and 6 hold their money on
        // the down-payment accounts of the customer and of the supplier; a save with any of these
        // three is refused.
        raw().exec("insert into paymenttype (id,name,description,kind,paymentacc) values "
                   "(9,'Cash down payment','',4,'11.001'),(8,'Down payment, no account','',4,''),"
                   "(7,'Held on the customers account','',4,'21.003'),(6,'Held on a suppliers account','',4,'14.002')");
        // The counter stands at 16, so the next number drawn is 17, padded to six digits:
        // I/SD-000017.
        raw().exec("update division set frmcustomerdpid='I/SD-%0:6.6d', customerdpidno=16 where id='HO'");
    }
    void TearDown() override
    {
        // Released before the connection closes, because it was made on that connection.
        trans.reset();
        conn.close();
        CompanyDbTest::TearDown();
    }
    // The caller's user and rights. By default no right is granted, so a test that needs one, such
    // as 048005 for a delete, has to name it.
    tdownpaymentcontext context(std::map<QString, bool> rights = {}, const char *user = "tester")
    {
        tdownpaymentcontext c;
        c.userid = L(user);
        // Captures the map by value: the function is called long after the argument is gone.
        c.right = [rights](const QString &id) {
            const auto it = rights.find(id);
            // An id that isn't in the map gives an invalid QVariant, which differs from a right
            // stored as false.
            return it == rights.end() ? QVariant() : QVariant(it->second);
        };
        return c;
    }
    // A document that saves as it stands for customer or supplier C1, so that a test changes just
    // the field it is about. An in amount comes first and an out amount second.
    static tdownpayment document(const char *id, double debit, double credit = 0, const char *party = "C1")
    {
        tdownpayment d;
        d.id = L(id);
        d.division = L("HO");
        d.party = L(party);
        // 5 March at 10:00 lies before the default moment of use(), 6 March at 09:00, so those
        // uses count as later documents.
        d.date = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
        d.paymenttype = 9;
        d.debit = debit;
        d.credit = credit;
        d.memo = L("-");
        d.currtrans = L("IDR");
        // At equal rates the journal amounts equal the document's amounts.
        d.ratedefault = d.rateused = 1;
        return d;
    }
    // A use of the customer's down payment by another document.
    void use(const char *id, double amount, const char *date = "2026-03-06 09:00:00", int kind = 1)
    {
        // Writes the row directly, with no journal lines and none of the checks of a save. The
        // amount goes to credit, as an out. The kind is not 0, the kind under which the down
        // payments themselves are stored.
        raw().exec(std::string("insert into customerdp (id,division,customerid,transdate,paymenttype,kind,debit,credit,"
                               "printed) values ('") +
                   id + "','HO','C1','" + date + "',9," + std::to_string(kind) + ",0," + std::to_string(amount) + ",1)");
    }
    // The message keys joined by commas, a space, then the detail. A refusal without detail
    // therefore ends in a space, which the expected texts include.
    std::string why(const tdownpaymentbook &b) { return s(b.result().keys.join(u',')) + " " + s(b.result().detail); }
    std::string count(const std::string &table, const std::string &where = "1")
    {
        // The default condition 1 is true for all rows, so without a condition the whole table is
        // counted.
        return raw().value("select count(*) from " + table + " where " + where);
    }
    std::vector<std::string> journal(const std::string &jtid)
    {
        // One text per journal line in the order of insertion, as "account D debit C credit
        // creator/editor". Multiplying by 1e0 turns the decimal into a double, so 1500000.0000
        // prints as 1500000. The part after the slash stays empty until an edit.
        return raw().column("select concat(accountid,' D ',round(debit,4)*1e0,' C ',round(credit,4)*1e0,' ',usercreate,"
                            "'/',useredit) from journaltrans where jtid='" + jtid + "' order by id");
    }

    kit::tmysqlconnection conn;
    std::unique_ptr<kit::SqlTransaction> trans;
};

// downpaymentbalance() takes the party, the payment type, a moment, and the number of a document
// to leave out. That number lets an edit be judged against the balance as if its own row weren't
// there yet.
TEST_F(DownPayments, TheBalanceBeforeCountsEveryKindUpToTheMomentButNotTheDocumentsOwnRows)
{
    tdownpaymentbook book(customerdownpayments, conn, *trans, context());
    tdownpayment in = document("DP1", 500);
    in.date = QDateTime(QDate(2026, 3, 1), QTime(8, 0));
    ASSERT_TRUE(book.save(in, false)) << why(book);
    use("SJ1", 120);
    // An in of 50 with the same kind as a down payment, dated before the others. It counts in the
    // balance though no save wrote it.
    raw().exec("insert into customerdp (id,division,customerid,transdate,paymenttype,kind,debit,credit,memo,printed) "
               "values ('CO-C1','HO','C1','2026-01-01 00:00:00',9,0,50,0,'CO-C1',1)");
    use("SJ9", 70, "2026-04-01 09:00:00"); // after the moment
    const QDateTime at(QDate(2026, 3, 10), QTime(12, 0));
    // 500 in + 50 in - 120 used = 430. The 70 used in April lies after the moment, and DP2 isn't
    // stored yet, so leaving it out changes nothing.
    EXPECT_DOUBLE_EQ(downpaymentbalance(conn, customerdownpayments, L("C1"), 9, at, L("DP2")), 430);
    // Without DP1's own 500 just 50 - 120 = -70 remains. The balance itself isn't cut off at 0;
    // entercredit() does that.
    EXPECT_DOUBLE_EQ(downpaymentbalance(conn, customerdownpayments, L("C1"), 9, at, L("DP1")), -70);
    // Balances are kept per payment type: all rows so far are on type 9, so type 5 holds nothing.
    EXPECT_DOUBLE_EQ(downpaymentbalance(conn, customerdownpayments, L("C1"), 5, at, {}), 0);
    // Without a moment all dates count, so April's 70 comes off too: 430 - 70 = 360.
    EXPECT_DOUBLE_EQ(downpaymentbalance(conn, customerdownpayments, L("C1"), 9, {}, {}), 360);
    // out 600 against 430: the entry lowers it, the save refuses what it cannot give
    EXPECT_DOUBLE_EQ(entercredit(0, 600, 430).credit, 430);
    tdownpayment out = document("DP2", 0, 600);
    out.date = at;
    EXPECT_FALSE(book.save(out, false));
    // Unlike the entry, the save doesn't lower the amount to fit. It refuses and tells the balance
    // available at the document's moment.
    EXPECT_EQ(why(book), "str_dpnotenough 430.00");
    EXPECT_EQ(count("customerdp", "id='DP2'"), "0");
}

TEST_F(DownPayments, ASavePostsTwoBalancedLinesAndAnEditReplacesThem)
{
    tdownpaymentbook book(customerdownpayments, conn, *trans, context());
    tdownpayment d = document("DP1", 100);
    // A document of 100 in USD at 15000 / 1 is booked as 1,500,000, while its own row keeps the
    // 100.
    d.currtrans = L("USD");
    d.ratedefault = 15000;
    d.rateused = 1;
    ASSERT_TRUE(book.save(d, false)) << why(book);
    // The save writes the new row's key back into the document. Loading, editing and deleting go
    // by this key, not by the number.
    EXPECT_GT(d.transid, 0u);
    EXPECT_TRUE(balancedentry(raw(), "DP1"));
    EXPECT_EQ(journal("DP1"), (std::vector<std::string>{"11.001 D 1500000 C 0 tester/", "21.003 D 0 C 1500000 tester/"}));
    // The memo "-" was replaced by a text made of the document kind and the party's name. The kind
    // shows as its bare key because context() sets up no translation.
    EXPECT_EQ(raw().value("select concat(debit,' ',memo,' ',usercreate,'/',useredit) from customerdp where id='DP1'"),
              "100 str_customerdp: Toko Maju tester/");
    EXPECT_EQ(raw().value("select concat(memo,' | ',reftransaction) from journaltrans where jtid='DP1' limit 1"),
              "str_customerdp: Toko Maju | str_customerdp: DP1");

    // edited by another user: the number stays, the lines are new
    tdownpaymentbook editor(customerdownpayments, conn, *trans, context({}, "boss"));
    tdownpayment e;
    // Loads the stored document first, so that fields the test doesn't touch, such as the party
    // and the date, go back as they were.
    ASSERT_TRUE(editor.load(d.transid, e));
    e.id = L("TYPED"); // the number of a stored document is not changed by an edit
    e.debit = 80;
    e.ratedefault = e.rateused = 1;
    ASSERT_TRUE(editor.save(e, true)) << why(editor);
    // The new lines keep the creator of the document and add the editor. At equal rates the 80 is
    // booked as 80, and nothing of the 1,500,000 remains.
    EXPECT_EQ(journal("DP1"), (std::vector<std::string>{"11.001 D 80 C 0 tester/boss", "21.003 D 0 C 80 tester/boss"}));
    EXPECT_EQ(count("journaltrans", "jtid='TYPED'"), "0");
    EXPECT_EQ(raw().value("select concat(id,' ',debit,' ',usercreate,'/',useredit) from customerdp"), "DP1 80 tester/boss");

    // the supplier side: in 100, then out 40
    tdownpaymentbook sup(supplierdownpayments, conn, *trans, context());
    tdownpayment in = document("PD1", 100);
    ASSERT_TRUE(sup.save(in, false)) << why(sup);
    tdownpayment out = document("PD2", 0, 40);
    // A minute after the in, so the 100 is part of the balance the 40 is taken from.
    out.date = in.date.addSecs(60);
    ASSERT_TRUE(sup.save(out, false)) << why(sup);
    // On the supplier side money in leaves the payment account: 11.001 is credited and 14.002
    // debited. The out of 40 reverses both.
    EXPECT_EQ(journal("PD1"), (std::vector<std::string>{"11.001 D 0 C 100 tester/", "14.002 D 100 C 0 tester/"}));
    EXPECT_EQ(journal("PD2"), (std::vector<std::string>{"11.001 D 40 C 0 tester/", "14.002 D 0 C 40 tester/"}));
    EXPECT_DOUBLE_EQ(downpaymentbalance(conn, supplierdownpayments, L("C1"), 9, {}, {}), 60);
}

TEST_F(DownPayments, TheShippedDownPaymentTypeBooksTheMoneyOnCash)
{
    // the empty company's own type 5, as shipped
    EXPECT_EQ(raw().value("select concat(kind,' ',paymentacc) from paymenttype where id=5"), "4 11.001");
    tdownpaymentbook book(customerdownpayments, conn, *trans, context());
    tdownpayment in = document("DP1", 1000000);
    in.paymenttype = 5;
    ASSERT_TRUE(book.save(in, false)) << why(book);
    EXPECT_EQ(journal("DP1"),
              (std::vector<std::string>{"11.001 D 1000000 C 0 tester/", "21.003 D 0 C 1000000 tester/"}));
    tdownpaymentbook sup(supplierdownpayments, conn, *trans, context());
    tdownpayment paid = document("PD1", 2000000);
    paid.paymenttype = 5;
    ASSERT_TRUE(sup.save(paid, false)) << why(sup);
    EXPECT_EQ(journal("PD1"),
              (std::vector<std::string>{"11.001 D 0 C 2000000 tester/", "14.002 D 2000000 C 0 tester/"}));
    // The account is looked up on both sides, whichever side's document is being saved: 21.003
    // belongs to customers, 14.002 to suppliers, and cash to neither.
    EXPECT_TRUE(ispartydownpaymentaccount(conn, L("21.003")));
    EXPECT_TRUE(ispartydownpaymentaccount(conn, L("14.002")));
    EXPECT_FALSE(ispartydownpaymentaccount(conn, L("11.001")));
    // an account one party alone holds is a party's all the same
    raw().exec("update supplier set downpaymentacc='14.009' where id='C1'");
    // Just one supplier holds this account now, and that is enough. A payment type keeping its
    // money there would debit and credit the same kind of account.
    EXPECT_TRUE(ispartydownpaymentaccount(conn, L("14.009")));
}

TEST_F(DownPayments, ASaveIsRefusedWithNothingWritten)
{
    {
        // Leaves a balance of 10, the number DP7 taken, one down-payment row and two journal
        // lines. The line of JV-1 makes three, the counts that must still hold after each refusal
        // below.
        tdownpaymentbook book(customerdownpayments, conn, *trans, context());
        tdownpayment other = document("DP7", 10);
        ASSERT_TRUE(book.save(other, false));
    }
    raw().exec("insert into journaltrans (jtid,jtdate,accountid,debit,credit,division) values "
               "('JV-1','2026-03-01','11.001',5,0,'HO')");
    // Each document has one thing wrong, so the expected text shows which check answered. The last
    // asks for 11 out of the 10 held at that same moment, and the refusal names the 10.00.
    struct Case {
        const char *name;
        tdownpayment d;
        const char *why;
    } cases[] = {
        {"no number", document("", 100), "str_transid,str_notblank "},
        {"no division", [] { auto d = document("DP1", 100); d.division.clear(); return d; }(),
         "str_division,str_notblank "},
        {"no customer", document("DP1", 100, 0, ""), "str_customer,str_notblank "},
        {"an unknown customer with a quote", document("DP1", 100, 0, "C'1"), "str_customer,str_notfound C'1"},
        {"no amount", document("DP1", 0), "str_dpnotblank "},
        {"both amounts", document("DP1", 10, 5), "str_dpnotblank "},
        {"a negative amount", document("DP1", -10), "str_dpnotblank "},
        {"an unknown payment type", [] { auto d = document("DP1", 100); d.paymenttype = 77; return d; }(),
         "str_paymenttype,str_notfound 77"},
        {"a payment type paid at once", [] { auto d = document("DP1", 100); d.paymenttype = 1; return d; }(),
         "str_paymenttype,str_notfound 1"},
        {"a payment type without account", [] { auto d = document("DP1", 100); d.paymenttype = 8; return d; }(),
         "str_noaccount 8"},
        {"a customer without down-payment account", document("DP1", 100, 0, "C2"), "str_noaccount C2"},
        {"a type holding its money on the party's own down-payment account",
         [] { auto d = document("DP1", 100); d.paymenttype = 7; return d; }(), "str_dpaccountisparty 7 (21.003)"},
        {"a type holding its money on another party's down-payment account",
         [] { auto d = document("DP1", 100); d.paymenttype = 6; return d; }(), "str_dpaccountisparty 6 (14.002)"},
        {"a number another down payment has", document("DP7", 100), "str_transidexists DP7"},
        {"a number journal lines bear", document("JV-1", 100), "str_transidexists JV-1"},
        {"more out than there is", document("DP1", 0, 11), "str_dpnotenough 10.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new book per case, so that no refusal of the case before can be read as this one's.
        tdownpaymentbook book(customerdownpayments, conn, *trans, context());
        // The save takes the document by reference and may fill in fields, so it gets a copy.
        tdownpayment d = c.d;
        EXPECT_FALSE(book.save(d, false));
        EXPECT_EQ(why(book), c.why);
        EXPECT_EQ(count("customerdp"), "1");
        EXPECT_EQ(count("journaltrans"), "3");
    }
}

// A change to an in can break documents that already drew on it. Lowering it, moving it to another
// payment type and deleting it are refused under one message, which lists the documents using it.
TEST_F(DownPayments, ALoweringOrADeleteThatLeavesLessThanLaterDocumentsUsedIsRefusedNamingThem)
{
    tdownpaymentbook book(customerdownpayments, conn, *trans, context({{L("048005"), true}}));
    tdownpayment d = document("DP1", 500);
    ASSERT_TRUE(book.save(d, false));
    use("SJ1", 120);
    // A use of a different kind and a day later. The two uses add up to 120 + 300 = 420, the least
    // the in may be lowered to.
    use("RP1", 300, "2026-03-07 09:00:00", 2);
    tdownpayment low;
    ASSERT_TRUE(book.load(d.transid, low));
    low.debit = 50;
    EXPECT_FALSE(book.save(low, true));
    EXPECT_EQ(why(book), "str_confirmlinkedtrans2 SJ1, RP1");
    low.debit = 420; // exactly what was used
    EXPECT_TRUE(book.save(low, true)) << why(book);
    low.debit = 500;
    low.paymenttype = 5; // moving it to another type leaves the uses short
    EXPECT_FALSE(book.save(low, true));
    EXPECT_EQ(why(book), "str_confirmlinkedtrans2 SJ1, RP1");
    EXPECT_FALSE(book.remove(d.transid));
    EXPECT_EQ(why(book), "str_confirmlinkedtrans2 SJ1, RP1");
    // The stored row still shows the one edit that was accepted, 420 on type 9. Neither the move
    // to type 5 nor the delete left a trace.
    EXPECT_EQ(raw().value("select concat(debit,' ',paymenttype) from customerdp where transid=" +
                          std::to_string(d.transid)),
              "420 9");
    EXPECT_EQ(count("journaltrans", "jtid='DP1'"), "2");
}

TEST_F(DownPayments, ADeleteTakesTheRowAndItsLinesButNeverAnotherDocumentsRowOfTheSameNumber)
{
    tdownpaymentbook book(customerdownpayments, conn, *trans, context());
    tdownpayment d = document("X1", 500);
    ASSERT_TRUE(book.save(d, false));
    use("X1", 100); // a sale numbered like it, paid by it
    // The right to delete is checked before the uses: the 100 in use would refuse this delete too,
    // but the answer names the missing right.
    EXPECT_FALSE(book.remove(d.transid));
    EXPECT_EQ(why(book), "str_noauthority 048005");
    tdownpaymentbook other(customerdownpayments, conn, *trans, context({{L("048005"), true}}, "someone"));
    // The document was made by tester, so another user needs a second right, 048006, besides
    // 048005.
    EXPECT_FALSE(other.remove(d.transid));
    EXPECT_EQ(why(other), "str_noauthority 048006");
    raw().exec("update customerdp set credit=0 where kind=1"); // the sale let go of it
    // With true as the second argument the delete goes through although this user still lacks
    // 048006.
    ASSERT_TRUE(other.remove(d.transid, true)) << why(other);
    EXPECT_EQ(count("customerdp", "kind=0"), "0");
    // The delete goes by key, so the row of the sale stays although it bears the same number X1.
    EXPECT_EQ(count("customerdp", "kind=1 and id='X1'"), "1");
    EXPECT_EQ(count("journaltrans"), "0");
    // The key no longer exists. The book says so instead of reporting an empty delete as done.
    EXPECT_FALSE(book.remove(d.transid, true));
    EXPECT_EQ(s(book.result().key()), "str_notfound");
}

TEST_F(DownPayments, ASaveOrDeleteFailingAtAnyStepLeavesNothingBehind)
{
    // The names that savestep reports while a save runs. A name that was never reported would let
    // the save succeed and fail the checks below, so the list has to follow the steps of the book.
    const char *steps[] = {"lock", "checks", "row", "journal", "uses", "commit"};
    // Makes a book fail at one named step by throwing the error a failing database would throw.
    // The hook keeps the bare pointer, which is sound because the names are string literals.
    auto failing = [](tdownpaymentbook &b, const char *failat) {
        b.savestep = [failat](const char *step) {
            // Compared as text: two pointers to equal literals need not be equal.
            if (std::string(step) == failat)
                throw kit::DatabaseError(QStringLiteral("failed at ") + L(step));
        };
    };
    for (const char *failat : steps) {
        SCOPED_TRACE(failat);
        tdownpaymentbook book(customerdownpayments, conn, *trans, context());
        failing(book, failat);
        tdownpayment d = document("DP1", 100);
        EXPECT_FALSE(book.save(d, false));
        EXPECT_EQ(s(book.result().key()), "str_rollbackmsg");
        EXPECT_EQ(count("customerdp"), "0");
        EXPECT_EQ(count("journaltrans"), "0");
    }
    tdownpaymentbook saver(customerdownpayments, conn, *trans, context());
    tdownpayment d = document("DP1", 100);
    ASSERT_TRUE(saver.save(d, false));
    for (const char *failat : steps) {
        SCOPED_TRACE(std::string("edit ") + failat);
        tdownpaymentbook book(customerdownpayments, conn, *trans, context());
        failing(book, failat);
        tdownpayment e;
        ASSERT_TRUE(book.load(d.transid, e));
        e.debit = 70;
        EXPECT_FALSE(book.save(e, true));
        EXPECT_EQ(raw().value("select debit from customerdp"), "100");
        // An edit replaces the journal lines, so a failure halfway could leave them missing or
        // doubled. The sum of 100 rules out both.
        EXPECT_EQ(raw().value("select sum(debit) from journaltrans where jtid='DP1'"), "100");
    }
    for (const char *failat : {"lock", "checks", "journal", "row", "uses", "commit"}) {
        SCOPED_TRACE(std::string("delete ") + failat);
        // The right must be granted here; otherwise the delete would be refused for lack of it and
        // the failing step would not be reached.
        tdownpaymentbook book(customerdownpayments, conn, *trans, context({{L("048005"), true}}));
        failing(book, failat);
        EXPECT_FALSE(book.remove(d.transid));
        EXPECT_EQ(count("customerdp"), "1");
        EXPECT_EQ(count("journaltrans"), "2");
    }
}

TEST_F(DownPayments, TheNumberIsDrawnFromTheDivisionAndGivenBackUnlessAnotherWasDrawn)
{
    {
        // Works on the counter column directly, with no document involved. Drawing moves the
        // stored counter from 16 to 17 at once, so a number that isn't used has to be given back.
        tdocnumbering numbering(&conn, "customerdpidno", false);
        EXPECT_EQ(s(numbering.draw(L("HO"), 30).number), "I/SD-000017");
        EXPECT_TRUE(numbering.giveback());
        EXPECT_EQ(raw().value("select customerdpidno from division where id='HO'"), "16");
    }
    tdocnumbering numbering(&conn, "customerdpidno", false);
    EXPECT_EQ(s(numbering.draw(L("HO"), 30).number), "I/SD-000017");
    tdocnumbering other(&conn, "customerdpidno", false);
    EXPECT_EQ(s(other.draw(L("HO"), 30).number), "I/SD-000018");
    // Marks 18 as used, so it stands when the first numbering tries to give back 17.
    other.kept();
    // The counter is at 18, no longer at the 17 this object drew. Setting it back to 16 would hand
    // out 17 and then 18 a second time, so the give-back is declined and the number 17 stays
    // unused.
    EXPECT_FALSE(numbering.giveback());
    EXPECT_EQ(raw().value("select customerdpidno from division where id='HO'"), "18");
}

// Two stations give back the one balance of 100 at once, many times: one
// gives it, the other is refused with what is left.
TEST_F(DownPayments, TwoStationsGivingBackOneBalanceAtOnceGiveItOnce)
{
    tdownpaymentbook book(customerdownpayments, conn, *trans, context());
    tdownpayment in = document("DP0", 100);
    in.date = QDateTime(QDate(2026, 3, 1), QTime(8, 0));
    ASSERT_TRUE(book.save(in, false));
    // The second station needs its own connection and its own transaction object: the two saves
    // run on two threads at the same time.
    kit::tmysqlconnection other;
    ztest::opencompany(other, dbname());
    kit::SqlTransaction othertrans(&other);
    const int rounds = 200;
    int firstwon = 0, secondwon = 0;
    for (int i = 0; i < rounds; ++i) {
        SCOPED_TRACE(i);
        tdownpaymentbook first(customerdownpayments, conn, *trans, context());
        std::thread second;
        bool secondsaved = false;
        std::string secondwhy;
        // Called from inside the first save. At the step "row" its transaction is open and its
        // checks are done, the moment at which a second save could still see the old balance of
        // 100 if nothing held it back.
        first.savestep = [&](const char *step) {
            if (std::string(step) != "row")
                return;
            second = std::thread([&] {
                tdownpaymentbook b(customerdownpayments, other, othertrans, context());
                // The stations use different numbers, A0 and B0, so a loser is refused for the
                // balance and not for a number already taken.
                tdownpayment out = document(("B" + QByteArray::number(i)).constData(), 0, 100);
                secondsaved = b.save(out, false);
                secondwhy = why(b);
            });
            // Gives the second save time to run into the first one. The first three rounds wait
            // 200 ms and the others 2 ms, to vary how far it gets. The result must not depend on
            // the wait.
            std::this_thread::sleep_for(std::chrono::milliseconds(i < 3 ? 200 : 2));
        };
        tdownpayment out = document(("A" + QByteArray::number(i)).constData(), 0, 100);
        const bool firstsaved = first.save(out, false);
        // The results of the second thread may be read only after this. If the first save ended
        // before the step "row", no thread was started and join() would throw.
        second.join();
        EXPECT_NE(firstsaved, secondsaved);
        if (!secondsaved)
            EXPECT_EQ(secondwhy, "str_dpnotenough 0.00");
        firstwon += firstsaved;
        secondwon += secondsaved;
        // The 100 is gone once. Twice would show as -100. Each round then raises DP0 by 100, so
        // after the first round it holds 200 in against 100 out.
        EXPECT_DOUBLE_EQ(downpaymentbalance(conn, customerdownpayments, L("C1"), 9, {}, {}), 0);
        // the balance back for the next round
        raw().exec("update customerdp set debit=debit+100 where id='DP0'");
    }
    EXPECT_EQ(firstwon + secondwon, rounds);
    other.close();
}

// The module a window works over: a new document takes the user's presets,
// a preset currency at its own rate, and one amount at a time.
TEST_F(DownPayments, ANewDocumentTakesThePresetsAndAPresetCurrencyItsRate)
{
    raw().exec("update currencies set rate=15000, isactive=1 where id='USD'");
    // The same lookup that answers yes or no elsewhere here returns values: a division, a
    // currency, a payment type and a customer that a new document starts with. The payment type is
    // stored as the text "9" and is read back below as the number 9.
    const std::map<QString, QVariant> rights{{L("003002"), L("HO")}, {L("005001"), L("USD")}, {L("009002"), L("9")},
                                             {L("023002"), L("C1")}, {L("048013"), true}};
    tdoccontext x;
    x.userid = L("tester");
    x.right = [rights](const QString &id) {
        const auto it = rights.find(id);
        return it == rights.end() ? QVariant() : it->second;
    };
    tdownpaymentdocmodule m(customerdpmode, &conn, trans.get(), x);
    // Opened before the new document, which takes its presets and the rate of its currency right
    // away.
    ASSERT_TRUE(m.openlists());
    m.newdocument();
    kit::DataSet *h = m.sqlheader;
    auto field = [h](const char *name) { return h->fieldByName(L(name)); };
    EXPECT_EQ(s(field("currtrans")->asString()), "USD");
    // The rate comes from the currency's own row, set to 15000 above, and not from the preset.
    EXPECT_DOUBLE_EQ(field("rateused")->asFloat(), 15000);
    EXPECT_EQ(s(field("customerid")->asString()), "C1");
    EXPECT_EQ(field("paymenttype")->asInteger(), 9);
    EXPECT_TRUE(m.partyfound());
    // Choosing the division draws the number: the counter of HO goes from 16 to 17.
    EXPECT_EQ(m.choosedivision(L("HO")), tdocentry::ok);
    EXPECT_EQ(s(m.documentid()), "I/SD-000017");
    field("debit")->setValue(50.0);
    m.enterdebit();
    field("credit")->setValue(20.0);
    m.entercredit(); // nothing held before: out is lowered to 0, in cleared
    EXPECT_DOUBLE_EQ(field("debit")->asFloat(), 0);
    EXPECT_DOUBLE_EQ(field("credit")->asFloat(), 0);
    field("debit")->setValue(100.0);
    m.enterdebit();
    ASSERT_TRUE(m.save()) << s(m.result().keys.join(u',')) << " " << s(m.result().detail);
    // The row keeps the amount in the document's currency. The journal gets 100 x 1 / 15000, less
    // than 0.01, and must still balance.
    EXPECT_EQ(raw().value("select concat(id,' ',currtrans,' ',rateused,' ',debit) from customerdp"),
              "I/SD-000017 USD 15000 100");
    // the journal at the document's rates: 100 at 1 / 15000
    EXPECT_TRUE(balancedentry(raw(), "I/SD-000017"));
    // edited, with its division chosen again, it keeps its number
    h->edit();
    // A draw here would give I/SD-000018 and part the document from the journal lines stored under
    // its number.
    EXPECT_EQ(m.choosedivision(L("HO")), tdocentry::ok);
    EXPECT_EQ(s(m.documentid()), "I/SD-000017");
    h->cancel();
}


// An amount under one is an amount: half a unit in, then half a unit out.
TEST_F(DownPayments, AnAmountUnderOneIsSavedOnEitherSide)
{
    tdownpaymentbook book(customerdownpayments, conn, *trans, context());
    // Guards against amounts being cut to whole units anywhere on the way: 0.5 would become 0 and
    // be refused as blank.
    tdownpayment in = document("DP1", 0.5);
    ASSERT_TRUE(book.save(in, false)) << why(book);
    tdownpayment out = document("DP2", 0, 0.5);
    // A minute later, so that the 0.5 paid in is in the balance the 0.5 out needs.
    out.date = out.date.addSecs(60);
    ASSERT_TRUE(book.save(out, false)) << why(book);
    EXPECT_EQ(count("customerdp", "id in ('DP1','DP2')"), "2");
    EXPECT_TRUE(balancedentry(raw(), "DP2"));
}

} // namespace
