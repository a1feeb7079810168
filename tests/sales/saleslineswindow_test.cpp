// The sales window's lines and numbers as the user meets them, through the
// window's own handlers and the cells of its line grid: an earlier line
// retyped keeps its own product's prices, serial numbers typed one after
// another into empty lines (batch entry), and the document number of the
// preset division, of automatic numbering and of a number typed by hand;
// the customer boxes of the next document.
#include "app/frmoptions.h"
#include "app/rulevariables.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/frmreqauhority.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "reporting/rules/kelvoevaluator.h"
#include "sales/frmsalestrans.h"
#include "sales/engine/salesrules.h"
#include "support/appfixture.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class SalesLinesWindow : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        options->readunits();
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into customer (id,name,address,isactive,creditlimit,creditlimittype,taxable,termofpayment,"
                   "pricelevel,activeuntil,defsalesmanid) values ('C1','Toko Maju','Jl. Pasar 1',1,0,0,0,'',1,null,"
                   "'S1'),('C3','Toko Besar','Jl. Raya 3',1,0,0,0,'',1,null,'S1')");
        raw().exec("insert into salesman (id,name,isactive) values ('S1','Budi',1)");
        // a dear and a cheap product, sold by the piece and by the box of 12
        raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,salesprice1,"
                   "netpurchase,taxtype) values ('P7','8997007','Television','PCS','PCS',1,0,70000,60000,0),"
                   "('P8','8997008','Battery','PCS','PCS',1,0,2800,2000,0)");
        for (const char *product : {"'P7'", "'P8'"})
            raw().exec(std::string("insert into inventory (transid,transdate,division,departement,productid,invin,"
                                   "invvalue,reference,datereference,transtype) values ('PUR',now()-interval 1 day,"
                                   "'HO','WH',") + product + ",1000,600,'PUR','2026010100000000',1)");
        raw().exec("set foreign_key_checks=1");
    }
    void TearDown() override
    {
        delete w;
        w = nullptr;
        destroyfinders(); // made on this test's shared data module
        MasterDbTest::TearDown();
    }
    void open(bool shown = false)
    {
        delete w;
        w = new tfrmsalestransfo(*salestransmode(1, false));
        w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
        if (shown) {
            w->show();
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        }
    }
    kit::SqlQuery *header() { return w->module().sqlsales; }
    kit::SqlQuery *lines() { return w->module().sqlsalesdetail; }
    kit::Field *hf(const char *name) { return header()->fieldByName(QString::fromLatin1(name)); }
    kit::Field *lf(const char *name) { return lines()->fieldByName(QString::fromLatin1(name)); }
    int column(const char *field)
    {
        for (int c = 0; c < w->wgrid->columnCountDefined(); ++c)
            if (w->wgrid->column(c).field == QLatin1String(field))
                return c;
        ADD_FAILURE() << "no column " << field;
        return 0;
    }
    // What the user types into a cell of the current line of the grid.
    bool cell(const char *field, const QString &value)
    {
        const QModelIndex at = w->wgrid->gridmodel().index(lines()->currentDisplayRow(), column(field));
        w->wgrid->setCurrentIndex(at);
        return w->wgrid->gridmodel().setData(at, value, Qt::EditRole);
    }
    void line(const char *product, const char *qty)
    {
        if (lines()->editing())
            lines()->post();
        lines()->append();
        ASSERT_TRUE(cell("productid", QString::fromLatin1(product))) << product;
        ASSERT_TRUE(cell("salesqty", QString::fromLatin1(qty)));
    }
    void startinvoice(const char *customer = "C1")
    {
        w->wbuttonsdetail->donew();
        ASSERT_TRUE(header()->editing());
        ASSERT_TRUE(hf("division")->enterText(QStringLiteral("HO")));
        ASSERT_TRUE(hf("customerid")->enterText(QString::fromLatin1(customer)));
    }
    std::string value(const std::string &sql) { return raw().value(sql); }
    void save()
    {
        messages.clear();
        w->wbuttonsdetail->dosave();
        ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'|'));
    }
    // The price and gross the database holds for the line of `product`.
    std::string stored(const char *product)
    {
        return value(std::string("select concat(round(price),' ',round(grossamount)) from salesdetail where "
                                 "productid='") + product + "'");
    }

    tfrmsalestransfo *w = nullptr;
};

