// What a purchasing clerk pays with a purchase and what he takes over into
// one, by the keys from the main menu, as his own account made by the users
// window and logged in through the program's login. The payments page:
// part paid from the supplier's down payment (never more than is left of
// it, whichever of the type and the amount is typed first) and part by a
// giro not yet cleared; the rows they leave and the journal, worked out by
// hand; all of it gone with the purchase's delete. Two purchase orders
// typed together into the order box: their lines added up per product,
// their down payments carried over as the order's, which the clerk cannot
// type over.
#include "app/langtexts.h"
#include "dataentry/paymentref.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "purchasing/frmprepurchase.h"
#include "purchasing/frmpurchase.h"
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QPushButton>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class PurchasePayWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        // soap bought by the bar with the value added tax (11%, on top)
        exec("insert into product (id,aliasid,name,productgroup,category,groupunit,defunit,costprice,netpurchase,"
             "salesprice1,isactive,supplier,taxtype,inventoryacc,cogsacc,taxacc,salesacc,salesdiscacc,salesreturnacc,"
             "consignrevenueacc,consignexpenseacc) values ('SOAP7','8990009000077','Bath soap','FOOD',0,'PCS','PCS',"
             "0,0,9000,1,'V0001',1,'13.001','51.001','21.004','41.001','41.002','41.003','41.004','51.002')");
        // 30,000 paid down to the food supplier yesterday, by the down-payment type
        exec("insert into supplierdp (id,division,supplierid,transdate,paymenttype,kind,debit,credit,memo,currtrans,"
             "ratedefault,rateused) values ('SDP-W1','HO','V0001',now()-interval 1 day,5,0,30000,0,'-','IDR',1,1)");
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    // The program started, the purchasing clerk made and logged in.
    void clerkin()
    {
        start();
        clerk = QStringLiteral("ppw") + QString::number(::getpid());
        const QString yes = QStringLiteral("True");
        ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw,
                               {{QStringLiteral("033003"), yes}, {QStringLiteral("033005"), yes}});
        ASSERT_TRUE(relogin(clerk, pw)) << s(messages.join(u'\n'));
        ASSERT_EQ(s(frmoptionsfo->wmysql.UserName), s(clerk));
    }
    tfrmpurchasefo *purchasewindow()
    {
        openmenu<tfrmpurchasefo>("purchase|purchase");
        for (tfrmpurchasefo *w : main->findChildren<tfrmpurchasefo *>())
            if (w->objectName() == QLatin1String("frmpurchasefo")) {
                activate(w);
                return w;
            }
        ADD_FAILURE() << "no purchase window: " << s(messages.join(u'\n'));
        return nullptr;
    }
    // F1, the head office, the food supplier and a purchaser.
    void newpurchase(tfrmpurchasefo *w)
    {
        messages.clear();
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(w->module().sqlpurchase->editing()) << s(messages.join(u'\n'));
        typetab(w, w->wdivision, "HO");
        typetab(w, w->wsupplierid, "V0001");
        if (w->wpurchaserid->text().isEmpty())
            typetab(w, w->wpurchaserid, "E001");
    }
    // The payments page (Ctrl+6).
    void paymentspage(tfrmpurchasefo *w)
    {
        activate(w);
        key(w, Qt::Key_6, Qt::ControlModifier);
    }
    // The payment lines as saved: type|amount|accepted|reference, by type.
    std::string payments(const std::string &id)
    {
        return value("select ifnull(group_concat(concat(paymenttype,'|',0e0+round(debit,2),'|',accepted,'|',"
                     "refpayment) order by paymenttype,transid separator ' '),'') from purchasepayments where purchaseid='" +
                     id + "'");
    }
    std::string journal(const std::string &id)
    {
        return value("select ifnull(group_concat(concat(accountid,':',d,':',c) order by accountid separator ' '),'') "
                     "from (select accountid,0e0+round(sum(debit),2) d,0e0+round(sum(credit),2) c from journaltrans "
                     "where jtid='" + id + "' group by accountid) x");
    }
    // What is left of the supplier's down payments of the type.
    std::string downpaymentleft()
    {
        return value("select 0e0+round(sum(debit-credit),2) from supplierdp where supplierid='V0001' and "
                     "paymenttype=5");
    }
    bool balanced(const std::string &id)
    {
        ztest::RawConnection raw(db.toStdString());
        return ztest::balancedentry(raw, id);
    }
    tfrmprepurchasefo *receiptwindow()
    {
        openmenu<tfrmprepurchasefo>("purchase|goodsreceipt");
        for (tfrmprepurchasefo *f : main->findChildren<tfrmprepurchasefo *>())
            if (f->objectName() == QLatin1String("frmgoodsreceiptfo")) {
                activate(f);
                return f;
            }
        ADD_FAILURE() << "no goods receipt window: " << s(messages.join(u'\n'));
        return nullptr;
    }
    // F1 in the receipt window, the head office, the food supplier, the
    // first shipment of the list.
    void newreceipt(tfrmprepurchasefo *gr)
    {
        messages.clear();
        barkey(gr, Qt::Key_F1);
        ASSERT_TRUE(gr->module().sqlpurchase->editing()) << s(messages.join(u'\n'));
        typetab(gr, gr->wdivision, "HO");
        typetab(gr, gr->wsupplierid, "V0001");
        activate(gr->wshipment);
        gr->wshipment->setFocus();
        key(gr, Qt::Key_Down);
        key(gr, Qt::Key_Up);
        key(gr, Qt::Key_Tab);
    }
    // A receipt's lines as saved: product:quantity@price:reward, in order.
    std::string receiptlines(const std::string &id)
    {
        return value("select ifnull(group_concat(concat(productid,':',0e0+purchaseqty,'@',0e0+price,':',reward) "
                     "order by transid separator ' '),'') from goodsreceiptdetail where purchaseid='" + id + "'");
    }
    QString clerk;
    const QString pw = QStringLiteral("buyer 7");
};

