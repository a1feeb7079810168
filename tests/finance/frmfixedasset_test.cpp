// The fixed asset register and the depreciation run window on a company
// database: the group restriction, the buttons that follow the current
// asset, an asset deleted through the bar, and a month run and saved.
#include "dataentry/qvdbbuttons.h"
#include "finance/frmdepreciation.h"
#include "finance/frmfixedasset.h"
#include "journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "masterdata/masterforms.h"
#include "reporting/engine/kelvoreport.h"
#include "support/appfixture.h"
#include "support/screenshot.h"
#include "support/testpaths.h"
#include "app/langtexts.h"

#include <QDir>
#include <QDialog>

#include <functional>
#include <QFile>
#include <QProcess>

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QTimer>
#include "kit/widgets/dateedit.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// These tests drive the asset register and the depreciation run against a database seeded in
// SetUp, then read the tables back with raw SQL. Assets come in either through the register's
// engine, which needs no dialog, or through the modal purchase dialog, which a timer armed
// beforehand fills and closes. A run window is built separately and goes through load, division,
// date, process and save in that order, because saving uses the rows that processing produced. The
// register's queries do not follow changes made elsewhere, so the tests reopen or refresh them and
// locate the asset again before judging buttons.
QString L(const char *t) { return QString::fromLatin1(t); }

class FixedAssetWindows : public ztest::MasterDbTest {
protected:
    // The base fixture must be set up first, since the inserts go through its raw() connection.
    // The three groups differ in depreciation method but share the same four posting accounts, so
    // tests can sum an account without asking which group posted to it.
    void SetUp() override
    {
        MasterDbTest::SetUp();
        raw().exec("insert into account (id,name,accountgroup) values ('16.901','Equipment','16'),"
                   "('16.902','Accumulated depreciation','16'),('61.901','Depreciation expense','61'),"
                   "('71.901','Gain or loss on assets','71'),('11.901','Cash for assets','11')");
        raw().exec("insert into fixedassetgroup (id,name,depreciationmethod,fixedassetacc,depreciationacc,expenseacc,"
                   "gainlostacc) values ('SL','Straight',1,'16.901','16.902','61.901','71.901'),"
                   "('ND','Land',0,'16.901','16.902','61.901','71.901'),"
                   "('DB','Declining',3,'16.901','16.902','61.901','71.901')");
        // With the counter at 0 and a four-digit pattern, the first number drawn for HO is
        // FA-0001, which later tests expect literally. Changing either value here breaks them.
        raw().exec("update division set frmjournalentryid='FA-%0:4.4d',journalentryidno=0 where id='HO'");
        raw().exec("insert into departement (id,name,division,isactive) values ('HOD','Office','HO',1)");
    }
    void TearDown() override
    {
        // The window goes before the base fixture is torn down, so that it does not outlive the
        // database it works on. A test that opened no register leaves a null pointer here, and
        // deleting that does nothing.
        delete reg;
        reg = nullptr;
        MasterDbTest::TearDown();
    }
    // Only one register exists at a time: a second call deletes the first window, so references
    // and query pointers taken from it become invalid. Tests that restrict rights do so before
    // calling this. The static_cast is unchecked and relies on the definition building this window
    // type.
    tfrmfixedassetfo &open()
    {
        delete reg;
        reg = static_cast<tfrmfixedassetfo *>(makemasterform(fixedassetdef()));
        return *reg;
    }
    // The base asset of the tests that buy through the engine. Its straight line is (12,000 -
    // 2,000) over 5 years, which is 10,000 / 60 = 166.67 a month. The journal number is built from
    // the id (A1 gives P-A1), so two assets never share an entry and the division's counter is not
    // needed for a purchase.
    tfapurchase asset(const char *id)
    {
        tfapurchase p;
        p.id = L(id);
        p.name = L("Asset");
        p.group = L("SL");
        p.division = L("HO");
        p.departement = L("HOD");
        p.acquisitiondate = QDate(2026, 1, 15);
        p.cost = 12000;
        p.usefullife = 5;
        p.depreciationrate = 20;
        p.salvagevalue = 2000;
        p.currentvalue = 12000;
        p.account = L("11.901");
        p.jtid = L("P-") + L(id);
        p.date = QDate(2026, 1, 15);
        return p;
    }
    tfrmfixedassetfo *reg = nullptr;
};

