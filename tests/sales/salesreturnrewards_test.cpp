// Reward goods and points of sales returns on a company database: the
// rules run over the returned quantities and give reward lines at cost, no
// more than the invoice still holds; what the invoice gave comes back once
// however many returns it has; a failing rule changes nothing; the extra
// tax of a product goes with its last line.
#include "finance/journalassert.h"
#include "salesrulesfixture.h"

#include "kit/db/field.h"

namespace {

using ztest::balancedentry;
using ztest::s;

QString L(const char *t) { return QString::fromLatin1(t); }

class SalesReturnRewards : public ztest::SalesRulesTest {
protected:
    void SetUp() override
    {
        SalesRulesTest::SetUp();
        raw().exec("set foreign_key_checks=0");
        raw().exec("update product set inventoryacc='13.001',cogsacc='51.001',salesacc='41.001',salesdiscacc='41.003',"
                   "taxacc='21.002',salesreturnacc='41.006',supplier='S1'");
        // the reward good: no tax of its own, its lot at 40
        raw().exec("update product set costprice=40,taxtype=0 where id='P2'");
        raw().exec("update customer set receivableacc='12.001',salesdiscacc='41.004',rewardacc='52.001',"
                   "creditlimit=1000000000,creditlimittype=0 where id='C1'");
        for (const char *p : {"P1", "P2"})
            raw().exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                                   "snproduct,invin,invout,invvalue,reference,datereference,transtype) values ('PUR',"
                                   "now()-interval 2 day,'HO','WH','S1','") +
                       p + "','',100,0," + (std::string(p) == "P2" ? "40" : "600") +
                       ",'PUR','2026010100000001',1)");
        raw().exec("set foreign_key_checks=1");
        rewardrule(1, 0, "v.ProductQuantity / 5", "P2"); // a reward piece per five sold
        rewardrule(2, 0, "v.ProductQuantity +", "P2");   // a formula the evaluator cannot read
        lists("1", "1");
    }
    void lists(const char *product, const char *customer)
    {
        raw().exec(std::string("update product set salesproductrewardrules='") + product + "' where id='P1'");
        raw().exec(std::string("update customer set salesproductrewardrules='") + customer + "' where id='C1'");
    }
    // An invoice of `qty` P1 with the reward goods its rules give.
    std::string sell(double qty)
    {
        open(1, false, {{L("053018"), true}, {L("004002"), L("WH")}});
        startdocument();
        addline("P1", qty);
        doc->calcreward();
        EXPECT_TRUE(doc->save()) << s(doc->message()) << s(doc->error());
        return s(doc->sqlsales->fieldByName(L("salesid"))->asString());
    }
    // A new return taking over `invoice` with its open rows.
    std::unique_ptr<tsalesdocmodule> returnof(const std::string &invoice)
    {
        tsalescontext c = doc->context();
        c.right = [](const QString &id) {
            return id == L("054013") || id == L("053022") ? QVariant(true)
                   : id == L("004002")                    ? QVariant(L("WH"))
                                                          : QVariant();
        };
        auto r = std::make_unique<tsalesdocmodule>(salesreturnmode(), &conn, trans.get(), c);
        r->openlists();
        r->openlist();
        r->newdocument();
        r->choosedivision(L("HO"));
        r->sqlsales->fieldByName(L("salesidref"))->setAsString(QString::fromStdString(invoice));
        EXPECT_EQ(r->takeoverinvoice(true), tentry::ok) << s(r->message());
        return r;
    }
    // The reward lines as "product:unit:quantity@price".
    static std::string rewards(tsalesdocmodule &r)
    {
        std::string out;
        kit::DataSet *d = r.sqlRewardDetail;
        for (d->first(); !d->eof(); d->next())
            out += (out.empty() ? "" : ",") + s(d->fieldByName(L("productid"))->asString()) + ":" +
                   s(d->fieldByName(L("unit"))->asString()) + ":" +
                   QString::number(d->fieldByName(L("returnqty"))->asFloat()).toStdString() + "@" +
                   QString::number(d->fieldByName(L("price"))->asFloat()).toStdString();
        return out;
    }
    static void returnqty(tsalesdocmodule &r, double qty)
    {
        r.sqlsalesdetail->first();
        r.sqlsalesdetail->edit();
        r.enterqty(qty, true);
        ASSERT_TRUE(r.postline()) << s(r.message());
    }
    static std::string id(tsalesdocmodule &r) { return s(r.sqlsales->fieldByName(L("salesid"))->asString()); }
    double net(const std::string &jtid, const char *account)
    {
        return std::stod(raw().value("select coalesce(sum(debit-credit),0) from journaltrans where jtid='" + jtid +
                                     "' and accountid='" + account + "'"));
    }
};

