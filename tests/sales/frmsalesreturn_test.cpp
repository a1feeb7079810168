// The sales return window on a company database, driven through its button
// bar, header fields and line grid as a clerk does it: ten pieces sold from
// two lots, three of them returned against the invoice (the goods back in
// the dearer lot, the journal balanced, the invoice's open amount lower),
// a product the invoice did not sell refused with its message, a refund
// the invoice cannot absorb prepared on the payment page before the save,
// and the return printed to a PDF. With ZOMREL_SHOTS set to a folder the
// window's states are kept there as pictures.
#include "app/dmcustomerbalance.h"
#include "app/frmoptions.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/frmreqauhority.h"
#include "dataentry/paymentref.h"
#include "dataentry/qvdbbuttons.h"
#include "finance/journalassert.h"
#include "kit/apppath.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/dialogs.h"
#include "kit/text/format.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "reporting/engine/kelvoreport.h"
#include "sales/frmsalestrans.h"
#include "sales/returns/frmsalesreturn.h"
#include "sales/salesprint.h"
#include "support/appfixture.h"
#include "support/testpaths.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>

#include <memory>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString L(const char *t) { return QString::fromLatin1(t); }

class SalesReturnWindow : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        options->readunits();
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into taxes (id,name,description,percent,inclusive,tax_code) values "
                   "(9,'VAT10','Added 10',10,0,'01')");
        raw().exec("insert into customer (id,name,address,isactive,creditlimit,creditlimittype,taxable,pricelevel,"
                   "receivableacc,salesdiscacc,rewardacc,defsalesmanid) values ('C1','Toko Maju','Jl. Pasar 1',1,"
                   "1000000000,0,1,1,'12.001','41.004','52.001','S1')");
        raw().exec("insert into salesman (id,name,isactive) values ('S1','Budi',1)");
        raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,"
                   "costprice,taxtype,inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc,salesreturnacc) values "
                   "('P1','8991001','Soap','PCS','PCS',1,0,200,50,120,9,'13.001','51.001','41.001','41.003',"
                   "'21.002','41.006'),('P2','8991002','Shampoo','PCS','PCS',1,0,2500,2000,2000,9,'13.001',"
                   "'51.001','41.001','41.003','21.002','41.006')");
        raw().exec("set foreign_key_checks=1");
    }
    void TearDown() override
    {
        delete w;
        w = nullptr;
        destroyfinders();
        MasterDbTest::TearDown();
    }
    // An invoice of 10 pieces at 200 plus 10 %, from the two lots (with
    // `reward`, two pieces of shampoo given with them).
    std::string sell(bool reward = false)
    {
        tsalesdocmodule d(*salestransmode(1), &options->wmysql, options->wtrans, makesalescontext());
        d.openlists();
        d.openlist();
        d.newdocument();
        d.choosedivision(L("HO"));
        d.sqlsales->fieldByName(L("customerid"))->setAsString(L("C1"));
        d.entercustomer();
        d.newline();
        // the two lots at the place a new line takes its goods from
        const std::string dep = s(d.sqlsalesdetail->fieldByName(L("departement"))->asString());
        for (const char *lot : {"'PO1','PO1',4,100,'2026010100000001'", "'PO2','PO2',10,130,'2026020100000001'"})
            raw().exec("insert into inventory (transid,reference,invin,invvalue,datereference,transdate,division,"
                       "departement,supplier,productid,snproduct,invout,transtype) values (" + std::string(lot) +
                       ",now()-interval 2 day,'HO','" + dep + "','','P1','',0,1)");
        QString code = L("P1");
        EXPECT_EQ(d.checkproduct(code), tentry::ok);
        d.sqlsalesdetail->fieldByName(L("productid"))->setAsString(code);
        EXPECT_EQ(d.enterproduct(code), tentry::ok) << s(d.message());
        d.enterqty(10, true);
        EXPECT_TRUE(d.postline()) << s(d.message());
        if (reward) {
            raw().exec("insert into inventory (transid,reference,invin,invvalue,datereference,transdate,division,"
                       "departement,supplier,productid,snproduct,invout,transtype) values ('PO3','PO3',5,2000,"
                       "'2026020100000002',now()-interval 2 day,'HO','" + dep + "','','P2','',0,1)");
            d.newreward();
            QString r = L("P2");
            EXPECT_EQ(d.checkrewardproduct(r), tentry::ok);
            EXPECT_EQ(d.enterrewardproduct(r), tentry::ok);
            d.enterrewardqty(2);
            EXPECT_TRUE(d.postreward()) << s(d.message());
        }
        EXPECT_TRUE(d.save()) << s(d.message()) << s(d.error());
        return s(d.sqlsales->fieldByName(L("salesid"))->asString());
    }
    tfrmsalesreturnfo &open()
    {
        delete w;
        w = new tfrmsalesreturnfo;
        w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
        w->resize(1200, 760);
        w->show();
        QApplication::processEvents();
        return *w;
    }
    kit::SqlQuery *header() { return w->module().sqlsales; }
    kit::SqlQuery *lines() { return w->module().sqlsalesdetail; }
    kit::Field *hf(const char *name) { return header()->fieldByName(L(name)); }
    kit::Field *lf(const char *name) { return lines()->fieldByName(L(name)); }
    bool cell(const char *field, const QVariant &value)
    {
        for (int c = 0; c < w->wgrid->columnCountDefined(); ++c)
            if (w->wgrid->column(c).field == QLatin1String(field)) {
                const QModelIndex at = w->wgrid->gridmodel().index(lines()->currentDisplayRow(), c);
                w->wgrid->setCurrentIndex(at);
                return w->wgrid->gridmodel().setData(at, value, Qt::EditRole);
            }
        ADD_FAILURE() << "no column " << field;
        return false;
    }
    void line(const char *product, const char *qty)
    {
        if (lines()->editing())
            lines()->post();
        lines()->append();
        cell("productid", L(product));
        if (qty)
            cell("returnqty", L(qty));
    }
    // A picture of the window for the reader, when a folder is given.
    void shot(const char *name)
    {
        QApplication::processEvents();
        const QByteArray dir = qgetenv("ZOMREL_SHOTS");
        if (!dir.isEmpty())
            w->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(L(name) + QStringLiteral(".png")));
    }
    double openof(const std::string &invoice)
    {
        tdmcustomerbalancemo b(&options->wmysql, options->wtrans);
        return b.balance(QString(), QString::fromStdString(invoice), QString(), QString(), QString(), nullptr, false,
                         1, L("IDR"));
    }
    double net(const std::string &jtid, const char *account)
    {
        return std::stod(raw().value("select coalesce(sum(debit-credit),0) from journaltrans where jtid='" + jtid +
                                     "' and accountid='" + account + "'"));
    }
    tfrmsalesreturnfo *w = nullptr;
};

