// The customer notes report through the program, as a clerk of the head
// office runs it: the report window opened from the main menu after the
// clerk's own login, its times and customer filter typed by keys,
// processed, and the notes it counts and lists set against the notes
// worked by hand.
#include "app/langtexts.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "reports/reportframe.h"
#include "tests/support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QLineEdit>
#include <QTimeEdit>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class NotesReportWalk : public ztest::ProgramWalk {
protected:
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    // A dataset's rows, the named fields joined by "/", one after another.
    static std::string rows(kit::SqlQuery *q, std::initializer_list<const char *> fields)
    {
        std::string out;
        for (q->first(); q && q->active() && !q->eof(); q->next()) {
            std::string row;
            for (const char *f : fields)
                row += (row.empty() ? "" : "/") + s(q->fieldByName(Q(f))->asString());
            out += (out.empty() ? "" : " ") + row;
        }
        return out;
    }
    QString clerk;
};

// Notes of today: the cash customer called twice with the same words at
// 10:00 and 11:00, the hotel visited at 23:59:59, the wholesaler called;
// a call of the branch; a call tomorrow at midnight. A clerk who may use
// the head office only, his division box left empty: the summary counts
// the head office's calls 3 (the two equal ones twice) and its visit 1,
// the detail lists the equal notes once; the branch and tomorrow are not
// there. The customer filter "group=general" typed in small letters: the
// cash customer's two calls and the hotel's visit. The end time typed as
// 10:30: the first call alone.
TEST_F(NotesReportWalk, TheNotesOfTheDaysAreCountedPerTypeAndListedOnceForTheDivisionsTheClerkMayUse)
{
    exec("insert into customernotes (id,name) values ('CALL','Call'),('VISIT','Visit')");
    exec("insert into customernote (transdate,transtime,division,customerid,customernoteid,notes) values "
         "(curdate(),'10:00:00','HO','C0001','CALL','asked for prices'),"
         "(curdate(),'11:00:00','HO','C0001','CALL','asked for prices'),"
         "(curdate(),'23:59:59','HO','C0003','VISIT','rooms counted'),"
         "(curdate(),'09:00:00','HO','C0002','CALL','order by phone'),"
         "(curdate(),'09:30:00','BR','C0002','CALL','branch call'),"
         "(curdate() + interval 1 day,'00:00:00','HO','C0002','CALL','tomorrow')");
    start();
    clerk = QStringLiteral("nrc") + QString::number(::getpid());
    const QString pw = QStringLiteral("notes 7");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw,
                           {{Q("003001"), Q("HO")}, {Q("003002"), QString()}, {Q("003003"), Q("False")},
                            {Q("103025"), Q("True")}});
    ASSERT_TRUE(relogin(clerk, pw)) << s(messages.join(u'\n'));
    auto *w = openmenu<treportframefo>("sales|reports|repcustomernotes");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    ASSERT_EQ(std::string(w->def().classname), "trepcustomernotesfo");
    QLineEdit *division = w->listedit(treportfilter::division), *customer = w->listedit(treportfilter::customer);
    ASSERT_NE(division, nullptr);
    ASSERT_NE(customer, nullptr);
    EXPECT_EQ(s(division->text()), "");
    EXPECT_EQ(w->wdate1->date(), QDate::currentDate());
    EXPECT_EQ(w->wdate2->date(), QDate::currentDate());
    kit::SqlQuery *detail = w->extra(Q("sqlCustomerNotesDetail"));
    ASSERT_NE(detail, nullptr);

    printtopdf(w->btnprocess, Q("walk-notes"));
    EXPECT_EQ(rows(w->mainquery(), {"division", "customernotename", "sumcustomernote"}), "HO/Call/3 HO/Visit/1")
        << s(messages.join(u'\n'));
    EXPECT_EQ(rows(detail, {"customerid", "customernoteid", "notes"}),
              "C0001/CALL/asked for prices C0002/CALL/order by phone C0003/VISIT/rooms counted");

    type(customer, Q("group=general"));
    key(w, Qt::Key_Tab);
    printtopdf(w->btnprocess, Q("walk-notes-group"));
    EXPECT_EQ(rows(w->mainquery(), {"customernotename", "sumcustomernote"}), "Call/2 Visit/1");

    ASSERT_NE(w->wtime2, nullptr);
    typedatetime(w, static_cast<QDateTimeEdit *>(w->wtime2), QDateTime(w->wtime2->date(), QTime(10, 30)));
    EXPECT_EQ(w->wtime2->time(), QTime(10, 30)) << s(w->wtime2->text());
    printtopdf(w->btnprocess, Q("walk-notes-morning"));
    EXPECT_EQ(rows(w->mainquery(), {"customernotename", "sumcustomernote"}), "Call/1");
}

} // namespace
