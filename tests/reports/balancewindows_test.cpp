// The balance summary and the history windows as a user runs them: the
// summary limited by the customers billed and the due date; the history
// refused without a party, and printed under the party's master row from
// its open balance at the end of the day before the range, which the
// balance module computes.
#include "app/dmcustomerbalance.h"
#include "app/frmoptions.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "reporting/engine/kelvoreport.h"
#include "reports/finance/balancerows.h"
#include "support/appfixture.h"
#include "support/testpaths.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

// Customer C1 has two invoices, one on either side of 5 March: H1 of 1,234 before it and H2 of 500
// after it. A history from that day takes H1 as its open balance and H2 as its only movement,
// while a summary at the end of the month adds both to 1,734.
class HistoryWindow : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        options->frmoptionsfo_onloaded();
        // Lets rows name parents that are not inserted here, such as the bill-to C2 in the summary
        // test.
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into customer (id,name,customergroup,isactive) values ('C1','One','GENERAL',1)");
        // an invoice before the range, another in it
        for (const char *row : {"('H1','H1',0,'C1','C1','HO','2026-03-01','08:00:00','IDR',1,1)",
                                "('H2','H2',0,'C1','C1','HO','2026-03-10','08:00:00','IDR',1,1)"})
            raw().exec(std::string("insert into sales (salesid,salesidref,kind,customerid,billto,division,salesdate,"
                                   "salestime,currtrans,ratedefault,rateused) values ") + row);
        // Discount, tax and returns are all 0, so the amounts the tests expect are the plain gross
        // amounts.
        raw().exec("insert into salesdetail (salesid,salesidref,transdate,salesqty,returnqty,price,grossamount,"
                   "valuedisc,salestax,returntax) values ('H1','H1','2026-03-01 08:00:00',1,0,1234,1234,0,0,0),"
                   "('H2','H2','2026-03-10 08:00:00',1,0,500,500,0,0,0)");
        registerreportforms();
    }
};

// Compares the text of the names, not their addresses. Gives null for an unknown name, so callers
// assert the result before they build a window on it.
const treportdef *balancedef(const char *classname)
{
    for (const treportdef *d : balancereportdefs())
        if (QLatin1String(d->classname) == QLatin1String(classname))
            return d;
    return nullptr;
}

TEST_F(HistoryWindow, TheSummaryTakesTheBillToAndTheDueDateTheUserSets)
{
    const treportdef *def = balancedef("trepcustomerbalancesummaryfo");
    ASSERT_NE(def, nullptr);
    treportframefo w(*def);
    ASSERT_NE(w.listedit(treportfilter::billto), nullptr);
    ASSERT_NE(w.wdateop, nullptr);
    EXPECT_EQ(s(w.wdateop->objectName()), "wduedate");
    // Only the bill-to changes: H2 still belongs to customer C1, so its 500 stays in C1's row and
    // the bill-to filter alone can separate the two invoices.
    raw().exec("update sales set billto='C2',duedays=20 where salesid='H2'"); // due on 2026-03-30
    w.wdate->setDateTime(QDateTime(QDate(2026, 3, 31), QTime(0, 0)));
    // Without filters the row holds 1234 + 500 = 1734. The due date of H2 is itself the limit in
    // the last three cases: "<" leaves H2 out and ">=" keeps it.
    struct tcase {
        const char *billto, *op;
        QDate due;
        double sales; // C1's, -1: no row
    } cases[] = {
        {"", "", {}, 1734},
        {"C2", "", {}, 500},
        {"C9", "", {}, -1},
        {"", "<", QDate(2026, 3, 30), 1234},
        {"C2", ">=", QDate(2026, 3, 30), 500},
        {"C2", "<", QDate(2026, 3, 30), -1},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(std::string(c.billto) + " " + c.op);
        w.listedit(treportfilter::billto)->setText(QString::fromLatin1(c.billto));
        w.wdateop->setCurrentIndex(w.wdateop->findData(QString::fromLatin1(c.op)));
        // QDateEdit ignores an invalid date, so the cases with {} leave the old date standing; it
        // is the empty operator that switches the limit off.
        w.wdatevalue->setDate(c.due);
        w.btnprocess_onexecute(false);
        kit::DataSet *rows = w.maindataset();
        // Also holds for the cases with no row: an empty result is an open data set with 0
        // records, not a run that failed.
        ASSERT_TRUE(rows->active());
        if (c.sales < 0) {
            EXPECT_EQ(rows->recordCount(), 0);
            continue;
        }
        ASSERT_EQ(rows->recordCount(), 1);
        EXPECT_DOUBLE_EQ(rows->fieldByName(QStringLiteral("sales"))->asFloat(), c.sales);
    }
}

