// The disassembly and stock issue windows on a company database, driven
// through their button bars, header editors and line cells: a document
// entered and saved; a refused or failed save that stays in edit without a
// second approval or audit row; a delete the lots refuse.
#include "dataentry/frmreqauhority.h"
#include "dataentry/qvdbbuttons.h"
#include "finance/journalassert.h"
#include "inventory/frminventoryout.h"
#include "inventory/frmproductdisassemble.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbgrid.h"
#include "reporting/engine/kelvoreport.h"
#include "support/appfixture.h"
#include "support/testpaths.h"

#include <QApplication>
#include <QLineEdit>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
// For literals passed as a plain char pointer, such as field names and typed values.
QString Q(const char *t) { return QString::fromLatin1(t); }

// Both windows share a base class, so one pointer holds whichever the test opened. The helpers
// take the grid and the dataset as arguments because each window has its own module and query
// names.
class StockDocWindows : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        options->readunits();
        // The products name an account, 13.002, that is added a few lines below, so the key checks
        // are off for this insert. Turning them on again does not check rows already stored.
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,costprice,supplier,"
                   "inventoryacc,cogsacc) values ('BOX','','Gift box','PCS','PCS',1,0,0,'S9','13.001','51.001'),"
                   "('A','','Chocolate','PCS','PCS',1,0,7,'S1','13.002','51.001'),"
                   "('B','','Basket','PCS','PCS',1,0,3,'S1','13.001','51.001')");
        raw().exec("set foreign_key_checks=1");
        raw().exec("insert into account (id,name,accountgroup) values ('61.001','Own use','61'),('13.002','Stock food',"
                   "'13') on duplicate key update name=values(name)");
        // The lot of A costs 5 while its product row has a cost price of 7. The gap shows which
        // one a window uses: a disassembly line starts from 7, and an issue is booked at 5.
        raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
                   "invout,invvalue,reference,datereference,transtype,isempty) values ('PUR1','2026-01-01 08:00:00',"
                   "'HO','WH','S1','BOX','',2,0,100,'PUR1','2026010100000001',1,0),('PUR2','2026-01-01 08:00:00',"
                   "'HO','WH','S1','A','',10,0,5,'PUR2','2026010100000002',1,0)");
    }
    // Returns the window under its own type, while w keeps it as the base. The reference is good
    // until the next open() or TearDown(). On a second call the new window is built before the old
    // one is destroyed.
    template <class W> W &open()
    {
        w.reset(new W());
        w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
        w->resize(1200, 700);
        return static_cast<W &>(*w);
    }
    // The row comes from the dataset's current position, so pass the dataset shown in that grid
    // and move it to the wanted line first.
    bool cell(kit::DbGrid *grid, kit::DataSet *lines, const char *field, const QVariant &value)
    {
        for (int c = 0; c < grid->columnCountDefined(); ++c)
            if (grid->column(c).field == QLatin1String(field)) {
                const QModelIndex at = grid->gridmodel().index(lines->currentDisplayRow(), c);
                grid->setCurrentIndex(at);
                return grid->gridmodel().setData(at, value, Qt::EditRole);
            }
        ADD_FAILURE() << "no column " << field;
        return false;
    }
    std::string value(const std::string &sql) { return raw().value(sql); }
    std::string told()
    {
        QStringList m = messages;
        m.removeAll(QStringLiteral("Save changes?"));
        return s(m.join(u'|'));
    }
    // Destroys the window while the base fixture's database is still up.
    void TearDown() override
    {
        w.reset();
        MasterDbTest::TearDown();
    }
    std::unique_ptr<tdocframefo> w;
};

