// The payments page of the sales window on a company database: an invoice
// paid partly from the customer's down payment and partly in cash, typed
// into the payment grid's cells as a user does, with the limits applied
// while typing, the reference dialog of a transfer, the row left without an
// amount dropped, and the save with its down-payment movement and journal.
#include "app/frmoptions.h"
#include "dataentry/qvdbbuttons.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/text/format.h"
#include "kit/widgets/dbgrid.h"
#include "sales/frmsalestrans.h"
#include "support/appfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class SalesPaymentsWindow : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        options->readunits();
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into customer (id,name,isactive,creditlimit,creditlimittype,taxable,termofpayment,pricelevel,"
                   "receivableacc,salesdiscacc,downpaymentacc,rewardacc,defsalesmanid) values "
                   "('C1','Toko Maju',1,0,0,1,'',1,'12.001','41.004','21.003','52.001','S1')");
        // the customer's own salesman fills the required salesman of a document
        raw().exec("insert into salesman (id,name,isactive) values ('S1','Budi',1)");
        raw().exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,taxtype,"
                   "costprice,inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc) values "
                   "('P1','Soap','PCS','PCS',1,0,1000,600,1,600,'13.001','51.001','41.001','41.003','21.002')");
        raw().exec("insert into inventory (transid,transdate,division,departement,productid,invin,invvalue,reference,"
                   "datereference,transtype) values ('PUR',now()-interval 1 day,'HO','WH','P1',100,600,'PUR',"
                   "'2026010100000000',1)");
        // the customer paid 500 in advance
        raw().exec("insert into customerdp (id,division,customerid,transdate,paymenttype,kind,debit,credit) values "
                   "('DP1','HO','C1',now()-interval 1 day,5,0,500,0)");
        raw().exec("set foreign_key_checks=1");
    }
    void TearDown() override
    {
        delete w;
        w = nullptr;
        MasterDbTest::TearDown();
    }
    kit::SqlQuery *pay() { return w->module().sqlpaymentdetail; }
    // What the user types into a cell of the current row of a grid.
    bool cell(kit::DbGrid *grid, const char *field, const QVariant &value)
    {
        kit::DataSet *ds = grid->dataSet();
        for (int c = 0; c < grid->columnCountDefined(); ++c)
            if (grid->column(c).field == QLatin1String(field)) {
                const QModelIndex at = grid->gridmodel().index(ds->currentDisplayRow(), c);
                grid->setCurrentIndex(at);
                return grid->gridmodel().setData(at, value, Qt::EditRole);
            }
        ADD_FAILURE() << "no column " << field;
        return false;
    }
    tfrmsalestransfo *w = nullptr;
};

