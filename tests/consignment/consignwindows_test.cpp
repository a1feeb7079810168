// The consignment windows as rows: each is registered and in the menu,
// its texts, rights and templates exist, and it opens on a company
// database, lists its documents and runs a document through its bar.
#include "app/langtexts.h"
#include "app/main.h"
#include "app/mainmenu.h"
#include "consignment/consignforms.h"
#include "reports/reportframe.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/rules/kelvoevaluator.h"
#include "consignment/frmconsign.h"
#include "consignment/engine/consignsales.h"
#include "dataentry/frmfinddocument.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/frmreqauhority.h"
#include "dataentry/inputqtyhook.h"
#include "dataentry/qvdbbuttons.h"
#include "dataentry/texim.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbgrid.h"
#include "support/appfixture.h"
#include "support/screenshot.h"
#include "support/testpaths.h"
#include "sales/engine/salesdocmodule.h"
#include "sales/frmsalestrans.h"
#include "sales/engine/salestransmodes.h"
#include "kit/widgets/dbeditors.h"
#include "ledger/stock/stockledger.h"
#include "kit/db/saveguard.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QMenu>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <cstdlib>
#include <set>
#include <regex>
#include <tuple>

namespace {

// Gives UTF-8 text. The tests compare through it because gtest prints a std::string readably in a
// failed check, where a QString has no plain text form in gtest.
std::string s(const QString &q) { return q.toStdString(); }
// Reads the literal as Latin-1, one byte per character, so names, codes and SQL passed through it
// have to stay ASCII. A UTF-8 letter in the source would arrive as two wrong characters.
QString L(const char *t) { return QString::fromLatin1(t); }

// Collects the keys of a language file. A file that can't be opened yields an empty set, so the
// lookups made against it then fail one by one, each naming its key, instead of stopping the run.
std::set<std::string> langkeys(const char *file)
{
    std::set<std::string> keys;
    QFile f(zomreltest::sourcePath((std::string("/app/lang/") + file).c_str()));
    if (!f.open(QIODevice::ReadOnly))
        return keys;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const int eq = line.indexOf(QLatin1Char('='));
        // Needs at least one character before the first equals sign, so blank lines, lines without
        // a sign and lines beginning with one add no key. A line "lbl_asof = x" adds "lbl_asof",
        // trimmed; a later equals sign belongs to the text, and a key given twice counts once.
        if (eq > 0)
            keys.insert(s(line.left(eq).trimmed()));
    }
    return keys;
}

TEST(ConsignRows, EveryWindowIsRegisteredInTheMenuWithItsTextsAndTemplates)
{
    // This test has no fixture to register the windows for it, and hasform() below asks for what
    // this call registers, so it has to come first.
    registerconsignmentforms();
    const std::set<std::string> en = langkeys("english-standard.txt"), id = langkeys("Indonesia.txt");
    for (const tconsignwindow *w : consignwindows()) {
        const tdocmode &m = *w->mode;
        SCOPED_TRACE(m.classname);
        EXPECT_TRUE(tmainfo::hasform(L(m.classname)));
        // Stays true once one menu entry carries the window's class. A window listed more than
        // once would pass as well; what fails is a window listed nowhere.
        bool inmenu = false;
        for (const tmenuentry &e : mainmenuentries())
            inmenu = inmenu || e.windowclass == QLatin1String(m.classname);
        EXPECT_TRUE(inmenu);
        // Gathers the keys a window draws its texts from: its caption, the labels of its header
        // fields and the titles of its line columns. A new field or column in a row is therefore
        // checked in both languages without a change here.
        std::vector<const char *> keys{m.captionkey};
        for (const tconsignfield &f : w->header)
            keys.push_back(f.labelkey);
        for (const tdoclinecolumn &c : w->lines)
            keys.push_back(c.titlekey);
        for (const char *k : keys) {
            EXPECT_TRUE(en.count(k)) << k;
            EXPECT_TRUE(id.count(k)) << k;
        }
        // Keeps what follows the first slash, so "a/b" becomes "b", because the folder is written
        // out in the path below. The report rows further down keep the folder in their template
        // name instead and are looked up straight under the data folder.
        const QString name = QString::fromLatin1(m.reporttemplate).section(u'/', 1);
        for (const char *lang : {"-EN.kvo", "-ID.kvo"})
            EXPECT_TRUE(QFile::exists(zomreltest::sourcePath("/data/transaction/") + name + QLatin1String(lang)))
                << s(name) << lang;
    }
    // the report rows: registered, their captions, the labels of the
    // filters of their own and their templates in both languages
    for (const treportdef *d : consignreportdefs()) {
        SCOPED_TRACE(d->classname);
        EXPECT_TRUE(tmainfo::hasform(L(d->classname)));
        // Besides the row's own caption, the three filter labels are the same for each report, so
        // they are looked up again per row; a key missing from a file shows up once for each
        // report.
        for (const char *k : {d->captionkey, "lbl_customergroup", "lbl_sngrouped", "lbl_asof"}) {
            EXPECT_TRUE(en.count(k)) << k;
            EXPECT_TRUE(id.count(k)) << k;
        }
        for (const char *lang : {"-EN.kvo", "-ID.kvo"})
            EXPECT_TRUE(QFile::exists(zomreltest::sourcePath("/data/") + L(d->reporttemplate) + L(lang)))
                << d->reporttemplate << lang;
    }
}

// The text of `report` run to PDF with each language's template `file`
// (kept beside the screenshots when they are asked for); `run` runs it.
std::map<std::string, std::string> renderboth(kelvo::TKelvo &report, const char *file, const std::function<void()> &run)
{
    // The output handlers belong to the whole process, not to the report, so the old set is kept
    // and put back at the end. The checks in between are EXPECTs, which go on after a failure, so
    // the restore is still reached.
    const kelvo::KelvoOutputs saved = kelvo::kelvooutputs();
    kelvo::KelvoOutputs outputs = saved;
    // Accepts at once without showing anything; a real print dialog would wait for a user and hang
    // the test.
    outputs.dialog = [](kelvo::TKelvo &) { return true; };
    // Hands the pages straight to the destination the report asks for, which the loop below sets
    // to PDF.
    outputs.print = [](kelvo::TKelvo &r, kelvo::printdestinationty dest, bool) { return r.printpages(dest, false); };
    kelvo::setkelvooutputs(outputs);
    // Removed with its contents when this function returns, so without a screenshot folder the
    // PDFs last only until their text has been read into the map.
    QTemporaryDir tmp;
    const char *shots = std::getenv("ZOMREL_SCREENSHOTS");
    // A variable that is set but empty counts as not set, and the temporary folder is used.
    const QString dir = shots && *shots ? QString::fromLocal8Bit(shots) : tmp.path();
    QDir().mkpath(dir);
    std::map<std::string, std::string> texts;
    for (const char *lang : {"EN", "ID"}) {
        const QString name = zomreltest::sourcePath("/data/") + L(file) + u'-' + L(lang) + QStringLiteral(".kvo");
        EXPECT_TRUE(QFile::exists(name)) << s(name);
        report.setreportfilename(name);
        report.PrintDestination = kelvo::pd_PDF;
        // The slash in the template name becomes a dash so that the file lies directly in the
        // folder: "report/PurchaseConsignation" in English gives
        // report-PurchaseConsignation-EN.pdf.
        report.OutputFileName = dir + u'/' + L(file).replace(u'/', u'-') + u'-' + L(lang) + QStringLiteral(".pdf");
        // A PDF left by an earlier run in the screenshot folder would let a print that wrote
        // nothing pass on its old text. With the file gone, such a print leaves no text and fails
        // the check for empty output below.
        QFile::remove(report.OutputFileName);
        run();
        QProcess text;
        // Needs the pdftotext program on the search path. With -layout the cells of a table row
        // stay on one text line in their printed order, which the check of the price column in the
        // consignment printout depends on; the last dash sends the text to standard output.
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), report.OutputFileName, QStringLiteral("-")});
        // Waits up to 30 seconds. A program that could not be started makes this false too, so a
        // machine without the tool fails here and not with a puzzling text mismatch.
        EXPECT_TRUE(text.waitForFinished(30000));
        texts[lang] = text.readAllStandardOutput().toStdString();
        EXPECT_FALSE(texts[lang].empty()) << file << " " << lang;
    }
    kelvo::setkelvooutputs(saved);
    return texts;
}

// Whether every one of `words` stands in `text`.
::testing::AssertionResult holds(const std::string &text, std::initializer_list<const char *> words)
{
    // Searches for plain substrings in any order and stops at the first one missing. A short word
    // such as "4" is also found inside a longer number, so these lists show that the values
    // reached the page, not where they stand.
    for (const char *w : words)
        if (text.find(w) == std::string::npos)
            return ::testing::AssertionFailure() << "no \"" << w << "\" in:\n" << text;
    return ::testing::AssertionSuccess();
}

// Closes the next modal dialog once it shows, after `look` has seen it.
void whenmodal(std::function<void(QDialog &)> look, bool accept);

// The next document finder confirmed with its fill-in switch as `fill` says.
void whenfinder(bool fill)
{
    // Has to be called just before the click that opens the finder, since the click does not
    // return until the dialog is closed. The dialog must be a document finder, as the result of
    // the cast is used as it comes.
    whenmodal([fill](QDialog &d) { qobject_cast<tfrmfinddocumentfo *>(&d)->wautofill->setChecked(fill); }, true);
}

