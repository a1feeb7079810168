// The sales windows' header and printing as a clerk works them, by the
// keys, from the main menu, logged in on his own account: invoices, orders
// and quotes printed to the shop's printer, once freely and again only
// with the kind's reprint right or a supervisor's approval; the tax
// invoice of an invoice numbered once, at its first printing. A new
// document takes the clerk's presets and what the customer brings (terms,
// salesman, ship-to, tax invoice), and the saved header holds them.
#include "app/langtexts.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/rules/kelvoevaluator.h"
#include "reporting/engine/universalprinter.h"
#include "sales/frmsalestrans.h"
#include "sales/salesprint.h"
#include "support/keptprinter.h"
#include "support/userlogin.h"
#include "tests/walks/approvalsteps.h"
#include "tests/walks/programwalk.h"

#include <QMessageBox>
#include <QTimer>

#include <memory>
#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }
// What a box shows read as a number, without its grouping.
double shown(QLineEdit *box) { return box->text().remove(u',').toDouble(); }

// One kind of sales document: its menu entry, its header table and the
// prefix of its rights.
struct tkind {
    const char *menu, *window, *table, *prefix;
};
const tkind invoice{"sales|sales", "frmsalestransfo", "sales", "053"},
    order{"sales|salesorder", "frmsalesorderfo", "salesorder", "051"},
    quote{"sales|salesquote", "frmsalesquotefo", "salesquote", "050"};

class SalesHeaderPrintWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        printer = std::make_shared<ztest::KeptPrinter>();
        before = tuniversalprinter::setprintsystem(printer);
    }
    void TearDown() override
    {
        tuniversalprinter::setprintsystem(before);
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    // A clerk saved by the users window with `rights` over a new user's,
    // logged in on his own account.
    bool clerklogin(QHash<QString, QString> rights)
    {
        clerk = QStringLiteral("hp") + QString::number(::getpid());
        ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw, rights);
        return relogin(clerk, clerkpw);
    }
    tfrmsalestransfo *window(const tkind &k)
    {
        auto *w = qobject_cast<tfrmsalestransfo *>(docwindow(k.menu, k.window));
        EXPECT_NE(w, nullptr) << k.menu << " " << s(messages.join(u'\n'));
        return w;
    }
    // F1, the head office typed, the customer typed: the number drawn.
    std::string begin(tfrmsalestransfo *w, const char *customer)
    {
        barkey(w, Qt::Key_F1);
        EXPECT_TRUE(w->module().sqlsales->editing()) << s(messages.join(u'\n'));
        typetab(w, w->wdivision, "HO");
        const std::string id = field(w, "salesid");
        typetab(w, w->wcustomerid, customer);
        return id;
    }
    // A line of `qty` of `product` typed into a new row of the grid.
    void addline(tfrmsalestransfo *w, const char *product = "P0001", const char *qty = "2")
    {
        newline(w->wgrid);
        kit::SqlQuery *l = w->module().sqlsalesdetail;
        EXPECT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q(product)));
        EXPECT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "salesqty", Q(qty)));
    }
    // F3, the bar's question (where it asks) answered Yes.
    bool save(tfrmsalestransfo *w)
    {
        messages.clear();
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F3);
        EXPECT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
        return w->lastsaveok();
    }
    // A document of two bags of rice to `customer` saved: its number.
    std::string savedocument(tfrmsalestransfo *w, const char *customer)
    {
        const std::string id = begin(w, customer);
        addline(w);
        save(w);
        return id;
    }
    // A header column as the window holds it; "-" where the kind has none.
    static std::string field(tfrmsalestransfo *w, const char *name)
    {
        kit::Field *f = w->module().sqlsales->findField(Q(name));
        return f ? s(f->asString()) : "-";
    }
    // F6, the modal windows to come taken by `steps`; the printer's jobs
    // it sent. The tax invoice's question is answered by `answer`.
    size_t print(QWidget *w, std::deque<std::function<bool(QWidget &)>> steps)
    {
        const size_t jobs = printer->jobs.size();
        seen.clear();
        messages.clear();
        QTimer watchdog;
        watchstuck(watchdog, true, 8000);
        script(std::move(steps), 200);
        barkey(w, Qt::Key_F6);
        settle();
        QTest::qWait(300);
        settle();
        activate(w);
        return printer->jobs.size() - jobs;
    }
    // The report's action dialog sent to the printer.
    static std::deque<std::function<bool(QWidget &)>> toprinter() { return {printaction("Printer")}; }
    std::string head(const tkind &k, const std::string &id, const char *fields)
    {
        return value(std::string("select concat_ws('|',") + fields + ") from " + k.table + " where salesid='" + id +
                     "'");
    }
    // The newest approval request: right, document, done.
    std::string newestrequest()
    {
        return value("select concat_ws('|',kind,reference,done) from authorityrequest order by id desc limit 1");
    }
    std::string requests() { return value("select count(*) from authorityrequest"); }

    std::shared_ptr<ztest::KeptPrinter> printer;
    std::shared_ptr<PrintSystem> before;
    QString clerk;
    const QString clerkpw = QStringLiteral("clerk 5");
    const QString yes = QStringLiteral("True"), no = QStringLiteral("False");
};

