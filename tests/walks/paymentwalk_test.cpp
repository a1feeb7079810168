// Payments through the program, each amount and journal line worked out by
// hand: a customer's invoices on the books (one 10 days old with an early
// discount of 2 % in 10 days, one of 5 days, one of yesterday), paid in
// part in cash with the discount earned on the oldest, then paid again
// with an amount over what is owed; the first payment edited and deleted
// after the second one paid what it left. A dollar invoice paid in dollars
// at another rate than it was booked at (the exchange difference). A
// supplier's invoice paid by a giro with its discount, the giro executed
// and its execution cancelled in the supplier giro list. Letters, a minus
// sign, a huge number and an empty box in the payment's amount boxes.
#include "app/langtexts.h"
#include "finance/frmexecgiro.h"
#include "dataentry/frmreqauhority.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "finance/frmmassreceivable.h"
#include "support/userlogin.h"
#include "tests/walks/approvalsteps.h"
#include "tests/walks/programwalk.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class PaymentWalk : public ztest::ProgramWalk {
protected:
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
        dropaccount(supervisor);
    }
    QString clerk, supervisor;
    // An invoice on the books of `party`, `days` old: one line of `price`
    // and `tax`, in `currency` at its rates, with its early-discount terms.
    void invoice(bool receivable, const char *id, const char *party, int days, double price, double tax,
                 const char *currency = "IDR", double ratedefault = 15500, double rateused = 15500,
                 int discdays = 0, double discpercent = 0)
    {
        const std::string when = "current_date - interval " + std::to_string(days) + " day";
        const std::string cur = std::string("'") + currency + "'," + std::to_string(ratedefault) + "," +
                                std::to_string(rateused);
        const std::string terms = std::to_string(discdays) + "," + std::to_string(discpercent);
        if (receivable) {
            exec(std::string("insert into sales (salesid,salesidref,salesdate,salestime,kind,earlydiscdays,"
                             "earlydiscvalue,duedays,customerid,billto,currtrans,ratedefault,rateused,division,"
                             "accepted,posted) values ('") +
                 id + "','" + id + "'," + when + ",'09:00:00',0," + terms + ",30,'" + party + "','" + party +
                 "'," + cur + ",'HO',1,1)");
            exec(std::string("insert into salesdetail (transdate,salesid,salesidref,productid,salesqty,unit,price,"
                             "grossamount,salestax,netamount,departement) values (") +
                 when + " + interval 9 hour,'" + id + "','" + id + "','P0001',1,'PCS'," + std::to_string(price) +
                 "," + std::to_string(price) + "," + std::to_string(tax) + "," + std::to_string(price) + ",'WH')");
        } else {
            exec(std::string("insert into purchase (purchaseid,purchaseidref,purchasedate,purchasetime,kind,"
                             "earlydiscdays,earlydiscvalue,duedays,supplierid,currtrans,ratedefault,rateused,"
                             "division,accepted) values ('") +
                 id + "','" + id + "'," + when + ",'09:00:00',0," + terms + ",30,'" + party + "'," + cur +
                 ",'HO',1)");
            exec(std::string("insert into purchasedetail (transdate,purchaseid,purchaseidref,productid,purchaseqty,"
                             "unit,price,purchasetax,departement) values (") +
                 when + " + interval 9 hour,'" + id + "','" + id + "','P0001',1,'PCS'," + std::to_string(price) +
                 "," + std::to_string(tax) + ",'WH')");
        }
    }
    // The journal of a document: account D debit C credit, by account.
    std::string journal(const std::string &jtid)
    {
        return value("select ifnull(group_concat(concat(accountid,' D',round(debit,2)+0e0,' C',round(credit,2)+0e0) "
                     "order by accountid separator ', '),'') from journaltrans where jtid='" + jtid + "'");
    }
    std::string mark(const char *table, const char *key, const char *id)
    {
        return value(std::string("select concat(paidinfull,':',paidinfullref) from ") + table + " where " + key +
                     "='" + id + "'");
    }
    // A new payment started by F1 in `w`: division, party and payment type
    // typed and picked by the keys.
    void startpayment(tdocframefo *w, bool receivable, const char *party, const char *type)
    {
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(w->docmodule()->header()->editing()) << s(messages.join(u'\n'));
        typetab(w, w->findChild<QWidget *>(Q("wdivision")), "HO");
        typetab(w, w->findChild<QWidget *>(Q(receivable ? "wcustomerid" : "wsupplierid")), party);
        picktype(w, type);
    }
    void picktype(tdocframefo *w, const char *type)
    {
        auto *types = w->findChild<QComboBox *>(Q("wpaymentid"));
        ASSERT_NE(types, nullptr);
        activate(types);
        types->setFocus();
        if (types->currentText() != Q(type))
            for (int i = 0; i < types->count() && types->currentText() != Q(type); ++i)
                key(w, Qt::Key_Down);
        for (int i = 0; i < types->count() && types->currentText() != Q(type); ++i)
            key(w, Qt::Key_Up);
        key(w, Qt::Key_Tab);
        ASSERT_EQ(s(types->currentText()), type);
    }
    kit::DbGrid *grid(tdocframefo *w) { return w->findChild<kit::DbGrid *>(Q("wgridpayments")); }
    // One line typed: a new line (the first by a click in the empty grid),
    // its invoice, then its amount.
    void typeline(tdocframefo *w, int row, const char *invoice, const char *amount)
    {
        kit::DbGrid *g = grid(w);
        ASSERT_NE(g, nullptr);
        if (row == 0 && g->model()->rowCount() == 0) {
            activate(g);
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
            QApplication::processEvents();
        } else if (row >= g->model()->rowCount()) {
            newline(g);
        }
        ASSERT_TRUE(typecell(g, row, w->findChild<QWidget *>(Q("wcustomerid")) ? "salesidref" : "purchaseidref",
                             Q(invoice)));
        ASSERT_TRUE(typecell(g, row, "debit", Q(amount)));
    }
    void typeamount(tdocframefo *w, const char *amount)
    {
        auto *box = w->findChild<QWidget *>(Q("wpayment"));
        ASSERT_NE(box, nullptr);
        activate(box);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, Q(amount));
        key(w, Qt::Key_Tab);
    }
    void allocate(tdocframefo *w)
    {
        auto *b = w->findChild<QPushButton *>(Q("btnalocate"));
        ASSERT_NE(b, nullptr);
        activate(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    bool save(tdocframefo *w)
    {
        // a cell's editor left first (Escape elsewhere asks to close)
        if (QWidget *f = QApplication::focusWidget(); f && grid(w) && grid(w)->viewport()->isAncestorOf(f))
            key(w, Qt::Key_Escape);
        messages.clear();
        barkey(w, Qt::Key_F3);
        return w->lastsaveok();
    }
    // The lines of a payment: invoice debit/discount, in their order.
    std::string lines(bool receivable, const std::string &id)
    {
        return value(std::string("select ifnull(group_concat(concat(") + (receivable ? "salesidref" : "purchaseidref") +
                     ",' ',round(debit,2)+0e0,'/',round(discountvalue,2)+0e0) order by transid separator ', '),'') from " +
                     (receivable ? "salespayments where salesid='" : "purchasepayments where purchaseid='") + id +
                     "'");
    }
    // An entry of a list box picked by the arrow keys: the one whose text
    // holds `text`.
    void pick(tdocframefo *w, const char *box, const char *text)
    {
        auto *list = w->findChild<QComboBox *>(Q(box));
        ASSERT_NE(list, nullptr) << box;
        activate(list);
        list->setFocus();
        for (int i = 0; i < list->count() && !list->currentText().contains(Q(text)); ++i)
            key(w, Qt::Key_Down);
        for (int i = 0; i < list->count() && !list->currentText().contains(Q(text)); ++i)
            key(w, Qt::Key_Up);
        key(w, Qt::Key_Tab);
        ASSERT_TRUE(list->currentText().contains(Q(text))) << s(list->currentText());
    }
    std::string current(tdocframefo *w)
    {
        return s(w->docmodule()->header()->fieldByName(Q("transid"))->asString());
    }
};

// Paid in part with the early discount, paid again over what is owed, the
// first payment edited and then deleted after the second one.
TEST_F(PaymentWalk, ACustomersInvoicesPaidInPartWithADiscountThenOverTheBalanceAndTheFirstEditedAndDeletedAfter)
{
    start();
    if (HasFatalFailure())
        return;
    // A: 1,000,000 and 100,000 tax, 10 days old, 2 % off within 10 days;
    // B: 500,000, 5 days old; C: 300,000, yesterday
    invoice(true, "INV-A", "C0003", 10, 1000000, 100000, "IDR", 15500, 15500, 10, 2);
    invoice(true, "INV-B", "C0003", 5, 500000, 0);
    invoice(true, "INV-C", "C0003", 1, 300000, 0);

    tdocframefo *w = docwindow("sales|receivablepayment", "frmreceivablepaymentfo");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));

    // P1 in cash: 1,400,000 spread oldest first (A whole, 300,000 of B);
    // A's amount typed again earns its discount, 2 % of its 1,000,000
    startpayment(w, true, "C0003", "Cash");
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(boxtext(w->findChild<QWidget *>(Q("wbalance"))).startsWith(Q("1,900,000")))
        << s(boxtext(w->findChild<QWidget *>(Q("wbalance"))));
    typeamount(w, "1400000");
    allocate(w);
    ASSERT_EQ(grid(w)->model()->rowCount(), 2) << s(gridrows(grid(w)));
    ASSERT_TRUE(typecell(grid(w), 0, "debit", Q("1100000")));
    ASSERT_TRUE(save(w)) << s(messages.join(u'\n'));
    const std::string p1 = current(w);
    EXPECT_EQ(lines(true, p1), "INV-A 1100000/20000, INV-B 300000/0");
    EXPECT_EQ(value("select concat(round(amount),':',accepted,':',paymenttype) from receivablepayment where transid='" +
                    p1 + "'"),
              "1380000:1:1");
    // cash 1,100,000 - 20,000 + 300,000; the discount; the receivable the
    // whole 1,400,000
    EXPECT_EQ(journal(p1), "11.001 D1380000 C0, 12.001 D0 C1400000, 41.002 D20000 C0");
    EXPECT_EQ(mark("sales", "salesid", "INV-A"), "1:" + p1);
    EXPECT_EQ(mark("sales", "salesid", "INV-B"), "0:");

    // P2 in cash: 5,000,000 over the 500,000 still owed (200,000 of B and
    // C's 300,000); the rest stays unallocated, the header is what the
    // lines pay; B's amount typed over what is open stays at it
    startpayment(w, true, "C0003", "Cash");
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(boxtext(w->findChild<QWidget *>(Q("wbalance"))).startsWith(Q("500,000")))
        << s(boxtext(w->findChild<QWidget *>(Q("wbalance"))));
    typeamount(w, "5000000");
    allocate(w);
    ASSERT_EQ(grid(w)->model()->rowCount(), 2) << s(gridrows(grid(w)));
    ASSERT_TRUE(typecell(grid(w), 0, "debit", Q("999999")));
    EXPECT_EQ(w->docmodule()->details().front()->fieldByName(Q("debit"))->asFloat(), 200000);
    ASSERT_TRUE(save(w)) << s(messages.join(u'\n'));
    const std::string p2 = current(w);
    EXPECT_EQ(lines(true, p2), "INV-B 200000/0, INV-C 300000/0");
    EXPECT_EQ(value("select round(amount) from receivablepayment where transid='" + p2 + "'"), "500000");
    EXPECT_EQ(journal(p2), "11.001 D500000 C0, 12.001 D0 C500000");
    EXPECT_EQ(mark("sales", "salesid", "INV-B"), "1:" + p2);
    EXPECT_EQ(mark("sales", "salesid", "INV-C"), "1:" + p2);

    // P1 edited after P2: B's 300,000 lowered to 250,000. B then has
    // 50,000 open and loses the mark P2 gave it; A keeps P1's.
    ASSERT_TRUE(w->opendocument(QString::fromStdString(p1)));
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(w->docmodule()->header()->editing()) << s(messages.join(u'\n'));
    ASSERT_TRUE(typecell(grid(w), 1, "debit", Q("250000")));
    ASSERT_TRUE(save(w)) << s(messages.join(u'\n'));
    EXPECT_EQ(lines(true, p1), "INV-A 1100000/20000, INV-B 250000/0");
    EXPECT_EQ(value("select round(amount) from receivablepayment where transid='" + p1 + "'"), "1330000");
    EXPECT_EQ(journal(p1), "11.001 D1330000 C0, 12.001 D0 C1350000, 41.002 D20000 C0");
    EXPECT_EQ(mark("sales", "salesid", "INV-A"), "1:" + p1);
    EXPECT_EQ(mark("sales", "salesid", "INV-B"), "0:");
    EXPECT_EQ(journal(p2), "11.001 D500000 C0, 12.001 D0 C500000");

    // P1 deleted: A open whole again, B 300,000 open, C as P2 left it
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_EQ(value("select count(*) from receivablepayment where transid='" + p1 + "'"), "0")
        << s(messages.join(u'\n'));
    EXPECT_EQ(lines(true, p1), "");
    EXPECT_EQ(journal(p1), "");
    EXPECT_EQ(mark("sales", "salesid", "INV-A"), "0:");
    EXPECT_EQ(mark("sales", "salesid", "INV-B"), "0:");
    EXPECT_EQ(mark("sales", "salesid", "INV-C"), "1:" + p2);
    // what a new payment finds open: A 1,100,000 and B 300,000
    startpayment(w, true, "C0003", "Cash");
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(boxtext(w->findChild<QWidget *>(Q("wbalance"))).startsWith(Q("1,400,000")))
        << s(boxtext(w->findChild<QWidget *>(Q("wbalance"))));
    barkey(w, Qt::Key_F4);
}

