// The sale's extra taxes and expenses as the cashier's dialogs keep them:
// an extra-tax row takes its product's quantity and base (the lines' gross
// less their discounts, also after a line is taken out) and its tax; a row
// left incomplete is dropped.
#include "pos/engine/posrows.h"
#include "posfixture.h"

#include <gtest/gtest.h>

namespace {

using ztest::ps;

class PosSubRows : public ztest::PosDbTest {
protected:
    void SetUp() override
    {
        PosDbTest::SetUp();
        setright("053018", true);
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,taxtype) "
                   "values ('P1','Soap','PCS','PCS',1,0,100,10,0),('P2','Oil','PCS','PCS',1,0,1000,10,0)");
        raw().exec("insert into taxes (id,name,percent,inclusive) values (10,'LUX',10,0),(12,'INC',10,1)");
        raw().exec("set foreign_key_checks=1");
        tposdefaults d;
        d.division = QStringLiteral("HO");
        d.customerid = QStringLiteral("C1");
        d.posted = false;
        m = &open(d);
        ASSERT_TRUE(m->newsale()) << ps(m->message());
        m->entercustomer();
    }
    void line(const char *product, const char *discount = "")
    {
        m->newline();
        ASSERT_EQ(m->enterproduct(QString::fromLatin1(product)), tentry::ok);
        m->enterdiscounttext(QString::fromLatin1(discount));
        ASSERT_TRUE(m->postline()) << ps(m->message());
    }
    double tally(const char *product, const char *field)
    {
        kit::DataSet *x = m->sqlextrataxdata;
        return x->locate(QStringLiteral("id"), QString::fromLatin1(product))
                   ? x->fieldByName(QString::fromLatin1(field))->asFloat()
                   : -1;
    }
    tsalesposmodule *m = nullptr;
};

TEST_F(PosSubRows, TheTallyBaseIsGrossLessDiscountAndALineTakenOutLeavesIt)
{
    line("P1", "$10");
    line("P1", "$10");
    EXPECT_DOUBLE_EQ(tally("P1", "qty"), 2);
    EXPECT_DOUBLE_EQ(tally("P1", "taxbase"), 180);
    m->sqlsalesdetail->first();
    m->sqlsalesdetail->remove();
    EXPECT_DOUBLE_EQ(tally("P1", "qty"), 1);
    EXPECT_DOUBLE_EQ(tally("P1", "taxbase"), 90);
    // the rebuild of an opened sale counts alike
    m->rebuildextrataxdata();
    EXPECT_DOUBLE_EQ(tally("P1", "taxbase"), 90);
}

TEST_F(PosSubRows, AnExtraTaxRowTakesItsProductsBaseAndTax)
{
    line("P2");
    struct tcase {
        int tax;
        double amount;
    };
    for (const tcase &c : {tcase{10, 100}, tcase{12, 0}}) {
        SCOPED_TRACE(c.tax);
        m->sqlextratax->append();
        ASSERT_TRUE(m->enterextrataxproduct(QStringLiteral("P2")));
        m->sqlextratax->fieldByName(QStringLiteral("taxid"))->setAsInteger(c.tax);
        m->calcextratax();
        EXPECT_DOUBLE_EQ(m->sqlextratax->fieldByName(QStringLiteral("grossamount"))->asFloat(), 1000);
        EXPECT_DOUBLE_EQ(m->sqlextratax->fieldByName(QStringLiteral("salestax"))->asFloat(), c.amount);
        EXPECT_TRUE(leaveextrataxrow(*m));
    }
    EXPECT_DOUBLE_EQ(m->totals().extratax2, 100);
    // a product the sale does not have leaves the row as it was
    m->sqlextratax->append();
    EXPECT_FALSE(m->enterextrataxproduct(QStringLiteral("P9")));
    // no product: dropped
    EXPECT_FALSE(leaveextrataxrow(*m));
    EXPECT_EQ(m->sqlextratax->recordCount(), 2);
    // the line's change moves the row that follows it, with its tax
    m->sqlsalesdetail->first();
    m->sqlsalesdetail->edit();
    m->enterqty(2, true);
    ASSERT_TRUE(m->postline());
    m->sqlextratax->first();
    EXPECT_DOUBLE_EQ(m->sqlextratax->fieldByName(QStringLiteral("grossamount"))->asFloat(), 2000);
    EXPECT_DOUBLE_EQ(m->sqlextratax->fieldByName(QStringLiteral("salestax"))->asFloat(), 200);
}

TEST_F(PosSubRows, AnExpenseRowIsKeptWithAKindAndAnAmount)
{
    struct tcase {
        const char *kind;
        double amount;
        bool kept;
    };
    // an amount of 0 charges nothing: the sales module does not keep it
    const tcase cases[] = {{"1", 0, false}, {"1", 3000, true}, {"1", -5, false}, {"", 100, false}};
    int kept = 0;
    for (const tcase &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.amount));
        m->newexpense();
        m->sqlexpensesdetail->fieldByName(QStringLiteral("salesexpid"))->setAsString(QString::fromLatin1(c.kind));
        m->sqlexpensesdetail->fieldByName(QStringLiteral("debit"))->setAsFloat(c.amount);
        EXPECT_EQ(leaveexpenserow(*m), c.kept);
        kept += c.kept;
        EXPECT_EQ(m->sqlexpensesdetail->recordCount(), kept);
    }
    EXPECT_DOUBLE_EQ(m->totals().amtexpenses, 3000);
}

} // namespace
