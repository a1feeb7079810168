// The posting window and the re-save tool as a user meets them: three sales
// stored unposted, a run refused for a shortage that becomes a prepared
// stock adjustment (dated before the sales), that adjustment posted, the
// run again posting every sale with its journal, a reversed range told,
// and the re-save tool posting a period again; both windows registered for
// the main menu, the maintenance window and the cashier's menu.
#include "app/main.h"
#include "finance/journalassert.h"
#include "inventory/frminventoryadjust.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/text/format.h"
#include "kit/widgets/dateedit.h"
#include "kit/widgets/dbeditors.h"
#include "pos/engine/posmode.h"
#include "pos/frmpostingpos.h"
#include "pos/frmoptionspos.h"
#include "pos/frmresavesales.h"
#include "pos/frmsalespos.h"
#include "dataentry/docframe.h"
#include "support/appfixture.h"
#include "support/screenshot.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <iostream>

namespace {

// Stores sales with posting switched off, runs the posting and re-save windows over them, and
// reads the outcome back from the database with plain SQL. The fixture seeds one customer, three
// products and a single stock row, and the quantities in the tests are chosen against those seeds.
// What a window tells the user is caught in told where a test builds the window itself, and in
// messages where the window is opened from the cashier's menu. When a run is refused for a
// shortage, the test fills in and posts the adjustment the run prepared, then runs the same
// posting window again.
std::string s(const QString &q) { return q.toStdString(); }

class FrmPostingPos : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, since the rights, options and rows below are laid over
        // what it prepares.
        MasterDbTest::SetUp();
        options->readunits();
        if (options->wconfirmsave)
            options->wconfirmsave->setChecked(false);
        registerposforms();
        setright("053018", "True");
        setright("003002", "HO");
        // The rows below name accounts, a division and a departement that are not inserted here,
        // so the key checks are off while they go in and on again afterwards.
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into customer (id,name,isactive,creditlimit,creditlimittype,taxable,termofpayment,"
                   "pricelevel,receivableacc,salesdiscacc) values ('C1','Toko Maju',1,1000000,0,1,'',1,'12.001',"
                   "'41.004')");
        // The sale prices explain the payments in the tests: P1 sells at 10, SV at 100 and P2 at
        // 30, so two P1 come to 20 and one of each to 140. SV differs from the two goods by
        // category 1 and a zero cost.
        raw().exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,costprice,taxtype,"
                   "inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc) values "
                   "('P1','Soap','PCS','PCS',1,0,10,4,0,'13.001','51.001','41.001','41.003','21.002'),"
                   "('SV','Repair','PCS','PCS',1,1,100,0,0,'13.001','51.001','41.101','41.103','21.002'),"
                   "('P2','Rice','PCS','PCS',1,0,30,4,0,'13.001','51.001','41.001','41.003','21.002')");
        // The only stock there is: three P1 at a value of 4, dated three days back so that it
        // precedes sales made today. P2 has no row, so selling a single one is already a shortage.
        raw().exec("insert into inventory (transid,transdate,division,departement,productid,invin,invout,invvalue,"
                   "reference,datereference,transtype) values ('PUR1',now()-interval 3 day,'HO','WH','P1',3,0,4,"
                   "'PUR1','2026010100000001',1)");
        raw().exec("set foreign_key_checks=1");
    }
    // The order matters. The windows held here go first, then an adjustment still being edited is
    // cancelled while the main window exists, then the main window goes. mainfo is a plain pointer
    // to the object main owns, so it is cleared at once and cannot dangle into the base teardown.
    void TearDown() override
    {
        posting.reset();
        resave.reset();
        if (mainfo) {
            if (auto *a = adjustwindow(); a && a->module().sqlinventoryadjust->editing())
                a->module().sqlinventoryadjust->cancel();
        }
        main.reset();
        mainfo = nullptr;
        MasterDbTest::TearDown();
    }
    // A sale stored unposted as the cashier saves it with posting off.
    std::string storesale(const std::vector<std::pair<const char *, double>> &lines, double paid)
    {
        tsalescontext c;
        // Assigns only the base part of the sales context from the general document context; the
        // members tsalescontext adds keep their defaults until set below.
        static_cast<tdoccontext &>(c) = tdocframefo::doccontext(true);
        c.ask = nullptr;
        c.defcurrency = QStringLiteral("IDR");
        tsalesposmodule m(&options->wmysql, options->wtrans, c);
        tposdefaults d;
        d.division = QStringLiteral("HO");
        d.customerid = QStringLiteral("C1");
        d.salesmanid = QStringLiteral("S1");
        // This is what leaves the sale unposted; the defaults are handed over before newsale so
        // that the new sale starts with them.
        d.posted = false;
        m.setdefaults(d);
        m.openlists();
        // The checks in this helper are non-fatal because it returns a value, and gtest's fatal
        // assertions compile only in functions returning void. After a failed step it therefore
        // carries on, and the messages streamed here tell which step went wrong.
        EXPECT_TRUE(m.newsale()) << s(m.message());
        m.entercustomer();
        for (const auto &[product, qty] : lines) {
            m.newline();
            QString code = QString::fromLatin1(product);
            EXPECT_EQ(m.checkproduct(code), tentry::ok);
            EXPECT_EQ(m.enterproduct(code), tentry::ok);
            m.enterqty(qty, true);
            EXPECT_TRUE(m.postline()) << s(m.message());
        }
        // With paid at 0 no tender is made at all, so the sale is saved unpaid.
        if (paid > 0)
            m.tender(paid);
        EXPECT_TRUE(m.save()) << s(m.message()) << s(m.error());
        // The number is read from the dataset after the save and is the key the tests use to find
        // the sale's stock and journal rows.
        return s(m.sqlsales->fieldByName(QStringLiteral("salesid"))->asString());
    }
    // Finds the adjustment window through its window variable, because the posting run opens it
    // and the fixture does not own it. The result is null when the variable is empty or holds
    // another type, so callers check it before use.
    tfrminventoryadjustfo *adjustwindow()
    {
        return qobject_cast<tfrminventoryadjustfo *>(windowvariable(QStringLiteral("frminventoryadjustfo")).data());
    }
    // Filled only by the tests in which an adjustment window opens; mainfo is pointed at it by
    // hand, and TearDown undoes both.
    std::unique_ptr<tmainfo> main;
    std::unique_ptr<tfrmpostingposfo> posting;
    std::unique_ptr<tfrmresavesalesfo> resave;
    // Collects what a window says through its tell callback. Tests clear it between runs, so that
    // a size of 1 means one message from the latest run.
    QStringList told;
};

