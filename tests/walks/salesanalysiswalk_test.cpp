// The sales analyses of the analysis centre, through the program, against
// amounts worked by hand: a small June of sales typed by the owner in the
// sales windows, then a clerk made by the users window logs in
// and reads the product ranking, the sales summary and the customer
// visits, by keys and mouse.
#include "kit/db/dataset.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "reports/finance/dmanalysis.h"
#include "reports/finance/frmanalysiscenter.h"
#include "sales/frmsalestrans.h"
#include "tests/support/userlogin.h"
#include "tests/walks/programwalk.h"

#include "app/langtexts.h"
#include "dataentry/frmselectmaster.h"
#include "reporting/engine/kelvochart.h"

#include "dataentry/frmselectcommon.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>
#include <QPushButton>
#include <QTabWidget>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class SalesAnalysisWalk : public ztest::ProgramWalk {
protected:
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    struct Line {
        const char *product;
        double qty;
        const char *disc; // the discount typed, or empty
    };
    // A sale typed by the owner in the invoice window (a return in the
    // returns window, without its invoice, its refund looked at on the
    // payment page and saved again), saved with F3: the division,
    // the customer, the date and time, the currency when not the
    // company's, then each line's product, quantity and discount.
    std::string sell(const char *division, const char *customer, const char *when, std::vector<Line> lines,
                     const char *currency = nullptr, bool giveback = false)
    {
        tdocframefo *w = giveback ? docwindow("sales|salesreturn", "frmsalesreturnfo")
                                  : docwindow("sales|sales", "frmsalestransfo");
        EXPECT_NE(w, nullptr) << s(messages.join(u'\n'));
        if (!w)
            return {};
        auto box = [w](const char *name) {
            QWidget *b = w->findChild<QWidget *>(Q(name));
            EXPECT_NE(b, nullptr) << name;
            return b;
        };
        messages.clear();
        barkey(w, Qt::Key_F1);
        EXPECT_TRUE(w->docmodule()->header()->editing()) << s(messages.join(u'\n'));
        // the division picked by its name, as the box lists it
        pickentry(w, "wdivision", value("select description from division where id='" + std::string(division) + "'").c_str());
        typetab(w, box("wcustomerid"), customer);
        if (giveback) {
            auto *perinvoice = w->findChild<QCheckBox *>(Q("wperinvoice"));
            EXPECT_NE(perinvoice, nullptr);
            if (perinvoice && perinvoice->isChecked()) {
                activate(perinvoice);
                perinvoice->setFocus();
                QTest::keyClick(perinvoice, Qt::Key_Space);
                QApplication::processEvents();
            }
        }
        const QDateTime at = QDateTime::fromString(Q(when), Qt::ISODate);
        typedate(w, w->findChild<kit::DateEdit *>(Q("wdate")), at.date());
        typetab(w, box("wtime"), at.time().toString(Q("HH:mm:ss")).toLatin1().constData());
        if (currency)
            pickentry(w, "wcurrency", currency);
        auto *grid = w->findChild<kit::DbGrid *>(Q("wgrid"));
        EXPECT_NE(grid, nullptr);
        if (!grid)
            return {};
        const int first = grid->model()->rowCount();
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line &l = lines[i];
            if (i == 0 && first == 0)
                firstline(grid);
            else
                newline(grid);
            const int row = grid->currentIndex().row();
            EXPECT_TRUE(typecell(grid, row, "productid", Q(l.product))) << l.product << s(messages.join(u'\n'));
            EXPECT_TRUE(typecell(grid, row, giveback ? "returnqty" : "salesqty", QString::number(l.qty)));
            if (l.disc && *l.disc) {
                EXPECT_TRUE(typecell(grid, row, "valuedisc", Q(l.disc)));
            }
        }
        barkey(w, Qt::Key_F3);
        if (giveback && !w->lastsaveok()) {
            // the money going back waits on the payment page: looked at, saved again
            EXPECT_TRUE(messages.contains(getstr(Q("str_paidreturn")))) << s(messages.join(u'\n'));
            barkey(w, Qt::Key_F3);
        }
        EXPECT_TRUE(w->lastsaveok()) << when << ": " << s(messages.join(u'\n'));
        return s(w->docmodule()->header()->fieldByName(Q("salesid"))->asString());
    }
    // June 2026, working date 10 June, sold by the owner in the sales windows:
    //  I/SI-1 HO Toko Makmur 10 Jun 10:00 rice 2 at 70,000 less 10,000
    //         (tax 11 % of 130,000: 14,300; cost 2 x 60,000) and noodles 10
    //         at 3,300 (no tax, cost 10 x 2,500)
    //  I/SR-1 HO Toko Makmur 12 Jun: 1 rice back at 70,000 less 2,000
    //         (tax 7,480, cost 60,000), no invoice
    //  B/SI-1 BR Hotel Sejahtera 30 Jun 23:59:30 rice 1 at 72,000 (tax
    //         7,920, cost 60,000)
    //  I/SI-2 HO Hotel Sejahtera 1 Jun 00:00:00 oil 3 at 36,500 (tax
    //         12,045, cost 90,000)
    // and three that count in no figure of June's: noodles in dollars on 15
    // June (a visit all the same), oil on 1 July 00:00:00, noodles on 31 May
    // 23:59:59.
    void june()
    {
        exec("update company set currentdate='2026-06-10'");
        start();
        sell("HO", "C0002", "2026-06-10T10:00:00", {{"P0001", 2, "10000"}, {"P0003", 10, ""}});
        sell("HO", "C0002", "2026-06-12T10:00:00", {{"P0001", 1, "2000"}}, nullptr, true);
        sell("BR", "C0003", "2026-06-30T23:59:30", {{"P0001", 1, ""}});
        sell("HO", "C0003", "2026-06-01T00:00:00", {{"P0002", 3, ""}});
        sell("HO", "C0002", "2026-06-15T10:00:00", {{"P0003", 4, ""}}, "USD");
        sell("HO", "C0003", "2026-07-01T00:00:00", {{"P0002", 1, ""}});
        sell("HO", "C0002", "2026-05-31T23:59:59", {{"P0003", 5, ""}});
    }
    // A clerk saved as the users window saves one, with the analysis
    // centre and `rights` over a new user's, logged in.
    void login(const char *name, const QHash<QString, QString> &rights)
    {
        clerk = QLatin1String(name) + QString::number(::getpid());
        const QString pw = QStringLiteral("analyses 1");
        QHash<QString, QString> held = rights;
        held.insert(Q("105001"), Q("True"));
        ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw, held);
        ASSERT_TRUE(relogin(clerk, pw)) << s(messages.join(u'\n'));
    }
    tfrmanalysiscenterfo *open()
    {
        auto *w = openmenu<tfrmanalysiscenterfo>("accounting|analysiscenter");
        EXPECT_NE(w, nullptr) << s(messages.join(u'\n'));
        return w;
    }
    // A button of the window clicked with the mouse.
    static void click(tfrmanalysiscenterfo *w, const char *name)
    {
        auto *b = w->findChild<QAbstractButton *>(Q(name));
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << name;
        activate(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    // A box of the window by name, typed into and left with Tab.
    void fill(tfrmanalysiscenterfo *w, const char *name, const char *text)
    {
        QWidget *box = w->findChild<QWidget *>(Q(name));
        ASSERT_NE(box, nullptr) << name;
        type(box, Q(text));
        if (!*text)
            QTest::keyClick(box, Qt::Key_Delete); // what it held, selected, taken out
        key(w, Qt::Key_Tab);
    }
    // The tab's grid as shown, one row "id/name/measures..." after another,
    // and its footer: the count, then the sums.
    static std::string shown(const tsalestab &t)
    {
        QStringList rows;
        QAbstractItemModel *m = t.grid->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->index(r, c).data(Qt::DisplayRole).toString();
            rows << cells.join(u'/');
        }
        QStringList footer{t.sumcount->text()};
        for (QLabel *l : t.sums)
            footer << l->text();
        return s(rows.join(u' ') + QStringLiteral(" | ") + footer.join(u'/'));
    }
    static std::string visits(tfrmanalysiscenterfo *w)
    {
        QStringList out;
        QAbstractItemModel *m = w->wgridcustomer->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString() + u':' + m->index(r, 1).data().toString();
        return s(out.join(u' ') + QStringLiteral(" | ") + w->wsumcust->text() + u'/' + w->wnewcust->text() + u'/' +
                 w->wactivecust->text() + u'/' + w->winactivecust->text());
    }
    QString clerk;
};

