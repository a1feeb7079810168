// The stock report windows as a user drives them: the balance family's
// lists and serial filter, the card's required product and serial quick
// fill, the unit texts of the row being printed, and the purchase
// analysis turned into a new purchase order or stock moving.
#include "reports/purchaseinventory/stockreportframe.h"
#include "reports/purchaseinventory/stockrows.h"

#include "app/main.h"
#include "dataentry/docframe.h"
#include "dataentry/frmselectcommon.h"
#include "dataentry/frmselectmaster.h"
#include "inventory/inventoryforms.h"
#include "inventory/engine/inventorymoving.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "purchasing/engine/purchasedocmodule.h"
#include "purchasing/purchaseforms.h"
#include "reporting/engine/kelvoreport.h"
#include "support/appfixture.h"
#include "support/screenshot.h"
#include "support/testpaths.h"

#include <QDir>
#include <QFile>
#include <cstdlib>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <cstdlib>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Google Test compares and prints std::string readably, so QString values go through this helper
// before they reach an EXPECT.
std::string s(const QString &q) { return q.toStdString(); }

// Fixture shared by all the tests. SetUp seeds one small set of units, products, stock and sales,
// and the expected numbers in the tests are all worked out from it, so changing a seeded quantity,
// date or unit shifts results in several tests at once.
class StockWindowTest : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        // The rows below name parents that are not inserted here, such as customer C1, so MySQL
        // must not check foreign keys on this connection.
        raw().exec("set foreign_key_checks=0");
        raw().exec("delete from units");
        // A box is 12 pieces. Every unit text expected later follows from this ratio: 10 pieces
        // stay "10 Pieces", while 12 become "1 Box" and 24 become "2 Box".
        raw().exec("insert into units (unit,quantity,qtyfrom,description) values ('PCS',1,'PCS','Pieces'),"
                   "('BOX',12,'PCS','Box')");
        raw().exec("update company set usesnproduct=0");
        // The company row and the units were changed directly in the database, so the options have
        // to reopen their query and read the units again. Done before the updates, this would
        // leave the windows working with the former settings.
        options->sqlcompany->close();
        options->sqlcompany->open();
        options->frmoptionsfo_onloaded();
        options->readunits();
        raw().exec("insert into supplier (id,name,suppliergroup,isactive,rewardacc) values ('V0001','First','GENERAL',1,''),"
                   "('V0002','Second','GENERAL',1,'')");
        // T4 differs from the others on purpose: it is inactive, belongs to V0002 and costs 2000.
        // The rest are active products of V0001.
        raw().exec("insert into product (id,name,supplier,defunit,groupunit,category,isactive,costprice) values "
                   "('T3','Third','V0001','PCS','PCS',0,1,2),('T4','Fourth','V0002','PCS','PCS',0,0,2000),"
                   "('T5','Fifth','V0001','PCS','PCS',0,1,1),('T6','Sixth','V0001','PCS','PCS',0,1,1)");
        const std::string division = raw().value("select id from division where isgroup=0 order by id limit 1");
        const std::string dept = raw().value("select id from departement where isactive=1 order by id limit 1");
        // Holds two values with the quotes and comma between them. Put between single quotes in an
        // insert, it fills the division and departement columns together. Where only the
        // department is needed, a test cuts out what follows the last quote.
        place = division + "','" + dept;
        // The stock is dated 1 February, before the March period that open() sets: 10 pieces of T3
        // under serial SN1 at 2 each, and 3 pieces of T6 without a serial at 1 each. T5 has no
        // stock at all.
        raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
                   "invout,invvalue,datereference,transtype) values ('P1','2026-02-01 10:00:00','" + place +
                   "','V0001','T3','SN1',10,0,2,'20260201',1),('P1','2026-02-01 10:00:00','" + place +
                   "','V0001','T6','',3,0,1,'20260201',1)");
        raw().exec("insert into sales (salesid,division,customerid,salesdate,salestime,kind,currtrans) values "
                   "('I1','" + division + "','C1','2026-03-10','10:00:00',0,'IDR')");
        // T3 is sold once in boxes and once in pieces, so its total needs the unit ratio: 1 x 12 +
        // 5 = 17 pieces. These rows leave the inventory table alone, so the stock of T3 stays at
        // 10.
        raw().exec("insert into salesdetail (transid,salesid,productid,unit,salesqty,departement) values "
                   "(1,'I1','T3','BOX',1,'" + dept + "'),(2,'I1','T3','PCS',5,'" + dept + "'),(3,'I1','T5','PCS',"
                   "1,'" + dept + "')");
        registerreportforms();
        registerpurchaseforms();
        registerinventoryforms();
    }
    void TearDown() override
    {
        // A test that made no main window leaves this pointer empty, and the reset then does
        // nothing. The global mainfo owns nothing and would dangle, so it is cleared too, before
        // the base class ends the database fixture.
        main.reset();
        mainfo = nullptr;
        destroyselectmasters();
        destroyselectcommon();
        MasterDbTest::TearDown();
    }
    // Creates the window through its report definition and hands ownership to the caller. T must
    // match what the definition creates, since the cast gives null otherwise and the next line
    // uses the pointer.
    template <class T> std::unique_ptr<T> open(const treportdef &def)
    {
        auto *w = dynamic_cast<T *>(def.create(def));
        // Reports without a period have no date edits. The others start with March 2026, and a
        // test that needs another start sets wdate1 again after this call.
        if (w->wdate1) {
            w->wdate1->setDate(QDate(2026, 3, 1));
            w->wdate2->setDate(QDate(2026, 3, 31));
        }
        return std::unique_ptr<T>(w);
    }
    QString variable(treportframefo &w, const char *name)
    {
        // Asks the report's own evaluator, so the text is the one the report would use for the row
        // its query stands on. Move the query first, then call this for the row wanted.
        return w.TKelvo1->evaluator()->evaluateexpression(QStringLiteral("v.") + QString::fromLatin1(name)).toText();
    }
    // A printed file kept beside the screenshots when they are asked for.
    void keep(const QString &name)
    {
        // Does nothing unless the variable is set and not empty. QFile::copy never overwrites, so
        // a file of the same name from an earlier run stays as it was.
        if (const char *dir = std::getenv("ZOMREL_SCREENSHOTS"); dir && *dir)
            QFile::copy(appdir.path() + u'/' + name, QString::fromLocal8Bit(dir) + u'/' + name);
    }
    std::string place;
    // Filled only by the tests that open document windows; mainfo then points at the same object.
    std::unique_ptr<tmainfo> main;
};

