// The posting run over a day the till stored unposted, walked by a cashier
// made as the users window saves one: the till's immediate posting off,
// the sales rung up by keys (taxes added and included, a line discount, the
// sale's own discount, an expense, a service, a package and a box of
// pieces), the posting window opened from the sales menu and run. What each
// sale then holds in stock and in the journal is worked out here from the
// lots and the prices; what the run refuses (stock that does not cover the
// range, a unit no longer known, closed books, a range with nothing to
// post, dates typed wrong) is told and leaves nothing of the sale written.
#include "app/langtexts.h"
#include "inventory/frminventoryadjust.h"
#include "kit/widgets/dateedit.h"
#include "pos/frmoptionspos.h"
#include "pos/frmposrows.h"
#include "tests/walks/tillwalk.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>
#include <tuple>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }
std::string text(const char *key) { return s(getstr(Q(key))); }

class PostRunWalk : public ztest::TillWalk {
protected:
    void SetUp() override
    {
        TillWalk::SetUp();
        clerk = QStringLiteral("prw") + QString::number(::getpid());
        poster = QStringLiteral("prx") + QString::number(::getpid());
        clerks << clerk << poster;
        // Cups with the added VAT (11%), tea whose price holds a 10% tax,
        // an installation (a service), saucers and a gift set of one cup
        // and two saucers; the set's own stock accounts stay unused.
        exec("set foreign_key_checks=0");
        exec("insert into taxes (id,name,description,percent,inclusive,tax_code) values (8,'INC','In the price',10,1,"
             "'01')");
        exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,costprice,"
             "taxtype,inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc,consignrevenueacc) values "
             "('Q1','Cup','PCS','PCS',1,0,10000,4000,4000,1,'13.001','51.001','41.001','41.003','21.004','41.004'),"
             "('Q2','Tea','PCS','PCS',1,0,11000,6000,6000,8,'13.001','51.001','41.004','41.003','14.001','41.004'),"
             "('Q3','Saucer','PCS','PCS',1,0,3000,1500,1500,0,'13.001','52.003','41.001','41.003','21.004',"
             "'41.004'),"
             "('SV','Installation','PCS','PCS',1,1,5000,0,0,0,'13.001','51.001','42.003','41.003','21.004','41.004'),"
             "('PK','Gift set','PCS','PCS',1,2,20000,0,0,0,'13.002','51.002','41.001','41.003','21.004','41.004')");
        exec("insert into productpackage (packageid,productid,qty) values ('PK','Q1',1),('PK','Q3',2)");
        exec("set foreign_key_checks=1");
    }

    // A lot of `qty` pieces of `product` at `cost`, bought `daysago` days
    // back in the main store; `order` ranks it among the product's lots.
    void lot(const char *product, const char *ref, double qty, double cost, int daysago, int order)
    {
        exec("set foreign_key_checks=0");
        exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
             "invvalue,reference,datereference,transtype) values ('" + std::string(ref) + "',now()-interval " +
             std::to_string(daysago) + " day,'HO','WH','','" + product + "',''," + std::to_string(qty) + ",0," +
             std::to_string(cost) + ",'" + ref + "','202601010000000" + std::to_string(order) + "',1)");
        exec("set foreign_key_checks=1");
    }

    // The program started, the till's immediate posting off, the cashier
    // saved with `rights` and logged in, the till opened.
    tfrmsalesposfo *clerktill(const QHash<QString, QString> &rights = {})
    {
        tilloptions(headoffice() + "[frmoptionsposfo.wposted]\nvalue=0\n[frmoptionsposfo.wgridreadonly]\nvalue=1\n");
        start();
        if (HasFatalFailure())
            return nullptr;
        saveclerk(clerk, clerkpw, rights);
        if (HasFatalFailure())
            return nullptr;
        tfrmsalesposfo *pos = till();
        if (pos)
            EXPECT_FALSE(pos->frmoptionsposfo->wposted->isChecked());
        return pos;
    }
    // As clerktill(), with a second clerk `poster` saved first with
    // `rights`, to run the posting.
    tfrmsalesposfo *clerkandposter(const QHash<QString, QString> &rights)
    {
        tilloptions(headoffice() + "[frmoptionsposfo.wposted]\nvalue=0\n");
        start();
        if (HasFatalFailure())
            return nullptr;
        saveclerk(poster, posterpw, rights);
        if (HasFatalFailure())
            return nullptr;
        EXPECT_TRUE(relogin(user, password)) << s(messages.join(u'\n'));
        saveclerk(clerk, clerkpw);
        return HasFatalFailure() ? nullptr : till();
    }
    // A new sale (F1); its number.
    std::string newsale(tfrmsalesposfo *pos)
    {
        poskey(pos, Qt::Key_F1);
        EXPECT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
        return s(pos->wtransid->text());
    }
    // `code` rung up, its quantity made `qty` ("*" and the code take the
    // till back to the line), its unit `unit`, its discount amount `disc`.
    void ring(tfrmsalesposfo *pos, const char *code, const char *qty = nullptr, const char *unit = nullptr,
              const char *disc = nullptr)
    {
        activate(pos);
        pos->wid->setFocus();
        ztest::scan(*pos, code);
        if (!qty && !unit && !disc)
            return;
        ztest::scan(*pos, "*");
        ztest::scan(*pos, code);
        kit::DataSet *d = pos->module().sqlsalesdetail;
        const int row = d->currentDisplayRow();
        if (qty) {
            ASSERT_EQ(QApplication::focusWidget(), pos->wqty1) << code;
            pos->wqty1->selectAll();
            ztest::scan(*pos, qty);
        }
        if (qty && (unit || disc)) {
            ztest::scan(*pos, "*");
            ztest::scan(*pos, code);
        }
        if (unit)
            EXPECT_TRUE(typecell(pos->wgrid, row, "unit", Q(unit))) << code;
        if (disc)
            EXPECT_TRUE(typecell(pos->wgrid, row, "valuedisc", Q(disc))) << code;
        if (unit || disc) {
            // back in the code box, emptied
            QTest::mouseClick(pos->wid, Qt::LeftButton);
            QTest::keyClick(pos->wid, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(pos->wid, Qt::Key_Backspace);
            QApplication::processEvents();
        }
        activate(pos);
        pos->wid->setFocus();
    }
    // A delivery of `amount` charged in the expenses dialog, opened from
    // the additional menu (F10, its first entry), its first row typed.
    void delivery(tfrmsalesposfo *pos, const char *amount)
    {
        bool shown = false;
        onmodal([&](QWidget &modal) {
            if (qstrcmp(modal.metaObject()->className(), "tfrmexpensesposfo") != 0)
                return false;
            shown = true;
            activate(&modal);
            auto *grid = modal.findChild<kit::DbGrid *>(QStringLiteral("wgridexpenses"));
            EXPECT_NE(grid, nullptr);
            if (grid) {
                if (grid->model()->rowCount() == 0)
                    firstline(grid);
                EXPECT_TRUE(typecell(grid, 0, "salesexpid", Q("1")));
                EXPECT_TRUE(typecell(grid, 0, "debit", Q(amount)));
            }
            if (auto *close = modal.findChild<QPushButton *>(QStringLiteral("btncancel")))
                QTest::mouseClick(close, Qt::LeftButton);
            QApplication::processEvents();
            return true;
        });
        activate(pos);
        pos->wid->setFocus();
        key(pos, Qt::Key_F10);
        ASSERT_EQ(QApplication::activePopupWidget(), pos->mnuadditional);
        QTest::keyClick(pos->mnuadditional, Qt::Key_Down);
        QTest::keyClick(pos->mnuadditional, Qt::Key_Return);
        settle();
        EXPECT_TRUE(shown);
    }
    // The sale's own discount typed as an amount.
    void salediscount(tfrmsalesposfo *pos, const char *amount)
    {
        activate(pos);
        QTest::mouseClick(pos->wvaluedisc2, Qt::LeftButton);
        QTest::keyClick(pos->wvaluedisc2, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(pos->wvaluedisc2, Q(amount));
        QTest::keyClick(pos->wvaluedisc2, Qt::Key_Tab);
        settle();
    }
    // `amount` tendered and the sale saved (F3), stored unposted.
    void paysave(tfrmsalesposfo *pos, const std::string &id, const char *amount)
    {
        tender(pos, amount);
        messages.clear();
        poskey(pos, Qt::Key_F3);
        ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
        EXPECT_EQ(value("select posted from sales where salesid='" + id + "'"), "0");
        EXPECT_EQ(value("select count(*) from inventory where transid='" + id + "'"), "0");
        EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + id + "'"), "0");
    }
    // The posting window opened from the sales menu (once), its first date
    // typed as `from` when given, Process clicked; the window.
    tfrmpostingposfo *run(const QDate &from = {})
    {
        auto *w = openmenu<tfrmpostingposfo>("sales|frmpostingpos");
        EXPECT_NE(w, nullptr) << s(messages.join(u'\n'));
        if (!w)
            return nullptr;
        activate(w);
        if (from.isValid())
            typedate(w, w->wdate1, from);
        process(w);
        return w;
    }
    // Process clicked in the posting window, what it tells caught afresh.
    void process(tfrmpostingposfo *w)
    {
        activate(w);
        messages.clear();
        QTest::mouseClick(w->btnprocess, Qt::LeftButton);
        QApplication::processEvents();
    }
    // Sales still waiting and what any sale of `ids` wrote.
    std::string unposted() { return value("select count(*) from sales where posted=0"); }
    std::string written(const std::vector<std::string> &ids)
    {
        std::string in;
        for (const std::string &id : ids)
            in += (in.empty() ? "'" : ",'") + id + "'";
        return value("select concat((select count(*) from inventory where transid in (" + in +
                     ")),'/',(select count(*) from journaltrans where jtid in (" + in + ")))");
    }

    QString clerk, poster;
    const QString clerkpw = QStringLiteral("post 17"), posterpw = QStringLiteral("post 18");
};

