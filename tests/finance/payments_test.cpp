// Receivable and payable payments on a company database: the entry rules,
// the allocation, the postings (with discounts, giros, down payments and
// exchange differences), the paid-in-full marks, the guards of a save and a
// delete, and two stations paying one invoice at once.
#include "journalassert.h"

#include "app/companyconnection.h"
#include "finance/engine/payments/adjust.h"
#include "finance/engine/payments/giro.h"
#include "finance/engine/payments/paymentdoc.h"
#include "finance/engine/payments/payments.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "support/templatedb.h"
#include "support/testpaths.h"

#include <QFile>

#include <chrono>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

using ztest::balancedentry;

std::string s(const QString &q) { return q.toStdString(); }
QString L(const char *t) { return QString::fromLatin1(t); }

// Builds an open invoice in memory for the tests that need no database. A gross amount of 0 stands
// for "the same as the balance"; the early discount needs the two apart. The rates of 1 keep
// exchange differences out unless a test sets others.
topeninvoice invoice(const char *id, double balance, double brutto = 0)
{
    topeninvoice i;
    i.id = L(id);
    i.balance = balance;
    i.brutto = brutto ? brutto : balance;
    i.date = QDateTime(QDate(2026, 3, 1), QTime(8, 0));
    i.ratedefault = i.rateused = 1;
    return i;
}

TEST(PaymentEntry, TheAllocationFillsTheOldestInvoicesFirst)
{
    // All four bear the same date, so what is tested is that allocate follows the order of the
    // list. Z has nothing open and gets no line. Of 1000, A takes 300 and B 500, and C gets the
    // remaining 200 of its 400; of 2000 only 1200 finds an invoice and the rest is left over.
    const topeninvoices invoices{invoice("A", 300), invoice("B", 500), invoice("Z", 0), invoice("C", 400)};
    struct Case {
        double amount;
        std::vector<double> lines;
    } cases[] = {{1000, {300, 500, 200}}, {2000, {300, 500, 400}}, {0, {}}, {-5, {}}, {300, {300}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amount);
        std::vector<tpaymentline> lines;
        // The return value counts the lines added, not the amount placed.
        EXPECT_EQ(allocate(c.amount, invoices, lines), int(c.lines.size()));
        ASSERT_EQ(lines.size(), c.lines.size());
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_DOUBLE_EQ(lines[i].debit, c.lines[i]);
        if (c.amount == 2000)
            EXPECT_DOUBLE_EQ(paymenttotals(lines, 1200).payment, 1200);
    }
    // an invoice open by less than 1 takes its share like any other
    std::vector<tpaymentline> small;
    EXPECT_EQ(allocate(1, {invoice("H", 0.5), invoice("J", 2)}, small), 2);
    ASSERT_EQ(small.size(), 2u);
    EXPECT_DOUBLE_EQ(small[0].debit, 0.5);
    EXPECT_DOUBLE_EQ(small[1].debit, 0.5);
    // an invoice already on the payment ends the allocation there
    std::vector<tpaymentline> lines{{L("B"), 10}};
    QString stopped;
    EXPECT_EQ(allocate(1000, invoices, lines, &stopped), 1);
    EXPECT_EQ(s(stopped), "B");
}

TEST(PaymentEntry, AmountsAreCappedAndTheEarlyDiscountNeedsTheInvoiceAlmostPaidInTime)
{
    topeninvoice inv = invoice("A", 120, 1000);
    // The cap is the open balance. Without an invoice there is nothing to cap against and the
    // amount stays as typed.
    EXPECT_DOUBLE_EQ(capamount(150, &inv), 120);
    EXPECT_DOUBLE_EQ(capamount(100, &inv), 100);
    EXPECT_DOUBLE_EQ(capamount(150, nullptr), 150);

    inv.earlydiscdays = 10;
    inv.earlydiscvalue = 2;
    const QDate invoiced = inv.date.date();
    struct Case {
        double remaining;
        int days;
        double percent;
    } cases[] = {{0, 10, 2}, {1, 10, 2}, {1.01, 10, 0}, {0, 11, 0}, {0, -10, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.remaining) + " after " + std::to_string(c.days));
        EXPECT_DOUBLE_EQ(earlydiscount(inv, c.remaining, invoiced.addDays(c.days), 0), c.percent);
    }
    // an invoice without discount days gets none, paid on its own day too
    inv.earlydiscdays = 0;
    EXPECT_DOUBLE_EQ(earlydiscount(inv, 0, invoiced, 0), 0);
    inv.earlydiscdays = 10;
    tpaymentline line{L("A")};
    // 500 is capped to the balance of 120, so nothing remains open, and three days are within the
    // ten. The 2 % is then taken from the gross 1000, which gives 20.
    enteramount(line, 500, &inv, invoiced.addDays(3));
    EXPECT_DOUBLE_EQ(line.debit, 120);
    EXPECT_DOUBLE_EQ(line.discountpercent, 2);
    EXPECT_DOUBLE_EQ(line.discountvalue, 20); // 2 % of the gross, not of the amount paid
}

TEST(PaymentEntry, AnExchangeDifferenceBelowATenThousandthIsNotPosted)
{
    // The result is the first argument times the second less the third, cut to 0 when it is
    // smaller than 0.0001: 0.00005 vanishes, while 0.0001 is kept with its sign. The other two
    // compare with a tolerance, since 1.0001 - 1 is not exact in binary.
    EXPECT_EQ(exchangedifference(1, 1.00005, 1), 0);
    EXPECT_NEAR(exchangedifference(1, 1.0001, 1), 0.0001, 1e-12);
    EXPECT_NEAR(exchangedifference(1, 1, 1.0001), -0.0001, 1e-12);
}

TEST(PaymentEntry, APaymentAtFactorOnePostsNoExchangeDifferenceWhateverTheInvoicesRates)
{
    // an invoice booked at 15000 paid at factor 1: 100 in, 100 off the party
    topeninvoices open{invoice("A", 100)};
    // Taken at its own rate, this invoice would bring a difference of 100 x (15000 - 1). With the
    // payment at factor 1 the party is credited the plain 100 and no line on 42.004 may appear.
    open[0].ratedefault = 15000;
    tpayment p;
    p.ratedefault = p.rateused = 1;
    p.lines = {{L("A"), 100}};
    tpaymentaccounts acc;
    acc.party = L("12.001");
    acc.payment = L("11.001");
    acc.exchange = L("42.004");
    acc.paymentfound = true;
    const tpaymentposting posting = postpayment(receivablepayments, p, acc, open);
    std::vector<std::string> lines;
    for (const tjournalline &l : posting.journal.lines())
        lines.push_back(s(l.accountid) + " " + std::to_string(int(l.debit)) + " " + std::to_string(int(l.credit)));
    EXPECT_EQ(lines, (std::vector<std::string>{"11.001 100 0", "12.001 0 100"}));
}

// Amounts below 1 are posted like any other: a line of 0.5 with 0.25 off
// paid at once, and one of a giro not cleared yet (only its discount); a
// payment without a time of day is dated at midnight.
TEST(PaymentEntry, ALineAndADiscountBelowOneArePostedAndAPaymentWithoutATimeIsDatedAtMidnight)
{
    const topeninvoices open{invoice("A", 2)};
    tpaymentaccounts acc;
    acc.party = L("12.001");
    acc.payment = L("11.001");
    acc.cashdisc = L("41.002");
    acc.exchange = L("42.004");
    acc.paymentfound = true;
    const auto journal = [](const tpaymentposting &posting) {
        std::vector<std::string> lines;
        for (const tjournalline &l : posting.journal.lines())
            lines.push_back(s(l.accountid) + " " + std::to_string(l.debit) + " " + std::to_string(l.credit));
        return lines;
    };
    tpayment p;
    p.ratedefault = p.rateused = 1;
    // The line pays 0.5, of which 0.25 is discount, 12.5 % of the invoice's gross 2. The money
    // account gets 0.5 - 0.25 = 0.25, the discount account 0.25, and the party is cleared of the
    // full 0.5.
    p.lines = {{L("A"), 0.5, 12.5, 0.25}};
    EXPECT_EQ(journal(postpayment(receivablepayments, p, acc, open)),
              (std::vector<std::string>{"11.001 0.250000 0.000000", "12.001 0.000000 0.500000",
                                        "41.002 0.250000 0.000000"}));
    // at twice the company's rate: each amount twice (the invoice at it too)
    p.ratedefault = 2;
    // The invoice is moved to rate 2 together with the payment. Left at 1 it would add a line for
    // the exchange difference and hide what is checked here, the plain doubling.
    topeninvoices twice = open;
    twice[0].ratedefault = 2;
    EXPECT_EQ(journal(postpayment(receivablepayments, p, acc, twice)),
              (std::vector<std::string>{"11.001 0.500000 0.000000", "12.001 0.000000 1.000000",
                                        "41.002 0.500000 0.000000"}));
    p.ratedefault = 1;
    // Not accepted means that the money has not come in yet: no line on 11.001, the party is
    // cleared of the discount alone, and the remaining 0.25 is kept as a giro to be executed
    // later.
    p.accepted = false;
    const tpaymentposting giro = postpayment(receivablepayments, p, acc, open);
    EXPECT_EQ(journal(giro), (std::vector<std::string>{"12.001 0.000000 0.250000", "41.002 0.250000 0.000000"}));
    ASSERT_EQ(giro.giros.size(), 1u);
    EXPECT_DOUBLE_EQ(giro.giros[0].amount, 0.25);
    // a giro's discount at twice the rate is posted twice over; the giro
    // itself stays in the payment's currency
    p.ratedefault = 2;
    const tpaymentposting twicegiro = postpayment(receivablepayments, p, acc, twice);
    EXPECT_EQ(journal(twicegiro), (std::vector<std::string>{"12.001 0.000000 0.500000", "41.002 0.500000 0.000000"}));
    ASSERT_EQ(twicegiro.giros.size(), 1u);
    EXPECT_DOUBLE_EQ(twicegiro.giros[0].amount, 0.25);
    p.ratedefault = 1;

    p.date = QDate(2026, 3, 4);
    EXPECT_EQ(p.moment(), QDateTime(QDate(2026, 3, 4), QTime(0, 0)));
    // The 600 milliseconds are dropped, so the moment has whole seconds.
    p.time = QTime(9, 8, 7, 600);
    EXPECT_EQ(p.moment(), QDateTime(QDate(2026, 3, 4), QTime(9, 8, 7)));
}

