// Fixed assets as the accountant keeps them, by keys and clicks from the
// main menu: an asset bought in the register's purchase dialog, the month's
// depreciation computed and saved in the run window at month ends, the
// asset sold in the disposal dialog at a gain or at a loss; then the
// records and the journals in the database, every amount worked out by hand
// from the method of the asset's group.
#include "app/langtexts.h"
#include "finance/frmdepreciation.h"
#include "finance/frmfixedasset.h"
#include "finance/journalassert.h"
#include "kit/application.h"
#include "kit/widgets/dateedit.h"
#include "kit/widgets/dbgrid.h"
#include "dataentry/qvdbbuttons.h"
#include "reports/reportframe.h"
#include "tests/support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

struct tbought {
    const char *id, *name;
    QDate acquired;
    const char *cost, *life;
    const char *salvage; // nullptr: left as the cost put it
    const char *account;
    QDate booked;
};

class FixedAssetWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        clerk = QStringLiteral("fxa") + QString::number(::getpid());
        clerk2 = clerk + QStringLiteral("b");
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
        dropaccount(clerk2);
    }
    QString clerk, clerk2, clerkpw = QStringLiteral("Fxa#2026pw");
    std::string said() { return s(messages.join(u'\n')); }
    // A journal as "account:debit:credit", by account.
    std::string journal(const std::string &id)
    {
        return value("select ifnull(group_concat(concat(accountid,':',0e0+round(d,2),':',0e0+round(c,2)) "
                     "order by accountid separator ' '),'') from (select accountid,sum(debit) d,sum(credit) c "
                     "from journaltrans where jtid='" + id + "' group by accountid) j");
    }
    void booked(const std::string &id, const std::string &lines)
    {
        ASSERT_FALSE(id.empty()) << said();
        ztest::RawConnection raw(db.toStdString());
        EXPECT_TRUE(ztest::balancedentry(raw, id)) << journal(id);
        EXPECT_EQ(journal(id), lines) << id;
    }
    // An asset's records as "date:debit:credit" in their order.
    std::string records(const char *id)
    {
        return value(std::string("select group_concat(concat(transdate,':',0e0+round(debit,2),':',0e0+round(credit,2)) "
                                 "order by transdate,transid separator ' ') from depreciationrecords where id='") +
                     id + "'");
    }
    tfrmfixedassetfo *registerwindow()
    {
        auto *w = openmenu<tfrmfixedassetfo>("accounting|mnufa|mnufalist");
        EXPECT_NE(w, nullptr) << said();
        return w;
    }
    // A group's row clicked; its assets follow after half a second.
    void pickgroup(tfrmfixedassetfo *w, const char *name)
    {
        ASSERT_TRUE(clickrow(w->gridgroup, Q(name))) << s(gridrows(w->gridgroup));
        QTest::qWait(700);
        QApplication::processEvents();
    }
    void pickasset(tfrmfixedassetfo *w, const char *id)
    {
        ASSERT_TRUE(clickrow(w->wgrid, Q(id))) << s(gridrows(w->wgrid));
        QApplication::processEvents();
    }
    static void click(QAbstractButton *b)
    {
        activate(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    // The purchase dialog opened by its button and typed box after box:
    // id, name, acquisition date, cost, useful life (the rate follows), the
    // salvage value, the counter account and the booking date; Save
    // clicked. The rate the dialog showed; the dialog is closed when the
    // save left it open.
    QString buy(tfrmfixedassetfo *w, const tbought &a)
    {
        QString rate;
        bool shown = false;
        onmodal([&](QWidget &d) {
            if (d.objectName() != QLatin1String("frmaddassetfo"))
                return false;
            shown = true;
            typetab(&d, d.findChild<QLineEdit *>(Q("wdetid")), a.id);
            typetab(&d, d.findChild<QLineEdit *>(Q("wdetname")), a.name);
            typedate(&d, d.findChild<kit::DateEdit *>(Q("wacqdate")), a.acquired);
            typetab(&d, d.findChild<QDoubleSpinBox *>(Q("wcost")), a.cost);
            typetab(&d, d.findChild<QDoubleSpinBox *>(Q("wusefullife")), a.life);
            rate = d.findChild<QDoubleSpinBox *>(Q("wrate"))->text();
            if (a.salvage)
                typetab(&d, d.findChild<QDoubleSpinBox *>(Q("wsalvage")), a.salvage);
            typetab(&d, d.findChild<QLineEdit *>(Q("waccount")), a.account);
            typedate(&d, d.findChild<kit::DateEdit *>(Q("wdate")), a.booked);
            for (QPushButton *b : d.findChildren<QPushButton *>())
                if (b->text() == getlabel(Q("lbl_save")))
                    click(b);
            if (d.isVisible())
                static_cast<QDialog &>(d).reject();
            return true;
        });
        click(w->btnadd);
        EXPECT_TRUE(shown) << "no purchase dialog";
        return rate;
    }
    // The disposal dialog of the current asset: the book value and the
    // gain or loss it shows for the typed price, then the counter account,
    // the date, Save clicked and the question answered Yes.
    struct tshown {
        QString bookvalue, gainloss;
    };
    tshown dispose(tfrmfixedassetfo *w, const char *price, const char *account, const QDate &date)
    {
        tshown seen;
        bool shown = false;
        onmodal([&](QWidget &d) {
            if (d.objectName() != QLatin1String("frmdelassetfo"))
                return false;
            shown = true;
            typetab(&d, d.findChild<QDoubleSpinBox *>(Q("wprice")), price);
            seen.bookvalue = d.findChild<QLabel *>(Q("wcurrvalue"))->text();
            seen.gainloss = d.findChild<QLabel *>(Q("wgainloss"))->text();
            typetab(&d, d.findChild<QLineEdit *>(Q("waccount")), account);
            typedate(&d, d.findChild<kit::DateEdit *>(Q("wdate")), date);
            answer = QMessageBox::Yes;
            for (QPushButton *b : d.findChildren<QPushButton *>())
                if (b->text() == getlabel(Q("lbl_save")))
                    click(b);
            if (d.isVisible())
                static_cast<QDialog &>(d).reject();
            return true;
        });
        EXPECT_TRUE(w->btnremove->isEnabled());
        click(w->btnremove);
        EXPECT_TRUE(shown) << "no disposal dialog";
        return seen;
    }
    // The history dialog of the current asset opened by its button: its
    // rows as "date:debit:credit:balance", the dialog closed by Close.
    std::string history(tfrmfixedassetfo *w)
    {
        QStringList rows;
        bool shown = false;
        onmodal([&](QWidget &d) {
            if (d.objectName() != QLatin1String("frmhistoryassetfo"))
                return false;
            shown = true;
            auto *t = d.findChild<QTableWidget *>(Q("whistory"));
            for (int i = 0; t && i < t->rowCount(); ++i)
                rows << t->item(i, 0)->text() + u':' + t->item(i, 1)->text() + u':' + t->item(i, 2)->text() + u':' +
                            t->item(i, 3)->text();
            for (QPushButton *b : d.findChildren<QPushButton *>())
                if (b->text() == getlabel(Q("lbl_close")))
                    click(b);
            EXPECT_FALSE(d.isVisible()) << "Close left the history open";
            if (d.isVisible())
                static_cast<QDialog &>(d).reject();
            return true;
        });
        EXPECT_TRUE(w->btndeprec->isEnabled());
        click(w->btndeprec);
        EXPECT_TRUE(shown) << "no history dialog";
        return s(rows.join(u' '));
    }
    tfrmdepreciationfo *runwindow()
    {
        auto *r = openmenu<tfrmdepreciationfo>("accounting|mnufa|mnudeprec");
        EXPECT_NE(r, nullptr) << said();
        if (r && r->wdivision->currentData().toString() != Q("HO")) {
            activate(r->wdivision);
            r->wdivision->setFocus();
            QTest::keyClicks(r->wdivision, Q("HO"));
            QApplication::processEvents();
        }
        EXPECT_EQ(s(r->wdivision->currentData().toString()), "HO");
        return r;
    }
    // The run date typed and Process clicked: the list as
    // "id:book value:this month's" rows.
    std::string compute(tfrmdepreciationfo *r, const QDate &date)
    {
        messages.clear();
        typedate(r, r->wdate, date);
        click(r->brnprocess);
        QStringList rows;
        for (int i = 0; i < r->wgrid->rowCount(); ++i)
            rows << r->wgrid->item(i, 0)->text() + u':' + r->wgrid->item(i, 10)->text() + u':' +
                        r->wgrid->item(i, 11)->text();
        return s(rows.join(u' '));
    }
    // Save clicked and its question answered Yes: the journal number drawn.
    std::string saverun(tfrmdepreciationfo *r)
    {
        messages.clear();
        answer = QMessageBox::Yes;
        EXPECT_TRUE(r->btnsave->isEnabled());
        click(r->btnsave);
        EXPECT_FALSE(r->btnsave->isEnabled()) << said();
        return s(r->wjtid->text());
    }
    // The groups of the two other methods, on the demo's equipment accounts.
    void othergroups()
    {
        exec("insert into fixedassetgroup (id,name,description,depreciationmethod,fixedassetacc,depreciationacc,"
             "expenseacc,gainlostacc) values ('DECLINE','Computers','',3,'15.001','16.001','53.001','42.005'),"
             "('DIGITS','Tools','',2,'15.002','16.002','53.001','42.005')");
    }
};

// A straight-line asset (cost 12,000, salvage 2,000, five years: rate 20,
// 10,000 / 60 = 166.67 a month) and a declining-balance one (cost 10,000,
// five years: rate 0.4, a month 0.4 / 12 of the book value) bought in
// January and depreciated at three month ends; both groups book on the same
// accumulated and expense accounts, so each run has one line a side:
//   31 Jan: 166.67 + 333.33 (10,000 x 0.4 / 12)          = 500.00
//   28 Feb: 166.67 + 322.22 (9,666.67 x 0.4 / 12)         = 488.89
//   31 Mar: 166.67 + 311.48 (9,344.44 x 0.4 / 12)         = 478.15
// The run at the same month again is refused. The straight-line asset is
// then sold for 12,000 on its book value 11,500: a gain of 500.
TEST_F(FixedAssetWalk, BoughtDepreciatedAtMonthEndsAndSoldAtAGain)
{
    othergroups();
    start();
    tfrmfixedassetfo *w = registerwindow();
    ASSERT_NE(w, nullptr);
    messages.clear();
    ASSERT_NO_FATAL_FAILURE(pickgroup(w, "Equipment"));
    EXPECT_EQ(s(buy(w, {"SL1", "Shop counter", QDate(2026, 1, 15), "12000", "5", "2000", "11.001",
                        QDate(2026, 1, 15)})),
              "20.0000");
    ASSERT_EQ(value("select concat(fagroup,'|',division,'|',0e0+cost,'|',0e0+usefullife,'|',0e0+depreciationrate,'|',"
                    "0e0+salvagevalue,'|',0e0+currentvalue,'|',active,'|',acquisitiondate) from fixedasset "
                    "where id='SL1'"),
              "EQUIPMENT|HO|12000|5|20|2000|12000|1|2026-01-15")
        << said();
    const std::string bought = value("select journalid from depreciationrecords where id='SL1'");
    booked(bought, "11.001:0:12000 15.001:12000:0");
    EXPECT_EQ(value("select group_concat(distinct memo) from journaltrans where jtid='" + bought + "'"),
              s(getstr(Q("str_purchase"))) + " Shop counter");

    ASSERT_NO_FATAL_FAILURE(pickgroup(w, "Computers"));
    EXPECT_EQ(s(buy(w, {"DB1", "Laptop", QDate(2026, 1, 15), "10000", "5", nullptr, "11.001", QDate(2026, 1, 15)})),
              "0.4000");
    ASSERT_EQ(value("select concat(0e0+depreciationrate,'|',0e0+salvagevalue) from fixedasset where id='DB1'"),
              "0.4|0")
        << said();

    tfrmdepreciationfo *r = runwindow();
    ASSERT_NE(r, nullptr);
    struct tmonth {
        QDate end;
        const char *list, *journal;
    } months[] = {
        {QDate(2026, 1, 31), "DB1:10,000.00:333.33 SL1:12,000.00:166.67", "16.001:0:500 53.001:500:0"},
        {QDate(2026, 2, 28), "DB1:9,666.67:322.22 SL1:11,833.33:166.67", "16.001:0:488.89 53.001:488.89:0"},
        {QDate(2026, 3, 31), "DB1:9,344.44:311.48 SL1:11,666.67:166.67", "16.001:0:478.15 53.001:478.15:0"},
    };
    for (const tmonth &m : months) {
        SCOPED_TRACE(s(m.end.toString(Qt::ISODate)));
        EXPECT_EQ(compute(r, m.end), m.list) << said();
        const std::string jtid = saverun(r);
        booked(jtid, m.journal);
        EXPECT_EQ(value("select count(*) from depreciationrecords where journalid='" + jtid + "'"), "2");
    }
    // the same month again
    messages.clear();
    typedate(r, r->wdate, QDate(2026, 3, 31));
    click(r->brnprocess);
    EXPECT_EQ(messages, QStringList{getstr(Q("str_deprecprocessed"))});
    EXPECT_EQ(records("SL1"), "2026-01-15:12000:0 2026-01-31:0:166.67 2026-02-28:0:166.67 2026-03-31:0:166.67");
    EXPECT_EQ(value("select round(sum(debit-credit),2) from depreciationrecords where id='DB1'"), "9032.96");

    // sold for 12,000: 500 above its book value
    w = registerwindow();
    ASSERT_NO_FATAL_FAILURE(pickgroup(w, "Equipment"));
    ASSERT_NO_FATAL_FAILURE(pickasset(w, "SL1"));
    messages.clear();
    const tshown seen = dispose(w, "12000", "11.001", QDate(2026, 4, 10));
    EXPECT_EQ(s(seen.bookvalue), "11,500.00");
    EXPECT_EQ(s(seen.gainloss), "500.00");
    EXPECT_EQ(value("select active from fixedasset where id='SL1'"), "0") << said();
    const std::string sold =
        value("select journalid from depreciationrecords where id='SL1' and transdate='2026-04-10'");
    booked(sold, "11.001:12000:0 15.001:0:12000 16.001:500:0 42.005:0:500");
    EXPECT_EQ(value("select round(sum(debit-credit),2) from depreciationrecords where id='SL1'"), "0.00");
    // the disposed asset offers its history, not a second disposal: the
    // purchase, three months of 166.67 and the sale, each with the book
    // value after it
    ASSERT_NO_FATAL_FAILURE(pickasset(w, "SL1"));
    EXPECT_FALSE(w->btnremove->isEnabled());
    EXPECT_TRUE(w->btndeprec->isEnabled());
    EXPECT_EQ(history(w), "15-01-2026:12,000.00:0.00:12,000.00 31-01-2026:0.00:166.67:11,833.33 "
                          "28-02-2026:0.00:166.67:11,666.67 31-03-2026:0.00:166.67:11,500.00 "
                          "10-04-2026:0.00:11,500.00:0.00");
    // April's run leaves it out
    r = runwindow();
    EXPECT_EQ(compute(r, QDate(2026, 4, 30)), "DB1:9,032.96:301.10") << said();
}

// Sum of the years' digits by months: cost 7,800, no salvage, one year:
// n = 12 months, S = 78; bought 31 January, the run of 28 February is in
// its month 0 (28 days) and takes 12/78 of 7,800 = 1,200, the run of 31
// March month 1 (59 days): 11/78 = 1,100. Sold for 5,000 on its book value
// 5,500: a loss of 500 debited to the gain or loss account.
TEST_F(FixedAssetWalk, SumOfTheYearsDigitsRunTwiceAndSoldAtALoss)
{
    othergroups();
    start();
    tfrmfixedassetfo *w = registerwindow();
    ASSERT_NE(w, nullptr);
    messages.clear();
    ASSERT_NO_FATAL_FAILURE(pickgroup(w, "Tools"));
    EXPECT_EQ(s(buy(w, {"SY1", "Drill press", QDate(2026, 1, 31), "7800", "1", nullptr, "11.001",
                        QDate(2026, 1, 31)})),
              "0.0000");
    ASSERT_EQ(value("select concat(0e0+cost,'|',0e0+usefullife,'|',0e0+depreciationrate,'|',0e0+salvagevalue) from "
                    "fixedasset where id='SY1'"),
              "7800|1|0|0")
        << said();
    booked(value("select journalid from depreciationrecords where id='SY1'"), "11.001:0:7800 15.002:7800:0");

    tfrmdepreciationfo *r = runwindow();
    ASSERT_NE(r, nullptr);
    // not on the day it was bought
    EXPECT_EQ(compute(r, QDate(2026, 1, 31)), "");
    EXPECT_EQ(compute(r, QDate(2026, 2, 28)), "SY1:7,800.00:1,200.00") << said();
    booked(saverun(r), "16.002:0:1200 53.001:1200:0");
    EXPECT_EQ(compute(r, QDate(2026, 3, 31)), "SY1:6,600.00:1,100.00") << said();
    booked(saverun(r), "16.002:0:1100 53.001:1100:0");

    w = registerwindow();
    ASSERT_NO_FATAL_FAILURE(pickgroup(w, "Tools"));
    ASSERT_NO_FATAL_FAILURE(pickasset(w, "SY1"));
    messages.clear();
    const tshown seen = dispose(w, "5000", "11.001", QDate(2026, 4, 5));
    EXPECT_EQ(s(seen.bookvalue), "5,500.00");
    EXPECT_EQ(s(seen.gainloss), "-500.00");
    const std::string sold = value("select journalid from depreciationrecords where id='SY1' and credit>=5500");
    booked(sold, "11.001:5000:0 15.002:0:7800 16.002:2300:0 42.005:500:0");
    EXPECT_EQ(value("select concat(active,'|',round(sum(c.debit-c.credit),2)) from fixedasset a join "
                    "depreciationrecords c on c.id=a.id where a.id='SY1' group by a.id"),
              "0|0.00");
}

// The asset bar's delete on an asset never depreciated takes its purchase
// record and journal with it; on one depreciated once it is refused and
// nothing goes. Straight line, no salvage, five years: the cash register
// of 6,000 takes 100 a month (6,000 / 60), the shelf of 1,200 takes 20.
// The report as of 20 January lists both at their cost; as of 15 February
// at 5,900 and 1,180, and the scale bought and deleted in February is not
// in it.
TEST_F(FixedAssetWalk, AFreshAssetDeletedADepreciatedOneKeptAndTheReportAsOfADate)
{
    start();
    tfrmfixedassetfo *w = registerwindow();
    ASSERT_NE(w, nullptr);
    messages.clear();
    ASSERT_NO_FATAL_FAILURE(pickgroup(w, "Equipment"));
    buy(w, {"F1", "Cash register", QDate(2026, 1, 10), "6000", "5", nullptr, "11.001", QDate(2026, 1, 10)});
    buy(w, {"F2", "Shelf", QDate(2026, 1, 10), "1200", "5", nullptr, "11.001", QDate(2026, 1, 10)});
    ASSERT_EQ(value("select group_concat(concat(id,':',0e0+salvagevalue,':',0e0+currentvalue) order by id) "
                    "from fixedasset where id in ('F1','F2')"),
              "F1:0:6000,F2:0:1200")
        << said();
    const std::string shelf = value("select journalid from depreciationrecords where id='F2'");

    tfrmdepreciationfo *r = runwindow();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(compute(r, QDate(2026, 1, 31)), "F1:6,000.00:100.00 F2:1,200.00:20.00") << said();
    booked(saverun(r), "16.001:0:120 53.001:120:0");

    w = registerwindow();
    ASSERT_NO_FATAL_FAILURE(pickgroup(w, "Equipment"));
    buy(w, {"F3", "Scale", QDate(2026, 2, 2), "900", "3", nullptr, "11.001", QDate(2026, 2, 2)});
    const std::string scale = value("select journalid from depreciationrecords where id='F3'");
    booked(scale, "11.001:0:900 15.001:900:0");

    // the scale goes with its purchase
    ASSERT_NO_FATAL_FAILURE(pickasset(w, "F3"));
    messages.clear();
    answer = QMessageBox::Yes;
    click(w->wbuttonsdetail->button(dbb_delete));
    EXPECT_EQ(value("select concat((select count(*) from fixedasset where id='F3'),'|',"
                    "(select count(*) from depreciationrecords where id='F3'),'|',"
                    "(select count(*) from journaltrans where jtid='" + scale + "'))"),
              "0|0|0")
        << said();
    // the shelf, depreciated once, stays with all it has
    ASSERT_NO_FATAL_FAILURE(pickasset(w, "F2"));
    messages.clear();
    click(w->wbuttonsdetail->button(dbb_delete));
    EXPECT_TRUE(messages.contains(getstr(Q("str_delfadenied")) + Q(" F2"))) << said();
    EXPECT_EQ(value("select concat((select count(*) from fixedasset where id='F2'),'|',"
                    "(select count(*) from depreciationrecords where id='F2'),'|',"
                    "(select count(*) from journaltrans where jtid='" + shelf + "'))"),
              "1|2|2")
        << said();

    auto *rep = openmenu<treportframefo>("accounting|mnufa|mnureportfa");
    ASSERT_NE(rep, nullptr) << said();
    ASSERT_NE(rep->wdate1, nullptr);
    // the two book values and their total; what the date does not hold
    struct tasof {
        QDate date;
        std::vector<const char *> shown;
        const char *notshown;
    } dates[] = {{QDate(2026, 1, 20), {"6,000.00", "1,200.00", "7,200.00"}, "5,900.00"},
                 {QDate(2026, 2, 15), {"5,900.00", "1,180.00", "7,080.00"}, "Scale"}};
    for (const tasof &a : dates) {
        SCOPED_TRACE(s(a.date.toString(Qt::ISODate)));
        typedate(rep, rep->wdate1, a.date);
        const QString text =
            printtopdf(rep->btnprocess, QStringLiteral("walk-fixedasset-") + a.date.toString(Qt::ISODate));
        EXPECT_TRUE(text.contains(Q("Cash register")) && text.contains(Q("Shelf"))) << s(text);
        for (const char *shown : a.shown)
            EXPECT_TRUE(text.contains(Q(shown))) << shown << "\n" << s(text);
        EXPECT_FALSE(text.contains(Q(a.notshown))) << s(text);
    }
}

// A group typed into the register's group list by its bar, "not
// depreciated": its purchase dialog keeps the life, the rate and the
// salvage value read only, and the cost typed sets the salvage and the
// booked value to it. Saved without a cost, then without a counter account,
// each refusal names the field, puts the focus in it and writes nothing.
// The run leaves the plot out. A disposal dialog closed unsaved gives its
// journal number back; one saved without a counter account is refused with
// the focus in the account; the plot sold at its book value (the cost, 2,500)
// writes three lines, none on the gain or loss account (the accumulated
// depreciation's line is written with 0).
TEST_F(FixedAssetWalk, ANotDepreciatedGroupTypedInItsChecksAndASaleAtTheBookValue)
{
    start();
    tfrmfixedassetfo *w = registerwindow();
    ASSERT_NE(w, nullptr);
    messages.clear();
    click(w->wbuttonsgroup->button(dbb_new));
    kit::DataSet *g = w->gridgroup->dataSet();
    ASSERT_EQ(g->state(), kit::DataSetState::Insert) << said();
    const int row = g->currentDisplayRow();
    for (auto [field, text] : {std::pair{"id", Q("LAND")}, {"name", Q("Land")},
                               {"depreciationmethod", Q("0")}, // "0 - Not depreciated"
                               {"fixedassetacc", Q("15.001")}, {"depreciationacc", Q("16.001")},
                               {"expenseacc", Q("53.001")}, {"gainlostacc", Q("42.005")}})
        ASSERT_TRUE(typecell(w->gridgroup, row, field, text)) << field;
    click(w->wbuttonsgroup->button(dbb_save));
    ASSERT_EQ(value("select concat_ws('|',name,depreciationmethod,fixedassetacc,depreciationacc,expenseacc,"
                    "gainlostacc) from fixedassetgroup where id='LAND'"),
              "Land|0|15.001|16.001|53.001|42.005")
        << said();

    ASSERT_NO_FATAL_FAILURE(pickgroup(w, "Land"));
    QString focused[2];
    bool shown = false;
    onmodal([&](QWidget &d) {
        if (d.objectName() != QLatin1String("frmaddassetfo"))
            return false;
        shown = true;
        auto *cost = d.findChild<QDoubleSpinBox *>(Q("wcost"));
        for (const char *fixed : {"wusefullife", "wrate", "wsalvage"})
            EXPECT_TRUE(d.findChild<QDoubleSpinBox *>(Q(fixed))->isReadOnly()) << fixed;
        QPushButton *save = nullptr;
        for (QPushButton *b : d.findChildren<QPushButton *>())
            if (b->text() == getlabel(Q("lbl_save")))
                save = b;
        typetab(&d, d.findChild<QLineEdit *>(Q("wdetid")), "L1");
        typetab(&d, d.findChild<QLineEdit *>(Q("wdetname")), "Plot");
        typedate(&d, d.findChild<kit::DateEdit *>(Q("wacqdate")), QDate(2026, 1, 5));
        click(save);
        focused[0] = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        if (cost->isAncestorOf(QApplication::focusWidget()))
            focused[0] = cost->objectName();
        typetab(&d, cost, "2500");
        EXPECT_EQ(s(d.findChild<QDoubleSpinBox *>(Q("wsalvage"))->text()), "2,500.00");
        EXPECT_EQ(s(d.findChild<QDoubleSpinBox *>(Q("wcurrent"))->text()), "2,500.00");
        typedate(&d, d.findChild<kit::DateEdit *>(Q("wdate")), QDate(2026, 1, 5));
        click(save);
        focused[1] = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        EXPECT_EQ(value("select count(*) from fixedasset where id='L1'"), "0");
        typetab(&d, d.findChild<QLineEdit *>(Q("waccount")), "11.001");
        click(save);
        if (d.isVisible())
            static_cast<QDialog &>(d).reject();
        return true;
    });
    messages.clear();
    click(w->btnadd);
    EXPECT_TRUE(shown) << "no purchase dialog";
    EXPECT_EQ(messages, (QStringList{getstr(Q("str_notzero")), getstr(Q("str_account")) + u' ' +
                                                                   getstr(Q("str_notblank"))}));
    EXPECT_EQ(s(focused[0]), "wcost");
    EXPECT_EQ(s(focused[1]), "waccount");
    ASSERT_EQ(value("select concat_ws('|',fagroup,0e0+cost,0e0+usefullife,0e0+depreciationrate,0e0+salvagevalue,"
                    "0e0+currentvalue) from fixedasset where id='L1'"),
              "LAND|2500|0|0|2500|2500")
        << said();
    booked(value("select journalid from depreciationrecords where id='L1'"), "11.001:0:2500 15.001:2500:0");

    tfrmdepreciationfo *r = runwindow();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(compute(r, QDate(2026, 1, 31)), "");

    // opened and closed: the number drawn goes back
    w = registerwindow();
    ASSERT_NO_FATAL_FAILURE(pickgroup(w, "Land"));
    ASSERT_NO_FATAL_FAILURE(pickasset(w, "L1"));
    const std::string counter = value("select journalentryidno from division where id='HO'");
    std::string drawn;
    onmodal([&](QWidget &d) {
        if (d.objectName() != QLatin1String("frmdelassetfo"))
            return false;
        drawn = value("select journalentryidno from division where id='HO'");
        for (QPushButton *b : d.findChildren<QPushButton *>())
            if (b->text() == getlabel(Q("lbl_close")))
                click(b);
        if (d.isVisible())
            static_cast<QDialog &>(d).reject();
        return true;
    });
    click(w->btnremove);
    EXPECT_EQ(drawn, std::to_string(std::stoll(counter) + 1));
    EXPECT_EQ(value("select journalentryidno from division where id='HO'"), counter);

    // saved without a counter account: refused, the focus in the account,
    // nothing written
    QString refusedat;
    onmodal([&](QWidget &d) {
        if (d.objectName() != QLatin1String("frmdelassetfo"))
            return false;
        answer = QMessageBox::Yes;
        for (QPushButton *b : d.findChildren<QPushButton *>())
            if (b->text() == getlabel(Q("lbl_save")))
                click(b);
        refusedat = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        static_cast<QDialog &>(d).reject();
        return true;
    });
    messages.clear();
    click(w->btnremove);
    EXPECT_EQ(messages, (QStringList{getstr(Q("str_sellfixedasset")),
                                     getstr(Q("str_account")) + u' ' + getstr(Q("str_notblank"))}));
    EXPECT_EQ(s(refusedat), "waccount");
    EXPECT_EQ(value("select concat(active,'|',count(*)) from fixedasset a join depreciationrecords c on c.id=a.id "
                    "where a.id='L1' group by a.id"),
              "1|1");

    messages.clear();
    const tshown seen = dispose(w, "2500", "11.001", QDate(2026, 2, 1));
    EXPECT_EQ(s(seen.bookvalue), "2,500.00");
    EXPECT_EQ(s(seen.gainloss), "0.00");
    booked(value("select journalid from depreciationrecords where id='L1' and credit>0"),
           "11.001:2500:0 15.001:0:2500 16.001:0:0");
    EXPECT_EQ(value("select active from fixedasset where id='L1'"), "0") << said();
}

// The purchase dialog's journal number: none before the asset's id is
// typed, then drawn from the head office's counter; the branch chosen
// instead gives it back and draws the branch's; typed over by hand, it is
// the user's, and closing the dialog leaves the branch's counter as it is.
// Opened again, the number drawn for the id goes back when the dialog is
// closed unsaved. The dialog offers each group once.
TEST_F(FixedAssetWalk, ThePurchaseDialogsNumberFollowsItsDivisionAndGoesBackUnused)
{
    start();
    tfrmfixedassetfo *w = registerwindow();
    ASSERT_NE(w, nullptr);
    ASSERT_NO_FATAL_FAILURE(pickgroup(w, "Equipment"));
    auto counter = [&](const char *division) {
        return std::stoll(value(std::string("select journalentryidno from division where id='") + division + "'"));
    };
    const long long ho = counter("HO"), br = counter("BR");
    const std::string groups = value("select count(*) from fixedassetgroup");
    auto close = [&](QWidget &d) {
        for (QPushButton *b : d.findChildren<QPushButton *>())
            if (b->text() == getlabel(Q("lbl_close")))
                click(b);
        if (d.isVisible())
            static_cast<QDialog &>(d).reject();
    };
    bool shown = false;
    onmodal([&](QWidget &d) {
        if (d.objectName() != QLatin1String("frmaddassetfo"))
            return false;
        shown = true;
        auto *jtid = d.findChild<QLineEdit *>(Q("wjtid"));
        EXPECT_EQ(s(jtid->text()), "");
        EXPECT_EQ(counter("HO"), ho);
        EXPECT_EQ(std::to_string(d.findChild<QComboBox *>(Q("wlistgroup"))->count()), groups);
        typetab(&d, d.findChild<QLineEdit *>(Q("wdetid")), "N1");
        EXPECT_EQ(counter("HO"), ho + 1);
        const QString fromho = jtid->text();
        EXPECT_FALSE(fromho.isEmpty());
        // the branch chosen by the keys
        auto *division = d.findChild<QComboBox *>(Q("wdivision"));
        const int branch = division->findData(Q("BR"));
        EXPECT_GE(branch, 0);
        activate(division);
        division->setFocus();
        while (division->currentIndex() != branch && branch >= 0) {
            const int before = division->currentIndex();
            QTest::keyClick(division, branch < before ? Qt::Key_Up : Qt::Key_Down);
            QApplication::processEvents();
            if (division->currentIndex() == before)
                break;
        }
        EXPECT_EQ(s(division->currentData().toString()), "BR");
        EXPECT_EQ(counter("HO"), ho);
        EXPECT_EQ(counter("BR"), br + 1);
        EXPECT_NE(s(jtid->text()), s(fromho));
        typetab(&d, jtid, "BY-HAND-1");
        close(d);
        return true;
    });
    click(w->btnadd);
    EXPECT_TRUE(shown) << "no purchase dialog";
    EXPECT_EQ(counter("BR"), br + 1);
    EXPECT_EQ(counter("HO"), ho);

    shown = false;
    onmodal([&](QWidget &d) {
        if (d.objectName() != QLatin1String("frmaddassetfo"))
            return false;
        shown = true;
        typetab(&d, d.findChild<QLineEdit *>(Q("wdetid")), "N2");
        EXPECT_EQ(counter("HO"), ho + 1);
        close(d);
        return true;
    });
    click(w->btnadd);
    EXPECT_TRUE(shown) << "no purchase dialog";
    EXPECT_EQ(counter("HO"), ho);
    EXPECT_EQ(value("select count(*) from fixedasset"), "0");
}

// The run as a clerk who draws no journal numbers ("100013" off), on the
// working date 31 January its window opens at. Straight line, no salvage:
// the till stand of 1,200 over one year and the van of 6,000 over five
// years each take 100 a month; the shelving bought on the run date waits for
// February; the cable of 0.75 (a book value that truncates to 0) is taken
// out of use by the computation, before anything is saved. The number is
// looked at before the question: none typed, or one a journal holds,
// refuses the save with the focus in the number and nothing asked; No to
// the question writes nothing. Saved: one record an asset on the expense
// account, and one journal line an account in the order the accounts came,
// each with the name of the asset that made it (16.001 credit 100, 53.001
// debit 200, 16.002 credit 100). February's run with a memo typed: 16.001
// credit 200, 53.001 debit 300, 16.002 credit 100, the memo on every line;
// the month run once.
TEST_F(FixedAssetWalk, AClerkTypesTheNumberWhichIsCheckedBeforeTheQuestionAndEachAccountIsBookedOnce)
{
    exec("update company set currentdate='2026-01-31'");
    start();
    tfrmfixedassetfo *w = registerwindow();
    ASSERT_NE(w, nullptr);
    messages.clear();
    ASSERT_NO_FATAL_FAILURE(pickgroup(w, "Equipment"));
    buy(w, {"E1", "Till stand", QDate(2026, 1, 10), "1200", "1", nullptr, "11.001", QDate(2026, 1, 10)});
    buy(w, {"E2", "Shelving", QDate(2026, 1, 31), "2400", "2", nullptr, "11.001", QDate(2026, 1, 31)});
    buy(w, {"E3", "Cable", QDate(2026, 1, 10), "0.75", "1", nullptr, "11.001", QDate(2026, 1, 10)});
    ASSERT_NO_FATAL_FAILURE(pickgroup(w, "Vehicles"));
    buy(w, {"V1", "Delivery van", QDate(2026, 1, 10), "6000", "5", nullptr, "11.001", QDate(2026, 1, 10)});
    ASSERT_EQ(value("select group_concat(concat(a.id,':',0e0+round(c.debit,2)) order by a.id) from fixedasset a "
                    "join depreciationrecords c on c.id=a.id"),
              "E1:1200,E2:2400,E3:0.75,V1:6000")
        << said();
    const std::string used = value("select journalid from depreciationrecords where id='E1'");

    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw, {{QStringLiteral("100013"), Q("False")}});
    ASSERT_TRUE(relogin(clerk, clerkpw)) << said();
    tfrmdepreciationfo *r = runwindow();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->wdate->date(), QDate(2026, 1, 31));
    EXPECT_EQ(compute(r, QDate(2026, 1, 31)), "E1:1,200.00:100.00 V1:6,000.00:100.00") << said();
    EXPECT_EQ(value("select group_concat(concat(id,':',active) order by id) from fixedasset"),
              "E1:1,E2:1,E3:0,V1:1");

    auto credits = [&] { return value("select count(*) from depreciationrecords where credit>0"); };
    // no number, then one the purchase's journal holds: said before any
    // question, the focus in the number
    struct trefused {
        const char *typed;
        QString said;
    } refused[] = {{"", getstr(Q("str_transid")) + u' ' + getstr(Q("str_notblank"))},
                   {used.c_str(), getstr(Q("str_duplicatekey")) + u' ' + QString::fromStdString(used)}};
    for (const trefused &t : refused) {
        SCOPED_TRACE(t.typed);
        if (*t.typed)
            type(r->wjtid, Q(t.typed));
        messages.clear();
        answer = QMessageBox::Yes;
        click(r->btnsave);
        EXPECT_EQ(said(), s(t.said));
        EXPECT_EQ(QApplication::focusWidget(), r->wjtid);
        EXPECT_TRUE(r->btnsave->isEnabled());
        EXPECT_EQ(credits(), "0");
    }
    // No to the question
    type(r->wjtid, Q("DEP-JAN"));
    messages.clear();
    answer = QMessageBox::No;
    click(r->btnsave);
    EXPECT_EQ(said(), s(getstr(Q("str_askdeprec"))));
    EXPECT_EQ(credits(), "0");
    EXPECT_EQ(saverun(r), "DEP-JAN");
    booked("DEP-JAN", "16.001:0:100 16.002:0:100 53.001:200:0");
    EXPECT_EQ(value("select group_concat(concat_ws(':',id,transdate,0e0+debit,0e0+credit,accountid,usercreate) "
                    "order by id) from depreciationrecords where journalid='DEP-JAN'"),
              "E1:2026-01-31:0:100:53.001:" + s(clerk) + ",V1:2026-01-31:0:100:53.001:" + s(clerk));
    const std::string named = s(getstr(Q("str_depreciation")));
    auto lines = [&](const char *jtid) {
        return value(std::string("select group_concat(concat_ws(':',accountid,0e0+debit,0e0+credit,memo,division,"
                                 "usercreate) order by id separator '|') from journaltrans where jtid='") +
                     jtid + "'");
    };
    EXPECT_EQ(lines("DEP-JAN"), "16.001:0:100:" + named + " Till stand:HO:" + s(clerk) + "|53.001:200:0:" + named +
                                    " Till stand:HO:" + s(clerk) + "|16.002:0:100:" + named + " Delivery van:HO:" +
                                    s(clerk));
    EXPECT_TRUE(r->btnprint->isEnabled());

    // February, with a memo: the shelving joins in
    type(r->wmemo, Q("February run"));
    EXPECT_EQ(compute(r, QDate(2026, 2, 15)), "E1:1,100.00:100.00 E2:2,400.00:100.00 V1:5,900.00:100.00") << said();
    type(r->wjtid, Q("DEP-FEB"));
    EXPECT_EQ(saverun(r), "DEP-FEB");
    booked("DEP-FEB", "16.001:0:200 16.002:0:100 53.001:300:0");
    EXPECT_EQ(lines("DEP-FEB"), "16.001:0:200:February run:HO:" + s(clerk) + "|53.001:300:0:February run:HO:" +
                                    s(clerk) + "|16.002:0:100:February run:HO:" + s(clerk));
    // the list printed with its number, division and date
    const QString printed = printtopdf(r->btnprint, QStringLiteral("walk-depreciation-feb"));
    for (const char *shown : {"DEP-FEB", "HO", "15-02-2026", "Till stand", "Shelving", "Delivery van", "5,900.00", "300.00"})
        EXPECT_TRUE(printed.contains(Q(shown))) << shown << "\n" << s(printed);
    // the month once
    messages.clear();
    typedate(r, r->wdate, QDate(2026, 2, 28));
    click(r->brnprocess);
    EXPECT_EQ(messages, QStringList{getstr(Q("str_deprecprocessed"))});
    EXPECT_EQ(credits(), "5");
}