TEST_F(SalesReturnWindow, ThreeOfTenReturnedAgainstTheInvoiceAndPrinted)
{
    kit::setapppath(zomreltest::stagedPath("/"));
    const std::string inv = sell();
    ASSERT_NEAR(openof(inv), 2200, 1e-6);
    open();
    shot("return-1-list");
    w->wbuttonsdetail->donew();
    ASSERT_TRUE(header()->editing());
    EXPECT_TRUE(w->wperinvoice->isChecked());
    EXPECT_FALSE(w->wgrid->editable()); // no invoice named yet
    ASSERT_TRUE(hf("division")->enterText(L("HO")));
    EXPECT_FALSE(hf("salesid")->asString().isEmpty()); // drawn with the division
    ASSERT_TRUE(hf("customerid")->enterText(L("C1")));
    ASSERT_TRUE(hf("shipment")->enterText(QString::fromStdString(raw().value("select min(id) from shipments"))));
    EXPECT_EQ(s(w->wcustomername->text()), "Toko Maju");
    ASSERT_TRUE(hf("salesidref")->enterText(QString::fromStdString(inv)));
    EXPECT_TRUE(w->wgrid->editable());
    EXPECT_EQ(s(hf("salesmanid")->asString()), "S1");
    EXPECT_EQ(s(w->winvoicebalance->text()), s(kit::formatFloat(2200, options->wformdispreal->currentText())));
    EXPECT_EQ(lines()->recordCount(), 0); // typed, without the finder's fill-in: the header only

    // a product the invoice did not sell
    messages.clear();
    line("P2", nullptr);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(s(messages.first()), s(getstr(L("str_productnotmatch"))) + " P2");
    lines()->cancel();
    // three pieces of the soap, at the invoice's price and tax
    line("P1", "3");
    EXPECT_DOUBLE_EQ(lf("price")->asFloat(), 200);
    EXPECT_DOUBLE_EQ(lf("returntax")->asFloat(), 60);
    lines()->post();
    shot("return-2-entered");
    w->wbuttonsdetail->dosave();
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'|'));
    const std::string id = s(hf("salesid")->asString());
    shot("return-3-saved");

    // the goods back in the lot the invoice took last, the journal
    // balanced, the invoice owing 660 less
    EXPECT_EQ(raw().value("select group_concat(concat(reference,':',invin,'@',invvalue)) from inventory where "
                          "transid='" + id + "'"),
              "PO2:3@130");
    EXPECT_TRUE(ztest::balancedentry(raw(), id));
    EXPECT_NEAR(net(id, "41.006"), 600, 1e-6);
    EXPECT_NEAR(net(id, "13.001"), 390, 1e-6);
    EXPECT_NEAR(net(id, "12.001"), -660, 1e-6);
    EXPECT_NEAR(openof(inv), 1540, 1e-6);
    EXPECT_EQ(raw().value("select concat(kind,':',salesidref) from sales where salesid='" + id + "'"), "1:" + inv);
    EXPECT_TRUE(w->readonly());

    // printed from the bar to a file
    const kelvo::KelvoOutputs saved = kelvo::kelvooutputs();
    kelvo::KelvoOutputs o = saved;
    o.dialog = [](kelvo::TKelvo &) { return true; };
    kelvo::setkelvooutputs(o);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("return.pdf"));
    w->printer().TKelvo1->PrintDestination = kelvo::pd_PDF;
    w->printer().TKelvo1->OutputFileName = pdf;
    w->wbuttonsdetail->doprint();
    kelvo::setkelvooutputs(saved);
    ASSERT_TRUE(QFile::exists(pdf)) << s(messages.join(u'|'));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QStringLiteral("SALES RETURN"))) << s(printed);
    EXPECT_TRUE(printed.contains(QString::fromStdString(id))) << s(printed);
    EXPECT_TRUE(printed.contains(QStringLiteral("Soap"))) << s(printed);
    if (!qgetenv("ZOMREL_SHOTS").isEmpty())
        QFile::copy(pdf, QDir(QString::fromLocal8Bit(qgetenv("ZOMREL_SHOTS"))).filePath(QStringLiteral("return.pdf")));
}

