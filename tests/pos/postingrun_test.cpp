// Stored point-of-sale sales posted later: the sales data module loading a
// stored sale, the posting of one sale (stock by lots, journal, payments,
// giros, down payments, the posted mark in the same transaction), the stock
// check before a run with the adjustment it prepares, the runs of the
// posting window and of the re-save tool, a posting cut at every
// statement, and two posting runs beside a selling register.
#include "finance/journalassert.h"
#include "pos/engine/dmsales.h"
#include "pos/engine/postingrun.h"
#include "posfixture.h"

#include "app/companyconnection.h"
#include "kit/db/mysqlconnection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

using ztest::ps;

// Each helper stands for one step at the shop. sale() opens a register module with a new sale,
// line() and payment() fill it, store() saves it and returns its id, and post() runs the posting
// over that id on a connection of its own. The results are read back through raw(), a separate
// connection, so a check sees what was really committed and not what a module holds in memory.
class PosPosting : public ztest::PosDbTest {
protected:
    // The account numbers are kept apart on purpose. PI, SV and PK post to sales accounts of their
    // own, and each payment type and expense to its own account, so a test can tell from one
    // account's net where an amount went. Foreign key checks are off while the rows go in, because
    // they name accounts and categories that are not inserted here.
    void SetUp() override
    {
        PosDbTest::SetUp();
        setright("053018", true);
        setright("053005", true);
        setright("009002", QStringLiteral("71"));
        setright("005001", QStringLiteral("IDR"));
        raw().exec("set foreign_key_checks=0");
        raw().exec("update customer set receivableacc='12.001',salesdiscacc='41.004',downpaymentacc='21.003',"
                   "rewardacc='52.001',creditlimit=1000000000,creditlimittype=0 where id in ('C1','C2')");
        // Tax 90 is contained in the price and tax 91 is added to it. The statement is a replace,
        // so a row already stored under one of these ids gives way instead of failing as a
        // duplicate key.
        raw().exec("replace into taxes (id,name,percent,inclusive) values (90,'VAT in',10,1),(91,'VAT ex',10,0)");
        // P1, P2 stock items; PT with 10% added; PI with 10% in the price;
        // SV a service; PK a package of one P1 and one P2
        raw().exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,taxtype,"
                   "costprice,inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc,consignrevenueacc) values "
                   "('P1','Soap','PCS','PCS',1,0,10,6,0,6,'13.001','51.001','41.001','41.003','21.002','41.005'),"
                   "('P2','Rice','PCS','PCS',1,0,10,6,0,6,'13.001','51.001','41.001','41.003','21.002','41.005'),"
                   "('PT','Oil','PCS','PCS',1,0,50,20,91,20,'13.001','51.001','41.001','41.003','21.002','41.005'),"
                   "('PI','Tea','PCS','PCS',1,0,110,50,90,50,'13.001','51.001','41.201','41.203','21.202','41.005'),"
                   "('SV','Repair','PCS','PCS',1,1,100,0,0,0,'13.001','51.001','41.101','41.103','21.002','41.005'),"
                   "('PK','Pack','PCS','PCS',1,2,30,0,0,0,'13.001','51.001','41.301','41.303','21.002','41.005')");
        raw().exec("insert into productpackage (packageid,productid,qty) values ('PK','P1',1),('PK','P2',1)");
        raw().exec("replace into paymenttype (id,name,kind,paymentacc,cashdiscacc,expenseacc,defexpense) values "
                   "(71,'Cash',0,'11.001','','',0),(72,'Card',2,'11.003','61.001','42.001',0),"
                   "(73,'Giro',3,'11.004','61.002','',0),(74,'Down payment',4,'','','',0)");
        raw().exec("replace into salesexpenses (id,name,salesexpacc) values (1,'Delivery','43.001'),"
                   "(2,'Packing','43.002'),(5,'Insurance','43.005')");
        raw().exec("set foreign_key_checks=1");
    }
    // A lot received `days` ago at WH of HO.
    void lot(const char *product, double qty, double value, const char *reference, int days)
    {
        // The age in days decides the order of the lots: a larger number is an older receipt, and
        // datereference writes the same moment as 16 digits that sort by time. invvalue is the
        // value of one unit, not of the lot. std::to_string keeps six decimals, so a quantity of
        // 0.00005 arrives as 0.000050 and is not rounded to nothing.
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
                   "invout,invvalue,reference,datereference,transtype) values ('" +
                   std::string(reference) + "',now()-interval " + std::to_string(days) + " day,'HO','WH','','" +
                   product + "',''," + std::to_string(qty) + ",0," + std::to_string(value) + ",'" + reference +
                   "',date_format(now()-interval " + std::to_string(days) + " day,'%Y%m%d%H%i%s00'),1)");
        raw().exec("set foreign_key_checks=1");
    }
    // The posted flag chooses between the two ways to the books. With true, the register's save
    // writes stock and journal at once. With false, the sale is only stored and waits for a
    // posting run.
    tposdefaults defaults(bool posted)
    {
        tposdefaults d;
        d.division = QStringLiteral("HO");
        d.customerid = QStringLiteral("C1");
        d.salesmanid = QStringLiteral("S1");
        d.posted = posted;
        return d;
    }
    tsalesposmodule &sale(bool posted)
    {
        // The check is an EXPECT because an ASSERT returns without a value and so cannot be used
        // in a function that returns a reference. A test therefore goes on after a failed
        // newsale(), and the later failures follow from this first one.
        tsalesposmodule &m = open(defaults(posted));
        EXPECT_TRUE(m.newsale()) << ps(m.message());
        m.entercustomer();
        return m;
    }
    // A price of -1, the default, leaves the price that entering the product has set, while 0 is a
    // real price and is entered. An ASSERT that fails in here ends only this helper; the calling
    // test runs on with the line missing.
    static void line(tsalesposmodule &m, const char *product, double qty, double price = -1)
    {
        m.newline();
        QString code = QString::fromLatin1(product);
        ASSERT_EQ(m.checkproduct(code), tentry::ok) << product;
        ASSERT_EQ(m.enterproduct(code), tentry::ok) << product;
        m.enterqty(qty, true);
        if (price >= 0)
            m.enterprice(price);
        ASSERT_TRUE(m.postline()) << ps(m.message());
    }
    // The steps follow the dialog: the type is set and entered before the amount, and the amount
    // is entered before the discount and the accepted mark. A payment that is not accepted also
    // gets a due date 30 days ahead, which is how the tests make an open giro. The row belongs to
    // the sale only after post().
    static void payment(tsalesposmodule &m, int type, double debit, double disc = 0, bool accepted = true)
    {
        m.newpayment();
        kit::DataSet *p = m.sqlpaymentdetail;
        p->fieldByName(QStringLiteral("paymenttype"))->setValue(type);
        m.enterpaymenttype();
        p->fieldByName(QStringLiteral("debit"))->setValue(debit);
        m.enterpayment();
        p->fieldByName(QStringLiteral("discountvalue"))->setValue(disc);
        p->fieldByName(QStringLiteral("accepted"))->setValue(accepted ? 1 : 0);
        if (!accepted)
            p->fieldByName(QStringLiteral("duedate"))->setValue(QDate::currentDate().addDays(30));
        p->post();
    }
    static std::string id(tsalesposmodule &m)
    {
        return ps(m.sqlsales->fieldByName(QStringLiteral("salesid"))->asString());
    }
    std::string store(tsalesposmodule &m)
    {
        EXPECT_TRUE(m.save()) << ps(m.message()) << ps(m.error());
        return id(m);
    }
    // The context of the registers, for a poster on a connection of its own.
    struct tposter {
        // The order of these members matters. They are destroyed from last to first, so the
        // transaction, which was given the address of the connection, goes before the connection
        // does.
        kit::tmysqlconnection conn;
        std::unique_ptr<kit::SqlTransaction> trans;
        tsalescontext ctx;
    };
    // The context is taken from a register opened at this moment, so a test sets its rights and
    // switches before it calls poster(). The object lives on the heap because the transaction
    // points at the connection inside it, and that address must stay the same when the owner is
    // handed back to the test.
    std::unique_ptr<tposter> poster()
    {
        auto p = std::make_unique<tposter>();
        p->ctx = open(defaults(true)).context();
        ztest::opencompany(p->conn, dbname());
        p->trans = std::make_unique<kit::SqlTransaction>(&p->conn);
        return p;
    }
    // With mark true this is the posting run, which sets the sale's posted mark. With false it is
    // the re-save run, which writes the same rows and leaves the mark as it finds it. Each call
    // gets a fresh connection that is gone when the call returns.
    tpostingresult post(const QStringList &ids, bool mark = true)
    {
        auto p = poster();
        return postsales(&p->conn, p->trans.get(), p->ctx, ids, mark);
    }
    tpostingresult post(const std::string &sid) { return post(QStringList{QString::fromStdString(sid)}); }
    double net(const std::string &sid, const char *account)
    {
        // A positive result is a debit balance and a negative one a credit. A sale with no line on
        // the account also gives 0, since coalesce replaces the null sum, so an expected 0 means
        // settled or never touched.
        return std::stod(raw().value("select coalesce(sum(debit)-sum(credit),0) from journaltrans where jtid='" + sid +
                                     "' and accountid='" + account + "'"));
    }
    std::string value(const std::string &sql) { return raw().value(sql); }
    tpostingrange today() const { return {QDate::currentDate(), QDate::currentDate(), QStringLiteral("HO")}; }
};

