// The checks a sales invoice meets before it is saved, through the program:
// the invoice window opened from the sales menu, its header, lines and
// payments typed by keys. An invoice without lines is refused naming the
// product; a customer's balance over the credit limit, both rounded to
// whole currency units, is refused on the payments page; payments above
// what the invoice comes to are cut while typed and refused at the save
// once a line made the invoice smaller; each refusal stores nothing, and
// the invoice saved after it carries its paid-in-full mark worked by hand.
#include "app/langtexts.h"
#include "dataentry/dbtoolstext.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbgrid.h"
#include "sales/frmsalestrans.h"
#include "sales/inputqtybarcode.h"
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <unistd.h>

#include <QComboBox>
#include <QLabel>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class SalesCheckWalk : public ztest::ProgramWalk {
protected:
    tfrmsalestransfo *invoice()
    {
        auto *w = qobject_cast<tfrmsalestransfo *>(docwindow("sales|sales", "frmsalesfo"));
        EXPECT_NE(w, nullptr) << s(messages.join(u'\n'));
        return w;
    }
    // F1, the head office and the customer: the new invoice's number.
    std::string header(tfrmsalestransfo *w, const char *customer)
    {
        barkey(w, Qt::Key_F1);
        EXPECT_TRUE(w->module().sqlsales->editing()) << s(messages.join(u'\n'));
        type(w->wdivision, Q("HO"));
        key(w, Qt::Key_Tab);
        type(w->wcustomerid, Q(customer));
        key(w, Qt::Key_Tab);
        return s(w->module().sqlsales->fieldByName(Q("salesid"))->asString());
    }
    void line(tfrmsalestransfo *w, const char *product, const char *qty)
    {
        kit::DataSet *l = w->module().sqlsalesdetail;
        if (l->isEmpty() && !l->editing())
            firstline(w->wgrid);
        else
            newline(w->wgrid);
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q(product)));
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "salesqty", Q(qty)));
    }
    // The payments page by Ctrl+6, a row of `type` started (Down on the
    // last row starts the next) and its amount typed: what the row holds.
    double pay(tfrmsalestransfo *w, const char *type, const char *amount)
    {
        kit::DbGrid *g = w->wgridpayments;
        kit::DataSet *p = w->module().sqlpaymentdetail;
        key(w, Qt::Key_6, Qt::ControlModifier);
        QApplication::processEvents();
        if (p->isEmpty() && !p->editing()) { // the page shown already: the grid clicked into
            activate(g);
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
            QApplication::processEvents();
        } else {
            clickcell(g, p->displayRowCount() - 1, 1);
            QTest::keyClick(g, Qt::Key_Down);
            QApplication::processEvents();
        }
        const int row = p->currentDisplayRow();
        EXPECT_TRUE(typecell(g, row, "paymenttype", Q(type)));
        EXPECT_TRUE(typecell(g, row, "debit", Q(amount)));
        return p->fieldByName(Q("debit"))->asFloat();
    }
    // F3, and whether the invoice left the edit; the save's question
    // (asked before the checks) answered Yes and left out of `messages`.
    bool save(tfrmsalestransfo *w)
    {
        messages.clear();
        barkey(w, Qt::Key_F3);
        if (!messages.isEmpty() && messages.first() == dbtoolstext(dbt_savechanges))
            messages.removeFirst();
        return !w->module().sqlsales->editing() && w->lastsaveok();
    }
    int page(tfrmsalestransfo *w) { return w->ttabwidget1->currentIndex(); }
    // The rounding dialog of the current line by Ctrl+F8: the kind chosen
    // by its keys, the target typed, OK. What the target box held after
    // the typing is kept in `kept`.
    void roundline(tfrmsalestransfo *w, int row, int kind, const char *target, double *kept = nullptr)
    {
        bool shown = false;
        onmodal([&](QWidget &modal) {
            auto *total = modal.findChild<QDoubleSpinBox *>(Q("wsubtotal"));
            auto *type = modal.findChild<QComboBox *>(Q("wtype"));
            auto *ok = modal.findChild<QPushButton *>(Q("btnok"));
            if (!total || !type || !ok)
                return false;
            shown = true;
            activate(&modal);
            type->setFocus();
            QTest::keyClick(type, kind == 1 ? Qt::Key_Down : Qt::Key_Up);
            total->setFocus();
            total->selectAll();
            QTest::keyClicks(total, Q(target));
            QTest::keyClick(total, Qt::Key_Tab);
            if (kept)
                *kept = total->value();
            QTest::mouseClick(ok, Qt::LeftButton);
            return true;
        });
        ASSERT_TRUE(clickcell(w->wgrid, row));
        QTest::keyClick(w->wgrid, Qt::Key_F8, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_TRUE(shown) << "no rounding dialog";
    }
    int paypage(tfrmsalestransfo *w)
    {
        return w->ttabwidget1->indexOf(w->findChild<QWidget *>(Q("wpaytab")));
    }
};