// The quantity changed in its cell and the save asked for at once: the
// question is asked over the totals of what will be saved, not of the
// line as it stood before.
TEST_F(SalesReturnWindow, TheSaveQuestionShowsTheTotalsOfTheQuantityJustTyped)
{
    const std::string inv = sell();
    open();
    w->wbuttonsdetail->donew();
    ASSERT_TRUE(hf("division")->enterText(L("HO")));
    ASSERT_TRUE(hf("customerid")->enterText(L("C1")));
    ASSERT_TRUE(hf("shipment")->enterText(QString::fromStdString(raw().value("select min(id) from shipments"))));
    ASSERT_TRUE(hf("salesidref")->enterText(QString::fromStdString(inv)));
    line("P1", "3");
    lines()->post();
    EXPECT_EQ(s(w->wsalesnet->text()), s(kit::formatFloat(660, options->wformdispreal->currentText())));
    cell("returnqty", L("1")); // still in the line when the save is asked for
    ASSERT_TRUE(lines()->editing());
    EXPECT_EQ(s(w->wsalesnet->text()), s(kit::formatFloat(660, options->wformdispreal->currentText())));
    QStringList asked;
    kit::setdialoghook([&](kit::BoxKind, const QString &text, const QString &) {
        messages << text;
        asked << w->wsalesnet->text();
        return QMessageBox::Yes;
    });
    w->wbuttonsdetail->dosave();
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'|'));
    const std::string id = s(hf("salesid")->asString());
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(s(asked.first()), s(kit::formatFloat(220, options->wformdispreal->currentText())));
    EXPECT_EQ(s(w->wsalesnet->text()), s(asked.first()));
    EXPECT_NEAR(net(id, "12.001"), -220, 1e-6);
}

