// The cashier window's line actions: the rounding dialog over the current
// line and what its result does, one discount for all lines, the sales
// price history taken into a line only while a sale is entered, the item
// panel's unit box, the line editors a locked sales order fixes, and the
// pole display's product and payment screens.
#include "app/main.h"
#include "dataentry/pricehistory.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "pos/engine/poledisplay.h"
#include "pos/frmoptionspos.h"
#include "pos/frmotherspos.h"
#include "pos/frmproductpos.h"
#include "pos/frmsalespos.h"
#include "sales/frmroundingprice.h"
#include "support/appfixture.h"
#include "support/screenshot.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

// Answers the next modal dialog once it shows, after `look` has seen it.
void whenmodal(std::function<void(QDialog &)> look, bool accept)
{
    // The zero timer fires on the next event loop turn, which is the dialog's own nested loop once
    // the following call blocks in it. So whenmodal must be armed just before the call that opens
    // the dialog; a processEvents in between would fire it early and report that no dialog showed.
    QTimer::singleShot(0, [look = std::move(look), accept] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!d) {
            ADD_FAILURE() << "no dialog shown";
            return;
        }
        // An ASSERT that fails inside look returns from look alone, so the dialog is still closed
        // on the next line and the test does not hang in it.
        look(*d);
        accept ? d->accept() : d->reject();
    });
}

// Fixture for one cashier window over a small stock of two products. A test calls open, then
// startsale, then item for each line, and reads the current line back with lf after gotoline.
// SetUp only prepares data and rights, so a test can still change either before it opens the
// window.
class FrmSalesPosLineActions : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        registerposforms();
        setright("053018", "True");
        setright("003002", "HO");
        setright("053016", "True");
        setright("053015", "True");
        raw().exec("set foreign_key_checks=0");
        // One PAIR is 2 PCS, so 3 PAIR of P1 at 1000 a piece must come to 6000.
        raw().exec("insert into units (unit,quantity,qtyfrom,description) values ('PAIR',2,'PCS','Pair')");
        raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,"
                   "taxtype) values ('P1','8991001','Soap','PCS','PCS',1,0,1000,600,0),"
                   "('R1','','Towel','PCS','PCS',1,0,60,10,0)");
        // the customer of level 2 pays 100 a towel; its level-1 price 60 is the floor
        raw().exec("update product set salesprice2=100 where id='R1'");
        // At price level 2 a towel costs this customer 100. P1 is given no level-2 price here, and
        // the tests still expect it at 1000.
        raw().exec("insert into customer (id,name,isactive,creditlimit,creditlimittype,taxable,termofpayment,"
                   "pricelevel,activeuntil) values ('C1','Toko Maju',1,0,0,1,'',2,null)");
        for (const char *p : {"P1", "R1"})
            raw().exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                                   "snproduct,invin,invout,invvalue,reference,datereference,transtype) values "
                                   "('PUR1',now()-interval 2 day,'HO','WH','','") +
                       p + "','',100000,0,1,'PUR1','2026010100000001',1)");
        raw().exec("set foreign_key_checks=1");
        // The unit list is read again because PAIR has just been added to the table, and the unit
        // box test looks it up by name.
        options->readunits();
        // the level-1 price is a floor, the cost price too
        setright("053024", "False");
        setright("053022", "False");
    }
    void TearDown() override
    {
        // The window goes before the base class takes its fixture down. It also has to go before
        // pole, which is declared after w and so would be destroyed first, while the display's
        // callback still writes to it.
        w.reset();
        MasterDbTest::TearDown();
    }
    void open()
    {
        w = std::make_unique<tfrmsalesposfo>();
        w->show();
        w->frmoptionsposfo->wpdtype->setCurrentIndex(2); // the display's text comes here
        // Each new text replaces the one before, so pole holds just the latest screen and a check
        // must follow directly on the step that caused it.
        w->tqvpoledisplay1->setsample([this](const QString &out) { pole = out; });
        QApplication::processEvents();
        // With automatic quantity 1 off, an entered product waits for its quantity, which item and
        // the panel tests rely on.
        w->frmproductposfo->setswitch(tidboxoptions::auto1switch, false);
        // The new sale takes its customer from this options box, so open must run before
        // startsale; the towel's price of 100 depends on it.
        w->frmoptionsposfo->wcustomerid->setText(QStringLiteral("C1"));
    }
    void startsale()
    {
        w->newrecord();
        ASSERT_EQ(w->state(), tposstate::newsale);
    }
    // An item and its quantity through the panel's boxes.
    void item(const char *code, const char *qty)
    {
        // Setting the text sends no key, so identered and qtyentered are called directly in place
        // of Return in each box. The product has to come first, as the quantity belongs to the
        // line it starts.
        w->wid->setText(QString::fromLatin1(code));
        w->identered();
        w->wqty1->setText(QString::fromLatin1(qty));
        w->qtyentered();
    }
    // The line of the row, the one appended for the next item dropped.
    void gotoline(int row)
    {
        // After an item is posted the query may stand on an empty line waiting for the next one.
        // Only such a line, inserted and without a product, is cancelled; a line that already has
        // its product is left alone. The row counts from 0 in display order.
        kit::SqlQuery *d = w->module().sqlsalesdetail;
        if (d->state() == kit::DataSetState::Insert &&
            d->fieldByName(QStringLiteral("productid"))->asString().isEmpty())
            w->module().cancelline();
        d->moveToDisplayRow(row);
    }
    // Reads whichever line is current, so call gotoline first when an action may have moved the
    // query.
    double lf(const char *field)
    {
        return w->module().sqlsalesdetail->fieldByName(QString::fromLatin1(field))->asFloat();
    }
    std::unique_ptr<tfrmsalesposfo> w;
    QString pole;
};

