// Purchase returns through the program, as a clerk works them from the main
// menu by keys and clicks, each amount worked out by hand: coffee bought on
// credit, most of it sold, what is left of the invoice's lot sent back
// against the invoice chosen in its finder, the return edited to a lower
// credit from the supplier and deleted; coffee sent back without an
// invoice; a requisition ordered from and closed by its order.
#include "app/langtexts.h"
#include "dataentry/frmfinddocument.h"
#include "dataentry/frmreqauhority.h"
#include "dataentry/paymentref.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "purchasing/frmprepurchase.h"
#include "purchasing/frmpurchase.h"
#include "sales/frmsalestrans.h"
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>

#include <cstring>
#include <iostream>
#include <tuple>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }
QString Q(const std::string &t) { return QString::fromStdString(t); }

class PurchaseReturnWalk : public ztest::ProgramWalk {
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
    // What a lot still holds in HO.
    double lot(const std::string &reference, const char *product)
    {
        return std::stod(value("select 0e0+ifnull(sum(invin-invout),0) from inventory where division='HO' and "
                               "reference='" + reference + "' and productid='" + product + "'"));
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
    tfrmpurchasefo *purchasewindow(const char *path, const char *name)
    {
        return qobject_cast<tfrmpurchasefo *>(docwindow(path, name));
    }
    // A purchase of HO from the food supplier of one line on credit, saved;
    // its number.
    std::string purchase(const char *product, const char *qty, const char *price)
    {
        tfrmpurchasefo *w = purchasewindow("purchase|purchase", "frmpurchasefo");
        EXPECT_NE(w, nullptr) << said();
        if (!w)
            return {};
        begin(w);
        typetab(w, w->wdivision, "HO");
        typetab(w, w->wsupplierid, "V0001");
        newline(w->wgrid);
        kit::DataSet *l = w->module().sqlpurchasedetail;
        EXPECT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q(product))) << said();
        EXPECT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "purchaseqty", Q(qty)));
        EXPECT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "price", Q(price)));
        key(w, Qt::Key_Escape);
        save(w);
        return s(w->docmodule()->documentid());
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
    // The invoice chosen in the finder the reference box's button shows:
    // its number typed into the search box, its row clicked, the fill-in
    // switch set by Space as asked, OK.
    void pickinvoice(tfrmpurchasefo *w, const std::string &invoice, bool fill)
    {
        bool seen = false, picked = false;
        QObject looking;
        onmodal([&](QWidget &modal) {
            auto *f = qobject_cast<tfrmfinddocumentfo *>(&modal);
            if (!f || !f->isVisible())
                return false;
            seen = true;
            activate(f);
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
        QTest::mouseClick(w->btnpurchaseidref, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_TRUE(seen) << "no purchase finder";
        ASSERT_TRUE(picked) << invoice << " not listed";
        EXPECT_EQ(s(w->wpurchaseidref->text()), invoice);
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
    std::string paidmark(const std::string &invoice)
    {
        return value("select concat(paidinfull,':',ifnull(paidinfulldate,'null'),':',ifnull(paidinfullref,'')) from "
                     "purchase where purchaseid='" + invoice + "'");
    }
};

// Ten coffees bought at 24,000 with 11 % tax: 266,400 owed, a lot of ten at
// 24,000. The fifty of the opening lot and six of the ten sold: the lot
// holds four. The invoice chosen in the finder with its lines offers four
// (ten bought, four held); six typed are held to the four. Saved: four out
// of the invoice's lot at 24,000 (96,000 off the stock), 10,560 tax back,
// 106,560 off what is owed. Edited to three at the 22,000 the supplier
// credits: 66,000 and 7,260 tax, 73,260 off what is owed, the three cost
// 72,000: 6,000 lost on the payable's gain-or-loss account. A second
// return is offered the one coffee left, against the 193,140 still owed.
// Deleted, the lot holds its four again.
TEST_F(PurchaseReturnWalk, WhatIsLeftOfTheInvoicesLotGoesBackEditedToALowerCreditAndDeleted)
{
    exec("update product set minimum=0 where id='P0005'");
    exec("update productmanagement set minimum=0 where productid='P0005'");
    start();
    const std::string invoice = purchase("P0005", "10", "24000");
    ASSERT_FALSE(HasFailure());
    booked(invoice, "13.001:240000:0 21.002:0:266400 21.004:26400:0");
    EXPECT_EQ(stockrows(invoice), "P0005:10:0:24000:" + invoice + ":1");
    ASSERT_FALSE(sale("C0002", "P0005", "56").empty()) << said();
    EXPECT_EQ(lot(invoice, "P0005"), 4);
    // the supplier's time has run out since: the goods still go back to him
    exec("update supplier set activeuntil=now()-interval 1 day where id='V0001'");

    tfrmpurchasefo *w = purchasewindow("purchase|purchasereturn", "frmpurchasereturnfo");
    ASSERT_NE(w, nullptr) << said();
    kit::DataSet *l = w->module().sqlpurchasedetail;
    ASSERT_NO_FATAL_FAILURE(begin(w));
    // a new return's lines stay shut until its invoice is taken
    EXPECT_FALSE(w->wgrid->editable());
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wsupplierid, "V0001");
    ASSERT_TRUE(w->wperinvoice->isChecked());
    ASSERT_NO_FATAL_FAILURE(pickinvoice(w, invoice, true));
    EXPECT_TRUE(w->wgrid->editable());
    EXPECT_EQ(s(w->winvoicebalance->text()), "266,400.0") << said();
    EXPECT_EQ(lines(w->wgrid, "returnqty"), "P0005:4") << said();
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("price"))->asFloat(), 24000);
    ASSERT_TRUE(typecell(w->wgrid, 0, "returnqty", Q("6")));
    key(w, Qt::Key_Escape);
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("returnqty"))->asFloat(), 4) << "held to what the lot holds";
    typetab(w, w->wmemo, "-"); // the rows to say what they are
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string id = s(w->docmodule()->documentid());
    booked(id, "13.001:0:96000 21.002:106560:0 21.004:0:10560");
    EXPECT_EQ(stockrows(id), "P0005:0:4:24000:" + invoice + ":2");
    EXPECT_EQ(value("select concat(kind,':',purchaseidref,':',supplierid,':',division) from purchase where "
                    "purchaseid='" + id + "'"),
              "1:" + invoice + ":V0001:HO");
    EXPECT_EQ(value("select concat(0e0+returnqty,':',0e0+purchaseqty,':',0e0+returntax,':',0e0+netamount,':',"
                    "purchaseidref) from purchasedetail where purchaseid='" + id + "'"),
              "4:0:10560:106560:" + invoice);
    EXPECT_EQ(lot(invoice, "P0005"), 0);
    EXPECT_EQ(paidmark(invoice).substr(0, 1), "0");
    // the memo "-": the rows say what they are, made by the clerk
    const std::string memo = s(getstr(Q("str_purchasereturn"))) + ": PT Sumber Pangan|" + s(user) + "|";
    EXPECT_EQ(value("select group_concat(distinct concat(memo,'|',usercreate,'|',useredit)) from journaltrans where "
                    "jtid='" + id + "'"),
              memo);
    EXPECT_EQ(value("select group_concat(distinct concat(memo,'|',usercreate,'|',useredit)) from inventory where "
                    "transid='" + id + "'"),
              memo);

    // edited: three at 22,000
    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(w->docmodule()->header()->editing()) << said();
    ASSERT_TRUE(typecell(w->wgrid, 0, "returnqty", Q("3")));
    ASSERT_TRUE(typecell(w->wgrid, 0, "price", Q("22000")));
    key(w, Qt::Key_Escape);
    EXPECT_NEAR(l->fieldByName(Q("netamount"))->asFloat(), 73260, 0.005) << said();
    ASSERT_NO_FATAL_FAILURE(save(w));
    booked(id, "13.001:0:72000 21.002:73260:0 21.004:0:7260 42.004:6000:0");
    EXPECT_EQ(stockrows(id), "P0005:0:3:24000:" + invoice + ":2");
    EXPECT_EQ(lot(invoice, "P0005"), 1);
    EXPECT_EQ(value("select group_concat(distinct concat(usercreate,'|',useredit)) from journaltrans where jtid='" +
                    id + "'"),
              s(user) + "|" + s(user));
    EXPECT_EQ(value("select count(*) from logtransactions where summary like 'EDIT TRANSACTION => ID:" + id +
                    "; SUPPLIER:V0001; RETURNED ID:" + invoice + "; TOTAL:%'"),
              "1");

    // a second return: the one coffee left, against what is still owed
    ASSERT_NO_FATAL_FAILURE(begin(w));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wsupplierid, "V0001");
    ASSERT_NO_FATAL_FAILURE(pickinvoice(w, invoice, true));
    EXPECT_EQ(s(w->winvoicebalance->text()), "193,140.0") << said();
    EXPECT_EQ(lines(w->wgrid, "returnqty"), "P0005:1") << said();
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F4);
    ASSERT_FALSE(w->docmodule()->header()->editing()) << said();

    // deleted: its rows go, the lot holds its four again
    ASSERT_EQ(s(w->docmodule()->documentid()), id) << said();
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_EQ(value("select count(*) from purchase where purchaseid='" + id + "'"), "0") << said();
    EXPECT_EQ(value("select count(*) from purchasedetail where purchaseid='" + id + "'"), "0");
    EXPECT_EQ(stockrows(id), "");
    EXPECT_EQ(journal(id), "");
    EXPECT_EQ(lot(invoice, "P0005"), 4);
}

// Without an invoice: the opening lot sold out, two coffees typed at the
// 20,000 the supplier credits come out of the oldest lot that holds any,
// the invoice's at 24,000: 48,000 off the stock against 40,000 and 4,400
// tax credited, 8,000 lost. The return references itself, and as no
// invoice owes anything the 44,400 is refunded in cash.
TEST_F(PurchaseReturnWalk, WithoutAnInvoiceTheOldestLotThatHoldsAnyGoesBack)
{
    exec("update product set minimum=0 where id='P0005'");
    exec("update productmanagement set minimum=0 where productid='P0005'");
    start();
    const std::string invoice = purchase("P0005", "10", "24000");
    ASSERT_FALSE(invoice.empty()) << said();
    ASSERT_FALSE(sale("C0002", "P0005", "56").empty()) << said();

    tfrmpurchasefo *w = purchasewindow("purchase|purchasereturn", "frmpurchasereturnfo");
    ASSERT_NE(w, nullptr) << said();
    kit::DataSet *l = w->module().sqlpurchasedetail;
    ASSERT_NO_FATAL_FAILURE(begin(w));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wsupplierid, "V0001");
    activate(w->wperinvoice);
    w->wperinvoice->setFocus();
    QTest::keyClick(w->wperinvoice, Qt::Key_Space);
    QApplication::processEvents();
    ASSERT_FALSE(w->wperinvoice->isChecked());
    EXPECT_TRUE(w->wgrid->editable());
    newline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("P0005"))) << said();
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "returnqty", Q("9")));
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("returnqty"))->asFloat(), 4) << "held to the stock there is";
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "returnqty", Q("2")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "price", Q("20000")));
    key(w, Qt::Key_Escape);
    // no invoice owes anything: the 44,400 is paid back, the refund put on
    // a payment line by the first save
    messages.clear();
    barkey(w, Qt::Key_F3);
    EXPECT_FALSE(w->lastsaveok());
    EXPECT_TRUE(messages.contains(getstr(Q("str_paidreturn")))) << said();
    kit::DataSet *pay = w->module().sqlpaymentdetail;
    ASSERT_EQ(pay->recordCount(), 1) << said();
    EXPECT_DOUBLE_EQ(pay->fieldByName(Q("credit"))->asFloat(), 44400);
    EXPECT_EQ(w->wpages->currentWidget(), w->wpaytab);
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string id = s(w->docmodule()->documentid());
    booked(id, "11.001:44400:0 13.001:0:48000 21.004:0:4400 42.004:8000:0");
    EXPECT_EQ(value("select concat(0e0+credit,':',accepted,':',purchaseidref) from purchasepayments where "
                    "purchaseid='" + id + "'"),
              "44400:1:" + id);
    EXPECT_EQ(stockrows(id), "P0005:0:2:24000:" + invoice + ":2");
    EXPECT_EQ(value("select purchaseidref from purchase where purchaseid='" + id + "'"), id);
    EXPECT_EQ(value("select group_concat(distinct purchaseidref) from purchasedetail where purchaseid='" + id + "'"),
              id);
    EXPECT_EQ(paidmark(invoice).substr(0, 1), "0");
    EXPECT_EQ(lot(invoice, "P0005"), 2);
}