// A supplier's two purchases (600,000 six days old, 250,000 two days old,
// 850,000 owed): the older one paid in part in cash, 200,000; then
// 1,000,000 allocated over what is owed, oldest first (the 400,000 left of
// the first, an amount typed over it held there, and the second's 250,000),
// the 350,000 over the balance left unallocated. The cash goes out by what
// the lines pay, the payable down by as much, and each purchase is paid in
// full only once nothing of it is open.
TEST_F(PaymentWalk, ASuppliersPurchasePaidInPartThenOverTheBalanceLeavesTheRestUnallocated)
{
    start();
    if (HasFatalFailure())
        return;
    invoice(false, "PUR-P", "V0002", 6, 600000, 0);
    invoice(false, "PUR-Q", "V0002", 2, 250000, 0);
    tdocframefo *w = docwindow("purchase|payablepayment", "frmpayablepaymentfo");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    const auto owed = [w] { return boxtext(w->findChild<QWidget *>(Q("wbalance"))); };

    // P1: 200,000 of PUR-P, typed on its line
    startpayment(w, false, "V0002", "Cash");
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(owed().startsWith(Q("850,000"))) << s(owed());
    typeline(w, 0, "PUR-P", "200000");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(save(w)) << s(messages.join(u'\n'));
    const std::string p1 = current(w);
    EXPECT_EQ(lines(false, p1), "PUR-P 200000/0");
    EXPECT_EQ(value("select concat(round(amount),':',accepted,':',paymenttype) from payablepayment where transid='" +
                    p1 + "'"),
              "200000:1:1");
    // the cash out 200,000, the payable down 200,000
    EXPECT_EQ(journal(p1), "11.001 D0 C200000, 21.002 D200000 C0");
    EXPECT_EQ(mark("purchase", "purchaseid", "PUR-P"), "0:");
    EXPECT_EQ(mark("purchase", "purchaseid", "PUR-Q"), "0:");

    // P2: 1,000,000 over the 650,000 still owed
    startpayment(w, false, "V0002", "Cash");
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(owed().startsWith(Q("650,000"))) << s(owed());
    typeamount(w, "1000000");
    allocate(w);
    ASSERT_EQ(grid(w)->model()->rowCount(), 2) << s(gridrows(grid(w)));
    kit::DataSet *h = w->docmodule()->header();
    EXPECT_EQ(h->fieldByName(Q("amount"))->asFloat(), 650000);
    // more than PUR-P's 400,000 typed on its line: held at what is open
    ASSERT_TRUE(typecell(grid(w), 0, "debit", Q("500000")));
    EXPECT_EQ(w->docmodule()->details().front()->fieldByName(Q("debit"))->asFloat(), 400000);
    ASSERT_TRUE(save(w)) << s(messages.join(u'\n'));
    const std::string p2 = current(w);
    ASSERT_NE(p2, p1);
    EXPECT_EQ(lines(false, p2), "PUR-P 400000/0, PUR-Q 250000/0");
    EXPECT_EQ(value("select round(amount) from payablepayment where transid='" + p2 + "'"), "650000");
    // 400,000 + 250,000 out of the cash and off the payable; the 350,000
    // over the balance is posted nowhere
    EXPECT_EQ(journal(p2), "11.001 D0 C650000, 21.002 D650000 C0");
    EXPECT_EQ(mark("purchase", "purchaseid", "PUR-P"), "1:" + p2);
    EXPECT_EQ(mark("purchase", "purchaseid", "PUR-Q"), "1:" + p2);
    EXPECT_EQ(journal(p1), "11.001 D0 C200000, 21.002 D200000 C0");

    // nothing owed any more, as a new payment finds it
    startpayment(w, false, "V0002", "Cash");
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(owed().startsWith(Q("0"))) << s(owed());
    barkey(w, Qt::Key_F4);
}

