// The sales document window on a company database, driven through its own
// handlers, the button bar and the cells of its line grid: an invoice
// entered and saved, the read-only state after it, paging of the list, bad
// entries refused with their messages, the customer's credit limit on entry
// and on scrolling, the number of a failed save, the tax percents shown, an
// edit whose commit's answer is lost, and every kind of the window opening
// and closing.
#include "app/frmoptions.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/frmreqauhority.h"
#include "dataentry/pricehistory.h"
#include "dataentry/qvdbbuttons.h"
#include "finance/journalassert.h"
#include "kit/apppath.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/statementhook.h"
#include "kit/text/format.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "support/appfixture.h"
#include "reporting/engine/kelvoreport.h"
#include "sales/frmsalestrans.h"
#include "sales/salesprint.h"
#include "support/testpaths.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QGroupBox>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class SalesWindow : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        options->readunits();
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into customer (id,name,address,isactive,creditlimit,creditlimittype,taxable,termofpayment,"
                   "pricelevel,activeuntil) values ('C1','Toko Maju','Jl. Pasar 1',1,0,0,1,'2/10 N/30',1,null),"
                   "('C2','Warung',  'Jl. Kecil 2',1,3,1,1,'',1,null),"
                   "('C3','Toko Besar','Jl. Raya 3',1,5000,0,0,'',1,null)");
        // the customers' own salesman fills the required salesman of a document
        raw().exec("insert into salesman (id,name,isactive) values ('S1','Budi',1)");
        raw().exec("update customer set defsalesmanid='S1'");
        raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,salesprice1,"
                   "salesprice2,netpurchase,taxtype) values "
                   "('P1','8991001','Soap','PCS','PCS',1,0,1000,900,600,1),"
                   "('P2','8991002','Shampoo','PCS','PCS',1,0,2500,0,2000,1),"
                   "('P3','8991003','Toothbrush','PCS','PCS',1,0,3000,0,1000,0)");
        raw().exec("insert into division (id,description,isgroup,frmsalesid,salesidno,retainedearningacc,"
                   "exchangerateacc) values ('BR','Branch',0,'BR-%0:4.4d',7,'','')");
        // goods in stock for the invoices saved here, wherever a line takes them from
        for (const char *place : {"'HO','WH'", "'HO',''", "'BR',''", "'BR','WH'"})
            for (const char *product : {"'P1'", "'P2'", "'P3'"})
                raw().exec(std::string("insert into inventory (transid,transdate,division,departement,productid,invin,"
                                       "invvalue,reference,datereference,transtype) values ('PUR',now()-interval 1 day,") +
                           place + "," + product + ",1000,600000,'PUR','2026010100000000',1)");
        raw().exec("set foreign_key_checks=1");
    }
    void TearDown() override
    {
        delete w;
        w = nullptr;
        destroyfinders(); // made on this test's shared data module
        MasterDbTest::TearDown();
    }
    tfrmsalestransfo &open(int mode = 1, bool consignsold = false)
    {
        delete w;
        w = new tfrmsalestransfo(*salestransmode(mode, consignsold));
        refuseapprovals();
        return *w;
    }
    // No supervisor answers here: a missing right stays missing.
    void refuseapprovals()
    {
        w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    }
    kit::SqlQuery *header() { return w->module().sqlsales; }
    kit::SqlQuery *lines() { return w->module().sqlsalesdetail; }
    kit::Field *hf(const char *name) { return header()->fieldByName(QString::fromLatin1(name)); }
    kit::Field *lf(const char *name) { return lines()->fieldByName(QString::fromLatin1(name)); }
    // What the user types into a header editor.
    bool enterheader(const char *field, const QString &value) { return hf(field)->enterText(value); }
    // What the user types into a cell of the current line of the grid.
    bool cell(const char *field, const QVariant &value)
    {
        for (int c = 0; c < w->wgrid->columnCountDefined(); ++c)
            if (w->wgrid->column(c).field == QLatin1String(field)) {
                const QModelIndex at = w->wgrid->gridmodel().index(lines()->currentDisplayRow(), c);
                w->wgrid->setCurrentIndex(at);
                return w->wgrid->gridmodel().setData(at, value, Qt::EditRole);
            }
        ADD_FAILURE() << "no column " << field;
        return false;
    }
    // A line as the grid makes it: appended past the last row, then typed.
    void line(const char *product, const char *qty, const char *discount = nullptr)
    {
        if (lines()->editing())
            lines()->post();
        lines()->append();
        ASSERT_TRUE(cell("productid", QString::fromLatin1(product))) << product;
        ASSERT_TRUE(cell("salesqty", QString::fromLatin1(qty)));
        if (discount) {
            ASSERT_TRUE(cell("percentdisc", QString::fromLatin1(discount)));
        }
    }
    void startinvoice(const char *customer = "C1", const char *division = "HO")
    {
        w->wbuttonsdetail->donew();
        ASSERT_TRUE(header()->editing());
        ASSERT_TRUE(enterheader("division", QString::fromLatin1(division)));
        ASSERT_TRUE(enterheader("customerid", QString::fromLatin1(customer)));
    }
    // A saved, unpaid invoice of `customer` from yesterday worth 100.
    void openinvoice(const std::string &id, const char *customer, int kind = 0)
    {
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,ratedefault,"
                   "rateused,division,paidinfull,accepted,usercreate,billto) values ('" +
                   id + "','" + id + "',curdate()-interval 1 day,'10:00:00'," + std::to_string(kind) + ",'" +
                   customer + "','IDR',1,1,'HO',0,1,'tester','" + customer + "')");
        raw().exec("insert into salesdetail (transdate,salesid,salesidref,productid,salesqty,returnqty,unit,price,"
                   "grossamount,taxid,salestax,returntax,valuedisc,netamount) values (now()-interval 1 day,'" +
                   id + "','" + id + "','P1',1,0,'PCS',100,100,0,0,0,0,100)");
        raw().exec("set foreign_key_checks=1");
    }
    std::string counter(const char *division = "HO")
    {
        return raw().value(std::string("select salesidno from division where id='") + division + "'");
    }
    std::string value(const char *sql) { return raw().value(sql); }
    bool shown(const char *key) { return messages.contains(getstr(QString::fromLatin1(key))); }

    tfrmsalestransfo *w = nullptr;
};

