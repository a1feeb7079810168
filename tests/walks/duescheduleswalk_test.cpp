// The analysis centre's four schedule tabs walked by a clerk of their own
// (made as the users window saves one, logged in through the program's
// login): the open cheques given to suppliers and received from customers,
// and the open purchase and sales invoices, each due up to a number of days
// ahead of today and spread over periods around the working date, which
// lies two weeks before today. Every count, sum and period is worked out
// by hand from the rows the fixture puts in; the options are typed into
// their boxes, the refresh and print buttons pressed.
#include "app/langtexts.h"
#include "kit/db/dataset.h"
#include "kit/db/field.h"
#include "kit/widgets/dbgrid.h"
#include "reporting/engine/kelvochart.h"
#include "reports/finance/dmanalysis.h"
#include "reports/finance/frmanalysiscenter.h"
#include "tests/support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <array>

#include <unistd.h>

namespace {

using reports::tanalysisside;

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

// What a schedule tab is called by on the window.
struct tsideinfo {
    tanalysisside side;
    int page;
    const char *name; // of its boxes and buttons
    const char *ykey; // its Y axis caption
};
const tsideinfo sideinfos[] = {
    {tanalysisside::payable, 1, "payable", "str_payable"},
    {tanalysisside::receivable, 2, "receivable", "str_receivable"},
    {tanalysisside::chequeout, 3, "pdchequeout", "str_pdchequeout"},
    {tanalysisside::chequein, 4, "pdchequein", "str_pdchequein"},
};
const tsideinfo &info(tanalysisside side)
{
    for (const tsideinfo &i : sideinfos)
        if (i.side == side)
            return i;
    return sideinfos[0];
}

class DueSchedulesWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        // the working date two weeks before today
        exec("update company set currentdate=curdate()-interval 14 day");
        exec("insert into division (id,description,parent,isgroup,exchangerateacc) values "
             "('WK','Workshop','',0,'42.004'),('W2','Warehouse two','',0,'42.004')");
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    std::string said() { return s(messages.join(u'\n')); }
    // The program started, then the clerk saved by the user logged in and
    // logged in himself: he may open the analysis centre and see WK and W2
    // (not HO), has `division` as his own, and may print.
    void asclerk(const QString &division = QString())
    {
        start();
        if (HasFatalFailure())
            return;
        clerk = Q("dsw") + QString::number(::getpid());
        const QString yes = Q("True");
        ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw,
                               {{Q("105001"), yes}, {Q("003001"), Q("WK;W2")}, {Q("003002"), division},
                                {Q("003003"), Q("False")}, {Q("021001"), yes}, {Q("021002"), yes},
                                {Q("021003"), yes}, {Q("021004"), yes}});
        ASSERT_TRUE(relogin(clerk, clerkpw)) << said();
        ASSERT_EQ(main->workingdate(), QDate::currentDate().addDays(-14));
    }
    // An open giro (or, `accepted` 1, an executed one) of the side's table,
    // due `days` days from the working date.
    void giro(tanalysisside side, const char *id, int days, double amount, const char *division,
              const char *party, int accepted = 0, const char *currency = "IDR", double ratedefault = 1,
              double rateused = 1)
    {
        const bool out = side == tanalysisside::chequeout;
        exec(std::string("insert into ") + (out ? "suppliergiro" : "customergiro") + " (transid,transidref," +
             "transdate,accepted,duedate,paymenttype,paymentref,currtrans,ratedefault,rateused,division," +
             (out ? "supplierid,giroout" : "customerid,giroin") + ") values ('" + id +
             "','INV-1',curdate()-interval 40 day," + std::to_string(accepted) + ",curdate()-interval 14 day+" +
             "interval " + std::to_string(days) + " day,2,'BANK 1','" + currency + "'," +
             std::to_string(ratedefault) + "," + std::to_string(rateused) + ",'" + division + "','" + party +
             "'," + std::to_string(amount) + ")");
    }
    // The sixteen giros of each side (worked through below).
    void cheques()
    {
        for (tanalysisside side : {tanalysisside::chequeout, tanalysisside::chequein}) {
            const bool out = side == tanalysisside::chequeout;
            const char *party = out ? "V0002" : "C0002", *other = out ? "V0001" : "C0003";
            struct G {
                const char *id;
                int days;
                double amount;
                const char *division;
                int accepted;
            } const giros[] = {
                {"G01", -6, 1, "WK", 0},      {"G02", -7, 2, "WK", 0},     {"G03", -27, 4, "WK", 0},
                {"G04", -28, 8, "WK", 0},     {"G05", 21, 16, "WK", 0},    {"G06", 27, 32, "WK", 0},
                {"G07", 28, 64, "WK", 0},     {"G08", 44, 128, "WK", 0},   {"G10", 0, 512, "WK", 1},
                {"G11", 0, 1024, "HO", 0},    {"G12", 3, 2048, "W2", 0},   {"G13", -400, 4096, "WK", 0},
                {"G16", 6, 16384, "WK", 0},
            };
            for (const G &g : giros)
                giro(side, g.id, g.days, g.amount, g.division, party, g.accepted);
            giro(side, "G09", 45, 256, "WK", other);
            giro(side, "G14", 8, 10, "WK", party, 0, "USD", 15500, 1);
            giro(side, "G15", 13, 8192, "WK", "X9999");
        }
    }
    // An invoice of the side (receivable: a sale, payable: a purchase) of
    // one line of `amount`, on thirty days, due `days` days from the
    // working date.
    void invoice(tanalysisside side, const char *id, int days, double amount, const char *division,
                 const char *party, int kind = 0, int paid = 0, const char *currency = "IDR", double ratedefault = 1,
                 double rateused = 1)
    {
        const bool sales = side == tanalysisside::receivable;
        const std::string q = std::string("'") + id + "'", p = std::string("'") + party + "'";
        const std::string when = "curdate()-interval 44 day+interval " + std::to_string(days) + " day";
        const std::string a = std::to_string(amount);
        const std::string common = "," + std::to_string(kind) + ",30,'" + currency + "'," +
                                   std::to_string(ratedefault) + "," + std::to_string(rateused) + ",'" + division +
                                   "'," + std::to_string(paid) + ",1)";
        if (sales) {
            exec("insert into sales (salesid,salesidref,salesdate,salestime,customerid,billto,kind,duedays,currtrans,"
                 "ratedefault,rateused,division,paidinfull,accepted) values (" + q + "," + q + "," + when +
                 ",'10:00:00'," + p + "," + p + common);
            exec("insert into salesdetail (transdate,salesid,salesidref,productid,salesqty,returnqty,unit,price,"
                 "grossamount,taxid,salestax,returntax,valuedisc,netamount,cogs,departement) values (" + when +
                 "," + q + "," + q + ",'P0001',1,0,'PCS'," + a + "," + a + ",0,0,0,0," + a + ",0,'WH')");
        } else {
            exec("insert into purchase (purchaseid,purchaseidref,purchasedate,purchasetime,supplierid,kind,duedays,"
                 "currtrans,ratedefault,rateused,division,paidinfull,accepted) values (" + q + "," + q + "," +
                 when + ",'09:00:00'," + p + common);
            exec("insert into purchasedetail (transdate,purchaseid,purchaseidref,productid,purchaseqty,returnqty,"
                 "unit,price,grossamount,taxid,purchasetax,returntax,valuedisc,netamount,departement) values (" +
                 when + "," + q + "," + q + ",'P0001',1,0,'PCS'," + a + "," + a + ",0,0,0,0," + a + ",'WH')");
        }
    }
    // A payment of `amount` against the invoice, accepted yesterday.
    void paid(tanalysisside side, const char *id, double amount)
    {
        const bool sales = side == tanalysisside::receivable;
        exec(std::string("insert into ") + (sales ? "salespayments (salesid,salesidref" : "purchasepayments "
                                                                                        "(purchaseid,purchaseidref") +
             ",transdate,debit,accepted,paymenttype,currtrans,ratedefault,rateused) values ('P-" + id + "','" + id +
             "',curdate()-interval 1 day,'" + std::to_string(amount) + "',1,0,'IDR',1,1)");
    }
    tfrmanalysiscenterfo *openwindow()
    {
        auto *w = openmenu<tfrmanalysiscenterfo>("accounting|analysiscenter");
        EXPECT_NE(w, nullptr) << said();
        return w;
    }
    // The side's tab clicked (its first visit computes it).
    static tscheduletab &showside(tfrmanalysiscenterfo *w, tanalysisside side)
    {
        clicktab(w->ttabwidget1, info(side).page);
        return w->schedule(side);
    }
    void press(tfrmanalysiscenterfo *w, const QString &button)
    {
        auto *b = w->findChild<QPushButton *>(button);
        ASSERT_NE(b, nullptr) << s(button);
        ASSERT_TRUE(b->isVisible()) << s(button);
        activate(b);
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
        QApplication::processEvents();
    }
    void refresh(tfrmanalysiscenterfo *w, tanalysisside side)
    {
        press(w, QStringLiteral("btn") + Q(info(side).name) + QStringLiteral("refresh"));
    }
    // The tab printed to a PDF file by its print button, read back.
    QString printed(tfrmanalysiscenterfo *w, tanalysisside side)
    {
        auto *print = w->findChild<QPushButton *>(QStringLiteral("btn") + Q(info(side).name) + QStringLiteral("print"));
        EXPECT_NE(print, nullptr);
        return print ? printtopdf(print, QStringLiteral("walk-dueschedules-") + Q(info(side).name)) : QString();
    }
    // A check box turned by Space.
    static void tick(QCheckBox *box)
    {
        activate(box);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        QApplication::processEvents();
    }
    // Text typed into a box over what it held, the box left with Tab.
    void typebox(tfrmanalysiscenterfo *w, QWidget *box, const char *text)
    {
        activate(box);
        box->setFocus();
        type(box, Q(text));
        key(w, Qt::Key_Tab);
    }
    // A box emptied by its keys (all selected, Delete), left with Tab.
    void emptybox(tfrmanalysiscenterfo *w, QWidget *box)
    {
        activate(box);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        key(w, Qt::Key_Tab);
    }
    // The six option boxes of a tab typed, then its refresh pressed.
    void options(tfrmanalysiscenterfo *w, tanalysisside side, const std::array<const char *, 6> &typed)
    {
        tscheduletab &t = w->schedule(side);
        QSpinBox *boxes[] = {t.next, t.count, t.period, t.nextper, t.priorper, t.scale};
        for (size_t i = 0; i < typed.size(); ++i)
            typebox(w, boxes[i], typed[i]);
        refresh(w, side);
    }
    // The period rows as "label:value".
    static std::string chartrows(tfrmanalysiscenterfo *w, tanalysisside side)
    {
        kit::DataSet *ds = w->module->chart(side);
        QStringList out;
        for (ds->first(); !ds->eof(); ds->next())
            out << ds->fieldByName(Q("period"))->asString() + u':' +
                       QString::number(ds->fieldByName(Q("value"))->asFloat(), 'g', 10);
        return s(out.join(u' '));
    }
    // One column of the grid as shown, top to bottom.
    static std::string column(kit::DbGrid *grid, int c)
    {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, c).data().toString();
        return s(out.join(u' '));
    }
    static double number(QLabel *l) { return l->text().remove(u',').toDouble(); }
    // A grid's title clicked, as the person sorts by it.
    static void clicktitle(kit::DbGrid *grid, int c)
    {
        QHeaderView *h = grid->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2));
        QApplication::processEvents();
    }
    QString clerk;
    const QString clerkpw = QStringLiteral("Dsw#2026pw");
};

