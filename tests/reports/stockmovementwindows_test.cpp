// The stock movement and reorder windows as a user drives them: the
// balance members' serial filter and lists, the unit texts of the row being
// printed, the reorder list turned into a new purchase order or stock
// moving, the invoice picker that wants a supplier, and runs that leave
// every table as it was.
#include "reports/products/stockmovementframe.h"
#include "reports/products/stockmovementrows.h"
#include "reports/purchases/purchasereports.h"

#include "app/main.h"
#include "dataentry/docframe.h"
#include "dataentry/frmselectcommon.h"
#include "dataentry/frmselecttrans.h"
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

#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <map>

namespace {

// Google Test prints a std::string as readable text when a comparison fails, so the tests compare
// QString values through this.
std::string s(const QString &q) { return q.toStdString(); }

// Every test starts from one small stock ledger written with plain SQL and drives real report
// windows over it. SetUp puts the rows in place before the options are reloaded and the forms
// registered. The tests then build windows with open(), run them through their button handlers and
// read back datasets, edits and the messages list.
class StockMovementWindowTest : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        // The setting holds for this database session. It lets units be emptied and ledger rows be
        // written without their parent rows, such as a document P1.
        raw().exec("set foreign_key_checks=0");
        raw().exec("delete from units");
        raw().exec("insert into units (unit,quantity,qtyfrom,description) values ('PCS',1,'PCS','Pieces'),"
                   "('BOX',12,'PCS','Box')");
        raw().exec("update company set usesnproduct=0");
        // The company row was changed by raw SQL behind the application's dataset, so the dataset
        // is reopened first and the options are loaded from it afterwards. In the other order the
        // options would still carry the earlier row. The units were replaced the same way and are
        // read again last.
        options->sqlcompany->close();
        options->sqlcompany->open();
        options->frmoptionsfo_onloaded();
        options->readunits();
        raw().exec("insert into supplier (id,name,suppliergroup,isactive,rewardacc) values ('V0001','First','GENERAL',1,"
                   "''),('V0002','Second','GENERAL',1,'')");
        // R1 below its level in two departements, R2 without a level at -2,
        // R3 over its maximum, R4 a service.
        raw().exec("insert into product (id,name,supplier,defunit,groupunit,category,isactive,costprice,minimumreorder,"
                   "defaultreorder,maximum) values ('R1','One','V0001','PCS','PCS',0,1,2,5,20,10),"
                   "('R2','Two','V0001','PCS','PCS',0,1,2,0,20,10),('R3','Three','V0001','PCS','PCS',0,1,2,15,20,10),"
                   "('R4','Four','V0001','PCS','PCS',1,1,2,5,20,10)");
        division = raw().value("select id from division where isgroup=0 order by id limit 1");
        dept = raw().value("select id from departement where isactive=1 order by id limit 1");
        // The second place gives R1 two separate balances. The expected lists below count on ZZ2
        // coming after the first departement.
        raw().exec("insert into departement (id,name,division,isactive) values ('ZZ2','Second','" + division + "',1)");
        dept2 = "ZZ2";
        // R1 holds 3 here and 4 in the second departement, each below its level of 5 although the
        // sum of 7 is above it. It can therefore be listed twice only if the level is compared per
        // departement.
        ledger("R1", dept, 3, 0);
        ledger("R1", dept2, 4, 0);
        ledger("R2", dept, 0, 2);
        ledger("R3", dept, 12, 0);
        ledger("R4", dept, 1, 0);
        // The reorder window opens a purchase order and a stock moving, so those two form sets are
        // registered along with the reports.
        registerreportforms();
        registerpurchaseforms();
        registerinventoryforms();
    }
    void TearDown() override
    {
        // The main window goes first and the global pointer to it is cleared at once, since mainfo
        // does not own it and would dangle. The shared selection dialogs follow, and the base
        // class comes last because it takes down what its own SetUp built, which the forms may
        // still be using.
        main.reset();
        mainfo = nullptr;
        destroyselectmasters();
        destroyselectcommon();
        MasterDbTest::TearDown();
    }
    // Writes one movement at a unit value of 2, dated 1 February 2026. That is before the March
    // range open() sets, so the row counts as stock on hand there, while a test that wants it as a
    // movement has to move the start date back.
    void ledger(const char *product, const std::string &d, double in, double out)
    {
        raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,invin,invout,"
                   "invvalue,datereference,transtype) values ('P1','2026-02-01 10:00:00','" +
                   division + "','" + d + "','V0001','" + product + "'," + std::to_string(in) + "," +
                   std::to_string(out) + ",2,'20260201',1)");
    }
    // Builds the window from its definition and hands it to the caller as owner. T must be the
    // class the definition creates, because the cast result is used without a check. Dates are
    // fixed so that results do not depend on the day of the run: a window with a range gets all of
    // March 2026, one with a single day gets 1 March, and a window may lack either edit.
    template <class T> std::unique_ptr<T> open(const treportdef &def)
    {
        auto *w = dynamic_cast<T *>(def.create(def));
        if (w->wdate1) {
            w->wdate1->setDate(QDate(2026, 3, 1));
            w->wdate2->setDate(QDate(2026, 3, 31));
        }
        if (w->wdate)
            w->wdate->setDate(QDate(2026, 3, 1));
        return std::unique_ptr<T>(w);
    }
    QString variable(treportframefo &w, const char *name)
    {
        // The evaluator answers for the row the main query stands on, so callers position the
        // query with first() or next() before asking.
        return w.TKelvo1->evaluator()->evaluateexpression(QStringLiteral("v.") + QString::fromLatin1(name)).toText();
    }
    std::map<std::string, std::string> checksums() { return sessionchecksums(); }
    // Gives the order's lines as "product/quantity" in dataset order, for example "R1/20". It
    // leaves the detail dataset at its end.
    QStringList lines(tpurchasedocmodule *pm)
    {
        QStringList l;
        for (pm->sqlpurchasedetail->first(); !pm->sqlpurchasedetail->eof(); pm->sqlpurchasedetail->next())
            l << pm->sqlpurchasedetail->fieldByName(QStringLiteral("productid"))->asString() + QLatin1Char('/') +
                     pm->sqlpurchasedetail->fieldByName(QStringLiteral("purchaseqty"))->asString();
        return l;
    }
    std::string division, dept, dept2;
    std::unique_ptr<tmainfo> main;
};

