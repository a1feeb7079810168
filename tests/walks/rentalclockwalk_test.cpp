// Rents that run while the clock goes on, driven through the rental desk by
// the keys: an open-ended pool table started before midnight on the last
// day of a month with a percent discount, billed by "Calculate" after
// midnight, edited while it runs, moved to a dearer table and checked out
// and paid; a room billed by the day, started late on a month's last day;
// and a reservation typed over another. The desk's clock is set for each
// step; every amount of the order, the invoice and the journal is worked
// out by hand from the group's rules.
#include "app/langtexts.h"
#include "dataentry/qvdbbuttons.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dateedit.h"
#include "rental/frmmoverent.h"
#include "rental/frmrenttrans.h"
#include "rental/frmstartrent.h"
#include "sales/frmsalestrans.h"
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

#include <functional>
#include <unistd.h>
#include <iostream>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class RentalClockWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        tfrmrenttransfo::clock() = [this] { return now; };
        // play time sold by the hour, the time left over by the minute
        exec("insert into units (unit,quantity,qtyfrom,description) values ('MNT',1,'','Minute of play'),"
             "('JAM',60,'MNT','Hour of play'),('NGT',1,'','Night')");
        const std::string product =
            "insert into product (id,aliasid,name,description,productgroup,category,groupunit,defunit,salesprice1,"
            "salesprice2,salesprice3,salesdisc,isactive,taxtype,inventoryacc,cogsacc,taxacc,salesacc,salesdiscacc,"
            "salesreturnacc) values ";
        const std::string accounts = "'0',1,0,'13.001','51.001','21.004','41.001','41.002','41.003')";
        exec(product + "('SV-PL','','Pool hour','','SERVICE',1,'MNT','JAM',60000,60000,60000," + accounts);
        exec(product + "('SV-VIP','','VIP pool hour','','SERVICE',1,'MNT','JAM',90000,90000,90000," + accounts);
        exec(product + "('SV-RM','','Room night','','SERVICE',1,'NGT','NGT',150000,150000,150000," + accounts);
        exec("insert into rentproductgroup (id,name,limitstart,limitend,mainunit,remainingunit,roundmethod,multiplier,"
             "minimumdelay,defcheckoutstatus) values ('POOL','Pool','00:00:00','23:59:59',1,0,0,1,0,0),"
             "('ROOM','Rooms','14:00:00','12:00:00',2,1,0,1,0,0)");
        exec("insert into rentproduct (id,name,groupid,status,productid,productmainunit,productremainingunit,"
             "customerid,salesmanid,salesid,unlimited) values "
             "('P1','Pool 1','POOL',0,'SV-PL','JAM','MNT','','','',0),"
             "('P2','Pool 2','POOL',0,'SV-PL','JAM','MNT','','','',0),"
             "('P3','VIP pool','POOL',0,'SV-VIP','JAM','MNT','','','',0),"
             "('R1','Room 1','ROOM',0,'SV-RM','NGT','NGT','','','',0)");
    }
    void TearDown() override
    {
        tfrmrenttransfo::clock() = [] { return QDateTime::currentDateTime(); };
        ProgramWalk::TearDown();
    }
    // The last day of the month before this one: the rents run over its end
    // and are billed on days already past.
    static QDate monthend() { return QDate::currentDate().addDays(-QDate::currentDate().day()); }
    QDateTime now;

    void typetab(QWidget *window, QWidget *box, const char *text)
    {
        type(box, Q(text));
        key(window, Qt::Key_Tab);
    }
    // `act` run on the dialog `d` once it shows; `open` brings it up from
    // the item `item` of the desk. Whether it showed and went.
    void indialog(tfrmrenttransfo *w, QDialog *d, const char *item, const std::function<void()> &act, Qt::Key k)
    {
        bool shown = false;
        ASSERT_TRUE(clickrow(w->gridproduct, Q(item))) << item;
        activate(w->gridproduct);
        w->gridproduct->setFocus();
        // looked for once the key is pressed (a loaded machine may take a
        // while to bring the dialog up), and no more after this step
        QObject looking;
        onmodal([&](QWidget &modal) {
            if (&modal != d)
                return false;
            shown = true;
            activate(d);
            act();
            return true;
        }, 300, &looking);
        key(w, k);
        QApplication::processEvents();
        EXPECT_TRUE(shown) << "no dialog for " << item;
        EXPECT_FALSE(d->isVisible()) << "the dialog stays open: " << s(messages.join(u'\n'));
        if (d->isVisible())
            d->close();
    }
    // A choice picked by the arrow keys: Home, then Down to the entry whose
    // data is `id`.
    static bool pick(QComboBox *box, const char *id)
    {
        activate(box);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i <= box->count() && box->currentData().toString() != Q(id); ++i)
            QTest::keyClick(box, Qt::Key_Down);
        QApplication::processEvents();
        return box->currentData().toString() == Q(id);
    }
    void calculate(tfrmrenttransfo *w)
    {
        activate(w->btncalc);
        QTest::mouseClick(w->btncalc, Qt::LeftButton);
        QApplication::processEvents();
    }
    // The lines of an order or invoice: quantity, unit, price, percent text,
    // discount amount and net amount, by line.
    std::string lines(const char *table, const std::string &id)
    {
        return value(std::string("select group_concat(concat(0e0+salesqty,'|',unit,'|',0e0+price,'|',percentdisc,'|',"
                                 "0e0+valuedisc,'|',0e0+netamount) order by transid separator ' ; ') from ") +
                     table + " where salesid='" + id + "'");
    }
    static std::string stamp(const QDateTime &t) { return s(t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))); }
};

