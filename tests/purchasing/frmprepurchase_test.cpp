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

#include <QLineEdit>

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

} // namespace