TEST_F(StockWindowTest, TheBalanceStartsUngroupedAndAHiddenSerialListFiltersNothing)
{
    auto w = open<trepinventoryfo>(repinventorydef());
    // Index -1 means that no entry of the combo box is selected.
    EXPECT_EQ(w->wgroupby->currentIndex(), -1);
    EXPECT_EQ(w->worderby->currentIndex(), 0);
    EXPECT_EQ(w->wamtstock.op->currentData().toString(), QStringLiteral("<>"));
    // The company keeps no serial numbers: the list kept from before stays, unused.
    ASSERT_NE(w->wsn, nullptr);
    // SN9 belongs to no stock row. If the disabled edit were still read, the run would return
    // nothing; the count of 2 (T3 and T6) shows that its text is ignored.
    EXPECT_FALSE(w->wsn->isEnabled());
    w->wsn->setText(QStringLiteral("SN9"));
    w->btnprocess_onexecute(false);
    EXPECT_EQ(w->mainquery()->recordCount(), 2);
    w->mainquery()->first();
    // 10 pieces are less than one box of 12, so the big unit text falls back to pieces and equals
    // the small one.
    EXPECT_EQ(s(variable(*w, "BigUnit")), "10 Pieces");
    EXPECT_EQ(s(variable(*w, "SmallUnit")), "10 Pieces");
    // The member without cost offers the serial list always, and it filters.
    auto w2 = open<trepinventoryfo>(repinventory2def());
    EXPECT_TRUE(w2->wsn->isEnabled());
    EXPECT_EQ(w2->wgroupby->count(), 2);
    // Only T3 carries SN1, so the T6 row drops out and one of the two rows remains.
    w2->wsn->setText(QStringLiteral("SN1"));
    w2->btnprocess_onexecute(false);
    EXPECT_EQ(w2->mainquery()->recordCount(), 1);
    auto w1 = open<trepinventoryfo>(repinventory1def());
    // This member has no serial edit at all, so wsn is null and must be tested before use.
    EXPECT_EQ(w1->wsn, nullptr);
}

