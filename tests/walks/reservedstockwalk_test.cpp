// Stock reserved by sales orders and taken by the invoice that takes them
// over, through the program, as a clerk made in the users window types it:
// the orders typed in the sales order window (the company's orders taking
// stock), the invoice made from both in the sales window, saved, saved
// again and deleted. After each save the stock rows, the lots and the
// journal are compared with the amounts worked out by hand.
#include "app/langtexts.h"
#include "dataentry/frmfinddocument.h"
#include "dataentry/frmreqauhority.h"
#include "dataentry/paymentref.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "sales/frmsalestrans.h"
#include "sales/returns/frmsalesreturn.h"
#include "tests/support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class ReservedStockWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        // tea, kept in pieces, sold by the piece or by the box of twelve at
        // 5,000 a piece; no tax
        exec("insert into product (id,aliasid,name,productgroup,category,groupunit,defunit,costprice,netpurchase,"
             "salesprice1,isactive,supplier,taxtype,inventoryacc,cogsacc,taxacc,salesacc,salesdiscacc,salesreturnacc,"
             "consignrevenueacc,consignexpenseacc) values ('TEA01','8990009000026','Green tea','FOOD',0,'PCS','PCS',"
             "1000,1000,5000,1,'V0001',0,'13.001','51.001','21.004','41.001','41.002','41.003','41.004','51.002')");
        // the head office's lots, oldest first: a purchase's 0.0001 left
        // over (empty), 10 of opening stock at 1,000, then two purchases
        // that entered at the same moment: 30 at 1,300 from V0002 and 5 at
        // 1,200 from V0001 (the same moment: the supplier decides)
        exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
             "invvalue,reference,datereference,transtype,memo,isempty,usercreate,useredit) values "
             "('I/PI-W00000','2026-01-01 09:00:00','HO','WH','V0001','TEA01','',0.0001,0,500,'I/PI-W00000',"
             "'2026010132400000',1,'',0,'',''),"
             "('I/IN-W00001','2026-01-02 09:00:00','HO','WH','V0001','TEA01','',10,0,1000,'I/IN-W00001',"
             "'2026010232400000',99,'',0,'',''),"
             "('I/PI-W00002','2026-01-05 10:00:00','HO','WH','V0002','TEA01','',30,0,1300,'I/PI-W00002',"
             "'2026010536000000',1,'',0,'',''),"
             "('I/PI-W00003','2026-01-05 10:00:00','HO','WH','V0001','TEA01','',5,0,1200,'I/PI-W00003',"
             "'2026010536000000',1,'',0,'','')");
        exec("update company set salesordertoinventory=1");
        // the head office makes the salesman of a sale the customer's own
        exec("update division set updlastsalesmanidtocust=1 where id='HO'");
        // "keep the orders open?" answered No (Yes while `keeporders`),
        // every other question Yes
        kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
            messages << text;
            return text == getstr(Q("str_reuseorder")) && !keeporders ? QMessageBox::No : QMessageBox::Yes;
        });
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    // The clerk made by the users window's save, logged in with its own
    // password.
    void asclerk()
    {
        clerk = QStringLiteral("rs") + QString::number(::getpid());
        ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw, {});
        ASSERT_TRUE(relogin(clerk, clerkpw)) << s(messages.join(u'\n'));
    }
    static bool cell(kit::DbGrid *grid, kit::DataSet *lines, const char *field, const QString &text)
    {
        return typecell(grid, lines->currentDisplayRow(), field, text);
    }
    // F1, the head office, Toko Makmur and the time (when given); numbered by hand where
    // the clerk has no automatic numbers. The document's number.
    std::string begin(tfrmsalestransfo *w, const char *time, const char *number)
    {
        kit::SqlQuery *h = w->module().sqlsales;
        messages.clear();
        barkey(w, Qt::Key_F1);
        EXPECT_TRUE(h->editing()) << s(messages.join(u'\n'));
        typetab(w, w->wdivision, "HO");
        typetab(w, w->wcustomerid, "C0002");
        if (time) {
            typetab(w, w->wtime, time);
            EXPECT_EQ(s(h->fieldByName(Q("salestime"))->asTime().toString(Q("HH:mm:ss"))), time);
        }
        if (auto *box = w->findChild<QLineEdit *>(Q("wtransid")); box && !box->isReadOnly() && box->text().isEmpty())
            typetab(w, box, number);
        return s(h->fieldByName(Q("salesid"))->asString());
    }
    // F3: saved and out of the entry.
    bool save(tfrmsalestransfo *w)
    {
        barkey(w, Qt::Key_F3);
        return w->lastsaveok() && !w->module().sqlsales->editing();
    }
    // The stock rows of a document: quantity out @ unit value : lot : code,
    // in the order written.
    std::string stock(const std::string &id)
    {
        return value("select ifnull(group_concat(concat(0e0+invout,'@',0e0+invvalue,':',reference,':',transtype) "
                     "order by id separator ' '),'') from inventory where transid='" + id + "'");
    }
    // What is left of each lot of the tea, oldest first (by entry moment,
    // then supplier).
    std::string lots()
    {
        return value("select group_concat(concat(reference,':',b) order by datereference,supplier separator ' ') "
                     "from (select reference,datereference,supplier,0e0+round(sum(invin-invout),4) as b from "
                     "inventory where productid='TEA01' group by reference,datereference,supplier) x");
    }
    std::string journal(const std::string &id)
    {
        return value("select ifnull(group_concat(concat(accountid,':',0e0+round(debit,4),':',0e0+round(credit,4)) "
                     "order by accountid,debit separator ' '),'') from journaltrans where jtid='" + id + "'");
    }
    bool balanced(const std::string &id)
    {
        ztest::RawConnection raw(db.toStdString());
        return ztest::balancedentry(raw, id);
    }

    // The payments page by Ctrl+6, a row started (Down on the last row
    // starts the next) and its type typed; a giro's reference dialog, once
    // up, takes the reference and the amount, its accepted mark cleared, OK.
    void pay(tfrmsalestransfo *w, const char *paytype, const char *amount, const char *giro = nullptr)
    {
        kit::DbGrid *g = w->wgridpayments;
        kit::DataSet *p = w->module().sqlpaymentdetail;
        key(w, Qt::Key_6, Qt::ControlModifier);
        QApplication::processEvents();
        if (p->isEmpty() && !p->editing()) {
            activate(g);
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
            QApplication::processEvents();
        } else {
            clickcell(g, p->displayRowCount() - 1, 1);
            QTest::keyClick(g, Qt::Key_Down);
            QApplication::processEvents();
        }
        const int row = p->currentDisplayRow();
        if (!giro) {
            EXPECT_TRUE(typecell(g, row, "paymenttype", Q(paytype)));
            EXPECT_TRUE(typecell(g, row, "debit", Q(amount)));
            return;
        }
        bool seen = false;
        QObject step;
        whenup(step, [&] {
            auto *d = qobject_cast<tpaymentreffo *>(QApplication::activeModalWidget());
            activate(d);
            seen = true;
            type(d->wmemo, Q(giro));
            QTest::keyClick(d->wmemo, Qt::Key_Tab);
            type(d->wvalue, Q(amount));
            QTest::keyClick(d->wvalue, Qt::Key_Tab);
            d->waccepted->setFocus();
            QTest::keyClick(d->waccepted, Qt::Key_Space);
            QTest::mouseClick(d->tbutton1, Qt::LeftButton);
        }, [] { return qobject_cast<tpaymentreffo *>(QApplication::activeModalWidget()); });
        EXPECT_TRUE(typecell(g, row, "paymenttype", Q(paytype)));
        settle();
        EXPECT_TRUE(seen) << "no reference dialog";
    }

    bool keeporders = false;
    QString clerk;
    const QString clerkpw = QStringLiteral("clerk 1");
};

