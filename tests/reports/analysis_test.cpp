// The analysis centre: the period scheme, the currency factors and the
// chart-option rule as tables; the tabs' statements on a small company
// through the data module, and the window, which changes no table.
#include "reports/engine/analysis.h"
#include "reports/finance/dmanalysis.h"
#include "reports/finance/frmanalysiscenter.h"
#include "kit/widgets/dateedit.h"
#include "kit/text/format.h"
#include "reports/finance/repefaktur.h"

#include "dataentry/eximdata.h"
#include "dataentry/frmselectcommon.h"
#include "dataentry/frmselectmaster.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "reporting/engine/kelvochart.h"
#include "reporting/engine/kelvoreport.h"
#include "support/appfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QApplication>
#include <QSplitter>

#include "support/screenshot.h"

namespace {

// The total lines of a printout, as pdftotext lays them out, each with its
// blanks made single.
QStringList printedtotals(const QString &pdf)
{
    // pdftotext must be on the path; the "-" sends its text to standard output. If the program
    // does not start or finish, the expectation fails and the list comes back empty or short.
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.waitForFinished(30000));
    QStringList totals;
    // The blank after "Total" keeps out words that merely begin with it. simplified() then makes
    // "Total     350.50" into "Total 350.50", so the column widths of the layout do not matter.
    for (const QString &line : QString::fromUtf8(text.readAllStandardOutput()).split(u'\n'))
        if (line.trimmed().startsWith(QLatin1String("Total ")))
            totals << line.simplified();
    return totals;
}

using reports::tanalysisside;

TEST(AnalysisPeriodsTest, DueDatesFallIntoThePeriodsAroundTheWorkingDate)
{
    // The labels fit a division of the days by 7 that cuts toward zero. 7 June is 3 days before,
    // -3 / 7 = 0, hence "0"; 31 May is 10 days before and gives -1, hence "-7"; 25 June is 15 days
    // after and gives 2, hence "14". Period 0 therefore reaches to both sides of the working date,
    // while the others span 7 days.
    const QDate working(2026, 6, 10);
    const reports::tanalysisperiods p; // 7 days, 3 before, 3 after
    struct Case {
        QDate due;
        const char *label;
    } cases[] = {
        {QDate(2026, 6, 7), "0"},   {QDate(2026, 5, 31), "-7"},  {QDate(2026, 5, 20), "-21"},
        {QDate(2026, 5, 15), "-21"}, {QDate(2026, 5, 3), "previous"}, {QDate(2026, 6, 25), "14"},
        {QDate(2026, 7, 8), "next"}, {QDate(2026, 6, 16), "0"},   {QDate(2026, 6, 17), "7"},
        {QDate(2026, 7, 1), "21"},  {QDate(2026, 7, 7), "21"}, // the last period's first and last day
    };
    std::vector<reports::tdueitem> items;
    // Each document is worth 1, so the total below must equal the count.
    for (const Case &c : cases)
        items.push_back({c.due, 1});
    const reports::tschedule s = reports::analysisschedule(items, working, p, 1, QStringLiteral("previous"),
                                                           QStringLiteral("next"));
    QStringList labels;
    for (const reports::tperiodrow &r : s.rows)
        labels << r.label;
    // Three periods before, period 0, three after and the two collecting rows make nine. No case
    // falls into "-14", yet its row is there: empty periods are kept.
    EXPECT_EQ(labels, (QStringList{"previous", "-21", "-14", "-7", "0", "7", "14", "21", "next"}));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.due.toString().toStdString());
        // analysisperiodrow gives an index into the rows that analysisschedule built, so the two
        // functions must agree on the order of the rows.
        EXPECT_EQ(s.rows[size_t(reports::analysisperiodrow(p, working, c.due))].label, QString::fromLatin1(c.label));
    }
    EXPECT_EQ(s.count, 11);
    EXPECT_DOUBLE_EQ(s.total, 11);

    // No document: the one row "previous".
    const reports::tschedule none = reports::analysisschedule({}, working, p, 1, QStringLiteral("previous"), {});
    // The size is asserted, not just expected, because the next line reads the first row.
    ASSERT_EQ(none.rows.size(), 1u);
    EXPECT_EQ(none.rows[0].value, 0);
    // Scale 1000: 2,500,000 shows 2500, the total stays, the caption names the scale.
    const reports::tschedule scaled = reports::analysisschedule({{QDate(2026, 6, 10), 2500000}}, working, p, 1000,
                                                                QStringLiteral("previous"), QStringLiteral("next"));
    // Row 4 is period 0: "previous", "-21", "-14" and "-7" come before it.
    EXPECT_DOUBLE_EQ(scaled.rows[4].value, 2500);
    EXPECT_DOUBLE_EQ(scaled.total, 2500000);
    EXPECT_EQ(reports::analysisscaledcaption(QStringLiteral("Receivable"), QStringLiteral("in"), 1000),
              QStringLiteral("Receivable (in 1000)"));
    EXPECT_EQ(reports::analysisscaledcaption(QStringLiteral("Receivable"), QStringLiteral("in"), 1),
              QStringLiteral("Receivable"));
    // A period below one day is refused; negative counts add no rows.
    EXPECT_FALSE(reports::analysisperiodsvalid({0, 3, 3}));
    // With an invalid period length the eleven documents are not spread at all; the schedule falls
    // back to the single row of the empty case.
    EXPECT_EQ(reports::analysisschedule(items, working, {0, 3, 3}, 1, {}, {}).rows.size(), 1u);
    // A count of -1 acts like 0, which leaves "previous", "0" and "next".
    EXPECT_EQ(reports::analysisschedule(items, working, {7, -1, 0}, 1, {}, {}).rows.size(), 3u);
}

