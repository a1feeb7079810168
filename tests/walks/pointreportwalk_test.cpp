// The point report through the program: its filters typed by keys from the
// main menu (the as-of day, the customers or their groups, a condition on
// the balance), processed, and the balances it lists set against what a
// query of our own over the points reads for the same day and filters.
#include "app/langtexts.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "reports/reportframe.h"
#include "tests/walks/programwalk.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class PointReportWalk : public ztest::ProgramWalk {
protected:
    // The report's rows as "customer:balance", in its order.
    static std::string listed(treportframefo *w)
    {
        kit::SqlQuery *q = w->mainquery();
        std::string out;
        for (q->first(); q->active() && !q->eof(); q->next())
            out += (out.empty() ? "" : " ") + s(q->fieldByName(Q("customer"))->asString()) + ":" +
                   s(QString::number(q->fieldByName(Q("balance"))->asFloat()));
        return out;
    }
    // The balances of our own query: the points up to the end of `day`,
    // per customer, those `having` keeps, largest first.
    std::string own(const QDate &day, const std::string &customers, const std::string &having)
    {
        return value("select ifnull(group_concat(concat(customer,':',0e0+b) order by b desc, customer separator ' '),'') "
                     "from (select customer,sum(qtyin-qtyout) b from salespoint where date(transdate)<='" +
                     s(day.toString(Q("yyyy-MM-dd"))) + "'" + customers + " group by customer having " + having +
                     ") t");
    }
};

// Points of the three customers: the shop's cash customer earned 40 ten
// days ago and redeemed 15 of them (25 left) and earns 7 more half a minute
// after midnight; the wholesaler earned 12.5 three days ago and 30 more due
// tomorrow; the hotel earned 5 five days ago
// and a return took 8 back two days ago (-3).
TEST_F(PointReportWalk, TheBalancesListedAreWhatThePointsComeToOnTheDayForTheCustomersAndTheCondition)
{
    exec("insert into salespoint (transdate,salesid,salesidref,customer,qtyin,qtyout) values "
         "(now() - interval 10 day,'PT-1','PT-1','C0001',40,15),"
         "(now() - interval 3 day,'PT-2','PT-2','C0002',12.5,0),"
         "(now() + interval 1 day,'PT-3','PT-3','C0002',30,0),"
         "(now() - interval 5 day,'PT-4','PT-4','C0003',5,0),"
         "(now() - interval 2 day,'RT-1','PT-4','C0003',0,8),"
         "(curdate() + interval 1 day + interval 30 second,'PT-5','PT-5','C0001',7,0)");
    start();
    auto *w = openmenu<treportframefo>("sales|reports|repcustomerpoint");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    ASSERT_EQ(std::string(w->def().classname), "trepcustomerpointfo");
    QLineEdit *customers = w->listedit(treportfilter::customer);
    ASSERT_NE(customers, nullptr);
    QComboBox *op = w->operatorlist(reports::ck_total);
    ASSERT_NE(op, nullptr);
    const QDate today = QDate::currentDate();
    struct tcase {
        const char *what;
        int daysback;           // the as-of day
        const char *customer;   // typed into the customer box
        const char *op, *value; // the condition picked and typed ("" for none)
        std::string ownwhere, ownhaving;
        const char *want;       // worked by hand
    };
    const tcase cases[] = {
        {"every positive balance, largest first", 0, "", "", "", "", "b>0", "C0001:25 C0002:12.5"},
        {"returns took back more than was earned", 0, "", "<", "0", "", "b<0", "C0003:-3"},
        {"twelve and a half or more", 0, "", ">=", "12.5", "", "b>=12.5", "C0001:25 C0002:12.5"},
        {"two customers, each still positive", 0, "C0002;C0003", "", "", " and customer in ('C0002','C0003')", "b>0",
         "C0002:12.5"},
        {"a group typed in small letters", 0, "group=GENERAL", "", "", " and customer in ('C0001','C0003')", "b>0",
         "C0001:25"},
        {"four days ago: the return not yet there", 4, "", "", "", "", "b>0", "C0001:25 C0003:5"},
        {"eleven days ago: nothing yet", 11, "", "", "", "", "b>0", ""},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.what);
        const QDate day = today.addDays(-c.daysback);
        typedatetime(w, w->wdate, QDateTime(day, QTime(12, 0)));
        type(customers, Q(c.customer));
        if (!*c.customer)
            QTest::keyClick(customers, Qt::Key_Delete); // what it held emptied
        key(w, Qt::Key_Tab);
        ASSERT_EQ(s(customers->text()), c.customer);
        // the operator picked by Home and Down on the closed list
        activate(op);
        op->setFocus();
        QTest::keyClick(op, Qt::Key_Home);
        for (int i = 0; i < op->count() && *c.op && op->currentData().toString() != Q(c.op); ++i)
            QTest::keyClick(op, Qt::Key_Down);
        QApplication::processEvents();
        ASSERT_EQ(s(op->currentData().toString()), c.op) << s(op->currentText());
        if (*c.op) {
            type(w->valueedit(reports::ck_total), Q(c.value));
            key(w, Qt::Key_Tab);
        }
        messages.clear();
        const QString printed = printtopdf(w->btnprocess, Q("walk-pointreport"));
        EXPECT_EQ(listed(w), c.want) << s(messages.join(u'\n'));
        EXPECT_EQ(listed(w), own(day, c.ownwhere, c.ownhaving));
        for (const char *id : {"C0001", "C0002", "C0003"})
            EXPECT_EQ(printed.contains(Q(id)), std::string(c.want).find(id) != std::string::npos) << id;
    }
}

} // namespace
