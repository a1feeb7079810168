// The balance of each open invoice in the analysis centre's receivable and
// payable schedules, through the program, against amounts worked by hand:
// what is open of it today, accepted payments only (a giro not cleared, a
// payment dated tomorrow pay nothing yet), in the invoice's own currency,
// while the schedule's totals stay in the company's money.
#include "kit/db/dataset.h"
#include "kit/db/field.h"
#include "kit/widgets/dbgrid.h"
#include "reports/finance/dmanalysis.h"
#include "reports/finance/frmanalysiscenter.h"
#include "tests/walks/programwalk.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class AnalysisBalanceWalk : public ztest::ProgramWalk {
protected:
    // An invoice of one line of `amount` in its own currency, `days` old,
    // on thirty days, in HO.
    void invoice(bool sales, const char *id, const char *party, double amount, const char *currency,
                 double ratedefault, double rateused, int days)
    {
        const std::string back = "curdate()-interval " + std::to_string(days) + " day";
        const std::string q = std::string("'") + id + "'", p = std::string("'") + party + "'";
        const std::string rates = std::string("'") + currency + "'," + std::to_string(ratedefault) + "," +
                                  std::to_string(rateused);
        const std::string a = std::to_string(amount);
        if (sales) {
            exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,customerid,billto,duedays,currtrans,"
                 "ratedefault,rateused,division,paidinfull,accepted) values (" + q + "," + q +
                 "," + back + ",'10:00:00',0," + p + "," + p + ",30," + rates + ",'HO',0,1)");
            exec("insert into salesdetail (transdate,salesid,salesidref,productid,salesqty,returnqty,unit,price,"
                 "grossamount,taxid,salestax,returntax,valuedisc,netamount,cogs,departement) values (" + back +
                 "," + q + "," + q + ",'P0001',1,0,'PCS'," + a + "," + a + ",0,0,0,0," + a +
                 ",0,'WH')");
        } else {
            exec("insert into purchase (purchaseid,purchaseidref,purchasedate,purchasetime,kind,duedays,supplierid,"
                 "currtrans,ratedefault,rateused,division,paidinfull,accepted) values (" + q + "," + q +
                 "," + back + ",'09:00:00',0,30," + p + "," + rates + ",'HO',0,1)");
            exec("insert into purchasedetail (transdate,purchaseid,purchaseidref,productid,purchaseqty,returnqty,"
                 "unit,price,grossamount,taxid,purchasetax,returntax,valuedisc,netamount,departement) values (" +
                 back + "," + q + "," + q + ",'P0001',1,0,'PCS'," + a + "," + a + ",0,0,0,0," + a +
                 ",'WH')");
        }
    }
    // A payment row of `amount` in the invoice's currency and rates, dated
    // `days` from today, accepted or waiting on its giro.
    void payment(bool sales, const char *invoice, double amount, const char *currency, double ratedefault,
                 double rateused, int days, int accepted)
    {
        exec(std::string("insert into ") + (sales ? "salespayments (salesid,salesidref" : "purchasepayments "
                                                                                          "(purchaseid,purchaseidref") +
             ",transdate,debit,accepted,paymenttype,currtrans,ratedefault,rateused) values ('PAY-" + invoice +
             "','" + invoice + "',curdate() + interval " + std::to_string(days) + " day + interval 8 hour," +
             std::to_string(amount) + "," + std::to_string(accepted) + ",0,'" + currency + "'," +
             std::to_string(ratedefault) + "," + std::to_string(rateused) + ")");
    }
    // The grid's rows: its invoice, party, name and balance columns as
    // shown.
    static std::string shownrows(kit::DbGrid *grid)
    {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < 4 && c < grid->model()->columnCount(); ++c)
                row << grid->model()->index(r, c).data().toString();
            out << row.join(u'/');
        }
        return s(out.join(u' '));
    }
};

