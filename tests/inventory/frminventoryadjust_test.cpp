// The stock adjustment window on a company database, driven through its
// handlers, its button bar and the cells of its line grid: a product
// counted short and one counted over, posted into stock and the journal; a
// posting the stock no longer covers; the fill button; the point-of-sale
// posting feeding a missing quantity; deleting a posted document; the
// printed count sheet and result.
#include "app/frmoptions.h"
#include "app/main.h"
#include "dataentry/eximdata.h"
#include "dataentry/frmreqauhority.h"
#include "dataentry/qvdbbuttondialogs.h"
#include "dataentry/qvdbbuttons.h"
#include "finance/journalassert.h"
#include "inventory/frminventoryadjust.h"
#include "kit/apppath.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "reporting/engine/kelvoreport.h"
#include "support/appfixture.h"
#include "support/screenshot.h"
#include "support/shortcutkeys.h"
#include "support/testpaths.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/langtexts.h"
#include "kit/db/statementhook.h"

#include <chrono>
#include <thread>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class AdjustWindow : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        options->readunits();
        if (options->wconfirmsave)
            options->wconfirmsave->setChecked(false); // no question before each save
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into productgroup (id,name,isgroup) values ('G1','Toiletries',0)");
        raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,costprice,netpurchase,"
                   "productgroup,inventoryacc) values "
                   "('P1','8991001','Soap','PCS','PCS',1,0,2,0,'G1','13.001'),"
                   "('P2','8991002','Shampoo','PCS','PCS',1,0,6,5,'G1','13.001'),"
                   "('S1','','Delivery','PCS','PCS',1,1,0,0,'G1','13.001')");
        lotin("PUR1", 10, 2, "P1");
        lotin("PUR2", 4, 5, "P2");
        raw().exec("set foreign_key_checks=1");
    }
    void TearDown() override
    {
        delete w;
        w = nullptr;
        MasterDbTest::TearDown();
    }
    void lotin(const char *ref, double qty, double value, const char *product)
    {
        raw().exec(std::string("insert into inventory (transid,transdate,division,departement,productid,invin,invout,"
                               "invvalue,reference,datereference,transtype) values ('") +
                   ref + "',now()-interval 1 day,'HO','WH','" + product + "'," + std::to_string(qty) + ",0," +
                   std::to_string(value) + ",'" + ref + "','2026010100000001',1)");
    }
    tfrminventoryadjustfo &open()
    {
        delete w;
        w = new tfrminventoryadjustfo();
        w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; }; // no supervisor answers here
        w->resize(1200, 700);
        w->show();
        return *w;
    }
    kit::Field *header(const char *name)
    {
        return w->module().sqlinventoryadjust->fieldByName(QString::fromLatin1(name));
    }
    // A new document of HO, its number drawn from the division.
    void start()
    {
        w->wbuttonsdetail->donew();
        ASSERT_TRUE(header("division")->enterValue(QStringLiteral("HO")));
        ASSERT_FALSE(header("id")->asString().isEmpty());
    }
    // A line typed into the grid's cells.
    void count(const char *product, double physical)
    {
        kit::DataSet *d = w->module().sqlinventoryadjustdetail;
        d->append();
        ASSERT_TRUE(d->fieldByName(QStringLiteral("productid"))->enterText(QString::fromLatin1(product)));
        ASSERT_TRUE(d->fieldByName(QStringLiteral("physical"))->enterText(QString::number(physical)));
        d->post();
    }
    std::string id() { return s(header("id")->asString()); }
    std::string stockrows(const std::string &transid)
    {
        std::string out;
        for (const std::string &r : raw().column(
                 "select concat(productid,':',transtype,':',if(invin>0,concat('+',invin+0),concat('-',invout+0)),'@',"
                 "invvalue+0) from inventory where transid='" + transid + "' order by id"))
            out += (out.empty() ? "" : ",") + r;
        return out;
    }
    tfrminventoryadjustfo *w = nullptr;
};

