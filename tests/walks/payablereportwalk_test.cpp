// The supplier side's report windows through the program, as the buyer of
// the head office reads the week: the payments made to the two suppliers
// and the adjustments of what is owed to them, the purchase summary and the
// purchase return summary of the week with every part of a document, each
// opened from the purchase reports menu, its filters typed and picked by
// the keys, run with F7 to a PDF file and read back; every figure below is
// worked by hand from the rows the fixture writes.
#include "app/langtexts.h"
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QDoubleSpinBox>
#include <QRegularExpression>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

using F = treportfilter;

class PayableReportWalk : public ztest::ProgramWalk {
protected:
    // The report window of `unit` a menu entry opens.
    treportframefo *open(const char *path, const char *unit)
    {
        openmenu<treportframefo>(path);
        for (treportframefo *r : main->findChildren<treportframefo *>())
            if (std::string(r->def().unit) == unit)
                return r;
        ADD_FAILURE() << unit << ": " << s(messages.join(u'\n'));
        return nullptr;
    }
    QString print(treportframefo *w, const char *name)
    {
        return printtopdf(Q(name), [&] { barkey(w, Qt::Key_F7); });
    }
    void week(treportframefo *w)
    {
        typedate(w, w->wdate1, QDate::currentDate().addDays(-7));
        typedate(w, w->wdate2, QDate::currentDate());
    }
    // A condition: its operator's row chosen by the keys, the value typed
    // while the value box shows (it shows exactly while an operator is set).
    void condition(treportframefo *w, reports::tconditionkind k, int row, const char *value)
    {
        pickrow(w->operatorlist(k), row);
        ASSERT_EQ(w->valueedit(k)->isVisible(), row > 0);
        if (row > 0)
            type(w->valueedit(k), Q(value));
        key(w, Qt::Key_Tab);
    }
    void typelist(treportframefo *w, F f, const char *text)
    {
        QLineEdit *e = w->listedit(f);
        ASSERT_NE(e, nullptr);
        type(e, Q(text));
        if (!*text)
            QTest::keyClick(e, Qt::Key_Delete);
        key(w, Qt::Key_Tab);
        EXPECT_EQ(s(e->text()), text);
    }
    // The ids of `pattern` printed, in the order printed.
    static std::string listed(const QString &text, const char *pattern)
    {
        QStringList ids;
        const QRegularExpression id(Q(pattern));
        for (auto m = id.globalMatch(text); m.hasNext();)
            ids << m.next().captured(0).right(2);
        return s(ids.join(u' '));
    }
    // The printed line of `id`, from the id on, its blanks made single.
    static std::string line(const QString &text, const char *id)
    {
        QStringList lines;
        for (const QString &l : text.split(u'\n'))
            if (l.contains(Q(id)))
                lines << l.section(Q(id), 1).simplified();
        return s(lines.join(u'|'));
    }
    // A clerk of the head office saved by the users window with `rights`,
    // logged in through the login window in place of the owner.
    void clerk(const QHash<QString, QString> &rights)
    {
        clerkid = QStringLiteral("prc") + QString::number(::getpid());
        ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerkid, clerkpw, rights);
        ASSERT_TRUE(relogin(clerkid, clerkpw)) << s(messages.join(u'\n'));
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerkid);
    }
    QString clerkid;
    const QString clerkpw = QStringLiteral("Buyer-4711");
};

