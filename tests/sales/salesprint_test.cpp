// Printing sales documents: the shipped templates over the document's
// datasets, the printed marks, printing again and the tax-invoice number.
#include "salesfixture.h"

#include "kit/db/mysqlconnection.h"
#include "reporting/engine/kelvodatasource.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/rules/kelvodatasources.h"
#include "sales/salesprint.h"
#include "support/testpaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

namespace {

using ztest::s;
using namespace kelvo;

// Turns a PDF into text with the external pdftotext tool. The -layout option keeps the cells of a
// row side by side, which the "code, name, quantity" patterns below depend on, and the last "-"
// sends the text to standard output. The result is empty when the tool cannot be started, takes
// longer than 30 seconds or reports an error, so callers read empty as "cannot look at the paper"
// and not as a blank page.
QString pdftext(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The first page of a PDF as a picture in the screenshot folder, to look at.
void pagepicture(const QString &pdf, const QString &name)
{
    // Without this environment variable no picture is made, so an ordinary run does not need
    // pdftoppm.
    const QByteArray dir = qgetenv("ZOMREL_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    // The exit code is ignored on purpose of the check: a picture is an extra and never decides a
    // test. With -singlefile the output is name.png, without a page number added to it.
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                                   QStringLiteral("-singlefile"), pdf,
                                                   QString::fromLocal8Bit(dir) + u'/' + name});
}

class SalesPrint : public ztest::SalesDbTest {
protected:
    void SetUp() override
    {
        ztest::SalesDbTest::SetUp();
        // Key checks are off just for this insert, which leaves the account codes empty, and go on
        // again right after it so that the following inserts are checked.
        raw().exec("set foreign_key_checks=0");
        // taxidno holds the last number used. At 41 the next tax invoice is 42, which the format
        // TX-%0:4.4d writes as TX-0042; the expected numbers in the tests below all start from
        // here.
        raw().exec("insert into division (id,description,isgroup,frmsalesid,salesidno,frmsalesorderid,salesorderidno,"
                   "frmtaxid,taxidno,retainedearningacc,exchangerateacc) values ('BR','Branch',0,'BR-%0:4.4d',7,"
                   "'BO-%0:4.4d',0,'TX-%0:4.4d',41,'','')");
        raw().exec("set foreign_key_checks=1");
        // goods in stock for the documents printed here
        for (const char *place : {"'HO','WH'", "'BR',''"})
            for (const char *product : {"'P1'", "'P2'"})
                raw().exec(std::string("insert into inventory (transid,transdate,division,departement,productid,invin,"
                                       "invvalue,reference,datereference,transtype) values ('PUR',now()-interval 1 day,") +
                           place + "," + product + ",100,600,'PUR','2026010100000000',1)");
        // The company row feeds the head of the printed page, where the mode test looks for this
        // name.
        raw().exec("update company set name='Toko Sumber Rejeki',address='Jl. Asia Afrika 8',telephone='022-123456'");
        // The outputs are set through free functions and outlive one test, so the old set is kept
        // for TearDown. The copy starts from it, and entries not replaced below keep their normal
        // behaviour.
        saved = kelvooutputs();
        KelvoOutputs o = saved;
        // The action dialog answers as the test says; the "printer" writes
        // what it printed into a PDF file, so that a test can read it.
        o.dialog = [this](TKelvo &) { return dialogok; };
        o.preview = [](TKelvo &) { return true; }; // shown and closed again
        // Any destination but the printer goes on to the real page output. A printer run is
        // counted before anything can go wrong, so printruns tells how often the printer was
        // reached, not how often it succeeded.
        o.print = [this](TKelvo &k, printdestinationty d, bool) {
            if (d != pd_Printer)
                return k.printpages(d, false);
            ++printruns;
            // Runs in the middle of a print, when the report has reached the printer but its
            // outcome is not yet known. A test uses it to let another workstation act at exactly
            // that moment.
            if (onprint)
                onprint();
            if (!printerworks)
                return false;
            // The report's own file name is borrowed for the PDF that stands for the paper and put
            // back afterwards. Otherwise a later run into a file would overwrite the printed page,
            // and tests reading OutputFileName would see the wrong name.
            const QString keep = k.OutputFileName;
            k.OutputFileName = printedpdf();
            const bool ok = k.printpages(pd_PDF, false);
            k.OutputFileName = keep;
            return ok;
        };
        setkelvooutputs(o);
    }
    void TearDown() override
    {
        // The replaced outputs capture this fixture, so they must be gone before it is destroyed.
        setkelvooutputs(saved);
        // The printer was built on the document, the connection and the transaction of the base
        // class and was handed the company query as a source, so it goes first, then the query,
        // then the base.
        printer.reset();
        company.reset();
        ztest::SalesDbTest::TearDown();
    }
    // The run number is part of the name, so this is the paper of the latest printer run: after a
    // document and its tax invoice, printed-2.pdf is the tax invoice and printed-1.pdf is still
    // there.
    QString printedpdf() const { return dir.filePath(QStringLiteral("printed-%1.pdf").arg(printruns)); }
    std::string counter() { return raw().value("select taxidno from division where id='BR'"); }
    // Reads columns of DOC-1 from the database as one text with single spaces, such as "1 0
    // TX-0042". concat_ws skips nulls but keeps empty strings, so an unprinted document with an
    // empty useredit gives "0 " with a trailing space.
    std::string header(const char *columns, const char *table = "sales")
    {
        return raw().value(std::string("select concat_ws(' ',") + columns + ") from " + table +
                           " where salesid='DOC-1'");
    }

