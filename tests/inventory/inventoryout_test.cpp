// The stock issue document on a company database: what a line may take,
// the save's lots, costs and journal, and its refusals.
#include "finance/journalassert.h"
#include "inventory/engine/inventoryout.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "tests/inventory/stockdocfixture.h"
#include "tests/support/failtriggers.h"

#include <QDateTime>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

// Fixture for the issue document. The tests enter through begin() and line(), save, and read the
// result back with SQL. The helpers contain expectations of their own, so a failure during entry
// is reported where it happens.
class InventoryOutDb : public ztest::StockDocDb {
protected:
    void SetUp() override
    {
        StockDocDb::SetUp();
        // Added after the base has set up its own rights. Tests that need a further right set it
        // before they open the module.
        rights[Q("020010")] = true;
    }
    // Leaves a new document in division HO with its number drawn, because choosing the division
    // draws it. The account is written to the field without a check, which lets a test pass an
    // empty or unknown one and see the save refuse it.
    tinventoryoutmodule &begin(const char *account = "61.001")
    {
        auto &m = open<tinventoryoutmodule>(inventoryoutmode);
        m.openlists();
        m.newdocument();
        EXPECT_EQ(m.choosedivision(Q("HO")), tdocentry::ok) << s(m.message());
        m.sqlinventoryout->fieldByName(Q("accountid"))->setAsString(Q(account));
        return m;
    }
    // A line; returns the quantity the line kept.
    double line(tinventoryoutmodule &m, const char *product, double qty, const char *unit = nullptr)
    {
        m.newline();
        // The product check takes the code by reference, so the line stores whatever comes back in
        // it. The unit is set after the product and before the quantity, since the quantity is
        // limited in the unit of the line.
        QString code = Q(product);
        EXPECT_EQ(m.checkproduct(code), tdocentry::ok);
        m.sqlinventoryoutdetail->fieldByName(Q("productid"))->setAsString(code);
        EXPECT_EQ(m.enterproduct(code), tdocentry::ok);
        if (unit)
            m.sqlinventoryoutdetail->fieldByName(Q("unit"))->setAsString(Q(unit));
        EXPECT_TRUE(m.enterqty(qty));
        // Read while the line is still the current record. It can be lower than the quantity asked
        // for, which several tests use to see the limit.
        const double kept = m.sqlinventoryoutdetail->fieldByName(Q("qty"))->asFloat();
        EXPECT_TRUE(m.postline());
        return kept;
    }
    // An empty text from checkbeforesave() means that nothing was found, and only then is save()
    // called. After a refusal here, message() holds the reason from whichever of the two stopped.
    bool save(tinventoryoutmodule &m) { return m.checkbeforesave().isEmpty() && m.save(); }
    std::string journal(const std::string &id)
    {
        // One text per document, account:debit:credit in the order the lines were written, so a
        // changed order of booking shows as well as a changed amount.
        return value("select group_concat(concat(accountid,':',debit,':',credit) order by id) from journaltrans "
                     "where jtid='" + id + "'");
    }
};

// Two dozen are 24 pieces: 10 from the older lot at 5 and 14 from the newer at 6. The cost is 50 +
// 84 = 134, and the line and both journal sides must agree on it.
TEST_F(InventoryOutDb, TwoDozenFromTwoLotsCostTheirValues)
{
    lot("A", "PUR1", "2026050100000001", 10, 5, "2026-05-01 08:00:00");
    lot("A", "PUR2", "2026050200000001", 20, 6, "2026-05-02 08:00:00");
    auto &m = begin();
    EXPECT_DOUBLE_EQ(line(m, "A", 2, "DOZ"), 2);
    ASSERT_TRUE(save(m)) << s(m.message()) << " " << s(m.error());
    const std::string id = s(m.transid());
    EXPECT_EQ(value("select group_concat(concat(reference,'/',invout,'/',invvalue,'/',transtype) order by "
                    "datereference) from inventory where transid='" + id + "'"),
              "PUR1/10/5/21,PUR2/14/6/21");
    EXPECT_EQ(value("select cogs from inventoryoutdetail where transid='" + id + "'"), "134");
    EXPECT_EQ(journal(id), "13.002:0:134,61.001:134:0");
    EXPECT_TRUE(ztest::balancedentry(raw(), id));
    // Both journal lines must carry the same reference text.
    EXPECT_EQ(value("select count(distinct reftransaction) from journaltrans where jtid='" + id + "'"), "1");
}

