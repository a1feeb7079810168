/*
 * Checks what a customer still owes, or what is still owed to a supplier, against amounts worked
 * out by hand, and runs each test once on the sales tables and once on the purchase tables. The
 * fixture opens a company database, builds the one balance module its side needs and writes a
 * fixed set of documents that the tests add to. The first tests compare a total and its list of
 * open documents with known numbers. Later ones use that one-by-one balance as the yardstick for
 * the grouped balances and for the amounts kept in the balance table. A changed or added fixture
 * document therefore shifts totals and counts in several tests at once.
 */
#include "app/dmcustomerbalance.h"
#include "app/keptbalances.h"
#include "app/dmsupplierbalance.h"
#include "companyconnection.h"
#include "kit/db/dataset.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "support/templatedb.h"

#include <gtest/gtest.h>

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <regex>
#include <vector>

namespace {

// Both modules run the same documents: the fixture writes them in the sales
// tables' words, turned into the purchase tables' words on that side.
struct Side {
    const char *name;
    // True runs the test on the customer module and the sales tables, false on the supplier module
    // and the purchase tables.
    bool customer;
};

// Just one of the two module pointers is set in a test, the other stays null, so each use has to
// choose by customer() first. The helpers balance(), cancelpaidinfull(), exec() and value() make
// that choice, which lets a test body be written once for both sides.
class Balances : public ztest::CompanyDbTest, public ::testing::WithParamInterface<Side> {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        ztest::opencompany(conn, dbname());
        if (customer())
            customermo = std::make_unique<tdmcustomerbalancemo>(&conn);
        else
            suppliermo = std::make_unique<tdmsupplierbalancemo>(&conn);
        // The documents are written after the module has been built, so the module has to find
        // them when it is asked for a balance; nothing here tells it that rows were added.
        documents();
    }
    void TearDown() override
    {
        // The modules were given a pointer to conn, so they go before the connection is closed.
        // Resetting both is fine on either side, as resetting an empty unique_ptr does nothing.
        customermo.reset();
        suppliermo.reset();
        conn.close();
        CompanyDbTest::TearDown();
    }
    bool customer() const { return GetParam().customer; }

    // The statement in this side's words.
    std::string words(const std::string &sql) const
    {
        if (customer())
            return sql;
        // The replacement is plain text over the whole statement: salesid becomes purchaseid,
        // salestax becomes purchasetax, salespayments becomes purchasepayments. It reaches quoted
        // values as well, so an id or party containing "sales" or "billto" would be changed on the
        // supplier side and no longer match what the test asks for.
        return std::regex_replace(std::regex_replace(sql, std::regex("billto"), "supplierid"), std::regex("sales"),
                                  "purchase");
    }
    void exec(const std::string &sql) { raw().exec(words(sql)); }
    std::string value(const std::string &sql) { return raw().value(words(sql)); }

    // Writes one document header. For an ordinary document id and ref are the same; a return has
    // its own id and carries the invoice's id as ref, which ties it to that invoice. A paidref
    // that is not null, even one without text, marks the document as paid in full, while a null
    // one leaves the mark off. The days and early discount are the same for all headers: 10 days,
    // 2.5, due in 30.
    void header(const char *id, const char *ref, int kind, const char *party, const char *datetime,
                const char *curr = "IDR", double ratedefault = 1, double rateused = 1, double valuedisc = 0,
                double returndisc = 0, const char *paidref = nullptr, const char *paiddate = nullptr)
    {
        char sql[1024];
        // %g keeps six significant digits, enough for amounts like 888000 or 34.5, but a value
        // such as 1234567 would be stored rounded. The quoted date built for paiddate is a
        // temporary string; it lives until the snprintf call has ended, so its c_str() is valid
        // just long enough.
        std::snprintf(sql, sizeof sql,
                      "insert into sales "
                      "(salesid,salesidref,kind,billto,salesdate,salestime,"
                      "currtrans,ratedefault,"
                      "rateused,earlydiscdays,earlydiscvalue,duedays,"
                      "salesvaluedisc,returnvaluedisc,paidinfull,"
                      "paidinfulldate,paidinfullref) values "
                      "('%s','%s',%d,'%s',date('%s'),time('%s'),'%s',%g,%g,"
                      "10,2.5,30,%g,%g,%d,%s,'%s')",
                      id, ref, kind, party, datetime, datetime, curr, ratedefault, rateused, valuedisc, returndisc,
                      paidref ? 1 : 0, paiddate ? (std::string("'") + paiddate + "'").c_str() : "null",
                      paidref ? paidref : "");
        exec(sql);
    }
    // A sale fills qty and tax, a return fills returnqty and returntax with qty 0. The price is
    // per piece, while valuedisc and the taxes are for the whole line: 10 pieces at 100 with a
    // discount of 50 make 950.
    void line(const char *id, const char *ref, const char *when, double qty, double returnqty, double price,
              double valuedisc, double tax, double returntax)
    {
        char sql[512];
        std::snprintf(sql, sizeof sql,
                      "insert into salesdetail "
                      "(salesid,salesidref,transdate,salesqty,returnqty,price,valuedisc,"
                      "salestax,returntax) values ('%s','%s','%s',%g,%g,%g,%g,%g,%g)",
                      id, ref, when, qty, returnqty, price, valuedisc, tax, returntax);
        exec(sql);
    }
    void taxrow(const char *table, const char *id, const char *ref, const char *when, double tax)
    {
        char sql[512];
        std::snprintf(sql, sizeof sql,
                      "insert into %s (salesid,salesidref,transdate,salestax,returntax) "
                      "values ('%s','%s','%s',%g,0)",
                      table, id, ref, when, tax);
        exec(sql);
    }
    // Writes a payment or an expense. For a payment, id is the payment's own transaction and ref
    // the invoice it pays. The credit is always 0, so a correction the other way is passed as a
    // negative debit.
    void money(const char *table, const char *id, const char *ref, const char *when, double debit,
               double ratedefault = 1, double rateused = 1, int accepted = 1)
    {
        char sql[512];
        // Of the two tables used here the payments table gets the accepted column, and both the
        // column and its value are added by the same comparison so the lists stay equally long.
        // The comparison sees the name before exec() rewrites it, so callers pass "salespayments"
        // on the supplier side too.
        std::snprintf(sql, sizeof sql,
                      "insert into %s "
                      "(salesid,salesidref,transdate,debit,credit,ratedefault,rateused%s) "
                      "values "
                      "('%s','%s','%s',%g,0,%g,%g%s)",
                      table, std::strcmp(table, "salespayments") == 0 ? ",accepted" : "", id, ref, when, debit,
                      ratedefault, rateused, std::strcmp(table, "salespayments") == 0 ? (accepted ? ",1" : ",0") : "");
        exec(sql);
    }

