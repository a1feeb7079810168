// The analysis centre's figures, through the program, against amounts
// worked by hand: a shop of its own ("WK") with a balance sheet whose
// ratios come out round, seven invoices due around the working date of
// 10 June, and the same figures again after the working date is moved
// through the general menu with the window left open.
#include "app/langtexts.h"
#include "kit/db/dataset.h"
#include "kit/widgets/dbgrid.h"
#include "kit/db/field.h"
#include "kit/widgets/dateedit.h"
#include "reports/finance/dmanalysis.h"
#include "reports/finance/frmanalysiscenter.h"
#include "reporting/engine/kelvochart.h"
#include "tests/walks/programwalk.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <cmath>
#include <set>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class AnalysisFiguresWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        exec("update company set currentdate='2026-06-10'");
        exec("insert into division (id,description,parent,isgroup,exchangerateacc) values "
             "('WK','Workshop','',0,'42.004')");
        exec("insert into account (id,name,accountgroup,accountcategory,accounttype) values "
             "('26.001','Bank loan, long term','21',1,27),('59.002','Loan interest','59',4,26)");
        const std::string u = "'" + s(user) + "'";
        // the books of WK: account, debit, credit, date, approved
        struct Line {
            const char *account;
            double debit, credit;
            const char *date;
            int approved;
        } const lines[] = {
            {"11.001", 300000, 0, "2026-03-01", 1},   // cash
            {"12.001", 200000, 0, "2026-03-01", 1},   // receivables
            {"13.001", 500000, 0, "2026-03-01", 1},   // stock
            {"15.001", 1000000, 0, "2026-03-01", 1},  // equipment
            {"16.001", 0, 200000, "2026-03-01", 1},   // its depreciation
            {"21.002", 0, 400000, "2026-03-01", 1},   // trade payables
            {"21.001", 0, 100000, "2026-03-01", 1},   // salaries payable
            {"21.004", 0, 50000, "2026-03-01", 1},    // tax payable: in no ratio
            {"26.001", 0, 300000, "2026-03-01", 1},   // the long loan
            {"31.001", 0, 800000, "2026-03-01", 1},   // capital
            {"41.001", 0, 900000, "2026-05-01", 1},   // sales
            {"51.001", 600000, 0, "2026-05-01", 1},   // their cost
            {"514.001", 100000, 0, "2026-05-01", 1},  // wages
            {"59.002", 50000, 0, "2026-05-01", 1},    // interest
            {"11.001", 999000, 0, "2026-05-02", 0},   // not approved: counts nowhere
            {"11.001", 777000, 0, "2026-06-11", 1},   // the day after the working date
        };
        int n = 0;
        for (const Line &l : lines)
            exec("insert into journaltrans (jtid,jtdate,memo,accountid,debit,credit,division,reftransaction,approved,"
                 "usercreate,useredit) values ('W/JE-" + std::to_string(++n) + "','" + l.date +
                 " 09:00:00','','" + l.account + "'," + std::to_string(l.debit) + "," + std::to_string(l.credit) +
                 ",'WK','',"  + std::to_string(l.approved) + "," + u + ",'')");
        // seven invoices of WK on thirty days, each amount a power of two so
        // that every period's sum tells which invoices it holds
        struct Invoice {
            const char *id, *due;
            double amount;
        } const invoices[] = {
            {"W/SI-1", "2026-06-07", 1000},  {"W/SI-2", "2026-05-31", 2000},  {"W/SI-3", "2026-05-20", 4000},
            {"W/SI-4", "2026-05-15", 8000},  {"W/SI-5", "2026-05-03", 16000}, {"W/SI-6", "2026-06-25", 32000},
            {"W/SI-7", "2026-07-08", 64000},
        };
        for (const Invoice &i : invoices)
            invoice(i.id, i.due, i.amount, "WK", 0);
        invoice("W/SI-8", "2026-06-08", 128000, "WK", 1); // paid in full
        invoice("W/SI-9", "2026-06-08", 256000, "HO", 0); // another shop's
    }
    void invoice(const char *id, const char *due, double amount, const char *division, int paid)
    {
        const std::string q = std::string("'") + id + "'", d = std::string("'") + due + "'-interval 30 day";
        exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,customerid,billto,duedays,currtrans,"
             "ratedefault,rateused,division,paidinfull,accepted,usercreate) values (" + q + "," + q + "," + d +
             ",'10:00:00',0,'C0002','C0002',30,'IDR',1,1,'" + division + "'," + std::to_string(paid) + ",1,'" +
             s(user) + "')");
        exec("insert into salesdetail (transdate,salesid,salesidref,productid,salesqty,returnqty,unit,price,"
             "grossamount,taxid,salestax,returntax,valuedisc,netamount,cogs,departement) values (" + d + "," + q +
             "," + q + ",'P0001',1,0,'PCS'," + std::to_string(amount) + "," + std::to_string(amount) +
             ",0,0,0,0," + std::to_string(amount) + ",0,'WH')");
    }
    // A sale of one line, paid (so out of the due schedules).
    void sale(const char *id, const char *when, const char *customer, const char *division, const char *currency,
              const char *product, double qty, double returned, double price, double disc, double cogs)
    {
        const std::string q = std::string("'") + id + "'", w = std::string("'") + when + "'";
        exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,customerid,billto,duedays,currtrans,"
             "ratedefault,rateused,division,paidinfull,accepted,usercreate) values (" + q + "," + q + ",date(" + w +
             "),time(" + w + "),0,'" + customer + "','" + customer + "',0,'" + currency + "',1,1,'" + division +
             "',1,1,'" + s(user) + "')");
        exec("insert into salesdetail (transdate,salesid,salesidref,productid,salesqty,returnqty,unit,price,"
             "grossamount,taxid,salestax,returntax,valuedisc,netamount,cogs,departement) values (date(" + w + ")," +
             q + "," + q + ",'" + product + "'," + std::to_string(qty) + "," + std::to_string(returned) +
             ",'PCS'," + std::to_string(price) + "," + std::to_string((qty - returned) * price) + ",0,0,0," +
             std::to_string(disc) + "," + std::to_string((qty - returned) * price - disc) + "," +
             std::to_string(cogs) + ",'WH')");
    }
    void giro(const char *id, const std::string &due, double amount, int accepted, const char *division)
    {
        exec(std::string("insert into customergiro (transid,transidref,transdate,customerid,accepted,duedate,giroin,"
                         "paymenttype,paymentref,currtrans,ratedefault,rateused,division) values ('") + id +
             "','W/SI-1','2026-06-01','C0002'," + std::to_string(accepted) + "," + due + "," +
             std::to_string(amount) + ",2,'BCA 1','IDR',1,1,'" + division + "')");
    }
    static double number(QLabel *l) { return l->text().remove(u',').toDouble(); }
    static QString chartrows(kit::DataSet *ds)
    {
        QStringList out;
        for (ds->first(); !ds->eof(); ds->next())
            out << ds->fieldByName(Q("period"))->asString() + u':' +
                       QString::number(ds->fieldByName(Q("value"))->asFloat(), 'f', 0);
        return out.join(u' ');
    }
    void press(tfrmanalysiscenterfo *w, const char *button)
    {
        auto *b = w->findChild<QPushButton *>(Q(button));
        ASSERT_NE(b, nullptr) << button;
        ASSERT_TRUE(b->isVisible()) << button;
        activate(b);
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
        QApplication::processEvents();
    }
    // The working date moved through the general menu's dialog, typed.
    void workingdate(const QDate &d)
    {
        bool typed = false;
        onmodal([&](QWidget &modal) {
            auto *date = modal.findChild<kit::DateEdit *>(QStringLiteral("wdate"));
            if (!date)
                return false;
            activate(&modal);
            typedate(&modal, date, d);
            answer = QMessageBox::Ok;
            key(&modal, Qt::Key_Return);
            typed = true;
            return true;
        });
        QAction *entry = main->mainmenu()->find(QStringLiteral("general|changedate"));
        ASSERT_TRUE(entry && entry->isEnabled());
        entry->trigger();
        QApplication::processEvents();
        ASSERT_TRUE(typed);
        ASSERT_EQ(main->workingdate(), d);
    }
    // The seven ratios as the tab shows them against those worked by hand,
    // to the places the display format shows (one).
    static void ratios(tfrmanalysiscenterfo *w, const std::vector<double> &hand)
    {
        ASSERT_EQ(w->ratiovalues.size(), hand.size());
        for (size_t i = 0; i < hand.size(); ++i)
            EXPECT_NEAR(number(w->ratiovalues[i]), hand[i], 0.05 + 1e-9)
                << i << ": " << s(w->ratiovalues[i]->text());
    }
};

