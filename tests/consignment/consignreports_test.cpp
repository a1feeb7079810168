// The consignment product reports' own computations on a company
// database: the sold quantities of the consignment purchases refreshed
// from the stock ledger, and the paid-state filter.
#include "consignfixture.h"

#include "consignment/engine/consignreports.h"
#include "sales/engine/salesdocmodule.h"
#include "sales/engine/salestransmodes.h"

namespace {

using namespace ztest;

class ConsignReports : public ConsignDb {
protected:
    // Sells `qty` pieces of P1 for cash.
    void sell(const char *id, double qty)
    {
        tsalescontext c;
        static_cast<tdoccontext &>(c) = context();
        c.defcurrency = Q("IDR");
        c.setvariable = [](const QString &, const QVariant &) {};
        auto m = std::make_unique<tsalesdocmodule>(*salestransmode(1, false), &conn, trans.get(), c);
        m->openlists();
        m->openlist();
        m->newdocument();
        m->choosedivision(Q("HO"));
        m->sqlsales->fieldByName(Q("salesid"))->setAsString(Q(id));
        m->sqlsales->fieldByName(Q("customerid"))->setAsString(Q("C1"));
        m->entercustomer();
        m->newline();
        QString code = Q("P1");
        EXPECT_EQ(m->checkproduct(code), tentry::ok);
        EXPECT_EQ(m->enterproduct(code), tentry::ok);
        m->enterqty(qty, true);
        EXPECT_TRUE(m->postline()) << s(m->message());
        kit::DataSet *p = m->sqlpaymentdetail;
        p->append();
        for (const auto &[f, v] : std::vector<std::pair<const char *, QVariant>>{
                 {"paymenttype", 1}, {"debit", qty * 8}, {"accepted", 1}, {"kind", 0}, {"discountvalue", 0},
                 {"expensevalue", 0}, {"discountpercent", 0}, {"expensepercent", 0}, {"refpayment", QString()},
                 {"currtrans", Q("IDR")}, {"ratedefault", 1}, {"rateused", 1}, {"duedate", QDate::currentDate()},
                 {"usercreate", Q("tester")}})
            p->fieldByName(Q(f))->setValue(v);
        p->post();
        m->getsummary();
        EXPECT_TRUE(m->save()) << s(m->message()) << " " << s(m->error());
    }
    std::string soldqty()
    {
        return value("select group_concat(salesqty+0 order by transid) from purchaseconsigndetail where "
                     "purchaseid='CP1'");
    }
};

TEST_F(ConsignReports, TheSoldQuantityIsSharedOverThePurchasesLines)
{
    struct Case {
        const char *what;
        std::vector<std::pair<double, const char *>> lines; // quantity, unit
        double sold;                                          // pieces
        double returned;                                      // pieces, off the first line
        const char *expected;
    } cases[] = {
        {"two boxes of 12, 6 pieces sold", {{2, "BOX"}}, 6, 0, "0.5"},
        {"two lines, each up to what it received", {{4, "PCS"}, {6, "PCS"}}, 7, 0, "4,3"},
        {"a return lowers what the first line can have sold", {{4, "PCS"}, {6, "PCS"}}, 5, 2, "2,3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        raw().exec("set foreign_key_checks=0");
        for (const char *t : {"inventory", "stocklot", "purchaseconsign", "purchaseconsigndetail", "sales",
                              "salesdetail", "salespayments", "journaltrans"})
            raw().exec(std::string("delete from ") + t);
        raw().exec("update division set purchaseidno=0,purchasereturnidno=0 where id='HO'");
        raw().exec("set foreign_key_checks=1");
        {
            auto &m = purchase();
            header(m);
            for (const auto &[qty, unit] : c.lines)
                line(m, "P1", qty, 5 * (std::string(unit) == "BOX" ? 12 : 1), unit);
            ASSERT_TRUE(m.save()) << s(m.result().key()) << " " << s(m.result().detail);
        }
        if (c.returned > 0)
            ASSERT_TRUE(returned("CP1", c.returned)) << s(doc->result().key()) << " " << s(doc->result().detail);
        sell("INV1", c.sold);
        // written through the server's JSON table and by plain values alike
        for (tsoldwrite how : {tsoldwrite::asserver, tsoldwrite::values}) {
            raw().exec("update purchaseconsigndetail set salesqty=0");
            EXPECT_GT(refreshconsignsold(conn, *trans, context().units, {Q("CP1")}, how), 0);
            EXPECT_EQ(soldqty(), c.expected);
            // a second refresh finds nothing to change
            EXPECT_EQ(refreshconsignsold(conn, *trans, context().units, {Q("CP1")}, how), 0);
        }
    }
}

// The refresh writes through a JSON table only on servers that read one.
TEST(ConsignJsonTables, TheServersVersionDecides)
{
    struct Case {
        const char *info;
        bool json;
    } cases[] = {
        {"10.11.19-MariaDB-0+deb12u1", true}, {"5.5.5-10.6.4-MariaDB-log", true}, {"10.5.23-MariaDB", false},
        {"5.5.5-10.3.39-MariaDB", false},      {"8.0.36", true},                   {"5.7.44-log", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(consignjsontables(QString::fromLatin1(c.info)), c.json) << c.info;
}

TEST(ConsignPaidFilter, TheTwoBoxes)
{
    struct Case {
        bool notfull, full;
        const char *condition, *text;
    } cases[] = {
        {false, false, "", ""},
        {true, true, "", "str_all"},
        {true, false, " and paidinfull=0", "str_notpaidinfull"},
        {false, true, " and paidinfull=1", "str_paidinfull"},
    };
    for (const Case &c : cases) {
        const tpaidfilter f = consignpaidfilter(c.notfull, c.full);
        EXPECT_EQ(ztest::s(f.condition), c.condition);
        EXPECT_EQ(ztest::s(f.textkey), c.text);
    }
}

} // namespace