// The header bar and the line bar share the window: the line bar takes the
// twin keys (Ctrl+F1 ...), so each key reaches one action from the
// document list and from the lines, browsing and entering a document.
TEST_F(AdjustWindow, EachKeyReachesOneActionFromTheListAndTheLines)
{
    tfrminventoryadjustfo &a = open();
    a.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&a));
    for (const char *state : {"browsing", "a new document", "a line in entry"}) {
        SCOPED_TRACE(state);
        if (state == std::string("a new document"))
            start();
        if (state == std::string("a line in entry")) // both bars' save and cancel are live
            w->module().sqlinventoryadjustdetail->append();
        const std::vector<QWidget *> lists = ztest::visiblelists(&a);
        EXPECT_GE(lists.size(), 2u);
        EXPECT_EQ(ztest::keyfaults(&a, lists), std::vector<std::string>{});
    }
    EXPECT_EQ(a.wbuttonsdetail->button(dbb_save)->defaultAction()->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(a.tqvdbbutton1->button(dbb_save)->defaultAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+F3")));
    // the line bar's edit has no twin: the first set's caption, no key
    EXPECT_EQ(a.tqvdbbutton1->button(dbb_edit)->text(), a.wbuttonsdetail->button(dbb_edit)->text());
    EXPECT_EQ(a.tqvdbbutton1->button(dbb_edit)->text().toStdString(), "Edit");
    EXPECT_TRUE(a.tqvdbbutton1->button(dbb_edit)->defaultAction()->shortcut().isEmpty());
    w->module().sqlinventoryadjustdetail->cancel();
    a.wbuttonsdetail->docancel();
}

TEST_F(AdjustWindow, CountShortAndOverThenPost)
{
    tfrminventoryadjustfo &a = open();
    EXPECT_FALSE(a.btnpost->isEnabled()); // browsing
    start();
    count("P1", 7);  // 10 recorded: 3 out of the lot at 2
    count("P2", 6);  // 4 recorded: 2 in at the net purchase price 5
    EXPECT_EQ(s(a.wamtitem->text()), "2");
    a.waccountid->setText(QStringLiteral("53.003"));
    a.waccountid_ondataentered();
    EXPECT_EQ(s(a.waccountname->text()), "Stock adjustments");
    ztest::screenshot(&a, QStringLiteral("frminventoryadjust-entered"));

    // no contra account: nothing is posted
    a.waccountid->clear();
    a.btnpost_onexecute();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(s(messages.back()), "Choose the contra account before posting.");
    EXPECT_EQ(raw().value("select count(*) from inventoryadjust"), "0");

    a.waccountid->setText(QStringLiteral("53.003"));
    a.btnpost_onexecute();
    ASSERT_EQ(messages.size(), 1) << s(messages.back());
    const std::string doc = id();
    EXPECT_EQ(stockrows(doc), "P1:7:-3@2,P2:6:+2@5");
    EXPECT_TRUE(ztest::balancedentry(raw(), doc));
    EXPECT_EQ(raw().value("select concat(debit+0,'/',credit+0) from journaltrans where accountid='13.001'"), "4/0");
    EXPECT_EQ(raw().value("select concat(debit+0,'/',credit+0) from journaltrans where accountid='53.003'"), "0/4");
    EXPECT_EQ(raw().value("select posted from inventoryadjust"), "1");
    EXPECT_TRUE(a.wposted->isChecked());
    EXPECT_FALSE(a.btnpost->isEnabled());
    EXPECT_EQ(s(a.waccountid->text()), "53.003"); // the posted document shows its contra account
    ztest::screenshot(&a, QStringLiteral("frminventoryadjust-posted"));

    // editing a saved document leaves its audit row
    a.wbuttonsdetail->doedit();
    ASSERT_TRUE(a.module().sqlinventoryadjust->editing());
    EXPECT_TRUE(a.btnpost->isEnabled());
    EXPECT_EQ(raw().value("select concat(fromtransaction,' ',left(summary,23)) from logtransactions"),
              "15 EDIT TRANSACTION => ID:");
    a.wbuttonsdetail->docancel();
    ASSERT_FALSE(a.module().sqlinventoryadjust->editing());

    // deleting needs its right or a supervisor: refused here, then allowed
    setright("020012", "False");
    messages.clear();
    a.wbuttonsdetail->dodelete();
    EXPECT_EQ(raw().value("select count(*) from inventoryadjust"), "1");
    setright("020012", "True");
    a.wbuttonsdetail->dodelete();
    EXPECT_EQ(raw().value("select count(*) from inventoryadjust"), "0");
    EXPECT_EQ(stockrows(doc), "");
    EXPECT_EQ(raw().value("select count(*) from journaltrans"), "0");
    EXPECT_EQ(raw().value("select fromtransaction from logtransactions where summary like 'DELETE%'"), "15");
}

// The contra account typed before a plain save is there when the saved
// document is opened again, so posting it needs no account typed.
TEST_F(AdjustWindow, ASavedDocumentKeepsItsContraAccountForThePosting)
{
    tfrminventoryadjustfo &a = open();
    start();
    count("P1", 7);
    a.waccountid->setText(QStringLiteral("53.003"));
    a.waccountid_ondataentered();
    a.wbuttonsdetail->dosave();
    ASSERT_TRUE(messages.isEmpty()) << s(messages.back());
    const std::string doc = id();
    EXPECT_EQ(raw().value("select posted from inventoryadjust where id='" + doc + "'"), "0");
    EXPECT_EQ(s(a.waccountid->text()), "53.003");

    tfrminventoryadjustfo &b = open(); // the saved document opened again
    ASSERT_EQ(id(), doc);
    EXPECT_EQ(s(b.waccountid->text()), "53.003");
    EXPECT_EQ(s(b.waccountname->text()), "Stock adjustments");
    b.btnpost_onexecute(); // only the edit is confirmed
    EXPECT_EQ(s(messages.join(u'|')), "Edit record?");
    EXPECT_EQ(raw().value("select posted from inventoryadjust where id='" + doc + "'"), "1");
    EXPECT_EQ(raw().value("select concat(debit+0,'/',credit+0) from journaltrans where accountid='53.003'"), "6/0");
    EXPECT_TRUE(ztest::balancedentry(raw(), doc));
}

// A user whose division is preset and locked never leaves the division
// box: the save draws the division's number, and keeps the department the
// user chose on the preset division.
TEST_F(AdjustWindow, ALockedPresetDivisionGetsItsNumberWhenTheDocumentIsSaved)
{
    raw().exec("insert into departement (id,name,division) values ('WH2','Back store','HO')");
    setright("020010", "True"); // numbers drawn from the division
    setright("003002", "HO");
    setright("003003", "True");
    tfrminventoryadjustfo &a = open();
    const std::string counter = raw().value("select inventoryidno from division where id='HO'");
    a.wbuttonsdetail->donew();
    ASSERT_EQ(s(header("division")->asString()), "HO");
    EXPECT_TRUE(header("id")->asString().isEmpty()); // nothing drawn before the save
    a.module().choosedepartement(QStringLiteral("WH2"));
    count("P1", 7);
    a.waccountid->setText(QStringLiteral("53.003"));
    messages.clear();
    a.wbuttonsdetail->dosave();
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_FALSE(a.module().sqlinventoryadjust->editing());
    const std::string number = id();
    ASSERT_FALSE(number.empty());
    EXPECT_EQ(raw().value("select concat(a.division,'/',d.departement,'/',count(*)) from inventoryadjust a join "
                          "inventoryadjustdetail d on d.transid=a.id where a.id='" + number + "' group by a.id"),
              "HO/WH2/1");
    EXPECT_EQ(raw().value("select inventoryidno from division where id='HO'"), std::to_string(std::stoi(counter) + 1));

    // a number typed by a user who may type one is kept as typed
    setright("020010", "False");
    a.wbuttonsdetail->donew();
    ASSERT_TRUE(header("id")->enterText(QStringLiteral("ADJ-OWN")));
    count("P2", 5);
    a.wbuttonsdetail->dosave();
    EXPECT_EQ(raw().value("select count(*) from inventoryadjust where id='ADJ-OWN'"), "1");
    EXPECT_EQ(raw().value("select inventoryidno from division where id='HO'"), std::to_string(std::stoi(counter) + 1));
}

// After the lines bar's New the keyboard is in the new line's first cell:
// the code typed at once lands in the line.
TEST_F(AdjustWindow, ANewLineTakesTheCodeTypedRightAfterTheBarsNew)
{
    tfrminventoryadjustfo &a = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&a));
    start();
    a.tqvdbbutton1->setFocus();
    a.tqvdbbutton1->donew();
    QApplication::processEvents();
    kit::DataSet *d = a.module().sqlinventoryadjustdetail;
    ASSERT_TRUE(d->editing());
    for (const char c : std::string("P1"))
        QTest::keyClick(QApplication::focusWidget(), c);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(s(d->fieldByName(QStringLiteral("productid"))->asString()), "P1");
    EXPECT_EQ(s(d->fieldByName(QStringLiteral("productname"))->asString()), "Soap");
}