TEST_F(FrmSalesPosLineActions, RoundingTwoAtHundredWithTenOffOpensAtFivePercentAndGivesTheTotal)
{
    open();
    startsale();
    item("R1", "2");
    gotoline(0);
    ASSERT_TRUE(w->module().sqlsalesdetail->fieldByName(QStringLiteral("percentdisc"))->enterText(QStringLiteral("$5")));
    ASSERT_TRUE(w->module().postline());
    // Two towels at 100 make 200. The 10 taken off leaves 190, and 10 of 200 is the 5 percent the
    // dialog has to open with.
    ASSERT_DOUBLE_EQ(lf("valuedisc"), 10);

    // the dialog opens on the line; a discount brings it to 150
    double qty = 0, price = 0, disc = -1, subtotal = 0;
    whenmodal([&](QDialog &d) {
        auto *r = qobject_cast<tfrmroundingpricefo *>(&d);
        ASSERT_NE(r, nullptr);
        qty = r->wqty->value();
        price = r->wprice->value();
        disc = r->wdisc->value();
        subtotal = r->wsubtotal->value();
        // The type is chosen before the total is entered, so 150 is reached through the discount:
        // 200 - 150 gives 50 off and the price stays at 100.
        r->wtype->setCurrentIndex(1);
        r->wsubtotal->setValue(150);
    }, true);
    w->frmoptionsposfo->action("actRoundPrice")->trigger();
    EXPECT_DOUBLE_EQ(qty, 2);
    EXPECT_DOUBLE_EQ(price, 100);
    EXPECT_DOUBLE_EQ(disc, 5);
    EXPECT_DOUBLE_EQ(subtotal, 190);
    // The dialog's result is read from the first line again, since the query may be on a fresh
    // empty line by now.
    gotoline(0);
    EXPECT_DOUBLE_EQ(lf("price"), 100);
    EXPECT_DOUBLE_EQ(lf("valuedisc"), 50);
    EXPECT_DOUBLE_EQ(lf("netamount"), 150);
    EXPECT_DOUBLE_EQ(w->module().totals().salesnet, 150);

    // by the price to 90: 45 each is below the level-1 price, nothing changes
    messages.clear();
    // 90 for two is 45 each, under the level-1 price of 60 though well over the purchase price of
    // 10. The type is left as the dialog opens, which is by price.
    whenmodal([](QDialog &d) { qobject_cast<tfrmroundingpricefo *>(&d)->wsubtotal->setValue(90); }, true);
    w->showroundingprice();
    EXPECT_TRUE(messages.join(u'|').contains(getstr(QStringLiteral("str_belowcostprice")))) << s(messages.join(u'|'));
    gotoline(0);
    EXPECT_DOUBLE_EQ(lf("netamount"), 150);
    // with the right to sell below cost it is only the bound that holds
    setright("053022", "True");
    messages.clear();
    whenmodal([](QDialog &d) { qobject_cast<tfrmroundingpricefo *>(&d)->wsubtotal->setValue(90); }, true);
    w->showroundingprice();
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    gotoline(0);
    EXPECT_DOUBLE_EQ(lf("netamount"), 150);
}

