// The stock reports, through the program as a new user goes: a tea bought
// in two batches and partly sold; the stock on hand opened from the product
// menu, grouped by batch and sorted by age descending with the keys on its
// lists, and printed to a PDF file; the purchase analysis of supplier V0001
// printed and turned into a purchase order that is left unsaved; the tea's
// stock card printed to a PDF file and read back. Each report is printed
// as the user prints it: Process, the PDF output chosen in the report's
// dialog, the file named in the save box.
#include "app/langtexts.h"
#include "app/main.h"
#include "dataentry/docframe.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "inventory/engine/inventorymoving.h"
#include "purchasing/engine/purchasedocmodule.h"
#include "reports/purchaseinventory/stockreportframe.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>
#include <tuple>
#include <vector>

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

// A product gone between the analysis and its transfer (deleted by another
// user) is told as the target window tells one typed, and its line stays
// with the quantity suggested for the user to mend; the others come as
// they are: the tea's 33 (four sold in thirty days, 365 days' worth less
// the 16 held) and a second tea's 2 missing from its stock of -2.
TEST_F(StockReportWalk, AProductGoneBeforeTheTransferIsToldAndItsLineKeepsTheSuggestion)
{
    exec("insert into product (id,aliasid,name,productgroup,category,groupunit,defunit,costprice,netpurchase,"
         "salesprice1,isactive,supplier,taxtype,inventoryacc,cogsacc,taxacc,salesacc,salesdiscacc,salesreturnacc,"
         "consignrevenueacc,consignexpenseacc) select 'W002','','Walk green tea',productgroup,category,groupunit,"
         "defunit,costprice,netpurchase,salesprice1,isactive,supplier,taxtype,inventoryacc,cogsacc,taxacc,salesacc,"
         "salesdiscacc,salesreturnacc,consignrevenueacc,consignexpenseacc from product where id='W001'");
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype,memo,isempty) values ('I/SI-W00002',curdate()-interval 60 day,"
         "'HO','WH','V0001','W002','',0,2,5000,'I/SI-W00002',date_format(curdate()-interval 60 day,"
         "'%Y%m%d090000'),3,'',0)");
    start();
    auto *a = openmenu<treppurchaseanalysfo>("purchase|reports|reppurcanalys|reppurcanalysbyproduct");
    ASSERT_NE(a, nullptr) << s(messages.join(u'\n'));
    type(a->listedit(treportfilter::supplier), Q("V0001"));
    typedatetime(a, a->wdate1, QDateTime(QDate::currentDate().addDays(-30), QTime(0, 0)));
    type(a->wsalesrange, Q("365"));
    printtopdf(a->btnprocess, Q("walk-stockreport-gone"));
    ASSERT_TRUE(a->btnorder->isEnabled()) << s(messages.join(u'\n'));
    exec("delete from product where id='W001'");
    const QString told = Q("W001") + getstr(Q("str_productnotfound"));

    struct tcase {
        QPushButton *button;
        const char *window, *qty;
    } const cases[] = {{a->btnorder, "frmpurchaseorderfo", "purchaseqty"},
                       {a->btninv, "frminventorymovingfo", "qty"}};
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.window);
        messages.clear();
        activate(a);
        press(c.button);
        auto *w = qobject_cast<tdocframefo *>(windowvariable(Q(c.window)).data());
        ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
        EXPECT_TRUE(messages.contains(told)) << s(messages.join(u'\n'));
        kit::DataSet *lines = w->docmodule()->details().front();
        QStringList got;
        for (lines->first(); !lines->eof(); lines->next())
            got << lines->fieldByName(Q("productid"))->asString() + u':' +
                       QString::number(lines->fieldByName(Q(c.qty))->asFloat()) + u':' +
                       lines->fieldByName(Q("productname"))->asString();
        EXPECT_EQ(s(got.join(u' ')), "W001:33: W002:2:Walk green tea");
        EXPECT_FALSE(lines->editing());
        if (c.button == a->btnorder) {
            // the order is not saved while the gone product's line is in it
            const std::string orders = value("select count(*) from purchaseorder");
            messages.clear();
            barkey(w, Qt::Key_F3);
            EXPECT_TRUE(messages.join(u'|').contains(Q("W001"))) << s(messages.join(u'|'));
            EXPECT_TRUE(w->docmodule()->header()->editing());
            EXPECT_EQ(value("select count(*) from purchaseorder"), orders);
        }
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F4); // left unsaved
    }
}

