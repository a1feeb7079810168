// The stock card of a period through the program, as the storekeeper
// reads March for a tea kept at the head office's warehouse: ten bought in
// February at 5,000, four sold at the very first second of March, six
// bought on the 10th at 6,000, three sold at the very last second of
// March, one more sold in April. The card opened from the product
// reports, its dates, times, product and movement kinds typed, printed to
// a PDF file and read back; a clerk without the cost right sees the same
// quantities and no value. Every figure is worked by hand.
#include "tests/walks/programwalk.h"

#include "app/langtexts.h"
#include "app/main.h"
#include "dataentry/docframe.h"
#include "inventory/engine/inventorymoving.h"
#include "purchasing/engine/purchasedocmodule.h"
#include "reports/products/stockmovementframe.h"
#include "reports/purchases/purchasereports.h"
#include "reports/purchaseinventory/stockreportframe.h"
#include "support/userlogin.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimeEdit>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

using F = treportfilter;

class StockCardWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        clerk = QStringLiteral("skc") + QString::number(::getpid());
        exec("insert into product (id,aliasid,name,productgroup,category,groupunit,defunit,costprice,netpurchase,"
             "salesprice1,isactive,supplier,taxtype,inventoryacc,cogsacc,taxacc,salesacc,salesdiscacc,salesreturnacc,"
             "consignrevenueacc,consignexpenseacc) values ('W001','','Walk tea','FOOD',0,'PCS','PCS',5000,6000,"
             "8000,1,'V0001',0,'13.001','51.001','21.004','41.001','41.002','41.003','41.004','51.002')");
        struct Move {
            const char *id, *when;
            double in, out, value;
            int kind;
        } const moves[] = {
            {"I/PI-W00001", "2026-02-01 09:00:00", 10, 0, 5000, 1},
            {"I/SI-W00001", "2026-03-01 00:00:00", 0, 4, 5000, 3},
            {"I/PI-W00002", "2026-03-10 12:00:00", 6, 0, 6000, 1},
            {"I/SI-W00002", "2026-03-31 23:59:59", 0, 3, 5000, 3},
            {"I/SI-W00003", "2026-04-02 10:00:00", 0, 1, 5000, 3},
        };
        for (const Move &m : moves)
            exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                             "snproduct,invin,invout,invvalue,reference,datereference,transtype,memo,isempty) values ('") +
                 m.id + "','" + m.when + "','HO','WH','V0001','W001',''," + std::to_string(m.in) + "," +
                 std::to_string(m.out) + "," + std::to_string(m.value) + ",'I/PI-W00001','20260201090000'," +
                 std::to_string(m.kind) + ",'',0)");
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    tstockmovementfo *opencard()
    {
        openmenu<treportframefo>("product|reports|repinventorydetail");
        for (treportframefo *r : main->findChildren<treportframefo *>())
            if (std::string(r->def().unit) == "repinventorydetail")
                return qobject_cast<tstockmovementfo *>(r);
        ADD_FAILURE() << s(messages.join(u'\n'));
        return nullptr;
    }
    // A time of day typed into its box section by section, Tab.
    void typetime(QWidget *w, QTimeEdit *box, const QTime &when)
    {
        activate(box);
        box->setFocus();
        const std::pair<QDateTimeEdit::Section, const char *> sections[] = {
            {QDateTimeEdit::HourSection, "HH"}, {QDateTimeEdit::MinuteSection, "mm"},
            {QDateTimeEdit::SecondSection, "ss"}};
        for (const auto &[section, format] : sections)
            if (box->displayedSections() & section) {
                box->setSelectedSection(section);
                QTest::keyClicks(box, when.toString(Q(format)));
            }
        key(w, Qt::Key_Tab);
        EXPECT_EQ(box->time(), when);
    }
    // March from its first second to `to` on its last day.
    void march(tstockmovementfo *card, const QTime &to)
    {
        typedate(card, card->wdate1, QDate(2026, 3, 1));
        typedate(card, card->wdate2, QDate(2026, 3, 31));
        ASSERT_NE(card->wtime1, nullptr);
        ASSERT_NE(card->wtime2, nullptr);
        typetime(card, card->wtime1, QTime(0, 0, 0));
        typetime(card, card->wtime2, to);
    }
    QString print(tstockmovementfo *card, const char *name) { return printtopdf(card->btnprocess, Q(name)); }
    // The tea's row of a printout: its numbers in the order printed.
    static QStringList tearow(const QString &text)
    {
        for (const QString &line : text.split(u'\n'))
            if (line.contains(QStringLiteral("W001"))) {
                QStringList numbers;
                const QRegularExpression number(QStringLiteral("(?<![\\w/.-])-?[0-9][0-9,]*(\\.[0-9]+)?(?![\\w/-])"));
                for (auto it = number.globalMatch(line.section(QStringLiteral("W001"), 1)); it.hasNext();)
                    numbers << it.next().captured(0);
                return numbers;
            }
        return {};
    }
    // The values the run handed the card's template for the tea: at the
    // start, in, out, at the end.
    static std::string values(tstockmovementfo *card)
    {
        auto *q = card->findChild<kit::SqlQuery *>(QStringLiteral("sqlInventory"));
        if (!q || !q->active() || q->recordCount() != 1)
            return "no single row";
        q->first();
        QStringList v;
        for (const char *f : {"vbeginbalance", "vtotalin", "vtotalout", "vendbalance"})
            v << QString::number(q->fieldByName(Q(f))->asFloat(), 'f', 0);
        return s(v.join(u' '));
    }
    QString clerk;
    const QString clerkpw = QStringLiteral("Card-4711");
};