TEST_F(AdjustWindow, PostingTheStockNoLongerCoversIsRolledBack)
{
    tfrminventoryadjustfo &a = open();
    start();
    count("P1", 4); // 10 recorded: 6 out
    a.waccountid->setText(QStringLiteral("53.003"));
    // meanwhile another station sells 5 of the 10
    raw().exec("insert into inventory (transid,transdate,division,departement,productid,invout,invvalue,reference,"
               "datereference,transtype) values ('SI1',now()-interval 1 hour,'HO','WH','P1',5,2,'PUR1',"
               "'2026010100000001',3)");
    a.btnpost_onexecute();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_NE(messages.back().indexOf(QStringLiteral("P1: 1 PCS")), -1) << s(messages.back());
    EXPECT_EQ(raw().value("select count(*) from inventoryadjust"), "0");
    EXPECT_EQ(stockrows(id()), "");
    EXPECT_EQ(raw().value("select count(*) from journaltrans"), "0");
    EXPECT_EQ(raw().value("select count(*) from logtransactions"), "0"); // going on after it is no edit
    // the document is still being entered, not marked posted
    EXPECT_TRUE(a.module().sqlinventoryadjust->editing());
    EXPECT_FALSE(a.wposted->isChecked());
    EXPECT_TRUE(a.btnpost->isEnabled());
    // saved without posting it is kept as entered
    a.wbuttonsdetail->dosave();
    EXPECT_EQ(raw().value("select concat(posted,' ',count(*)) from inventoryadjust"), "0 1");
    EXPECT_EQ(raw().value("select count(*) from inventoryadjustdetail"), "1");

    // a new document cancelled after a failed save gives its number back
    const std::string counter = raw().value("select inventoryidno from division where id='HO'");
    start();
    count("P1", 0);
    raw().exec("update product set defunit='' where id='P1'");
    messages.clear();
    a.wbuttonsdetail->dosave();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_NE(messages.back().indexOf(QStringLiteral("(P1)")), -1) << s(messages.back());
    EXPECT_EQ(raw().value("select inventoryidno from division where id='HO'"), std::to_string(std::stoi(counter) + 1));
    a.wbuttonsdetail->docancel();
    EXPECT_EQ(raw().value("select inventoryidno from division where id='HO'"), counter);
    EXPECT_EQ(raw().value("select count(*) from inventoryadjust"), "1");
}