// A write-off by a clerk who draws no journal numbers. The printer of 3,000
// over one year (250 a month) depreciated on 31 January has a book value of
// 2,750; the dialog opens at the working date (20 March) with that book
// value as the price and no gain or loss. A price of nothing shows a loss of
// 2,750. Saved without a number: the question, then the number refused with
// the focus in it; dated before January's depreciation: refused naming the
// day it may not precede; numbered and dated on that day, 31 January: the
// asset out of use, its disposal record of 2,750 on the counter account, and
// the journal 11.001 0 / 16.001 debit 250 / 15.001 credit 3,000 / 42.005
// debit 2,750, every line with the sale's text and the asset's name.
TEST_F(FixedAssetWalk, AClerkWritesAnAssetOffAtNothingUnderTheNumberHeTypes)
{
    exec("update company set currentdate='2026-03-20'");
    start();
    tfrmfixedassetfo *w = registerwindow();
    ASSERT_NE(w, nullptr);
    messages.clear();
    ASSERT_NO_FATAL_FAILURE(pickgroup(w, "Equipment"));
    buy(w, {"W1", "Old printer", QDate(2026, 1, 5), "3000", "1", nullptr, "11.001", QDate(2026, 1, 5)});
    ASSERT_EQ(value("select count(*) from fixedasset where id='W1'"), "1") << said();
    tfrmdepreciationfo *r = runwindow();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(compute(r, QDate(2026, 1, 31)), "W1:3,000.00:250.00") << said();
    saverun(r);

    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw, {{QStringLiteral("100013"), Q("False")}});
    ASSERT_TRUE(relogin(clerk, clerkpw)) << said();
    w = registerwindow();
    ASSERT_NE(w, nullptr);
    ASSERT_NO_FATAL_FAILURE(pickgroup(w, "Equipment"));
    ASSERT_NO_FATAL_FAILURE(pickasset(w, "W1"));
    struct tstep {
        const char *jtid; // nullptr: left as it is
        QDate date;
        std::string said;
        const char *focus;
    };
    const std::vector<tstep> steps = {
        {nullptr, QDate(2026, 3, 20), s(getstr(Q("str_transid")) + u' ' + getstr(Q("str_notblank"))), "wjtid"},
        {"WO-1", QDate(2026, 1, 20), s(getstr(Q("str_disposaldate"))), "wdate"}, // and the date
        {"WO-1", QDate(2026, 1, 31), "", nullptr}, // the day of its last depreciation
    };
    struct tseen {
        QString price, book, gain, date, jtid, gainafter, focus;
        bool open = false;
    } seen;
    bool shown = false;
    size_t step = 0;
    onmodal([&](QWidget &d) {
        if (d.objectName() != QLatin1String("frmdelassetfo"))
            return false;
        shown = true;
        auto *price = d.findChild<QDoubleSpinBox *>(Q("wprice"));
        auto *date = d.findChild<kit::DateEdit *>(Q("wdate"));
        auto *jtid = d.findChild<QLineEdit *>(Q("wjtid"));
        seen.price = price->text();
        seen.book = d.findChild<QLabel *>(Q("wcurrvalue"))->text();
        seen.gain = d.findChild<QLabel *>(Q("wgainloss"))->text();
        seen.date = date->date().toString(Qt::ISODate);
        seen.jtid = jtid->text();
        typetab(&d, price, "0");
        seen.gainafter = d.findChild<QLabel *>(Q("wgainloss"))->text();
        typetab(&d, d.findChild<QLineEdit *>(Q("waccount")), "11.001");
        for (; step < steps.size(); ++step) {
            const tstep &t = steps[step];
            SCOPED_TRACE(step);
            if (t.jtid)
                typetab(&d, jtid, t.jtid);
            typedate(&d, date, t.date);
            messages.clear();
            answer = QMessageBox::Yes;
            for (QPushButton *b : d.findChildren<QPushButton *>())
                if (b->text() == getlabel(Q("lbl_save")))
                    click(b);
            if (!t.focus)
                break;
            const std::string told = s(getstr(Q("str_sellfixedasset"))) + "\n" + t.said;
            EXPECT_EQ(said().substr(0, told.size()), told);
            EXPECT_LE(said().size(), told.size() + 12) << said();
            QWidget *f = QApplication::focusWidget();
            EXPECT_TRUE(f && (f->objectName() == Q(t.focus) || f->parentWidget()->objectName() == Q(t.focus)))
                << (f ? s(f->objectName()) : std::string("no focus"));
            EXPECT_EQ(value("select concat(active,'|',count(*)) from fixedasset a join depreciationrecords c on "
                            "c.id=a.id where a.id='W1' group by a.id"),
                      "1|2");
        }
        seen.open = d.isVisible();
        if (d.isVisible())
            static_cast<QDialog &>(d).reject();
        return true;
    });
    click(w->btnremove);
    ASSERT_TRUE(shown) << "no disposal dialog";
    EXPECT_EQ(s(seen.price), "2,750.00");
    EXPECT_EQ(s(seen.book), "2,750.00");
    EXPECT_EQ(s(seen.gain), "0.00");
    EXPECT_EQ(s(seen.date), "2026-03-20");
    EXPECT_EQ(s(seen.jtid), "");
    EXPECT_EQ(s(seen.gainafter), "-2,750.00");
    EXPECT_FALSE(seen.open) << said();

    EXPECT_EQ(value("select active from fixedasset where id='W1'"), "0");
    EXPECT_EQ(value("select group_concat(concat_ws(':',transdate,0e0+debit,0e0+credit,accountid,usercreate)) from "
                    "depreciationrecords where journalid='WO-1'"),
              "2026-01-31:0:2750:11.001:" + s(clerk));
    EXPECT_EQ(value("select round(sum(debit-credit),2) from depreciationrecords where id='W1'"), "0.00");
    booked("WO-1", "11.001:0:0 15.001:0:3000 16.001:250:0 42.005:2750:0");
    const std::string memo = s(getstr(Q("str_sales"))) + " Old printer";
    EXPECT_EQ(value("select group_concat(distinct concat_ws(':',memo,division,usercreate,date(jtdate))) from "
                    "journaltrans where jtid='WO-1'"),
              memo + ":HO:" + s(clerk) + ":2026-01-31");
}