// Ten bars at 5,000 and 11% tax: 55,500. On the payments page the clerk
// types cash first, 50,000, then changes his mind and makes it the down
// payment: only the 30,000 left of it can be used. A second line by the
// giro type: its reference dialog takes the number GW-1, 20,000 and no
// clearing yet. Saved: the down payment used (a row of 30,000 taken off
// under the purchase's number, nothing left of it), the giro waiting to be
// cleared (20,000 out), and the journal: stock 50,000 and tax 5,500 against
// the down payment 30,000 and the payable 55,500 - 50,000 + 20,000 =
// 25,500 (the giro is owed until it clears). A second purchase finds no
// down payment left: the type gives 0 and the line is not kept. The first
// deleted by the clerk (his own): every row of it gone, the supplier's
// 30,000 there to use again.
TEST_F(PurchasePayWalk, ADownPaymentAndAGiroPaidWithThePurchaseAreItsOwnUntilItIsDeleted)
{
    clerkin();
    ASSERT_FALSE(HasFatalFailure());
    tfrmpurchasefo *w = purchasewindow();
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *h = w->module().sqlpurchase;
    kit::SqlQuery *l = w->module().sqlpurchasedetail;
    kit::DataSet *pay = w->module().sqlpaymentdetail;
    newpurchase(w);
    ASSERT_FALSE(HasFatalFailure());
    newline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("SOAP7")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "purchaseqty", Q("10")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "price", Q("5000")));
    key(w, Qt::Key_Escape);
    w->getsummary();
    EXPECT_EQ(s(w->wpurchasenet->text()), "55,500.0");

    paymentspage(w);
    if (pay->recordCount() == 0)
        firstline(w->wgridpayments);
    ASSERT_TRUE(typecell(w->wgridpayments, 0, "paymenttype", Q("1")));
    ASSERT_TRUE(typecell(w->wgridpayments, 0, "debit", Q("50000")));
    EXPECT_DOUBLE_EQ(pay->fieldByName(Q("debit"))->asFloat(), 50000);
    // made the down payment: no more than is left of it
    ASSERT_TRUE(typecell(w->wgridpayments, 0, "paymenttype", Q("5")));
    EXPECT_DOUBLE_EQ(pay->fieldByName(Q("debit"))->asFloat(), 30000);
    // typed over: still no more than that
    ASSERT_TRUE(typecell(w->wgridpayments, 0, "debit", Q("40000")));
    EXPECT_DOUBLE_EQ(pay->fieldByName(Q("debit"))->asFloat(), 30000);

    // the giro, with its reference dialog
    bool refshown = false;
    onmodal([&](QWidget &m) {
        auto *ref = qobject_cast<tpurchasepaymentreffo *>(&m);
        if (!ref)
            return false;
        refshown = true;
        activate(ref);
        type(ref->wmemo, Q("GW-1"));
        type(ref->wvalue, Q("20000"));
        QTest::keyClick(ref->wvalue, Qt::Key_Tab);
        if (ref->waccepted->isChecked()) {
            ref->waccepted->setFocus();
            QTest::keyClick(ref->waccepted, Qt::Key_Space);
        }
        EXPECT_FALSE(ref->waccepted->isChecked());
        ztest::screenshot(ref, Q("walk-purchasepay-giro"));
        QTest::mouseClick(ref->tbutton1, Qt::LeftButton);
        QApplication::processEvents();
        return true;
    }, 100, main.get());
    activate(w);
    clickcell(w->wgridpayments, 0);
    newline(w->wgridpayments);
    const int giro = pay->currentDisplayRow();
    EXPECT_TRUE(typecell(w->wgridpayments, giro, "paymenttype", Q("4")));
    EXPECT_TRUE(refshown) << "no reference dialog for the giro";
    activate(w);
    key(w, Qt::Key_Escape);
    w->getsummary();
    EXPECT_EQ(s(w->wpayable->text()), "5,500.0");
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok() && !h->editing()) << s(messages.join(u'\n'));
    const std::string id = s(h->fieldByName(Q("purchaseid"))->asString());
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(payments(id), "4|20000|0|GW-1 5|30000|1|");
    EXPECT_EQ(value("select concat(kind,'|',0e0+debit,'|',0e0+credit,'|',paymenttype) from supplierdp where id='" +
                    id + "'"),
              "1|0|30000|5");
    EXPECT_EQ(downpaymentleft(), "0");
    EXPECT_EQ(value("select concat(accepted,'|',0e0+giroin,'|',0e0+giroout,'|',paymentref,'|',supplierid,'|',"
                    "transidref) from suppliergiro where transid='" + id + "'"),
              "0|0|20000|GW-1|V0001|" + id);
    EXPECT_EQ(journal(id), "13.001:50000:0 14.002:0:30000 21.002:0:25500 21.004:5500:0");
    EXPECT_TRUE(balanced(id));

    // nothing left for the next purchase
    newpurchase(w);
    ASSERT_FALSE(HasFatalFailure());
    newline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("SOAP7")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "purchaseqty", Q("1")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "price", Q("5000")));
    key(w, Qt::Key_Escape);
    paymentspage(w);
    if (pay->recordCount() == 0)
        firstline(w->wgridpayments);
    ASSERT_TRUE(typecell(w->wgridpayments, 0, "paymenttype", Q("5")));
    typecell(w->wgridpayments, 0, "debit", Q("1000"));
    EXPECT_DOUBLE_EQ(pay->fieldByName(Q("debit"))->asFloat(), 0);
    activate(w);
    key(w, Qt::Key_Escape);
    messages.clear();
    barkey(w, Qt::Key_F4);
    EXPECT_FALSE(h->editing()) << s(messages.join(u'\n'));

    // the first deleted: its down payment back, its giro gone
    // F4 went back to the one shown before
    ASSERT_EQ(s(h->fieldByName(Q("purchaseid"))->asString()), id);
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F5);
    EXPECT_EQ(value("select count(*) from purchase where purchaseid='" + id + "'"), "0") << s(messages.join(u'\n'));
    for (const auto &[table, column] : {std::pair{"purchasepayments", "purchaseid"}, {"supplierdp", "id"},
                                        {"suppliergiro", "transid"}, {"journaltrans", "jtid"},
                                        {"inventory", "transid"}}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(value(std::string("select count(*) from ") + table + " where " + column + "='" + id + "'"), "0");
    }
    EXPECT_EQ(downpaymentleft(), "30000");
}

