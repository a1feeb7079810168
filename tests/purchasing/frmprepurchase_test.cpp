// The requisition and goods-receipt window on a company database, driven
// through its header fields and line cells as a user does it: both kinds
// side by side in windows of their own, a receipt entered and saved with
// its stock, and the chain from a request to its purchase.
#include "dataentry/frmreqauhority.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "purchasing/frmprepurchase.h"
#include "purchasing/frmpurchase.h"
#include "purchasing/purchasemodes.h"
#include "support/appfixture.h"
#include "support/screenshot.h"
#include "support/testpaths.h"
#include "reporting/engine/kelvoreport.h"

#include "app/langtexts.h"
#include "dataentry/frmfinddocument.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class PrePurchaseWindow : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        options->readunits();
        raw().exec("update division set frmpurchaseid='PB%.5d',purchaseidno=0,frmpurchaseorderid='PO-%.6d',"
                   "frmpurchaserequisitionid='RQ%.5d',purchaserequisitionidno=0,frmgoodsreceiptid='GR%.5d',"
                   "goodsreceiptidno=0 where id='HO'");
        raw().exec("insert into supplier (id,name,suppliergroup,isactive,payableacc,downpaymentacc,rewardacc,"
                   "purchasediscacc,gainlosspayableacc,termofpayment,address) values ('SUP1','Main supplier',"
                   "'GENERAL',1,'21.002','14.002','42.003','42.002','42.004','','Harbour road 1')");
        raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,costprice,inventoryacc,"
                   "taxacc,taxtype) values ('P1','8991001','Soap','PCS','PCS',1,0,4,'13.001','21.004',0)");
        // the tester's default purchaser fills the required purchaser of a document
        raw().exec("insert into employee (id,name,employeegroup,isactive) values ('E0','Default buyer','GENERAL',1)");
        setright("024002", "E0");
        for (const char *r : {"030014", "031014", "032014", "033013", "030002", "032002"})
            setright(r, "True");
        setright("010001", "1");
    }
    void TearDown() override
    {
        windows.clear();
        MasterDbTest::TearDown();
    }
    template <class W>
    W &open(int mode)
    {
        auto *w = new W(mode);
        w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
        windows.emplace_back(w);
        return *w;
    }
    static bool enterheader(kit::DataSet *h, const char *field, const QString &value)
    {
        return h->fieldByName(QString::fromLatin1(field))->enterText(value);
    }
    static bool cell(kit::DbGrid *grid, const char *field, const QVariant &value)
    {
        kit::DataSet *ds = grid->dataSet();
        for (int c = 0; c < grid->columnCountDefined(); ++c)
            if (grid->column(c).field == QLatin1String(field)) {
                const QModelIndex at = grid->gridmodel().index(ds->currentDisplayRow(), c);
                grid->setCurrentIndex(at);
                return grid->gridmodel().setData(at, value, Qt::EditRole);
            }
        ADD_FAILURE() << "no column " << field;
        return false;
    }
    static bool hascolumn(kit::DbGrid *grid, const char *field)
    {
        for (int c = 0; c < grid->columnCountDefined(); ++c)
            if (grid->column(c).field == QLatin1String(field))
                return true;
        return false;
    }
    std::vector<std::unique_ptr<tdockform>> windows;
};

