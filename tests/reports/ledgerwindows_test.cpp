// The ledger report windows on the report frame: the journal's order, the
// ledger's account chain, its refusals and print-all, the balance sheet's
// moment, template choice and close question, the cash flow's own rows; and
// that none of them writes the journal.
#include "reports/finance/ledgerrows.h"
#include "reports/sales/salesreportrows.h"
#include "reports/reportframe.h"

#include "app/langtexts.h"
#include "dataentry/frmselectcommon.h"
#include "dataentry/frmselectmaster.h"
#include "kit/db/field.h"
#include "kit/db/lookupbuffer.h"
#include "reporting/engine/kelvodatasource.h"
#include "reporting/engine/kelvolookupbuffers.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dockform.h"
#include "kit/widgets/dockpanel.h"
#include "reporting/engine/kelvopreviewform.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/engine/universalprinter.h"
#include "ledgerreportfixture.h"
#include "salesreportfixture.h"
#include "support/appfixture.h"
#include "support/screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QTimeEdit>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// Printers that keep what they were sent.
class KeptPrintSystem : public PrintSystem {
public:
    std::vector<std::string> titles;
    printerarty printers() override
    {
        printerty p;
        p.name = "Office";
        return printerarty() << p;
    }
    std::string defaultprinter() override { return "Office"; }
    stdpagearty papers(const std::string &) override { return stdpagearty() << stdpagety{0, "A4", 210, 297}; }
    class KeptJob : public Job {
    public:
        void write(const char *, std::size_t) override {}
        void finish() override {}
        void cancel() override {}
    };
    std::unique_ptr<Job> openjob(const std::string &, const std::string &title, const std::string &, int) override
    {
        titles.push_back(title);
        return std::make_unique<KeptJob>();
    }
};

class LedgerWindowTest : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        options->frmoptionsfo_onloaded();
        fillsalesreportfixture(raw());
        fillledgerreportfixture(raw());
        QDir(appdir.path()).mkpath(QStringLiteral("report"));
        for (const char *name : {"JournalReport", "GeneralLedger", "BalanceSheet1", "BalanceSheet2", "BalanceSheet3",
                                 "ProfitLossStatement", "CashFlow", "ChangeInEquity"})
            for (const char *suffix : {"-EN.kvo", "-ID.kvo"}) {
                const QString file = QStringLiteral("report/") + QString::fromLatin1(name) + QString::fromLatin1(suffix);
                QFile::copy(zomreltest::sourcePath("/data/") + file, appdir.path() + QLatin1Char('/') + file);
            }
    }
    void TearDown() override
    {
        destroyselectmasters();
        destroyselectcommon();
        MasterDbTest::TearDown();
    }
    std::unique_ptr<treportframefo> open(const treportdef &def)
    {
        auto w = std::make_unique<treportframefo>(def);
        w->setfreeonclose(false);
        if (w->wdate1) {
            w->wdate1->setDate(QDate(2026, 3, 1));
            w->wdate2->setDate(QDate(2026, 3, 31));
        }
        return w;
    }
    std::string journal() { return raw().value("select concat(count(*),'/',coalesce(sum(debit+credit),0)) from journaltrans"); }
    static QStringList rows(kit::DataSet *q, const QStringList &fields)
    {
        QStringList out;
        for (q->first(); !q->eof(); q->next()) {
            QStringList row;
            for (const QString &f : fields)
                row << q->fieldByName(f)->asString();
            out << row.join(QLatin1Char('/'));
        }
        return out;
    }
    static double variable(treportframefo &w, const char *name)
    {
        return w.TKelvo1->evaluator()->evaluateexpression(QStringLiteral("v.") + QString::fromLatin1(name)).toDouble();
    }
};