// Two orders of the food supplier, each with a down payment made by bank
// transfer and cleared: the first of 3 bars of soap at 5,000 (11% tax)
// with 10,000 down (TR-A), the second of 4 bars with 10,000 down (TR-B).
// Both numbers typed together into the order box, split by ";": one line
// of 7 bars with neither order's memo, the two down payments carried over as the
// order's (kind 2), which the clerk can neither type over nor delete.
// 35,000 + 3,850 tax = 38,850, 20,000 of it paid down: 18,850 owed.
// Saved, the orders not kept open: both used, and typed again into the
// next purchase they are refused as used.
TEST_F(PurchasePayWalk, TwoOrdersTypedTogetherComeOverAddedUpWithTheirDownPayments)
{
    for (const char *o : {"PO-WA", "PO-WB"})
        exec(std::string("insert into purchaseorder (purchaseid,purchaseidref,purchasedate,purchasetime,kind,"
                         "supplierid,currtrans,ratedefault,rateused,division,purchaser,shipment,memo,usercreate) "
                         "values ('") + o + "','" + o + "',curdate(),'08:00:00',0,'V0001','IDR',1,1,'HO','E001',1,"
                         "'Ordered','" + s(user) + "')");
    exec("insert into purchaseorderdetail (transdate,purchaseid,purchaseidref,productid,purchaseqty,unit,price,"
         "grossamount,taxid,purchasetax,netamount,percentdisc,memo,departement) values (now(),'PO-WA','PO-WA','SOAP7',"
         "3,'PCS',5000,15000,1,1650,16650,'','first','WH'),(now(),'PO-WB','PO-WB','SOAP7',4,'PCS',5000,20000,1,2200,"
         "22200,'','second','WH')");
    exec("insert into purchaseorderpayments (purchaseid,purchaseidref,transdate,debit,accepted,paymenttype,refpayment,"
         "currtrans,ratedefault,rateused,kind) values ('PO-WA','PO-WA',now(),10000,1,2,'TR-A','IDR',1,1,2),"
         "('PO-WB','PO-WB',now(),10000,1,2,'TR-B','IDR',1,1,2)");
    clerkin();
    ASSERT_FALSE(HasFatalFailure());
    // the orders are not kept open for more; every other question Yes
    kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
        messages << text;
        return text == getstr(Q("str_reuseorder")) ? QMessageBox::No : QMessageBox::Yes;
    });
    tfrmpurchasefo *w = purchasewindow();
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *h = w->module().sqlpurchase;
    kit::SqlQuery *l = w->module().sqlpurchasedetail;
    kit::DataSet *pay = w->module().sqlpaymentdetail;
    newpurchase(w);
    ASSERT_FALSE(HasFatalFailure());
    typetab(w, w->worderid, "PO-WA;PO-WB");
    ASSERT_EQ(l->recordCount(), 1) << s(messages.join(u'\n'));
    l->first();
    EXPECT_EQ(s(l->fieldByName(Q("productid"))->asString()), "SOAP7");
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("purchaseqty"))->asFloat(), 7);
    EXPECT_EQ(s(l->fieldByName(Q("memo"))->asString()), "-"); // a new line's, none of the orders'
    ASSERT_EQ(pay->recordCount(), 2);
    w->getsummary();
    EXPECT_EQ(s(w->wpurchasenet->text()), "38,850.0");
    EXPECT_EQ(s(w->wpayable->text()), "18,850.0");
    // the orders' down payments as they came
    paymentspage(w);
    const QString refused = getstr(Q("str_dontmodifydownpayment"));
    messages.clear();
    typecell(w->wgridpayments, 1, "debit", Q("15000"));
    activate(w);
    key(w, Qt::Key_Escape);
    EXPECT_TRUE(messages.contains(refused)) << s(messages.join(u'\n'));
    messages.clear();
    ASSERT_TRUE(clickcell(w->wgridpayments, 0));
    key(w, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(messages.contains(refused)) << s(messages.join(u'\n'));
    EXPECT_EQ(pay->recordCount(), 2);
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok() && !h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(messages.count(getstr(Q("str_reuseorder"))), 1) << s(messages.join(u'\n'));
    const std::string id = s(h->fieldByName(Q("purchaseid"))->asString());
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(value("select group_concat(concat(productid,':',0e0+purchaseqty,':',ifnull(memo,'')) separator ' ') "
                    "from purchasedetail where purchaseid='" + id + "'"),
              "SOAP7:7:-");
    EXPECT_EQ(value("select group_concat(concat(kind,'|',paymenttype,'|',0e0+debit,'|',refpayment) order by "
                    "refpayment separator ' ') from purchasepayments where purchaseid='" + id + "'"),
              "2|2|10000|TR-A 2|2|10000|TR-B");
    EXPECT_EQ(value("select orderid from purchase where purchaseid='" + id + "'"), "PO-WA;PO-WB");
    EXPECT_EQ(value("select group_concat(kind order by purchaseid) from purchaseorder where purchaseid in "
                    "('PO-WA','PO-WB')"),
              "1,1");
    EXPECT_EQ(value("select concat(0e0+sum(invin),'@',0e0+max(invvalue)) from inventory where transid='" + id + "'"),
              "7@5000");
    EXPECT_EQ(journal(id), "13.001:35000:0 14.002:0:20000 21.002:0:18850 21.004:3850:0");
    EXPECT_TRUE(balanced(id));

    // used: refused to the next purchase, which takes nothing of them
    newpurchase(w);
    ASSERT_FALSE(HasFatalFailure());
    messages.clear();
    typetab(w, w->worderid, "PO-WA");
    EXPECT_TRUE(messages.join(u'\n').contains(getstr(Q("str_sourceused")))) << s(messages.join(u'\n'));
    EXPECT_EQ(l->recordCount(), 0);
    EXPECT_EQ(pay->recordCount(), 0);
    barkey(w, Qt::Key_F4);
}