// A morning for the hotel (taxed): two cups less 1,000 with 11% VAT on the
// 19,000 left (2,090), a tea whose 11,000 holds 10% (1,000), an
// installation of 5,000 and a delivery of 700 charged, 500 off the sale:
// 37,290, of which 30,000 paid in cash. A second sale of two cups (22,200
// with their VAT) paid in full. The run posts both in the order they were
// made: the first takes two cups of the old lot (2 x 4,000), the second its
// last cup and one of the new lot (4,000 + 5,000); the tea's lot gives
// 6,000; the installation takes nothing. Each entry by hand, every row of
// the sale stamped with its number and moment, the lines with their cost.
TEST_F(PostRunWalk, TheRunPostsEachSaleWithItsTaxesDiscountsExpenseAndRestOwed)
{
    lot("Q1", "QA", 3, 4000, 3, 1);
    lot("Q1", "QB", 20, 5000, 2, 2);
    lot("Q2", "QT", 10, 6000, 2, 3);
    tfrmsalesposfo *pos = clerktill({{Q("023002"), Q("C0003")}});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);

    const std::string first = newsale(pos);
    ring(pos, "Q1", "2", nullptr, "1000");
    ring(pos, "Q2");
    ring(pos, "SV");
    delivery(pos, "700");
    salediscount(pos, "500");
    EXPECT_EQ(s(pos->wsalesnet->text()), "37,290.0");
    paysave(pos, first, "30000");
    ASSERT_EQ(value("select group_concat(concat_ws('|',productid,0e0+salesqty,0e0+grossamount,0e0+valuedisc,"
                    "0e0+round(salestax,2),taxid) order by transid) from salesdetail where salesid='" + first + "'"),
              "Q1|2|20000|1000|2090|1,Q2|1|11000|0|0|8,SV|1|5000|0|0|0");
    EXPECT_EQ(value("select 0e0+salesvaluedisc from sales where salesid='" + first + "'"), "500");

    const std::string second = newsale(pos);
    ring(pos, "Q1", "2");
    paysave(pos, second, "22200");
    pos->close();
    QApplication::processEvents();

    tfrmpostingposfo *w = run();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(unposted(), "0") << s(messages.join(u'\n'));
    EXPECT_EQ(messages, QStringList{getstr(Q("str_postingdone")) + Q(" 2/2")});
    EXPECT_EQ(s(w->tlabel2->text()), s(getlabel(Q("lbl_postingtotal"))) + " 2");
    EXPECT_EQ(s(w->tlabel1->text()), s(getlabel(Q("lbl_postingsale"))) + " " + second);
    EXPECT_EQ(w->tprogressbar1->value(), 100);

    // the first sale: the cups of the oldest lot, the tea of its own
    EXPECT_EQ(stock(first), "Q1:2@4000:QA Q2:1@6000:QT");
    EXPECT_TRUE(balanced(first));
    EXPECT_EQ(journal(first), "11.001:30000:0 12.001:7290:0 13.001:0:14000 14.001:0:1000 21.004:0:2090 "
                              "41.001:0:20000 41.002:500:0 41.003:1000:0 41.004:0:10000 42.001:0:700 "
                              "42.003:0:5000 51.001:14000:0");
    // the second: the old lot's last cup, then the new lot
    EXPECT_EQ(stock(second), "Q1:1@4000:QA Q1:1@5000:QB");
    EXPECT_TRUE(balanced(second));
    EXPECT_EQ(journal(second), "11.001:22200:0 13.001:0:9000 21.004:0:2200 41.001:0:20000 51.001:9000:0");

    // every row stamped with the sale and its moment, the lines with their cost
    for (const std::string &id : {first, second}) {
        SCOPED_TRACE(id);
        const std::string at = "(select timestamp(salesdate,salestime) from sales where salesid='" + id + "')";
        EXPECT_EQ(value("select count(*) from salesdetail where salesid='" + id + "' and (salesidref<>'" + id +
                        "' or transdate<>" + at + ")"),
                  "0");
        EXPECT_EQ(value("select count(*) from inventory where transid='" + id + "' and (transdate<>" + at +
                        " or transtype<>3 or division<>'HO' or departement<>'WH')"),
                  "0");
        EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + id + "' and (jtdate<>" + at +
                        " or division<>'HO' or memo<>'" + text("str_sales") + ": Hotel Sejahtera' or "
                        "reftransaction<>'" + text("str_sales") + ": " + id + "' or usercreate<>'" + s(clerk) + "')"),
                  "0");
    }
    EXPECT_EQ(value("select count(*) from salesexpensesdetail where salesid='" + first + "' and transdate=(select "
                    "timestamp(salesdate,salestime) from sales where salesid='" + first + "')"),
              "1");
    EXPECT_EQ(value("select group_concat(0e0+round(cogs,2) order by transid) from salesdetail where salesid='" + first +
                    "'"),
              "8000,6000,0");
    EXPECT_EQ(value("select group_concat(0e0+round(cogs,2)) from salesdetail where salesid='" + second + "'"), "9000");
}

