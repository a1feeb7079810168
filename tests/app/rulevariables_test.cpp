#include "app/rulevariables.h"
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
        EXPECT_EQ(rulevariables(name).removeDuplicates(), 0);
    }
    EXPECT_FALSE(rulevariables("wpaymentdiscrules").contains("ProductQuantity"));
    EXPECT_FALSE(rulevariables("wsalespointrewardrules").contains("CustomerPriceLevel"));
    // The service-doer window sets gross and net sales; its evaluator knows them.
    for (const char *name : {"SalesBrutto", "SalesNetto"}) {
        EXPECT_TRUE(rulevariables("wservicedoercommrules").contains(name)) << name;
        rules::tkelvoevaluator e;
        declarerulevariables(e, "wservicedoercommrules");
        EXPECT_NO_THROW(e.setvariable(name, rules::EvalValue::real(5))) << name;
    }
}

TEST(RuleVariables, InitialValuesFollowTheirKind)
{
    rules::tkelvoevaluator e;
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