// Rice: 2 + 1 - 1 = 2 pieces, gross 140,000 + 72,000 - 70,000 = 142,000,
// discount 10,000 - 2,000 = 8,000, net 134,000, cost 120,000 + 60,000 -
// 60,000 = 120,000 so profit 14,000, tax 14,300 + 7,920 - 7,480 = 14,740,
// total 148,740. Noodles 10: 33,000, profit 8,000, no tax. Oil 3: 109,500,
// profit 19,500, tax 12,045, total 121,545. Ranked by quantity, most
// first: noodles, oil, rice; the footer adds them up.
TEST_F(SalesAnalysisWalk, TheRankingOfJuneAddsUpAsWorkedByHand)
{
    june();
    login("sar", {{Q("003002"), QString()}});
    tfrmanalysiscenterfo *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(s(w->wdivision->text()), "");
    EXPECT_EQ(s(w->wcurrency->currentText()), "IDR - Rupiah - Rp");
    EXPECT_EQ(w->wcurrency->count(), 3) << "the active currencies";
    clicktab(w->ttabwidget1, 5);
    ASSERT_TRUE(w->computed(5));
    tsalestab &r = w->productrank;
    EXPECT_EQ(r.date1->date(), QDate(2026, 6, 1));
    EXPECT_EQ(r.date2->date(), QDate(2026, 6, 30));
    EXPECT_EQ(s(r.time1->text() + u'-' + r.time2->text()), "00:00:00-23:59:59");
    EXPECT_EQ(shown(r), "P0003/Instant noodles/10.0/33,000.0/0.0/33,000.0/8,000.0/0.0/33,000.0 "
                        "P0002/Cooking oil 2 l/3.0/109,500.0/0.0/109,500.0/19,500.0/12,045.0/121,545.0 "
                        "P0001/Rice 5 kg/2.0/142,000.0/8,000.0/134,000.0/14,000.0/14,740.0/148,740.0 | "
                        "3/15.0/284,500.0/8,000.0/276,500.0/41,500.0/26,785.0/303,285.0");
    // the grid's nine columns under their titles
    QStringList titles, keyed;
    for (int i = 0; i < r.grid->model()->columnCount(); ++i)
        titles << r.grid->model()->headerData(i, Qt::Horizontal).toString();
    for (const char *k : {"str_id", "str_name", "str_qty", "str_gross", "str_disc", "str_net", "str_profit", "str_tax",
                          "str_total"})
        keyed << getstr(Q(k));
    EXPECT_EQ(s(titles.join(u'|')), s(keyed.join(u'|')));
    kelvo::TxoCustomChartWidget *c = r.chart.chart->Chart();
    EXPECT_EQ(s(c->ChartCaption), s(getstr(Q("str_productrank")).arg(Q("10"), getstr(Q("str_qty")))));
    EXPECT_EQ(s(c->X_AxisCaption), s(getstr(Q("str_product"))));
    shot("walk-salesanalysis-ranking");

    // gross ticked: the sort list offers it and its series shows, nothing
    // is counted again; ranked by it, smallest first, two products
    EXPECT_EQ(r.sort->count(), 1);
    click(w, "wprgross");
    EXPECT_EQ(r.sort->count(), 2);
    EXPECT_EQ(s(r.sort->itemText(1)), s(getstr(Q("str_gross"))));
    EXPECT_TRUE(c->Y_ValuesDB().series(1)->Visible);
    pickrow(r.sort, 1);
    pickrow(r.sortmode, 0);
    fill(w, "wprlimit", "2");
    EXPECT_EQ(w->module->sqlproductrank->recordCount(), 3) << "counted again before the refresh";
    click(w, "btnproductrankrefresh");
    EXPECT_EQ(shown(r), "P0003/Instant noodles/10.0/33,000.0/0.0/33,000.0/8,000.0/0.0/33,000.0 "
                        "P0002/Cooking oil 2 l/3.0/109,500.0/0.0/109,500.0/19,500.0/12,045.0/121,545.0 | "
                        "2/13.0/142,500.0/0.0/142,500.0/27,500.0/12,045.0/154,545.0");
    EXPECT_EQ(s(c->ChartCaption), s(getstr(Q("str_productrank")).arg(Q("2"), getstr(Q("str_gross")))));
    // quantity unticked: it leaves the sort list and the chart, gross stays chosen
    click(w, "wprqty");
    EXPECT_EQ(r.sort->count(), 1);
    EXPECT_EQ(s(r.sort->currentData().toString()), "1");
    EXPECT_FALSE(c->Y_ValuesDB().series(0)->Visible);
    EXPECT_EQ(w->module->sqlproductrank->recordCount(), 2);
    // by the total, largest first, every product: rice 148,740, oil
    // 121,545, noodles 33,000
    click(w, "wprtotal");
    pickrow(r.sort, 1);
    pickrow(r.sortmode, 1);
    fill(w, "wprlimit", "0");
    click(w, "btnproductrankrefresh");
    QStringList order;
    for (int i = 0; i < r.grid->model()->rowCount(); ++i)
        order << r.grid->model()->index(i, 0).data().toString() + u':' + r.grid->model()->index(i, 8).data().toString();
    EXPECT_EQ(s(order.join(u' ')), "P0001:148,740.0 P0002:121,545.0 P0003:33,000.0");
    EXPECT_EQ(s(c->ChartCaption), s(getstr(Q("str_productrank")).arg(Q("0"), getstr(Q("str_total")))));
    // the branch typed, then its store: its one piece of rice
    const std::string branch = "P0001/Rice 5 kg/1.0/72,000.0/0.0/72,000.0/12,000.0/7,920.0/79,920.0 | "
                               "1/1.0/72,000.0/0.0/72,000.0/12,000.0/7,920.0/79,920.0";
    fill(w, "wdivision", "BR");
    click(w, "btnproductrankrefresh");
    EXPECT_EQ(shown(r), branch);
    fill(w, "wdivision", "");
    fill(w, "wdepartement", "BRS");
    click(w, "btnproductrankrefresh");
    EXPECT_EQ(shown(r), branch);
    // no measure ticked: an empty sort box ranks by quantity
    fill(w, "wdepartement", "");
    click(w, "wprgross");
    click(w, "wprtotal");
    EXPECT_EQ(r.sort->count(), 0);
    click(w, "btnproductrankrefresh");
    order.clear();
    for (int i = 0; i < r.grid->model()->rowCount(); ++i)
        order << r.grid->model()->index(i, 0).data().toString();
    EXPECT_EQ(s(order.join(u' ')), "P0003 P0002 P0001");
    EXPECT_EQ(s(c->ChartCaption), s(getstr(Q("str_productrank")).arg(Q("0"), getstr(Q("str_qty")))));
}

