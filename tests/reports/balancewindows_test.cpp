// The history windows as a user runs them: refused without a party, and
// printed from the party's open balance at the end of the day before the
// range, which the balance module computes.
#include "app/dmcustomerbalance.h"
#include "app/frmoptions.h"
#include "reporting/engine/kelvoreport.h"
#include "reports/finance/balancerows.h"
#include "support/appfixture.h"
#include "support/testpaths.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class HistoryWindow : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        options->frmoptionsfo_onloaded();
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into customer (id,name,customergroup,isactive) values ('C1','One','GENERAL',1)");
        // an invoice before the range, another in it
        for (const char *row : {"('H1','H1',0,'C1','C1','HO','2026-03-01','08:00:00','IDR',1,1)",
                                "('H2','H2',0,'C1','C1','HO','2026-03-10','08:00:00','IDR',1,1)"})
            raw().exec(std::string("insert into sales (salesid,salesidref,kind,customerid,billto,division,salesdate,"
                                   "salestime,currtrans,ratedefault,rateused) values ") + row);
        raw().exec("insert into salesdetail (salesid,salesidref,transdate,salesqty,returnqty,price,grossamount,"
                   "valuedisc,salestax,returntax) values ('H1','H1','2026-03-01 08:00:00',1,0,1234,1234,0,0,0),"
                   "('H2','H2','2026-03-10 08:00:00',1,0,500,500,0,0,0)");
        registerreportforms();
    }
};

TEST_F(HistoryWindow, RefusedWithoutAPartyAndPrintedFromTheBalanceOfTheDayBefore)
{
    const treportdef *def = nullptr;
    for (const treportdef *d : balancereportdefs())
        if (QLatin1String(d->classname) == QLatin1String("trepcustomerhistoriesfo"))
            def = d;
    ASSERT_NE(def, nullptr);
    treportframefo w(*def);
    w.wdate1->setDate(QDate(2026, 3, 5));
    w.wdate2->setDate(QDate(2026, 3, 31));
    w.wcurrency->setCurrentIndex(w.wcurrency->findData(QStringLiteral("IDR")));
    messages.clear();
    w.btnprocess_onexecute(false);
    EXPECT_FALSE(messages.isEmpty()); // the party is asked for
    EXPECT_FALSE(w.maindataset()->active());

    w.listedit(treportfilter::customer)->setText(QStringLiteral("C1"));
    w.btnprocess_onexecute(false);
    ASSERT_TRUE(w.maindataset()->active());
    EXPECT_EQ(w.maindataset()->recordCount(), 1);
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
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), w.TKelvo1->OutputFileName, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString shown = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(shown.contains(QRegularExpression(QStringLiteral("Beginning balance\\s+1,234.00")))) << s(shown);
    EXPECT_TRUE(shown.contains(QRegularExpression(QStringLiteral("H2\\s+500.00")))) << s(shown);
}

} // namespace