TEST_F(LedgerWindowTest, NoneOfTheFiveWritesTheJournalAndTheRetainedAccountIsACapitalRowWithoutALine)
{
    ledgerline(raw(), "S1", "2026-02-01 10:00:00", "4101", 0, 80, "BR");
    const std::string before = journal();
    for (const treportdef *d : {&repjournalreportdef(), &repgeneralledgerdef(), &repbalancesheetdef(),
                                &repincomestatdef(), &repcashflowdef()}) {
        SCOPED_TRACE(d->classname);
        auto w = open(*d);
        w->btnprocess_onexecute(false);
        EXPECT_EQ(journal(), before);
    }
    auto w = open(repbalancesheetdef());
    w->wdate->setDateTime(QDateTime(QDate(2026, 6, 30), QTime(0, 0)));
    EXPECT_EQ(w->wdate->time(), QTime(23, 59, 59, 999));
    w->listedit(treportfilter::division)->setText(QStringLiteral("HO;BR"));
    w->btnprocess_onexecute(false);
    // RE1 has no line: its row is the year's profit of HO and BR (150 + 80).
    EXPECT_EQ(rows(w->localset(QStringLiteral("sqlcapital")), {"pid", "id", "balance"}), QStringList{"EQ/RE1/230"});
    EXPECT_EQ(journal(), before);
}

TEST_F(LedgerWindowTest, TheJournalListsDebitsBeforeTheCreditAndOneDocumentWhenAsked)
{
    ledgerline(raw(), "J9", "2026-03-06 09:00:00", "1101", 5, 0, "HO");
    auto w = open(repjournalreportdef());
    ASSERT_NE(w->wid, nullptr);
    w->btnprocess_onexecute(false);
    EXPECT_EQ(rows(w->maindataset(), {"jtid", "debit", "credit"}),
              (QStringList{"J1/100/0", "J1/50/0", "J1/0/150", "J9/5/0"}));
    w->wid->setText(QStringLiteral("J9"));
    w->btnprocess_onexecute(false);
    EXPECT_EQ(w->maindataset()->recordCount(), 1);
}

TEST_F(LedgerWindowTest, TheLedgerWalksItsAccountChainAndRefusesAnAccountTheListLacks)
{
    ledgerline(raw(), "O1", "2026-02-01 10:00:00", "1202", 500, 0, "HO");
    ledgerline(raw(), "O2", "2026-02-02 10:00:00", "1202", 0, 200, "HO");
    auto w = open(repgeneralledgerdef());
    ASSERT_NE(w->waccountcat, nullptr);
    EXPECT_EQ(w->waccountcat->count(), 6);
    EXPECT_EQ(w->waccounttype->itemData(0).toInt(), -1);
    EXPECT_EQ(w->waccounttype->count(), 32);
    // Assets: the groups holding asset accounts, after the program's own first row.
    w->waccountcat->setCurrentIndex(1);
    w->waccountcat_onchange();
    ASSERT_EQ(w->wgroup2->count(), 3);
    EXPECT_EQ(w->wgroup2->itemData(0).toString(), QString());
    EXPECT_EQ(w->wgroup2->itemText(0), getstr(QStringLiteral("str_all")));
    w->wgroup2->setCurrentIndex(w->wgroup2->findData(QStringLiteral("AR")));
    w->wgroup_onchange();
    EXPECT_EQ(w->waccount->currentText(), QStringLiteral("1201"));
    w->btnnext->click();
    EXPECT_EQ(w->waccount->currentText(), QStringLiteral("1202"));
    EXPECT_EQ(w->wname->text(), QStringLiteral("Deposit"));
    w->btnnext->click(); // at the end it stays
    w->btnprocess_onexecute(false);
    EXPECT_DOUBLE_EQ(variable(*w, "BeginningBalance"), 300.0);
    EXPECT_EQ(w->TKelvo1->evaluator()->evaluateexpression(QStringLiteral("v.AccountID")).toText(),
              QStringLiteral("1202"));

    // A typed account of another group is refused with the message; an empty one too.
    for (const char *typed : {"2101", ""}) {
        SCOPED_TRACE(typed);
        messages.clear();
        w->waccount->setEditText(QString::fromLatin1(typed));
        w->maindataset()->close();
        w->btnprocess_onexecute(false);
        EXPECT_EQ(messages, QStringList{getstr(QStringLiteral("str_accountnotblank"))});
        EXPECT_FALSE(w->maindataset()->active());
    }
    // A typed account the list holds moves the list to it.
    w->waccount->setEditText(QStringLiteral("1201"));
    w->btnprocess_onexecute(false);
    EXPECT_EQ(w->wname->text(), QStringLiteral("Receivable"));
    EXPECT_EQ(w->maindataset()->recordCount(), 1);
}

