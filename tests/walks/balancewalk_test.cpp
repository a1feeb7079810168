// The open balances and the document summaries, through the program, as a
// new clerk plans the week's collections: two invoices on terms (one partly
// paid at the till), a purchase on terms partly paid; the customer balance
// and the bill-to summary opened from the sales reports menu side by side,
// the customer balance narrowed to one customer by typing its id, the
// supplier balance from the purchase reports, the sales and purchase
// summaries over the month with a condition typed on the net; each run
// with F7 to a PDF file, read back and its figures checked.
#include "reports/engine/reportsql.h"
#include "kit/widgets/dateedit.h"
#include "tests/walks/programwalk.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QRegularExpression>
#include <QTimeEdit>

#include <functional>
#include <tuple>
#include <iostream>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

using F = treportfilter;

class BalanceWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        const std::string u = "'" + s(user) + "'";
        struct Invoice {
            const char *id, *customer;
            int daysago;
            const char *product;
            double qty, price, paid;
        } const invoices[] = {
            {"I/SI-W00001", "C0002", 10, "P0001", 10, 70000, 200000},
            {"I/SI-W00002", "C0003", 5, "P0002", 20, 36500, 0},
        };
        for (const Invoice &i : invoices) {
            const std::string id = std::string("'") + i.id + "'", ago = std::to_string(i.daysago);
            exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,customerid,billto,duedays,currtrans,"
                 "ratedefault,rateused,division,paidinfull,accepted,usercreate) values (" + id + "," + id +
                 ",curdate()-interval " + ago + " day,'10:00:00',0,'" + i.customer + "','" + i.customer +
                 "',30,'IDR',1,1,'HO',0,1," + u + ")");
            exec("insert into salesdetail (transdate,salesid,salesidref,productid,salesqty,returnqty,unit,price,"
                 "grossamount,taxid,salestax,returntax,valuedisc,netamount,departement) values (curdate()-interval " +
                 ago + " day+interval 10 hour," + id + "," + id + ",'" + i.product + "'," + std::to_string(i.qty) +
                 ",0,'PCS'," + std::to_string(i.price) + "," + std::to_string(i.qty * i.price) + ",0,0,0,0," +
                 std::to_string(i.qty * i.price) + ",'WH')");
            if (i.paid > 0)
                exec("insert into salespayments (transdate,salesid,salesidref,debit,accepted,currtrans,ratedefault,"
                     "rateused) values (curdate()-interval " + ago + " day+interval 10 hour," + id + "," + id + "," +
                     std::to_string(i.paid) + ",1,'IDR',1,1)");
        }
        exec("insert into purchase (purchaseid,purchaseidref,purchasedate,purchasetime,kind,duedays,supplierid,"
             "currtrans,ratedefault,rateused,division,paidinfull,usercreate) values ('I/PI-W00001','I/PI-W00001',"
             "curdate()-interval 8 day,'09:00:00',0,30,'V0002','IDR',1,1,'HO',0," + u + ")");
        exec("insert into purchasedetail (transdate,purchaseid,purchaseidref,productid,purchaseqty,returnqty,unit,"
             "price,grossamount,taxid,purchasetax,returntax,valuedisc,netamount,departement) values (curdate()-"
             "interval 8 day+interval 9 hour,'I/PI-W00001','I/PI-W00001','P0006',24,0,'PCS',15000,360000,0,0,0,0,"
             "360000,'WH')");
        exec("insert into purchasepayments (transdate,purchaseid,purchaseidref,debit,accepted,currtrans,ratedefault,"
             "rateused) values (curdate()-interval 8 day+interval 9 hour,'I/PI-W00001','I/PI-W00001',60000,1,'IDR',"
             "1,1)");
    }
    void barkey(QWidget *window, Qt::Key k)
    {
        activate(window);
        window->setFocus();
        key(window, k);
    }
    // The report window of `unit` among those open.
    treportframefo *window(const char *unit)
    {
        for (treportframefo *r : main->findChildren<treportframefo *>())
            if (std::string(r->def().unit) == unit)
                return r;
        return nullptr;
    }
    // The report window of `unit` brought to the front by its menu entry
    // again, as a user goes back to its tab.
    treportframefo *front(const char *path, const char *unit)
    {
        openmenu<treportframefo>(path);
        treportframefo *w = window(unit);
        EXPECT_TRUE(w && w->isVisible()) << unit;
        return w;
    }
    // The operator picked by the keyboard (its first letters typed on the
    // closed list) and the value typed.
    void condition(treportframefo *w, reports::tconditionkind k, const char *op, const char *value)
    {
        QComboBox *ops = w->operatorlist(k);
        ASSERT_NE(ops, nullptr);
        activate(ops);
        ops->setFocus();
        QTest::keyClicks(ops, Q(op));
        QApplication::processEvents();
        ASSERT_EQ(s(ops->currentData().toString()), op) << s(ops->currentText());
        type(w->valueedit(k), Q(value));
        key(w, Qt::Key_Tab);
        // the chosen operator stays readable beside its value
        const int arrow = 24;
        EXPECT_GE(ops->width() - arrow, ops->fontMetrics().horizontalAdvance(Q(op) + QStringLiteral("  ")))
            << ops->width();
    }
    static void contains(const QString &text, std::initializer_list<const char *> parts, bool present = true)
    {
        for (const char *p : parts)
            EXPECT_EQ(text.contains(Q(p)), present) << p << "\n" << s(text);
    }
};