// A purchase typed by a clerk who draws no journal numbers, on the working
// date 10 February, into the vehicles group (straight line). The id of an
// asset already held is refused and the box keeps what it held; a life of 0
// gives a rate of 0 and the save names the life; the rate 25 typed gives a
// life of 4; the cost typed again puts a typed salvage back to 0; a booked
// value above the cost falls back to it; an account not in the chart is
// told and its name cleared; no number refuses the save with the focus in
// it. Saved: the asset at cost 80,000, life 4, rate 25, salvage 5,000,
// booked at 70,000; its record debits 70,000 on the booking date; the
// journal 15.002 debit 70,000 / 11.001 credit 70,000, with the purchase's
// text and the asset's name.
TEST_F(FixedAssetWalk, AClerksPurchaseIsCheckedBoxByBoxAndBookedAtAValueNotAboveItsCost)
{
    exec("update company set currentdate='2026-02-10'");
    start();
    tfrmfixedassetfo *w = registerwindow();
    ASSERT_NE(w, nullptr);
    ASSERT_NO_FATAL_FAILURE(pickgroup(w, "Vehicles"));
    buy(w, {"V0", "Old van", QDate(2026, 1, 5), "50000", "5", nullptr, "11.001", QDate(2026, 1, 5)});
    ASSERT_EQ(value("select count(*) from fixedasset where id='V0'"), "1") << said();

    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw, {{QStringLiteral("100013"), Q("False")}});
    ASSERT_TRUE(relogin(clerk, clerkpw)) << said();
    w = registerwindow();
    ASSERT_NE(w, nullptr);
    ASSERT_NO_FATAL_FAILURE(pickgroup(w, "Vehicles"));
    struct tseen {
        std::string duplicate, idafter, date, jtid, lifesaid, lifefocus, rate, life, salvage, booked, above, notfound,
            name, jtidsaid, jtidfocus;
        bool open = false;
    } seen;
    bool shown = false;
    auto focused = [] {
        QWidget *f = QApplication::focusWidget();
        while (f && f->objectName().isEmpty())
            f = f->parentWidget();
        return f ? s(f->objectName()) : std::string();
    };
    onmodal([&](QWidget &d) {
        if (d.objectName() != QLatin1String("frmaddassetfo"))
            return false;
        shown = true;
        auto box = [&](const char *name) { return d.findChild<QDoubleSpinBox *>(Q(name)); };
        auto *id = d.findChild<QLineEdit *>(Q("wdetid"));
        QPushButton *save = nullptr;
        for (QPushButton *b : d.findChildren<QPushButton *>())
            if (b->text() == getlabel(Q("lbl_save")))
                save = b;
        messages.clear();
        typetab(&d, id, "V0");
        seen.duplicate = said();
        seen.idafter = s(id->text());
        typetab(&d, id, "V2");
        typetab(&d, d.findChild<QLineEdit *>(Q("wdetname")), "Pick-up");
        typedate(&d, d.findChild<kit::DateEdit *>(Q("wacqdate")), QDate(2026, 2, 1));
        seen.date = s(d.findChild<kit::DateEdit *>(Q("wdate"))->date().toString(Qt::ISODate));
        seen.jtid = s(d.findChild<QLineEdit *>(Q("wjtid"))->text());
        typetab(&d, box("wcost"), "90000");
        typetab(&d, box("wusefullife"), "0");
        messages.clear();
        click(save);
        seen.lifesaid = said();
        seen.lifefocus = focused();
        typetab(&d, box("wrate"), "25");
        seen.rate = s(box("wrate")->text());
        seen.life = s(box("wusefullife")->text());
        typetab(&d, box("wsalvage"), "10000");
        typetab(&d, box("wcost"), "80000");
        seen.salvage = s(box("wsalvage")->text());
        seen.booked = s(box("wcurrent")->text());
        typetab(&d, box("wcurrent"), "95000");
        seen.above = s(box("wcurrent")->text());
        typetab(&d, box("wcurrent"), "70000");
        typetab(&d, box("wsalvage"), "5000");
        messages.clear();
        typetab(&d, d.findChild<QLineEdit *>(Q("waccount")), "99.999");
        seen.notfound = said();
        typetab(&d, d.findChild<QLineEdit *>(Q("waccount")), "11.001");
        QString name;
        for (QLabel *l : d.findChildren<QLabel *>())
            if (l->text().contains(Q("Cash")) || l->text().contains(Q("Kas")))
                name = l->text();
        seen.name = s(name);
        messages.clear();
        click(save);
        seen.jtidsaid = said();
        seen.jtidfocus = focused();
        typetab(&d, d.findChild<QLineEdit *>(Q("wjtid")), "FA-2");
        messages.clear();
        click(save);
        seen.open = d.isVisible();
        if (d.isVisible())
            static_cast<QDialog &>(d).reject();
        return true;
    });
    click(w->btnadd);
    ASSERT_TRUE(shown) << "no purchase dialog";
    EXPECT_EQ(seen.duplicate, s(getstr(Q("str_duplicatekey"))) + " V0");
    EXPECT_EQ(seen.idafter, "");
    EXPECT_EQ(seen.date, "2026-02-10");
    EXPECT_EQ(seen.jtid, "");
    EXPECT_EQ(seen.lifesaid, s(getstr(Q("str_notzero"))));
    EXPECT_EQ(seen.lifefocus, "wusefullife");
    EXPECT_EQ(seen.rate, "25.0000");
    EXPECT_EQ(seen.life, "4.00");
    EXPECT_EQ(seen.salvage, "0.00");
    EXPECT_EQ(seen.booked, "80,000.00");
    EXPECT_EQ(seen.above, "80,000.00");
    EXPECT_EQ(seen.notfound, "99.999 " + s(getstr(Q("str_notfound"))));
    EXPECT_FALSE(seen.name.empty());
    EXPECT_EQ(seen.jtidsaid, s(getstr(Q("str_transid")) + u' ' + getstr(Q("str_notblank"))));
    EXPECT_EQ(seen.jtidfocus, "wjtid");
    EXPECT_FALSE(seen.open) << said();

    EXPECT_EQ(value("select concat_ws('|',fagroup,division,acquisitiondate,0e0+cost,0e0+usefullife,"
                    "0e0+depreciationrate,0e0+salvagevalue,0e0+currentvalue,active,usercreate) from fixedasset "
                    "where id='V2'"),
              "VEHICLE|HO|2026-02-01|80000|4|25|5000|70000|1|" + s(clerk));
    EXPECT_EQ(value("select group_concat(concat_ws(':',transdate,0e0+debit,0e0+credit,accountid,journalid,usercreate)) "
                    "from depreciationrecords where id='V2'"),
              "2026-02-10:70000:0:11.001:FA-2:" + s(clerk));
    booked("FA-2", "11.001:0:70000 15.002:70000:0");
    EXPECT_EQ(value("select group_concat(distinct concat_ws(':',memo,division,usercreate,date(jtdate))) from "
                    "journaltrans where jtid='FA-2'"),
              s(getstr(Q("str_purchase"))) + " Pick-up:HO:" + s(clerk) + ":2026-02-10");
}