    // A saved document of the mode with two lines (3 soap, 2 shampoo), and
    // its printer.
    tsalesprint &document(int mode, bool consignsold = false, bool taxprint = false,
                          std::map<QString, QVariant> rights = {})
    {
        // the report actions of the kind: print, save to a file, preview
        const QString prefix = QString::fromLatin1(salestransmode(mode, consignsold)->rights.prefix);
        // emplace leaves an entry that is already in the map alone, so a right passed in by the
        // test, even a refused one, wins over these defaults.
        for (const char *item : {"009", "010", "011"})
            rights.emplace(prefix + QString::fromLatin1(item), true);
        tsalesdocmodule &d = open(mode, consignsold, std::move(rights));
        startdocument();
        d.choosedivision(QStringLiteral("BR"));
        d.sqlsales->fieldByName(QStringLiteral("salesid"))->setAsString(QStringLiteral("DOC-1"));
        d.sqlsales->fieldByName(QStringLiteral("memo"))->setAsString(QStringLiteral("Deliver before noon"));
        // nexttaxnumber proposes a number without using it up: the document is saved with TX-0042
        // while the counter in the division stays at 41.
        if (taxprint) {
            d.sqlsales->fieldByName(QStringLiteral("taxprint"))->setAsInteger(1);
            d.sqlsales->fieldByName(QStringLiteral("taxprintid"))->setAsString(d.nexttaxnumber());
        }
        // The lines behind the amounts in the tests: 3 x 1,000 = 3,000 and 2 x 2,500 = 5,000 make
        // 8,000; tax of 330 and 550 makes 880, and the total is 8,880.
        addline("P1", 3);
        addline("P2", 2);
        // EXPECT and not ASSERT, because the fatal form needs a function that returns void.
        EXPECT_TRUE(d.save()) << s(d.error());
        return makeprinter();
    }
    // Builds the printer for the document now open. It is separate from document() for tests that
    // enter their own lines, and it must be called after the document has been opened. A second
    // call destroys the earlier printer, so references to that one end here.
    tsalesprint &makeprinter()
    {
        tsalesprinthooks h;
        // Notes the right and the document as one text, such as "053012 DOC-1", before answering,
        // so refused requests are listed too.
        h.approve = [this](const QString &right, const QString &reference) {
            approvals.push_back(s(right) + " " + s(reference));
            return approve;
        };
        // Counts the approvals that were used up, as opposed to those asked for.
        h.approvaldone = [this] { ++approvalsdone; };
        h.askyes = [this](const QString &key) {
            asked.push_back(s(key));
            return answer;
        };
        h.groupdetail = [this] { return groupdetail; };
        // The printer names a template without language and ending; the switch picks the
        // Indonesian or the English file from the source tree, so the tests print the shipped
        // templates themselves.
        h.reportfile = [this](const QString &base) {
            return zomreltest::sourcePath("/data/") + base + (indonesian ? "-ID.kvo" : "-EN.kvo");
        };
        // Assigning the new printer destroys the old one first, while the old company query is
        // still alive; the query is replaced after that.
        printer = std::make_unique<tsalesprint>(*doc, &conn, trans.get(), h);
        company = std::make_unique<kit::SqlQuery>(QStringLiteral("sqlcompany"), &conn, trans.get());
        company->setSql(QStringLiteral("select * from company"));
        // Opened here because the query belongs to the fixture; the templates reach it under the
        // name dsCompany.
        company->open();
        printer->setsource(QStringLiteral("dsCompany"), company.get());
        return *printer;
    }
    // Prints the document into a PDF file (no printer) and returns its text.
    QString topdf(TKelvo *report, const QString &name, bool tax = false)
    {
        report->PrintDestination = pd_PDF;
        report->OutputFileName = dir.filePath(name);
        // The report passed in must fit the flag: TKelvo1 goes with printsales, TKelvo2 with
        // printtax. With the wrong pair the destination would be set on a report that is not the
        // one printed.
        EXPECT_TRUE(tax ? printer->printtax() : printer->printsales());
        const QString text = pdftext(report->OutputFileName);
        pagepicture(report->OutputFileName, QFileInfo(name).completeBaseName());
        return text;
    }