// Lines typed against one invoice, then another invoice named: the window
// asks before the other invoice's rows take the lines' place; No keeps the
// lines and the first invoice, Yes takes the other invoice.
TEST_F(SalesReturnWindow, NamingAnotherInvoiceAsksBeforeTheTypedLinesGo)
{
    const std::string first = sell(), second = sell();
    ASSERT_NE(first, second);
    open();
    w->wbuttonsdetail->donew();
    ASSERT_TRUE(hf("division")->enterText(L("HO")));
    ASSERT_TRUE(hf("customerid")->enterText(L("C1")));
    ASSERT_TRUE(hf("shipment")->enterText(QString::fromStdString(raw().value("select min(id) from shipments"))));
    ASSERT_TRUE(hf("salesidref")->enterText(QString::fromStdString(first)));
    line("P1", "3");
    lines()->post();
    ASSERT_EQ(lines()->recordCount(), 1);
    messages.clear();
    answer = QMessageBox::No;
    EXPECT_FALSE(hf("salesidref")->enterText(QString::fromStdString(second)));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(s(messages.first()), s(getstr(L("str_replacereturnlines"))));
    EXPECT_EQ(s(hf("salesidref")->asString()), first);
    EXPECT_EQ(lines()->recordCount(), 1);
    messages.clear();
    answer = QMessageBox::Yes;
    EXPECT_TRUE(hf("salesidref")->enterText(QString::fromStdString(second)));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(s(hf("salesidref")->asString()), second);
    EXPECT_EQ(lines()->recordCount(), 0); // typed, without the finder's fill-in: the header only
}

// Tab from the summary's discount box stays in the window (it goes on to
// the lines), so the window's keys still work afterwards.
TEST_F(SalesReturnWindow, TabFromTheSummaryDiscountStaysInTheWindow)
{
    const std::string inv = sell();
    open();
    w->wbuttonsdetail->donew();
    ASSERT_TRUE(hf("division")->enterText(L("HO")));
    ASSERT_TRUE(hf("customerid")->enterText(L("C1")));
    ASSERT_TRUE(hf("salesidref")->enterText(QString::fromStdString(inv)));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, 5000));
    w->ttabwidget1->setCurrentIndex(0); // the summary
    w->wvaluedisc2->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w->wvaluedisc2);
    QTest::keyClick(w->wvaluedisc2, Qt::Key_Tab);
    QApplication::processEvents();
    QWidget *now = QApplication::focusWidget();
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(w->isAncestorOf(now)) << now->metaObject()->className() << " " << now->objectName().toStdString();
}

TEST_F(SalesReturnWindow, ARefundTheInvoiceCannotAbsorbWaitsOnThePaymentPage)
{
    const std::string inv = sell();
    raw().exec("update customer set creditlimit=0 where id='C1'"); // owes nothing on the invoice
    open();
    w->wbuttonsdetail->donew();
    ASSERT_TRUE(hf("division")->enterText(L("HO")));
    ASSERT_TRUE(hf("customerid")->enterText(L("C1")));
    ASSERT_TRUE(hf("shipment")->enterText(QString::fromStdString(raw().value("select min(id) from shipments"))));
    ASSERT_TRUE(hf("salesidref")->enterText(QString::fromStdString(inv)));
    line("P1", "2");
    lines()->post();
    messages.clear();
    w->wbuttonsdetail->dosave();
    EXPECT_FALSE(w->lastsaveok());
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(s(messages.last()), s(getstr(L("str_paidreturn"))));
    EXPECT_EQ(w->ttabwidget1->currentIndex(), 4);
    kit::DataSet *p = w->module().sqlpaymentdetail;
    ASSERT_EQ(p->recordCount(), 1);
    EXPECT_NEAR(p->fieldByName(L("credit"))->asFloat(), 440, 1e-6);
    shot("return-4-refund");
    // reviewed, saved again: the refund paid out
    w->wbuttonsdetail->dosave();
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'|'));
    const std::string id = s(hf("salesid")->asString());
    EXPECT_EQ(raw().value("select round(credit,2) from salespayments where salesid='" + id + "'"), "440.00");
    EXPECT_TRUE(ztest::balancedentry(raw(), id));
}

// What the invoice still owes counts the payments that reached the bank:
// of 2,200 sold, 300 paid in cash leaves 1,900, whatever a giro of 500 not
// yet cleared promises.
TEST_F(SalesReturnWindow, TheInvoiceBalanceLeavesAGiroNotYetClearedOut)
{
    const std::string inv = sell();
    raw().exec("insert into salespayments (salesid,salesidref,transdate,debit,credit,discountpercent,discountvalue,"
               "duedate,accepted,paymenttype,refpayment,currtrans,ratedefault,rateused,kind) values ('" + inv + "','" +
               inv + "',now()-interval 1 day,300,0,0,0,now(),1,1,'','IDR',1,1,0),('" + inv + "','" + inv +
               "',now()-interval 1 day,500,0,0,0,now(),0,4,'G-1','IDR',1,1,0)");
    open();
    w->wbuttonsdetail->donew();
    ASSERT_TRUE(hf("division")->enterText(L("HO")));
    ASSERT_TRUE(hf("customerid")->enterText(L("C1")));
    ASSERT_TRUE(hf("salesidref")->enterText(QString::fromStdString(inv)));
    EXPECT_NEAR(w->module().invoicebalance(), 1900, 1e-6);
}

