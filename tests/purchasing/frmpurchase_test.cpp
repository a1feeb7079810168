// The purchase window on a company database, driven through the button bar
// and the cells of its grids as a user does it: a purchase in a foreign
// currency paid in cash, saved with its stock, cost price and journal; an
// order beside it in its own window; the paged list.
#include "dataentry/frmreqauhority.h"
#include "dataentry/qvdbbuttons.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "inventory/frmproductlabel.h"
#include "dataentry/paymentref.h"
#include "purchasing/frmpurchase.h"
#include "app/langtexts.h"
#include "purchasing/purchasemodes.h"
#include "reporting/engine/kelvoreport.h"
#include "support/appfixture.h"
#include "support/screenshot.h"
#include "support/testpaths.h"

#include <QFile>
#include <QTemporaryDir>

#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QPushButton>
#include "app/langtexts.h"
#include "dataentry/pricehistory.h"

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class PurchaseWindow : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        options->readunits();
        raw().exec("update division set frmpurchaseid='PB%.5d',purchaseidno=0,frmpurchaseorderid='PO-%.6d' where "
                   "id='HO'");
        raw().exec("insert into supplier (id,name,suppliergroup,isactive,payableacc,downpaymentacc,rewardacc,"
                   "purchasediscacc,gainlosspayableacc,termofpayment) values ('SUP1','Main supplier','GENERAL',1,"
                   "'21.002','14.002','42.003','42.002','42.004','')");
        raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,costprice,inventoryacc,"
                   "taxacc,taxtype) values ('P1','8991001','Soap','PCS','PCS',1,0,4,'13.001','21.004',0),"
                   "('P2','8991002','Towel','PCS','PCS',1,0,3,'13.002','21.004',0)");
        // the tester's default purchaser fills the required purchaser of a document
        raw().exec("insert into employee (id,name,employeegroup,isactive) values ('E0','Default buyer','GENERAL',1)");
        setright("024002", "E0");
        setright("033013", "True");
        setright("031014", "True");
        setright("034013", "True");
        raw().exec("update division set frmpurchasereturnid='PR%.5d',purchasereturnidno=0 where id='HO'");
    }
    void TearDown() override
    {
        delete w;
        w = nullptr;
        MasterDbTest::TearDown();
    }
    tfrmpurchasefo &open(int mode)
    {
        delete w;
        w = new tfrmpurchasefo(mode);
        w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
        return *w;
    }
    kit::SqlQuery *header() { return w->module().sqlpurchase; }
    kit::SqlQuery *lines() { return w->module().sqlpurchasedetail; }
    bool enterheader(const char *field, const QString &value)
    {
        return header()->fieldByName(QString::fromLatin1(field))->enterText(value);
    }
    bool cell(kit::DbGrid *grid, const char *field, const QVariant &value)
    {
        kit::DataSet *ds = grid->dataSet();
        for (int c = 0; c < grid->columnCountDefined(); ++c)
            if (grid->column(c).field == QLatin1String(field)) {
                const QModelIndex at = grid->gridmodel().index(ds->currentDisplayRow(), c);
                grid->setCurrentIndex(at);
                return grid->gridmodel().setData(at, value, Qt::EditRole);
            }
        ADD_FAILURE() << "no column " << field;
        return false;
    }
    void line(const char *product, const char *qty, const char *price)
    {
        if (lines()->editing())
            lines()->post();
        lines()->append();
        ASSERT_TRUE(cell(w->wgrid, "productid", QString::fromLatin1(product))) << product;
        ASSERT_TRUE(cell(w->wgrid, "purchaseqty", QString::fromLatin1(qty)));
        ASSERT_TRUE(cell(w->wgrid, "price", QString::fromLatin1(price)));
    }
    tfrmpurchasefo *w = nullptr;
};

TEST_F(PurchaseWindow, APurchaseInAForeignCurrencyIsEnteredAndSaved)
{
    tfrmpurchasefo &f = open(1);
    EXPECT_EQ(s(f.objectName()), "frmpurchasefo");
    f.wbuttonsdetail->donew();
    ASSERT_TRUE(header()->editing());
    ASSERT_TRUE(enterheader("division", QStringLiteral("HO")));
    EXPECT_EQ(s(f.wtransid->text()), "PB00001");
    EXPECT_TRUE(f.wtransid->isReadOnly());
    ASSERT_TRUE(enterheader("supplierid", QStringLiteral("SUP1")));
    EXPECT_EQ(s(f.wsuppliername->text()), "Main supplier");
    // US dollars at 1 against the company's rupiah at 15500
    ASSERT_TRUE(enterheader("currtrans", QStringLiteral("USD")));
    EXPECT_DOUBLE_EQ(f.module().ratetodefault(), 15500);
    line("8991001", "10", "2"); // by its alias
    EXPECT_EQ(s(lines()->fieldByName(QStringLiteral("productid"))->asString()), "P1");
    line("P2", "4", "1");
    lines()->post();
    f.wpages->setCurrentWidget(f.wpaytab);
    kit::DataSet *pay = w->module().sqlpaymentdetail;
    pay->append();
    ASSERT_TRUE(cell(f.wgridpayments, "paymenttype", 1));
    ASSERT_TRUE(cell(f.wgridpayments, "debit", QStringLiteral("100"))); // more than is to be paid
    pay->post();
    EXPECT_DOUBLE_EQ(pay->fieldByName(QStringLiteral("debit"))->asFloat(), 24);
    f.getsummary();
    EXPECT_EQ(s(f.wpayable->text()), "0.0"); // the shared display format

    f.wbuttonsdetail->dosave();
    ASSERT_TRUE(f.lastsaveok()) << s(messages.join(u'\n'));
    EXPECT_FALSE(header()->editing());
    EXPECT_EQ(raw().value("select group_concat(concat(productid,':',invin,':',round(invvalue)) order by productid) "
                          "from inventory where transid='PB00001'"),
              "P1:10:31000,P2:4:15500");
    EXPECT_EQ(raw().value("select round(costprice) from product where id='P1'"), "31000");
    const auto j = ztest::storedjournal(raw(), "PB00001");
    EXPECT_TRUE(ztest::balancedentry(j));
    EXPECT_EQ(raw().value("select round(sum(credit)) from journaltrans where jtid='PB00001' and accountid='11.001'"),
              "372000");
    EXPECT_EQ(raw().value("select concat(currtrans,'|',accepted) from purchase where purchaseid='PB00001'"), "USD|1");
}

