// The products window on a company database: the group tree, the rights
// that shape its lists, a new product's defaults from its own group, prices
// read back by the price rule, units and the change of a default unit in
// one transaction with the product row, the stock guard, posting accounts,
// pictures, brands and the product management grid.
#include "app/helpers.h"
#include "ledger/stock/stockledger.h"
#include "dataentry/frmselectmaster.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/fieldparamlink.h"
#include "kit/db/sqlquery.h"
#include "masterdata/masterforms.h"
#include "masterdata/productmanagement.h"
#include "masterdata/products.h"
#include "masterdata/units.h"
#include "support/appfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Runs the products, units and product management windows, and the free functions for prices,
// units, accounts and synchronising, on rows written with raw() SQL. ProductsTest sets up a header
// with two groups and two products, and its subclasses add what a unit change or the management
// grid needs. A typical test opens the window, moves to a group, edits through the product query
// and compares the dataset, the stored rows and the collected messages. Rights and rows are
// written before the window that should read them is opened, and answer is set before the step
// that asks a question.
std::string s(const QString &q) { return q.toStdString(); }
QString q(const char *t) { return QString::fromUtf8(t); }

class ProductsTest : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        raw().exec("set foreign_key_checks=0");
        // The ids start with an exclamation mark so that later queries can pick the test's own
        // rows with like '!%'. !A and !B differ in every account and rule list, which lets a test
        // tell whose defaults a product took; !H is the header above both.
        raw().exec("insert into productgroup (id,name,parent,isgroup,inventoryacc,salesacc,salesdiscrules,"
                   "salesmancommrules,servicedoercommrules,salesproductrewardrules,salespointrewardrules) values "
                   "('!H','Header','',1,'','','','','','',''),"
                   "('!A','Group A','!H',0,'13.001','41.001','1;2','3','4','5','6'),"
                   "('!B','Group B','!H',0,'13.002','41.002','7','8','9','10','11')");
        // !P1 has no sales account of its own and !P2 has one, which the posting test relies on.
        // !P2 is also the one whose default unit, BOX, differs from its unit group, PCS.
        raw().exec("insert into product (id,name,productgroup,groupunit,defunit,salesacc) values "
                   "('!P1','One','!A','PCS','PCS',''),('!P2','Two','!A','PCS','BOX','41.009')");
        raw().exec("set foreign_key_checks=1");
    }
    void TearDown() override
    {
        w.reset();
        MasterDbTest::TearDown();
    }
    void open()
    {
        w.reset(static_cast<tfrmproductfo *>(makemasterform(productdef())));
        groups = w->groupquery();
        products = w->detailquery();
    }
    void gotogroup(const char *id)
    {
        ASSERT_TRUE(groups->locate(q("id"), q(id)));
        // flush() carries out the pending link at once, so the product list already belongs to the
        // new group when this returns, without running the event loop.
        w->tfieldparamlink1->flush();
        ASSERT_FALSE(w->tfieldparamlink1->pending());
    }
    QString field(const char *name) { return products->fieldByName(q(name))->asString(); }
    // Stock moved through the stock ledger, as a document's save writes it:
    // the ledger keeps the lot table the stock figures read.
    void stock(const char *transid, const char *product, const char *departement, double in, double out = 0)
    {
        tstockrow r;
        r.transid = q(transid);
        r.transdate = QDateTime(QDate(2026, 1, 5), QTime(9, 0));
        r.division = q("D");
        r.departement = q(departement);
        r.productid = q(product);
        r.invin = in;
        r.invout = out;
        r.reference = q("T1");
        r.datereference = q("2026010500000001");
        // The direction of the movement picks the type: stock("T1", "!P1", "01", 3) is a purchase,
        // while stock("OUT1", "!P1", "02", 0, 2) has nothing coming in and is an inventory out.
        // Reference and its date are the same in each call, so an outgoing row names the same
        // reference as the incoming one it draws on.
        r.transtype = in > 0 ? stockcode::purchase : stockcode::inventoryout;
        tstockledger(options->wmysql).write({r});
    }
    std::unique_ptr<tfrmproductfo> w;
    kit::SqlQuery *groups = nullptr, *products = nullptr;
};

TEST_F(ProductsTest, GroupsNeverBecomeTheirOwnAncestor)
{
    open();
    struct Case {
        // !H as its own parent is the shortest ring, and !H under !A closes one through !A, whose
        // parent is !H. !B under !A makes no ring, although !A is no header, and is the one case
        // that changes the stored tree.
        const char *group, *parent;
        bool refused;
    } cases[] = {{"!H", "!H", true}, {"!H", "!A", true}, {"!B", "!A", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.group) + " under " + c.parent);
        messages.clear();
        const std::string before = raw().value(std::string("select parent from productgroup where id='") + c.group + "'");
        ASSERT_TRUE(groups->locate(q("id"), q(c.group)));
        groups->edit();
        groups->fieldByName(q("parent"))->setAsString(q(c.parent));
        if (c.refused) {
            EXPECT_ANY_THROW(groups->post());
            EXPECT_TRUE(groups->editing()); // the grid keeps what was typed
            EXPECT_EQ(s(groups->fieldByName(q("parent"))->asString()), c.parent);
            groups->cancel();
            ASSERT_EQ(messages.size(), 1);
            EXPECT_EQ(messages.at(0), getstr(q("str_parentcycle")));
            EXPECT_EQ(raw().value(std::string("select parent from productgroup where id='") + c.group + "'"), before);
        } else {
            groups->post();
            EXPECT_EQ(raw().value(std::string("select parent from productgroup where id='") + c.group + "'"), c.parent);
        }
    }
}

