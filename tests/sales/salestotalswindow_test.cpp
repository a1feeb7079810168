// The sales window with the program's own rule evaluators and its own way
// of handing them the document's variables: document rules bound to the
// customer's birthday and to the document's date and time give their
// discount, and a currency or rate typed in the header reaches the payment
// and expense rows the save writes.
#include "app/frmoptions.h"
#include "dataentry/frmreqauhority.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbgrid.h"
#include "sales/frmsalestrans.h"
#include "support/appfixture.h"

namespace {

std::string s(const QString &q) { return q.toStdString(); }

// The rows every test starts from: customer C1, product P1 and the four rules C1 lists. SetUp
// builds no window, so a test calls open() first; the helpers below reach through w without
// checking it.
class SalesTotalsWindow : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        options->frmoptionsfo_oncreate(); // as the program starts: the evaluators know their variables
        options->readunits();
        // Lets the rows go in without each row they refer to. The setting belongs to the
        // connection's session, so it is switched back on once the base rows are in.
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into salesman (id,name,isactive) values ('S1','Budi',1)");
        raw().exec("insert into customer (id,name,address,isactive,creditlimit,creditlimittype,taxable,termofpayment,"
                   "pricelevel,activeuntil,defsalesmanid,birthdate,registerdate,salesdiscrules) values "
                   "('C1','Toko Maju','Jl. Pasar 1',1,0,0,1,'',1,null,'S1','1990-06-15','2031-06-01','1;2;3;4')");
        raw().exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,taxtype) "
                   "values ('P1','Soap','PCS','PCS',1,0,1000,600,1)");
        // 1,000 pieces worth 600,000 are 600 apiece, the product's netpurchase, and far more than
        // the 2 pieces a test sells.
        raw().exec("insert into inventory (transid,transdate,division,departement,productid,invin,invvalue,reference,"
                   "datereference,transtype) values ('PUR',now()-interval 1 day,'HO','WH','P1',1000,600000,'PUR',"
                   "'2026010100000000',1)");
        raw().exec("set foreign_key_checks=1");
        // document rules of the customer, on the program's own evaluator
        raw().exec("insert into salesdiscrules (id,description,category,kind,formula) values "
                   "(1,'birthday',1,1,'iif((Month(v.CustomerBirthDate) = Month(v.TransactionDate)) and "
                   "(Day(v.CustomerBirthDate) = Day(v.TransactionDate)), 10, 0)'),"
                   "(2,'year',1,2,'iif(Year(v.TransactionDate) = 2031, 500, 0)'),"
                   "(3,'morning',1,2,'iif(v.TransactionTime < StringToTime(''12:00:00''), 30, 0)'),"
                   "(4,'first month',1,2,'iif(DaysBetween(v.CustomerRegisterDate, v.TransactionDate) < 30, 7, 0)')");
    }
    void TearDown() override
    {
        // The window goes before the base class clears up. Deleting null does nothing, so a test
        // that stopped before open() ends here too.
        delete w;
        w = nullptr;
        MasterDbTest::TearDown();
    }
    void open()
    {
        delete w;
        w = new tfrmsalestransfo(*salestransmode(1, false));
        // The approval dialog answers 0 at once instead of waiting for a user, which would hang
        // the test.
        w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    }
    kit::SqlQuery *header() { return w->module().sqlsales; }
    kit::SqlQuery *lines() { return w->module().sqlsalesdetail; }
    kit::Field *hf(const char *name) { return header()->fieldByName(QString::fromLatin1(name)); }
    // Writes through the grid's model in the edit role, on the row of the current line, so the
    // line must be current and open for editing. False means either that no column shows the
    // field, which also fails the test, or that the model refused the value.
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
    // A failed ASSERT leaves only this helper: the line then stays unposted and the calling test
    // runs on.
    void line(const char *product, const char *qty)
    {
        lines()->append();
        ASSERT_TRUE(cell("productid", QString::fromLatin1(product)));
        ASSERT_TRUE(cell("salesqty", QString::fromLatin1(qty)));
        lines()->post();
    }
    // The customer is entered last, when the division, date and time already stand in the header.
    void startinvoice(const QDate &date, const QTime &time)
    {
        w->wbuttonsdetail->donew();
        ASSERT_TRUE(header()->editing());
        ASSERT_TRUE(hf("division")->enterText(QStringLiteral("HO")));
        ASSERT_TRUE(hf("salesdate")->enterValue(date));
        ASSERT_TRUE(hf("salestime")->enterValue(time));
        ASSERT_TRUE(hf("customerid")->enterText(QStringLiteral("C1")));
    }
    tfrmsalestransfo *w = nullptr;
};