// Tea kept by serial number, sent back without an invoice: lot B (expiring
// in January) holds 2, lot A (March) 1, lot C (December) is used up. The
// product typed puts B in the serial cell, the earliest that holds any; 5
// typed become its 2. A typed over it holds the 2 to A's 1, and 2 typed
// again stay 1. C, in no list, leaves nothing to send back: the quantity
// goes to 0, and 1 typed is told it cannot be nothing and stays 0.
TEST_F(PurchaseReturnWalk, AReturnBySerialNumberIsHeldToWhatThatSerialNumberStillHolds)
{
    exec("update company set usesnproduct=1");
    exec("insert into product (id,name,productgroup,category,groupunit,defunit,costprice,isactive,taxtype) values "
         "('TEA9','Green tea','FOOD',0,'PCS','PCS',7000,1,0)");
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,expireddate,"
         "invin,invout,invvalue,reference,datereference,transtype) values "
         "('TEAIN',now()-interval 3 day,'HO','WH','V0001','TEA9','B','2027-01-15',2,0,7000,'TEAIN','2026010100000011',1),"
         "('TEAIN',now()-interval 3 day,'HO','WH','V0001','TEA9','A','2027-03-15',1,0,7000,'TEAIN','2026010100000011',1),"
         "('TEAIN',now()-interval 3 day,'HO','WH','V0001','TEA9','C','2026-12-15',1,0,7000,'TEAIN','2026010100000011',1),"
         "('TEAOUT',now()-interval 2 day,'HO','WH','V0001','TEA9','C','2026-12-15',0,1,7000,'TEAIN','2026010100000011',2)");
    start();
    tfrmpurchasefo *w = purchasewindow("purchase|purchasereturn", "frmpurchasereturnfo");
    ASSERT_NE(w, nullptr) << said();
    kit::DataSet *l = w->module().sqlpurchasedetail;
    kit::Field *qty = l->fieldByName(Q("returnqty"));
    ASSERT_NO_FATAL_FAILURE(begin(w));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wsupplierid, "V0001");
    activate(w->wperinvoice);
    w->wperinvoice->setFocus();
    QTest::keyClick(w->wperinvoice, Qt::Key_Space);
    QApplication::processEvents();
    ASSERT_FALSE(w->wperinvoice->isChecked());
    newline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("TEA9"))) << said();
    EXPECT_EQ(s(l->fieldByName(Q("snproduct"))->asString()), "B");
    messages.clear();
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "returnqty", Q("5")));
    EXPECT_DOUBLE_EQ(qty->asFloat(), 2);
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "snproduct", Q("A")));
    EXPECT_DOUBLE_EQ(qty->asFloat(), 1) << "held to A's balance as the serial number is entered";
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "returnqty", Q("2")));
    EXPECT_DOUBLE_EQ(qty->asFloat(), 1);
    EXPECT_TRUE(messages.isEmpty()) << said();
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "snproduct", Q("C")));
    EXPECT_DOUBLE_EQ(qty->asFloat(), 0);
    EXPECT_TRUE(messages.isEmpty()) << said();
    typecell(w->wgrid, l->currentDisplayRow(), "returnqty", Q("1"));
    EXPECT_DOUBLE_EQ(qty->asFloat(), 0);
    EXPECT_EQ(messages, QStringList{getstr(Q("str_notzero"))}) << said();
    key(w, Qt::Key_Escape);
}

// Without an invoice the return walks the lots oldest first: ten coffees
// bought at 24,000 after the opening lot of fifty at 25,000, forty-five
// sold, so the opening lot holds five and the invoice's ten. Eight sent back
// at the 23,000 the supplier credits: five out of the opening lot and three
// out of the invoice's, the older first, 5 x 25,000 + 3 x 24,000 = 197,000
// off the stock; the supplier credits 184,000 and 11 % tax, 20,240; the
// 13,000 the goods cost above the credit is lost on the payable's gain or
// loss account; no invoice owes anything, so the 204,240 is paid back.
TEST_F(PurchaseReturnWalk, WithoutAnInvoiceTheLotsGoBackOldestFirstEachAtItsOwnCost)
{
    exec("update product set minimum=0 where id='P0005'");
    exec("update productmanagement set minimum=0 where productid='P0005'");
    start();
    const std::string invoice = purchase("P0005", "10", "24000");
    ASSERT_FALSE(invoice.empty()) << said();
    ASSERT_FALSE(sale("C0002", "P0005", "45").empty()) << said();
    ASSERT_EQ(lot("I/IN-000001", "P0005"), 5);
    ASSERT_EQ(lot(invoice, "P0005"), 10);

    tfrmpurchasefo *w = purchasewindow("purchase|purchasereturn", "frmpurchasereturnfo");
    ASSERT_NE(w, nullptr) << said();
    kit::DataSet *l = w->module().sqlpurchasedetail;
    ASSERT_NO_FATAL_FAILURE(begin(w));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wsupplierid, "V0001");
    activate(w->wperinvoice);
    w->wperinvoice->setFocus();
    QTest::keyClick(w->wperinvoice, Qt::Key_Space);
    QApplication::processEvents();
    ASSERT_FALSE(w->wperinvoice->isChecked());
    newline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("P0005"))) << said();
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "returnqty", Q("8")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "price", Q("23000")));
    key(w, Qt::Key_Escape);
    messages.clear();
    barkey(w, Qt::Key_F3);
    EXPECT_FALSE(w->lastsaveok());
    EXPECT_TRUE(messages.contains(getstr(Q("str_paidreturn")))) << said();
    kit::DataSet *pay = w->module().sqlpaymentdetail;
    ASSERT_EQ(pay->recordCount(), 1) << said();
    EXPECT_DOUBLE_EQ(pay->fieldByName(Q("credit"))->asFloat(), 204240);
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string id = s(w->docmodule()->documentid());
    EXPECT_EQ(stockrows(id), "P0005:0:5:25000:I/IN-000001:2 P0005:0:3:24000:" + invoice + ":2");
    booked(id, "11.001:204240:0 13.001:0:197000 21.004:0:20240 42.004:13000:0");
    EXPECT_EQ(value("select concat(0e0+returnqty,':',0e0+returntax,':',0e0+netamount) from purchasedetail where "
                    "purchaseid='" + id + "'"),
              "8:20240:204240");
    EXPECT_EQ(lot("I/IN-000001", "P0005"), 0);
    EXPECT_EQ(lot(invoice, "P0005"), 7);
    // one journal line an account, each dated and placed as the return
    EXPECT_EQ(value("select concat(count(*),':',count(distinct accountid),':',group_concat(distinct division),':',"
                    "count(distinct jtdate)) from journaltrans where jtid='" + id + "'"),
              "4:4:HO:1");
    EXPECT_EQ(value("select count(*) from journaltrans j join purchase p on p.purchaseid=j.jtid where j.jtid='" + id +
                    "' and j.jtdate=timestamp(p.purchasedate,p.purchasetime)"),
              "4");

    // a single coffee back against the invoice: out of its lot at 24,000,
    // 2,640 tax, 26,640 off what is owed
    ASSERT_NO_FATAL_FAILURE(begin(w));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wsupplierid, "V0001");
    if (!w->wperinvoice->isChecked()) {
        activate(w->wperinvoice);
        w->wperinvoice->setFocus();
        QTest::keyClick(w->wperinvoice, Qt::Key_Space);
        QApplication::processEvents();
    }
    ASSERT_TRUE(w->wperinvoice->isChecked());
    ASSERT_NO_FATAL_FAILURE(pickinvoice(w, invoice, true));
    EXPECT_EQ(lines(w->wgrid, "returnqty"), "P0005:7") << said();
    ASSERT_TRUE(typecell(w->wgrid, 0, "returnqty", Q("1")));
    key(w, Qt::Key_Escape);
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string one = s(w->docmodule()->documentid());
    EXPECT_EQ(stockrows(one), "P0005:0:1:24000:" + invoice + ":2");
    booked(one, "13.001:0:24000 21.002:26640:0 21.004:0:2640");
    EXPECT_EQ(lot(invoice, "P0005"), 6);
}