    void documents()
    {
        // C1: an invoice with tax, extra and reward tax, an expense, a
        // payment and a return with its own discount.
        header("INV1", "INV1", 0, "C1", "2026-03-01 10:00:00", "IDR", 1, 1, 30, 0);
        line("INV1", "INV1", "2026-03-01 10:00:00", 10, 0, 100, 50, 95, 0);
        taxrow("salesextratax", "INV1", "INV1", "2026-03-01 10:00:00", 5);
        taxrow("salesrewarddetail", "INV1", "INV1", "2026-03-01 10:00:00", 2);
        money("salesexpensesdetail", "INV1", "INV1", "2026-03-01 10:00:00", 20);
        money("salespayments", "PAY1", "INV1", "2026-03-05 10:00:00", 300);
        // The return is dated nine days after the invoice and five after the payment, which lets a
        // test choose a day on which the invoice, the payment or the return is the last thing to
        // count. Its ref is INV1, so its quantity, tax and discount lower INV1 and it is not
        // listed as a document of its own.
        header("RET1", "INV1", 1, "C1", "2026-03-10 09:00:00", "IDR", 1, 1, 0, 10);
        line("RET1", "INV1", "2026-03-10 09:00:00", 0, 2, 100, 0, 0, 20);
        // C1: an invoice in USD whose rates make one dollar two of ours.
        header("INV3", "INV3", 2, "C1", "2026-05-01 08:00:00", "USD", 10, 5);
        line("INV3", "INV3", "2026-05-01 08:00:00", 1, 0, 100, 0, 0, 0);
        // The amounts are turned into rupiah by ratedefault / rateused, here 10 / 5 = 2: the
        // invoice of 100 counts as 200, this payment of 20 as 40, and 160 stay open.
        money("salespayments", "PAY3", "INV3", "2026-05-02 08:00:00", 20, 10, 5);
        // C2: fully paid on 2 April by PAY2.
        header("INV2", "INV2", 0, "C2", "2026-04-01 08:00:00", "IDR", 1, 1, 0, 0, "PAY2", "2026-04-02");
        // The header's mark and the payment below tell the same story: 500 owed on 1 April,
        // nothing from 2 April on. The mark names PAY2, so leaving PAY2 out has to undo both the
        // mark and the payment.
        line("INV2", "INV2", "2026-04-01 08:00:00", 1, 0, 500, 0, 0, 0);
        money("salespayments", "PAY2", "INV2", "2026-04-02 08:00:00", 500);
        // C3: paid by a payment not yet accepted.
        header("INV4", "INV4", 0, "C3", "2026-04-01 08:00:00");
        line("INV4", "INV4", "2026-04-01 08:00:00", 1, 0, 100, 0, 0, 0);
        // The last argument is the accepted flag; the two rates before it are written out just to
        // reach it.
        money("salespayments", "PAY4", "INV4", "2026-04-03 08:00:00", 100, 1, 1, 0);
        // C4: paid more than its amount.
        header("INV5", "INV5", 0, "C4", "2026-04-01 08:00:00");
        line("INV5", "INV5", "2026-04-01 08:00:00", 1, 0, 100, 0, 0, 0);
        money("salespayments", "PAY5", "INV5", "2026-04-03 08:00:00", 150);
        // C5: a document of kind 3, which only the sales side counts.
        header("INV6", "INV6", 3, "C5", "2026-04-01 08:00:00");
        line("INV6", "INV6", "2026-04-01 08:00:00", 1, 0, 100, 0, 0, 0);
        // C6: another currency without any rates.
        header("INV7", "INV7", 0, "C6", "2026-04-01 08:00:00", "USD", 0, 0);
        // With both rates at 0 there is nothing to convert by, and the amount is expected to count
        // as it stands, 100.
        line("INV7", "INV7", "2026-04-01 08:00:00", 1, 0, 100, 0, 0, 0);
    }

    // An empty party, invoice, leaveout, date or currency sets no condition of that kind. Dates
    // are given as "2026/03/07" and times as "090000", with no time meaning the whole day. The
    // open list may be null; the total must not depend on it. The result is the total, and the
    // list receives the documents still open.
    double balance(const QString &party, const QString &invoice, const QString &leaveout, const QString &asofdate,
                   const QString &asoftime, kit::DataSet *openlist, bool acceptedonly, double rate,
                   const QString &currency)
    {
        return customer() ? customermo->getcustomerbalance(party, invoice, leaveout, asofdate, asoftime, openlist,
                                                           acceptedonly, rate, currency)
                          : suppliermo->getsupplierbalance(party, invoice, leaveout, asofdate, asoftime, openlist,
                                                           acceptedonly, rate, currency);
    }
    void cancelpaidinfull(const QString &transaction)
    {
        customer() ? customermo->cancelpaidinfull(transaction) : suppliermo->cancelpaidinfull(transaction);
    }

    // The caller's list of open documents.
    std::unique_ptr<kit::DataSet> openlist()
    {
        const QString id = customer() ? QStringLiteral("salesid") : QStringLiteral("purchaseid");
        const QString date = customer() ? QStringLiteral("salesdate") : QStringLiteral("purchasedate");
        auto ds = std::make_unique<kit::DataSet>(QStringLiteral("sqlopen"));
        // The id and the date have to stay the first two fields, because ids() and some tests read
        // them by position, which spares them the name that differs between the sides.
        ds->addField(id, kit::FieldType::String, 30);
        ds->addField(date, kit::FieldType::Date);
        ds->addField(QStringLiteral("earlydiscdays"), kit::FieldType::Integer);
        ds->addField(QStringLiteral("earlydiscvalue"), kit::FieldType::Float);
        ds->addField(QStringLiteral("duedays"), kit::FieldType::Integer);
        ds->addField(QStringLiteral("currtrans"), kit::FieldType::String, 3);
        for (const char *f : {"brutto", "tax", "balance", "ratedefault", "rateused"})
            ds->addField(QString::fromLatin1(f), kit::FieldType::Float);
        // The due date exists on the customer side alone, so a test has to ask for it under the
        // same condition.
        if (customer())
            ds->addField(QStringLiteral("duedate"), kit::FieldType::Date);
        ds->open();
        return ds;
    }
    // Walks the whole list and leaves it at its end, so a caller that wants to read records
    // afterwards has to call first() again. The order is kept, which makes a comparison of ids a
    // check of the sorting too.
    static QStringList ids(kit::DataSet &list)
    {
        QStringList out;
        for (list.first(); !list.eof(); list.next())
            out << list.field(0)->asString();
        return out;
    }