// The payments made this week: 300,000 cash to PT Sumber Pangan three days
// ago and 1,000 by cheque yesterday, 125,000 by transfer to CV Elektro Jaya
// two days ago (entered by another user), 25 dollars to it yesterday, and
// a payment of forty days ago. The week lists the three rupiah payments by
// supplier, then date: 300,000, 1,000, 125,000, together 426,000.
TEST_F(PayableReportWalk, TheWeeksSupplierPaymentsByAmountSupplierUserTypeAndCurrency)
{
    struct Pay {
        const char *id, *supplier, *currency;
        int daysago, type;
        double amount;
        const char *usercreate;
    } const pays[] = {
        {"I/PP-R00011", "V0001", "IDR", 3, 1, 300000, nullptr}, {"I/PP-R00012", "V0002", "IDR", 2, 2, 125000, "other"},
        {"I/PP-R00013", "V0002", "USD", 1, 2, 25, nullptr},    {"I/PP-R00014", "V0001", "IDR", 40, 1, 90000, nullptr},
        {"I/PP-R00015", "V0001", "IDR", 1, 3, 1000, nullptr},
    };
    for (const Pay &p : pays)
        exec(std::string("insert into payablepayment (transid,transdate,transtime,supplierid,currtrans,ratedefault,"
                         "rateused,paymenttype,amount,refpayment,division,usercreate) values ('") +
             p.id + "',curdate()-interval " + std::to_string(p.daysago) + " day,'10:00:00','" + p.supplier + "','" +
             p.currency + "',1,1," + std::to_string(p.type) + "," + std::to_string(p.amount) + ",'REF-" +
             std::string(p.id).substr(9) + "','HO','" + (p.usercreate ? p.usercreate : s(user)) + "')");
    // the 300,000 settles two invoices
    exec("insert into purchasepayments (transdate,purchaseid,purchaseidref,debit,credit,accepted,currtrans,ratedefault,"
         "rateused) values (curdate()-interval 3 day,'I/PP-R00011','I/PI-R00001',200000,0,1,'IDR',1,1),"
         "(curdate()-interval 3 day,'I/PP-R00011','I/PI-R00002',100000,0,1,'IDR',1,1)");
    start();
    treportframefo *w = open("purchase|reports|reppayablepayment", "reppayablepayment");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(s(w->wcurrency->currentData().toString()), "IDR");
    week(w);
    const char *ids = "I/PP-R000\\d\\d";
    const QString all = print(w, "walk-payable-payments-week");
    EXPECT_EQ(listed(all, ids), "11 15 12") << s(all);
    // the supplier's own name beside each payment, its type and reference
    EXPECT_EQ(line(all, "I/PP-R00011").substr(11), "V0001 PT Sumber Pangan Cash REF-11 300,000") << s(all);
    EXPECT_EQ(line(all, "I/PP-R00012").substr(11), "V0002 CV Elektro Jaya Bank transfer REF-12 125,000");
    EXPECT_TRUE(all.contains(Q("426,000"))) << s(all);

    struct Step {
        int op;
        const char *value, *listed;
    } const amounts[] = {{2, "1000", "11 12"}, {1, "1000", "15"}, {3, "125000", "11 12"}, {6, "1000", "11 12"},
                         {5, "1000", "15"},    {4, "1000", ""}};
    for (const Step &a : amounts) {
        SCOPED_TRACE(std::to_string(a.op) + " " + a.value);
        condition(w, reports::ck_payment, a.op, a.value);
        EXPECT_EQ(listed(print(w, "walk-payable-payments-amount"), ids), a.listed);
    }
    condition(w, reports::ck_payment, 0, "");

    // the supplier typed: one, two, and a text that names no supplier (a
    // supplier text never means groups)
    struct Party {
        const char *text, *listed;
    } const parties[] = {{"V0002", "12"}, {"V0001;V0002", "11 15 12"}, {"GROUP=GENERAL", ""}, {"group=general", ""},
                                {"GROUP=V0001", ""}};
    for (const Party &p : parties) {
        SCOPED_TRACE(p.text);
        typelist(w, F::supplier, p.text);
        EXPECT_EQ(listed(print(w, "walk-payable-payments-supplier"), ids), p.listed);
    }
    typelist(w, F::supplier, "");
    typelist(w, F::usercreate, "other");
    EXPECT_EQ(listed(print(w, "walk-payable-payments-user"), ids), "12");
    typelist(w, F::usercreate, "");
    // the cheque picked among the types
    ASSERT_NE(w->wtype, nullptr);
    EXPECT_EQ(s(w->wtype->itemText(0)), s(getstr(QStringLiteral("str_all"))));
    pickrow(w->wtype, 3);
    EXPECT_EQ(s(w->wtype->currentData().toString()), "3");
    EXPECT_EQ(listed(print(w, "walk-payable-payments-type"), ids), "15");
    pickrow(w->wtype, 0);
    // the dollar payment alone
    activate(w->wcurrency);
    w->wcurrency->setFocus();
    QTest::keyClicks(w->wcurrency, Q("U"));
    QApplication::processEvents();
    ASSERT_EQ(s(w->wcurrency->currentData().toString()), "USD");
    const QString dollars = print(w, "walk-payable-payments-usd");
    EXPECT_EQ(listed(dollars, ids), "13") << s(dollars);
    EXPECT_EQ(line(dollars, "I/PP-R00013").substr(11), "V0002 CV Elektro Jaya Bank transfer REF-13 25");
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
}