TEST_F(LedgerWindowTest, PrintAllRunsTheLedgerOfEveryAccountOfTheListToThePrinter)
{
    auto kept = std::make_shared<KeptPrintSystem>();
    auto old = tuniversalprinter::setprintsystem(kept);
    setright("100023", "AR;CA"); // the groups the user may see: 1101, 1201, 1202
    auto w = open(repgeneralledgerdef());
    ASSERT_EQ(w->accountlist()->recordCount(), 3);
    answer = QMessageBox::No;
    w->btnprint_onexecute();
    EXPECT_TRUE(kept->titles.empty());
    answer = QMessageBox::Yes;
    w->btnprint_onexecute();
    EXPECT_EQ(kept->titles.size(), 3u);
    EXPECT_EQ(w->TKelvo1->PrintDestination, kelvo::pd_Printer);
    tuniversalprinter::setprintsystem(old);
}

TEST_F(LedgerWindowTest, TheBalanceSheetRunsTheChosenTemplateAndAsksOnEveryClose)
{
    auto w = open(repbalancesheetdef());
    ASSERT_NE(w->wfilter, nullptr);
    EXPECT_EQ(w->wfilter->count(), 3);
    EXPECT_EQ(w->btnprocess->objectName(), QStringLiteral("btnok"));
    w->wfilter->setCurrentIndex(1);
    w->btnprocess_onexecute(false);
    EXPECT_TRUE(w->TKelvo1->FileName().endsWith(QStringLiteral("BalanceSheet2-EN.kvo")));
    w->show();
    answer = QMessageBox::No;
    EXPECT_FALSE(w->kit::DockForm::closeform());
    EXPECT_FALSE(w->isHidden());
    answer = QMessageBox::Yes;
    w->closeform();
    EXPECT_TRUE(w->isHidden());
}

TEST_F(LedgerWindowTest, TheCashFlowFillsItsOwnRowsAndSectionsAndHandsTheOpeningCash)
{
    ledgerline(raw(), "K0", "2026-02-01 10:00:00", "1101", 1000, 0, "HO");
    ledgerline(raw(), "K0", "2026-02-01 10:00:00", "3101", 0, 1000, "HO");
    auto w = open(repcashflowdef());
    EXPECT_EQ(rows(w->localset(QStringLiteral("sqlcashflowgroup")), {"id", "name"}),
              (QStringList{"0/" + getstr(QStringLiteral("str_cfactivities")),
                           "1/" + getstr(QStringLiteral("str_cfinvestation")),
                           "2/" + getstr(QStringLiteral("str_cffinancing"))}));
    for (int run = 0; run < 2; ++run) { // a second run keeps only its own rows
        w->btnprocess_onexecute(false);
        EXPECT_EQ(rows(w->maindataset(), {"id", "cfcomponent", "value"}),
                  (QStringList{"0/" + getstr(QStringLiteral("str_profitlosscur")) + "/150",
                               "0/" + getstr(QStringLiteral("str_increase")) + " " +
                                   getstr(QStringLiteral("str_tradereceivable")) + "/-100"}));
    }
    EXPECT_DOUBLE_EQ(variable(*w, "BeginningBalanceCash"), 1000.0);
    // A row's section by its id, through the window's buffer over the sections.
    kit::LookupBuffer *sections = w->TKelvo1->getlookupbuffers()->find(QStringLiteral("lbCashFlowGroup"));
    ASSERT_NE(sections, nullptr);
    EXPECT_EQ(sections->lookup(QStringLiteral("id"), 2, QStringLiteral("name")).toString(),
              getstr(QStringLiteral("str_cffinancing")));
    // Printed, the statement names its rows.
    const QString pdf = appdir.path() + QStringLiteral("/cashflow.pdf");
    w->TKelvo1->PrintDestination = kelvo::pd_PDF;
    w->TKelvo1->OutputFileName = pdf;
    EXPECT_TRUE(w->TKelvo1->executereport(false));
    EXPECT_TRUE(QFile::exists(pdf));
}