// The unpaid amount of a loaded sale from its sums.
TEST(PosPostingUnpaid, TheTotalLessEveryPayment)
{
    // In the first case the result is 100 - 10 + 9 + 2 - 5 + 3 + 1 - 50 = 50. The eight values all
    // differ, so a single sum taken with the wrong sign, or left out, changes the result. The
    // initialisers go by position: reordering the fields of tsums would silently change what these
    // cases test.
    struct tcase {
        tdmsalesfo::tsums s;
        double unpaid;
    };
    const tcase cases[] = {
        {{100, 10, 9, 2, 5, 3, 1, 50}, 100 - 10 + 9 + 2 - 5 + 3 + 1 - 50},
        {{100, 0, 10, 0, 0, 0, 0, 110}, 0},
        {{}, 0},
        {{100, 0, 0, 0, 0, 0, 0, 160}, -60}, // paid beyond the total: nothing owed, a negative rest
    };
    for (const tcase &c : cases)
        EXPECT_DOUBLE_EQ(tdmsalesfo::unpaid(c.s), c.unpaid);
}

TEST_F(PosPosting, TheModuleLoadsAStoredSale)
{
    lot("PT", 10, 20, "PUR1", 3);
    tsalesposmodule &m = sale(false);
    line(m, "PT", 2); // gross 100, tax 10
    payment(m, 71, 30);
    // The sale is 2 x 50 plus 10% tax, 110 in all. The cash of 30 and the open giro of 20 together
    // lower it to 60.
    payment(m, 73, 20, 0, false); // not accepted: still lowers the unpaid amount
    const std::string sid = store(m);
    raw().exec("update sales set ratedefault=1,rateused=0 where salesid='" + sid + "'");

    // Both rights hold lists of ids separated by semicolons, and they narrow what the module's
    // lists show. Of the expenses 1, 2 and 5 the first list leaves two, and of the payment types
    // 71 to 74 the second leaves two. They are set before poster() is called, so the context is
    // taken with them in place.
    setright("029003", QStringLiteral("2;5"));
    setright("009001", QStringLiteral("71;73"));
    auto p = poster();
    tdmsalesfo d(&p->conn, p->trans.get(), p->ctx);
    ASSERT_TRUE(d.setid(QString::fromStdString(sid)));
    EXPECT_DOUBLE_EQ(d.unpaidamount(), 110 - 50);
    EXPECT_EQ(d.sqlsalesdetail->recordCount(), 1);
    EXPECT_EQ(d.sqlpaymentdetail->recordCount(), 2);
    // a rate used of 0 converts as 1
    EXPECT_DOUBLE_EQ(d.ratetodefault(), 1);
    d.sqlexpenses->open();
    EXPECT_EQ(d.sqlexpenses->recordCount(), 2); // only the kinds 2 and 5 of the right
    d.sqlpayments->open();
    EXPECT_EQ(d.sqlpayments->recordCount(), 2); // the payment types of right "009001"

    // A miss has to empty the module. If the sale loaded before stayed in the data sets, the next
    // recordsave() would write that sale again under the belief that the new one was loaded. So
    // the header and lines are empty, the unpaid amount is 0, and a save is refused with a
    // message.
    EXPECT_FALSE(d.setid(QStringLiteral("NOSUCHSALE")));
    EXPECT_TRUE(d.sqlsales->isEmpty());
    EXPECT_EQ(d.sqlsalesdetail->recordCount(), 0);
    EXPECT_DOUBLE_EQ(d.unpaidamount(), 0);
    EXPECT_FALSE(d.recordsave());
    EXPECT_EQ(ps(d.message()), "str_saledeleted");

    // The right is cleared before a second poster is made, so the second context is taken without
    // it. No list then means no limit, and all three expenses appear.
    setright("029003", QVariant());
    auto all = poster();
    tdmsalesfo e(&all->conn, all->trans.get(), all->ctx);
    e.sqlexpenses->open();
    EXPECT_EQ(e.sqlexpenses->recordCount(), 3);
}

// The same sale stored at the register with posting on, and stored unposted
// and posted by the run, gives the same stock rows, journal lines, line
// costs, giros and down-payment use.
TEST_F(PosPosting, PostedLaterIsPostedAsAtTheRegister)
{
    // LOTA is a day older than LOTB, so the 5 units sold below draw all 3 of LOTA at 6 and then 2
    // of LOTB at 7. A line split over two lots makes the comparison cover the choice of lots as
    // well as the amounts.
    lot("P1", 3, 6, "LOTA", 5);
    lot("P1", 10, 7, "LOTB", 4);
    lot("PI", 10, 50, "LOTC", 4);
    raw().exec("insert into customerdp (id,division,customerid,transdate,paymenttype,kind,debit,credit) values "
               "('DP1','HO','C1',curdate()-interval 1 day,74,0,5000,0)");
    // The lines come to 50 + 220 + 100 = 370 and the payments to 50 + 100 + 60 = 210, so 160 stays
    // unpaid. The mix touches a down payment, a card with a discount and an open giro in one sale,
    // and both sales are filled by the same lambda so that they can only differ in how they are
    // posted.
    auto fill = [](tsalesposmodule &m) {
        line(m, "P1", 5); // 50
        line(m, "PI", 2); // 220 with its tax
        line(m, "SV", 1); // 100
        payment(m, 74, 50);
        payment(m, 72, 100, 5);
        payment(m, 73, 60, 2, false);
    };
    // The picture leaves out the sale's own id, since the two sales must compare equal under
    // different ids. Rows are sorted inside each group_concat where there can be several, and
    // amounts are rounded to six places where they are computed, so neither the order of writing
    // nor a last binary digit shows up as a difference.
    auto picture = [this](const std::string &sid) {
        std::string all;
        all += value("select group_concat(concat_ws('|',productid,departement,supplier,invin+0,invout+0,invvalue+0,"
                     "reference,datereference,transtype,division,memo) order by productid,reference) from inventory "
                     "where transid='" +
                     sid + "'") +
               "\n";
        all += value("select group_concat(concat_ws('|',accountid,round(debit,6),round(credit,6),division,memo) "
                     "order by accountid,debit,credit) from journaltrans where jtid='" +
                     sid + "'") +
               "\n";
        all += value("select group_concat(concat_ws('|',productid,round(cogs,6)) order by transid) from salesdetail "
                     "where salesid='" +
                     sid + "'") +
               "\n";
        all += value("select group_concat(concat_ws('|',giroin+0,paymenttype,accepted,duedate,customerid,division)) "
                     "from customergiro where transid='" +
                     sid + "'") +
               "\n";
        all += value("select group_concat(concat_ws('|',kind,debit+0,credit+0,paymenttype,transdate)) from customerdp "
                     "where id='" +
                     sid + "'") +
               "\n";
        all += value("select concat_ws('|',posted,paidinfull) from sales where salesid='" + sid + "'");
        return all;
    };
    tsalesposmodule &a = sale(true);
    fill(a);
    const std::string aid = store(a);
    EXPECT_TRUE(ztest::balancedentry(raw(), aid));
    const std::string atregister = picture(aid);
    // The first sale is deleted before the second is posted, so that its goods are back in the
    // lots. Otherwise LOTA would be empty, the second sale would take all 5 units from LOTB, and
    // the two pictures would differ although the posting is the same.
    ASSERT_TRUE(a.deletedocument(QStringLiteral("0"))) << ps(a.error());

    tsalesposmodule &b = sale(false);
    fill(b);
    const std::string bid = store(b);
    EXPECT_EQ(value("select count(*) from inventory where transid='" + bid + "'"), "0");
    EXPECT_EQ(value("select posted from sales where salesid='" + bid + "'"), "0");
    const tpostingresult r = post(bid);
    // The message looks at the first failure only if there is one. A sale can be missing from the
    // posted list without having failed, for instance when it was skipped, and indexing an empty
    // list would end the test program instead of reporting the case.
    ASSERT_EQ(r.posted.size(), 1) << (r.failed.empty() ? "" : ps(r.failed[0].keys.join(u' ') + r.failed[0].detail));
    EXPECT_TRUE(ztest::balancedentry(raw(), bid));
    EXPECT_EQ(picture(bid), atregister);
    // Two empty pictures would also be equal, so this makes sure that stock rows were really
    // written and that the older lot was used.
    EXPECT_NE(atregister.find("LOTA"), std::string::npos);
}

