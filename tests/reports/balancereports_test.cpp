// The down-payment balances, the balance summaries, the histories and the
// customer notes report on a small company: what each statement lists for
// a few filter settings, the conversions by a document's own rates, and
// the rows the distinct union would have merged.
#include "reports/engine/balancereports.h"
#include "app/companyconnection.h"
#include "app/keptbalances.h"
#include "support/templatedb.h"

#include "kit/db/field.h"
#include "kit/db/sqlquery.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using reports::treportrequest;

// Each test gets the master rows below and then adds its own documents. Data is written through
// raw() and the report statements are read back through conn.
class BalanceReportTest : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // With these checks off MySQL takes rows whose parents are not inserted here, such as the
        // groups G1 to G3, the account 42.003 and, further down, documents of parties that have no
        // master row.
        raw().exec("set foreign_key_checks=0");
        // Each customer has a group of its own, so a filter on one group picks exactly one
        // customer and a wrong match shows at once.
        raw().exec("insert into customer (id,name,customergroup) values ('C1','One','G1'),('C2','Two','G2'),"
                   "('C3','Three','G3')");
        raw().exec("insert into supplier (id,name,rewardacc) values ('V1','Vendor','42.003')");
        raw().exec("insert into paymenttype (id,name,kind,paymentacc) values (9,'DP cash',4,'11.001'),"
                   "(8,'DP bank',4,'11.002')");
        raw().exec("insert into division (id,description,isgroup) values ('BR','Branch',0)");
        ztest::opencompany(conn, dbname());
    }
    // Runs a statement with its parameters and gives one text per row, the asked fields joined by
    // slashes in the order asked. The rows keep the statement's own order, so a test that compares
    // them directly checks the order too. A statement without rows gives an empty list.
    QStringList rows(const reports::tsqlandparams &s, const QStringList &fields)
    {
        kit::SqlQuery q(QStringLiteral("sqlmain"), &conn);
        q.setSql(s.sql);
        for (const auto &[name, value] : s.params)
            q.setParam(name, value);
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next()) {
            QStringList row;
            for (const QString &f : fields) {
                kit::Field *fl = q.fieldByName(f);
                // Float fields are written with two decimals, so a sum compares as text without
                // its binary rounding. Other types keep their own text: a balance of 380 becomes
                // 380.00 while the payment type stays 9.
                row << (fl->type() == kit::FieldType::Float ? QString::number(fl->asFloat(), 'f', 2) : fl->asString());
            }
            out << row.join(QLatin1Char('/'));
        }
        return out;
    }
    // Writes one down-payment row for either side. A debit adds to the party's balance and a
    // credit uses it up; the tests pass kind 1 for the rows that use a down payment up.
    void dp(const char *table, const char *party, const char *id, const char *division, const char *date, int type,
            double debit, double credit, int kind = 0)
    {
        // The statement has to fit in 511 characters and the closing zero, because snprintf cuts
        // off what is longer. The values go between quotes as they stand, so the ids and dates
        // given here hold no quotes themselves.
        char sql[512];
        // The first letter of the table name chooses the party column: customerdp gets customerid,
        // another table gets supplierid. The amounts use %.17g, which is enough digits to bring a
        // double back unchanged.
        std::snprintf(sql, sizeof sql,
                      "insert into %s (id,division,%s,transdate,paymenttype,kind,debit,credit,currtrans,ratedefault,"
                      "rateused,memo) values ('%s','%s','%s','%s',%d,%d,%.17g,%.17g,'IDR',1,1,'m')",
                      table, table[0] == 'c' ? "customerid" : "supplierid", id, division, party, date, type, kind,
                      debit, credit);
        raw().exec(sql);
    }
    kit::tmysqlconnection conn;
};