// March in full: 10 (50,000) at its start, 6 in (36,000), 4 + 3 out
// (35,000), 9 at its end (51,000): the sale at the first second is a
// movement, the one at the last second too. To a second before the end:
// the last sale not yet, 12 (66,000) at the end. Only the sales: none
// before March, so nothing at the start, 7 out and -7 at the end. An end
// condition the tea's 9 misses: no row. Bad numbers in the condition are
// refused by its box and the row stays.
TEST_F(StockCardWalk, TheCardOfAPeriodToTheSecondWithItsKindsAndItsEndCondition)
{
    start();
    tstockmovementfo *card = opencard();
    ASSERT_NE(card, nullptr);
    type(card->listedit(F::product), Q("W001"));
    key(card, Qt::Key_Tab);
    march(card, QTime(23, 59, 59));
    const QString full = print(card, "walk-card-march");
    // opening, in, out, closing, its value and the closing in units
    EXPECT_EQ(s(tearow(full).join(u' ')), "10 6 7 9 51,000 9") << s(full);
    EXPECT_EQ(values(card), "50000 36000 35000 51000");

    typetime(card, card->wtime2, QTime(23, 59, 58));
    const QString early = print(card, "walk-card-early");
    EXPECT_EQ(s(tearow(early).join(u' ')), "10 6 4 12 66,000 12") << s(early);
    EXPECT_EQ(values(card), "50000 36000 20000 66000");

    // only the sales
    typetime(card, card->wtime2, QTime(23, 59, 59));
    ASSERT_NE(card->wfilter, nullptr);
    type(card->wfilter, Q("3"));
    key(card, Qt::Key_Tab);
    const QString sales = print(card, "walk-card-sales");
    EXPECT_EQ(s(tearow(sales).join(u' ')).rfind("0 0 7 -7 -35,000", 0), 0u) << s(sales);
    EXPECT_EQ(values(card), "0 0 35000 -35000");
    type(card->wfilter, QString());
    QTest::keyClick(card->wfilter, Qt::Key_Delete);
    key(card, Qt::Key_Tab);

    // the end balance above 10: the tea's 9 is not
    QComboBox *op = card->wend.op;
    ASSERT_NE(op, nullptr);
    activate(op);
    op->setFocus();
    QTest::keyClicks(op, Q(">"));
    QApplication::processEvents();
    ASSERT_EQ(s(op->currentData().toString()), ">");
    auto *value = card->wend.value;
    ASSERT_NE(value, nullptr);
    ASSERT_TRUE(value->isVisible());
    type(value, Q("10"));
    key(card, Qt::Key_Tab);
    EXPECT_EQ(s(value->text()), "10.00");
    const QString above = print(card, "walk-card-above");
    EXPECT_TRUE(tearow(above).isEmpty()) << s(above);
    // letters and a minus alone are not taken (the 10 stays); a number
    // too large stops at the box's ceiling
    for (const auto &[wrong, kept] : {std::pair{"abc", "10.00"}, std::pair{"-", "10.00"},
                                      std::pair{"99999999999999999999", "999999999.00"}}) {
        SCOPED_TRACE(wrong);
        type(value, Q(wrong));
        key(card, Qt::Key_Tab);
        EXPECT_EQ(s(value->text()), kept);
    }
    type(value, Q("8"));
    key(card, Qt::Key_Tab);
    const QString over8 = print(card, "walk-card-over8");
    EXPECT_EQ(s(tearow(over8).join(u' ')), "10 6 7 9 51,000 9") << s(over8);
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
}