TEST_F(HistoryWindow, RefusedWithoutAPartyAndPrintedFromTheBalanceOfTheDayBefore)
{
    const treportdef *def = balancedef("trepcustomerhistoriesfo");
    ASSERT_NE(def, nullptr);
    treportframefo w(*def);
    // The day before this date is 4 March, the date handed to the balance module below.
    w.wdate1->setDate(QDate(2026, 3, 5));
    w.wdate2->setDate(QDate(2026, 3, 31));
    w.wcurrency->setCurrentIndex(w.wcurrency->findData(QStringLiteral("IDR")));
    // Emptied first, so that a message found afterwards comes from this run.
    messages.clear();
    w.btnprocess_onexecute(false);
    EXPECT_FALSE(messages.isEmpty()); // the party is asked for
    EXPECT_FALSE(w.maindataset()->active());

    w.listedit(treportfilter::customer)->setText(QStringLiteral("C1"));
    w.btnprocess_onexecute(false);
    ASSERT_TRUE(w.maindataset()->active());
    // Only H2 is a row of the history; H1 comes before the range and shows up in the open balance
    // alone.
    EXPECT_EQ(w.maindataset()->recordCount(), 1);
    // the party's master row heads the printout
    kit::SqlQuery *party = w.extra(QStringLiteral("sqlcustomer"));
    ASSERT_NE(party, nullptr);
    ASSERT_TRUE(party->active());
    EXPECT_EQ(s(party->fieldByName(QStringLiteral("name"))->asString()), "One");
    // The module is asked directly, apart from the window, so the figure looked for in the
    // printout is confirmed by a second path.
    tdmcustomerbalancemo balances(&frmoptionsfo->wmysql);
    EXPECT_DOUBLE_EQ(balances.balance(QStringLiteral("C1"), {}, {}, QStringLiteral("2026/03/04"), {}, nullptr, true, 1,
                                      QStringLiteral("IDR")),
                     1234);
    QTemporaryDir dir;
    w.TKelvo1->setreportfilename(zomreltest::sourcePath("/data/report/CustomerHistories-EN.kvo"));
    w.TKelvo1->PrintDestination = kelvo::pd_PDF;
    w.TKelvo1->OutputFileName = dir.filePath(QStringLiteral("history.pdf"));
    ASSERT_TRUE(w.TKelvo1->executereport(false));
    QProcess text;
    // "-layout" keeps a label and its amount on one text line and "-" writes to standard output.
    // Where the tool cannot be started, the wait below returns false and the test fails.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), w.TKelvo1->OutputFileName, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString shown = QString::fromUtf8(text.readAllStandardOutput());
    // The gap between label and amount depends on the layout, hence \s+. The whole text is shown
    // only when the check fails.
    EXPECT_TRUE(shown.contains(QRegularExpression(QStringLiteral("Beginning balance\\s+1,234.00")))) << s(shown);
    EXPECT_TRUE(shown.contains(QRegularExpression(QStringLiteral("H2\\s+500.00")))) << s(shown);
    EXPECT_TRUE(shown.contains(QStringLiteral("C1 - One"))) << s(shown);
}

} // namespace