TEST_F(StockWindowTest, TheCardNeedsAProductAndASerialNumberBringsItsProduct)
{
    auto w = open<trepproducthistoriesfo>(repproducthistoriesdef());
    // Without a product the run stops at the message, and the master query is never opened.
    w->btnprocess_onexecute(false);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(s(messages.first()), s(getstr(QStringLiteral("str_productnotblank"))));
    EXPECT_FALSE(w->masterquery()->active());
    w->wsn->setText(QStringLiteral("SN1"));
    // Setting the text alone does not run the quick fill here, so the handler is called as if the
    // user had finished the entry.
    w->wsn_ondataentered();
    EXPECT_EQ(s(w->listedit(treportfilter::product)->text()), "T3");
    // The only T3 stock row is from 1 February. With the period starting a day later it lies
    // before the period, so the 10 in sumqty is stock carried in from earlier.
    w->wdate1->setDate(QDate(2026, 2, 2));
    w->btnprocess_onexecute(false);
    EXPECT_EQ(w->masterquery()->recordCount(), 1);
    EXPECT_DOUBLE_EQ(w->sqlbalance->fieldByName(QStringLiteral("sumqty"))->asFloat(), 10);
    const QString legend = variable(*w, "FootNote");
    // The legend is a single string of numbered movement kinds joined by "; ", so splitting it
    // counts the kinds.
    EXPECT_EQ(legend.split(QStringLiteral("; ")).size(), 22);
    EXPECT_TRUE(legend.startsWith(QStringLiteral("1=") + getstr(QStringLiteral("str_purchase")) + QStringLiteral("; 2=")));
}

// The card prints the stock after every movement and, under the product's
// movements, its closing balance: what the period moved on top of the
// opening, a movement after the period left out.
TEST_F(StockWindowTest, TheCardPrintsTheRunningAndClosingBalances)
{
    // Movements of T3 around the period: 3 out on 10 March, 5 in on 12 March, and 100 in on 2
    // April, after the period ends. From the opening 10 the stock runs 10, 7, 12.
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
               "invout,invvalue,datereference,transtype) values ('S1','2026-03-10 10:00:00','" + place +
               "','V0001','T3','SN1',0,3,2,'20260310',3),('A1','2026-03-12 10:00:00','" + place +
               "','V0001','T3','SN1',5,0,2,'20260312',6),('A2','2026-04-02 10:00:00','" + place +
               "','V0001','T3','SN1',100,0,2,'20260402',6)");
    // The report layout has to lie in the report folder of the application directory before the
    // run. QFile::copy does not create folders, so mkpath comes first.
    QDir(appdir.path()).mkpath(QStringLiteral("report"));
    QFile::copy(zomreltest::sourcePath("/data/report/ProductHistories-EN.kvo"),
                appdir.path() + QStringLiteral("/report/ProductHistories-EN.kvo"));
    auto w = open<trepproducthistoriesfo>(repproducthistoriesdef());
    w->listedit(treportfilter::product)->setText(QStringLiteral("T3"));
    w->btnprocess_onexecute(false);
    ASSERT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    w->TKelvo1->PrintDestination = kelvo::pd_PDF;
    w->TKelvo1->OutputFileName = appdir.path() + QStringLiteral("/card-balances.pdf");
    // The metapages read below are filled by this run, so it has to succeed before their texts
    // mean anything.
    ASSERT_TRUE(w->TKelvo1->executereport(false));
    QStringList rows;
    for (const kelvo::tmetapage &p : w->TKelvo1->metapages())
        rows << p.texts();
    // Tabs part the columns of a printed line. The issue reads 3 out, cost 2, balance 7, value 14;
    // the receipt reads 5 in, 0 out, cost 2, balance 12, value 24. Closing repeats the last
    // balance and value.
    const QString all = rows.join(u'\n');
    // opening 10 at 2 each; out 3, then in 5
    for (const char *line : {"Opening\t10\t20", "\t3\t2\t7\t14", "\t5\t0\t2\t12\t24", "Closing\t12\t24"})
        EXPECT_TRUE(all.contains(QString::fromLatin1(line))) << line << "\n" << s(all);
    // 112 would be 12 plus the 100 received in April, the sign that a movement after the period
    // had slipped into a balance.
    EXPECT_FALSE(all.contains(QStringLiteral("112"))) << s(all);
    // The query has to agree with the printed closing line: 10 - 3 + 5 = 12.
    EXPECT_DOUBLE_EQ(w->sqlbalance->fieldByName(QStringLiteral("endqty"))->asFloat(), 12);
    keep(QStringLiteral("card-balances.pdf"));
}

