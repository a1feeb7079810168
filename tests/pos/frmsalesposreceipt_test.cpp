// The cashier's receipt: a sale rung up and paid is saved and its receipt
// goes to a receipt printer on a pseudo-terminal byte for byte (the
// printer's reset and its PC 437 table, the lines with the template's and
// the data's characters in that table, the cut, the drawer kick), marked printed,
// and a new sale follows; printed again into a PDF with what was tendered
// and the change.
#include "app/main.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/statfile.h"
#include "pos/frmoptionspos.h"
#include "pos/frmsalespos.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/engine/universalprinter.h"
#include "sales/salesprint.h"
#include "support/appfixture.h"
#include "support/screenshot.h"
#include "support/testpaths.h"
#include "tests/pos/cashierdriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// QString to std::string, so that ids can be joined into SQL text and googletest prints readable
// values on failure.
std::string s(const QString &q) { return q.toStdString(); }

// Each test builds its own window in w after SetUp has laid out the data and the templates. The
// rows, rights and files a test adds itself are also in place before the window is created.
class FrmSalesPosReceipt : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        registerposforms();
        setright("053018", "True");
        setright("003002", "HO");
        for (const char *item : {"053009", "053010", "053011"})
            setright(item, "True");
        // The customer row names accounts by number. With the checks off it goes in whether or not
        // those rows exist; they are switched on again straight after it.
        raw().exec("set foreign_key_checks=0");
        // This customer has taxable 0, which keeps the sales made to CASH free of tax.
        raw().exec("insert into customer (id,name,isactive,creditlimit,creditlimittype,taxable,termofpayment,"
                   "pricelevel,receivableacc,salesdiscacc) values ('CASH','Cash',1,1000000000,0,0,'',1,'12.001',"
                   "'41.004')");
        raw().exec("set foreign_key_checks=1");
        ztest::stockkettles(raw());
        setright("009002", "71");
        // the shipped receipt beside the program
        QDir().mkpath(appdir.filePath(QStringLiteral("transaction")));
        // The tests work on copies in the application directory, so one of them can rewrite a
        // template without touching the source tree.
        for (const char *f : {"SalesPOSA-EN.kvo", "SalesTax-EN.kvo"})
            QFile::copy(zomreltest::sourcePath("/data/transaction/") + QString::fromLatin1(f),
                        appdir.filePath(QStringLiteral("transaction/") + QString::fromLatin1(f)));
        // The output handlers outlive a single test. They are kept here and put back in TearDown,
        // so a later test does not inherit the handler set below.
        saved = kelvo::kelvooutputs();
        kelvo::KelvoOutputs o;
        // Answering true at once keeps a print from waiting for someone at a dialog. The
        // PrintDestination chosen by the test stays in force.
        o.dialog = [](kelvo::TKelvo &) { return true; }; // the destination as set
        kelvo::setkelvooutputs(o);
    }
    void TearDown() override
    {
        // The window goes first, while the output handlers and the database it was built on are
        // still there.
        w.reset();
        kelvo::setkelvooutputs(saved);
        MasterDbTest::TearDown();
    }
    void type(const char *keys)
    {
        // The target is fixed before typing, so Return reaches the same widget even if the keys
        // move the focus. Without a focused widget the ID box takes the input, so w must already
        // exist.
        QWidget *f = QApplication::focusWidget() ? QApplication::focusWidget() : w->wid;
        QTest::keyClicks(f, QString::fromLatin1(keys));
        QTest::keyClick(f, Qt::Key_Return);
        QApplication::processEvents();
    }
    std::unique_ptr<tfrmsalesposfo> w;
    kelvo::KelvoOutputs saved;
};

