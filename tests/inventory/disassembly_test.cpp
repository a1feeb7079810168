// The re-costing rule and the disassembly document on a company database:
// other documents' rows drawn from a re-priced lot take its new value with
// a balanced cost correction; a disassembly takes its product out first in,
// first out at the lots' average, splits the value over its lines, and
// re-costs what was drawn from its lots when saved again.
#include "finance/journalassert.h"
#include "ledger/stock/stockledger.h"
#include "ledger/stock/stockreprice.h"
#include "inventory/engine/inventoryout.h"
#include "inventory/engine/productdisassemble.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include <QDateTime>
#include "kit/db/saveguard.h"
#include "kit/db/sqlquery.h"
#include "tests/inventory/stockdocfixture.h"
#include "tests/support/failtriggers.h"

#include <map>

namespace {

// Goes out as UTF-8, which lets gtest compare and print Qt strings as plain text.
std::string s(const QString &q) { return q.toStdString(); }
// Reads its bytes as Latin-1, so literals passed here must stay plain ASCII; a UTF-8 literal with
// accents would turn into other characters.
QString Q(const char *t) { return QString::fromLatin1(t); }

std::string lines(const std::vector<tjournalline> &ls)
{
    std::string out;
    for (const tjournalline &l : ls)
        out += s(l.accountid) + (l.debit > 0 ? " D" + std::to_string(l.debit) : " C" + std::to_string(l.credit)) +
               ";";
    return out;
}

// Re-costing alone: a purchase lot of 10 at 5 and two sales drawing 3 and 4.
class RepriceDb : public ztest::StockDocDb {
protected:
    // Leaves balanced books to start from: the purchase puts 10 x 5 = 50 on 13.002, the sales take
    // 3 x 5 = 15 and 4 x 5 = 20 off it. 15 remain, the value of the 3 pieces still in the lot at
    // 5. The expected balances of the tests below build on these amounts.
    void SetUp() override
    {
        // The base set-up has to come first: the ledger and the guard below use its connection and
        // transaction.
        StockDocDb::SetUp();
        tstockledger ledger(conn);
        kit::SaveGuard g(*trans);
        ledger.write({purchaserow(5)});
        writejournal(conn, {Q("PUR1"), at(), {}, Q("HO"), Q("purchase"), Q("tester"), {}},
                     {{Q("13.002"), 50, 0}, {Q("21.001"), 0, 50}});
        for (const auto &[id, qty] : {std::pair{"SAL1", 3.0}, std::pair{"SAL2", 4.0}}) {
            // A sale starts as a copy of the purchase row and so keeps its product, supplier,
            // reference and datereference. Those shared columns are what make it a draw on the lot
            // of PUR1; a sale with a reference of its own would not be found when the lot is
            // re-priced.
            tstockrow r = purchaserow(5);
            r.transid = Q(id);
            r.invin = 0;
            r.invout = qty;
            r.transtype = stockcode::sales;
            // One day after the purchase and well before 9 May, the date of the corrections, so
            // that a date alone tells a correction from the sale's first entry.
            r.transdate = at().addDays(1);
            ledger.write({r});
            writejournal(conn, {Q(id), at().addDays(1), {}, Q("HO"), Q("sale"), Q("tester"), {}},
                         {{Q("51.002"), 5 * qty, 0}, {Q("13.002"), 0, 5 * qty}});
        }
        g.commit();
    }
    static QDateTime at() { return QDateTime(QDate(2026, 5, 1), QTime(8, 0)); }
    // The row that opens the lot: transid and reference are both PUR1. invvalue is the value of
    // one piece, not of the row, so 10 in at 5 stand for 50. The sales and resave() both start
    // from this row, so a change here moves the whole fixture.
    static tstockrow purchaserow(double value)
    {
        tstockrow r;
        r.transid = Q("PUR1");
        r.transdate = at();
        r.division = Q("HO");
        r.departement = Q("WH");
        r.supplier = Q("S1");
        r.productid = Q("A");
        r.invin = 10;
        r.invvalue = value;
        r.reference = Q("PUR1");
        r.datereference = Q("2026050100000001");
        r.transtype = stockcode::purchase;
        return r;
    }
    // The purchase saved again at a new value, re-costing what was drawn.
    trepriceresult resave(double value, const QString &newkey = {})
    {
        // Does what a document does when it is saved again: its own stock row and journal are
        // replaced first, then the rows others drew from the lot are re-costed, all before the one
        // commit. With an empty newkey the lot keeps its datereference.
        tstockledger ledger(conn);
        kit::SaveGuard g(*trans);
        tstockrow own = purchaserow(value);
        if (!newkey.isEmpty())
            own.datereference = newkey;
        // Replaces the rows of PUR1 alone. The two sales still carry the old value, and the old
        // key if a new one is given, until repricelots reaches them.
        ledger.replace(Q("PUR1"), {own});
        removejournal(conn, Q("PUR1"));
        writejournal(conn, {Q("PUR1"), at(), {}, Q("HO"), Q("purchase"), Q("tester"), {}},
                     {{Q("13.002"), 10 * value, 0}, {Q("21.001"), 0, 10 * value}});
        // The lot is named by its old key, since the drawn rows still hold that one; the new key
        // travels beside it. The second argument gives the correcting document, the day and the
        // text that the correction rows will bear. Its day, 9 May, is neither the purchase's nor
        // the sales'.
        const trepriceresult r =
            repricelots(conn, {{Q("A"), {}, Q("S1"), Q("PUR1"), Q("2026050100000001"), newkey, value}},
                        {Q("PUR1"), QDateTime(QDate(2026, 5, 9), QTime(0, 0)), Q("Purchase: PUR1"), {}, Q("tester")});
        g.commit();
        return r;
    }
};

TEST_F(RepriceDb, ALotRepricedCorrectsTheCostOfEveryDocumentThatDrewOnIt)
{
    const trepriceresult r = resave(6);
    // Two rows, one for each sale; the purchase's own row was replaced by resave() and is not
    // counted.
    EXPECT_EQ(r.rows, 2);
    ASSERT_EQ(r.corrections.size(), 2u);
    // Only the difference is booked: (6 - 5) x 3 pieces for SAL1, and x 4 for SAL2. The cost
    // account is the one the sale itself used, 51.002.
    EXPECT_EQ(lines(r.corrections.at(Q("SAL1"))), "13.002 C3.000000;51.002 D3.000000;");
    EXPECT_EQ(lines(r.corrections.at(Q("SAL2"))), "13.002 C4.000000;51.002 D4.000000;");
    EXPECT_EQ(value("select group_concat(invvalue order by transid) from inventory where transid like 'SAL%'"),
              "6,6");
    // dated on the correcting document, naming it
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='SAL1' and jtdate='2026-05-09' and "
                    "reftransaction='Purchase: PUR1'"),
              "2");
    // inventory 60 - 15 - 20 - 3 - 4 = 18, the value of the 3 left at 6
    EXPECT_NEAR(balance("13.002"), 18, 1e-9);
    EXPECT_NEAR(stockvalue("A"), 18, 1e-9);
    // Cost of sales holds the first entries and the corrections together: 15 + 20 + 3 + 4 = 42, or
    // 7 pieces sold at 6.
    EXPECT_NEAR(balance("51.002"), 42, 1e-9);
    for (const char *id : {"PUR1", "SAL1", "SAL2"})
        EXPECT_TRUE(ztest::balancedentry(raw(), id)) << id;
}

