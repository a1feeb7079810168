// The checks of a purchase on a company database: the credit limit and
// the payments before a save, the paid-in-full mark and the terms a save
// sets, and a delete refused while other transactions stand on it.
#include "purchasefixture.h"
#include "purchasing/engine/purchasereturnsource.h"

namespace {

using ztest::s;

class PurchaseChecks : public ztest::PurchaseDbTest {};

TEST_F(PurchaseChecks, TheCreditLimitAndThePaymentsBeforeASave)
{
    // a limit of 0 is no credit: an unpaid purchase is refused, a paid one passes
    tpurchasedocmodule &d = begin(purchasemode);
    line("P1", 10, 5);
    EXPECT_EQ(s(d.checkbeforesave().keys.join(u' ')), "str_overcreditlimit");
    payment(1, 50);
    EXPECT_TRUE(d.checkbeforesave().ok());
    // a limit of 100 with 80 already owed: 30 more is over, 20 is not
    raw().exec("update supplier set creditlimit=100 where id='SUP1'");
    raw().exec("insert into purchase (purchaseid,purchaseidref,purchasedate,purchasetime,kind,supplierid,division,"
               "currtrans,ratedefault,rateused) values ('OLD1','OLD1',curdate()-interval 1 day,'10:00:00',0,'SUP1',"
               "'HO','IDR',1,1)");
    raw().exec("insert into purchasedetail (purchaseid,purchaseidref,transdate,productid,purchaseqty,unit,price,"
               "grossamount,netamount,taxid,purchasetax,valuedisc,departement) values ('OLD1','OLD1',now()-interval "
               "1 day,'P1',16,'PCS',5,80,80,0,0,0,'WH')");
    d.sqlpaymentdetail->last();
    d.sqlpaymentdetail->remove();
    payment(1, 20); // 30 unpaid
    EXPECT_EQ(s(d.checkbeforesave().key()), "str_overcreditlimit");
    payment(1, 10); // 20 unpaid
    EXPECT_TRUE(d.checkbeforesave().ok()) << s(d.checkbeforesave().key());
    // an order is not held to the limit
    tpurchasedocmodule &o = begin(purchaseordermode);
    line("P1", 100, 5);
    EXPECT_TRUE(o.checkbeforesave().ok());
}

// What the supplier is owed, in the document's currency: a dollar invoice
// of 10 with 4 dollars paid, and a rupiah one of 80000 (one dollar 16000).
// Every purchase document names its purchaser and a shipment before it is
// saved; each refusal puts the focus on its field.
TEST_F(PurchaseChecks, APurchaserAndAShipmentAreRequired)
{
    for (const tdocmode *mode : {&purchasemode, &purchaseordermode, &purchasereturnmode}) {
        SCOPED_TRACE(mode->objectname);
        tpurchasedocmodule &d = begin(*mode);
        auto check = [&d] { return d.isreturn() ? d.checkreturnbeforesave() : d.checkbeforesave(); };
        set(d.sqlpurchase, "purchaser", QString());
        tpurchasecheck c = check();
        EXPECT_EQ(s(c.keys.join(u' ')), "str_purchaser str_notblank");
        EXPECT_EQ(s(c.focus), "purchaser");
        set(d.sqlpurchase, "purchaser", QStringLiteral("EMP1"));
        set(d.sqlpurchase, "shipment", -1);
        c = check();
        EXPECT_EQ(s(c.keys.join(u' ')), "str_shipment str_notblank");
        EXPECT_EQ(s(c.focus), "shipment");
        set(d.sqlpurchase, "shipment", 0);
        c = check();
        EXPECT_NE(s(c.keys.join(u' ')), "str_shipment str_notblank");
        EXPECT_NE(s(c.keys.join(u' ')), "str_purchaser str_notblank");
    }
}

TEST_F(PurchaseChecks, TheSuppliersBalanceIsInTheDocumentsCurrency)
{
    for (const char *sql :
         {"insert into purchase (purchaseid,purchaseidref,purchasedate,purchasetime,kind,supplierid,division,"
          "currtrans,ratedefault,rateused) values ('OLDD','OLDD',curdate()-interval 2 day,'10:00:00',0,'SUP1','HO',"
          "'USD',16000,1),('OLDR','OLDR',curdate()-interval 1 day,'10:00:00',0,'SUP1','HO','IDR',1,1)",
          "insert into purchasedetail (purchaseid,purchaseidref,transdate,productid,purchaseqty,unit,price,"
          "grossamount,netamount,taxid,purchasetax,valuedisc,departement) values ('OLDD','OLDD',now()-interval 2 "
          "day,'P1',2,'PCS',5,10,10,0,0,0,'WH'),('OLDR','OLDR',now()-interval 1 day,'P1',16,'PCS',5000,80000,80000,"
          "0,0,0,'WH')",
          "insert into purchasepayments (purchaseid,purchaseidref,transdate,debit,accepted,currtrans,ratedefault,"
          "rateused) values ('PAYD','OLDD',now()-interval 2 day,4,1,'USD',16000,1)"})
        raw().exec(sql);
    struct Case {
        const char *currency;
        double ratedefault, expected;
    } const cases[] = {
        {"USD", 16000, 10 - 4 + 80000.0 / 16000},
        {"IDR", 1, (10 - 4) * 16000 + 80000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.currency);
        tpurchasedocmodule &d = begin(purchasemode);
        set(d.sqlpurchase, "currtrans", QString::fromLatin1(c.currency));
        set(d.sqlpurchase, "ratedefault", c.ratedefault);
        set(d.sqlpurchase, "rateused", 1);
        d.convertcurrency();
        EXPECT_NEAR(d.supplierbalance(), c.expected, 1e-6);
    }
}

TEST_F(PurchaseChecks, TheSaveMarksItPaidInFullOnceNothingIsOwed)
{
    tpurchasedocmodule &d = begin(purchasemode);
    const std::string id = s(d.documentid());
    set(d.sqlpurchase, "purchasetype", 0);
    set(d.sqlpurchase, "duedays", 30);
    line("P1", 10, 5);
    payment(1, 20);
    ASSERT_TRUE(save()) << s(d.result().key());
    // cash with a remainder becomes credit
    EXPECT_EQ(raw().value("select concat(paidinfull,'|',purchasetype,'|',duedays) from purchase where purchaseid='" +
                          id + "'"),
              "0|2|30");
    // paid by a giro not yet accepted: still open
    ASSERT_TRUE(d.opendocument(QString::fromStdString(id)));
    d.sqlpurchase->edit();
    d.startedit();
    payment(1, 30, false);
    ASSERT_TRUE(save()) << s(d.result().key());
    EXPECT_EQ(raw().value("select concat(paidinfull,'|',ifnull(paidinfullref,'')) from purchase where purchaseid='" +
                          id + "'"),
              "0|");
    // the giro accepted: paid in full on its own date and number, a cash purchase without terms
    ASSERT_TRUE(d.opendocument(QString::fromStdString(id)));
    d.sqlpurchase->edit();
    d.startedit();
    d.sqlpaymentdetail->last();
    d.sqlpaymentdetail->edit();
    set(d.sqlpaymentdetail, "accepted", 1);
    d.sqlpaymentdetail->post();
    ASSERT_TRUE(save()) << s(d.result().key());
    EXPECT_EQ(raw().value("select concat(paidinfull,'|',paidinfulldate=purchasedate,'|',paidinfullref,'|',"
                          "purchasetype,'|',duedays,'|',earlydiscdays) from purchase where purchaseid='" + id + "'"),
              "1|1|" + id + "|0|0|0");
}

TEST_F(PurchaseChecks, ADeleteIsRefusedWhileOtherTransactionsStandOnIt)
{
    tpurchasedocmodule &d = begin(purchasemode);
    const std::string id = s(d.documentid());
    line("P1", 10, 5);
    ASSERT_TRUE(save());
    // a payment document that also pays another invoice
    raw().exec("insert into purchasepayments (purchaseid,purchaseidref,transdate,debit,credit,paymenttype,accepted,"
               "kind,currtrans,ratedefault,rateused) values ('PAY1','" + id + "',now(),20,0,1,1,0,'IDR',1,1),"
               "('PAY1','OTHER',now(),30,0,1,1,0,'IDR',1,1)");
    raw().exec("delete from logtransactions");
    ASSERT_TRUE(d.opendocument(QString::fromStdString(id)));
    EXPECT_FALSE(d.deletedocument(QStringLiteral("50")));
    EXPECT_EQ(s(d.result().key()), "str_linkedtrans");
    EXPECT_EQ(s(d.result().detail), "PAY1");
    EXPECT_EQ(raw().value("select count(*) from purchase where purchaseid='" + id + "'"), "1");
    EXPECT_EQ(raw().value("select count(*) from purchasepayments where purchaseid='PAY1'"), "2");
    EXPECT_EQ(raw().value("select count(*) from inventory where transid='" + id + "'"), "1");
    EXPECT_EQ(raw().value("select count(*) from logtransactions"), "0");
    // once it is gone the purchase goes too
    raw().exec("delete from purchasepayments where purchaseid='PAY1'");
    ASSERT_TRUE(d.opendocument(QString::fromStdString(id)));
    EXPECT_TRUE(d.deletedocument(QStringLiteral("50"))) << s(d.result().key());
    EXPECT_EQ(raw().value("select count(*) from purchase where purchaseid='" + id + "'"), "0");
}

TEST_F(PurchaseChecks, AQuantityIsHeldToTheProductsMaximumStock)
{
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
               "invout,invvalue,reference,datereference,transtype) values ('OLD1',now()-interval 2 day,'HO','WH',"
               "'SUP1','P1','',80,0,4,'OLD1','2026010100000001',1)");
    raw().exec("insert into productmanagement (productid,divisionid,departementid,maximum) values ('P1','HO','WH',100)");
    tpurchasedocmodule &d = begin(purchasemode);
    kit::DataSet *l = d.sqlpurchasedetail;
    d.newline();
    QString code = QStringLiteral("P1");
    ASSERT_EQ(d.checkproduct(code), tdocentry::ok);
    set(l, "productid", code);
    ASSERT_EQ(d.enterproduct(code), tdocentry::ok);
    set(l, "departement", QStringLiteral("WH"));
    ASSERT_EQ(d.enterunit(QStringLiteral("BOX")), tdocentry::ok); // 12 pieces
    // maximum 100, 80 held: 3 boxes (36) -> 20/12 boxes, 1 box passes
    EXPECT_NEAR(d.limitqty(3), 20.0 / 12, 1e-12);
    EXPECT_DOUBLE_EQ(d.limitqty(1), 1);
    // 120 held: nothing more
    raw().exec("update inventory set invin=120 where transid='OLD1'");
    EXPECT_DOUBLE_EQ(d.limitqty(1), 0);
    // the place's maximum of 0 wins over the product's own: no ceiling
    raw().exec("update product set maximum=50 where id='P1'");
    raw().exec("update productmanagement set maximum=0");
    EXPECT_DOUBLE_EQ(d.limitqty(30), 30);
    // no row of the place: the product's maximum; the place unknown, the question decides
    raw().exec("delete from productmanagement");
    set(l, "departement", QString());
    asked.clear();
    answer = false;
    EXPECT_DOUBLE_EQ(d.limitqty(6), 50.0 / 12);
    EXPECT_EQ(asked, std::vector<std::string>{"str_overmaxinventory"});
    answer = true;
    EXPECT_DOUBLE_EQ(d.limitqty(6), 6);
    EXPECT_DOUBLE_EQ(d.limitqty(6, false), 50.0 / 12); // a unit change asks nothing
    // a purchase taking over goods receipts is never cut, nor asked about
    answer = false;
    asked.clear();
    set(d.sqlpurchase, "goodreceiptid", QStringLiteral("GR1"));
    EXPECT_DOUBLE_EQ(d.limitqty(60), 60);
    EXPECT_TRUE(asked.empty());
}