// The printed line of totals: "Total" and its amounts, as laid out on the page.
std::string totalline(const QString &pdf)
{
    QProcess text;
    // The pdftotext program must be on the path. The layout option keeps the label and its amounts
    // on one text line, and the final dash sends the text to standard output instead of a file.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.waitForFinished(30000));
    // The first line starting with the word and a space wins. Calling simplified() then shrinks
    // the padding between columns to single spaces, so the expected strings do not depend on
    // column widths.
    for (const QString &line : QString::fromUtf8(text.readAllStandardOutput()).split(u'\n'))
        if (line.trimmed().startsWith(QLatin1String("Total ")))
            return line.simplified().toStdString();
    // An empty string means no totals line was found, or the program gave no output; the caller's
    // comparison then fails.
    return {};
}

TEST_F(FixedAssetWindows, TheRegisterFollowsTheRightsAndTheCurrentAsset)
{
    // The right's value is a list of group ids separated by semicolons. DB is left out, so two of
    // the three seeded groups remain, both in the group query and in the drop-down's list query.
    setright("106001", "SL;ND");
    tfrmfixedassetfo &w = open();
    kit::SqlQuery *groups = w.groupquery();
    ASSERT_TRUE(groups->active());
    EXPECT_EQ(groups->recordCount(), 2);
    EXPECT_EQ(w.listquery(L("sqllistgroup"))->recordCount(), 2);
    ASSERT_TRUE(groups->locate(L("id"), L("SL")));
    ASSERT_TRUE(w.engine().purchase(asset("A1")));
    ASSERT_TRUE(w.engine().purchase(asset("A2")));
    // The purchases went through the engine, so the list is closed and reopened with the group as
    // its parameter to pick up A1 and A2.
    w.detailquery()->close();
    w.detailquery()->setParam(L("groupid"), L("SL"));
    w.detailquery()->open();
    ASSERT_EQ(w.detailquery()->recordCount(), 2);
    // the list prints in both languages, its totals under its rows
    QDir(appdir.path()).mkpath(QStringLiteral("report"));
    for (const char *lang : {"EN", "ID"}) {
        SCOPED_TRACE(lang);
        const QString name = QStringLiteral("/report/ListOfFixedAsset-") + QLatin1String(lang) + QStringLiteral(".kvo");
        // QFile::copy refuses to overwrite, so this works because the two languages have different
        // file names. The layout's name carries the language in capitals, while the text language
        // is set in lower case.
        ASSERT_TRUE(QFile::copy(zomreltest::sourcePath("/data") + name, appdir.path() + name));
        tlangtexts::instance().settextlanguage(QString::fromLatin1(lang).toLower());
        const QString pdf = appdir.path() + QStringLiteral("/assets.pdf");
        ASSERT_TRUE(w.printlist(kelvo::pd_PDF, pdf));
        // cost and current value of A1 and A2, 12,000 each
        EXPECT_EQ(totalline(pdf), "Total 24,000.00 24,000.00");
    }
    // The language texts are a single shared instance, so English is put back before the rest of
    // the test and later ones read captions.
    tlangtexts::instance().settextlanguage(QStringLiteral("en"));
    w.updatebuttons();
    EXPECT_TRUE(w.btnremove->isEnabled());
    EXPECT_TRUE(w.btndeprec->isEnabled());
    w.resize(1200, 700);
    ztest::screenshot(&w, QStringLiteral("frmfixedasset"));

    // a disposed asset offers its history, not its disposal, and stays inactive
    ASSERT_TRUE(w.engine().dispose({L("A2"), 100, L("11.901"), L("D-A2"), QDate(2026, 2, 1)}));
    // The disposal changed the row behind the query's back. Refreshing may move the current row,
    // so A2 is located again before the buttons are worked out from it.
    w.detailquery()->refresh();
    ASSERT_TRUE(w.detailquery()->locate(L("id"), L("A2")));
    w.updatebuttons();
    EXPECT_FALSE(w.btnremove->isEnabled());
    EXPECT_TRUE(w.btndeprec->isEnabled());
    // Setting the flag is accepted in the buffer; it is the post that throws. The query can still
    // be in edit mode afterwards, so the edit is cancelled before the next steps move to another
    // row.
    w.detailquery()->edit();
    w.detailquery()->fieldByName(L("active"))->setValue(1);
    EXPECT_ANY_THROW(w.detailquery()->post());
    if (w.detailquery()->editing())
        w.detailquery()->cancel();
    EXPECT_EQ(raw().value("select active from fixedasset where id='A2'"), "0");

    // the bar's delete: a disposed asset is refused, a fresh one goes with its journal
    w.recordbeforedelete(*w.wbuttonsdetail);
    EXPECT_TRUE(w.wbuttonsdetail->abortaction);
    EXPECT_EQ(raw().value("select count(*) from fixedasset"), "2");
    ASSERT_TRUE(w.detailquery()->locate(L("id"), L("A1")));
    // For A1 this same hook does the deleting itself: the asset row and its entry P-A1 are gone,
    // and the list is down to one, without the bar's own delete being run.
    w.recordbeforedelete(*w.wbuttonsdetail);
    EXPECT_EQ(raw().value("select count(*) from fixedasset"), "1");
    EXPECT_EQ(raw().value("select count(*) from journaltrans where jtid='P-A1'"), "0");
    EXPECT_EQ(w.detailquery()->recordCount(), 1);
}

