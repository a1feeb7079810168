// Goods taken on consignment on a company database: received, partly sold
// at the sales window, the rest returned and the supplier paid; stock and
// every journal after each step.
#include "consignfixture.h"

#include "sales/engine/salesdocmodule.h"
#include "sales/engine/salestransmodes.h"

namespace {

using namespace ztest;

class ConsignRoad : public ConsignDb {
protected:
    // Sells `qty` P1 at its price 8 to C1, paid in cash; the invoice's number.
    std::string sell(double qty)
    {
        tsalescontext c;
        static_cast<tdoccontext &>(c) = context();
        c.defcurrency = Q("IDR");
        c.setvariable = [](const QString &, const QVariant &) {};
        auto m = std::make_unique<tsalesdocmodule>(*salestransmode(1, false), &conn, trans.get(), c);
        m->openlists();
        m->openlist();
        m->newdocument();
        m->choosedivision(Q("HO"));
        m->sqlsales->fieldByName(Q("salesid"))->setAsString(Q("INV1"));
        m->sqlsales->fieldByName(Q("customerid"))->setAsString(Q("C1"));
        m->entercustomer();
        m->newline();
        QString code = Q("P1");
        EXPECT_EQ(m->checkproduct(code), tentry::ok);
        EXPECT_EQ(m->enterproduct(code), tentry::ok);
        m->enterqty(qty, true);
        EXPECT_TRUE(m->postline()) << s(m->message());
        kit::DataSet *p = m->sqlpaymentdetail;
        p->append();
        p->fieldByName(Q("paymenttype"))->setValue(1);
        p->fieldByName(Q("debit"))->setValue(qty * 8);
        p->fieldByName(Q("accepted"))->setValue(1);
        for (const char *f : {"kind", "discountvalue", "expensevalue", "discountpercent", "expensepercent"})
            p->fieldByName(Q(f))->setValue(0);
        p->fieldByName(Q("refpayment"))->setValue(QString());
        p->fieldByName(Q("currtrans"))->setValue(Q("IDR"));
        p->fieldByName(Q("ratedefault"))->setValue(1);
        p->fieldByName(Q("rateused"))->setValue(1);
        p->fieldByName(Q("duedate"))->setValue(QDate::currentDate());
        p->fieldByName(Q("usercreate"))->setValue(Q("tester"));
        p->post();
        m->getsummary();
        EXPECT_TRUE(m->save()) << s(m->message()) << " " << s(m->error());
        return s(m->sqlsales->fieldByName(Q("salesid"))->asString());
    }
};

TEST_F(ConsignRoad, ReceiveSellReturnAndPay)
{
    // receive 10 at 5 from S1: a layer of 10 at 5 under its number, no journal
    const std::string cp = received(10, 5);
    EXPECT_EQ(cp, "CP1");
    EXPECT_EQ(value("select concat_ws('/',transtype,invin,invout,invvalue,reference,supplier,length(datereference)) "
                    "from inventory where transid='CP1'"),
              "19/10/0/5/CP1/S1/16");
    EXPECT_EQ(value("select consigned from stocklot where reference='CP1'"), "1");
    EXPECT_EQ(value("select count(*) from journaltrans"), "0");
    EXPECT_EQ(stock(), "10");

    // sell 6 at 8 for cash: out of that layer; cash 48, consignment revenue
    // 18, the supplier owed 30
    const std::string inv = sell(6);
    EXPECT_EQ(value("select concat_ws('/',invout,invvalue,reference) from inventory where transid='" + inv + "'"),
              "6/5/CP1");
    EXPECT_EQ(account("11.001"), "-48");
    EXPECT_EQ(account("41.005"), "18");
    EXPECT_EQ(account("21.001"), "30");
    EXPECT_TRUE(balancedentry(raw(), inv));
    EXPECT_EQ(stock(), "4");

    // the 4 left go back: out of the layer at 5, no journal
    std::string cr;
    ASSERT_TRUE(returned(cp, 4, &cr)) << s(doc->result().key()) << " " << s(doc->result().detail);
    EXPECT_EQ(value("select concat_ws('/',transtype,invout,invvalue,reference,datereference=(select datereference "
                    "from inventory where transid='CP1')) from inventory where transid='" + cr + "'"),
              "20/4/5/CP1/1");
    EXPECT_EQ(journal(cr), "");
    EXPECT_EQ(stock(), "0");

    // (10 - 4) x 5 = 30 owed; paying it posts the payable against cash and
    // settles the purchase
    {
        auto &p = payment();
        p.newdocument();
        p.choosedivision(Q("HO"));
        p.sqlPayablePayment->fieldByName(Q("supplierid"))->setAsString(Q("S1"));
        p.entersupplier(Q("S1"));
        ASSERT_EQ(p.choosepurchase(Q("CP1")), tdocentry::ok);
        ASSERT_TRUE(p.balance());
        EXPECT_DOUBLE_EQ(*p.balance(), 30);
        EXPECT_DOUBLE_EQ(p.limitpayment(35), 30);
    }
    std::string pp;
    ASSERT_TRUE(paid(cp, 30, true, &pp)) << s(doc->result().key()) << " " << s(doc->result().detail);
    EXPECT_EQ(journal(pp), "11.001:0:30,21.001:30:0");
    EXPECT_TRUE(balancedentry(raw(), pp));
    EXPECT_EQ(value("select concat_ws('/',paidinfull,paidinfullref) from purchaseconsign where purchaseid='CP1'"),
              "1/" + pp);
    EXPECT_EQ(account("21.001"), "0");
    // sold: what others drew from the layers
    EXPECT_EQ(value("select sum(invout-invin) from inventory where reference='CP1' and transid<>'CP1' and transtype "
                    "not in (19,20)"),
              "6");
}

} // namespace