// What an invoice still lets go back: bought less returned, no more than is
// held of its lots.
TEST_F(PurchaseChecks, AnInvoiceOffersWhatWasBoughtLessReturnedUpToWhatIsHeld)
{
    raw().exec("insert into purchasedetail (purchaseid,purchaseidref,transdate,productid,snproduct,purchaseqty,"
               "returnqty,unit,price,grossamount,netamount,taxid,purchasetax,valuedisc,departement,memo) values "
               "('PB1','PB1',now()-interval 3 day,'P1','',10,0,'PCS',5,50,50,0,0,0,'WH','-'),"
               "('RT1','PB1',now()-interval 2 day,'P1','',0,4,'PCS',5,20,20,0,0,0,'WH','-'),"
               "('PB1','PB1',now()-interval 3 day,'P2','',3,0,'PCS',2,6,6,0,0,0,'WH','-')");
    // in from the invoice 10 and 3, the return took 4, a sale 1; 20 more from another purchase
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
               "invout,invvalue,reference,datereference,transtype) values "
               "('PB1',now()-interval 3 day,'HO','WH','SUP1','P1','',10,0,5,'PB1','2026010100000001',1),"
               "('PB1',now()-interval 3 day,'HO','WH','SUP1','P2','',3,0,2,'PB1','2026010100000001',1),"
               "('PB0',now()-interval 4 day,'HO','WH','SUP1','P1','',20,0,5,'PB0','2026010100000000',1),"
               "('RT1',now()-interval 2 day,'HO','WH','SUP1','P1','',0,4,5,'PB1','2026010100000001',2),"
               "('SL1',now()-interval 1 day,'HO','WH','SUP1','P1','',0,1,5,'PB1','2026010100000001',2)");
    open(purchasemode);
    const UnitList units{{QStringLiteral("PCS"), 1, {}, {}}};
    std::vector<treturnableline> l =
        returnablelines(conn, trans.get(), QStringLiteral("PB1"), {}, QStringLiteral("HO"), QDateTime::currentDateTime(), units);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(s(l[0].productid), "P1");
    EXPECT_DOUBLE_EQ(l[0].qtybal, 6);
    EXPECT_DOUBLE_EQ(l[0].held, 5);
    EXPECT_DOUBLE_EQ(l[0].qty, 5);
    EXPECT_DOUBLE_EQ(l[0].price, 5);
    EXPECT_DOUBLE_EQ(l[1].qty, 3);
    // the return being edited counts its own quantities as returnable again
    l = returnablelines(conn, trans.get(), QStringLiteral("PB1"), QStringLiteral("RT1"), QStringLiteral("HO"),
                        QDateTime::currentDateTime(), units);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_DOUBLE_EQ(l[0].qtybal, 10);
    EXPECT_DOUBLE_EQ(l[0].qty, 9);
    // an unknown invoice offers nothing
    EXPECT_TRUE(returnablelines(conn, trans.get(), QStringLiteral("NONE"), {}, QStringLiteral("HO"),
                                QDateTime::currentDateTime(), units)
                    .empty());
}

} // namespace