// The hotel may owe 1,000. An invoice of one installation at 1,000.40
// makes its balance 1,000.40, which rounds to the limit: saved, owed in
// full. A second one of 1,000.40 paid 1,000.20 in cash leaves 0.20 owed:
// 1,000.60 rounds to 1,001, over the limit, refused on the payments page
// and nothing stored; paid 1,000.35 it leaves 0.05: 1,000.45 rounds to
// 1,000 and the invoice is saved, still owed in part.
TEST_F(SalesCheckWalk, AnEmptyInvoiceAndABalanceOverTheRoundedCreditLimitAreRefusedAndNothingStored)
{
    exec("update customer set creditlimit=1000,creditlimittype=0 where id='C0003'");
    exec("update product set salesprice1=1000.4,salesprice2=1000.4,salesprice3=1000.4 where id='SV001'");
    exec("update productmanagement set salesprice1=1000.4,salesprice2=1000.4,salesprice3=1000.4 where "
         "productid='SV001'");
    start();
    tfrmsalestransfo *w = invoice();
    ASSERT_NE(w, nullptr);

    const std::string first = header(w, "C0003");
    ASSERT_FALSE(first.empty());
    // F3 before any line: the product is asked for, the lines get the focus
    EXPECT_FALSE(save(w));
    EXPECT_EQ(messages, QStringList{getstr(Q("str_product")) + Q(" ") + getstr(Q("str_notblank"))});
    EXPECT_TRUE(w->module().sqlsales->editing());
    EXPECT_TRUE(w->wgrid->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == w->wgrid);
    EXPECT_EQ(value("select count(*) from sales where salesid='" + first + "'"), "0");

    line(w, "SV001", "1");
    ASSERT_TRUE(save(w)) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select sum(netamount) from salesdetail where salesid='" + first + "'"), "1000.4");
    EXPECT_EQ(value("select concat(paidinfull,'/',salestype,'/',paidinfullref) from sales where salesid='" + first +
                    "'"),
              "0/2/");

    const std::string second = header(w, "C0003");
    ASSERT_NE(second, first);
    line(w, "SV001", "1");
    EXPECT_NEAR(pay(w, "1", "1000.20"), 1000.20, 1e-9);
    // leave the payment row on the summary page, as a user would before F3
    key(w, Qt::Key_1, Qt::ControlModifier);
    EXPECT_NEAR(w->module().totals().curbalance, 1000.60, 1e-6);
    EXPECT_FALSE(save(w));
    EXPECT_EQ(messages, QStringList{getstr(Q("str_overcreditlimit"))});
    EXPECT_TRUE(w->module().sqlsales->editing());
    EXPECT_EQ(page(w), paypage(w));
    EXPECT_EQ(value("select count(*) from sales where salesid='" + second + "'"), "0");
    EXPECT_EQ(value("select count(*) from salespayments where salesid='" + second + "'"), "0");

    // the cash typed again: 1,000.35
    kit::DbGrid *g = w->wgridpayments;
    ASSERT_TRUE(typecell(g, 0, "debit", Q("1000.35")));
    key(w, Qt::Key_1, Qt::ControlModifier);
    EXPECT_NEAR(w->module().totals().curbalance, 1000.45, 1e-6);
    ASSERT_TRUE(save(w)) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat(paidinfull,'/',salestype) from sales where salesid='" + second + "'"), "0/2");
    EXPECT_EQ(value("select concat(paymenttype,':',debit) from salespayments where salesid='" + second + "'"),
              "1:1000.35");
}