// A purchase another document pays (a payable payment of 5,000 made
// afterwards, standing on it under its own number) is not deleted under
// it: F5 names the payment and leaves the purchase whole, its stock, its
// journal and the payment. Once the payment is gone the purchase goes.
TEST_F(PurchasePayWalk, APurchaseAPaymentStandsOnIsDeletedOnlyAfterThePayment)
{
    clerkin();
    ASSERT_FALSE(HasFatalFailure());
    tfrmpurchasefo *w = purchasewindow();
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *h = w->module().sqlpurchase;
    kit::SqlQuery *l = w->module().sqlpurchasedetail;
    newpurchase(w);
    ASSERT_FALSE(HasFatalFailure());
    newline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("SOAP7")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "purchaseqty", Q("2")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "price", Q("5000")));
    key(w, Qt::Key_Escape);
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok() && !h->editing()) << s(messages.join(u'\n'));
    const std::string id = s(h->fieldByName(Q("purchaseid"))->asString());
    ASSERT_FALSE(id.empty());
    const std::string j = journal(id);
    // 2 x 5,000 and 11%: 11,100 owed
    ASSERT_EQ(j, "13.001:10000:0 21.002:0:11100 21.004:1100:0");
    exec("insert into purchasepayments (purchaseid,purchaseidref,transdate,debit,accepted,paymenttype,currtrans,"
         "ratedefault,rateused,kind) values ('PP-W1','" + id + "',now(),5000,1,1,'IDR',1,1,1)");

    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F5);
    EXPECT_TRUE(messages.join(u'\n').contains(getstr(Q("str_linkedtrans"))) &&
                messages.join(u'\n').contains(Q("PP-W1")))
        << s(messages.join(u'\n'));
    EXPECT_EQ(value("select count(*) from purchase where purchaseid='" + id + "'"), "1");
    EXPECT_EQ(value("select concat(0e0+sum(invin),'@',0e0+max(invvalue)) from inventory where transid='" + id + "'"),
              "2@5000");
    EXPECT_EQ(journal(id), j);
    EXPECT_EQ(value("select count(*) from purchasepayments where purchaseid='PP-W1'"), "1");

    exec("delete from purchasepayments where purchaseid='PP-W1'");
    messages.clear();
    barkey(w, Qt::Key_F5);
    EXPECT_EQ(value("select count(*) from purchase where purchaseid='" + id + "'"), "0") << s(messages.join(u'\n'));
    EXPECT_EQ(value("select count(*) from inventory where transid='" + id + "'"), "0");
    EXPECT_EQ(journal(id), "");
}

