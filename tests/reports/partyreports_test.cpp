// The payment and adjustment reports of both sides: which documents a run
// lists, in which order, and the types a user's right allows.
#include "reports/engine/partyreports.h"
#include "app/companyconnection.h"
#include "salesreportfixture.h"
#include "support/templatedb.h"

#include "kit/db/field.h"
#include "kit/db/sqlquery.h"

#include <gtest/gtest.h>

namespace {

using reports::treportrequest;

// Rows are written through raw() and read back through conn, so the statements run on the same
// kind of connection the reports use. Both tests start from may() and change one filter at a time.
class PartyReportTest : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        fillsalesreportfixture(raw());
        ztest::opencompany(conn, dbname());
        // receivable payments: customers of both groups, three types, two currencies
        raw().exec("insert into receivablepayment (transid,transdate,transtime,customerid,currtrans,paymenttype,amount,"
                   "division) values ('R1','2026-05-02','10:00:00','C0002','IDR',1,1000,'HO'),"
                   "('R2','2026-05-02','09:00:00','C0001','IDR',2,999.99,'HO'),"
                   "('R3','2026-05-03','10:00:00','C0003','IDR',3,2500,'HO'),"
                   "('R4','2026-05-01','10:00:00','C0001','IDR',1,10,'BR'),"
                   "('R5','2026-05-04','10:00:00','C0001','USD',1,70,'HO'),"
                   "('R6','2026-06-01','10:00:00','C0001','IDR',1,70,'HO')");
        // A3 carries a supplier id that looks like a group filter, and it is the one row with a
        // credit instead of a debit.
        raw().exec("insert into payableadjust (transid,transdate,transtime,supplierid,currtrans,expensestype,debit,"
                   "credit,division) values ('A1','2026-05-05','10:00:00','V0001','IDR',1,600,0,'HO'),"
                   "('A2','2026-05-06','10:00:00','V0002','IDR',2,1500,0,'HO'),"
                   "('A3','2026-05-07','10:00:00','GROUP=V','IDR',1,0,80,'HO')");
        // The three references of 200 add up to A1's debit of 600. A2 and A3 get none, so their
        // reference comes back as empty text.
        raw().exec("insert into purchaseexpensesdetail (purchaseid,purchaseidref,debit) values "
                   "('A1','P1',200),('A1','P2',200),('A1','P3',200)");
    }
    // Leaves allowedtypes, division and the party filters unset, which means no limit. The
    // currency has to be set, because an empty one lists nothing.
    static treportrequest may()
    {
        treportrequest r;
        r.date1 = QDate(2026, 5, 1);
        r.date2 = QDate(2026, 5, 31);
        r.currency = QStringLiteral("IDR");
        return r;
    }
    // The rows, each the given fields joined by "/".
    QStringList rows(const reports::tsqlandparams &s, const QStringList &fields)
    {
        kit::SqlQuery q(QStringLiteral("sqlmain"), &conn);
        q.setSql(s.sql);
        for (const auto &[name, value] : s.params)
            q.setParam(name, value);
        q.open();
        QStringList out;
        // An empty result is at its end right after first(), so the list stays empty and can be
        // compared with {}.
        for (q.first(); !q.eof(); q.next()) {
            QStringList row;
            for (const QString &f : fields)
                row << q.fieldByName(f)->asString();
            out << row.join(QLatin1Char('/'));
        }
        return out;
    }
    // The flag false picks the customers' side, the receivablepayment rows.
    QStringList payments(const treportrequest &r) { return rows(reports::partypaymentsql(false, r), {"transid"}); }
    kit::tmysqlconnection conn;
};

