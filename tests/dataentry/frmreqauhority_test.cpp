#include "dataentry/frmreqauhority.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "kit/dbfixture.h"
#include "kit/widgets/dbeditors.h"
#include "support/screenshot.h"
#include "support/templatedb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// A clerk asks for the right 100003 on sales SI-001; boss holds it and may
// approve (002003); half holds only the right and may not.
class ApprovalTest : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        raw().exec("delete from usersconfig");
        raw().exec("insert into users (id, name) values "
                   "('boss','Boss'),('clerk','Clerk'),('half','Half')");
        raw().exec("insert into usersconfig (userid, userconfigrulesid, "
                   "configvalues) values"
                   " ('boss','100003','True'),('boss','002003','True'),('half','"
                   "100003','True'),"
                   " ('clerk','100003','False')");
        ztest::configureConnection(conn, dbname());
        conn.onafterconnect = [](kit::tmysqlconnection &c) {
            c.executeDirect(QStringLiteral("SET NAMES utf8"));
            c.executeDirect(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"));
        };
        conn.open();
        wtrans.start();
    }
    void TearDown() override
    {
        dialog.reset();
        conn.close();
        CompanyDbTest::TearDown();
    }

    tfrmreqauhorityfo &open(const QString &kind = QStringLiteral("100003"),
                            const QString &reference = QStringLiteral("SI-001"))
    {
        if (!dialog)
            dialog = std::make_unique<tfrmreqauhorityfo>(&conn, &wtrans);
        dialog->kind = kind;
        dialog->value = QStringLiteral("True");
        dialog->userid = QStringLiteral("clerk");
        dialog->reference = reference;
        dialog->setauthorityparams();
        return *dialog;
    }
    std::string rows() { return raw().value("select count(*) from authorityrequest"); }
    // The approver ticks the request in his list.
    void approveall()
    {
        raw().exec("update authorityrequest set approved=1, dateapproved=now() "
                   "where touserid='boss'");
    }
    static void expectbuttons(tfrmreqauhorityfo &d, bool sent)
    {
        EXPECT_EQ(d.btnsend->isEnabled(), !sent);
        EXPECT_EQ(d.btndel->isEnabled(), sent);
        EXPECT_EQ(d.btncheck->isEnabled(), sent);
        EXPECT_EQ(d.wmemo->isReadOnly(), sent);
    }

    kit::tmysqlconnection conn{QStringLiteral("wmysql")};
    kit::SqlTransaction wtrans{&conn};
    std::unique_ptr<tfrmreqauhorityfo> dialog;
};

TEST_F(ApprovalTest, RequestApproveUseOnceAndAskAgain)
{
    tfrmreqauhorityfo &d = open();
    ASSERT_EQ(d.wtouserid->count(), 1); // only boss may approve
    EXPECT_EQ(d.wtouserid->currentText(), QStringLiteral("boss"));
    EXPECT_EQ(d.sqlauthority->state(), kit::DataSetState::Insert);
    expectbuttons(d, false);
    EXPECT_EQ(rows(), "0"); // a started request is not stored

    d.show();
    d.wmemo->setPlainText(QStringLiteral("Customer's price 'fix'"));
    d.btnsend->click();
    expectbuttons(d, true);
    EXPECT_EQ(raw().value("select concat_ws('|', userid, touserid, kind, "
                          "reference, memo, approved, done)"
                          " from authorityrequest"),
              "clerk|boss|100003|SI-001|Customer's price 'fix'|0|0");
    ztest::screenshot(&d, QStringLiteral("frmreqauhority-sent"));

    d.btnok->click(); // not approved yet
    EXPECT_FALSE(d.approved);

    // opened again for the same document: the pending request is shown
    open();
    d.show();
    expectbuttons(d, true);
    approveall();
    EXPECT_FALSE(d.wapproved->isChecked()); // seen only after Check
    d.btncheck->click();
    EXPECT_TRUE(d.wapproved->isChecked());
    ztest::screenshot(&d, QStringLiteral("frmreqauhority-approved"));
    d.btncancel->click();
    EXPECT_FALSE(d.approved); // Cancel refuses even an approved request

    // The calling window: approved once, used, then asked anew.
    tauthorityapproval gate(&conn, &wtrans);
    int shown = 0;
    gate.runmodal = [&shown](tfrmreqauhorityfo &dlg) {
        ++shown;
        dlg.btnok->click();
        return int(dlg.result());
    };
    EXPECT_TRUE(gate.askapproval(QStringLiteral("100003"), QStringLiteral("SI-001"), QStringLiteral("clerk")));
    EXPECT_TRUE(gate.pending());
    gate.actiondone(true);
    EXPECT_FALSE(gate.pending());
    EXPECT_EQ(raw().value("select concat(approved, done) from authorityrequest"), "11");

    EXPECT_FALSE(gate.askapproval(QStringLiteral("100003"), QStringLiteral("SI-001"), QStringLiteral("clerk")));
    EXPECT_EQ(gate.dialog()->sqlauthority->state(),
              kit::DataSetState::Insert); // a new request
    EXPECT_FALSE(gate.pending());
    gate.actiondone(); // nothing pending: nothing changes
    EXPECT_EQ(rows(), "1");
    EXPECT_EQ(shown, 2);
}