// What the payments page's amount cell is given wrong: letters cannot be
// typed into it, a number too large to hold is told "This is not a
// number.", and either leaves the 10,000 typed before; a minus is taken (a
// payment below nothing is money the supplier gives back, which the save
// posts the other way); an empty cell leaves what it held. The 10,000
// typed again is kept, nothing else lost; a second cash line of 50,000 is
// more than is left to pay and takes the 45,500 left: 55,500 paid, nothing
// owed.
TEST_F(PurchasePayWalk, ThePaymentAmountTakesOnlyANumberAndLosesNothingElse)
{
    clerkin();
    ASSERT_FALSE(HasFatalFailure());
    tfrmpurchasefo *w = purchasewindow();
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *h = w->module().sqlpurchase;
    kit::SqlQuery *l = w->module().sqlpurchasedetail;
    kit::DataSet *pay = w->module().sqlpaymentdetail;
    newpurchase(w);
    ASSERT_FALSE(HasFatalFailure());
    newline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("SOAP7")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "purchaseqty", Q("10")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "price", Q("5000")));
    key(w, Qt::Key_Escape);
    paymentspage(w);
    if (pay->recordCount() == 0)
        firstline(w->wgridpayments);
    ASSERT_TRUE(typecell(w->wgridpayments, 0, "paymenttype", Q("1")));
    ASSERT_TRUE(typecell(w->wgridpayments, 0, "debit", Q("10000")));
    struct tbad {
        const char *typed, *said;
        double kept;
    };
    const tbad bads[] = {
        {"abc", "", 10000},
        {"99999999999999999999999", "This is not a number.", 10000},
        {"-5000", "", -5000},
        {"", "", -5000},
    };
    for (const tbad &b : bads) {
        SCOPED_TRACE(b.typed);
        messages.clear();
        typecell(w->wgridpayments, 0, "debit", Q(b.typed));
        EXPECT_EQ(s(messages.join(u'|')), b.said);
        EXPECT_DOUBLE_EQ(pay->fieldByName(Q("debit"))->asFloat(), b.kept);
    }
    ASSERT_TRUE(typecell(w->wgridpayments, 0, "debit", Q("10000")));
    // a second line of more than is left to pay takes what is left
    newline(w->wgridpayments);
    const int second = pay->currentDisplayRow();
    ASSERT_TRUE(typecell(w->wgridpayments, second, "paymenttype", Q("1")));
    ASSERT_TRUE(typecell(w->wgridpayments, second, "debit", Q("50000")));
    EXPECT_DOUBLE_EQ(pay->fieldByName(Q("debit"))->asFloat(), 45500);
    activate(w);
    key(w, Qt::Key_Escape);
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok() && !h->editing()) << s(messages.join(u'\n'));
    const std::string id = s(h->fieldByName(Q("purchaseid"))->asString());
    EXPECT_EQ(payments(id), "1|10000|1| 1|45500|1|");
    EXPECT_EQ(journal(id), "11.001:0:55500 13.001:50000:0 21.004:5500:0");
    EXPECT_EQ(value("select concat(0e0+sum(invin),'@',0e0+max(invvalue)) from inventory where transid='" + id + "'"),
              "10@5000");
}
// Goods received by the clerk's keys. Soap is kept at most 100 bars in the
// main store, which holds 90: a line of 20 becomes 10, priced at the
// soap's cost, 4,800; the quantity box takes no minus. The soap typed
// again on a second line (the company keeps no serial numbers) asks
// whether it should be there twice (No: the
// code is not taken), a service cannot be received, a code that names
// nothing is told. Saved: 10 bars in at 4,800.
TEST_F(PurchasePayWalk, AReceiptLineIsHeldUnderTheMaximumAndTakesOnlyGoods)
{
    exec("update product set maximum=100,costprice=4800 where id='SOAP7'");
    exec("update company set usesnproduct=0"); // no serial numbers: a product once a receipt
    exec("insert into product (id,name,productgroup,category,groupunit,defunit,isactive,taxtype) values "
         "('SVC7','Cleaning service','SERVICE',1,'PCS','PCS',1,0)");
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype) values ('OPEN7',now()-interval 2 day,'HO','WH','V0001','SOAP7',"
         "'',90,0,4800,'OPEN7','2026010100000007',1)");
    clerkin();
    ASSERT_FALSE(HasFatalFailure());
    tfrmprepurchasefo *gr = receiptwindow();
    ASSERT_NE(gr, nullptr);
    kit::SqlQuery *h = gr->module().sqlpurchase;
    kit::SqlQuery *l = gr->module().sqlpurchasedetail;
    newreceipt(gr);
    ASSERT_FALSE(HasFatalFailure());
    newline(gr->wgrid);
    ASSERT_TRUE(typecell(gr->wgrid, l->currentDisplayRow(), "productid", Q("SOAP7"))) << s(messages.join(u'\n'));
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("price"))->asFloat(), 4800);
    // the box takes no minus: "-3" is 3
    messages.clear();
    ASSERT_TRUE(typecell(gr->wgrid, l->currentDisplayRow(), "purchaseqty", Q("-3")));
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("purchaseqty"))->asFloat(), 3);
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    ASSERT_TRUE(typecell(gr->wgrid, l->currentDisplayRow(), "purchaseqty", Q("20")));
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("purchaseqty"))->asFloat(), 10);

    const std::string notfound = "NOSUCH" + s(getstr(Q("str_productnotfound")));
    for (const auto &[code, said] : std::vector<std::pair<std::string, std::string>>{
             {"SOAP7", s(getstr(Q("str_duplicateid")))},
             {"SVC7", s(getstr(Q("str_servicecantpurchased")))},
             {"NOSUCH", notfound}}) {
        SCOPED_TRACE(code);
        newline(gr->wgrid);
        messages.clear();
        answer = QMessageBox::No; // not twice
        typecell(gr->wgrid, l->currentDisplayRow(), "productid", QString::fromStdString(code));
        answer = QMessageBox::Yes;
        EXPECT_TRUE(s(messages.join(u'|')).find(said) != std::string::npos) << s(messages.join(u'|'));
        EXPECT_EQ(s(l->fieldByName(Q("productid"))->asString()), "");
    }
    // the cell left, then the empty line dropped
    activate(gr);
    key(gr, Qt::Key_Escape);
    if (l->editing())
        key(gr, Qt::Key_Escape);
    EXPECT_FALSE(l->editing());
    ASSERT_EQ(l->recordCount(), 1);
    messages.clear();
    barkey(gr, Qt::Key_F3);
    ASSERT_TRUE(gr->lastsaveok() && !h->editing()) << s(messages.join(u'\n'));
    const std::string id = s(h->fieldByName(Q("purchaseid"))->asString());
    EXPECT_EQ(receiptlines(id), "SOAP7:10@4800:0");
    EXPECT_EQ(value("select concat(0e0+sum(invin),'@',0e0+max(invvalue)) from inventory where transid='" + id + "'"),
              "10@4800");
}