TEST_F(SalesWindow, InvoiceOfThreeLinesEnteredThroughTheWindowIsTotalledAndSaved)
{
    open();
    startinvoice();
    EXPECT_EQ(s(hf("salesid")->asString()), "I/SI-000001"); // drawn when the division was chosen
    EXPECT_EQ(s(w->wcustomername->text()), "Toko Maju");
    EXPECT_EQ(hf("duedays")->asInteger(), 30); // the customer's terms
    EXPECT_EQ(w->wterms->currentIndex(), 2);

    line("P1", "10");          // 10 x 1,000, 11 % tax
    line("8991002", "2", "10+5"); // by its barcode; 5,000 less 10 % then 5 %
    line("P3", "1");           // 3,000 without tax
    EXPECT_EQ(s(lf("productid")->asString()), "P3");
    lines()->post();
    // the barcode became the product code
    EXPECT_TRUE(lines()->locate(QStringLiteral("productid"), QStringLiteral("P2")));
    EXPECT_DOUBLE_EQ(lf("valuedisc")->asFloat(), 725);
    EXPECT_DOUBLE_EQ(lf("netamount")->asFloat(), 4275 * 1.11);

    const tsalestotals &t = w->module().totals();
    EXPECT_DOUBLE_EQ(t.amtitem, 13);
    EXPECT_DOUBLE_EQ(t.amtbrutto, 18000);
    EXPECT_DOUBLE_EQ(t.amtdisc, 725);
    EXPECT_NEAR(t.amttax, 1100 + 470.25, 1e-9);
    EXPECT_NEAR(t.salesnet, 11100 + 4745.25 + 3000, 1e-9);
    EXPECT_EQ(s(w->wsalesnet->text()), s(kit::formatFloat(t.salesnet, options->wformdispreal->currentText())));
    EXPECT_EQ(s(w->wamtitem->text()).substr(0, 2), "13");

    w->wbuttonsdetail->dosave();
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'|'));
    EXPECT_EQ(value("select count(*) from sales where salesid='I/SI-000001' and customerid='C1' and "
                    "usercreate='tester'"), "1");
    EXPECT_EQ(value("select count(*) from salesdetail where salesid='I/SI-000001'"), "3");
    EXPECT_EQ(value("select round(sum(netamount),2) from salesdetail where salesid='I/SI-000001'"), "18845.25");
    EXPECT_EQ(counter(), "1");

    // Browsing again: nothing of the saved document can be typed over.
    EXPECT_TRUE(w->readonly());
    EXPECT_FALSE(header()->editing());
    EXPECT_TRUE(w->wcustomerid->isReadOnly());
    EXPECT_TRUE(w->wtransid->isReadOnly());
    EXPECT_FALSE(w->wgrid->editable());
    EXPECT_TRUE(lines()->readOnly());
    EXPECT_FALSE(lf("salesqty")->enterValue(99));
    EXPECT_EQ(value("select count(*) from salesdetail where salesid='I/SI-000001' and salesqty=99"), "0");

    // Editing it writes the audit row of the invoice kind once.
    w->wbuttonsdetail->doedit();
    ASSERT_TRUE(header()->editing());
    EXPECT_FALSE(w->readonly());
    EXPECT_EQ(value("select count(*) from logtransactions where fromtransaction=10 and "
                    "summary like 'EDIT TRANSACTION => ID:I/SI-000001%'"), "1");
    w->wbuttonsdetail->docancel();
    EXPECT_TRUE(w->readonly());

    // The next invoice draws the next number: the counter's lock does not
    // wait for what the window read since its save.
    startinvoice();
    EXPECT_EQ(s(hf("salesid")->asString()), "I/SI-000002");
    w->wbuttonsdetail->docancel();
    EXPECT_EQ(counter(), "1");
}

