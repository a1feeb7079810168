/*
 * Checks the id lists that selections are kept in, and the window that lets a user pick from such
 * a list. A list is either plain, as in C1;C4, or names groups after a prefix, as in GROUP=G1;G3.
 * The first test covers the text functions alone; the others need the database, where they compare
 * cleaned lists, ticked rows and generated SQL conditions with known records.
 */
#include "dataentry/frmselectcommon.h"
#include "dataentry/engine/idlist.h"
#include "finderfixture.h"
#include "kit/db/sqlquery.h"

#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

TEST(IdLists, AddingItemsAndGroups)
{
    struct Case {
        const char *name;
        bool group;
        const char *list;
        const char *id;
        const char *expected;
    };
    // Ids are compared whole, not as substrings: adding C1 to C10 gives C10;C1, although C10
    // begins with C1.
    const Case cases[] = {
        {"first item", false, "", "C1", "C1"},
        {"a prefix of a listed id is another id", false, "C10", "C1", "C10;C1"},
        {"an item listed already", false, "C10;C1", "C1", "C10;C1"},
        {"first group", true, "", "G1", "GROUP=G1"},
        {"group after the bare prefix", true, "GROUP=", "G1", "GROUP=G1"},
        {"second group", true, "GROUP=G1", "G2", "GROUP=G1;G2"},
        {"a group listed already", true, "GROUP=G1;G2", "G1", "GROUP=G1;G2"},
        {"the prefix in small letters", true, "group=G1", "G2", "group=G1;G2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString got = c.group ? addgrouptoidlist(c.list, c.id) : addtoidlist(c.list, c.id);
        EXPECT_EQ(got, QString::fromUtf8(c.expected));
    }
    // The prefix is recognised in small letters too, but it needs its equals sign: GROUP alone is
    // a plain list.
    EXPECT_TRUE(isgroupidlist("group=x"));
    EXPECT_FALSE(isgroupidlist("GROUP"));
    // Blanks around an id are trimmed and empty parts dropped, so the two trailing semicolons add
    // nothing.
    EXPECT_EQ(groupids("GROUP=G1; G2;;"), (QStringList{"G1", "G2"}));
}

class SelectCommon : public ztest::FinderTest {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, since the insert goes through its connection.
        FinderTest::SetUp();
        // DH is the one heading (isgroup 1); the expected lists below hold only rows with isgroup
        // 0.
        raw().exec("insert into division (id,description,isgroup) values ('D01','One',0),('D02','Two',0),"
                   "('D03','Three',0),('DH','Heading',1)");
    }
    void cleanup() override { destroyselectcommon(); }
    std::string allowed(const char *sql) { return raw().value(sql); }
};

TEST_F(SelectCommon, EveryKindRunsItsQuery)
{
    auto *s = frmselectcommonfo();
    for (const tselectcommonkind &k : selectcommonkinds()) {
        SCOPED_TRACE(k.kind);
        s->kind = QLatin1String(k.kind);
        // Assigned on each pass, also when empty, because the same window serves all kinds and
        // would otherwise keep the restriction of the one before.
        s->allowedids = k.restricted ? QStringLiteral("D01;X") : QString();
        EXPECT_NO_THROW(s->getallselect({}));
        // Whatever table a kind reads, its query must name its columns id1 and name1.
        EXPECT_TRUE(s->sqlcommon->findField("id1") && s->sqlcommon->findField("name1"));
    }
    // Pins the number of kinds: adding or removing one means changing this figure too.
    EXPECT_EQ(selectcommonkinds().size(), 19u);
}