TEST_F(FrmSalesPosReceipt, TheReceiptGoesToTheReceiptPrinterWithCutAndKickAndANewSaleFollows)
{
    // the receipt printer: the far end of a pseudo-terminal, bytes untouched
    ztest::tprinterdouble printer;
    // Nothing after this means anything without a working terminal pair, hence an assertion that
    // ends the test.
    ASSERT_TRUE(printer.ready());
    const QString slave = printer.device();

    // the template's first rule drawn with box lines, a product's name in
    // letters of PC 437 (and one it has not)
    {
        QFile f(appdir.filePath(QStringLiteral("transaction/SalesPOSA-EN.kvo")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(f.readAll());
        f.close();
        // The quotes are part of the search, so a literal of exactly 40 dashes is found and not a
        // piece of a longer one.
        const QString dashes = QStringLiteral("'%1'").arg(QString(40, u'-'));
        ASSERT_NE(text.indexOf(dashes), -1);
        // The first hit alone is replaced, so the template's other rules keep their dashes and
        // both kinds can be checked on one receipt. The lengths match: 40 characters and two
        // quotes, 42 in all.
        text.replace(text.indexOf(dashes), dashes.size(), QStringLiteral("'%1'").arg(QString(40, QChar(0x2500))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // f is closed at the end of this block, which flushes the text to disk before the window
        // is built.
        f.write(text.toUtf8());
    }
    // The escapes are the UTF-8 bytes of ½, Σ and the euro sign. On paper they must come out as
    // one byte each: AB, E4 and a question mark.
    raw().exec("update product set name='Shampoo \xc2\xbd\xce\xa3\xe2\x82\xac' where id='P2'");
    w = std::make_unique<tfrmsalesposfo>();
    w->show();
    w->frmoptionsposfo->wcustomerid->setText(QStringLiteral("CASH"));
    w->frmoptionsposfo->wsalesmanid->setText(QStringLiteral("S1"));
    // With these three set, entering the payment is the last key the test presses: saving,
    // printing and the next sale must follow from it.
    w->frmoptionsposfo->wautosave->setChecked(true);
    w->frmoptionsposfo->wautoprint->setChecked(true);
    w->frmoptionsposfo->wautonew->setChecked(true);
    std::vector<std::string> asked;
    // Notes the question and answers no, so no message box stops the test and an unexpected
    // question shows up in asked.
    w->askprint = [&asked](const QString &key) {
        asked.push_back(s(key));
        return false;
    };
    kelvo::TKelvo *receipt = w->printer().TKelvo1;
    tuniversalprinter &p = receipt->printer();
    // Read before the test changes anything on this printer: the reset, code table, cut and drawer
    // kick expected in the bytes below rest on these settings.
    EXPECT_TRUE(p.rawmode());
    EXPECT_TRUE(p.raw_cutpaperonfinish());
    EXPECT_EQ(p.raw_codepage(), rcpCP437);
    EXPECT_EQ(p.raw_draweraction(), cdaOpenAfter);
    // The terminal's device path serves as the printer name, so the raw bytes written there can be
    // read back at the other end.
    p.setprintername(slave.toStdString());
    receipt->PrintDestination = kelvo::pd_Printer;
    QApplication::processEvents();
    w->activateWindow();
    // Qt reports a focus widget only for an active window, and type() sends its keys to that
    // widget.
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->wid->setFocus();
    QTest::keyClick(w->wid, Qt::Key_F1);
    QApplication::processEvents();
    ASSERT_EQ(w->state(), tposstate::newsale);
    w->module().entercustomer();
    // Read now, because after the payment the window already holds the next sale and this field no
    // longer names the one that was paid.
    const std::string id = s(w->module().sqlsales->fieldByName(QStringLiteral("salesid"))->asString());
    for (const char *code : {"P40", "P2"})
        type(code);
    // type() writes to whatever has the focus, so the payment box must have it before the amount
    // is typed.
    w->wpayment->setFocus();
    // 40,000 for P40 and 2,500 for P2 make 42,500; 50,000 tendered leaves 7,500 change.
    type("50000");

    EXPECT_EQ(raw().value("select printed from sales where salesid='" + id + "'"), "1") << s(messages.join(u'\n'));
    EXPECT_EQ(w->state(), tposstate::newsale); // the next customer's sale
    EXPECT_TRUE(asked.empty());                 // no tax on the sale: no tax invoice offered
    const std::string got = printer.received();
    // reset and the PC 437 table, the lines, then reset, cut and the drawer kick
    ASSERT_GT(got.size(), ztest::receiptstart.size() + ztest::receiptend.size());
    // The size check above keeps the unsigned subtractions that follow from wrapping around on a
    // short or empty receipt.
    EXPECT_EQ(got.substr(0, ztest::receiptstart.size()), ztest::receiptstart);
    EXPECT_EQ(got.substr(got.size() - ztest::receiptend.size()), ztest::receiptend);
    // The byte just before the closing sequence: the last line must be ended before the paper is
    // cut.
    EXPECT_EQ(got[got.size() - ztest::receiptend.size() - 1], '\n');
    const std::vector<std::string> rows = ztest::receiptrows(got);
    // Compares whole rows, so a shifted column fails as much as a wrong amount. The inner lambda
    // runs on failure alone and puts rows in brackets to make blanks at the ends visible.
    auto has = [&rows](const std::string &row) {
        EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end()) << row << "\n" << [&rows] {
            std::string all;
            for (const auto &r : rows)
                all += "[" + r + "]\n";
            return all;
        }();
    };
    const std::string company = s(frmoptionsfo->companyvalue(QStringLiteral("name")).toString());
    // Centred in 40 columns, rounded down and without trailing blanks: a name of 11 characters
    // gets (40 - 11) / 2 = 14 blanks. The name must fit in 40.
    has(std::string((40 - company.size()) / 2, ' ') + company);
    // The quantity ends in column 23, the price in column 31 and the amount in column 40.
    has("Kettle                1  40,000   40,000");
    // U+2500 is the single byte C4 in PC 437. Sent as UTF-8 the rule would be 120 bytes long.
    has(std::string(40, '\xc4'));                              // the box line
    has("Shampoo \xab\xe4?           1   2,500    2,500"); // ½ and Σ in PC 437, no euro there
    has(std::string(40, '-'));                                 // the template's other rules
    has("TOTAL                             42,500");
    has("Payment                           50,000");
    has("Change                             7,500");
    // One byte is one printed column in this table, so the byte count is the width; a longer row
    // would not fit the 40 columns.
    for (const std::string &r : rows)
        EXPECT_LE(r.size(), 40u) << r;
}

TEST_F(FrmSalesPosReceipt, ASavedSalePrintsItsReceiptIntoAPdf)
{
    w = std::make_unique<tfrmsalesposfo>();
    w->show();
    w->frmoptionsposfo->wcustomerid->setText(QStringLiteral("CASH"));
    w->frmoptionsposfo->wsalesmanid->setText(QStringLiteral("S1"));
    w->frmoptionsposfo->wautosave->setChecked(true);
    // Printing is left to F6 and no new sale follows, so the saved sale stays on screen for its
    // state, amounts and buttons to be checked.
    w->frmoptionsposfo->wautoprint->setChecked(false);
    w->frmoptionsposfo->wautonew->setChecked(false);
    QApplication::processEvents();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->wid->setFocus();
    QTest::keyClick(w->wid, Qt::Key_F1);
    QApplication::processEvents();
    ASSERT_EQ(w->state(), tposstate::newsale);
    w->module().entercustomer();
    const std::string id = s(w->module().sqlsales->fieldByName(QStringLiteral("salesid"))->asString());
    for (const char *code : {"P40", "P2"})
        type(code);
    w->wpayment->setFocus();
    type("50000");
    ASSERT_EQ(w->state(), tposstate::saved) << s(w->module().message());
    ztest::screenshot(w.get(), QStringLiteral("pos-saved-before-receipt"));
    EXPECT_EQ(w->wcustomername->text(), QStringLiteral("Cash"));
    EXPECT_EQ(QApplication::focusWidget(), w->btnnew); // the next customer is F1 or Enter away
    EXPECT_EQ(w->receiptamounts().changedue, 7500);
    EXPECT_EQ(w->receiptamounts().payment, 50000);

    kelvo::TKelvo *receipt = w->printer().TKelvo1;
    // Set after the save, so the F6 below is the first print of this sale and goes to the file.
    receipt->PrintDestination = kelvo::pd_PDF;
    receipt->OutputFileName = appdir.filePath(QStringLiteral("receipt.pdf"));
    QTest::keyClick(w->wid, Qt::Key_F6);
    QApplication::processEvents();
    ASSERT_TRUE(QFile::exists(receipt->OutputFileName)) << s(messages.join(u'\n'));
    // a file is no print: the sale is still unprinted, and may be printed again
    EXPECT_EQ(raw().value("select printed from sales where salesid='" + id + "'"), "0");
    EXPECT_TRUE(w->btnprint->isEnabled());
    QProcess pdf;
    // -layout keeps the amounts beside their names, and the closing dash sends the text to
    // standard output instead of a file.
    pdf.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), receipt->OutputFileName, QStringLiteral("-")});
    // waitForFinished also returns false when the program could not be started. The checks on the
    // sale and the file have already run by then.
    if (!pdf.waitForFinished(30000) || pdf.exitCode() != 0)
        GTEST_SKIP() << "pdftotext is not available";
    const QString text = QString::fromUtf8(pdf.readAllStandardOutput());
    // Looks for pieces of text and not whole rows, as the spacing pdftotext gives need not match
    // the 40 columns of the printer.
    for (const char *what : {"Kettle", "Shampoo", "42,500", "50,000", "7,500"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(what))) << what << "\n" << s(text);
    EXPECT_TRUE(text.contains(QString::fromStdString(id))) << s(text);
}

} // namespace