// On 2026-03-10 C1 has 500 - 120 = 380 in HO and 80 in BR, C2 has 50 - 50 = 0, and C3 has no row
// yet. With no condition set the balance must be above zero, so C1's two rows are listed, BR
// before HO.
TEST_F(BalanceReportTest, DownPaymentBalancesAsOfADayAboveZeroOrAsTheConditionSays)
{
    dp("customerdp", "C1", "DP1", "HO", "2026-03-01 08:00:00", 9, 500, 0);
    dp("customerdp", "C1", "SJ1", "HO", "2026-03-02 08:00:00", 9, 0, 120, 1);
    dp("customerdp", "C1", "DP2", "BR", "2026-03-03 08:00:00", 9, 80, 0);
    dp("customerdp", "C2", "DP3", "HO", "2026-03-01 08:00:00", 8, 50, 0);
    dp("customerdp", "C2", "SJ2", "HO", "2026-03-04 08:00:00", 8, 0, 50, 1); // used up
    dp("customerdp", "C3", "DP4", "HO", "2026-03-11 08:00:00", 9, 70, 0);   // after the day
    // Half a minute past midnight, so an end of day taken even one minute too late would bring C3
    // into the list.
    dp("customerdp", "C3", "DP5", "HO", "2026-03-11 00:00:30", 9, 5, 0);    // just after it
    const QStringList f{"division", "customerid", "paymenttype", "paymentname", "balance"};
    // A condition on the total replaces the default of above zero: with <= 0 just C2 is listed,
    // and C3 stays out because it has no row by the day. Grouping over divisions leaves the
    // division empty and adds 380 and 80 to 460. An operator that is not a comparison gives the
    // default list again.
    struct tcase {
        const char *name;
        void (*set)(treportrequest &);
        QStringList want;
    } cases[] = {
        {"all: above 0 only, per division", [](treportrequest &) {},
         {"BR/C1/9/DP cash/80.00", "HO/C1/9/DP cash/380.00"}},
        {"used up", [](treportrequest &r) { r.conditions[reports::ck_total] = {QStringLiteral("<="), 0}; },
         {"HO/C2/8/DP bank/0.00"}},
        {"over all divisions", [](treportrequest &r) { r.groupby = 1; }, {"/C1/9/DP cash/460.00"}},
        {"a group", [](treportrequest &r) { r.customer = QStringLiteral("group=G2;G3"); }, {}},
        {"an id with a quote", [](treportrequest &r) { r.customer = QStringLiteral("C1'--"); }, {}},
        {"the user's divisions", [](treportrequest &r) { r.alloweddivisions = QStringLiteral("BR"); },
         {"BR/C1/9/DP cash/80.00"}},
        {"a damaged operator", [](treportrequest &r) { r.conditions[reports::ck_total] = {QStringLiteral("or"), 0}; },
         {"BR/C1/9/DP cash/80.00", "HO/C1/9/DP cash/380.00"}},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new request for each case, so that no filter carries over from the case before.
        treportrequest r;
        // The time is midnight at the start of the day. The day is what counts, as the summary
        // tests below show with a payment made at 09:00 on the day asked for.
        r.asof = QDateTime(QDate(2026, 3, 10), QTime(0, 0));
        c.set(r);
        EXPECT_EQ(rows(reports::downpaymentbalancesql(r, reports::customerreports), f), c.want);
    }
    // One row with both a debit and a credit counts as their difference, 100 - 40 = 60.
    dp("supplierdp", "V1", "PD1", "HO", "2026-03-01 08:00:00", 9, 100, 40);
    treportrequest r;
    r.asof = QDateTime(QDate(2026, 3, 10), QTime(0, 0));
    r.supplier = QStringLiteral("GROUP=V1"); // the supplier report reads ids only
    EXPECT_EQ(rows(reports::downpaymentbalancesql(r, reports::supplierreports), {"supplierid", "balance"}),
              QStringList{});
    r.supplier = QStringLiteral("V1");
    EXPECT_EQ(rows(reports::downpaymentbalancesql(r, reports::supplierreports), {"supplierid", "balance"}),
              QStringList{"V1/60.00"});
}

