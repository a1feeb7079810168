// The users window over a company database: the rights tree, a new user
// saved with its rights and accounts, copying rights, and refused deletions.
#include "admin/frmusers.h"
#include "admin/userrights.h"
#include "app/scramble.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/sqlquery.h"
#include "support/appfixture.h"
#include "masterdata/masterforms.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "support/screenshot.h"

#include <unistd.h>

namespace {

class UsersWindowTest : public ztest::MasterDbTest {
protected:
    // The window makes and changes server accounts with the administrator's
    // own grants (the database has no account routines).
    UsersWindowTest() { serveradministrator = true; }
    void SetUp() override
    {
        MasterDbTest::SetUp();
        newid = QStringLiteral("ztw%1").arg(::getpid());
        w.reset(static_cast<tfrmusersfo *>(makemasterform(usersdef())));
    }
    void TearDown() override
    {
        w.reset();
        if (hasraw()) // (none when the set-up found no server)
            for (const char *h : {"localhost", "127.0.0.1", "%"})
                raw().exec("drop user if exists '" + newid.toStdString() + "'@'" + h + "'");
        MasterDbTest::TearDown();
    }
    std::string count(const std::string &sql) { return raw().value(sql); }
    QString newid;
    std::unique_ptr<tfrmusersfo> w;
};

TEST_F(UsersWindowTest, ANewUserIsSavedWithItsRightsAndAccountsAndNoPasswordIsShown)
{
    kit::SqlQuery *q = w->detailquery();
    ASSERT_TRUE(q->active());
    // Every right of the catalogue is in the tree; the password is no column.
    const std::string rules = count("select count(*) from userconfigrules");
    EXPECT_EQ(std::to_string(w->rightvalues().size()), rules);
    EXPECT_FALSE(q->locate(QStringLiteral("id"), QStringLiteral("root"), {true}));
    for (int i = 0; i < w->wgrid->columnCountDefined(); ++i)
        EXPECT_NE(w->wgrid->column(i).field, QStringLiteral("userpassword"));
    EXPECT_EQ(w->wpassword->echoMode(), QLineEdit::Password);

    ztest::screenshot(w.get(), "users");
    w->wbuttonsdetail->donew();
    ASSERT_EQ(q->state(), kit::DataSetState::Insert);
    q->fieldByName(QStringLiteral("id"))->setAsString(newid);
    q->fieldByName(QStringLiteral("name"))->setAsString(QStringLiteral("New"));
    w->wpassword->setText(QStringLiteral("s3cret"));
    // A new user starts without the rights of administering users and
    // databases; the other rights keep the catalogue's defaults.
    for (const char *right : {"002002", "001013", "001014", "001015"})
        EXPECT_EQ(w->rightvalues().value(QLatin1String(right)), QStringLiteral("False")) << right;
    EXPECT_EQ(w->rightvalues().value(QStringLiteral("002001")),
              QString::fromStdString(count("select defaultvalue from userconfigrules where id='002001'")));
    const QString before = w->rightvalues().value(QStringLiteral("001007"));
    w->rightdoubleclicked(QStringLiteral("001007"));
    EXPECT_EQ(w->rightvalues().value(QStringLiteral("001007")), toggledright(before));
    messages.clear();
    w->wbuttonsdetail->dosave();
    EXPECT_LE(messages.size(), 1) << messages.join("|").toStdString(); // the save question only

    const std::string id = newid.toStdString();
    EXPECT_EQ(count("select userpassword from users where id='" + id + "'"),
              scrambletext(passwordKeyPhrase(), QStringLiteral("s3cret")).toStdString());
    EXPECT_EQ(count("select usercreate from users where id='" + id + "'"), ztest::templateUser());
    EXPECT_EQ(count("select count(*) from usersconfig where userid='" + id + "'"), rules);
    EXPECT_EQ(count("select count(*) from usersconfig where userid=''"), "0");
    EXPECT_EQ(count("select configvalues from usersconfig where userid='" + id + "' and userconfigrulesid='001007'"),
              toggledright(before).toStdString());
    EXPECT_EQ(count("select count(*) from mysql.user where user='" + id + "'"), "3");
    for (const char *h : {"localhost", "127.0.0.1", "%"}) {
        std::string grants;
        for (const std::string &g : raw().column("show grants for '" + id + "'@'" + h + "'"))
            grants += g + "\n";
        EXPECT_EQ(grants.find("GRANT OPTION"), std::string::npos) << grants;
        EXPECT_EQ(grants.find("CREATE USER"), std::string::npos) << grants;
    }
    // The list shows the saved row, current, and the password box is empty again.
    EXPECT_EQ(q->fieldByName(QStringLiteral("id"))->asString(), newid);
    EXPECT_TRUE(w->wpassword->text().isEmpty());
}

TEST_F(UsersWindowTest, CopyingRightsFillsTheTreeAndSaveWritesThem)
{
    raw().exec("insert into users (id,userpassword,name) values ('" + newid.toStdString() + "','','Other')");
    w->whide_onchange(); // reads the list again
    kit::SqlQuery *q = w->detailquery();
    ASSERT_TRUE(q->locate(QStringLiteral("id"), newid));
    // The new user has no rows: every right shows its default.
    const auto defaults = w->rightvalues();
    w->wbuttonsdetail->doedit();
    ASSERT_TRUE(w->btncopy->isEnabled());
    w->wuserlist->setCurrentText(QString::fromLatin1(ztest::templateUser()));
    w->btncopy_onexecute();
    const auto copied = w->rightvalues();
    EXPECT_EQ(copied, readuserrights(options->wmysql, QString::fromLatin1(ztest::templateUser())));
    messages.clear();
    w->wbuttonsdetail->dosave();
    EXPECT_LE(messages.size(), 1) << messages.join("|").toStdString(); // the save question only
    EXPECT_EQ(readuserrights(options->wmysql, newid), copied);
    (void)defaults;
}

TEST_F(UsersWindowTest, DeletingOneselfIsRefusedAndTheRowStays)
{
    kit::SqlQuery *q = w->detailquery();
    ASSERT_TRUE(q->locate(QStringLiteral("id"), QString::fromLatin1(ztest::templateUser())));
    w->wbuttonsdetail->dodelete();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last(), getstr(QStringLiteral("str_ownuserwarning")));
    EXPECT_EQ(count(std::string("select count(*) from users where id='") + ztest::templateUser() + "'"), "1");
}

} // namespace