TEST_F(SelectCommon, GetAllSelectCleansATypedList)
{
    // Computed from the table instead of written out, so divisions present besides the three
    // inserted ones do not upset the comparison.
    const QString alldivisions = QString::fromStdString(
        raw().value("select group_concat(id order by id separator ';') from division where isgroup=0"));
    struct Case {
        const char *name;
        const char *allowed;
        const char *ids;
        QString expected;
    };
    // For the third case, D03 ; X ;D01 is split and trimmed to D03, X and D01; X is no division
    // and drops out, and the rest keeps the typed order: D03;D01. An empty list takes the other
    // path and returns the permitted ids sorted by id. The last case treats its whole text as one
    // permitted id, which no division has, so nothing comes back.
    const Case cases[] = {
        {"empty: the allowed ones by id", "D03;D01", "", "D01;D03"},
        {"empty without restriction: every division", "", "", alldivisions},
        {"trimmed, unknown dropped, caller's order", "", "D03 ; X ;D01", "D03;D01"},
        {"given twice, twice", "", "D01;D01", "D01;D01"},
        {"case counts", "", "d01", ""},
        {"not allowed disappears", "D01", "D02;D01", "D01"},
        {"an allowed id with a quote is one literal", "D01') or ('1'='1", "", ""},
    };
    auto *s = frmselectcommonfo();
    s->kind = QStringLiteral("division");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s->allowedids = QString::fromUtf8(c.allowed);
        EXPECT_EQ(s->getallselect(QString::fromUtf8(c.ids)), c.expected);
    }
}

TEST_F(SelectCommon, TicksFollowTheSelectionAndBuildIt)
{
    auto *s = frmselectcommonfo();
    s->kind = QStringLiteral("division");
    s->allowedids = QStringLiteral("D01;D02;D03");
    s->editable = true;
    // d01 still ticks D01 here, whereas getallselect drops an id typed in the wrong case.
    s->wselected->setText(QStringLiteral("d01;X"));
    s->frmselectcommonfo_onshow();
    ASSERT_EQ(s->wgrid->rowCount(), 3);
    QStringList ticked;
    for (int r = 0; r < 3; ++r)
        if (s->wgrid->item(r, 0)->checkState() == Qt::Checked)
            ticked << s->wgrid->item(r, 1)->text();
    EXPECT_EQ(ticked, QStringList{"D01"});
    EXPECT_EQ(s->wselected->text(), QStringLiteral("d01;X")); // untouched until a tick
    // Row 1 is D02. The first tick rebuilds the text from the ticked rows, so X disappears and d01
    // takes the spelling of its row.
    s->wgrid->item(1, 0)->setCheckState(Qt::Checked);
    EXPECT_EQ(s->wselected->text(), QStringLiteral("D01;D02"));

    // One id: no check boxes, the row moved to is the selection.
    s->editable = false;
    // Run again because the change of editable has to be taken over by the grid, which now hides
    // its check box column.
    s->frmselectcommonfo_onshow();
    EXPECT_TRUE(s->wgrid->isColumnHidden(0));
    s->wgrid->setCurrentCell(2, 1);
    EXPECT_EQ(s->wselected->text(), QStringLiteral("D03"));
}

TEST_F(SelectCommon, IdListConditionsSelectTheRightRows)
{
    // The doubled quote is SQL for a single one: the stored id is O'Neil.
    raw().exec("insert into customer (id,name,customergroup) values ('C1','a','G1'),('C2','b','G2'),"
               "('O''Neil','c','G1'),('C4','d','G3')");
    struct Case {
        const char *name;
        const char *ids;
        const char *expected; // ids joined by ';'
    };
    // In the group case C1 and O'Neil belong to G1 and C4 to G3, so only C2, in G2, is left out.
    const Case cases[] = {
        {"plain list", "C1;C4", "C1;C4"},
        {"an id with a quote", "O'Neil", "O'Neil"},
        {"group form", "GROUP=G1;G3", "C1;C4;O'Neil"},
        {"empty list holds no row", "", ""},
        {"a quote cannot widen the list", "C1') or ('1'='1", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument names the table and the column in which the group form looks up its
        // members.
        const QString cond = idlistcondition(&options->wmysql, "id", QString::fromUtf8(c.ids),
                                             {"customer", "customergroup"});
        // The condition is placed straight after the where, so even an empty list must give valid
        // SQL. With no matching row group_concat yields null, which ifnull turns into the empty
        // text expected.
        const std::string got = raw().value("select ifnull(group_concat(id order by id separator ';'),'') from "
                                            "customer where " + cond.toStdString());
        EXPECT_EQ(got, c.expected);
    }
}

} // namespace