// The amounts are chosen so that each wrong rate, day or payment gives a different total. C1 is 20
// x 15000 = 300000 for I1 and 100 for I2, less the 10 paid on I2, which leaves 300090.
TEST_F(BalanceReportTest, TheSummaryCountsWhatWasOpenOnTheDayConvertedByEachRowsOwnRates)
{
    // Writes a document with a single line of quantity 1, so its value is the amount itself before
    // conversion. The id is also its own idref, and a sale is billed to its customer until a test
    // changes that. A date in paidinfull sets both the flag and the day; without it the flag is 0
    // and the day null.
    auto invoice = [this](const char *table, const char *id, const char *party, const char *date, double amount,
                          double ratedefault, double rateused, const char *paidinfull = nullptr) {
        const bool sales = std::string(table) == "sales";
        // The word is both the table name and the prefix of its columns, as in salesid and
        // purchaseid, so one text serves both sides.
        const std::string p = sales ? "sales" : "purchase";
        raw().exec("insert into " + p + " (" + p + "id," + p + "idref,kind," + (sales ? "customerid,billto" : "supplierid") +
                   ",division," + p + "date,currtrans,ratedefault,rateused,paidinfull,paidinfulldate) values ('" + id +
                   "','" + id + "',0,'" + party + (sales ? std::string("','") + party : std::string()) + "','HO','" + date +
                   "','USD'," + std::to_string(ratedefault) + "," + std::to_string(rateused) + "," +
                   (paidinfull ? "1,'" + std::string(paidinfull) + "'" : std::string("0,null")) + ")");
        raw().exec("insert into " + p + "detail (" + p + "id," + p + "idref,transdate," + p + "qty,returnqty,price,valuedisc," +
                   p + "tax,returntax) values ('" + id + "','" + id + "','" + date + " 08:00:00',1,0," +
                   std::to_string(amount) + ",0,0,0)");
    };
    invoice("sales", "I1", "C1", "2026-03-01", 20, 15000, 1);
    invoice("sales", "I2", "C1", "2026-03-02", 100, 15000, 0); // no rate of use: counted at face value
    invoice("sales", "I3", "C2", "2026-03-02", 50, 1, 1, "2026-03-10"); // paid in full on the day
    // P1 settles I3 on the day itself and counts. P2 comes one day later and does not, which keeps
    // I1 wholly open. P3 has no rate of use and counts at its face value of 10. The first id is
    // the payment's own and the second is the invoice it pays.
    raw().exec("insert into salespayments (salesid,salesidref,transdate,debit,credit,accepted,ratedefault,rateused) "
               "values ('P1','I3','2026-03-10 09:00:00',50,0,1,1,1),('P2','I1','2026-03-11 09:00:00',5,0,1,1,1),"
               "('P3','I2','2026-03-03 09:00:00',10,0,1,1,0)");
    // B1 has the same amount and the same paid-in-full day as the sale I3, but the two sides treat
    // that day differently: I3 is still listed with a balance of zero, B1 is not listed.
    invoice("purchase", "B1", "V1", "2026-03-02", 50, 1, 1, "2026-03-10");
    invoice("purchase", "B2", "V1", "2026-03-02", 30, 1, 1);
    treportrequest r;
    r.asof = QDateTime(QDate(2026, 3, 10), QTime(0, 0));
    EXPECT_EQ(rows(reports::balancesummarysql(r, reports::customerreports),
                   {"customerid", "customername", "sales", "payment", "balance"}),
              (QStringList{"C1/One/300100.00/10.00/300090.00", "C2/Two/50.00/50.00/0.00"}));
    // Unlike the down-payment report, the summary lists zero balances when no condition is set, so
    // above zero has to be asked for to drop C2.
    r.conditions[reports::ck_total] = {QStringLiteral(">"), 0};
    EXPECT_EQ(rows(reports::balancesummarysql(r, reports::customerreports), {"customerid"}), QStringList{"C1"});
    // An empty condition brings the zero balances back; without this reset the next check would
    // find nothing, as C2 stands at 50 - 50 = 0.
    r.conditions[reports::ck_total] = {};
    r.customer = QStringLiteral("GROUP=G2");
    EXPECT_EQ(rows(reports::balancesummarysql(r, reports::customerreports), {"customerid"}), QStringList{"C2"});
    r.customer.clear();
    // All the invoices are in HO, so another division leaves no row at all rather than rows of
    // zero.
    r.division = QStringLiteral("BR");
    EXPECT_EQ(rows(reports::balancesummarysql(r, reports::customerreports), {"customerid"}), QStringList{});
    r.division.clear();
    // a payable paid in full on the day is left out
    EXPECT_EQ(rows(reports::balancesummarysql(r, reports::supplierreports), {"supplierid", "purchase", "balance"}),
              QStringList{"V1/30.00/30.00"});

    // I1 billed to C3 and due on 2026-03-31, the others due on their own day
    raw().exec("update sales set billto='C3',duedays=30 where salesid='I1'");
    // The due day is the document's own day plus duedays, so 2026-03-02 and 10 days give
    // 2026-03-12.
    raw().exec("update purchase set duedays=10 where purchaseid='B2'");
    // The bill-to and due-day filters choose documents, while the rows stay grouped by the
    // customer who bought: I1 billed to C3 is listed under C1. Payments follow their documents, so
    // the 10 paid on I2 disappears together with I2.
    struct tcase {
        const char *name;
        void (*set)(treportrequest &);
        QStringList want;
    } cases[] = {
        {"billed to one", [](treportrequest &r) { r.billto = QStringLiteral("C3"); },
         {"C1/One/300000.00/0.00/300000.00"}},
        {"billed to a group", [](treportrequest &r) { r.billto = QStringLiteral("group=G3"); },
         {"C1/One/300000.00/0.00/300000.00"}},
        {"billed to themselves", [](treportrequest &r) { r.billto = QStringLiteral("C1;C2"); },
         {"C1/One/100.00/10.00/90.00", "C2/Two/50.00/50.00/0.00"}},
        {"billed to an id with a quote", [](treportrequest &r) { r.billto = QStringLiteral("C3' or 1=1 --"); }, {}},
        {"due after a day",
         [](treportrequest &r) {
             r.dateop = QStringLiteral(">");
             r.datevalue = QDate(2026, 3, 15);
         },
         {"C1/One/300000.00/0.00/300000.00"}},
        {"due on a day",
         [](treportrequest &r) {
             r.dateop = QStringLiteral("=");
             r.datevalue = QDate(2026, 3, 2);
         },
         {"C1/One/100.00/10.00/90.00", "C2/Two/50.00/50.00/0.00"}},
        {"due and billed",
         [](treportrequest &r) {
             // All three sales are due by this day, so the bill-to filter alone leaves I3 here. A
             // case where both filters cut something would not show which of them was read.
             r.dateop = QStringLiteral("<=");
             r.datevalue = QDate(2026, 3, 31);
             r.billto = QStringLiteral("C2");
         },
         {"C2/Two/50.00/50.00/0.00"}},
        {"a damaged due-date operator",
         [](treportrequest &r) {
             // The text begins with a valid operator, yet the whole due-day filter is dropped and
             // the full list comes back. The operator is therefore matched as a whole and not by
             // its first character.
             r.dateop = QStringLiteral("=0 or ");
             r.datevalue = QDate(2026, 3, 2);
         },
         {"C1/One/300100.00/10.00/300090.00", "C2/Two/50.00/50.00/0.00"}},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        // A request of its own, because r goes on to the payables after the loop.
        treportrequest q;
        q.asof = QDateTime(QDate(2026, 3, 10), QTime(0, 0));
        c.set(q);
        EXPECT_EQ(rows(reports::balancesummarysql(q, reports::customerreports),
                       {"customerid", "customername", "sales", "payment", "balance"}),
                  c.want);
    }
    // the payables by their due dates (B2 due on 2026-03-12)
    r.dateop = QStringLiteral(">=");
    // The boundary day itself: B2 is due on it, so >= lists B2 and the < that follows, with the
    // same day, does not.
    r.datevalue = QDate(2026, 3, 12);
    EXPECT_EQ(rows(reports::balancesummarysql(r, reports::supplierreports), {"supplierid", "balance"}),
              QStringList{"V1/30.00"});
    r.dateop = QStringLiteral("<");
    EXPECT_EQ(rows(reports::balancesummarysql(r, reports::supplierreports), {"supplierid", "balance"}),
              QStringList{});
}