TEST_F(ApprovalTest, RequestsAreKeptApartByRightAndDocument)
{
    tfrmreqauhorityfo &d = open();
    d.btnsend->click();
    approveall();
    struct Case {
        const char *name;
        const char *kind;
        const char *reference;
        bool approved;
    } cases[] = {
        {"same right and document", "100003", "SI-001", true},
        {"other document", "100003", "SI-002", false},
        {"other right", "100004", "SI-001", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(QString::fromLatin1(c.kind), QString::fromLatin1(c.reference));
        d.btnok->click();
        EXPECT_EQ(d.approved, c.approved);
    }
    // a right nobody may approve: no approver, the request is stored anyway
    open(QStringLiteral("100004"), QStringLiteral("SI-001"));
    EXPECT_EQ(d.wtouserid->count(), 0);
    EXPECT_EQ(d.sqlauthority->fieldByName(QStringLiteral("touserid"))->asString(), QString());
    d.btnsend->click();
    EXPECT_EQ(raw().value("select count(*) from authorityrequest where "
                          "kind='100004' and touserid=''"),
              "1");
}

TEST_F(ApprovalTest, DeleteRemovesThePendingRequestAndStartsAFreshOne)
{
    tfrmreqauhorityfo &d = open();
    d.btnsend->click();
    approveall();
    open();
    d.btndel->click();
    EXPECT_EQ(rows(), "0");
    EXPECT_EQ(d.sqlauthority->state(), kit::DataSetState::Insert);
    expectbuttons(d, false);
    EXPECT_FALSE(d.wapproved->isChecked());
    d.btnok->click();
    EXPECT_FALSE(d.approved);
}

// A request ticked approved by hand (as a database administrator could)
// counts only when its addressee may give the approval: holds the right
// and may approve, and is not the requester.
TEST_F(ApprovalTest, AnApprovalCountsOnlyFromAnAddresseeWhoMayGiveIt)
{
    raw().exec("insert into users (id, name) values ('selfie','Selfie')");
    raw().exec("insert into usersconfig (userid, userconfigrulesid, configvalues) values "
               "('selfie','100003','True'),('selfie','002003','True'),('half','002003','False')");
    const struct {
        const char *what, *from, *to;
        bool approved;
    } cases[] = {
        {"the supervisor", "clerk", "boss", true},
        {"one who holds the right but may not approve", "clerk", "half", false},
        {"one who may approve asking himself", "selfie", "selfie", false},
        {"nobody", "clerk", "", false},
        {"one who holds neither", "half", "clerk", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        raw().exec("delete from authorityrequest");
        raw().exec(std::string("insert into authorityrequest (userid,touserid,kind,reference,approved,daterequest,"
                               "dateapproved,done) values ('") +
                   c.from + "','" + c.to + "','100003','SI-001',1,now(),now(),0)");
        tfrmreqauhorityfo &d = open();
        d.userid = QString::fromLatin1(c.from);
        d.setauthorityparams();
        ASSERT_FALSE(d.sqlauthority->isEmpty());
        EXPECT_TRUE(d.wapproved->isChecked());
        d.btnok->click();
        EXPECT_EQ(d.approved, c.approved);
    }
    // shown again and closed by its title bar: refused, whatever was
    // taken before
    raw().exec("update authorityrequest set userid='clerk', touserid='boss'");
    tfrmreqauhorityfo &d = open();
    d.btnok->click();
    ASSERT_TRUE(d.approved);
    d.show();
    d.close();
    EXPECT_FALSE(d.approved);
}

} // namespace
