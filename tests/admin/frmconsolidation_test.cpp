// The export and import windows driven as a user would: a range exported
// into a file and shown, the log cleared; a file opened on its last page,
// imported and committed or rolled back; refusals shown and nothing run.
#include "admin/consolidationview.h"
#include "admin/frmexportdb.h"
#include "admin/frmimportdb.h"
#include "admin/userrights.h"
#include "companyaccounts.h"
#include "app/scramble.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/dataset.h"
#include "kit/db/sqlite.h"
#include "support/appfixture.h"
#include "support/screenshot.h"
#include "kit/statfile.h"
#include "kit/text/format.h"
#include "kit/widgets/dateedit.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

#include <unistd.h>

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
    // A consolidation file of two inserts into religions and `statements`.
    QString writestatements(const char *name, const std::vector<std::string> &statements)
    {
        const QString f = writefile(name, 2);
        kit::SqliteDatabase db(f.toStdString(), kit::SqliteOpenMode::ReadWrite);
        kit::SqliteStatement insert = db.prepare("insert into bindata (sqlcode) values (?1)");
        for (const std::string &st : statements) {
            insert.reset();
            insert.bindText(1, st);
            insert.step();
        }
        return f;
    }
    // The shared connection on the own server account of `user`, with its rights.
    void loginas(const std::string &user, const char *password)
    {
        options->wmysql.close();
        options->wmysql.UserName = QString::fromStdString(user);
        options->wmysql.Password = scrambletext(passwordKeyPhrase(), QString::fromLatin1(password));
        options->wmysql.open();
        options->setcurrentuserid(QString::fromStdString(user));
        QHash<QString, std::pair<tfrmoptionsfo::rightkind, QString>> rights;
        for (const trightrule &r : readrightrules(options->wmysql))
            rights.insert(r.id, {static_cast<tfrmoptionsfo::rightkind>(r.valuetype), r.defaultvalue});
        const QHash<QString, QString> own = readuserrights(options->wmysql, QString::fromStdString(user));
        for (auto it = own.constBegin(); it != own.constEnd(); ++it)
            rights[it.key()].second = it.value();
        options->setuserrights(rights);
    }
    // Runs a file through the window as the logged-in user: opened,
    // imported and committed; the boxes it showed.
    QStringList import(const QString &file)
    {
        messages.clear();
        tfrmimportdbfo w;
        w.wfilename->setText(file);
        w.btncheck_onexecute();
        w.btnimport_onexecute();
        QStringList shown = messages;
        if (w.btncommit->isEnabled()) {
            messages.clear();
            w.btncommit_onexecute();
            shown += messages.mid(1); // after the question
        }
        return shown;
    }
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
    // the range typed by keys, day first; the export run from the box itself
    for (auto [box, day] : {std::pair{w.wdate2, QDate::currentDate().addDays(1)},
                            std::pair{w.wdate1, QDate::currentDate().addDays(-1)}}) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, kit::formatDateTime(day, box->editPicture()));
    }
    w.btnexport_onexecute();
    EXPECT_EQ(w.wdate1->date(), QDate::currentDate().addDays(-1));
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

// The export's range in its state file: a file the spin-style date boxes
// wrote reads into the date boxes, and they write it back in the same text.
TEST_F(ConsolidationWindowTest, TheRangeKeptInTheStateFileReadsAndWritesAsBefore)
{
    QDir().mkpath(appdir.path() + "/config");
    QFile f(appdir.path() + "/config/exportdb.sta");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[wdate1]\nvalue=2026-02-01T00:00:00.000\n[wdate2]\nvalue=2026-02-28T00:00:00.000\n");
    f.close();
    tfrmexportdbfo w;
    EXPECT_EQ(w.wdate1->date(), QDate(2026, 2, 1));
    EXPECT_EQ(w.wdate2->date(), QDate(2026, 2, 28));
    w.wdate2->setDate(QDate(2026, 3, 31));
    w.tstatfile1->writeStat();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("[wdate1]\nvalue=2026-02-01T00:00:00.000\n")) << text.constData();
    EXPECT_TRUE(text.contains("[wdate2]\nvalue=2026-03-31T00:00:00.000\n")) << text.constData();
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

