// The reward grid of the sales document window on a company database that
// keeps serial numbers and shows pictures, driven through its cells and the
// focus as the user moves: the serial cell and its list, the unit
// drop-down, and the reward product's picture.
#include "app/frmoptions.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/frmreqauhority.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "sales/frmsalestrans.h"
#include "support/appfixture.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QTabWidget>
#include <QTest>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

// A picture of one colour, as the product and customer tables hold it.
std::string png(Qt::GlobalColor colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toHex().toStdString();
}

class SalesRewardWindow : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        options->readunits();
        raw().exec("set foreign_key_checks=0");
        raw().exec("update company set usesnproduct=1,showpicturetransaction=1");
        raw().exec("insert into customer (id,name,address,isactive,creditlimit,creditlimittype,taxable,termofpayment,"
                   "pricelevel,activeuntil,defsalesmanid,image) values ('C1','Toko Maju','Jl. Pasar 1',1,0,0,1,'',1,"
                   "null,'S1',unhex('" + png(Qt::blue) + "'))");
        raw().exec("insert into salesman (id,name,isactive) values ('S1','Budi',1)");
        // P3 is sold by the kilo, the reward P2 by the piece and its boxes
        raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,"
                   "taxtype,image) values ('P1','8991001','Soap','PCS','PCS',1,0,1000,600,1,null),"
                   "('P2','8991002','Shampoo','PCS','PCS',1,0,2500,2000,1,unhex('" + png(Qt::red) + "')),"
                   "('P3','8991003','Rice','KG','KG',1,0,12000,9000,1,null)");
        // P2 at WH by expiry: SN-B (100), SN-A (20); P1 with SN-P
        raw().exec("insert into inventory (transid,transdate,division,departement,productid,snproduct,expireddate,invin,"
                   "invvalue,reference,datereference,transtype) values "
                   "('PUR',now()-interval 1 day,'HO','WH','P2','SN-A','2030-01-01',20,600,'PUR','2026010100000000',1),"
                   "('PUR',now()-interval 1 day,'HO','WH','P2','SN-B','2029-01-01',100,600,'PUR','2026010100000000',1),"
                   "('PUR',now()-interval 1 day,'HO','WH','P1','SN-P','2031-01-01',10,600,'PUR','2026010100000000',1),"
                   "('PUR',now()-interval 1 day,'HO','WH','P3','',null,50,600,'PUR','2026010100000000',1)");
        raw().exec("set foreign_key_checks=1");
        setright("004002", "WH"); // reward lines come from WH
        options->sqlcompany->close();
        options->sqlcompany->open();
    }
    void TearDown() override
    {
        delete w;
        w = nullptr;
        destroyfinders(); // made on this test's shared data module
        MasterDbTest::TearDown();
    }
    // An invoice of C1 in HO with a line of rice, the window shown and active.
    void startinvoice()
    {
        w = new tfrmsalestransfo(*salestransmode(1, false));
        w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        w->wbuttonsdetail->donew();
        ASSERT_TRUE(w->module().sqlsales->fieldByName(QStringLiteral("division"))->enterText(QStringLiteral("HO")));
        ASSERT_TRUE(w->module().sqlsales->fieldByName(QStringLiteral("customerid"))->enterText(QStringLiteral("C1")));
        kit::SqlQuery *d = w->module().sqlsalesdetail;
        d->append();
        ASSERT_TRUE(cell(w->wgrid, "productid", QStringLiteral("P3")));
        ASSERT_TRUE(cell(w->wgrid, "salesqty", QStringLiteral("1")));
        ASSERT_TRUE(w->module().postline());
        // the reward page, its grid taking the focus: a first reward line
        w->ttabwidget1->setCurrentIndex(1);
        w->wgridreward->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(rewards()->state(), kit::DataSetState::Insert);
    }
    kit::SqlQuery *rewards() { return w->module().sqlRewardDetail; }
    kit::Field *rf(const char *name) { return rewards()->fieldByName(QString::fromLatin1(name)); }
    int column(kit::DbGrid *g, const char *field)
    {
        for (int c = 0; c < g->columnCountDefined(); ++c)
            if (g->column(c).field == QLatin1String(field))
                return c;
        ADD_FAILURE() << "no column " << field;
        return 0;
    }
    // What the user types into a cell of the grid's current row.
    bool cell(kit::DbGrid *g, const char *field, const QVariant &value)
    {
        const QModelIndex at = g->gridmodel().index(g->dataSet()->currentDisplayRow(), column(g, field));
        g->setCurrentIndex(at);
        return g->gridmodel().setData(at, value, Qt::EditRole);
    }
    bool rcell(const char *field, const char *value) { return cell(w->wgridreward, field, QString::fromLatin1(value)); }
    std::string expiry() { return s(rf("expireddate")->asDate().toString(Qt::ISODate)); }
    // The colour in the middle of the picture; none: black.
    QColor picture()
    {
        const QImage &p = w->wpicture->shownImage();
        return p.isNull() ? QColor(Qt::black) : p.pixelColor(p.width() / 2, p.height() / 2);
    }

    tfrmsalestransfo *w = nullptr;
};