// A document whose rows all count by the day is summed from the amounts
// kept with it: the same rows as its own rows give (read again with no
// kept row at all), and only its party's row changes when the kept
// amounts are damaged.
TEST_F(BalanceReportTest, TheSummaryReadsTheKeptAmountsOfDocumentsWhoseRowsAllCountByTheDay)
{
    // Both sides get the same documents under the same party ids, and only the table prefix and
    // the party column differ. Each party has one document, so a changed row points to the
    // document that was read.
    for (const bool sales : {true, false}) {
        SCOPED_TRACE(sales ? "receivables" : "payables");
        const std::string p = sales ? "sales" : "purchase", party = sales ? "customerid" : "supplierid";
        auto exec = [this](const std::string &sql) { raw().exec(sql); };
        // one document per party: open (A1), part paid (A2), returned (A3),
        // paid in full on 2026-03-08 (A4), an expense on 2026-03-20 (A5), in
        // another currency at two of ours (A6)
        auto document = [&](const char *id, const char *who, double price, double ratedefault,
                            const char *paid = nullptr) {
            exec("insert into " + p + " (" + p + "id," + p + "idref,kind," + party + ",division," + p + "date," +
                 p + "time,currtrans,ratedefault,rateused,paidinfull,paidinfulldate) values ('" + id + "','" + id +
                 "',0,'" + who + "','HO','2026-03-01','08:00:00','IDR'," + std::to_string(ratedefault) + ",1," +
                 (paid ? "1,'" + std::string(paid) + "'" : std::string("0,null")) + ")");
            // A quantity of 2, a discount of 5 and a tax of 3: at a price of 50 that is 100 - 5 +
            // 3 = 98, the amount that A4's payment settles.
            exec("insert into " + p + "detail (" + p + "id," + p + "idref,transdate," + p +
                 "qty,returnqty,price,valuedisc," + p + "tax,returntax) values ('" + id + "','" + id +
                 "','2026-03-01 08:00:00',2,0," + std::to_string(price) + ",5,3,0)");
        };
        auto payment = [&](const char *ref, const char *day, double amount) {
            exec("insert into " + p + "payments (" + p + "id," + p + "idref,transdate,debit,credit,accepted," +
                 "ratedefault,rateused) values ('P" + ref + "','" + ref + "','" + day + " 09:00:00'," +
                 std::to_string(amount) + ",0,1,1,1)");
        };
        document("A1", "C1", 50, 1);
        document("A2", "C2", 100, 1);
        payment("A2", "2026-03-05", 40);
        document("A3", "C3", 100, 1);
        // The return is a document of its own, of kind 1, whose idref names A3. Its later day is
        // what keeps A3 from being read from the kept amounts before 2026-03-06.
        exec("insert into " + p + " (" + p + "id," + p + "idref,kind," + party + ",division," + p + "date," + p +
             "time,currtrans,ratedefault,rateused,returnvaluedisc) values ('R3','A3',1,'C3','HO','2026-03-06',"
             "'08:00:00','IDR',1,1,4)");
        exec("insert into " + p + "detail (" + p + "id," + p + "idref,transdate," + p +
             "qty,returnqty,price,valuedisc," + p + "tax,returntax) values ('R3','A3','2026-03-06 08:00:00',0,1,"
             "100,0,0,2)");
        document("A4", "C4", 50, 1, "2026-03-08");
        payment("A4", "2026-03-08", 98);
        document("A5", "C5", 50, 1);
        exec("insert into " + p + "expensesdetail (" + p + "id," + p + "idref,transdate,debit,credit,ratedefault,"
             "rateused) values ('A5','A5','2026-03-20 10:00:00',7,0,1,1)");
        // The payment comes before the first day asked for, so all of A6's rows count in each
        // case. Its document converts at 2 and its payment at 1, so kept amounts that ignored the
        // rates would differ from the rows.
        document("A6", "C6", 10, 2);
        payment("A6", "2026-03-02", 4);
        const char *fields[] = {"sales", "salesreturn", "others", "payment", "balance"};
        QStringList names{QString::fromLatin1(party.c_str())};
        // The supplier statement names its columns after purchases, so sales becomes purchase and
        // salesreturn becomes purchasereturn; the other names have no such word and stay.
        for (const char *f : fields)
            names << (sales ? QString::fromLatin1(f) : QString::fromLatin1(f).replace(QStringLiteral("sales"),
                                                                                          QStringLiteral("purchase")));
        const keptbalances::tside side = sales ? keptbalances::tside::sales : keptbalances::tside::purchase;
        const std::string kepttable = keptbalances::tablesof(side).kept;
        struct tcase {
            QDate day;
            QStringList kept; // the parties read from the kept amounts
        } cases[] = {
            // A2's payment, A3's return, A4's payment and A5's expense come later
            {QDate(2026, 3, 4), {"C1", "C6"}},
            {QDate(2026, 3, 7), {"C1", "C2", "C3", "C6"}},
            // A4 paid in full on the day: still open as a receivable
            {QDate(2026, 3, 8), {"C1", "C2", "C3", "C4", "C6"}},
            {QDate(2026, 3, 31), {"C1", "C2", "C3", "C5", "C6"}},
        };
        // Three readings of one statement: with the kept rows as they are, with them damaged, and
        // with none. The kept rows used by the first case are those that came with the inserts
        // above, since the repair runs only at the end of a case.
        for (const tcase &c : cases) {
            SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
            treportrequest r;
            r.asof = QDateTime(c.day, QTime(0, 0));
            const reports::tsqlandparams statement =
                reports::balancesummarysql(r, sales ? reports::customerreports : reports::supplierreports);
            const QStringList bykept = rows(statement, names);
            // A shift of 1000 is larger than any document here, so it shows in each row that is
            // read from the kept table and in no other.
            exec("update " + kepttable + " set sumsold=sumsold+1000");
            const QStringList damaged = rows(statement, names);
            // With the kept rows gone the same statement has to add up the documents' own rows,
            // and both ways must agree in text.
            exec("delete from " + kepttable);
            EXPECT_EQ(rows(statement, names), bykept);
            // An assertion that stops the test, because the loop below uses one index for both
            // lists and would run past the end of a shorter one.
            ASSERT_EQ(damaged.size(), bykept.size());
            // The first field of a row is its party. The row has to differ when the party is among
            // the kept ones and stay equal when it is not, so reading too much from the kept table
            // fails as well as too little.
            for (qsizetype i = 0; i < bykept.size(); ++i)
                EXPECT_EQ(damaged[i] != bykept[i], c.kept.contains(bykept[i].section(u'/', 0, 0))) << bykept[i].toStdString();
            // The kept rows were just deleted, so they are built again for the next day; without
            // them the damage would change nothing there.
            for (const QByteArray &sql : keptbalances::repairsql(side))
                exec(sql.toStdString());
        }
    }
}

