// The cut-off tab of the maintenance window: shown with its right, the
// name asked for, an existing database refused, a run that ends with the
// new database and the message to log in to it.
#include "admin/cutoff.h"
#include "admin/frmmaintenance.h"
#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "support/appfixture.h"
#include "support/screenshot.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>

namespace {

// Both tests cut the fixture's database off into one named after it with "_next" added, so the
// clean-up can work the name out without being told.
class CutOffWindowTest : public ztest::MasterDbTest {
protected:
    // The cut-off makes a new database: the server administrator's work.
    CutOffWindowTest() { serveradministrator = true; }
    void TearDown() override
    {
        // Done before the base class's tear-down, while raw() can still be used. A test that never
        // reached the cut-off has no such database, hence "if exists".
        if (hasraw()) // (none when the set-up found no server)
            raw().exec("drop database if exists " + dbname() + "_next");
        MasterDbTest::TearDown();
    }
    // Finds the page by object name, so tabs may be added or moved. Gives -1 when there is no such
    // page.
    int cuttab(tfrmmaintenancefo &w)
    {
        for (int i = 0; i < w.ttabwidget1->count(); ++i)
            if (w.ttabwidget1->widget(i)->objectName() == "wcut")
                return i;
        return -1;
    }
};

TEST_F(CutOffWindowTest, TheTabCutsTheDatabaseOff)
{
    // Set before the window is made. The inner block destroys this first window before a second
    // one is built with the right granted.
    setright("001015", "False");
    {
        tfrmmaintenancefo w;
        // Has to come first: isTabVisible(-1) is false too, so a missing tab would otherwise pass
        // for a hidden one.
        ASSERT_GE(cuttab(w), 0);
        EXPECT_FALSE(w.ttabwidget1->isTabVisible(cuttab(w)));
        // A good name, so that nothing but the missing right can hold the run back. An empty list
        // of messages then means neither a refusal of the name nor a success.
        w.wnewdb->setText(QString::fromStdString(dbname() + "_next"));
        w.btncustoff_onexecute();
        EXPECT_TRUE(messages.isEmpty());
    }
    setright("001015", "True");
    tfrmmaintenancefo w;
    EXPECT_TRUE(w.ttabwidget1->isTabVisible(cuttab(w)));
    EXPECT_EQ(w.wcutoffphase->text(), "Menunggu proses...");

    w.btncustoff_onexecute();
    EXPECT_EQ(messages, QStringList{getstr("str_dbempty")});
    messages.clear();
    // The database in use is the one name certain to exist already.
    w.wnewdb->setText(QString::fromStdString(dbname()));
    w.btncustoff_onexecute();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), getstr("str_dbexists") + QString::fromStdString(dbname()));
    messages.clear();

    const std::string next = dbname() + "_next";
    w.wnewdb->setText(QString::fromStdString(next));
    w.btncustoff_onexecute();
    // One message means no question came first: nothing in this company would be left behind. The
    // next test, which has such rows, gets two.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), QString::fromStdString("Cut off database success!, please login to " + next + "..."));
    EXPECT_EQ(w.wbarcutoff->value(), 100);
    w.ttabwidget1->setCurrentIndex(cuttab(w));
    ztest::screenshot(&w, "cutoff");
    // The label keeps the text of the last phase it showed after the run is over.
    EXPECT_EQ(w.wcutoffphase->text(), "Exporting data...");
    EXPECT_EQ(raw().value("select count(*) from " + next + ".company"), "1");
    // The table has no database prefix, so the row is looked for in the company that was cut off,
    // not in the new one.
    EXPECT_EQ(raw().value("select count(*) from logtransactions where summary='CUTOFF => " + next + "'"), "1");
}