// Gives each test a company database with one supplier, one product and one customer, known
// document numbers, the rights used here and the registered windows. The amounts expected in the
// tests follow from the product's cost of 5 and sales price of 8.
class ConsignWindows : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        // Comes first, because the options and the database connection used in the lines below are
        // set up by the base fixture.
        MasterDbTest::SetUp();
        options->readunits();
        if (options->wconfirmsave)
            options->wconfirmsave->setChecked(false);
        // Lets the rows below name groups and accounts without their parent rows having to be
        // inserted in order. The setting belongs to this connection's session and is switched back
        // on before a test starts, so the documents are saved under the normal checks.
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into supplier (id,name,suppliergroup,isactive,payableacc,downpaymentacc,rewardacc,"
                   "purchasediscacc,gainlosspayableacc,termofpayment,activeuntil) values ('S1','Consignor',"
                   "'GENERAL',1,'21.001','14.002','42.003','42.002','42.004','','2099-01-01')");
        // Cost 5 and sales price 8 are the base of the numbers further down: 10 received make 50,
        // 6 sold bring in 48, and 4 returned take 20 off the 50. Category 0 marks a stock item;
        // the services and packages inserted later carry 1 and 2.
        raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,costprice,salesprice1,"
                   "inventoryacc,cogsacc,salesacc,consignrevenueacc) values ('P1','','Batik','PCS','PCS',1,0,5,8,"
                   "'13.001','51.001','41.001','41.001')");
        raw().exec("insert into customer (id,name,customergroup,isactive,creditlimit,creditlimittype,taxable,"
                   "termofpayment,pricelevel,receivableacc,salesdiscacc,downpaymentacc,rewardacc) values "
                   "('C1','Walk in','GENERAL',1,1000000000,0,1,'',1,'12.001','41.004','21.003','52.001')");
        // The counter stands at 0 and the pattern takes the next number, so the first purchase is
        // CP1 and the first payment PP1. The tests type and compare these names, so a changed
        // pattern or counter here breaks them.
        raw().exec("update division set frmpurchaseid='CP%d',purchaseidno=0,frmpurchasereturnid='CR%d',"
                   "purchasereturnidno=0,frmpurchasepaymentid='PP%d',purchasepaymentidno=0 where id='HO'");
        raw().exec("set foreign_key_checks=1");
        for (const char *r : {"033013", "034013", "035013"})
            setright(r, "True");
        // Runs again for each test of the fixture in the same process, so the registration has to
        // bear being repeated.
        registerconsignmentforms();
    }
};

TEST_F(ConsignWindows, EachWindowOpensListsAndClosesAndThePurchaseSavesThroughItsBar)
{
    for (const tconsignwindow *w : consignwindows()) {
        SCOPED_TRACE(w->mode->classname);
        auto win = std::make_unique<tfrmconsignfo>(*w);
        // Answers a request for approval with 0 and shows nothing, so an approval asked for during
        // the save can't leave the test waiting on a dialog.
        win->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
        win->resize(1100, 700);
        EXPECT_EQ(s(win->objectName()), w->mode->objectname);
        EXPECT_TRUE(win->module().header()->active());
        // A window has a grid exactly when its row defines line columns. Code shared by the
        // windows must therefore test wgrid before using it; the payment is one without a grid.
        EXPECT_EQ(win->wgrid != nullptr, !w->lines.empty());
        // The other windows are checked for opening, an active header and their grid. Just the
        // purchase goes on to be filled in and saved here.
        if (w->mode != &consignpurchasemode)
            continue;
        auto &m = win->modulekind<tconsignpurchasemodule>();
        win->wbuttonsdetail->donew();
        ASSERT_TRUE(m.sqlpurchase->editing());
        // The division comes before the rest of the header: entering it gives the document its
        // number, as the next check shows. enterText stands for typing by the user, so the field's
        // follow-up work runs as well.
        m.sqlpurchase->fieldByName(L("division"))->enterText(L("HO"));
        EXPECT_FALSE(m.transid().isEmpty());
        m.sqlpurchase->fieldByName(L("supplierid"))->enterText(L("S1"));
        EXPECT_EQ(s(win->wsuppliername->text()), "Consignor");
        m.sqlpurchasedetail->append();
        m.sqlpurchasedetail->fieldByName(L("productid"))->enterText(L("P1"));
        m.sqlpurchasedetail->fieldByName(L("purchaseqty"))->enterText(L("4"));
        // Neither a price nor an amount was entered: the product brings its cost of 5, and 4
        // pieces make 20.
        EXPECT_DOUBLE_EQ(m.sqlpurchasedetail->fieldByName(L("netamount"))->asFloat(), 20);
        win->wbuttonsdetail->dosave();
        EXPECT_TRUE(win->lastsaveok()) << s(m.result().key()) << " " << s(messages.join(L("|")));
        // Movement type 19, 4 pieces in, value 5. The stock row holds the value of one piece and
        // not the 20 of the line, so an amount has to be worked out as quantity times value.
        EXPECT_EQ(raw().value("select concat_ws('/',transtype,invin,invvalue) from inventory"), "19/4/5");
    }
}

// As a new user would: receive on consignment, sell some, return the rest
// and pay, typing into the windows; the pictures go to ZOMREL_SCREENSHOTS.
TEST_F(ConsignWindows, ReceiveSellReturnAndPayThroughTheWindows)
{
    // Types as a user would. Ctrl+A makes the text replace what the box shows instead of being
    // added to it, and Return ends the entry, on which the window looks up the name, the lines or
    // the balance.
    auto type = [](QWidget *editor, const char *text) {
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier); // over what the box shows
        QTest::keyClicks(editor, L(text));
        QTest::keyClick(editor, Qt::Key_Return);
    };
    // The positions matter: 0 is the purchase, 1 the return and 2 the payment, and the module type
    // asked for in each block has to match. A row put in between would break this test and the
    // others that use these indexes.
    const tconsignwindow *rows[3] = {consignwindows()[0], consignwindows()[1], consignwindows()[2]};
    // receive 10 at 5
    {
        // Each step has its window in a block of its own, so it is gone before the next one opens,
        // and the next step can work only with what was saved to the database.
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
        // The line was appended and filled but not posted by the test. Saving has to take the open
        // line along, as the stock row checked after this block proves.
        win.wbuttonsdetail->dosave();
        ASSERT_TRUE(win.lastsaveok()) << s(messages.join(L("|")));
        ztest::screenshot(&win, L("consign-2-purchase-saved"));
    }
    EXPECT_EQ(raw().value("select concat_ws('/',transid,transtype,invin,invvalue) from inventory"), "CP1/19/10/5");
    // sell 6 at 8, cash
    {
        // Drives the sale through its module without a window. The shared part of the context is
        // copied from the document frame, and the sales part is filled in by hand; setvariable
        // gets a stub that drops its values, because no window stands behind this module.
        tsalescontext c;
        static_cast<tdoccontext &>(c) = tdocframefo::doccontext(true);
        c.defcurrency = L("IDR");
        c.setvariable = [](const QString &, const QVariant &) {};
        // With false this is the ordinary sale. The tests for consignment-sold input pass true for
        // the same number.
        tsalesdocmodule m(*salestransmode(1, false), &options->wmysql, options->wtrans, c);
        m.openlists();
        m.openlist();
        m.newdocument();
        m.choosedivision(L("HO"));
        // setAsString only stores the value, so unlike with enterText the follow-up work has to be
        // called for: entercustomer() after the customer, enterproduct() after the code. INV1 is
        // chosen here to have a known number.
        m.sqlsales->fieldByName(L("salesid"))->setAsString(L("INV1"));
        m.sqlsales->fieldByName(L("customerid"))->setAsString(L("C1"));
        m.entercustomer();
        m.newline();
        QString code = L("P1");
        m.checkproduct(code);
        m.enterproduct(code);
        m.enterqty(6, true);
        m.postline();
        // One accepted payment of 48, which is 6 pieces at 8, so the sale is settled in full. The
        // other columns get plain zeros or blanks because the row is posted straight to the
        // dataset, with no editor to fill them in.
        kit::DataSet *p = m.sqlpaymentdetail;
        p->append();
        for (const auto &[f, v] : std::vector<std::pair<const char *, QVariant>>{
                 {"paymenttype", 1}, {"debit", 48}, {"accepted", 1}, {"kind", 0}, {"discountvalue", 0},
                 {"expensevalue", 0}, {"discountpercent", 0}, {"expensepercent", 0}, {"refpayment", QString()},
                 {"currtrans", L("IDR")}, {"ratedefault", 1}, {"rateused", 1}, {"duedate", QDate::currentDate()},
                 {"usercreate", L("tester")}})
            p->fieldByName(L(f))->setValue(v);
        p->post();
        // The totals are worked out after the line and the payment are posted and before the save,
        // so that the document is stored with both counted in.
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
        // Typing the purchase brings in its lines with what is still open: 10 received less 6 sold
        // leaves 4 to return. Here the typed number fills the lines without the finder having been
        // used.
        type(win.editor("wpurchaseidref"), "CP1");
        ASSERT_EQ(m.sqlpurchasedetail->recordCount(), 1) << s(messages.join(L("|")));
        EXPECT_DOUBLE_EQ(m.sqlpurchasedetail->fieldByName(L("returnqty"))->asFloat(), 4);
        // Before the return is saved the balance is still the whole purchase, 10 pieces at 5.
        EXPECT_EQ(s(win.winvoicebalance->text()), "50");
        ztest::screenshot(&win, L("consign-3-return-entered"));
        win.wbuttonsdetail->dosave();
        ASSERT_TRUE(win.lastsaveok()) << s(messages.join(L("|")));
        // Asks for the balance again now that the return counts: 50 less 4 at 5 leaves 30, the
        // amount the payment window then shows.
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
        // More is typed than is owed. The payment is held to the open balance, so 35 becomes 30,
        // and a purchase can't be overpaid from this box.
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
        // The mark was set by the payment and not by this window: the purchase is opened afresh by
        // its number, so the box shows what was stored.
        EXPECT_TRUE(static_cast<QCheckBox *>(win.editor("wpaidinfull"))->isChecked());
        ztest::screenshot(&win, L("consign-7-purchase-paid"));
    }
    // 10 in, 6 out with the sale and 4 out with the return leave nothing.
    EXPECT_EQ(raw().value("select sum(invin-invout) from inventory where productid='P1'"), "0");
    // The paid mark also names the document that closed the purchase, here the payment PP1.
    EXPECT_EQ(raw().value("select concat_ws('/',paidinfull,paidinfullref) from purchaseconsign where "
                          "purchaseid='CP1'"),
              "1/PP1");
    // The payment credits 11.001 with 30 and debits 21.001, the payable account given to the
    // supplier in the fixture, with the same 30.
    EXPECT_EQ(raw().value("select group_concat(concat(accountid,':',debit,':',credit) order by accountid) from "
                          "journaltrans where jtid='PP1'"),
              "11.001:0:30,21.001:30:0");
    // the purchase report: what was sold refreshed from the stock first
    raw().exec("update purchaseconsigndetail set salesqty=0");
    // Has to run before a report is processed, since the reports read the product statement it
    // prepares.
    options->frmoptionsfo_onloaded();
    for (const treportdef *d : consignreportdefs()) {
        if (QLatin1String(d->classname) != QLatin1String("treppurchconsignproductsdivsupfo"))
            continue;
        // Made through the row's own create function, so the frame is of the kind this report asks
        // for; the plain frame class built directly in other tests would not do in general.
        std::unique_ptr<treportframefo> rep(d->create(*d));
        // The currency is found by the data behind the entry, not by the text shown. If IDR were
        // missing, findData would give -1 and the box would be left without a choice.
        rep->wcurrency->setCurrentIndex(rep->wcurrency->findData(L("IDR")));
        for (const char *n : {"wunsold", "wsold"})
            if (auto *b = rep->findChild<QCheckBox *>(L(n)))
                b->setChecked(true);
        // With false the statement is run for the screen; renderboth below passes true to print
        // it. The query results checked next come from this first call.
        rep->btnprocess_onexecute(false);
        ASSERT_EQ(rep->masterquery()->recordCount(), 1);
        // Purchases 30 against payments 30: the purchase total already has the return taken off,
        // 50 less 20.
        EXPECT_EQ(s(rep->masterquery()->fieldByName(L("totpurchase"))->asString() + u'/' +
                    rep->masterquery()->fieldByName(L("totpayment"))->asString()),
                  "30/30");
        kit::DataSet *lines = rep->maindataset();
        ASSERT_EQ(lines->recordCount(), 1);
        // Received 10, returned 4, sold 6: the three add up, so nothing of the line is left open.
        EXPECT_EQ(s(lines->fieldByName(L("purchase"))->asString() + u'/' +
                    lines->fieldByName(L("purchasereturn"))->asString() + u'/' +
                    lines->fieldByName(L("sales"))->asString()),
                  "10/4/6");
        for (const auto &[lang, text] : renderboth(*rep->TKelvo1, "report/PurchaseConsignation",
                                                   [&rep] { rep->btnprocess_onexecute(true); }))
            EXPECT_TRUE(holds(text, {"CP1", "Consignor", "P1", "Batik", "10", "4", "6", "30"})) << lang;
    }
    // The column was set to 0 by hand before the report ran, so the 6 can only have been written
    // back by the report, counted from the stock.
    EXPECT_EQ(raw().value("select salesqty from purchaseconsigndetail where purchaseid='CP1'"), "6");
}

