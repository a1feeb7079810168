// What saving an assembly writes, typed by a clerk through the program's
// own login, the amounts worked by hand:
// - each stock component out of its own lots at the document's place,
//   first in first out, a service at its typed cost, the finished kits in
//   as a lot of their own at the components' cost, dated to the moment
//   typed (its lot key the day and the milliseconds of that moment);
// - the journal between the inventory accounts, an account's debit and
//   credit each on its own line, its memo the kit's name when the document
//   has none; the lines' costs and the kit's cost price, at the place's own
//   prices where the place keeps the kit;
// - saved again, the kits sold from the lot since take its new value; a
//   lot gone meanwhile makes the save fail whole, the document kept as it
//   was and still in the window to be put right.
#include "app/langtexts.h"
#include "inventory/frmproductassemble.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QMessageBox>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class AssemblySaveWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        foodproduct("BOLT1", "", "Bolt", 10);
        foodproduct("NUT1", "", "Nut", 30);
        foodproduct("WORK1", "", "Assembly work", 0, 1);
        foodproduct("KIT01", "", "Tool kit", 0);
        // the nuts and the kit kept on another inventory account
        exec("update product set inventoryacc='13.002' where id in ('NUT1','KIT01')");
        exec("update product set purchasedisc=3,purchasetax=4 where id='KIT01'");
        lot("I/PI-A00001", "HO", "2026-02-01 09:00:00", "BOLT1", 3, 10);
        lot("I/PI-A00002", "HO", "2026-02-02 09:00:00", "BOLT1", 5, 12);
        lot("I/PI-A00003", "BR", "2026-01-01 09:00:00", "BOLT1", 9, 1); // another division's: never taken
        lot("I/PI-A00004", "HO", "2026-02-03 09:00:00", "NUT1", 2, 30);
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    void lot(const char *id, const char *division, const char *when, const char *product, double qty, double value)
    {
        const std::string w(when);
        exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,"
                         "invin,invout,invvalue,reference,datereference,transtype,memo,isempty,usercreate,useredit) "
                         "values ('") +
             id + "','" + when + "','" + division + "','WH','V0001','" + product + "',''," + std::to_string(qty) +
             ",0," + std::to_string(value) + ",'" + id + "','" + w.substr(0, 4) + w.substr(5, 2) + w.substr(8, 2) +
             "32400000',1,'',0,'x','')");
    }
    // A clerk made by the users window (`rights` over a new user's), logged in.
    void login(const QHash<QString, QString> &rights)
    {
        clerk = QStringLiteral("asw") + QString::number(::getpid());
        const QString pw = QStringLiteral("kits of 4");
        ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw, rights);
        ASSERT_TRUE(relogin(clerk, pw)) << said();
    }
    tfrmproductassemblefo *open()
    {
        auto *w = openmenu<tfrmproductassemblefo>("product|assembly");
        EXPECT_NE(w, nullptr) << said();
        return w;
    }
    // A line typed below the others: the component, its quantity, and the
    // cost of a service.
    void component(tfrmproductassemblefo *w, const char *product, const char *qty, const char *cogs = nullptr)
    {
        kit::SqlQuery *l = w->module().sqlassembledetail;
        newline(w->wgrid);
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q(product))) << said();
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "qty", Q(qty))) << said();
        if (cogs) {
            ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "cogs", Q(cogs))) << said();
        }
    }
    // F1 at the head office, the kits, their number, the time typed.
    std::string begin(tfrmproductassemblefo *w, const char *kits, const char *time)
    {
        barkey(w, Qt::Key_F1);
        EXPECT_TRUE(w->module().sqlproductassemble->editing()) << said();
        typetab(w, w->wdivision, "HO");
        typetab(w, w->wtime, time);
        typetab(w, w->wgroupid, "KIT01");
        typetab(w, w->wgroupqty, kits);
        return s(w->wtransid->text());
    }
    bool save(tfrmproductassemblefo *w)
    {
        messages.clear();
        barkey(w, Qt::Key_F3);
        return w->lastsaveok() && !w->module().sqlproductassemble->editing();
    }
    std::string stock(const std::string &id)
    {
        return value("select ifnull(group_concat(concat(productid,':',0e0+invin,'-',0e0+invout,'@',0e0+invvalue,'/',"
                     "reference,' ',transtype,' ',usercreate,'/',useredit) order by id separator ', '),'') from "
                     "inventory where transid='" + id + "'");
    }
    std::string journal(const std::string &id)
    {
        return value("select ifnull(group_concat(concat(division,':',accountid,':',0e0+debit,':',0e0+credit) order by "
                     "division,accountid,debit separator ' '),'') from journaltrans where jtid='" + id + "'");
    }
    std::string lines(const std::string &id)
    {
        return value("select group_concat(concat(productid,':',0e0+qty,'x',0e0+cogs,'=',0e0+subtotal) order by id) "
                     "from productassembledetail where transid='" + id + "'");
    }
    std::string said() const { return s(messages.join(u'|')); }
    QString clerk;
};

