// The lines of an issue from the store, typed by the keys:
// - ten soaps on hand, four of them the product's reserve: eight asked are
//   held to six; in dozens (12 pieces) the six are half a dozen; a service
//   takes any quantity; a product with no stock at the place none; what is
//   no quantity is refused; saved, the six pieces leave at 5,000;
// - with serial numbers on, a line takes the serial that expires first,
//   its quantity is held to that serial's stock, a serial not on hand
//   leaves it as typed, and a serial typed on a fresh line belongs to the
//   product of the line before;
// - a number drawn in one division goes back when another division is
//   chosen, and the other division draws its own; a division without a
//   store keeps none, and nothing can leave it;
// - saved, each line leaves its lots oldest first in the product's own
//   unit, at each lot's value, the journal one credit for the goods account
//   the products share against the contra account; saved again after an
//   edit, every row is written anew, the issue's own rows no stock for it.
#include "app/langtexts.h"
#include "inventory/frminventoryout.h"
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

class InventoryOutLinesWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        foodproduct("SOAP1", "8990009000033", "Bath soap", 5000);
        foodproduct("SALT", "8990009000057", "Sea salt", 2000);
        foodproduct("WRAP", "8990009000099", "Gift wrapping", 0, 1);
    }
    void lot(const char *transid, const char *sn, const char *expiry, int in, int value, const char *product = "SOAP1",
             const char *moment = "2026010232400000")
    {
        exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,"
                         "expireddate,invin,invout,invvalue,reference,datereference,transtype,memo,isempty,usercreate,"
                         "useredit) values ('") +
             transid + "','2026-01-02 09:00:00','HO','WH','V0001','" + product + "','" + sn + "'," +
             (*expiry ? "'" + std::string(expiry) + "'" : std::string("null")) + "," + std::to_string(in) + ",0," +
             std::to_string(value) + ",'" + transid + "','" + moment + "',1,'',0,'x','')");
    }
    tfrminventoryoutfo *open()
    {
        auto *o = openmenu<tfrminventoryoutfo>("product|inventoryout");
        if (o)
            activate(o);
        return o;
    }
    void begin(tfrminventoryoutfo *o)
    {
        barkey(o, Qt::Key_F1);
        ASSERT_TRUE(o->module().sqlinventoryout->editing()) << s(messages.join(u'\n'));
        typetab(o, o->wdivision, "HO");
        typetab(o, o->waccountid, "52.003");
        firstline(o->wgrid);
    }
    kit::SqlQuery *lines(tfrminventoryoutfo *o) { return o->module().sqlinventoryoutdetail; }
    // F3, the issue saved; its number.
    std::string save(tfrminventoryoutfo *o)
    {
        key(o, Qt::Key_Escape);
        messages.clear();
        barkey(o, Qt::Key_F3);
        EXPECT_FALSE(o->module().sqlinventoryout->editing()) << s(messages.join(u'\n'));
        return s(o->wtransid->text());
    }
    // The issue's stock rows, one `fields` text each in `order`.
    std::string stock(const std::string &id, const char *fields, const char *order)
    {
        return value(std::string("select group_concat(concat(") + fields + ") order by " + order +
                     " separator ' ') from inventory where transid='" + id + "'");
    }
    double qty(tfrminventoryoutfo *o) { return lines(o)->fieldByName(Q("qty"))->asFloat(); }
    // The cell typed into on the current line; what was said.
    std::string typed(tfrminventoryoutfo *o, const char *field, const char *text)
    {
        messages.clear();
        EXPECT_TRUE(typecell(o->wgrid, lines(o)->currentDisplayRow(), field, Q(text))) << field;
        return s(messages.join(u'|'));
    }
};