TEST_F(BalanceReportTest, AHistoryKeepsEveryRowOfItsPartyRangeAndCurrency)
{
    // Of the three sales only S1 fits both filters: S2 is in another currency and S3 belongs to
    // another customer. S1 is on the last day of the range at 08:00, so the range includes its
    // last day.
    raw().exec("insert into sales (salesid,salesidref,kind,customerid,billto,division,salesdate,salestime,currtrans,"
               "ratedefault,rateused,memo) values ('S1','S1',0,'C1','C1','HO','2026-03-02','08:00:00','IDR',1,1,'a'),"
               "('S2','S2',0,'C1','C1','HO','2026-03-02','09:00:00','USD',1,1,'b'),"
               "('S3','S3',0,'C2','C2','HO','2026-03-02','09:00:00','IDR',1,1,'c')");
    // The sale is listed with its tax, 100 + 10 = 110.
    raw().exec("insert into salesdetail (salesid,salesidref,transdate,salesqty,price,grossamount,valuedisc,salestax) "
               "values ('S1','S1','2026-03-02 08:00:00',1,100,100,0,10)");
    // two equal uses of one sale's down payment
    dp("customerdp", "C1", "S1", "HO", "2026-03-02 08:00:00", 9, 0, 50, 1);
    // Equal to the row before it in each column written here. A plain SQL union drops duplicates
    // and would list 50 once, while the history has to show both uses.
    dp("customerdp", "C1", "S1", "HO", "2026-03-02 08:00:00", 9, 0, 50, 1);
    treportrequest r;
    r.date1 = QDate(2026, 3, 1);
    r.date2 = QDate(2026, 3, 2);
    r.currency = QStringLiteral("IDR");
    r.customer = QStringLiteral("C1");
    const QStringList f{"transid", "debit", "credit"};
    // With the last argument false the uses of the down payment are left out and the sale stands
    // alone; with true they are listed beside it.
    EXPECT_EQ(rows(reports::historysql(r, reports::customerreports, false), f), QStringList{"S1/110.00/0.00"});
    QStringList all = rows(reports::historysql(r, reports::customerreports, true), f);
    all.sort(); // rows of one moment keep no order among them
    EXPECT_EQ(all, (QStringList{"S1/0.00/50.00", "S1/0.00/50.00", "S1/110.00/0.00"}));
    r.date1 = QDate(2026, 3, 3); // a reversed range lists nothing
    EXPECT_EQ(rows(reports::historysql(r, reports::customerreports, true), f), QStringList{});
    r.date1 = QDate(2026, 3, 1);
    r.division = QStringLiteral("BR");
    EXPECT_EQ(rows(reports::historysql(r, reports::customerreports, true), f), QStringList{});
    r.division.clear();
    // The text is compared as an id that no customer has. Read as SQL, it would list the rows of
    // all customers.
    r.customer = QStringLiteral("C1' or 1=1 --");
    EXPECT_EQ(rows(reports::historysql(r, reports::customerreports, true), f), QStringList{});
    treportrequest s;
    s.date1 = QDate(2026, 3, 1);
    s.date2 = QDate(2026, 3, 2);
    s.currency = QStringLiteral("IDR");
    s.supplier = QStringLiteral("V1");
    EXPECT_EQ(rows(reports::historysql(s, reports::supplierreports, true), f), QStringList{});
    // the party's master row for the heading
    const QStringList party{"id", "name"};
    EXPECT_EQ(rows(reports::historypartysql(s, reports::supplierreports), party), QStringList{"V1/Vendor"});
    // r still holds the id with the quote, so no master row is found.
    EXPECT_EQ(rows(reports::historypartysql(r, reports::customerreports), party), QStringList{});
    r.customer = QStringLiteral("C2");
    EXPECT_EQ(rows(reports::historypartysql(r, reports::customerreports), {"id", "name", "customergroup"}),
              QStringList{"C2/Two/G2"});
}