    // Removed with the fixture, together with the PDF, CSV and HTML files the tests write into it.
    QTemporaryDir dir;
    KelvoOutputs saved;
    std::unique_ptr<tsalesprint> printer;
    std::unique_ptr<kit::SqlQuery> company;
    // By default the dialog is confirmed and the printer works, while an approval is refused,
    // lines are not grouped and the templates are English.
    bool dialogok = true, printerworks = true, approve = false, groupdetail = false, indonesian = false;
    int printruns = 0, approvalsdone = 0;
    std::function<void()> onprint;
    std::vector<std::string> approvals;
};

TEST_F(SalesPrint, EachModePrintsItsDocumentWithNumberCustomerLinesAndTotals)
{
    // Mode 0 is the order, 1 the invoice and 2 the quote; goods sold on consignment are mode 1
    // with the flag set.
    struct Case {
        int mode;
        bool consign, indonesian;
        const char *title;
    } cases[] = {
        {1, false, false, "SALES INVOICE"},   {1, false, true, "FAKTUR PENJUALAN"},
        {1, true, false, "CONSIGNMENT SOLD"}, {0, false, false, "SALES ORDER"},
        {2, false, false, "SALES QUOTE"},     {2, false, true, "PENAWARAN"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        // Has to be set before the print, since the reportfile hook looks at it when a template is
        // wanted.
        indonesian = c.indonesian;
        // Each case saves its document as DOC-1 again, so the headers of the earlier cases are
        // removed from all three tables first.
        raw().exec("delete from sales");
        raw().exec("delete from salesorder");
        raw().exec("delete from salesquote");
        tsalesprint &p = document(c.mode, c.consign);
        // The flags come out as 0 or 1, so the consignment case writes mode110.pdf and no case
        // overwrites the file of another.
        const QString text = topdf(p.TKelvo1, QStringLiteral("mode%1%2%3.pdf").arg(c.mode).arg(c.consign).arg(c.indonesian));
        // Skips the rest of the test, not just this case, as the tool will be absent for the
        // others too. That the document printed was already checked in topdf.
        if (text.isEmpty())
            GTEST_SKIP() << "pdftotext is not available";
        const auto has = [&text](const char *what) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(what))) << what << "\n" << s(text);
        };
        has(c.title);
        has("DOC-1");
        has("Toko Maju");
        has("Toko Sumber Rejeki");
        has("Deliver before noon");
        // the lines: code, name, quantity, unit, price, amount with tax
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("P1 +Soap +3 +PCS +1,000.00 +0 +3,330.00"))))
            << s(text);
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("P2 +Shampoo +2 +PCS +2,500.00 +0 +5,550.00"))));
        // gross, tax and the document's total
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("8,000.00"))));
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("880.00"))));
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("TOTAL +8,880.00"))));
        // a file is no printing: the document stays unprinted
        EXPECT_EQ(header("printed", doc->mode().family->headertable), "0");
    }
}

// Every field and variable a shipped template reads is there when the
// window prints: a misspelt name would print as an empty cell.
TEST_F(SalesPrint, ShippedTemplatesReadOnlyFieldsAndVariablesTheyAreGiven)
{
    // A tax invoice document, so that the datasets and variables of both reports can be checked.
    document(1, false, true);
    printer->TKelvo1->PrintDestination = pd_PDF;
    printer->TKelvo1->OutputFileName = dir.filePath(QStringLiteral("x.pdf"));
    ASSERT_TRUE(printer->printsales()); // declares the variables, opens what a print opens
    // The names are kept by hand: a variable newly used in a template has to be added here as
    // well. The tax invoice list is the shorter one, without the unit texts, payment discount and
    // charge, receivables and points.
    const QStringList variables1{"ProductCount", "BigUnit", "SmallUnit", "ProductBrutto", "ProductDiscount",
                                 "ProductTax", "ProductNetto", "RewardCount", "RewardBrutto", "RewardTax",
                                 "RewardNetto", "TransactionDiscountPercent", "TransactionDiscountValue",
                                 "TransactionNetto", "ExpenseTotal", "Payment", "PaymentDiscount", "PaymentCharge",
                                 "RealPayment", "ReceivableBalance", "Receivable", "PointBefore", "CurrentPoint",
                                 "PointAfter"};
    const QStringList variables2{"ProductCount", "ProductBrutto", "ProductDiscount", "ProductTax", "ProductNetto",
                                 "RewardCount", "RewardBrutto", "RewardTax", "RewardNetto",
                                 "TransactionDiscountPercent", "TransactionDiscountValue", "TransactionNetto",
                                 "ExpenseTotal", "Payment", "RealPayment"};
    // The flag tells which of the two reports a template belongs to, and so which sources and
    // which variable list it is checked against. Each name stands for two files, -EN and -ID.
    struct Case {
        const char *file;
        bool tax;
    } cases[] = {{"Sales", false},      {"SalesOrder", false}, {"SalesQuote", false}, {"InputConsignationSold", false},
                 {"StartRent", false}, {"Rental", false},     {"SalesTax", true}};
    // the document has no salesman: his list is open and empty
    doc->sqlsalesman->setParam(QStringLiteral("pid"), QString());
    doc->sqlsalesman->open();
    // Closed first so that the new parameter is used when the query opens again, this time with
    // the taxed lines of DOC-1.
    printer->sqlsalestax->close();
    printer->sqlsalestax->setParam(QStringLiteral("psalesid"), QStringLiteral("DOC-1"));
    printer->sqlsalestax->open();
    // Finds a DataSource line and the nearest DataField line after it. The lazy middle part
    // matters: a greedy one would run on to the last DataField of the file and pair it with the
    // first source.
    static const QRegularExpression cell(QStringLiteral("\\n\\s+DataSource = '(\\w*)'\\n(?:.*\\n)*?\\s*DataField = '(\\w*)'"));
    // Finds names inside expressions: "v.ProductNetto" gives v and ProductNetto, "dsCompany.name"
    // gives dsCompany and name. The word boundary keeps a longer word that ends in v from
    // matching.
    static const QRegularExpression reference(QStringLiteral("\\b(v|ds\\w+)\\.(\\w+)"));
    for (const Case &c : cases)
        for (const char *language : {"-EN.kvo", "-ID.kvo"}) {
            const QString name = QString::fromLatin1(c.file) + QString::fromLatin1(language);
            SCOPED_TRACE(s(name));
            QFile f(zomreltest::sourcePath("/data/transaction/") + name);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(f.readAll());
            rules::tkelvodatasources *sources = c.tax ? printer->tkelvodatasources2 : printer->tkelvodatasources1;
            const QStringList &variables = c.tax ? variables2 : variables1;
            // An ASSERT in here leaves the lambda, not the test, so one bad name is reported and
            // the remaining cells are still checked.
            const auto check = [&](const QString &source, const QString &field) {
                // v stands for the report's variables and has no dataset behind it, so its names
                // are looked up in the list, regardless of case.
                if (source == u'v') {
                    EXPECT_TRUE(variables.contains(field, Qt::CaseInsensitive)) << "v." << s(field);
                    return;
                }
                rules::EvalDataSource *ds = sources->findsourcedatasource(source);
                ASSERT_TRUE(ds) << s(source);
                // A source registered under the right name is not enough: the field can only be
                // looked up if it is one backed by a dataset, and that dataset is present.
                auto *k = dynamic_cast<kelvo::tkelvodatasource *>(ds);
                ASSERT_TRUE(k && k->kitdataset()) << s(source) << " has no dataset";
                EXPECT_TRUE(k->kitdataset()->findField(field)) << s(source) << "." << s(field);
            };
            int cells = 0;
            for (auto m = cell.globalMatch(text); m.hasNext();) {
                const auto hit = m.next();
                // Cells that are not bound to data have empty names and nothing to look up.
                if (hit.captured(1).isEmpty() || hit.captured(2).isEmpty())
                    continue;
                check(hit.captured(1), hit.captured(2));
                ++cells;
            }
            // Guards the test itself: if the template format changed and the pattern no longer
            // matched, the loop would check nothing and pass.
            EXPECT_GE(cells, 8);
            for (auto m = reference.globalMatch(text); m.hasNext();) {
                const auto hit = m.next();
                check(hit.captured(1), hit.captured(2));
            }
        }
}

