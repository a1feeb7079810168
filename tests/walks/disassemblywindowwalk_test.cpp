// The disassembly window as a clerk types into it:
// - the cartons taken apart are held to what is on hand at the document's
//   place, counted as the company's two switches say (a sales order's
//   reservation counts unless the orders stay out of stock, goods kept for
//   a purchase not yet made never while they are protected); a number that
//   is no quantity, below zero or beyond what the box holds is refused;
// - a carton not found is told and clears the box, no line starts before
//   the quantity is there, a component not found is told, one typed by its
//   alias becomes its code with its name, unit and cost price; a service
//   taken apart takes any quantity;
// - with serial numbers on, the carton comes from the lot that expires
//   first; its quantity is held to that lot, the serials in stock are
//   offered in a list dropped down by F4, the lot picked brings its expiry
//   and its value, and the save takes the cartons out of that lot;
// - a clerk kept to his division and to the date sees only that division's
//   disassemblies and types neither; a number he types that is in use is
//   refused; one numbered by the division's counter types none.
#include "app/langtexts.h"
#include "inventory/frmproductdisassemble.h"
#include "inventory/engine/productdisassemble.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QAbstractItemView>
#include <QFile>
#include <QMessageBox>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class DisassemblyWindowWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        foodproduct("CT06", "8990001000777", "Soap carton (6)", 30000, 0, 0);
        foodproduct("SOAP1", "8990009000033", "Bath soap", 5000);
        foodproduct("WRAP", "8990009000099", "Gift wrapping", 0, 1);
    }
    void lot(const char *transid, const char *sn, const char *expiry, int in, int out, int value, int type,
             const char *at = "2026-01-02 09:00:00", const char *lotof = nullptr)
    {
        exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,"
                         "expireddate,invin,invout,invvalue,reference,datereference,transtype,memo,isempty,usercreate,"
                         "useredit) values ('") +
             transid + "','" + at + "','HO','WH','V0001','CT06','" + sn + "'," +
             (*expiry ? "'" + std::string(expiry) + "'" : std::string("null")) + "," + std::to_string(in) + "," +
             std::to_string(out) + "," + std::to_string(value) + ",'" + (lotof ? lotof : transid) + "','2026010232400000'," +
             std::to_string(type) + ",'',0,'x','')");
    }
    tfrmproductdisassemblefo *open()
    {
        auto *d = openmenu<tfrmproductdisassemblefo>("product|disassembly");
        if (d)
            activate(d);
        return d;
    }
    // F1 and the division; the carton typed (nothing to fill in from).
    void begin(tfrmproductdisassemblefo *d, const char *carton)
    {
        barkey(d, Qt::Key_F1);
        ASSERT_TRUE(d->module().sqlproductdisassemble->editing()) << s(messages.join(u'\n'));
        typetab(d, d->wdivision, "HO");
        messages.clear();
        answer = QMessageBox::No;
        typetab(d, d->wgroupid, carton);
        answer = QMessageBox::Yes;
    }
    double header(tfrmproductdisassemblefo *d, const char *field)
    {
        return d->module().sqlproductdisassemble->fieldByName(Q(field))->asFloat();
    }
    void cancel(tfrmproductdisassemblefo *d)
    {
        answer = QMessageBox::Yes;
        barkey(d, Qt::Key_F4);
        ASSERT_FALSE(d->module().sqlproductdisassemble->editing()) << s(messages.join(u'\n'));
    }
};

