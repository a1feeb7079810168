// The sales reports, through the program as a shop reads them: a few
// invoices, an invoice of consignment goods sold, a return, one invoice
// out of the range and a line without a departement, each figure worked by
// hand; every report window opened from the sales reports menu, its
// filters typed and picked with the keys, the report printed to a PDF file
// and read back, its rows and totals compared with the sums worked here.
#include "app/langtexts.h"
#include "app/main.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "reports/purchaseinventory/stockreportframe.h"
#include "reports/reportframe.h"
#include "reports/sales/repbrandperformance.h"
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QTimeEdit>
#include <functional>

#include <unistd.h>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class SalesReportWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        const std::string u = "'" + s(user) + "'";
        // header: id, kind, date, time, customer, salesman, shipment, term of payment
        struct Header {
            const char *id;
            int kind;
            const char *date, *time, *customer, *salesman;
            int shipment, salestype;
        } const headers[] = {
            {"I/SI-W00001", 0, "2026-03-10", "10:00:00", "C0002", "S001", 1, 2},
            {"I/SI-W00002", 3, "2026-03-11", "09:00:00", "C0003", "S002", 0, 0},
            {"I/SI-W00003", 0, "2026-03-12", "15:00:00", "C0002", "S001", 1, 2}, // its line has no departement
            {"I/SI-W00004", 0, "2026-03-16", "08:00:00", "C0002", "S001", 1, 2}, // after the range
            {"I/SR-W00001", 1, "2026-03-12", "11:00:00", "C0002", "S001", 1, 2}, // a return
        };
        for (const Header &h : headers) {
            const std::string id = std::string("'") + h.id + "'";
            exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,customerid,billto,salesmanid,"
                 "shipment,salestype,currtrans,ratedefault,rateused,division,accepted,usercreate) values (" + id +
                 "," + (h.kind == 1 ? std::string("'I/SI-W00001'") : id) + ",'" + h.date + "','" + h.time + "'," +
                 std::to_string(h.kind) + ",'" + h.customer + "','" + h.customer + "','" + h.salesman + "'," +
                 std::to_string(h.shipment) + "," + std::to_string(h.salestype) + ",'IDR',1,1,'HO',1," + u + ")");
        }
        // lines: the document and its moment, product, unit, quantity
        // (returned for the return), price, gross, discount, tax, cost,
        // departement, service doer
        struct Line {
            const char *id, *date, *product, *unit;
            double qty, price, gross, disc, tax, cogs;
            const char *dept, *doer;
        } const lines[] = {
            {"I/SI-W00001", "2026-03-10 10:00:00", "P0001", "PCS", 3, 10000, 30000, 3000, 2700, 18000, "WH", "T001"},
            {"I/SI-W00001", "2026-03-10 10:00:00", "P0003", "BOX", 2, 5000, 10000, 0, 1000, 6000, "WH", ""},
            {"I/SI-W00002", "2026-03-11 09:00:00", "P0001", "PCS", 1, 10000, 10000, 0, 1000, 6000, "WH", ""},
            {"I/SI-W00003", "2026-03-12 15:00:00", "P0002", "PCS", 1, 36500, 36500, 0, 3650, 30000, "", ""},
            {"I/SI-W00004", "2026-03-16 08:00:00", "P0001", "PCS", 5, 10000, 50000, 0, 5000, 30000, "WH", ""},
            {"I/SR-W00001", "2026-03-12 11:00:00", "P0001", "PCS", 1, 10000, 10000, 1000, 900, 6000, "WH", "T001"},
        };
        for (const Line &l : lines) {
            const bool ret = std::string(l.id).find("/SR-") != std::string::npos;
            const std::string q = std::to_string(l.qty), t = std::to_string(l.tax);
            exec(std::string("insert into salesdetail (transdate,salesid,salesidref,productid,unit,salesqty,returnqty,"
                             "price,grossamount,percentdisc,valuedisc,netamount,salestax,returntax,cogs,departement,"
                             "servicedoerid) values ('" + std::string(l.date) + "','") + l.id + "','" + l.id + "','" + l.product +
                 "','" + l.unit + "'," + (ret ? "0," + q : q + ",0") + "," + std::to_string(l.price) + "," +
                 std::to_string(l.gross) + ",''," + std::to_string(l.disc) + "," +
                 std::to_string(l.gross - l.disc) + "," + (ret ? "0," + t : t + ",0") + "," +
                 std::to_string(l.cogs) + ",'" + l.dept + "','" + l.doer + "')");
        }
        // an extra tax of 500 on the first invoice's rice, 100 on the return's
        exec("insert into salesextratax (salesid,salesidref,productid,unit,salestax,returntax) values "
             "('I/SI-W00001','I/SI-W00001','P0001','PCS',500,0),('I/SR-W00001','I/SR-W00001','P0001','PCS',0,100)");
        // 20,000 paid on the day, 5,000 after the end of the range
        exec("insert into salespayments (salesid,salesidref,transdate,debit,credit,paymenttype,currtrans,ratedefault,"
             "rateused,usercreate) values ('I/SI-W00001','I/SI-W00001','2026-03-10 10:05:00',20000,0,1,'IDR',1,1," +
             u + "),('I/SI-W00001','I/SI-W00001','2026-03-20 09:00:00',5000,0,1,'IDR',1,1," + u + ")");
        // a down payment of 1,000 taken on it on the 10th (counted in what
        // was paid for it, never in the payments report)
        exec("insert into salespayments (salesid,salesidref,transdate,debit,credit,paymenttype,kind,currtrans,"
             "ratedefault,rateused,usercreate) values ('I/SI-W00001','I/SI-W00001','2026-03-10 10:06:00',1000,0,2,2,"
             "'IDR',1,1," + u + ")");
        // 3,000 more for it on the 12th, by a receivable payment of its own
        exec("insert into salespayments (salesid,salesidref,transdate,debit,credit,paymenttype,kind,currtrans,"
             "ratedefault,rateused,usercreate) values ('I/CP-W00001','I/SI-W00001','2026-03-12 14:00:00',3000,0,1,1,"
             "'IDR',1,1," + u + ")");
    }

    // An open order of two lines (the coffee with 300 of extra tax) with
    // 10,000 paid and a down payment of 4,000, one order taken over, and
    // an open quote.
    void orders()
    {
        const std::string u = "'" + s(user) + "'";
        // an open order of two lines (the coffee with 300 of extra tax), one
        // taken over, and an open quote
        exec("insert into salesorder (salesid,salesidref,salesdate,salestime,kind,customerid,billto,salesmanid,salestype,"
             "currtrans,ratedefault,rateused,division,usercreate) values "
             "('I/SO-W00001','I/SO-W00001','2026-03-11','10:00:00',0,'C0002','C0002','S001',2,'IDR',1,1,'HO'," + u + "),"
             "('I/SO-W00002','I/SO-W00002','2026-03-12','09:00:00',1,'C0003','C0003','S002',0,'IDR',1,1,'HO'," + u + ")");
        exec("insert into salesorderdetail (salesid,salesidref,productid,unit,salesqty,grossamount,valuedisc,salestax,cogs,"
             "departement) values ('I/SO-W00001','I/SO-W00001','P0001','PCS',2,20000,2000,1800,12000,'WH'),"
             "('I/SO-W00001','I/SO-W00001','P0005','PCS',1,32000,0,3200,25000,'WH'),"
             "('I/SO-W00002','I/SO-W00002','P0001','PCS',1,10000,0,1000,6000,'WH')");
        exec("insert into salesorderextratax (salesid,salesidref,productid,unit,salestax) values "
             "('I/SO-W00001','I/SO-W00001','P0005','PCS',300)");
        // 10,000 paid on the order and a down payment of 4,000 by transfer
        exec("insert into salesorderpayments (salesid,salesidref,transdate,debit,credit,paymenttype,kind,currtrans,"
             "ratedefault,rateused,usercreate) values ('I/SO-W00001','I/SO-W00001','2026-03-11 10:10:00',10000,0,1,0,"
             "'IDR',1,1," + u + "),('I/SO-W00001','I/SO-W00001','2026-03-11 10:20:00',4000,0,2,2,'IDR',1,1," + u + ")");
        exec("insert into salesquote (salesid,salesidref,salesdate,salestime,kind,customerid,salesmanid,salestype,currtrans,"
             "ratedefault,rateused,division,usercreate) values ('I/SQ-W00001','I/SQ-W00001','2026-03-12','14:00:00',0,"
             "'C0003','S002',0,'IDR',1,1,'HO'," + u + ")");
        exec("insert into salesquotedetail (salesid,salesidref,productid,unit,salesqty,grossamount,valuedisc,salestax,cogs,"
             "departement) values ('I/SQ-W00001','I/SQ-W00001','P0003','BOX',5,25000,500,2450,15000,'WH')");
    }
    // A report window opened from the main menu.
    treportframefo *openreport(const char *entry, const char *form)
    {
        // an entry of the sales reports, unless its whole path is given
        const QString path = QLatin1String(entry);
        QAction *a = main->mainmenu()->find(path.contains(u'|') ? path : QStringLiteral("sales|reports|") + path);
        EXPECT_NE(a, nullptr) << entry;
        if (!a)
            return nullptr;
        EXPECT_TRUE(a->isVisible() && a->isEnabled()) << entry;
        a->trigger();
        QApplication::processEvents();
        auto *w = main->findChild<treportframefo *>(QLatin1String(form));
        if (w) {
            activate(w);
            w->setFocus();
        }
        return w;
    }
    // The range typed: 10-03-2026 00:00:00 to 15-03-2026 23:59:59 unless said.
    void range(treportframefo *w, QDate from = QDate(2026, 3, 10), QDate to = QDate(2026, 3, 15))
    {
        typedate(w, w->wdate1, from);
        typedate(w, w->wdate2, to);
    }
    // The main query's rows, the named fields of each joined by "/".
    static QStringList rows(treportframefo *w, const QStringList &fields)
    {
        QStringList out;
        kit::SqlQuery *m = w->mainquery();
        if (!m->active())
            return out;
        for (m->first(); !m->eof(); m->next()) {
            QStringList row;
            for (const QString &f : fields)
                row << m->fieldByName(f)->asString();
            out << row.join(u'/');
        }
        return out;
    }
};

// The figures of a report row, worked by hand from the fixture.
struct Figures {
    const char *key; // the row's own key, "/"-joined
    double qty, gross, disc, net, cogs, profit, tax, extratax, total;
};
QString row(const Figures &f)
{
    QStringList out{Q(f.key)};
    for (double v : {f.qty, f.gross, f.disc, f.net, f.cogs, f.profit, f.tax, f.extratax, f.total})
        out << QString::number(v, 'f', 0);
    return out.join(u'/');
}
QStringList rowsof(std::initializer_list<Figures> fs)
{
    QStringList out;
    for (const Figures &f : fs)
        out << row(f);
    return out;
}
// The amounts of the printout's "Total" line.
QStringList totalline(const QString &printed)
{
    for (const QString &line : printed.split(u'\n'))
        if (line.trimmed().startsWith(Q("Total")))
            return line.simplified().split(u' ').mid(1);
    return {};
}

const QStringList linefields{Q("customerid"), Q("salesid"), Q("productid"), Q("salesqty"), Q("grossamount"),
                             Q("valuedisc"),  Q("netvalue"), Q("cogs"),     Q("profitvalue"), Q("salestax"),
                             Q("extratax"),   Q("totalvalue")};