// The end of a run: the count posted, then every sale not posted with its
// number and reason, and a run ended by a lost connection.
TEST(PostingSummary, ListsEverySaleNotPostedWithItsReason)
{
    // Four sales in total but only three appear in the lists, as when a run stops early: the
    // fourth adds to the 4 in "1/4" and gets no line of its own. The failed sale is printed before
    // the skipped one, although skipped is filled first here.
    tpostingresult r;
    r.total = 4;
    r.posted = QStringList{QStringLiteral("S1")};
    r.skipped = QStringList{QStringLiteral("S3")};
    r.failed.push_back({QStringLiteral("S2"), {QStringLiteral("str_stockshortage")}, QStringLiteral("P1: 2 PCS")});
    r.connectionlost = true;
    // The lookup returns each key in angle brackets, so the expected text shows which keys were
    // asked for and does not depend on a language.
    const QString text = postingsummary(r, [](const QString &key) { return QStringLiteral("<") + key + u'>'; });
    EXPECT_EQ(s(text), "<str_postingdone> 1/4\n<str_notposted>\nS2: <str_stockshortage> P1: 2 PCS\n"
                       "S3: <str_alreadyposted>\n<str_postingstopped>");
}

TEST_F(FrmPostingPos, BothWindowsAreRegistered)
{
    EXPECT_TRUE(tmainfo::hasform(QStringLiteral("tfrmpostingposfo")));
    EXPECT_TRUE(tmainfo::hasform(QStringLiteral("tfrmresavesalesfo")));
    // Built without a main window and never shown; the caption, division and date checked below
    // are therefore set by construction alone.
    tfrmpostingposfo p;
    EXPECT_EQ(s(p.windowTitle()), s(getcaption(QStringLiteral("cap_postingpos"))));
    EXPECT_EQ(s(p.wdivision->currentData().toString()), "HO");
    EXPECT_EQ(p.wdate1->date(), QDate::currentDate());
    tfrmresavesalesfo r;
    EXPECT_EQ(s(r.wrecalc->text()), "Re-calc all inventory balance");
}