TEST_F(PartyReportTest, PaymentsFollowTheFiltersInTheOrderOfDivisionPartyAndTime)
{
    // BR sorts before HO, so R4 leads. Within HO the customers C0001, C0002 and C0003 give R2, R1,
    // R3. R5 is in USD and R6 falls on 1 June, a day past the range.
    EXPECT_EQ(payments(may()), (QStringList{"R4", "R2", "R1", "R3"}));
    struct tcase {
        const char *what;
        // A plain function pointer takes only lambdas without captures, so each case must be
        // written with constants.
        void (*set)(treportrequest &);
        QStringList ids;
    };
    // The amounts sit around the limit: with ">= 1000", R1 at exactly 1000 stays and R2 at 999.99
    // goes. C0001 is the retail customer here, so the wholesale group alone leaves R1 and R3.
    const tcase cases[] = {
        {"another currency", [](treportrequest &r) { r.currency = QStringLiteral("USD"); }, {"R5"}},
        {"no currency", [](treportrequest &r) { r.currency.clear(); }, {}},
        {"at least 1000",
         [](treportrequest &r) { r.conditions[reports::ck_payment] = {QStringLiteral(">="), 1000}; },
         {"R1", "R3"}},
        {"two groups, the prefix in lower case",
         [](treportrequest &r) { r.customer = QStringLiteral("group=RETAIL;WHOLESALE"); },
         {"R4", "R2", "R1", "R3"}},
        {"one group", [](treportrequest &r) { r.customer = QStringLiteral("GROUP=WHOLESALE"); }, {"R1", "R3"}},
        {"two customers", [](treportrequest &r) { r.customer = QStringLiteral("C0001;C0003"); }, {"R4", "R2", "R3"}},
        {"one type", [](treportrequest &r) { r.type = QStringLiteral("2"); }, {"R2"}},
        // "all" is every type the user may see, not every type there is
        {"all the allowed types", [](treportrequest &r) { r.allowedtypes = {QStringLiteral("1"), QStringLiteral("3")}; },
         {"R4", "R1", "R3"}},
        {"one division", [](treportrequest &r) { r.division = QStringLiteral("BR"); }, {"R4"}},
        {"an id naming nothing", [](treportrequest &r) { r.customer = QStringLiteral("NOBODY"); }, {}},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.what);
        // A new request for each case keeps one case's filter from narrowing the next.
        treportrequest r = may();
        c.set(r);
        EXPECT_EQ(payments(r), c.ids);
    }
}

TEST_F(PartyReportTest, AnAdjustmentGivesARowPerReferenceAndSupplierTextsAreNeverGroups)
{
    const QStringList fields{"transid", "purchaseidref", "debit"};
    // by party: "GROUP=V" is a supplier id like any other and sorts first
    QStringList all = rows(reports::partyadjustsql(true, may()), fields);
    // Three rows for A1 and one each for A2 and A3. This must stop the test on failure, as first()
    // and last() need a list that is not empty.
    ASSERT_EQ(all.size(), 5);
    EXPECT_EQ(all.first(), QStringLiteral("A3//0"));
    EXPECT_EQ(all.last(), QStringLiteral("A2//1500"));
    // Sorted as text because the order of A1's three references among themselves is not part of
    // the check.
    all.sort();
    EXPECT_EQ(all, (QStringList{"A1/P1/600", "A1/P2/600", "A1/P3/600", "A2//1500", "A3//0"}));
    treportrequest r = may();
    // ck_adjustin compares the debit of the document, not the sum over its rows: A1 has three rows
    // of 600, together 1800, and is still left out.
    r.conditions[reports::ck_adjustin] = {QStringLiteral(">"), 1000};
    EXPECT_EQ(rows(reports::partyadjustsql(true, r), {"transid"}), QStringList{"A2"});
    r = may();
    // ck_adjustout compares the credit, which only A3 has, with 80.
    r.conditions[reports::ck_adjustout] = {QStringLiteral("<>"), 0};
    EXPECT_EQ(rows(reports::partyadjustsql(true, r), {"transid"}), QStringList{"A3"});
    r = may();
    // Taken as a plain id, this finds A3. Read as a group named V it would not be matched against
    // the id, unlike the customer filter of the payments.
    r.supplier = QStringLiteral("GROUP=V");
    EXPECT_EQ(rows(reports::partyadjustsql(true, r), {"transid"}), QStringList{"A3"});
    r = may();
    // A1 and A3 are of type 1, so a right to type 2 alone leaves A2 although no type is typed.
    r.allowedtypes = {QStringLiteral("2")};
    EXPECT_EQ(rows(reports::partyadjustsql(true, r), {"transid"}), QStringList{"A2"});
}

} // namespace