TEST_F(AdjustWindow, FillAddsTheGroupsStockProducts)
{
    tfrminventoryadjustfo &a = open();
    start();
    count("P1", 10);
    a.wproductgroup->setCurrentIndex(a.wproductgroup->findData(QStringLiteral("G1")));
    answer = QMessageBox::No; // keep the line there is
    a.btnfill_onexecute();
    kit::DataSet *d = a.module().sqlinventoryadjustdetail;
    EXPECT_EQ(d->recordCount(), 3); // P1 again and P2; never the service
    answer = QMessageBox::Yes;
    a.btnfill_onexecute();
    EXPECT_EQ(d->recordCount(), 2);
    EXPECT_DOUBLE_EQ(a.wamtrecorded->text().toDouble(), 14);
}

// Lines the fill added and nobody counted would write their stock off:
// the post names how many and their value and asks first.
TEST_F(AdjustWindow, PostingLinesTheFillAddedAndNobodyCountedAsksFirst)
{
    tfrminventoryadjustfo &a = open();
    start();
    a.wproductgroup->setCurrentIndex(a.wproductgroup->findData(QStringLiteral("G1")));
    a.btnfill_onexecute();
    kit::DataSet *d = a.module().sqlinventoryadjustdetail;
    ASSERT_EQ(d->recordCount(), 2);
    // P2 counted as it stands; P1 never typed into
    d->last();
    ASSERT_EQ(s(d->fieldByName(QStringLiteral("productid"))->asString()), "P2");
    d->edit();
    ASSERT_TRUE(d->fieldByName(QStringLiteral("physical"))->enterText(QStringLiteral("4")));
    d->post();
    a.waccountid->setText(QStringLiteral("53.003"));
    a.waccountid_ondataentered();
    messages.clear();
    answer = QMessageBox::No;
    a.btnpost_onexecute();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.at(0).startsWith(QStringLiteral("1 lines"))) << s(messages.at(0));
    EXPECT_TRUE(messages.at(0).contains(QStringLiteral("20"))) << s(messages.at(0));
    EXPECT_EQ(raw().value("select count(*) from inventoryadjust"), "0");
    answer = QMessageBox::Yes;
    a.btnpost_onexecute();
    EXPECT_EQ(raw().value("select posted from inventoryadjust"), "1");
    EXPECT_EQ(raw().value("select coalesce(sum(invin-invout),0)+0 from inventory where productid='P1'"), "0");
}