TEST_F(StockMovementWindowTest, TheReorderListIsHandedOverWithoutRowsOfNothingAndARefusedProductIsToldAndKept)
{
    main = std::make_unique<tmainfo>();
    // The two tests that turn the reorder list into documents need a live main window behind the
    // global pointer; the other tests run without one.
    mainfo = main.get();
    auto w = open<trepminreorderfo>(repminreorderdef());
    EXPECT_FALSE(w->btnorder->isEnabled());
    EXPECT_TRUE(w->wdef->isChecked());
    w->btnprocess_onexecute(false);
    QStringList listed;
    for (w->mainquery()->first(); !w->mainquery()->eof(); w->mainquery()->next())
        listed << w->mainquery()->fieldByName(QStringLiteral("productid"))->asString();
    // By departement: R2 without a level and the service listed too.
    EXPECT_EQ(listed, (QStringList{"R1", "R2", "R3", "R4", "R1"}));
    EXPECT_TRUE(w->btnorder->isEnabled());

    // The default quantity: both departements of R1, R3; R2 has no level;
    // the service is refused with the window's message and its line kept
    // with the quantity, for the user to remove (the save refuses it).
    w->listedit(treportfilter::supplier)->setText(QStringLiteral("V0001"));
    // Cleared so that the checks after the click see only what this transfer reports. The supplier
    // edit was changed after the run and the list is not run again, so the rows handed over are
    // still the five listed above.
    messages.clear();
    w->btnorder_exec();
    EXPECT_TRUE(messages.contains(getstr(QStringLiteral("str_servicecantpurchased")))) << s(messages.join(u'|'));
    // The transfer leaves its document window in a named variable, and the test does not own it.
    // The cast gives null for a missing window or another class, which the assertion catches
    // before the window is used.
    auto *order = qobject_cast<tdocframefo *>(windowvariable(QStringLiteral("frmpurchaseorderfo")).data());
    ASSERT_NE(order, nullptr);
    auto *pm = qobject_cast<tpurchasedocmodule *>(order->docmodule());
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(s(pm->sqlpurchase->fieldByName(QStringLiteral("supplierid"))->asString()), "V0001");
    EXPECT_EQ(lines(pm), (QStringList{"R1/20", "R3/20", "R4/20", "R1/20"}));
    // Drops the unsaved order, so the next transfer starts on a fresh one and the purchase table
    // stays empty. The pm pointer is used again below, which relies on the second transfer filling
    // the same window.
    pm->sqlpurchase->cancel();

    // Up to the maximum: R3 over it hands over nothing; several suppliers name none, with the message.
    w->wmax->setChecked(true);
    w->listedit(treportfilter::supplier)->setText(QStringLiteral("V0001;V0002"));
    messages.clear();
    w->btnorder_exec();
    EXPECT_EQ(s(pm->sqlpurchase->fieldByName(QStringLiteral("supplierid"))->asString()), "");
    // The quantity is the maximum of 10 less the stock of the row's departement: 10-3=7 and 10-4=6
    // for R1, 10-1=9 for R4. R3 holds 12 and has nothing to order. R2 stays out here too, although
    // its balance of -2 is far below the maximum.
    EXPECT_EQ(lines(pm), (QStringList{"R1/7", "R4/9", "R1/6"}));
    EXPECT_TRUE(messages.contains(getstr(QStringLiteral("str_severalsuppliers"))));
    pm->sqlpurchase->cancel();

    // The maximum is still chosen, so the moving leaves R3 out for the same reason as the order
    // did.
    w->btninv_onexec();
    auto *moving = qobject_cast<tdocframefo *>(windowvariable(QStringLiteral("frminventorymovingfo")).data());
    ASSERT_NE(moving, nullptr);
    auto *mm = qobject_cast<tinventorymovingmodule *>(moving->docmodule());
    ASSERT_NE(mm, nullptr);
    QStringList moved;
    for (mm->sqlinventorymovingdetail->first(); !mm->sqlinventorymovingdetail->eof(); mm->sqlinventorymovingdetail->next())
        moved << mm->sqlinventorymovingdetail->fieldByName(QStringLiteral("productid"))->asString();
    EXPECT_EQ(moved.count(QStringLiteral("R1")), 2);
    EXPECT_FALSE(moved.contains(QStringLiteral("R3")));
    // Nothing saved by either transfer.
    EXPECT_EQ(raw().value("select count(*) from purchase"), "0");
    EXPECT_EQ(raw().value("select count(*) from inventorymoving"), "0");
    // A run without rows switches the buttons off.
    w->listedit(treportfilter::supplier)->setText(QStringLiteral("NONE"));
    // No product has this supplier. The buttons follow the rows of the last run, so changing the
    // edit alone would not be enough.
    w->btnprocess_onexecute(false);
    EXPECT_FALSE(w->btnorder->isEnabled());
    EXPECT_FALSE(w->btninv->isEnabled());
}