// An edit saved whose commit reaches the server while the answer is lost:
// told as saved, the window shows the invoice as the server has it with
// nothing pending, and the next save writes it once.
TEST_F(SalesWindow, AnEditWhoseCommitAnswerIsLostIsToldAsSavedAndShownAsStored)
{
    open();
    startinvoice();
    line("P1", "2");
    lines()->post();
    w->wbuttonsdetail->dosave();
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'|'));
    const std::string id = s(hf("salesid")->asString());
    auto stock = [&] {
        return value(("select concat(count(*),':',sum(invout)+0) from inventory where transid='" + id + "'").c_str());
    };
    ASSERT_EQ(stock(), "1:2");

    w->wbuttonsdetail->doedit();
    ASSERT_TRUE(header()->editing());
    lines()->first();
    ASSERT_TRUE(cell("salesqty", QStringLiteral("5")));
    lines()->post();
    kit::tmysqlconnection &c = *w->module().connection();
    const unsigned long thread = c.threadId();
    bool inside = false, done = false;
    kit::setstatementhook([&](const kit::tmysqlconnection &on, const QByteArray &sql) {
        if (&on != &c || inside || done || sql != "COMMIT")
            return;
        inside = done = true;
        c.executeDirect(QStringLiteral("COMMIT"));
        raw().exec("kill " + std::to_string(thread));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        inside = false;
    });
    messages.clear();
    w->wbuttonsdetail->dosave();
    kit::setstatementhook(nullptr);
    EXPECT_TRUE(done);
    EXPECT_TRUE(w->lastsaveok());
    // after the question of the save, the one message
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_NE(messages.back().indexOf(getstr(QStringLiteral("str_savedconnectionlost"))), -1) << s(messages.back());
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const QString &m) { return m.contains(getstr(QStringLiteral("str_rollbackmsg"))); }),
              0)
        << s(messages.join(u'|'));
    // stored once, with its edit
    EXPECT_EQ(value(("select count(*) from sales where salesid='" + id + "'").c_str()), "1");
    EXPECT_EQ(value(("select group_concat(salesqty+0) from salesdetail where salesid='" + id + "'").c_str()), "5");
    EXPECT_EQ(stock(), "1:5");
    EXPECT_TRUE(ztest::balancedentry(raw(), id));
    // shown as stored, nothing pending
    EXPECT_FALSE(header()->editing());
    EXPECT_FALSE(header()->updatesPending());
    EXPECT_FALSE(lines()->updatesPending());
    EXPECT_EQ(s(hf("salesid")->asString()), id);
    lines()->first();
    EXPECT_DOUBLE_EQ(lf("salesqty")->asFloat(), 5);

    // edited and saved again on the connection that came back: the same rows
    messages.clear();
    w->wbuttonsdetail->doedit();
    ASSERT_TRUE(header()->editing());
    w->wbuttonsdetail->dosave();
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'|'));
    EXPECT_EQ(value(("select count(*) from salesdetail where salesid='" + id + "'").c_str()), "1");
    EXPECT_EQ(stock(), "1:5");
    EXPECT_TRUE(ztest::balancedentry(raw(), id));
}

