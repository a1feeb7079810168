// The export and import windows driven as a user would: a range exported
// into a file and shown, the log cleared; a file opened on its last page,
// imported and committed or rolled back; refusals shown and nothing run.
#include "admin/consolidationview.h"
#include "admin/frmexportdb.h"
#include "admin/frmimportdb.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/dataset.h"
#include "kit/db/sqlite.h"
#include "support/appfixture.h"
#include "support/screenshot.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

namespace {

class ConsolidationWindowTest : public ztest::MasterDbTest {
protected:
    // A consolidation file of `n` inserts into religions from id `from` on.
    QString writefile(const char *name, int n, int from = 500, const char *company = "My Company",
                      const char *extra = nullptr)
    {
        const QString f = appdir.path() + "/" + name;
        kit::SqliteDatabase db(f.toStdString(), kit::SqliteOpenMode::Create);
        db.execute("create table version (version text, kind integer, company text);"
                   "create table bindata (id integer primary key autoincrement, sqlcode text)");
        db.execute(std::string("insert into version values ('4.5.23',1,'") + company + "')");
        db.execute("begin");
        for (int i = 0; i < n; ++i)
            db.execute("insert into bindata (sqlcode) values ('insert into religions (id,name) values (" +
                       std::to_string(from + i) + ",''r" + std::to_string(i) + "'')')");
        if (extra)
            db.execute(std::string("insert into bindata (sqlcode) values ('") + extra + "')");
        db.execute("commit");
        return f;
    }
    std::string religions() { return raw().value("select count(*) from religions where id>=500"); }
};

TEST_F(ConsolidationWindowTest, ExportARangeShowItAndClearTheLog)
{
    options->wmysql.setChangeLog(true);
    options->wmysql.executeDirect("insert into religions (id,name) values (501,'one')");
    options->wmysql.executeDirect("insert into religions (id,name) values (502,'two')");
    options->wmysql.executeDirect("update users set name=name where id='tester'");
    options->wmysql.executeDirect("COMMIT AND CHAIN");
    options->wmysql.setChangeLog(false);

    tfrmexportdbfo w;
    EXPECT_EQ(w.windowTitle(), getcaption("cap_exportdata"));
    // Unticking transactions with masters off ticks masters again.
    w.wmaster->setChecked(false);
    w.wtransaction->setChecked(false);
    w.wtransaction_ondataentered();
    EXPECT_TRUE(w.wmaster->isChecked());
    w.wtransaction->setChecked(true);

    w.btnexport_onexecute();
    ASSERT_EQ(messages, QStringList{getstr("str_filenotempty")});
    messages.clear();
    const QString file = appdir.path() + "/out.zbe";
    w.wfilename->setText(file);
    w.wdate1->setDate(QDate::currentDate().addDays(-1));
    w.wdate2->setDate(QDate::currentDate().addDays(1));
    w.btnexport_onexecute();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    EXPECT_EQ(w.written(), 2) << "the users row is left out";
    ASSERT_EQ(w.view->sqldata->recordCount(), 2);
    w.view->sqldata->first();
    EXPECT_EQ(w.view->sqldata->fieldByName("sqlcode")->asString(), "insert into religions (id,name) values (501,'one')");
    EXPECT_TRUE(QFile::exists(file));
    ztest::screenshot(&w, "exportdb");

    // The log is cleared after a Yes and the action leaves its audit row.
    answer = QMessageBox::No;
    w.btnclear_onexecute();
    EXPECT_NE(raw().value("select count(*) from general_log"), "0");
    answer = QMessageBox::Yes;
    w.btnclear_onexecute();
    EXPECT_EQ(raw().value("select count(*) from general_log"), "0");
    EXPECT_EQ(raw().value("select count(*) from logtransactions where summary='CLEAR SQL LOG' and fromtransaction=99"),
              "1");

    // Without the right nothing runs.
    setright("061003", "False");
    QFile::remove(file);
    options->wmysql.setChangeLog(true);
    options->wmysql.executeDirect("insert into religions (id,name) values (503,'three')");
    options->wmysql.executeDirect("COMMIT AND CHAIN");
    w.btnexport_onexecute();
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(ConsolidationWindowTest, ImportAFileOnItsLastPageThenCommitOrRollBack)
{
    const QString file = writefile("in.zbe", 1200);
    tfrmimportdbfo w;
    EXPECT_EQ(w.windowTitle(), getcaption("cap_importdata"));
    EXPECT_FALSE(w.btnimport->isEnabled());
    w.wfilename->setText(file);
    w.btncheck_onexecute();
    ASSERT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    ASSERT_TRUE(w.btnimport->isEnabled());
    // The last page first; the first page on request.
    EXPECT_EQ(w.view->tqvdbbutton1->page(), 3);
    EXPECT_EQ(w.view->sqldata->recordCount(), 200);
    w.view->tqvdbbutton1->setpage(1);
    EXPECT_EQ(w.view->sqldata->recordCount(), 500);
    w.view->sqldata->first();
    EXPECT_TRUE(w.view->sqldata->fieldByName("sqlcode")->asString().contains("(500,'r0')"));
    ztest::screenshot(&w, "importdb");

    // Another window's unsaved work on the shared connection stays its own.
    options->wmysql.executeDirect("START TRANSACTION");
    options->wmysql.executeDirect("insert into religions (id,name) values (9000,'elsewhere')");
    w.btnimport_onexecute();
    ASSERT_TRUE(w.btncommit->isEnabled()) << messages.join("|").toStdString();
    EXPECT_EQ(religions(), "0") << "nothing visible before the commit";
    answer = QMessageBox::No;
    w.btncommit_onexecute();
    EXPECT_EQ(religions(), "0");
    answer = QMessageBox::Yes;
    w.btnrollback_onexecute();
    EXPECT_FALSE(w.btncommit->isEnabled());
    EXPECT_EQ(religions(), "0");

    w.btnimport_onexecute();
    w.btncommit_onexecute();
    EXPECT_EQ(religions(), "1200");
    EXPECT_EQ(raw().value("select count(*) from logtransactions where summary like 'IMPORT DATA => FILENAME:%'"), "1");
    options->wmysql.executeDirect("ROLLBACK");
    EXPECT_EQ(raw().value("select count(*) from religions where id=9000"), "0");
}

// A change to a user's rights comes in only for a user who may administer
// users: without the right the window says so and imports the rest.
TEST_F(ConsolidationWindowTest, RightsOfUsersComeInOnlyWithTheRightToAdministerThem)
{
    const std::string user = ztest::templateUser();
    const std::string change = "update usersconfig set configvalues=''ztmark'' where userid=''" + user +
                               "'' and userconfigrulesid=''001003''";
    const QString file = writefile("rights.zbe", 2, 500, "My Company", change.c_str());
    auto mark = [&] {
        return raw().value("select configvalues from usersconfig where userid='" + user +
                           "' and userconfigrulesid='001003'");
    };
    const std::string before = mark();
    ASSERT_NE(before, "ztmark");
    struct {
        const char *right;
        bool told;
        std::string after;
    } const cases[] = {{"False", true, before}, {"True", false, "ztmark"}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.right);
        raw().exec("delete from religions where id>=500");
        setright("002002", k.right);
        tfrmimportdbfo w;
        w.wfilename->setText(file);
        w.btncheck_onexecute();
        messages.clear();
        w.btnimport_onexecute();
        ASSERT_TRUE(w.btncommit->isEnabled()) << messages.join("|").toStdString();
        EXPECT_EQ(!messages.isEmpty() && messages.last() == getstr("str_importuserskipped") + " 1", k.told)
            << messages.join("|").toStdString();
        w.btncommit_onexecute();
        EXPECT_EQ(religions(), "2");
        EXPECT_EQ(mark(), k.after);
        if (mark() != before)
            raw().exec("update usersconfig set configvalues='" + before + "' where userid='" + user +
                       "' and userconfigrulesid='001003'");
    }
}

TEST_F(ConsolidationWindowTest, RefusedFilesRunNothing)
{
    struct {
        QString file;
        QString says;
        bool opens; // refused only when imported
    } const cases[] = {
        {writefile("other.zbe", 3, 500, "Another Company"), getstr("str_consolidationcompany"), false},
        {writefile("drop.zbe", 3, 500, "My Company", "drop table religions"), getstr("str_consolidationstatement"),
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        messages.clear();
        tfrmimportdbfo w;
        w.wfilename->setText(c.file);
        w.btncheck_onexecute();
        EXPECT_EQ(w.btnimport->isEnabled(), c.opens);
        if (c.opens)
            w.btnimport_onexecute();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.first().startsWith(c.says)) << messages.first().toStdString();
        EXPECT_FALSE(w.btncommit->isEnabled());
        EXPECT_EQ(religions(), "0");
    }
    EXPECT_EQ(raw().value("select count(*) from information_schema.tables where table_schema=database() and "
                          "table_name='religions'"),
              "1");
}

TEST_F(ConsolidationWindowTest, AnImportLeftWaitingGoesBackWithTheWindow)
{
    const QString file = writefile("wait.zbe", 5);
    {
        tfrmimportdbfo w;
        w.wfilename->setText(file);
        w.btncheck_onexecute();
        w.btnimport_onexecute();
        ASSERT_NE(w.pendingimport(), nullptr);
    }
    EXPECT_EQ(religions(), "0");
}

} // namespace
