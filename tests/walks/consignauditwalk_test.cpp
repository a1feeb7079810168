// Consignment documents taken through their whole life by the keyboard, as
// a clerk works them: received in boxes, opened again and saved, deleted;
// received in another currency; returned in part, the return edited and
// deleted; placed at a customer, a line taken off, deleted; paid in two
// payments, the last one settling the purchase and then deleted. The
// stock rows, the products' prices, the journal and the audit rows are
// looked at after each step, with the amounts worked out here.
#include "app/langtexts.h"
#include "consignment/frmconsign.h"
#include "dataentry/frmreqauhority.h"
#include "dataentry/qvdbbuttons.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "reporting/engine/universalprinter.h"
#include "support/keptprinter.h"
#include "support/userlogin.h"
#include "sales/frmsalestrans.h"
#include "tests/walks/programwalk.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QMessageBox>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class ConsignAuditWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        // batik cloth, counted in pieces, also bought in boxes of 12
        exec("insert into product (id,aliasid,name,productgroup,category,groupunit,defunit,costprice,netpurchase,"
             "salesprice1,isactive,supplier,taxtype,inventoryacc,cogsacc,taxacc,salesacc,salesdiscacc,salesreturnacc,"
             "consignrevenueacc,consignexpenseacc) values ('BTK01','','Batik cloth','FOOD',0,'PCS','PCS',1,1,"
             "2,1,'','0','13.001','51.001','21.004','41.001','41.002','41.003','41.004','51.002')");
    }
    tfrmconsignfo *consignwindow(const char *path, const char *classname)
    {
        openmenu<tfrmconsignfo>(path);
        for (tfrmconsignfo *w : main->findChildren<tfrmconsignfo *>())
            if (std::string(w->row().mode->classname) == classname)
                return w;
        ADD_FAILURE() << "no " << classname << ": " << s(messages.join(u'\n'));
        return nullptr;
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    // A request dialog, the next time one shows, closed with Escape (the
    // request refused); whether it showed goes to `asked`.
    void refusenextrequest()
    {
        asked = false;
        onmodal([this](QWidget &modal) {
            auto *d = qobject_cast<tfrmreqauhorityfo *>(&modal);
            if (!d)
                return false;
            asked = true;
            activate(d);
            QTest::keyClick(d, Qt::Key_Escape);
            QApplication::processEvents();
            return true;
        });
    }
    QString clerk;
    bool asked = false;
    std::string balanceshown;
    // The report window a menu entry opens, of class `classname`.
    treportframefo *reportwindow(const char *path, const char *classname)
    {
        openmenu<treportframefo>(path);
        for (treportframefo *w : main->findChildren<treportframefo *>())
            if (std::string(w->def().classname) == classname) {
                activate(w);
                return w;
            }
        ADD_FAILURE() << "no " << classname << ": " << s(messages.join(u'\n'));
        return nullptr;
    }
    tfrmconsignfo *purchasewindow()
    {
        return consignwindow("purchase|purchaseconsign|purchaseconsign", "tfrmconsignpurchasefo");
    }
    // The document's currency chosen in its list, which shows the
    // currencies' names: stepped down to the one.
    void choosecurrency(tfrmconsignfo *w, const char *currency)
    {
        kit::DataSet *h = w->module().header();
        auto *box = qobject_cast<QComboBox *>(w->editor("wcurrency"));
        EXPECT_NE(box, nullptr);
        activate(w);
        box->setFocus();
        key(w, Qt::Key_Home);
        for (int i = 0; box && i < box->count() && h->fieldByName(Q("currtrans"))->asString() != Q(currency); ++i)
            key(w, Qt::Key_Down);
        key(w, Qt::Key_Tab);
        EXPECT_EQ(s(h->fieldByName(Q("currtrans"))->asString()), currency);
    }
    // A purchase of one line typed and saved with F3; its number.
    std::string received(tfrmconsignfo *w, const char *unit, const char *qty, const char *price,
                         const char *currency = nullptr)
    {
        kit::DataSet *h = w->module().header();
        messages.clear();
        barkey(w, Qt::Key_F1);
        EXPECT_TRUE(h->editing()) << s(messages.join(u'\n'));
        typetab(w, w->editor("wdivision"), "HO");
        if (currency)
            choosecurrency(w, currency);
        typetab(w, w->editor("wsupplierid"), "V0001");
        firstline(w->wgrid);
        EXPECT_TRUE(typecell(w->wgrid, 0, "productid", Q("BTK01")));
        if (unit)
            EXPECT_TRUE(typecell(w->wgrid, 0, "unit", Q(unit)));
        EXPECT_TRUE(typecell(w->wgrid, 0, "purchaseqty", Q(qty)));
        EXPECT_TRUE(typecell(w->wgrid, 0, "price", Q(price)));
        barkey(w, Qt::Key_F3);
        EXPECT_FALSE(h->editing()) << s(messages.join(u'\n'));
        return s(h->fieldByName(Q("purchaseid"))->asString());
    }
    // At the sales window: `qty` pieces of the batik cloth sold to C0002
    // and saved with F3; the invoice's number. With `number`, that invoice
    // is opened again (F2) and its first line's quantity typed anew.
    std::string sold(const char *qty, const std::string &number = {})
    {
        auto *sale = openmenu<tfrmsalestransfo>("sales|sales");
        EXPECT_NE(sale, nullptr) << s(messages.join(u'\n'));
        if (!sale)
            return {};
        sale->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
        kit::SqlQuery *sh = sale->module().sqlsales;
        messages.clear();
        if (number.empty()) {
            barkey(sale, Qt::Key_F1);
            EXPECT_TRUE(sh->editing()) << s(messages.join(u'\n'));
            typetab(sale, sale->wdivision, "HO");
            typetab(sale, sale->wcustomerid, "C0002");
            firstline(sale->wgrid);
            EXPECT_TRUE(typecell(sale->wgrid, 0, "productid", Q("BTK01")));
        } else {
            EXPECT_EQ(s(sh->fieldByName(Q("salesid"))->asString()), number);
            barkey(sale, Qt::Key_F2);
            EXPECT_TRUE(sh->editing()) << s(messages.join(u'\n'));
        }
        EXPECT_TRUE(typecell(sale->wgrid, 0, "salesqty", Q(qty)));
        messages.clear();
        barkey(sale, Qt::Key_F3);
        EXPECT_TRUE(sale->lastsaveok()) << s(messages.join(u'\n'));
        return s(sh->fieldByName(Q("salesid"))->asString());
    }
    // At the return window: `qty` of the first line of purchase `cp` sent
    // back and saved; the return's number.
    std::string returned(const std::string &cp, const char *qty)
    {
        tfrmconsignfo *w = consignwindow("purchase|purchaseconsign|purchasereturn", "tfrmconsignpurchasereturnfo");
        if (!w)
            return {};
        kit::DataSet *h = w->module().header();
        messages.clear();
        barkey(w, Qt::Key_F1);
        EXPECT_TRUE(h->editing()) << s(messages.join(u'\n'));
        typetab(w, w->editor("wdivision"), "HO");
        typetab(w, w->editor("wsupplierid"), "V0001");
        typetab(w, w->editor("wpurchaseidref"), cp.c_str());
        EXPECT_GE(w->module().details().front()->recordCount(), 1) << s(messages.join(u'\n'));
        EXPECT_TRUE(typecell(w->wgrid, 0, "returnqty", Q(qty)));
        barkey(w, Qt::Key_F3);
        EXPECT_FALSE(h->editing()) << s(messages.join(u'\n'));
        return s(h->fieldByName(Q("purchaseid"))->asString());
    }
    // At the consignment payment window: `amount` paid for purchase `cp`
    // (in `currency`, else the company's), the open balance shown before
    // it kept in `balanceshown`; the payment's number.
    std::string paid(const std::string &cp, const char *amount, const char *currency = nullptr,
                     const char *rate = nullptr)
    {
        tfrmconsignfo *w = consignwindow("purchase|purchaseconsign|payablepayment", "tfrmpayablepaymentconsignfo");
        if (!w)
            return {};
        kit::DataSet *h = w->module().header();
        messages.clear();
        barkey(w, Qt::Key_F1);
        EXPECT_TRUE(h->editing()) << s(messages.join(u'\n'));
        typetab(w, w->editor("wdivision"), "HO");
        typetab(w, w->editor("wsupplierid"), "V0001");
        if (currency)
            choosecurrency(w, currency);
        if (rate)
            typetab(w, w->editor("wrateused"), rate);
        typetab(w, w->editor("wpurchaseidref"), cp.c_str());
        balanceshown = s(w->winvoicebalance->text());
        typetab(w, w->editor("wpayment"), amount);
        barkey(w, Qt::Key_F3);
        EXPECT_FALSE(h->editing()) << s(messages.join(u'\n'));
        return s(h->fieldByName(Q("purchaseid"))->asString());
    }
    std::string stockrows(const std::string &transid)
    {
        return value("select ifnull(group_concat(concat_ws('/',transtype,0e0+invin,0e0+invout,0e0+invvalue,reference) "
                     "order by id separator ' '),'') from inventory where transid='" + transid + "'");
    }
    static std::string totalbox(tfrmconsignfo *w, const char *name)
    {
        auto *box = w->findChild<QLineEdit *>(Q(name));
        return box ? s(box->text()) : std::string("(no ") + name + ")";
    }
    std::string logs(int code)
    {
        return value("select ifnull(group_concat(summary order by id separator ' | '),'') from logtransactions where "
                     "fromtransaction=" + std::to_string(code));
    }
};