// A dollar invoice booked at 15,000 a dollar, 400 of it paid in dollars
// at the company's 15,500: the money and the party's account move by 400 x
// 15,500 = 6,200,000, less on the party the 400 x 500 = 200,000 the rate
// moved, which goes to the division's exchange account (one net line an
// account); booked at 15,500 nothing goes there. The
// supplier's side is the same mirrored.
TEST_F(PaymentWalk, ADollarInvoicePaidInDollarsPostsTheExchangeDifferenceOfTheRatesMove)
{
    start();
    if (HasFatalFailure())
        return;
    struct tcase {
        bool receivable;
        const char *invoice;
        double booked;
        const char *journal;
    } cases[] = {
        {true, "INV-U1", 15000, "11.001 D6200000 C0, 12.001 D0 C6000000, 42.004 D0 C200000"},
        {true, "INV-U2", 15500, "11.001 D6200000 C0, 12.001 D0 C6200000"},
        {false, "PUR-U1", 15000, "11.001 D0 C6200000, 21.002 D6000000 C0, 42.004 D200000 C0"},
        {false, "PUR-U2", 15500, "11.001 D0 C6200000, 21.002 D6200000 C0"},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.invoice);
        // each its own party, so that its one invoice is all it owes
        const char *party = c.receivable ? (c.booked < 15500 ? "C0002" : "C0003") : (c.booked < 15500 ? "V0001" : "V0002");
        invoice(c.receivable, c.invoice, party, 3, 1000, 0, "USD", c.booked, 1);
        tdocframefo *w = c.receivable ? docwindow("sales|receivablepayment", "frmreceivablepaymentfo")
                                      : docwindow("purchase|payablepayment", "frmpayablepaymentfo");
        ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
        startpayment(w, c.receivable, party, "Cash");
        if (HasFatalFailure())
            return;
        pick(w, "wcurrency", "US Dollar");
        if (HasFatalFailure())
            return;
        kit::DataSet *h = w->docmodule()->header();
        EXPECT_EQ(s(h->fieldByName(Q("currtrans"))->asString()), "USD");
        EXPECT_EQ(h->fieldByName(Q("ratedefault"))->asFloat(), 15500);
        EXPECT_EQ(h->fieldByName(Q("rateused"))->asFloat(), 1);
        // the invoice open in dollars
        EXPECT_TRUE(boxtext(w->findChild<QWidget *>(Q("wbalance"))).startsWith(Q("1,000")))
            << s(boxtext(w->findChild<QWidget *>(Q("wbalance"))));
        typeline(w, 0, c.invoice, "400");
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(save(w)) << s(messages.join(u'\n'));
        const std::string id = current(w);
        EXPECT_EQ(lines(c.receivable, id), std::string(c.invoice) + " 400/0");
        EXPECT_EQ(journal(id), c.journal);
        EXPECT_EQ(c.receivable ? mark("sales", "salesid", c.invoice) : mark("purchase", "purchaseid", c.invoice), "0:");
        barkey(w, Qt::Key_F4);
    }
}