// A clerk without the cost right: the same March, the same quantities,
// every value 0.
TEST_F(StockCardWalk, AClerkWithoutTheCostRightSeesTheQuantitiesAndNoValue)
{
    start();
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw, {{QStringLiteral("020002"), Q("False")}});
    ASSERT_TRUE(relogin(clerk, clerkpw)) << s(messages.join(u'\n'));
    tstockmovementfo *card = opencard();
    ASSERT_NE(card, nullptr);
    type(card->listedit(F::product), Q("W001"));
    key(card, Qt::Key_Tab);
    march(card, QTime(23, 59, 59));
    const QString text = print(card, "walk-card-clerk");
    EXPECT_EQ(s(tearow(text).join(u' ')), "10 6 7 9 0 9") << s(text);
    EXPECT_EQ(values(card), "0 0 0 0");
}

// The stock on hand as of a day, from the same ledger, with a second tea
// no longer sold (two left): at the end of March the tea's 9 over every
// place, worth 51,000 (3 of the first batch at 5,000 and the 6 at 6,000,
// 5,666.67 each on average); by cost price one line per batch cost. On
// 9 March the 6 of the first batch, 30,000. The inactive tea shows only
// where the stock lies, per place; the clerk without the cost right sees
// the same 9 and no value.
TEST_F(StockCardWalk, TheStockOnHandOfADayOverAllPlacesAndPerPlaceWithItsCosts)
{
    exec("insert into product (id,aliasid,name,productgroup,category,groupunit,defunit,costprice,netpurchase,"
         "salesprice1,isactive,supplier,taxtype,inventoryacc,cogsacc,taxacc,salesacc,salesdiscacc,salesreturnacc,"
         "consignrevenueacc,consignexpenseacc) values ('W002','','Old tea','FOOD',0,'PCS','PCS',4000,4000,"
         "8000,0,'V0001',0,'13.001','51.001','21.004','41.001','41.002','41.003','41.004','51.002')");
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype,memo,isempty) values ('I/PI-W00009','2026-01-15 09:00:00','HO',"
         "'WH','V0001','W002','',2,0,4000,'I/PI-W00009','20260115090000',1,'',0)");
    start();
    const auto onhand = [this](const char *path, const char *unit) {
        openmenu<treportframefo>(path);
        for (treportframefo *r : main->findChildren<treportframefo *>())
            if (std::string(r->def().unit) == unit) {
                auto *w = qobject_cast<tstockreportfo *>(r);
                type(w->listedit(F::product), Q("W001;W002"));
                key(w, Qt::Key_Tab);
                return w;
            }
        ADD_FAILURE() << unit << "\n" << s(messages.join(u'\n'));
        return static_cast<tstockreportfo *>(nullptr);
    };
    const auto rowof = [](const QString &text, const char *product) {
        for (const QString &line : text.split(u'\n'))
            if (line.startsWith(Q(product)))
                return s(line.simplified());
        return std::string();
    };
    tstockreportfo *global = onhand("product|reports|repglobalinventory", "repglobalinventory");
    ASSERT_NE(global, nullptr);
    // the day's end when typed as a day: 1 February to 31 March is 58 days
    typedatetime(global, global->wdate, QDateTime(QDate(2026, 3, 31), QTime(23, 0)));
    const QString end = printtopdf(global->btnprocess, Q("walk-onhand-global"));
    EXPECT_EQ(rowof(end, "W001"), "W001 Walk tea 58 9 5,666.67 51,000 9 Pieces") << s(end);
    EXPECT_EQ(rowof(end, "W002"), "") << "inactive";
    typedatetime(global, global->wdate, QDateTime(QDate(2026, 3, 9), QTime(23, 0)));
    const QString ninth = printtopdf(global->btnprocess, Q("walk-onhand-ninth"));
    EXPECT_EQ(rowof(ninth, "W001"), "W001 Walk tea 36 6 5,000 30,000 6 Pieces") << s(ninth);
    // by cost price, chosen by the keys: a line per batch cost
    typedatetime(global, global->wdate, QDateTime(QDate(2026, 3, 31), QTime(23, 0)));
    ASSERT_NE(global->wgroupby, nullptr);
    activate(global->wgroupby);
    global->wgroupby->setFocus();
    QTest::keyClick(global->wgroupby, Qt::Key_Home);
    QTest::keyClick(global->wgroupby, Qt::Key_Down);
    ASSERT_EQ(global->wgroupby->currentIndex(), 1);
    const QString bycost = printtopdf(global->btnprocess, Q("walk-onhand-bycost"));
    QStringList lines;
    for (const QString &line : bycost.split(u'\n'))
        if (line.startsWith(Q("W001")))
            lines << line.simplified();
    EXPECT_EQ(s(lines.join(u'|')), "W001 Walk tea 58 3 5,000 15,000 3 Pieces|W001 Walk tea 58 6 6,000 36,000 6 Pieces")
        << s(bycost);

    // per place: the inactive tea's two where they lie
    tstockreportfo *place = onhand("product|reports|repinventorybalanceloc", "repinventorylocation");
    ASSERT_NE(place, nullptr);
    typedatetime(place, place->wdate, QDateTime(QDate(2026, 3, 31), QTime(23, 0)));
    const QString perplace = printtopdf(place->btnprocess, Q("walk-onhand-place"));
    EXPECT_EQ(rowof(perplace, "W001"), "W001 Walk tea HO WH 58 9 5,666.67 51,000 9 Pieces") << s(perplace);
    EXPECT_EQ(rowof(perplace, "W002"), "W002 HO WH 75 2 4,000 8,000 2 Pieces") << s(perplace);
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));

    // the clerk without the cost right
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw, {{QStringLiteral("020002"), Q("False")}});
    ASSERT_TRUE(relogin(clerk, clerkpw)) << s(messages.join(u'\n'));
    tstockreportfo *theirs = onhand("product|reports|repglobalinventory", "repglobalinventory");
    ASSERT_NE(theirs, nullptr);
    typedatetime(theirs, theirs->wdate, QDateTime(QDate(2026, 3, 31), QTime(23, 0)));
    activate(theirs->wgroupby);
    theirs->wgroupby->setFocus();
    QTest::keyClick(theirs->wgroupby, Qt::Key_Home);
    const QString clerks = printtopdf(theirs->btnprocess, Q("walk-onhand-clerk"));
    EXPECT_EQ(rowof(clerks, "W001"), "W001 Walk tea 58 9 0 0 9 Pieces") << s(clerks);
}