// Toko Makmur buys two bags of rice at its level price 70,000 and 11% tax:
// 155,400. Cash typed as 200,000 is cut to 155,400 as it is typed. One bag
// taken off leaves 77,700 to pay against the 155,400 paid: the save is
// refused as an overpayment on the payments page and nothing is stored;
// the cash typed again (160,000) is cut to 77,700 and the invoice is saved paid in
// full with its own number as the reference.
TEST_F(SalesCheckWalk, PaymentsAboveTheInvoiceAreCutWhileTypedAndRefusedAtTheSave)
{
    start();
    tfrmsalestransfo *w = invoice();
    ASSERT_NE(w, nullptr);
    const std::string id = header(w, "C0002");
    line(w, "P0001", "2");
    EXPECT_NEAR(pay(w, "1", "200000"), 155400, 1e-6);
    EXPECT_NEAR(w->module().totals().salesnet, 155400, 1e-6);

    key(w, Qt::Key_1, Qt::ControlModifier);
    ASSERT_TRUE(typecell(w->wgrid, 0, "salesqty", Q("1")));
    EXPECT_FALSE(save(w));
    EXPECT_NEAR(w->module().totals().salesnet, 77700, 1e-6);
    EXPECT_EQ(messages, QStringList{getstr(Q("str_overpayment"))});
    EXPECT_TRUE(w->module().sqlsales->editing());
    EXPECT_EQ(page(w), paypage(w));
    EXPECT_EQ(value("select count(*) from sales where salesid='" + id + "'"), "0");

    // the cash typed again (another amount: a cell typed over with what
    // it holds is no change): cut to what is to pay
    ASSERT_TRUE(typecell(w->wgridpayments, 0, "debit", Q("160000")));
    EXPECT_NEAR(w->module().sqlpaymentdetail->fieldByName(Q("debit"))->asFloat(), 77700, 1e-6);
    ASSERT_TRUE(save(w)) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat(paidinfull,'/',salestype,'/',paidinfullref) from sales where salesid='" + id + "'"),
              "1/0/" + id);
    EXPECT_EQ(value("select round(sum(debit)) from salespayments where salesid='" + id + "'"), "77700");
}

// Toko Makmur's invoice billed to Hotel Sejahtera and left owing: the save
// asks whether the receivable goes to the hotel. No keeps the invoice in
// the entry on its terms page with the bill-to box to put right, nothing
// stored; Yes saves it billed to the hotel, owed in full.
TEST_F(SalesCheckWalk, AnInvoiceOwedByAnotherCustomerIsSavedOnlyOnceTheSwitchIsConfirmed)
{
    start();
    tfrmsalestransfo *w = invoice();
    ASSERT_NE(w, nullptr);
    const std::string id = header(w, "C0002");
    line(w, "P0001", "1");
    auto *top = w->findChild<QWidget *>(Q("wtop"));
    ASSERT_NE(top, nullptr);
    // the terms page by its tab, the bill-to box typed
    clicktab(w->ttabwidget1, w->ttabwidget1->indexOf(top));
    ASSERT_EQ(w->ttabwidget1->currentWidget(), top);
    typetab(w, w->wbillto, "C0003");
    EXPECT_EQ(s(w->wbilltoname->text()), "Hotel Sejahtera");
    // back to the summary before F3
    clicktab(w->ttabwidget1, 0);
    const QString asked_ = getstr(Q("str_switchreceivablesto")) + Q("Hotel Sejahtera?");
    // the boxes shown for real: Yes to saving, No to the switch
    realboxes(true);
    asked.clear();
    script({question(true), question(false)});
    barkey(w, Qt::Key_F3);
    settle();
    realboxes(false);
    EXPECT_EQ(asked, (QStringList{dbtoolstext(dbt_savechanges), asked_}));
    EXPECT_TRUE(w->module().sqlsales->editing());
    EXPECT_EQ(w->ttabwidget1->currentWidget(), top);
    EXPECT_EQ(QApplication::focusWidget(), w->wbillto);
    EXPECT_EQ(value("select count(*) from sales where salesid='" + id + "'"), "0");

    ASSERT_TRUE(save(w)) << s(messages.join(u'\n'));
    EXPECT_EQ(messages, QStringList{asked_});
    EXPECT_EQ(value("select concat(customerid,'/',billto,'/',paidinfull,'/',salestype) from sales where salesid='" +
                    id + "'"),
              "C0002/C0003/0/2");
}