// The product box: ids, "GROUP=" in any letter case, a list ending in ";"
// (its empty id matches nothing), each counted at the refresh.
TEST_F(SalesAnalysisWalk, TheProductBoxTakesIdsAndGroups)
{
    june();
    login("sap", {{Q("003002"), QString()}});
    tfrmanalysiscenterfo *w = open();
    ASSERT_NE(w, nullptr);
    clicktab(w->ttabwidget1, 5);
    struct Case {
        const char *typed, *ranked; // products ranked, by quantity
    } const cases[] = {
        {"P0001", "P0001"},
        {"P0001;", "P0001"},
        {"P0002;P0001", "P0002 P0001"},
        {"GROUP=FOOD", "P0003 P0002 P0001"},
        {"group=food", "P0003 P0002 P0001"},
        {"GROUP=ELEC", ""},
        {"P0009", ""},
        {"", "P0003 P0002 P0001"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.typed);
        fill(w, "wprproduct", k.typed);
        click(w, "btnproductrankrefresh");
        QStringList ids;
        QAbstractItemModel *m = w->productrank.grid->model();
        for (int i = 0; i < m->rowCount(); ++i)
            ids << m->index(i, 0).data().toString();
        EXPECT_EQ(s(ids.join(u' ')), k.ranked);
    }
}

