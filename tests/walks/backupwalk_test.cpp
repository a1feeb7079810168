// A company's backup written and read back through General > Maintenance
// as the shop's administrator does it, by keys and mouse: the restored
// database holds every table of the company row for row and value for value,
// the two log tables' rows stay out when their boxes are cleared, replacing
// a database asks first, a file that holds more than a backup writes is
// refused before anything of it runs, and the window keeps its file names
// and boxes for the next time.
#include "admin/frmmaintenance.h"
#include "admin/sqlbackup.h"
#include "app/langtexts.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <map>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class BackupWalk : public ztest::ProgramWalk {
protected:
    void TearDown() override
    {
        ProgramWalk::TearDown();
        ztest::RawConnection raw;
        for (const std::string &d : made) {
            raw.exec("drop database if exists `" + d + "`");
            raw.exec("drop user if exists 'zomrel_routines_" + d + "'@'localhost'");
        }
    }
    // The server administrator's question answered (name, password,
    // Return) when it shows while `act` runs.
    void withadministrator(const std::function<void()> &act)
    {
        QObject looking;
        onmodal(
            [](QWidget &d) {
                auto *user = d.findChild<QLineEdit *>(Q("wserveruser"));
                auto *pw = d.findChild<QLineEdit *>(Q("wserverpassword"));
                if (!user || !pw)
                    return false;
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
    }
    static void click(QAbstractButton *b)
    {
        activate(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    static void space(QWidget *box)
    {
        activate(box);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        QApplication::processEvents();
    }
    bool schemaexists(const std::string &name)
    {
        return ztest::RawConnection().value("select count(*) from information_schema.schemata where schema_name='" +
                                            name + "'") == "1";
    }
    // Per table of the backup list that `database` has: its row count and a
    // checksum over every column of every row (NULL told apart from an
    // empty text). `upto` narrows a table to the rows of an id up to the
    // one given (the log rows written after a moment left out).
    std::map<std::string, std::string> fingerprint(const std::string &database,
                                                   const std::map<std::string, std::string> &upto = {})
    {
        ztest::RawConnection raw(database);
        std::map<std::string, std::string> out;
        for (const std::string &t : raw.catalog("show tables", "the tables of " + database)) {
            if (!backuptables().contains(QString::fromStdString(t)))
                continue;
            std::string cols;
            for (const std::string &c :
                 raw.catalog("select column_name from information_schema.columns where table_schema='" + database +
                                 "' and table_name='" + t + "' order by ordinal_position",
                             "the columns of " + database + "." + t))
                cols += (cols.empty() ? "" : ",") + ("hex(`" + c + "`),isnull(`" + c + "`)");
            const auto limit = upto.find(t);
            out[t] = raw.value("select concat(count(*),'/',coalesce(bit_xor(crc32(concat_ws(0x1f," + cols +
                               "))),0)) from `" + t + "`" +
                               (limit == upto.end() ? "" : " where id<=" + limit->second));
        }
        return out;
    }
    std::vector<std::string> made;
};

TEST_F(BackupWalk, ARestoredBackupHoldsEveryTableOfTheCompanyAndTheLogRowsOnlyWhenTheirBoxesAreTicked)
{
    start();
    auto *w = openmenu<tfrmmaintenancefo>("general|maintenance");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    const std::string company = db.toStdString();
    // Something in both log tables, so that leaving them out shows.
    exec("insert into general_log (user_host,argument) values ('walk','insert into religions values (1)')");
    exec("insert into logtransactions (userid,summary,fromtransaction) values ('" + user.toStdString() +
         "','LOGIN',31)");

    // What the company holds when the backup starts; the backup's own log
    // row comes after it.
    const std::map<std::string, std::string> ids = {
        {"logtransactions", value("select coalesce(max(id),0) from logtransactions")},
        {"general_log", value("select coalesce(max(id),0) from general_log")}};
    const auto before = fingerprint(company, ids);
    std::string filled;
    for (const auto &[t, f] : before)
        if (f.rfind("0/", 0) != 0)
            filled += t + " ";
    SCOPED_TRACE("tables with rows: " + filled);
    EXPECT_GT(std::count(filled.begin(), filled.end(), ' '), 40) << "the company holds too little to show it";

    const QString file = appdir.filePath(Q("whole.sql"));
    clicktab(w->ttabwidget1, 0);
    ASSERT_TRUE(w->wgenerallog->isChecked());
    ASSERT_TRUE(w->wlogtrans->isChecked());
    type(w->wfilebackup, file);
    messages.clear();
    click(w->btnbackup);
    ASSERT_EQ(s(messages.join(u'\n')), s(getstr(Q("str_backupsuccess"))));
    EXPECT_EQ(w->wbbar->value(), 100);
    EXPECT_EQ(s(w->wbbar->text()), " 100%");

    const std::string target = "ztbw" + std::to_string(::getpid());
    made.push_back(target);
    clicktab(w->ttabwidget1, 1);
    type(w->wfilerestore, file);
    type(w->wdatabase, QString::fromStdString(target));
    messages.clear();
    withadministrator([&] { click(w->btnrestore); });
    ASSERT_FALSE(messages.isEmpty());
    ASSERT_EQ(s(messages.last()), s(getstr(Q("str_restoredbsuccess")))) << s(messages.join(u'\n'));
    EXPECT_EQ(w->wrbar->value(), 100);
    EXPECT_EQ(s(w->wrbar->text()), " 100%");
    // Every table, every row, every value.
    EXPECT_EQ(fingerprint(target), before);

    // The two boxes cleared by Space: the same file without the log rows.
    clicktab(w->ttabwidget1, 0);
    space(w->wgenerallog);
    space(w->wlogtrans);
    EXPECT_FALSE(w->wgenerallog->isChecked());
    EXPECT_FALSE(w->wlogtrans->isChecked());
    const QString lean = appdir.filePath(Q("lean.sql"));
    type(w->wfilebackup, lean);
    messages.clear();
    click(w->btnbackup);
    ASSERT_EQ(s(messages.join(u'\n')), s(getstr(Q("str_backupsuccess"))));

    // Into the database restored before: the question first, No by default
    // leaves it as it is and puts the focus on its name.
    clicktab(w->ttabwidget1, 1);
    type(w->wfilerestore, lean);
    type(w->wdatabase, QString::fromStdString(target));
    ztest::RawConnection(target).exec("insert into religions (id,name) values (9901,'kept on No')");
    const auto restored = fingerprint(target);
    answer = QMessageBox::No;
    messages.clear();
    withadministrator([&] { click(w->btnrestore); });
    answer = QMessageBox::Yes;
    EXPECT_EQ(s(messages.join(u'\n')), s(getstr(Q("str_dbexistsempty"))));
    EXPECT_EQ(fingerprint(target), restored);
    EXPECT_TRUE(w->wdatabase->hasFocus());
    // Yes: rebuilt from the lean file.
    messages.clear();
    withadministrator([&] { click(w->btnrestore); });
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(s(messages.first()), s(getstr(Q("str_dbexistsempty"))));
    EXPECT_EQ(s(messages.last()), s(getstr(Q("str_restoredbsuccess")))) << s(messages.join(u'\n'));
    auto lost = fingerprint(target);
    EXPECT_EQ(lost["general_log"], "0/0");
    EXPECT_EQ(lost["logtransactions"], "0/0");
    EXPECT_EQ(lost["religions"], before.at("religions")) << "the row typed in after the first restore is gone";
    auto rest = before;
    lost.erase("general_log");
    lost.erase("logtransactions");
    rest.erase("general_log");
    rest.erase("logtransactions");
    EXPECT_EQ(lost, rest);
    // Both restores and both backups are logged in the company logged in.
    EXPECT_EQ(value("select count(*) from logtransactions where fromtransaction=99 and summary like 'BACKUP => %'"),
              "2");
    EXPECT_EQ(value("select count(*) from logtransactions where fromtransaction=99 and summary='RESTORE => FILENAME:" +
                    s(lean) + "TO DATABASE:" + target + "'"),
              "1");
}

// A file from outside that holds more than a backup writes, or is cut
// short, is refused with its message before any of it runs: the database
// typed is not made and the company is untouched. A name the server cannot
// take, or a file that cannot be written, is told in the box it was typed
// into.
TEST_F(BackupWalk, AFileHoldingMoreThanABackupIsRefusedBeforeAnyOfItRuns)
{
    start();
    auto *w = openmenu<tfrmmaintenancefo>("general|maintenance");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    const std::string company = db.toStdString();
    const QString file = appdir.filePath(Q("company.sql"));
    clicktab(w->ttabwidget1, 0);

    // The backup's file box: a name too long for the file system, a folder
    // that is not there. The error is shown, nothing is logged.
    for (const QString &bad : {appdir.filePath(QString(300, u'n') + Q(".sql")), appdir.filePath(Q("-/no/x.sql"))}) {
        SCOPED_TRACE(s(bad.right(12)));
        type(w->wfilebackup, bad);
        messages.clear();
        backupdone = false;
        click(w->btnbackup);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_NE(s(messages.first()), s(getstr(Q("str_backupsuccess"))));
        EXPECT_FALSE(backupdone);
    }
    EXPECT_EQ(value("select count(*) from logtransactions where summary like 'BACKUP%'"), "0");

    type(w->wfilebackup, file);
    messages.clear();
    click(w->btnbackup);
    ASSERT_EQ(s(messages.join(u'\n')), s(getstr(Q("str_backupsuccess"))));
    EXPECT_TRUE(backupdone);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();
    ASSERT_TRUE(whole.endsWith(";\r\n"));
    const auto before = fingerprint(company);

    const std::string target = "ztbh" + std::to_string(::getpid());
    made.push_back(target);
    const QByteArray cq = "`" + QByteArray::fromStdString(company) + "`";
    // The file's own lines, and so the number of the first line after them.
    const qint64 after = whole.count('\n') + 1;
    struct tcase {
        const char *what;
        QByteArray text;
        const char *key;
        qint64 line; // where the refused statement begins
    } const cases[] = {
        {"the company's database dropped at the end", whole + "drop database " + cq + ";\r\n", "str_backupstatement",
         after},
        {"a row taken from another database", whole + "insert into religions (id,name) select 1,user from mysql.user;\r\n",
         "str_backupstatement", after},
        {"a second statement behind a row",
         whole + "insert into religions (id,name) values \r\n(4242,'x'); delete from customer;\r\n",
         "str_backupstatement", after + 1},
        // a semicolon followed by a blank ends no line: the next line's
        // statement is read with it, and refused on its own line
        {"a statement on the line after a semicolon and a blank",
         whole + "insert into religions (id,name) values (4245,'z'); \r\ndrop database " + cq + ";\r\n",
         "str_backupstatement", after + 1},
        {"an insert into a table of another database",
         "insert into " + cq + ".religions (id,name) values \r\n(4243,'y');\r\n" + whole, "str_backupstatement", 1},
        {"a table on another storage", "CREATE TABLE `religions` (`id` int) ENGINE=CONNECT;\r\n",
         "str_backupstatement", 1},
        {"the last statement without its semicolon", whole.left(whole.size() - 3) + "\r\n", "str_backupdamaged",
         whole.left(whole.lastIndexOf(";\r\n", whole.size() - 4) + 3).count('\n') + 1},
        {"the last line without its line end", whole + "insert into religions (id,name) values (4246,'w');",
         "str_backupdamaged", after},
        {"a text left open", "insert into religions (id,name) values \r\n(4244,'open);\r\n", "str_backupdamaged", 1},
    };
    clicktab(w->ttabwidget1, 1);
    // The restore's file box: empty, then a folder, not a file.
    type(w->wdatabase, QString::fromStdString(target));
    type(w->wfilerestore, {});
    messages.clear();
    click(w->btnrestore);
    EXPECT_EQ(s(messages.join(u'\n')), s(getstr(Q("str_filenotempty"))));
    EXPECT_TRUE(w->wfilerestore->hasFocus());
    type(w->wfilerestore, appdir.path());
    messages.clear();
    withadministrator([&] { click(w->btnrestore); });
    ASSERT_EQ(messages.size(), 1);
    EXPECT_NE(s(messages.first()), s(getstr(Q("str_restoredbsuccess"))));
    EXPECT_FALSE(schemaexists(target));
    type(w->wfilerestore, file);
    for (const char *bad : {"-", "-1", "x-"}) {
        SCOPED_TRACE(bad);
        type(w->wdatabase, Q(bad));
        messages.clear();
        click(w->btnrestore);
        EXPECT_EQ(s(messages.join(u'\n')), s(getstr(Q("str_dbnameinvalid")) + Q(bad)));
        EXPECT_TRUE(w->wdatabase->hasFocus());
    }
    type(w->wdatabase, QString::fromStdString(target));
    const QString hostile = appdir.filePath(Q("hostile.sql"));
    type(w->wfilerestore, hostile);
    for (const tcase &k : cases) {
        SCOPED_TRACE(k.what);
        QFile h(hostile);
        ASSERT_TRUE(h.open(QIODevice::WriteOnly | QIODevice::Truncate));
        h.write(k.text);
        h.close();
        messages.clear();
        withadministrator([&] { click(w->btnrestore); });
        ASSERT_EQ(messages.size(), 1) << s(messages.join(u'\n'));
        EXPECT_TRUE(messages.first().startsWith(getstr(Q(k.key)))) << s(messages.first().left(300));
        EXPECT_TRUE(messages.first().contains(QStringLiteral("hostile.sql (line %1)").arg(k.line)))
            << s(messages.first().left(300));
        EXPECT_FALSE(schemaexists(target));
    }
    EXPECT_EQ(fingerprint(company), before);
    EXPECT_EQ(value("select count(*) from religions where id between 4242 and 4246"), "0");
    EXPECT_EQ(value("select count(*) from logtransactions where summary like 'RESTORE%'"), "0");

    // An empty file makes an empty database and is a success.
    QFile e(hostile);
    ASSERT_TRUE(e.open(QIODevice::WriteOnly | QIODevice::Truncate));
    e.close();
    messages.clear();
    withadministrator([&] { click(w->btnrestore); });
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(s(messages.last()), s(getstr(Q("str_restoredbsuccess")))) << s(messages.join(u'\n'));
    ASSERT_TRUE(schemaexists(target));
    EXPECT_EQ(ztest::RawConnection(target).column("show tables").size(), 0u);
}

// The window's close button asks first; the file names and the two boxes
// come back when it is opened again, the database name does not.
TEST_F(BackupWalk, TheWindowKeepsItsFileNamesAndBoxesButNotTheDatabaseName)
{
    start();
    auto *w = openmenu<tfrmmaintenancefo>("general|maintenance");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    // Its texts from the language file.
    EXPECT_EQ(s(w->windowTitle()), s(getcaption(Q("cap_maintenance"))));
    const std::pair<int, const char *> tabs[] = {{0, "lbl_backup"}, {1, "lbl_restore"}, {2, "lbl_editdb"}};
    for (const auto &[tab, key] : tabs)
        EXPECT_EQ(s(w->ttabwidget1->tabText(tab)), s(getlabel(Q(key)))) << key;
    EXPECT_EQ(s(w->btnbackup->text()), s(getlabel(Q("lbl_startprocess"))));
    EXPECT_EQ(s(w->btnrestore->text()), s(getlabel(Q("lbl_startprocess"))));
    for (const char *name : {"lblbackupfile", "lblrestorefile"})
        EXPECT_EQ(s(w->findChild<QLabel *>(Q(name))->text()), s(getlabel(Q("lbl_backupfilename")))) << name;
    EXPECT_EQ(s(w->findChild<QLabel *>(Q("lbldatabase"))->text()), s(getlabel(Q("lbl_databasename"))));
    const QString backup = appdir.filePath(Q("kept-b.sql")), restore = appdir.filePath(Q("kept-r.sql"));
    clicktab(w->ttabwidget1, 0);
    type(w->wfilebackup, backup);
    space(w->wlogtrans);
    clicktab(w->ttabwidget1, 1);
    type(w->wfilerestore, restore);
    type(w->wdatabase, Q("notkept"));
    auto *close = w->findChild<QPushButton *>(Q("btncancel"));
    ASSERT_NE(close, nullptr) << "no close button";
    EXPECT_EQ(s(close->text().remove(u'&')), s(frmoptionsfo->actions()->action(Q("actclose"))->text().remove(u'&')));
    QPointer<tfrmmaintenancefo> kept(w);
    answer = QMessageBox::No;
    messages.clear();
    click(close);
    EXPECT_EQ(s(messages.join(u'\n')), s(getstr(Q("str_closeform"))));
    ASSERT_TRUE(kept && kept->isVisible());
    answer = QMessageBox::Yes;
    click(close);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(kept.isNull()) << "the window is freed when it closes";

    w = openmenu<tfrmmaintenancefo>("general|maintenance");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(s(w->wfilebackup->text()), s(backup));
    EXPECT_EQ(s(w->wfilerestore->text()), s(restore));
    EXPECT_TRUE(w->wgenerallog->isChecked());
    EXPECT_FALSE(w->wlogtrans->isChecked());
    EXPECT_EQ(s(w->wdatabase->text()), "");
}

} // namespace

namespace {

// The database creation that the login window's "Create database" button
// opens, before anyone logs in: a name the server already has is refused on
// Connect, as are the server's own databases in any letter case; the
// templates' Next waits for the connection; Close makes nothing and brings
// the login back with the name that Connect accepted.
TEST_F(BackupWalk, TheCreationWizardRefusesANameTheServerHasAndItsPagesWaitForTheConnection)
{
    start();
    answer = QMessageBox::Yes;
    QAction *entry = main->mainmenu()->find(Q("general|logout"));
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    QApplication::processEvents();
    QWidget *login = frmloginfo.data();
    ASSERT_TRUE(login && login->isVisible());
    const std::string fresh = "ztbc" + std::to_string(::getpid());
    made.push_back(fresh);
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
            auto *prev = d.findChild<QPushButton *>(Q("btnprev"));
            type(d.findChild<QLineEdit *>(Q("wuser")), QString::fromStdString(sp.user));
            type(d.findChild<QLineEdit *>(Q("wpassword")), QString::fromStdString(sp.password));
            EXPECT_FALSE(prev->isEnabled());
            EXPECT_FALSE(tabs->isTabEnabled(1));
            // Next before any connection: the templates' page shows, its
            // Next waits for Connect; Previous goes back.
            click(next);
            EXPECT_EQ(tabs->currentIndex(), 1);
            EXPECT_TRUE(prev->isEnabled());
            EXPECT_FALSE(next->isEnabled());
            click(prev);
            EXPECT_EQ(tabs->currentIndex(), 0);
            EXPECT_FALSE(prev->isEnabled());

            struct {
                QString name, message;
            } const refused[] = {
                {db, getstr(Q("str_dbexists")) + db},
                {Q("Information_Schema"), getstr(Q("str_dbnameinvalid")) + Q("Information_Schema")},
                {Q("mYsQl"), getstr(Q("str_dbnameinvalid")) + Q("mYsQl")},
                {Q("-"), getstr(Q("str_dbnameinvalid")) + Q("-")},
            };
            for (const auto &r : refused) {
                SCOPED_TRACE(s(r.name));
                type(wdatabase, r.name);
                messages.clear();
                click(connect);
                EXPECT_EQ(s(messages.join(u'\n')), s(r.message));
                EXPECT_FALSE(status->isChecked());
                EXPECT_EQ(s(status->text()), s(getstr(Q("str_dbnotconnected"))));
            }
            type(wdatabase, QString::fromStdString(fresh));
            messages.clear();
            click(connect);
            EXPECT_EQ(s(messages.join(u'\n')), "");
            EXPECT_TRUE(status->isChecked());
            EXPECT_EQ(s(status->text()), s(getstr(Q("str_dbconnected"))));
            click(next);
            EXPECT_EQ(tabs->currentIndex(), 1);
            EXPECT_TRUE(next->isEnabled());
            click(d.findChild<QPushButton *>(Q("btnclose")));
            return true;
        },
        100, &looking);
    click(login->findChild<QPushButton *>(Q("btncreate")));
    ASSERT_TRUE(driven);
    QApplication::processEvents();
    EXPECT_FALSE(schemaexists(fresh));
    ASSERT_TRUE(login->isVisible());
    EXPECT_EQ(s(login->findChild<QComboBox *>(Q("wdatabase"))->currentText()), fresh);
    EXPECT_EQ(value("select count(*) from information_schema.schemata where schema_name='" + db.toStdString() + "'"),
              "1");
}

} // namespace