TEST_F(SalesWindow, KeyboardStartsTheFirstLineAndDownOnTheLastStartsTheNext)
{
    open();
    w->show();
    startinvoice();
    w->wgrid->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(lines()->displayRowCount(), 1); // the grid took the focus: a first line
    ASSERT_TRUE(cell("productid", QStringLiteral("P1")));
    ASSERT_TRUE(cell("salesqty", QStringLiteral("2")));
    QTest::keyClick(w->wgrid, Qt::Key_Down);
    EXPECT_EQ(lines()->displayRowCount(), 2);
    EXPECT_EQ(lines()->state(), kit::DataSetState::Insert);
    EXPECT_DOUBLE_EQ(w->module().totals().amtbrutto, 2000); // the first one is posted and counted
}

TEST_F(SalesWindow, ListPagesByAHundredAndOpensOnTheNewest)
{
    raw().exec("set foreign_key_checks=0");
    std::string rows;
    for (int i = 1; i <= 101; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "OLD-%03d", i);
        rows += std::string(rows.empty() ? "" : ",") + "('" + id + "','" + id +
                "',curdate()-interval 1 day,sec_to_time(" + std::to_string(i * 60) +
                "),0,'C1','IDR',1,1,'HO',0,1,'tester','C1')";
    }
    raw().exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,ratedefault,"
               "rateused,division,paidinfull,accepted,usercreate,billto) values " + rows);
    raw().exec("set foreign_key_checks=1");
    openinvoice("RETURN-1", "C1", 1); // a return is never listed
    open();
    EXPECT_EQ(w->wbuttonsdetail->pagecount(), 2);
    EXPECT_EQ(w->wbuttonsdetail->page(), 2);
    EXPECT_EQ(header()->recordCount(), 1);
    EXPECT_EQ(s(hf("salesid")->asString()), "OLD-101");
    w->wbuttonsdetail->setpage(1);
    EXPECT_EQ(header()->recordCount(), 100);
    header()->first();
    EXPECT_EQ(s(hf("salesid")->asString()), "OLD-001");
    header()->last();
    EXPECT_EQ(s(hf("salesid")->asString()), "OLD-100");
    // the lines follow the header scrolled to
    EXPECT_TRUE(lines()->active());
    EXPECT_EQ(lines()->recordCount(), 0);
}