// A purchase on every page sent back against its invoice, as the finder's
// fill-in takes it over. Bought: two boxes of rice at 720,000 a box
// (twelve bags of 60,000) with 11 % tax, 1,440,000 and 158,400; 40,000
// off the whole; two coffees given free at 25,000 with their 5,500 tax;
// 30,000 of freight; 5 points; bought by E001, delivered; nothing paid:
// 1,593,900 owed. The opening hundred bags and six of the invoice's sold,
// its lot holds 18 bags. Taken over: the invoice's purchaser, discount and
// shipment; one and a half boxes (the 18 bags, in the line's unit), the two
// coffees with their tax, the freight and the points. The discount is the
// invoice's percent (40,000 of 1,440,000) of the goods going back: 30,000
// of 1,080,000. The return comes to 1,080,000 + 118,800 - 30,000 + 30,000
// + 5,500 = 1,204,300, of which 194,300 is refunded by a giro not yet
// cleared. Journal: 13.001 credited 18 x 60,000 + 50,000 = 1,130,000;
// 21.004 118,800 + 5,500 = 124,300; 53.002 30,000; debited the reward
// 42.003 50,000, the discount 42.002 30,000 and the payable 21.002
// 1,010,000 + 194,300 = 1,204,300. Stock: 18
// bags out of the invoice's lot at 60,000 (goods), two coffees out of its
// free lot at 25,000 (reward goods). The giro row holds the 194,300; the
// invoice, owed 1,593,900, is not settled.
TEST_F(PurchaseReturnWalk, AReturnOfAPurchaseOnEveryPageTakesEachPartBackAndRefundsByAGiro)
{
    exec("update product set minimum=0 where id in ('P0001','P0005')");
    exec("update productmanagement set minimum=0 where productid in ('P0001','P0005')");
    start();
    tfrmpurchasefo *p = purchasewindow("purchase|purchase", "frmpurchasefo");
    ASSERT_NE(p, nullptr) << said();
    ASSERT_NO_FATAL_FAILURE(begin(p));
    typetab(p, p->wdivision, "HO");
    typetab(p, p->wsupplierid, "V0001");
    typetab(p, p->wpurchaserid, "E001");
    // delivered: stepped to in the shipment list by Down
    kit::Field *ship = p->module().sqlpurchase->fieldByName(Q("shipment"));
    activate(p->wshipment);
    p->wshipment->setFocus();
    for (int i = 0; i < p->wshipment->count() && (ship->isNull() || ship->asInteger() != 1); ++i)
        QTest::keyClick(p->wshipment, Qt::Key_Down);
    ASSERT_EQ(ship->asInteger(), 1);
    newline(p->wgrid);
    kit::DataSet *pl = p->module().sqlpurchasedetail;
    ASSERT_TRUE(typecell(p->wgrid, pl->currentDisplayRow(), "productid", Q("P0001"))) << said();
    ASSERT_TRUE(typecell(p->wgrid, pl->currentDisplayRow(), "unit", Q("BOX"))) << said();
    ASSERT_TRUE(typecell(p->wgrid, pl->currentDisplayRow(), "purchaseqty", Q("2")));
    ASSERT_TRUE(typecell(p->wgrid, pl->currentDisplayRow(), "price", Q("720000")));
    key(p, Qt::Key_Escape);
    typetab(p, p->wvaluedisc2, "40000");
    activate(p);
    key(p, Qt::Key_2, Qt::ControlModifier);
    ASSERT_EQ(p->wpages->currentWidget(), p->wgridreward);
    kit::DataSet *pr = p->module().sqlRewardDetail;
    if (pr->recordCount() == 0)
        firstline(p->wgridreward);
    ASSERT_TRUE(typecell(p->wgridreward, pr->currentDisplayRow(), "productid", Q("P0005"))) << said();
    ASSERT_TRUE(typecell(p->wgridreward, pr->currentDisplayRow(), "purchaseqty", Q("2")));
    ASSERT_TRUE(typecell(p->wgridreward, pr->currentDisplayRow(), "price", Q("25000")));
    key(p, Qt::Key_Escape);
    type(p->wpurchasepoint, Q("5"));
    key(p, Qt::Key_Return);
    activate(p);
    key(p, Qt::Key_3, Qt::ControlModifier);
    ASSERT_EQ(p->wpages->currentWidget(), p->wgridexpenses);
    kit::DataSet *pe = p->module().sqlexpensesdetail;
    if (pe->recordCount() == 0)
        firstline(p->wgridexpenses);
    ASSERT_TRUE(typecell(p->wgridexpenses, 0, "purchaseexpid", Q("1")));
    ASSERT_TRUE(typecell(p->wgridexpenses, pe->currentDisplayRow(), "debit", Q("30000")));
    key(p, Qt::Key_Escape);
    ASSERT_NO_FATAL_FAILURE(save(p));
    const std::string invoice = s(p->docmodule()->documentid());
    EXPECT_EQ(s(p->wpurchasenet->text()), "1,593,900.0");
    ASSERT_EQ(value("select concat(purchaser,':',shipment,':',0e0+purchasevaluedisc) from purchase where "
                    "purchaseid='" + invoice + "'"),
              "E001:1:40000");
    ASSERT_EQ(value("select group_concat(concat(productid,':',0e0+invin,':',0e0+invvalue,':',transtype) order by "
                    "transtype) from inventory where transid='" + invoice + "'"),
              "P0001:24:60000:1,P0005:2:25000:11");
    ASSERT_FALSE(sale("C0002", "P0001", "106").empty()) << said();
    ASSERT_EQ(lot(invoice, "P0001"), 18);

    tfrmpurchasefo *w = purchasewindow("purchase|purchasereturn", "frmpurchasereturnfo");
    ASSERT_NE(w, nullptr) << said();
    kit::DataSet *l = w->module().sqlpurchasedetail;
    ASSERT_NO_FATAL_FAILURE(begin(w));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wsupplierid, "V0001");
    ASSERT_NO_FATAL_FAILURE(pickinvoice(w, invoice, true));
    kit::SqlQuery *h = w->module().sqlpurchase;
    EXPECT_EQ(s(w->wpurchaserid->text()), "E001");
    EXPECT_EQ(h->fieldByName(Q("shipment"))->asInteger(), 1);
    EXPECT_EQ(s(w->wvaluedisc2->text()), "30,000.0");
    EXPECT_EQ(s(w->winvoicebalance->text()), "1,593,900.0");
    EXPECT_EQ(lines(w->wgrid, "returnqty"), "P0001:1.5") << said();
    EXPECT_EQ(s(l->fieldByName(Q("unit"))->asString()), "BOX");
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("price"))->asFloat(), 720000);
    EXPECT_EQ(lines(w->wgridreward, "returnqty"), "P0005:2");
    kit::DataSet *rw = w->module().sqlRewardDetail;
    EXPECT_DOUBLE_EQ(rw->fieldByName(Q("returntax"))->asFloat(), 5500);
    EXPECT_DOUBLE_EQ(rw->fieldByName(Q("netamount"))->asFloat(), 55500);
    kit::DataSet *ex = w->module().sqlexpensesdetail;
    ASSERT_EQ(ex->recordCount(), 1);
    EXPECT_DOUBLE_EQ(ex->fieldByName(Q("credit"))->asFloat(), 30000);
    EXPECT_EQ(s(w->wpurchasepoint->text()), "5.0");
    EXPECT_EQ(s(w->wpurchasenet->text()), "1,204,300.0") << said();
    // the giro refund, its reference dialog answered: not yet cleared
    activate(w);
    key(w, Qt::Key_5, Qt::ControlModifier); // a return has no page of terms
    ASSERT_EQ(w->wpages->currentWidget(), w->wpaytab);
    kit::DataSet *pay = w->module().sqlpaymentdetail;
    if (pay->recordCount() == 0)
        firstline(w->wgridpayments);
    bool seen = false;
    {
        QObject step;
        whenup(step, [&] {
            auto *d = qobject_cast<tpaymentrefbase *>(QApplication::activeModalWidget());
            if (!d)
                return;
            seen = true;
            activate(d);
            type(d->wmemo, Q("GIRO-RET-1"));
            QTest::keyClick(d->wmemo, Qt::Key_Tab);
            type(d->wvalue, Q("194300"));
            QTest::keyClick(d->wvalue, Qt::Key_Tab);
            if (d->waccepted->isChecked()) {
                d->waccepted->setFocus();
                QTest::keyClick(d->waccepted, Qt::Key_Space);
            }
            QTest::mouseClick(d->tbutton1, Qt::LeftButton);
            if (d->isVisible())
                d->reject();
        });
        ASSERT_TRUE(typecell(w->wgridpayments, 0, "paymenttype", Q("4"))) << said();
        QApplication::processEvents();
    }
    ASSERT_TRUE(seen) << "no reference dialog";
    key(w, Qt::Key_Escape);
    EXPECT_EQ(s(w->wpayable->text()), "1,010,000.0") << said();
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string id = s(w->docmodule()->documentid());
    booked(id, "13.001:0:1130000 21.002:1204300:0 21.004:0:124300 42.002:30000:0 42.003:50000:0 53.002:0:30000");
    EXPECT_EQ(stockrows(id), "P0001:0:18:60000:" + invoice + ":2 P0005:0:2:25000:" + invoice + ":13");
    EXPECT_EQ(value("select concat(productid,':',0e0+returnqty,':',unit,':',0e0+returntax,':',purchaseidref) from "
                    "purchasedetail where purchaseid='" + id + "'"),
              "P0001:1.5:BOX:118800:" + invoice);
    EXPECT_EQ(value("select concat(productid,':',0e0+returnqty,':',0e0+returntax,':',purchaseidref) from "
                    "purchaserewarddetail where purchaseid='" + id + "'"),
              "P0005:2:5500:" + invoice);
    EXPECT_EQ(value("select concat(purchaseexpid,':',0e0+credit,':',0e0+debit,':',purchaseidref) from "
                    "purchaseexpensesdetail where purchaseid='" + id + "'"),
              "1:30000:0:" + invoice);
    EXPECT_EQ(value("select concat(0e0+qtyout,':',0e0+qtyin,':',supplier,':',purchaseidref) from purchasepoint where "
                    "purchaseid='" + id + "'"),
              "5:0:V0001:" + invoice);
    EXPECT_EQ(value("select concat(0e0+credit,':',accepted,':',paymenttype,':',refpayment) from purchasepayments "
                    "where purchaseid='" + id + "'"),
              "194300:0:4:GIRO-RET-1");
    EXPECT_EQ(value("select concat(transidref,':',supplierid,':',0e0+giroin,':',0e0+giroout,':',accepted,':',"
                    "paymentref,':',division) from suppliergiro where transid='" + id + "'"),
              invoice + ":V0001:194300:0:0:GIRO-RET-1:HO");
    EXPECT_EQ(value("select concat(0e0+returnvaluedisc,':',purchaser,':',shipment,':',kind) from purchase where "
                    "purchaseid='" + id + "'"),
              "30000:E001:1:1");
    EXPECT_EQ(paidmark(invoice).substr(0, 1), "0");
    EXPECT_EQ(lot(invoice, "P0001"), 0);
    EXPECT_EQ(lot(invoice, "P0005"), 0);
}

// Extra taxes bought and sent back. Ten coffees at 24,000 with 11 % tax and
// the 10 % luxury tax on them, five cans of oil at 22,000 with 11 % tax and
// a 10 % tax held in their price: 240,000 + 26,400 + 24,000 + 110,000 +
// 12,100 = 412,500 owed, and one point earned; the 10,000 held in the oil's
// price comes off the stock: 13.001 340,000, 21.004 72,500. A first return of four coffees and
// two cans, the luxury tax on the four (96,000: 9,600) and the tax in the
// price on the two (44,000: nothing typed, 4,000 in it); the coffees cut to
// three on the lines, their extra tax follows to 72,000 and 7,200; the
// point goes back with them. Saved:
// 79,920 + 48,840 + 7,200 = 135,960 off what is owed, the lots' 72,000 +
// 44,000 off the stock less the 4,000 in the price, 112,000, and 7,920 +
// 4,840 + 7,200 + 4,000 = 23,960 tax back. A second return of the rest,
// seven coffees and three cans: 168,000 + 18,480 + 16,800 + 66,000 + 7,260
// = 276,540, all the invoice still owes, which marks it paid in full;
// 168,000 + 66,000 - 6,000 = 228,000 off the stock, 48,540 tax back.
TEST_F(PurchaseReturnWalk, ExtraTaxesGoBackWithTheirGoodsInPartAndInWhole)
{
    exec("insert into taxes (id,name,description,percent,inclusive,tax_code) values (2,'LUX','Luxury tax',10,0,'01'),"
         "(3,'INC','Tax in the price',10,1,'01')");
    start();
    // an extra-tax row as the grid holds it: "product:quantity:base:tax id:tax"
    auto row = [](tfrmpurchasefo *w, int r) {
        kit::DataSet *x = w->module().sqlextratax;
        const char *qty = w->module().qtycolumn(), *tax = w->module().taxcolumn();
        auto at = [x, r](const char *f) { return x->displayValue(r, x->fieldByName(Q(f))->index()); };
        auto n = [&at](const char *f) { return s(QString::number(at(f).toDouble(), 'f', 0)); };
        return s(at("productid").toString()) + ":" + n(qty) + ":" + n("grossamount") + ":" + n("taxid") + ":" + n(tax);
    };
    // the extra taxes typed on their page (Ctrl+4): a product of the lines
    // and a tax for each, the next row started by Down
    auto extras = [&](tfrmpurchasefo *w, std::initializer_list<std::pair<const char *, const char *>> rows) {
        activate(w);
        key(w, Qt::Key_4, Qt::ControlModifier);
        ASSERT_EQ(w->wpages->currentWidget(), w->wgridtax);
        kit::DataSet *x = w->module().sqlextratax;
        int r = 0;
        for (const auto &[product, tax] : rows) {
            if (r == 0 && x->recordCount() == 0 && !x->editing())
                firstline(w->wgridtax);
            if (r > 0) {
                ASSERT_TRUE(clickcell(w->wgridtax, r - 1));
                QTest::keyClick(w->wgridtax, Qt::Key_Down);
                QApplication::processEvents();
            }
            // the product picked in the cell's list by the arrow keys
            int column = -1;
            for (int c = 0; c < w->wgridtax->columnCountDefined(); ++c)
                if (w->wgridtax->column(c).field == QLatin1String("productid"))
                    column = c;
            ASSERT_TRUE(clickcell(w->wgridtax, r, column));
            QTest::keyClick(w->wgridtax, Qt::Key_F2);
            QApplication::processEvents();
            auto *list = qobject_cast<QComboBox *>(QApplication::focusWidget());
            ASSERT_NE(list, nullptr);
            const int at = list->findData(Q(product));
            ASSERT_GE(at, 0) << product;
            QTest::keyClick(list, Qt::Key_Home);
            for (int i = 0; i < at; ++i)
                QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Return);
            QApplication::processEvents();
            ASSERT_EQ(s(x->fieldByName(Q("productid"))->asString()), product) << said();
            ASSERT_TRUE(typecell(w->wgridtax, r, "taxid", Q(tax))) << said();
            ++r;
        }
        // the first row clicked: the last goes in
        ASSERT_TRUE(clickcell(w->wgridtax, 0));
        activate(w);
        key(w, Qt::Key_1, Qt::ControlModifier);
        ASSERT_EQ(x->recordCount(), static_cast<int>(rows.size())) << said();
    };
    // the return's line of a product
    auto lineof = [](kit::DataSet *l, const char *product) {
        for (int r = 0; r < l->displayRowCount(); ++r)
            if (l->displayValue(r, l->fieldByName(Q("productid"))->index()).toString() == Q(product))
                return r;
        return -1;
    };

    tfrmpurchasefo *p = purchasewindow("purchase|purchase", "frmpurchasefo");
    ASSERT_NE(p, nullptr) << said();
    ASSERT_NO_FATAL_FAILURE(begin(p));
    typetab(p, p->wdivision, "HO");
    typetab(p, p->wsupplierid, "V0001");
    kit::DataSet *pl = p->module().sqlpurchasedetail;
    for (const auto &[product, qty, price] : {std::tuple{"P0005", "10", "24000"}, std::tuple{"P0002", "5", "22000"}}) {
        newline(p->wgrid);
        ASSERT_TRUE(typecell(p->wgrid, pl->currentDisplayRow(), "productid", Q(product))) << said();
        ASSERT_TRUE(typecell(p->wgrid, pl->currentDisplayRow(), "purchaseqty", Q(qty)));
        ASSERT_TRUE(typecell(p->wgrid, pl->currentDisplayRow(), "price", Q(price)));
        key(p, Qt::Key_Escape);
    }
    ASSERT_TRUE(clickcell(p->wgrid, 0)); // the oil's line goes in as the first is clicked
    ASSERT_FALSE(pl->editing());
    ASSERT_NO_FATAL_FAILURE(extras(p, {{"P0005", "2"}, {"P0002", "3"}}));
    EXPECT_EQ(row(p, 0), "P0005:10:240000:2:24000");
    EXPECT_EQ(row(p, 1), "P0002:5:110000:3:0");
    type(p->wpurchasepoint, Q("1"));
    key(p, Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(save(p));
    const std::string invoice = s(p->docmodule()->documentid());
    EXPECT_EQ(s(p->wpurchasenet->text()), "412,500.0");
    booked(invoice, "13.001:340000:0 21.002:0:412500 21.004:72500:0");
    EXPECT_EQ(stockrows(invoice), "P0005:10:0:24000:" + invoice + ":1 P0002:5:0:22000:" + invoice + ":1");

    tfrmpurchasefo *w = purchasewindow("purchase|purchasereturn", "frmpurchasereturnfo");
    ASSERT_NE(w, nullptr) << said();
    kit::DataSet *l = w->module().sqlpurchasedetail;
    kit::DataSet *x = w->module().sqlextratax;
    ASSERT_NO_FATAL_FAILURE(begin(w));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wsupplierid, "V0001");
    ASSERT_NO_FATAL_FAILURE(pickinvoice(w, invoice, true));
    EXPECT_EQ(s(w->winvoicebalance->text()), "412,500.0") << said();
    EXPECT_EQ(x->recordCount(), 0) << "the invoice's extra taxes are not taken over";
    EXPECT_EQ(s(w->wpurchasepoint->text()), "1.0") << "the invoice's single point";
    for (const auto &[product, qty] : {std::pair{"P0005", "4"}, std::pair{"P0002", "2"}}) {
        ASSERT_GE(lineof(l, product), 0) << lines(w->wgrid, "returnqty");
        ASSERT_TRUE(typecell(w->wgrid, lineof(l, product), "returnqty", Q(qty)));
        key(w, Qt::Key_Escape);
    }
    ASSERT_NO_FATAL_FAILURE(extras(w, {{"P0005", "2"}, {"P0002", "3"}}));
    EXPECT_EQ(row(w, 0), "P0005:4:96000:2:9600");
    EXPECT_EQ(row(w, 1), "P0002:2:44000:3:0");
    // the coffees cut to three, the oil's line clicked: their extra tax follows
    ASSERT_TRUE(typecell(w->wgrid, lineof(l, "P0005"), "returnqty", Q("3")));
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(clickcell(w->wgrid, lineof(l, "P0002")));
    ASSERT_FALSE(l->editing());
    EXPECT_EQ(row(w, 0), "P0005:3:72000:2:7200");
    EXPECT_EQ(row(w, 1), "P0002:2:44000:3:0");
    EXPECT_EQ(s(w->wpurchasenet->text()), "135,960.0") << said();
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string first = s(w->docmodule()->documentid());
    booked(first, "13.001:0:112000 21.002:135960:0 21.004:0:23960");
    EXPECT_EQ(value("select group_concat(concat(productid,':',0e0+returnqty,':',0e0+grossamount,':',taxid,':',"
                    "0e0+returntax,':',purchaseidref) order by transid) from purchaseextratax where purchaseid='" +
                    first + "'"),
              "P0005:3:72000:2:7200:" + invoice + ",P0002:2:44000:3:0:" + invoice);
    EXPECT_EQ(paidmark(invoice).substr(0, 1), "0");
    EXPECT_EQ(value("select group_concat(0e0+qtyout) from purchasepoint where purchaseid='" + first + "'"), "1");

    // the rest
    ASSERT_NO_FATAL_FAILURE(begin(w));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wsupplierid, "V0001");
    ASSERT_NO_FATAL_FAILURE(pickinvoice(w, invoice, true));
    EXPECT_EQ(s(w->winvoicebalance->text()), "276,540.0") << said();
    EXPECT_EQ(s(w->wpurchasepoint->text()), "0.0") << "no point left";
    EXPECT_EQ(l->recordCount(), 2) << lines(w->wgrid, "returnqty");
    ASSERT_GE(lineof(l, "P0005"), 0);
    EXPECT_DOUBLE_EQ(l->displayValue(lineof(l, "P0005"), l->fieldByName(Q("returnqty"))->index()).toDouble(), 7);
    ASSERT_GE(lineof(l, "P0002"), 0);
    EXPECT_DOUBLE_EQ(l->displayValue(lineof(l, "P0002"), l->fieldByName(Q("returnqty"))->index()).toDouble(), 3);
    ASSERT_NO_FATAL_FAILURE(extras(w, {{"P0002", "3"}, {"P0005", "2"}}));
    EXPECT_EQ(row(w, 0), "P0002:3:66000:3:0");
    EXPECT_EQ(row(w, 1), "P0005:7:168000:2:16800");
    EXPECT_EQ(s(w->wpurchasenet->text()), "276,540.0") << said();
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string rest = s(w->docmodule()->documentid());
    booked(rest, "13.001:0:228000 21.002:276540:0 21.004:0:48540");
    EXPECT_EQ(value("select count(*) from purchasepoint where purchaseid='" + rest + "'"), "0");
    EXPECT_EQ(paidmark(invoice), "1:" +
                                     value("select date_format(purchasedate,'%Y-%m-%d') from purchase where "
                                           "purchaseid='" + rest + "'") +
                                     ":" + rest);
    EXPECT_EQ(lot(invoice, "P0005"), 0);
    EXPECT_EQ(lot(invoice, "P0002"), 0);
}

