// The database server stopped and started again under a logged-in window:
// what the person sees, and that what was typed is kept until it can be
// saved, refused with a message while the server is away, and saved once
// when it is back. The server is one of this walk's own (stopping the
// shared test server would disturb the other programs): the walk runs in a
// child program on it.
#include "app/langtexts.h"
#include "dataentry/dbtoolstext.h"
#include "kit/application.h"
#include "kit/widgets/dbgrid.h"
#include "masterdata/masterframe.h"
#include "tests/walks/programwalk.h"

#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdlib>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

// The server in `dir` stopped or started (on the port it had).
bool server(const char *command, const QString &dir)
{
    QStringList args{zomreltest::sourcePath("/scripts/mariadb"), QString::fromLatin1(command), dir};
    if (QLatin1String(command) == QLatin1String("start"))
        args << QStringLiteral("--fast");
    QProcess p;
    p.start(QStringLiteral("bash"), args);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Run only inside the child program the case below starts, on a server of
// its own.
class ConnectionWalkShard : public ztest::ProgramWalk {
protected:
    static QString serverdir() { return QString::fromLocal8Bit(std::getenv("ZOMREL_TEST_DB_DIR")); }
    QString status() const { return main->wconninfo->text(); }
    // A new brand typed into the brand list: F1, its code and name typed
    // into their cells.
    void typebrand(tmasterframefo *w, const char *id, const char *name)
    {
        kit::DbGrid *g = w->wgrid;
        barkey(w, Qt::Key_F1);
        ASSERT_EQ(g->dataSet()->state(), kit::DataSetState::Insert) << s(messages.join(u'\n'));
        const int row = g->dataSet()->currentDisplayRow();
        ASSERT_TRUE(typecell(g, row, "id", Q(id)));
        ASSERT_TRUE(typecell(g, row, "name", Q(name)));
    }
    // F3 as the program's own application delivers it: an error that
    // leaves the key shown as its message.
    void save(tmasterframefo *w)
    {
        kit::Application::seterrorhook([this](const QString &text) { messages << text; });
        kit::Application::guarded([&] {
            barkey(w, Qt::Key_F3);
            return true;
        });
        kit::Application::seterrorhook({});
    }
};

TEST_F(ConnectionWalkShard, DISABLED_TheServerStoppedAndStartedAgainUnderTheBrandList)
{
    // the server up again at the end, whatever the walk met
    struct tup {
        ~tup() { server("start", serverdir()); }
    } up;
    start();
    auto *w = openmenu<tmasterframefo>("product|brands");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::DataSet *q = w->wgrid->dataSet();
    const QString connected = status();
    ASSERT_FALSE(connected.isEmpty());
    const std::string brands = value("select group_concat(id order by id) from productbrand");

    // Stopped while a new brand is typed: its save is refused with the
    // rollback message and the server's text, the row stays as typed and
    // in edit, and the status bar says the connection is lost.
    ASSERT_NO_FATAL_FAILURE(typebrand(w, "AWAY", "Typed while away"));
    ASSERT_TRUE(server("stop", serverdir()));
    messages.clear();
    save(w);
    shot("walk-connection-save-while-away");
    // (the save's own question first, answered Yes)
    ASSERT_EQ(messages.size(), 2) << s(messages.join(u'\n'));
    EXPECT_EQ(s(messages.first()), s(dbtoolstext(dbt_savechanges))) << s(messages.first());
    EXPECT_TRUE(messages.last().contains(Q("Lost connection to server"))) << s(messages.last());
    // the row as typed, its save still to be made: Save and Cancel offered
    EXPECT_NE(gridrows(w->wgrid).indexOf(Q("AWAY:Typed while away")), -1) << s(gridrows(w->wgrid));
    EXPECT_TRUE(w->wbuttonsdetail->enabledbuttons().contains(dbb_save));
    EXPECT_TRUE(w->wbuttonsdetail->enabledbuttons().contains(dbb_cancel));
    EXPECT_FALSE(w->wbuttonsdetail->enabledbuttons().contains(dbb_new));
    EXPECT_EQ(s(q->fieldByName(Q("id"))->asString()), "AWAY");
    EXPECT_EQ(s(q->fieldByName(Q("name"))->asString()), "Typed while away");
    EXPECT_TRUE(status().startsWith(connected + Q(" - "))) << s(status());
    EXPECT_NE(status(), connected);
    const QString lost = status();

    // Started again: the row's name put right in its cell and F3: saved
    // once, as put right, without a message; the status bar says the
    // connection is back.
    ASSERT_TRUE(server("start", serverdir()));
    ASSERT_TRUE(clickrow(w->wgrid, Q("AWAY")));
    ASSERT_TRUE(typecell(w->wgrid, q->currentDisplayRow(), "name", Q("Typed while away, put right")));
    messages.clear();
    save(w);
    EXPECT_EQ(messages.last(), dbtoolstext(dbt_savechanges)) << s(messages.join(u'\n'));
    EXPECT_EQ(q->state(), kit::DataSetState::Browse);
    EXPECT_EQ(value("select name from productbrand where id='AWAY'"), "Typed while away, put right");
    EXPECT_FALSE(w->wbuttonsdetail->enabledbuttons().contains(dbb_save));
    EXPECT_TRUE(w->wbuttonsdetail->enabledbuttons().contains(dbb_new));
    EXPECT_TRUE(status().startsWith(connected + Q(" - "))) << s(status());
    EXPECT_NE(status(), lost);

    // Stopped and started again between the typing and the save: the save
    // is the first to meet the session that is gone, and is refused the
    // same way (nothing of it can have reached the new server); the row
    // stays, and the next F3 saves it on the new session.
    ASSERT_NO_FATAL_FAILURE(typebrand(w, "BACK", "Typed before a restart"));
    ASSERT_TRUE(server("stop", serverdir()));
    ASSERT_TRUE(server("start", serverdir()));
    messages.clear();
    save(w);
    ASSERT_EQ(messages.size(), 2) << s(messages.join(u'\n'));
    EXPECT_TRUE(messages.last().contains(Q("Lost connection to server"))) << s(messages.last());
    EXPECT_EQ(value("select count(*) from productbrand where id='BACK'"), "0");
    EXPECT_TRUE(w->wbuttonsdetail->enabledbuttons().contains(dbb_save));
    messages.clear();
    save(w);
    EXPECT_EQ(messages, QStringList{dbtoolstext(dbt_savechanges)});
    EXPECT_EQ(q->state(), kit::DataSetState::Browse);
    EXPECT_EQ(value("select name from productbrand where id='BACK'"), "Typed before a restart");
    EXPECT_EQ(value("select count(*) from productbrand where id in ('AWAY','BACK')"), "2");
    EXPECT_EQ(value("select group_concat(id order by id) from productbrand where id not in ('AWAY','BACK')"), brands);
    // Refused while away, then cancelled by F4: the row is dropped from the
    // list, New is offered again, and nothing of it is saved once the
    // server is back.
    ASSERT_NO_FATAL_FAILURE(typebrand(w, "DROP", "Typed and dropped"));
    ASSERT_TRUE(server("stop", serverdir()));
    messages.clear();
    save(w);
    ASSERT_EQ(messages.size(), 2) << s(messages.join(u'\n'));
    ASSERT_NE(gridrows(w->wgrid).indexOf(Q("DROP:Typed and dropped")), -1) << s(gridrows(w->wgrid));
    // a change begun in its cell and F4: the change goes, the row stays
    // with what was typed first, still to be saved; F4 again drops it
    ASSERT_TRUE(clickrow(w->wgrid, Q("DROP")));
    ASSERT_TRUE(typecell(w->wgrid, q->currentDisplayRow(), "name", Q("Changed")));
    messages.clear();
    barkey(w, Qt::Key_F4);
    EXPECT_NE(gridrows(w->wgrid).indexOf(Q("DROP:Typed and dropped")), -1) << s(gridrows(w->wgrid));
    EXPECT_TRUE(q->updatesPending());
    EXPECT_TRUE(w->wbuttonsdetail->enabledbuttons().contains(dbb_save));
    barkey(w, Qt::Key_F4);
    EXPECT_EQ(gridrows(w->wgrid).indexOf(Q("DROP")), -1) << s(gridrows(w->wgrid));
    EXPECT_FALSE(q->updatesPending());
    EXPECT_FALSE(w->wbuttonsdetail->enabledbuttons().contains(dbb_save));
    EXPECT_TRUE(w->wbuttonsdetail->enabledbuttons().contains(dbb_new));
    ASSERT_TRUE(server("start", serverdir()));
    EXPECT_EQ(value("select count(*) from productbrand where id='DROP'"), "0");

    // the list shows both, read again on the new session
    barkey(w, Qt::Key_F5);
    EXPECT_NE(ztest::ProgramWalk::gridrows(w->wgrid).indexOf(Q("AWAY:Typed while away, put right")), -1)
        << s(gridrows(w->wgrid));

    // A login while the server is away: the login's own message, no
    // reconnecting box (the server does not answer at all: not a session
    // gone away), and the login window stays up to try again.
    ASSERT_TRUE(server("stop", serverdir()));
    EXPECT_FALSE(relogin(user, password));
    EXPECT_FALSE(messages.isEmpty());
    EXPECT_FALSE(messages.contains(Q("Reconnecting..."))) << s(messages.join(u'\n'));
    ASSERT_TRUE(server("start", serverdir()));
    QWidget *login = frmloginfo.data();
    ASSERT_TRUE(login && login->isVisible());
    auto *secret = login->findChild<QLineEdit *>(QStringLiteral("wpassword"));
    QPointer<QWidget> open(login);
    messages.clear();
    activate(login);
    secret->setFocus();
    QTest::keyClick(secret, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(!open || !open->isVisible()) << s(messages.join(u'\n'));
}

// The walk above in a child program on a server of its own.
TEST(ConnectionWalk, TheServerStoppedAndStartedAgainUnderALoggedInWindow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(server("start", dir.path()));
    struct tstop {
        QString dir;
        ~tstop() { server("stop", dir); }
    } stop{dir.path()};
    QProcess shard;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZOMREL_TEST_DB_DIR"), dir.path());
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    env.remove(QStringLiteral("GTEST_OUTPUT"));
    shard.setProcessEnvironment(env);
    shard.setProcessChannelMode(QProcess::MergedChannels);
    shard.start(QStringLiteral("/proc/self/exe"),
                {QStringLiteral("--gtest_filter=ConnectionWalkShard.*"), QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_brief=0")});
    ASSERT_TRUE(shard.waitForFinished(600000));
    const std::string out = shard.readAll().toStdString();
    EXPECT_EQ(shard.exitStatus(), QProcess::NormalExit) << out;
    EXPECT_EQ(shard.exitCode(), 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

} // namespace
