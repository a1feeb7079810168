// The lines of a goods receipt as the keys fill them: soap, kept at most
// 100 bars in the main store and none there yet:
// - 150 bars typed become 100; 10 boxes of 12 become 100 / 12 boxes;
// - the company keeps serial numbers and refuses one twice: a serial typed
//   again is told and refused; a serial typed on a line without a product
//   takes the product of the line before;
// - the footer counts the lines and their quantity;
// - leaving the grid posts a line typed, or drops one without a product.
#include "app/langtexts.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "purchasing/frmprepurchase.h"
#include "tests/walks/programwalk.h"

#include <QLineEdit>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class ReceiptLinesWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        foodproduct("SOAP1", "8990009000033", "Bath soap", 5000, 0, 1, "V0002");
        exec("update product set maximum=100 where id='SOAP1'");
        exec("update company set usesnproduct=1,duplicatesn=1");
    }
    tfrmprepurchasefo *receipts()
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
};

TEST_F(ReceiptLinesWalk, EachLineIsHeldUnderTheMaximumAndTakesItsProductAndSerial)
{
    start();
    tfrmprepurchasefo *w = receipts();
    ASSERT_NE(w, nullptr);
    kit::SqlQuery *h = w->module().sqlpurchase;
    kit::SqlQuery *l = w->module().sqlpurchasedetail;
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wsupplierid, "V0001");

    // 150 bars: 100
    newline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("SOAP1"))) << s(messages.join(u'\n'));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "snproduct", Q("SN-1")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "purchaseqty", Q("150")));
    EXPECT_DOUBLE_EQ(l->fieldByName(Q("purchaseqty"))->asFloat(), 100);
    // 10 boxes of 12: 100 / 12 boxes
    newline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("SOAP1")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "snproduct", Q("SN-2")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "unit", Q("BOX")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "purchaseqty", Q("10")));
    EXPECT_EQ(s(l->fieldByName(Q("unit"))->asString()), "BOX");
    EXPECT_NEAR(l->fieldByName(Q("purchaseqty"))->asFloat(), 100.0 / 12, 1e-9);
    // a serial typed on a line without a product: the soap of the line before
    newline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "snproduct", Q("SN-3")));
    EXPECT_EQ(s(l->fieldByName(Q("productid"))->asString()), "SOAP1");
    // a serial the receipt holds already: told and refused
    newline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("SOAP1")));
    messages.clear();
    typecell(w->wgrid, l->currentDisplayRow(), "snproduct", Q("SN-1"));
    EXPECT_EQ(s(messages.join(u'|')), s(getstr(Q("str_duplicatesn"))));
    EXPECT_EQ(s(l->fieldByName(Q("snproduct"))->asString()), "");
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "snproduct", Q("SN-4")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "purchaseqty", Q("2")));
    // a line begun and left without a product
    newline(w->wgrid);
    // the grid left: the line typed posted, the empty one dropped
    activate(w);
    w->wsupplierid->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(l->editing());
    std::vector<std::string> lines;
    for (l->first(); !l->eof(); l->next())
        lines.push_back(s(l->fieldByName(Q("productid"))->asString() + u':' +
                          l->fieldByName(Q("snproduct"))->asString() + u':' +
                          QString::number(l->fieldByName(Q("purchaseqty"))->asFloat(), 'f', 4) + u':' +
                          l->fieldByName(Q("unit"))->asString()));
    EXPECT_EQ(lines, (std::vector<std::string>{"SOAP1:SN-1:100.0000:PCS", "SOAP1:SN-2:8.3333:BOX",
                                               "SOAP1:SN-3:1.0000:PCS", "SOAP1:SN-4:2.0000:PCS"}));
    EXPECT_EQ(s(w->wamtitem->text()), "4");
    EXPECT_EQ(s(w->wamtqty->text()).substr(0, 5), "111.3"); // 100 + 8.33 + 1 + 2
}

} // namespace