// The three lines of the range: the rice of the first invoice carries its
// 500 of extra tax; net = gross - discount, profit = net - cost, total =
// net + tax + extra tax.
const Figures rice1{"C0002/I/SI-W00001/P0001", 3, 30000, 3000, 27000, 18000, 9000, 2700, 500, 30200};
const Figures noodles1{"C0002/I/SI-W00001/P0003", 2, 10000, 0, 10000, 6000, 4000, 1000, 0, 11000};
const Figures rice2{"C0003/I/SI-W00002/P0001", 1, 10000, 0, 10000, 6000, 4000, 1000, 0, 11000};

TEST_F(SalesReportWalk, SalesPerCustomerGiveEachLineItsFiguresTotalsAndPaymentsAndEachFilterItsRows)
{
    start();
    auto *w = openreport("repsalesproductscustdivtransaction", "repsalesproductscusttransactionfo");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    range(w);
    const QString printed = printtopdf(w->btnprocess, Q("walk-salesreport-customer"));
    // kinds 0 and 3 in the range, lines with a departement only, ordered
    // by customer, document, line
    EXPECT_EQ(rows(w, linefields), rowsof({rice1, noodles1, rice2}));
    // the same from the tables, as the rules read
    EXPECT_EQ(rows(w, linefields).join(u'\n'),
              Q(value("select group_concat(concat_ws('/',a.customerid,a.salesid,b.productid,b.salesqty,"
                      "b.grossamount,b.valuedisc,b.grossamount-b.valuedisc,b.cogs,b.grossamount-b.valuedisc-b.cogs,"
                      "b.salestax,coalesce(x.t,0),b.grossamount-b.valuedisc+b.salestax+coalesce(x.t,0)) order by "
                      "a.customerid,a.division,a.salesid,b.transid separator '\\n') from sales a join salesdetail b "
                      "on b.salesid=a.salesid left join (select salesid,productid,unit,sum(salestax) t from "
                      "salesextratax group by salesid,productid,unit) x on x.salesid=a.salesid and "
                      "x.productid=b.productid and x.unit=b.unit where a.kind in (0,3) and b.departement='WH' and "
                      "concat(date_format(a.salesdate,'%Y/%m/%d'),date_format(a.salestime,'%H%i%s')) between "
                      "'2026/03/10000000' and '2026/03/15235959' and a.currtrans='IDR'").c_str()));
    for (const char *t : {"C0002", "C0003", "30,200.00", "11,000.00", "2,700.00", "500.00"})
        EXPECT_TRUE(printed.contains(Q(t))) << t;
    // the totals: 50,000 gross, 3,000 discount, 47,000 net, 30,000 cost,
    // 17,000 profit, 4,700 tax, 500 extra tax, 52,200 in all
    EXPECT_EQ(totalline(printed), (QStringList{Q("50,000.00"), Q("3,000.00"), Q("47,000.00"), Q("30,000.00"),
                                               Q("17,000.00"), Q("4,700.00"), Q("500.00"), Q("52,200.00")}))
        << s(printed);
    // the first invoice's payments up to the end of the range: 20,000 and
    // the down payment of 1,000 of the 10th and the 3,000 paid for it on
    // the 12th, not the 5,000 of the 20th
    kit::SqlQuery *m = w->mainquery();
    kit::SqlQuery *pay = w->lookup(Q("sqlpayment"));
    ASSERT_NE(pay, nullptr);
    ASSERT_TRUE(m->locate(Q("salesid"), Q("I/SI-W00001")));
    EXPECT_EQ(pay->fieldByName(Q("totalpayment"))->asFloat(), 24000);
    // a range ending on the 20th at 09:00:00 takes the second payment too
    typedate(w, w->wdate2, QDate(2026, 3, 20));
    typedatetime(w, w->wtime2, QDateTime(QDate(2000, 1, 1), QTime(9, 0, 0)));
    printtopdf(w->btnprocess, Q("walk-salesreport-customer-20"));
    ASSERT_TRUE(m->locate(Q("salesid"), Q("I/SI-W00001")));
    EXPECT_EQ(pay->fieldByName(Q("totalpayment"))->asFloat(), 29000);
    // and the invoice of the 16th comes in: 5 rice at 10,000
    EXPECT_TRUE(rows(w, {Q("salesid")}).contains(Q("I/SI-W00004"))) << s(rows(w, {Q("salesid")}).join(u' '));
    typedate(w, w->wdate2, QDate(2026, 3, 15));
    typedatetime(w, w->wtime2, QDateTime(QDate(2000, 1, 1), QTime(23, 59, 59)));

    // Each filter alone, then back to none: the rows its rule admits.
    auto settext = [&](treportfilter f, const char *text) {
        QLineEdit *e = w->listedit(f);
        ASSERT_NE(e, nullptr);
        type(e, Q(text));
        if (!*text)
            QTest::keyClick(e, Qt::Key_Delete);
        key(w, Qt::Key_Tab);
    };
    auto condition = [&](reports::tconditionkind k, int op, const char *v) {
        pickrow(w->operatorlist(k), op);
        if (op) {
            EXPECT_TRUE(w->valueedit(k)->isVisible());
            type(w->valueedit(k), Q(v));
            key(w, Qt::Key_Tab);
        }
    };
    struct Case {
        const char *what;
        std::function<void()> set, unset;
        QStringList want;
    };
    const Case cases[] = {
        {"customer C0002", [&] { settext(treportfilter::customer, "C0002"); },
         [&] { settext(treportfilter::customer, ""); }, rowsof({rice1, noodles1})},
        // the prefix read in any case, the group as it stands
        {"customers of group WHOLESALE", [&] { settext(treportfilter::customer, "group=WHOLESALE"); },
         [&] { settext(treportfilter::customer, ""); }, rowsof({rice1, noodles1})},
        {"salesman S002", [&] { settext(treportfilter::salesman, "S002"); },
         [&] { settext(treportfilter::salesman, ""); }, rowsof({rice2})},
        {"service doer T001", [&] { settext(treportfilter::servicedoer, "T001"); },
         [&] { settext(treportfilter::servicedoer, ""); }, rowsof({rice1})},
        {"product P0001", [&] { settext(treportfilter::product, "P0001"); },
         [&] { settext(treportfilter::product, ""); }, rowsof({rice1, rice2})},
        {"products of group FOOD from V0002", [&] {
             settext(treportfilter::product, "GROUP=FOOD");
             settext(treportfilter::supplier, "V0002");
         },
         [&] {
             settext(treportfilter::product, "");
             settext(treportfilter::supplier, "");
         },
         {}},
        {"supplier V0001", [&] { settext(treportfilter::supplier, "V0001"); },
         [&] { settext(treportfilter::supplier, ""); }, rowsof({rice1, noodles1, rice2})},
        {"division BR", [&] { settext(treportfilter::division, "BR"); },
         [&] { settext(treportfilter::division, ""); }, {}},
        {"division HO", [&] { settext(treportfilter::division, "HO"); },
         [&] { settext(treportfilter::division, ""); }, rowsof({rice1, noodles1, rice2})},
        {"departement BRS", [&] { settext(treportfilter::departement, "BRS"); },
         [&] { settext(treportfilter::departement, ""); }, {}},
        {"created by another user", [&] { settext(treportfilter::usercreate, "nobody"); },
         [&] { settext(treportfilter::usercreate, ""); }, {}},
        {"on credit", [&] { pickrow(w->wtop, 3); }, [&] { pickrow(w->wtop, 0); }, rowsof({rice1, noodles1})},
        {"in cash", [&] { pickrow(w->wtop, 1); }, [&] { pickrow(w->wtop, 0); }, rowsof({rice2})},
        {"cash on delivery", [&] { pickrow(w->wtop, 2); }, [&] { pickrow(w->wtop, 0); }, {}},
        {"net above 10,000", [&] { condition(reports::ck_net, 2, "10000"); },
         [&] { condition(reports::ck_net, 0, ""); }, rowsof({rice1})},
        {"net at least 10,000 and extra tax 0", [&] {
             condition(reports::ck_net, 3, "10000");
             condition(reports::ck_extratax, 1, "0");
         },
         [&] {
             condition(reports::ck_net, 0, "");
             condition(reports::ck_extratax, 0, "");
         },
         rowsof({noodles1, rice2})},
        {"total not 11,000", [&] { condition(reports::ck_total, 6, "11000"); },
         [&] { condition(reports::ck_total, 0, ""); }, rowsof({rice1})},
        {"profit at most 4,000 and quantity below 2", [&] {
             condition(reports::ck_profit, 5, "4000");
             condition(reports::ck_qty, 4, "2");
         },
         [&] {
             condition(reports::ck_profit, 0, "");
             condition(reports::ck_qty, 0, "");
         },
         rowsof({rice2})},
        {"from 10:00:01 of the 10th", [&] { typedatetime(w, w->wtime1, QDateTime(QDate(2000, 1, 1), QTime(10, 0, 1))); },
         [&] { typedatetime(w, w->wtime1, QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0))); }, rowsof({rice2})},
        {"up to 09:00:00 of the 11th", [&] {
             typedate(w, w->wdate2, QDate(2026, 3, 11));
             typedatetime(w, w->wtime2, QDateTime(QDate(2000, 1, 1), QTime(9, 0, 0)));
         },
         [&] {
             typedate(w, w->wdate2, QDate(2026, 3, 15));
             typedatetime(w, w->wtime2, QDateTime(QDate(2000, 1, 1), QTime(23, 59, 59)));
         },
         rowsof({rice1, noodles1, rice2})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        printtopdf(w->btnprocess, Q("walk-salesreport-customer-case"));
        EXPECT_EQ(rows(w, linefields), c.want) << c.what;
        c.unset();
    }
    // every filter back to none: the three lines again
    printtopdf(w->btnprocess, Q("walk-salesreport-customer-none"));
    EXPECT_EQ(rows(w, linefields), rowsof({rice1, noodles1, rice2}));
}

const QStringList sumfields{Q("sumqty"), Q("sumgross"), Q("sumdisc"),   Q("sumnet"),  Q("sumcogs"),
                            Q("sumprofit"), Q("sumtax"), Q("sumextratax"), Q("sumtotal")};
QStringList with(const QStringList &keys, const QStringList &fields) { return keys + fields; }

// The printed line that holds every one of `parts`, simplified.
QString printedline(const QString &printed, const QStringList &parts)
{
    for (const QString &line : printed.split(u'\n')) {
        bool all = true;
        for (const QString &p : parts)
            all = all && line.contains(p);
        if (all)
            return line.simplified();
    }
    return {};
}

