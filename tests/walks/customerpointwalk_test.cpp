// A customer's reward points, through the program, as a new clerk redeems
// them by the keyboard: the redemption window opened from the sales menu,
// a redemption started with F1, its division, customer, points, cash and
// goods typed and each box left with Tab (the points held to the balance),
// saved with F3, the stock, the journal and the lower balance looked at,
// printed with F6 to a PDF file that is read back; then the point report and
// the reward goods detail opened from the reports menu, processed with F7
// to PDF files and read back; the redemption deleted with F5 gives the
// points back.
#include "app/langtexts.h"
#include "dataentry/qvdbbuttons.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/dialogs.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "payroll/frmcustomerpoint.h"
#include "tests/walks/programwalk.h"

#include <functional>
#include <iostream>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class CustomerPointWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        // Toko Makmur earned 30 points on two sales ten and five days ago;
        // one of them gave two bags of rice as reward goods
        for (const char *id : {"I/SI-W00001", "I/SI-W00002"}) {
            const std::string q = std::string("'") + id + "'";
            exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,customerid,billto,currtrans,"
                 "ratedefault,rateused,division,accepted) values (" + q + "," + q + ",curdate()-interval " +
                 (id[10] == '1' ? "10" : "5") + " day,'10:00:00',0,'C0002','C0002','IDR',1,1,'HO',1)");
        }
        exec("insert into salespoint (transdate,salesid,customer,qtyin,qtyout) values (curdate()-interval 10 day,"
             "'I/SI-W00001','C0002',20,0),(curdate()-interval 5 day,'I/SI-W00002','C0002',10,0)");
        exec("insert into salesrewarddetail (salesid,salesidref,productid,salesqty,returnqty,unit,price,departement,"
             "memo) values ('I/SI-W00002','I/SI-W00002','P0001',2,0,'PCS',60000,'WH','')");
    }
    void barkey(QWidget *window, Qt::Key k)
    {
        activate(window);
        window->setFocus();
        key(window, k);
    }
    void typetab(QWidget *window, QWidget *box, const char *text)
    {
        type(box, Q(text));
        key(window, Qt::Key_Tab);
    }
    std::string balance() { return value("select 0e0+sum(qtyin-qtyout) from salespoint where customer='C0002'"); }
    static void contains(const QString &text, std::initializer_list<const char *> parts)
    {
        for (const char *p : parts)
            EXPECT_TRUE(text.contains(Q(p))) << p << "\n" << s(text);
    }
};

TEST_F(CustomerPointWalk, TwentyPointsForABagOfRiceAndFiftyInCashSeenPrintedReportedAndDeleted)
{
    start();
    const std::string ricebefore = value("select 0e0+sum(invin-invout) from inventory where productid='P0001' and "
                                         "division='HO' and departement='WH'");
    auto *w = openmenu<tfrmcustomerpointfo>("sales|pullcustomerpoint");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::SqlQuery *h = w->module().header();
    shot("walk-point-opened");

    messages.clear();
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(w->wtransid->text()), "1");
    typetab(w, w->wdivision, "HO");
    EXPECT_EQ(s(h->fieldByName(Q("departement"))->asString()), "WH");
    typetab(w, w->wcustomerid, "C0002");
    EXPECT_EQ(s(w->wcustomername->text()), "Toko Makmur");
    EXPECT_DOUBLE_EQ(w->module().balance(), 30);
    // more than the balance is held to it
    typetab(w, w->wpoint, "50");
    EXPECT_DOUBLE_EQ(h->fieldByName(Q("pointvalue"))->asFloat(), 30);
    typetab(w, w->wpoint, "20");
    EXPECT_DOUBLE_EQ(w->module().currentbalance(), 10);
    typetab(w, w->wpaymentvalue, "50");
    typetab(w, w->wgroupid, "P0001");
    EXPECT_EQ(s(w->wgroupname->text()), "Rice 5 kg");
    typetab(w, w->wgroupqty, "1");
    EXPECT_DOUBLE_EQ(h->fieldByName(Q("qty"))->asFloat(), 1);
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    shot("walk-point-entered");

    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat(transtype,'/',0e0+invout,'/',0e0+invvalue) from inventory where "
                    "transid='CUSTPOINT-1'"),
              "12/1/60000");
    EXPECT_EQ(std::stod(value("select 0e0+sum(invin-invout) from inventory where productid='P0001' and "
                              "division='HO' and departement='WH'")),
              std::stod(ricebefore) - 1);
    const std::string journal = value("select group_concat(concat(accountid,':',0e0+debit,':',0e0+credit) order by "
                                      "id) from journaltrans where jtid='CUSTPOINT-1'");
    std::cout << "redemption journal: " << journal << "\n";
    EXPECT_EQ(journal, "13.001:0:60000,11.001:0:50,52.002:60050:0");
    {
        ztest::RawConnection raw(db.toStdString());
        EXPECT_TRUE(ztest::balancedentry(raw, "CUSTPOINT-1"));
    }
    EXPECT_EQ(balance(), "10");
    shot("walk-point-saved");

    // printed: the customer, the points before and after
    messages.clear();
    const QString slip = printtopdf(QStringLiteral("walk-point"), [&] { barkey(w, Qt::Key_F6); });
    contains(slip, {"Toko Makmur", "Before: 30", "Left: 10", "Rice 5 kg"});
    EXPECT_FALSE(slip.contains(Q("#,##0"))) << "a number format on a text"; // the product's name and unit

    // the point report as of today: 10 left
    auto *points = openmenu<treportframefo>("sales|reports|repcustomerpoint");
    ASSERT_NE(points, nullptr) << s(messages.join(u'\n'));
    EXPECT_EQ(std::string(points->def().classname), "trepcustomerpointfo");
    shot("walk-point-report-filters");
    const QString report = printtopdf(QStringLiteral("walk-point-report"), [&] { barkey(points, Qt::Key_F7); });
    contains(report, {"C0002", "10"});
    shot("walk-point-report");

    // the reward goods of the month's sales
    openmenu<treportframefo>("sales|reports|reprewardoutdetail");
    treportframefo *reward = nullptr;
    for (treportframefo *r : main->findChildren<treportframefo *>())
        if (std::string(r->def().classname) == "treprewardoutdetailfo")
            reward = r;
    ASSERT_NE(reward, nullptr) << s(messages.join(u'\n'));
    typedatetime(reward, reward->wdate1, QDateTime(QDate::currentDate().addDays(-30), QTime(0, 0)));
    const QString goods = printtopdf(QStringLiteral("walk-reward-detail"), [&] { barkey(reward, Qt::Key_F7); });
    contains(goods, {"P0001", "Rice 5 kg", "Toko Makmur", "I/SI-W00002", "120,000.00"});
    shot("walk-reward-detail");

    // deleted: the 20 points back, its stock rows and journal lines gone
    answer = QMessageBox::Yes;
    ASSERT_EQ(openmenu<tfrmcustomerpointfo>("sales|pullcustomerpoint"), w); // its tab brought to the front
    barkey(w, Qt::Key_F5);
    EXPECT_EQ(value("select count(*) from customerpoint"), "0") << s(messages.join(u'\n'));
    EXPECT_EQ(balance(), "30");
    EXPECT_EQ(value("select count(*) from inventory where transid='CUSTPOINT-1'"), "0");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='CUSTPOINT-1'"), "0");
    shot("walk-point-deleted");
}

