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
    // F1, the head office typed, the customer typed, one line of `qty`
    // bags of rice, F3: the number saved.
    std::string savedocument(tfrmsalestransfo *w, const char *customer, const char *qty = "2")
    {
        barkey(w, Qt::Key_F1);
        EXPECT_TRUE(w->module().sqlsales->editing()) << s(messages.join(u'\n'));
        typetab(w, w->wdivision, "HO");
        typetab(w, w->wcustomerid, customer);
        const std::string id = s(w->module().sqlsales->fieldByName(Q("salesid"))->asString());
        newline(w->wgrid);
        kit::SqlQuery *l = w->module().sqlsalesdetail;
        EXPECT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("P0001")));
        EXPECT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "salesqty", Q(qty)));
        messages.clear();
        answer = QMessageBox::Yes; // saved, where the bar asks
        barkey(w, Qt::Key_F3);
        EXPECT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
        return id;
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
    barkey(w, Qt::Key_F1);
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wcustomerid, "C0002");
    const std::string id = s(w->module().sqlsales->fieldByName(Q("salesid"))->asString());
    newline(w->wgrid);
    kit::SqlQuery *l = w->module().sqlsalesdetail;
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("P0001")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "salesqty", Q("2")));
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
    answer = QMessageBox::Yes;
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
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

} // namespace