// The points field: what the purchase earns stands on its point row, the
// balance before and after beside it; a text that is no number changes
// nothing.
TEST_F(PurchaseWindow, ThePointsAPurchaseEarnsAreTypedBesideTheSuppliersBalance)
{
    raw().exec("insert into purchasepoint (purchaseid,purchaseidref,transdate,supplier,qtyin,qtyout) values "
               "('X1','X1',now() - interval 1 day,'SUP1',10,0)");
    raw().exec("update supplier set creditlimit=1000 where id='SUP1'"); // bought on credit
    tfrmpurchasefo &f = open(1);
    f.wbuttonsdetail->donew();
    ASSERT_TRUE(enterheader("division", QStringLiteral("HO")));
    ASSERT_TRUE(enterheader("supplierid", QStringLiteral("SUP1")));
    line("P1", "2", "4");
    lines()->post();
    f.getsummary();
    EXPECT_EQ(s(f.wamtpointbefore->text()), "10.0");
    f.wpurchasepoint->setText(QStringLiteral("7"));
    emit f.wpurchasepoint->editingFinished();
    EXPECT_EQ(s(f.wamtallpoint->text()), "17.0");
    f.wpurchasepoint->setText(QStringLiteral("seven"));
    emit f.wpurchasepoint->editingFinished();
    EXPECT_EQ(s(f.wpurchasepoint->text()), "7.0");
    f.wbuttonsdetail->dosave();
    ASSERT_TRUE(f.lastsaveok()) << s(messages.join(u'\n'));
    EXPECT_EQ(raw().value("select concat(supplier,':',round(qtyin)) from purchasepoint where purchaseid='PB00001'"),
              "SUP1:7");
    EXPECT_TRUE(f.wpurchasepoint->isReadOnly());
}

// A new supplier's credit limit is 0 (no credit): its first purchase on
// credit is refused with a message naming the supplier, its limit and
// where the limit is set.
TEST_F(PurchaseWindow, ACreditPurchaseOverTheLimitNamesTheSupplierItsLimitAndWhereItIsSet)
{
    tfrmpurchasefo &f = open(1);
    f.wbuttonsdetail->donew();
    ASSERT_TRUE(enterheader("division", QStringLiteral("HO")));
    ASSERT_TRUE(enterheader("supplierid", QStringLiteral("SUP1")));
    line("P1", "2", "4");
    lines()->post();
    messages.clear();
    f.wbuttonsdetail->dosave();
    EXPECT_FALSE(f.lastsaveok());
    const QString said = messages.join(u'|');
    EXPECT_TRUE(said.contains(getstr(QStringLiteral("str_overcreditlimit")))) << s(said);
    EXPECT_TRUE(said.contains(QStringLiteral("SUP1"))) << s(said);
    EXPECT_TRUE(said.contains(getstr(QStringLiteral("str_creditlimit")) + QStringLiteral(" 0"))) << s(said);
    EXPECT_TRUE(said.contains(getstr(QStringLiteral("str_creditlimitwhere")))) << s(said);
}

// A cheque, transfer or giro chosen on a payment line asks for its
// reference; cash and a down payment do not (a return offers no down
// payment types). The dialog edits the line in place.
TEST_F(PurchaseWindow, ThePaymentReferenceIsAskedForChequesTransfersAndGiros)
{
    struct tcase {
        int mode;
        std::vector<int> asked; // of the types 1 cash, 2 transfer, 3 cheque, 4 giro, 5 down payment
    };
    for (const tcase &c : {tcase{1, {2, 3, 4}}, tcase{0, {2, 3, 4}}, tcase{2, {2, 3, 4}}}) {
        SCOPED_TRACE(c.mode);
        tfrmpurchasefo &f = open(c.mode);
        std::vector<int> asked;
        f.showpaymentref = [&asked](tpurchasepaymentreffo &d) {
            kit::DataSet *p = d.datasource();
            asked.push_back(p->fieldByName(QStringLiteral("paymenttype"))->asInteger());
            p->fieldByName(QStringLiteral("refpayment"))->setAsString(QStringLiteral("CHQ-7"));
        };
        f.wbuttonsdetail->donew();
        ASSERT_TRUE(enterheader("division", QStringLiteral("HO")));
        ASSERT_TRUE(enterheader("supplierid", QStringLiteral("SUP1")));
        f.wpages->setCurrentWidget(f.wpaytab);
        kit::DataSet *pay = f.module().sqlpaymentdetail;
        for (int type = 1; type <= 5; ++type) {
            pay->append();
            ASSERT_TRUE(cell(f.wgridpayments, "paymenttype", type));
            pay->cancel();
        }
        EXPECT_EQ(asked, c.asked);
        pay->append();
        ASSERT_TRUE(cell(f.wgridpayments, "paymenttype", 3));
        EXPECT_EQ(s(pay->fieldByName(QStringLiteral("refpayment"))->asString()), "CHQ-7");
        pay->cancel();
        f.wbuttonsdetail->docancel();
    }
}

