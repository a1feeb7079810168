// The selling-package window: components entered in the grid give the
// package its cost price and net purchase price, a deleted component lowers
// them at once, and without the package right neither list can be changed.
#include "inventory/frmpackageproduct.h"
#include "inventory/packageproduct.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbgrid.h"
#include "support/appfixture.h"

#include <QTest>

#include <memory>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class PackageDb : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        raw().exec("insert into product (id,name,defunit,costprice,category,isactive) values "
                   "('A','Part A','PCS',1500,0,1),('B','Part B','PCS',700,0,1),('X','Old part','PCS',9,0,0)");
        raw().exec("insert into product (id,name,category,purchasedisc,purchasetax,isactive) values "
                   "('P','Gift box',2,200,0,1),('Q','Other box',2,0,0,1)");
    }
    std::unique_ptr<tfrmpackageproductfo> open()
    {
        auto *w = new tfrmpackageproductfo;
        w->create();
        return std::unique_ptr<tfrmpackageproductfo>(w);
    }
    // A component typed as a user does: product, then quantity.
    void addcomponent(tfrmpackageproductfo &w, const char *product, double qty)
    {
        kit::SqlQuery *d = w.sqlpackagedetail;
        d->append();
        ASSERT_TRUE(d->fieldByName(QStringLiteral("productid"))->enterValue(QString::fromLatin1(product)));
        ASSERT_TRUE(d->fieldByName(QStringLiteral("qty"))->enterValue(qty));
        d->post();
    }
    std::string cost(const char *id)
    {
        return raw().value(std::string("select concat(costprice,'/',netpurchase) from product where id='") + id + "'");
    }
};

TEST_F(PackageDb, ComponentsGiveTheCostAndADeletedOneLowersItAtOnce)
{
    auto w = open();
    ASSERT_TRUE(w->sqlpackage()->active());
    EXPECT_EQ(w->sqlpackage()->recordCount(), 2); // the two packages, not their parts
    ASSERT_TRUE(w->sqlpackage()->locate(QStringLiteral("id"), QStringLiteral("P")));
    ASSERT_TRUE(w->sqlpackagedetail->active());

    // A product picked starts at quantity 0 and its cost price.
    kit::SqlQuery *d = w->sqlpackagedetail;
    d->append();
    ASSERT_TRUE(d->fieldByName(QStringLiteral("productid"))->enterValue(QStringLiteral("A")));
    EXPECT_EQ(d->fieldByName(QStringLiteral("qty"))->asFloat(), 0);
    EXPECT_EQ(d->fieldByName(QStringLiteral("cogs"))->asFloat(), 1500);
    EXPECT_EQ(s(d->fieldByName(QStringLiteral("productname"))->asString()), "Part A");
    ASSERT_TRUE(d->fieldByName(QStringLiteral("qty"))->enterValue(2.0));
    EXPECT_EQ(d->fieldByName(QStringLiteral("subtotal"))->asFloat(), 3000);
    d->post();
    addcomponent(*w, "B", 1);
    EXPECT_EQ(raw().value("select group_concat(concat(productid,':',qty,'x',cogs,'=',subtotal) order by productid) "
                          "from productpackage where packageid='P'"),
              "A:2x1500=3000,B:1x700=700");
    EXPECT_EQ(cost("P"), "3700/3500");
    EXPECT_EQ(w->amttotal(), 3700);
    EXPECT_EQ(w->amtqty(), 3);
    // The list shows the new cost, still on the same package.
    EXPECT_EQ(s(w->sqlpackage()->fieldByName(QStringLiteral("id"))->asString()), "P");
    EXPECT_EQ(w->sqlpackage()->fieldByName(QStringLiteral("costprice"))->asFloat(), 3700);
    EXPECT_EQ(raw().value("select useredit from product where id='P'"), ztest::templateUser());

    // Deleting a component lowers the cost at once.
    ASSERT_TRUE(d->locate(QStringLiteral("productid"), QStringLiteral("B")));
    d->remove();
    EXPECT_EQ(cost("P"), "3000/2800");
    EXPECT_EQ(w->amttotal(), 3000);
    // The other package is untouched.
    EXPECT_EQ(cost("Q"), "0/0");
    // What the sales side reads of the package.
    const auto parts = packagecomponents(frmoptionsfo->wmysql, frmoptionsfo->wtrans, QStringLiteral("P"));
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(s(parts[0].productid), "A");
    EXPECT_EQ(s(parts[0].defunit), "PCS");
    EXPECT_EQ(parts[0].qty, 2);
}

TEST_F(PackageDb, UnknownAndEmptyProductsAreNeverStored)
{
    auto w = open();
    ASSERT_TRUE(w->sqlpackage()->locate(QStringLiteral("id"), QStringLiteral("P")));
    kit::SqlQuery *d = w->sqlpackagedetail;
    const struct {
        const char *typed;
        bool accepted;
    } cases[] = {{"NOPE", false}, {"X", false} /* inactive */, {"a", true} /* found by its id */};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        d->append();
        EXPECT_EQ(d->fieldByName(QStringLiteral("productid"))->enterValue(QString::fromLatin1(c.typed)), c.accepted);
        EXPECT_EQ(messages.isEmpty(), c.accepted);
        d->cancel();
    }
    // A component without a product is refused without a word.
    messages.clear();
    d->append();
    d->fieldByName(QStringLiteral("qty"))->setValue(3.0);
    EXPECT_ANY_THROW(d->post());
    if (d->editing())
        d->cancel();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(raw().value("select count(*) from productpackage"), "0");
}