// Three boxes of twelve at 60 come in as 36 pieces at 5; opened again the
// document logs its edit with the total the window shows, saved with four
// boxes it keeps one layer of 48; deleted, it logs the delete and leaves
// no stock row and no line behind.
TEST_F(ConsignAuditWalk, BoxesReceivedOpenedAgainSavedAndDeleted)
{
    start();
    tfrmconsignfo *w = purchasewindow();
    ASSERT_NE(w, nullptr);
    kit::DataSet *h = w->module().header();
    // saved without a supplier (the preset one rubbed out): told, nothing
    // written; nor without a line
    messages.clear();
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(w, w->editor("wdivision"), "HO");
    type(w->editor("wsupplierid"), QString());
    key(w, Qt::Key_Delete);
    key(w, Qt::Key_Tab);
    ASSERT_EQ(s(h->fieldByName(Q("supplierid"))->asString()), "");
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F3);
    EXPECT_TRUE(h->editing());
    EXPECT_TRUE(!messages.isEmpty() && messages.last().endsWith(u'\n' + getstr(Q("str_supplier")) + u' ' +
                                                                getstr(Q("str_notblank"))))
        << s(messages.join(u'|'));
    typetab(w, w->editor("wsupplierid"), "V0001");
    messages.clear();
    barkey(w, Qt::Key_F3);
    EXPECT_TRUE(h->editing());
    EXPECT_TRUE(!messages.isEmpty() && messages.last().endsWith(u'\n' + getstr(Q("str_product")) + u' ' +
                                                                getstr(Q("str_notblank"))))
        << s(messages.join(u'|'));
    EXPECT_EQ(value("select count(*) from purchaseconsign"), "0");
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F4);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    const std::string cp = received(w, "BOX", "3", "60");
    ASSERT_FALSE(cp.empty());
    EXPECT_EQ(stockrows(cp), "19/36/0/5/" + cp);
    const std::string today = value("select date_format(purchasedate,'%Y%m%d') from purchaseconsign where "
                                    "purchaseid='" + cp + "'");
    const std::string ref = value("select datereference from inventory where transid='" + cp + "'");
    EXPECT_EQ(ref.size(), 16u);
    EXPECT_EQ(ref.substr(0, 8), today);
    // no place row: the product's own prices and supplier
    EXPECT_EQ(value("select concat_ws('/',0e0+costprice,0e0+purchasetax,0e0+netpurchase,supplier) from product "
                    "where id='BTK01'"),
              "5/0/5/V0001");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + cp + "'"), "0");
    EXPECT_EQ(logs(20), "");

    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(totalbox(w, "wamtnet"), "180");
    EXPECT_EQ(logs(20), "EDIT TRANSACTION => ID:" + cp + "; SUPPLIER:V0001; TOTAL:180");
    ASSERT_TRUE(typecell(w->wgrid, 0, "purchaseqty", Q("4")));
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(stockrows(cp), "19/48/0/5/" + cp);
    EXPECT_EQ(value("select datereference from inventory where transid='" + cp + "'"), ref);
    EXPECT_EQ(value("select 0e0+costprice from product where id='BTK01'"), "5");
    EXPECT_EQ(totalbox(w, "wamtnet"), "240");
    shot("walk-consignaudit-boxes-edited");

    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F5);
    EXPECT_EQ(value("select count(*) from purchaseconsign where purchaseid='" + cp + "'"), "0")
        << s(messages.join(u'\n'));
    EXPECT_EQ(logs(20), "EDIT TRANSACTION => ID:" + cp + "; SUPPLIER:V0001; TOTAL:180 | DELETE TRANSACTION => ID:" +
                            cp + "; SUPPLIER:V0001; TOTAL:240");
    EXPECT_EQ(stockrows(cp), "");
    EXPECT_EQ(value("select count(*) from purchaseconsigndetail where purchaseid='" + cp + "'"), "0");
}

// A purchase in dollars: the layer and the product's cost are in rupiah,
// at the rate of the company's currency over the dollar's.
TEST_F(ConsignAuditWalk, ADollarPurchaseCostsInTheCompanyCurrency)
{
    start();
    tfrmconsignfo *w = purchasewindow();
    ASSERT_NE(w, nullptr);
    const std::string rates = value("select concat_ws('/',0e0+(select rate from currencies where id=(select "
                                    "defcurrency from company limit 1)),0e0+(select rate from currencies where "
                                    "id='USD'))");
    const std::string cp = received(w, nullptr, "5", "2", "USD");
    ASSERT_FALSE(cp.empty());
    EXPECT_EQ(value("select concat_ws('/',currtrans,0e0+ratedefault,0e0+rateused) from purchaseconsign where "
                    "purchaseid='" + cp + "'"),
              "USD/" + rates);
    const double factor = std::stod(rates.substr(0, rates.find('/'))) / std::stod(rates.substr(rates.find('/') + 1));
    EXPECT_EQ(stockrows(cp), "19/5/0/" + value("select 0e0+" + std::to_string(2 * factor)) + "/" + cp);
    EXPECT_DOUBLE_EQ(std::stod(value("select costprice from product where id='BTK01'")), 2 * factor);
}