// The four document rows name what exists: their counter, audit code and
// window, their rights, and their caption in both language sources.
TEST(PaymentRows, EachRowNamesItsCounterAuditRightsAndCaption)
{
    // A file that cannot be opened reads as an empty text, and the contains checks below then
    // fail.
    auto read = [](const char *rel) {
        QFile f(zomreltest::sourcePath(rel));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    const QString rights = read("/data/db/parts/rights.sql");
    const QString english = read("/app/lang/english-standard.txt"), indonesian = read("/app/lang/Indonesia.txt");
    for (const tdocmode *m : {&receivablepaymentmode, &payablepaymentmode, &receivableadjustmode, &payableadjustmode}) {
        SCOPED_TRACE(m->kind);
        EXPECT_NE(documentkind(L(m->countercolumn)), nullptr);
        EXPECT_NE(findLogKind(m->logcode), nullptr);
        EXPECT_TRUE(documentLogWindows().contains(L(m->logwindow)));
        ASSERT_NE(m->make, nullptr);
        // The right is looked for with its opening bracket and quotes, as the first value of an
        // inserted row, so an id mentioned in some other place of the script does not count.
        for (const char *item : {m->rights.editsaved, m->rights.autonumber, m->rights.redesign, m->rights.exportfile,
                                 m->rights.print, m->rights.preview})
            EXPECT_TRUE(rights.contains(QStringLiteral("('") + docmoderight(*m, item) + u'\'')) << item;
        // The line break before the key and the equals sign behind it make sure that the whole key
        // is found and not a part of a longer one.
        for (const QString *lang : {&english, &indonesian})
            EXPECT_TRUE(lang->contains(u'\n' + L(m->captionkey) + u'=')) << m->captionkey;
    }
    // The audit rows store these numbers, so they are fixed here; a changed code would part new
    // audit rows from those already written.
    EXPECT_EQ(receivablepaymentmode.logcode, 12);
    EXPECT_EQ(payablepaymentmode.logcode, 6);
    EXPECT_EQ(receivableadjustmode.logcode, 13);
    EXPECT_EQ(payableadjustmode.logcode, 7);
}

// The two sides on one fixture: the sales words are turned into the
// purchase words on the payable side.
struct Side {
    const char *name;
    const tpaymentside *side;
};

// Runs each test twice, once per side. The tests write their SQL in the words of the sales side;
// exec(), value() and count() pass it through words(), whereas raw() takes it as it stands. Giros
// and Adjustments derive from this class and use the same customers, helpers and connection.
class Payments : public ztest::CompanyDbTest, public ::testing::WithParamInterface<Side> {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        ztest::opencompany(conn, dbname());
        trans = std::make_unique<kit::SqlTransaction>(&conn);
        // the fixture's own rows skip the account keys they do not need
        raw().exec("set foreign_key_checks=0");
        // C1 and C2 exist on both sides under the same ids, so a test can name a party without
        // asking which side it runs on. The suppliers have an insert of their own because they
        // carry other accounts and one column more.
        exec("insert into customer (id,name,isactive,receivableacc,downpaymentacc) values "
             "('C1','Toko Maju',1,'12.001','21.003'),('C2','Toko Baru',1,'12.001','21.003')");
        raw().exec("insert into supplier (id,name,isactive,payableacc,downpaymentacc,rewardacc) values "
                   "('C1','Pabrik',1,'21.002','14.002','42.003'),('C2','Gudang',1,'21.002','14.002','42.003')");
    }
    void TearDown() override
    {
        // The transaction was given a pointer to the connection, so it goes first.
        trans.reset();
        conn.close();
        CompanyDbTest::TearDown();
    }
    const tpaymentside &side() const { return *GetParam().side; }
    bool receivable() const { return side().receivable; }
    // Plain text replacement, so it changes values inside quotes as well as names. On the payable
    // side "select paidinfullref from sales where salesid='INV1'" becomes "select paidinfullref
    // from purchase where purchaseid='INV1'". The general word "sales" comes last and also catches
    // compounds such as salesdetail and salestax. Names that are not listed, such as
    // receivableadjust, pass unchanged, and a test has to choose them by side itself.
    std::string words(const std::string &sql) const
    {
        if (receivable())
            return sql;
        std::string out = std::regex_replace(sql, std::regex("billto"), "supplierid");
        out = std::regex_replace(out, std::regex("salespayments"), "purchasepayments");
        out = std::regex_replace(out, std::regex("customergiro"), "suppliergiro");
        out = std::regex_replace(out, std::regex("customerdp"), "supplierdp");
        out = std::regex_replace(out, std::regex("customergroup"), "suppliergroup");
        out = std::regex_replace(out, std::regex("update customer "), "update supplier ");
        out = std::regex_replace(out, std::regex("customerid"), "supplierid");
        out = std::regex_replace(out, std::regex("receivablepayment"), "payablepayment");
        return std::regex_replace(out, std::regex("sales"), "purchase");
    }
    void exec(const std::string &sql)
    {
        // The fixture fills customer and supplier with separate statements, so an insert into
        // customer goes through untouched on both sides. The test is for the beginning of the
        // statement only.
        if (sql.rfind("insert into customer ", 0) == 0) {
            raw().exec(sql);
            return;
        }
        raw().exec(words(sql));
    }
    std::string value(const std::string &sql) { return raw().value(words(sql)); }
    // The count comes back as text, hence the comparisons with "1" or "2". The default condition 1
    // is true for every row and counts the whole table.
    std::string count(const std::string &table, const std::string &where = "1")
    {
        return value("select count(*) from " + table + " where " + where);
    }
    // An invoice of `party` of one line worth `amount`.
    void invoice(const char *id, const char *party, double amount, const char *date = "2026-03-01 08:00:00",
                 double ratedefault = 1, double rateused = 1, int earlydays = 0, double earlypercent = 0)
    {
        // Writes the header and one line of quantity 1 at price amount without discount or tax, so
        // the invoice is worth exactly amount. %.17g prints a double with enough digits to read
        // back as the same value. The currency is IDR; a test of another currency updates the row
        // afterwards.
        char sql[1024];
        std::snprintf(sql, sizeof sql,
                      "insert into sales (salesid,salesidref,kind,billto,salesdate,salestime,currtrans,ratedefault,"
                      "rateused,earlydiscdays,earlydiscvalue,duedays) values ('%s','%s',0,'%s',date('%s'),"
                      "time('%s'),'IDR',%.17g,%.17g,%d,%.17g,30)",
                      id, id, party, date, date, ratedefault, rateused, earlydays, earlypercent);
        exec(sql);
        std::snprintf(sql, sizeof sql,
                      "insert into salesdetail (salesid,salesidref,transdate,salesqty,returnqty,price,valuedisc,"
                      "salestax,returntax) values ('%s','%s','%s',1,0,%.17g,0,0,0)",
                      id, id, date, amount);
        exec(sql);
    }
    tpaymentcontext context(std::map<QString, bool> rights = {}, const char *user = "tester")
    {
        tpaymentcontext c;
        c.userid = L(user);
        // The rights are copied into the lambda, so unlike a shared map they are fixed when the
        // context is made. An unlisted id gives an empty QVariant.
        c.right = [rights](const QString &id) {
            const auto it = rights.find(id);
            return it == rights.end() ? QVariant() : QVariant(it->second);
        };
        // Two decimals, which is why refusals and audit texts below read "INV1: 200.00" and
        // "300.00".
        c.formatreal = [](double v) { return QString::number(v, 'f', 2); };
        return c;
    }
    // An accepted payment of type 1 in the home currency unless the test changes it. The dates are
    // fixed because the paid-in-full marks are compared with 2026-03-05.
    tpayment payment(const char *id, const char *party, std::vector<tpaymentline> lines, int type = 1)
    {
        tpayment p;
        p.transid = L(id);
        p.party = L(party);
        p.division = QStringLiteral("HO");
        p.date = QDate(2026, 3, 5);
        p.time = QTime(10, 0);
        p.currtrans = QStringLiteral("IDR");
        p.ratedefault = p.rateused = 1;
        p.paymenttype = type;
        p.lines = std::move(lines);
        // The amount follows from the lines given here. A test that alters the lines later has to
        // set it again itself.
        p.amount = paymenttotals(p.lines, 0).real;
        return p;
    }
    // A template because payment, giro and adjustment books are all asked in the same way;
    // result() is all it needs of them.
    template <class Book>
    std::string why(const Book &b) { return s(b.result().keys.join(u',')) + " " + s(b.result().detail); }
    // Journal lines as "account D debit C credit".
    std::vector<std::string> journal(const std::string &jtid)
    {
        // Sorted by account, so the expected lists do not depend on the order of writing.
        // Multiplying by 1e0 turns the rounded decimal into a double, which prints 600 and not
        // 600.0000.
        return raw().column("select concat(accountid,' D ',round(debit,4)*1e0,' C ',round(credit,4)*1e0) from "
                            "journaltrans where jtid='" + jtid + "' order by accountid");
    }
    // The payment's account of the money for this side.
    std::string partyacc() const { return receivable() ? "12.001" : "21.002"; }

    kit::tmysqlconnection conn;
    std::unique_ptr<kit::SqlTransaction> trans;
};

TEST_P(Payments, ASavedPaymentSettlesItsInvoicesAndPostsABalancedJournal)
{
    invoice("INV1", "C1", 300);
    invoice("INV2", "C1", 500, "2026-03-02 08:00:00");
    tpaymentbook book(side(), conn, *trans, context());
    // Reads the open invoices as the entry does, and allocate then splits 600 into 300 for INV1
    // and 300 of the 500 of INV2.
    const topeninvoices open = openinvoices(side(), conn, L("C1"), {}, {}, 1, L("IDR"));
    ASSERT_EQ(open.size(), 2u);
    std::vector<tpaymentline> lines;
    allocate(600, open, lines);
    tpayment p = payment("PAY1", "C1", lines);
    // The second argument tells a new payment (false) from an edit of a saved one (true). The same
    // number with false is refused once it exists.
    ASSERT_TRUE(book.save(p, false)) << why(book);
    EXPECT_TRUE(balancedentry(raw(), "PAY1"));
    const std::string money = receivable() ? "11.001" : "11.001";
    if (receivable())
        EXPECT_EQ(journal("PAY1"), (std::vector<std::string>{"11.001 D 600 C 0", "12.001 D 0 C 600"}));
    else
        EXPECT_EQ(journal("PAY1"), (std::vector<std::string>{"11.001 D 0 C 600", "21.002 D 600 C 0"}));
    // The mark names the payment that settled the invoice. INV2 keeps 200 open and gets none.
    EXPECT_EQ(value("select paidinfullref from sales where salesid='INV1'"), "PAY1");
    EXPECT_EQ(value("select paidinfull from sales where salesid='INV2'"), "0");
    EXPECT_EQ(count("salespayments", "salesid='PAY1' and accepted=1 and kind=1"), "2");
    EXPECT_EQ(count("receivablepayment", "transid='PAY1' and accepteddate='2026-03-05'"), "1");
    // what is left of INV2 is what the next payment sees
    const topeninvoices after = openinvoices(side(), conn, L("C1"), {}, {}, 1, L("IDR"));
    // INV1 is off the list now that it is settled, and INV2 shows 500 - 300 = 200.
    ASSERT_EQ(after.size(), 1u);
    EXPECT_DOUBLE_EQ(after[0].balance, 200);
}

TEST_P(Payments, APaymentLeavingATenThousandthOpenPaysTheInvoiceInFull)
{
    struct Case {
        double left;
        bool paid;
    } cases[] = {{0.00005, true}, {0.01, false}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.left);
        // Earlier rounds stay in the database, so each one takes new numbers.
        const std::string inv = "INV" + std::to_string(++n), pay = "PAY" + std::to_string(n);
        invoice(inv.c_str(), "C1", 100);
        tpaymentbook book(side(), conn, *trans, context());
        ASSERT_TRUE(book.save(payment(pay.c_str(), "C1", {{L(inv.c_str()), 100 - c.left}}), false)) << why(book);
        EXPECT_EQ(value("select paidinfull from sales where salesid='" + inv + "'"), c.paid ? "1" : "0");
        if (c.paid)
            EXPECT_EQ(value("select concat(paidinfulldate,' ',paidinfullref) from sales where salesid='" + inv + "'"),
                      "2026-03-05 " + pay);
    }
}