    // Declared before the modules that point to it, so it is destroyed after them even when a test
    // ends without a complete TearDown.
    kit::tmysqlconnection conn;
    std::unique_ptr<tdmcustomerbalancemo> customermo;
    std::unique_ptr<tdmsupplierbalancemo> suppliermo;
};

// Amounts of INV1 in full: lines 10 x 100 - 50 less the return 2 x 100,
// discount 30 less the return's 10, tax 95 - 20 + 5 + 2, expense 20,
// payment 300: brutto 730 + 20 - 300 = 450, tax 82.
TEST_P(Balances, TotalsAndOpenDocumentsByCustomerDateTransactionCurrencyAndPayments)
{
    // Each row names one question and the answer for both sides. The sides differ in two rows: an
    // overpaid document counts as -50 for a customer and 0 for a supplier, and a document of kind
    // 3 counts for customers alone. As an example of a day, on 7 March INV1 stands at 950 - 30 +
    // 20 - 300 = 640 plus a tax of 95 + 5 + 2 = 102, which is 742; the return and its discount of
    // 10 come later and bring it to 532.
    struct Case {
        const char *name;
        const char *party, *invoice, *leaveout, *asofdate, *asoftime;
        bool acceptedonly;
        double rate;
        const char *currency;
        double customertotal, suppliertotal;
        QStringList customerlist, supplierlist;
    } cases[] = {
        {"unknown party", "NOBODY", "", "", "", "", false, 1, "", 0, 0, {}, {}},
        {"every document of C1",
         "C1",
         "",
         "",
         "",
         "",
         false,
         1,
         "",
         532 + 160,
         532 + 160,
         {"INV1", "INV3"},
         {"INV1", "INV3"}},
        {"one invoice", "C1", "INV1", "", "", "", false, 1, "", 532, 532, {"INV1"}, {"INV1"}},
        {"one invoice of anybody", "", "INV1", "", "", "", false, 1, "", 532, 532, {"INV1"}, {"INV1"}},
        {"before the return", "C1", "INV1", "", "2026/03/07", "", false, 1, "", 742, 742, {"INV1"}, {"INV1"}},
        {"on the payment's day before it",
         "C1",
         "INV1",
         "",
         "2026/03/05",
         "090000",
         false,
         1,
         "",
         1042,
         1042,
         {"INV1"},
         {"INV1"}},
        {"on the payment's day after it",
         "C1",
         "INV1",
         "",
         "2026/03/05",
         "120000",
         false,
         1,
         "",
         742,
         742,
         {"INV1"},
         {"INV1"}},
        {"on the invoice's day before it", "C1", "INV1", "", "2026/03/01", "090000", false, 1, "", 0, 0, {}, {}},
        {"a time without a date is ignored",
         "C1",
         "INV1",
         "",
         "",
         "090000",
         false,
         1,
         "",
         532,
         532,
         {"INV1"},
         {"INV1"}},
        {"the payment being edited left out", "C1", "INV1", "PAY1", "", "", false, 1, "", 832, 832, {"INV1"}, {"INV1"}},
        {"the return being edited left out", "C1", "INV1", "RET1", "", "", false, 1, "", 742, 742, {"INV1"}, {"INV1"}},
        {"the invoice being edited left out", "C1", "INV1", "INV1", "", "", false, 1, "", 0, 0, {}, {}},
        {"paid in full", "C2", "", "", "", "", false, 1, "", 0, 0, {}, {}},
        {"paid in full after the date", "C2", "", "", "2026/04/01", "", false, 1, "", 500, 500, {"INV2"}, {"INV2"}},
        {"paid in full on the date", "C2", "", "", "2026/04/02", "", false, 1, "", 0, 0, {}, {}},
        {"paid in full by the payment being edited",
         "C2",
         "",
         "PAY2",
         "",
         "",
         false,
         1,
         "",
         500,
         500,
         {"INV2"},
         {"INV2"}},
        {"deletion check of a payment", "", "INV2", "", "9999/12/31", "", false, 1, "", 0, 0, {}, {}},
        {"payment not accepted counts", "C3", "", "", "", "", false, 1, "", 0, 0, {}, {}},
        {"payment not accepted left out", "C3", "", "", "", "", true, 1, "", 100, 100, {"INV4"}, {"INV4"}},
        {"overpaid", "C4", "", "", "", "", false, 1, "", -50, 0, {}, {}},
        {"kind 3", "C5", "", "", "", "", false, 1, "", 100, 0, {"INV6"}, {}},
        {"foreign currency by its rates", "C1", "INV3", "", "", "", false, 1, "", 160, 160, {"INV3"}, {"INV3"}},
        // 100 dollars less the 20 paid: the payment is taken back into
        // dollars by the invoice's rates, not subtracted in rupiah
        {"foreign currency shown in itself", "C1", "INV3", "", "", "", false, 1, "USD", 80, 80, {"INV3"}, {"INV3"}},
        {"foreign currency at the caller's rate", "C1", "INV3", "", "", "", false, 2, "", 320, 320, {"INV3"}, {"INV3"}},
        {"own currency named", "C1", "INV1", "", "", "", false, 1, "IDR", 532, 532, {"INV1"}, {"INV1"}},
        {"foreign currency without rates", "C6", "", "", "", "", false, 1, "", 100, 100, {"INV7"}, {"INV7"}},
    };
    // One list serves all the cases, so each call also has to cope with what the case before it
    // left behind.
    const auto list = openlist();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // What an earlier call left in the list goes first.
        list->append();
        // The call has to clear this record even when it finds nothing to list, as for the unknown
        // party, where ids() must come back empty.
        list->field(0)->setAsString(QStringLiteral("OLD"));
        list->post();
        const double expected = customer() ? c.customertotal : c.suppliertotal;
        const auto s = [](const char *t) { return QString::fromLatin1(t); };
        EXPECT_NEAR(balance(s(c.party), s(c.invoice), s(c.leaveout), s(c.asofdate), s(c.asoftime), list.get(),
                            c.acceptedonly, c.rate, s(c.currency)),
                    expected, 1e-9);
        EXPECT_EQ(ids(*list), customer() ? c.customerlist : c.supplierlist);
        // Without a list the same total.
        EXPECT_NEAR(balance(s(c.party), s(c.invoice), s(c.leaveout), s(c.asofdate), s(c.asoftime), nullptr,
                            c.acceptedonly, c.rate, s(c.currency)),
                    expected, 1e-9);
    }
}