// Two orders of Toko Makmur reserve tea first in, first out; an invoice
// takes both over and sells what they reserved. Worked by hand:
// - the order at eight, a box of twelve: the 0.0001 left is no stock, so
//   the 10 at 1,000, then of the two lots of one moment V0001's first: 2
//   at 1,200; code 10, no cost posted;
// - the order at half past eight, 6 pieces: V0001's 3 left at 1,200, then 3
//   of V0002's at 1,300;
// - the invoice at nine, salesman Rina Lestari (S002), both orders taken:
//   asked whether to keep them open, No: both used, their reservations
//   gone; its lines take the same lots: the box 10 x 1,000 + 2 x 1,200 =
//   12,400, the 6 pieces 3 x 1,200 + 3 x 1,300 = 7,500; cost 19,900 (D
//   51.001, C 13.001), sold at 18 x 5,000 = 90,000 (D 12.001, C 41.001);
//   Rina becomes Toko Makmur's salesman;
// - saved again: nothing asked, the same rows and journal;
// - deleted: its rows and journal go, the orders open again reserve what
//   they held.
TEST_F(ReservedStockWalk, TwoOrdersReserveOldestFirstAndTheInvoiceTakingBothSellsWhatTheyHeld)
{
    start();
    if (HasFatalFailure())
        return;
    asclerk();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(value("select defsalesmanid from customer where id='C0002'"), "S001");

    auto *order = openmenu<tfrmsalestransfo>("sales|salesorder");
    ASSERT_NE(order, nullptr) << s(messages.join(u'\n'));
    order->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    kit::SqlQuery *ol = order->module().sqlsalesdetail;
    struct tordered {
        const char *time, *number, *qty, *unit, *stock;
    } const ordered[] = {
        {"08:00:00", "RS-SO1", "1", "BOX", "10@1000:I/IN-W00001:10 2@1200:I/PI-W00003:10"},
        {"08:30:00", "RS-SO2", "6", nullptr, "3@1200:I/PI-W00003:10 3@1300:I/PI-W00002:10"},
    };
    std::vector<std::string> orders;
    for (const tordered &o : ordered) {
        SCOPED_TRACE(o.time);
        const std::string id = begin(order, o.time, o.number);
        ASSERT_FALSE(id.empty());
        newline(order->wgrid);
        ASSERT_TRUE(cell(order->wgrid, ol, "productid", Q("TEA01")));
        if (o.unit) {
            ASSERT_TRUE(cell(order->wgrid, ol, "unit", Q(o.unit)));
        }
        ASSERT_TRUE(cell(order->wgrid, ol, "salesqty", Q(o.qty)));
        ASSERT_TRUE(save(order)) << s(messages.join(u'\n'));
        EXPECT_EQ(value("select kind from salesorder where salesid='" + id + "'"), "0");
        EXPECT_EQ(stock(id), o.stock);
        // a reservation posts no cost
        EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + id + "' and accountid in "
                        "('13.001','51.001')"),
                  "0");
        orders.push_back(id);
    }
    EXPECT_EQ(lots(), "I/PI-W00000:0.0001 I/IN-W00001:0 I/PI-W00003:0 I/PI-W00002:27");
    order->close();
    QApplication::processEvents();

    auto *w = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    kit::SqlQuery *h = w->module().sqlsales;
    const std::string id = begin(w, "09:00:00", "RS-SI1");
    ASSERT_FALSE(id.empty());
    // both orders picked in the order finder: all it lists, then OK
    auto *box = w->findChild<QLineEdit *>(Q("worderid"));
    ASSERT_NE(box, nullptr);
    std::string picked;
    {
        QObject step;
        whenup(step, [&] {
            auto *f = qobject_cast<tfrmfinddocumentfo *>(QApplication::activeModalWidget());
            activate(f);
            QTest::mouseClick(f->btnselectall, Qt::LeftButton);
            picked = s(f->wselected->text());
            QTest::mouseClick(f->btnok, Qt::LeftButton);
        }, [] { return qobject_cast<tfrmfinddocumentfo *>(QApplication::activeModalWidget()); });
        activate(box);
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_Return);
        settle();
    }
    activate(w);
    EXPECT_EQ(picked, orders.at(0) + ";" + orders.at(1));
    ASSERT_EQ(s(box->text()), picked) << s(messages.join(u'\n'));
    ASSERT_EQ(w->module().sqlsalesdetail->recordCount(), 2) << s(messages.join(u'\n'));
    // the orders' salesman came with them; Rina typed over him
    EXPECT_EQ(s(w->wsalesmanid->text()), "S001");
    typetab(w, w->wsalesmanid, "S002");
    messages.clear();
    ASSERT_TRUE(save(w)) << s(messages.join(u'\n'));
    EXPECT_EQ(messages.count(getstr(Q("str_reuseorder"))), 1) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat(salesid,':',kind) order by salesid) from salesorder where salesid in "
                    "('" + orders.at(0) + "','" + orders.at(1) + "')"),
              orders.at(0) + ":1," + orders.at(1) + ":1");
    const std::string sold = "10@1000:I/IN-W00001:3 2@1200:I/PI-W00003:3 3@1200:I/PI-W00003:3 3@1300:I/PI-W00002:3";
    const std::string posted = "12.001:90000:0 13.001:0:19900 41.001:0:90000 51.001:19900:0";
    const auto check = [&] {
        EXPECT_EQ(stock(orders.at(0)), "");
        EXPECT_EQ(stock(orders.at(1)), "");
        EXPECT_EQ(stock(id), sold);
        EXPECT_EQ(value("select group_concat(concat(0e0+salesqty,' ',unit,' ',0e0+cogs) order by cogs desc) from "
                        "salesdetail where salesid='" + id + "'"),
                  "1 BOX 12400,6 PCS 7500");
        EXPECT_EQ(journal(id), posted);
        EXPECT_TRUE(balanced(id)) << journal(id);
        EXPECT_EQ(lots(), "I/PI-W00000:0.0001 I/IN-W00001:0 I/PI-W00003:0 I/PI-W00002:27");
    };
    check();
    EXPECT_EQ(value("select defsalesmanid from customer where id='C0002'"), "S002");
    shot("walk-reserved-invoiced");

    // saved again: the orders were dealt with, nothing is asked
    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    ASSERT_TRUE(save(w)) << s(messages.join(u'\n'));
    EXPECT_EQ(messages.count(getstr(Q("str_reuseorder"))), 0) << s(messages.join(u'\n'));
    check();
    EXPECT_EQ(value("select count(*) from salesorder where kind=1 and salesid in ('" + orders.at(0) + "','" +
                    orders.at(1) + "')"),
              "2");

    // deleted: what it took is back in the lots, and the orders it used
    // are open again with their reservations
    messages.clear();
    barkey(w, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_EQ(value("select count(*) from sales where salesid='" + id + "'"), "0") << s(messages.join(u'\n'));
    EXPECT_EQ(stock(id), "");
    EXPECT_EQ(journal(id), "");
    EXPECT_EQ(value("select group_concat(concat(salesid,':',kind) order by salesid) from salesorder where salesid in "
                    "('" + orders.at(0) + "','" + orders.at(1) + "')"),
              orders.at(0) + ":0," + orders.at(1) + ":0");
    EXPECT_EQ(stock(orders.at(0)), ordered[0].stock);
    EXPECT_EQ(stock(orders.at(1)), ordered[1].stock);
    EXPECT_EQ(lots(), "I/PI-W00000:0.0001 I/IN-W00001:0 I/PI-W00003:0 I/PI-W00002:27");
}