// Each kind: the first print is free and marks the document printed by the
// clerk; the second asks for the kind's reprint right, refused prints
// nothing, approved prints and closes the request. A taxed customer's
// invoice asks for its tax invoice after the document; a quote never does.
TEST_F(SalesHeaderPrintWalk, EachKindPrintsOnceFreelyAndAgainOnlyOnceASupervisorApproved)
{
    start();
    struct tcase {
        const tkind *kind;
        bool taxquestion;
    };
    const tcase cases[] = {{&invoice, true}, {&order, true}, {&quote, false}};
    QHash<QString, QString> rights;
    for (const tcase &c : cases) {
        rights.insert(QString::fromLatin1(c.kind->prefix) + Q("012"), no);
        rights.insert(QString::fromLatin1(c.kind->prefix) + Q("018"), yes);
    }
    ASSERT_TRUE(clerklogin(rights)) << s(messages.join(u'\n'));
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.kind->menu);
        const std::string reprint = std::string(c.kind->prefix) + "012";
        tfrmsalestransfo *w = window(*c.kind);
        ASSERT_NE(w, nullptr);
        const std::string id = savedocument(w, "C0002"); // a customer who takes tax invoices
        ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
        ASSERT_EQ(head(*c.kind, id, "printed,useredit"), "0|");
        const QStringList taxasked = c.taxquestion ? QStringList{getstr(Q("str_printtaxid"))} : QStringList{};
        answer = QMessageBox::No; // no tax invoice

        // the first print: no approval asked
        EXPECT_EQ(print(w, toprinter()), 1u) << s(seen.join(u' '));
        EXPECT_EQ(seen, QStringList{Q("kelvo::TKelvoDialog")});
        EXPECT_EQ(messages, taxasked);
        EXPECT_EQ(head(*c.kind, id, "printed,useredit"), "1|" + s(clerk));
        const std::string asked = requests();

        // again, the request refused: nothing printed, nothing asked after
        QString right;
        EXPECT_EQ(print(w, {ztest::requestrefused(&right)}), 0u);
        EXPECT_EQ(seen, QStringList{Q("tfrmreqauhorityfo")});
        EXPECT_EQ(s(right), reprint);
        EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
        EXPECT_EQ(head(*c.kind, id, "printed"), "1");

        // again, approved by the supervisor at his own login: printed, the
        // request done
        QString reference;
        std::deque<std::function<bool(QWidget &)>> steps = toprinter();
        steps.push_front(ztest::approvedby(db, user, password, &right, &reference));
        EXPECT_EQ(print(w, std::move(steps)), 1u) << s(seen.join(u' '));
        EXPECT_EQ(seen, (QStringList{Q("tfrmreqauhorityfo"), Q("kelvo::TKelvoDialog")}));
        EXPECT_EQ(s(right), reprint);
        EXPECT_EQ(s(reference), id);
        EXPECT_EQ(newestrequest(), reprint + "|" + id + "|1");
        EXPECT_EQ(std::stoi(requests()), std::stoi(asked) + 1);
        EXPECT_EQ(messages, taxasked);
        EXPECT_EQ(head(*c.kind, id, "printed"), "1");
        w->close();
        QApplication::processEvents();
    }
}