// Here 13.002 is both the stock account of product A and the account the issue is charged to. The
// 4 x 5 = 20 must stay as a debit and a credit on it, not cancel out into no entry.
TEST_F(InventoryOutDb, AContraAccountThatIsAnInventoryAccountKeepsBothSides)
{
    lot("A", "PUR1", "2026050100000001", 10, 5);
    auto &m = begin("13.002");
    line(m, "A", 4);
    ASSERT_TRUE(save(m)) << s(m.message());
    EXPECT_EQ(journal(s(m.transid())), "13.002:20:0,13.002:0:20");
    EXPECT_TRUE(ztest::balancedentry(raw(), s(m.transid())));
}

TEST_F(InventoryOutDb, LinesOfOneProductNeverTakeTheSameStockTwice)
{
    lot("A", "PUR1", "2026050100000001", 10, 5, "2026-05-01 08:00:00");
    lot("A", "PUR2", "2026050200000001", 20, 6, "2026-05-02 08:00:00");
    auto &m = begin();
    line(m, "A", 8);
    line(m, "A", 8);
    ASSERT_TRUE(save(m)) << s(m.message());
    const std::string id = s(m.transid());
    // The first line takes 8 at 5, which is 40. The second finds 2 left in PUR1 and takes 6 from
    // PUR2, so it costs 10 + 36 = 46.
    EXPECT_EQ(value("select group_concat(cogs order by id) from inventoryoutdetail where transid='" + id + "'"),
              "40,46");
    // Exactly the 10 pieces that PUR1 received. If each line had started again at the oldest lot,
    // this would be 16.
    EXPECT_EQ(value("select sum(invout) from inventory where transid='" + id + "' and reference='PUR1'"), "10");
    EXPECT_TRUE(ztest::balancedentry(raw(), id));
}

// The stock changes between entry and save, so the limit applied while typing is not enough. The
// save has to look at the lots again.
TEST_F(InventoryOutDb, AShortLotFailsNamingProductAndShortfallAndSavesNothing)
{
    lot("A", "PUR1", "2026050100000001", 10, 5);
    auto &m = begin();
    // Accepted at entry, since 10 pieces are on hand at this moment.
    line(m, "A", 9);
    // taken meanwhile by another station
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
               "invout,invvalue,reference,datereference,transtype,isempty) values ('X1','2026-05-01 09:00:00','HO',"
               "'WH','S1','A','',0,4,5,'PUR1','2026050100000001',3,0)");
    EXPECT_FALSE(save(m));
    EXPECT_EQ(s(m.message()), "str_stockshortage");
    // Another document took 4 of the 10, so 6 remain for a line of 9 and the shortfall is 3.
    EXPECT_EQ(s(m.error()), "A: 3 PCS");
    EXPECT_TRUE(m.savefailed());
    EXPECT_EQ(value("select count(*) from inventoryout"), "0");
    EXPECT_EQ(value("select count(*) from inventory where transid<>'PUR1' and transid<>'X1'"), "0");
    EXPECT_EQ(value("select count(*) from journaltrans"), "0");
    // the entry goes on after the failure without another audit row
    EXPECT_FALSE(m.writeeditlog({Q("1"), Q("9")}));
    EXPECT_EQ(value("select count(*) from logtransactions"), "0");
}