TEST(AnalysisRulesTest, CurrencyFactorsRatiosAndChartOptions)
{
    // The reverse factor is the first rate divided by the second. When the second is zero or
    // negative the factor is 1, so the amount stays as it is instead of being divided by zero.
    EXPECT_DOUBLE_EQ(reports::analysisreversefactor(1, 15000), 1.0 / 15000);
    EXPECT_DOUBLE_EQ(reports::analysisreversefactor(2, 0), 1);
    EXPECT_DOUBLE_EQ(reports::analysisreversefactor(2, -1), 1);
    EXPECT_DOUBLE_EQ(reports::analysiscompanyfactor(15000, 1), 15000);
    // The company factor has the same fallback: with a used rate of 0 the default rate of 15000 is
    // ignored too and the result is 1.
    EXPECT_DOUBLE_EQ(reports::analysiscompanyfactor(15000, 0), 1);
    EXPECT_DOUBLE_EQ(reports::analysisratio(150000000, 100000000), 1.5);
    EXPECT_DOUBLE_EQ(reports::analysisratio(5, 0), 0);
    EXPECT_DOUBLE_EQ(reports::analysisratio(5, -10), 0);
    EXPECT_DOUBLE_EQ(reports::analysisratio(1, 0.5), 2); // any denominator above 0 divides

    using reports::chartpercent;
    using reports::chartpercentonly;
    // The first three fields are the check boxes, the rest is what must follow. With value off,
    // the other boxes are disabled and no percent flag is set, whatever they hold. With value on,
    // percent alone also sets chartpercentonly, and neither real nor percent leaves nothing to
    // show, so shown is false although value is on.
    struct Case {
        bool value, real, percent;
        bool enabled, shown;
        unsigned flags;
    } cases[] = {
        {true, true, true, true, true, chartpercent},
        {true, true, false, true, true, 0},
        {true, false, true, true, true, chartpercent | chartpercentonly},
        {true, false, false, true, false, 0},
        {false, true, true, false, false, 0},
        {false, false, true, false, false, 0},
    };
    for (const Case &c : cases) {
        // The trace reads as three digits, for instance "101" for value and percent without real.
        SCOPED_TRACE(std::to_string(c.value) + std::to_string(c.real) + std::to_string(c.percent));
        const reports::tchartoptions o = reports::analysischartoptions(c.value, c.real, c.percent);
        EXPECT_EQ(o.othersenabled, c.enabled);
        EXPECT_EQ(o.showvalue, c.shown);
        EXPECT_EQ(o.percent, c.flags);
    }
}

TEST(AnalysisStatementsTest, RankingDefaultsAndVisitRanges)
{
    // An empty key and an unknown one both fall back to the quantity, for the column as well as
    // for the caption's key.
    EXPECT_EQ(reports::analysisrankcolumn(QString()), QStringLiteral("sumqty"));
    EXPECT_EQ(reports::analysisrankcolumn(QStringLiteral("9")), QStringLiteral("sumqty"));
    EXPECT_EQ(reports::analysisrankcolumn(QStringLiteral("1")), QStringLiteral("sumgross"));
    EXPECT_EQ(reports::analysisrankkey(QStringLiteral("x")), QStringLiteral("str_qty"));
    reports::tsalesanalysis a;
    a.date1 = QDate(2026, 3, 1);
    a.date2 = QDate(2026, 3, 31);
    // Key "1" selects sumgross and mode 0 sorts ascending; both show in the end of the statement
    // checked below.
    a.sortkey = QStringLiteral("1");
    a.sortmode = 0;
    a.limit = 10;
    // A quote inside a division id must travel as a parameter value and must not become part of
    // the statement's text.
    a.divisions = {QStringLiteral("HO'; drop table sales; --")};
    const reports::tsqlandparams s = reports::analysisproductranksql(a);
    EXPECT_TRUE(s.sql.endsWith(QStringLiteral("group by b.productid order by sumgross asc limit 10")));
    EXPECT_FALSE(s.sql.contains(QStringLiteral("drop")));
    // Each colon in the statement starts a placeholder, and each placeholder needs one parameter.
    // A literal with a colon, such as a time of day, would upset this count as well.
    EXPECT_EQ(s.sql.count(QLatin1Char(':')), s.params.size());
}