TEST_F(LedgerWindowTest, LockedPartiesTakeTheirDefaultAndTheCloseButtonClosesThePreviewsFirst)
{
    treportdef def = repsalesproductscusttransactiondef();
    def.lockedparties = {treportfilter::customer, treportfilter::salesman, treportfilter::supplier};
    def.closepreviews = true;
    setright("023002", "C0002");
    setright("023003", "True");
    setright("027002", "S001");
    setright("027003", "False");
    auto w = open(def);
    EXPECT_EQ(w->listedit(treportfilter::customer)->text(), QStringLiteral("C0002"));
    EXPECT_TRUE(w->listedit(treportfilter::customer)->isReadOnly());
    EXPECT_TRUE(w->listedit(treportfilter::salesman)->text().isEmpty()); // unlocked: untouched
    EXPECT_FALSE(w->listedit(treportfilter::salesman)->isReadOnly());

    w->show();
    auto *first = new kit::DockForm, *second = new kit::DockForm;
    for (auto *f : {first, second}) {
        w->tdockpanel1->dock(f);
        w->tdockpanel1->showform(f);
        f->setObjectName(f == first ? QStringLiteral("first") : QStringLiteral("second"));
    }
    answer = QMessageBox::No;
    w->closeform();
    EXPECT_FALSE(w->isHidden());
    EXPECT_FALSE(second->isHidden());
    answer = QMessageBox::Yes;
    w->closeform();
    EXPECT_TRUE(w->isHidden());
}

// The statement of changes in equity: the opening equity (capital before
// the period and the year's result so far), the equity accounts' movements
// without the retained-earnings account, each retained-earnings group's
// result, and the ending equity; a division the user may not see drops out.
TEST_F(LedgerWindowTest, TheEquityStatementHandsItsOpeningMovementsAndEnding)
{
    ledgerline(raw(), "C0", "2026-01-10 10:00:00", "1101", 1000, 0, "HO");
    ledgerline(raw(), "C0", "2026-01-10 10:00:00", "3101", 0, 1000, "HO");
    ledgerline(raw(), "S0", "2026-02-10 10:00:00", "1101", 300, 0, "HO");
    ledgerline(raw(), "S0", "2026-02-10 10:00:00", "4101", 0, 300, "HO");
    ledgerline(raw(), "C1", "2026-03-10 10:00:00", "1101", 500, 0, "BR");
    ledgerline(raw(), "C1", "2026-03-10 10:00:00", "3101", 0, 500, "BR");
    ledgerline(raw(), "R1", "2026-03-12 10:00:00", "1101", 40, 0, "HO");
    ledgerline(raw(), "R1", "2026-03-12 10:00:00", "RE1", 0, 40, "HO");
    ledgerline(raw(), "U1", "2026-03-15 10:00:00", "3101", 0, 999, "HO", 0); // not approved
    ledgerline(raw(), "U1", "2026-03-15 10:00:00", "1101", 999, 0, "HO", 0);
    const std::string before = journal();
    setright("003001", ""); // every division
    auto w = open(repchangeequitydef());
    EXPECT_EQ(w->listedit(treportfilter::division)->text(), QStringLiteral("HO")); // the user's own at first
    w->listedit(treportfilter::division)->clear();
    w->btnprocess_onexecute(false);
    EXPECT_EQ(rows(w->maindataset(), {"balance"}), QStringList{"1300"});
    // the capital row, then the group of HO and BR on RE1: the sales of J1
    EXPECT_EQ(rows(w->extra(QStringLiteral("sqlchanges")), {"name", "balance"}),
              (QStringList{"Capital/500", "Retained 1/150"}));
    EXPECT_EQ(rows(w->localset(QStringLiteral("sqlend")), {"balance"}), QStringList{"1950"});
    EXPECT_EQ(journal(), before);

    // only HO may be seen: BR's capital goes, typed or not
    setright("003001", "HO");
    w = open(repchangeequitydef());
    w->listedit(treportfilter::division)->setText(QStringLiteral("HO;BR"));
    w->btnprocess_onexecute(false);
    EXPECT_EQ(rows(w->extra(QStringLiteral("sqlchanges")), {"name", "balance"}), QStringList{"Retained 1/150"});
    EXPECT_EQ(rows(w->localset(QStringLiteral("sqlend")), {"balance"}), QStringList{"1450"});

    // printed, and kept to be looked at when screenshots are asked for
    const QString pdf = appdir.path() + QStringLiteral("/equity.pdf");
    w->TKelvo1->PrintDestination = kelvo::pd_PDF;
    w->TKelvo1->OutputFileName = pdf;
    EXPECT_TRUE(w->TKelvo1->executereport(false));
    EXPECT_GT(QFile(pdf).size(), 1000);
    if (const char *dir = std::getenv("ZOMREL_SCREENSHOTS"); dir && *dir) {
        QDir().mkpath(QString::fromLocal8Bit(dir));
        QFile::remove(QString::fromLocal8Bit(dir) + QStringLiteral("/repchangeequity.pdf"));
        QFile::copy(pdf, QString::fromLocal8Bit(dir) + QStringLiteral("/repchangeequity.pdf"));
    }
}