// A clerk allowed the cash and cheque types alone is offered those two
// after the row for all, and with none chosen sees only their payments.
TEST_F(PayableReportWalk, AClerkSeesOnlyThePaymentTypesAllowed)
{
    for (auto [id, type, amount] : {std::tuple{"I/PP-R00021", 1, 300000}, std::tuple{"I/PP-R00022", 2, 125000},
                                    std::tuple{"I/PP-R00023", 3, 1000}})
        exec(std::string("insert into payablepayment (transid,transdate,transtime,supplierid,currtrans,ratedefault,"
                         "rateused,paymenttype,amount,division,usercreate) values ('") +
             id + "',curdate()-interval 1 day,'10:00:00','V0001','IDR',1,1," + std::to_string(type) + "," +
             std::to_string(amount) + ",'HO','" + s(user) + "')");
    start();
    clerk({{QStringLiteral("009001"), Q("1;3")}, {QStringLiteral("005001"), Q("IDR")}});
    treportframefo *w = open("purchase|reports|reppayablepayment", "reppayablepayment");
    ASSERT_NE(w, nullptr);
    QStringList offered;
    for (int i = 0; i < w->wtype->count(); ++i)
        offered << w->wtype->itemData(i).toString() + u':' + w->wtype->itemText(i);
    EXPECT_EQ(s(offered.join(u' ')), s(QStringLiteral(":%1 1:Cash 3:Cheque").arg(getstr(QStringLiteral("str_all")))));
    week(w);
    EXPECT_EQ(listed(print(w, "walk-payable-payments-clerk"), "I/PP-R000\\d\\d"), "21 23");
}