// The tax invoice of an invoice: its first printing draws the division's
// next number and marks the invoice; printing it again asks for its own
// reprint right (the document's the clerk holds), refused prints no tax
// invoice, approved prints it with the number it has, and neither draws.
TEST_F(SalesHeaderPrintWalk, TheTaxInvoiceDrawsItsNumberOnceAndIsPrintedAgainOnlyWithAnApproval)
{
    start();
    ASSERT_TRUE(clerklogin({{Q("053012"), yes}, {Q("053017"), no}, {Q("053018"), yes}})) << s(messages.join(u'\n'));
    tfrmsalestransfo *w = window(invoice);
    ASSERT_NE(w, nullptr);
    const std::string id = savedocument(w, "C0002");
    ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
    ASSERT_EQ(head(invoice, id, "taxprint,taxprinted,printed"), "1|0|0");
    const long long counter = std::stoll(value("select taxidno from division where id='HO'"));
    const auto drawn = [this] { return std::stoll(value("select taxidno from division where id='HO'")); };
    const QStringList taxasked{getstr(Q("str_printtaxid"))};
    answer = QMessageBox::Yes; // the tax invoice wanted each time

    // the document and its tax invoice, both to the printer
    EXPECT_EQ(print(w, {printaction("Printer"), printaction("Printer")}), 2u) << s(seen.join(u' '));
    EXPECT_EQ(seen, (QStringList{Q("kelvo::TKelvoDialog"), Q("kelvo::TKelvoDialog")}));
    EXPECT_EQ(messages, taxasked);
    EXPECT_EQ(drawn(), counter + 1);
    const std::string number = head(invoice, id, "taxprintid");
    EXPECT_FALSE(number.empty());
    EXPECT_EQ(head(invoice, id, "printed,taxprinted"), "1|1");
    const std::string asked = requests();

    // again: the document without asking (the clerk may reprint it), the
    // tax invoice's request refused
    QString right;
    EXPECT_EQ(print(w, {printaction("Printer"), ztest::requestrefused(&right)}), 1u) << s(seen.join(u' '));
    EXPECT_EQ(seen, (QStringList{Q("kelvo::TKelvoDialog"), Q("tfrmreqauhorityfo")}));
    EXPECT_EQ(s(right), "053017");
    EXPECT_EQ(drawn(), counter + 1);
    EXPECT_EQ(requests(), asked);

    // again, approved: printed with the number it has
    QString reference;
    EXPECT_EQ(print(w, {printaction("Printer"), ztest::approvedby(db, user, password, &right, &reference),
                        printaction("Printer")}),
              2u)
        << s(seen.join(u' '));
    EXPECT_EQ(seen, (QStringList{Q("kelvo::TKelvoDialog"), Q("tfrmreqauhorityfo"), Q("kelvo::TKelvoDialog")}));
    EXPECT_EQ(s(right), "053017");
    EXPECT_EQ(s(reference), id);
    EXPECT_EQ(newestrequest(), "053017|" + id + "|1");
    EXPECT_EQ(drawn(), counter + 1);
    EXPECT_EQ(head(invoice, id, "taxprintid,taxprinted"), number + "|1");
}

// The tax invoice sent to the preview: not marked until it is printed from
// there, then marked with the number it shows; printed from the preview
// once more, it asks for its reprint right like any second print.
TEST_F(SalesHeaderPrintWalk, ATaxInvoicePreviewedIsMarkedWhenPrintedFromThereAndAsksTheSecondTime)
{
    start();
    ASSERT_TRUE(clerklogin({{Q("053012"), yes}, {Q("053017"), no}, {Q("053018"), yes}})) << s(messages.join(u'\n'));
    tfrmsalestransfo *w = window(invoice);
    ASSERT_NE(w, nullptr);
    const std::string id = savedocument(w, "C0002");
    ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
    const long long counter = std::stoll(value("select taxidno from division where id='HO'"));
    answer = QMessageBox::Yes;
    EXPECT_EQ(print(w, {printaction("Printer"), printaction("Preview")}), 1u) << s(seen.join(u' '));
    kelvo::TPreviewForm *preview = shownpreview();
    ASSERT_NE(preview, nullptr) << s(messages.join(u'\n'));
    EXPECT_EQ(head(invoice, id, "taxprinted"), "0");

    size_t jobs = printer->jobs.size();
    printfrompreview(preview, {printerdialog()});
    EXPECT_EQ(printer->jobs.size(), jobs + 1);
    EXPECT_EQ(head(invoice, id, "taxprinted"), "1");
    EXPECT_EQ(std::stoll(value("select taxidno from division where id='HO'")), counter + 1);
    const std::string number = head(invoice, id, "taxprintid");
    EXPECT_FALSE(number.empty());

    QString right;
    jobs = printer->jobs.size();
    printfrompreview(preview, {ztest::requestrefused(&right)});
    EXPECT_EQ(seen, QStringList{Q("tfrmreqauhorityfo")});
    EXPECT_EQ(s(right), "053017");
    EXPECT_EQ(printer->jobs.size(), jobs);
    EXPECT_EQ(head(invoice, id, "taxprintid,taxprinted"), number + "|1");
    EXPECT_EQ(std::stoll(value("select taxidno from division where id='HO'")), counter + 1);
}

