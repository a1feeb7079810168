// The product tools a shop uses beside its documents, driven from the main
// menu by keys and clicks: mass pricing, selling packages, the packing
// check, product management, price labels, brands and group ids. What each stores is
// looked at in the database, the amounts worked out from the products'
// own figures.
#include "app/langtexts.h"
#include "dataentry/dbtoolstext.h"
#include "inventory/frmmasspricing.h"
#include "inventory/frmproductdisassemble.h"
#include "inventory/frmpackageproduct.h"
#include "inventory/frmpacking.h"
#include "inventory/frmproductlabel.h"
#include "kit/application.h"
#include "kit/widgets/dbgrid.h"
#include "kit/widgets/dockpanel.h"
#include "masterdata/productmanagement.h"
#include "purchasing/frmpurchase.h"
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class InventoryToolsWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        clerk = QStringLiteral("clk") + QString::number(::getpid());
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    // The clerk saved with these rights over a new user's, and logged in.
    void loginclerk(const QHash<QString, QString> &rights)
    {
        ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw, rights);
        ASSERT_TRUE(relogin(clerk, clerkpw)) << s(messages.join(u'\n'));
    }
    // An entry of a list box picked by typing the start of the text it
    // shows, as the user does.
    static void choose(QComboBox *box, const char *id)
    {
        const int at = box->findData(QString::fromLatin1(id));
        ASSERT_GE(at, 0) << id;
        activate(box);
        box->setFocus();
        // a search typed just before would run on into this one
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        QTest::keyClicks(box, box->itemText(at));
        QApplication::processEvents();
        EXPECT_EQ(box->currentData().toString().toStdString(), id);
    }
    // The formula box emptied by the keys and `text` typed into it.
    static void typeformula(QPlainTextEdit *box, const QString &text)
    {
        activate(box);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
        QApplication::processEvents();
    }
    static void click(QAbstractButton *b)
    {
        activate(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    std::string prices(const char *column, const char *group)
    {
        return value(std::string("select group_concat(concat(id,'=',") + column +
                     ") order by id separator ' ') from product where productgroup='" + group + "'");
    }
    std::string managed(const char *column, const char *division)
    {
        return value(std::string("select group_concat(concat(productid,'=',") + column +
                     ") order by id separator ' ') from productmanagement where divisionid='" + division +
                     "' and productid in ('P0001','P0003','P0006')");
    }
    // F3 as the program's own application delivers it: a database error
    // raised by the save is shown as its message.
    void save(QWidget *w)
    {
        kit::Application::seterrorhook([this](const QString &text) { messages << text; });
        kit::Application::guarded([&] {
            barkey(w, Qt::Key_F3);
            return true;
        });
        kit::Application::seterrorhook({});
    }
    QString clerk;
    const QString clerkpw = QStringLiteral("clerk pass 1");
};

// A formula whose value no price can take is refused on the row it fails,
// named in the message, and no row changes, on screen or stored: a text
// that reads as no number, a value past what a number holds, and an empty
// formula (whose value would be the evaluator's true, -1). A formula that
// works afterwards still applies and saves.
TEST_F(InventoryToolsWalk, AFormulaWhoseValueIsNoPriceChangesNoRow)
{
    start();
    auto *w = openmenu<tfrmmasspricingfo>("product|masspricing");
    ASSERT_TRUE(w);
    choose(w->wproductgroup, "ELEC");
    answer = QMessageBox::Yes;
    click(w->btnrefresh);
    const std::string before = prices("salesprice1", "ELEC");
    EXPECT_EQ(before, "P0006=22000 P0007=325000 P0008=389000");
    struct {
        const char *formula;
        const char *says;
    } const cases[] = {
        {"'abc'", "The formula cannot be evaluated on product P0006: Type conversion error"},
        {"IIF(costprice>100000,'x',costprice)", "The formula cannot be evaluated on product P0007: Type conversion error"},
        {"costprice*1e300*1e300", "The formula cannot be evaluated on product P0006: Type conversion error"},
        {"", "Type the formula to apply first."},
        {"   ", "Type the formula to apply first."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.formula);
        typeformula(w->wexpression, Q(c.formula));
        messages.clear();
        click(w->btnapply);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.at(0).startsWith(Q(c.says))) << s(messages.at(0));
        EXPECT_FALSE(w->btncommit->isEnabled());
        EXPECT_FALSE(w->sqlproduct->updatesPending());
        EXPECT_FALSE(w->sqlproduct->editing());
        EXPECT_EQ(s(w->wgrid->model()->index(0, 6).data().toString()), "22,000.0");
    }
    EXPECT_EQ(prices("salesprice1", "ELEC"), before);
    typeformula(w->wexpression, Q("salesprice2-500"));
    click(w->btnapply);
    ASSERT_TRUE(w->btncommit->isEnabled());
    click(w->btncommit);
    // 21,000, 315,000 and 379,000 less 500
    EXPECT_EQ(prices("salesprice1", "ELEC"), "P0006=20500 P0007=314500 P0008=378500");
}

