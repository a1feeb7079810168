// Cartons of six soaps taken apart by a clerk who may not change a saved
// disassembly without his supervisor:
// - the first: one carton of the three on hand (lot at 30,000) into six
//   soaps at 5,000;
// - the second of the same carton asks whether to fill its lines in from
//   the first: Yes brings the soap line with its six pieces and no cost
//   (the quantities as they were, not scaled), No leaves the grid empty;
// - F2 on the first asks his supervisor for "020016": refused by Escape,
//   nothing changes and nothing is logged; approved at the supervisor's own
//   login it is edited and logged once, kind 18, with the footer's line
//   count, quantity and value as shown;
// - F5 on it asks again: approved, the document, its lines, its stock and
//   its journal rows go, and the deletion is logged.
#include "app/langtexts.h"
#include "inventory/frmproductdisassemble.h"
#include "inventory/engine/productdisassemble.h"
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

class DisassemblyWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        foodproduct("CT06", "8990001000777", "Soap carton (6)", 30000, 0, 0);
        foodproduct("SOAP1", "8990009000033", "Bath soap", 5000);
        exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
             "invvalue,reference,datereference,transtype,memo,isempty,usercreate,useredit) values ('I/PI-D00001',"
             "'2026-01-02 09:00:00','HO','WH','V0001','CT06','',3,0,30000,'I/PI-D00001','2026010232400000',1,'',0,"
             "'" + s(user) + "','')");
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
        dropaccount(supervisor);
    }
    // A new disassembly of one carton: F1, the division, the carton, its
    // quantity; the lines filled in from an earlier one when `fill` says
    // so (the question answered), else none asked for.
    void begin(tfrmproductdisassemblefo *d, QMessageBox::StandardButton fill)
    {
        kit::SqlQuery *h = d->module().sqlproductdisassemble;
        barkey(d, Qt::Key_F1);
        ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
        typetab(d, d->wdivision, "HO");
        messages.clear();
        answer = fill;
        typetab(d, d->wgroupid, "CT06");
        answer = QMessageBox::Yes;
        typetab(d, d->wgroupqty, "1");
        EXPECT_EQ(h->fieldByName(Q("cogs"))->asFloat(), 30000);
    }
    void save(tfrmproductdisassemblefo *d)
    {
        messages.clear();
        barkey(d, Qt::Key_F3);
        ASSERT_FALSE(d->module().sqlproductdisassemble->editing()) << s(messages.join(u'\n'));
    }
    std::string logged(const std::string &id)
    {
        return value("select ifnull(group_concat(concat(fromtransaction,'|',userid,'|',summary) order by id separator "
                     "'\\n'),'') from logtransactions where summary like '%ID:" + id + "GROUP%'");
    }
    QString clerk, supervisor;
    const QString clerkpw = QStringLiteral("cartons 2"), supervisorpw = QStringLiteral("boss 8");
};