// The postings of a stored sale, case by case.
TEST_F(PosPosting, ThePostingsOfAStoredSale)
{
    // The loop uses the fields in the order they stand: it receives the stock, fills and stores
    // the sale, changes the stored rows, posts, and then compares. stock and after may be null and
    // are tested before the call. fill is called without a test and stockrows is dereferenced, so
    // neither of those may be null.
    struct tcase {
        const char *name;
        std::function<void()> stock;
        std::function<void(tsalesposmodule &)> fill;
        std::function<void(const std::string &)> after;    // the stored sale changed before its posting
        std::vector<std::pair<const char *, double>> nets; // account, debit less credit
        const char *stockrows;                             // reference:out, empty: not checked
    };
    const tcase cases[] = {
        {"2 units at 50 with 10 tax added, paid 110 cash",
         [this] { lot("PT", 10, 20, "L1", 3); },
         [](tsalesposmodule &m) {
             // The sales account gets 2 x 50 = 100 and the tax account 10. The goods leave at
             // their lot's value, 2 x 20 = 40, which moves from the inventory account to the cost
             // account. The cash of 110 covers everything, so the receivable nets to 0.
             line(m, "PT", 2);
             payment(m, 71, 110);
         },
         nullptr,
         {{"41.001", -100}, {"21.002", -10}, {"51.001", 40}, {"13.001", -40}, {"11.001", 110}, {"12.001", 0}},
         "L1:2"},
        {"a tax of 10% in a price of 110: 10 tax",
         [this] { lot("PI", 10, 50, "L1", 3); },
         [](tsalesposmodule &m) {
             // The tax is taken out of the price instead of added: 110 x 10 / 110 = 10, which
             // leaves 100 for the sales account. PI has sales and tax accounts of its own, so
             // these amounts also show that the product's accounts are used.
             line(m, "PI", 1);
             payment(m, 71, 110);
         },
         nullptr,
         {{"41.201", -100}, {"21.202", -10}, {"11.001", 110}},
         "L1:1"},
        {"lots of 3 and 10 and a line of 5: 3 and 2, each at its value",
         [this] {
             lot("P1", 3, 6, "LA", 5);
             lot("P1", 10, 7, "LB", 4);
         },
         [](tsalesposmodule &m) { line(m, "P1", 5); },
         nullptr,
         {{"51.001", 3 * 6 + 2 * 7}, {"13.001", -(3 * 6 + 2 * 7)}, {"12.001", 50}},
         "LA:3,LB:2"},
        {"a lot of 0.00005 is no stock",
         [this] {
             // The tiny lot is the older one, so it would be first in line. If it were taken,
             // LTINY would appear in the stock rows and the cost would miss 5 x 7 = 35 by a trace.
             // All 5 units have to come from LB.
             lot("P1", 0.00005, 6, "LTINY", 6);
             lot("P1", 10, 7, "LB", 4);
         },
         [](tsalesposmodule &m) { line(m, "P1", 5); },
         nullptr,
         {{"51.001", 35}},
         "LB:5"},
        {"one box of 12 takes 12 out",
         [this] { lot("P1", 20, 6, "L1", 3); },
         [](tsalesposmodule &m) { line(m, "P1", 1, 120); },
         [this](const std::string &sid) {
             // The unit is changed in the table after the sale is stored, so the conversion is
             // left to the posting. Stock and cost follow the 12 pieces, 12 x 6 = 72, while the
             // amount sold stays at the 120 entered for one line unit.
             raw().exec("update salesdetail set unit='BOX' where salesid='" + sid + "'");
         },
         {{"51.001", 72}, {"41.001", -120}},
         "L1:12"},
        {"a card of 100 with a discount of 5: 100 in, 5 out, 5 to the discount account",
         nullptr,
         [](tsalesposmodule &m) {
             // The card's account takes 100 - 5 = 95 and the discount account the other 5. The
             // debit side is then 100, equal to the service sold, and nothing remains on the
             // receivable.
             line(m, "SV", 1);
             payment(m, 72, 100, 5);
         },
         nullptr,
         {{"11.003", 95}, {"61.001", 5}, {"41.101", -100}, {"12.001", 0}},
         ""},
        {"an open giro of 100 with 5 off: a giro of 95 and 100 owed with it",
         nullptr,
         [](tsalesposmodule &m) {
             // No money has come in yet, so the 95 of the giro stand on the receivable and not on
             // the giro type's payment account. With the 5 of discount they balance the 100
             // credited to sales.
             line(m, "SV", 1);
             payment(m, 73, 100, 5, false);
         },
         nullptr,
         {{"61.002", 5}, {"12.001", 95}, {"41.101", -100}},
         ""},
        {"40 unpaid and an open giro of 60: one receivable of 100",
         nullptr,
         [](tsalesposmodule &m) {
             // The 100 of the service splits into 60 of open giro and 40 that nobody has paid.
             // Both are owed by the customer, so the receivable shows 60 + 40 = 100.
             line(m, "SV", 1);
             payment(m, 73, 60, 0, false);
         },
         nullptr,
         {{"12.001", 100}, {"41.101", -100}},
         ""},
        {"a tax id not in the list posts the line's stored tax",
         nullptr,
         [](tsalesposmodule &m) { line(m, "SV", 1); },
         [this](const std::string &sid) {
             // Tax 999 has no row in the taxes table, so its percentage cannot be looked up and
             // the 7 stored on the line has to be used. The net amount is raised by the same 7, to
             // 107, which is what the customer then owes.
             raw().exec(
                 "update salesdetail set taxid=999,salestax=7,netamount=grossamount-valuedisc+7 where salesid='" + sid +
                 "'");
         },
         {{"21.002", -7}, {"12.001", 107}, {"41.101", -100}},
         ""},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        // The stock table is emptied for each case, because the cases reuse lot names such as L1,
        // and an older lot left over from the case before would be drawn first. Sales and journal
        // rows may stay, since every check below asks only for its own sale's id.
        raw().exec("delete from inventory");
        if (c.stock)
            c.stock();
        // The sale is stored with posting off, so that everything the checks find on the accounts
        // comes from the run below.
        tsalesposmodule &m = sale(false);
        c.fill(m);
        const std::string sid = store(m);
        if (c.after)
            c.after(sid);
        const tpostingresult r = post(sid);
        ASSERT_EQ(r.posted.size(), 1) << (r.failed.empty() ? "" : ps(r.failed[0].keys.join(u' ') + r.failed[0].detail));
        EXPECT_TRUE(ztest::balancedentry(raw(), sid));
        for (const auto &[account, v] : c.nets)
            EXPECT_NEAR(net(sid, account), v, 1e-6) << account;
        // An empty text means that the stock rows are not compared. It does not mean that none are
        // expected.
        if (*c.stockrows) {
            EXPECT_EQ(value("select group_concat(concat(reference,':',invout+0) order by reference) from inventory "
                            "where transid='" +
                            sid + "'"),
                      c.stockrows);
        }
        EXPECT_EQ(value("select posted from sales where salesid='" + sid + "'"), "1");
    }
}

// A down payment used by the sale: one use row, still one after the sale
// is posted again by the re-save tool.
TEST_F(PosPosting, ADownPaymentIsUsedOnceHoweverOftenTheSaleIsPosted)
{
    raw().exec("insert into customerdp (id,division,customerid,transdate,paymenttype,kind,debit,credit) values "
               "('DP1','HO','C1',curdate()-interval 1 day,74,0,500,0)");
    tsalesposmodule &m = sale(false);
    line(m, "SV", 1);
    payment(m, 74, 50);
    const std::string sid = store(m);
    ASSERT_EQ(post(sid).posted.size(), 1);
    EXPECT_DOUBLE_EQ(net(sid, "21.003"), 50);
    // The text packs three facts into one comparison: the number of rows stored under the sale's
    // id, the credit they sum to, and their kind. "1:50:1" is one row of kind 1 using 50. The down
    // payment itself is stored under DP1 and is not counted. A second posting that added a row
    // instead of replacing it would give "2:100:1".
    const std::string dp =
        "select concat(count(*),':',sum(credit)+0,':',min(kind)) from customerdp where id='" + sid + "'";
    EXPECT_EQ(value(dp), "1:50:1");
    const tpostingresult again = post(QStringList{QString::fromStdString(sid)}, false);
    ASSERT_EQ(again.posted.size(), 1);
    EXPECT_EQ(value(dp), "1:50:1");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + sid + "' and accountid='21.003'"), "1");
}