TEST_F(SalesWindow, BadEntriesAreRefusedWithTheirMessageAndTheLineKeepsWhatWasEntered)
{
    open();
    startinvoice();
    line("P1", "3");
    struct Case {
        const char *field;
        const char *typed;
        QString message;
    } cases[] = {
        {"salesqty", "abc", getstr(QStringLiteral("str_invalidnumber"))},
        {"price", "12x", getstr(QStringLiteral("str_invalidnumber"))},
        {"valuedisc", "lots", getstr(QStringLiteral("str_invalidnumber"))},
        {"percentdisc", "10+x", getstr(QStringLiteral("str_invaliddiscount"))},
        {"productid", "NOPE", QStringLiteral("NOPE") + getstr(QStringLiteral("str_productnotfound"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        messages.clear();
        EXPECT_FALSE(cell(c.field, QString::fromLatin1(c.typed)));
        EXPECT_EQ(s(messages.join(u'|')), s(c.message));
        EXPECT_EQ(s(lf("productid")->asString()), "P1");
        EXPECT_DOUBLE_EQ(lf("salesqty")->asFloat(), 3);
        EXPECT_DOUBLE_EQ(lf("price")->asFloat(), 1000);
        EXPECT_DOUBLE_EQ(lf("grossamount")->asFloat(), 3000);
    }
    // The line and the header are still there to be saved.
    lines()->post();
    w->wbuttonsdetail->dosave();
    ASSERT_TRUE(w->lastsaveok());
    EXPECT_EQ(value("select concat(productid,' ',salesqty,' ',price) from salesdetail"), "P1 3 1000");
}

TEST_F(SalesWindow, CustomerOverItsLimitIsRefusedAtEntryAndAtSaveButNotWhenScrolled)
{
    openinvoice("OLD-1", "C2");
    openinvoice("OLD-2", "C2");
    openinvoice("OLD-3", "C2");
    openinvoice("OLD-4", "C2"); // C2 may have 3 open invoices: each listed one sees the other three
    raw().exec("update sales set salesdate=curdate(),salestime='23:59:59' where salesid='OLD-4'");
    open();
    EXPECT_EQ(s(w->lblbalance->text()), s(getlabel(QStringLiteral("lbl_balance")) + QStringLiteral(" (3)")));
    // Scrolling through the saved documents shows them as they are.
    EXPECT_EQ(s(hf("customerid")->asString()), "C2");
    for (header()->first(); !header()->eof(); header()->next())
        EXPECT_EQ(s(hf("customerid")->asString()), "C2");
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    EXPECT_FALSE(header()->editing());
    EXPECT_EQ(header()->recordCount(), 4);

    // Entered on a new invoice the count refuses the customer: the entry is cancelled.
    w->wbuttonsdetail->donew();
    enterheader("division", QStringLiteral("HO"));
    enterheader("customerid", QStringLiteral("C2"));
    EXPECT_TRUE(shown("str_overcreditlimit"));
    EXPECT_FALSE(header()->editing());
    EXPECT_EQ(counter(), "0"); // its number went back

    // An amount limit is checked when saving: refused, nothing written, the
    // entries stay for the user to change.
    messages.clear();
    startinvoice("C3");
    line("P2", "3"); // 7,500 + tax over a limit of 5,000
    w->wbuttonsdetail->dosave();
    EXPECT_TRUE(shown("str_overcreditlimit"));
    EXPECT_FALSE(w->lastsaveok());
    EXPECT_TRUE(header()->editing());
    EXPECT_EQ(s(hf("customerid")->asString()), "C3");
    EXPECT_EQ(lines()->recordCount(), 1);
    EXPECT_EQ(value("select count(*) from sales where customerid='C3'"), "0");
}

TEST_F(SalesWindow, FailedSaveReturnsToTheEntryAndGivesBackOnlyTheNumberOfANewDocument)
{
    // Back in the entry without the edit question: the user asked to save.
    options->wconfirmedit->setChecked(true);
    open();
    startinvoice();
    line("P1", "2");
    openinvoice("I/SI-000001", "C1"); // another station saved this number meanwhile
    w->wbuttonsdetail->dosave();
    EXPECT_FALSE(w->lastsaveok());
    EXPECT_TRUE(shown("str_rollbackmsg") ||
                std::any_of(messages.begin(), messages.end(), [](const QString &m) {
                    return m.startsWith(getstr(QStringLiteral("str_rollbackmsg")));
                }));
    // back in the entry, with what was typed
    EXPECT_FALSE(messages.contains(QStringLiteral("Edit record?"))) << s(messages.join(u'|'));
    EXPECT_TRUE(header()->editing());
    EXPECT_FALSE(w->readonly());
    EXPECT_EQ(s(hf("salesid")->asString()), "I/SI-000001");
    EXPECT_EQ(lines()->recordCount(), 1);
    EXPECT_EQ(value("select count(*) from salesdetail where salesid='I/SI-000001' and salesqty=2"), "0");
    w->wbuttonsdetail->docancel();
    EXPECT_EQ(counter(), "0");
    EXPECT_FALSE(header()->editing());

    // A saved document whose re-save fails keeps its number with the counter.
    messages.clear();
    startinvoice("C1", "BR");
    line("P1", "1");
    ASSERT_EQ(s(hf("salesid")->asString()), "BR-0008");
    w->wbuttonsdetail->dosave();
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'|'));
    ASSERT_EQ(counter("BR"), "8");
    openinvoice("TAKEN", "C1");
    w->wbuttonsdetail->doedit();
    ASSERT_TRUE(header()->editing());
    hf("salesid")->setAsString(QStringLiteral("TAKEN"));
    w->wbuttonsdetail->dosave();
    EXPECT_FALSE(w->lastsaveok());
    EXPECT_TRUE(header()->editing());
    w->wbuttonsdetail->docancel();
    EXPECT_EQ(counter("BR"), "8");
    EXPECT_EQ(value("select count(*) from sales where salesid='BR-0008'"), "1");
}

TEST_F(SalesWindow, TaxPercentsShowWhole)
{
    raw().exec("insert into taxes (id,name,percent,inclusive) values (7,'LUX',12.5,0)");
    open();
    for (kit::DbGrid *grid : {w->wgrid, w->wgridtax}) {
        SCOPED_TRACE(s(grid->objectName()));
        int col = -1;
        for (int c = 0; c < grid->columnCountDefined(); ++c)
            if (grid->column(c).field == QLatin1String("taxid"))
                col = c;
        ASSERT_GE(col, 0);
        EXPECT_EQ(s(grid->lookupText(col, 7)), "LUX (12.5%)");
    }
}

// Every kind the menu opens: it lists, takes a new document, saves it,
// writes its own audit row when one is edited, and closes.
class SalesWindowKinds : public SalesWindow, public ::testing::WithParamInterface<const tsalesmode *> {};

TEST_P(SalesWindowKinds, OpensEntersSavesAndCloses)
{
    const tsalesmode &m = *GetParam();
    SCOPED_TRACE(m.kind);
    w = new tfrmsalestransfo(m);
    refuseapprovals();
    EXPECT_EQ(s(w->windowTitle()), s(getcaption(QString::fromLatin1(m.captionkey))));
    EXPECT_EQ(w->ttabwidget1->isTabVisible(5), m.haspayments);
    EXPECT_EQ(s(w->ttabwidget1->tabText(5)).find(s(getlabel(QString::fromLatin1(m.paymentskey)))), 0u);
    EXPECT_TRUE(w->readonly());
    EXPECT_EQ(w->wbuttonsdetail->rowperpage(), 100);

    startinvoice();
    EXPECT_FALSE(hf("salesid")->asString().isEmpty()); // each kind draws from its own counter
    line("P1", "1");
    w->wbuttonsdetail->dosave();
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'|'));
    const std::string table = m.family->headertable;
    EXPECT_EQ(value(("select count(*) from " + table + " where kind=" + std::to_string(m.listkind)).c_str()), "1");
    EXPECT_EQ(value(("select count(*) from " + std::string(m.family->detailtable)).c_str()), "1");

    w->wbuttonsdetail->doedit();
    const std::string logs = value(
        ("select count(*) from logtransactions where fromtransaction=" + std::to_string(m.logcode)).c_str());
    EXPECT_EQ(logs, m.logsedits && m.logcode ? "1" : "0");
    // closing while editing cancels the entry first
    messages.clear();
    EXPECT_TRUE(static_cast<kit::DockForm *>(w)->closeform());
    EXPECT_FALSE(header()->editing());
    delete w;
    w = nullptr;
}