class AnalysisTest : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        // The base goes first: options and the raw connection used below come from it.
        MasterDbTest::SetUp();
        options->frmoptionsfo_onloaded();
        auto &c = raw();
        // The check is off so that the tables can be emptied in any order and rows may name
        // masters that were not inserted, such as the supplier V1 of the giro test.
        c.exec("set foreign_key_checks=0");
        c.exec("delete from division");
        c.exec("delete from departement");
        c.exec("insert into division (id,description,isgroup) values ('HO','Head office',0),('BR','Branch',0)");
        c.exec("insert into departement (id,name,division,isactive) values ('WH','Warehouse','HO',1)");
        // C1 and C3 are registered in March 2026 and C2 a year earlier, which the count of new
        // customers relies on.
        c.exec("insert into customer (id,name,registerdate) values ('C1','One','2026-03-02'),('C2','Two','2025-01-01'),"
               "('C3','Three','2026-03-20')");
        c.exec("insert into product (id,name) values ('P1','Pen'),('P2','Book')");
        registerreportforms();
    }
    void TearDown() override
    {
        // The shared selection windows go before the base takes down what SetUp built on.
        destroyselectmasters();
        destroyselectcommon();
        MasterDbTest::TearDown();
    }
    // A credit invoice of one line, due `duedays` after its date.
    void invoice(const char *id, const char *customer, const char *date, int duedays, double amount,
                 const char *currency = "IDR", double ratedefault = 1, double rateused = 1, const char *division = "HO")
    {
        // Kind 0 is a sale, against kind 1 for a return. The two rates turn the amount into
        // company money as amount x ratedefault / rateused, so 10 USD at 15000 and 1 count as
        // 150,000.
        raw().exec(std::string("insert into sales (salesid,salesidref,kind,customerid,billto,salesdate,salestime,"
                               "duedays,currtrans,ratedefault,rateused,division) values ('") +
                   id + "','" + id + "',0,'" + customer + "','" + customer + "','" + date + "','10:00:00'," +
                   std::to_string(duedays) + ",'" + currency + "'," + std::to_string(ratedefault) + "," +
                   std::to_string(rateused) + ",'" + division + "')");
        // Despite its name the buffer holds the price; the quantity is fixed at 1, so the price is
        // the amount of the invoice. "%.10g" writes 0.00005 as 5e-05, which SQL reads as a number.
        char qty[64];
        std::snprintf(qty, sizeof qty, "%.10g", amount);
        raw().exec(std::string("insert into salesdetail (salesid,salesidref,transdate,productid,salesqty,price,"
                               "departement) values ('") +
                   id + "','" + id + "','" + date + "','P1',1," + qty + ",'WH')");
    }
    void journal(int type, const char *account, double debit, double credit, const char *date = "2026-06-01",
                 int approved = 1)
    {
        // Several lines may use one account, so a second insert of it is ignored. The type given
        // first is the one that stays.
        raw().exec(std::string("insert ignore into account (id,name,accounttype) values ('") + account + "','" +
                   account + "'," + std::to_string(type) + ")");
        raw().exec(std::string("insert into journaltrans (jtid,jtdate,accountid,debit,credit,division,approved) "
                               "values ('J','") +
                   date + "','" + account + "'," + std::to_string(debit) + "," + std::to_string(credit) + ",'HO'," +
                   std::to_string(approved) + ")");
    }
    std::map<std::string, std::string> checksums() { return sessionchecksums(); }
};

TEST_F(AnalysisTest, ReceivablesAddCompanyAmountsAndListEachInItsOwnCurrency)
{
    // The invoices are dated from the current date because the schedule is asked for today; fixed
    // dates would drift out of its horizon.
    const QDate today = QDate::currentDate();
    const QString d = today.toString(QStringLiteral("yyyy-MM-dd"));
    invoice("S1", "C1", d.toLatin1().constData(), 0, 100);
    invoice("S2", "C2", d.toLatin1().constData(), 0, 0.00005);
    invoice("S6", "C2", d.toLatin1().constData(), 0, 0.0001); // not above a ten-thousandth: counted, not listed
    invoice("S3", "C1", d.toLatin1().constData(), 0, 10, "USD", 15000, 1);
    invoice("S4", "C1", d.toLatin1().constData(), 60, 500); // beyond the horizon
    invoice("S5", "C1", d.toLatin1().constData(), 0, 7, "IDR", 1, 1, "BR"); // another division
    tdmanalysismo m;
    tdueoptions o;
    const tduesummary s = m.schedule(tanalysisside::receivable, o, {QStringLiteral("HO")}, today, today);
    // S1, S2, S6 and S3 count. S4 falls due after 60 days, beyond the horizon, and S5 belongs to
    // BR.
    EXPECT_EQ(s.count, 4);
    EXPECT_NEAR(s.total, 100 + 0.00005 + 0.0001 + 150000, 1e-6);
    QStringList listed;
    // The list gives each balance in its own currency, so S3 reads 10 here but adds 150,000 to the
    // total. S2 and S6 are too small to be listed, although both are in the count.
    for (m.sqlreceivable2->first(); !m.sqlreceivable2->eof(); m.sqlreceivable2->next())
        listed << m.sqlreceivable2->fieldByName(QStringLiteral("salesid"))->asString() + QLatin1Char('=') +
                      QString::number(m.sqlreceivable2->fieldByName(QStringLiteral("balance"))->asFloat());
    // Sorting takes the order of the query out of the comparison.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"S1=100", "S3=10"}));
    // The chart's period 0 holds the company amounts.
    m.sqlreceivableChart->locate(QStringLiteral("period"), QStringLiteral("0"));
    // This is the same sum as the total, since all four invoices fall due today and so belong to
    // period 0.
    EXPECT_NEAR(m.sqlreceivableChart->fieldByName(QStringLiteral("value"))->asFloat(), 150100.00015, 1e-6);

    // A limit of 1 fetches the earliest due only.
    o.count = 1;
    // The options object is reused, so the limit of 1 holds for the call without a division as
    // well.
    EXPECT_EQ(m.schedule(tanalysisside::receivable, o, {QStringLiteral("HO")}, today, today).count, 1);
    // No division: nothing.
    EXPECT_EQ(m.schedule(tanalysisside::receivable, o, {}, today, today).count, 0);
    // Even with no document the chart keeps one row, as analysisschedule gives "previous" for an
    // empty list.
    EXPECT_EQ(m.sqlreceivableChart->recordCount(), 1);
}

