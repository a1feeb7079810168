// The chart of accounts on a company database: the account list follows
// the group row, a new account takes its group's values, header groups hold
// no editable accounts, the database decides on deletes, and parents never
// make a group its own ancestor.
#include "dataentry/qvdbbuttons.h"
#include "dataentry/qvdbfindform.h"
#include "kit/db/fieldparamlink.h"
#include "kit/db/sqlquery.h"
#include "masterdata/accounts.h"
#include "support/appfixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class AccountsTest : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        w = std::make_unique<tmasterframefo>(accountdef());
        w->create();
        groups = w->groupquery();
        accounts = w->detailquery();
    }
    void TearDown() override
    {
        w.reset();
        MasterDbTest::TearDown();
    }
    // Moves to a group and lets the delayed account list follow.
    void gotogroup(const char *id)
    {
        ASSERT_TRUE(groups->locate(QStringLiteral("id"), QString::fromLatin1(id)));
        QElapsedTimer t;
        t.start();
        while (w->tfieldparamlink1->pending() && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(w->tfieldparamlink1->pending());
    }
    std::unique_ptr<tmasterframefo> w;
    kit::SqlQuery *groups = nullptr, *accounts = nullptr;
};

TEST_F(AccountsTest, AccountListFollowsTheGroupAndANewAccountTakesItsValues)
{
    gotogroup("21");
    ASSERT_FALSE(w->headergroupcurrent());
    const std::string n = raw().value("select count(*) from account where accountgroup='21'");
    EXPECT_EQ(accounts->recordCount(), std::stoi(n));
    accounts->append();
    EXPECT_EQ(s(accounts->fieldByName(QStringLiteral("accountgroup"))->asString()), "21");
    EXPECT_EQ(accounts->fieldByName(QStringLiteral("accountcategory"))->asInteger(), 1);
    EXPECT_EQ(accounts->fieldByName(QStringLiteral("accounttype"))->asInteger(), 10);
    accounts->fieldByName(QStringLiteral("id"))->setAsString(QStringLiteral("21.901"));
    // Category and type may differ from the group's; nothing compares them.
    accounts->fieldByName(QStringLiteral("accounttype"))->setValue(16);
    accounts->post();
    EXPECT_EQ(raw().value("select concat(accountgroup,'/',accountcategory,'/',accounttype,'/',usercreate) "
                          "from account where id='21.901'"),
              std::string("21/1/16/") + ztest::templateUser());

    // Posted with an empty group, an account lands in the current group.
    accounts->append();
    accounts->fieldByName(QStringLiteral("id"))->setAsString(QStringLiteral("21.902"));
    accounts->fieldByName(QStringLiteral("accountgroup"))->setAsString(QString());
    accounts->post();
    EXPECT_EQ(raw().value("select accountgroup from account where id='21.902'"), "21");

    // An empty number is refused silently and stays in edit.
    accounts->append();
    EXPECT_ANY_THROW(accounts->post());
    EXPECT_TRUE(accounts->editing());
    accounts->cancel();
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(AccountsTest, HeaderGroupsLockTheirAccountsAndOnlyTheyAreOfferedAsParents)
{
    gotogroup("1");
    EXPECT_TRUE(w->headergroupcurrent());
    EXPECT_TRUE(accounts->readOnly());
    EXPECT_TRUE(w->wbuttonsdetail->datasetnoedit());
    EXPECT_FALSE(w->wgrid->editable());
    gotogroup("11");
    EXPECT_FALSE(accounts->readOnly());
    EXPECT_FALSE(w->wbuttonsdetail->datasetnoedit());
    EXPECT_TRUE(w->wgrid->editable());

    // A header group saved in the group grid is offered at once as a parent.
    kit::SqlQuery *parents = w->listquery(QStringLiteral("sqllistheadergroup"));
    const int before = parents->recordCount();
    groups->append();
    groups->fieldByName(QStringLiteral("id"))->setAsString(QStringLiteral("6"));
    groups->fieldByName(QStringLiteral("accounttype"))->setValue(0);
    groups->post();
    EXPECT_EQ(parents->recordCount(), before + 1);
    EXPECT_TRUE(parents->locate(QStringLiteral("id"), QStringLiteral("6")));
    // The type list is the 31 account types in the texts of the language.
    kit::DataSet *types = w->choicelist(QStringLiteral("sqlaccounttype"));
    ASSERT_EQ(types->recordCount(), 31);
    types->last();
    EXPECT_EQ(types->fieldByName(QStringLiteral("id"))->asInteger(), 30);
    EXPECT_EQ(types->fieldByName(QStringLiteral("name"))->asString(), getstr(QStringLiteral("str_taxexpense")));
}

TEST_F(AccountsTest, AnAccountInUseIsRefusedByTheDatabaseAndStays)
{
    raw().exec("update division set exchangerateacc='11.002' limit 1");
    gotogroup("11");
    ASSERT_TRUE(accounts->locate(QStringLiteral("id"), QStringLiteral("11.002")));
    try {
        accounts->remove();
        FAIL() << "the delete went through";
    } catch (const kit::DatabaseError &e) {
        EXPECT_NE(s(e.text()).find("foreign key constraint fails"), std::string::npos) << s(e.text());
    }
    EXPECT_EQ(raw().value("select count(*) from account where id='11.002'"), "1");
    // An unused account goes.
    if (accounts->updatesPending())
        accounts->cancelUpdates();
    ASSERT_TRUE(accounts->locate(QStringLiteral("id"), QStringLiteral("11.001")));
    raw().exec("update division set exchangerateacc='11.002'");
    accounts->remove();
    EXPECT_EQ(raw().value("select count(*) from account where id='11.001'"), "0");
}

TEST_F(AccountsTest, AParentThatWouldMakeAGroupItsOwnAncestorIsRefused)
{
    raw().exec("insert into accountgroup (id,parent,accounttype) values ('7','',0),('71','7',0),('711','71',0)");
    groups->refresh();
    struct Case {
        const char *group, *parent;
        bool refused;
    } cases[] = {{"7", "7", true}, {"7", "71", true}, {"7", "711", true}, {"711", "1", false}, {"7", "", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.group) + " under " + c.parent);
        messages.clear();
        gotogroup(c.group);
        groups->edit();
        groups->fieldByName(QStringLiteral("parent"))->setAsString(QString::fromLatin1(c.parent));
        if (c.refused) {
            EXPECT_ANY_THROW(groups->post());
            ASSERT_EQ(messages.size(), 1);
            EXPECT_EQ(messages.at(0), getstr(QStringLiteral("str_parentcycle")));
            // Nothing saved; the row still holds what was typed.
            EXPECT_TRUE(groups->editing());
            EXPECT_EQ(s(groups->fieldByName(QStringLiteral("parent"))->asString()), c.parent);
            groups->cancel();
        } else {
            groups->post();
            EXPECT_TRUE(messages.isEmpty());
        }
        EXPECT_EQ(raw().value(std::string("select parent from accountgroup where id='") + c.group + "'"),
                  c.refused ? (std::string(c.group) == "7" ? "" : "71") : c.parent);
    }
}

} // namespace