TEST_F(SalesPrint, PrintedMarkOnlyWhenThePrinterPrintedAndPrintingAgainNeedsTheRight)
{
    tsalesprint &p = document(1);
    // runs that do not print leave the mark alone
    struct Case {
        // The result and the mark are separate things: writing to a file succeeds and returns
        // true, yet leaves the document unprinted just as the two failures do.
        const char *what;
        printdestinationty destination;
        bool dialog, works, result;
    } notprinted[] = {
        {"into a file", pd_PDF, true, true, true},
        {"action dialog cancelled", pd_Printer, false, true, false},
        {"printer failed", pd_Printer, true, false, false}, // built, but nothing printed
    };
    for (const Case &c : notprinted) {
        SCOPED_TRACE(c.what);
        p.TKelvo1->PrintDestination = c.destination;
        p.TKelvo1->OutputFileName = dir.filePath(QStringLiteral("file.pdf"));
        dialogok = c.dialog;
        printerworks = c.works;
        EXPECT_EQ(p.printsales(), c.result);
        // Not printed, and no user entered: the mark and the user name are written together.
        EXPECT_EQ(header("printed,useredit"), "0 ");
    }
    dialogok = printerworks = true;
    p.TKelvo1->PrintDestination = pd_Printer;
    ASSERT_TRUE(p.printsales());
    EXPECT_EQ(header("printed,useredit"), "1 tester");
    EXPECT_TRUE(approvals.empty()) << "the first print needs no approval";
    // An empty text is accepted, since pdftotext may not be installed.
    EXPECT_TRUE(pdftext(printedpdf()).contains(QStringLiteral("DOC-1")) || pdftext(printedpdf()).isEmpty());

    // again: without the reprint right a supervisor is asked; refused, nothing prints
    const int runs = printruns;
    // approve is still false here, so the supervisor is asked and refuses.
    EXPECT_FALSE(p.printsales());
    EXPECT_EQ(approvals, std::vector<std::string>{"053012 DOC-1"});
    // The refusal comes before the printer is reached.
    EXPECT_EQ(printruns, runs);
    approve = true;
    EXPECT_TRUE(p.printsales());
    EXPECT_EQ(printruns, runs + 1);
    EXPECT_EQ(approvalsdone, 1) << "the approval is used once";
    // Cleared by the successful print; if it stayed set, the next copy would go through without
    // asking.
    EXPECT_FALSE(p.approvalgranted);
    // a cancelled approved run leaves the request open
    dialogok = false;
    EXPECT_FALSE(p.printsales());
    EXPECT_EQ(approvalsdone, 1);
    // so does an approved run whose printer fails: nothing was printed
    dialogok = true;
    printerworks = false;
    EXPECT_FALSE(p.printsales());
    EXPECT_EQ(approvalsdone, 1) << "a failed printer spends no approval";
    printerworks = true;
    // with the right nobody is asked
    dialogok = true;
    // Emptied so that the check below sees requests made by the last print alone.
    approvals.clear();
    setright("053012", true);
    EXPECT_TRUE(p.printsales());
    EXPECT_TRUE(approvals.empty());
    EXPECT_EQ(header("printed"), "1");
}