TEST_F(StockDocWindows, ABoxTakenApartIntoItsPiecesFromTheWindow)
{
    auto &d = open<tfrmproductdisassemblefo>();
    kit::SqlQuery *h = d.module().sqlproductdisassemble;
    kit::SqlQuery *l = d.module().sqldisassembledetail;
    d.wbuttonsdetail->donew();
    ASSERT_TRUE(h->fieldByName(Q("division"))->enterText(Q("HO")));
    EXPECT_EQ(s(h->fieldByName(Q("departement"))->asString()), "WH");
    // Entering the division has already drawn the number, so it is read here and used to find the
    // saved rows later.
    const QString id = h->fieldByName(Q("id"))->asString();
    EXPECT_FALSE(id.isEmpty());
    ASSERT_TRUE(h->fieldByName(Q("productid"))->enterText(Q("BOX")));
    EXPECT_EQ(s(d.wgroupname->text()), "Gift box");
    ASSERT_TRUE(h->fieldByName(Q("qty"))->enterText(Q("1")));
    // One box taken apart is worth the 100 its lot cost, and the lines have to add up to that.
    EXPECT_EQ(h->fieldByName(Q("cogs"))->asFloat(), 100);
    l->append();
    ASSERT_TRUE(cell(d.wgrid, l, "productid", Q("A")));
    ASSERT_TRUE(cell(d.wgrid, l, "qty", Q("12")));
    EXPECT_EQ(l->fieldByName(Q("subtotal"))->asFloat(), 84); // the cost price 7
    // Typing a sub-total works back to the unit cost: 60 over 12 pieces gives 5. Typing a unit
    // cost, as for B below, sets the sub-total the other way.
    ASSERT_TRUE(cell(d.wgrid, l, "subtotal", Q("60")));
    EXPECT_EQ(l->fieldByName(Q("cogs"))->asFloat(), 5);
    l->post();
    l->append();
    ASSERT_TRUE(cell(d.wgrid, l, "productid", Q("B")));
    ASSERT_TRUE(cell(d.wgrid, l, "qty", Q("1")));
    ASSERT_TRUE(cell(d.wgrid, l, "cogs", Q("30")));
    l->post();
    // 90 of the 100 taken out: refused, still in edit
    messages.clear();
    d.wbuttonsdetail->dosave();
    EXPECT_FALSE(d.lastsaveok());
    EXPECT_TRUE(h->editing());
    EXPECT_EQ(told(), "The sub-totals of the lines do not add up to the value taken apart.");
    // The refused save left the dataset on the line of B, so its cost can be corrected at once.
    // The lines then give 60 + 40 = 100.
    ASSERT_TRUE(cell(d.wgrid, l, "cogs", Q("40")));
    l->post();
    EXPECT_EQ(d.wsumcogs->text().remove(u',').toDouble(), 100);
    d.wbuttonsdetail->dosave();
    ASSERT_TRUE(d.lastsaveok()) << told();
    EXPECT_TRUE(d.readonly());
    // The box leaves stock at 100 and the pieces enter at 12 x 5 and 1 x 40, so the stock value
    // stays the same.
    EXPECT_EQ(value("select group_concat(concat(productid,':',invin+0,'/',invout+0,'@',invvalue+0) order by "
                    "productid separator ' ') from inventory where transid='" + s(id) + "'"),
              "A:12/0@5 B:1/0@40 BOX:0/1@100");
    EXPECT_TRUE(ztest::balancedentry(raw(), s(id)));
}

TEST_F(StockDocWindows, AStockIssueSavedAndAFailedSaveStaysInEditWithoutASecondAuditRow)
{
    setright("020019", "True");
    auto &o = open<tfrminventoryoutfo>();
    kit::SqlQuery *h = o.module().sqlinventoryout;
    kit::SqlQuery *l = o.module().sqlinventoryoutdetail;
    o.wbuttonsdetail->donew();
    ASSERT_TRUE(h->fieldByName(Q("division"))->enterText(Q("HO")));
    const QString id = h->fieldByName(Q("id"))->asString();
    ASSERT_TRUE(h->fieldByName(Q("accountid"))->enterText(Q("61.001")));
    EXPECT_EQ(s(o.waccountname->text()), "Own use");
    l->append();
    ASSERT_TRUE(cell(o.wgrid, l, "productid", Q("A")));
    ASSERT_TRUE(cell(o.wgrid, l, "qty", Q("4")));
    l->post();
    o.wbuttonsdetail->dosave();
    ASSERT_TRUE(o.lastsaveok()) << told();
    // Takes the journal row booked last for this document: 4 pieces at the lot cost of 5 put 20 on
    // the own-use account.
    EXPECT_EQ(value("select concat(accountid,':',debit+0,':',credit+0) from journaltrans where jtid='" + s(id) +
                    "' order by id desc limit 1"),
              "61.001:20:0");

    // edited: one audit row; the stock runs short meanwhile, the save fails
    o.wbuttonsdetail->doedit();
    ASSERT_TRUE(h->editing());
    EXPECT_EQ(value("select count(*) from logtransactions where fromtransaction=16"), "1");
    l->first();
    ASSERT_TRUE(cell(o.wgrid, l, "qty", Q("8")));
    l->post();
    // The lot drops to 5 while the issue now asks for 8, so 3 are missing. The 4 this issue took
    // before are not counted against it, or the shortage would be 7.
    raw().exec("update inventory set invin=5 where transid='PUR2'");
    messages.clear();
    o.wbuttonsdetail->dosave();
    EXPECT_FALSE(o.lastsaveok());
    EXPECT_TRUE(h->editing());
    EXPECT_NE(told().find("A: 3 PCS"), std::string::npos) << told();
    EXPECT_EQ(value("select count(*) from logtransactions where fromtransaction=16"), "1");
    // The failed save must leave the issue as first saved, with its 4 pieces still out.
    EXPECT_EQ(value("select sum(invout) from inventory where transid='" + s(id) + "'"), "4");
    // stock back: the same entry saves
    raw().exec("update inventory set invin=10 where transid='PUR2'");
    // Saved again without a second edit call, since the window stayed in edit with the 8 still
    // entered.
    o.wbuttonsdetail->dosave();
    ASSERT_TRUE(o.lastsaveok()) << told();
    EXPECT_EQ(value("select sum(invout) from inventory where transid='" + s(id) + "'"), "8");
    EXPECT_EQ(value("select count(*) from logtransactions where fromtransaction=16"), "1");
    EXPECT_TRUE(ztest::balancedentry(raw(), s(id)));
}