// The head office store holds 100 bags of rice and must keep 10. A line of
// 95 bags is cut to 90, said with its message; the same line typed in
// boxes of 12, 8 boxes (96 bags), becomes 7.5 boxes. A reward line of 500
// packs of noodles, of which the store holds 480 and must keep 48, may take
// all 480. A quote never cuts: 500 bags stay 500. What is cut is saved as
// cut.
TEST_F(SalesCheckWalk, ALineIsCutToTheStockAboveItsMinimumARewardToAllTheStockAndAQuoteNever)
{
    start();
    tfrmsalestransfo *w = invoice();
    ASSERT_NE(w, nullptr);
    const std::string id = header(w, "C0002");
    kit::DataSet *l = w->module().sqlsalesdetail;
    messages.clear();
    line(w, "P0001", "95");
    EXPECT_EQ(messages, QStringList{getstr(Q("str_qtyadjusted"))});
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("salesqty"))->asFloat(), 90);
    // in boxes: the quantity typed, then the unit
    messages.clear();
    ASSERT_TRUE(typecell(w->wgrid, 0, "salesqty", Q("8")));
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|')); // 8 bags are there
    ASSERT_TRUE(typecell(w->wgrid, 0, "unit", Q("BOX")));
    EXPECT_EQ(s(l->fieldByName(Q("unit"))->asString()), "BOX");
    EXPECT_EQ(messages, QStringList{getstr(Q("str_qtyadjusted"))});
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("salesqty"))->asFloat(), 7.5);

    // a reward line of the same store: all its stock, the minimum with it
    key(w, Qt::Key_2, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_TRUE(w->ttabwidget1->currentWidget()->isAncestorOf(w->wgridreward));
    kit::DataSet *r = w->module().sqlRewardDetail;
    kit::DbGrid *g = w->wgridreward;
    activate(g);
    g->setFocus();
    QApplication::processEvents();
    if (r->isEmpty() && !r->editing())
        newline(g);
    ASSERT_TRUE(typecell(g, r->currentDisplayRow(), "productid", Q("P0003")));
    messages.clear();
    ASSERT_TRUE(typecell(g, r->currentDisplayRow(), "salesqty", Q("500")));
    EXPECT_EQ(messages, QStringList{getstr(Q("str_qtyadjusted"))});
    EXPECT_DOUBLE_EQ(r->fieldByName(Q("salesqty"))->asFloat(), 480);
    ASSERT_TRUE(save(w)) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat(unit,':',salesqty) from salesdetail where salesid='" + id + "'"), "BOX:7.5");
    EXPECT_EQ(value("select concat(productid,':',salesqty) from salesrewarddetail where salesid='" + id + "'"),
              "P0003:480");
    EXPECT_EQ(value("select round(sum(invout)) from inventory where transid='" + id + "' and productid='P0001'"),
              "90");

    // a quote takes what is typed
    auto *q = qobject_cast<tfrmsalestransfo *>(docwindow("sales|salesquote", "frmsalesquotefo"));
    ASSERT_NE(q, nullptr) << s(messages.join(u'\n'));
    const std::string quote = header(q, "C0002");
    messages.clear();
    line(q, "P0001", "500");
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    EXPECT_DOUBLE_EQ(q->module().sqlsalesdetail->fieldByName(Q("salesqty"))->asFloat(), 500);
    ASSERT_TRUE(save(q)) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select salesqty from salesquotedetail where salesid='" + quote + "'"), "500");
}