TEST_F(DisassemblyWindowWalk, TheCartonsAreHeldToWhatIsOnHandAsTheCompanyCountsItAndTheBoxesRefuseWhatIsNoQuantity)
{
    exec("update company set usesnproduct=0");
    // 5 in; 1 reserved by a sales order; 2 kept for a purchase not yet made
    lot("I/PI-D00001", "", "", 5, 0, 30000, 1);
    lot("SO-0001", "", "", 0, 1, 30000, 10, "2026-01-03 09:00:00", "I/PI-D00001");
    lot("PP-0001", "", "", 0, 2, 30000, 16, "2026-01-03 09:00:00", "I/PI-D00001");
    struct Case {
        int ordersinstock, protect;
        const char *onhand;
    } cases[] = {{1, 1, "4"}, {0, 1, "5"}, {1, 0, "2"}, {0, 0, "3"}};
    bool first = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.ordersinstock) + "/" + std::to_string(c.protect));
        exec("update company set salesordertoinventory=" + std::to_string(c.ordersinstock) +
             ",protectbeforepurchase=" + std::to_string(c.protect));
        if (first)
            start();
        else
            ASSERT_TRUE(relogin(user, password)) << s(messages.join(u'\n'));
        first = false;
        tfrmproductdisassemblefo *d = open();
        ASSERT_NE(d, nullptr) << s(messages.join(u'\n'));
        ASSERT_NO_FATAL_FAILURE(begin(d, "CT06"));
        messages.clear();
        typetab(d, d->wgroupqty, "9");
        EXPECT_EQ(s(messages.join(u'|')), s(getstr(Q("str_qtyadjusted"))));
        EXPECT_EQ(QString::number(header(d, "qty")), Q(c.onhand));
        EXPECT_EQ(header(d, "cogs"), 30000);
        ASSERT_NO_FATAL_FAILURE(cancel(d));
        d->close();
        settle();
    }

    // what is no quantity: refused, told, the quantity typed before kept
    tfrmproductdisassemblefo *d = open();
    ASSERT_NE(d, nullptr);
    ASSERT_NO_FATAL_FAILURE(begin(d, "CT06"));
    typetab(d, d->wgroupqty, "2");
    ASSERT_EQ(header(d, "qty"), 2);
    for (const char *typed : {"abc", "-1", "99999999999999999999"}) {
        SCOPED_TRACE(typed);
        messages.clear();
        typetab(d, d->wgroupqty, typed);
        EXPECT_FALSE(messages.isEmpty());
        EXPECT_EQ(header(d, "qty"), 2);
    }
    // none is a quantity the box takes; Tab on to the lines then says
    // they wait for one
    messages.clear();
    typetab(d, d->wgroupqty, "0");
    EXPECT_EQ(s(messages.join(u'|')), s(getstr(Q("str_qtynotzero"))));
    EXPECT_EQ(header(d, "qty"), 0);
    ASSERT_NO_FATAL_FAILURE(cancel(d));
}