// The products of one purchase repriced: only its two lines' products are
// listed; the test shows the formula's value on the row the grid stands on;
// the Expression Creator waits for a formula; a save answered No stores
// nothing and may still be made, two runs cancelled go back to the prices
// stored, and saved the products of the purchase alone take the new price,
// marked as edited by the user.
TEST_F(InventoryToolsWalk, APurchasesProductsAreRepricedOnlyWhenTheSaveIsAnsweredYes)
{
    exec("insert into purchase (purchaseid,purchaseidref,purchasedate,purchasetime,kind,supplierid,currtrans,"
         "ratedefault,rateused,division) values ('PX-1','PX-1','2026-01-05','10:00:00',0,'V0001','IDR',1,1,'HO')");
    exec("insert into purchasedetail (transdate,purchaseid,purchaseidref,productid,purchaseqty,unit,price) values "
         "('2026-01-05 10:00:00','PX-1','PX-1','P0003',10,'PCS',2500),"
         "('2026-01-05 10:00:00','PX-1','PX-1','P0006',2,'PCS',20000)");
    start();
    auto *w = openmenu<tfrmmasspricingfo>("product|masspricing");
    ASSERT_TRUE(w);
    const std::string before = value("select group_concat(concat(id,'=',round(salesprice1)) order by id separator ' ') "
                                     "from product where id in ('P0001','P0003','P0006')");
    const std::string rice = value("select concat(round(salesprice1),':',useredit) from product where id='P0001'");
    const int noodles = std::stoi(value("select round(salesprice1) from product where id='P0003'"));
    const int lamp = std::stoi(value("select round(salesprice1) from product where id='P0006'"));
    type(w->wpurchaseid, Q("PX-1"));
    click(w->btnrefresh);
    QStringList listed;
    for (int r = 0; r < w->wgrid->model()->rowCount(); ++r)
        listed << w->wgrid->model()->index(r, 0).data().toString();
    EXPECT_EQ(s(listed.join(u',')), "P0003,P0006");

    // the Creator's button follows the formula box
    typeformula(w->wexpression, QString());
    EXPECT_FALSE(w->btnshowdlg->isEnabled());
    typeformula(w->wexpression, Q("salesprice1+100"));
    EXPECT_TRUE(w->btnshowdlg->isEnabled());
    // tested on the first row: the noodles' price and 100
    messages.clear();
    click(w->btntest);
    EXPECT_EQ(s(messages.join(u'|')), std::to_string(noodles + 100));

    // applied twice, then cancelled: the prices stored are shown again
    click(w->btnapply);
    click(w->btnapply);
    EXPECT_EQ(w->sqlproduct->fieldByName(Q("salesprice1"))->asFloat(), noodles + 200);
    answer = QMessageBox::Yes;
    click(w->btnrollback);
    EXPECT_EQ(w->sqlproduct->fieldByName(Q("salesprice1"))->asFloat(), noodles);
    EXPECT_FALSE(w->btncommit->isEnabled());

    // applied once; the save answered No keeps all on screen, nothing stored
    click(w->btnapply);
    answer = QMessageBox::No;
    messages.clear();
    click(w->btncommit);
    EXPECT_EQ(s(messages.join(u'|')), s(getstr(Q("str_saveconfirm"))));
    EXPECT_TRUE(w->btncommit->isEnabled());
    EXPECT_EQ(value("select group_concat(concat(id,'=',round(salesprice1)) order by id separator ' ') from product "
                    "where id in ('P0001','P0003','P0006')"),
              before);
    answer = QMessageBox::Yes;
    click(w->btncommit);
    EXPECT_FALSE(w->btncommit->isEnabled());
    EXPECT_EQ(value("select group_concat(concat(id,'=',round(salesprice1),':',useredit) order by id separator ' ') "
                    "from product where id in ('P0003','P0006')"),
              "P0003=" + std::to_string(noodles + 100) + ":" + s(user) + " P0006=" + std::to_string(lamp + 100) +
                  ":" + s(user));
    EXPECT_EQ(value("select concat(round(salesprice1),':',useredit) from product where id='P0001'"), rice);
}

// A clerk who may reprice the branch's product management only: the
// product list is not offered, the division and departement lists hold the
// clerk's own, only the branch's rows are listed. A discount text written
// by the formula and then cancelled (answered Yes) is gone from the screen
// and was never stored; applied again and saved it is stored, the head
// office's rows untouched.
TEST_F(InventoryToolsWalk, AClerkRepricesOnlyTheManagementRowsOfItsOwnPlaces)
{
    start();
    loginclerk({{Q("008002"), Q("False")}, {Q("008006"), Q("True")}, {Q("003001"), Q("BR")}, {Q("003002"), Q("BR")},
                {Q("004001"), Q("BRS")}});
    if (HasFatalFailure())
        return;
    auto *w = openmenu<tfrmmasspricingfo>("product|masspricing");
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->wproduct->isEnabled());
    EXPECT_TRUE(w->wproductmanagement->isChecked());
    QStringList offered;
    for (int i = 0; i < w->wdivision->count(); ++i)
        offered << w->wdivision->itemData(i).toString();
    EXPECT_EQ(s(offered.join(u',')), ",BR");
    EXPECT_EQ(s(w->wdivision->currentData().toString()), "BR");
    offered.clear();
    for (int i = 0; i < w->wdepartement->count(); ++i)
        offered << w->wdepartement->itemData(i).toString();
    EXPECT_EQ(s(offered.join(u',')), ",BRS");
    // "all" divisions chosen: still the clerk's rows only
    choose(w->wdivision, "");
    click(w->btnrefresh);
    QStringList listed;
    for (int r = 0; r < w->wgrid->model()->rowCount(); ++r)
        listed << w->wgrid->model()->index(r, 0).data().toString();
    EXPECT_EQ(listed.size(), 9);
    EXPECT_EQ(s(listed.mid(0, 3).join(u',')), "P0001,P0002,P0003");
    EXPECT_EQ(value("select count(*) from productmanagement where divisionid='BR'"), "9");
    // the discount (%) target: the last entry
    activate(w->wtarget);
    w->wtarget->setFocus();
    QTest::keyClick(w->wtarget, Qt::Key_End);
    EXPECT_EQ(w->wtarget->currentIndex(), 13);
    typeformula(w->wexpression, Q("IIF(salesprice1>50000,'5+2','3')"));
    const std::string ho = managed("salesdisc", "HO");
    click(w->btnapply);
    EXPECT_EQ(s(w->wgrid->model()->index(0, 19).data().toString()), "5+2");
    answer = QMessageBox::Yes;
    messages.clear();
    click(w->btnrollback);
    EXPECT_EQ(s(messages.join(u'|')), s(getstr(Q("str_cancelsave"))));
    EXPECT_EQ(s(w->wgrid->model()->index(0, 19).data().toString()), "0");
    EXPECT_EQ(managed("salesdisc", "BR"), "P0001=0 P0003=0 P0006=0");
    EXPECT_FALSE(w->btncommit->isEnabled());
    click(w->btnapply);
    click(w->btncommit);
    // 72,000 and 22,000 are the first prices of rice and the lamp, 3,500 the noodles'
    EXPECT_EQ(managed("salesdisc", "BR"), "P0001=5+2 P0003=3 P0006=3");
    EXPECT_EQ(managed("salesdisc", "HO"), ho);
    EXPECT_EQ(value("select count(*) from productmanagement where divisionid='BR' and useredit='" + s(clerk) + "'"),
              "9");
}