TEST_F(ProductsTest, GroupRightShowsListedGroupsWithAncestorsAndOffersOnlyThemAsAProductsGroup)
{
    struct Case {
        // The window shows the listed groups plus their header !H, but a product can be moved only
        // into the listed ones. Spaces around an id are dropped, so " !A ; !B " names two groups.
        // A text that matches no group leaves both lists empty; it does not lift the restriction.
        const char *right;
        std::vector<std::string> groups, offered;
    } cases[] = {
        {"!A", {"!A", "!H"}, {"!A"}},
        {" !A ; !B ", {"!A", "!B", "!H"}, {"!A", "!B"}},
        // A quote in an id stays inside its literal.
        {"x') or ('1'='1", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.right);
        setright("008001", c.right);
        open();
        std::vector<std::string> shown, offered;
        for (groups->first(); !groups->eof(); groups->next())
            shown.push_back(s(groups->fieldByName(q("id"))->asString()));
        kit::SqlQuery *list = w->listquery(q("sqllistgroup"));
        for (list->first(); !list->eof(); list->next())
            offered.push_back(s(list->field(0)->asString()));
        EXPECT_EQ(shown, c.groups);
        EXPECT_EQ(offered, c.offered);
    }
}

TEST_F(ProductsTest, NewProductTakesItsOwnGroupsDefaultsNotAFindersRow)
{
    open();
    gotogroup("!A");
    products->append();
    EXPECT_EQ(s(field("productgroup")), "!A");
    EXPECT_EQ(s(field("inventoryacc")), "13.001");
    EXPECT_EQ(s(field("salesdiscrules")), "1;2");
    EXPECT_EQ(s(field("servicedoercommrules")), "4");
    // Group !A holds 5 and 6 in these two columns, yet the new product stays empty: reward rules
    // are not handed down, unlike the discount and commission rules.
    EXPECT_EQ(s(field("salesproductrewardrules")), "");
    EXPECT_EQ(s(field("salespointrewardrules")), "");
    EXPECT_EQ(s(field("supplier")), ""); // no shared finder's row
    EXPECT_EQ(products->fieldByName(q("isactive"))->asInteger(), 1);
    EXPECT_EQ(s(field("salesdisc")), "0");
    // Moved to group B before its first save: B's defaults are stored.
    products->fieldByName(q("id"))->setAsString(q("!N1"));
    // The defaults of !A are already in the row, so the change of group has to replace them before
    // the insert. In the check below, the empty place between 9 and the user is the reward rule
    // stored as an empty text; concat_ws would leave a NULL out together with its slash.
    products->fieldByName(q("productgroup"))->setAsString(q("!B"));
    products->post();
    EXPECT_EQ(raw().value("select concat_ws('/',productgroup,inventoryacc,salesacc,salesdiscrules,salesmancommrules,"
                          "servicedoercommrules,salesproductrewardrules,usercreate) from product where id='!N1'"),
              std::string("!B/13.002/41.002/7/8/9//") + ztest::templateUser());
    // A header group's products are not editable.
    gotogroup("!H");
    EXPECT_TRUE(w->headergroupcurrent());
    EXPECT_ANY_THROW(products->append());
}

TEST_F(ProductsTest, WithoutThePurchaseRightStoredPurchaseFiguresStay)
{
    raw().exec("update product set costprice=500,purchasedisc=10,purchasetax=5,netpurchase=495 where id='!P1'");
    setright("020002", "False");
    open();
    gotogroup("!A");
    EXPECT_TRUE(w->wgrid->isColumnHidden(7));
    ASSERT_TRUE(products->locate(q("id"), q("!P1")));
    // Without the right the dataset shows 0 in place of the stored 500. The post of the changed
    // name must therefore leave the purchase columns alone, or these zeros would overwrite 500,
    // 10, 5 and 495. Only a product created in this state really stores zeros.
    EXPECT_EQ(products->fieldByName(q("costprice"))->asFloat(), 0);
    products->edit();
    products->fieldByName(q("name"))->setAsString(q("Renamed"));
    products->post();
    EXPECT_EQ(raw().value("select concat_ws('/',name,costprice,purchasedisc,purchasetax,netpurchase) from product "
                          "where id='!P1'"),
              "Renamed/500/10/5/495");
    products->append();
    products->fieldByName(q("id"))->setAsString(q("!N2"));
    products->post();
    EXPECT_EQ(raw().value("select concat_ws('/',costprice,netpurchase) from product where id='!N2'"), "0/0");
}