// Two sales of today: three gift sets (a cup and two saucers each) with an
// installation, then a box of cups (12). The cups' 5 and the saucers' 4 do
// not cover the 15 and 6 the range needs: run from yesterday, nothing is
// posted, the three texts are told and a stock adjustment of yesterday at
// midnight counts 15 cups and 6 saucers in the main store, nothing for the
// installation; run again before it is saved, the counts stay the same.
// That adjustment saved and posted, the run posts both: the
// sets' cups and saucers leave on their own accounts, the first sale
// taking the oldest lots, the box of cups what they left and the
// adjustment's lot.
TEST_F(PostRunWalk, AShortRangePostsNothingAndPreparesTheStockItNeedsPackagesAndBoxesCounted)
{
    lot("Q1", "QA", 5, 4000, 3, 1);
    lot("Q3", "QS", 4, 1500, 3, 2);
    tfrmsalesposfo *pos = clerktill();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);
    const std::string sets = newsale(pos);
    ring(pos, "PK", "3");
    ring(pos, "SV");
    paysave(pos, sets, "65000");
    const std::string box = newsale(pos);
    ring(pos, "Q1", nullptr, "BOX");
    paysave(pos, box, "999999");
    ASSERT_EQ(value("select concat_ws('|',productid,unit,0e0+salesqty) from salesdetail where salesid='" + box + "'"),
              "Q1|BOX|1");
    const double boxgross = std::stod(value("select grossamount from salesdetail where salesid='" + box + "'"));
    pos->close();
    QApplication::processEvents();

    const QDate yesterday = QDate::currentDate().addDays(-1);
    tfrmpostingposfo *w = run(yesterday);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(messages, QStringList{getstr(Q("str_posposting1")) + u'\n' + getstr(Q("str_posposting2")) + u'\n' +
                                    getstr(Q("str_posposting3"))});
    EXPECT_EQ(unposted(), "2");
    EXPECT_EQ(written({sets, box}), "0/0");
    auto *adjust = main->findChild<tfrminventoryadjustfo *>();
    ASSERT_NE(adjust, nullptr);
    QApplication::processEvents();
    kit::SqlQuery *h = adjust->module().sqlinventoryadjust;
    EXPECT_EQ(s(h->fieldByName(Q("division"))->asString()), "HO");
    EXPECT_EQ(adjust->wdate->date(), yesterday);
    EXPECT_EQ(s(adjust->wtime->text()).substr(0, 8), "00:00:00");
    kit::DataSet *d = adjust->module().sqlinventoryadjustdetail;
    auto counted = [d] {
        std::string out;
        for (d->first(); !d->eof(); d->next())
            out += (out.empty() ? "" : " ") + s(d->fieldByName(Q("productid"))->asString()) + ":" +
                   s(d->fieldByName(Q("departement"))->asString()) + ":" + s(d->fieldByName(Q("unit"))->asString()) +
                   ":" + s(QString::number(d->fieldByName(Q("physical"))->asFloat()));
        return out;
    };
    EXPECT_EQ(counted(), "Q1:WH:PCS:15 Q3:WH:PCS:6");
    // run again before the adjustment is saved: the same counts, not twice
    process(w);
    EXPECT_EQ(unposted(), "2");
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.back(), getstr(Q("str_posposting1")) + u'\n' + getstr(Q("str_posposting2")) + u'\n' +
                                   getstr(Q("str_posposting3")));
    EXPECT_EQ(counted(), "Q1:WH:PCS:15 Q3:WH:PCS:6");

    // the adjustment numbered where it has no number, its contra account
    // typed, posted
    activate(adjust);
    if (adjust->wtransid->text().isEmpty())
        typetab(adjust, adjust->wtransid, "ADJ-PR1");
    typetab(adjust, adjust->waccountid, "53.003");
    activate(adjust);
    QTest::mouseClick(adjust->btnpost, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(value("select count(*) from inventoryadjust where posted=1"), "1") << s(messages.join(u'\n'));
    // what the adjustment brought in, at its own cost
    const std::string adj = value("select id from inventoryadjust");
    ASSERT_EQ(value("select group_concat(concat(productid,':',0e0+invin) order by productid) from inventory where "
                    "transid='" + adj + "'"),
              "Q1:10,Q3:2");
    const double cupcost = std::stod(value("select invvalue from inventory where transid='" + adj +
                                           "' and productid='Q1'"));
    const double saucercost = std::stod(value("select invvalue from inventory where transid='" + adj +
                                              "' and productid='Q3'"));

    process(w);
    ASSERT_EQ(unposted(), "0") << s(messages.join(u'\n'));
    // three sets: 3 cups of the old lot, 6 saucers (its 4, then 2 of the
    // adjustment's), on the cup's and the saucer's own accounts
    EXPECT_EQ(value("select group_concat(concat(productid,':',0e0+invout,':',reference='" + adj + "') order by "
                    "productid,datereference) from inventory where transid='" + sets + "'"),
              "Q1:3:0,Q3:4:0,Q3:2:1");
    EXPECT_TRUE(balanced(sets));
    EXPECT_DOUBLE_EQ(net(sets, "41.001"), -60000);
    EXPECT_DOUBLE_EQ(net(sets, "42.003"), -5000);
    EXPECT_DOUBLE_EQ(net(sets, "11.001"), 65000);
    EXPECT_DOUBLE_EQ(net(sets, "51.001"), 3 * 4000);
    EXPECT_NEAR(net(sets, "52.003"), 4 * 1500 + 2 * saucercost, 1e-6);
    EXPECT_NEAR(net(sets, "13.001"), -(3 * 4000 + 4 * 1500 + 2 * saucercost), 1e-6);
    EXPECT_DOUBLE_EQ(net(sets, "13.002"), 0);
    EXPECT_DOUBLE_EQ(net(sets, "51.002"), 0);
    EXPECT_NEAR(std::stod(value("select sum(cogs) from salesdetail where salesid='" + sets + "' and productid='PK'")),
                3 * 4000 + 4 * 1500 + 2 * saucercost, 1e-6);
    // the box: the old lot's last 2 cups and 10 of the adjustment's
    EXPECT_EQ(value("select group_concat(concat(productid,':',0e0+invout,':',reference='" + adj + "') order by "
                    "datereference) from inventory where transid='" + box + "'"),
              "Q1:2:0,Q1:10:1");
    EXPECT_TRUE(balanced(box));
    EXPECT_NEAR(net(box, "41.001"), -boxgross, 1e-6);
    EXPECT_NEAR(net(box, "51.001"), 2 * 4000 + 10 * cupcost, 1e-6);
    EXPECT_EQ(value("select 0e0+round(sum(invin-invout),4) from inventory where productid in ('Q1','Q3')"), "0");
}