TEST_F(RepriceDb, ASecondRepricingCorrectsOnlyTheChangeAndTheSameValueNothing)
{
    resave(6);
    // The second change is measured from 6, not from the first value 5: 0.5 x 3 = 1.5 and 0.5 x 4
    // = 2. Corrections counted from 5 would book the first one twice and give 4.5 and 6.
    const trepriceresult again = resave(6.5);
    EXPECT_EQ(lines(again.corrections.at(Q("SAL1"))), "13.002 C1.500000;51.002 D1.500000;");
    EXPECT_EQ(lines(again.corrections.at(Q("SAL2"))), "13.002 C2.000000;51.002 D2.000000;");
    // With the same value there is no entry at all, not one with zero amounts.
    EXPECT_TRUE(resave(6.5).corrections.empty());
    EXPECT_NEAR(balance("13.002"), 3 * 6.5, 1e-9);
    EXPECT_NEAR(stockvalue("A"), 3 * 6.5, 1e-9);
    // cheaper again: the correction runs the other way
    const trepriceresult down = resave(5);
    // From 6.5 down to 5 is 1.5 x 4 = 6, with the inventory now on the debit side and the cost on
    // the credit side.
    EXPECT_EQ(lines(down.corrections.at(Q("SAL2"))), "13.002 D6.000000;51.002 C6.000000;");
    EXPECT_NEAR(balance("13.002"), 15, 1e-9);
    for (const char *id : {"SAL1", "SAL2"})
        EXPECT_TRUE(ztest::balancedentry(raw(), id)) << id;
    // a change of cents: 3 x 0.10 and 4 x 0.10, each on its one side
    const trepriceresult cents = resave(5.1);
    EXPECT_EQ(lines(cents.corrections.at(Q("SAL1"))), "13.002 C0.300000;51.002 D0.300000;");
    EXPECT_EQ(lines(cents.corrections.at(Q("SAL2"))), "13.002 C0.400000;51.002 D0.400000;");
    // Looks for rows with both sides filled, which the text from lines() would not reveal. A
    // difference as small as 0.30 is where rounding leftovers could end up on the other side.
    EXPECT_EQ(value("select count(*) from journaltrans where jtid like 'SAL%' and debit<>0 and credit<>0"), "0");
    EXPECT_NEAR(balance("13.002"), 3 * 5.1, 1e-9);
}

TEST_F(RepriceDb, ARepointedLotTakesTheRowsDrawnFromItAlong)
{
    // The value stays at 5 and only the key changes. The sales' rows must follow it, or they would
    // point to a lot that no longer has an incoming row.
    resave(5, Q("2026050900000001"));
    EXPECT_EQ(value("select group_concat(datereference) from inventory where transid like 'SAL%'"),
              "2026050900000001,2026050900000001");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid like 'SAL%'"), "4"); // no change of value
}

// The disassembly document.
class DisassemblyDb : public ztest::StockDocDb {
protected:
    void SetUp() override
    {
        StockDocDb::SetUp();
        rights[Q("020010")] = true;
    }
    // Walks the entry in the order a user would: lists, new document, division, group, quantity.
    // The quantity is held to the stock, so a test must put in its lots before calling this for a
    // stocked product; begin() itself does not check what quantity was kept. It uses EXPECT
    // because gtest's ASSERT macros need a function that returns void.
    tproductdisassemblemodule &begin(const char *group, double qty)
    {
        auto &m = open<tproductdisassemblemodule>(productdisassemblemode);
        m.openlists();
        m.newdocument();
        EXPECT_EQ(m.choosedivision(Q("HO")), tdocentry::ok) << s(m.message());
        EXPECT_EQ(s(m.sqlproductdisassemble->fieldByName(Q("departement"))->asString()), "WH");
        EXPECT_EQ(m.entergroup(Q(group)), tdocentry::ok);
        EXPECT_TRUE(m.entergroupqty(qty));
        return m;
    }
    // Enters one component and posts it. A failed ASSERT in here ends this helper only and the
    // calling test runs on, so the first failure reported is the one to read.
    void line(tproductdisassemblemodule &m, const char *product, double qty, double cogs)
    {
        m.newline();
        // A variable rather than a literal, because checkcomponent takes the code and the field is
        // then set from that same variable, with whatever the check left in it.
        QString code = Q(product);
        ASSERT_EQ(m.checkcomponent(code), tdocentry::ok);
        m.sqldisassembledetail->fieldByName(Q("productid"))->setAsString(code);
        ASSERT_EQ(m.entercomponent(code), tdocentry::ok);
        ASSERT_TRUE(m.enterqty(qty));
        ASSERT_TRUE(m.entercogs(cogs));
        ASSERT_TRUE(m.postline());
    }
    // The save is not tried when the check before it has something to say, so false can come from
    // either of the two. Tests that must know which one refused call them separately.
    bool save(tproductdisassemblemodule &m) { return m.checkbeforesave().isEmpty() && m.save(); }
    // An inventory out of `qty` A to the own-use account, saved.
    std::string issue(double qty)
    {
        // The module lives only inside this helper; the caller gets the id as a string of its own
        // and can use it after the module is gone. It takes product A, so a disassembly that
        // brought A into stock must have been saved first.
        auto out = std::make_unique<tinventoryoutmodule>(&conn, trans.get(), context());
        out->openlist();
        out->openlists();
        out->newdocument();
        EXPECT_EQ(out->choosedivision(Q("HO")), tdocentry::ok);
        out->sqlinventoryout->fieldByName(Q("accountid"))->setAsString(Q("61.001"));
        out->newline();
        QString code = Q("A");
        EXPECT_EQ(out->checkproduct(code), tdocentry::ok);
        out->sqlinventoryoutdetail->fieldByName(Q("productid"))->setAsString(code);
        EXPECT_EQ(out->enterproduct(code), tdocentry::ok);
        EXPECT_TRUE(out->enterqty(qty));
        EXPECT_TRUE(out->postline());
        EXPECT_TRUE(out->checkbeforesave().isEmpty());
        EXPECT_TRUE(out->save()) << s(out->message()) << " " << s(out->error());
        return s(out->transid());
    }
};

