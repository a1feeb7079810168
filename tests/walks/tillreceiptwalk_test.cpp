// The till's receipt and tax invoice, through the program: a cashier made
// by the users window logs in as himself, rings a sale up and prints with
// F6 through the print dialog to the shop's printer.
// - The receipt carries what the till showed: the goods, the sale's own
//   discount, what was handed over and the change; the tax invoice lists
//   the taxed goods only, with what the payments hold, and draws the next
//   number of the division. Both are marked printed.
// - Printed again without the reprint rights: each copy asks a supervisor;
//   refused, nothing prints; approved at the supervisor's own login, the
//   copy prints, the request is used, and the tax invoice keeps its number
//   and the counter stays.
#include "app/langtexts.h"
#include "kit/widgets/dockpanel.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/rules/kelvoevaluator.h"
#include "sales/salesprint.h"
#include "support/keptprinter.h"
#include "tests/walks/approvalsteps.h"
#include "tests/walks/tillwalk.h"

#include <QProcess>
#include <QRadioButton>

#include <iostream>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class TillReceiptWalk : public ztest::TillWalk {
protected:
    void SetUp() override
    {
        TillWalk::SetUp();
        clerk = QStringLiteral("trc") + QString::number(::getpid());
        supervisor = QStringLiteral("trs") + QString::number(::getpid());
        clerks << clerk << supervisor;
        tilloptions(headoffice());
        // the kettle carries 10% tax on top for the taxable cash customer;
        // the head office's tax invoices are TX-0042 next
        exec("replace into taxes (id,name,percent,inclusive) values (77,'VAT',10,0)");
        exec("update product set taxtype=77 where id='P40'");
        exec("update customer set taxable=1 where id='C0001'");
        exec("update division set frmtaxid='TX-%0:4.4d',taxidno=41 where id='HO'");
    }
    void TearDown() override
    {
        if (kept)
            tuniversalprinter::setprintsystem(before);
        TillWalk::TearDown();
    }
    // The program started, the supervisor who may approve the reprints
    // saved, the cashier saved with `rights` (the four report actions and
    // neither reprint unless they say otherwise) and logged in; the till
    // opened.
    tfrmsalesposfo *cashiertill(QHash<QString, QString> rights = {})
    {
        start();
        if (HasFatalFailure())
            return nullptr;
        const QString yes = Q("True");
        ztest::saveprogramuser(frmoptionsfo->wmysql, user, supervisor, supervisorpw,
                               {{Q("002003"), yes}, {Q("053012"), yes}, {Q("053017"), yes}});
        for (const char *r : {"053008", "053009", "053010", "053011"})
            if (!rights.contains(Q(r)))
                rights.insert(Q(r), yes);
        for (const char *r : {"053012", "053017"})
            if (!rights.contains(Q(r)))
                rights.insert(Q(r), Q("False"));
        saveclerk(clerk, clerkpw, rights);
        if (HasFatalFailure())
            return nullptr;
        printer();
        return till();
    }
    // The shop's printer in place of the machine's for the rest of the walk.
    std::shared_ptr<ztest::KeptPrinter> printer()
    {
        if (!kept) {
            kept = std::make_shared<ztest::KeptPrinter>();
            before = tuniversalprinter::setprintsystem(kept);
        }
        return kept;
    }
    // A kettle and a shampoo rung up, 10% off the sale typed into its
    // percent box, 50,000 handed over, saved by F3: its number.
    std::string kettleandshampoo(tfrmsalesposfo *pos)
    {
        poskey(pos, Qt::Key_F1);
        EXPECT_EQ(pos->state(), tposstate::newsale) << said();
        const std::string id = s(pos->wtransid->text());
        activate(pos);
        pos->wid->setFocus();
        ztest::scan(*pos, "P40");
        ztest::scan(*pos, "P2");
        EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:1", "P2:1"})) << said();
        typeover(pos->wpercentdisc2, "10");
        tender(pos, "50000");
        poskey(pos, Qt::Key_F3);
        EXPECT_EQ(pos->state(), tposstate::saved) << said();
        return id;
    }
    static void typeover(QLineEdit *box, const char *text)
    {
        activate(box);
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, Q(text));
        QTest::keyClick(box, Qt::Key_Return);
        QApplication::processEvents();
    }
    // F6 in the till, the modal windows that come answered by `steps` in
    // their order; one none of them takes is closed after a while, and the
    // walk fails.
    void print(tfrmsalesposfo *pos, std::deque<std::function<bool(QWidget &)>> steps)
    {
        seen.clear();
        messages.clear();
        QTimer watchdog;
        watchstuck(watchdog, true, 8000);
        script(std::move(steps), 200);
        poskey(pos, Qt::Key_F6);
        settle();
        activate(pos);
    }
    // A step that takes the report's print box: "Printer" chosen, OK.
    static std::function<bool(QWidget &)> toprinter() { return printaction("Printer"); }
    std::function<bool(QWidget &)> approved(QString *right, QString *reference)
    {
        return ztest::approvedby(db, supervisor, supervisorpw, right, reference, Q("the customer lost it"));
    }
    // The text of the printer's job `n` (a page job: a PDF).
    QString job(size_t n, const char *name)
    {
        if (!kept || kept->jobs.size() <= n)
            return {};
        const QString sheet = appdir.filePath(Q(name) + Q(".pdf"));
        QFile f(sheet);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(kept->jobs[n]);
        f.close();
        keep(sheet);
        if (qEnvironmentVariableIsSet("ZOMREL_SCREENSHOTS"))
            QProcess::execute(QStringLiteral("pdftoppm"),
                              {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), sheet,
                               qEnvironmentVariable("ZOMREL_SCREENSHOTS") + u'/' + Q(name)});
        return pdftext(sheet);
    }
    // The rows of the receipt job `n` (the receipt printer's text).
    std::vector<std::string> receipt(size_t n)
    {
        if (!kept || kept->jobs.size() <= n)
            return {};
        const std::vector<std::string> rows = ztest::receiptrows(kept->jobs[n].toStdString());
        std::cout << "receipt:\n";
        for (const std::string &r : rows)
            std::cout << "[" << r << "]\n";
        return rows;
    }
    // A report variable as the report reads it.
    static double variable(kelvo::TKelvo *report, const char *name)
    {
        return report->evaluator()->evaluateexpression(Q("v.") + Q(name)).toDouble();
    }
    std::string said() { return s(messages.join(u'\n')); }
    // The modal windows the last print came to, in their order.
    std::string dialogs()
    {
        QStringList out;
        for (const QString &c : seen)
            out << (c == QLatin1String("kelvo::TKelvoDialog") ? Q("print dialog")
                    : c == QLatin1String("tfrmreqauhorityfo") ? Q("approval")
                                                               : c);
        return s(out.join(u' '));
    }
    std::string marks(const std::string &id)
    {
        return value("select concat_ws('|',printed,taxprinted,taxprintid) from sales where salesid='" + id + "'");
    }
    std::string counter() { return value("select taxidno from division where id='HO'"); }

    QString clerk, supervisor;
    const QString clerkpw = QStringLiteral("till 61"), supervisorpw = QStringLiteral("boss 61");
    std::shared_ptr<ztest::KeptPrinter> kept;
    std::shared_ptr<PrintSystem> before;
};