// A return has no terms of its own: the purchase keeps the early
// discount's percent and days and the due days on its terms page, the
// return shows none of them and gives its invoice's terms in words with
// the invoice returned: the food supplier's 2 % in 10 days, net in 30; a
// return of no invoice shows none.
TEST_F(PurchaseReturnWalk, AReturnShowsItsInvoicesTermsInWordsAndNoTermsBoxes)
{
    start();
    const std::string invoice = purchase("P0005", "2", "24000");
    ASSERT_FALSE(invoice.empty());
    const char *boxes[] = {"wearlydiscvalue", "wearlydiscdays", "wduedays", "lblearlydiscvalue", "lblearlydiscdays",
                           "lblduedays"};
    tfrmpurchasefo *p = purchasewindow("purchase|purchase", "frmpurchasefo");
    ASSERT_NE(p, nullptr) << said();
    ASSERT_NE(p->wtop, nullptr);
    for (const char *name : boxes) {
        auto *box = p->findChild<QWidget *>(Q(name));
        ASSERT_NE(box, nullptr) << name;
        EXPECT_TRUE(p->wtop->isAncestorOf(box)) << name;
    }

    tfrmpurchasefo *w = purchasewindow("purchase|purchasereturn", "frmpurchasereturnfo");
    ASSERT_NE(w, nullptr) << said();
    ASSERT_NO_FATAL_FAILURE(begin(w));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wsupplierid, "V0001");
    ASSERT_NO_FATAL_FAILURE(pickinvoice(w, invoice, false));
    for (const char *name : boxes) {
        auto *box = w->findChild<QWidget *>(Q(name));
        EXPECT_TRUE(!box || !box->isVisibleTo(w)) << name << " shown on the return";
    }
    EXPECT_EQ(w->findChild<QWidget *>(Q("lblterms")), nullptr);
    auto *detail = w->findChild<QWidget *>(Q("wreturndetail"));
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->isAncestorOf(w->wtopstring));
    EXPECT_TRUE(w->wtopstring->isVisibleTo(w));
    EXPECT_EQ(s(w->wtopstring->text()), "2/10 N/30");
    // a return of no invoice: no terms
    activate(w->wperinvoice);
    w->wperinvoice->setFocus();
    QTest::keyClick(w->wperinvoice, Qt::Key_Space);
    QApplication::processEvents();
    ASSERT_FALSE(w->wperinvoice->isChecked());
    EXPECT_EQ(s(w->wtopstring->text()), "");
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F4);
}

// A row typed last on the extra-tax page or the expense page goes in when
// the user leaves the page by Ctrl+1, and the totals shown count it: ten
// coffees at 24,000 with 11 % tax, 266,400; the 10 % luxury tax on their
// 240,000, 24,000, makes 290,400; a freight of 3,000, 293,400. Saved, both
// rows are stored as typed.
TEST_F(PurchaseReturnWalk, ARowTypedLastOnAPageGoesInWhenThePageIsLeftByItsKey)
{
    exec("insert into taxes (id,name,description,percent,inclusive,tax_code) values (2,'LUX','Luxury tax',10,0,'01')");
    start();
    tfrmpurchasefo *w = purchasewindow("purchase|purchase", "frmpurchasefo");
    ASSERT_NE(w, nullptr) << said();
    ASSERT_NO_FATAL_FAILURE(begin(w));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wsupplierid, "V0001");
    kit::DataSet *l = w->module().sqlpurchasedetail;
    newline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("P0005"))) << said();
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "purchaseqty", Q("10")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "price", Q("24000")));
    key(w, Qt::Key_Escape);
    QTest::keyClick(w->wgrid, Qt::Key_Down); // the line goes in, the next starts
    QApplication::processEvents();
    EXPECT_EQ(s(w->wpurchasenet->text()), "266,400.0");

    // the luxury tax on the coffees, the product picked in its list
    activate(w);
    key(w, Qt::Key_4, Qt::ControlModifier);
    ASSERT_EQ(w->wpages->currentWidget(), w->wgridtax);
    kit::DataSet *x = w->module().sqlextratax;
    if (x->recordCount() == 0 && !x->editing())
        firstline(w->wgridtax);
    int column = -1;
    for (int c = 0; c < w->wgridtax->columnCountDefined(); ++c)
        if (w->wgridtax->column(c).field == QLatin1String("productid"))
            column = c;
    ASSERT_TRUE(clickcell(w->wgridtax, 0, column));
    QTest::keyClick(w->wgridtax, Qt::Key_F2);
    QApplication::processEvents();
    auto *list = qobject_cast<QComboBox *>(QApplication::focusWidget());
    ASSERT_NE(list, nullptr);
    const int at = list->findData(Q("P0005"));
    ASSERT_GE(at, 0);
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < at; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(typecell(w->wgridtax, 0, "taxid", Q("2"))) << said();
    activate(w);
    key(w, Qt::Key_1, Qt::ControlModifier);
    EXPECT_FALSE(x->editing());
    EXPECT_EQ(s(w->wpurchasenet->text()), "290,400.0");

    // the freight
    activate(w);
    key(w, Qt::Key_3, Qt::ControlModifier);
    ASSERT_EQ(w->wpages->currentWidget(), w->wgridexpenses);
    kit::DataSet *e = w->module().sqlexpensesdetail;
    if (e->recordCount() == 0 && !e->editing())
        firstline(w->wgridexpenses);
    ASSERT_TRUE(typecell(w->wgridexpenses, 0, "purchaseexpid", Q("1"))) << said();
    ASSERT_TRUE(typecell(w->wgridexpenses, 0, "debit", Q("3000"))) << said();
    activate(w);
    key(w, Qt::Key_1, Qt::ControlModifier);
    EXPECT_FALSE(e->editing());
    EXPECT_EQ(s(w->wamtexpenses->text()), "3,000.0");
    EXPECT_EQ(s(w->wpurchasenet->text()), "293,400.0");

    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string id = s(w->docmodule()->documentid());
    EXPECT_EQ(value("select concat_ws('|',productid,0e0+grossamount,taxid,0e0+purchasetax) from purchaseextratax "
                    "where purchaseid='" + id + "'"),
              "P0005|240000|2|24000");
    EXPECT_EQ(value("select concat_ws('|',purchaseexpid,0e0+debit) from purchaseexpensesdetail where purchaseid='" +
                    id + "'"),
              "1|3000");
    EXPECT_EQ(s(w->wpurchasenet->text()), "293,400.0");
}