TEST_F(SalesPrint, TaxInvoiceNumberIsDrawnWhenPrintedTheFirstTimeOnly)
{
    tsalesprint &p = document(1, false, true);
    EXPECT_EQ(header("taxprint,taxprinted,taxprintid"), "1 0 TX-0042") << "the shown number is only proposed";
    p.TKelvo1->PrintDestination = pd_Printer;
    p.TKelvo2->PrintDestination = pd_Printer;

    // No to the question: no tax invoice, nothing drawn
    answer = false;
    // Prints the document first and then asks whether to print its tax invoice; the answer No
    // leaves it at one printer run and the counter at 41.
    ASSERT_TRUE(p.printsales());
    EXPECT_EQ(asked, std::vector<std::string>{"str_printtaxid"});
    EXPECT_EQ(printruns, 1);
    EXPECT_EQ(counter(), "41");

    // another workstation printed its tax invoice with the same proposal meanwhile
    raw().exec("update division set taxidno=42 where id='BR'");
    // a tax invoice run that does not print hands its number back
    printerworks = false;
    // The counter goes from 42 to 43 for the draw and back to 42 after the failure, and the
    // document gets its old proposal back.
    p.printtax(); // the report was made, the printer gave up
    EXPECT_EQ(counter(), "42");
    EXPECT_EQ(header("taxprinted,taxprintid"), "0 TX-0042");

    printerworks = true;
    answer = true;
    setright("053012", true); // the document itself was printed before
    const int runs = printruns;
    ASSERT_TRUE(p.printsales());
    // Because the counter now stands at 42, the draw gives 43. The stored proposal TX-0042 is not
    // printed, as the other workstation has already used it.
    EXPECT_EQ(printruns, runs + 2) << "the document, then its tax invoice";
    EXPECT_EQ(counter(), "43");
    EXPECT_EQ(header("taxprinted,taxprintid"), "1 TX-0043");
    EXPECT_EQ(s(p.drawntaxnumber()), "TX-0043");
    // The tax invoice was the last printer run, so printedpdf() points at it and not at the
    // document.
    const QString text = pdftext(printedpdf());
    if (!text.isEmpty()) {
        EXPECT_TRUE(text.contains(QStringLiteral("TAX INVOICE"))) << s(text);
        EXPECT_TRUE(text.contains(QStringLiteral("TX-0043"))) << "the paper shows the number drawn";
        EXPECT_FALSE(text.contains(QStringLiteral("TX-0042")));
        EXPECT_TRUE(text.contains(QStringLiteral("Soap")));
        pagepicture(printedpdf(), QStringLiteral("taxinvoice"));
    }

    // printing it again needs the right or an approval and draws nothing
    approvals.clear();
    // approve has not been set in this test yet, so the request is refused. The tax invoice has
    // its own reprint right, 053017, apart from 053012 for the document.
    EXPECT_FALSE(p.printtax());
    EXPECT_EQ(approvals, std::vector<std::string>{"053017 DOC-1"});
    approve = true;
    EXPECT_TRUE(p.printtax());
    EXPECT_EQ(approvalsdone, 1);
    setright("053017", true);
    EXPECT_TRUE(p.printtax());
    // One refused and one approved request; the third print had the right and added none.
    EXPECT_EQ(approvals.size(), 2u);
    EXPECT_EQ(counter(), "43");
    EXPECT_EQ(header("taxprinted,taxprintid"), "1 TX-0043");
}

TEST_F(SalesPrint, TaxInvoiceRunThatFailsWhileAnotherStationDrawsLeavesAGapNotATwin)
{
    tsalesprint &p = document(1, false, true);
    p.TKelvo2->PrintDestination = pd_Printer;
    printerworks = false;
    // The draw takes 42, then this moves the counter to 43 before the printer fails. The run can
    // no longer hand 42 back: stepping the counter down would let 43 be drawn twice. So 42 stays a
    // gap and the next print gets 44.
    onprint = [this] { raw().exec("update division set taxidno=taxidno+1 where id='BR'"); };
    p.printtax();
    EXPECT_EQ(counter(), "43") << "the other station's number stays its own";
    EXPECT_EQ(header("taxprinted,taxprintid"), "0 TX-0042");
    // The other workstation is quiet for the second print, so the counter goes from 43 to 44 by
    // this draw alone.
    onprint = nullptr;
    printerworks = true;
    EXPECT_TRUE(p.printtax());
    EXPECT_EQ(header("taxprinted,taxprintid"), "1 TX-0044");
}

