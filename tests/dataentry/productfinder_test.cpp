// The product finder's column chooser, splitter and number formats, on the
// demo company's products.
#include "app/langtexts.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/qvgridtools.h"
#include "finderfixture.h"
#include "kit/db/sqlquery.h"
#include "support/screenshot.h"

#include <QComboBox>
#include <QSplitter>
#include <QTableView>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include "support/testpaths.h"

namespace {

using rk = tfrmoptionsfo::rightkind;

class ProductFinder : public ztest::FinderTest {
protected:
    void SetUp() override
    {
        FinderTest::SetUp();
        // The demo company's business rows on top of the reference rows.
        std::ifstream in(zomreltest::sourceDir() + "/data/db/parts/demo.sql");
        ASSERT_TRUE(in) << "demo rows not found";
        std::stringstream text;
        text << in.rdbuf();
        const std::string script = ztest::bindScriptParams(
            text.str(), {{"puser", ztest::sqlLiteral(raw(), ztest::templateUser())}});
        for (const std::string &statement : ztest::splitSqlScript(script))
            raw().exec(statement);
    }
    void cleanup() override { destroyfinders(); }

    // The grid's text of a product's column.
    static QString shown(tfrmfindmasterfo *f, const QString &id, const QString &field)
    {
        QAbstractItemModel *m = f->grid()->model();
        int column = -1;
        for (const auto &c : f->kind().columns)
            if (QLatin1String(c.field) == field)
                column = static_cast<int>(&c - f->kind().columns.data());
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data().toString() == id)
                return m->index(r, column).data().toString();
        return QStringLiteral("<no row>");
    }
};

TEST_F(ProductFinder, ColumnChooserAndSplitterKeepTheUsersChoice)
{
    {
        auto *f = frmfindproductfo();
        ASSERT_NE(f->tqvgridtools1, nullptr);
        ASSERT_NE(f->tsplitter1, nullptr);
        EXPECT_EQ(f->tqvgridtools1->grid(), f->grid());
        EXPECT_EQ(f->tsplitter1->handle(1)->toolTip(), gethint(QStringLiteral("hint_showhidecolumn")));
        f->dofind({});
        f->show();
        // The chooser starts closed; it lists the 22 columns by their titles.
        EXPECT_EQ(f->tsplitter1->sizes().at(1), 0);
        ASSERT_EQ(f->tqvgridtools1->rowCount(), 22);
        EXPECT_EQ(f->tqvgridtools1->item(4, 1)->text(), getstr(QStringLiteral("str_salesprice")) + " 1");
        // Hiding two columns; a new search keeps them hidden.
        f->tqvgridtools1->setchecked(1, false);
        f->tqvgridtools1->setchecked(21, false);
        f->dofind(QStringLiteral("P000"));
        EXPECT_TRUE(f->grid()->isColumnHidden(1));
        EXPECT_TRUE(f->grid()->isColumnHidden(21));
        EXPECT_FALSE(f->grid()->isColumnHidden(2));
        f->tsplitter1->setSizes({600, 200});
        ztest::screenshot(f, QStringLiteral("frmfindproduct-chooser"));
        f->hide();
        destroyfinders();
    }
    // The next run: the same columns hidden, the chooser as wide as it was.
    auto *f = frmfindproductfo();
    f->dofind({});
    EXPECT_TRUE(f->grid()->isColumnHidden(1));
    EXPECT_TRUE(f->grid()->isColumnHidden(21));
    EXPECT_FALSE(f->tqvgridtools1->checked(1));
    EXPECT_TRUE(f->tqvgridtools1->checked(2));
    EXPECT_GT(f->tsplitter1->sizes().at(1), 0);
    f->tqvgridtools1->checkall();
    for (int c = 0; c < 22; ++c)
        EXPECT_FALSE(f->grid()->isColumnHidden(c)) << c;
}

TEST_F(ProductFinder, RealColumnsFollowTheOptionsDisplayFormat)
{
    setrights({{QStringLiteral("020002"), {rk::boolean, QStringLiteral("True")}}});
    auto *f = frmfindproductfo();
    options->wformdispreal->setCurrentText(QStringLiteral("#,##0.00"));
    f->dofind(QStringLiteral("P0001"));
    struct Case {
        const char *field, *expected;
    };
    const Case twodigits[] = {{"salesprice1", "72,000.00"}, {"salesprice2", "70,000.00"},
                              {"salesprice7", "0.00"},      {"costprice", "60,000.00"},
                              {"netpurchase", "60,000.00"}, {"name", "Rice 5 kg"}};
    for (const Case &c : twodigits) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(shown(f, "P0001", c.field), QString::fromLatin1(c.expected));
    }
    // A change of the option shows at once, without a new search.
    options->wformdispreal->setCurrentText(QStringLiteral("0"));
    EXPECT_EQ(shown(f, "P0001", "salesprice1"), QStringLiteral("72000"));
    // Without the cost-price right the columns hold 0, in the same format.
    setrights({});
    options->wformdispreal->setCurrentText(QStringLiteral("#,##0.0"));
    f->dofind(QStringLiteral("P0001"));
    EXPECT_EQ(shown(f, "P0001", "costprice"), QStringLiteral("0.0"));
    EXPECT_EQ(shown(f, "P0001", "salesprice1"), QStringLiteral("72,000.0"));
}

TEST_F(ProductFinder, ShownOnTheDemoProducts)
{
    auto *f = frmfindproductfo();
    f->dofind({});
    EXPECT_GE(f->sqllist()->recordCount(), 8);
    f->show();
    ztest::screenshot(f, QStringLiteral("frmfindproduct-demo"));
    f->hide();
}

} // namespace