// The register as two clerks see it. One held to the vehicles group
// ("106001" = VEHICLE) sees that group alone, in the list and in the
// purchase dialog's drop-down, and the vehicle's asset only. One without the
// right to change the register ("106003" off) sees both groups with the
// purchase and disposal buttons off, gets neither dialog, and no row of the
// groups or assets changes; the asset's history still opens.
TEST_F(FixedAssetWalk, TheGroupsAClerkMaySeeAndTheRightToChangeTheRegister)
{
    start();
    tfrmfixedassetfo *w = registerwindow();
    ASSERT_NE(w, nullptr);
    ASSERT_NO_FATAL_FAILURE(pickgroup(w, "Equipment"));
    buy(w, {"E1", "Till stand", QDate(2026, 1, 10), "1200", "1", nullptr, "11.001", QDate(2026, 1, 10)});
    ASSERT_NO_FATAL_FAILURE(pickgroup(w, "Vehicles"));
    buy(w, {"V1", "Delivery van", QDate(2026, 1, 10), "6000", "5", nullptr, "11.001", QDate(2026, 1, 10)});
    ASSERT_EQ(value("select group_concat(id order by id) from fixedasset"), "E1,V1") << said();
    const std::string before = value("select group_concat(concat_ws(':',id,name,active) order by id) from fixedasset");
    auto grouplist = [&](tfrmfixedassetfo *r) { return s(gridrows(r->gridgroup)); };

    // held to the vehicles
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw, {{QStringLiteral("106001"), Q("VEHICLE")}});
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk2, clerkpw, {{QStringLiteral("106003"), Q("False")}});
    ASSERT_TRUE(relogin(clerk, clerkpw)) << said();
    w = registerwindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->gridgroup->model()->rowCount(), 1) << grouplist(w);
    EXPECT_NE(grouplist(w).find("Vehicles"), std::string::npos) << grouplist(w);
    EXPECT_EQ(grouplist(w).find("Equipment"), std::string::npos) << grouplist(w);
    ASSERT_NO_FATAL_FAILURE(pickgroup(w, "Vehicles"));
    EXPECT_EQ(w->wgrid->model()->rowCount(), 1) << s(gridrows(w->wgrid));
    QStringList offered;
    bool shown = false;
    onmodal([&](QWidget &d) {
        if (d.objectName() != QLatin1String("frmaddassetfo"))
            return false;
        shown = true;
        auto *groups = d.findChild<QComboBox *>(Q("wlistgroup"));
        for (int i = 0; groups && i < groups->count(); ++i)
            offered << groups->itemData(i).toString();
        for (QPushButton *b : d.findChildren<QPushButton *>())
            if (b->text() == getlabel(Q("lbl_close")))
                click(b);
        if (d.isVisible())
            static_cast<QDialog &>(d).reject();
        return true;
    });
    click(w->btnadd);
    EXPECT_TRUE(shown) << "no purchase dialog";
    EXPECT_EQ(s(offered.join(u',')), "VEHICLE");

    // without the right to change it
    ASSERT_TRUE(relogin(clerk2, clerkpw)) << said();
    w = registerwindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->gridgroup->model()->rowCount(), 2) << grouplist(w);
    ASSERT_NO_FATAL_FAILURE(pickgroup(w, "Vehicles"));
    ASSERT_NO_FATAL_FAILURE(pickasset(w, "V1"));
    // the buttons that would change it say so by being off; the history is
    // only read
    EXPECT_FALSE(w->btnadd->isEnabled());
    EXPECT_FALSE(w->btnremove->isEnabled());
    EXPECT_TRUE(w->btndeprec->isEnabled());
    ASSERT_NO_FATAL_FAILURE(pickgroup(w, "Equipment"));
    ASSERT_NO_FATAL_FAILURE(pickasset(w, "E1"));
    EXPECT_FALSE(w->btnadd->isEnabled());
    EXPECT_FALSE(w->btnremove->isEnabled());
    ASSERT_NO_FATAL_FAILURE(pickgroup(w, "Vehicles"));
    ASSERT_NO_FATAL_FAILURE(pickasset(w, "V1"));
    shown = false;
    onmodal([&](QWidget &d) {
        if (d.objectName() != QLatin1String("frmaddassetfo") && d.objectName() != QLatin1String("frmdelassetfo"))
            return false;
        shown = true;
        static_cast<QDialog &>(d).reject();
        return true;
    });
    messages.clear();
    click(w->btnadd);
    click(w->btnremove);
    EXPECT_FALSE(shown) << "a dialog that changes the register opened";
    // the bars change nothing
    click(w->wbuttonsdetail->button(dbb_new));
    click(w->wbuttonsgroup->button(dbb_new));
    answer = QMessageBox::Yes;
    click(w->wbuttonsdetail->button(dbb_delete));
    EXPECT_EQ(value("select group_concat(concat_ws(':',id,name,active) order by id) from fixedasset"), before);
    EXPECT_EQ(value("select count(*) from fixedassetgroup"), "2");
    EXPECT_FALSE(history(w).empty());
}