// The preset division stands with its departement and draws nothing; taken
// as chosen it draws its number, given back on request.
TEST_F(InventoryOutDb, APresetDivisionLoadsItsDepartementsAndDrawsTheNumberWhenChosen)
{
    // The preset is placed in the rights before the module is opened, so that the new document
    // already starts with it.
    rights[Q("003002")] = Q("HO");
    const std::string before = value("select inventoryidno from division where id='HO'");
    auto &m = open<tinventoryoutmodule>(inventoryoutmode);
    m.openlists();
    m.newdocument();
    EXPECT_EQ(s(m.sqlinventoryout->fieldByName(Q("division"))->asString()), "HO");
    EXPECT_EQ(s(m.sqlinventoryout->fieldByName(Q("departement"))->asString()), "WH");
    EXPECT_FALSE(m.numberdrawn());
    EXPECT_TRUE(m.transid().isEmpty());
    // The counter is compared with its value before the document was made, which proves that
    // showing the preset has used up no number.
    EXPECT_EQ(value("select inventoryidno from division where id='HO'"), before);
    EXPECT_EQ(m.choosedivision(Q("HO")), tdocentry::ok) << s(m.message());
    EXPECT_TRUE(m.numberdrawn());
    EXPECT_FALSE(m.transid().isEmpty());
    EXPECT_EQ(value("select inventoryidno from division where id='HO'"), std::to_string(std::stoi(before) + 1));
    m.givebacknumber();
    // Giving the number back must undo the step of one exactly, so that the next document gets the
    // same number.
    EXPECT_EQ(value("select inventoryidno from division where id='HO'"), before);
}

TEST_F(InventoryOutDb, ALineTakesWhatMayLeaveBeyondTheMinimum)
{
    lot("A", "PUR1", "2026050100000001", 10, 5);
    // With 10 in stock and a minimum of 4, 6 pieces may leave.
    raw().exec("update product set minimum=4 where id='A'");
    struct tcase {
        const char *unit;
        double asked, kept;
    };
    // A request for 8 pieces is cut to 6, and one dozen to half a dozen, the same 6 pieces. None
    // of these documents is saved, so each case finds the same stock.
    for (const tcase c : {tcase{"PCS", 8, 6}, tcase{"DOZ", 1, 0.5}, tcase{"PCS", 6, 6}, tcase{"PCS", 0, 0}}) {
        SCOPED_TRACE(std::string(c.unit) + " " + std::to_string(c.asked));
        // Notices gather in one text across documents, so it is emptied before each case.
        notices.clear();
        auto &m = begin();
        EXPECT_DOUBLE_EQ(line(m, "A", c.asked, c.unit), c.kept);
        // A notice is due only when the quantity was lowered. Asking for exactly 6, or for 0, must
        // stay silent.
        EXPECT_EQ(notices.empty(), c.asked <= c.kept);
    }
    // a service takes any quantity
    auto &m = begin();
    // No lot of SVC was brought in, so a stock limit would have cut the 50.
    EXPECT_DOUBLE_EQ(line(m, "SVC", 50), 50);
}

TEST_F(InventoryOutDb, APackageIsLimitedByAndDrawnFromItsComponents)
{
    lot("A", "PUR1", "2026050100000001", 10, 5);
    lot("B", "PUR2", "2026050100000002", 3, 2);
    auto &m = begin();
    // A package is 2 of A and 1 of B. The scarcer component sets the limit, and the line is
    // lowered from 5 to 3.
    EXPECT_DOUBLE_EQ(line(m, "PKG", 5), 3); // B allows 3, A would allow 5
    EXPECT_EQ(notices, "str_qtyadjusted ");
    ASSERT_TRUE(save(m)) << s(m.message()) << " " << s(m.error());
    const std::string id = s(m.transid());
    // The stock rows name the components, not the package: 3 packages take 6 of A and 3 of B.
    EXPECT_EQ(value("select group_concat(concat(productid,'/',invout) order by productid) from inventory where "
                    "transid='" + id + "'"),
              "A/6,B/3");
    EXPECT_EQ(value("select cogs from inventoryoutdetail where transid='" + id + "'"), "36");
    // Each component is credited to its own stock account, B with 3 x 2 = 6 and A with 6 x 5 = 30.
    // The contra account takes the sum of 36 in one line.
    EXPECT_EQ(journal(id), "13.001:0:6,13.002:0:30,61.001:36:0");
    EXPECT_TRUE(ztest::balancedentry(raw(), id));
}

