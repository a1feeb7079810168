// The stock reports, through the program as a new user goes: a tea bought
// in two batches and partly sold; the stock on hand opened from the product
// menu, grouped by batch and sorted by age descending with the keys on its
// lists, and printed to a PDF file; the purchase analysis of supplier V0001
// printed and turned into a purchase order that is left unsaved; the tea's
// stock card printed to a PDF file and read back. Each report is printed
// as the user prints it: Process, the PDF output chosen in the report's
// dialog, the file named in the save box.
#include "app/main.h"
#include "dataentry/docframe.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "inventory/engine/inventorymoving.h"
#include "purchasing/engine/purchasedocmodule.h"
#include "reports/purchaseinventory/stockreportframe.h"
#include "tests/walks/programwalk.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class StockReportWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        exec("insert into product (id,aliasid,name,productgroup,category,groupunit,defunit,costprice,netpurchase,"
             "salesprice1,isactive,supplier,taxtype,inventoryacc,cogsacc,taxacc,salesacc,salesdiscacc,salesreturnacc,"
             "consignrevenueacc,consignexpenseacc) values ('W001','','Walk tea','FOOD',0,'PCS','PCS',5000,6000,"
             "8000,1,'V0001',0,'13.001','51.001','21.004','41.001','41.002','41.003','41.004','51.002')");
        // ten bought 40 days ago at 5,000, ten 10 days ago at 6,000, four of
        // the first batch sold 5 days ago
        exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
             "invvalue,reference,datereference,transtype,memo,isempty) values "
             "('I/PI-W00001',curdate()-interval 40 day,'HO','WH','V0001','W001','',10,0,5000,'I/PI-W00001',"
             "date_format(curdate()-interval 40 day,'%Y%m%d090000'),1,'',0),"
             "('I/PI-W00002',curdate()-interval 10 day,'HO','WH','V0001','W001','',10,0,6000,'I/PI-W00002',"
             "date_format(curdate()-interval 10 day,'%Y%m%d090000'),1,'',0),"
             "('I/SI-W00001',curdate()-interval 5 day,'HO','WH','V0001','W001','',0,4,5000,'I/SI-W00001',"
             "date_format(curdate()-interval 40 day,'%Y%m%d090000'),3,'',0)");
        exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,division,customerid,currtrans) values "
             "('I/SI-W00001','I/SI-W00001',curdate()-interval 5 day,'10:00:00',0,'HO','C0002','IDR')");
        exec("insert into salesdetail (salesid,salesidref,transdate,departement,productid,salesqty,returnqty,unit,"
             "price) values ('I/SI-W00001','I/SI-W00001',curdate()-interval 5 day,'WH','W001',4,0,'PCS',8000)");
    }
    void press(QPushButton *b)
    {
        activate(b);
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
        QApplication::processEvents();
    }
};