// The product box's dialog button and Return in the empty box open the
// product selection dialog with the box's text; OK gives the box the ids
// picked and the focus, Cancel leaves it as it was.
TEST_F(SalesAnalysisWalk, TheProductDialogOpensFromTheButtonAndFromReturn)
{
    june();
    login("sad", {{Q("003002"), QString()}});
    tfrmanalysiscenterfo *w = open();
    ASSERT_NE(w, nullptr);
    clicktab(w->ttabwidget1, 6);
    QLineEdit *box = w->salessummary.product;
    QString seen;
    auto pick = [&](const char *id, bool ok) {
        onmodal([&, id, ok](QWidget &modal) {
            auto *d = qobject_cast<tfrmselectmasterfo *>(&modal);
            if (!d)
                return false;
            activate(d);
            seen = d->wselected->text();
            if (ok) {
                EXPECT_TRUE(clickrow(d->wgrid, Q(id)));
                QTest::mouseClick(d->btnselect, Qt::LeftButton);
                QTest::mouseClick(d->btnok, Qt::LeftButton);
            } else {
                QTest::keyClick(d, Qt::Key_Escape);
            }
            return true;
        });
    };
    // Return in the empty box
    pick("P0002", true);
    activate(box);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(s(seen), "");
    EXPECT_EQ(s(box->text()), "P0002");
    EXPECT_TRUE(box->hasFocus());
    // the button, from the box's text
    pick("P0003", true);
    click(w, "btnwslgproduct");
    EXPECT_EQ(s(seen), "P0002");
    EXPECT_EQ(s(box->text()), "P0002;P0003");
    // Return in a box that holds ids opens nothing; Cancel keeps the text
    seen = Q("none");
    activate(box);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(s(seen), "none");
    pick("P0001", false);
    click(w, "btnwslgproduct");
    EXPECT_EQ(s(box->text()), "P0002;P0003");
    click(w, "btnsalesgrouprefresh");
    // oil of Hotel Sejahtera in HO, noodles of Toko Makmur in HO
    EXPECT_EQ(w->module->sqlsalesgroup->recordCount(), 1);
    EXPECT_EQ(shown(w->salessummary), "HO/Head office/142,500.0/0.0/142,500.0/27,500.0/12,045.0/154,545.0 | "
                                      "1/142,500.0/0.0/142,500.0/27,500.0/12,045.0/154,545.0");
}

// The sales summary in each grouping, by net, largest first: HO holds
// the first invoice less the return (62,000 net after 8,000 of
// discount, cost 60,000, tax 6,820), the noodles (33,000, cost 25,000)
// and the oil (109,500, cost 90,000, tax 12,045); BR the 72,000 of rice
// (cost 60,000, tax 7,920). Toko Makmur's salesman Andi sold the first
// invoice and took the return back, Rina (Hotel Sejahtera's) the rest.
TEST_F(SalesAnalysisWalk, TheSalesSummaryGroupsEveryWay)
{
    june();
    login("sas", {{Q("003002"), QString()}});
    tfrmanalysiscenterfo *w = open();
    ASSERT_NE(w, nullptr);
    clicktab(w->ttabwidget1, 6);
    tsalestab &g = w->salessummary;
    const std::string owner = value("select name from users where id='" + s(user) + "'");
    const std::string ho = "212,500.0/8,000.0/204,500.0/29,500.0/18,865.0/223,365.0";
    const std::string br = "72,000.0/0.0/72,000.0/12,000.0/7,920.0/79,920.0";
    const std::string andi = "103,000.0/8,000.0/95,000.0/10,000.0/6,820.0/101,820.0";
    const std::string rina = "181,500.0/0.0/181,500.0/31,500.0/19,965.0/201,465.0";
    const std::string everything = "284,500.0/8,000.0/276,500.0/41,500.0/26,785.0/303,285.0";
    // by default: the divisions, the group column descending
    EXPECT_EQ(shown(g), "HO/Head office/" + ho + " BR/Branch store/" + br + " | 2/" + everything);
    struct Case {
        int groupby;
        const char *caption;
        std::string rows;
    } const cases[] = {
        {0, "str_salesdivision", "HO/Head office/" + ho + " BR/Branch store/" + br},
        {1, "str_salesdepartment", "WH/Main store/" + ho + " BRS/Branch store/" + br},
        {2, "str_salessalesman", "S002/Rina Lestari/" + rina + " S001/Andi Wijaya/" + andi},
        {3, "str_salesservicedoer", "T001/Joko Santoso/" + everything},
        {4, "str_salescustomer", "C0003/Hotel Sejahtera/" + rina + " C0002/Toko Makmur/" + andi},
        {5, "str_salesuser", s(user) + "/" + owner + "/" + everything},
    };
    // net off and on again: its series hides and shows, the sort list is
    // built anew, nothing is counted
    kelvo::TxoCustomChartWidget *c = g.chart.chart->Chart();
    click(w, "wslgnet");
    EXPECT_FALSE(c->Y_ValuesDB().series(2)->Visible);
    EXPECT_EQ(g.sort->count(), 1);
    click(w, "wslgnet");
    EXPECT_TRUE(c->Y_ValuesDB().series(2)->Visible);
    EXPECT_FALSE(c->Y_ValuesDB().series(0)->Visible) << "gross";
    ASSERT_EQ(g.sort->count(), 2);
    pickrow(g.sort, 1); // net
    for (const Case &k : cases) {
        SCOPED_TRACE(k.caption);
        pickrow(g.groupby, k.groupby);
        click(w, "btnsalesgrouprefresh");
        EXPECT_EQ(shown(g), k.rows + " | " + (k.groupby == 3 || k.groupby == 5 ? "1/" : "2/") + everything);
        EXPECT_EQ(s(g.chart.chart->Chart()->ChartCaption), s(getstr(Q(k.caption))));
        EXPECT_EQ(s(g.chart.chart->Chart()->X_AxisCaption),
                  s(getstr(Q(reports::analysisgroupbys()[size_t(k.groupby)].axiskey))));
    }
    // the smallest net first, one row
    pickrow(g.groupby, 2);
    pickrow(g.sortmode, 0);
    fill(w, "wslglimit", "1");
    click(w, "btnsalesgrouprefresh");
    EXPECT_EQ(shown(g), "S001/Andi Wijaya/" + andi + " | 1/" + andi);
    // by the group, smallest first
    pickrow(g.sort, 0);
    fill(w, "wslglimit", "0");
    click(w, "btnsalesgrouprefresh");
    EXPECT_EQ(shown(g), "S001/Andi Wijaya/" + andi + " S002/Rina Lestari/" + rina + " | 2/" + everything);
    // the rice alone by division, the smallest gross first: HO's 70,000
    // (the return taken off) before BR's 72,000
    fill(w, "wslgproduct", "P0001");
    pickrow(g.groupby, 0);
    click(w, "wslggross");
    ASSERT_EQ(g.sort->count(), 3);
    pickrow(g.sort, 1);
    click(w, "btnsalesgrouprefresh");
    EXPECT_EQ(shown(g), "HO/Head office/70,000.0/8,000.0/62,000.0/2,000.0/6,820.0/68,820.0 BR/Branch store/" + br +
                            " | 2/142,000.0/8,000.0/134,000.0/14,000.0/14,740.0/148,740.0");
}