// The sixteen giros of each side, due d days from the working date (two
// weeks before today), in periods of 7 days, three on each side, 30 days
// ahead of today (44 from the working date):
//   G13 d -400 4,096 and G04 d -28 8: earlier (-400 / 7 and -28 / 7 below -3)
//   G03 d -27 4: -21 (n = -3); G02 d -7 2: -7; G01 d -6 1 and G16 d 6
//   16,384: 0 (less than a period either way); G12 d 3 2,048 of W2: 0
//   G14 d 8 10 dollars at 15,500: 155,000 in 7; G15 d 13 8,192 of a party
//   not in the books: 7; G05 d 21 16 and G06 d 27 32: 21; G07 d 28 64 and
//   G08 d 44 (the horizon's day) 128: later
//   not listed: G09 d 45 256 (past the horizon), G10 512 executed, G11
//   1,024 of HO (not the clerk's)
// So 13 giros, 185,975: earlier 4,104, -21 4, -7 2, 0 18,433, 7 163,192,
// 21 48, later 192. Had the horizon been counted from the working date,
// G08 would be out.
TEST_F(DueSchedulesWalk, OpenChequesDueInTheDaysAheadFallIntoPeriodsAroundTheWorkingDate)
{
    cheques();
    asclerk();
    if (HasFatalFailure())
        return;
    auto *w = openwindow();
    ASSERT_NE(w, nullptr);
    const std::string bank = value("select name from paymenttype where id=2");
    const std::string all = "Earlier:4104 -21:4 -14:0 -7:2 0:18433 7:163192 14:0 21:48 Later:192";
    for (tanalysisside side : {tanalysisside::chequeout, tanalysisside::chequein}) {
        const bool out = side == tanalysisside::chequeout;
        SCOPED_TRACE(out ? "cheques out" : "cheques in");
        const std::string name = value(out ? "select name from supplier where id='V0002'"
                                           : "select name from customer where id='C0002'");
        const std::string othername = value(out ? "select name from supplier where id='V0001'"
                                                : "select name from customer where id='C0003'");
        // the division box empty: both of the clerk's divisions
        ASSERT_TRUE(w->wdivision->text().isEmpty());
        tscheduletab &t = showside(w, side);
        ASSERT_TRUE(w->computed(info(side).page));
        EXPECT_EQ(s(t.sumcount->text()), "13");
        EXPECT_EQ(number(t.sum), 185975);
        EXPECT_EQ(chartrows(w, side), all);
        // the list, earliest due first, each amount in its own money
        EXPECT_EQ(column(t.grid, 3),
                  "4,096.0 8.0 4.0 2.0 1.0 2,048.0 16,384.0 10.0 8,192.0 16.0 32.0 64.0 128.0");
        EXPECT_EQ(column(t.grid, 0), s(QStringList(13, QString::fromStdString(bank)).join(u' ')));
        EXPECT_EQ(s(t.grid->model()->index(0, 1).data().toString() + u'/' +
                    t.grid->model()->index(0, 2).data().toString()),
                  (out ? "V0002/" : "C0002/") + name);
        EXPECT_EQ(s(t.grid->model()->index(8, 1).data().toString() + u'/' +
                    t.grid->model()->index(8, 2).data().toString()),
                  "X9999/") << "a party not in the books is listed all the same";
        const char *titles[] = {"str_paymenttype", "str_id", out ? "str_suppliername" : "str_customername",
                                "str_value", "str_date", "str_duedate"};
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(s(t.grid->model()->headerData(c, Qt::Horizontal).toString()), s(getstr(Q(titles[c]))))
                << c;

        // the list cut to the five earliest due; typed, nothing moves before refresh
        typebox(w, t.count, "5");
        EXPECT_EQ(s(t.sumcount->text()), "13");
        refresh(w, side);
        EXPECT_EQ(s(t.sumcount->text()), "5");
        EXPECT_EQ(number(t.sum), 4111);
        EXPECT_EQ(chartrows(w, side), "Earlier:4104 -21:4 -14:0 -7:2 0:1 7:0 14:0 21:0 Later:0");
        // scaled by a thousand: the chart and its caption, not the sum
        options(w, side, {"30", "0", "7", "3", "3", "1000"});
        EXPECT_EQ(chartrows(w, side),
                  "Earlier:4.104 -21:0.004 -14:0 -7:0.002 0:18.433 7:163.192 14:0 21:0.048 Later:0.192");
        EXPECT_EQ(number(t.sum), 185975);
        EXPECT_EQ(s(t.chart.chart->Chart()->Y_AxisCaption),
                  s(getstr(Q(info(side).ykey)) + QStringLiteral(" (") + getstr(Q("str_in")) + QStringLiteral(" 1000)")));
        // seven days before today: the horizon is the working date plus 7
        options(w, side, {"-7", "0", "7", "3", "3", "1"});
        EXPECT_EQ(s(t.chart.chart->Chart()->Y_AxisCaption), s(getstr(Q(info(side).ykey))));
        EXPECT_EQ(s(t.sumcount->text()), "7");
        EXPECT_EQ(number(t.sum), 22543);
        // periods of 10 days, two before and one after
        options(w, side, {"30", "0", "10", "1", "2", "1"});
        EXPECT_EQ(chartrows(w, side), "Earlier:4096 -20:12 -10:0 0:173435 10:8192 Later:240");
        // no period on either side: only the earlier, 0 and later rows
        options(w, side, {"30", "0", "7", "-1", "-1", "1"});
        EXPECT_EQ(chartrows(w, side), "Earlier:4110 0:18433 Later:163432");
        EXPECT_EQ(number(t.sum), 185975);
        // none due within 500 days before today: the single earlier row, 0 and 0
        options(w, side, {"-500", "0", "7", "3", "3", "1"});
        EXPECT_EQ(s(t.sumcount->text()), "0");
        EXPECT_EQ(number(t.sum), 0);
        EXPECT_EQ(chartrows(w, side), "Earlier:0");
        EXPECT_EQ(t.grid->model()->rowCount(), 0);
        options(w, side, {"30", "0", "7", "3", "3", "1"});
        EXPECT_EQ(chartrows(w, side), all);

        // printed: the list as it stands, the giro past the horizon not on it
        const QString printout = printed(w, side);
        EXPECT_TRUE(printout.contains(QString::fromStdString(name))) << s(printout);
        EXPECT_TRUE(printout.contains(QStringLiteral("16,384"))) << s(printout);
        EXPECT_FALSE(printout.contains(QString::fromStdString(othername))) << s(printout);

        // WK alone, typed: W2's giro of 2,048 gone from the 0 row
        typebox(w, w->wdivision, "WK");
        refresh(w, side);
        EXPECT_EQ(s(t.sumcount->text()), "12");
        EXPECT_EQ(number(t.sum), 183927);
        EXPECT_EQ(chartrows(w, side), "Earlier:4104 -21:4 -14:0 -7:2 0:16385 7:163192 14:0 21:48 Later:192");
        // HO typed, not his: dropped from the box, which empty means both of his
        typebox(w, w->wdivision, "HO");
        EXPECT_EQ(s(w->wdivision->text()), "");
        refresh(w, side);
        EXPECT_EQ(s(t.sumcount->text()), "13");
        emptybox(w, w->wdivision);
    }
}