// Each kind its own window, state file, tables, audit code and printout;
// only the receipt names an order and a shipment and marks reward goods.
TEST_F(PrePurchaseWindow, BothKindsOpenSideBySide)
{
    auto &rq = open<tfrmprepurchasefo>(0);
    auto &gr = open<tfrmprepurchasefo>(1);
    struct tcase {
        tfrmprepurchasefo *w;
        const char *object, *statefile, *table;
        int logcode;
        bool receipt;
    };
    for (const tcase &c : {tcase{&rq, "frmprepurchasefo", "./config/frmpurchaserequisition.sta",
                                 "purchaserequisition", 0, false},
                           tcase{&gr, "frmgoodsreceiptfo", "./config/frmgoodsreceipt.sta", "goodsreceipt", 3, true}}) {
        SCOPED_TRACE(c.object);
        EXPECT_EQ(s(c.w->objectName()), c.object);
        EXPECT_EQ(s(c.w->kind().statefile), c.statefile);
        EXPECT_EQ(c.w->kind().logcode, c.logcode);
        EXPECT_STREQ(c.w->module().family().headertable, c.table);
        EXPECT_EQ(c.w->worderid->isHidden(), !c.receipt);
        EXPECT_EQ(c.w->wshipment->isHidden(), !c.receipt);
        EXPECT_EQ(hascolumn(c.w->wgrid, "reward"), c.receipt);
    }
    EXPECT_STRNE(rq.mode()->reporttemplate, gr.mode()->reporttemplate);

    // 250 receipts, 100 a page: the list opens on its third page
    for (int i = 0; i < 250; ++i)
        raw().exec("insert into goodsreceipt (purchaseid,purchasedate,purchasetime,supplierid,division,currtrans,"
                   "usercreate) values ('G" + std::to_string(1000 + i) + "',curdate(),'10:00:00','SUP1','HO','IDR',"
                   "'" + ztest::templateUser() + "')");
    auto &list = open<tfrmprepurchasefo>(1);
    EXPECT_EQ(list.module().sqlpurchase->recordCount(), 50);
    EXPECT_EQ(s(list.module().documentid()), "G1249");
}

// A receipt entered through its fields: the number from the counter, the
// supplier shown, the rates hidden for the company's currency and shown for
// another, the line saved with its stock.
TEST_F(PrePurchaseWindow, AReceiptIsEnteredAndSavedWithItsStock)
{
    auto &f = open<tfrmprepurchasefo>(1);
    kit::SqlQuery *h = f.module().sqlpurchase;
    f.wbuttonsdetail->donew();
    ASSERT_TRUE(h->editing());
    ASSERT_TRUE(enterheader(h, "division", QStringLiteral("HO")));
    EXPECT_EQ(s(f.wtransid->text()), "GR00001");
    ASSERT_TRUE(enterheader(h, "supplierid", QStringLiteral("SUP1")));
    EXPECT_EQ(s(f.wsuppliername->text()), "Main supplier");
    EXPECT_EQ(s(f.wsupplieraddress->text()), "Harbour road 1");
    ASSERT_TRUE(enterheader(h, "currtrans", QStringLiteral("USD")));
    EXPECT_FALSE(f.wrateused->isHidden());
    ASSERT_TRUE(enterheader(h, "currtrans", QStringLiteral("IDR")));
    EXPECT_TRUE(f.wrateused->isHidden());
    kit::DataSet *d = f.module().sqlpurchasedetail;
    d->append();
    ASSERT_TRUE(cell(f.wgrid, "productid", QStringLiteral("8991001")));
    ASSERT_TRUE(cell(f.wgrid, "purchaseqty", QStringLiteral("6")));
    d->post();
    f.showtotals();
    EXPECT_EQ(s(f.wamtitem->text()), "1");
    f.wbuttonsdetail->dosave();
    ASSERT_TRUE(f.lastsaveok()) << s(messages.join(u'\n'));
    EXPECT_EQ(raw().value("select concat(productid,'|',round(invin),'|',round(invvalue),'|',transtype) from inventory "
                          "where transid='GR00001'"),
              "P1|6|4|16");

    // printed with its template (a stand-in printer): marked printed; again
    // only with the reprint right (a supervisor refuses here)
    const kelvo::KelvoOutputs saved = kelvo::kelvooutputs();
    kelvo::KelvoOutputs outputs = saved;
    int runs = 0;
    outputs.dialog = [](kelvo::TKelvo &) { return true; };
    outputs.print = [&runs](kelvo::TKelvo &, kelvo::printdestinationty, bool) { return ++runs > 0; };
    kelvo::setkelvooutputs(outputs);
    for (const char *lang : {"ID", "EN"}) {
        kelvo::TKelvo *r = f.report();
        ASSERT_NE(r, nullptr);
        r->setreportfilename(zomreltest::sourcePath("/data/") + QStringLiteral("transaction/GoodsReceipt-") +
                             QLatin1String(lang) + QStringLiteral(".kvo"));
        r->PrintDestination = kelvo::pd_Printer;
        setright("032012", lang == std::string("ID") ? "True" : "False");
        EXPECT_EQ(f.run(tdocaction::print), lang == std::string("ID")) << lang << s(messages.join(u'\n'));
    }
    kelvo::setkelvooutputs(saved);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(raw().value("select printed from goodsreceipt where purchaseid='GR00001'"), "1");
}

