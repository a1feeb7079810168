// The reward-point redemption window on a company database, walked as a
// user would: a customer redeems 20 points for one piece and 50 in cash;
// the points are held to the balance, the quantity to the stock; the save
// shows in stock, journal and balance; printed to PDF in both languages.
#include "app/langtexts.h"
#include "dataentry/qvdbbuttons.h"
#include "finance/journalassert.h"
#include "ledger/stock/stockledger.h"
#include "kit/db/field.h"
#include "kit/db/saveguard.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "payroll/frmcustomerpoint.h"
#include "payroll/payrollforms.h"
#include "reporting/engine/kelvoreport.h"
#include "support/appfixture.h"
#include "support/screenshot.h"
#include "support/testpaths.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString L(const char *t) { return QString::fromLatin1(t); }

// Every figure checked below goes back to these few rows: one customer with 30 earned points, one
// product, one payment type, and the account that each of the three names for its postings.
class CustomerPointWindow : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        // Checks are off only while the rows go in, so a row may name a parent that is not there.
        // The same session turns them on again afterwards.
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into departement (id,name,division,isactive) values ('D1','Store','HO',1)");
        raw().exec("insert into customer (id,name,address,taxid,isactive,rewardacc) values "
                   "('C1','Ann','1 Main St','TX-1',1,'21.009')");
        raw().exec("insert into product (id,name,defunit,category,isactive,inventoryacc) values "
                   "('P1','Mug','PCS',0,1,'13.001')");
        raw().exec("insert into paymenttype (id,name,kind,paymentacc) values (50,'Cash',0,'11.001')");
        // The opening balance: 30 points in and none out, so redeeming 20 has to leave 10.
        raw().exec("insert into salespoint (transdate,salesid,customer,qtyin) values ('2026-01-02','S1','C1',30)");
        raw().exec("set foreign_key_checks=1");
        // The values must agree with the seeded rows: HO is the division of department D1, and 50
        // is the id of the payment type.
        setright("003002", "HO");
        setright("009002", "50");
    }
    QTemporaryDir dir;
};