TEST_F(SalesPaymentsWindow, AnInvoicePaidFromTheDownPaymentAndInCash)
{
    w = new tfrmsalestransfo(*salestransmode(1));
    int dialogs = 0;
    w->showpaymentref = [&dialogs](tfrmsalestransfo &) { ++dialogs; };
    w->wbuttonsdetail->donew();
    kit::SqlQuery *h = w->module().sqlsales;
    ASSERT_TRUE(h->fieldByName(QStringLiteral("division"))->enterText(QStringLiteral("HO")));
    ASSERT_TRUE(h->fieldByName(QStringLiteral("customerid"))->enterText(QStringLiteral("C1")));
    kit::SqlQuery *lines = w->module().sqlsalesdetail;
    lines->append();
    ASSERT_TRUE(cell(w->wgrid, "productid", QStringLiteral("P1")));
    ASSERT_TRUE(cell(w->wgrid, "salesqty", QStringLiteral("2")));
    lines->post();
    ASSERT_NEAR(w->module().totals().salesnet, 2220, 1e-9); // 2,000 and 11 % tax

    // The payments page starts its first row.
    w->ttabwidget1->setCurrentIndex(5);
    ASSERT_EQ(pay()->state(), kit::DataSetState::Insert);
    EXPECT_EQ(pay()->fieldByName(QStringLiteral("kind"))->asInteger(), 0);
    ASSERT_TRUE(cell(w->wgridpayments, "paymenttype", 5)); // the down payment
    ASSERT_TRUE(cell(w->wgridpayments, "debit", QStringLiteral("800")));
    EXPECT_DOUBLE_EQ(pay()->fieldByName(QStringLiteral("debit"))->asFloat(), 500); // what the customer has
    pay()->post();
    pay()->append();
    ASSERT_TRUE(cell(w->wgridpayments, "paymenttype", 1)); // cash
    ASSERT_TRUE(cell(w->wgridpayments, "debit", QStringLiteral("5000")));
    EXPECT_DOUBLE_EQ(pay()->fieldByName(QStringLiteral("debit"))->asFloat(), 1720); // the rest to pay
    pay()->post();
    const QString format = options->wformdispreal->currentText();
    EXPECT_EQ(w->wamtpayment->text(), kit::formatFloat(2220, format));
    EXPECT_EQ(w->wreceivables->text(), kit::formatFloat(0, format));
    EXPECT_EQ(w->wrealpayment->text(), kit::formatFloat(2220, format));
    // a transfer asks for its reference; nothing is left to pay, so it is dropped
    pay()->append();
    ASSERT_TRUE(cell(w->wgridpayments, "paymenttype", 2));
    EXPECT_EQ(dialogs, 1);
    ASSERT_TRUE(cell(w->wgridpayments, "debit", QStringLiteral("100")));
    EXPECT_DOUBLE_EQ(pay()->fieldByName(QStringLiteral("debit"))->asFloat(), 0);
    w->wgridpayments_onexit();
    EXPECT_EQ(pay()->recordCount(), 2);

    w->wbuttonsdetail->dosave();
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'|'));
    const std::string id = s(h->fieldByName(QStringLiteral("salesid"))->asString());
    EXPECT_EQ(raw().value("select count(*) from salespayments where salesid='" + id + "'"), "2");
    EXPECT_EQ(raw().value("select credit from customerdp where id='" + id + "' and kind=1"), "500");
    EXPECT_TRUE(ztest::balancedentry(raw(), id));
    EXPECT_EQ(raw().value("select count(*) from journaltrans where jtid='" + id + "' and accountid='12.001'"), "0");
}

// Saved from the window, an invoice paid in full in cash at once is marked
// paid in full with its own number and date (off the customer's balance),
// also when the save comes while the payment row is still being typed; a
// part paid stays open, on terms.
TEST_F(SalesPaymentsWindow, AnInvoicePaidInFullIsMarkedSo)
{
    struct tcase {
        const char *what;
        const char *amount;
        bool posted;
        const char *mark; // paidinfull|paidinfullref is the number|salestype
    } cases[] = {
        {"2,220 of 2,220 in cash, the row posted", "2220", true, "1|1|0"},
        {"2,220 of 2,220 in cash, saved from the amount cell", "2220", false, "1|1|0"},
        {"1,000 of 2,220 in cash", "1000", true, "0|0|2"},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.what);
        delete w;
        w = new tfrmsalestransfo(*salestransmode(1));
        w->wbuttonsdetail->donew();
        kit::SqlQuery *h = w->module().sqlsales;
        ASSERT_TRUE(h->fieldByName(QStringLiteral("division"))->enterText(QStringLiteral("HO")));
        ASSERT_TRUE(h->fieldByName(QStringLiteral("customerid"))->enterText(QStringLiteral("C1")));
        kit::SqlQuery *lines = w->module().sqlsalesdetail;
        lines->append();
        ASSERT_TRUE(cell(w->wgrid, "productid", QStringLiteral("P1")));
        ASSERT_TRUE(cell(w->wgrid, "salesqty", QStringLiteral("2")));
        lines->post();
        w->ttabwidget1->setCurrentIndex(5);
        ASSERT_TRUE(cell(w->wgridpayments, "paymenttype", 1)); // cash
        ASSERT_TRUE(cell(w->wgridpayments, "debit", QString::fromLatin1(c.amount)));
        if (c.posted)
            pay()->post();
        w->wbuttonsdetail->dosave();
        ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'|'));
        const std::string id = s(h->fieldByName(QStringLiteral("salesid"))->asString());
        EXPECT_EQ(raw().value("select concat(paidinfull,'|',paidinfullref='" + id + "','|',salestype) from sales "
                              "where salesid='" + id + "'"),
                  c.mark);
        EXPECT_TRUE(ztest::balancedentry(raw(), id));
    }
}

} // namespace
