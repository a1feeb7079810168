// The rental reports through the program: the rent item status report and
// the rental transaction report opened from the main menu, their filters
// typed and ticked by keys, processed, and the items and rents each lists
// per item group set against the rows worked out by hand.
#include "app/langtexts.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "reports/reportframe.h"
#include "tests/walks/programwalk.h"

#include <QLineEdit>
#include <QListWidget>

#include <algorithm>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class RentalReportWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        billiardtables();
        exec("insert into rentproductgroup (id,name,limitstart,limitend,mainunit,remainingunit,roundmethod,multiplier,"
             "minimumdelay,defcheckoutstatus) values ('KAR','Karaoke','00:00:00','23:59:59',1,0,0,1,0,2)");
        exec("insert into rentproduct (id,name,groupid,status,productid,productmainunit,productremainingunit,"
             "customerid,salesmanid,salesid,unlimited,usercreate) values ('R1','Room 1','KAR',2,'SV-TBL','HOUR','HOUR',"
             "'C0002','S001','',0,'clerk1')");
        exec("update rentproduct set status=1,customerid='C0001',salesmanid='S001',usercreate='clerk2' where id='T1'");
        exec("update rentproduct set usercreate='clerk1' where id='T2'");
    }
    treportframefo *report(const char *path, const char *classname)
    {
        openmenu<treportframefo>(path);
        for (treportframefo *r : main->findChildren<treportframefo *>())
            if (std::string(r->def().classname) == classname)
                return r;
        return nullptr;
    }
    // The rows a printout lists per item group, "group:row,row group:row":
    // a line led by a group's id starts its group, one led by a row's id
    // (of `rows`) is a row of it.
    static std::string listed(const QString &printed, std::initializer_list<const char *> rows)
    {
        std::string out, group;
        for (const QString &line : printed.split(u'\n')) {
            const std::string first = s(line.section(u' ', 0, 0).trimmed());
            if (first == "BIL" || first == "KAR")
                out += std::string(out.empty() ? "" : " ") + first + ":";
            else if (std::find_if(rows.begin(), rows.end(), [&](const char *r) { return first == r; }) != rows.end())
                out += std::string(out.back() == ':' ? "" : ",") + first;
        }
        return out;
    }
    // The filters typed over what the boxes held (emptied by Delete), each
    // box left by Tab.
    void filters(treportframefo *w, const char *customer, const char *salesman, const char *usercreate)
    {
        const std::pair<treportfilter, const char *> boxes[] = {
            {treportfilter::customer, customer}, {treportfilter::salesman, salesman},
            {treportfilter::usercreate, usercreate}};
        for (const auto &[f, text] : boxes) {
            QLineEdit *e = w->listedit(f);
            type(e, Q(text));
            if (!*text)
                QTest::keyClick(e, Qt::Key_Delete);
            key(w, Qt::Key_Tab);
            EXPECT_EQ(s(e->text()), text);
        }
    }
};

