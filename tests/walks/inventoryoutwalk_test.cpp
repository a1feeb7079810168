// Soap issued from the store by a clerk who may not change a saved issue
// without his supervisor. Ten bars on hand at 5,000, two of them the
// product's reserve: a contra account nobody has is named as it is typed;
// nine asked are held to the eight above the reserve, with its message;
// saved, eight go out at 5,000 (40,000 to the contra account). F2 asks his
// supervisor for "020019": refused by Escape nothing changes, approved at
// the supervisor's own login the issue is cut to five and saved; F5 asks
// again, and approved the issue and its stock and journal rows go.
#include "app/langtexts.h"
#include "inventory/frminventoryout.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "support/userlogin.h"
#include "tests/walks/approvalsteps.h"
#include "tests/walks/programwalk.h"

#include <QMessageBox>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class InventoryOutWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        foodproduct("SOAP1", "8990009000033", "Bath soap", 5000);
        exec("update product set minimum=2 where id='SOAP1'");
        exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
             "invvalue,reference,datereference,transtype,memo,isempty,usercreate,useredit) values ('I/PI-O00001',"
             "'2026-01-02 09:00:00','HO','WH','V0001','SOAP1','',10,0,5000,'I/PI-O00001','2026010232400000',1,'',0,"
             "'" + s(user) + "','')");
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
        dropaccount(supervisor);
    }
    std::string out(const std::string &id)
    {
        return value("select ifnull(group_concat(concat(0e0+invout,'@',0e0+invvalue) separator ' '),'') from inventory "
                     "where transid='" + id + "'");
    }
    std::string journal(const std::string &id)
    {
        return value("select ifnull(group_concat(concat(accountid,':',0e0+debit,':',0e0+credit) order by accountid "
                     "separator ' '),'') from journaltrans where jtid='" + id + "'");
    }
    QString clerk, supervisor;
    const QString clerkpw = QStringLiteral("issues 5"), supervisorpw = QStringLiteral("boss 8");
};

TEST_F(InventoryOutWalk, AReserveIsKeptAndASavedIssueChangesOnlyWithTheSupervisor)
{
    start();
    const QString pid = QString::number(::getpid());
    clerk = QStringLiteral("iow") + pid;
    supervisor = QStringLiteral("ios") + pid;
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw, {{Q("020019"), Q("False")}});
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, supervisor, supervisorpw,
                           {{Q("020019"), Q("True")}, {Q("002003"), Q("True")}});
    ASSERT_TRUE(relogin(clerk, clerkpw)) << s(messages.join(u'\n'));
    auto *o = openmenu<tfrminventoryoutfo>("product|inventoryout");
    ASSERT_NE(o, nullptr) << s(messages.join(u'\n'));
    activate(o);
    kit::SqlQuery *h = o->module().sqlinventoryout;
    kit::SqlQuery *l = o->module().sqlinventoryoutdetail;
    barkey(o, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(o, o->wdivision, "HO");
    const std::string id = s(o->wtransid->text());
    ASSERT_FALSE(id.empty());
    // a contra account nobody has
    messages.clear();
    typetab(o, o->waccountid, "99.999");
    EXPECT_EQ(s(messages.join(u'|')), s(Q("99.999") + getstr(Q("str_notfound"))));
    typetab(o, o->waccountid, "52.003");
    EXPECT_FALSE(o->waccountname->text().isEmpty());
    // nine asked, eight above the reserve of two
    firstline(o->wgrid);
    ASSERT_TRUE(typecell(o->wgrid, l->currentDisplayRow(), "productid", Q("SOAP1")));
    messages.clear();
    ASSERT_TRUE(typecell(o->wgrid, l->currentDisplayRow(), "qty", Q("9")));
    EXPECT_EQ(s(messages.join(u'|')), s(getstr(Q("str_qtyadjusted"))));
    EXPECT_EQ(l->fieldByName(Q("qty"))->asFloat(), 8);
    key(o, Qt::Key_Escape);
    messages.clear();
    barkey(o, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(out(id), "8@5000");
    EXPECT_EQ(journal(id), "13.001:0:40000 52.003:40000:0");

    // F2: the supervisor asked; refused, nothing happens
    QString right, reference;
    script({ztest::requestrefused(&right)});
    barkey(o, Qt::Key_F2);
    EXPECT_EQ(seen, QStringList{Q("tfrmreqauhorityfo")});
    EXPECT_FALSE(h->editing());
    EXPECT_EQ(s(right), "020019");
    // approved at his own login: cut to five
    activate(o);
    script({ztest::approvedby(db, supervisor, supervisorpw, &right, &reference)}, 200);
    barkey(o, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(reference), id);
    ASSERT_TRUE(typecell(o->wgrid, 0, "qty", Q("5")));
    key(o, Qt::Key_Escape);
    messages.clear();
    barkey(o, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(out(id), "5@5000");
    EXPECT_EQ(journal(id), "13.001:0:25000 52.003:25000:0");
    EXPECT_EQ(value("select concat_ws('|',kind,reference,approved,done) from authorityrequest"),
              "020019|" + id + "|1|1");

    // F5: asked again, approved, the issue goes with its rows
    activate(o);
    answer = QMessageBox::Yes;
    script({ztest::approvedby(db, supervisor, supervisorpw, &right, &reference)}, 200);
    barkey(o, Qt::Key_F5);
    settle();
    EXPECT_EQ(s(right), "020019");
    EXPECT_EQ(value("select count(*) from inventoryout where id='" + id + "'"), "0") << s(messages.join(u'\n'));
    EXPECT_EQ(value("select count(*) from inventoryoutdetail where transid='" + id + "'"), "0");
    EXPECT_EQ(out(id), "");
    EXPECT_EQ(journal(id), "");
}

} // namespace