// As a new user would: place goods at a customer, sell part of them at the
// consignment-sold input, take the rest back and see it settled.
TEST_F(ConsignWindows, PlaceSellPartAndTakeTheRestBackThroughTheWindows)
{
    options->frmoptionsfo_onloaded(); // the product statement the reports read
    // Both counters start at 0, so the consignment saved here becomes SC1 and its return SR1.
    raw().exec("update division set frmsalesid='SC%d',salesidno=0,frmsalesreturnid='SR%d',salesreturnidno=0 where "
               "id='HO'");
    for (const char *r : {"053018", "054013", "053022"})
        setright(r, "True");
    {
        // Own stock to place at the customer: 20 pieces at 5, dated yesterday so that they lie
        // before the documents of the test. datereference is derived from the same date with
        // lotdatereference(), so the two have to be changed together.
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
        // The row is written inside the guard and committed before a window opens, so the windows
        // find the stock in the database.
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
    // Found by the address of their mode, not by position, so these two may stand anywhere in the
    // list. If either were missing, the ASSERT after the loop ends the test before a null pointer
    // is used.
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
        // 10 pieces at the customer's price of 8, not at the cost of 5.
        EXPECT_DOUBLE_EQ(m.sqlsalesdetail->fieldByName(L("grossamount"))->asFloat(), 80);
        win.showtotals();
        ztest::screenshot(&win, L("consignsales-1-placed"));
        win.wbuttonsdetail->dosave();
        ASSERT_TRUE(win.lastsaveok()) << s(m.result().key()) << " " << s(messages.join(L("|")));
        // its printout in both languages, the line with its price before
        // the gross amount
        for (const auto &[lang, text] :
             renderboth(*win.TKelvo1, "transaction/SalesConsignation", [&win] { win.printdocument(win.TKelvo1); })) {
            EXPECT_TRUE(holds(text, {"SC1", "Walk in", "P1", "Batik", "10", "80", lang == "EN" ? "Price" : "Harga"}))
                << lang;
            // Checks order as well as presence: name, quantity, unit, price and gross amount in
            // one text line, with any number of spaces between them. 10 at 8 make the 80 at the
            // end.
            EXPECT_TRUE(std::regex_search(text, std::regex("Batik +10 +PCS +8 +80"))) << lang << ":\n" << text;
        }
    }
    // Only the row written at the start is there: goods placed at a customer remain in the own
    // stock, and saving the consignment moves nothing.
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
        // The order field names the consignment the goods are sold from. It has to be set before
        // takeoverconsignment(), which makes the sale's lines out of what is open there.
        m.sqlsales->fieldByName(L("orderid"))->setAsString(L("SC1"));
        ASSERT_EQ(m.takeoverconsignment(true), ttakeoverstatus::done);
        m.sqlsalesdetail->first();
        // The line exists already after the takeover, so it is edited and not appended: its
        // quantity goes down to the 6 sold, which leaves 4 with the customer.
        m.sqlsalesdetail->edit();
        m.enterqty(6, true);
        ASSERT_TRUE(m.postline());
        m.getsummary();
        ASSERT_TRUE(m.save()) << s(m.message()) << " " << s(m.error());
    }
    // The sale is what takes goods out of the stock: 20 less 6 leaves 14.
    EXPECT_EQ(raw().value("select sum(invin-invout) from inventory"), "14");
    // what the customer still holds, as the report by customer shows it
    auto held = [this](const char *shot) {
        // Position 1 is the report by customer and position 2 the one by transaction; both are
        // used by index in this test and the next.
        const treportdef *d = consignreportdefs()[1];
        auto rep = std::make_unique<treportframefo>(*d);
        rep->resize(1100, 700);
        rep->wcurrency->setCurrentIndex(rep->wcurrency->findData(L("IDR")));
        rep->btnprocess_onexecute(false);
        // Without a picture name neither the picture nor the two printouts are made. The last call
        // passes null because by then nothing is held and the words looked for would not be on the
        // page.
        if (shot) {
            ztest::screenshot(rep.get(), L(shot));
            for (const auto &[lang, text] : renderboth(*rep->TKelvo1, "report/SalesConsignationByCustomer",
                                                       [&rep] { rep->btnprocess_onexecute(true); }))
            {
                // 4 pieces at the sales price of 8 are worth 32.
                EXPECT_TRUE(holds(text, {"C1", "Walk in", "P1", "Batik", "4", "32"})) << lang;
                // and ends with the total value held
                static const QRegularExpression total(QStringLiteral("^\\s*Total\\s+(\\S+)\\s*$"),
                                                      QRegularExpression::MultilineOption);
                // A text with no line made up of "Total" and one value gives an empty capture, so
                // a missing total line fails here too, with the whole text printed. The same word
                // is expected in both languages.
                EXPECT_EQ(s(total.match(QString::fromStdString(text)).captured(1)), "32") << lang << " " << text;
            }
        }
        // Turns the result into one short string: a product with its quantity, joined by commas,
        // such as "P1:4". No rows give an empty string, which is what the second call expects.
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
        ASSERT_TRUE(win.btnsalesidref);
        // Must come before the click. The fill-in switch is turned on so that the finder's pick
        // brings the lines; in this window a typed number alone would not, as long as the finder
        // has not been confirmed.
        whenfinder(true);
        win.btnsalesidref->click();
        EXPECT_EQ(s(m.reference()), "SC1");
        ASSERT_EQ(m.sqlsalesdetail->recordCount(), 1);
        // 10 placed less 6 sold gives 4 to take back, and at 8 each the balance shown is 32.
        EXPECT_DOUBLE_EQ(m.sqlsalesdetail->fieldByName(L("returnqty"))->asFloat(), 4);
        EXPECT_EQ(s(win.winvoicebalance->text()), "32");
        win.showtotals();
        ztest::screenshot(&win, L("consignsales-2-return-entered"));
        win.wbuttonsdetail->dosave();
        ASSERT_TRUE(win.lastsaveok()) << s(m.result().key()) << " " << s(messages.join(L("|")));
        ztest::screenshot(&win, L("consignsales-3-return-saved"));
        // Read in the same window right after the save, so the window has to show the settled mark
        // without being opened again.
        EXPECT_TRUE(qobject_cast<QCheckBox *>(win.editor("wpaidinfull"))->isChecked());
        for (const auto &[lang, text] : renderboth(*win.TKelvo1, "transaction/SalesConsignationReturn",
                                                   [&win] { win.printdocument(win.TKelvo1); }))
            EXPECT_TRUE(holds(text, {"SR1", "SC1", "Walk in", "P1", "Batik", "4", "32"})) << lang;
    }
    // With the last 4 pieces back, the consignment, the sale made from it and the return are
    // marked as settled together. The sale INV1 has a row in this table too.
    EXPECT_EQ(raw().value("select group_concat(concat(salesid,':',paidinfull) order by salesid) from salesconsign"),
              "INV1:1,SC1:1,SR1:1");
    // Still 14: the pieces taken back had not left the stock when they were placed, so the return
    // must not add them.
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
        // Ticking both boxes brings in the settled documents: the same report found none before
        // and finds SC1 now. A box a report doesn't have is passed over.
        for (const char *n : {"wunsold", "wsold"})
            if (auto *b = rep.findChild<QCheckBox *>(L(n)))
                b->setChecked(true);
        rep.btnprocess_onexecute(false);
        ASSERT_EQ(rep.masterquery()->recordCount(), 1);
        EXPECT_EQ(s(rep.masterquery()->fieldByName(L("salesid"))->asString()), "SC1");
        kit::DataSet *lines = rep.maindataset();
        ASSERT_EQ(lines->recordCount(), 1);
        // Placed 10, taken back 4, sold 6, read from the one line of the consignment.
        EXPECT_EQ(s(lines->fieldByName(L("salesconsign"))->asString() + u'/' +
                    lines->fieldByName(L("salesreturn"))->asString() + u'/' + lines->fieldByName(L("sales"))->asString()),
                  "10/4/6");
        for (const auto &[lang, text] :
             renderboth(*rep.TKelvo1, "report/SalesConsignation", [&rep] { rep.btnprocess_onexecute(true); }))
            EXPECT_TRUE(holds(text, {"SC1", "Walk in", "P1", "Batik", "10", "4", "6"})) << lang;
    }
}

