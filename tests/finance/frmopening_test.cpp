// The opening-balance windows over their modules: opening stock entered
// with a drawn number and saved through the window's own buttons, and the
// twin windows built for their sides.
#include "finance/frmopening.h"
#include "journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbgrid.h"
#include "support/appfixture.h"
#include "support/screenshot.h"
#include "support/testpaths.h"
#include "app/langtexts.h"
#include "reporting/engine/kelvoreport.h"

#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QTest>
#include <QTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

// The fixture adds nothing to the base; each test inserts the products and parties it needs.
class OpeningWindows : public ztest::MasterDbTest {};

TEST_F(OpeningWindows, OpeningStockIsNumberedEnteredAndSavedThroughTheWindowsButtons)
{
    setright("020010", "True");
    // The last number used is 6 and the pattern pads to four digits, so the next document drawn is
    // OS-0007.
    raw().exec("update division set frminventoryid='OS-%0:4.4d', inventoryidno=6 where id='HO'");
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,costprice,supplier,"
               "inventoryacc,cogsacc) values ('P1','','Tea','PCS','PCS',1,0,4,'','13.001','51.001')");
    raw().exec("set foreign_key_checks=1");
    tfrminventorybalancefo w;
    w.resize(1000, 600);
    EXPECT_TRUE(w.btncreate->isEnabled());
    EXPECT_FALSE(w.btnsave->isEnabled());
    w.btncreate->click();
    EXPECT_EQ(s(w.wtransid->text()), "OS-0007");
    EXPECT_TRUE(w.btnsave->isEnabled());
    // Deleting needs a stored document: the button stays off while the entry is new and comes on
    // after the save below, when saving in turn goes off.
    EXPECT_FALSE(w.btndelete->isEnabled());
    // Ten units at 5 make the total of 50 checked below. The price is the row's own; the product's
    // cost price of 4 would give 40.
    ASSERT_TRUE(w.module().addrow(QStringLiteral("P1"), 10, 5, QStringLiteral("S1")));
    // The refused save must leave the entry as it was, because the same row is saved by the second
    // click once the account is filled in.
    w.btnsave->click(); // no contra account yet
    EXPECT_TRUE(messages.join(u'|').contains(QStringLiteral("contra"))) << s(messages.join(u'|'));
    w.waccountid->setText(QStringLiteral("31.001"));
    w.btnsave->click();
    // Count and quantity are read together: one row, ten units in.
    EXPECT_EQ(raw().value("select concat(count(*),':',sum(invin)) from inventory where transid='OS-0007'"), "1:10");
    EXPECT_TRUE(ztest::balancedentry(raw(), "OS-0007"));
    EXPECT_TRUE(w.btndelete->isEnabled());
    EXPECT_FALSE(w.btnsave->isEnabled());
    EXPECT_EQ(s(w.wtotal->text()), "50.0"); // in the money format of the amounts
    ztest::screenshot(&w, QStringLiteral("frminventorybalance"));
    w.btndelete->click();
    // The whole table can be counted because this document's row was the only one in it.
    EXPECT_EQ(raw().value("select count(*) from inventory"), "0");
    EXPECT_TRUE(w.wtransid->text().isEmpty());
}