TEST_F(SalesPrint, PreviewKeepsItsTaxNumberUntilItIsPrintedFromThere)
{
    tsalesprint &p = document(1, false, true);
    p.TKelvo2->PrintDestination = pd_Preview;
    EXPECT_TRUE(p.printtax());
    // The number is drawn for the preview already, while taxprinted stays 0 until something is
    // really put out.
    EXPECT_EQ(counter(), "42");
    EXPECT_EQ(header("taxprinted,taxprintid"), "0 TX-0042") << "the preview shows the number it holds";
    EXPECT_TRUE(p.printtax());
    EXPECT_EQ(counter(), "42") << "a second preview keeps the same number";
    // the user prints from the preview
    ASSERT_TRUE(p.TKelvo2->printtoprinter(false));
    // The mark is set although the print was started on the report itself and not through
    // printtax, and the number held since the preview is used without a new draw.
    EXPECT_EQ(header("taxprinted,taxprintid"), "1 TX-0042");
    EXPECT_EQ(counter(), "42");
}

TEST_F(SalesPrint, TaxInvoiceTotalsAreThoseOfTheTaxedLinesItLists)
{
    // rice carries no tax: the tax invoice lists soap and shampoo only
    nofk("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,taxtype) "
         "values ('P3','8991003','Rice','PCS','PCS',1,0,3000,2000,0)");
    // Stock for the rice in the branch, as SetUp supplies soap and shampoo only.
    raw().exec("insert into inventory (transid,transdate,division,departement,productid,invin,invvalue,reference,"
               "datereference,transtype) values ('PUR',now()-interval 1 day,'BR','','P3',100,2000,'PUR',"
               "'2026010100000000',1)");
    // document() enters two fixed lines and saves, so this test opens its own document and names
    // the three report rights itself.
    tsalesdocmodule &d = open(1, false, {{"053009", true}, {"053010", true}, {"053011", true}});
    startdocument();
    d.choosedivision(QStringLiteral("BR"));
    d.sqlsales->fieldByName(QStringLiteral("salesid"))->setAsString(QStringLiteral("DOC-1"));
    addline("P1", 3);
    addline("P2", 2);
    addline("P3", 1);
    ASSERT_TRUE(d.save()) << s(d.error());
    // 3,000 soap, 5,000 shampoo and 3,000 rice are 11,000; with 880 tax on the first two lines
    // that makes 11,880.
    ASSERT_DOUBLE_EQ(d.totals().salesnet, 11880) << "the document: 11,000 goods and 880 tax";
    tsalesprint &p = makeprinter();
    const QString text = topdf(p.TKelvo2, QStringLiteral("taxtotals.pdf"), true);
    // The evaluator still holds the variables of the finished run, so the totals can be checked
    // even without pdftotext.
    rules::tkelvoevaluator *e = p.TKelvo2->evaluator();
    // The pointer is captured by value: this lambda goes on reading the tax invoice report after e
    // is pointed at the other one below.
    const auto value = [e](const char *expression) {
        e->setexpression(QString::fromLatin1(expression));
        e->evaluate();
        return e->evalresult().toDouble();
    };
    // 3 soap and 2 shampoo; the one rice is not counted.
    EXPECT_DOUBLE_EQ(value("v.ProductCount"), 5);
    EXPECT_DOUBLE_EQ(value("v.ProductBrutto"), 8000);
    EXPECT_DOUBLE_EQ(value("v.ProductTax"), 880);
    EXPECT_DOUBLE_EQ(value("v.ProductNetto"), 8880);
    EXPECT_DOUBLE_EQ(value("v.TransactionNetto"), 8880);
    // the document's own print keeps the whole document's totals
    p.TKelvo1->PrintDestination = pd_PDF;
    p.TKelvo1->OutputFileName = dir.filePath(QStringLiteral("doc.pdf"));
    // Printed after the tax invoice, to show that its smaller totals do not carry over into the
    // document's report.
    ASSERT_TRUE(p.printsales());
    e = p.TKelvo1->evaluator();
    e->setexpression(QStringLiteral("v.TransactionNetto"));
    e->evaluate();
    EXPECT_DOUBLE_EQ(e->evalresult().toDouble(), 11880);
    if (text.isEmpty())
        return;
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Subtotal +8,000.00")))) << s(text);
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("TOTAL +8,880.00")))) << s(text);
    EXPECT_FALSE(text.contains(QStringLiteral("11,880"))) << s(text);
    EXPECT_FALSE(text.contains(QStringLiteral("Rice")));
}