TEST_F(StockMovementWindowTest, TheCountedQuantityIsReadInItsLineUnitAndTheCardsEndInTheDefaultUnit)
{
    raw().exec("insert into inventoryadjust (id,division,transdate,posted) values ('A1','" + division +
               "','2026-03-10',1)");
    // The physical count is stored in the unit of its own line: 24 on the first line means boxes,
    // not pieces.
    raw().exec("insert into inventoryadjustdetail (transid,departement,productid,unit,cogs,physical) values "
               "('A1','" + dept + "','R1','BOX',60,24),('A1','" + dept + "','R1','PCS',5,3)");
    auto w = open<tstockmovementfo>(repinventoryadjustdef());
    w->btnprocess_onexecute(false);
    ASSERT_EQ(w->mainquery()->recordCount(), 2);
    w->mainquery()->first();
    // 24 boxes of 12 give 288 in the small unit, while the big unit keeps the 24 as counted. The
    // second line is already in pieces, so its 3 is not multiplied.
    EXPECT_EQ(s(variable(*w, "SmallUnit")), "288 Pieces");
    EXPECT_EQ(s(variable(*w, "BigUnit")), "24 Box");
    w->mainquery()->next();
    EXPECT_EQ(s(variable(*w, "SmallUnit")), "3 Pieces");

    auto card = open<tstockmovementfo>(repinventorydetaildef());
    // open() started the range on 1 March, after both receipts of R1. Moving the start to January
    // brings them in, and the first of them is the 3 pieces.
    card->wdate1->setDate(QDate(2026, 1, 1));
    card->listedit(treportfilter::product)->setText(QStringLiteral("R1"));
    card->btnprocess_onexecute(false);
    ASSERT_EQ(card->mainquery()->recordCount(), 2);
    card->mainquery()->first();
    EXPECT_EQ(s(variable(*card, "SmallUnit")), "3 Pieces");
}

