// Taking earlier documents over into a sales document and what the save
// then does with them: lines merged from several orders, what earlier
// invoices already took left out (per order, unit and serial number),
// down payments, points, the header typed by hand; orders, delivery
// orders and quotes released, a partial invoice releasing only what it
// used of an order's reservation, an order consumed meanwhile by another
// station, the consignment sold out, the customer's default salesman; and
// the window turning an order into an invoice.
#include "consumefixture.h"
#include "dataentry/dbpagedlist.h"
#include "dataentry/qvdbbuttons.h"
#include "sales/engine/salestakeover.h"

namespace {

using ztest::s;

// A take-over source line as the arithmetic functions get it. Gross and net are both qty x price,
// so a line starts without a discount, and the memo is always filled, which lets the expected
// texts show whether merging dropped it. The ratio is the number of base units in one unit, 12 for
// the box below.
tsourceline src(const char *order, const char *product, double qty, const char *unit = "PCS", double ratio = 1,
                const char *sn = "", double price = 1000)
{
    tsourceline l;
    l.order = QString::fromLatin1(order);
    l.productid = QString::fromLatin1(product);
    l.snproduct = QString::fromLatin1(sn);
    l.unit = QString::fromLatin1(unit);
    l.qty = qty;
    l.ratio = ratio;
    l.price = price;
    l.grossamount = qty * price;
    l.netamount = qty * price;
    l.memo = QStringLiteral("memo");
    return l;
}

// Turns lines into one comparable string, product[/serial]:qty:unit[:memo], parted by commas. An
// empty serial or memo leaves out its separator too, so "P1:7:PCS" says that the memo is gone.
// QString::number writes no trailing zeros: 4 gives "4" and half a box "0.5".
std::string text(const std::vector<tsourceline> &lines)
{
    std::string out;
    for (const tsourceline &l : lines)
        out += (out.empty() ? "" : ",") + s(l.productid) + (l.snproduct.isEmpty() ? "" : "/" + s(l.snproduct)) + ":" +
               QString::number(l.qty).toStdString() + ":" + s(l.unit) + (l.memo.isEmpty() ? "" : ":" + s(l.memo));
    return out;
}

TEST(TakeOverArithmetic, RemaindersAndMergedLines)
{
    // Invoiced quantities are kept under product and serial number together. P1 with an empty
    // serial is therefore a different key from P1 with SN1, which is why 5 invoiced without a
    // serial leave a line of SN1 at its full 5.
    const tqtykey p1{QStringLiteral("P1"), {}}, p1sn{QStringLiteral("P1"), QStringLiteral("SN1")};
    // One row of the table: the order lines in document order, the earlier invoices (each the
    // orders it names and the base units it took per key), whether to merge, and the result as
    // text() writes it. In the box case 2 x 12 = 24 pieces less 18 are 6 pieces, written back as
    // 0.5 BOX. In the shared case the first line of 4 is used up and the second loses the other 2
    // of 6.
    struct Case {
        const char *what;
        std::vector<tsourceline> lines;
        std::vector<tinvoiced> invoices;
        bool merge;
        const char *expect;
    } cases[] = {
        {"10 ordered, 6 invoiced: 4 left", {src("SO1", "P1", 10)}, {{{QStringLiteral("SO1")}, {{p1, 6}}}}, false,
         "P1:4:PCS:memo"},
        {"all invoiced: the line is left out, the next one still comes",
         {src("SO1", "P1", 6), src("SO1", "P2", 3)},
         {{{QStringLiteral("SO1")}, {{p1, 6}}}},
         false,
         "P2:3:PCS:memo"},
        {"an order in boxes, invoiced in pieces", {src("SO1", "P1", 2, "BOX", 12)},
         {{{QStringLiteral("SO1")}, {{p1, 18}}}}, false, "P1:0.5:BOX:memo"},
        {"another serial number does not count", {src("SO1", "P1", 5, "PCS", 1, "SN1")},
         {{{QStringLiteral("SO1")}, {{p1, 5}}}}, false, "P1/SN1:5:PCS:memo"},
        {"two lines of the product share what was invoiced", {src("SO1", "P1", 4), src("SO1", "P1", 4)},
         {{{QStringLiteral("SO1")}, {{p1, 6}}}}, false, "P1:2:PCS:memo"},
        {"each order on its own: an invoice of the other order does not count",
         {src("SO1", "P1", 10), src("SO2", "P1", 10)},
         {{{QStringLiteral("SO2")}, {{p1, 10}}}},
         false,
         "P1:10:PCS:memo"},
        {"an invoice of two orders fills them in turn", {src("SO1", "P1", 10), src("SO2", "P1", 10)},
         {{{QStringLiteral("SO1"), QStringLiteral("SO2")}, {{p1, 14}}}}, false, "P1:6:PCS:memo"},
        {"two orders merge equal lines, without memo", {src("SO1", "P1", 3), src("SO2", "P1", 4), src("SO2", "P2", 1)},
         {}, true, "P1:7:PCS,P2:1:PCS"},
        {"lines of another price or serial stay apart",
         {src("SO1", "P1", 3), src("SO2", "P1", 4, "PCS", 1, "", 900), src("SO2", "P1", 1, "PCS", 1, "SN1")},
         {},
         true,
         "P1:4:PCS,P1:3:PCS,P1/SN1:1:PCS"},
    };
    // The last case also fixes the output order of a merge: the 4 pieces at 900 come before the 3
    // at 1000 although they were passed in after them. A change in how mergelines sorts or groups
    // shows up here.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::map<QString, tqtymap> ordered;
        // What each order asked for, summed in base units per key. invoicedperorder needs it to
        // share out an invoice that names several orders: of 14 invoiced for SO1 and SO2, SO1
        // takes its full 10 and SO2 the other 4, so 6 of SO2 are left.
        for (const tsourceline &l : c.lines)
            ordered[l.order][{l.productid, l.snproduct}] += l.qty * l.ratio;
        // Subtract first, merge afterwards. The remainders are worked out per order, and lines of
        // two orders joined into one could no longer be set against what was invoiced for each of
        // them.
        std::vector<tsourceline> out = remaininglines(c.lines, invoicedperorder(c.invoices, ordered));
        if (c.merge)
            out = mergelines(out);
        EXPECT_EQ(text(out), c.expect);
    }
    (void)p1sn;
}

// Fixture of the module tests: they drive the sales document without a window, against a real
// database. It adds the two salesmen and the payment type that the orders and payments below refer
// to.
class TakeOver : public ztest::ConsumeDbTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, as the rows below are added to the database it prepares. S1
        // is the salesman the orders carry. S2 is there to be typed by hand, so that a test can
        // tell a value taken over from one that was left alone.
        ztest::ConsumeDbTest::SetUp();
        nofk("insert into salesman (id,name,isactive) values ('S1','Budi',1),('S2','Ani',1)");
        nofk("insert into paymenttype (id,name,kind,paymentacc) values (7,'Cash',0,'11.001')");
    }
};

