// The consignment windows as rows: each is registered and in the menu,
// its texts, rights and templates exist, and it opens on a company
// database, lists its documents and runs a document through its bar.
#include "app/main.h"
#include "app/mainmenu.h"
#include "consignment/consignforms.h"
#include "reports/reportframe.h"
#include "consignment/frmconsign.h"
#include "dataentry/frmreqauhority.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbgrid.h"
#include "support/appfixture.h"
#include "support/screenshot.h"
#include "support/testpaths.h"
#include "sales/engine/salesdocmodule.h"
#include "sales/engine/salestransmodes.h"
#include "kit/widgets/dbeditors.h"
#include "inventory/engine/stockledger.h"
#include "kit/db/saveguard.h"

#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString L(const char *t) { return QString::fromLatin1(t); }

std::set<std::string> langkeys(const char *file)
{
    std::set<std::string> keys;
    QFile f(zomreltest::sourcePath((std::string("/app/lang/") + file).c_str()));
    if (!f.open(QIODevice::ReadOnly))
        return keys;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            keys.insert(s(line.left(eq).trimmed()));
    }
    return keys;
}

TEST(ConsignRows, EveryWindowIsRegisteredInTheMenuWithItsTextsAndTemplates)
{
    registerconsignmentforms();
    const std::set<std::string> en = langkeys("english-standard.txt"), id = langkeys("Indonesia.txt");
    for (const tconsignwindow *w : consignwindows()) {
        const tdocmode &m = *w->mode;
        SCOPED_TRACE(m.classname);
        EXPECT_TRUE(tmainfo::hasform(L(m.classname)));
        bool inmenu = false;
        for (const tmenuentry &e : mainmenuentries())
            inmenu = inmenu || e.windowclass == QLatin1String(m.classname);
        EXPECT_TRUE(inmenu);
        std::vector<const char *> keys{m.captionkey};
        for (const tconsignfield &f : w->header)
            keys.push_back(f.labelkey);
        for (const tdoclinecolumn &c : w->lines)
            keys.push_back(c.titlekey);
        for (const char *k : keys) {
            EXPECT_TRUE(en.count(k)) << k;
            EXPECT_TRUE(id.count(k)) << k;
        }
        const QString name = QString::fromLatin1(m.reporttemplate).section(u'/', 1);
        for (const char *lang : {"-EN.kvo", "-ID.kvo"})
            EXPECT_TRUE(QFile::exists(zomreltest::sourcePath("/data/transaction/") + name + QLatin1String(lang)))
                << s(name) << lang;
    }
}

class ConsignWindows : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        options->readunits();
        if (options->wconfirmsave)
            options->wconfirmsave->setChecked(false);
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into supplier (id,name,suppliergroup,isactive,payableacc,downpaymentacc,rewardacc,"
                   "purchasediscacc,gainlosspayableacc,termofpayment,activeuntil) values ('S1','Consignor',"
                   "'GENERAL',1,'21.001','14.002','42.003','42.002','42.004','','2099-01-01')");
        raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,costprice,salesprice1,"
                   "inventoryacc,cogsacc,salesacc,consignrevenueacc) values ('P1','','Batik','PCS','PCS',1,0,5,8,"
                   "'13.001','51.001','41.001','41.001')");
        raw().exec("insert into customer (id,name,isactive,creditlimit,creditlimittype,taxable,termofpayment,"
                   "pricelevel,receivableacc,salesdiscacc,downpaymentacc,rewardacc) values "
                   "('C1','Walk in',1,1000000000,0,1,'',1,'12.001','41.004','21.003','52.001')");
        raw().exec("update division set frmpurchaseid='CP%d',purchaseidno=0,frmpurchasereturnid='CR%d',"
                   "purchasereturnidno=0,frmpurchasepaymentid='PP%d',purchasepaymentidno=0 where id='HO'");
        raw().exec("set foreign_key_checks=1");
        for (const char *r : {"033013", "034013", "035013"})
            setright(r, "True");
        registerconsignmentforms();
    }
};