// Wrong numbers typed into a payment's line and header: letters, a minus
// sign, a number too large to hold and nothing at all.
TEST_F(PaymentWalk, WrongNumbersInAPaymentsBoxesAreRefusedOrHeldToWhatIsOpenAndLoseNothingElse)
{
    start();
    if (HasFatalFailure())
        return;
    invoice(true, "INV-X", "C0002", 2, 500000, 0);
    tdocframefo *w = docwindow("sales|receivablepayment", "frmreceivablepaymentfo");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    startpayment(w, true, "C0002", "Cash");
    if (HasFatalFailure())
        return;
    typeline(w, 0, "INV-X", "100000");
    if (HasFatalFailure())
        return;
    kit::DataSet *l = w->docmodule()->details().front();
    kit::DataSet *h = w->docmodule()->header();
    const auto line = [l] {
        return s(l->fieldByName(Q("debit"))->asString() + u'/' + l->fieldByName(Q("discountpercent"))->asString() +
                 u'/' + l->fieldByName(Q("discountvalue"))->asString());
    };
    // "\b": the cell emptied by the keys. The amount's minus sign is not
    // taken (the box keeps its keys to an amount); a discount typed with
    // one is its percent, 5 % of the invoice's 500,000
    struct tcell {
        const char *field, *typed, *after;
        bool told;
    } cells[] = {
        {"debit", "abc", "100000/0/0", false},
        {"debit", "-5", "5/0/0", false},
        {"debit", "0.5", "0.5/0/0", false},
        {"debit", "99999999999999999999", "100000/0/0", true},
        {"debit", "\b", "100000/0/0", true},
        {"discountpercent", "abc", "100000/0/0", false},
        {"discountpercent", "-5", "100000/5/25000", false},
        {"discountpercent", "99999999999999999999", "100000/0/0", true},
        {"discountpercent", "\b", "100000//0", false},
    };
    for (const tcell &c : cells) {
        SCOPED_TRACE(std::string(c.field) + " typed " + c.typed);
        messages.clear();
        ASSERT_TRUE(typecell(grid(w), 0, c.field, Q(c.typed)));
        EXPECT_EQ(line(), c.after);
        EXPECT_EQ(!messages.isEmpty(), c.told) << s(messages.join(u'|'));
        if (c.told)
            EXPECT_TRUE(messages.join(u'|').contains(Q("not a number"))) << s(messages.join(u'|'));
        ASSERT_TRUE(typecell(grid(w), 0, "debit", Q("100000")));
        ASSERT_TRUE(typecell(grid(w), 0, "discountpercent", Q("0")));
    }
    EXPECT_EQ(s(boxtext(w->findChild<QWidget *>(Q("wcustomerid")))), "C0002");
    // the header's amount (what the line left posted pays): what is no
    // number is refused and said; the lines make it what they pay when the
    // payment is saved
    struct tbox {
        const char *typed, *after;
        bool told;
    } boxes[] = {{"abc", "100000", true}, {"-5", "-5", false}, {"99999999999999999999", "-5", true}, {"\b", "", false}};
    for (const tbox &b : boxes) {
        SCOPED_TRACE(std::string("amount typed ") + b.typed);
        messages.clear();
        typeamount(w, b.typed);
        EXPECT_EQ(s(h->fieldByName(Q("amount"))->asString()), b.after);
        EXPECT_EQ(!messages.isEmpty(), b.told) << s(messages.join(u'|'));
        if (b.told)
            EXPECT_TRUE(messages.join(u'|').contains(getstr(Q("str_invalidnumber")))) << s(messages.join(u'|'));
    }
    ASSERT_TRUE(save(w)) << s(messages.join(u'\n'));
    const std::string id = current(w);
    EXPECT_EQ(lines(true, id), "INV-X 100000/0");
    EXPECT_EQ(value("select round(amount) from receivablepayment where transid='" + id + "'"), "100000");
    EXPECT_EQ(journal(id), "11.001 D100000 C0, 12.001 D0 C100000");
}