TEST_F(PurchaseWindow, AnOrderHasItsOwnWindowListAndNumbers)
{
    tfrmpurchasefo &o = open(0);
    EXPECT_EQ(s(o.objectName()), "frmpurchaseorderfo");
    EXPECT_EQ(o.kind().logcode, 2);
    EXPECT_TRUE(o.wriid->isHidden());
    o.wbuttonsdetail->donew();
    ASSERT_TRUE(enterheader("division", QStringLiteral("HO")));
    EXPECT_EQ(s(o.wtransid->text()), "PO-000001");
    ASSERT_TRUE(enterheader("supplierid", QStringLiteral("SUP1")));
    line("P1", "3", "4");
    o.wbuttonsdetail->dosave();
    ASSERT_TRUE(o.lastsaveok()) << s(messages.join(u'\n'));
    EXPECT_EQ(raw().value("select accepted from purchaseorder where purchaseid='PO-000001'"), "0");
    EXPECT_EQ(raw().value("select count(*) from inventory"), "0");

    // 250 purchases, 100 a page: the list opens on its third page
    for (int i = 0; i < 250; ++i)
        raw().exec("insert into purchase (purchaseid,purchaseidref,purchasedate,purchasetime,kind,supplierid,"
                   "division,currtrans,ratedefault,rateused) values ('X" + std::to_string(1000 + i) +
                   "','',curdate(),'10:00:00',0,'SUP1','HO','IDR',1,1)");
    tfrmpurchasefo &p = open(1);
    EXPECT_EQ(header()->recordCount(), 50);
    EXPECT_EQ(s(header()->fieldByName(QStringLiteral("purchaseid"))->asString()), "X1249");
    (void)p;
}

// The first print marks the purchase printed; printing it again needs the
// reprint right or a supervisor's approval (refused here: nothing printed).
TEST_F(PurchaseWindow, APrintedPurchaseIsMarkedAndAReprintNeedsItsRight)
{
    tfrmpurchasefo &f = open(1);
    f.wbuttonsdetail->donew();
    ASSERT_TRUE(enterheader("division", QStringLiteral("HO")));
    ASSERT_TRUE(enterheader("supplierid", QStringLiteral("SUP1")));
    line("P1", "2", "4");
    lines()->post();
    kit::DataSet *pay = w->module().sqlpaymentdetail;
    pay->append();
    ASSERT_TRUE(cell(f.wgridpayments, "paymenttype", 1));
    ASSERT_TRUE(cell(f.wgridpayments, "debit", QStringLiteral("8")));
    pay->post();
    f.wbuttonsdetail->dosave();
    ASSERT_TRUE(f.lastsaveok()) << s(messages.join(u'\n'));
    const std::string id = s(f.module().documentid());

    // printed on the printer (a stand-in counting the runs)
    const kelvo::KelvoOutputs saved = kelvo::kelvooutputs();
    kelvo::KelvoOutputs outputs = saved;
    int runs = 0;
    outputs.dialog = [](kelvo::TKelvo &) { return true; };
    outputs.print = [&runs](kelvo::TKelvo &, kelvo::printdestinationty, bool) { return ++runs > 0; };
    kelvo::setkelvooutputs(outputs);
    kelvo::TKelvo *r = f.report();
    ASSERT_NE(r, nullptr);
    r->setreportfilename(zomreltest::sourcePath("/data/") + QStringLiteral("transaction/Purchase-EN.kvo"));
    r->PrintDestination = kelvo::pd_Printer;
    EXPECT_TRUE(f.run(tdocaction::print)) << s(messages.join(u'\n'));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(raw().value("select printed from purchase where purchaseid='" + id + "'"), "1");
    // again, without the reprint right: the approval is refused, nothing printed
    EXPECT_EQ(header()->fieldByName(QStringLiteral("printed"))->asInteger(), 1);
    setright("033012", "False");
    EXPECT_FALSE(f.run(tdocaction::print));
    EXPECT_EQ(runs, 1);
    // with it the reprint goes through and the mark stays
    setright("033012", "True");
    EXPECT_TRUE(f.run(tdocaction::print));
    EXPECT_EQ(runs, 2);
    kelvo::setkelvooutputs(saved);
    EXPECT_EQ(raw().value("select printed from purchase where purchaseid='" + id + "'"), "1");
}

