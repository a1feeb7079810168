// The consignment purchase, its return and its payment saved, saved again
// and deleted: their stock rows, prices, marks and refusals.
#include "consignfixture.h"

#include "ledger/stock/stockledger.h"

namespace {

using namespace ztest;

// Drives consignment purchases, returns and payments through their document modules on a test
// database, then reads back with SQL what each save, second save, delete or refusal left in the
// tables. A test usually enters a purchase, lets a return, a sale or a payment build on it, and
// then changes or deletes one of them. Sales and odd starting states are written straight into the
// tables with raw(). Where such a stock row touches a layer under test, the ledger's lots are
// rebuilt before a module looks at them. The helpers that return or pay leave the module they used
// in doc, where its result, and for a payment the open document too, is picked up. The limits are
// tested twice: through the entry methods, which cut or refuse, and by setting fields directly,
// which leaves the save to refuse.
class ConsignSave : public ConsignDb {};

TEST_F(ConsignSave, BoxesComeInAsPiecesAtTheirPieceCost)
{
    // 3 boxes of 12 at 60: 36 pieces at 5, the place's cost 5
    raw().exec("insert into productmanagement (productid,divisionid,departementid,costprice,salesprice1,maximum) "
               "values ('P1','HO','WH',1,1,0)");
    // The quantity is multiplied by the box's 12 and the price divided by it: 3 * 12 = 36 pieces,
    // 60 / 12 = 5 each. Stock rows are kept in pieces whatever unit the line was typed in.
    const std::string cp = received(3, 60, "BOX");
    EXPECT_EQ(value("select concat_ws('/',invin,invvalue) from inventory where transid='" + cp + "'"), "36/5");
    // Both prices of the place row are overwritten, the cost of 1 it was inserted with included.
    EXPECT_EQ(value("select concat_ws('/',costprice,netpurchase) from productmanagement where productid='P1'"),
              "5/5");
    // With a place row present the cost goes there and the product's own cost stays untouched. The
    // next test covers the other branch, where no such row exists.
    EXPECT_EQ(value("select costprice from product where id='P1'"), "0");
}

// No productmanagement row is inserted here, so the save has only the product row to write to:
// cost 10 from the line's price, sales price 14 and the supplier of the header.
TEST_F(ConsignSave, AProductWithoutAPlaceRowGetsItsOwnPricesAndSupplier)
{
    auto &m = purchase();
    header(m);
    line(m, "P1", 2, 10);
    // The line helper has already added the row, so it is found again as the last one and reopened
    // to give it a sales price before the save.
    m.sqlpurchasedetail->last();
    m.sqlpurchasedetail->edit();
    m.sqlpurchasedetail->fieldByName(Q("salesprice"))->setValue(14);
    m.sqlpurchasedetail->post();
    ASSERT_TRUE(m.save()) << s(m.result().key());
    EXPECT_EQ(value("select concat_ws('/',costprice,salesprice1,supplier) from product where id='P1'"), "10/14/S1");
}

TEST_F(ConsignSave, TheLayerReferenceIsTheDateAndTheMillisecondOfTheDay)
{
    // The first eight digits are the date, the rest the milliseconds since midnight: 14:30:15 is
    // 52215 seconds, and with 250 ms that makes 52215250.
    EXPECT_EQ(s(lotdatereference(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15, 250)))), "2024030552215250");
    auto &m = purchase();
    // The module takes its time from settings().now, so fixing it here makes the stamp written by
    // the save predictable. It has to be set before the document is filled and saved.
    m.settings().now = QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15, 250));
    header(m);
    line(m, "P1", 1, 5);
    ASSERT_TRUE(m.save()) << s(m.result().key());
    EXPECT_EQ(value("select datereference from inventory where transid='" + s(m.transid()) + "'"),
              "2024030552215250");
}

TEST_F(ConsignSave, TheMaximumStockCapsALine)
{
    // The maximum is counted in pieces while the lines below are typed in boxes of 12, so the cap
    // has to convert the room left back into the line's unit.
    raw().exec("update product set maximum=100 where id='P1'");
    struct tcase {
        double stock, typed, kept;
    };
    // With 90 held there is room for 10 pieces, so 2 boxes are cut to 10/12 of a box. At 100
    // nothing fits, and at 120 the room is below zero but the line gets 0, not a negative
    // quantity. On empty stock 2 boxes are 24 pieces and pass whole, while a typed -2 becomes 0.
    for (const tcase c :
         {tcase{90, 2, 10.0 / 12}, tcase{100, 2, 0}, tcase{0, 2, 2}, tcase{120, 1, 0}, tcase{0, -2, 0}}) {
        SCOPED_TRACE(c.stock);
        // Rows and lots of the case before would add to this one's stock, so both tables are
        // emptied on each pass.
        raw().exec("delete from inventory");
        raw().exec("delete from stocklot");
        if (c.stock > 0)
            raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,invin,"
                       "invvalue,reference,datereference,transtype) values ('X','2020-01-01','HO','WH','S1','P1'," +
                       std::to_string(c.stock) + ",1,'X','2020010100000000',1)");
        // The stock row above was written by hand, past the ledger. The lots are worked out again
        // from inventory, also when no row was added, so that they agree with this case's stock.
        tstockledger(conn).rebuildlots({Q("P1")});
        auto &m = purchase();
        header(m);
        // The steps are taken one by one instead of through the line helper, because the cap works
        // inside enterqty and needs the product and its unit chosen first.
        m.newline();
        ASSERT_EQ(m.enterproduct(Q("P1")), tdocentry::ok);
        ASSERT_EQ(m.enterunit(Q("BOX")), tdocentry::ok);
        m.enterqty(c.typed);
        EXPECT_NEAR(m.sqlpurchasedetail->fieldByName(Q("purchaseqty"))->asFloat(), c.kept, 1e-9);
        // The line is dropped and the document never saved, so a case leaves no stock behind.
        m.sqlpurchasedetail->cancel();
        m.aftercancel();
    }
}

