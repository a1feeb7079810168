// The rule pickers: each lists its rule table and hands back the ticked
// ids in list order; the dialog opens with exactly the caller's selection.
#include "kit/db/sqlquery.h"
#include "masterdata/selectrules.h"
#include "support/appfixture.h"

#include <QLineEdit>
#include <QTableWidget>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

TEST(RuleSelection, TicksAndSelectionTextsFollowTheListOrder)
{
    const QStringList ids{QStringLiteral("3"), QStringLiteral("7"), QStringLiteral("Ab"), QStringLiteral("12")};
    struct Case {
        const char *selection;
        std::vector<bool> ticks;
        const char *back; // the text the ticks give again
    } cases[] = {
        {"3; 7", {true, true, false, false}, "3;7"},
        {" 7 ;3", {true, true, false, false}, "3;7"},   // the list's order, not the typed one
        {"aB;99", {false, false, true, false}, "Ab"},   // case ignored; an unknown id ticks nothing
        {"1", {false, false, false, false}, ""},        // a prefix of "12" is not "12"
        {"", {false, false, false, false}, ""},
        {";;12;", {false, false, false, true}, "12"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selection);
        EXPECT_EQ(rulesticks(ids, QString::fromLatin1(c.selection)), c.ticks);
        EXPECT_EQ(s(rulesselection(ids, c.ticks)), c.back);
    }
}

class RulePickersDb : public ztest::MasterDbTest, public ::testing::WithParamInterface<const tselectrulesdef *> {};

TEST_P(RulePickersDb, ListsTheTableAndHandsBackTheTickedIds)
{
    const tselectrulesdef &d = *GetParam();
    SCOPED_TRACE(d.classname);
    const std::string table = std::string(d.query).substr(3);
    raw().exec("delete from " + table);
    raw().exec("insert into " + table + " (id,description,displayname,formula) values (3,'a','A','1'),(7,'b','B',null),"
               "(12,'c','C','2')");
    auto dlg = std::make_unique<tfrmselectrulesfo>(d);
    ASSERT_EQ(dlg->wgrid->rowCount(), 3);
    EXPECT_EQ(dlg->wgrid->columnCount(), static_cast<int>(d.columns.size()) + 1);
    EXPECT_EQ(s(dlg->wgrid->horizontalHeaderItem(0)->text()), "S");
    EXPECT_EQ(s(dlg->wgrid->item(1, 1)->text()), "7");

    dlg->wselected->setText(QStringLiteral("12; 99"));
    dlg->applyselection();
    EXPECT_EQ(dlg->ticks(), (std::vector<bool>{false, false, true}));
    // A tick changed: the text is rebuilt from the ticks, the unknown id gone.
    dlg->wgrid->item(0, 0)->setCheckState(Qt::Checked);
    EXPECT_EQ(s(dlg->wselected->text()), "3;12");

    // A caller's own statement refills the list.
    dlg->query()->close();
    dlg->query()->setSql(QString::fromLatin1(d.sql).replace(QStringLiteral("order by"),
                                                            QStringLiteral("where id>5 order by")));
    if (std::string(d.query) == "sqlsalesproductrewardrules")
        dlg->query()->setSql(QString::fromLatin1(d.sql).replace(QStringLiteral("order by"),
                                                                QStringLiteral("where a.id>5 order by")));
    dlg->query()->open();
    EXPECT_EQ(dlg->wgrid->rowCount(), 2);
    EXPECT_EQ(dlg->ids(), (QStringList{QStringLiteral("7"), QStringLiteral("12")}));
}

INSTANTIATE_TEST_SUITE_P(Rows, RulePickersDb, ::testing::ValuesIn(selectrulesdefs()),
                         [](const auto &info) { return std::string(info.param->unit); });

} // namespace