// A redemption edited by the keyboard: Toko Makmur's 20 points (ten days
// ago) and 10 (five days ago).
// - 8 points for 10 in cash take 8 of the older row: 22 left; shown again,
//   the redemption counts its own 8 as available (30) and leaves 22;
// - points typed but nothing given asks first, No keeps the entry;
// - a quantity above what the warehouse holds is cut to it with a word;
// - edited to 25 points: the 8 go back first, then 20 of the older row and
//   5 of the newer are taken, 5 left.
TEST_F(CustomerPointWalk, ARedemptionEditedGivesItsPointsBackFirstAndTakesTheOldestAgain)
{
    start();
    auto *w = openmenu<tfrmcustomerpointfo>("sales|pullcustomerpoint");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::SqlQuery *h = w->module().header();
    auto taken = [&] {
        return value("select group_concat(0e0+qtyout order by transdate) from salespoint where customer='C0002'");
    };
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wcustomerid, "C0002");
    typetab(w, w->wpoint, "8");
    // nothing given: asked, and No keeps the entry
    QStringList asked;
    kit::setdialoghook([&](kit::BoxKind, const QString &text, const QString &) {
        asked << text;
        return text == getstr(Q("str_pointnone")) ? QMessageBox::No : QMessageBox::Yes;
    });
    barkey(w, Qt::Key_F3);
    EXPECT_TRUE(h->editing());
    EXPECT_TRUE(asked.contains(getstr(Q("str_pointnone")))) << s(asked.join(u'|'));
    EXPECT_EQ(value("select count(*) from customerpoint"), "0");
    kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
        messages << text;
        return answer;
    });
    typetab(w, w->wpaymentvalue, "10");
    // more rice than the warehouse holds is cut to what it holds
    const double stock = std::stod(value("select 0e0+sum(invin-invout) from inventory where productid='P0001' and "
                                         "division='HO' and departement='WH'"));
    typetab(w, w->wgroupid, "P0001");
    messages.clear();
    typetab(w, w->wgroupqty, "99999");
    EXPECT_EQ(s(messages.join(u'|')), s(getstr(Q("str_qtyadjusted"))));
    EXPECT_DOUBLE_EQ(h->fieldByName(Q("qty"))->asFloat(), stock);
    // no goods after all: the product cleared, told as no product found
    messages.clear();
    type(w->wgroupid, QString());
    QTest::keyClick(w->wgroupid, Qt::Key_Delete);
    key(w, Qt::Key_Tab);
    EXPECT_EQ(s(h->fieldByName(Q("productid"))->asString()), "");
    EXPECT_DOUBLE_EQ(h->fieldByName(Q("qty"))->asFloat(), 0);
    EXPECT_EQ(s(w->wgroupname->text()), "");
    EXPECT_EQ(s(messages.join(u'|')), s(getstr(Q("str_notfound")))); // an empty code is no product
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(taken(), "8,0");
    EXPECT_EQ(balance(), "22");
    EXPECT_EQ(value("select group_concat(concat(accountid,':',0e0+debit,':',0e0+credit) order by id) from "
                    "journaltrans where jtid='CUSTPOINT-1'"),
              "11.001:0:10,52.002:10:0");
    // shown again: its own 8 count as available
    EXPECT_DOUBLE_EQ(w->module().balance(), 30);
    EXPECT_DOUBLE_EQ(w->module().currentbalance(), 22);

    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(w, w->wpoint, "25");
    EXPECT_DOUBLE_EQ(w->module().currentbalance(), 5);
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(taken(), "20,5");
    EXPECT_EQ(balance(), "5");
    EXPECT_EQ(value("select 0e0+pointvalue from customerpoint"), "25");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='CUSTPOINT-1'"), "2");
}

} // namespace