// A package's components typed into its grid: each posted component's
// subtotal is its quantity times its product's cost, and the package's cost
// price is their sum, its net purchase that less its purchase discount plus
// its purchase tax, stored at once. A quantity below zero is refused with
// its message and the cell keeps what it held (nought is taken); deleting a component
// lowers the cost at once.
TEST_F(InventoryToolsWalk, APackagesCostIsTheSumOfItsComponentsAndNoQuantityIsBelowZero)
{
    start();
    exec("insert into product (id,name,productgroup,category,groupunit,defunit,costprice,purchasedisc,purchasetax,"
         "netpurchase,salesprice1,isactive,taxtype) values ('PK01','Breakfast set','FOOD',2,'PCS','PCS',0,200,500,0,"
         "120000,1,0)");
    auto *w = openmenu<tfrmpackageproductfo>("product|sellingpackage");
    ASSERT_TRUE(w);
    kit::DbGrid *g = w->wproductpackage;
    ASSERT_TRUE(clickrow(w->wgrid, Q("PK01")));
    auto insert = [&] {
        activate(g);
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Insert);
        QApplication::processEvents();
    };
    insert();
    ASSERT_TRUE(typecell(g, 0, "productid", Q("P0002")));
    ASSERT_TRUE(typecell(g, 0, "qty", Q("2")));
    key(w, Qt::Key_Down);
    EXPECT_EQ(value("select group_concat(concat(productid,' ',qty,' ',cogs,' ',subtotal)) from productpackage"),
              "P0002 2 30000 60000");
    // 60,000; less 200 plus 500
    EXPECT_EQ(value("select concat(costprice,'/',netpurchase) from product where id='PK01'"), "60000/60300");
    insert(); // a row before the current one
    const int row = g->currentIndex().row();
    ASSERT_TRUE(typecell(g, row, "productid", Q("P0005")));
    messages.clear();
    ASSERT_TRUE(typecell(g, row, "qty", Q("-3")));
    EXPECT_EQ(s(messages.join(u'|')), s(getstr(Q("str_qtynegative"))));
    // nought is a quantity a component may have (it is what a new one starts with)
    messages.clear();
    ASSERT_TRUE(typecell(g, row, "qty", Q("0")));
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    ASSERT_TRUE(typecell(g, row, "qty", Q("1")));
    key(w, Qt::Key_Down);
    EXPECT_EQ(value("select group_concat(concat(productid,' ',qty,' ',cogs,' ',subtotal) order by productid) from "
                    "productpackage"),
              "P0002 2 30000 60000,P0005 1 25000 25000");
    // 60,000 and 25,000; less 200 plus 500
    EXPECT_EQ(value("select concat(costprice,'/',netpurchase) from product where id='PK01'"), "85000/85300");
    EXPECT_EQ(value("select count(*) from productpackage where qty<0"), "0");
    ASSERT_TRUE(clickrow(g, Q("P0005")));
    answer = QMessageBox::Yes;
    QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(value("select concat(costprice,'/',netpurchase) from product where id='PK01'"), "60000/60300");
}

// Synchronising copies the active products the selection names into the
// chosen store, once: the product selection typed as "group=" (any case)
// with a list of groups, or as a list of products, and the product group
// chosen beside it, narrow it; a row the store has keeps its edited price;
// an inactive product is not copied; without a departement nothing is.
TEST_F(InventoryToolsWalk, SynchronisingCopiesTheSelectedActiveProductsIntoTheStoreOnce)
{
    start();
    const std::string cols = "(id,name,productgroup,category,groupunit,defunit,costprice,purchasedisc,purchasetax,"
                             "netpurchase,salesprice1,salesprice2,salesdisc,minimum,maximum,isactive,taxtype)";
    exec("insert into product " + cols +
         " values ('P0009','Sugar 1 kg','FOOD',0,'PCS','PCS',12000,100,50,11950,15000,14500,'2',5,50,1,0),"
         "('P0010','Old tea','FOOD',0,'PCS','PCS',5000,0,0,5000,7000,6500,'0',0,0,0,0),"
         "('P0011','Extension cord','ELEC',0,'PCS','PCS',40000,0,0,40000,55000,52000,'0',1,10,1,0)");
    exec("update productmanagement set salesprice1=71000 where productid='P0001' and divisionid='HO'");
    auto *w = openmenu<tfrmproductmanagementfo>("product|productmanagement");
    ASSERT_TRUE(w);
    auto rows = [this] {
        return value("select group_concat(concat(productid,' ',0e0+costprice,'/',0e0+netpurchase,' ',0e0+salesprice1,"
                     "'/',0e0+salesprice2,' ',salesdisc,' ',0e0+minimum,'-',0e0+maximum,' ',usercreate) order by "
                     "productid) from productmanagement where divisionid='HO' and departementid='WH' and productid "
                     "in ('P0009','P0010','P0011')");
    };
    choose(w->wdivision, "HO");
    choose(w->wdepartement, "");
    messages.clear();
    click(w->btnsynchron);
    EXPECT_EQ(s(messages.join(u'|')), s(getstr(Q("str_departement")) + u' ' + getstr(Q("str_notblank"))));
    EXPECT_EQ(rows(), "");
    choose(w->wdepartement, "WH");
    typetab(w, w->wproduct, "group=FOOD");
    messages.clear();
    click(w->btnsynchron);
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    const std::string sugar = "P0009 12000/11950 15000/14500 2 5-50 " + s(user);
    EXPECT_EQ(rows(), sugar);
    EXPECT_EQ(value("select concat('[',id,']') from productmanagement where productid='P0009'"),
              "[HO        WH        P0009]");
    click(w->btnsynchron);
    EXPECT_EQ(value("select count(*) from productmanagement where productid='P0009'"), "1");
    EXPECT_EQ(value("select 0e0+salesprice1 from productmanagement where productid='P0001' and divisionid='HO'"),
              "71000");
    // the two products named, the food group chosen: the cord is no food
    typetab(w, w->wproduct, "P0011;P0010");
    choose(w->wproductgroup, "FOOD");
    click(w->btnsynchron);
    EXPECT_EQ(rows(), sugar);
    choose(w->wproductgroup, "");
    click(w->btnsynchron);
    EXPECT_EQ(rows(), sugar + ",P0011 40000/40000 55000/52000 0 1-10 " + s(user));
    // the grid shows the store's rows after the copy
    bool listed = false;
    for (int r = 0; r < w->wgrid->model()->rowCount(); ++r)
        for (int c = 0; c < w->wgrid->model()->columnCount(); ++c)
            listed = listed || w->wgrid->model()->index(r, c).data().toString() == Q("P0011");
    EXPECT_TRUE(listed);
}

} // namespace

