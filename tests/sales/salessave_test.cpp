// Saving, saving again and deleting sales documents of every mode on a
// company database: stock rows, journal, receivable, audit rows and
// numbering; the save interrupted at each of its statements; bad input;
// two stations saving at once.
#include "finance/journalassert.h"
#include "salesfixture.h"

#include "app/companyconnection.h"
#include "app/langtexts.h"
#include "kit/db/mysqlconnection.h"

#include <atomic>
#include <thread>

namespace {

using ztest::balancedentry;
using ztest::s;

class SalesSave : public ztest::SalesDbTest {
protected:
    void SetUp() override
    {
        ztest::SalesDbTest::SetUp();
        raw().exec("set foreign_key_checks=0");
        raw().exec("update product set costprice=600,inventoryacc='13.001',cogsacc='51.001',salesacc='41.001',"
                   "salesdiscacc='41.003',taxacc='21.002',consignrevenueacc='41.005'");
        raw().exec("update customer set receivableacc='12.001',salesdiscacc='41.004',downpaymentacc='21.003',"
                   "rewardacc='52.001',creditlimit=1000000000,creditlimittype=0 where id='C1'");
        raw().exec("set foreign_key_checks=1");
        // P1 in stock: 40 pieces at 600, then 30 at 650
        lotin("PUR1", "2026010100000001", 40, 600);
        lotin("PUR2", "2026010200000001", 30, 650);
    }
    void configure(tsalescontext &c) override
    {
        c.salesordertoinventory = ordertostock;
        c.locksalesorder = true;
    }
    void lotin(const char *ref, const char *dateref, double qty, double value, const char *product = "P1",
               int code = 1, const char *supplier = "")
    {
        raw().exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                               "snproduct,invin,invout,invvalue,reference,datereference,transtype) values ('") +
                   ref + "',now()-interval 2 day,'HO','WH','" + supplier + "','" + product + "','',"
                   + std::to_string(qty) + ",0," + std::to_string(value) + ",'" + ref + "','" + dateref + "'," +
                   std::to_string(code) + ")");
    }
    tsalesdocmodule &openmode(int mode, bool consignsold = false)
    {
        return open(mode, consignsold,
                    {{QStringLiteral("053018"), true}, {QStringLiteral("051018"), true},
                     {QStringLiteral("050018"), true}, {QStringLiteral("053024"), true}});
    }
    void addpayment(int type, double debit, bool accepted = true, int kind = 0, double discount = 0)
    {
        kit::DataSet *p = doc->sqlpaymentdetail;
        p->append();
        p->fieldByName(QStringLiteral("paymenttype"))->setValue(type);
        p->fieldByName(QStringLiteral("debit"))->setValue(debit);
        p->fieldByName(QStringLiteral("accepted"))->setValue(accepted ? 1 : 0);
        p->fieldByName(QStringLiteral("kind"))->setValue(kind);
        p->fieldByName(QStringLiteral("discountvalue"))->setValue(discount);
        p->fieldByName(QStringLiteral("expensevalue"))->setValue(0.0);
        p->fieldByName(QStringLiteral("discountpercent"))->setValue(0.0);
        p->fieldByName(QStringLiteral("expensepercent"))->setValue(0.0);
        p->fieldByName(QStringLiteral("refpayment"))->setValue(QString());
        p->fieldByName(QStringLiteral("currtrans"))->setValue(QStringLiteral("IDR"));
        p->fieldByName(QStringLiteral("ratedefault"))->setValue(1);
        p->fieldByName(QStringLiteral("rateused"))->setValue(1);
        p->fieldByName(QStringLiteral("duedate"))->setValue(QDate::currentDate().addDays(30));
        p->fieldByName(QStringLiteral("usercreate"))->setValue(QStringLiteral("tester"));
        p->post();
        doc->getsummary();
    }
    void setqty(double qty)
    {
        doc->sqlsalesdetail->first();
        doc->sqlsalesdetail->edit();
        doc->enterqty(qty, true);
        ASSERT_TRUE(doc->postline());
    }
    std::string counter(const char *division, const char *column = "salesidno")
    {
        return raw().value(std::string("select ") + column + " from division where id='" + division + "'");
    }
    std::string id() { return s(doc->sqlsales->fieldByName(QStringLiteral("salesid"))->asString()); }
    std::string count(const std::string &table, const std::string &where)
    {
        return raw().value("select count(*) from " + table + " where " + where);
    }
    std::string stockout(const std::string &transid)
    {
        return raw().value("select group_concat(concat(reference,':',invout,':',transtype) order by id) from "
                           "inventory where transid='" + transid + "'");
    }
    double receivable(const std::string &jtid)
    {
        return std::stod(raw().value("select coalesce(sum(debit-credit),0) from journaltrans where jtid='" + jtid +
                                     "' and accountid='12.001'"));
    }
    bool ordertostock = false;
};