// Each side's kinds of documents: a receivable counts its sales, its
// consignment sales and its kind 3 alike (100 + 20 + 3), and so does a
// payable; the supplier's history lists purchases of kinds 0 and 2 only,
// with every payment made inside the document whatever its acceptance.
// A payment's row in a history is its amount and the discounts its lines
// gave: 90 paid and 10 off settle 100; an adjustment's 6 at two of ours
// is 12.
TEST_F(BalanceReportTest, EachSideCountsItsKindsOfDocumentsAndAPaymentItsDiscounts)
{
    for (const bool sales : {true, false}) {
        SCOPED_TRACE(sales ? "receivables" : "payables");
        const std::string p = sales ? "sales" : "purchase", party = sales ? "customerid" : "supplierid";
        const std::string who = sales ? "C1" : "V1";
        // The three prices add up to a different total for each choice of kinds, so 123 shows that
        // all three were counted. The first element names std::tuple because the type of a braced
        // list cannot be deduced from inner braces alone.
        for (const auto &[id, kind, price] : {std::tuple{"K0", 0, 100}, {"K2", 2, 20}, {"K3", 3, 3}}) {
            raw().exec("insert into " + p + " (" + p + "id," + p + "idref,kind," + party + ",division," + p + "date," +
                       p + "time,currtrans,ratedefault,rateused) values ('" + id + "','" + id + "'," +
                       std::to_string(kind) + ",'" + who + "','HO','2026-03-02','08:00:00','IDR',1,1)");
            // The price and the grossamount are the same number, so the expected value does not
            // depend on which of them a statement reads.
            raw().exec("insert into " + p + "detail (" + p + "id," + p + "idref,transdate," + p +
                       "qty,returnqty,price,grossamount,valuedisc," + p + "tax,returntax) values ('" + id + "','" + id +
                       "','2026-03-02 08:00:00',1,0," + std::to_string(price) + "," + std::to_string(price) +
                       ",0,0,0)");
        }
        // paid inside K0 by a row not accepted yet, and by a payment of 90 with 10 off
        raw().exec("insert into " + p + "payments (" + p + "id," + p + "idref,transdate,debit,credit,accepted," +
                   "discountvalue,ratedefault,rateused) values ('K0','K0','2026-03-02 08:00:00',7,0,0,0,1,1),"
                   "('PAY1','K0','2026-03-03 09:00:00',90,0,1,10,1,1)");
        // The payment's head row carries the 90 paid, while the 10 off is on its line in the
        // payments table. The history has to bring the two together by the transid PAY1 to show
        // 100.
        raw().exec(std::string("insert into ") + (sales ? "receivablepayment" : "payablepayment") +
                   " (transid,transdate,transtime," + party + ",currtrans,ratedefault,rateused,amount,division," +
                   "accepted,accepteddate) values ('PAY1','2026-03-03','09:00:00','" + who +
                   "','IDR',1,1,90,'HO',1,'2026-03-03')");
        treportrequest r;
        r.asof = QDateTime(QDate(2026, 3, 2), QTime(0, 0));
        const reports::tpartyreportside &side = sales ? reports::customerreports : reports::supplierreports;
        // The documents alone are compared, 100 + 20 + 3 = 123, as PAY1 is dated one day after the
        // day asked for.
        EXPECT_EQ(rows(reports::balancesummarysql(r, side), {QString::fromStdString(party), QString::fromStdString(p)}),
                  QStringList{QString::fromStdString(who) + QStringLiteral("/123.00")});
        treportrequest h;
        h.date1 = QDate(2026, 3, 1);
        h.date2 = QDate(2026, 3, 3);
        h.currency = QStringLiteral("IDR");
        (sales ? h.customer : h.supplier) = QString::fromStdString(who);
        QStringList listed = rows(reports::historysql(h, side, false), {"transid", "debit", "credit"});
        listed.sort();
        // the row not yet accepted pays a payable's document, not a receivable's
        EXPECT_EQ(listed, sales ? (QStringList{"K0/100.00/0.00", "K2/20.00/0.00", "K3/3.00/0.00", "PAY1/0.00/100.00"})
                                : (QStringList{"K0/100.00/7.00", "K2/20.00/0.00", "PAY1/0.00/100.00"}));
        // an adjustment under its type's name, made by U1 and last saved by
        // U2; the users' boxes keep only what those users made or saved
        const std::string adjust = sales ? "receivableadjust" : "payableadjust";
        const std::string types = sales ? "salesexpenses" : "purchaseexpenses";
        raw().exec("insert into " + types + " (id,name) values (4,'Rounding')");
        // A credit of 6 with a default rate of 2 and a rate of use of 1 is listed as 6 x 2 = 12.
        raw().exec("insert into " + adjust + " (transid,transdate,transtime," + party +
                   ",currtrans,ratedefault,rateused,expensestype,debit,credit,division,usercreate,useredit) values "
                   "('ADJ1','2026-03-03','10:00:00','" + who + "','IDR',2,1,4,0,6,'HO','U1','U2')");
        // An empty box does not filter, and a box with several users matches one of them, as U1
        // does in U1;U9. The boxes are not interchangeable: U2 only saved the adjustment and U1
        // only made it, so the last two cases list nothing.
        struct tusers {
            const char *create, *edit;
            QStringList want;
        } users[] = {
            {"U1", "", {"Rounding/ADJ1/0.00/12.00"}},
            {"", "U2", {"Rounding/ADJ1/0.00/12.00"}},
            {"U1;U9", "U2", {"Rounding/ADJ1/0.00/12.00"}},
            {"U2", "", {}},
            {"", "U1", {}},
        };
        for (const tusers &u : users) {
            SCOPED_TRACE(std::string(u.create) + "/" + u.edit);
            treportrequest by = h;
            by.usercreate = QString::fromLatin1(u.create);
            by.useredit = QString::fromLatin1(u.edit);
            // The sales, purchases and payments above were written without a user, so a filled box
            // leaves them out and the adjustment remains.
            EXPECT_EQ(rows(reports::historysql(by, side, true), {"transtype", "transid", "debit", "credit"}), u.want);
        }
    }
}