// Runs the same take-over with one order, with two, and with the header only. Equal lines add up,
// 3 + 4 = 7 of P1, and so do payments of one type, 500 + 300 = 800, and points, 5 + 2 = 7. Points
// are expected in the third case as well, where neither lines nor payments are copied.
TEST_F(TakeOver, OrdersComeIntoAnInvoice)
{
    document("salesorder", "SO1", {{"P1", 3, "PCS", 1000, "first"}, {"P2", 1, "PCS", 2500, "second"}});
    document("salesorder", "SO2", {{"P1", 4, "PCS", 1000, "third"}});
    payment("salesorderpayments", "SO1", 7, 500);
    payment("salesorderpayments", "SO2", 7, 300);
    nofk("insert into salesorderpoint (salesid,salesidref,customer,qtyin) values ('SO1','SO1','C1',5),"
         "('SO2','SO2','C1',2)");
    // ids is what the order field holds, several orders parted by a semicolon. copy is passed to
    // takeoverorders: true replaces the typed lines by those of the orders, false leaves them
    // standing. payments reads type:amount:kind.
    struct Case {
        const char *what, *ids;
        bool copy;
        const char *lines, *payments, *points;
    } cases[] = {
        {"one order: its lines one by one with their memos", "SO1", true, "P1:3:PCS:first,P2:1:PCS:second", "7:500:2",
         "5"},
        {"two orders: equal lines and payments merged", "SO1;SO2", true, "P1:7:PCS:-,P2:1:PCS:-", "7:800:2", "7"},
        {"typed by hand: the header and points only", "SO2", false, "P2:9:PCS:-", "", "2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tsalesdocmodule &d = openmode(1);
        startdocument();
        // A line and a salesman are typed before the take-over on purpose. The 9 of P2 must vanish
        // when lines are copied and survive when they are not, and S2 must give way to the order's
        // S1 in either case.
        addline("P2", 9);
        d.sqlsales->fieldByName(QStringLiteral("salesmanid"))->setAsString(QStringLiteral("S2"));
        setorder(c.ids);
        ASSERT_EQ(d.takeoverorders(c.copy), ttakeoverstatus::done);
        EXPECT_EQ(rows(d.sqlsalesdetail, "memo"), c.lines);
        std::string pays;
        for (d.sqlpaymentdetail->first(); !d.sqlpaymentdetail->eof(); d.sqlpaymentdetail->next())
            pays += t(d.sqlpaymentdetail, "paymenttype") + ":" + t(d.sqlpaymentdetail, "debit") + ":" +
                    t(d.sqlpaymentdetail, "kind");
        EXPECT_EQ(pays, c.payments);
        EXPECT_EQ(t(d.sqlpoint, "qtyin"), c.points);
        EXPECT_EQ(t(d.sqlsales, "salesmanid"), "S1"); // the order's salesman
        EXPECT_EQ(t(d.sqlsales, "shipto"), "Gudang 2");
        // With two orders the header memo is that of the first one named, not a joined text. The
        // header comes over in the third case too, although its lines stay typed.
        EXPECT_EQ(t(d.sqlsales, "memo"), c.copy ? "memo of SO1" : "memo of SO2");
        // Cancelled, not saved: no order is consumed, so the next case finds SO1 and SO2 as they
        // were set up.
        d.sqlsales->cancel();
    }
}

// A taken-over line keeps the departement its order had; one the order left
// without comes at a new line's own.
TEST_F(TakeOver, ALineKeepsItsOrdersDepartement)
{
    // A second departement, which the order's first line will carry. It has to differ from the one
    // a new line gets by itself, or the two rules of this test could not be told apart.
    nofk("insert into departement (id,name,description,division,isactive) values ('ZS','Shop','','HO',1)");
    document("salesorder", "SO1", {{"P1", 3, "PCS", 1000, "first"}, {"P2", 1, "PCS", 2500, "second"}});
    raw().exec("update salesorderdetail set departement=if(productid='P1','ZS','') where salesid='SO1'");
    tsalesdocmodule &d = openmode(1);
    startdocument();
    // A trial line is opened just to read the departement the document gives to new lines, and is
    // dropped again below before the take-over. The expectation is built from that value, so it
    // does not depend on the fixture's default.
    d.newline();
    const std::string own = t(d.sqlsalesdetail, "departement");
    ASSERT_FALSE(own.empty());
    // Guards the test itself: were the default ZS too, P1 would show the expected value even if
    // the order's departement had been ignored.
    ASSERT_NE(own, "ZS");
    d.cancelline();
    setorder("SO1");
    ASSERT_EQ(d.takeoverorders(true), ttakeoverstatus::done);
    EXPECT_EQ(rows(d.sqlsalesdetail, "departement"), "P1:3:PCS:ZS,P2:1:PCS:" + own);
    d.sqlsales->cancel();
}

// The second argument of takeoverorders asks for the remainders. Of P1 10 - 6 = 4 come over, of P2
// 2 - 2 = 0, so that line is left out instead of coming at zero. The down payment is treated
// alike: 100 - 60 = 40.
TEST_F(TakeOver, WhatEarlierInvoicesTookIsLeftOut)
{
    document("salesorder", "SO1", {{"P1", 10}, {"P2", 2}});
    payment("salesorderpayments", "SO1", 7, 100);
    // The earlier invoice names SO1 as its order. That link is how its lines and its payment are
    // found and set against the order.
    document("sales", "SI-OLD", {{"P1", 6}, {"P2", 2}}, 0, "SO1");
    payment("salespayments", "SI-OLD", 7, 60, true, 2);
    tsalesdocmodule &d = openmode(1);
    startdocument();
    setorder("SO1");
    ASSERT_EQ(d.takeoverorders(true, true), ttakeoverstatus::done);
    EXPECT_EQ(rows(d.sqlsalesdetail), "P1:4:PCS"); // P2 is all invoiced
    EXPECT_EQ(f(d.sqlpaymentdetail, "debit"), 40);
    EXPECT_EQ(d.sqlpaymentdetail->recordCount(), 1);
    d.sqlsales->cancel();

    // a down payment used up is not copied
    raw().exec("update salespayments set debit=100");
    // Now 100 of the 100 paid down are used. The document is opened anew and reached through doc,
    // as d was bound by the earlier openmode. The expectation is an empty payment table, not a row
    // with an amount of 0.
    openmode(1);
    startdocument();
    setorder("SO1");
    ASSERT_EQ(doc->takeoverorders(true, true), ttakeoverstatus::done);
    EXPECT_TRUE(doc->sqlpaymentdetail->isEmpty());
}

// Two down payments of one type, 100 and 50, of which an earlier invoice
// used 120: the first is used up, 30 is left of the second.
TEST_F(TakeOver, WhatEarlierInvoicesUsedComesOffTheDownPaymentsInTurn)
{
    // The 120 used are taken off in the order of the payments: 100 from the first, the remaining
    // 20 from the second, 50 - 20 = 30. Taking the sum would give 30 as well, so the amount is
    // checked together with the number of rows.
    document("salesorder", "SO1", {{"P1", 10}});
    payment("salesorderpayments", "SO1", 7, 100);
    payment("salesorderpayments", "SO1", 7, 50);
    document("sales", "SI-OLD", {{"P1", 1}}, 0, "SO1");
    payment("salespayments", "SI-OLD", 7, 120, true, 2);
    tsalesdocmodule &d = openmode(1);
    startdocument();
    setorder("SO1");
    ASSERT_EQ(d.takeoverorders(true, true), ttakeoverstatus::done);
    EXPECT_EQ(rows(d.sqlsalesdetail), "P1:9:PCS");
    // Exactly one row: the payment that was used up leaves no row of 0 behind. The count is
    // asserted before the amount is read, so the 30 is known to come from the single row there is.
    ASSERT_EQ(d.sqlpaymentdetail->recordCount(), 1);
    EXPECT_EQ(f(d.sqlpaymentdetail, "debit"), 30);
    d.sqlsales->cancel();
}

// An order line's discount comes with it: 10 % of 4 x 1,000 is 400.
TEST_F(TakeOver, AnOrderLinesDiscountComesWithIt)
{
    document("salesorder", "SO1", {{"P1", 4}});
    // Just the percentage is changed on the stored order line, its amounts stay as document()
    // wrote them. The 400 and the 3,600 expected below therefore have to be worked out from the
    // percentage when the line comes over.
    raw().exec("update salesorderdetail set percentdisc='10' where salesid='SO1'");
    tsalesdocmodule &d = openmode(1);
    startdocument();
    setorder("SO1");
    ASSERT_EQ(d.takeoverorders(true), ttakeoverstatus::done);
    EXPECT_EQ(rows(d.sqlsalesdetail), "P1:4:PCS");
    EXPECT_EQ(t(d.sqlsalesdetail, "percentdisc"), "10");
    EXPECT_EQ(f(d.sqlsalesdetail, "valuedisc"), 400);
    EXPECT_EQ(f(d.sqlsalesdetail, "netamount"), 3600);
    d.sqlsales->cancel();
}

// A refused take-over must leave the document as typed. Both refusals are tried with copying on,
// which would otherwise replace the lines: a down payment not yet accepted, and an order number
// that does not exist.
TEST_F(TakeOver, ANotAcceptedDownPaymentStopsTheCopy)
{
    document("salesorder", "SO1", {{"P1", 10}});
    payment("salesorderpayments", "SO1", 7, 100, false);
    tsalesdocmodule &d = openmode(1);
    startdocument();
    // This line is the witness. Were the lines emptied before the order is checked, it would be
    // gone after either refusal.
    addline("P2", 1);
    setorder("SO1");
    EXPECT_EQ(d.takeoverorders(true), ttakeoverstatus::notaccepted);
    EXPECT_EQ(s(d.message()), "str_dpnotaccepted");
    EXPECT_EQ(rows(d.sqlsalesdetail), "P2:1:PCS");
    setorder("NOPE");
    EXPECT_EQ(d.takeoverorders(true), ttakeoverstatus::notfound);
    EXPECT_EQ(rows(d.sqlsalesdetail), "P2:1:PCS");
}

// Mode 0 is the sales order, and there the field that names an order in an invoice names a quote.
// Lines come over as usual, but the quote's ship-to must not, unlike an order's, which does reach
// the invoice in the first test of this fixture.
TEST_F(TakeOver, AQuoteIntoAnOrderBringsNoShipTo)
{
    document("salesquote", "SQ1", {{"P1", 2}});
    tsalesdocmodule &d = openmode(0);
    startdocument();
    d.sqlsales->fieldByName(QStringLiteral("shipto"))->setAsString(QStringLiteral("own"));
    setorder("SQ1");
    ASSERT_EQ(d.takeoverorders(true), ttakeoverstatus::done);
    EXPECT_EQ(rows(d.sqlsalesdetail), "P1:2:PCS");
    // Asserts just that the quote's address did not arrive. It does not pin down what the field
    // holds instead.
    EXPECT_NE(t(d.sqlsales, "shipto"), "Gudang 2");

    // saved: the quote is used unless the user keeps it open
    answer = false;
    // answer is what the fixture replies to questions. With false the quote is not kept open, so
    // the save sets its kind to 1. The last question recorded must be the one about quotes, not
    // the one about orders.
    ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
    EXPECT_EQ(raw().value("select kind from salesquote where salesid='SQ1'"), "1");
    EXPECT_EQ(asked.back(), "str_reusesalesquote");
}

// A delivery order has already moved the goods. Its invoice has to take over the lines, the reward
// goods, the number of the underlying order and that order's payment, and on saving put its own
// stock rows in place of those of the delivery order.
TEST_F(TakeOver, DeliveryOrdersComeInWithTheirOrdersPayments)
{
    document("salesorder", "SO1", {{"P1", 5}});
    payment("salesorderpayments", "SO1", 7, 300);
    // P1 is an ordinary line and P2, flagged by the last value, a reward. The take-over has to
    // sort them into two tables, sqlsalesdetail and sqlRewardDetail. SO1 is passed as the delivery
    // order's own order, which is how the 300 paid on SO1 can be found.
    document("deliveryorder", "DO1", {{"P1", 5, "PCS", 1000, "sent"}, {"P2", 1, "PCS", 0, "gift", "", "", 1}}, 0,
             "SO1");
    // The stock the delivery order took when it was sent: 5 of P1 out of lot PUR1. document() is
    // given the lines, so the movement is added by hand here for the save to remove.
    raw().exec("insert into inventory (transid,transdate,division,departement,productid,invin,invout,invvalue,"
               "reference,datereference,transtype) values ('DO1',now()-interval 1 day,'HO','WH','P1',0,5,600,'PUR1',"
               "'2026010100000001',17)");
    // The cost is set to 2000 so that it differs from the 1000 a document line carries. A reward
    // priced from the delivery order instead of the product would then be noticed. The lot below
    // gives P2 stock to be taken from.
    raw().exec("update product set costprice=2000 where id='P2'");
    lotin("PUR3", "2026010300000001", 5, 2000, "P2");
    tsalesdocmodule &d = openmode(1);
    startdocument();
    setorder("DO1", "deliveryorderid");
    ASSERT_EQ(d.takeoverdeliveryorders(), ttakeoverstatus::done);
    EXPECT_EQ(t(d.sqlsales, "orderid"), "SO1");
    EXPECT_EQ(rows(d.sqlsalesdetail, "memo"), "P1:5:PCS:sent");
    EXPECT_EQ(rows(d.sqlRewardDetail, "price"), "P2:1:PCS:2000"); // at the reward product's own cost
    EXPECT_EQ(f(d.sqlpaymentdetail, "debit"), 300);

    // The save closes both documents, the delivery order and the sales order behind it, though the
    // user named just the first.
    ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
    EXPECT_EQ(raw().value("select kind from deliveryorder where salesid='DO1'"), "1");
    EXPECT_EQ(raw().value("select kind from salesorder where salesid='SO1'"), "1");
    // The delivery order's movement has to go when the invoice writes its own, or the 5 pieces
    // would leave the stock twice. The invoice then takes the same 5 from the same lot PUR1, and
    // the reward is booked from PUR3 under another transaction type.
    EXPECT_EQ(count("inventory", "transid='DO1'"), "0");
    EXPECT_EQ(stockout(id()), "PUR1:5:3,PUR3:1:12");
    EXPECT_TRUE(ztest::balancedentry(raw(), id()));
}

// A delivery order of an order without a down payment leaves the payment
// typed on the invoice as it is.
TEST_F(TakeOver, ADeliveryOrderWithoutPaymentsKeepsThePaymentTyped)
{
    // The counterpart of the test above: no payment was made on SO1, so there is nothing to put in
    // place of the typed one. A take-over that emptied the payments before looking for new ones
    // would lose the 900.
    document("salesorder", "SO1", {{"P1", 2}});
    document("deliveryorder", "DO1", {{"P1", 2}}, 0, "SO1");
    tsalesdocmodule &d = openmode(1);
    startdocument();
    d.sqlpaymentdetail->append();
    d.sqlpaymentdetail->fieldByName(QStringLiteral("paymenttype"))->setAsInteger(7);
    d.sqlpaymentdetail->fieldByName(QStringLiteral("debit"))->setAsFloat(900);
    d.sqlpaymentdetail->post();
    setorder("DO1", "deliveryorderid");
    ASSERT_EQ(d.takeoverdeliveryorders(), ttakeoverstatus::done);
    EXPECT_EQ(rows(d.sqlsalesdetail), "P1:2:PCS");
    ASSERT_EQ(d.sqlpaymentdetail->recordCount(), 1);
    EXPECT_EQ(f(d.sqlpaymentdetail, "debit"), 900);
    d.sqlsales->cancel();
}

// The delivery order closed its sales order when it was saved: the
// invoice of the delivery order, which names that order too, is saved.
TEST_F(TakeOver, AnInvoiceOfADeliveryOrderThatClosedItsOrderIsSaved)
{
    // The last value makes SO1 used from the start, while DO1 is still open. Saving an invoice
    // taken directly from a used order is refused, as a later test shows, so the check has to tell
    // whether the order came in through a delivery order.
    document("salesorder", "SO1", {{"P1", 5}}, 1);
    document("deliveryorder", "DO1", {{"P1", 5, "PCS", 1000, "sent"}}, 0, "SO1");
    raw().exec("insert into inventory (transid,transdate,division,departement,productid,invin,invout,invvalue,"
               "reference,datereference,transtype) values ('DO1',now()-interval 1 day,'HO','WH','P1',0,5,600,'PUR1',"
               "'2026010100000001',17)");
    tsalesdocmodule &d = openmode(1);
    startdocument();
    setorder("DO1", "deliveryorderid");
    ASSERT_EQ(d.takeoverdeliveryorders(), ttakeoverstatus::done);
    EXPECT_EQ(t(d.sqlsales, "orderid"), "SO1");
    ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
    EXPECT_EQ(raw().value("select kind from deliveryorder where salesid='DO1'"), "1");
    EXPECT_EQ(raw().value("select kind from salesorder where salesid='SO1'"), "1");
    EXPECT_EQ(count("inventory", "transid='DO1'"), "0");
    EXPECT_EQ(stockout(id()), "PUR1:5:3");
}

// With orders reserving stock, an invoice over part of an order has to give back just that part. 4
// of 10 are invoiced. If the order is kept open, 6 stay reserved and the stock is 70 - 4 - 6 = 60.
// If it is closed, the reservation goes and 70 - 4 = 66 are left.
TEST_F(TakeOver, APartialInvoiceReleasesOnlyWhatItTakes)
{
    ordertostock = true;
    locksalesorder = false;
    document("salesorder", "SO1", {{"P1", 10}});
    reserve("SO1", 10);
    // reserved reads lot:quantity:transaction type of the order's own stock rows, and is empty
    // when none are left. kind is the order's state after the save, 0 open and 1 used.
    struct Case {
        const char *what;
        bool keepopen;
        const char *reserved, *kind;
    } cases[] = {
        {"kept open: the rest stays reserved", true, "PUR1:6:10", "0"},
        {"closed: nothing stays reserved", false, "", "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        answer = c.keepopen;
        tsalesdocmodule &d = openmode(1);
        startdocument();
        // The order is named and the line typed, with no take-over in between. That is how an
        // invoice over fewer pieces than ordered arises here, and the save still has to recognise
        // the 4 as part of SO1's reservation.
        setorder("SO1");
        addline("P1", 4);
        ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
        EXPECT_EQ(stockout("SO1"), c.reserved);
        EXPECT_EQ(raw().value("select kind from salesorder where salesid='SO1'"), c.kind);
        EXPECT_EQ(stockout(id()), "PUR1:4:3");
        // 40 + 30 in stock, 10 reserved: what is left to sell
        EXPECT_EQ(raw().value("select sum(invin-invout)+0 from inventory"), c.keepopen ? "60" : "66");
        // From here on the starting point is restored for the next case: the invoice is deleted,
        // whatever is left of the reservation removed, the order opened and the full 10 reserved
        // again. Without the removal the first case would leave rows behind that count twice.
        ASSERT_TRUE(d.deletedocument(QStringLiteral("0"))) << s(d.error());
        raw().exec("delete from inventory where transid='SO1'");
        raw().exec("update salesorder set kind=0");
        reserve("SO1", 10);
    }
}

// Between take-over and save another station can use the same document, so the state read at
// take-over is not enough. The save must check again, refuse with the number of the used document
// as its error, and write nothing.
TEST_F(TakeOver, ADeliveryOrderConsumedByAnotherStationMeanwhileSavesNothing)
{
    document("salesorder", "SO1", {{"P1", 2}});
    document("deliveryorder", "DO1", {{"P1", 2}}, 0, "SO1");
    tsalesdocmodule &d = openmode(1);
    startdocument();
    setorder("DO1", "deliveryorderid");
    ASSERT_EQ(d.takeoverdeliveryorders(), ttakeoverstatus::done);
    // another station's invoice of the same delivery order is saved first
    raw().exec("update deliveryorder set kind=1 where salesid='DO1'");
    // Row counts of stock and invoices as one string, "n/m", compared again after the refusal. The
    // condition "1" holds for each row, so the whole table is counted. A save that failed halfway
    // without being rolled back would change one of them.
    const std::string before = raw().value("select count(*) from inventory") + "/" + count("sales", "1");
    EXPECT_FALSE(d.save());
    EXPECT_EQ(s(d.message()), "str_documentused");
    EXPECT_EQ(s(d.error()), "DO1");
    EXPECT_EQ(raw().value("select count(*) from inventory") + "/" + count("sales", "1"), before);
    EXPECT_EQ(count("journaltrans", "1"), "0");
}

// The same race on a sales order taken over directly. The second half makes sure that the check is
// not too strict: an invoice must not be refused because of the order it has used itself.
TEST_F(TakeOver, AnOrderConsumedByAnotherStationMeanwhileSavesNothing)
{
    document("salesorder", "SO1", {{"P1", 2}});
    tsalesdocmodule &d = openmode(1);
    startdocument();
    setorder("SO1");
    ASSERT_EQ(d.takeoverorders(true), ttakeoverstatus::done);
    // the other station's invoice of the same order is saved first
    raw().exec("update salesorder set kind=1 where salesid='SO1'");
    const std::string before = raw().value("select count(*) from inventory") + "/" + count("sales", "1");
    EXPECT_FALSE(d.save());
    EXPECT_EQ(s(d.message()), "str_documentused");
    EXPECT_EQ(s(d.error()), "SO1");
    EXPECT_EQ(raw().value("select count(*) from inventory") + "/" + count("sales", "1"), before);
    EXPECT_EQ(count("journaltrans", "1"), "0");

    // a re-save of the invoice that consumed it is its own
    raw().exec("update salesorder set kind=0 where salesid='SO1'");
    // The very document that was refused is saved now that the order is open, so a refusal must
    // leave it usable, lines included. It is then put back into edit and saved once more, which is
    // the case the check has to let through.
    ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
    d.startedit();
    d.sqlsales->edit();
    ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
    EXPECT_TRUE(ztest::balancedentry(raw(), id()));
}

// The orders' and quotes' lists read their page count from the counts kept
// with the headers. After each save, take-over and delete, each list (every
// user's open ones, used ones too, of one division, and the user's own)
// shows the total a count(*) of what it lists finds, at one row a page.
TEST_F(TakeOver, TheOrdersAndQuotesListsCountWhatTheyListAfterEachStep)
{
    document("salesquote", "SQ1", {{"P1", 1}});
    document("salesquote", "SQ2", {{"P1", 1}});
    document("salesquote", "SQ3", {{"P1", 1}}, 1);
    raw().exec("update salesquote set division='BR',usercreate='other' where salesid='SQ2'");
    document("salesorder", "SO1", {{"P1", 2}});
    const QVariant on = true;
    // One way of looking at a list: the rights that shape its conditions and whether its total may
    // come from the kept counts. A user limited to his own documents is the exception, his list is
    // counted from the rows.
    struct Lists {
        const char *what;
        std::map<QString, QVariant> rights; // of the orders (051) or quotes (050)
        bool kept;                          // read from the kept counts
    };
    // The views for one prefix, 051 for orders or 050 for quotes. Right 002 shows the documents of
    // other users, 017 adds the used ones, and the two 003 rights limit the list to division HO.
    // With no rights at all just the user's own open ones are listed.
    const auto lists = [&](const char *r) {
        const QString x = QString::fromLatin1(r);
        return std::vector<Lists>{
            {"every user's open ones", {{x + QStringLiteral("002"), on}}, true},
            {"used ones too", {{x + QStringLiteral("002"), on}, {x + QStringLiteral("017"), on}}, true},
            {"of division HO",
             {{x + QStringLiteral("002"), on}, {QStringLiteral("003003"), on}, {QStringLiteral("003002"), "HO"}},
             true},
            {"his own", {}, false},
        };
    };
    // "open,used too,HO,own" of the orders, then of the quotes
    const auto totals = [&] {
        std::string out;
        for (const auto &[mode, r] : {std::pair<int, const char *>{0, "051"}, {2, "050"}}) {
            out += out.empty() ? "" : " ";
            bool first = true;
            for (const Lists &l : lists(r)) {
                SCOPED_TRACE(std::string(r) + " " + l.what);
                tsalesdocmodule &d = open(mode, false, l.rights);
                const tsalesdocmodule::tlistconditions c = d.listconditions();
                // One binder for the count, the list and the check query, so that all three run
                // with the same conditions and values.
                const auto bind = [&c](kit::SqlQuery &q) {
                    for (auto it = c.binds.begin(); it != c.binds.end(); ++it)
                        q.setParam(it.key(), it.value());
                };
                const QString countsql = d.countsql();
                // Makes sure the test looks at what it means to: the kept counts have to be read
                // where expected. Otherwise a list that had fallen back to counting rows would
                // pass with correct totals.
                EXPECT_EQ(countsql.contains(QStringLiteral("documentcount")), l.kept) << s(countsql);
                kit::SqlQuery count(QStringLiteral("sqlcount"), &conn), header(QStringLiteral("sqlheader"), &conn);
                tdbpagedlist list(count, header);
                tqvdbbutton bar;
                // With one row a page the number of pages equals the total, so an error of a
                // single document shows in the page count. An empty list still has one page, hence
                // the maximum with 1 below.
                bar.setrowperpage(1);
                list.open(bar, countsql, d.listsql(), bind);
                kit::SqlQuery counted(QStringLiteral("sqlcounted"), &conn);
                counted.setSql(QStringLiteral("select count(*) as total from ") +
                               QString::fromLatin1(mode == 0 ? "salesorder" : "salesquote") + c.where);
                bind(counted);
                counted.open();
                const qint64 n = counted.field(0)->asLargeInt();
                EXPECT_EQ(list.total(), n);
                EXPECT_EQ(bar.pagecount(), std::max<qint64>(n, 1));
                out += (first ? "" : ",") + std::to_string(list.total());
                first = false;
            }
        }
        return out;
    };
    // SO1 is the one order and shows in each view. Of the quotes SQ1 and SQ2 are open, 2, and SQ3
    // is used, 3 with it. SQ2 belongs to division BR and to another user, so HO and the user's own
    // view have just SQ1.
    EXPECT_EQ(totals(), "1,1,1,1 2,3,1,1");

    // a new order
    openmode(0);
    startdocument();
    addline("P1", 1);
    ASSERT_TRUE(doc->save()) << s(doc->message()) << s(doc->error());
    EXPECT_EQ(totals(), "2,2,2,2 2,3,1,1");

    // an order takes SQ1 over: the quote is used
    answer = false;
    openmode(0);
    startdocument();
    setorder("SQ1");
    ASSERT_EQ(doc->takeoverorders(true), ttakeoverstatus::done);
    ASSERT_TRUE(doc->save()) << s(doc->message()) << s(doc->error());
    // The number is kept because the document is needed again at the end, after other documents
    // have been opened in between.
    const QString ofquote = QString::fromStdString(id());
    // The order made from SQ1 adds one to each orders figure. SQ1 is now used: the open quotes
    // fall from 2 to 1, those of HO and the user's own to 0, while the view with used ones stays
    // at 3.
    EXPECT_EQ(totals(), "3,3,3,3 1,3,0,0");

    // an invoice takes SO1 over: the order is used
    openmode(1);
    startdocument();
    setorder("SO1");
    ASSERT_EQ(doc->takeoverorders(true), ttakeoverstatus::done);
    ASSERT_TRUE(doc->save()) << s(doc->message()) << s(doc->error());
    // The totals below rest on SO1 being used, so this is asserted first. answer is still false
    // from the step before, which is why the order is not kept open.
    ASSERT_EQ(raw().value("select kind from salesorder where salesid='SO1'"), "1");
    const QString invoice = QString::fromStdString(id());
    // Using SO1 takes one off the open views, 3 to 2, but not off the one with used orders, which
    // stays at 3. The quotes are not touched by an invoice.
    EXPECT_EQ(totals(), "2,3,2,2 1,3,0,0");

    // the invoice deleted: SO1 is open again
    openmode(1);
    // deletedocument works on the current row, so the list has to stand on the invoice before it
    // is called.
    ASSERT_TRUE(doc->sqlsales->locate(QStringLiteral("salesid"), invoice));
    ASSERT_TRUE(doc->deletedocument(QStringLiteral("0"))) << s(doc->message()) << s(doc->error());
    EXPECT_EQ(totals(), "3,3,3,3 1,3,0,0");

    // the order of SQ1 deleted: the quote is open again
    openmode(0);
    ASSERT_TRUE(doc->sqlsales->locate(QStringLiteral("salesid"), ofquote));
    ASSERT_TRUE(doc->deletedocument(QStringLiteral("0"))) << s(doc->message()) << s(doc->error());
    // Deleting the order takes one off each orders figure and hands SQ1 back, so the quotes return
    // to the figures of the start, 2,3,1,1. Counts that were raised but not lowered again would
    // drift here.
    EXPECT_EQ(totals(), "2,2,2,2 2,3,1,1");

    // the delivery orders are not counted: their list counts its rows, of
    // its kind and with the used ones too
    document("deliveryorder", "DO1", {{"P1", 1}});
    document("deliveryorder", "DO2", {{"P1", 1}}, 1);
    // Of the two delivery orders DO2 is used. Without the right to see used ones the count is 1,
    // with it 2.
    for (const auto &[used, rows] : {std::pair<bool, const char *>{false, "1"}, {true, "2"}}) {
        SCOPED_TRACE(used);
        tsalesdocmodule &d =
            open(deliveryordermode(), {{QStringLiteral("052002"), on}, {QStringLiteral("052013"), used}});
        kit::SqlQuery count(QStringLiteral("sqlcount"), &conn);
        count.setSql(d.countsql());
        count.open();
        EXPECT_EQ(s(count.field(0)->asString()), rows) << s(d.countsql());
    }
}

// A consignment may be sold in another unit than it was given in. One box of 12 and 3 pieces are
// open. Selling 12 + 3 pieces marks it paid in full, selling 6 + 3 leaves half a box open and the
// mark at 0.
TEST_F(TakeOver, TheLastOfAConsignmentMarksItSoldOut)
{
    // one box of twelve and three pieces given on consignment
    nofk("insert into salesconsign (salesid,salesidref,salesdate,kind,customerid,division,paidinfull) values "
         "('SC1','SC1',curdate(),0,'C1','HO',0)");
    // The box is priced as a box, 12,000, and stored as quantity 1. The comparison with the pieces
    // sold therefore has to go through the unit's ratio: a plain 1 against 12 or 6 would call both
    // cases sold out.
    nofk("insert into salesconsigndetail (salesid,salesidref,productid,salesconsignqty,unit,price,departement) values "
         "('SC1','SC1','P1',1,'BOX',12000,'WH'),('SC1','SC1','P2',3,'PCS',2500,'WH')");
    lotin("PUR3", "2026010300000001", 5, 2000, "P2");
    struct Case {
        const char *what;
        double p1; // pieces sold
        const char *paid;
    } cases[] = {{"a box sold as pieces, the rest too", 12, "1"}, {"half the box", 6, "0"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tsalesdocmodule &d = openmode(1, true);
        startdocument();
        setorder("SC1");
        ASSERT_EQ(d.takeoverconsignment(true), ttakeoverstatus::done);
        // what is open comes over in pieces, the box too
        EXPECT_EQ(rows(d.sqlsalesdetail), "P1:12:PCS,P2:3:PCS");
        // The first line is P1, and its quantity is changed as a user would do it: edit, enter,
        // post. The line of P2 is left at its full 3, so P1 alone decides between the two cases.
        d.sqlsalesdetail->first();
        d.sqlsalesdetail->edit();
        d.enterunit(QStringLiteral("PCS"));
        d.enterqty(c.p1, true);
        ASSERT_TRUE(d.postline());
        ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
        EXPECT_EQ(raw().value("select paidinfull from salesconsign where salesid='SC1'"), c.paid);
        // The invoice leaves its own record among the consignments, of kind 2 and pointing to SC1,
        // with the same mark as the original. Its lines hold what was sold in pieces, checked
        // below.
        EXPECT_EQ(raw().value("select concat(kind,':',salesidref,':',paidinfull) from salesconsign where salesid='" +
                              id() + "'"),
                  std::string("2:SC1:") + c.paid);
        EXPECT_EQ(raw().value("select group_concat(concat(productid,':',salesqty+0,':',unit) order by productid) from "
                              "salesconsigndetail where salesid='" + id() + "'"),
                  "P1:" + QString::number(c.p1).toStdString() + ":PCS,P2:3:PCS");
        EXPECT_TRUE(ztest::balancedentry(raw(), id()));
        // deleted: the consignment is open again
        ASSERT_TRUE(d.deletedocument(QStringLiteral("0"))) << s(d.error());
        // The delete has to clear the mark and take the invoice's own consignment records with it.
        // The second case relies on this, as it takes over the same SC1 with its full quantities.
        EXPECT_EQ(raw().value("select paidinfull from salesconsign where salesid='SC1'"), "0");
        EXPECT_EQ(count("salesconsigndetail", "salesid<>'SC1'"), "0");
        EXPECT_EQ(count("salesconsign", "salesid<>'SC1'"), "0");
    }
}

// The same invoice with the division's setting off and on. The customer is put back to S1 at the
// start of each round, so a change can come from that round's save alone. With the setting on the
// typed S2 is stored, with it off S1 stays.
TEST_F(TakeOver, TheDivisionMayMakeTheSalesmanTheCustomersDefault)
{
    for (int on : {0, 1}) {
        SCOPED_TRACE(on);
        raw().exec("update division set updlastsalesmanidtocust=" + std::to_string(on));
        raw().exec("update customer set defsalesmanid='S1'");
        tsalesdocmodule &d = openmode(1);
        startdocument();
        d.sqlsales->fieldByName(QStringLiteral("salesmanid"))->setAsString(QStringLiteral("S2"));
        addline("P1", 1);
        ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
        EXPECT_EQ(raw().value("select defsalesmanid from customer where id='C1'"), on ? "S2" : "S1");
    }
}

} // namespace

// The window: an order turned into an invoice as a user does it, through
// the order field's finder, saved, and deleted again.
#include "dataentry/frmfinddocument.h"
#include "dataentry/frmreqauhority.h"
#include "dataentry/paymentref.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/dialogs.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "sales/frmsalestrans.h"
#include "support/appfixture.h"
#include "support/screenshot.h"

#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <QTimer>

namespace {

// Fixture of the window tests: customer, two products with 100 pieces each in stock, and the open
// order SO-7 with two lines. Questions are answered by a hook, so no message box can block the
// run, and their texts are kept in messages.
class TakeOverWindow : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        options->readunits();
        // Foreign keys are off while the rows go in, because they are written without all the
        // records they refer to. They are switched on again before the test starts, so the saves
        // run with the checks in force.
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into salesman (id,name,isactive) values ('S1','Budi',1)");
        raw().exec("insert into customer (id,name,address,isactive,creditlimit,creditlimittype,taxable,termofpayment,"
                   "pricelevel,defsalesmanid,receivableacc) values ('C1','Toko Maju','Jl. Pasar 1',1,0,0,0,'',1,'S1',"
                   "'12.001')");
        raw().exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,costprice,"
                   "inventoryacc,cogsacc,salesacc) values ('P1','Soap','PCS','PCS',1,0,1000,600,600,'13.001','51.001',"
                   "'41.001'),('P2','Shampoo','PCS','PCS',1,0,2500,2000,2000,'13.001','51.001','41.001')");
        for (const char *product : {"'P1'", "'P2'"})
            raw().exec(std::string("insert into inventory (transid,transdate,division,departement,productid,invin,"
                                   "invvalue,reference,datereference,transtype) values ('PUR',now()-interval 1 day,"
                                   "'HO','WH',") +
                       product + ",100,600,'PUR','2026010100000000',1)");
        // Entered by another user and for customer C1. The header memo differs from the memos of
        // the lines, so a test can see that each text lands in its own place.
        raw().exec("insert into salesorder (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,ratedefault,"
                   "rateused,division,salesmanid,memo,usercreate) values ('SO-7','SO-7',curdate(),'08:00:00',0,'C1',"
                   "'IDR',1,1,'HO','S1','for the shop','someone')");
        raw().exec("insert into salesorderdetail (transdate,salesid,salesidref,productid,salesqty,unit,price,grossamount,"
                   "netamount,memo,departement,taxid) values (now(),'SO-7','SO-7','P1',12,'PCS',1000,12000,12000,"
                   "'blue ones','WH',0),(now(),'SO-7','SO-7','P2',2,'PCS',2500,5000,5000,'-','WH',0)");
        raw().exec("set foreign_key_checks=1");
        // questions: the order is not kept open; everything else Yes
        kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
            // The text is noted before it is answered. The tests print the list when a save fails
            // and search it to see whether a question was asked.
            messages << text;
            return text == getstr(QStringLiteral("str_reuseorder")) ? QMessageBox::No : QMessageBox::Yes;
        });
    }
    void TearDown() override
    {
        // The window goes before the base tear-down, since its queries use the database that the
        // base class looks after. Deleting a null pointer does nothing, so a test that made no
        // window is fine too.
        delete w;
        w = nullptr;
        MasterDbTest::TearDown();
    }
    // Owned by the fixture. A test that opens several windows deletes the old one before it
    // assigns the next.
    tfrmsalestransfo *w = nullptr;
};