// A sale taken over from a sales order or a delivery order, stored with
// posting off and posted by the run. The save that took the order over
// released its reservation (all of it for an order used up, what the sale
// takes for one kept open) and the posting does not release it again; a
// delivery order's stock rows give way to the sale's, so the goods leave
// once.
TEST_F(PosPosting, ASaleTakenOverFromAnOrderOrADeliveryOrder)
{
    bool keepopen = false;
    // The hook fills in the context, so it has to be set before the loop opens its first register.
    // keepopen is captured by reference, so the value the loop sets for a case is the one that ask
    // reads when the question comes. Every other question is answered with no.
    configure = [&keepopen](tsalescontext &c) {
        c.salesordertoinventory = true; // orders reserve their goods
        c.ask = [&keepopen](const QString &key) { return key == QLatin1String("str_reuseorder") && keepopen; };
    };
    lot("P1", 30, 6, "LOTA", 5);
    lot("P2", 30, 6, "LOTB", 5);
    raw().exec("set foreign_key_checks=0");
    for (const char *o : {"SO1", "SO2"}) {
        const std::string i = o;
        raw().exec("insert into salesorder (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,ratedefault,"
                   "rateused,division,shipment,memo,orderid,usercreate,shipto,billto,salesmanid) values ('" + i + "','" +
                   i + "',curdate()-interval 1 day,'08:00:00',0,'C1','IDR',1,1,'HO',1,'memo','','tester','','C1','S1')");
        raw().exec("insert into salesorderdetail (transdate,salesid,salesidref,productid,snproduct,salesqty,unit,price,"
                   "grossamount,taxid,salestax,percentdisc,valuedisc,netamount,memo,departement) values (now(),'" + i +
                   "','" + i + "','P1','',10,'PCS',10,100,0,0,'',0,100,'','WH')");
        // This plays the order's reservation: 10 units out of LOTA, with the lot's own reference
        // and date copied so that the row counts against that lot. The two orders hold 20 of the
        // 30, which leaves 10 free in the beginning.
        raw().exec("insert into inventory (transid,transdate,division,departement,productid,invin,invout,invvalue,"
                   "reference,datereference,transtype) select '" + i + "',now()-interval 1 day,'HO','WH','P1',0,10,6,"
                   "'LOTA',datereference,10 from inventory where transid='LOTA'");
    }
    raw().exec("insert into deliveryorder (salesid,orderid,salesdate,salestime,kind,customerid,currtrans,ratedefault,"
               "rateused,division,shipment,memo,usercreate) values ('DO1','',curdate(),'08:00:00',0,'C1','IDR',1,1,"
               "'HO',1,'','tester')");
    raw().exec("insert into deliveryorderdetail (transdate,salesid,productid,snproduct,salesqty,unit,price,taxid,"
               "percentdisc,valuedisc,memo,departement,reward) values (now(),'DO1','P2','',3,'PCS',10,0,'',0,'','WH',0)");
    // The delivery order has already taken its 3 units out of LOTB. If that row stayed when the
    // sale posts its own, the same goods would leave the lot twice and 24 would be left instead of
    // 27.
    raw().exec("insert into inventory (transid,transdate,division,departement,productid,invin,invout,invvalue,"
               "reference,datereference,transtype) select 'DO1',now()-interval 1 hour,'HO','WH','P2',0,3,6,'LOTB',"
               "datereference,17 from inventory where transid='LOTB'");
    raw().exec("set foreign_key_checks=1");

    // For SO1 the sale takes 4 of the 10 ordered and the order stays open, so 6 remain reserved
    // and its kind stays 0. SO2 is closed by the same sale of 4, so nothing stays reserved and its
    // kind becomes 1. The delivery order is taken whole, and its 3 units go over to the sale's own
    // row.
    struct tcase {
        const char *what, *source;
        bool keepopen;
        const char *sourcerows; // the source's stock rows left, as "reference:out"
        const char *kind;       // the source's kind
        const char *salerows;   // the sale's stock rows once posted
    } cases[] = {
        {"an order kept open keeps the rest reserved", "SO1", true, "LOTA:6", "0", "LOTA:4"},
        {"an order used up reserves nothing", "SO2", false, "", "1", "LOTA:4"},
        {"a delivery order's goods leave with the sale", "DO1", false, "", "1", "LOTB:3"},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.what);
        keepopen = c.keepopen;
        const std::string source = c.source;
        const bool delivery = source == "DO1";
        const std::string table = delivery ? "deliveryorder" : "salesorder";
        // Stock going out counts as positive here, so a row that takes 4 reads "LOTA:4". A
        // transaction without rows gives an empty text, which is what the cases expect for a
        // source that holds nothing more.
        auto rows = [this](const std::string &transid) {
            return value("select coalesce(group_concat(concat(reference,':',invout-invin) order by reference),'') "
                         "from inventory where transid='" + transid + "'");
        };
        tsalesposmodule &m = sale(false);
        if (delivery) {
            ASSERT_EQ(m.takedeliveryorders(QString::fromStdString(source)), ttakeoverstatus::done) << ps(m.message());
        } else {
            ASSERT_EQ(m.takeorders(QString::fromStdString(source), false), ttakeoverstatus::done) << ps(m.message());
            // the sale takes 4 of the 10 ordered
            m.sqlsalesdetail->first();
            // The line came over with the 10 of the order and is reduced to 4 before the save, so
            // that the quantity released and the quantity ordered differ.
            m.sqlsalesdetail->edit();
            m.enterqty(4, true);
            ASSERT_TRUE(m.postline()) << ps(m.message());
        }
        const std::string sid = store(m);
        EXPECT_EQ(rows(sid), "");
        // This is taken between the save and the posting. Comparing it again after the run
        // separates the two steps: a release made by the posting would change it, even if the
        // final stock happened to look right.
        const std::string released = rows(source);
        EXPECT_EQ(value("select kind from " + table + " where salesid='" + source + "'"), c.kind);

        const tpostingresult r = post(sid);
        ASSERT_EQ(r.posted.size(), 1) << (r.failed.empty() ? "" : ps(r.failed[0].keys.join(u' ') + r.failed[0].detail));
        EXPECT_EQ(rows(source), c.sourcerows);
        EXPECT_EQ(rows(source), released); // released once, by the save that took it over
        EXPECT_EQ(value("select kind from " + table + " where salesid='" + source + "'"), c.kind);
        EXPECT_EQ(rows(sid), c.salerows);
        EXPECT_EQ(value("select posted from sales where salesid='" + sid + "'"), "1");
        EXPECT_TRUE(ztest::balancedentry(raw(), sid));
        // Nothing is paid in these sales, so the whole amount lands on the receivable: 4 x 10 = 40
        // for an order and 3 x 10 = 30 for the delivery order.
        EXPECT_DOUBLE_EQ(net(sid, "12.001"), delivery ? 30 : 40); // the receivable of the goods sold
    }
    // what the lots hold at the end: P1 30 less both sales' 4 and the 6 kept
    // reserved; P2 30 less the 3 delivered, once
    EXPECT_EQ(value("select sum(invin-invout)+0 from inventory where productid='P1'"), "16");
    EXPECT_EQ(value("select sum(invin-invout)+0 from inventory where productid='P2'"), "27");
}

