// Sales returns and delivery orders through the program, as a clerk works
// them from the main menu by keys and clicks, each amount worked out by
// hand: coffee sold on credit and brought back in two returns chosen in
// the sale finder, the second settling the invoice; the settling return
// deleted, the first edited, and refused deletion once the goods it brought
// back were sold again; noodles brought back by the box without an invoice;
// a return refunded in cash with a cash discount and a delivery charge; a
// delivery order drawing rice from two lots, edited and deleted.
#include "app/langtexts.h"
#include "dataentry/paymentref.h"
#include "dataentry/frmfinddocument.h"
#include "dataentry/frmreqauhority.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "purchasing/frmpurchase.h"
#include "sales/delivery/frmpresales.h"
#include "sales/frmsalestrans.h"
#include "sales/returns/frmsalesreturn.h"
#include "tests/support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include <iostream>
#include <memory>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }
QString Q(const std::string &t) { return QString::fromStdString(t); }

class ReturnAuditWalk : public ztest::ProgramWalk {
protected:
    std::string said() { return s(messages.join(u'\n')); }
    // A document's journal as "account:debit:credit", by account.
    std::string journal(const std::string &id)
    {
        return value("select ifnull(group_concat(concat(accountid,':',0e0+round(sum_d,2),':',0e0+round(sum_c,2)) "
                     "order by accountid separator ' '),'') from (select accountid,sum(debit) sum_d,sum(credit) "
                     "sum_c from journaltrans where jtid='" + id + "' group by accountid) j");
    }
    // A document's stock rows: "product:in:out:value:reference:type", by id.
    std::string stockrows(const std::string &id)
    {
        return value("select ifnull(group_concat(concat(productid,':',0e0+invin,':',0e0+invout,':',0e0+invvalue,':',"
                     "reference,':',transtype) order by id separator ' '),'') from inventory where transid='" +
                     id + "'");
    }
    double stock(const char *product)
    {
        return std::stod(value(std::string("select 0e0+ifnull(sum(invin-invout),0) from inventory where division='HO' "
                                           "and productid='") + product + "'"));
    }
    void booked(const std::string &id, const std::string &lines)
    {
        ASSERT_FALSE(id.empty()) << said();
        ztest::RawConnection raw(db.toStdString());
        EXPECT_TRUE(ztest::balancedentry(raw, id)) << journal(id);
        EXPECT_EQ(journal(id), lines) << id;
    }
    void save(tdocframefo *w)
    {
        messages.clear();
        barkey(w, Qt::Key_F3);
        ASSERT_TRUE(w->lastsaveok()) << said();
        ASSERT_FALSE(w->docmodule()->header()->editing()) << said();
    }
    void begin(tdocframefo *w)
    {
        messages.clear();
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(w->docmodule()->header()->editing()) << said();
    }
    // A sale of HO of one line on credit, saved; its number.
    std::string sale(const char *customer, const char *product, const char *qty)
    {
        auto *w = qobject_cast<tfrmsalestransfo *>(docwindow("sales|sales", "frmsalestransfo"));
        EXPECT_NE(w, nullptr) << said();
        if (!w)
            return {};
        begin(w);
        typetab(w, w->wdivision, "HO");
        typetab(w, w->wcustomerid, customer);
        firstline(w->wgrid);
        EXPECT_TRUE(typecell(w->wgrid, 0, "productid", Q(product))) << said();
        EXPECT_TRUE(typecell(w->wgrid, 0, "salesqty", Q(qty)));
        save(w);
        return s(w->docmodule()->documentid());
    }
    tfrmsalesreturnfo *returnwindow()
    {
        return qobject_cast<tfrmsalesreturnfo *>(docwindow("sales|salesreturn", "frmsalesreturnfo"));
    }
    // The invoice chosen in the sale finder the invoice field's button
    // shows: its number typed into the search box, its row clicked, the fill-in switch set by Space as asked, OK.
    void pickinvoice(tfrmsalesreturnfo *w, const std::string &invoice, bool fill)
    {
        bool seen = false, picked = false;
        QObject looking;
        onmodal([&](QWidget &modal) {
            auto *f = qobject_cast<tfrmfinddocumentfo *>(&modal);
            if (!f || !f->isVisible())
                return false;
            seen = true;
            activate(f);
            // the invoice's number typed over what the search box holds
            type(f->wfind, Q(invoice));
            auto *list = f->findChild<QTableView *>(Q("gridauthor"));
            picked = list && clickrow(list, Q(invoice));
            if (f->wautofill && f->wautofill->isChecked() != fill) {
                f->wautofill->setFocus();
                QTest::keyClick(f->wautofill, Qt::Key_Space);
            }
            QTest::mouseClick(f->btnok, Qt::LeftButton);
            if (f->isVisible())
                f->reject();
            return true;
        }, 100, &looking);
        activate(w);
        QTest::mouseClick(w->btnsalesidref, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_TRUE(seen) << "no sale finder";
        ASSERT_TRUE(picked) << invoice << " not listed";
        EXPECT_EQ(s(w->wsalesidref->text()), invoice);
    }
    // The lines as the grid shows them: "product:quantity".
    static std::string lines(kit::DbGrid *g, const char *qty)
    {
        int p = -1, q = -1;
        for (int c = 0; c < g->columnCountDefined(); ++c) {
            if (g->column(c).field == QLatin1String("productid"))
                p = c;
            if (g->column(c).field == QLatin1String(qty))
                q = c;
        }
        std::string out;
        for (int r = 0; r < g->model()->rowCount(); ++r) {
            QString n = g->model()->index(r, q).data().toString();
            n.remove(u',');
            out += (out.empty() ? "" : ",") + s(g->model()->index(r, p).data().toString()) + ":" +
                   s(QString::number(n.toDouble()));
        }
        return out;
    }
    // A currency chosen in the header's list by arrow keys, left by Tab.
    template <class W> void currency(W *w, const char *id)
    {
        kit::Field *f = w->docmodule()->header()->fieldByName(Q("currtrans"));
        activate(w->wcurrency);
        w->wcurrency->setFocus();
        for (int i = 0; i < w->wcurrency->count(); ++i)
            key(w, Qt::Key_Up);
        for (int i = 0; i < w->wcurrency->count() && f->asString() != Q(id); ++i)
            key(w, Qt::Key_Down);
        key(w, Qt::Key_Tab);
        EXPECT_EQ(s(f->asString()), id);
    }
    // What the customer owes on the receivable account, by the journal.
    double owed(const char *customer)
    {
        return std::stod(value(std::string("select 0e0+round(ifnull(sum(j.debit-j.credit),0),2) from journaltrans j "
                                           "join sales s on s.salesid=j.jtid where j.accountid='12.001' and "
                                           "s.customerid='") + customer + "'"));
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    QString clerk;
    bool asked = false;
    // The watch of the last refusenextrequest(): a new one ends it, and so
    // does the walk's end, so that a watch that saw no request never
    // answers a dialog of a later step or walk.
    std::unique_ptr<QObject> requestwatch;
    // The request dialog, the next time one shows, left by Escape (the
    // request refused); whether it showed goes to `asked`.
    void refusenextrequest()
    {
        asked = false;
        requestwatch = std::make_unique<QObject>();
        onmodal([this](QWidget &modal) {
            auto *d = qobject_cast<tfrmreqauhorityfo *>(&modal);
            if (!d)
                return false;
            asked = true;
            activate(d);
            QTest::keyClick(d, Qt::Key_Escape);
            QApplication::processEvents();
            return true;
        }, 100, requestwatch.get());
    }
    // The audit rows of a kind, oldest first.
    std::string logs(int kind)
    {
        return value("select ifnull(group_concat(summary order by id separator ' | '),'') from logtransactions "
                     "where fromtransaction=" + std::to_string(kind));
    }
    std::string paidmark(const std::string &invoice)
    {
        return value("select concat(paidinfull,':',ifnull(paidinfulldate,'null'),':',ifnull(paidinfullref,'')) from "
                     "sales where salesid='" + invoice + "'");
    }
};

// Ten coffees sold on credit to the hotel at 32,000 with 11 % tax: 355,200
// owed; their cost 25,000 each out of the opening lot.
// The first return takes four back: 128,000 and 14,080 tax, 142,080 off
// the receivable; the four back into the opening lot at 25,000 (100,000
// out of the cost of sales). The finder proposes six for the second: 192,000
// and 21,120 tax, 213,120, which is what the invoice still owes: it is paid
// in full by that return. Deleted, the invoice is open again; the first,
// edited to three, is rebuilt; and once the coffee is sold out again it can
// no longer be deleted.
TEST_F(ReturnAuditWalk, TwoReturnsSettleAnInvoiceOneDeletedOneEditedThenItsGoodsSold)
{
    exec("update product set minimum=0 where id='P0005'"); // all of it may be sold
    start();
    const double coffee = stock("P0005");
    const std::string invoice = sale("C0003", "P0005", "10");
    ASSERT_FALSE(HasFailure());
    booked(invoice, "12.001:355200:0 13.001:0:250000 21.004:0:35200 41.001:0:320000 51.001:250000:0");

    tfrmsalesreturnfo *w = returnwindow();
    ASSERT_NE(w, nullptr) << said();
    ASSERT_NO_FATAL_FAILURE(begin(w));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wcustomerid, "C0003");
    ASSERT_TRUE(w->wperinvoice->isChecked());
    ASSERT_NO_FATAL_FAILURE(pickinvoice(w, invoice, true));
    EXPECT_EQ(s(w->winvoicebalance->text()), "355,200.0") << said();
    EXPECT_EQ(lines(w->wgrid, "returnqty"), invoice.empty() ? "" : "P0005:10");
    ASSERT_TRUE(typecell(w->wgrid, 0, "returnqty", Q("4")));
    key(w, Qt::Key_Escape);
    typetab(w, w->wmemonew, "-"); // the rows to say what they are
    shot("walk-returnaudit-first");
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string first = s(w->docmodule()->documentid());
    booked(first, "12.001:0:142080 13.001:100000:0 21.004:14080:0 41.003:128000:0 51.001:0:100000");
    EXPECT_EQ(stockrows(first), "P0005:4:0:25000:I/IN-000001:4");
    EXPECT_EQ(value("select concat(supplier,':',datereference,':',departement) from inventory where transid='" + first +
                    "'"),
              "V0001:2026010128800000:WH");
    EXPECT_EQ(value("select concat(0e0+cogs,':',salesidref) from salesdetail where salesid='" + first + "'"),
              "100000:" + invoice);
    EXPECT_EQ(stock("P0005"), coffee - 6);
    EXPECT_EQ(paidmark(invoice).substr(0, 1), "0");
    // the header's memo "-": the rows say what they are; made by the
    // clerk, edited by nobody
    const std::string memo = s(getstr(Q("str_salesreturn"))) + ": Hotel Sejahtera|" + s(user) + "|";
    EXPECT_EQ(value("select group_concat(distinct concat(memo,'|',usercreate,'|',useredit)) from journaltrans where "
                    "jtid='" + first + "'"),
              memo);
    EXPECT_EQ(value("select group_concat(distinct concat(memo,'|',usercreate,'|',useredit)) from inventory where "
                    "transid='" + first + "'"),
              memo);

    // the second: six proposed, and the invoice's 213,120 still owed shown
    ASSERT_NO_FATAL_FAILURE(begin(w));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wcustomerid, "C0003");
    ASSERT_NO_FATAL_FAILURE(pickinvoice(w, invoice, true));
    EXPECT_EQ(s(w->winvoicebalance->text()), "213,120.0") << said();
    EXPECT_EQ(lines(w->wgrid, "returnqty"), "P0005:6");
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string second = s(w->docmodule()->documentid());
    booked(second, "12.001:0:213120 13.001:150000:0 21.004:21120:0 41.003:192000:0 51.001:0:150000");
    EXPECT_EQ(stock("P0005"), coffee);
    const std::string today = value("select date_format(salesdate,'%Y-%m-%d') from sales where salesid='" + second +
                                    "'");
    EXPECT_EQ(paidmark(invoice), "1:" + today + ":" + second);