TEST_F(SalesReportWalk, SumsPerShipmentGroupBrandAndReturnKeyAddUpTheLinesAndPrintTheirShipments)
{
    start();
    // Per division, shipment, product and unit: the rice of the pick-up
    // invoice (kind 3) apart from the delivered rice and noodles.
    auto *w = openreport("repsalesproductsdivshipment", "repsalesproductsdivshipmentfo");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    EXPECT_EQ(w->wshipment->currentData().toInt(), -1); // no shipment at the opening
    range(w);
    const QStringList keys{Q("division"), Q("shipment"), Q("productid"), Q("unit")};
    QString printed = printtopdf(w->btnprocess, Q("walk-salesreport-shipment"));
    const QString pickup = row({"HO/0/P0001/PCS", 1, 10000, 0, 10000, 6000, 4000, 1000, 0, 11000});
    const QString delivered = row({"HO/1/P0001/PCS", 3, 30000, 3000, 27000, 18000, 9000, 2700, 500, 30200});
    const QString noodles = row({"HO/1/P0003/BOX", 2, 10000, 0, 10000, 6000, 4000, 1000, 0, 11000});
    EXPECT_EQ(rows(w, with(keys, sumfields)), (QStringList{pickup, delivered, noodles}));
    EXPECT_EQ(rows(w, with(keys, sumfields)).join(u'\n'),
              Q(value("select group_concat(r separator '\\n') from (select concat_ws('/',a.division,a.shipment,"
                      "b.productid,b.unit,sum(b.salesqty),sum(b.grossamount),sum(b.valuedisc),sum(b.grossamount-"
                      "b.valuedisc),sum(b.cogs),sum(b.grossamount-b.valuedisc-b.cogs),sum(b.salestax),"
                      "sum(coalesce(x.t,0)),sum(b.grossamount-b.valuedisc+b.salestax+coalesce(x.t,0))) r from sales a "
                      "join salesdetail b on b.salesid=a.salesid left join (select salesid,productid,unit,"
                      "sum(salestax) t from salesextratax group by salesid,productid,unit) x on x.salesid=a.salesid "
                      "and x.productid=b.productid and x.unit=b.unit where a.kind in (0,3) and b.departement='WH' "
                      "and a.salesdate between '2026-03-10' and '2026-03-15' group by a.division,a.shipment,"
                      "b.productid,b.unit order by a.division,a.shipment,b.productid) s").c_str()));
    EXPECT_EQ(totalline(printed), (QStringList{Q("50,000.00"), Q("3,000.00"), Q("47,000.00"), Q("30,000.00"),
                                               Q("17,000.00"), Q("4,700.00"), Q("500.00"), Q("52,200.00")}))
        << s(printed);
    // each row's shipment printed by its name
    EXPECT_TRUE(printedline(printed, {Q("P0001"), Q("1 PCS")}).contains(Q("Pick-up"))) << s(printed);
    EXPECT_TRUE(printedline(printed, {Q("P0001"), Q("3 PCS")}).contains(Q("Delivery"))) << s(printed);
    EXPECT_TRUE(printedline(printed, {Q("P0003"), Q("2 BOX")}).contains(Q("Delivery"))) << s(printed);
    // "Delivery" chosen with the keys: its two rows alone
    pickrow(w->wshipment, 2);
    EXPECT_EQ(w->wshipment->currentData().toInt(), 1);
    printed = printtopdf(w->btnprocess, Q("walk-salesreport-shipment-delivery"));
    EXPECT_EQ(rows(w, with(keys, sumfields)), (QStringList{delivered, noodles}));
    EXPECT_EQ(totalline(printed), (QStringList{Q("40,000.00"), Q("3,000.00"), Q("37,000.00"), Q("24,000.00"),
                                               Q("13,000.00"), Q("3,700.00"), Q("500.00"), Q("41,200.00")}))
        << s(printed);
    // "Pick-up", the shipment numbered 0: its row alone
    pickrow(w->wshipment, 1);
    EXPECT_EQ(w->wshipment->currentData().toInt(), 0);
    printtopdf(w->btnprocess, Q("walk-salesreport-shipment-pickup"));
    EXPECT_EQ(rows(w, with(keys, sumfields)), (QStringList{pickup}));
    pickrow(w->wshipment, 2);
    // a quantity above 2 is the summed row's: the delivered rice alone
    pickrow(w->operatorlist(reports::ck_qty), 2);
    type(w->valueedit(reports::ck_qty), Q("2"));
    key(w, Qt::Key_Tab);
    printtopdf(w->btnprocess, Q("walk-salesreport-shipment-qty"));
    EXPECT_EQ(rows(w, with(keys, sumfields)), (QStringList{delivered}));

    // The invoices per division and shipment: one row per document of
    // kinds 0 and 3, the one whose line has no departement too (this list
    // has no departement condition), never the return.
    w = openreport("repsalestransactiondivshipment", "repsalestransactiondivshipmentfo");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    range(w);
    printed = printtopdf(w->btnprocess, Q("walk-salesreport-shipmentinvoices"));
    const QStringList invoicekeys{Q("division"), Q("shipment"), Q("customerid"), Q("salesmanid"), Q("salesid")};
    EXPECT_EQ(rows(w, invoicekeys), (QStringList{Q("HO/0/C0003/S002/I/SI-W00002"), Q("HO/1/C0002/S001/I/SI-W00001"),
                                                 Q("HO/1/C0002/S001/I/SI-W00003")}));
    EXPECT_TRUE(printedline(printed, {Q("I/SI-W00002")}).contains(Q("Pick-up"))) << s(printed);
    EXPECT_TRUE(printedline(printed, {Q("I/SI-W00001")}).contains(Q("Delivery"))) << s(printed);
    EXPECT_TRUE(printedline(printed, {Q("I/SI-W00003")}).contains(Q("Delivery"))) << s(printed);
    pickrow(w->wshipment, 1); // "Pick-up"
    type(w->listedit(treportfilter::customer), Q("GROUP=GENERAL"));
    key(w, Qt::Key_Tab);
    printtopdf(w->btnprocess, Q("walk-salesreport-shipmentinvoices-pickup"));
    EXPECT_EQ(rows(w, invoicekeys), (QStringList{Q("HO/0/C0003/S002/I/SI-W00002")}));

    // Per product group and per brand: the rice of both invoices in one row
    // (4 PCS: 40,000 gross, 3,000 discount, 37,000 net, 3,700 tax, 500
    // extra, 41,200), the noodles in another; the return not subtracted.
    const QStringList rice{Q("P0001"), Q("4"), Q("PCS"), Q("40,000.00"), Q("3,000.00"), Q("37,000.00"),
                           Q("3,700.00"), Q("500.00"), Q("41,200.00")};
    const QStringList noodleline{Q("P0003"), Q("2"), Q("BOX"), Q("10,000.00"), Q("0.00"), Q("10,000.00"),
                                 Q("1,000.00"), Q("0.00"), Q("11,000.00")};
    // the product, quantity, unit and amounts of a printed line (the
    // product's name, which holds a number, left out)
    auto amounts = [](QString line) {
        QStringList out;
        for (const QString &p : line.remove(Q("Rice 5 kg")).split(u' '))
            if (!p.isEmpty() && (p.front().isDigit() || p == Q("PCS") || p == Q("BOX") || p.startsWith(Q("P0"))))
                out << p;
        return out;
    };
    w = openreport("repsalesperproductgroup", "repsalesbyproductgroupfo");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    range(w);
    printed = printtopdf(w->btnprocess, Q("walk-salesreport-group"));
    EXPECT_EQ(amounts(printedline(printed, {Q("P0001")})), rice) << s(printed);
    EXPECT_EQ(amounts(printedline(printed, {Q("P0003")})), noodleline) << s(printed);
    for (const char *g : {"ELEC", "FOOD", "SERVICE"})
        EXPECT_TRUE(printed.contains(Q(g))) << g; // every group, with sales or without
    EXPECT_EQ(amounts(printedline(printed, {Q("Grand total")})),
              (QStringList{Q("50,000.00"), Q("3,000.00"), Q("47,000.00"), Q("4,700.00"), Q("500.00"), Q("52,200.00")}))
        << s(printed);
    // a supplier with none of these products: the groups alone
    type(w->listedit(treportfilter::supplier), Q("V0002"));
    key(w, Qt::Key_Tab);
    printed = printtopdf(w->btnprocess, Q("walk-salesreport-group-supplier"));
    EXPECT_FALSE(printed.contains(Q("P0001"))) << s(printed);
    EXPECT_TRUE(printed.contains(Q("FOOD"))) << s(printed);

    w = openreport("repsalesperproductbrand", "repsalesbyproductbrandfo");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    range(w);
    printed = printtopdf(w->btnprocess, Q("walk-salesreport-brand"));
    EXPECT_EQ(amounts(printedline(printed, {Q("P0001")})), rice) << s(printed);
    EXPECT_EQ(amounts(printedline(printed, {Q("P0003")})), noodleline) << s(printed);
    // NOVA chosen with the keys (all, ACME, NOVA): its noodles alone
    pickrow(w->wbrand, 2);
    EXPECT_EQ(w->wbrand->currentData().toString(), Q("NOVA"));
    printed = printtopdf(w->btnprocess, Q("walk-salesreport-brand-nova"));
    EXPECT_FALSE(printed.contains(Q("ACME"))) << s(printed);
    EXPECT_EQ(amounts(printedline(printed, {Q("P0003")})), noodleline) << s(printed);
    EXPECT_EQ(amounts(printedline(printed, {Q("Grand total")})),
              (QStringList{Q("10,000.00"), Q("0.00"), Q("10,000.00"), Q("1,000.00"), Q("0.00"), Q("11,000.00")}))
        << s(printed);

    // The return: 1 rice of 10,000 less 1,000, cost 6,000, tax 900, extra
    // 100, total 10,000; its profit is cost less net (-3,000) line by line
    // and net less cost (3,000) in the sums.
    w = openreport("repsalesreturnproductsdivtransaction", "repsalesreturnproductsdivtransactionfo");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    range(w);
    printed = printtopdf(w->btnprocess, Q("walk-salesreport-returnlines"));
    EXPECT_EQ(rows(w, {Q("division"), Q("salesid"), Q("salesidref"), Q("productid"), Q("returnqty"),
                       Q("grossamount"), Q("valuedisc"), Q("netvalue"), Q("cogs"), Q("profitvalue"), Q("salestax"),
                       Q("extratax"), Q("totalvalue")}),
              (QStringList{Q("HO/I/SR-W00001/I/SI-W00001/P0001/1/10000/1000/9000/6000/-3000/900/100/10000")}));
    EXPECT_TRUE(printed.contains(Q("10,000.00"))) << s(printed);
    EXPECT_TRUE(printed.contains(Q("I/SR-W00001"))) << "the return's number cut: " << s(printed);
    struct Key {
        const char *entry, *form, *key, *value;
    } const sums[] = {
        {"repsalesreturnproductsdivcust", "repsalesreturnproductsdivcustfo", "customerid", "C0002"},
        {"repsalesreturnproductsdivdept", "repsalesreturnproductsdivdeptfo", "departement", "WH"},
        {"repsalesreturnproductsdivsalesman", "repsalesreturnproductsdivsalesmanfo", "salesmanid", "S001"},
        {"repsalesreturnproductsdivservicedoer", "repsalesreturnproductsdivservicedoerfo", "servicedoerid", "T001"},
    };
    for (const Key &k : sums) {
        SCOPED_TRACE(k.entry);
        w = openreport(k.entry, k.form);
        ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
        range(w);
        printed = printtopdf(w->btnprocess, Q("walk-salesreport-returnsum"));
        const std::string key = std::string("HO/") + k.value + "/P0001/PCS";
        EXPECT_EQ(rows(w, with({Q("division"), Q(k.key), Q("productid"), Q("unit")}, sumfields)),
                  (QStringList{row({key.c_str(), 1, 10000, 1000, 9000, 6000, 3000, 900, 100, 10000})}));
        EXPECT_EQ(totalline(printed), (QStringList{Q("10,000.00"), Q("1,000.00"), Q("9,000.00"), Q("6,000.00"),
                                                   Q("3,000.00"), Q("900.00"), Q("100.00"), Q("10,000.00")}))
            << s(printed);
    }
}