// In the components grid Insert, or Down on its last line, stores the line
// being typed and starts a new one (an empty new one stays the only one);
// Ctrl+Delete deletes the current component after asking. The grid's
// titles stay when another package's components are read.
TEST_F(PackageDb, ComponentsAreAddedAndDeletedByKeyAndTheGridKeepsItsTitles)
{
    auto w = open();
    ASSERT_TRUE(w->sqlpackage()->locate(QStringLiteral("id"), QStringLiteral("P")));
    kit::SqlQuery *d = w->sqlpackagedetail;
    kit::DbGrid *g = w->wproductpackage;
    // typed into the grid's cells (code, then quantity), as its editors
    // hand them on: the row becomes the user's
    auto typed = [d, g](const char *product, double qty) {
        const int row = d->currentDisplayRow();
        ASSERT_TRUE(g->gridmodel().setData(g->model()->index(row, 0), QString::fromLatin1(product), Qt::EditRole));
        ASSERT_TRUE(g->gridmodel().setData(g->model()->index(row, 2), qty, Qt::EditRole));
    };
    QTest::keyClick(g, Qt::Key_Insert);
    ASSERT_EQ(d->state(), kit::DataSetState::Insert);
    typed("A", 2);
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(cost("P"), "3000/2800");
    ASSERT_EQ(d->state(), kit::DataSetState::Insert);
    QTest::keyClick(g, Qt::Key_Insert); // the new one is still empty
    EXPECT_EQ(d->recordCount(), 1);
    typed("B", 1);
    QTest::keyClick(g, Qt::Key_Insert);
    EXPECT_EQ(cost("P"), "3700/3500");
    d->cancel();
    EXPECT_EQ(d->recordCount(), 2);

    const struct {
        const char *product;
        QMessageBox::StandardButton answer;
        const char *left;
    } deletes[] = {{"B", QMessageBox::No, "3700/3500"}, {"B", QMessageBox::Yes, "3000/2800"}};
    for (const auto &c : deletes) {
        SCOPED_TRACE(c.answer);
        ASSERT_TRUE(d->locate(QStringLiteral("productid"), QString::fromLatin1(c.product)));
        messages.clear();
        answer = c.answer;
        QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(messages.size(), 1);
        EXPECT_EQ(cost("P"), c.left);
    }
    EXPECT_EQ(raw().value("select group_concat(productid) from productpackage where packageid='P'"), "A");

    const char *titles[] = {"str_id", "str_name", "str_quantity", "str_unit", "str_cogs", "str_subtotal"};
    for (const char *package : {"Q", "P"}) {
        ASSERT_TRUE(w->sqlpackage()->locate(QStringLiteral("id"), QString::fromLatin1(package)));
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(s(g->model()->headerData(i, Qt::Horizontal).toString()),
                      s(getstr(QString::fromLatin1(titles[i]))))
                << package << " " << i;
    }
}

// The package being edited while its components change (the bar's Edit
// taken first): saving the package keeps the cost its components give.
TEST_F(PackageDb, APackageSavedAfterItsComponentsChangedKeepsTheirCost)
{
    auto w = open();
    ASSERT_TRUE(w->sqlpackage()->locate(QStringLiteral("id"), QStringLiteral("P")));
    w->sqlpackage()->edit();
    w->sqlpackage()->fieldByName(QStringLiteral("name"))->setAsString(QStringLiteral("Gift box, large"));
    addcomponent(*w, "A", 2);
    addcomponent(*w, "B", 1);
    EXPECT_EQ(cost("P"), "3700/3500");
    ASSERT_TRUE(w->sqlpackage()->editing());
    w->sqlpackage()->post();
    EXPECT_EQ(cost("P"), "3700/3500");
    EXPECT_EQ(raw().value("select name from product where id='P'"), "Gift box, large");
    EXPECT_EQ(w->sqlpackage()->fieldByName(QStringLiteral("costprice"))->asFloat(), 3700);
}

// The package right keeps the package list: without it the packages are
// read only, while their components are still made up, each one stored
// writing the package's cost.
TEST_F(PackageDb, WithoutThePackageRightThePackagesAreReadOnlyButNotTheirComponents)
{
    setright("020021", "False");
    auto w = open();
    ASSERT_TRUE(w->sqlpackage()->locate(QStringLiteral("id"), QStringLiteral("P")));
    EXPECT_FALSE(w->editallowed());
    EXPECT_ANY_THROW(w->sqlpackage()->edit());
    kit::DbGrid *g = w->wproductpackage;
    QTest::keyClick(g, Qt::Key_Insert);
    ASSERT_TRUE(w->sqlpackagedetail->editing());
    const int row = w->sqlpackagedetail->currentDisplayRow();
    ASSERT_TRUE(g->gridmodel().setData(g->model()->index(row, 0), QStringLiteral("A"), Qt::EditRole));
    ASSERT_TRUE(g->gridmodel().setData(g->model()->index(row, 2), 2.0, Qt::EditRole));
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(raw().value("select count(*) from productpackage"), "1");
    EXPECT_EQ(cost("P"), "3000/2800");
}

} // namespace