TEST_F(ConsignSave, ARatioOrSalesPriceOfZeroDividesNothing)
{
    auto &m = purchase();
    header(m);
    m.newline();
    ASSERT_EQ(m.enterproduct(Q("P1")), tdocentry::ok);
    // The margin percentage is a share of the sales price, so a price of 0 would be the divisor.
    // The percentage stays 0 in that case.
    m.sqlpurchasedetail->fieldByName(Q("salesprice"))->setValue(0);
    m.entermarginvalue(20);
    EXPECT_DOUBLE_EQ(m.sqlpurchasedetail->fieldByName(Q("salespercentdisc"))->asFloat(), 0);
    m.sqlpurchasedetail->fieldByName(Q("salesprice"))->setValue(120);
    // A margin of 20 on a sales price of 120 is 20 / 120 = 16.6667 percent, and the purchase price
    // follows as 120 - 20 = 100.
    m.entermarginvalue(20);
    EXPECT_NEAR(m.sqlpurchasedetail->fieldByName(Q("salespercentdisc"))->asFloat(), 16.6667, 1e-4);
    EXPECT_DOUBLE_EQ(m.sqlpurchasedetail->fieldByName(Q("price"))->asFloat(), 100);
    // no unit on the line: nothing is cut
    m.sqlpurchasedetail->fieldByName(Q("unit"))->setValue(QString());
    // Without a unit there is no ratio to convert by, so the quantity comes back as it was given.
    EXPECT_DOUBLE_EQ(m.limitqty(3), 3);
}

TEST_F(ConsignSave, PresetsRunWhatEnteringThemRuns)
{
    // The user's presets: division HO, supplier S1 and currency USD. They must be in place before
    // newdocument, which applies them.
    rights[Q("003002")] = Q("HO");
    rights[Q("022002")] = Q("S1");
    rights[Q("005001")] = Q("USD");
    raw().exec("update product set costprice=15500 where id='P1'");
    auto &m = purchase();
    m.newdocument();
    // The number is drawn as soon as the preset division is applied, before anything is saved.
    EXPECT_EQ(s(m.transid()), "CP1");
    EXPECT_TRUE(m.numberdrawn());
    // An open supplier dataset with a row in it shows that the preset ran the supplier's lookup
    // and did not merely fill the field.
    EXPECT_TRUE(m.sqlsupplier->active() && !m.sqlsupplier->isEmpty());
    EXPECT_DOUBLE_EQ(m.sqlpurchase->fieldByName(Q("rateused"))->asFloat(), 1);
    // the stored price is in the company currency: the preset is in dollars
    m.newline();
    ASSERT_EQ(m.enterproduct(Q("P1")), tdocentry::ok);
    // 15500 in company currency comes out as 1 dollar. Had the preset currency not been applied
    // with its rate, the line would show 15500.
    EXPECT_NEAR(m.sqlpurchasedetail->fieldByName(Q("price"))->asFloat(), 1, 1e-9);
}

TEST_F(ConsignSave, BoxesGoBackAsPiecesAtTheLayersValue)
{
    const std::string cp = received(3, 60, "BOX");
    std::string cr;
    // Two boxes leave as 24 pieces at the layer's 5 a piece, which leaves 12 of the 36 for the
    // second return below.
    ASSERT_TRUE(returned(cp, 2, &cr)) << s(doc->result().key()) << " " << s(doc->result().detail);
    EXPECT_EQ(value("select concat_ws('/',invout,invvalue) from inventory where transid='" + cr + "'"), "24/5");
    // a return at other rates leaves at the layer's value all the same
    auto &m = returns();
    // The rates are changed after the header and before the purchase is chosen, so the lines are
    // loaded into a document that already stands at other rates.
    header(m);
    m.sqlpurchase->fieldByName(Q("ratedefault"))->setValue(2);
    m.sqlpurchase->fieldByName(Q("rateused"))->setValue(1);
    m.convertcurrency();
    ASSERT_EQ(m.choosepurchase(Q(cp.c_str()), true), tdocentry::ok);
    ASSERT_EQ(m.sqlpurchasedetail->recordCount(), 1);
    // The line offers what is left, not what was bought: 36 - 24 = 12 pieces, or 1 box.
    EXPECT_DOUBLE_EQ(m.sqlpurchasedetail->fieldByName(Q("returnqty"))->asFloat(), 1);
    ASSERT_TRUE(m.save()) << s(m.result().key());
    // The value is still 5 although the document's rates are 2 and 1. If the rates reached the
    // stock row, goods would leave at another value than they came in at and the layer would not
    // close at nothing.
    EXPECT_EQ(value("select concat_ws('/',invout,invvalue) from inventory where transid='" + s(m.transid()) + "'"),
              "12/5");
    EXPECT_EQ(stock(), "0");
}