// June's visits, every division: Toko Makmur came three times (the
// invoice, the return, the dollar sale), Hotel Sejahtera twice; nobody
// was registered in June. The three customers of the books were
// registered on 1 January; from then to June Toko Makmur came four times
// (the sale of 31 May too). Only the active count keeps to the division.
TEST_F(SalesAnalysisWalk, TheCustomerVisitsCountJunesBuyers)
{
    june();
    login("sav", {{Q("003002"), QString()}});
    tfrmanalysiscenterfo *w = open();
    ASSERT_NE(w, nullptr);
    const std::string customers = value("select count(*) from customer");
    const std::string inactive = std::to_string(std::stoi(customers) - 2);
    clicktab(w->ttabwidget1, 7);
    ASSERT_TRUE(w->computed(7));
    EXPECT_EQ(visits(w), "0-2:1 3-5:1 | 2/0/2/" + inactive);
    struct Case {
        const char *range;
        std::string shown;
    } const cases[] = {
        {"0", "2-2:1 3-3:1 | 2/0/2/" + inactive},
        {"1", "2-3:2 | 2/0/2/" + inactive},
        {"4", "0-4:2 | 2/0/2/" + inactive},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.range);
        fill(w, "wrange", k.range);
        click(w, "btnrefreshcust");
        EXPECT_EQ(visits(w), k.shown);
    }
    fill(w, "wrange", "1");
    typedate(w, w->wcustdate1, QDate(2026, 1, 1));
    click(w, "btnrefreshcust");
    EXPECT_EQ(visits(w), "2-3:1 4-5:1 | 2/3/2/" + inactive);
    // the branch: one active customer; the visits and the new ones stay
    fill(w, "wdivision", "BR");
    click(w, "btnrefreshcust");
    EXPECT_EQ(visits(w), "2-3:1 4-5:1 | 2/3/1/" + std::to_string(std::stoi(customers) - 1));
    EXPECT_EQ(s(w->customerchart.chart->Chart()->ChartCaption), s(getstr(Q("str_customerfrequency"))));
    shot("walk-salesanalysis-visits");
}