// What taking an invoice over refuses. Ten coffees bought at 24,000 and all
// ten sent back: the invoice owes nothing more and has nothing left to send
// back. Its number typed into a return of the other supplier is refused
// with the not-found message, the box emptied, the supplier kept and the
// lines still shut; so are the first return's number and a number naming
// nothing. Chosen in the finder for its own supplier it gives no
// line; a coffee typed into a line is refused as not on the invoice, and so
// are a code of no product and a service, and the save asks for a product.
// A second invoice of four coffees: two lines of three at the 10,000 the
// supplier credits (the second asking nothing), each within the four, are
// refused together at the save as two above what is left, and nothing is
// stored; the second cut to one, the four go back: 96,000 off the stock
// against 40,000 and 4,400 tax off what is owed, 56,000 lost.
TEST_F(PurchaseReturnWalk, AnInvoiceOfAnotherSupplierOrWithNothingLeftAndMoreThanIsLeftAreRefused)
{
    exec("update company set usesnproduct=0"); // where a purchase asks about a product on two lines
    exec("update product set minimum=0 where id='P0005'");
    exec("update productmanagement set minimum=0 where productid='P0005'");
    start();
    const std::string invoice = purchase("P0005", "10", "24000");
    ASSERT_FALSE(invoice.empty()) << said();
    const std::string four = purchase("P0005", "4", "24000");
    ASSERT_FALSE(four.empty()) << said();
    tfrmpurchasefo *w = purchasewindow("purchase|purchasereturn", "frmpurchasereturnfo");
    ASSERT_NE(w, nullptr) << said();
    kit::DataSet *l = w->module().sqlpurchasedetail;
    kit::SqlQuery *h = w->module().sqlpurchase;
    ASSERT_NO_FATAL_FAILURE(begin(w));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wsupplierid, "V0001");
    ASSERT_NO_FATAL_FAILURE(pickinvoice(w, invoice, true));
    ASSERT_EQ(lines(w->wgrid, "returnqty"), "P0005:10") << said();
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string all = s(w->docmodule()->documentid());
    ASSERT_EQ(paidmark(invoice).substr(0, 1), "1");

    // another supplier's return: the invoice typed is refused
    ASSERT_NO_FATAL_FAILURE(begin(w));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wsupplierid, "V0002");
    messages.clear();
    typetab(w, w->wpurchaseidref, invoice.c_str());
    EXPECT_TRUE(messages.join(u'\n').contains(getstr(Q("str_purchaseinvoicenotfound")) + u' ' + Q(invoice)))
        << said();
    EXPECT_EQ(s(w->wpurchaseidref->text()), "");
    EXPECT_EQ(s(h->fieldByName(Q("supplierid"))->asString()), "V0002");
    EXPECT_FALSE(w->wgrid->editable()) << "the lines opened without an invoice";

    // its own supplier's: a return's number and one naming nothing are no
    // invoice to return against
    typetab(w, w->wsupplierid, "V0001");
    for (const std::string &typed : {all, std::string("PI-NONE")}) {
        messages.clear();
        typetab(w, w->wpurchaseidref, typed.c_str());
        EXPECT_TRUE(messages.join(u'\n').contains(getstr(Q("str_purchaseinvoicenotfound")) + u' ' + Q(typed)))
            << typed << ": " << said();
        EXPECT_EQ(s(w->wpurchaseidref->text()), "") << typed;
        EXPECT_FALSE(w->wgrid->editable()) << typed;
    }
    // the invoice: nothing left on it
    ASSERT_NO_FATAL_FAILURE(pickinvoice(w, invoice, true));
    EXPECT_EQ(lines(w->wgrid, "returnqty"), "") << said();
    EXPECT_EQ(s(w->winvoicebalance->text()), "0.0");
    ASSERT_TRUE(w->wgrid->editable());
    newline(w->wgrid);
    // the invoice's coffee, a code of no product and a service: none of
    // them on what the invoice may still send back
    for (const char *code : {"P0005", "P9999", "SV001"}) {
        SCOPED_TRACE(code);
        messages.clear();
        typecell(w->wgrid, l->currentDisplayRow(), "productid", Q(code));
        EXPECT_TRUE(messages.join(u'\n').contains(getstr(Q("str_productnotmatch")) + Q(" ") + Q(code))) << said();
        EXPECT_EQ(s(l->fieldByName(Q("productid"))->asString()), "");
        if (QWidget *f = QApplication::focusWidget(); f && f != w->wgrid && w->wgrid->isAncestorOf(f))
            QTest::keyClick(f, Qt::Key_Escape);
    }
    key(w, Qt::Key_Escape);
    messages.clear();
    barkey(w, Qt::Key_F3);
    EXPECT_TRUE(h->editing());
    EXPECT_TRUE(messages.join(u'\n').contains(getstr(Q("str_notblank")))) << said();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F4);
    ASSERT_FALSE(h->editing()) << said();
    EXPECT_EQ(value("select count(*) from purchase where kind=1"), "1");

    // more than is left, over two lines
    ASSERT_NO_FATAL_FAILURE(begin(w));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wsupplierid, "V0001");
    ASSERT_NO_FATAL_FAILURE(pickinvoice(w, four, false));
    EXPECT_EQ(lines(w->wgrid, "returnqty"), "") << "lines without the fill-in";
    // the coffee on a second line asks nothing: a return's lines are each
    // what goes back
    messages.clear();
    for (int i = 0; i < 2; ++i) {
        newline(w->wgrid);
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("P0005"))) << said();
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "returnqty", Q("3")));
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "price", Q("10000")));
        key(w, Qt::Key_Escape);
    }
    ASSERT_EQ(lines(w->wgrid, "returnqty"), "P0005:3,P0005:3") << "each line within the four";
    EXPECT_EQ(said(), "");
    messages.clear();
    barkey(w, Qt::Key_F3);
    EXPECT_TRUE(messages.join(u'\n').contains(getstr(Q("str_purchasereturnexceeds")) + Q(" P0005 2"))) << said();
    EXPECT_EQ(value("select count(*) from purchase where kind=1"), "1");
    EXPECT_EQ(lot(four, "P0005"), 4);
    ASSERT_TRUE(h->editing());
    ASSERT_TRUE(typecell(w->wgrid, 1, "returnqty", Q("1")));
    key(w, Qt::Key_Escape);
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string id = s(w->docmodule()->documentid());
    EXPECT_NE(id, all);
    EXPECT_EQ(stockrows(id), "P0005:0:3:24000:" + four + ":2 P0005:0:1:24000:" + four + ":2");
    EXPECT_EQ(lot(four, "P0005"), 0);
    booked(id, "13.001:0:96000 21.002:44400:0 21.004:0:4400 42.004:56000:0");
}

// The finder's fill-in and the switch. An invoice of four coffees and five
// points chosen with the fill-in gives its line and points; chosen again
// without it, the header stays and the lines go, the points kept as they
// were. Return in the reference box that holds a number opens no finder.
// The switch turned off by Space puts the return's own number in the
// reference and opens the lines; turned on again, the reference is
// emptied and the lines shut until an invoice is taken.
TEST_F(PurchaseReturnWalk, TheFindersFillInTheReturnKeyAndTheSwitchOfTheReference)
{
    start();
    tfrmpurchasefo *p = purchasewindow("purchase|purchase", "frmpurchasefo");
    ASSERT_NE(p, nullptr) << said();
    ASSERT_NO_FATAL_FAILURE(begin(p));
    typetab(p, p->wdivision, "HO");
    typetab(p, p->wsupplierid, "V0001");
    newline(p->wgrid);
    kit::DataSet *pl = p->module().sqlpurchasedetail;
    ASSERT_TRUE(typecell(p->wgrid, pl->currentDisplayRow(), "productid", Q("P0005"))) << said();
    ASSERT_TRUE(typecell(p->wgrid, pl->currentDisplayRow(), "purchaseqty", Q("4")));
    ASSERT_TRUE(typecell(p->wgrid, pl->currentDisplayRow(), "price", Q("24000")));
    key(p, Qt::Key_Escape);
    type(p->wpurchasepoint, Q("5"));
    key(p, Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(save(p));
    const std::string invoice = s(p->docmodule()->documentid());

    tfrmpurchasefo *w = purchasewindow("purchase|purchasereturn", "frmpurchasereturnfo");
    ASSERT_NE(w, nullptr) << said();
    kit::SqlQuery *h = w->module().sqlpurchase;
    ASSERT_NO_FATAL_FAILURE(begin(w));
    // the branch chosen in the list by the arrow keys, then the head
    // office: the branch's number given back, the head office's drawn
    kit::Field *division = h->fieldByName(Q("division"));
    for (const char *to : {"BR", "HO"}) {
        activate(w->wdivision);
        w->wdivision->setFocus();
        for (int i = 0; i < 2 * w->wdivision->count() && division->asString() != Q(to); ++i)
            key(w, i < w->wdivision->count() ? Qt::Key_Up : Qt::Key_Down);
        key(w, Qt::Key_Tab);
        ASSERT_EQ(s(division->asString()), to);
    }
    EXPECT_EQ(value("select concat(purchasereturnidno,':',(select purchasereturnidno from division where id='HO')) "
                    "from division where id='BR'"),
              "0:1");
    const QString own = w->wtransid->text();
    EXPECT_FALSE(own.isEmpty()) << "no number drawn for the head office";
    typetab(w, w->wsupplierid, "V0001");
    ASSERT_NO_FATAL_FAILURE(pickinvoice(w, invoice, true));
    EXPECT_EQ(lines(w->wgrid, "returnqty"), "P0005:4") << said();
    EXPECT_EQ(s(w->wpurchasepoint->text()), "5.0");
    // the points typed down to two, then the invoice chosen without the fill-in
    type(w->wpurchasepoint, Q("2"));
    key(w, Qt::Key_Return);
    ASSERT_EQ(s(w->wpurchasepoint->text()), "2.0");
    ASSERT_NO_FATAL_FAILURE(pickinvoice(w, invoice, false));
    EXPECT_EQ(lines(w->wgrid, "returnqty"), "");
    EXPECT_EQ(s(h->fieldByName(Q("supplierid"))->asString()), "V0001");
    EXPECT_EQ(s(w->wpurchasepoint->text()), "2.0") << "the points changed without the fill-in";
    EXPECT_TRUE(w->wgrid->editable());

    // Return in the box holding the number: no finder
    bool finder = false;
    {
        QObject step;
        onmodal([&](QWidget &modal) {
            finder = finder || qobject_cast<tfrmfinddocumentfo *>(&modal);
            if (finder)
                qobject_cast<QDialog *>(&modal)->reject();
            return finder;
        }, 10, &step);
        activate(w->wpurchaseidref);
        w->wpurchaseidref->setFocus();
        QTest::keyClick(w->wpurchaseidref, Qt::Key_Return);
        QTest::qWait(400);
    }
    EXPECT_FALSE(finder) << "Return opened the finder over a number";
    EXPECT_EQ(s(w->wpurchaseidref->text()), invoice);

    // the switch off: the return's own number; on again: none, lines shut
    activate(w->wperinvoice);
    w->wperinvoice->setFocus();
    QTest::keyClick(w->wperinvoice, Qt::Key_Space);
    QApplication::processEvents();
    ASSERT_FALSE(w->wperinvoice->isChecked());
    EXPECT_EQ(s(h->fieldByName(Q("purchaseidref"))->asString()), s(own));
    EXPECT_TRUE(w->wgrid->editable());
    EXPECT_TRUE(w->wwarning->isVisible());
    EXPECT_FALSE(w->wpages->isTabVisible(1)) << "the reward goods offered without an invoice";
    QTest::keyClick(w->wperinvoice, Qt::Key_Space);
    QApplication::processEvents();
    ASSERT_TRUE(w->wperinvoice->isChecked());
    EXPECT_EQ(s(h->fieldByName(Q("purchaseidref"))->asString()), "");
    EXPECT_FALSE(w->wgrid->editable());
    EXPECT_FALSE(w->wwarning->isVisible());
    EXPECT_TRUE(w->wpages->isTabVisible(1));
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F4);
    EXPECT_FALSE(h->editing()) << said();
}

// Reward goods sent back in part. Four bags of rice bought at 60,000 with
// 11 % tax (266,400) and two coffees given free at 25,000 with their 5,500
// tax: 271,900 owed. Taken over, the two coffees typed down to one: its
// value 25,000 and tax 2,750 follow the quantity (letters and a number too
// large typed first change nothing); the rice typed as a reward is refused,
// as the invoice did not give it. Saved: one coffee out of the free lot;
// 13.001 credited 240,000 for the rice and 25,000 for the coffee, 21.004
// 26,400 + 2,750 = 29,150; the reward account 42.003 debited 25,000 and
// the payable 266,400 + 2,750 = 269,150.
TEST_F(PurchaseReturnWalk, RewardGoodsTypedDownAreValuedAtWhatGoesBack)
{
    start();
    tfrmpurchasefo *p = purchasewindow("purchase|purchase", "frmpurchasefo");
    ASSERT_NE(p, nullptr) << said();
    ASSERT_NO_FATAL_FAILURE(begin(p));
    typetab(p, p->wdivision, "HO");
    typetab(p, p->wsupplierid, "V0001");
    newline(p->wgrid);
    kit::DataSet *pl = p->module().sqlpurchasedetail;
    ASSERT_TRUE(typecell(p->wgrid, pl->currentDisplayRow(), "productid", Q("P0001"))) << said();
    ASSERT_TRUE(typecell(p->wgrid, pl->currentDisplayRow(), "purchaseqty", Q("4")));
    ASSERT_TRUE(typecell(p->wgrid, pl->currentDisplayRow(), "price", Q("60000")));
    key(p, Qt::Key_Escape);
    activate(p);
    key(p, Qt::Key_2, Qt::ControlModifier);
    kit::DataSet *pr = p->module().sqlRewardDetail;
    if (pr->recordCount() == 0)
        firstline(p->wgridreward);
    ASSERT_TRUE(typecell(p->wgridreward, pr->currentDisplayRow(), "productid", Q("P0005"))) << said();
    ASSERT_TRUE(typecell(p->wgridreward, pr->currentDisplayRow(), "purchaseqty", Q("2")));
    ASSERT_TRUE(typecell(p->wgridreward, pr->currentDisplayRow(), "price", Q("25000")));
    key(p, Qt::Key_Escape);
    ASSERT_NO_FATAL_FAILURE(save(p));
    const std::string invoice = s(p->docmodule()->documentid());
    ASSERT_EQ(s(p->wpurchasenet->text()), "271,900.0");

    tfrmpurchasefo *w = purchasewindow("purchase|purchasereturn", "frmpurchasereturnfo");
    ASSERT_NE(w, nullptr) << said();
    ASSERT_NO_FATAL_FAILURE(begin(w));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wsupplierid, "V0001");
    ASSERT_NO_FATAL_FAILURE(pickinvoice(w, invoice, true));
    ASSERT_EQ(lines(w->wgridreward, "returnqty"), "P0005:2") << said();
    activate(w);
    key(w, Qt::Key_2, Qt::ControlModifier);
    ASSERT_EQ(w->wpages->currentWidget(), w->wgridreward);
    kit::DataSet *rw = w->module().sqlRewardDetail;
    for (const char *typed : {"abc", "99999999999999999999", "1"}) {
        SCOPED_TRACE(typed);
        ASSERT_TRUE(typecell(w->wgridreward, 0, "returnqty", Q(typed)));
        key(w, Qt::Key_Escape);
        const bool taken = std::string(typed) == "1";
        EXPECT_DOUBLE_EQ(rw->fieldByName(Q("returnqty"))->asFloat(), taken ? 1 : 2);
        EXPECT_DOUBLE_EQ(rw->fieldByName(Q("grossamount"))->asFloat(), taken ? 25000 : 50000);
        EXPECT_DOUBLE_EQ(rw->fieldByName(Q("returntax"))->asFloat(), taken ? 2750 : 5500);
        EXPECT_DOUBLE_EQ(rw->fieldByName(Q("netamount"))->asFloat(), taken ? 27750 : 55500);
    }
    // rice was bought on the invoice, not given: refused as a reward
    clickcell(w->wgridreward, 0);
    QTest::keyClick(w->wgridreward, Qt::Key_Down); // Down on the last line starts the next
    QApplication::processEvents();
    ASSERT_EQ(w->wgridreward->model()->rowCount(), 2) << said();
    messages.clear();
    typecell(w->wgridreward, rw->currentDisplayRow(), "productid", Q("P0001"));
    EXPECT_TRUE(messages.join(u'\n').contains(getstr(Q("str_productnotmatch")) + Q(" P0001"))) << said();
    EXPECT_EQ(s(rw->fieldByName(Q("productid"))->asString()), "");
    key(w, Qt::Key_Escape);
    activate(w);
    key(w, Qt::Key_1, Qt::ControlModifier); // the reward line posted on leaving its page
    EXPECT_EQ(s(w->wpurchasenet->text()), "269,150.0") << said();
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string id = s(w->docmodule()->documentid());
    booked(id, "13.001:0:265000 21.002:269150:0 21.004:0:29150 42.003:25000:0");
    EXPECT_EQ(stockrows(id), "P0001:0:4:60000:" + invoice + ":2 P0005:0:1:25000:" + invoice + ":13");
    EXPECT_EQ(value("select concat(0e0+returnqty,':',0e0+grossamount,':',0e0+returntax,':',0e0+netamount) from "
                    "purchaserewarddetail where purchaseid='" + id + "'"),
              "1:25000:2750:27750");
}