// On a user administrator's own server account (who may not write users or
// their rights with any SQL client) the users and rights of a file come in
// through the company's account routines: the new user gets accounts it
// logs in with, a changed user's accounts follow its rights. A cashier's
// import leaves them out; forms the routines do not carry out and rights of
// a user this database does not have refuse the file.
TEST_F(ConsolidationWindowTest, AUserAdministratorImportsUsersThroughTheAccountRoutines)
{
    ztest::installaccountroutines(dbname(), QString::fromLatin1(ztest::templateUser()));
    const std::string pid = std::to_string(::getpid());
    const std::string useradmin = "ztua" + pid, cashier = "ztuc" + pid, branchuser = "ztun" + pid,
                      taken = "ztuo" + pid;
    const ztest::CompanyAccounts cleanup({useradmin, cashier, branchuser, taken}, dbname());
    const std::vector<trightrule> rules = readrightrules(options->wmysql);
    for (const auto &[id, mayadminister] : {std::pair{useradmin, "True"}, std::pair{cashier, "False"}}) {
        tusersave u;
        u.id = QString::fromStdString(id);
        u.name = QStringLiteral("Kim");
        u.password = QStringLiteral("pw");
        u.rights = newuserrights(rules);
        u.rights[QStringLiteral("002002")] = QString::fromLatin1(mayadminister);
        u.editor = QString::fromLatin1(ztest::templateUser());
        saveuser(options->wmysql, u);
    }
    const std::string branchpassword = scrambletext(passwordKeyPhrase(), QStringLiteral("pw2")).toStdString();
    const std::vector<std::string> users = {
        "update usersconfig set configvalues='ztmark' where userid='" + cashier + "' and userconfigrulesid='001003'",
        "insert into usersconfig (userid,userconfigrulesid,configvalues) values ('" + cashier +
            "','001015','True') on duplicate key update configvalues=values(configvalues)",
        "insert into users (id,userpassword,name,description,isactive,usercreate,useredit) values ('" + branchuser +
            "','" + branchpassword + "','Lee','from the branch',1,'branch','')",
        "insert into usersconfig (userid,userconfigrulesid,configvalues) values ('" + branchuser + "','002003','True')",
    };
    const QString file = writestatements("users.zbe", users);
    auto state = [&] {
        return raw().value("select concat((select count(*) from religions where id>=500),'|',"
                           "(select configvalues from usersconfig where userid='" + cashier +
                           "' and userconfigrulesid='001003'),'|',(select count(*) from users where id='" + branchuser +
                           "'),'|',(select count(*) from mysql.global_priv where user='" + branchuser + "'))");
    };
    const std::string before = state();
    ASSERT_EQ(before.substr(0, 2), "0|");

    // Without the right to administer users: left out, the rest comes in.
    loginas(cashier, "pw");
    EXPECT_EQ(import(file).join("|"), getstr("str_importuserskipped") + " 4");
    EXPECT_EQ(state(), "2" + before.substr(1));
    raw().exec("delete from religions where id>=500");

    loginas(useradmin, "pw");
    // The same statements on the plain connection are the server's to refuse.
    EXPECT_THROW(options->wmysql.executeDirect(QString::fromStdString(users.front())), std::exception);
    options->wmysql.executeDirect(QStringLiteral("ROLLBACK"));
    const struct {
        const char *name;
        std::vector<std::string> statements;
        QString says; // the start of the one box shown
    } refused[] = {
        {"delete.zbe", {"delete from usersconfig where userid='" + cashier + "'"}, getstr("str_consolidationstatement")},
        {"rename.zbe", {"update users set id='ztother' where id='" + cashier + "'"}, getstr("str_consolidationstatement")},
        {"ghost.zbe",
         {"insert into usersconfig (userid,userconfigrulesid,configvalues) values ('ztghost','002002','True')"},
         getstr("str_importunknownuser")},
    };
    for (const auto &k : refused) {
        SCOPED_TRACE(k.name);
        const QStringList shown = import(writestatements(k.name, k.statements));
        ASSERT_EQ(shown.size(), 1) << shown.join("|").toStdString();
        EXPECT_TRUE(shown.first().startsWith(k.says)) << shown.first().toStdString();
        EXPECT_EQ(state(), before);
    }
    EXPECT_EQ(raw().value("select count(*) from usersconfig where userid='ztghost'"), "0");

    EXPECT_EQ(import(file).join("|"), "");
    EXPECT_EQ(state(), "2|ztmark|1|3");
    EXPECT_EQ(raw().value("select concat(name,'|',description,'|',usercreate) from users where id='" + branchuser + "'"),
              "Lee|from the branch|branch");
    // The new user logs in with the branch's password and holds its role;
    // the cashier's accounts follow the database right it was given.
    kit::tmysqlconnection branch;
    branch.HostName = options->wmysql.HostName;
    branch.port = options->wmysql.port;
    branch.UserName = QString::fromStdString(branchuser);
    branch.Password = QString::fromStdString(branchpassword);
    branch.DatabaseName = options->wmysql.DatabaseName;
    ASSERT_NO_THROW(branch.open());
    EXPECT_THROW(branch.executeDirect(QStringLiteral("call companyuserpasswords()")), std::exception);
    const std::string grants = raw().value("select group_concat(privilege_type) from information_schema.schema_privileges "
                                           "where grantee=\"'" + cashier + "'@'localhost'\"");
    EXPECT_NE(grants.find("ALTER"), std::string::npos) << grants;

    // A new user whose name the server already knows gets no accounts: it is
    // taken out again after the commit and the box says so; the rest stays.
    raw().exec("create user '" + taken + "'@'%'");
    raw().exec("delete from religions where id>=500");
    EXPECT_EQ(import(writestatements("taken.zbe", {"insert into users (id,name) values ('" + taken + "','Taken')"}))
                  .join("|"),
              getstr("str_userexists") + QString::fromStdString(taken));
    EXPECT_EQ(religions(), "2");
    EXPECT_EQ(raw().value("select count(*) from users where id='" + taken + "'"), "0");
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