// A clerk who may sell neither below cost nor below the first price level,
// logged in with its own account. Rice costs 60,000 net and its first
// level is 72,000; Toko Makmur's level price is 70,000. A price of 65,000
// typed is refused naming the lowest price, 72,000, and the line keeps
// 70,000; 73,000 is taken. A discount
// of 20% leaves 58,400 a bag before tax, below the cost: the line is
// refused with the below-cost message and stays in the entry; 10% leaves
// 65,700 and the line is posted and saved.
TEST_F(SalesCheckWalk, AClerkSellsNeitherBelowTheFirstLevelPriceNorBelowCost)
{
    start();
    if (HasFatalFailure())
        return;
    const QString clerk = QStringLiteral("cl") + QString::number(::getpid()), pw = QStringLiteral("clerk 1");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw,
                           {{QStringLiteral("053022"), QStringLiteral("False")},
                            {QStringLiteral("053024"), QStringLiteral("False")}});
    ASSERT_TRUE(relogin(clerk, pw)) << s(messages.join(u'\n'));
    tfrmsalestransfo *w = invoice();
    ASSERT_NE(w, nullptr);
    const std::string id = header(w, "C0002");
    kit::DataSet *l = w->module().sqlsalesdetail;
    line(w, "P0001", "1");
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("price"))->asFloat(), 70000);
    messages.clear();
    typecell(w->wgrid, 0, "price", Q("65000"));
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("price"))->asFloat(), 70000);
    // the lowest price in the display format of real numbers
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(getstr(Q("str_belowpricelevel1")) + Q(" 72,000"))) << s(messages[0]);
    ASSERT_TRUE(typecell(w->wgrid, 0, "price", Q("73000")));
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("price"))->asFloat(), 73000);

    ASSERT_TRUE(typecell(w->wgrid, 0, "percentdisc", Q("20")));
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("valuedisc"))->asFloat(), 14600);
    messages.clear();
    EXPECT_FALSE(save(w));
    EXPECT_TRUE(messages.contains(getstr(Q("str_belowcostprice")))) << s(messages.join(u'|'));
    EXPECT_TRUE(w->module().sqlsales->editing());
    EXPECT_TRUE(l->editing());
    EXPECT_EQ(value("select count(*) from sales where salesid='" + id + "'"), "0");

    ASSERT_TRUE(typecell(w->wgrid, 0, "percentdisc", Q("10")));
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("valuedisc"))->asFloat(), 7300);
    ASSERT_TRUE(save(w)) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat(round(price),'/',percentdisc,'/',round(valuedisc),'/',round(netamount)) from "
                    "salesdetail where salesid='" + id + "'"),
              "73000/10/7300/72927");
    ztest::RawConnection raw;
    for (const char *h : {"localhost", "127.0.0.1", "%"})
        raw.exec("drop user if exists '" + s(clerk) + "'@'" + h + "'");
}