// Checks the calculation alone, without database or report.
TEST(TaxInvoiceAmounts, DocumentDiscountTakesItsShareAndExpensesStayOff)
{
    tsalesprintamounts document;
    document.productbrutto = 11000;
    document.transactiondiscountpercent = 10;
    document.transactiondiscountvalue = 1100;
    document.expensetotal = 500;
    document.transactionnetto = 11280;
    document.payment = 10000; // the payment rows, 1,000 of cash discount on them
    document.realpayment = 9000;
    // Each line holds quantity, gross, discount, tax, net and the reward flag. In the second,
    // 5,000 less 1,000 plus 440 tax gives 4,440. Reward goods are summed apart from the sold
    // goods.
    const std::vector<ttaxedline> lines{
        {3, 3000, 0, 330, 3330, false},
        {2, 5000, 1000, 440, 4440, false}, // 1,000 line discount
        {1, 1000, 0, 110, 1110, true},     // reward goods: only their tax is charged
    };
    const tsalesprintamounts a = taxinvoiceamounts(document, lines);
    EXPECT_DOUBLE_EQ(a.productcount, 5);
    EXPECT_DOUBLE_EQ(a.productbrutto, 8000);
    // From here the sums cover the two sold lines: tax 330 + 440 = 770 and net 3,330 + 4,440 =
    // 7,770.
    EXPECT_DOUBLE_EQ(a.productdiscount, 1000);
    EXPECT_DOUBLE_EQ(a.producttax, 770);
    EXPECT_DOUBLE_EQ(a.productnetto, 7770);
    EXPECT_DOUBLE_EQ(a.rewardcount, 1);
    EXPECT_DOUBLE_EQ(a.rewardtax, 110);
    EXPECT_DOUBLE_EQ(a.transactiondiscountpercent, 10);
    // The percentage is applied anew to the listed goods, 10% of 7,000, rather than taking over
    // the document's 1,100.
    EXPECT_DOUBLE_EQ(a.transactiondiscountvalue, 700) << "10% of 8,000 less 1,000";
    EXPECT_DOUBLE_EQ(a.expensetotal, 0);
    // 7,180: the goods with tax, less the discount share, plus the 110 tax on the reward goods.
    // The document's 500 of expenses is not in it.
    EXPECT_DOUBLE_EQ(a.transactionnetto, 7770 - 700 + 110);
    EXPECT_DOUBLE_EQ(a.payment, 10000) << "the payments stay the document's";
    EXPECT_DOUBLE_EQ(a.realpayment, 9000) << "and so does the money received";
    // With no taxed lines the amounts are zero even though the document has a discount and a
    // total.
    const tsalesprintamounts none = taxinvoiceamounts(document, {});
    EXPECT_DOUBLE_EQ(none.transactionnetto, 0);
    EXPECT_DOUBLE_EQ(none.transactiondiscountvalue, 0);
}

TEST_F(SalesPrint, TaxInvoiceWrittenToAFileKeepsTheNumberItShows)
{
    struct Case {
        const char *file;
        printdestinationty destination;
        bool frompreview;
    } cases[] = {
        {"tax.pdf", pd_PDF, false},
        {"tax.csv", pd_Text, false},
        {"tax.html", pd_HTML, false},
        {"preview.pdf", pd_PDF, true}, // saved from the preview window
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // Every case starts over with DOC-1 and the counter at 41; the detail rows go before their
        // headers.
        raw().exec("delete from salesdetail");
        raw().exec("delete from sales");
        raw().exec("update division set taxidno=41 where id='BR'");
        tsalesprint &p = document(1, false, true);
        p.TKelvo2->OutputFileName = dir.filePath(QString::fromLatin1(c.file));
        if (c.frompreview) {
            p.TKelvo2->PrintDestination = pd_Preview;
            ASSERT_TRUE(p.printtax());
            EXPECT_EQ(header("taxprinted,taxprintid"), "0 TX-0042");
            // Saving from the preview uses the number the preview already holds, so the counter
            // must end at 42 here as in the direct cases.
            ASSERT_TRUE(p.TKelvo2->savetofile(c.destination));
        } else {
            p.TKelvo2->PrintDestination = c.destination;
            ASSERT_TRUE(p.printtax());
        }
        EXPECT_EQ(counter(), "42") << "the number stays used";
        EXPECT_EQ(header("taxprinted,taxprintid"), "1 TX-0042") << "and stays with the document";
        QFile out(p.TKelvo2->OutputFileName);
        ASSERT_TRUE(out.exists());
        // Text and HTML can be searched as they are; the content of a PDF is usually compressed,
        // so for it the file's existence is enough.
        if (c.destination != pd_PDF) {
            ASSERT_TRUE(out.open(QIODevice::ReadOnly));
            EXPECT_TRUE(out.readAll().contains("TX-0042"));
        }
        // the file counts as the first print: writing it again draws nothing
        approvals.clear();
        EXPECT_FALSE(p.printtax());
        EXPECT_EQ(approvals, std::vector<std::string>{"053017 DOC-1"});
        EXPECT_EQ(counter(), "42");
        EXPECT_EQ(printruns, 0);
    }
    // a run cancelled in the action dialog draws nothing
    raw().exec("delete from salesdetail");
    raw().exec("delete from sales");
    raw().exec("update division set taxidno=41 where id='BR'");
    tsalesprint &p = document(1, false, true);
    p.TKelvo2->PrintDestination = pd_PDF;
    p.TKelvo2->OutputFileName = dir.filePath(QStringLiteral("cancel.pdf"));
    // The cancelled run must leave both the counter and the proposal on the document as they were.
    dialogok = false;
    EXPECT_FALSE(p.printtax());
    EXPECT_EQ(counter(), "41");
    EXPECT_EQ(header("taxprinted,taxprintid"), "0 TX-0042");
}

