// Stock reserved by sales orders and taken by the invoice that takes them
// over, through the program, as a clerk made in the users window types it:
// the orders typed in the sales order window (the company's orders taking
// stock), the invoice made from both in the sales window, saved, saved
// again and deleted. After each save the stock rows, the lots and the
// journal are compared with the amounts worked out by hand.
#include "app/langtexts.h"
#include "dataentry/frmfinddocument.h"
#include "dataentry/frmreqauhority.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "sales/frmsalestrans.h"
#include "tests/support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QLineEdit>
#include <QPushButton>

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
        // "keep the orders open?" answered No, every other question Yes
        kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
            messages << text;
            return text == getstr(Q("str_reuseorder")) ? QMessageBox::No : QMessageBox::Yes;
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
    // F1, the head office, Toko Makmur and the time; numbered by hand where
    // the clerk has no automatic numbers. The document's number.
    std::string begin(tfrmsalestransfo *w, const char *time, const char *number)
    {
        kit::SqlQuery *h = w->module().sqlsales;
        messages.clear();
        barkey(w, Qt::Key_F1);
        EXPECT_TRUE(h->editing()) << s(messages.join(u'\n'));
        typetab(w, w->wdivision, "HO");
        typetab(w, w->wcustomerid, "C0002");
        typetab(w, w->wtime, time);
        EXPECT_EQ(s(h->fieldByName(Q("salestime"))->asTime().toString(Q("HH:mm:ss"))), time);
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

} // namespace