// The stock on hand per division, departement and product at the end of
// March, for a company that keeps no serial numbers: the tea's 10 - 4 + 6
// - 3 = 9 at the head office's warehouse, all of one batch of 1 February
// (58 days); five more taken in at the branch's store on the 15th under
// two serial numbers, one line of 5 (16 days); an old tea no longer sold,
// two at the head office, is not listed.
// The branch comes first (the lines go by division and departement), each
// line's 9 and 5 printed in pieces. The grouping offers none and the
// item's age only; the serial-number box takes a number all the same,
// which no stock row bears. The user's own division, preset: its 9 alone.
TEST_F(StockCardWalk, TheStockOnHandPerDivisionAndDepartementOfActiveProductsWithoutSerialsOrCosts)
{
    exec("insert into product (id,aliasid,name,productgroup,category,groupunit,defunit,costprice,netpurchase,"
         "salesprice1,isactive,supplier,taxtype,inventoryacc,cogsacc,taxacc,salesacc,salesdiscacc,salesreturnacc,"
         "consignrevenueacc,consignexpenseacc) values ('W002','','Old tea','FOOD',0,'PCS','PCS',4000,4000,"
         "8000,0,'V0001',0,'13.001','51.001','21.004','41.001','41.002','41.003','41.004','51.002')");
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype,memo,isempty) values ('I/PI-W00009','2026-01-15 09:00:00','HO',"
         "'WH','V0001','W002','',2,0,4000,'I/PI-W00009','20260115090000',1,'',0),"
         "('B/PI-W00001','2026-03-15 09:00:00','BR','BRS','V0001','W001','SN-A',2,0,6000,'B/PI-W00001',"
         "'20260315090000',1,'',0),"
         "('B/PI-W00001','2026-03-15 09:00:00','BR','BRS','V0001','W001','SN-B',3,0,6000,'B/PI-W00001',"
         "'20260315090000',1,'',0)");
    exec("update company set usesnproduct=0");
    start();
    openmenu<treportframefo>("product|reports|repinventorybalancenosncogs");
    trepinventoryfo *w = nullptr;
    for (treportframefo *r : main->findChildren<treportframefo *>())
        if (std::string(r->def().unit) == "repinventory3")
            w = qobject_cast<trepinventoryfo *>(r);
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    activate(w);
    type(w->listedit(F::product), Q("W001;W002"));
    key(w, Qt::Key_Tab);
    typedatetime(w, w->wdate, QDateTime(QDate(2026, 3, 31), QTime(23, 0)));
    ASSERT_NE(w->wgroupby, nullptr);
    QStringList groupings;
    for (int i = 0; i < w->wgroupby->count(); ++i)
        groupings << w->wgroupby->itemText(i);
    EXPECT_EQ(groupings, (QStringList{getstr(Q("str_none")), getstr(Q("str_itemaging"))}));
    const auto lines = [w] {
        QStringList out;
        kit::DataSet *m = w->mainquery();
        for (m->first(); m->active() && !m->eof(); m->next()) {
            QStringList row;
            for (const char *f : {"division", "departement", "productid", "defunit", "inventorybalance", "age"})
                row << m->fieldByName(Q(f))->asString();
            out << row.join(u'/');
        }
        EXPECT_EQ(w->mainquery()->findField(Q("inventoryvalue")), nullptr);
        return s(out.join(u' '));
    };
    // the user's own division comes preset: the head office alone
    QLineEdit *division = w->listedit(F::division);
    EXPECT_EQ(s(division->text()), value("select configvalues from usersconfig where userconfigrulesid='003002' and "
                                         "userid='" + s(user) + "'"));
    type(division, Q("HO"));
    key(w, Qt::Key_Tab);
    printtopdf(w->btnprocess, Q("walk-onhand-perdivision-ho"));
    EXPECT_EQ(lines(), "HO/WH/W001/PCS/9/58");
    // every division
    type(division, QString());
    QTest::keyClick(division, Qt::Key_Delete);
    key(w, Qt::Key_Tab);
    const QString all = printtopdf(w->btnprocess, Q("walk-onhand-perdivision"));
    EXPECT_EQ(lines(), "BR/BRS/W001/PCS/5/16 HO/WH/W001/PCS/9/58");
    EXPECT_TRUE(all.contains(QRegularExpression(Q("BR\\s.*W001\\s.*16\\s+5\\s.*5 Pieces")))) << s(all);
    EXPECT_TRUE(all.contains(QRegularExpression(Q("HO\\s.*W001\\s.*58\\s+9\\s.*9 Pieces")))) << s(all);
    EXPECT_FALSE(all.contains(Q("W002"))) << s(all);
    // per batch by the keys: the same two lines, each of one batch
    activate(w->wgroupby);
    w->wgroupby->setFocus();
    QTest::keyClick(w->wgroupby, Qt::Key_Home);
    QTest::keyClick(w->wgroupby, Qt::Key_Down);
    ASSERT_EQ(w->wgroupby->currentIndex(), 1);
    printtopdf(w->btnprocess, Q("walk-onhand-perdivision-batch"));
    EXPECT_EQ(lines(), "BR/BRS/W001/PCS/5/16 HO/WH/W001/PCS/9/58");
    // a serial number no row bears: nothing
    ASSERT_NE(w->wsn, nullptr);
    EXPECT_TRUE(w->wsn->isEnabled());
    type(w->wsn, Q("SN-1"));
    key(w, Qt::Key_Tab);
    printtopdf(w->btnprocess, Q("walk-onhand-perdivision-sn"));
    EXPECT_EQ(lines(), "");
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
}