// The report by customer's group filter and serial box start empty at
// every opening and reach the statement with the groups the user may see;
// the groups asked for are the template's "CustomerGroup".
TEST_F(ConsignWindows, TheCustomerReportsGroupsAndSerialBoxStartEmptyAndReachTheStatement)
{
    options->frmoptionsfo_onloaded();
    options->setcompany(L("Toko Batik"), QString());
    // This right holds a list of customer groups joined by semicolons instead of a yes or no. It
    // comes back below as the allowed groups of the request.
    setright("023001", "GENERAL;VIP");
    const treportdef *d = consignreportdefs()[1];
    // Reads a variable as a template would, by evaluating "v." and its name in the report's own
    // evaluator, so it sees what a printed page would get.
    auto variable = [](treportframefo &w, const char *name) {
        return s(w.TKelvo1->evaluator()->evaluateexpression(L("v.") + L(name)).toText());
    };
    {
        treportframefo rep(*d);
        // listedit() gives null when the report has no such filter, as the last check of this test
        // shows, so the box is tested before it is used.
        QLineEdit *groups = rep.listedit(treportfilter::customergroup);
        ASSERT_TRUE(groups && rep.wsngroup);
        EXPECT_FALSE(rep.wsngroup->isChecked());
        groups->setText(L("GENERAL"));
        rep.listedit(treportfilter::customer)->setText(L("C1"));
        rep.wsngroup->setChecked(true);
        const reports::treportrequest r = rep.request();
        // What the user asked for and what the user may see travel side by side: the filter says
        // GENERAL, while the allowed list still has both groups.
        EXPECT_EQ(s(r.customergroup + u'/' + r.allowedcustomergroups), "GENERAL/GENERAL;VIP");
        EXPECT_TRUE(r.sngroup);
        rep.wcurrency->setCurrentIndex(rep.wcurrency->findData(L("IDR")));
        rep.btnprocess_onexecute(false);
        EXPECT_TRUE(rep.mainquery()->active());
        EXPECT_EQ(variable(rep, "CustomerGroup"), "GENERAL");
        EXPECT_EQ(variable(rep, "Filter"), "");
        EXPECT_EQ(variable(rep, "companyname"), "Toko Batik");
    }
    // opened again: the customer is kept, the groups and the box are not
    treportframefo rep(*d);
    // The first frame is gone with its block, so the C1 found here was kept somewhere outside the
    // frame, while the group and the serial box came up empty.
    EXPECT_EQ(s(rep.listedit(treportfilter::customer)->text()), "C1");
    EXPECT_EQ(s(rep.listedit(treportfilter::customergroup)->text()), "");
    EXPECT_FALSE(rep.wsngroup->isChecked());
    // the report by transaction joins serials too, but has no group filter
    treportframefo bysale(*consignreportdefs()[2]);
    EXPECT_NE(bysale.wsngroup, nullptr);
    EXPECT_EQ(bysale.listedit(treportfilter::customergroup), nullptr);
}

// Closes the next modal dialog once it shows, after `look` has seen it.
void whenmodal(std::function<void(QDialog &)> look, bool accept)
{
    // The timer fires as soon as an event loop runs, which is normally the one of the dialog about
    // to open. Call this right before the action that opens it: if events were processed earlier,
    // it would fire too soon, report that no dialog was shown and leave the real one open.
    QTimer::singleShot(0, [look = std::move(look), accept] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!d) {
            ADD_FAILURE() << "no dialog shown";
            return;
        }
        // An ASSERT that fails inside `look` leaves only `look`, so the dialog is still closed on
        // the next line and the test goes on. References captured by the callers stay valid,
        // because the opening click returns only after that.
        look(*d);
        accept ? d->accept() : d->reject();
    });
}

// Adds to the seeded database a purchase made on request, products without a picture, and the
// removal of the keypad hook after each test.
class ConsignTools : public ConsignWindows {
protected:
    void SetUp() override
    {
        ConsignWindows::SetUp();
        raw().exec("update product set image=null");
    }
    void TearDown() override
    {
        // The hook is shared by the process, and the tests install lambdas that refer to a local
        // counter. Left in place, it would be called by a later test with a reference to a
        // variable that no longer exists.
        setinputqtykeypad({});
        ConsignWindows::TearDown();
    }
    // A purchase CP1 of 10 P1 at 5 from S1, saved through the module.
    void receive()
    {
        // The window is never shown: entry and saving work through the module and the button bar
        // alone.
        tfrmconsignfo win(*consignwindows()[0]);
        auto &m = win.modulekind<tconsignpurchasemodule>();
        win.wbuttonsdetail->donew();
        m.sqlpurchase->fieldByName(L("division"))->enterText(L("HO"));
        m.sqlpurchase->fieldByName(L("supplierid"))->enterText(L("S1"));
        m.sqlpurchasedetail->append();
        m.sqlpurchasedetail->fieldByName(L("productid"))->enterText(L("P1"));
        m.sqlpurchasedetail->fieldByName(L("purchaseqty"))->enterText(L("10"));
        win.wbuttonsdetail->dosave();
        // An ASSERT in a helper ends only the helper, so after a failed save the calling test
        // still runs on, without its purchase.
        ASSERT_TRUE(win.lastsaveok()) << s(messages.join(L("|")));
    }
};

// The finder buttons: the supplier in every window, the open purchase in the
// return (its fill choice deciding the lines) and the payment; Return in the
// empty box opens them too; browsing they do nothing.
TEST_F(ConsignTools, FinderButtonsPickTheSupplierAndItsOpenPurchase)
{
    {
        tfrmconsignfo win(*consignwindows()[0]);
        win.show();
        ASSERT_TRUE(win.btnsupplier);
        EXPECT_FALSE(win.btnpurchaseidref);
        // The finder buttons follow the editing state: disabled while browsing, enabled once a new
        // document is begun.
        EXPECT_FALSE(win.btnsupplier->isEnabled());
        win.wbuttonsdetail->donew();
        EXPECT_TRUE(win.btnsupplier->isEnabled());
        auto &m = win.modulekind<tconsignpurchasemodule>();
        m.sqlpurchase->fieldByName(L("division"))->enterText(L("HO"));
        whenmodal([](QDialog &) {}, true); // the only supplier
        QWidget *box = win.editor("wsupplierid");
        box->setFocus();
        // Return in the empty box opens the finder just as the button does. The call comes back
        // after the dialog is accepted, so the supplier can be checked at once.
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(s(m.supplierid()), "S1");
        EXPECT_EQ(s(win.wsuppliername->text()), "Consignor");
        // Entering the division numbered this document, yet the purchase saved next is still
        // expected to be CP1, so a cancelled document must not use up a number.
        win.wbuttonsdetail->docancel();
    }
    receive();
    struct tcase {
        const char *what;
        int window;
        bool fill;
        int lines;
        const char *balance;
    };
    // The balance is 50 in all three cases, 10 pieces at 5, whether or not the lines were filled:
    // it comes from the purchase and not from the return's lines.
    for (const tcase &c : std::vector<tcase>{{"a return with the finder's fill on", 1, true, 1, "50"},
                                             {"a return with it off", 1, false, 0, "50"},
                                             {"a payment (no fill choice)", 2, true, 0, "50"}}) {
        SCOPED_TRACE(c.what);
        tfrmconsignfo win(*consignwindows()[c.window]);
        win.show();
        ASSERT_TRUE(win.btnsupplier && win.btnpurchaseidref);
        win.wbuttonsdetail->donew();
        kit::DataSet *h = win.module().header();
        h->fieldByName(L("division"))->enterText(L("HO"));
        h->fieldByName(L("supplierid"))->enterText(L("S1"));
        bool hidden = false;
        whenmodal([&](QDialog &d) {
            auto *f = qobject_cast<tfrmfinddocumentfo *>(&d);
            ASSERT_TRUE(f && f->wautofill);
            // Noted while the dialog is up, to be compared after it has closed. isHidden() tells
            // whether the switch itself was hidden, whereas isVisible() would also depend on the
            // windows around it.
            hidden = f->wautofill->isHidden();
            f->wautofill->setChecked(c.fill);
        }, true);
        win.btnpurchaseidref->click();
        EXPECT_EQ(hidden, c.window == 2);
        EXPECT_EQ(s(h->fieldByName(L("purchaseidref"))->asString()), "CP1");
        EXPECT_EQ(s(win.winvoicebalance->text()), c.balance);
        // The module of window 1 is a return module; the payment has another type and no lines to
        // count, so the cast is made for this case only.
        if (c.window == 1) {
            auto &r = win.modulekind<tconsignreturnmodule>();
            EXPECT_EQ(r.sqlpurchasedetail->recordCount(), c.lines);
            EXPECT_TRUE(win.autofill); // a number typed afterwards fills again
        }
        win.wbuttonsdetail->docancel();
    }
}