// A dollar document (one dollar 16000 of ours) of 50 dollars and 5.5 of
// tax, paid and charged in dollars or in rupiah, beside a rupiah invoice of
// 160000 with 32000 paid: every amount is in the currency asked before it
// is summed, whatever the currency it was paid in.
TEST_P(Balances, ADocumentShownInItsOwnCurrencyCountsItsPaymentsInIt)
{
    // One dollar is worth 16000 / 1 rupiah here, so the document of 50 + 5.5 = 55.5 dollars is
    // 888000 rupiah.
    header("INVD", "INVD", 0, "C8", "2026-07-01 08:00:00", "USD", 16000, 1);
    line("INVD", "INVD", "2026-07-01 08:00:00", 1, 0, 50, 0, 5.5, 0);
    header("INVR", "INVR", 0, "C8", "2026-07-02 08:00:00");
    line("INVR", "INVR", "2026-07-02 08:00:00", 1, 0, 160000, 0, 0, 0);
    money("salespayments", "PAYR", "INVR", "2026-07-03 08:00:00", 32000);
    struct Row {
        const char *table;
        double debit, ratedefault, rateused;
    };
    // The same payment in two forms: 20 dollars at 16000, or 320000 rupiah at a rate of 1. Either
    // is worth 320000 rupiah and has to take 20 dollars off the document.
    const Row dollars{"salespayments", 20, 16000, 1}, rupiah{"salespayments", 320000, 1, 1};
    // A payment goes through rupiah at its own rates and back into dollars at the document's.
    // Twenty dollars paid at 16500 are 330000 rupiah, which is 330000 / 16000 = 20.625 of the
    // document's dollars, so 55.5 - 20.625 = 34.875 stay open. Expenses go the same way but raise
    // the balance: 80000 rupiah add 5 dollars.
    struct Case {
        const char *name;
        std::vector<Row> rows; // of INVD
        const char *invoice, *currency;
        double rate, expected;
    } const cases[] = {
        {"nothing paid, in dollars", {}, "INVD", "USD", 1, 55.5},
        {"nothing paid, in rupiah", {}, "INVD", "", 1, 888000},
        {"20 dollars paid, in dollars", {dollars}, "INVD", "USD", 1, 35.5},
        {"20 dollars paid, in rupiah", {dollars}, "INVD", "", 1, 568000},
        {"paid in rupiah, in dollars", {rupiah}, "INVD", "USD", 1, 35.5},
        {"paid in rupiah, in rupiah", {rupiah}, "INVD", "", 1, 568000},
        // the caller's rate is another document's: the dollar document
        // keeps its own
        {"the caller's rate leaves it its own", {dollars}, "INVD", "USD", 1.0 / 16500, 35.5},
        // dollars paid at a later rate count at what they were worth here
        {"dollars paid at a later rate", {{"salespayments", 20, 16500, 1}}, "INVD", "USD", 1, 34.875},
        {"an expense in dollars", {dollars, {"salesexpensesdetail", 5, 16000, 1}}, "INVD", "USD", 1, 40.5},
        {"an expense in rupiah", {dollars, {"salesexpensesdetail", 80000, 1, 1}}, "INVD", "USD", 1, 40.5},
        {"fully paid in rupiah", {{"salespayments", 888000, 1, 1}}, "INVD", "USD", 1, 0},
        // the rupiah invoice comes into dollars at the caller's rate: 10 less 2
        {"both, in dollars", {dollars}, "", "USD", 1.0 / 16000, 35.5 + 8},
        {"both, in rupiah", {dollars}, "", "", 1, 568000 + 128000},
    };
    tbalancemodule &m = customer() ? static_cast<tbalancemodule &>(*customermo) : *suppliermo;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The rows of the previous case have to go, or they would add up from case to case. The
        // condition on INVD leaves PAYR in place, as the cases for both documents count on it.
        exec("delete from salespayments where salesidref='INVD'");
        exec("delete from salesexpensesdetail where salesidref='INVD'");
        int n = 0;
        for (const Row &r : c.rows) {
            const std::string id = "ROW" + std::to_string(++n);
            money(r.table, id.c_str(), "INVD", "2026-07-05 08:00:00", r.debit, r.ratedefault, r.rateused);
        }
        const QString invoice = QString::fromLatin1(c.invoice), currency = QString::fromLatin1(c.currency);
        const auto list = openlist();
        EXPECT_NEAR(balance(QStringLiteral("C8"), invoice, {}, {}, {}, list.get(), false, c.rate, currency), c.expected,
                    1e-6);
        double listed = 0;
        for (list->first(); !list->eof(); list->next())
            listed += list->fieldByName(QStringLiteral("balance"))->asFloat();
        // No document here is overpaid, so the open records add up to the total. With a negative
        // balance they would not, because such a document counts in a customer's total but is left
        // off the list.
        EXPECT_NEAR(listed, c.expected, 1e-6);
        double grouped = 0;
        // The grouped reading takes a list of invoices instead of one; an empty list asks for all
        // documents of the party, as an empty invoice does for balance().
        for (const tdocumentbalance &d : m.balances(QStringLiteral("C8"), c.invoice[0] ? QStringList{invoice} : QStringList{},
                                                    {}, {}, {}, false, c.rate, currency))
            grouped += d.balance;
        EXPECT_NEAR(grouped, c.expected, 1e-6);
    }
}