// The statements' printed rows, every page's, after a run to PDF.
QStringList printedrows(treportframefo &w, const QString &pdf)
{
    w.TKelvo1->PrintDestination = kelvo::pd_PDF;
    w.TKelvo1->OutputFileName = pdf;
    EXPECT_TRUE(w.TKelvo1->executereport(false));
    QStringList out;
    for (const kelvo::tmetapage &p : w.TKelvo1->metapages())
        out << p.texts();
    return out;
}

TEST_F(LedgerWindowTest, TheStatementsPrintTheirTotalsAndTheSheetBalances)
{
    // Besides J1 (receivable 100 and cash 50 against sales 150): office
    // costs of 30 paid in cash, a debt of 200 taken in cash.
    ledgerline(raw(), "E1", "2026-03-06 10:00:00", "6201", 30, 0, "HO");
    ledgerline(raw(), "E1", "2026-03-06 10:00:00", "1101", 0, 30, "HO");
    ledgerline(raw(), "L1", "2026-03-07 10:00:00", "1101", 200, 0, "HO");
    ledgerline(raw(), "L1", "2026-03-07 10:00:00", "2101", 0, 200, "HO");
    const QString pdf = appdir.path() + QStringLiteral("/statement.pdf");
    {
        auto w = open(repincomestatdef());
        w->btnprocess_onexecute(false);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        const QStringList rows = printedrows(*w, pdf);
        for (const char *line : {"Gross profit\t150.00", "Total operating expenses\t-30.00", "NET PROFIT\t120.00"})
            EXPECT_TRUE(rows.contains(QString::fromLatin1(line))) << line << "\n" << rows.join('\n').toStdString();
    }
    {
        auto w = open(repbalancesheetdef());
        w->wdate->setDateTime(QDateTime(QDate(2026, 3, 31), QTime(0, 0)));
        for (int choice = 0; choice < 3; ++choice) {
            SCOPED_TRACE(choice);
            w->wfilter->setCurrentIndex(choice);
            w->btnprocess_onexecute(false);
            const QStringList rows = printedrows(*w, pdf);
            // the year's profit of 120 stands on the retained earnings
            for (const char *line : {"TOTAL ASSETS\t320.00", "Total liabilities\t200.00", "Total capital\t120.00",
                                     "TOTAL LIABILITIES AND CAPITAL\t320.00"})
                EXPECT_TRUE(rows.contains(QString::fromLatin1(line))) << line << "\n" << rows.join('\n').toStdString();
        }
    }
    {
        auto w = open(repcashflowdef());
        w->btnprocess_onexecute(false);
        const QStringList rows = printedrows(*w, pdf);
        EXPECT_TRUE(rows.contains(QStringLiteral("Cash at the end\t220.00"))) << rows.join('\n').toStdString();
        EXPECT_DOUBLE_EQ(variable(*w, "EndingBalanceCash"), 220.0);
    }
    {
        // The cash account's ledger: the balance after every line, then
        // the closing balance.
        auto w = open(repgeneralledgerdef());
        w->waccountcat->setCurrentIndex(1);
        w->waccountcat_onchange();
        w->wgroup2->setCurrentIndex(w->wgroup2->findData(QStringLiteral("CA")));
        w->wgroup_onchange();
        ASSERT_EQ(w->waccount->currentText(), QStringLiteral("1101"));
        w->btnprocess_onexecute(false);
        const QString rows = printedrows(*w, pdf).join(u'\n');
        for (const char *line : {"\tJ1\tJ1\t50.00\t0.00\t50.00\t", "\tE1\tE1\t0.00\t30.00\t20.00\t",
                                 "\tL1\tL1\t200.00\t0.00\t220.00\t", "Closing balance\t220.00"})
            EXPECT_TRUE(rows.contains(QString::fromLatin1(line))) << line << "\n" << rows.toStdString();
        EXPECT_DOUBLE_EQ(variable(*w, "EndingBalance"), 220.0);
    }
}