TEST_F(ProductsTest, PriceLevelsAndBreaksAreReadBackByThePriceRule)
{
    open();
    gotogroup("!A");
    products->append();
    products->fieldByName(q("id"))->setAsString(q("!N3"));
    const std::pair<const char *, double> values[] = {
        {"salesprice1", 100}, {"salesprice2", 90},     {"salesprice3", 0},      {"salesprice4", 80},
        {"salesdiscqty1", 10}, {"salesdiscprice1", 95}, {"salesdiscqty2", 50}, {"salesdiscprice2", 85}};
    for (const auto &[name, value] : values)
        products->fieldByName(q(name))->setValue(value);
    products->post();
    QVariantMap row;
    const std::vector<std::string> cols = raw().column(
        "select concat_ws(',',salesprice1,salesprice2,salesprice3,salesprice4,salesprice5,salesprice6,salesprice7,"
        "salesdiscqty1,salesdiscprice1,salesdiscqty2,salesdiscprice2,salesdiscqty3,salesdiscprice3) from product "
        "where id='!N3'");
    // One joined text comes back for the row and is split into 13 values, matched to names[] by
    // position. The select list and names[] must keep the same order, and a NULL would shift the
    // values after it, since concat_ws skips it.
    ASSERT_EQ(cols.size(), 1u);
    const QStringList v = QString::fromStdString(cols.at(0)).split(QLatin1Char(','));
    const char *names[] = {"salesprice1",   "salesprice2",     "salesprice3",   "salesprice4",     "salesprice5",
                           "salesprice6",   "salesprice7",     "salesdiscqty1", "salesdiscprice1", "salesdiscqty2",
                           "salesdiscprice2", "salesdiscqty3", "salesdiscprice3"};
    for (int i = 0; i < 13; ++i)
        row[q(names[i])] = v.at(i).toDouble();
    struct Case {
        // Level 1 costs 100, falls to 95 from a quantity of 10 and to 85 from 50, so 60 pieces
        // cost 85 each. Level 3 was left at 0 and takes the 90 of level 2; level 7 finds 6 and 5
        // empty as well and ends at the 80 of level 4.
        int level;
        double qty, price;
    } cases[] = {{1, 1, 100}, {1, 10, 95}, {1, 60, 85}, {2, 1, 90}, {3, 1, 90}, {4, 100, 80}, {7, 1, 80}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " x " + std::to_string(c.qty));
        EXPECT_DOUBLE_EQ(getsalesprice(row, c.level, c.qty), c.price);
    }
}

TEST_F(ProductsTest, NetPurchaseAndTheBelowNetWarning)
{
    struct Net {
        // Discount and tax are amounts, not percentages: 100 - 10 + 5 = 95. If either is missing,
        // as a null or as an empty text, neither is applied and the net price is the cost of 100.
        // Without a cost there is no net price at all.
        QVariant cost, disc, tax, net;
    } nets[] = {{100, 10, 5, 95.0}, {100, QVariant(), 5, 100.0}, {100, 10, QString(), 100.0}, {QVariant(), 1, 1, {}}};
    for (const Net &n : nets)
        EXPECT_EQ(netpurchaseprice(n.cost, n.disc, n.tax), n.net);
    raw().exec("update product set netpurchase=100 where id='!P1'");
    open();
    gotogroup("!A");
    ASSERT_TRUE(products->locate(q("id"), q("!P1")));
    // The warning follows a typed price once the entry is through; a level
    // entered again as it stood (a grid cell left unchanged) is not warned.
    for (const auto &[price, warned] : {std::pair{90.0, true}, std::pair{90.0, false}, std::pair{100.0, false}}) {
        messages.clear();
        ASSERT_TRUE(products->fieldByName(q("salesprice5"))->enterValue(price));
        // The warning comes through the event loop after the entry has been accepted, so events
        // have to run before the messages are counted. With a net price of 100, the first 90
        // warns, the second 90 changes nothing and stays quiet, and 100 is not below the net.
        QCoreApplication::processEvents();
        EXPECT_EQ(messages.size(), warned ? 1 : 0) << price;
        if (warned)
            EXPECT_EQ(messages.value(0), getstr(q("str_belownetpurchase")));
        EXPECT_EQ(products->fieldByName(q("salesprice5"))->asFloat(), price); // kept as entered
    }
    messages.clear();
    ASSERT_TRUE(products->fieldByName(q("salesprice6"))->enterValue(0.0)); // untouched levels hold 0 already
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.isEmpty());
    products->fieldByName(q("costprice"))->enterValue(120);
    EXPECT_EQ(products->fieldByName(q("netpurchase"))->asFloat(), 120);
    products->cancel();
}

TEST_F(ProductsTest, ThePriceBelowNetIsSavedAfterTheWarning)
{
    raw().exec("update product set netpurchase=100,salesprice2=0 where id='!P1'");
    open();
    gotogroup("!A");
    ASSERT_TRUE(products->locate(q("id"), q("!P1")));
    messages.clear();
    ASSERT_TRUE(products->fieldByName(q("salesprice1"))->enterValue(80.0));
    // The post follows the entry with no events handled in between, so the warning is still
    // waiting when the row is saved. It must neither stop the save nor get lost.
    products->post(); // the save of the same entry goes on
    QCoreApplication::processEvents();
    EXPECT_EQ(messages, QStringList{getstr(q("str_belownetpurchase"))});
    EXPECT_EQ(raw().value("select concat_ws('/',salesprice1,salesprice2) from product where id='!P1'"), "80/0");
}