// The customer balance as of a moment typed by keys, day first: a click
// selects the moment shown, the date's and the time's digits in the
// options' edit formats. A week ago only the older invoice was owed; a
// moment that is none is refused naming the format and keeps the moment;
// a day typed without its time counts to its end.
TEST_F(BalanceWalk, TheBalanceAsOfAMomentTypedDayFirstListsWhatWasOwedThen)
{
    start();
    auto *balance = openmenu<treportframefo>("sales|reports|repcustomerbalance");
    ASSERT_NE(balance, nullptr) << s(messages.join(u'\n'));
    balance = window("repcustomerbalance");
    ASSERT_NE(balance, nullptr);
    kit::DateEdit *asof = balance->wdate;
    ASSERT_NE(asof, nullptr);
    EXPECT_EQ(s(asof->editPicture()), "dd-mm-yy hh:nn:ss");
    const QDateTime weekago(QDate::currentDate().addDays(-7), QTime(18, 30, 15));
    typedatetime(balance, asof, weekago);
    EXPECT_EQ(s(asof->text()), s(weekago.toString(QStringLiteral("dd-MM-yyyy HH:mm:ss"))));
    const QString then = printtopdf(QStringLiteral("walk-balance-asof"), [&] { barkey(balance, Qt::Key_F7); });
    contains(then, {"I/SI-W00001", "Toko Makmur"});
    contains(then, {"I/SI-W00002"}, false);

    for (const char *wrong : {"310227 1000", "280127 2500", "20270128 1000"}) {
        SCOPED_TRACE(wrong);
        messages.clear();
        activate(asof);
        QTest::mouseClick(asof, Qt::LeftButton, {}, QPoint(asof->width() / 4, asof->height() / 2));
        QTest::keyClicks(asof, Q(wrong));
        key(balance, Qt::Key_Tab);
        EXPECT_TRUE(messages.join(u'|').contains(QStringLiteral("type it as dd-mm-yy hh:nn:ss")))
            << s(messages.join(u'|'));
        EXPECT_EQ(asof->dateTime(), weekago);
    }

    // the day alone: to its last second
    messages.clear();
    activate(asof);
    QTest::mouseClick(asof, Qt::LeftButton, {}, QPoint(asof->width() / 4, asof->height() / 2));
    QTest::keyClicks(asof, datedigits(QStringLiteral("dd-mm-yy"), QDate::currentDate()));
    key(balance, Qt::Key_Tab);
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(asof->text()), s(QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy"))) + " 23:59:59");
    const QString now = printtopdf(QStringLiteral("walk-balance-asof-today"), [&] { barkey(balance, Qt::Key_F7); });
    contains(now, {"I/SI-W00001", "I/SI-W00002"});
}

// The balance of a day four days ago, with a dollar invoice of eight days
// ago to the hotel, due in three: 10 dollars at 15,000 is 150,000 owed;
// 4 dollars came seven days ago (60,000), one more was not accepted, and
// the other 6 two days ago paid it in full. That day: 500,000 left of the
// shop's 700,000, the hotel's 730,000 and the dollar invoice's 90,000; due
// before that day only the dollar invoice; the wholesale group typed in
// small letters only the shop's. Today the dollar invoice is paid.
TEST_F(BalanceWalk, TheBalanceOfADayConvertsByTheRatesAndKeepsToTheGroupAndTheDueDateTyped)
{
    const std::string u = "'" + s(user) + "'";
    exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,customerid,billto,duedays,currtrans,"
         "ratedefault,rateused,division,paidinfull,paidinfulldate,accepted,usercreate) values ('I/SI-W00003',"
         "'I/SI-W00003',curdate()-interval 8 day,'10:00:00',0,'C0003','C0003',3,'USD',15000,1,'HO',1,"
         "curdate()-interval 2 day,1," + u + ")");
    exec("insert into salesdetail (transdate,salesid,salesidref,productid,salesqty,returnqty,unit,price,grossamount,"
         "taxid,salestax,returntax,valuedisc,netamount,departement) values (curdate()-interval 8 day+interval 10 "
         "hour,'I/SI-W00003','I/SI-W00003','P0002',10,0,'PCS',1,10,0,0,0,0,10,'WH')");
    for (const auto &[ago, amount, accepted] :
         {std::tuple{7, "4", 1}, std::tuple{6, "1", 0}, std::tuple{2, "6", 1}})
        exec("insert into salespayments (transdate,salesid,salesidref,debit,accepted,currtrans,ratedefault,rateused) "
             "values (curdate()-interval " + std::to_string(ago) + " day+interval 11 hour,'I/SP-W0000" +
             std::to_string(ago) + "','I/SI-W00003'," + amount + "," + std::to_string(accepted) + ",'USD',15000,1)");
    start();
    openmenu<treportframefo>("sales|reports|repcustomerbalance");
    treportframefo *balance = window("repcustomerbalance");
    ASSERT_NE(balance, nullptr) << s(messages.join(u'\n'));
    const QDate day = QDate::currentDate().addDays(-4);
    typedatetime(balance, balance->wdate, QDateTime(day, QTime(23, 0)));
    const QString then = printtopdf(QStringLiteral("walk-balance-rates"), [&] { barkey(balance, Qt::Key_F7); });
    contains(then, {"I/SI-W00001", "500,000", "I/SI-W00002", "730,000", "I/SI-W00003", "150,000", "60,000",
                    "90,000"});
    // the totals: 700,000 + 150,000 + 730,000 sold, 200,000 + 60,000 paid
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\nTotal\\s+1,580,000\\s+0\\s+0\\s+260,000\\s+1,320,000\\s"))
                    .match(then)
                    .hasMatch());

    // due before that day
    ASSERT_NE(balance->wdateop, nullptr);
    activate(balance->wdateop);
    balance->wdateop->setFocus();
    QTest::keyClicks(balance->wdateop, Q("<"));
    QApplication::processEvents();
    ASSERT_EQ(s(balance->wdateop->currentData().toString()), "<");
    ASSERT_TRUE(balance->wdatevalue->isVisible());
    typedate(balance, balance->wdatevalue, day);
    const QString due = printtopdf(QStringLiteral("walk-balance-due"), [&] { barkey(balance, Qt::Key_F7); });
    contains(due, {"I/SI-W00003", "90,000"});
    contains(due, {"I/SI-W00001", "I/SI-W00002"}, false);
    // no due-date condition again; the wholesale customers
    activate(balance->wdateop);
    balance->wdateop->setFocus();
    QTest::keyClick(balance->wdateop, Qt::Key_Home);
    ASSERT_TRUE(balance->wdateop->currentData().toString().isEmpty());
    type(balance->listedit(F::customer), Q("group=WHOLESALE"));
    key(balance, Qt::Key_Tab);
    const QString group = printtopdf(QStringLiteral("walk-balance-group"), [&] { barkey(balance, Qt::Key_F7); });
    contains(group, {"I/SI-W00001", "500,000"});
    contains(group, {"I/SI-W00002", "I/SI-W00003"}, false);

    // today: the dollar invoice paid in full
    type(balance->listedit(F::customer), QString());
    QTest::keyClick(balance->listedit(F::customer), Qt::Key_Delete);
    key(balance, Qt::Key_Tab);
    ASSERT_TRUE(balance->listedit(F::customer)->text().isEmpty());
    typedatetime(balance, balance->wdate, QDateTime(QDate::currentDate(), QTime(23, 0)));
    const QString now = printtopdf(QStringLiteral("walk-balance-paid"), [&] { barkey(balance, Qt::Key_F7); });
    contains(now, {"I/SI-W00001", "I/SI-W00002"});
    contains(now, {"I/SI-W00003"}, false);
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
}