// The minimum reorder list at the end of March: the tea's 9 is at or below
// its level of 12; a second tea, level 0, sold one more than it had, is
// listed but never ordered. The maximum of 30 chosen by the keys orders
// 30 - 9 = 21 in a new purchase order, the default reorder quantity 20 in
// a new stock moving whose source is still to be chosen (they were moved
// as 0 before); both are left unsaved and nothing is written.
TEST_F(StockCardWalk, TheReorderListOrdersTheMaximumLessTheStockOrTheDefaultQuantityUnsaved)
{
    exec("update product set minimumreorder=12,defaultreorder=20,maximum=30 where id='W001'");
    exec("insert into product (id,aliasid,name,productgroup,category,groupunit,defunit,costprice,netpurchase,"
         "salesprice1,isactive,supplier,taxtype,inventoryacc,cogsacc,taxacc,salesacc,salesdiscacc,salesreturnacc,"
         "consignrevenueacc,consignexpenseacc,minimumreorder,defaultreorder,maximum) values ('W002','','Odd tea',"
         "'FOOD',0,'PCS','PCS',4000,4000,8000,1,'V0001',0,'13.001','51.001','21.004','41.001','41.002','41.003',"
         "'41.004','51.002',0,5,10)");
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype,memo,isempty) values ('I/SI-W00009','2026-03-20 09:00:00','HO',"
         "'WH','V0001','W002','',0,1,4000,'I/SI-W00009','20260320090000',3,'',0)");
    const std::string orders = value("select count(*) from purchaseorder"),
                      movings = value("select count(*) from inventorymoving");
    start();
    openmenu<treportframefo>("purchase|reports|reppurcanalys|reppurcanalysbyreorder");
    trepminreorderfo *r = nullptr;
    for (treportframefo *f : main->findChildren<treportframefo *>())
        if (auto *m = qobject_cast<trepminreorderfo *>(f))
            r = m;
    ASSERT_NE(r, nullptr) << s(messages.join(u'\n'));
    EXPECT_FALSE(r->btnorder->isEnabled());
    typedatetime(r, r->wdate, QDateTime(QDate(2026, 3, 31), QTime(23, 0)));
    const QString list = printtopdf(r->btnprocess, Q("walk-reorder"));
    QStringList listed;
    for (const QString &line : list.split(u'\n'))
        if (line.contains(Q("W00")))
            listed << line.simplified();
    // balance, minimum, reorder quantity, maximum
    EXPECT_EQ(s(listed.join(u'|')), "HO Main store W001 Walk tea PCS 9 12 20 30|HO Main store W002 Odd tea PCS -1 0 5 10");
    ASSERT_TRUE(r->btnorder->isEnabled());
    const auto press = [this](QAbstractButton *b) {
        activate(b);
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
        QApplication::processEvents();
    };
    press(r->wmax);
    ASSERT_TRUE(r->wmax->isChecked());
    press(r->btnorder);
    auto *order = qobject_cast<tdocframefo *>(windowvariable(QStringLiteral("frmpurchaseorderfo")).data());
    ASSERT_NE(order, nullptr) << s(messages.join(u'\n'));
    auto *po = qobject_cast<tpurchasedocmodule *>(order->docmodule());
    ASSERT_NE(po, nullptr);
    const auto lines = [](kit::SqlQuery *q) {
        QStringList out;
        for (q->first(); !q->eof(); q->next())
            out << q->fieldByName(Q("productid"))->asString() + u':' +
                       QString::number(q->fieldByName(Q(q->findField(Q("purchaseqty")) ? "purchaseqty" : "qty"))->asFloat());
        return s(out.join(u' '));
    };
    // the demo's coffee, fan and rice cooker are low too: 100 - 50, 20 - 3,
    // 20 - 2; the odd tea has no level
    EXPECT_EQ(lines(po->sqlpurchasedetail), "P0005:50 P0007:17 P0008:18 W001:21");
    answer = QMessageBox::Yes;
    barkey(order, Qt::Key_F4);

    // the default quantity into a stock moving
    activate(r);
    press(r->wdef);
    press(r->btninv);
    auto *moving = qobject_cast<tdocframefo *>(windowvariable(QStringLiteral("frminventorymovingfo")).data());
    ASSERT_NE(moving, nullptr) << s(messages.join(u'\n'));
    auto *im = dynamic_cast<tinventorymovingmodule *>(moving->docmodule());
    ASSERT_NE(im, nullptr);
    // the source departement is not chosen yet: the quantities stand as
    // handed, for the save to check against the place chosen
    EXPECT_EQ(s(im->sqlinventorymoving->fieldByName(Q("fromdepartement"))->asString()), "");
    EXPECT_EQ(lines(im->sqlinventorymovingdetail), "P0005:50 P0007:5 P0008:4 W001:20");
    barkey(moving, Qt::Key_F4);

    // one supplier typed: its goods alone, and the order is the supplier's
    type(r->listedit(F::supplier), Q("V0001"));
    key(r, Qt::Key_Tab);
    printtopdf(r->btnprocess, Q("walk-reorder-supplier"));
    press(r->btnorder);
    EXPECT_EQ(s(po->sqlpurchase->fieldByName(Q("supplierid"))->asString()), "V0001");
    EXPECT_EQ(lines(po->sqlpurchasedetail), "P0005:50 W001:20");
    barkey(order, Qt::Key_F4);
    EXPECT_EQ(value("select count(*) from purchaseorder"), orders);
    EXPECT_EQ(value("select count(*) from inventorymoving"), movings);
}

} // namespace
