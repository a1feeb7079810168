// The collective receivable payment window as a user drives it: the list of
// two customers built for a division as of a date, one row lowered past
// its balance and back, both paid in one run through the receivable payment
// window, the run repeated paying nothing, a refused payment stopping the
// run with its tick kept, and the list printed.
#include "journalassert.h"

#include "app/main.h"
#include "finance/financeforms.h"
#include "finance/frmmassreceivable.h"
#include "finance/frmpayment.h"
#include "app/langtexts.h"
#include "kit/apppath.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/text/format.h"
#include "reporting/engine/kelvoreport.h"
#include "support/testpaths.h"
#include "support/appfixture.h"
#include "support/screenshot.h"
#include "kit/widgets/dateedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString L(const char *t) { return QString::fromLatin1(t); }

// Every test starts from two customers of one group with one open invoice each, C1 owing 300 and
// C2 owing 500. The expected sums below (800, 500, 200) rest on these two amounts.
class MassReceivableWindow : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        // With the confirmation boxes unticked a save in a test asks no question. A box the
        // options window does not have is skipped.
        for (QCheckBox *b : {options->wconfirmsave, options->wconfirmdelete, options->wconfirmcancel})
            if (b)
                b->setChecked(false);
        // The key checks are switched off so that customers and invoices can go in without the
        // rows they refer to. They must be on again before a window runs, so that its own writes
        // are checked as usual.
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into customer (id,name,customergroup,address,isactive,receivableacc,downpaymentacc) values "
                   "('C1','Toko Maju','GENERAL','Jl. Satu',1,'12.001','21.003'),"
                   "('C2','Toko Baru','GENERAL','Jl. Dua',1,'12.001','21.003')");
        invoice("INV1", "C1", 300);
        invoice("INV2", "C2", 500);
        raw().exec("set foreign_key_checks=1");
        // The tests fetch their windows by class name from tmainfo::formfactory, so the forms are
        // registered before any test body runs.
        registerfinanceforms();
        setright("003002", "HO");
        setright("009002", "1");
        for (const char *item : {"003", "005", "007", "013"})
            setright((std::string("055") + item).c_str(), "True");
    }
    // Stores a header and one detail line of a single unit priced at the amount, with no return,
    // discount or tax and a rate of 1, so the invoice's open balance is the amount itself.
    void invoice(const char *id, const char *party, double amount)
    {
        // The as-of test counts the same five days back to find the invoices' day; change both
        // together.
        const std::string date = s(QDate::currentDate().addDays(-5).toString(Qt::ISODate));
        raw().exec(std::string("insert into sales (salesid,salesidref,kind,customerid,billto,division,salesdate,"
                               "salestime,currtrans,ratedefault,rateused,duedays) values ('") +
                   id + "','" + id + "',0,'" + party + "','" + party + "','HO','" + date + "','08:00:00','IDR',1,1,30)");
        // std::to_string writes six decimals, so 300 goes into the statement as 300.000000.
        raw().exec(std::string("insert into salesdetail (salesid,salesidref,transdate,salesqty,returnqty,price,"
                               "valuedisc,salestax,returntax) values ('") +
                   id + "','" + id + "','" + date + " 08:00:00',1,0," + std::to_string(amount) + ",0,0,0)");
    }
    // Formats the expected amount with the pattern chosen in the options, or "#,##0.00" when none
    // is chosen, so the comparisons follow the setting instead of a fixed text.
    std::string money(double v) const
    {
        QString format = QStringLiteral("#,##0.00");
        if (options->wformdispreal && !options->wformdispreal->currentText().isEmpty())
            format = options->wformdispreal->currentText();
        return s(kit::formatFloat(v, format));
    }
};