TEST_F(AnalysisTest, ChequesCountOpenGirosOfTheDivisions)
{
    const QDate today = QDate::currentDate();
    // The due date is counted from the server's curdate(), while the schedule gets Qt's current
    // date, so both must show the same day for the periods to fit.
    auto giro = [this](const char *table, const char *party, double amount, int accepted, int days,
                       const char *division = "HO", double ratedefault = 1, double rateused = 1) {
        // The table decides the column names: customergiro takes customerid and giroin, the other
        // one supplierid and giroout.
        const bool in = std::string(table) == "customergiro";
        raw().exec(std::string("insert into ") + table + " (transid," + (in ? "customerid,giroin" : "supplierid,giroout") +
                   ",accepted,duedate,division,currtrans,ratedefault,rateused) values ('G','" + party + "'," +
                   std::to_string(amount) + "," + std::to_string(accepted) + ",date_add(curdate(),interval " +
                   std::to_string(days) + " day),'" + division + "','IDR'," + std::to_string(ratedefault) + "," +
                   std::to_string(rateused) + ")");
    };
    // An open giro 40 days overdue still counts. It is too old for the three periods before and
    // lands in "previous".
    giro("customergiro", "C1", 100, 0, -40);
    giro("customergiro", "C1", 200, 0, 3);
    giro("customergiro", "C1", 5, 0, 3, "HO", 15000, 1); // a foreign giro: 75,000 in company money
    giro("customergiro", "C1", 400, 1, 3);  // executed
    giro("customergiro", "C1", 800, 0, 45); // beyond 30 days
    giro("customergiro", "C1", 900, 0, 3, "BR");
    giro("suppliergiro", "V1", 50, 0, 0);
    tdmanalysismo m;
    tdueoptions o;
    const tduesummary in = m.schedule(tanalysisside::chequein, o, {QStringLiteral("HO")}, today, today);
    // The 100, the 200 and the foreign 5 count. The executed one, the one beyond 30 days and the
    // one of BR are left out.
    EXPECT_EQ(in.count, 3);
    EXPECT_DOUBLE_EQ(in.total, 100 + 200 + 75000);
    // Three periods before, period 0, three after, "previous" and "next" make the nine rows.
    EXPECT_EQ(m.sqlpdchequeinChart->recordCount(), 9);
    m.sqlpdchequeinChart->first();
    EXPECT_DOUBLE_EQ(m.sqlpdchequeinChart->fieldByName(QStringLiteral("value"))->asFloat(), 100); // previous
    const tduesummary out = m.schedule(tanalysisside::chequeout, o, {QStringLiteral("HO")}, today, today);
    EXPECT_EQ(out.count, 1);
    EXPECT_DOUBLE_EQ(out.total, 50);
}

TEST_F(AnalysisTest, RatiosCountApprovedLinesUpToTheCutOff)
{
    tdmanalysismo m;
    const QDate cutoff(2026, 6, 10);
    // Without journal lines each denominator is 0, and each of the seven ratios must come out as 0
    // rather than as a division error.
    EXPECT_EQ(m.analize({QStringLiteral("HO")}, cutoff), std::vector<double>(7, 0.0));
    journal(1, "1100", 100000000, 0);
    journal(2, "1200", 50000000, 0);
    journal(10, "2100", 0, 100000000);
    // If this amount counted among the current liabilities, the current ratio would be 150 / 1,000
    // = 0.15 instead of 1.5.
    journal(13, "2300", 0, 900000000);                 // tax payable changes nothing
    // One day past the cut-off is enough to be left out. If this line counted, current assets
    // would be 650 million and the ratio 6.5.
    journal(1, "1100", 500000000, 0, "2026-06-11");    // after the cut-off
    journal(1, "1100", 500000000, 0, "2026-06-01", 0); // not approved
    // A debit on an equity account lowers it, so equity is -5,000. The ratio over it must then be
    // 0 and not a large negative number.
    journal(17, "3100", 5000, 0);                      // negative equity
    journal(18, "4100", 0, 300000000);                 // sales
    journal(22, "6100", 60000000, 0);                  // an operating expense
    journal(26, "6900", 80000000, 0);                  // interest paid
    const std::vector<double> r = m.analize({QStringLiteral("HO")}, cutoff);
    EXPECT_DOUBLE_EQ(r[0], 1.5); // current
    EXPECT_DOUBLE_EQ(r[1], 1.0); // cash
    EXPECT_DOUBLE_EQ(r[2], 1.5); // quick
    EXPECT_DOUBLE_EQ(r[3], 0);   // debt to equity, equity below 0
    // Debt over assets: 100 million against the 100 + 50 million of the two asset accounts, with
    // the tax payable left out again.
    EXPECT_DOUBLE_EQ(r[4], 100000000.0 / 150000000.0);
    EXPECT_DOUBLE_EQ(r[5], 0);
    EXPECT_DOUBLE_EQ(r[6], 3.0); // (300 - 60) before interest over 80 of interest
    EXPECT_TRUE(m.sqlanalys->active());
    // BR has no lines, so the figures of the call before must not linger in the result.
    EXPECT_EQ(m.analize({QStringLiteral("BR")}, cutoff), std::vector<double>(7, 0.0));
}