TEST_F(DisassemblyDb, TheQuantityLeavesFirstInFirstOutAndTheLinesTakeTheValue)
{
    lot("BOX", "PUR1", "2026050100000001", 4, 100, "2026-05-01 08:00:00");
    lot("BOX", "PUR2", "2026050200000001", 10, 130, "2026-05-02 08:00:00");
    auto &m = begin("BOX", 10);
    // First in, first out empties PUR1 with its 4 and takes 6 of the 10 in PUR2. The plain mean of
    // the two prices would be 115, and the mean over all 14 pieces about 121.4, so 118 shows that
    // only the pieces leaving are weighed.
    EXPECT_DOUBLE_EQ(m.getavg(10), 118); // (4 x 100 + 6 x 130) / 10
    EXPECT_DOUBLE_EQ(m.sqlproductdisassemble->fieldByName(Q("cogs"))->asFloat(), 118);
    // The two lines come to 700 + 480 = 1180, exactly 10 x 118. Lines that missed the value taken
    // out would be refused before the save.
    line(m, "A", 100, 7);   // 700
    line(m, "B", 80, 6.0);  // 480
    ASSERT_TRUE(save(m)) << s(m.message()) << " " << s(m.error());
    const std::string id = s(m.transid());
    // The average is for the header only. Each lot is left by a row of its own at its own value,
    // so 4 x 100 + 6 x 130 takes out the same 1180.
    EXPECT_EQ(value("select group_concat(concat(reference,'/',datereference,'/',invout,'/',invvalue) order by "
                    "datereference) from inventory where transid='" + id + "' and invout>0"),
              "PUR1/2026050100000001/4/100,PUR2/2026050200000001/6/130");
    EXPECT_EQ(value("select group_concat(concat(productid,'/',invin,'/',invvalue,'/',reference,'/',supplier,'/',"
                    "transtype) order by productid) from inventory where transid='" + id + "' and invin>0"),
              "A/100/7/" + id + "/S9/9,B/80/6/" + id + "/S9/9");
    // Saving also writes the unit cost of the line back to the product as its cost price.
    EXPECT_EQ(value("select costprice from product where id='B'"), "6");
    // D 13.002 700; 13.001 D 480 and C 1180 on lines of their own
    EXPECT_TRUE(ztest::balancedentry(raw(), id));
    EXPECT_EQ(value("select group_concat(concat(accountid,':',debit,':',credit) order by accountid,debit) from "
                    "journaltrans where jtid='" + id + "'"),
              "13.001:0:1180,13.001:480:0,13.002:700:0");
}