// The week's adjustments of what is owed to the suppliers: 45,000 of
// freight charged by PT Sumber Pangan on three of its invoices (one row
// for each, each with the charge's whole 45,000 and its own invoice),
// 12,500 written off CV Elektro Jaya's account (credit, no invoice named),
// and a dollar adjustment that the rupiah report never shows. The (+)
// side above 1,000 keeps the freight, the (-) side the write-off; a type
// picked keeps its own; a supplier text is ids, never groups.
TEST_F(PayableReportWalk, TheWeeksSupplierAdjustmentsOneRowPerInvoiceByTheirSideTypeAndSupplier)
{
    struct Adj {
        const char *id, *supplier, *currency;
        int type;
        double debit, credit;
    } const adjs[] = {
        {"I/PA-R00001", "V0001", "IDR", 1, 45000, 0},
        {"I/PA-R00002", "V0002", "IDR", 2, 0, 12500},
        {"I/PA-R00003", "V0002", "USD", 2, 0, 7},
    };
    for (const Adj &a : adjs)
        exec(std::string("insert into payableadjust (transid,transdate,transtime,supplierid,currtrans,ratedefault,"
                         "rateused,expensestype,debit,credit,division,usercreate) values ('") +
             a.id + "',curdate()-interval 2 day,'10:00:00','" + a.supplier + "','" + a.currency + "',1,1," +
             std::to_string(a.type) + "," + std::to_string(a.debit) + "," + std::to_string(a.credit) + ",'HO','" +
             s(user) + "')");
    exec("insert into purchaseexpensesdetail (transdate,purchaseid,purchaseidref,debit,credit) values "
         "(curdate()-interval 2 day,'I/PA-R00001','I/PI-R00001',20000,0),"
         "(curdate()-interval 2 day,'I/PA-R00001','I/PI-R00002',15000,0),"
         "(curdate()-interval 2 day,'I/PA-R00001','I/PI-R00003',10000,0)");
    start();
    treportframefo *w = open("purchase|reports|reppayableadjust", "reppayableadjust");
    ASSERT_NE(w, nullptr);
    week(w);
    const char *ids = "I/PA-R0000\\d";
    const QString all = print(w, "walk-payable-adjust-week");
    QStringList rows = Q(line(all, "I/PA-R00001").c_str()).split(u'|');
    rows.sort();
    const std::string day = s(QDate::currentDate().addDays(-2).toString(QStringLiteral("dd-MM-yyyy")));
    EXPECT_EQ(s(rows.join(u'|')), day + " V0001 PT Sumber Pangan Freight I/PI-R00001 45,000 0|" + day +
                                      " V0001 PT Sumber Pangan Freight I/PI-R00002 45,000 0|" + day +
                                      " V0001 PT Sumber Pangan Freight I/PI-R00003 45,000 0")
        << s(all);
    EXPECT_EQ(line(all, "I/PA-R00002"), day + " V0002 CV Elektro Jaya Adjustment 0 12,500");
    EXPECT_EQ(all.count(Q("I/PA-R00003")), 0) << s(all);

    struct Step {
        reports::tconditionkind side;
        int op;
        const char *value, *listed;
    } const steps[] = {
        {reports::ck_adjustin, 2, "1000", "01 01 01"}, {reports::ck_adjustin, 4, "45000", "02"},
        {reports::ck_adjustin, 0, "", "01 01 01 02"},  {reports::ck_adjustout, 2, "0", "02"},
        {reports::ck_adjustout, 1, "12500", "02"},     {reports::ck_adjustout, 6, "12500", "01 01 01"},
        {reports::ck_adjustout, 0, "", "01 01 01 02"},
    };
    for (const Step &st : steps) {
        SCOPED_TRACE(std::to_string(st.side) + " " + std::to_string(st.op) + " " + st.value);
        condition(w, st.side, st.op, st.value);
        EXPECT_EQ(listed(print(w, "walk-payable-adjust-side"), ids), st.listed);
    }
    ASSERT_NE(w->wtype, nullptr);
    EXPECT_EQ(s(w->wtype->itemText(1)), "Freight");
    pickrow(w->wtype, 2);
    EXPECT_EQ(listed(print(w, "walk-payable-adjust-type"), ids), "02");
    pickrow(w->wtype, 0);
    struct Party {
        const char *text, *listed;
    } const parties[] = {{"V0001", "01 01 01"}, {"V0002;V0001", "01 01 01 02"}, {"GROUP=GENERAL", ""}};
    for (const Party &p : parties) {
        SCOPED_TRACE(p.text);
        typelist(w, F::supplier, p.text);
        EXPECT_EQ(listed(print(w, "walk-payable-adjust-supplier"), ids), p.listed);
    }
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
}

// A clerk allowed the adjustment type 2 alone is offered it after the row
// for all, and with none chosen sees only its adjustments.
TEST_F(PayableReportWalk, AClerkSeesOnlyTheAdjustmentTypesAllowed)
{
    exec("insert into payableadjust (transid,transdate,transtime,supplierid,currtrans,ratedefault,rateused,"
         "expensestype,debit,credit,division,usercreate) values "
         "('I/PA-R00011',curdate(),'10:00:00','V0001','IDR',1,1,1,45000,0,'HO','" + s(user) + "'),"
         "('I/PA-R00012',curdate(),'11:00:00','V0001','IDR',1,1,2,0,12500,'HO','" + s(user) + "')");
    start();
    clerk({{QStringLiteral("028003"), Q("2")}, {QStringLiteral("005001"), Q("IDR")}});
    treportframefo *w = open("purchase|reports|reppayableadjust", "reppayableadjust");
    ASSERT_NE(w, nullptr);
    QStringList offered;
    for (int i = 0; i < w->wtype->count(); ++i)
        offered << w->wtype->itemData(i).toString() + u':' + w->wtype->itemText(i);
    EXPECT_EQ(s(offered.join(u' ')), s(QStringLiteral(":%1 2:Adjustment").arg(getstr(QStringLiteral("str_all")))));
    week(w);
    EXPECT_EQ(listed(print(w, "walk-payable-adjust-clerk"), "I/PA-R000\\d\\d"), "12");
}