namespace {

// An order typed into the general data is taken over into the sale on
// screen; one of another division is refused with its id named and the
// sale left as it was.
TEST_F(FrmSalesPosReceipt, AnOrderTypedIntoTheGeneralDataIsTakenOver)
{
    raw().exec("set foreign_key_checks=0");
    for (const char *o : {"SO1,HO", "SO2,BR"}) {
        // The id must be three characters long with the comma at index 3: "SO2,BR" gives "SO2" and
        // "BR".
        const std::string id = std::string(o).substr(0, 3), division = std::string(o).substr(4), customer = "CASH";
        // The two orders are alike but for id and division, so the division is what decides
        // between taking over and refusing.
        raw().exec("insert into salesorder (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,"
                   "ratedefault,rateused,division,shipment,memo,orderid,usercreate,shipto,billto,salesmanid) values "
                   "('" + id + "','" + id + "',curdate(),'08:00:00',0,'" + customer + "','IDR',1,1,'" + division + "',1,'',"
                   "'','tester','','" + customer + "','S1')");
        // Two pieces at 40000 without tax or discount, net 80000: the total the sale must show
        // after the takeover.
        raw().exec("insert into salesorderdetail (transdate,salesid,salesidref,productid,snproduct,salesqty,unit,price,"
                   "grossamount,taxid,salestax,percentdisc,valuedisc,netamount,memo,departement) values (now(),'" +
                   id + "','" + id + "','P40','',2,'PCS',40000,80000,0,0,'',0,80000,'','WH')");
    }
    raw().exec("set foreign_key_checks=1");
    w = std::make_unique<tfrmsalesposfo>();
    w->show();
    w->frmoptionsposfo->wcustomerid->setText(QStringLiteral("CASH"));
    w->frmoptionsposfo->wsalesmanid->setText(QStringLiteral("S1"));
    QApplication::processEvents();
    w->activateWindow();
    w->wid->setFocus();
    QTest::keyClick(w->wid, Qt::Key_F1);
    QApplication::processEvents();
    ASSERT_EQ(w->state(), tposstate::newsale);
    w->module().entercustomer();
    kit::Field *orders = w->module().sqlsales->fieldByName(QStringLiteral("orderid"));
    // The refused order comes first, while the sale is still empty: a line count of 0 then proves
    // nothing was taken over, and SO1 afterwards shows the same sale still accepts an order.
    orders->enterText(QStringLiteral("SO2"));
    EXPECT_EQ(w->module().sqlsalesdetail->recordCount(), 0);
    EXPECT_EQ(s(orders->asString()), "");
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.back().endsWith(QStringLiteral("SO2"))) << s(messages.back());
    orders->enterText(QStringLiteral("SO1"));
    EXPECT_EQ(w->module().sqlsalesdetail->recordCount(), 1);
    EXPECT_EQ(w->module().totals().salesnet, 80000);
    // Only the leading digits are looked for, so the check does not depend on how the box groups
    // thousands.
    EXPECT_NE(w->wsalesnet->text().indexOf(QStringLiteral("80")), -1) << s(w->wsalesnet->text());
}

} // namespace