// Every column of the stock rows, the lines and the journal, new and then
// saved again by another user: the lot drawn with its supplier, reference,
// key and value under the header's serial, expiry and memo; each component
// in as a lot of the document with the bundle's supplier and its own serial,
// expiry, cost and memo; the journal on the document's day.
TEST_F(DisassemblyDb, EveryRowCarriesTheDocumentsColumnsNewAndSavedAgain)
{
    english();
    // Set before the document is begun, so that the serial of the lot is already taken over when
    // the product is entered.
    usesnproduct = true;
    // Written by hand because lot() fixes the supplier at S1, while here the lot is from S7 and
    // the components must show S9. The two differ so that the supplier of the lot drawn can be
    // told from the one given to the new lots.
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,"
               "expireddate,invin,invout,invvalue,reference,datereference,transtype,memo,usercreate,useredit,"
               "isempty) values ('PUR1','2026-05-01 08:00:00','HO','WH','S7','BOX','G1','2027-03-31',2,0,100,"
               "'PUR1','2026050100000001',1,'','tester','',0)");
    auto &m = begin("BOX", 2);
    kit::DataSet *h = m.sqlproductdisassemble;
    EXPECT_EQ(s(h->fieldByName(Q("snproduct"))->asString()), "G1");
    EXPECT_DOUBLE_EQ(h->fieldByName(Q("cogs"))->asFloat(), 100);
    h->fieldByName(Q("transdate"))->setValue(QDateTime(QDate(2026, 6, 2), QTime(0, 0)));
    h->fieldByName(Q("memo"))->setAsString(Q("Opened"));
    line(m, "A", 10, 12); // 120
    kit::DataSet *d = m.sqldisassembledetail;
    // line() has already posted the line of A, so it is put into edit again for the columns line()
    // does not fill, and posted a second time before B is added.
    d->edit();
    d->fieldByName(Q("snproduct"))->setAsString(Q("C1"));
    d->fieldByName(Q("expireddate"))->setValue(QDate(2027, 2, 28));
    d->fieldByName(Q("memo"))->setAsString(Q("m1"));
    ASSERT_TRUE(m.postline());
    line(m, "B", 16, 5); // 80
    ASSERT_TRUE(save(m)) << s(m.message()) << " " << s(m.error());
    const std::string id = s(m.transid());
    // The time of day is not set by the test, so the moment saved is read back and used in the
    // expected rows. Only its date part, 2 June, is known beforehand.
    const std::string moment = value("select concat(date(transdate),' ',transtime) from productdisassemble");
    EXPECT_EQ(moment.substr(0, 10), "2026-06-02");
    // One text for all rows of the document. The key of PUR1 is compared whole; for the new lots
    // only the first eight characters, the document's date, and the length of 16 are compared, as
    // the rest is not known to the test.
    const std::string rows =
        "select group_concat(concat_ws('|',date_format(transdate,'%Y-%m-%d %H:%i:%s'),division,departement,"
        "supplier,productid,snproduct,ifnull(expireddate,'-'),invin,invout,invvalue,reference,"
        "if(reference='PUR1',datereference,concat(left(datereference,8),'/',length(datereference))),transtype,"
        "memo,usercreate,useredit,isempty) order by productid separator ';') from inventory where transid='" + id +
        "'";
    // The rows come sorted as A, B, BOX. The header's memo reaches the BOX row alone, while A
    // keeps its own "m1" and B stays empty. In the row of B the empty part is its serial and the
    // dash its missing expiry date.
    auto expected = [&](const char *memo, const char *useredit) {
        const std::string at = moment + "|HO|WH|";
        const std::string users = std::string("|tester|") + useredit + "|0";
        return at + "S9|A|C1|2027-02-28|10|0|12|" + id + "|20260602/16|9|m1" + users + ";" + at + "S9|B||-|16|0|5|" +
               id + "|20260602/16|9|" + users + ";" + at + "S7|BOX|G1|2027-03-31|0|2|100|PUR1|2026050100000001|9|" +
               memo + users;
    };
    EXPECT_EQ(value(rows), expected("Opened", ""));
    EXPECT_EQ(value("select group_concat(concat_ws('|',transid,concat(date(transdate),' ',time(transdate)),qty,"
                    "cogs,subtotal) order by id separator ';') from productdisassembledetail"),
              id + "|" + moment + "|10|12|120;" + id + "|" + moment + "|16|5|80");
    EXPECT_EQ(value("select concat_ws('|',cogs,qty,unit,usercreate) from productdisassemble"), "100|2|PCS|tester");
    EXPECT_EQ(value("select group_concat(costprice order by id) from product where id in ('A','B')"), "12,5");
    const std::string journal =
        "select group_concat(concat_ws('|',accountid,debit,credit,date_format(jtdate,'%Y-%m-%d %H:%i:%s'),"
        "division,reftransaction,memo,usercreate,useredit) order by accountid,debit separator ';') from "
        "journaltrans where jtid='" + id + "'";
    // 13.001 is the box's and the basket's: its debit and credit each on a row
    auto entry = [](const char *memo, const char *user) {
        const std::string tail = std::string("|2026-06-02 00:00:00|HO|Product disassembly: Gift box|") + memo + "|" +
                                 user + "|";
        return "13.001|0|200" + tail + ";13.001|80|0" + tail + ";13.002|120|0" + tail;
    };
    EXPECT_EQ(value(journal), entry("Opened", "tester"));

    // another user saves it again with the memo emptied
    user = Q("clerk");
    auto &e = open<tproductdisassemblemodule>(productdisassemblemode);
    e.openlists();
    ASSERT_TRUE(e.opendocument(Q(id.c_str())));
    e.sqlproductdisassemble->edit();
    e.startedit();
    e.sqlproductdisassemble->fieldByName(Q("memo"))->setAsString(QString());
    ASSERT_TRUE(save(e)) << s(e.message()) << " " << s(e.error());
    // Saving again keeps the first moment; a new time here would move the stock rows within their
    // day.
    EXPECT_EQ(value("select concat(date(transdate),' ',transtime) from productdisassemble"), moment);
    // The stock rows keep "tester" as their creator and gain "clerk" as editor.
    EXPECT_EQ(value(rows), expected("", "clerk"));
    // The journal is different from the stock rows: after the second save it names "clerk" as
    // creator and has no editor. With the memo emptied, its memo falls back to the text of the
    // transaction.
    EXPECT_EQ(value(journal), entry("Product disassembly: Gift box", "clerk"));
    EXPECT_EQ(value("select concat_ws('|',usercreate,useredit) from productdisassemble"), "tester|clerk");
}

// Saved again with more taken apart after a later issue drew on the same
// purchase: the purchase holds 5, the issue took 2 of them, so at most 3
// are left for the disassembly, whatever its date.
TEST_F(DisassemblyDb, SavedAgainItTakesNoneOfWhatALaterIssueDrew)
{
    lot("BOX", "PUR1", "2026040100000001", 5, 100, "2026-04-01 08:00:00");
    auto &m = begin("BOX", 3);
    // Dated back to 1 May, after the lot of 1 April, while the issue below keeps the date a new
    // document gets. The stock up to the disassembly's moment therefore does not count the issue.
    m.sqlproductdisassemble->fieldByName(Q("transdate"))->setValue(QDateTime(QDate(2026, 5, 1), QTime(0, 0)));
    line(m, "A", 30, 10);
    ASSERT_TRUE(save(m)) << s(m.message()) << " " << s(m.error());
    const QString id = m.transid();
    // the issue, later, takes 2 boxes of PUR1
    auto out = std::make_unique<tinventoryoutmodule>(&conn, trans.get(), context());
    out->openlist();
    out->openlists();
    out->newdocument();
    ASSERT_EQ(out->choosedivision(Q("HO")), tdocentry::ok);
    out->sqlinventoryout->fieldByName(Q("accountid"))->setAsString(Q("61.001"));
    out->newline();
    QString code = Q("BOX");
    ASSERT_EQ(out->checkproduct(code), tdocentry::ok);
    out->sqlinventoryoutdetail->fieldByName(Q("productid"))->setAsString(code);
    ASSERT_EQ(out->enterproduct(code), tdocentry::ok);
    ASSERT_TRUE(out->enterqty(2));
    EXPECT_DOUBLE_EQ(out->sqlinventoryoutdetail->fieldByName(Q("qty"))->asFloat(), 2);
    ASSERT_TRUE(out->postline());
    ASSERT_TRUE(out->checkbeforesave().isEmpty());
    ASSERT_TRUE(out->save()) << s(out->message()) << " " << s(out->error());
    const std::string issue = s(out->transid());
    // The issue's module is closed before the disassembly is opened again; its id was copied above
    // for the checks at the end.
    out.reset();

    auto &e = open<tproductdisassemblemodule>(productdisassemblemode);
    ASSERT_TRUE(e.opendocument(id));
    e.sqlproductdisassemble->edit();
    e.startedit();
    // 4 asked: the entry counts the stock up to the document's moment (5),
    // the save the lot as it stands (3 left for it) and refuses
    ASSERT_TRUE(e.entergroupqty(4));
    EXPECT_DOUBLE_EQ(e.sqlproductdisassemble->fieldByName(Q("qty"))->asFloat(), 4);
    e.sqldisassembledetail->first();
    // 40 x 10 = 400 matches 4 boxes at 100, so the check of the values passes and the refusal can
    // come from the stock alone.
    ASSERT_TRUE(e.enterqty(40));
    ASSERT_TRUE(e.postline());
    EXPECT_EQ(s(e.checkbeforesave()), "");
    EXPECT_FALSE(e.save());
    EXPECT_EQ(s(e.message()), "str_stockshortage");
    // The shortfall, not the quantity asked: 4 wanted, 5 - 2 = 3 available, 1 missing.
    EXPECT_EQ(s(e.error()), "BOX: 1 PCS");
    // The rows of the first save are still there after the refusal, so the save did not leave the
    // old rows removed.
    EXPECT_EQ(value("select sum(invout) from inventory where transid='" + s(id) + "'"), "3");
    // PUR1 never below nothing: 5 in, 3 + 2 out
    EXPECT_EQ(value("select sum(invin-invout) from inventory where reference='PUR1'"), "0");
    EXPECT_EQ(value("select sum(invout) from inventory where transid='" + issue + "'"), "2");
}

