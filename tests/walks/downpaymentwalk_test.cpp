// Down payments and collected receivables, through the program: a customer's
// down payment of 500 taken, 120 of it used by a sale, 380 seen in a new
// document and in the down-payment report; two customers paid in one
// collective run; the balance summary and the customer's history as PDF.
#include "app/langtexts.h"
#include "dataentry/docframe.h"
#include "finance/frmdownpayment.h"
#include "finance/frmmassreceivable.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "dataentry/qvdbbuttons.h"
#include "reports/reportframe.h"
#include "tests/walks/programwalk.h"

#include <QDateTimeEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

#include <tuple>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class DownPaymentWalk : public ztest::ProgramWalk {
protected:
    void invoice(const std::string &id, const char *customer, int amount)
    {
        exec("insert into sales (salesid,salesidref,kind,customerid,billto,division,salesdate,salestime,currtrans,"
             "ratedefault,rateused,duedays) values ('" + id + "','" + id + "',0,'" + customer + "','" + customer +
             "','HO',current_date,'00:00:00','IDR',1,1,30)");
        exec("insert into salesdetail (salesid,salesidref,transdate,salesqty,returnqty,price,grossamount,valuedisc,"
             "salestax,returntax) values ('" + id + "','" + id + "',current_date,1,0," + std::to_string(amount) + "," +
             std::to_string(amount) + ",0,0,0)");
    }
    // The report exported to a CSV file as the user does it (Process, the
    // CSV entry of its action dialog, the file's name typed into the save
    // box) and read back: the lines of the documents `prefix`1 (300,000,
    // 777 paid) and `prefix`2 (13,580,246, nothing paid), each once, their
    // last column the Paid one as the heading says.
    void exportedpaid(treportframefo *rep, const char *name, const char *prefix)
    {
        const QString csv = savereport(QString::fromLatin1(name), "csv", "CSV", [rep] {
            activate(rep->btnprocess);
            QTest::mouseClick(rep->btnprocess, Qt::LeftButton);
        });
        ASSERT_FALSE(csv.isEmpty());
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList rows = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        std::cout << "---- " << name << ".csv\n" << s(rows.join(QLatin1Char('\n'))) << "\n";
        const QString doc = QStringLiteral("HO,") + QString::fromLatin1(prefix);
        QString heading;
        QStringList first, second;
        for (const QString &r : rows) {
            const QString row = r.trimmed();
            if (row.startsWith(QStringLiteral("Division,")))
                heading = row;
            else if (row.startsWith(doc + QStringLiteral("1,")))
                first << row;
            else if (row.startsWith(doc + QStringLiteral("2,")))
                second << row;
        }
        EXPECT_TRUE(heading.endsWith(QStringLiteral(",Paid"))) << s(heading);
        ASSERT_EQ(first.size(), 1) << s(rows.join(QLatin1Char('\n')));
        ASSERT_EQ(second.size(), 1) << s(rows.join(QLatin1Char('\n')));
        EXPECT_TRUE(first.first().endsWith(QStringLiteral(",\"300,000.00\",777.00"))) << s(first.first());
        EXPECT_TRUE(second.first().endsWith(QStringLiteral(",\"13,580,246.00\","))) << s(second.first());
    }
    // The report window of a menu entry (the frame serves several).
    treportframefo *openreport(const char *path, const char *classname)
    {
        QAction *entry = main->mainmenu()->find(QString::fromLatin1(path));
        EXPECT_NE(entry, nullptr) << path;
        if (!entry)
            return nullptr;
        entry->trigger();
        QApplication::processEvents();
        for (treportframefo *w : main->findChildren<treportframefo *>())
            if (QLatin1String(w->def().classname) == QLatin1String(classname))
                return w;
        return nullptr;
    }
};

