// The approval list: its pages, the approval time of a tick, the refresh
// timer and the sound of a changed number of requests.
#include "admin/frmapprovement.h"
#include "admin/userrights.h"
#include "companyaccounts.h"
#include "app/scramble.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "support/appfixture.h"
#include "masterdata/masterforms.h"

#include <QSpinBox>
#include <QTimer>

namespace {

TEST(ApprovalRefresh, MinutesBecomeMillisecondsWithoutOverflow)
{
    const std::pair<int, qint64> cases[] = {{0, 0}, {-3, 0}, {1, 60000}, {5, 300000}, {36, 2160000},
                                            {approvalrefreshmax, 86400000}};
    for (const auto &[minutes, ms] : cases)
        EXPECT_EQ(approvalrefreshms(minutes), ms) << minutes;
}

class ApprovalWindowTest : public ztest::MasterDbTest {
protected:
    void addrequests(int n, const char *to)
    {
        raw().exec("insert into authorityrequest (userid,touserid,kind,reference,memo,daterequest) "
                   "select 'clerk','" + std::string(to) + "','001007',concat('R',seq),'',"
                   "now() - interval seq minute from seq_1_to_" + std::to_string(n));
    }
    void open()
    {
        w.reset(static_cast<tfrmapprovementfo *>(makemasterform(approvementdef())));
        w->playsound = [this](int index) { sounds << index; };
        // The sound of the first opening was played before the hook was set.
        sounds.clear();
    }
    void TearDown() override
    {
        w.reset();
        MasterDbTest::TearDown();
    }
    std::unique_ptr<tfrmapprovementfo> w;
    QList<int> sounds;
};

TEST_F(ApprovalWindowTest, EveryPageCanBeReachedAndTheListOpensOnTheLast)
{
    addrequests(150, ztest::templateUser());
    addrequests(3, "someoneelse");
    open();
    kit::SqlQuery *q = w->detailquery();
    EXPECT_EQ(w->rowsseen(), 150);
    EXPECT_EQ(w->wbuttonsdetail->pagecount(), 2);
    EXPECT_EQ(q->recordCount(), 50);
    w->wbuttonsdetail->setpage(1);
    EXPECT_EQ(q->recordCount(), 100);
    EXPECT_TRUE(sounds.isEmpty()); // the same number of requests
}

TEST_F(ApprovalWindowTest, ATickStampsTheTimeAndIsCommittedAClearEmptiesIt)
{
    addrequests(2, ztest::templateUser());
    open();
    kit::SqlQuery *q = w->detailquery();
    ASSERT_EQ(q->recordCount(), 2);
    const std::string id = q->fieldByName("id")->asString().toStdString();
    for (int tick : {1, 0}) {
        SCOPED_TRACE(tick);
        w->wbuttonsdetail->doedit();
        q->fieldByName("approved")->setAsInteger(tick);
        EXPECT_EQ(q->fieldByName("dateapproved")->isNull(), tick == 0);
        w->wbuttonsdetail->dosave();
        // Committed: another session sees it.
        ztest::RawConnection other(dbname());
        EXPECT_EQ(other.value("select approved from authorityrequest where id=" + id), std::to_string(tick));
        EXPECT_EQ(other.value("select dateapproved is null from authorityrequest where id=" + id),
                  tick ? "0" : "1");
    }
}

// On the supervisor's own server account the tick goes through the
// company's routine: saved and committed for a supervisor who may approve,
// refused (and the request left as it was) for one who may not.
TEST_F(ApprovalWindowTest, OnTheSupervisorsOwnAccountTheTickIsTheCompanysRoutines)
{
    ztest::installaccountroutines(dbname(), QString::fromLatin1(ztest::templateUser()));
    const std::string pid = std::to_string(::getpid());
    const ztest::CompanyAccounts cleanup({"ztab" + pid, "ztac" + pid}, dbname());
    const std::vector<trightrule> rules = readrightrules(options->wmysql);
    struct {
        std::string user;
        const char *mayapprove;
        std::string stored; // approved after the save
    } const cases[] = {{"ztab" + pid, "True", "1"}, {"ztac" + pid, "False", "0"}};
    for (const auto &k : cases) {
        tusersave u;
        u.id = QString::fromStdString(k.user);
        u.name = QStringLiteral("Boss");
        u.password = QStringLiteral("pw");
        u.rights = newuserrights(rules);
        u.rights[QStringLiteral("002003")] = QString::fromLatin1(k.mayapprove);
        u.editor = QString::fromLatin1(ztest::templateUser());
        saveuser(options->wmysql, u);
        addrequests(1, k.user.c_str());
    }
    options->wmysql.close();
    for (const auto &k : cases) {
        SCOPED_TRACE(k.user);
        options->wmysql.UserName = QString::fromStdString(k.user);
        options->wmysql.Password = scrambletext(passwordKeyPhrase(), QStringLiteral("pw"));
        options->wmysql.open();
        options->setcurrentuserid(QString::fromStdString(k.user));
        open();
        kit::SqlQuery *q = w->detailquery();
        ASSERT_EQ(q->recordCount(), 1);
        const std::string id = q->fieldByName("id")->asString().toStdString();
        messages.clear();
        w->wbuttonsdetail->doedit();
        q->fieldByName("approved")->setAsInteger(1);
        // The routine's refusal is told in the window's words; the save
        // stops there.
        try {
            w->wbuttonsdetail->dosave();
        } catch (const kit::SilentAbort &) {
        }
        ztest::RawConnection other(dbname());
        EXPECT_EQ(other.value("select approved from authorityrequest where id=" + id), k.stored);
        EXPECT_EQ(other.value("select dateapproved is null from authorityrequest where id=" + id),
                  k.stored == "1" ? "0" : "1");
        // After the save's own question.
        EXPECT_EQ(messages.mid(1), k.stored == "0" ? QStringList{getstr("str_approvalnoright")} : QStringList{})
            << messages.join("|").toStdString();
        if (q->editing())
            q->cancel();
        w.reset();
        options->wmysql.close();
    }
}

// The refresh runs from the window's start, every refresh time: the default
// 5 minutes, then the time the window kept, also 0 (no refresh).
TEST_F(ApprovalWindowTest, TheRefreshRunsFromTheStartAtTheKeptTime)
{
    struct Step {
        int set;        // the time given before the window is closed
        bool active;    // the timer of the window opened next
        qint64 ms;
    } const steps[] = {{7, true, 420000}, {0, false, 0}, {5, true, 300000}};
    open();
    EXPECT_EQ(w->wrefreshtime->value(), 5);
    EXPECT_TRUE(w->ttimer1->isActive());
    EXPECT_EQ(w->ttimer1->intervalAsDuration().count(), 300000);
    for (const Step &s : steps) {
        SCOPED_TRACE(s.set);
        w->wrefreshtime->setValue(s.set);
        w.reset();
        open();
        EXPECT_EQ(w->wrefreshtime->value(), s.set);
        EXPECT_EQ(w->ttimer1->isActive(), s.active);
        if (s.active) {
            EXPECT_EQ(w->ttimer1->intervalAsDuration().count(), s.ms);
        }
    }
}

TEST_F(ApprovalWindowTest, ATickWithANewRequestSoundsOnceAndZeroStopsTheTimer)
{
    open();
    EXPECT_EQ(w->rowsseen(), 0);
    w->ttimer1_ontimer();
    EXPECT_TRUE(sounds.isEmpty()); // still none
    addrequests(1, ztest::templateUser());
    w->ttimer1_ontimer();
    EXPECT_EQ(sounds, QList<int>{3});
    w->ttimer1_ontimer();
    EXPECT_EQ(sounds, QList<int>{3});
    EXPECT_EQ(w->detailquery()->recordCount(), 1);

    w->wrefreshtime->setValue(40);
    EXPECT_TRUE(w->ttimer1->isActive());
    EXPECT_EQ(w->ttimer1->intervalAsDuration().count(), 2400000);
    w->wrefreshtime->setValue(0);
    EXPECT_FALSE(w->ttimer1->isActive());
}

} // namespace