TEST_P(Payments, DiscountsGirosDownPaymentsAndForeignRatesPostTheirOwnRows)
{
    invoice("INV1", "C1", 1000);
    invoice("INV2", "C1", 400);
    // a payment not accepted yet: giro rows of the amount less the discount,
    // only the discounts posted, no mark
    {
        tpaymentbook book(side(), conn, *trans, context());
        // INV1 is paid with 1000 at a discount of 20, so its giro is 980; INV2 has no discount and
        // its giro is the full 400. The journal holds the 20 alone, because no money has moved
        // yet.
        tpayment p = payment("GIRO1", "C1", {{L("INV1"), 1000, 2, 20}, {L("INV2"), 400}}, 4);
        p.accepted = false;
        p.duedate = QDate(2026, 4, 1);
        ASSERT_TRUE(book.save(p, false)) << why(book);
        const std::string amount = receivable() ? "giroin" : "giroout";
        EXPECT_EQ(raw().column(words("select concat(transidref,' ',round(" + amount +
                                     ",2)*1e0,' ',accepted,' ',kind) from customergiro where transid='GIRO1' "
                                     "order by transidref")),
                  (std::vector<std::string>{"INV1 980 0 1", "INV2 400 0 1"}));
        EXPECT_TRUE(balancedentry(raw(), "GIRO1"));
        if (receivable())
            EXPECT_EQ(journal("GIRO1"), (std::vector<std::string>{"12.001 D 0 C 20", "41.002 D 20 C 0"}));
        else
            EXPECT_EQ(journal("GIRO1"), (std::vector<std::string>{"21.002 D 20 C 0", "41.002 D 0 C 20"}));
        EXPECT_EQ(count("sales", "paidinfull=1"), "0");
        EXPECT_EQ(count("salespayments", "salesid='GIRO1' and accepted=0"), "2");
        // the giro counts only once it is accepted: both stay open
        EXPECT_EQ(openinvoices(side(), conn, L("C1"), {}, {}, 1, L("IDR")).size(), 2u);
    }
    // a down payment used over two lines: one use row of the whole amount
    {
        invoice("INV3", "C2", 300);
        invoice("INV4", "C2", 200);
        tpaymentbook book(side(), conn, *trans, context());
        // Type 5 pays out of the party's down payment. The two lines, 300 + 200, become a single
        // use row of 500, and the journal takes the 500 from the down payment account instead of a
        // cash account: a debit on the receivable side, a credit on the payable side.
        ASSERT_TRUE(book.save(payment("DP1", "C2", {{L("INV3"), 300}, {L("INV4"), 200}}, 5), false)) << why(book);
        EXPECT_EQ(raw().column(words("select concat(kind,' ',round(debit,2)*1e0,' ',round(credit,2)*1e0) from customerdp "
                                     "where id='DP1'")),
                  (std::vector<std::string>{"2 0 500"}));
        EXPECT_TRUE(balancedentry(raw(), "DP1"));
        const std::string dpacc = receivable() ? "21.003" : "14.002";
        EXPECT_EQ(value("select round(" + std::string(receivable() ? "debit" : "credit") +
                        ",2)*1e0 from journaltrans where jtid='DP1' and accountid='" + dpacc + "'"),
                  "500");
    }
}

// The party is cleared at the rates the invoices were booked at, 10 x 15000 + 10 x 14000 = 290000,
// while the money counts at the payment's rate, 20 x 15000 = 300000. The 10000 between them goes
// to the exchange account, which keeps the entry balanced. The marks follow the amounts in
// dollars, so both invoices are settled in spite of the difference.
TEST_P(Payments, AForeignPaymentPostsAtItsRateAndTheExchangeDifferenceOnTheDivisionsAccount)
{
    // invoices booked at 15000 and 14000 the dollar, paid at 15000
    invoice("INV1", "C1", 10, "2026-03-01 08:00:00", 15000, 1);
    invoice("INV2", "C1", 10, "2026-03-02 08:00:00", 14000, 1);
    // The helper writes the invoices in IDR; they have to match the payment's currency before it
    // is saved.
    exec("update sales set currtrans='USD'");
    tpaymentbook book(side(), conn, *trans, context());
    tpayment p = payment("USD1", "C1", {{L("INV1"), 10}, {L("INV2"), 10}});
    p.currtrans = QStringLiteral("USD");
    p.ratedefault = 15000;
    p.rateused = 1;
    ASSERT_TRUE(book.save(p, false)) << why(book);
    EXPECT_TRUE(balancedentry(raw(), "USD1"));
    // money 20 x 15000; INV2's difference 10 x (14000 - 15000) on 42.004
    if (receivable())
        EXPECT_EQ(journal("USD1"),
                  (std::vector<std::string>{"11.001 D 300000 C 0", "12.001 D 0 C 290000", "42.004 D 0 C 10000"}));
    else
        EXPECT_EQ(journal("USD1"),
                  (std::vector<std::string>{"11.001 D 0 C 300000", "21.002 D 290000 C 0", "42.004 D 10000 C 0"}));
    EXPECT_EQ(count("sales", "paidinfull=1"), "2");
}

TEST_P(Payments, BadInputIsRefusedWithNothingSaved)
{
    invoice("INV1", "C1", 300);
    invoice("INV9", "C2", 300);
    {
        tpaymentbook book(side(), conn, *trans, context());
        // Lays the ground for two of the cases: PAY0 becomes a used number, and INV1 is left with
        // 300 - 100 = 200 open, the figure that the refusal of 250 must name.
        ASSERT_TRUE(book.save(payment("PAY0", "C1", {{L("INV1"), 100}}), false));
    }
    // Each case breaks one rule and gives the key and detail of its refusal. The line of 0 also
    // sets the amount to 1, as the payment would otherwise be refused for its own amount, without
    // naming the invoice.
    struct Case {
        const char *name;
        tpayment p;
        const char *key;
        const char *detail;
    } cases[] = {
        {"amount 0", payment("PAY1", "C1", {}), "str_invalidnumber", ""},
        {"line of 0", [&] { auto p = payment("PAY1", "C1", {{L("INV1"), 0}}); p.amount = 1; return p; }(),
         "str_invalidnumber", "INV1"},
        {"a discount below 0", payment("PAY1", "C1", {{L("INV1"), 100, 0, -5}}), "str_invalidnumber", "INV1"},
        {"a discount above its line", payment("PAY1", "C1", {{L("INV1"), 100, 0, 120}}), "str_invalidnumber", "INV1"},
        {"another party's invoice", payment("PAY1", "C1", {{L("INV9"), 100}}), "str_invoicenotopen", "INV9"},
        {"unknown payment type", payment("PAY1", "C1", {{L("INV1"), 100}}, 77), "str_paymenttype", "77"},
        {"a number already used", payment("PAY0", "C1", {{L("INV1"), 100}}), "str_transidexists", "PAY0"},
        {"an invoice twice", payment("PAY1", "C1", {{L("INV1"), 100}, {L("INV1"), 50}}), "str_duplicatekey", "INV1"},
        {"more than is left", payment("PAY1", "C1", {{L("INV1"), 250}}), "str_paymentexceeds", "INV1: 200.00"},
        {"no party", payment("PAY1", "", {{L("INV1"), 100}}), receivable() ? "str_customer" : "str_supplier", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tpaymentbook book(side(), conn, *trans, context());
        EXPECT_FALSE(book.save(c.p, false));
        EXPECT_EQ(s(book.result().key()), c.key);
        EXPECT_EQ(s(book.result().detail), c.detail);
        // The counts are those PAY0 left behind: one header, one line and two journal lines. Any
        // more would mean that a refused save had written something.
        EXPECT_EQ(count("receivablepayment"), "1");
        EXPECT_EQ(count("salespayments"), "1");
        EXPECT_EQ(count("journaltrans"), "2");
    }
}

TEST_P(Payments, EditingReplacesThePostingsAndALineTakenOutLosesItsMarkWithTheSave)
{
    invoice("INV1", "C1", 300);
    invoice("INV2", "C1", 500);
    tpaymentbook book(side(), conn, *trans, context());
    ASSERT_TRUE(book.save(payment("PAY1", "C1", {{L("INV1"), 300}, {L("INV2"), 500}}), false)) << why(book);
    EXPECT_EQ(count("sales", "paidinfull=1"), "2");
    tpayment p;
    ASSERT_TRUE(book.load(L("PAY1"), p));
    ASSERT_EQ(p.lines.size(), 2u);
    // The loaded lines keep their order, so the first one is INV1 and INV2 moves to index 0.
    p.lines.erase(p.lines.begin()); // INV1 goes
    p.lines[0].debit = 400;         // INV2 no longer in full
    p.amount = 400;
    ASSERT_TRUE(book.save(p, true)) << why(book);
    // Both marks go, for different reasons: INV1 is no longer on the payment, and INV2 gets 400 of
    // its 500.
    EXPECT_EQ(count("sales", "paidinfull=1"), "0");
    EXPECT_EQ(count("salespayments", "salesid='PAY1'"), "1");
    EXPECT_TRUE(balancedentry(raw(), "PAY1"));
    // 400 and not 800 + 400: the first posting is replaced and not added to.
    EXPECT_EQ(value("select round(sum(debit),2)*1e0 from journaltrans where jtid='PAY1'"), "400");
    EXPECT_EQ(value("select concat(usercreate,'/',useredit) from receivablepayment where transid='PAY1'"), "tester/tester");
}

// A payment edited or deleted after a later one completed an invoice it
// paid part of: the later payment's mark goes when the invoice is owed
// again without it, and stays when a credit since then leaves nothing owed
// (the others pay all of it).
TEST_P(Payments, ALaterPaymentsMarkGoesWithTheEditOrDeleteOfAnEarlierOneOnlyWhenTheInvoiceIsOwedAgain)
{
    // PA pays 100 of the 300 and PB the remaining 200, which puts PB's number on the invoice.
    // Without PA's share 100 is owed again and the mark has to go. After a credit of 100 the
    // invoice is worth 200, PB alone covers it and the mark stays.
    struct Case {
        bool edit;
        double credit; // lowering the invoice after both payments
        const char *mark;
    } cases[] = {{true, 0, "0:"}, {true, 100, "1:PB"}, {false, 0, "0:"}, {false, 100, "1:PB"}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.edit ? "edited" : "deleted") + ", credit " + std::to_string(c.credit));
        const std::string k = std::to_string(++n);
        const std::string inv = "INVA" + k, other = "INVB" + k, pa = "PA" + k, pb = "PB" + k;
        invoice(inv.c_str(), "C1", 300);
        invoice(other.c_str(), "C1", 500);
        tpaymentbook book(side(), conn, *trans, context({{paymentrightid(side(), paymentright::deleteown), true}}));
        // The second line, 50 on the other invoice, leaves the payment with something to save once
        // the first line is taken off.
        ASSERT_TRUE(book.save(payment(pa.c_str(), "C1", {{L(inv.c_str()), 100}, {L(other.c_str()), 50}}), false))
            << why(book);
        ASSERT_TRUE(book.save(payment(pb.c_str(), "C1", {{L(inv.c_str()), 200}}), false)) << why(book);
        const std::string mark = "select concat(paidinfull,':',paidinfullref) from sales where salesid='" + inv + "'";
        ASSERT_EQ(value(mark), "1:" + pb);
        if (c.credit > 0)
            exec("insert into salesexpensesdetail (salesid,salesidref,transdate,kind,credit) values ('CR" + k +
                 "','" + inv + "','2026-03-06 09:00:00',1," + std::to_string(c.credit) + ")");
        if (c.edit) {
            tpayment p;
            ASSERT_TRUE(book.load(L(pa.c_str()), p));
            p.lines.erase(p.lines.begin()); // the invoice taken off the payment
            p.amount = 50;
            ASSERT_TRUE(book.save(p, true)) << why(book);
        } else {
            // The texts are the values for the audit row: two lines, the payment of 150 and the
            // real payment of 150. They are given by the caller in the book's number format.
            ASSERT_TRUE(book.remove(L(pa.c_str()), {L("2"), L("150.00"), L("150.00")})) << why(book);
        }
        // The case tells by its beginning only whether the mark stays; the full number differs in
        // each round and is put together here.
        const std::string expected = std::string(c.mark) == "0:" ? "0:" : "1:" + pb;
        EXPECT_EQ(value(mark), expected);
        // 50 of 500 never settles this invoice, so a mark here would mean that the save or delete
        // had touched the wrong one.
        EXPECT_EQ(value("select paidinfull from sales where salesid='" + other + "'"), "0");
    }
}