TEST_F(ProductsTest, UnitGroupAndDefaultUnitMustFormAChain)
{
    // An entry gives a code, a quantity and the unit that quantity counts in, so a BOX is 12 PCS,
    // while PCS and KG stand on their own. A unit group has to be such a base unit, which rules
    // out BOX, and the default unit must lead to it. With no unit group KG passes, but BOX does
    // not.
    UnitList units{{q("PCS"), 1, QString(), {}}, {q("BOX"), 12, q("PCS"), {}}, {q("KG"), 1, QString(), {}},
                   {q("LOOPA"), 1, q("LOOPB"), {}}, {q("LOOPB"), 1, q("LOOPA"), {}}};
    struct Case {
        const char *group, *unit, *fault;
    } cases[] = {{"PCS", "BOX", ""},           {"PCS", "PCS", ""},
                 {"", "", ""},                 {"", "KG", ""},
                 {"", "BOX", "str_unitnotinfamily"}, {"KG", "BOX", "str_unitnotinfamily"},
                 {"BOX", "BOX", "str_unitnotbase"},  {"PCS", "XX", "str_unitnotlisted"},
                 {"LOOPA", "LOOPB", "str_unitcycle"}};
    for (const Case &c : cases)
        EXPECT_EQ(s(productunitsfault(units, q(c.group), q(c.unit))), c.fault) << c.group << "/" << c.unit;

    // A product posted with units that do not fit: a message, nothing saved.
    open();
    gotogroup("!A");
    products->append();
    products->fieldByName(q("id"))->setAsString(q("!N4"));
    products->fieldByName(q("groupunit"))->setAsString(q("KG"));
    products->fieldByName(q("defunit"))->setAsString(q("BOX"));
    EXPECT_ANY_THROW(products->post());
    EXPECT_EQ(messages.value(0), getstr(q("str_unitnotinfamily")));
    EXPECT_EQ(raw().value("select count(*) from product where id='!N4'"), "0");
    EXPECT_EQ(s(field("defunit")), "BOX");
    // Two units of one family: the helpers convert through them.
    products->fieldByName(q("groupunit"))->setAsString(q("PCS"));
    // Correcting the unit group alone is enough, because the refused row is still in edit state
    // with BOX as its default unit. The ratio of 12 then turns 2 BOX into 24 pieces.
    products->post();
    const UnitList &shared = options->units();
    EXPECT_DOUBLE_EQ(unitRatio(shared, q("BOX"), q("PCS")), 12);
    EXPECT_EQ(s(qtytounittext(shared, q("PCS"), q("BOX"), 2)), "24 Pieces");
}

TEST_F(ProductsTest, UnitsWindowRefusesAChainThatRunsBackIntoItself)
{
    std::unique_ptr<tmasterframefo> units(makemasterform(unitsdef()));
    kit::SqlQuery *list = units->detailquery();
    ASSERT_TRUE(list->locate(q("unit"), q("PCS")));
    list->edit();
    list->fieldByName(q("qtyfrom"))->setAsString(q("BOX")); // BOX counts in PCS
    EXPECT_ANY_THROW(list->post());
    EXPECT_EQ(messages.value(0), getstr(q("str_unitcycle")));
    EXPECT_EQ(raw().value("select qtyfrom from units where unit='PCS'"), "");
    list->cancel();
}

class UnitChange : public ProductsTest {
protected:
    void SetUp() override
    {
        ProductsTest::SetUp();
        raw().exec("insert into units (unit,quantity,qtyfrom) values ('CRT',12,'PCS')");
        // CRT was written behind the program's back with raw(), so the shared unit list has to be
        // read again before a window can accept it.
        options->readunits();
        // Only the first line is in !P2's default unit. The PCS line of !P2 and the BOX line of
        // !P1 are there to show that a change touches neither another unit nor another product.
        raw().exec("insert into salesdetail (salesid,productid,unit,salesqty) values ('S1','!P2','BOX',2),"
                   "('S1','!P2','PCS',5),('S1','!P1','BOX',3)");
        raw().exec("insert into rentproduct (id,productid,productmainunit,productremainingunit) values "
                   "('R1','!P2','BOX','BOX')");
        raw().exec("insert into inventory (transid,productid,division,departement,invin,invvalue) values "
                   "('T1','!P2','D','01',4,120)");
    }
    // Edits !P2's default unit and saves.
    void change(const char *unit)
    {
        // Leaves the row in edit state with the new unit typed in. The post is up to the test,
        // which may set further fields first or expect the save to be refused.
        open();
        gotogroup("!A");
        ASSERT_TRUE(products->locate(q("id"), q("!P2")));
        products->edit();
        products->fieldByName(q("defunit"))->setAsString(q(unit));
    }
    std::string docs()
    {
        // Joins the sales lines, the rental units and the stock row with bars, so one comparison
        // covers them all. Before any change it reads !P2:BOX:2,!P2:PCS:5,!P1:BOX:3|BOX/BOX|4@120,
        // where 4@120 is the quantity in and its value per unit.
        return raw().value("select group_concat(concat(productid,':',unit,':',salesqty) order by transid) from salesdetail "
                           "where salesid='S1'") +
               "|" + raw().value("select concat(productmainunit,'/',productremainingunit) from rentproduct") + "|" +
               raw().value("select concat(invin,'@',invvalue) from inventory where transid='T1'");
    }
};

TEST_F(UnitChange, SameSizeTakesTheNewCodeInDocumentsInOneCommitWithTheProduct)
{
    // CRT and BOX both hold 12 PCS, so no figure has to change: 2 sold and 4@120 in stock stay,
    // and only the code BOX becomes CRT in the rows of !P2.
    change("CRT");
    products->post();
    EXPECT_EQ(raw().value("select defunit from product where id='!P2'"), "CRT");
    EXPECT_EQ(docs(), "!P2:CRT:2,!P2:PCS:5,!P1:BOX:3|CRT/CRT|4@120");
    EXPECT_EQ(raw().value("select count(*) from logtransactions where summary like 'CHANGE UNIT => ID:!P2;%'"), "1");
    EXPECT_TRUE(w->rememberedunit().isEmpty());
}

TEST_F(UnitChange, AnotherSizeConvertsTheStockLedgerAndKeepsDocumentRows)
{
    // The quantity is multiplied by 12 and the unit value divided by 12, so the stock keeps its
    // worth: 4 times 120 and 48 times 10 are both 480.
    change("PCS");
    products->post();
    EXPECT_EQ(raw().value("select defunit from product where id='!P2'"), "PCS");
    // 4 boxes of 120 are 48 pieces of 10; the lines keep what was entered.
    EXPECT_EQ(docs(), "!P2:BOX:2,!P2:PCS:5,!P1:BOX:3|BOX/BOX|48@10");
}