// The sale a return is made against fills its lines only as the sale
// finder said at its last OK: typed before the finder was ever confirmed
// the lines stay empty, to be typed by hand within what is open; confirmed
// with its fill-in on, every entry of the sale, typed or found, brings the
// open goods; opened and cancelled, the lines stay and the next entry
// brings none.
TEST_F(ConsignTools, TheSaleOfAReturnFillsItsLinesAsTheFinderLastSaid)
{
    // Written straight into the tables, so the test needs no saved sale. The document refers to
    // itself in salesidref, the column by which its lines and later returns belong together.
    raw().exec("insert into salesconsign (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,"
               "ratedefault,rateused,division) values ('SC1','SC1',curdate(),'09:00:00',0,'C1','IDR',1,1,'HO')");
    raw().exec("insert into salesconsigndetail (transdate,salesid,salesidref,productid,salesconsignqty,unit,price,"
               "grossamount,departement) values (now(),'SC1','SC1','P1',10,'PCS',8,80,'WH')");
    const tconsignwindow *back = nullptr;
    for (const tconsignwindow *w : consignwindows())
        if (w->mode == &consignsalesreturnmode)
            back = w;
    ASSERT_NE(back, nullptr);
    tfrmconsignfo win(*back);
    win.show();
    ASSERT_NE(win.btnsalesidref, nullptr);
    auto &m = win.modulekind<tconsignsalesreturnmodule>();
    kit::SqlQuery *lines = m.sqlsalesdetail;
    win.wbuttonsdetail->donew();
    m.sqlsales->fieldByName(L("division"))->enterText(L("HO"));
    m.sqlsales->fieldByName(L("customerid"))->enterText(L("C1"));
    // no sale entered yet: the grid starts no line
    EXPECT_FALSE(win.wgrid->rowOptions().autofirstrow);
    // appendRow() is refused outright and not just discouraged: without a sale there is no
    // quantity to hold a typed line to.
    EXPECT_FALSE(win.wgrid->appendRow());
    enum thow { typed, fillon, filloff, cancelled };
    struct tstep {
        const char *what;
        thow how;
        int lines;
    };
    // The steps share one document and each starts from what the one before left, so their order
    // can't be changed. The zero after "typed again" and "found with it off", for instance, shows
    // that entries with fill-in off also clear lines already there.
    for (const tstep &t : {tstep{"typed before the finder was used", typed, 0},
                           tstep{"found with the fill-in on", fillon, 1}, tstep{"typed again", typed, 1},
                           tstep{"found with it off", filloff, 0}, tstep{"typed after that", typed, 0},
                           tstep{"found with it on again", fillon, 1}, tstep{"the finder cancelled", cancelled, 1},
                           tstep{"typed after the cancel", typed, 0}}) {
        SCOPED_TRACE(t.what);
        if (t.how == typed) {
            m.sqlsales->fieldByName(L("salesidref"))->enterText(L("SC1"));
        } else {
            // For the cancelled step the switch is turned off and the dialog then rejected: the
            // lines stay, though the next typed entry brings none.
            whenmodal([&t](QDialog &d) {
                qobject_cast<tfrmfinddocumentfo *>(&d)->wautofill->setChecked(t.how == fillon);
            }, t.how != cancelled);
            win.btnsalesidref->click();
        }
        EXPECT_EQ(s(m.reference()), "SC1");
        EXPECT_EQ(lines->recordCount(), t.lines);
        // Always 10 at 8, with lines or without, so the balance is taken from the sale itself.
        EXPECT_EQ(s(win.winvoicebalance->text()), "80");
        EXPECT_TRUE(win.wgrid->rowOptions().autofirstrow);
    }
    // the empty grid takes a line typed by hand: all that is open of it
    ASSERT_TRUE(win.wgrid->appendRow());
    lines->fieldByName(L("productid"))->enterText(L("P1"));
    // The product alone proposes the whole open quantity, 10. Lowering it to 4 has to work out the
    // amount again, 4 at 8 being 32.
    EXPECT_DOUBLE_EQ(lines->fieldByName(L("returnqty"))->asFloat(), 10);
    lines->fieldByName(L("returnqty"))->enterText(L("4"));
    EXPECT_DOUBLE_EQ(lines->fieldByName(L("grossamount"))->asFloat(), 32);
    EXPECT_TRUE(m.postline());
    EXPECT_EQ(lines->recordCount(), 1);
    win.wbuttonsdetail->docancel();
    // Cancelling gives up the sale as well, so the grid goes back to starting no line.
    EXPECT_FALSE(win.wgrid->rowOptions().autofirstrow);
}

// Consignment-sold input at the sales window starts, appends and removes
// lines only while the consignment its order field names has goods open:
// none named, or one with nothing open, and the empty grid starts no line.
TEST_F(ConsignTools, ConsignmentSoldLinesStartOnlyWhileTheConsignmentHasGoodsOpen)
{
    // What is open is counted over the rows that share a salesidref. SC1 has 10 placed and nothing
    // back; SC2 has 2 placed and 2 back in the row of SR2, which leaves 0.
    raw().exec("insert into salesconsign (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,"
               "ratedefault,rateused,division) values ('SC1','SC1',curdate(),'09:00:00',0,'C1','IDR',1,1,'HO'),"
               "('SC2','SC2',curdate(),'09:00:00',0,'C1','IDR',1,1,'HO')");
    // SC2's two pieces all came back
    raw().exec("insert into salesconsigndetail (transdate,salesid,salesidref,productid,salesconsignqty,returnqty,unit,"
               "price,grossamount,departement) values (now(),'SC1','SC1','P1',10,0,'PCS',8,80,'WH'),"
               "(now(),'SC2','SC2','P1',2,0,'PCS',8,16,'WH'),(now(),'SR2','SC2','P1',0,2,'PCS',8,16,'WH')");
    tfrmsalestransfo sale(*salestransmode(1, true));
    sale.approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    sale.show();
    tsalesdocmodule &m = sale.module();
    sale.wbuttonsdetail->donew();
    ASSERT_TRUE(m.sqlsales->editing());
    ASSERT_TRUE(m.sqlsales->fieldByName(L("division"))->enterText(L("HO")));
    ASSERT_TRUE(m.sqlsales->fieldByName(L("customerid"))->enterText(L("C1")));
    struct tstep {
        const char *what, *consignment;
        bool rows;
    };
    // SC1 comes twice, so that the grid is seen to be released again after a consignment with
    // nothing open had locked it. A null name leaves the order field untouched.
    for (const tstep &t : {tstep{"none named yet", nullptr, false}, tstep{"goods open", "SC1", true},
                           tstep{"nothing open", "SC2", false}, tstep{"goods open again", "SC1", true}}) {
        SCOPED_TRACE(t.what);
        if (t.consignment)
            m.sqlsales->fieldByName(L("orderid"))->enterText(L(t.consignment));
        EXPECT_EQ(sale.wgrid->rowOptions().autofirstrow, t.rows);
        EXPECT_EQ(sale.wgrid->rowOptions().autoappend, t.rows);
        EXPECT_EQ(sale.wgrid->appendRow(), t.rows);
        // A line still being entered may not be in the record count yet, so the editing state
        // counts as one. Either way there is a line exactly when the grid was allowed to start
        // one.
        EXPECT_EQ(m.sqlsalesdetail->recordCount() + (m.sqlsalesdetail->editing() ? 1 : 0) > 0, t.rows);
        // Drops the line just begun, so that the next step looks at an empty grid again.
        if (m.sqlsalesdetail->editing())
            m.sqlsalesdetail->cancel();
    }
    sale.wbuttonsdetail->docancel();
    EXPECT_FALSE(sale.wgrid->rowOptions().autofirstrow);
}