// Stock the lots cannot cover refuses that sale, naming the product and the
// quantity missing; it stays unposted with nothing written, the run goes
// on with the next sale, and a sale posted meanwhile by another station is
// left as it is.
TEST_F(PosPosting, AFailedSaleStaysUnpostedAndTheRunGoesOn)
{
    // The lot holds 4 and the first sale wants 6. The run must not post the 4 it could cover: it
    // reports the missing 2 and leaves the lot at 4.
    lot("P1", 4, 6, "L1", 3);
    tsalesposmodule &a = sale(false);
    line(a, "P1", 6);
    const std::string shortsale = store(a);
    tsalesposmodule &b = sale(false);
    line(b, "SV", 1);
    const std::string fine = store(b);
    tsalesposmodule &c = sale(false);
    line(c, "SV", 2);
    const std::string other = store(c);
    // Posting this sale in a run of its own plays the other station. Its id is still handed to the
    // next run, as if that run had made its list before the sale was posted, and so it has to come
    // back as skipped and not as posted or failed.
    ASSERT_EQ(post(other).posted.size(), 1);

    std::vector<std::string> steps;
    auto p = poster();
    const QStringList ids{QString::fromStdString(shortsale), QString::fromStdString(fine),
                          QString::fromStdString(other)};
    // The callback is told about every id in turn, with an index that starts at 1, and this
    // includes the sale that fails and the one that is skipped. A progress display can rely on
    // reaching 3 of 3.
    const tpostingresult r =
        postsales(&p->conn, p->trans.get(), p->ctx, ids, true, [&](const QString &sid, int index, int count) {
            steps.push_back(ps(sid) + " " + std::to_string(index) + "/" + std::to_string(count));
        });
    EXPECT_EQ(steps, (std::vector<std::string>{shortsale + " 1/3", fine + " 2/3", other + " 3/3"}));
    EXPECT_EQ(r.total, 3);
    EXPECT_EQ(ps(r.posted.join(u',')), fine);
    EXPECT_EQ(ps(r.skipped.join(u',')), other);
    ASSERT_EQ(r.failed.size(), 1u);
    EXPECT_EQ(ps(r.failed[0].salesid), shortsale);
    EXPECT_EQ(ps(r.failed[0].keys.join(u',')), "str_stockshortage");
    EXPECT_EQ(ps(r.failed[0].detail), "P1: 2 PCS");
    EXPECT_EQ(value("select posted from sales where salesid='" + shortsale + "'"), "0");
    EXPECT_EQ(value("select count(*) from inventory where transid='" + shortsale + "'"), "0");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + shortsale + "'"), "0");
    // The lot still has all of its 4 units, so the part of the shortage sale that could have been
    // covered was not kept either.
    EXPECT_EQ(value("select sum(invin-invout)+0 from inventory where productid='P1'"), "4");
    // the other station's posting stands as it was
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + other + "'"), "2");
}

// A unit the units table does not know and a sale another station deleted
// after it was loaded: refused, nothing written, the sale as it was.
TEST_F(PosPosting, AnUnknownUnitOrADeletedSaleIsRefusedWithNothingWritten)
{
    lot("P1", 10, 6, "L1", 3);
    tsalesposmodule &a = sale(false);
    line(a, "P1", 2);
    const std::string unit = store(a);
    // The unit is changed behind the register's back, after the store, so the posting is the first
    // to meet it. The refusal names both the unit and the product, because a sale may have many
    // lines and the cashier must find the right one.
    raw().exec("update salesdetail set unit='CRATE' where salesid='" + unit + "'");
    const tpostingresult r = post(unit);
    ASSERT_EQ(r.failed.size(), 1u);
    EXPECT_EQ(ps(r.failed[0].keys.join(u',')), "str_unitnotfound");
    EXPECT_EQ(ps(r.failed[0].detail), "CRATE (P1)");
    EXPECT_EQ(value("select count(*) from inventory where transid='" + unit + "'"), "0");
    EXPECT_EQ(value("select posted from sales where salesid='" + unit + "'"), "0");

    tsalesposmodule &b = sale(false);
    line(b, "P1", 2);
    const std::string gone = store(b);
    auto p = poster();
    tdmsalesfo d(&p->conn, p->trans.get(), p->ctx);
    // The module loads the sale while it still exists, and the rows are deleted afterwards. Its
    // data sets therefore hold a complete sale that the database no longer has. recordsave() must
    // notice this and refuse, and the counts below show that it did not bring any of the rows
    // back.
    ASSERT_TRUE(d.setid(QString::fromStdString(gone)));
    raw().exec("set foreign_key_checks=0");
    raw().exec("delete from salesdetail where salesid='" + gone + "'");
    raw().exec("delete from salespayments where salesid='" + gone + "'");
    raw().exec("delete from sales where salesid='" + gone + "'");
    raw().exec("set foreign_key_checks=1");
    EXPECT_FALSE(d.recordsave());
    EXPECT_EQ(ps(d.message()), "str_saledeleted");
    EXPECT_EQ(value("select count(*) from sales where salesid='" + gone + "'"), "0");
    EXPECT_EQ(value("select count(*) from salesdetail where salesid='" + gone + "'"), "0");
    EXPECT_EQ(value("select count(*) from inventory where transid='" + gone + "'"), "0");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + gone + "'"), "0");
}

// The connection cut while the run goes: every sale the run reports posted
// is whole, every other one unposted with nothing written.
TEST_F(PosPosting, AConnectionCutMidRunLeavesEachSaleWholeOrUnposted)
{
    lot("P1", 50, 6, "L1", 3);
    QStringList ids;
    for (int i = 0; i < 4; ++i) {
        tsalesposmodule &m = sale(false);
        line(m, "P1", 2);
        ids << QString::fromStdString(store(m));
    }
    auto p = poster();
    kit::SqlQuery q(QStringLiteral("q"), &p->conn);
    // The id has to be asked for on the poster's own connection, since connection_id() names the
    // session that runs the query. The kill is sent later through raw(), which is another session
    // and survives it.
    q.setSql(QStringLiteral("select connection_id() as id"));
    q.open();
    const std::string connid = ps(q.fieldByName(QStringLiteral("id"))->asString());
    q.close();
    const tpostingresult r =
        postsales(&p->conn, p->trans.get(), p->ctx, ids, true, [&](const QString &, int index, int) {
            // The callback comes before the sale is handled, so at index 3 the first two sales are
            // finished and at least 2 must be reported. What becomes of the third and fourth
            // depends on how the run meets the lost connection. The checks below therefore follow
            // what the run reported instead of a fixed count.
            if (index == 3)
                raw().exec("kill " + connid);
        });
    EXPECT_GE(r.posted.size(), 2);
    for (const QString &id : ids) {
        SCOPED_TRACE(ps(id));
        const std::string sid = ps(id);
        const bool posted = r.posted.contains(id);
        EXPECT_EQ(value("select posted from sales where salesid='" + sid + "'"), posted ? "1" : "0");
        // A posted sale has both of its units out, an unposted one none. A sum of 2 for a sale the
        // run did not report as posted would mean that its stock was written while its caller
        // believes it was not.
        EXPECT_EQ(value("select coalesce(sum(invout),0)+0 from inventory where transid='" + sid + "'"),
                  posted ? "2" : "0");
        if (posted) {
            EXPECT_TRUE(ztest::balancedentry(raw(), sid));
        } else {
            EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + sid + "'"), "0");
        }
    }
    // a sale the run did not reach (it ended at the lost connection) is
    // neither posted nor failed
    EXPECT_LE(r.posted.size() + static_cast<qsizetype>(r.failed.size()), 4);
    // A run that does not claim a lost connection has no excuse for leaving a sale out, so its two
    // lists must account for all four.
    if (!r.connectionlost) {
        EXPECT_EQ(r.posted.size() + static_cast<qsizetype>(r.failed.size()), 4);
    }
    std::printf("cut run: %d posted, %d failed%s\n", static_cast<int>(r.posted.size()),
                static_cast<int>(r.failed.size()), r.connectionlost ? ", ended at the lost connection" : "");
}