namespace {

// The packing window of the sales menu, a scanner typing into whatever
// holds the focus: the packer clicks a line of the grid and scans on. The
// invoice is taken by its number, its units by product code or serial
// number in any letter case, each counted on a line of its own product
// that still wants one; a code of no line, an over-scan and the invoice's
// own number are refused. The last unit marks the invoice packed, once,
// and moves the counters; nothing else of the database changes.
TEST_F(InventoryToolsWalk, AnInvoiceIsPackedUnitByUnitWhereverTheScannerTypes)
{
    start();
    exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,division,customerid,shipment,packed,accepted) "
         "values ('I/PK-1','I/PK-1','2026-12-28','10:30:00',1,'HO','C0002',1,0,1)");
    exec("insert into salesdetail (salesid,salesidref,departement,productid,snproduct,salesqty,unit,price) values "
         "('I/PK-1','I/PK-1','WH','P0001','',2,'PCS',72000),"
         "('I/PK-1','I/PK-1','WH','P0007','FAN-77',1,'PCS',325000),"
         "('I/PK-1','I/PK-1','WH','P0001','',1,'PCS',72000)");
    const std::string unpacked = value("select count(*) from sales where packed=0");
    const std::string packed = value("select count(*) from sales where packed=1");
    const std::string others = "select md5(concat_ws('/',(select group_concat(concat_ws(':',salesid,packed,"
                               "updatetimestamp) order by salesid) from sales where salesid<>'I/PK-1'),"
                               "(select count(*) from inventory),(select count(*) from journaltrans),"
                               "(select group_concat(concat_ws(':',productid,salesqty) order by transid) "
                               "from salesdetail)))";
    const std::string before = value(others);

    QAction *entry = main->mainmenu()->find(Q("sales|packing"));
    ASSERT_TRUE(entry && entry->menu());
    entry->menu()->actions().value(0)->trigger();
    QApplication::processEvents();
    auto *p = main->findChild<tfrmpackingfo *>();
    ASSERT_NE(p, nullptr) << s(messages.join(u'\n'));
    activate(p);
    EXPECT_EQ(s(p->wunpacked->text()), unpacked);
    EXPECT_EQ(s(p->wpacked->text()), packed);
    // what the scanner types, where the focus is, ended by Return
    auto scan = [&](const char *text) {
        p->played.clear();
        QWidget *at = QApplication::focusWidget();
        if (!at || !p->isAncestorOf(at))
            at = p;
        QTest::keyClicks(at, Q(text));
        QTest::keyClick(at, Qt::Key_Return);
        QApplication::processEvents();
        return s(p->played.join(u' '));
    };
    auto packedcol = [&] {
        QStringList out;
        for (int r = 0; r < p->wgrid->model()->rowCount(); ++r)
            out << p->wgrid->model()->index(r, 5).data().toString();
        return s(out.join(u' '));
    };
    // the list of what is still to pack, from the counter: the invoice
    // with its customer and shipment, newest first
    QTest::mouseClick(p->wunpacked, Qt::LeftButton);
    QApplication::processEvents();
    QPointer<tfrmpackinglistfo> todo = main->findChild<tfrmpackinglistfo *>(Q("frmunpackedfo"));
    ASSERT_TRUE(todo);
    EXPECT_EQ(s(todo->windowTitle()), "Belum Dipacking");
    EXPECT_EQ(s(todo->wgrid->model()->headerData(0, Qt::Horizontal).toString()), s(getstr(Q("str_salesid"))));
    ASSERT_TRUE(clickrow(todo->wgrid, Q("I/PK-1")));
    const int at = todo->wgrid->currentIndex().row();
    QStringList cells;
    for (int c = 0; c < 4; ++c)
        cells << todo->wgrid->model()->index(at, c).data().toString();
    EXPECT_EQ(s(cells.join(u'|')),
              "I/PK-1|28-12-2026|" + value("select name from customer where id='C0002'") + "|Delivery");
    EXPECT_EQ(todo->wgrid->model()->rowCount(), std::stoi(unpacked));
    activate(p);
    EXPECT_EQ(scan("I/PK-9"), "audio/fail.wav");
    EXPECT_EQ(p->check()->mode(), tpackingcheck::tmode::invoice);
    EXPECT_EQ(scan("I/PK-1"), "audio/success2.wav");
    ASSERT_EQ(p->check()->mode(), tpackingcheck::tmode::product);
    EXPECT_EQ(s(p->wtransid->text()), "I/PK-1");
    EXPECT_EQ(s(p->wcustomerid->text()), "C0002");
    EXPECT_EQ(s(p->wcustomername->text()), value("select name from customer where id='C0002'"));
    EXPECT_EQ(s(p->wshipment->text()), "Delivery Own delivery");
    EXPECT_EQ(s(p->wdate->text()), "28-12-2026");
    auto *time = p->findChild<QLabel *>(Q("wtime"));
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(s(time->text()), "10:30:00");
    ASSERT_EQ(p->wgrid->model()->rowCount(), 3);
    EXPECT_EQ(packedcol(), "0.0 0.0 0.0");
    EXPECT_EQ(p->wgrid->currentIndex().row(), 0); // on the first line
    shot("walk-packing-invoice");

    // the packer clicks the fan's line, the arrow keys still move in the
    // grid, then scans on
    ASSERT_TRUE(clickrow(p->wgrid, Q("FAN-77")));
    key(p, Qt::Key_Down);
    EXPECT_EQ(p->wgrid->currentIndex().row(), 2);
    key(p, Qt::Key_Up);
    EXPECT_EQ(p->wgrid->currentIndex().row(), 1);
    EXPECT_EQ(scan("p0001"), "audio/success.wav");
    EXPECT_EQ(scan("fan-77"), "audio/success.wav");
    EXPECT_EQ(scan("FAN-77"), "audio/fail.wav"); // its one unit is in
    EXPECT_EQ(scan("P0003"), "audio/fail.wav");  // on no line
    EXPECT_EQ(scan("I/PK-1"), "audio/fail.wav"); // a product code now
    EXPECT_EQ(scan("P0001"), "audio/success.wav");
    EXPECT_EQ(packedcol(), "2.0 1.0 0.0");
    EXPECT_EQ(value("select packed from sales where salesid='I/PK-1'"), "0");
    shot("walk-packing-lastline");
    // the rice's second line takes the last unit
    EXPECT_EQ(scan("P0001"), "audio/finish.wav");
    EXPECT_EQ(value("select packed from sales where salesid='I/PK-1'"), "1");
    EXPECT_EQ(p->check()->mode(), tpackingcheck::tmode::invoice);
    EXPECT_EQ(p->wgrid->model()->rowCount(), 0);
    EXPECT_EQ(s(p->wunpacked->text()), std::to_string(std::stoi(unpacked) - 1));
    EXPECT_EQ(s(p->wpacked->text()), std::to_string(std::stoi(packed) + 1));
    // packed now: refused as an invoice
    EXPECT_EQ(scan("I/PK-1"), "audio/fail.wav");
    EXPECT_EQ(p->check()->mode(), tpackingcheck::tmode::invoice);
    EXPECT_EQ(value(others), before);
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    // the open list is brought forward as it was read; the packed list,
    // opened now, holds the invoice
    QTest::mouseClick(p->wunpacked, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(main->findChild<tfrmpackinglistfo *>(Q("frmunpackedfo")), todo.data());
    EXPECT_TRUE(clickrow(todo->wgrid, Q("I/PK-1")));
    QTest::mouseClick(p->wpacked, Qt::LeftButton);
    QApplication::processEvents();
    auto *done = main->findChild<tfrmpackinglistfo *>(Q("frmpackedfo"));
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(s(done->windowTitle()), "Sudah Dipacking");
    EXPECT_TRUE(clickrow(done->wgrid, Q("I/PK-1")));
}

} // namespace