TEST_F(BalanceWalk, BalancesSideBySideAndSummariesOverTheMonthPrintedWithTheirFigures)
{
    start();
    // the customer balance and the bill-to summary: one window class, both open
    ASSERT_NE(openmenu<treportframefo>("sales|reports|repcustomerbalance"), nullptr) << s(messages.join(u'\n'));
    openmenu<treportframefo>("sales|reports|repbilltolist");
    treportframefo *balance = window("repcustomerbalance"), *billto = window("repbilltosummary");
    ASSERT_NE(balance, nullptr);
    ASSERT_NE(billto, nullptr) << s(messages.join(u'\n'));
    EXPECT_EQ(std::string(billto->def().classname), "trepcustomerbalancefo");
    EXPECT_NE(s(balance->windowTitle()), s(billto->windowTitle()));
    shot("walk-balance-filters");
    // each menu entry brings its own window back to the front
    ASSERT_EQ(front("sales|reports|repcustomerbalance", "repcustomerbalance"), balance);
    EXPECT_FALSE(billto->isVisible());
    ASSERT_EQ(front("sales|reports|repbilltolist", "repbilltosummary"), billto);
    EXPECT_FALSE(balance->isVisible());
    ASSERT_EQ(front("sales|reports|repcustomerbalance", "repcustomerbalance"), balance);

    // every customer: both invoices, with what is left of each
    const QString all = printtopdf(QStringLiteral("walk-balance-all"), [&] { barkey(balance, Qt::Key_F7); });
    contains(all, {"I/SI-W00001", "I/SI-W00002", "Toko Makmur", "Hotel Sejahtera", "500,000", "730,000"});
    shot("walk-balance-all");
    // grouped by customer, one customer typed
    ASSERT_NE(balance->wgroupby, nullptr);
    activate(balance->wgroupby);
    balance->wgroupby->setFocus();
    QTest::keyClick(balance->wgroupby, Qt::Key_Down);
    EXPECT_EQ(balance->wgroupby->currentIndex(), 1);
    type(balance->listedit(F::customer), Q("C0002"));
    key(balance, Qt::Key_Tab);
    const QString one = printtopdf(QStringLiteral("walk-balance-customer"), [&] { barkey(balance, Qt::Key_F7); });
    contains(one, {"I/SI-W00001", "Toko Makmur", "700,000", "200,000", "500,000"});
    // the customer's id and its name under headings of their own
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Customer +Name +Document")).match(one).hasMatch()) << s(one);
    contains(one, {"I/SI-W00002", "Hotel Sejahtera", "730,000"}, false);
    // a balance condition the open invoice misses
    condition(balance, reports::ck_total, ">", "600000");
    const QString none = printtopdf(QStringLiteral("walk-balance-none"), [&] { barkey(balance, Qt::Key_F7); });
    contains(none, {"I/SI-W00001"}, false);
    shot("walk-balance-customer");

    // billed to the buyer itself: the bill-to summary lists nothing
    ASSERT_EQ(front("sales|reports|repbilltolist", "repbilltosummary"), billto);
    const QString bills = printtopdf(QStringLiteral("walk-billto"), [&] { barkey(billto, Qt::Key_F7); });
    contains(bills, {"I/SI-W00001", "I/SI-W00002"}, false);
    shot("walk-billto");

    // the supplier's balance: bought 360,000, paid 60,000
    auto *supplier = openmenu<treportframefo>("purchase|reports|repsupplierbalance");
    ASSERT_NE(supplier, nullptr) << s(messages.join(u'\n'));
    supplier = window("repsupplierbalance");
    ASSERT_NE(supplier, nullptr);
    const QString owed = printtopdf(QStringLiteral("walk-supplier-balance"), [&] { barkey(supplier, Qt::Key_F7); });
    contains(owed, {"I/PI-W00001", "360,000", "60,000", "300,000"});
    shot("walk-supplier-balance");

    // the month's sales: both invoices; a net of 710,000 or more keeps the second
    openmenu<treportframefo>("sales|reports|repsalessummary");
    treportframefo *sales = window("repsalessummary");
    ASSERT_NE(sales, nullptr) << s(messages.join(u'\n'));
    typedatetime(sales, sales->wdate1, QDateTime(QDate::currentDate().addDays(-30), QTime(0, 0)));
    const QString month = printtopdf(QStringLiteral("walk-sales-summary"), [&] { barkey(sales, Qt::Key_F7); });
    contains(month, {"I/SI-W00001", "I/SI-W00002", "700,000", "730,000", "200,000"});
    condition(sales, reports::ck_net, ">=", "710000");
    const QString big = printtopdf(QStringLiteral("walk-sales-summary-net"), [&] { barkey(sales, Qt::Key_F7); });
    contains(big, {"I/SI-W00002", "730,000"});
    contains(big, {"I/SI-W00001"}, false);
    shot("walk-sales-summary");

    // the month's purchases
    openmenu<treportframefo>("purchase|reports|reppurchasesummary");
    treportframefo *purchases = window("reppurchasesummary");
    ASSERT_NE(purchases, nullptr) << s(messages.join(u'\n'));
    typedatetime(purchases, purchases->wdate1, QDateTime(QDate::currentDate().addDays(-30), QTime(0, 0)));
    const QString bought = printtopdf(QStringLiteral("walk-purchase-summary"), [&] { barkey(purchases, Qt::Key_F7); });
    contains(bought, {"I/PI-W00001", "360,000", "60,000"});
    shot("walk-purchase-summary");
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
}