// An earlier line retyped is priced from its own product, its own price
// source and its own lower bound, not from the product entered last.
TEST_F(SalesLinesWindow, AnEarlierLineRetypedKeepsItsOwnProductsPrices)
{
    struct Case {
        const char *name;
        const char *first, *second;
        bool dropsecond; // the second line is typed and dropped (no scroll back)
        const char *field, *typed;
        double price, gross;
    } cases[] = {
        {"quantity after going back", "P7", "P8", false, "salesqty", "5", 70000, 350000},
        {"unit after going back", "P7", "P8", false, "unit", "BOX", 840000, 840000},
        {"price above the line's own level-1 price", "P8", "P7", false, "price", "2900", 2900, 2900},
        {"quantity after a new line was dropped", "P7", "P8", true, "salesqty", "5", 70000, 350000},
    };
    setright("053024", "False"); // no price below the level-1 price
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        raw().exec("delete from salesdetail");
        raw().exec("delete from sales");
        open();
        startinvoice();
        line(c.first, "1");
        if (c.dropsecond) {
            lines()->post();
            lines()->append();
            ASSERT_TRUE(cell("productid", QString::fromLatin1(c.second)));
            lines()->cancel();
            ASSERT_EQ(s(lf("productid")->asString()), c.first);
        } else {
            line(c.second, "1");
            lines()->post();
            lines()->first();
        }
        EXPECT_TRUE(cell(c.field, QString::fromLatin1(c.typed)));
        EXPECT_DOUBLE_EQ(lf("price")->asFloat(), c.price);
        EXPECT_DOUBLE_EQ(lf("grossamount")->asFloat(), c.gross);
        lines()->post();
        save();
        EXPECT_EQ(stored(c.first), std::to_string(static_cast<long long>(c.price)) + " " +
                                       std::to_string(static_cast<long long>(c.gross)));
    }
}

TEST_F(SalesLinesWindow, AnEditedSavedInvoiceIsSavedAtEachLinesOwnPrice)
{
    open();
    startinvoice();
    line("P7", "1");
    line("P8", "1");
    lines()->post();
    save();
    w->wbuttonsdetail->doedit();
    ASSERT_TRUE(header()->editing());
    lines()->last();
    lines()->first();
    ASSERT_EQ(s(lf("productid")->asString()), "P7");
    ASSERT_TRUE(cell("salesqty", QStringLiteral("2")));
    lines()->post();
    save();
    EXPECT_EQ(stored("P7"), "70000 140000");
    EXPECT_EQ(stored("P8"), "2800 2800");
}

// Serial numbers typed one after another: a serial typed into an empty
// line gives it the last line's product, price and discounts; with batch
// entry on, each serial posts its line and opens the next in the serial
// column.
TEST_F(SalesLinesWindow, SerialsTypedIntoEmptyLinesRepeatTheLastLineAndBatchEntryPostsEach)
{
    raw().exec("update company set usesnproduct=1");
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into inventory (transid,transdate,division,departement,productid,snproduct,expireddate,invin,"
               "invvalue,reference,datereference,transtype) values "
               "('PUR',now()-interval 1 day,'HO','WH','P8','SN-1','2030-01-01',1,2000,'PUR','2026010100000000',1),"
               "('PUR',now()-interval 1 day,'HO','WH','P8','SN-2','2030-02-01',1,2000,'PUR','2026010100000000',1),"
               "('PUR',now()-interval 1 day,'HO','WH','P8','SN-3','2030-03-01',1,2000,'PUR','2026010100000000',1)");
    raw().exec("set foreign_key_checks=1");
    setright("004002", "WH");
    setright("053024", "True"); // any price may be typed
    options->sqlcompany->close();
    options->sqlcompany->open();
    open(true);
    startinvoice();
    w->wgrid->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(lines()->state(), kit::DataSetState::Insert);
    ASSERT_TRUE(cell("productid", QStringLiteral("P8")));
    ASSERT_TRUE(cell("snproduct", QStringLiteral("SN-1")));
    ASSERT_TRUE(cell("price", QStringLiteral("2500")));
    ASSERT_TRUE(cell("percentdisc", QStringLiteral("10")));
    ASSERT_TRUE(w->module().postline());

    // Without batch entry the serial fills the line and the line waits.
    lines()->append();
    ASSERT_TRUE(cell("snproduct", QStringLiteral("SN-2")));
    EXPECT_EQ(lines()->state(), kit::DataSetState::Insert);
    EXPECT_EQ(s(lf("productid")->asString()), "P8");
    EXPECT_EQ(s(lf("snproduct")->asString()), "SN-2");
    EXPECT_EQ(s(lf("expireddate")->asDate().toString(Qt::ISODate)), "2030-02-01");
    EXPECT_DOUBLE_EQ(lf("price")->asFloat(), 2500);
    EXPECT_EQ(s(lf("percentdisc")->asString()), "10");
    EXPECT_DOUBLE_EQ(lf("valuedisc")->asFloat(), 250);
    EXPECT_DOUBLE_EQ(lf("netamount")->asFloat(), 2250);
    ASSERT_TRUE(w->module().postline());

    // Batch entry: Return stays in the serial column, each serial posts.
    w->batchsn->trigger();
    ASSERT_TRUE(w->batchsn->isChecked());
    EXPECT_FALSE(w->wgrid->returnMovesNext());
    lines()->append();
    w->wgrid->setFocus();
    ASSERT_TRUE(cell("snproduct", QStringLiteral("SN-3")));
    QApplication::processEvents();
    EXPECT_EQ(lines()->recordCount(), 3);
    EXPECT_EQ(lines()->state(), kit::DataSetState::Insert); // the next line, waiting for its serial
    EXPECT_EQ(w->wgrid->currentIndex().column(), column("snproduct"));
    EXPECT_EQ(w->wgrid->currentIndex().row(), 3);
    EXPECT_DOUBLE_EQ(w->module().totals().amtnetto, 3 * 2250);
    lines()->cancel();
    save();
    EXPECT_EQ(value("select group_concat(concat(snproduct,' ',round(price),' ',round(valuedisc)) order by snproduct) "
                    "from salesdetail where productid='P8'"),
              "SN-1 2500 250,SN-2 2500 250,SN-3 2500 250");
    w->batchsn->trigger();
    EXPECT_TRUE(w->wgrid->returnMovesNext());
}