// Two boxes at 120 come in as 24 pieces at 10; one box goes back out of
// that layer at its value and under its reference, edited to two boxes it
// keeps one stock row of 24; deleted, it leaves the purchase's layer.
TEST_F(ConsignAuditWalk, APartReturnEditedAndDeleted)
{
    start();
    tfrmconsignfo *buy = purchasewindow();
    ASSERT_NE(buy, nullptr);
    const std::string cp = received(buy, "BOX", "2", "120");
    ASSERT_EQ(stockrows(cp), "19/24/0/10/" + cp);
    const std::string layer = value("select datereference from inventory where transid='" + cp + "'");

    tfrmconsignfo *w = consignwindow("purchase|purchaseconsign|purchasereturn", "tfrmconsignpurchasereturnfo");
    ASSERT_NE(w, nullptr);
    kit::DataSet *h = w->module().header();
    kit::DataSet *lines = w->module().details().front();
    messages.clear();
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(w, w->editor("wdivision"), "HO");
    typetab(w, w->editor("wsupplierid"), "V0001");
    typetab(w, w->editor("wpurchaseidref"), cp.c_str());
    ASSERT_EQ(lines->recordCount(), 1) << s(messages.join(u'\n'));
    EXPECT_EQ(s(lines->fieldByName(Q("unit"))->asString()), "BOX");
    EXPECT_DOUBLE_EQ(lines->fieldByName(Q("returnqty"))->asFloat(), 2);
    ASSERT_TRUE(typecell(w->wgrid, 0, "returnqty", Q("1")));
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    const std::string cr = s(h->fieldByName(Q("purchaseid"))->asString());
    ASSERT_FALSE(cr.empty());
    EXPECT_EQ(stockrows(cr), "20/0/12/10/" + cp);
    EXPECT_EQ(value("select concat_ws('/',datereference,memo,usercreate) from inventory where transid='" + cr + "'"),
              layer + "//" + value("select usercreate from purchaseconsign where purchaseid='" + cr + "'"));
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + cr + "'"), "0");
    EXPECT_EQ(logs(21), "");

    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(totalbox(w, "wamtnet"), "120");
    EXPECT_EQ(logs(21), "EDIT TRANSACTION => ID:" + cr + "; SUPPLIER:V0001; TOTAL:120");
    // an edit memo of "-": the stock rows name the kind and the supplier
    typetab(w, w->editor("wmemoedit"), "-");
    ASSERT_TRUE(typecell(w->wgrid, 0, "returnqty", Q("2")));
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(stockrows(cr), "20/0/24/10/" + cp);
    EXPECT_EQ(value("select memo from inventory where transid='" + cr + "'"),
              s(getstr(Q("str_consignpurchasereturn"))) + ": " + value("select name from supplier where id='V0001'"));
    EXPECT_EQ(value("select usercreate from inventory where transid='" + cr + "'"),
              value("select usercreate from purchaseconsign where purchaseid='" + cr + "'"));
    EXPECT_EQ(value("select 0e0+sum(invin-invout) from inventory where productid='BTK01'"), "0");
    shot("walk-consignaudit-return-edited");

    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F5);
    EXPECT_EQ(value("select count(*) from purchaseconsign where purchaseid='" + cr + "'"), "0")
        << s(messages.join(u'\n'));
    EXPECT_EQ(logs(21), "EDIT TRANSACTION => ID:" + cr + "; SUPPLIER:V0001; TOTAL:120 | DELETE TRANSACTION => ID:" +
                            cr + "; SUPPLIER:V0001; TOTAL:240");
    EXPECT_EQ(stockrows(cr), "");
    EXPECT_EQ(value("select count(*) from purchaseconsigndetail where purchaseid='" + cr + "'"), "0");
    EXPECT_EQ(stockrows(cp), "19/24/0/10/" + cp);
}

// Ten at 5,000 paid in two payments: the first leaves 30,000 open, the
// second is cut to it and settles the purchase, which can then no longer
// be edited; deleting the settling payment takes its journal and the mark
// away and logs what it was.
TEST_F(ConsignAuditWalk, PaidInTwoTheLastSettlesAndIsDeleted)
{
    start();
    tfrmconsignfo *buy = purchasewindow();
    ASSERT_NE(buy, nullptr);
    const std::string cp = received(buy, nullptr, "10", "5000");
    ASSERT_EQ(stockrows(cp), "19/10/0/5000/" + cp);
    const std::string payable = value("select if(payableacc='',(select payableacc from suppliergroup where "
                                      "id=supplier.suppliergroup),payableacc) from supplier where id='V0001'");

    tfrmconsignfo *w = consignwindow("purchase|purchaseconsign|payablepayment", "tfrmpayablepaymentconsignfo");
    ASSERT_NE(w, nullptr);
    kit::DataSet *h = w->module().header();
    auto pay = [&](const char *amount, const char *expectbalance, const char *expectamount) {
        messages.clear();
        barkey(w, Qt::Key_F1);
        EXPECT_TRUE(h->editing()) << s(messages.join(u'\n'));
        typetab(w, w->editor("wdivision"), "HO");
        typetab(w, w->editor("wsupplierid"), "V0001");
        typetab(w, w->editor("wpurchaseidref"), cp.c_str());
        EXPECT_EQ(s(w->winvoicebalance->text()), expectbalance) << s(messages.join(u'\n'));
        typetab(w, w->editor("wpayment"), amount);
        EXPECT_EQ(s(ztest::ProgramWalk::boxtext(w->editor("wpayment"))), expectamount);
        shot("walk-consignaudit-payment-entered");
        barkey(w, Qt::Key_F3);
        EXPECT_FALSE(h->editing()) << s(messages.join(u'\n'));
        return s(h->fieldByName(Q("purchaseid"))->asString());
    };
    const std::string p1 = pay("20000", "50,000", "20,000.0");
    ASSERT_FALSE(p1.empty());
    const std::string cash =
        value("select paymentacc from paymenttype where id=(select paymenttype from purchaseconsignpayments where "
              "purchaseid='" + p1 + "')");
    const std::string typename_ =
        value("select name from paymenttype where id=(select paymenttype from purchaseconsignpayments where "
              "purchaseid='" + p1 + "')");
    auto journal = [&](const std::string &id) {
        return value("select ifnull(group_concat(concat(accountid,':',0e0+debit,':',0e0+credit) order by debit "
                     "separator ' '),'') from journaltrans where jtid='" + id + "'");
    };
    EXPECT_EQ(journal(p1), cash + ":0:20000 " + payable + ":20000:0");
    EXPECT_EQ(value("select paidinfull from purchaseconsign where purchaseid='" + cp + "'"), "0");

    const std::string p2 = pay("40000", "30,000", "30,000.0");
    ASSERT_FALSE(p2.empty());
    EXPECT_EQ(journal(p2), cash + ":0:30000 " + payable + ":30000:0");
    EXPECT_EQ(value("select concat_ws('/',paidinfull,paidinfullref) from purchaseconsign where purchaseid='" + cp +
                    "'"),
              "1/" + p2);
    shot("walk-consignaudit-paid");

    // the settled purchase stays as paid
    ASSERT_EQ(purchasewindow(), buy);
    messages.clear();
    barkey(buy, Qt::Key_F2);
    EXPECT_FALSE(buy->module().header()->editing());
    EXPECT_EQ(s(messages.join(u'\n')), s(getstr(Q("str_noeditpconsignfull"))));
    EXPECT_EQ(logs(20), "");

    // the settling payment deleted
    ASSERT_EQ(consignwindow("purchase|purchaseconsign|payablepayment", "tfrmpayablepaymentconsignfo"), w);
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F5);
    EXPECT_EQ(value("select count(*) from purchaseconsignpayments where purchaseid='" + p2 + "'"), "0")
        << s(messages.join(u'\n'));
    EXPECT_EQ(journal(p2), "");
    EXPECT_EQ(value("select concat_ws('/',paidinfull,paidinfullref) from purchaseconsign where purchaseid='" + cp +
                    "'"),
              "0/");
    EXPECT_EQ(logs(22), "DELETE TRANSACTION => ID:" + p2 + "; PAID ID:" + cp + "; PAYMENT ID:" + typename_ +
                            "; PAYMENT:30,000.0; PAYMENT REF:; ACCEPTED:-1");
}