// What the printed invoice reads of the payments, rewards and points: a
// payment of 50,000 with a 3% cash discount and a 2% charge is 49,500
// received after 1,500 off and 1,000 on; a reward line typed on its page
// counts as the reward goods; the customer had 12 points before, none
// given by this invoice. The tax invoice shows the payments as their rows
// hold them and its taxed reward goods.
TEST_F(SalesHeaderPrintWalk, ThePrintedInvoiceReadsThePaymentsRewardsAndPointsTheWindowShows)
{
    exec("insert into salespoint (transdate,salesid,salesidref,customer,qtyin,qtyout) values "
         "(now() - interval 2 day,'OLD-1','OLD-1','C0002',15,0),(now() - interval 1 day,'OLD-2','OLD-2','C0002',0,3)");
    start();
    ASSERT_TRUE(clerklogin({{Q("053018"), yes}})) << s(messages.join(u'\n'));
    tfrmsalestransfo *w = window(invoice);
    ASSERT_NE(w, nullptr);
    const std::string id = begin(w, "C0002");
    addline(w);
    // the payments page: one cash payment, its discount and charge typed
    key(w, Qt::Key_6, Qt::ControlModifier);
    QApplication::processEvents();
    kit::DbGrid *g = w->wgridpayments;
    activate(g);
    g->setFocus();
    QApplication::processEvents();
    for (const auto &[field, text] : {std::pair{"paymenttype", "1"}, {"debit", "50000"}, {"discountpercent", "3"},
                                      {"expensepercent", "2"}})
        ASSERT_TRUE(typecell(g, 0, field, Q(text))) << field;
    // the rewards page, its tab clicked: one piece of noodles given
    for (int page = 0; page < w->ttabwidget1->count(); ++page)
        if (w->ttabwidget1->widget(page)->isAncestorOf(w->wgridreward))
            clicktab(w->ttabwidget1, page);
    ASSERT_TRUE(w->wgridreward->isVisible());
    firstline(w->wgridreward);
    kit::DataSet *r = w->module().sqlRewardDetail;
    ASSERT_TRUE(typecell(w->wgridreward, r->currentDisplayRow(), "productid", Q("P0002")));
    ASSERT_TRUE(typecell(w->wgridreward, r->currentDisplayRow(), "salesqty", Q("1")));
    key(w, Qt::Key_1, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_TRUE(save(w));
    const std::string reward = value("select concat_ws('|',count(*),sum(salesqty),sum(grossamount),sum(salestax),"
                                     "sum(netamount)) from salesrewarddetail where salesid='" + id + "'");
    // a bottle of oil at the customer's 35,500, its 11% tax 3,905
    EXPECT_EQ(reward, "1|1|35500|3905|39405");
    ASSERT_EQ(value("select concat_ws('|',round(debit),round(discountvalue),round(expensevalue)) from "
                    "salespayments where salesid='" + id + "'"),
              "50000|1500|1000");
    EXPECT_EQ(shown(w->wrealpayment), 49500);
    EXPECT_EQ(shown(w->wamtpointbefore), 12);

    answer = QMessageBox::Yes; // the tax invoice too
    ASSERT_EQ(print(w, {printaction("Printer"), printaction("Printer")}), 2u) << s(seen.join(u' '));
    const auto read = [](kelvo::TKelvo *report, const char *variable) {
        rules::tkelvoevaluator *e = report->evaluator();
        e->setexpression(Q("v.") + Q(variable));
        e->evaluate();
        return e->evalresult().toDouble();
    };
    struct tvariable {
        const char *name;
        double document, tax; // what each report read; -1: not given
    };
    const tvariable variables[] = {
        {"Payment", 50000, 50000},       {"PaymentDiscount", 1500, -1}, {"PaymentCharge", 1000, -1},
        {"RealPayment", 49500, 49500},   {"PointBefore", 12, -1},       {"CurrentPoint", 0, -1},
        {"PointAfter", 12, -1},          {"RewardCount", 1, 1},         {"RewardBrutto", 35500, 35500},
        {"RewardTax", 3905, 3905},       {"RewardNetto", 39405, 39405},
    };
    for (const tvariable &v : variables) {
        EXPECT_DOUBLE_EQ(read(w->printer().TKelvo1, v.name), v.document) << v.name;
        if (v.tax >= 0)
            EXPECT_DOUBLE_EQ(read(w->printer().TKelvo2, v.name), v.tax) << v.name;
    }
}

class SalesHeaderWalk : public SalesHeaderPrintWalk {};

// Each kind: "new" draws no number; the division typed draws the kind's
// next one. The customer typed brings its terms (net days put the sale on
// terms and open the terms group), its salesman, itself as the bill-to,
// its ship-to (not in a quote) and whether it takes tax invoices; one
// without terms or tax leaves the sale on terms as it was and closes the
// tax-invoice box. The saved header holds the last customer's and what
// the kind sets on a new document.
TEST_F(SalesHeaderWalk, TheCustomerTypedBringsItsTermsSalesmanBillToAndShipToAndTheSavedHeaderHoldsThem)
{
    start();
    struct tcase {
        const tkind *kind;
        const char *counter;
        bool billto, shipto;
        const char *accepted; // accepted, and whether dateaccepted is the document's date
    };
    const tcase cases[] = {{&invoice, "salesidno", true, true, "1|1"},
                           {&order, "salesorderidno", true, true, "0|0"},
                           {&quote, "salesquoteidno", false, false, "0|0"}};
    QHash<QString, QString> rights{{Q("010001"), Q("1")}};
    for (const tcase &c : cases)
        rights.insert(QString::fromLatin1(c.kind->prefix) + Q("018"), yes);
    ASSERT_TRUE(clerklogin(rights)) << s(messages.join(u'\n'));
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.kind->menu);
        tfrmsalestransfo *w = window(*c.kind);
        ASSERT_NE(w, nullptr);
        const auto counter = [&] {
            return std::stoll(value(std::string("select ") + c.counter + " from division where id='HO'"));
        };
        const long long before = counter();
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(w->module().sqlsales->editing());
        EXPECT_EQ(field(w, "salesid"), "");
        EXPECT_EQ(counter(), before);
        typetab(w, w->wdivision, "HO");
        EXPECT_EQ(counter(), before + 1);
        const std::string id = field(w, "salesid");
        EXPECT_FALSE(id.empty());

        const auto terms = [&] {
            return field(w, "salestype") + "|" + field(w, "earlydiscdays") + "|" + field(w, "earlydiscvalue") + "|" +
                   field(w, "duedays") + "|" + (w->wframetop->isEnabled() ? "open" : "closed");
        };
        const auto brought = [&] {
            return field(w, "salesmanid") + "|" + s(w->wsalesmanname->text()) + "|" + field(w, "billto") + "|" +
                   (c.shipto ? field(w, "shipto") : std::string("-")) + "|" + field(w, "taxprint");
        };
        EXPECT_EQ(terms(), "0|0|0|0|closed");
        // N/30, Rina's customer, taxed
        typetab(w, w->wcustomerid, "C0003");
        EXPECT_EQ(terms(), "2|0|0|30|open");
        EXPECT_EQ(brought(), std::string("S002|Rina Lestari|") + (c.billto ? "C0003" : "-") + "|" +
                                 (c.shipto ? "Jl. Sudirman 20, Jakarta" : "-") + "|" + (c.billto ? "1" : "-"));
        EXPECT_EQ(s(w->wtopstring->text()).empty(), false);
        // no terms, no ship-to, untaxed: the sale stays on terms, no days
        typetab(w, w->wcustomerid, "C0001");
        EXPECT_EQ(terms(), "2|0|0|0|open");
        EXPECT_EQ(brought(), std::string("S001|Andi Wijaya|") + (c.billto ? "C0001" : "-") + "|" +
                                 (c.shipto ? "Jl. Sudirman 20, Jakarta" : "-") + "|" + (c.billto ? "0" : "-"));
        // 2% off within 10 days, net 30
        typetab(w, w->wcustomerid, "C0002");
        EXPECT_EQ(terms(), "2|10|2|30|open");
        addline(w);
        ASSERT_TRUE(save(w));
        EXPECT_EQ(head(*c.kind, id, "salesidref,customerid,salesmanid,salestype,earlydiscdays,earlydiscvalue,duedays,"
                                    "printed,shipment,usercreate,useredit"),
                  id + "|C0002|S001|2|10|2|30|0|1|" + s(clerk) + "|");
        EXPECT_EQ(head(*c.kind, id, "accepted,ifnull(date(dateaccepted)=salesdate,0)"), c.accepted);
        if (c.billto)
            EXPECT_EQ(head(*c.kind, id, "billto,shipto,paidinfull,paidinfullref,taxprint,ifnull(orderid,'-')"),
                      "C0002|Jl. Pasar Baru 7, Jakarta|0||1|");
        EXPECT_EQ(counter(), before + 1);
        w->close();
        QApplication::processEvents();
    }
}