// An invoice of 500,000 lowered by an adjustment of 100,000, the 400,000
// left paid by a payment that marks it paid in full; the adjustment then
// edited to 60,000 and deleted: each time the invoice has money owed on it
// again (40,000, then 100,000), so it loses the payment's mark and a new
// payment finds it open. The adjustment's journal: the type's account
// against the party's, the supplier's side mirrored.
TEST_F(PaymentWalk, AnAdjustmentEditedAndDeletedAfterAPaymentSettledWhatItLeftOpensTheInvoiceAgain)
{
    start();
    if (HasFatalFailure())
        return;
    struct tcase {
        bool receivable;
        const char *party, *invoice, *table, *key;
        const char *adjusted, *edited, *paid;
    } cases[] = {
        {true, "C0003", "INV-J", "sales", "salesid", "12.001 D0 C100000, 59.001 D100000 C0",
         "12.001 D0 C60000, 59.001 D60000 C0", "11.001 D400000 C0, 12.001 D0 C400000"},
        {false, "V0002", "PUR-J", "purchase", "purchaseid", "21.002 D100000 C0, 59.001 D0 C100000",
         "21.002 D60000 C0, 59.001 D0 C60000", "11.001 D0 C400000, 21.002 D400000 C0"},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.invoice);
        invoice(c.receivable, c.invoice, c.party, 4, 500000, 0);
        const char *partybox = c.receivable ? "wcustomerid" : "wsupplierid";
        const char *invoicebox = c.receivable ? "wsalesidref" : "wpurchaseidref";
        tdocframefo *adj = c.receivable ? docwindow("sales|receivableadjust", "frmreceivableadjustfo")
                                        : docwindow("purchase|payableadjust", "frmpayableadjustfo");
        ASSERT_NE(adj, nullptr) << s(messages.join(u'\n'));
        barkey(adj, Qt::Key_F1);
        ASSERT_TRUE(adj->docmodule()->header()->editing()) << s(messages.join(u'\n'));
        for (const auto &[box, text] : std::vector<std::pair<const char *, const char *>>{
                 {"wdivision", "HO"}, {partybox, c.party}, {invoicebox, c.invoice}, {"wexpenseid", "Adjustment"},
                 {"wcredit", "100000"}}) {
            auto *e = adj->findChild<QWidget *>(Q(box));
            ASSERT_NE(e, nullptr) << box;
            type(e, Q(text));
            key(adj, Qt::Key_Tab);
        }
        EXPECT_EQ(s(boxtext(adj->findChild<QWidget *>(Q("wcurbalance")))), "400,000.0");
        messages.clear();
        barkey(adj, Qt::Key_F3);
        ASSERT_TRUE(adj->lastsaveok()) << s(messages.join(u'\n'));
        const std::string a = current(adj);
        EXPECT_EQ(journal(a), c.adjusted);
        EXPECT_EQ(mark(c.table, c.key, c.invoice), "0:");

        // the 400,000 left paid: the invoice is paid in full
        tdocframefo *w = c.receivable ? docwindow("sales|receivablepayment", "frmreceivablepaymentfo")
                                      : docwindow("purchase|payablepayment", "frmpayablepaymentfo");
        ASSERT_NE(w, nullptr);
        startpayment(w, c.receivable, c.party, "Cash");
        if (HasFatalFailure())
            return;
        typeline(w, 0, c.invoice, "400000");
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(save(w)) << s(messages.join(u'\n'));
        const std::string p = current(w);
        EXPECT_EQ(journal(p), c.paid);
        EXPECT_EQ(mark(c.table, c.key, c.invoice), "1:" + p);

        // the adjustment edited to 60,000: 40,000 owed again
        ASSERT_EQ(c.receivable ? docwindow("sales|receivableadjust", "frmreceivableadjustfo")
                               : docwindow("purchase|payableadjust", "frmpayableadjustfo"),
                  adj);
        ASSERT_TRUE(adj->opendocument(QString::fromStdString(a)));
        answer = QMessageBox::Yes;
        barkey(adj, Qt::Key_F2);
        ASSERT_TRUE(adj->docmodule()->header()->editing()) << s(messages.join(u'\n'));
        typetab(adj, adj->findChild<QWidget *>(Q("wcredit")), "60000");
        messages.clear();
        barkey(adj, Qt::Key_F3);
        ASSERT_TRUE(adj->lastsaveok()) << s(messages.join(u'\n'));
        EXPECT_EQ(journal(a), c.edited);
        EXPECT_EQ(mark(c.table, c.key, c.invoice), "0:");

        // deleted: 100,000 owed, as a new payment finds it
        EXPECT_EQ(c.receivable ? docwindow("sales|receivablepayment", "frmreceivablepaymentfo")
                               : docwindow("purchase|payablepayment", "frmpayablepaymentfo"),
                  w);
        EXPECT_FALSE(w->docmodule()->header()->editing());
        ASSERT_EQ(c.receivable ? docwindow("sales|receivableadjust", "frmreceivableadjustfo")
                               : docwindow("purchase|payableadjust", "frmpayableadjustfo"),
                  adj);
        messages.clear();
        answer = QMessageBox::Yes;
        barkey(adj, Qt::Key_F5);
        QApplication::processEvents();
        EXPECT_EQ(journal(a), "") << s(messages.join(u'\n'));
        EXPECT_EQ(mark(c.table, c.key, c.invoice), "0:");
        ASSERT_EQ(c.receivable ? docwindow("sales|receivablepayment", "frmreceivablepaymentfo")
                               : docwindow("purchase|payablepayment", "frmpayablepaymentfo"),
                  w);
        startpayment(w, c.receivable, c.party, "Cash");
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(boxtext(w->findChild<QWidget *>(Q("wbalance"))).startsWith(Q("100,000")))
            << s(boxtext(w->findChild<QWidget *>(Q("wbalance"))));
        barkey(w, Qt::Key_F4);
    }
}