// The shipped purchase and order templates print the lines as entered, one
// row per product group, or one row per product with its quantities
// summed, as the print model asks, in both languages.
TEST_F(PurchaseWindow, TheShippedTemplatesPrintEachPrintModel)
{
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into productgroup (id,name,parent,isgroup) values ('G1','Bath','',0),('G2','Linen','',0)");
    raw().exec("update product set productgroup='G1' where id='P1'");
    raw().exec("update product set productgroup='G2' where id='P2'");
    raw().exec("set foreign_key_checks=1");
    const kelvo::KelvoOutputs saved = kelvo::kelvooutputs();
    kelvo::KelvoOutputs outputs = saved;
    outputs.dialog = [](kelvo::TKelvo &) { return true; };
    outputs.print = [](kelvo::TKelvo &, kelvo::printdestinationty, bool) { return true; };
    kelvo::setkelvooutputs(outputs);
    struct Case {
        QRadioButton *model;
        const char *what;
        // a cell's text and how often it prints (the soap group's gross and net are 20)
        std::vector<std::pair<const char *, int>> counts;
    };
    const Case cases[] = {
        {options->wstandard, "lines", {{"Soap", 2}, {"Towel", 1}, {"Bath", 0}, {"Linen", 0}}},
        {options->wgroupdetail, "groups", {{"Bath", 1}, {"Linen", 1}, {"G1", 1}, {"20", 2}, {"Soap", 0}, {"Towel", 0}}},
        {options->wgroupsn, "products", {{"Soap", 1}, {"Towel", 1}, {"5", 1}, {"Bath", 0}}},
    };
    for (const auto &[mode, name] : {std::pair{1, "Purchase"}, std::pair{0, "PurchaseOrder"}}) {
        SCOPED_TRACE(name);
        tfrmpurchasefo &f = open(mode);
        f.wbuttonsdetail->donew();
        ASSERT_TRUE(enterheader("division", QStringLiteral("HO")));
        ASSERT_TRUE(enterheader("supplierid", QStringLiteral("SUP1")));
        line("P1", "2", "4"); // soap on two lines
        line("P1", "3", "4");
        line("P2", "1", "7");
        lines()->post();
        if (mode == 1) {
            kit::DataSet *pay = w->module().sqlpaymentdetail;
            pay->append();
            ASSERT_TRUE(cell(f.wgridpayments, "paymenttype", 1));
            ASSERT_TRUE(cell(f.wgridpayments, "debit", QStringLiteral("27")));
            pay->post();
        }
        f.wbuttonsdetail->dosave();
        ASSERT_TRUE(f.lastsaveok()) << s(messages.join(u'\n'));
        for (const char *lang : {"-EN.kvo", "-ID.kvo"})
            for (const Case &c : cases) {
                SCOPED_TRACE(std::string(lang) + " " + c.what);
                c.model->setChecked(true);
                kelvo::TKelvo *r = f.report();
                ASSERT_NE(r, nullptr);
                r->setreportfilename(zomreltest::sourcePath("/data/transaction/") + QLatin1String(name) +
                                     QLatin1String(lang));
                r->PrintDestination = kelvo::pd_Printer;
                EXPECT_TRUE(f.run(tdocaction::print)) << s(messages.join(u'\n'));
                QStringList texts; // the cells of every printed row
                for (const kelvo::tmetapage &p : r->metapages())
                    for (const QString &row : p.texts())
                        texts << row.split(u'\t');
                EXPECT_EQ(r->metapages().size(), 1u) << s(texts.join(u'|'));
                for (const auto &[text, count] : c.counts)
                    EXPECT_EQ(texts.count(QString::fromLatin1(text)), count) << text << ": " << s(texts.join(u'|'));
                // the document's totals stand under every model
                EXPECT_TRUE(texts.contains(QStringLiteral("27.00"))) << s(texts.join(u'|'));
            }
        options->wstandard->setChecked(true);
    }
    kelvo::setkelvooutputs(saved);
}

// The header shows the supplier's limit and what is owed with this
// purchase; F11 in the payment grid pays what is left; the purchaser and
// the terms are entered in the header.
TEST_F(PurchaseWindow, TheSuppliersBalanceTheRemainderAndThePurchaser)
{
    raw().exec("update supplier set creditlimit=1000 where id='SUP1'");
    raw().exec("insert into employee (id,name,employeegroup,isactive) values ('E1','Buyer','GENERAL',1)");
    // 30 owed already
    tfrmpurchasefo &f = open(1);
    f.wbuttonsdetail->donew();
    ASSERT_TRUE(enterheader("division", QStringLiteral("HO")));
    ASSERT_TRUE(enterheader("supplierid", QStringLiteral("SUP1")));
    line("P1", "10", "3");
    lines()->post();
    f.wbuttonsdetail->dosave();
    ASSERT_TRUE(f.lastsaveok()) << s(messages.join(u'\n'));

    f.wbuttonsdetail->donew();
    ASSERT_TRUE(enterheader("division", QStringLiteral("HO")));
    ASSERT_TRUE(enterheader("supplierid", QStringLiteral("SUP1")));
    EXPECT_EQ(s(f.wcreditlimit->text()), "1,000.0");
    EXPECT_EQ(s(f.wcurbalance->text()), "30.0");
    line("P2", "4", "5");
    lines()->post();
    EXPECT_EQ(s(f.wcurbalance->text()), "50.0");
    // a purchaser not on file is refused, one on file shows its name
    messages.clear();
    ASSERT_TRUE(enterheader("purchaser", QStringLiteral("NOBODY")));
    EXPECT_FALSE(messages.isEmpty());
    EXPECT_EQ(s(header()->fieldByName(QStringLiteral("purchaser"))->asString()), "");
    ASSERT_TRUE(enterheader("purchaser", QStringLiteral("E1")));
    EXPECT_EQ(s(f.wpurchasername->text()), "Buyer");
    ASSERT_TRUE(enterheader("duedays", QStringLiteral("30")));
    EXPECT_FALSE(f.wtopstring->text().isEmpty());
    // F11: the payment takes the 20 left
    f.wpages->setCurrentWidget(f.wpaytab);
    kit::DataSet *pay = w->module().sqlpaymentdetail;
    pay->append();
    ASSERT_TRUE(cell(f.wgridpayments, "paymenttype", 1));
    f.fillremainder();
    EXPECT_DOUBLE_EQ(pay->fieldByName(QStringLiteral("debit"))->asFloat(), 20);
    pay->post();
    f.wbuttonsdetail->dosave();
    ASSERT_TRUE(f.lastsaveok()) << s(messages.join(u'\n'));
    EXPECT_EQ(raw().value("select concat(purchaser,'|',duedays) from purchase where purchaseid='" +
                          s(f.module().documentid()) + "'"),
              "E1|0"); // paid in full: a cash purchase without terms
}