// A return without an invoice dated the day before a sale that left the
// opening lot of coffee two: the lot held fifty that day, but only two
// are its own to send back, as the sale took the rest since. Two lines of
// two and one (the second asking nothing), each within the two, are
// refused at the save as one
// short, and nothing is stored; with the second line gone the two go
// back, dated the day before: 50,000 off the stock against the 20,000
// and 2,200 tax refunded in cash, 30,000 lost.
TEST_F(PurchaseReturnWalk, AReturnDatedBeforeASaleTakesOnlyWhatTheSaleLeft)
{
    exec("update company set usesnproduct=0"); // where a purchase asks about a product on two lines
    exec("update product set minimum=0 where id='P0005'");
    exec("update productmanagement set minimum=0 where productid='P0005'");
    start();
    ASSERT_FALSE(sale("C0002", "P0005", "48").empty()) << said();
    ASSERT_EQ(lot("I/IN-000001", "P0005"), 2);
    tfrmpurchasefo *w = purchasewindow("purchase|purchasereturn", "frmpurchasereturnfo");
    ASSERT_NE(w, nullptr) << said();
    kit::DataSet *l = w->module().sqlpurchasedetail;
    kit::SqlQuery *h = w->module().sqlpurchase;
    ASSERT_NO_FATAL_FAILURE(begin(w));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wsupplierid, "V0001");
    const QDate yesterday = QDate::currentDate().addDays(-1);
    typedate(w, w->wdate, yesterday);
    activate(w->wperinvoice);
    w->wperinvoice->setFocus();
    QTest::keyClick(w->wperinvoice, Qt::Key_Space);
    QApplication::processEvents();
    ASSERT_FALSE(w->wperinvoice->isChecked());
    messages.clear();
    for (const char *qty : {"2", "1"}) {
        newline(w->wgrid);
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("P0005"))) << said();
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "returnqty", Q(qty)));
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "price", Q("10000")));
        key(w, Qt::Key_Escape);
    }
    ASSERT_EQ(lines(w->wgrid, "returnqty"), "P0005:2,P0005:1");
    EXPECT_EQ(said(), "") << "the coffee's second line asked about";
    // no invoice owes anything: the refund is put on a payment line first
    messages.clear();
    barkey(w, Qt::Key_F3);
    if (messages.contains(getstr(Q("str_paidreturn")))) {
        messages.clear();
        barkey(w, Qt::Key_F3);
    }
    EXPECT_TRUE(messages.join(u'\n').contains(getstr(Q("str_stockshortage")))) << said();
    EXPECT_TRUE(messages.join(u'\n').contains(Q("P0005 1"))) << said();
    EXPECT_TRUE(h->editing());
    EXPECT_EQ(value("select count(*) from purchase where kind=1"), "0");
    EXPECT_EQ(value("select count(*) from inventory where transtype=2"), "0");
    EXPECT_EQ(lot("I/IN-000001", "P0005"), 2);
    // the second line taken out (Ctrl+Delete, its question answered Yes)
    ASSERT_TRUE(clickcell(w->wgrid, 1));
    answer = QMessageBox::Yes;
    QTest::keyClick(w->wgrid, Qt::Key_Delete, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(lines(w->wgrid, "returnqty"), "P0005:2") << said();
    // the refund cut to the 22,200 the two come to, then saved
    messages.clear();
    barkey(w, Qt::Key_F3);
    EXPECT_TRUE(messages.contains(getstr(Q("str_paidreturn")))) << said();
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string id = s(w->docmodule()->documentid());
    booked(id, "11.001:22200:0 13.001:0:50000 21.004:0:2200 42.004:30000:0");
    EXPECT_EQ(stockrows(id), "P0005:0:2:25000:I/IN-000001:2");
    EXPECT_EQ(value("select date(transdate) from inventory where transid='" + id + "'"),
              s(yesterday.toString(Qt::ISODate)));
    EXPECT_EQ(lot("I/IN-000001", "P0005"), 0);
}

// The return's own boxes typed wrong, per invoice: its discount off the
// whole and its points. Letters and a number too large are refused with a
// message and the box keeps what it held, and so are points below zero
// (a return gives none); an empty point box is no points; a line's discount
// text that is no number is refused with its message; a discount below
// zero is refused at the save with its message, nothing stored, and the
// return saved once the box is emptied, with no discount.
TEST_F(PurchaseReturnWalk, TheDiscountAndPointBoxesOfAReturnRefuseWhatIsNoAmount)
{
    start();
    tfrmpurchasefo *p = purchasewindow("purchase|purchase", "frmpurchasefo");
    ASSERT_NE(p, nullptr) << said();
    ASSERT_NO_FATAL_FAILURE(begin(p));
    typetab(p, p->wdivision, "HO");
    typetab(p, p->wsupplierid, "V0001");
    newline(p->wgrid);
    kit::DataSet *pl = p->module().sqlpurchasedetail;
    ASSERT_TRUE(typecell(p->wgrid, pl->currentDisplayRow(), "productid", Q("P0005"))) << said();
    ASSERT_TRUE(typecell(p->wgrid, pl->currentDisplayRow(), "purchaseqty", Q("4")));
    ASSERT_TRUE(typecell(p->wgrid, pl->currentDisplayRow(), "price", Q("24000")));
    key(p, Qt::Key_Escape);
    type(p->wpurchasepoint, Q("5"));
    key(p, Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(save(p));
    const std::string invoice = s(p->docmodule()->documentid());

    tfrmpurchasefo *w = purchasewindow("purchase|purchasereturn", "frmpurchasereturnfo");
    ASSERT_NE(w, nullptr) << said();
    kit::SqlQuery *h = w->module().sqlpurchase;
    ASSERT_NO_FATAL_FAILURE(begin(w));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wsupplierid, "V0001");
    ASSERT_NO_FATAL_FAILURE(pickinvoice(w, invoice, true));
    ASSERT_EQ(s(w->wpurchasepoint->text()), "5.0");
    const struct {
        QLineEdit *box;
        const char *typed, *shown;
        bool told;
    } cases[] = {
        {w->wvaluedisc2, "abc", "0.0", true},
        {w->wvaluedisc2, "99999999999999999999", "0.0", true},
        {w->wvaluedisc2, "", "0.0", false},
        {w->wpurchasepoint, "abc", "5.0", true},
        {w->wpurchasepoint, "99999999999999999999", "5.0", true},
        {w->wpurchasepoint, "-5", "5.0", true},
        {w->wpurchasepoint, "", "0.0", false},
        {w->wvaluedisc2, "-5", "-5.0", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(s(c.box->objectName()) + " typed " + c.typed);
        messages.clear();
        type(c.box, Q(c.typed));
        if (!*c.typed && c.box == w->wpurchasepoint) // nothing: what the box held taken away
            QTest::keyClick(c.box, Qt::Key_Backspace);
        key(w, c.box == w->wpurchasepoint ? Qt::Key_Return : Qt::Key_Tab);
        EXPECT_EQ(s(c.box->text()), c.shown);
        EXPECT_EQ(!messages.isEmpty(), c.told) << said();
    }
    EXPECT_EQ(w->module().points(), 0);
    // the line's discount text: words where its terms are numbers refused,
    // the line as it was
    kit::DataSet *l = w->module().sqlpurchasedetail;
    for (const char *typed : {"abc", "10+x", "$y"}) {
        SCOPED_TRACE(typed);
        messages.clear();
        typecell(w->wgrid, 0, "percentdisc", Q(typed));
        EXPECT_TRUE(messages.contains(getstr(Q("str_invaliddiscount")))) << said();
        EXPECT_EQ(s(l->fieldByName(Q("percentdisc"))->asString()), "");
        EXPECT_DOUBLE_EQ(l->fieldByName(Q("valuedisc"))->asFloat(), 0);
        if (QWidget *f = QApplication::focusWidget(); f && f != w->wgrid && w->wgrid->isAncestorOf(f))
            QTest::keyClick(f, Qt::Key_Escape);
    }
    key(w, Qt::Key_Escape);
    messages.clear();
    barkey(w, Qt::Key_F3);
    EXPECT_TRUE(messages.contains(getstr(Q("str_discountnegative")))) << said();
    EXPECT_TRUE(h->editing());
    EXPECT_EQ(value("select count(*) from purchase where kind=1"), "0");
    // the discount box emptied: no discount
    type(w->wvaluedisc2, QString());
    QTest::keyClick(w->wvaluedisc2, Qt::Key_Backspace);
    key(w, Qt::Key_Tab);
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string id = s(w->docmodule()->documentid());
    booked(id, "13.001:0:96000 21.002:106560:0 21.004:0:10560");
    EXPECT_EQ(value("select 0e0+returnvaluedisc from purchase where purchaseid='" + id + "'"), "0");
    EXPECT_EQ(value("select count(*) from purchasepoint where purchaseid='" + id + "'"), "0");
}

// Two boxes of rice requested: ordered from the request, each box priced
// at the product's cost of 60,000 a bag times the twelve to the box:
// 720,000, 1,440,000 for the two. Asked
// whether to keep the requisition open, No: it is used, leaves the open
// list, and a later order typing its number is refused. The requisition
// wrote no stock and no journal.
TEST_F(PurchaseReturnWalk, ARequisitionOrderedAtCostInItsUnitAndClosedByItsOrder)
{
    start();
    auto *rq = qobject_cast<tfrmprepurchasefo *>(docwindow("purchase|purchaserequisition", "frmprepurchasefo"));
    ASSERT_NE(rq, nullptr) << said();
    kit::DataSet *rl = rq->module().sqlpurchasedetail;
    ASSERT_NO_FATAL_FAILURE(begin(rq));
    typetab(rq, rq->wdivision, "HO");
    if (!rq->wtransid->isReadOnly() && rq->wtransid->text().isEmpty())
        typetab(rq, rq->wtransid, "RQ-WALK-1");
    typetab(rq, rq->wsupplierid, "V0001");
    newline(rq->wgrid);
    ASSERT_TRUE(typecell(rq->wgrid, rl->currentDisplayRow(), "productid", Q("P0001"))) << said();
    ASSERT_TRUE(typecell(rq->wgrid, rl->currentDisplayRow(), "purchaseqty", Q("2")));
    ASSERT_TRUE(typecell(rq->wgrid, rl->currentDisplayRow(), "unit", Q("BOX"))) << said();
    key(rq, Qt::Key_Escape);
    EXPECT_EQ(s(rl->fieldByName(Q("unit"))->asString()), "BOX");
    ASSERT_NO_FATAL_FAILURE(save(rq));
    const std::string requisition = s(rq->docmodule()->documentid());
    ASSERT_FALSE(requisition.empty());
    EXPECT_EQ(value("select concat(kind,':',supplierid,':',division) from purchaserequisition where purchaseid='" +
                    requisition + "'"),
              "0:V0001:HO");
    EXPECT_EQ(value("select concat(productid,':',0e0+purchaseqty,':',unit) from purchaserequisitiondetail where "
                    "purchaseid='" + requisition + "'"),
              "P0001:2:BOX");
    EXPECT_EQ(stockrows(requisition), "");
    EXPECT_EQ(journal(requisition), "");

    tfrmpurchasefo *po = purchasewindow("purchase|purchaseorder", "frmpurchaseorderfo");
    ASSERT_NE(po, nullptr) << said();
    kit::DataSet *ol = po->module().sqlpurchasedetail;
    ASSERT_NO_FATAL_FAILURE(begin(po));
    typetab(po, po->wdivision, "HO");
    typetab(po, po->worderid, requisition.c_str());
    ASSERT_EQ(ol->recordCount(), 1) << said();
    EXPECT_EQ(s(po->wsupplierid->text()), "V0001");
    EXPECT_EQ(lines(po->wgrid, "purchaseqty"), "P0001:2");
    EXPECT_EQ(s(ol->fieldByName(Q("unit"))->asString()), "BOX");
    EXPECT_DOUBLE_EQ(ol->fieldByName(Q("price"))->asFloat(), 720000);
    EXPECT_DOUBLE_EQ(ol->fieldByName(Q("grossamount"))->asFloat(), 1440000);
    messages.clear();
    // the save confirmed; the requisition not kept open for further orders
    const QString reuse = getstr(Q("str_reuseorder"));
    kit::setdialoghook([&](kit::BoxKind, const QString &text, const QString &) {
        messages << text;
        return text == reuse ? QMessageBox::No : QMessageBox::Yes;
    });
    barkey(po, Qt::Key_F3);
    kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
        messages << text;
        return answer;
    });
    ASSERT_TRUE(po->lastsaveok()) << said();
    EXPECT_TRUE(messages.contains(getstr(Q("str_reuseorder")))) << said();
    const std::string order = s(po->docmodule()->documentid());
    EXPECT_EQ(value("select orderid from purchaseorder where purchaseid='" + order + "'"), requisition);
    EXPECT_EQ(value("select kind from purchaserequisition where purchaseid='" + requisition + "'"), "1");
    EXPECT_EQ(value("select concat(productid,':',0e0+purchaseqty,':',unit,':',0e0+price) from purchaseorderdetail "
                    "where purchaseid='" + order + "'"),
              "P0001:2:BOX:720000");

    // a later order: the used requisition is not taken again
    ASSERT_NO_FATAL_FAILURE(begin(po));
    typetab(po, po->wdivision, "HO");
    messages.clear();
    typetab(po, po->worderid, requisition.c_str());
    EXPECT_EQ(ol->recordCount(), 0) << said();
    EXPECT_FALSE(messages.isEmpty());
    std::cout << "used requisition typed: " << said() << "\n";
    answer = QMessageBox::Yes;
    barkey(po, Qt::Key_F4);
}