// Current assets 1,000,000 (cash 300,000, receivables 200,000, stock
// 500,000), current liabilities the trade payables 400,000; all assets
// 1,800,000 (equipment 1,000,000 less 200,000 written off); debts 800,000
// (payables, salaries 100,000, the long loan 300,000; the 50,000 of tax
// left out); equity 800,000; earnings before interest 900,000 - 600,000 -
// 100,000 = 200,000 over 50,000 of interest. The unapproved 999,000 and
// the 777,000 of the next day count nowhere; the day after, the 777,000
// is cash too.
TEST_F(AnalysisFiguresWalk, TheRatiosAndTheDueScheduleFollowTheWorkingDateAndTheDivision)
{
    start();
    ASSERT_EQ(main->workingdate(), QDate(2026, 6, 10));
    auto *w = openmenu<tfrmanalysiscenterfo>("accounting|analysiscenter");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    type(w->wdivision, Q("WK"));
    key(w, Qt::Key_Tab);
    clicktab(w->ttabwidget1, 0);
    press(w, "btnanalysrefresh");
    ratios(w, {2.5, 0.75, 1.25, 1, 0.4444, 0.375, 4});
    // the description reads the ratio in the company's currency
    const std::string currency = value("select defcurrency from company");
    EXPECT_TRUE(w->ratiodescs[0]->text().contains(QString::fromStdString("1 " + currency)))
        << s(w->ratiodescs[0]->text());
    EXPECT_TRUE(w->ratiodescs[0]->text().contains(QString::fromStdString(" " + currency)))
        << s(w->ratiodescs[0]->text());
    shot("walk-analysisfigures-ratios");

    // the receivables of WK around 10 June, periods of 7 days, 3 each side
    clicktab(w->ttabwidget1, 2);
    tscheduletab &r = w->schedule(reports::tanalysisside::receivable);
    kit::DataSet *chart = w->module->chart(reports::tanalysisside::receivable);
    ASSERT_TRUE(w->computed(2));
    EXPECT_EQ(s(r.sumcount->text()), "7");
    EXPECT_EQ(number(r.sum), 127000);
    // due 7 June: 0; 31 May: -7; 20 and 15 May: -21; 3 May: before;
    // 25 June: 14; 8 July: after
    EXPECT_EQ(s(chartrows(chart)), "Earlier:16000 -21:12000 -14:0 -7:2000 0:1000 7:0 14:32000 21:0 Later:64000");
    // the list: the seven invoices, the earliest due first, under their titles
    ASSERT_EQ(r.grid->model()->rowCount(), 7);
    for (const auto &[column, title] : {std::pair{0, "str_transid"}, std::pair{2, "str_customername"},
                                        std::pair{3, "str_balance"}})
        EXPECT_EQ(r.grid->model()->headerData(column, Qt::Horizontal).toString(), getstr(Q(title))) << title;
    QStringList earliest;
    for (int c = 0; c < 4; ++c)
        earliest << r.grid->model()->index(0, c).data().toString();
    EXPECT_EQ(s(earliest.join(u'/')), "W/SI-5/C0002/Toko Makmur/16,000.0") << s(gridrows(r.grid));
    // scaled by a thousand, typed
    type(r.scale, Q("1000"));
    key(w, Qt::Key_Tab);
    press(w, "btnreceivablerefresh");
    EXPECT_EQ(s(chartrows(chart)), "Earlier:16 -21:12 -14:0 -7:2 0:1 7:0 14:32 21:0 Later:64");
    EXPECT_EQ(number(r.sum), 127000) << "the total stays unscaled";
    shot("walk-analysisfigures-receivables");

    // the working date a week on, the window left open: the periods move
    workingdate(QDate(2026, 6, 17));
    type(r.scale, Q("1"));
    key(w, Qt::Key_Tab);
    press(w, "btnreceivablerefresh");
    // 7 June is now 10 days before (-7), 31 May 17 (-14), 20 and 15 May
    // before the three periods, 25 June 8 days on (7), 8 July 21 (21)
    EXPECT_EQ(s(chartrows(chart)), "Earlier:28000 -21:0 -14:2000 -7:1000 0:0 7:32000 14:0 21:64000 Later:0");
    // and the 777,000 of 11 June is cash now: 1,077,000 over 400,000
    clicktab(w->ttabwidget1, 0);
    press(w, "btnanalysrefresh");
    ratios(w, {4.4425, 2.6925, 3.1925, 1, 0.3104, 0.375, 4});

    // equity below zero: the two ratios over equity are 0
    exec("insert into journaltrans (jtid,jtdate,memo,accountid,debit,credit,division,reftransaction,approved,"
         "usercreate,useredit) values ('W/JE-99','2026-06-01 09:00:00','','31.001',1000000,0,'WK','',1,'" +
         s(user) + "','')");
    press(w, "btnanalysrefresh");
    ratios(w, {4.4425, 2.6925, 3.1925, 0, 0.3104, 0, 4});
}