TEST_F(FrmSalesPosLineActions, OneDiscountForAllLinesAndNoneWithFixedDiscounts)
{
    open();
    startsale();
    item("P1", "2");
    item("R1", "1");
    // between items a tool takes the last line rung up
    double qty = 0;
    // The quantity tells the lines apart: P1 has 2 and R1 has 1. The dialog is rejected so that
    // looking at it changes nothing.
    whenmodal([&qty](QDialog &d) { qty = qobject_cast<tfrmroundingpricefo *>(&d)->wqty->value(); }, false);
    w->frmoptionsposfo->action("actRoundPrice")->trigger();
    EXPECT_DOUBLE_EQ(qty, 1);
    EXPECT_EQ(s(w->module().sqlsalesdetail->fieldByName(QStringLiteral("productid"))->asString()), "R1");
    // the popup over the first line works on that line
    QApplication::processEvents();
    // The grid's context menu signal carries a position in viewport coordinates, the same that
    // visualRect gives. The events processed just before let the grid lay out its rows, so the
    // cell has its real place.
    const QRect cell = w->wgrid->visualRect(w->wgrid->gridmodel().index(0, 1));
    emit w->wgrid->customContextMenuRequested(cell.center());
    // The menu is closed at once so that it does not stay open over the steps that follow; the
    // line it was opened on must remain current.
    w->tpopupmenu1->close();
    EXPECT_EQ(s(w->module().sqlsalesdetail->fieldByName(QStringLiteral("productid"))->asString()), "P1");
    // Stands in for the prompt: text comes in with the proposed discount and goes out with the
    // answer, and returning false means cancelled.
    w->askmassdisc = [](QString &text) {
        EXPECT_EQ(s(text), "0");
        text = QStringLiteral("10");
        return true;
    };
    w->frmoptionsposfo->action("actMassDisc")->trigger();
    // Ten percent off each line: P1 goes from 2000 to 1800 and R1 from 100 to 90.
    EXPECT_DOUBLE_EQ(w->module().totals().salesnet, 1800 + 90);
    EXPECT_FALSE(w->wsalesnet->text().isEmpty());
    // a cancelled prompt changes nothing
    w->askmassdisc = [](QString &) { return false; };
    w->showmassdisc();
    EXPECT_DOUBLE_EQ(w->module().totals().salesnet, 1890);
    w->cancelrecord();
    w.reset();

    setright("053014", "True"); // discounts fixed
    open();
    startsale();
    item("P1", "2");
    bool asked = false;
    // If the prompt were reached it would count as accepted, so asked staying false shows that the
    // action stops before asking.
    w->askmassdisc = [&asked](QString &) { return asked = true; };
    w->showmassdisc();
    EXPECT_FALSE(asked);
    EXPECT_DOUBLE_EQ(w->module().totals().salesnet, 2000);
}

TEST_F(FrmSalesPosLineActions, APastSalesPriceIsTakenOnlyWhileASaleIsEntered)
{
    raw().exec("set foreign_key_checks=0");
    // Both sales are for the same customer and product, so the history lists two rows, the viewed
    // sale itself among them.
    raw().exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,division,customerid,usercreate) values "
               "('OLD-1','OLD-1',curdate()-interval 3 day,curtime(),0,'HO','C1','tester'),"
               "('S-1','S-1',curdate(),curtime(),0,'HO','C1','tester')");
    raw().exec("insert into salesdetail (transdate,salesid,salesidref,productid,salesqty,unit,price,grossamount,"
               "valuedisc,netamount,departement) values "
               "(now()-interval 3 day,'OLD-1','OLD-1','P1',1,'PCS',1200,1200,0,1200,'WH'),"
               "(now(),'S-1','S-1','P1',1,'PCS',1000,1000,0,1000,'WH')");
    raw().exec("set foreign_key_checks=1");
    open();
    ASSERT_TRUE(w->openrecord(QStringLiteral("S-1")));
    w->module().sqlsalesdetail->first();
    ASSERT_EQ(s(w->frmothersposfo->wcustomerid->text()), "C1");
    int rows = -1;
    whenmodal([&rows](QDialog &d) { rows = qobject_cast<tpricehistorydlgfo *>(&d)->sqlpricehistory->recordCount(); },
              true);
    w->frmoptionsposfo->action("actSalesHistory")->trigger();
    EXPECT_EQ(rows, 2);
    EXPECT_DOUBLE_EQ(lf("price"), 1000) << "a sale only viewed keeps its price";
    // The accepted dialog must not even put the viewed line into edit mode, let alone change its
    // price.
    EXPECT_FALSE(w->module().sqlsalesdetail->editing());

    // the stock of the line's product, and its purchases from every supplier
    QString shown;
    w->mnuinventorybalance->setEnabled(true); // the option's stock popup
    whenmodal([&shown](QDialog &d) {
        auto *info = qobject_cast<tfrminventoryinfofo *>(&d);
        ASSERT_NE(info, nullptr);
        shown = info->productid + u'/' + info->productunit;
    }, true);
    w->mnuinventorybalance->trigger();
    EXPECT_EQ(s(shown), "P1/PCS");
    // Starts as true so that a dialog that never ran its check fails the test. Visibility is read
    // while the dialog is up, because a child of a closed dialog always counts as not visible.
    bool supplierchoice = true;
    whenmodal([&supplierchoice, &shown](QDialog &d) {
        auto *h = qobject_cast<tfrmpurchasehistorydlgfo *>(&d);
        ASSERT_NE(h, nullptr);
        supplierchoice = h->wallid->isVisible();
        shown = h->wproductida->text();
    }, true);
    w->mnupurchaseprice->trigger();
    EXPECT_FALSE(supplierchoice);
    EXPECT_EQ(s(shown), "P1");
    EXPECT_DOUBLE_EQ(lf("price"), 1000);

    w.reset();
    open();
    startsale();
    item("P1", "3");
    gotoline(0);
    whenmodal([](QDialog &d) { // the older sale's price
        // locate makes the 1200 row current in the history, and accepting the dialog then takes
        // that row's price: 3 at 1200 is 3600.
        EXPECT_TRUE(qobject_cast<tpricehistorydlgfo *>(&d)->sqlpricehistory->locate(QStringLiteral("price"), 1200));
    }, true);
    w->showsalespricehistory();
    EXPECT_DOUBLE_EQ(lf("price"), 1200);
    EXPECT_DOUBLE_EQ(lf("grossamount"), 3600);
    EXPECT_DOUBLE_EQ(w->module().totals().salesnet, 3600);
}