// Rice and oil placed at a customer: saved, the lines carry the document's
// number and moment; opened again the document logs its edit with the
// gross total shown, the oil line taken off logs itself at once; deleted,
// the document logs its last total and leaves no line.
TEST_F(ConsignAuditWalk, PlacedAtACustomerALineTakenOffAndDeleted)
{
    start();
    tfrmconsignfo *w = consignwindow("sales|salesconsign|salesconsign", "tfrmconsignsalesfo");
    ASSERT_NE(w, nullptr);
    kit::DataSet *h = w->module().header();
    kit::DataSet *lines = w->module().details().front();
    // a number drawn and the new document cancelled: the counter goes back
    const std::string counter = value("select salesidno from division where id='HO'");
    messages.clear();
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(w, w->editor("wdivision"), "HO");
    const bool drawn = !h->fieldByName(Q("salesid"))->asString().isEmpty();
    if (drawn)
        EXPECT_EQ(value("select salesidno from division where id='HO'"), std::to_string(std::stoi(counter) + 1));
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F4);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select salesidno from division where id='HO'"), counter);
    messages.clear();
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(w, w->editor("wdivision"), "HO");
    if (h->fieldByName(Q("salesid"))->asString().isEmpty())
        typetab(w, w->editor("wtransid"), "CS-0001");
    typetab(w, w->editor("wcustomerid"), "C0002");
    firstline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, 0, "productid", Q("P0001")));
    ASSERT_TRUE(typecell(w->wgrid, 0, "salesconsignqty", Q("3")));
    ASSERT_TRUE(typecell(w->wgrid, 0, "price", Q("70000")));
    newline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, 1, "productid", Q("P0002")));
    ASSERT_TRUE(typecell(w->wgrid, 1, "salesconsignqty", Q("2")));
    ASSERT_TRUE(typecell(w->wgrid, 1, "price", Q("35000")));
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    const std::string sc = s(h->fieldByName(Q("salesid"))->asString());
    ASSERT_FALSE(sc.empty());
    EXPECT_EQ(value("select group_concat(concat_ws('/',productid,0e0+salesconsignqty,0e0+grossamount,salesidref,"
                    "transdate=(select timestamp(salesdate,salestime) from salesconsign where salesid='" + sc +
                    "')) order by transid) from salesconsigndetail where salesid='" + sc + "'"),
              "P0001/3/210000/" + sc + "/1,P0002/2/70000/" + sc + "/1");
    EXPECT_EQ(value("select count(*) from inventory where transid='" + sc + "'"), "0");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + sc + "'"), "0");

    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(totalbox(w, "wamtbrutto"), "280,000");
    EXPECT_EQ(logs(23), "EDIT TRANSACTION => ID:" + sc + "; CUSTOMER:C0002; TOTAL:280,000");
    // the oil line clicked and taken off with Ctrl+Delete
    ASSERT_TRUE(clickcell(w->wgrid, 1));
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(lines->recordCount(), 1) << s(messages.join(u'\n'));
    // the line's row is written by the save that removes it (a cancelled
    // edit removes nothing)
    EXPECT_EQ(logs(33), "");
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(logs(33), "DELETE PRODUCT => ID:" + sc + "; PRODUCT-ID:P0002; QTY:2; UNIT:PCS; TOTAL:70000");
    EXPECT_EQ(value("select group_concat(productid) from salesconsigndetail where salesid='" + sc + "'"), "P0001");
    shot("walk-consignaudit-placed-edited");

    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F5);
    EXPECT_EQ(value("select count(*) from salesconsign where salesid='" + sc + "'"), "0") << s(messages.join(u'\n'));
    EXPECT_EQ(logs(23), "EDIT TRANSACTION => ID:" + sc + "; CUSTOMER:C0002; TOTAL:280,000 | DELETE TRANSACTION => ID:" +
                            sc + "; CUSTOMER:C0002; TOTAL:210,000");
    EXPECT_EQ(value("select count(*) from salesconsigndetail where salesid='" + sc + "'"), "0");
}

// Five sacks placed, two taken back and then the other three: the second
// return settles the sale and both returns with its number and date, and
// none of them can be edited any more; the first one's edit was logged.
TEST_F(ConsignAuditWalk, TakenBackInTwoTheLastSettles)
{
    start();
    tfrmconsignfo *sale = consignwindow("sales|salesconsign|salesconsign", "tfrmconsignsalesfo");
    ASSERT_NE(sale, nullptr);
    kit::DataSet *sh = sale->module().header();
    barkey(sale, Qt::Key_F1);
    ASSERT_TRUE(sh->editing()) << s(messages.join(u'\n'));
    typetab(sale, sale->editor("wdivision"), "HO");
    if (sh->fieldByName(Q("salesid"))->asString().isEmpty())
        typetab(sale, sale->editor("wtransid"), "CS-0001");
    typetab(sale, sale->editor("wcustomerid"), "C0002");
    firstline(sale->wgrid);
    ASSERT_TRUE(typecell(sale->wgrid, 0, "productid", Q("P0001")));
    ASSERT_TRUE(typecell(sale->wgrid, 0, "salesconsignqty", Q("5")));
    ASSERT_TRUE(typecell(sale->wgrid, 0, "price", Q("70000")));
    barkey(sale, Qt::Key_F3);
    ASSERT_FALSE(sh->editing()) << s(messages.join(u'\n'));
    const std::string sc = s(sh->fieldByName(Q("salesid"))->asString());

    tfrmconsignfo *w = consignwindow("sales|salesconsign|salesreturn", "tfrmconsignsalesreturnfo");
    ASSERT_NE(w, nullptr);
    kit::DataSet *h = w->module().header();
    auto takeback = [&](const char *qty, const std::string &open, const char *number) {
        messages.clear();
        barkey(w, Qt::Key_F1);
        EXPECT_TRUE(h->editing()) << s(messages.join(u'\n'));
        typetab(w, w->editor("wdivision"), "HO");
        if (h->fieldByName(Q("salesid"))->asString().isEmpty())
            typetab(w, w->editor("wtransid"), number);
        typetab(w, w->editor("wcustomerid"), "C0002");
        typetab(w, w->editor("wsalesidref"), sc.c_str());
        EXPECT_EQ(s(w->winvoicebalance->text()), open) << s(messages.join(u'\n'));
        // the sale's number typed fills no line: the rice typed in
        firstline(w->wgrid);
        EXPECT_TRUE(typecell(w->wgrid, 0, "productid", Q("P0001")));
        EXPECT_TRUE(typecell(w->wgrid, 0, "returnqty", Q(qty)));
        EXPECT_EQ(s(gridrows(w->wgrid)), "WH:P0001:Rice 5 kg:::" + std::string(qty) + ".0:PCS:70,000.0:" +
                                             (qty[0] == '2' ? "140,000.0" : "210,000.0") + ":-")
            << s(messages.join(u'\n'));
        barkey(w, Qt::Key_F3);
        EXPECT_FALSE(h->editing()) << s(messages.join(u'\n'));
        return s(h->fieldByName(Q("salesid"))->asString());
    };
    const std::string r1 = takeback("2", "350,000", "CR-0001");
    ASSERT_FALSE(r1.empty());
    EXPECT_EQ(value("select group_concat(concat_ws('/',salesid,paidinfull) order by salesid) from salesconsign"),
              std::min(sc, r1) == sc ? sc + "/0," + r1 + "/0" : r1 + "/0," + sc + "/0");
    EXPECT_EQ(value("select concat_ws('/',0e0+returnqty,salesidref) from salesconsigndetail where salesid='" + r1 +
                    "'"),
              "2/" + sc);
    // opened again and saved as it was: its edit logged with its total
    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(logs(24), "EDIT TRANSACTION => ID:" + r1 + "; CUSTOMER:C0002; TOTAL:140,000");
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));

    const std::string r2 = takeback("3", "210,000", "CR-0002");
    ASSERT_FALSE(r2.empty());
    const std::string date = value("select salesdate from salesconsign where salesid='" + r2 + "'");
    EXPECT_EQ(value("select group_concat(distinct concat_ws('/',paidinfull,paidinfullref,paidinfulldate)) from "
                    "salesconsign where salesidref='" + sc + "'"),
              "1/" + r2 + "/" + date);
    EXPECT_EQ(value("select count(*) from salesconsign where salesidref='" + sc + "'"), "3");
    EXPECT_EQ(value("select count(*) from inventory where transid in ('" + r1 + "','" + r2 + "')"), "0");
    shot("walk-consignaudit-settled");
    messages.clear();
    barkey(w, Qt::Key_F2);
    EXPECT_FALSE(h->editing());
    EXPECT_EQ(s(messages.join(u'\n')), s(getstr(Q("str_noeditpconsignfull"))));
    EXPECT_EQ(logs(24), "EDIT TRANSACTION => ID:" + r1 + "; CUSTOMER:C0002; TOTAL:140,000");
    // nor the sale, though its window read it before it was settled
    ASSERT_EQ(consignwindow("sales|salesconsign|salesconsign", "tfrmconsignsalesfo"), sale);
    messages.clear();
    barkey(sale, Qt::Key_F2);
    EXPECT_FALSE(sh->editing());
    EXPECT_EQ(s(messages.join(u'\n')), s(getstr(Q("str_noeditpconsignfull"))));
    EXPECT_EQ(logs(23), "");
    ASSERT_EQ(consignwindow("sales|salesconsign|salesreturn", "tfrmconsignsalesreturnfo"), w);

    // the settling return deleted: three sacks are open again, so nothing
    // of the sale stays settled and the rest can be taken back once more
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F5);
    EXPECT_EQ(value("select count(*) from salesconsign where salesid='" + r2 + "'"), "0") << s(messages.join(u'\n'));
    EXPECT_EQ(value("select count(*) from salesconsigndetail where salesid='" + r2 + "'"), "0");
    EXPECT_EQ(logs(24), "EDIT TRANSACTION => ID:" + r1 + "; CUSTOMER:C0002; TOTAL:140,000 | DELETE TRANSACTION => ID:" +
                            r2 + "; CUSTOMER:C0002; TOTAL:210,000");
    EXPECT_EQ(value("select group_concat(distinct concat_ws('/',paidinfull,paidinfullref)) from salesconsign where "
                    "salesidref='" + sc + "'"),
              "0/");
    const std::string r3 = takeback("3", "210,000", "CR-0003");
    EXPECT_EQ(value("select group_concat(distinct concat_ws('/',paidinfull,paidinfullref)) from salesconsign where "
                    "salesidref='" + sc + "'"),
              "1/" + r3);
}