// A purchase whose goods were sold since is edited only after the
// warning, which its quantities ask again.
TEST_F(PurchaseWindow, EditingAPurchaseWhoseGoodsWereSoldAsksFirst)
{
    raw().exec("update supplier set creditlimit=1000 where id='SUP1'");
    tfrmpurchasefo &f = open(1);
    f.wbuttonsdetail->donew();
    ASSERT_TRUE(enterheader("division", QStringLiteral("HO")));
    ASSERT_TRUE(enterheader("supplierid", QStringLiteral("SUP1")));
    line("P1", "10", "4");
    lines()->post();
    f.wbuttonsdetail->dosave();
    ASSERT_TRUE(f.lastsaveok()) << s(messages.join(u'\n'));
    const std::string id = s(f.module().documentid());
    // not sold yet: no question
    messages.clear();
    f.wbuttonsdetail->doedit();
    EXPECT_TRUE(header()->editing());
    EXPECT_FALSE(messages.join(u' ').contains(QStringLiteral("were sold")));
    f.wbuttonsdetail->docancel();
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
               "invout,invvalue,reference,datereference,transtype) select 'S1',now()+interval 1 minute,division,"
               "departement,supplier,productid,'',0,3,invvalue,reference,datereference,3 from inventory where "
               "transid='" + id + "'");
    answer = QMessageBox::No;
    messages.clear();
    f.wbuttonsdetail->doedit();
    EXPECT_FALSE(header()->editing());
    EXPECT_TRUE(messages.join(u' ').contains(QStringLiteral("were sold"))) << s(messages.join(u'\n'));
    answer = QMessageBox::Yes;
    f.wbuttonsdetail->doedit();
    ASSERT_TRUE(header()->editing());
    // a quantity typed asks again: No keeps it
    lines()->first();
    answer = QMessageBox::No;
    cell(f.wgrid, "purchaseqty", QStringLiteral("8"));
    EXPECT_EQ(lines()->fieldByName(QStringLiteral("purchaseqty"))->asFloat(), 10);
    answer = QMessageBox::Yes;
    ASSERT_TRUE(cell(f.wgrid, "purchaseqty", QStringLiteral("8")));
    EXPECT_EQ(lines()->fieldByName(QStringLiteral("purchaseqty"))->asFloat(), 8);
    f.wbuttonsdetail->docancel();
}