namespace {

// The column of a grid that shows `field`; -1 when none.
int columnof(kit::DbGrid *g, const char *field)
{
    for (int c = 0; c < g->columnCountDefined(); ++c)
        if (g->column(c).field == QLatin1String(field))
            return c;
    return -1;
}

// The brand list and the group ids, lists written as they are posted: a
// row typed after F1 and saved by F3 is stored at once, stamped with its
// maker and no editor; changed and saved again it is stamped with its
// editor. A key the table holds already is refused with the database's
// word and the row stays in the grid to be put right; put right it is
// stored as the new row it is, with no editor. A title click sorts by its
// column, a second click the other way.
TEST_F(InventoryToolsWalk, ARowOfTheBrandsAndGroupIdsIsStoredAsPostedAndAHeldKeyIsPutRight)
{
    start();
    exec("insert into groupid (id,name,customerid,salesmanid) values ('G1','Andi','C0002','S001'),"
         "('G5','Agus','','')");
    const struct tcase {
        const char *menu, *table;
        const char *newid, *held, *later; // a new key, a key the table holds, another new key
        const char *asc, *desc;           // the keys by name, after one and after two clicks
    } cases[] = {
        {"product|brands", "productbrand", "ZETA", "ACME", "ZOOM", "ACME,ZETA,NOVA,ZOOM", "ZOOM,NOVA,ZETA,ACME"},
        {"general|groupid", "groupid", "G3", "G1", "G9", "G5,G1,G3,G9", "G9,G3,G1,G5"},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.menu);
        auto *w = openmenu<tmasterframefo>(c.menu);
        ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
        kit::DbGrid *g = w->wgrid;
        kit::DataSet *q = g->dataSet();
        const std::string table = c.table;
        const auto stamp = [&](const char *id) {
            return value("select concat_ws('/',name,usercreate,useredit) from " + table + " where id='" + id + "'");
        };
        const auto typerow = [&](const char *id, const char *name) {
            barkey(w, Qt::Key_F1);
            ASSERT_EQ(q->state(), kit::DataSetState::Insert) << s(messages.join(u'\n'));
            ASSERT_TRUE(typecell(g, q->currentDisplayRow(), "id", Q(id)));
            ASSERT_TRUE(typecell(g, q->currentDisplayRow(), "name", Q(name)));
        };
        messages.clear();
        ASSERT_NO_FATAL_FAILURE(typerow(c.newid, "Alpha"));
        save(w);
        EXPECT_EQ(q->state(), kit::DataSetState::Browse) << s(messages.join(u'\n'));
        // stored: back on the first column, ready for the next
        EXPECT_EQ(g->currentIndex().column(), columnof(g, "id"));
        EXPECT_EQ(QApplication::focusWidget(), g);
        EXPECT_EQ(stamp(c.newid), "Alpha/" + s(user) + "/");
        // changed and saved again
        ASSERT_TRUE(clickrow(g, Q(c.newid)));
        ASSERT_TRUE(typecell(g, q->currentDisplayRow(), "name", Q("Beta")));
        save(w);
        EXPECT_EQ(stamp(c.newid), "Beta/" + s(user) + "/" + s(user));
        EXPECT_EQ(g->currentIndex().column(), columnof(g, "name")); // an edit stays where it was

        // the held key: refused, the row kept as typed
        const std::string before = value("select md5(group_concat(concat_ws('/',id,name) order by id)) from " + table);
        ASSERT_NO_FATAL_FAILURE(typerow(c.held, "Zulu"));
        messages.clear();
        save(w);
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_NE(messages.last().indexOf(Q("Duplicate entry '") + Q(c.held) + u'\''), -1) << s(messages.last());
        EXPECT_TRUE(w->wbuttonsdetail->enabledbuttons().contains(dbb_save));
        EXPECT_EQ(s(q->fieldByName(Q("name"))->asString()), "Zulu");
        EXPECT_EQ(value("select md5(group_concat(concat_ws('/',id,name) order by id)) from " + table), before);
        // put right where it stands (the held key shows twice now)
        messages.clear();
        ASSERT_TRUE(typecell(g, q->currentDisplayRow(), "id", Q(c.later)));
        save(w);
        EXPECT_EQ(q->state(), kit::DataSetState::Browse) << s(messages.join(u'\n'));
        EXPECT_FALSE(w->wbuttonsdetail->enabledbuttons().contains(dbb_save));
        EXPECT_EQ(stamp(c.later), "Zulu/" + s(user) + "/");
        EXPECT_EQ(value("select count(*) from " + table + " where id='" + c.held + "'"), "1");

        // a brand's code typed and taken back again: the row is not posted,
        // without a word, and stays to be given its code
        if (std::string_view(c.table) == "productbrand") {
            ASSERT_NO_FATAL_FAILURE(typerow("QQ", "Nameless"));
            ASSERT_TRUE(clickcell(g, q->currentDisplayRow(), columnof(g, "id")));
            QTest::keyClick(g, Qt::Key_F2);
            QWidget *editor = QApplication::focusWidget();
            ASSERT_TRUE(editor && editor != g);
            QTest::keyClick(editor, Qt::Key_End);
            QTest::keyClick(editor, Qt::Key_Backspace);
            QTest::keyClick(editor, Qt::Key_Backspace);
            QTest::keyClick(editor, Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_EQ(s(q->fieldByName(Q("id"))->asString()), "");
            const std::string count = value("select count(*) from productbrand");
            messages.clear();
            barkey(w, Qt::Key_F3);
            EXPECT_EQ(q->state(), kit::DataSetState::Insert);
            EXPECT_EQ(messages, QStringList{dbtoolstext(dbt_savechanges)}); // answered Yes, then refused
            EXPECT_EQ(value("select count(*) from productbrand"), count);
            barkey(w, Qt::Key_F4);
            EXPECT_EQ(q->state(), kit::DataSetState::Browse);
        }
        // the name's title clicked twice
        const int column = columnof(g, "name");
        ASSERT_GE(column, 0);
        QHeaderView *h = g->horizontalHeader();
        for (const char *order : {c.asc, c.desc}) {
            activate(h);
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                              QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
            QApplication::processEvents();
            QStringList ids;
            for (int r = 0; r < g->model()->rowCount(); ++r)
                ids << g->model()->index(r, columnof(g, "id")).data().toString();
            EXPECT_EQ(s(ids.join(u',')), order);
        }
        // printed: the list with the rows typed
        const QString printed = printtopdf(Q("walk-") + Q(c.table), [&] { barkey(w, Qt::Key_F6); });
        EXPECT_TRUE(printed.contains(Q("Beta")) && printed.contains(Q("Zulu"))) << s(printed);
        w->close();
        QApplication::processEvents();
    }
}

} // namespace