// Every group of each section with its accounts, over two divisions with
// their own retained-earnings accounts, as printed; by hand, as of 31 March
// 2026 (besides J1: receivable 100 and cash 50 against sales 150, HO):
//   HO 2025-12-20 cash 1000 / capital 1000; BR 2025-11-10 receivable 400 /
//   capital 400 (last year's: no profit of this year); HO 2026-02-10
//   receivable 300 / sales 300; BR 2026-02-15 office 120 / cash 120; HO
//   2026-03-20 deposit 80 / payable 80; HO petty cash 25 in and out (nets
//   0); HO 2026-04-02 cash 999 / sales 999 (after the moment).
// Assets: the header group AS has no account; Cash 1101 1000 - 120 + 50 =
// 930, petty cash 1102 0; Receivables 1201 400 + 300 + 100 = 800, deposit
// 1202 80: 1810. Liabilities: LI none, AP 2101 80. Capital: 3101 1400, RE1
// HO's profit of 2026 300 + 150 = 450, RE2 BR's -120: 1730; with the
// liabilities 1810. The cash flow of March: profit 150, receivables up
// 100, deposit up 80, payables up 80: cash 930 - 50 = 880 at the start.
TEST_F(LedgerWindowTest, TheSheetPrintsEveryGroupOfEachSectionOverTwoDivisionsWithTheirOwnRetainedAccounts)
{
    raw().exec("update division set retainedearningacc='RE2' where id='BR'");
    raw().exec("insert into account (id,name,accountgroup,accountcategory,accounttype) values "
               "('1102','Petty cash','CA',0,1)");
    ledgerline(raw(), "P1", "2025-12-20 10:00:00", "1101", 1000, 0, "HO");
    ledgerline(raw(), "P1", "2025-12-20 10:00:00", "3101", 0, 1000, "HO");
    ledgerline(raw(), "P2", "2025-11-10 10:00:00", "1201", 400, 0, "BR");
    ledgerline(raw(), "P2", "2025-11-10 10:00:00", "3101", 0, 400, "BR");
    ledgerline(raw(), "P3", "2026-02-10 10:00:00", "1201", 300, 0, "HO");
    ledgerline(raw(), "P3", "2026-02-10 10:00:00", "4101", 0, 300, "HO");
    ledgerline(raw(), "P4", "2026-02-15 10:00:00", "6201", 120, 0, "BR");
    ledgerline(raw(), "P4", "2026-02-15 10:00:00", "1101", 0, 120, "BR");
    ledgerline(raw(), "P5", "2026-03-20 10:00:00", "1202", 80, 0, "HO");
    ledgerline(raw(), "P5", "2026-03-20 10:00:00", "2101", 0, 80, "HO");
    ledgerline(raw(), "P6", "2026-03-21 10:00:00", "1102", 25, 0, "HO");
    ledgerline(raw(), "P7", "2026-03-22 10:00:00", "1102", 0, 25, "HO");
    ledgerline(raw(), "P8", "2026-04-02 10:00:00", "1101", 999, 0, "HO");
    ledgerline(raw(), "P8", "2026-04-02 10:00:00", "4101", 0, 999, "HO");
    const QString pdf = appdir.path() + QStringLiteral("/sheet.pdf");
    const std::string before = journal();
    auto w = open(repbalancesheetdef());
    w->wdate->setDateTime(QDateTime(QDate(2026, 3, 31), QTime(0, 0)));
    w->listedit(treportfilter::division)->setText(QStringLiteral("HO;BR"));
    // Each page's rows in print order, the printing moment left out.
    auto page = [](const char *section, const QStringList &rows) {
        return QStringList{"My Company", QStringLiteral("BALANCE SHEET - ") + QString::fromLatin1(section),
                           "As of 31-03-2026 23:59   HO;BR"} +
               rows;
    };
    const QStringList assets{"AR\tReceivables", "Account\tName\tBalance", "1201\tReceivable\t800.00",
                             "1202\tDeposit\t80.00", "AS\tAssets", "CA\tCash", "Account\tName\tBalance",
                             "1101\tCash\t930.00"};
    const QStringList rest = page("Liabilities", {"AP\tPayables", "Account\tName\tBalance", "2101\tPayable\t80.00",
                                                  "LI\tLiabilities", "Total liabilities\t80.00"}) +
                             page("Capital", {"EQ\tCapital", "Account\tName\tBalance", "3101\tCapital\t1,400.00",
                                              "RE1\tRetained 1\t450.00", "RE2\tRetained 2\t-120.00",
                                              "Total capital\t1,730.00", "TOTAL LIABILITIES AND CAPITAL\t1,810.00"});
    const struct {
        int choice;
        QStringList rows;
    } cases[] = {
        {0, page("Assets", assets + QStringList{"1102\tPetty cash\t0.00", "TOTAL ASSETS\t1,810.00"}) + rest},
        {1, page("Assets", assets + QStringList{"TOTAL ASSETS\t1,810.00"}) + rest},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.choice);
        w->wfilter->setCurrentIndex(c.choice);
        w->btnprocess_onexecute(false);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        QStringList rows = printedrows(*w, pdf);
        rows.removeIf([](const QString &r) { return r.startsWith(QStringLiteral("Printed ")); });
        EXPECT_EQ(rows, c.rows) << rows.join('\n').toStdString();
    }
    EXPECT_EQ(journal(), before);
    auto cf = open(repcashflowdef());
    cf->listedit(treportfilter::division)->setText(QStringLiteral("HO;BR"));
    cf->btnprocess_onexecute(false);
    EXPECT_DOUBLE_EQ(variable(*cf, "BeginningBalanceCash"), 880.0);
    EXPECT_DOUBLE_EQ(variable(*cf, "EndingBalanceCash"), 930.0);
}