TEST_F(AdjustWindow, ImportedLinesAreLookedUpAndFigured)
{
    tfrminventoryadjustfo &a = open();
    start();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("count.csv"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("code,counted\r\n8991001,7\r\nP2,6\r\n");
    }
    kit::DataSet *d = a.module().sqlinventoryadjustdetail;
    teximform dlg(*a.tqvdbbutton1);
    dlg.setdatasource(d);
    dlg.findChild<QLineEdit *>(QStringLiteral("wfilename"))->setText(file);
    dlg.findChild<QComboBox *>(QStringLiteral("wdelimimp"))->setCurrentIndex(2);
    dlg.btnopen_onexecute();
    const std::vector<teximfield> fields = eximfields(*d);
    for (size_t row = 0; row < fields.size(); ++row) {
        if (fields[row].name == QLatin1String("productid"))
            dlg.setmatch(static_cast<int>(row), 0);
        if (fields[row].name == QLatin1String("physical"))
            dlg.setmatch(static_cast<int>(row), 1);
    }
    dlg.importallrow();
    ASSERT_EQ(d->recordCount(), 2);
    d->first();
    EXPECT_EQ(s(d->fieldByName(QStringLiteral("productid"))->asString()), "P1"); // the alias's product
    EXPECT_DOUBLE_EQ(d->fieldByName(QStringLiteral("recorded"))->asFloat(), 10);
    EXPECT_DOUBLE_EQ(d->fieldByName(QStringLiteral("outqty"))->asFloat(), 3);
    d->next();
    EXPECT_DOUBLE_EQ(d->fieldByName(QStringLiteral("inqty"))->asFloat(), 2);
}

TEST_F(AdjustWindow, PointOfSalePostingFeedsTheMissingQuantity)
{
    auto main = std::make_unique<tmainfo>();
    mainfo = main.get();
    ASSERT_TRUE(feedinventoryadjust(QStringLiteral("HO"), QStringLiteral("WH"), QStringLiteral("P1"),
                                    QStringLiteral("PCS"), 2));
    ASSERT_TRUE(feedinventoryadjust(QStringLiteral("HO"), QStringLiteral("WH"), QStringLiteral("P1"),
                                    QStringLiteral("PCS"), 3));
    auto *win = qobject_cast<tfrminventoryadjustfo *>(windowvariable(QStringLiteral("frminventoryadjustfo")).data());
    ASSERT_NE(win, nullptr);
    kit::DataSet *d = win->module().sqlinventoryadjustdetail;
    ASSERT_EQ(d->recordCount(), 1);
    EXPECT_DOUBLE_EQ(d->fieldByName(QStringLiteral("physical"))->asFloat(), 5);
    EXPECT_DOUBLE_EQ(d->fieldByName(QStringLiteral("recorded"))->asFloat(), 10);
    EXPECT_DOUBLE_EQ(d->fieldByName(QStringLiteral("outqty"))->asFloat(), 5);
    EXPECT_FALSE(win->fedbyposting);
    // saving and posting stay with the user
    EXPECT_EQ(raw().value("select count(*) from inventoryadjust"), "0");
    win->module().sqlinventoryadjust->cancel();
    mainfo = nullptr;
    main.reset();
}