// The product column of the purchase and of the return: its button lists
// services and packages too, searching again when another window had
// switched them off; the pick goes into the cell, a cancel leaves it.
TEST_F(ConsignTools, TheProductFinderListsServicesAndPackagesToo)
{
    raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category) values "
               "('SVC','','Sewing','HOUR','',1,1),('PK','','Hamper','PCS','PCS',1,2)");
    options->frmoptionsfo_onloaded(); // the product kinds the finder names
    // One finder is shared by the windows, so switches set for one are still there when the next
    // opens it. The test uses this to leave it in the wrong state on purpose.
    tfrmfindmasterfo *f = frmfindproductfo();
    ASSERT_NE(f, nullptr);
    f->wlimitdata->setValue(0);
    for (const int window : {0, 1}) {
        SCOPED_TRACE(window);
        tfrmconsignfo win(*consignwindows()[window]);
        win.show();
        ASSERT_TRUE(win.wgrid);
        int column = -1;
        for (int c = 0; c < win.wgrid->columnCountDefined(); ++c)
            if (win.wgrid->column(c).field == L("productid"))
                column = c;
        ASSERT_GE(column, 0);
        // The handler is called directly, as the cell's button would do; it is tested first
        // because a column may have none.
        const auto &pick = win.wgrid->column(column).onbutton;
        ASSERT_TRUE(bool(pick));
        // stock items only, as a window before left the finder
        f->setshowservice(false);
        f->setshowpackage(false);
        f->dofind(QString());
        // Confirms the starting point: with both kinds switched off the finder holds P1 alone, so
        // the longer list seen in the dialog must come from a new search.
        ASSERT_EQ(f->sqllist()->recordCount(), 1);
        for (const bool accept : {false, true}) {
            SCOPED_TRACE(accept);
            QStringList listed;
            bool service = false, package = false;
            whenmodal([&](QDialog &d) {
                auto *shown = qobject_cast<tfrmfindmasterfo *>(&d);
                ASSERT_TRUE(shown);
                service = shown->showservice();
                package = shown->showpackage();
                kit::DataSet *l = shown->sqllist();
                for (l->first(); !l->eof(); l->next())
                    listed << l->fieldByName(L("id"))->asString();
                // Puts the cursor on the package, so accepting has to return PK. In the cancelled
                // round the cursor stands there too, and the pick must still report that nothing
                // was accepted.
                l->locate(L("id"), L("PK"));
            }, accept);
            QString value;
            bool accepted = false;
            pick(value, accepted);
            EXPECT_TRUE(service && package);
            // Sorted first, because the order in which the finder lists its rows is not what is
            // being checked.
            listed.sort();
            EXPECT_EQ(s(listed.join(u',')), "P1,PK,SVC");
            EXPECT_EQ(accepted, accept);
            if (accept)
                EXPECT_EQ(s(value), "PK");
        }
    }
}

// Leaving the product cell of a line being entered: without a product found
// the cursor comes back to it; with one it goes on.
TEST_F(ConsignTools, AProductCellLeftWithoutAProductTakesTheCursorBack)
{
    tfrmconsignfo win(*consignwindows()[0]);
    win.show();
    auto &m = win.modulekind<tconsignpurchasemodule>();
    win.wbuttonsdetail->donew();
    m.sqlpurchase->fieldByName(L("division"))->enterText(L("HO"));
    m.sqlpurchase->fieldByName(L("supplierid"))->enterText(L("S1"));
    m.sqlpurchasedetail->append();
    int product = -1, qty = -1;
    for (int c = 0; c < win.wgrid->columnCountDefined(); ++c) {
        if (win.wgrid->column(c).field == L("productid"))
            product = c;
        if (win.wgrid->column(c).field == L("purchaseqty"))
            qty = c;
    }
    ASSERT_TRUE(product >= 0 && qty >= 0);
    // The line is still being entered, so its place in the grid is asked of the dataset instead of
    // being taken as 0.
    const int row = m.sqlpurchasedetail->currentDisplayRow();
    for (const auto &[code, back] : {std::pair{"NOPE", true}, std::pair{"P1", false}}) {
        SCOPED_TRACE(code);
        const QModelIndex at = win.wgrid->gridmodel().index(row, product);
        win.wgrid->setCurrentIndex(at);
        // Written through the model with the edit role, the way a cell editor hands over its text,
        // while the product cell is current. Only then is the cursor moved on, since leaving the
        // cell is what is tested.
        win.wgrid->gridmodel().setData(at, L(code), Qt::EditRole);
        win.wgrid->setCurrentIndex(win.wgrid->gridmodel().index(row, qty));
        // Lets queued events run, so that a cursor sent back by a posted call has moved before its
        // column is read.
        QApplication::processEvents();
        EXPECT_EQ(win.wgrid->currentIndex().column(), back ? product : qty);
    }
    win.wbuttonsdetail->docancel();
}

// A payment type settled at once takes reference, due date and sent mark out
// of the user's hands; otherwise the due date decides the mark.
TEST_F(ConsignTools, ThePaymentTypeAndTheDueDateDecideTheSentMark)
{
    tfrmconsignfo win(*consignwindows()[2]);
    win.show();
    auto &m = win.modulekind<tconsignpaymentmodule>();
    win.wbuttonsdetail->donew();
    kit::DataSet *h = m.sqlPayablePayment;
    const QDate paid = h->fieldByName(L("transdate"))->asDate();
    struct tcase {
        const char *what;
        int type;
        int duein; // days after the payment; -1: not entered
        bool atonce;
        int accepted;
    };
    // The pairs show that the due date must equal the payment date for the mark: 10 days later and
    // 3 days earlier are both pending, the same day is sent. For a type settled at once the mark
    // is set regardless.
    for (const tcase &c : std::vector<tcase>{{"cash: sent, due on its date", 1, -1, true, 1},
                                             {"a giro due later: pending", 4, 10, false, 0},
                                             {"a giro due on the payment's date: sent", 4, 0, false, 1},
                                             {"a cheque due earlier: pending", 3, -3, false, 0}}) {
        SCOPED_TRACE(c.what);
        h->fieldByName(L("paymenttype"))->enterText(QString::number(c.type));
        // -1 means that no date is entered, so a date one day before the payment can't be written
        // as a case in this table.
        if (c.duein != -1) { // as the date box enters a date
            kit::Field *due = h->fieldByName(L("duedate"));
            // setValue() stores the date without the follow-up work of an entry, so the field's
            // handler is called by hand. It is tested first, as a field without one could not work
            // out the mark.
            due->setValue(paid.addDays(c.duein));
            ASSERT_TRUE(due->ondataentered);
            due->ondataentered(*due);
        }
        EXPECT_EQ(m.settledatonce(), c.atonce);
        for (const char *n : {"wrefpayment", "wduedate", "waccepted"})
            EXPECT_EQ(win.editor(n)->isEnabled(), !c.atonce) << n;
        EXPECT_EQ(h->fieldByName(L("accepted"))->asInteger(), c.accepted);
        if (c.atonce)
            EXPECT_EQ(h->fieldByName(L("duedate"))->asDate(), paid);
    }
    win.wbuttonsdetail->docancel();
}

// The purchase's line tools: the keypad's count under the ceiling, imported
// lines entered as typed ones, a label per line, serials scanned one after
// another each a line of the last product; the return has the keypad only.
TEST_F(ConsignTools, PurchaseLinesTakeTheKeypadImportLabelsAndScannedSerials)
{
    raw().exec("update product set maximum=20 where id='P1'");
    raw().exec("update company set usesnproduct=1");
    // The company row was changed behind the back of the open dataset, so it is read again before
    // the window is built and looks at the setting.
    options->sqlcompany->refresh();
    double counted = 0;
    // The hook stands in for the keypad: it receives the product, a function that puts the count
    // into the line, and the quantity to start from, 1 on a fresh line. The count is read when the
    // hook is called, so each round sets it before triggering the menu.
    setinputqtykeypad([&counted](const QString &code, const std::function<void(double)> &set, double qty) {
        EXPECT_EQ(s(code), "P1");
        EXPECT_DOUBLE_EQ(qty, 1);
        set(counted);
    });
    tfrmconsignfo win(*consignwindows()[0]);
    win.show();
    ASSERT_TRUE(win.menuinputqty && win.exim && win.printlabel && win.batchsn);
    EXPECT_FALSE(win.exim->isEnabled());
    auto &m = win.modulekind<tconsignpurchasemodule>();
    kit::SqlQuery *d = m.sqlpurchasedetail;
    win.wbuttonsdetail->donew();
    EXPECT_TRUE(win.exim->isEnabled());
    m.sqlpurchase->fieldByName(L("division"))->enterText(L("HO"));
    m.sqlpurchase->fieldByName(L("supplierid"))->enterText(L("S1"));
    // the keypad: its count, held under the maximum stock of 20
    for (const auto &[typed, kept] : std::vector<std::pair<double, double>>{{7, 7}, {25, 20}}) {
        d->append();
        d->fieldByName(L("productid"))->enterText(L("P1"));
        counted = typed;
        win.menuinputqty->trigger();
        EXPECT_DOUBLE_EQ(d->fieldByName(L("purchaseqty"))->asFloat(), kept) << typed;
        EXPECT_DOUBLE_EQ(d->fieldByName(L("netamount"))->asFloat(), kept * 5) << typed;
        // Neither trial line may stay, or the import below would not end at two lines.
        d->cancel();
    }
    // import: the product looked up as typed (name, unit, price), the file's quantity kept
    QTemporaryDir dir;
    const QString csv = dir.filePath(L("lines.csv"));
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("product,quantity\nP1,3\nP1,2\n");
    }
    auto *im = win.findChild<texim *>(L("texim1"));
    ASSERT_TRUE(im);
    teximform2 *dlg = im->dialog();
    dlg->findChild<QLineEdit *>(L("wfilename"))->setText(csv);
    // The file name and the delimiter must be set before the file is opened, because the opening
    // reads and splits it with them.
    dlg->findChild<QComboBox *>(L("wdelimimp"))->setCurrentIndex(2); // ","
    dlg->btnopen_onexecute();
    // Three lines in the file, two rows here: the heading is not taken as data.
    ASSERT_EQ(dlg->dbimp().rows.size(), 2u);
    // Clears whatever match the dialog made by itself, so that only the two fields set below are
    // imported. setmatch() takes the field's index first and the file's column second, counted
    // from 0.
    for (int r = 0; r < dlg->matchcount(); ++r)
        dlg->setmatch(r, -1);
    dlg->setmatch(d->fieldByName(L("productid"))->index(), 0);
    dlg->setmatch(d->fieldByName(L("purchaseqty"))->index(), 1);
    dlg->importallrow();
    ASSERT_EQ(d->recordCount(), 2);
    std::vector<std::string> got;
    for (d->first(); !d->eof(); d->next())
        got.push_back(s(d->fieldByName(L("productname"))->asString() + u'|' + d->fieldByName(L("unit"))->asString() +
                        u'|' + d->fieldByName(L("purchaseqty"))->asString() + u'|' +
                        d->fieldByName(L("price"))->asString() + u'|' + d->fieldByName(L("netamount"))->asString()));
    // Only code and quantity came from the file. Name, unit and price were looked up, and the
    // amounts are 3 at 5 and 2 at 5.
    EXPECT_EQ(got, (std::vector<std::string>{"Batik|PCS|3|5|15", "Batik|PCS|2|5|10"}));
    // a label per line, in order
    EXPECT_EQ(win.labelproducts(), (QStringList{L("P1"), L("P1")}));
    // serials scanned into new lines: each one more of the last product, posted
    win.batchsn->setChecked(true);
    // While serials are scanned, Return must not move to the next cell, or the scanner's closing
    // Return would take the cursor out of the serial column.
    EXPECT_FALSE(win.wgrid->returnMovesNext());
    d->last();
    // One append is enough for two serials: entering the first completes its line, posts it and
    // begins the next, which takes the second.
    d->append();
    for (const char *sn : {"SN-1", "SN-2"})
        d->fieldByName(L("snproduct"))->enterText(L(sn));
    EXPECT_EQ(d->state(), kit::DataSetState::Insert); // the next serial's line
    // After the last serial an empty line is still open. Cancelling it leaves the two imported and
    // the two scanned lines.
    d->cancel();
    ASSERT_EQ(d->recordCount(), 4);
    d->last();
    EXPECT_EQ(s(d->fieldByName(L("productid"))->asString() + u'|' + d->fieldByName(L("snproduct"))->asString() +
                u'|' + d->fieldByName(L("unit"))->asString() + u'|' + d->fieldByName(L("purchaseqty"))->asString()),
              "P1|SN-2|PCS|1");
    win.batchsn->setChecked(false);
    EXPECT_TRUE(win.wgrid->returnMovesNext());
    win.wbuttonsdetail->dosave();
    ASSERT_TRUE(win.lastsaveok()) << s(messages.join(L("|")));
    // A missing serial has to be stored as an empty text: concat gives NULL for a NULL part and
    // group_concat leaves such rows out, so "3/" and "2/" would vanish from the list.
    EXPECT_EQ(raw().value("select group_concat(concat(invin,'/',snproduct) order by id) from inventory"),
              "3/,2/,1/SN-1,1/SN-2");
    EXPECT_FALSE(win.exim->isEnabled());

    tfrmconsignfo back(*consignwindows()[1]);
    EXPECT_TRUE(back.menuinputqty);
    EXPECT_FALSE(back.exim || back.printlabel || back.batchsn);
}