TEST_F(SalesRewardWindow, TheSerialCellOffersTakesAndKeepsSerialsOfTheRewardLinesPlace)
{
    startinvoice();
    kit::DbGrid *g = w->wgridreward;
    EXPECT_FALSE(g->isColumnHidden(column(g, "snproduct")));
    EXPECT_FALSE(g->isColumnHidden(column(g, "expireddate")));

    // the product offers the first serial by expiry, with its date
    ASSERT_TRUE(rcell("productid", "P2"));
    EXPECT_EQ(s(rf("snproduct")->asString()), "SN-B");
    EXPECT_EQ(expiry(), "2029-01-01");
    ASSERT_TRUE(rcell("salesqty", "12"));
    ASSERT_TRUE(rcell("snproduct", "SN-A"));
    EXPECT_EQ(expiry(), "2030-01-01");
    ASSERT_TRUE(rcell("price", "2000"));
    QTest::keyClick(g, Qt::Key_Down); // posted, the next one started
    ASSERT_EQ(rewards()->recordCount(), 1);
    ASSERT_EQ(rewards()->state(), kit::DataSetState::Insert);

    // a serial typed into an empty line: the last reward product and price;
    // the invoice keeps within the serial's stock (20, 12 on the first line)
    ASSERT_TRUE(rcell("salesqty", "10"));
    ASSERT_TRUE(rcell("snproduct", "SN-A"));
    EXPECT_EQ(s(rf("productid")->asString()), "P2");
    EXPECT_EQ(s(rf("snproduct")->asString()), "SN-A");
    EXPECT_EQ(expiry(), "2030-01-01");
    EXPECT_DOUBLE_EQ(rf("price")->asFloat(), 2000);
    EXPECT_DOUBLE_EQ(rf("salesqty")->asFloat(), 8);
    EXPECT_DOUBLE_EQ(rf("netamount")->asFloat(), 8 * 2000 * 1.11);
    EXPECT_TRUE(messages.contains(getstr(QStringLiteral("str_qtyadjusted"))));
    QTest::keyClick(g, Qt::Key_Down);
    ASSERT_TRUE(rcell("productid", "P1"));
    EXPECT_EQ(s(rf("snproduct")->asString()), "SN-P");
    QTest::keyClick(g, Qt::Key_Down);
    rewards()->cancel();

    // scrolling loads the line's serials
    auto listproduct = [this] {
        return s(w->module().sqlSerialNumber2->paramValue(QStringLiteral("pproductid")).toString());
    };
    rewards()->first();
    EXPECT_EQ(listproduct(), "P2");
    EXPECT_TRUE(w->module().sqlSerialNumber2->locate(QStringLiteral("snproduct"), QStringLiteral("SN-B")));
    rewards()->last();
    EXPECT_EQ(listproduct(), "P1");
    EXPECT_EQ(s(rf("snproduct")->asString()), "SN-P"); // a line only looked at keeps its serial
}

TEST_F(SalesRewardWindow, TheUnitDropDownListsTheRewardProductsUnitsAndAUnitRePrices)
{
    startinvoice(); // the line's rice is sold by the kilo
    ASSERT_TRUE(rcell("productid", "P2"));
    kit::DbGrid *g = w->wgridreward;
    const QModelIndex at = g->gridmodel().index(rewards()->currentDisplayRow(), column(g, "unit"));
    g->setCurrentIndex(at);
    g->edit(at);
    auto *list = g->findChild<QComboBox *>();
    ASSERT_NE(list, nullptr);
    QStringList units;
    for (int i = 0; i < list->count(); ++i)
        units << list->itemData(i).toString();
    EXPECT_EQ(units, (QStringList{QStringLiteral("BOX"), QStringLiteral("DOZ"), QStringLiteral("PCS")}));
    g->closePersistentEditor(at);
    QApplication::processEvents();

    ASSERT_TRUE(rcell("unit", "BOX"));
    EXPECT_DOUBLE_EQ(rf("price")->asFloat(), 12 * 2500);
    EXPECT_DOUBLE_EQ(rf("grossamount")->asFloat(), 12 * 2500);
    // 20 boxes are more than SN-B's 100 pieces: cut to what there is
    ASSERT_TRUE(rcell("salesqty", "20"));
    EXPECT_DOUBLE_EQ(rf("salesqty")->asFloat(), 100.0 / 12);
}

TEST_F(SalesRewardWindow, TheRewardGridShowsTheRewardProductsPictureWhileItHasTheFocus)
{
    startinvoice();
    ASSERT_NE(w->wpicture, nullptr);
    kit::DbGrid *g = w->wgridreward;
    EXPECT_EQ(g->currentIndex().column(), 0); // entered on its first column
    ASSERT_TRUE(rcell("productid", "P2"));
    ASSERT_TRUE(rcell("salesqty", "1"));
    QTest::keyClick(g, Qt::Key_Down);
    ASSERT_TRUE(rcell("productid", "P1"));
    ASSERT_TRUE(rcell("salesqty", "1"));
    ASSERT_TRUE(w->module().postreward());
    EXPECT_EQ(picture(), QColor(Qt::black)); // soap has no picture
    rewards()->first();
    EXPECT_EQ(picture(), QColor(Qt::red));

    // leaving: the customer's picture again, and it stays when the reward
    // product changes
    w->wgrid->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(picture(), QColor(Qt::blue));
    rewards()->last();
    EXPECT_EQ(picture(), QColor(Qt::blue));
    g->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(g->currentIndex().column(), 0);
    EXPECT_EQ(picture(), QColor(Qt::black));
}

} // namespace