TEST_P(Payments, ADeleteNeedsItsRightAndTakesEverythingThePaymentWrote)
{
    invoice("INV1", "C1", 300);
    invoice("INV2", "C1", 500);
    {
        tpaymentbook book(side(), conn, *trans, context());
        // Type 5 writes a down payment row and the giro payment below writes giro rows, so
        // together the two fill all the tables that the delete has to clear.
        ASSERT_TRUE(book.save(payment("PAY1", "C1", {{L("INV1"), 300}}, 5), false)) << why(book);
        tpayment g = payment("GIRO1", "C1", {{L("INV2"), 500}}, 4);
        g.accepted = false;
        ASSERT_TRUE(book.save(g, false)) << why(book);
    }
    const QString own = paymentrightid(side(), paymentright::deleteown);
    {
        tpaymentbook book(side(), conn, *trans, context());
        EXPECT_FALSE(book.remove(L("PAY1"), {L("1"), L("300.00"), L("300.00")}));
        EXPECT_EQ(s(book.result().key()), "str_noauthority");
        // The refusal names the right that is lacking, so the caller can ask someone who has it.
        // Nothing has been deleted at this point.
        EXPECT_EQ(s(book.result().detail), s(own));
        EXPECT_EQ(count("salespayments"), "2");
    }
    tpaymentbook book(side(), conn, *trans, context({{own, true}}));
    ASSERT_TRUE(book.remove(L("PAY1"), {L("1"), L("300.00"), L("300.00")})) << why(book);
    ASSERT_TRUE(book.remove(L("GIRO1"), {L("1"), L("500.00"), L("500.00")}, /*approved=*/true)) << why(book);
    EXPECT_EQ(count("receivablepayment"), "0");
    EXPECT_EQ(count("salespayments"), "0");
    EXPECT_EQ(count("customerdp"), "0");
    EXPECT_EQ(count("customergiro"), "0");
    EXPECT_EQ(count("journaltrans"), "0");
    EXPECT_EQ(count("sales", "paidinfull=1"), "0");
    // The oldest audit row belongs to PAY1. Its text is made from the values handed to remove, not
    // read back from the deleted rows.
    EXPECT_EQ(raw().value("select concat(fromtransaction,' ',summary) from logtransactions order by id limit 1"),
              std::to_string(side().logcode) + " DELETE TRANSACTION => ID:PAY1; ITEM:1; PAYMENT:300.00; REAL PAYMENT:300.00");
}

TEST_P(Payments, ASaveOrDeleteFailingAtAnyStepLeavesNothingBehind)
{
    invoice("INV1", "C1", 300);
    // The names by which the book reports its progress to savestep. The same six are reported by a
    // save and by a delete, and an exception thrown in the hook acts like a database error at that
    // point.
    const char *steps[] = {"lock", "checks", "lines", "journal", "marks", "commit"};
    for (const char *failat : steps) {
        SCOPED_TRACE(failat);
        tpaymentbook book(side(), conn, *trans, context());
        book.savestep = [failat](const char *step) {
            if (std::string(step) == failat)
                throw kit::DatabaseError(QStringLiteral("failed at ") + L(step));
        };
        // The same number is saved in each round: a header left by an earlier one would bring
        // str_transidexists in place of str_rollbackmsg.
        EXPECT_FALSE(book.save(payment("PAY1", "C1", {{L("INV1"), 300}}), false));
        EXPECT_EQ(s(book.result().key()), "str_rollbackmsg");
        EXPECT_EQ(count("receivablepayment"), "0");
        EXPECT_EQ(count("salespayments"), "0");
        EXPECT_EQ(count("journaltrans"), "0");
        EXPECT_EQ(count("sales", "paidinfull=1"), "0");
    }
    // This save has no hook and succeeds. It gives the second loop a complete payment, which each
    // failed delete must leave whole.
    tpaymentbook saver(side(), conn, *trans, context());
    ASSERT_TRUE(saver.save(payment("PAY1", "C1", {{L("INV1"), 300}}), false));
    for (const char *failat : steps) {
        SCOPED_TRACE(std::string("delete ") + failat);
        tpaymentbook book(side(), conn, *trans, context({{paymentrightid(side(), paymentright::deleteown), true}}));
        book.savestep = [failat](const char *step) {
            if (std::string(step) == failat)
                throw kit::DatabaseError(QStringLiteral("failed at ") + L(step));
        };
        EXPECT_FALSE(book.remove(L("PAY1"), {L("1"), L("300.00"), L("300.00")}));
        EXPECT_EQ(count("receivablepayment"), "1");
        EXPECT_EQ(count("salespayments"), "1");
        EXPECT_EQ(count("journaltrans"), "2");
        EXPECT_EQ(count("sales", "paidinfull=1"), "1");
        // The audit row is written in the same transaction as the delete, so it goes back with it.
        EXPECT_EQ(raw().value("select count(*) from logtransactions"), "0");
    }
}

TEST_P(Payments, TheCollectiveEntryAllocatesANumberedPaymentAndTellsAFailure)
{
    invoice("INV1", "C1", 300);
    invoice("INV2", "C1", 200, "2026-03-02 08:00:00");
    invoice("INV3", "C1", 400, "2026-03-03 08:00:00");
    tpaymentbook book(side(), conn, *trans, context());
    QString number;
    // Does in one call what the first test did by hand: reads the open invoices, allocates 900
    // over them as 300, 200 and 400, draws a number from the division and saves.
    ASSERT_TRUE(book.addpayment(L("HO"), L("C1"), 900, 1, L("REF"), QDateTime(QDate(2026, 3, 9), QTime(9, 0)),
                                L("IDR"), &number))
        << why(book);
    EXPECT_EQ(s(number), receivable() ? "I/SP-000001" : "I/PP-000001");
    EXPECT_EQ(raw().column(words("select concat(salesidref,' ',round(debit,2)*1e0) from salespayments where salesid='" +
                                 s(number) + "' order by transid")),
              (std::vector<std::string>{"INV1 300", "INV2 200", "INV3 400"}));
    EXPECT_EQ(count("sales", "paidinfull=1"), "3");
    // nothing open: the save is refused, false comes back and the number goes back
    EXPECT_FALSE(book.addpayment(L("HO"), L("C1"), 900, 1, L("REF"), QDateTime(QDate(2026, 3, 9), QTime(9, 0)),
                                 L("IDR"), &number));
    // With nothing open the allocation gives no lines, and the payment is refused as one of amount
    // 0. The counter still reads 1, so the number drawn for this attempt has gone back.
    EXPECT_EQ(s(book.result().key()), "str_invalidnumber");
    EXPECT_EQ(raw().value(std::string("select ") + side().countercolumn + " from division where id='HO'"), "1");
}

// Rows of the down-payment table are the payment's own only by their kind: a
// down-payment document bearing the payment's number stays when the payment
// is saved again or deleted.
TEST_P(Payments, ADownPaymentDocumentOfTheSameNumberOutlivesThePaymentsDelete)
{
    invoice("INV1", "C1", 300);
    // Kind 0 here, where the use rows of a payment have kind 2. Both the second save and the
    // delete clear the payment's earlier rows; going by the number alone, either of them would
    // take this one too.
    exec("insert into customerdp (id,division,customerid,transdate,paymenttype,kind,debit,credit) values "
         "('PAY1','HO','C1','2026-03-01 08:00:00',5,0,100,0)");
    tpaymentbook book(side(), conn, *trans, context({{paymentrightid(side(), paymentright::deleteown), true}}));
    ASSERT_TRUE(book.save(payment("PAY1", "C1", {{L("INV1"), 100}}), false)) << why(book);
    ASSERT_TRUE(book.save(payment("PAY1", "C1", {{L("INV1"), 150}}), true)) << why(book);
    ASSERT_TRUE(book.remove(L("PAY1"), {L("1"), L("150.00"), L("150.00")})) << why(book);
    EXPECT_EQ(count("customerdp", "id='PAY1' and kind=0 and debit=100"), "1");
}