TEST_F(UnitChange, AnswerNoOrUnconvertibleUnitsSaveNothingAndKeepTheTypedRow)
{
    const std::string before = docs();
    answer = QMessageBox::No;
    change("CRT");
    EXPECT_ANY_THROW(products->post());
    EXPECT_TRUE(products->editing());
    EXPECT_EQ(s(field("defunit")), "CRT");
    // The next save asks again.
    messages.clear();
    EXPECT_ANY_THROW(products->post());
    EXPECT_EQ(messages.size(), 2);
    products->cancel();
    EXPECT_EQ(raw().value("select defunit from product where id='!P2'"), "BOX");
    EXPECT_EQ(docs(), before);

    // Units of two families cannot be converted while the product has stock.
    answer = QMessageBox::Yes;
    raw().exec("update product set groupunit='' where id='!P2'");
    // The unit group is emptied in the table first, and change() opens a new window that reads it
    // so. With KG entered in both fields the pair is valid in itself, which means the refusal can
    // come only from the existing stock in BOX, for which there is no ratio to KG.
    change("KG");
    products->fieldByName(q("groupunit"))->setAsString(q("KG"));
    messages.clear();
    EXPECT_ANY_THROW(products->post());
    EXPECT_EQ(messages.last(), getstr(q("str_unitnotconvertible")));
    products->cancel();
    EXPECT_EQ(raw().value("select defunit from product where id='!P2'"), "BOX");
    EXPECT_EQ(docs(), before);
}

TEST_F(UnitChange, AFailedProductRowUndoesTheDocumentsAndKeepsTheTypedRow)
{
    const std::string before = docs();
    change("CRT");
    // The duplicate id makes the product row itself fail, after a unit change that would be valid
    // on its own. Documents, audit row and product have to be undone together; documents already
    // in CRT beside a product still in BOX would no longer match.
    products->fieldByName(q("id"))->setAsString(q("!P1")); // taken: the row cannot be written
    EXPECT_ANY_THROW(products->post());
    EXPECT_EQ(docs(), before);
    EXPECT_EQ(raw().value("select count(*) from logtransactions where summary like 'CHANGE UNIT%'"), "0");
    EXPECT_EQ(raw().value("select defunit from product where id='!P2'"), "BOX");
    EXPECT_TRUE(products->editing());
    EXPECT_EQ(s(field("defunit")), "CRT");
    EXPECT_EQ(s(field("id")), "!P1");
    // Put right, the same edit saves with its documents.
    products->fieldByName(q("id"))->setAsString(q("!P2"));
    // The unit change must still be known after the failed attempt: putting the id back is all
    // that is done before this post, and the documents are expected to follow it.
    products->post();
    EXPECT_EQ(docs(), "!P2:CRT:2,!P2:PCS:5,!P1:BOX:3|CRT/CRT|4@120");
}

TEST_F(ProductsTest, StockGuardAsksTheLedgerWhetherTheBalanceIsShownOrNot)
{
    stock("T1", "!P1", "01", 3);
    // a location drawn to nothing holds no stock
    stock("T1", "!P1", "02", 2);
    stock("OUT1", "!P1", "02", 0, 2);
    // Location 01 holds 3, and 02 received 2 and gave 2 away. The loop runs with the balance page
    // hidden and shown, because the guard has to find the stock even when the page has not loaded
    // it. While shown, the page lists only location 01.
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        open();
        w->wcheckstock->setChecked(shown);
        gotogroup("!A");
        ASSERT_TRUE(products->locate(q("id"), q("!P1")));
        // Deactivating asks; No keeps it active.
        messages.clear();
        answer = QMessageBox::No;
        EXPECT_FALSE(products->fieldByName(q("isactive"))->enterValue(0));
        EXPECT_EQ(messages.value(0), getstr(q("str_inactivenotempty")));
        products->cancel();
        EXPECT_EQ(raw().value("select isactive from product where id='!P1'"), "1");
        // The balance page lists the stock per location while it is shown.
        if (shown) {
            ASSERT_TRUE(w->sqlInventory->active());
            EXPECT_EQ(w->sqlInventory->recordCount(), 1);
            EXPECT_EQ(w->sqlInventory->fieldByName(q("inventorybalance"))->asFloat(), 3);
        }
        // Deleting is refused with its message.
        messages.clear();
        answer = QMessageBox::Yes;
        w->wbuttonsdetail->dodelete();
        EXPECT_EQ(messages.last(), getstr(q("str_deletenotempty")));
        EXPECT_EQ(raw().value("select count(*) from product where id='!P1'"), "1");
    }
    // Its stock gone out: no question any more, and no location listed.
    stock("OUT2", "!P1", "01", 0, 3);
    // The window from the last pass is still open with its balance page shown. Going to !P2 and
    // back makes the page read !P1 again, since the last stock movement was written past the
    // window.
    ASSERT_TRUE(products->locate(q("id"), q("!P2")));
    ASSERT_TRUE(products->locate(q("id"), q("!P1")));
    EXPECT_EQ(w->sqlInventory->recordCount(), 0);
    messages.clear();
    EXPECT_TRUE(products->fieldByName(q("isactive"))->enterValue(0));
    EXPECT_TRUE(messages.isEmpty());
    products->cancel();
    // Without stock: no question, and the delete goes through.
    ASSERT_TRUE(products->locate(q("id"), q("!P2")));
    messages.clear();
    EXPECT_TRUE(products->fieldByName(q("isactive"))->enterValue(0));
    products->post();
    EXPECT_TRUE(messages.isEmpty());
    w->wbuttonsdetail->dodelete();
    EXPECT_EQ(raw().value("select count(*) from product where id='!P2'"), "0");
    EXPECT_EQ(raw().value("select concat(userid,'/',fromtransaction) from logtransactions where "
                          "summary='DELETE PRODUCT => ID:!P2'"),
              std::string(ztest::templateUser()) + "/30");
}