// The kettle 40,000 with 4,000 tax, the shampoo 2,500 untaxed: 42,500
// goods, 10% of them (4,250) off the sale, 46,500 - 4,250 = 42,250 to pay;
// 50,000 handed over, 7,750 back, and the cash payment holds 42,250. The
// tax invoice lists the kettle alone: 40,000, 4,000 tax, 10% of 40,000
// off, 44,000 - 4,000 = 40,000 net.
TEST_F(TillReceiptWalk, TheReceiptShowsTheTillsAmountsAndTheTaxInvoiceItsTaxedGoodsWithTheNextNumber)
{
    tfrmsalesposfo *pos = cashiertill();
    ASSERT_NE(pos, nullptr) << said();
    const std::string id = kettleandshampoo(pos);
    ASSERT_EQ(pos->state(), tposstate::saved) << said();
    EXPECT_EQ(value("select 0e0+round(sum(debit),2) from salespayments where salesid='" + id + "'"), "42250");
    EXPECT_EQ(marks(id), "0|0|");

    answer = QMessageBox::Yes; // the tax invoice offered: Yes
    print(pos, {toprinter(), toprinter()});
    EXPECT_EQ(dialogs(), "print dialog print dialog") << said();
    EXPECT_EQ(messages, QStringList{getstr(Q("str_printtaxid"))});
    ASSERT_EQ(kept->jobs.size(), 2u) << said();
    const std::vector<std::string> rows = receipt(0);
    for (const auto &[label, amount] : {std::pair{"Discount", "4,250"}, std::pair{"Tax", "4,000"},
                                        std::pair{"TOTAL", "42,250"}, std::pair{"Payment", "50,000"},
                                        std::pair{"Change", "7,750"}}) {
        const auto row = std::find_if(rows.begin(), rows.end(), [label = std::string(label)](const std::string &r) {
            return r.compare(0, label.size(), label) == 0;
        });
        ASSERT_NE(row, rows.end()) << label;
        EXPECT_EQ(row->substr(row->find_last_not_of(' ') + 1 - std::string(amount).size()), amount) << *row;
    }
    const QString invoice = job(1, "walk-till-taxinvoice");
    EXPECT_TRUE(invoice.contains(Q("TX-0042"))) << s(invoice);
    EXPECT_TRUE(invoice.contains(Q("Kettle"))) << s(invoice);
    EXPECT_FALSE(invoice.contains(Q("Shampoo"))) << s(invoice);
    EXPECT_EQ(marks(id), "1|1|TX-0042");
    EXPECT_EQ(counter(), "42");
    EXPECT_EQ(QApplication::focusWidget(), pos->wid);
    // a receipt on paper is printed again only with the right: the button
    // is shut to this cashier, and F6 does nothing
    EXPECT_FALSE(pos->btnprint->isEnabled());
    // neither way of summing the lines is on: neither sum is read
    EXPECT_FALSE(pos->module().sqlsalesgroup->active());
    EXPECT_FALSE(pos->module().sqlSalesGroupSN->active());

    print(pos, {});
    EXPECT_EQ(dialogs(), "") << said();
    EXPECT_TRUE(messages.isEmpty()) << said();
    EXPECT_EQ(kept->jobs.size(), 2u);

    struct Figure {
        const char *name;
        double receipt, invoice;
    };
    const Figure figures[] = {
        {"ProductCount", 2, 1},
        {"ProductBrutto", 42500, 40000},
        {"ProductDiscount", 0, 0},
        {"ProductTax", 4000, 4000},
        {"ProductNetto", 46500, 44000},
        {"RewardCount", 0, 0},
        {"RewardBrutto", 0, 0},
        {"RewardTax", 0, 0},
        {"RewardNetto", 0, 0},
        {"TransactionDiscountPercent", 10, 10},
        {"TransactionDiscountValue", 4250, 4000},
        {"TransactionNetto", 42250, 40000},
        {"ExpenseTotal", 0, 0},
        {"Payment", 50000, 42250}, // handed over; on the tax invoice what the payments hold
    };
    for (const Figure &f : figures) {
        EXPECT_DOUBLE_EQ(variable(pos->printer().TKelvo1, f.name), f.receipt) << "receipt " << f.name;
        EXPECT_DOUBLE_EQ(variable(pos->printer().TKelvo2, f.name), f.invoice) << "tax invoice " << f.name;
    }
    const std::pair<const char *, double> receiptonly[] = {
        {"RealPayment", 42250}, {"PaymentDiscount", 0}, {"PaymentCharge", 0},     {"PointBefore", 0},
        {"CurrentPoint", 0},    {"PointAfter", 0},      {"ChangeDue", 7750},      {"ReceivableBalance", 0},
        {"Receivable", 0},
    };
    for (const auto &[name, figure] : receiptonly)
        EXPECT_DOUBLE_EQ(variable(pos->printer().TKelvo1, name), figure) << name;
}