TEST_P(Balances, OpenListRecordsCarryTheDocumentsTermsAndAmounts)
{
    const auto list = openlist();
    balance(QStringLiteral("C1"), {}, {}, {}, {}, list.get(), false, 1, {});
    // Stops the test here if the count is wrong, since the checks below read both records.
    ASSERT_EQ(list->recordCount(), 2);
    list->first();
    const auto f = [&](const char *name) { return list->fieldByName(QString::fromLatin1(name)); };
    // Read by position, because the field is called salesdate on one side and purchasedate on the
    // other.
    EXPECT_EQ(list->field(1)->asDate(), QDate(2026, 3, 1));
    EXPECT_EQ(f("earlydiscdays")->asInteger(), 10);
    EXPECT_DOUBLE_EQ(f("earlydiscvalue")->asFloat(), 2.5);
    EXPECT_EQ(f("duedays")->asInteger(), 30);
    EXPECT_EQ(f("currtrans")->asString(), QStringLiteral("IDR"));
    // The payment and the expense are already in brutto and the tax stands apart, so the balance
    // is the sum of the two: 450 + 82 = 532.
    EXPECT_DOUBLE_EQ(f("brutto")->asFloat(), 450);
    EXPECT_DOUBLE_EQ(f("tax")->asFloat(), 82);
    EXPECT_DOUBLE_EQ(f("balance")->asFloat(), 532);
    // The invoice's date plus its 30 due days: 1 March gives 31 March.
    if (customer())
        EXPECT_EQ(f("duedate")->asDate(), QDate(2026, 3, 31));
    list->next();
    EXPECT_EQ(list->field(0)->asString(), QStringLiteral("INV3"));
    // The rates are the document's own, 10 and 5, while the balance beside them is already
    // converted: 80 dollars open times 2 is 160.
    EXPECT_DOUBLE_EQ(f("ratedefault")->asFloat(), 10);
    EXPECT_DOUBLE_EQ(f("rateused")->asFloat(), 5);
    EXPECT_DOUBLE_EQ(f("balance")->asFloat(), 160);
}

// A payment or expense row without its rate of use counts in its own amount:
// no row drops out of the sums.
TEST_P(Balances, RowsWithoutARateOfUseCountAtFactorOne)
{
    header("INV9", "INV9", 0, "C9", "2026-03-01 10:00:00");
    line("INV9", "INV9", "2026-03-01 10:00:00", 10, 0, 100, 0, 0, 0);
    // A rate of use of 0 cannot be divided by, and the 100 must still be taken off in full:
    // together with the 50 below, 1000 becomes 850.
    money("salespayments", "PAY91", "INV9", "2026-03-02 10:00:00", 100, 1, 0);
    money("salespayments", "PAY92", "INV9", "2026-03-02 11:00:00", 50, 1, 1);
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("C9"), {}, {}, {}, {}, nullptr, false, 1, {}), 1000 - 150);
    money("salesexpensesdetail", "INV9", "INV9", "2026-03-01 10:00:00", 40, 1, 0);
    // A rate below 0 is treated like a missing one. Dividing 2 by -1 would turn this expense of 60
    // into -120; counted as it is, the two expenses add 100 and the balance is 950.
    money("salesexpensesdetail", "INV9", "INV9", "2026-03-01 10:00:00", 60, 2, -1);
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("C9"), {}, {}, {}, {}, nullptr, false, 1, {}), 1000 + 100 - 150);
    // a document without a default rate, asked in its own currency: its
    // payment of 20 counts as 20 of it
    header("INVY", "INVY", 0, "C10", "2026-03-01 10:00:00", "USD", 0, 1);
    line("INVY", "INVY", "2026-03-01 10:00:00", 1, 0, 100, 0, 0, 0);
    money("salespayments", "PAYY", "INVY", "2026-03-02 10:00:00", 20, 1, 1);
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("C10"), {}, {}, {}, {}, nullptr, false, 1, QStringLiteral("USD")), 80);
}

// A text with quotes in it must be compared as one value, in each of the four places it can be
// passed, and in the reset of the paid-in-full marks.
TEST_P(Balances, ValuesOfTheCallerAreBoundNotWritten)
{
    const QString hostile = QStringLiteral("x' or '1'='1");
    const auto list = openlist();
    // Taken first as the yardstick: with no conditions at all it is the total over all parties,
    // which a leaveout or date that excludes nothing must give again.
    const double everything = balance({}, {}, {}, {}, {}, nullptr, false, 1, {});
    // As a party or an invoice it matches nothing; as a transaction to
    // leave out nothing either; as a date it is a text after every date.
    for (int field = 0; field < 4; ++field) {
        SCOPED_TRACE(field);
        // Fresh empty strings in each round, so one field at a time carries the odd text and the
        // others set no condition.
        QString v[4];
        v[field] = hostile;
        EXPECT_DOUBLE_EQ(balance(v[0], v[1], v[2], v[3], {}, list.get(), false, 1, {}), field < 2 ? 0.0 : everything);
    }
    cancelpaidinfull(hostile);
    // The fixture writes eight headers, the return RET1 among them, and INV2 is the one marked as
    // paid in full. A document added to documents() changes these numbers.
    EXPECT_EQ(value("select count(*) from sales"), "8");
    EXPECT_EQ(value("select count(*) from sales where paidinfull=1"), "1");
}