// Ten received, six sold at the sales window out of that layer: the
// purchase can no longer be deleted, nor cut below the six drawn; cut to
// eight it keeps its layer's moment, so the sale's rows still name it.
TEST_F(ConsignAuditWalk, AfterASaleDrewFromItThePurchaseKeepsWhatWasDrawn)
{
    start();
    tfrmconsignfo *buy = purchasewindow();
    ASSERT_NE(buy, nullptr);
    kit::DataSet *h = buy->module().header();
    const std::string cp = received(buy, nullptr, "10", "5000");
    ASSERT_EQ(stockrows(cp), "19/10/0/5000/" + cp);
    const std::string layer = value("select datereference from inventory where transid='" + cp + "'");

    const std::string si = sold("6");
    ASSERT_FALSE(si.empty());
    EXPECT_EQ(value("select concat_ws('/',0e0+invout,reference,datereference) from inventory where transid='" + si +
                    "' and productid='BTK01'"),
              "6/" + cp + "/" + layer);

    ASSERT_EQ(purchasewindow(), buy);
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(buy, Qt::Key_F5);
    EXPECT_EQ(value("select count(*) from purchaseconsign where purchaseid='" + cp + "'"), "1");
    EXPECT_TRUE(messages.join(u'\n').contains(QString::fromStdString(si))) << s(messages.join(u'\n'));
    EXPECT_EQ(stockrows(cp), "19/10/0/5000/" + cp);

    messages.clear();
    barkey(buy, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    ASSERT_TRUE(typecell(buy->wgrid, 0, "purchaseqty", Q("5")));
    messages.clear();
    barkey(buy, Qt::Key_F3);
    EXPECT_TRUE(h->editing()) << "cut below what was drawn";
    EXPECT_EQ(stockrows(cp), "19/10/0/5000/" + cp);
    ASSERT_TRUE(typecell(buy->wgrid, 0, "purchaseqty", Q("8")));
    messages.clear();
    barkey(buy, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(stockrows(cp), "19/8/0/5000/" + cp);
    EXPECT_EQ(value("select datereference from inventory where transid='" + cp + "'"), layer);
    EXPECT_EQ(value("select 0e0+sum(invin-invout) from inventory where productid='BTK01'"), "2");
}

// Two boxes of twelve received and one more purchase of five pieces; six
// pieces sold, a box sent back, eight more sold (the first purchase's last
// six, then two of the second), half of what is owed for the first paid.
// The purchase report counts per purchase what was received, returned and
// sold, its value after returns and its payments, each worked out here
// from the stock rows and the lines; the sale cut down and then deleted,
// the report run again follows.
TEST_F(ConsignAuditWalk, ThePurchaseReportCountsWhatWasReceivedReturnedSoldAndPaid)
{
    start();
    tfrmconsignfo *buy = purchasewindow();
    ASSERT_NE(buy, nullptr);
    const std::string cp1 = received(buy, "BOX", "2", "120");
    const std::string cp2 = received(buy, nullptr, "5", "10");
    ASSERT_FALSE(cp1.empty());
    ASSERT_FALSE(cp2.empty());
    const std::string s1 = sold("6");
    const std::string cr = returned(cp1, "1");
    const std::string s2 = sold("8");
    ASSERT_FALSE(s1.empty() || cr.empty() || s2.empty());
    // what the sales took of each purchase's layer, in pieces
    auto drawn = [&](const std::string &cp) {
        return std::stod(value("select ifnull(sum(invout-invin),0) from inventory where reference='" + cp +
                               "' and transtype not in (19,20)"));
    };
    ASSERT_DOUBLE_EQ(drawn(cp1), 12);
    ASSERT_DOUBLE_EQ(drawn(cp2), 2);
    // owed for the first: one box kept at 120
    const std::string pp = paid(cp1, "60");
    ASSERT_FALSE(pp.empty());

    auto *r = openmenu<treportframefo>("purchase|purchaseconsign|reppurchaseconsignsummary");
    ASSERT_NE(r, nullptr) << s(messages.join(u'\n'));
    type(r->listedit(treportfilter::supplier), Q("V0001"));
    // each purchase as the report lists it: number, value after returns,
    // paid; its lines: received, returned, sold (in the line's unit)
    auto report = [&] {
        QStringList rows;
        kit::SqlQuery *m = r->masterquery();
        kit::SqlQuery *d = r->mainquery();
        if (!m || !d || !m->active())
            return std::string("(not run)");
        for (m->first(); !m->eof(); m->next()) {
            rows << m->fieldByName(Q("purchaseid"))->asString() + u':' + m->fieldByName(Q("totpurchase"))->asString() +
                        u'/' + m->fieldByName(Q("totpayment"))->asString();
            d->close();
            d->setParam(Q("pid"), m->fieldByName(Q("purchaseid"))->asString());
            d->open();
            for (d->first(); !d->eof(); d->next())
                rows << d->fieldByName(Q("productid"))->asString() + u' ' + d->fieldByName(Q("unit"))->asString() +
                            u' ' + d->fieldByName(Q("purchase"))->asString() + u'/' +
                            d->fieldByName(Q("purchasereturn"))->asString() + u'/' +
                            QString::number(d->fieldByName(Q("sales"))->asFloat(), 'g', 6);
        }
        return s(rows.join(u' '));
    };
    // the same from the base tables: received and returned from the lines,
    // sold from the stock rows over the unit's size, value and payments
    auto worked = [&](const std::string &cp, double boxsize) {
        const std::string lines =
            value("select concat_ws('/',0e0+sum(purchaseqty),0e0+sum(returnqty)) from purchaseconsigndetail where "
                  "purchaseidref='" + cp + "'");
        const std::string unit = value("select unit from purchaseconsigndetail where purchaseid='" + cp + "'");
        const std::string value_ =
            value("select 0e0+sum((purchaseqty-returnqty)*price+purchasetax-returntax) from purchaseconsigndetail "
                  "where purchaseidref='" + cp + "'");
        const std::string payments =
            value("select ifnull(0e0+sum(paymentvalue),0) from purchaseconsignpayments where purchaseidref='" + cp +
                  "'");
        return cp + ":" + value_ + "/" + payments + " BTK01 " + unit + " " + lines + "/" +
               s(QString::number(drawn(cp) / boxsize, 'g', 6));
    };
    const QString first = printtopdf(r->btnprocess, Q("walk-consignaudit-purchasereport"));
    EXPECT_EQ(report(), worked(cp1, 12) + " " + worked(cp2, 1));
    // by hand: 2 boxes in, 1 back, 12 pieces = 1 box sold; 120 owed, 60 paid;
    // 5 pieces in, 2 sold, 50 owed
    EXPECT_EQ(report(), cp1 + ":120/60 BTK01 BOX 2/1/1 " + cp2 + ":50/0 BTK01 PCS 5/0/2");
    // the printed page: each purchase's value and payment, the first's sold box
    EXPECT_TRUE(first.contains(QRegularExpression(QString::fromStdString(cp1) + Q(".*Value +120 +Paid +60\n"))))
        << s(first);
    EXPECT_TRUE(first.contains(QRegularExpression(QString::fromStdString(cp2) + Q(".*Value +50 +Paid +0\n"))))
        << s(first);
    EXPECT_TRUE(first.contains(QRegularExpression(Q("BTK01 +Batik cloth +120 +2 BOX +1 +1\n")))) << s(first);
    EXPECT_TRUE(first.contains(QRegularExpression(Q("BTK01 +Batik cloth +10 +5 PCS +0 +2\n")))) << s(first);
    shot("walk-consignaudit-purchasereport");

    // the second sale cut to four: all from the first purchase's box
    ASSERT_EQ(sold("4", s2), s2);
    ASSERT_DOUBLE_EQ(drawn(cp1), 10);
    ASSERT_DOUBLE_EQ(drawn(cp2), 0);
    ASSERT_EQ(openmenu<treportframefo>("purchase|purchaseconsign|reppurchaseconsignsummary"), r);
    printtopdf(r->btnprocess, Q("walk-consignaudit-purchasereport-cut"));
    EXPECT_EQ(report(), worked(cp1, 12) + " " + worked(cp2, 1));

    // the second sale deleted: six of the first purchase stay sold
    auto *sale = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(sale, nullptr);
    ASSERT_EQ(s(sale->module().sqlsales->fieldByName(Q("salesid"))->asString()), s2);
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(sale, Qt::Key_F5);
    ASSERT_EQ(value("select count(*) from inventory where transid='" + s2 + "'"), "0") << s(messages.join(u'\n'));
    ASSERT_EQ(openmenu<treportframefo>("purchase|purchaseconsign|reppurchaseconsignsummary"), r);
    printtopdf(r->btnprocess, Q("walk-consignaudit-purchasereport-deleted"));
    EXPECT_EQ(report(), cp1 + ":120/60 BTK01 BOX 2/1/0.5 " + cp2 + ":50/0 BTK01 PCS 5/0/0");

    // only the purchases paid in full asked for: none
    activate(r->wunsold);
    r->wunsold->setFocus();
    QTest::keyClick(r->wunsold, Qt::Key_Space);
    activate(r->wsold);
    r->wsold->setFocus();
    QTest::keyClick(r->wsold, Qt::Key_Space);
    ASSERT_FALSE(r->wunsold->isChecked());
    ASSERT_TRUE(r->wsold->isChecked());
    printtopdf(r->btnprocess, Q("walk-consignaudit-purchasereport-paid"));
    EXPECT_EQ(report(), "");
}

// Five sacks of rice and two bottles of oil placed with C0002; two sacks
// taken back, one sold by the customer (entered at the sales window as a
// consignment sold). The report by customer shows what is still there and
// its value, the report by transaction what was placed, taken back and
// sold, each worked out here from the lines; once the rest has come back
// the settled placement leaves the report by customer.
TEST_F(ConsignAuditWalk, TheSalesReportsShowWhatIsPlacedTakenBackSoldAndStillHeld)
{
    start();
    tfrmconsignfo *sale = consignwindow("sales|salesconsign|salesconsign", "tfrmconsignsalesfo");
    ASSERT_NE(sale, nullptr);
    kit::DataSet *sh = sale->module().header();
    barkey(sale, Qt::Key_F1);
    ASSERT_TRUE(sh->editing()) << s(messages.join(u'\n'));
    typetab(sale, sale->editor("wdivision"), "HO");
    if (sh->fieldByName(Q("salesid"))->asString().isEmpty())
        typetab(sale, sale->editor("wtransid"), "CS-0001");
    typetab(sale, sale->editor("wcustomerid"), "C0002");
    firstline(sale->wgrid);
    ASSERT_TRUE(typecell(sale->wgrid, 0, "productid", Q("P0001")));
    ASSERT_TRUE(typecell(sale->wgrid, 0, "salesconsignqty", Q("5")));
    ASSERT_TRUE(typecell(sale->wgrid, 0, "price", Q("70000")));
    newline(sale->wgrid);
    ASSERT_TRUE(typecell(sale->wgrid, 1, "productid", Q("P0002")));
    ASSERT_TRUE(typecell(sale->wgrid, 1, "salesconsignqty", Q("2")));
    ASSERT_TRUE(typecell(sale->wgrid, 1, "price", Q("35000")));
    barkey(sale, Qt::Key_F3);
    ASSERT_FALSE(sh->editing()) << s(messages.join(u'\n'));
    const std::string sc = s(sh->fieldByName(Q("salesid"))->asString());
    ASSERT_FALSE(sc.empty());

    // taken back: `qty` of `product`
    tfrmconsignfo *back = consignwindow("sales|salesconsign|salesreturn", "tfrmconsignsalesreturnfo");
    ASSERT_NE(back, nullptr);
    auto takeback = [&](std::vector<std::pair<const char *, const char *>> lines, const char *number) {
        kit::DataSet *h = back->module().header();
        messages.clear();
        barkey(back, Qt::Key_F1);
        EXPECT_TRUE(h->editing()) << s(messages.join(u'\n'));
        typetab(back, back->editor("wdivision"), "HO");
        if (h->fieldByName(Q("salesid"))->asString().isEmpty())
            typetab(back, back->editor("wtransid"), number);
        typetab(back, back->editor("wcustomerid"), "C0002");
        typetab(back, back->editor("wsalesidref"), sc.c_str());
        firstline(back->wgrid);
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i)
                newline(back->wgrid);
            EXPECT_TRUE(typecell(back->wgrid, int(i), "productid", Q(lines[i].first)));
            EXPECT_TRUE(typecell(back->wgrid, int(i), "returnqty", Q(lines[i].second)));
        }
        barkey(back, Qt::Key_F3);
        EXPECT_FALSE(h->editing()) << s(messages.join(u'\n'));
        return s(h->fieldByName(Q("salesid"))->asString());
    };
    ASSERT_FALSE(takeback({{"P0001", "2"}}, "CR-0001").empty());

    // one sack the customer sold, entered against the placement
    auto *sold = docwindow("sales|salesconsign|inpsoldconsign", "frmconsignsoldfo");
    ASSERT_NE(sold, nullptr) << s(messages.join(u'\n'));
    auto *sw = qobject_cast<tfrmsalestransfo *>(sold);
    ASSERT_NE(sw, nullptr);
    kit::SqlQuery *soldh = sw->module().sqlsales;
    messages.clear();
    barkey(sw, Qt::Key_F1);
    ASSERT_TRUE(soldh->editing()) << s(messages.join(u'\n'));
    typetab(sw, sw->wdivision, "HO");
    typetab(sw, sw->wcustomerid, "C0002");
    typetab(sw, sw->worderid, sc.c_str());
    firstline(sw->wgrid);
    ASSERT_TRUE(typecell(sw->wgrid, 0, "productid", Q("P0001")));
    ASSERT_TRUE(typecell(sw->wgrid, 0, "salesqty", Q("1")));
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(sw, Qt::Key_F3);
    ASSERT_TRUE(sw->lastsaveok()) << s(messages.join(u'\n'));
    ASSERT_EQ(value("select 0e0+sum(salesqty) from salesconsigndetail where salesidref='" + sc + "'"), "1");

    // what the reports' rows say, and the same from the lines by hand
    auto rows = [](kit::SqlQuery *q, std::initializer_list<const char *> fields) {
        QStringList out;
        if (!q || !q->active())
            return std::string("(not run)");
        for (q->first(); !q->eof(); q->next()) {
            QStringList row;
            for (const char *f : fields)
                row << QString::number(q->fieldByName(Q(f))->asFloat(), 'g', 10);
            out << q->fieldByName(Q("productid"))->asString() + u':' + row.join(u'/');
        }
        return s(out.join(u' '));
    };
    auto held = [&] {
        return value("select group_concat(concat(productid,':',0e0+q,'/',0e0+v) order by productid separator ' ') "
                     "from (select productid,sum(salesconsignqty-returnqty-salesqty) q,sum((salesconsignqty-"
                     "returnqty-salesqty)*price) v from salesconsigndetail where salesidref='" + sc +
                     "' group by productid) x");
    };
    auto *bycustomer = reportwindow("sales|salesconsign|repsalesconsigncustomer", "trepsalesconsignproductsdivcustfo");
    ASSERT_NE(bycustomer, nullptr) << s(messages.join(u'\n'));
    type(bycustomer->listedit(treportfilter::customer), Q("C0002"));
    const QString still = printtopdf(bycustomer->btnprocess, Q("walk-consignaudit-salesbycustomer"));
    EXPECT_EQ(rows(bycustomer->mainquery(), {"sumqty", "sumvalue"}), held());
    // by hand: 5 - 2 - 1 sacks at 70,000; both bottles at 35,000
    EXPECT_EQ(held(), "P0001:2/140000 P0002:2/70000");
    EXPECT_TRUE(still.contains(QRegularExpression(Q("P0001.*\\b2\\b.*140,000")))) << s(still);
    shot("walk-consignaudit-salesbycustomer");

    auto *bytrans = reportwindow("sales|salesconsign|repsalesconsignsummary", "trepsalesconsignproductsdivtransfo");
    ASSERT_NE(bytrans, nullptr) << s(messages.join(u'\n'));
    const QString placed = printtopdf(bytrans->btnprocess, Q("walk-consignaudit-salesbytransaction"));
    ASSERT_NE(bytrans->masterquery(), nullptr);
    ASSERT_TRUE(bytrans->masterquery()->locate(Q("salesid"), QString::fromStdString(sc)));
    kit::SqlQuery *d = bytrans->mainquery();
    d->close();
    d->setParam(Q("pid"), QString::fromStdString(sc));
    d->open();
    EXPECT_EQ(rows(d, {"salesconsign", "salesreturn", "sales"}),
              value("select group_concat(concat(productid,':',0e0+p,'/',0e0+r,'/',0e0+q) order by productid separator "
                    "' ') from (select productid,sum(salesconsignqty) p,sum(returnqty) r,sum(salesqty) q from "
                    "salesconsigndetail where salesidref='" + sc + "' group by productid) x"));
    EXPECT_EQ(rows(d, {"salesconsign", "salesreturn", "sales"}), "P0001:5/2/1 P0002:2/0/0");
    EXPECT_TRUE(placed.contains(QRegularExpression(Q("P0001 +Rice 5 kg +70,000 +5 PCS +2 +1\n")))) << s(placed);
    EXPECT_TRUE(placed.contains(QRegularExpression(Q("P0002 +Cooking oil 2 l +35,000 +2 PCS +0 +0\n")))) << s(placed);
    shot("walk-consignaudit-salesbytransaction");

    // the rest taken back: the placement settled, nothing held any more
    ASSERT_EQ(consignwindow("sales|salesconsign|salesreturn", "tfrmconsignsalesreturnfo"), back);
    ASSERT_FALSE(takeback({{"P0001", "2"}, {"P0002", "2"}}, "CR-0002").empty());
    EXPECT_EQ(value("select paidinfull from salesconsign where salesid='" + sc + "'"), "1");
    ASSERT_EQ(reportwindow("sales|salesconsign|repsalesconsigncustomer", "trepsalesconsignproductsdivcustfo"), bycustomer);
    printtopdf(bycustomer->btnprocess, Q("walk-consignaudit-salesbycustomer-settled"));
    EXPECT_EQ(rows(bycustomer->mainquery(), {"sumqty", "sumvalue"}), "");
}