TEST_F(TakeOverWindow, AnOrderBecomesAnInvoice)
{
    w = new tfrmsalestransfo(*salestransmode(1));
    // Stands in for the supervisor's dialog and returns without an approval. No modal window can
    // open, and whatever needs a right the user lacks is refused.
    w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    w->resize(1100, 700);
    w->show();
    kit::SqlQuery *h = w->module().sqlsales;
    w->wbuttonsdetail->donew();
    // enterText goes the way of a typed value and reports whether it was accepted, so a refused
    // entry stops the test here and not at some later check.
    ASSERT_TRUE(h->fieldByName(QStringLiteral("division"))->enterText(QStringLiteral("HO")));
    ASSERT_TRUE(h->fieldByName(QStringLiteral("customerid"))->enterText(QStringLiteral("C1")));

    // the order field's button opens the finder; the user ticks the order and takes it
    QAction *button = w->worderid->findChild<QAction *>(QStringLiteral("btnorderid"));
    ASSERT_TRUE(button);
    bool finderseen = false;
    // The finder opens inside button->trigger(), which does not return until it is closed. This
    // callback is queued beforehand and runs in the finder's own event loop. Queued after the
    // trigger, it would come too late and the test would hang.
    QTimer::singleShot(0, [&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<tfrmfinddocumentfo *>(top); f && f->isVisible()) {
                finderseen = true;
                ASSERT_TRUE(f->sqlid->locate(QStringLiteral("salesid"), QStringLiteral("SO-7")));
                f->addselection();
                ztest::screenshot(f, QStringLiteral("takeover-1-finder"));
                f->accept();
            }
    });
    button->trigger();
    // Without this a finder that never opened would show up just as missing lines. The assertions
    // inside the callback leave the callback, not the test.
    ASSERT_TRUE(finderseen);
    kit::SqlQuery *lines = w->module().sqlsalesdetail;
    ASSERT_EQ(lines->recordCount(), 2);
    lines->first();
    EXPECT_EQ(lines->fieldByName(QStringLiteral("memo"))->asString(), QStringLiteral("blue ones"));
    EXPECT_EQ(w->wsalesnet->text().isEmpty(), false);
    EXPECT_EQ(h->fieldByName(QStringLiteral("memo"))->asString(), QStringLiteral("for the shop"));
    ztest::screenshot(w, QStringLiteral("takeover-2-lines"));

    w->wbuttonsdetail->dosave();
    ASSERT_TRUE(w->lastsaveok()) << messages.join(u'|').toStdString();
    const std::string sid = h->fieldByName(QStringLiteral("salesid"))->asString().toStdString();
    EXPECT_EQ(raw().value("select kind from salesorder where salesid='SO-7'"), "1");
    // Read from the database, not from the window: both lines are stored, and the invoice names
    // the order it came from. That link lets the delete further down open the order again.
    EXPECT_EQ(raw().value("select count(*) from salesdetail where salesid='" + sid + "'"), "2");
    EXPECT_EQ(raw().value("select orderid from sales where salesid='" + sid + "'"), "SO-7");
    EXPECT_TRUE(ztest::balancedentry(raw(), sid));
    EXPECT_TRUE(w->readonly());
    ztest::screenshot(w, QStringLiteral("takeover-3-saved"));

    // without the right to delete and no supervisor at hand nothing goes
    setright("053005", "False");
    w->wbuttonsdetail->dodelete();
    EXPECT_EQ(raw().value("select count(*) from sales where salesid='" + sid + "'"), "1");
    EXPECT_EQ(raw().value("select kind from salesorder where salesid='SO-7'"), "1");
    setright("053005", "True");

    // deleted from the bar: the order is open again for the next invoice
    w->wbuttonsdetail->dodelete();
    EXPECT_EQ(raw().value("select count(*) from sales where salesid='" + sid + "'"), "0");
    EXPECT_EQ(raw().value("select count(*) from salesdetail"), "0");
    EXPECT_EQ(raw().value("select kind from salesorder where salesid='SO-7'"), "0");
    // The delete leaves one entry in the log that begins with the number of the deleted invoice.
    EXPECT_EQ(raw().value("select count(*) from logtransactions where fromtransaction=10 and summary like "
                          "'DELETE TRANSACTION => ID:" + sid + "%'"),
              "1");
    ztest::screenshot(w, QStringLiteral("takeover-4-deleted"));
}