// The receivable payments of the week, in rupiah unless the dollar is
// picked: the shop's 200,000 in cash three days ago, the hotel's 150,000 by
// transfer two days ago; the hotel's 40 dollars yesterday only under the
// dollar; the shop's 100,000 of forty days ago never. Above 150,000: the
// shop's; at least 150,000: both; the wholesale group typed: the shop's.
TEST_F(BalanceWalk, TheWeeksReceivablePaymentsByCurrencyAmountAndGroup)
{
    struct Pay {
        const char *id, *customer, *currency;
        int daysago, type;
        double amount;
    } const pays[] = {
        {"I/SP-W00011", "C0002", "IDR", 3, 1, 200000},
        {"I/SP-W00012", "C0003", "IDR", 2, 2, 150000},
        {"I/SP-W00013", "C0003", "USD", 1, 2, 40},
        {"I/SP-W00014", "C0002", "IDR", 40, 1, 100000},
    };
    for (const Pay &p : pays)
        exec(std::string("insert into receivablepayment (transid,transdate,transtime,customerid,currtrans,ratedefault,"
                         "rateused,paymenttype,amount,division,usercreate) values ('") +
             p.id + "',curdate()-interval " + std::to_string(p.daysago) + " day,'10:00:00','" + p.customer + "','" +
             p.currency + "',1,1," + std::to_string(p.type) + "," + std::to_string(p.amount) + ",'HO','" + s(user) +
             "')");
    start();
    openmenu<treportframefo>("sales|reports|repreceivablepayment");
    treportframefo *w = window("repreceivablepayment");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    typedate(w, w->wdate1, QDate::currentDate().addDays(-7));
    typedate(w, w->wdate2, QDate::currentDate());
    ASSERT_NE(w->wcurrency, nullptr);
    ASSERT_EQ(s(w->wcurrency->currentData().toString()), "IDR");
    const auto listed = [](const QString &text) {
        QStringList ids;
        for (const QString &id : {Q("I/SP-W00011"), Q("I/SP-W00012"), Q("I/SP-W00013"), Q("I/SP-W00014")})
            if (text.contains(id))
                ids << id.right(2);
        return s(ids.join(u' '));
    };
    const QString week = printtopdf(QStringLiteral("walk-payments-week"), [&] { barkey(w, Qt::Key_F7); });
    EXPECT_EQ(listed(week), "11 12") << s(week);
    contains(week, {"200,000", "150,000"});
    // the operator's row chosen by the keys (Home, then Down), its value typed
    const auto payment = [&](int row, const char *op, const char *value) {
        QComboBox *ops = w->operatorlist(reports::ck_payment);
        ASSERT_NE(ops, nullptr);
        activate(ops);
        ops->setFocus();
        QTest::keyClick(ops, Qt::Key_Home);
        for (int i = 0; i < row; ++i)
            QTest::keyClick(ops, Qt::Key_Down);
        ASSERT_EQ(s(ops->currentData().toString()), op);
        // the value shows while an operator is chosen
        ASSERT_EQ(w->valueedit(reports::ck_payment)->isVisible(), *op != 0);
        if (*op)
            type(w->valueedit(reports::ck_payment), Q(value));
        key(w, Qt::Key_Tab);
    };
    payment(2, ">", "150000");
    const QString above = printtopdf(QStringLiteral("walk-payments-above"), [&] { barkey(w, Qt::Key_F7); });
    EXPECT_EQ(listed(above), "11") << s(above);
    payment(3, ">=", "150000");
    const QString atleast = printtopdf(QStringLiteral("walk-payments-atleast"), [&] { barkey(w, Qt::Key_F7); });
    EXPECT_EQ(listed(atleast), "11 12") << s(atleast);
    payment(0, "", "");
    type(w->listedit(F::customer), Q("group=WHOLESALE"));
    key(w, Qt::Key_Tab);
    const QString group = printtopdf(QStringLiteral("walk-payments-group"), [&] { barkey(w, Qt::Key_F7); });
    EXPECT_EQ(listed(group), "11") << s(group);
    type(w->listedit(F::customer), QString());
    QTest::keyClick(w->listedit(F::customer), Qt::Key_Delete);
    key(w, Qt::Key_Tab);
    // the dollar picked by its first letter on the closed list
    activate(w->wcurrency);
    w->wcurrency->setFocus();
    QTest::keyClicks(w->wcurrency, Q("U"));
    QApplication::processEvents();
    ASSERT_EQ(s(w->wcurrency->currentData().toString()), "USD");
    const QString dollars = printtopdf(QStringLiteral("walk-payments-usd"), [&] { barkey(w, Qt::Key_F7); });
    EXPECT_EQ(listed(dollars), "13") << s(dollars);
    contains(dollars, {"40"});
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
}