TEST_F(InventoryOutLinesWalk, EachQuantityIsHeldToWhatMayLeaveInItsLinesUnit)
{
    exec("update company set usesnproduct=0");
    exec("update product set minimum=4 where id='SOAP1'");
    lot("I/PI-O00001", "", "", 10, 5000);
    start();
    tfrminventoryoutfo *o = open();
    ASSERT_NE(o, nullptr) << s(messages.join(u'\n'));
    ASSERT_NO_FATAL_FAILURE(begin(o));
    const std::string adjusted = s(getstr(Q("str_qtyadjusted")));

    // eight asked, six above the reserve
    EXPECT_EQ(typed(o, "productid", "SOAP1"), "");
    EXPECT_EQ(typed(o, "qty", "8"), adjusted);
    EXPECT_EQ(qty(o), 6);
    // what is no quantity: refused (letters never get into the cell), the
    // six kept
    for (const char *no : {"abc", "-2", "99999999999999999999"}) {
        SCOPED_TRACE(no);
        const std::string said = typed(o, "qty", no);
        if (*no != 'a')
            EXPECT_NE(said, "");
        EXPECT_EQ(qty(o), 6);
    }
    // in dozens: six dozen asked of six pieces is half a dozen
    EXPECT_EQ(typed(o, "unit", "DOZ"), adjusted);
    EXPECT_EQ(s(lines(o)->fieldByName(Q("unit"))->asString()), "DOZ");
    EXPECT_EQ(qty(o), 0.5);
    EXPECT_EQ(typed(o, "qty", "1"), adjusted);
    EXPECT_EQ(qty(o), 0.5);

    // a service: any quantity; a product with nothing at the place: none
    newline(o->wgrid);
    EXPECT_EQ(typed(o, "productid", "WRAP"), "");
    EXPECT_EQ(typed(o, "qty", "25"), "");
    EXPECT_EQ(qty(o), 25);
    newline(o->wgrid);
    EXPECT_EQ(typed(o, "productid", "SALT"), "");
    EXPECT_EQ(typed(o, "qty", "3"), adjusted);
    EXPECT_EQ(qty(o), 0);

    // saved: the half dozen leaves as six pieces at 5,000
    const std::string id = save(o);
    EXPECT_EQ(stock(id, "productid,':',0e0+invout,'@',0e0+invvalue", "productid"), "SOAP1:6@5000");
    EXPECT_EQ(value("select group_concat(concat(productid,':',0e0+qty,':',unit) order by id separator ' ') from "
                    "inventoryoutdetail where transid='" + id + "'"),
              "SOAP1:0.5:DOZ WRAP:25:PCS SALT:0:PCS");
    EXPECT_EQ(s(o->wamtitem->text()), "3");
    EXPECT_EQ(value("select group_concat(concat(accountid,':',0e0+debit,':',0e0+credit) order by accountid "
                    "separator ' ') from journaltrans where jtid='" + id + "'"),
              "13.001:0:30000 52.003:30000:0");
}

TEST_F(InventoryOutLinesWalk, ALineTakesTheSerialThatExpiresFirstAndAFreshLineTheProductBefore)
{
    exec("update company set usesnproduct=1");
    lot("I/PI-O00001", "SN-2", "2027-05-01", 3, 5000);
    lot("I/PI-O00002", "SN-1", "2027-02-01", 1, 5200);
    start();
    tfrminventoryoutfo *o = open();
    ASSERT_NE(o, nullptr) << s(messages.join(u'\n'));
    ASSERT_NO_FATAL_FAILURE(begin(o));
    const std::string adjusted = s(getstr(Q("str_qtyadjusted")));

    EXPECT_EQ(typed(o, "productid", "SOAP1"), "");
    EXPECT_EQ(s(lines(o)->fieldByName(Q("snproduct"))->asString()), "SN-1");
    EXPECT_EQ(typed(o, "qty", "2"), adjusted);
    EXPECT_EQ(qty(o), 1);
    // the other serial: its expiry, and its three
    EXPECT_EQ(typed(o, "snproduct", "SN-2"), "");
    EXPECT_EQ(lines(o)->fieldByName(Q("expireddate"))->asDate(), QDate(2027, 5, 1));
    EXPECT_EQ(typed(o, "qty", "3"), "");
    EXPECT_EQ(qty(o), 3);

    // a serial typed on a fresh line: the soap of the line before
    newline(o->wgrid);
    EXPECT_EQ(typed(o, "snproduct", "SN-1"), "");
    EXPECT_EQ(s(lines(o)->fieldByName(Q("productid"))->asString()), "SOAP1");
    EXPECT_EQ(lines(o)->fieldByName(Q("expireddate"))->asDate(), QDate(2027, 2, 1));
    EXPECT_EQ(typed(o, "qty", "1"), "");
    const std::string id = save(o);
    EXPECT_EQ(stock(id, "snproduct,':',0e0+invout,'@',0e0+invvalue", "snproduct"), "SN-1:1@5200 SN-2:3@5000");
}