// The hotel buys a cup (10,000 with its VAT of 1,100) and a tea (11,000,
// 10% of it tax), and each gets an extra tax row: the cup's VAT once more,
// 1,100 on the cup's tax account, and the tea's included 10%, 1,000 out of
// the tea's revenue onto its tax account. A cup sold at the branch waits:
// the head office's run neither counts nor posts it, and the branch's run
// finds no cup there and posts nothing.
TEST_F(PostRunWalk, ExtraTaxesGoToTheirProductsAccountsAndABranchSaleWaitsForTheBranchsRun)
{
    lot("Q1", "QA", 3, 4000, 3, 1);
    lot("Q2", "QT", 10, 6000, 2, 3);
    tfrmsalesposfo *pos = clerktill({{Q("023002"), Q("C0003")}});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);
    const std::string id = newsale(pos);
    ring(pos, "Q1");
    ring(pos, "Q2");
    bool shown = false;
    onmodal([&](QWidget &modal) {
        auto *d = qobject_cast<tfrmtaxposfo *>(&modal);
        if (!d)
            return false;
        shown = true;
        activate(d);
        for (const auto &[row, product, tax] : {std::tuple<int, const char *, const char *>{0, "Q1", "1"},
                                                {1, "Q2", "8"}}) {
            newline(d->wgridtax);
            EXPECT_TRUE(typecell(d->wgridtax, row, "productid", Q(product))) << product;
            EXPECT_TRUE(typecell(d->wgridtax, row, "taxid", Q(tax))) << product;
        }
        QTest::mouseClick(d->btncancel, Qt::LeftButton);
        QApplication::processEvents();
        return true;
    });
    activate(pos);
    pos->wid->setFocus();
    key(pos, Qt::Key_F10);
    ASSERT_EQ(QApplication::activePopupWidget(), pos->mnuadditional);
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return})
        QTest::keyClick(pos->mnuadditional, k);
    settle();
    ASSERT_TRUE(shown);
    paysave(pos, id, "999999");
    ASSERT_EQ(value("select group_concat(concat_ws('|',productid,0e0+grossamount,taxid) order by transid) from "
                    "salesextratax where salesid='" + id + "'"),
              "Q1|10000|1,Q2|11000|8");
    // what the till put on the extra taxes is what is paid: the rest, the
    // payment and the taxes balance whatever it holds
    const double paid = std::stod(value("select sum(debit) from salespayments where salesid='" + id + "'"));

    newsale(pos);
    EXPECT_TRUE(ingeneraldata(pos, [&](tfrmothersposfo *d) {
        d->wdivision->setFocus();
        EXPECT_TRUE(d->wdivision->hasFocus());
        // the list by id: the branch above the head office
        QTest::keyClick(d->wdivision, Qt::Key_Up);
        QApplication::processEvents();
        EXPECT_EQ(s(d->wdivision->currentData().toString()), "BR");
        activate(d);
        QTest::keyClick(d, Qt::Key_Escape);
        QApplication::processEvents();
    }));
    // numbered by the branch's counter
    const std::string branch = s(pos->wtransid->text());
    ring(pos, "Q1");
    paysave(pos, branch, "999999");
    ASSERT_EQ(value("select division from sales where salesid='" + branch + "'"), "BR");
    pos->close();
    QApplication::processEvents();

    tfrmpostingposfo *w = run();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(value("select concat((select posted from sales where salesid='" + id + "'),(select posted from sales "
                    "where salesid='" + branch + "'))"),
              "10")
        << s(messages.join(u'\n'));
    EXPECT_EQ(s(w->tlabel2->text()), s(getlabel(Q("lbl_postingtotal"))) + " 1");
    EXPECT_TRUE(balanced(id));
    EXPECT_DOUBLE_EQ(net(id, "21.004"), -1100 - 1100);
    EXPECT_DOUBLE_EQ(net(id, "14.001"), -1000 - 1000);
    EXPECT_DOUBLE_EQ(net(id, "41.004"), -11000 + 1000 + 1000);
    EXPECT_DOUBLE_EQ(net(id, "41.001"), -10000);
    EXPECT_DOUBLE_EQ(net(id, "11.001"), paid);
    EXPECT_EQ(written({branch}), "0/0");

    choose(w->wdivision, "BR");
    process(w);
    EXPECT_EQ(messages, QStringList{getstr(Q("str_posposting1")) + u'\n' + getstr(Q("str_posposting2")) + u'\n' +
                                    getstr(Q("str_posposting3"))});
    EXPECT_EQ(value("select posted from sales where salesid='" + branch + "'"), "0");
    EXPECT_EQ(written({branch}), "0/0");
}