TEST_F(DownPaymentWalk, ADownPaymentUsedSeenInTheReportAndTwoCustomersPaidInOneRun)
{
    registerreportforms(); // the report windows' handlers, before the menu is gated at login
    start();

    // a down payment of 500 from Toko Makmur
    auto *dp = openmenu<tfrmdownpaymentfo>("sales|customerdp");
    ASSERT_NE(dp, nullptr) << s(messages.join(u'\n'));
    EXPECT_EQ(s(dp->windowTitle()), "Customer Down Payment");
    barkey(dp, Qt::Key_F1);
    ASSERT_TRUE(dp->module().sqlheader->editing()) << s(messages.join(u'\n'));
    if (s(dp->module().documentid()).empty())
        choose(dp->wdivision, "HO");
    const std::string id = s(dp->module().documentid());
    ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
    type(dp->wpartyid, QStringLiteral("C0002"));
    key(dp, Qt::Key_Tab);
    EXPECT_EQ(s(dp->wpartyname->text()), "Toko Makmur");
    type(dp->wdebit, QStringLiteral("500"));
    key(dp, Qt::Key_Tab);
    shot("walk-downpayment-entered");
    messages.clear();
    barkey(dp, Qt::Key_F3);
    EXPECT_EQ(value("select concat(id,' ',debit,' ',kind) from customerdp"), id + " 500 0") << s(messages.join(u'\n'));
    {
        ztest::RawConnection raw(db.toStdString());
        EXPECT_TRUE(ztest::balancedentry(raw, id));
    }
    // the shipped down-payment type: the money on cash, owed to the customer
    EXPECT_EQ(value("select group_concat(concat(accountid,' D ',round(debit),' C ',round(credit)) order by accountid) "
                    "from journaltrans where jtid='" + id + "'"),
              "11.001 D 500 C 0,21.003 D 0 C 500");
    shot("walk-downpayment-saved");

    // a sale uses 120 of it; a new document shows 380 held
    exec("update customerdp set transdate=transdate - interval 1 hour");
    exec("insert into customerdp (id,division,customerid,transdate,paymenttype,kind,debit,credit,printed,currtrans) "
         "select 'I/SJ-W1',division,customerid,transdate + interval 1 minute,paymenttype,1,0,120,1,currtrans from "
         "customerdp where kind=0");
    barkey(dp, Qt::Key_F1);
    type(dp->wpartyid, QStringLiteral("C0002"));
    key(dp, Qt::Key_Tab);
    EXPECT_TRUE(dp->wbalance->text().startsWith(QStringLiteral("380"))) << s(dp->wbalance->text());
    shot("walk-downpayment-held");
    barkey(dp, Qt::Key_F4);

    // the down-payment report
    auto *rep = openreport("sales|reports|repcustomerdp", "trepcustomerdpfo");
    ASSERT_NE(rep, nullptr) << s(messages.join(u'\n'));
    EXPECT_EQ(s(rep->windowTitle()), "Customer Down Payment Balances");
    const QString dptext = printtopdf(rep->btnprocess, QStringLiteral("walk-repcustomerdp"));
    EXPECT_TRUE(dptext.contains(QStringLiteral("380.00"))) << s(dptext);

    // two customers' invoices paid in one collective run
    invoice("I/WALK-1", "C0002", 300000);
    invoice("I/WALK-2", "C0003", 200000);
    auto *mass = openmenu<tmassreceivablefo>("sales|massreceivable");
    ASSERT_NE(mass, nullptr) << s(messages.join(u'\n'));
    EXPECT_EQ(s(mass->windowTitle()), "Collective Receivable Payment");
    choose(mass->wdivision, "HO");
    QTest::mouseClick(mass->btnprocess, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(mass->wgrid->rowCount(), 2) << s(messages.join(u'\n'));
    shot("walk-massreceivable-listed");
    messages.clear();
    mass->activateWindow();
    QTest::mouseClick(mass->btnsave, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(value("select group_concat(concat(customerid,' ',round(amount)) order by customerid) from "
                    "receivablepayment"),
              "C0002 300000,C0003 200000")
        << s(messages.join(u'\n'));
    EXPECT_EQ(value("select count(*) from sales where salesid like 'I/WALK-%' and paidinfull=1"), "2");
    shot("walk-massreceivable-paid");

    // the balance summary and the customer's history
    invoice("I/WALK-3", "C0002", 75000);
    auto *summary = openreport("sales|reports|repaccountreceivablesummary", "trepcustomerbalancesummaryfo");
    ASSERT_NE(summary, nullptr) << s(messages.join(u'\n'));
    const QString sumtext = printtopdf(summary->btnprocess, QStringLiteral("walk-repcustomerbalancesummary"));
    EXPECT_TRUE(sumtext.contains(QStringLiteral("75,000.00"))) << s(sumtext);
    auto *history = openreport("sales|reports|repcustomerhistories", "trepcustomerhistoriesfo");
    ASSERT_NE(history, nullptr) << s(messages.join(u'\n'));
    type(history->listedit(treportfilter::customer), QStringLiteral("C0002"));
    if (history->wcurrency)
        choose(history->wcurrency, "IDR");
    const QString histtext = printtopdf(history->btnprocess, QStringLiteral("walk-repcustomerhistories"));
    // the sale, and the collective payment that paid it
    EXPECT_TRUE(histtext.contains(QRegularExpression(QStringLiteral("I/WALK-1\\s+300,000.00\\s+0.00"))))
        << s(histtext);
    EXPECT_TRUE(histtext.contains(QRegularExpression(QStringLiteral("0.00\\s+300,000.00")))) << s(histtext);
}

TEST_F(DownPaymentWalk, ASupplierDownPaymentWithTheShippedTypeLowersCash)
{
    start();
    auto *dp = openmenu<tfrmdownpaymentfo>("purchase|supplierdp");
    ASSERT_NE(dp, nullptr) << s(messages.join(u'\n'));
    barkey(dp, Qt::Key_F1);
    ASSERT_TRUE(dp->module().sqlheader->editing()) << s(messages.join(u'\n'));
    if (s(dp->module().documentid()).empty())
        choose(dp->wdivision, "HO");
    const std::string id = s(dp->module().documentid());
    ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
    type(dp->wpartyid, QStringLiteral("V0001"));
    key(dp, Qt::Key_Tab);
    EXPECT_EQ(s(dp->wpartyname->text()), "PT Sumber Pangan");
    type(dp->wdebit, QStringLiteral("2000000"));
    key(dp, Qt::Key_Tab);
    messages.clear();
    barkey(dp, Qt::Key_F3);
    EXPECT_EQ(value("select concat(id,' ',round(debit),' ',paymenttype) from supplierdp"), id + " 2000000 5")
        << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat(accountid,' D ',round(debit),' C ',round(credit)) order by accountid) "
                    "from journaltrans where jtid='" + id + "'"),
              "11.001 D 0 C 2000000,14.002 D 2000000 C 0");
}