// An invoice with reward goods, paid partly from the customer's down payment
// and partly by a giro not yet cleared, saved, saved again with other
// amounts, and deleted. Toko Makmur has 50,000 paid down; a rule gives 2
// pieces of tea with every line of tea. Worked by hand:
// - 5 pieces at 5,000 = 25,000; the line takes 5 of the opening lot at
//   1,000 (the 0.0001 left before it is no stock): 5,000 (D 51.001, C
//   13.001); the 2 given take 2 more of it, code 12: 2,000 on the
//   customer's reward account (D 52.002, C 13.001);
// - 10,000 from the down payment (D 21.003) and a giro of 15,000 not yet
//   cleared: the giro is still owed, 15,000 on the receivable (D 12.001);
//   the giro waits in the customer's giros (15,000 in, nothing out, not
//   accepted, no accepted date); the down payment's use is one movement of
//   10,000 out of it (kind 1, printed), 40,000 left;
// - saved again with 12,000 from the down payment and the giro 13,000: the
//   same one movement, of 12,000 (38,000 left), under the edit's memo and
//   naming the editor, one giro of 13,000, 13,000 owed;
// - deleted: the movement and the giro go with the stock and the journal;
//   50,000 paid down again.
TEST_F(ReservedStockWalk, RewardGoodsAGiroNotYetClearedAndADownPaymentUsedAreWrittenOnceAndGoWithTheInvoice)
{
    exec("insert into customerdp (id,division,customerid,transdate,paymenttype,kind,debit,credit,printed,currtrans,"
         "ratedefault,rateused) values ('DP-W1','HO','C0002',now() - interval 1 day,5,0,50000,0,1,'IDR',1,1)");
    exec("insert into salesproductrewardrules (id,description,displayname,category,formula,productid,unit,"
         "departement) values (1,'Tea','Tea',0,'2','TEA01','PCS','WH')");
    exec("update product set salesproductrewardrules='1' where id='TEA01'");
    exec("update customer set salesproductrewardrules='1' where id='C0002'");
    start();
    if (HasFatalFailure())
        return;
    asclerk();
    if (HasFatalFailure())
        return;
    auto *w = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    kit::SqlQuery *h = w->module().sqlsales;
    kit::SqlQuery *l = w->module().sqlsalesdetail;
    const std::string id = begin(w, "10:00:00", "RS-SI2");
    ASSERT_FALSE(id.empty());
    typetab(w, w->wmemo, "Tea for the shop");
    firstline(w->wgrid);
    ASSERT_TRUE(cell(w->wgrid, l, "productid", Q("TEA01")));
    ASSERT_TRUE(cell(w->wgrid, l, "salesqty", Q("5")));
    // out of the lines: the rules give the reward goods
    activate(w->wsalesmanid);
    QTest::mouseClick(w->wsalesmanid, Qt::LeftButton);
    QApplication::processEvents();
    kit::DataSet *r = w->module().sqlRewardDetail;
    ASSERT_EQ(r->displayRowCount(), 1);
    pay(w, "5", "10000");
    pay(w, "4", "15000", "GIRO-7");
    key(w, Qt::Key_1, Qt::ControlModifier);
    messages.clear();
    ASSERT_TRUE(save(w)) << s(messages.join(u'\n'));
    EXPECT_EQ(stock(id), "5@1000:I/IN-W00001:3 2@1000:I/IN-W00001:12");
    EXPECT_EQ(value("select 0e0+cogs from salesdetail where salesid='" + id + "'"), "5000");
    const std::string day = value("select date_format(salesdate,'%Y-%m-%d') from sales where salesid='" + id + "'");
    struct tsaved {
        const char *journal, *giro, *dp, *left;
        std::string memo;
    };
    const auto check = [&](const tsaved &k, const std::string &editor) {
        EXPECT_EQ(journal(id), k.journal);
        if (*k.journal)
            EXPECT_TRUE(balanced(id)) << journal(id);
        EXPECT_EQ(value("select ifnull(group_concat(concat_ws('|',transid,transidref,date_format(transdate,'%Y-%m-%d "
                        "%H:%i'),ifnull(accepteddate,'-'),customerid,paymenttype,kind,0e0+giroout,0e0+giroin,"
                        "paymentref,currtrans,0e0+ratedefault,0e0+rateused,division,accepted) separator ' '),'') "
                        "from customergiro where transid='" + id + "'"),
                  k.giro ? id + "|" + id + "|" + day + " 10:00|-|C0002|4|0|0|" + k.giro + "|GIRO-7|IDR|15500|15500|HO|0"
                         : std::string());
        EXPECT_EQ(value("select ifnull(group_concat(concat_ws('|',division,customerid,date_format(transdate,"
                        "'%Y-%m-%d %H:%i:%s'),paymenttype,kind,0e0+debit,0e0+credit,memo,printed,currtrans,"
                        "0e0+ratedefault,0e0+rateused,usercreate,useredit) separator ' '),'') from customerdp where "
                        "id='" + id + "'"),
                  k.dp ? "HO|C0002|" + day + " 00:00:00|5|1|0|" + k.dp + "|" + k.memo + "|1|IDR|15500|15500|" + s(clerk) + "|" +
                             editor
                       : std::string());
        EXPECT_EQ(value("select 0e0+sum(debit-credit) from customerdp where customerid='C0002' and paymenttype=5"),
                  k.left);
    };
    check({"12.001:15000:0 13.001:0:7000 21.003:10000:0 41.001:0:25000 51.001:5000:0 52.002:2000:0", "15000",
           "10000", "40000", "Tea for the shop"},
          "");

    // saved again with other amounts: the giro and the movement written anew
    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(w, w->wmemoedit, "Paid otherwise");
    kit::DbGrid *g = w->wgridpayments;
    key(w, Qt::Key_6, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(g->model()->rowCount(), 2);
    // the giro lowered first: the payments are held within the invoice
    ASSERT_TRUE(typecell(g, 1, "debit", Q("13000")));
    ASSERT_TRUE(typecell(g, 0, "debit", Q("12000")));
    key(w, Qt::Key_1, Qt::ControlModifier);
    ASSERT_TRUE(save(w)) << s(messages.join(u'\n'));
    EXPECT_EQ(stock(id), "5@1000:I/IN-W00001:3 2@1000:I/IN-W00001:12");
    check({"12.001:13000:0 13.001:0:7000 21.003:12000:0 41.001:0:25000 51.001:5000:0 52.002:2000:0", "13000",
           "12000", "38000", "Paid otherwise"},
          s(clerk));

    // deleted: everything it wrote goes
    messages.clear();
    barkey(w, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_EQ(value("select count(*) from sales where salesid='" + id + "'"), "0") << s(messages.join(u'\n'));
    EXPECT_EQ(stock(id), "");
    check({"", nullptr, nullptr, "50000", ""}, "");
    EXPECT_EQ(lots(), "I/PI-W00000:0.0001 I/IN-W00001:10 I/PI-W00003:5 I/PI-W00002:30");
}

// Goods brought back against the invoice go back into the lots it took, the
// one taken last first, and keep their place there: the next sale takes
// them before younger stock. Worked by hand:
// - the invoice at eleven, twelve pieces: the 10 at 1,000 and 2 of
//   V0001's at 1,200 (the lot of V0002 entered at the same moment comes
//   after it); cost 12,400, sold at 60,000;
// - four brought back against it: 2 into V0001's lot at 1,200, then 2 into
//   the opening lot at 1,000, code 4; 4,400 back on stock (D 13.001, C
//   51.001), 20,000 off the receivable (D 41.003, C 12.001);
// - a sale of 3 after the return: the 2 back in the opening lot at 1,000,
//   then 1 at 1,200: 3,200.
TEST_F(ReservedStockWalk, GoodsBroughtBackGoIntoTheLotsTheInvoiceTookAndAreSoldFromThereFirst)
{
    start();
    if (HasFatalFailure())
        return;
    asclerk();
    if (HasFatalFailure())
        return;
    auto *w = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    kit::SqlQuery *l = w->module().sqlsalesdetail;
    const auto sell = [&](const char *time, const char *number, const char *qty, const char *unit) {
        const std::string id = begin(w, time, number);
        firstline(w->wgrid);
        EXPECT_TRUE(cell(w->wgrid, l, "productid", Q("TEA01")));
        if (unit) {
            EXPECT_TRUE(cell(w->wgrid, l, "unit", Q(unit)));
        }
        EXPECT_TRUE(cell(w->wgrid, l, "salesqty", Q(qty)));
        EXPECT_TRUE(save(w)) << s(messages.join(u'\n'));
        return id;
    };
    // at the day's first second: the return typed now comes after it
    const std::string invoice = sell("00:00:01", "RS-SI3", "12", nullptr);
    ASSERT_FALSE(invoice.empty());
    EXPECT_EQ(stock(invoice), "10@1000:I/IN-W00001:3 2@1200:I/PI-W00003:3");
    EXPECT_EQ(journal(invoice), "12.001:60000:0 13.001:0:12400 41.001:0:60000 51.001:12400:0");
    w->close();
    QApplication::processEvents();

    auto *r = qobject_cast<tfrmsalesreturnfo *>(docwindow("sales|salesreturn", "frmsalesreturnfo"));
    ASSERT_NE(r, nullptr) << s(messages.join(u'\n'));
    r->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    messages.clear();
    barkey(r, Qt::Key_F1);
    ASSERT_TRUE(r->docmodule()->header()->editing()) << s(messages.join(u'\n'));
    typetab(r, r->wdivision, "HO");
    typetab(r, r->wcustomerid, "C0002");
    if (auto *box = r->findChild<QLineEdit *>(Q("wtransid")); box && !box->isReadOnly() && box->text().isEmpty())
        typetab(r, box, "RS-SR1");
    ASSERT_TRUE(r->wperinvoice->isChecked());
    // the invoice picked in the sale finder its button shows, its lines
    // filled in
    bool picked = false;
    {
        QObject step;
        whenup(step, [&] {
            auto *f = qobject_cast<tfrmfinddocumentfo *>(QApplication::activeModalWidget());
            activate(f);
            type(f->wfind, QString::fromStdString(invoice));
            auto *list = f->findChild<QTableView *>(Q("gridauthor"));
            picked = list && clickrow(list, QString::fromStdString(invoice));
            if (f->wautofill && !f->wautofill->isChecked()) {
                f->wautofill->setFocus();
                QTest::keyClick(f->wautofill, Qt::Key_Space);
            }
            QTest::mouseClick(f->btnok, Qt::LeftButton);
            if (f->isVisible())
                f->reject();
        }, [] { return qobject_cast<tfrmfinddocumentfo *>(QApplication::activeModalWidget()); });
        activate(r);
        QTest::mouseClick(r->btnsalesidref, Qt::LeftButton);
        settle();
    }
    ASSERT_TRUE(picked) << invoice << " not listed";
    activate(r);
    ASSERT_TRUE(typecell(r->wgrid, 0, "returnqty", Q("4")));
    key(r, Qt::Key_Escape);
    messages.clear();
    barkey(r, Qt::Key_F3);
    ASSERT_TRUE(r->lastsaveok() && !r->docmodule()->header()->editing()) << s(messages.join(u'\n'));
    const std::string back = s(r->docmodule()->documentid());
    EXPECT_EQ(value("select group_concat(concat(0e0+invin,'@',0e0+invvalue,':',reference,':',supplier,':',"
                    "datereference,':',transtype) order by id separator ' ') from inventory where transid='" + back +
                    "'"),
              "2@1200:I/PI-W00003:V0001:2026010536000000:4 2@1000:I/IN-W00001:V0001:2026010232400000:4");
    EXPECT_EQ(journal(back), "12.001:0:20000 13.001:4400:0 41.003:20000:0 51.001:0:4400");
    EXPECT_TRUE(balanced(back)) << journal(back);
    EXPECT_EQ(lots(), "I/PI-W00000:0.0001 I/IN-W00001:2 I/PI-W00003:5 I/PI-W00002:30");
    r->close();
    QApplication::processEvents();

    w = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    l = w->module().sqlsalesdetail;
    const std::string later = sell(nullptr, "RS-SI4", "3", nullptr);
    ASSERT_FALSE(later.empty());
    EXPECT_EQ(stock(later), "2@1000:I/IN-W00001:3 1@1200:I/PI-W00003:3");
    EXPECT_EQ(journal(later), "12.001:15000:0 13.001:0:3200 41.001:0:15000 51.001:3200:0");
}

// The company closes every order an invoice takes over, and its orders take
// no stock: the order of 6 pieces reserves nothing; the invoice taking it
// keeps its product, asks nothing (the user would keep it open), the order
// is used, and the
// invoice takes the 6 itself: the 0.0001 left is no stock, so 6 of the
// opening lot at 1,000, 6,000 (D 51.001, C 13.001), sold at 30,000.
TEST_F(ReservedStockWalk, TheCompanyClosesTheOrdersAnInvoiceTakesWithoutAsking)
{
    exec("update company set salesordertoinventory=0,locksalesorder=1");
    keeporders = true;
    start();
    if (HasFatalFailure())
        return;
    asclerk();
    if (HasFatalFailure())
        return;
    auto *order = openmenu<tfrmsalestransfo>("sales|salesorder");
    ASSERT_NE(order, nullptr) << s(messages.join(u'\n'));
    order->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    const std::string ordered = begin(order, "08:00:00", "RS-SO3");
    ASSERT_FALSE(ordered.empty());
    newline(order->wgrid);
    ASSERT_TRUE(cell(order->wgrid, order->module().sqlsalesdetail, "productid", Q("TEA01")));
    ASSERT_TRUE(cell(order->wgrid, order->module().sqlsalesdetail, "salesqty", Q("6")));
    ASSERT_TRUE(save(order)) << s(messages.join(u'\n'));
    EXPECT_EQ(stock(ordered), "");
    order->close();
    QApplication::processEvents();

    auto *w = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    const std::string id = begin(w, "09:00:00", "RS-SI5");
    ASSERT_FALSE(id.empty());
    auto *box = w->findChild<QLineEdit *>(Q("worderid"));
    ASSERT_NE(box, nullptr);
    auto picked = std::make_shared<bool>(false);
    pickfound(QString::fromStdString(ordered), picked);
    activate(box);
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_Return);
    settle();
    activate(w);
    ASSERT_TRUE(*picked) << "no order finder";
    ASSERT_EQ(s(box->text()), ordered);
    // the order's product cannot be typed over: F2 on its cell opens no
    // editor
    int product = -1;
    for (int c = 0; c < w->wgrid->columnCountDefined(); ++c)
        if (w->wgrid->column(c).field == QLatin1String("productid"))
            product = c;
    ASSERT_TRUE(clickcell(w->wgrid, 0, product));
    QTest::keyClick(w->wgrid, Qt::Key_F2);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w->wgrid);
    EXPECT_EQ(s(w->module().sqlsalesdetail->fieldByName(Q("productid"))->asString()), "TEA01");
    messages.clear();
    ASSERT_TRUE(save(w)) << s(messages.join(u'\n'));
    EXPECT_EQ(messages.count(getstr(Q("str_reuseorder"))), 0) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select kind from salesorder where salesid='" + ordered + "'"), "1");
    EXPECT_EQ(stock(id), "6@1000:I/IN-W00001:3");
    EXPECT_EQ(journal(id), "12.001:30000:0 13.001:0:6000 41.001:0:30000 51.001:6000:0");
}

} // namespace