TEST_F(ConsignSave, ASaveAgainAfterASaleKeepsTheLayerAndWhatWasDrawn)
{
    const std::string cp = received(10, 5);
    // The stamp and the date of the layer are kept to compare after the second save. The sale's
    // row added below carries the same reference and datereference, so a fresh stamp on the
    // purchase would no longer match it.
    const std::string stamp = value("select concat(datereference,transdate) from inventory where transid='CP1'");
    // a sale drew 6 from the layer
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,invout,invvalue,"
               "reference,datereference,transtype) select 'INV1',transdate+interval 1 hour,division,departement,"
               "supplier,productid,6,invvalue,reference,datereference,3 from inventory where transid='CP1'");
    // The sale was inserted past the ledger, so the lot still holds 10 until it is rebuilt to 10 -
    // 6 = 4.
    tstockledger(conn).rebuildlots({Q("P1")});
    auto &m = purchase();
    ASSERT_TRUE(m.opendocument(Q("CP1")));
    m.startedit();
    m.sqlpurchase->edit();
    // Only a memo is changed, so this save must rewrite the purchase without disturbing its layer.
    m.sqlpurchase->fieldByName(Q("memoedit"))->setValue(Q("seen again"));
    ASSERT_TRUE(m.save()) << s(m.result().key());
    EXPECT_EQ(value("select concat(datereference,transdate) from inventory where transid='CP1'"), stamp);
    EXPECT_EQ(stock(), "4");
    EXPECT_EQ(value("select balance from stocklot where reference='CP1'"), "4");
    struct tcase {
        const char *what;
        std::function<void(tconsignpurchasemodule &)> change;
    };
    // Each change alters something the drawn pieces already rest on. A quantity of 5 is below the
    // 6 sold; the other three change the layer's price, unit or serial and are refused whatever
    // the quantity.
    const tcase refused[] = {
        {"below what was drawn", [](tconsignpurchasemodule &p) { p.enterqty(5); }},
        {"another price", [](tconsignpurchasemodule &p) { p.enterprice(6); }},
        {"another unit", [](tconsignpurchasemodule &p) { p.enterunit(Q("BOX")); }},
        {"another serial",
         [](tconsignpurchasemodule &p) { p.sqlpurchasedetail->fieldByName(Q("snproduct"))->setValue(Q("A1")); }},
    };
    for (const tcase &c : refused) {
        SCOPED_TRACE(c.what);
        auto &e = purchase();
        ASSERT_TRUE(e.opendocument(Q("CP1")));
        e.startedit();
        e.sqlpurchasedetail->first();
        e.sqlpurchasedetail->edit();
        c.change(e);
        // The result of posting the line is not checked, since the refusal is expected from the
        // save.
        e.postline();
        EXPECT_FALSE(e.save());
        EXPECT_EQ(s(e.result().key()), "str_consignlayerdrawn");
        EXPECT_TRUE(e.savefailed());
        // The stock is read after each refusal to show that the failed save left no rows changed.
        EXPECT_EQ(stock(), "4");
    }
    // more is fine
    auto &e = purchase();
    ASSERT_TRUE(e.opendocument(Q("CP1")));
    e.startedit();
    e.sqlpurchasedetail->first();
    e.sqlpurchasedetail->edit();
    // Raising the quantity keeps the 6 drawn pieces covered: 12 - 6 leaves 6.
    e.enterqty(12);
    e.postline();
    ASSERT_TRUE(e.save()) << s(e.result().key());
    EXPECT_EQ(stock(), "6");
}

// After a sale drew 6 of 10, a return takes back at most the 4 the layer
// still holds, whatever its line says, and at the purchase's own price.
TEST_F(ConsignSave, AReturnTakesBackWhatTheLayerStillHoldsAtThePurchasePrice)
{
    const std::string cp = received(10, 5);
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,invout,invvalue,"
               "reference,datereference,transtype) select 'INV1',transdate+interval 1 hour,division,departement,"
               "supplier,productid,6,invvalue,reference,datereference,3 from inventory where transid='" + cp + "'");
    tstockledger(conn).rebuildlots({Q("P1")});
    auto &m = returns();
    header(m);
    ASSERT_EQ(m.choosepurchase(Q(cp.c_str()), true), tdocentry::ok);
    auto *d = m.sqlpurchasedetail;
    ASSERT_EQ(d->recordCount(), 1);
    d->first();
    d->edit();
    // The fields are set directly because enterqty would cut the 5 down to what is held. This way
    // the over-large quantity reaches the save, which has to check it on its own.
    d->fieldByName(Q("returnqty"))->setValue(5);
    d->fieldByName(Q("price"))->setValue(7);
    d->post();
    EXPECT_FALSE(m.save());
    EXPECT_EQ(s(m.result().key()), "str_consignoverstock");
    EXPECT_EQ(stock(), "4");
    // The refused save leaves the entry open, so the same line is corrected and saved again. The
    // price of 7 typed above is still on it.
    d->first();
    d->edit();
    d->fieldByName(Q("returnqty"))->setValue(4);
    d->post();
    ASSERT_TRUE(m.save()) << s(m.result().key());
    // The save puts the purchase's price back in place of the typed 7 and computes the amount from
    // it: 4 * 5 = 20, not 28.
    EXPECT_EQ(value("select concat_ws('/',price,grossamount) from purchaseconsigndetail where purchaseid='" +
                    s(m.transid()) + "'"),
              "5/20");
    EXPECT_EQ(value("select concat_ws('/',invout,invvalue) from inventory where transid='" + s(m.transid()) + "'"),
              "4/5");
    EXPECT_EQ(stock(), "0");
}