TEST_F(StockMovementWindowTest, TheBalanceMembersOfferTheirOwnFiltersAndARestoredHiddenSerialListFiltersNothing)
{
    auto perdivision = open<trepinventoryfo>(repinventory3def());
    ASSERT_NE(perdivision->wsn, nullptr);
    EXPECT_TRUE(perdivision->wsn->isEnabled()); // whatever the company keeps
    EXPECT_EQ(perdivision->wgroupby->count(), 2);
    EXPECT_NE(perdivision->worderby, nullptr);
    auto location = open<trepinventoryfo>(repinventorylocationdef());
    EXPECT_EQ(location->wfactory, nullptr);
    EXPECT_EQ(location->worderby, nullptr);
    EXPECT_EQ(location->wgroupby->count(), 3);
    ASSERT_NE(location->wsn, nullptr);
    // SetUp switched serial numbers off for the company, and this member follows that setting,
    // unlike the one per division above.
    EXPECT_FALSE(location->wsn->isEnabled());
    // Setting the text from code works on a disabled edit, which is how a remembered filter can
    // come back. No ledger row carries SN9, so the list would be empty if the text were used; the
    // five rows show that it is ignored.
    location->wsn->setText(QStringLiteral("SN9"));
    location->btnprocess_onexecute(false);
    EXPECT_EQ(location->mainquery()->recordCount(), 5); // R2's -2 kept, no zero balance
    auto global = open<trepinventoryfo>(repglobalinventorydef());
    // listedit gives null for a filter the window does not offer, so code shared between the
    // members has to check before using the edit.
    EXPECT_EQ(global->listedit(treportfilter::division), nullptr);
    global->btnprocess_onexecute(false);
    EXPECT_EQ(global->mainquery()->recordCount(), 4); // R1 once over both departements
    global->mainquery()->first();
    // 3 and 4 from the two departements add up to 7, which is less than a box of 12, so even the
    // big unit text is in pieces.
    EXPECT_EQ(s(variable(*global, "BigUnit")), "7 Pieces");
}

TEST_F(StockMovementWindowTest, TheInvoicePickerWantsASupplierAndNoRunChangesATable)
{
    auto w = open<treppurchanalysbyproductfo>(reppurchanalysbyproductdef());
    // The supplier edit is still empty. The handler has to stop with one message and must not have
    // created the finder, which is checked below.
    w->wtransid_onexecute();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(s(messages.first()), s(getstr(QStringLiteral("str_supplierid")) + u' ' + getstr(QStringLiteral("str_notblank"))));
    EXPECT_EQ(w->purchasefinder, nullptr);

    const auto before = checksums();
    for (const treportdef *d : stockmovementreportdefs()) {
        SCOPED_TRACE(d->classname);
        // A definition without a create function is shown by the plain report frame. The window is
        // destroyed at the end of each pass, before the next one opens.
        std::unique_ptr<treportframefo> r(d->create ? d->create(*d) : new treportframefo(*d));
        r->btnprocess_onexecute(false);
        // An open dataset is all that is asked for, since a run may well find no rows in this
        // small ledger.
        EXPECT_TRUE(r->maindataset()->active());
    }
    EXPECT_EQ(checksums(), before);
}