// A return as a new user makes one: the purchase saved first, then its
// invoice picked in the return window's finder with its lines, 2 of them
// sent back, the refund seen, saved, the stock and the invoice's open
// amount checked, printed to a file.
TEST_F(PurchaseWindow, TwoUnitsOfASavedPurchaseGoBackAgainstItsInvoice)
{
    raw().exec("update supplier set creditlimit=1000 where id='SUP1'"); // bought on credit
    tfrmpurchasefo &f = open(1);
    f.wbuttonsdetail->donew();
    ASSERT_TRUE(enterheader("division", QStringLiteral("HO")));
    ASSERT_TRUE(enterheader("supplierid", QStringLiteral("SUP1")));
    line("P1", "10", "4");
    lines()->post();
    f.wbuttonsdetail->dosave();
    ASSERT_TRUE(f.lastsaveok()) << s(messages.join(u'\n'));
    const QString invoice = f.module().documentid();

    tfrmpurchasefo &r = open(2);
    EXPECT_EQ(s(r.objectName()), "frmpurchasereturnfo");
    EXPECT_EQ(r.kind().logcode, 5);
    r.resize(1100, 650);
    r.show();
    r.wbuttonsdetail->donew();
    ASSERT_TRUE(header()->editing());
    ASSERT_TRUE(enterheader("division", QStringLiteral("HO")));
    EXPECT_EQ(s(r.wtransid->text()), "PR00001");
    EXPECT_TRUE(r.wperinvoice->isChecked());
    EXPECT_FALSE(r.wgrid->editable()); // the lines open with the invoice
    // the finder: the invoice with its lines
    r.findpurchase = [&r, invoice](QString &id) {
        id = invoice;
        r.autofill = true;
        return true;
    };
    r.btnpurchaseidref->click();
    EXPECT_EQ(s(header()->fieldByName(QStringLiteral("supplierid"))->asString()), "SUP1");
    EXPECT_EQ(s(r.wsuppliername->text()), "Main supplier");
    EXPECT_TRUE(r.wgrid->editable());
    ASSERT_EQ(lines()->recordCount(), 1);
    EXPECT_EQ(lines()->fieldByName(QStringLiteral("returnqty"))->asFloat(), 10);
    EXPECT_EQ(s(r.winvoicebalance->text()), "40.0");
    // 12 typed are held to the 10 held; then 2
    ASSERT_TRUE(cell(r.wgrid, "returnqty", QStringLiteral("12")));
    EXPECT_EQ(lines()->fieldByName(QStringLiteral("returnqty"))->asFloat(), 10);
    ASSERT_TRUE(cell(r.wgrid, "returnqty", QStringLiteral("2")));
    lines()->post();
    r.getsummary();
    EXPECT_EQ(s(r.wpurchasenet->text()), "8.0");
    EXPECT_EQ(s(r.wpayable->text()), "8.0");
    ztest::screenshot(&r, QStringLiteral("purchasereturn-entered"));
    r.wbuttonsdetail->dosave();
    ASSERT_TRUE(r.lastsaveok()) << s(messages.join(u'\n'));
    ztest::screenshot(&r, QStringLiteral("purchasereturn-saved"));
    const std::string id = s(r.module().documentid());
    EXPECT_EQ(raw().value("select round(sum(invin-invout)) from inventory where productid='P1'"), "8");
    EXPECT_TRUE(ztest::balancedentry(ztest::storedjournal(raw(), id)));
    // the invoice owes 32 now: a second return sees it
    tfrmpurchasefo &again = open(2);
    again.wbuttonsdetail->donew();
    ASSERT_TRUE(enterheader("division", QStringLiteral("HO")));
    again.findpurchase = [&again, invoice](QString &id) {
        id = invoice;
        again.autofill = true;
        return true;
    };
    again.btnpurchaseidref->click();
    EXPECT_EQ(lines()->recordCount(), 1);
    EXPECT_EQ(lines()->fieldByName(QStringLiteral("returnqty"))->asFloat(), 8);
    EXPECT_TRUE(again.wpurchaserid->isReadOnly());
    // typed by hand: the lines go, and the finder's fill choice is not taken
    ASSERT_TRUE(enterheader("purchaseidref", invoice));
    EXPECT_EQ(s(again.winvoicebalance->text()), "32.0");
    EXPECT_EQ(lines()->recordCount(), 0);
    // an unknown invoice: told, the reference emptied
    messages.clear();
    ASSERT_TRUE(enterheader("purchaseidref", QStringLiteral("NO-SUCH")));
    EXPECT_FALSE(messages.isEmpty());
    again.wbuttonsdetail->docancel();

    // printed to a file in both languages
    tfrmpurchasefo &p = open(2);
    ASSERT_TRUE(p.opendocument(QString::fromStdString(id)));
    const kelvo::KelvoOutputs saved = kelvo::kelvooutputs();
    kelvo::KelvoOutputs outputs = saved;
    outputs.dialog = [](kelvo::TKelvo &) { return true; };
    outputs.print = [](kelvo::TKelvo &k, kelvo::printdestinationty dest, bool) { return k.printpages(dest, false); };
    kelvo::setkelvooutputs(outputs);
    QTemporaryDir dir;
    for (const char *lang : {"-EN.kvo", "-ID.kvo"}) {
        kelvo::TKelvo *k = p.report();
        ASSERT_NE(k, nullptr);
        k->setreportfilename(zomreltest::sourcePath("/data/") + QStringLiteral("transaction/PurchaseReturn") +
                             QLatin1String(lang));
        k->PrintDestination = kelvo::pd_PDF;
        k->OutputFileName = dir.filePath(QStringLiteral("return%1.pdf").arg(QLatin1String(lang)));
        p.printdocument(k);
        EXPECT_TRUE(QFile::exists(k->OutputFileName)) << lang;
        if (qEnvironmentVariableIsSet("ZOMREL_SCREENSHOTS"))
            QFile::copy(k->OutputFileName, qEnvironmentVariable("ZOMREL_SCREENSHOTS") +
                                               QStringLiteral("/purchasereturn%1.pdf").arg(QLatin1String(lang)));
    }
    kelvo::setkelvooutputs(saved);
}

