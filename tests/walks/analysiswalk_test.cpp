// The analysis centre, through the program, as a new owner looks at a
// month of business: three invoices on terms, a purchase on terms, a
// cheque from a customer and one to a supplier; the window opened from the
// accounting menu, its tabs walked one after another by the arrow keys on
// the tab bar (each computed as it shows and pictured), the receivable
// schedule printed to a PDF file and read back, the ranking printed too,
// and the database found as it was.
#include "kit/db/dataset.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbgrid.h"
#include "reports/finance/dmanalysis.h"
#include "reports/finance/frmanalysiscenter.h"
#include "tests/walks/programwalk.h"

#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class AnalysisWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        const std::string u = "'" + s(user) + "'";
        // three invoices on terms: one overdue, two due within the month
        struct Invoice {
            const char *id, *customer;
            int daysago, duedays;
            const char *product;
            double qty, price, cogs;
        } const invoices[] = {
            {"I/SI-W00001", "C0002", 40, 30, "P0001", 10, 70000, 60000},
            // within this month whatever its day
            {"I/SI-W00002", "C0002", std::min(12, QDate::currentDate().day() - 1), 30, "P0003", 96, 3300, 2500},
            {"I/SI-W00003", "C0003", 5, 30, "P0002", 20, 36500, 30000},
        };
        for (const Invoice &i : invoices) {
            const std::string id = std::string("'") + i.id + "'";
            exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,customerid,billto,duedays,currtrans,"
                 "ratedefault,rateused,division,paidinfull,accepted,usercreate) values (" + id + "," + id +
                 ",curdate()-interval " + std::to_string(i.daysago) + " day,'10:00:00',0,'" + i.customer + "','" +
                 i.customer + "'," + std::to_string(i.duedays) + ",'IDR',1,1,'HO',0,1," + u + ")");
            exec("insert into salesdetail (transdate,salesid,salesidref,productid,salesqty,returnqty,unit,price,"
                 "grossamount,taxid,salestax,returntax,valuedisc,netamount,cogs,departement) values (curdate()-"
                 "interval " + std::to_string(i.daysago) + " day," + id + "," + id + ",'" + i.product + "'," +
                 std::to_string(i.qty) + ",0,'PCS'," + std::to_string(i.price) + "," +
                 std::to_string(i.qty * i.price) + ",0,0,0,0," + std::to_string(i.qty * i.price) + "," +
                 std::to_string(i.cogs) + ",'WH')");
        }
        // a purchase on terms, due in ten days
        exec("insert into purchase (purchaseid,purchaseidref,purchasedate,purchasetime,kind,duedays,supplierid,"
             "currtrans,ratedefault,rateused,division,paidinfull,usercreate) values ('I/PI-W00001','I/PI-W00001',"
             "curdate()-interval 20 day,'09:00:00',0,30,'V0002','IDR',1,1,'HO',0," + u + ")");
        exec("insert into purchasedetail (transdate,purchaseid,purchaseidref,productid,purchaseqty,returnqty,unit,"
             "price,grossamount,taxid,purchasetax,returntax,valuedisc,netamount,departement) values (curdate()-"
             "interval 20 day,'I/PI-W00001','I/PI-W00001','P0006',24,0,'PCS',15000,360000,0,0,0,0,360000,'WH')");
        // a customer's cheque for next week, and one written to a supplier
        exec("insert into customergiro (transid,transidref,transdate,customerid,accepted,duedate,giroin,paymenttype,"
             "paymentref,currtrans,ratedefault,rateused,division) values ('I/SP-W00001','I/SI-W00001',curdate(),"
             "'C0002',0,curdate()+interval 7 day,700000,2,'BCA 123456','IDR',1,1,'HO')");
        exec("insert into suppliergiro (transid,transidref,transdate,supplierid,accepted,duedate,giroout,paymenttype,"
             "paymentref,currtrans,ratedefault,rateused,division) values ('I/PP-W00001','I/PI-W00001',curdate(),"
             "'V0002',0,curdate()+interval 3 day,360000,2,'MANDIRI 654321','IDR',1,1,'HO')");
    }
    std::map<std::string, std::string> checksums()
    {
        std::map<std::string, std::string> sums;
        ztest::RawConnection raw(db.toStdString());
        kit::SqlQuery q(QStringLiteral("sqlchecksum"), &options->wmysql, options->wtrans);
        for (const std::string &t : raw.column("show tables")) {
            if (t == "companyaccounts")
                continue; // the company's routines read it, no user
            q.close();
            q.setSql(QStringLiteral("checksum table `") + QString::fromStdString(t) + QLatin1Char('`'));
            q.open();
            sums[t] = q.field(1)->asString().toStdString();
        }
        return sums;
    }
    static QString rows(kit::DataSet *ds, std::initializer_list<const char *> fields)
    {
        QStringList out;
        if (!ds || !ds->active())
            return QStringLiteral("(closed)");
        for (ds->first(); !ds->eof(); ds->next()) {
            QStringList row;
            for (const char *f : fields)
                row << ds->fieldByName(Q(f))->asString();
            out << row.join(u'/');
        }
        return out.join(u' ');
    }
};