    // the second deleted: its rows go, the invoice is open again, an audit
    // row tells what went
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_EQ(value("select count(*) from sales where salesid='" + second + "'"), "0") << said();
    EXPECT_EQ(stockrows(second), "");
    EXPECT_EQ(journal(second), "");
    EXPECT_EQ(value("select count(*) from salesdetail where salesid='" + second + "'"), "0");
    EXPECT_EQ(paidmark(invoice), "0:null:");
    EXPECT_EQ(stock("P0005"), coffee - 6);
    EXPECT_EQ(value("select concat(fromtransaction,'|',summary) from logtransactions where summary like "
                    "'DELETE TRANSACTION => ID:" + second + "%'"),
              "11|DELETE TRANSACTION => ID:" + second + "; CUSTOMER:C0003; RETURNED ID:" + invoice +
                  "; TOTAL:213,120.0");

    // the first opened again and three kept: its stock row and journal
    // written anew for three, by the clerk who made it and edited by them
    // (the window is on the one left)
    ASSERT_EQ(s(w->docmodule()->documentid()), first) << said();
    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(w->docmodule()->header()->editing()) << said();
    ASSERT_TRUE(typecell(w->wgrid, 0, "returnqty", Q("3")));
    key(w, Qt::Key_Escape);
    ASSERT_NO_FATAL_FAILURE(save(w));
    booked(first, "12.001:0:106560 13.001:75000:0 21.004:10560:0 41.003:96000:0 51.001:0:75000");
    EXPECT_EQ(stockrows(first), "P0005:3:0:25000:I/IN-000001:4");
    EXPECT_EQ(stock("P0005"), coffee - 7);
    EXPECT_EQ(paidmark(invoice).substr(0, 1), "0");
    EXPECT_EQ(value("select group_concat(distinct concat(usercreate,'|',useredit)) from journaltrans where jtid='" +
                    first + "'"),
              s(user) + "|" + s(user));

    // all the coffee sold again, the three brought back with it: the
    // return can no longer take them out of stock
    const std::string later = sale("C0002", "P0005", QByteArray::number(coffee - 7).constData());
    ASSERT_FALSE(later.empty()) << said();
    EXPECT_EQ(stock("P0005"), 0) << value("select group_concat(concat(productid,':',salesqty)) from salesdetail where salesid='" + later + "'") << said();
    w = returnwindow();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(s(w->docmodule()->documentid()), first) << said();
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_EQ(value("select count(*) from sales where salesid='" + first + "'"), "1") << said();
    EXPECT_EQ(stockrows(first), "P0005:3:0:25000:I/IN-000001:4");
    EXPECT_EQ(stock("P0005"), 0);
    EXPECT_TRUE(messages.join(u'\n').contains(Q("P0005"))) << said();
    std::cout << "refused: " << said() << "\n";
}