TEST_P(Payments, TwoStationsPayingOneInvoiceInFullAtOnceSaveOnlyOne)
{
    invoice("INV1", "C1", 300);
    // the first station has read and written, and waits to commit while the
    // second saves the same invoice
    tpaymentbook first(side(), conn, *trans, context());
    // Declared outside the hook, which starts it, so that it can be joined after the first save
    // has returned.
    std::thread second;
    bool secondsaved = true;
    std::string secondkey, seconddetail;
    // The hook runs on the saving thread just before the commit, when the first station has
    // written its rows and still holds its locks. This is the moment at which a second reader
    // could take the invoice for unpaid.
    first.savestep = [&](const char *step) {
        if (std::string(step) != "commit")
            return;
        second = std::thread([&] {
            // A connection of its own makes this a separate MySQL session, as another station
            // would be; on the shared one it would not have to wait for the locks.
            kit::tmysqlconnection other;
            ztest::opencompany(other, dbname());
            kit::SqlTransaction othertrans(&other);
            tpaymentbook book(side(), other, othertrans, context());
            secondsaved = book.save(payment("PAY2", "C1", {{L("INV1"), 300}}), false);
            secondkey = s(book.result().key());
            seconddetail = s(book.result().detail);
            other.close();
        });
        // Gives the second save time to arrive at the locked rows. If it takes longer it meets the
        // committed payment instead, and the outcome expected is the same.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    };
    ASSERT_TRUE(first.save(payment("PAY1", "C1", {{L("INV1"), 300}}), false)) << why(first);
    second.join();
    EXPECT_FALSE(secondsaved);
    EXPECT_EQ(secondkey, "str_paymentexceeds");
    // The second station sees 0.00 left and not 300.00: it reads the balance after it has waited
    // for the first, and not from before.
    EXPECT_EQ(seconddetail, "INV1: 0.00");
    EXPECT_EQ(count("salespayments"), "1");
    EXPECT_EQ(count("journaltrans", "jtid='PAY2'"), "0");
}

INSTANTIATE_TEST_SUITE_P(Sides, Payments,
                         ::testing::Values(Side{"receivable", &receivablepayments}, Side{"payable", &payablepayments}),
                         [](const auto &info) { return std::string(info.param.name); });

// Giros of the side: a payment not accepted yet, then its clearing.
class Giros : public Payments {
protected:
    // Chooses the giro side that belongs to the payment side of the test.
    const tgiroside &giroside() const { return receivable() ? customergiros : suppliergiros; }
    // The amount column of a giro in the side's usual direction: received from customers, given to
    // suppliers. The tests take the opposite column for a giro going back.
    std::string main() const { return receivable() ? "giroin" : "giroout"; }
    // The giro ids of a payment, in invoice order.
    std::vector<qint64> giros(const std::string &transid)
    {
        std::vector<qint64> ids;
        for (const std::string &id : raw().column(words("select id from customergiro where transid='" + transid +
                                                         "' order by transidref")))
            ids.push_back(std::stoll(id));
        return ids;
    }
    void giropayment(const char *id, std::vector<tpaymentline> lines)
    {
        // Saves a payment of type 4 that is not accepted, which leaves one open giro per invoice
        // line and no money posted. The tests then find the giros with giros().
        tpaymentbook book(side(), conn, *trans, context());
        tpayment p = payment(id, "C1", std::move(lines), 4);
        p.accepted = false;
        p.refpayment = QStringLiteral("BG-77");
        p.duedate = QDate(2026, 4, 1);
        ASSERT_TRUE(book.save(p, false)) << why(book);
    }
    // The counter that executions draw their journal numbers from. Reading it shows whether a
    // refused or failed execution used up a number.
    std::string counter() { return raw().value("select journalentryidno from division where id='HO'"); }
};

TEST_P(Giros, ExecutingAPaymentsGiroAcceptsItsRowsPostsAJournalAndPaysTheInvoices)
{
    invoice("INV1", "C1", 300);
    invoice("INV2", "C1", 500);
    giropayment("GP1", {{L("INV1"), 300}, {L("INV2"), 500}});
    const std::vector<qint64> ids = giros("GP1");
    ASSERT_EQ(ids.size(), 2u);
    tgirobook book(giroside(), conn, *trans, context());
    // Each giro is executed by itself and gets its own journal and number, even when one payment
    // made both. The last two arguments are the default rate and the rate used on the day of
    // execution.
    ASSERT_TRUE(book.execute(ids[0], QDate(2026, 4, 2), 1, 1)) << why(book);
    EXPECT_EQ(s(book.jtid()), "I/JE-000001");
    ASSERT_TRUE(book.execute(ids[1], QDate(2026, 4, 2), 1, 1)) << why(book);
    EXPECT_EQ(s(book.jtid()), "I/JE-000002");
    EXPECT_EQ(count("salespayments", "salesid='GP1' and accepted=1"), "2");
    EXPECT_EQ(count("receivablepayment", "transid='GP1' and accepted=1 and accepteddate='2026-04-02'"), "1");
    EXPECT_EQ(count("customergiro", "accepted=1 and jtid<>''"), "2");
    // The marks name the payment but carry the day of the execution, since the invoice was not
    // paid before the giro cleared.
    EXPECT_EQ(count("sales", "paidinfull=1 and paidinfullref='GP1' and paidinfulldate='2026-04-02'"), "2");
    EXPECT_TRUE(balancedentry(raw(), "I/JE-000001"));
    if (receivable())
        EXPECT_EQ(journal("I/JE-000002"), (std::vector<std::string>{"11.002 D 500 C 0", "12.001 D 0 C 500"}));
    else
        EXPECT_EQ(journal("I/JE-000002"), (std::vector<std::string>{"11.002 D 0 C 500", "21.002 D 500 C 0"}));
    // a second execution is refused
    EXPECT_FALSE(book.execute(ids[0], QDate(2026, 4, 3), 1, 1));
    // The giro is accepted already, so the book reports it as changed and writes nothing; the four
    // journal lines are the two of each execution.
    EXPECT_EQ(s(book.result().key()), "str_girochanged");
    EXPECT_EQ(count("journaltrans", "jtid like 'I/JE%'"), "4");
}

TEST_P(Giros, CancelUndoesTheExecutionAndAnotherExecutionTakesANewNumber)
{
    invoice("INV1", "C1", 300);
    invoice("INV2", "C1", 500);
    giropayment("GP1", {{L("INV1"), 300}, {L("INV2"), 200}}); // INV2 only in part
    const std::vector<qint64> ids = giros("GP1");
    tgirobook book(giroside(), conn, *trans, context());
    for (qint64 id : ids)
        ASSERT_TRUE(book.execute(id, QDate(2026, 4, 2), 1, 1)) << why(book);
    // INV1 had its 300 in full. INV2 had 200 of 500, so the executed giro leaves it open.
    EXPECT_EQ(value("select group_concat(paidinfull order by salesid) from sales"), "1,0"); // a partial giro leaves it open
    // another payment pays the rest of INV2 in full; cancelling the giro of
    // INV1 opens INV1 again, not INV2
    {
        tpaymentbook pay(side(), conn, *trans, context());
        ASSERT_TRUE(pay.save(payment("PAY9", "C1", {{L("INV2"), 300}}), false)) << why(pay);
    }
    // The cancel has to tell the two invoices of GP1 apart: INV1 loses the mark it got through
    // this giro, while INV2, settled by PAY9 and the other giro, keeps its own.
    ASSERT_TRUE(book.cancel(ids[0])) << why(book);
    EXPECT_EQ(value("select group_concat(paidinfull order by salesid) from sales"), "0,1");
    EXPECT_EQ(count("journaltrans", "jtid='I/JE-000001'"), "0");
    // The giro row is as it was before the execution: not accepted, without journal number or
    // date. That is what lets it be executed again.
    EXPECT_EQ(count("customergiro", "id=" + std::to_string(ids[0]) + " and accepted=0 and jtid='' and accepteddate is null"), "1");
    EXPECT_EQ(count("salespayments", "salesid='GP1' and accepted=0"), "1");
    // One of the two giros is open again, and so the payment as a whole no longer counts as
    // accepted, though its other line still does.
    EXPECT_EQ(count("receivablepayment", "transid='GP1' and accepted=0"), "1");
    EXPECT_FALSE(book.cancel(ids[0]));
    EXPECT_EQ(s(book.result().key()), "str_girochanged");
    ASSERT_TRUE(book.execute(ids[0], QDate(2026, 4, 5), 1, 1)) << why(book);
    // The cancelled number 1 is not used again; the new execution draws the next one after 2.
    EXPECT_EQ(s(book.jtid()), "I/JE-000003");
    EXPECT_TRUE(balancedentry(raw(), "I/JE-000003"));
    EXPECT_EQ(value("select group_concat(paidinfull order by salesid) from sales"), "1,1");
}

TEST_P(Giros, APaymentWhoseGiroWasExecutedIsNeitherEditedNorDeletedUntilTheExecutionIsCancelled)
{
    invoice("INV1", "C1", 300);
    giropayment("GP1", {{L("INV1"), 300}});
    const qint64 id = giros("GP1")[0];
    tgirobook giro(giroside(), conn, *trans, context());
    ASSERT_TRUE(giro.execute(id, QDate(2026, 4, 2), 1, 1)) << why(giro);
    // the execution's journal: the bank against the party, 300 each
    const std::vector<std::string> executed =
        receivable() ? std::vector<std::string>{"11.002 D 300 C 0", "12.001 D 0 C 300"}
                     : std::vector<std::string>{"11.002 D 0 C 300", "21.002 D 300 C 0"};
    ASSERT_EQ(journal("I/JE-000001"), executed);
    const QString own = paymentrightid(side(), paymentright::deleteown);
    // The right to delete is granted, so the refusal below can come only from the executed giro.
    tpaymentbook book(side(), conn, *trans, context({{own, true}}));
    // a delete would leave the execution's journal without its payment
    EXPECT_FALSE(book.remove(L("GP1"), {L("1"), L("300.00"), L("300.00")}));
    EXPECT_EQ(s(book.result().key()), "str_giroexecuted");
    // an edit would post the payment a second time beside that journal
    tpayment p;
    // Loading is allowed while the giro is executed; it is the save that is refused, with a key of
    // its own that differs from the delete's.
    ASSERT_TRUE(book.load(L("GP1"), p));
    p.memoedit = QStringLiteral("again");
    EXPECT_FALSE(book.save(p, true));
    EXPECT_EQ(s(book.result().key()), "str_giroexecutedchange");
    EXPECT_EQ(journal("I/JE-000001"), executed);
    EXPECT_EQ(count("journaltrans", "jtid='GP1'"), "0");
    EXPECT_EQ(count("salespayments", "salesid='GP1' and accepted=1"), "1");
    EXPECT_EQ(count("customergiro", "transid='GP1' and accepted=1"), "1");
    EXPECT_EQ(count("sales", "paidinfull=1 and paidinfullref='GP1'"), "1");
    // The refused delete must not claim in the audit table that it happened.
    EXPECT_EQ(raw().value("select count(*) from logtransactions where summary like 'DELETE%'"), "0");
    // cancelled in the giro list, the payment goes with everything it wrote
    ASSERT_TRUE(giro.cancel(id)) << why(giro);
    ASSERT_TRUE(book.remove(L("GP1"), {L("1"), L("300.00"), L("300.00")})) << why(book);
    EXPECT_EQ(count("journaltrans"), "0");
    EXPECT_EQ(count("customergiro"), "0");
    EXPECT_EQ(count("salespayments"), "0");
    EXPECT_EQ(count("sales", "paidinfull=1"), "0");
}

TEST_P(Giros, ADocumentsGiroFindsItsRowWithinATenThousandthAndIsPostedPerDirectionAndKind)
{
    invoice("INV1", "C1", 0.3);
    invoice("INV2", "C1", 100);
    // a sales-payment row whose amount is 0.1 + 0.2, not 0.3
    exec("insert into salespayments (salesid,salesidref,transdate,debit,accepted,paymenttype,refpayment,kind) "
         "values ('INV1','INV1','2026-03-01',0.1+0.2,0,4,'BG-1',0)");
    exec("insert into customergiro (transid,transidref,customerid," + main() +
         ",paymenttype,paymentref,kind,division,currtrans) values ('INV1','INV1','C1',0.3,4,'BG-1',0,'HO','IDR'),"
         "('INV2','INV2','C1',100,4,'BG-2',0,'HO','IDR')");
    const std::vector<qint64> one = giros("INV1"), two = giros("INV2");
    tgirobook book(giroside(), conn, *trans, context());
    // The rates given at the execution are used and not those of the giro's row: 0.3 x 15000 =
    // 4500.
    ASSERT_TRUE(book.execute(one[0], QDate(2026, 4, 2), 15000, 1)) << why(book);
    EXPECT_EQ(count("salespayments", "salesid='INV1'"), "1"); // matched, not inserted again
    EXPECT_EQ(count("salespayments", "salesid='INV1' and accepted=1"), "1");
    // at the execution's rates
    EXPECT_EQ(value("select round(sum(debit),4)*1e0 from journaltrans where jtid='" + s(book.jtid()) + "'"), "4500");
    // no row for INV2: one accepted row of the giro's amount is written
    ASSERT_TRUE(book.execute(two[0], QDate(2026, 4, 2), 1, 1)) << why(book);
    EXPECT_EQ(count("salespayments", "salesid='INV2' and accepted=1 and abs(debit-100)<0.0001"), "1");
    EXPECT_EQ(count("sales", "paidinfull=1"), "2");
    // the other direction takes sales-payment lines only; a giro without an
    // amount is not posted: both refused, left open, no number drawn
    const std::string other = receivable() ? "giroout" : "giroin";
    exec("insert into customergiro (transid,transidref,customerid," + other +
         ",paymenttype,paymentref,kind,division) values ('GX','INV2','C1',50,4,'BG-3',1,'HO'),"
         "('GZ','INV2','C1',0,4,'BG-4',0,'HO')");
    // The counter is read before the two refusals and compared after them, so that a number drawn
    // and lost would show.
    const std::string before = counter();
    for (const char *id : {"GX", "GZ"}) {
        SCOPED_TRACE(id);
        const std::vector<qint64> g = giros(id);
        EXPECT_FALSE(book.execute(g[0], QDate(2026, 4, 2), 1, 1));
        EXPECT_EQ(s(book.result().key()), "str_girocannotpost");
        EXPECT_EQ(count("customergiro", "transid='" + std::string(id) + "' and accepted=0"), "1");
    }
    EXPECT_EQ(counter(), before);
}

TEST_P(Giros, AnExecutionOrCancelFailingAtAnyStepChangesNothingAndGivesItsNumberBack)
{
    invoice("INV1", "C1", 300);
    giropayment("GP1", {{L("INV1"), 300}});
    const qint64 id = giros("GP1")[0];
    // The giro book reports "rows" where the payment book reports "lines"; the other names are the
    // same.
    const char *steps[] = {"lock", "checks", "rows", "journal", "marks", "commit"};
    for (const char *failat : steps) {
        SCOPED_TRACE(failat);
        tgirobook book(giroside(), conn, *trans, context());
        book.savestep = [failat](const char *step) {
            if (std::string(step) == failat)
                throw kit::DatabaseError(QStringLiteral("failed at ") + L(step));
        };
        EXPECT_FALSE(book.execute(id, QDate(2026, 4, 2), 1, 1));
        EXPECT_EQ(s(book.result().key()), "str_rollbackmsg");
        // The number drawn for the failed execution is taken from the book as well as given back
        // to the counter, so a caller cannot show a journal that does not exist.
        EXPECT_TRUE(book.jtid().isEmpty());
        EXPECT_EQ(count("customergiro", "accepted=0 and jtid=''"), "1");
        EXPECT_EQ(count("salespayments", "accepted=1"), "0");
        EXPECT_EQ(count("journaltrans", "jtid like 'I/JE%'"), "0");
        EXPECT_EQ(count("sales", "paidinfull=1"), "0");
        EXPECT_EQ(counter(), "0");
        EXPECT_EQ(raw().value("select count(*) from logtransactions"), "0");
    }
    // The counter was back at 0 after each failure, so this first success takes I/JE-000001, the
    // number looked for in the cancel rounds.
    tgirobook done(giroside(), conn, *trans, context());
    ASSERT_TRUE(done.execute(id, QDate(2026, 4, 2), 1, 1)) << why(done);
    for (const char *failat : steps) {
        SCOPED_TRACE(std::string("cancel ") + failat);
        tgirobook book(giroside(), conn, *trans, context());
        book.savestep = [failat](const char *step) {
            if (std::string(step) == failat)
                throw kit::DatabaseError(QStringLiteral("failed at ") + L(step));
        };
        EXPECT_FALSE(book.cancel(id));
        // After a failed cancel the execution still stands in full: the giro with its number, both
        // journal lines and the mark.
        EXPECT_EQ(count("customergiro", "accepted=1 and jtid='I/JE-000001'"), "1");
        EXPECT_EQ(count("journaltrans", "jtid='I/JE-000001'"), "2");
        EXPECT_EQ(count("sales", "paidinfull=1"), "1");
    }
}

// A giro given back on a sales-payment line (the other way) books the money
// out against the party and never marks its invoice paid, however settled
// the invoice is; a rate used of 0 or below books the giro unconverted; and
// amounts below 1 keep their direction and their journal text.
TEST_P(Giros, TheOtherWayRatesOfZeroAndAmountsBelowOneArePostedAsTheGiroStands)
{
    const std::string other = receivable() ? "giroout" : "giroin";
    // The stream's default form writes 0.5, 40 and 1200 without trailing zeros, which matches what
    // MySQL prints for a double.
    const auto txt = [](double v) {
        std::ostringstream o;
        o << v;
        return o.str();
    };
    // The field main tells the side's usual direction from the way back, and posted is the amount
    // expected in the journal. It is the amount times the default rate divided by the rate used:
    // INVF gives 300 x 2 / 0.5 = 1200. A rate used of 0 or -2 cannot be divided by sensibly, so
    // INVD and INVE are posted at 300 and not at 300 x 15000.
    struct Case {
        const char *invoice;
        bool main;
        double amount, ratedefault, rateused, posted;
    } cases[] = {
        {"INVA", false, 40, 1, 1, 40},      // forty of an overpayment given back
        {"INVB", false, 0.5, 1, 1, 0.5},    // half of one given back
        {"INVC", true, 0.5, 1, 1, 0.5},     // an invoice of half of one paid by giro
        {"INVD", true, 300, 15000, 0, 300}, // no rate used: factor 1
        {"INVE", true, 300, 15000, -2, 300},
        {"INVF", true, 300, 2, 0.5, 1200},  // a rate used below 1 still converts
    };
    tgirobook book(giroside(), conn, *trans, context());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.invoice);
        const std::string inv = c.invoice, amount = std::to_string(c.amount);
        if (c.main) {
            invoice(c.invoice, "C1", c.amount);
        } else {
            // 300 owed, 300 + the amount paid: the giro hands the excess back
            invoice(c.invoice, "C1", 300);
            exec("insert into salespayments (salesid,salesidref,transdate,debit,accepted,paymenttype,refpayment,kind) "
                 "values ('OVER','" + inv + "','2026-03-02'," + std::to_string(300 + c.amount) + ",1,1,'',1),('" +
                 inv + "','" + inv + "','2026-03-03',0,0,4,'BG-" + inv + "',0)");
            // The giro's own payment row carries its amount as a credit, the way back, and is not
            // accepted until the execution.
            exec("update salespayments set credit=" + amount + " where salesid='" + inv + "'");
        }
        exec("insert into customergiro (transid,transidref,customerid," + (c.main ? main() : other) +
             ",paymenttype,paymentref,kind,division,currtrans) values ('" + inv + "','" + inv + "','C1'," + amount +
             ",4,'BG-" + inv + "',0,'HO','IDR')");
        const std::vector<qint64> ids = giros(inv);
        ASSERT_EQ(ids.size(), 1u);
        ASSERT_TRUE(book.execute(ids[0], QDate(2026, 4, 2), c.ratedefault, c.rateused)) << why(book);
        const std::string jtid = s(book.jtid());
        // the bank takes the money in on a customer's giro received and a
        // supplier's giro given back, and pays it out the other two ways
        const bool bankdebit = c.main == receivable();
        const std::string posted = txt(c.posted);
        const std::string bank = "11.002 D " + (bankdebit ? posted : "0") + " C " + (bankdebit ? "0" : posted);
        const std::string party = partyacc() + " D " + (bankdebit ? "0" : posted) + " C " + (bankdebit ? posted : "0");
        EXPECT_EQ(journal(jtid), (std::vector<std::string>{bank, party}));
        // The journal text goes by the column that holds the amount, not by the side: a giroout is
        // called given and a giroin received on both sides.
        const bool given = (c.main ? main() : other) == "giroout";
        EXPECT_EQ(value("select group_concat(distinct concat(memo,'|',reftransaction)) from journaltrans where jtid='" +
                        jtid + "'"),
                  std::string(given ? "str_giroout" : "str_giroin") + ": BG-" + inv + "|" +
                      (given ? "str_giroout" : "str_giroin") + ": BG-" + inv);
        // the rates confirmed at the execution are kept on the giro
        EXPECT_EQ(value("select concat(accepted,'|',ratedefault*1e0,'|',rateused*1e0) from customergiro where id=" +
                        std::to_string(ids[0])),
                  "1|" + txt(c.ratedefault) + "|" + txt(c.rateused));
        EXPECT_EQ(count("salespayments", "salesidref='" + inv + "' and accepted=0"), "0");
        // a giro received without its payment row writes one, dated the
        // execution's day
        if (c.main)
            EXPECT_EQ(count("salespayments", "salesid='" + inv + "' and accepted=1 and transdate='2026-04-02 00:00:00' "
                                             "and abs(debit-" + amount + ")<0.0001"),
                      "1");
        // only a giro received for the invoice pays it
        EXPECT_EQ(value("select paidinfull from sales where salesid='" + inv + "'"), c.main ? "1" : "0");
        if (c.main)
            continue;
        // nor does its cancel touch the invoice's mark, even one standing
        // on an invoice owed again (the overpayment lowered to 100)
        exec("update salespayments set debit=100 where salesid='OVER' and salesidref='" + inv + "'");
        exec("update sales set paidinfull=1, paidinfulldate='2026-03-02', paidinfullref='OVER' where salesid='" + inv +
             "'");
        // Cancelling the giro given back removes its journal and reopens its payment row. The mark
        // of OVER stays, although the invoice has 200 open by now, because a giro in this
        // direction did not set it.
        ASSERT_TRUE(book.cancel(ids[0])) << why(book);
        EXPECT_EQ(count("journaltrans", "jtid='" + jtid + "'"), "0");
        EXPECT_EQ(count("salespayments", "salesid='" + inv + "' and accepted=0"), "1");
        EXPECT_EQ(value("select concat(paidinfull,'|',paidinfullref) from sales where salesid='" + inv + "'"), "1|OVER");
    }
}