// A service taken apart is not limited by stock and leaves none: its value
// is its quantity at the unit cost shown (0 without lots), which the lines
// must carry.
TEST_F(DisassemblyDb, AServiceTakenApartTakesAnyQuantityAndLeavesNoStock)
{
    auto &m = begin("SVC", 3);
    // No lot of SVC exists, yet the 3 stays as typed and no notice appears; a stocked product in
    // this position would be lowered to 0.
    EXPECT_DOUBLE_EQ(m.sqlproductdisassemble->fieldByName(Q("qty"))->asFloat(), 3);
    EXPECT_EQ(notices, "");
    EXPECT_DOUBLE_EQ(m.total(), 0);
    // The document's value is 0, so its only line has to cost 0 as well. The stock still gains the
    // 2 pieces of A, at no value, and with no amounts to book there are no journal rows.
    line(m, "A", 2, 0);
    ASSERT_TRUE(save(m)) << s(m.message()) << " " << s(m.error());
    const std::string id = s(m.transid());
    EXPECT_EQ(value("select group_concat(concat(productid,'/',invin,'/',invout,'/',invvalue)) from inventory where "
                    "transid='" + id + "'"),
              "A/2/0/0");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + id + "'"), "0");
}

TEST_F(DisassemblyDb, SubTotalsMayDifferFromTheValueTakenOutByACentAtMost)
{
    lot("BOX", "PUR1", "2026050100000001", 5, 100);
    struct tcase {
        double second; // the sub-total of B's line beside A's 60
        bool saves;
    };
    for (const tcase c : {tcase{40.01, true}, tcase{39.99, true}, tcase{40.011, false}, tcase{39.989, false}}) {
        SCOPED_TRACE(c.second);
        raw().exec("delete from productdisassemble");
        raw().exec("delete from productdisassembledetail");
        // The purchase row is kept and everything else cleared, so each round starts with the 5
        // boxes again and the document is worth 100.
        raw().exec("delete from inventory where transid<>'PUR1'");
        raw().exec("delete from journaltrans");
        auto &m = begin("BOX", 1);
        line(m, "A", 6, 10);
        // Entered at cost 0 first; the sub-total given next is what sets the line's value, and the
        // line must then be posted again.
        line(m, "B", 1, 0);
        ASSERT_TRUE(m.entersubtotal(c.second));
        ASSERT_TRUE(m.postline());
        const QString refusal = m.checkbeforesave();
        EXPECT_EQ(refusal.isEmpty(), c.saves) << s(refusal);
        if (!c.saves) {
            EXPECT_EQ(s(refusal), "str_disassemblingnotmatch");
            // save() refuses by itself too, so a caller that passes over the message of the check
            // still writes nothing.
            EXPECT_FALSE(m.save());
            EXPECT_EQ(value("select count(*) from inventory where transid<>'PUR1'"), "0");
            continue;
        }
        ASSERT_TRUE(m.save()) << s(m.message());
        // what is left of the cent goes to the last line: the entry balances
        EXPECT_TRUE(ztest::balancedentry(raw(), s(m.transid())));
        // The stored lines add up to 100, not to 100.01 or 99.99: B's line is saved as 40 in both
        // rounds that pass.
        EXPECT_NEAR(number("select sum(subtotal) from productdisassembledetail"), 100, 1e-9);
    }
}

// The quantity typed is held to what the place holds: more is lowered to
// the stock (with a notice), none stays none, and a product without stock
// there can have nothing taken apart.
TEST_F(DisassemblyDb, TheQuantityTakenApartIsHeldToTheStockOfItsPlace)
{
    lot("BOX", "PUR1", "2026050100000001", 4, 100);
    struct Case {
        const char *what, *group;
        double typed, kept;
        const char *notice;
    } cases[] = {
        {"beyond the 4 in stock", "BOX", 10, 4, "str_qtyadjusted "},
        {"within the stock", "BOX", 3, 3, ""},
        {"none typed", "BOX", 0, 0, ""},
        {"a product with no stock at the place", "B", 2, 0, "str_qtyadjusted "},
    };
    // One document serves all the cases, each entering its product again, so a case also shows
    // that nothing is carried over from the one before.
    auto &m = begin("BOX", 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(m.entergroup(Q(c.group)), tdocentry::ok);
        // Cleared after the product is entered, so that only notices from the entry of the
        // quantity are compared.
        notices.clear();
        ASSERT_TRUE(m.entergroupqty(c.typed));
        EXPECT_DOUBLE_EQ(m.sqlproductdisassemble->fieldByName(Q("qty"))->asFloat(), c.kept);
        EXPECT_EQ(notices, c.notice);
    }
}