// Goods and a reward returned and paid out by giro, each page looked at;
// the delete asks for the right it lacks and, once given, leaves the stock
// and the invoice as before the return.
TEST_F(SalesReturnWindow, AReturnWithARewardAndAGiroRefundIsDeletedWhole)
{
    const std::string inv = sell(true);
    raw().exec("update customer set creditlimit=0 where id='C1'"); // the whole return is paid out
    raw().exec("insert into salespoint (salesid,salesidref,transdate,customer,qtyin,qtyout) values ('" + inv + "','" +
               inv + "',now()-interval 1 day,'C1',40,0)");
    const auto stock = [&] {
        return raw().value("select group_concat(concat(productid,':',b) order by productid) from (select productid,"
                           "sum(invin-invout) as b from inventory group by productid) x");
    };
    const std::string before = stock();
    const double owed = openof(inv);
    open();
    w->wbuttonsdetail->donew();
    ASSERT_TRUE(hf("division")->enterText(L("HO")));
    ASSERT_TRUE(hf("customerid")->enterText(L("C1")));
    ASSERT_TRUE(hf("shipment")->enterText(QString::fromStdString(raw().value("select min(id) from shipments"))));
    ASSERT_TRUE(hf("salesidref")->enterText(QString::fromStdString(inv)));
    line("P1", "3");
    lines()->post();
    // the reward page: the shampoo the invoice gave, at its cost, no more than 2
    w->ttabwidget1->setCurrentIndex(1);
    kit::SqlQuery *r = w->module().sqlRewardDetail;
    r->append();
    messages.clear();
    ASSERT_TRUE(r->fieldByName(L("productid"))->enterText(L("P1")));
    ASSERT_EQ(messages.size(), 1); // the soap was sold, not given
    EXPECT_EQ(s(messages.first()), s(getstr(L("str_productnotmatch"))) + " P1");
    ASSERT_TRUE(r->fieldByName(L("productid"))->enterText(L("P2")));
    ASSERT_TRUE(r->fieldByName(L("returnqty"))->enterText(L("5")));
    EXPECT_DOUBLE_EQ(r->fieldByName(L("returnqty"))->asFloat(), 2);
    EXPECT_DOUBLE_EQ(r->fieldByName(L("price"))->asFloat(), 2000);
    r->post();
    // the points: no more back than the invoice gave
    const auto shown = [this](double v) { return s(kit::formatFloat(v, options->wformdispreal->currentText())); };
    EXPECT_EQ(s(w->wamtpointbefore->text()), shown(40));
    w->wsalespoint->setText(L("50"));
    emit w->wsalespoint->editingFinished();
    EXPECT_EQ(s(w->wsalespoint->text()), shown(40));
    EXPECT_EQ(s(w->wamtallpoint->text()), shown(0));
    shot("return-6-reward");
    // saved: the refund waits on the payment page, paid by giro
    messages.clear();
    w->wbuttonsdetail->dosave();
    EXPECT_FALSE(w->lastsaveok());
    kit::SqlQuery *p = w->module().sqlpaymentdetail;
    ASSERT_EQ(p->recordCount(), 1);
    p->edit();
    bool referenced = false;
    w->showpaymentref = [&referenced](tpurchasepaymentreffo &d) {
        // the giro is handed over, cleared later
        referenced = d.valuefield == QLatin1String("credit");
        d.datasource()->fieldByName(L("accepted"))->setValue(0);
    };
    ASSERT_TRUE(p->fieldByName(L("paymenttype"))->enterText(L("4")));
    EXPECT_TRUE(referenced);
    p->post();
    for (int page = 0; page < w->ttabwidget1->count(); ++page) {
        w->ttabwidget1->setCurrentIndex(page);
        shot(("return-7-page" + std::to_string(page)).c_str());
    }
    w->wbuttonsdetail->dosave();
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'|'));
    const std::string id = s(hf("salesid")->asString());
    EXPECT_EQ(raw().value("select group_concat(concat(productid,':',invin,':',transtype) order by productid) from "
                          "inventory where transid='" + id + "'"),
              "P1:3:4,P2:2:14");
    EXPECT_EQ(raw().value("select concat(round(giroout,2),':',accepted) from customergiro where transid='" + id + "'"),
              "1060.00:0"); // 3 x 220 and the reward's tax, 10 % of 4000
    EXPECT_TRUE(ztest::balancedentry(raw(), id));
    EXPECT_EQ(raw().value("select concat(salesidref,':',qtyout) from salespoint where salesid='" + id + "'"),
              inv + ":40");

    // without the right to delete one's own returns a supervisor is asked;
    // refused, the return stays whole
    setright("054005", "False");
    std::vector<std::string> asked;
    w->approval().runmodal = [&asked](tfrmreqauhorityfo &d) {
        asked.push_back(s(d.kind));
        return 0;
    };
    w->wbuttonsdetail->dodelete();
    EXPECT_EQ(asked, std::vector<std::string>{"054005"});
    EXPECT_EQ(raw().value("select count(*) from inventory where transid='" + id + "'"), "2");
    // with it: the return goes whole, its giro too
    setright("054005", "True");
    w->wbuttonsdetail->dodelete();
    EXPECT_EQ(asked.size(), 1u);
    for (const char *where : {"sales where salesid", "salesdetail where salesid", "salesrewarddetail where salesid",
                              "salespayments where salesid", "inventory where transid", "journaltrans where jtid",
                              "customergiro where transid", "salespoint where salesid"})
        EXPECT_EQ(raw().value(std::string("select count(*) from ") + where + "='" + id + "'"), "0") << where;
    EXPECT_EQ(stock(), before);
    EXPECT_NEAR(openof(inv), owed, 1e-6);
    shot("return-8-deleted");
    EXPECT_TRUE(w->wcustomername->text().isEmpty()); // the deleted return's customer no longer shown
    EXPECT_TRUE(w->wsalesmanname->text().isEmpty());
}