std::vector<const tsalesmode *> enabledmodes()
{
    std::vector<const tsalesmode *> rows;
    for (const tsalesmode &m : salestransmodes())
        if (m.windowenabled)
            rows.push_back(&m);
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Kinds, SalesWindowKinds, ::testing::ValuesIn(enabledmodes()),
                         [](const ::testing::TestParamInfo<const tsalesmode *> &i) {
                             std::string n = i.param->kind;
                             for (char &c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return n;
                         });

// The whole road through the window: an invoice entered, saved with its
// stock out and journal, and printed from the button bar to a PDF whose
// text names the document and its customer.
TEST_F(SalesWindow, AnInvoiceEnteredSavedAndPrintedFromTheWindow)
{
    kit::setapppath(zomreltest::stagedPath("/"));
    open();
    for (const char *item : {"009", "010", "011"})
        setright(salesright(w->mode(), item).toStdString().c_str(), "True");
    delete w;
    w = nullptr;
    open();
    startinvoice();
    line("P1", "4");
    line("P2", "1");
    lines()->post();
    w->wbuttonsdetail->dosave();
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'|'));
    const std::string id = s(hf("salesid")->asString());
    EXPECT_EQ(id, "I/SI-000001");
    // stock out and a balanced journal
    EXPECT_EQ(raw().value("select round(sum(invout),4) from inventory where transid='" + id + "'"), "5.0000");
    ztest::RawConnection &r = raw();
    const auto journal = ztest::storedjournal(r, id);
    ASSERT_FALSE(journal.empty());
    EXPECT_TRUE(ztest::balancedentry(journal));

    // printed from the bar to a file: the action dialog answers OK
    const kelvo::KelvoOutputs saved = kelvo::kelvooutputs();
    kelvo::KelvoOutputs o = saved;
    o.dialog = [](kelvo::TKelvo &) { return true; };
    kelvo::setkelvooutputs(o);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("invoice.pdf"));
    w->printer().TKelvo1->PrintDestination = kelvo::pd_PDF;
    w->printer().TKelvo1->OutputFileName = pdf;
    w->wbuttonsdetail->doprint();
    kelvo::setkelvooutputs(saved);
    ASSERT_TRUE(QFile::exists(pdf)) << s(messages.join(u'|'));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QString::fromStdString(id))) << s(printed);
    EXPECT_TRUE(printed.contains(QStringLiteral("Toko Maju"))) << s(printed);
    EXPECT_TRUE(printed.contains(QStringLiteral("Soap"))) << s(printed);
}

} // namespace