// A new document shows nothing taken apart; a group code not found takes
// back the unit, quantity and value of the group entered before it.
TEST_F(DisassemblyDb, ANewDocumentAndAGroupNotFoundShowNothingTakenApart)
{
    lot("BOX", "PUR1", "2026050100000001", 4, 100);
    auto &m = open<tproductdisassemblemodule>(productdisassemblemode);
    m.openlists();
    m.newdocument();
    const auto field = [&m](const char *f) { return m.sqlproductdisassemble->fieldByName(Q(f)); };
    for (const char *f : {"qty", "cogs"})
        EXPECT_EQ(field(f)->asFloat(), 0) << f;
    ASSERT_EQ(m.choosedivision(Q("HO")), tdocentry::ok) << s(m.message());
    ASSERT_EQ(m.entergroup(Q("BOX")), tdocentry::ok);
    ASSERT_TRUE(m.entergroupqty(2));
    // Without a value here first, the zeros expected after the unknown code would prove nothing.
    ASSERT_NE(field("cogs")->asFloat(), 0);
    EXPECT_EQ(m.entergroup(Q("NOSUCH")), tdocentry::notfound);
    EXPECT_EQ(s(field("unit")->asString()), "");
    for (const char *f : {"qty", "cogs"})
        EXPECT_EQ(field(f)->asFloat(), 0) << f;
}

// A component may come out in parts of its unit: half a piece of A worth
// 200 a piece carries the box's whole 100.
TEST_F(DisassemblyDb, AComponentLineBelowOnePieceIsSaved)
{
    lot("BOX", "PUR1", "2026050100000001", 1, 100);
    auto &m = begin("BOX", 1);
    // Half a piece must survive as it is: rounded to 0 or 1 it would be worth 0 or 200 and no
    // longer match the box.
    line(m, "A", 0.5, 200); // 0.5 x 200 = 100
    ASSERT_TRUE(save(m)) << s(m.message()) << " " << s(m.error());
    EXPECT_EQ(value("select concat(invin+0,'@',invvalue+0) from inventory where transid='" + s(m.transid()) +
                    "' and productid='A'"),
              "0.5@200");
    EXPECT_TRUE(ztest::balancedentry(raw(), s(m.transid())));
}

TEST_F(DisassemblyDb, ASubTotalOnALineWithoutQuantityIsRefused)
{
    lot("BOX", "PUR1", "2026050100000001", 5, 100);
    auto &m = begin("BOX", 1);
    m.newline();
    QString code = Q("A");
    ASSERT_EQ(m.checkcomponent(code), tdocentry::ok);
    m.sqldisassembledetail->fieldByName(Q("productid"))->setAsString(code);
    ASSERT_EQ(m.entercomponent(code), tdocentry::ok);
    // The unit cost is the sub-total divided by the quantity, so without a quantity there is none
    // to work out, and the entry is refused with the line left as it was.
    EXPECT_FALSE(m.entersubtotal(100));
    EXPECT_EQ(s(m.message()), "str_subtotalnoqty");
    EXPECT_DOUBLE_EQ(m.sqldisassembledetail->fieldByName(Q("cogs"))->asFloat(), 7); // the cost price stays
    ASSERT_TRUE(m.enterqty(4));
    ASSERT_TRUE(m.entersubtotal(100));
    // The same sub-total is accepted once there are 4 pieces: 100 / 4 = 25 replaces the 7.
    EXPECT_DOUBLE_EQ(m.sqldisassembledetail->fieldByName(Q("cogs"))->asFloat(), 25);
}

TEST_F(DisassemblyDb, SavedAgainItRecostsWhatOtherDocumentsDrewFromItsLots)
{
    lot("BOX", "PUR1", "2026050100000001", 1, 100, "2026-04-01 08:00:00");
    auto &m = begin("BOX", 1);
    line(m, "A", 10, 5);
    line(m, "B", 10, 5);
    ASSERT_TRUE(save(m)) << s(m.message()) << " " << s(m.error());
    const QString id = m.transid();
    // Each issue is saved as a document of its own and draws on the only lot of A, leaving 10 - 3
    // - 4 = 3 pieces at 5.
    const std::string out1 = issue(3), out2 = issue(4);
    EXPECT_NEAR(stockvalue("A"), 15, 1e-9);

    // A at 6 and B at 4: the issues' cost of A goes up by 3 and 4
    auto &again = open<tproductdisassemblemodule>(productdisassemblemode);
    ASSERT_TRUE(again.opendocument(id));
    again.sqlproductdisassemble->edit();
    again.startedit();
    kit::DataSet *d = again.sqldisassembledetail;
    for (d->first(); !d->eof(); d->next()) {
        const bool a = d->fieldByName(Q("productid"))->asString() == Q("A");
        // The total stays what the box was worth, 10 x 6 + 10 x 4 = 100, so the save is allowed
        // although the split between A and B has changed.
        ASSERT_TRUE(again.entercogs(a ? 6 : 4));
        ASSERT_TRUE(again.postline());
    }
    ASSERT_TRUE(save(again)) << s(again.message()) << " " << s(again.error());
    // Two rows, both of A. B's value changed as well, but nobody drew on its lot.
    EXPECT_EQ(again.lastrepriced(), 2);
    ASSERT_EQ(again.lastcorrections().size(), 2u);
    // The correction goes to 61.001, the account the issue was booked to, just as a sale's goes to
    // its cost account.
    EXPECT_EQ(lines(again.lastcorrections().at(QString::fromStdString(out1))), "13.002 C3.000000;61.001 D3.000000;");
    EXPECT_EQ(lines(again.lastcorrections().at(QString::fromStdString(out2))), "13.002 C4.000000;61.001 D4.000000;");
    // inventory of A: 60 - 15 - 20 - 3 - 4 = 18, three pieces at 6
    EXPECT_NEAR(balance("13.002"), 18, 1e-9);
    EXPECT_NEAR(stockvalue("A"), 18, 1e-9);
    EXPECT_EQ(value("select costprice from product where id='A'"), "6");
    for (const std::string &j : {s(id), out1, out2})
        EXPECT_TRUE(ztest::balancedentry(raw(), j)) << j;
    // the lot kept its key: the issues' rows are still in it
    EXPECT_EQ(value("select count(distinct datereference) from inventory where productid='A'"), "1");
}