// A clerk who may keep consignment purchases and payments, and edit and
// delete his own, but not another user's: the owner's purchase and payment
// each ask a supervisor when he opens or deletes them, and refused they
// stay as they were, nothing logged; his own purchase he edits and deletes
// without asking.
// Two boxes of batik taken in at 120 a box, one sent back. A clerk who
// may not print a return again prints it to a file (not marked printed),
// then on the shop's printer: its number,
// the cloth, one box and 120, and the return is marked printed. F6 again
// brings the supervisor's dialog for the reprint right and the return;
// Escape refuses it, no print box follows, nothing more is printed and the
// mark stays.
TEST_F(ConsignAuditWalk, AReturnPrintedOnceIsMarkedAndPrintedAgainOnlyWithASupervisor)
{
    start();
    if (HasFatalFailure())
        return;
    tfrmconsignfo *buy = purchasewindow();
    ASSERT_NE(buy, nullptr);
    const std::string cp = received(buy, "BOX", "2", "120");
    ASSERT_FALSE(cp.empty());
    const std::string cr = returned(cp, "1");
    ASSERT_FALSE(cr.empty());
    ASSERT_EQ(value("select printed from purchaseconsign where purchaseid='" + cr + "'"), "0");

    clerk = QStringLiteral("cpr") + QString::number(::getpid());
    const QString pw = QStringLiteral("print 2"), yes = QStringLiteral("True"), no = QStringLiteral("False");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw,
                           {{QStringLiteral("034014"), yes}, {QStringLiteral("034010"), yes},
                            {QStringLiteral("034012"), no}});
    ASSERT_TRUE(relogin(clerk, pw)) << s(messages.join(u'\n'));
    tfrmconsignfo *w = consignwindow("purchase|purchaseconsign|purchasereturn", "tfrmconsignpurchasereturnfo");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(s(w->module().header()->fieldByName(Q("purchaseid"))->asString()), cr);

    // to a file first: a file is no printer, the return stays unprinted
    const QString file = printtopdf(Q("walk-consign-return-file"), [&] { barkey(w, Qt::Key_F6); });
    EXPECT_TRUE(file.contains(Q(cr.c_str()))) << s(file);
    EXPECT_EQ(value("select printed from purchaseconsign where purchaseid='" + cr + "'"), "0");

    auto printer = std::make_shared<ztest::KeptPrinter>();
    struct Restore {
        std::shared_ptr<PrintSystem> before;
        ~Restore() { tuniversalprinter::setprintsystem(before); }
    } restore{tuniversalprinter::setprintsystem(printer)};
    seen.clear();
    script({[](QWidget &modal) {
        if (qobject_cast<tfrmreqauhorityfo *>(&modal)) { // not to be asked: left, the walk fails
            activate(&modal);
            modalkey(modal, Qt::Key_Escape);
            return true;
        }
        if (qstrcmp(modal.metaObject()->className(), "kelvo::TKelvoDialog") != 0)
            return false;
        bool chosen = false;
        EXPECT_TRUE(chooseaction(modal, "Printer", &chosen) && chosen);
        QTest::mouseClick(modal.findChild<QPushButton *>(Q("btnok")), Qt::LeftButton);
        return true;
    }}, 200);
    barkey(w, Qt::Key_F6);
    settle();
    activate(w);
    EXPECT_EQ(seen, QStringList{Q("kelvo::TKelvoDialog")});
    ASSERT_EQ(printer->jobs.size(), 1u) << s(messages.join(u'\n'));
    const QString sheet = appdir.filePath(Q("walk-consign-return-printer.pdf"));
    {
        QFile f(sheet);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(printer->jobs[0]);
    }
    const QString text = pdftext(sheet);
    std::cout << "---- printed return\n" << s(text) << "\n";
    for (const char *part : {"CONSIGNMENT PURCHASE RETURN", "Batik cloth"})
        EXPECT_TRUE(text.contains(Q(part))) << part << "\n" << s(text);
    EXPECT_TRUE(text.contains(Q(cr.c_str()))) << s(text);
    EXPECT_TRUE(text.contains(QRegularExpression(Q("BTK01\\s+Batik cloth\\s+1(\\.00)?\\s+BOX\\s+120(\\.00)?"))))
        << s(text);
    EXPECT_EQ(value("select printed from purchaseconsign where purchaseid='" + cr + "'"), "1");

    seen.clear();
    QString kind, reference;
    const auto leave = [&](QWidget &modal) {
        if (auto *d = qobject_cast<tfrmreqauhorityfo *>(&modal)) {
            kind = d->kind;
            reference = d->reference;
        } else if (qstrcmp(modal.metaObject()->className(), "kelvo::TKelvoDialog") != 0) {
            return false;
        }
        activate(&modal);
        modalkey(modal, Qt::Key_Escape);
        return true;
    };
    script({leave, leave}, 60);
    barkey(w, Qt::Key_F6);
    settle();
    QTest::qWait(2000); // the print box, had it come, would be taken by now
    settle();
    EXPECT_EQ(seen, QStringList{Q("tfrmreqauhorityfo")});
    EXPECT_EQ(s(kind), "034012");
    EXPECT_EQ(s(reference), cr);
    EXPECT_EQ(printer->jobs.size(), 1u);
    EXPECT_EQ(value("select printed from purchaseconsign where purchaseid='" + cr + "'"), "1");
}