// Compares the marks as one text before and after each call, so a header that should have stayed
// as it was is checked along with those that change.
TEST_P(Balances, CancelPaidInFullResetsWhatTheTransactionMarked)
{
    // PAY9 settled two invoices; INV8's return shares the invoice's mark;
    // INV10 is marked without a transaction.
    header("INV8", "INV8", 0, "C7", "2026-06-01 08:00:00", "IDR", 1, 1, 0, 0, "PAY9", "2026-06-05");
    header("RET8", "INV8", 1, "C7", "2026-06-02 08:00:00", "IDR", 1, 1, 0, 0, "PAY9", "2026-06-05");
    header("INV9", "INV9", 0, "C7", "2026-06-01 09:00:00", "IDR", 1, 1, 0, 0, "PAY9", "2026-06-05");
    // The reference has no text but the pointer is not null, so header() still sets the mark.
    header("INV10", "INV10", 0, "C7", "2026-06-01 09:00:00", "IDR", 1, 1, 0, 0, "", "2026-06-05");
    // The null date is replaced because concat() with a null gives null and group_concat() skips
    // nulls, so a header without a date would vanish from the text. The ids are sorted as text,
    // which puts INV10 before INV2.
    const std::string marks = "select "
                              "group_concat(concat(salesid,':',paidinfull,':',"
                              "ifnull(paidinfulldate,'-'),"
                              "':',paidinfullref) order by salesid) from sales "
                              "where billto in ('C2','C7')";
    const std::string before = value(marks);
    EXPECT_EQ(before, "INV10:1:2026-06-05:,INV2:1:2026-04-02:PAY2,INV8:1:2026-06-"
                      "05:PAY9,INV9:1:2026-06-05:PAY9,"
                      "RET8:1:2026-06-05:PAY9");

    const kit::SqlQuery *lookup = customer() ? customermo->sqlsales : suppliermo->sqlpurchase;
    const kit::SqlQuery *reset = customer() ? customermo->sqlcancel : suppliermo->sqlcancel;
    // The statements work in two steps: this one looks up documents by the transaction that marked
    // them, the next clears marks by salesidref. A return carries its invoice's id there, so the
    // reset for INV8 also clears RET8.
    EXPECT_EQ(lookup->sql().toStdString(), words("select salesid from sales where paidinfullref=:ptransid"));
    EXPECT_EQ(reset->sql().toStdString(), words("update sales set paidinfull=0, paidinfulldate=null, "
                                                "paidinfullref='' where salesidref=:ptransid"));

    // Neither an unknown transaction nor an empty one may change a mark. The empty one is the case
    // INV10 is there for, as its mark names no transaction.
    cancelpaidinfull(QStringLiteral("NOTHING"));
    cancelpaidinfull(QString());
    EXPECT_EQ(value(marks), before);

    cancelpaidinfull(QStringLiteral("PAY9"));
    EXPECT_EQ(value(marks), "INV10:1:2026-06-05:,INV2:1:2026-04-02:PAY2,INV8:0:-:"
                            ",INV9:0:-:,RET8:0:-:");
    // PAY2 was left alone by the reset for PAY9 and is now cleared by its own, while INV10 keeps
    // its mark to the end.
    cancelpaidinfull(QStringLiteral("PAY2"));
    EXPECT_EQ(value(marks), "INV10:1:2026-06-05:,INV2:0:-:,INV8:0:-:,INV9:0:-:,RET8:0:-:");
}

// A total of 0 would look like a party that owes nothing, so a failed statement has to come out as
// an exception.
TEST_P(Balances, ADatabaseErrorReachesTheCaller)
{
    // With the table gone the balance's statement cannot run. A failed EXPECT_THROW does not end
    // the test, so the table gets its name back below in either case.
    exec("rename table salespayments to salespayments_away");
    EXPECT_THROW(balance(QStringLiteral("C1"), {}, {}, {}, {}, nullptr, false, 1, {}), kit::DatabaseError);
    exec("rename table salespayments_away to salespayments");
}