TEST_F(SalesReportWalk, OrdersQuotesAndPaymentsGiveTheirLinesSumsAndPaymentRowsOfTheRange)
{
    orders();
    start();

    const QStringList fields{Q("division"), Q("salesid"), Q("productid"), Q("salesqty"), Q("grossamount"),
                             Q("valuedisc"), Q("netvalue"), Q("cogs"), Q("profitvalue"), Q("salestax"),
                             Q("extratax"), Q("totalvalue")};
    const QString rice = row({"HO/I/SO-W00001/P0001", 2, 20000, 2000, 18000, 12000, 6000, 1800, 0, 19800});
    const QString coffee = row({"HO/I/SO-W00001/P0005", 1, 32000, 0, 32000, 25000, 7000, 3200, 300, 35500});
    const QString takenover = row({"HO/I/SO-W00002/P0001", 1, 10000, 0, 10000, 6000, 4000, 1000, 0, 11000});
    auto *w = openreport("repsalesorder", "repsalesorderfo");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    ASSERT_NE(w->wsold, nullptr);
    EXPECT_TRUE(w->wunsold->isChecked());
    EXPECT_FALSE(w->wsold->isChecked());
    range(w);
    QString printed = printtopdf(w->btnprocess, Q("walk-salesreport-orders"));
    EXPECT_EQ(rows(w, fields), (QStringList{rice, coffee})); // the open order only
    // the order's payments, the down payment among them: 14,000
    kit::SqlQuery *pay = w->lookup(Q("sqlpayments"));
    ASSERT_NE(pay, nullptr);
    ASSERT_TRUE(w->mainquery()->locate(Q("salesid"), Q("I/SO-W00001")));
    EXPECT_EQ(pay->fieldByName(Q("payments"))->asFloat(), 14000);
    for (const char *t : {"19,800.00", "35,500.00", "32,000.00", "I/SO-W00001"})
        EXPECT_TRUE(printed.contains(Q(t))) << t << s(printed);
    // both boxes: every order; the taken-over box alone: the other order
    auto click = [&](QCheckBox *b) {
        activate(b);
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
    };
    click(w->wsold);
    printtopdf(w->btnprocess, Q("walk-salesreport-orders-both"));
    EXPECT_EQ(rows(w, fields), (QStringList{rice, coffee, takenover}));
    click(w->wunsold);
    printtopdf(w->btnprocess, Q("walk-salesreport-orders-takenover"));
    EXPECT_EQ(rows(w, fields), (QStringList{takenover}));
    click(w->wsold);
    printtopdf(w->btnprocess, Q("walk-salesreport-orders-neither"));
    EXPECT_EQ(rows(w, fields), (QStringList{rice, coffee, takenover}));

    // the quote: 5 boxes of noodles, 25,000 less 500, cost 15,000
    w = openreport("repsalesquote", "repsalesrequisitionfo");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    range(w);
    printed = printtopdf(w->btnprocess, Q("walk-salesreport-quotes"));
    EXPECT_EQ(rows(w, fields),
              (QStringList{row({"HO/I/SQ-W00001/P0003", 5, 25000, 500, 24500, 15000, 9500, 2450, 0, 26950})}));
    EXPECT_TRUE(printed.contains(Q("26,950.00"))) << s(printed);
    EXPECT_TRUE(printed.contains(Q("I/SQ-W00001"))) << "the quote's number cut: " << s(printed);
    type(w->listedit(treportfilter::salesman), Q("S001"));
    key(w, Qt::Key_Tab);
    printtopdf(w->btnprocess, Q("walk-salesreport-quotes-s001"));
    EXPECT_EQ(rows(w, fields), QStringList{});

    // the open orders per salesman, product and unit
    w = openreport("repsalesorderpersalesman", "repsalesorderproductsdivsalesmanfo");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    range(w);
    printed = printtopdf(w->btnprocess, Q("walk-salesreport-orderspersalesman"));
    EXPECT_EQ(rows(w, with({Q("division"), Q("salesmanid"), Q("productid"), Q("unit")}, sumfields)),
              (QStringList{row({"HO/S001/P0001/PCS", 2, 20000, 2000, 18000, 12000, 6000, 1800, 0, 19800}),
                           row({"HO/S001/P0005/PCS", 1, 32000, 0, 32000, 25000, 7000, 3200, 300, 35500})}));
    EXPECT_EQ(totalline(printed), (QStringList{Q("52,000.00"), Q("2,000.00"), Q("50,000.00"), Q("37,000.00"),
                                               Q("13,000.00"), Q("5,000.00"), Q("300.00"), Q("55,300.00")}))
        << s(printed);

    // the customer payments of the range per user, payment type and kind:
    // 20,000 on the invoice (the 5,000 of the 20th outside, its down
    // payment never), 3,000 paid for it later, 10,000 on the order, the
    // order's down payment of 4,000
    w = openreport("reppayments", "repsalespaymentfo");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    range(w);
    printed = printtopdf(w->btnprocess, Q("walk-salesreport-payments"));
    const QStringList payfields{Q("groupid"), Q("paymenttype"), Q("sumdebet"), Q("sumcredit")};
    QStringList got = rows(w, payfields);
    const QString me = user;
    EXPECT_EQ(got, (QStringList{me + Q("/1/3000/0"), me + Q("/1/10000/0"), me + Q("/1/20000/0"), me + Q("/2/4000/0")}))
        << s(printed);
    EXPECT_EQ(value("select sum(debit) from (select debit from salespayments where kind<>2 and transdate between "
                    "'2026-03-10' and '2026-03-15 23:59:59' union all select debit from salesorderpayments where "
                    "transdate between '2026-03-10' and '2026-03-15 23:59:59') p"),
              "37000");
    EXPECT_TRUE(printed.contains(Q("37,000.00"))) << s(printed);
    // per customer (the list's third row): the same three rows under C0002
    pickrow(w->wgroupby, 2);
    printtopdf(w->btnprocess, Q("walk-salesreport-payments-customer"));
    EXPECT_EQ(rows(w, payfields),
              (QStringList{Q("C0002/1/3000/0"), Q("C0002/1/10000/0"), Q("C0002/1/20000/0"), Q("C0002/2/4000/0")}));
}

// The same lists printed from the Indonesian templates: each document's
// number whole in its column.
TEST_F(SalesReportWalk, TheIndonesianReturnOrderAndQuoteListsPrintTheirNumbersWhole)
{
    orders();
    {
        QFile config(appdir.filePath(Q("config/config.sta")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("[language]\nvalue=Indonesia\n");
    }
    start();
    ASSERT_EQ(s(getreportfile(Q("report/SalesOrder"))), "report/SalesOrder-ID.kvo");
    struct Listed {
        const char *entry, *form, *number;
    } const lists[] = {
        {"repsalesreturnproductsdivtransaction", "repsalesreturnproductsdivtransactionfo", "I/SR-W00001"},
        {"repsalesorder", "repsalesorderfo", "I/SO-W00001"},
        {"repsalesquote", "repsalesrequisitionfo", "I/SQ-W00001"},
    };
    for (const Listed &l : lists) {
        SCOPED_TRACE(l.entry);
        treportframefo *w = openreport(l.entry, l.form);
        ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
        range(w);
        const QString printed = printtopdf(w->btnprocess, Q("walk-salesreport-id"));
        EXPECT_TRUE(printed.contains(Q(l.number))) << s(printed);
    }
}

TEST_F(SalesReportWalk, AClerkWithoutCostsSeesNoCostOrProfitAndOnlyHisDivisionAndBadInputRunsNothing)
{
    // a sale of the branch besides the head office's
    exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,customerid,billto,salesmanid,currtrans,"
         "ratedefault,rateused,division) values ('B/SI-W00001','B/SI-W00001','2026-03-13','10:00:00',0,'C0002',"
         "'C0002','S001','IDR',1,1,'BR')");
    exec("insert into salesdetail (salesid,salesidref,productid,unit,salesqty,price,grossamount,salestax,cogs,"
         "departement) values ('B/SI-W00001','B/SI-W00001','P0004','PCS',1,3000,3000,300,2000,'BRS')");
    start();
    const QString clerk = QStringLiteral("clk") + QString::number(::getpid());
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, Q("Clerk-pw1"),
                           {{Q("020002"), Q("False")}, {Q("003001"), Q("HO")}, {Q("103004"), Q("True")}});
    ASSERT_TRUE(relogin(clerk, Q("Clerk-pw1"))) << s(messages.join(u'\n'));
    struct Drop {
        QString clerk;
        ~Drop()
        {
            ztest::RawConnection raw;
            for (const char *h : {"localhost", "127.0.0.1", "%"})
                raw.exec("drop user if exists '" + clerk.toStdString() + "'@'" + h + "'");
        }
    } drop{clerk};

    auto *w = openreport("repsalesproductscustdivtransaction", "repsalesproductscusttransactionfo");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    range(w);
    QString printed = printtopdf(w->btnprocess, Q("walk-salesreport-clerk"));
    // the head office's lines only (no division typed: the clerk's own),
    // cost and profit 0, the totals as before
    EXPECT_EQ(rows(w, linefields), rowsof({{"C0002/I/SI-W00001/P0001", 3, 30000, 3000, 27000, 0, 0, 2700, 500, 30200},
                                           {"C0002/I/SI-W00001/P0003", 2, 10000, 0, 10000, 0, 0, 1000, 0, 11000},
                                           {"C0003/I/SI-W00002/P0001", 1, 10000, 0, 10000, 0, 0, 1000, 0, 11000}}));
    EXPECT_EQ(totalline(printed), (QStringList{Q("50,000.00"), Q("3,000.00"), Q("47,000.00"), Q("0.00"), Q("0.00"),
                                               Q("4,700.00"), Q("500.00"), Q("52,200.00")}))
        << s(printed);
    EXPECT_FALSE(printed.contains(Q("18,000.00"))) << s(printed);
    // the product lookup hides the cost price too
    ASSERT_TRUE(w->mainquery()->locate(Q("productid"), Q("P0001")));
    EXPECT_EQ(w->lookup(Q("sqlProduct"))->fieldByName(Q("costprice"))->asFloat(), 0);
    // a cost above 0 leaves nothing
    pickrow(w->operatorlist(reports::ck_cogs), 2);
    type(w->valueedit(reports::ck_cogs), Q("0"));
    key(w, Qt::Key_Tab);
    printtopdf(w->btnprocess, Q("walk-salesreport-clerk-cost"));
    EXPECT_EQ(rows(w, linefields), QStringList{});
    pickrow(w->operatorlist(reports::ck_cogs), 0);
    EXPECT_FALSE(w->valueedit(reports::ck_cogs)->isVisible());
    // the branch typed beside the head office: only the head office stays
    QLineEdit *division = w->listedit(treportfilter::division);
    type(division, Q("BR;HO"));
    key(w, Qt::Key_Tab);
    EXPECT_EQ(division->text(), Q("HO"));
    type(division, Q("BR"));
    key(w, Qt::Key_Tab);
    EXPECT_EQ(division->text(), QString());
    printtopdf(w->btnprocess, Q("walk-salesreport-clerk-branch"));
    EXPECT_EQ(rows(w, {Q("salesid")}), (QStringList{Q("I/SI-W00001"), Q("I/SI-W00001"), Q("I/SI-W00002")}));

    // Bad input in the value of a condition: letters and a number past the
    // box's limit are not taken, a minus is (a value below zero is a value).
    pickrow(w->operatorlist(reports::ck_net), 2);
    QDoubleSpinBox *net = w->valueedit(reports::ck_net);
    ASSERT_TRUE(net->isVisible());
    type(net, Q("abc"));
    key(w, Qt::Key_Tab);
    EXPECT_EQ(net->value(), 0);
    type(net, Q("-5"));
    key(w, Qt::Key_Tab);
    EXPECT_EQ(net->value(), -5);
    type(net, Q("9") + QString(45, u'9'));
    key(w, Qt::Key_Tab);
    EXPECT_LE(net->value(), 1e38);
    // an emptied value goes back to the number it held
    type(net, Q("10000"));
    key(w, Qt::Key_Tab);
    type(net, QString());
    QTest::keyClick(net, Qt::Key_Delete);
    key(w, Qt::Key_Tab);
    EXPECT_EQ(net->value(), 10000);
    EXPECT_FALSE(net->text().isEmpty());
    printtopdf(w->btnprocess, Q("walk-salesreport-clerk-net"));
    EXPECT_EQ(rows(w, {Q("salesid"), Q("productid")}), (QStringList{Q("I/SI-W00001/P0001")}));
    pickrow(w->operatorlist(reports::ck_net), 0);
    // A date that is none, typed: refused with a message, nothing run, the
    // rows of the last run kept.
    const int shown = int(messages.size());
    activate(w->wdate1);
    QTest::mouseClick(w->wdate1, Qt::LeftButton, {}, QPoint(w->wdate1->width() / 4, w->wdate1->height() / 2));
    QTest::keyClicks(w->wdate1, ztest::ProgramWalk::datedigits(w->wdate1->editPicture(), QDate(2026, 3, 10))
                                    .replace(0, 2, Q("31"))
                                    .replace(2, 2, Q("02")));
    key(w, Qt::Key_Tab);
    std::cout << "messages: " << s(messages.mid(shown).join(u'|')) << " date " << s(w->wdate1->text()) << "\n";
    EXPECT_GT(int(messages.size()), shown);
    EXPECT_EQ(w->wdate1->date(), QDate(2026, 3, 10));
    EXPECT_EQ(rows(w, {Q("salesid"), Q("productid")}), (QStringList{Q("I/SI-W00001/P0001")}));
}