namespace {

// Closes the next modal dialog with `done` once it shows, after `look`
// has seen it.
void whenmodal(std::function<void(QDialog &)> look, bool accept)
{
    QTimer::singleShot(0, [look = std::move(look), accept] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!d) {
            ADD_FAILURE() << "no dialog shown";
            return;
        }
        look(*d);
        accept ? d->accept() : d->reject();
    });
}

} // namespace

TEST_F(SalesWindow, LineToolsShowStockAndHistoriesAndTakeAPastPrice)
{
    openinvoice("OLD-1", "C1"); // P1 sold to C1 at 100 yesterday
    open();
    ASSERT_TRUE(w->salesprice->isEnabled());
    startinvoice();
    line("P1", "3");
    ASSERT_EQ(lf("price")->asFloat(), 1000);

    // the stock of the line's product, per location
    QStringList places;
    whenmodal([&](QDialog &d) {
        auto *info = qobject_cast<tfrminventoryinfofo *>(&d);
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(info->gridframe->title().contains(QStringLiteral("P1 - Soap (PCS)"))) << s(info->gridframe->title());
        for (info->sqlstock->first(); !info->sqlstock->eof(); info->sqlstock->next())
            places << info->sqlstock->fieldByName(QStringLiteral("division"))->asString() + u'/' +
                          info->sqlstock->fieldByName(QStringLiteral("departement"))->asString() + u'=' +
                          info->sqlstock->fieldByName(QStringLiteral("balance"))->asString();
    }, true);
    w->inventorybalance->trigger();
    EXPECT_EQ(s(places.join(u' ')), "BR/=1000 BR/WH=1000 HO/=1000 HO/WH=1000");

    // Cancel takes nothing; OK takes the chosen past price into the line
    int rows = -1;
    whenmodal([&](QDialog &d) { rows = qobject_cast<tpricehistorydlgfo *>(&d)->sqlpricehistory->recordCount(); },
              false);
    w->salesprice->trigger();
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(lf("price")->asFloat(), 1000);
    whenmodal([](QDialog &) {}, true);
    w->salesprice->trigger();
    EXPECT_EQ(lf("price")->asFloat(), 100);
    EXPECT_EQ(lf("grossamount")->asFloat(), 300);
    EXPECT_EQ(lf("netamount")->asFloat(), 300 + lf("salestax")->asFloat());

    // the purchase history only shows
    whenmodal([](QDialog &d) { EXPECT_NE(qobject_cast<tfrmpurchasehistorydlgfo *>(&d), nullptr); }, true);
    w->purchaseprice->trigger();
    EXPECT_EQ(lf("price")->asFloat(), 100);

    // without the rights the items stay off and do nothing
    setright("053016", "False");
    setright("053015", "False");
    w->wbuttonsdetail->docancel();
    open();
    EXPECT_FALSE(w->salesprice->isEnabled());
    EXPECT_FALSE(w->purchaseprice->isEnabled());
}

TEST_F(SalesWindow, ANumberDrawnForADocumentTheSaveRefusesIsGivenBackOnCancel)
{
    open();
    startinvoice();
    ASSERT_EQ(s(hf("salesid")->asString()), "I/SI-000001");
    ASSERT_EQ(counter(), "1");
    line("P1", "5");
    raw().exec("update inventory set invin=1 where division='HO'"); // another station sold the rest meanwhile
    w->wbuttonsdetail->dosave();
    ASSERT_FALSE(w->lastsaveok());
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const QString &m) {
        return m.contains(getstr(QStringLiteral("str_stockshortage")));
    })) << s(messages.join(u'|'));
    EXPECT_EQ(value("select count(*) from sales"), "0");
    w->wbuttonsdetail->docancel();
    EXPECT_FALSE(header()->editing());
    EXPECT_EQ(counter(), "0");
}