// Each kind: a clerk without the right to edit his own saved documents
// asks a supervisor; refused, the document stays as saved; approved, it
// opens for editing, and orders and invoices log the edit once with the
// customer and the total shown (a quote logs none). Without the right to
// cancel an entry the cancel asks too: refused, the entry goes on.
TEST_F(SalesHeaderWalk, EditingAndCancellingWithoutTheKindsRightsWaitForASupervisor)
{
    start();
    struct tcase {
        const tkind *kind;
        const char *logcode; // none: no edit is logged
    };
    const tcase cases[] = {{&invoice, "10"}, {&order, "8"}, {&quote, nullptr}};
    QHash<QString, QString> rights;
    for (const tcase &c : cases)
        for (const char *item : {"003", "007"})
            rights.insert(QString::fromLatin1(c.kind->prefix) + Q(item), no);
    ASSERT_TRUE(clerklogin(rights)) << s(messages.join(u'\n'));
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.kind->menu);
        const std::string editright = std::string(c.kind->prefix) + "003",
                          cancelright = std::string(c.kind->prefix) + "007";
        tfrmsalestransfo *w = window(*c.kind);
        ASSERT_NE(w, nullptr);
        const std::string id = savedocument(w, "C0002");
        ASSERT_FALSE(id.empty());
        kit::SqlQuery *h = w->module().sqlsales;
        const auto logged = [&] {
            return value("select group_concat(concat_ws('|',userid,fromtransaction,summary)) from logtransactions "
                         "where summary like 'EDIT TRANSACTION => ID:" + id + ";%'");
        };
        const auto step = [&](Qt::Key k, std::function<bool(QWidget &)> answerit) {
            seen.clear();
            script({std::move(answerit)}, 200);
            barkey(w, k);
            settle();
            activate(w);
        };
        QString right, reference;
        step(Qt::Key_F2, ztest::requestrefused(&right));
        EXPECT_EQ(seen, QStringList{Q("tfrmreqauhorityfo")});
        EXPECT_EQ(s(right), editright);
        EXPECT_FALSE(h->editing());
        EXPECT_EQ(logged(), "");

        const std::string total = s(w->wsalesnet->text());
        step(Qt::Key_F2, ztest::approvedby(db, user, password, &right, &reference));
        EXPECT_EQ(s(right), editright);
        EXPECT_EQ(s(reference), id);
        ASSERT_TRUE(h->editing());
        EXPECT_EQ(logged(), c.logcode ? s(clerk) + "|" + c.logcode + "|EDIT TRANSACTION => ID:" + id +
                                            "; CUSTOMER:C0002; TOTAL:" + total
                                      : std::string());

        answer = QMessageBox::Yes; // the bar's "cancel?" answered Yes
        step(Qt::Key_F4, ztest::requestrefused(&right));
        EXPECT_EQ(s(right), cancelright);
        EXPECT_TRUE(h->editing());
        step(Qt::Key_F4, ztest::approvedby(db, user, password, &right, &reference));
        EXPECT_EQ(s(right), cancelright);
        EXPECT_FALSE(h->editing());
        EXPECT_EQ(newestrequest(), cancelright + "|" + id + "|1");
        w->close();
        QApplication::processEvents();
    }
}