// A line of one piece or less takes what it names; a package issued by the
// dozen takes its components for twelve packages each.
TEST_F(InventoryOutDb, APieceOrLessAndAPackageByTheDozenTakeWhatTheyName)
{
    const struct Case {
        const char *product;
        double qty;
        const char *unit;
        // The 0.5 case would show a quantity rounded to whole pieces, and the dozen case a unit
        // factor applied to the package but not to its components.
        const char *rows; // product/out, by product
        const char *cogs;
    } cases[] = {
        {"A", 1, nullptr, "A/1", "5"},
        {"A", 0.5, nullptr, "A/0.5", "2.5"},
        {"PKG", 1, "DOZ", "A/24,B/12", "144"}, // 24 x 5 and 12 x 2
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.product) + " " + std::to_string(c.qty));
        // The cases share product A and use the same references, so the stock, its lots and the
        // earlier documents are all removed before new lots are laid down.
        for (const char *table : {"inventory", "stocklot", "journaltrans", "inventoryout", "inventoryoutdetail"})
            raw().exec(std::string("delete from ") + table);
        // Enough for the largest case, a dozen packages, which needs 24 of A and 12 of B. The
        // entry limit therefore does not lower any quantity here.
        lot("A", "PUR1", "2026050100000001", 30, 5);
        lot("B", "PUR2", "2026050100000002", 15, 2);
        auto &m = begin();
        EXPECT_DOUBLE_EQ(line(m, c.product, c.qty, c.unit), c.qty);
        ASSERT_TRUE(save(m)) << s(m.message()) << " " << s(m.error());
        const std::string id = s(m.transid());
        // Adding 0 turns the stored decimal into a number without trailing zeros, so the texts can
        // be compared as written in the table above.
        EXPECT_EQ(value("select group_concat(concat(productid,'/',invout+0) order by productid) from inventory where "
                        "transid='" + id + "'"),
                  c.rows);
        EXPECT_EQ(value("select cogs+0 from inventoryoutdetail where transid='" + id + "'"), c.cogs);
        EXPECT_TRUE(ztest::balancedentry(raw(), id));
    }
}

TEST_F(InventoryOutDb, AnUnknownOrEmptyContraAccountIsRefusedBeforeAnythingIsWritten)
{
    lot("A", "PUR1", "2026050100000001", 10, 5);
    for (const char *account : {"", "99.999"}) {
        SCOPED_TRACE(account);
        auto &m = begin(account);
        line(m, "A", 1);
        // An empty account and one that does not exist are told apart by their message keys.
        EXPECT_EQ(s(m.checkbeforesave()), *account ? "str_notfound" : "str_account");
        // Called although the check has just failed: save() must refuse by itself and not rely on
        // its caller to stop.
        EXPECT_FALSE(m.save());
        EXPECT_EQ(value("select count(*) from inventoryout"), "0");
        EXPECT_EQ(value("select count(*) from inventory where transid<>'PUR1'"), "0");
    }
}

