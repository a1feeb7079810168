// The goods a supplier adds free to a purchase, typed into its reward
// page (Ctrl+2) by a clerk, and the points the purchase earns:
// - a service is refused as a reward with its message, the cell kept
//   empty;
// - the soap taken: its name, its unit, the tax of the product and the
//   price of the soap's cost at the shop's store (4,800, not the 5,000 the
//   product row says); a box of twelve is priced 57,600;
// - a quantity of 0 is named ("must not be zero") and becomes 1;
// - the gross is the price times the quantity, the tax 11 % of it, or
//   nothing under a tax included in the price;
// - five points on top of the eight an earlier purchase earned show 13
//   after the document; a purchase without points writes no point row.
// Saved: the reward rows as typed and worked by hand, the box's twelve
// pieces in stock at 4,800 each.
#include "app/langtexts.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "purchasing/frmpurchase.h"
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QLineEdit>
#include <QTabWidget>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class PurchaseRewardWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        const char *cols = "insert into product (id,aliasid,name,productgroup,category,groupunit,defunit,costprice,"
                           "netpurchase,salesprice1,isactive,supplier,taxtype,inventoryacc,cogsacc,taxacc,salesacc,"
                           "salesdiscacc,salesreturnacc,consignrevenueacc,consignexpenseacc) values ";
        exec(std::string(cols) +
             "('SOAP1','8990009000033','Bath soap','FOOD',0,'PCS','PCS',5000,5000,9000,1,'V0001',1,'13.001',"
             "'51.001','21.004','41.001','41.002','41.003','41.004','51.002'),"
             "('SOAP2','8990009000040','Hand soap','FOOD',0,'PCS','PCS',5000,5000,9000,1,'V0001',1,'13.001',"
             "'51.001','21.004','41.001','41.002','41.003','41.004','51.002'),"
             "('SVC1','SVC1','Delivery service','FOOD',1,'PCS','PCS',0,0,9000,1,'V0001',1,'13.001','51.001',"
             "'21.004','41.001','41.002','41.003','41.004','51.002')");
        // the soap's cost at the head office's store
        exec("insert into productmanagement (productid,divisionid,departementid,costprice) values "
             "('SOAP1','HO','WH',4800)");
        // a tax included in the price
        exec("insert into taxes (id,name,percent,inclusive) values (2,'VAT IN',11,1)");
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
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
    // A new purchase of `qty` of `product` at 5,000 from the food supplier.
    void begin(tfrmpurchasefo *w, const char *qty, const char *product = "SOAP1")
    {
        kit::SqlQuery *h = w->module().sqlpurchase;
        kit::SqlQuery *l = w->module().sqlpurchasedetail;
        messages.clear();
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
        typetab(w, w->wdivision, "HO");
        typetab(w, w->wsupplierid, "V0001");
        if (w->wpurchaserid->text().isEmpty())
            typetab(w, w->wpurchaserid, "E001");
        newline(w->wgrid);
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q(product)));
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "purchaseqty", Q(qty)));
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "price", Q("5000")));
        key(w, Qt::Key_Escape);
    }
    void save(tfrmpurchasefo *w)
    {
        messages.clear();
        barkey(w, Qt::Key_F3);
        ASSERT_FALSE(w->module().sqlpurchase->editing()) << s(messages.join(u'\n'));
    }
    // The reward page shown by Ctrl+2.
    void rewardpage(tfrmpurchasefo *w)
    {
        activate(w);
        key(w, Qt::Key_2, Qt::ControlModifier);
        ASSERT_EQ(w->wpages->currentWidget(), w->wgridreward);
    }
    std::string row(kit::DataSet *r)
    {
        QStringList parts;
        for (const char *f : {"productid", "productname", "unit", "purchaseqty", "price", "grossamount", "taxid",
                              "purchasetax", "netamount"})
            parts << r->fieldByName(Q(f))->asString();
        return s(parts.join(u'|'));
    }
    QString clerk;
};