// Three sales rung up with posting off; the run meets a shortage, prepares
// the adjustment, which is saved and posted; the run again posts the day.
TEST_F(FrmPostingPos, AShortageBecomesAnAdjustmentThenTheDayIsPosted)
{
    main = std::make_unique<tmainfo>();
    mainfo = main.get();
    // Together the sales take 2 + 3 = 5 P1 from a stock of 3, so the day is short by 2, although
    // the first sale alone would fit. The third sale is left unpaid.
    const std::string a = storesale({{"P1", 2}}, 20);
    const std::string b = storesale({{"SV", 1}}, 100);
    const std::string c = storesale({{"P1", 3}, {"SV", 1}}, 0);
    // Read before the run, to be compared with the time on the prepared adjustment.
    const std::string firsttime = raw().value("select min(salestime) from sales");
    EXPECT_EQ(raw().value("select count(*) from sales where posted=0"), "3");

    posting = std::make_unique<tfrmpostingposfo>();
    posting->tell = [this](const QString &t) { told << t; };
    posting->show();
    QApplication::processEvents();
    // The shortage refuses the whole run: the zero counts below show that not even the SV sale,
    // which needs no stock, was posted and that no journal row was left behind.
    EXPECT_FALSE(posting->btnprocess_onexecute());
    // Fatal, because told.back() on an empty list would be undefined.
    ASSERT_EQ(told.size(), 1);
    EXPECT_NE(told.back().indexOf(getstr(QStringLiteral("str_posposting2"))), -1) << s(told.back());
    EXPECT_EQ(raw().value("select count(*) from sales where posted=1"), "0");
    EXPECT_EQ(raw().value("select count(*) from journaltrans"), "0");
    tfrminventoryadjustfo *adjust = adjustwindow();
    ASSERT_NE(adjust, nullptr);
    kit::DataSet *h = adjust->module().sqlinventoryadjust;
    kit::DataSet *d = adjust->module().sqlinventoryadjustdetail;
    // One line only: P1 is short, while SV, sold twice with no stock row, asks for no adjustment.
    ASSERT_EQ(d->recordCount(), 1);
    EXPECT_EQ(s(d->fieldByName(QStringLiteral("productid"))->asString()), "P1");
    // Recorded is the seeded stock of 3 and physical the 5 that the sales need, so posting the
    // adjustment adds 5 - 3 = 2.
    EXPECT_DOUBLE_EQ(d->fieldByName(QStringLiteral("recorded"))->asFloat(), 3);
    EXPECT_DOUBLE_EQ(d->fieldByName(QStringLiteral("physical"))->asFloat(), 5);
    // dated before the first sale of the day
    EXPECT_EQ(h->fieldByName(QStringLiteral("transdate"))->asDate(), QDate::currentDate());
    // The adjustment carries the very second of the earliest sale, so the comparison is for
    // equality as HH:mm:ss text.
    EXPECT_EQ(s(h->fieldByName(QStringLiteral("transtime"))->asTime().toString(QStringLiteral("HH:mm:ss"))), firsttime);
    ztest::screenshot(adjust, QStringLiteral("frmpostingpos-adjustment"));

    // the user numbers, saves and posts the adjustment
    h->fieldByName(QStringLiteral("id"))->setValue(QStringLiteral("ADJ-1"));
    adjust->waccountid->setText(QStringLiteral("53.003"));
    adjust->btnpost_onexecute();
    // Fatal, because the second run can succeed only once the adjustment has brought in the two
    // missing pieces.
    ASSERT_EQ(raw().value("select posted from inventoryadjust where id='ADJ-1'"), "1") << s(told.join(u'|'));

    told.clear();
    // The same window is run again without being reopened, so it has to read the stock afresh.
    EXPECT_TRUE(posting->btnprocess_onexecute());
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(s(told.back()), s(getstr(QStringLiteral("str_postingdone"))) + " 3/3");
    EXPECT_EQ(posting->tprogressbar1->value(), 100);
    EXPECT_EQ(s(posting->tlabel2->text()), s(getlabel(QStringLiteral("lbl_postingtotal"))) + " 3");
    EXPECT_EQ(raw().value("select count(*) from sales where posted=1"), "3");
    // Each sale must have a balanced entry under its own number, the unpaid one included.
    for (const std::string &id : {a, b, c})
        EXPECT_TRUE(ztest::balancedentry(raw(), id)) << id;
    // 3 bought + 2 adjusted - 5 sold leaves 0.
    EXPECT_EQ(raw().value("select sum(invin)-sum(invout) from inventory where productid='P1'"), "0");
    ztest::screenshot(posting.get(), QStringLiteral("frmpostingpos-posted"));

    // the day again: nothing left
    told.clear();
    // A run that finds no unposted sale reports failure with its own message, so a false result
    // does not by itself mean an error in a sale.
    EXPECT_FALSE(posting->btnprocess_onexecute());
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(s(told.back()), s(getstr(QStringLiteral("str_nosalestopost"))));
}