// 10 sold with 2 reward pieces; a return of 5 under the rule gives one
// piece back at its cost; a later return is offered the one left, not 2.
TEST_F(SalesReturnRewards, RewardGoodsComeBackOnceAtTheirCost)
{
    const std::string inv = sell(10);
    ASSERT_EQ(raw().value("select sum(salesqty) from salesrewarddetail where salesid='" + inv + "'"), "2");

    auto r = returnof(inv);
    EXPECT_EQ(rewards(*r), "P2:PCS:2@40"); // all 10 back: the rule gives both pieces
    returnqty(*r, 5);
    r->calcreward();
    EXPECT_EQ(rewards(*r), "P2:PCS:1@40");
    ASSERT_TRUE(r->save()) << s(r->message()) << s(r->error());
    const std::string first = id(*r);
    EXPECT_EQ(raw().value("select group_concat(concat(invin,'@',invvalue,':',transtype)) from inventory where "
                          "transid='" + first + "' and productid='P2'"),
              "1@40:14");
    EXPECT_TRUE(balancedentry(raw(), first));
    EXPECT_NEAR(net(first, "52.001"), -40, 1e-6); // the reward account credited the piece's cost
    EXPECT_NEAR(net(first, "13.001"), 5 * 600 + 40, 1e-6);

    // without the rule a later return takes over the one piece left
    lists("", "");
    auto again = returnof(inv);
    EXPECT_EQ(rewards(*again), "P2:PCS:1@2500"); // as the invoice gave it
    // and no more than that, typed or saved
    again->sqlRewardDetail->first();
    again->sqlRewardDetail->edit();
    again->enterrewardqty(3);
    again->limitrewardstock();
    EXPECT_DOUBLE_EQ(again->sqlRewardDetail->fieldByName(L("returnqty"))->asFloat(), 1);
    again->sqlRewardDetail->fieldByName(L("returnqty"))->setAsFloat(2); // past the entry rules
    again->sqlRewardDetail->post();
    EXPECT_FALSE(again->save());
    EXPECT_EQ(s(again->message()), "str_returnrewardexceeds");
    EXPECT_EQ(s(again->error()), "P2: 1 PCS");
    EXPECT_EQ(raw().value("select count(*) from sales where salesid='" + id(*again) + "'"), "0");
    again->sqlRewardDetail->edit();
    again->sqlRewardDetail->fieldByName(L("returnqty"))->setAsFloat(1);
    again->sqlRewardDetail->post();
    ASSERT_TRUE(again->save()) << s(again->message()) << s(again->error());
    EXPECT_EQ(raw().value("select sum(returnqty) from salesrewarddetail where salesidref='" + inv + "' and salesid<>'" +
                          inv + "'"),
              "2");
    // a third return finds nothing left to give back
    auto third = returnof(inv);
    EXPECT_EQ(rewards(*third), "");
}