TEST_F(StockMovementWindowTest, TheCountTakesTheDefaultDepartementAndThePurchasesHideSerialsTheCompanyDoesNotKeep)
{
    // The right's value is the departement itself. The window is built after the right is set and
    // goes out of scope before the next right changes, so each check sees a window made under the
    // rights it is about.
    setright("004002", dept.c_str());
    {
        auto w = open<tstockmovementfo>(repinventoryadjustdef());
        EXPECT_EQ(s(w->listedit(treportfilter::departement)->text()), dept);
        EXPECT_FALSE(w->listedit(treportfilter::departement)->isReadOnly());
    }
    setright("004003", "True");
    // With the second right the departement is no longer just a default: the edit is locked. A new
    // window is built to see it.
    auto w = open<tstockmovementfo>(repinventoryadjustdef());
    EXPECT_TRUE(w->listedit(treportfilter::departement)->isReadOnly());

    // A user held to one supplier: the purchase windows take it and keep it.
    setright("022002", "V0002");
    setright("022003", "True");
    for (const treportdef *d : {&reppurchasebyproductbranddef(), &reppurchasebyproductgroupdef(),
                                &reppurchanalysbyproductdef(), &repminreorderdef()}) {
        SCOPED_TRACE(d->classname);
        std::unique_ptr<treportframefo> b(d->create(*d));
        EXPECT_EQ(s(b->listedit(treportfilter::supplier)->text()), "V0002");
        EXPECT_TRUE(b->listedit(treportfilter::supplier)->isReadOnly());
    }
    for (const treportdef *d : {&reppurchasebyproductbranddef(), &reppurchasebyproductgroupdef()}) {
        SCOPED_TRACE(d->classname);
        std::unique_ptr<treportframefo> b(d->create(*d));
        QLineEdit *serial = b->listedit(treportfilter::serial);
        ASSERT_NE(serial, nullptr);
        // isVisibleTo tells whether the edit would appear once the window is shown. isVisible
        // would be false for any edit here, because the window never is shown.
        EXPECT_FALSE(serial->isVisibleTo(b.get()));
        serial->setText(QStringLiteral("SN1"));
        b->btnprocess_onexecute(false);
        // The hidden edit still exists and can hold a remembered text, so the run empties it.
        // Otherwise the user would get a filtered list with no filter in sight.
        EXPECT_TRUE(serial->text().isEmpty());
    }
}

// A walk as a new user takes it, for looking at (ZOMREL_SCREENSHOTS): the
// stock per location of two product groups, a product's stock card, the
// reorder list turned into a purchase order with its lines.
TEST_F(StockMovementWindowTest, AWalkThroughTheStockMovementReports)
{
    main = std::make_unique<tmainfo>();
    mainfo = main.get();
    raw().exec("insert into productgroup (id,name,parent,isgroup) values ('G1','Goods','',0),('G2','Tools','',0)");
    // R4 gets no group, so the group filter below has to leave it out.
    raw().exec("update product set productgroup='G1' where id in ('R1','R2')");
    raw().exec("update product set productgroup='G2' where id='R3'");
    QDir(appdir.path()).mkpath(QStringLiteral("report"));
    // The report layouts are put into the test's own application directory, where the printing
    // looks for them.
    for (const char *t : {"InventoryLocation", "InventoryDetail", "MinimumReorder"})
        QFile::copy(zomreltest::sourcePath("/data/report/") + QString::fromLatin1(t) + QStringLiteral("-EN.kvo"),
                    appdir.path() + QStringLiteral("/report/") + QString::fromLatin1(t) + QStringLiteral("-EN.kvo"));
    const char *dir = std::getenv("ZOMREL_SCREENSHOTS");
    // Prints the window's report to a PDF in the temporary directory and takes a picture of the
    // window. The PDF is copied out only if the environment variable is set and not empty. If
    // printing fails, the collected messages become the failure text.
    auto print = [&](treportframefo &w, const char *name) {
        w.TKelvo1->PrintDestination = kelvo::pd_PDF;
        w.TKelvo1->OutputFileName = appdir.path() + u'/' + QString::fromLatin1(name) + QStringLiteral(".pdf");
        EXPECT_TRUE(w.TKelvo1->executereport(false)) << s(messages.join(u'\n'));
        ztest::screenshot(&w, QString::fromLatin1(name));
        if (dir && *dir)
            QFile::copy(w.TKelvo1->OutputFileName, QString::fromLocal8Bit(dir) + u'/' + QString::fromLatin1(name) +
                                                       QStringLiteral(".pdf"));
    };

    auto l = open<trepinventoryfo>(repinventorylocationdef());
    l->resize(1200, 700);
    l->show();
    QLineEdit *product = l->listedit(treportfilter::product);
    product->setFocus();
    // Keys are sent to the edit one by one, so its own key handling runs, which setText would pass
    // by.
    QTest::keyClicks(product, QStringLiteral("group=G1;G2"));
    l->btnprocess_onexecute(false);
    QStringList listed;
    for (l->mainquery()->first(); !l->mainquery()->eof(); l->mainquery()->next())
        listed << l->mainquery()->fieldByName(QStringLiteral("productid"))->asString();
    // Both places of R1 stand together here, whereas the reorder list puts the second one at the
    // end, after the first departement's products.
    EXPECT_EQ(listed, (QStringList{"R1", "R1", "R2", "R3"}));
    print(*l, "walk-stock-per-location");

    auto c = open<tstockmovementfo>(repinventorydetaildef());
    c->resize(1200, 700);
    c->show();
    // The ledger rows are dated this very day, so the first day of the range has to count as part
    // of it.
    c->wdate1->setDate(QDate(2026, 2, 1));
    QTest::keyClicks(c->listedit(treportfilter::product), QStringLiteral("R1"));
    c->btnprocess_onexecute(false);
    EXPECT_EQ(c->mainquery()->recordCount(), 2);
    print(*c, "walk-stock-card");

    // The moving summary's own places stand between the dates and the product.
    auto mv = open<tstockmovementfo>(repinventorymovingdef());
    mv->resize(1200, 700);
    mv->show();
    ztest::screenshot(mv.get(), QStringLiteral("walk-moving-summary"));

    auto m = open<trepminreorderfo>(repminreorderdef());
    m->resize(1200, 700);
    m->show();
    QTest::keyClicks(m->listedit(treportfilter::supplier), QStringLiteral("V0001"));
    m->btnprocess_onexecute(false);
    print(*m, "walk-minimum-reorder");
    EXPECT_TRUE(m->btnorder->isEnabled());
    // A real click goes through the button's connection, where the other test calls the handler
    // directly. A disabled button would swallow it, hence the check just before.
    QTest::mouseClick(m->btnorder, Qt::LeftButton);
    auto *order = qobject_cast<tdocframefo *>(windowvariable(QStringLiteral("frmpurchaseorderfo")).data());
    ASSERT_NE(order, nullptr);
    order->resize(1200, 700);
    order->show();
    ztest::screenshot(order, QStringLiteral("walk-reorder-purchase-order"));
    auto *pm = qobject_cast<tpurchasedocmodule *>(order->docmodule());
    EXPECT_EQ(lines(pm), (QStringList{"R1/20", "R3/20", "R4/20", "R1/20"}));
    pm->sqlpurchase->cancel();
}

