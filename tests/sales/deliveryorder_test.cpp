// Delivery orders on the sales module: their lines checked against the
// stock, a sales order taken over less what its other delivery orders
// delivered, the save taking the goods out oldest lot first (code 17, no
// journal) with the order's reservation freed and the order marked as the
// user chose, the list under the user's rights, and the delete.
#include "consumefixture.h"
#include "sales/engine/salestransmodes.h"

namespace {

using ztest::s;

// Starts without stock, so each test brings its own lots. The added products cover the cases the
// module treats differently: plain goods, packages, a service, and a package without a default
// unit.
class DeliveryOrder : public ztest::ConsumeDbTest {
protected:
    void SetUp() override
    {
        ztest::ConsumeDbTest::SetUp();
        raw().exec("delete from inventory");
        nofk("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase) values "
             "('A','Part A','PCS','PCS',1,0,100,10),('B','Part B','PCS','PCS',1,0,100,10),"
             "('PK','Gift box','PCS','PCS',1,2,500,0),('SV','Delivery','PCS','PCS',1,1,500,0),"
             "('PX','Loose box','','PCS',1,2,500,0)");
        // One PK is made of two A and one B, so 5 A and 10 B are enough for 2.5 packages.
        nofk("insert into productpackage (packageid,productid,qty) values ('PK','A',2),('PK','B',1),('PX','A',1)");
        answer = true; // a product on a second line is wanted; orders stay open
    }
    // Entries in more replace the default rights of the same code or add to them, so a test can
    // take a right away by passing false.
    tsalesdocmodule &opendelivery(std::map<QString, QVariant> more = {})
    {
        std::map<QString, QVariant> rights{{QStringLiteral("052014"), true}, {QStringLiteral("052002"), true},
                                           {QStringLiteral("052013"), true}};
        for (auto &[k, v] : more)
            rights[k] = v;
        return open(deliveryordermode(), std::move(rights));
    }
    // A new delivery order in HO for C1, by the shipment method 1.
    void startdelivery()
    {
        startdocument();
        doc->sqlsales->fieldByName(QStringLiteral("shipment"))->setValue(1);
    }
    // Posts a line of 1 first, then raises it to qty and lets limitlinestock lower it again.
    // Returns the quantity left in the line and the message.
    std::pair<double, std::string> limited(const char *product, double qty, const char *unit = nullptr)
    {
        addline(product, 1, unit);
        doc->sqlsalesdetail->last();
        doc->sqlsalesdetail->edit();
        doc->enterqty(qty, true);
        doc->limitlinestock();
        // Read before postline, so that message and quantity are those limitlinestock left behind.
        const std::string said = s(doc->message());
        const double kept = f(doc->sqlsalesdetail, "salesqty");
        // A line that is refused is cancelled, so the dataset does not stay in edit.
        if (!doc->postline())
            doc->cancelline();
        return {kept, said};
    }
    // Same as lotin with the product first, and with a lot name and date given for tests that need
    // only one lot. A second lot needs its own ref and a later dateref to count as newer.
    void stock(const char *product, double qty, const char *ref = "L1", const char *dateref = "2026010100000001",
               double value = 600)
    {
        lotin(ref, dateref, qty, value, product);
    }
    // the lines' product:qty:unit:reward
    std::string lines() { return rows(doc->sqlsalesdetail, "reward"); }
    std::string why() { return s(doc->message()) + " " + s(doc->error()); }
    // "0" is an order still open, "1" one that is marked used.
    std::string kind(const std::string &order)
    {
        return raw().value("select kind from salesorder where salesid='" + order + "'");
    }
    // Takes over `order` into a new delivery order.
    void takeover(const char *order)
    {
        startdelivery();
        setorder(order);
        ASSERT_EQ(doc->takeoverorders(true, true), ttakeoverstatus::done) << why();
    }
};

// A box holds 12 pieces. With 100 in stock and a minimum of 4, 96 are free, which is 8 boxes; with
// 7 in stock, 3 are free, or 0.25 box. Below the minimum the line drops to 0, not to a negative
// quantity.
TEST_F(DeliveryOrder, LinesAreLoweredToTheStockLeft)
{
    struct Case {
        const char *what;
        std::vector<std::pair<const char *, double>> stock; // product, pieces on hand
        double minimum;                                     // of P1
        std::vector<std::pair<const char *, double>> before; // lines already in the document
        // A null unit leaves the line with the unit the product brings.
        const char *product, *unit;
        double qty, kept;
        const char *said;
    } cases[] = {
        {"boxes against the stock above the minimum", {{"P1", 100}}, 4, {}, "P1", "BOX", 10, 8, "str_qtyadjusted"},
        {"not rounded to whole boxes", {{"P1", 7}}, 4, {}, "P1", "BOX", 10, 0.25, "str_qtyadjusted"},
        {"less than the minimum", {{"P1", 3}}, 4, {}, "P1", "BOX", 10, 0, "str_qtyadjusted"},
        {"a package by its scarcest component", {{"A", 5}, {"B", 10}}, 0, {}, "PK", nullptr, 4, 2.5,
         "str_packageqtyadjusted"},
        {"never in stock here", {}, 0, {}, "P2", nullptr, 3, 0, "str_qtyadjusted"},
        {"another line takes the same stock", {{"P1", 10}}, 0, {{"P1", 8}}, "P1", nullptr, 8, 2, "str_qtyadjusted"},
        {"enough stock keeps the line", {{"P1", 10}}, 0, {}, "P1", nullptr, 10, 10, ""},
        {"a service is not checked", {}, 0, {}, "SV", nullptr, 5, 5, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        raw().exec("delete from inventory");
        // Written for every case, since the minimum of the case before would otherwise stay on P1.
        raw().exec("update product set minimum=" + std::to_string(c.minimum) + " where id='P1'");
        int n = 0;
        // The counter names the lots L1, L2 and so on across products, so no two lots of a case
        // share a reference.
        for (const auto &[product, qty] : c.stock)
            stock(product, qty, ("L" + std::to_string(++n)).c_str());
        opendelivery();
        startdelivery();
        // These lines use up stock within the document although nothing is saved yet: 10 on hand
        // less 8 here leave 2 for the line under test.
        for (const auto &[product, qty] : c.before)
            addline(product, qty);
        const auto [kept, said] = limited(c.product, c.qty, c.unit);
        EXPECT_DOUBLE_EQ(kept, c.kept);
        EXPECT_EQ(said, c.said);
    }
}

// Three boxes are 36 pieces: L1 gives all its 20, L2 the other 16. Two packages take 4 of A and 2
// of B.
TEST_F(DeliveryOrder, SaveTakesTheGoodsOutOldestLotFirstWithoutJournal)
{
    stock("P1", 20, "L1", "2026010100000001", 600);
    stock("P1", 30, "L2", "2026010200000001", 650);
    stock("A", 10, "LA");
    stock("B", 10, "LB");
    opendelivery();
    startdelivery();
    addline("P1", 3, "BOX");
    addline("SV", 2);
    addline("PK", 2); // a package: its components leave
    ASSERT_TRUE(doc->save()) << why();
    const std::string id = this->id();
    EXPECT_EQ(stockout(id), "L1:20:17,L2:16:17,LA:4:17,LB:2:17");
    // Each row carries the value of the lot it came from, so the one line of P1 leaves at 600 for
    // its first 20 pieces and at 650 for the rest.
    EXPECT_EQ(raw().value("select group_concat(invvalue+0 order by id) from inventory where transid='" + id + "'"),
              "600,650,600,600");
    EXPECT_EQ(count("inventory", "transid='" + id + "' and productid='SV'"), "0"); // a service takes no stock
    EXPECT_EQ(count("journaltrans", "jtid='" + id + "'"), "0");
    // The document keeps its three lines as entered; splitting by lot and by component shows only
    // in the inventory rows.
    EXPECT_EQ(count("deliveryorderdetail", "salesid='" + id + "'"), "3");
    EXPECT_EQ(raw().value("select concat(kind,'/',usercreate) from deliveryorder where salesid='" + id + "'"),
              "0/tester");

    // saved again with fewer goods: its rows replaced, oldest lot first again
    doc->startedit();
    // The dataset has to stand on the P1 line before its quantity is lowered from three boxes to
    // two.
    doc->sqlsalesdetail->first();
    doc->sqlsalesdetail->edit();
    doc->enterqty(2, true);
    ASSERT_TRUE(doc->postline());
    ASSERT_TRUE(doc->save()) << why();
    EXPECT_EQ(stockout(id), "L1:20:17,L2:4:17,LA:4:17,LB:2:17");
    // 50 pieces less the 24 of the second save. If the rows of the first save had stayed, its 36
    // would be missing as well.
    EXPECT_EQ(raw().value("select sum(invin-invout) from inventory where productid='P1'"), "26");
}

// In the shortage case 12 pieces are wanted and 10 are there, so the detail names the missing 2.
// In the package case the detail begins with a blank because the unit before it is empty.
TEST_F(DeliveryOrder, ASaveThatCannotTakeItsGoodsWritesNothing)
{
    struct Case {
        const char *what;
        const char *product;
        double qty;
        const char *unit; // put into the line after it was entered
        const char *key, *detail;
    } cases[] = {
        {"a unit outside the units table", "P1", 2, "CRATE", "str_unitnotfound", "CRATE (P1)"},
        {"a package without default unit", "PX", 2, "", "str_unitnotfound", " (PX)"},
        {"more than the lots hold", "P1", 12, nullptr, "str_stockshortage", "P1: 2 PCS"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        raw().exec("delete from inventory");
        stock("P1", 10);
        // Gives the package PX its component, so that its case fails for the unit and not for lack
        // of stock.
        stock("A", 10, "L2");
        opendelivery();
        startdelivery();
        // Entered as a permitted line of 1; the values that make the save fail are put in
        // afterwards.
        addline(c.product, 1);
        doc->sqlsalesdetail->first();
        doc->sqlsalesdetail->edit();
        // set as a take-over sets it: past the line's stock check
        doc->sqlsalesdetail->fieldByName(QStringLiteral("salesqty"))->setValue(c.qty);
        // Null and an empty text differ here: null leaves the unit alone, an empty text blanks it.
        if (c.unit)
            doc->sqlsalesdetail->fieldByName(QStringLiteral("unit"))->setValue(QString::fromLatin1(c.unit));
        // Posts on the dataset itself instead of through postline, which would run the module's
        // own handling of the line.
        doc->sqlsalesdetail->post();
        EXPECT_FALSE(doc->save());
        EXPECT_EQ(s(doc->message()), c.key);
        EXPECT_EQ(s(doc->error()), c.detail);
        // The save must leave neither a header nor a stock row, whichever step it failed at.
        EXPECT_EQ(count("deliveryorder", "1"), "0");
        EXPECT_EQ(count("inventory", "transtype=17"), "0");
        EXPECT_EQ(doc->sqlsalesdetail->recordCount(), 1); // the entries stay
    }
}

// Deliveries are compared in pieces: 30 ordered less 2 boxes of 12 leave 6. Five delivered against
// lines of 3 and 4 use up the first line and take 2 of the second, which leaves 2. More delivered
// than ordered drops that line without touching other products.
TEST_F(DeliveryOrder, ASalesOrderIsTakenOverLessWhatWasDelivered)
{
    struct Case {
        const char *what;
        std::vector<tline> order, delivered;
        // Reward goods come from a table of their own and are not reduced: one A was already
        // delivered as a reward, and one is still taken over.
        std::vector<tline> rewards; // of the order
        const char *lines;          // product:qty:unit:reward
    } cases[] = {
        {"one line half delivered",
         {{"P1", 10, "PCS", 1000, "-", "", "5"}, {"P2", 4, "PCS", 2500}, {"A", 6, "PCS", 100}},
         {{"P1", 5}},
         {},
         "P1:5:PCS:0,P2:4:PCS:0,A:6:PCS:0"},
        {"boxes delivered against pieces ordered", {{"P1", 30}}, {{"P1", 2, "BOX"}}, {}, "P1:6:PCS:0"},
        {"a line delivered in full is left out, the rest go on",
         {{"P1", 3}, {"P1", 4}, {"P2", 1}},
         {{"P1", 5}},
         {},
         "P1:2:PCS:0,P2:1:PCS:0"},
        {"an over-delivered line is left out", {{"P1", 3}, {"P2", 2}}, {{"P1", 5}}, {}, "P2:2:PCS:0"},
        {"reward goods at their full quantity",
         {{"P1", 2}},
         {{"P1", 1}, {"A", 1, "PCS", 0, "-", "", "", 1}},
         {{"A", 1, "PCS", 0}},
         "P1:1:PCS:0,A:1:PCS:1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case uses the ids SO1 and DO0 again, so the rows of the case before have to go
        // first.
        for (const char *t : {"salesorder", "salesorderdetail", "salesorderrewarddetail", "deliveryorder",
                              "deliveryorderdetail"})
            raw().exec(std::string("delete from ") + t);
        document("salesorder", "SO1", c.order);
        for (const tline &r : c.rewards)
            nofk(std::string("insert into salesorderrewarddetail (transdate,salesid,salesidref,productid,salesqty,"
                             "unit,price,taxid,memo,departement) values (now(),'SO1','SO1','") +
                 r.product + "'," + std::to_string(r.qty) + ",'" + r.unit + "',0,0,'-','WH')");
        // The order id in the header of DO0 is what ties its lines to SO1. Without delivered lines
        // there is no delivery order at all.
        if (!c.delivered.empty())
            document("deliveryorder", "DO0", c.delivered, 0, "SO1");
        opendelivery();
        takeover("SO1");
        EXPECT_EQ(lines(), c.lines);
    }
    // the order's prices, tax types and discounts come with its lines
    raw().exec("delete from deliveryorder");
    // The last case's order is used once more, now with nothing delivered against it.
    raw().exec("delete from deliveryorderdetail");
    // Changed straight in the table after the order was written, so the values checked below can
    // only have come from the order's lines.
    raw().exec("update salesorderdetail set taxid=1,percentdisc='5',valuedisc=100 where productid='P1'");
    takeover("SO1");
    doc->sqlsalesdetail->first();
    EXPECT_EQ(t(doc->sqlsalesdetail, "percentdisc"), "5");
    EXPECT_EQ(f(doc->sqlsalesdetail, "valuedisc"), 100);
    EXPECT_EQ(f(doc->sqlsalesdetail, "taxid"), 1);
    EXPECT_EQ(f(doc->sqlsalesdetail, "price"), 1000);
    EXPECT_EQ(s(doc->sqlsales->fieldByName(QStringLiteral("memo"))->asString()), "memo of SO1");
}

// Follows one order of 10 through its life: 4 delivered with the order kept open, 6 left for the
// next delivery order, and then closed.
TEST_F(DeliveryOrder, TheOrderIsMarkedAsTheUserChose)
{
    stock("P1", 50);
    document("salesorder", "SO1", {{"P1", 10}});
    opendelivery();

    // kept open: the next delivery order gets what is left
    takeover("SO1");
    doc->sqlsalesdetail->first();
    doc->sqlsalesdetail->edit();
    doc->enterqty(4, true);
    ASSERT_TRUE(doc->postline());
    // Yes to the question keeps the order open, no marks it used.
    answer = true;
    // Drops questions asked earlier, so that the comparison sees just those of the save.
    asked.clear();
    ASSERT_TRUE(doc->save()) << why();
    EXPECT_EQ(asked, std::vector<std::string>{"str_reuseorder"});
    EXPECT_EQ(kind("SO1"), "0");
    const std::string first = id();

    // taken again while it is edited: its own lines do not count as delivered
    doc->startedit();
    // The saved 4 belong to the document being edited, so the full 10 are offered again.
    ASSERT_EQ(doc->takeoverorders(true, true), ttakeoverstatus::done);
    EXPECT_EQ(lines(), "P1:10:PCS:0");

    // This starts another document, for which the first one's 4 do count: 10 less 4 leave 6.
    takeover("SO1");
    EXPECT_EQ(lines(), "P1:6:PCS:0");
    answer = false; // closed now
    ASSERT_TRUE(doc->save()) << why();
    EXPECT_EQ(kind("SO1"), "1");
    EXPECT_NE(id(), first);

    // a used order is refused, naming it
    startdelivery();
    setorder("SO1");
    // A refusal takes no lines over, and the error text names the order at fault for the user.
    EXPECT_EQ(doc->takeoverorders(true, true), ttakeoverstatus::used);
    EXPECT_EQ(s(doc->message()), "str_documentused");
    EXPECT_EQ(s(doc->error()), "SO1");
    EXPECT_EQ(doc->sqlsalesdetail->recordCount(), 0);
}

// Saves two orders one after the other in the same open module. An answer remembered from the
// first would leave the second save without its question.
TEST_F(DeliveryOrder, EverySaveAsksItsOwnQuestionThroughTheEngineSaveToo)
{
    // the document frame saves through the engine's save of the module
    stock("P1", 50);
    document("salesorder", "SO1", {{"P1", 2}});
    document("salesorder", "SO2", {{"P1", 3}});
    opendelivery();
    for (const char *order : {"SO1", "SO2"}) {
        SCOPED_TRACE(order);
        takeover(order);
        asked.clear();
        answer = false; // closed
        // The cast calls save as the engine's base type offers it, so the question and the marking
        // of the order must not depend on being called through the sales module's own type.
        ASSERT_TRUE(static_cast<tdocmodule &>(*doc).save()) << why();
        EXPECT_EQ(asked, std::vector<std::string>{"str_reuseorder"});
        EXPECT_EQ(kind(order), "1");
    }
}

// The order reserves 10 and 6 are delivered. Kept open it still holds 4; closed it holds nothing,
// because what was not delivered is freed too.
TEST_F(DeliveryOrder, AnOrderKeptOpenKeepsWhatIsNotDeliveredReserved)
{
    // Comes before opendelivery, since the module's context takes the flag over from configure.
    ordertostock = true;
    struct Case {
        bool keepopen;
        const char *reserved; // what the order still holds
        const char *kind;
    } cases[] = {{true, "4", "0"}, {false, "0", "1"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keepopen);
        for (const char *t : {"salesorder", "salesorderdetail", "deliveryorder", "deliveryorderdetail", "inventory"})
            raw().exec(std::string("delete from ") + t);
        stock("P1", 10);
        document("salesorder", "SO1", {{"P1", 10}});
        // The reservation covers the whole lot, so the save finds 6 pieces only if the order's own
        // reservation gives way to them.
        reserve("SO1", 10, "L1");
        opendelivery();
        takeover("SO1");
        doc->sqlsalesdetail->first();
        doc->sqlsalesdetail->edit();
        doc->sqlsalesdetail->fieldByName(QStringLiteral("salesqty"))->setValue(6);
        doc->sqlsalesdetail->post();
        answer = c.keepopen;
        ASSERT_TRUE(doc->save()) << why();
        // A closed order may have no rows at all, where sum gives null; coalesce turns that into
        // 0.
        EXPECT_EQ(raw().value("select coalesce(sum(invout),0)+0 from inventory where transid='SO1'"), c.reserved);
        EXPECT_EQ(stockout(id()), "L1:6:17");
        EXPECT_EQ(kind("SO1"), c.kind);
    }
}

// The order is marked used in the table while the module still has it open, so the save has to
// notice a state that its own dataset does not show.
TEST_F(DeliveryOrder, AUsedDeliveryOrderIsNotSavedAgain)
{
    stock("P1", 10);
    opendelivery();
    startdelivery();
    addline("P1", 2);
    ASSERT_TRUE(doc->save()) << why();
    const std::string id = this->id();
    // the audit row of an edit names the line count, the quantity and the order
    EXPECT_TRUE(doc->writeeditlog(QString()));
    // The text ends after "ORDER ID:" because this delivery order was entered by hand and took
    // over no order.
    EXPECT_EQ(raw().value("select summary from logtransactions where fromtransaction=9"),
              "EDIT TRANSACTION => ID:" + id + "; ITEM:1; QUANTITY:2; ORDER ID:");
    raw().exec("update deliveryorder set kind=1 where salesid='" + id + "'"); // an invoice took it
    doc->startedit();
    EXPECT_FALSE(doc->save());
    EXPECT_EQ(s(doc->message()), "str_documentused");
    EXPECT_EQ(raw().value("select kind from deliveryorder where salesid='" + id + "'"), "1");
    // The refused save must also leave the earlier stock row as it was, neither removed nor
    // written twice.
    EXPECT_EQ(stockout(id), "L1:2:17");
}

// A document counts as the user's own when the user created or last edited it, so D2 and D4 belong
// to tester through useredit. With neither right, D2 and D5 drop out as used and D3 as someone
// else's, which leaves D1 and D4.
TEST_F(DeliveryOrder, TheListShowsWhatTheRightsAllow)
{
    struct Row {
        const char *id, *usercreate, *useredit;
        int kind;
    } rows[] = {{"D1", "tester", "", 0}, {"D2", "other", "tester", 1}, {"D3", "other", "", 0},
                {"D4", "other", "tester", 0}, {"D5", "tester", "", 1}};
    for (const Row &r : rows)
        nofk(std::string("insert into deliveryorder (salesid,salesdate,salestime,kind,customerid,division,"
                         "usercreate,useredit) values ('") +
             r.id + "',curdate(),'08:00:00'," + std::to_string(r.kind) + ",'C1','HO','" + r.usercreate + "','" +
             r.useredit + "')");
    // all goes into right 052002 and used into 052013; both are passed even when false, because
    // opendelivery grants them by default.
    struct Case {
        bool all, used;
        const char *shown;
    } cases[] = {{false, false, "D1,D4"}, {false, true, "D1,D2,D4,D5"}, {true, false, "D1,D3,D4"},
                 {true, true, "D1,D2,D3,D4,D5"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.all ? "all" : "own") + (c.used ? " with used" : ""));
        opendelivery({{QStringLiteral("052002"), c.all}, {QStringLiteral("052013"), c.used}});
        // The ids are joined in the order of the list, so the comparison checks its sorting as
        // well as its contents.
        std::string shown;
        for (doc->sqlsales->first(); !doc->sqlsales->eof(); doc->sqlsales->next())
            shown += (shown.empty() ? "" : ",") + t(doc->sqlsales, "salesid");
        EXPECT_EQ(shown, c.shown);
    }
}

// The delete takes the delivery order's rows. An order marked used stays
// as it is; an order left open reserves again what the delivery order took
// of its reservation (it is open again for all of it, so its reservation
// is all of it; before, the order stayed open for 5 while reserving 2).
TEST_F(DeliveryOrder, DeleteTakesItsRowsAndGivesAnOpenOrderItsReservationBack)
{
    ordertostock = true;
    // reserved is what the order holds once its delivery order is gone: nothing for a used order,
    // the full 5 for an open one.
    struct Case {
        bool keepopen;
        const char *kind;
        const char *reserved; // of the order after the delete
    } cases[] = {{false, "1", "0"}, {true, "0", "5"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keepopen ? "the order left open" : "the order marked used");
        // The log is emptied too, because the query at the end expects the one row written by this
        // round's delete.
        for (const char *t : {"salesorder", "salesorderdetail", "deliveryorder", "deliveryorderdetail", "inventory",
                              "logtransactions"})
            raw().exec(std::string("delete from ") + t);
        stock("P1", 10);
        document("salesorder", "SO1", {{"P1", 5}, {"P2", 1}});
        reserve("SO1", 5, "L1");
        // Turns P2 into a service, so its line can be saved although no stock of it exists.
        raw().exec("update product set category=1 where id='P2'");
        opendelivery();
        takeover("SO1");
        doc->sqlsalesdetail->first();
        doc->sqlsalesdetail->edit();
        // Delivers 3 of the 5. With the one P2 this makes two lines and a quantity of 4, the
        // figures the log row shows.
        doc->sqlsalesdetail->fieldByName(QStringLiteral("salesqty"))->setValue(3);
        doc->sqlsalesdetail->post();
        answer = c.keepopen;
        ASSERT_TRUE(doc->save()) << why();
        const std::string id = this->id();
        ASSERT_EQ(kind("SO1"), c.kind);
        // Before the delete an open order holds 5 less 3, which is 2; a used one holds nothing.
        ASSERT_EQ(raw().value("select coalesce(sum(invout-invin),0)+0 from inventory where transid='SO1'"),
                  c.keepopen ? "2" : "0");
        ASSERT_TRUE(doc->deletedocument(QStringLiteral("0"))) << why();
        EXPECT_EQ(count("deliveryorder", "salesid='" + id + "'"), "0");
        EXPECT_EQ(count("deliveryorderdetail", "salesid='" + id + "'"), "0");
        EXPECT_EQ(count("inventory", "transid='" + id + "'"), "0");
        EXPECT_EQ(kind("SO1"), c.kind);
        EXPECT_EQ(raw().value("select coalesce(sum(invout-invin),0)+0 from inventory where transid='SO1' and "
                              "transtype=10"),
                  c.reserved);
        // All 10 pieces are back after the delete, and an open order takes its 5 out of them
        // again.
        EXPECT_EQ(raw().value("select sum(invin-invout)+0 from inventory where productid='P1'"),
                  c.keepopen ? "5" : "10");
        EXPECT_EQ(raw().value("select summary from logtransactions where fromtransaction=9"),
                  "DELETE TRANSACTION => ID:" + id + "; ITEM:2; QUANTITY:4; ORDER ID:SO1");
    }
}

} // namespace