TEST_F(CutOffWindowTest, WhatTheCutOffCannotCarryIsNamedFirstAndNoDoesNothing)
{
    setright("001015", "True");
    // Lets rows in without their parents: T1 below names the order I/SO-000003, which is never
    // inserted. The setting belongs to this connection, and MySQL does not check the rows
    // afterwards when it is turned on again.
    raw().exec("set foreign_key_checks=0");
    // an open order with its advance of 2,000
    raw().exec("insert into salesorder (salesid,salesidref,kind,customerid,division,salesdate,salestime,currtrans) "
               "values ('I/SO-000001','I/SO-000001',0,'C0002','HO','2026-12-20','10:00:00','IDR')");
    raw().exec("insert into salesorderpayments (salesid,salesidref,transdate,debit,credit,accepted) values "
               "('I/SO-000001','I/SO-000001','2026-12-20 10:00:00',2000,0,1)");
    // an order taken over already: nothing to tell
    raw().exec("insert into salesorder (salesid,salesidref,kind,customerid,division,salesdate,salestime,currtrans) "
               "values ('I/SO-000002','I/SO-000002',1,'C0002','HO','2026-12-20','10:00:00','IDR')");
    // Carries an advance of 500 as well, so it is the order's kind of 1, not a lack of money, that
    // keeps it off the list.
    raw().exec("insert into salesorderpayments (salesid,salesidref,transdate,debit,credit,accepted) values "
               "('I/SO-000002','I/SO-000002','2026-12-20 10:00:00',500,0,1)");
    // an unpaid salary of 1,000
    raw().exec("insert into salariesrecord (refid,salaryid,employeeid,debit,credit,transdate,transtime) values "
               "('R1',1,'E001',1000,0,'2026-12-28','17:00:00')");
    // a running rent and an open reservation
    raw().exec("insert into rentproductgroup (id,name,mainunit) values ('G1','Tables',1)");
    // T1 has status 1 and a customer and counts as running; T2 has status 0 and does not.
    raw().exec("insert into rentproduct (id,name,groupid,status,customerid,salesid) values "
               "('T1','Table 1','G1',1,'C0002','I/SO-000003'),('T2','Table 2','G1',0,'','')");
    // Two reservations of the same T2, told apart by done: the one with 0 and a down payment of
    // 300 is expected, the one with 1 is not.
    raw().exec("insert into productrentreserv (productrentid,customerid,downpayment,done,paymenttype,refpayment) values "
               "('T2','C0003',300,0,1,''),('T2','C0003',0,1,1,'')");
    // revenue and expense no closing has closed
    raw().exec("insert into journaltrans (jtid,jtdate,accountid,debit,credit,division,approved) values "
               "('J1','2026-12-01','11.001',135000,0,'HO',1),('J1','2026-12-01','41.001',0,135000,'HO',1),"
               "('J2','2026-12-02','51.001',82750,0,'HO',1),('J2','2026-12-02','13.001',0,82750,'HO',1)");
    raw().exec("set foreign_key_checks=1");

    // Read over the application's own connection, while the rows were written over the raw one.
    // Each list's size is asserted before it is indexed.
    const tcutoffleftbehind l = cutoffleftbehind(frmoptionsfo->wmysql);
    ASSERT_EQ(l.orders.size(), 1u);
    EXPECT_EQ(l.orders[0].id, "I/SO-000001");
    EXPECT_DOUBLE_EQ(l.orders[0].amount, 2000);
    ASSERT_EQ(l.salaries.size(), 1u);
    EXPECT_DOUBLE_EQ(l.salaries[0].amount, 1000);
    ASSERT_EQ(l.rents.size(), 1u);
    EXPECT_EQ(l.rents[0].id, "T1");
    ASSERT_EQ(l.reservations.size(), 1u);
    EXPECT_EQ(l.reservations[0].party, "C0003");
    // Of the four accounts posted to, 11.001 and 13.001 are not listed, though they share their
    // journals with the two that are.
    ASSERT_EQ(l.unclosed.size(), 2u);
    EXPECT_EQ(l.unclosed[0].id, "41.001");
    // The amount is debit less credit: 0 - 135,000 for 41.001, and 82,750 - 0 for 51.001 below.
    EXPECT_DOUBLE_EQ(l.unclosed[0].amount, -135000);
    EXPECT_EQ(l.unclosed[1].id, "51.001");
    EXPECT_DOUBLE_EQ(l.unclosed[1].amount, 82750);

    tfrmmaintenancefo w;
    const std::string next = dbname() + "_next";
    w.wnewdb->setText(QString::fromStdString(next));
    // The reply the fixture gives to the next question, in place of a click.
    answer = QMessageBox::No;
    w.btncustoff_onexecute();
    ASSERT_EQ(messages.size(), 1);
    const QString asked = messages.first();
    // In the question the sign turns into a letter: -135000 reads "C 135,000.00" and 82750 reads
    // "D 82,750.00". Empty parts are refused because contains() is true for an empty string, so a
    // text missing from the language would pass unseen.
    for (const QString &part :
         {getstr("str_cutoffleftbehind"), getstr("str_cutoffopenorders"), QStringLiteral("I/SO-000001  C0002  2,000.00"),
          getstr("str_cutoffunpaidsalaries"), QStringLiteral("E001  1,000.00"), getstr("str_cutoffrunningrents"),
          QStringLiteral("T1  C0002"), getstr("str_cutoffopenreservations"), QStringLiteral("T2  C0003  300.00"),
          getstr("str_cutoffunclosed"), QStringLiteral("HO  41.001  C 135,000.00"),
          QStringLiteral("HO  51.001  D 82,750.00"), getstr("str_cutoffcontinue")})
        EXPECT_TRUE(!part.isEmpty() && asked.contains(part)) << part.toStdString() << "\n" << asked.toStdString();
    EXPECT_FALSE(asked.contains(QStringLiteral("I/SO-000002")));
    // nothing done
    EXPECT_EQ(raw().value("select count(*) from information_schema.schemata where schema_name='" + next + "'"), "0");
    EXPECT_EQ(raw().value("select count(*) from logtransactions where summary like 'CUTOFF%'"), "0");
    // The bar has not moved, so No was heeded before the first step of the run.
    EXPECT_EQ(w.wbarcutoff->value(), 0);

    // Yes: the cut-off runs
    messages.clear();
    // Same window, same name: a No leaves the window ready for another try.
    answer = QMessageBox::Yes;
    w.btncustoff_onexecute();
    // The question is asked again, then the success is told.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.last(), QString::fromStdString("Cut off database success!, please login to " + next + "..."));
    EXPECT_EQ(raw().value("select count(*) from logtransactions where summary='CUTOFF => " + next + "'"), "1");
}

} // namespace
