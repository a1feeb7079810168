// Stock moves on a company database: lots taken first in, first out and
// brought to the destination with their identity, all or nothing; stock
// conserved; the journal across divisions; the checks before a save; the
// save cut at each of its statements; deletes in the change log.
#include "finance/journalassert.h"
#include "movefixture.h"

#include "kit/db/mysqlconnection.h"

#include <cmath>

namespace {

using ztest::s;

// Adds one balance query to the move fixture. The tests share its document, the doc object, and
// its raw() connection: they enter through start() and addline(), save, and then read the tables
// back with SQL instead of asking the document.
class InventoryMoving : public ztest::MoveDbTest {
protected:
    // The balance is what came in less what went out, over every row of the product, lots and
    // moves alike. The departement is read only together with a division, so a caller that passes
    // a division must pass both.
    double onhand(const char *product, const char *division = nullptr, const char *departement = nullptr)
    {
        std::string where = std::string("productid='") + product + "'";
        if (division)
            where += std::string(" and division='") + division + "' and departement='" + departement + "'";
        // The coalesce turns the null sum of a product without rows into 0. The case with no lot
        // at the source needs this, because std::stod throws on text that is not a number.
        return std::stod(raw().value("select coalesce(sum(invin-invout),0) from inventory where " + where));
    }
};

TEST_F(InventoryMoving, LinesTakeTheSourceLotsFirstInFirstOutOrRefuseTheWholeDocument)
{
    struct Case {
        const char *what;
        // A lot's place in this list becomes its reference, L0 and then L1, whatever its age. That
        // lets the third case list the newer lot as L0 and still expect L1 to be taken first.
        std::vector<std::pair<double, const char *>> lots; // quantity, entry moment (older first)
        double qty;
        const char *unit;
        bool saved;
        // Written as division/departement:lot:in:out, the source row first and its destination row
        // after it. Taking 10 from lots of 4 and 8 gives two pairs, 4 of L0 and 6 of L1.
        const char *rows; // the document's stock rows
    } const cases[] = {
        {"10 from lots of 4 and 8", {{4, "2026010100000001"}, {8, "2026010200000001"}}, 10, nullptr, true,
         "HO/WH:L0:0:4 HO/SH:L0:4:0 HO/WH:L1:0:6 HO/SH:L1:6:0"},
        {"12 empties lots of 4 and 8", {{4, "2026010100000001"}, {8, "2026010200000001"}}, 12, nullptr, true,
         "HO/WH:L0:0:4 HO/SH:L0:4:0 HO/WH:L1:0:8 HO/SH:L1:8:0"},
        {"the newer lot listed first is still taken last", {{8, "2026010200000001"}, {4, "2026010100000001"}}, 5,
         nullptr, true, "HO/WH:L1:0:4 HO/SH:L1:4:0 HO/WH:L0:0:1 HO/SH:L0:1:0"},
        {"3 boxes of 12 move 36 pieces", {{40, "2026010100000001"}}, 3, "BOX", true, "HO/WH:L0:0:36 HO/SH:L0:36:0"},
        {"10 against a single lot of 4", {{4, "2026010100000001"}}, 10, nullptr, false, ""},
        {"no lot at the source", {}, 1, nullptr, false, ""},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a product of its own, C1 to C6, so lots left over from earlier cases
        // cannot cover a shortage in a later one.
        const std::string product = "C" + std::to_string(++n);
        raw().exec("insert into product (id,name,defunit,groupunit,isactive,category,inventoryacc) values ('" +
                   product + "','Case','PCS','PCS',1,0,'13.001')");
        int l = 0;
        for (const auto &[qty, dateref] : c.lots) {
            const std::string ref = "L" + std::to_string(l++);
            // The counter has already moved on here, so L0 is worth 101 and L1 102. Different
            // values let the join below notice a destination row that took its value from the
            // wrong lot.
            lotin(product.c_str(), ref.c_str(), dateref, qty, 100 + l);
            // References start again at L0 in each case. Putting the product in front, as in C1L0,
            // gives every lot a transid of its own across the cases.
            raw().exec("update inventory set transid='" + product + ref + "' where reference='" + ref +
                       "' and productid='" + product + "'");
        }
        open(0);
        start("HO", "WH", "HO", "SH");
        addline(product.c_str(), c.qty, c.unit);
        const double before = onhand(product.c_str());
        EXPECT_EQ(save(), c.saved) << why();
        const std::string transid = id();
        // In the refused cases the expected text is empty: 10 against a lot of 4 must not leave a
        // row for the 4 that could have been taken.
        EXPECT_EQ(rows(transid), c.rows);
        EXPECT_DOUBLE_EQ(onhand(product.c_str()), before); // a move never makes or loses goods
        // The join pairs each source row with the destination row of the same lot. The saved cases
        // touch every lot they list, so the number of pairs equals the number of lots, one or two.
        if (c.saved) {
            // the destination rows keep each lot's supplier, reference, entry moment and value
            EXPECT_EQ(raw().value("select count(*) from inventory a join inventory b on b.transid=a.transid and "
                                  "b.reference=a.reference and b.supplier=a.supplier and "
                                  "b.datereference=a.datereference and b.invvalue=a.invvalue and b.invin=a.invout "
                                  "where a.transid='" + transid + "' and a.invout>0 and b.departement='SH' and "
                                  "a.transtype=5 and b.transtype=5"),
                      std::to_string(c.lots.size() == 1 ? 1 : 2));
            EXPECT_EQ(count("inventorymoving", "id='" + transid + "' and kind=0 and usercreate='tester' and useredit=''"),
                      "1");
        } else {
            // A shortage is reported as a message key, and the product is named in the detail
            // text. The header and line counts then show that the refusal left neither behind.
            EXPECT_EQ(doc->message().value(0), QStringLiteral("str_stockshortage"));
            EXPECT_NE(doc->detail().indexOf(QString::fromStdString(product)), -1) << why();
            EXPECT_EQ(count("inventorymoving", "id='" + transid + "'"), "0");
            EXPECT_EQ(count("inventorymovingdetail", "transid='" + transid + "'"), "0");
            EXPECT_TRUE(doc->savefailed());
            // The refused document is still held in the data sets, so its pending changes are
            // dropped before the next case begins.
            doc->aftercancel();
            doc->sqlinventorymoving->cancelUpdates();
        }
    }
}

// Both lines fit the 12 pieces when looked at alone. Only a save that counts what the first line
// has already taken can refuse 6 and 7, or split 6 and 6 correctly.
TEST_F(InventoryMoving, LinesOfOneDocumentNeverTakeTheSameLotTwice)
{
    lotin("P1", "A", "2026010100000001", 4, 10);
    lotin("P1", "B", "2026010200000001", 8, 12);
    open(0);
    start("HO", "WH", "HO", "SH");
    addline("P1", 6);
    // Entering a product that is already on the document raises a question. The reply is set
    // before the second line, and the asked list shows that the question came up exactly once.
    answer = true; // the same product again
    addline("P1", 7);
    EXPECT_EQ(asked, std::vector<std::string>{"str_duplicateid"});
    EXPECT_FALSE(save()); // 13 against 12
    EXPECT_EQ(doc->message().value(0), QStringLiteral("str_stockshortage"));
    EXPECT_EQ(count("inventory", "transtype=5"), "0");

    // 6 and then 6: the second line starts where the first stopped
    doc->sqlinventorymovingdetail->last();
    // The refused document stays open and is corrected in place: the second line goes from 7 to 6,
    // which brings the total to the 12 in stock.
    doc->sqlinventorymovingdetail->edit();
    doc->sqlinventorymovingdetail->fieldByName(QStringLiteral("qty"))->setAsFloat(6);
    ASSERT_TRUE(doc->postline());
    ASSERT_TRUE(save()) << why();
    // The first line takes all 4 of A and 2 of B, and the second takes the 6 that B has left. Lot
    // B therefore appears in two pairs of rows, one for each line.
    EXPECT_EQ(rows(id()), "HO/WH:A:0:4 HO/SH:A:4:0 HO/WH:B:0:2 HO/SH:B:2:0 HO/WH:B:0:6 HO/SH:B:6:0");
    EXPECT_DOUBLE_EQ(onhand("P1", "HO", "WH"), 0);
    EXPECT_DOUBLE_EQ(onhand("P1", "HO", "SH"), 12);
}

// Goods that change division leave one set of books and enter another. Each division therefore
// gets its own entry, with account 19.001 as the other side in both.
TEST_F(InventoryMoving, AcrossDivisionsEachDivisionBooksTheValueAgainstTheCrossEntryAccount)
{
    lotin("P1", "A", "2026010100000001", 10, 100);
    lotin("P2", "B", "2026010100000002", 10, 50);
    lotin("P3", "C", "2026010100000003", 10, 0.2); // goods worth less than one a piece
    open(0);
    // the same departement id in the other division is another location
    start("HO", "WH", "BR", "WH", "19.001");
    addline("P1", 2);
    addline("P2", 3);
    addline("P3", 4);
    ASSERT_TRUE(save()) << why();
    const std::string mv = id();
    EXPECT_EQ(mv, "I/IN-000001");
    // P1 and P2 share 13.001, so 2 x 100 and 3 x 50 become one amount of 350, while P3 gives 4 x
    // 0.2 = 0.8 on 13.002. HO credits its stock accounts and BR debits the same amounts. Adding 0
    // makes the stored decimals print without trailing zeros.
    EXPECT_EQ(raw().value("select group_concat(concat(division,':',accountid,':',debit+0,':',credit+0) order by id "
                          "separator ' ') from journaltrans where jtid='" + mv + "'"),
              "HO:19.001:350:0 HO:13.001:0:350 HO:19.001:0.8:0 HO:13.002:0:0.8 "
              "BR:19.001:0:350 BR:13.001:350:0 BR:19.001:0:0.8 BR:13.002:0.8:0");
    for (const char *division : {"HO", "BR"}) {
        SCOPED_TRACE(division);
        std::vector<tjournalline> lines;
        for (const tjournalline &l : ztest::storedjournal(raw(), mv))
            lines.push_back(l);
        EXPECT_TRUE(ztest::balancedentry(lines));
        // The sum within one division shows that it balances without the other: 350.8 on each side
        // in HO and again in BR. A balance over the whole entry would not prove that.
        EXPECT_EQ(raw().value(std::string("select sum(debit-credit) from journaltrans where jtid='") + mv +
                              "' and division='" + division + "'"),
                  "0");
    }
    EXPECT_EQ(raw().value("select reftransaction from journaltrans where jtid='" + mv + "' limit 1"),
              "Stock Transfer: " + mv);
    EXPECT_DOUBLE_EQ(onhand("P1", "BR", "WH"), 2);

    // saved again inside one division: the former journal lines go
    doc->startedit();
    doc->sqlinventorymoving->edit();
    // Moving the destination back into HO makes this a move inside one division, which books no
    // journal. The lines written by the first save must therefore disappear, and so must the stock
    // in BR.
    doc->choosetodivision(QStringLiteral("HO"));
    set(doc->sqlinventorymoving, "todepartement", "SH");
    set(doc->sqlinventorymoving, "memoedit", "within HO");
    ASSERT_TRUE(save()) << why();
    EXPECT_EQ(count("journaltrans", "jtid='" + mv + "'"), "0");
    EXPECT_DOUBLE_EQ(onhand("P1", "BR", "WH"), 0);
    EXPECT_DOUBLE_EQ(onhand("P1", "HO", "SH"), 2);
    // the first save's user stays the creator, the editor is named, the edit memo is the rows' memo
    EXPECT_EQ(count("inventory", "transid='" + mv + "'"), "6");
    EXPECT_EQ(count("inventory", "transid='" + mv + "' and usercreate='tester' and useredit='tester' and "
                                 "memo='within HO'"),
              "6");
}

// Two groups of refusals: the first eight cases stop in checkbeforesave(), while the two after
// them pass it and are refused by save(). The counts at the end cover both groups.
TEST_F(InventoryMoving, TheChecksBeforeASaveRefuseWithNothingWritten)
{
    lotin("P1", "A", "2026010100000001", 10, 100);
    struct Case {
        const char *what;
        const char *from, *fromdep, *to, *todep, *account;
        const char *product;
        // One case passes NaN. It compares false with every number, so a plain test for a quantity
        // below zero would let it through.
        double qty;
        // Null leaves the unit to addline's default, while an empty string stands for a line that
        // has no unit.
        const char *unit;
        const char *key;
    } const cases[] = {
        {"same location", "HO", "WH", "HO", "WH", "", "P1", 1, nullptr, "str_departementnotsame"},
        {"across divisions without an account", "HO", "WH", "BR", "WH", "", "P1", 1, nullptr, "str_crossentryempty"},
        {"an account that does not exist", "HO", "WH", "BR", "WH", "99.999", "P1", 1, nullptr, "str_notfound"},
        {"a negative quantity", "HO", "WH", "HO", "SH", "", "P1", -2, nullptr, "str_invalidnumber"},
        {"not a number", "HO", "WH", "HO", "SH", "", "P1", std::nan(""), nullptr, "str_invalidnumber"},
        {"a line without unit", "HO", "WH", "HO", "SH", "", "P1", 1, "", "str_productnounit"},
        {"a quantity of 0", "HO", "WH", "HO", "SH", "", "P1", 0, nullptr, "str_transaction"},
        {"no departement", "HO", "", "HO", "SH", "", "P1", 1, nullptr, "str_fromdepartement"},
    };
    open(0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        start(c.from, c.fromdep, c.to, c.todep, c.account);
        addline(c.product, c.qty, c.unit);
        EXPECT_FALSE(doc->checkbeforesave());
        EXPECT_EQ(doc->message().value(0), QString::fromLatin1(c.key)) << why();
        // The list is opened only once for these cases, so lines and header are both cancelled
        // here. Otherwise the next case would start on top of this one's entry.
        doc->sqlinventorymovingdetail->cancelUpdates();
        doc->sqlinventorymoving->cancel();
    }
    // goods that are not kept in stock, and a unit missing from the units table, refuse at the save
    for (const auto &[product, unit, key] : {std::tuple{"S1", "HOUR", "str_productnotinstock"},
                                             std::tuple{"P1", "CRATE", "str_unitnotfound"}}) {
        SCOPED_TRACE(product);
        start("HO", "WH", "HO", "SH");
        addline(product, 1, unit);
        // The check has to pass first, so that the refusal which follows is known to come from the
        // save itself.
        ASSERT_TRUE(doc->checkbeforesave()) << why();
        EXPECT_FALSE(doc->save());
        EXPECT_EQ(doc->message().value(0), QString::fromLatin1(key)) << why();
        doc->aftercancel();
        doc->sqlinventorymoving->cancelUpdates();
        doc->sqlinventorymoving->cancel();
    }
    // Ten refused documents have gone by at this point, and none of them may have left a header, a
    // stock row or a journal line.
    EXPECT_EQ(count("inventorymoving"), "0");
    EXPECT_EQ(count("inventory", "transtype=5"), "0");
    EXPECT_EQ(count("journaltrans"), "0");
}

TEST_F(InventoryMoving, TheLineStockCheckLowersToWhatTheSourceHolds)
{
    lotin("P1", "A", "2026010100000001", 50, 100);
    open(0);
    start("HO", "WH", "HO", "SH");
    kit::DataSet *d = doc->sqlinventorymovingdetail;
    d->append();
    // The code is passed by reference: checkproduct() replaces the alias with the product's own
    // id. That id, not what was typed, is then written to the line.
    QString code = QStringLiteral("8991001"); // the alias
    ASSERT_EQ(doc->checkproduct(code), tdocentry::ok);
    EXPECT_EQ(code, QStringLiteral("P1"));
    d->fieldByName(QStringLiteral("productid"))->setAsString(code);
    ASSERT_EQ(doc->enterproduct(code), tdocentry::ok);
    struct Case {
        const char *unit;
        // The source holds 50 pieces and a box is 12. Typing 12 boxes asks for 144 pieces and is
        // lowered to 50 / 12, about 4.17 boxes, while 4 boxes are 48 pieces and stay. A negative
        // entry becomes 0 without the notice.
        double typed, kept;
        bool adjusted;
    } const cases[] = {{"PCS", 20, 20, false}, {"PCS", 60, 50, true}, {"BOX", 12, 50.0 / 12, true},
                       {"BOX", 4, 4, false},   {"PCS", -3, 0, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " " + std::to_string(c.typed));
        // The unit goes in before the quantity, because the limit is worked out in the unit of the
        // line.
        d->fieldByName(QStringLiteral("unit"))->setAsString(QString::fromLatin1(c.unit));
        doc->enterqty(c.typed);
        EXPECT_NEAR(d->fieldByName(QStringLiteral("qty"))->asFloat(), c.kept, 1e-9);
        // Cases with and without a lowering alternate, so a notice left over from the case before
        // would show up here.
        EXPECT_EQ(doc->message().contains(QStringLiteral("str_qtyadjusted")), c.adjusted);
    }
    // a service keeps any quantity; an unknown product leaves the line empty
    QString service = QStringLiteral("S1");
    d->fieldByName(QStringLiteral("productid"))->setAsString(service);
    ASSERT_EQ(doc->enterproduct(service), tdocentry::ok);
    // No lot was brought in for S1, so a stock limit would have cut the 500 down to nothing.
    doc->enterqty(500);
    EXPECT_EQ(d->fieldByName(QStringLiteral("qty"))->asFloat(), 500);
    QString unknown = QStringLiteral("NOPE");
    EXPECT_EQ(doc->checkproduct(unknown), tdocentry::notfound);
}

// The database as a few checksums, to compare before and after.
std::string snapshot(ztest::RawConnection &raw)
{
    std::string all;
    for (const char *table : {"inventorymoving", "inventorymovingdetail", "inventory", "journaltrans", "division"}) {
        // The column names come from the database itself, so a column added later is compared too.
        // The updatetimestamp column is left out, and the rows are judged by the rest of their
        // content.
        const std::string cols = raw.value(std::string("select group_concat(column_name order by ordinal_position) "
                                                       "from information_schema.columns where table_schema=database() "
                                                       "and table_name='") +
                                           table + "' and column_name<>'updatetimestamp'");
        // Sorting by all the compared columns makes the checksum independent of the order in which
        // rows are stored. An empty table gives an empty text instead of null.
        all += table + std::string(":") +
               raw.value("select coalesce(md5(group_concat(concat_ws('|'," + cols + ") order by " + cols +
                         ")),'') from " + table) +
               "\n";
    }
    return all;
}

TEST_F(InventoryMoving, ASaveCutAtAnyOfItsStatementsWritesAllOrNothing)
{
    // Twelve triggers, three on each of four tables, count every row written in the session
    // variable @zn and raise an error when the count reaches @zfailat. They count rows, so a
    // statement that writes several rows can be cut in its middle.
    for (const char *table : {"inventorymoving", "inventorymovingdetail", "inventory", "journaltrans"})
        for (const char *event : {"insert", "update", "delete"})
            raw().exec(std::string("create trigger zfail_") + table + "_" + event + " before " + event + " on " +
                       table +
                       " for each row begin set @zn=coalesce(@zn,0)+1; if @zn=@zfailat then signal sqlstate '45000' "
                       "set message_text='injected failure'; end if; end");
    // The count is at least 1 once a trigger has run, so 0 never matches and the first save goes
    // through. User variables belong to one session, which is why this is set on the document's
    // own connection.
    conn.executeDirect(QStringLiteral("set @zfailat=0"));
    lotin("P1", "A", "2026010100000001", 5, 100);
    lotin("P1", "B", "2026010200000001", 9, 110);
    lotin("P3", "C", "2026010100000003", 9, 7);
    open(0);
    start("HO", "WH", "BR", "WH", "19.001");
    addline("P1", 3);
    addline("P3", 2);
    ASSERT_TRUE(save()) << why();
    const std::string mv = id();

    // saved again with more goods: interrupted at each row in turn
    doc->startedit();
    doc->sqlinventorymoving->edit();
    doc->sqlinventorymovingdetail->first();
    doc->sqlinventorymovingdetail->edit();
    // Raising the first line from 3 to 8 makes it cross from lot A, which holds 5, into lot B. The
    // repeated save then has both lots and two lines of one product to rewrite.
    doc->sqlinventorymovingdetail->fieldByName(QStringLiteral("qty"))->setAsFloat(8);
    ASSERT_TRUE(doc->postline());
    answer = true;
    addline("P1", 4);
    ASSERT_TRUE(doc->checkbeforesave()) << why();
    // Taken after the first save and before any attempt at the second, so a failed attempt has to
    // leave the first version of the document, not an empty database.
    const std::string before = snapshot(raw());
    int failat = 1;
    for (;; ++failat) {
        SCOPED_TRACE(failat);
        ASSERT_LT(failat, 100);
        // The row count starts again at 0 for each attempt, so attempt 7 fails at its own seventh
        // row.
        conn.executeDirect(QStringLiteral("set @zn=0, @zfailat=%1").arg(failat));
        // The first attempt that writes fewer rows than failat succeeds and ends the loop. The
        // limit of 100 above stops a save that never succeeds.
        if (doc->save())
            break;
        EXPECT_EQ(doc->message().value(0), QStringLiteral("str_rollbackmsg"));
        EXPECT_NE(doc->detail().indexOf(QStringLiteral("injected failure")), -1) << why();
        EXPECT_EQ(snapshot(raw()), before);
        doc->startedit(); // the window puts the document back into edit
    }
    // The finished document holds 8 stock rows, 3 lines and 8 journal rows. A loop that ended
    // after a few attempts would mean that the triggers were not reached.
    EXPECT_GT(failat, 10); // the save was cut at many places
    EXPECT_EQ(rows(mv), "HO/WH:A:0:5 BR/WH:A:5:0 HO/WH:B:0:3 BR/WH:B:3:0 HO/WH:C:0:2 BR/WH:C:2:0 "
                        "HO/WH:B:0:4 BR/WH:B:4:0");
    EXPECT_EQ(count("inventorymovingdetail", "transid='" + mv + "'"), "3");
    // Two stock accounts, two divisions and two sides make eight lines. The debit on 13.001 is 5 x
    // 100 from lot A and 3 + 4 pieces at 110 from lot B, 1270 in all.
    EXPECT_EQ(count("journaltrans", "jtid='" + mv + "'"), "8");
    EXPECT_EQ(raw().value("select sum(debit) from journaltrans where jtid='" + mv + "' and accountid='13.001'"),
              std::to_string(5 * 100 + 7 * 110));
}

TEST_F(InventoryMoving, NumbersAreDrawnGivenBackAndListedPerMode)
{
    lotin("P1", "A", "2026010100000001", 100, 10);
    open(0);
    start("HO", "WH", "HO", "SH");
    EXPECT_EQ(id(), "I/IN-000001");
    // Giving the number back returns the division's counter to 0, so the two saves that follow use
    // 000001 and 000002 without a gap.
    doc->givebacknumber(); // the cancel of the new document
    doc->sqlinventorymoving->cancel();
    EXPECT_EQ(raw().value("select inventoryidno from division where id='HO'"), "0");
    for (int i = 0; i < 2; ++i) {
        start("HO", "WH", "HO", "SH");
        addline("P1", 1);
        ASSERT_TRUE(save()) << why();
    }
    EXPECT_TRUE(doc->numberexists(QStringLiteral("I/IN-000002")));
    open(1); // the sends list none of them
    EXPECT_EQ(doc->sqlinventorymoving->recordCount(), 0);
    open(0);
    EXPECT_EQ(doc->sqlinventorymoving->recordCount(), 2);
    // the division preset on a new document draws its number at the save
    open(0, {{autonumber(0), true}, {QLatin1String(docright::defaultdivision), QStringLiteral("HO")}});
    doc->newdocument();
    // With the division preset, nobody chooses it and no number is drawn at entry. The id stays
    // empty until the save fills it.
    EXPECT_EQ(id(), "");
    set(doc->sqlinventorymoving, "fromdepartement", "WH");
    set(doc->sqlinventorymoving, "todepartement", "SH");
    addline("P1", 1);
    ASSERT_TRUE(save()) << why();
    EXPECT_EQ(id(), "I/IN-000003");
    // a user fixed to division BR sees moves of BR only
    open(0, {{QLatin1String(docright::defaultdivision), QStringLiteral("BR")},
             {QLatin1String(docright::divisionlocked), true}});
    // Three moves exist by now, all of them inside HO, so a user locked to BR must get an empty
    // list.
    EXPECT_EQ(doc->sqlinventorymoving->recordCount(), 0);
}

TEST_F(InventoryMoving, ADeleteRemovesEverythingAndReachesTheChangeLog)
{
    lotin("P1", "A", "2026010100000001", 10, 100);
    open(0);
    EXPECT_FALSE(doc->writeeditlog(QStringLiteral("1"), QStringLiteral("4"))); // no move listed: nothing edited
    start("HO", "WH", "BR", "WH", "19.001");
    addline("P1", 4);
    ASSERT_TRUE(save()) << why();
    const std::string mv = id();
    // The edit is logged first and the delete afterwards. The two arguments return in the summary
    // text as the item count and the quantity.
    ASSERT_TRUE(doc->writeeditlog(QStringLiteral("1"), QStringLiteral("4")));
    // Switched on only after the save, so the statements counted below are those of the delete.
    conn.setChangeLog(true);
    ASSERT_TRUE(doc->deletedocument(QStringLiteral("1"), QStringLiteral("4"))) << why();
    for (const char *table : {"inventory", "inventorymovingdetail", "journaltrans"})
        EXPECT_EQ(count(table, std::string(table) == "journaltrans" ? "jtid='" + mv + "'" : "transid='" + mv + "'"),
                  "0")
            << table;
    EXPECT_EQ(count("inventorymoving"), "0");
    for (const char *stmt : {"delete from inventory where", "delete from inventorymovingdetail where",
                             "delete from journaltrans where", "delete from `inventorymoving` where",
                             "insert into logtransactions"})
        EXPECT_EQ(count("general_log", std::string("argument like '") + stmt + "%'"), "1") << stmt;
    // Ordered by id, the two log rows must stand in the order of the calls, the edit before the
    // delete.
    EXPECT_EQ(raw().value("select group_concat(summary order by id separator ' | ') from logtransactions where "
                          "fromtransaction=14"),
              "EDIT TRANSACTION => ID:" + mv + "; ITEM COUNT:1; QTY:4 | DELETE TRANSACTION => ID:" + mv +
                  "; ITEM COUNT:1; QTY:4");
}

} // namespace