TEST_F(FrmPostingPos, AReversedRangeIsToldAndNothingIsPosted)
{
    // A service sale cannot be short of stock, which leaves the reversed dates as the only reason
    // for the refusal.
    storesale({{"SV", 1}}, 100);
    posting = std::make_unique<tfrmpostingposfo>();
    posting->tell = [this](const QString &t) { told << t; };
    // tomorrow typed by keys into the from date, the run started from the
    // box itself: the date typed is the run's
    posting->wdate1->setFocus();
    posting->wdate1->selectAll();
    // The text is typed in the box's own picture, and the focus stays in the box. No focus change
    // commits the date, so the run itself has to take over what was typed before it compares the
    // range.
    QTest::keyClicks(posting->wdate1,
                     kit::formatDateTime(QDate::currentDate().addDays(1), posting->wdate1->editPicture()));
    EXPECT_FALSE(posting->btnprocess_onexecute());
    EXPECT_EQ(posting->wdate1->date(), QDate::currentDate().addDays(1));
    ASSERT_EQ(told.size(), 1);
    EXPECT_NE(told.back().indexOf(getstr(QStringLiteral("str_daterange"))), -1);
    EXPECT_EQ(raw().value("select count(*) from sales where posted=1"), "0");
}

// The re-save tool posts every sale of the range again; their posted
// marks stay as they were.
TEST_F(FrmPostingPos, TheReSaveToolPostsThePeriodAgain)
{
    // Two P1 fit into the stock of 3, so no shortage gets in the way and no main window is needed.
    const std::string a = storesale({{"P1", 2}}, 20);
    resave = std::make_unique<tfrmresavesalesfo>();
    resave->tell = [this](const QString &t) { told << t; };
    resave->wrecalc->setChecked(true);
    EXPECT_TRUE(resave->btnprocess_onexecute());
    // Unlike the posting window, a successful run here says nothing.
    EXPECT_TRUE(told.isEmpty()) << s(told.join(u'|'));
    // The sale counts as posted in the result although its row keeps posted=0, as the query below
    // shows; the result tells what the run did, not what the sales table holds.
    EXPECT_EQ(resave->lastresult().posted.size(), 1);
    EXPECT_EQ(resave->tprogressbar1->value(), 100);
    EXPECT_EQ(raw().value("select posted from sales where salesid='" + a + "'"), "0");
    // The 2 shows that the sale's stock movement was booked once; booked twice it would read 4.
    EXPECT_EQ(raw().value("select sum(invout)+0 from inventory where transid='" + a + "'"), "2");
    EXPECT_TRUE(ztest::balancedentry(raw(), a));
    ztest::screenshot(resave.get(), QStringLiteral("frmresavesales-done"));
}