TEST_F(FrmSalesPosLineActions, ThePanelsUnitBoxAndTheLinesALockedOrderFixes)
{
    open();
    startsale();
    w->wid->setText(QStringLiteral("P1"));
    w->identered();
    // the product on the pole display, before its quantity
    EXPECT_TRUE(pole.startsWith(QStringLiteral("P1 "))) << s(pole); // the name scrolls in below
    EXPECT_FALSE(pole.contains(QStringLiteral("Sub Total:"))) << s(pole);
    ASSERT_TRUE(w->wunit2->isEnabled());
    const int pair = w->wunit2->findText(QStringLiteral("PAIR"));
    ASSERT_GE(pair, 0) << "the units of the product's family";
    w->wunit2->setCurrentIndex(pair);
    // Qt sends activated only for a user's choice, not for setCurrentIndex, so it is emitted by
    // hand to bring the unit into the line.
    emit w->wunit2->activated(pair);
    EXPECT_EQ(s(w->module().sqlsalesdetail->fieldByName(QStringLiteral("unit"))->asString()), "PAIR");
    w->wqty1->setText(QStringLiteral("3"));
    w->qtyentered();
    // 3 PAIR are 6 PCS at 1000. The amount is accepted with or without a thousands separator.
    EXPECT_TRUE(pole.contains(QStringLiteral("Sub Total:")) &&
                (pole.contains(QStringLiteral("6,000")) || pole.contains(QStringLiteral("6000"))))
        << s(pole);
    EXPECT_DOUBLE_EQ(w->module().totals().salesnet, 6000);
    ztest::screenshot(w.get(), QStringLiteral("pos-panel"));
    // back on the line, the panel shows its unit and departement
    gotoline(0);
    QApplication::processEvents();
    EXPECT_EQ(s(w->wunit2->currentText()), "PAIR");
    EXPECT_EQ(s(w->wdepname->text()), "Main store");

    // the payment box taken: the total and the payment on the display
    w->activateWindow();
    // The display changes when the payment box gets the focus, which it receives only in an active
    // window, hence the activation first.
    w->wpayment->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(pole.contains(QStringLiteral("TOTAL:")) && pole.contains(QStringLiteral("Payment:"))) << s(pole);

    // lines of a locked sales order: no item, unit, price or departement
    // typed; the quantity box and the payment stay open
    w->makereadonlyproduct(true);
    EXPECT_TRUE(w->wid->isReadOnly());
    EXPECT_TRUE(w->frmproductposfo->wid->isReadOnly());
    EXPECT_TRUE(w->frmproductposfo->wprice->isReadOnly());
    EXPECT_FALSE(w->wdep1->isEnabled());
    EXPECT_FALSE(w->wqty1->isReadOnly());
    EXPECT_TRUE(w->wunit2->isEnabled());
    EXPECT_FALSE(w->wpayment->isReadOnly());
    w->makereadonly(false); // a later pass of the sale's rules keeps the lock
    EXPECT_TRUE(w->wid->isReadOnly());
    w->makereadonlyproduct(false);
    EXPECT_FALSE(w->wid->isReadOnly());
    EXPECT_FALSE(w->frmproductposfo->wprice->isReadOnly());
    w->cancelrecord();
    EXPECT_TRUE(w->frmproductposfo->wprice->isReadOnly()) << "no sale: nothing typed";
}