// A reward piece that cannot come back into stock (its unit unknown to the
// product) refuses the whole return: no header, no stock, no journal.
TEST_F(SalesReturnRewards, ARewardThatCannotComeBackRefusesTheReturn)
{
    const std::string inv = sell(10);
    auto r = returnof(inv);
    ASSERT_EQ(rewards(*r), "P2:PCS:2@40");
    r->sqlRewardDetail->first();
    r->sqlRewardDetail->edit();
    r->sqlRewardDetail->fieldByName(L("unit"))->setAsString(L("ZZ")); // past the entry rules
    r->sqlRewardDetail->post();
    EXPECT_FALSE(r->save());
    EXPECT_EQ(s(r->message()), "str_unitnotfound");
    const std::string rid = id(*r);
    for (const char *table : {"sales", "inventory", "journaltrans"}) {
        const std::string key = std::string(table) == "inventory" ? "transid" : std::string(table) == "sales" ? "salesid" : "jtid";
        EXPECT_EQ(raw().value(std::string("select count(*) from ") + table + " where " + key + "='" + rid + "'"), "0")
            << table;
    }

    // and a return of no invoice, whose rows no open quantity checks first
    auto bare = returnof(inv);
    bare->sqlsales->cancel();
    bare->newdocument();
    bare->choosedivision(L("HO"));
    bare->sqlsales->fieldByName(L("customerid"))->setAsString(L("C1"));
    bare->entercustomer();
    auto row = [](kit::DataSet *d, const char *product, const char *unit, double price) {
        d->append();
        for (const auto &[field, v] : std::initializer_list<std::pair<const char *, QVariant>>{
                 {"productid", L(product)}, {"unit", L(unit)}, {"returnqty", 1.0}, {"price", price},
                 {"grossamount", price}, {"valuedisc", 0.0}, {"taxid", 0}, {"returntax", 0.0},
                 {"netamount", price}, {"departement", L("WH")}})
            if (kit::Field *f = d->findField(L(field))) // a reward row has no discount
                f->setValue(v);
        d->post();
    };
    row(bare->sqlsalesdetail, "P1", "PCS", 1000);
    row(bare->sqlRewardDetail, "P2", "ZZ", 40);
    bare->getsummary();
    EXPECT_FALSE(bare->save());
    EXPECT_EQ(s(bare->message()), "str_unitnotfound");
    const std::string bid = id(*bare);
    ASSERT_FALSE(bid.empty());
    EXPECT_EQ(raw().value("select count(*) from sales where salesid='" + bid + "'"), "0");
    EXPECT_EQ(raw().value("select count(*) from inventory where transid='" + bid + "'"), "0");
}