// A cashier without the reprint right previews the receipt after the save
// and prints it from the preview: then it is printed. F6 again asks his
// supervisor: refused by Escape, nothing prints and no tax invoice is
// offered; approved at the supervisor's own login, the copy prints and the
// request is used; the tax invoice, not printed yet, then prints without
// asking and draws TX-0042.
TEST_F(TillReceiptWalk, AReceiptPrintedFromItsPreviewIsPrintedAgainOnlyWithTheSupervisorsApproval)
{
    tfrmsalesposfo *pos = cashiertill();
    ASSERT_NE(pos, nullptr) << said();
    const std::string id = kettleandshampoo(pos);
    ASSERT_EQ(pos->state(), tposstate::saved) << said();
    answer = QMessageBox::No; // no tax invoice yet
    print(pos, {printaction("Preview")});
    EXPECT_EQ(messages, QStringList{getstr(Q("str_printtaxid"))});
    EXPECT_EQ(marks(id), "0|0|") << "a preview prints nothing";
    kelvo::TPreviewForm *preview = shownpreview();
    ASSERT_NE(preview, nullptr) << said();
    printfrompreview(preview, {printerdialog()});
    ASSERT_EQ(kept->jobs.size(), 1u) << said();
    EXPECT_EQ(marks(id), "1|0|");
    ASSERT_TRUE(pos->btnprint->isEnabled()) << "a preview leaves the button";
    // back to the till by its tab
    QTabWidget *tabs = main->wmaincont;
    int page = -1;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i) == pos || tabs->widget(i)->isAncestorOf(pos))
            page = i;
    ASSERT_GE(page, 0);
    clicktab(tabs, page);
    ASSERT_TRUE(pos->isVisible());

    QString right, reference;
    print(pos, {ztest::requestrefused(&right)});
    EXPECT_EQ(dialogs(), "approval") << said();
    EXPECT_EQ(s(right), "053012");
    EXPECT_TRUE(messages.isEmpty()) << said();
    EXPECT_EQ(kept->jobs.size(), 1u);
    EXPECT_EQ(marks(id), "1|0|");

    right.clear();
    answer = QMessageBox::Yes;
    print(pos, {approved(&right, &reference), toprinter(), toprinter()});
    EXPECT_EQ(dialogs(), "approval print dialog print dialog") << said();
    EXPECT_EQ(s(right), "053012");
    EXPECT_EQ(s(reference), id);
    ASSERT_EQ(kept->jobs.size(), 3u) << said();
    EXPECT_FALSE(receipt(1).empty());
    EXPECT_EQ(value("select concat_ws('|',kind,reference,touserid,approved,done) from authorityrequest"),
              "053012|" + id + "|" + s(supervisor) + "|1|1");
    EXPECT_EQ(marks(id), "1|1|TX-0042");
    EXPECT_EQ(counter(), "42");
}