TEST_F(DisassemblyWindowWalk, ACartonOrComponentNotFoundIsToldAndAnAliasBringsTheProductWithItsCost)
{
    exec("update company set usesnproduct=0");
    lot("I/PI-D00001", "", "", 3, 0, 30000, 1);
    // a division with no store of its own
    exec("insert into division (id,description,isgroup,frminventoryid,retainedearningacc,exchangerateacc) select "
         "'EMP','No store',0,'E/IN-%0:6.6d',retainedearningacc,exchangerateacc from division where id='HO'");
    {
        // the workstation finds products by their alias codes too
        QFile sta(appdir.filePath(QStringLiteral("config/config.sta")));
        ASSERT_TRUE(sta.open(QIODevice::WriteOnly));
        sta.write("[wusealias]\nvalue=1\n");
    }
    start();
    tfrmproductdisassemblefo *d = open();
    ASSERT_NE(d, nullptr) << s(messages.join(u'\n'));
    kit::SqlQuery *h = d->module().sqlproductdisassemble;
    kit::SqlQuery *l = d->module().sqldisassembledetail;

    // a carton not found: told, its name and unit cleared, no quantity
    ASSERT_NO_FATAL_FAILURE(begin(d, "CT06"));
    EXPECT_EQ(s(d->wgroupname->text()), "Soap carton (6)");
    messages.clear();
    typetab(d, d->wgroupid, "NOPE");
    EXPECT_EQ(s(messages.join(u'|')), "NOPE" + s(getstr(Q("str_notfound"))));
    EXPECT_EQ(s(d->wgroupname->text()), "");
    EXPECT_EQ(s(d->wgroupunit->text()), "");
    EXPECT_EQ(header(d, "qty"), 0);

    // the carton again, no quantity yet: the lines wait for it
    typetab(d, d->wgroupid, "CT06");
    EXPECT_EQ(s(d->wgroupunit->text()), "PCS");
    messages.clear();
    QTest::mouseClick(d->wgrid->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    settle();
    EXPECT_EQ(s(messages.join(u'|')), s(getstr(Q("str_qtynotzero"))));
    EXPECT_EQ(QApplication::focusWidget(), d->wgroupqty);
    EXPECT_EQ(l->recordCount(), 0);

    // one carton; a component not found, then one typed by its alias
    typetab(d, d->wgroupqty, "1");
    firstline(d->wgrid);
    messages.clear();
    typecell(d->wgrid, l->currentDisplayRow(), "productid", Q("NOPE"));
    EXPECT_EQ(s(messages.join(u'|')), "NOPE" + s(getstr(Q("str_productnotfound"))));
    key(d, Qt::Key_Escape);
    messages.clear();
    ASSERT_TRUE(typecell(d->wgrid, l->currentDisplayRow(), "productid", Q("8990009000033")));
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(l->fieldByName(Q("productid"))->asString()), "SOAP1");
    EXPECT_EQ(s(l->fieldByName(Q("productname"))->asString()), "Bath soap");
    EXPECT_EQ(s(l->fieldByName(Q("unit"))->asString()), "PCS");
    EXPECT_EQ(l->fieldByName(Q("qty"))->asFloat(), 0);
    EXPECT_EQ(l->fieldByName(Q("cogs"))->asFloat(), 5000);
    key(d, Qt::Key_Escape);
    ASSERT_NO_FATAL_FAILURE(cancel(d));

    // a division with no store (the branch's store chosen on the way):
    // none kept, nothing on hand to take apart, and a service taken apart
    // there is not saved
    barkey(d, Qt::Key_F1);
    pickrow(d->wdivision, d->wdivision->findText(Q("No store")));
    key(d, Qt::Key_Tab);
    EXPECT_EQ(s(h->fieldByName(Q("departement"))->asString()), "");
    typetab(d, d->wgroupid, "CT06");
    messages.clear();
    typetab(d, d->wgroupqty, "2");
    EXPECT_EQ(s(messages.join(u'|')), s(getstr(Q("str_qtyadjusted")) + u'|' + getstr(Q("str_qtynotzero"))));
    EXPECT_EQ(header(d, "qty"), 0);
    typetab(d, d->wgroupid, "WRAP");
    typetab(d, d->wgroupqty, "2");
    messages.clear();
    barkey(d, Qt::Key_F3);
    EXPECT_TRUE(h->editing());
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(s(messages.last()), s(getstr(Q("str_departement")) + u' ' + getstr(Q("str_notblank"))));
    EXPECT_EQ(QApplication::focusWidget(), d->wdepartement);
    EXPECT_EQ(value("select count(*) from productdisassemble where division='EMP'"), "0");
    ASSERT_NO_FATAL_FAILURE(cancel(d));

    // a service taken apart: no stock to hold it to
    ASSERT_NO_FATAL_FAILURE(begin(d, "WRAP"));
    messages.clear();
    typetab(d, d->wgroupqty, "7");
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(header(d, "qty"), 7);
    ASSERT_NO_FATAL_FAILURE(cancel(d));
}