TEST_F(SalesReportWalk, DeliveryOrdersGiveTheirLinesByStateAndTheirQuantitiesPerCustomerOrderAndProduct)
{
    // two deliveries of one order (the second taken over by a sale) and
    // one made without an order
    exec("insert into deliveryorder (salesid,orderid,salesdate,salestime,kind,customerid,currtrans,division) values "
         "('I/DO-W00001','I/SO-W00001','2026-03-11','11:00:00',0,'C0002','IDR','HO'),"
         "('I/DO-W00002','I/SO-W00001','2026-03-12','08:00:00',1,'C0002','IDR','HO'),"
         "('I/DO-W00003','','2026-03-12','12:00:00',0,'C0003','IDR','HO')");
    exec("insert into deliveryorderdetail (salesid,productid,unit,salesqty,departement) values "
         "('I/DO-W00001','P0001','PCS',2,'WH'),('I/DO-W00001','P0005','PCS',1,'WH'),"
         "('I/DO-W00002','P0001','PCS',5,'WH'),('I/DO-W00003','P0003','BOX',6,'WH')");
    start();
    auto *w = openreport("repdeliveryorder", "repdeliveryorderfo");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    range(w);
    const QStringList fields{Q("division"), Q("salesid"), Q("customerid"), Q("productid"), Q("unit"), Q("salesqty")};
    QString printed = printtopdf(w->btnprocess, Q("walk-salesreport-delivery"));
    const QString d1a = Q("HO/I/DO-W00001/C0002/P0001/PCS/2"), d1b = Q("HO/I/DO-W00001/C0002/P0005/PCS/1"),
                  d2 = Q("HO/I/DO-W00002/C0002/P0001/PCS/5"), d3 = Q("HO/I/DO-W00003/C0003/P0003/BOX/6");
    EXPECT_EQ(rows(w, fields), (QStringList{d1a, d1b, d3})); // the open ones at the opening
    for (const char *t : {"I/DO-W00001", "I/DO-W00003", "P0005"})
        EXPECT_TRUE(printed.contains(Q(t))) << t << s(printed);
    EXPECT_FALSE(printed.contains(Q("I/DO-W00002"))) << s(printed);
    auto click = [&](QCheckBox *b) {
        activate(b);
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
    };
    click(w->wsold);
    printtopdf(w->btnprocess, Q("walk-salesreport-delivery-both"));
    EXPECT_EQ(rows(w, fields), (QStringList{d1a, d1b, d2, d3}));
    // five or more: the lines of 5 and 6, the rest of their documents not
    pickrow(w->operatorlist(reports::ck_qty), 3);
    type(w->valueedit(reports::ck_qty), Q("5"));
    key(w, Qt::Key_Tab);
    printtopdf(w->btnprocess, Q("walk-salesreport-delivery-five"));
    EXPECT_EQ(rows(w, fields), (QStringList{d2, d3}));
    click(w->wunsold);
    printtopdf(w->btnprocess, Q("walk-salesreport-delivery-takenover"));
    EXPECT_EQ(rows(w, fields), (QStringList{d2}));

    // per customer, order, product and unit: 2 + 5 rice of the order, its
    // coffee, the noodles of no order; taken over or not
    w = openreport("dopercustomerso", "repdeliveryordersummaryfo");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    range(w);
    const QStringList sums{Q("division"), Q("customerid"), Q("orderid"), Q("productid"), Q("unit"), Q("sumqty")};
    printed = printtopdf(w->btnprocess, Q("walk-salesreport-deliverysum"));
    const QString rice = Q("HO/C0002/I/SO-W00001/P0001/PCS/7"), coffee = Q("HO/C0002/I/SO-W00001/P0005/PCS/1"),
                  noodles = Q("HO/C0003//P0003/BOX/6");
    EXPECT_EQ(rows(w, sums), (QStringList{rice, coffee, noodles}));
    EXPECT_EQ(rows(w, sums).join(u'\n'),
              Q(value("select group_concat(r order by k separator '\\n') from (select concat_ws('/',a.division,"
                      "a.customerid,a.orderid,b.productid,b.unit,sum(b.salesqty)) r,concat(a.division,a.customerid,"
                      "a.orderid,b.productid,b.unit) k from deliveryorder a join deliveryorderdetail b on "
                      "b.salesid=a.salesid where b.departement='WH' group by a.division,a.customerid,a.orderid,"
                      "b.productid,b.unit) s").c_str()));
    EXPECT_TRUE(printedline(printed, {Q("P0001")}).contains(Q("7"))) << s(printed);
    // a product typed with blanks and a supplier of other products: the
    // coffee alone; with the supplier of all three, all three, each once
    type(w->listedit(treportfilter::product), Q(" P0005 "));
    key(w, Qt::Key_Tab);
    type(w->listedit(treportfilter::supplier), Q("V0002"));
    key(w, Qt::Key_Tab);
    printtopdf(w->btnprocess, Q("walk-salesreport-deliverysum-coffee"));
    EXPECT_EQ(rows(w, sums), (QStringList{coffee}));
    type(w->listedit(treportfilter::supplier), Q("V0001"));
    key(w, Qt::Key_Tab);
    printtopdf(w->btnprocess, Q("walk-salesreport-deliverysum-v0001"));
    EXPECT_EQ(rows(w, sums), (QStringList{rice, coffee, noodles}));
    // the coffee alone, and the products of the group FOOD (the prefix in
    // any case) alone
    type(w->listedit(treportfilter::supplier), QString());
    QTest::keyClick(w->listedit(treportfilter::supplier), Qt::Key_Delete);
    key(w, Qt::Key_Tab);
    type(w->listedit(treportfilter::product), Q("P0005;P0005;"));
    key(w, Qt::Key_Tab);
    printtopdf(w->btnprocess, Q("walk-salesreport-deliverysum-coffeealone"));
    EXPECT_EQ(rows(w, sums), (QStringList{coffee}));
    type(w->listedit(treportfilter::product), Q("group=FOOD"));
    key(w, Qt::Key_Tab);
    printtopdf(w->btnprocess, Q("walk-salesreport-deliverysum-food"));
    EXPECT_EQ(rows(w, sums), (QStringList{rice, coffee, noodles}));
    type(w->listedit(treportfilter::product), Q("GROUP=ELEC"));
    key(w, Qt::Key_Tab);
    printtopdf(w->btnprocess, Q("walk-salesreport-deliverysum-elec"));
    EXPECT_EQ(rows(w, sums), QStringList{});
    type(w->listedit(treportfilter::product), QString());
    QTest::keyClick(w->listedit(treportfilter::product), Qt::Key_Delete);
    key(w, Qt::Key_Tab);
    // more than 6 summed: the rice alone
    pickrow(w->operatorlist(reports::ck_qty), 2);
    type(w->valueedit(reports::ck_qty), Q("6"));
    key(w, Qt::Key_Tab);
    printtopdf(w->btnprocess, Q("walk-salesreport-deliverysum-six"));
    EXPECT_EQ(rows(w, sums), (QStringList{rice}));
}

// The rows of a dataset of the window, the named fields "/"-joined.
QStringList setrows(kit::DataSet *d, const QStringList &fields)
{
    QStringList out;
    if (!d || !d->active())
        return out;
    for (d->first(); !d->eof(); d->next()) {
        QStringList row;
        for (const QString &f : fields)
            row << d->fieldByName(f)->asString();
        out << row.join(u'/');
    }
    return out;
}