namespace {

// The label list filled from the price source chosen, by the keys and the
// mouse: from product management the rows of the store picked (without a
// departement nothing, and told), a product typed in while management is
// the source takes the store's prices where the store has the product and
// the product's own elsewhere; from the product list only the products
// changed in the days asked for, counted from midnight.
TEST_F(InventoryToolsWalk, TheLabelsTakeThePricesOfTheSourceChosen)
{
    exec("update productmanagement set salesprice1=71000,salesprice2=69500,salesdisc='2' where divisionid='BR' and "
         "departementid='BRS' and productid='P0001'");
    start();
    auto *w = openmenu<tfrmproductlabelfo>("product|printlabel");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::DbGrid *g = w->wgrid;
    kit::DataSet *rows = w->sqlproductlabel;
    // the labels as shown: id price1 price2 discount, one after another
    auto shown = [&] {
        QStringList out;
        for (int r = 0; r < g->model()->rowCount(); ++r)
            out << g->model()->index(r, columnof(g, "productid")).data().toString() + u' ' +
                       g->model()->index(r, columnof(g, "salesprice1")).data().toString() + u' ' +
                       g->model()->index(r, columnof(g, "salesprice2")).data().toString() + u' ' +
                       g->model()->index(r, columnof(g, "salesdisc")).data().toString();
        return s(out.join(u','));
    };
    click(w->wfrommanagement);
    EXPECT_FALSE(w->wproductgroup->isEnabled());
    EXPECT_TRUE(w->wdivision->isEnabled());
    choose(w->wdivision, "BR");
    choose(w->wdepartement, "");
    messages.clear();
    click(w->btnimport);
    EXPECT_EQ(s(messages.join(u'|')), s(getstr(Q("str_departement")) + u' ' + getstr(Q("str_notblank"))));
    EXPECT_EQ(rows->recordCount(), 0);
    choose(w->wdepartement, "BRS");
    messages.clear();
    click(w->btnimport);
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    ASSERT_EQ(rows->recordCount(), 9);
    // the store's own rice price, the product's figures for the rest
    EXPECT_EQ(shown().substr(0, 75), "P0001 71,000.0 69,500.0 2,P0002 36,500.0 35,500.0 0,P0003 3,500.0 3,300.0 0");
    EXPECT_EQ(s(g->model()->index(8, columnof(g, "productid")).data().toString()), "SV001");

    // typed in: the rice from the store, the service from the product
    for (const char *id : {"P0001", "SV001"}) {
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(rows->editing());
        ASSERT_TRUE(typecell(g, rows->currentDisplayRow(), "productid", Q(id)));
        barkey(w, Qt::Key_F3);
    }
    EXPECT_EQ(rows->recordCount(), 11);
    rows->last();
    EXPECT_EQ(rows->fieldByName(Q("salesprice1"))->asFloat(), 50000);
    rows->prior();
    EXPECT_EQ(rows->fieldByName(Q("salesprice1"))->asFloat(), 71000);
    EXPECT_EQ(s(rows->fieldByName(Q("productname"))->asString()), "Rice 5 kg");

    // the product list: changed in the last three days, from midnight
    exec("update product set updatetimestamp=now()-interval 30 day");
    exec("update product set updatetimestamp=concat(curdate()-interval 3 day,' 00:10:00') where id='P0002'");
    exec("update product set updatetimestamp=concat(curdate()-interval 4 day,' 23:59:59') where id='P0003'");
    exec("update product set updatetimestamp=now() where id='P0005'");
    click(w->wfromproduct);
    EXPECT_TRUE(w->wproductgroup->isEnabled());
    EXPECT_FALSE(w->wdivision->isEnabled());
    type(w->wdays, Q("3"));
    choose(w->wproductgroup, "");
    click(w->btnimport);
    EXPECT_EQ(shown(), "P0002 36,500.0 35,500.0 0,P0005 32,000.0 31,000.0 0");
}

} // namespace

namespace {

// The product finder of the label list's code cell, opened by Return in the
// empty cell, lists services and selling packages too, whatever a stock
// window before it left the shared finder showing: the installation
// service is found there, taken by OK, and fills its label.
TEST_F(InventoryToolsWalk, TheLabelFinderListsServicesWhateverAStockWindowLeftIt)
{
    start();
    // the disassembly's product finder, opened by Return in its empty
    // product box (stock goods only) and left by Escape
    auto *o = openmenu<tfrmproductdisassemblefo>("product|disassembly");
    ASSERT_NE(o, nullptr) << s(messages.join(u'\n'));
    barkey(o, Qt::Key_F1);
    typetab(o, o->wdivision, "HO");
    bool shown = false;
    QObject looking;
    whenup(
        looking,
        [&] {
            tfrmfindmasterfo *f = frmfindproductfo();
            shown = f->isVisible();
            modalkey(*f, Qt::Key_Escape);
        },
        [&]() -> QWidget * { return frmfindproductfo(); });
    activate(o->wgroupid);
    o->wgroupid->setFocus();
    key(o, Qt::Key_Return);
    settle();
    ASSERT_TRUE(shown);
    EXPECT_FALSE(frmfindproductfo()->showservice());
    answer = QMessageBox::Yes;
    barkey(o, Qt::Key_F4);

    auto *w = openmenu<tfrmproductlabelfo>("product|printlabel");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::DbGrid *g = w->wgrid;
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(w->sqlproductlabel->editing());
    auto picked = std::make_shared<bool>(false);
    pickfound(Q("SV001"), picked);
    ASSERT_TRUE(clickcell(g, w->sqlproductlabel->currentDisplayRow(), columnof(g, "productid")));
    key(w, Qt::Key_F2);
    key(w, Qt::Key_Return);
    settle();
    EXPECT_TRUE(*picked) << "the service was not listed";
    EXPECT_EQ(s(w->sqlproductlabel->fieldByName(Q("productid"))->asString()), "SV001");
    EXPECT_EQ(s(w->sqlproductlabel->fieldByName(Q("productname"))->asString()), "Installation service");
    EXPECT_EQ(w->sqlproductlabel->fieldByName(Q("salesprice1"))->asFloat(), 50000);
}

} // namespace