TEST_F(DisassemblyDb, ALotOthersDrewFromCannotGoAndTheDeleteNamesThem)
{
    lot("BOX", "PUR1", "2026050100000001", 1, 100, "2026-04-01 08:00:00");
    auto &m = begin("BOX", 1);
    line(m, "A", 10, 5);
    line(m, "B", 10, 5);
    ASSERT_TRUE(save(m));
    const QString id = m.transid();
    const std::string out1 = issue(3);

    auto &d = open<tproductdisassemblemodule>(productdisassemblemode);
    ASSERT_TRUE(d.opendocument(id));
    EXPECT_FALSE(d.deletedocument({Q("BOX"), Q("2"), Q("20"), Q("100")}));
    EXPECT_EQ(s(d.message()), "str_lotsdrawn");
    // The error holds the id of the drawing document, which tells the user what has to go first.
    EXPECT_EQ(s(d.error()), out1);
    // Three rows: the box out, A in and B in.
    EXPECT_EQ(value("select count(*) from inventory where transid='" + s(id) + "'"), "3");

    // saved again with fewer of A than was drawn: refused, nothing changed
    d.sqlproductdisassemble->edit();
    d.startedit();
    kit::DataSet *lines = d.sqldisassembledetail;
    for (lines->first(); !lines->eof(); lines->next())
        if (lines->fieldByName(Q("productid"))->asString() == Q("A")) {
            // 2 x 25 is 50 as before, so the values still match and the check passes. What stands
            // in the way is that 3 pieces of A have already gone out and only 2 would have come
            // in.
            ASSERT_TRUE(d.enterqty(2));
            ASSERT_TRUE(d.entercogs(25));
            ASSERT_TRUE(d.postline());
        }
    EXPECT_TRUE(d.checkbeforesave().isEmpty());
    EXPECT_FALSE(d.save());
    EXPECT_EQ(s(d.message()), "str_lotsdrawn");
    EXPECT_EQ(s(d.error()), out1);
    EXPECT_EQ(value("select qty from productdisassembledetail where productid='A'"), "10");
    EXPECT_EQ(value("select count(*) from inventory where transid='" + s(id) + "'"), "3");
    EXPECT_TRUE(d.savefailed());

    // nor saved again without the line of A at all (B then carries the
    // box's 100: 10 at 10)
    auto &w = open<tproductdisassemblemodule>(productdisassemblemode);
    ASSERT_TRUE(w.opendocument(id));
    w.sqlproductdisassemble->edit();
    w.startedit();
    kit::DataSet *wl = w.sqldisassembledetail;
    for (wl->first(); !wl->eof(); wl->next())
        if (wl->fieldByName(Q("productid"))->asString() == Q("B")) {
            ASSERT_TRUE(w.entercogs(10));
            ASSERT_TRUE(w.postline());
        }
    // A second pass, because B's line has to be changed and posted before A's is taken out. The
    // loop ends right after the removal, so the cursor is not moved on through a set that has just
    // lost its current row.
    for (wl->first(); !wl->eof(); wl->next())
        if (wl->fieldByName(Q("productid"))->asString() == Q("A")) {
            wl->remove();
            break;
        }
    EXPECT_TRUE(w.checkbeforesave().isEmpty());
    EXPECT_FALSE(w.save());
    EXPECT_EQ(s(w.message()), "str_lotsdrawn");
    EXPECT_EQ(s(w.error()), out1);
    EXPECT_EQ(value("select count(*) from inventory where transid='" + s(id) + "'"), "3");

    // once the issue is gone the disassembly may go too
    raw().exec("delete from inventory where transid='" + out1 + "'");
    auto &e = open<tproductdisassemblemodule>(productdisassemblemode);
    ASSERT_TRUE(e.opendocument(id));
    EXPECT_TRUE(e.deletedocument({Q("BOX"), Q("2"), Q("20"), Q("100")})) << s(e.message());
    EXPECT_EQ(value("select count(*) from inventory where transid='" + s(id) + "'"), "0");
}

TEST_F(DisassemblyDb, AutoFillTakesTheLatestEarlierDisassembly)
{
    lot("BOX", "PUR1", "2026050100000001", 5, 100, "2026-04-01 08:00:00");
    // OTHER is the latest of the three but takes apart A, not BOX, so it must be passed over;
    // between the other two the later date wins.
    raw().exec("insert into productdisassemble (id,transdate,transtime,division,departement,productid,qty) values "
               "('OLD','2026-04-02','09:00:00','HO','WH','BOX',1),('NEW','2026-04-03','09:00:00','HO','WH','BOX',1),"
               "('OTHER','2026-04-04','09:00:00','HO','WH','A',1)");
    raw().exec("insert into productdisassembledetail (transid,productid,unit,qty,cogs,subtotal) values "
               "('OLD','A','PCS',1,5,5),('NEW','B','PCS',3,5,15),('NEW','A','PCS',2,5,10)");
    auto &m = begin("BOX", 1);
    EXPECT_EQ(s(m.autofillsource()), "NEW");
    EXPECT_EQ(m.autofill(), 2);
    std::string got;
    kit::DataSet *d = m.sqldisassembledetail;
    for (d->first(); !d->eof(); d->next())
        got += s(d->fieldByName(Q("productid"))->asString()) + ":" +
               std::to_string(int(d->fieldByName(Q("qty"))->asFloat())) + ":" +
               std::to_string(int(d->fieldByName(Q("cogs"))->asFloat())) + " ";
    // The lines keep the order in which they were stored, B before A, and bring their quantities.
    // The unit cost of 5 is not copied, so the user has to split the value of the present box
    // anew.
    EXPECT_EQ(got, "B:3:0 A:2:0 ");
}