// Many documents in one statement: every document the one-by-one balance
// counts, with the same amounts, over payments, returns, an adjustment, a
// giro not yet accepted, other currencies and the paid-in-full marks, for
// every way the balance is asked.
TEST_P(Balances, TheBalancesOfManyDocumentsAtOnceAreTheOneByOneBalances)
{
    money("salespayments", "ADJ1", "INV1", "2026-03-20 10:00:00", -15); // an adjustment raising what is owed
    money("salespayments", "GIRO1", "INV1", "2026-03-25 10:00:00", 40, 1, 1, 0); // a giro, not yet accepted
    // Open until 1 June: before that day INV11 counts with 80, from then on with 0, unless PAY11
    // is left out.
    header("INV11", "INV11", 0, "C1", "2026-03-01 10:00:00", "IDR", 1, 1, 0, 0, "PAY11", "2026-06-01");
    line("INV11", "INV11", "2026-03-01 10:00:00", 1, 0, 80, 0, 0, 0);
    money("salespayments", "PAY11", "INV11", "2026-06-01 09:00:00", 80);
    const QString id = customer() ? QStringLiteral("salesid") : QStringLiteral("purchaseid");
    // Takes the headers of returns as well. Asked for alone, RET1 has to give 0, the same as its
    // absence from the grouped result.
    const QStringList all = QString::fromStdString(value("select group_concat(salesid order by salesid) from sales"))
                                .split(u',');
    // The third and fourth rows differ by the return, made on 10 March at 09:00:00. The whole day
    // includes it and C1 owes 532 + 80 = 612; at 085959, one second earlier, it does not count and
    // C1 owes 742 + 80 = 822.
    struct Case {
        const char *party, *leaveout, *asofdate, *asoftime;
        bool acceptedonly;
        double rate;
        const char *currency;
    } const cases[] = {
        {"", "", "", "", false, 1, ""},
        {"", "", "", "", true, 1, "IDR"},
        {"C1", "", "2026/03/10", "", true, 1, "IDR"},
        {"C1", "", "2026/03/10", "085959", false, 1, "IDR"},
        {"C1", "PAY1", "", "", true, 2, "IDR"},
        {"", "PAY11", "2026/05/15", "", true, 0.5, "USD"},
        {"", "", "2026/04/02", "", false, 1, "IDR"},
        // a return being edited: its rows and its header discount left out
        {"", "RET1", "2026/03/20", "", false, 1, "IDR"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.party) + "|" + c.leaveout + "|" + c.asofdate + "|" + c.asoftime + "|" +
                     std::to_string(c.acceptedonly) + "|" + std::to_string(c.rate) + "|" + c.currency);
        const QString party = QString::fromLatin1(c.party), leaveout = QString::fromLatin1(c.leaveout),
                      date = QString::fromLatin1(c.asofdate), time = QString::fromLatin1(c.asoftime),
                      currency = QString::fromLatin1(c.currency);
        tbalancemodule &m = customer() ? static_cast<tbalancemodule &>(*customermo) : *suppliermo;
        const std::vector<tdocumentbalance> grouped =
            m.balances(party, {}, leaveout, date, time, c.acceptedonly, c.rate, currency);
        // Two empty results would agree with each other and prove nothing, so each case has to
        // bring at least two documents.
        EXPECT_GE(grouped.size(), 2u);
        // the total and the open list of the one-by-one balance
        const auto list = openlist();
        const double total = balance(party, {}, leaveout, date, time, list.get(), c.acceptedonly, c.rate, currency);
        double sum = 0;
        QStringList open;
        for (const tdocumentbalance &d : grouped) {
            sum += d.balance;
            // The grouped result may hold documents with nothing left to pay or with too much
            // paid. They belong in the sum, but the open list takes balances above 0, so the same
            // choice is made here before comparing, in the same order.
            if (d.balance > 0)
                open << d.id;
        }
        EXPECT_NEAR(sum, total, 1e-9);
        EXPECT_EQ(open, ids(*list));
        // For each open record the matching document is looked up by id, and the parts are
        // compared too: a brutto and a tax that are both wrong could still add up to the right
        // balance.
        for (list->first(); !list->eof(); list->next())
            for (const tdocumentbalance &d : grouped)
                if (d.id == list->fieldByName(id)->asString()) {
                    EXPECT_NEAR(d.brutto, list->fieldByName(QStringLiteral("brutto"))->asFloat(), 1e-9);
                    EXPECT_NEAR(d.tax, list->fieldByName(QStringLiteral("tax"))->asFloat(), 1e-9);
                    EXPECT_EQ(d.duedays, list->fieldByName(QStringLiteral("duedays"))->asInteger());
                    EXPECT_EQ(d.currtrans, list->fieldByName(QStringLiteral("currtrans"))->asString());
                }
        // each document asked alone, and the ids given as a list
        QHash<QString, double> byid;
        for (const tdocumentbalance &d : grouped)
            byid.insert(d.id, d.balance);
        for (const QString &doc : all) {
            SCOPED_TRACE(doc.toStdString());
            // A document the grouped result does not have gives 0 from the hash, so this also
            // checks that what was left out there has no balance when asked for alone.
            EXPECT_NEAR(balance(party, doc, leaveout, date, time, nullptr, c.acceptedonly, c.rate, currency),
                        byid.value(doc), 1e-9);
        }
        // RET1 is a return and not a document with a balance, and INV11 is settled in some cases;
        // naming them must neither add an amount nor bring in a document outside the list.
        const QStringList some{QStringLiteral("INV1"), QStringLiteral("INV3"), QStringLiteral("INV11"),
                               QStringLiteral("RET1")};
        double somesum = 0, expected = 0;
        for (const tdocumentbalance &d : m.balances(party, some, leaveout, date, time, c.acceptedonly, c.rate, currency)) {
            EXPECT_TRUE(some.contains(d.id)) << d.id.toStdString();
            somesum += d.balance;
        }
        for (const QString &doc : some)
            expected += byid.value(doc);
        EXPECT_NEAR(somesum, expected, 1e-9);
    }
    // a list longer than one statement takes: the same documents, oldest first
    {
        tbalancemodule &m = customer() ? static_cast<tbalancemodule &>(*customermo) : *suppliermo;
        // one of a day others have too, earlier in the day and later by its id
        header("INVT", "INVT", 0, "C2", "2026-04-01 07:00:00");
        line("INVT", "INVT", "2026-04-01 07:00:00", 1, 0, 50, 0, 0, 0);
        QStringList many;
        for (int i = 0; i < 450; ++i)
            many << QStringLiteral("NONE%1").arg(i);
        // The ids in all were read before INVT was written, so it is added by hand; otherwise the
        // list would ask for one document less than the call without a list finds.
        many << all << QStringLiteral("INVT");
        // Turned round so that the list's own order is not the order expected: the result has to
        // be sorted by the documents, whatever order the ids came in.
        std::reverse(many.begin(), many.end());
        QStringList once, parts;
        // Id and balance go into one text per document, so a single comparison covers the order,
        // the amounts, and documents missing or returned twice.
        for (const tdocumentbalance &d : m.balances({}, {}, {}, {}, {}, false, 1, {}))
            once << d.id + u'=' + QString::number(d.balance);
        for (const tdocumentbalance &d : m.balances({}, many, {}, {}, {}, false, 1, {}))
            parts << d.id + u'=' + QString::number(d.balance);
        EXPECT_EQ(parts, once);
    }
    // hostile ids match nothing and are not written into the statement
    tbalancemodule &m = customer() ? static_cast<tbalancemodule &>(*customermo) : *suppliermo;
    EXPECT_TRUE(m.balances({}, {QStringLiteral("x') or ('1'='1")}, {}, {}, {}, false, 1, {}).empty());
    EXPECT_TRUE(m.balances(QStringLiteral("x' or '1'='1"), {}, {}, {}, {}, false, 1, {}).empty());
}

