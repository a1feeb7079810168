// Deleting saved sales documents: every row the saves wrote gone, the
// later transactions the user agreed to delete with it, the documents it
// consumed open again with their stock, the audit rows; the delete cut at
// each of its statements leaving everything as it was; the audit row of a
// line taken out of a document, and the extra-tax data and sales totals it
// no longer counts in.
#include "summaryfixture.h"

namespace {

using ztest::s;

// Documents are entered and saved through the sales module, then deleted whole or stripped of
// single lines, and the rows left in the database are compared with what was there before. The
// fixture lays down payment types and one down payment; raw() seeds other rows and reads results,
// while the module works through conn. A test sets its source documents and the switches
// ordertostock and answer first, then calls openmode and startdocument, and only then adds lines
// and payments. The number from id() is kept before a delete, because the later queries still need
// it.
class SalesDelete : public ztest::ConsumeDbTest {
protected:
    void SetUp() override
    {
        ztest::ConsumeDbTest::SetUp();
        // The ids 7, 8 and 9 are what addpayment is called with below. They differ in kind (0, 3
        // and 4), so that one invoice can carry cash, a giro and a used down payment. DP1 belongs
        // to C1, the customer whose down payment is used.
        nofk("insert into paymenttype (id,name,kind,paymentacc) values (7,'Cash',0,'11.001'),(8,'Giro',3,'11.002'),"
             "(9,'Down payment',4,'')");
        raw().exec("insert into customerdp (id,division,customerid,transdate,paymenttype,kind,debit,credit) values "
                   "('DP1','HO','C1',now(),9,0,5000,0)");
    }
    // Appends one row to the payment dataset of the open document, so openmode and startdocument
    // must have run. The other fields get neutral values: no discount or expense, currency IDR at
    // rate 1, due today. The summary is worked out again after the post, so that it takes the new
    // payment in.
    void addpayment(int type, double debit, bool accepted, int kind = 0)
    {
        kit::DataSet *p = doc->sqlpaymentdetail;
        p->append();
        for (const auto &[field, value] : std::vector<std::pair<const char *, QVariant>>{
                 {"paymenttype", type}, {"debit", debit}, {"accepted", accepted ? 1 : 0}, {"kind", kind},
                 {"discountvalue", 0.0}, {"expensevalue", 0.0}, {"discountpercent", 0.0}, {"expensepercent", 0.0},
                 {"refpayment", QString()}, {"currtrans", QStringLiteral("IDR")}, {"ratedefault", 1},
                 {"rateused", 1}, {"duedate", QDate::currentDate()}})
            p->fieldByName(QString::fromLatin1(field))->setValue(value);
        p->post();
        doc->getsummary();
    }
    // Rows of the document in every table a save writes.
    std::string written(const tsalesmode &m, const std::string &sid)
    {
        // The result is a string of counts, seven from the family's own tables and six from the
        // shared ones, so a document that is wholly gone reads as thirteen zeros. The first two
        // digits are the header and the detail lines. The customerdp count goes by id alone, so it
        // takes in any down payment stored under the same number.
        const tdocfamily &f = *m.family;
        std::string out;
        for (const char *table : {f.headertable, f.detailtable, f.rewardtable, f.extrataxtable, f.paymenttable,
                                  f.pointtable, f.expensetable})
            out += count(table, "salesid='" + sid + "'");
        for (const char *where : {"inventory where transid=", "journaltrans where jtid=", "customergiro where transid=",
                                  "customerdp where id=", "salesconsign where salesid=", "salesconsigndetail where salesid="})
            out += raw().value(std::string("select count(*) from ") + where + "'" + sid + "'");
        return out;
    }
};

// Each case runs the full circle: seed the source document, take it over, save, check that the
// source is marked as used, delete, and check that the source is open again. The cases share one
// database, so each must leave it as it found it or the next one fails.
TEST_F(SalesDelete, EveryModeTakesAllItWroteAndOpensWhatItConsumed)
{
    struct Case {
        const char *what;
        int mode;
        bool ordertostock;
        const char *source, *sourceid, *field; // the document taken over
        int deletelog;                          // fromtransaction of the audit row, 0 none
        const char *reopened;                   // the source's stock rows after the delete
    } cases[] = {
        {"invoice from an order holding stock", 1, true, "salesorder", "SO1", "orderid", 10, "PUR1:4:10"},
        {"invoice from a delivery order", 1, false, "deliveryorder", "DO1", "deliveryorderid", 10, "PUR1:4:17"},
        {"rental payment from an order", 4, false, "salesorder", "SO2", "orderid", 0, ""},
        {"order from a quote", 0, true, "salesquote", "SQ1", "orderid", 8, ""},
        {"quote", 2, false, nullptr, nullptr, nullptr, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The audit counts below are meant for this case alone, so rows of the case before must go
        // first.
        raw().exec("delete from logtransactions");
        ordertostock = c.ordertostock;
        if (c.source) {
            document(c.source, c.sourceid, {{"P1", 4}});
            // An order holds stock only when ordertostock is on, while a delivery order has
            // already taken its goods out. Either way the four pieces leave lot PUR1, with
            // transtype 17 for the delivery order and 10 for the order. The rental order SO2 gets
            // no such row, which is why its expected stock is empty.
            if (std::string(c.source) != "salesquote" && (c.ordertostock || std::string(c.source) == "deliveryorder"))
                raw().exec(std::string("insert into inventory (transid,transdate,division,departement,productid,invin,"
                                       "invout,invvalue,reference,datereference,transtype) values ('") +
                           c.sourceid + "',now()-interval 1 day,'HO','WH','P1',0,4,600,'PUR1','2026010100000001'," +
                           (std::string(c.source) == "deliveryorder" ? "17" : "10") + ")");
        }
        tsalesdocmodule &d = openmode(c.mode);
        startdocument();
        if (c.source) {
            setorder(c.sourceid, c.field);
            // The field that carries the source number also decides which take-over is called:
            // orderid serves orders and quotes alike, deliveryorderid only the delivery order.
            if (std::string(c.field) == "orderid")
                ASSERT_EQ(d.takeoverorders(true), ttakeoverstatus::done);
            else
                ASSERT_EQ(d.takeoverdeliveryorders(), ttakeoverstatus::done);
        } else {
            addline("P1", 4);
        }
        if (d.mode().haspayments) {
            addpayment(7, 1000, true);
            addpayment(8, 500, false, d.mode().value == 0 ? 2 : 0); // a giro still open
            if (d.mode().value == 1)
                addpayment(9, 300, true); // the customer's down payment used
        }
        answer = false; // the quotes taken over are used
        ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
        const std::string sid = id();
        const std::string after = written(d.mode(), sid);
        EXPECT_NE(after.substr(0, 2), "00") << after; // the header and its lines
        // The kind column of the source is its used mark: 1 once the save has consumed it, and 0
        // again after the delete below.
        if (c.source) {
            EXPECT_EQ(raw().value(std::string("select kind from ") + c.source + " where salesid='" + c.sourceid + "'"),
                      "1");
        }

        // A down payment received under the same number is another document.
        raw().exec("insert into customerdp (id,division,customerid,transdate,paymenttype,kind,debit,credit) values ('" +
                   sid + "','HO','C1',now(),9,0,700,0)");
        // The total is handed in as text and must turn up unchanged in the audit summary,
        // thousands separator included.
        ASSERT_TRUE(d.deletedocument(QStringLiteral("4,000"))) << s(d.error());
        EXPECT_EQ(count("customerdp", "id='" + sid + "' and kind=0 and debit=700"), "1");
        // This row has to go before written() is called, since its customerdp count would
        // otherwise give 1 for a document that left nothing behind.
        raw().exec("delete from customerdp where id='" + sid + "' and kind=0");
        EXPECT_EQ(written(d.mode(), sid), "0000000000000");
        if (c.source) {
            EXPECT_EQ(raw().value(std::string("select kind from ") + c.source + " where salesid='" + c.sourceid + "'"),
                      "0");
            // Stock rows read as lot, pieces out and transtype, so PUR1:4:10 means that the order
            // once more holds four pieces of PUR1 under type 10, just as seeded.
            EXPECT_EQ(stockout(c.sourceid), c.reopened);
        }
        // The pattern has no wildcard, so the whole summary must match. A case with deletelog 0
        // expects no such row at all.
        EXPECT_EQ(count("logtransactions", "summary like 'DELETE TRANSACTION => ID:" + sid + "; CUSTOMER:C1; TOTAL:4,000'"),
                  c.deletelog ? "1" : "0");
        if (c.deletelog) {
            EXPECT_EQ(count("logtransactions", "fromtransaction=" + std::to_string(c.deletelog)), "1");
        }
        EXPECT_EQ(count("customerdp", "id='DP1'"), "1"); // the down payment itself stays
        // what is on hand is what was there before the documents
        EXPECT_EQ(raw().value("select sum(invin)+0 from inventory"), "70");
    }
}

// The later documents are written by hand, each tied to the invoice through salesidref, to show
// that the delete finds them by that link and clears their lines, stock and journals too.
TEST_F(SalesDelete, LaterTransactionsGoWithTheInvoice)
{
    tsalesdocmodule &d = openmode(1);
    startdocument();
    addline("P1", 5);
    ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
    const std::string sid = id();
    // a return of two pieces, a receivable payment and an expense entry on it
    nofk("insert into sales (salesid,salesidref,salesdate,kind,customerid,division) values ('RT1','" + sid +
         "',curdate(),1,'C1','HO')");
    nofk("insert into salesdetail (salesid,salesidref,productid,salesqty,unit) values ('RT1','RT1','P1',2,'PCS')");
    // The return puts two pieces back as a lot of its own, named RT1. This row carries the
    // return's number and not the invoice's, so a delete that went by the invoice number alone
    // would leave it behind.
    raw().exec("insert into inventory (transid,transdate,division,departement,productid,invin,invout,invvalue,"
               "reference,datereference,transtype) values ('RT1',now(),'HO','WH','P1',2,0,600,'RT1','2026010500000001',4)");
    nofk("insert into salespayments (salesid,salesidref,transdate,debit,accepted,paymenttype) values ('PAY1','" + sid +
         "',now(),1000,1,7)");
    nofk("insert into salesexpensesdetail (salesid,salesidref,transdate,debit) values ('EXP1','" + sid + "',now(),50)");
    // Each linked document gets a balanced pair of journal rows, so the empty journaltrans checked
    // below covers their journals as well as the invoice's.
    for (const char *jt : {"RT1", "PAY1", "EXP1"})
        nofk(std::string("insert into journaltrans (jtid,accountid,debit,credit) values ('") + jt + "','11.001',1,0),('" +
             jt + "','12.001',0,1)");
    const tlinkedtransactions l = d.linkedtransactions();
    EXPECT_EQ(s(l.returns.join(u',')), "RT1");
    EXPECT_EQ(s(l.payments.join(u',')), "PAY1");
    EXPECT_EQ(s(l.expenses.join(u',')), "EXP1");

    ASSERT_TRUE(d.deletedocument(QStringLiteral("0"))) << s(d.error());
    // The condition "1" is true for every row, so these checks ask for an empty table, not merely
    // for the absence of one number.
    EXPECT_EQ(count("salesdetail", "1"), "0");
    EXPECT_EQ(count("inventory", "transid in ('RT1','" + sid + "')"), "0");
    EXPECT_EQ(count("salespayments", "1"), "0");
    EXPECT_EQ(count("salesexpensesdetail", "1"), "0");
    EXPECT_EQ(count("journaltrans", "1"), "0");
    EXPECT_EQ(count("sales", "salesid='RT1'"), "0"); // the return goes whole
}

// A snapshot of every table a delete touches.
std::string snapshot(ztest::RawConnection &raw)
{
    // The server cuts group_concat at 1024 bytes by default. Without the higher limit the hash
    // would cover only the start of a larger table, and a change further down would go unseen.
    raw.exec("set session group_concat_max_len=10000000");
    std::string all;
    for (const char *table : {"sales", "salesdetail", "salespayments", "salesrewarddetail", "salesextratax",
                              "salesexpensesdetail", "salespoint", "inventory", "journaltrans", "customergiro",
                              "customerdp", "salesorder", "deliveryorder", "logtransactions"}) {
        // The column list comes from the schema, so a column added to a table later is compared
        // without a change here.
        const std::string cols = raw.value(std::string("select group_concat(column_name order by ordinal_position) "
                                                       "from information_schema.columns where table_schema=database() "
                                                       "and table_name='") +
                                           table + "'");
        // The rows are ordered by all their columns, so the hash does not depend on the order in
        // which the server reads them. An empty table gives null from group_concat, which coalesce
        // turns into an empty text.
        all += table + std::string(":") +
               raw.value("select coalesce(md5(group_concat(concat_ws('|'," + cols + ") order by " + cols +
                         ")),'') from " + table) +
               "\n";
    }
    return all;
}

// The same delete is tried again and again, made to fail one row change later each time, until it
// gets through. After each failure the tables must equal the snapshot taken before the first try.
TEST_F(SalesDelete, InterruptedAtEveryStatementLeavesEverythingAsItWas)
{
    ordertostock = true;
    answer = true; // P1 on a second line
    document("salesorder", "SO1", {{"P1", 4}});
    reserve("SO1", 4);
    document("deliveryorder", "DO1", {{"P1", 3}});
    raw().exec("insert into inventory (transid,transdate,division,departement,productid,invin,invout,invvalue,"
               "reference,datereference,transtype) values ('DO1',now()-interval 1 day,'HO','WH','P1',0,3,600,'PUR1',"
               "'2026010100000001',17)");
    tsalesdocmodule &d = openmode(1);
    startdocument();
    setorder("SO1");
    ASSERT_EQ(d.takeoverorders(true), ttakeoverstatus::done);
    // Unlike the order, the delivery order is only named in its field and its line entered by
    // hand; it must still be marked as used and opened again.
    setorder("DO1", "deliveryorderid");
    addline("P1", 3);
    addpayment(8, 500, false);
    addpayment(9, 300, true);
    ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
    const std::string sid = id();

    // The triggers are made after the save, so only the delete runs into them. They fire for each
    // row, so a statement that changes three rows has three points of failure. The counters are
    // session variables: they are set on conn alone, and in any other session @zfailat is null and
    // the comparison never holds.
    for (const char *table : {"sales", "salesdetail", "salespayments", "inventory", "journaltrans", "customergiro",
                              "customerdp", "salesorder", "deliveryorder", "logtransactions"})
        for (const char *event : {"insert", "update", "delete"})
            raw().exec(std::string("create trigger zfail_") + table + "_" + event + " before " + event + " on " +
                       table +
                       " for each row begin set @zn=coalesce(@zn,0)+1; if @zn=@zfailat then signal sqlstate '45000' "
                       "set message_text='injected failure'; end if; end");
    const std::string before = snapshot(raw());
    int failat = 1;
    for (;; ++failat) {
        SCOPED_TRACE(failat);
        // Ends the test if the delete never succeeds, as the loop has no other bound.
        ASSERT_LT(failat, 200);
        // A rollback does not restore session variables, so @zn must go back to 0 before each try.
        // With failat at 3, the third row change of that try is the one refused.
        conn.executeDirect(QStringLiteral("set @zn=0, @zfailat=%1").arg(failat));
        if (d.deletedocument(QStringLiteral("0")))
            break;
        EXPECT_EQ(d.message(), QStringLiteral("str_rollbackmsg"));
        EXPECT_NE(d.error().indexOf(QStringLiteral("injected failure")), -1) << s(d.error());
        EXPECT_EQ(snapshot(raw()), before);
        ASSERT_FALSE(d.sqlsales->isEmpty()); // the document is still shown
        EXPECT_EQ(s(d.sqlsales->fieldByName(QStringLiteral("salesid"))->asString()), sid);
    }
    // If the triggers did not fire, the first try would succeed with failat still 1 and nothing
    // would have been tested. A value above 10 shows that at least ten failures were rolled back.
    EXPECT_GT(failat, 10);
    EXPECT_EQ(count("sales", "1"), "0");
    // There is one order and one delivery order, so the join gives a single row, and 00 says that
    // both are open again.
    EXPECT_EQ(raw().value("select concat(a.kind,b.kind) from salesorder a, deliveryorder b"), "00");
    EXPECT_EQ(stockout("SO1"), "PUR1:4:10");
    EXPECT_EQ(stockout("DO1"), "PUR1:3:17");
    EXPECT_EQ(count("journaltrans", "1"), "0");
    EXPECT_EQ(count("customergiro", "1"), "0");
    // Only rows of kind 1 are counted, because DP1, with kind 0, is the customer's own down
    // payment and has to stay.
    EXPECT_EQ(count("customerdp", "kind=1"), "0");
}

// A line is removed once from a document never saved and once from a saved one under edit. The
// audit row is expected in both cases.
TEST_F(SalesDelete, ALineTakenOutLeavesItsAuditRow)
{
    for (bool saved : {false, true}) {
        SCOPED_TRACE(saved);
        raw().exec("delete from logtransactions");
        tsalesdocmodule &d = openmode(1);
        startdocument();
        addline("P1", 2);
        if (saved) {
            ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
            d.startedit();
            d.sqlsales->edit();
        }
        d.sqlsalesdetail->first();
        d.sqlsalesdetail->remove();
        if (saved) {
            // committed at once; the document is then saved as usual
            answer = true;
            addline("P1", 1);
            ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
        }
        // The wildcard after QTY:2 allows for decimals in the written quantity, and the total is
        // left open. The number is read from the document still shown, so this check comes before
        // the cancel or delete below.
        EXPECT_EQ(count("logtransactions", "fromtransaction=33 and summary like 'DELETE PRODUCT => ID:" + id() +
                                               "; PRODUCT-ID:P1; QTY:2%; UNIT:PCS; TOTAL:%'"),
                  "1");
        if (saved) {
            ASSERT_TRUE(d.deletedocument(QStringLiteral("0")));
        } else {
            // The unsaved document has no rows to delete, but it has drawn a number, which is
            // handed back so that the next round starts from the same counter.
            d.sqlsales->cancel();
            d.givebacknumber();
        }
    }
}

// The extra-tax data and the sales summaries of the rule formulas, as the
// window keeps them, with lines taken out of a document one after another.
class LineTakenOut : public ztest::SummaryDbTest {};

// The expected texts list the extra-tax rows as product, quantity and net amount, then the totals
// by supplier, factory and brand, parted by bars. P1 and P3 share factory F1 but differ in
// supplier and brand, so a removal must lower a shared total by its own part only.
TEST_F(LineTakenOut, TheExtraTaxDataAndTheSalesSummariesNoLongerHoldIt)
{
    nofk("update product set supplier='SUP1',factory='F1',brand='B1' where id='P1'");
    nofk("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,taxtype,supplier,"
         "factory,brand) values ('P3','Brush','PCS','PCS',1,0,500,300,0,'SUP2','F1','B3')");
    lotin("PUR3", "2026010300000001", 10, 300, "P3");
    tsalesdocmodule &d = openmode(1);
    startdocument();
    answer = true; // P1 on a second line
    addline("P1", 3);
    addline("P1", 2);
    addline("P2", 1);
    d.rebuildextrataxdata();
    addline("P3", 4); // entered after the extra-tax page was shown
    // the posted lines filled the summaries; a row of other ids stays, and
    // P1's brand row is gone
    total(0, "SUP9", 77);
    // With the B1 row gone, taking out a P1 line finds no brand total to lower; it must pass over
    // that without adding a row or touching another brand.
    kit::DataSet *brands = summaries.at(2).get();
    ASSERT_TRUE(brands->locate(QStringLiteral("BrandID"), QStringLiteral("B1")));
    brands->remove();
    total(2, "B2", 55);
    // the lines' net amounts hold the 11 % tax of P1 and P2 (P2 has no
    // supplier, factory or brand)
    ASSERT_EQ(state(), "P1:5:5000,P2:1:2500,P3:4:2000|SUP1=5550 =2775 SUP2=2000 SUP9=77 |F1=7550 =2775 |=2775 B3=2000 "
                       "B2=55 ");

    // The steps build on each other: line counts among the lines left by the steps before, and
    // after is the state once all of them are done. In the first, two pieces of P1 go, 2000 net or
    // 2220 with tax, so SUP1 falls from 5550 to 3330 and F1 from 7550 to 5330. An extra-tax row
    // disappears when its quantity is used up, while a summary row stays at 0.
    struct Step {
        const char *what;
        int line; // from the first line still there
        const char *after;
    } steps[] = {
        {"a smaller line lowers its product's row, and a summary row not found is left", 1,
         "P1:3:3000,P2:1:2500,P3:4:2000|SUP1=3330 =2775 SUP2=2000 SUP9=77 |F1=5330 =2775 |=2775 B3=2000 B2=55 "},
        {"another product's line", 2, "P1:3:3000,P2:1:2500|SUP1=3330 =2775 SUP2=0 SUP9=77 |F1=3330 =2775 |=2775 B3=0 B2=55 "},
        {"the line of the whole quantity removes the row", 0, "P2:1:2500|SUP1=0 =2775 SUP2=0 SUP9=77 |F1=0 =2775 |=2775 B3=0 B2=55 "},
        {"a product without supplier, factory or brand", 0, "|SUP1=0 =0 SUP2=0 SUP9=77 |F1=0 =0 |=0 B3=0 B2=55 "},
    };
    for (const Step &st : steps) {
        SCOPED_TRACE(st.what);
        // The cursor is set from the first line each time, since its place after a removal should
        // not decide which line goes next.
        d.sqlsalesdetail->first();
        d.sqlsalesdetail->moveBy(st.line);
        d.sqlsalesdetail->remove();
        EXPECT_EQ(state(), st.after);
    }
    EXPECT_EQ(count("logtransactions", "fromtransaction=33"), "4"); // each with its audit row
    d.sqlsales->cancel();
    d.givebacknumber();
}

} // namespace
