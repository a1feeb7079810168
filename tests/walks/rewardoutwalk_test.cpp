// The reward goods given with the sales, through the program: the report
// of the reward lines opened from the sales reports menu, its dates typed,
// its division, departement, memo, product and supplier filters typed by
// the keys, run with F7 to a PDF file and read back; the quantities net of
// what came back and their values worked by hand from the lines.
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QRegularExpression>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

using F = treportfilter;

class RewardOutWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        struct Sale {
            const char *id, *division, *customer;
            int kind, daysago;
        } const sales[] = {
            {"I/SI-G00001", "HO", "C0002", 0, 2},
            {"I/SI-G00002", "BR", "C0003", 0, 1},
            {"I/SI-G00003", "HO", "C0002", 0, 40},
            {"I/SI-G00004", "HO", "C0003", 3, 1}, // consigned goods sold
        };
        for (const Sale &a : sales)
            exec(std::string("insert into sales (salesid,salesidref,salesdate,salestime,kind,customerid,billto,"
                             "currtrans,ratedefault,rateused,division,accepted,usercreate) values ('") +
                 a.id + "','" + a.id + "',curdate()-interval " + std::to_string(a.daysago) + " day,'10:00:00'," +
                 std::to_string(a.kind) + ",'" + a.customer + "','" + a.customer + "','IDR',1,1,'" + a.division +
                 "',1,'" + s(user) + "')");
        struct Line {
            const char *sale, *product;
            double qty, returned, price;
            const char *memo, *departement;
        } const lines[] = {
            {"I/SI-G00001", "P0001", 3, 1, 60000, "promo", "WH"}, // 2 left: 120,000
            {"I/SI-G00001", "P0006", 2, 2, 15000, "", "WH"},      // all back: 0
            {"I/SI-G00002", "P0002", 1, 0, 30000, "", "BRS"},     // 30,000
            {"I/SI-G00003", "P0001", 5, 0, 60000, "", "WH"},      // before the range
            {"I/SI-G00004", "P0005", 2, 0, 25000, "", "WH"},      // 50,000
            {"I/SI-GONE01", "P0001", 9, 0, 60000, "", "WH"},      // a sale no longer there
        };
        for (const Line &l : lines)
            exec(std::string("insert into salesrewarddetail (transdate,salesid,salesidref,productid,salesqty,returnqty,"
                             "unit,price,grossamount,memo,departement) values (curdate(),'") +
                 l.sale + "','" + l.sale + "','" + l.product + "'," + std::to_string(l.qty) + "," +
                 std::to_string(l.returned) + ",'PCS'," + std::to_string(l.price) + "," +
                 std::to_string(l.qty * l.price) + ",'" + l.memo + "','" + l.departement + "')");
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    treportframefo *open()
    {
        openmenu<treportframefo>("sales|reports|reprewardoutdetail");
        for (treportframefo *r : main->findChildren<treportframefo *>())
            if (std::string(r->def().classname) == "treprewardoutdetailfo")
                return r;
        ADD_FAILURE() << s(messages.join(u'\n'));
        return nullptr;
    }
    void week(treportframefo *w)
    {
        typedatetime(w, w->wdate1, QDateTime(QDate::currentDate().addDays(-7), QTime(0, 0)));
        typedatetime(w, w->wdate2, QDateTime(QDate::currentDate(), QTime(23, 59)));
    }
    void typelist(treportframefo *w, QLineEdit *e, const char *text)
    {
        ASSERT_NE(e, nullptr) << text;
        type(e, Q(text));
        if (!*text)
            QTest::keyClick(e, Qt::Key_Delete);
        key(w, Qt::Key_Tab);
    }
    QString print(treportframefo *w, const char *name)
    {
        return printtopdf(Q(name), [&] {
            activate(w);
            w->setFocus();
            key(w, Qt::Key_F7);
        });
    }
    // The sales printed, each as "sale:product:quantity:value", in the order
    // printed.
    static std::string listed(const QString &text)
    {
        QStringList out;
        const QRegularExpression row(QStringLiteral("(P\\d{4}) .*(I/SI-G\\d{5}) +([-\\d.,]+) +([-\\d.,]+)"));
        for (const QString &l : text.split(u'\n'))
            if (const auto m = row.match(l); m.hasMatch())
                out << m.captured(2).right(2) + u':' + m.captured(1) + u':' + m.captured(3) + u':' + m.captured(4);
        return s(out.join(u' '));
    }
    QString clerk;
};