// The stock balance page shows its titles, also once its list has opened
// (and again for the next product); the purchase discount, tax and net price
// of the general page are shown but never typed into, the cost price is.
TEST_F(ProductsTest, TheBalancePageKeepsItsTitlesAndThePurchaseFiguresAreShownOnly)
{
    stock("T1", "!P1", "01", 3);
    open();
    gotogroup("!A");
    ASSERT_TRUE(products->locate(q("id"), q("!P1")));
    w->wcheckstock->setChecked(true);
    ASSERT_TRUE(w->sqlInventory->active());
    ASSERT_TRUE(products->locate(q("id"), q("!P2")));
    ASSERT_TRUE(products->locate(q("id"), q("!P1")));
    const char *titles[] = {"str_division", "str_divisionname", "str_departement", "str_departmentname",
                            "str_balance", "str_unit"};
    QAbstractItemModel *m = w->tdbstringgrid1->model();
    ASSERT_EQ(m->columnCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(s(m->headerData(i, Qt::Horizontal).toString()), s(getstr(q(titles[i])))) << i;

    QAbstractItemModel *g = w->wgrid->model();
    // A row is needed for the flags below: an invalid index has no editable flag, so without one
    // the fields expected to be read-only would pass without being tested.
    ASSERT_GT(g->rowCount(), 0);
    const struct {
        const char *field;
        bool typed;
    } cases[] = {{"costprice", true}, {"purchasedisc", false}, {"purchasetax", false}, {"netpurchase", false},
                 {"salesprice1", true}};
    for (const auto &c : cases) {
        const int col = w->wgrid->gridmodel().columnOf(q(c.field));
        ASSERT_GE(col, 0) << c.field;
        EXPECT_EQ(bool(g->flags(g->index(0, col)) & Qt::ItemIsEditable), c.typed) << c.field;
    }
}

TEST_F(ProductsTest, ARecordUsedElsewhereIsNotDeleted)
{
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into salesmanrecorddetail (periodid,salesmanid,productid) values (1,'!S','!P2')");
    raw().exec("set foreign_key_checks=1");
    open();
    gotogroup("!A");
    ASSERT_TRUE(products->locate(q("id"), q("!P2")));
    // !P2 has no stock in this test, so the stock guard has no reason to step in and the refusal
    // has to come from the row in salesmanrecorddetail that names the product.
    EXPECT_ANY_THROW(products->remove());
    EXPECT_EQ(raw().value("select count(*) from product where id='!P2'"), "1");
}

TEST_F(ProductsTest, APostingFindsTheProductsOwnAccountElseItsGroups)
{
    struct Case {
        // !P1 has an empty sales account and falls back to 41.001 of its group, while !P2 keeps
        // its own 41.009. An unknown product gives an empty text, but a column that holds no
        // account, such as name, raises an exception.
        const char *product, *column, *account;
    } cases[] = {{"!P1", "salesacc", "41.001"}, {"!P2", "salesacc", "41.009"}, {"!P1", "inventoryacc", "13.001"},
                 {"!NONE", "salesacc", ""}};
    for (const Case &c : cases)
        EXPECT_EQ(s(productaccount(options->wmysql, q(c.product), q(c.column))), c.account) << c.product;
    EXPECT_ANY_THROW(productaccount(options->wmysql, q("!P1"), q("name")));
    // The group's account is a real account of the chart.
    EXPECT_EQ(raw().value("select count(*) from account where id='41.001'"), "1");
}

TEST_F(ProductsTest, OnlyPicturesAreLoadedIntoTheProduct)
{
    open();
    gotogroup("!A");
    ASSERT_TRUE(products->locate(q("id"), q("!P1")));
    const QString text = appdir.path() + q("/notes.png");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a picture");
    f.close();
    // The file is called .png but holds plain text, so it is the content that decides. The refusal
    // must come before the row is put into edit state. The real picture further down does start
    // the edit, which is why post() can follow without an edit() call.
    w->doloadimage(text);
    EXPECT_FALSE(products->editing());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.at(0).contains(q("notes.png")));
    const QString png = appdir.path() + q("/p.png");
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(png));
    w->doloadimage(png);
    products->post();
    EXPECT_NE(raw().value("select length(image) from product where id='!P1'"), "0");
}

class ProductManagementTest : public ProductsTest {
protected:
    void SetUp() override
    {
        ProductsTest::SetUp();
        // The table is emptied so that row counts cover only what a test adds itself. !P4 is
        // inactive and must not turn up in any synchronised list, and !P2 keeps a price of 0.
        raw().exec("delete from productmanagement");
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into product (id,name,productgroup,isactive,salesprice1) values "
                   "('!P3','Three','!B',1,30),('!P4','Off','!B',0,40)");
        raw().exec("update product set salesprice1=10 where id='!P1'");
        raw().exec("set foreign_key_checks=1");
    }
    std::string rows()
    {
        return raw().value("select group_concat(concat(divisionid,'/',departementid,'/',productid,'=',salesprice1) "
                           "order by divisionid,departementid,productid) from productmanagement where productid like '!%'");
    }
    tsyncresult sync(const char *division, const char *dept, const char *group, const char *selection)
    {
        return synchroniseproducts(options->wmysql, q(division), q(dept), q(group), q(selection), q("u"));
    }
};