// June's sales of WK ranked by quantity: rice sold once in the invoices
// (1 at 64,000); sugar 5 at 10,000 less 1,000 of discount on a cost of
// 30,000, then 2 brought back at 10,000 (its 500 of discount and 12,000 of
// cost taken back) at 23:59:30 of the month's last day: 3, gross 30,000,
// discount 500, net 29,500, profit 11,500. A sale in dollars and one of
// 1 July count nowhere. The cheques received by WK around 10 June; the
// period box refuses what is no period.
TEST_F(AnalysisFiguresWalk, TheRankingVisitsAndChequesAddUpAsWorkedByHand)
{
    sale("W/SI-20", "2026-06-12 10:00:00", "C0002", "WK", "IDR", "P0002", 5, 0, 10000, 1000, 30000);
    sale("W/SI-21", "2026-06-30 23:59:30", "C0003", "WK", "IDR", "P0002", 0, 2, 10000, 500, 12000);
    sale("W/SI-22", "2026-06-15 10:00:00", "C0003", "HO", "IDR", "P0001", 1, 0, 70000, 0, 60000);
    sale("W/SI-23", "2026-06-20 10:00:00", "C0002", "WK", "USD", "P0003", 9, 0, 10, 0, 5);
    sale("W/SI-24", "2026-07-01 00:00:00", "C0002", "WK", "IDR", "P0003", 9, 0, 3300, 0, 2500);
    exec("update customer set registerdate='2026-06-05' where id='C0003'");
    giro("W/SP-1", "'2026-06-10'", 1000, 0, "WK");                  // the working date: 0
    giro("W/SP-2", "'2026-06-03'", 2000, 0, "WK");                  // 7 days before: -7
    giro("W/SP-3", "'2026-06-16'", 4000, 0, "WK");                  // 6 days on: 0
    giro("W/SP-4", "curdate()+interval 30 day", 8000, 0, "WK");     // the horizon's last day: later
    giro("W/SP-5", "curdate()+interval 31 day", 16000, 0, "WK");    // past the horizon
    giro("W/SP-6", "'2026-06-10'", 32000, 1, "WK");                 // cashed
    giro("W/SP-7", "'2026-06-10'", 64000, 0, "HO");                 // another shop's
    exec("insert into suppliergiro (transid,transidref,transdate,supplierid,accepted,duedate,giroout,paymenttype,"
         "paymentref,currtrans,ratedefault,rateused,division) values ('W/PP-1','W/PI-1','2026-06-01','V0002',0,"
         "'2026-06-12',360000,2,'MANDIRI 1','IDR',1,1,'WK')");
    start();
    auto *w = openmenu<tfrmanalysiscenterfo>("accounting|analysiscenter");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    type(w->wdivision, Q("WK"));
    key(w, Qt::Key_Tab);

    clicktab(w->ttabwidget1, 5);
    kit::DataSet *rank = w->module->sqlproductrank;
    QStringList rows;
    for (rank->first(); !rank->eof(); rank->next()) {
        QStringList r{rank->fieldByName(Q("groupid"))->asString()};
        for (const char *f : {"sumqty", "sumgross", "sumdisc", "sumnet", "sumprofit"})
            r << QString::number(rank->fieldByName(Q(f))->asFloat(), 'f', 0);
        rows << r.join(u'/');
    }
    EXPECT_EQ(s(rows.join(u' ')), "P0002/3/30000/500/29500/11500 P0001/1/64000/0/64000/64000");
    shot("walk-analysisfigures-ranking");

    // visits of June, every shop: C0002 three times (the invoice of 8 June,
    // 12 and 20 June), C0003 twice (15 and 30 June); active in WK both;
    // the one registered in June new
    clicktab(w->ttabwidget1, 7);
    kit::DataSet *visits = w->module->sqlcustomerbuy;
    QStringList ranges;
    for (visits->first(); !visits->eof(); visits->next())
        ranges << visits->fieldByName(Q("range"))->asString() + u':' +
                      visits->fieldByName(Q("numberofcustomers"))->asString();
    EXPECT_EQ(s(ranges.join(u' ')), "0-2:1 3-5:1");
    EXPECT_EQ(s(w->wsumcust->text()), "2");
    EXPECT_EQ(s(w->wnewcust->text()), "1");
    EXPECT_EQ(s(w->wactivecust->text()), "2");
    const int customers = std::stoi(value("select count(*) from customer"));
    EXPECT_EQ(w->winactivecust->text().toInt(), customers - 2);

    // the one cheque WK wrote, listed on its tab
    clicktab(w->ttabwidget1, 3);
    tscheduletab &out = w->schedule(reports::tanalysisside::chequeout);
    EXPECT_EQ(s(out.sumcount->text()), "1");
    ASSERT_EQ(out.grid->model()->rowCount(), 1);
    EXPECT_EQ(out.grid->model()->headerData(2, Qt::Horizontal).toString(), getstr(Q("str_suppliername")));
    QStringList written;
    for (int c = 1; c < 4; ++c)
        written << out.grid->model()->index(0, c).data().toString();
    EXPECT_EQ(s(written.join(u'/')), "V0002/" + value("select name from supplier where id='V0002'") + "/360,000.0")
        << s(gridrows(out.grid));

    clicktab(w->ttabwidget1, 4);
    tscheduletab &g = w->schedule(reports::tanalysisside::chequein);
    kit::DataSet *chart = w->module->chart(reports::tanalysisside::chequein);
    EXPECT_EQ(s(g.sumcount->text()), "4");
    EXPECT_EQ(number(g.sum), 15000);
    const std::string worked = "Earlier:0 -21:0 -14:0 -7:2000 0:5000 7:0 14:0 21:0 Later:8000";
    EXPECT_EQ(s(chartrows(chart)), worked);
    // the list: the four cheques, the earliest due first, under their titles
    ASSERT_EQ(g.grid->model()->rowCount(), 4);
    EXPECT_EQ(g.grid->model()->headerData(1, Qt::Horizontal).toString(), getstr(Q("str_id")));
    EXPECT_EQ(g.grid->model()->headerData(2, Qt::Horizontal).toString(), getstr(Q("str_customername")));
    QStringList first;
    for (int c = 1; c < 4; ++c)
        first << g.grid->model()->index(0, c).data().toString();
    EXPECT_EQ(s(first.join(u'/')), "C0002/Toko Makmur/2,000.0") << s(gridrows(g.grid));
    // no period of a minus, of 0 or of letters: told, the chart kept
    for (const char *typed : {"-7", "0", "ab"}) {
        SCOPED_TRACE(typed);
        messages.clear();
        type(g.period, Q(typed));
        key(w, Qt::Key_Tab);
        press(w, "btnpdchequeinrefresh");
        EXPECT_EQ(s(messages.join(u'\n')), "The period length must be at least 1 day.");
        EXPECT_EQ(s(chartrows(chart)), worked);
    }
    // seven days again, and the list cut to the two earliest due
    type(g.period, Q("7"));
    key(w, Qt::Key_Tab);
    type(g.count, Q("2"));
    key(w, Qt::Key_Tab);
    messages.clear();
    press(w, "btnpdchequeinrefresh");
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(g.sumcount->text()), "2");
    EXPECT_EQ(s(chartrows(chart)), "Earlier:0 -21:0 -14:0 -7:2000 0:1000 7:0 14:0 21:0 Later:0");
}