// A box of cooking oil brought back by the shop without an invoice, at its
// price level of 35,500 a piece (typed as 426,000 the box of 12): 426,000
// and 11 % tax 46,860, a delivery charge of 5,000 on top: 477,860. The 12
// go into a new lot of the return at the cost price of 30,000 (360,000 out
// of the cost of sales). Refunded in cash: 500,000 typed is held to the
// 477,860; 50,000 with a cash discount of 10 % (5,000) pays out 45,000. A
// giro handed over for the rest: its reference typed in the dialog its type
// brings up, not yet cleared, F11 on its amount makes it the 427,860 left,
// and 10 % off it (42,786) leaves 385,074 on the giro, which the shop is
// owed until it is cleared. Both discounts are the shop's.
TEST_F(ReturnAuditWalk, ABoxBackWithoutInvoiceWithAChargeRefundedInCashLessADiscount)
{
    start();
    const double oil = stock("P0002");
    tfrmsalesreturnfo *w = returnwindow();
    ASSERT_NE(w, nullptr) << said();
    ASSERT_NO_FATAL_FAILURE(begin(w));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wcustomerid, "C0002");
    activate(w->wperinvoice);
    w->wperinvoice->setFocus();
    QTest::keyClick(w->wperinvoice, Qt::Key_Space);
    QApplication::processEvents();
    ASSERT_FALSE(w->wperinvoice->isChecked());
    newline(w->wgrid);
    kit::DataSet *l = w->module().sqlsalesdetail;
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("P0002"))) << said();
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "unit", Q("BOX"))) << said();
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "returnqty", Q("1")));
    // (a unit changed on a line without an invoice keeps the piece's price)
    EXPECT_NEAR(l->fieldByName(Q("price"))->asFloat(), 35500, 0.005);
    EXPECT_EQ(s(l->fieldByName(Q("unit"))->asString()), "BOX");
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "price", Q("426000")));
    key(w, Qt::Key_Escape);
    EXPECT_NEAR(l->fieldByName(Q("netamount"))->asFloat(), 472860, 0.005) << said();

    // Ctrl+3: the charges, a row started on the page
    activate(w);
    key(w, Qt::Key_3, Qt::ControlModifier);
    ASSERT_EQ(w->ttabwidget1->currentWidget(), w->wgridexpenses);
    kit::DataSet *e = w->module().sqlexpensesdetail;
    if (e->recordCount() == 0 && !e->editing())
        firstline(w->wgridexpenses);
    ASSERT_TRUE(typecell(w->wgridexpenses, e->currentDisplayRow(), "salesexpid", Q("1"))) << said();
    ASSERT_TRUE(typecell(w->wgridexpenses, e->currentDisplayRow(), "credit", Q("5000"))) << said();
    // Ctrl+5: the payments; leaving the charges posts their row
    activate(w);
    key(w, Qt::Key_5, Qt::ControlModifier);
    ASSERT_EQ(w->ttabwidget1->currentWidget(), w->wpaymentpage);
    EXPECT_EQ(e->recordCount(), 1) << said();
    EXPECT_EQ(s(w->wsalesnet->text()), "477,860.0");
    kit::DataSet *pay = w->module().sqlpaymentdetail;
    if (pay->recordCount() == 0 && !pay->editing())
        firstline(w->wgridpayments);
    ASSERT_TRUE(typecell(w->wgridpayments, 0, "paymenttype", Q("1"))) << said();
    ASSERT_TRUE(typecell(w->wgridpayments, 0, "credit", Q("500000")));
    EXPECT_EQ(pay->fieldByName(Q("credit"))->asFloat(), 477860) << "held to the return's net";
    ASSERT_TRUE(typecell(w->wgridpayments, 0, "credit", Q("50000")));
    ASSERT_TRUE(typecell(w->wgridpayments, 0, "discountpercent", Q("10"))) << "no cash discount column";
    EXPECT_EQ(pay->fieldByName(Q("discountvalue"))->asFloat(), 5000);
    // the second row's amount: F11 gives what is left to pay out
    clickcell(w->wgridpayments, 0, 1);
    QTest::keyClick(w->wgridpayments, Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_EQ(w->wgridpayments->model()->rowCount(), 2) << said();
    bool dialog = false;
    {
        QObject looking;
        onmodal([&](QWidget &modal) {
            auto *d = qobject_cast<tpaymentrefbase *>(&modal);
            if (!d || !d->isVisible())
                return false;
            dialog = true;
            activate(d);
            type(d->wmemo, Q("GIRO-AUDIT"));
            QTest::keyClick(d->wmemo, Qt::Key_Tab);
            type(d->wvalue, Q("400000"));
            QTest::keyClick(d->wvalue, Qt::Key_Tab);
            if (d->waccepted->isChecked()) {
                d->waccepted->setFocus();
                QTest::keyClick(d->waccepted, Qt::Key_Space);
            }
            QTest::mouseClick(d->tbutton1, Qt::LeftButton);
            if (d->isVisible())
                d->reject();
            return true;
        }, 100, &looking);
        ASSERT_TRUE(typecell(w->wgridpayments, 1, "paymenttype", Q("4"))) << said();
        QApplication::processEvents();
    }
    ASSERT_TRUE(dialog) << "no reference dialog";
    EXPECT_EQ(pay->fieldByName(Q("credit"))->asFloat(), 400000);
    EXPECT_EQ(pay->fieldByName(Q("accepted"))->asInteger(), 0);
    int amount = -1;
    for (int c = 0; c < w->wgridpayments->columnCountDefined(); ++c)
        if (w->wgridpayments->column(c).field == QLatin1String("credit"))
            amount = c;
    ASSERT_TRUE(clickcell(w->wgridpayments, 1, amount));
    QTest::keyClick(w->wgridpayments, Qt::Key_F11);
    QApplication::processEvents();
    EXPECT_EQ(pay->fieldByName(Q("credit"))->asFloat(), 427860) << said();
    ASSERT_TRUE(typecell(w->wgridpayments, 1, "discountpercent", Q("10")));
    EXPECT_EQ(pay->fieldByName(Q("discountvalue"))->asFloat(), 42786);
    // Ctrl+1: the summary; the row left is posted, nothing is left owed
    activate(w);
    key(w, Qt::Key_1, Qt::ControlModifier);
    EXPECT_FALSE(pay->editing());
    EXPECT_EQ(s(w->wpayable->text()), "0.0");
    shot("walk-returnaudit-refund");
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string id = s(w->docmodule()->documentid());
    booked(id, "11.001:0:45000 12.001:0:385074 13.001:360000:0 21.004:46860:0 41.002:0:47786 41.003:426000:0 42.001:5000:0 "
                "51.001:0:360000");
    EXPECT_EQ(stockrows(id), "P0002:12:0:30000:" + id + ":4");
    const std::string day = value("select date_format(salesdate,'%Y%m%d') from sales where salesid='" + id + "'");
    EXPECT_EQ(value("select concat(supplier,':',length(datereference),':',left(datereference,8)) from inventory "
                    "where transid='" + id + "'"),
              "V0001:16:" + day);
    EXPECT_EQ(stock("P0002"), oil + 12);
    EXPECT_EQ(value("select group_concat(concat(paymenttype,':',0e0+credit,':',0e0+discountvalue) order by transid) "
                    "from salespayments where salesid='" + id + "'"),
              "1:50000:5000,4:427860:42786");
    EXPECT_EQ(value("select concat(salesexpid,':',0e0+credit,':',salesidref) from salesexpensesdetail where "
                    "salesid='" + id + "'"),
              "1:5000:" + id);
    EXPECT_EQ(value("select concat(paymenttype,':',0e0+giroout,':',paymentref,':',accepted) from customergiro where "
                    "transid='" + id + "'"),
              "4:385074:GIRO-AUDIT:0");
}