namespace {

// A group id typed by the keys: the customer's code shows the customer's
// name; an inactive customer's and an unknown supplier's codes are kept
// with no name; the employee is picked in the finder that Return in the
// empty cell opens; the references left empty are stored empty, the
// trailing blanks of the id are dropped, and only the codes are stored.
TEST_F(InventoryToolsWalk, AGroupIdKeepsTheCodesTypedAndShowsTheNamesOfActiveRecords)
{
    exec("update customer set isactive=0 where id='C0003'");
    start();
    auto *w = openmenu<tmasterframefo>("general|groupid");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::DbGrid *g = w->wgrid;
    kit::DataSet *q = g->dataSet();
    barkey(w, Qt::Key_F1);
    ASSERT_EQ(q->state(), kit::DataSetState::Insert) << s(messages.join(u'\n'));
    const int row = q->currentDisplayRow();
    ASSERT_TRUE(typecell(g, row, "id", Q("G7  ")));
    ASSERT_TRUE(typecell(g, row, "name", Q("Dewi")));
    const struct {
        const char *field, *code, *namefield, *name;
    } refs[] = {
        {"customerid", "C0002", "customername", "Toko Makmur"},
        {"customerid", "C0003", "customername", ""}, // inactive
        {"supplierid", "V0009", "suppliername", ""}, // none such
    };
    for (const auto &r : refs) {
        SCOPED_TRACE(r.code);
        ASSERT_TRUE(typecell(g, row, r.field, Q(r.code)));
        EXPECT_EQ(s(q->fieldByName(Q(r.field))->asString()), r.code);
        EXPECT_EQ(s(g->model()->index(row, columnof(g, r.namefield)).data().toString()), r.name);
    }
    auto picked = std::make_shared<bool>(false);
    pickfound(Q("E001"), picked);
    ASSERT_TRUE(clickcell(g, row, columnof(g, "employeeid")));
    key(w, Qt::Key_F2);
    key(w, Qt::Key_Return);
    settle();
    EXPECT_TRUE(*picked);
    EXPECT_EQ(s(q->fieldByName(Q("employeeid"))->asString()), "E001");
    EXPECT_EQ(s(g->model()->index(row, columnof(g, "employeename")).data().toString()), "Dewi Purchasing");
    messages.clear();
    save(w);
    EXPECT_EQ(messages, QStringList{dbtoolstext(dbt_savechanges)}); // answered Yes
    EXPECT_EQ(value("select concat_ws('|',concat('[',id,']'),name,customerid,supplierid,concat('[',salesmanid,']'),"
                    "concat('[',servicedoerid,']'),employeeid) from groupid"),
              "[G7]|Dewi|C0003|V0009|[]|[]|E001");
    // printed: the list as stored
    const QString printed = printtopdf(Q("walk-groupids"), [&] { barkey(w, Qt::Key_F6); });
    EXPECT_TRUE(printed.contains(Q("Dewi"))) << s(printed);
}

} // namespace

namespace {

// Text longer than its column typed into a cell of the brand list, the
// group ids and the label list: refused with a message naming the length,
// the row keeping nothing of it; Escape leaves the row and nothing is
// stored.
TEST_F(InventoryToolsWalk, TextLongerThanItsColumnIsRefusedNamingTheLength)
{
    start();
    const std::string thirtyone(31, 'X');
    const struct tcase {
        const char *menu, *field;
        std::string text;
        const char *limit, *table;
    } cases[] = {
        {"product|brands", "name", std::string(46, 'N'), "45 characters", "productbrand"},
        {"general|groupid", "id", thirtyone, "30 characters", "groupid"},
        {"general|groupid", "name", std::string(101, 'N'), "100 characters", "groupid"},
        {"general|groupid", "customerid", thirtyone, "30 characters", "groupid"},
        {"general|groupid", "employeeid", thirtyone, "30 characters", "groupid"},
        {"product|printlabel", "productid", thirtyone, "30 characters", nullptr},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(std::string(c.menu) + " " + c.field);
        QWidget *w = nullptr;
        kit::DbGrid *g = nullptr;
        if (c.table) {
            auto *m = openmenu<tmasterframefo>(c.menu);
            w = m;
            g = m ? m->wgrid : nullptr;
        } else {
            auto *l = openmenu<tfrmproductlabelfo>(c.menu);
            w = l;
            g = l ? l->wgrid : nullptr;
        }
        ASSERT_NE(g, nullptr);
        const std::string before = c.table ? value(std::string("select count(*) from ") + c.table) : "";
        barkey(w, Qt::Key_F1);
        kit::DataSet *q = g->dataSet();
        ASSERT_EQ(q->state(), kit::DataSetState::Insert) << s(messages.join(u'\n'));
        messages.clear();
        ASSERT_TRUE(typecell(g, q->currentDisplayRow(), c.field, Q(c.text.c_str())));
        ASSERT_EQ(messages.size(), 1) << s(messages.join(u'\n'));
        EXPECT_NE(messages.first().indexOf(Q(c.limit)), -1) << s(messages.first());
        EXPECT_EQ(s(q->fieldByName(Q(c.field))->asString()), "");
        answer = QMessageBox::Yes;
        key(w, Qt::Key_Escape); // the cell's editor
        barkey(w, Qt::Key_F4);  // the row
        EXPECT_EQ(q->state(), kit::DataSetState::Browse);
        if (c.table)
            EXPECT_EQ(value(std::string("select count(*) from ") + c.table), before);
        w->close();
        QApplication::processEvents();
    }
}

} // namespace

