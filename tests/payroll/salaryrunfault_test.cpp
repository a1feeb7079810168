// A processed salary run saved with its window's save button while the
// connection goes before each statement of the save in turn, and with the
// commit's answer lost: a run that was not stored stays on the screen as it
// was, new and with its rows, and the next press stores it once; one whose
// commit went through is told so and stored once.
#include "app/langtexts.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "payroll/frmprocesssalaries.h"
#include "support/appfixture.h"
#include "support/savefaults.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Records the statements of one clean save, then saves a freshly entered run once per recorded
// statement with the connection killed before it, and once more with the commit's answer lost.
// Each round takes a snapshot of the screen and counts the tables through raw(), arms the fault,
// saves, disarms it and compares. A refused save is pressed again in the same window without
// entering the run anew. Window and tables carry over from round to round, so the checks compare
// with counts taken just before the save.
std::string s(const QString &q) { return q.toStdString(); }
QString L(const char *t) { return QString::fromLatin1(t); }

class SalaryRunFaults : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        for (QCheckBox *b : {options->wconfirmsave, options->wconfirmdelete, options->wconfirmcancel})
            if (b)
                b->setChecked(false);
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into employee (id,name,employeegroup,address,taxid,isactive) values "
                   "('E1','Ann','GENERAL','1 Main St','TX-1',1),('E2','Bob','GENERAL','2 Side St','',1)");
        raw().exec("insert into employeesalaries (employeeid,salaryid,salaryvalue) values ('E1',1,1000),('E2',1,500)");
        raw().exec("set foreign_key_checks=1");
        setright("003002", "HO");
    }
    // A new run of March, processed: two rows on the screen.
    void enter(tprocesssalariesfo &run)
    {
        // A fatal assertion leaves only this helper, so callers must test HasFatalFailure() before
        // they go on.
        ASSERT_TRUE(run.run(tdocaction::create)) << s(messages.join(u'|'));
        kit::SqlQuery *h = run.module().header();
        h->fieldByName(L("fromdate"))->setValue(QDate(2026, 3, 1));
        h->fieldByName(L("todate"))->setValue(QDate(2026, 3, 31));
        h->fieldByName(L("postdate"))->setValue(QDate(2026, 3, 31));
        h->fieldByName(L("salaryid"))->setValue(1);
        run.btnpost->click();
        ASSERT_EQ(run.module().sqlsalaries->recordCount(), 2) << s(messages.join(u'|'));
    }
    static std::string screen(tprocesssalariesfo &run)
    {
        tsalaryrunmodule &m = run.module();
        return s(run.wref->text()) + "|" + (m.header()->editing() ? "editing" : "browsing") + "|" +
               (m.editingsaved() ? "saved" : "new") + "|" + std::to_string(m.sqlsalaries->recordCount()) + "|" +
               s(run.wsumpayroll->text());
    }
    // The sum over no rows is NULL and would turn the whole concat into NULL; coalesce makes an
    // empty table read 0/0. Ann's 1000 and Bob's 500 read 2/1500.
    std::string stored() { return raw().value("select concat(count(*),'/',coalesce(sum(debit),0)) from salariesrecord"); }
    std::string runs() { return raw().value("select count(*) from salaryperiod"); }
    bool told(const char *key) const
    {
        const QString t = getstr(L(key));
        return std::any_of(messages.begin(), messages.end(), [&](const QString &m) { return m.contains(t); });
    }
};

TEST_F(SalaryRunFaults, ARunSavedWhileTheConnectionGoesIsKeptOrToldSavedAndStoredOnce)
{
    tprocesssalariesfo run;
    run.resize(1100, 750);
    run.show();
    QApplication::processEvents();
    ztest::tsavefaults faults(options->wmysql, raw());
    // one clean save: its statements
    enter(run);
    if (HasFatalFailure())
        return;
    std::vector<QByteArray> sent;
    faults.record(sent);
    ASSERT_TRUE(run.run(tdocaction::save)) << s(messages.join(u'|'));
    faults.off();
    ASSERT_EQ(runs(), "1");
    ASSERT_EQ(stored(), "2/1500");
    const int commit = ztest::tsavefaults::indexof(sent, "COMMIT");
    // Above 2 means that COMMIT was found and that other statements come before it, so the rounds
    // below do break into an unfinished save.
    ASSERT_GT(commit, 2);

    // With 12 recorded statements, rounds 1 to 12 kill before that statement and round 13 loses
    // the commit's answer. The label below reads sent[nth - 1] only in the killing rounds, so it
    // stays within the vector.
    for (int nth = 1; nth <= static_cast<int>(sent.size()) + 1; ++nth) {
        const bool lostanswer = nth > static_cast<int>(sent.size());
        SCOPED_TRACE(lostanswer ? std::string("the commit's answer lost")
                                : "killed before " + std::to_string(nth) + ": " +
                                      sent[static_cast<size_t>(nth - 1)].left(90).toStdString());
        enter(run);
        if (HasFatalFailure())
            return;
        const std::string entered = screen(run), before = runs();
        const int rows = std::stoi(stored().substr(0, stored().find('/')));
        // Cleared after entering, so that told() sees only what this save reports.
        messages.clear();
        if (lostanswer)
            faults.loseanswerofcommit();
        else
            faults.killbefore(nth);
        // Stays false if the save throws, which then counts as a save that failed.
        bool saved = false;
        EXPECT_NO_THROW(saved = run.run(tdocaction::save));
        // The fault must be off before the tables are read and the save is repeated.
        faults.off();
        if (!saved) {
            // A save may fail only up to the commit; a failure in the lost-answer round breaks
            // this bound too.
            EXPECT_LE(nth, commit);
            EXPECT_EQ(runs(), before); // nothing stored
            EXPECT_EQ(screen(run), entered);
            EXPECT_TRUE(told("str_rollbackmsg")) << s(messages.join(u'|'));
            messages.clear();
            ASSERT_TRUE(run.run(tdocaction::save)) << s(messages.join(u'|'));
        } else if (lostanswer) {
            EXPECT_TRUE(told("str_savedconnectionlost")) << s(messages.join(u'|'));
            EXPECT_FALSE(told("str_rollbackmsg")) << s(messages.join(u'|'));
        }
        // stored once: one more run with its two rows
        EXPECT_EQ(runs(), std::to_string(std::stoi(before) + 1));
        EXPECT_EQ(stored().substr(0, stored().find('/')), std::to_string(rows + 2));
        // The totals alone would miss rows stored under another reference, so both are looked up
        // by the one on the screen.
        EXPECT_EQ(raw().value("select count(*) from salariesrecord where refid='" + s(run.wref->text()) + "'"), "2");
    }
}

} // namespace