// Billiard: table 1 in use by the cash customer (salesman S001), table 2
// free; karaoke: room 1 paused for the wholesaler (S001). Every state
// ticked or none: every item, by id. The customer groups in small letters,
// the two customers, the salesman, the clerk who made them, and the state
// "in use" alone each keep what they name; an id matching nothing keeps
// nothing.
TEST_F(RentalReportWalk, TheItemStatusReportListsTheItemsOfEachGroupThatTheFiltersAndTheTickedStatesKeep)
{
    start();
    treportframefo *w = report("rent|reports|repstatusproduct", "treprentalproductfo");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    ASSERT_NE(w->wticklist, nullptr);
    ASSERT_GE(w->wticklist->count(), 3);
    for (int i = 0; i < w->wticklist->count(); ++i)
        EXPECT_EQ(w->wticklist->item(i)->checkState(), Qt::Checked) << i;
    // a state's row clicked and Space: ticked or not
    auto tick = [&](int row, bool on) {
        QListWidgetItem *it = w->wticklist->item(row);
        if ((it->checkState() == Qt::Checked) == on)
            return;
        w->wticklist->scrollToItem(it);
        QTest::mouseClick(w->wticklist->viewport(), Qt::LeftButton, {}, w->wticklist->visualItemRect(it).center());
        QTest::keyClick(w->wticklist, Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_EQ(it->checkState() == Qt::Checked, on) << row;
    };
    struct tcase {
        const char *what, *customer, *salesman, *usercreate;
        int onlystate; // -1: every state ticked, -2: none, else that state alone
        const char *want;
    };
    const tcase cases[] = {
        {"nothing left out", "", "", "", -1, "BIL:T1,T2 KAR:R1"},
        {"no state ticked is every state", "", "", "", -2, "BIL:T1,T2 KAR:R1"},
        {"two customer groups in small letters", "group=GENERAL;WHOLESALE", "", "", -1, "BIL:T1 KAR:R1"},
        {"two customers", "C0001;C0002", "", "", -1, "BIL:T1 KAR:R1"},
        {"one customer", "C0002", "", "", -1, "BIL: KAR:R1"},
        {"the salesman", "", "S001", "", -1, "BIL:T1 KAR:R1"},
        {"the clerk who made them", "", "", "clerk1", -1, "BIL:T2 KAR:R1"},
        {"in use alone", "", "", "", 1, "BIL:T1 KAR:"},
        {"a customer that is none", "C9999", "", "", -1, "BIL: KAR:"},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.what);
        filters(w, c.customer, c.salesman, c.usercreate);
        for (int i = 0; i < w->wticklist->count(); ++i)
            tick(i, c.onlystate == -1 || c.onlystate == i);
        messages.clear();
        const QString printed = printtopdf(w->btnprocess, Q("walk-rentalproduct"));
        EXPECT_EQ(listed(printed, {"T1", "T2", "R1"}), c.want) << s(messages.join(u'\n'));
    }
}

// Four rents of the billiard tables and the room: one started the day
// before yesterday at 23:59:59 and ended yesterday, one yesterday at
// 00:00:00, one today at 23:59:59, one tomorrow at 00:00:00. From yesterday
// to today at the default times: the two that started in the span, both
// ends included, by their start; the rent that only ended in it is not
// listed. The wholesaler's alone: his one.
TEST_F(RentalReportWalk, TheTransactionReportListsTheRentsThatStartedInTheSpanByTheirStart)
{
    const QDate today = QDate::currentDate();
    auto at = [](const QDate &d, const char *t) { return "'" + s(d.toString(Q("yyyy-MM-dd"))) + " " + t + "'"; };
    exec("insert into rentproducttrans (id,rentid,customerid,salesmanid,starttime,endtime,mainunit,delaytime) values "
         "('RH-1','T1','C0001','S001'," + at(today.addDays(-2), "23:59:59") + "," + at(today.addDays(-1), "01:00:00") +
         ",1,1),('RH-2','T2','C0002','S001'," + at(today.addDays(-1), "00:00:00") + "," +
         at(today.addDays(-1), "02:00:00") + ",1,2),('RH-3','R1','C0003','S002'," + at(today, "23:59:59") + "," +
         at(today.addDays(1), "01:00:00") + ",1,1),('RH-4','T1','C0002','S001'," + at(today.addDays(1), "00:00:00") +
         "," + at(today.addDays(1), "01:00:00") + ",1,1)");
    start();
    treportframefo *w = report("rent|reports|repdetailrenttrans", "treprentaltransactionfo");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    ASSERT_NE(w->wdate1, nullptr);
    EXPECT_EQ(w->wdate1->date(), today);
    EXPECT_EQ(w->wdate2->date(), today);
    typedate(w, w->wdate1, today.addDays(-1));
    messages.clear();
    const QString span = printtopdf(w->btnprocess, Q("walk-rentaltransaction"));
    // (the printout names each rent by its item)
    EXPECT_EQ(listed(span, {"T1", "T2", "R1"}), "BIL:T2 KAR:R1") << s(span) << s(messages.join(u'\n'));
    filters(w, "C0002", "", "");
    const QString theirs = printtopdf(w->btnprocess, Q("walk-rentaltransaction-customer"));
    EXPECT_EQ(listed(theirs, {"T1", "T2", "R1"}), "BIL:T2 KAR:") << s(theirs);
}

} // namespace