// The sales of three days from 08:00 on the first to 17:00 on the last:
// the hotel's invoice of the first day at 10:00 with every part (gross
// 1,000, line discounts 60 and 40 off the whole, tax 80 on the lines and
// 10 extra, expenses 10, reward goods of 50 with 5 tax, 500 paid) nets
// 1,000 - 100 + 90 + 10 + 5 = 1,005; one of the middle day at 20:00
// counts, one of the last day at 18:00 does not. The return of 200 (tax
// 20) against the first, refunded 100, nets 220 in the return summary.
TEST_F(BalanceWalk, TheSummariesOfAPeriodCutByTheTimesNetEveryPartOfTheirDocuments)
{
    const std::string u = "'" + s(user) + "'";
    struct Doc {
        const char *id;
        int kind, daysago;
        const char *time;
        double gross, disc, tax, headdisc;
    } const docs[] = {
        {"I/SI-W00005", 0, 3, "10:00:00", 1000, 60, 80, 40},
        {"I/SI-W00006", 0, 2, "20:00:00", 300, 0, 0, 0},
        {"I/SI-W00007", 0, 1, "18:00:00", 400, 0, 0, 0},
        {"I/SR-W00001", 1, 2, "11:00:00", 200, 0, 20, 0},
    };
    for (const Doc &d : docs) {
        const std::string id = std::string("'") + d.id + "'", ago = std::to_string(d.daysago);
        const bool ret = d.kind == 1;
        const std::string ref = ret ? "'I/SI-W00005'" : id;
        exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,customerid,billto,duedays,currtrans,"
             "ratedefault,rateused,division,paidinfull,accepted,salesvaluedisc,returnvaluedisc,usercreate) values (" +
             id + "," + ref + ",curdate()-interval " + ago + " day,'" + d.time + "'," + std::to_string(d.kind) +
             ",'C0003','C0003',30,'IDR',1,1,'HO',0,1," + std::to_string(d.headdisc) + ",0," + u + ")");
        exec("insert into salesdetail (transdate,salesid,salesidref,productid,salesqty,returnqty,unit,price,"
             "grossamount,taxid,salestax,returntax,valuedisc,netamount,departement) values (curdate()-interval " +
             ago + " day," + id + "," + ref + ",'P0002'," + (ret ? "0,1" : "1,0") + ",'PCS'," +
             std::to_string(d.gross) + "," + std::to_string(d.gross) + ",0," + (ret ? "0," : "") +
             std::to_string(d.tax) + (ret ? "" : ",0") + "," + std::to_string(d.disc) + "," +
             std::to_string(d.gross - d.disc) + ",'WH')");
    }
    exec("insert into salesextratax (transdate,salesid,salesidref,productid,salestax) values (curdate()-interval 3 "
         "day,'I/SI-W00005','I/SI-W00005','P0002',10)");
    exec("insert into salesrewarddetail (transdate,salesid,salesidref,productid,grossamount,salestax) values "
         "(curdate()-interval 3 day,'I/SI-W00005','I/SI-W00005','P0001',50,5)");
    exec("insert into salesexpensesdetail (transdate,salesid,salesidref,debit,credit) values (curdate()-interval 3 "
         "day,'I/SI-W00005','I/SI-W00005',10,0)");
    exec("insert into salespayments (transdate,salesid,salesidref,debit,credit,accepted,currtrans,ratedefault,rateused)"
         " values (curdate()-interval 3 day,'I/SI-W00005','I/SI-W00005',500,0,1,'IDR',1,1),"
         "(curdate()-interval 2 day,'I/SR-W00001','I/SI-W00005',0,100,1,'IDR',1,1)");
    start();
    const auto period = [&](treportframefo *w) {
        typedate(w, w->wdate1, QDate::currentDate().addDays(-3));
        typedate(w, w->wdate2, QDate::currentDate().addDays(-1));
        for (auto [box, t] : {std::pair{w->wtime1, QTime(8, 0)}, std::pair{w->wtime2, QTime(17, 0)}}) {
            ASSERT_NE(box, nullptr);
            activate(box);
            box->setFocus();
            for (auto [section, f] : {std::pair{QDateTimeEdit::HourSection, "HH"}, std::pair{QDateTimeEdit::MinuteSection, "mm"},
                                      std::pair{QDateTimeEdit::SecondSection, "ss"}})
                if (box->displayedSections() & section) {
                    box->setSelectedSection(section);
                    QTest::keyClicks(box, t.toString(Q(f)));
                }
            key(w, Qt::Key_Tab);
            EXPECT_EQ(box->time(), t);
        }
    };
    openmenu<treportframefo>("sales|reports|repsalessummary");
    treportframefo *sales = window("repsalessummary");
    ASSERT_NE(sales, nullptr) << s(messages.join(u'\n'));
    period(sales);
    const QString text = printtopdf(QStringLiteral("walk-sales-summary-parts"), [&] { barkey(sales, Qt::Key_F7); });
    const auto row = [&](const QString &printed, const char *id) {
        for (const QString &line : printed.split(u'\n'))
            if (line.contains(Q(id)))
                return s(line.section(Q(id), 1).simplified());
        return std::string("not listed");
    };
    const auto ends = [](const std::string &line, const std::string &tail) {
        return line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
    };
    // gross, discount, tax, expenses, reward, net, payment
    EXPECT_TRUE(ends(row(text, "I/SI-W00005"), "Hotel Sejahtera n/30 1,000 100 90 10 50 1,005 500"))
        << row(text, "I/SI-W00005");
    EXPECT_TRUE(ends(row(text, "I/SI-W00006"), "Hotel Sejahtera n/30 300 0 0 0 0 300 0")) << row(text, "I/SI-W00006");
    contains(text, {"I/SI-W00007", "I/SI-W00001", "I/SI-W00002", "I/SR-W00001"}, false);

    openmenu<treportframefo>("sales|reports|repsalesreturnsummary");
    treportframefo *returns = window("repsalesreturnsummary");
    ASSERT_NE(returns, nullptr) << s(messages.join(u'\n'));
    period(returns);
    const QString back = printtopdf(QStringLiteral("walk-sales-return-summary"), [&] { barkey(returns, Qt::Key_F7); });
    EXPECT_TRUE(ends(row(back, "I/SR-W00001"), "Hotel Sejahtera IDR 200 0 20 0 0 220 100")) << row(back, "I/SR-W00001");
    contains(back, {"I/SI-W00005"}, false);
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
}

