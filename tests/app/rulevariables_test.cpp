/*
 * Checks the variables that rule formulas may use, which are looked up by the name of a rule
 * table. The tests count and search the names, declare them in an evaluator to read their starting
 * values, and compare the description of each name with the language texts loaded at that moment.
 * Those texts live in one store shared by the whole process, so the last test empties it before
 * and after use.
 */
#include "app/rulevariables.h"
#include "app/langtexts.h"
#include "reporting/rules/kelvoevaluator.h"
#include "support/qtprint.h"

#include <gtest/gtest.h>

TEST(RuleVariables, EachEvaluatorKnowsItsOwnVariables)
{
    const std::pair<const char *, int> counts[] = {{"wsalesdiscrules", 45},        {"wpaymentdiscrules", 17},
                                                   {"wsalesproductrewardrules", 35}, {"wsalespointrewardrules", 35},
                                                   {"wsalesmancommrules", 25},     {"wservicedoercommrules", 27}};
    for (auto [name, n] : counts) {
        SCOPED_TRACE(name);
        EXPECT_EQ(rulevariables(name).size(), n);
        // removeDuplicates() returns how many entries it dropped, so 0 means that each name is
        // listed once; the count above would not notice one name standing twice in place of
        // another.
        EXPECT_EQ(rulevariables(name).removeDuplicates(), 0);
    }
    EXPECT_FALSE(rulevariables("wpaymentdiscrules").contains("ProductQuantity"));
    EXPECT_FALSE(rulevariables("wsalespointrewardrules").contains("CustomerPriceLevel"));
    // The service-doer window sets gross and net sales; its evaluator knows them.
    for (const char *name : {"SalesBrutto", "SalesNetto"}) {
        EXPECT_TRUE(rulevariables("wservicedoercommrules").contains(name)) << name;
        // A new evaluator for each name, so that nothing set for the first can help the second.
        rules::tkelvoevaluator e;
        declarerulevariables(e, "wservicedoercommrules");
        EXPECT_NO_THROW(e.setvariable(name, rules::EvalValue::real(5))) << name;
    }
}

TEST(RuleVariables, InitialValuesFollowTheirKind)
{
    rules::tkelvoevaluator e;
    // The variables are declared but never set here, so the formulas read the starting values: 0
    // for a number, an empty text, False for a yes/no value.
    declarerulevariables(e, "wsalespointrewardrules");
    struct tcase {
        const char *formula;
        const char *expected;
    } cases[] = {
        {"v.CustomerPoint", "0"},
        {"v.ProductGroup = ''", "True"},
        {"v.CustomerTaxable", "False"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.formula);
        e.setexpression(c.formula);
        e.evaluate();
        EXPECT_EQ(rules::vartotext(e.evalresult()), c.expected);
    }
    EXPECT_EQ(rulevariablekind("TransactionDate"), tvariablekind::datetime);
    EXPECT_EQ(rulevariabledescription("ProductUnit"), "Product unit");
    EXPECT_EQ(rulevariabledescription("ProductBrutto"), "");
}

TEST(RuleVariables, DescriptionsComeFromTheirOwnKeys)
{
    auto &texts = tlangtexts::instance();
    texts.clearall();
    // The entries saying "not this" sit under keys that look like the variable names; a
    // description built from the name alone would pick them up.
    texts.loadsource("[strings]\nstr_profit=Profit\n[hints]\nhint_salesprofit=not this\n"
                     "hint_customerlevel=Price level\nhint_customerpricelevel=not this\n"
                     "hint_salesmanid=Salesman id\nhint_servicedoerid=Service id\nhint_payment=Paid\n"
                     "hint_paymentid=Paid by\nhint_productsalesprice=Sales price\n"
                     "hint_productgroup=Group of the product\nhint_productbrutto=not this\n");
    // A numbered price has no key of its own: ProductSalesPrice3 takes the text of
    // hint_productsalesprice and adds its number, "Sales price 3". ProductUnit has no text loaded
    // and falls back to a built-in one, while ProductBrutto stays empty although a key for it is
    // loaded.
    const std::pair<const char *, const char *> cases[] = {
        {"SalesProfit", "Profit"},
        {"CustomerPriceLevel", "Price level"},
        {"Salesman", "Salesman id"},
        {"ServiceDoer", "Service id"},
        {"SalesPayment", "Paid"},
        {"SalesPaymentID", "Paid by"},
        {"ProductSalesPrice", "Sales price"},
        {"ProductSalesPrice3", "Sales price 3"},
        {"ProductSalesPrice7", "Sales price 7"},
        {"ProductGroup", "Group of the product"},
        {"ProductBrutto", ""},
        {"ProductUnit", "Product unit"},
    };
    for (auto [name, description] : cases)
        EXPECT_EQ(rulevariabledescription(QString::fromLatin1(name)), QString::fromUtf8(description)) << name;
    texts.clearall();
}