// Rice delivered to the shop without a sales order: 20 more bags bought at
// 55,000 beside the opening lot of 100 at 60,000. Nine boxes of 12 are 108
// bags: 100 out of the opening lot and 8 out of the bought one, at their
// values, code 17, no journal. Opened again and cut to five boxes, 60 bags
// come out of the opening lot alone, edited by the clerk; deleted, its rows
// go and an audit row stays.
TEST_F(ReturnAuditWalk, ADeliveryOrderDrawsTwoLotsOldestFirstEditedAndDeleted)
{
    exec("update product set minimum=0 where id='P0001'");
    exec("update productmanagement set minimum=0 where productid='P0001'");
    start();
    const double rice = stock("P0001");
    auto *b = qobject_cast<tfrmpurchasefo *>(docwindow("purchase|purchase", "frmpurchasefo"));
    ASSERT_NE(b, nullptr) << said();
    ASSERT_NO_FATAL_FAILURE(begin(b));
    typetab(b, b->wdivision, "HO");
    typetab(b, b->wsupplierid, "V0001");
    newline(b->wgrid);
    ASSERT_TRUE(typecell(b->wgrid, 0, "productid", Q("P0001"))) << said();
    ASSERT_TRUE(typecell(b->wgrid, 0, "purchaseqty", Q("20")));
    ASSERT_TRUE(typecell(b->wgrid, 0, "price", Q("55000")));
    key(b, Qt::Key_Escape);
    ASSERT_NO_FATAL_FAILURE(save(b));
    const std::string bought = s(b->docmodule()->documentid());
    const std::string lot = value("select reference from inventory where transid='" + bought + "'");
    ASSERT_EQ(stock("P0001"), rice + 20);

    auto *w = qobject_cast<tfrmpresalesfo *>(docwindow("sales|deliveryorder", "frmpresalesfo"));
    ASSERT_NE(w, nullptr) << said();
    ASSERT_NO_FATAL_FAILURE(begin(w));
    typetab(w, w->wdivision, "HO");
    if (w->wtransid->text().isEmpty())
        typetab(w, w->wtransid, "DO-AUDIT-1");
    typetab(w, w->wcustomerid, "C0002");
    firstline(w->wgrid);
    kit::DataSet *l = w->module().sqlsalesdetail;
    ASSERT_TRUE(typecell(w->wgrid, 0, "productid", Q("P0001"))) << said();
    ASSERT_TRUE(typecell(w->wgrid, 0, "unit", Q("BOX"))) << said();
    ASSERT_TRUE(typecell(w->wgrid, 0, "salesqty", Q("9"))) << said();
    key(w, Qt::Key_Escape);
    EXPECT_EQ(s(l->fieldByName(Q("unit"))->asString()), "BOX");
    EXPECT_EQ(l->fieldByName(Q("salesqty"))->asFloat(), 9) << said();
    // the shipment: a new one starts at pick-up; Down gives delivery
    kit::DataSet *h = w->docmodule()->header();
    EXPECT_EQ(s(h->fieldByName(Q("shipment"))->asString()), "0");
    activate(w->wshipment);
    w->wshipment->setFocus();
    QTest::keyClick(w->wshipment, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(s(h->fieldByName(Q("shipment"))->asString()), "1");
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string id = s(w->docmodule()->documentid());
    EXPECT_EQ(stockrows(id), "P0001:0:100:60000:I/IN-000001:17 P0001:0:8:55000:" + lot + ":17");
    EXPECT_EQ(value("select group_concat(distinct concat(memo,'|',useredit)) from inventory where transid='" + id +
                    "'"),
              s(getstr(Q("str_deliveryorder"))) + ": Toko Makmur|");
    EXPECT_EQ(journal(id), "");
    EXPECT_EQ(stock("P0001"), rice + 20 - 108);

    // opened again, five boxes
    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << said();
    ASSERT_TRUE(typecell(w->wgrid, 0, "salesqty", Q("5")));
    key(w, Qt::Key_Escape);
    ASSERT_NO_FATAL_FAILURE(save(w));
    EXPECT_EQ(stockrows(id), "P0001:0:60:60000:I/IN-000001:17");
    EXPECT_EQ(value("select concat(usercreate,'|',useredit) from inventory where transid='" + id + "'"),
              s(user) + "|" + s(user));
    EXPECT_EQ(stock("P0001"), rice + 20 - 60);

    // deleted: the stock rows and lines go, the audit row names what went
    const std::string qty = s(w->wamtqty->text());
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_EQ(value("select count(*) from deliveryorder where salesid='" + id + "'"), "0") << said();
    EXPECT_EQ(value("select count(*) from deliveryorderdetail where salesid='" + id + "'"), "0");
    EXPECT_EQ(stockrows(id), "");
    EXPECT_EQ(stock("P0001"), rice + 20);
    EXPECT_EQ(value("select concat(fromtransaction,'|',summary) from logtransactions where summary like "
                    "'DELETE TRANSACTION => ID:" + id + "%'"),
              "9|DELETE TRANSACTION => ID:" + id + "; ITEM:1; QUANTITY:" + qty + "; ORDER ID:");
}

// Two coffees sold to the hotel: 64,000 and 7,040 tax, 71,040 owed. The
// invoice chosen in the finder with its fill-in switch off gives the
// return the invoice's header and what it still owes, but no lines; a
// line typed for five is held to the two sold. Another invoice of three
// (106,560) chosen with the switch on replaces the typed line by its own.
TEST_F(ReturnAuditWalk, TheFinderWithoutFillInTakesTheInvoiceButNotItsLines)
{
    start();
    const std::string invoice = sale("C0003", "P0005", "2");
    ASSERT_FALSE(HasFailure());
    // the invoice chosen later in place of the first, saved before the
    // return begins: the return reads an invoice's balance as of its own
    // moment, which a sale saved after it would not have reached
    const std::string other = sale("C0003", "P0005", "3");
    ASSERT_FALSE(other.empty()) << said();
    tfrmsalesreturnfo *w = returnwindow();
    ASSERT_NE(w, nullptr) << said();
    ASSERT_NO_FATAL_FAILURE(begin(w));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wcustomerid, "C0003");
    ASSERT_NO_FATAL_FAILURE(pickinvoice(w, invoice, false));
    EXPECT_EQ(s(w->winvoicebalance->text()), "71,040.0") << said();
    kit::DataSet *l = w->module().sqlsalesdetail;
    EXPECT_EQ(l->recordCount(), 0);
    EXPECT_EQ(s(w->wsalesmanid->text()),
              value("select salesmanid from sales where salesid='" + invoice + "'"));
    newline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("P0005"))) << said();
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "returnqty", Q("5")));
    EXPECT_EQ(l->fieldByName(Q("returnqty"))->asFloat(), 2) << said();
    key(w, Qt::Key_Escape);
    EXPECT_NEAR(l->fieldByName(Q("netamount"))->asFloat(), 71040, 0.005);
    // the memo typed: the line left is posted
    typetab(w, w->wmemonew, "Two bags torn");
    EXPECT_FALSE(l->editing());
    EXPECT_EQ(l->recordCount(), 1);
    // another invoice of three chosen with the fill-in on: asked, and its
    // open line in place of the typed one, not beside it
    w = returnwindow();
    ASSERT_NE(w, nullptr);
    messages.clear();
    answer = QMessageBox::Yes;
    ASSERT_NO_FATAL_FAILURE(pickinvoice(w, other, true));
    EXPECT_EQ(said(), s(getstr(Q("str_replacereturnlines"))));
    EXPECT_EQ(lines(w->wgrid, "returnqty"), "P0005:3") << said();
    EXPECT_EQ(s(w->winvoicebalance->text()), "106,560.0");
}