// Each schedule tab names its list, its chart, its chart type and its option boxes. On the
// cheques-out tab every option box takes digits alone: letters and an
// emptied box leave what it held, a minus goes only where a number below 0
// means something (not into the row limit), and no number past 1,000,000
// gets in; a period of less than a day is refused when the tab runs. The
// show boxes and the chart type act at once on this tab's chart alone; the
// options are kept across a close, and the tab runs on its first visit and
// on its refresh only.
TEST_F(DueSchedulesWalk, TheScheduleTabsNameTheirPartsTakeOnlyNumbersAndKeepTheirOptions)
{
    cheques();
    asclerk();
    if (HasFatalFailure())
        return;
    auto *w = openwindow();
    ASSERT_NE(w, nullptr);
    const char *gridkeys[] = {"str_payableduedate", "str_receivableduedate", "str_pdchequeoutduedate",
                              "str_pdchequeinduedate"};
    const char *chartkeys[] = {"str_payableschedule", "str_receivableschedule", "str_pdchequeoutschedule",
                               "str_pdchequeinschedule"};
    for (const tsideinfo &i : sideinfos) {
        SCOPED_TRACE(i.name);
        clicktab(w->ttabwidget1, i.page);
        QStringList shown;
        for (QLabel *l : w->ttabwidget1->currentWidget()->findChildren<QLabel *>())
            if (l->isVisible())
                shown << l->text();
        for (const QString &text :
             {getstr(Q(gridkeys[i.page - 1])), getlabel(Q("lbl_chart")), getlabel(Q("lbl_charttype")), getlabel(Q("lbl_nextduedate")), getlabel(Q("lbl_invoicecount")),
              getlabel(Q("lbl_beforeduedate")), getlabel(Q("lbl_afterduedate")), getlabel(Q("lbl_scalevalue"))})
            EXPECT_TRUE(shown.contains(text)) << s(text) << " among " << s(shown.join(u'|'));
        kelvo::TxoCustomChartWidget *c = w->schedule(i.side).chart.chart->Chart();
        EXPECT_EQ(s(c->ChartCaption), s(getstr(Q(chartkeys[i.page - 1]))));
        EXPECT_EQ(s(c->X_AxisCaption), s(getstr(Q("str_perioddays"))));
    }
    shot("walk-dueschedules-texts");

    const tanalysisside side = tanalysisside::chequeout;
    tscheduletab &t = showside(w, side);
    // each box, each bad input, from its default (30, 0, 7, 3, 3, 1)
    struct tbad {
        QSpinBox *box;
        const char *typed;
        int held; // the box's number after Tab
    } const bad[] = {
        {t.next, "ab", 30},         {t.next, "-5", -5},         {t.next, "99999999", 999999},
        {t.count, "ab", 0},         {t.count, "-5", 5},         {t.count, "99999999", 999999},
        {t.period, "ab", 7},        {t.period, "99999999", 999999},
        {t.nextper, "ab", 3},       {t.nextper, "-5", -5},      {t.nextper, "99999999", 999999},
        {t.priorper, "ab", 3},      {t.priorper, "-5", -5},     {t.priorper, "99999999", 999999},
        {t.scale, "ab", 1},         {t.scale, "-5", -5},        {t.scale, "99999999", 999999},
    };
    const int defaults[] = {30, 0, 7, 3, 3, 1};
    QSpinBox *boxes[] = {t.next, t.count, t.period, t.nextper, t.priorper, t.scale};
    auto reset = [&] {
        for (int i = 0; i < 6; ++i)
            typebox(w, boxes[i], QByteArray::number(defaults[i]).constData());
    };
    for (const tbad &b : bad) {
        SCOPED_TRACE(s(b.box->objectName()) + " " + b.typed);
        typebox(w, b.box, b.typed);
        EXPECT_EQ(b.box->value(), b.held);
        reset();
    }
    for (QSpinBox *b : boxes) {
        SCOPED_TRACE(s(b->objectName()) + " emptied");
        const int before = b->value();
        emptybox(w, b);
        EXPECT_EQ(b->value(), before);
    }
    // the largest days ahead takes G09 too, into the later row: 14 and 186,231
    typebox(w, t.next, "99999999");
    refresh(w, side);
    EXPECT_EQ(s(t.sumcount->text()), "14");
    EXPECT_EQ(number(t.sum), 186231);
    EXPECT_EQ(chartrows(w, side), "Earlier:4104 -21:4 -14:0 -7:2 0:18433 7:163192 14:0 21:48 Later:448");
    reset();
    // a period of a minus, 0 or letters: told, the chart as it was
    refresh(w, side);
    const std::string before = chartrows(w, side);
    for (const char *typed : {"-7", "0"}) {
        SCOPED_TRACE(typed);
        messages.clear();
        typebox(w, t.period, typed);
        refresh(w, side);
        EXPECT_EQ(said(), s(getstr(Q("str_periodlengthtooshort"))));
        EXPECT_EQ(chartrows(w, side), before);
    }
    typebox(w, t.period, "7");

    // the show boxes, one after another by Space: enabled, values, percent flags
    tscheduletab &in = showside(w, tanalysisside::chequein);
    clicktab(w->ttabwidget1, info(side).page);
    kelvo::TxoCustomChartWidget *c = t.chart.chart->Chart();
    struct tshow {
        QCheckBox *box;
        bool othersenabled, showvalue;
        uint percent;
    } const shows[] = {
        {t.chart.value, false, false, 0},
        {t.chart.value, true, true, kelvo::pvShowPercent},
        {t.chart.real, true, true, kelvo::pvShowPercent | kelvo::pvShowPercentOnly},
        {t.chart.percent, true, false, 0},
        {t.chart.real, true, true, 0},
        {t.chart.percent, true, true, kelvo::pvShowPercent},
    };
    for (const tshow &x : shows) {
        SCOPED_TRACE(s(x.box->objectName()));
        tick(x.box);
        EXPECT_EQ(t.chart.real->isEnabled(), x.othersenabled);
        EXPECT_EQ(t.chart.percent->isEnabled(), x.othersenabled);
        EXPECT_EQ(c->ShowValue, x.showvalue);
        EXPECT_EQ(c->ShowPercentValue, x.percent);
        EXPECT_TRUE(in.chart.value->isChecked() && in.chart.real->isChecked() && in.chart.percent->isChecked());
        EXPECT_TRUE(in.chart.chart->Chart()->ShowValue);
    }
    activate(t.chart.type);
    t.chart.type->setFocus();
    pickrow(t.chart.type, 2);
    EXPECT_EQ(c->ChartType, kelvo::ctPie);
    EXPECT_EQ(in.chart.chart->Chart()->ChartType, kelvo::ctBar);

    // options typed, the value box cleared, the window closed by Escape and opened again
    options(w, side, {"45", "4", "5", "2", "1", "10"});
    tick(t.chart.value);
    QPointer<tfrmanalysiscenterfo> open(w);
    messages.clear();
    key(w, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(open.isNull() || !open->isVisible()) << said();
    EXPECT_TRUE(messages.isEmpty()) << "closed without a question: " << said();
    w = openwindow();
    ASSERT_NE(w, nullptr);
    tscheduletab &again = w->schedule(side);
    EXPECT_FALSE(w->computed(info(side).page));
    const int kept[] = {45, 4, 5, 2, 1, 10};
    QSpinBox *keptboxes[] = {again.next, again.count, again.period, again.nextper, again.priorper, again.scale};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(keptboxes[i]->value(), kept[i]) << s(keptboxes[i]->objectName());
    EXPECT_EQ(again.chart.type->currentIndex(), 2);
    EXPECT_FALSE(again.chart.value->isChecked());
    // the first visit runs with them: the four earliest (G13, G04, G03, G02)
    // in periods of 5, one before and two after: -400, -28 and -27 over 5
    // are below -1, earlier 4,108; -7 / 5 = -1, the row -5 2; by ten
    showside(w, side);
    EXPECT_EQ(s(again.sumcount->text()), "4");
    EXPECT_EQ(number(again.sum), 4110);
    EXPECT_EQ(chartrows(w, side), "Earlier:410.8 -5:0.2 0:0 5:0 10:0 Later:0");
    // a giro added meanwhile: not seen by a visit, seen by the refresh; its
    // rate used not above 0, its amount counts as it stands
    giro(side, "G17", -30, 32768, "WK", "V0002", 0, "USD", 15500, 0);
    clicktab(w->ttabwidget1, 4);
    clicktab(w->ttabwidget1, info(side).page);
    EXPECT_EQ(s(again.sumcount->text()), "4");
    refresh(w, side);
    EXPECT_EQ(s(again.sumcount->text()), "4");
    EXPECT_EQ(number(again.sum), 4096 + 32768 + 8 + 4);
}

// The open invoices of each side, due d days from the working date (two
// weeks before today), periods of 7 days, three each side, 30 days ahead
// of today (44 from the working date); C0002 or V0002 unless named:
//   D01 d -28 8: earlier; D11 d -27 4 (C0003 / V0001): -21; D03 d -7 2: -7;
//   D07 d -6 1: 0; D09 d 0 128 of kind 2: 0; D13 d 3, 1,000.00005 less
//   1,000 paid: 0, counted and summed but not listed; D04 d 8 2,048 of W2:
//   7; D05 d 21 16: 21; D02 d 44 32 (C0003 / V0001): later
//   not taken: D06 d 45 64 (past the horizon), D08 of kind 1, D10 paid in
//   full, D12 of HO
// So 9 invoices, 2,239.00005, 8 of them listed: earlier 8, -21 4, -7 2,
// 0 129.00005, 7 2,048, 21 16, later 32.
TEST_F(DueSchedulesWalk, OpenInvoicesDueInTheDaysAheadFallIntoPeriodsAndSortByEachColumn)
{
    for (tanalysisside side : {tanalysisside::receivable, tanalysisside::payable}) {
        const bool sales = side == tanalysisside::receivable;
        const char *party = sales ? "C0002" : "V0002", *other = sales ? "C0003" : "V0001";
        struct I {
            const char *id;
            int days;
            double amount;
            const char *division;
            bool other;
            int kind, paid;
        } const invoices[] = {
            {"D01", -28, 8, "WK", false, 0, 0},   {"D11", -27, 4, "WK", true, 0, 0},
            {"D03", -7, 2, "WK", false, 0, 0},    {"D07", -6, 1, "WK", false, 0, 0},
            {"D09", 0, 128, "WK", false, 2, 0},   {"D13", 3, 1000.00005, "WK", false, 0, 0},
            {"D04", 8, 2048, "W2", false, 0, 0},  {"D05", 21, 16, "WK", false, 0, 0},
            {"D02", 44, 32, "WK", true, 0, 0},    {"D06", 45, 64, "WK", false, 0, 0},
            {"D08", 0, 256, "WK", false, 1, 0},   {"D10", 0, 512, "WK", false, 0, 1},
            {"D12", 0, 1024, "HO", false, 0, 0},
        };
        for (const I &i : invoices)
            invoice(side, i.id, i.days, i.amount, i.division, i.other ? other : party, i.kind, i.paid);
        paid(side, "D13", 1000);
    }
    asclerk();
    if (HasFatalFailure())
        return;
    auto *w = openwindow();
    ASSERT_NE(w, nullptr);
    const std::string all = "Earlier:8 -21:4 -14:0 -7:2 0:129.00005 7:2048 14:0 21:16 Later:32";
    for (tanalysisside side : {tanalysisside::receivable, tanalysisside::payable}) {
        const bool sales = side == tanalysisside::receivable;
        SCOPED_TRACE(sales ? "receivables" : "payables");
        tscheduletab &t = showside(w, side);
        ASSERT_TRUE(w->computed(info(side).page));
        EXPECT_EQ(s(t.sumcount->text()), "9");
        EXPECT_NEAR(number(t.sum), 2239.00005, 0.05) << s(t.sum->text());
        EXPECT_EQ(chartrows(w, side), all);
        EXPECT_EQ(column(t.grid, 0), "D01 D11 D03 D07 D09 D04 D05 D02");
        EXPECT_EQ(column(t.grid, 3), "8.0 4.0 2.0 1.0 128.0 2,048.0 16.0 32.0");
        const char *titles[] = {"str_transid", "str_id", sales ? "str_customername" : "str_suppliername",
                                "str_balance", sales ? "str_salesdate" : "str_purchasedate", "str_duedate"};
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(s(t.grid->model()->headerData(c, Qt::Horizontal).toString()), s(getstr(Q(titles[c]))))
                << c;

        // each title clicked sorts by its column, clicked again the other way
        const std::string main = value(sales ? "select name from customer where id='C0002'"
                                             : "select name from supplier where id='V0002'");
        const std::string second = value(sales ? "select name from customer where id='C0003'"
                                               : "select name from supplier where id='V0001'");
        auto repeat = [](const std::string &text, int n) {
            std::string out;
            for (int i = 0; i < n; ++i)
                out += (out.empty() ? "" : " ") + text;
            return out;
        };
        const std::string ids[] = {sales ? repeat("C0002", 6) + " " + repeat("C0003", 2)
                                         : repeat("V0001", 2) + " " + repeat("V0002", 6),
                                   sales ? repeat("C0003", 2) + " " + repeat("C0002", 6)
                                         : repeat("V0002", 6) + " " + repeat("V0001", 2)};
        const std::string few = repeat(second, 2), many = repeat(main, 6);
        const std::string names[] = {main < second ? many + " " + few : few + " " + many,
                                     main < second ? few + " " + many : many + " " + few};
        struct tsort {
            int title, shown; // the title clicked, the column read
            std::string ascending, descending;
        } const sorts[] = {
            {0, 0, "D01 D02 D03 D04 D05 D07 D09 D11", "D11 D09 D07 D05 D04 D03 D02 D01"},
            {1, 1, ids[0], ids[1]},
            {2, 2, names[0], names[1]},
            {3, 3, "1.0 2.0 4.0 8.0 16.0 32.0 128.0 2,048.0", "2,048.0 128.0 32.0 16.0 8.0 4.0 2.0 1.0"},
            {4, 3, "8.0 4.0 2.0 1.0 128.0 2,048.0 16.0 32.0", "32.0 16.0 2,048.0 128.0 1.0 2.0 4.0 8.0"},
            {5, 3, "8.0 4.0 2.0 1.0 128.0 2,048.0 16.0 32.0", "32.0 16.0 2,048.0 128.0 1.0 2.0 4.0 8.0"},
        };
        for (const tsort &x : sorts) {
            SCOPED_TRACE(x.title);
            clicktitle(t.grid, x.title);
            EXPECT_EQ(column(t.grid, x.shown), x.ascending);
            clicktitle(t.grid, x.title);
            EXPECT_EQ(column(t.grid, x.shown), x.descending);
        }
        // back in due order for what follows
        clicktitle(t.grid, 5);

        // the three earliest due; then six, the last of them the one not listed
        options(w, side, {"30", "3", "7", "3", "3", "1"});
        EXPECT_EQ(s(t.sumcount->text()), "3");
        EXPECT_EQ(number(t.sum), 14);
        EXPECT_EQ(chartrows(w, side), "Earlier:8 -21:4 -14:0 -7:2 0:0 7:0 14:0 21:0 Later:0");
        options(w, side, {"30", "6", "7", "3", "3", "1"});
        EXPECT_EQ(s(t.sumcount->text()), "6");
        EXPECT_EQ(column(t.grid, 0), "D01 D11 D03 D07 D09");
        // fourteen days before today, the working date itself: up to D09
        options(w, side, {"-14", "0", "7", "3", "3", "1"});
        EXPECT_EQ(s(t.sumcount->text()), "5");
        EXPECT_EQ(number(t.sum), 143);
        // none due so long ago: the single earlier row, 0 and 0
        options(w, side, {"-400", "0", "7", "3", "3", "1"});
        EXPECT_EQ(s(t.sumcount->text()), "0");
        EXPECT_EQ(number(t.sum), 0);
        EXPECT_EQ(chartrows(w, side), "Earlier:0");
        EXPECT_EQ(t.grid->model()->rowCount(), 0);
        // scaled by a hundred
        options(w, side, {"30", "0", "7", "3", "3", "100"});
        EXPECT_EQ(chartrows(w, side),
                  "Earlier:0.08 -21:0.04 -14:0 -7:0.02 0:1.2900005 7:20.48 14:0 21:0.16 Later:0.32");
        EXPECT_EQ(s(t.chart.chart->Chart()->Y_AxisCaption),
                  s(getstr(Q(info(side).ykey)) + QStringLiteral(" (") + getstr(Q("str_in")) + QStringLiteral(" 100)")));
        EXPECT_NEAR(number(t.sum), 2239.00005, 0.05);

        // printed: the invoices listed, not the one past the horizon nor the one not listed
        const QString printout = printed(w, side);
        for (const char *id : {"D01", "D11", "D04", "D02"})
            EXPECT_TRUE(printout.contains(Q(id))) << id << "\n" << s(printout);
        for (const char *id : {"D06", "D13", "D12"})
            EXPECT_FALSE(printout.contains(Q(id))) << id << "\n" << s(printout);

        // WK alone: D04 of W2 out
        typebox(w, w->wdivision, "WK");
        refresh(w, side);
        EXPECT_EQ(s(t.sumcount->text()), "8");
        EXPECT_NEAR(number(t.sum), 191.00005, 0.05);
        emptybox(w, w->wdivision);
        options(w, side, {"30", "0", "7", "3", "3", "1"});
        // 100 in a money worth half the company's, due on day 10: 50 more in
        // the total and the row 7, listed as the 100 it is in its own money
        invoice(side, "D14", 10, 100, "WK", sales ? "C0002" : "V0002", 0, 0, "USD", 0.5, 1);
        refresh(w, side);
        EXPECT_EQ(s(t.sumcount->text()), "10");
        EXPECT_NEAR(number(t.sum), 2289.00005, 0.05);
        EXPECT_EQ(chartrows(w, side), "Earlier:8 -21:4 -14:0 -7:2 0:129.00005 7:2098 14:0 21:16 Later:32");
        EXPECT_EQ(column(t.grid, 0), "D01 D11 D03 D07 D09 D04 D14 D05 D02");
        EXPECT_EQ(column(t.grid, 3), "8.0 4.0 2.0 1.0 128.0 2,048.0 100.0 16.0 32.0");
    }
}

} // namespace