// The fixed asset report over a till of 6,000 (equipment) and a van of
// 60,000 (vehicles), both bought on 10 January; the till sold on 10
// February for 5,000 (its book value 6,000). Printed to a file and read
// back: as of 1 March with inactive assets left out, the van alone at
// 60,000; with them included the till too, at 0. As of 1 February the till
// was still held: it is listed at 6,000 though inactive now. A cost above
// 10,000 keeps the van alone; the empty operator hides its value box and
// drops the condition.
TEST_F(FixedAssetWalk, TheReportListsWhatWasHeldOnItsDateAndItsConditions)
{
    start();
    tfrmfixedassetfo *w = registerwindow();
    ASSERT_NE(w, nullptr);
    ASSERT_NO_FATAL_FAILURE(pickgroup(w, "Equipment"));
    buy(w, {"T1", "Counter till", QDate(2026, 1, 10), "6000", "5", nullptr, "11.001", QDate(2026, 1, 10)});
    ASSERT_NO_FATAL_FAILURE(pickgroup(w, "Vehicles"));
    buy(w, {"V7", "Box van", QDate(2026, 1, 10), "60000", "5", nullptr, "11.001", QDate(2026, 1, 10)});
    ASSERT_NO_FATAL_FAILURE(pickgroup(w, "Equipment"));
    ASSERT_NO_FATAL_FAILURE(pickasset(w, "T1"));
    const tshown seen = dispose(w, "5000", "11.001", QDate(2026, 2, 10));
    EXPECT_EQ(s(seen.bookvalue), "6,000.00");
    ASSERT_EQ(value("select active from fixedasset where id='T1'"), "0") << said();

    auto *rep = openmenu<treportframefo>("accounting|mnufa|mnureportfa");
    ASSERT_NE(rep, nullptr) << said();
    ASSERT_NE(rep->wstatus, nullptr);
    QComboBox *op = rep->operatorlist(reports::ck_total);
    QDoubleSpinBox *cost = rep->valueedit(reports::ck_total);
    ASSERT_NE(op, nullptr);
    ASSERT_NE(cost, nullptr);
    EXPECT_FALSE(cost->isVisible());
    // each asset's line: its book value last
    auto bookvalue = [](const QString &text, const char *name) {
        for (const QString &line : text.split(u'\n'))
            if (line.contains(Q(name)))
                return s(line.simplified().section(u' ', -1));
        return std::string("not listed");
    };
    struct tcase {
        QDate asof;
        int status; // 1: inactive assets included
        int costop; // the operator's row: 0 none, 2 ">"
        const char *till, *van;
    } cases[] = {
        {QDate(2026, 3, 1), 0, 0, "not listed", "60,000.00"},
        {QDate(2026, 3, 1), 1, 0, "0.00", "60,000.00"},
        {QDate(2026, 2, 1), 0, 0, "6,000.00", "60,000.00"},
        {QDate(2026, 2, 1), 0, 2, "not listed", "60,000.00"},
        {QDate(2026, 2, 1), 0, 0, "6,000.00", "60,000.00"},
    };
    int n = 0;
    for (const tcase &c : cases) {
        SCOPED_TRACE(n);
        typedate(rep, rep->wdate1, c.asof);
        pickrow(rep->wstatus, c.status);
        pickrow(op, c.costop);
        EXPECT_EQ(cost->isVisible(), c.costop != 0);
        if (c.costop) {
            type(cost, Q("10000"));
            key(rep, Qt::Key_Tab);
        }
        const QString text = printtopdf(rep->btnprocess, QStringLiteral("walk-fixedasset-report-%1").arg(n++));
        EXPECT_EQ(bookvalue(text, "Counter till"), c.till) << s(text);
        EXPECT_EQ(bookvalue(text, "Box van"), c.van) << s(text);
    }
}
// The fixed asset report's menu entry is a clerk's only with the right
// "100024". A clerk made without it finds the entry not usable (the
// register and the run are his as before); one made with it opens the
// report window from it.
TEST_F(FixedAssetWalk, TheReportsMenuEntryIsAClerksOnlyWithItsRight)
{
    start();
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw, {{QStringLiteral("100024"), Q("False")}});
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk2, clerkpw, {{QStringLiteral("100024"), Q("True")}});
    auto usable = [this](const char *path) {
        QAction *a = main->mainmenu()->find(Q(path));
        return a && a->isVisible() && a->isEnabled();
    };
    ASSERT_TRUE(relogin(clerk, clerkpw)) << said();
    EXPECT_FALSE(usable("accounting|mnufa|mnureportfa"));
    EXPECT_TRUE(usable("accounting|mnufa|mnufalist"));
    EXPECT_TRUE(usable("accounting|mnufa|mnudeprec"));
    EXPECT_EQ(main->findChild<treportframefo *>(), nullptr);

    ASSERT_TRUE(relogin(clerk2, clerkpw)) << said();
    EXPECT_TRUE(usable("accounting|mnufa|mnureportfa"));
    auto *rep = openmenu<treportframefo>("accounting|mnufa|mnureportfa");
    ASSERT_NE(rep, nullptr) << said();
    EXPECT_TRUE(rep->isVisible());
    EXPECT_EQ(s(rep->metaObject()->className()) + "/" + s(rep->objectName()), "treportframefo/repfixedassetfo");
}