// The supplier's balance of the lamps bought eight days ago (24 at 15,000,
// 60,000 paid that day): two lamps sent back three days ago take 30,000
// off; 50,000 more paid by a giro two days ago that was accepted only
// yesterday. Four days ago 300,000 was owed; two days ago 270,000 (the
// giro not yet accepted); today 220,000.
TEST_F(BalanceWalk, TheSuppliersBalanceOfADayTakesTheReturnAndTheGiroOnlyOnceAccepted)
{
    const std::string u = "'" + s(user) + "'";
    exec("insert into purchase (purchaseid,purchaseidref,purchasedate,purchasetime,kind,duedays,supplierid,currtrans,"
         "ratedefault,rateused,division,paidinfull,usercreate) values ('I/PR-W00001','I/PI-W00001',curdate()-interval "
         "3 day,'09:00:00',1,0,'V0002','IDR',1,1,'HO',0," + u + ")");
    exec("insert into purchasedetail (transdate,purchaseid,purchaseidref,productid,purchaseqty,returnqty,unit,price,"
         "grossamount,taxid,purchasetax,returntax,valuedisc,netamount,departement) values (curdate()-interval 3 day+"
         "interval 9 hour,'I/PR-W00001','I/PI-W00001','P0006',0,2,'PCS',15000,30000,0,0,0,0,30000,'WH')");
    exec("insert into purchasepayments (transdate,purchaseid,purchaseidref,debit,accepted,currtrans,ratedefault,"
         "rateused) values (curdate()-interval 2 day+interval 9 hour,'I/PP-W00002','I/PI-W00001',50000,1,'IDR',1,1)");
    exec("insert into suppliergiro (transid,transidref,supplierid,accepted,accepteddate) values ('I/PP-W00002',"
         "'I/PI-W00001','V0002',1,curdate()-interval 1 day+interval 10 hour)");
    start();
    openmenu<treportframefo>("purchase|reports|repsupplierbalance");
    treportframefo *w = window("repsupplierbalance");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    const auto row = [](const QString &printed) {
        for (const QString &line : printed.split(u'\n'))
            if (line.contains(Q("I/PI-W00001")))
                return s(line.simplified());
        return std::string("not listed");
    };
    const auto ends = [](const std::string &line, const std::string &tail) {
        return line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
    };
    struct Day {
        int ago;
        const char *figures; // bought, returned, others, paid, balance
    } const days[] = {{4, "360,000 0 0 60,000 300,000"}, {2, "360,000 30,000 0 60,000 270,000"},
                      {0, "360,000 30,000 0 110,000 220,000"}};
    for (const Day &d : days) {
        SCOPED_TRACE(d.ago);
        typedatetime(w, w->wdate, QDateTime(QDate::currentDate().addDays(-d.ago), QTime(23, 0)));
        const QString text = printtopdf(QStringLiteral("walk-supplier-day"), [&] { barkey(w, Qt::Key_F7); });
        EXPECT_TRUE(ends(row(text), d.figures)) << row(text) << "\n" << s(text);
    }
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
}