TEST_F(SalesSave, InvoiceSavedAgainAndDeleted)
{
    tsalesdocmodule &d = openmode(1);
    startdocument();
    addline("P1", 50);
    addpayment(1, 20000);
    const double net = d.totals().salesnet;
    ASSERT_GT(net, 20000);
    ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
    const std::string sid = id();
    EXPECT_EQ(sid, "I/SI-000001");
    EXPECT_EQ(counter("HO"), "1");
    EXPECT_EQ(stockout(sid), "PUR1:40:3,PUR2:10:3");
    EXPECT_EQ(raw().value("select cogs from salesdetail where salesid='" + sid + "'"), std::to_string(40 * 600 + 10 * 650));
    EXPECT_TRUE(balancedentry(raw(), sid));
    EXPECT_EQ(count("journaltrans", "jtid='" + sid + "' and accountid='51.001' and debit=30500"), "1");
    EXPECT_NEAR(receivable(sid), net - 20000, 1e-6);
    EXPECT_EQ(count("inventory", "transid='" + sid + "' and usercreate='tester' and useredit=''"), "2");

    // the customer's open balance is what the invoice left unpaid
    {
        tsalesdocmodule second(*salestransmode(1), &conn, trans.get(), doc->context());
        second.openlists();
        second.openlist();
        second.newdocument();
        second.sqlsales->fieldByName(QStringLiteral("customerid"))->setAsString(QStringLiteral("C1"));
        second.entercustomer();
        EXPECT_NEAR(second.balance(), net - 20000, 1e-6);
        second.sqlsales->cancel();
    }

    // saved again with more pieces: the rows are replaced, not added
    d.startedit();
    ASSERT_TRUE(d.writeeditlog(QStringLiteral("total")));
    d.sqlsales->edit();
    setqty(60);
    ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
    EXPECT_EQ(stockout(sid), "PUR1:40:3,PUR2:20:3");
    EXPECT_EQ(count("inventory", "transid='" + sid + "' and usercreate='tester' and useredit='tester'"), "2");
    EXPECT_TRUE(balancedentry(raw(), sid));
    EXPECT_EQ(count("journaltrans", "jtid='" + sid + "' and accountid='51.001' and debit=37000"), "1");
    EXPECT_NEAR(receivable(sid), d.totals().salesnet - 20000, 1e-6);
    EXPECT_EQ(count("sales", "1"), "1");
    EXPECT_EQ(count("salesdetail", "1"), "1");
    EXPECT_EQ(count("salespayments", "1"), "1");
    EXPECT_EQ(counter("HO"), "1");
    EXPECT_EQ(count("logtransactions", "fromtransaction=10 and summary like 'EDIT TRANSACTION => ID:I/SI-000001%'"),
              "1");

    ASSERT_TRUE(d.deletedocument(QStringLiteral("66,600"))) << s(d.error());
    for (const char *table : {"sales", "salesdetail", "salespayments", "inventory where transid='I/SI-000001'",
                              "journaltrans", "customergiro", "customerdp"})
        EXPECT_EQ(raw().value(std::string("select count(*) from ") + table), "0") << table;
    EXPECT_EQ(count("logtransactions", "fromtransaction=10 and summary like 'DELETE TRANSACTION => ID:I/SI-000001%'"),
              "1");
}

// An invoice saved again keeps in its balance row what other documents'
// rows give it (a payment made of it elsewhere), besides its own rows.
TEST_F(SalesSave, AnInvoiceSavedAgainKeepsWhatOtherDocumentsPaidOfIt)
{
    tsalesdocmodule &d = openmode(1);
    startdocument();
    addline("P1", 2);
    ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
    const std::string sid = id();
    const auto kept = [&] {
        return raw().value("select concat_ws(' ',round(sumsold,2),round(sumpayment,2)) from salesbalance where "
                           "salesid='" + sid + "'");
    };
    const std::string sold = raw().value("select round(sum(salesqty*price-valuedisc+salestax),2) from salesdetail");
    EXPECT_EQ(kept(), sold + " 0.00");
    raw().exec("insert into salespayments (salesid,salesidref,transdate,debit,accepted,ratedefault,rateused) values "
               "('PAY-1','" + sid + "',now(),1000,1,1,1)");
    d.startedit();
    d.sqlsales->edit();
    setqty(3);
    ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
    EXPECT_EQ(kept(), raw().value("select round(sum(salesqty*price-valuedisc+salestax),2) from salesdetail") +
                          " 1000.00");
}

// An invoice saved through the module, without the window's checks before
// it, is marked paid in full as they would mark it: paid at once in cash,
// with its own number and terms of cash; a part paid, or a giro not yet
// cleared, leaves it open on terms.
TEST_F(SalesSave, AnInvoicePaidInFullIsMarkedSoWhoeverSavesIt)
{
    struct tcase {
        const char *what;
        double part; // of the total, paid
        bool accepted;
        const char *mark; // paidinfull|paidinfullref is the number|salestype
        double receivable; // of the total, on the receivable account; below 0: not looked at
    } cases[] = {
        {"paid in full in cash", 1, true, "1|1|0", 0},
        {"half paid", 0.5, true, "0|0|2", 0.5},
        {"paid by a giro not yet cleared", 1, false, "0|0|2", -1},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.what);
        tsalesdocmodule &d = openmode(1);
        startdocument();
        addline("P1", 2);
        const double net = d.totals().salesnet;
        ASSERT_GT(net, 0);
        addpayment(1, net * c.part, c.accepted);
        ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
        const std::string sid = id();
        EXPECT_EQ(raw().value("select concat(paidinfull,'|',paidinfullref='" + sid + "','|',salestype) from sales "
                              "where salesid='" + sid + "'"),
                  c.mark);
        EXPECT_TRUE(balancedentry(raw(), sid));
        if (c.receivable >= 0) {
            EXPECT_NEAR(receivable(sid), net * c.receivable, 1e-6);
        }
    }
}

// Lots of one date: the sale takes them in the order of their suppliers,
// whatever their references or the order they were written in.
TEST_F(SalesSave, LotsOfOneDateGoOutInTheOrderOfTheirSuppliers)
{
    lotin("PURA", "2026010300000001", 5, 700, "P2", 1, "SB");
    lotin("PURZ", "2026010300000001", 5, 710, "P2", 1, "SA");
    lotin("PURM", "2026010300000001", 5, 720, "P2", 1, "SC");
    tsalesdocmodule &d = openmode(1);
    startdocument();
    addline("P2", 12);
    ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
    EXPECT_EQ(raw().value("select group_concat(concat(supplier,'/',reference,':',invout) order by id) from inventory "
                          "where transid='" + id() + "'"),
              "SA/PURZ:5,SB/PURA:5,SC/PURM:2");
    EXPECT_EQ(raw().value("select cogs from salesdetail where salesid='" + id() + "'"),
              std::to_string(5 * 710 + 5 * 700 + 2 * 720));
}