// The extra-tax and reward pages as a user fills them: the extra tax picked
// from the goods lines' products takes their quantity and base, 11% of
// 120,000 is 13,200 on the tax account; a reward line typed by its product
// takes its name, unit, price and tax, comes into stock and is credited to
// the supplier's reward account. The line's price is the product's cost at
// the line's place. A reward line without its unit is refused by name.
TEST_F(PurchaseWindow, TheExtraTaxAndRewardPagesComputeAndSave)
{
    raw().exec("update supplier set creditlimit=1000000 where id='SUP1'");
    raw().exec("insert into productmanagement (id,divisionid,departementid,productid,costprice) values "
               "('HO WH P1','HO','WH','P1',60000)");
    tfrmpurchasefo &f = open(1);
    f.wbuttonsdetail->donew();
    ASSERT_TRUE(enterheader("division", QStringLiteral("HO")));
    ASSERT_TRUE(enterheader("supplierid", QStringLiteral("SUP1")));
    lines()->append();
    ASSERT_TRUE(cell(f.wgrid, "productid", QStringLiteral("P1")));
    EXPECT_EQ(s(lines()->fieldByName(QStringLiteral("departement"))->asString()), "WH");
    // the cost at HO/WH, not the product's own 4
    EXPECT_DOUBLE_EQ(lines()->fieldByName(QStringLiteral("price"))->asFloat(), 60000);
    EXPECT_DOUBLE_EQ(f.module().referenceprice(), 60000);
    answer = QMessageBox::No; // a price above it is asked about: No keeps the cost
    messages.clear();
    ASSERT_TRUE(cell(f.wgrid, "price", QStringLiteral("61000")));
    EXPECT_EQ(messages.size(), 1) << s(messages.join(u'\n'));
    EXPECT_DOUBLE_EQ(lines()->fieldByName(QStringLiteral("price"))->asFloat(), 60000);
    answer = QMessageBox::Yes;
    ASSERT_TRUE(cell(f.wgrid, "purchaseqty", QStringLiteral("2")));
    lines()->post();

    // the extra tax: the page starts its line, the product picked from the lines'
    kit::DataSet *x = f.module().sqlextratax;
    f.wpages->setCurrentWidget(f.wgridtax);
    EXPECT_EQ(f.wpages->currentIndex(), 3);
    ASSERT_TRUE(x->editing());
    ASSERT_TRUE(cell(f.wgridtax, "productid", QStringLiteral("P1")));
    EXPECT_EQ(s(x->fieldByName(QStringLiteral("productname"))->asString()), "Soap");
    EXPECT_DOUBLE_EQ(x->fieldByName(QStringLiteral("purchaseqty"))->asFloat(), 2);
    EXPECT_DOUBLE_EQ(x->fieldByName(QStringLiteral("grossamount"))->asFloat(), 120000);
    EXPECT_FALSE(cell(f.wgridtax, "productid", QStringLiteral("P2"))); // not on a line
    ASSERT_TRUE(cell(f.wgridtax, "taxid", 1));
    EXPECT_DOUBLE_EQ(x->fieldByName(QStringLiteral("purchasetax"))->asFloat(), 13200);
    x->post();

    // the reward goods: two towels free
    kit::DataSet *rw = f.module().sqlRewardDetail;
    f.wpages->setCurrentWidget(f.wgridreward);
    rw->append();
    messages.clear();
    EXPECT_FALSE(cell(f.wgridreward, "productid", QStringLiteral("NOSUCH")));
    EXPECT_EQ(messages.size(), 1);
    ASSERT_TRUE(cell(f.wgridreward, "productid", QStringLiteral("8991002"))); // by its alias
    EXPECT_EQ(s(rw->fieldByName(QStringLiteral("productid"))->asString()), "P2");
    EXPECT_EQ(s(rw->fieldByName(QStringLiteral("productname"))->asString()), "Towel");
    EXPECT_EQ(s(rw->fieldByName(QStringLiteral("unit"))->asString()), "PCS");
    EXPECT_DOUBLE_EQ(rw->fieldByName(QStringLiteral("price"))->asFloat(), 3);
    ASSERT_TRUE(cell(f.wgridreward, "purchaseqty", QStringLiteral("2")));
    EXPECT_DOUBLE_EQ(rw->fieldByName(QStringLiteral("grossamount"))->asFloat(), 6);
    EXPECT_DOUBLE_EQ(rw->fieldByName(QStringLiteral("netamount"))->asFloat(), 6);
    // a quantity of 0 becomes 1
    messages.clear();
    ASSERT_TRUE(cell(f.wgridreward, "purchaseqty", QStringLiteral("0")));
    EXPECT_DOUBLE_EQ(rw->fieldByName(QStringLiteral("purchaseqty"))->asFloat(), 1);
    EXPECT_EQ(messages.size(), 1);
    ASSERT_TRUE(cell(f.wgridreward, "purchaseqty", QStringLiteral("2")));
    rw->post();
    f.getsummary();
    EXPECT_EQ(s(f.wpurchasenet->text()), "133,200.0");

    // without its unit the reward line is refused by what it lacks
    rw->edit();
    rw->fieldByName(QStringLiteral("unit"))->setAsString(QString());
    rw->post();
    messages.clear();
    f.wbuttonsdetail->dosave();
    EXPECT_FALSE(f.lastsaveok());
    EXPECT_TRUE(messages.join(u' ').contains(getstr(QStringLiteral("str_unit")))) << s(messages.join(u'\n'));
    EXPECT_FALSE(messages.join(u' ').contains(QStringLiteral("balance"))) << s(messages.join(u'\n'));
    EXPECT_EQ(raw().value("select count(*) from purchase"), "0");
    ASSERT_TRUE(header()->editing());
    rw->first();
    rw->edit();
    rw->fieldByName(QStringLiteral("unit"))->setAsString(QStringLiteral("PCS"));
    rw->post();

    f.wbuttonsdetail->dosave();
    ASSERT_TRUE(f.lastsaveok()) << s(messages.join(u'\n'));
    const std::string id = s(f.module().documentid());
    EXPECT_EQ(raw().value("select concat(productid,':',0e0+purchaseqty,':',0e0+grossamount,':',taxid,':',"
                          "0e0+purchasetax) from purchaseextratax where purchaseid='" + id + "'"),
              "P1:2:120000:1:13200");
    const auto j = ztest::storedjournal(raw(), id);
    EXPECT_TRUE(ztest::balancedentry(j));
    EXPECT_EQ(raw().value("select 0e0+round(sum(debit-credit)) from journaltrans where jtid='" + id +
                          "' and accountid='21.004'"),
              "13200");
    EXPECT_EQ(raw().value("select 0e0+round(sum(credit-debit)) from journaltrans where jtid='" + id +
                          "' and accountid='42.003'"),
              "6");
    EXPECT_EQ(raw().value("select 0e0+round(sum(credit-debit)) from journaltrans where jtid='" + id +
                          "' and accountid='21.002'"),
              "133200");
    EXPECT_EQ(raw().value("select concat(0e0+invin,':',transtype,':',0e0+round(invvalue)) from inventory where "
                          "transid='" + id + "' and productid='P2'"),
              "2:11:3");
}