// The register's two lists typed into by their bars and cells. A group
// begun by the group bar's new and saved without an id, or with one typed
// and wiped out again, is not stored and stays to be typed. Return in its empty gain-or-loss cell brings the
// account finder, whose pick the cell takes. Its id typed and saved, it is
// stored, made by the user and edited by nobody; its name changed and
// saved, the user is its editor. An asset bought into it is edited by the
// asset bar: its name and description typed, its cost cell takes nothing
// and its active box is cleared; saved, the database holds the new name
// and description, active 0 and the user as editor, the cost as bought.
TEST_F(FixedAssetWalk, AGroupAndAnAssetAreTypedInTheirListsAndStoredWithTheirUsers)
{
    start();
    tfrmfixedassetfo *w = registerwindow();
    ASSERT_NE(w, nullptr);
    auto column = [](kit::DbGrid *grid, const char *field) {
        for (int c = 0; c < grid->columnCountDefined(); ++c)
            if (grid->column(c).field == QLatin1String(field))
                return c;
        return -1;
    };
    kit::DataSet *g = w->gridgroup->dataSet();
    const std::string groups = value("select count(*) from fixedassetgroup");
    messages.clear();
    click(w->wbuttonsgroup->button(dbb_new));
    ASSERT_EQ(g->state(), kit::DataSetState::Insert) << said();
    const int row = g->currentDisplayRow();
    for (auto [field, text] : {std::pair{"name", Q("Furniture")}, {"depreciationmethod", Q("1")},
                               {"fixedassetacc", Q("15.001")}, {"depreciationacc", Q("16.001")},
                               {"expenseacc", Q("53.001")}})
        ASSERT_TRUE(typecell(w->gridgroup, row, field, text)) << field;
    click(w->wbuttonsgroup->button(dbb_save));
    EXPECT_EQ(g->state(), kit::DataSetState::Insert) << said();
    EXPECT_EQ(value("select count(*) from fixedassetgroup"), groups);
    // an id typed and wiped out again is none either
    ASSERT_TRUE(typecell(w->gridgroup, row, "id", Q("TMP")));
    ASSERT_TRUE(clickcell(w->gridgroup, row, column(w->gridgroup, "id")));
    key(w, Qt::Key_F2);
    key(w, Qt::Key_A, Qt::ControlModifier);
    key(w, Qt::Key_Delete);
    key(w, Qt::Key_Return);
    EXPECT_TRUE(g->fieldByName(Q("id"))->asString().isEmpty());
    click(w->wbuttonsgroup->button(dbb_save));
    EXPECT_EQ(g->state(), kit::DataSetState::Insert) << said();
    EXPECT_EQ(value("select count(*) from fixedassetgroup"), groups);

    auto picked = std::make_shared<bool>(false);
    pickfound(Q("42.005"), picked);
    ASSERT_TRUE(clickcell(w->gridgroup, row, column(w->gridgroup, "gainlostacc")));
    key(w, Qt::Key_F2);
    key(w, Qt::Key_Return);
    (void)QTest::qWaitFor([&] { return *picked; }, 5000);
    EXPECT_TRUE(*picked) << "no account finder";
    EXPECT_EQ(s(g->fieldByName(Q("gainlostacc"))->asString()), "42.005");
    ASSERT_TRUE(typecell(w->gridgroup, row, "id", Q("FURN")));
    click(w->wbuttonsgroup->button(dbb_save));
    EXPECT_EQ(g->state(), kit::DataSetState::Browse) << said();
    const std::string stored = "select concat_ws('|',name,depreciationmethod,fixedassetacc,depreciationacc,expenseacc,"
                               "gainlostacc,usercreate,useredit) from fixedassetgroup where id='FURN'";
    EXPECT_EQ(value(stored), "Furniture|1|15.001|16.001|53.001|42.005|" + s(user) + "|");
    ASSERT_TRUE(g->locate(Q("id"), Q("FURN")));
    ASSERT_TRUE(typecell(w->gridgroup, g->currentDisplayRow(), "name", Q("Office furniture")));
    click(w->wbuttonsgroup->button(dbb_save));
    EXPECT_EQ(value(stored), "Office furniture|1|15.001|16.001|53.001|42.005|" + s(user) + "|" + s(user)) << said();

    ASSERT_NO_FATAL_FAILURE(pickgroup(w, "Office furniture"));
    buy(w, {"F1", "Desk", QDate(2026, 1, 10), "2400", "4", nullptr, "11.001", QDate(2026, 1, 10)});
    ASSERT_EQ(value("select concat_ws('|',name,0e0+cost,active,usercreate) from fixedasset where id='F1'"),
              "Desk|2400|1|" + s(user))
        << said();
    ASSERT_NO_FATAL_FAILURE(pickasset(w, "F1"));
    kit::DataSet *a = w->wgrid->dataSet();
    click(w->wbuttonsdetail->button(dbb_edit));
    ASSERT_EQ(a->state(), kit::DataSetState::Edit) << said();
    const int at = a->currentDisplayRow();
    ASSERT_TRUE(typecell(w->wgrid, at, "name", Q("Oak desk")));
    ASSERT_TRUE(typecell(w->wgrid, at, "description", Q("Front office")));
    // the cost cell opens no editor: what is typed there goes nowhere
    ASSERT_TRUE(clickcell(w->wgrid, at, column(w->wgrid, "cost")));
    key(w, Qt::Key_F2);
    EXPECT_EQ(QApplication::focusWidget(), w->wgrid);
    QTest::keyClicks(QApplication::focusWidget(), Q("9999"));
    key(w, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(a->fieldByName(Q("cost"))->asFloat(), 2400);
    ASSERT_TRUE(clickcell(w->wgrid, at, column(w->wgrid, "active")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(a->fieldByName(Q("active"))->asInteger(), 0);
    messages.clear();
    click(w->wbuttonsdetail->button(dbb_save));
    EXPECT_EQ(a->state(), kit::DataSetState::Browse) << said();
    EXPECT_EQ(value("select concat_ws('|',name,description,0e0+cost,active,usercreate,useredit) from fixedasset "
                    "where id='F1'"),
              "Oak desk|Front office|2400|0|" + s(user) + "|" + s(user))
        << said();
}

// A group is deleted by the group bar's delete, its question answered
// Yes, without a look at its assets: the equipment group holding a till
// and a chair is refused by the database, whose words are shown, and is
// kept with both; the vehicles group, holding none, goes. The asset list sorts by a click on a column's title, again
// the other way by a second; the asset bar's close asks first, and No
// keeps the window.
TEST_F(FixedAssetWalk, AGroupItsAssetsNameIsKeptAndTheAssetListSortsByItsTitles)
{
    start();
    tfrmfixedassetfo *w = registerwindow();
    ASSERT_NE(w, nullptr);
    ASSERT_NO_FATAL_FAILURE(pickgroup(w, "Equipment"));
    buy(w, {"E1", "Till stand", QDate(2026, 1, 10), "1200", "1", nullptr, "11.001", QDate(2026, 1, 10)});
    buy(w, {"E2", "Chair", QDate(2026, 1, 10), "300", "2", nullptr, "11.001", QDate(2026, 1, 10)});
    ASSERT_EQ(value("select group_concat(id order by id) from fixedasset"), "E1,E2") << said();

    // the assets by a title's click: the name's, then again
    auto names = [&] {
        QStringList out;
        kit::DataSet *a = w->wgrid->dataSet();
        for (int r = 0; r < a->displayRowCount(); ++r)
            out << a->displayValue(r, a->fieldByName(Q("name"))->index()).toString();
        return s(out.join(u','));
    };
    EXPECT_EQ(names(), "Till stand,Chair");
    int namecolumn = -1;
    for (int c = 0; c < w->wgrid->columnCountDefined(); ++c)
        if (w->wgrid->column(c).field == QLatin1String("name"))
            namecolumn = c;
    ASSERT_GE(namecolumn, 0);
    auto title = [&] {
        QHeaderView *h = w->wgrid->horizontalHeader();
        activate(h);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(namecolumn) + h->sectionSize(namecolumn) / 2, h->height() / 2));
        QApplication::processEvents();
    };
    title();
    EXPECT_EQ(names(), "Chair,Till stand");
    title();
    EXPECT_EQ(names(), "Till stand,Chair");

    messages.clear();
    answer = QMessageBox::Yes;
    ASSERT_TRUE(clickrow(w->gridgroup, Q("Equipment")));
    // as the program's own application delivers the click: the database's
    // refusal shown as its message
    kit::Application::seterrorhook([this](const QString &text) { messages << text; });
    kit::Application::guarded([&] {
        click(w->wbuttonsgroup->button(dbb_delete));
        return true;
    });
    kit::Application::seterrorhook({});
    EXPECT_TRUE(messages.join(u'|').contains(Q("foreign key"))) << said();
    EXPECT_TRUE(gridrows(w->gridgroup).contains(Q("EQUIPMENT:Equipment"))) << s(gridrows(w->gridgroup));
    EXPECT_EQ(value("select count(*) from fixedassetgroup where id='EQUIPMENT'"), "1");
    EXPECT_EQ(value("select group_concat(concat(id,':',fagroup) order by id) from fixedasset"),
              "E1:EQUIPMENT,E2:EQUIPMENT");
    if (w->gridgroup->dataSet()->state() != kit::DataSetState::Browse)
        w->gridgroup->dataSet()->cancel();
    messages.clear();
    ASSERT_TRUE(clickrow(w->gridgroup, Q("Vehicles")));
    click(w->wbuttonsgroup->button(dbb_delete));
    EXPECT_EQ(value("select count(*) from fixedassetgroup where id='VEHICLE'"), "0") << said();

    messages.clear();
    answer = QMessageBox::No;
    click(w->wbuttonsdetail->button(dbb_close));
    EXPECT_TRUE(messages.contains(getstr(Q("str_closeform")))) << said();
    EXPECT_FALSE(w->isclosed());
    EXPECT_TRUE(w->isVisible());
}

} // namespace