// Ten coffees bought at 24,000 with 11 % tax: 266,400 owed. All ten sent
// back against the invoice: 240,000 and 26,400 tax, 266,400, what the
// invoice owes: it is marked paid in full by the return, on the return's
// date. Edited to nine (239,760 against 266,400 owed) it no longer settles
// the invoice: the mark it set goes. Set again by ten, the delete takes it
// away with the return.
TEST_F(PurchaseReturnWalk, AReturnThatSettlesItsInvoiceMarksItPaidInFull)
{
    start();
    const std::string invoice = purchase("P0005", "10", "24000");
    ASSERT_FALSE(invoice.empty()) << said();
    EXPECT_EQ(paidmark(invoice), "0:null:");

    tfrmpurchasefo *w = purchasewindow("purchase|purchasereturn", "frmpurchasereturnfo");
    ASSERT_NE(w, nullptr) << said();
    ASSERT_NO_FATAL_FAILURE(begin(w));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wsupplierid, "V0001");
    ASSERT_NO_FATAL_FAILURE(pickinvoice(w, invoice, true));
    EXPECT_EQ(s(w->winvoicebalance->text()), "266,400.0") << said();
    EXPECT_EQ(lines(w->wgrid, "returnqty"), "P0005:10") << said();
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string id = s(w->docmodule()->documentid());
    booked(id, "13.001:0:240000 21.002:266400:0 21.004:0:26400");
    const std::string day = value("select date_format(purchasedate,'%Y-%m-%d') from purchase where purchaseid='" +
                                  id + "'");
    EXPECT_EQ(paidmark(invoice), "1:" + day + ":" + id);

    // nine: 239,760 of the 266,400 owed, the invoice open again
    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(w->docmodule()->header()->editing()) << said();
    ASSERT_TRUE(typecell(w->wgrid, 0, "returnqty", Q("9")));
    key(w, Qt::Key_Escape);
    ASSERT_NO_FATAL_FAILURE(save(w));
    booked(id, "13.001:0:216000 21.002:239760:0 21.004:0:23760");
    EXPECT_EQ(paidmark(invoice).substr(0, 1), "0");

    // ten again, then deleted
    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(w->docmodule()->header()->editing()) << said();
    ASSERT_TRUE(typecell(w->wgrid, 0, "returnqty", Q("10")));
    key(w, Qt::Key_Escape);
    ASSERT_NO_FATAL_FAILURE(save(w));
    EXPECT_EQ(paidmark(invoice), "1:" + day + ":" + id);
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F5);
    QApplication::processEvents();
    ASSERT_EQ(value("select count(*) from purchase where purchaseid='" + id + "'"), "0") << said();
    EXPECT_EQ(paidmark(invoice).substr(0, 1), "0");
    EXPECT_EQ(lot(invoice, "P0005"), 10);
}