TEST_F(InventoryOutDb, SavedAgainItsRowsAreReplacedAndDeletedTheyGo)
{
    lot("A", "PUR1", "2026050100000001", 10, 5);
    auto &m = begin();
    line(m, "A", 4);
    ASSERT_TRUE(save(m));
    const QString id = m.transid();
    // The saved document is loaded again into a freshly opened module, so the edit starts from
    // what the database holds and not from what was typed before.
    auto &e = open<tinventoryoutmodule>(inventoryoutmode);
    ASSERT_TRUE(e.opendocument(id));
    e.sqlinventoryout->edit();
    e.startedit();
    e.sqlinventoryoutdetail->first();
    // The lot shows only 6 left, because the document itself took 4 of the 10. Those 4 are
    // replaced by this save, so the whole 10 may be entered.
    ASSERT_TRUE(e.enterqty(10)); // its own earlier rows do not count against it
    EXPECT_DOUBLE_EQ(e.sqlinventoryoutdetail->fieldByName(Q("qty"))->asFloat(), 10);
    ASSERT_TRUE(e.postline());
    ASSERT_TRUE(save(e)) << s(e.message()) << " " << s(e.error());
    // 10 and not 14: the rows of the first save have been replaced. The journal follows with 10 x
    // 5 = 50.
    EXPECT_EQ(value("select sum(invout) from inventory where transid='" + s(id) + "'"), "10");
    EXPECT_EQ(journal(s(id)), "13.002:0:50,61.001:50:0");
    ASSERT_TRUE(e.opendocument(id));
    EXPECT_TRUE(e.deletedocument({Q("1"), Q("10")}));
    // Each text holds a table and the column that links it to the document, and the loop completes
    // it with the id.
    for (const char *t : {"inventoryout where id", "inventoryoutdetail where transid", "inventory where transid",
                          "journaltrans where jtid"})
        EXPECT_EQ(value(std::string("select count(*) from ") + t + "='" + s(id) + "'"), "0") << t;
    EXPECT_EQ(value("select count(*) from logtransactions where fromtransaction=16"), "1");
}