// Each window picks movement kinds in a dialog of its own: two open windows
// never share one, the choice goes to the window that asked, and closing
// one window takes its dialog along and leaves the other's working.
TEST_F(StockMovementWindowTest, EachWindowOwnsItsKindDialog)
{
    auto a = open<trepinventoryfo>(repinventory3def());
    auto b = open<trepinventoryfo>(repinventory3def());
    ASSERT_NE(a->wfilter, nullptr);
    // The dialog answers as a user would: tick the row of `row` (-1: none), then OK.
    auto pickin = [](int row) {
        // The timer fires only when an event loop runs, and that is the one of the modal dialog
        // opened by wfilter_onexecute. So pickin has to be called before the handler, or the
        // dialog would wait for ever. The row is captured by value because pickin has returned by
        // then.
        QTimer::singleShot(0, [row] {
            auto *d = qobject_cast<tfrmselecttransfo *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            if (row >= 0)
                d->toggle(row);
            d->accept();
        });
    };
    EXPECT_EQ(a->transdialog, nullptr); // made when first needed
    pickin(0);
    a->wfilter_onexecute();
    // The dialog has to start from the kinds already in the edit: confirming it with nothing
    // toggled must give back 3.
    b->wfilter->setText(QStringLiteral("3"));
    pickin(-1);
    b->wfilter_onexecute();
    ASSERT_NE(a->transdialog, nullptr);
    ASSERT_NE(b->transdialog, nullptr);
    EXPECT_NE(a->transdialog, b->transdialog);
    // A Qt parent deletes its children, so having the window as parent is what ties the dialog's
    // life to it.
    EXPECT_EQ(a->transdialog->parent(), a.get());
    EXPECT_EQ(b->transdialog->parent(), b.get());
    EXPECT_EQ(s(a->wfilter->text()), "1");
    EXPECT_EQ(s(b->wfilter->text()), "3");

    // A QPointer turns null when its object is deleted; a plain pointer would dangle and could not
    // be tested after the reset.
    QPointer<tfrmselecttransfo> gone = a->transdialog;
    a.reset();
    EXPECT_TRUE(gone.isNull());
    pickin(1);
    b->wfilter_onexecute();
    // Toggling the second row adds kind 2 to the 3 that was already ticked. The text comes out in
    // the order of the rows, not in the order of choosing.
    EXPECT_EQ(s(b->wfilter->text()), "2;3");
}

} // namespace