TEST_F(DisassemblyWalk, ASecondCartonFillsInTheFirstsLinesAndASavedOneChangesOnlyWithTheSupervisor)
{
    start();
    const QString pid = QString::number(::getpid());
    clerk = QStringLiteral("dsw") + pid;
    supervisor = QStringLiteral("dss") + pid;
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw, {{Q("020016"), Q("False")}});
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, supervisor, supervisorpw,
                           {{Q("020016"), Q("True")}, {Q("002003"), Q("True")}});
    ASSERT_TRUE(relogin(clerk, clerkpw)) << s(messages.join(u'\n'));
    auto *d = openmenu<tfrmproductdisassemblefo>("product|disassembly");
    ASSERT_NE(d, nullptr) << s(messages.join(u'\n'));
    activate(d);
    kit::SqlQuery *h = d->module().sqlproductdisassemble;
    kit::SqlQuery *l = d->module().sqldisassembledetail;

    // the first: six soaps at 5,000, no earlier one to fill from
    ASSERT_NO_FATAL_FAILURE(begin(d, QMessageBox::Yes));
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    firstline(d->wgrid);
    ASSERT_TRUE(typecell(d->wgrid, l->currentDisplayRow(), "productid", Q("SOAP1")));
    ASSERT_TRUE(typecell(d->wgrid, l->currentDisplayRow(), "qty", Q("6")));
    ASSERT_TRUE(typecell(d->wgrid, l->currentDisplayRow(), "cogs", Q("5000")));
    key(d, Qt::Key_Escape);
    ASSERT_NO_FATAL_FAILURE(save(d));
    const std::string first = s(h->fieldByName(Q("id"))->asString());
    EXPECT_EQ(value("select group_concat(concat(productid,':',round(invin),'/',round(invout),'@',round(invvalue)) "
                    "order by productid separator ' ') from inventory where transid='" + first + "'"),
              "CT06:0/1@30000 SOAP1:6/0@5000");

    // the second: filled in from the first on Yes, the six as they were
    ASSERT_NO_FATAL_FAILURE(begin(d, QMessageBox::Yes));
    EXPECT_EQ(s(messages.join(u'|')), s(getstr(Q("str_autofilldisassembly"))));
    ASSERT_EQ(l->recordCount(), 1);
    EXPECT_EQ(s(l->fieldByName(Q("productid"))->asString()), "SOAP1");
    EXPECT_EQ(l->fieldByName(Q("qty"))->asFloat(), 6);
    EXPECT_EQ(s(l->fieldByName(Q("unit"))->asString()), "PCS");
    EXPECT_EQ(l->fieldByName(Q("cogs"))->asFloat(), 0);
    barkey(d, Qt::Key_F4);
    ASSERT_FALSE(h->editing());
    // on No nothing is filled in
    ASSERT_NO_FATAL_FAILURE(begin(d, QMessageBox::No));
    EXPECT_EQ(s(messages.join(u'|')), s(getstr(Q("str_autofilldisassembly"))));
    EXPECT_EQ(l->recordCount(), 0);
    barkey(d, Qt::Key_F4);
    ASSERT_FALSE(h->editing());

    // F2 on the first: the supervisor asked; refused, nothing happens
    barkey(d, Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(s(h->fieldByName(Q("id"))->asString()), first);
    QString right, reference;
    script({ztest::requestrefused(&right)});
    barkey(d, Qt::Key_F2);
    EXPECT_EQ(seen, QStringList{Q("tfrmreqauhorityfo")});
    EXPECT_FALSE(h->editing());
    EXPECT_EQ(s(right), "020016");
    EXPECT_EQ(logged(first), "");
    // approved at his own login: edited and logged as the footer shows it
    activate(d);
    script({ztest::approvedby(db, supervisor, supervisorpw, &right, &reference)}, 200);
    barkey(d, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(reference), first);
    const std::string footer = "; ITEM:" + s(d->wamtitem->text()) + "; QUANTITY:" + s(d->wsumqty->text()) +
                               "; VALUE:" + s(d->wsumcogs->text());
    EXPECT_EQ(footer, "; ITEM:1; QUANTITY:6; VALUE:30,000.0");
    EXPECT_EQ(logged(first), "18|" + s(clerk) + "|EDIT TRANSACTION => ID:" + first + "GROUP ID => ID:CT06" + footer);
    ASSERT_NO_FATAL_FAILURE(save(d));
    EXPECT_EQ(value("select concat_ws('|',kind,reference,approved,done) from authorityrequest"),
              "020016|" + first + "|1|1");

    // F5: asked again, approved, everything of it goes
    activate(d);
    answer = QMessageBox::Yes;
    script({ztest::approvedby(db, supervisor, supervisorpw, &right, &reference)}, 200);
    barkey(d, Qt::Key_F5);
    settle();
    EXPECT_EQ(s(right), "020016");
    EXPECT_EQ(value("select count(*) from productdisassemble where id='" + first + "'"), "0") << s(messages.join(u'\n'));
    EXPECT_EQ(value("select count(*) from productdisassembledetail where transid='" + first + "'"), "0");
    EXPECT_EQ(value("select count(*) from inventory where transid='" + first + "'"), "0");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + first + "'"), "0");
    EXPECT_EQ(value("select count(*) from logtransactions where summary like 'DELETE TRANSACTION => ID:" + first +
                    "GROUP ID => ID:CT06; ITEM:1; QUANTITY:6; VALUE:30,000.0'"),
              "1");
}

} // namespace