TEST_P(Giros, TheListFiltersByPartyOrGroupStateAndAmountWithEveryValueBound)
{
    exec("insert into customergroup (id,description,isgroup) values ('VIP','VIP',0)");
    exec("update customer set customergroup='VIP' where id='C2'");
    const std::string amount = main();
    exec("insert into customergiro (transid,transidref,customerid," + amount +
         ",paymenttype,kind,division,currtrans,duedate,accepted) values "
         "('D1','I1','C1',100,4,0,'HO','IDR','2026-04-01',0),('D2','I2','C2',250,4,0,'HO','IDR','2026-04-10',1),"
         "('D3','I3','C2',300,4,0,'HO','USD','2026-04-10',0),('D4','I4','C1',50,4,0,'HO','IDR','2026-05-10',0)");
    // Fills in what a case leaves open: due in April 2026, division HO, currency IDR. Of the four
    // giros that leaves D1 and D2, because D3 is in USD and D4 falls due in May. D1 is due on the
    // first day of the range, which is included.
    const auto list = [&](tgirofilter f) {
        f.from = f.from.isValid() ? f.from : QDate(2026, 4, 1);
        f.to = f.to.isValid() ? f.to : QDate(2026, 4, 30);
        f.divisions = QStringList{L("HO")};
        f.currency = f.currency.isEmpty() ? L("IDR") : f.currency;
        const tgirolist q = girolistquery(giroside(), f);
        EXPECT_TRUE(q.valid);
        kit::SqlQuery ds(QStringLiteral("sqllist"), &conn);
        ds.setSql(q.sql);
        // The query comes as SQL text with named parameters, and the values travel separately. So
        // the case with a quote in the id is looked up as one odd party id, finds nobody and gives
        // an empty list.
        for (auto it = q.binds.begin(); it != q.binds.end(); ++it)
            ds.setParam(it.key(), it.value());
        ds.open();
        std::string ids;
        for (ds.first(); !ds.eof(); ds.next())
            ids += (ids.empty() ? "" : ",") + s(ds.fieldByName(QStringLiteral("transid"))->asString());
        return ids;
    };
    const bool in = receivable();
    // The limit is 200, so the case with an amount finds D2 with 250 and drops D1 with 100. The
    // same operator without an amount finds nothing at all.
    const QString op = QStringLiteral(">="), hundred = QStringLiteral("200");
    // Each case sets a single filter. The amount cases fill the column of the side's usual
    // direction, since the other column is not set on these giros.
    struct Case {
        const char *name;
        tgirofilter f;
        const char *ids;
    } cases[] = {
        {"all of the month", {}, "D1,D2"},
        {"one party", [] { tgirofilter f; f.parties = L("C1"); return f; }(), "D1"},
        {"a group in any case", [] { tgirofilter f; f.parties = L("group=VIP"); return f; }(), "D2"},
        {"open only", [] { tgirofilter f; f.executed = false; return f; }(), "D1"},
        {"another currency", [] { tgirofilter f; f.currency = L("USD"); return f; }(), "D3"},
        {"an amount", [&] { tgirofilter f; (in ? f.giroinop : f.girooutop) = op; (in ? f.giroinvalue : f.girooutvalue) = hundred; return f; }(), "D2"},
        {"an operator without amount", [&] { tgirofilter f; (in ? f.giroinop : f.girooutop) = op; return f; }(), ""},
        {"a quote in an id", [] { tgirofilter f; f.parties = L("C1' or '1'='1"); return f; }(), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(list(c.f), c.ids);
    }
    tgirofilter bad;
    // An operator cannot be bound like a value. One that the query does not know makes the result
    // invalid, so that it is not run at all.
    bad.giroinop = QStringLiteral("=0 or 1=1 --");
    EXPECT_FALSE(girolistquery(giroside(), bad).valid);
}

TEST_P(Giros, TwoStationsExecutingOneGiroExecuteItOnce)
{
    invoice("INV1", "C1", 300);
    giropayment("GP1", {{L("INV1"), 300}});
    const qint64 id = giros("GP1")[0];
    tgirobook first(giroside(), conn, *trans, context());
    std::thread second;
    bool secondok = true;
    std::string secondkey;
    // As with the two payments, the second station starts while the first has executed the giro
    // but not committed it.
    first.savestep = [&](const char *step) {
        if (std::string(step) != "commit")
            return;
        second = std::thread([&] {
            kit::tmysqlconnection other;
            ztest::opencompany(other, dbname());
            kit::SqlTransaction othertrans(&other);
            tgirobook book(giroside(), other, othertrans, context());
            secondok = book.execute(id, QDate(2026, 4, 2), 1, 1);
            secondkey = s(book.result().key());
            other.close();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    };
    ASSERT_TRUE(first.execute(id, QDate(2026, 4, 2), 1, 1)) << why(first);
    second.join();
    EXPECT_FALSE(secondok);
    // Having waited, the second station finds the giro accepted and is refused. One journal of two
    // lines and a counter at 1 show that it neither posted nor used up a number.
    EXPECT_EQ(secondkey, "str_girochanged");
    EXPECT_EQ(count("journaltrans", "jtid like 'I/JE%'"), "2");
    EXPECT_EQ(counter(), "1");
}

INSTANTIATE_TEST_SUITE_P(Sides, Giros,
                         ::testing::Values(Side{"receivable", &receivablepayments}, Side{"payable", &payablepayments}),
                         [](const auto &info) { return std::string(info.param.name); });

// Adjustments of the side's invoices.
class Adjustments : public Payments {
protected:
    // Chooses the adjustment side that belongs to the payment side of the test.
    const tadjustside &adjside() const { return receivable() ? receivableadjusts : payableadjusts; }
    // words() does not translate this table's name, so the tests ask for it here.
    std::string adjheader() const { return receivable() ? "receivableadjust" : "payableadjust"; }
    // An adjustment in the home currency against one invoice. Here debit raises what is owed and
    // credit lowers it, on both sides; how that turns into journal columns depends on the side.
    // Type 2 leads to the account 59.001 in the expected journals, and the seconds in the time are
    // there for the check after printing.
    tadjustment adjustment(const char *id, const char *inv, double debit, double credit)
    {
        tadjustment a;
        a.transid = L(id);
        a.party = QStringLiteral("C1");
        a.division = QStringLiteral("HO");
        a.date = QDate(2026, 3, 6);
        a.time = QTime(9, 30, 15);
        a.currtrans = QStringLiteral("IDR");
        a.ratedefault = a.rateused = 1;
        a.expensestype = 2;
        a.invoice = L(inv);
        a.debit = debit;
        a.credit = credit;
        return a;
    }
    // The balance as the payment entry would see it. An invoice that is not on the list gives 0,
    // so a settled one and an unknown one look alike.
    double open(const char *inv)
    {
        const topeninvoices list = openinvoices(side(), conn, L("C1"), {}, {}, 1, L("IDR"));
        const topeninvoice *i = findinvoice(list, L(inv));
        return i ? i->balance : 0;
    }
};

TEST_P(Adjustments, AnIncreaseRaisesTheInvoiceAndPostsTwoLines)
{
    invoice("INV1", "C1", 350);
    tadjustbook book(adjside(), conn, *trans, context());
    ASSERT_TRUE(book.save(adjustment("ADJ1", "INV1", 150, 0), false)) << why(book);
    // 350 + 150 = 500. The increase goes on the party's account and the type's account takes the
    // other side, with the columns swapped for payables.
    EXPECT_DOUBLE_EQ(open("INV1"), 500);
    EXPECT_TRUE(balancedentry(raw(), "ADJ1"));
    if (receivable())
        EXPECT_EQ(journal("ADJ1"), (std::vector<std::string>{"12.001 D 150 C 0", "59.001 D 0 C 150"}));
    else
        EXPECT_EQ(journal("ADJ1"), (std::vector<std::string>{"21.002 D 0 C 150", "59.001 D 150 C 0"}));
    EXPECT_EQ(count("sales", "paidinfull=1"), "0");
    EXPECT_EQ(count("salesexpensesdetail", "salesid='ADJ1' and kind=1 and salesidref='INV1'"), "1");
    // a foreign one posts times its rate; the line keeps its own amounts
    tadjustment usd = adjustment("ADJ2", "INV1", 10, 0);
    usd.currtrans = QStringLiteral("USD");
    usd.ratedefault = 15000;
    ASSERT_TRUE(book.save(usd, false)) << why(book);
    EXPECT_EQ(value("select round(sum(debit),2)*1e0 from journaltrans where jtid='ADJ2'"), "150000");
    EXPECT_EQ(value("select concat(round(debit,2)*1e0,' ',ratedefault) from salesexpensesdetail where salesid='ADJ2'"),
              "10 15000");
    // marking it printed keeps its time
    ASSERT_TRUE(book.markprinted(L("ADJ1")));
    EXPECT_EQ(raw().value("select concat(printed,' ',transtime) from " + adjheader() + " where transid='ADJ1'"),
              "1 09:30:15");
}

// A type is any row of the side's types, the one numbered 0 too; an
// adjustment without one (-1, as the box leaves it) is refused by name and
// writes nothing.
TEST_P(Adjustments, ATypeNumberedZeroPostsToItsAccountAndNoTypeIsRefused)
{
    invoice("INV1", "C1", 350);
    // The table and the account column differ by side, so both names come from adjside(). The
    // account 53.002 is not the one of type 2, which shows that the row numbered 0 was really
    // read.
    raw().exec(std::string("insert into ") + adjside().types + " (id,name," + adjside().typeaccount +
               ") values (0,'Rounding','53.002')");
    tadjustbook book(adjside(), conn, *trans, context());
    tadjustment zero = adjustment("ADJ0", "INV1", 40, 0);
    zero.expensestype = 0;
    ASSERT_TRUE(book.save(zero, false)) << why(book);
    EXPECT_EQ(value("select concat(round(debit,2)*1e0,' ',round(credit,2)*1e0) from journaltrans where "
                    "jtid='ADJ0' and accountid='53.002'"),
              receivable() ? "0 40" : "40 0");
    tadjustment none = adjustment("ADJ9", "INV1", 40, 0);
    // -1 means that none was chosen. Were 0 used for that, the type numbered 0 saved above could
    // not be told from no choice.
    none.expensestype = -1;
    EXPECT_FALSE(book.save(none, false));
    EXPECT_EQ(s(book.result().key()), "str_adjusttype");
    EXPECT_EQ(count("journaltrans", "jtid='ADJ9'"), "0");
}

// An adjustment edited or deleted after a payment settled what it left:
// the payment's paid-in-full mark goes where the invoice is owed again
// (a decrease taken back) and stays where nothing is owed (an increase
// taken back leaves the invoice paid beyond it). A foreign decrease posts
// times its rate.
TEST_P(Adjustments, APaymentsMarkGoesWithTheEditOrDeleteOfAnEarlierAdjustmentOnlyWhenTheInvoiceIsOwedAgain)
{
    // The payment covers what the adjustment left. After a decrease of 100 it pays 200; half the
    // decrease makes the invoice 250 and none makes it 300, so 50 or 100 is owed again and the
    // mark goes. After an increase of 100 it pays 400; the invoice falls to 350 or 300, is paid
    // beyond its worth, and the mark stays.
    struct Case {
        bool edit;
        double debit, credit; // the adjustment; edited to half of it
        bool stays;
    } cases[] = {{true, 0, 100, false}, {false, 0, 100, false}, {true, 100, 0, true}, {false, 100, 0, true}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.edit ? "edited" : "deleted") + (c.credit > 0 ? " decrease" : " increase"));
        const std::string k = std::to_string(++n), inv = "INVM" + k, adj = "ADJM" + k, pay = "PAYM" + k;
        invoice(inv.c_str(), "C1", 300);
        // The right with the ending 005 is needed for the delete cases; the saves below go through
        // without any right.
        tadjustbook book(adjside(), conn, *trans, context({{L(adjside().rightprefix) + L("005"), true}}));
        ASSERT_TRUE(book.save(adjustment(adj.c_str(), inv.c_str(), c.debit, c.credit), false)) << why(book);
        tpaymentbook payments(side(), conn, *trans, context());
        // What is open after the adjustment, 200 or 400, so the payment settles the invoice
        // exactly and sets the mark.
        const double left = 300 + c.debit - c.credit;
        ASSERT_TRUE(payments.save(payment(pay.c_str(), "C1", {{L(inv.c_str()), left}}), false)) << why(payments);
        const std::string mark = "select concat(paidinfull,':',paidinfullref) from sales where salesid='" + inv + "'";
        ASSERT_EQ(value(mark), "1:" + pay);
        if (c.edit) {
            tadjustment a;
            ASSERT_TRUE(book.load(L(adj.c_str()), a));
            a.debit /= 2;
            a.credit /= 2;
            ASSERT_TRUE(book.save(a, true)) << why(book);
        } else {
            ASSERT_TRUE(book.remove(L(adj.c_str()), {L(inv.c_str()), L("Adjustment"), L("0.00"), L("0.00")})) << why(book);
        }
        EXPECT_EQ(value(mark), c.stays ? "1:" + pay : "0:");
    }
    invoice("INVU", "C1", 300);
    tadjustbook book(adjside(), conn, *trans, context());
    tadjustment usd = adjustment("ADJU", "INVU", 0, 10);
    usd.currtrans = QStringLiteral("USD");
    usd.ratedefault = 15000;
    ASSERT_TRUE(book.save(usd, false)) << why(book);
    if (receivable())
        EXPECT_EQ(journal("ADJU"), (std::vector<std::string>{"12.001 D 0 C 150000", "59.001 D 150000 C 0"}));
    else
        EXPECT_EQ(journal("ADJU"), (std::vector<std::string>{"21.002 D 150000 C 0", "59.001 D 0 C 150000"}));
}

TEST_P(Adjustments, ADecreaseLeavingATenThousandthMarksTheInvoiceCountingAcceptedPaymentsOnly)
{
    struct Case {
        double credit;
        bool paid;
    } cases[] = {{300, true}, {299.9999, true}, {299.99, false}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.credit);
        const std::string inv = "INV" + std::to_string(++n), adj = "ADJ" + std::to_string(n);
        invoice(inv.c_str(), "C1", 300);
        tadjustbook book(adjside(), conn, *trans, context());
        ASSERT_TRUE(book.save(adjustment(adj.c_str(), inv.c_str(), 0, c.credit), false)) << why(book);
        EXPECT_EQ(value("select paidinfull from sales where salesid='" + inv + "'"), c.paid ? "1" : "0");
    }
    // an uncleared giro pays nothing: an adjustment of the rest leaves it open
    invoice("INV9", "C1", 300);
    {
        tpaymentbook pay(side(), conn, *trans, context());
        // The giro of 200 and the adjustment of 100 would together cover the 300. As the giro has
        // not cleared, 200 is still owed and the invoice may not be marked.
        tpayment g = payment("GP9", "C1", {{L("INV9"), 200}}, 4);
        g.accepted = false;
        ASSERT_TRUE(pay.save(g, false)) << why(pay);
    }
    tadjustbook book(adjside(), conn, *trans, context());
    ASSERT_TRUE(book.save(adjustment("ADJ9", "INV9", 0, 100), false)) << why(book);
    EXPECT_EQ(value("select paidinfull from sales where salesid='INV9'"), "0");
    // another party's invoice is refused
    invoice("INVX", "C2", 300);
    EXPECT_FALSE(book.save(adjustment("ADJX", "INVX", 0, 100), false));
    EXPECT_EQ(s(book.result().key()), "str_invoicenotopen");
    EXPECT_FALSE(book.save(adjustment("ADJ9", "INV9", 0, 10), false));
    EXPECT_EQ(s(book.result().key()), "str_transidexists");
    EXPECT_FALSE(book.save(adjustment("ADJY", "INV9", 0, 0), false));
    EXPECT_EQ(s(book.result().key()), "str_invalidnumber");
    // The three cases and ADJ9 make four headers; the refused adjustments added none.
    EXPECT_EQ(count(adjheader()), "4");
}