// The window's part in keeping the products of its lines: the extra-tax
// page offers them, and a line removed from the grid leaves them and the
// shared sales totals the rule formulas read.
TEST_F(TakeOverWindow, ALineRemovedLeavesTheExtraTaxPageAndTheSalesTotals)
{
    // P1 alone gets this supplier, so the SUP1 total is the net amount of P1's line and nothing of
    // P2 mixes in.
    raw().exec("update product set supplier='SUP1' where id='P1'");
    // This table belongs to the shared options, not to the window, so it could still hold rows of
    // an earlier document. That is why it is checked to be empty after donew().
    kit::DataSet *totals = options->sqlsuppliersummary;
    w = new tfrmsalestransfo(*salestransmode(1));
    w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    w->wbuttonsdetail->donew();
    // a new document starts them empty; the lines posted fill them
    EXPECT_EQ(totals->recordCount(), 0);
    kit::SqlQuery *h = w->module().sqlsales;
    ASSERT_TRUE(h->fieldByName(QStringLiteral("division"))->enterText(QStringLiteral("HO")));
    ASSERT_TRUE(h->fieldByName(QStringLiteral("customerid"))->enterText(QStringLiteral("C1")));
    kit::SqlQuery *lines = w->module().sqlsalesdetail;
    for (const auto &[product, qty] : {std::pair{"P1", "3"}, std::pair{"P2", "2"}}) {
        lines->append();
        ASSERT_TRUE(lines->fieldByName(QStringLiteral("productid"))->enterText(QString::fromLatin1(product)));
        ASSERT_TRUE(lines->fieldByName(QStringLiteral("salesqty"))->enterText(QString::fromLatin1(qty)));
        lines->post();
    }
    w->ttabwidget1->setCurrentIndex(3);
    kit::DataSet *x = w->module().sqlextrataxdata;
    ASSERT_EQ(x->recordCount(), 2);
    ASSERT_TRUE(x->locate(QStringLiteral("id"), QStringLiteral("P1")));
    // 3 pieces at 1,000 are a tax base of 3,000.
    EXPECT_DOUBLE_EQ(x->fieldByName(QStringLiteral("taxbase"))->asFloat(), 3000);
    EXPECT_EQ(x->fieldByName(QStringLiteral("name"))->asString(), QStringLiteral("Soap"));

    ASSERT_TRUE(lines->locate(QStringLiteral("productid"), QStringLiteral("P1")));
    // The amount is read before the line is removed, as it cannot be had from the line afterwards.
    const double net = lines->fieldByName(QStringLiteral("netamount"))->asFloat();
    ASSERT_TRUE(totals->locate(QStringLiteral("SupplierID"), QStringLiteral("SUP1")));
    EXPECT_DOUBLE_EQ(totals->fieldByName(QStringLiteral("SalesTotal"))->asFloat(), net);
    lines->remove();
    EXPECT_FALSE(x->locate(QStringLiteral("id"), QStringLiteral("P1")));
    EXPECT_TRUE(x->locate(QStringLiteral("id"), QStringLiteral("P2")));
    ASSERT_TRUE(totals->locate(QStringLiteral("SupplierID"), QStringLiteral("SUP1")));
    // The supplier's row stays and its total returns to zero. It is compared with a small
    // tolerance because the sum is reached by adding and subtracting floating point amounts.
    EXPECT_NEAR(totals->fieldByName(QStringLiteral("SalesTotal"))->asFloat(), 0, 1e-6);
    // Closes a gap in the checks above: with a net amount of 0 they would hold even if the totals
    // were never filled.
    EXPECT_GT(net, 0);
    w->wbuttonsdetail->docancel();
}