// A clerk, logged in with its own account, who may edit and delete its
// own payments but not other users': another user's payment sends it to
// the supervisor's approval, and the dialog closed by Escape leaves the
// payment as it was with no audit row; its own payment it edits at once,
// the audit row in its name with the payment's lines and totals as shown.
TEST_F(PaymentWalk, AClerkEditsItsOwnPaymentButAnotherUsersOnlyThroughTheSupervisor)
{
    start();
    if (HasFatalFailure())
        return;
    invoice(true, "INV-K", "C0002", 2, 800000, 0);
    tdocframefo *w = docwindow("sales|receivablepayment", "frmreceivablepaymentfo");
    ASSERT_NE(w, nullptr);
    startpayment(w, true, "C0002", "Cash");
    if (HasFatalFailure())
        return;
    typeline(w, 0, "INV-K", "300000");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(save(w)) << s(messages.join(u'\n'));
    const std::string theirs = current(w);

    clerk = QStringLiteral("pk") + QString::number(::getpid());
    const QString pw = QStringLiteral("clerk 7"), no = QStringLiteral("False"), yes = QStringLiteral("True");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw,
                           {{QStringLiteral("055002"), yes},
                            {QStringLiteral("055003"), yes},
                            {QStringLiteral("055004"), no},
                            {QStringLiteral("055005"), yes},
                            {QStringLiteral("055006"), no}});
    ASSERT_TRUE(relogin(clerk, pw)) << s(messages.join(u'\n'));
    w = docwindow("sales|receivablepayment", "frmreceivablepaymentfo");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    // the supervisor's dialog shown for real
    w->approval().runmodal = [](tfrmreqauhorityfo &d) { return d.exec(); };
    const auto audits = [this] {
        return value("select count(*) from logtransactions where fromtransaction=12 and userid='" + s(clerk) + "'");
    };
    // the window opens on the last payment, the other user's
    ASSERT_EQ(current(w), theirs);
    for (const Qt::Key k : {Qt::Key_F2, Qt::Key_F5}) {
        SCOPED_TRACE(k == Qt::Key_F2 ? "edit" : "delete");
        bool shown = false;
        onmodal([&shown](QWidget &modal) {
            auto *d = qobject_cast<tfrmreqauhorityfo *>(&modal);
            if (!d)
                return false;
            shown = true;
            activate(d);
            modalkey(*d, Qt::Key_Escape);
            return true;
        });
        messages.clear();
        answer = QMessageBox::Yes;
        barkey(w, k);
        QApplication::processEvents();
        EXPECT_TRUE(shown) << s(messages.join(u'|'));
        EXPECT_FALSE(w->docmodule()->header()->editing());
        EXPECT_EQ(lines(true, theirs), "INV-K 300000/0");
        EXPECT_EQ(journal(theirs), "11.001 D300000 C0, 12.001 D0 C300000");
        EXPECT_EQ(audits(), "0");
    }

    // its own payment: edited at once, the audit row its own
    startpayment(w, true, "C0002", "Cash");
    if (HasFatalFailure())
        return;
    typeline(w, 0, "INV-K", "200000");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(save(w)) << s(messages.join(u'\n'));
    const std::string own = current(w);
    ASSERT_NE(own, theirs);
    EXPECT_EQ(value("select usercreate from receivablepayment where transid='" + own + "'"), s(clerk));
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(w->docmodule()->header()->editing()) << s(messages.join(u'|'));
    EXPECT_EQ(value("select group_concat(summary) from logtransactions where fromtransaction=12 and userid='" +
                    s(clerk) + "'"),
              "EDIT TRANSACTION => ID:" + own + "; ITEM:1; PAYMENT:200,000.0; REAL PAYMENT:200,000.0");
    ASSERT_TRUE(typecell(grid(w), 0, "debit", Q("250000")));
    ASSERT_TRUE(save(w)) << s(messages.join(u'\n'));
    EXPECT_EQ(lines(true, own), "INV-K 250000/0");
    EXPECT_EQ(journal(own), "11.001 D250000 C0, 12.001 D0 C250000");
    EXPECT_EQ(value("select useredit from receivablepayment where transid='" + own + "'"), s(clerk));
}

// After a collective run the payment window shows the run's last payment;
// a payment typed next and saved is the one it shows then, and the one F2
// edits.
TEST_F(PaymentWalk, APaymentSavedAfterACollectiveRunIsTheOneTheWindowShowsAndEdits)
{
    start();
    if (HasFatalFailure())
        return;
    invoice(true, "INV-M1", "C0002", 3, 300000, 0);
    invoice(true, "INV-M2", "C0003", 3, 200000, 0);
    auto *mass = openmenu<tmassreceivablefo>("sales|massreceivable");
    ASSERT_NE(mass, nullptr) << s(messages.join(u'\n'));
    const int at = mass->wdivision->findData(Q("HO"));
    ASSERT_GE(at, 0);
    activate(mass->wdivision);
    mass->wdivision->setFocus();
    QTest::keyClicks(mass->wdivision, mass->wdivision->itemText(at));
    QTest::mouseClick(mass->btnprocess, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(mass->wgrid->rowCount(), 2) << s(messages.join(u'\n'));
    messages.clear();
    mass->activateWindow();
    QTest::mouseClick(mass->btnsave, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(value("select count(*) from receivablepayment"), "2") << s(messages.join(u'\n'));

    invoice(true, "INV-M3", "C0002", 1, 100000, 0);
    tdocframefo *w = docwindow("sales|receivablepayment", "frmreceivablepaymentfo");
    ASSERT_NE(w, nullptr);
    startpayment(w, true, "C0002", "Cash");
    if (HasFatalFailure())
        return;
    typeline(w, 0, "INV-M3", "100000");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(save(w)) << s(messages.join(u'\n'));
    const std::string id = value("select max(transid) from receivablepayment");
    EXPECT_EQ(lines(true, id), "INV-M3 100000/0");
    EXPECT_EQ(current(w), id);
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F2);
    ASSERT_TRUE(w->docmodule()->header()->editing()) << s(messages.join(u'|'));
    EXPECT_EQ(current(w), id);
    EXPECT_EQ(lines(true, current(w)), "INV-M3 100000/0");
    barkey(w, Qt::Key_F4);
}

// The balance the payment window shows for Hotel Sejahtera, worked from
// the documents: INV-R sold 2 at 70,000 with 15,400 of tax and 5,000 off
// the whole, one brought back (70,000 and 7,700 of tax, 1,000 of the
// discount given back) and 30,000 paid: 140,000 - 70,000 - 4,000 + 7,700
// - 30,000 = 43,700. INV-O of 20,000 was paid 30,000: it lowers the
// balance by 10,000 and is not offered. INV-G of 50,000 has a cheque of
// 50,000 not cleared: still open. INV-F was paid in full yesterday, INV-L is dated
// tomorrow, INV-X is another customer's. 43,700 - 10,000 + 50,000 =
// 83,700; a payment of 200,000 spread pays INV-R and INV-G their rest.
TEST_F(PaymentWalk, TheCustomersBalanceCountsReturnsDiscountsAndOnlyClearedPayments)
{
    start();
    if (HasFatalFailure())
        return;
    invoice(true, "INV-R", "C0003", 6, 70000, 7700);
    exec("update salesdetail set salesqty=2,grossamount=140000,netamount=140000,salestax=15400 where "
         "salesid='INV-R'");
    exec("update sales set salesvaluedisc=5000 where salesid='INV-R'");
    exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,customerid,billto,currtrans,ratedefault,"
         "rateused,division,returnvaluedisc,accepted) values ('RET-R','INV-R',current_date - interval 3 day,"
         "'10:00:00',1,'C0003','C0003','IDR',15500,15500,'HO',1000,1)");
    exec("insert into salesdetail (transdate,salesid,salesidref,productid,salesqty,returnqty,unit,price,returntax,"
         "departement) values (current_date - interval 3 day + interval 10 hour,'RET-R','INV-R','P0001',0,1,'PCS',"
         "70000,7700,'WH')");
    invoice(true, "INV-O", "C0003", 5, 20000, 0);
    invoice(true, "INV-G", "C0003", 4, 50000, 0);
    invoice(true, "INV-F", "C0003", 4, 80000, 0);
    exec("update sales set paidinfull=1,paidinfulldate=current_date - interval 1 day,paidinfullref='P-OLD' where salesid='INV-F'");
    invoice(true, "INV-L", "C0003", -1, 90000, 0);
    invoice(true, "INV-X", "C0002", 4, 60000, 0);
    struct Paid {
        const char *invoice;
        int amount, accepted;
    } const paid[] = {{"INV-R", 30000, 1}, {"INV-O", 30000, 1}, {"INV-G", 50000, 0}};
    for (const Paid &p : paid)
        exec(std::string("insert into salespayments (salesid,salesidref,transdate,debit,accepted,currtrans,"
                         "ratedefault,rateused,paymenttype) values ('P-OLD','") + p.invoice +
             "',current_date - interval 2 day," + std::to_string(p.amount) + "," + std::to_string(p.accepted) +
             ",'IDR',15500,15500,2)");

    tdocframefo *w = docwindow("sales|receivablepayment", "frmreceivablepaymentfo");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    startpayment(w, true, "C0003", "Cash");
    if (HasFatalFailure())
        return;
    EXPECT_EQ(s(boxtext(w->findChild<QWidget *>(Q("wbalance")))).substr(0, 6), "83,700")
        << s(boxtext(w->findChild<QWidget *>(Q("wbalance"))));
    typeamount(w, "200000");
    allocate(w);
    QStringList spread;
    kit::DataSet *d = grid(w)->dataSet();
    for (d->first(); !d->eof(); d->next())
        spread << d->fieldByName(Q("salesidref"))->asString() + u' ' +
                      QString::number(d->fieldByName(Q("debit"))->asFloat(), 'f', 0);
    EXPECT_EQ(s(spread.join(u',')), "INV-R 43700,INV-G 50000") << s(gridrows(grid(w)));
    shot("walk-payment-balance");
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F4);
}