// Four kits at 10:15:30 from six bolts (three at 10, three at 12: 66),
// one nut at 30 and two hours of work at 50 (100): 196, 49 a kit. The
// kit's account takes the 196 and gives the nut's 30, each on its own
// line; the bolts' and the work's account gives 166.
TEST_F(AssemblySaveWalk, TheSaveTakesTheLotsCostsTheKitsAndPostsEachSideOfAnAccount)
{
    // the head office store keeps the kit at prices of its own
    exec("insert into productmanagement (productid,divisionid,departementid,costprice,purchasedisc,purchasetax,"
         "netpurchase,salesprice1) values ('KIT01','HO','WH',1,5,7,3,9000)");
    start();
    login({});
    tfrmproductassemblefo *w = open();
    ASSERT_NE(w, nullptr);
    const std::string id = begin(w, "4", "10:15:30");
    ASSERT_FALSE(id.empty());
    const QDate day = w->wdate->date();
    component(w, "BOLT1", "6");
    component(w, "NUT1", "1");
    component(w, "WORK1", "2", "50");
    ASSERT_TRUE(save(w)) << said();

    const std::string c = s(clerk);
    EXPECT_EQ(stock(id), "BOLT1:0-3@10/I/PI-A00001 8 " + c + "/, BOLT1:0-3@12/I/PI-A00002 8 " + c + "/, NUT1:0-1@30/"
                         "I/PI-A00004 8 " + c + "/, KIT01:4-0@49/" + id + " 8 " + c + "/");
    EXPECT_EQ(lines(id), "BOLT1:6x11=66,NUT1:1x30=30,WORK1:2x50=100");
    EXPECT_EQ(value("select 0e0+cogs from productassemble where id='" + id + "'"), "49");
    // the moment typed on every row; the kits' lot keyed by its day and
    // the milliseconds of 10:15:30 (36,930,000 and the clock's own)
    EXPECT_EQ(value("select group_concat(distinct date_format(transdate,'%Y-%m-%d %H:%i:%s')) from inventory where "
                    "transid='" + id + "'"),
              s(day.toString(Q("yyyy-MM-dd"))) + " 10:15:30");
    const std::string key = value("select datereference from inventory where transid='" + id +
                                  "' and productid='KIT01'");
    ASSERT_EQ(key.size(), 16u) << key;
    EXPECT_EQ(key.substr(0, 8), s(day.toString(Q("yyyyMMdd"))));
    EXPECT_GE(std::stol(key.substr(8)), 36930000);
    EXPECT_LE(std::stol(key.substr(8)), 36930999);

    EXPECT_EQ(journal(id), "HO:13.001:0:166 HO:13.002:0:30 HO:13.002:196:0");
    const std::string named = s(getstr(Q("str_productassemble")));
    EXPECT_EQ(value("select group_concat(distinct concat(jtdate,'|',reftransaction,'|',memo,'|',usercreate,'/',"
                    "useredit)) from journaltrans where jtid='" + id + "'"),
              s(day.toString(Q("yyyy-MM-dd"))) + " 00:00:00|" + named + ": " + id + "|" + named + ": Tool kit|" + c + "/");
    // the store's own prices take the new cost; the product's cost price
    // follows, its purchase figures stay
    EXPECT_EQ(value("select concat_ws('/',0e0+costprice,0e0+purchasedisc,0e0+purchasetax,0e0+netpurchase) from "
                    "productmanagement where productid='KIT01' and divisionid='HO' and departementid='WH'"),
              "49/0/0/49");
    EXPECT_EQ(value("select concat_ws('/',0e0+costprice,0e0+purchasedisc,0e0+purchasetax,0e0+netpurchase) from product "
                    "where id='KIT01'"),
              "49/3/4/0");
}