TEST_F(StockReportWalk, StockByBatchAnAnalysisIntoAnOrderAndACardPrinted)
{
    start();
    const std::string ordersbefore = value("select count(*) from purchaseorder");

    // the stock on hand, per batch, the oldest batch first
    auto *inv = openmenu<trepinventoryfo>("product|reports|repinventorybalance");
    ASSERT_NE(inv, nullptr) << s(messages.join(u'\n'));
    inv->listedit(treportfilter::product)->setFocus();
    type(inv->listedit(treportfilter::product), Q("W001"));
    pickrow(inv->wgroupby, 2);
    pickrow(inv->worderby, 6);
    pickrow(inv->wsortmode, 1);
    EXPECT_EQ(inv->wgroupby->currentIndex(), 2);
    EXPECT_EQ(inv->worderby->currentIndex(), 6);
    EXPECT_EQ(inv->wsortmode->currentIndex(), 1);
    shot("walk-stockreport-inventory-filters");
    const QString stock = printtopdf(inv->btnprocess, Q("walk-stockreport-inventory"));
    EXPECT_TRUE(stock.contains(Q("W001"))) << s(stock);
    // six left of the batch of 40 days ago, before the ten of 10 days ago
    QStringList batches;
    kit::SqlQuery *m = inv->mainquery();
    for (m->first(); !m->eof(); m->next())
        batches << m->fieldByName(Q("inventorybalance"))->asString() + u'@' + m->fieldByName(Q("age"))->asString();
    EXPECT_EQ(batches, (QStringList{Q("6@40"), Q("10@10")}));
    shot("walk-stockreport-inventory-run");

    // the analysis of V0001's products, into a purchase order
    auto *a = openmenu<treppurchaseanalysfo>("purchase|reports|reppurcanalys|reppurcanalysbyproduct");
    ASSERT_NE(a, nullptr) << s(messages.join(u'\n'));
    type(a->listedit(treportfilter::supplier), Q("V0001"));
    // the sales of the last thirty days, stock for the coming year
    typedatetime(a, a->wdate1, QDateTime(QDate::currentDate().addDays(-30), QTime(0, 0)));
    type(a->wsalesrange, Q("365"));
    std::cout << "range " << a->wsalesrange->value() << " from " << s(a->wdate1->date().toString()) << "\n";
    const QString analysed = printtopdf(a->btnprocess, Q("walk-stockreport-analysis"));
    EXPECT_TRUE(analysed.contains(Q("W001"))) << s(analysed);
    ASSERT_TRUE(a->sqlPurchaseAnalys->active()) << s(messages.join(u'\n'));
    QStringList analysis;
    for (a->sqlPurchaseAnalys->first(); !a->sqlPurchaseAnalys->eof(); a->sqlPurchaseAnalys->next()) {
        QStringList row;
        for (int i = 0; i < a->sqlPurchaseAnalys->fieldCount(); ++i)
            row << a->sqlPurchaseAnalys->field(i)->asString();
        analysis << row.join(u'/');
    }
    std::cout << "analysis:\n" << s(analysis.join(u'\n')) << "\n";
    EXPECT_TRUE(analysis.join(u' ').contains(Q("W001"))) << s(analysis.join(u'\n'));
    shot("walk-stockreport-analysis");
    ASSERT_TRUE(a->btnorder->isEnabled());
    press(a->btnorder);
    auto *order = qobject_cast<tdocframefo *>(windowvariable(QStringLiteral("frmpurchaseorderfo")).data());
    ASSERT_NE(order, nullptr) << s(messages.join(u'\n'));
    auto *po = qobject_cast<tpurchasedocmodule *>(order->docmodule());
    ASSERT_NE(po, nullptr);
    std::cout << "order supplier: " << s(po->sqlpurchase->fieldByName(Q("supplierid"))->asString()) << "\n";
    EXPECT_EQ(po->sqlpurchase->fieldByName(Q("supplierid"))->asString(), Q("V0001"));
    // four sold in thirty days, 365 days' worth less the 16 in stock
    kit::SqlQuery *lines = po->sqlpurchasedetail;
    ASSERT_EQ(lines->recordCount(), 1);
    lines->first();
    EXPECT_EQ(lines->fieldByName(Q("productid"))->asString(), Q("W001"));
    EXPECT_EQ(lines->fieldByName(Q("purchaseqty"))->asFloat(), 33);
    shot("walk-stockreport-order");
    answer = QMessageBox::Yes;
    barkey(order, Qt::Key_F4); // the order left unsaved
    EXPECT_EQ(value("select count(*) from purchaseorder"), ordersbefore); // nothing saved

    // the same 33 into a new stock moving, its source still to be chosen
    // (moved as 0 before), left unsaved
    const std::string movingsbefore = value("select count(*) from inventorymoving");
    activate(a);
    ASSERT_TRUE(a->btninv->isEnabled());
    press(a->btninv);
    auto *moving = qobject_cast<tdocframefo *>(windowvariable(QStringLiteral("frminventorymovingfo")).data());
    ASSERT_NE(moving, nullptr) << s(messages.join(u'\n'));
    auto *im = dynamic_cast<tinventorymovingmodule *>(moving->docmodule());
    ASSERT_NE(im, nullptr);
    kit::SqlQuery *moved = im->sqlinventorymovingdetail;
    ASSERT_EQ(moved->recordCount(), 1);
    moved->first();
    EXPECT_EQ(moved->fieldByName(Q("productid"))->asString(), Q("W001"));
    EXPECT_EQ(moved->fieldByName(Q("qty"))->asFloat(), 33);
    barkey(moving, Qt::Key_F4);
    EXPECT_EQ(value("select count(*) from inventorymoving"), movingsbefore);

    // the tea's stock card, to a PDF file
    auto *card = openmenu<trepproducthistoriesfo>("product|reports|repproducthistories");
    ASSERT_NE(card, nullptr) << s(messages.join(u'\n'));
    type(card->listedit(treportfilter::product), Q("W001"));
    typedatetime(card, card->wdate1, QDateTime(QDate::currentDate().addDays(-60), QTime(0, 0)));
    const QString printed = printtopdf(card->btnprocess, Q("walk-stockreport-card"));
    for (const char *t : {"W001", "I/PI-W00001", "I/PI-W00002", "I/SI-W00001"})
        EXPECT_TRUE(printed.contains(Q(t))) << t << "\n" << s(printed);
    shot("walk-stockreport-card");
}

} // namespace