// Toko Makmur's two bags of rice, 155,400, and a delivery of 5,000 on the
// expenses page: 160,400. A delivery row left at 0 goes when the page is
// left. Cash carries a 2% charge and the customer two payment rules of 2%
// and 1%: 100,000 in cash brings a charge of 2,000 and a discount of 3%,
// 3,000. Of the down payment of 300 the customer has, 500 typed gives 300.
// F11 on a third row fills the rest, 60,100. Saved: the rows as worked
// out, the down payment used up.
TEST_F(SalesCheckWalk, ChargesDiscountsTheDownPaymentAndTheRestOfAPaymentAreWorkedOutAsTyped)
{
    exec("update paymenttype set defexpense=2 where id=1");
    exec("insert into paymentdiscrules (id,description,displayname,formula,kind) values (1,'Two','Two','2',0),"
         "(2,'One','One','1',0)");
    exec("update customer set paymentdiscrules='1;2' where id='C0002'");
    exec("insert into customerdp (id,division,customerid,transdate,paymenttype,kind,debit,credit,currtrans,"
         "ratedefault,rateused) values ('DP-W1','HO','C0002',now() - interval 1 day,5,0,300,0,'IDR',15500,15500)");
    start();
    tfrmsalestransfo *w = invoice();
    ASSERT_NE(w, nullptr);
    const std::string id = header(w, "C0002");
    line(w, "P0001", "2");

    // the expenses page: a delivery of 5,000, then a row left at 0
    key(w, Qt::Key_3, Qt::ControlModifier);
    QApplication::processEvents();
    kit::DbGrid *eg = w->wgridexpenses;
    kit::DataSet *e = w->module().sqlexpensesdetail;
    activate(eg);
    eg->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(e->editing());
    ASSERT_TRUE(typecell(eg, 0, "salesexpid", Q("1")));
    ASSERT_TRUE(typecell(eg, 0, "debit", Q("5000")));
    clickcell(eg, 0, 1);
    QTest::keyClick(eg, Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_EQ(eg->model()->rowCount(), 2);
    ASSERT_TRUE(typecell(eg, 1, "salesexpid", Q("1")));
    ASSERT_TRUE(typecell(eg, 1, "debit", Q("0")));
    key(w, Qt::Key_6, Qt::ControlModifier); // on to the payments
    QApplication::processEvents();
    EXPECT_EQ(eg->model()->rowCount(), 1);
    EXPECT_NEAR(w->module().totals().salesnet, 160400, 1e-6);

    kit::DataSet *p = w->module().sqlpaymentdetail;
    auto num = [p](const char *f) { return p->fieldByName(Q(f))->asFloat(); };
    EXPECT_NEAR(pay(w, "1", "100000"), 100000, 1e-6);
    EXPECT_NEAR(num("expensepercent"), 2, 1e-9);
    EXPECT_NEAR(num("expensevalue"), 2000, 1e-6);
    EXPECT_NEAR(num("discountpercent"), 3, 1e-9);
    EXPECT_NEAR(num("discountvalue"), 3000, 1e-6);
    EXPECT_NEAR(pay(w, "5", "500"), 300, 1e-6);
    // a third row of cash: F11 in its amount
    kit::DbGrid *g = w->wgridpayments;
    clickcell(g, p->displayRowCount() - 1, 1);
    QTest::keyClick(g, Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_TRUE(typecell(g, p->currentDisplayRow(), "paymenttype", Q("1")));
    clickcell(g, p->currentDisplayRow(), 1);
    QTest::keyClick(g, Qt::Key_F11);
    QApplication::processEvents();
    EXPECT_NEAR(num("debit"), 60100, 1e-6);
    key(w, Qt::Key_1, Qt::ControlModifier);
    ASSERT_TRUE(save(w)) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat(paymenttype,':',round(debit,2),':',round(expensevalue,2),':',"
                    "round(discountpercent,2)) order by transid) from salespayments where salesid='" + id + "'"),
              "1:100000.00:2000.00:3.00,5:300.00:0.00:3.00,1:60100.00:1202.00:3.00");
    EXPECT_EQ(value("select group_concat(concat(salesexpid,':',round(debit)) order by transid) from "
                    "salesexpensesdetail where salesid='" + id + "'"),
              "1:5000");
    EXPECT_EQ(value("select round(sum(debit-credit),2) from customerdp where customerid='C0002'"), "0.00");
}

// Installations at 3,333 an hour, no tax. Three hours with a discount of
// 10% (net 8,999.10) rounded to 10,000 by the price: 3,333.33 an hour and
// no discount left, so the line nets the 10,000 asked for. Three hours
// more rounded to 9,000 by a discount: the price stays 3,333, the discount
// is 999, (9,999 - 9,000) / 9,999 = 9.99%, and the line nets 9,000; a
// target above the 9,999 the line comes to cannot be typed there.
TEST_F(SalesCheckWalk, ALineRoundedByItsPriceOrByADiscountNetsTheTargetTyped)
{
    exec("update product set salesprice1=3333,salesprice2=3333,salesprice3=3333 where id='SV001'");
    exec("update productmanagement set salesprice1=3333,salesprice2=3333,salesprice3=3333 where productid='SV001'");
    start();
    tfrmsalestransfo *w = invoice();
    ASSERT_NE(w, nullptr);
    const std::string id = header(w, "C0002");
    kit::DataSet *l = w->module().sqlsalesdetail;
    auto num = [l](const char *f) { return l->fieldByName(Q(f))->asFloat(); };
    line(w, "SV001", "3");
    ASSERT_TRUE(typecell(w->wgrid, 0, "percentdisc", Q("10")));
    EXPECT_NEAR(num("netamount"), 8999.10, 1e-6);
    roundline(w, 0, 0, "10000");
    EXPECT_NEAR(num("price"), 10000.0 / 3, 1e-6);
    EXPECT_NEAR(num("valuedisc"), 0, 1e-6);
    EXPECT_NEAR(num("netamount"), 10000, 1e-6);

    line(w, "SV001", "3");
    double kept = 0;
    roundline(w, 1, 1, "12000", &kept);
    EXPECT_LE(kept, 9999 + 1e-9);
    EXPECT_NEAR(num("price"), 3333, 1e-9);
    roundline(w, 1, 1, "9000");
    EXPECT_NEAR(num("price"), 3333, 1e-9);
    EXPECT_NEAR(num("valuedisc"), 999, 1e-6);
    EXPECT_EQ(s(l->fieldByName(Q("percentdisc"))->asString()), "9.99");
    EXPECT_NEAR(num("netamount"), 9000, 1e-6);
    ASSERT_TRUE(save(w)) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat(round(price,2),'/',round(valuedisc,2),'/',round(netamount,2)) order "
                    "by transid) from salesdetail where salesid='" + id + "'"),
              "3333.33/0.00/10000.00,3333.00/999.00/9000.00");
}