// The receivables chart of WK as the person sees it (16,000, 12,000, 0,
// 2,000, 1,000, 0, 32,000, 0 and 64,000 in its nine periods): a click on
// it turns bars into lines, lines into a pie, the pie into bars again (a
// right click changes nothing); its type box sets the kind as well. The pie gives the six periods that hold
// an amount the first six slice colours in turn (the empty periods take
// none), and no seventh. The type box follows each click, so that it
// always names the kind shown.
TEST_F(AnalysisFiguresWalk, TheReceivablesChartTurnsBarsLinesAndPieAtEachClick)
{
    start();
    auto *w = openmenu<tfrmanalysiscenterfo>("accounting|analysiscenter");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    type(w->wdivision, Q("WK"));
    key(w, Qt::Key_Tab);
    clicktab(w->ttabwidget1, 2);
    ASSERT_TRUE(w->computed(2));
    tscheduletab &r = w->schedule(reports::tanalysisside::receivable);
    ASSERT_EQ(s(chartrows(w->module->chart(reports::tanalysisside::receivable))),
              "Earlier:16000 -21:12000 -14:0 -7:2000 0:1000 7:0 14:32000 21:0 Later:64000");
    kelvo::TKelvoChart *chart = r.chart.chart;
    ASSERT_TRUE(chart && chart->isVisible());
    // the colours a picture of the chart holds
    auto colours = [chart](const char *name) {
        const QImage img = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ztest::screenshot(chart, QString::fromLatin1(name));
        std::set<QRgb> out;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                out.insert(img.pixel(x, y) & 0xffffff);
        return out;
    };
    const QRgb slices[] = {qRgb(255, 182, 148), qRgb(204, 214, 229), qRgb(82, 211, 165), qRgb(255, 155, 106),
                           qRgb(108, 150, 202), qRgb(255, 195, 57),  qRgb(111, 160, 222), qRgb(255, 100, 90)};
    auto holds = [](const std::set<QRgb> &c, QRgb rgb) { return c.count(rgb & 0xffffff) > 0; };
    auto click = [&] {
        QTest::mouseClick(chart, Qt::LeftButton, {}, chart->rect().center());
        QApplication::processEvents();
    };
    EXPECT_EQ(chart->Chart()->ChartType, kelvo::ctBar);
    const std::set<QRgb> bars = colours("walk-chart-bars");
    click();
    EXPECT_EQ(chart->Chart()->ChartType, kelvo::ctLine);
    EXPECT_EQ(r.chart.type->currentText(), Q("Line")) << "the type box tells the kind the click turned to";
    const std::set<QRgb> line = colours("walk-chart-line");
    click();
    EXPECT_EQ(chart->Chart()->ChartType, kelvo::ctPie);
    EXPECT_EQ(r.chart.type->currentText(), Q("Pie"));
    const std::set<QRgb> pie = colours("walk-chart-pie");
    // the three pictures differ, the pie's in its slice colours
    EXPECT_NE(bars, line);
    EXPECT_NE(line, pie);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(holds(pie, slices[i])) << "slice colour " << i;
    EXPECT_FALSE(holds(pie, slices[6])) << "a seventh slice colour: an empty period took one";
    EXPECT_FALSE(holds(pie, slices[7]));
    click();
    EXPECT_EQ(chart->Chart()->ChartType, kelvo::ctBar);
    EXPECT_EQ(r.chart.type->currentText(), Q("Bar"));
    EXPECT_EQ(colours("walk-chart-bars-again"), bars);
    // Line, then the same kind again by a click: the box and the chart agree
    activate(r.chart.type);
    r.chart.type->setFocus();
    pickrow(r.chart.type, 1);
    EXPECT_EQ(chart->Chart()->ChartType, kelvo::ctLine);
    click();
    EXPECT_EQ(r.chart.type->currentText(), Q("Pie"));
    click();
    EXPECT_EQ(r.chart.type->currentText(), Q("Bar"));
    EXPECT_EQ(chart->Chart()->ChartType, kelvo::ctBar);
    // the type box: Pie chosen by the keys
    activate(r.chart.type);
    r.chart.type->setFocus();
    pickrow(r.chart.type, 2);
    EXPECT_EQ(r.chart.type->currentText(), Q("Pie"));
    EXPECT_EQ(chart->Chart()->ChartType, kelvo::ctPie);
    EXPECT_EQ(colours("walk-chart-pie-chosen"), pie);
    // a right click changes nothing
    QTest::mouseClick(chart, Qt::RightButton, {}, chart->rect().center());
    QApplication::processEvents();
    EXPECT_EQ(chart->Chart()->ChartType, kelvo::ctPie);
}

} // namespace