// Every column of the stock rows, the lines and the journal, new and then
// saved again by another user: the lot's supplier, reference, key and value,
// the line's serial and expiry, the header's memo, the document's moment,
// who made it and who changed it.
TEST_F(InventoryOutDb, EveryRowCarriesTheDocumentsColumnsNewAndSavedAgain)
{
    // The language is set because the expected journal texts, such as Stock Issue, are compared
    // word for word.
    english();
    usesnproduct = true;
    // Inserted directly because the test needs a supplier, a serial number and an expiry date of
    // its own choosing on the lot, to see each of them again on the issue row.
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,"
               "expireddate,invin,invout,invvalue,reference,datereference,transtype,memo,usercreate,useredit,"
               "isempty) values ('PUR1','2026-05-01 08:00:00','HO','WH','S7','A','L1','2027-01-31',10,0,5,'PUR1',"
               "'2026050100000001',1,'','tester','',0)");
    auto &m = begin();
    kit::DataSet *h = m.sqlinventoryout;
    // Date and time are entered in two fields, and the rows must store them as one moment,
    // 10:20:30 on that day.
    h->fieldByName(Q("transdate"))->setValue(QDateTime(QDate(2026, 6, 2), QTime(0, 0)));
    h->fieldByName(Q("transtime"))->setValue(QTime(10, 20, 30));
    m.newline();
    QString code = Q("A");
    ASSERT_EQ(m.checkproduct(code), tdocentry::ok);
    m.sqlinventoryoutdetail->fieldByName(Q("productid"))->setAsString(code);
    ASSERT_EQ(m.enterproduct(code), tdocentry::ok);
    // The serial number was not typed: entering the product took it from the lot.
    EXPECT_EQ(s(m.sqlinventoryoutdetail->fieldByName(Q("snproduct"))->asString()), "L1");
    ASSERT_TRUE(m.enterqty(3));
    // A note on the line only. The stock row must still show the header's empty memo, which proves
    // which of the two is copied.
    m.sqlinventoryoutdetail->fieldByName(Q("memo"))->setAsString(Q("line note"));
    ASSERT_TRUE(m.postline());
    ASSERT_TRUE(save(m)) << s(m.message()) << " " << s(m.error());
    const std::string id = s(m.transid());
    // Kept as a text because it runs again after the second save. concat_ws leaves out nulls, so
    // the two bars side by side in the expected row stand for an empty string, not a null.
    const std::string row = "select concat_ws('|',date_format(transdate,'%Y-%m-%d %H:%i:%s'),division,departement,"
                            "supplier,reference,datereference,productid,snproduct,expireddate,invin,invout,"
                            "invvalue,transtype,memo,usercreate,useredit,isempty) from inventory where transid='" +
                            id + "'";
    // 3 of lot PUR1 at 5; the memo is the header's (empty), not the line's
    EXPECT_EQ(value(row),
              "2026-06-02 10:20:30|HO|WH|S7|PUR1|2026050100000001|A|L1|2027-01-31|0|3|5|21||tester||0");
    EXPECT_EQ(value("select concat_ws('|',transid,date_format(transdate,'%Y-%m-%d %H:%i:%s'),cogs) from "
                    "inventoryoutdetail"),
              id + "|2026-06-02 10:20:30|15");
    const std::string journalrows =
        "select group_concat(concat_ws('|',accountid,debit,credit,date_format(jtdate,'%Y-%m-%d %H:%i:%s'),"
        "division,reftransaction,memo,usercreate,useredit) order by accountid separator ';') from journaltrans "
        "where jtid='" + id + "'";
    // an empty memo: the document kind and the contra account's name
    EXPECT_EQ(value(journalrows),
              "13.002|0|15|2026-06-02 10:20:30|HO|Stock Issue: " + id + "|Stock Issue: Own use|tester|;"
              "61.001|15|0|2026-06-02 10:20:30|HO|Stock Issue: " + id + "|Stock Issue: Own use|tester|");

    // another user saves it again with a memo and 4 pieces
    user = Q("clerk");
    auto &e = open<tinventoryoutmodule>(inventoryoutmode);
    e.openlists();
    ASSERT_TRUE(e.opendocument(Q(id.c_str())));
    e.sqlinventoryout->edit();
    e.startedit();
    e.sqlinventoryout->fieldByName(Q("memo"))->setAsString(Q("Samples"));
    e.sqlinventoryoutdetail->first();
    ASSERT_TRUE(e.enterqty(4));
    ASSERT_TRUE(e.postline());
    ASSERT_TRUE(save(e)) << s(e.message()) << " " << s(e.error());
    // The moment and the creator survive the second save. Only the quantity, the memo and the
    // editor differ from the first row.
    EXPECT_EQ(value(row),
              "2026-06-02 10:20:30|HO|WH|S7|PUR1|2026050100000001|A|L1|2027-01-31|0|4|5|21|Samples|tester|clerk|0");
    EXPECT_EQ(value("select cogs from inventoryoutdetail"), "20");
    // The journal differs from the stock rows here: its lines name the clerk as creator and leave
    // the editor empty.
    EXPECT_EQ(value(journalrows),
              "13.002|0|20|2026-06-02 10:20:30|HO|Stock Issue: " + id + "|Samples|clerk|;"
              "61.001|20|0|2026-06-02 10:20:30|HO|Stock Issue: " + id + "|Samples|clerk|");
}