namespace {

// A sale with tax offers its tax invoice after the receipt; the first print
// on paper draws the division's next tax number, kept on the sale, and a
// reprint draws none.
TEST_F(FrmSalesPosReceipt, ASaleWithTaxOffersItsTaxInvoiceWhichDrawsOneNumber)
{
    setright("053012", "True");
    setright("053017", "True");
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into customer (id,name,isactive,creditlimit,creditlimittype,taxable,termofpayment,pricelevel,"
               "receivableacc,salesdiscacc) values ('TAXC','Taxed',1,1000000000,0,1,'',1,'12.001','41.004')");
    // 10 percent on top of the price: P40 at 40,000 comes to 44,000, exactly what is tendered
    // below.
    raw().exec("replace into taxes (id,name,percent,inclusive) values (77,'VAT',10,0)");
    raw().exec("update product set taxtype=77 where id='P40'");
    // The counter holds the last number drawn. The next is 42, which the format pads to four
    // digits: TX-0042.
    raw().exec("update division set frmtaxid='TX-%0:4.4d',taxidno=41 where id='HO'");
    raw().exec("set foreign_key_checks=1");
    // Plain files take the output of the two printers. They start empty, so any size above 0 later
    // means something was printed.
    for (const char *f : {"lp1", "lp2"}) {
        QFile device(appdir.filePath(QString::fromLatin1(f)));
        ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    }
    w = std::make_unique<tfrmsalesposfo>();
    w->show();
    w->frmoptionsposfo->wcustomerid->setText(QStringLiteral("TAXC"));
    w->frmoptionsposfo->wsalesmanid->setText(QStringLiteral("S1"));
    w->frmoptionsposfo->wautosave->setChecked(true);
    w->frmoptionsposfo->wautoprint->setChecked(true);
    w->frmoptionsposfo->wautonew->setChecked(false);
    std::vector<std::string> asked;
    // Answers yes, so the tax invoice is printed, and counts how often it was offered.
    w->askprint = [&asked](const QString &key) {
        asked.push_back(s(key));
        return true;
    };
    // Receipt and tax invoice get separate files; otherwise the size of lp2 could not show that
    // the invoice itself went out.
    w->printer().TKelvo1->printer().setprintername(appdir.filePath(QStringLiteral("lp1")).toStdString());
    w->printer().TKelvo2->printer().setprintername(appdir.filePath(QStringLiteral("lp2")).toStdString());
    QApplication::processEvents();
    w->activateWindow();
    w->wid->setFocus();
    QTest::keyClick(w->wid, Qt::Key_F1);
    QApplication::processEvents();
    ASSERT_EQ(w->state(), tposstate::newsale);
    w->module().entercustomer();
    const std::string id = s(w->module().sqlsales->fieldByName(QStringLiteral("salesid"))->asString());
    type("P40");
    // Without tax no invoice would be offered, and the checks below would fail for a less obvious
    // reason.
    ASSERT_GT(w->module().totals().amttax, 0);
    w->wpayment->setFocus();
    type("44000");
    ASSERT_EQ(w->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(asked, std::vector<std::string>{"str_printtaxid"});
    // Both print marks and the tax number in one string. The same query is run again after the
    // reprint, so a change in any of the three shows.
    const std::string sql = "select concat(printed,'/',taxprinted,'/',taxprintid) from sales where salesid='" + id + "'";
    EXPECT_EQ(raw().value(sql), "1/1/TX-0042") << s(messages.join(u'\n'));
    EXPECT_EQ(raw().value("select taxidno from division where id='HO'"), "42");
    EXPECT_GT(QFileInfo(appdir.filePath(QStringLiteral("lp2"))).size(), 0) << s(messages.join(u'\n'));
    // printed again: the same number, the counter where it was
    QTest::keyClick(w->wid, Qt::Key_F6);
    QApplication::processEvents();
    // The reprint asks again and is answered yes, so the unchanged number and counter below come
    // from a second print and not from a skipped one.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(raw().value(sql), "1/1/TX-0042");
    EXPECT_EQ(raw().value("select taxidno from division where id='HO'"), "42");
}

} // namespace

namespace {

// The receipt printer's settings are the window's: kept in its state file.
TEST_F(FrmSalesPosReceipt, TheReceiptPrinterIsKeptInTheWindowsStateFile)
{
    w = std::make_unique<tfrmsalesposfo>();
    tuniversalprinter &p = w->printer().TKelvo1->printer();
    p.setraw_printercode(rpcStarSPSeries);
    p.setraw_drawermode(cdmCommand);
    p.setraw_drawercommand(QStringLiteral("drawer --kick"));
    w->tstatfile1->writeStat();
    // The first window is gone before the second is built, so the settings can reach it through
    // the state file alone. p dies with it, which is why q is fetched anew.
    w.reset();
    w = std::make_unique<tfrmsalesposfo>();
    w->tstatfile1->readStat();
    tuniversalprinter &q = w->printer().TKelvo1->printer();
    EXPECT_TRUE(q.rawmode());
    EXPECT_EQ(q.raw_printercode(), rpcStarSPSeries);
    EXPECT_EQ(q.raw_drawermode(), cdmCommand);
    EXPECT_EQ(s(q.raw_drawercommand()), "drawer --kick");
}

} // namespace

namespace {

// Ctrl+O and Ctrl+D typed in the ID box open the sales-order and the
// delivery-order finder of the sale's division; cancelled, nothing changes.
TEST_F(FrmSalesPosReceipt, TheOrderKeysOpenTheirFindersFromTheIdBox)
{
    w = std::make_unique<tfrmsalesposfo>();
    w->show();
    w->frmoptionsposfo->wcustomerid->setText(QStringLiteral("CASH"));
    w->frmoptionsposfo->wsalesmanid->setText(QStringLiteral("S1"));
    QApplication::processEvents();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->wid->setFocus();
    QTest::keyClick(w->wid, Qt::Key_F1);
    QApplication::processEvents();
    ASSERT_EQ(w->state(), tposstate::newsale);
    for (const auto &[key, unit] : {std::pair{Qt::Key_O, "frmfindsalesorderid"}, std::pair{Qt::Key_D, "frmfinddeliveryorderid"}}) {
        SCOPED_TRACE(unit);
        QString shown;
        // Started before the key is sent, because a modal finder keeps keyClick from returning.
        // The timer fires inside the finder's own event loop, notes its name and closes it.
        QTimer::singleShot(300, [&shown] {
            if (QWidget *m = QApplication::activeModalWidget()) {
                shown = m->objectName();
                m->close();
            }
        });
        w->activateWindow(); // back from the last finder
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        w->wid->setFocus();
        QTest::keyClick(w->wid, key, Qt::ControlModifier);
        QApplication::processEvents();
        // Still empty when no modal window was up as the timer fired, so a key that opens nothing
        // fails here.
        EXPECT_FALSE(shown.isEmpty());
        EXPECT_TRUE(shown.contains(QString::fromLatin1(unit), Qt::CaseInsensitive)) << s(shown);
        EXPECT_EQ(w->module().sqlsalesdetail->recordCount(), 0);
    }
}

} // namespace