// The consignment sale's lines: the keypad held under the stock, delimited
// import (each line looked up as typed), serials scanned one after another
// into lines of the product last entered; its return does not take a
// service's code.
TEST_F(ConsignTools, SalesLinesTakeTheKeypadImportAndScannedSerials)
{
    raw().exec("update division set frmsalesid='SC%d',salesidno=0,frmsalesreturnid='SR%d',salesreturnidno=0 where "
               "id='HO'");
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,inventoryacc,cogsacc,"
               "salesacc) values ('SVC','','Sewing','PCS','PCS',1,1,'13.001','51.001','41.001')");
    raw().exec("set foreign_key_checks=1");
    for (const char *r : {"053018", "054013", "053022"})
        setright(r, "True");
    raw().exec("update company set usesnproduct=1");
    options->sqlcompany->refresh();
    {
        // Three lots of P1: 10 without a serial and one piece for each serial. Together they make
        // the 12 that cap the keypad below, and each scanned serial has a piece in stock behind
        // it.
        std::vector<tstockrow> rows;
        for (const auto &[id, qty, sn] : std::vector<std::tuple<const char *, double, const char *>>{
                 {"PUR1", 10, ""}, {"PUR2", 1, "SN-1"}, {"PUR3", 1, "SN-2"}}) {
            tstockrow r;
            r.transid = L(id);
            r.transdate = QDateTime::currentDateTime().addDays(-1);
            r.division = L("HO");
            r.departement = L("WH");
            r.productid = L("P1");
            r.snproduct = L(sn);
            r.invin = qty;
            r.invvalue = 5;
            r.reference = L(id);
            r.datereference = lotdatereference(r.transdate);
            r.transtype = stockcode::purchase;
            rows.push_back(r);
        }
        kit::SaveGuard g(*options->wtrans);
        tstockledger(options->wmysql).write(rows);
        g.commit();
    }
    const tconsignwindow *sale = nullptr, *back = nullptr;
    for (const tconsignwindow *w : consignwindows()) {
        if (w->mode == &consignsalesmode)
            sale = w;
        if (w->mode == &consignsalesreturnmode)
            back = w;
    }
    ASSERT_TRUE(sale && back);
    double counted = 0;
    setinputqtykeypad([&counted](const QString &code, const std::function<void(double)> &set, double) {
        EXPECT_EQ(s(code), "P1");
        set(counted);
    });
    {
        tfrmconsignfo win(*sale);
        win.show();
        ASSERT_TRUE(win.menuinputqty && win.exim && win.batchsn);
        EXPECT_EQ(win.printlabel, nullptr);
        EXPECT_FALSE(win.exim->isEnabled());
        auto &m = win.modulekind<tconsignsalesmodule>();
        kit::SqlQuery *d = m.sqlsalesdetail;
        win.wbuttonsdetail->donew();
        EXPECT_TRUE(win.exim->isEnabled());
        m.sqlsales->fieldByName(L("division"))->enterText(L("HO"));
        m.sqlsales->fieldByName(L("customerid"))->enterText(L("C1"));
        // the keypad's count, held under the 12 in stock
        for (const auto &[typed, kept] : std::vector<std::pair<double, double>>{{7, 7}, {25, 12}}) {
            d->append();
            d->fieldByName(L("productid"))->enterText(L("P1"));
            counted = typed;
            win.menuinputqty->trigger();
            EXPECT_DOUBLE_EQ(d->fieldByName(L("salesconsignqty"))->asFloat(), kept) << typed;
            EXPECT_DOUBLE_EQ(d->fieldByName(L("grossamount"))->asFloat(), kept * 8) << typed;
            d->cancel();
        }
        // import: the product looked up as typed (name, unit, price), the file's quantity kept
        QTemporaryDir dir;
        const QString csv = dir.filePath(L("lines.csv"));
        {
            QFile f(csv);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("product,quantity\nP1,3\nP1,2\n");
        }
        auto *im = win.findChild<texim *>(L("texim1"));
        ASSERT_TRUE(im);
        teximform2 *dlg = im->dialog();
        dlg->findChild<QLineEdit *>(L("wfilename"))->setText(csv);
        dlg->findChild<QComboBox *>(L("wdelimimp"))->setCurrentIndex(2); // ","
        dlg->btnopen_onexecute();
        ASSERT_EQ(dlg->dbimp().rows.size(), 2u);
        for (int r = 0; r < dlg->matchcount(); ++r)
            dlg->setmatch(r, -1);
        dlg->setmatch(d->fieldByName(L("productid"))->index(), 0);
        dlg->setmatch(d->fieldByName(L("salesconsignqty"))->index(), 1);
        dlg->importallrow();
        // Walks the whole dataset and leaves its cursor behind the last line, so the code after it
        // moves to the last line before appending.
        auto lines = [d] {
            std::vector<std::string> got;
            for (d->first(); !d->eof(); d->next())
                got.push_back(s(d->fieldByName(L("productname"))->asString() + u'|' +
                                d->fieldByName(L("snproduct"))->asString() + u'|' +
                                d->fieldByName(L("unit"))->asString() + u'|' +
                                d->fieldByName(L("salesconsignqty"))->asString() + u'|' +
                                d->fieldByName(L("grossamount"))->asString()));
            return got;
        };
        // The price looked up is the sales price of 8, where the purchase used the cost: 3 and 2
        // pieces give 24 and 16.
        EXPECT_EQ(lines(), (std::vector<std::string>{"Batik||PCS|3|24", "Batik||PCS|2|16"}));
        // serials scanned into new lines: each one of the last product at its price, posted
        win.batchsn->setChecked(true);
        EXPECT_FALSE(win.wgrid->returnMovesNext());
        d->last();
        d->append();
        for (const char *sn : {"SN-1", "SN-2"})
            d->fieldByName(L("snproduct"))->enterText(L(sn));
        EXPECT_EQ(d->state(), kit::DataSetState::Insert); // the next serial's line
        d->cancel();
        EXPECT_EQ(lines(), (std::vector<std::string>{"Batik||PCS|3|24", "Batik||PCS|2|16", "Batik|SN-1|PCS|1|8",
                                                     "Batik|SN-2|PCS|1|8"}));
        win.batchsn->setChecked(false);
        EXPECT_TRUE(win.wgrid->returnMovesNext());
        win.wbuttonsdetail->dosave();
        ASSERT_TRUE(win.lastsaveok()) << s(m.result().key()) << " " << s(messages.join(L("|")));
        EXPECT_FALSE(win.exim->isEnabled());
    }
    EXPECT_EQ(raw().value("select group_concat(concat(salesconsignqty+0,'/',snproduct) order by transid) from "
                          "salesconsigndetail"),
              "3/,2/,1/SN-1,1/SN-2");
    // a return: a service's code is refused as typed, the line keeps none
    tfrmconsignfo win(*back);
    win.show();
    EXPECT_FALSE(win.exim || win.batchsn);
    auto &m = win.modulekind<tconsignsalesreturnmodule>();
    win.wbuttonsdetail->donew();
    m.sqlsales->fieldByName(L("division"))->enterText(L("HO"));
    m.sqlsales->fieldByName(L("customerid"))->enterText(L("C1"));
    whenfinder(true);
    win.btnsalesidref->click();
    // The two imported lines of 3 and 2 come back as one line, since neither has a serial, while
    // SN-1 and SN-2 keep a line each.
    ASSERT_EQ(m.sqlsalesdetail->recordCount(), 3); // the pieces without a serial, and each serial
    m.sqlsalesdetail->append();
    // Emptied so that the message read below can only come from the refused code.
    messages.clear();
    m.sqlsalesdetail->fieldByName(L("productid"))->enterText(L("SVC"));
    EXPECT_EQ(s(m.sqlsalesdetail->fieldByName(L("productid"))->asString()), "");
    ASSERT_FALSE(messages.isEmpty());
    // Compares the beginning only, so the message may carry more behind the translated text.
    EXPECT_TRUE(messages.last().startsWith(getstr(L("str_servicecantsalesd")))) << s(messages.last());
    win.wbuttonsdetail->docancel();
}