TEST_F(DisassemblyWindowWalk, TheCartonComesFromTheLotPickedFromTheSerialsInStockTheFirstToExpireFirst)
{
    exec("update company set usesnproduct=1");
    lot("I/PI-D00001", "SN-A", "2027-03-01", 2, 0, 30000, 1);
    lot("I/PI-D00002", "SN-B", "2027-01-15", 1, 0, 33000, 1, "2026-01-03 09:00:00");
    foodproduct("CT12", "8990001000784", "Soap carton (12)", 50000, 0, 0);
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype,memo,isempty,usercreate,useredit) values ('I/PI-D00003',"
         "'2026-01-02 09:00:00','HO','WH','V0001','CT12','',2,0,50000,'I/PI-D00003','2026010232400000',1,'',0,'x','')");
    start();
    tfrmproductdisassemblefo *d = open();
    ASSERT_NE(d, nullptr) << s(messages.join(u'\n'));
    kit::SqlQuery *h = d->module().sqlproductdisassemble;
    kit::SqlQuery *l = d->module().sqldisassembledetail;

    // a carton kept without serials: held to its stock all the same
    ASSERT_NO_FATAL_FAILURE(begin(d, "CT12"));
    EXPECT_EQ(s(d->wgroupsn->text()), "");
    messages.clear();
    typetab(d, d->wgroupqty, "5");
    EXPECT_EQ(s(messages.join(u'|')), s(getstr(Q("str_qtyadjusted"))));
    EXPECT_EQ(header(d, "qty"), 2);
    ASSERT_NO_FATAL_FAILURE(cancel(d));

    // the lot that expires first, its quantity held to that lot
    ASSERT_NO_FATAL_FAILURE(begin(d, "CT06"));
    EXPECT_EQ(s(d->wgroupsn->text()), "SN-B");
    EXPECT_EQ(h->fieldByName(Q("expireddate"))->asDate(), QDate(2027, 1, 15));
    messages.clear();
    typetab(d, d->wgroupqty, "2");
    EXPECT_EQ(s(messages.join(u'|')), s(getstr(Q("str_qtyadjusted"))));
    EXPECT_EQ(header(d, "qty"), 1);
    EXPECT_EQ(header(d, "cogs"), 33000);

    // F4 in the serial box: the serials in stock, the one shown current;
    // Down and Return pick the other, with its expiry and value
    QTest::mouseClick(d->wgroupsn, Qt::LeftButton);
    QTest::keyClick(d->wgroupsn, Qt::Key_F4);
    settle();
    QAbstractItemView *list = d->wgroupsn->offeredlist();
    ASSERT_NE(list, nullptr);
    QStringList offered;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        offered << list->model()->index(r, 0).data().toString();
    EXPECT_EQ(s(offered.join(u'|')), "SN-B|SN-A");
    EXPECT_EQ(list->currentIndex().row(), 0);
    EXPECT_TRUE(h->editing()); // F4 dropped the list, it cancelled nothing
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    settle();
    EXPECT_EQ(d->wgroupsn->offeredlist(), nullptr);
    EXPECT_EQ(s(h->fieldByName(Q("snproduct"))->asString()), "SN-A");
    EXPECT_EQ(h->fieldByName(Q("expireddate"))->asDate(), QDate(2027, 3, 1));
    EXPECT_EQ(header(d, "cogs"), 30000);
    messages.clear();
    typetab(d, d->wgroupqty, "2");
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(header(d, "qty"), 2);
    EXPECT_EQ(s(d->wtotal->text()), "60,000.0");

    // twelve soaps from the two cartons, saved: the cartons leave SN-A
    firstline(d->wgrid);
    ASSERT_TRUE(typecell(d->wgrid, l->currentDisplayRow(), "productid", Q("SOAP1")));
    ASSERT_TRUE(typecell(d->wgrid, l->currentDisplayRow(), "qty", Q("12")));
    key(d, Qt::Key_Escape);
    messages.clear();
    barkey(d, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    const std::string id = s(h->fieldByName(Q("id"))->asString());
    EXPECT_EQ(value("select group_concat(concat(productid,':',snproduct,':',round(invin),'/',round(invout),'@',"
                    "round(invvalue)) order by productid separator ' ') from inventory where transid='" + id + "'"),
              "CT06:SN-A:0/2@30000 SOAP1::12/0@5000");
}