// The extra-tax page: its product column offers the products of the lines
// and fills quantity, base and unit (not editable there), the tax follows
// the tax id, and leaving the grid keeps a complete row and drops another.
TEST_F(TakeOverWindow, TheExtraTaxPageTakesTheProductsOfTheLines)
{
    w = new tfrmsalestransfo(*salestransmode(1));
    w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    w->show();
    w->wbuttonsdetail->donew();
    kit::SqlQuery *h = w->module().sqlsales;
    ASSERT_TRUE(h->fieldByName(QStringLiteral("division"))->enterText(QStringLiteral("HO")));
    ASSERT_TRUE(h->fieldByName(QStringLiteral("customerid"))->enterText(QStringLiteral("C1")));
    kit::SqlQuery *lines = w->module().sqlsalesdetail;
    lines->append();
    ASSERT_TRUE(lines->fieldByName(QStringLiteral("productid"))->enterText(QStringLiteral("P1")));
    ASSERT_TRUE(lines->fieldByName(QStringLiteral("salesqty"))->enterText(QStringLiteral("4")));
    lines->post();
    w->ttabwidget1->setCurrentIndex(3);
    kit::DbGrid *grid = w->wgridtax;
    kit::SqlQuery *x = w->module().sqlextratax;
    // Turning to the page may already have started a row. Another append is made just when none is
    // being edited.
    if (!x->editing())
        x->append();
    for (int c = 0; c < grid->columnCountDefined(); ++c) {
        const QString f = grid->column(c).field;
        const bool editable = grid->gridmodel().flags(grid->gridmodel().index(0, c)) & Qt::ItemIsEditable;
        // Quantity, unit and gross amount come from the document line, so these columns must
        // refuse typing and the others accept it. The flags are asked of the grid's model, the
        // same source the view uses.
        EXPECT_EQ(editable, !(f == QLatin1String("salesqty") || f == QLatin1String("unit") ||
                              f == QLatin1String("grossamount")))
            << s(f);
    }
    // Before a product is chosen the new row holds a quantity of 1. The check gives the later 4
    // its meaning: it has come from the line and was not there already.
    EXPECT_DOUBLE_EQ(x->fieldByName(QStringLiteral("salesqty"))->asFloat(), 1);
    EXPECT_FALSE(x->fieldByName(QStringLiteral("productid"))->enterText(QStringLiteral("P2"))); // not on a line
    ASSERT_TRUE(x->fieldByName(QStringLiteral("productid"))->enterText(QStringLiteral("P1")));
    EXPECT_EQ(x->fieldByName(QStringLiteral("productname"))->asString(), QStringLiteral("Soap"));
    EXPECT_DOUBLE_EQ(x->fieldByName(QStringLiteral("salesqty"))->asFloat(), 4);
    EXPECT_DOUBLE_EQ(x->fieldByName(QStringLiteral("grossamount"))->asFloat(), 4000);
    ASSERT_TRUE(x->fieldByName(QStringLiteral("taxid"))->enterText(QStringLiteral("1")));
    // 4 x 1,000 = 4,000, and the tax expected for tax id 1 is 11 % of that, 440.
    EXPECT_DOUBLE_EQ(x->fieldByName(QStringLiteral("salestax"))->asFloat(), 440);

    // leaving the grid keeps the complete row and counts its tax
    w->wgridtax_onexit();
    EXPECT_FALSE(x->editing());
    EXPECT_EQ(x->recordCount(), 1);
    EXPECT_DOUBLE_EQ(w->module().totals().extratax2, 440);
    // a row left without a product is dropped
    x->append();
    w->wgridtax_onexit();
    EXPECT_FALSE(x->editing());
    EXPECT_EQ(x->recordCount(), 1);
    w->wbuttonsdetail->docancel();
}

