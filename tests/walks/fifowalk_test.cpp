// Goods sold first in, first out, through the program: tea bought twice at
// two costs at the head office and once, later and cheaper, at the branch;
// invoices typed into the sales window by keys, one of them in boxes of
// twelve, one at the branch; the first invoice opened again after a later
// one drew from the same lot, made larger than the lots can give and then
// smaller; the later one deleted. After each save the stock rows and the
// journal lines are compared with the amounts worked out by hand. Stock
// documents whose goods a later invoice sold, opened again, saved, cut and
// deleted, the same way.
#include "admin/receiveproduct.h"
#include "app/langtexts.h"
#include "dataentry/frmreqauhority.h"
#include "finance/journalassert.h"
#include "inventory/frminventoryadjust.h"
#include "inventory/frminventorymoving.h"
#include "inventory/frminventoryout.h"
#include "inventory/frmproductassemble.h"
#include "inventory/frmproductdisassemble.h"
#include "inventory/engine/inventoryout.h"
#include "inventory/engine/productdisassemble.h"
#include "inventory/engine/productassemble.h"
#include "inventory/engine/inventoryadjust.h"
#include "inventory/engine/inventorymoving.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "sales/frmsalestrans.h"
#include "tests/walks/programwalk.h"

#include <QAbstractSpinBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QToolButton>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class FifoWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        // tea, kept in pieces, sold by the piece or by the box of twelve;
        // no tax
        exec("insert into product (id,aliasid,name,productgroup,category,groupunit,defunit,costprice,netpurchase,"
             "salesprice1,isactive,supplier,taxtype,inventoryacc,cogsacc,taxacc,salesacc,salesdiscacc,salesreturnacc,"
             "consignrevenueacc,consignexpenseacc) values ('TEA01','8990009000026','Green tea','FOOD',0,'PCS','PCS',"
             "1000,1000,5000,1,'V0001',0,'13.001','51.001','21.004','41.001','41.002','41.003','41.004','51.002')");
        // the head office: 10 pieces of opening stock at 1,000, then 30
        // bought at 1,300; the branch: 50 bought later still, at 900
        exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
             "invvalue,reference,datereference,transtype,memo,isempty,usercreate,useredit) values "
             "('I/IN-W00001','2026-01-02 09:00:00','HO','WH','V0001','TEA01','',10,0,1000,'I/IN-W00001',"
             "'2026010232400000',99,'',0,'',''),"
             "('I/PI-W00001','2026-01-05 10:00:00','HO','WH','V0001','TEA01','',30,0,1300,'I/PI-W00001',"
             "'2026010536000000',1,'',0,'',''),"
             "('B/PI-W00001','2026-01-08 10:00:00','BR','BRS','V0001','TEA01','',50,0,900,'B/PI-W00001',"
             "'2026010836000000',1,'',0,'','')");
    }
    // The division stepped to in its list with the arrow keys, the list
    // left with Tab.
    void division(tfrmsalestransfo *w, const char *id)
    {
        auto *box = w->wdivision;
        kit::Field *f = w->module().sqlsales->fieldByName(Q("division"));
        activate(box);
        box->setFocus();
        for (int i = 0; i < box->count(); ++i)
            key(w, Qt::Key_Up);
        for (int i = 0; i < box->count() && f->asString() != Q(id); ++i)
            key(w, Qt::Key_Down);
        key(w, Qt::Key_Tab);
        EXPECT_EQ(s(f->asString()), id);
    }
    static bool cell(kit::DbGrid *grid, kit::DataSet *lines, const char *field, const QString &text)
    {
        return typecell(grid, lines->currentDisplayRow(), field, text);
    }
    void barkey(QWidget *window, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        activate(window);
        window->setFocus();
        key(window, k, mods);
    }
    // The stock rows of a document: place, quantity out and lot (its
    // reference and unit value), in the order written.
    std::string stock(const std::string &id)
    {
        return value("select ifnull(group_concat(concat(division,'/',departement,':',0e0+invout,'@',0e0+invvalue,"
                     "':',reference,':',transtype) order by id separator ' '),'') from inventory where transid='" +
                     id + "'");
    }
    // Every stock row of a document: place, quantity in or out (-), lot
    // (reference and unit value), in the order written.
    std::string rows(const std::string &id)
    {
        return value("select ifnull(group_concat(concat(division,'/',departement,':',0e0+invin-invout,'@',"
                     "0e0+invvalue,':',reference) order by id separator ' '),'') from inventory where transid='" +
                     id + "'");
    }
    // What is left of each lot of a product at a place, oldest first.
    std::string lots(const char *division, const char *product = "TEA01")
    {
        return value("select ifnull(group_concat(concat(reference,':',b) order by datereference separator ' '),'') "
                     "from (select reference,datereference,0e0+sum(invin-invout) as b from inventory where "
                     "productid='" + std::string(product) + "' and division='" + std::string(division) +
                     "' group by reference,datereference) x");
    }
    // A branch picked from a list box by typing the start of its name.
    void branch(QWidget *window, QWidget *box)
    {
        activate(box);
        box->setFocus();
        QTest::keyClicks(box, Q("Branch"));
        QApplication::processEvents();
        key(window, Qt::Key_Tab);
    }
    // The sale `id` shown again and deleted with F5.
    void unsell(tfrmsalestransfo *w, const std::string &id)
    {
        goback(w, id);
        messages.clear();
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F5);
        QApplication::processEvents();
        EXPECT_EQ(value("select count(*) from sales where salesid='" + id + "'"), "0") << s(messages.join(u'\n'));
    }
    // What is left of a lot.
    double left(const char *reference)
    {
        return std::stod(value("select ifnull(sum(invin-invout),0) from inventory where productid='TEA01' and "
                               "reference='" + std::string(reference) + "'"));
    }
    // The journal of a document: account, debit, credit (to a ten-thousandth:
    // a share of an amount is a product of doubles), by account.
    std::string journal(const std::string &id)
    {
        return value("select ifnull(group_concat(concat(accountid,':',0e0+round(debit,4),':',0e0+round(credit,4),':',division) order "
                     "by accountid,debit separator ' '),'') from journaltrans where jtid='" + id + "'");
    }
    bool balanced(const std::string &id)
    {
        ztest::RawConnection raw(db.toStdString());
        return ztest::balancedentry(raw, id);
    }
    // A new invoice: division, customer, the time of day and the memo when
    // given, one line of tea, saved with F3; its number.
    std::string sell(tfrmsalestransfo *w, const char *div, const char *qty, const char *unit,
                     const char *time = nullptr, const char *memo = nullptr)
    {
        kit::SqlQuery *h = w->module().sqlsales;
        kit::SqlQuery *l = w->module().sqlsalesdetail;
        messages.clear();
        barkey(w, Qt::Key_F1);
        EXPECT_TRUE(h->editing()) << s(messages.join(u'\n'));
        division(w, div);
        const std::string id = s(h->fieldByName(Q("salesid"))->asString());
        type(w->wcustomerid, Q("C0002"));
        key(w, Qt::Key_Tab);
        if (time) {
            typetab(w, w->wtime, time);
            EXPECT_EQ(s(h->fieldByName(Q("salestime"))->asTime().toString(Q("HH:mm:ss"))), time);
        }
        if (memo)
            typetab(w, w->wmemo, memo);
        newline(w->wgrid);
        EXPECT_TRUE(cell(w->wgrid, l, "productid", Q("TEA01")));
        if (unit) {
            EXPECT_TRUE(cell(w->wgrid, l, "unit", Q(unit)));
        }
        EXPECT_TRUE(cell(w->wgrid, l, "salesqty", Q(qty)));
        barkey(w, Qt::Key_F3);
        EXPECT_FALSE(h->editing()) << s(messages.join(u'\n'));
        EXPECT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
        return id;
    }
    // The document's currency stepped to in its list with the arrow keys,
    // the list left with Tab.
    void currency(tfrmsalestransfo *w, const char *id)
    {
        kit::Field *f = w->module().sqlsales->fieldByName(Q("currtrans"));
        activate(w->wcurrency);
        w->wcurrency->setFocus();
        for (int i = 0; i < w->wcurrency->count(); ++i)
            key(w, Qt::Key_Up);
        for (int i = 0; i < w->wcurrency->count() && f->asString() != Q(id); ++i)
            key(w, Qt::Key_Down);
        key(w, Qt::Key_Tab);
        EXPECT_EQ(s(f->asString()), id);
    }
    // The shown document moved to `id` by clicks on the bar's record
    // buttons: back through the list, then forward. (A list that took a new
    // document holds its record buttons off until it is refreshed: the
    // bar's Refresh first.)
    void goback(tfrmsalestransfo *w, const std::string &id)
    {
        kit::SqlQuery *h = w->module().sqlsales;
        const auto click = [&](const char *name) {
            auto *button = w->wbuttonsdetail->findChild<QToolButton *>(Q(name));
            EXPECT_NE(button, nullptr) << name;
            if (!button || !button->isEnabled())
                return false;
            activate(button);
            QTest::mouseClick(button, Qt::LeftButton);
            QApplication::processEvents();
            return true;
        };
        click("frefresh");
        for (const char *name : {"fprev", "fnext"})
            for (int i = 0; i < 10 && s(h->fieldByName(Q("salesid"))->asString()) != id; ++i)
                if (!click(name))
                    break;
        ASSERT_EQ(s(h->fieldByName(Q("salesid"))->asString()), id);
    }
};