TEST_P(Adjustments, EditingReplacesTheLinesAndADeleteTakesEverythingBackInOneTransaction)
{
    invoice("INV1", "C1", 300);
    tadjustbook book(adjside(), conn, *trans, context({{L(adjside().rightprefix) + L("005"), true}}));
    ASSERT_TRUE(book.save(adjustment("ADJ1", "INV1", 0, 300), false)) << why(book);
    EXPECT_EQ(count("sales", "paidinfull=1 and paidinfullref='ADJ1'"), "1");
    tadjustment a;
    ASSERT_TRUE(book.load(L("ADJ1"), a));
    EXPECT_EQ(s(a.invoice), "INV1");
    // Lowering the decrease from 300 to 100 leaves 200 owed, so the mark set by ADJ1 itself goes.
    // One line and two journal lines show that the earlier ones were replaced.
    a.credit = 100;
    ASSERT_TRUE(book.save(a, true)) << why(book);
    EXPECT_EQ(count("sales", "paidinfull=1"), "0");
    EXPECT_EQ(count("salesexpensesdetail", "salesid='ADJ1'"), "1");
    EXPECT_EQ(count("journaltrans", "jtid='ADJ1'"), "2");
    EXPECT_DOUBLE_EQ(open("INV1"), 200);
    // The same object is saved again as an edit, and the mark comes back once the invoice is
    // covered in full.
    a.credit = 300;
    ASSERT_TRUE(book.save(a, true)) << why(book);
    EXPECT_EQ(count("sales", "paidinfull=1"), "1");
    // The values for the audit text in the order invoice, type, debit, credit. The book puts the
    // adjustment's number in front.
    const QStringList audit{L("INV1"), L("Adjustment"), L("0.00"), L("300.00")};
    const char *steps[] = {"lock", "checks", "lines", "journal", "marks", "commit"};
    for (const char *failat : steps) {
        SCOPED_TRACE(failat);
        // A new book in each round, so no hook or result from the round before can play a part.
        tadjustbook failing(adjside(), conn, *trans, context({{L(adjside().rightprefix) + L("005"), true}}));
        failing.savestep = [failat](const char *step) {
            if (std::string(step) == failat)
                throw kit::DatabaseError(QStringLiteral("failed at ") + L(step));
        };
        EXPECT_FALSE(failing.remove(L("ADJ1"), audit));
        EXPECT_EQ(count(adjheader()), "1");
        EXPECT_EQ(count("salesexpensesdetail"), "1");
        EXPECT_EQ(count("journaltrans"), "2");
        EXPECT_EQ(count("sales", "paidinfull=1"), "1");
    }
    ASSERT_TRUE(book.remove(L("ADJ1"), audit)) << why(book);
    EXPECT_EQ(count(adjheader()), "0");
    EXPECT_EQ(count("salesexpensesdetail"), "0");
    EXPECT_EQ(count("journaltrans"), "0");
    EXPECT_EQ(count("sales", "paidinfull=1"), "0");
    EXPECT_DOUBLE_EQ(open("INV1"), 300);
    // The query has no limit because there should be a single audit row: the six failed deletes
    // took theirs back.
    EXPECT_EQ(raw().value("select concat(fromtransaction,' ',summary) from logtransactions"),
              std::to_string(adjside().logcode) +
                  " DELETE TRANSACTION => ID:ADJ1; ADJUSTED:INV1; TYPE:Adjustment; DEBET:0.00; CREDIT:300.00");
}