// A rent's charge closes the orders it takes over without asking to keep
// them open (a rent order left open would be billed again at the
// customer's next check-out); an invoice asks, and Yes keeps the order.
TEST_F(TakeOverWindow, ARentsChargeClosesTheOrdersItBillsWithoutAsking)
{
    // Replaces the hook of SetUp, which says No to keeping the order open. Here each question gets
    // Yes, so an order that ends up closed cannot owe it to the answer.
    kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
        messages << text;
        return QMessageBox::Yes;
    });
    struct Case {
        int mode;
        bool asked;
        const char *kind;
    } cases[] = {{4, false, "1"}, {1, true, "0"}};
    // Both modes bill the same SO-7, which is opened again at the start of each round. Mode 4 must
    // close it without a question, kind 1. Mode 1 must ask, and the Yes keeps it open, kind 0.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        raw().exec("update salesorder set kind=0 where salesid='SO-7'");
        delete w;
        w = new tfrmsalestransfo(*salestransmode(c.mode));
        w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
        if (c.mode == 4)
            w->setid(QStringLiteral("RENT-%1").arg(c.mode)); // as the rental window opens it
        kit::SqlQuery *h = w->module().sqlsales;
        w->wbuttonsdetail->donew();
        ASSERT_TRUE(h->fieldByName(QStringLiteral("division"))->enterText(QStringLiteral("HO")));
        ASSERT_TRUE(h->fieldByName(QStringLiteral("customerid"))->enterText(QStringLiteral("C1")));
        w->takeoverdocuments(QStringLiteral("SO-7"), true, false); // as the finder or the check-out hands it
        ASSERT_EQ(w->module().sqlsalesdetail->recordCount(), 2) << messages.join(u'|').toStdString();
        // Questions asked while the document was filled are dropped, so the check after the save
        // looks at what the save itself asked.
        messages.clear();
        w->wbuttonsdetail->dosave();
        ASSERT_TRUE(w->lastsaveok()) << messages.join(u'|').toStdString();
        EXPECT_EQ(messages.contains(getstr(QStringLiteral("str_reuseorder"))), c.asked)
            << messages.join(u'|').toStdString();
        EXPECT_EQ(raw().value("select kind from salesorder where salesid='SO-7'"), c.kind);
        EXPECT_EQ(raw().value("select orderid from sales where salesid='" +
                              h->fieldByName(QStringLiteral("salesid"))->asString().toStdString() + "'"),
                  "SO-7");
    }
}