// Pool 1 open-ended from 23:15 on the month's last day at 60,000 an hour
// less 10 %:
// - 01:50 next day, "Calculate": 2 h 35 min billed as 2 hours, 35 minutes
//   over; the line 2 x 60,000 less 2 x 6,000 = 108,000;
// - the edit then (F2) makes the discount 20 %: 12,000 an hour;
// - 02:40, moved (F5) to the VIP table at 90,000 less 20 %: Pool 1's rent
//   stops, 3 h 25 min: 3 x 60,000 less 3 x 12,000 = 144,000 and the 25
//   minutes over at 1,000 a minute less 20 % = 20,000; the VIP line starts
//   at one hour, 90,000 less 18,000;
// - 04:10, checked out (F7): the VIP table ran 1 h 30 min, 72,000 and 30
//   minutes at 1,500 less 20 % = 36,000.
// The invoice takes the order's four lines: 340,000 less 68,000 = 272,000,
// paid in cash.
TEST_F(RentalClockWalk, AnOpenEndedRentOverMidnightEditedMovedCheckedOutAndPaid)
{
    const QDate d = monthend(), d1 = d.addDays(1);
    now = QDateTime(d, QTime(23, 15));
    start();
    auto *w = openmenu<tfrmrenttransfo>("rent|renttrans");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    ASSERT_TRUE(pick(w->wgroup, "POOL"));
    tfrmstartrentfo *sd = w->frmstartrentfo;

    // the start: open-ended, 10 % off
    indialog(w, sd, "P1", [&] {
        customerandsalesman(sd);
        sd->wunlimited->setFocus();
        QTest::keyClick(sd->wunlimited, Qt::Key_Space);
        EXPECT_TRUE(sd->wunlimited->isChecked());
        typetab(sd, sd->wpercentdisc, "10");
        EXPECT_EQ(sd->wvaluedisc->value(), 6000);
        EXPECT_EQ(s(sd->wsubtotal->text()), "54000.00");
        sd->wmemo->setFocus();
        QTest::keyClick(sd->wmemo, Qt::Key_Return);
    }, Qt::Key_F1);
    const std::string order = value("select salesid from rentproduct where id='P1'");
    ASSERT_EQ(value("select concat(status,'|',unlimited,'|',customerid,'|',starttime) from rentproduct where id='P1'"),
              "1|1|C0002|" + stamp(now))
        << s(messages.join(u'\n'));
    EXPECT_EQ(value("select salesdate from salesorder where salesid='" + order + "'"), s(d.toString(Qt::ISODate)));
    EXPECT_EQ(lines("salesorderdetail", order), "1|JAM|60000|10|6000|54000");

    // after midnight, in the next month: the refresh bills the hours gone
    now = QDateTime(d1, QTime(1, 50));
    calculate(w);
    EXPECT_EQ(value("select concat(0e0+delaytime,'|',0e0+remainingtime,'|',status) from rentproduct where id='P1'"),
              "2|35|1");
    EXPECT_EQ(lines("salesorderdetail", order), "2|JAM|60000|10|12000|108000");
    ASSERT_TRUE(clickrow(w->gridproduct, Q("P1")));
    // 2 h 35 min gone: 2.58 hours in the elapsed column
    EXPECT_NEAR(w->sqlrentproduct->fieldByName(Q("delaytime2"))->asFloat(), 155.0 / 60, 1e-9);

    // edited while it runs: 20 % off from now on
    indialog(w, sd, "P1", [&] {
        EXPECT_EQ(s(sd->wpercentdisc->text()), "10");
        EXPECT_TRUE(sd->wunlimited->isChecked());
        typetab(sd, sd->wpercentdisc, "20");
        EXPECT_EQ(sd->wvaluedisc->value(), 12000);
        activate(sd->btnok);
        QTest::mouseClick(sd->btnok, Qt::LeftButton);
    }, Qt::Key_F2);
    EXPECT_EQ(value("select concat(status,'|',unlimited,'|',customerid,'|',salesid) from rentproduct where id='P1'"),
              "1|1|C0002|" + order)
        << s(messages.join(u'\n'));
    calculate(w);
    EXPECT_EQ(lines("salesorderdetail", order), "2|JAM|60000|20|24000|96000");

    // 02:40, moved to the VIP table at its own price, 20 % off
    now = QDateTime(d1, QTime(2, 40));
    tfrmmoverentfo *md = nullptr;
    QObject looking203; // no more looking once this step is over
    whenup(looking203, [&] {
        md = w->frmmoverentfo;
        ASSERT_NE(md, nullptr);
        activate(md);
        EXPECT_TRUE(pick(md->wproductid2, "P3"));
        EXPECT_EQ(md->wprice->value(), 90000);
        type(md->wpercentdisc, Q("20"));
        EXPECT_EQ(md->wvaluedisc->value(), 18000);
        activate(md->btnok);
        QTest::mouseClick(md->btnok, Qt::LeftButton);
    }, [&]() -> QWidget * { return w->frmmoverentfo; });
    ASSERT_TRUE(clickrow(w->gridproduct, Q("P1")));
    activate(w->gridproduct);
    w->gridproduct->setFocus();
    key(w, Qt::Key_F5);
    ASSERT_NE(md, nullptr);
    EXPECT_FALSE(md->isVisible());
    EXPECT_EQ(value("select group_concat(concat(id,':',status,':',customerid,':',salesid) order by id) from rentproduct "
                    "where groupid='POOL'"),
              "P1:0::,P2:0::,P3:1:C0002:" + order)
        << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat(starttime,'|',unlimited) from rentproduct where id='P3'"), stamp(now) + "|1");
    EXPECT_EQ(lines("salesorderdetail", order),
              "3|JAM|60000|20|36000|144000 ; 25|MNT|1000|20|5000|20000 ; 1|JAM|90000|20|18000|72000");

    // 04:10, checked out by F7 into the payment page
    now = QDateTime(d1, QTime(4, 10));
    ASSERT_TRUE(clickrow(w->gridproduct, Q("P3")));
    activate(w->gridproduct);
    w->gridproduct->setFocus();
    messages.clear();
    key(w, Qt::Key_F7);
    ASSERT_EQ(w->ttabwidget1->currentWidget(), w->tabpayment) << s(messages.join(u'\n'));
    tfrmsalestransfo *pw = w->paymentwindow;
    kit::SqlQuery *h = pw->module().sqlsales;
    ASSERT_TRUE(h->editing());
    const std::string invoice = s(h->fieldByName(Q("salesid"))->asString());
    EXPECT_EQ(lines("salesorderdetail", order), "3|JAM|60000|20|36000|144000 ; 25|MNT|1000|20|5000|20000 ; "
                                                "1|JAM|90000|20|18000|72000 ; 30|MNT|1500|20|9000|36000");
    EXPECT_EQ(value("select concat(rentid,'|',starttime,'|',endtime,'|',0e0+delaytime,'|',0e0+remainingtime) from "
                    "rentproducttrans where id='" + order + "'"),
              "P3|" + stamp(QDateTime(d1, QTime(2, 40))) + "|" + stamp(now) + "|1|30");
    kit::DbGrid *pay = pw->wgridpayments;
    const int row = std::max(0, pay->dataSet()->currentDisplayRow());
    ASSERT_TRUE(typecell(pay, row, "paymenttype", Q("1")));
    ASSERT_TRUE(typecell(pay, row, "debit", Q("272000")));
    activate(pw);
    pw->setFocus();
    key(pw, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(lines("salesdetail", invoice), "3|JAM|60000|20|36000|144000 ; 25|MNT|1000|20|5000|20000 ; "
                                             "1|JAM|90000|20|18000|72000 ; 30|MNT|1500|20|9000|36000");
    EXPECT_EQ(value("select concat(customerid,'|',orderid,'|',paidinfull) from sales where salesid='" + invoice + "'"),
              "C0002|" + order + "|1");
    EXPECT_EQ(value("select kind from salesorder where salesid='" + order + "'"), "1");
    const std::string journal = value("select group_concat(concat(accountid,':',0e0+debit,':',0e0+credit) order by "
                                      "accountid,id) from journaltrans where jtid='" + invoice + "'");
    std::cout << "invoice " << invoice << " journal: " << journal << "\n";
    {
        ztest::RawConnection raw(db.toStdString());
        EXPECT_TRUE(ztest::balancedentry(raw, invoice));
    }
    auto sum = [&](const char *column, const char *account) {
        return value(std::string("select 0e0+sum(") + column + ") from journaltrans where jtid='" + invoice +
                     "' and accountid='" + account + "'");
    };
    EXPECT_EQ(sum("debit", "11.001"), "272000") << journal;
    EXPECT_EQ(value("select 0e0+sum(credit)-sum(debit) from journaltrans where jtid='" + invoice +
                    "' and accountid like '41.%'"),
              "272000")
        << journal;
    // the edit, the move and the check-out each logged once
    EXPECT_EQ(value("select group_concat(left(summary,locate(' ',summary)-1) order by id) from logtransactions where "
                    "fromtransaction=29"),
              "EDIT,SWITCH,CHECK-OUT");
}

// Room 1 booked for two nights from 22:00 on the month's last day at
// 150,000 a night less 10 %. The room group's day runs from 12:00 to 12:00
// and a check-in after 14:00 counts from that day: the end is 12:00 two
// days on, in the next month. The line: 2 x 150,000 less 2 x 15,000 =
// 270,000; the rent pauses at its end, not before, and the invoice takes
// the order unchanged.
TEST_F(RentalClockWalk, ARoomBookedByTheNightOverTheMonthEndEndsAtNoonAndIsPaid)
{
    const QDate d = monthend();
    now = QDateTime(d, QTime(22, 0));
    start();
    auto *w = openmenu<tfrmrenttransfo>("rent|renttrans");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    ASSERT_TRUE(pick(w->wgroup, "ROOM"));
    tfrmstartrentfo *sd = w->frmstartrentfo;
    QDateTime shownend;
    indialog(w, sd, "R1", [&] {
        customerandsalesman(sd);
        typetab(sd, sd->wdelay, "2");
        typetab(sd, sd->wpercentdisc, "10");
        EXPECT_EQ(sd->wvaluedisc->value(), 15000);
        EXPECT_EQ(s(sd->wsubtotal->text()), "270000.00");
        shownend = sd->wtimeend->dateTime();
        sd->wmemo->setFocus();
        QTest::keyClick(sd->wmemo, Qt::Key_Return);
    }, Qt::Key_F1);
    const QDateTime noon(d.addDays(2), QTime(12, 0));
    EXPECT_EQ(stamp(shownend), stamp(noon));
    const std::string order = value("select salesid from rentproduct where id='R1'");
    ASSERT_EQ(value("select concat(status,'|',starttime,'|',endtime,'|',0e0+delaytime) from rentproduct where id='R1'"),
              "1|" + stamp(now) + "|" + stamp(noon) + "|2")
        << s(messages.join(u'\n'));
    EXPECT_EQ(lines("salesorderdetail", order), "2|NGT|150000|10|30000|270000");

    // an hour before noon it still runs; half an hour after, it waits
    now = QDateTime(noon.date(), QTime(11, 0));
    calculate(w);
    EXPECT_EQ(value("select status from rentproduct where id='R1'"), "1");
    now = QDateTime(noon.date(), QTime(12, 30));
    calculate(w);
    EXPECT_EQ(value("select status from rentproduct where id='R1'"), "2");
    EXPECT_EQ(lines("salesorderdetail", order), "2|NGT|150000|10|30000|270000");

    ASSERT_TRUE(clickrow(w->gridproduct, Q("R1")));
    activate(w->gridproduct);
    w->gridproduct->setFocus();
    messages.clear();
    key(w, Qt::Key_F7);
    ASSERT_EQ(w->ttabwidget1->currentWidget(), w->tabpayment) << s(messages.join(u'\n'));
    tfrmsalestransfo *pw = w->paymentwindow;
    kit::SqlQuery *h = pw->module().sqlsales;
    ASSERT_TRUE(h->editing());
    const std::string invoice = s(h->fieldByName(Q("salesid"))->asString());
    kit::DbGrid *pay = pw->wgridpayments;
    const int row = std::max(0, pay->dataSet()->currentDisplayRow());
    ASSERT_TRUE(typecell(pay, row, "paymenttype", Q("1")));
    ASSERT_TRUE(typecell(pay, row, "debit", Q("270000")));
    activate(pw);
    pw->setFocus();
    key(pw, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(lines("salesdetail", invoice), "2|NGT|150000|10|30000|270000");
    EXPECT_EQ(value("select concat(rentid,'|',starttime,'|',endtime,'|',0e0+delaytime,'|',0e0+remainingtime) from "
                    "rentproducttrans where id='" + order + "'"),
              "R1|" + stamp(QDateTime(d, QTime(22, 0))) + "|" + stamp(noon) + "|2|0");
    {
        ztest::RawConnection raw(db.toStdString());
        EXPECT_TRUE(ztest::balancedentry(raw, invoice));
    }
    EXPECT_EQ(value("select 0e0+sum(debit) from journaltrans where jtid='" + invoice + "' and accountid='11.001'"),
              "270000");
    EXPECT_EQ(value("select 0e0+sum(credit)-sum(debit) from journaltrans where jtid='" + invoice +
                    "' and accountid like '41.%'"),
              "270000");
}

// Room 1 reserved from 14:00 three days on to noon two days later; other
// spans typed over it: one starting inside it, one enclosing it and one
// starting on its last second are refused with the reservation's message
// and nothing saved; one starting an hour after its end is saved.
TEST_F(RentalClockWalk, AReservationTypedOverAnotherIsRefusedWhereverTheyMeet)
{
    const QDate d = monthend();
    now = QDateTime(d, QTime(22, 0));
    start();
    auto *w = openmenu<tfrmrenttransfo>("rent|renttrans");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    ASSERT_TRUE(pick(w->wgroup, "ROOM"));
    activate(w);
    w->ttabwidget1->setCurrentWidget(w->tabreserv);
    auto reserve = [&](const QDateTime &from, const QDateTime &to) {
        activate(w->btnreservnew);
        QTest::mouseClick(w->btnreservnew, Qt::LeftButton);
        QApplication::processEvents();
        w->wrentid->setFocus();
        QTest::keyClicks(w->wrentid, Q("R1"));
        typetab(w, w->wrcustomer, "C0002");
        typedatetime(w, w->wfrom, from);
        typedatetime(w, w->wto, to);
        messages.clear();
        activate(w->btnreservsave);
        QTest::mouseClick(w->btnreservsave, Qt::LeftButton);
        QApplication::processEvents();
    };
    const std::string spans = "select group_concat(concat(fordate,' ',fortime,'-',todate,' ',totime) order by id) "
                              "from productrentreserv";
    const QDateTime from(d.addDays(3), QTime(14, 0)), to(d.addDays(5), QTime(12, 0));
    reserve(from, to);
    ASSERT_EQ(value(spans), stamp(from) + "-" + stamp(to)) << s(messages.join(u'\n'));
    const QString taken = getstr(QStringLiteral("str_reservedtime"));
    struct tcase {
        const char *what;
        QDateTime from, to;
    };
    for (const tcase &c : {tcase{"starts inside", QDateTime(d.addDays(4), QTime(14, 0)), QDateTime(d.addDays(6), QTime(12, 0))},
                           tcase{"encloses", QDateTime(d.addDays(2), QTime(14, 0)), QDateTime(d.addDays(6), QTime(12, 0))},
                           tcase{"starts on its end", to, QDateTime(d.addDays(6), QTime(12, 0))},
                           tcase{"ends on its start", QDateTime(d.addDays(1), QTime(14, 0)), from}}) {
        SCOPED_TRACE(c.what);
        reserve(c.from, c.to);
        EXPECT_EQ(s(messages.join(u'|')), s(taken));
        EXPECT_EQ(value(spans), stamp(from) + "-" + stamp(to));
    }
    const QDateTime after(d.addDays(5), QTime(13, 0)), afterend(d.addDays(6), QTime(12, 0));
    reserve(after, afterend);
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(value(spans), stamp(from) + "-" + stamp(to) + "," + stamp(after) + "-" + stamp(afterend));
}

// A clerk of the desk who may neither edit, cancel nor move a running rent,
// nor start a second rent for a customer, nor change a price: Pool 1 rented
// by the owner for Toko Makmur; the clerk's F2, F4 and F5 on it are each
// refused with "access denied" and the rent stays as it was; his F1 on
// Pool 2 for the same customer shows the price he may not type over, and
// OK is refused while the customer has a table; Escape then starts nothing
// and gives the order number back.
TEST_F(RentalClockWalk, AClerkWithoutTheDesksRightsChangesNoRunningRentAndStartsNoSecond)
{
    now = QDateTime::currentDateTime();
    start();
    auto *w = openmenu<tfrmrenttransfo>("rent|renttrans");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    ASSERT_TRUE(pick(w->wgroup, "POOL"));
    tfrmstartrentfo *sd = w->frmstartrentfo;
    indialog(w, sd, "P1", [&] {
        customerandsalesman(sd);
        typetab(sd, sd->wdelay, "2");
        sd->wmemo->setFocus();
        QTest::keyClick(sd->wmemo, Qt::Key_Return);
    }, Qt::Key_F1);
    const std::string rent = "select concat(r.status,'|',r.customerid,'|',r.salesid,'|',0e0+d.salesqty,'|',"
                             "0e0+d.netamount) from rentproduct r join salesorderdetail d on d.salesid=r.salesid "
                             "where r.id='P1'";
    const std::string before = value(rent);
    ASSERT_EQ(before.substr(0, 8), "1|C0002|") << s(messages.join(u'\n'));

    const QString clerk = QStringLiteral("rcl") + QString::number(::getpid()), pw = QStringLiteral("desk 7");
    const QString no = QStringLiteral("False"), yes = QStringLiteral("True");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw,
                           {{QStringLiteral("057006"), no}, {QStringLiteral("057007"), no},
                            {QStringLiteral("057011"), no}, {QStringLiteral("057009"), no},
                            {QStringLiteral("053013"), yes}});
    ASSERT_TRUE(relogin(clerk, pw)) << s(messages.join(u'\n'));
    w = openmenu<tfrmrenttransfo>("rent|renttrans");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    ASSERT_TRUE(pick(w->wgroup, "POOL"));
    sd = w->frmstartrentfo;
    const QString denied = getstr(QStringLiteral("str_accessdenied"));
    for (const Qt::Key k : {Qt::Key_F2, Qt::Key_F4, Qt::Key_F5}) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(clickrow(w->gridproduct, Q("P1")));
        activate(w->gridproduct);
        w->gridproduct->setFocus();
        messages.clear();
        answer = QMessageBox::Yes; // a question would be answered Yes
        key(w, k);
        EXPECT_EQ(s(messages.join(u'|')), s(denied));
        EXPECT_FALSE(sd->isVisible());
        EXPECT_EQ(value(rent), before);
    }
    EXPECT_EQ(value("select count(*) from logtransactions where fromtransaction=29"), "0");

    const std::string counter = "select salesorderidno from division where id='HO'";
    const std::string drawn = value(counter);
    bool priceshut = false, stayed = false;
    QString refused;
    indialog(w, sd, "P2", [&] {
        customerandsalesman(sd);
        typetab(sd, sd->wdelay, "1");
        priceshut = sd->wprice->isReadOnly();
        messages.clear();
        sd->wmemo->setFocus();
        QTest::keyClick(sd->wmemo, Qt::Key_Return);
        refused = messages.join(u'|');
        stayed = sd->isVisible();
        QWidget *at = QApplication::focusWidget();
        QTest::keyClick(at ? at : sd, Qt::Key_Escape);
        QApplication::processEvents();
    }, Qt::Key_F1);
    EXPECT_TRUE(priceshut) << "the clerk may type over the price";
    EXPECT_EQ(s(refused), s(getstr(QStringLiteral("str_customerrentused"))));
    EXPECT_TRUE(stayed) << "OK refused closed the dialog";
    EXPECT_EQ(value("select concat(status,'|',customerid) from rentproduct where id='P2'"), "0|");
    EXPECT_EQ(value("select count(*) from salesorder"), "1");
    EXPECT_EQ(value(counter), drawn) << "the number drawn for the refused start is not given back";
}