TEST_F(SalesTotalsWindow, DocumentRulesOfTheCustomersBirthdayAndTheDocumentsDateGiveTheirDiscount)
{
    // The birthday rule's 10 counts as a percentage, 200 on 2,000; the other rules give plain
    // amounts. 16 June 2031 is 15 days after the registration, so the 7 still applies. Both 2030
    // dates lie about 350 days before it and get none: the days must count without a sign, as a
    // negative number would be below 30.
    struct Case {
        const char *what;
        QDate date;
        QTime time;
        double discount; // on a line of 2,000
    } cases[] = {
        {"birthday, in the year, in the morning, in the first month", {2031, 6, 15}, {10, 0}, 200 + 500 + 30 + 7},
        {"the day after, in the afternoon", {2031, 6, 16}, {15, 0}, 500 + 7},
        {"the birthday a year before", {2030, 6, 15}, {15, 0}, 200},
        {"nothing", {2030, 6, 16}, {12, 30}, 0},
    };
    open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Messages gather across the cases, so one left from an earlier case would fail this one.
        messages.clear();
        startinvoice(c.date, c.time);
        line("P1", "2");
        EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|')); // no formula refused its values
        EXPECT_NEAR(hf("salesvaluedisc")->asFloat(), c.discount, 1e-9);
        // Two pieces at 1,000 plus 220 on top make 2,220. The discount comes off that sum in full,
        // so the 220 stays the same: the first case ends at 2,220 - 737 = 1,483.
        EXPECT_NEAR(w->module().totals().salesnet, 2220 - c.discount, 1e-9);
        // Drops the unsaved invoice, so the next case starts a new one in the same window.
        w->wbuttonsdetail->docancel();
        ASSERT_FALSE(header()->editing());
    }
}

TEST_F(SalesTotalsWindow, ACurrencyAndARateTypedReachThePaymentAndExpenseRows)
{
    raw().exec("update customer set salesdiscrules='' where id='C1'");
    open();
    startinvoice(QDate::currentDate(), QTime(9, 0));
    // a giro not yet cleared and a charge, entered while the document is in
    // rupiah (the currency is chosen before the lines, whose prices are in it)
    kit::DataSet *p = w->module().sqlpaymentdetail;
    p->append();
    p->fieldByName(QStringLiteral("paymenttype"))->setValue(4);
    p->fieldByName(QStringLiteral("debit"))->setValue(1000);
    p->fieldByName(QStringLiteral("accepted"))->setValue(0);
    p->post();
    kit::DataSet *e = w->module().sqlexpensesdetail;
    e->append();
    e->fieldByName(QStringLiteral("salesexpid"))->setValue(1);
    e->fieldByName(QStringLiteral("debit"))->setValue(100);
    e->post();
    // Shows that the row began in rupiah, so the USD found after the save came from the later
    // change of the header.
    ASSERT_EQ(s(p->fieldByName(QStringLiteral("currtrans"))->asString()), "IDR");

    ASSERT_TRUE(hf("currtrans")->enterText(QStringLiteral("USD")));
    // At the default rate of 15,500 rupiah to the dollar, 15,500 rupiah come to 1 dollar. This is
    // checked before another rate is typed.
    EXPECT_DOUBLE_EQ(w->module().currencyfactor(), 1.0 / 15500);
    // Replaces only the rate used; ratedefault stays 15,500. With values this far apart, a mix-up
    // of the two columns would show.
    ASSERT_TRUE(hf("rateused")->enterText(QStringLiteral("2")));
    line("P1", "2");
    lines()->edit();
    ASSERT_TRUE(cell("price", QStringLiteral("1000"))); // in dollars
    lines()->post();
    // a line in the document's currency keeps it
    EXPECT_FALSE(hf("currtrans")->enterText(QStringLiteral("IDR")));
    EXPECT_EQ(s(hf("currtrans")->asString()), "USD");
    w->wbuttonsdetail->dosave();
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'|'));
    const std::string id = s(hf("salesid")->asString());
    const std::string rates = "concat(currtrans,' ',ratedefault,' ',rateused)";
    // group_concat joins the rows with commas and skips nulls, so the match needs exactly one row
    // with all three columns filled in each table.
    for (const char *table : {"sales", "salespayments", "salesexpensesdetail"})
        EXPECT_EQ(raw().value("select group_concat(" + rates + ") from " + table + " where salesid='" + id + "'"),
                  "USD 15500 2")
            << table;
    // The uncleared giro also has a row here, found by transid instead of salesid, hence the
    // separate query.
    EXPECT_EQ(raw().value("select group_concat(" + rates + ") from customergiro where transid='" + id + "'"),
              "USD 15500 2");
}

} // namespace