// Two teas at 11,000, 10% of the price tax: one from the shop's own lot
// (6,000), the next from a lot a supplier left on consignment (5,000). The
// run splits the line by its lots: half the revenue, 11,000, on the tea's
// sales account and half on its consignment revenue, the 2,000 of tax
// taken out of each half alike; the own tea's cost to the cost of goods,
// the consigned one's owed to the supplier out of the consignment revenue.
TEST_F(PostRunWalk, ATaxIncludedLineHalfFromAConsignedLotSplitsItsRevenueAndTaxByItsLots)
{
    exec("update product set consignrevenueacc='51.002' where id='Q2'");
    lot("Q2", "QT", 1, 6000, 3, 1);
    exec("set foreign_key_checks=0");
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype) values ('CS2',now()-interval 2 day,'HO','WH','V0001','Q2','',1,0,"
         "5000,'CS2','2026010100000002',19)");
    exec("set foreign_key_checks=1");
    tfrmsalesposfo *pos = clerktill({{Q("023002"), Q("C0003")}});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);
    const std::string id = newsale(pos);
    ring(pos, "Q2", "2");
    paysave(pos, id, "22000");
    pos->close();
    QApplication::processEvents();
    ASSERT_NE(run(), nullptr);
    ASSERT_EQ(unposted(), "0") << s(messages.join(u'\n'));
    EXPECT_EQ(stock(id), "Q2:1@5000:CS2 Q2:1@6000:QT");
    EXPECT_TRUE(balanced(id));
    EXPECT_EQ(journal(id), "11.001:22000:0 13.001:0:6000 14.001:0:2000 21.002:0:5000 41.004:0:10000 51.001:6000:0 "
                           "51.002:0:5000");
}