// The purchase analysis of a supplier of its own over March 2026 (the 1st
// to the 31st: 30 days), 30 days to cover, at the head office:
// - A1 sold 2.5 pieces: 2 (halves to the even neighbour); A2 3.5: 4;
// - A3 one box of twelve and five pieces: 17, less its 10 in stock: 7
//   (the 100 taken in on consignment, the 100 of an emptied row and the
//   branch's 100 do not count);
// - A4 sold 1 and took 3 back: -2, no average; its stock of -3 is missing,
//   so 3 are suggested;
// - A5 neither sold nor held: listed at 0; A6 sold 6, holds 20: 0;
// - A sale of the 28th of February, one of the 1st of April and one of the
//   branch are outside; an inactive product and a service are not listed.
// +20 % of growth: A3 17 x 1.2 = 20.4 less 10 is 10; -20 % changes nothing.
// Leaving out the noughts drops A5 and A6; from and to the 31st (0 days)
// only A4's missing 3 is left. An empty supplier is refused, a supplier of
// no products gives no rows and closes both transfers.
TEST_F(StockReportWalk, ThePurchaseAnalysisRoundsEachUnitsSalesAndSuggestsWhatTheDaysNeedLessTheStock)
{
    exec("insert into supplier (id,name,suppliergroup,address,telephone,category,contactperson,country,creditlimit,"
         "registerdate,activeuntil,taxid,isactive,payableacc,downpaymentacc,rewardacc,purchasediscacc,"
         "gainlosspayableacc,termofpayment) select 'V0009','Walk supplier',suppliergroup,address,telephone,category,"
         "contactperson,country,creditlimit,registerdate,activeuntil,taxid,isactive,payableacc,downpaymentacc,"
         "rewardacc,purchasediscacc,gainlosspayableacc,termofpayment from supplier where id='V0002'");
    const char *const products[][3] = {{"A1", "1", "0"}, {"A2", "1", "0"}, {"A3", "1", "0"}, {"A4", "1", "0"},
                                       {"A5", "1", "0"}, {"A6", "1", "0"}, {"A7", "0", "0"}, {"A8", "1", "1"}};
    for (const auto &p : products)
        exec(std::string("insert into product (id,aliasid,name,productgroup,category,groupunit,defunit,costprice,"
                         "netpurchase,salesprice1,isactive,supplier,taxtype,inventoryacc,cogsacc,taxacc,salesacc,"
                         "salesdiscacc,salesreturnacc,consignrevenueacc,consignexpenseacc) values ('") +
             p[0] + "','','Walk " + p[0] + "','FOOD'," + p[2] + ",'PCS','PCS',1000,1000,2000," + p[1] +
             ",'V0009',0,'13.001','51.001','21.004','41.001','41.002','41.003','41.004','51.002')");
    // the sales: document, day, division, then its lines
    struct tsale {
        const char *id, *day, *division;
        std::vector<std::tuple<const char *, double, double, const char *>> lines; // product, sold, back, unit
    } const sales[] = {
        {"W/A-01", "2026-03-01", "HO", {{"A1", 2.5, 0, "PCS"}, {"A3", 1, 0, "BOX"}, {"A7", 9, 0, "PCS"}}},
        {"W/A-02", "2026-03-31", "HO", {{"A2", 3.5, 0, "PCS"}, {"A3", 5, 0, "PCS"}, {"A4", 1, 3, "PCS"},
                                        {"A6", 6, 0, "PCS"}, {"A8", 4, 0, "PCS"}}},
        {"W/A-03", "2026-02-28", "HO", {{"A1", 50, 0, "PCS"}}},
        {"W/A-04", "2026-04-01", "HO", {{"A2", 50, 0, "PCS"}}},
        {"W/A-05", "2026-03-15", "BR", {{"A5", 50, 0, "PCS"}}},
    };
    for (const tsale &sl : sales) {
        exec(std::string("insert into sales (salesid,salesidref,salesdate,salestime,kind,division,customerid,"
                         "currtrans) values ('") + sl.id + "','" + sl.id + "','" + sl.day + "','10:00:00',0,'" +
             sl.division + "','C0002','IDR')");
        for (const auto &[product, sold, back, unit] : sl.lines)
            exec(std::string("insert into salesdetail (salesid,salesidref,transdate,departement,productid,salesqty,"
                             "returnqty,unit,price) values ('") + sl.id + "','" + sl.id + "','" + sl.day + "','WH','" +
                 product + "'," + std::to_string(sold) + "," + std::to_string(back) + ",'" + unit + "',2000)");
    }
    // the stock: product, division, day, in, out, kind, emptied
    struct tstock {
        const char *product, *division, *day;
        int in, out, kind, empty;
    } const stock[] = {
        {"A3", "HO", "2026-03-10", 10, 0, 1, 0},  {"A3", "HO", "2026-03-10", 100, 0, 19, 0},
        {"A3", "HO", "2026-03-10", 100, 0, 1, 1}, {"A3", "BR", "2026-03-10", 100, 0, 1, 0},
        {"A3", "HO", "2026-04-01", 100, 0, 1, 0}, {"A4", "HO", "2026-03-20", 0, 3, 3, 0},
        {"A6", "HO", "2026-03-05", 20, 0, 1, 0},
    };
    int n = 0;
    for (const tstock &k : stock) {
        const std::string id = "W/ST-" + std::to_string(++n);
        exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,"
                         "invin,invout,invvalue,reference,datereference,transtype,memo,isempty) values ('") + id +
             "','" + k.day + " 09:00:00','" + k.division + "','" + (std::string(k.division) == "HO" ? "WH" : "BRS") +
             "','V0009','" + k.product + "','','" + std::to_string(k.in) + "','" + std::to_string(k.out) + "',1000,'" +
             id + "','20260310090000'," + std::to_string(k.kind) + ",''," + std::to_string(k.empty) + ")");
    }
    start();
    auto *a = openmenu<treppurchaseanalysfo>("purchase|reports|reppurcanalys|reppurcanalysbyproduct");
    ASSERT_NE(a, nullptr) << s(messages.join(u'\n'));
    EXPECT_FALSE(a->btnorder->isEnabled());
    EXPECT_FALSE(a->btninv->isEnabled());
    QLineEdit *supplier = a->listedit(treportfilter::supplier), *division = a->listedit(treportfilter::division);
    const auto typeover = [this, a](QWidget *box, const QString &text) {
        type(box, text);
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        key(a, Qt::Key_Tab);
    };
    // the rows, "product:sales:average x 30:stock:requirement:suggestion",
    // after Process printed to a file
    const auto run = [this, a](const char *name) {
        printtopdf(a->btnprocess, Q(name));
        QStringList out;
        kit::DataSet *r = a->sqlPurchaseAnalys;
        for (r->first(); r->active() && !r->eof(); r->next()) {
            auto f = [r](const char *n) { return r->fieldByName(Q(n))->asFloat(); };
            const auto num = [](double v) { return QString::number(std::round(v * 1000) / 1000); };
            EXPECT_EQ(f("purchaseqty"), f("purchaseqtyround"));
            out << r->fieldByName(Q("productid"))->asString() + u':' + num(f("sales")) + u':' +
                       num(f("salesavg") * 30) + u':' + num(f("currbalance")) + u':' + num(f("salesrequirement")) +
                       u':' + num(f("purchaseqty"));
        }
        return s(out.join(u' '));
    };

    // nothing chosen: refused, nothing run
    messages.clear();
    activate(a->btnprocess);
    QTest::mouseClick(a->btnprocess, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(messages, QStringList{getstr(Q("str_supplier")) + u' ' + getstr(Q("str_notblank"))});
    EXPECT_FALSE(a->btnorder->isEnabled());
    messages.clear();

    typeover(supplier, Q("V0009"));
    typeover(division, Q("HO"));
    typedatetime(a, a->wdate1, QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    typedatetime(a, a->wdate2, QDateTime(QDate(2026, 3, 31), QTime(0, 0)));
    typeover(a->wsalesrange, Q("30"));
    ASSERT_EQ(a->wsalesrange->value(), 30);
    EXPECT_EQ(run("walk-analysis-march"), "A1:2:2:0:2:2 A2:4:4:0:4:4 A3:17:17:10:17:7 A4:-2:0:-3:0:3 "
                                          "A5:0:0:0:0:0 A6:6:6:20:6:0");
    EXPECT_TRUE(a->btnorder->isEnabled());
    EXPECT_TRUE(a->btninv->isEnabled());
    typeover(a->wsaleschange, Q("20"));
    EXPECT_EQ(run("walk-analysis-growth"), "A1:2:2:0:2.4:2 A2:4:4:0:4.8:5 A3:17:17:10:20.4:10 A4:-2:0:-3:0:3 "
                                           "A5:0:0:0:0:0 A6:6:6:20:7.2:0");
    typeover(a->wsaleschange, Q("-20"));
    EXPECT_EQ(run("walk-analysis-fall"), "A1:2:2:0:2:2 A2:4:4:0:4:4 A3:17:17:10:17:7 A4:-2:0:-3:0:3 "
                                         "A5:0:0:0:0:0 A6:6:6:20:6:0");
    activate(a->wdelempty);
    a->wdelempty->setFocus();
    QTest::keyClick(a->wdelempty, Qt::Key_Space);
    ASSERT_TRUE(a->wdelempty->isChecked());
    EXPECT_EQ(run("walk-analysis-nonought"), "A1:2:2:0:2:2 A2:4:4:0:4:4 A3:17:17:10:17:7 A4:-2:0:-3:0:3");
    typedatetime(a, a->wdate1, QDateTime(QDate(2026, 3, 31), QTime(0, 0)));
    EXPECT_EQ(run("walk-analysis-oneday"), "A4:-2:0:-3:0:3");
    // the one suggestion into a new order of the supplier, left unsaved
    const std::string orders = value("select count(*) from purchaseorder");
    activate(a->btnorder);
    QTest::mouseClick(a->btnorder, Qt::LeftButton);
    QApplication::processEvents();
    auto *order = qobject_cast<tdocframefo *>(windowvariable(QStringLiteral("frmpurchaseorderfo")).data());
    ASSERT_NE(order, nullptr) << s(messages.join(u'\n'));
    auto *po = qobject_cast<tpurchasedocmodule *>(order->docmodule());
    ASSERT_NE(po, nullptr);
    EXPECT_EQ(s(po->sqlpurchase->fieldByName(Q("supplierid"))->asString()), "V0009");
    kit::SqlQuery *lines = po->sqlpurchasedetail;
    ASSERT_EQ(lines->recordCount(), 1);
    lines->first();
    EXPECT_EQ(s(lines->fieldByName(Q("productid"))->asString()), "A4");
    EXPECT_EQ(lines->fieldByName(Q("purchaseqty"))->asFloat(), 3);
    answer = QMessageBox::Yes;
    barkey(order, Qt::Key_F4);
    EXPECT_EQ(value("select count(*) from purchaseorder"), orders);
    messages.clear(); // the cancel's question
    activate(a);

    // a supplier of no products: no rows, both transfers closed
    typeover(supplier, Q("V0404"));
    EXPECT_EQ(run("walk-analysis-none"), "");
    EXPECT_FALSE(a->btnorder->isEnabled());
    EXPECT_FALSE(a->btninv->isEnabled());
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
}

} // namespace