TEST_F(ConsignWindows, EachWindowOpensListsAndClosesAndThePurchaseSavesThroughItsBar)
{
    for (const tconsignwindow *w : consignwindows()) {
        SCOPED_TRACE(w->mode->classname);
        auto win = std::make_unique<tfrmconsignfo>(*w);
        win->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
        win->resize(1100, 700);
        EXPECT_EQ(s(win->objectName()), w->mode->objectname);
        EXPECT_TRUE(win->module().header()->active());
        EXPECT_EQ(win->wgrid != nullptr, !w->lines.empty());
        if (w->mode != &consignpurchasemode)
            continue;
        auto &m = win->modulekind<tconsignpurchasemodule>();
        win->wbuttonsdetail->donew();
        ASSERT_TRUE(m.sqlpurchase->editing());
        m.sqlpurchase->fieldByName(L("division"))->enterText(L("HO"));
        EXPECT_FALSE(m.transid().isEmpty());
        m.sqlpurchase->fieldByName(L("supplierid"))->enterText(L("S1"));
        EXPECT_EQ(s(win->wsuppliername->text()), "Consignor");
        m.sqlpurchasedetail->append();
        m.sqlpurchasedetail->fieldByName(L("productid"))->enterText(L("P1"));
        m.sqlpurchasedetail->fieldByName(L("purchaseqty"))->enterText(L("4"));
        EXPECT_DOUBLE_EQ(m.sqlpurchasedetail->fieldByName(L("netamount"))->asFloat(), 20);
        win->wbuttonsdetail->dosave();
        EXPECT_TRUE(win->lastsaveok()) << s(m.result().key()) << " " << s(messages.join(L("|")));
        EXPECT_EQ(raw().value("select concat_ws('/',transtype,invin,invvalue) from inventory"), "19/4/5");
    }
}