TEST_F(FifoWalk, LotsDrawnOldestFirstAcrossCostsUnitsDivisionsEditsAndADelete)
{
    start();
    auto *w = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    kit::SqlQuery *h = w->module().sqlsales;
    kit::SqlQuery *l = w->module().sqlsalesdetail;

    // one box of twelve at eight: the 10 pieces at 1,000 first, then 2 at
    // 1,300; cost 10,000 + 2,600 = 12,600; the box sold at 12 x 5,000 =
    // 60,000
    const std::string a = sell(w, "HO", "1", "BOX", "08:00:00", "-");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(stock(a), "HO/WH:10@1000:I/IN-W00001:3 HO/WH:2@1300:I/PI-W00001:3");
    EXPECT_EQ(value("select concat(0e0+salesqty,' ',unit,' ',0e0+cogs) from salesdetail where salesid='" + a + "'"),
              "1 BOX 12600");
    EXPECT_EQ(journal(a), "12.001:60000:0:HO 13.001:0:12600:HO 41.001:0:60000:HO 51.001:12600:0:HO");
    EXPECT_TRUE(balanced(a)) << journal(a);
    shot("walk-fifo-box");
    // the rows as the ledger keeps them: each lot's supplier and entry
    // moment copied, the invoice's moment, code 3, the memo the header's
    // "-" stands for, the user who made it and no editor; the journal's
    // lines of the same moment, approved, named after the sale; the line
    // stamped with the number and the moment
    const std::string day = value("select date_format(salesdate,'%Y-%m-%d') from sales where salesid='" + a + "'");
    ASSERT_EQ(value("select memo from sales where salesid='" + a + "'"), "-");
    const std::string memo = s(getstr(Q("str_sales"))) + ": Toko Makmur";
    const std::string made = "|3|0|" + s(user) + "||" + memo + "|" + day + " 08:00:00";
    EXPECT_EQ(value("select group_concat(concat_ws('|',supplier,datereference,transtype,isempty,usercreate,useredit,"
                    "memo,date_format(transdate,'%Y-%m-%d %H:%i:%s')) order by id separator ' ') from inventory "
                    "where transid='" + a + "'"),
              "V0001|2026010232400000" + made + " V0001|2026010536000000" + made);
    EXPECT_EQ(value("select group_concat(distinct concat_ws('|',date_format(jtdate,'%Y-%m-%d %H:%i:%s'),"
                    "reftransaction,approved,memo,usercreate,useredit)) from journaltrans where jtid='" + a + "'"),
              day + " 08:00:00|" + s(getstr(Q("str_sales"))) + ": " + a + "|1|" + memo + "|" + s(user) + "|");
    EXPECT_EQ(value("select concat_ws('|',salesid,salesidref,date_format(transdate,'%Y-%m-%d %H:%i:%s')) from "
                    "salesdetail where salesid='" + a + "'"),
              a + "|" + a + "|" + day + " 08:00:00");

    // an invoice of 20 pieces at nine: all from the lot at 1,300
    const std::string b = sell(w, "HO", "20", nullptr, "09:00:00");
    EXPECT_EQ(stock(b), "HO/WH:20@1300:I/PI-W00001:3");
    EXPECT_EQ(journal(b), "12.001:100000:0:HO 13.001:0:26000:HO 41.001:0:100000:HO 51.001:26000:0:HO");
    EXPECT_DOUBLE_EQ(left("I/PI-W00001"), 8);

    // the first invoice opened again and made two boxes, 24 pieces: as of
    // eight o'clock, without its own rows, the stock held 40, but the
    // invoice at nine took 20 of the second lot, so the eight o'clock one
    // can have the 10 of the first and the 10 the second has left: the line
    // is lowered to 20 pieces as it is typed, said on screen, and saved so:
    // cost 10,000 + 13,000 = 23,000, sold at 100,000
    goback(w, a);
    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(w, w->wmemoedit, "Two boxes asked");
    ASSERT_TRUE(clickcell(w->wgrid, 0));
    messages.clear();
    ASSERT_TRUE(cell(w->wgrid, l, "salesqty", Q("2")));
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("salesqty"))->asFloat(), 20.0 / 12);
    EXPECT_TRUE(messages.join(u'\n').contains(Q("lowered to the stock"))) << s(messages.join(u'\n'));
    shot("walk-fifo-lowered");
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(stock(a), "HO/WH:10@1000:I/IN-W00001:3 HO/WH:10@1300:I/PI-W00001:3");
    EXPECT_EQ(journal(a), "12.001:100000:0:HO 13.001:0:23000:HO 41.001:0:100000:HO 51.001:23000:0:HO");
    EXPECT_EQ(stock(b), "HO/WH:20@1300:I/PI-W00001:3");
    EXPECT_DOUBLE_EQ(left("I/PI-W00001"), 0);

    // and again, smaller: one and a half boxes, 18 pieces: the 10 at 1,000
    // and 8 at 1,300; cost 10,000 + 10,400 = 20,400, sold at 90,000; the
    // invoice at nine keeps its 20 pieces
    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    ASSERT_TRUE(clickcell(w->wgrid, 0));
    ASSERT_TRUE(cell(w->wgrid, l, "salesqty", Q("1.5")));
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(stock(a), "HO/WH:10@1000:I/IN-W00001:3 HO/WH:8@1300:I/PI-W00001:3");
    EXPECT_EQ(value("select concat(0e0+salesqty,' ',unit,' ',0e0+cogs) from salesdetail where salesid='" + a + "'"),
              "1.5 BOX 20400");
    EXPECT_EQ(journal(a), "12.001:90000:0:HO 13.001:0:20400:HO 41.001:0:90000:HO 51.001:20400:0:HO");
    EXPECT_TRUE(balanced(a)) << journal(a);
    EXPECT_EQ(stock(b), "HO/WH:20@1300:I/PI-W00001:3");
    EXPECT_DOUBLE_EQ(left("I/PI-W00001"), 2);
    // saved again: the journal's lines and stock rows written anew with
    // the header's edit memo
    EXPECT_EQ(value("select group_concat(distinct concat_ws('|',reftransaction,approved,memo)) from journaltrans "
                    "where jtid='" + a + "'"),
              s(getstr(Q("str_sales"))) + ": " + a + "|1|Two boxes asked");
    EXPECT_EQ(value("select group_concat(distinct memo) from inventory where transid='" + a + "'"), "Two boxes asked");
    // the edit's rows keep the first creator and name the editor
    EXPECT_EQ(value("select count(distinct usercreate,useredit) from inventory where transid='" + a + "'"), "1");
    EXPECT_EQ(value("select count(*) from inventory where transid='" + a + "' and useredit=''"), "0");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + a + "' and useredit=''"), "0");

    // the later invoice deleted: its stock and journal go, its 20 pieces
    // are back in the lot at 1,300
    goback(w, b);
    ASSERT_FALSE(h->editing());
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_EQ(value("select count(*) from sales where salesid='" + b + "'"), "0") << s(messages.join(u'\n'));
    EXPECT_EQ(stock(b), "");
    EXPECT_EQ(journal(b), "");
    EXPECT_EQ(value("select count(*) from salesdetail where salesid='" + b + "'"), "0");
    EXPECT_DOUBLE_EQ(left("I/PI-W00001"), 22);
    EXPECT_EQ(stock(a), "HO/WH:10@1000:I/IN-W00001:3 HO/WH:8@1300:I/PI-W00001:3");
    EXPECT_NE(value("select count(*) from logtransactions where summary like 'DELETE TRANSACTION => ID:" + b +
                    "; CUSTOMER:C0002; TOTAL:%' and fromtransaction=10"),
              "0");
    shot("walk-fifo-deleted");

    // the branch: its own lot only, though the head office's are older
    const std::string c = sell(w, "BR", "5", nullptr);
    EXPECT_EQ(stock(c), "BR/BRS:5@900:B/PI-W00001:3");
    EXPECT_EQ(journal(c), "12.001:25000:0:BR 13.001:0:4500:BR 41.001:0:25000:BR 51.001:4500:0:BR");
    EXPECT_DOUBLE_EQ(left("I/IN-W00001"), 0);
    EXPECT_DOUBLE_EQ(left("B/PI-W00001"), 45);
}

// A saved invoice given another number while it is edited: its stock rows
// and journal lines go with it, nothing stays under the old number, and the
// lot holds what the one invoice took.
TEST_F(FifoWalk, AnInvoiceNumberedAnewLeavesNothingUnderItsOldNumber)
{
    // the user numbers invoices by hand
    exec("delete from usersconfig where userid='" + s(user) + "' and userconfigrulesid='053018'");
    exec("insert into usersconfig (userid,userconfigrulesid,configvalues) values ('" + s(user) + "','053018','False')");
    start();
    auto *w = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    kit::SqlQuery *h = w->module().sqlsales;
    kit::SqlQuery *l = w->module().sqlsalesdetail;

    // 15 pieces: the 10 at 1,000 and 5 at 1,300; cost 16,500, sold at 75,000
    const std::string a = "I/SI-770001", b = "I/SI-770002";
    messages.clear();
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    division(w, "HO");
    ASSERT_FALSE(w->wtransid->isReadOnly());
    typetab(w, w->wtransid, a.c_str());
    type(w->wcustomerid, Q("C0002"));
    key(w, Qt::Key_Tab);
    newline(w->wgrid);
    ASSERT_TRUE(cell(w->wgrid, l, "productid", Q("TEA01")));
    ASSERT_TRUE(cell(w->wgrid, l, "salesqty", Q("15")));
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(h->fieldByName(Q("salesid"))->asString()), a);
    EXPECT_EQ(stock(a), "HO/WH:10@1000:I/IN-W00001:3 HO/WH:5@1300:I/PI-W00001:3");
    EXPECT_EQ(journal(a), "12.001:75000:0:HO 13.001:0:16500:HO 41.001:0:75000:HO 51.001:16500:0:HO");

    // opened again, given the next number and one piece more, 16: another
    // 1,300 of cost, 80,000 sold
    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    ASSERT_FALSE(w->wtransid->isReadOnly());
    typetab(w, w->wtransid, b.c_str());
    EXPECT_EQ(s(h->fieldByName(Q("salesid"))->asString()), b) << s(messages.join(u'\n'));
    ASSERT_TRUE(clickcell(w->wgrid, 0));
    ASSERT_TRUE(cell(w->wgrid, l, "salesqty", Q("16")));
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    shot("walk-fifo-renumbered");

    EXPECT_EQ(value("select count(*) from sales where salesid='" + a + "'"), "0");
    EXPECT_EQ(value("select count(*) from salesdetail where salesid='" + a + "'"), "0");
    EXPECT_EQ(value("select count(*) from salesbalance where salesid='" + a + "'"), "0");
    EXPECT_EQ(stock(a), "");
    EXPECT_EQ(journal(a), "");
    EXPECT_EQ(stock(b), "HO/WH:10@1000:I/IN-W00001:3 HO/WH:6@1300:I/PI-W00001:3");
    EXPECT_EQ(journal(b), "12.001:80000:0:HO 13.001:0:17800:HO 41.001:0:80000:HO 51.001:17800:0:HO");
    EXPECT_TRUE(balanced(b)) << journal(b);
    EXPECT_DOUBLE_EQ(left("I/IN-W00001"), 0);
    EXPECT_DOUBLE_EQ(left("I/PI-W00001"), 24);
    EXPECT_EQ(value("select concat(0e0+salesqty,' ',0e0+cogs) from salesdetail where salesid='" + b + "'"),
              "16 17800");
    EXPECT_EQ(value("select count(*) from salesbalance where salesid='" + b + "'"), "1");
}