TEST_F(AnalysisWalk, EveryTabVisitedTheReceivablesPrintedAndNothingWritten)
{
    start();
    const auto before = checksums();
    auto *w = openmenu<tfrmanalysiscenterfo>("accounting|analysiscenter");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    QTabWidget *tabs = w->ttabwidget1;
    ASSERT_EQ(tabs->count(), 8);
    std::cout << "divisions: " << s(w->wdivision->text()) << "\n";
    // the ratios compute on opening
    type(w->wdivision, Q("HO"));
    key(w, Qt::Key_Tab);
    clicktab(tabs, 0);
    auto *refresh = w->findChild<QPushButton *>(Q("btnanalysrefresh"));
    ASSERT_NE(refresh, nullptr);
    refresh->setFocus();
    QTest::keyClick(refresh, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_TRUE(w->computed(0));
    QStringList ratios;
    for (QLabel *v : w->ratiovalues)
        ratios << v->text();
    std::cout << "ratios: " << s(ratios.join(u' ')) << "\n";
    shot("walk-analysis-0");

    // the tabs one after another, by the keyboard on the tab bar
    QTabBar *bar = tabs->tabBar();
    activate(bar);
    bar->setFocus();
    for (int i = 1; i < tabs->count(); ++i) {
        SCOPED_TRACE(i);
        QTest::keyClick(bar, Qt::Key_Right);
        QApplication::processEvents();
        ASSERT_EQ(tabs->currentIndex(), i);
        EXPECT_FALSE(tabs->tabText(i).isEmpty());
        EXPECT_TRUE(w->computed(i)) << s(tabs->tabText(i));
        std::cout << "tab " << i << " " << s(tabs->tabText(i)) << "\n";
        shot(QStringLiteral("walk-analysis-%1").arg(i).toLatin1().constData());
    }
    tdmanalysismo &m = *w->module;
    // payables: the purchase; receivables: the three invoices; the two cheques
    EXPECT_EQ(s(w->schedule(reports::tanalysisside::payable).sumcount->text()), "1");
    EXPECT_EQ(s(w->schedule(reports::tanalysisside::receivable).sumcount->text()), "3");
    EXPECT_EQ(s(w->schedule(reports::tanalysisside::chequein).sumcount->text()), "1");
    EXPECT_EQ(s(w->schedule(reports::tanalysisside::chequeout).sumcount->text()), "1");
    std::cout << "receivable sum: " << s(w->schedule(reports::tanalysisside::receivable).sum->text())
              << "; payable sum: " << s(w->schedule(reports::tanalysisside::payable).sum->text()) << "\n";
    EXPECT_EQ(w->schedule(reports::tanalysisside::receivable).sum->text().remove(u',').toDouble(),
              700000 + 96 * 3300 + 730000);
    EXPECT_EQ(w->schedule(reports::tanalysisside::payable).sum->text().remove(u',').toDouble(), 360000);
    std::cout << "ranking: " << s(rows(m.sqlproductrank, {"groupid", "sumqty", "sumnet"})) << "\n";
    std::cout << "sales summary: " << s(rows(m.sqlsalesgroup, {"groupname", "sumnet"})) << "\n";
    std::cout << "customers: " << s(rows(m.sqlcustomerbuy, {"range", "numberofcustomers"})) << "; new "
              << s(w->wnewcust->text()) << " active " << s(w->wactivecust->text()) << " inactive "
              << s(w->winactivecust->text()) << "\n";

    // back to the receivables, printed
    clicktab(tabs, 2);
    auto *print = w->findChild<QPushButton *>(Q("btnreceivableprint"));
    ASSERT_NE(print, nullptr);
    const QString receivables = printtopdf(print, QStringLiteral("walk-analysis-receivable"));
    for (const char *id : {"I/SI-W00001", "I/SI-W00002", "I/SI-W00003", "Toko Makmur", "Hotel Sejahtera"})
        EXPECT_TRUE(receivables.contains(Q(id))) << id << "\n" << s(receivables);
    clicktab(tabs, 5);
    auto *rank = w->findChild<QPushButton *>(Q("btnproductrankprint"));
    ASSERT_NE(rank, nullptr);
    const QString ranking = printtopdf(rank, QStringLiteral("walk-analysis-ranking"));
    // the month's sales: the rice invoice of 40 days ago is out of the range
    EXPECT_TRUE(ranking.contains(Q("Instant noodles"))) << s(ranking);
    EXPECT_FALSE(ranking.contains(Q("Rice 5 kg"))) << s(ranking);

    const auto after = checksums();
    for (const auto &[table, sum] : after)
        EXPECT_EQ(sum, before.count(table) ? before.at(table) : std::string("-")) << table;
}

} // namespace