// Room 1 reserved for Toko Makmur from 14:00 for two nights with 100,000
// down in cash: the reservation's entry takes the cash in against the
// customer's down payments (11.001 debit, 21.003 credit). At 14:05 the
// reservation is started by F10: the start dialog comes preset with its
// customer, two nights and the 100,000; the rent ends at noon two days on;
// its order bills 2 x 150,000 with the 100,000 as its down payment, and
// under the order's number the reservation's advance goes back (21.003
// debit, 11.001 credit) beside the order's own; the reservation is done.
// Checked out and the 200,000 left paid in cash on a row of its own, the
// invoice uses the 100,000 down and posts 300,000 of sales: over the three
// numbers' entries the cash holds 300,000 and the customer's advances nothing.
TEST_F(RentalClockWalk, AReservationWithADownPaymentIsStartedByF10AndItsAdvanceCountedOnce)
{
    const QDate d = monthend();
    now = QDateTime(d, QTime(10, 0));
    start();
    auto *w = openmenu<tfrmrenttransfo>("rent|renttrans");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    ASSERT_TRUE(pick(w->wgroup, "ROOM"));
    activate(w);
    w->ttabwidget1->setCurrentWidget(w->tabreserv);
    activate(w->btnreservnew);
    QTest::mouseClick(w->btnreservnew, Qt::LeftButton);
    QApplication::processEvents();
    w->wrentid->setFocus();
    QTest::keyClicks(w->wrentid, Q("R1"));
    typetab(w, w->wrcustomer, "C0002");
    const QDateTime from(d, QTime(14, 0)), to(d.addDays(2), QTime(14, 0));
    typedatetime(w, w->wfrom, from);
    typedatetime(w, w->wto, to);
    typetab(w, w->wrdp, "100000");
    ASSERT_TRUE(pick(w->wrpaymentid, "1"));
    messages.clear();
    activate(w->btnreservsave);
    QTest::mouseClick(w->btnreservsave, Qt::LeftButton);
    QApplication::processEvents();
    const std::string reservation = value("select id from productrentreserv");
    const std::string dpjournal = value("select journalid from productrentreserv");
    ASSERT_FALSE(dpjournal.empty()) << s(messages.join(u'\n'));
    const std::string entry = "select group_concat(concat(accountid,':',0e0+debit,':',0e0+credit) order by accountid,"
                              "debit) from journaltrans where jtid=";
    EXPECT_EQ(value(entry + "'" + dpjournal + "'"), "11.001:100000:0,21.003:0:100000");

    // the customer comes at 14:05: F10 on the reservation
    now = QDateTime(d, QTime(14, 5));
    tfrmstartrentfo *sd = w->frmstartrentfo;
    bool shown = false;
    QObject looking534; // no more looking once this step is over
    whenup(looking534, [&] {
        shown = sd->isVisible();
        activate(sd);
        EXPECT_EQ(s(sd->wcustomerid->text()), "C0002");
        EXPECT_EQ(sd->wdelay->value(), 2);
        EXPECT_EQ(sd->wremain->value(), 0);
        EXPECT_EQ(sd->wdp->value(), 100000);
        sd->wmemo->setFocus();
        QTest::keyClick(sd->wmemo, Qt::Key_Return);
    }, [&]() -> QWidget * { return sd; });
    ASSERT_TRUE(clickrow(w->gridreserv, Q("R1")));
    activate(w->gridreserv);
    w->gridreserv->setFocus();
    key(w, Qt::Key_F10);
    EXPECT_TRUE(shown) << "F10 shows no start dialog";
    EXPECT_FALSE(sd->isVisible());
    const std::string order = value("select salesid from rentproduct where id='R1'");
    const QDateTime noon(d.addDays(2), QTime(12, 0));
    ASSERT_EQ(value("select concat(status,'|',customerid,'|',starttime,'|',endtime) from rentproduct where id='R1'"),
              "1|C0002|" + stamp(now) + "|" + stamp(noon))
        << s(messages.join(u'\n'));
    EXPECT_EQ(lines("salesorderdetail", order), "2|NGT|150000|0|0|300000");
    EXPECT_EQ(value("select 0e0+sum(debit) from salesorderpayments where salesid='" + order + "'"), "100000");
    // under the order's number its own down payment (cash in against the
    // customer's advances) and the reservation's taken back: nought on both
    EXPECT_EQ(value(entry + "'" + order + "'"), "11.001:0:100000,11.001:100000:0,21.003:0:100000,21.003:100000:0");
    EXPECT_EQ(value("select done from productrentreserv where id=" + reservation), "1");

    // checked out after noon, the rest paid in cash
    now = QDateTime(noon.date(), QTime(12, 30));
    w->ttabwidget1->setCurrentWidget(w->tabtrans);
    ASSERT_TRUE(clickrow(w->gridproduct, Q("R1")));
    activate(w->gridproduct);
    w->gridproduct->setFocus();
    messages.clear();
    key(w, Qt::Key_F7);
    ASSERT_EQ(w->ttabwidget1->currentWidget(), w->tabpayment) << s(messages.join(u'\n'));
    tfrmsalestransfo *pw = w->paymentwindow;
    kit::SqlQuery *h = pw->module().sqlsales;
    ASSERT_TRUE(h->editing());
    const std::string invoice = s(h->fieldByName(Q("salesid"))->asString());
    kit::DbGrid *pay = pw->wgridpayments;
    std::cout << "payment rows taken over: " << s(gridrows(pay)) << std::endl;
    // the rest on a new row, taken by Down below the last
    ASSERT_TRUE(clickcell(pay, 0));
    QTest::keyClick(pay, Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_EQ(pay->model()->rowCount(), 2) << s(messages.join(u'\n'));
    const int row = std::max(0, pay->dataSet()->currentDisplayRow());
    ASSERT_TRUE(typecell(pay, row, "paymenttype", Q("1")));
    ASSERT_TRUE(typecell(pay, row, "debit", Q("200000")));
    activate(pw);
    pw->setFocus();
    key(pw, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(lines("salesdetail", invoice), "2|NGT|150000|0|0|300000");
    EXPECT_EQ(value("select 0e0+sum(debit) from salespayments where salesid='" + invoice + "'"), "300000");
    EXPECT_EQ(value("select paidinfull from sales where salesid='" + invoice + "'"), "1");
    const std::string posted = value(entry + "'" + invoice + "'");
    std::cout << "invoice " << invoice << " journal: " << posted << "\n";
    {
        ztest::RawConnection raw(db.toStdString());
        EXPECT_TRUE(ztest::balancedentry(raw, invoice));
    }
    const std::string all = "'" + dpjournal + "','" + order + "','" + invoice + "'";
    EXPECT_EQ(value("select 0e0+sum(debit)-sum(credit) from journaltrans where accountid='11.001' and jtid in (" + all +
                    ")"),
              "300000")
        << posted;
    EXPECT_EQ(value("select 0e0+sum(debit)-sum(credit) from journaltrans where accountid='21.003' and jtid in (" + all +
                    ")"),
              "0")
        << posted;
    EXPECT_EQ(value("select 0e0+sum(credit)-sum(debit) from journaltrans where accountid like '41.%' and jtid='" +
                    invoice + "'"),
              "300000")
        << posted;
}

// Pool 1 for two hours with 50,000 down in cash: the order's entry takes
// the cash in against the customer's advances. Edited (F2) to three hours
// and 80,000 down, the order bills 3 x 60,000 and its entry holds 80,000
// each way; cancelled (F4, answered Yes), the order and its entry are gone,
// the table is free and the cancel is logged after the edit.
TEST_F(RentalClockWalk, ARentsDownPaymentEditedThenTheRentCancelledLeavesNoEntry)
{
    now = QDateTime(monthend(), QTime(23, 40));
    start();
    auto *w = openmenu<tfrmrenttransfo>("rent|renttrans");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    ASSERT_TRUE(pick(w->wgroup, "POOL"));
    tfrmstartrentfo *sd = w->frmstartrentfo;
    indialog(w, sd, "P1", [&] {
        customerandsalesman(sd);
        typetab(sd, sd->wdelay, "2");
        EXPECT_TRUE(pick(sd->wpaymentid, "1"));
        typetab(sd, sd->wdp, "50000");
        sd->wmemo->setFocus();
        QTest::keyClick(sd->wmemo, Qt::Key_Return);
    }, Qt::Key_F1);
    const std::string order = value("select salesid from rentproduct where id='P1'");
    ASSERT_FALSE(order.empty()) << s(messages.join(u'\n'));
    const std::string entry = "select group_concat(concat(accountid,':',0e0+debit,':',0e0+credit) order by accountid) "
                              "from journaltrans where jtid='" + order + "'";
    EXPECT_EQ(lines("salesorderdetail", order), "2|JAM|60000|0|0|120000");
    EXPECT_EQ(value("select 0e0+sum(debit) from salesorderpayments where salesid='" + order + "'"), "50000");
    EXPECT_EQ(value(entry), "11.001:50000:0,21.003:0:50000");

    now = now.addSecs(1800); // past midnight
    indialog(w, sd, "P1", [&] {
        EXPECT_EQ(sd->wdelay->value(), 2);
        EXPECT_EQ(sd->wdp->value(), 50000);
        typetab(sd, sd->wdelay, "3");
        typetab(sd, sd->wdp, "80000");
        EXPECT_EQ(s(sd->wsubtotal->text()), "180000.00");
        activate(sd->btnok);
        QTest::mouseClick(sd->btnok, Qt::LeftButton);
    }, Qt::Key_F2);
    EXPECT_EQ(value("select concat(0e0+downpayment,'|',endtime) from rentproduct where id='P1'"),
              "80000|" + stamp(QDateTime(monthend().addDays(1), QTime(2, 40))))
        << s(messages.join(u'\n'));
    EXPECT_EQ(lines("salesorderdetail", order), "3|JAM|60000|0|0|180000");
    EXPECT_EQ(value("select 0e0+sum(debit) from salesorderpayments where salesid='" + order + "'"), "80000");
    EXPECT_EQ(value(entry), "11.001:80000:0,21.003:0:80000");

    ASSERT_TRUE(clickrow(w->gridproduct, Q("P1")));
    activate(w->gridproduct);
    w->gridproduct->setFocus();
    messages.clear();
    answer = QMessageBox::Yes;
    key(w, Qt::Key_F4);
    EXPECT_EQ(value("select concat(status,'|',customerid,'|',0e0+downpayment) from rentproduct where id='P1'"), "0||0")
        << s(messages.join(u'\n'));
    EXPECT_EQ(value("select count(*) from salesorder where salesid='" + order + "'"), "0");
    EXPECT_EQ(value("select count(*) from salesorderpayments where salesid='" + order + "'"), "0");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + order + "'"), "0");
    EXPECT_EQ(value("select group_concat(left(summary,locate(' ',summary)-1) order by id) from logtransactions where "
                    "fromtransaction=29"),
              "EDIT,DELETE");
}