// A down payment below one is saved and booked as typed on either side:
// the customer's 0.50 on cash against what is owed to him, the supplier's
// 0.60 out of cash into what he holds; a new document then shows it held
// (in the one decimal of the walks' number format), and 0.30 of it is paid
// back.
TEST_F(DownPaymentWalk, ADownPaymentBelowOneIsSavedAndBookedAsTyped)
{
    start();
    struct tcase {
        const char *menu, *table, *party, *amount, *journal, *held;
    } const cases[] = {
        {"sales|customerdp", "customerdp", "C0002", "0.50", "11.001 D 0.50 C 0.00,21.003 D 0.00 C 0.50", "0.5"},
        {"purchase|supplierdp", "supplierdp", "V0001", "0.60", "11.001 D 0.00 C 0.60,14.002 D 0.60 C 0.00", "0.6"},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.menu);
        auto *dp = qobject_cast<tfrmdownpaymentfo *>(docwindow(c.menu));
        ASSERT_NE(dp, nullptr) << s(messages.join(u'\n'));
        barkey(dp, Qt::Key_F1);
        ASSERT_TRUE(dp->module().sqlheader->editing()) << s(messages.join(u'\n'));
        if (s(dp->module().documentid()).empty())
            choose(dp->wdivision, "HO");
        const std::string id = s(dp->module().documentid());
        ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
        type(dp->wpartyid, QString::fromLatin1(c.party));
        key(dp, Qt::Key_Tab);
        type(dp->wdebit, QString::fromLatin1(c.amount));
        key(dp, Qt::Key_Tab);
        messages.clear();
        barkey(dp, Qt::Key_F3);
        EXPECT_FALSE(dp->module().sqlheader->editing()) << s(messages.join(u'\n'));
        EXPECT_EQ(value(std::string("select concat(round(debit,2),' ',round(credit,2),' ',kind) from ") + c.table +
                        " where id='" + id + "'"),
                  std::string(c.amount) + " 0.00 0")
            << s(messages.join(u'\n'));
        EXPECT_EQ(value("select group_concat(concat(accountid,' D ',round(debit,2),' C ',round(credit,2)) order by "
                        "accountid) from journaltrans where jtid='" + id + "'"),
                  c.journal);
        {
            ztest::RawConnection raw(db.toStdString());
            EXPECT_TRUE(ztest::balancedentry(raw, id));
        }
        // held: what a new document of the party starts from
        barkey(dp, Qt::Key_F1);
        ASSERT_TRUE(dp->module().sqlheader->editing()) << s(messages.join(u'\n'));
        type(dp->wpartyid, QString::fromLatin1(c.party));
        key(dp, Qt::Key_Tab);
        EXPECT_EQ(s(dp->wbalance->text()), c.held);
        // 0.30 of it back, the amount in left at nothing
        type(dp->wcredit, QStringLiteral("0.30"));
        key(dp, Qt::Key_Tab);
        const std::string back = s(dp->module().documentid());
        messages.clear();
        barkey(dp, Qt::Key_F3);
        EXPECT_FALSE(dp->module().sqlheader->editing()) << s(messages.join(u'\n'));
        EXPECT_EQ(value(std::string("select concat(round(debit,2),' ',round(credit,2)) from ") + c.table +
                        " where id='" + back + "'"),
                  "0.00 0.30")
            << s(messages.join(u'\n'));
    }
}