TEST_F(SalesReturnRewards, RuleLinesAreCappedPricedAtCostAndSwappedOnlyWhenEveryRuleRan)
{
    const std::string inv = sell(10);
    struct Case {
        const char *what, *product, *customer, *costprice;
        double back;
        const char *lines, *message;
    } cases[] = {
        {"the rule's 4 cut to the 2 the invoice gave", "1", "1", "40", 20, "P2:PCS:2@40", ""},
        {"a rule the customer does not name gives nothing back", "1", "", "40", 5, "", ""},
        {"a piece of cost 0 is no line", "1", "1", "0", 5, "", ""},
        {"a failing formula leaves the lines as taken over", "1;2", "1;2", "40", 5, "P2:PCS:2@2500",
         "str_rulefailed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        lists(c.product, c.customer);
        raw().exec(std::string("update product set costprice=") + c.costprice + " where id='P2'");
        auto r = returnof(inv);
        // the line's quantity as given (against an invoice of 10 a line
        // keeps at most 10: the rule may still ask for more)
        r->sqlsalesdetail->first();
        r->sqlsalesdetail->edit();
        r->sqlsalesdetail->fieldByName(L("returnqty"))->setAsFloat(c.back);
        r->sqlsalesdetail->post();
        r->calcreward();
        EXPECT_EQ(rewards(*r), c.lines);
        EXPECT_EQ(s(r->message()), c.message);
    }
    raw().exec("update product set costprice=40 where id='P2'");

    // typed by hand: only what the invoice gave, at cost, up to what it holds
    lists("", "");
    auto r = returnof(inv);
    r->newreward();
    EXPECT_EQ(r->enterrewardproduct(L("P1")), tentry::refused);
    EXPECT_EQ(s(r->message()), "str_productnotmatch");
    ASSERT_EQ(r->enterrewardproduct(L("P2")), tentry::ok);
    r->enterrewardqty(5);
    r->limitrewardstock();
    EXPECT_DOUBLE_EQ(r->sqlRewardDetail->fieldByName(L("returnqty"))->asFloat(), 2);
    EXPECT_DOUBLE_EQ(r->sqlRewardDetail->fieldByName(L("grossamount"))->asFloat(), 80);
}

// Points: no more back than the invoice still holds, typed or given by a
// rule, and refused by the save when another return took them meanwhile.
TEST_F(SalesReturnRewards, PointsComeBackUpToWhatTheInvoiceStillHolds)
{
    lists("", "");
    const std::string inv = sell(10);
    nofk("insert into salespoint (salesid,salesidref,transdate,customer,qtyin,qtyout) values ('" + inv + "','" + inv +
         "',now(),'C1',40,0)");
    auto r = returnof(inv);
    returnqty(*r, 5);
    EXPECT_DOUBLE_EQ(r->points(), 40); // taken over
    r->enterpoints(50);
    EXPECT_DOUBLE_EQ(r->points(), 40);
    r->enterpoints(15);
    EXPECT_DOUBLE_EQ(r->points(), 15);
    auto other = returnof(inv); // taken over before the first is saved
    ASSERT_TRUE(r->save()) << s(r->message()) << s(r->error());
    EXPECT_EQ(raw().value("select concat(salesidref,':',qtyout) from salespoint where salesid='" + id(*r) + "'"),
              inv + ":15");

    // a rule giving 100 points takes back the 25 left
    pointrule(1, 1, "100");
    raw().exec("update customer set salespointrewardrules='1' where id='C1'");
    auto ruled = returnof(inv);
    EXPECT_DOUBLE_EQ(ruled->points(), 25);

    // the return taken over before holds 40: the save finds 25 left
    other->sqlsalesdetail->first();
    other->sqlsalesdetail->edit();
    other->enterqty(1, true);
    ASSERT_TRUE(other->postline());
    EXPECT_FALSE(other->save());
    EXPECT_EQ(s(other->message()), "str_returnpointexceeds");
    EXPECT_EQ(s(other->error()), "15");
}

// The extra tax of a product follows its lines and goes with the last.
TEST_F(SalesReturnRewards, AnExtraTaxRowGoesWithItsProductsLastLine)
{
    lists("", "");
    nofk("insert into taxes (id,name,description,percent,inclusive,tax_code) values (9,'LUX10','Luxury 10',10,0,'09')");
    const std::string inv = sell(10);
    auto r = returnof(inv);
    returnqty(*r, 2);
    r->newline();
    QString code = L("P1");
    ASSERT_EQ(r->checkproduct(code), tentry::ok);
    ASSERT_EQ(r->enterproduct(code), tentry::ok);
    r->enterqty(3, true);
    ASSERT_TRUE(r->postline());
    kit::DataSet *t = r->sqlextratax;
    t->append();
    ASSERT_TRUE(r->enterextrataxproduct(L("P1")));
    t->fieldByName(L("taxid"))->setAsInteger(9);
    r->calcextratax();
    t->post();
    const double gross = r->sqlextrataxdata->fieldByName(L("taxbase"))->asFloat();
    EXPECT_DOUBLE_EQ(t->fieldByName(L("returnqty"))->asFloat(), 5);
    EXPECT_NEAR(t->fieldByName(L("returntax"))->asFloat(), gross / 10, 1e-9);
    // a line of 2 made 1: the row follows with its tax
    r->sqlsalesdetail->first();
    const double two = r->sqlsalesdetail->fieldByName(L("grossamount"))->asFloat();
    r->sqlsalesdetail->edit();
    r->enterqty(1, true);
    ASSERT_TRUE(r->postline());
    const double one = r->sqlsalesdetail->fieldByName(L("grossamount"))->asFloat();
    EXPECT_DOUBLE_EQ(t->fieldByName(L("returnqty"))->asFloat(), 4);
    EXPECT_NEAR(t->fieldByName(L("returntax"))->asFloat(), (gross - two + one) / 10, 1e-9);
    // one line out: the row follows the other
    r->sqlsalesdetail->first();
    const double firstgross = r->sqlsalesdetail->fieldByName(L("grossamount"))->asFloat();
    r->sqlsalesdetail->remove();
    ASSERT_EQ(t->recordCount(), 1);
    EXPECT_DOUBLE_EQ(t->fieldByName(L("returnqty"))->asFloat(), 3);
    EXPECT_NEAR(t->fieldByName(L("returntax"))->asFloat(), (gross - two + one - firstgross) / 10, 1e-9);
    // the last out: no extra tax of goods not returned
    r->sqlsalesdetail->first();
    r->sqlsalesdetail->remove();
    EXPECT_EQ(t->recordCount(), 0);
}

} // namespace