// A failure at any step of a save leaves nothing of it; the document
// saves afterwards as it stands.
TEST_F(InventoryOutDb, AFailureAtAnyStepOfTheSaveWritesNothing)
{
    lot("A", "PUR1", "2026050100000001", 10, 5);
    std::vector<std::string> steps;
    {
        auto &m = begin();
        line(m, "A", 4);
        // A first, undisturbed save records the name of each step it passes. The failing runs
        // below use that list, so a step added to the save later is covered without a change here.
        m.savestep = [&steps](const char *step) { steps.push_back(step); };
        ASSERT_TRUE(save(m));
    }
    // With an empty list the loop below would not run and the test would prove nothing.
    ASSERT_GE(steps.size(), 5u);
    for (const std::string &failing : steps) {
        SCOPED_TRACE(failing);
        // The document saved in the round before is removed and only lot PUR1 stays, so each round
        // starts with the same 10 pieces.
        raw().exec("delete from inventoryout");
        raw().exec("delete from inventoryoutdetail");
        raw().exec("delete from inventory where transid<>'PUR1'");
        raw().exec("delete from journaltrans");
        auto &m = begin();
        line(m, "A", 4);
        // Throws a database error at the one named step and lets the others pass, so the steps
        // before it have already done their work when the save breaks off.
        m.savestep = [failing](const char *step) {
            if (failing == step)
                throw kit::DatabaseError(QStringLiteral("failed at ") + QString::fromLatin1(step));
        };
        EXPECT_FALSE(save(m));
        EXPECT_EQ(s(m.message()), "str_rollbackmsg");
        for (const char *t : {"inventoryout", "inventoryoutdetail", "journaltrans"})
            EXPECT_EQ(value(std::string("select count(*) from ") + t), "0") << t;
        EXPECT_EQ(value("select count(*) from inventory where transid<>'PUR1'"), "0");
        m.savestep = nullptr;
        // The same document is saved again without being entered anew, which shows that the
        // failure left its lines and its number usable.
        ASSERT_TRUE(save(m)) << s(m.message()) << " " << s(m.error());
        // 4 and not 8: the broken attempt took nothing that adds to the second.
        EXPECT_EQ(value("select sum(invout) from inventory where transid<>'PUR1'"), "4");
        EXPECT_TRUE(ztest::balancedentry(raw(), s(m.transid())));
    }
}

// The delete cut at each of its statements in turn leaves the issue, its
// stock rows, lots and journal as they were; uncut it removes them all and
// the stock is back.
TEST_F(InventoryOutDb, TheDeleteFailingAtAnyStatementLeavesTheDocumentWhole)
{
    lot("A", "PUR1", "2026050100000001", 10, 5);
    lot("A", "PUR2", "2026050200000001", 10, 6);
    QString id;
    {
        auto &m = begin();
        // 14 pieces take all of PUR1 and 4 of PUR2, so the delete has rows of two lots to undo.
        line(m, "A", 14);
        ASSERT_TRUE(save(m));
        id = m.transid();
    }
    const std::initializer_list<const char *> tables{"inventoryout", "inventoryoutdetail", "inventory", "stocklot",
                                                     "journaltrans", "logtransactions"};
    // Added only after the document has been saved, so that its own writes are not the ones
    // interrupted.
    ztest::addfailtriggers(raw(), tables);
    const std::string saved = ztest::tablesnapshot(raw(), tables);
    auto &d = open<tinventoryoutmodule>(inventoryoutmode);
    int failat = 1;
    for (;; ++failat) {
        SCOPED_TRACE(failat);
        ASSERT_LT(failat, 200);
        // Opened again in every round, because the failed delete before it may have changed what
        // the module holds in memory.
        ASSERT_TRUE(d.opendocument(id));
        // The count starts at 0 for each round and the point of failure moves on by one, until a
        // delete completes before reaching it.
        conn.executeDirect(QStringLiteral("set @zn=0, @zfailat=%1").arg(failat));
        if (d.deletedocument({Q("1"), Q("14")}))
            break;
        EXPECT_EQ(s(d.message()), "str_rollbackmsg");
        EXPECT_EQ(ztest::tablesnapshot(raw(), tables), saved);
    }
    // Zero never equals a running count, so the triggers stay quiet from here on.
    conn.executeDirect(QStringLiteral("set @zfailat=0"));
    // A low number would mean that the delete finished before the triggers had cut it at several
    // places.
    EXPECT_GT(failat, 5);
    for (const char *t : {"inventoryout where id", "inventoryoutdetail where transid", "inventory where transid",
                          "journaltrans where jtid"})
        EXPECT_EQ(value(std::string("select count(*) from ") + t + "='" + s(id) + "'"), "0") << t;
    // Both lots are whole again, 10 and 10, with nothing left over from the issue of 14.
    EXPECT_EQ(value("select sum(invin)-sum(invout) from inventory where productid='A'"), "20");
}

} // namespace