// 3 boxes of 12 in, 14 pieces sold from the layer: 22 pieces are left, a
// return offers them as 22/12 boxes.
TEST_F(ConsignSave, ABoxReturnOffersWhatASaleInPiecesLeft)
{
    const std::string cp = received(3, 60, "BOX");
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,invout,invvalue,"
               "reference,datereference,transtype) select 'INV1',transdate+interval 1 hour,division,departement,"
               "supplier,productid,14,invvalue,reference,datereference,3 from inventory where transid='" + cp + "'");
    tstockledger(conn).rebuildlots({Q("P1")});
    auto &m = returns();
    header(m);
    ASSERT_EQ(m.choosepurchase(Q(cp.c_str()), true), tdocentry::ok);
    ASSERT_EQ(m.sqlpurchasedetail->recordCount(), 1);
    // The line keeps the unit of the purchase, so the rest is offered as a fraction of a box.
    // Rounding it down to 1 box would leave 10 pieces that the offer does not show.
    EXPECT_EQ(s(m.sqlpurchasedetail->fieldByName(Q("unit"))->asString()), "BOX");
    EXPECT_NEAR(m.sqlpurchasedetail->fieldByName(Q("returnqty"))->asFloat(), 22.0 / 12, 1e-9);
}

TEST_F(ConsignSave, ADeleteIsRefusedNamingWhatUsesThePurchase)
{
    const std::string cp = received(10, 5);
    std::string cr, pp;
    // One return and one payment are hung on the purchase, so the refusal has two different kinds
    // of document to find.
    ASSERT_TRUE(returned(cp, 2, &cr));
    ASSERT_TRUE(paid(cp, 10, true, &pp));
    auto &m = purchase();
    ASSERT_TRUE(m.opendocument(Q("CP1")));
    EXPECT_FALSE(m.deletedocument(Q("50.00")));
    EXPECT_EQ(s(m.result().key()), "str_usedlater");
    // The detail lists the numbers of both, the return first and then the payment.
    EXPECT_EQ(s(m.result().detail), cr + ", " + pp);
    // Purchases and returns share this table, so 2 means that both are still there.
    EXPECT_EQ(value("select count(*) from purchaseconsign"), "2");
    EXPECT_EQ(value("select count(*) from logtransactions"), "0");
    // the return goes, its rows only; a purchase invoice sharing no number is untouched
    auto &r = returns();
    ASSERT_TRUE(r.opendocument(Q(cr.c_str())));
    // The total is passed in as text and goes into the log line as it stands; 2 pieces at 5 make
    // 10.00.
    ASSERT_TRUE(r.deletedocument(Q("10.00"))) << s(r.result().key());
    // Deleting the return puts its 2 pieces back: 8 + 2 = 10.
    EXPECT_EQ(stock(), "10");
    EXPECT_EQ(value("select summary from logtransactions"),
              "DELETE TRANSACTION => ID:" + cr + "; SUPPLIER:S1; TOTAL:10.00");
}

TEST_F(ConsignSave, ATypedNumberAnotherDocumentBearsIsRefused)
{
    // One number is held by a journal row, the other by a stock row, and neither is in
    // purchaseconsign. A check of the purchase table alone would let both through.
    raw().exec("insert into journaltrans (jtid,jtdate,accountid,debit,credit) values ('J7',now(),'11.001',1,0)");
    raw().exec("insert into inventory (transid,transdate,division,departement,productid,invin,transtype) values "
               "('ADJ7',now(),'HO','WH','P1',1,6)");
    rights[Q("033013")] = false;
    for (const char *number : {"J7", "ADJ7"}) {
        SCOPED_TRACE(number);
        auto &m = purchase();
        header(m);
        EXPECT_EQ(m.enternumber(Q(number)), tdocentry::refused);
        // The number enternumber refused is put into the field directly, so the save has to find
        // the clash again by itself.
        m.sqlpurchase->fieldByName(Q("purchaseid"))->setValue(Q(number));
        line(m, "P1", 1, 5);
        EXPECT_FALSE(m.save());
        EXPECT_EQ(s(m.result().key()), "str_transidexists");
    }
    EXPECT_EQ(value("select count(*) from purchaseconsign"), "0");
}