TEST_F(SalesWindow, ASaleOnTermsShowsItsDatesAndBillsTheChosenCustomer)
{
    raw().exec("insert into salesman (id,name,address,isactive) values ('S9','Budi','Jl. Niaga 9',1)");
    raw().exec("update customer set defsalesmanid='S9', taxid='01.234.567' where id='C1'");
    open();
    startinvoice(); // C1 pays in 30 days, 2% off within 10
    EXPECT_EQ(hf("salestype")->asInteger(), 2);
    EXPECT_TRUE(w->wframetop->isEnabled());
    EXPECT_TRUE(w->wbilltoframe->isEnabled());
    EXPECT_EQ(s(w->wsntaxid->text()), "01.234.567");
    EXPECT_EQ(s(w->wsalesmanname->text() + u'|' + w->wsalesmanaddress->text()), "Budi|Jl. Niaga 9");
    // the customer bills itself until another is chosen
    EXPECT_EQ(s(hf("billto")->asString()), "C1");
    EXPECT_EQ(s(w->wbilltoname->text()), "Toko Maju");
    const QDate date = hf("salesdate")->asDate();
    EXPECT_EQ(w->wdate1->date(), date.addDays(10));
    EXPECT_EQ(w->wdate2->date(), date.addDays(30));
    EXPECT_FALSE(w->wtopstring->text().isEmpty());

    messages.clear();
    ASSERT_TRUE(enterheader("billto", QStringLiteral("NOBODY")));
    EXPECT_TRUE(messages.contains(QStringLiteral("NOBODY") + getstr(QStringLiteral("str_notfound"))));
    EXPECT_EQ(s(w->wbilltoname->text()), "");
    ASSERT_TRUE(enterheader("billto", QStringLiteral("C3")));
    EXPECT_EQ(s(w->wbilltoname->text() + u'|' + w->wbilltoaddress->text()), "Toko Besar|Jl. Raya 3");

    // a due date typed gives its days
    w->wdate2->setDate(date.addDays(45));
    emit w->wdate2->editingFinished();
    EXPECT_EQ(hf("duedays")->asInteger(), 45);

    line("P1", "1");
    lines()->post();
    w->wbuttonsdetail->dosave();
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'|'));
    EXPECT_EQ(value("select concat(billto,'/',duedays) from sales"), "C3/45");
    // shown again when the saved document is scrolled to
    EXPECT_EQ(s(w->wbilltoname->text()), "Toko Besar");

    // a cash sale keeps the terms and the bill-to off
    startinvoice("C3");
    EXPECT_EQ(hf("salestype")->asInteger(), 0);
    EXPECT_FALSE(w->wframetop->isEnabled());
    EXPECT_FALSE(w->wbilltoframe->isEnabled());
    w->wbuttonsdetail->docancel();
}

TEST_F(SalesWindow, TheFirstDocumentOfAnEmptyListCanBeEditedAndDeletedOnceSaved)
{
    open();
    ASSERT_TRUE(header()->isEmpty());
    startinvoice();
    line("P1", "1");
    lines()->post();
    w->wbuttonsdetail->dosave();
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'|'));
    ASSERT_EQ(header()->recordCount(), 1);
    const dbbuttonsty on = w->wbuttonsdetail->enabledbuttons();
    EXPECT_TRUE(on.contains(dbb_edit)) << "bof " << header()->bof() << " eof " << header()->eof() << " recno "
                                       << header()->recNo() << " state " << int(header()->state());
    EXPECT_TRUE(on.contains(dbb_delete));
    EXPECT_TRUE(on.contains(dbb_print));
    EXPECT_FALSE(on.contains(dbb_next));
}

TEST_F(SalesWindow, ReturnInAnEmptyCustomerBoxOpensTheFinderAndTakesTheChosenOne)
{
    open();
    startinvoice();
    ASSERT_TRUE(enterheader("customerid", QString()));
    ASSERT_TRUE(w->wcustomerid->text().isEmpty());
    bool shown = false;
    whenmodal([&](QDialog &d) { shown = qobject_cast<tfrmfindmasterfo *>(&d) != nullptr; }, true);
    QTest::keyClick(w->wcustomerid, Qt::Key_Return);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(hf("customerid")->asString().isEmpty());
    EXPECT_FALSE(w->wcustomername->text().isEmpty());
    // a box that holds an id goes on as Return does elsewhere
    QTest::keyClick(w->wcustomerid, Qt::Key_Return);
    w->wbuttonsdetail->docancel();
}

namespace {

// An order shows no acceptance, no tax-invoice number and no payment
// discount of its down payments; an invoice shows them.
TEST_F(SalesWindow, AnOrderHidesWhatOnlyAnInvoiceHas)
{
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        open(mode);
        w->show();
        QApplication::processEvents();
        const bool invoice = mode == 1;
        EXPECT_EQ(w->waccepted->isVisible(), invoice);
        EXPECT_EQ(w->wtaxprintid->isVisible(), invoice);
        for (int c = 0; c < w->wgridpayments->columnCountDefined(); ++c) {
            const QString f = w->wgridpayments->column(c).field;
            if (f == QLatin1String("discountpercent") || f == QLatin1String("discountvalue"))
                EXPECT_EQ(w->wgridpayments->isColumnHidden(c), !invoice) << s(f);
        }
        w->hide();
    }
}

} // namespace