// Two bags of rice on a line, counted in the quantity keypad (F10). The
// rice's barcode is its alias, not its code: scanned, it counts nothing
// and stays in the scan box. Three scans of the code make 5; the keypad
// cancelled, the line keeps its 2, and the keypad opened again starts from
// 2. The keys "1", "2", "x", "3", Back, "4" go on from the 2 the
// expression opened with: Enter works out 212 x 4, 848, taken by OK into
// the line, whose amounts follow.
TEST_F(SalesCheckWalk, TheKeypadCountsTheLinesOwnCodeAndGivesTheLineOnlyWhatItsOkTakes)
{
    start();
    tfrmsalestransfo *w = invoice();
    ASSERT_NE(w, nullptr);
    header(w, "C0002");
    line(w, "P0001", "2");
    kit::DataSet *l = w->module().sqlsalesdetail;
    struct tseen {
        bool shown = false;
        QString opened, afteralias, box, counted;
    };
    auto keypad = [&](tseen &seen, const std::function<void(tinputqtybarcodefo &)> &act) {
        onmodal([&seen, act](QWidget &modal) {
            auto *k = qobject_cast<tinputqtybarcodefo *>(&modal);
            if (!k)
                return false;
            seen.shown = true;
            activate(k);
            seen.opened = k->wqty1->text();
            act(*k);
            return true;
        });
        ASSERT_TRUE(clickcell(w->wgrid, 0));
        QTest::keyClick(w->wgrid, Qt::Key_F10);
        QApplication::processEvents();
        ASSERT_TRUE(seen.shown) << "no keypad";
    };
    auto scan = [](tinputqtybarcodefo &k, const char *code) {
        k.wid->setFocus();
        QTest::keyClick(k.wid, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(k.wid, Q(code));
        QTest::keyClick(k.wid, Qt::Key_Return);
    };
    tseen first;
    keypad(first, [&](tinputqtybarcodefo &k) {
        scan(k, "8990001000011");
        first.afteralias = k.wqty1->text();
        first.box = k.wid->text();
        for (int i = 0; i < 3; ++i)
            scan(k, "P0001");
        first.counted = k.wqty1->text();
        QTest::mouseClick(k.btncancel, Qt::LeftButton);
    });
    EXPECT_EQ(s(first.opened), "2");
    EXPECT_EQ(s(first.afteralias), "2");
    EXPECT_EQ(s(first.box), "8990001000011");
    EXPECT_EQ(s(first.counted), "5");
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("salesqty"))->asFloat(), 2);

    tseen second;
    keypad(second, [&](tinputqtybarcodefo &k) {
        for (QPushButton *b : {k.btn[1], k.btn[2], k.btnmul, k.btn[3], k.btnback, k.btn[4], k.btnenter})
            QTest::mouseClick(b, Qt::LeftButton);
        second.counted = k.wqty1->text();
        QTest::mouseClick(k.btnok, Qt::LeftButton);
    });
    EXPECT_EQ(s(second.opened), "2");
    EXPECT_EQ(s(second.counted), "848");
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("salesqty"))->asFloat(), 848);
    EXPECT_NEAR(l->fieldByName(Q("grossamount"))->asFloat(), 848 * 70000, 1e-6);
}

