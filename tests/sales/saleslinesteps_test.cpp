// What posting, editing and cancelling a line keep in step: the sales
// summaries by supplier, factory and brand the rule formulas read, and the
// extra-tax data with the extra-tax row of the line's product; the rules of
// the extra-tax rows themselves (defaults, product, tax, the post check).
#include "summaryfixture.h"

#include <array>
#include <functional>
#include <map>

namespace {

using ztest::s;

class LineSteps : public ztest::SummaryDbTest {
protected:
    void SetUp() override
    {
        SummaryDbTest::SetUp();
        nofk("update product set supplier='SUP1',factory='F1',brand='B1' where id='P1'");
        nofk("update product set supplier='SUP1',factory='F2',brand='B2' where id='P2'");
        nofk("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,taxtype,"
             "supplier,factory,brand) values ('P3','Brush','PCS','PCS',1,0,500,300,0,'SUP2','F1','B3')");
        raw().exec("insert into taxes (id,name,percent,inclusive) values (7,'LUX',12.5,0),(8,'INCL',10,1)");
    }
    // Each summary equals the sums of the net amounts of the lines by the
    // ids of their products (ids without lines at 0 or absent).
    void summariesholdthelines()
    {
        const std::map<QString, std::array<const char *, 3>> groups = {
            {QStringLiteral("P1"), {"SUP1", "F1", "B1"}},
            {QStringLiteral("P2"), {"SUP1", "F2", "B2"}},
            {QStringLiteral("P3"), {"SUP2", "F1", "B3"}}};
        kit::DataSet *d = doc->sqlsalesdetail;
        const int product = d->fieldByName(QStringLiteral("productid"))->index();
        const int net = d->fieldByName(QStringLiteral("netamount"))->index();
        for (int list = 0; list < 3; ++list) {
            SCOPED_TRACE(list);
            std::map<std::string, double> expected, held;
            for (int row = 0; row < d->displayRowCount(); ++row)
                expected[groups.at(d->displayValue(row, product).toString())[list]] +=
                    d->displayValue(row, net).toDouble();
            kit::DataSet *ds = summaries.at(list).get();
            for (ds->first(); !ds->eof(); ds->next())
                held[s(ds->field(0)->asString())] += ds->field(1)->asFloat();
            for (const auto &[id, v] : held)
                EXPECT_NEAR(v, expected[id], 1e-6) << id;
            for (const auto &[id, v] : expected)
                EXPECT_NEAR(held[id], v, 1e-6) << id;
        }
    }
    void editline(int row, double qty)
    {
        doc->sqlsalesdetail->first();
        doc->sqlsalesdetail->moveBy(row);
        doc->sqlsalesdetail->edit();
        // the product query follows the current line, as scrolling makes it
        QString code = doc->sqlsalesdetail->fieldByName(QStringLiteral("productid"))->asString();
        ASSERT_EQ(doc->enterproduct(code), tentry::ok);
        doc->enterqty(qty, true);
    }
    // the extra-tax data, then "|" and the extra-tax row of P1
    // "qty:base:tax"
    std::string extratax()
    {
        std::string out = state().substr(0, state().find('|'));
        kit::DataSet *t = doc->sqlextratax;
        out += "|";
        if (t->locate(QStringLiteral("productid"), QStringLiteral("P1")))
            out += QString::number(f(t, "salesqty")).toStdString() + ":" +
                   QString::number(f(t, "grossamount")).toStdString() + ":" +
                   QString::number(f(t, "salestax")).toStdString();
        return out;
    }
};

TEST_F(LineSteps, TheSummariesHoldTheNetAmountsOfTheCurrentLines)
{
    tsalesdocmodule &d = openmode(1);
    total(0, "SUP1", 99999); // the last document's
    startdocument();
    for (const auto &ds : summaries)
        EXPECT_EQ(ds->recordCount(), 0); // a new document starts them empty
    answer = true; // a product on a second line
    addline("P1", 3);
    addline("P2", 1);
    addline("P3", 2);
    summariesholdthelines();

    struct Step {
        const char *what;
        std::function<void()> run;
    } steps[] = {
        {"a line edited and posted", [&] {
             editline(0, 5);
             ASSERT_TRUE(d.postline());
         }},
        {"an edit cancelled after its amounts changed", [&] {
             editline(0, 8);
             d.cancelline();
         }},
        {"a new line cancelled", [&] {
             d.newline();
             d.cancelline();
         }},
        {"a line in edit taken out", [&] {
             editline(2, 9);
             d.sqlsalesdetail->remove();
         }},
        {"a line moved to another product",
         [&] {
             editline(0, 5);
             QString code = QStringLiteral("P3");
             ASSERT_EQ(d.checkproduct(code), tentry::ok);
             ASSERT_EQ(d.enterproduct(code), tentry::ok);
             d.enterqty(4, true);
             ASSERT_TRUE(d.postline()) << s(d.message());
         }},
        {"another line of a product", [&] { addline("P1", 2); }},
    };
    for (const Step &st : steps) {
        SCOPED_TRACE(st.what);
        st.run();
        summariesholdthelines();
    }

    // saved, and the saved document taken into edit again: the summaries
    // are refilled from its lines, whatever they held
    lotin("PUR3", "2026010300000001", 10, 300, "P3");
    lotin("PUR4", "2026010300000002", 10, 2000, "P2");
    ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
    summariesholdthelines(); // the save leaves them
    total(0, "SUP1", 5);
    total(1, "F9", 5);
    d.startedit();
    summariesholdthelines();
    ASSERT_TRUE(d.deletedocument(QStringLiteral("0"))) << s(d.error());
}

TEST_F(LineSteps, PostingKeepsTheExtraTaxDataAndTheRowOfTheProductInStep)
{
    tsalesdocmodule &d = openmode(1);
    startdocument();
    addline("P1", 3);
    addline("P2", 1);
    // the extra-tax row of P1 takes its quantity and base from the data
    d.sqlextratax->append();
    ASSERT_TRUE(d.enterextrataxproduct(QStringLiteral("P1")));
    d.sqlextratax->fieldByName(QStringLiteral("taxid"))->setAsInteger(1);
    d.calcextratax();
    d.sqlextratax->post();
    ASSERT_EQ(extratax(), "P1:3:3000,P2:1:2500|3:3000:330");

    struct Step {
        const char *what;
        std::function<void()> run;
        const char *after;
    } steps[] = {
        {"more pieces", [&] {
             editline(0, 5);
             ASSERT_TRUE(d.postline());
         }, "P1:5:5000,P2:1:2500|5:5000:550"},
        {"a discount lowers the base",
         [&] {
             editline(0, 5);
             d.typediscountvalue(QStringLiteral("500"));
             ASSERT_TRUE(d.postline());
         },
         "P1:5:4500,P2:1:2500|5:4500:495"},
        // the base remembered at the edit is the line's gross less its
        // discount: a discounted line posted unchanged moves nothing
        {"posted again unchanged", [&] {
             d.sqlsalesdetail->first();
             d.sqlsalesdetail->edit();
             ASSERT_TRUE(d.postline());
         }, "P1:5:4500,P2:1:2500|5:4500:495"},
        {"an edit cancelled", [&] {
             editline(0, 9);
             d.cancelline();
         }, "P1:5:4500,P2:1:2500|5:4500:495"},
        {"a second line of the product",
         [&] {
             answer = true;
             addline("P1", 2);
         },
         "P1:7:6500,P2:1:2500|7:6500:715"},
        {"a line moved to another product gives up what it had",
         [&] {
             editline(1, 1);
             QString code = QStringLiteral("P1");
             ASSERT_EQ(d.checkproduct(code), tentry::ok);
             ASSERT_EQ(d.enterproduct(code), tentry::ok);
             d.enterqty(1, true);
             ASSERT_TRUE(d.postline()) << s(d.message());
         },
         "P1:8:7500,P2:0:0|8:7500:825"},
        {"a product new to the data gets its row",
         [&] {
             lotin("PUR3", "2026010300000001", 10, 300, "P3");
             addline("P3", 4);
         },
         "P1:8:7500,P2:0:0,P3:4:2000|8:7500:825"},
    };
    for (const Step &st : steps) {
        SCOPED_TRACE(st.what);
        st.run();
        EXPECT_EQ(extratax(), st.after);
    }
    d.sqlsales->cancel();
    d.givebacknumber();
}

TEST_F(LineSteps, ExtraTaxRowsTakeTheirProductAndTaxAndNeedBoth)
{
    tsalesdocmodule &d = openmode(1);
    startdocument();
    addline("P1", 3);
    kit::SqlQuery *x = d.sqlextratax;
    const std::string number = t(d.sqlsales, "salesid");
    ASSERT_FALSE(number.empty());

    // a new row's defaults
    x->append();
    EXPECT_EQ(t(x, "salesid"), number);
    EXPECT_EQ(t(x, "salesidref"), number);
    EXPECT_EQ(f(x, "salesqty"), 1);
    EXPECT_EQ(f(x, "grossamount"), 0);
    EXPECT_EQ(f(x, "taxid"), 0);
    // only products of the lines are offered
    EXPECT_FALSE(d.enterextrataxproduct(QStringLiteral("P2")));
    EXPECT_EQ(t(x, "productid"), "");
    ASSERT_TRUE(d.enterextrataxproduct(QStringLiteral("P1")));
    EXPECT_EQ(t(x, "productname"), "Soap");
    EXPECT_EQ(f(x, "salesqty"), 3);
    EXPECT_EQ(f(x, "grossamount"), 3000);
    EXPECT_EQ(t(x, "unit"), "PCS");

    // the tax of the base by the tax id
    const struct {
        int taxid;
        double tax;
    } taxes[] = {{1, 330}, {7, 375}, {8, 0}, {0, 0}, {1, 330}, {99, 330}, {1, 330}};
    for (const auto &c : taxes) {
        SCOPED_TRACE(c.taxid);
        x->fieldByName(QStringLiteral("taxid"))->setAsInteger(c.taxid);
        d.calcextratax();
        EXPECT_DOUBLE_EQ(f(x, "salestax"), c.tax);
    }

    // not posted without a product or a quantity, the row stays in entry
    const struct {
        const char *what;
        QVariant product, qty;
    } refused[] = {{"no product", QVariant(), 2.0},
                   {"an empty product", QString(), 2.0},
                   {"no quantity", QStringLiteral("P1"), QVariant()},
                   {"a zero quantity", QStringLiteral("P1"), 0.0}};
    for (const auto &c : refused) {
        SCOPED_TRACE(c.what);
        x->fieldByName(QStringLiteral("productid"))->setValue(c.product);
        x->fieldByName(QStringLiteral("salesqty"))->setValue(c.qty);
        EXPECT_THROW(x->post(), kit::SilentAbort);
        EXPECT_EQ(x->state(), kit::DataSetState::Insert);
    }
    x->fieldByName(QStringLiteral("productid"))->setAsString(QStringLiteral("P1"));
    x->fieldByName(QStringLiteral("salesqty"))->setAsFloat(3);
    x->fieldByName(QStringLiteral("usercreate"))->setAsString(QStringLiteral("someone"));
    x->post();
    // stamped with the document's date and time and the user
    const QDateTime at(d.documentdate(), d.documenttime());
    EXPECT_EQ(x->fieldByName(QStringLiteral("transdate"))->asDateTime().toString(u"yyyy/MM/dd hhmmss"),
              at.toString(u"yyyy/MM/dd hhmmss"));
    EXPECT_EQ(t(x, "usercreate"), "tester");
    EXPECT_EQ(t(x, "useredit"), "");
    x->edit();
    x->post();
    EXPECT_EQ(t(x, "usercreate"), "tester");
    EXPECT_EQ(t(x, "useredit"), "tester");

    // saved with the document, and read back
    ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
    EXPECT_EQ(count("salesextratax", "salesid='" + id() + "' and productid='P1' and salesqty=3 and grossamount=3000 "
                                     "and taxid=1 and abs(salestax-330)<1e-6"),
              "1");
    ASSERT_TRUE(d.deletedocument(QStringLiteral("0"))) << s(d.error());
}

} // namespace