TEST_F(SalesReportWalk, BrandPerformanceSharesCustomersProductFiguresAndDrillDownsFromTheLines)
{
    start();
    auto *w = qobject_cast<trepbrandperformancefo *>(openreport("mnubrandanalysis", "repbrandperformancefo"));
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    range(w);
    // every brand ticked at the opening
    ASSERT_EQ(w->gridbrand->count(), 2);
    for (int i = 0; i < w->gridbrand->count(); ++i)
        EXPECT_EQ(w->gridbrand->item(i)->checkState(), Qt::Checked);
    activate(w->btnprocess);
    QTest::mouseClick(w->btnprocess, Qt::LeftButton);
    QApplication::processEvents();
    // Acme: 3 + 1 rice = 4 PCS; Nova: 2 boxes of 12 = 24 PCS; of 28:
    // 14.29 % and 85.71 %
    EXPECT_EQ(setrows(w->sqlBrandShare, {Q("brandid"), Q("total"), Q("unit"), Q("marketshare")}),
              (QStringList{Q("ACME/4/PCS/14.29"), Q("NOVA/24/PCS/85.71")}));
    // three registered customers, two of them bought in the 30 days to the
    // 15th
    EXPECT_EQ(w->wcustomercount->text(), Q("3"));
    EXPECT_EQ(w->wcustomeractive->text(), Q("2"));
    EXPECT_EQ(w->wcustomerinactive->text(), Q("1"));
    // the lines of the range by their own moment, of any kind: rice 3 + 1
    // - 1 returned, oil 1 (its line has no departement), noodles 2 boxes:
    // 4 + 24 = 28 PCS
    EXPECT_DOUBLE_EQ(w->totalvolume, 28);
    // the rice: 72,000; bought by 2 of 3 customers; 3 sold, 1.5 a buyer,
    // 3 of 28
    pickrow(w->wproductid, 0);
    EXPECT_EQ(w->wproductid->currentData().toString(), Q("P0001"));
    EXPECT_EQ(w->wsalesprice->text(), Q("72,000.0"));
    EXPECT_EQ(w->wpenetration->text(), Q("66.67 %"));
    EXPECT_EQ(w->wsalesvolume->text(), Q("3.0"));
    EXPECT_EQ(w->wsalesavg->text(), Q("1.5"));
    EXPECT_EQ(w->wshareproduct->text(), Q("10.71 %"));
    shot("walk-salesreport-brand-product");
    // the coffee, which nobody bought: no buyers, nothing sold, no share
    pickrow(w->wproductid, 2);
    EXPECT_EQ(w->wproductid->currentData().toString(), Q("P0005"));
    EXPECT_EQ(w->wsalesprice->text(), Q("32,000.0"));
    EXPECT_EQ(w->wpenetration->text(), Q("0.00 %"));
    EXPECT_EQ(w->wsalesvolume->text(), Q("0.0"));
    EXPECT_EQ(w->wsalesavg->text(), Q("0.0"));
    EXPECT_EQ(w->wshareproduct->text(), Q("0.00 %"));

    // per customer: the net quantities of the range's sales, returns
    // taken off, in the lines' units
    auto *open = [&](const char *name) {
        auto *b = w->findChild<QPushButton *>(QLatin1String(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }("btnopencust");
    clicktab(w->ttabwidget1, 1);
    ASSERT_NE(open, nullptr);
    activate(open);
    QTest::mouseClick(open, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(setrows(w->pivotcustomer, {Q("id"), Q("P0001"), Q("P0002"), Q("P0003")}),
              (QStringList{Q("C0001/0/0/0"), Q("C0002/2/1/2"), Q("C0003/1/0/0")}));

    // per transaction: every line of the range with a departement, any
    // kind (the lines of one document in no order of their own)
    clicktab(w->ttabwidget1, 3);
    auto *trans = w->findChild<QPushButton *>(QStringLiteral("btnopentrans"));
    ASSERT_NE(trans, nullptr);
    activate(trans);
    QTest::mouseClick(trans, Qt::LeftButton);
    QApplication::processEvents();
    QStringList lines = setrows(w->sqltrans, {Q("salesid"), Q("customerid"), Q("productid"), Q("qty"), Q("unit"),
                                              Q("subtotal")});
    lines.sort();
    EXPECT_EQ(s(lines.join(u' ')),
              "I/SI-W00001/C0002/P0001/3/PCS/30000 I/SI-W00001/C0002/P0003/2/BOX/10000 "
              "I/SI-W00002/C0003/P0001/1/PCS/10000 I/SR-W00001/C0002/P0001/-1/PCS/-10000");

    // per brand, Acme: what was sold of each of its products with stock
    clicktab(w->ttabwidget1, 2);
    pickrow(w->wbrand, 0);
    EXPECT_EQ(w->wbrand->currentData().toString(), Q("ACME"));
    auto *brand = w->findChild<QPushButton *>(QStringLiteral("btnopenbrand"));
    ASSERT_NE(brand, nullptr);
    activate(brand);
    QTest::mouseClick(brand, Qt::LeftButton);
    QApplication::processEvents();
    const QStringList acme = setrows(w->sqlbrandexport, {Q("id"), Q("sellingout"), Q("som"), Q("penetration"),
                                                         Q("avgsell"), Q("salesprice")});
    std::cout << "per brand:\n" << s(acme.join(u'\n')) << "\n";
    for (const QString &r : acme) {
        if (r.startsWith(Q("P0001/")))
            EXPECT_EQ(r, Q("P0001/3/10.7/66.7/1.5/72000"));
        if (r.startsWith(Q("P0002/")))
            EXPECT_EQ(r, Q("P0002/1/3.6/33.3/1/36500"));
    }
    // the totals row: 4 sold, 14.3 % of the volume, 100 % penetration
    // added over the rows, the average and the price left empty
    QStringList totals;
    for (int c = 0; c < w->gridtotals->columnCount(); ++c)
        totals << (w->gridtotals->item(0, c) ? w->gridtotals->item(0, c)->text() : QString());
    EXPECT_EQ(s(totals.mid(4).join(u'|')), "4.0|14.3|100.0||") << s(totals.join(u'|'));

    // a month without sales: no shares, no volume, and the rice's figures
    // all 0 (no share of a volume of nothing)
    range(w, QDate(2026, 1, 1), QDate(2026, 1, 31));
    activate(w->btnprocess);
    QTest::mouseClick(w->btnprocess, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(setrows(w->sqlBrandShare, {Q("brandid")}), QStringList{});
    EXPECT_DOUBLE_EQ(w->totalvolume, 0);
    EXPECT_EQ(w->wcustomeractive->text(), Q("0"));
    pickrow(w->wproductid, 0);
    EXPECT_EQ(w->wpenetration->text(), Q("0.00 %"));
    EXPECT_EQ(w->wsalesvolume->text(), Q("0.0"));
    EXPECT_EQ(w->wsalesavg->text(), Q("0.0"));
    EXPECT_EQ(w->wshareproduct->text(), Q("0.00 %"));
}

TEST_F(SalesReportWalk, SalesPerProductAndPartyAndTheLineListsOfSalesAndOrdersWithWhatWasPaidToTheEnd)
{
    orders();
    start();
    // Per division, party, product and unit (a row per unit in every
    // member): the rice of both invoices, the noodles.
    struct Member {
        const char *entry, *key;
        std::vector<Figures> want;
    } const members[] = {
        {"repsalesproductsdivdept", "departement",
         {{"HO/WH/P0001/PCS", 4, 40000, 3000, 37000, 24000, 13000, 3700, 500, 41200},
          {"HO/WH/P0003/BOX", 2, 10000, 0, 10000, 6000, 4000, 1000, 0, 11000}}},
        {"repsalesproductsdivcust", "customerid",
         {{"HO/C0002/P0001/PCS", 3, 30000, 3000, 27000, 18000, 9000, 2700, 500, 30200},
          {"HO/C0002/P0003/BOX", 2, 10000, 0, 10000, 6000, 4000, 1000, 0, 11000},
          {"HO/C0003/P0001/PCS", 1, 10000, 0, 10000, 6000, 4000, 1000, 0, 11000}}},
        {"repsalesproductsdivsalesman", "salesmanid",
         {{"HO/S001/P0001/PCS", 3, 30000, 3000, 27000, 18000, 9000, 2700, 500, 30200},
          {"HO/S001/P0003/BOX", 2, 10000, 0, 10000, 6000, 4000, 1000, 0, 11000},
          {"HO/S002/P0001/PCS", 1, 10000, 0, 10000, 6000, 4000, 1000, 0, 11000}}},
        // the lines without a service doer under the empty one, first
        {"repsalesproductsdivservicedoer", "servicedoerid",
         {{"HO//P0001/PCS", 1, 10000, 0, 10000, 6000, 4000, 1000, 0, 11000},
          {"HO//P0003/BOX", 2, 10000, 0, 10000, 6000, 4000, 1000, 0, 11000},
          {"HO/T001/P0001/PCS", 3, 30000, 3000, 27000, 18000, 9000, 2700, 500, 30200}}},
    };
    for (const Member &m : members) {
        SCOPED_TRACE(m.entry);
        auto *w = openreport(m.entry, (std::string(m.entry) + "fo").c_str());
        ASSERT_NE(w, nullptr) << m.entry << s(messages.join(u'\n'));
        range(w);
        const QString printed = printtopdf(w->btnprocess, Q("walk-salesreport-party"));
        QStringList want;
        for (const Figures &f : m.want)
            want << row(f);
        EXPECT_EQ(rows(w, with({Q("division"), Q(m.key), Q("productid"), Q("unit")}, sumfields)), want);
        EXPECT_EQ(totalline(printed), (QStringList{Q("50,000.00"), Q("3,000.00"), Q("47,000.00"), Q("30,000.00"),
                                                   Q("17,000.00"), Q("4,700.00"), Q("500.00"), Q("52,200.00")}))
            << s(printed);
    }

    // The sales lines by division, date, time and line, with what was
    // paid for each invoice to the end of the range: 20,000, its down
    // payment of 1,000 and the 3,000 of the 12th for the first, nothing
    // for the second.
    auto *w = openreport("repsalesproductsdivtransaction", "repsalesproductsdivtransactionfo");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    range(w);
    QString printed = printtopdf(w->btnprocess, Q("walk-salesreport-lines"));
    EXPECT_EQ(rows(w, linefields), rowsof({rice1, noodles1, rice2}));
    // (this list prints no profit, and what was paid on each line)
    EXPECT_EQ(totalline(printed), (QStringList{Q("50,000.00"), Q("3,000.00"), Q("47,000.00"), Q("30,000.00"),
                                               Q("4,700.00"), Q("500.00"), Q("52,200.00")}))
        << s(printed);
    EXPECT_TRUE(printedline(printed, {Q("P0003"), Q("2 BOX")}).endsWith(Q("24,000.00"))) << s(printed);
    kit::SqlQuery *pay = w->lookup(Q("sqlpayment"));
    ASSERT_NE(pay, nullptr);
    ASSERT_TRUE(w->mainquery()->locate(Q("salesid"), Q("I/SI-W00001")));
    EXPECT_EQ(pay->fieldByName(Q("totalpayment"))->asFloat(), 24000);
    ASSERT_TRUE(w->mainquery()->locate(Q("salesid"), Q("I/SI-W00002")));
    EXPECT_TRUE(pay->fieldByName(Q("totalpayment"))->isNull());
    // a line condition compares the line: net below 27,000
    pickrow(w->operatorlist(reports::ck_net), 4);
    type(w->valueedit(reports::ck_net), Q("27000"));
    key(w, Qt::Key_Tab);
    printtopdf(w->btnprocess, Q("walk-salesreport-lines-net"));
    EXPECT_EQ(rows(w, linefields), rowsof({noodles1, rice2}));

    // The order lines, open ones at the opening, with the order's payments
    // to the end of the range (the down payment too): 14,000.
    w = openreport("repsalesordertransaction", "repsalesorderproductsdivtransactionfo");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    EXPECT_TRUE(w->wunsold->isChecked());
    EXPECT_FALSE(w->wsold->isChecked());
    range(w);
    const QStringList orderfields{Q("division"), Q("salesid"), Q("productid"), Q("salesqty"), Q("grossamount"),
                                  Q("valuedisc"), Q("netvalue"), Q("cogs"), Q("profitvalue"), Q("salestax"),
                                  Q("extratax"), Q("totalvalue")};
    printed = printtopdf(w->btnprocess, Q("walk-salesreport-orderlines"));
    EXPECT_EQ(rows(w, orderfields),
              (QStringList{row({"HO/I/SO-W00001/P0001", 2, 20000, 2000, 18000, 12000, 6000, 1800, 0, 19800}),
                           row({"HO/I/SO-W00001/P0005", 1, 32000, 0, 32000, 25000, 7000, 3200, 300, 35500})}));
    EXPECT_TRUE(printed.contains(Q("55,300.00"))) << s(printed);
    pay = w->lookup(Q("sqlpayment"));
    ASSERT_NE(pay, nullptr);
    ASSERT_TRUE(w->mainquery()->locate(Q("salesid"), Q("I/SO-W00001")));
    EXPECT_EQ(pay->fieldByName(Q("totalpayment"))->asFloat(), 14000);
    // the end of the range before the down payment: 10,000
    typedate(w, w->wdate2, QDate(2026, 3, 11));
    typedatetime(w, w->wtime2, QDateTime(QDate(2000, 1, 1), QTime(10, 15, 0)));
    printtopdf(w->btnprocess, Q("walk-salesreport-orderlines-early"));
    ASSERT_TRUE(w->mainquery()->locate(Q("salesid"), Q("I/SO-W00001")));
    EXPECT_EQ(pay->fieldByName(Q("totalpayment"))->asFloat(), 10000);
}

TEST_F(SalesReportWalk, PurchasesAndReturnsPerProductAndKeyAndTheirLinesFromTheDocuments)
{
    // two purchases of the range (the rice with 2,000 of extra tax; the
    // lamps bought late on the last day), one after it, and a return of
    // two rice with 400 of extra tax
    const std::string u = "'" + s(user) + "'";
    exec("insert into purchase (purchaseid,purchaseidref,purchasedate,purchasetime,kind,purchasetype,supplierid,"
         "purchaser,currtrans,ratedefault,rateused,division,usercreate) values "
         "('I/PI-W00001','I/PI-W00001','2026-03-11','09:00:00',0,2,'V0001','E001','IDR',1,1,'HO'," + u + "),"
         "('I/PI-W00002','I/PI-W00002','2026-03-15','23:30:00',0,0,'V0002','','IDR',1,1,'HO'," + u + "),"
         "('I/PI-W00003','I/PI-W00003','2026-03-16','08:00:00',0,0,'V0001','E001','IDR',1,1,'HO'," + u + "),"
         "('I/PR-W00001','I/PI-W00001','2026-03-12','10:00:00',1,2,'V0001','E001','IDR',1,1,'HO'," + u + ")");
    exec("insert into purchasedetail (purchaseid,purchaseidref,productid,unit,purchaseqty,returnqty,price,grossamount,"
         "valuedisc,purchasetax,returntax,departement) values "
         "('I/PI-W00001','I/PI-W00001','P0001','PCS',10,0,60000,600000,60000,59400,0,'WH'),"
         "('I/PI-W00001','I/PI-W00001','P0003','BOX',5,0,20000,100000,0,11000,0,'WH'),"
         "('I/PI-W00002','I/PI-W00002','P0006','PCS',4,0,15000,60000,0,6600,0,'WH'),"
         "('I/PI-W00003','I/PI-W00003','P0001','PCS',1,0,60000,60000,0,6600,0,'WH'),"
         "('I/PR-W00001','I/PI-W00001','P0001','PCS',0,2,60000,120000,12000,0,11880,'WH')");
    exec("insert into purchaseextratax (purchaseid,purchaseidref,productid,unit,purchasetax,returntax) values "
         "('I/PI-W00001','I/PI-W00001','P0001','PCS',2000,0),('I/PR-W00001','I/PI-W00001','P0001','PCS',0,400)");
    start();
    // net = gross - discount + tax + extra tax
    const QStringList sums{Q("sumqty"), Q("sumgross"), Q("sumdisc"), Q("sumtax"), Q("sumextratax"), Q("sumnet")};
    auto six = [](const char *key, double q, double g, double d, double t, double x, double n) {
        QStringList out{Q(key)};
        for (double v : {q, g, d, t, x, n})
            out << QString::number(v, 'f', 0);
        return out.join(u'/');
    };
    struct Member {
        const char *entry, *form, *key;
        QStringList want;
    } const members[] = {
        {"purchase|reports|reppurchasedivdeptprod", "reppurchproductsdivdeptfo", "departement",
         {six("HO/WH/P0001/PCS", 10, 600000, 60000, 59400, 2000, 601400),
          six("HO/WH/P0003/BOX", 5, 100000, 0, 11000, 0, 111000),
          six("HO/WH/P0006/PCS", 4, 60000, 0, 6600, 0, 66600)}},
        {"purchase|reports|reppurchasedivsupprod", "reppurchproductsdivsupfo", "supplierid",
         {six("HO/V0001/P0001/PCS", 10, 600000, 60000, 59400, 2000, 601400),
          six("HO/V0001/P0003/BOX", 5, 100000, 0, 11000, 0, 111000),
          six("HO/V0002/P0006/PCS", 4, 60000, 0, 6600, 0, 66600)}},
        {"purchase|reports|reppurchasedivpurprod", "reppurchproductsdivpurchaserfo", "purchaser",
         {six("HO//P0006/PCS", 4, 60000, 0, 6600, 0, 66600),
          six("HO/E001/P0001/PCS", 10, 600000, 60000, 59400, 2000, 601400),
          six("HO/E001/P0003/BOX", 5, 100000, 0, 11000, 0, 111000)}},
        {"purchase|reports|reppurchasereturndivdeptprod", "reppurchreturnproductsdivdeptfo", "departement",
         {six("HO/WH/P0001/PCS", 2, 120000, 12000, 11880, 400, 120280)}},
        {"purchase|reports|reppurchasereturndivsupprod", "reppurchreturnproductsdivsupfo", "supplierid",
         {six("HO/V0001/P0001/PCS", 2, 120000, 12000, 11880, 400, 120280)}},
        {"purchase|reports|reppurchasereturndivpurprod", "reppurchreturnproductsdivpurchaserfo", "purchaser",
         {six("HO/E001/P0001/PCS", 2, 120000, 12000, 11880, 400, 120280)}},
    };
    for (const Member &m : members) {
        SCOPED_TRACE(m.entry);
        auto *w = openreport(m.entry, m.form);
        ASSERT_NE(w, nullptr) << m.entry << s(messages.join(u'\n'));
        range(w);
        const QString printed = printtopdf(w->btnprocess, Q("walk-salesreport-purchases"));
        EXPECT_EQ(rows(w, with({Q("division"), Q(m.key), Q("productid"), Q("unit")}, sums)), m.want);
        EXPECT_FALSE(printed.isEmpty());
    }
    // credit purchases of V0001 only, at least 5 bought
    auto *w = openreport("purchase|reports|reppurchasedivsupprod", "reppurchproductsdivsupfo");
    ASSERT_NE(w, nullptr);
    pickrow(w->wtop, 3);
    pickrow(w->operatorlist(reports::ck_qty), 3);
    type(w->valueedit(reports::ck_qty), Q("5"));
    key(w, Qt::Key_Tab);
    printtopdf(w->btnprocess, Q("walk-salesreport-purchases-credit"));
    EXPECT_EQ(rows(w, with({Q("division"), Q("supplierid"), Q("productid"), Q("unit")}, sums)),
              (QStringList{six("HO/V0001/P0001/PCS", 10, 600000, 60000, 59400, 2000, 601400),
                           six("HO/V0001/P0003/BOX", 5, 100000, 0, 11000, 0, 111000)}));

    // the purchase lines, each with its own net (tax and extra tax in)
    w = openreport("purchase|reports|reppurchproductsdivtransaction", "reppurchproductsdivtransactionfo");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    range(w);
    QString printed = printtopdf(w->btnprocess, Q("walk-salesreport-purchaselines"));
    EXPECT_EQ(rows(w, {Q("purchaseid"), Q("productid"), Q("purchaseqty"), Q("grossamount"), Q("valuedisc"),
                       Q("purchasetax"), Q("extratax"), Q("netvalue")}),
              (QStringList{Q("I/PI-W00001/P0001/10/600000/60000/59400/2000/601400"),
                           Q("I/PI-W00001/P0003/5/100000/0/11000/0/111000"),
                           Q("I/PI-W00002/P0006/4/60000/0/6600/0/66600")}));
    EXPECT_TRUE(printed.contains(Q("601,400.00"))) << s(printed);
    w = openreport("purchase|reports|reppurchreturnproductsdivtrans", "reppurchreturnproductsdivtransfo");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    range(w);
    printed = printtopdf(w->btnprocess, Q("walk-salesreport-purchasereturnlines"));
    EXPECT_EQ(rows(w, {Q("purchaseid"), Q("purchaseidref"), Q("productid"), Q("returnqty"), Q("grossamount"),
                       Q("valuedisc"), Q("returntax"), Q("extratax"), Q("netvalue")}),
              (QStringList{Q("I/PR-W00001/I/PI-W00001/P0001/2/120000/12000/11880/400/120280")}));
    EXPECT_TRUE(printed.contains(Q("120,280.00"))) << s(printed);

    // the purchases per division and shipment print each one's shipment
    // by its name: the lamps came by delivery
    exec("update purchase set shipment=1 where purchaseid='I/PI-W00002'");
    w = openreport("purchase|reports|reppurchasetransactiondivshipment", "reppurchasetransactiondivshipmentfo");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    range(w);
    printed = printtopdf(w->btnprocess, Q("walk-salesreport-purchaseshipments"));
    EXPECT_TRUE(printedline(printed, {Q("I/PI-W00001")}).contains(Q("Pick-up"))) << s(printed);
    EXPECT_TRUE(printedline(printed, {Q("I/PI-W00002")}).contains(Q("Delivery"))) << s(printed);
}

TEST_F(SalesReportWalk, TheProductCardOpensWithTheBalanceBeforeTheRangeAndListsItsMovements)
{
    // a tea bought 10 at 5,000 in February, 10 at 6,000 on the 5th of
    // March, 4 sold on the 11th, 1 brought back on the 12th, 2 sold on the
    // 20th
    exec("insert into product (id,aliasid,name,productgroup,category,groupunit,defunit,costprice,netpurchase,"
         "salesprice1,isactive,supplier,taxtype,inventoryacc,cogsacc,taxacc,salesacc,salesdiscacc,salesreturnacc,"
         "consignrevenueacc,consignexpenseacc) values ('W001','','Walk tea','FOOD',0,'PCS','PCS',5000,6000,"
         "8000,1,'V0001',0,'13.001','51.001','21.004','41.001','41.002','41.003','41.004','51.002')");
    exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
         "invvalue,reference,datereference,transtype,memo,isempty) values "
         "('I/PI-W00001','2026-02-20 09:00:00','HO','WH','V0001','W001','',10,0,5000,'I/PI-W00001','20260220090000',1,'',0),"
         "('I/PI-W00002','2026-03-05 09:00:00','HO','WH','V0001','W001','',10,0,6000,'I/PI-W00002','20260305090000',1,'',0),"
         "('I/SI-W00009','2026-03-11 10:00:00','HO','WH','V0001','W001','',0,4,5000,'I/PI-W00001','20260220090000',3,'',0),"
         "('I/SR-W00009','2026-03-12 11:00:00','HO','WH','V0001','W001','',1,0,5000,'I/PI-W00001','20260220090000',4,'',0),"
         "('I/SI-W00010','2026-03-20 10:00:00','HO','WH','V0001','W001','',0,2,5000,'I/PI-W00001','20260220090000',3,'',0)");
    start();
    auto *w = qobject_cast<trepproducthistoriesfo *>(
        openreport("product|reports|repproducthistories", "repproducthistoriesfo"));
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    range(w, QDate(2026, 3, 1), QDate(2026, 3, 15));
    // no product: refused with a message, nothing run
    messages.clear();
    activate(w->btnprocess);
    QTest::mouseClick(w->btnprocess, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(messages.size(), 1) << s(messages.join(u'\n'));
    EXPECT_FALSE(w->mainquery()->active());
    type(w->listedit(treportfilter::product), Q("W001"));
    key(w, Qt::Key_Tab);
    const QString printed = printtopdf(w->btnprocess, Q("walk-salesreport-card"));
    // the balance before the 1st: 10 at 5,000
    ASSERT_TRUE(w->sqlbalance->active());
    EXPECT_EQ(w->sqlbalance->fieldByName(Q("sumqty"))->asFloat(), 10);
    EXPECT_EQ(w->sqlbalance->fieldByName(Q("sumvalue"))->asFloat(), 50000);
    // the movements of the range in their order, the one of the 20th not
    const QStringList moves{Q("transid"), Q("invin"), Q("invout"), Q("invvalue"), Q("transtype")};
    EXPECT_EQ(rows(w, moves), (QStringList{Q("I/PI-W00002/10/0/6000/1"), Q("I/SI-W00009/0/4/5000/3"),
                                           Q("I/SR-W00009/1/0/5000/4")}));
    for (const char *t : {"I/PI-W00002", "I/SI-W00009", "I/SR-W00009"})
        EXPECT_TRUE(printed.contains(Q(t))) << t << s(printed);
    EXPECT_FALSE(printed.contains(Q("I/SI-W00010"))) << s(printed);
    // the card runs on from the balance: 20 worth 110,000, 16 worth 90,000,
    // 17 worth 95,000 at the close
    EXPECT_TRUE(printedline(printed, {Q("Opening")}).endsWith(Q("10 50,000"))) << s(printed);
    EXPECT_TRUE(printedline(printed, {Q("I/PI-W00002")}).endsWith(Q("20 110,000"))) << s(printed);
    EXPECT_TRUE(printedline(printed, {Q("I/SI-W00009")}).endsWith(Q("16 90,000"))) << s(printed);
    EXPECT_EQ(printedline(printed, {Q("Closing")}), Q("Closing 17 95,000")) << s(printed);
    // what went out only
    pickrow(w->wqtyout.op, 2);
    type(w->wqtyout.value, Q("0"));
    key(w, Qt::Key_Tab);
    printtopdf(w->btnprocess, Q("walk-salesreport-card-out"));
    EXPECT_EQ(rows(w, moves), (QStringList{Q("I/SI-W00009/0/4/5000/3")}));
    // the balance keeps to its own filters: still 10
    EXPECT_EQ(w->sqlbalance->fieldByName(Q("sumqty"))->asFloat(), 10);
}

TEST_F(SalesReportWalk, TheGoodsReceivedAddUpPerSupplierOrderProductAndUnit)
{
    // two receipts of one order, one without an order, one after the range
    exec("insert into goodsreceipt (purchaseid,orderid,purchasedate,purchasetime,supplierid,currtrans,division) values "
         "('I/GR-W00001','I/PO-W00001','2026-03-11','08:00:00','V0001','IDR','HO'),"
         "('I/GR-W00002','I/PO-W00001','2026-03-13','08:00:00','V0001','IDR','HO'),"
         "('I/GR-W00003','','2026-03-14','08:00:00','V0002','IDR','HO'),"
         "('I/GR-W00004','I/PO-W00001','2026-03-16','08:00:00','V0001','IDR','HO')");
    exec("insert into goodsreceiptdetail (purchaseid,productid,unit,purchaseqty,departement) values "
         "('I/GR-W00001','P0001','PCS',6,'WH'),('I/GR-W00001','P0003','BOX',2,'WH'),"
         "('I/GR-W00002','P0001','PCS',4,'WH'),('I/GR-W00003','P0006','PCS',3,'WH'),"
         "('I/GR-W00004','P0001','PCS',9,'WH')");
    start();
    auto *w = openreport("purchase|reports|repgoodreceiptsummary", "repgoodsreceiptsummaryfo");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    range(w);
    const QStringList fields{Q("division"), Q("supplierid"), Q("orderid"), Q("productid"), Q("unit"), Q("sumqty")};
    const QString rice = Q("HO/V0001/I/PO-W00001/P0001/PCS/10"), noodles = Q("HO/V0001/I/PO-W00001/P0003/BOX/2"),
                  lamps = Q("HO/V0002//P0006/PCS/3");
    const QString printed = printtopdf(w->btnprocess, Q("walk-salesreport-receipts"));
    EXPECT_EQ(rows(w, fields), (QStringList{rice, noodles, lamps}));
    EXPECT_TRUE(printedline(printed, {Q("P0001")}).contains(Q("10"))) << s(printed);
    // the lamps' supplier and the noodles typed with blanks: the noodles
    // (the product's blanks dropped) and every product of V0002
    type(w->listedit(treportfilter::product), Q(" P0003 "));
    key(w, Qt::Key_Tab);
    type(w->listedit(treportfilter::supplier), Q("V0002"));
    key(w, Qt::Key_Tab);
    printtopdf(w->btnprocess, Q("walk-salesreport-receipts-v0002"));
    // (the supplier condition keeps V0002's receipts alone)
    EXPECT_EQ(rows(w, fields), (QStringList{lamps}));
    type(w->listedit(treportfilter::supplier), QString());
    QTest::keyClick(w->listedit(treportfilter::supplier), Qt::Key_Delete);
    key(w, Qt::Key_Tab);
    printtopdf(w->btnprocess, Q("walk-salesreport-receipts-noodles"));
    EXPECT_EQ(rows(w, fields), (QStringList{noodles}));
    // more than 2 received
    type(w->listedit(treportfilter::product), QString());
    QTest::keyClick(w->listedit(treportfilter::product), Qt::Key_Delete);
    key(w, Qt::Key_Tab);
    pickrow(w->operatorlist(reports::ck_qty), 2);
    type(w->valueedit(reports::ck_qty), Q("2"));
    key(w, Qt::Key_Tab);
    printtopdf(w->btnprocess, Q("walk-salesreport-receipts-qty"));
    EXPECT_EQ(rows(w, fields), (QStringList{rice, lamps}));
}

TEST_F(SalesReportWalk, TheRewardGoodsGivenOutAddUpNetOfTheirReturnsWithTheirValue)
{
    // water given with the first two invoices, one bottle brought back
    exec("insert into salesrewarddetail (transdate,salesid,salesidref,productid,unit,salesqty,returnqty,price,memo,"
         "departement) values ('2026-03-10 10:00:00','I/SI-W00001','I/SI-W00001','P0004','PCS',6,0,3000,'','WH'),"
         "('2026-03-11 09:00:00','I/SI-W00002','I/SI-W00002','P0004','PCS',2,0,3000,'promo','WH'),"
         "('2026-03-12 11:00:00','I/SR-W00001','I/SI-W00001','P0004','PCS',0,1,3000,'','WH'),"
         "('2026-03-16 08:00:00','I/SI-W00004','I/SI-W00004','P0004','PCS',5,0,3000,'','WH')");
    start();
    auto *w = qobject_cast<tstockreportfo *>(openreport("reprewardcustomer", "reprewardoutfo"));
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    range(w);
    const QStringList fields{Q("productid"), Q("unit"), Q("sumqty"), Q("rewardvalue")};
    // 6 + 2 - 1 = 7 bottles at 3,000
    QString printed = printtopdf(w->btnprocess, Q("walk-salesreport-rewardout"));
    EXPECT_EQ(rows(w, fields), (QStringList{Q("P0004/PCS/7/21000")}));
    EXPECT_TRUE(printedline(printed, {Q("P0004")}).endsWith(Q("7 PCS 21,000 7 Pieces"))) << s(printed);
    EXPECT_EQ(printedline(printed, {Q("Total")}), Q("Total 21,000")) << s(printed);
    // the memo matched whole: the 2 of the promotion
    ASSERT_NE(w->wmemo, nullptr);
    type(w->wmemo, Q("promo"));
    key(w, Qt::Key_Tab);
    printtopdf(w->btnprocess, Q("walk-salesreport-rewardout-promo"));
    EXPECT_EQ(rows(w, fields), (QStringList{Q("P0004/PCS/2/6000")}));
    type(w->wmemo, Q("prom"));
    key(w, Qt::Key_Tab);
    printtopdf(w->btnprocess, Q("walk-salesreport-rewardout-prom"));
    EXPECT_EQ(rows(w, fields), QStringList{});
}

TEST_F(SalesReportWalk, TheReservationsOfTheRangeByTheirStateAndTheItemsLeftFree)
{
    // three tables of a group of their own: one reserved inside the range,
    // one held across the whole range, one whose only reservation is done
    exec("insert into rentproductgroup (id,name) values ('WG','Walk tables')");
    exec("insert into rentproduct (id,name,groupid) values ('WT1','Table 1','WG'),('WT2','Table 2','WG'),"
         "('WT3','Table 3','WG')");
    exec("insert into productrentreserv (productrentid,customerid,customername,fordate,fortime,todate,totime,"
         "downpayment,done,paymenttype,refpayment) values "
         "('WT1','C0002','Toko Makmur','2026-03-11','10:00:00','2026-03-11','12:00:00',50000,0,1,''),"
         "('WT2','C0003','Hotel Sejahtera','2026-03-01','08:00:00','2026-03-20','08:00:00',0,0,1,''),"
         "('WT3','C0002','Toko Makmur','2026-03-12','10:00:00','2026-03-12','11:00:00',0,1,1,''),"
         "('WT3','C0003','Hotel Sejahtera','2026-03-17','10:00:00','2026-03-17','11:00:00',0,0,1,'')");
    start();
    auto *w = openreport("rent|reports|reservation", "represervationfo");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    range(w);
    // the group chosen with the keys: all, then the walk's tables
    const int g = w->wgroup->findData(Q("WG"));
    ASSERT_GT(g, 0);
    pickrow(w->wgroup, g);
    const QStringList fields{Q("productrentid"), Q("customerid"), Q("downpayment"), Q("done")};
    struct Case {
        int status;
        QStringList want;
    } const cases[] = {
        // all: the one inside, the one enclosing the range, the done one
        {0, {Q("WT1/C0002/50000/0"), Q("WT2/C0003/0/0"), Q("WT3/C0002/0/1")}},
        {1, {Q("WT1/C0002/50000/0"), Q("WT2/C0003/0/0")}},
        {2, {Q("WT3/C0002/0/1")}},
        // free: only the table whose reservation in the range is done
        {3, {Q("WT3//0/0")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        pickrow(w->wstatus, c.status);
        const QString printed = printtopdf(w->btnprocess, Q("walk-salesreport-reservations"));
        EXPECT_EQ(rows(w, fields), c.want) << s(printed);
    }
}

} // namespace