// Hotel Sejahtera may owe one invoice at a time: with one open, a new
// invoice (and an order, when the company limits orders too) refuses it and
// the entry is cancelled; a quote takes it and shows the count by the
// balance.
TEST_F(SalesHeaderWalk, ACustomerAtItsOpenInvoiceCountIsRefusedInAnInvoiceAndTakenInAQuote)
{
    exec("update customer set creditlimittype=1,creditlimit=1 where id='C0003'");
    start();
    ASSERT_TRUE(clerklogin({{Q("053018"), yes}, {Q("051018"), yes}, {Q("050018"), yes}})) << s(messages.join(u'\n'));
    const bool orders = value("select salesordercredit from company") != "0";
    tfrmsalestransfo *w = window(invoice);
    ASSERT_NE(w, nullptr);
    const std::string first = savedocument(w, "C0003"); // on terms, owed
    ASSERT_FALSE(first.empty());
    struct tcase {
        const tkind *kind;
        bool refused;
    };
    for (const tcase &c : {tcase{&invoice, true}, tcase{&order, orders}, tcase{&quote, false}}) {
        SCOPED_TRACE(c.kind->menu);
        w = window(*c.kind);
        ASSERT_NE(w, nullptr);
        answer = QMessageBox::Yes; // the cancel confirmed
        messages.clear();
        const std::string id = begin(w, "C0003");
        const std::string overlimit = s(getstr(Q("str_overcreditlimit")));
        EXPECT_EQ(messages.contains(Q(overlimit.c_str())), c.refused) << s(messages.join(u'|'));
        EXPECT_EQ(w->module().sqlsales->editing(), !c.refused);
        if (!c.refused) {
            EXPECT_EQ(field(w, "customerid"), "C0003");
            EXPECT_EQ(shown(w->wcreditlimit), 1);
            EXPECT_TRUE(w->lblbalance->text().endsWith(Q(" (1)"))) << s(w->lblbalance->text());
            // in dollars the limit is still a count of invoices, not an amount
            activate(w->wcurrency);
            w->wcurrency->setFocus();
            QTest::keyClick(w->wcurrency, Qt::Key_Home);
            for (int i = 0; i < w->wcurrency->count() && field(w, "currtrans") != "USD"; ++i)
                QTest::keyClick(w->wcurrency, Qt::Key_Down);
            key(w, Qt::Key_Tab);
            ASSERT_EQ(field(w, "currtrans"), "USD");
            ASSERT_NE(field(w, "rateused"), field(w, "ratedefault"));
            EXPECT_EQ(shown(w->wcreditlimit), 1);
            barkey(w, Qt::Key_F4);
        }
        EXPECT_FALSE(w->module().sqlsales->editing());
        EXPECT_EQ(value(std::string("select count(*) from ") + c.kind->table + " where salesid='" + id + "'"), "0");
        w->close();
        QApplication::processEvents();
    }
}