// The week's receivable adjustments, in rupiah: the shop charged 25,000 of
// delivery (debit) against two of its invoices, one row for each invoice
// with the adjustment's own amount; the hotel forgiven 10,000 (credit); a
// dollar one never. The (+) condition above 0 keeps the charge, the (-)
// condition above 0 the write-off; the adjustment type picked by the keys
// keeps its own.
TEST_F(BalanceWalk, TheWeeksReceivableAdjustmentsByTheirSideAndType)
{
    struct Adj {
        const char *id, *customer, *currency;
        int type;
        double debit, credit;
    } const adjs[] = {
        {"I/RA-W00001", "C0002", "IDR", 1, 25000, 0},
        {"I/RA-W00002", "C0003", "IDR", 2, 0, 10000},
        {"I/RA-W00003", "C0003", "USD", 2, 0, 7},
    };
    for (const Adj &a : adjs)
        exec(std::string("insert into receivableadjust (transid,transdate,transtime,customerid,currtrans,ratedefault,"
                         "rateused,expensestype,debit,credit,division,usercreate) values ('") +
             a.id + "',curdate()-interval 2 day,'10:00:00','" + a.customer + "','" + a.currency + "',1,1," +
             std::to_string(a.type) + "," + std::to_string(a.debit) + "," + std::to_string(a.credit) + ",'HO','" +
             s(user) + "')");
    exec("insert into salesexpensesdetail (transdate,salesid,salesidref,debit,credit) values (curdate()-interval 2 "
         "day,'I/RA-W00001','I/SI-W00001',15000,0),(curdate()-interval 2 day,'I/RA-W00001','I/SI-W00002',10000,0)");
    start();
    openmenu<treportframefo>("sales|reports|repreceivableadjust");
    treportframefo *w = window("repreceivableadjust");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    typedate(w, w->wdate1, QDate::currentDate().addDays(-7));
    typedate(w, w->wdate2, QDate::currentDate());
    const auto rows = [](const QString &text) {
        QStringList out;
        const QRegularExpression id(QStringLiteral("I/RA-W0000\\d"));
        for (const QString &line : text.split(u'\n'))
            if (const auto m = id.match(line); m.hasMatch())
                out << m.captured(0).right(1) + u':' + line.section(m.captured(0), 1).simplified();
        return s(out.join(u'|'));
    };
    const QString week = printtopdf(QStringLiteral("walk-adjust-week"), [&] { barkey(w, Qt::Key_F7); });
    // one row per invoice the charge names, each with the charge's own
    // amounts, in any order between them
    QStringList listed = Q(rows(week).c_str()).split(u'|');
    listed.sort();
    const QString day = QDate::currentDate().addDays(-2).toString(QStringLiteral("dd-MM-yyyy"));
    EXPECT_EQ(s(listed.join(u'|')), s(QStringLiteral("1:%1 C0002 Toko Makmur Delivery I/SI-W00001 25,000 0|"
                                                     "1:%1 C0002 Toko Makmur Delivery I/SI-W00002 25,000 0|"
                                                     "2:%1 C0003 Hotel Sejahtera Adjustment 0 10,000")
                                           .arg(day)));
    EXPECT_EQ(week.count(Q("I/RA-W00001")), 2) << s(week);
    EXPECT_EQ(week.count(Q("I/RA-W00002")), 1) << s(week);
    EXPECT_EQ(week.count(Q("I/RA-W00003")), 0) << s(week);
    contains(week, {"I/SI-W00001", "I/SI-W00002", "25,000", "10,000"});
    // the operator's row chosen by the keys, its value typed
    const auto side = [&](reports::tconditionkind k, int row, const char *value) {
        QComboBox *ops = w->operatorlist(k);
        ASSERT_NE(ops, nullptr);
        activate(ops);
        ops->setFocus();
        QTest::keyClick(ops, Qt::Key_Home);
        for (int i = 0; i < row; ++i)
            QTest::keyClick(ops, Qt::Key_Down);
        if (row > 0) {
            ASSERT_TRUE(w->valueedit(k)->isVisible());
            type(w->valueedit(k), Q(value));
        }
        key(w, Qt::Key_Tab);
    };
    side(reports::ck_adjustin, 2, "0"); // > 0
    const QString charged = printtopdf(QStringLiteral("walk-adjust-in"), [&] { barkey(w, Qt::Key_F7); });
    EXPECT_EQ(charged.count(Q("I/RA-W00001")), 2) << s(charged);
    EXPECT_EQ(charged.count(Q("I/RA-W00002")), 0) << s(charged);
    side(reports::ck_adjustin, 0, "");
    side(reports::ck_adjustout, 2, "0");
    const QString forgiven = printtopdf(QStringLiteral("walk-adjust-out"), [&] { barkey(w, Qt::Key_F7); });
    EXPECT_EQ(forgiven.count(Q("I/RA-W00001")), 0) << s(forgiven);
    EXPECT_EQ(forgiven.count(Q("I/RA-W00002")), 1) << s(forgiven);
    side(reports::ck_adjustout, 0, "");
    // the delivery type alone
    ASSERT_NE(w->wtype, nullptr);
    activate(w->wtype);
    w->wtype->setFocus();
    QTest::keyClick(w->wtype, Qt::Key_Home);
    QTest::keyClick(w->wtype, Qt::Key_Down);
    ASSERT_EQ(s(w->wtype->currentData().toString()), "1");
    const QString delivery = printtopdf(QStringLiteral("walk-adjust-type"), [&] { barkey(w, Qt::Key_F7); });
    EXPECT_EQ(delivery.count(Q("I/RA-W00001")), 2) << s(delivery);
    EXPECT_EQ(delivery.count(Q("I/RA-W00002")), 0) << s(delivery);
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
}

} // namespace