// The week's reward goods, by product, unit and customer: two bags of rice
// to Toko Makmur (three given, one back: 2 x 60,000 = 120,000), a bottle of
// oil at the branch (30,000), two packs of coffee with the hotel's
// consigned goods (50,000), two lamps given and both back (0). A line of
// forty days ago and one of a sale that is gone never show.
TEST_F(RewardOutWalk, TheWeeksRewardGoodsNetOfWhatCameBackByDivisionDepartementMemoProductAndSupplier)
{
    start();
    treportframefo *w = open();
    ASSERT_NE(w, nullptr);
    week(w);
    // the owner's own division comes preset: the branch's oil not listed
    EXPECT_EQ(s(w->listedit(F::division)->text()), "HO");
    typelist(w, w->listedit(F::division), "");
    const QString all = print(w, "walk-reward-out-week");
    EXPECT_EQ(listed(all), "01:P0001:2:120,000.00 02:P0002:1:30,000.00 04:P0005:2:50,000.00 "
                           "01:P0006:0:0.00")
        << s(all);
    EXPECT_TRUE(all.contains(Q("Toko Makmur")) && all.contains(Q("Hotel Sejahtera"))) << s(all);
    EXPECT_FALSE(all.contains(Q("I/SI-G00003")) || all.contains(Q("I/SI-GONE01")));
    struct Step {
        F filter;
        const char *text, *listed;
    } const steps[] = {
        {F::division, "HO", "01:P0001:2:120,000.00 04:P0005:2:50,000.00 01:P0006:0:0.00"},
        {F::division, "", "01:P0001:2:120,000.00 02:P0002:1:30,000.00 04:P0005:2:50,000.00 "
                          "01:P0006:0:0.00"},
        {F::departement, "BRS", "02:P0002:1:30,000.00"},
        {F::departement, "", "01:P0001:2:120,000.00 02:P0002:1:30,000.00 04:P0005:2:50,000.00 "
                             "01:P0006:0:0.00"},
        {F::memo, "promo", "01:P0001:2:120,000.00"},
        {F::memo, "", "01:P0001:2:120,000.00 02:P0002:1:30,000.00 04:P0005:2:50,000.00 "
                      "01:P0006:0:0.00"},
        {F::product, "group=elec", "01:P0006:0:0.00"},
        {F::product, "P0001;P0006", "01:P0001:2:120,000.00 01:P0006:0:0.00"},
        {F::supplier, "V0002", "01:P0006:0:0.00"}, // with the two products
        {F::product, "", "01:P0006:0:0.00"},       // the supplier alone
        {F::product, "GROUP=FOOD", ""},               // food from the lamps' supplier: none
        {F::supplier, "V0001", "01:P0001:2:120,000.00 02:P0002:1:30,000.00 04:P0005:2:50,000.00"},
    };
    for (const Step &st : steps) {
        SCOPED_TRACE(std::string(st.text));
        if (st.filter == F::memo)
            typelist(w, w->wmemo, st.text);
        else
            typelist(w, w->listedit(st.filter), st.text);
        EXPECT_EQ(listed(print(w, "walk-reward-out-filter")), st.listed);
    }
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
}

// A clerk of the head office's store sees with the boxes empty only the
// reward goods of its division and its departement; without the report's
// right the menu does not offer it.
TEST_F(RewardOutWalk, AClerkSeesItsOwnDivisionAndDepartementAndWithoutTheRightNoReport)
{
    start();
    clerk = QStringLiteral("rwc") + QString::number(::getpid());
    const QString pw = QStringLiteral("Reward-4711");
    const QString second = clerk + u'2';
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw,
                           {{QStringLiteral("003001"), Q("HO")}, {QStringLiteral("004001"), Q("WH")}});
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, second, pw, {{QStringLiteral("103034"), Q("False")}});
    struct Drop {
        std::string who;
        ~Drop()
        {
            ztest::RawConnection raw;
            for (const char *h : {"localhost", "127.0.0.1", "%"})
                raw.exec("drop user if exists '" + who + "'@'" + h + "'");
        }
    } drop{s(second)};
    ASSERT_TRUE(relogin(clerk, pw)) << s(messages.join(u'\n'));
    treportframefo *w = open();
    ASSERT_NE(w, nullptr);
    week(w);
    EXPECT_EQ(listed(print(w, "walk-reward-out-clerk")),
              "01:P0001:2:120,000.00 04:P0005:2:50,000.00 01:P0006:0:0.00");
    // the branch typed is not the clerk's: dropped from the box
    typelist(w, w->listedit(F::division), "BR;HO");
    EXPECT_EQ(s(w->listedit(F::division)->text()), "HO");

    ASSERT_TRUE(relogin(second, pw)) << s(messages.join(u'\n'));
    QAction *entry = main->mainmenu()->find(QStringLiteral("sales|reports|reprewardoutdetail"));
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->isVisible() && entry->isEnabled());
}

} // namespace