// An expired customer typed into a new invoice: told, the box emptied and
// the customer finder opened, the one picked there taken. A saved invoice
// whose customer has expired since is edited with him. Unknown customers,
// salesmen and bill-tos are named as not found and keep the focus.
TEST_F(SalesHeaderWalk, AnExpiredOrUnknownCustomerIsToldAndTheFinderGivesAnother)
{
    exec("update customer set activeuntil=now() - interval 1 day where id='C0001'");
    start();
    ASSERT_TRUE(clerklogin({{Q("053018"), yes}, {Q("053003"), yes}})) << s(messages.join(u'\n'));
    tfrmsalestransfo *w = window(invoice);
    ASSERT_NE(w, nullptr);
    auto picked = std::make_shared<bool>(false);
    pickfound(Q("C0002"), picked);
    const std::string id = begin(w, "C0001");
    settle();
    activate(w);
    EXPECT_EQ(messages, QStringList{getstr(Q("str_customerexpired"))});
    EXPECT_TRUE(*picked);
    EXPECT_EQ(field(w, "customerid"), "C0002");

    struct tbox {
        QWidget *box;
        const char *typed;
    };
    for (const tbox &b : {tbox{w->wcustomerid, "C9999"}, tbox{w->wsalesmanid, "S999"}, tbox{w->wbillto, "C9998"}}) {
        SCOPED_TRACE(b.typed);
        messages.clear();
        typetab(w, b.box, b.typed);
        EXPECT_EQ(messages, QStringList{Q(b.typed) + getstr(Q("str_notfound"))});
        EXPECT_EQ(QApplication::focusWidget(), b.box)
            << (QApplication::focusWidget() ? s(QApplication::focusWidget()->objectName()) : "none");
    }
    // known ones are taken without a word
    messages.clear();
    for (const tbox &b : {tbox{w->wcustomerid, "C0002"}, tbox{w->wsalesmanid, "S001"}, tbox{w->wbillto, "C0002"}})
        typetab(w, b.box, b.typed);
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    EXPECT_EQ(field(w, "billto"), "C0002");
    addline(w);
    ASSERT_TRUE(save(w));

    exec("update customer set activeuntil=now() - interval 1 day where id='C0002'");
    messages.clear();
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(w->module().sqlsales->editing()) << s(messages.join(u'\n'));
    messages.clear();
    typetab(w, w->wcustomerid, "C0002");
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    EXPECT_EQ(field(w, "customerid"), "C0002");
    ASSERT_TRUE(save(w));
    EXPECT_EQ(head(invoice, id, "customerid"), "C0002");
}