// Request 10, order them, receive 6, make the purchase from the receipt:
// 6 in stock, 4 still to come on the order.
TEST_F(PrePurchaseWindow, FromARequestToItsPurchase)
{
    ztest::RawConnection &db = raw();
    db.exec("update supplier set creditlimit=1000000 where id='SUP1'"); // bought on credit
    // every question answered Yes but whether a source stays open
    bool keepopen = false;
    kit::setdialoghook([this, &keepopen](kit::BoxKind, const QString &text, const QString &) {
        messages << text;
        return text == getstr(QStringLiteral("str_reuseorder")) && !keepopen ? QMessageBox::No : QMessageBox::Yes;
    });
    auto &rq = open<tfrmprepurchasefo>(0);
    kit::SqlQuery *h = rq.module().sqlpurchase;
    rq.wbuttonsdetail->donew();
    ASSERT_TRUE(enterheader(h, "division", QStringLiteral("HO")));
    ASSERT_TRUE(enterheader(h, "supplierid", QStringLiteral("SUP1")));
    rq.module().sqlpurchasedetail->append();
    ASSERT_TRUE(cell(rq.wgrid, "productid", QStringLiteral("P1")));
    ASSERT_TRUE(cell(rq.wgrid, "purchaseqty", QStringLiteral("10")));
    rq.module().sqlpurchasedetail->post();
    rq.wbuttonsdetail->dosave();
    ASSERT_TRUE(rq.lastsaveok()) << s(messages.join(u'\n'));

    auto &po = open<tfrmpurchasefo>(0);
    h = po.module().sqlpurchase;
    po.wbuttonsdetail->donew();
    ASSERT_TRUE(enterheader(h, "division", QStringLiteral("HO")));
    ASSERT_TRUE(enterheader(h, "supplierid", QStringLiteral("SUP1")));
    ASSERT_TRUE(enterheader(h, "orderid", QStringLiteral("RQ00001")));
    ASSERT_EQ(po.module().sqlpurchasedetail->recordCount(), 1);
    // the requisition is done
    po.wbuttonsdetail->dosave();
    ASSERT_TRUE(po.lastsaveok()) << s(messages.join(u'\n'));
    EXPECT_EQ(db.value("select kind from purchaserequisition where purchaseid='RQ00001'"), "1");

    auto &gr = open<tfrmprepurchasefo>(1);
    h = gr.module().sqlpurchase;
    gr.wbuttonsdetail->donew();
    ASSERT_TRUE(enterheader(h, "division", QStringLiteral("HO")));
    ASSERT_TRUE(enterheader(h, "orderid", QStringLiteral("PO-000001")));
    ASSERT_EQ(gr.module().sqlpurchasedetail->recordCount(), 1);
    EXPECT_EQ(s(gr.wsuppliername->text()), "Main supplier");
    gr.module().sqlpurchasedetail->first();
    gr.module().sqlpurchasedetail->edit();
    ASSERT_TRUE(cell(gr.wgrid, "purchaseqty", QStringLiteral("6")));
    gr.module().sqlpurchasedetail->post();
    gr.resize(1100, 650);
    gr.show();
    ztest::screenshot(&gr, QStringLiteral("goodsreceipt-from-order"));
    keepopen = true; // the order stays open for the rest, here and on the purchase
    gr.wbuttonsdetail->dosave();
    ASSERT_TRUE(gr.lastsaveok()) << s(messages.join(u'\n'));

    auto &p = open<tfrmpurchasefo>(1);
    h = p.module().sqlpurchase;
    p.wbuttonsdetail->donew();
    ASSERT_TRUE(enterheader(h, "division", QStringLiteral("HO")));
    ASSERT_TRUE(enterheader(h, "goodreceiptid", QStringLiteral("GR00001")));
    ASSERT_EQ(p.module().sqlpurchasedetail->recordCount(), 1);
    p.wbuttonsdetail->dosave();
    ASSERT_TRUE(p.lastsaveok()) << s(messages.join(u'\n'));
    p.resize(1100, 650);
    p.show();
    ztest::screenshot(&p, QStringLiteral("purchase-from-receipt"));

    EXPECT_EQ(db.value("select round(sum(invin-invout),4) from inventory where productid='P1'"), "6.0000");
    EXPECT_EQ(db.value("select count(*) from inventory where transtype=16"), "0");
    const torderreceipt open = orderstillopen(*gr.module().connection(), gr.module().context().units,
                                              QStringLiteral("PO-000001"));
    ASSERT_EQ(open.lines.size(), 1u);
    EXPECT_DOUBLE_EQ(open.lines.front().qty, 4);
    EXPECT_FALSE(open.used);
}