TEST_F(StockWindowTest, TheUnitTextsFollowTheRowBeingPrinted)
{
    // The assembly is entered as 2 BOX, which is 2 x 12 = 24 pieces, so one document tests both
    // directions of the unit text.
    raw().exec("insert into productassemble (id,transdate,division,departement,productid,unit,qty) values "
               "('AS1','2026-03-09 10:00:00','" + place + "','T3','BOX',2)");
    raw().exec("insert into productassembledetail (transid,productid,unit,qty) values ('AS1','T5','PCS',24)");
    auto a = open<trepproductassemblyfo>(repproductassembledef());
    a->btnprocess_onexecute(false);
    ASSERT_EQ(a->masterquery()->recordCount(), 1);
    // Two boxes of the assembled product, kept in pieces.
    EXPECT_EQ(s(variable(*a, "BigUnit")), "2 Box");
    EXPECT_EQ(s(variable(*a, "SmallUnit")), "24 Pieces");

    // Twelve pieces of an inactive product given out: the row's own unit is the base.
    raw().exec("insert into salesrewarddetail (transdate,salesid,productid,salesqty,returnqty,unit,price,departement) "
               "values ('2026-03-10 10:00:00','I1','T4',13,1,'PCS',2000,'" + place.substr(place.rfind('\'') + 1) +
               "'),('2026-03-10 10:00:00','I1','T5',2,2,'PCS',1,'" + place.substr(place.rfind('\'') + 1) + "')");
    // T4 has 13 given and 1 returned, which leaves 12 pieces: 1 box, worth 12 x 2000 = 24000. T5
    // has 2 given and 2 returned, so nothing is left of it, yet its row is still listed.
    auto r = open<treprewardoutfo>(reprewardoutdef());
    r->btnprocess_onexecute(false);
    ASSERT_EQ(r->mainquery()->recordCount(), 2);
    r->mainquery()->first();
    EXPECT_EQ(s(r->mainquery()->fieldByName(QStringLiteral("productid"))->asString()), "T4");
    EXPECT_DOUBLE_EQ(r->mainquery()->fieldByName(QStringLiteral("rewardvalue"))->asFloat(), 24000);
    EXPECT_EQ(s(variable(*r, "BigUnit")), "1 Box");
    EXPECT_EQ(s(variable(*r, "SmallUnit")), "12 Pieces");
    r->mainquery()->next();
    // The net quantity of T5 is 0, which gives an empty text. This also proves that the variable
    // follows the query and does not keep "1 Box" from the row before.
    EXPECT_EQ(s(variable(*r, "BigUnit")), "");
}

