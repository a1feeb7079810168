// The selling packages window as a clerk made by the users window uses it:
// - the list holds the packages alone, in code order; a clerk without the
//   package right changes none of them, but keeps their components;
// - a component is typed by its code or its alias (a code not found is
//   told and refused), starts at nought with the product's cost, and its
//   quantity, never below nought, gives its subtotal; each component stored
//   writes the package's cost (the subtotals' sum) and net purchase price
//   (less its purchase discount, plus its purchase tax), stamped with the
//   clerk who made or changed it, and the footers add them up;
// - a clerk kept to some product groups finds none of another in the
//   components; Return in an empty code opens the product finder, whose
//   pick becomes the component;
// - closing asks first.
#include "app/langtexts.h"
#include "dataentry/frmfindmaster.h"
#include "inventory/frmpackageproduct.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbgrid.h"
#include "support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QFile>
#include <QLabel>
#include <QMessageBox>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class PackageWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        // two packages (bought less 200, taxed 500 on top), listed after
        // the goods they are made of, which the list leaves out
        exec("insert into product (id,name,productgroup,category,groupunit,defunit,costprice,purchasedisc,"
             "purchasetax,netpurchase,salesprice1,isactive,taxtype) values ('PK02','Party set','FOOD',2,'PCS','PCS',0,"
             "0,0,0,90000,1,0),('PK01','Breakfast set','FOOD',2,'PCS','PCS',0,200,500,0,120000,1,0)");
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    // A clerk saved as the users window saves one, with the packages'
    // menu entry and `rights` over a new user's, logged in.
    void login(const QHash<QString, QString> &rights)
    {
        clerk = QStringLiteral("pkw") + QString::number(::getpid());
        const QString pw = QStringLiteral("sets of 2");
        QHash<QString, QString> held = rights;
        held.insert(Q("020020"), Q("True"));
        ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw, held);
        ASSERT_TRUE(relogin(clerk, pw)) << s(messages.join(u'\n'));
    }
    tfrmpackageproductfo *open()
    {
        auto *w = openmenu<tfrmpackageproductfo>("product|sellingpackage");
        EXPECT_NE(w, nullptr) << s(messages.join(u'\n'));
        return w;
    }
    // Insert in the components' grid: a new component past the last.
    void newcomponent(tfrmpackageproductfo *w)
    {
        activate(w->wproductpackage);
        w->wproductpackage->setFocus();
        key(w, Qt::Key_Insert);
    }
    // The components' grid left downwards from its last row: the row typed
    // is stored (a new one starts below it).
    void store(tfrmpackageproductfo *w)
    {
        activate(w->wproductpackage);
        w->wproductpackage->setFocus();
        key(w, Qt::Key_Down);
    }
    std::string components(const char *package)
    {
        return value(std::string("select group_concat(concat(productid,' ',qty,'x',cogs,'=',subtotal,' ',usercreate,"
                                 "'/',useredit) order by productid separator ', ') from productpackage where "
                                 "packageid='") +
                     package + "'");
    }
    std::string cost(const char *package)
    {
        return value(std::string("select concat(costprice,'/',netpurchase) from product where id='") + package + "'");
    }
    std::string c() const { return s(clerk); }
    QString clerk;
};