TEST_F(SalesReturnWindow, AReturnWithoutInvoiceShowsItsNoteAndRefersToItself)
{
    open();
    w->wbuttonsdetail->donew();
    ASSERT_TRUE(hf("division")->enterText(L("HO")));
    ASSERT_TRUE(hf("customerid")->enterText(L("C1")));
    ASSERT_TRUE(hf("shipment")->enterText(QString::fromStdString(raw().value("select min(id) from shipments"))));
    w->wperinvoice_ondataentered(false);
    ASSERT_TRUE(hf("salesmanid")->enterText(L("S1"))); // no invoice gives one
    EXPECT_TRUE(w->wnoninvoice->isVisibleTo(w));
    EXPECT_FALSE(w->wreturndetail->isVisibleTo(w));
    EXPECT_TRUE(w->wgrid->editable());
    EXPECT_EQ(s(hf("salesidref")->asString()), s(hf("salesid")->asString()));
    line("P2", "1");
    EXPECT_DOUBLE_EQ(lf("price")->asFloat(), 2500);
    lines()->post();
    shot("return-5-noinvoice");
    // no invoice absorbs it: the whole return is paid out
    w->wbuttonsdetail->dosave();
    EXPECT_FALSE(w->lastsaveok());
    EXPECT_EQ(s(messages.last()), s(getstr(L("str_paidreturn"))));
    EXPECT_NEAR(w->module().sqlpaymentdetail->fieldByName(L("credit"))->asFloat(), 2750, 1e-6);
    w->wbuttonsdetail->dosave();
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'|'));
    const std::string id = s(hf("salesid")->asString());
    EXPECT_EQ(raw().value("select salesidref from sales where salesid='" + id + "'"), id);
    EXPECT_EQ(raw().value("select concat(invin,'@',invvalue) from inventory where transid='" + id + "'"), "1@2000");
    // opened again from the list: the note, not the invoice group
    w->wbuttonsdetail->dorefresh();
    header()->last();
    EXPECT_FALSE(w->wperinvoice->isChecked());
    EXPECT_TRUE(w->wnoninvoice->isVisibleTo(w));

    // deleted from the bar: nothing of it left, its audit row written
    w->wbuttonsdetail->dodelete();
    EXPECT_EQ(raw().value("select count(*) from sales where salesid='" + id + "'"), "0");
    EXPECT_EQ(raw().value("select count(*) from inventory where transid='" + id + "'"), "0");
    EXPECT_EQ(raw().value("select count(*) from salespayments where salesid='" + id + "'"), "0");
    EXPECT_EQ(raw().value("select count(*) from logtransactions where fromtransaction=11 and summary like "
                          "'DELETE TRANSACTION => ID:" + id + "; CUSTOMER:C1; RETURNED ID:" + id + "; TOTAL:%'"),
              "1");
}

} // namespace