TEST_F(ConsignSave, BadInputIsToldAndNothingSaved)
{
    received(10, 5);
    // CPX belongs to supplier S2 and is there to be refused: the return and the payment below that
    // ask for it both end in str_consignnotpurchase.
    raw().exec("insert into purchaseconsign (purchaseid,purchaseidref,kind,supplierid,division) values "
               "('CPX','CPX',0,'S2','HO')");
    raw().exec("insert into purchaseconsigndetail (purchaseid,purchaseidref,productid,purchaseqty,unit,price) values "
               "('CPX','CPX','P1',3,'PCS',5)");
    // The row counts of the three tables are taken before any attempt and compared at the end, so
    // a refusal that left something behind would show.
    const std::string before = value("select concat_ws('/',(select count(*) from purchaseconsign),(select count(*) "
                                     "from inventory),(select count(*) from purchaseconsignpayments))");
    {
        auto &m = purchase();
        header(m);
        m.newline();
        EXPECT_EQ(m.enterproduct(Q("SVC")), tdocentry::refused);
        EXPECT_EQ(s(m.result().key()), "str_servicecantpurchased");
        // A refused product does not spoil the line: the same line takes P1 straight after.
        EXPECT_EQ(m.enterproduct(Q("P1")), tdocentry::ok);
        EXPECT_EQ(m.enterunit(Q("LTR")), tdocentry::refused);
        EXPECT_EQ(s(m.result().key()), "str_unitnotfound");
    }
    {
        // a price below nothing
        auto &m = purchase();
        header(m);
        m.newline();
        ASSERT_EQ(m.enterproduct(Q("P1")), tdocentry::ok);
        m.enterqty(3);
        m.enterprice(-5);
        // The negative price may be stopped when the line is posted or by the save. Both are
        // accepted, but if the line does post, the save must refuse it.
        if (m.postline()) {
            EXPECT_FALSE(m.save());
            EXPECT_EQ(s(m.result().key()), "str_qtynegative");
        }
        // given free of charge: saved, at no cost
        m.sqlpurchasedetail->edit();
        m.enterprice(0);
        ASSERT_TRUE(m.postline());
        EXPECT_TRUE(m.save()) << s(m.result().key());
        // Adding 0e0 turns the decimals into floating point numbers, so they print as 3 and 0
        // without trailing zeros.
        EXPECT_EQ(value("select group_concat(concat(0e0+invin,'/',0e0+invvalue)) from inventory where transid='" +
                        s(m.transid()) + "'"),
                  "3/0");
        // This purchase was meant to succeed, so its rows are taken out by hand. Otherwise the
        // counts compared at the end would differ.
        raw().exec("delete from inventory where transid='" + s(m.transid()) + "'");
        raw().exec("delete from purchaseconsigndetail where purchaseid='" + s(m.transid()) + "'");
        raw().exec("delete from purchaseconsign where purchaseid='" + s(m.transid()) + "'");
    }
    {
        auto &r = returns();
        header(r);
        EXPECT_EQ(r.choosepurchase(Q("CPX"), true), tdocentry::notfound);
        EXPECT_EQ(s(r.result().key()), "str_consignnotpurchase");
        // above what is held: cut on entry, refused by the save when typed past it
        ASSERT_EQ(r.choosepurchase(Q("CP1"), true), tdocentry::ok);
        r.sqlpurchasedetail->first();
        r.sqlpurchasedetail->edit();
        r.enterqty(11);
        EXPECT_DOUBLE_EQ(r.sqlpurchasedetail->fieldByName(Q("returnqty"))->asFloat(), 10);
        // Entry has just cut 11 to 10. Writing 11 into the field goes round that cut and leaves
        // the save to refuse it.
        r.sqlpurchasedetail->fieldByName(Q("returnqty"))->setValue(11);
        r.postline();
        EXPECT_FALSE(r.save());
        EXPECT_EQ(s(r.result().key()), "str_consignoverstock");
        EXPECT_EQ(s(r.result().detail), "P1: 10"); // what the layer still holds
        // a unit the unit list does not hold
        r.sqlpurchasedetail->first();
        r.sqlpurchasedetail->edit();
        // The quantity is brought back to 1, within what is held, so that only the unit can be the
        // reason for the refusal.
        r.sqlpurchasedetail->fieldByName(Q("returnqty"))->setValue(1);
        r.sqlpurchasedetail->fieldByName(Q("unit"))->setValue(Q("ZZZ"));
        if (r.postline()) {
            EXPECT_FALSE(r.save());
            EXPECT_EQ(s(r.result().key()), "str_unitnotfound");
        }
    }
    std::string pp;
    // The purchase is worth 10 * 5 = 50, so 51 is one too many, and 0 is refused as no payment at
    // all.
    EXPECT_FALSE(paid("CP1", 51, true, &pp));
    EXPECT_EQ(s(doc->result().key()), "str_overbalance");
    EXPECT_FALSE(paid("CP1", 0, true, &pp));
    EXPECT_EQ(s(doc->result().key()), "str_amountnotpositive");
    EXPECT_FALSE(paid("CPX", 5, true, &pp));
    EXPECT_EQ(s(doc->result().key()), "str_consignnotpurchase");
    EXPECT_EQ(value("select concat_ws('/',(select count(*) from purchaseconsign),(select count(*) from inventory),"
                    "(select count(*) from purchaseconsignpayments))"),
              before);
}

TEST_F(ConsignSave, PaidInFullWhileSentPaymentsSettleIt)
{
    // a value of 31: 30 paid leaves 1, which settles it; 32 would not
    struct tcase {
        double value;
        bool settled;
    };
    for (const tcase c : {tcase{31, true}, tcase{32, false}}) {
        SCOPED_TRACE(c.value);
        // Both cases use the number CPV, and payments left from the first would count against the
        // second, so the tables are emptied on each pass.
        raw().exec("delete from purchaseconsign");
        raw().exec("delete from purchaseconsigndetail");
        raw().exec("delete from purchaseconsignpayments");
        raw().exec("delete from journaltrans");
        // The purchase is written without any stock row, since a payment is measured against the
        // value of its lines only.
        raw().exec("insert into purchaseconsign (purchaseid,purchaseidref,kind,supplierid,division) values "
                   "('CPV','CPV',0,'S1','HO')");
        raw().exec("insert into purchaseconsigndetail (purchaseid,purchaseidref,productid,purchaseqty,unit,price) "
                   "values ('CPV','CPV','P1',1,'PCS'," + std::to_string(c.value) + ")");
        std::string pp;
        ASSERT_TRUE(paid("CPV", 30, true, &pp)) << s(doc->result().key());
        EXPECT_EQ(value("select paidinfull from purchaseconsign where purchaseid='CPV'"), c.settled ? "1" : "0");
    }
}