// The package list as its own, read only to a clerk without the package
// right; the components he types, by code or alias, priced and stored,
// each one writing the package's cost.
TEST_F(PackageWalk, AClerkWithoutThePackageRightTypesTheComponentsThatGiveThePackagesCost)
{
    {
        // the workstation finds products by their alias codes too
        QFile sta(appdir.filePath(QStringLiteral("config/config.sta")));
        ASSERT_TRUE(sta.open(QIODevice::WriteOnly));
        sta.write("[wusealias]\nvalue=1\n");
    }
    start();
    login({{Q("020021"), Q("False")}});
    tfrmpackageproductfo *w = open();
    ASSERT_NE(w, nullptr);
    kit::DbGrid *g = w->wproductpackage;
    // the two packages, by code, and nothing else
    QStringList listed;
    for (int r = 0; r < w->wgrid->model()->rowCount(); ++r)
        listed << w->wgrid->model()->index(r, 0).data().toString();
    EXPECT_EQ(s(listed.join(u' ')), "PK01 PK02");
    ASSERT_TRUE(clickrow(w->wgrid, Q("PK01")));

    // the package's name is not his to change: F2 on it opens nothing
    ASSERT_TRUE(clickcell(w->wgrid, 0, 1));
    key(w, Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), Q("Lunch"));
    key(w, Qt::Key_Return);
    EXPECT_FALSE(w->sqlpackage()->editing());
    EXPECT_EQ(value("select name from product where id='PK01'"), "Breakfast set");

    // a code not found is told and refused
    newcomponent(w);
    ASSERT_TRUE(w->sqlpackagedetail->editing()) << s(messages.join(u'\n'));
    messages.clear();
    typecell(g, 0, "productid", Q("X999"));
    EXPECT_TRUE(messages.contains(Q("X999") + getstr(Q("str_productnotfound")))) << s(messages.join(u'|'));
    EXPECT_EQ(s(w->sqlpackagedetail->fieldByName(Q("productid"))->asString()), "");
    // the oil by its alias: its code, name and unit, nought of it at its cost
    ASSERT_TRUE(typecell(g, 0, "productid", Q("8990001000028"))) << s(messages.join(u'|'));
    EXPECT_EQ(s(gridrows(g)), "P0002:Cooking oil 2 l:0.0:PCS:30,000.0:0.0");
    // letters and a minus are no quantity of it
    messages.clear();
    typecell(g, 0, "qty", Q("two"));
    EXPECT_EQ(w->sqlpackagedetail->fieldByName(Q("qty"))->asFloat(), 0);
    typecell(g, 0, "qty", Q("-2"));
    EXPECT_TRUE(messages.contains(getstr(Q("str_qtynegative")))) << s(messages.join(u'|'));
    EXPECT_EQ(w->sqlpackagedetail->fieldByName(Q("qty"))->asFloat(), 0);
    ASSERT_TRUE(typecell(g, 0, "qty", Q("2")));
    EXPECT_EQ(s(gridrows(g)), "P0002:Cooking oil 2 l:2.0:PCS:30,000.0:60,000.0");
    store(w);
    EXPECT_EQ(components("PK01"), "P0002 2x30000=60000 " + c() + "/");
    // 60,000, less 200, plus 500
    EXPECT_EQ(cost("PK01"), "60000/60300");

    // the noodles by their code below it: 4 x 2,500
    ASSERT_TRUE(typecell(g, 1, "productid", Q("P0003")));
    ASSERT_TRUE(typecell(g, 1, "qty", Q("4")));
    store(w);
    EXPECT_EQ(components("PK01"), "P0002 2x30000=60000 " + c() + "/, P0003 4x2500=10000 " + c() + "/");
    EXPECT_EQ(cost("PK01"), "70000/70300");
    EXPECT_EQ(s(w->wamtqty->text()), s(getstr(Q("str_quantity"))) + ": 6.00");
    EXPECT_EQ(s(w->wamttotal->text()), s(getstr(Q("str_subtotal"))) + ": 70000.00");

    // three of the oil: the change is his too, the cost follows
    ASSERT_TRUE(typecell(g, 0, "qty", Q("3")));
    activate(g);
    g->setFocus();
    key(w, Qt::Key_Down);
    EXPECT_EQ(components("PK01"), "P0002 3x30000=90000 " + c() + "/" + c() + ", P0003 4x2500=10000 " + c() + "/");
    EXPECT_EQ(cost("PK01"), "100000/100300");
    // the list shows the package's new cost
    ASSERT_TRUE(clickrow(w->wgrid, Q("PK02")));
    EXPECT_EQ(components("PK02"), "");
    EXPECT_EQ(g->model()->rowCount(), 0);
    ASSERT_TRUE(clickrow(w->wgrid, Q("PK01")));
    EXPECT_EQ(g->model()->rowCount(), 2);
    int costcolumn = -1;
    for (int col = 0; col < w->wgrid->columnCountDefined(); ++col)
        if (w->wgrid->column(col).field == Q("costprice"))
            costcolumn = col;
    ASSERT_GE(costcolumn, 0);
    EXPECT_EQ(s(w->wgrid->model()->index(0, costcolumn).data().toString()), "100,000.0");
    shot("walk-package-clerk");
}

// A clerk kept to the food group finds no lamp for a component; the
// finder Return opens in the empty code gives the coffee; closing asks,
// No keeps the window.
TEST_F(PackageWalk, AClerkKeptToHisGroupsPicksComponentsFromTheFinderAndClosingAsks)
{
    start();
    login({{Q("020021"), Q("True")}, {Q("008001"), Q("FOOD")}});
    tfrmpackageproductfo *w = open();
    ASSERT_NE(w, nullptr);
    kit::DbGrid *g = w->wproductpackage;
    ASSERT_TRUE(clickrow(w->wgrid, Q("PK02")));
    newcomponent(w);
    ASSERT_TRUE(w->sqlpackagedetail->editing()) << s(messages.join(u'\n'));
    messages.clear();
    typecell(g, 0, "productid", Q("P0006"));
    EXPECT_TRUE(messages.contains(Q("P0006") + getstr(Q("str_productnotfound")))) << s(messages.join(u'|'));
    EXPECT_EQ(s(w->sqlpackagedetail->fieldByName(Q("productid"))->asString()), "");

    auto picked = std::make_shared<bool>(false);
    pickfound(Q("P0005"), picked);
    ASSERT_TRUE(clickcell(g, 0, 0));
    key(w, Qt::Key_F2);
    key(w, Qt::Key_Return);
    settle();
    EXPECT_TRUE(*picked) << "no finder";
    EXPECT_EQ(s(w->sqlpackagedetail->fieldByName(Q("productid"))->asString()), "P0005");
    ASSERT_TRUE(typecell(g, 0, "qty", Q("1")));
    EXPECT_EQ(s(gridrows(g)), "P0005:Coffee 200 g:1.0:PCS:25,000.0:25,000.0");
    store(w);
    EXPECT_EQ(components("PK02"), "P0005 1x25000=25000 " + c() + "/");
    EXPECT_EQ(cost("PK02"), "25000/25000");

    // the bar's close asks; No keeps the window
    answer = QMessageBox::No;
    messages.clear();
    clickbar(w, "fclose");
    settle();
    EXPECT_TRUE(messages.contains(getstr(Q("str_closeform")))) << s(messages.join(u'|'));
    EXPECT_TRUE(w->isVisible());
    answer = QMessageBox::Yes;
}

} // namespace