TEST_F(FrmSalesPosLineActions, TheProductDialogTakesDiscountAndTax)
{
    raw().exec("replace into taxes (id,name,percent,inclusive) values (91,'VAT',10,0)");
    open();
    startsale();
    w->frmproductposfo->wid->setText(QStringLiteral("P1"));
    w->frmproductposfo->identered();
    w->frmproductposfo->wqty->setText(QStringLiteral("2"));
    // Text set by code does not count as typing in Qt, so the box's own quantity is set too before
    // typeqty works with it.
    w->frmproductposfo->box().qty1 = 2;
    w->frmproductposfo->box().typeqty();
    // Imitates typing into an edit and leaving it. setText clears the modified flag, so the flag
    // must be set after it and before editingFinished is sent.
    auto type = [](QLineEdit *e, const char *text) {
        e->setText(QString::fromLatin1(text));
        e->setModified(true);
        emit e->editingFinished();
    };
    ASSERT_FALSE(w->frmproductposfo->wpercentdisc->isReadOnly());
    type(w->frmproductposfo->wpercentdisc, "10");
    EXPECT_DOUBLE_EQ(lf("valuedisc"), 200);
    const int vat = w->frmproductposfo->wtaxid->findText(QStringLiteral("VAT (10%)"));
    ASSERT_GE(vat, 0);
    emit w->frmproductposfo->wtaxid->activated(vat);
    // The tax is not inclusive and is taken after the discount: 2000 - 200 is 1800, 10 percent of
    // that is 180, and together they make 1980.
    EXPECT_DOUBLE_EQ(lf("salestax"), 180);
    EXPECT_DOUBLE_EQ(lf("netamount"), 1980);
    // A tax amount typed over the computed one wins: 1800 + 100 is 1900.
    type(w->frmproductposfo->wtaxvalue, "100");
    EXPECT_DOUBLE_EQ(lf("netamount"), 1900);
    w->frmproductposfo->show();
    QApplication::processEvents();
    ztest::screenshot(w->frmproductposfo, QStringLiteral("pos-productdialog"));
    w->frmproductposfo->hide();
    ASSERT_TRUE(w->module().postline());
    EXPECT_DOUBLE_EQ(w->module().totals().salesnet, 1900);
}

} // namespace

namespace {

TEST_F(FrmSalesPosLineActions, ATitleClickSortsTheLinesByThatColumn)
{
    open();
    startsale();
    item("P1", "2");
    item("R1", "1");
    int product = -1;
    for (int c = 0; c < w->wgrid->columnCountDefined(); ++c)
        if (w->wgrid->column(c).field == QLatin1String("productid"))
            product = c;
    ASSERT_GE(product, 0);
    ASSERT_GE(w->wgrid->column(product).localindex, 0);
    // Lists the product ids in display order, each followed by a space, leaving out the empty line
    // that waits for the next item.
    auto order = [this] {
        std::string out;
        kit::SqlQuery *d = w->module().sqlsalesdetail;
        const int p = d->fieldByName(QStringLiteral("productid"))->index();
        for (int row = 0; row < d->displayRowCount(); ++row)
            if (!d->isInsertRow(row))
                out += s(d->displayValue(row, p).toString()) + " ";
        return out;
    };
    const std::string before = order();
    QHeaderView *titles = w->wgrid->horizontalHeader();
    // The middle of the title keeps the click off the section edges, where a header may start a
    // resize instead. The position is relative to the header's viewport, which is where the click
    // is sent.
    const QPoint at(titles->sectionViewportPosition(product) + titles->sectionSize(product) / 2, titles->height() / 2);
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, at); // the second click: descending
    const std::string after = order();
    // Ascending order, P1 then R1, is the same as the order rung up and would prove nothing, so
    // the check is made after the second click, with R1 in front.
    EXPECT_EQ(after.substr(0, 3), "R1 ") << before << "-> " << after;
}

} // namespace