// Receivables: 200,000 rupiah less 50,000 paid (the giro of 30,000 not
// cleared, the 20,000 dated tomorrow not yet) leave 150,000; 100 dollars
// (15,500 rupiah each) less 40 paid leave 60 dollars, 930,000 rupiah; one
// paid off is not listed. Payables: 200 dollars less 50 leave 150, 2,325,000
// rupiah; 100,000 rupiah with only a giro against them stay 100,000.
TEST_F(AnalysisBalanceWalk, EachInvoiceShowsWhatIsOpenTodayInItsOwnCurrencyAndTheTotalsInTheCompanys)
{
    invoice(true, "A-IDR", "C0002", 200000, "IDR", 15500, 15500, 2);
    payment(true, "A-IDR", 50000, "IDR", 15500, 15500, -1, 1);
    payment(true, "A-IDR", 30000, "IDR", 15500, 15500, -1, 0);
    payment(true, "A-IDR", 20000, "IDR", 15500, 15500, 1, 1);
    invoice(true, "A-USD", "C0003", 100, "USD", 15500, 1, 3);
    payment(true, "A-USD", 40, "USD", 15500, 1, -1, 1);
    invoice(true, "A-PAID", "C0003", 10000, "IDR", 15500, 15500, 2);
    payment(true, "A-PAID", 10000, "IDR", 15500, 15500, -1, 1);
    // one of C0002's billed to C0003: nothing of it is owed by C0002
    invoice(true, "A-BILL", "C0002", 5000, "IDR", 15500, 15500, 2);
    exec("update sales set billto='C0003' where salesid='A-BILL'");
    invoice(false, "B-USD", "V0002", 200, "USD", 15500, 1, 3);
    payment(false, "B-USD", 50, "USD", 15500, 1, -1, 1);
    invoice(false, "B-IDR", "V0001", 100000, "IDR", 15500, 15500, 2);
    payment(false, "B-IDR", 100000, "IDR", 15500, 15500, -1, 0);
    start();
    if (HasFatalFailure())
        return;
    auto *w = openmenu<tfrmanalysiscenterfo>("accounting|analysiscenter");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    type(w->wdivision, Q("HO"));
    key(w, Qt::Key_Tab);

    struct tcase {
        reports::tanalysisside side;
        const char *refresh;
        std::vector<std::pair<const char *, double>> balances; // in each invoice's currency
        const char *grid;  // the rows as shown, the earliest due first
        const char *count; // found, listed or not
        double total;      // in rupiah
    } cases[] = {
        {reports::tanalysisside::receivable, "btnreceivablerefresh", {{"A-IDR", 150000}, {"A-USD", 60}},
         "A-USD/C0003/Hotel Sejahtera/60.0 A-IDR/C0002/Toko Makmur/150,000.0", "4",
         1080000},
        {reports::tanalysisside::payable, "btnpayablerefresh", {{"B-USD", 150}, {"B-IDR", 100000}},
         "B-USD/V0002/CV Elektro Jaya/150.0 B-IDR/V0001/PT Sumber Pangan/100,000.0", "2", 2425000},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.refresh);
        tscheduletab &t = w->schedule(c.side);
        int page = -1;
        for (int i = 0; i < w->ttabwidget1->count(); ++i)
            if (w->ttabwidget1->widget(i)->isAncestorOf(t.grid))
                page = i;
        ASSERT_GE(page, 0);
        clicktab(w->ttabwidget1, page);
        auto *refresh = w->findChild<QPushButton *>(Q(c.refresh));
        ASSERT_NE(refresh, nullptr);
        activate(refresh);
        refresh->setFocus();
        QTest::keyClick(refresh, Qt::Key_Space);
        QApplication::processEvents();
        const std::string shown = shownrows(t.grid);
        kit::DataSet *rows = w->module->rows(c.side);
        const char *idfield = c.side == reports::tanalysisside::receivable ? "salesid" : "purchaseid";
        std::map<std::string, double> listed;
        for (rows->first(); !rows->eof(); rows->next())
            listed[s(rows->fieldByName(Q(idfield))->asString())] = rows->fieldByName(Q("balance"))->asFloat();
        ASSERT_EQ(listed.size(), c.balances.size()) << shown;
        for (const auto &[id, balance] : c.balances) {
            SCOPED_TRACE(id);
            ASSERT_EQ(listed.count(id), 1u) << shown;
            EXPECT_NEAR(listed[id], balance, 0.005);
        }
        EXPECT_EQ(shown, c.grid);
        EXPECT_EQ(s(t.sumcount->text()), c.count);
        EXPECT_NEAR(t.sum->text().remove(u',').toDouble(), c.total, 0.05) << s(t.sum->text());
    }
}

} // namespace
