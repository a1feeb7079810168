// What a refused stock adjustment leaves when the next document begins
// without a cancel, and the number a refused draw leaves.
#include "adjustfixture.h"

namespace {

using adjusttest::s;

class AdjustNumbering : public adjusttest::AdjustDbTest {};

TEST_F(AdjustNumbering, ARefusedSaveFollowedByTheNextDocumentLeavesNoRow)
{
    raw().exec("insert into departement (id,name,division,isactive) values ('WH2','Back store','HO',1)");
    tinventoryadjustmodule &a = open();
    start("ADJ-1");
    a.choosedepartement(QStringLiteral("WH2"));
    line("P2", 4, 6);
    raw().exec("delete from departement where id='WH2'");
    ASSERT_FALSE(a.save());
    EXPECT_EQ(s(a.message()), "str_notfound");
    EXPECT_EQ(count("inventoryadjust"), "0");

    // the next document, without a cancel in between
    start("ADJ-2");
    line("P2", 2, 6);
    ASSERT_TRUE(a.save()) << s(a.message()) << s(a.error());
    EXPECT_EQ(raw().column("select id from inventoryadjust"), std::vector<std::string>{"ADJ-2"});
    EXPECT_EQ(count("inventoryadjustdetail"), "1");
    EXPECT_EQ(count("inventoryadjustdetail", "transid<>'ADJ-2'"), "0");
}

TEST_F(AdjustNumbering, ARefusedDrawLeavesNoNumber)
{
    rights[QStringLiteral("020010")] = true; // automatic numbering
    tinventoryadjustmodule &a = open();
    a.newdocument();
    ASSERT_TRUE(a.choosedivision(QStringLiteral("HO")));
    const QString first = a.sqlinventoryadjust->fieldByName(QStringLiteral("id"))->asString();
    EXPECT_FALSE(first.isEmpty());
    const std::string format = raw().value("select frminventoryid from division where id='HO'");
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into division (id,description,frminventoryid,inventoryidno,exchangerateacc,"
               "retainedearningacc) values ('NF','No format','STOCK',0,'','')");
    raw().exec("set foreign_key_checks=1");
    // the first number goes back, the second division cannot number
    EXPECT_FALSE(a.choosedivision(QStringLiteral("NF")));
    EXPECT_EQ(s(a.sqlinventoryadjust->fieldByName(QStringLiteral("id"))->asString()), "");
    EXPECT_EQ(raw().value("select inventoryidno from division where id='HO'"), "0");
    EXPECT_FALSE(a.save());
    EXPECT_EQ(s(a.message()), "str_transid");
    EXPECT_EQ(count("inventoryadjust"), "0");
    EXPECT_FALSE(format.empty());
}

} // namespace