// The purchase dialog's group drop-down holds the groups the user may see;
// another group chosen there is only the asset's group: the rules stay those
// of the group the dialog was opened on.
TEST_F(FixedAssetWindows, ThePurchaseDialogsGroupIsTheAssetsOnly)
{
    setright("106001", "SL;ND");
    tfrmfixedassetfo &w = open();
    ASSERT_TRUE(w.groupquery()->locate(L("id"), L("SL")));
    QStringList listed;
    // The add button's handler blocks in the dialog's own event loop, so the filling is queued
    // first and runs once that loop starts. A failed ASSERT in here leaves only the lambda, not
    // the test.
    QTimer::singleShot(0, [&] {
        QWidget *d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        auto *groups = d->findChild<QComboBox *>(L("wlistgroup"));
        ASSERT_NE(groups, nullptr);
        for (int i = 0; i < groups->count(); ++i)
            listed << groups->itemData(i).toString();
        groups->setCurrentIndex(groups->findData(L("ND")));
        d->findChild<QLineEdit *>(L("wdetid"))->setText(L("G1"));
        d->findChild<QLineEdit *>(L("wdetname"))->setText(L("Printer"));
        d->findChild<QDoubleSpinBox *>(L("wcost"))->setValue(12000);
        d->findChild<QDoubleSpinBox *>(L("wusefullife"))->setValue(5);
        d->findChild<QDoubleSpinBox *>(L("wrate"))->setValue(20);
        d->findChild<QDoubleSpinBox *>(L("wsalvage"))->setValue(2000);
        d->findChild<QDoubleSpinBox *>(L("wcurrent"))->setValue(12000);
        d->findChild<QLineEdit *>(L("waccount"))->setText(L("11.901"));
        d->findChild<QLineEdit *>(L("wjtid"))->setText(L("P-G1"));
        // The save button is found by its caption in the current language, as it is not looked up
        // by object name.
        for (QPushButton *b : d->findChildren<QPushButton *>())
            if (b->text() == getlabel(L("lbl_save")))
                b->click();
        // A refused save leaves the dialog open. Rejecting it lets btnadd_execute return, so the
        // test fails on its checks instead of hanging.
        if (d->isVisible())
            static_cast<QDialog *>(d)->reject();
    });
    w.btnadd_execute();
    // The ids come in alphabetical order, and DB is missing because the right does not name it.
    EXPECT_EQ(listed, (QStringList{L("ND"), L("SL")}));
    // ND has depreciation method 0, yet life 5, rate 20 and salvage 2,000 are stored as typed,
    // because the dialog was opened on SL. If the chosen group set the rules, these values could
    // differ.
    EXPECT_EQ(raw().value("select concat(fagroup,'/',usefullife,'/',depreciationrate,'/',salvagevalue) "
                          "from fixedasset where id='G1'"),
              "ND/5/20/2000")
        << messages.join(u'\n').toStdString();
    EXPECT_TRUE(ztest::balancedentry(raw(), "P-G1"));
}