// Boxes emptied by the keys (Ctrl+A, Delete, Tab): each number box of the
// start dialog, the reservation's down payment and the move dialog's price
// keeps the number it held without a word; an emptied customer refuses OK
// naming it not found, the dialog open. The customer typed again prices the
// rent anew; the rent then started holds the numbers typed: two hours at
// 60,000 less 10 %, 20,000 down.
TEST_F(RentalClockWalk, AnEmptiedBoxKeepsItsNumberAndAnEmptiedCustomerRefusesOk)
{
    now = QDateTime(monthend(), QTime(20, 0));
    start();
    auto *w = openmenu<tfrmrenttransfo>("rent|renttrans");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    ASSERT_TRUE(pick(w->wgroup, "POOL"));
    auto empty = [&](QWidget *window, QWidget *box) {
        activate(box);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        key(window, Qt::Key_Tab);
    };
    auto emptied = [&](QWidget *window, kit::NumberBox *box) {
        SCOPED_TRACE(s(box->objectName()));
        const double before = box->value();
        messages.clear();
        empty(window, box);
        EXPECT_EQ(box->value(), before);
        EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    };
    tfrmstartrentfo *sd = w->frmstartrentfo;
    QString refused;
    bool stayed = false;
    indialog(w, sd, "P1", [&] {
        customerandsalesman(sd);
        typetab(sd, sd->wdelay, "2");
        typetab(sd, sd->wpercentdisc, "10");
        EXPECT_TRUE(pick(sd->wpaymentid, "1"));
        typetab(sd, sd->wdp, "20000");
        for (kit::NumberBox *b : {sd->wdelay, sd->wremain, sd->wprice, sd->wvaluedisc, sd->wtotdisc, sd->wdp, sd->wperson})
            emptied(sd, b);
        EXPECT_EQ(s(sd->wsubtotal->text()), "108000.00");
        empty(sd, sd->wcustomerid);
        messages.clear();
        sd->wmemo->setFocus();
        QTest::keyClick(sd->wmemo, Qt::Key_Return);
        refused = messages.join(u'|');
        stayed = sd->isVisible();
        // the customer typed again prices the rent anew for him: the
        // product's own discount, none, until 10 % is typed again
        typetab(sd, sd->wcustomerid, "C0002");
        EXPECT_EQ(s(sd->wsubtotal->text()), "120000.00");
        typetab(sd, sd->wpercentdisc, "10");
        sd->wmemo->setFocus();
        QTest::keyClick(sd->wmemo, Qt::Key_Return);
    }, Qt::Key_F1);
    EXPECT_EQ(s(refused), s(getstr(QStringLiteral("str_notfound"))));
    EXPECT_TRUE(stayed) << "OK with no customer closed the dialog";
    const std::string order = value("select salesid from rentproduct where id='P1'");
    ASSERT_EQ(value("select concat(status,'|',customerid,'|',0e0+downpayment,'|',person) from rentproduct where id='P1'"),
              "1|C0002|20000|1")
        << s(messages.join(u'\n'));
    EXPECT_EQ(lines("salesorderdetail", order), "2|JAM|60000|10|12000|108000");

    // the reservation's down payment
    activate(w);
    w->ttabwidget1->setCurrentWidget(w->tabreserv);
    activate(w->btnreservnew);
    QTest::mouseClick(w->btnreservnew, Qt::LeftButton);
    QApplication::processEvents();
    typetab(w, w->wrdp, "30000");
    emptied(w, w->wrdp);
    EXPECT_EQ(w->wrdp->value(), 30000);

    // the move dialog's price, then Escape: the rent stays
    w->ttabwidget1->setCurrentWidget(w->tabtrans);
    tfrmmoverentfo *md = nullptr;
    QObject looking750; // no more looking once this step is over
    whenup(looking750, [&] {
        md = w->frmmoverentfo;
        ASSERT_NE(md, nullptr);
        activate(md);
        EXPECT_TRUE(pick(md->wproductid2, "P3"));
        emptied(md, md->wprice);
        EXPECT_EQ(md->wprice->value(), 90000);
        activate(md->btncancel);
        QTest::mouseClick(md->btncancel, Qt::LeftButton);
    }, [&]() -> QWidget * { return w->frmmoverentfo; });
    ASSERT_TRUE(clickrow(w->gridproduct, Q("P1")));
    activate(w->gridproduct);
    w->gridproduct->setFocus();
    key(w, Qt::Key_F5);
    ASSERT_NE(md, nullptr);
    EXPECT_FALSE(md->isVisible());
    EXPECT_EQ(value("select concat(status,'|',salesid) from rentproduct where id='P1'"), "1|" + order);
    EXPECT_EQ(lines("salesorderdetail", order), "2|JAM|60000|10|12000|108000");
}