// The as-of date typed by keys counts when the list is run from the box
// itself: a day before the invoices lists none, their day both.
TEST_F(MassReceivableWindow, TheAsOfDateTypedIsTheListsWithoutLeavingTheBox)
{
    // The factory hands back a callable and the second pair of brackets makes the window. The
    // unique_ptr owns it; w is only a typed view of it, null if the name built another class.
    std::unique_ptr<tdockform> win(tmainfo::formfactory(L("tmassreceivablefo"))());
    auto *w = dynamic_cast<tmassreceivablefo *>(win.get());
    ASSERT_NE(w, nullptr);
    w->show();
    QApplication::processEvents();
    const QDate invoiced = QDate::currentDate().addDays(-5);
    // The as-of date includes its own day: with invoices of the 15th, the 14th must list 0 rows
    // and the 15th both.
    for (auto [asof, rows] : {std::pair{invoiced.addDays(-1), 0}, std::pair{invoiced, 2}}) {
        SCOPED_TRACE(s(asof.toString(Qt::ISODate)));
        w->wdate->setFocus();
        // Selecting the old text first lets the typed keys replace it; they follow the box's own
        // edit picture, whatever order of day and month that has.
        w->wdate->selectAll();
        QTest::keyClicks(w->wdate, kit::formatDateTime(asof, w->wdate->editPicture()));
        // The handler is called directly because a click on the button could move the focus and so
        // commit the date, which is the very thing the test must do without.
        w->btnprocess_onexecute();
        EXPECT_EQ(w->wdate->date(), asof);
        EXPECT_EQ(w->wgrid->rowCount(), rows);
    }
}