// The division box: what is typed keeps the ids the clerk may see, in
// the typed order; Return in the empty box opens the division dialog; the
// figures follow the box at the refresh. A clerk whose division is fixed
// sees his branch only and cannot change the box, by keys or dialog.
TEST_F(SalesAnalysisWalk, TheDivisionBoxKeepsWhatTheClerkMaySee)
{
    exec("insert into division (id,description,parent,isgroup,exchangerateacc) values ('KD','Kiosk','',0,'42.004')");
    june();
    login("sam", {{Q("003001"), Q("HO;KD")}, {Q("003002"), QString()}});
    tfrmanalysiscenterfo *w = open();
    ASSERT_NE(w, nullptr);
    fill(w, "wdivision", "HO;BR;KD");
    EXPECT_EQ(s(w->wdivision->text()), "HO;KD");
    clicktab(w->ttabwidget1, 5);
    // HO alone: rice 2 - 1 at 70,000 less 10,000 - 2,000 (cost 60,000, tax
    // 14,300 - 7,480)
    EXPECT_EQ(shown(w->productrank),
              "P0003/Instant noodles/10.0/33,000.0/0.0/33,000.0/8,000.0/0.0/33,000.0 "
              "P0002/Cooking oil 2 l/3.0/109,500.0/0.0/109,500.0/19,500.0/12,045.0/121,545.0 "
              "P0001/Rice 5 kg/1.0/70,000.0/8,000.0/62,000.0/2,000.0/6,820.0/68,820.0 | "
              "3/14.0/212,500.0/8,000.0/204,500.0/29,500.0/18,865.0/223,365.0");
    // emptied, it means the divisions the clerk may see: still no branch
    fill(w, "wdivision", "");
    click(w, "btnproductrankrefresh");
    EXPECT_EQ(w->module->sqlproductrank->recordCount(), 3);
    EXPECT_EQ(s(w->productrank.sumcount->text() + u'/' + w->productrank.sums[3]->text()), "3/204,500.0");
    // Return in the empty box: the dialog lists what he may see; KD ticked
    QString listed;
    onmodal([&](QWidget &modal) {
        auto *d = qobject_cast<tfrmselectcommonfo *>(&modal);
        if (!d)
            return false;
        activate(d);
        for (int r = 0; r < d->wgrid->rowCount(); ++r)
            listed += d->wgrid->item(r, 1)->text() + u' ';
        EXPECT_TRUE(clickrow(d->wgrid, Q("KD")));
        QTest::keyClick(d->wgrid, Qt::Key_Space);
        QTest::mouseClick(d->btnok, Qt::LeftButton);
        return true;
    });
    activate(w->wdivision);
    w->wdivision->setFocus();
    QTest::keyClick(w->wdivision, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(s(listed), "HO KD ");
    EXPECT_EQ(s(w->wdivision->text()), "KD");
    click(w, "btnproductrankrefresh");
    EXPECT_EQ(shown(w->productrank), " | 0/0.0/0.0/0.0/0.0/0.0/0.0/0.0");
}

TEST_F(SalesAnalysisWalk, AFixedDivisionAndDepartementCannotBeChanged)
{
    june();
    login("saf", {{Q("003002"), Q("BR")}, {Q("003003"), Q("True")}, {Q("004002"), Q("BRS")}, {Q("004003"), Q("True")}});
    tfrmanalysiscenterfo *w = open();
    ASSERT_NE(w, nullptr);
    for (QLineEdit *e : {w->wdivision, w->wdepartement}) {
        SCOPED_TRACE(s(e->objectName()));
        EXPECT_TRUE(e->isReadOnly());
        auto *b = w->findChild<QToolButton *>(Q("btn") + e->objectName());
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->isEnabled());
    }
    EXPECT_EQ(s(w->wdivision->text() + u'/' + w->wdepartement->text()), "BR/BRS");
    // Tab back from the currency never stops on either
    activate(w->wcurrency);
    w->wcurrency->setFocus();
    for (int i = 0; i < 4; ++i) {
        key(w, Qt::Key_Backtab);
        QWidget *seen = QApplication::focusWidget();
        EXPECT_TRUE(seen != w->wdivision && seen != w->wdepartement) << i;
    }
    QTest::keyClicks(w->wdivision, Q("HO"));
    QTest::keyClick(w->wdepartement, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(s(w->wdivision->text() + u'/' + w->wdepartement->text()), "BR/BRS");
    clicktab(w->ttabwidget1, 5);
    EXPECT_EQ(shown(w->productrank), "P0001/Rice 5 kg/1.0/72,000.0/0.0/72,000.0/12,000.0/7,920.0/79,920.0 | "
                                     "1/1.0/72,000.0/0.0/72,000.0/12,000.0/7,920.0/79,920.0");
}

// A clerk without a currency finds no sales until he picks one; each tab
// is counted on its first visit, then only by its refresh.
TEST_F(SalesAnalysisWalk, ATabCountsOnItsFirstVisitAndAtItsRefresh)
{
    june();
    login("sac", {{Q("003002"), QString()}, {Q("005001"), QString()}});
    tfrmanalysiscenterfo *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->wcurrency->currentIndex(), -1);
    EXPECT_TRUE(main->windowTitle().endsWith(QStringLiteral(" - [") + getcaption(Q("cap_analysiscenter")) + u']'))
        << s(main->windowTitle());
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(s(w->ttabwidget1->tabText(i)), s(getlabel(Q(analysistabs()[size_t(i)].captionkey))));
    EXPECT_TRUE(w->computed(0));
    for (int i = 1; i < 8; ++i)
        EXPECT_FALSE(w->computed(i)) << i;
    clicktab(w->ttabwidget1, 6);
    EXPECT_TRUE(w->computed(6));
    EXPECT_FALSE(w->computed(5));
    EXPECT_EQ(shown(w->salessummary), " | 0/0.0/0.0/0.0/0.0/0.0/0.0");
    choose(w->wcurrency, "IDR");
    // back and forth: nothing counted again
    clicktab(w->ttabwidget1, 5);
    clicktab(w->ttabwidget1, 6);
    EXPECT_EQ(w->module->sqlsalesgroup->recordCount(), 0);
    EXPECT_EQ(w->module->sqlproductrank->recordCount(), 3) << "the ranking counted on its first visit";
    click(w, "btnsalesgrouprefresh");
    EXPECT_EQ(w->module->sqlsalesgroup->recordCount(), 2);
    // dollars: the 4 noodles at 0.2129... less than a cent of cost each
    pickrow(w->wcurrency, w->wcurrency->findData(Q("USD")));
    click(w, "btnsalesgrouprefresh");
    EXPECT_EQ(s(w->salessummary.sums[2]->text()), "0.9");
}

// The chart boxes of a tab rule its own chart alone: show value off greys
// the two others and hides values and percentages; percentages without
// the values show percentages alone.
TEST_F(SalesAnalysisWalk, EachTabsShowBoxesRuleItsOwnChart)
{
    june();
    login("sak", {{Q("003002"), QString()}});
    tfrmanalysiscenterfo *w = open();
    ASSERT_NE(w, nullptr);
    clicktab(w->ttabwidget1, 7);
    tchartbox &c = w->customerchart;
    tchartbox &p = w->productrank.chart;
    auto state = [](tchartbox &b) {
        const unsigned pv = b.chart->Chart()->ShowPercentValue;
        return std::string(b.real->isEnabled() ? "E" : "-") + (b.chart->Chart()->ShowValue ? "V" : "-") +
               ((pv & kelvo::pvShowPercent) ? "P" : "-") + ((pv & kelvo::pvShowPercentOnly) ? "O" : "-");
    };
    EXPECT_EQ(state(c), "EVP-");
    struct Case {
        const char *box, *after;
    } const cases[] = {
        {"wcustomershowrealval", "EVPO"}, // percentages alone
        {"wcustomershowpercent", "E---"}, // neither: nothing shown
        {"wcustomershowrealval", "EV--"}, // values alone
        {"wcustomershowvalue", "----"},   // off: the others greyed
        {"wcustomershowvalue", "EV--"},
        {"wcustomershowpercent", "EVP-"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.box);
        click(w, k.box);
        EXPECT_EQ(state(c), k.after);
        EXPECT_EQ(state(p), "EVP-");
        EXPECT_TRUE(p.value->isChecked() && p.real->isChecked() && p.percent->isChecked());
    }
}