// As a new user would: receive on consignment, sell some, return the rest
// and pay, typing into the windows; the pictures go to ZOMREL_SCREENSHOTS.
TEST_F(ConsignWindows, ReceiveSellReturnAndPayThroughTheWindows)
{
    auto type = [](QWidget *editor, const char *text) {
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier); // over what the box shows
        QTest::keyClicks(editor, L(text));
        QTest::keyClick(editor, Qt::Key_Return);
    };
    const tconsignwindow *rows[3] = {consignwindows()[0], consignwindows()[1], consignwindows()[2]};
    // receive 10 at 5
    {
        tfrmconsignfo win(*rows[0]);
        win.resize(1100, 700);
        win.show();
        auto &m = win.modulekind<tconsignpurchasemodule>();
        win.wbuttonsdetail->donew();
        m.sqlpurchase->fieldByName(L("division"))->enterText(L("HO"));
        type(win.editor("wsupplierid"), "S1");
        EXPECT_EQ(s(win.wsuppliername->text()), "Consignor");
        m.sqlpurchasedetail->append();
        m.sqlpurchasedetail->fieldByName(L("productid"))->enterText(L("P1"));
        m.sqlpurchasedetail->fieldByName(L("purchaseqty"))->enterText(L("10"));
        win.showtotals();
        ztest::screenshot(&win, L("consign-1-purchase-entered"));
        win.wbuttonsdetail->dosave();
        ASSERT_TRUE(win.lastsaveok()) << s(messages.join(L("|")));
        ztest::screenshot(&win, L("consign-2-purchase-saved"));
    }
    EXPECT_EQ(raw().value("select concat_ws('/',transid,transtype,invin,invvalue) from inventory"), "CP1/19/10/5");
    // sell 6 at 8, cash
    {
        tsalescontext c;
        static_cast<tdoccontext &>(c) = tdocframefo::doccontext(true);
        c.defcurrency = L("IDR");
        c.setvariable = [](const QString &, const QVariant &) {};
        tsalesdocmodule m(*salestransmode(1, false), &options->wmysql, options->wtrans, c);
        m.openlists();
        m.openlist();
        m.newdocument();
        m.choosedivision(L("HO"));
        m.sqlsales->fieldByName(L("salesid"))->setAsString(L("INV1"));
        m.sqlsales->fieldByName(L("customerid"))->setAsString(L("C1"));
        m.entercustomer();
        m.newline();
        QString code = L("P1");
        m.checkproduct(code);
        m.enterproduct(code);
        m.enterqty(6, true);
        m.postline();
        kit::DataSet *p = m.sqlpaymentdetail;
        p->append();
        for (const auto &[f, v] : std::vector<std::pair<const char *, QVariant>>{
                 {"paymenttype", 1}, {"debit", 48}, {"accepted", 1}, {"kind", 0}, {"discountvalue", 0},
                 {"expensevalue", 0}, {"discountpercent", 0}, {"expensepercent", 0}, {"refpayment", QString()},
                 {"currtrans", L("IDR")}, {"ratedefault", 1}, {"rateused", 1}, {"duedate", QDate::currentDate()},
                 {"usercreate", L("tester")}})
            p->fieldByName(L(f))->setValue(v);
        p->post();
        m.getsummary();
        ASSERT_TRUE(m.save()) << s(m.message()) << " " << s(m.error());
    }
    // return the 4 left
    {
        tfrmconsignfo win(*rows[1]);
        win.resize(1100, 700);
        win.show();
        auto &m = win.modulekind<tconsignreturnmodule>();
        win.wbuttonsdetail->donew();
        m.sqlpurchase->fieldByName(L("division"))->enterText(L("HO"));
        type(win.editor("wsupplierid"), "S1");
        type(win.editor("wpurchaseidref"), "CP1");
        ASSERT_EQ(m.sqlpurchasedetail->recordCount(), 1) << s(messages.join(L("|")));
        EXPECT_DOUBLE_EQ(m.sqlpurchasedetail->fieldByName(L("returnqty"))->asFloat(), 4);
        EXPECT_EQ(s(win.winvoicebalance->text()), "50");
        ztest::screenshot(&win, L("consign-3-return-entered"));
        win.wbuttonsdetail->dosave();
        ASSERT_TRUE(win.lastsaveok()) << s(messages.join(L("|")));
        win.showbalance();
        EXPECT_EQ(s(win.winvoicebalance->text()), "30");
        ztest::screenshot(&win, L("consign-4-return-saved"));
    }
    // pay the 30
    {
        tfrmconsignfo win(*rows[2]);
        win.resize(1100, 700);
        win.show();
        auto &m = win.modulekind<tconsignpaymentmodule>();
        win.wbuttonsdetail->donew();
        m.sqlPayablePayment->fieldByName(L("division"))->enterText(L("HO"));
        type(win.editor("wsupplierid"), "S1");
        type(win.editor("wpurchaseidref"), "CP1");
        EXPECT_EQ(s(win.winvoicebalance->text()), "30");
        m.sqlPayablePayment->fieldByName(L("paymenttype"))->enterText(L("1"));
        type(win.editor("wpayment"), "35");
        EXPECT_DOUBLE_EQ(m.sqlPayablePayment->fieldByName(L("paymentvalue"))->asFloat(), 30);
        ztest::screenshot(&win, L("consign-5-payment-entered"));
        win.wbuttonsdetail->dosave();
        ASSERT_TRUE(win.lastsaveok()) << s(messages.join(L("|")));
        ztest::screenshot(&win, L("consign-6-payment-saved"));
    }
    // the purchase shows its mark
    {
        tfrmconsignfo win(*rows[0]);
        win.resize(1100, 700);
        win.show();
        ASSERT_TRUE(win.opendocument(L("CP1")));
        EXPECT_TRUE(static_cast<QCheckBox *>(win.editor("wpaidinfull"))->isChecked());
        ztest::screenshot(&win, L("consign-7-purchase-paid"));
    }
    EXPECT_EQ(raw().value("select sum(invin-invout) from inventory where productid='P1'"), "0");
    EXPECT_EQ(raw().value("select concat_ws('/',paidinfull,paidinfullref) from purchaseconsign where "
                          "purchaseid='CP1'"),
              "1/PP1");
    EXPECT_EQ(raw().value("select group_concat(concat(accountid,':',debit,':',credit) order by accountid) from "
                          "journaltrans where jtid='PP1'"),
              "11.001:0:30,21.001:30:0");
    // the purchase report: what was sold refreshed from the stock first
    raw().exec("update purchaseconsigndetail set salesqty=0");
    options->frmoptionsfo_onloaded();
    for (const treportdef *d : consignreportdefs()) {
        if (QLatin1String(d->classname) != QLatin1String("treppurchconsignproductsdivsupfo"))
            continue;
        std::unique_ptr<treportframefo> rep(d->create(*d));
        rep->wcurrency->setCurrentIndex(rep->wcurrency->findData(L("IDR")));
        for (const char *n : {"wunsold", "wsold"})
            if (auto *b = rep->findChild<QCheckBox *>(L(n)))
                b->setChecked(true);
        rep->btnprocess_onexecute(false);
        ASSERT_EQ(rep->masterquery()->recordCount(), 1);
        EXPECT_EQ(s(rep->masterquery()->fieldByName(L("totpurchase"))->asString() + u'/' +
                    rep->masterquery()->fieldByName(L("totpayment"))->asString()),
                  "30/30");
        kit::DataSet *lines = rep->maindataset();
        ASSERT_EQ(lines->recordCount(), 1);
        EXPECT_EQ(s(lines->fieldByName(L("purchase"))->asString() + u'/' +
                    lines->fieldByName(L("purchasereturn"))->asString() + u'/' +
                    lines->fieldByName(L("sales"))->asString()),
                  "10/4/6");
    }
    EXPECT_EQ(raw().value("select salesqty from purchaseconsigndetail where purchaseid='CP1'"), "6");
}