// The stock check before a run: the need per product and departement in
// default units over units, serial numbers, packages and reward goods,
// against what the lots give at each sale's moment; the adjustment brings
// in what is missing before the first sale.
TEST_F(PosPosting, TheStockCheckBeforeARun)
{
    struct tsale {
        const char *product;
        double qty;
        const char *unit; // nullptr: the default unit
        int dayago;
        const char *time;
    };
    // Several fields depend on one another. The shortages are listed in a fixed order of
    // departement and product, and counted is the quantity that the adjustment should find: what
    // is there plus what is missing. adjusttime is null where nothing is short, and then the
    // moment of the adjustment is not looked at.
    struct tcase {
        const char *name;
        std::vector<std::pair<const char *, double>> stock; // product, qty received 10 days ago
        std::vector<tsale> sales;
        int fromdaysago, todaysago;
        const char *expect; // departement|product|shortage|counted, joined by ","
        const char *adjusttime;
    };
    // With 3 in stock and 5 wanted, 2 are short and the count is 3 + 2 = 5. In the second case the
    // box is 12 pieces, so 12 + 3 = 15 are wanted, 12 short. The packages need 1 + 2 = 3 of P1 and
    // of P2, with 1 and 0 there. The adjustment falls on the earliest sale of a single day, and on
    // midnight in the case that spans two days.
    const tcase cases[] = {
        {"need 5 with 3 in stock", {{"P1", 3}}, {{"P1", 5, nullptr, 0, "10:00:00"}}, 0, 0, "WH|P1|2|5", "10:00:00"},
        {"two rows of one product in two units add up",
         {{"P1", 3}},
         {{"P1", 1, "BOX", 0, "11:00:00"}, {"P1", 3, nullptr, 0, "09:30:00"}},
         0,
         0,
         "WH|P1|12|15",
         "09:30:00"},
        {"a package sold 3 times takes 3 of each component",
         {{"P1", 1}},
         {{"PK", 1, nullptr, 1, "10:00:00"}, {"PK", 2, nullptr, 0, "10:00:00"}},
         1,
         0,
         "WH|P1|2|3,WH|P2|3|3",
         "00:00:00"},
        {"services never block", {}, {{"SV", 5, nullptr, 0, "10:00:00"}}, 0, 0, "", nullptr},
        {"enough stock", {{"P1", 5}}, {{"P1", 5, nullptr, 0, "10:00:00"}}, 0, 0, "", nullptr},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        raw().exec("set foreign_key_checks=0");
        for (const char *t : {"inventory", "salesdetail", "sales"})
            raw().exec(std::string("delete from ") + t);
        raw().exec("set foreign_key_checks=1");
        for (const auto &[product, qty] : c.stock)
            lot(product, qty, 6, "L1", 10);
        int n = 0;
        raw().exec("set foreign_key_checks=0");
        for (const tsale &s : c.sales) {
            const std::string sid = "S" + std::to_string(++n);
            // The sales are written straight into the tables, since the register would stamp its
            // own date and time, and these cases need sales at chosen moments. The ids S1, S2 and
            // so on can be used again for each case because the tables were emptied.
            raw().exec("insert into sales (salesid,salesidref,kind,posted,customerid,billto,salesdate,salestime,"
                       "division) values ('" +
                       sid + "','" + sid + "',0,0,'C1','C1',curdate()-interval " + std::to_string(s.dayago) + " day,'" +
                       s.time + "','HO')");
            raw().exec("insert into salesdetail (salesid,salesidref,productid,salesqty,unit,departement) values ('" +
                       sid + "','" + sid + "','" + s.product + "'," + std::to_string(s.qty) + ",'" +
                       (s.unit ? s.unit : "PCS") + "','WH')");
        }
        // a posted sale and another division's are not counted
        raw().exec("insert into sales (salesid,salesidref,kind,posted,customerid,salesdate,salestime,division) values "
                   "('X1','X1',0,1,'C1',curdate(),'08:00:00','HO'),('X2','X2',0,0,'C1',curdate(),'08:00:00','BR')");
        raw().exec("insert into salesdetail (salesid,salesidref,productid,salesqty,unit,departement) values "
                   "('X1','X1','P1',50,'PCS','WH'),('X2','X2','P1',50,'PCS','WH')");
        raw().exec("set foreign_key_checks=1");
        // Both ends are given in days before today, so the larger number is the start of the
        // range: 1 and 0 mean yesterday to today.
        const tpostingrange range{QDate::currentDate().addDays(-c.fromdaysago),
                                  QDate::currentDate().addDays(-c.todaysago), QStringLiteral("HO")};
        tsalesposmodule &m = open(defaults(false));
        kit::tmysqlconnection &conn = *m.connection();
        const tstockcheck check = checkpostingstock(conn, range, m.context().units, false, false);
        std::string got;
        for (const tshortstock &s : check.shortages)
            got += (got.empty() ? "" : ",") + ps(s.departement) + "|" + ps(s.productid) + "|" +
                   ps(QString::number(s.shortage)) + "|" + ps(QString::number(s.counted));
        EXPECT_EQ(got, c.expect);
        if (c.adjusttime) {
            EXPECT_EQ(check.adjustat.date(), range.from);
            EXPECT_EQ(ps(check.adjustat.time().toString(QStringLiteral("HH:mm:ss"))), c.adjusttime);
        }
    }
}

// Stock that comes in during the range counts only for the sales after it.
TEST_F(PosPosting, TheStockCheckFollowsEachSalesMoment)
{
    // The older lot gives 2 units all day, while the second one arrives at 12:00, between the two
    // sales. A check that only compared totals would find 7 wanted and 7 received, and would miss
    // that the sale at 10:00 cannot be covered.
    lot("P1", 2, 6, "L1", 10);
    raw().exec("set foreign_key_checks=0");
    raw().exec(
        "insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
        "invvalue,reference,datereference,transtype) values ('L2',concat(curdate(),' 12:00:00'),'HO','WH','',"
        "'P1','',5,0,6,'L2',date_format(concat(curdate(),' 12:00:00'),'%Y%m%d%H%i%s00'),1)");
    raw().exec("insert into sales (salesid,salesidref,kind,posted,customerid,salesdate,salestime,division) values "
               "('S1','S1',0,0,'C1',curdate(),'10:00:00','HO'),('S2','S2',0,0,'C1',curdate(),'13:00:00','HO')");
    raw().exec("insert into salesdetail (salesid,salesidref,productid,salesqty,unit,departement) values "
               "('S1','S1','P1',3,'PCS','WH'),('S2','S2','P1',4,'PCS','WH')");
    raw().exec("set foreign_key_checks=1");
    tsalesposmodule &m = open(defaults(false));
    const tstockcheck check = checkpostingstock(*m.connection(), today(), m.context().units, false, false);
    // 3 wanted at 10:00 with 2 there: 1 short; at 13:00 7 wanted with 7 there
    ASSERT_EQ(check.shortages.size(), 1u);
    // The need covers the whole range, 3 + 4 = 7, but the shortage is the worst moment, 1 at
    // 10:00. The count is the 2 units present before the first sale plus that 1. The 5 that arrive
    // at noon are not in it, or it would be 8.
    EXPECT_DOUBLE_EQ(check.shortages[0].shortage, 1);
    EXPECT_DOUBLE_EQ(check.shortages[0].need, 7);
    EXPECT_DOUBLE_EQ(check.shortages[0].counted, 3);
}

// A sale of the range posted once already by the re-save tool (its row
// took the lot's 5 at 10:00) gives that stock back to its own posting: of
// 7 wanted by 13:00 only the later sale's 2 are short, and the count that
// covers them is 2 over the 0 the lot holds now.
TEST_F(PosPosting, TheStockCheckGivesTheSalesToPostBackWhatTheyTookAlready)
{
    lot("P1", 5, 6, "L1", 10);
    raw().exec("set foreign_key_checks=0");
    // The row carries the id of sale S1, which is how the check can tell that this stock was taken
    // by a sale that is about to be posted again. If the row were treated like a stranger's, the
    // lot would look empty and all 7 would be short.
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
               "invout,invvalue,reference,datereference,transtype) select 'S1',concat(curdate(),' 10:00:00'),'HO',"
               "'WH','','P1','',0,5,6,'L1',datereference,3 from inventory where transid='L1'");
    raw().exec("insert into sales (salesid,salesidref,kind,posted,customerid,salesdate,salestime,division) values "
               "('S1','S1',0,0,'C1',curdate(),'10:00:00','HO'),('S2','S2',0,0,'C1',curdate(),'13:00:00','HO')");
    raw().exec("insert into salesdetail (salesid,salesidref,productid,salesqty,unit,departement) values "
               "('S1','S1','P1',5,'PCS','WH'),('S2','S2','P1',2,'PCS','WH')");
    raw().exec("set foreign_key_checks=1");
    tsalesposmodule &m = open(defaults(false));
    const tstockcheck check = checkpostingstock(*m.connection(), today(), m.context().units, false, false);
    ASSERT_EQ(check.shortages.size(), 1u);
    EXPECT_DOUBLE_EQ(check.shortages[0].need, 7);
    EXPECT_DOUBLE_EQ(check.shortages[0].shortage, 2);
    EXPECT_DOUBLE_EQ(check.shortages[0].counted, 2);
}