// A clerk whose rights preset and lock his division, customer and payment
// type, who numbers his payments by hand and sees only his own: a new
// payment starts in the head office for the general customer in cash, the
// three boxes take no typing; saved without a number it is refused with
// "Transaction ID may not be blank." and the focus in the number; his list
// holds his own payment alone, not the first user's. The first user, whose
// customer box is open, is told a code nobody has as he leaves the box,
// the focus kept in it.
TEST_F(PaymentWalk, AClerksPresetsLockHisBoxesAndHisListHoldsHisOwnPayments)
{
    start();
    if (HasFatalFailure())
        return;
    invoice(true, "INV-P", "C0002", 2, 800000, 0);
    tdocframefo *w = docwindow("sales|receivablepayment", "frmreceivablepaymentfo");
    ASSERT_NE(w, nullptr);
    // the first user: an unknown customer told as the box is left
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(w->docmodule()->header()->editing()) << s(messages.join(u'\n'));
    typetab(w, w->findChild<QWidget *>(Q("wdivision")), "HO");
    QWidget *customer = w->findChild<QWidget *>(Q("wcustomerid"));
    messages.clear();
    typetab(w, customer, "NOBODY");
    EXPECT_EQ(s(messages.join(u'|')), s(Q("NOBODY") + getstr(Q("str_notfound"))));
    EXPECT_EQ(QApplication::focusWidget(), customer)
        << (QApplication::focusWidget() ? s(QApplication::focusWidget()->objectName()) : "none");
    typetab(w, customer, "C0002");
    picktype(w, "Cash");
    typeline(w, 0, "INV-P", "100000");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(save(w)) << s(messages.join(u'\n'));
    const std::string theirs = current(w);
    w->close();

    clerk = QStringLiteral("pp") + QString::number(::getpid());
    const QString pw = QStringLiteral("clerk 8"), no = QStringLiteral("False"), yes = QStringLiteral("True");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw,
                           {{Q("055002"), no}, {Q("055013"), no}, {Q("003002"), Q("HO")}, {Q("003003"), yes},
                            {Q("023002"), Q("C0002")}, {Q("023003"), yes}, {Q("009002"), Q("1")},
                            {Q("009003"), yes}});
    ASSERT_TRUE(relogin(clerk, pw)) << s(messages.join(u'\n'));
    w = docwindow("sales|receivablepayment", "frmreceivablepaymentfo");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::DataSet *h = w->docmodule()->header();
    // another user's payment is not his
    EXPECT_EQ(h->recordCount(), 0);
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(h->fieldByName(Q("division"))->asString()), "HO");
    EXPECT_EQ(s(h->fieldByName(Q("customerid"))->asString()), "C0002");
    EXPECT_EQ(h->fieldByName(Q("paymenttype"))->asInteger(), 1);
    auto *types = w->findChild<QComboBox *>(Q("wpaymentid"));
    for (const char *box : {"wdivision", "wcustomerid", "wpaymentid"}) {
        SCOPED_TRACE(box);
        QWidget *b = w->findChild<QWidget *>(Q(box));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
    }
    // a key on the locked payment type changes nothing
    activate(types);
    types->setFocus();
    key(w, Qt::Key_Down);
    EXPECT_EQ(h->fieldByName(Q("paymenttype"))->asInteger(), 1);
    typeline(w, 0, "INV-P", "50000");
    if (HasFatalFailure())
        return;
    // no number: named, the focus in the number
    EXPECT_FALSE(save(w));
    EXPECT_EQ(s(messages.value(messages.size() - 1)),
              s(getstr(Q("str_transid")) + u' ' + getstr(Q("str_notblank"))))
        << s(messages.join(u'\n'));
    EXPECT_EQ(QApplication::focusWidget(), w->findChild<QWidget *>(Q("wtransid")));
    typetab(w, w->findChild<QWidget *>(Q("wtransid")), "RP-CLK-1");
    ASSERT_TRUE(save(w)) << s(messages.join(u'\n'));
    EXPECT_EQ(lines(true, "RP-CLK-1"), "INV-P 50000/0");
    EXPECT_EQ(value("select concat_ws('|',customerid,division,paymenttype,usercreate) from receivablepayment where "
                    "transid='RP-CLK-1'"),
              "C0002|HO|1|" + s(clerk));
    // his list: his own payment alone
    barkey(w, Qt::Key_F9); // the bar's refresh
    EXPECT_EQ(h->recordCount(), 1);
    EXPECT_EQ(current(w), "RP-CLK-1");
    EXPECT_NE(current(w), theirs);
}