// A cashier who may print receipts again but not tax invoices: the second
// tax invoice asks his supervisor; refused, nothing prints; approved, it
// prints with the number it had, the counter stays, the request is used.
TEST_F(TillReceiptWalk, ASecondTaxInvoiceAsksTheSupervisorAndKeepsItsNumber)
{
    tfrmsalesposfo *pos = cashiertill({{Q("053012"), Q("True")}});
    ASSERT_NE(pos, nullptr) << said();
    const std::string id = kettleandshampoo(pos);
    ASSERT_EQ(pos->state(), tposstate::saved) << said();
    answer = QMessageBox::Yes;
    print(pos, {toprinter(), toprinter()});
    ASSERT_EQ(kept->jobs.size(), 2u) << said();
    ASSERT_EQ(marks(id), "1|1|TX-0042");
    EXPECT_TRUE(pos->btnprint->isEnabled()) << "his reprint right keeps the button";

    QString right, reference;
    print(pos, {toprinter(), ztest::requestrefused(&right)});
    EXPECT_EQ(dialogs(), "print dialog approval") << said();
    EXPECT_EQ(s(right), "053017");
    EXPECT_EQ(kept->jobs.size(), 3u) << "the receipt alone";
    EXPECT_EQ(counter(), "42");

    right.clear();
    print(pos, {toprinter(), approved(&right, &reference), toprinter()});
    EXPECT_EQ(dialogs(), "print dialog approval print dialog")
        << said();
    EXPECT_EQ(s(right), "053017");
    EXPECT_EQ(s(reference), id);
    ASSERT_EQ(kept->jobs.size(), 5u) << said();
    const QString again = job(4, "walk-till-taxinvoice-again");
    EXPECT_TRUE(again.contains(Q("TX-0042"))) << s(again);
    EXPECT_EQ(marks(id), "1|1|TX-0042");
    EXPECT_EQ(counter(), "42");
    EXPECT_EQ(value("select concat_ws('|',kind,reference,approved,done) from authorityrequest where done=1"),
              "053017|" + id + "|1|1");
    EXPECT_EQ(value("select count(*) from authorityrequest"), "1") << "the refused one was never sent";
}