TEST_F(PurchaseRewardWalk, TheRewardGoodsTakeTheStoresCostTheirUnitAndTaxAndThePointsAddUp)
{
    start();
    clerk = QStringLiteral("prw") + QString::number(::getpid());
    const QString pw = QStringLiteral("rewards 5");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw, {{Q("004002"), Q("WH")}});
    ASSERT_TRUE(relogin(clerk, pw)) << s(messages.join(u'\n'));
    tfrmpurchasefo *w = purchasewindow();
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *h = w->module().sqlpurchase;

    // an earlier purchase (of another soap) earning eight points
    ASSERT_NO_FATAL_FAILURE(begin(w, "1", "SOAP2"));
    ASSERT_NO_FATAL_FAILURE(rewardpage(w));
    type(w->wpurchasepoint, Q("8"));
    key(w, Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string first = s(h->fieldByName(Q("purchaseid"))->asString());
    EXPECT_EQ(value("select concat(0e0+qtyin,'|',supplier) from purchasepoint where purchaseid='" + first + "'"),
              "8|V0001");

    ASSERT_NO_FATAL_FAILURE(begin(w, "10"));
    ASSERT_NO_FATAL_FAILURE(rewardpage(w));
    EXPECT_EQ(s(w->wamtpointbefore->text()), "8.0");
    kit::DataSet *r = w->module().sqlRewardDetail;
    if (r->recordCount() == 0)
        firstline(w->wgridreward);
    ASSERT_TRUE(r->editing());
    EXPECT_EQ(s(r->fieldByName(Q("departement"))->asString()), "WH");
    EXPECT_EQ(r->fieldByName(Q("purchaseqty"))->asFloat(), 1);

    // a service is no reward: named, the cell stays empty
    messages.clear();
    typecell(w->wgridreward, r->currentDisplayRow(), "productid", Q("SVC1"));
    key(w, Qt::Key_Escape);
    EXPECT_TRUE(messages.join(u'|').contains(getstr(Q("str_servicecantpurchased")))) << s(messages.join(u'|'));
    EXPECT_EQ(s(r->fieldByName(Q("productid"))->asString()), "");

    // the soap at the store's cost, its unit and tax; a box of twelve
    ASSERT_TRUE(typecell(w->wgridreward, r->currentDisplayRow(), "productid", Q("SOAP1")))
        << s(messages.join(u'\n'));
    EXPECT_EQ(row(r), "SOAP1|Bath soap|PCS|1|4800|4800|1|528|5328");
    ASSERT_TRUE(typecell(w->wgridreward, r->currentDisplayRow(), "unit", Q("BOX")));
    EXPECT_EQ(row(r), "SOAP1|Bath soap|BOX|1|57600|57600|1|6336|63936");
    // no quantity: named, one box
    messages.clear();
    ASSERT_TRUE(typecell(w->wgridreward, r->currentDisplayRow(), "purchaseqty", Q("0")));
    EXPECT_EQ(s(messages.join(u'|')), s(getstr(Q("str_notzero"))));
    EXPECT_EQ(r->fieldByName(Q("purchaseqty"))->asFloat(), 1);
    // the tax included in the price: nothing on top
    ASSERT_TRUE(typecell(w->wgridreward, r->currentDisplayRow(), "taxid", Q("2")));
    EXPECT_EQ(row(r), "SOAP1|Bath soap|BOX|1|57600|57600|2|0|57600");
    ASSERT_TRUE(typecell(w->wgridreward, r->currentDisplayRow(), "taxid", Q("1")));
    EXPECT_EQ(row(r), "SOAP1|Bath soap|BOX|1|57600|57600|1|6336|63936");
    key(w, Qt::Key_Escape);

    // five points: thirteen after the document
    type(w->wpurchasepoint, Q("5"));
    key(w, Qt::Key_Return);
    EXPECT_EQ(s(w->wamtallpoint->text()), "13.0");
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string p = s(h->fieldByName(Q("purchaseid"))->asString());
    // ten soaps at 5,000 with 11 %: 55,500, and the free box's tax 6,336
    EXPECT_EQ(s(w->wpurchasenet->text()), "61,836.0");
    EXPECT_EQ(value("select concat_ws('|',productid,unit,0e0+purchaseqty,0e0+price,0e0+grossamount,taxid,"
                    "0e0+purchasetax,0e0+netamount,departement) from purchaserewarddetail where purchaseid='" + p + "'"),
              "SOAP1|BOX|1|57600|57600|1|6336|63936|WH");
    EXPECT_EQ(value("select group_concat(concat(0e0+invin,'@',0e0+round(invvalue,4),':',transtype) order by transtype "
                    "separator ' ') from inventory where transid='" + p + "'"),
              "10@5000:1 12@4800:11");
    EXPECT_EQ(value("select 0e0+qtyin from purchasepoint where purchaseid='" + p + "'"), "5");

    // a purchase without points writes no point row
    ASSERT_NO_FATAL_FAILURE(begin(w, "1", "SOAP2"));
    ASSERT_NO_FATAL_FAILURE(rewardpage(w));
    type(w->wpurchasepoint, Q("0"));
    key(w, Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(save(w));
    const std::string none = s(h->fieldByName(Q("purchaseid"))->asString());
    EXPECT_EQ(value("select count(*) from purchasepoint where purchaseid='" + none + "'"), "0");
}

} // namespace