TEST_F(MassReceivableWindow, TwoCustomersListedAndPaidInOneRunThroughThePaymentWindow)
{
    std::unique_ptr<tdockform> win(tmainfo::formfactory(L("tmassreceivablefo"))());
    auto *w = dynamic_cast<tmassreceivablefo *>(win.get());
    ASSERT_NE(w, nullptr);
    std::unique_ptr<tdockform> paywin(tmainfo::formfactory(L("tfrmreceivablepaymentfo"))());
    auto *pay = dynamic_cast<tfrmpaymentfo *>(paywin.get());
    ASSERT_NE(pay, nullptr);
    // The run pays through this window instead of one of its own choosing, so the test can look
    // into it afterwards. The hook returns a plain pointer; paywin keeps the ownership and must
    // outlive the runs.
    w->paywindow = [pay] { return pay; };
    w->resize(1000, 640);
    w->show();
    QApplication::processEvents();
    EXPECT_EQ(s(w->wdivision->currentData().toString()), "HO");
    EXPECT_FALSE(w->btnsave->isEnabled());
    QTest::mouseClick(w->btnprocess, Qt::LeftButton);
    ASSERT_EQ(w->wgrid->rowCount(), 2);
    // Column 0 holds the tick, column 1 the customer and column 4 the amount to pay, which starts
    // as the full balance. The payment box sums the ticked rows: 300 + 500 = 800.
    EXPECT_EQ(s(w->wgrid->item(0, 1)->text()), "C1");
    EXPECT_EQ(s(w->wgrid->item(1, 4)->text()), money(500));
    EXPECT_EQ(s(w->wpayment->text()), money(800));
    EXPECT_EQ(s(w->wcount->text()), "2");
    // a typed amount above the balance becomes the balance; ticks keep the payment's sum
    w->wgrid->item(1, 4)->setText(QStringLiteral("900"));
    EXPECT_EQ(s(w->wgrid->item(1, 4)->text()), money(500));
    w->wgrid->item(1, 4)->setText(QStringLiteral("200"));
    EXPECT_EQ(s(w->wpayment->text()), money(500));
    // Unticking C1 takes its 300 off the sum and leaves C2's 200.
    w->wgrid->item(0, 0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(s(w->wpayment->text()), money(200));
    // Ticking all gives 300 + 200 = 500 and not 800, which shows that the lowered amount survives
    // a change of ticks.
    w->btncheckall_onexecute();
    EXPECT_EQ(s(w->wpayment->text()), money(500));
    ztest::screenshot(w, QStringLiteral("massreceivable-listed"));

    // a payment type that does not exist: the run stops at the first row, ticks kept
    w->wpaymentid->addItem(QStringLiteral("nothing"), 77);
    w->wpaymentid->setCurrentIndex(w->wpaymentid->count() - 1);
    // Old messages are dropped so that the check below can only be met by one this run gave.
    messages.clear();
    EXPECT_FALSE(w->btnsave_onexecute());
    EXPECT_FALSE(messages.isEmpty());
    EXPECT_EQ(raw().value("select count(*) from receivablepayment"), "0");
    EXPECT_EQ(w->wgrid->item(0, 0)->checkState(), Qt::Checked);

    w->wpaymentid->setCurrentIndex(w->wpaymentid->findData(1));
    w->wrefpayment->setText(QStringLiteral("RUN-1"));
    ASSERT_TRUE(w->btnsave_onexecute()) << s(messages.join(u'|'));
    // Sorting by customer and joining the rows into one string checks the number of payments,
    // their amounts and the shared reference at once.
    EXPECT_EQ(raw().value("select group_concat(concat(customerid,' ',amount,' ',refpayment) order by customerid) "
                          "from receivablepayment"),
              "C1 300 RUN-1,C2 200 RUN-1");
    for (const std::string &id : raw().column("select transid from receivablepayment"))
        EXPECT_TRUE(ztest::balancedentry(raw(), id));
    // A run that succeeds takes the ticks off the rows it paid, so each repeat below has to tick
    // them again first.
    EXPECT_EQ(w->wgrid->item(0, 0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(w->wgrid->item(1, 0)->checkState(), Qt::Unchecked);
    // the payment window shows the last payment of the run
    EXPECT_EQ(s(pay->module().sqlheader->fieldByName(QStringLiteral("customerid"))->asString()), "C2");

    // the same list paid again: C1 owes nothing, C2 its lowered amount, then what is left of it
    w->btncheckall_onexecute();
    ASSERT_TRUE(w->btnsave_onexecute());
    w->btncheckall_onexecute();
    ASSERT_TRUE(w->btnsave_onexecute());
    // C2's 500 goes in three parts: 200 leaves 300, the second 200 leaves 100, and the third run
    // finds only that 100 although the row still says 200. C1 gets no second payment, not even one
    // of zero.
    EXPECT_EQ(raw().value("select group_concat(concat(customerid,' ',amount) order by transid) from receivablepayment"),
              "C1 300,C2 200,C2 200,C2 100");
    EXPECT_EQ(raw().value("select count(*) from sales where paidinfull=1"), "2");
    // printed over the list, in both languages
    const kelvo::KelvoOutputs saved = kelvo::kelvooutputs();
    kelvo::KelvoOutputs outputs = saved;
    // The print dialog counts as accepted without being shown, and the pages are rendered straight
    // to the destination the report names.
    outputs.dialog = [](kelvo::TKelvo &) { return true; };
    outputs.print = [](kelvo::TKelvo &r, kelvo::printdestinationty dest, bool) { return r.printpages(dest, false); };
    kelvo::setkelvooutputs(outputs);
    QTemporaryDir dir;
    for (const char *lang : {"-EN.kvo", "-ID.kvo"}) {
        SCOPED_TRACE(lang);
        const QString beside = kit::apppath() + getreportfile(QStringLiteral("report/MassReceivable"));
        QDir().mkpath(QFileInfo(beside).absolutePath());
        // QFile::copy never overwrites, and both languages are copied to the same name, so a file
        // already there has to go first.
        QFile::remove(beside);
        ASSERT_TRUE(QFile::copy(zomreltest::sourcePath("/data/report/MassReceivable") + L(lang), beside));
        w->TKelvo1->PrintDestination = kelvo::pd_PDF;
        // The language is part of the file name, so the second pass cannot succeed on the file the
        // first one left.
        w->TKelvo1->OutputFileName = dir.filePath(QStringLiteral("mass") + L(lang) + QStringLiteral(".pdf"));
        w->btnprint_onexecute();
        EXPECT_TRUE(QFile::exists(w->TKelvo1->OutputFileName)) << s(messages.join(u'|'));
        QFile::remove(beside);
    }
    kelvo::setkelvooutputs(saved);
    w->close();
    pay->close();
}

} // namespace