TEST_F(OpeningWindows, SynchronFillsTheRowsAndTheTotalsFollowEveryRowAfterIt)
{
    raw().exec("set foreign_key_checks=0");
    // P1 and P2 are active with category 0 and must be taken; P3 has category 1 and P4 is
    // inactive, so both must be left out.
    raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,costprice,supplier,"
               "inventoryacc,cogsacc) values ('P1','','Tea','PCS','PCS',1,0,4,'','13.001','51.001'),"
               "('P2','','Rice','KG','KG',1,0,9,'','13.001','51.001'),"
               "('P3','','Delivery','X','X',1,1,0,'','13.001','51.001'),"
               "('P4','','Old stock','PCS','PCS',0,0,0,'','13.001','51.001')");
    raw().exec("set foreign_key_checks=1");
    // The expected count is asked of the database instead of being written as 2, so products
    // already there do not upset the test.
    const std::string stocked = raw().value("select count(*) from product where isactive=1 and category=0");
    tfrminventorybalancefo w;
    w.resize(1000, 600);
    w.btncreate->click();
    w.btnsynchron->click();
    ASSERT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    EXPECT_EQ(s(w.wamtitem->text()), stocked);
    // Each row filled in has a quantity of 1, so the quantity total equals the number of rows,
    // shown with one decimal.
    EXPECT_EQ(s(w.wamtqty->text()), stocked + ".0");
    EXPECT_EQ(s(w.wtotal->text()), "0.0"); // the new rows' cost: 0
    // a row posted by itself is summed at once
    ASSERT_TRUE(w.module().addrow(QStringLiteral("P1"), 4, 2.5));
    // P1 is listed already, yet the added row counts as one more. Its 4 units at 2.5 bring the
    // total from 0 to 10.
    EXPECT_EQ(s(w.wamtitem->text()), std::to_string(std::stoi(stocked) + 1));
    EXPECT_EQ(s(w.wtotal->text()), "10.0");
}

TEST_F(OpeningWindows, TheTwinsAreBuiltForTheirSides)
{
    tfrmcustomerbalancefo c;
    tfrmsupplierbalancefo p;
    EXPECT_EQ(s(c.objectName()), "frmcustomerbalancefo");
    EXPECT_EQ(s(p.objectName()), "frmsupplierbalancefo");
    // Both windows have a grid of the same name, so the field of its first column tells which side
    // each was built for.
    EXPECT_EQ(c.wgrid->column(0).field, QStringLiteral("customerid"));
    EXPECT_EQ(p.wgrid->column(0).field, QStringLiteral("supplierid"));
    EXPECT_EQ(s(p.wgroup->objectName()), "wsuppliergroup");
    EXPECT_EQ(s(p.wgroup->currentData().toString()), "GENERAL"); // the payables start on the first group
    EXPECT_TRUE(c.wgroup->currentData().toString().isEmpty());   // the receivables on none
    c.resize(1000, 600);
    ztest::screenshot(&c, QStringLiteral("frmcustomerbalance"));
}