// The profit and loss to a moment: J1's sale of 150 at 09:00 on 5 March
// and one of 40 at 15:00 the same day, a shift's statement counting only
// the lines within its times, to the second; a to time of midnight (none
// typed) covers its whole day. The report's dates carry the times.
TEST_F(LedgerWindowTest, TheProfitAndLossRunsToAMomentOfTheDay)
{
    ledgerline(raw(), "S2", "2026-03-05 15:00:00", "1101", 40, 0, "HO");
    ledgerline(raw(), "S2", "2026-03-05 15:00:00", "4101", 0, 40, "HO");
    const QString pdf = appdir.path() + QStringLiteral("/shift.pdf");
    struct tshift {
        const char *name;
        QTime from, to;
        const char *profit;
    } shifts[] = {
        {"the morning shift", QTime(8, 0), QTime(14, 59, 59), "NET PROFIT\t150.00"},
        {"the afternoon shift from its first second", QTime(15, 0), QTime(22, 0), "NET PROFIT\t40.00"},
        {"ending a second before the first sale", QTime(0, 0), QTime(8, 59, 59), "NET PROFIT\t0.00"},
        {"the whole day", QTime(0, 0), QTime(0, 0), "NET PROFIT\t190.00"},
    };
    for (const tshift &c : shifts) {
        SCOPED_TRACE(c.name);
        auto w = open(repincomestatdef());
        ASSERT_NE(w->wtime1, nullptr);
        ASSERT_NE(w->wtime2, nullptr);
        w->wdate1->setDate(QDate(2026, 3, 5));
        w->wdate2->setDate(QDate(2026, 3, 5));
        w->wtime1->setTime(c.from);
        w->wtime2->setTime(c.to);
        w->btnprocess_onexecute(false);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        const QStringList rows = printedrows(*w, pdf);
        EXPECT_TRUE(rows.contains(QString::fromLatin1(c.profit))) << c.profit << "\n" << rows.join('\n').toStdString();
        const QDateTime to(QDate(2026, 3, 5), c.to == QTime(0, 0) ? QTime(23, 59, 59) : c.to);
        EXPECT_DOUBLE_EQ(variable(*w, "FromDate"), kelvo::datetimetoreal(QDateTime(QDate(2026, 3, 5), c.from)));
        EXPECT_DOUBLE_EQ(variable(*w, "ToDate"), kelvo::datetimetoreal(to));
        if (c.from == QTime(8, 0)) {
            w->resize(900, 600);
            w->show();
            QApplication::processEvents();
            ztest::screenshot(w.get(), QStringLiteral("repincomestat-shift"));
        }
    }
}

