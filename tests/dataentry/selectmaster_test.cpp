/*
 * Drives the windows that search master data and collect ids into a selection text. Each window
 * has two queries, one for items and one for groups, filled by dofind and dofind2, and the add
 * methods take the current record of the matching query. Customer groups are stored as groups
 * behind a prefix, while a supplier group is replaced by the suppliers in it.
 */
#include "dataentry/frmselectmaster.h"
#include "finderfixture.h"
#include "kit/db/sqlquery.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

class SelectMaster : public ztest::FinderTest {
protected:
    void SetUp() override
    {
        FinderTest::SetUp();
        // Emptied first so that the group lists can be compared exactly: G1 and G2, without the
        // heading GH.
        raw().exec("delete from customergroup");
        raw().exec("insert into customergroup (id,description,isgroup) values ('G1','Retail',0),('G2','Shops',0),"
                   "('GH','Heading',1)");
        raw().exec("insert into customer (id,name,customergroup) values ('C1','Ann','G1'),('C10','Bob','G2')");
        raw().exec("insert into suppliergroup (id,description,isgroup) values ('SG1','Local',0)");
        // Inserted out of id order on purpose of the ordering test; S3 has no group and must not
        // be added with SG1.
        raw().exec("insert into supplier (id,name,suppliergroup,rewardacc) values ('S2','B','SG1',''),"
                   "('S1','A','SG1',''),('S3','C','',''),('S0','Z','SG1','')");
    }
    void cleanup() override { destroyselectmasters(); }
};

TEST_F(SelectMaster, CustomerItemsGroupsAndTabSwitches)
{
    auto *d = selectmaster(tselectkind::customer);
    d->wcolumns->setCurrentIndex(0);
    d->dofind({});
    d->dofind2({});
    EXPECT_EQ(ztest::columnvalues(d->sqlgroups, "id"), (QStringList{"G1", "G2"}));
    d->wselected->setText(QStringLiteral("C10"));
    // Moves the item query to C1, the record that addselection then takes.
    ASSERT_TRUE(d->sqlitems->locate("id", QStringLiteral("C1")));
    d->addselection();
    // The repeated call must change nothing, as C1 is listed by then.
    d->addselection();
    EXPECT_EQ(d->wselected->text(), QStringLiteral("C10;C1"));

    // Switching pages discards the selection, since items and groups cannot share one text: the
    // group page starts from the bare prefix, the item page from nothing.
    d->ttabwidget1->setCurrentWidget(d->ttabpage2);
    EXPECT_EQ(d->wselected->text(), QStringLiteral("GROUP="));
    d->sqlgroups->first();
    d->btnselect2_onexecute();
    d->sqlgroups->next();
    d->btnselect2_onexecute();
    // G2 is still the current record, so this is a duplicate and is ignored.
    d->btnselect2_onexecute();
    EXPECT_EQ(d->wselected->text(), QStringLiteral("GROUP=G1;G2"));
    d->ttabwidget1->setCurrentWidget(d->ttabpage1);
    EXPECT_EQ(d->wselected->text(), QString());

    // The third search column names no group column: every group is listed.
    d->wcolumns->setCurrentIndex(2);
    d->dofind2(QStringLiteral("zzz"));
    EXPECT_EQ(d->sqlgroups->recordCount(), 2);
    d->wcolumns->setCurrentIndex(1);
    // The second search column does filter groups: Sho fits the description Shops of G2 but not
    // Retail.
    d->dofind2(QStringLiteral("Sho"));
    EXPECT_EQ(ztest::columnvalues(d->sqlgroups, "id"), QStringList{"G2"});
}

TEST_F(SelectMaster, SupplierGroupAddsItsSuppliersInIdOrder)
{
    auto *d = selectmaster(tselectkind::supplier);
    d->dofind2({});
    d->wselected->setText(QStringLiteral("S1"));
    ASSERT_TRUE(d->sqlgroups->locate("id", QStringLiteral("SG1")));
    d->btnselect2_onexecute();
    // S1 was listed already and keeps its place; of the members S0, S1 and S2 the two missing ones
    // follow by id, giving S1;S0;S2.
    EXPECT_EQ(d->wselected->text(), QStringLiteral("S1;S0;S2"));
}

TEST_F(SelectMaster, EveryKindRunsItsQueries)
{
    for (const tselectmasterkind &k : selectmasterkinds()) {
        SCOPED_TRACE(k.classname);
        auto *d = selectmaster(k.kind);
        for (int item = 0; item < 3; ++item) {
            d->wcolumns->setCurrentIndex(item);
            // The search text is a'\% after C++ unescaping: a quote, a backslash and a percent
            // sign, which have a meaning in SQL strings or like patterns and must not break a
            // query.
            EXPECT_NO_THROW(d->dofind(QStringLiteral("a'\\%")));
            EXPECT_NO_THROW(d->dofind2(QStringLiteral("a'\\%")));
        }
        EXPECT_TRUE(d->sqlitems->active());
    }
}

} // namespace