// The owner's assembly of four kits (41.5 each), one of them sold since;
// the clerk makes it two kits (83 each): the kit sold from the lot takes
// 83 and the lot's new key; his rows keep the owner as their maker. Then
// a lot taken by another document meanwhile: the save fails, nothing of
// it is stored, the document stays in the window as he typed it.
TEST_F(AssemblySaveWalk, SavedAgainTheKitsSoldTakeTheNewCostAndALotGoneMeanwhileStoresNothing)
{
    start();
    tfrmproductassemblefo *o = open();
    ASSERT_NE(o, nullptr);
    const std::string id = begin(o, "4", "08:00:00");
    typetab(o, o->wmemonew, "Batch 1");
    component(o, "BOLT1", "6");
    component(o, "WORK1", "2", "50");
    ASSERT_TRUE(save(o)) << said();
    EXPECT_EQ(value("select 0e0+invvalue from inventory where transid='" + id + "' and productid='KIT01'"), "41.5");
    const std::string oldkey =
        value("select datereference from inventory where transid='" + id + "' and productid='KIT01'");
    // a kit sold from the lot
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype,memo,isempty,usercreate,useredit) values ('I/SI-000009',"
         "now(),'HO','WH','V0001','KIT01','',0,1,41.5,'" + id + "','" + oldkey + "',3,'',0,'x','')");

    login({{Q("020014"), Q("True")}});
    tfrmproductassemblefo *w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(s(w->wtransid->text()), id) << "the newest assembly shown";
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(w->module().sqlproductassemble->editing()) << said();
    typetab(w, w->wgroupqty, "2");
    ASSERT_TRUE(save(w)) << said();
    const std::string u = s(user), c = s(clerk);
    EXPECT_EQ(stock(id), "BOLT1:0-3@10/I/PI-A00001 8 " + u + "/" + c + ", BOLT1:0-3@12/I/PI-A00002 8 " + u + "/" + c +
                             ", KIT01:2-0@83/" + id + " 8 " + u + "/" + c);
    const std::string newkey =
        value("select datereference from inventory where transid='" + id + "' and productid='KIT01'");
    EXPECT_EQ(value("select concat(0e0+invvalue,' ',datereference) from inventory where transid='I/SI-000009'"),
              "83 " + newkey);
    EXPECT_EQ(value("select group_concat(distinct concat(memo,'|',usercreate,'/',useredit)) from journaltrans where "
                    "jtid='" + id + "'"),
              "Batch 1|" + c + "/");
    EXPECT_EQ(journal(id), "HO:13.001:0:166 HO:13.002:166:0");
    EXPECT_EQ(value("select 0e0+costprice from product where id='KIT01'"), "83");

    // eight bolts now, all the two lots hold; two of them go meanwhile
    const std::string before = stock(id) + " " + journal(id) + " " + lines(id) + " " +
                               value("select concat(qty,'/',cogs) from productassemble where id='" + id + "'");
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(w->module().sqlproductassemble->editing()) << said();
    ASSERT_TRUE(typecell(w->wgrid, 0, "qty", Q("8"))) << said();
    activate(w);
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype,memo,isempty,usercreate,useredit) values ('I/OUT-000009',"
         "now(),'HO','WH','V0001','BOLT1','',0,2,12,'I/PI-A00002','2026020232400000',21,'',0,'x','')");
    EXPECT_FALSE(save(w));
    EXPECT_FALSE(messages.isEmpty());
    EXPECT_TRUE(w->module().sqlproductassemble->editing());
    EXPECT_EQ(stock(id) + " " + journal(id) + " " + lines(id) + " " +
                  value("select concat(qty,'/',cogs) from productassemble where id='" + id + "'"),
              before);
    EXPECT_EQ(value("select 0e0+costprice from product where id='KIT01'"), "83");
    shot("walk-assembly-failed");
    // six bolts again: saved
    ASSERT_TRUE(typecell(w->wgrid, 0, "qty", Q("6"))) << said();
    activate(w);
    ASSERT_TRUE(save(w)) << said();
    EXPECT_EQ(lines(id), "BOLT1:6x11=66,WORK1:2x50=100");
}

} // namespace