TEST_F(AnalysisTest, SalesMeasuresCountEachLineOnceAndReturnsWithTheirSign)
{
    // A2 is a return. A3 is in USD and drops out through the currency filter. A4 is sold on the
    // last day of the range at 23:59:30, so the end date has to cover its whole day.
    auto &c = raw();
    c.exec("insert into sales (salesid,kind,customerid,salesdate,salestime,currtrans,division,usercreate) values "
           "('A1',0,'C1','2026-03-05','10:00:00','IDR','HO','u'),('A2',1,'C1','2026-03-06','23:59:30','IDR','HO','u'),"
           "('A3',0,'C2','2026-03-07','10:00:00','USD','HO','u'),('A4',0,'C2','2026-03-31','23:59:30','IDR','HO','u')");
    // For A1's line of P1 the quantity is 3. A plain join to its two extra-tax rows would double
    // the line to quantity 6 and gross 600, so the extra tax has to be summed before it is joined.
    c.exec("insert into salesdetail (salesid,productid,salesqty,returnqty,price,valuedisc,cogs,salestax,departement) "
           "values ('A1','P1',3,0,100,30,120,27,'WH'),('A1','P2',1,0,50,0,20,5,'WH'),"
           "('A2','P1',0,2,5000,100,3000,0,'WH'),('A3','P1',9,0,1,0,0,0,'WH'),('A4','P2',1,0,10,0,0,0,'WH')");
    // Two extra-tax rows on A1's first product.
    c.exec("insert into salesextratax (salesid,productid,salestax,returntax) values ('A1','P1',5,0),('A1','P1',3,0)");
    tdmanalysismo m;
    reports::tsalesanalysis a;
    a.date1 = QDate(2026, 3, 1);
    a.date2 = QDate(2026, 3, 31);
    a.currency = QStringLiteral("IDR");
    a.divisions = {QStringLiteral("HO")};
    a.departements = {QStringLiteral("WH")};
    m.productrank(a);
    // The rows are gathered by product, which keeps this comparison free of the ranking order; the
    // order is checked separately afterwards.
    std::map<QString, std::vector<double>> rows;
    for (m.sqlproductrank->first(); !m.sqlproductrank->eof(); m.sqlproductrank->next()) {
        std::vector<double> v;
        for (const char *f : {"sumqty", "sumgross", "sumdisc", "sumnet", "sumprofit", "sumtax", "sumtotal"})
            v.push_back(m.sqlproductrank->fieldByName(QString::fromLatin1(f))->asFloat());
        rows[m.sqlproductrank->fieldByName(QStringLiteral("groupid"))->asString()] = v;
    }
    ASSERT_EQ(rows.size(), 2u);
    // P1: 3 x 100 less 30, tax 27 + 8 once; the return of 2 at 5,000 with its discount and cost negated.
    EXPECT_EQ(rows[QStringLiteral("P1")],
              (std::vector<double>{1, 300 - 10000, 30 - 100, 270 - 9900, 150 - 6900, 35, 270 - 9900 + 35}));
    // P2 adds A1's line of 50 and A4's of 10: gross 60, less cost 20 gives a profit of 40, and
    // with tax 5 the total is 65.
    EXPECT_EQ(rows[QStringLiteral("P2")], (std::vector<double>{2, 60, 0, 60, 40, 5, 65}));
    m.sqlproductrank->first();
    // With no sort key set, quantity decides: P2 has sold 2, P1 only 3 - 2 = 1.
    EXPECT_EQ(m.sqlproductrank->fieldByName(QStringLiteral("groupid"))->asString(), QStringLiteral("P2"));
    a.sortkey = QStringLiteral("1");
    a.sortmode = 0;
    m.productrank(a);
    m.sqlproductrank->first();
    // By gross and ascending, P1 comes first because the return takes it down to 300 - 10,000 =
    // -9,700, against 60 for P2.
    EXPECT_EQ(m.sqlproductrank->fieldByName(QStringLiteral("groupid"))->asString(), QStringLiteral("P1"));

    // Grouping 4 is by customer, as the group name "One" shows. Two keeps only A4, since A3 is
    // still filtered out by its currency.
    a.groupby = 4;
    a.sortkey = QStringLiteral("0");
    m.salesgroup(a);
    ASSERT_EQ(m.sqlsalesgroup->recordCount(), 2);
    m.sqlsalesgroup->first();
    EXPECT_EQ(m.sqlsalesgroup->fieldByName(QStringLiteral("groupname"))->asString(), QStringLiteral("One"));
    // The 35 of P1, which includes the extra tax of 8, plus the 5 of P2.
    EXPECT_DOUBLE_EQ(m.sqlsalesgroup->fieldByName(QStringLiteral("sumtax"))->asFloat(), 40);

    // Printed, the list ends with its totals: gross, discount, net, tax and
    // total of One (A1 and its return: 350 - 10,000, 30 - 100, tax 40) and
    // Two (A4: 10).
    QDir(appdir.path()).mkpath(QStringLiteral("report"));
    // The report layouts are taken from the source tree into the test's own directory, one for
    // each language printed below.
    for (const char *suffix : {"-EN.kvo", "-ID.kvo"}) {
        const QString name = QStringLiteral("report/Analysis-SalesGroup") + QString::fromLatin1(suffix);
        ASSERT_TRUE(QFile::copy(zomreltest::sourcePath("/data/") + name, appdir.path() + u'/' + name));
    }
    for (const char *lang : {"en", "id"}) {
        SCOPED_TRACE(lang);
        tlangtexts::instance().settextlanguage(QString::fromLatin1(lang));
        // The load handler runs again after the language is switched, and only then is the report
        // prepared and printed.
        m.dmanalysismo_onloaded();
        m.repSalesGroup->PrintDestination = kelvo::pd_PDF;
        m.repSalesGroup->OutputFileName = appdir.path() + QStringLiteral("/salesgroup.pdf");
        ASSERT_TRUE(m.repSalesGroup->executereport(false));
        // Gross is 350 - 10,000 + 10, discount 30 - 100, and net their difference, -9,570; with
        // tax 40 the total is -9,530. Both languages must print one total line only, with the same
        // number format.
        EXPECT_EQ(printedtotals(m.repSalesGroup->OutputFileName),
                  QStringList{QStringLiteral("Total -9,640.00 -70.00 -9,570.00 40.00 -9,530.00")});
    }
    // The language sits in a shared instance, so it is set back for the tests that follow.
    tlangtexts::instance().settextlanguage(QStringLiteral("en"));
}