TEST_F(CustomerPointWindow, TwentyPointsForOnePieceAndFiftyInCash)
{
    tfrmcustomerpointfo w;
    {
        // One purchase lot of five pieces. invvalue is the value of a single piece: redeeming one
        // credits the stock account with 100 further down, not with 100 / 5 = 20.
        tstockrow r;
        r.transid = L("PUR1");
        r.transdate = QDateTime(QDate(2026, 1, 1), QTime(8, 0));
        r.division = L("HO");
        r.departement = L("D1");
        r.productid = L("P1");
        r.supplier = L("SUP");
        r.reference = L("PUR1");
        r.datereference = lotdatereference(r.transdate);
        r.invin = 5;
        r.invvalue = 100;
        r.transtype = stockcode::purchase;
        // The lot is written through the window's own connection and transaction, and committed
        // before the window starts its first document on them.
        kit::SaveGuard g(*w.module().transaction());
        tstockledger(*w.module().connection()).write({r});
        g.commit();
    }
    w.resize(1000, 750);
    w.show();
    QApplication::processEvents();
    ASSERT_TRUE(w.run(tdocaction::create)) << s(messages.join(u'|'));
    EXPECT_EQ(s(w.wtransid->text()), "1");
    kit::SqlQuery *h = w.module().header();
    EXPECT_EQ(s(h->fieldByName(L("departement"))->asString()), "D1");
    // setValue only stores the customer. The test then calls the entry handler itself, and the
    // name and balance are checked after that.
    h->fieldByName(L("customerid"))->setValue(L("C1"));
    w.wcustomerid_ondataentered();
    EXPECT_EQ(s(w.wcustomername->text()), "Ann");
    EXPECT_EQ(s(w.wbalance->text()), s(payrollmoney(30)));
    // Points above the balance are cut down to it, not refused: 50 entered against 30 becomes 30.
    // Entering 20 afterwards leaves 30 - 20 = 10 as the current balance.
    h->fieldByName(L("pointvalue"))->enterValue(50.0);
    EXPECT_DOUBLE_EQ(h->fieldByName(L("pointvalue"))->asFloat(), 30);
    h->fieldByName(L("pointvalue"))->enterValue(20.0);
    EXPECT_EQ(s(w.wcurbalance->text()), s(payrollmoney(10)));
    h->fieldByName(L("paymentvalue"))->setValue(50.0);
    h->fieldByName(L("productid"))->setValue(L("P1"));
    w.wgroupid_ondataentered();
    EXPECT_EQ(s(w.wgroupname->text()), "Mug");
    // Emptied first, so that a message found after the next entry can only come from the quantity:
    // 7 is asked for, 5 are in stock, and the field ends at 5 with the user told.
    messages.clear();
    h->fieldByName(L("qty"))->enterValue(7.0);
    EXPECT_DOUBLE_EQ(h->fieldByName(L("qty"))->asFloat(), 5);
    EXPECT_FALSE(messages.isEmpty());
    h->fieldByName(L("qty"))->enterValue(1.0);
    ASSERT_TRUE(w.run(tdocaction::save)) << s(messages.join(u'|'));
    EXPECT_EQ(raw().value("select concat(transtype,'|',invout+0) from inventory where transid='CUSTPOINT-1'"), "12|1");
    // The reward account is debited with both parts of the redemption, 50 in cash plus 100 for the
    // piece, which makes 150. The three accounts are those of the customer, the product and the
    // payment type seeded above.
    EXPECT_EQ(raw().value("select group_concat(concat(accountid,':',debit+0,':',credit+0) order by accountid) from "
                          "journaltrans where jtid='CUSTPOINT-1'"),
              "11.001:0:50,13.001:0:100,21.009:150:0");
    EXPECT_TRUE(ztest::balancedentry(raw(), "CUSTPOINT-1"));
    EXPECT_EQ(raw().value("select sum(qtyin-qtyout) from salespoint where customer='C1'"), "10");
    // browsing the stored redemption: its own 20 count as available to it
    EXPECT_EQ(s(w.wbalance->text()), s(payrollmoney(30)));
    // The ledger already stands at 10, so the window adds the document's own 20 back to show 30,
    // and takes them off again for the current balance.
    EXPECT_EQ(s(w.wcurbalance->text()), s(payrollmoney(10)));
    QApplication::processEvents();
    ztest::screenshot(&w, QStringLiteral("frmcustomerpoint"));

    // The output hooks are shared outside this test, so the present set is kept and put back after
    // the loop. The replacements need no user: the dialog accepts at once and print goes straight
    // to the pages.
    const kelvo::KelvoOutputs saved = kelvo::kelvooutputs();
    kelvo::KelvoOutputs outputs = saved;
    outputs.dialog = [](kelvo::TKelvo &) { return true; };
    outputs.print = [](kelvo::TKelvo &r, kelvo::printdestinationty dest, bool) { return r.printpages(dest, false); };
    kelvo::setkelvooutputs(outputs);
    for (const char *lang : {"-EN.kvo", "-ID.kvo"}) {
        SCOPED_TRACE(lang);
        kelvo::TKelvo *report = w.report();
        ASSERT_NE(report, nullptr);
        const QString name = zomreltest::sourcePath("/data/transaction/CustomerPoint") + L(lang);
        ASSERT_TRUE(QFile::exists(name));
        report->setreportfilename(name);
        report->PrintDestination = kelvo::pd_PDF;
        report->OutputFileName = dir.filePath(L("CustomerPoint") + L(lang) + ".pdf");
        w.printdocument(report);
        // QFileInfo gives size 0 for a file that does not exist, so this check also covers a PDF
        // that was never written.
        EXPECT_GT(QFileInfo(report->OutputFileName).size(), 500) << s(messages.join(u'|'));
    }
    kelvo::setkelvooutputs(saved);

    // no customer, and an unknown one, are told; nothing saved
    ASSERT_TRUE(w.run(tdocaction::create));
    messages.clear();
    EXPECT_FALSE(w.run(tdocaction::save));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(s(messages.last()), s(getstr(L("str_customer")) + u' ' + getstr(L("str_notblank"))));
    h->fieldByName(L("customerid"))->setValue(L("NOBODY"));
    w.wcustomerid_ondataentered();
    EXPECT_EQ(s(messages.last()), "NOBODY" + s(getstr(L("str_notfound"))));
    // Cancelling drops the unsaved document and leaves the window on the stored redemption, which
    // is the one the remove below deletes.
    ASSERT_TRUE(w.run(tdocaction::cancel));
    EXPECT_EQ(raw().value("select count(*) from customerpoint"), "1");

    // the delete gives the points back
    ASSERT_TRUE(w.run(tdocaction::remove)) << s(messages.join(u'|'));
    EXPECT_EQ(raw().value("select sum(qtyin-qtyout) from salespoint where customer='C1'"), "30");
    EXPECT_EQ(raw().value("select count(*) from inventory where transid='CUSTPOINT-1'"), "0");
}

} // namespace