// Rice is kept to at most 200 bags in the head office's warehouse, which
// holds 100. Ten boxes of twelve typed into a receipt without an order are
// held to the room left, 100 bags: 8.3333 boxes; two typed over them.
// Each box priced at the head office's cost of 61,000 a bag (not the
// product's 60,000) times the twelve to the box, 732,000; in stock 24 bags
// at 61,000 each, under the receipt's own number and a date reference of
// its day and the millisecond of its time; no journal. Edited to eight
// boxes with a note: 96 bags fit, as the receipt's own 24 are not counted
// against the room; its stock row written again, 96 bags, the note as its
// memo. Deleted: its stock and lines go and one audit row of the goods
// receipt says so.
TEST_F(PurchaseReturnWalk, AGoodsReceiptWithoutAnOrderComesInAtTheCostOfItsPlace)
{
    exec("update productmanagement set costprice=61000 where productid='P0001' and divisionid='HO'");
    start();
    auto *gr = qobject_cast<tfrmprepurchasefo *>(docwindow("purchase|goodsreceipt", "frmgoodsreceiptfo"));
    ASSERT_NE(gr, nullptr) << said();
    kit::DataSet *gl = gr->module().sqlpurchasedetail;
    ASSERT_NO_FATAL_FAILURE(begin(gr));
    typetab(gr, gr->wdivision, "HO");
    if (!gr->wtransid->isReadOnly() && gr->wtransid->text().isEmpty())
        typetab(gr, gr->wtransid, "GR-WALK-2");
    typetab(gr, gr->wsupplierid, "V0001");
    newline(gr->wgrid);
    ASSERT_TRUE(typecell(gr->wgrid, gl->currentDisplayRow(), "productid", Q("P0001"))) << said();
    EXPECT_EQ(s(gl->fieldByName(Q("departement"))->asString()), "WH");
    ASSERT_TRUE(typecell(gr->wgrid, gl->currentDisplayRow(), "unit", Q("BOX"))) << said();
    ASSERT_TRUE(typecell(gr->wgrid, gl->currentDisplayRow(), "purchaseqty", Q("10")));
    EXPECT_NEAR(gl->fieldByName(Q("purchaseqty"))->asFloat(), 100.0 / 12, 1e-9) << "held to the room left";
    ASSERT_TRUE(typecell(gr->wgrid, gl->currentDisplayRow(), "purchaseqty", Q("2")));
    key(gr, Qt::Key_Escape);
    EXPECT_EQ(s(gl->fieldByName(Q("unit"))->asString()), "BOX");
    // no shipment preset: Down in its list gives the first
    auto *ship = gr->findChild<QWidget *>(Q("wshipment"));
    ASSERT_NE(ship, nullptr);
    activate(ship);
    ship->setFocus();
    QTest::keyClick(ship, Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_FALSE(gr->module().sqlpurchase->fieldByName(Q("shipment"))->isNull());
    ASSERT_NO_FATAL_FAILURE(save(gr));
    const std::string id = s(gr->docmodule()->documentid());
    ASSERT_FALSE(id.empty());
    const std::string dept = value("select departement from goodsreceiptdetail where purchaseid='" + id + "'");
    ASSERT_EQ(value("select count(*) from productmanagement where productid='P0001' and divisionid='HO' and "
                    "departementid='" + dept + "'"),
              "1")
        << "the line's department " << dept;
    EXPECT_EQ(value("select concat(productid,':',0e0+purchaseqty,':',unit,':',0e0+price) from goodsreceiptdetail "
                    "where purchaseid='" + id + "'"),
              "P0001:2:BOX:732000");
    EXPECT_EQ(value("select concat(kind,':',supplierid,':',division) from goodsreceipt where purchaseid='" + id +
                    "'"),
              "0:V0001:HO");
    EXPECT_EQ(value("select concat(productid,':',0e0+invin,':',0e0+invout,':',0e0+invvalue,':',reference,':',"
                    "transtype,':',supplier,':',division,':',departement) from inventory where transid='" + id + "'"),
              "P0001:24:0:61000:" + id + ":16:V0001:HO:" + dept);
    // the date reference: the receipt's day, then the millisecond of its
    // time of day (its second and the clock's millisecond)
    EXPECT_EQ(value("select concat(length(i.datereference),':',left(i.datereference,8)=date_format(h.purchasedate,"
                    "'%Y%m%d'),':',floor(substr(i.datereference,9)/1000)=time_to_sec(h.purchasetime)) from inventory "
                    "i join goodsreceipt h on h.purchaseid=i.transid where i.transid='" + id + "'"),
              "16:1:1");
    EXPECT_EQ(journal(id), "");

    // edited: three boxes, with a note
    messages.clear();
    barkey(gr, Qt::Key_F2);
    ASSERT_TRUE(gr->docmodule()->header()->editing()) << said();
    ASSERT_TRUE(gr->wmemoedit->isVisible());
    typetab(gr, gr->wmemoedit, "counted again");
    ASSERT_TRUE(typecell(gr->wgrid, 0, "purchaseqty", Q("8")));
    key(gr, Qt::Key_Escape);
    EXPECT_DOUBLE_EQ(gl->fieldByName(Q("purchaseqty"))->asFloat(), 8) << "its own 24 bags held against it";
    ASSERT_NO_FATAL_FAILURE(save(gr));
    EXPECT_EQ(value("select group_concat(concat(0e0+invin,':',0e0+invvalue,':',memo,':',usercreate,':',useredit)) "
                    "from inventory where transid='" + id + "'"),
              "96:61000:counted again:" + s(user) + ":" + s(user));

    // deleted
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(gr, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_EQ(value("select count(*) from goodsreceipt where purchaseid='" + id + "'"), "0") << said();
    EXPECT_EQ(value("select count(*) from goodsreceiptdetail where purchaseid='" + id + "'"), "0");
    EXPECT_EQ(stockrows(id), "");
    EXPECT_EQ(value("select concat(count(*),':',ifnull(max(fromtransaction),'')) from logtransactions where "
                    "summary like 'DELETE TRANSACTION => ID:" + id + "; SUPPLIER:V0001; TOTAL:8%'"),
              "1:3")
        << value("select group_concat(summary) from logtransactions");
}

// A clerk who numbers returns by hand and may not edit his own saved ones:
// the invoice's number typed as the return's is refused as taken, his own
// is taken; the return saved, F2 on it brings up the request for a
// supervisor's approval, and Escape there leaves the return as it was,
// with no audit row of an edit.
class PurchaseReturnClerkWalk : public PurchaseReturnWalk {
protected:
    void TearDown() override
    {
        PurchaseReturnWalk::TearDown();
        dropaccount(clerk);
    }
    const QString clerk = QStringLiteral("rtn") + QString::number(::getpid());
    const QString clerkpw = QStringLiteral("back 4");
};

TEST_F(PurchaseReturnClerkWalk, ANumberTakenIsRefusedAndEditingOnesOwnReturnAsksForApproval)
{
    start();
    const std::string invoice = purchase("P0005", "10", "24000");
    ASSERT_FALSE(invoice.empty()) << said();
    const QString no = QStringLiteral("False");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw,
                           {{QStringLiteral("034003"), no}, {QStringLiteral("034013"), no}});
    ASSERT_TRUE(relogin(clerk, clerkpw)) << said();

    // opened as the menu opens it, its approval request the real dialog
    auto *w = openmenu<tfrmpurchasefo>("purchase|purchasereturn");
    ASSERT_NE(w, nullptr) << said();
    ASSERT_EQ(s(w->objectName()), "frmpurchasereturnfo");
    ASSERT_NO_FATAL_FAILURE(begin(w));
    typetab(w, w->wdivision, "HO");
    ASSERT_FALSE(w->wtransid->isReadOnly());
    EXPECT_EQ(s(w->wtransid->text()), "") << "no number drawn without automatic numbering";
    messages.clear();
    typetab(w, w->wtransid, invoice.c_str());
    EXPECT_TRUE(messages.contains(getstr(Q("str_transidexists")))) << said();
    EXPECT_NE(s(w->docmodule()->documentid()), invoice);
    typetab(w, w->wtransid, "PR-CLERK-1");
    EXPECT_EQ(s(w->docmodule()->documentid()), "PR-CLERK-1");
    typetab(w, w->wsupplierid, "V0001");
    ASSERT_NO_FATAL_FAILURE(pickinvoice(w, invoice, true));
    ASSERT_TRUE(typecell(w->wgrid, 0, "returnqty", Q("1")));
    key(w, Qt::Key_Escape);
    ASSERT_NO_FATAL_FAILURE(save(w));
    ASSERT_EQ(value("select concat(kind,':',purchaseidref,':',usercreate) from purchase where "
                    "purchaseid='PR-CLERK-1'"),
              "1:" + invoice + ":" + s(clerk));
    booked("PR-CLERK-1", "13.001:0:24000 21.002:26640:0 21.004:0:2640");

    // F2 on his own return: the approval asked for, refused by Escape
    QStringList shown;
    QString kind, reference;
    onmodal([&](QWidget &modal) {
        auto *d = qobject_cast<tfrmreqauhorityfo *>(&modal);
        shown << (d ? "tfrmreqauhorityfo" : modal.metaObject()->className());
        if (!d)
            return false;
        activate(d);
        kind = d->kind;
        reference = d->reference;
        modalkey(*d, Qt::Key_Escape);
        QApplication::processEvents();
        if (d->isVisible())
            d->reject();
        return true;
    });
    messages.clear();
    barkey(w, Qt::Key_F2);
    QApplication::processEvents();
    EXPECT_EQ(shown, QStringList{Q("tfrmreqauhorityfo")}) << said();
    EXPECT_EQ(s(kind), "034003");
    EXPECT_EQ(s(reference), "PR-CLERK-1");
    EXPECT_FALSE(w->docmodule()->header()->editing()) << said();
    EXPECT_EQ(value("select count(*) from logtransactions where summary like 'EDIT TRANSACTION => ID:PR-CLERK-1%'"),
              "0");
}

// What each purchase list shows a clerk who may see neither other users'
// documents nor used orders and is kept to the head office and the
// branch: of the purchases his own (PL-A), the one he edited last (PL-B)
// and his branch's (PL-D), not another user's (PL-C) nor his own of
// another division (PL-E); of the returns his two, each shown with its
// lines and whether it went back against an invoice as the bar moves
// between them; of the orders the open one. The first user sees all 250
// purchases on three pages of 100, opened on the third with the 50 newest
// (PL-201 to PL-245, then PL-A to PL-E), all on one page when no rows per
// page are typed and on three again with 100, the three returns and the used
// order as well. Each window's pages are captioned with their Ctrl keys,
// and its grids' titles mark the percents and the extra tax's base. The
// pages of expenses, extra taxes and payments start a row only for a
// purchase being entered, the payments' on its amount.
TEST_F(PurchaseReturnClerkWalk, EachListShowsWhatItsRightsLetItShow)
{
    start();
    const std::string me = s(clerk), other = s(user);
    std::string older;
    for (int i = 1; i <= 245; ++i) {
        const std::string id = s(QStringLiteral("PL-%1").arg(i, 3, 10, QLatin1Char('0')));
        older += std::string(older.empty() ? "" : ",") + "('" + id + "','" + id + "',0,'2026-06-01','" +
                 s(QTime(0, 0).addSecs(i * 60).toString(Qt::ISODate)) + "','HO','" + other + "','')";
    }
    const std::string columns = " (purchaseid,purchaseidref,kind,purchasedate,purchasetime,division,usercreate,"
                                "useredit) values ";
    exec("insert into purchase" + columns + older);
    exec("insert into purchase" + columns + "('PL-A','PL-A',0,'2026-12-01','10:00:00','HO','" + me +
         "',''),('PL-B','PL-B',0,'2026-12-01','10:00:00','HO','" + other + "','" + me +
         "'),('PL-C','PL-C',0,'2026-12-01','10:00:00','HO','" + other +
         "',''),('PL-D','PL-D',0,'2026-12-01','10:00:00','BR','" + me +
         "',''),('PL-E','PL-E',0,'2026-12-01','10:00:00','SH','" + me +
         "',''),('RL-A','RL-A',1,'2026-12-02','10:00:00','HO','" + me +
         "',''),('RL-B','PL-A',1,'2026-12-02','11:00:00','HO','" + me +
         "',''),('RL-C','PL-C',1,'2026-12-02','12:00:00','HO','" + other + "','')");
    exec("update purchase set supplierid='V0001',currtrans='IDR',ratedefault=1,rateused=1");
    exec("insert into purchasedetail (purchaseid,purchaseidref,productid,unit,returnqty,price) values "
         "('RL-A','RL-A','P0005','PCS',2,25000)");
    exec("insert into purchaseorder" + columns + "('OL-A','OL-A',0,'2026-12-01','10:00:00','HO','" + me +
         "',''),('OL-U','OL-U',1,'2026-12-01','11:00:00','HO','" + me + "','')");
    exec("update purchaseorder set supplierid='V0001',currtrans='IDR',ratedefault=1,rateused=1");
    const auto listed = [](tfrmpurchasefo *w) {
        QStringList ids;
        kit::SqlQuery *h = w->module().sqlpurchase;
        for (int r = 0; r < h->displayRowCount(); ++r)
            ids << h->displayValue(r, h->fieldByName(Q("purchaseid"))->index()).toString();
        return s(ids.join(u','));
    };

    const QString no = QStringLiteral("False");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw,
                           {{Q("033002"), no},
                            {Q("034002"), no},
                            {Q("031002"), no},
                            {Q("031013"), no},
                            {Q("003003"), Q("True")},
                            {Q("003002"), Q("HO;BR")}});
    ASSERT_TRUE(relogin(clerk, clerkpw)) << said();
    auto *p = purchasewindow("purchase|purchase", "frmpurchasefo");
    ASSERT_NE(p, nullptr) << said();
    EXPECT_EQ(listed(p), "PL-A,PL-B,PL-D");
    EXPECT_EQ(p->wbuttonsdetail->pagecount(), 1);
    auto *o = purchasewindow("purchase|purchaseorder", "frmpurchaseorderfo");
    ASSERT_NE(o, nullptr) << said();
    EXPECT_EQ(listed(o), "OL-A");
    auto *w = purchasewindow("purchase|purchasereturn", "frmpurchasereturnfo");
    ASSERT_NE(w, nullptr) << said();
    EXPECT_EQ(listed(w), "RL-A,RL-B");
    // on the newest; the previous one by the bar's key
    EXPECT_EQ(s(w->docmodule()->documentid()), "RL-B");
    EXPECT_TRUE(w->wperinvoice->isChecked());
    EXPECT_EQ(s(w->wpurchaseidref->text()), "PL-A");
    EXPECT_EQ(lines(w->wgrid, "returnqty"), "");
    barkey(w, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(s(w->docmodule()->documentid()), "RL-A");
    EXPECT_FALSE(w->wperinvoice->isChecked());
    EXPECT_EQ(lines(w->wgrid, "returnqty"), "P0005:2");
    EXPECT_EQ(s(w->wsupplierid->text()), "V0001");

    ASSERT_TRUE(relogin(user, password)) << said();
    p = purchasewindow("purchase|purchase", "frmpurchasefo");
    ASSERT_NE(p, nullptr) << said();
    EXPECT_EQ(p->wbuttonsdetail->pagecount(), 3);
    EXPECT_EQ(p->wbuttonsdetail->page(), 3);
    kit::SqlQuery *h = p->module().sqlpurchase;
    ASSERT_EQ(h->recordCount(), 50) << listed(p);
    EXPECT_EQ(s(h->displayValue(0, h->fieldByName(Q("purchaseid"))->index()).toString()), "PL-201");
    EXPECT_EQ(s(h->displayValue(49, h->fieldByName(Q("purchaseid"))->index()).toString()), "PL-E");
    // no rows per page typed: one page of all 250; 100 again: three pages,
    // the one the bar is on holding its hundred or the last fifty
    QSpinBox *perpage = p->wbuttonsdetail->rowperpagebox();
    ASSERT_NE(perpage, nullptr);
    typetab(p, perpage, "0");
    EXPECT_EQ(p->wbuttonsdetail->pagecount(), 1);
    EXPECT_EQ(h->recordCount(), 250);
    typetab(p, perpage, "100");
    EXPECT_EQ(p->wbuttonsdetail->pagecount(), 3);
    EXPECT_EQ(h->recordCount(), p->wbuttonsdetail->page() == 3 ? 50 : 100) << p->wbuttonsdetail->page();
    o = purchasewindow("purchase|purchaseorder", "frmpurchaseorderfo");
    ASSERT_NE(o, nullptr) << said();
    EXPECT_EQ(listed(o), "OL-A,OL-U");
    w = purchasewindow("purchase|purchasereturn", "frmpurchasereturnfo");
    ASSERT_NE(w, nullptr) << said();
    EXPECT_EQ(listed(w), "RL-A,RL-B,RL-C");

    // the pages' captions say their Ctrl keys; the grids' titles say
    // what is a percent and what is a tax base
    const auto title = [](kit::DbGrid *g, const char *field) {
        for (int c = 0; c < g->columnCountDefined(); ++c)
            if (g->column(c).field == QLatin1String(field))
                return s(g->model()->headerData(c, Qt::Horizontal).toString());
        return std::string("(no column)");
    };
    const std::string percent = " (%)";
    for (tfrmpurchasefo *f : {p, o, w}) {
        SCOPED_TRACE(s(f->objectName()));
        EXPECT_EQ(s(f->wpages->tabText(1)), s(getlabel(Q("lbl_rewardandpoint"))) + " (C+2)");
        EXPECT_EQ(s(f->wpages->tabText(2)), s(getlabel(Q("lbl_expenses"))) + " (C+3)");
        EXPECT_EQ(s(f->wpages->tabText(3)), s(getlabel(Q("lbl_extratax"))) + " (C+4)");
        EXPECT_EQ(title(f->wgridtax, "grossamount"), s(getstr(Q("str_taxbase"))));
        EXPECT_EQ(title(f->wgridtax, "taxid"), s(getstr(Q("str_tax"))) + percent);
        EXPECT_EQ(title(f->wgridreward, "taxid"), s(getstr(Q("str_tax"))) + percent);
        EXPECT_EQ(title(f->wgrid, "percentdisc"), s(getstr(Q("str_discount"))) + percent);
        EXPECT_EQ(title(f->wgrid, "valuedisc"), s(getstr(Q("str_discount"))));
        EXPECT_EQ(title(f->wgrid, "taxid"), s(getstr(Q("str_tax"))) + percent);
        EXPECT_EQ(title(f->wgridpayments, "paymenttype"), s(getstr(Q("str_payment"))));
    }
    EXPECT_EQ(s(p->wpages->tabText(4)), s(getlabel(Q("lbl_termofpayment"))) + " (C+5)");
    EXPECT_EQ(s(p->wpages->tabText(5)), s(getlabel(Q("lbl_payment"))) + " (C+6)");
    EXPECT_EQ(s(o->wpages->tabText(5)), s(getlabel(Q("lbl_downpayment"))) + " (C+6)");
    EXPECT_EQ(s(w->wpages->tabText(4)), s(getlabel(Q("lbl_payment"))) + " (C+5)");

    // a page of the expenses, extra taxes or payments chosen while a
    // purchase is browsed starts no row; while one is entered its empty
    // grid starts one, the payments' on its amount
    const struct {
        Qt::Key key;
        kit::DbGrid *grid;
    } pages[] = {{Qt::Key_3, p->wgridexpenses}, {Qt::Key_4, p->wgridtax}, {Qt::Key_6, p->wgridpayments}};
    ASSERT_EQ(purchasewindow("purchase|purchase", "frmpurchasefo"), p); // in front again
    for (const auto &pg : pages) {
        SCOPED_TRACE(s(pg.grid->objectName()));
        activate(p);
        key(p, Qt::Key_1, Qt::ControlModifier);
        key(p, pg.key, Qt::ControlModifier);
        ASSERT_EQ(p->wpages->currentWidget(), pg.grid == p->wgridpayments ? p->wpaytab : pg.grid);
        EXPECT_FALSE(pg.grid->dataSet()->editing());
    }
    ASSERT_NO_FATAL_FAILURE(begin(p));
    for (const auto &pg : pages) {
        SCOPED_TRACE(s(pg.grid->objectName()));
        activate(p);
        key(p, Qt::Key_1, Qt::ControlModifier);
        key(p, pg.key, Qt::ControlModifier);
        ASSERT_EQ(p->wpages->currentWidget(), pg.grid == p->wgridpayments ? p->wpaytab : pg.grid);
        EXPECT_EQ(pg.grid->dataSet()->state(), kit::DataSetState::Insert);
        EXPECT_EQ(pg.grid->model()->rowCount(), 1);
    }
    EXPECT_EQ(p->wgridpayments->column(p->wgridpayments->currentIndex().column()).field, Q("debit"));
    answer = QMessageBox::Yes;
    barkey(p, Qt::Key_F4);
    EXPECT_FALSE(p->module().sqlpurchase->editing()) << said();
}

} // namespace