// With accepted payments only and a day, a document whose rows all count
// by the moment is read from the amounts kept with it: the same totals and
// lists as its rows give (read again with no kept row at all), and only
// those documents change when the kept amounts are damaged.
TEST_P(Balances, TheKeptAmountsGiveWhatTheRowsGive)
{
    // a line of a quantity below 0 whose tax counts without its amount
    header("INVN", "INVN", 0, "C7", "2026-06-01 08:00:00");
    line("INVN", "INVN", "2026-06-01 08:00:00", 2, 0, 100, 0, 20, 0);
    line("INVN", "INVN", "2026-06-01 08:00:00", -1, 0, 100, 0, -10, 0);
    // another currency with a default rate of 0
    header("INVZ", "INVZ", 0, "C9", "2026-06-01 08:00:00", "USD", 0, 1);
    // Differs from INV7, where both rates are 0: that one may be read from its kept amounts, while
    // this one, with a default of 0 and a rate of use of 1, is expected to be read from its rows.
    line("INVZ", "INVZ", "2026-06-01 08:00:00", 1, 0, 100, 0, 0, 0);
    // rates below one; a rate of use of 0; a line below 0 in another currency
    header("INVQ", "INVQ", 0, "C10", "2026-06-01 08:00:00", "KRW", 2, 0.5);
    line("INVQ", "INVQ", "2026-06-01 08:00:00", 1, 0, 100, 0, 0, 0);
    header("INVU", "INVU", 0, "C11", "2026-06-01 08:00:00", "USD", 2, 0);
    line("INVU", "INVU", "2026-06-01 08:00:00", 1, 0, 100, 0, 0, 0);
    // A payment in rupiah on a dollar document whose rate of use is 0, so the way back into
    // dollars is tested where the document gives no usable rate.
    money("salespayments", "PAYU", "INVU", "2026-06-02 08:00:00", 10, 1, 1);
    header("INVP", "INVP", 0, "C13", "2026-06-01 08:00:00", "KRW", 0.5, 2);
    // The factors lie on either side of one: 2 / 0.5 = 4 for INVQ and 0.5 / 2 = 0.25 here.
    line("INVP", "INVP", "2026-06-01 08:00:00", 1, 0, 100, 0, 0, 0);
    money("salespayments", "PAYP", "INVP", "2026-06-02 08:00:00", 10, 1, 1);
    header("INVO", "INVO", 0, "C12", "2026-06-01 08:00:00", "USD", 10, 5);
    line("INVO", "INVO", "2026-06-01 08:00:00", 2, 0, 100, 0, 20, 0);
    line("INVO", "INVO", "2026-06-01 08:00:00", -1, 0, 100, 0, -10, 0);
    // The last field says whether the kept amounts may answer the question. A return after the
    // day, or a time on the day of the last row, 10 March, needs the rows, since the kept sums
    // cannot be split by moment; on 11 March all the rows lie on earlier days and the sums will
    // do, even at 08:00. Leaving INV1 out still gives true for C1, because INV3 is read from its
    // sums.
    struct Case {
        const char *name, *party, *invoice, *leaveout, *asofdate, *asoftime;
        double rate;
        const char *currency;
        bool kept; // some document is read from its kept amounts
    } cases[] = {
        {"open, part paid and returned", "C1", "", "", "2026/12/31", "", 1, "", true},
        {"a return after the day", "C1", "INV1", "", "2026/03/07", "", 1, "", false},
        {"at a time on the day of its last row", "C1", "INV1", "", "2026/03/10", "120000", 1, "", false},
        {"at a time on the day after", "C1", "INV1", "", "2026/03/11", "080000", 1, "", true},
        {"paid in full after the day", "C2", "", "", "2026/04/01", "", 1, "", false},
        {"paid in full by the payment being edited", "C2", "", "PAY2", "2026/12/31", "", 1, "", false},
        {"the invoice being edited left out", "C1", "", "INV1", "2026/12/31", "", 1, "", true},
        {"the return being edited left out", "C1", "INV1", "RET1", "2026/12/31", "", 1, "", false},
        {"a payment not accepted", "C3", "", "", "2026/12/31", "", 1, "", true},
        {"overpaid", "C4", "", "", "2026/12/31", "", 1, "", true},
        {"in its own currency", "C1", "INV3", "", "2026/12/31", "", 1, "USD", true},
        {"at the caller's rate", "C1", "INV3", "", "2026/12/31", "", 2, "", true},
        {"without rates", "C6", "", "", "2026/12/31", "", 1, "", true},
        {"a default rate of 0", "C9", "", "", "2026/12/31", "", 1, "", false},
        {"a line of a quantity below 0", "C7", "", "", "2026/12/31", "", 1, "", true},
        {"rates below one, in its own currency", "C10", "", "", "2026/12/31", "", 1, "KRW", true},
        {"no rate of use, in its own currency", "C11", "", "", "2026/12/31", "", 1, "USD", true},
        {"a line below 0 in another currency", "C12", "", "", "2026/12/31", "", 1, "", true},
        {"a default rate below one, in its own currency", "C13", "", "", "2026/12/31", "", 1, "KRW", true},
        {"without rates, in its own currency", "C6", "", "", "2026/12/31", "", 1, "USD", true},
        {"everybody", "", "", "", "2026/12/31", "", 1, "", true},
    };
    const auto list = openlist();
    // Returns the total and puts the open records into rows as text, checking on the way that the
    // total is the same without a list. It always asks for accepted payments, one of the
    // conditions for reading the kept amounts.
    auto read = [&](const Case &c, QStringList *rows) {
        const auto s = [](const char *t) { return QString::fromLatin1(t); };
        const double total = balance(s(c.party), s(c.invoice), s(c.leaveout), s(c.asofdate), s(c.asoftime), list.get(),
                                     true, c.rate, s(c.currency));
        EXPECT_NEAR(balance(s(c.party), s(c.invoice), s(c.leaveout), s(c.asofdate), s(c.asoftime), nullptr, true,
                            c.rate, s(c.currency)),
                    total, 1e-9);
        rows->clear();
        for (list->first(); !list->eof(); list->next()) {
            QStringList row{list->field(0)->asString()};
            // Six fixed decimals let records be compared as text without tiny differences from
            // adding in another order showing up.
            for (const char *f : {"brutto", "tax", "balance"})
                row << QString::number(list->fieldByName(QString::fromLatin1(f))->asFloat(), 'f', 6);
            *rows << row.join(u'/');
        }
        return total;
    };
    // These statements are already in the words of the side asked for, so below they go to raw()
    // directly and not through words().
    const std::vector<QByteArray> refill = keptbalances::repairsql(customer() ? keptbalances::tside::sales
                                                                              : keptbalances::tside::purchase);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList kept, damaged, rows;
        const double bykept = read(c, &kept);
        // Adds 1000 to each kept sum and leaves the rows as they are. A total that moves was read
        // from the kept amounts, and one that stays was read from the rows.
        exec("update salesbalance set sumsold=sumsold+1000");
        const double bydamaged = read(c, &damaged);
        // With no kept row left, the amounts have to come from the rows, and must equal what was
        // read before the damage.
        exec("delete from salesbalance");
        EXPECT_NEAR(read(c, &rows), bykept, 1e-6);
        EXPECT_EQ(rows, kept);
        // The limit of 1 tells a changed total from rounding. The check works both ways: it also
        // fails when a case marked false is answered from the kept amounts.
        EXPECT_EQ(std::abs(bydamaged - bykept) > 1, c.kept);
        // Fills the table again, so the next case starts from undamaged amounts; after the delete
        // above there would be nothing left for it to read or to damage.
        for (const QByteArray &sql : refill)
            raw().exec(sql.toStdString());
    }
}

// The side's name becomes the end of each test's name, as in
// Sides/Balances.ADatabaseErrorReachesTheCaller/customer. GoogleTest requires such names to be
// unique and made of plain letters and digits, so a new side needs a name without spaces or
// dashes.
INSTANTIATE_TEST_SUITE_P(Sides, Balances, ::testing::Values(Side{"customer", true}, Side{"supplier", false}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