// As a user would: a balance sheet to the preview in its panel, the close
// answered No (the window stays), then Yes; the ledger of a group walked
// twice to the next account and run; the profit and loss to PDF. Pictures
// and the PDF are kept when screenshots are asked for.
TEST_F(LedgerWindowTest, AWalkThroughTheBalanceSheetTheLedgerAndTheProfitAndLoss)
{
    ledgerline(raw(), "O1", "2026-02-01 10:00:00", "1202", 500, 0, "HO");
    ledgerline(raw(), "O1", "2026-02-01 10:00:00", "2101", 0, 500, "HO");
    const char *dir = std::getenv("ZOMREL_SCREENSHOTS");
    setright("021004", "True"); // the preview may be shown
    const kelvo::KelvoOutputs saved = kelvo::kelvooutputs();
    treportframefo *current = nullptr;
    kelvo::installpreviewoutput([&current] { return current ? current->tdockpanel1 : nullptr; });
    struct Back {
        kelvo::KelvoOutputs o;
        ~Back() { kelvo::setkelvooutputs(o); }
    } back{saved};
    {
        auto w = open(repbalancesheetdef());
        current = w.get();
        w->resize(1200, 700);
        w->show();
        w->wdate->setDateTime(QDateTime(QDate(2026, 3, 31), QTime(0, 0)));
        w->btnprocess_onexecute(false);
        w->TKelvo1->PrintDestination = kelvo::pd_Preview;
        EXPECT_TRUE(w->TKelvo1->executereport(false));
        QApplication::processEvents();
        ztest::screenshot(w.get(), QStringLiteral("repbalancesheet-preview"));
        answer = QMessageBox::No;
        EXPECT_FALSE(w->kit::DockForm::closeform());
        EXPECT_FALSE(w->isHidden());
        answer = QMessageBox::Yes;
        w->closeform();
        EXPECT_TRUE(w->isHidden());
        current = nullptr;
    }
    {
        auto w = open(repgeneralledgerdef());
        current = w.get();
        w->resize(1200, 700);
        w->show();
        w->waccountcat->setCurrentIndex(1);
        w->waccountcat_onchange();
        w->wgroup2->setCurrentIndex(w->wgroup2->findData(QStringLiteral("AR")));
        w->wgroup_onchange();
        EXPECT_EQ(w->waccount->currentText(), QStringLiteral("1201"));
        w->btnnext->click();
        w->btnnext->click(); // the last of the group: it stays
        EXPECT_EQ(w->waccount->currentText(), QStringLiteral("1202"));
        w->btnprocess_onexecute(false);
        EXPECT_DOUBLE_EQ(variable(*w, "BeginningBalance"), 500.0);
        w->TKelvo1->PrintDestination = kelvo::pd_Preview;
        EXPECT_TRUE(w->TKelvo1->executereport(false));
        QApplication::processEvents();
        ztest::screenshot(w.get(), QStringLiteral("repgeneralledger-preview"));
        current = nullptr;
    }
    {
        auto w = open(repincomestatdef());
        w->btnprocess_onexecute(false);
        const QString pdf = appdir.path() + QStringLiteral("/profitloss.pdf");
        w->TKelvo1->PrintDestination = kelvo::pd_PDF;
        w->TKelvo1->OutputFileName = pdf;
        EXPECT_TRUE(w->TKelvo1->executereport(false));
        EXPECT_GT(QFile(pdf).size(), 1000);
        if (dir && *dir) {
            QDir().mkpath(QString::fromLocal8Bit(dir));
            QFile::remove(QString::fromLocal8Bit(dir) + QStringLiteral("/repincomestat.pdf"));
            QFile::copy(pdf, QString::fromLocal8Bit(dir) + QStringLiteral("/repincomestat.pdf"));
        }
    }
}

} // namespace