TEST_F(ConsignSave, APendingPaymentLeavesAGiroRowOnly)
{
    const std::string cp = received(10, 5);
    std::string pp;
    // The third argument is the accepted mark. With false the cheque counts as pending: no journal
    // is written, and a giro row carries the purchase, the amount and the supplier.
    ASSERT_TRUE(paid(cp, 50, false, &pp)) << s(doc->result().key());
    EXPECT_EQ(journal(pp), "");
    EXPECT_EQ(value("select concat_ws('/',transidref,giroout,accepted,supplierid) from suppliergiro where transid='" +
                    pp + "'"),
              "CP1/50/0/S1");
    // due on the payment's due date, the giro's day
    EXPECT_EQ(value("select concat_ws('/',date(g.duedate),time(g.duedate)) from suppliergiro g where transid='" + pp +
                    "'"),
              value("select concat_ws('/',duedate,'00:00:00') from purchaseconsignpayments where purchaseid='" + pp +
                    "'"));
    // The payment's own day is copied the same way, at midnight and without a time of day.
    EXPECT_EQ(value("select concat_ws('/',date(g.transdate),time(g.transdate)) from suppliergiro g where transid='" +
                    pp + "'"),
              value("select concat_ws('/',transdate,'00:00:00') from purchaseconsignpayments where purchaseid='" + pp +
                    "'"));
    // The cheque covers all of the 50, yet the purchase is not marked, because a pending payment
    // does not settle anything.
    EXPECT_EQ(value("select paidinfull from purchaseconsign where purchaseid='CP1'"), "0");
    // the pending cheque counts against the balance: nothing more is paid
    EXPECT_FALSE(paid(cp, 10, true));
    EXPECT_EQ(s(doc->result().key()), "str_overbalance");
    EXPECT_EQ(value("select count(*) from purchaseconsignpayments"), "1");
    // sent after all: the giro row goes, the journal comes, the mark is set;
    // pending again: the mark goes with the journal
    auto &m = payment();
    ASSERT_TRUE(m.opendocument(Q(pp.c_str())));
    // The payment starts out pending, so it is sent first and then taken back. Ending on 0 also
    // matters: it leaves a giro row for the update after the loop to mark as executed.
    for (const int accepted : {1, 0}) {
        SCOPED_TRACE(accepted);
        m.startedit();
        m.sqlPayablePayment->edit();
        m.sqlPayablePayment->fieldByName(Q("accepted"))->setValue(accepted);
        ASSERT_TRUE(m.save()) << s(m.result().key());
        EXPECT_EQ(value("select count(*) from suppliergiro"), accepted ? "0" : "1");
        // Each entry reads account, debit, credit: 50 leaves 11.002 and the payable account 21.001
        // is debited with it.
        EXPECT_EQ(journal(pp), accepted ? "11.002:0:50,21.001:50:0" : "");
        EXPECT_EQ(value("select paidinfull from purchaseconsign where purchaseid='CP1'"), accepted ? "1" : "0");
    }
    // an executed giro keeps the payment
    raw().exec("update suppliergiro set accepted=1");
    m.openlist();
    ASSERT_TRUE(m.opendocument(Q(pp.c_str())));
    EXPECT_FALSE(m.deletedocument());
    EXPECT_EQ(s(m.result().key()), "str_giroexecuted");
    EXPECT_EQ(value("select count(*) from purchaseconsignpayments"), "1");
}

TEST_F(ConsignSave, ADeleteClearsTheMarkOnlyWhenTheRestNoLongerSettles)
{
    const std::string cp = received(10, 5);
    std::string a, b;
    ASSERT_TRUE(paid(cp, 20, true, &a));
    ASSERT_TRUE(paid(cp, 30, true, &b));
    // 20 + 30 reach the value of 50, and the reference names the second payment, the one that
    // settled it.
    EXPECT_EQ(value("select concat_ws('/',paidinfull,paidinfullref) from purchaseconsign where purchaseid='CP1'"),
              "1/" + b);
    auto &m = payment();
    ASSERT_TRUE(m.opendocument(Q(a.c_str())));
    // The payment deleted is not the one the mark refers to. The mark must still go, since the 30
    // left do not cover 50.
    ASSERT_TRUE(m.deletedocument()) << s(m.result().key());
    EXPECT_EQ(value("select concat_ws('/',paidinfull,paidinfullref) from purchaseconsign where purchaseid='CP1'"),
              "0/");
    EXPECT_EQ(journal(a), "");
    // The log line is built from the deleted payment. One that was accepted is written there as
    // -1, and an empty payment reference stays empty.
    EXPECT_EQ(value("select summary from logtransactions"),
              "DELETE TRANSACTION => ID:" + a + "; PAID ID:CP1; PAYMENT ID:Cash; PAYMENT:20.00; PAYMENT REF:; "
                                                "ACCEPTED:-1");
}

TEST_F(ConsignSave, APurchasePaidInFullIsNotEditedAndAFailedSaveWritesNoSecondEditRow)
{
    const std::string cp = received(10, 5);
    ASSERT_TRUE(paid(cp, 50));
    auto &m = purchase();
    ASSERT_TRUE(m.opendocument(Q("CP1")));
    // mayedit is the question asked before editing starts. The steps below go on regardless, to
    // reach the save's own check.
    EXPECT_FALSE(m.mayedit());
    EXPECT_EQ(s(m.result().key()), "str_noeditpconsignfull");
    // a save reaching it all the same is refused, and the entry goes on
    // without another audit row
    EXPECT_TRUE(m.writeeditlog(Q("50.00")));
    m.startedit();
    m.sqlpurchasedetail->first();
    m.sqlpurchasedetail->edit();
    m.enterqty(11);
    m.postline();
    EXPECT_FALSE(m.save());
    EXPECT_EQ(s(m.result().key()), "str_noeditpconsignfull");
    EXPECT_TRUE(m.savefailed());
    // After a failed save the edit is still the same one, so no second row is written and the
    // total of 55.00 never reaches the log.
    EXPECT_FALSE(m.writeeditlog(Q("55.00")));
    EXPECT_EQ(value("select count(*) from logtransactions"), "1");
    EXPECT_EQ(value("select summary from logtransactions"), "EDIT TRANSACTION => ID:CP1; SUPPLIER:S1; TOTAL:50.00");
    // The 11 typed above was not stored, so the stock is still the 10 received.
    EXPECT_EQ(stock(), "10");
}