TEST_F(ProductManagementTest, SynchronisingAddsEachActiveProductOnceAndKeepsEditedPrices)
{
    EXPECT_EQ(sync("D1", "01", "", "!P1;!P3;!P4").added, 2);
    EXPECT_EQ(rows(), "D1/01/!P1=10,D1/01/!P3=30");
    EXPECT_EQ(raw().value("select concat(id,'/',usercreate) from productmanagement where productid='!P1'"), "D1        01        !P1/u");
    raw().exec("update productmanagement set salesprice1=99 where productid='!P1'");
    EXPECT_EQ(sync("D1", "01", "", "!P1;!P3;!P4").added, 0);
    EXPECT_EQ(rows(), "D1/01/!P1=99,D1/01/!P3=30");

    struct Case {
        // A plain selection lists product ids; one starting with group=, in either case, lists
        // groups. Given both a group and a selection, a product has to satisfy both, so !A with
        // !P1;!P3 adds only !P1. A group with an empty selection adds its active products. The
        // last text is taken as ids that match nothing.
        const char *group, *selection, *added;
    } cases[] = {{"", "group=!B", "!P3"}, {"", "GROUP=!A;!B", "!P1,!P2,!P3"}, {"!A", "!P1;!P3", "!P1"},
                 {"!B", "", "!P3"}, {"", "x');delete from product;--", ""}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selection);
        // A new location number per case keeps the cases apart: a product added by an earlier case
        // would otherwise count as present and not be added again.
        const QString dept = QString::number(++n);
        sync("D2", dept.toLatin1().constData(), c.group, c.selection);
        EXPECT_EQ(raw().value("select coalesce(group_concat(productid order by productid),'') from productmanagement "
                              "where divisionid='D2' and departementid='" + dept.toStdString() + "'"),
                  c.added);
    }
    EXPECT_EQ(raw().value("select count(*) from product where id like '!%'"), "4");
}

// A selection whose ids would end a quote early in either SQL mode adds
// only the products it names, with and without NO_BACKSLASH_ESCAPES.
TEST_F(ProductManagementTest, HostileSelectionsAddOnlyWhatTheyNameInBothQuoteModes)
{
    int n = 0;
    for (const char *mode : {"", "NO_BACKSLASH_ESCAPES"}) {
        SCOPED_TRACE(mode);
        // The mode belongs to the session, and synchroniseproducts() runs on the same connection,
        // so it applies to the statements under test. It is set back to the default after the
        // loop. The counter n runs on through both modes, so no location is used twice.
        options->wmysql.executeDirect(q("set session sql_mode='%1'").arg(QLatin1String(mode)));
        struct Case {
            const char *group, *selection, *added;
        } cases[] = {{"", "\\;:pdivision) or (1=1", ""},
                     {"", "!P3;\\;:pdepartement", "!P3"},
                     {"!A", "\\';:pgroup", ""},
                     {"", "GROUP=\\;:pdivision) or (1=1", ""},
                     {"", "GROUP=!B;\\", "!P3"}};
        for (const Case &c : cases) {
            SCOPED_TRACE(c.selection);
            const QString dept = QStringLiteral("H%1").arg(++n);
            sync("D3", dept.toLatin1().constData(), c.group, c.selection);
            EXPECT_EQ(raw().value("select coalesce(group_concat(productid order by productid),'') from "
                                  "productmanagement where divisionid='D3' and departementid='" +
                                  dept.toStdString() + "'"),
                      c.added);
        }
    }
    options->wmysql.executeDirect(q("set session sql_mode=default"));
    EXPECT_EQ(raw().value("select count(*) from productmanagement where divisionid<>'D3'"), "0");
}

TEST_F(ProductManagementTest, TwoLocationsWithTheSameJoinedTextNeverShareARow)
{
    // Division and location are each padded to ten characters before the product id is added. The
    // padding keeps their borders apart, so D1 with 01 and D10 with 1 give different keys.
    EXPECT_EQ(productmanagementid(q("D1"), q("01"), q("P9")), q("D1        01        P9"));
    EXPECT_NE(productmanagementid(q("D1"), q("01"), q("!P1")), productmanagementid(q("D10"), q("1"), q("!P1")));
    sync("D1", "01", "", "!P1");
    // "D10" + "1" + "!P1" joined plainly reads as "D101!P1" too: both rows are kept.
    tsyncresult r = sync("D10", "1", "", "!P1;!P3");
    EXPECT_EQ(r.added, 2);
    EXPECT_TRUE(r.collisions.isEmpty());
    EXPECT_EQ(rows(), "D1/01/!P1=10,D10/1/!P1=10,D10/1/!P3=30");
    EXPECT_EQ(raw().value("select count(distinct id) from productmanagement where productid like '!P%'"), "3");

    // A row an older program stored under the plainly joined id still
    // refuses the new row that would take the same id: named, not dropped.
    raw().exec("insert into productmanagement (id,divisionid,departementid,productid) values "
               "(concat(rpad('D2',10,' '),rpad('1',10,' '),'!P1'),'X','Y','!P1')");
    // The stored row belongs to location X/Y, so !P1 does not count as present in D2/1. Its key,
    // however, is the one the new row would need. The product is then reported in collisions, and
    // added stays 0.
    r = sync("D2", "1", "", "!P1");
    EXPECT_EQ(r.added, 0);
    EXPECT_EQ(r.collisions, QStringList{q("!P1")});
    raw().exec("delete from productmanagement where divisionid='X'");

    // An edit in the grid reaches its own row only.
    std::unique_ptr<tmasterframefo> win(makemasterform(productmanagementdef()));
    auto *pm = static_cast<tfrmproductmanagementfo *>(win.get());
    kit::SqlQuery *grid = pm->detailquery();
    ASSERT_TRUE(grid->locate(q("productid"), q("!P3")));
    grid->edit();
    grid->fieldByName(q("salesprice1"))->setValue(31);
    EXPECT_FALSE(grid->fieldByName(q("productid"))->enterValue(q("!P1"))); // shown, not typed
    grid->post();
    EXPECT_EQ(rows(), "D1/01/!P1=10,D10/1/!P1=10,D10/1/!P3=31");
    EXPECT_EQ(raw().value("select useredit from productmanagement where productid='!P3'"), ztest::templateUser());
}