// A cashier's day as a user meets it, by keys: immediate posting off,
// three sales rung up and paid; the posting window opened from the
// cashier's menu; the day posted, one product short, the prepared
// adjustment numbered, given its contra account and posted; the day posted
// again, with its journal.
TEST_F(FrmPostingPos, ACashiersDayRungUpUnpostedThenPosted)
{
    main = std::make_unique<tmainfo>();
    mainfo = main.get();
    setright("053023", "True");
    auto pos = std::make_unique<tfrmsalesposfo>();
    // The choices are set on the cashier window's own options form before the first sale starts.
    // With wposted off the sales are stored without a journal.
    pos->frmoptionsposfo->wposted->setChecked(false);
    // With this on, paying the full amount also saves the sale; the loop below sends no save key
    // and still expects the saved state.
    pos->frmoptionsposfo->wautosave->setChecked(true);
    pos->frmoptionsposfo->wautoprint->setChecked(false);
    pos->frmoptionsposfo->wcustomerid->setText(QStringLiteral("C1"));
    pos->frmoptionsposfo->wsalesmanid->setText(QStringLiteral("S1"));
    pos->show();
    QApplication::processEvents();
    pos->activateWindow();
    // Types into one editor as a user would and confirms with Return. Events are processed at the
    // end so that the window has reacted before the next entry.
    auto type = [&](QWidget *at, const char *keys) {
        at->setFocus();
        QTest::keyClicks(at, QString::fromLatin1(keys));
        QTest::keyClick(at, Qt::Key_Return);
        QApplication::processEvents();
    };
    // Each entry holds the codes to ring up and the exact amount to pay: 10, 100, and 10 + 30 +
    // 100 = 140. Two P1 in all stay within the stock of 3, so only P2 is short.
    const std::vector<std::pair<std::vector<const char *>, const char *>> day = {
        {{"P1"}, "10"}, {{"SV"}, "100"}, {{"P1", "P2", "SV"}, "140"}}; // no rice in stock
    for (const auto &[codes, paid] : day) {
        pos->wid->setFocus();
        QTest::keyClick(pos->wid, Qt::Key_F1);
        QApplication::processEvents();
        ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'|'));
        // The customer comes from the options set above, so the step is confirmed on the module
        // directly, without keys.
        pos->module().entercustomer();
        for (const char *code : codes)
            type(pos->wid, code);
        type(pos->wpayment, paid);
        ASSERT_EQ(pos->state(), tposstate::saved) << s(pos->module().message()) << s(pos->module().error());
    }
    ztest::screenshot(pos.get(), QStringLiteral("walk-postlater-rungup"));
    EXPECT_EQ(raw().value("select count(*) from sales where posted=0"), "3");
    EXPECT_EQ(raw().value("select count(*) from journaltrans"), "0");
    // Five lines of one piece each, all in WH, the departement under which the stock was seeded.
    EXPECT_EQ(raw().value("select group_concat(concat(productid,':',salesqty+0,':',departement) order by transid) "
                          "from salesdetail"),
              "P1:1:WH,SV:1:WH,P1:1:WH,P2:1:WH,SV:1:WH");

    ASSERT_TRUE(pos->mnupostingpos->isEnabled());
    pos->mnupostingpos->trigger();
    QApplication::processEvents();
    // The menu entry creates this window, so the test only borrows the pointer and leaves the
    // posting member empty.
    auto *w = qobject_cast<tfrmpostingposfo *>(windowvariable(QStringLiteral("frmpostingposfo")).data());
    ASSERT_NE(w, nullptr);
    ztest::screenshot(w, QStringLiteral("walk-postlater-window"));
    // Cleared so that the count after the click covers this run only.
    messages.clear();
    QTest::mouseClick(w->btnprocess, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_NE(messages.back().indexOf(getstr(QStringLiteral("str_posposting3"))), -1) << s(messages.back());
    tfrminventoryadjustfo *adjust = adjustwindow();
    ASSERT_NE(adjust, nullptr);
    ztest::screenshot(adjust, QStringLiteral("walk-postlater-adjustment"));
    adjust->module().sqlinventoryadjust->fieldByName(QStringLiteral("id"))->setValue(QStringLiteral("ADJ-1"));
    adjust->waccountid->setText(QStringLiteral("53.003"));
    adjust->btnpost_onexecute();
    ASSERT_EQ(raw().value("select posted from inventoryadjust where id='ADJ-1'"), "1") << s(messages.join(u'|'));

    messages.clear();
    QTest::mouseClick(w->btnprocess, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(s(messages.back()), s(getstr(QStringLiteral("str_postingdone"))) + " 3/3");
    ztest::screenshot(w, QStringLiteral("walk-postlater-posted"));
    EXPECT_EQ(raw().value("select count(*) from sales where posted=1"), "3");
    // Counting distinct numbers shows that each of the three sales has journal rows; the balance
    // of each is checked further down.
    EXPECT_EQ(raw().value("select count(distinct jtid) from journaltrans where jtid in (select salesid from sales)"),
              "3");
    // Printed for whoever reads the test log; nothing is checked here.
    std::cout << "journal of the day:\n";
    for (const std::string &row : raw().column("select concat(jtid,'  ',accountid,'  D ',round(debit,2),'  C ',"
                                               "round(credit,2)) from journaltrans where jtid in (select salesid "
                                               "from sales) order by jtid,accountid"))
        std::cout << "  " << row << "\n";
    for (const std::string &id : raw().column("select salesid from sales"))
        EXPECT_TRUE(ztest::balancedentry(raw(), id)) << id;
    // The cashier window goes before TearDown destroys the main window it was opened beside.
    pos.reset();
}

} // namespace