TEST_F(ConsignSave, AJournalKeepsBothSidesWhenTheAccountsAreOne)
{
    // The supplier's payable account is made the same as the account the payment is booked from,
    // so both sides of the journal fall on 11.001.
    raw().exec("update supplier set payableacc='11.001' where id='S1'");
    const std::string cp = received(10, 5);
    std::string pp;
    ASSERT_TRUE(paid(cp, 50, true, &pp));
    // The debit and the credit stay two rows. Merged by account they would cancel to nothing and
    // the payment would vanish from the journal.
    EXPECT_EQ(journal(pp), "11.001:0:50,11.001:50:0");
}

// A return is capped by what its own layer still holds: P1 10 and P2 10 in
// one purchase, 6 of P2 already returned; a new return takes 10 of P1 and
// the 4 left of P2.
TEST_F(ConsignSave, AReturnIsCappedByWhatItsOwnLayerStillHolds)
{
    // P2 is a copy of P1 under another id and name, so the two differ in nothing that could affect
    // the cap.
    raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,costprice,salesprice1,maximum,"
               "taxtype,inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc,consignrevenueacc) select 'P2',aliasid,"
               "'Ikat',defunit,groupunit,isactive,category,costprice,salesprice1,maximum,taxtype,inventoryacc,cogsacc,"
               "salesacc,salesdiscacc,taxacc,consignrevenueacc from product where id='P1'");
    std::string cp;
    {
        auto &m = purchase();
        header(m);
        line(m, "P1", 10, 5);
        line(m, "P2", 10, 5);
        ASSERT_TRUE(m.save()) << s(m.result().key()) << " " << s(m.result().detail);
        cp = s(m.transid());
    }
    // It moves the grid to the product's row as well as reading it. The check inside is an EXPECT
    // because a gtest ASSERT returns without a value and cannot be used in a function that returns
    // one.
    auto qtyof = [](tconsignreturnmodule &r, const char *product) {
        EXPECT_TRUE(r.sqlpurchasedetail->locate(Q("productid"), Q(product))) << product;
        return r.sqlpurchasedetail->fieldByName(Q("returnqty"))->asFloat();
    };
    {
        auto &r = returns();
        header(r);
        ASSERT_EQ(r.choosepurchase(Q(cp.c_str()), true), tdocentry::ok);
        ASSERT_TRUE(r.sqlpurchasedetail->locate(Q("productid"), Q("P1")));
        // Choosing the purchase loads both lines. P1 is taken out so that the first return touches
        // the layer of P2 only.
        r.sqlpurchasedetail->remove();
        ASSERT_TRUE(r.sqlpurchasedetail->locate(Q("productid"), Q("P2")));
        r.sqlpurchasedetail->edit();
        ASSERT_TRUE(r.enterqty(6));
        r.postline();
        ASSERT_TRUE(r.save()) << s(r.result().key()) << " " << s(r.result().detail);
    }
    auto &r = returns();
    header(r);
    ASSERT_EQ(r.choosepurchase(Q(cp.c_str()), true), tdocentry::ok);
    // P1 is offered whole although the purchase as a whole has already had 6 returned. What is
    // left is worked out per layer, not per document.
    EXPECT_DOUBLE_EQ(qtyof(r, "P1"), 10);
    EXPECT_DOUBLE_EQ(qtyof(r, "P2"), 4);
    // the count of lines under the grid: the two, not the empty row in entry
    r.sqlpurchasedetail->append();
    EXPECT_EQ(r.totals().items, 2);
    // 10 + 4 pieces at 5
    EXPECT_DOUBLE_EQ(r.totals().qty, 14);
    EXPECT_DOUBLE_EQ(r.totals().gross, 70);
}

// A new line's departement: the user's default one when the division has
// it (ZZ, not the first, WH), otherwise the division's first.
TEST_F(ConsignSave, ANewLineTakesTheUsersDefaultDepartement)
{
    raw().exec("insert into departement (id,name,description,division,isactive) values ('ZZ','Back room','','HO',1)");
    for (const char *c : {"ZZ", "QQ"}) {
        SCOPED_TRACE(c);
        // The right holds the user's default departement. ZZ exists in division HO, QQ does not,
        // so the second pass has to fall back.
        rights[Q("004002")] = Q(c);
        auto &m = purchase();
        header(m);
        m.newline();
        EXPECT_EQ(s(m.sqlpurchasedetail->fieldByName(Q("departement"))->asString()),
                  std::string(c) == "ZZ" ? "ZZ" : "WH");
    }
}