// The price history (Ctrl+F10) lists what was bought from the supplier,
// never a return's credit, and its price is taken onto the line.
TEST_F(PurchaseWindow, ThePriceHistoryOffersPurchasesOnly)
{
    setright("033015", "True");
    raw().exec("insert into purchase (purchaseid,purchaseidref,purchasedate,purchasetime,kind,supplierid,division,"
               "currtrans,ratedefault,rateused) values ('X1','X1',curdate(),'09:00:00',0,'SUP1','HO','IDR',1,1),"
               "('R1','X1',curdate(),'10:00:00',1,'SUP1','HO','IDR',1,1)");
    raw().exec("insert into purchasedetail (purchaseid,purchaseidref,transdate,productid,purchaseqty,returnqty,unit,"
               "price,valuedisc,departement) values ('X1','X1',now() - interval 2 hour,'P1',5,0,'PCS',3.5,0,'WH'),"
               "('R1','X1',now() - interval 1 hour,'P1',0,1,'PCS',3.9,0,'WH')");
    tfrmpurchasefo &f = open(1);
    f.resize(1000, 600);
    f.show();
    f.wbuttonsdetail->donew();
    ASSERT_TRUE(enterheader("division", QStringLiteral("HO")));
    ASSERT_TRUE(enterheader("supplierid", QStringLiteral("SUP1")));
    line("P1", "2", "4");
    int rows = -1;
    QTimer::singleShot(0, [&rows] {
        auto *d = qobject_cast<tfrmpurchasehistorydlgfo *>(QApplication::activeModalWidget());
        if (!d)
            return;
        rows = d->sqlpricehistory->recordCount();
        d->sqlpricehistory->first();
        QTest::mouseClick(d->btnok, Qt::LeftButton);
    });
    ASSERT_EQ(f.purchaseprice->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F10));
    f.purchaseprice->trigger();
    QApplication::processEvents();
    EXPECT_EQ(rows, 1);
    EXPECT_DOUBLE_EQ(lines()->fieldByName(QStringLiteral("price"))->asFloat(), 3.5);
    f.wbuttonsdetail->docancel();
}

// A purchase without its purchaser is refused naming the purchaser.
TEST_F(PurchaseWindow, ABlankPurchaserIsRefusedByItsName)
{
    setright("024002", "");
    tfrmpurchasefo &f = open(1);
    f.wbuttonsdetail->donew();
    ASSERT_TRUE(enterheader("division", QStringLiteral("HO")));
    ASSERT_TRUE(enterheader("supplierid", QStringLiteral("SUP1")));
    line("P1", "2", "4");
    lines()->post();
    messages.clear();
    f.wbuttonsdetail->dosave();
    EXPECT_FALSE(f.lastsaveok());
    EXPECT_TRUE(messages.contains(QStringLiteral("Purchaser may not be blank."))) << s(messages.join(u'\n'));
    EXPECT_EQ(raw().value("select count(*) from purchase"), "0");
    f.wbuttonsdetail->docancel();
}

// The line tools: Ctrl+1 .. Ctrl+8 show the window's pages (one past them
// does nothing), the import is offered only while a document is entered,
// the price history only with the kind's right; a return has the keypad.
TEST_F(PurchaseWindow, TheLineToolsAndPageShortcutsFollowTheWindowsState)
{
    setright("033015", "True");
    setright("031015", "False");
    tfrmpurchasefo &f = open(1);
    ASSERT_EQ(f.tactions.size(), 8u);
    struct tcase {
        int action, page;
    };
    for (const tcase &c : {tcase{3, 2}, tcase{5, 4}, tcase{6, 5}, tcase{1, 0}, tcase{8, 0}}) {
        f.tactions.at(c.action - 1)->trigger();
        EXPECT_EQ(f.wpages->currentIndex(), c.page) << c.action;
    }
    // the lines, reward goods, expenses, extra taxes, terms and payments;
    // a return has its payments fifth
    const std::vector<QWidget *> pages{f.wgrid, f.wgridreward, f.wgridexpenses, f.wgridtax, f.wtop, f.wpaytab};
    for (int i = 0; i < static_cast<int>(pages.size()); ++i)
        EXPECT_EQ(f.wpages->widget(i), pages[i]) << i;
    EXPECT_TRUE(f.wtop->isAncestorOf(f.wduedays));
    EXPECT_EQ(f.tactions.at(1)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_2));
    EXPECT_TRUE(f.purchaseprice->isEnabled());
    EXPECT_EQ(f.purchaseprice->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F10));
    EXPECT_EQ(f.inventorybalance->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F9));
    EXPECT_FALSE(f.exim->isEnabled());
    f.wbuttonsdetail->donew();
    EXPECT_TRUE(f.exim->isEnabled());
    f.wbuttonsdetail->docancel();
    EXPECT_FALSE(f.exim->isEnabled());
    // a product on two lines gets two labels
    f.wbuttonsdetail->donew();
    ASSERT_TRUE(enterheader("division", QStringLiteral("HO")));
    answer = QMessageBox::Yes; // the product again on another line
    line("P1", "1", "4");
    line("P1", "2", "4");
    lines()->post();
    EXPECT_EQ(f.labelproducts(), (QStringList{QStringLiteral("P1"), QStringLiteral("P1")}));
    tfrmproductlabelfo labels;
    labels.frmproductlabelfo_onloaded();
    labels.fillproducts(f.labelproducts());
    ASSERT_EQ(labels.sqlproductlabel->recordCount(), 2);
    labels.sqlproductlabel->last();
    EXPECT_EQ(s(labels.sqlproductlabel->fieldByName(QStringLiteral("productname"))->asString()), "Soap");
    f.wbuttonsdetail->docancel();
    tfrmpurchasefo &o = open(0); // the order's price history has its own right
    EXPECT_FALSE(o.purchaseprice->isEnabled());
    tfrmpurchasefo &r = open(2);
    EXPECT_EQ(r.exim, nullptr);
    EXPECT_EQ(r.wtop, nullptr);
    r.tactions.at(4)->trigger();
    EXPECT_EQ(r.wpages->currentWidget(), r.wpaytab);
    EXPECT_EQ(r.menuinputqty->shortcut(), QKeySequence(Qt::Key_F10));
}

} // namespace