// Reward goods count in the need; stock an order holds counts only while
// orders take stock out (the company's switch).
TEST_F(PosPosting, TheStockCheckCountsRewardGoodsAndTheCompanysExclusions)
{
    lot("P1", 5, 6, "L1", 10);
    raw().exec("set foreign_key_checks=0");
    raw().exec(
        "insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
        "invvalue,reference,datereference,transtype) values ('SO1',now()-interval 5 day,'HO','WH','','P1','',0,3,"
        "6,'L1',date_format(now()-interval 10 day,'%Y%m%d%H%i%s00'),10)");
    raw().exec("insert into sales (salesid,salesidref,kind,posted,customerid,salesdate,salestime,division) values "
               "('S1','S1',0,0,'C1',curdate(),'10:00:00','HO')");
    raw().exec("insert into salesdetail (salesid,salesidref,productid,salesqty,unit,departement) values "
               "('S1','S1','P1',3,'PCS','WH')");
    // The reward line adds 1 to the 3 sold, so 4 units are needed. The lot of 5 covers that by
    // itself, but not once the 3 that the order holds are taken off: 5 - 3 = 2, which leaves 2
    // missing.
    raw().exec("insert into salesrewarddetail (salesid,salesidref,productid,salesqty,unit,departement) values "
               "('S1','S1','P1',1,'PCS','WH')");
    raw().exec("set foreign_key_checks=1");
    tsalesposmodule &m = open(defaults(false));
    // orders take no stock: the order's 3 stay in the lot, 4 wanted of 5
    EXPECT_TRUE(checkpostingstock(*m.connection(), today(), m.context().units, false, false).ok());
    // orders take stock: 2 left for 4
    const tstockcheck c = checkpostingstock(*m.connection(), today(), m.context().units, true, false);
    ASSERT_EQ(c.shortages.size(), 1u);
    EXPECT_DOUBLE_EQ(c.shortages[0].need, 4);
    EXPECT_DOUBLE_EQ(c.shortages[0].shortage, 2);
}

TEST_F(PosPosting, ARunNeedsAForwardRangeAndAnAllowedDivision)
{
    // This gives the check the same view of the rights as a register would have: a right that was
    // never set comes back as a null value. The map is read at each call, so the right set further
    // down counts from then on.
    auto right = [this](const QString &id) {
        auto it = rights.find(id);
        return it == rights.end() ? QVariant() : it->second;
    };
    const QDate d = QDate::currentDate();
    EXPECT_EQ(ps(postingrangerefusal({d, d.addDays(-1), QStringLiteral("HO")}, right, true)), "str_daterange");
    EXPECT_EQ(ps(postingrangerefusal({d, d, QString()}, right, true)), "str_notblank");
    EXPECT_EQ(ps(postingrangerefusal({d, d, QStringLiteral("HO")}, right, true)), "");
    // Until now no list was set and HO was accepted, so a missing list is no limit. With the list
    // in place only the divisions named in it pass. The last call needs no division and gives
    // none, and it is accepted although the list is set.
    setright("003001", QStringLiteral("BR;XX"));
    EXPECT_EQ(ps(postingrangerefusal({d, d, QStringLiteral("HO")}, right, true)), "str_divisionnotallowed");
    EXPECT_EQ(ps(postingrangerefusal({d, d, QStringLiteral("BR")}, right, true)), "");
    EXPECT_EQ(ps(postingrangerefusal({d.addDays(-3), d, QString()}, right, false)), "");
}

// The sales of a run: kind 0 of the range, oldest first; the posting run
// takes the unposted ones of its division, the re-save run all of them.
TEST_F(PosPosting, TheSalesOfARun)
{
    raw().exec("set foreign_key_checks=0");
    // One sale stands for each reason to be left out: C is posted, D has another kind, E is of
    // another division and F is two days old. That leaves A and B, and B comes first because it
    // was sold at 09:00. Without the limits on mark and division, C and E of 08:00 go before them.
    raw().exec(
        "insert into sales (salesid,salesidref,kind,posted,customerid,salesdate,salestime,division) values "
        "('A','A',0,0,'C1',curdate(),'10:00:00','HO'),('B','B',0,0,'C1',curdate(),'09:00:00','HO'),"
        "('C','C',0,1,'C1',curdate(),'08:00:00','HO'),('D','D',1,0,'C1',curdate(),'08:00:00','HO'),"
        "('E','E',0,0,'C1',curdate(),'08:00:00','BR'),('F','F',0,0,'C1',curdate()-interval 2 day,'08:00:00','HO')");
    raw().exec("set foreign_key_checks=1");
    tsalesposmodule &m = open(defaults(false));
    kit::tmysqlconnection &c = *m.connection();
    EXPECT_EQ(ps(postingsales(c, today(), true).join(u',')), "B,A");
    tpostingrange all{QDate::currentDate(), QDate::currentDate(), QString()};
    EXPECT_EQ(ps(postingsales(c, all, false).join(u',')), "C,E,B,A");
    // A range that ends before it begins matches no sale. The result is an empty list and not an
    // error, so a caller that skipped the range check would do nothing.
    EXPECT_EQ(
        ps(postingsales(c, {QDate::currentDate(), QDate::currentDate().addDays(-1), QString()}, false).join(u',')), "");
}

// The re-save run posts a posted sale again (one set of rows, its mark
// kept) and an unposted one too, leaving its mark at 0.
TEST_F(PosPosting, TheReSaveRunKeepsThePostedMark)
{
    lot("P1", 10, 6, "L1", 3);
    tsalesposmodule &a = sale(true);
    line(a, "P1", 2);
    const std::string posted = store(a);
    tsalesposmodule &b = sale(false);
    line(b, "P1", 3);
    const std::string waiting = store(b);
    const QStringList ids{QString::fromStdString(posted), QString::fromStdString(waiting)};
    // The second pass is the real test. Each run must replace the rows of the one before, so the
    // stock taken stays at 2 and 3. Rows that were added instead would show as 4 and 6.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const tpostingresult r = post(ids, false);
        EXPECT_EQ(r.posted.size(), 2);
        EXPECT_EQ(value("select posted from sales where salesid='" + posted + "'"), "1");
        EXPECT_EQ(value("select posted from sales where salesid='" + waiting + "'"), "0");
        EXPECT_EQ(value("select sum(invout)+0 from inventory where transid='" + posted + "'"), "2");
        EXPECT_EQ(value("select sum(invout)+0 from inventory where transid='" + waiting + "'"), "3");
        EXPECT_TRUE(ztest::balancedentry(raw(), posted));
        EXPECT_TRUE(ztest::balancedentry(raw(), waiting));
    }
}