TEST_F(ConsignAuditWalk, AClerkAsksBeforeTouchingAnotherUsersPurchaseOrPayment)
{
    start();
    if (HasFatalFailure())
        return;
    tfrmconsignfo *buy = purchasewindow();
    ASSERT_NE(buy, nullptr);
    const std::string cp = received(buy, nullptr, "10", "5000");
    ASSERT_FALSE(cp.empty());
    const std::string pp = paid(cp, "20000");
    ASSERT_FALSE(pp.empty());
    const std::string journal = value("select group_concat(concat(accountid,':',0e0+debit,':',0e0+credit) order by "
                                      "accountid) from journaltrans where jtid='" + pp + "'");
    ASSERT_FALSE(journal.empty());

    clerk = QStringLiteral("cgc") + QString::number(::getpid());
    const QString pw = QStringLiteral("goods 4"), yes = QStringLiteral("True"), no = QStringLiteral("False");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw,
                           {{QStringLiteral("033014"), yes}, {QStringLiteral("033002"), yes},
                            {QStringLiteral("033003"), yes}, {QStringLiteral("033004"), no},
                            {QStringLiteral("033005"), yes}, {QStringLiteral("033006"), no},
                            {QStringLiteral("033007"), yes}, {QStringLiteral("035014"), yes},
                            {QStringLiteral("035002"), yes}, {QStringLiteral("035003"), yes},
                            {QStringLiteral("035004"), no}, {QStringLiteral("035005"), yes},
                            {QStringLiteral("035006"), no}, {QStringLiteral("035007"), yes},
                            {QStringLiteral("002003"), no}});
    ASSERT_TRUE(relogin(clerk, pw)) << s(messages.join(u'\n'));
    ASSERT_EQ(s(frmoptionsfo->wmysql.UserName), s(clerk));

    tfrmconsignfo *w = purchasewindow();
    ASSERT_NE(w, nullptr);
    kit::DataSet *h = w->module().header();
    ASSERT_EQ(s(h->fieldByName(Q("purchaseid"))->asString()), cp);
    refusenextrequest();
    messages.clear();
    barkey(w, Qt::Key_F2);
    EXPECT_TRUE(asked) << "no request dialog for another user's purchase";
    EXPECT_FALSE(h->editing());
    refusenextrequest();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F5);
    EXPECT_TRUE(asked) << "no request dialog for deleting another user's purchase";
    EXPECT_EQ(stockrows(cp), "19/10/0/5000/" + cp);
    EXPECT_EQ(value("select count(*) from purchaseconsigndetail where purchaseid='" + cp + "'"), "1");
    EXPECT_EQ(logs(20), "");

    // his own: edited and deleted without asking
    const std::string mine = received(w, nullptr, "3", "5000");
    ASSERT_FALSE(mine.empty());
    EXPECT_EQ(value("select usercreate from purchaseconsign where purchaseid='" + mine + "'"), s(clerk));
    refusenextrequest();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    ASSERT_TRUE(typecell(w->wgrid, 0, "purchaseqty", Q("4")));
    barkey(w, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(stockrows(mine), "19/4/0/5000/" + mine);
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F5);
    EXPECT_FALSE(asked) << "asked for the clerk's own purchase";
    EXPECT_EQ(stockrows(mine), "");
    EXPECT_EQ(logs(20), "EDIT TRANSACTION => ID:" + mine + "; SUPPLIER:V0001; TOTAL:15,000 | DELETE TRANSACTION => ID:" +
                            mine + "; SUPPLIER:V0001; TOTAL:20,000");

    // the owner's payment: neither opened nor deleted
    tfrmconsignfo *pay = consignwindow("purchase|purchaseconsign|payablepayment", "tfrmpayablepaymentconsignfo");
    ASSERT_NE(pay, nullptr);
    kit::DataSet *ph = pay->module().header();
    ASSERT_EQ(s(ph->fieldByName(Q("purchaseid"))->asString()), pp);
    refusenextrequest();
    barkey(pay, Qt::Key_F2);
    EXPECT_TRUE(asked) << "no request dialog for another user's payment";
    EXPECT_FALSE(ph->editing());
    refusenextrequest();
    answer = QMessageBox::Yes;
    barkey(pay, Qt::Key_F5);
    EXPECT_TRUE(asked) << "no request dialog for deleting another user's payment";
    EXPECT_EQ(value("select count(*) from purchaseconsignpayments where purchaseid='" + pp + "'"), "1");
    EXPECT_EQ(value("select group_concat(concat(accountid,':',0e0+debit,':',0e0+credit) order by accountid) from "
                    "journaltrans where jtid='" + pp + "'"),
              journal);
    EXPECT_EQ(logs(22), "");
}

