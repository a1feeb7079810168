// The totals a sales document keeps while it is entered and what its save
// writes of them: a document discount entered as a percent follows the
// lines posted, changed and taken out after it; the shipped currency rates
// price master data in the document's currency and post it back in the
// company's; a change of currency reaches the payment, giro and expense
// rows; and the extra-tax data and the sales summaries equal the lines
// whatever is done to them.
#include "summaryfixture.h"

#include <cmath>
#include <functional>

namespace {

using ztest::balancedentry;
using ztest::s;

class DocumentTotals : public ztest::SummaryDbTest {
protected:
    void SetUp() override
    {
        ztest::SummaryDbTest::SetUp();
        lotin("PUR3", "2026010300000001", 50, 2000, "P2");
    }
    std::string id() { return s(doc->sqlsales->fieldByName(QStringLiteral("salesid"))->asString()); }
    double header(const char *field) { return f(doc->sqlsales, field); }
    // The amount of one account in the stored journal of the document:
    // debit less credit.
    double posted(const char *account)
    {
        return std::stod(raw().value("select coalesce(sum(debit-credit),0) from journaltrans where jtid='" + id() +
                                     "' and accountid='" + account + "'"));
    }
    // The current line takes a new quantity and is posted.
    void changeqty(int line, double qty)
    {
        kit::DataSet *d = doc->sqlsalesdetail;
        d->first();
        d->moveBy(line);
        d->edit();
        doc->enterqty(qty, true);
        ASSERT_TRUE(doc->postline()) << s(doc->message());
    }
    void removeline(int line)
    {
        kit::DataSet *d = doc->sqlsalesdetail;
        d->first();
        d->moveBy(line);
        d->remove();
        doc->getsummary(); // as the window does after a line is taken out
    }
    void addline(const char *product, double qty, const char *discount = nullptr)
    {
        doc->newline();
        QString code = QString::fromLatin1(product);
        ASSERT_EQ(doc->checkproduct(code), tentry::ok);
        ASSERT_EQ(doc->enterproduct(code), tentry::ok);
        doc->enterqty(qty, true);
        if (discount)
            doc->enterdiscounttext(QString::fromLatin1(discount));
        ASSERT_TRUE(doc->postline()) << s(doc->message());
    }
};

TEST_F(DocumentTotals, DocumentDiscountEnteredAsAPercentFollowsTheLinesIntoTheSave)
{
    // with no document rule, and with rules of which none is a document rule
    for (const char *rules : {"", "9"}) {
        SCOPED_TRACE(rules);
        raw().exec("delete from salesdiscrules");
        raw().exec("insert into salesdiscrules (id,description,category,kind,formula) values (9,'line',0,1,'50')");
        raw().exec(std::string("update customer set salesdiscrules='") + rules + "' where id='C1'");
        tsalesdocmodule &d = openmode(1);
        startdocument();
        answer = true; // a product on a second line
        addline("P1", 2); // 2,000
        d.enterdocumentdiscountpercent(10);
        ASSERT_DOUBLE_EQ(d.totals().valuedisc2, 200);
        struct Step {
            const char *what;
            std::function<void()> change;
            double valuedisc;
        } steps[] = {
            {"a line posted after it", [&] { addline("P2", 2); }, 700},           // 2,000 + 5,000
            {"a line changed", [&] { changeqty(1, 4); }, 1200},                    // 2,000 + 10,000
            {"a line taken out", [&] { removeline(0); }, 1000},                    // 10,000
            {"a line with its own discount", [&] { addline("P1", 1, "50"); }, 1050}, // 10,000 + 500
        };
        for (const Step &st : steps) {
            SCOPED_TRACE(st.what);
            st.change();
            EXPECT_NEAR(d.totals().valuedisc2, st.valuedisc, 1e-9);
            EXPECT_NEAR(header("salesvaluedisc"), st.valuedisc, 1e-9);
            EXPECT_DOUBLE_EQ(header("salespercentdisc"), 10);
            EXPECT_NEAR(d.totals().salesnet, d.totals().amtnetto - st.valuedisc, 1e-9);
        }
        // the save writes the discount the lines give: header, discount line, receivable
        const double net = d.totals().salesnet;
        ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
        EXPECT_EQ(raw().value("select concat(salespercentdisc,' ',salesvaluedisc) from sales where salesid='" + id() +
                              "'"),
                  "10 1050");
        EXPECT_TRUE(balancedentry(raw(), id()));
        EXPECT_NEAR(posted("41.004"), 1050, 1e-6);
        EXPECT_NEAR(posted("12.001"), net, 1e-6);
        EXPECT_NEAR(net, 10500 * 1.11 - 1050, 1e-6);

        // taken into edit again, the stored percent still follows
        d.startedit();
        d.sqlsales->edit();
        addline("P2", 1); // + 2,500
        EXPECT_NEAR(header("salesvaluedisc"), 1300, 1e-9);
        // an amount typed by hand stays as typed
        d.typedocumentdiscount(300);
        addline("P2", 1);
        EXPECT_NEAR(header("salesvaluedisc"), 300, 1e-9);
        d.sqlsales->cancel();
    }
}

// A price of master data in rupiah on a document of each shipped currency,
// and the journal that brings it back into rupiah.
TEST_F(DocumentTotals, ShippedRatesPriceInTheDocumentCurrencyAndPostBackInTheCompanys)
{
    struct Case {
        const char *currency;
        double price; // of a 1,000-rupiah item
    } cases[] = {
        {"IDR", 1000},
        {"USD", 1000.0 / 15500},
        {"SGD", 1000.0 * 1.35 / 15500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.currency);
        raw().exec("delete from journaltrans");
        tsalesdocmodule &d = openmode(1);
        startdocument();
        d.sqlsales->fieldByName(QStringLiteral("currtrans"))->setAsString(QString::fromLatin1(c.currency));
        d.entercurrency();
        EXPECT_DOUBLE_EQ(header("ratedefault"), 15500); // the company's rupiah
        addline("P1", 1);
        EXPECT_NEAR(f(d.sqlsalesdetail, "price"), c.price, 1e-12);
        ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
        EXPECT_TRUE(balancedentry(raw(), id()));
        EXPECT_NEAR(posted("41.001"), -1000, 1e-6); // the sale, in rupiah
        EXPECT_NEAR(posted("21.002"), -110, 1e-6);  // its 11 % tax
        EXPECT_NEAR(posted("12.001"), 1110, 1e-6);
    }
}

TEST_F(DocumentTotals, ACurrencyChangeReachesThePaymentGiroAndExpenseRows)
{
    tsalesdocmodule &d = openmode(1);
    startdocument();
    addline("P2", 2);
    // a giro not yet cleared and a delivery charge, entered in rupiah
    d.newpayment();
    kit::DataSet *p = d.sqlpaymentdetail;
    p->fieldByName(QStringLiteral("paymenttype"))->setValue(4);
    d.enterpaymenttype();
    p->fieldByName(QStringLiteral("debit"))->setValue(1000);
    p->fieldByName(QStringLiteral("accepted"))->setValue(0);
    p->post();
    d.newexpense();
    kit::DataSet *e = d.sqlexpensesdetail;
    e->fieldByName(QStringLiteral("salesexpid"))->setValue(1);
    e->fieldByName(QStringLiteral("debit"))->setValue(100);
    e->post();
    d.newexpense(); // a row begun and left without its amount

    d.sqlsales->fieldByName(QStringLiteral("currtrans"))->setAsString(QStringLiteral("USD"));
    d.entercurrency();
    d.sqlsales->fieldByName(QStringLiteral("rateused"))->setAsFloat(1.1);
    d.enterrates();
    ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
    const std::string where = " where salesid='" + id() + "'";
    const char *expected = "USD 15500 1.1";
    EXPECT_EQ(raw().value("select concat(currtrans,' ',ratedefault,' ',rateused) from sales" + where), expected);
    EXPECT_EQ(raw().value("select group_concat(concat(currtrans,' ',ratedefault,' ',rateused)) from salespayments" +
                          where),
              expected);
    EXPECT_EQ(raw().value("select group_concat(concat(currtrans,' ',ratedefault,' ',rateused)) from "
                          "salesexpensesdetail" + where),
              expected);
    EXPECT_EQ(raw().value("select group_concat(concat(currtrans,' ',ratedefault,' ',rateused,' ',giroin)) from "
                          "customergiro where transid='" + id() + "'"),
              std::string(expected) + " 1000");
    EXPECT_TRUE(balancedentry(raw(), id()));
}

// The extra-tax data ("product:quantity:tax base", the base being the gross
// less the discount) and the sales summaries of the rule formulas (net
// amounts) hold the lines after every step, a line's own discount included.
TEST_F(DocumentTotals, ExtraTaxDataAndSalesSummariesEqualTheirLines)
{
    nofk("update product set supplier='SUP1' where id='P1'");
    nofk("update product set supplier='SUP2' where id='P2'");
    tsalesdocmodule &d = openmode(1);
    startdocument();
    answer = true; // P1 on a second line
    // the quantities changed below are of the product entered last, the one
    // the module's product query describes
    addline("P2", 1, "20"); // 2,500 less 500, net 2,220
    addline("P1", 2);       // 2,000, net 2,220
    addline("P1", 3, "10"); // 3,000 less 300, net 2,997
    const std::string posted = "P2:1:2000,P1:5:4700|SUP2=2220 SUP1=5217 |=7437 |=7437 ";
    EXPECT_EQ(state(), posted);
    d.rebuildextrataxdata(); // as the extra-tax page shows it
    EXPECT_EQ(state(), posted);
    ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
    d.startedit();
    d.sqlsales->edit();
    EXPECT_EQ(state(), posted);

    struct Step {
        const char *what;
        std::function<void()> change;
        const char *after;
    } steps[] = {
        {"a saved line edited", [&] { changeqty(2, 4); }, // 4,000 less 400, net 3,996
         "P2:1:2000,P1:6:5600|SUP2=2220 SUP1=6216 |=8436 |=8436 "},
        {"an edit cancelled",
         [&] {
             kit::DataSet *l = d.sqlsalesdetail;
             l->first();
             l->moveBy(1);
             l->edit();
             d.enterqty(7, true);
             d.cancelline();
         },
         "P2:1:2000,P1:6:5600|SUP2=2220 SUP1=6216 |=8436 |=8436 "},
        {"the extra-tax page shown while a line is in edit",
         [&] {
             kit::DataSet *l = d.sqlsalesdetail;
             l->last();
             l->edit();
             d.enterqty(5, true);
             d.rebuildextrataxdata();
             ASSERT_TRUE(d.postline());
         },
         "P2:1:2000,P1:7:6500|SUP2=2220 SUP1=7215 |=9435 |=9435 "},
        {"a saved line with a discount taken out", [&] { removeline(2); },
         "P2:1:2000,P1:2:2000|SUP2=2220 SUP1=2220 |=4440 |=4440 "},
        {"the last line of a product taken out", [&] { removeline(0); },
         "P1:2:2000|SUP2=0 SUP1=2220 |=2220 |=2220 "},
    };
    for (const Step &st : steps) {
        SCOPED_TRACE(st.what);
        st.change();
        EXPECT_EQ(state(), st.after);
    }
    // a document shown anew holds its lines only
    ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
    d.newdocument();
    EXPECT_EQ(state(), "|||");
    d.sqlsales->cancel();
    d.givebacknumber();
}

} // namespace