namespace {

// Two labels printed through a printer command file whose fields are
// written in any letter case: each label's own code and price, the alias
// of the product on its row (the product detail follows the row), the
// company's name; a pair of bars around a text that is no field is dropped
// and the text kept. The file asked twice of each label by the copies box.
TEST_F(InventoryToolsWalk, APrinterFileIsFilledWithEachLabelsOwnFields)
{
    start();
    auto *w = openmenu<tfrmproductlabelfo>("product|printlabel");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    // the placeholders offered beside the file
    QStringList offered;
    for (int i = 0; i < w->tstringgrid1->count(); ++i)
        offered << w->tstringgrid1->item(i)->text();
    for (const char *p : {"|dsProductLabel.salesprice1|", "|dsProductDetail.aliasid|", "|dsCompany.name|"})
        EXPECT_TRUE(offered.contains(Q(p))) << p;
    for (const char *id : {"P0006", "P0002"}) {
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(typecell(w->wgrid, w->sqlproductlabel->currentDisplayRow(), "productid", Q(id)));
        key(w, Qt::Key_Tab); // on to the name
        barkey(w, Qt::Key_F3);
        // posted: back on the code, ready for the next
        EXPECT_EQ(w->wgrid->currentIndex().column(), columnof(w->wgrid, "productid"));
        EXPECT_EQ(QApplication::focusWidget(), w->wgrid);
    }
    const QString templ = appdir.filePath(Q("label.PRN"));
    const QString out = appdir.filePath(Q("printed.txt"));
    {
        QFile f(templ);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("|DSPRODUCTLABEL.PRODUCTID| |dsproductdetail.aliasid| |x| |dsProductLabel.SalesPrice1| "
                "|dsCompany.name|;");
    }
    type(w->wfilename, templ);
    type(w->fcommand, QStringLiteral("sh -c \"cat '[filename]' >> '%1'\"").arg(out));
    // the copies box: 2 typed over its 1, Return
    script({[](QWidget &modal) {
        auto *d = qobject_cast<QInputDialog *>(&modal);
        auto *box = d ? d->findChild<QSpinBox *>() : nullptr;
        if (!box)
            return false;
        activate(d);
        EXPECT_EQ(box->value(), 1);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, Q("2"));
        QTest::keyClick(box, Qt::Key_Return);
        return true;
    }});
    messages.clear();
    click(w->btnprint);
    settle();
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    QFile printed(out);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const std::string company = value("select name from company");
    // the lamp's level-1 price 22,000 and alias 8990002000010, the oil's
    // 36,500 and 8990001000028, each label twice
    const std::string lamp = "P0006 8990002000010 x 22,000.0 " + company + ";";
    const std::string oil = "P0002 8990001000028 x 36,500.0 " + company + ";";
    EXPECT_EQ(printed.readAll().toStdString(), lamp + lamp + oil + oil);
}

} // namespace

namespace {

// A clerk of the branch, whose division is locked: the label window starts
// on the branch and does not let it change, offers only the branch's
// store, and imports that store's rows.
TEST_F(InventoryToolsWalk, AClerksLabelsComeFromHisOwnStore)
{
    start();
    loginclerk({{Q("003001"), Q("BR")}, {Q("003002"), Q("BR")}, {Q("003003"), Q("True")}, {Q("004001"), Q("BRS")}});
    if (HasFatalFailure())
        return;
    auto *w = openmenu<tfrmproductlabelfo>("product|printlabel");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    click(w->wfrommanagement);
    EXPECT_EQ(s(w->wdivision->currentData().toString()), "BR");
    EXPECT_FALSE(w->wdivision->isEnabled());
    QStringList offered;
    for (int i = 0; i < w->wdepartement->count(); ++i)
        offered << w->wdepartement->itemData(i).toString();
    EXPECT_EQ(s(offered.join(u',')), ",BRS");
    choose(w->wdepartement, "BRS");
    click(w->btnimport);
    EXPECT_EQ(w->sqlproductlabel->recordCount(), 9) << s(messages.join(u'\n'));
}

} // namespace

namespace {

// A purchase's lines sent to the label list from the line grid's menu: the
// labels held before are dropped, one label per line in the lines' order
// (a product twice gets two), each with its product's name and prices.
TEST_F(InventoryToolsWalk, APurchaseSendsOneLabelPerLineToTheLabelList)
{
    start();
    auto *labels = openmenu<tfrmproductlabelfo>("product|printlabel");
    ASSERT_NE(labels, nullptr) << s(messages.join(u'\n'));
    barkey(labels, Qt::Key_F1);
    ASSERT_TRUE(typecell(labels->wgrid, labels->sqlproductlabel->currentDisplayRow(), "productid", Q("P0005")));
    barkey(labels, Qt::Key_F3);
    ASSERT_EQ(labels->sqlproductlabel->recordCount(), 1);

    openmenu<tfrmpurchasefo>("purchase|purchase");
    tfrmpurchasefo *w = nullptr;
    for (tfrmpurchasefo *f : main->findChildren<tfrmpurchasefo *>())
        if (f->objectName() == QLatin1String("frmpurchasefo"))
            w = f;
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::DataSet *l = w->module().sqlpurchasedetail;
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(w->module().sqlpurchase->editing()) << s(messages.join(u'\n'));
    typetab(w, w->wsupplierid, "V0001");
    for (const char *id : {"P0006", "P0001", "P0006"}) {
        newline(w->wgrid);
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q(id))) << s(messages.join(u'\n'));
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "purchaseqty", Q("1")));
    }
    key(w, Qt::Key_Escape);
    activate(w->wgrid);
    w->wgrid->setFocus();
    QWidget *top = w->wgrid->window();
    QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, w->wgrid->viewport()->mapTo(top, QPoint(20, 10)));
    QApplication::processEvents();
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no line menu";
    for (int i = 0; i < 10 && menu->activeAction() != w->printlabel; ++i)
        QTest::keyClick(menu, Qt::Key_Down);
    ASSERT_EQ(menu->activeAction(), w->printlabel);
    QTest::keyClick(menu, Qt::Key_Return);
    QApplication::processEvents();

    EXPECT_EQ(main->wmaincont->currentWidget(), labels);
    kit::DataSet *rows = labels->sqlproductlabel;
    QStringList got;
    for (rows->first(); !rows->eof(); rows->next())
        got << rows->fieldByName(Q("productid"))->asString() + u' ' + rows->fieldByName(Q("productname"))->asString() +
                   u' ' + QString::number(rows->fieldByName(Q("salesprice1"))->asFloat());
    EXPECT_EQ(s(got.join(u',')), "P0006 LED lamp 10 W 22000,P0001 Rice 5 kg 72000,P0006 LED lamp 10 W 22000");
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F4);
}

} // namespace

namespace {

// The label window keeps its day count, its printer command file and its
// print command for the next time it is opened; the label list itself
// starts empty again.
TEST_F(InventoryToolsWalk, TheLabelWindowKeepsItsPrinterSettingsButNotItsLabels)
{
    start();
    auto *w = openmenu<tfrmproductlabelfo>("product|printlabel");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    type(w->wdays, Q("7"));
    type(w->wfilename, Q("/tmp/shelf.PRN"));
    type(w->fcommand, Q("lp -d shelf [filename]"));
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(typecell(w->wgrid, w->sqlproductlabel->currentDisplayRow(), "productid", Q("P0001")));
    barkey(w, Qt::Key_F3);
    QPointer<tfrmproductlabelfo> open(w);
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_FALSE(open && open->isVisible());
    w = openmenu<tfrmproductlabelfo>("product|printlabel");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->wdays->value(), 7);
    EXPECT_EQ(s(w->wfilename->text()), "/tmp/shelf.PRN");
    EXPECT_EQ(s(w->fcommand->text()), "lp -d shelf [filename]");
    EXPECT_EQ(w->sqlproductlabel->recordCount(), 0);
}

} // namespace