TEST_F(FixedAssetWindows, TheRunWindowListsAndSavesAMonthOnce)
{
    setright("100013", "True");
    {
        // The block only limits the reference; the register window itself lives on until TearDown.
        tfrmfixedassetfo &w = open();
        ASSERT_TRUE(w.engine().purchase(asset("A1")));
    }
    tfrmdepreciationfo run;
    // The window is built directly and never shown, so its load step is called by hand. It has to
    // come before the lookup of HO, since it fills the division list. A missing entry would give
    // index -1 and leave no division selected.
    run.form_onload();
    ASSERT_GE(run.wdivision->findData(L("HO")), 0);
    run.wdivision->setCurrentIndex(run.wdivision->findData(L("HO")));
    run.wdate->setDate(QDate(2026, 2, 28));
    run.btnprocess_execute();
    // One asset in the division gives one row, in the window's own list and in the grid alike.
    // Having rows is what makes saving available.
    ASSERT_EQ(run.rows().size(), 1u);
    EXPECT_EQ(run.wgrid->rowCount(), 1);
    EXPECT_TRUE(run.btnsave->isEnabled());
    run.resize(1200, 500);
    ztest::screenshot(&run, QStringLiteral("frmdepreciation"));
    run.btnsave_execute();
    EXPECT_FALSE(run.btnsave->isEnabled()) << messages.join(u'\n').toStdString();
    const std::string jtid = run.wjtid->text().toStdString();
    // The purchase brought its own number P-A1, so the run is the first to draw from the
    // division's counter.
    EXPECT_EQ(jtid, "FA-0001");
    EXPECT_TRUE(ztest::balancedentry(raw(), jtid));
    // the list prints in both languages, its totals under the row
    QDir(appdir.path()).mkpath(QStringLiteral("report"));
    for (const char *lang : {"EN", "ID"}) {
        SCOPED_TRACE(lang);
        const QString name = QStringLiteral("/report/Depreciation-") + QLatin1String(lang) + QStringLiteral(".kvo");
        ASSERT_TRUE(QFile::copy(zomreltest::sourcePath("/data") + name, appdir.path() + name));
        tlangtexts::instance().settextlanguage(QString::fromLatin1(lang).toLower());
        // Changing the language does not reach a window that is already built, so its captions are
        // renewed explicitly before printing.
        run.updatelang();
        ASSERT_TRUE(run.btnprint->isEnabled());
        // This call comes first, and only then is the report object pointed at a PDF file and
        // executed. The size check afterwards catches a missing or nearly empty file, because
        // QFile gives size 0 for a file that does not exist.
        ASSERT_TRUE(run.btnprint_execute(false));
        const QString pdf = appdir.path() + QStringLiteral("/depreciation.pdf");
        run.TKelvo1->PrintDestination = kelvo::pd_PDF;
        run.TKelvo1->OutputFileName = pdf;
        EXPECT_TRUE(run.TKelvo1->executereport(false));
        EXPECT_GT(QFile(pdf).size(), 1000);
        // cost, value before the run, February's straight line (12,000 - 2,000) / 60
        EXPECT_EQ(totalline(pdf), "Total 12,000.00 12,000.00 166.67");
    }
    tlangtexts::instance().settextlanguage(QStringLiteral("en"));
    // the month again: refused
    messages.clear();
    // The 10th is earlier than the 28th already run, yet it is refused: the check goes by month,
    // not by exact date. Messages were cleared first so that only the refusal is counted.
    run.wdate->setDate(QDate(2026, 2, 10));
    run.btnprocess_execute();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].toStdString(), getstr(L("str_deprecprocessed")).toStdString());
}

