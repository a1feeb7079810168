// The database administration a shop's administrator does through the
// program, by keys and mouse from the main menu: a backup written and
// restored into a new database in General > Maintenance, the year cut off
// into a new database on its tab, a new company made by the wizard that the
// login window's "Create database" button opens, and a request approved in
// General > Approval, and the window of the user's start-up right opened by
// the login. Names the server cannot take, and passwords the stored
// form cannot hold, are refused with their message before the server
// administrator's password is asked for and before anything is made.
#include "admin/frmapprovement.h"
#include "admin/frmmaintenance.h"
#include "app/langtexts.h"
#include "kit/widgets/dbgrid.h"
#include "tests/walks/programwalk.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class AdminWalk : public ztest::ProgramWalk {
protected:
    void TearDown() override
    {
        ProgramWalk::TearDown();
        ztest::RawConnection raw;
        for (const std::string &d : made) {
            raw.exec("drop database if exists `" + d + "`");
            raw.exec("drop user if exists 'zomrel_routines_" + d + "'@'localhost'");
        }
        for (const std::string &u : accounts)
            for (const char *h : {"localhost", "127.0.0.1", "%"})
                raw.exec("drop user if exists '" + u + "'@'" + h + "'");
    }
    // The server administrator's question, when it shows while `act` runs:
    // its text kept, the administrator's name and password typed into it
    // and Return. The question's text; empty when none showed.
    std::string withadministrator(const std::function<void()> &act)
    {
        QString asked;
        QObject looking;
        onmodal(
            [&asked](QWidget &d) {
                auto *user = d.findChild<QLineEdit *>(Q("wserveruser"));
                auto *pw = d.findChild<QLineEdit *>(Q("wserverpassword"));
                if (!user || !pw)
                    return false;
                asked = d.findChild<QLabel *>()->text();
                activate(&d);
                user->setFocus();
                QTest::keyClick(user, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(user, QString::fromStdString(ztest::serverParams().user));
                pw->setFocus();
                QTest::keyClicks(pw, QString::fromStdString(ztest::serverParams().password));
                QTest::keyClick(pw, Qt::Key_Return);
                return true;
            },
            100, &looking);
        act();
        return s(asked);
    }
    // What a box holds replaced by `text` (nothing: emptied).
    static void typeover(QWidget *box, const QString &text)
    {
        activate(box);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
        QApplication::processEvents();
    }
    static void click(QAbstractButton *b)
    {
        activate(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    bool schemaexists(const std::string &name)
    {
        return ztest::RawConnection().value("select count(*) from information_schema.schemata where schema_name='" +
                                            name + "'") == "1";
    }
    std::vector<std::string> made, accounts;
};

// Bad names typed into the restore's database box are refused with the
// message that names them, the server administrator not asked; a file that
// is not there likewise; a good name asks for the administrator, restores
// the backup the backup tab wrote, and logs both in the company database.
TEST_F(AdminWalk, ARestoreRefusesABadNameBeforeTheServerPasswordAndRestoresTheBackupWithIt)
{
    start();
    auto *w = openmenu<tfrmmaintenancefo>("general|maintenance");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    const QString file = appdir.filePath(Q("company.sql"));
    clicktab(w->ttabwidget1, 0);
    type(w->wfilebackup, file);
    messages.clear();
    click(w->btnbackup);
    ASSERT_EQ(s(messages.join(u'\n')), s(getstr(Q("str_backupsuccess"))));
    EXPECT_EQ(value("select summary from logtransactions where summary like 'BACKUP%'"),
              "BACKUP => FILENAME:" + s(file));

    clicktab(w->ttabwidget1, 1);
    type(w->wfilerestore, file);
    typeover(w->wdatabase, {});
    messages.clear();
    EXPECT_EQ(withadministrator([&] { click(w->btnrestore); }), "");
    EXPECT_EQ(s(messages.join(u'\n')), s(getstr(Q("str_restoredbmsg"))));
    const QString invalid = getstr(Q("str_dbnameinvalid"));
    for (const char *bad : {"year-2026", "MySQL", "a b", "it's", "Information_Schema"}) {
        SCOPED_TRACE(bad);
        type(w->wdatabase, Q(bad));
        messages.clear();
        EXPECT_EQ(withadministrator([&] { click(w->btnrestore); }), "") << "asked for the administrator";
        EXPECT_EQ(s(messages.join(u'\n')), s(invalid + Q(bad)));
        EXPECT_TRUE(w->wdatabase->hasFocus());
    }
    // a name longer than the server takes: the box keeps 64 characters
    type(w->wdatabase, QString(70, u'a'));
    EXPECT_EQ(w->wdatabase->text().size(), 64);

    const std::string target = "ztwr" + std::to_string(::getpid());
    made.push_back(target);
    type(w->wdatabase, QString::fromStdString(target));
    type(w->wfilerestore, appdir.filePath(Q("nosuch.sql")));
    messages.clear();
    EXPECT_EQ(withadministrator([&] { click(w->btnrestore); }), "") << "asked for the administrator";
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(Q("nosuch.sql"))) << s(messages.first());
    EXPECT_FALSE(schemaexists(target));

    type(w->wfilerestore, file);
    messages.clear();
    EXPECT_EQ(withadministrator([&] { click(w->btnrestore); }), s(getstr(Q("str_serveradminneeded"))));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(s(messages.last()), s(getstr(Q("str_restoredbsuccess")))) << s(messages.join(u'\n'));
    ASSERT_TRUE(schemaexists(target));
    ztest::RawConnection restored(target);
    for (const char *sum : {"select concat(count(*),':',sum(debit),':',sum(credit)) from journaltrans",
                            "select concat(count(*),':',sum(invin),':',sum(invout)) from inventory",
                            "select count(*) from product", "select count(*) from usersconfig"})
        EXPECT_EQ(restored.value(sum), value(sum)) << sum;
    EXPECT_EQ(value("select summary from logtransactions where summary like 'RESTORE%'"),
              "RESTORE => FILENAME:" + s(file) + "TO DATABASE:" + target);
}

// The cut-off's name is checked before the question of what it leaves
// behind and before the server administrator is asked; with a good name
// the new database opens with each account's balance on its side, each
// lot's remainder as stock in, worked out here from the old database's
// rows by the rules, and the old database holds the cut-off's log row.
TEST_F(AdminWalk, TheCutOffRefusesABadNameFirstAndCarriesTheBalancesIntoTheNewDatabase)
{
    start();
    auto *w = openmenu<tfrmmaintenancefo>("general|maintenance");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    clicktab(w->ttabwidget1, 5);
    messages.clear();
    click(w->btncutoff);
    EXPECT_EQ(s(messages.join(u'\n')), s(getstr(Q("str_dbempty"))));
    for (const char *bad : {"year-2027", "sys", "new year", "x`y"}) {
        SCOPED_TRACE(bad);
        type(w->wnewdb, Q(bad));
        messages.clear();
        EXPECT_EQ(withadministrator([&] { click(w->btncutoff); }), "") << "asked for the administrator";
        EXPECT_EQ(s(messages.join(u'\n')), s(getstr(Q("str_dbnameinvalid")) + Q(bad))) << "a question came first";
        EXPECT_TRUE(w->wnewdb->hasFocus());
    }

    const std::string next = "ztwc" + std::to_string(::getpid());
    made.push_back(next);
    type(w->wnewdb, QString::fromStdString(next));
    messages.clear();
    answer = QMessageBox::Yes; // what is left behind: go on
    EXPECT_EQ(withadministrator([&] { click(w->btncutoff); }), s(getstr(Q("str_serveradminneeded"))));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(s(messages.last()), "Cut off database success!, please login to " + next + "...")
        << s(messages.join(u'\n'));
    ASSERT_TRUE(schemaexists(next));
    ztest::RawConnection cut(next);
    // The opening journal: per division and account, categories 0 and 3 as
    // debit minus credit, 1, 2 and 4 as credit minus debit, the balance on
    // its side; nothing within a millionth of zero, nothing for another
    // category.
    const std::string balances =
        "select group_concat(concat(division,'/',accountid,'/',d,'/',c) order by division,accountid separator ' ') "
        "from (select a.division,a.accountid,"
        // (either way the balance lies on the side where it is larger)
        "round(greatest(sum(a.debit)-sum(a.credit),0),4) as d,round(greatest(sum(a.credit)-sum(a.debit),0),4) as c "
        "from journaltrans a left join account b on b.id=a.accountid "
        // (the lines approved: one waiting for approval is no part of a balance yet)
        "where a.approved=1 and coalesce(b.accountcategory,0) between 0 and 4 "
        "group by a.division,a.accountid,b.accountcategory "
        "having abs(sum(a.debit)-sum(a.credit))>0.000001) t";
    const std::string old = value(balances);
    ASSERT_FALSE(old.empty());
    EXPECT_EQ(cut.value("select group_concat(concat(division,'/',accountid,'/',round(debit,4),'/',round(credit,4)) "
                        "order by division,accountid separator ' ') from journaltrans"),
              old);
    EXPECT_EQ(cut.value("select group_concat(distinct concat(jtid,'=',memo) order by jtid) from journaltrans"),
              value("select group_concat(distinct concat('JOURNAL-',division,'=CO-',division) order by division) "
                    "from journaltrans"));
    // Each lot's remainder, kept apart by its unit value.
    const std::string lots = "select group_concat(concat(productid,'@',round(invvalue,4),'=',round(q,4)) order by "
                             "productid,invvalue separator ' ') from (select productid,invvalue,sum(%s) as q from "
                             "inventory group by departement,division,supplier,productid,snproduct,expireddate,"
                             "invvalue,reference,datereference having abs(sum(%s))>0.000001) t";
    auto lotsql = [&lots](const char *q) {
        std::string sql = lots;
        for (int i = 0; i < 2; ++i)
            sql.replace(sql.find("%s"), 2, q);
        return sql;
    };
    EXPECT_EQ(cut.value(lotsql("invin")), value(lotsql("invin-invout")));
    EXPECT_EQ(cut.value("select count(*) from inventory where invout<>0 or transtype<>99"), "0");
    EXPECT_EQ(value("select summary from logtransactions where summary like 'CUTOFF%'"), "CUTOFF => " + next);
    // A name taken already: refused, nothing asked, nothing changed.
    cut.exec("insert into religions (id,name) values (91,'kept')");
    messages.clear();
    EXPECT_EQ(withadministrator([&] { click(w->btncutoff); }), s(getstr(Q("str_serveradminneeded"))));
    EXPECT_EQ(s(messages.join(u'\n')), s(getstr(Q("str_dbexists"))) + next);
    EXPECT_TRUE(w->wnewdb->hasFocus());
    EXPECT_EQ(cut.value("select name from religions where id=91"), "kept");
    EXPECT_EQ(cut.value("select count(*) from logtransactions"), "0");
}

// The wizard that the login window's button opens: a bad name is refused
// by Connect before it connects, a password longer than the stored form
// holds and a user name too long by Finish before anything is made; a good
// one makes the company, and the login window, shown again, holds its
// server, port, user and password, so that Return logs the new user in.
TEST_F(AdminWalk, TheCreationWizardRefusesBadInputWhereItIsTypedAndTheLoginTakesTheNewCompany)
{
    start();
    answer = QMessageBox::Yes;
    QAction *entry = main->mainmenu()->find(Q("general|logout"));
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    QApplication::processEvents();
    QWidget *login = frmloginfo.data();
    ASSERT_TRUE(login && login->isVisible());
    const std::string pid = std::to_string(::getpid());
    const QString newdb = QString::fromStdString("ztwn" + pid), newuser = QString::fromStdString("ztu" + pid);
    made.push_back(s(newdb));
    accounts.push_back(s(newuser));
    const QString newpassword = Q("new pw 2");
    const auto &sp = ztest::serverParams();
    bool driven = false;
    QObject looking;
    onmodal(
        [&](QWidget &d) {
            auto *wdatabase = d.findChild<QLineEdit *>(Q("wdatabase"));
            if (!wdatabase)
                return false;
            driven = true;
            auto *tabs = d.findChild<QTabWidget *>(Q("ttabwidget1"));
            auto *connect = d.findChild<QPushButton *>(Q("btnconnect"));
            auto *status = d.findChild<QCheckBox *>(Q("wconnectstatus"));
            auto *next = d.findChild<QPushButton *>(Q("btnnext"));
            auto *finish = d.findChild<QPushButton *>(Q("btnfinish"));
            type(d.findChild<QLineEdit *>(Q("wuser")), QString::fromStdString(sp.user));
            type(d.findChild<QLineEdit *>(Q("wpassword")), QString::fromStdString(sp.password));
            // Letters and a minus sign in the port: the box takes none of them.
            auto *port = d.findChild<QSpinBox *>(Q("wport"));
            const int before = port->value();
            type(port, Q("-x"));
            QTest::keyClick(port, Qt::Key_Tab);
            EXPECT_GE(port->value(), 0);
            type(port, QString::number(before));
            messages.clear();
            click(connect);
            EXPECT_EQ(s(messages.join(u'\n')), s(getstr(Q("str_dbempty"))));
            for (const char *bad : {"co-1", "MySql", "my company"}) {
                SCOPED_TRACE(bad);
                type(wdatabase, Q(bad));
                messages.clear();
                click(connect);
                EXPECT_EQ(s(messages.join(u'\n')), s(getstr(Q("str_dbnameinvalid")) + Q(bad)));
                EXPECT_FALSE(status->isChecked());
            }
            type(wdatabase, newdb);
            messages.clear();
            click(connect);
            EXPECT_TRUE(status->isChecked()) << s(messages.join(u'\n'));
            click(next);
            EXPECT_EQ(tabs->currentIndex(), 1);
            auto *list = d.findChild<QTableWidget *>(Q("wfilelist"));
            EXPECT_TRUE(clickrow(list, Q("empty.sql")));
            click(next);
            EXPECT_EQ(tabs->currentIndex(), 2);
            auto *dbuser = d.findChild<QLineEdit *>(Q("wdbuser"));
            auto *dbpassword = d.findChild<QLineEdit *>(Q("wdbpassword"));
            auto *dbverify = d.findChild<QLineEdit *>(Q("wdbverify"));
            struct {
                const char *what;
                QString user, password, verify;
                QString message;
                QLineEdit *focus;
            } const refused[] = {
                {"no user", {}, newpassword, newpassword, getstr(Q("str_shouldcreateuser")), dbuser},
                {"no password", newuser, {}, {}, getstr(Q("str_passwordnotempty")), dbpassword},
                {"a password of 21", newuser, Q("abcdefghij0123456789X"), Q("abcdefghij0123456789X"),
                 getstr(Q("str_passwordtoolong")) + Q("21."), dbpassword},
                {"another repetition", newuser, newpassword, Q("new pw 3"), getstr(Q("str_passwordnotmatch")),
                 dbverify},
                {"the server's own account", QString::fromStdString(sp.user), newpassword, newpassword,
                 getstr(Q("str_userexists")) + QString::fromStdString(sp.user), dbuser},
            };
            for (const auto &r : refused) {
                SCOPED_TRACE(r.what);
                typeover(dbuser, r.user);
                typeover(dbpassword, r.password);
                typeover(dbverify, r.verify);
                messages.clear();
                click(finish);
                EXPECT_EQ(s(messages.join(u'\n')), s(r.message));
                EXPECT_FALSE(schemaexists(s(newdb)));
                if (r.focus) {
                    EXPECT_TRUE(r.focus->hasFocus());
                }
                EXPECT_TRUE(d.isVisible());
            }
            // a user name longer than a server account takes: the box keeps 16
            typeover(dbuser, Q("abcdefghij0123456"));
            EXPECT_EQ(dbuser->text(), Q("abcdefghij012345"));
            typeover(dbuser, newuser);
            type(dbpassword, newpassword);
            type(dbverify, newpassword);
            messages.clear();
            click(finish);
            EXPECT_EQ(s(messages.join(u'\n')), s(getstr(Q("str_createdbsuccess"))));
            return true;
        },
        100, &looking);
    click(login->findChild<QPushButton *>(Q("btncreate")));
    ASSERT_TRUE(driven);
    ASSERT_TRUE(schemaexists(s(newdb)));
    ASSERT_TRUE(login->isVisible());
    auto *database = login->findChild<QComboBox *>(Q("wdatabase"));
    EXPECT_EQ(database->currentText(), newdb);
    EXPECT_EQ(login->findChild<QLineEdit *>(Q("wuser"))->text(), newuser);
    EXPECT_EQ(login->findChild<QLineEdit *>(Q("wpassword"))->text(), newpassword);
    EXPECT_EQ(login->findChild<QSpinBox *>(Q("wport"))->value(), static_cast<int>(sp.port));
    EXPECT_EQ(login->findChild<QLineEdit *>(Q("wserver"))->text(), QString::fromStdString(sp.host));
    // A wrong password is refused and the window stays; the right one logs in.
    auto *password = login->findChild<QLineEdit *>(Q("wpassword"));
    type(password, Q("not it"));
    messages.clear();
    QTest::keyClick(password, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(messages.isEmpty());
    ASSERT_TRUE(login->isVisible());
    type(password, newpassword);
    messages.clear();
    QPointer<QWidget> open(login);
    QTest::keyClick(password, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(!open || !open->isVisible()) << s(messages.join(u'\n'));
    EXPECT_EQ(options->wmysql.DatabaseName, newdb);
    EXPECT_EQ(options->currentuserid(), newuser);
}

// A clerk's request to the logged-in user, made at another workstation: the
// approval list shows it, a tick on its cell and F3 approve it with the
// time of the tick, committed at once; clearing the tick empties the time.
// The refresh box takes no letters, no minus sign and no number past its
// limit.
TEST_F(AdminWalk, ARequestTickedInTheApprovalListIsApprovedWithItsTime)
{
    exec("insert into authorityrequest (userid,touserid,kind,reference,memo,approved,daterequest,done) values "
         "('clerk1','" + s(user) + "','053005','SI-0001','price below cost',0,now(),0)");
    start();
    auto *w = openmenu<tfrmapprovementfo>("general|approvement");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    auto *grid = w->findChild<kit::DbGrid *>();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->model()->rowCount(), 1) << s(gridrows(grid));
    EXPECT_TRUE(gridrows(grid).contains(Q("SI-0001"))) << s(gridrows(grid));
    auto tick = [&] {
        EXPECT_TRUE(clickcell(grid, 0, 0));
        QTest::keyClick(grid, Qt::Key_Space);
        QApplication::processEvents();
        barkey(w, Qt::Key_F3);
    };
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    tick();
    ztest::RawConnection other(db.toStdString());
    EXPECT_EQ(other.value("select approved from authorityrequest"), "1") << s(messages.join(u'\n'));
    const QDateTime at =
        QDateTime::fromString(QString::fromStdString(other.value("select dateapproved from authorityrequest")),
                              Qt::ISODate);
    EXPECT_TRUE(at.isValid() && at >= before && at <= QDateTime::currentDateTime().addSecs(1))
        << s(at.toString());
    tick();
    EXPECT_EQ(other.value("select concat(approved,':',dateapproved is null) from authorityrequest"), "0:1");
    // the approval time is the tick's alone: its cell takes no typing
    int timecolumn = -1;
    for (int c = 0; c < grid->columnCountDefined(); ++c)
        if (grid->column(c).field == QLatin1String("dateapproved"))
            timecolumn = c;
    ASSERT_GE(timecolumn, 0);
    ASSERT_TRUE(clickcell(grid, 0, timecolumn));
    QTest::keyClick(grid, Qt::Key_F2);
    QApplication::processEvents();
    if (QWidget *f = QApplication::focusWidget(); f && f != grid && grid->isAncestorOf(f)) {
        ADD_FAILURE() << "an editor: " << f->metaObject()->className();
        QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f, Q("010120201000"));
        QTest::keyClick(f, Qt::Key_Return);
    }
    barkey(w, Qt::Key_F3);
    EXPECT_EQ(other.value("select concat(approved,':',dateapproved is null) from authorityrequest"), "0:1");

    auto *refresh = w->findChild<QSpinBox *>(Q("wrefreshtime"));
    ASSERT_NE(refresh, nullptr);
    for (const char *bad : {"x", "-3", "999999"}) {
        SCOPED_TRACE(bad);
        type(refresh, Q(bad));
        QTest::keyClick(refresh, Qt::Key_Tab);
        EXPECT_GE(refresh->value(), 0);
        EXPECT_LE(refresh->value(), refresh->maximum());
    }
}

// The login opens the main-menu entry that the user's start-up right names,
// a path of item names; a path naming an item that is not there opens
// nothing.
TEST_F(AdminWalk, TheLoginOpensTheStartUpEntryOfTheRightAndNothingForAMissingOne)
{
    auto startup = [this](const std::string &path) {
        exec("delete from usersconfig where userid='" + s(user) + "' and userconfigrulesid='001002'");
        exec("insert into usersconfig (userid,userconfigrulesid,configvalues) values ('" + s(user) + "','001002','" +
             path + "')");
    };
    startup("general|approvement");
    start();
    EXPECT_NE(main->findChild<tfrmapprovementfo *>(), nullptr) << s(messages.join(u'\n'));
    for (const char *path : {"general|nosuch", "nosuch|approvement", ""}) {
        SCOPED_TRACE(path);
        answer = QMessageBox::Yes;
        main->mainmenu()->find(Q("general|logout"))->trigger();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the windows the logout closed
        ASSERT_EQ(main->findChild<tfrmapprovementfo *>(), nullptr);
        QWidget *login = frmloginfo.data();
        ASSERT_TRUE(login && login->isVisible());
        startup(path);
        auto *password = login->findChild<QLineEdit *>(Q("wpassword"));
        type(password, this->password);
        QPointer<QWidget> open(login);
        QTest::keyClick(password, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_TRUE(!open || !open->isVisible()) << s(messages.join(u'\n'));
        EXPECT_EQ(main->findChild<tfrmapprovementfo *>(), nullptr);
    }
}

// The login window remembers the password only while "Save Password" is
// ticked, and never in the clear: after a logout the next login window
// shows it only then.
TEST_F(AdminWalk, ThePasswordIsRememberedOnlyWhileSavePasswordIsTickedAndNeverInTheClear)
{
    start();
    auto relogin = [this](bool tick) {
        answer = QMessageBox::Yes;
        main->mainmenu()->find(Q("general|logout"))->trigger();
        QApplication::processEvents();
        QWidget *login = frmloginfo.data();
        EXPECT_TRUE(login && login->isVisible());
        if (!login)
            return QString(QStringLiteral("(no login window)"));
        auto *password = login->findChild<QLineEdit *>(Q("wpassword"));
        const QString shown = password->text();
        auto *save = login->findChild<QCheckBox *>(Q("wsavepassword"));
        if (save->isChecked() != tick) {
            activate(save);
            save->setFocus();
            QTest::keyClick(save, Qt::Key_Space);
        }
        EXPECT_EQ(save->isChecked(), tick);
        typeover(password, this->password);
        QPointer<QWidget> open(login);
        QTest::keyClick(password, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_TRUE(!open || !open->isVisible()) << s(messages.join(u'\n'));
        return shown;
    };
    EXPECT_EQ(s(relogin(true)), "") << "remembered without Save Password";
    EXPECT_EQ(s(relogin(false)), s(password)) << "not remembered with Save Password";
    EXPECT_EQ(s(relogin(false)), "") << "remembered after Save Password was cleared";
    QFile sta(appdir.filePath(Q("config/database.sta")));
    ASSERT_TRUE(sta.open(QIODevice::ReadOnly)) << s(sta.fileName());
    EXPECT_FALSE(sta.readAll().contains(password.toUtf8()));
}

} // namespace