// Ten coffees sold to the hotel in dollars at 3 with 11 % tax, the rate
// typed as 15,000 rupiah to the dollar where the list holds 15,500: 30
// dollars (450,000) and 3.30 tax (49,500), 33.30 owed (499,500); their cost
// 250,000 out of the opening lot at 25,000. Four brought back against the
// invoice, in its dollars and at its 15,000, not the list's: 12 dollars
// (180,000) and 1.32 tax (19,800), 13.32 (199,800) off what the hotel owes,
// which leaves 19.98 dollars (299,700); the four back into the opening lot
// at 25,000 (100,000 out of the cost of sales), the line's cost kept in
// dollars, 100,000 / 15,000. The invoice is not settled. Then every coffee
// is sold to the shop, the four among them: the return cut to two is
// refused naming the coffee and stays as it was; saved again as it stands
// it keeps its rows; deleting it is refused as well.
TEST_F(ReturnAuditWalk, PartOfADollarInvoiceBackThenEditedAndDeletedAfterALaterSaleTookIt)
{
    exec("update product set minimum=0 where id='P0005'");
    start();
    const double coffee = stock("P0005");
    const double before = owed("C0003");
    auto *b = qobject_cast<tfrmsalestransfo *>(docwindow("sales|sales", "frmsalestransfo"));
    ASSERT_NE(b, nullptr) << said();
    ASSERT_NO_FATAL_FAILURE(begin(b));
    typetab(b, b->wdivision, "HO");
    typetab(b, b->wcustomerid, "C0003");
    currency(b, "USD");
    EXPECT_DOUBLE_EQ(b->docmodule()->header()->fieldByName(Q("ratedefault"))->asFloat(), 15500);
    typetab(b, b->wratedefault, "15000");
    firstline(b->wgrid);
    ASSERT_TRUE(typecell(b->wgrid, 0, "productid", Q("P0005"))) << said();
    ASSERT_TRUE(typecell(b->wgrid, 0, "salesqty", Q("10")));
    ASSERT_TRUE(typecell(b->wgrid, 0, "price", Q("3")));
    key(b, Qt::Key_Escape);
    ASSERT_NO_FATAL_FAILURE(save(b));
    const std::string invoice = s(b->docmodule()->documentid());
    booked(invoice, "12.001:499500:0 13.001:0:250000 21.004:0:49500 41.001:0:450000 51.001:250000:0");
    EXPECT_NEAR(owed("C0003") - before, 499500, 0.005);

    tfrmsalesreturnfo *w = returnwindow();
    ASSERT_NE(w, nullptr) << said();
    ASSERT_NO_FATAL_FAILURE(begin(w));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wcustomerid, "C0003");
    ASSERT_NO_FATAL_FAILURE(pickinvoice(w, invoice, true));
    kit::DataSet *h = w->docmodule()->header();
    EXPECT_EQ(s(h->fieldByName(Q("currtrans"))->asString()), "USD");
    EXPECT_DOUBLE_EQ(h->fieldByName(Q("ratedefault"))->asFloat(), 15000) << said();
    EXPECT_DOUBLE_EQ(h->fieldByName(Q("rateused"))->asFloat(), 1);
    EXPECT_TRUE(w->wrateused->isVisible());
    // what the invoice still owes, in its dollars
    QString open = w->winvoicebalance->text();
    EXPECT_NEAR(open.remove(u',').toDouble(), 33.3, 0.005) << s(w->winvoicebalance->text());
    EXPECT_EQ(lines(w->wgrid, "returnqty"), "P0005:10");
    ASSERT_TRUE(typecell(w->wgrid, 0, "returnqty", Q("4")));
    key(w, Qt::Key_Escape);
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string back = s(w->docmodule()->documentid());
    booked(back, "12.001:0:199800 13.001:100000:0 21.004:19800:0 41.003:180000:0 51.001:0:100000");
    EXPECT_EQ(stockrows(back), "P0005:4:0:25000:I/IN-000001:4");
    EXPECT_NEAR(std::stod(value("select cogs from salesdetail where salesid='" + back + "'")), 100000.0 / 15000,
                1e-9);
    EXPECT_EQ(value("select concat(currtrans,':',0e0+ratedefault,':',0e0+rateused,':',salesidref) from sales where "
                    "salesid='" + back + "'"),
              "USD:15000:1:" + invoice);
    EXPECT_EQ(stock("P0005"), coffee - 6);
    EXPECT_EQ(paidmark(invoice).substr(0, 1), "0");
    EXPECT_NEAR(owed("C0003") - before, 299700, 0.005);

    // every coffee sold to the shop, the four brought back among them
    const std::string later = sale("C0002", "P0005", QByteArray::number(coffee - 6).constData());
    ASSERT_FALSE(later.empty()) << said();
    ASSERT_EQ(stock("P0005"), 0) << said();
    const std::string kept = stockrows(back) + "|" + journal(back);

    // the return cut to two would take two of the shop's coffees back out
    // of the lot: refused, naming the coffee, nothing changed
    w = returnwindow();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(s(w->docmodule()->documentid()), back) << said();
    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(w->docmodule()->header()->editing()) << said();
    ASSERT_TRUE(typecell(w->wgrid, 0, "returnqty", Q("2")));
    key(w, Qt::Key_Escape);
    messages.clear();
    barkey(w, Qt::Key_F3);
    EXPECT_FALSE(w->lastsaveok());
    EXPECT_TRUE(messages.join(u'\n').contains(Q("P0005"))) << said();
    EXPECT_EQ(stockrows(back) + "|" + journal(back), kept);
    EXPECT_EQ(value("select 0e0+returnqty from salesdetail where salesid='" + back + "'"), "4");
    EXPECT_EQ(stock("P0005"), 0);
    EXPECT_NEAR(owed("C0003") - before, 299700, 0.005);
    // the four typed again: saved, the same rows
    ASSERT_TRUE(w->docmodule()->header()->editing()) << said();
    ASSERT_TRUE(typecell(w->wgrid, 0, "returnqty", Q("4")));
    key(w, Qt::Key_Escape);
    ASSERT_NO_FATAL_FAILURE(save(w));
    EXPECT_EQ(stockrows(back) + "|" + journal(back), kept);
    EXPECT_EQ(stock("P0005"), 0);

    // and deleting it is refused the same way
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_EQ(value("select count(*) from sales where salesid='" + back + "'"), "1") << said();
    EXPECT_TRUE(messages.join(u'\n').contains(Q("P0005"))) << said();
    EXPECT_EQ(stockrows(back) + "|" + journal(back), kept);
    EXPECT_EQ(stock("P0005"), 0);
    EXPECT_NEAR(owed("C0003") - before, 299700, 0.005);

    // the other six back, in dollars: 18 (270,000) and 1.98 tax (29,700),
    // the 19.98 the invoice still owes (299,700, shown to the format's one
    // decimal), which settles it
    ASSERT_NO_FATAL_FAILURE(begin(w));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wcustomerid, "C0003");
    ASSERT_NO_FATAL_FAILURE(pickinvoice(w, invoice, true));
    open = w->winvoicebalance->text();
    EXPECT_NEAR(open.remove(u',').toDouble(), 19.98, 0.05) << s(w->winvoicebalance->text());
    EXPECT_EQ(lines(w->wgrid, "returnqty"), "P0005:6");
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string rest = s(w->docmodule()->documentid());
    booked(rest, "12.001:0:299700 13.001:150000:0 21.004:29700:0 41.003:270000:0 51.001:0:150000");
    EXPECT_EQ(value("select count(*) from salespayments where salesid='" + rest + "'"), "0");
    EXPECT_EQ(paidmark(invoice).substr(0, 1), "1");
    EXPECT_EQ(paidmark(invoice).substr(paidmark(invoice).rfind(':') + 1), rest);
    EXPECT_NEAR(owed("C0003") - before, 0, 0.005);
    EXPECT_EQ(stock("P0005"), 6);
}