// The order, requisition and goods-receipt boxes' finder buttons: each
// finder lists the open documents of the document's division; the pick goes
// into the box as if typed and takes the documents over (several at once
// into a purchase or an order, one order into a goods receipt); a cancel
// leaves the box and the lines as they were; Return in the empty box opens
// the finder too.
TEST_F(PrePurchaseWindow, TheTakeOverBoxesPickTheirDocumentsInTheirFinders)
{
    ztest::RawConnection &db = raw();
    db.exec("insert into purchaserequisition (purchaseid,purchasedate,kind,supplierid,division,currtrans) values "
            "('RQ-A','2024-03-01',0,'SUP1','HO','IDR'),('RQ-U','2024-03-01',1,'SUP1','HO','IDR'),"
            "('RQ-X','2024-03-01',0,'SUP1','XX','IDR')");
    db.exec("insert into purchaserequisitiondetail (purchaseid,productid,purchaseqty,unit) values "
            "('RQ-A','P1',2,'PCS')");
    db.exec("insert into purchaseorder (purchaseid,purchasedate,kind,supplierid,division,currtrans,ratedefault,"
            "rateused) values ('PO-A','2024-03-01',0,'SUP1','HO','IDR',1,1),('PO-B','2024-03-02',0,'SUP1','HO','IDR',"
            "1,1),('PO-U','2024-03-02',1,'SUP1','HO','IDR',1,1),('PO-X','2024-03-02',0,'SUP1','XX','IDR',1,1)");
    db.exec("insert into purchaseorderdetail (purchaseid,productid,purchaseqty,unit,price,percentdisc) values "
            "('PO-A','P1',3,'PCS',5,''),('PO-B','P1',4,'PCS',5,'')");
    db.exec("insert into goodsreceipt (purchaseid,purchasedate,purchasetime,kind,supplierid,division,currtrans) "
            "values ('GR-A','2024-03-03','08:00:00',0,'SUP1','HO','IDR'),('GR-U','2024-03-03','08:00:00',1,'SUP1',"
            "'HO','IDR')");
    db.exec("insert into goodsreceiptdetail (purchaseid,productid,purchaseqty,unit,price,percentdisc,reward) values "
            "('GR-A','P1',6,'PCS',5,'',0)");

    auto &order = open<tfrmpurchasefo>(0);
    auto &purchase = open<tfrmpurchasefo>(1);
    auto &receipt = open<tfrmprepurchasefo>(1);
    struct tbox {
        const char *name;
        tdocframefo *window;
        kit::DataSet *header, *lines;
        const char *field;
        QLineEdit *box;
        QToolButton *button;
        std::function<tfrmfinddocumentfo *()> finder;
    };
    const tbox orderbox{"requisitions into an order", &order, order.module().sqlpurchase,
                        order.module().sqlpurchasedetail, "orderid", order.worderid, order.btnorderid,
                        [&order] { return order.orderfinder; }};
    const tbox purchasebox{"orders into a purchase", &purchase, purchase.module().sqlpurchase,
                           purchase.module().sqlpurchasedetail, "orderid", purchase.worderid, purchase.btnorderid,
                           [&purchase] { return purchase.orderfinder; }};
    const tbox riidbox{"goods receipts into a purchase", &purchase, purchase.module().sqlpurchase,
                       purchase.module().sqlpurchasedetail, "goodreceiptid", purchase.wriid, purchase.btnriid,
                       [&purchase] { return purchase.receiptfinder; }};
    const tbox grbox{"an order into a goods receipt", &receipt, receipt.module().sqlpurchase,
                     receipt.module().sqlpurchasedetail, "orderid", receipt.worderid, receipt.btnorderid,
                     [&receipt] { return receipt.orderfinder; }};
    struct tcase {
        const tbox *box;
        bool returnkey; // opened by Return in the empty box, not by the button
        const char *pick; // null: cancelled
        const char *listed, *text;
        double qty; // of the one line taken over
    };
    const tcase cases[] = {
        {&orderbox, false, "RQ-A", "RQ-A", "RQ-A", 2},
        {&purchasebox, false, "PO-A;PO-B", "PO-B,PO-A", "PO-A;PO-B", 7},
        {&purchasebox, false, nullptr, "PO-B,PO-A", "PO-A;PO-B", 7},
        {&riidbox, true, "GR-A", "GR-A", "GR-A", 6},
        // the receipt's finder lists the open orders of every division;
        // opened on a box that holds a number it still lists them all, on
        // that number, which stands in its search box
        {&grbox, true, "PO-B", "PO-X,PO-B,PO-A", "PO-B", 4},
        {&grbox, false, nullptr, "PO-X,PO-B,PO-A", "PO-B", 4},
        {&grbox, false, "PO-A", "PO-X,PO-B,PO-A", "PO-A", 3},
    };
    for (const tcase &c : cases) {
        const tbox &b = *c.box;
        SCOPED_TRACE(std::string(b.name) + (c.pick ? " picking " + std::string(c.pick) : " cancelled"));
        if (!b.header->editing()) {
            // browsing: the button waits for the document to be entered
            EXPECT_FALSE(b.button->isEnabled());
            b.window->wbuttonsdetail->donew();
            ASSERT_TRUE(enterheader(b.header, "division", QStringLiteral("HO")));
        }
        ASSERT_TRUE(b.button->isEnabled());
        QStringList listed;
        bool shown = false;
        QTimer::singleShot(0, b.window, [&] {
            tfrmfinddocumentfo *f = b.finder();
            ASSERT_TRUE(f && f->isVisible());
            shown = true;
            if (!f->wselected) {
                // on the number typed
                EXPECT_EQ(s(f->wfind->text()), s(b.box->text()));
                if (!b.box->text().isEmpty()) {
                    EXPECT_EQ(s(f->selectedid()), s(b.box->text()));
                }
            }
            for (f->sqlid->first(); !f->sqlid->eof(); f->sqlid->next())
                listed << f->selectedid();
            if (!c.pick) {
                f->btncancel->click();
                return;
            }
            if (f->wselected) {
                EXPECT_TRUE(f->wselected->text().isEmpty()); // each pick starts afresh
                f->wselected->setText(QString::fromLatin1(c.pick));
            } else {
                f->wfind->clear();
                f->wfind_ondataentered();
                EXPECT_TRUE(f->sqlid->locate(QStringLiteral("purchaseid"), QString::fromLatin1(c.pick)));
            }
            f->btnok->click();
        });
        if (c.returnkey) {
            ASSERT_TRUE(b.box->text().isEmpty());
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(b.box, &enter);
        } else {
            b.button->click();
        }
        ASSERT_TRUE(shown);
        EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
        EXPECT_EQ(s(listed.join(u',')), c.listed);
        EXPECT_EQ(s(b.header->fieldByName(QString::fromLatin1(b.field))->asString()), c.text);
        EXPECT_EQ(s(b.box->text()), c.text);
        ASSERT_EQ(b.lines->recordCount(), 1);
        b.lines->first();
        EXPECT_DOUBLE_EQ(b.lines->fieldByName(QStringLiteral("purchaseqty"))->asFloat(), c.qty);
        EXPECT_EQ(s(b.header->fieldByName(QStringLiteral("supplierid"))->asString()), "SUP1");
    }
}

} // namespace