// What a clerk sets on the sales tabs comes back when he opens the
// window again; the dates, the sort, its order and the grouping start over.
TEST_F(SalesAnalysisWalk, TheOptionsComeBackAfterClosing)
{
    june();
    login("sat", {{Q("003002"), QString()}});
    tfrmanalysiscenterfo *w = open();
    ASSERT_NE(w, nullptr);
    clicktab(w->ttabwidget1, 6);
    fill(w, "wslglimit", "5");
    fill(w, "wslgproduct", "P0001");
    click(w, "wslgprofit");
    pickrow(w->salessummary.groupby, 2);
    pickrow(w->salessummary.sortmode, 0);
    typedate(w, w->salessummary.date1, QDate(2026, 6, 5));
    clicktab(w->ttabwidget1, 7);
    // the first time, the options take the rightmost 350 pixels
    auto *split = qobject_cast<QSplitter *>(w->ttabwidget1->widget(7));
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->sizes().value(1), 350);
    fill(w, "wrange", "6");
    fill(w, "wdivision", "BR");
    QPointer<tfrmanalysiscenterfo> was(w);
    w->close();
    QApplication::processEvents();
    ASSERT_TRUE(was.isNull());
    w = open();
    ASSERT_NE(w, nullptr);
    tsalestab &g = w->salessummary;
    EXPECT_EQ(g.limit->value(), 5);
    EXPECT_EQ(s(g.product->text()), "P0001");
    EXPECT_TRUE(g.measures[3]->isChecked()) << "profit";
    EXPECT_EQ(w->wrange->value(), 6);
    EXPECT_EQ(s(w->wdivision->text()), "") << "the clerk's division comes after the state";
    EXPECT_EQ(g.groupby->currentIndex(), 0);
    EXPECT_EQ(g.sortmode->currentIndex(), 1);
    EXPECT_EQ(g.date1->date(), QDate(2026, 6, 1));
}

// Bad input in the number boxes of the sales tabs: letters and a minus
// are not taken, digits past the largest number are not either, an
// emptied box keeps what it held; the ranking then shows every product.
TEST_F(SalesAnalysisWalk, BadInputInTheSalesBoxes)
{
    june();
    login("sab", {{Q("003002"), QString()}});
    tfrmanalysiscenterfo *w = open();
    ASSERT_NE(w, nullptr);
    clicktab(w->ttabwidget1, 5);
    struct Case {
        const char *box, *typed;
        int held;
    } const cases[] = {
        {"wprlimit", "ab", 10},         {"wprlimit", "-3", 3}, {"wprlimit", "99999999", 999999},
        {"wprlimit", "", 999999},       {"wrange", "xy", 2},   {"wrange", "-1", 1},
        {"wrange", "", 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.box) + " " + k.typed);
        auto *box = w->findChild<QSpinBox *>(Q(k.box));
        ASSERT_NE(box, nullptr);
        fill(w, k.box, k.typed);
        EXPECT_EQ(box->value(), k.held);
    }
    click(w, "btnproductrankrefresh");
    EXPECT_EQ(w->module->sqlproductrank->recordCount(), 3);
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
}

// The three sales tabs printed to PDF files from their print buttons:
// each report lists what its tab shows.
TEST_F(SalesAnalysisWalk, EachSalesTabPrintsWhatItShows)
{
    june();
    login("sap", {{Q("003002"), QString()}});
    tfrmanalysiscenterfo *w = open();
    ASSERT_NE(w, nullptr);
    clicktab(w->ttabwidget1, 5);
    auto *rank = w->findChild<QPushButton *>(Q("btnproductrankprint"));
    ASSERT_NE(rank, nullptr);
    const QString ranking = printtopdf(rank, QStringLiteral("walk-salesanalysis-ranking"));
    for (const char *t : {"Instant noodles", "Cooking oil 2 l", "Rice 5 kg", "142,000", "148,740", "303,285"})
        EXPECT_TRUE(ranking.contains(Q(t))) << t << "\n" << s(ranking);
    clicktab(w->ttabwidget1, 6);
    pickrow(w->salessummary.groupby, 2);
    click(w, "btnsalesgrouprefresh");
    auto *group = w->findChild<QPushButton *>(Q("btnsalesgroupprint"));
    ASSERT_NE(group, nullptr);
    const QString summary = printtopdf(group, QStringLiteral("walk-salesanalysis-summary"));
    for (const char *t : {"Rina Lestari", "Andi Wijaya", "181,500", "95,000", "276,500"})
        EXPECT_TRUE(summary.contains(Q(t))) << t << "\n" << s(summary);
    clicktab(w->ttabwidget1, 7);
    auto *visitsprint = w->findChild<QPushButton *>(Q("btncustomerprint"));
    ASSERT_NE(visitsprint, nullptr);
    const QString customers = printtopdf(visitsprint, QStringLiteral("walk-salesanalysis-visits"));
    for (const char *t : {"0-2", "3-5"})
        EXPECT_TRUE(customers.contains(Q(t))) << t << "\n" << s(customers);
}