// The purchases of the week, every part of a document summed by hand:
// - I/PI-S00001, bought on credit from CV Elektro Jaya three days ago by
//   Dewi (terms 2/10 n/30): lines of 500,000 (discount 20,000, tax 48,000)
//   and 100,000 (tax 10,000), 30,000 off the whole, 5,000 extra tax,
//   reward goods of 40,000 with 4,000 tax, expenses 15,000 less 2,000,
//   200,000 paid: gross 600,000, discount 50,000, tax 63,000, expenses
//   13,000, net 600,000 - 50,000 + 63,000 + 13,000 + 4,000 = 630,000 (the
//   reward goods and the payment beside it, not in it);
// - I/PI-S00002, bought for cash from PT Sumber Pangan two days ago: one
//   line of 1,000, nothing else: net 1,000, nothing paid;
// - a dollar purchase and an opening balance never show;
// - the return of yesterday against the first: 100,000 back with 10,000
//   tax, 5,000 off, expenses credited 3,000, 50,000 refunded (credit):
//   net 100,000 - 5,000 + 10,000 + 3,000 = 108,000.
TEST_F(PayableReportWalk, TheWeeksPurchaseSummaryNetsEveryPartAndKeepsTheDocumentsItsConditionsPass)
{
    struct Doc {
        const char *id, *ref, *supplier, *currency;
        int kind, type, daysago;
        double headdisc;
    } const docs[] = {
        {"I/PI-S00001", "I/PI-S00001", "V0002", "IDR", 0, 2, 3, 30000},
        {"I/PI-S00002", "I/PI-S00002", "V0001", "IDR", 0, 0, 2, 0},
        {"I/PI-S00003", "I/PI-S00003", "V0001", "USD", 0, 0, 2, 0},
        {"I/PI-S00004", "I/PI-S00004", "V0001", "IDR", 2, 2, 2, 0},
        {"I/PR-S00001", "I/PI-S00001", "V0002", "IDR", 1, 0, 1, 5000},
    };
    for (const Doc &d : docs) {
        const bool first = std::string(d.id) == "I/PI-S00001";
        exec(std::string("insert into purchase (purchaseid,purchaseidref,purchasedate,purchasetime,kind,purchasetype,"
                         "duedays,earlydiscvalue,earlydiscdays,supplierid,purchaser,currtrans,ratedefault,rateused,"
                         "division,paidinfull,purchasevaluedisc,returnvaluedisc,usercreate) values ('") +
             d.id + "','" + d.ref + "',curdate()-interval " + std::to_string(d.daysago) + " day,'09:00:00'," +
             std::to_string(d.kind) + "," + std::to_string(d.type) + "," + (first ? "30,2,10" : "0,0,0") + ",'" +
             d.supplier + "','" + (first ? "E001" : "") + "','" + d.currency + "',1,1,'HO',0," +
             std::to_string(d.kind == 1 ? 0 : d.headdisc) + "," + std::to_string(d.kind == 1 ? d.headdisc : 0) +
             ",'" + s(user) + "')");
    }
    exec("insert into purchasedetail (transdate,purchaseid,purchaseidref,productid,purchaseqty,returnqty,unit,price,"
         "grossamount,purchasetax,returntax,valuedisc,netamount,departement) values "
         "(curdate(),'I/PI-S00001','I/PI-S00001','P0007',2,0,'PCS',250000,500000,48000,0,20000,480000,'WH'),"
         "(curdate(),'I/PI-S00001','I/PI-S00001','P0006',10,0,'PCS',10000,100000,10000,0,0,100000,'WH'),"
         "(curdate(),'I/PI-S00002','I/PI-S00002','P0001',1,0,'PCS',1000,1000,0,0,0,1000,'WH'),"
         "(curdate(),'I/PI-S00003','I/PI-S00003','P0001',1,0,'PCS',7,7,0,0,0,7,'WH'),"
         "(curdate(),'I/PI-S00004','I/PI-S00004','P0001',1,0,'PCS',900,900,0,0,0,900,'WH'),"
         "(curdate(),'I/PR-S00001','I/PI-S00001','P0006',0,10,'PCS',10000,100000,0,10000,0,100000,'WH')");
    exec("insert into purchaseextratax (transdate,purchaseid,purchaseidref,productid,purchasetax) values "
         "(curdate(),'I/PI-S00001','I/PI-S00001','P0007',5000)");
    exec("insert into purchaserewarddetail (transdate,purchaseid,purchaseidref,productid,purchaseqty,unit,price,"
         "grossamount,purchasetax) values (curdate(),'I/PI-S00001','I/PI-S00001','P0001',1,'PCS',40000,40000,4000)");
    exec("insert into purchaseexpensesdetail (transdate,purchaseid,purchaseidref,debit,credit) values "
         "(curdate(),'I/PI-S00001','I/PI-S00001',15000,0),(curdate(),'I/PI-S00001','I/PI-S00001',0,2000),"
         "(curdate(),'I/PR-S00001','I/PI-S00001',0,3000)");
    exec("insert into purchasepayments (transdate,purchaseid,purchaseidref,debit,credit,accepted,currtrans,ratedefault,"
         "rateused) values (curdate()-interval 3 day,'I/PI-S00001','I/PI-S00001',200000,0,1,'IDR',1,1),"
         "(curdate()-interval 1 day,'I/PR-S00001','I/PI-S00001',0,50000,1,'IDR',1,1)");
    start();
    treportframefo *w = open("purchase|reports|reppurchasesummary", "reppurchasesummary");
    ASSERT_NE(w, nullptr);
    week(w);
    const char *ids = "I/P[IR]-S0000\\d";
    const QString all = print(w, "walk-purchase-summary-week");
    const std::string first = s(QDate::currentDate().addDays(-3).toString(QStringLiteral("dd-MM-yyyy"))),
                      second = s(QDate::currentDate().addDays(-2).toString(QStringLiteral("dd-MM-yyyy")));
    // gross, discount, tax, expenses, reward, net, payment
    EXPECT_EQ(line(all, "I/PI-S00001"),
              first + " CV Elektro Jaya 2/10 n/30 600,000 50,000 63,000 13,000 40,000 630,000 200,000")
        << s(all);
    EXPECT_EQ(line(all, "I/PI-S00002"), second + " PT Sumber Pangan 1,000 0 0 0 0 1,000 0");
    EXPECT_EQ(listed(all, ids), "01 02");
    struct Step {
        reports::tconditionkind k;
        int op;
        const char *value, *listed;
    } const steps[] = {
        {reports::ck_net, 3, "1000", "01 02"},     {reports::ck_net, 2, "1000", "01"},
        {reports::ck_net, 0, "", "01 02"},         {reports::ck_payment, 6, "0", "01"},
        {reports::ck_payment, 1, "0", "02"},       {reports::ck_payment, 0, "", "01 02"},
        {reports::ck_reward, 2, "0", "01"},        {reports::ck_reward, 0, "", "01 02"},
        {reports::ck_rewardtax, 1, "4000", "01"},  {reports::ck_rewardtax, 0, "", "01 02"},
        {reports::ck_disc, 4, "1", "02"},          {reports::ck_disc, 0, "", "01 02"},
        {reports::ck_tax, 5, "63000", "01 02"},    {reports::ck_tax, 4, "63000", "02"},
        {reports::ck_tax, 0, "", "01 02"},         {reports::ck_expenses, 1, "13000", "01"},
        {reports::ck_expenses, 0, "", "01 02"},    {reports::ck_gross, 3, "600000", "01"},
        {reports::ck_gross, 0, "", "01 02"},
    };
    for (const Step &st : steps) {
        SCOPED_TRACE(std::to_string(st.k) + " " + std::to_string(st.op) + " " + st.value);
        condition(w, st.k, st.op, st.value);
        EXPECT_EQ(listed(print(w, "walk-purchase-summary-condition"), ids), st.listed);
    }
    // the terms: cash, cash on delivery, credit
    for (auto [row, kept] : {std::pair{1, "02"}, std::pair{2, ""}, std::pair{3, "01"}, std::pair{0, "01 02"}}) {
        SCOPED_TRACE(row);
        pickrow(w->wtop, row);
        EXPECT_EQ(listed(print(w, "walk-purchase-summary-terms"), ids), kept);
    }
    typelist(w, F::purchaser, "E001");
    EXPECT_EQ(listed(print(w, "walk-purchase-summary-purchaser"), ids), "01");
    typelist(w, F::purchaser, "");
    // by supplier within the division: PT Sumber Pangan's first
    ASSERT_NE(w->wsort, nullptr);
    activate(w->wsort);
    w->wsort->setFocus();
    QTest::keyClick(w->wsort, Qt::Key_Space);
    ASSERT_TRUE(w->wsort->isChecked());
    EXPECT_EQ(listed(print(w, "walk-purchase-summary-sorted"), ids), "02 01");

    treportframefo *r = open("purchase|reports|reppurchasereturnsummary", "reppurchasereturnsummary");
    ASSERT_NE(r, nullptr);
    week(r);
    const QString back = print(r, "walk-purchase-return-summary");
    EXPECT_EQ(listed(back, "I/PR-S0000\\d"), "01") << s(back);
    EXPECT_EQ(line(back, "I/PR-S00001"),
              s(QDate::currentDate().addDays(-1).toString(QStringLiteral("dd-MM-yyyy"))) +
                  " CV Elektro Jaya I/PI-S00001 100,000 5,000 10,000 3,000 0 108,000 50,000");
    EXPECT_EQ(back.count(Q("I/PI-S00002")), 0);
    condition(r, reports::ck_net, 1, "108000");
    EXPECT_EQ(listed(print(r, "walk-purchase-return-summary-net"), "I/PR-S0000\\d"), "01");
    condition(r, reports::ck_payment, 4, "50000");
    EXPECT_EQ(listed(print(r, "walk-purchase-return-summary-paid"), "I/PR-S0000\\d"), "");
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
}