// As a new user would: place goods at a customer, sell part of them at the
// consignment-sold input, take the rest back and see it settled.
TEST_F(ConsignWindows, PlaceSellPartAndTakeTheRestBackThroughTheWindows)
{
    options->frmoptionsfo_onloaded(); // the product statement the reports read
    raw().exec("update division set frmsalesid='SC%d',salesidno=0,frmsalesreturnid='SR%d',salesreturnidno=0 where "
               "id='HO'");
    for (const char *r : {"053018", "054013", "053022"})
        setright(r, "True");
    {
        tstockrow r;
        r.transid = L("PUR1");
        r.transdate = QDateTime::currentDateTime().addDays(-1);
        r.division = L("HO");
        r.departement = L("WH");
        r.productid = L("P1");
        r.invin = 20;
        r.invvalue = 5;
        r.reference = L("PUR1");
        r.datereference = lotdatereference(r.transdate);
        r.transtype = stockcode::purchase;
        kit::SaveGuard g(*options->wtrans);
        tstockledger(options->wmysql).write({r});
        g.commit();
    }
    auto type = [](QWidget *editor, const char *text) {
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, L(text));
        QTest::keyClick(editor, Qt::Key_Return);
    };
    const tconsignwindow *sale = nullptr, *back = nullptr;
    for (const tconsignwindow *w : consignwindows()) {
        if (w->mode == &consignsalesmode)
            sale = w;
        if (w->mode == &consignsalesreturnmode)
            back = w;
    }
    ASSERT_TRUE(sale && back);
    // 10 placed at the customer's price 8
    {
        tfrmconsignfo win(*sale);
        win.resize(1100, 700);
        win.show();
        auto &m = win.modulekind<tconsignsalesmodule>();
        win.wbuttonsdetail->donew();
        m.sqlsales->fieldByName(L("division"))->enterText(L("HO"));
        EXPECT_EQ(s(m.transid()), "SC1");
        type(win.editor("wcustomerid"), "C1");
        EXPECT_EQ(s(win.wsuppliername->text()), "Walk in");
        m.sqlsalesdetail->append();
        m.sqlsalesdetail->fieldByName(L("productid"))->enterText(L("P1"));
        m.sqlsalesdetail->fieldByName(L("salesconsignqty"))->enterText(L("10"));
        EXPECT_DOUBLE_EQ(m.sqlsalesdetail->fieldByName(L("grossamount"))->asFloat(), 80);
        win.showtotals();
        ztest::screenshot(&win, L("consignsales-1-placed"));
        win.wbuttonsdetail->dosave();
        ASSERT_TRUE(win.lastsaveok()) << s(m.result().key()) << " " << s(messages.join(L("|")));
    }
    EXPECT_EQ(raw().value("select count(*) from inventory"), "1");
    // 6 sold at the consignment-sold input
    {
        tsalescontext c;
        static_cast<tdoccontext &>(c) = tdocframefo::doccontext(true);
        c.defcurrency = L("IDR");
        c.setvariable = [](const QString &, const QVariant &) {};
        tsalesdocmodule m(*salestransmode(1, true), &options->wmysql, options->wtrans, c);
        m.openlists();
        m.openlist();
        m.newdocument();
        m.choosedivision(L("HO"));
        m.sqlsales->fieldByName(L("salesid"))->setAsString(L("INV1"));
        m.sqlsales->fieldByName(L("customerid"))->setAsString(L("C1"));
        m.entercustomer();
        m.sqlsales->fieldByName(L("orderid"))->setAsString(L("SC1"));
        ASSERT_EQ(m.takeoverconsignment(true), ttakeoverstatus::done);
        m.sqlsalesdetail->first();
        m.sqlsalesdetail->edit();
        m.enterqty(6, true);
        ASSERT_TRUE(m.postline());
        m.getsummary();
        ASSERT_TRUE(m.save()) << s(m.message()) << " " << s(m.error());
    }
    EXPECT_EQ(raw().value("select sum(invin-invout) from inventory"), "14");
    // what the customer still holds, as the report by customer shows it
    auto held = [this](const char *shot) {
        const treportdef *d = consignreportdefs()[1];
        auto rep = std::make_unique<treportframefo>(*d);
        rep->resize(1100, 700);
        rep->wcurrency->setCurrentIndex(rep->wcurrency->findData(L("IDR")));
        rep->btnprocess_onexecute(false);
        if (shot)
            ztest::screenshot(rep.get(), L(shot));
        kit::DataSet *m = rep->maindataset();
        QStringList rows;
        for (m->first(); !m->eof(); m->next())
            rows << m->fieldByName(L("productid"))->asString() + u':' + m->fieldByName(L("sumqty"))->asString();
        return s(rows.join(u','));
    };
    EXPECT_EQ(held("consignsales-report-before"), "P1:4");
    // the 4 left taken back: the consignment and its documents settled
    {
        tfrmconsignfo win(*back);
        win.resize(1100, 700);
        win.show();
        auto &m = win.modulekind<tconsignsalesreturnmodule>();
        win.wbuttonsdetail->donew();
        m.sqlsales->fieldByName(L("division"))->enterText(L("HO"));
        type(win.editor("wcustomerid"), "C1");
        type(win.editor("wsalesidref"), "SC1");
        ASSERT_EQ(m.sqlsalesdetail->recordCount(), 1);
        EXPECT_DOUBLE_EQ(m.sqlsalesdetail->fieldByName(L("returnqty"))->asFloat(), 4);
        EXPECT_EQ(s(win.winvoicebalance->text()), "32");
        win.showtotals();
        ztest::screenshot(&win, L("consignsales-2-return-entered"));
        win.wbuttonsdetail->dosave();
        ASSERT_TRUE(win.lastsaveok()) << s(m.result().key()) << " " << s(messages.join(L("|")));
        ztest::screenshot(&win, L("consignsales-3-return-saved"));
        EXPECT_TRUE(qobject_cast<QCheckBox *>(win.editor("wpaidinfull"))->isChecked());
    }
    EXPECT_EQ(raw().value("select group_concat(concat(salesid,':',paidinfull) order by salesid) from salesconsign"),
              "INV1:1,SC1:1,SR1:1");
    EXPECT_EQ(raw().value("select sum(invin-invout) from inventory"), "14");
    EXPECT_EQ(held(nullptr), "");
    // the sales report by transaction lists the sale with its lines
    {
        const treportdef *d = consignreportdefs()[2];
        treportframefo rep(*d);
        rep.wcurrency->setCurrentIndex(rep.wcurrency->findData(L("IDR")));
        rep.btnprocess_onexecute(false);
        ASSERT_TRUE(rep.masterquery() && rep.masterquery()->active());
        EXPECT_EQ(rep.masterquery()->recordCount(), 0); // open ones only at first
        for (const char *n : {"wunsold", "wsold"})
            if (auto *b = rep.findChild<QCheckBox *>(L(n)))
                b->setChecked(true);
        rep.btnprocess_onexecute(false);
        ASSERT_EQ(rep.masterquery()->recordCount(), 1);
        EXPECT_EQ(s(rep.masterquery()->fieldByName(L("salesid"))->asString()), "SC1");
        kit::DataSet *lines = rep.maindataset();
        ASSERT_EQ(lines->recordCount(), 1);
        EXPECT_EQ(s(lines->fieldByName(L("salesconsign"))->asString() + u'/' +
                    lines->fieldByName(L("salesreturn"))->asString() + u'/' + lines->fieldByName(L("sales"))->asString()),
                  "10/4/6");
    }
}

} // namespace