// A saved, posted count open for editing is another count of another
// moment: the posting's quantities go into a new document dated as the
// posting gives, and the saved one keeps its lines.
TEST_F(AdjustWindow, PointOfSalePostingNeverFeedsASavedDocument)
{
    auto main = std::make_unique<tmainfo>();
    mainfo = main.get();
    ASSERT_TRUE(feedinventoryadjust(QStringLiteral("HO"), QStringLiteral("WH"), QStringLiteral("P2"),
                                    QStringLiteral("PCS"), 4));
    auto *win = qobject_cast<tfrminventoryadjustfo *>(windowvariable(QStringLiteral("frminventoryadjustfo")).data());
    ASSERT_NE(win, nullptr);
    win->module().sqlinventoryadjust->fieldByName(QStringLiteral("id"))->setAsString(QStringLiteral("ADJ-1"));
    win->waccountid->setText(QStringLiteral("53.003"));
    win->waccountid_ondataentered();
    win->btnpost_onexecute();
    ASSERT_EQ(raw().value("select concat(id,':',posted) from inventoryadjust"), "ADJ-1:1");
    win->wbuttonsdetail->doedit();
    ASSERT_EQ(win->module().sqlinventoryadjust->state(), kit::DataSetState::Edit);

    const QDateTime at(QDate::currentDate().addDays(-3), QTime(9, 15, 0));
    ASSERT_TRUE(feedinventoryadjust(QStringLiteral("HO"), QStringLiteral("WH"), QStringLiteral("P1"),
                                    QStringLiteral("PCS"), 12, at));
    kit::SqlQuery *h = win->module().sqlinventoryadjust;
    EXPECT_EQ(h->state(), kit::DataSetState::Insert);
    EXPECT_EQ(h->fieldByName(QStringLiteral("transdate"))->asDate(), at.date());
    EXPECT_EQ(h->fieldByName(QStringLiteral("transtime"))->asTime(), at.time());
    kit::DataSet *d = win->module().sqlinventoryadjustdetail;
    ASSERT_EQ(d->recordCount(), 1);
    EXPECT_EQ(s(d->fieldByName(QStringLiteral("productid"))->asString()), "P1");
    EXPECT_DOUBLE_EQ(d->fieldByName(QStringLiteral("physical"))->asFloat(), 12);
    // the saved count is as it was
    EXPECT_EQ(raw().value("select group_concat(concat(productid,':',physical+0)) from inventoryadjustdetail"),
              "P2:4");
    EXPECT_EQ(stockrows("ADJ-1"), "");
    h->cancel();
    mainfo = nullptr;
    main.reset();
}