// A user whose division is preset and locked never leaves the division
// box: the save draws the division's number and keeps the departement the
// user chose; a number typed by a user who may type one is kept as typed.
TEST_F(StockDocWindows, ALockedPresetDivisionGetsItsNumberWhenTheStockIssueIsSaved)
{
    // A second departement with its own stock of A, so an issue from WH2 can be saved and told
    // apart from one that fell back to WH.
    raw().exec("insert into departement (id,name,division) values ('WH2','Back store','HO')");
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
               "invout,invvalue,reference,datereference,transtype,isempty) values ('PUR3','2026-01-01 08:00:00',"
               "'HO','WH2','S1','A','',5,0,5,'PUR3','2026010100000003',1,0)");
    setright("020010", "True"); // numbers drawn from the division
    setright("003002", "HO");
    setright("003003", "True");
    auto &o = open<tfrminventoryoutfo>();
    kit::SqlQuery *h = o.module().sqlinventoryout;
    kit::SqlQuery *l = o.module().sqlinventoryoutdetail;
    // Read before the new document is started, so a number drawn too early would show as a change.
    const std::string counter = value("select inventoryidno from division where id='HO'");
    // Enters what both documents need apart from the number, division and departement. A failed
    // assertion inside leaves this lambda but not the test.
    auto issue = [&](const char *product) {
        ASSERT_TRUE(h->fieldByName(Q("accountid"))->enterText(Q("61.001")));
        l->append();
        ASSERT_TRUE(cell(o.wgrid, l, "productid", Q(product)));
        ASSERT_TRUE(cell(o.wgrid, l, "qty", Q("1")));
        l->post();
    };
    o.wbuttonsdetail->donew();
    ASSERT_EQ(s(h->fieldByName(Q("division"))->asString()), "HO");
    EXPECT_TRUE(h->fieldByName(Q("id"))->asString().isEmpty()); // nothing drawn before the save
    EXPECT_EQ(value("select inventoryidno from division where id='HO'"), counter);
    // Entering a division also fills in its departement, so drawing the number at the save could
    // overwrite this choice. The saved row must still say HO/WH2.
    ASSERT_TRUE(h->fieldByName(Q("departement"))->enterText(Q("WH2")));
    issue("A");
    messages.clear();
    o.wbuttonsdetail->dosave();
    ASSERT_TRUE(o.lastsaveok()) << told() << s(o.module().result().detail);
    EXPECT_EQ(told(), "");
    const std::string number = s(h->fieldByName(Q("id"))->asString());
    ASSERT_FALSE(number.empty());
    EXPECT_EQ(value("select concat(division,'/',departement) from inventoryout where id='" + number + "'"), "HO/WH2");
    // Exactly one number is used up by the save. The counter is converted as a whole number, and
    // text that is not one would throw.
    EXPECT_EQ(value("select inventoryidno from division where id='HO'"), std::to_string(std::stoi(counter) + 1));

    // The same window is kept, so the changed right has to take effect with the next new document.
    setright("020010", "False");
    o.wbuttonsdetail->donew();
    ASSERT_TRUE(h->fieldByName(Q("id"))->enterText(Q("OUT-OWN")));
    issue("A");
    o.wbuttonsdetail->dosave();
    ASSERT_TRUE(o.lastsaveok()) << told();
    EXPECT_EQ(value("select count(*) from inventoryout where id='OUT-OWN'"), "1");
    // Still one above the start, not two: the typed number must not use up one of the division's.
    EXPECT_EQ(value("select inventoryidno from division where id='HO'"), std::to_string(std::stoi(counter) + 1));
}

// The printouts of both kinds read in both languages.
TEST(StockDocTemplates, TheTemplatesOfBothKindsLoadInBothLanguages)
{
    for (const char *name : {"ProductDisassemble", "InventoryUsage"})
        for (const char *lang : {"-EN.kvo", "-ID.kvo"}) {
            kelvo::TKelvo t;
            EXPECT_TRUE(t.loadreportfile(zomreltest::sourcePath("/data/transaction/") + Q(name) + Q(lang)))
                << name << lang;
        }
}

} // namespace