// The document rows: a payment and an adjustment entered in their modules
// as a window enters them, numbered from the division, saved, refused and
// deleted through the books.
TEST_P(Adjustments, TheDocumentRowsSaveRefuseAndDeleteThroughTheBooks)
{
    invoice("INV1", "C1", 300);
    invoice("INV2", "C1", 350);
    // Builds the wider context that the document modules need and grants two rights of the mode,
    // 013 and 005. It hides the fixture's context() within this test.
    auto context = [](const tdocmode &m) {
        tdoccontext c;
        c.userid = QStringLiteral("tester");
        const QStringList on{docmoderight(m, "013"), docmoderight(m, "005")};
        c.right = [on](const QString &id) { return on.contains(id) ? QVariant(true) : QVariant(); };
        c.formatreal = [](double v) { return QString::number(v, 'f', 2); };
        return c;
    };
    auto set = [](kit::DataSet *ds, const char *field, const QVariant &v) { ds->fieldByName(L(field))->setValue(v); };
    const tdocmode &pm = receivable() ? receivablepaymentmode : payablepaymentmode;
    // make hands back a plain pointer to a new module, and the unique_ptr takes it over. The cast
    // by reference throws std::bad_cast should the mode build another type, which ends the test at
    // this spot.
    std::unique_ptr<tdocmodule> made(pm.make(&conn, trans.get(), context(pm)));
    auto &pay = dynamic_cast<tpaymentdocmodule &>(*made);
    // a currency chosen on a new payment brings its rate
    raw().exec("replace into currencies (id,name,symbol,rate,isactive) values ('ZZD','Test dollar','Z',16000,1)");
    pay.openlists();
    pay.openlist();
    pay.newdocument();
    set(pay.sqlheader, "currtrans", QStringLiteral("ZZD"));
    // entercurrency has to be called after the field is set, as the window does on leaving the
    // box; it fetches the rate 16000 into the header.
    pay.entercurrency();
    EXPECT_DOUBLE_EQ(pay.sqlheader->fieldByName(QStringLiteral("rateused"))->asFloat(), 16000);
    // The number goes back before the entry is dropped, as the header would no longer hold it
    // afterwards.
    pay.givebacknumber();
    pay.header()->cancel();
    // Enters a payment the way a window does: a new document, then the division, then party, type
    // and currency, and last one line on INV1. The division comes first because the number is
    // drawn from it. The line has to be posted before the payment can be saved.
    auto enter = [&](double amount) {
        pay.openlist();
        pay.newdocument();
        ASSERT_EQ(pay.choosedivision(QStringLiteral("HO")), tdocentry::ok) << why(pay);
        set(pay.sqlheader, side().party, QStringLiteral("C1"));
        set(pay.sqlheader, "paymenttype", 1);
        set(pay.sqlheader, "currtrans", QStringLiteral("IDR"));
        pay.newline();
        set(pay.sqldetail, side().lineref, QStringLiteral("INV1"));
        set(pay.sqldetail, "debit", amount);
        ASSERT_TRUE(pay.postline());
    };
    enter(300);
    const std::string id = s(pay.documentid());
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(pay.save()) << why(pay);
    // After the save the number belongs to the stored payment and no longer counts as drawn, so a
    // later give-back cannot return it to the counter.
    EXPECT_FALSE(pay.numberdrawn());
    EXPECT_EQ(count("receivablepayment", "transid='" + id + "' and amount=300"), "1");
    EXPECT_EQ(count("salespayments", "salesid='" + id + "'"), "1");
    EXPECT_TRUE(balancedentry(raw(), id));
    EXPECT_EQ(value("select paidinfullref from sales where salesid='INV1'"), id);
    EXPECT_EQ(s(pay.documentid()), id); // the list stands on the saved payment
    // nothing is left of the invoice for another payment: refused naming
    // it and what is left, nothing written
    enter(10);
    const std::string second = s(pay.documentid());
    EXPECT_FALSE(pay.save());
    EXPECT_EQ(why(pay), "str_paymentexceeds INV1: 0.00");
    EXPECT_EQ(count("receivablepayment", "transid='" + second + "'"), "0");
    // The refused payment is still being edited and holds its number. It is given back and the
    // entry cancelled before another document is opened.
    pay.givebacknumber();
    pay.header()->cancel();
    // The delete works on an opened document, and auditvalues() supplies the texts of the audit
    // row from it.
    ASSERT_TRUE(pay.opendocument(L(id.c_str())));
    ASSERT_TRUE(pay.deletedocument(pay.auditvalues())) << why(pay);
    EXPECT_EQ(count("receivablepayment", "transid='" + id + "'"), "0");
    EXPECT_EQ(count("journaltrans", "jtid='" + id + "'"), "0");
    EXPECT_EQ(value("select paidinfull from sales where salesid='INV1'"), "0");
    // the document engine's own delete, as the window's frame runs it, takes
    // back as much through the book
    enter(300);
    const std::string third = s(pay.documentid());
    ASSERT_TRUE(pay.save()) << why(pay);
    EXPECT_EQ(value("select paidinfullref from sales where salesid='INV1'"), third);
    ASSERT_TRUE(pay.opendocument(L(third.c_str())));
    // The qualified name runs the version of the base class even where the payment module has its
    // own, so this checks that the general delete also takes back lines, journal and mark.
    ASSERT_TRUE(pay.tdocmodule::deletedocument(pay.auditvalues())) << why(pay);
    EXPECT_EQ(count("receivablepayment", "transid='" + third + "'"), "0");
    EXPECT_EQ(count("salespayments", "salesid='" + third + "'"), "0");
    EXPECT_EQ(count("journaltrans", "jtid='" + third + "'"), "0");
    EXPECT_EQ(value("select paidinfull from sales where salesid='INV1'"), "0");
    // Exactly one audit row: the general delete and the book must not both write one.
    EXPECT_EQ(raw().value("select count(*) from logtransactions where summary like 'DELETE%" + third + "%'"), "1");

    const tdocmode &am = receivable() ? receivableadjustmode : payableadjustmode;
    std::unique_ptr<tdocmodule> madeadj(am.make(&conn, trans.get(), context(am)));
    auto &adj = dynamic_cast<tadjustdocmodule &>(*madeadj);
    adj.openlist();
    adj.newdocument();
    // Draws the adjustment's number, as for the payment; the party and the amounts are filled in
    // after it.
    ASSERT_EQ(adj.choosedivision(QStringLiteral("HO")), tdocentry::ok) << why(adj);
    set(adj.sqlheader, side().party, QStringLiteral("C1"));
    set(adj.sqlheader, "expensestype", 2);
    set(adj.sqlheader, "currtrans", QStringLiteral("IDR"));
    set(adj.sqlheader, "debit", 150.0);
    set(adj.sqlheader, "credit", 0.0);
    adj.newline();
    set(adj.sqldetail, side().lineref, QStringLiteral("INV2"));
    ASSERT_TRUE(adj.postline());
    const std::string adjid = s(adj.documentid());
    ASSERT_TRUE(adj.save()) << why(adj);
    EXPECT_DOUBLE_EQ(open("INV2"), 500);
    EXPECT_TRUE(balancedentry(raw(), adjid));
    ASSERT_TRUE(adj.opendocument(L(adjid.c_str())));
    // With the header in edit state the delete is refused, since the row on the screen may differ
    // from the stored one. Once the edit is cancelled the same document can be deleted.
    adj.sqlheader->edit(); // not deleted while it is being edited
    EXPECT_FALSE(adj.tdocmodule::deletedocument(adj.auditvalues()));
    adj.sqlheader->cancel();
    ASSERT_TRUE(adj.deletedocument(adj.auditvalues())) << why(adj);
    EXPECT_EQ(raw().value("select count(*) from " + adjheader() + " where transid='" + adjid + "'"), "0");
    // Back from 500 to 350, the value before the adjustment.
    EXPECT_DOUBLE_EQ(open("INV2"), 350);
    // a decrease leaving nothing open marks the invoice; the engine's own
    // delete takes the mark back with the rest
    adj.openlist();
    adj.newdocument();
    ASSERT_EQ(adj.choosedivision(QStringLiteral("HO")), tdocentry::ok) << why(adj);
    set(adj.sqlheader, side().party, QStringLiteral("C1"));
    set(adj.sqlheader, "expensestype", 2);
    set(adj.sqlheader, "currtrans", QStringLiteral("IDR"));
    set(adj.sqlheader, "debit", 0.0);
    set(adj.sqlheader, "credit", 350.0);
    adj.newline();
    set(adj.sqldetail, side().lineref, QStringLiteral("INV2"));
    ASSERT_TRUE(adj.postline());
    const std::string down = s(adj.documentid());
    ASSERT_TRUE(adj.save()) << why(adj);
    // A decrease of 350 on an invoice of 350 leaves nothing open, and the mark carries the
    // adjustment's number just as it would a payment's.
    EXPECT_EQ(value("select paidinfullref from sales where salesid='INV2'"), down);
    ASSERT_TRUE(adj.opendocument(L(down.c_str())));
    // Deleting it has to open the invoice again; otherwise INV2 would stay marked as settled by a
    // document that no longer exists.
    ASSERT_TRUE(adj.tdocmodule::deletedocument(adj.auditvalues())) << why(adj);
    EXPECT_EQ(raw().value("select count(*) from " + adjheader() + " where transid='" + down + "'"), "0");
    EXPECT_EQ(count("journaltrans", "jtid='" + down + "'"), "0");
    EXPECT_EQ(value("select paidinfull from sales where salesid='INV2'"), "0");
}

// An adjustment stands on one invoice: choosing another replaces the line's
// invoice, it adds no second line.
TEST_P(Adjustments, AnotherInvoiceChosenReplacesTheFirst)
{
    invoice("INV1", "C1", 300);
    invoice("INV2", "C1", 350);
    const tdocmode &am = receivable() ? receivableadjustmode : payableadjustmode;
    tdoccontext c;
    c.userid = QStringLiteral("tester");
    c.right = [](const QString &) { return QVariant(); };
    std::unique_ptr<tdocmodule> made(am.make(&conn, trans.get(), c));
    auto &adj = dynamic_cast<tadjustdocmodule &>(*made);
    adj.openlist();
    adj.newdocument();
    ASSERT_EQ(adj.choosedivision(QStringLiteral("HO")), tdocentry::ok) << why(adj);
    adj.sqlheader->fieldByName(L(side().party))->setValue(QStringLiteral("C1"));
    // The party is confirmed before an invoice is chosen, because the invoices offered are those
    // of the party.
    ASSERT_EQ(adj.enterparty(), tdocentry::ok);
    for (const char *inv : {"INV1", "INV2"})
        ASSERT_EQ(adj.enterinvoice(L(inv)), tdocentry::ok) << inv;
    // Both choices were accepted, yet there is one line. It holds the second invoice, and the open
    // amount shown is 350 and not the 300 of the first.
    EXPECT_EQ(adj.sqldetail->recordCount(), 1);
    EXPECT_EQ(s(adj.invoice()), "INV2");
    EXPECT_DOUBLE_EQ(adj.invoiceopen(), 350);
    // The adjustment is not saved, so its number goes back before the entry is cancelled.
    adj.givebacknumber();
    adj.header()->cancel();
}

INSTANTIATE_TEST_SUITE_P(Sides, Adjustments,
                         ::testing::Values(Side{"receivable", &receivablepayments}, Side{"payable", &payablepayments}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