QString pdftext(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(AdjustWindow, CountSheetAndResultPrint)
{
    // the shipped templates beside the program
    QDir().mkpath(appdir.path() + QStringLiteral("/transaction"));
    for (const char *f : {"InventoryAdjustForm-EN.kvo", "InventoryAdjustResult-EN.kvo", "InventoryAdjustForm-ID.kvo",
                          "InventoryAdjustResult-ID.kvo"})
        ASSERT_TRUE(QFile::copy(zomreltest::sourcePath((std::string("/data/transaction/") + f).c_str()),
                                appdir.path() + QStringLiteral("/transaction/") + QString::fromLatin1(f)))
            << f;
    tfrminventoryadjustfo &a = open();
    start();
    count("P1", 7);
    count("P2", 6);
    QTemporaryDir out;
    struct Case {
        kelvo::TKelvo *report;
        const char *file;
        std::vector<const char *> texts;
    } cases[] = {
        {a.TKelvo1, "form.pdf", {"STOCK COUNT SHEET", "Soap", "Shampoo", "Main store"}},
        {a.TKelvo2, "result.pdf", {"STOCK ADJUSTMENT", "Soap", "Shampoo", "6.00", "12.00"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        c.report->PrintDestination = kelvo::pd_PDF;
        c.report->OutputFileName = out.filePath(QString::fromLatin1(c.file));
        ASSERT_TRUE(c.report->executereport(false));
        const QString t = pdftext(c.report->OutputFileName);
        if (t.isEmpty())
            GTEST_SKIP() << "pdftotext is not available";
        for (const char *want : c.texts)
            EXPECT_NE(t.indexOf(QString::fromLatin1(want)), -1) << want << "\n" << s(t);
        if (!qEnvironmentVariableIsEmpty("ZOMREL_SCREENSHOTS"))
            QProcess::execute(QStringLiteral("pdftoppm"),
                              {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("70"),
                               QStringLiteral("-singlefile"), c.report->OutputFileName,
                               qEnvironmentVariable("ZOMREL_SCREENSHOTS") + QStringLiteral("/adjust-") +
                                   QString::fromLatin1(c.file).section(u'.', 0, 0)});
    }
}

// A posting through the window whose transaction the server ends is tried
// again whole without a word; one whose commit's answer is lost with the
// connection is told as saved, and the window shows the document as stored
// with nothing left to save twice.
TEST_F(AdjustWindow, AnEndedTryIsRepeatedAndALostCommitAnswerIsToldAsSaved)
{
    raw().exec("create table zlock (id int primary key, v int not null)");
    ztest::grantnewtable(dbname(), QStringLiteral("zlock"));
    raw().exec("insert into zlock values (1,0),(2,0),(3,0),(4,0)");
    tfrminventoryadjustfo &a = open();
    kit::tmysqlconnection &c = *a.module().connection();
    start();
    count("P1", 4); // 10 recorded: 6 out
    a.waccountid->setText(QStringLiteral("53.003"));
    // another station holds rows 2..4 and then wants row 1, which the first try holds
    ztest::RawConnection rival(dbname());
    rival.exec("start transaction");
    rival.exec("update zlock set v=v+1 where id>=2");
    std::thread wants;
    int tries = 0;
    a.module().savestep = [&](const char *step) {
        if (std::string(step) != "start" || ++tries > 1)
            return;
        c.executeDirect(QStringLiteral("update zlock set v=v+1 where id=1"));
        wants = std::thread([&] {
            rival.exec("update zlock set v=v+1 where id=1");
            rival.exec("commit");
        });
        for (int i = 0; i < 50 && raw().value("select count(*) from information_schema.innodb_trx where "
                                               "trx_state='LOCK WAIT'") == "0";
             ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        c.executeDirect(QStringLiteral("update zlock set v=v+1 where id=2"));
    };
    messages.clear();
    a.btnpost_onexecute();
    if (wants.joinable())
        wants.join();
    a.module().savestep = nullptr;
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(raw().value("select concat(posted,' ',count(*)) from inventoryadjust"), "1 1");
    EXPECT_EQ(stockrows(id()), "P1:7:-6@2");

    // the next document: its commit reaches the server, the answer does not
    start();
    count("P2", 1); // 4 recorded: 3 out
    a.waccountid->setText(QStringLiteral("53.003"));
    const std::string second = id();
    const unsigned long thread = c.threadId();
    bool inside = false, done = false;
    kit::setstatementhook([&](const kit::tmysqlconnection &on, const QByteArray &sql) {
        if (&on != &c || inside || done || sql != "COMMIT")
            return;
        inside = done = true;
        c.executeDirect(QStringLiteral("COMMIT"));
        raw().exec("kill " + std::to_string(thread));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        inside = false;
    });
    messages.clear();
    a.btnpost_onexecute();
    kit::setstatementhook(nullptr);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_NE(messages.back().indexOf(getstr(QStringLiteral("str_savedconnectionlost"))), -1) << s(messages.back());
    EXPECT_EQ(raw().value("select count(*) from inventoryadjust where id='" + second + "'"), "1");
    EXPECT_EQ(stockrows(second), "P2:7:-3@5");
    // shown as stored, nothing pending: a save now writes nothing again
    EXPECT_FALSE(a.module().sqlinventoryadjust->editing());
    EXPECT_FALSE(a.module().sqlinventoryadjust->updatesPending());
    EXPECT_EQ(id(), second);
    EXPECT_EQ(raw().value("select count(*) from inventory where transid='" + second + "'"), "1");
}

// A posted document edited and posted again, its commit reaching the server
// while the answer is lost: told as saved, shown as stored with nothing
// pending, and posting it once more writes its rows once.
TEST_F(AdjustWindow, AnEditWhoseCommitAnswerIsLostIsToldAsSavedAndShownAsStored)
{
    tfrminventoryadjustfo &a = open();
    start();
    count("P1", 7); // 10 recorded: 3 out
    a.waccountid->setText(QStringLiteral("53.003"));
    messages.clear();
    a.btnpost_onexecute();
    ASSERT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    const std::string doc = id();
    ASSERT_EQ(stockrows(doc), "P1:7:-3@2");

    // counted again at 9: one out
    a.wbuttonsdetail->doedit();
    ASSERT_TRUE(a.module().sqlinventoryadjust->editing());
    kit::DataSet *d = a.module().sqlinventoryadjustdetail;
    d->first();
    d->edit();
    ASSERT_TRUE(d->fieldByName(QStringLiteral("physical"))->enterText(QStringLiteral("9")));
    d->post();
    kit::tmysqlconnection &c = *a.module().connection();
    const unsigned long thread = c.threadId();
    bool inside = false, done = false;
    kit::setstatementhook([&](const kit::tmysqlconnection &on, const QByteArray &sql) {
        if (&on != &c || inside || done || sql != "COMMIT")
            return;
        inside = done = true;
        c.executeDirect(QStringLiteral("COMMIT"));
        raw().exec("kill " + std::to_string(thread));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        inside = false;
    });
    messages.clear();
    a.btnpost_onexecute();
    kit::setstatementhook(nullptr);
    EXPECT_TRUE(done);
    ASSERT_EQ(messages.size(), 1) << s(messages.join(u'|'));
    EXPECT_NE(messages.back().indexOf(getstr(QStringLiteral("str_savedconnectionlost"))), -1) << s(messages.back());
    // in once, with its edit
    EXPECT_EQ(raw().value("select count(*) from inventoryadjust"), "1");
    EXPECT_EQ(raw().value("select physical+0 from inventoryadjustdetail"), "9");
    EXPECT_EQ(stockrows(doc), "P1:7:-1@2");
    EXPECT_TRUE(ztest::balancedentry(raw(), doc));
    // shown as stored, nothing pending
    EXPECT_FALSE(a.module().sqlinventoryadjust->editing());
    EXPECT_FALSE(a.module().sqlinventoryadjust->updatesPending());
    EXPECT_FALSE(d->updatesPending());
    EXPECT_EQ(id(), doc);
    d->first();
    EXPECT_DOUBLE_EQ(d->fieldByName(QStringLiteral("physical"))->asFloat(), 9);

    // edited and posted again on the connection that came back: the same rows
    messages.clear();
    a.wbuttonsdetail->doedit();
    ASSERT_TRUE(a.module().sqlinventoryadjust->editing());
    a.btnpost_onexecute();
    EXPECT_EQ(raw().value("select count(*) from inventoryadjust"), "1");
    EXPECT_EQ(stockrows(doc), "P1:7:-1@2");
    EXPECT_TRUE(ztest::balancedentry(raw(), doc));
    EXPECT_EQ(raw().value("select posted from inventoryadjust"), "1");
}

// A supervisor's approval to delete is spent by the delete it allowed: a
// delete that fails (the server refuses it) leaves the approval for the
// next try, which deletes without asking the supervisor again.
TEST_F(AdjustWindow, AFailedDeleteLeavesTheSupervisorsApprovalForTheNextTry)
{
    raw().exec("insert into users (id,name,isactive) values ('ztboss','Boss',1)");
    raw().exec("insert into usersconfig (userid,userconfigrulesid,configvalues) values ('ztboss','020012','True'),"
               "('ztboss','002003','True')");
    tfrminventoryadjustfo &a = open();
    int asked = 0;
    a.approval().runmodal = [&](tfrmreqauhorityfo &d) {
        ++asked;
        d.btnsend->click(); // a request already sent is shown again instead
        raw().exec("update authorityrequest set approved=1,dateapproved=now() where done=0");
        d.btncheck->click();
        d.btnok->click();
        return int(d.result());
    };
    start();
    count("P1", 7);
    a.wbuttonsdetail->dosave();
    ASSERT_TRUE(a.lastsaveok()) << s(messages.join(u'|'));
    const std::string doc = id();
    const std::string lines = raw().value("select count(*) from inventoryadjustdetail");
    setright("020012", "False");
    const auto requests = [this] {
        return raw().value("select concat(count(*),'/',coalesce(sum(done),0)) from authorityrequest");
    };

    raw().exec("create trigger zfail_adjustdelete before delete on inventoryadjust for each row "
               "signal sqlstate '45000' set message_text='injected failure'");
    messages.clear();
    a.wbuttonsdetail->dodelete();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(messages.isEmpty());
    EXPECT_EQ(raw().value("select count(*) from inventoryadjust"), "1");
    EXPECT_EQ(raw().value("select count(*) from inventoryadjustdetail"), lines);
    EXPECT_EQ(requests(), "1/0"); // not spent

    raw().exec("drop trigger zfail_adjustdelete");
    messages.clear();
    a.wbuttonsdetail->dodelete();
    EXPECT_EQ(raw().value("select count(*) from inventoryadjust"), "0") << s(messages.join(u'|'));
    EXPECT_EQ(raw().value("select count(*) from inventoryadjustdetail"), "0");
    EXPECT_EQ(requests(), "1/1"); // the one approval, spent by this delete
}

} // namespace