TEST_F(InventoryOutLinesWalk, ANumberDrawnInOneDivisionGoesBackWhenAnotherIsChosen)
{
    exec("update division set inventoryidno=4 where id='HO'");
    exec("update division set inventoryidno=9 where id='BR'");
    exec("insert into division (id,description,isgroup,frminventoryid,retainedearningacc,exchangerateacc) select "
         "'EMP','No store',0,'E/IN-%0:6.6d',retainedearningacc,exchangerateacc from division where id='HO'");
    start();
    tfrminventoryoutfo *o = open();
    ASSERT_NE(o, nullptr) << s(messages.join(u'\n'));
    barkey(o, Qt::Key_F1);
    ASSERT_TRUE(o->module().sqlinventoryout->editing()) << s(messages.join(u'\n'));
    typetab(o, o->wdivision, "HO");
    const std::string ho = s(o->wtransid->text());
    EXPECT_EQ(value("select inventoryidno from division where id='HO'"), "5");
    pickrow(o->wdivision, o->wdivision->findText(Q("Branch store")));
    key(o, Qt::Key_Tab);
    EXPECT_EQ(value("select inventoryidno from division where id='HO'"), "4");
    EXPECT_EQ(value("select inventoryidno from division where id='BR'"), "10");
    EXPECT_NE(s(o->wtransid->text()), ho);
    EXPECT_EQ(s(o->module().sqlinventoryout->fieldByName(Q("departement"))->asString()), "BRS");

    // a division without a store: none kept, and nothing on hand to issue
    pickrow(o->wdivision, o->wdivision->findText(Q("No store")));
    key(o, Qt::Key_Tab);
    EXPECT_EQ(value("select inventoryidno from division where id='BR'"), "9");
    EXPECT_EQ(s(o->module().sqlinventoryout->fieldByName(Q("departement"))->asString()), "");
    firstline(o->wgrid);
    EXPECT_EQ(typed(o, "productid", "SOAP1"), "");
    EXPECT_EQ(typed(o, "qty", "2"), s(getstr(Q("str_qtyadjusted"))));
    EXPECT_EQ(qty(o), 0);
    key(o, Qt::Key_Escape);
    answer = QMessageBox::Yes;
    barkey(o, Qt::Key_F4);
    EXPECT_FALSE(o->module().sqlinventoryout->editing());
}

TEST_F(InventoryOutLinesWalk, AnIssueTakesItsLotsOldestFirstAndSavedAgainWritesEveryRowAnew)
{
    exec("update company set usesnproduct=0");
    foodproduct("TOWEL", "8990009000040", "Hand towel", 40);
    lot("I/PI-O00002", "", "", 20, 6, "SOAP1", "2026010332400000");
    lot("I/PI-O00001", "", "", 10, 5, "SOAP1", "2026010232400000");
    lot("I/PI-O00003", "", "", 5, 40, "TOWEL");
    start();
    tfrminventoryoutfo *o = open();
    ASSERT_NE(o, nullptr) << s(messages.join(u'\n'));
    ASSERT_NO_FATAL_FAILURE(begin(o));
    // two dozen soaps: 24 of the 30 on hand; two towels
    EXPECT_EQ(typed(o, "productid", "SOAP1"), "");
    EXPECT_EQ(typed(o, "unit", "DOZ"), "");
    EXPECT_EQ(typed(o, "qty", "2"), "");
    newline(o->wgrid);
    EXPECT_EQ(typed(o, "productid", "TOWEL"), "");
    EXPECT_EQ(typed(o, "qty", "2"), "");
    const std::string id = save(o);
    const auto taken = [&] {
        return stock(id, "productid,':',reference,':',0e0+invout,'@',0e0+invvalue,':',transtype",
                     "productid,datereference");
    };
    auto journal = [&] {
        return value("select group_concat(concat(accountid,':',0e0+debit,':',0e0+credit) order by id separator ' ') "
                     "from journaltrans where jtid='" + id + "'");
    };
    // 10 x 5 + 14 x 6 = 134 of soap, 2 x 40 = 80 of towels
    EXPECT_EQ(taken(), "SOAP1:I/PI-O00001:10@5:21 SOAP1:I/PI-O00002:14@6:21 TOWEL:I/PI-O00003:2@40:21");
    EXPECT_EQ(value("select group_concat(concat(productid,':',0e0+cogs) order by id separator ' ') from "
                    "inventoryoutdetail where transid='" + id + "'"),
              "SOAP1:134 TOWEL:80");
    EXPECT_EQ(journal(), "13.001:0:214 52.003:214:0");
    // no memo on the issue: each journal line names the contra account
    const std::string named = s(getstr(Q("str_inventoryout"))) + ": " + s(o->waccountname->text());
    EXPECT_EQ(value("select group_concat(distinct concat(memo,'|',reftransaction)) from journaltrans where jtid='" +
                    id + "'"),
              named + "|" + s(getstr(Q("str_inventoryout"))) + ": " + id);

    // one towel less, saved again: every row anew, the soaps from the same
    // lots as before (its own rows are no stock for it)
    barkey(o, Qt::Key_F2);
    ASSERT_TRUE(o->module().sqlinventoryout->editing()) << s(messages.join(u'\n'));
    ASSERT_TRUE(typecell(o->wgrid, 1, "qty", Q("1")));
    EXPECT_EQ(save(o), id);
    EXPECT_EQ(taken(), "SOAP1:I/PI-O00001:10@5:21 SOAP1:I/PI-O00002:14@6:21 TOWEL:I/PI-O00003:1@40:21");
    EXPECT_EQ(journal(), "13.001:0:174 52.003:174:0");
}

} // namespace