TEST_F(AnalysisTest, CustomerVisitsFallIntoRangesAndInactiveIsAllLessActive)
{
    auto &c = raw();
    // C1: 2 sales, C2: 4 sales, C3: 1 sale in another division; 97 more customers without sales.
    for (int i = 0; i < 97; ++i)
        c.exec("insert into customer (id,name) values ('X" + std::to_string(i) + "','x')");
    // The counter runs on across the customers, so the seven sales get the different ids V1 to V7.
    int n = 0;
    for (auto [customer, count, division] : {std::tuple{"C1", 2, "HO"}, {"C2", 4, "HO"}, {"C3", 1, "BR"}})
        for (int i = 0; i < count; ++i)
            c.exec(std::string("insert into sales (salesid,kind,customerid,salesdate,division) values ('V") +
                   std::to_string(++n) + "',0,'" + customer + "','2026-03-10','" + division + "')");
    tdmanalysismo m;
    // The last argument is the step of the ranges. With 2 the first range is 0-2 and takes C1's 2
    // visits, the next is 3-5 and takes C2's 4.
    const tcustomersummary s = m.customers({QStringLiteral("HO")}, QDate(2026, 3, 1), QDate(2026, 3, 31), 2);
    QStringList ranges;
    for (m.sqlcustomerbuy->first(); !m.sqlcustomerbuy->eof(); m.sqlcustomerbuy->next())
        ranges << m.sqlcustomerbuy->fieldByName(QStringLiteral("range"))->asString() + QLatin1Char(':') +
                      m.sqlcustomerbuy->fieldByName(QStringLiteral("numberofcustomers"))->asString();
    EXPECT_EQ(ranges, (QStringList{"0-2:2", "3-5:1"}));
    // The total is the sum over the ranges, 2 + 1, whereas active counts just the two customers
    // who bought in HO.
    EXPECT_EQ(s.total, 3);
    // C1 and C3 registered within the month. C3 counts as new although its only sale was in BR.
    EXPECT_EQ(s.newcustomers, 2);
    EXPECT_EQ(s.active, 2);
    // The number of customers is read from the table instead of being written as a figure, so
    // customers that the base fixture may have put there do no harm.
    EXPECT_EQ(s.inactive, std::stoll(raw().value("select count(*) from customer")) - 2);
}

// The customer tab's period typed by keys, day first, counts when the tab
// is refreshed from the box itself: a period after the visits finds none,
// the month of them both customers of the division.
TEST_F(AnalysisTest, TheCustomerPeriodTypedCountsWithoutLeavingTheBox)
{
    for (auto [id, customer] : {std::pair{"V1", "C1"}, std::pair{"V2", "C2"}})
        raw().exec(std::string("insert into sales (salesid,kind,customerid,salesdate,division) values ('") + id +
                   "',0,'" + customer + "','2026-03-10','HO')");
    tfrmanalysiscenterfo w;
    w.wdivision->setText(QStringLiteral("HO"));
    w.resize(1200, 700);
    w.show();
    // The tab must be in front before typing, because a box on a hidden page cannot take the
    // keyboard focus.
    w.ttabwidget1->setCurrentWidget(w.findChild<QSplitter *>(QStringLiteral("ttabpage8")));
    QApplication::processEvents();
    // Selecting everything first makes the keys replace the old date. The date is typed in the
    // box's own picture, so the test follows whatever order of day and month that gives.
    auto type = [](kit::DateEdit *box, const QDate &d) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, kit::formatDateTime(d, box->editPicture()));
    };
    // The visits are on 10 March. A period from the 11th misses both, one from the 1st finds both.
    for (auto [from, total] : {std::pair{QDate(2026, 3, 11), "0"}, std::pair{QDate(2026, 3, 1), "2"}}) {
        SCOPED_TRACE(from.toString(Qt::ISODate).toStdString());
        // The start date is typed last, so its box still has the focus when customerprocess runs.
        // The typed text must then be taken over without the box being left.
        type(w.wcustdate2, QDate(2026, 3, 31));
        type(w.wcustdate1, from);
        w.customerprocess();
        // Reading the dates back tells a wrongly typed period apart from a wrong count.
        EXPECT_EQ(w.wcustdate1->date(), from);
        EXPECT_EQ(w.wcustdate2->date(), QDate(2026, 3, 31));
        EXPECT_EQ(w.wsumcust->text().toStdString(), total);
    }
}

// Docked, the window is sized while the ratio tab shows: each other tab's
// splitter gets its width only when its tab first shows, and then gives the
// grid what the 350-pixel option panel leaves. Every button and every
// label of the option panels has its caption.
TEST_F(AnalysisTest, TabsShownAfterTheFirstLayoutKeepTheirGridAndEveryButtonItsCaption)
{
    tfrmanalysiscenterfo w;
    w.wdivision->setText(QStringLiteral("HO"));
    w.resize(1200, 700);
    w.show();
    QApplication::processEvents();
    for (const char *page : {"ttabpage1", "ttabpage2", "ttabpage3", "ttabpage4", "ttabpage8"}) {
        SCOPED_TRACE(page);
        auto *split = w.findChild<QSplitter *>(QString::fromLatin1(page));
        ASSERT_NE(split, nullptr);
        w.ttabwidget1->setCurrentWidget(split);
        // The splitter is sized while events are handled, so its sizes may only be read after this
        // call.
        QApplication::processEvents();
        const QList<int> sizes = split->sizes();
        ASSERT_EQ(sizes.size(), 2);
        // The second part is the option panel. Two pixels of tolerance allow for rounding when the
        // splitter shares out its width.
        EXPECT_NEAR(sizes[1], 350, 2);
        // From 1200 pixels the panel leaves about 850. The bound of 600 leaves room for margins
        // and the handle, but catches a grid squeezed to nothing.
        EXPECT_GT(sizes[0], 600);
    }
    // After a later resize the panel keeps its 350 pixels.
    w.resize(1000, 700);
    QApplication::processEvents();
    // value(1) gives 0 when there is no second part, so a missing panel fails the comparison
    // instead of reading past the list.
    EXPECT_NEAR(w.findChild<QSplitter *>(QStringLiteral("ttabpage8"))->sizes().value(1), 350, 2);
    w.ttabwidget1->setCurrentIndex(2);
    QApplication::processEvents();
    ztest::screenshot(&w, QStringLiteral("analysis-receivable-tab"));
    w.ttabwidget1->setCurrentIndex(6);
    QApplication::processEvents();
    ztest::screenshot(&w, QStringLiteral("analysis-salessummary-tab"));
    // The names are collected first, so that one failure lists every button without a caption.
    QStringList bare;
    for (QPushButton *b : w.findChildren<QPushButton *>())
        if (b->text().trimmed().isEmpty())
            bare << b->objectName();
    EXPECT_TRUE(bare.isEmpty()) << bare.join(u' ').toStdString();
    // The labels of the option panels too.
    for (QFormLayout *form : w.findChildren<QFormLayout *>())
        for (int row = 0; row < form->rowCount(); ++row)
            if (QLayoutItem *item = form->itemAt(row, QFormLayout::LabelRole))
                if (auto *label = qobject_cast<QLabel *>(item->widget()))
                    EXPECT_FALSE(label->text().trimmed().isEmpty())
                        << form->itemAt(row, QFormLayout::FieldRole)->widget()->metaObject()->className() << " of "
                        << form->parentWidget()->parentWidget()->objectName().toStdString();
    // The caption is compared with the label table rather than with a fixed word, so the test
    // holds in whichever language is active.
    for (const char *name : {"btnanalysrefresh", "btnreceivablerefresh", "btnproductrankrefresh", "btnrefreshcust"})
        EXPECT_EQ(w.findChild<QPushButton *>(QString::fromLatin1(name))->text(), getlabel(QStringLiteral("lbl_refresh")))
            << name;
    for (const char *name : {"btnpayableprint", "btnsalesgroupprint", "btncustomerprint"})
        EXPECT_EQ(w.findChild<QPushButton *>(QString::fromLatin1(name))->text(), getlabel(QStringLiteral("lbl_print")))
            << name;
}