// Both ends of the range count, to the second: the oil sold at midnight
// on 1 June and the rice of the branch at 23:59:30 on 30 June; a second
// more at the start or less at the end leaves them out.
TEST_F(SalesAnalysisWalk, TheRangeTakesBothEndsToTheSecond)
{
    june();
    login("sae", {{Q("003002"), QString()}});
    tfrmanalysiscenterfo *w = open();
    ASSERT_NE(w, nullptr);
    clicktab(w->ttabwidget1, 5);
    tsalestab &r = w->productrank;
    auto ranked = [&r] {
        QStringList out;
        QAbstractItemModel *m = r.grid->model();
        for (int i = 0; i < m->rowCount(); ++i)
            out << m->index(i, 0).data().toString() + u':' + m->index(i, 2).data().toString();
        return s(out.join(u' '));
    };
    EXPECT_EQ(ranked(), "P0003:10.0 P0002:3.0 P0001:2.0");
    struct Case {
        QDate date1, date2;
        QTime time1, time2;
        const char *ranked;
    } const cases[] = {
        {{2026, 6, 1}, {2026, 6, 30}, {0, 0, 1}, {23, 59, 59}, "P0003:10.0 P0001:2.0"},
        {{2026, 6, 1}, {2026, 6, 30}, {0, 0, 0}, {23, 59, 29}, "P0003:10.0 P0002:3.0 P0001:1.0"},
        {{2026, 6, 1}, {2026, 6, 29}, {0, 0, 0}, {23, 59, 59}, "P0003:10.0 P0002:3.0 P0001:1.0"},
        // from the return's day on: the invoice of the 10th left out
        {{2026, 6, 11}, {2026, 7, 1}, {0, 0, 0}, {0, 0, 0}, "P0002:1.0 P0001:0.0"},
        {{2026, 5, 31}, {2026, 5, 31}, {23, 59, 59}, {23, 59, 59}, "P0003:5.0"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(s(k.date1.toString(Qt::ISODate) + u' ' + k.time1.toString() + u' ' +
                       k.date2.toString(Qt::ISODate) + u' ' + k.time2.toString()));
        typedate(w, r.date1, k.date1);
        typedate(w, r.date2, k.date2);
        typedatetime(w, r.time1, QDateTime(QDate(2000, 1, 1), k.time1));
        typedatetime(w, r.time2, QDateTime(QDate(2000, 1, 1), k.time2));
        click(w, "btnproductrankrefresh");
        EXPECT_EQ(ranked(), k.ranked);
    }
}

// The shared keys: F9 refreshes the tab shown, F6 prints it, Escape
// closes the window without a question (as its close button does).
TEST_F(SalesAnalysisWalk, TheKeysRefreshPrintAndClose)
{
    june();
    login("sak", {{Q("003002"), QString()}});
    tfrmanalysiscenterfo *w = open();
    ASSERT_NE(w, nullptr);
    clicktab(w->ttabwidget1, 5);
    fill(w, "wprlimit", "1");
    ASSERT_EQ(w->module->sqlproductrank->recordCount(), 3);
    key(w, Qt::Key_F9);
    EXPECT_EQ(w->module->sqlproductrank->recordCount(), 1);
    EXPECT_EQ(w->module->sqlsalesgroup->active(), false) << "another tab's refresh ran";
    const QString printed = printtopdf(QStringLiteral("walk-salesanalysis-f6"), [&] { key(w, Qt::Key_F6); });
    EXPECT_TRUE(printed.contains(Q("Instant noodles"))) << s(printed);
    EXPECT_FALSE(printed.contains(Q("Rice 5 kg"))) << s(printed);
    clicktab(w->ttabwidget1, 7);
    fill(w, "wrange", "0");
    key(w, Qt::Key_F9);
    EXPECT_EQ(visits(w).substr(0, 11), "2-2:1 3-3:1");
    messages.clear();
    QPointer<tfrmanalysiscenterfo> was(w);
    key(w, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(was.isNull());
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    // and its close button, clicked
    w = open();
    ASSERT_NE(w, nullptr);
    was = w;
    auto *close = w->findChild<QPushButton *>(Q("btncancel"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(s(close->text()), s(getlabel(Q("lbl_close"))));
    click(w, "btncancel");
    EXPECT_TRUE(was.isNull());
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
}

// A clerk who may neither save a report to a file, nor print it, nor
// preview it is refused each of them on every sales tab, with a message.
TEST_F(SalesAnalysisWalk, TheReportRightsHoldOnEverySalesTab)
{
    june();
    const QString no = Q("False");
    login("sar", {{Q("003002"), QString()}, {Q("021002"), no}, {Q("021003"), no}, {Q("021004"), no}});
    tfrmanalysiscenterfo *w = open();
    ASSERT_NE(w, nullptr);
    for (const auto &[page, button] : {std::pair{5, "btnproductrankprint"}, std::pair{6, "btnsalesgroupprint"},
                                       std::pair{7, "btncustomerprint"}}) {
        clicktab(w->ttabwidget1, page);
        for (const char *entry : {"PDF", "Printer", "Preview"}) {
            SCOPED_TRACE(std::string(button) + " " + entry);
            messages.clear();
            bool taken = false;
            onmodal([&, entry](QWidget &modal) {
                if (!printaction(entry)(modal))
                    return false;
                taken = true;
                return true;
            });
            click(w, button);
            EXPECT_TRUE(taken);
            EXPECT_EQ(messages.size(), 1) << s(messages.join(u'\n'));
        }
    }
}

// A clerk whose allowed divisions name none that exists sees no sales
// and no active customer, his box empty or not.
TEST_F(SalesAnalysisWalk, AClerkWithoutAnyDivisionSeesNoSales)
{
    june();
    login("saz", {{Q("003001"), Q("ZZ")}, {Q("003002"), QString()}});
    tfrmanalysiscenterfo *w = open();
    ASSERT_NE(w, nullptr);
    clicktab(w->ttabwidget1, 5);
    EXPECT_EQ(shown(w->productrank), " | 0/0.0/0.0/0.0/0.0/0.0/0.0/0.0");
    fill(w, "wdivision", "HO");
    EXPECT_EQ(s(w->wdivision->text()), "");
    clicktab(w->ttabwidget1, 6);
    EXPECT_EQ(shown(w->salessummary), " | 0/0.0/0.0/0.0/0.0/0.0/0.0");
    clicktab(w->ttabwidget1, 7);
    const std::string customers = value("select count(*) from customer");
    EXPECT_EQ(visits(w), "0-2:1 3-5:1 | 2/0/0/" + customers);
}

} // namespace