TEST_F(ProductManagementTest, FiltersAndSynchroniseInTheWindow)
{
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into division (id,description,isgroup) values ('!D','Test division',0)");
    raw().exec("insert into departement (id,name,division,isactive) values ('!E','Store','!D',1)");
    raw().exec("set foreign_key_checks=1");
    std::unique_ptr<tmasterframefo> win(makemasterform(productmanagementdef()));
    auto *pm = static_cast<tfrmproductmanagementfo *>(win.get());
    // "all" is the first entry of each list, an empty value.
    EXPECT_EQ(pm->wdivision->itemData(0).toString(), QString());
    EXPECT_EQ(pm->wdivision->itemText(0), getstr(q("str_all")));
    // The entry for "all" is put in by the program and is not part of the query, so its translated
    // text never enters the SQL.
    EXPECT_EQ(pm->sqldivision->sql().contains(getstr(q("str_all"))), false);
    // Without a location nothing is written.
    pm->wdivision->setCurrentIndex(0);
    messages.clear();
    EXPECT_FALSE(pm->btnsynchron_onexecute());
    EXPECT_EQ(messages.value(0), getstr(q("str_division")) + q(" ") + getstr(q("str_notblank")));
    pm->wdivision->setCurrentIndex(pm->wdivision->findData(q("!D")));
    // Choosing the division fills the location list, with "all" at 0 and the only location of !D
    // at 1. The division therefore has to be chosen first, here as in the window.
    EXPECT_EQ(pm->wdepartement->findData(q("!E")), 1);
    messages.clear();
    EXPECT_FALSE(pm->btnsynchron_onexecute());
    EXPECT_EQ(messages.value(0), getstr(q("str_departement")) + q(" ") + getstr(q("str_notblank")));
    pm->wdepartement->setCurrentIndex(1);
    pm->wproductgroup->setCurrentIndex(pm->wproductgroup->findData(q("!A")));
    EXPECT_TRUE(pm->btnsynchron_onexecute());
    EXPECT_EQ(rows(), "!D/!E/!P1=10,!D/!E/!P2=0");
    // The grid shows the filtered rows.
    EXPECT_EQ(pm->detailquery()->recordCount(), 2);
    pm->wproductgroup->setCurrentIndex(pm->wproductgroup->findData(q("!B")));
    pm->btnrefresh_onexecute();
    EXPECT_EQ(pm->detailquery()->recordCount(), 0);
    pm->wdivision->setCurrentIndex(0);
    pm->wproductgroup->setCurrentIndex(0);
    pm->btnrefresh_onexecute();
    EXPECT_EQ(pm->detailquery()->recordCount(), std::stoi(raw().value("select count(*) from productmanagement")));
}

TEST_F(ProductManagementTest, ReturnInAnEmptyProductBoxOpensTheMultiSelectDialog)
{
    std::unique_ptr<tmasterframefo> win(makemasterform(productmanagementdef()));
    auto *pm = static_cast<tfrmproductmanagementfo *>(win.get());
    win->show();
    struct Case {
        const char *before, *picked, *after;
        bool ok;
    } cases[] = {{"", "!P1;!P3", "!P1;!P3", true}, {"", "!P2", "", false}, {"GROUP=!A", "", "GROUP=!A", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.before);
        pm->wproduct->setText(q(c.before));
        bool shown = false;
        // Queued before the dialog opens, since the key press or the call below returns only after
        // it has closed. shown proves that a dialog came up at all; in the cancelled case the
        // empty box alone would look the same without one.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<tfrmselectmasterfo *>(QApplication::activeModalWidget());
            if (!d)
                return;
            shown = true;
            EXPECT_EQ(d->wselected->text(), q(c.before));
            if (*c.picked)
                d->wselected->setText(q(c.picked));
            (c.ok ? d->btnok : d->btncancel)->click();
        });
        if (*c.before)
            pm->wproduct_onexecute(); // the "..." button; Return only opens it on an empty box
        else
            QTest::keyClick(pm->wproduct, Qt::Key_Return);
        EXPECT_TRUE(shown);
        EXPECT_EQ(pm->wproduct->text(), q(c.after));
    }
    win.reset();
    destroyselectmasters();
}

TEST_F(ProductManagementTest, WithoutTheEditRightTheGridOnlyShows)
{
    // A row has to exist before the window opens, so that edit() fails for the missing right and
    // not because there is nothing to edit.
    sync("D1", "01", "", "!P1");
    setright("008007", "False");
    std::unique_ptr<tmasterframefo> win(makemasterform(productmanagementdef()));
    EXPECT_FALSE(win->editallowed());
    EXPECT_ANY_THROW(win->detailquery()->edit());
    EXPECT_ANY_THROW(win->detailquery()->append());
}

} // namespace