// Each opening printout ends with the batch's total, in both languages: the
// stock's value (10 at 5 and 3 at 2.5), the receivables' and the payables'
// balances (100 and 250.5).
TEST_F(OpeningWindows, EachOpeningPrintoutEndsWithTheBatchsTotal)
{
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,costprice,supplier,"
               "inventoryacc,cogsacc) values ('P1','','Tea','PCS','PCS',1,0,4,'','13.001','51.001'),"
               "('P2','','Rice','KG','KG',1,0,9,'','13.001','51.001')");
    // With "insert ignore" a customer whose key is already there is kept and the statement does
    // not fail.
    raw().exec("insert ignore into customer (id,name,customergroup,isactive) values ('C1','First','',1),"
               "('C2','Second','',1)");
    raw().exec("insert ignore into supplier (id,name,suppliergroup,isactive) values ('S1','First','GENERAL',1),"
               "('S2','Second','GENERAL',1)");
    raw().exec("set foreign_key_checks=1");
    QTemporaryDir dir;
    const kelvo::KelvoOutputs saved = kelvo::kelvooutputs();
    kelvo::KelvoOutputs outputs = saved;
    // The dialog is answered yes without being shown and the pages go straight to the report's
    // destination. These outputs are shared by the whole program and are put back at the end of
    // the test.
    outputs.dialog = [](kelvo::TKelvo &) { return true; };
    outputs.print = [](kelvo::TKelvo &r, kelvo::printdestinationty dest, bool) { return r.printpages(dest, false); };
    kelvo::setkelvooutputs(outputs);
    // Prints the report in each language, reads the total back from the PDF's text and joins the
    // two with a bar, English first. The caller's window must still hold its batch, as the report
    // is run from it.
    auto printedtotal = [&dir](kelvo::TKelvo *report, const char *file) {
        QStringList totals;
        for (const char *lang : {"-EN.kvo", "-ID.kvo"}) {
            report->setreportfilename(zomreltest::sourcePath("/data/") + QString::fromLatin1(file) +
                                      QString::fromLatin1(lang));
            report->PrintDestination = kelvo::pd_PDF;
            report->OutputFileName = dir.filePath(QStringLiteral("opening.pdf"));
            report->executereport(true);
            QProcess text;
            // The layout option keeps a label and its amount on one line, as the pattern below
            // needs, and the final dash sends the text to standard output. The pdftotext program
            // has to be installed.
            text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), report->OutputFileName,
                                                      QStringLiteral("-")});
            // One PDF name serves both languages, so the reading must end before the next pass
            // prints over it.
            EXPECT_TRUE(text.waitForFinished(30000));
            // With the multiline option the anchors hold for each line, so only a line made of
            // "Total" and one number matches, not a heading or sentence with that word in it.
            static const QRegularExpression total(QStringLiteral("^\\s*Total\\s+([-\\d.,]+)\\s*$"),
                                                  QRegularExpression::MultilineOption);
            const QString printed = QString::fromUtf8(text.readAllStandardOutput());
            const auto m = total.match(printed);
            // Without a match the whole printed text takes the total's place, so the failed
            // comparison shows what was printed.
            totals << (m.hasMatch() ? m.captured(1) : QStringLiteral("none in: ") + printed);
        }
        return totals.join(u'|').toStdString();
    };
    {
        tfrminventorybalancefo w;
        w.btncreate->click();
        ASSERT_TRUE(w.module().addrow(QStringLiteral("P1"), 10, 5));
        ASSERT_TRUE(w.module().addrow(QStringLiteral("P2"), 3, 2.5));
        // 10 × 5 + 3 × 2.5 = 57.5, the same in both languages.
        EXPECT_EQ(printedtotal(w.TKelvo1, "report/inventorybalance"), "57.50|57.50");
    }
    // the balance's number is asked: typed into the dialog and taken by Return
    auto typenumber = [](const char *number) {
        // This must be queued before the click on the create button: the click does not return
        // while the modal dialog is open, and the dialog's own event loop is what runs the timer.
        QTimer::singleShot(0, [number] {
            // An ASSERT can stand here because the lambda returns nothing; it leaves the lambda
            // only, not the test.
            auto *d = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            QTest::keyClicks(d->findChild<QLineEdit *>(), QString::fromLatin1(number));
            QTest::keyClick(d->findChild<QLineEdit *>(), Qt::Key_Return);
        });
    };
    {
        tfrmcustomerbalancefo w;
        typenumber("OB-1");
        w.btncreate->click();
        ASSERT_TRUE(w.module().addrow(QStringLiteral("C1"), QStringLiteral("INV1"), 100)) << s(messages.join(u'|'));
        ASSERT_TRUE(w.module().addrow(QStringLiteral("C2"), QStringLiteral("INV2"), 250.5)) << s(messages.join(u'|'));
        // 100 + 250.5 = 350.5; the supplier side below uses the same amounts and must print the
        // same total.
        EXPECT_EQ(printedtotal(w.TKelvo1, "report/CustomerBeginningBalance"), "350.50|350.50");
    }
    {
        tfrmsupplierbalancefo w;
        typenumber("OB-2");
        w.btncreate->click();
        ASSERT_TRUE(w.module().addrow(QStringLiteral("S1"), QStringLiteral("PINV1"), 100)) << s(messages.join(u'|'));
        ASSERT_TRUE(w.module().addrow(QStringLiteral("S2"), QStringLiteral("PINV2"), 250.5)) << s(messages.join(u'|'));
        EXPECT_EQ(printedtotal(w.TKelvo1, "report/SupplierBeginningBalance"), "350.50|350.50");
    }
    kelvo::setkelvooutputs(saved);
}

} // namespace