TEST_F(DisassemblyDb, LotsThatNoLongerCoverTheQuantityFailNamingProductAndShortfall)
{
    lot("BOX", "PUR1", "2026050100000001", 3, 100, "2026-04-01 08:00:00");
    auto &m = begin("BOX", 3);
    line(m, "A", 30, 10);
    // another station took 2 meanwhile
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
               "invout,invvalue,reference,datereference,transtype,isempty) values ('X1','2026-04-01 09:00:00','HO',"
               "'WH','S1','BOX','',0,2,100,'PUR1','2026050100000001',3,0)");
    // The check does not see the change; the save looks at the lots again and finds 3 - 2 = 1 left
    // for the 3 wanted, hence the 2 in the error.
    EXPECT_TRUE(m.checkbeforesave().isEmpty());
    EXPECT_FALSE(m.save());
    EXPECT_EQ(s(m.message()), "str_stockshortage");
    EXPECT_EQ(s(m.error()), "BOX: 2 PCS");
    EXPECT_TRUE(m.savefailed());
    EXPECT_EQ(value("select count(*) from productdisassemble"), "0");
    EXPECT_EQ(value("select count(*) from journaltrans"), "0");
}

TEST_F(DisassemblyDb, AFailureAtAnyStepOfTheSaveWritesNothing)
{
    lot("BOX", "PUR1", "2026050100000001", 5, 100, "2026-04-01 08:00:00");
    std::vector<std::string> steps;
    // Gives a new document of the same content for each round. It returns a pointer because the
    // module itself belongs to the fixture and must not be copied.
    auto enter = [this] {
        auto &m = begin("BOX", 1);
        line(m, "A", 10, 5);
        line(m, "B", 10, 5);
        return &m;
    };
    {
        tproductdisassemblemodule *m = enter();
        // A first save that succeeds collects the names of the steps, so a step added to the save
        // later is tried without a change here.
        m->savestep = [&steps](const char *step) { steps.push_back(step); };
        ASSERT_TRUE(save(*m));
    }
    // An empty list would let the loop below pass without testing anything.
    ASSERT_GE(steps.size(), 6u);
    for (const std::string &failing : steps) {
        SCOPED_TRACE(failing);
        for (const char *t : {"productdisassemble", "productdisassembledetail", "journaltrans"})
            raw().exec(std::string("delete from ") + t);
        raw().exec("delete from inventory where transid<>'PUR1'");
        // The save that ends each round leaves the cost price at 5; back at 7, a price written by
        // a save that then fails can be noticed.
        raw().exec("update product set costprice=7 where id='A'");
        tproductdisassemblemodule *m = enter();
        // Holds its own copy of the name and compares the text, not the pointer. Throwing a
        // database error from the hook stands for a statement failing at that point.
        m->savestep = [failing](const char *step) {
            if (failing == step)
                throw kit::DatabaseError(QStringLiteral("failed at ") + QString::fromLatin1(step));
        };
        EXPECT_FALSE(save(*m));
        for (const char *t : {"productdisassemble", "productdisassembledetail", "journaltrans"})
            EXPECT_EQ(value(std::string("select count(*) from ") + t), "0") << t;
        EXPECT_EQ(value("select count(*) from inventory where transid<>'PUR1'"), "0");
        EXPECT_EQ(value("select costprice from product where id='A'"), "7");
        // The same module is saved once more with the hook taken off: a failed save must leave the
        // entered document fit to be saved, not only the database unchanged.
        m->savestep = nullptr;
        ASSERT_TRUE(save(*m)) << s(m->message()) << " " << s(m->error());
        EXPECT_TRUE(ztest::balancedentry(raw(), s(m->transid())));
    }
}

// The delete cut at each of its statements in turn leaves the document,
// its stock rows, lots and journal as they were; uncut it removes them all.
TEST_F(DisassemblyDb, TheDeleteFailingAtAnyStatementLeavesTheDocumentWhole)
{
    lot("BOX", "PUR1", "2026050100000001", 5, 100, "2026-04-01 08:00:00");
    QString id;
    {
        auto &m = begin("BOX", 1);
        line(m, "A", 10, 5);
        line(m, "B", 10, 5);
        ASSERT_TRUE(save(m));
        id = m.transid();
    }
    const std::initializer_list<const char *> tables{"productdisassemble", "productdisassembledetail", "inventory",
                                                     "stocklot", "journaltrans", "logtransactions"};
    // Added after the document is saved, so that only the delete is counted and cut, and before
    // the snapshot that every failed round is compared with.
    ztest::addfailtriggers(raw(), tables);
    const std::string saved = ztest::tablesnapshot(raw(), tables);
    auto &d = open<tproductdisassemblemodule>(productdisassemblemode);
    int failat = 1;
    // Round n makes the nth statement fail. The loop ends at the first delete that succeeds, which
    // is when failat has gone past the last statement, so the number of statements need not be
    // known here.
    for (;; ++failat) {
        SCOPED_TRACE(failat);
        // Keeps the loop from running for ever if the delete fails for some other reason in every
        // round.
        ASSERT_LT(failat, 200);
        ASSERT_TRUE(d.opendocument(id));
        // User variables in MySQL belong to one session, so they are set over the connection the
        // delete uses. The counter goes back to 0 each round; left running, it would make a later
        // round fail at a different statement.
        conn.executeDirect(QStringLiteral("set @zn=0, @zfailat=%1").arg(failat));
        if (d.deletedocument({Q("BOX"), Q("1"), Q("20"), Q("100")}))
            break;
        EXPECT_EQ(s(d.message()), "str_rollbackmsg");
        EXPECT_EQ(ztest::tablesnapshot(raw(), tables), saved);
    }
    conn.executeDirect(QStringLiteral("set @zfailat=0"));
    // At least five rounds failed before one went through, which shows that the triggers did cut
    // the delete.
    EXPECT_GT(failat, 5);
    // Each text holds the table together with the column that carries the document's id, ready for
    // the comparison appended below.
    for (const char *t : {"productdisassemble where id", "productdisassembledetail where transid",
                          "inventory where transid", "journaltrans where jtid"})
        EXPECT_EQ(value(std::string("select count(*) from ") + t + "='" + s(id) + "'"), "0") << t;
    // The box taken apart is back in its lot: without the outgoing row the purchase of 5 stands
    // whole again.
    EXPECT_EQ(value("select sum(invin)-sum(invout) from inventory where productid='BOX'"), "5");
}

} // namespace