// The sales-lines report printed and exported: each line's Paid is what
// was paid on its own invoice.
TEST_F(DownPaymentWalk, TheSalesLinesReportPrintsEachInvoicesOwnPayments)
{
    registerreportforms();
    start();
    invoice("I/WALK-1", "C0002", 300000);
    invoice("I/WALK-2", "C0003", 13580246);
    // lines of a product sold in the head office's store
    exec("update salesdetail set productid='P0001',departement='WH',unit='PCS' where salesid like 'I/WALK-%'");
    exec("insert into salespayments (salesid,salesidref,transdate,debit,credit,accepted,paymenttype,currtrans,"
         "ratedefault,rateused) values ('I/WALK-1','I/WALK-1',now(),777,0,1,1,'IDR',1,1)");
    auto *rep = openreport("sales|reports|repsalesproductsdivtransaction", "trepsalesproductsdivtransactionfo");
    ASSERT_NE(rep, nullptr) << s(messages.join(u'\n'));
    const QString text = printtopdf(rep->btnprocess, QStringLiteral("walk-repsalesdivtransaction"));
    std::cout << "sales lines: " << s(text) << "\n";
    EXPECT_TRUE(text.contains(QStringLiteral("13,580,246.00"))) << s(text);
    EXPECT_EQ(text.count(QStringLiteral("777.00")), 1) << s(text);

    // the same report exported to a CSV file after it and read back: the
    // 777 paid on the 300,000 invoice's line only, nothing paid on the
    // 13,580,246 one
    ASSERT_NO_FATAL_FAILURE(exportedpaid(rep, "walk-repsalesdivtransaction", "I/WALK-"));
}

// The sales orders' twin of that report: each order's own payments in its
// exported lines.
TEST_F(DownPaymentWalk, TheSalesOrderLinesReportExportsEachOrdersOwnPayments)
{
    registerreportforms();
    start();
    for (const auto &[id, customer, amount] : {std::tuple{"SO/WALK-1", "C0002", 300000},
                                               std::tuple{"SO/WALK-2", "C0003", 13580246}}) {
        exec(std::string("insert into salesorder (salesid,salesidref,kind,customerid,billto,division,salesdate,"
                         "salestime,currtrans,ratedefault,rateused,duedays) values ('") + id + "','" + id + "',0,'" +
             customer + "','" + customer + "','HO',current_date,'00:00:00','IDR',1,1,30)");
        exec(std::string("insert into salesorderdetail (salesid,salesidref,transdate,productid,departement,unit,"
                         "salesqty,returnqty,price,grossamount,valuedisc,salestax,returntax) values ('") + id + "','" +
             id + "',current_date,'P0001','WH','PCS',1,0," + std::to_string(amount) + "," + std::to_string(amount) +
             ",0,0,0)");
    }
    exec("insert into salesorderpayments (salesid,salesidref,transdate,debit,credit,accepted,paymenttype,currtrans,"
         "ratedefault,rateused) values ('SO/WALK-1','SO/WALK-1',now(),777,0,1,1,'IDR',1,1)");
    auto *rep = openreport("sales|reports|repsalesordertransaction", "trepsalesorderproductsdivtransactionfo");
    ASSERT_NE(rep, nullptr) << s(messages.join(u'\n'));
    ASSERT_NO_FATAL_FAILURE(exportedpaid(rep, "walk-repsalesorderdivtransaction", "SO/WALK-"));
}

} // namespace

// Letters typed into a number box of a document's header are told as no
// number, in the words the line grids use, and the box keeps its value.
TEST_F(DownPaymentWalk, LettersInAHeaderNumberBoxAreToldAsNoNumber)
{
    start();
    const struct {
        const char *menu, *box;
    } cases[] = {
        {"sales|customerdp", "wdebit"},        {"purchase|supplierdp", "wcredit"},
        {"sales|sales", "wvaluedisc2"},        {"sales|receivablepayment", "wpayment"},
        {"product|assembly", "wgroupqty"},
    };
    const QString told = getstr(QStringLiteral("str_invalidnumber"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.menu);
        tdocframefo *w = docwindow(c.menu);
        ASSERT_NE(w, nullptr);
        barkey(w, Qt::Key_F1);
        auto *box = w->findChild<kit::DbNumberEdit *>(QString::fromLatin1(c.box));
        ASSERT_NE(box, nullptr) << c.box;
        ASSERT_TRUE(box->isVisible()) << c.box;
        const QString before = box->text();
        messages.clear();
        type(box, QStringLiteral("abc"));
        key(w, Qt::Key_Tab);
        ASSERT_EQ(messages.size(), 1) << s(messages.join(u'|'));
        EXPECT_EQ(s(messages.first()), s(told));
        EXPECT_EQ(s(box->text()), s(before));
        barkey(w, Qt::Key_F4);
        w->close();
        QApplication::processEvents();
    }
}