// A payment's type: cash (kind 0) is accepted at once with no reference and
// due on its day; a cheque (kind 1) keeps what was typed.
TEST_F(ConsignSave, ACashPaymentIsAcceptedAtOnceAndAChequeKeepsItsReference)
{
    auto &m = payment();
    m.newdocument();
    ASSERT_EQ(m.choosedivision(Q("HO")), tdocentry::ok);
    kit::DataSet *h = m.sqlPayablePayment;
    // The document's day is set apart from the due date typed below, so it shows which of the two
    // the due date ends up on.
    h->fieldByName(Q("transdate"))->setValue(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    // These are ids of payment types, not kinds: 3 is the cheque and 1 is cash.
    for (const int type : {3, 1}) {
        SCOPED_TRACE(type);
        // The three fields are filled again on each pass, so that each type is seen acting on the
        // same typed values.
        h->fieldByName(Q("refpayment"))->setValue(Q("CHQ-7"));
        h->fieldByName(Q("accepted"))->setValue(0);
        h->fieldByName(Q("duedate"))->setValue(QDateTime(QDate(2026, 4, 10), QTime(0, 0)));
        m.enterpaymenttype(type);
        const bool cash = type == 1;
        EXPECT_EQ(s(h->fieldByName(Q("refpayment"))->asString()), cash ? "" : "CHQ-7");
        EXPECT_EQ(h->fieldByName(Q("accepted"))->asInteger(), cash ? 1 : 0);
        EXPECT_EQ(h->fieldByName(Q("duedate"))->asDateTime().date(), cash ? QDate(2026, 3, 10) : QDate(2026, 4, 10));
    }
}

// A saved payment edited keeps its number when its division is entered
// again.
TEST_F(ConsignSave, AnEditedPaymentKeepsItsNumber)
{
    const std::string cp = received(10, 5);
    std::string pp;
    ASSERT_TRUE(paid(cp, 20, true, &pp));
    // The payment just saved is still open in doc. The cast to a reference throws if doc holds any
    // other kind of module.
    auto &m = dynamic_cast<tconsignpaymentmodule &>(*doc);
    ASSERT_EQ(s(m.documentid()), pp);
    m.startedit();
    m.sqlPayablePayment->edit();
    // On a new payment, entering the division is what draws the number. Here the document already
    // has one, so the same call must leave it alone.
    EXPECT_EQ(m.choosedivision(Q("HO")), tdocentry::ok);
    EXPECT_EQ(s(m.documentid()), pp);
    // The division's counter still stands at the one number drawn for the first save, so no number
    // was used up.
    EXPECT_EQ(value("select purchasepaymentidno from division where id='HO'"), "1");
}

// The mark follows the sent payments of each purchase: a pending cheque
// beside a sent payment does not settle it, and a settling payment moved
// to another purchase by an edit takes the mark with it.
TEST_F(ConsignSave, TheMarkFollowsTheSentPaymentsOfEachPurchase)
{
    // Three separate purchases worth 50 each, so every mark can be told apart by its number.
    const std::string cp1 = received(10, 5), cp2 = received(10, 5), cp3 = received(10, 5);
    // Each purchase reads as number, mark and settling payment, sorted by number so that the
    // joined text has a fixed order.
    auto marks = [this] {
        return value("select group_concat(concat(purchaseid,':',paidinfull,':',paidinfullref) order by purchaseid) "
                     "from purchaseconsign");
    };
    std::string sent, pending, all;
    ASSERT_TRUE(paid(cp1, 20, true, &sent)) << s(doc->result().key());
    ASSERT_TRUE(paid(cp1, 30, false, &pending)) << s(doc->result().key());
    ASSERT_TRUE(paid(cp2, 50, true, &all)) << s(doc->result().key());
    // The first purchase has 20 sent and 30 pending. Together they make 50, but only the 20 count,
    // so its mark stays 0 and its reference empty.
    EXPECT_EQ(marks(), cp1 + ":0:," + cp2 + ":1:" + all + "," + cp3 + ":0:");
    // moved: the second purchase open again, the third settled by it
    auto &m = dynamic_cast<tconsignpaymentmodule &>(*doc);
    m.startedit();
    m.sqlPayablePayment->edit();
    ASSERT_EQ(m.choosepurchase(Q(cp3.c_str())), tdocentry::ok);
    ASSERT_TRUE(m.save()) << s(m.result().key());
    // One save has to work on two purchases: clear the mark and reference on the one the payment
    // left and set them on the one it now pays.
    EXPECT_EQ(marks(), cp1 + ":0:," + cp2 + ":0:," + cp3 + ":1:" + all);
}

} // namespace

namespace {

using namespace ztest;

TEST_F(ConsignDb, APrintedDocumentIsMarkedOnceWithoutAnAuditRow)
{
    received(1, 5);
    auto &m = purchase();
    ASSERT_TRUE(m.opendocument(Q("CP1")));
    EXPECT_TRUE(m.markprinted());
    // The second call finds the mark already set and reports that it did nothing.
    EXPECT_FALSE(m.markprinted());
    // The user of the last edit stays empty: printing is not recorded as an edit.
    EXPECT_EQ(value("select concat_ws('/',printed,useredit) from purchaseconsign where purchaseid='CP1'"), "1/");
    EXPECT_EQ(value("select count(*) from logtransactions"), "0");
}

// A print with no document open (a number that found none) marks nothing.
TEST_F(ConsignDb, NothingIsMarkedPrintedWithoutADocument)
{
    received(1, 5);
    auto &m = purchase();
    EXPECT_FALSE(m.opendocument(Q("NOSUCH")));
    EXPECT_FALSE(m.markprinted());
    // CP1 is in the table but was never opened, so the count also shows that the call did not fall
    // on some other document.
    EXPECT_EQ(value("select count(*) from purchaseconsign where printed<>0"), "0");
}

} // namespace