// The hotel buys a cup (10,000 and its VAT of 1,100) billed to the shop
// Toko Makmur, 100 off the sale: 11,000, of which 4,000 by a cheque not
// yet cleared and the rest left owing. The run books one line owed by the
// shop on its own receivable account, the cheque's 4,000 and the 7,000
// together, and the sale's discount on the hotel's discount account.
TEST_F(PostRunWalk, TheRestAndTheChequeNotClearedAreOwedByTheBillToInOneLine)
{
    lot("Q1", "QA", 3, 4000, 3, 1);
    exec("update customer set receivableacc='12.002' where id='C0002'");
    exec("update customer set salesdiscacc='52.003' where id='C0003'");
    tfrmsalesposfo *pos = clerktill({{Q("023002"), Q("C0003")}});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);
    const std::string id = newsale(pos);
    EXPECT_TRUE(ingeneraldata(pos, [&](tfrmothersposfo *d) {
        type(d->wbillto, Q("C0002"));
        QTest::keyClick(d->wbillto, Qt::Key_Tab);
        QApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_Escape);
        QApplication::processEvents();
    }));
    ring(pos, "Q1");
    salediscount(pos, "100");
    EXPECT_EQ(s(pos->wsalesnet->text()), "11,000.0");
    bool refshown = false;
    ASSERT_TRUE(inpayments(pos, [&](tfrmpaymentposfo *dialog, kit::DbGrid *grid) {
        if (grid->model()->rowCount() == 0)
            firstline(grid);
        onpaymentref("CHQ 31", "4000", refshown, [](tpaymentreffo *ref) {
            ref->waccepted->setFocus();
            if (ref->waccepted->isChecked())
                QTest::keyClick(ref->waccepted, Qt::Key_Space);
            EXPECT_FALSE(ref->waccepted->isChecked());
        });
        EXPECT_TRUE(typecell(grid, 0, "paymenttype", Q("3")));
        EXPECT_TRUE(refshown);
        activate(dialog);
        QTest::mouseClick(dialog->btncancel, Qt::LeftButton);
        QApplication::processEvents();
    }));
    messages.clear();
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    ASSERT_EQ(value("select concat_ws('|',billto,posted) from sales where salesid='" + id + "'"), "C0002|0");
    ASSERT_EQ(value("select concat_ws('|',paymenttype,0e0+debit,accepted) from salespayments where salesid='" + id +
                    "'"),
              "3|4000|0");
    pos->close();
    QApplication::processEvents();

    ASSERT_NE(run(), nullptr);
    ASSERT_EQ(unposted(), "0") << s(messages.join(u'\n'));
    EXPECT_TRUE(balanced(id));
    EXPECT_EQ(journal(id), "12.002:11000:0 13.001:0:4000 21.004:0:1100 41.001:0:10000 51.001:4000:0 52.003:100:0");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + id + "' and accountid='12.002'"), "1");
    EXPECT_EQ(value("select concat_ws('|',0e0+giroin,accepted) from customergiro where transid='" + id + "'"),
              "4000|0");
}