// Pool 1 booked from 20:00 for two hours at 60,000 and moved (F5) at 22:10
// to the VIP table at 90,000, its end passed before the desk paused it: the
// order bills the two hours booked, 120,000, and nothing on the VIP table,
// which takes the rent with no time left, to be paused at the next count.
TEST_F(RentalClockWalk, ABookedRentMovedAfterItsEndBillsItsBookedTimeOnly)
{
    now = QDateTime(monthend(), QTime(20, 0));
    start();
    auto *w = openmenu<tfrmrenttransfo>("rent|renttrans");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    ASSERT_TRUE(pick(w->wgroup, "POOL"));
    tfrmstartrentfo *sd = w->frmstartrentfo;
    indialog(w, sd, "P1", [&] {
        customerandsalesman(sd);
        typetab(sd, sd->wdelay, "2");
        sd->wmemo->setFocus();
        QTest::keyClick(sd->wmemo, Qt::Key_Return);
    }, Qt::Key_F1);
    const std::string order = value("select salesid from rentproduct where id='P1'");
    ASSERT_EQ(lines("salesorderdetail", order), "2|JAM|60000|0|0|120000") << s(messages.join(u'\n'));

    now = QDateTime(monthend(), QTime(22, 10));
    tfrmmoverentfo *md = nullptr;
    QObject looking793; // no more looking once this step is over
    whenup(looking793, [&] {
        md = w->frmmoverentfo;
        ASSERT_NE(md, nullptr);
        activate(md);
        EXPECT_TRUE(pick(md->wproductid2, "P3"));
        EXPECT_EQ(md->wprice->value(), 90000);
        activate(md->btnok);
        QTest::mouseClick(md->btnok, Qt::LeftButton);
    }, [&]() -> QWidget * { return w->frmmoverentfo; });
    ASSERT_TRUE(clickrow(w->gridproduct, Q("P1")));
    activate(w->gridproduct);
    w->gridproduct->setFocus();
    key(w, Qt::Key_F5);
    ASSERT_NE(md, nullptr);
    EXPECT_FALSE(md->isVisible());
    EXPECT_EQ(value("select group_concat(concat(id,':',status,':',salesid) order by id) from rentproduct where "
                    "groupid='POOL'"),
              "P1:0:,P2:0:,P3:1:" + order)
        << s(messages.join(u'\n'));
    EXPECT_EQ(lines("salesorderdetail", order), "2|JAM|60000|0|0|120000");
    EXPECT_EQ(value("select memo from salesorderdetail where salesid='" + order + "'"),
              "Start: " + stamp(QDateTime(monthend(), QTime(20, 0))) + " End: " +
                  stamp(QDateTime(monthend(), QTime(22, 0))));
    calculate(w);
    EXPECT_EQ(value("select status from rentproduct where id='P3'"), "2");
    EXPECT_EQ(lines("salesorderdetail", order), "2|JAM|60000|0|0|120000");
}

} // namespace