// A workstation that prints the receipt as the sale is saved and starts
// the next sale after it, with the receipt's lines summed per product
// group: two sales without tax, each printed by F3 through the print
// dialog; no tax invoice is offered; each receipt's group sums are those
// of its own sale (the kettle and the shampoo of the kitchen group 42,500,
// then a shampoo 2,500); a new sale waits after each.
TEST_F(TillReceiptWalk, SavedSalesPrintByThemselvesWithTheirOwnGroupSumsAndANewSaleFollows)
{
    exec("update product set taxtype=0 where id='P40'");
    exec("insert into productgroup (id,name) values ('KIT','Kitchen')");
    exec("update product set productgroup='KIT' where id in ('P40','P2')");
    {
        QFile sta(appdir.filePath(Q("config/frmoptionspos.sta")));
        ASSERT_TRUE(sta.open(QIODevice::WriteOnly));
        sta.write("[frmoptionsposfo.wautosave]\nvalue=0\n[frmoptionsposfo.wautoprint]\nvalue=1\n"
                  "[frmoptionsposfo.wautonew]\nvalue=1\n" + headoffice());
        QFile config(appdir.filePath(Q("config/config.sta")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("[wgroupdetail]\nvalue=1\n");
    }
    tfrmsalesposfo *pos = cashiertill();
    ASSERT_NE(pos, nullptr) << said();
    ASSERT_TRUE(frmoptionsfo->wgroupdetail->isChecked());
    kelvo::TKelvo *report = pos->printer().TKelvo1;
    const auto sale = [&](std::initializer_list<const char *> codes, const char *tendered) {
        poskey(pos, Qt::Key_F1);
        EXPECT_EQ(pos->state(), tposstate::newsale) << said();
        const std::string id = s(pos->wtransid->text());
        activate(pos);
        pos->wid->setFocus();
        for (const char *code : codes)
            ztest::scan(*pos, code);
        tender(pos, tendered);
        seen.clear();
        messages.clear();
        QTimer watchdog;
        watchstuck(watchdog, true, 8000);
        script({toprinter()}, 200);
        poskey(pos, Qt::Key_F3);
        settle();
        return id;
    };
    const std::string first = sale({"P40", "P2"}, "50000");
    EXPECT_EQ(dialogs(), "print dialog") << said();
    EXPECT_FALSE(messages.contains(getstr(Q("str_printtaxid")))) << "no tax invoice offered: " << said();
    EXPECT_EQ(marks(first), "1|0|");
    EXPECT_EQ(pos->state(), tposstate::newsale);
    EXPECT_NE(s(pos->wtransid->text()), first);
    EXPECT_TRUE(ztest::salelines(*pos).empty());
    EXPECT_EQ(s(report->evaluator()->evaluateexpression(Q("dsSalesGroup.productname")).toText()), "Kitchen");
    EXPECT_DOUBLE_EQ(report->evaluator()->evaluateexpression(Q("dsSalesGroup.sumnet")).toDouble(), 42500);
    poskey(pos, Qt::Key_F4); // the waiting sale given up

    const std::string second = sale({"P2"}, "2500");
    EXPECT_EQ(dialogs(), "print dialog") << said();
    EXPECT_FALSE(messages.contains(getstr(Q("str_printtaxid")))) << said();
    EXPECT_EQ(marks(second), "1|0|");
    EXPECT_EQ(pos->state(), tposstate::newsale);
    EXPECT_DOUBLE_EQ(report->evaluator()->evaluateexpression(Q("dsSalesGroup.sumnet")).toDouble(), 2500);
    ASSERT_EQ(kept->jobs.size(), 2u);
    EXPECT_EQ(counter(), "41") << "no tax invoice drew a number";
}

// A print given up in its print dialog (Escape) prints and marks nothing,
// and a tax invoice given up gives its number back: the next one printed
// is still TX-0042.
TEST_F(TillReceiptWalk, APrintGivenUpInItsDialogMarksNothingAndDrawsNoNumber)
{
    tfrmsalesposfo *pos = cashiertill();
    ASSERT_NE(pos, nullptr) << said();
    const std::string id = kettleandshampoo(pos);
    ASSERT_EQ(pos->state(), tposstate::saved) << said();
    answer = QMessageBox::Yes;
    print(pos, {press("kelvo::TKelvoDialog", Qt::Key_Escape), press("kelvo::TKelvoDialog", Qt::Key_Escape)});
    EXPECT_EQ(dialogs(), "print dialog print dialog") << said();
    EXPECT_EQ(kept->jobs.size(), 0u);
    EXPECT_EQ(marks(id), "0|0|");
    EXPECT_EQ(counter(), "41");
    ASSERT_TRUE(pos->btnprint->isEnabled());

    print(pos, {toprinter(), toprinter()});
    EXPECT_EQ(dialogs(), "print dialog print dialog") << said();
    ASSERT_EQ(kept->jobs.size(), 2u) << said();
    EXPECT_EQ(marks(id), "1|1|TX-0042");
    EXPECT_EQ(counter(), "42");
}

// With the receipt's lines summed per product, the kettle and two
// shampoos print as one row per product: the shampoos 2 at 2,500, 5,000;
// the kettle 40,000 with 4,000 tax, 44,000.
TEST_F(TillReceiptWalk, TheReceiptsSumsPerProductAreThoseOfTheSalePrinted)
{
    {
        QFile config(appdir.filePath(Q("config/config.sta")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("[wgroupsn]\nvalue=1\n");
    }
    tfrmsalesposfo *pos = cashiertill();
    ASSERT_NE(pos, nullptr) << said();
    ASSERT_TRUE(frmoptionsfo->wgroupsn->isChecked());
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << said();
    activate(pos);
    pos->wid->setFocus();
    answer = QMessageBox::No; // the second shampoo on a line of its own
    for (const char *code : {"P2", "P40", "P2"})
        ztest::scan(*pos, code);
    answer = QMessageBox::Yes;
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P2:1", "P40:1", "P2:1"})) << said();
    tender(pos, "50000");
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << said();
    answer = QMessageBox::No;
    print(pos, {toprinter()});
    ASSERT_EQ(kept->jobs.size(), 1u) << said();
    rules::tkelvoevaluator *e = pos->printer().TKelvo1->evaluator();
    kit::DataSet *sums = pos->module().sqlSalesGroupSN;
    ASSERT_TRUE(sums->active());
    const auto row = [&] {
        QStringList out;
        for (const char *f : {"productid", "productname", "sumqty", "unit", "avgprice", "sumgross", "sumtax",
                              "sumdisc", "sumnet"})
            out << e->evaluateexpression(Q("dsSalesGroupSN.") + Q(f)).toText();
        return s(out.join(u'|'));
    };
    sums->first();
    EXPECT_EQ(row(), "P2|Shampoo|2|PCS|2500|5000|0|0|5000");
    sums->next();
    EXPECT_EQ(row(), "P40|Kettle|1|PCS|40000|40000|4000|0|44000");
    sums->next();
    EXPECT_TRUE(sums->eof());
}

// A cashier who may only print receipts on paper: the receipt's preview
// and its file are refused with a message and nothing is marked; the tax
// invoice offers every way out whatever his rights: its preview is shown
// with the number it holds for the sale, the sale not marked by it.
TEST_F(TillReceiptWalk, TheReceiptKeepsToTheCashiersReportRightsAndTheTaxInvoiceOffersEveryWay)
{
    const QString no = Q("False");
    tfrmsalesposfo *pos = cashiertill({{Q("053008"), no}, {Q("053009"), no}, {Q("053011"), no}});
    ASSERT_NE(pos, nullptr) << said();
    const std::string id = kettleandshampoo(pos);
    ASSERT_EQ(pos->state(), tposstate::saved) << said();
    answer = QMessageBox::Yes;
    print(pos, {printaction("Preview"), printaction("Preview")});
    EXPECT_EQ(dialogs(), "print dialog print dialog") << said();
    EXPECT_EQ(messages.size(), 2) << "the refusal, then the tax invoice offered: " << said();
    EXPECT_EQ(messages.value(1), getstr(Q("str_printtaxid"))) << said();
    kelvo::TPreviewForm *preview = shownpreview();
    ASSERT_NE(preview, nullptr) << said();
    EXPECT_EQ(marks(id), "0|0|TX-0042");
    EXPECT_TRUE(kept->jobs.empty());
    ztest::screenshot(main.get(), Q("walk-till-taxpreview"));

    // back to the till by its tab: the receipt to a file is refused too,
    // then printed on paper
    kit::DockPanel *tabs = main->wmaincont;
    int page = -1;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i) == pos || tabs->widget(i)->isAncestorOf(pos))
            page = i;
    ASSERT_GE(page, 0);
    clicktab(tabs, page);
    answer = QMessageBox::No;
    print(pos, {printaction("PDF")});
    EXPECT_EQ(dialogs(), "print dialog") << said();
    EXPECT_EQ(messages.size(), 2) << said();
    EXPECT_EQ(marks(id), "0|0|TX-0042");
    print(pos, {toprinter()});
    ASSERT_EQ(kept->jobs.size(), 1u) << said();
    EXPECT_EQ(marks(id), "1|0|TX-0042");
    // no tax invoice this time: the new sale's button waits with the focus
    EXPECT_EQ(QApplication::focusWidget(), pos->btnnew);
}

// The cash customer's reward rule gives a shampoo with every kettle, free
// (no price, no tax), and five points a kettle: the receipt counts the
// reward goods and the points; the next sale's receipt starts from the
// points the first one brought.
TEST_F(TillReceiptWalk, TheReceiptCountsTheRewardGoodsAndThePointsOfTheSale)
{
    exec("set foreign_key_checks=0");
    exec("update customer set salesproductrewardrules='91',salespointrewardrules='92' where id='C0001'");
    exec("update product set salesproductrewardrules='91',salespointrewardrules='92' where id='P40'");
    exec("insert into salesproductrewardrules (id,description,category,formula,productid,unit,departement) values "
         "(91,'a shampoo',0,'1','P2','PCS','WH')");
    exec("insert into salespointrewardrules (id,description,category,formula) values (92,'points',0,"
         "'ProductQuantity*5')");
    exec("set foreign_key_checks=1");
    tfrmsalesposfo *pos = cashiertill();
    ASSERT_NE(pos, nullptr) << said();
    kelvo::TKelvo *report = pos->printer().TKelvo1;
    for (const double before : {0.0, 5.0}) {
        SCOPED_TRACE(before);
        poskey(pos, Qt::Key_F1);
        ASSERT_EQ(pos->state(), tposstate::newsale) << said();
        const std::string id = s(pos->wtransid->text());
        activate(pos);
        pos->wid->setFocus();
        ztest::scan(*pos, "P40");
        // Return on the empty box: the reward goods shown, then again for
        // the payment
        ztest::scan(*pos, "");
        ASSERT_TRUE(pos->rewardsshown()) << said();
        activate(pos);
        pos->wid->setFocus();
        ztest::scan(*pos, "");
        ASSERT_EQ(QApplication::focusWidget(), pos->wpayment) << said();
        ztest::scan(*pos, "50000");
        answer = QMessageBox::Yes;
        poskey(pos, Qt::Key_F3);
        ASSERT_EQ(pos->state(), tposstate::saved) << said();
        answer = QMessageBox::No; // no tax invoice
        EXPECT_EQ(value("select concat_ws('|',count(*),0e0+sum(salesqty),0e0+sum(grossamount),0e0+sum(salestax),"
                        "0e0+sum(netamount)) from salesrewarddetail where salesid='" + id + "'"),
                  "1|1|0|0|0");
        const size_t jobs = kept->jobs.size();
        print(pos, {toprinter()});
        ASSERT_EQ(kept->jobs.size(), jobs + 1) << said();
        EXPECT_DOUBLE_EQ(variable(report, "RewardCount"), 1);
        EXPECT_DOUBLE_EQ(variable(report, "RewardBrutto"), 0);
        EXPECT_DOUBLE_EQ(variable(report, "RewardTax"), 0);
        EXPECT_DOUBLE_EQ(variable(report, "RewardNetto"), 0);
        EXPECT_DOUBLE_EQ(variable(report, "ProductCount"), 1);
        EXPECT_DOUBLE_EQ(variable(report, "TransactionNetto"), 44000);
        EXPECT_DOUBLE_EQ(variable(report, "CurrentPoint"), 5);
        EXPECT_DOUBLE_EQ(variable(report, "PointBefore"), before);
        EXPECT_DOUBLE_EQ(variable(report, "PointAfter"), before + 5);
    }
}

// Fourteen shampoos typed as the line's quantity, the pieces made one
// family with their boxes of twelve: the receipt's line reads them through
// the whole chain as a box and two pieces, and in pieces as fourteen.
TEST_F(TillReceiptWalk, TheReceiptsUnitTextsWriteTheLinesQuantityThroughItsUnits)
{
    exec("update units set qtyfrom='PCS' where unit='PCS'");
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype) values ('PUR3',now()-interval 1 day,'HO','WH','','P2','',20,0,"
         "1000,'PUR3','2026010100000003',1)");
    const QString pieces = QString::fromStdString(value("select description from units where unit='PCS'"));
    const QString box = QString::fromStdString(value("select description from units where unit='BOX'"));
    ASSERT_FALSE(pieces.isEmpty() || box.isEmpty());
    tfrmsalesposfo *pos = cashiertill();
    ASSERT_NE(pos, nullptr) << said();
    poskey(pos, Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << said();
    activate(pos);
    pos->wid->setFocus();
    ztest::scan(*pos, "P2");
    ztest::scan(*pos, "*");
    ztest::scan(*pos, "P2");
    ASSERT_EQ(QApplication::focusWidget(), pos->wqty1) << said();
    pos->wqty1->selectAll();
    ztest::scan(*pos, "14");
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P2:14"})) << said();
    tender(pos, "35000");
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << said();
    answer = QMessageBox::No;
    print(pos, {toprinter()});
    ASSERT_EQ(kept->jobs.size(), 1u) << said();
    rules::tkelvoevaluator *e = pos->printer().TKelvo1->evaluator();
    EXPECT_EQ(e->evaluateexpression(Q("v.BigUnit")).toText(), Q("1 ") + box + Q(" 2 ") + pieces);
    EXPECT_EQ(e->evaluateexpression(Q("v.SmallUnit")).toText(), Q("14 ") + pieces);
}

} // namespace