// A cup sold with a delivery charged (700) by a cashier who may charge
// every kind. Run by a clerk who may charge the adjustments alone, the
// delivery's account is not his to post to: the sale is refused naming
// the kind, stays unposted and nothing of it is written. The cashier's own
// run posts it, the delivery earned on its account.
TEST_F(PostRunWalk, AnExpenseKindOutsideTheRunnersListIsRefusedAndTheCashiersRunPostsIt)
{
    lot("Q1", "QA", 3, 4000, 3, 1);
    tfrmsalesposfo *pos = clerkandposter({{Q("029003"), Q("2")}});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);
    const std::string id = newsale(pos);
    ring(pos, "Q1");
    delivery(pos, "700");
    paysave(pos, id, "10700");
    ASSERT_EQ(value("select concat_ws('|',salesexpid,0e0+debit) from salesexpensesdetail where salesid='" + id + "'"),
              "1|700");
    pos->close();
    QApplication::processEvents();

    ASSERT_TRUE(relogin(poster, posterpw)) << s(messages.join(u'\n'));
    ASSERT_NE(run(), nullptr);
    EXPECT_EQ(unposted(), "1");
    EXPECT_EQ(written({id}), "0/0");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().startsWith(getstr(Q("str_postingdone")) + Q(" 0/1"))) << s(messages.front());
    EXPECT_TRUE(messages.front().contains(Q(id.c_str()) + Q(": ") + getstr(Q("str_notfound")))) << s(messages.front());

    ASSERT_TRUE(relogin(clerk, clerkpw)) << s(messages.join(u'\n'));
    ASSERT_NE(run(), nullptr);
    ASSERT_EQ(unposted(), "0") << s(messages.join(u'\n'));
    EXPECT_TRUE(balanced(id));
    EXPECT_EQ(journal(id), "11.001:10700:0 13.001:0:4000 41.001:0:10000 42.001:0:700 51.001:4000:0");
}

// A sale stored for a clerk whose divisions name none the company has: his
// posting window offers no division, and Process says the division may not
// be empty and posts nothing.
TEST_F(PostRunWalk, ARunWithoutADivisionIsRefused)
{
    lot("Q1", "QA", 3, 4000, 3, 1);
    tfrmsalesposfo *pos = clerkandposter({{Q("003001"), Q("ZZ")}});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);
    const std::string id = newsale(pos);
    ring(pos, "Q1");
    paysave(pos, id, "11100");
    pos->close();
    QApplication::processEvents();
    ASSERT_TRUE(relogin(poster, posterpw)) << s(messages.join(u'\n'));
    tfrmpostingposfo *w = run();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->wdivision->count(), 0);
    EXPECT_EQ(messages, QStringList{getlabel(Q("lbl_division")) + getstr(Q("str_notblank"))});
    EXPECT_EQ(unposted(), "1");
    EXPECT_EQ(written({id}), "0/0");
}

// A company that keeps goods received before their purchase out of its
// lots and counts what a delivery order took only once it is invoiced:
// five cups received four days back (the oldest), three bought three days
// back of which a delivery order took all three. A sale of three cups is
// covered, and the run takes them from the bought lot at its 4,000: the
// received lot stays whole, the delivery order's three count as there.
TEST_F(PostRunWalk, TheRunsLotsLeaveOutGoodsReceivedBeforeTheirPurchaseAndDeliveredOnOrder)
{
    exec("update company set salesordertoinventory=0,protectbeforepurchase=1");
    lot("Q1", "QA", 3, 4000, 3, 2);
    exec("set foreign_key_checks=0");
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype) values "
         "('GR1',now()-interval 4 day,'HO','WH','','Q1','',5,0,3000,'GR1','2026010100000001',16),"
         "('DO1',now()-interval 1 day,'HO','WH','','Q1','',0,3,4000,'QA','2026010100000002',10)");
    exec("set foreign_key_checks=1");
    tfrmsalesposfo *pos = clerktill();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);
    const std::string id = newsale(pos);
    ring(pos, "Q1", "3");
    paysave(pos, id, "30000");
    pos->close();
    QApplication::processEvents();
    ASSERT_NE(run(), nullptr);
    ASSERT_EQ(unposted(), "0") << s(messages.join(u'\n'));
    EXPECT_EQ(stock(id), "Q1:3@4000:QA");
    EXPECT_TRUE(balanced(id));
    EXPECT_DOUBLE_EQ(net(id, "51.001"), 12000);
    EXPECT_DOUBLE_EQ(net(id, "13.001"), -12000);
}