// Fifteen bags of rice delivered to the shop, out of the opening lot at
// 60,000 (900,000, code 17, no journal), then invoiced from the delivery
// order at 70,000 a bag: 1,050,000 sold and 11 % tax 115,500, 1,165,500
// owed, the 900,000 cost out of stock once, under the invoice, the
// delivery order used and no longer open for editing. The invoice deleted: its rows and journal go, the
// delivery order is open again and holds its fifteen bags out of the lot;
// deleted in turn, the rice is all back.
TEST_F(ReturnAuditWalk, ADeliveryOrderInvoicedLeavesStockOnceAndComesBackWhenBothAreDeleted)
{
    exec("update product set minimum=0 where id='P0001'");
    exec("update productmanagement set minimum=0 where productid='P0001'");
    start();
    const double rice = stock("P0001");
    const double before = owed("C0002");
    auto *w = qobject_cast<tfrmpresalesfo *>(docwindow("sales|deliveryorder", "frmpresalesfo"));
    ASSERT_NE(w, nullptr) << said();
    ASSERT_NO_FATAL_FAILURE(begin(w));
    typetab(w, w->wdivision, "HO");
    if (w->wtransid->text().isEmpty())
        typetab(w, w->wtransid, "DO-AUDIT-2");
    typetab(w, w->wcustomerid, "C0002");
    firstline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, 0, "productid", Q("P0001"))) << said();
    ASSERT_TRUE(typecell(w->wgrid, 0, "salesqty", Q("15"))) << said();
    key(w, Qt::Key_Escape);
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string delivery = s(w->docmodule()->documentid());
    EXPECT_EQ(stockrows(delivery), "P0001:0:15:60000:I/IN-000001:17");
    EXPECT_EQ(journal(delivery), "");
    EXPECT_EQ(stock("P0001"), rice - 15);

    // invoiced: Return in the empty delivery-order box, the order picked
    auto *b = qobject_cast<tfrmsalestransfo *>(docwindow("sales|sales", "frmsalestransfo"));
    ASSERT_NE(b, nullptr) << said();
    ASSERT_NO_FATAL_FAILURE(begin(b));
    typetab(b, b->wdivision, "HO");
    typetab(b, b->wcustomerid, "C0002");
    auto picked = std::make_shared<bool>(false);
    pickfound(Q(delivery), picked);
    activate(b->wdoid);
    QTest::mouseClick(b->wdoid, Qt::LeftButton);
    QTest::keyClick(b->wdoid, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(*picked) << said();
    EXPECT_EQ(lines(b->wgrid, "salesqty"), "P0001:15") << said();
    ASSERT_TRUE(typecell(b->wgrid, 0, "price", Q("70000"))) << said();
    key(b, Qt::Key_Escape);
    answer = QMessageBox::Yes;
    ASSERT_NO_FATAL_FAILURE(save(b));
    const std::string invoice = s(b->docmodule()->documentid());
    booked(invoice, "12.001:1165500:0 13.001:0:900000 21.004:0:115500 41.001:0:1050000 51.001:900000:0");
    EXPECT_EQ(stockrows(invoice), "P0001:0:15:60000:I/IN-000001:3");
    EXPECT_EQ(stockrows(delivery), "");
    EXPECT_EQ(stock("P0001"), rice - 15);
    EXPECT_NEAR(owed("C0002") - before, 1165500, 0.005);
    EXPECT_EQ(value("select kind from deliveryorder where salesid='" + delivery + "'"), "1");

    // the used delivery order is not opened for editing
    w = qobject_cast<tfrmpresalesfo *>(docwindow("sales|deliveryorder", "frmpresalesfo"));
    ASSERT_NE(w, nullptr);
    barkey(w, Qt::Key_F9);
    QApplication::processEvents();
    ASSERT_EQ(s(w->docmodule()->documentid()), delivery) << said();
    messages.clear();
    barkey(w, Qt::Key_F2);
    EXPECT_FALSE(w->docmodule()->header()->editing()) << said();
    EXPECT_TRUE(messages.join(u'\n').contains(getstr(Q("str_documentused")))) << said();

    // the invoice deleted: the delivery order holds its bags out again
    b = qobject_cast<tfrmsalestransfo *>(docwindow("sales|sales", "frmsalestransfo"));
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(s(b->docmodule()->documentid()), invoice);
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(b, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_EQ(value("select count(*) from sales where salesid='" + invoice + "'"), "0") << said();
    EXPECT_EQ(stockrows(invoice), "");
    EXPECT_EQ(journal(invoice), "");
    EXPECT_NEAR(owed("C0002") - before, 0, 0.005);
    EXPECT_EQ(value("select kind from deliveryorder where salesid='" + delivery + "'"), "0");
    EXPECT_EQ(stockrows(delivery), "P0001:0:15:60000:I/IN-000001:17");
    EXPECT_EQ(stock("P0001"), rice - 15);

    // and the delivery order deleted: all the rice back
    w = qobject_cast<tfrmpresalesfo *>(docwindow("sales|deliveryorder", "frmpresalesfo"));
    ASSERT_NE(w, nullptr);
    barkey(w, Qt::Key_F9);
    QApplication::processEvents();
    ASSERT_EQ(s(w->docmodule()->documentid()), delivery) << said();
    messages.clear();
    barkey(w, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_EQ(value("select count(*) from deliveryorder where salesid='" + delivery + "'"), "0") << said();
    EXPECT_EQ(stockrows(delivery), "");
    EXPECT_EQ(stock("P0001"), rice);
}

// A clerk who may keep returns and delivery orders and delete his own, but
// not another user's: the owner's return asks a supervisor when he opens
// or deletes it, and the owner's delivery order when he deletes it;
// refused, each stays with its rows, nothing logged. His own return and
// delivery order he deletes without asking, and their goods go back.
TEST_F(ReturnAuditWalk, AClerkAsksBeforeTouchingAnotherUsersReturnOrDeliveryOrder)
{
    exec("update product set minimum=0 where id in ('P0001','P0005')");
    exec("update productmanagement set minimum=0 where productid='P0001'");
    start();
    const double coffee = stock("P0005"), rice = stock("P0001");
    const std::string invoice = sale("C0003", "P0005", "2");
    ASSERT_FALSE(invoice.empty()) << said();
    tfrmsalesreturnfo *r = returnwindow();
    ASSERT_NE(r, nullptr) << said();
    ASSERT_NO_FATAL_FAILURE(begin(r));
    typetab(r, r->wdivision, "HO");
    typetab(r, r->wcustomerid, "C0003");
    ASSERT_NO_FATAL_FAILURE(pickinvoice(r, invoice, true));
    ASSERT_TRUE(typecell(r->wgrid, 0, "returnqty", Q("1")));
    key(r, Qt::Key_Escape);
    ASSERT_NO_FATAL_FAILURE(save(r));
    const std::string theirs = s(r->docmodule()->documentid());
    auto *d = qobject_cast<tfrmpresalesfo *>(docwindow("sales|deliveryorder", "frmpresalesfo"));
    ASSERT_NE(d, nullptr) << said();
    ASSERT_NO_FATAL_FAILURE(begin(d));
    typetab(d, d->wdivision, "HO");
    typetab(d, d->wcustomerid, "C0002");
    firstline(d->wgrid);
    ASSERT_TRUE(typecell(d->wgrid, 0, "productid", Q("P0001"))) << said();
    ASSERT_TRUE(typecell(d->wgrid, 0, "salesqty", Q("3"))) << said();
    key(d, Qt::Key_Escape);
    ASSERT_NO_FATAL_FAILURE(save(d));
    const std::string theirdo = s(d->docmodule()->documentid());
    const std::string returned = stockrows(theirs) + "|" + journal(theirs), delivered = stockrows(theirdo);
    ASSERT_EQ(returned, "P0005:1:0:25000:I/IN-000001:4|12.001:0:35520 13.001:25000:0 21.004:3520:0 41.003:32000:0 "
                        "51.001:0:25000");
    ASSERT_EQ(delivered, "P0001:0:3:60000:I/IN-000001:17");
    const std::string returnlog = logs(11), deliverylog = logs(9);

    clerk = QStringLiteral("rtc") + QString::number(::getpid());
    const QString pw = QStringLiteral("goods 5"), yes = QStringLiteral("True"), no = QStringLiteral("False");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw,
                           {{Q("054001"), yes}, {Q("054002"), yes}, {Q("054003"), yes}, {Q("054004"), no},
                            {Q("054005"), yes}, {Q("054006"), no}, {Q("054007"), yes}, {Q("054013"), yes},
                            {Q("052001"), yes}, {Q("052002"), yes}, {Q("052003"), yes}, {Q("052004"), no},
                            {Q("052005"), yes}, {Q("052006"), no}, {Q("052007"), yes}, {Q("052013"), yes},
                            {Q("052014"), yes}});
    ASSERT_TRUE(relogin(clerk, pw)) << said();
    ASSERT_EQ(s(frmoptionsfo->wmysql.UserName), s(clerk));

    // the owner's return: neither opened nor deleted
    r = returnwindow();
    ASSERT_NE(r, nullptr) << said();
    ASSERT_EQ(s(r->docmodule()->documentid()), theirs) << said();
    refusenextrequest();
    messages.clear();
    barkey(r, Qt::Key_F2);
    EXPECT_TRUE(asked) << "no request for editing another user's return";
    EXPECT_FALSE(r->docmodule()->header()->editing()) << said();
    refusenextrequest();
    answer = QMessageBox::Yes;
    barkey(r, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_TRUE(asked) << "no request for deleting another user's return";
    EXPECT_EQ(value("select count(*) from sales where salesid='" + theirs + "'"), "1");
    EXPECT_EQ(stockrows(theirs) + "|" + journal(theirs), returned);
    EXPECT_EQ(logs(11), returnlog);

    // his own return of the other coffee: deleted without asking
    ASSERT_NO_FATAL_FAILURE(begin(r));
    typetab(r, r->wdivision, "HO");
    typetab(r, r->wcustomerid, "C0003");
    ASSERT_NO_FATAL_FAILURE(pickinvoice(r, invoice, true));
    EXPECT_EQ(lines(r->wgrid, "returnqty"), "P0005:1");
    ASSERT_NO_FATAL_FAILURE(save(r));
    const std::string mine = s(r->docmodule()->documentid());
    EXPECT_EQ(value("select usercreate from sales where salesid='" + mine + "'"), s(clerk));
    EXPECT_EQ(stock("P0005"), coffee);
    refusenextrequest();
    answer = QMessageBox::Yes;
    barkey(r, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_FALSE(asked) << "asked for the clerk's own return";
    EXPECT_EQ(value("select count(*) from sales where salesid='" + mine + "'"), "0") << said();
    EXPECT_EQ(stockrows(mine), "");
    EXPECT_EQ(stock("P0005"), coffee - 1);

    // the owner's delivery order: not deleted; his own is
    d = qobject_cast<tfrmpresalesfo *>(docwindow("sales|deliveryorder", "frmpresalesfo"));
    ASSERT_NE(d, nullptr) << said();
    ASSERT_EQ(s(d->docmodule()->documentid()), theirdo) << said();
    refusenextrequest();
    answer = QMessageBox::Yes;
    barkey(d, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_TRUE(asked) << "no request for deleting another user's delivery order";
    EXPECT_EQ(value("select count(*) from deliveryorder where salesid='" + theirdo + "'"), "1");
    EXPECT_EQ(stockrows(theirdo), delivered);
    EXPECT_EQ(logs(9), deliverylog);
    ASSERT_NO_FATAL_FAILURE(begin(d));
    typetab(d, d->wdivision, "HO");
    typetab(d, d->wcustomerid, "C0002");
    firstline(d->wgrid);
    ASSERT_TRUE(typecell(d->wgrid, 0, "productid", Q("P0001"))) << said();
    ASSERT_TRUE(typecell(d->wgrid, 0, "salesqty", Q("2"))) << said();
    key(d, Qt::Key_Escape);
    ASSERT_NO_FATAL_FAILURE(save(d));
    const std::string mydo = s(d->docmodule()->documentid());
    EXPECT_EQ(stockrows(mydo), "P0001:0:2:60000:I/IN-000001:17");
    EXPECT_EQ(stock("P0001"), rice - 5);
    refusenextrequest();
    answer = QMessageBox::Yes;
    barkey(d, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_FALSE(asked) << "asked for the clerk's own delivery order";
    EXPECT_EQ(value("select count(*) from deliveryorder where salesid='" + mydo + "'"), "0") << said();
    EXPECT_EQ(stock("P0001"), rice - 3);
}

// A return's and a delivery order's number, each from its own counter: drawn
// as the division is chosen, given back when another division is chosen
// instead (the other's drawn), and given back when the new document is
// cancelled; the counters end where they began.
TEST_F(ReturnAuditWalk, ANumberDrawnForOneDivisionGoesBackWhenAnotherIsChosenOrTheDocumentIsCancelled)
{
    struct tcase {
        const char *menu, *window, *counter, *ho, *br;
    };
    const tcase cases[] = {
        {"sales|salesreturn", "frmsalesreturnfo", "salesreturnidno", "I/SR-000001", "B/SR-000001"},
        {"sales|deliveryorder", "frmpresalesfo", "deliveryorderidno", "I/DO-000001", "B/DO-000001"},
    };
    start();
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.menu);
        const auto counters = [&] {
            return value(std::string("select group_concat(concat(id,':',") + c.counter +
                         ") order by id) from division where id in ('BR','HO')");
        };
        ASSERT_EQ(counters(), "BR:0,HO:0");
        tdocframefo *w = docwindow(c.menu, c.window);
        ASSERT_NE(w, nullptr) << said();
        ASSERT_NO_FATAL_FAILURE(begin(w));
        auto *division = w->findChild<QComboBox *>(Q("wdivision"));
        auto *number = w->findChild<QLineEdit *>(Q("wtransid"));
        ASSERT_NE(division, nullptr);
        ASSERT_NE(number, nullptr);
        kit::Field *f = w->docmodule()->header()->fieldByName(Q("division"));
        // the list walked by arrow keys to the division, then left by Tab
        const auto choose = [&](const char *id) {
            activate(division);
            division->setFocus();
            for (int i = 0; i < division->count() && f->asString() != Q(id); ++i)
                key(w, Qt::Key_Down);
            for (int i = 0; i < division->count() && f->asString() != Q(id); ++i)
                key(w, Qt::Key_Up);
            key(w, Qt::Key_Tab);
            EXPECT_EQ(s(f->asString()), id);
        };
        // (the new document comes with the user's division: another one
        // first, so that choosing it is a choice)
        choose("BR");
        choose("HO");
        EXPECT_EQ(s(number->text()), c.ho) << said();
        EXPECT_EQ(counters(), "BR:0,HO:1");
        choose("BR");
        EXPECT_EQ(s(number->text()), c.br) << said();
        EXPECT_EQ(counters(), "BR:1,HO:0");
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F4);
        EXPECT_FALSE(w->docmodule()->header()->editing()) << said();
        EXPECT_EQ(counters(), "BR:0,HO:0");
    }
}

// Ten coffees sold to the hotel with 10 % off the invoice: 320,000 less
// 32,000 and 11 % tax on the goods, 35,200: 323,200 owed. Four brought back
// take their 10 % with them: 128,000 less 12,800 and 14,080 tax, 129,280 off
// what is owed; the other six likewise 192,000 less 19,200 and 21,120 tax,
// 193,920, which settles the invoice and leaves the hotel owing nothing of
// it. Each return's discount goes back to the customer's discount account,
// and follows its lines when the return is opened again and cut.
TEST_F(ReturnAuditWalk, APercentOffTheInvoiceGoesBackWithEachPartReturned)
{
    exec("update product set minimum=0 where id='P0005'");
    start();
    const double before = owed("C0003");
    auto *b = qobject_cast<tfrmsalestransfo *>(docwindow("sales|sales", "frmsalestransfo"));
    ASSERT_NE(b, nullptr) << said();
    ASSERT_NO_FATAL_FAILURE(begin(b));
    typetab(b, b->wdivision, "HO");
    typetab(b, b->wcustomerid, "C0003");
    firstline(b->wgrid);
    ASSERT_TRUE(typecell(b->wgrid, 0, "productid", Q("P0005"))) << said();
    ASSERT_TRUE(typecell(b->wgrid, 0, "salesqty", Q("10")));
    key(b, Qt::Key_Escape);
    typetab(b, b->wpercentdisc2, "10");
    ASSERT_NO_FATAL_FAILURE(save(b));
    const std::string invoice = s(b->docmodule()->documentid());
    booked(invoice, "12.001:323200:0 13.001:0:250000 21.004:0:35200 41.001:0:320000 41.002:32000:0 51.001:250000:0");

    tfrmsalesreturnfo *w = returnwindow();
    ASSERT_NE(w, nullptr) << said();
    ASSERT_NO_FATAL_FAILURE(begin(w));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wcustomerid, "C0003");
    ASSERT_NO_FATAL_FAILURE(pickinvoice(w, invoice, true));
    EXPECT_EQ(s(w->winvoicebalance->text()), "323,200.0") << said();
    ASSERT_TRUE(typecell(w->wgrid, 0, "returnqty", Q("4")));
    key(w, Qt::Key_Escape);
    activate(w);
    key(w, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(s(w->wvaluedisc2->text()), "12,800.0") << said();
    EXPECT_EQ(s(w->wsalesnet->text()), "129,280.0");
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string first = s(w->docmodule()->documentid());
    booked(first, "12.001:0:129280 13.001:100000:0 21.004:14080:0 41.002:0:12800 41.003:128000:0 51.001:0:100000");
    EXPECT_NEAR(owed("C0003") - before, 193920, 0.005);

    ASSERT_NO_FATAL_FAILURE(begin(w));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wcustomerid, "C0003");
    ASSERT_NO_FATAL_FAILURE(pickinvoice(w, invoice, true));
    EXPECT_EQ(lines(w->wgrid, "returnqty"), "P0005:6");
    EXPECT_EQ(s(w->winvoicebalance->text()), "193,920.0") << said();
    activate(w);
    key(w, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(s(w->wvaluedisc2->text()), "19,200.0") << said();
    EXPECT_EQ(s(w->wsalesnet->text()), "193,920.0");
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string second = s(w->docmodule()->documentid());
    booked(second, "12.001:0:193920 13.001:150000:0 21.004:21120:0 41.002:0:19200 41.003:192000:0 51.001:0:150000");
    EXPECT_NEAR(owed("C0003") - before, 0, 0.005);
    EXPECT_EQ(paidmark(invoice).substr(0, 1), "1");

    // the first opened again and cut to three: its discount follows, 9,600
    // of 96,000, with 10,560 tax 96,960; the invoice is left owing 32,320
    // and is open again
    barkey(w, Qt::Key_F9);
    QApplication::processEvents();
    barkey(w, Qt::Key_PageUp, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(s(w->docmodule()->documentid()), first) << said();
    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(w->docmodule()->header()->editing()) << said();
    ASSERT_TRUE(typecell(w->wgrid, 0, "returnqty", Q("3")));
    key(w, Qt::Key_Escape);
    activate(w);
    key(w, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(s(w->wvaluedisc2->text()), "9,600.0") << said();
    EXPECT_EQ(s(w->wsalesnet->text()), "96,960.0");
    ASSERT_NO_FATAL_FAILURE(save(w));
    booked(first, "12.001:0:96960 13.001:75000:0 21.004:10560:0 41.002:0:9600 41.003:96000:0 51.001:0:75000");
    EXPECT_NEAR(owed("C0003") - before, 32320, 0.005);
    EXPECT_EQ(paidmark(invoice).substr(0, 1), "0");
}

} // namespace

namespace {

// A dollar return's rate boxes: a rate below zero, which would turn the
// prices of the lines and the customer's limit negative, is refused with
// its own message and the box keeps its rate; a rate of 0 is a rate (the
// amounts as they stand) and is taken without a word.
TEST_F(ReturnAuditWalk, ADollarReturnRefusesARateBelowZeroAndKeepsItsRates)
{
    start();
    tfrmsalesreturnfo *w = returnwindow();
    ASSERT_NE(w, nullptr) << said();
    ASSERT_NO_FATAL_FAILURE(begin(w));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wcustomerid, "C0003");
    currency(w, "USD");
    kit::DataSet *h = w->docmodule()->header();
    ASSERT_TRUE(w->wrateused->isVisible() && w->wratedefault->isVisible());
    const QString negative = getstr(Q("str_ratenegative"));
    EXPECT_FALSE(negative.isEmpty() || negative == Q("str_ratenegative"));
    struct ttry {
        QLineEdit *box;
        const char *field, *typed;
        double kept;
        bool refused;
    };
    const ttry tries[] = {
        {w->wrateused, "rateused", "-2", 1, true},
        {w->wratedefault, "ratedefault", "-15500", 15500, true},
        {w->wrateused, "rateused", "-0.5", 1, true},
        {w->wratedefault, "ratedefault", "0", 0, false},
    };
    for (const ttry &t : tries) {
        SCOPED_TRACE(std::string(t.field) + " typed " + t.typed);
        messages.clear();
        type(t.box, Q(t.typed));
        key(w, Qt::Key_Tab);
        EXPECT_EQ(messages, t.refused ? QStringList{negative} : QStringList{}) << said();
        EXPECT_DOUBLE_EQ(h->fieldByName(Q(t.field))->asFloat(), t.kept);
        EXPECT_DOUBLE_EQ(t.box->text().remove(u',').toDouble(), t.kept) << s(t.box->text());
    }
    EXPECT_DOUBLE_EQ(h->fieldByName(Q("rateused"))->asFloat(), 1);
}

} // namespace