// Dollars, and a lot that came in on consignment: tea taken in from the
// supplier before the own stock is sold first; an invoice in dollars takes
// the 6 consigned pieces and 2 of the opening stock. Revenue is in rupiah at
// the document's rate, the consigned share of it on the consignment revenue
// account, which carries the consigned cost too, owed to the supplier; the
// line's cost is kept in dollars, the journal's cost as the lots hold it.
TEST_F(FifoWalk, AConsignedLotSoldInDollars)
{
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype,memo,isempty,usercreate,useredit) values "
         "('I/CP-W00001','2026-01-01 09:00:00','HO','WH','V0001','TEA01','',6,0,800,'I/CP-W00001',"
         "'2026010132400000',19,'',0,'','')");
    start();
    auto *w = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    kit::SqlQuery *h = w->module().sqlsales;
    kit::SqlQuery *l = w->module().sqlsalesdetail;

    messages.clear();
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    division(w, "HO");
    const std::string id = s(h->fieldByName(Q("salesid"))->asString());
    type(w->wcustomerid, Q("C0002"));
    key(w, Qt::Key_Tab);
    currency(w, "USD");
    // the company's rupiah at 15,500 to the dollar's 1
    EXPECT_DOUBLE_EQ(h->fieldByName(Q("ratedefault"))->asFloat(), 15500);
    EXPECT_DOUBLE_EQ(h->fieldByName(Q("rateused"))->asFloat(), 1);
    EXPECT_TRUE(w->wrateused->isVisible());
    newline(w->wgrid);
    ASSERT_TRUE(cell(w->wgrid, l, "productid", Q("TEA01")));
    ASSERT_TRUE(cell(w->wgrid, l, "salesqty", Q("8")));
    ASSERT_TRUE(cell(w->wgrid, l, "price", Q("2")));
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    shot("walk-fifo-dollars");

    EXPECT_EQ(stock(id), "HO/WH:6@800:I/CP-W00001:3 HO/WH:2@1000:I/IN-W00001:3");
    // 16 dollars, 248,000 rupiah: three quarters consigned (186,000), a
    // quarter own (62,000); the consigned cost 4,800 against it and owed
    // to the supplier, the own cost 2,000
    EXPECT_EQ(journal(id), "12.001:248000:0:HO 13.001:0:2000:HO 21.002:0:4800:HO 41.001:0:62000:HO "
                           "41.004:0:181200:HO 51.001:2000:0:HO");
    EXPECT_TRUE(balanced(id)) << journal(id);
    // the line's cost, 6,800 rupiah, in dollars
    EXPECT_NEAR(std::stod(value("select cogs from salesdetail where salesid='" + id + "'")), 6800.0 / 15500, 1e-9);

    // saved again with one piece less: the consigned lot still goes first
    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    ASSERT_TRUE(clickcell(w->wgrid, 0));
    ASSERT_TRUE(cell(w->wgrid, l, "salesqty", Q("7")));
    // (a new quantity prices the line anew: the price typed again)
    ASSERT_TRUE(cell(w->wgrid, l, "price", Q("2")));
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(stock(id), "HO/WH:6@800:I/CP-W00001:3 HO/WH:1@1000:I/IN-W00001:3");
    // 14 dollars, 217,000: 6/7 consigned (186,000), 1/7 own (31,000)
    EXPECT_EQ(journal(id), "12.001:217000:0:HO 13.001:0:1000:HO 21.002:0:4800:HO 41.001:0:31000:HO "
                           "41.004:0:181200:HO 51.001:1000:0:HO");
    EXPECT_TRUE(balanced(id)) << journal(id);
    EXPECT_NEAR(std::stod(value("select cogs from salesdetail where salesid='" + id + "'")), 5800.0 / 15500, 1e-9);
}

// With orders kept out of stock and goods received before their purchase
// invoice not for sale, neither counts: the oldest goods, received ahead of
// their invoice, are passed over, and an order's reservation of the opening
// stock does not lower it. 45 pieces typed are lowered to the 40 of the two
// counted lots and sold from them: 10 at 1,000 and 30 at 1,300, cost
// 49,000, sold at 200,000.
TEST_F(FifoWalk, OrdersAndGoodsAheadOfTheirInvoiceAreLeftOutOfTheStock)
{
    exec("update company set salesordertoinventory=0,protectbeforepurchase=1");
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype,memo,isempty,usercreate,useredit) values "
         "('I/GR-W00001','2026-01-01 09:00:00','HO','WH','V0001','TEA01','',20,0,700,'I/GR-W00001',"
         "'2026010132400000',16,'',0,'',''),"
         "('I/SO-W00001','2026-01-03 09:00:00','HO','WH','V0001','TEA01','',0,4,1000,'I/IN-W00001',"
         "'2026010232400000',10,'',0,'','')");
    start();
    auto *w = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    const std::string id = sell(w, "HO", "45", nullptr);
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(value("select 0e0+salesqty from salesdetail where salesid='" + id + "'"), "40");
    EXPECT_EQ(stock(id), "HO/WH:10@1000:I/IN-W00001:3 HO/WH:30@1300:I/PI-W00001:3");
    EXPECT_EQ(journal(id), "12.001:200000:0:HO 13.001:0:49000:HO 41.001:0:200000:HO 51.001:49000:0:HO");
    EXPECT_TRUE(balanced(id)) << journal(id);
    EXPECT_DOUBLE_EQ(left("I/GR-W00001"), 20);
}