TEST_F(SalesSave, EveryModeSavesAgainAndDeletes)
{
    struct Case {
        const char *what;
        int mode;
        bool consignsold, ordertostock;
        const char *stock1, *stock2; // stock rows after the first save and after the re-save
        bool journal;                // a journal entry is written
        int deletelog;               // fromtransaction of the delete's audit row, 0 none
        const char *header, *counter;
    } cases[] = {
        {"invoice", 1, false, false, "PUR1:5:3", "PUR1:7:3", true, 10, "sales", "salesidno"},
        {"consignment-sold input", 1, true, false, "PUR1:5:3", "PUR1:7:3", true, 25, "sales", "salesidno"},
        {"rental payment", 4, false, false, "PUR1:5:3", "PUR1:7:3", true, 0, "sales", "salesidno"},
        {"order taking stock", 0, false, true, "PUR1:5:10", "PUR1:7:10", true, 8, "salesorder", "salesorderidno"},
        {"order without stock", 0, false, false, "", "", true, 8, "salesorder", "salesorderidno"},
        {"start rent taking stock", 3, false, true, "PUR1:5:10", "PUR1:7:10", true, 0, "salesorder",
         "salesorderidno"},
        {"quote", 2, false, true, "", "", false, 0, "salesquote", "salesquoteidno"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        raw().exec("delete from logtransactions");
        ordertostock = c.ordertostock;
        tsalesdocmodule &d = openmode(c.mode, c.consignsold);
        startdocument();
        addline("P1", 5);
        if (d.mode().haspayments)
            addpayment(1, 1000);
        ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
        const std::string sid = id();
        EXPECT_EQ(counter("HO", c.counter), "1");
        EXPECT_EQ(stockout(sid), c.stock1);
        if (c.journal) {
            EXPECT_TRUE(balancedentry(raw(), sid));
        } else {
            EXPECT_EQ(count("journaltrans", "1"), "0");
        }
        const std::string cogs = raw().value(std::string("select cogs from ") + d.mode().family->detailtable);
        EXPECT_EQ(cogs, c.mode == 2 ? "0" : "3000"); // 5 x 600 from the lot or the cost price

        d.startedit();
        d.sqlsales->edit();
        setqty(7);
        ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
        EXPECT_EQ(stockout(sid), c.stock2);
        if (c.journal) {
            EXPECT_TRUE(balancedentry(raw(), sid));
        }
        EXPECT_EQ(raw().value(std::string("select count(*) from ") + c.header), "1");
        EXPECT_EQ(counter("HO", c.counter), "1");

        ASSERT_TRUE(d.deletedocument(QStringLiteral("7,000"))) << s(d.error());
        EXPECT_EQ(raw().value(std::string("select count(*) from ") + c.header), "0");
        EXPECT_EQ(raw().value(std::string("select count(*) from ") + d.mode().family->detailtable), "0");
        EXPECT_EQ(count("inventory", "transid='" + sid + "'"), "0");
        EXPECT_EQ(count("journaltrans", "1"), "0");
        EXPECT_EQ(count("logtransactions", c.deletelog ? "fromtransaction=" + std::to_string(c.deletelog) : "1"),
                  c.deletelog ? "1" : "0");
        raw().exec(std::string("update division set ") + c.counter + "=0");
    }
}

// A rent may start before any goods are on it: its document is saved
// without lines.
TEST_F(SalesSave, ARentStartedWithoutLinesIsSaved)
{
    tsalesdocmodule &d = openmode(3);
    startdocument();
    ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
    EXPECT_EQ(count("salesorder", "salesid='" + id() + "'"), "1");
    EXPECT_EQ(count("salesorderdetail", "1"), "0");
}

TEST_F(SalesSave, GiroAndDownPaymentRowsAreReplaced)
{
    raw().exec("insert into customerdp (id,division,customerid,transdate,paymenttype,kind,debit,credit) values "
               "('DP1','HO','C1',now(),5,0,5000,0)");
    tsalesdocmodule &d = openmode(1);
    startdocument();
    addline("P1", 2);
    addpayment(4, 1000, false, 0, 50); // a giro, not yet accepted, with its discount
    addpayment(5, 700);                // the customer's down payment used
    ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
    const std::string sid = id();
    EXPECT_EQ(raw().value("select concat(giroin,':',accepted) from customergiro where transid='" + sid + "'"), "950:0");
    EXPECT_EQ(raw().value("select concat(kind,':',credit) from customerdp where id='" + sid + "'"), "1:700");
    EXPECT_TRUE(balancedentry(raw(), sid));
    EXPECT_EQ(count("journaltrans", "jtid='" + sid + "' and accountid='21.003' and debit=700"), "1");
    // the receivable is what the giro will bring and what is still open
    EXPECT_NEAR(receivable(sid), d.totals().salesnet - 700 - 50, 1e-6);

    // saved again: the open giro and the down-payment use are written anew
    d.startedit();
    d.sqlsales->edit();
    ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
    EXPECT_EQ(count("customergiro", "transid='" + sid + "'"), "1");
    EXPECT_EQ(count("customerdp", "id='" + sid + "'"), "1");

    // once the giro is cleared elsewhere a re-save keeps it and writes no second one
    raw().exec("update customergiro set accepted=1");
    raw().exec("update salespayments set accepted=1 where paymenttype=4");
    d.showdetail();
    d.startedit();
    d.sqlsales->edit();
    ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
    EXPECT_EQ(count("customergiro", "transid='" + sid + "'"), "1");
    EXPECT_EQ(count("customergiro", "transid='" + sid + "' and accepted=1"), "1");
    EXPECT_TRUE(balancedentry(raw(), sid));
}

// Numbered anew while it is edited: nothing stays under the old number; the
// open giro and the down-payment use are written under the new one, a giro
// accepted meanwhile goes with the document.
TEST_F(SalesSave, ADocumentNumberedAnewTakesItsGiroAndDownPaymentWithIt)
{
    raw().exec("insert into customerdp (id,division,customerid,transdate,paymenttype,kind,debit,credit) values "
               "('DP1','HO','C1',now(),5,0,5000,0)");
    tsalesdocmodule &d = openmode(1);
    startdocument();
    addline("P1", 2);
    addpayment(4, 1000, false, 0, 50); // a giro, not yet accepted, with its discount
    addpayment(5, 700);                // the customer's down payment used
    addpayment(4, 100, true, 2);       // a down payment taken over from an order, named as the take-over names it
    d.sqlpaymentdetail->edit();
    for (const char *column : {"salesid", "salesidref"})
        d.sqlpaymentdetail->fieldByName(QString::fromLatin1(column))->setValue(d.sqlsales->fieldByName(
            QStringLiteral("salesid"))->asString());
    d.sqlpaymentdetail->post();
    ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
    const std::string first = id();
    ASSERT_EQ(count("salespayments", "salesid='" + first + "'"), "3");
    const auto renumber = [&](const char *number) {
        d.startedit();
        d.sqlsales->edit();
        d.sqlsales->fieldByName(QStringLiteral("salesid"))->setValue(QString::fromLatin1(number));
        ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
        ASSERT_EQ(id(), number);
    };
    const auto nothingunder = [&](const std::string &old) {
        for (const auto &[table, column] : std::vector<std::pair<std::string, std::string>>{
                 {"sales", "salesid"}, {"salesdetail", "salesid"}, {"salespayments", "salesid"},
                 {"inventory", "transid"}, {"journaltrans", "jtid"}, {"customergiro", "transid"},
                 {"customerdp", "id"}, {"salesbalance", "salesid"}})
            EXPECT_EQ(count(table, column + "='" + old + "'"), "0") << table << " " << old;
    };

    renumber("I/SI-RENUM1");
    nothingunder(first);
    EXPECT_EQ(stockout("I/SI-RENUM1"), "PUR1:2:3");
    EXPECT_EQ(raw().value("select concat(giroin,':',accepted) from customergiro where transid='I/SI-RENUM1'"),
              "950:0");
    EXPECT_EQ(raw().value("select concat(kind,':',credit) from customerdp where id='I/SI-RENUM1'"), "1:700");
    EXPECT_EQ(count("salespayments", "salesid='I/SI-RENUM1'"), "3");
    EXPECT_TRUE(balancedentry(raw(), "I/SI-RENUM1"));
    EXPECT_NEAR(receivable("I/SI-RENUM1"), d.totals().salesnet - 700 - 100 - 50, 1e-6);
    // the customer's down payment is used once: 5,000 less 700
    EXPECT_EQ(raw().value("select 0e0+sum(debit-credit) from customerdp where customerid='C1' and paymenttype=5"),
              "4300");

    // the giro cleared elsewhere, then numbered anew again: the accepted
    // giro goes with it, no second one is written
    raw().exec("update customergiro set accepted=1");
    raw().exec("update salespayments set accepted=1 where paymenttype=4");
    d.showdetail();
    renumber("I/SI-RENUM2");
    nothingunder("I/SI-RENUM1");
    EXPECT_EQ(count("customergiro", "transid='I/SI-RENUM2' and transidref='I/SI-RENUM2' and accepted=1"), "1");
    EXPECT_EQ(count("customergiro", "transid='I/SI-RENUM2'"), "1");
    EXPECT_EQ(stockout("I/SI-RENUM2"), "PUR1:2:3");
    EXPECT_EQ(count("salesbalance", "salesid='I/SI-RENUM2'"), "1");
    EXPECT_TRUE(balancedentry(raw(), "I/SI-RENUM2"));
}

// A document that later payments or returns refer to by its number keeps
// that number: numbered anew it is refused, naming them, nothing moves, and
// the user may type the old number back and save; with nothing referring to
// it, it may be numbered anew.
TEST_F(SalesSave, ADocumentOthersReferToKeepsItsNumber)
{
    tsalesdocmodule &d = openmode(1);
    startdocument();
    addline("P1", 2);
    ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
    const QString first = QString::fromStdString(id());
    const auto numbered = [&](const QString &number) {
        if (!d.sqlsales->editing())
            d.sqlsales->edit();
        d.sqlsales->fieldByName(QStringLiteral("salesid"))->setValue(number);
        return d.save();
    };
    for (const auto &[referrer, row] : std::vector<std::pair<std::string, std::string>>{
             {"PAY/1", "insert into salespayments (salesid,salesidref,transdate,debit,accepted,kind,paymenttype) "
                       "values ('PAY/1','" + s(first) + "',now(),300,1,0,1)"},
             {"I/SR-1", "insert into sales (salesid,salesidref,kind,salesdate,salestime,division,currtrans,"
                        "customerid,billto) values ('I/SR-1','" + s(first) + "',1,curdate(),curtime(),'HO','IDR',"
                        "'C1','C1')"}}) {
        SCOPED_TRACE(referrer);
        raw().exec(row);
        d.startedit();
        EXPECT_FALSE(numbered(QStringLiteral("I/SI-RENUM1")));
        EXPECT_EQ(s(d.message()), "str_renumberlinked");
        EXPECT_EQ(s(d.error()), referrer);
        EXPECT_EQ(count("sales", "salesid='I/SI-RENUM1'"), "0");
        EXPECT_EQ(count("inventory", "transid='" + s(first) + "'"), "1");
        EXPECT_TRUE(balancedentry(raw(), s(first)));
        // the old number typed back: saved as it was
        ASSERT_TRUE(numbered(first)) << s(d.message()) << s(d.error());
        EXPECT_EQ(count("inventory", "transid='" + s(first) + "'"), "1");
        raw().exec(referrer == "PAY/1" ? "delete from salespayments where salesid='PAY/1'"
                                       : "delete from sales where salesid='I/SR-1'");
    }
    d.startedit();
    ASSERT_TRUE(numbered(QStringLiteral("I/SI-RENUM1"))) << s(d.message()) << s(d.error());
    EXPECT_EQ(count("sales", "salesid='I/SI-RENUM1'"), "1");
    EXPECT_EQ(count("sales", "salesid='" + s(first) + "'"), "0");
}

TEST_F(SalesSave, ConsignedLotsAndRewardsPostTheirOwnAccounts)
{
    // the oldest lot came in on consignment from S9
    nofk("insert into supplier (id,name,payableacc,rewardacc,isactive) values ('S9','Consignor','21.001','',1)");
    lotin("CON1", "2025120100000001", 10, 400, "P1", 19, "S9");
    tsalesdocmodule &d = openmode(1);
    startdocument();
    addline("P1", 20); // 10 consigned at 400, 10 own at 600
    d.sqlRewardDetail->append();
    for (const auto &[field, value] : std::vector<std::pair<const char *, QVariant>>{
             {"productid", QStringLiteral("P1")}, {"salesqty", 2}, {"unit", QStringLiteral("PCS")},
             {"departement", QStringLiteral("WH")}, {"price", 0}, {"grossamount", 0}, {"taxid", 0},
             {"salestax", 0}, {"netamount", 0}, {"snproduct", QString()}, {"memo", QStringLiteral("-")}})
        d.sqlRewardDetail->fieldByName(QString::fromLatin1(field))->setValue(value);
    d.sqlRewardDetail->post();
    d.getsummary();
    ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
    const std::string sid = id();
    EXPECT_EQ(stockout(sid), "CON1:10:3,PUR1:10:3,PUR1:2:12");
    EXPECT_TRUE(balancedentry(raw(), sid));
    auto net = [&](const char *account) {
        return std::stod(raw().value("select coalesce(sum(debit-credit),0) from journaltrans where jtid='" + sid +
                                     "' and accountid='" + account + "'"));
    };
    const double gross = 20 * 950; // the price of ten and more
    EXPECT_NEAR(net("21.001"), -4000, 1e-6);                // the consignor is owed the lot's cost
    EXPECT_NEAR(net("41.005"), -(gross / 2) + 4000, 1e-6);  // half the revenue is the consignment's
    EXPECT_NEAR(net("41.001"), -(gross / 2), 1e-6);         // the other half the company's own
    EXPECT_NEAR(net("51.001"), 6000, 1e-6);                 // cost of the own pieces only
    EXPECT_NEAR(net("52.001"), 1200, 1e-6);                 // the reward goods at their cost
    EXPECT_NEAR(net("13.001"), -7200, 1e-6);
}

TEST_F(SalesSave, OrdersTakenOverAreReleased)
{
    ordertostock = true; // the orders' reserved rows count until released
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into salesorder (salesid,salesidref,salesdate,salestime,kind,customerid,division) values "
               "('SO1','SO1',curdate(),'08:00:00',0,'C1','HO')");
    raw().exec("insert into inventory (transid,transdate,division,departement,productid,invin,invout,invvalue,"
               "reference,datereference,transtype) values ('SO1',now()-interval 1 day,'HO','WH','P1',0,40,600,'PUR1',"
               "'2026010100000001',10)");
    raw().exec("set foreign_key_checks=1");
    struct Case {
        const char *what;
        bool lock, answer;
        const char *kind;
        size_t asked;
    } cases[] = {
        {"the company closes them", true, false, "1", 0},
        {"the user keeps them open", false, true, "0", 1},
        {"the user closes them", false, false, "1", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        raw().exec("update salesorder set kind=0");
        asked.clear();
        answer = c.answer;
        tsalesdocmodule &d = openmode(1);
        d.context().locksalesorder = c.lock;
        startdocument();
        d.sqlsales->fieldByName(QStringLiteral("orderid"))->setAsString(QStringLiteral("SO1"));
        addline("P1", 50); // the order's reserved 40 come free again
        ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
        EXPECT_EQ(asked.size(), c.asked);
        EXPECT_EQ(raw().value("select kind from salesorder where salesid='SO1'"), c.kind);
        EXPECT_EQ(count("inventory", "transid='SO1'"), "0");
        EXPECT_EQ(stockout(id()), "PUR1:40:3,PUR2:10:3");
        ASSERT_TRUE(d.deletedocument(QStringLiteral("0")));
        raw().exec("insert into inventory (transid,transdate,division,departement,productid,invin,invout,invvalue,"
                   "reference,datereference,transtype) values ('SO1',now()-interval 1 day,'HO','WH','P1',0,40,600,"
                   "'PUR1','2026010100000001',10)");
    }
}

// An invoice in another currency (its rate half the company's): each line's
// cost is stored in the document's currency, the lots' cost times the
// currency factor, and its cost of goods sold posted in the company's, on
// the save of an invoice of its own and on that of one taking over an order.
TEST_F(SalesSave, AForeignInvoiceStoresItsLineCostInItsCurrencyAndPostsTheCompanys)
{
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into salesorder (salesid,salesidref,salesdate,salestime,kind,customerid,division,currtrans,"
               "ratedefault,rateused) values ('SO1','SO1',curdate(),'08:00:00',0,'C1','HO','USD',2,1)");
    raw().exec("set foreign_key_checks=1");
    struct Case {
        const char *what;
        const char *order;
    } cases[] = {{"an invoice of its own", ""}, {"an invoice taking over an order", "SO1"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        raw().exec("update salesorder set kind=0");
        tsalesdocmodule &d = openmode(1);
        startdocument();
        d.sqlsales->fieldByName(QStringLiteral("currtrans"))->setAsString(QStringLiteral("USD"));
        d.sqlsales->fieldByName(QStringLiteral("ratedefault"))->setValue(2);
        d.sqlsales->fieldByName(QStringLiteral("rateused"))->setValue(1);
        d.enterrates();
        ASSERT_DOUBLE_EQ(d.currencyfactor(), 0.5);
        d.sqlsales->fieldByName(QStringLiteral("orderid"))->setAsString(QString::fromLatin1(c.order));
        addline("P1", 50); // 40 at 600 and 10 at 650: 30,500 in the company's currency
        ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
        const std::string sid = id();
        EXPECT_EQ(stockout(sid), "PUR1:40:3,PUR2:10:3");
        EXPECT_EQ(raw().value("select round(cogs,2) from salesdetail where salesid='" + sid + "'"), "15250.00");
        EXPECT_EQ(count("journaltrans", "jtid='" + sid + "' and accountid='51.001' and debit=30500"), "1");
        EXPECT_EQ(count("journaltrans", "jtid='" + sid + "' and accountid='13.001' and credit=30500"), "1");
        EXPECT_TRUE(balancedentry(raw(), sid));
        ASSERT_TRUE(d.deletedocument(QStringLiteral("0"))) << s(d.error());
    }
}

// An order in another currency (its rate half the company's) stores each
// line's cost in the order's currency too: one taking stock the lots'
// 40 x 600 + 10 x 650 = 30,500 times 0.5 = 15,250; one without stock the
// cost price, 50 x 600 = 30,000 times 0.5 = 15,000.
TEST_F(SalesSave, AForeignOrderStoresItsLineCostInItsCurrency)
{
    struct Case {
        const char *what;
        bool ordertostock;
        const char *cogs, *stock;
    } cases[] = {{"an order taking stock", true, "15250.00", "PUR1:40:10,PUR2:10:10"},
                 {"an order without stock", false, "15000.00", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ordertostock = c.ordertostock;
        tsalesdocmodule &d = openmode(0);
        startdocument();
        d.sqlsales->fieldByName(QStringLiteral("currtrans"))->setAsString(QStringLiteral("USD"));
        d.sqlsales->fieldByName(QStringLiteral("ratedefault"))->setValue(2);
        d.sqlsales->fieldByName(QStringLiteral("rateused"))->setValue(1);
        d.enterrates();
        ASSERT_DOUBLE_EQ(d.currencyfactor(), 0.5);
        addline("P1", 50);
        ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
        const std::string sid = id();
        EXPECT_EQ(stockout(sid), c.stock);
        EXPECT_EQ(raw().value(std::string("select round(cogs,2) from ") + d.mode().family->detailtable +
                              " where salesid='" + sid + "'"),
                  c.cogs);
        ASSERT_TRUE(d.deletedocument(QStringLiteral("0"))) << s(d.error());
    }
}

// A service (neither stock goods nor a package) and a package without
// components take nothing out of stock: an invoice's line costs nothing, nor does an order's taking stock;
// an order without stock costs it at the cost price, 3 x 400 = 1,200. Of
// the payments not yet accepted an invoice writes a giro for its own rows
// (1,000 less 50 off: 950), an order for the rows it holds as giros (600
// less 20: 580), each leaving the other kind alone.
TEST_F(SalesSave, AServiceTakesNoStockAndEachModeWritesTheGirosOfItsOwnRows)
{
    nofk("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,costprice,taxtype,"
         "inventoryacc,cogsacc,salesacc) values ('SV','Delivery','','',1,1,5000,400,0,'13.001','51.001',"
         "'41.001')"); // no default unit: none is needed for what leaves no stock
    // nor does a package without components
    nofk("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,taxtype) values "
         "('PE','Empty box','','',1,2,1000,0)");
    struct Case {
        const char *what;
        int mode;
        bool ordertostock;
        const char *cogs, *giro;
        const char *memokey; // the journal's memo for a memo of "-": this text and the customer's name
    } cases[] = {
        {"invoice", 1, false, "0", "950", "str_sales"},
        {"order without stock", 0, false, "1200", "580", "str_salesorder"},
        {"order taking stock", 0, true, "0", "580", "str_salesorder"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ordertostock = c.ordertostock;
        tsalesdocmodule &d = openmode(c.mode);
        startdocument();
        d.sqlsales->fieldByName(QStringLiteral("memo"))->setAsString(QStringLiteral("-"));
        addline("SV", 3);
        addline("PE", 1);
        addpayment(1, 300);
        addpayment(4, 1000, false, 0, 50);
        addpayment(4, 600, false, 2, 20);
        ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
        const std::string sid = id();
        EXPECT_EQ(count("inventory", "transid='" + sid + "'"), "0");
        EXPECT_EQ(raw().value(std::string("select 0e0+cogs from ") + d.mode().family->detailtable +
                              " where salesid='" + sid + "' and productid='SV'"),
                  c.cogs);
        EXPECT_EQ(raw().value("select group_concat(concat(0e0+giroin,':',accepted)) from customergiro where "
                              "transid='" + sid + "'"),
                  std::string(c.giro) + ":0");
        EXPECT_TRUE(balancedentry(raw(), sid));
        EXPECT_EQ(raw().value("select group_concat(distinct memo) from journaltrans where jtid='" + sid + "'"),
                  s(getstr(QString::fromLatin1(c.memokey))) + ": Toko Maju");
        ASSERT_TRUE(d.deletedocument(QStringLiteral("0"))) << s(d.error());
    }
}

// A package of two pieces of soap sold as two boxes of twelve takes
// 2 x 2 x 12 = 48 pieces: the 40 of the first lot at 600 and 8 of the
// second at 650, 24,000 + 5,200 = 29,200 of cost.
TEST_F(SalesSave, APackageTakesItsComponentsTimesTheLinesQuantityInItsUnit)
{
    nofk("insert into product (id,name,defunit,isactive,category,salesprice1) values ('PK','Gift box','PCS',1,2,5000)");
    nofk("insert into productpackage (packageid,productid,qty) values ('PK','P1',2)");
    tsalesdocmodule &d = openmode(1);
    startdocument();
    addline("PK", 2);
    d.sqlsalesdetail->first();
    d.sqlsalesdetail->edit();
    d.enterunit(QStringLiteral("BOX"));
    d.sqlsalesdetail->post();
    ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
    EXPECT_EQ(stockout(id()), "PUR1:40:3,PUR2:8:3");
    EXPECT_EQ(raw().value("select 0e0+cogs from salesdetail where salesid='" + id() + "'"), "29200");
    EXPECT_TRUE(balancedentry(raw(), id()));
}

// The stock an invoice forecasts before the lock is drawn by another sale
// meanwhile: the line keeps the cost of the lots it takes under the lock.
// 20 pieces forecast from the first lot (20 x 600 = 12,000); the other sale
// takes all 40 of it, so they come from the second at 650: 13,000, stored
// and posted.
TEST_F(SalesSave, ALineCostsWhatItTakesUnderTheLockNotTheForecast)
{
    tsalesdocmodule &d = openmode(1);
    startdocument();
    addline("P1", 20);
    bool drawn = false;
    d.savestep = [this, &drawn](const char *step) {
        if (drawn || std::string(step) != "apply")
            return;
        drawn = true;
        raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,"
                   "invin,invout,invvalue,reference,datereference,transtype) values ('OTHER',now()-interval 1 day,"
                   "'HO','WH','','P1','',0,40,600,'PUR1','2026010100000001',3)");
    };
    ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
    d.savestep = nullptr;
    ASSERT_TRUE(drawn);
    const std::string sid = id();
    EXPECT_EQ(stockout(sid), "PUR2:20:3");
    EXPECT_EQ(raw().value("select round(cogs,2) from salesdetail where salesid='" + sid + "'"), "13000.00");
    EXPECT_EQ(count("journaltrans", "jtid='" + sid + "' and accountid='51.001' and debit=13000"), "1");
    EXPECT_TRUE(balancedentry(raw(), sid));
}

// A snapshot of every table a save writes.
std::string snapshot(ztest::RawConnection &raw)
{
    raw.exec("set session group_concat_max_len=10000000");
    std::string all;
    for (const char *table : {"sales", "salesdetail", "salespayments", "salesrewarddetail", "salesextratax",
                              "salesexpensesdetail", "salespoint", "inventory", "journaltrans", "customergiro",
                              "customerdp", "salesorder", "logtransactions"}) {
        const std::string cols = raw.value(std::string("select group_concat(column_name order by ordinal_position) "
                                                       "from information_schema.columns where table_schema=database() "
                                                       "and table_name='") +
                                           table + "'");
        all += table + std::string(":") +
               raw.value("select coalesce(md5(group_concat(concat_ws('|'," + cols + ") order by " + cols +
                         ")),'') from " + table) +
               "\n";
    }
    return all;
}

// An invoice dated in a period a closing has closed is refused before it
// locks its goods, and leaves nothing; once the closing is gone it saves.
TEST_F(SalesSave, AnInvoiceInAClosedPeriodIsRefusedAndLeavesNothing)
{
    raw().exec("insert into journalclose (jtid,jtdate,jttime,accountid,memo,division) values "
               "('CL1',curdate()+interval 1 day,'00:00:00','31.002','','HO')");
    tsalesdocmodule &d = openmode(1);
    startdocument();
    addline("P1", 3);
    const std::string before = snapshot(raw());
    EXPECT_FALSE(d.save());
    EXPECT_EQ(d.message(), QStringLiteral("str_rollbackmsg"));
    EXPECT_NE(d.error().indexOf(QStringLiteral("closed")), -1) << s(d.error());
    EXPECT_EQ(snapshot(raw()), before);
    raw().exec("delete from journalclose");
    d.startedit();
    ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
    EXPECT_EQ(stockout(id()), "PUR1:3:3");
    EXPECT_TRUE(balancedentry(raw(), id()));
}

TEST_F(SalesSave, InterruptedAtEveryStatementHoldsAllOrNothing)
{
    // the customer's down payment the document uses
    raw().exec("insert into customerdp (id,division,customerid,transdate,paymenttype,kind,debit,credit) values "
               "('DP1','HO','C1',now()-interval 1 day,5,0,5000,0)");
    // Every row a save writes or deletes counts; the row numbered @zfailat fails.
    for (const char *table : {"sales", "salesdetail", "salespayments", "inventory", "journaltrans", "customergiro",
                              "customerdp"})
        for (const char *event : {"insert", "update", "delete"})
            raw().exec(std::string("create trigger zfail_") + table + "_" + event + " before " + event + " on " +
                       table +
                       " for each row begin set @zn=coalesce(@zn,0)+1; if @zn=@zfailat then signal sqlstate '45000' "
                       "set message_text='injected failure'; end if; end");
    tsalesdocmodule &d = openmode(1);
    conn.executeDirect(QStringLiteral("set @zfailat=0"));
    startdocument();
    addline("P1", 30);
    addpayment(1, 5000);
    ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
    const std::string sid = id();

    // saved again with more goods, a giro and a down payment used: interrupted at each row in turn
    d.startedit();
    d.sqlsales->edit();
    setqty(45);
    addpayment(4, 3000, false, 0, 20);
    addpayment(5, 100);
    d.sqlsales->post();
    const std::string before = snapshot(raw());
    const int headerpending = d.sqlsales->pendingCount();
    ASSERT_EQ(headerpending, 1);
    const int linepending = d.sqlsalesdetail->pendingCount();
    const int paypending = d.sqlpaymentdetail->pendingCount();
    int failat = 1;
    for (;; ++failat) {
        SCOPED_TRACE(failat);
        ASSERT_LT(failat, 200);
        conn.executeDirect(QStringLiteral("set @zn=0, @zfailat=%1").arg(failat));
        if (d.save())
            break;
        EXPECT_EQ(d.message(), QStringLiteral("str_rollbackmsg"));
        EXPECT_NE(d.error().indexOf(QStringLiteral("injected failure")), -1) << s(d.error());
        EXPECT_EQ(snapshot(raw()), before);
        EXPECT_EQ(d.sqlsales->pendingCount(), headerpending);
        EXPECT_GE(d.sqlsalesdetail->pendingCount(), linepending);
        EXPECT_GE(d.sqlpaymentdetail->pendingCount(), paypending); // the saved one is stamped again
        d.startedit(); // the window puts the document back into edit
    }
    EXPECT_GT(failat, 10); // the save was cut at many places
    EXPECT_EQ(stockout(sid), "PUR1:40:3,PUR2:5:3");
    EXPECT_TRUE(balancedentry(raw(), sid));
    EXPECT_EQ(count("salespayments", "salesid='" + sid + "'"), "3");
    EXPECT_EQ(count("customergiro", "transid='" + sid + "'"), "1");
    EXPECT_EQ(count("customerdp", "id='" + sid + "'"), "1");
    EXPECT_EQ(raw().value("select salesqty from salesdetail"), "45");
}

TEST_F(SalesSave, BadInputRefusesAndKeepsTheDocument)
{
    struct Case {
        const char *what;
        std::function<void()> spoil, mend;
        const char *message, *detail;
    } cases[] = {
        {"the product was deleted by another user",
         [this] {
             raw().exec("set foreign_key_checks=0");
             raw().exec("delete from product where id='P1'");
             raw().exec("set foreign_key_checks=1");
         },
         [this] {
             nofk("insert into product (id,name,defunit,isactive,category,costprice,inventoryacc,cogsacc,salesacc,"
                  "salesprice1,taxtype) values ('P1','Soap','PCS',1,0,600,'13.001','51.001','41.001',1000,1)");
         },
         "str_productnotfound", "P1"},
        {"the stock does not cover the line",
         [this] { raw().exec("update inventory set invin=0 where transid='PUR2'"); },
         [this] { raw().exec("update inventory set invin=30 where transid='PUR2'"); },
         "str_stockshortage", "P1: 20 PCS"},
        {"the unit is gone from the units table",
         [this] { doc->context().units.removeIf([](const UnitOfMeasure &u) { return u.unit == "BOX"; }); },
         [this] { doc->context().units.append({QStringLiteral("BOX"), 12, QStringLiteral("PCS"), {}}); },
         "str_unitnotfound", "BOX (P1)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tsalesdocmodule &d = openmode(1);
        startdocument();
        addline("P1", 50);
        // five boxes of 12 pieces
        d.sqlsalesdetail->first();
        d.sqlsalesdetail->edit();
        d.enterqty(5);
        d.enterunit(QStringLiteral("BOX"));
        d.sqlsalesdetail->post();
        addpayment(1, 1000);
        c.spoil();
        const std::string before = snapshot(raw());
        EXPECT_FALSE(d.save());
        EXPECT_EQ(d.message(), QString::fromLatin1(c.message));
        EXPECT_EQ(s(d.error()), c.detail);
        EXPECT_EQ(snapshot(raw()), before);
        EXPECT_EQ(d.sqlsales->pendingCount(), 1);
        EXPECT_EQ(d.sqlsalesdetail->pendingCount(), 1);
        EXPECT_EQ(d.sqlpaymentdetail->pendingCount(), 1);
        c.mend();
        ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
        EXPECT_TRUE(balancedentry(raw(), id()));
        EXPECT_EQ(stockout(id()), "PUR1:40:3,PUR2:20:3");
        ASSERT_TRUE(d.deletedocument(QStringLiteral("0")));
    }
}

TEST_F(SalesSave, APackageWithoutADefaultUnitIsRefused)
{
    nofk("insert into product (id,name,defunit,isactive,category,salesprice1) values ('PK','Gift box','',1,2,5000)");
    nofk("insert into productpackage (packageid,productid,qty) values ('PK','P1',2)");
    tsalesdocmodule &d = openmode(1);
    startdocument();
    addline("PK", 1);
    d.sqlsalesdetail->first();
    d.sqlsalesdetail->edit();
    d.enterunit(QStringLiteral("BOX"));
    d.sqlsalesdetail->post();
    EXPECT_FALSE(d.save());
    EXPECT_EQ(d.message(), QStringLiteral("str_unitnotfound"));
    EXPECT_EQ(count("inventory", "transtype=3"), "0");

    // with its unit the components leave stock in proportion
    raw().exec("update product set defunit='PCS' where id='PK'");
    ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
    EXPECT_EQ(stockout(id()), "PUR1:24:3");
    EXPECT_TRUE(balancedentry(raw(), id()));

    // an order taking stock reserves the same: a box of the package is twelve of them
    ordertostock = true;
    tsalesdocmodule &o = openmode(0);
    startdocument();
    addline("PK", 1);
    o.sqlsalesdetail->first();
    o.sqlsalesdetail->edit();
    o.enterunit(QStringLiteral("BOX"));
    o.sqlsalesdetail->post();
    ASSERT_TRUE(o.save()) << s(o.message()) << s(o.error());
    EXPECT_EQ(stockout(id()), "PUR1:16:10,PUR2:8:10");
}

TEST_F(SalesSave, ALostConnectionOrALockWaitLeavesNothingHalfSaved)
{
    struct Case {
        const char *what;
        bool kill;
    } cases[] = {{"the connection is lost at commit", true}, {"a lock wait times out", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tsalesdocmodule &d = openmode(1);
        startdocument();
        addline("P1", 3);
        addpayment(1, 100);
        const std::string before = snapshot(raw());
        std::unique_ptr<ztest::RawConnection> other;
        if (c.kill) {
            const unsigned long thread = conn.threadId();
            d.savestep = [this, thread](const char *step) {
                if (std::string(step) == "commit")
                    raw().exec("kill " + std::to_string(thread));
            };
        } else {
            other = std::make_unique<ztest::RawConnection>(dbname());
            other->exec("start transaction");
            other->exec("select id from product where id='P1' for update");
            conn.executeDirect(QStringLiteral("set session innodb_lock_wait_timeout=1"));
        }
        EXPECT_FALSE(d.save());
        EXPECT_EQ(d.message(), QStringLiteral("str_rollbackmsg"));
        EXPECT_TRUE(d.savefailed());
        EXPECT_FALSE(d.error().isEmpty());
        if (other)
            other->exec("rollback");
        EXPECT_EQ(snapshot(raw()), before);
        d.savestep = nullptr;
        d.startedit();
        ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
        EXPECT_EQ(stockout(id()), "PUR1:3:3");
        EXPECT_TRUE(balancedentry(raw(), id()));
        ASSERT_TRUE(d.deletedocument(QStringLiteral("0")));
    }
}

TEST_F(SalesSave, TwoStationsSellTheSameGoodsAtOnce)
{
    // 300 pieces in ten lots; two stations sell one piece 200 times each
    raw().exec("delete from inventory");
    raw().exec("update customer set creditlimit=0");
    for (int i = 0; i < 10; ++i)
        lotin(("L" + std::to_string(i)).c_str(), ("2026010" + std::to_string(i) + "00000001").c_str(), 30, 500 + i);
    tsalescontext ctx = openmode(1).context();
    ctx.ask = nullptr;
    ctx.setvariable = nullptr;
    const std::string db = dbname();
    std::atomic<int> saved{0}, short_{0}, other{0};
    auto station = [&] {
        kit::tmysqlconnection c;
        ztest::opencompany(c, db);
        kit::SqlTransaction t(&c);
        tsalesdocmodule m(*salestransmode(1), &c, &t, ctx);
        m.openlists();
        m.openlist();
        for (int i = 0; i < 200; ++i) {
            m.newdocument();
            m.choosedivision(QStringLiteral("HO"));
            m.sqlsales->fieldByName(QStringLiteral("customerid"))->setAsString(QStringLiteral("C1"));
            m.entercustomer();
            m.newline();
            QString code = QStringLiteral("P1");
            m.checkproduct(code);
            m.enterproduct(code);
            m.enterqty(1, true);
            m.postline();
            if (m.save()) {
                ++saved;
                continue;
            }
            (m.message() == QStringLiteral("str_stockshortage") ? short_ : other)++;
            m.sqlsalesdetail->cancelUpdates();
            m.sqlsales->cancelUpdates();
        }
        c.close();
    };
    std::thread a(station), b(station);
    a.join();
    b.join();
    EXPECT_EQ(other.load(), 0);
    EXPECT_EQ(saved.load(), 300);
    EXPECT_EQ(short_.load(), 100);
    // no lot below zero, every piece sold once
    EXPECT_EQ(raw().value("select count(*) from (select reference,sum(invin-invout) as b from inventory group by "
                          "reference having b<-0.0001) as x"),
              "0");
    EXPECT_EQ(raw().value("select sum(invout) from inventory"), "300");
    // no number used twice
    EXPECT_EQ(raw().value("select count(distinct salesid) from sales"), "300");
    EXPECT_EQ(raw().value("select count(*) from salesdetail"), "300");
    for (const std::string &jtid : raw().column("select distinct jtid from journaltrans"))
        ASSERT_TRUE(balancedentry(raw(), jtid)) << jtid;
    EXPECT_EQ(raw().value("select count(distinct jtid) from journaltrans"), "300");
}

} // namespace
