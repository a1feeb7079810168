// Rule prices and discounts of sales lines, the document discount and the
// payment discount, run on the program's evaluators against a company
// database: which rules apply, how their results combine, and what the
// totals then hold.
#include "salesrulesfixture.h"

#include "kit/db/field.h"

namespace {

using ztest::s;

// The lists and the reading of ids.
TEST(SalesRuleLists, IdsAreWholeAndTrimmed)
{
    EXPECT_EQ(ruleids(QStringLiteral(" 1; ;12 ;")), (QStringList{QStringLiteral("1"), QStringLiteral("12")}));
    struct Case {
        const char *id, *list;
        bool in;
    } cases[] = {
        {"1", "12", false},          {"1", "\"12\"", false},       {"12", "1;12", true},
        {"1", "\"2\";\"1\"", true},  {" 3 ", "1; 3 ;5", true},     {"", "1;;2", false},
        {"2", "", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ruleinlist(QString::fromLatin1(c.id), QString::fromLatin1(c.list)), c.in) << c.id << " in " << c.list;
}

class SalesRules : public ztest::SalesRulesTest {
protected:
    void SetUp() override
    {
        SalesRulesTest::SetUp();
        raw().exec("update product set salesdisc='5%' where id='P1'");
    }
    double line(const char *field) { return f(doc->sqlsalesdetail, field); }
    // A line of P1 entered up to its quantity and unit, not posted.
    void enterline(double qty, const char *unit = "PCS")
    {
        doc->newline();
        QString code = QStringLiteral("P1");
        ASSERT_EQ(doc->checkproduct(code), tentry::ok);
        ASSERT_EQ(doc->enterproduct(code), tentry::ok);
        doc->enterunit(QString::fromLatin1(unit));
        doc->enterqty(qty, true);
    }
};

TEST_F(SalesRules, LinePriceAndDiscountFromTheRulesBothListsName)
{
    struct Rule {
        int id, kind;
        const char *formula;
    };
    struct Case {
        const char *what, *productlist, *customerlist;
        bool accumulate;
        std::vector<Rule> rules;
        double qty;
        const char *unit;
        double price;
        const char *text;
        double valuedisc;
    } cases[] = {
        {"rule 1 is not in a list holding only 12: the level price and the product's discount", "1", "12", false,
         {{1, 1, "10"}}, 3, "PCS", 1000, "5%", 150},
        {"a customer rule the product does not list does nothing", "", "1", false, {{1, 1, "10"}}, 3, "PCS", 1000,
         "5%", 150},
        {"two discount texts accumulate", "1;2", "1;2", true, {{1, 1, "10"}, {2, 1, "5"}}, 3, "PCS", 1000,
         "10+5", 3 * (100 + 45)},
        {"the second text alone without accumulating", "1;2", "1;2", false, {{1, 1, "10"}, {2, 1, "5"}}, 3, "PCS",
         1000, "5", 150},
        {"a first text 0 is replaced by the next", "1;2", "1;2", true, {{1, 1, "0"}, {2, 1, "5"}}, 3, "PCS", 1000,
         "5", 150},
        {"amounts per unit add up", "1;2", "1;2", true, {{1, 2, "100"}, {2, 2, "50"}}, 3, "PCS", 1000, "", 450},
        {"the last amount per unit without accumulating", "1;2", "1;2", false, {{1, 2, "100"}, {2, 2, "50"}}, 3,
         "PCS", 1000, "", 150},
        {"a rule price per default unit for a box of 12", "1", "1", false, {{1, 0, "1000"}}, 1, "BOX", 12000, "", 0},
        {"an accumulated price is what the next rule sees", "1;2", "1;2", true,
         {{1, 0, "v.ProductSalesPrice - 100"}, {2, 0, "v.ProductSalesPrice - 100"}}, 2, "PCS", 800, "", 0},
        {"the rule sees the quantity in default units (24 reach the break price of 950)", "1", "1", false,
         {{1, 2, "v.ProductQuantity"}}, 2, "BOX", 11400, "", 24 * 24},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        raw().exec("delete from salesdiscrules");
        for (const Rule &r : c.rules)
            salesdiscrule(r.id, 0, r.kind, r.formula);
        raw().exec(std::string("update product set salesdiscrules='") + c.productlist + "' where id='P1'");
        raw().exec(std::string("update customer set salesdiscrules='") + c.customerlist + "' where id='C1'");
        raw().exec(std::string("update division set acumsalesdisc=") + (c.accumulate ? "1" : "0") + " where id='HO'");
        open(1);
        startdocument();
        enterline(c.qty, c.unit);
        EXPECT_DOUBLE_EQ(line("price"), c.price);
        EXPECT_EQ(t(doc->sqlsalesdetail, "percentdisc"), c.text);
        EXPECT_DOUBLE_EQ(line("valuedisc"), c.valuedisc);
        EXPECT_DOUBLE_EQ(line("grossamount"), c.price * c.qty);
    }
}

// A quantity of 0 runs no rule and no level price: the price and the
// discount text typed on the line stay as they were.
TEST_F(SalesRules, ALineOfNoQuantityKeepsWhatWasTyped)
{
    salesdiscrule(1, 0, 0, "700");
    raw().exec("update customer set salesdiscrules='1' where id='C1'");
    for (const char *list : {"1", ""}) {
        SCOPED_TRACE(std::string("product rules '") + list + "'");
        raw().exec(std::string("update product set salesdiscrules='") + list + "' where id='P1'");
        open(1);
        startdocument();
        enterline(1);
        EXPECT_DOUBLE_EQ(line("price"), *list ? 700 : 1000); // a single piece is a quantity
        ASSERT_TRUE(doc->enterprice(1234));
        doc->enterdiscounttext(QStringLiteral("7"));
        doc->enterqty(0, true);
        EXPECT_DOUBLE_EQ(line("price"), 1234);
        EXPECT_EQ(t(doc->sqlsalesdetail, "percentdisc"), "7");
        EXPECT_DOUBLE_EQ(line("grossamount"), 0);
    }
}

// Whether line rules add up is the document division's own setting, not
// that of whichever division the list stands on (BR sorts first).
TEST_F(SalesRules, AddingUpFollowsTheDocumentsDivision)
{
    nofk("insert into division (id,description,isgroup,frmsalesid,salesidno,frmsalesorderid,salesorderidno,"
         "frmtaxid,taxidno,retainedearningacc,exchangerateacc) values ('BR','Branch',0,'BR-%0:4.4d',7,"
         "'BO-%0:4.4d',0,'TX-%0:4.4d',41,'','')");
    salesdiscrule(1, 0, 2, "100");
    salesdiscrule(2, 0, 2, "50");
    raw().exec("update product set salesdiscrules='1;2' where id='P1'");
    raw().exec("update customer set salesdiscrules='1;2' where id='C1'");
    for (const bool accumulate : {true, false}) {
        SCOPED_TRACE(accumulate ? "HO adds up" : "BR adds up");
        raw().exec(std::string("update division set acumsalesdisc=") + (accumulate ? "1" : "0") + " where id='HO'");
        raw().exec(std::string("update division set acumsalesdisc=") + (accumulate ? "0" : "1") + " where id='BR'");
        open(1);
        startdocument();
        enterline(3);
        // 3 units: (100 + 50) each added up, else the last rule's 50
        EXPECT_DOUBLE_EQ(line("valuedisc"), accumulate ? 450 : 150);
    }
    // a document of no division has no setting: the last rule's amount
    raw().exec("update division set acumsalesdisc=1");
    open(1);
    doc->newdocument();
    doc->sqlsales->fieldByName(QStringLiteral("customerid"))->setAsString(QStringLiteral("C1"));
    doc->entercustomer();
    enterline(3);
    EXPECT_DOUBLE_EQ(line("valuedisc"), 150);
}

// On a dollar document the rules see the product's costs in dollars: a
// cost of 15,500 rupiah is 1 dollar, a net purchase of 31,000 is 2. Two
// discount rules of those amounts a unit, added up, take 3 dollars off
// each of 2 units. The lowest price typed, the first level of 31,000
// rupiah, is 2 dollars.
TEST_F(SalesRules, TheCostsARuleSeesAreInTheDocumentsCurrency)
{
    salesdiscrule(1, 0, 2, "v.ProductCostPrice");
    salesdiscrule(2, 0, 2, "v.ProductPurchaseNet");
    salesdiscrule(3, 0, 2, "10 * v.ProductPurchaseDisc + 100 * v.ProductPurchaseTax");
    raw().exec("update product set salesdiscrules='1;2;3',costprice=15500,netpurchase=31000,salesprice1=31000,"
               "purchasedisc=1550,purchasetax=155 where id='P1'");
    raw().exec("update productmanagement set costprice=15500,netpurchase=31000,salesprice1=31000,purchasedisc=1550,"
               "purchasetax=155 where productid='P1'");
    raw().exec("update customer set salesdiscrules='1;2;3' where id='C1'");
    raw().exec("update division set acumsalesdisc=1 where id='HO'");
    open(1);
    startdocument();
    doc->sqlsales->fieldByName(QStringLiteral("currtrans"))->setAsString(QStringLiteral("USD"));
    doc->entercurrency();
    enterline(2);
    // 1 + 2 + 10 x 0.1 + 100 x 0.01 a piece
    EXPECT_NEAR(line("valuedisc"), 10, 1e-9);
    EXPECT_NEAR(doc->pricelowerbound(), 2, 1e-9);
}

TEST_F(SalesRules, TheServiceDoersEntryRunsTheRulesWithoutTheLevelPrice)
{
    salesdiscrule(1, 0, 0, "700");
    salesdiscrule(2, 0, 0, "iif(v.ServiceDoer = ''SD1'', 650, 700)");
    raw().exec("update product set salesdiscrules='1;2' where id='P1'");
    raw().exec("update customer set salesdiscrules='1;2',pricelevel=2 where id='C1'");
    open(1);
    startdocument();
    enterline(2);
    EXPECT_DOUBLE_EQ(line("price"), 700);
    // a rule for the service doer sets the price and the amounts follow it
    doc->sqlsalesdetail->fieldByName(QStringLiteral("servicedoerid"))->setValue(QStringLiteral("SD1"));
    doc->processsalesprice2();
    EXPECT_DOUBLE_EQ(line("price"), 650);
    EXPECT_DOUBLE_EQ(line("grossamount"), 1300);
    // rules that no longer apply leave the price as it was
    raw().exec("update salesdiscrules set category=1");
    doc->rulebook().clear();
    doc->processsalesprice2();
    EXPECT_DOUBLE_EQ(line("price"), 650);
    // the quantity's entry falls back to the level price
    doc->enterqty(3, true);
    EXPECT_DOUBLE_EQ(line("price"), 900); // level 2
}

TEST_F(SalesRules, DocumentRulesSetTheDiscountTheTotalsUse)
{
    struct Case {
        const char *what;
        std::vector<std::pair<int, const char *>> rules; // kind, formula
        double percent, valuedisc;
    } cases[] = {
        {"two amounts add up", {{2, "100"}, {2, "50"}}, 0, 150},
        {"the last percent, as an amount of the lines", {{1, "10"}, {1, "5"}}, 5, 250},
        {"a percent and an amount", {{1, "10"}, {2, "40"}}, 10, 540},
        {"the rule sees the document's net without a discount of its own", {{2, "v.SalesNetto / 100"}}, 0, 55.5},
        {"no document rule: the discount typed stays", {}, 77 / 49.75, 77},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        raw().exec("delete from salesdiscrules");
        std::string list = "9"; // a line rule: no document rule
        salesdiscrule(9, 0, 1, "50");
        int id = 1;
        for (const auto &[kind, formula] : c.rules) {
            salesdiscrule(id, 1, kind, formula);
            list += ";" + std::to_string(id++);
        }
        raw().exec("update customer set salesdiscrules='" + list + "' where id='C1'");
        open(1);
        startdocument();
        addline("P2", 1.99);
        doc->typedocumentdiscount(77);
        answer = true; // the product once more
        addline("P2", 0.01); // 5000 before tax of 550; the rules run after every posted line
        const tsalestotals &tt = doc->totals();
        EXPECT_NEAR(tt.valuedisc2, c.valuedisc, 1e-9);
        EXPECT_NEAR(f(doc->sqlsales, "salespercentdisc"), c.percent, 0.005);
        EXPECT_NEAR(tt.salesnet, tt.amtnetto - c.valuedisc + tt.amtexpenses + tt.sumtax, 1e-9);
    }
}

// A line taken out of the grid (the window then sums the rows again, the
// rules do not run): the rule's percent follows the smaller base and its
// amount stays on top. 10% of 2 x 2,500 and 40 is 540; of one line, 290.
TEST_F(SalesRules, ALineTakenOutKeepsTheRulesAmountOnTopOfTheFollowingPercent)
{
    raw().exec("delete from salesdiscrules");
    salesdiscrule(1, 1, 1, "10");
    salesdiscrule(2, 1, 2, "40");
    raw().exec("update customer set salesdiscrules='1;2' where id='C1'");
    open(1);
    startdocument();
    addline("P2", 1);
    answer = true; // the product once more
    addline("P2", 1);
    EXPECT_NEAR(doc->totals().valuedisc2, 540, 1e-9);
    doc->sqlsalesdetail->last();
    doc->sqlsalesdetail->remove();
    doc->getsummary();
    EXPECT_NEAR(doc->totals().valuedisc2, 290, 1e-9);
    EXPECT_NEAR(f(doc->sqlsales, "salesvaluedisc"), 290, 1e-9);
}

TEST_F(SalesRules, PaymentRulesGiveThePercentAndItsAmount)
{
    paymentdiscrule(1, 0, "2");
    paymentdiscrule(2, 0, "1");
    paymentdiscrule(3, 1, "iif(v.SalesPaymentID = 1, 25, 0)");
    struct Case {
        const char *what, *list;
        int type;
        double percent, value;
    } cases[] = {
        {"two percents add up, taken of the payment", "1;2", 1, 3, 30},
        {"an amount for cash only", "1;2;3", 1, 3, 55},
        {"and not for a transfer", "1;2;3", 2, 3, 30},
        {"an unknown id is skipped", "1;77", 2, 2, 20},
        {"an id named twice counts twice", "1;1", 2, 4, 40},
        {"no list: the discount typed stays", "", 1, 4, 40},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        raw().exec(std::string("update customer set paymentdiscrules='") + c.list + "' where id='C1'");
        open(1);
        startdocument();
        addline("P2", 1);
        doc->newpayment();
        kit::DataSet *p = doc->sqlpaymentdetail;
        p->fieldByName(QStringLiteral("paymenttype"))->setValue(c.type);
        doc->enterpaymenttype();
        p->fieldByName(QStringLiteral("debit"))->setValue(1000);
        doc->enterpaymentdiscpercent(4);
        doc->enterpayment();
        EXPECT_DOUBLE_EQ(f(p, "discountpercent"), c.percent);
        EXPECT_DOUBLE_EQ(f(p, "discountvalue"), c.value);
        if (*c.list == 0) {
            // the percent typed follows the amount typed again
            p->fieldByName(QStringLiteral("debit"))->setValue(500);
            doc->enterpayment();
            EXPECT_DOUBLE_EQ(f(p, "discountpercent"), 4);
            EXPECT_DOUBLE_EQ(f(p, "discountvalue"), 20);
            // an amount typed with no percent stays what was typed
            p->fieldByName(QStringLiteral("discountpercent"))->setValue(0);
            p->fieldByName(QStringLiteral("discountvalue"))->setValue(30);
            p->fieldByName(QStringLiteral("debit"))->setValue(800);
            doc->enterpayment();
            EXPECT_DOUBLE_EQ(f(p, "discountvalue"), 30);
        }
    }
}

} // namespace