// A rental payment takes its order over: the document may stay as the order
// made it, but its payments are always entered, the type under its lock.
TEST_F(TakeOverWindow, ARentalPaymentAlwaysTakesItsPayments)
{
    // The two rights work apart from each other, hence all four combinations. readonly follows
    // 053003 alone, and 009003 decides just about the payment type column.
    struct Case {
        const char *mayedit, *typelocked; // rights "053003", "009003"
        bool readonly;
    } cases[] = {{"False", "False", true}, {"False", "True", true}, {"True", "False", false}, {"True", "True", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("053003 ") + c.mayedit + ", 009003 " + c.typelocked);
        setright("053003", c.mayedit);
        setright("009003", c.typelocked);
        delete w;
        w = new tfrmsalestransfo(*salestransmode(4));
        w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
        w->setid(QStringLiteral("RENT-1")); // as the rental window opens it
        kit::SqlQuery *h = w->module().sqlsales;
        w->wbuttonsdetail->donew();
        ASSERT_TRUE(h->fieldByName(QStringLiteral("division"))->enterText(QStringLiteral("HO")));
        ASSERT_TRUE(h->fieldByName(QStringLiteral("customerid"))->enterText(QStringLiteral("C1")));
        // Entering the order number in the field takes the order over, without the finder. The
        // rules for what may still be edited are checked after this step.
        ASSERT_TRUE(h->fieldByName(QStringLiteral("orderid"))->enterText(QStringLiteral("SO-7")));

        EXPECT_EQ(w->readonly(), c.readonly);
        EXPECT_EQ(w->wcustomerid->isReadOnly(), c.readonly);
        EXPECT_EQ(w->wgrid->editable(), !c.readonly);
        // The lock is checked in the controls and in the data as well. A grid that looks locked
        // over a table that still takes changes would not be enough.
        EXPECT_EQ(w->module().sqlsalesdetail->readOnly(), c.readonly);
        // the payments page: rows come and go, the amount is typed, the type
        // only without its lock
        EXPECT_TRUE(w->wgridpayments->editable());
        kit::SqlQuery *pay = w->module().sqlpaymentdetail;
        ASSERT_FALSE(pay->readOnly());
        pay->append();
        // Tells whether the cell of the named column can be edited in the row just appended. A
        // column that is not found is reported as a failure, as a plain false could pass for a
        // locked one.
        auto editable = [&](const char *field) {
            for (int col = 0; col < w->wgridpayments->columnCountDefined(); ++col)
                if (w->wgridpayments->column(col).field == QLatin1String(field))
                    return bool(w->wgridpayments->gridmodel().flags(
                                    w->wgridpayments->gridmodel().index(pay->currentDisplayRow(), col)) &
                                Qt::ItemIsEditable);
            ADD_FAILURE() << "no column " << field;
            return false;
        };
        EXPECT_EQ(editable("paymenttype"), std::string(c.typelocked) != "True");
        EXPECT_TRUE(editable("debit"));
        // and so are the reference dialog's edits
        ASSERT_TRUE(w->paymentref);
        const auto links = w->paymentref->findChildren<kit::FieldLink *>();
        // A lower bound on the number of links, so that the loop below cannot pass by having
        // nothing to check.
        EXPECT_GE(links.size(), 8);
        for (kit::FieldLink *l : links)
            EXPECT_TRUE(l->editable()) << l->parent()->objectName().toStdString();
        EXPECT_FALSE(w->paymentref->wmemo->isReadOnly());
        // The appended payment row is given up first, then the document, so the next combination
        // starts with nothing left in edit.
        pay->cancel();
        w->wbuttonsdetail->docancel();
    }
}

} // namespace