TEST_F(StockWindowTest, TheAnalysisTurnsIntoAnUnsavedOrderOrMovingWithALinePerProductToBuy)
{
    // Must exist before the transfers below, which open document windows; TearDown removes it.
    main = std::make_unique<tmainfo>();
    mainfo = main.get();
    auto w = open<treppurchaseanalysfo>(reppurchaseanalysdef());
    EXPECT_FALSE(w->btnorder->isEnabled());
    // No supplier: the message, and nothing changes.
    w->btnprocess_onexecute(false);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(s(messages.first()), s(getstr(QStringLiteral("str_supplier")) + u' ' + getstr(QStringLiteral("str_notblank"))));
    w->listedit(treportfilter::supplier)->setText(QStringLiteral("V0001"));
    // The suggestion scales sales to 62 days. From 1 to 31 March is 30 days, so T3 needs 17 / 30 x
    // 62 = 35.13, less 10 in stock = 25.13, shown rounded as 25. T5 needs 1 / 30 x 62 = 2.07,
    // shown as 2.
    w->wsalesrange->setValue(62);
    w->btnprocess_onexecute(false);
    // T3: 17 sold, 10 in stock -> 25; T5: one sold -> 2; T6: stock enough -> 0.
    QStringList got;
    for (w->sqlPurchaseAnalys->first(); !w->sqlPurchaseAnalys->eof(); w->sqlPurchaseAnalys->next())
        got << w->sqlPurchaseAnalys->fieldByName(QStringLiteral("productid"))->asString() + QLatin1Char('/') +
                   w->sqlPurchaseAnalys->fieldByName(QStringLiteral("purchaseqtyround"))->asString();
    EXPECT_EQ(got, (QStringList{"T3/25", "T5/2", "T6/0"}));
    EXPECT_TRUE(w->btnorder->isEnabled());
    // The days are the difference between the two dates, so the first and last day are not both
    // counted: 31 - 1 = 30.
    EXPECT_EQ(s(variable(*w, "SalesDays")), "30");

    w->btnorder_exec();
    // The transfer leaves its window in a named window variable. A missing window or one of
    // another type gives null here and stops the test at the assert.
    auto *order = qobject_cast<tdocframefo *>(windowvariable(QStringLiteral("frmpurchaseorderfo")).data());
    ASSERT_NE(order, nullptr);
    auto *pm = qobject_cast<tpurchasedocmodule *>(order->docmodule());
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(s(pm->sqlpurchase->fieldByName(QStringLiteral("supplierid"))->asString()), "V0001");
    QStringList lines;
    for (pm->sqlpurchasedetail->first(); !pm->sqlpurchasedetail->eof(); pm->sqlpurchasedetail->next())
        lines << pm->sqlpurchasedetail->fieldByName(QStringLiteral("productid"))->asString() + QLatin1Char('/') +
                     pm->sqlpurchasedetail->fieldByName(QStringLiteral("purchaseqty"))->asString();
    // T6 has a suggestion of 0 and gets no line, although it is a row of the analysis.
    EXPECT_EQ(lines, (QStringList{"T3/25", "T5/2"}));
    // The header is still being edited, so the order exists only in the window. Cancelling
    // discards it before the next transfer.
    EXPECT_TRUE(pm->sqlpurchase->editing());
    pm->sqlpurchase->cancel();

    w->btninv_onexecute();
    auto *moving = qobject_cast<tdocframefo *>(windowvariable(QStringLiteral("frminventorymovingfo")).data());
    ASSERT_NE(moving, nullptr);
    auto *mm = qobject_cast<tinventorymovingmodule *>(moving->docmodule());
    ASSERT_NE(mm, nullptr);
    QStringList moved;
    for (mm->sqlinventorymovingdetail->first(); !mm->sqlinventorymovingdetail->eof(); mm->sqlinventorymovingdetail->next())
        moved << mm->sqlinventorymovingdetail->fieldByName(QStringLiteral("productid"))->asString();
    // The moving takes the same products as the order, T6 left out again.
    EXPECT_EQ(moved, (QStringList{"T3", "T5"}));
    // Nothing saved by either transfer.
    EXPECT_EQ(raw().value("select count(*) from purchase"), "0");
    EXPECT_EQ(raw().value("select count(*) from inventorymoving"), "0");

    // Several suppliers name no supplier of the order; leaving out the empty suggestions.
    w->listedit(treportfilter::supplier)->setText(QStringLiteral("V0001;V0002"));
    // Leaving out empty suggestions removes T6, and V0002 adds no row through T4, so T3 and T5
    // remain.
    w->wdelempty->setChecked(true);
    w->btnprocess_onexecute(false);
    EXPECT_EQ(w->sqlPurchaseAnalys->recordCount(), 2);
    w->btnorder_exec();
    // pm was taken from the first order, so this check relies on the second transfer filling the
    // same window again.
    EXPECT_EQ(s(pm->sqlpurchase->fieldByName(QStringLiteral("supplierid"))->asString()), "");
    pm->sqlpurchase->cancel();
    // A run without rows switches the buttons off.
    w->listedit(treportfilter::supplier)->setText(QStringLiteral("NONE"));
    // The buttons were on after the runs before, so this shows that an empty result turns them off
    // again, not just that they start disabled.
    w->btnprocess_onexecute(false);
    EXPECT_FALSE(w->btnorder->isEnabled());
    EXPECT_FALSE(w->btninv->isEnabled());
}

} // namespace