// An order of 10 bars at 5,000 with one bar given free, of which two
// receipts against it already brought 4 and 3: its number typed into the
// receipt's order box brings the 3 still to come at the order's price, and
// the free bar whole, marked as given; the maximum of the store does not
// cut what the order brings. Saved, the order not kept open: used, 3 bars
// in at 5,000 and the free one.
TEST_F(PurchasePayWalk, AnOrderTypedIntoAReceiptBringsWhatIsStillToCome)
{
    exec("insert into purchaseorder (purchaseid,purchaseidref,purchasedate,purchasetime,kind,supplierid,currtrans,"
         "ratedefault,rateused,division,purchaser,shipment,memo,usercreate) values ('PO-WC','PO-WC',curdate(),"
         "'08:00:00',0,'V0001','IDR',1,1,'HO','E001',1,'Ordered','" + s(user) + "')");
    exec("insert into purchaseorderdetail (transdate,purchaseid,purchaseidref,productid,purchaseqty,unit,price,"
         "grossamount,taxid,purchasetax,netamount,percentdisc,memo,departement) values (now(),'PO-WC','PO-WC','SOAP7',"
         "10,'PCS',5000,50000,1,5500,55500,'','ten','WH')");
    exec("insert into purchaseorderrewarddetail (transdate,purchaseid,purchaseidref,productid,purchaseqty,unit,price,"
         "grossamount,taxid,netamount,memo,departement) values (now(),'PO-WC','PO-WC','SOAP7',1,'PCS',5000,5000,1,"
         "5000,'free','WH')");
    for (const auto &[gr, qty] : {std::pair{"GR-W1", "4"}, {"GR-W2", "3"}}) {
        exec(std::string("insert into goodsreceipt (purchaseid,orderid,purchasedate,purchasetime,kind,supplierid,"
                         "currtrans,ratedefault,rateused,division,shipment,memo) values ('") + gr + "','PO-WC',"
                         "curdate()-interval 1 day,'09:00:00',0,'V0001','IDR',1,1,'HO',1,'-')");
        exec(std::string("insert into goodsreceiptdetail (transdate,purchaseid,productid,purchaseqty,unit,price,taxid,"
                         "memo,departement,reward) values (now()-interval 1 day,'") + gr + "','SOAP7'," + qty +
             ",'PCS',5000,1,'-','WH',0)");
    }
    exec("update product set maximum=2 where id='SOAP7'");
    clerkin();
    ASSERT_FALSE(HasFatalFailure());
    kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
        messages << text;
        return text == getstr(Q("str_reuseorder")) ? QMessageBox::No : QMessageBox::Yes;
    });
    tfrmprepurchasefo *gr = receiptwindow();
    ASSERT_NE(gr, nullptr);
    kit::SqlQuery *h = gr->module().sqlpurchase;
    kit::SqlQuery *l = gr->module().sqlpurchasedetail;
    newreceipt(gr);
    ASSERT_FALSE(HasFatalFailure());
    typetab(gr, gr->worderid, "PO-WC");
    ASSERT_EQ(l->recordCount(), 2) << s(messages.join(u'\n'));
    messages.clear();
    barkey(gr, Qt::Key_F3);
    ASSERT_TRUE(gr->lastsaveok() && !h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(messages.count(getstr(Q("str_reuseorder"))), 1) << s(messages.join(u'\n'));
    const std::string id = s(h->fieldByName(Q("purchaseid"))->asString());
    EXPECT_EQ(receiptlines(id), "SOAP7:3@5000:0 SOAP7:1@5000:1");
    EXPECT_EQ(value("select concat(memo,'|',orderid) from goodsreceipt where purchaseid='" + id + "'"), "Ordered|PO-WC");
    EXPECT_EQ(value("select kind from purchaseorder where purchaseid='PO-WC'"), "1");
    EXPECT_EQ(value("select 0e0+sum(invin) from inventory where transid='" + id + "'"), "4");
}

} // namespace