TEST_F(DisassemblyWindowWalk, AClerkKeptToHisDivisionAndDateSeesItsDocumentsAndTypesNoNumberInUse)
{
    exec("update company set usesnproduct=0");
    lot("I/PI-D00001", "", "", 3, 0, 30000, 1);
    exec("insert into productdisassemble (id,transdate,transtime,division,departement,productid,qty) values "
         "('DS-1','2026-01-05','10:00:00','HO','WH','CT06',1),('DS-2','2026-01-06','10:00:00','BR','WH','CT06',1),"
         "('DS-3','2026-01-07','10:00:00','HO','WH','CT06',1)");
    start();
    const QString pid = QString::number(::getpid());
    const QString typing = QStringLiteral("dwt") + pid, counted = QStringLiteral("dwc") + pid;
    const QString pw = QStringLiteral("cartons 3");
    const QHash<QString, QString> kept = {{Q("003003"), Q("True")}, {Q("003002"), Q("HO")}, {Q("001001"), Q("True")}};
    QHash<QString, QString> typingrights = kept, countedrights = kept;
    typingrights.insert(Q("020010"), Q("False"));
    countedrights.insert(Q("020010"), Q("True"));
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, typing, pw, typingrights);
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, counted, pw, countedrights);

    ASSERT_TRUE(relogin(typing, pw)) << s(messages.join(u'\n'));
    tfrmproductdisassemblefo *d = open();
    ASSERT_NE(d, nullptr) << s(messages.join(u'\n'));
    kit::SqlQuery *h = d->module().sqlproductdisassemble;
    QStringList listed;
    for (h->first(); !h->eof(); h->next())
        listed << h->fieldByName(Q("id"))->asString();
    EXPECT_EQ(s(listed.join(u'|')), "DS-1|DS-3");
    EXPECT_EQ(s(h->fieldByName(Q("id"))->asString()), "DS-3"); // opened on the last
    barkey(d, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(h->fieldByName(Q("division"))->asString()), "HO");
    EXPECT_FALSE(d->wdivision->isEnabled() && d->wdivision->focusPolicy() != Qt::NoFocus);
    EXPECT_TRUE(d->wdate->isReadOnly());
    EXPECT_FALSE(d->wtransid->isReadOnly());
    messages.clear();
    QTest::mouseClick(d->wtransid, Qt::LeftButton);
    type(d->wtransid, Q("DS-2")); // another division's: in use all the same
    key(d, Qt::Key_Tab);
    EXPECT_EQ(s(messages.join(u'|')), s(getstr(Q("str_transidexists"))));
    EXPECT_NE(s(h->fieldByName(Q("id"))->asString()), "DS-2");
    messages.clear();
    typetab(d, d->wtransid, "DS-4");
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(h->fieldByName(Q("id"))->asString()), "DS-4");
    ASSERT_NO_FATAL_FAILURE(cancel(d));
    d->close();
    settle();

    // numbered by the counter: the number is drawn, never typed
    exec("update division set frminventoryid='DS%0:5.5d',inventoryidno=7 where id='HO'");
    ASSERT_TRUE(relogin(counted, pw)) << s(messages.join(u'\n'));
    d = open();
    ASSERT_NE(d, nullptr) << s(messages.join(u'\n'));
    h = d->module().sqlproductdisassemble;
    barkey(d, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_TRUE(d->wtransid->isReadOnly());
    EXPECT_EQ(s(h->fieldByName(Q("id"))->asString()), "DS00008");
    // cancelled while it is the last drawn: given back
    ASSERT_NO_FATAL_FAILURE(cancel(d));
    EXPECT_EQ(value("select inventoryidno from division where id='HO'"), "7");
    dropaccount(typing);
    dropaccount(counted);
}

} // namespace