namespace {

// A walk as a new user takes it, for looking at (ZOMREL_SCREENSHOTS): the
// stock by batch with the oldest first, an analysis turned into an order,
// a card printed to a file.
TEST_F(StockWindowTest, AWalkThroughTheStockReports)
{
    main = std::make_unique<tmainfo>();
    mainfo = main.get();
    QDir(appdir.path()).mkpath(QStringLiteral("report"));
    // Each printed report needs its own layout file, and these three are the ones this walk
    // prints.
    for (const char *t : {"Inventory", "PurchaseAnalysis", "ProductHistories"})
        QFile::copy(zomreltest::sourcePath("/data/report/") + QString::fromLatin1(t) + QStringLiteral("-EN.kvo"),
                    appdir.path() + QStringLiteral("/report/") + QString::fromLatin1(t) + QStringLiteral("-EN.kvo"));
    auto w = open<trepinventoryfo>(repinventorydef());
    w->resize(1200, 700);
    w->show();
    // The entries are picked by position, so reordering the lists of these combo boxes changes
    // what the picture and the printed file show.
    w->wgroupby->setCurrentIndex(2);
    w->worderby->setCurrentIndex(6);
    w->wsortmode->setCurrentIndex(1);
    w->btnprocess_onexecute(false);
    // Destination and file name have to be set before the run, which writes the file that keep()
    // copies afterwards.
    w->TKelvo1->PrintDestination = kelvo::pd_PDF;
    w->TKelvo1->OutputFileName = appdir.path() + QStringLiteral("/stock-inventory-by-batch.pdf");
    EXPECT_TRUE(w->TKelvo1->executereport(false)) << s(messages.join(u'\n'));
    ztest::screenshot(w.get(), QStringLiteral("stock-inventory-by-batch"));
    keep(QStringLiteral("stock-inventory-by-batch.pdf"));

    auto a = open<treppurchaseanalysfo>(reppurchaseanalysdef());
    a->resize(1200, 700);
    a->show();
    a->listedit(treportfilter::supplier)->setText(QStringLiteral("V0001"));
    a->wsalesrange->setValue(62);
    a->btnprocess_onexecute(false);
    a->TKelvo1->PrintDestination = kelvo::pd_PDF;
    a->TKelvo1->OutputFileName = appdir.path() + QStringLiteral("/stock-purchase-analysis.pdf");
    EXPECT_TRUE(a->TKelvo1->executereport(false));
    ztest::screenshot(a.get(), QStringLiteral("stock-purchase-analysis"));
    keep(QStringLiteral("stock-purchase-analysis.pdf"));
    a->btnorder_exec();
    auto *order = qobject_cast<tdocframefo *>(windowvariable(QStringLiteral("frmpurchaseorderfo")).data());
    ASSERT_NE(order, nullptr);
    order->resize(1200, 700);
    order->show();
    ztest::screenshot(order, QStringLiteral("stock-analysis-order"));
    // The order was opened only for the picture, so its unsaved header is cancelled before the
    // walk goes on.
    qobject_cast<tpurchasedocmodule *>(order->docmodule())->sqlpurchase->cancel();

    auto h = open<trepproducthistoriesfo>(repproducthistoriesdef());
    h->listedit(treportfilter::product)->setText(QStringLiteral("T3"));
    // Starting in January puts the purchase of 1 February inside the period, so the card has a
    // movement to print and not just an opening balance.
    h->wdate1->setDate(QDate(2026, 1, 1));
    h->btnprocess_onexecute(false);
    const QString pdf = appdir.path() + QStringLiteral("/card.pdf");
    h->TKelvo1->PrintDestination = kelvo::pd_PDF;
    h->TKelvo1->OutputFileName = pdf;
    EXPECT_TRUE(h->TKelvo1->executereport(false));
    keep(QStringLiteral("card.pdf"));
}

} // namespace