namespace {

// What the account bar's find misses in the current group is looked for in
// the others once the user agrees: the group and the account move to the
// match; No, or no match anywhere, leaves both and lets the dialog say so.
TEST_F(AccountsTest, FindAcrossGroupsMovesToTheGroupHoldingTheMatch)
{
    struct Case {
        const char *text;
        QMessageBox::StandardButton reply;
        const char *group, *account; // where the lists stand afterwards
        bool notfoundshown;
    } cases[] = {{"Trade pay", QMessageBox::Yes, "21", "21.002", false},
                 {"Trade pay", QMessageBox::No, "11", "11.001", true},
                 {"No such account", QMessageBox::Yes, "11", "11.001", true},
                 {"bank' or '1'='1", QMessageBox::Yes, "11", "11.001", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        gotogroup("11");
        ASSERT_TRUE(accounts->locate(QStringLiteral("id"), QStringLiteral("11.001")));
        tfindeventargs a;
        a.afieldname = QStringLiteral("name");
        a.avalue = QString::fromLatin1(c.text);
        a.partialkey = true;
        a.findstring = buildfindcondition(&options->wmysql, a.afieldname, kit::FieldType::String, a.avalue, false,
                                          true, false);
        a.isfound = false;
        answer = c.reply;
        messages.clear();
        w->wbuttonsdetail->firefind(a);
        EXPECT_EQ(messages.size(), 1); // the question
        EXPECT_EQ(s(groups->fieldByName(QStringLiteral("id"))->asString()), c.group);
        EXPECT_EQ(s(accounts->fieldByName(QStringLiteral("id"))->asString()), c.account);
        EXPECT_EQ(a.shownotfound, c.notfoundshown);
        EXPECT_TRUE(a.skipotherpages);
        EXPECT_FALSE(w->tfieldparamlink1->immediate());
    }
}

} // namespace