// As a new user would, with every window's own tools: received on
// consignment, 6 sold at the sales window on credit, the 4 left returned
// and the balance paid, the supplier and purchase picked with the finders.
TEST_F(ConsignTools, ReceiveSellAtTheSalesWindowReturnThroughTheFinderAndPay)
{
    raw().exec("insert into salesman (id,name,isactive) values ('SM1','Budi',1)");
    raw().exec("update customer set defsalesmanid='SM1'");
    receive();
    {
        tfrmsalestransfo sale(*salestransmode(1, false));
        sale.approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
        sale.resize(1200, 760);
        sale.show();
        tsalesdocmodule &m = sale.module();
        sale.wbuttonsdetail->donew();
        ASSERT_TRUE(m.sqlsales->fieldByName(L("division"))->enterText(L("HO")));
        ASSERT_TRUE(m.sqlsales->fieldByName(L("customerid"))->enterText(L("C1")));
        m.sqlsalesdetail->append();
        // Enters a value as the grid would: finds the column by its field, makes the cell current
        // and writes with the edit role. An unknown field gives false, and the ASSERT on the call
        // then names it.
        auto cell = [&](const char *field, const QString &value) {
            for (int c = 0; c < sale.wgrid->columnCountDefined(); ++c)
                if (sale.wgrid->column(c).field == QLatin1String(field)) {
                    const QModelIndex at = sale.wgrid->gridmodel().index(m.sqlsalesdetail->currentDisplayRow(), c);
                    sale.wgrid->setCurrentIndex(at);
                    return sale.wgrid->gridmodel().setData(at, value, Qt::EditRole);
                }
            return false;
        };
        ASSERT_TRUE(cell("productid", L("P1")));
        ASSERT_TRUE(cell("salesqty", L("6")));
        m.sqlsalesdetail->post();
        ztest::screenshot(&sale, L("consign-walk-1-sale-entered"));
        sale.wbuttonsdetail->dosave();
        ASSERT_TRUE(sale.lastsaveok()) << s(messages.join(L("|")));
    }
    // The sale's row takes 6 out and names CP1 as its reference, so the goods sold stay tied to
    // the purchase they were received with.
    EXPECT_EQ(raw().value("select group_concat(concat(transtype,':',invin-invout,':',reference) order by id) from "
                          "inventory"),
              "19:10:CP1,3:-6:CP1");
    // The number is read back because this test sets no pattern for ordinary sales.
    const std::string sold = raw().value("select salesid from sales");
    // The customer owes 48, 6 at 8. Of that, 30 goes to the supplier's payable account, 6 at the
    // cost of 5, and the remaining 18 is booked as revenue on 41.001.
    EXPECT_EQ(raw().value("select group_concat(concat(accountid,':',debit,':',credit) order by accountid) from "
                          "journaltrans where jtid='" + sold + "'"),
              "12.001:48:0,21.001:0:30,41.001:0:18");
    {
        tfrmconsignfo win(*consignwindows()[1]);
        win.resize(1100, 700);
        win.show();
        auto &m = win.modulekind<tconsignreturnmodule>();
        win.wbuttonsdetail->donew();
        m.sqlpurchase->fieldByName(L("division"))->enterText(L("HO"));
        // Accepts the finder on the row it opens with, which is enough with a single supplier in
        // the database.
        whenmodal([](QDialog &) {}, true);
        win.btnsupplier->click();
        whenfinder(true);
        win.btnpurchaseidref->click();
        ASSERT_EQ(m.sqlpurchasedetail->recordCount(), 1);
        EXPECT_DOUBLE_EQ(m.sqlpurchasedetail->fieldByName(L("returnqty"))->asFloat(), 4);
        ztest::screenshot(&win, L("consign-walk-2-return-entered"));
        win.wbuttonsdetail->dosave();
        ASSERT_TRUE(win.lastsaveok()) << s(messages.join(L("|")));
    }
    {
        tfrmconsignfo win(*consignwindows()[2]);
        win.resize(1100, 700);
        win.show();
        auto &m = win.modulekind<tconsignpaymentmodule>();
        win.wbuttonsdetail->donew();
        m.sqlPayablePayment->fieldByName(L("division"))->enterText(L("HO"));
        whenmodal([](QDialog &) {}, true);
        win.btnsupplier->click();
        whenmodal([](QDialog &) {}, true);
        win.btnpurchaseidref->click();
        // 50 received less the 20 returned. It equals the 30 that the sale booked to the payable
        // account, so what is paid is the cost of the pieces sold.
        EXPECT_EQ(s(win.winvoicebalance->text()), "30");
        m.sqlPayablePayment->fieldByName(L("paymenttype"))->enterText(L("1"));
        m.sqlPayablePayment->fieldByName(L("paymentvalue"))->enterText(L("30"));
        ztest::screenshot(&win, L("consign-walk-3-payment-entered"));
        win.wbuttonsdetail->dosave();
        ASSERT_TRUE(win.lastsaveok()) << s(messages.join(L("|")));
    }
    EXPECT_EQ(raw().value("select sum(invin-invout) from inventory where productid='P1'"), "0");
    EXPECT_EQ(raw().value("select paidinfull from purchaseconsign where purchaseid='CP1'"), "1");
    // Over the whole walk, from receipt to payment, debits and credits cancel out.
    EXPECT_EQ(raw().value("select sum(debit)-sum(credit) from journaltrans"), "0");
}

// With pictures on, the supplier's picture shows while its box has the
// focus and the current product's while the grid has it; off, none.
TEST_F(ConsignTools, PicturesShowThePartyAndTheCurrentProduct)
{
    // One even colour throughout and a lossless format, so reading a single pixel is enough to
    // tell which of the three pictures is shown.
    auto png = [](QColor colour) {
        QImage i(4, 4, QImage::Format_RGB32);
        i.fill(colour);
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        i.save(&b, "PNG");
        return bytes;
    };
    kit::SqlQuery up(QStringLiteral("up"), &options->wmysql);
    up.setSql(L("update supplier set image=:pimage"));
    up.setParam(L("pimage"), png(Qt::red));
    up.execSql();
    up.setSql(L("update product set image=:pimage"));
    up.setParam(L("pimage"), png(Qt::blue));
    up.execSql();
    up.setSql(L("update customer set image=:pimage"));
    up.setParam(L("pimage"), png(Qt::green));
    up.execSql();
    {
        // The picture box is made together with the window according to the company's setting, so
        // this window is built while the setting is still off, and those in the loop after it has
        // been switched on and read again.
        tfrmconsignfo off(*consignwindows()[0]);
        EXPECT_EQ(off.wpicture, nullptr);
    }
    raw().exec("update company set showpicturetransaction=1");
    options->sqlcompany->refresh();
    for (const tconsignwindow *row : consignwindows()) {
        SCOPED_TRACE(row->mode->classname);
        tfrmconsignfo win(*row);
        // the purchase side shows the supplier, the sales side the customer
        auto *sales = dynamic_cast<tconsignsalesdocmodule *>(&win.module());
        win.resize(1100, 700);
        win.show();
        ASSERT_NE(win.wpicture, nullptr);
        win.wbuttonsdetail->donew();
        kit::DataSet *h = win.module().header();
        h->fieldByName(L("division"))->enterText(L("HO"));
        QWidget *box = win.editor(sales ? "wcustomerid" : "wsupplierid");
        box->setFocus();
        // The picture follows the focus, so the focus change is let through before the code is
        // entered, and events run once more before the picture is looked at.
        QApplication::processEvents();
        h->fieldByName(L(sales ? "customerid" : "supplierid"))->enterText(L(sales ? "C1" : "S1"));
        QApplication::processEvents();
        ASSERT_FALSE(win.wpicture->shownImage().isNull());
        EXPECT_EQ(win.wpicture->shownImage().pixelColor(1, 1), QColor(sales ? Qt::green : Qt::red));
        if (!win.wgrid)
            continue;
        // The second cast is to a reference and would throw if the module were of neither kind,
        // instead of handing on a null pointer.
        kit::DataSet *lines =
            sales ? sales->sqlsalesdetail : dynamic_cast<tconsigndocmodule &>(win.module()).sqlpurchasedetail;
        lines->append();
        lines->fieldByName(L("productid"))->enterText(L("P1"));
        // The same window now has to change from the party's picture to the product's, merely
        // because the focus moved into the grid with P1 on the current line.
        win.wgrid->setFocus();
        QApplication::processEvents();
        ASSERT_FALSE(win.wpicture->shownImage().isNull());
        EXPECT_EQ(win.wpicture->shownImage().pixelColor(1, 1), QColor(Qt::blue));
        win.wbuttonsdetail->docancel();
    }
}

} // namespace