TEST_F(SalesPrint, TaxInvoiceOfADivisionWithoutNumberFormatPrintsNothing)
{
    tsalesprint &p = document(1, false, true);
    // TAX has no place for a number, so every invoice would carry the same text. The format is
    // changed after saving, when the document already holds TX-0042.
    raw().exec("update division set frmtaxid='TAX' where id='BR'");
    p.TKelvo2->PrintDestination = pd_Printer;
    EXPECT_ANY_THROW(p.printtax());
    // The exception comes before anything reaches the printer, and the counter and the mark are
    // untouched.
    EXPECT_EQ(printruns, 0);
    EXPECT_EQ(counter(), "41");
    EXPECT_EQ(header("taxprinted"), "0");
}

TEST_F(SalesPrint, OrderTaxInvoiceAndQuotesDrawNoNumber)
{
    tsalesprint &o = document(0, false, true);
    o.TKelvo1->PrintDestination = pd_Printer;
    o.TKelvo2->PrintDestination = pd_Printer;
    answer = true;
    ASSERT_TRUE(o.printsales());
    EXPECT_EQ(printruns, 2) << "an order may print a tax invoice of its lines";
    // Unlike an invoice, an order leaves the division's counter alone even when its tax invoice is
    // printed.
    EXPECT_EQ(counter(), "41");
    EXPECT_EQ(header("printed", "salesorder"), "1");
    EXPECT_TRUE(approvals.empty());
    EXPECT_TRUE(o.printtax()) << "it keeps no mark, so printing it again asks nothing";
    EXPECT_TRUE(approvals.empty());

    // The order asked its tax question; that entry must go before the quote is checked.
    asked.clear();
    // This call replaces the printer, so o must not be used from here on.
    tsalesprint &q = document(2);
    q.TKelvo1->PrintDestination = pd_Printer;
    ASSERT_TRUE(q.printsales());
    EXPECT_TRUE(asked.empty()) << "a quote has no tax invoice";
    EXPECT_EQ(header("printed", "salesquote"), "1");
}

TEST_F(SalesPrint, UnitTextsFollowTheCurrentLine)
{
    raw().exec("insert into units (unit,quantity,qtyfrom,description) values ('BOX12',12,'PCS','Box')");
    tsalesprint &p = document(1);
    p.TKelvo1->PrintDestination = pd_PDF;
    p.TKelvo1->OutputFileName = dir.filePath(QStringLiteral("u.pdf"));
    // The print sets up the variables; evaluated afterwards, they follow the row the detail
    // dataset stands on.
    ASSERT_TRUE(p.printsales());
    doc->context().units.append({QStringLiteral("BOX12"), 12, QStringLiteral("PCS"), QStringLiteral("Box")});
    rules::tkelvoevaluator *e = p.TKelvo1->evaluator();
    const auto value = [e](const char *expression) {
        e->setexpression(QString::fromLatin1(expression));
        e->evaluate();
        return s(e->evalresult().toText());
    };
    doc->sqlsalesdetail->first();
    // The row is changed in the dataset without being posted, so the texts must be read before
    // cancel() puts the saved line back.
    doc->sqlsalesdetail->edit();
    doc->sqlsalesdetail->fieldByName(QStringLiteral("salesqty"))->setAsFloat(2);
    doc->sqlsalesdetail->fieldByName(QStringLiteral("unit"))->setAsString(QStringLiteral("BOX12"));
    const std::string big = value("v.BigUnit"), small = value("v.SmallUnit");
    doc->sqlsalesdetail->cancel();
    // 2 boxes of 12 through the product's units, and in its own unit
    EXPECT_NE(big.find("24"), std::string::npos) << big;
    EXPECT_NE(small.find("24"), std::string::npos) << small;
    // Moving to another row is enough to change the text; nothing is printed again in between.
    doc->sqlsalesdetail->last();
    EXPECT_NE(value("v.SmallUnit").find("2"), std::string::npos) << "the second line: 2 shampoo";
}

TEST_F(SalesPrint, GroupedLinesAreReadOnlyWhenTheOptionIsOn)
{
    tsalesprint &p = document(1);
    p.TKelvo1->PrintDestination = pd_PDF;
    p.TKelvo1->OutputFileName = dir.filePath(QStringLiteral("g.pdf"));
    ASSERT_TRUE(p.printsales());
    EXPECT_FALSE(doc->sqlsalesgroup->active());
    // The option is asked for at each print, so the same printer opens the grouped query on its
    // second run.
    groupdetail = true;
    ASSERT_TRUE(p.printsales());
    ASSERT_TRUE(doc->sqlsalesgroup->active());
    double net = 0;
    for (doc->sqlsalesgroup->first(); !doc->sqlsalesgroup->eof(); doc->sqlsalesgroup->next())
        net += f(doc->sqlsalesgroup, "netamount");
    // Grouping must lose no money: 3,330 + 5,550, the same total as the ungrouped lines.
    EXPECT_DOUBLE_EQ(net, 8880);
}

} // namespace