// Reward goods and points from the rules both the products and the
// customer list. Rice earns one bottle of water (rule 1) and one box of
// water (rule 3), oil two bottles (rule 2), and the customer's own
// document rule three bottles more (rule 4): the bottles add up on one
// line, 6, the box on a second. Each bag of rice earns 10 points (line
// rule 1) and the sale 20 (document rule 2): two bags, 40 points, shown
// on top of the 30 the customer had. Leaving the lines works this out; the
// recalculation button works it out again to the same lines. Saved, the
// reward goods leave the store, 6 + 12 bottles, and the points are kept.
TEST_F(SalesCheckWalk, RewardGoodsAddUpPerProductPlaceAndUnitAndPointsOnTopOfTheBalance)
{
    exec("insert into salesproductrewardrules (id,description,displayname,category,formula,productid,unit,"
         "departement) values (1,'a','a',0,'1','P0004','PCS','WH'),(2,'b','b',0,'2','P0004','PCS','WH'),"
         "(3,'c','c',0,'1','P0004','BOX','WH'),(4,'d','d',1,'3','P0004','PCS','WH')");
    exec("insert into salespointrewardrules (id,description,displayname,category,formula) values "
         "(1,'a','a',0,'v.ProductQuantity * 10'),(2,'b','b',1,'20')");
    exec("update product set salesproductrewardrules='1;3',salespointrewardrules='1' where id='P0001'");
    exec("update product set salesproductrewardrules='2' where id='P0002'");
    exec("update customer set salesproductrewardrules='1;2;3;4',salespointrewardrules='1;2' where "
         "id='C0002'");
    // 30 points from an earlier sale
    exec("insert into salespoint (transdate,salesid,salesidref,customer,qtyin,qtyout) values (now() - interval 1 "
         "day,'I/SI-OLD','I/SI-OLD','C0002',30,0)");
    start();
    tfrmsalestransfo *w = invoice();
    ASSERT_NE(w, nullptr);
    const std::string id = header(w, "C0002");
    line(w, "P0001", "2");
    line(w, "P0002", "1");
    // out of the lines: the rules run
    activate(w->wsalesmanid);
    QTest::mouseClick(w->wsalesmanid, Qt::LeftButton);
    QApplication::processEvents();
    // the reward goods' page is shown
    ASSERT_TRUE(w->ttabwidget1->currentWidget()->isAncestorOf(w->wgridreward));
    kit::DataSet *r = w->module().sqlRewardDetail;
    auto rewards = [r] {
        std::vector<std::string> out;
        const int p = r->fieldByName(Q("productid"))->index(), u = r->fieldByName(Q("unit"))->index(),
                  q = r->fieldByName(Q("salesqty"))->index(), pr = r->fieldByName(Q("price"))->index();
        for (int row = 0; row < r->displayRowCount(); ++row)
            out.push_back(s(r->displayValue(row, p).toString() + u':' + r->displayValue(row, u).toString() + u':' +
                            QString::number(r->displayValue(row, q).toDouble()) + u':' +
                            QString::number(r->displayValue(row, pr).toDouble())));
        return out;
    };
    // the level-2 price of a bottle, 2,800; of a box of 12, 33,600
    const std::vector<std::string> expected = {"P0004:PCS:6:2800", "P0004:BOX:1:33600"};
    EXPECT_EQ(rewards(), expected);
    auto shown = [](QLineEdit *e) { return QLocale().toDouble(e->text()); };
    EXPECT_EQ(shown(w->wsalespoint), 40) << s(w->wsalespoint->text());
    EXPECT_EQ(shown(w->wamtpointbefore), 30) << s(w->wamtpointbefore->text());
    EXPECT_EQ(shown(w->wamtallpoint), 70) << s(w->wamtallpoint->text());
    auto *recalc = w->findChild<QPushButton *>(Q("btnrecalc"));
    ASSERT_NE(recalc, nullptr);
    clicktab(w->ttabwidget1, w->ttabwidget1->indexOf(recalc->parentWidget()));
    QTest::mouseClick(recalc, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(rewards(), expected);
    EXPECT_EQ(shown(w->wsalespoint), 40) << s(w->wsalespoint->text());
    ASSERT_TRUE(save(w)) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select round(sum(invout)) from inventory where transid='" + id + "' and productid='P0004'"),
              "18");
    EXPECT_EQ(value("select round(qtyin) from salespoint where salesid='" + id + "'"), "40");
}

} // namespace