// A clerk who numbers his invoices by hand: the division draws nothing; a
// number already saved is refused and not taken; one longer than the
// column is cut to it in the box (never a database error at the save); an
// empty one keeps the save from going on.
TEST_F(SalesHeaderWalk, ANumberTypedByHandIsRefusedWhenItExistsOrIsEmpty)
{
    start();
    ASSERT_TRUE(clerklogin({{Q("053018"), no}})) << s(messages.join(u'\n'));
    tfrmsalestransfo *w = window(invoice);
    ASSERT_NE(w, nullptr);
    const std::string counter = value("select salesidno from division where id='HO'");
    EXPECT_EQ(begin(w, "C0002"), "");
    typetab(w, w->wtransid, "HP-1");
    addline(w);
    ASSERT_TRUE(save(w));
    EXPECT_EQ(head(invoice, "HP-1", "customerid"), "C0002");

    begin(w, "C0002");
    messages.clear();
    typetab(w, w->wtransid, "HP-1");
    EXPECT_EQ(messages, QStringList{getstr(Q("str_transidexists"))});
    EXPECT_EQ(field(w, "salesid"), "");
    // the box takes as much as the column holds
    const std::string longer = "HP-34567890123456789012345678901234";
    typetab(w, w->wtransid, longer.c_str());
    EXPECT_EQ(field(w, "salesid"), longer.substr(0, 30));
    // emptied: Ctrl+A, Backspace, Tab
    activate(w->wtransid);
    w->wtransid->setFocus();
    QTest::keyClick(w->wtransid, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w->wtransid, Qt::Key_Backspace);
    key(w, Qt::Key_Tab);
    EXPECT_EQ(field(w, "salesid"), "");
    addline(w);
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F3);
    EXPECT_FALSE(w->lastsaveok());
    EXPECT_TRUE(w->module().sqlsales->editing());
    EXPECT_TRUE(messages.join(u'|').contains(getstr(Q("str_notblank")))) << s(messages.join(u'|'));
    typetab(w, w->wtransid, longer.c_str());
    ASSERT_TRUE(save(w));
    EXPECT_EQ(head(invoice, longer.substr(0, 30), "customerid,salesidref"), "C0002|" + longer.substr(0, 30));
    EXPECT_EQ(value("select salesidno from division where id='HO'"), counter);
}

} // namespace