// Three payments of the first user for Toko Makmur: cash paying INV-D1 in
// full, its down payment of 300,000 used on INV-D2, a giro of 100,000 for
// INV-D2 not yet cleared. A clerk who may edit and delete only his own
// payments edits and deletes each of them with his supervisor's approval,
// given at the supervisor's own login: the window shows each payment the
// bar moves to with its line and totals; the edit opens with its audit row;
// each delete takes with it what the payment wrote (the giro, the down
// payment's use, the journal, the paid-in-full mark it set) and leaves its
// own audit row, under the clerk's name.
TEST_F(PaymentWalk, AClerksDeleteTakesWhatEachPaymentWroteOnlyWithTheSupervisorsApproval)
{
    start();
    if (HasFatalFailure())
        return;
    invoice(true, "INV-D1", "C0002", 3, 500000, 0);
    invoice(true, "INV-D2", "C0002", 2, 400000, 0);
    exec("insert into customerdp (id,division,customerid,transdate,paymenttype,kind,debit,credit,memo) values "
         "('DP-D','HO','C0002',now()-interval 5 day,1,0,300000,0,'-')");
    tdocframefo *w = docwindow("sales|receivablepayment", "frmreceivablepaymentfo");
    ASSERT_NE(w, nullptr);
    std::vector<std::string> ids;
    struct Pay {
        const char *type, *invoice, *amount;
    } pays[] = {{"Cash", "INV-D1", "500000"}, {"Down payment", "INV-D2", "300000"}, {"Giro", "INV-D2", "100000"}};
    for (const Pay &p : pays) {
        SCOPED_TRACE(p.type);
        startpayment(w, true, "C0002", p.type);
        if (HasFatalFailure())
            return;
        if (std::string(p.type) == "Giro") {
            typetab(w, w->findChild<QWidget *>(Q("wrefpayment")), "BG-D3");
            auto *due = w->findChild<kit::DateEdit *>(Q("wduedate"));
            ASSERT_NE(due, nullptr);
            typedate(w, due, QDate::currentDate().addDays(QDate::currentDate().addDays(5).year() ==
                                                                  QDate::currentDate().year()
                                                              ? 5
                                                              : -5));
        }
        typeline(w, 0, p.invoice, p.amount);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(save(w)) << s(messages.join(u'\n'));
        ids.push_back(current(w));
    }
    const std::string cash = ids[0], down = ids[1], giro = ids[2];
    ASSERT_EQ(mark("sales", "salesid", "INV-D1"), "1:" + cash);
    ASSERT_EQ(value("select concat(kind,':',0e0+credit) from customerdp where id='" + down + "'"), "2:300000");
    ASSERT_EQ(value("select concat(0e0+giroin,':',accepted) from customergiro where transid='" + giro + "'"),
              "100000:0");
    ASSERT_EQ(journal(cash), "11.001 D500000 C0, 12.001 D0 C500000");

    const QString pid = QString::number(::getpid());
    clerk = QStringLiteral("pg") + pid;
    supervisor = QStringLiteral("ps") + pid;
    const QString clerkpw = QStringLiteral("guards 4"), supervisorpw = QStringLiteral("boss 6");
    const QString no = QStringLiteral("False"), yes = QStringLiteral("True");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw,
                           {{Q("055002"), yes}, {Q("055003"), yes}, {Q("055004"), no}, {Q("055005"), yes},
                            {Q("055006"), no}});
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, supervisor, supervisorpw,
                           {{Q("055004"), yes}, {Q("055006"), yes}, {Q("002003"), yes}});
    ASSERT_TRUE(relogin(clerk, clerkpw)) << s(messages.join(u'\n'));
    w = docwindow("sales|receivablepayment", "frmreceivablepaymentfo");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    const auto logs = [this] {
        return value("select ifnull(group_concat(summary order by id separator ' | '),'') from logtransactions "
                     "where fromtransaction=12 and userid='" + s(clerk) + "'");
    };
    // the window opens on the last payment with its line and totals
    ASSERT_EQ(current(w), giro);
    EXPECT_EQ(grid(w)->model()->rowCount(), 1);
    EXPECT_EQ(s(w->findChild<QLineEdit *>(Q("wsumpayment"))->text()), "100,000.0");

    // the edit, approved: one audit row, the payment open for editing
    QString right, reference;
    script({ztest::approvedby(db, supervisor, supervisorpw, &right, &reference)}, 200);
    messages.clear();
    barkey(w, Qt::Key_F2);
    settle();
    EXPECT_EQ(s(right), "055004");
    EXPECT_EQ(s(reference), giro);
    ASSERT_TRUE(w->docmodule()->header()->editing()) << s(messages.join(u'|'));
    EXPECT_EQ(logs(), "EDIT TRANSACTION => ID:" + giro + "; ITEM:1; PAYMENT:100,000.0; REAL PAYMENT:100,000.0");
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F4);
    ASSERT_FALSE(w->docmodule()->header()->editing()) << s(messages.join(u'|'));

    // each delete, approved
    struct Gone {
        std::string id;
        std::vector<std::pair<std::string, std::string>> after; // query, what it reads
    } gone[] = {
        {giro, {{"select count(*) from customergiro where transid='" + giro + "'", "0"}}},
        {down,
         {{"select count(*) from customerdp where id='" + down + "'", "0"},
          {"select 0e0+sum(debit-credit) from customerdp where customerid='C0002'", "300000"}}},
        {cash,
         {{"select concat(paidinfull,':',paidinfullref) from sales where salesid='INV-D1'", "0:"},
          {"select count(*) from journaltrans where jtid='" + cash + "'", "0"}}},
    };
    std::string expectedlogs = logs();
    for (const Gone &g : gone) {
        SCOPED_TRACE(g.id);
        barkey(w, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 10 && current(w) != g.id; ++i)
            key(w, Qt::Key_PageDown, Qt::ControlModifier);
        ASSERT_EQ(current(w), g.id);
        EXPECT_EQ(grid(w)->model()->rowCount(), 1); // the bar moved to it: its line shown
        const std::string before = "; ITEM:1; PAYMENT:" + s(w->findChild<QLineEdit *>(Q("wsumpayment"))->text()) +
                                   "; REAL PAYMENT:" + s(w->findChild<QLineEdit *>(Q("wsumreal"))->text());
        right.clear();
        script({ztest::approvedby(db, supervisor, supervisorpw, &right, &reference)}, 200);
        messages.clear();
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F5);
        settle();
        EXPECT_EQ(s(right), "055006");
        EXPECT_EQ(value("select count(*) from receivablepayment where transid='" + g.id + "'"), "0")
            << s(messages.join(u'|'));
        EXPECT_EQ(value("select count(*) from salespayments where salesid='" + g.id + "'"), "0");
        for (const auto &[query, reads] : g.after)
            EXPECT_EQ(value(query), reads) << query;
        expectedlogs += " | DELETE TRANSACTION => ID:" + g.id + before;
        EXPECT_EQ(logs(), expectedlogs);
    }
}

} // namespace