// Two sales of a cup stored by a cashier kept to the head office (allowed,
// by default and locked, the branch beside it), the first with a tea in
// packs of two. The posting window: today in both dates, the head office
// alone in the list, the list out of reach. Dates typed wrong are refused
// and the box keeps today; a first date after the last is told; yesterday,
// with nothing stored, says so. With the head office's books closed through
// today the run posts neither sale and says why; the books open again but
// the pack struck from the units, the first is refused at its pack with
// nothing of its cup left written, the second posts.
TEST_F(PostRunWalk, WhatTheRunCannotPostIsToldAndNothingOfItIsWritten)
{
    lot("Q1", "QA", 5, 4000, 3, 1);
    lot("Q2", "QT", 10, 6000, 2, 3);
    exec("insert into units (unit,quantity,qtyfrom,description) values ('PAK',2,'PCS','Pack of two')");
    tfrmsalesposfo *pos = clerktill({{Q("003001"), Q("HO")}, {Q("003002"), Q("HO")}, {Q("003003"), Q("True")}});
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);

    const std::string first = newsale(pos);
    ring(pos, "Q1");
    ring(pos, "Q2", nullptr, "PAK");
    paysave(pos, first, "999999");
    const std::string second = newsale(pos);
    ring(pos, "Q1");
    paysave(pos, second, "10000");
    ASSERT_EQ(value("select group_concat(unit order by transid) from salesdetail where salesid='" + first + "'"),
              "PCS,PAK");
    pos->close();
    QApplication::processEvents();

    auto *w = openmenu<tfrmpostingposfo>("sales|frmpostingpos");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    const QDate today = QDate::currentDate();
    EXPECT_EQ(w->wdate1->date(), today);
    EXPECT_EQ(w->wdate2->date(), today);
    ASSERT_EQ(w->wdivision->count(), 1);
    EXPECT_EQ(s(w->wdivision->currentData().toString()), "HO");
    EXPECT_FALSE(w->wdivision->isEnabled());
    EXPECT_EQ(w->wdivision->focusPolicy(), Qt::NoFocus);

    // letters, a minus, a date past any calendar, nothing: today stays
    struct typed {
        const char *keys;
        bool told;
    };
    for (const typed &t : {typed{"ab", true}, typed{"-3", true}, typed{"99999999", true}, typed{"", false}}) {
        for (kit::DateEdit *box : {w->wdate1, w->wdate2}) {
            SCOPED_TRACE(std::string(t.keys) + " in " + s(box->objectName()));
            activate(w);
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 4, box->height() / 2));
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(box, Qt::Key_Backspace);
            messages.clear();
            QTest::keyClicks(box, Q(t.keys));
            key(w, Qt::Key_Tab);
            EXPECT_EQ(box->date(), today);
            EXPECT_EQ(!messages.isEmpty(), t.told) << s(messages.join(u'|'));
        }
    }
    typedate(w, w->wdate1, today.addDays(1));
    process(w);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(!messages.isEmpty() && messages.front().startsWith(getstr(Q("str_daterange"))))
        << s(messages.join(u'|'));
    // a day with nothing stored
    typedate(w, w->wdate2, today.addDays(-1));
    typedate(w, w->wdate1, today.addDays(-1));
    process(w);
    EXPECT_EQ(messages, QStringList{getstr(Q("str_nosalestopost"))});
    EXPECT_EQ(s(w->tlabel2->text()), s(getlabel(Q("lbl_postingtotal"))) + " 0");
    EXPECT_EQ(unposted(), "2");
    typedate(w, w->wdate2, today);
    typedate(w, w->wdate1, today);


    // the accountant closes the head office's books through today
    exec("insert into journalclose (jtid,jtdate,jttime,accountid,division) values ('CL-1',curdate(),'23:59:59',"
         "'31.002','HO')");
    process(w);
    EXPECT_EQ(unposted(), "2");
    EXPECT_EQ(written({first, second}), "0/0");
    ASSERT_EQ(messages.size(), 1);
    const QStringList told = messages.front().split(u'\n');
    EXPECT_EQ(s(told.value(0)), s(getstr(Q("str_postingdone"))) + " 0/2");
    for (const std::string &id : {first, second})
        EXPECT_TRUE(std::any_of(told.begin(), told.end(), [&](const QString &l) {
            return l.startsWith(Q(id.c_str()) + Q(": ")) && l.contains(Q("CL-1"));
        })) << id << "\n" << s(messages.front());

    exec("delete from journalclose");
    exec("delete from units where unit='PAK'");
    // the units are read as the program connects: logged in again
    ASSERT_TRUE(relogin(clerk, clerkpw)) << s(messages.join(u'\n'));
    w = run();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(value("select group_concat(posted order by salesid) from sales where salesid in ('" + first + "','" +
                    second + "')"),
              "0,1");
    EXPECT_EQ(written({first}), "0/0");
    EXPECT_EQ(stock(second), "Q1:1@4000:QA");
    EXPECT_TRUE(balanced(second));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().startsWith(getstr(Q("str_postingdone")) + Q(" 1/2"))) << s(messages.front());
    EXPECT_TRUE(messages.front().contains(Q(first.c_str()) + Q(": "))) << s(messages.front());
    EXPECT_TRUE(messages.front().contains(Q("PAK"))) << s(messages.front());
}

} // namespace