// The preset division draws its number when the user leaves it, or at the
// save when it is locked; automatic numbering keeps the number box locked.
TEST_F(SalesLinesWindow, ThePresetDivisionDrawsItsNumberAndAutomaticNumbersCannotBeTyped)
{
    struct Case {
        const char *name;
        bool locked; // the division is locked to the preset
    } cases[] = {{"leaving the division box", false}, {"division locked", true}};
    int saved = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setright("003003", c.locked ? "True" : "False");
        open(true);
        w->wbuttonsdetail->donew();
        ASSERT_EQ(s(hf("division")->asString()), "HO");
        ASSERT_EQ(s(hf("salesid")->asString()), "");
        if (!c.locked) {
            ASSERT_TRUE(w->wdivision->hasFocus());
            w->wcustomerid->setFocus(); // Tab over the preset
            QApplication::processEvents();
            EXPECT_EQ(s(hf("salesid")->asString()), "I/SI-00000" + std::to_string(saved + 1));
        }
        ASSERT_TRUE(hf("customerid")->enterText(QStringLiteral("C1")));
        // the number box stays locked whatever the header's state does
        EXPECT_TRUE(w->wtransid->isReadOnly());
        EXPECT_EQ(w->wtransid->focusPolicy(), Qt::NoFocus);
        w->wtransid->setText(QStringLiteral("TYPED"));
        w->wtransid->setModified(true);
        emit w->wtransid->editingFinished();
        EXPECT_NE(s(hf("salesid")->asString()), "TYPED");
        line("P8", "1");
        lines()->post();
        save();
        ++saved;
        EXPECT_EQ(value("select count(*) from sales where salesid='I/SI-00000" + std::to_string(saved) + "'"), "1");
        EXPECT_FALSE(messages.contains(getstr(QStringLiteral("str_transid")) + QLatin1Char(' ') +
                                       getstr(QStringLiteral("str_notblank"))));
    }
    EXPECT_EQ(value("select salesidno from division where id='HO'"), "2");
}

// Without automatic numbering the number is typed: the box is open, the
// rules see the number, and nothing is drawn.
TEST_F(SalesLinesWindow, ANumberTypedByHandIsTheOneTheRulesSee)
{
    setright("053018", "False");
    raw().exec("update division set salesidno=41 where id='HO'");
    ASSERT_NE(options->wsalesdiscrules, nullptr);
    declarerulevariables(*options->wsalesdiscrules, QStringLiteral("wsalesdiscrules"));
    open();
    w->wbuttonsdetail->donew();
    ASSERT_TRUE(hf("division")->enterText(QStringLiteral("HO")));
    EXPECT_EQ(s(hf("salesid")->asString()), "");
    EXPECT_FALSE(w->wtransid->isReadOnly());
    ASSERT_TRUE(hf("salesid")->enterText(QStringLiteral("HAND-1")));
    EXPECT_EQ(s(evaluateformula(*options->wsalesdiscrules, QStringLiteral("TransactionID")).toString()), "HAND-1");
    EXPECT_EQ(evaluateformula(*options->wsalesdiscrules, QStringLiteral("TransactionNumber")).toInt(), 41);
    ASSERT_TRUE(hf("customerid")->enterText(QStringLiteral("C1")));
    line("P8", "1");
    lines()->post();
    save();
    EXPECT_EQ(value("select count(*) from sales where salesid='HAND-1'"), "1");
    EXPECT_EQ(value("select salesidno from division where id='HO'"), "41");
}

// After a save the next document shows no customer of the last one.
TEST_F(SalesLinesWindow, TheNextDocumentShowsNoCustomerOfTheLast)
{
    setright("023002", "C3"); // a preset customer
    open();
    startinvoice("C1");
    ASSERT_EQ(s(w->wcustomername->text()), "Toko Maju");
    line("P8", "1");
    lines()->post();
    save();
    w->wbuttonsdetail->donew();
    ASSERT_EQ(s(hf("customerid")->asString()), "C3");
    EXPECT_NE(s(w->wcustomername->text()), "Toko Maju");
    EXPECT_NE(s(w->wcustomeraddress->text()), "Jl. Pasar 1");
    // entered, the preset customer shows as itself
    ASSERT_TRUE(hf("customerid")->enterText(QStringLiteral("C3")));
    EXPECT_EQ(s(w->wcustomername->text() + u'|' + w->wcustomeraddress->text()), "Toko Besar|Jl. Raya 3");
    w->wbuttonsdetail->docancel();
}

} // namespace