// A stock move brings two boxes of tea from the head office to the branch;
// a later invoice at the branch sells a box of them. The move opened again
// and saved keeps what the invoice drew; cut to one box it still covers it;
// cut to ten pieces, or deleted, it would leave the invoice's pieces
// nowhere, so it is refused naming the invoice, with nothing changed. Once
// the invoice is deleted the move goes. Worked by hand:
// - the move at six: 24 pieces, the 10 at 1,000 and 14 at 1,300 of the head
//   office, 28,200, each lot brought to the branch as it is; the head
//   office's books D 11.001 / C 13.001, the branch's D 13.001 / C 11.001;
// - the invoice at eight at the branch, a box: the moved lots are older
//   than the branch's own, so the 10 at 1,000 and 2 at 1,300: cost 12,600;
// - the move cut to a box: 10 at 1,000 and 2 at 1,300 move, 12,600, and
//   the invoice's 12 are exactly what came.
TEST_F(FifoWalk, AMoveOpenedAgainAfterTheBranchSoldWhatItBrought)
{
    start();
    auto *m = openmenu<tfrminventorymovingfo>("product|inventorymoving");
    ASSERT_NE(m, nullptr) << s(messages.join(u'\n'));
    m->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    kit::SqlQuery *mh = m->module().sqlinventorymoving;
    kit::SqlQuery *ml = m->module().sqlinventorymovingdetail;
    barkey(m, Qt::Key_F1);
    ASSERT_TRUE(mh->editing()) << s(messages.join(u'\n'));
    type(m->wdivision, Q("HO"));
    key(m, Qt::Key_Tab);
    const std::string mv = s(mh->fieldByName(Q("id"))->asString());
    ASSERT_FALSE(mv.empty()) << s(messages.join(u'\n'));
    type(m->wdepartement, Q("WH"));
    key(m, Qt::Key_Tab);
    branch(m, m->wtodivision);
    branch(m, m->wtodepartement);
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    ASSERT_EQ(s(mh->fieldByName(Q("todivision"))->asString()), "BR");
    ASSERT_EQ(s(mh->fieldByName(Q("todepartement"))->asString()), "BRS");
    typetab(m, m->wtime, "06:00:00");
    type(m->waccountid, Q("11.001"));
    key(m, Qt::Key_Tab);
    newline(m->wgrid);
    ASSERT_TRUE(cell(m->wgrid, ml, "productid", Q("TEA01")));
    ASSERT_TRUE(cell(m->wgrid, ml, "qty", Q("2")));
    ASSERT_TRUE(cell(m->wgrid, ml, "unit", Q("BOX")));
    EXPECT_EQ(s(ml->fieldByName(Q("unit"))->asString()), "BOX");
    messages.clear();
    barkey(m, Qt::Key_F3);
    ASSERT_FALSE(mh->editing()) << s(messages.join(u'\n'));
    const std::string moved = "HO/WH:-10@1000:I/IN-W00001 BR/BRS:10@1000:I/IN-W00001 "
                              "HO/WH:-14@1300:I/PI-W00001 BR/BRS:14@1300:I/PI-W00001";
    EXPECT_EQ(rows(mv), moved);
    EXPECT_EQ(journal(mv), "11.001:0:28200:BR 11.001:28200:0:HO 13.001:0:28200:HO 13.001:28200:0:BR");
    EXPECT_TRUE(balanced(mv)) << journal(mv);

    auto *w = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    const std::string sale = sell(w, "BR", "1", "BOX", "08:00:00");
    ASSERT_FALSE(sale.empty());
    EXPECT_EQ(stock(sale), "BR/BRS:10@1000:I/IN-W00001:3 BR/BRS:2@1300:I/PI-W00001:3");
    EXPECT_EQ(journal(sale), "12.001:60000:0:BR 13.001:0:12600:BR 41.001:0:60000:BR 51.001:12600:0:BR");
    EXPECT_EQ(lots("BR"), "I/IN-W00001:0 I/PI-W00001:12 B/PI-W00001:50");

    // the move opened again, its memo changed, saved: as it was
    // (the move's tab brought forward again from the menu)
    const auto edit = [&] {
        ASSERT_EQ(openmenu<tfrminventorymovingfo>("product|inventorymoving"), m);
        messages.clear();
        answer = QMessageBox::Yes;
        barkey(m, Qt::Key_F2);
        ASSERT_TRUE(mh->editing()) << s(messages.join(u'\n'));
    };
    edit();
    typetab(m, m->wmemoedit, "Counted again");
    barkey(m, Qt::Key_F3);
    ASSERT_FALSE(mh->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(rows(mv), moved);
    EXPECT_EQ(journal(mv), "11.001:0:28200:BR 11.001:28200:0:HO 13.001:0:28200:HO 13.001:28200:0:BR");
    EXPECT_EQ(stock(sale), "BR/BRS:10@1000:I/IN-W00001:3 BR/BRS:2@1300:I/PI-W00001:3");
    EXPECT_EQ(lots("BR"), "I/IN-W00001:0 I/PI-W00001:12 B/PI-W00001:50");

    // cut to a box: the invoice's 12 pieces are still there
    edit();
    ASSERT_TRUE(clickcell(m->wgrid, 0));
    ASSERT_TRUE(cell(m->wgrid, ml, "qty", Q("1")));
    barkey(m, Qt::Key_F3);
    ASSERT_FALSE(mh->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(rows(mv), "HO/WH:-10@1000:I/IN-W00001 BR/BRS:10@1000:I/IN-W00001 "
                        "HO/WH:-2@1300:I/PI-W00001 BR/BRS:2@1300:I/PI-W00001");
    EXPECT_EQ(journal(mv), "11.001:0:12600:BR 11.001:12600:0:HO 13.001:0:12600:HO 13.001:12600:0:BR");
    EXPECT_EQ(lots("BR"), "I/IN-W00001:0 I/PI-W00001:0 B/PI-W00001:50");
    EXPECT_EQ(lots("HO"), "I/IN-W00001:0 I/PI-W00001:28");

    // moved to nine, after the invoice at eight sold its pieces: refused
    // naming the invoice, the move as it was
    edit();
    typetab(m, m->wtime, "09:00:00");
    messages.clear();
    barkey(m, Qt::Key_F3);
    EXPECT_TRUE(mh->editing());
    EXPECT_TRUE(messages.join(u'\n').contains(getstr(Q("str_lotsdrawn")))) << s(messages.join(u'\n'));
    EXPECT_TRUE(messages.join(u'\n').contains(QString::fromStdString(sale))) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(distinct date_format(transdate,'%H:%i') separator ' ') from inventory "
                    "where transid='" + mv + "'"),
              "06:00");
    barkey(m, Qt::Key_F4);
    ASSERT_FALSE(mh->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select date_format(transtime,'%H:%i') from inventorymoving where id='" + mv + "'"), "06:00");

    // cut to ten pieces: two of the invoice's would come from nowhere
    edit();
    ASSERT_TRUE(clickcell(m->wgrid, 0));
    ASSERT_TRUE(cell(m->wgrid, ml, "unit", Q("PCS")));
    ASSERT_TRUE(cell(m->wgrid, ml, "qty", Q("10")));
    messages.clear();
    barkey(m, Qt::Key_F3);
    EXPECT_TRUE(mh->editing());
    EXPECT_TRUE(messages.join(u'\n').contains(getstr(Q("str_lotsdrawn")))) << s(messages.join(u'\n'));
    EXPECT_TRUE(messages.join(u'\n').contains(QString::fromStdString(sale))) << s(messages.join(u'\n'));
    EXPECT_EQ(journal(mv), "11.001:0:12600:BR 11.001:12600:0:HO 13.001:0:12600:HO 13.001:12600:0:BR");
    EXPECT_EQ(lots("BR"), "I/IN-W00001:0 I/PI-W00001:0 B/PI-W00001:50");
    barkey(m, Qt::Key_F4);
    ASSERT_FALSE(mh->editing()) << s(messages.join(u'\n'));

    // deleted: refused naming the invoice
    ASSERT_EQ(openmenu<tfrminventorymovingfo>("product|inventorymoving"), m);
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(m, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_EQ(value("select count(*) from inventorymoving where id='" + mv + "'"), "1");
    EXPECT_TRUE(messages.join(u'\n').contains(getstr(Q("str_usedlater")))) << s(messages.join(u'\n'));
    EXPECT_TRUE(messages.join(u'\n').contains(QString::fromStdString(sale))) << s(messages.join(u'\n'));
    EXPECT_EQ(lots("BR"), "I/IN-W00001:0 I/PI-W00001:0 B/PI-W00001:50");

    // the invoice deleted first, then the move: all back where it was
    ASSERT_EQ(openmenu<tfrmsalestransfo>("sales|sales"), w);
    unsell(w, sale);
    EXPECT_EQ(stock(sale), "");
    ASSERT_EQ(openmenu<tfrminventorymovingfo>("product|inventorymoving"), m);
    messages.clear();
    barkey(m, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_EQ(value("select count(*) from inventorymoving where id='" + mv + "'"), "0") << s(messages.join(u'\n'));
    EXPECT_EQ(rows(mv), "");
    EXPECT_EQ(journal(mv), "");
    EXPECT_EQ(lots("HO"), "I/IN-W00001:10 I/PI-W00001:30");
    EXPECT_EQ(lots("BR"), "B/PI-W00001:50");
}

// A stock count at the branch finds five boxes where the ledger holds 50
// pieces, the tea having no net purchase price: the 10 pieces more come in
// at the cost typed, 1,100, which becomes the tea's cost price. A later
// invoice there sells five boxes: the branch's 50 at 900 and the count's 10
// at 1,100, cost 56,000. The count opened again and posted again keeps its
// lot and so the invoice's cost; counted anew at four boxes (two pieces
// less than the ledger's 50) its 10 would go from under the invoice, so the
// posting is refused naming the invoice, and so is the delete; deleted
// after the invoice, it leaves the branch's lot as it was.
TEST_F(FifoWalk, AStockCountPostedAgainAfterTheBranchSoldWhatItFound)
{
    exec("update product set netpurchase=0 where id='TEA01'");
    start();
    auto *a = openmenu<tfrminventoryadjustfo>("product|inventoryadjust");
    ASSERT_NE(a, nullptr) << s(messages.join(u'\n'));
    a->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    kit::SqlQuery *ah = a->module().sqlinventoryadjust;
    kit::SqlQuery *al = a->module().sqlinventoryadjustdetail;
    barkey(a, Qt::Key_F1);
    ASSERT_TRUE(ah->editing()) << s(messages.join(u'\n'));
    branch(a, a->wdivision);
    ASSERT_EQ(s(ah->fieldByName(Q("division"))->asString()), "BR");
    const std::string adj = s(ah->fieldByName(Q("id"))->asString());
    ASSERT_FALSE(adj.empty()) << s(messages.join(u'\n'));
    typetab(a, a->wtime, "06:00:00");
    newline(a->wgrid);
    ASSERT_TRUE(cell(a->wgrid, al, "productid", Q("TEA01")));
    EXPECT_EQ(al->fieldByName(Q("recorded"))->asFloat(), 50);
    ASSERT_TRUE(cell(a->wgrid, al, "unit", Q("BOX")));
    ASSERT_TRUE(cell(a->wgrid, al, "physical", Q("5")));
    ASSERT_TRUE(cell(a->wgrid, al, "cogs", Q("1100")));
    EXPECT_EQ(al->fieldByName(Q("inqty"))->asFloat(), 10);
    EXPECT_EQ(al->fieldByName(Q("invalue"))->asFloat(), 11000);
    EXPECT_EQ(al->fieldByName(Q("outqty"))->asFloat(), 0);
    type(a->waccountid, Q("53.003"));
    key(a, Qt::Key_Tab);
    const auto post = [&] {
        messages.clear();
        a->btnpost->setFocus();
        QTest::keyClick(a->btnpost, Qt::Key_Space);
        QApplication::processEvents();
    };
    post();
    ASSERT_FALSE(ah->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(rows(adj), "BR/BRS:10@1100:" + adj);
    EXPECT_EQ(journal(adj), "13.001:11000:0:BR 53.003:0:11000:BR");
    EXPECT_EQ(value("select concat(0e0+costprice,'/',0e0+netpurchase) from product where id='TEA01'"), "1100/1100");

    auto *w = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    const std::string sale = sell(w, "BR", "5", "BOX", "08:00:00");
    ASSERT_FALSE(sale.empty());
    EXPECT_EQ(stock(sale), "BR/BRS:50@900:B/PI-W00001:3 BR/BRS:10@1100:" + adj + ":3");
    EXPECT_EQ(journal(sale), "12.001:300000:0:BR 13.001:0:56000:BR 41.001:0:300000:BR 51.001:56000:0:BR");
    EXPECT_EQ(lots("BR"), "B/PI-W00001:0 " + adj + ":0");

    const auto edit = [&] {
        ASSERT_EQ(openmenu<tfrminventoryadjustfo>("product|inventoryadjust"), a);
        messages.clear();
        answer = QMessageBox::Yes;
        barkey(a, Qt::Key_F2);
        ASSERT_TRUE(ah->editing()) << s(messages.join(u'\n'));
    };
    // posted again with a memo: the same lot, the invoice's cost as it was
    edit();
    typetab(a, a->wmemoedit, "Counted twice");
    post();
    ASSERT_FALSE(ah->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(rows(adj), "BR/BRS:10@1100:" + adj);
    EXPECT_EQ(journal(adj), "13.001:11000:0:BR 53.003:0:11000:BR");
    EXPECT_EQ(stock(sale), "BR/BRS:50@900:B/PI-W00001:3 BR/BRS:10@1100:" + adj + ":3");
    EXPECT_EQ(journal(sale), "12.001:300000:0:BR 13.001:0:56000:BR 41.001:0:300000:BR 51.001:56000:0:BR");
    EXPECT_EQ(lots("BR"), "B/PI-W00001:0 " + adj + ":0");

    // counted anew, the bookings stay as they were: at the ledger's 50
    // pieces the count's lot would go from under the invoice, refused
    // naming it; at four boxes the two pieces less are no longer there at
    // six, the invoice at eight having sold them
    const struct Recount {
        const char *unit, *physical;
        double in, out;
        const char *said;
        bool naming;
    } recounts[] = {
        {"PCS", "50", 0, 0, "str_lotsdrawn", true},
        {"BOX", "4", 0, 2, "str_stockshortage", false},
    };
    for (const Recount &r : recounts) {
        SCOPED_TRACE(std::string(r.physical) + " " + r.unit);
        edit();
        ASSERT_TRUE(clickcell(a->wgrid, 0));
        ASSERT_TRUE(cell(a->wgrid, al, "unit", Q(r.unit)));
        ASSERT_TRUE(cell(a->wgrid, al, "physical", Q(r.physical)));
        EXPECT_EQ(al->fieldByName(Q("inqty"))->asFloat(), r.in);
        EXPECT_EQ(al->fieldByName(Q("outqty"))->asFloat(), r.out);
        post();
        const QString said = messages.join(u'\n');
        EXPECT_TRUE(said.contains(getstr(Q(r.said)))) << s(said);
        EXPECT_EQ(said.contains(QString::fromStdString(sale)), r.naming) << s(said);
        EXPECT_EQ(rows(adj), "BR/BRS:10@1100:" + adj);
        EXPECT_EQ(journal(adj), "13.001:11000:0:BR 53.003:0:11000:BR");
        EXPECT_EQ(stock(sale), "BR/BRS:50@900:B/PI-W00001:3 BR/BRS:10@1100:" + adj + ":3");
        EXPECT_EQ(lots("BR"), "B/PI-W00001:0 " + adj + ":0");
        if (ah->editing()) {
            answer = QMessageBox::Yes;
            barkey(a, Qt::Key_F4);
        }
        ASSERT_FALSE(ah->editing()) << s(messages.join(u'\n'));
    }
    // the count as posted
    EXPECT_EQ(value("select concat(0e0+physical,' ',unit,' ',0e0+inqty,' ',0e0+outqty) from inventoryadjustdetail "
                    "where transid='" + adj + "'"),
              "5 BOX 10 0");

    // deleted: refused naming the invoice
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(a, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_EQ(value("select count(*) from inventoryadjust where id='" + adj + "'"), "1");
    EXPECT_TRUE(messages.join(u'\n').contains(getstr(Q("str_usedlater")))) << s(messages.join(u'\n'));
    EXPECT_TRUE(messages.join(u'\n').contains(QString::fromStdString(sale))) << s(messages.join(u'\n'));
    EXPECT_EQ(rows(adj), "BR/BRS:10@1100:" + adj);

    // the invoice deleted, then the count
    ASSERT_EQ(openmenu<tfrmsalestransfo>("sales|sales"), w);
    unsell(w, sale);
    EXPECT_EQ(lots("BR"), "B/PI-W00001:50 " + adj + ":10");
    ASSERT_EQ(openmenu<tfrminventoryadjustfo>("product|inventoryadjust"), a);
    messages.clear();
    barkey(a, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_EQ(value("select count(*) from inventoryadjust where id='" + adj + "'"), "0") << s(messages.join(u'\n'));
    EXPECT_EQ(rows(adj), "");
    EXPECT_EQ(journal(adj), "");
    EXPECT_EQ(lots("BR"), "B/PI-W00001:50");
}

// Gift hampers put together at the branch, each of a bag of rice and two
// packs of noodles, kept on an inventory account of their own (13.002); a
// later invoice there sells a box of twelve hampers. Worked by hand:
// - the assembly of 12: rice 12 at 60,000 and noodles 24 at 2,500, 780,000,
//   65,000 a hamper: D 13.002 780,000, C 13.001 780,000;
// - the invoice: 12 hampers at 65,000, cost 780,000 (D 51.001, C 13.002),
//   sold at 12 x 90,000 = 1,080,000;
// - the assembly saved again with three packs a hamper: noodles 36, 90,000,
//   810,000, 67,500 a hamper; the invoice's 12 take the new value and the
//   invoice is charged 12 x 2,500 = 30,000 more (D 51.001, C 13.002);
// - cut to six hampers, or deleted, it would leave the invoice's hampers
//   nowhere: refused naming the invoice.
TEST_F(FifoWalk, AnAssemblySavedAgainAfterTheBranchSoldWhatItMade)
{
    exec("insert into product (id,aliasid,name,productgroup,category,groupunit,defunit,costprice,netpurchase,"
         "salesprice1,isactive,supplier,taxtype,inventoryacc,cogsacc,taxacc,salesacc,salesdiscacc,salesreturnacc,"
         "consignrevenueacc,consignexpenseacc) values ('HMP01','8990009000019','Gift hamper','FOOD',0,'PCS',"
         "'PCS',0,0,90000,1,'V0001',0,'13.002','51.001','21.004','41.001','41.002','41.003','41.004','51.002')");
    start();
    auto *m = openmenu<tfrmproductassemblefo>("product|assembly");
    ASSERT_NE(m, nullptr) << s(messages.join(u'\n'));
    m->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    m->askquantity = [](double &) { return false; };
    kit::SqlQuery *h = m->module().sqlproductassemble;
    kit::SqlQuery *l = m->module().sqlassembledetail;
    barkey(m, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    branch(m, m->wdivision);
    ASSERT_EQ(s(h->fieldByName(Q("division"))->asString()), "BR");
    if (s(h->fieldByName(Q("departement"))->asString()) != "BRS")
        branch(m, m->wdepartement);
    ASSERT_EQ(s(h->fieldByName(Q("departement"))->asString()), "BRS");
    const std::string as = s(h->fieldByName(Q("id"))->asString());
    ASSERT_FALSE(as.empty()) << s(messages.join(u'\n'));
    typetab(m, m->wtime, "06:00:00");
    answer = QMessageBox::No; // no lines from an earlier assembly
    typetab(m, m->wgroupid, "HMP01");
    answer = QMessageBox::Yes;
    typetab(m, m->wgroupqty, "12");
    newline(m->wgrid);
    ASSERT_TRUE(cell(m->wgrid, l, "productid", Q("P0001")));
    ASSERT_TRUE(cell(m->wgrid, l, "qty", Q("12")));
    newline(m->wgrid);
    ASSERT_TRUE(cell(m->wgrid, l, "productid", Q("P0003")));
    ASSERT_TRUE(cell(m->wgrid, l, "qty", Q("24")));
    messages.clear();
    barkey(m, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(rows(as), "BR/BRS:-12@60000:B/IN-000001 BR/BRS:-24@2500:B/IN-000001 BR/BRS:12@65000:" + as);
    EXPECT_EQ(journal(as), "13.001:0:780000:BR 13.002:780000:0:BR");
    // dated on the document's day
    EXPECT_EQ(value("select group_concat(distinct date_format(jtdate,'%H:%i:%s')) from journaltrans where jtid='" +
                    as + "'"),
              "00:00:00");
    EXPECT_EQ(value("select 0e0+costprice from product where id='HMP01'"), "65000");

    auto *w = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    // one box of twelve hampers
    kit::SqlQuery *sh = w->module().sqlsales;
    kit::SqlQuery *sl = w->module().sqlsalesdetail;
    messages.clear();
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(sh->editing()) << s(messages.join(u'\n'));
    division(w, "BR");
    const std::string sale = s(sh->fieldByName(Q("salesid"))->asString());
    type(w->wcustomerid, Q("C0002"));
    key(w, Qt::Key_Tab);
    typetab(w, w->wtime, "08:00:00");
    newline(w->wgrid);
    ASSERT_TRUE(cell(w->wgrid, sl, "productid", Q("HMP01")));
    ASSERT_TRUE(cell(w->wgrid, sl, "unit", Q("BOX")));
    ASSERT_TRUE(cell(w->wgrid, sl, "salesqty", Q("1")));
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(sh->editing()) << s(messages.join(u'\n'));
    const auto sold = [&] {
        return value("select ifnull(group_concat(concat(division,'/',departement,':',0e0+invout,'@',0e0+invvalue,':',"
                     "reference) order by id separator ' '),'') from inventory where transid='" + sale + "'");
    };
    EXPECT_EQ(sold(), "BR/BRS:12@65000:" + as);
    EXPECT_EQ(journal(sale), "12.001:1080000:0:BR 13.002:0:780000:BR 41.001:0:1080000:BR 51.001:780000:0:BR");
    EXPECT_EQ(lots("BR", "HMP01"), as + ":0");

    const auto edit = [&] {
        ASSERT_EQ(openmenu<tfrmproductassemblefo>("product|assembly"), m);
        messages.clear();
        answer = QMessageBox::Yes;
        barkey(m, Qt::Key_F2);
        ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    };
    // three packs a hamper: the lot kept at its new value, the invoice's
    // cost with it
    edit();
    ASSERT_TRUE(clickcell(m->wgrid, 1));
    ASSERT_TRUE(cell(m->wgrid, l, "qty", Q("36")));
    barkey(m, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(rows(as), "BR/BRS:-12@60000:B/IN-000001 BR/BRS:-36@2500:B/IN-000001 BR/BRS:12@67500:" + as);
    EXPECT_EQ(journal(as), "13.001:0:810000:BR 13.002:810000:0:BR");
    EXPECT_EQ(value("select 0e0+costprice from product where id='HMP01'"), "67500");
    EXPECT_EQ(sold(), "BR/BRS:12@67500:" + as);
    EXPECT_EQ(journal(sale), "12.001:1080000:0:BR 13.002:0:30000:BR 13.002:0:780000:BR 41.001:0:1080000:BR "
                             "51.001:30000:0:BR 51.001:780000:0:BR");
    EXPECT_TRUE(balanced(sale)) << journal(sale);
    EXPECT_EQ(lots("BR", "HMP01"), as + ":0");
    EXPECT_EQ(lots("BR", "P0003"), "B/IN-000001:204");

    // cut to six hampers: refused, nothing changed
    edit();
    typetab(m, m->wgroupqty, "6");
    messages.clear();
    barkey(m, Qt::Key_F3);
    EXPECT_TRUE(messages.join(u'\n').contains(getstr(Q("str_lotsdrawn")))) << s(messages.join(u'\n'));
    EXPECT_TRUE(messages.join(u'\n').contains(QString::fromStdString(sale))) << s(messages.join(u'\n'));
    EXPECT_EQ(rows(as), "BR/BRS:-12@60000:B/IN-000001 BR/BRS:-36@2500:B/IN-000001 BR/BRS:12@67500:" + as);
    EXPECT_EQ(sold(), "BR/BRS:12@67500:" + as);
    if (h->editing())
        barkey(m, Qt::Key_F4);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));

    // deleted: refused naming the invoice
    messages.clear();
    barkey(m, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_EQ(value("select count(*) from productassemble where id='" + as + "'"), "1");
    EXPECT_TRUE(messages.join(u'\n').contains(getstr(Q("str_usedlater")))) << s(messages.join(u'\n'));
    EXPECT_TRUE(messages.join(u'\n').contains(QString::fromStdString(sale))) << s(messages.join(u'\n'));

    // the invoice deleted, its correction with it; then the assembly
    ASSERT_EQ(openmenu<tfrmsalestransfo>("sales|sales"), w);
    unsell(w, sale);
    EXPECT_EQ(journal(sale), "");
    ASSERT_EQ(openmenu<tfrmproductassemblefo>("product|assembly"), m);
    messages.clear();
    barkey(m, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_EQ(value("select count(*) from productassemble where id='" + as + "'"), "0") << s(messages.join(u'\n'));
    EXPECT_EQ(rows(as), "");
    EXPECT_EQ(journal(as), "");
    EXPECT_EQ(lots("BR", "P0003"), "B/IN-000001:240");
    EXPECT_EQ(lots("BR", "P0001"), "B/IN-000001:40");
}

// A carton of 24 tea pieces (kept on 13.002) taken apart at the branch at
// six, its pieces put in at 1,000; a later invoice there sells five boxes:
// the branch's 50 at 900 and 10 of the carton's at 1,000, cost 55,000.
// Worked by hand:
// - the carton: 24,000 out of its lot, the pieces 24 x 1,000 in:
//   D 13.001 24,000, C 13.002 24,000;
// - taken apart anew into 20 pieces worth the same 24,000, 1,200 each: the
//   invoice's 10 take 1,200 and the invoice is charged 10 x 200 = 2,000
//   more (D 51.001, C 13.001);
// - into 8 pieces: 2 of the invoice's 10 would come from nowhere: refused
//   naming the invoice, and so is the delete.
TEST_F(FifoWalk, ACartonTakenApartAgainAfterTheBranchSoldItsPieces)
{
    exec("insert into product (id,aliasid,name,productgroup,category,groupunit,defunit,costprice,netpurchase,"
         "salesprice1,isactive,supplier,taxtype,inventoryacc,cogsacc,taxacc,salesacc,salesdiscacc,salesreturnacc,"
         "consignrevenueacc,consignexpenseacc) values ('TEA24','8990009000033','Green tea carton (24)','FOOD',0,"
         "'PCS','PCS',24000,24000,100000,1,'V0001',0,'13.002','51.001','21.004','41.001','41.002','41.003',"
         "'41.004','51.002')");
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype,memo,isempty,usercreate,useredit) values ('B/PI-W00002',"
         "'2026-01-03 09:00:00','BR','BRS','V0001','TEA24','',2,0,24000,'B/PI-W00002','2026010332400000',1,'',0,"
         "'','')");
    start();
    auto *d = openmenu<tfrmproductdisassemblefo>("product|disassembly");
    ASSERT_NE(d, nullptr) << s(messages.join(u'\n'));
    d->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    kit::SqlQuery *h = d->module().sqlproductdisassemble;
    kit::DataSet *l = d->module().sqldisassembledetail;
    barkey(d, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    branch(d, d->wdivision);
    ASSERT_EQ(s(h->fieldByName(Q("division"))->asString()), "BR");
    if (s(h->fieldByName(Q("departement"))->asString()) != "BRS")
        branch(d, d->wdepartement);
    ASSERT_EQ(s(h->fieldByName(Q("departement"))->asString()), "BRS");
    const std::string ds = s(d->wtransid->text());
    ASSERT_FALSE(ds.empty()) << s(messages.join(u'\n'));
    typetab(d, d->wgroupid, "TEA24");
    typetab(d, d->wgroupqty, "1");
    EXPECT_EQ(h->fieldByName(Q("cogs"))->asFloat(), 24000);
    firstline(d->wgrid);
    ASSERT_TRUE(typecell(d->wgrid, 0, "productid", Q("TEA01")));
    ASSERT_TRUE(typecell(d->wgrid, 0, "qty", Q("24")));
    ASSERT_TRUE(typecell(d->wgrid, 0, "cogs", Q("1000")));
    messages.clear();
    barkey(d, Qt::Key_F3);
    ASSERT_TRUE(d->lastsaveok()) << s(messages.join(u'\n'));
    // a new one is stamped with the clock's time when it is saved: opened
    // again and set to six
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(d, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(d, d->wtime, "06:00:00");
    barkey(d, Qt::Key_F3);
    ASSERT_TRUE(d->lastsaveok()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(distinct date_format(transdate,'%H:%i') separator ' ') from inventory "
                    "where transid='" + ds + "'"),
              "06:00");
    EXPECT_EQ(rows(ds), "BR/BRS:-1@24000:B/PI-W00002 BR/BRS:24@1000:" + ds);
    EXPECT_EQ(journal(ds), "13.001:24000:0:BR 13.002:0:24000:BR");

    auto *w = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    const std::string sale = sell(w, "BR", "5", "BOX", "08:00:00");
    ASSERT_FALSE(sale.empty());
    EXPECT_EQ(stock(sale), "BR/BRS:50@900:B/PI-W00001:3 BR/BRS:10@1000:" + ds + ":3");
    EXPECT_EQ(journal(sale), "12.001:300000:0:BR 13.001:0:55000:BR 41.001:0:300000:BR 51.001:55000:0:BR");

    const auto edit = [&] {
        ASSERT_EQ(openmenu<tfrmproductdisassemblefo>("product|disassembly"), d);
        messages.clear();
        answer = QMessageBox::Yes;
        barkey(d, Qt::Key_F2);
        ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    };
    // 20 pieces for the same 24,000: 1,200 each, the invoice's with them
    edit();
    ASSERT_TRUE(typecell(d->wgrid, 0, "qty", Q("20")));
    ASSERT_TRUE(typecell(d->wgrid, 0, "subtotal", Q("24000")));
    EXPECT_EQ(l->fieldByName(Q("cogs"))->asFloat(), 1200);
    messages.clear();
    barkey(d, Qt::Key_F3);
    ASSERT_TRUE(d->lastsaveok()) << s(messages.join(u'\n'));
    EXPECT_EQ(rows(ds), "BR/BRS:-1@24000:B/PI-W00002 BR/BRS:20@1200:" + ds);
    EXPECT_EQ(journal(ds), "13.001:24000:0:BR 13.002:0:24000:BR");
    EXPECT_EQ(stock(sale), "BR/BRS:50@900:B/PI-W00001:3 BR/BRS:10@1200:" + ds + ":3");
    EXPECT_EQ(journal(sale), "12.001:300000:0:BR 13.001:0:2000:BR 13.001:0:55000:BR 41.001:0:300000:BR "
                             "51.001:2000:0:BR 51.001:55000:0:BR");
    EXPECT_TRUE(balanced(sale)) << journal(sale);
    EXPECT_EQ(lots("BR"), "B/PI-W00001:0 " + ds + ":10");

    // taken apart at nine instead, after the invoice at eight sold its
    // pieces: refused naming the invoice, the carton's time as it was
    edit();
    typetab(d, d->wtime, "09:00:00");
    messages.clear();
    barkey(d, Qt::Key_F3);
    EXPECT_FALSE(d->lastsaveok());
    EXPECT_TRUE(messages.join(u'\n').contains(getstr(Q("str_lotsdrawn")))) << s(messages.join(u'\n'));
    EXPECT_TRUE(messages.join(u'\n').contains(QString::fromStdString(sale))) << s(messages.join(u'\n'));
    if (h->editing())
        barkey(d, Qt::Key_F4);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(distinct date_format(transdate,'%H:%i') separator ' ') from inventory "
                    "where transid='" + ds + "'"),
              "06:00");

    // 8 pieces: refused, nothing changed
    edit();
    ASSERT_TRUE(typecell(d->wgrid, 0, "qty", Q("8")));
    ASSERT_TRUE(typecell(d->wgrid, 0, "subtotal", Q("24000")));
    messages.clear();
    barkey(d, Qt::Key_F3);
    EXPECT_FALSE(d->lastsaveok());
    EXPECT_TRUE(messages.join(u'\n').contains(getstr(Q("str_lotsdrawn")))) << s(messages.join(u'\n'));
    EXPECT_TRUE(messages.join(u'\n').contains(QString::fromStdString(sale))) << s(messages.join(u'\n'));
    EXPECT_EQ(rows(ds), "BR/BRS:-1@24000:B/PI-W00002 BR/BRS:20@1200:" + ds);
    EXPECT_EQ(stock(sale), "BR/BRS:50@900:B/PI-W00001:3 BR/BRS:10@1200:" + ds + ":3");
    if (h->editing())
        barkey(d, Qt::Key_F4);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));

    messages.clear();
    barkey(d, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_EQ(value("select count(*) from productdisassemble where id='" + ds + "'"), "1");
    EXPECT_TRUE(messages.join(u'\n').contains(getstr(Q("str_lotsdrawn")))) << s(messages.join(u'\n'));
    EXPECT_TRUE(messages.join(u'\n').contains(QString::fromStdString(sale))) << s(messages.join(u'\n'));

    ASSERT_EQ(openmenu<tfrmsalestransfo>("sales|sales"), w);
    unsell(w, sale);
    EXPECT_EQ(journal(sale), "");
    ASSERT_EQ(openmenu<tfrmproductdisassemblefo>("product|disassembly"), d);
    messages.clear();
    barkey(d, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_EQ(value("select count(*) from productdisassemble where id='" + ds + "'"), "0") << s(messages.join(u'\n'));
    EXPECT_EQ(rows(ds), "");
    EXPECT_EQ(journal(ds), "");
    EXPECT_EQ(lots("BR"), "B/PI-W00001:50");
    EXPECT_EQ(lots("BR", "TEA24"), "B/PI-W00002:2");
}

// A stock issue of a box of tea at the head office at six takes the 10 at
// 1,000 and 2 at 1,300 (12,600, D 52.003, C 13.001); an invoice at eight
// sells two boxes, 24 of the lot at 1,300. The issue opened again: as of
// six, less what the invoice took later, the lots give it 10 + 30 - 24 =
// 16 pieces. Typed as 14 pieces it takes 10 at 1,000 and 4 at 1,300,
// 15,200. Typed as two boxes: the line holds it to the 40 pieces on hand at
// six, the invoice at eight not counted there, but the save finds 8 pieces
// short and refuses, naming them, with the issue as saved before. Deleted,
// it gives its pieces back. The invoice keeps its rows throughout.
TEST_F(FifoWalk, AStockIssueSavedAgainAfterALaterInvoiceTookFromItsLots)
{
    start();
    auto *o = openmenu<tfrminventoryoutfo>("product|inventoryout");
    ASSERT_NE(o, nullptr) << s(messages.join(u'\n'));
    o->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    kit::SqlQuery *h = o->module().sqlinventoryout;
    kit::SqlQuery *l = o->module().sqlinventoryoutdetail;
    barkey(o, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(o, o->wdivision, "HO");
    const std::string out = s(o->wtransid->text());
    ASSERT_FALSE(out.empty()) << s(messages.join(u'\n'));
    typetab(o, o->wtime, "06:00:00");
    typetab(o, o->waccountid, "52.003");
    firstline(o->wgrid);
    ASSERT_TRUE(typecell(o->wgrid, 0, "productid", Q("TEA01")));
    ASSERT_TRUE(typecell(o->wgrid, 0, "unit", Q("BOX")));
    ASSERT_TRUE(typecell(o->wgrid, 0, "qty", Q("1")));
    EXPECT_EQ(s(l->fieldByName(Q("unit"))->asString()), "BOX");
    messages.clear();
    barkey(o, Qt::Key_F3);
    ASSERT_TRUE(o->lastsaveok()) << s(messages.join(u'\n'));
    EXPECT_EQ(rows(out), "HO/WH:-10@1000:I/IN-W00001 HO/WH:-2@1300:I/PI-W00001");
    EXPECT_EQ(journal(out), "13.001:0:12600:HO 52.003:12600:0:HO");

    auto *w = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    const std::string sale = sell(w, "HO", "2", "BOX", "08:00:00");
    ASSERT_FALSE(sale.empty());
    EXPECT_EQ(stock(sale), "HO/WH:24@1300:I/PI-W00001:3");
    EXPECT_EQ(lots("HO"), "I/IN-W00001:0 I/PI-W00001:4");

    const auto edit = [&] {
        ASSERT_EQ(openmenu<tfrminventoryoutfo>("product|inventoryout"), o);
        messages.clear();
        answer = QMessageBox::Yes;
        barkey(o, Qt::Key_F2);
        ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    };
    const struct Case {
        const char *unit, *qty;
        bool saved;
        const char *rows, *journal, *left; // as the issue stands after the save
    } cases[] = {
        {"PCS", "14", true, "HO/WH:-10@1000:I/IN-W00001 HO/WH:-4@1300:I/PI-W00001",
         "13.001:0:15200:HO 52.003:15200:0:HO", "I/IN-W00001:0 I/PI-W00001:2"},
        {"BOX", "2", false, "HO/WH:-10@1000:I/IN-W00001 HO/WH:-4@1300:I/PI-W00001",
         "13.001:0:15200:HO 52.003:15200:0:HO", "I/IN-W00001:0 I/PI-W00001:2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.qty) + " " + c.unit);
        edit();
        ASSERT_TRUE(typecell(o->wgrid, 0, "unit", Q(c.unit)));
        ASSERT_TRUE(typecell(o->wgrid, 0, "qty", Q(c.qty)));
        EXPECT_EQ(s(l->fieldByName(Q("qty"))->asString()), c.qty) << s(messages.join(u'\n'));
        messages.clear();
        barkey(o, Qt::Key_F3);
        EXPECT_EQ(o->lastsaveok(), c.saved) << s(messages.join(u'\n'));
        if (!c.saved) {
            EXPECT_TRUE(messages.join(u'\n').contains(getstr(Q("str_stockshortage")) + Q(" TEA01: 8 PCS")))
                << s(messages.join(u'\n'));
            answer = QMessageBox::Yes;
            barkey(o, Qt::Key_F4);
        }
        ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
        EXPECT_EQ(rows(out), c.rows);
        EXPECT_EQ(journal(out), c.journal);
        EXPECT_EQ(stock(sale), "HO/WH:24@1300:I/PI-W00001:3");
        EXPECT_EQ(lots("HO"), c.left);
    }
    EXPECT_EQ(value("select concat(0e0+qty,' ',unit,' ',0e0+cogs) from inventoryoutdetail where transid='" + out + "'"),
              "14 PCS 15200"); // the line carries its whole cost

    ASSERT_EQ(openmenu<tfrminventoryoutfo>("product|inventoryout"), o);
    messages.clear();
    barkey(o, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_EQ(value("select count(*) from inventoryout where id='" + out + "'"), "0") << s(messages.join(u'\n'));
    EXPECT_EQ(rows(out), "");
    EXPECT_EQ(journal(out), "");
    EXPECT_EQ(lots("HO"), "I/IN-W00001:10 I/PI-W00001:6");
    EXPECT_EQ(stock(sale), "HO/WH:24@1300:I/PI-W00001:3");
}

// A tea hamper made at the head office, filled from the newest earlier
// assembly of it (four hampers from 8 pieces of tea, 2 cups, 4 gift boxes
// and one wrapping service), not from an older one (one hamper from 5 pieces
// of tea). Asked, Yes; asked how many, 10 typed into the dialog. Worked by
// hand, each line scaled by 10 / 4:
// - tea 20 (of 40 at the place), its cost the first lot's 1,000 a piece;
// - cups 5, but only 1 at the place (one lot at 2,000): 1, and said so;
// - gift boxes 10, none at the place: no line, and said so;
// - wrapping 2.5, a service at its selling price 500, any quantity.
// Saved: the tea takes 10 at 1,000 and 10 at 1,300 (23,000, 1,150 a piece),
// the cup 1 at 2,000, the wrapping 2.5 x 500 = 1,250; 26,250 in all, 2,625
// a hamper: D 13.002 26,250, C 13.001 26,250.
TEST_F(FifoWalk, AnAssemblyFilledFromTheNewestEarlierOneScalesItsLinesToWhatIsThere)
{
    const char *cols = "insert into product (id,aliasid,name,productgroup,category,groupunit,defunit,costprice,"
                       "netpurchase,salesprice1,isactive,supplier,taxtype,inventoryacc,cogsacc,taxacc,salesacc,"
                       "salesdiscacc,salesreturnacc,consignrevenueacc,consignexpenseacc) values ";
    exec(std::string(cols) +
         "('HMP02','','Tea hamper','FOOD',0,'PCS','PCS',0,0,90000,1,'V0001',0,'13.002','51.001','21.004','41.001',"
         "'41.002','41.003','41.004','51.002'),"
         "('CUP01','','Tea cup','FOOD',0,'PCS','PCS',0,0,4000,1,'V0001',0,'13.001','51.001','21.004','41.001',"
         "'41.002','41.003','41.004','51.002'),"
         "('GBX01','','Gift box','FOOD',0,'PCS','PCS',0,0,3000,1,'V0001',0,'13.001','51.001','21.004','41.001',"
         "'41.002','41.003','41.004','51.002'),"
         "('WRP01','','Wrapping','FOOD',1,'PCS','PCS',0,0,500,1,'V0001',0,'13.001','51.001','21.004','41.001',"
         "'41.002','41.003','41.004','51.002')");
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype,memo,isempty,usercreate,useredit) values "
         "('I/PI-W00002','2026-01-06 10:00:00','HO','WH','V0001','CUP01','',1,0,2000,'I/PI-W00002',"
         "'2026010636000000',1,'',0,'','')");
    exec("insert into productassemble (id,transdate,transtime,division,departement,productid,unit,qty) values "
         "('AS-OLD',current_date - interval 9 day,'08:00:00','HO','WH','HMP02','PCS',1),"
         "('AS-NEW',current_date - interval 5 day,'08:00:00','HO','WH','HMP02','PCS',4)");
    exec("insert into productassembledetail (transid,transdate,productid,unit,qty) values "
         "('AS-OLD',current_date - interval 9 day,'TEA01','PCS',5),"
         "('AS-NEW',current_date - interval 5 day,'TEA01','PCS',8),"
         "('AS-NEW',current_date - interval 5 day,'CUP01','PCS',2),"
         "('AS-NEW',current_date - interval 5 day,'GBX01','PCS',4),"
         "('AS-NEW',current_date - interval 5 day,'WRP01','PCS',1)");
    start();
    auto *m = openmenu<tfrmproductassemblefo>("product|assembly");
    ASSERT_NE(m, nullptr) << s(messages.join(u'\n'));
    kit::SqlQuery *h = m->module().sqlproductassemble;
    kit::SqlQuery *l = m->module().sqlassembledetail;
    barkey(m, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(m, m->wdivision, "HO");
    ASSERT_EQ(s(h->fieldByName(Q("departement"))->asString()), "WH");
    const std::string as = s(h->fieldByName(Q("id"))->asString());
    ASSERT_FALSE(as.empty()) << s(messages.join(u'\n'));
    messages.clear();
    seen.clear();
    // the number typed into the dialog's box, taken with Return
    script({[](QWidget &modal) {
        auto *d = qobject_cast<QInputDialog *>(&modal);
        auto *spin = d ? d->findChild<QAbstractSpinBox *>() : nullptr;
        QLineEdit *edit = spin ? spin->findChild<QLineEdit *>() : nullptr;
        if (!edit || !d->isVisible())
            return false;
        activate(d);
        EXPECT_EQ(s(edit->text()).substr(0, 1), "1"); // one hamper offered
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, Q("10"));
        QTest::keyClick(edit, Qt::Key_Return);
        return true;
    }});
    answer = QMessageBox::Yes; // fill from the last assembly
    typetab(m, m->wgroupid, "HMP02");
    ASSERT_EQ(seen, QStringList{Q("QInputDialog")}) << "no quantity asked: " << s(messages.join(u'\n'));
    EXPECT_TRUE(messages.first().contains(getstr(Q("str_autofillassembly")))) << s(messages.join(u'\n'));
    EXPECT_EQ(messages.filter(getstr(Q("str_qtyadjusted"))).size(), 2) << s(messages.join(u'\n'));
    EXPECT_EQ(h->fieldByName(Q("qty"))->asFloat(), 10);
    const auto lines = [&] {
        std::string all;
        for (l->first(); !l->eof(); l->next())
            all += s(l->fieldByName(Q("productid"))->asString()) + ":" +
                   QString::number(l->fieldByName(Q("qty"))->asFloat()).toStdString() + " " +
                   s(l->fieldByName(Q("unit"))->asString()) + "@" +
                   QString::number(l->fieldByName(Q("cogs"))->asFloat()).toStdString() + " ";
        return all;
    };
    EXPECT_EQ(lines(), "TEA01:20 PCS@1000 CUP01:1 PCS@2000 WRP01:2.5 PCS@500 ");

    messages.clear();
    barkey(m, Qt::Key_F3);
    ASSERT_TRUE(m->lastsaveok()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat(productid,':',0e0+qty,'@',0e0+cogs,'=',0e0+subtotal) order by id "
                    "separator ' ') from productassembledetail where transid='" + as + "'"),
              "TEA01:20@1150=23000 CUP01:1@2000=2000 WRP01:2.5@500=1250");
    EXPECT_EQ(rows(as), "HO/WH:-10@1000:I/IN-W00001 HO/WH:-10@1300:I/PI-W00001 HO/WH:-1@2000:I/PI-W00002 "
                        "HO/WH:10@2625:" + as);
    EXPECT_EQ(journal(as), "13.001:0:26250:HO 13.002:26250:0:HO");
    EXPECT_EQ(value("select concat(0e0+a.cogs,'/',0e0+p.costprice) from productassemble a join product p on "
                    "p.id=a.productid where a.id='" + as + "'"),
              "2625/2625");
}

// Three sacks of rice sent from the head office's store to the branch by
// the synchronize menu's send: its file named in the save box that the
// save brings up, and the file read back as the receiving side reads it.
// Worked by hand: the 3 come from the opening lot at 60,000, 180,000; the
// file brings them into the branch's store under the send's number, each
// at 60,000 of the lot I/IN-000001, code 5, and the branch's books credit
// the cross-entry account 11.001 and debit the stock account 13.001 by
// 180,000.
TEST_F(FifoWalk, ASendWritesAFileTheReceivingSideReadsBackAsSent)
{
    start();
    QAction *entry = main->mainmenu()->find(Q("general|synchronize|sendproduct"));
    ASSERT_TRUE(entry && entry->isEnabled());
    entry->trigger();
    QApplication::processEvents();
    tfrminventorymovingfo *m = nullptr;
    for (auto *w : main->findChildren<tfrminventorymovingfo *>())
        if (w->objectName() == Q("frmsendproductfo"))
            m = w;
    ASSERT_NE(m, nullptr) << s(messages.join(u'\n'));
    m->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    kit::SqlQuery *mh = m->module().sqlinventorymoving;
    kit::SqlQuery *ml = m->module().sqlinventorymovingdetail;
    barkey(m, Qt::Key_F1);
    ASSERT_TRUE(mh->editing()) << s(messages.join(u'\n'));
    type(m->wdivision, Q("HO"));
    key(m, Qt::Key_Tab);
    const std::string mv = s(mh->fieldByName(Q("id"))->asString());
    ASSERT_FALSE(mv.empty());
    type(m->wdepartement, Q("WH"));
    key(m, Qt::Key_Tab);
    branch(m, m->wtodivision);
    branch(m, m->wtodepartement);
    ASSERT_EQ(s(mh->fieldByName(Q("todepartement"))->asString()), "BRS");
    type(m->waccountid, Q("11.001"));
    key(m, Qt::Key_Tab);
    newline(m->wgrid);
    ASSERT_TRUE(cell(m->wgrid, ml, "productid", Q("P0001")));
    ASSERT_TRUE(cell(m->wgrid, ml, "qty", Q("3")));
    const QString file = appdir.filePath(Q("rice.zie"));
    bool asked = false;
    onmodal([&](QWidget &box) { return asked = savebox(box, file); }, 300);
    messages.clear();
    barkey(m, Qt::Key_F3);
    settle();
    EXPECT_TRUE(asked);
    ASSERT_FALSE(mh->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(rows(mv), "HO/WH:-3@60000:I/IN-000001");
    ASSERT_TRUE(QFile::exists(file));
    const tshipment got = readshipment(file);
    EXPECT_EQ(s(got.version), "4.5.23");
    EXPECT_EQ(got.kind, 2);
    ASSERT_EQ(got.stock.size(), 1u);
    const tshipmentstock &r = got.stock.front();
    EXPECT_EQ(s(QStringList{r.transid, r.division, r.departement, r.productid, r.productname, r.reference,
                            r.snproduct}
                    .join(u'|')),
              mv + "|BR|BRS|P0001|Rice 5 kg|I/IN-000001|");
    EXPECT_EQ(r.invin, 3);
    EXPECT_EQ(r.invout, 0);
    EXPECT_EQ(r.invvalue, 60000);
    EXPECT_EQ(r.transtype, 5);
    EXPECT_EQ(r.isempty, 0);
    EXPECT_TRUE(r.expireddate.isNull());
    EXPECT_EQ(s(r.usercreate), s(user));
    EXPECT_EQ(r.transdate.date(), QDate::currentDate());
    QStringList lines;
    for (const tshipmentjournal &j : got.journal)
        lines << QStringLiteral("%1:%2:%3:%4:%5").arg(j.jtid, j.accountid).arg(j.debit).arg(j.credit).arg(j.division);
    EXPECT_EQ(s(lines.join(u' ')), mv + ":11.001:0:180000:BR " + mv + ":13.001:180000:0:BR");
}

} // namespace