// Every row the posting writes counts; the one numbered @zfailat fails.
// Whichever it is, that sale is posted whole or not at all (and stays
// unposted), and the other sales of the run are posted whole.
TEST_F(PosPosting, APostingCutAtEveryStatementIsWholeOrNone)
{
    // one lot for each sale: every posted sale writes the same rows
    lot("P1", 15, 6, "L1", 4);
    // Each sale wants 15, exactly one lot, so it always writes a single stock row, whichever lot
    // is left for it. With lots of other sizes a sale could be split over two, and the row counts
    // compared below would change with the point of failure.
    lot("P1", 15, 7, "L2", 3);
    lot("P1", 15, 8, "L3", 2);
    raw().exec("insert into customerdp (id,division,customerid,transdate,paymenttype,kind,debit,credit) values "
               "('DP1','HO','C1',curdate()-interval 1 day,74,0,5000,0)");
    std::vector<std::string> ids;
    for (int i = 0; i < 3; ++i) {
        tsalesposmodule &m = sale(false);
        line(m, "P1", 15);
        payment(m, 74, 20);
        payment(m, 73, 30, 1, false);
        ids.push_back(store(m));
    }
    // These are the tables whose writes are counted. A table missing from this list would still be
    // written by a posting, but no cut would ever fall on it.
    const char *tables[] = {"sales",        "salesdetail",  "salespayments", "inventory",
                            "journaltrans", "customergiro", "customerdp"};
    // The counter lives in session variables, so only the connection that sets @zfailat can fail.
    // For raw() that variable is null, the comparison is not true, and its own clean-up passes.
    // The triggers are made after the sales were stored, so the counting starts with the posting.
    for (const char *table : tables)
        for (const char *event : {"insert", "update", "delete"})
            raw().exec(std::string("create trigger zfail_") + table + "_" + event + " before " + event + " on " +
                       table +
                       " for each row begin set @zn=coalesce(@zn,0)+1; if @zn=@zfailat then signal sqlstate '45000' "
                       "set message_text='injected failure'; end if; end");
    auto rowsof = [&](const std::string &sid) {
        // The five parts are the stock rows, the journal lines, the giros, the down-payment rows
        // and the posted mark. One text per sale lets whole and none be compared at a glance, and
        // any mixture of the two is a half-posted sale.
        return value("select concat((select count(*) from inventory where transid='" + sid +
                     "'),'/',(select count(*) from journaltrans where jtid='" + sid +
                     "'),'/',(select count(*) from customergiro where transid='" + sid +
                     "'),'/',(select count(*) from customerdp where id='" + sid +
                     "'),'/',(select posted from sales where salesid='" + sid + "'))");
    };
    // stored unposted: its open giro only, kept by the register's save
    const std::string none = "0/0/1/0/0";
    for (const std::string &sid : ids)
        ASSERT_EQ(rowsof(sid), none);
    std::string whole;
    int failat = 1;
    // Each pass lets the next write fail, so the cut moves one row further through all three
    // sales. The passes end when a run has no failure, which means that failat has gone beyond the
    // last row written. The bound of 400 stops the loop if that point never comes.
    for (;; ++failat) {
        SCOPED_TRACE(failat);
        ASSERT_LT(failat, 400);
        auto p = poster();
        // The poster is new in each pass, and so is its session, in which the counter starts at 0.
        // A rollback does not set a user variable back, so the count moves on after the failure
        // and the sales that follow are not hit by the same number again.
        p->conn.executeDirect(QStringLiteral("set @zn=0, @zfailat=%1").arg(failat));
        QStringList run;
        for (const std::string &sid : ids)
            run << QString::fromStdString(sid);
        const tpostingresult r = postsales(&p->conn, p->trans.get(), p->ctx, run, true);
        for (const std::string &sid : ids) {
            const bool posted = r.posted.contains(QString::fromStdString(sid));
            const std::string rows = rowsof(sid);
            if (!posted) {
                EXPECT_EQ(rows, none) << sid;
                continue;
            }
            EXPECT_TRUE(ztest::balancedentry(raw(), sid));
            // The first sale found posted becomes the pattern for all later ones, over all passes.
            // This works because every sale has the same lines and payments and so writes the same
            // number of rows.
            if (whole.empty())
                whole = rows;
            EXPECT_EQ(rows, whole) << sid;
        }
        // Any other failure, such as a shortage or a refusal, would mean that a previous cut or
        // the clean-up left something behind.
        for (const tpostfailure &f : r.failed)
            EXPECT_NE(f.detail.indexOf(QStringLiteral("injected failure")), -1) << ps(f.detail);
        const bool done = r.failed.empty();
        // back to unposted for the next cut
        for (const std::string &sid : ids) {
            // Giros are not deleted, because the one open giro of each sale belongs to its
            // unposted state. The deletes go by the sale's id, so the lots and the down payment
            // DP1 stay, and the stock taken is free again for the next pass.
            raw().exec("delete from inventory where transid='" + sid + "'");
            for (const char *t : {"journaltrans where jtid", "customerdp where id"})
                raw().exec(std::string("delete from ") + t + "='" + sid + "'");
            raw().exec("update sales set posted=0 where salesid='" + sid + "'");
        }
        if (done)
            break;
    }
    // Without these two checks the test could pass with triggers that never fire: the first run
    // would have no failure and the loop would end at once. Three sales write well over ten rows,
    // and a posted sale must differ from a stored one.
    EXPECT_GT(failat, 10);
    EXPECT_NE(whole, none);
}

// Two posting runs over the same range beside a register that keeps
// selling the same goods: every sale is posted once, no lot goes below
// zero, every journal balances.
TEST_F(PosPosting, TwoPostingRunsBesideASellingRegister)
{
    // The ten lots hold 10 x 12 = 120 units, exactly what the 60 stored sales and the 60 sold at
    // the register need together. The last units are therefore contested, which is where a lot
    // could be drawn below zero.
    constexpr int kStored = 60, kSold = 60;
    for (int l = 0; l < 10; ++l)
        lot("P1", 12, 6 + l, ("L" + std::to_string(l)).c_str(), 20 - l);
    for (int i = 0; i < kStored; ++i) {
        tsalesposmodule &m = sale(false);
        line(m, "P1", 1);
        line(m, "SV", 1);
        m.tender(1e6);
        store(m);
    }
    // The context is taken here, before any thread starts, and the threads only read it.
    // Everything that talks to the database is made inside each thread, since one connection
    // cannot serve several threads at once.
    const tsalescontext ctx = open(defaults(true)).context();
    const std::string db = dbname();
    std::mutex mutex;
    std::vector<std::string> failures;
    std::atomic<int> posted{0}, skipped{0}, sold{0};
    auto runner = [&] {
        try {
            kit::tmysqlconnection c;
            ztest::opencompany(c, db);
            kit::SqlTransaction t(&c);
            // Both runners make their list at the start, so the same sales are on both. Whichever
            // comes to a sale second must find it posted and skip it. The posted counts of the two
            // runs can then be added up without counting a sale twice.
            const QStringList ids = postingsales(c, today(), true);
            const tpostingresult r = postsales(&c, &t, ctx, ids, true);
            posted += static_cast<int>(r.posted.size());
            skipped += static_cast<int>(r.skipped.size());
            std::lock_guard lock(mutex);
            // A shortage is a fair outcome here, because three sessions compete for the same lots,
            // and so it is not recorded. Any other reason is. value(0) gives an empty text when a
            // failure has no key, where an index would go out of bounds.
            for (const tpostfailure &f : r.failed)
                if (f.keys.value(0) != QLatin1String("str_stockshortage"))
                    failures.push_back(ps(f.salesid) + " " + ps(f.keys.join(u' ')) + " " + ps(f.detail));
            c.close();
        } catch (const std::exception &e) {
            // An exception that leaves a thread's function ends the whole program, so it is turned
            // into a failure text here. The lock is taken because the other threads may be adding
            // theirs at the same time.
            std::lock_guard lock(mutex);
            failures.push_back(std::string("thrown: ") + e.what());
        }
    };
    auto register_ = [&] {
        try {
            kit::tmysqlconnection c;
            ztest::opencompany(c, db);
            kit::SqlTransaction t(&c);
            tsalesposmodule m(&c, &t, ctx);
            m.setdefaults(defaults(true));
            m.openlists();
            for (int i = 0; i < kSold; ++i) {
                if (!m.newsale())
                    throw std::runtime_error("no sale");
                m.entercustomer();
                m.newline();
                QString code = QStringLiteral("P1");
                m.checkproduct(code);
                m.enterproduct(code);
                m.enterqty(1, true);
                m.postline();
                m.tender(1e6);
                // A sale that could not be saved gives its number back and is cancelled, so that
                // the next round can start a new one. Only saved sales are counted, because the
                // totals below are compared with the database.
                if (m.save())
                    ++sold;
                else {
                    m.givebacknumber();
                    m.sqlsales->cancel();
                }
            }
            c.close();
        } catch (const std::exception &e) {
            std::lock_guard lock(mutex);
            failures.push_back(std::string("register thrown: ") + e.what());
        }
    };
    std::thread a(runner), b(runner), s(register_);
    // All three threads have to be finished before the list of failures and the tables are read.
    // From here on the list needs no lock.
    a.join();
    b.join();
    s.join();
    std::string told;
    for (const std::string &f : failures)
        told += f + "\n";
    EXPECT_TRUE(failures.empty()) << told;
    EXPECT_EQ(value("select count(*) from (select reference,sum(invin-invout) as b from inventory group by reference "
                    "having b<-0.0001) x"),
              "0");
    // each stored sale posted by one run at most, its stock taken once
    EXPECT_EQ(value("select count(*) from (select transid from inventory where transtype=3 group by transid "
                    "having sum(invout)<>1) x"),
              "0");
    // The counters and the database must agree. A sale posted by both runs would be counted twice
    // but marked once, and a mark that was rolled back after being reported would be missing in
    // the table.
    EXPECT_EQ(value("select count(*) from sales where posted=1"), std::to_string(posted.load() + sold.load()));
    EXPECT_EQ(value("select count(*) from (select jtid from journaltrans group by jtid "
                    "having abs(sum(debit)-sum(credit))>0.005) j"),
              "0");
    // Every posted sale has its own journal entry and no other sale has one. Counting distinct ids
    // also catches an entry left behind by a sale that was not marked.
    EXPECT_EQ(value("select count(distinct jtid) from journaltrans"), std::to_string(posted.load() + sold.load()));
    // A sale that stayed unposted, for instance after a shortage, must not hold any stock.
    EXPECT_EQ(value("select count(*) from sales s where posted=0 and exists (select 1 from inventory i where "
                    "i.transid=s.salesid)"),
              "0");
    // The checks above would also agree if the runs had posted nothing, so at least one sale must
    // have gone through them.
    EXPECT_GT(posted.load(), 0);
}

} // namespace