// Ten dollars of cloth received (five at two dollars) and paid in two
// currencies: the open balance each payment shows and keeps to is in that
// payment's own currency, what was paid before counted at its own rates;
// the rupiah part leaves the purchase open, the dollars that pay the rest
// (the dollar gone up to 12,400 rupiah meanwhile: the rate typed) settle
// it, counted as dollars; each posts its amount at its own rate.
TEST_F(ConsignAuditWalk, APurchaseInDollarsIsPaidInRupiahAndDollarsAtTheirRates)
{
    start();
    tfrmconsignfo *buy = purchasewindow();
    ASSERT_NE(buy, nullptr);
    const std::string cp = received(buy, nullptr, "5", "2", "USD");
    ASSERT_FALSE(cp.empty());
    // the company's currency, rupiah, at 15,500 to the dollar
    ASSERT_EQ(value("select concat_ws('/',0e0+ratedefault,0e0+rateused) from purchaseconsign where purchaseid='" +
                    cp + "'"),
              "15500/1");
    auto journal = [&](const std::string &id) {
        return value("select ifnull(group_concat(concat(0e0+debit,':',0e0+credit) order by debit separator ' '),'') "
                     "from journaltrans where jtid='" + id + "'");
    };
    // 10 dollars are 155,000 rupiah; 77,500 of them paid
    const std::string p1 = paid(cp, "77500");
    ASSERT_FALSE(p1.empty());
    EXPECT_EQ(balanceshown, "155,000");
    EXPECT_EQ(value("select concat_ws('/',currtrans,0e0+paymentvalue) from purchaseconsignpayments where purchaseid='" +
                    p1 + "'"),
              "IDR/77500");
    EXPECT_EQ(journal(p1), "0:77500 77500:0");
    EXPECT_EQ(value("select paidinfull from purchaseconsign where purchaseid='" + cp + "'"), "0");
    // the rest, five dollars, paid in dollars at 15,500 / 1.25: 62,000
    // rupiah posted
    const std::string p2 = paid(cp, "9", "USD", "1.25");
    ASSERT_FALSE(p2.empty());
    EXPECT_EQ(balanceshown, "5");
    EXPECT_EQ(value("select concat_ws('/',currtrans,0e0+paymentvalue,0e0+ratedefault,0e0+rateused) from "
                    "purchaseconsignpayments where purchaseid='" + p2 + "'"),
              "USD/5/15500/1.25");
    EXPECT_EQ(journal(p2), "0:62000 62000:0");
    EXPECT_EQ(value("select concat_ws('/',paidinfull,paidinfullref) from purchaseconsign where purchaseid='" + cp +
                    "'"),
              "1/" + p2);
}

} // namespace
