#include "app/frmoptions.h"
#include "kit/apppath.h"
#include "support/qtprint.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(UserRights, ValuesReadByTheirTypeAndMissingOnesAreEmpty)
{
    QTemporaryDir dir;
    kit::setapppath(dir.path());
    tfrmoptionsfo o;
    using k = tfrmoptionsfo::rightkind;
    // Before a login every right is the empty value.
    EXPECT_FALSE(o.getuserconfig("001003").toBool());
    o.setuserrights({{"001001", {k::boolean, "True"}},
                     {"001002", {k::text, "sales|sales"}},
                     {"001003", {k::boolean, "true"}},
                     {"001004", {k::boolean, "1"}},
                     {"001005", {k::integer, "42"}},
                     {"001006", {k::integer, "4x"}},
                     {"001007", {k::text, ""}},
                     {"001008", {static_cast<k>(7), "True"}}});
    struct tcase {
        const char *id;
        bool asbool;
        const char *astext;
        int asint;
    } cases[] = {
        {"001001", true, "true", 1},        {"001002", true, "sales|sales", 0},
        {"001003", false, "false", 0},      {"001004", false, "false", 0},
        {"001005", true, "42", 42},         {"001006", false, "0", 0},
        {"001007", false, "", 0},           {"001008", false, "", 0},
        {"999999", false, "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const QVariant v = o.getuserconfig(c.id);
        EXPECT_EQ(v.toBool(), c.asbool);
        EXPECT_EQ(v.toString(), QString::fromLatin1(c.astext));
        EXPECT_EQ(v.toInt(), c.asint);
    }
    kit::setapppath({});
}

#include "app/langtexts.h"
#include "kit/db/dataset.h"
#include "kit/db/field.h"

TEST(ValueLists, RowsCarryTheTextsOfTheLanguageAtLoad)
{
    QTemporaryDir dir;
    kit::setapppath(dir.path());
    auto &t = tlangtexts::instance();
    t.clearall();
    t.loadsource("[strings]\nstr_male=Male\nstr_female=Female\nstr_salesprice=Sales price\nstr_percentdisc=Percent\n"
                 "str_valuedisc=Amount\n");
    tfrmoptionsfo o;
    o.frmoptionsfo_onloaded();
    ASSERT_NE(o.sqlsex, nullptr);
    EXPECT_EQ(o.sqlsex->recordCount(), 2);
    EXPECT_EQ(o.sqlsalesruleskind->recordCount(), 3);
    EXPECT_EQ(o.sqlproducttype->recordCount(), 3);
    o.sqlsalesruleskind->last();
    EXPECT_EQ(o.sqlsalesruleskind->fieldByName("id")->asInteger(), 2);
    EXPECT_EQ(o.sqlsalesruleskind->fieldByName("name")->asString(), "Amount");
    // A later language change leaves the lists as they were.
    t.settext(texttable::strings, "str_male", "Pria");
    o.sqlsex->first();
    EXPECT_EQ(o.sqlsex->fieldByName("name")->asString(), "Male");
    t.clearall();
    kit::setapppath({});
}