// A run on the day the only asset was bought: the asset is not part of
// it, and the window says that no asset is due rather than showing an
// empty list alone.
TEST_F(FixedAssetWindows, ARunWithNoAssetDueSaysSo)
{
    {
        tfrmfixedassetfo &w = open();
        ASSERT_TRUE(w.engine().purchase(asset("A1")));
    }
    tfrmdepreciationfo run;
    run.form_onload();
    run.wdivision->setCurrentIndex(run.wdivision->findData(L("HO")));
    // The run date equals the acquisition date of A1, the boundary case. The single message must
    // begin with the translated text and give the date day first.
    run.wdate->setDate(QDate(2026, 1, 15));
    messages.clear();
    run.btnprocess_execute();
    EXPECT_TRUE(run.rows().empty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(getstr(L("str_noassetdue")))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(L("15-01-2026"))) << messages[0].toStdString();
}

// As a new user would: a straight-line asset bought through the purchase
// dialog, two months run, its history looked at, then sold at a gain
// through the disposal dialog. Each modal dialog is filled while it is
// shown; pictures are kept when screenshots are asked for.
TEST_F(FixedAssetWindows, AnAssetBoughtRunTwoMonthsLookedAtAndSoldThroughTheDialogs)
{
    setright("100013", "True");
    tfrmfixedassetfo &w = open();
    w.resize(1200, 700);
    w.show();
    ASSERT_TRUE(w.groupquery()->locate(L("id"), L("SL")));
    w.detailquery()->close();
    w.detailquery()->setParam(L("groupid"), L("SL"));
    w.detailquery()->open();
    w.updatebuttons();
    // when the dialog named `name` is shown: `fill` it, picture it, press its save (or close)
    auto whenshown = [](const char *name, std::function<void(QWidget &)> fill, bool save = true) {
        // The click that opens a dialog blocks until it closes, so this has to be armed before the
        // click. The arguments are captured by value because whenshown has returned by the time
        // the timer fires.
        QTimer::singleShot(200, [name, fill, save] {
            QWidget *d = QApplication::activeModalWidget();
            // If no dialog or a different one is open, the failure is recorded and whatever is
            // open gets rejected, so the waiting click can return.
            if (!d || d->objectName() != QLatin1String(name)) {
                ADD_FAILURE() << "no dialog " << name;
                if (d)
                    static_cast<QDialog *>(d)->reject();
                return;
            }
            fill(*d);
            ztest::screenshot(d, QLatin1String(name));
            for (QPushButton *b : d->findChildren<QPushButton *>())
                if (b->text() == getlabel(save ? QStringLiteral("lbl_save") : QStringLiteral("lbl_close"))) {
                    b->click();
                    // The loop stops after the first match, since the click may already have
                    // closed the dialog.
                    break;
                }
            if (d->isVisible())
                static_cast<QDialog *>(d)->reject();
        });
    };
    // The purchase is dated today, so the later dates are counted from it and the test does not
    // depend on the calendar.
    const QDate bought = QDate::currentDate();
    whenshown("frmaddassetfo", [&bought](QWidget &d) {
        auto *id = d.findChild<QLineEdit *>(L("wdetid"));
        id->setText(L("W1"));
        emit id->editingFinished(); // the journal number is drawn for a new id
        d.findChild<QLineEdit *>(L("wdetname"))->setText(L("Delivery van"));
        d.findChild<QDoubleSpinBox *>(L("wcost"))->setValue(12000);
        d.findChild<QDoubleSpinBox *>(L("wusefullife"))->setValue(5);
        auto *rate = d.findChild<QDoubleSpinBox *>(L("wrate"));
        // A rate the dialog has already filled in is kept; 20 is only entered when it stands at 0.
        if (rate->value() == 0)
            rate->setValue(20);
        d.findChild<QDoubleSpinBox *>(L("wsalvage"))->setValue(2000);
        d.findChild<QDoubleSpinBox *>(L("wcurrent"))->setValue(12000);
        auto *account = d.findChild<QLineEdit *>(L("waccount"));
        account->setText(L("11.901"));
        // Setting text from code does not emit editingFinished, so the signal is sent by hand to
        // make the dialog react as it would when a user leaves the box.
        emit account->editingFinished();
        d.findChild<kit::DateEdit *>(L("wdate"))->setDate(bought);
        if (auto *jtid = d.findChild<QLineEdit *>(L("wjtid")); jtid->text().isEmpty())
            jtid->setText(L("FA-W1"));
    });
    w.btnadd->click();
    EXPECT_EQ(raw().value("select concat(cost,'/',salvagevalue) from fixedasset where id='W1'"), "12000/2000");
    ASSERT_EQ(raw().value("select count(*) from depreciationrecords where id='W1' and debit=12000"), "1")
        << messages.join(u'|').toStdString();
    const std::string purchase = raw().value("select jtid from journaltrans where accountid='16.901' and debit=12000");
    EXPECT_EQ(purchase, "FA-0001"); // drawn when the new id was entered
    EXPECT_TRUE(ztest::balancedentry(raw(), purchase));

    // two months
    {
        tfrmdepreciationfo run;
        run.form_onload();
        run.wdivision->setCurrentIndex(run.wdivision->findData(L("HO")));
        for (int m = 1; m <= 2; ++m) {
            const QDate end = bought.addMonths(m);
            // The run date is the last day of the month in question. A purchase on 31 January
            // would give runs on the last of February and 31 March, because addMonths shortens a
            // day the month lacks and daysInMonth restores the month's end.
            run.wdate->setDate(QDate(end.year(), end.month(), end.daysInMonth()));
            run.btnprocess_execute();
            ASSERT_EQ(run.rows().size(), 1u) << m;
            run.btnsave_execute();
        }
        run.resize(1200, 500);
        ztest::screenshot(&run, QStringLiteral("frmdepreciation-second"));
    }
    // Two months take 2 x 166.6667 = 333.33 from 12,000. The rounding is on the sum: months
    // rounded first to 166.67 would leave 11,666.66 instead.
    EXPECT_EQ(raw().value("select round(sum(debit-credit),2) from depreciationrecords where id='W1'"), "11666.67");

    // The runs were saved through another window, so the register reads its rows again and goes
    // back to W1 before its buttons are used.
    w.detailquery()->refresh();
    ASSERT_TRUE(w.detailquery()->locate(L("id"), L("W1")));
    w.updatebuttons();
    whenshown("frmhistoryassetfo", [](QWidget &) {}, false);
    w.btndeprec->click();

    // sold at 12,000: a gain of 333.33 over its book value
    whenshown("frmdelassetfo", [&bought](QWidget &d) {
        d.findChild<QDoubleSpinBox *>(L("wprice"))->setValue(12000);
        auto *account = d.findChild<QLineEdit *>(L("waccount"));
        account->setText(L("11.901"));
        emit account->editingFinished();
        // Three months after the purchase falls in the month after the second run, so the disposal
        // comes later than both depreciation entries.
        d.findChild<kit::DateEdit *>(L("wdate"))->setDate(bought.addMonths(3));
        if (auto *jtid = d.findChild<QLineEdit *>(L("wjtid")); jtid->text().isEmpty())
            jtid->setText(L("FA-W1S"));
    });
    w.btnremove->click();
    // The disposal writes off what was left, so the asset's records add up to nothing. The gain is
    // a credit on 71.901: 12,000.00 - 11,666.67 = 333.33.
    EXPECT_EQ(raw().value("select round(sum(debit-credit),2) from depreciationrecords where id='W1'"), "0.00");
    EXPECT_EQ(raw().value("select active from fixedasset where id='W1'"), "0");
    EXPECT_EQ(raw().value("select round(sum(credit-debit),2) from journaltrans where accountid='71.901'"), "333.33");
    w.resize(1200, 700);
    ztest::screenshot(&w, QStringLiteral("frmfixedasset-sold"));
}

} // namespace