// The count and the detail list read the same notes differently: the count takes each note, the
// detail shows equal texts of one customer once.
TEST_F(BalanceReportTest, EqualNotesCountTwiceAndShowOnce)
{
    raw().exec("insert into customernotes (id,name) values ('CALL','Call')");
    // C1's two notes differ only in their hour. The last note is at midnight, the first moment of
    // the next day, and checks that the range ends before it.
    raw().exec("insert into customernote (transdate,transtime,division,customerid,customernoteid,notes) values "
               "('2026-03-05','10:00:00','HO','C1','CALL','called'),('2026-03-05','11:00:00','HO','C1','CALL','called'),"
               "('2026-03-05','12:00:00','HO','C3','CALL','later'),('2026-03-06','00:00:00','HO','C2','CALL','x')");
    treportrequest r;
    r.date1 = r.date2 = QDate(2026, 3, 5);
    EXPECT_EQ(rows(reports::customernotessql(r), {"division", "customernotename", "sumcustomernote"}),
              QStringList{"HO/Call/3"});
    EXPECT_EQ(rows(reports::customernotesdetailsql(r), {"customerid", "notes"}),
              (QStringList{"C1/called", "C3/later"}));
    // G1 gives C1's two notes; G2 adds none, because C2's note is on the next day.
    r.customer = QStringLiteral("group=G1;G2");
    EXPECT_EQ(rows(reports::customernotessql(r), {"sumcustomernote"}), QStringList{"2"});
    r.customer.clear();
    // The end time cuts into the last day: of the notes at 10:00, 11:00 and 12:00 the first one is
    // left.
    r.time2 = QTime(10, 30);
    EXPECT_EQ(rows(reports::customernotessql(r), {"sumcustomernote"}), QStringList{"1"});
    // The notes are all in HO, so a user limited to BR gets no row, not a row with a count of
    // zero.
    r.alloweddivisions = QStringLiteral("BR");
    EXPECT_EQ(rows(reports::customernotessql(r), {"sumcustomernote"}), QStringList{});
}

} // namespace