// What is typed into a condition's value, in each window of the supplier
// side: a comma is the decimal mark as a point is, a minus takes a value
// below zero (the conditions have no lower bound), and what reads as no
// number, or as one past what an amount holds, is refused with a message,
// the value the box held kept; a letter is not taken, and an emptied box
// gets its value back.
TEST_F(PayableReportWalk, AConditionsValueTakesACommaOrAPointAndRefusesWhatIsNoAmount)
{
    start();
    struct Box {
        const char *path, *unit;
        reports::tconditionkind k;
    } const boxes[] = {
        {"purchase|reports|reppayablepayment", "reppayablepayment", reports::ck_payment},
        {"purchase|reports|reppayableadjust", "reppayableadjust", reports::ck_adjustout},
        {"purchase|reports|reppurchasesummary", "reppurchasesummary", reports::ck_net},
    };
    struct Typed {
        const char *text;
        double value;    // the box's value after it was left
        bool refused;    // with a message
    } const typed[] = {
        {"12,5", 12.5, false}, {"1000.25", 1000.25, false}, {"-5", -5, false},
        {"1e40", -5, true},    {"-", -5, true},             {"1,2,3", -5, true},
        {"99999999999999999999", -5, true},                 {"abc", -5, false},
        {"", -5, false},
    };
    for (const Box &b : boxes) {
        treportframefo *w = open(b.path, b.unit);
        ASSERT_NE(w, nullptr);
        pickrow(w->operatorlist(b.k), 2);
        QDoubleSpinBox *value = w->valueedit(b.k);
        for (const Typed &t : typed) {
            SCOPED_TRACE(std::string(b.unit) + " [" + t.text + "]");
            messages.clear();
            type(value, Q(t.text));
            key(w, Qt::Key_Tab);
            EXPECT_EQ(value->value(), t.value) << s(value->text());
            EXPECT_EQ(messages.size(), t.refused ? 1 : 0) << s(messages.join(u'\n'));
            if (t.refused) {
                EXPECT_TRUE(messages.value(0).contains(Q(t.text))) << s(messages.join(u'\n'));
                // the refused text stays to be typed over, the focus in it
                EXPECT_TRUE(value->hasFocus());
                type(value, QStringLiteral("-5"));
                key(w, Qt::Key_Tab);
                EXPECT_EQ(value->value(), -5);
            }
        }
        // the value read is the one the run compares with
        type(value, Q("12,5"));
        key(w, Qt::Key_Tab);
        EXPECT_EQ(w->request().conditions[b.k].value, 12.5);
    }
}

} // namespace