TEST_F(AnalysisTest, EveryTabAndTheExportReadOnlyAndTheReceivablesPrint)
{
    const QDate today = QDate::currentDate();
    invoice("S1", "C1", today.toString(QStringLiteral("yyyy-MM-dd")).toLatin1().constData(), 0, 100);
    // a second invoice, of another customer, for the printed total
    invoice("S3", "C2", today.toString(QStringLiteral("yyyy-MM-dd")).toLatin1().constData(), 0, 250.5);
    raw().exec("insert into journaltrans (jtid,jtdate,accountid,debit,credit,division) values "
               "('J',curdate(),'1100',10,0,'HO')");
    // The directory has to exist before the copies, as QFile::copy creates none. It also refuses
    // to overwrite, so a layout already there would fail the expectation below.
    QDir(appdir.path()).mkpath(QStringLiteral("report"));
    for (const char *t : {"Analysis-Receivable", "Analysis-Payable", "Analysis-PDChequeOut", "Analysis-PDChequeIn",
                          "Analysis-ProductRank", "Analysis-SalesGroup", "Analysis-Customer", "Payableanalysiscenter"})
        for (const char *suffix : {"-EN.kvo", "-ID.kvo"}) {
            const QString name = QStringLiteral("report/") + QString::fromLatin1(t) + QString::fromLatin1(suffix);
            EXPECT_TRUE(QFile::copy(zomreltest::sourcePath("/data/") + name, appdir.path() + QLatin1Char('/') + name))
                << name.toStdString();
        }
    // The sums are taken after the last insert of the setup, so that any difference later comes
    // from the windows.
    const auto before = checksums();
    {
        // The window lives in this block only. It is closed and destroyed before the sums are
        // taken again, so a write made on closing would be noticed as well.
        tfrmanalysiscenterfo w;
        w.wdivision->setText(QStringLiteral("HO"));
        w.analize();
        EXPECT_TRUE(w.computed(0));
        // Tab 0 was computed by analize. The other seven must wait until they are first shown, so
        // each is checked just before and just after the switch.
        for (int i = 1; i < 8; ++i) {
            SCOPED_TRACE(i);
            EXPECT_FALSE(w.computed(i));
            w.ttabwidget1->setCurrentIndex(i);
            EXPECT_TRUE(w.computed(i));
        }
        EXPECT_EQ(w.schedule(tanalysisside::receivable).sumcount->text(), QStringLiteral("2"));
        // Switching back computes nothing; the refresh does. (The stamp is
        // kept, so that the tables' checksums at the end see no change.)
        raw().exec("update sales set paidinfull=1, updatetimestamp=updatetimestamp where salesid='S1'");
        w.ttabwidget1->setCurrentIndex(0);
        w.ttabwidget1->setCurrentIndex(2);
        // S1 is already marked as paid in the table, but the tab shows its stored result and still
        // says 2.
        EXPECT_EQ(w.schedule(tanalysisside::receivable).sumcount->text(), QStringLiteral("2"));
        w.receivableprocess();
        EXPECT_EQ(w.schedule(tanalysisside::receivable).sumcount->text(), QStringLiteral("1"));
        // The payment is undone for two reasons: the totals printed below count S1, and the
        // closing checksums must find the row as it was.
        raw().exec("update sales set paidinfull=0, updatetimestamp=updatetimestamp where salesid='S1'");
        // Without a state file the option panels open 350 pixels wide.
        w.resize(1200, 700);
        w.show();
        QApplication::processEvents();
        auto *split = w.findChild<QSplitter *>(QStringLiteral("ttabpage2"));
        ASSERT_NE(split, nullptr);
        EXPECT_NEAR(split->sizes().value(1), 350, 2);
        w.hide();
        // A period length of 0 is refused with a message and computes nothing.
        messages.clear();
        // This is the period length that analysisperiodsvalid refuses. Exactly one message is
        // expected, neither none nor one for each step.
        w.schedule(tanalysisside::receivable).period->setValue(0);
        w.receivableprocess();
        EXPECT_EQ(messages.size(), 1);
        w.schedule(tanalysisside::receivable).period->setValue(7);
        // The schedule was last computed while S1 was paid. This refresh brings S1 back, and the
        // 350.50 expected on paper depends on it.
        w.receivableprocess();
        for (const char *lang : {"en", "id"}) {
            SCOPED_TRACE(lang);
            tlangtexts::instance().settextlanguage(QString::fromLatin1(lang));
            w.module->dmanalysismo_onloaded();
            kelvo::TKelvo *r = w.module->repreceivable;
            // Each language writes its own file, so the PDF of the first cannot pass for that of
            // the second.
            const QString pdf = appdir.path() + QStringLiteral("/receivable-") + QString::fromLatin1(lang) +
                                QStringLiteral(".pdf");
            r->PrintDestination = kelvo::pd_PDF;
            r->OutputFileName = pdf;
            EXPECT_TRUE(w.printschedule(tanalysisside::receivable, false));
            QProcess info;
            // pdfinfo must be installed too. It serves as an independent check that the output is
            // a readable PDF with at least one page.
            info.start(QStringLiteral("pdfinfo"), {pdf});
            ASSERT_TRUE(info.waitForFinished(30000));
            static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
            const auto m = pages.match(QString::fromUtf8(info.readAllStandardOutput()));
            ASSERT_TRUE(m.hasMatch()) << "no PDF written";
            EXPECT_GE(m.captured(1).toInt(), 1);
            // the schedule ends with the total owed: 100 and 250.5
            EXPECT_EQ(printedtotals(pdf), QStringList{QStringLiteral("Total 350.50")});
        }
        tlangtexts::instance().settextlanguage(QStringLiteral("en"));
        // the product ranking ends with the total of its products: S1's 100
        // and S3's 250.5 of the one product
        {
            kelvo::TKelvo *r = w.module->repProductRank;
            r->PrintDestination = kelvo::pd_PDF;
            r->OutputFileName = appdir.path() + QStringLiteral("/rank.pdf");
            ASSERT_TRUE(w.printProductRank(false));
            EXPECT_EQ(printedtotals(r->OutputFileName), QStringList{QStringLiteral("Total 350.50 0.00 350.50 350.50")});
        }
        // Every other report runs too.
        for (auto [report, print] :
             {std::pair<kelvo::TKelvo *, std::function<bool()>>{w.module->repProductRank,
                                                                [&w] { return w.printProductRank(false); }},
              {w.module->repSalesGroup, [&w] { return w.printSalesGroup(false); }},
              {w.module->repCustomer, [&w] { return w.printCustomer(false); }},
              {w.module->reppayable, [&w] { return w.printschedule(tanalysisside::payable, false); }},
              {w.module->reppdchequein, [&w] { return w.printschedule(tanalysisside::chequein, false); }},
              {w.module->reppdchequeout, [&w] { return w.printschedule(tanalysisside::chequeout, false); }}}) {
            // All these reports write over the same file and nothing reads it; what counts is the
            // result that each print call returns.
            report->PrintDestination = kelvo::pd_PDF;
            report->OutputFileName = appdir.path() + QStringLiteral("/other.pdf");
            EXPECT_TRUE(print()) << report->objectName().toStdString();
        }
        // The chart rule on one tab leaves the others alone.
        tchartbox &customer = w.customerchart;
        // This is the case of the option table with value off: the other boxes are disabled and
        // the chart shows no values.
        customer.value->setChecked(false);
        EXPECT_FALSE(customer.real->isEnabled());
        EXPECT_FALSE(customer.chart->Chart()->ShowValue);
        // The product ranking has a chart box of its own, so its options must still be as they
        // were.
        EXPECT_TRUE(w.productrank.chart.real->isEnabled());
        EXPECT_TRUE(w.productrank.chart.chart->Chart()->ShowValue);

        trepefakturfo e;
        // This fills locEfaktur, which the export below reads; without it there would be no rows
        // to write.
        e.btnprocess_onexecute();
        // The export takes the columns by index, and this list names all of them in their own
        // order.
        std::vector<int> fields;
        for (int i = 0; i < e.locEfaktur->fieldCount(); ++i)
            fields.push_back(i);
        exportdelimited(*e.locEfaktur, appdir.path() + QStringLiteral("/e.csv"), QLatin1Char(';'), fields,
                        eximrange::allrows);
    }
    const auto after = checksums();
    // An equal count means that no table was added or dropped. The loop below then finds changed
    // contents, and a table unknown before is compared with "-" and so fails by name.
    EXPECT_EQ(after.size(), before.size());
    // table by table, so that a failure names the table
    for (const auto &[table, sum] : after)
        EXPECT_EQ(sum, before.count(table) ? before.at(table) : std::string("-")) << table;
}


// The last of the seven measures is reached by its key as the first is.
TEST(AnalysisStatementsTest, TheLastMeasureIsReachedByItsKey)
{
    // The keys are positions in the list of measures, from "0" for the quantity to "6" for the
    // total.
    EXPECT_EQ(reports::analysisrankcolumn(QStringLiteral("0")), QStringLiteral("sumqty"));
    EXPECT_EQ(reports::analysisrankcolumn(QStringLiteral("6")), QStringLiteral("sumtotal"));
    EXPECT_EQ(reports::analysisrankkey(QStringLiteral("6")), QStringLiteral("str_total"));
    // "7" is the first key past the end. It must fall back to the quantity like any unknown key
    // and not read beyond the list.
    EXPECT_EQ(reports::analysisrankcolumn(QStringLiteral("7")), QStringLiteral("sumqty"));
}

} // namespace
